#pragma once
// The scripts that drive the game: one command a line, `#` starts a comment.
//
//     # Open the shop and buy the first offer.
//     wait-for LobbyWindow
//     tap LobbyWindow.ShopButtonClick
//     expect-text "Daily offer"
//     tap-at 270 480
//
// A command's words are split at spaces; a word in double quotes may hold spaces (write \" and
// \\ for a quote and a backslash). A command that takes a text takes the rest of the line, so
// `expect-text Daily offer` and `expect-text "Daily offer"` are the same.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Zestory::Drive {

struct Command {
    int line = 0;        // from 1
    std::string source;  // the line as written
    std::string name;    // "tap-at"
    std::vector<std::string> arguments;
};

struct ScriptError {
    int line = 0;
    std::string message;
};

struct Script {
    std::vector<Command> commands;
    // Parses a whole script; the first mistake (an unknown command, a wrong number of
    // arguments, a number that is not one, an open quote) is returned instead.
    static Script Parse(std::string_view text, std::optional<ScriptError>& error);
};

// What each command takes, for the parser and for --help.
struct CommandShape {
    std::string_view name;
    std::string_view arguments;  // as shown in help: "X Y"
    int numbers = 0;             // how many leading arguments are numbers
    int words = 0;               // how many arguments in all; -1: one text, the rest of the line
    int optional = 0;            // how many of the last may be left out
};
const std::vector<CommandShape>& CommandShapes();

}  // namespace Zestory::Drive

/*
 * Parses drive scripts given as strings and compares the commands, or the mistake, that come out;
 * no game is started. A good script yields its commands in order, each with its line, name and
 * arguments, while a bad one yields a mistake with its line and no commands at all. The table of
 * argument shapes is tied to CommandShapes() by a count, so a new command fails the test until it
 * has a case. The place for the mistake belongs to the caller, and Parse clears it when a script
 * is good.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devtools/drive/script.h"

namespace Zestory::Drive {
namespace {

TEST(DriveScript, CommandsTakeWordsNumbersOrTheRestOfTheLine) {
    std::optional<ScriptError> error;
    // Indentation, a carriage return before the newline and a last line without a newline must all
    // make no difference to the commands.
    const Script script = Script::Parse(
        "# a journey\n"
        "\n"
        "  wait-for LobbyWindow\n"
        "tap LobbyWindow.Play(2)\n"
        "expect-text Daily offer: 3 left\n"
        "tap-text \"Buy \\\"now\\\"\"\n"
        "drag 10 20.5 300 -4\r\n"
        "dump\n"
        "monkey 40\n"
        "monkey 40 LobbyWindow\n"
        "expect-text Tom says \"hi",
        error);
    ASSERT_FALSE(error) << error->message;
    // Eleven lines, less the comment and the blank one, leave nine commands.
    ASSERT_EQ(script.commands.size(), 9u);
    const auto& c = script.commands;
    EXPECT_EQ(c[0].line, 3);
    EXPECT_EQ(c[0].name, "wait-for");
    EXPECT_EQ(c[0].arguments, std::vector<std::string>{"LobbyWindow"});
    EXPECT_EQ(c[1].arguments, std::vector<std::string>{"LobbyWindow.Play(2)"});
    // A command that takes a text gets the rest of the line as one argument, spaces and colon
    // included.
    EXPECT_EQ(c[2].arguments, std::vector<std::string>{"Daily offer: 3 left"});
    // Quotes around the whole text are taken off, and \" inside them stands for a plain quote.
    EXPECT_EQ(c[3].arguments, std::vector<std::string>{"Buy \"now\""});
    // Numbers are checked while parsing but kept as the words that were written.
    EXPECT_EQ(c[4].arguments, (std::vector<std::string>{"10", "20.5", "300", "-4"}));
    EXPECT_EQ(c[4].source, "drag 10 20.5 300 -4");
    EXPECT_TRUE(c[5].arguments.empty());
    EXPECT_EQ(c[6].arguments, std::vector<std::string>{"40"});
    EXPECT_EQ(c[7].arguments, (std::vector<std::string>{"40", "LobbyWindow"}));
    EXPECT_EQ(c[8].arguments, std::vector<std::string>{"Tom says \"hi"}) << "a quote inside a text is a character";
}

// Every command with the arguments that it takes; each refuses one word more, and each that
// takes something refuses nothing.
TEST(DriveScript, EachCommandTakesItsOwnArguments) {
    struct Case {
        const char* line;
        std::vector<std::string> arguments;
    };
    // A lone text argument must have at least two words here, since a space is how the loop below
    // tells a text from a word. Only monkey stands twice, because its class may be left out.
    const Case cases[] = {
        {"wait 1.5", {"1.5"}},
        {"wait-for LobbyWindow", {"LobbyWindow"}},
        {"wait-gone LobbyWindow", {"LobbyWindow"}},
        {"tap LobbyWindow.Play", {"LobbyWindow.Play"}},
        {"tap-main", {}},
        {"tap-text Play now", {"Play now"}},
        {"tap-at 10 20", {"10", "20"}},
        {"tap-cell 1 2", {"1", "2"}},
        {"drag 1 2 3 4", {"1", "2", "3", "4"}},
        {"type Sam Smith", {"Sam Smith"}},
        {"pick-event 7", {"7"}},
        {"follow-tutorial", {}},
        {"autoplay", {}},
        {"monkey 5", {"5"}},
        {"monkey 5 LobbyWindow", {"5", "LobbyWindow"}},
        {"background", {}},
        {"foreground", {}},
        {"expect-text Well done", {"Well done"}},
        {"expect-log soup is ready", {"soup is ready"}},
        {"screenshot shots/a.png", {"shots/a.png"}},
        {"dump", {}},
        {"allow-error caught fire", {"caught fire"}},
        {"server restart", {"restart"}},
        {"network off", {"off"}},
        {"leave-to LobbyWindow", {"LobbyWindow"}},
        {"print the consent waits", {"the consent waits"}},
        {"dump-profile", {}},
    };
    std::size_t commands = 0;
    for (const Case& c : cases) {
        std::optional<ScriptError> error;
        const Script script = Script::Parse(c.line, error);
        ASSERT_FALSE(error) << c.line << ": " << error->message;
        ASSERT_EQ(script.commands.size(), 1u) << c.line;
        EXPECT_EQ(script.commands[0].arguments, c.arguments) << c.line;
        const std::string name = script.commands[0].name;
        // A text would simply swallow the added word, as "Play now 9", so such a line is left out
        // of the check for one word too many.
        const bool text = c.arguments.size() == 1 && c.arguments[0].find(' ') != std::string::npos;
        const bool roomForMore = name == "monkey" && c.arguments.size() == 1;  // its class may follow
        if (!text && !roomForMore) {
            // The added word is a number, so that it is refused for being one too many and not for
            // its kind.
            Script::Parse(std::string(c.line) + " 9", error);
            EXPECT_TRUE(error) << c.line << " and one word more";
        }
        if (!c.arguments.empty()) {
            Script::Parse(name, error);
            EXPECT_TRUE(error) << name << " alone";
        }
        // The second monkey line adds nothing: 27 cases count as 26 commands.
        commands += name == "monkey" && c.arguments.size() == 2 ? 0 : 1;
    }
    EXPECT_EQ(commands, CommandShapes().size()) << "a case for every command";
}

TEST(DriveScript, AMistakeNamesItsLine) {
    struct Case {
        const char* script;
        int line;
        const char* message;
    };
    // The messages are compared whole. An opening quote must be closed when it begins a word, as
    // in the last case, unlike the quote in the middle of a text in the first test.
    for (const Case& c : {
             Case{"wait 1\nfly away", 2, "unknown command 'fly'"},
             Case{"wait", 1, "wait takes SECONDS"},
             Case{"wait soon", 1, "'soon' is not a number"},
             // Every count and place is a number, the last of them too.
             Case{"monkey many", 1, "'many' is not a number"},
             Case{"pick-event first", 1, "'first' is not a number"},
             Case{"tap-cell 1 y", 1, "'y' is not a number"},
             Case{"tap-at 1 y", 1, "'y' is not a number"},
             Case{"drag 1 2 3 x", 1, "'x' is not a number"},
             Case{"tap-at 1", 1, "tap-at takes X Y"},
             Case{"dump now", 1, "dump takes nothing"},
             Case{"monkey", 1, "monkey takes N [CLASS]"},
             Case{"monkey 3 LobbyWindow MapWindow", 1, "monkey takes N [CLASS]"},
             Case{"wait-for LobbyWindow MapWindow", 1, "wait-for takes CLASS"},
             Case{"wait-gone LobbyWindow MapWindow", 1, "wait-gone takes CLASS"},
             Case{"\n\nexpect-text", 3, "expect-text needs TEXT"},
             Case{"tap \"Lobby", 1, "a quote is not closed"},
         }) {
        std::optional<ScriptError> error;
        const Script script = Script::Parse(c.script, error);
        ASSERT_TRUE(error) << c.script;
        EXPECT_EQ(error->line, c.line) << c.script;
        EXPECT_EQ(error->message, c.message) << c.script;
        // Not even the good lines before the mistake are handed out: "wait 1" followed by "fly
        // away" gives no command.
        EXPECT_TRUE(script.commands.empty());
    }
    // A good script read after a bad one into the same place leaves no mistake there.
    std::optional<ScriptError> error;
    // The same `error` is passed twice on purpose, so that the second call finds it already
    // filled.
    Script::Parse("fly away", error);
    ASSERT_TRUE(error);
    EXPECT_EQ(Script::Parse("wait 1", error).commands.size(), 1u);
    EXPECT_FALSE(error);
}

}  // namespace
}  // namespace Zestory::Drive

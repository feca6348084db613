// zestory-drive: the game with no window, run by a script, for tests and journeys.

#include <CLI/CLI.hpp>

#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "app/game_host.h"
#include "base/log.h"
#include "devtools/drive/driver.h"
#include "devtools/drive/script.h"
#include "drive/local_game.h"
#include "drive/render_all.h"
#include "engine/platform/data_folders.h"
#include "engine/platform/network_pump.h"

namespace {

using namespace Zestory;

// The commands come from Drive::CommandShapes(), so one added there shows up in the help without
// an edit here. A shape with no arguments gets no space after its name.
std::string CommandList() {
    std::string list = "Script commands, one a line (# starts a comment):\n";
    for (const auto& shape : Zestory::Drive::CommandShapes())
        list +=
            "  " + std::string(shape.name) + (shape.arguments.empty() ? "" : " " + std::string(shape.arguments)) + "\n";
    list +=
        "Positions are pixels from the bottom left. A command waits up to 300 s of game time for what it names.\n"
        "The exit status is 0 only when every command held and no error was logged that allow-error did not announce.";
    return list;
}

}  // namespace

// Settles every option first, then takes one of two ways: the pictures or a script. The exit
// status tells failures apart: CLI11's own code for arguments it refuses, 2 for a size, script or
// combination refused here, 1 for an exception while the game runs, and otherwise what RenderAll
// or RunScript returns.
int main(int argc, char** argv) {
    using namespace Zestory;
    CLI::App app{"zestory-drive: the real game with no window, run by a script, on the stepped clock"};
    Drive::Options options;
    // Both content folders are macros fixed when the program is compiled; no option below changes
    // them.
    options.content = ZESTORY_CONTENT_DIR;
    options.builtContent = {ZESTORY_BUILT_CONTENT_DIR};
    std::string dataDir, size, scriptPath, renderAll;
    std::vector<std::string> renderOnly;
    app.add_option("--server", options.server, "play against this back end, in real time");
    app.add_option("--data-dir", dataDir, "keep the game's files here");
    app.add_option("--size", size, "the screen in pixels, WxH (default 540x960)");
    app.add_option("--new-account", options.newAccount, "the starting profile: fresh or regular")
        ->check(CLI::IsMember({"fresh", "regular"}));
    app.add_option("--seed", options.seed, "the seed of every random stream");
    app.add_flag("--allow-cheats", options.allowCheats,
                 "show the developers' cheats button and let the local back end serve its cheats");
    app.add_option("--render-all", renderAll,
                   "draw every window and every kitchen to PNG files in this folder, at three screen shapes, "
                   "instead of running a script");
    // The comma lets one argument carry several prefixes: "kitchen_,map" becomes two entries. With
    // none given, every picture is drawn.
    app.add_option("--render-only", renderOnly, "with --render-all: only the pictures whose names begin so")
        ->delimiter(',');
    app.add_option("SCRIPT", scriptPath, "the script, or - for standard input");
    app.footer(CommandList());
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 also throws for --help; exit() prints the fitting text and gives 0 for help,
        // nonzero for an error.
        return app.exit(e);
    }
    // Reading the last number must run into the end of the text, which is what sets eof: "540x960"
    // passes, while "540x960p" stops at the p and is refused, as are "540x" and "0x960".
    if (!size.empty()) {
        char x = 0;
        std::istringstream in(size);
        if (!(in >> options.width >> x >> options.height) || x != 'x' || !in.eof() || options.width <= 0 ||
            options.height <= 0) {
            std::cerr << "zestory-drive: --size takes WxH, as 540x960\n";
            return 2;
        }
    }
    if (!dataDir.empty()) options.dataDir = dataDir;
    if (!renderAll.empty()) {
        if (!scriptPath.empty()) {
            std::cerr << "zestory-drive: --render-all runs no script\n";
            return 2;
        }
        // What a step waits for shows within seconds, or not at all.
        options.patienceSeconds = 30;
        // The windows need an account that has been everywhere; a fresh one stops at its first lesson.
        if (app.count("--new-account") == 0) options.newAccount = "regular";
        // StartLocalGame copies the account, seed and cheats options into the back end's own, so
        // they must be settled before the driver is built.
        try {
            Drive::Driver driver(options, Testing::StartLocalGame);
            return Testing::RenderAll(driver, renderAll, renderOnly, std::cout);
        } catch (const std::exception& e) {
            std::cerr << "zestory-drive: " << e.what() << "\n";
            return 1;
        }
    }
    // SCRIPT is not marked as required for the parser, because --render-all goes without it; its
    // absence is caught here instead.
    if (scriptPath.empty()) {
        std::cerr << "zestory-drive: give a SCRIPT, or --render-all FOLDER\n";
        return 2;
    }

    std::string text;
    if (scriptPath == "-") {
        // Stream buffer iterators keep spaces and line breaks, which reading with >> would skip;
        // the script is one command a line.
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    } else {
        std::ifstream in(scriptPath, std::ios::binary);
        if (!in) {
            std::cerr << "zestory-drive: cannot read " << scriptPath << "\n";
            return 2;
        }
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The whole script is parsed before a driver exists, so a mistake in its last line is reported
    // without starting the game. For standard input the message begins with "-:" and the line.
    std::optional<Drive::ScriptError> mistake;
    const Drive::Script script = Drive::Script::Parse(text, mistake);
    if (mistake) {
        std::cerr << "zestory-drive: " << scriptPath << ":" << mistake->line << ": " << mistake->message << "\n";
        return 2;
    }
    try {
        Drive::Driver driver(options, Testing::StartLocalGame);
        return Drive::RunScript(driver, script, std::cout);
    } catch (const std::exception& e) {
        std::cerr << "zestory-drive: " << e.what() << "\n";
        return 1;
    }
}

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
#include "engine/platform/data_folders.h"
#include "engine/platform/network_pump.h"
#include "server/back_end.h"

namespace {

using namespace Zestory;

// The local back end as one more pumped service: its calls run inside its Poll.
class BackEndPump final : public Pumpable {
public:
    explicit BackEndPump(Server::BackEnd& backEnd) : backEnd(backEnd) {}
    std::size_t Poll() override { return backEnd.Poll(); }

private:
    Server::BackEnd& backEnd;
};

// The game and, without --server, the back end it talks to, on the driver's clock and pump.
struct DrivenGame {
    NetworkPump* pump = nullptr;
    std::unique_ptr<Server::BackEnd> backEnd;
    std::unique_ptr<BackEndPump> backEndPump;
    std::unique_ptr<GameHost> host;

    ~DrivenGame() {
        host.reset();
        if (backEndPump) pump->Remove(*backEndPump);
        backEnd.reset();
    }
};

void StartGame(Drive::World& world) {
    auto game = std::make_shared<DrivenGame>();
    game->pump = &world.pump;
    world.game = game;
    std::string server = world.options.server;
    const bool stepped = server.empty();
    if (stepped) {
        Server::BackEndOptions backEndOptions;
        backEndOptions.dataDir = world.folders.data / "backend";
        backEndOptions.contentDir = world.options.content;
        backEndOptions.newAccount = world.options.newAccount;
        backEndOptions.allowCheats = world.options.allowCheats;
        backEndOptions.mode = Server::RunMode::Pumped;
        backEndOptions.seed = world.options.seed;
        game->backEnd = std::make_unique<Server::BackEnd>(backEndOptions, world.clock);
        game->backEnd->Start();
        game->backEndPump = std::make_unique<BackEndPump>(*game->backEnd);
        world.pump.Add(*game->backEndPump);
        server = game->backEnd->Url();
    }
    GameHostOptions hostOptions;
    hostOptions.serverUrl = server;
    hostOptions.contentDir = world.options.content;
    hostOptions.mode = stepped ? NetworkMode::Pumped : NetworkMode::Threaded;
    hostOptions.pump = &world.pump;
    hostOptions.quit = [] {
        static const Logger log("Drive");
        log.Info("the game asked to quit");
    };
    game->host = std::make_unique<GameHost>(world.loop, world.resources, world.folders, hostOptions);
    game->host->Start(world.scene);
}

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

int main(int argc, char** argv) {
    using namespace Zestory;
    CLI::App app{"zestory-drive: the real game with no window, run by a script, on the stepped clock"};
    Drive::Options options;
    options.content = ZESTORY_CONTENT_DIR;
    options.builtContent = {ZESTORY_BUILT_CONTENT_DIR};
    std::string dataDir, size, scriptPath;
    app.add_option("--server", options.server, "play against this back end, in real time");
    app.add_option("--data-dir", dataDir, "keep the game's files here");
    app.add_option("--size", size, "the screen in pixels, WxH (default 540x960)");
    app.add_option("--new-account", options.newAccount, "the starting profile: fresh or regular")
        ->check(CLI::IsMember({"fresh", "regular"}));
    app.add_option("--seed", options.seed, "the seed of every random stream");
    app.add_flag("--allow-cheats", options.allowCheats, "let the local back end serve the developers' cheats");
    app.add_option("SCRIPT", scriptPath, "the script, or - for standard input")->required();
    app.footer(CommandList());
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }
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

    std::string text;
    if (scriptPath == "-") {
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    } else {
        std::ifstream in(scriptPath, std::ios::binary);
        if (!in) {
            std::cerr << "zestory-drive: cannot read " << scriptPath << "\n";
            return 2;
        }
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::optional<Drive::ScriptError> mistake;
    const Drive::Script script = Drive::Script::Parse(text, mistake);
    if (mistake) {
        std::cerr << "zestory-drive: " << scriptPath << ":" << mistake->line << ": " << mistake->message << "\n";
        return 2;
    }
    try {
        Drive::Driver driver(options, StartGame);
        return Drive::RunScript(driver, script, std::cout);
    } catch (const std::exception& e) {
        std::cerr << "zestory-drive: " << e.what() << "\n";
        return 1;
    }
}

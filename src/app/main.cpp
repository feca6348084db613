// zestory: the game. Without --server it starts the local back end in this process, on a free
// loopback port, on a thread of its own.

#include <CLI/CLI.hpp>

#include <future>
#include <iostream>

#include "app/game_host.h"
#include "app/windowed_scene.h"
#include "base/clock.h"
#include "core/audio_manager.h"
#include "engine/audio/audio_device.h"
#include "engine/platform/data_folders.h"
#include "server/back_end.h"

namespace {

int Fail(const std::string& line) {
    std::cerr << "zestory: " << line << "\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace Zestory;
    CLI::App app{"zestory: a two-player cooking game"};
    std::string server, dataDir, size;
    bool allowCheats = false;
    app.add_option("--server", server, "play against this back end (default: a local one in this process)");
    app.add_option("--data-dir", dataDir, "keep the game's files here (default: $XDG_DATA_HOME/zestory)");
    app.add_option("--size", size, "the window in pixels, WxH (default 540x960)");
    app.add_flag("--allow-cheats", allowCheats,
                 "show the developers' cheats button; the local back end, if any, serves its cheats");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }
    WindowedSceneOptions sceneOptions{ZESTORY_CONTENT_DIR, ZESTORY_BUILT_CONTENT_DIR, {}, {}};
    std::future<void> firstScenePrepared;
    sceneOptions.beforeTheWindow = [&firstScenePrepared](Resources& resources) {
        firstScenePrepared = GameHost::PrepareFirstScene(resources);
    };
    if (!size.empty()) {
        const auto parsed = ParseWindowSize(size);
        if (!parsed) return Fail("--size takes WxH, as 540x960");
        sceneOptions.window = *parsed;
    }
    try {
        const DataFolders folders =
            DataFolders::Open(dataDir.empty() ? std::nullopt : std::optional<std::filesystem::path>(dataDir));
        // The local back end starts on a thread while the window opens: neither needs the other,
        // and the game needs both before its first scene.
        RealClock backEndClock;
        std::unique_ptr<Server::BackEnd> backEnd;
        std::future<void> backEndStarted;
        if (server.empty()) {
            Server::BackEndOptions backEndOptions;
            backEndOptions.dataDir = folders.data / "backend";
            backEndOptions.contentDir = ZESTORY_CONTENT_DIR;
            backEndOptions.allowCheats = allowCheats;
            backEnd = std::make_unique<Server::BackEnd>(backEndOptions, backEndClock);
            backEndStarted = std::async(std::launch::async, [&backEnd] { backEnd->Start(); });
        }
        WindowedScene world(sceneOptions);
        // Without a sound device the game runs silent.
        std::string audioError;
        if (!AudioDevice::Open(&audioError)) std::cerr << "zestory: playing silent: " << audioError << "\n";
        // Up before the first tap, so that the lobby's taps sound too, not only a level's.
        AudioManager::Instance();

        if (backEndStarted.valid()) {
            backEndStarted.get();
            server = backEnd->Url();
        }

        GameHostOptions hostOptions;
        hostOptions.serverUrl = server;
        hostOptions.contentDir = ZESTORY_CONTENT_DIR;
        hostOptions.developerObjects = allowCheats;
        hostOptions.quit = [&world] { world.quit = true; };
        auto host = std::make_unique<GameHost>(world.loop, world.resources, folders, hostOptions);
        Trackable owner;
        world.window->PauseChanged.Add(owner, [&world](bool paused) { world.scene.ApplicationPause(paused); });
        firstScenePrepared.get();
        host->Start(world.scene);

        world.Run();
        host.reset();
        if (backEnd) backEnd->Stop();
        AudioDevice::Close();
        return 0;
    } catch (const Server::StartError& e) {
        return Fail(std::string("the local back end cannot start: ") + e.what());
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}

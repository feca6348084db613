// zestory: the game. Without --server it starts the local back end in this process, on a free
// loopback port, on a thread of its own.

#include <CLI/CLI.hpp>

#include <chrono>
#include <iostream>
#include <sstream>
#include <thread>

#include "app/game_host.h"
#include "base/clock.h"
#include "base/log.h"
#include "base/loop.h"
#include "base/random.h"
#include "core/audio_manager.h"
#include "engine/assets/resources.h"
#include "engine/audio/audio_device.h"
#include "engine/input/pointer.h"
#include "engine/platform/data_folders.h"
#include "engine/render/graphics.h"
#include "engine/scene/scene.h"
#include "engine/ui/input_field.h"
#include "engine/window/window.h"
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
    app.add_option("--server", server, "play against this back end (default: a local one in this process)");
    app.add_option("--data-dir", dataDir, "keep the game's files here (default: $XDG_DATA_HOME/zestory)");
    app.add_option("--size", size, "the window in pixels, WxH (default 540x960)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }
    WindowOptions windowOptions;
    if (!size.empty()) {
        char x = 0;
        std::istringstream in(size);
        if (!(in >> windowOptions.width >> x >> windowOptions.height) || x != 'x' || !in.eof() ||
            windowOptions.width <= 0 || windowOptions.height <= 0)
            return Fail("--size takes WxH, as 540x960");
    }
    try {
        const DataFolders folders =
            DataFolders::Open(dataDir.empty() ? std::nullopt : std::optional<std::filesystem::path>(dataDir));
        RealClock clock;
        Loop loop(clock, SecureRandom::Next64());
        Resources resources(ZESTORY_CONTENT_DIR, loop);
        resources.AddSearchRoot(ZESTORY_BUILT_CONTENT_DIR);
        Scene scene(loop, resources);
        scene.MakeActive();
        Graphics graphics(scene);
        EventSystem events(scene);

        std::string windowError;
        std::unique_ptr<Window> window = Window::Open(windowOptions, &windowError);
        if (!window) return Fail("cannot open a window: " + windowError);
        window->Connect(graphics, &events);
        InputField::ListenTo(*window, scene);
        // Without a sound device the game runs silent.
        std::string audioError;
        if (!AudioDevice::Open(&audioError)) std::cerr << "zestory: playing silent: " << audioError << "\n";
        // Up before the first tap, so that the lobby's taps sound too, not only a level's.
        AudioManager::Instance();

        std::unique_ptr<Server::BackEnd> backEnd;
        if (server.empty()) {
            Server::BackEndOptions backEndOptions;
            backEndOptions.dataDir = folders.data / "backend";
            backEndOptions.contentDir = ZESTORY_CONTENT_DIR;
            backEnd = std::make_unique<Server::BackEnd>(backEndOptions, clock);
            backEnd->Start();
            server = backEnd->Url();
        }

        bool quit = false;
        GameHostOptions hostOptions;
        hostOptions.serverUrl = server;
        hostOptions.contentDir = ZESTORY_CONTENT_DIR;
        hostOptions.quit = [&quit] { quit = true; };
        auto host = std::make_unique<GameHost>(loop, resources, folders, hostOptions);
        Trackable owner;
        window->QuitRequested.Add(owner, [&quit] { quit = true; });
        window->PauseChanged.Add(owner, [&scene](bool paused) { scene.ApplicationPause(paused); });
        host->Start(scene);

        RunFrames(*window, scene, clock, quit);
        scene.Quit();
        host.reset();
        if (backEnd) backEnd->Stop();
        AudioDevice::Close();
        // Closing a GL context leaves some of the driver's memory behind, so the window is kept
        // until the process ends here: held from a static, it is not taken for a leak.
        static Window* keptWindow = nullptr;
        keptWindow = window.release();
        (void)keptWindow;
        return 0;
    } catch (const Server::StartError& e) {
        return Fail(std::string("the local back end cannot start: ") + e.what());
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}

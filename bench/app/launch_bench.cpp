// A returning player's launch, as the program makes it: the local back end on its own thread, the
// game's network threads, every frame drawn to an off-screen window (the software rasteriser
// where there is no GPU), from the first scene to the entered game with no window of start-up
// left. Beside it: the peak resident memory of a returning launch (`peak_MiB`, the highest of
// the runs), each measured as a process of its own would start it, with no freed pages of the
// launches before it and its own high-water mark; and that of the first launch, which shows the
// privacy window and registers (`first_launch_peak_MiB`).

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>

#include "app/game_host.h"
#include "base/clock.h"
#include "base/loop.h"
#include "core/game.h"
#include "engine/assets/resources.h"
#include "engine/input/pointer.h"
#include "engine/platform/data_folders.h"
#include "engine/render/graphics.h"
#include "engine/scene/scene.h"
#include "engine/window/window.h"
#include "server/back_end.h"
#include "ui/core/ui_manager.h"
#include "ui/widgets/loading_window.h"
#include "ui/widgets/system_popups.h"

namespace Zestory {
namespace {

Window* SharedWindow() {
    // One GL context for the process: closing one leaves some of the driver's memory behind.
    static Window* window = [] {
        WindowOptions options;
        options.offscreen = true;
        options.visible = false;
        return Window::Open(options).release();
    }();
    return window;
}

struct Launch {
    RealClock clock;
    Loop loop{clock, 5};
    Resources resources{ZESTORY_CONTENT_DIR, loop};
    Scene scene{loop, resources};
    Graphics graphics{scene};
    EventSystem events{scene};
    std::unique_ptr<Server::BackEnd> backEnd;
    std::unique_ptr<GameHost> host;

    explicit Launch(const DataFolders& folders) {
        resources.AddSearchRoot(ZESTORY_BUILT_CONTENT_DIR);
        scene.MakeActive();
        graphics.SetScreenSize(540, 960);
        if (Window* window = SharedWindow()) graphics.AttachDevice(&window->Device());
        Server::BackEndOptions options;
        options.dataDir = folders.data / "backend";
        options.contentDir = ZESTORY_CONTENT_DIR;
        backEnd = std::make_unique<Server::BackEnd>(options, clock);
        backEnd->Start();
        GameHostOptions hostOptions;
        hostOptions.serverUrl = backEnd->Url();
        hostOptions.contentDir = ZESTORY_CONTENT_DIR;
        host = std::make_unique<GameHost>(loop, resources, folders, hostOptions);
        host->Start(scene);
    }
    ~Launch() {
        host.reset();
        backEnd->Stop();
    }

    // Frames, drawn, until the game is entered (or 30 s pass); false when it was not.
    bool RunToTheGame(bool acceptPrivacy) {
        const std::int64_t deadline = clock.MonotonicNanos() + 30'000'000'000LL;
        while (clock.MonotonicNanos() < deadline) {
            scene.RunFrame(true);
            if (UIManager* ui = Game::uiManager) {
                if (acceptPrivacy)
                    if (auto* privacy = ui->GetWindow<PrivacyPolicyWindow>(); privacy && privacy->IsActive())
                        privacy->AcceptGDPR();
                if (Game::State().Is(GameState::Lobby) && !ui->IsOpenedWindow<LoadingWindow>()) return true;
            }
        }
        return false;
    }
};

double PeakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// Gives the freed heap pages back and restarts the resident high-water mark from now.
void StartMeasuringPeak() {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The resident high-water mark since `StartMeasuringPeak`, in MiB; 0 where the system tells none.
double HighWaterMiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

void BM_ReturningPlayersLaunchToTheLobby(benchmark::State& state) {
    char pattern[] = "/tmp/zestory-launch-XXXXXX";
    if (!mkdtemp(pattern)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::filesystem::path dir = pattern;
    const DataFolders folders = DataFolders::Open(dir);
    {
        Launch first(folders);
        if (!first.RunToTheGame(true)) state.SkipWithError("the first launch did not reach the game");
    }
    const double firstLaunchPeak = PeakMiB();
    double launchPeak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        StartMeasuringPeak();
        state.ResumeTiming();
        auto again = std::make_unique<Launch>(folders);
        const bool entered = again->RunToTheGame(false);
        // The back end and the game end outside the measured launch.
        state.PauseTiming();
        launchPeak = std::max(launchPeak, HighWaterMiB());
        again.reset();
        state.ResumeTiming();
        if (!entered) state.SkipWithError("a returning launch did not reach the game");
    }
    state.counters["peak_MiB"] = launchPeak;
    state.counters["first_launch_peak_MiB"] = firstLaunchPeak;
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}
BENCHMARK(BM_ReturningPlayersLaunchToTheLobby)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
}  // namespace Zestory

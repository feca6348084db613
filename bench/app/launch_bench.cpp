// A returning player's launch, as the program makes it: the local back end on its own thread, the
// game's network threads, every frame drawn to an off-screen window (the software rasteriser
// where there is no GPU), from the first scene to the entered game with no window of start-up
// left. Beside it: the peak resident memory of a returning launch (`peak_MiB`) and of the first
// launch, which shows the privacy window and registers (`first_launch_peak_MiB`), each in a
// process of its own, as a player starts the game: this program again, on the same data folder,
// making one launch and nothing else.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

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

// Set in the environment of a process that makes one launch: "first" or "returning", the data
// folder and the file that takes its peak, one a line.
constexpr const char* OneLaunchVariable = "ZESTORY_BENCH_ONE_LAUNCH";

// Makes the launch that the environment asks for, writes this process's peak and says true; false
// in a process that was not asked.
bool MakeTheOneLaunchAsked() {
    const char* asked = std::getenv(OneLaunchVariable);
    if (!asked) return false;
    std::istringstream in(asked);
    std::string kind, folder, out;
    std::getline(in, kind);
    std::getline(in, folder);
    std::getline(in, out);
    bool entered = false;
    const DataFolders folders = DataFolders::Open(std::filesystem::path(folder));
    {
        Launch launch(folders);
        entered = launch.RunToTheGame(kind == "first");
    }
    std::ofstream(out) << (entered ? PeakMiB() : 0.0);
    return true;
}

// The peak of a process of its own that makes that launch on the folder; 0 when it did not enter
// the game.
double PeakOfALaunchOnItsOwn(const std::string& kind, const std::filesystem::path& folder) {
    const std::filesystem::path out = folder / ("peak-" + kind + ".txt");
    const std::string value = kind + "\n" + folder.string() + "\n" + out.string();
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e)
        if (std::string_view(*e).rfind(OneLaunchVariable, 0) != 0) environment.emplace_back(*e);
    environment.push_back(std::string(OneLaunchVariable) + "=" + value);
    std::vector<char*> envp;
    envp.reserve(environment.size() + 1);
    for (auto& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = "/proc/self/exe", filter = "--benchmark_filter=^BM_ReturningPlayersLaunchToTheLobby";
    char* argv[] = {program.data(), filter.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int failed = posix_spawn(&child, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed) return 0;
    int status = 0;
    waitpid(child, &status, 0);
    double peak = 0;
    std::ifstream(out) >> peak;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? peak : 0;
}

void BM_ReturningPlayersLaunchToTheLobby(benchmark::State& state) {
    if (MakeTheOneLaunchAsked()) {
        for (auto _ : state) {
        }
        return;
    }
    char pattern[] = "/tmp/zestory-launch-XXXXXX";
    if (!mkdtemp(pattern)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::filesystem::path dir = pattern;
    const double firstLaunchPeak = PeakOfALaunchOnItsOwn("first", dir);
    const double launchPeak = PeakOfALaunchOnItsOwn("returning", dir);
    if (firstLaunchPeak <= 0 || launchPeak <= 0) state.SkipWithError("a launch of its own did not reach the game");
    const DataFolders folders = DataFolders::Open(dir);
    {
        // The timed launches find the driver's shaders made, as a second launch in a row does.
        Launch warm(folders);
        if (!warm.RunToTheGame(false)) state.SkipWithError("a returning launch did not reach the game");
    }
    for (auto _ : state) {
        auto again = std::make_unique<Launch>(folders);
        const bool entered = again->RunToTheGame(false);
        // The back end and the game end outside the measured launch.
        state.PauseTiming();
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

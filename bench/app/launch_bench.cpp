// A returning player's launch, as the program makes it: the local back end on its own thread, the
// game's network threads, every frame drawn to a window (the software rasteriser where there is
// no GPU), from the first scene to the entered game with no window of start-up left.
//
// Beside it, each in a process of its own as a player starts the game (this program again, on
// the same data folder, making one launch and nothing else): the peak resident memory and the
// time from the process's start to a usable lobby of a returning launch (`peak_MiB`,
// `launch_s`) and of the first launch, which shows the privacy window and registers
// (`first_launch_...`); and the same figures of an empty window of the same size that draws one
// frame (`empty_window_...`), with each launch's ratio to it. Then frames drawn, shown and waited
// for (see frame_meter.h): of the intro clip that plays over the lobby at a first launch, and of
// the lobby itself.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/game_host.h"
#include "base/clock.h"
#include "base/files.h"
#include "base/log.h"
#include "base/loop.h"
#include "core/game.h"
#include "engine/assets/resources.h"
#include "engine/input/pointer.h"
#include "engine/platform/data_folders.h"
#include "engine/render/graphics.h"
#include "engine/render/image.h"
#include "engine/scene/scene.h"
#include "engine/window/window.h"
#include "frame_meter.h"
#include "hidden_window.h"
#include "server/back_end.h"
#include "ui/core/ui_manager.h"
#include "ui/screens/video/video_window.h"
#include "ui/widgets/loading_window.h"
#include "ui/widgets/system_popups.h"

namespace Zestory {
namespace {

Window* SharedWindow() { return Bench::BenchWindow(); }

std::int64_t SteadyNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Each "Key: number" line of a status file of /proc, with its number.
template <class F>
void ReadStatus(const char* path, F&& take) {
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string key;
        double value = 0;
        fields >> key >> value;
        take(key, value);
    }
}

// The process's resident memory now, in MiB: anonymous and mapped from files.
struct Resident {
    double anonMiB = 0, fileMiB = 0;
};
Resident ResidentNow() {
    Resident r;
    ReadStatus("/proc/self/status", [&](const std::string& key, double kiB) {
        if (key == "RssAnon:") r.anonMiB = kiB / 1024.0;
        if (key == "RssFile:" || key == "RssShmem:") r.fileMiB += kiB / 1024.0;
    });
    return r;
}

// The milliseconds this thread has waited for a core while ready to run (the scheduler's own
// figure); 0 where the system does not tell.
double RunQueueMillis() {
    std::ifstream in("/proc/thread-self/schedstat");
    double running = 0, waiting = 0;
    in >> running >> waiting;
    return waiting / 1e6;
}

// The milliseconds of CPU that the software rasteriser's threads have run so far; 0 without them.
double RasteriserMillis() {
    double total = 0;
    std::error_code failed;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", failed)) {
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        if (name.rfind("llvmpipe", 0) != 0) continue;
        double running = 0;
        std::ifstream(task.path() / "schedstat") >> running;
        total += running / 1e6;
    }
    return total;
}

// How often this thread has gone to sleep (to wait for the driver, another thread or the next
// frame) and been taken off its core while it could run; zeros where the system does not tell.
struct Switches {
    long slept = 0, preempted = 0;
};
Switches SwitchesNow() {
    Switches s;
    ReadStatus("/proc/thread-self/status", [&](const std::string& key, double count) {
        if (key == "voluntary_ctxt_switches:") s.slept = long(count);
        if (key == "nonvoluntary_ctxt_switches:") s.preempted = long(count);
    });
    return s;
}

// With ZESTORY_BENCH_TIMELINE set, a launch made on its own prints a line a frame to the error
// stream: milliseconds since its spawn, the frame's wall time, the game thread's CPU and its wait
// for a core (on a loaded machine), the process's resident memory (anonymous + mapped from
// files), the game state and the open windows. What the wall time holds
// beyond the two is waiting: for the driver, the disk or another thread.
struct Timeline {
    std::int64_t spawned = 0;
    bool on = false;
    std::int64_t frameStart = 0, shownFrom = 0, frameEnd = 0;
    double cpuStart = 0, queuedStart = 0, processCpuStart = 0, rasteriserStart = 0;
    Switches switchesStart;

    void Begin() {
        frameStart = SteadyNanos();
        cpuStart = Bench::CpuMillis(CLOCK_THREAD_CPUTIME_ID);
        processCpuStart = Bench::CpuMillis(CLOCK_PROCESS_CPUTIME_ID);
        queuedStart = RunQueueMillis();
        if (on) switchesStart = SwitchesNow();
        if (on) rasteriserStart = RasteriserMillis();
    }
    // Between the frame's making and its showing (the copy to the window and the swap).
    void Shown() { shownFrom = SteadyNanos(); }
    // A step of the launch before its frames, with the milliseconds since the spawn and the game
    // thread's CPU since then.
    void Mark(const char* what) const {
        if (on)
            std::fprintf(stderr, "at %.1f ms: %s, cpu %.1f ms so far\n", double(SteadyNanos() - spawned) / 1e6, what,
                         Bench::CpuMillis(CLOCK_THREAD_CPUTIME_ID));
    }
    void End(bool drawn) const {
        if (!on) return;
        std::string windows;
        if (UIManager* ui = Game::uiManager) {
            for (BaseWindow* w : ui->OpenedWindows()) windows += " " + w->Object().Name();
            if (LoadingWindow* loading = ui->GetLoadingWindow(); loading && ui->IsOpenedWindow<LoadingWindow>())
                windows += " " + std::to_string(int(loading->ProgressValue() * 100)) + "%";
        }
        const Resident resident = ResidentNow();
        const Switches switches = SwitchesNow();
        const std::int64_t now = SteadyNanos();
        const double cpu = Bench::CpuMillis(CLOCK_THREAD_CPUTIME_ID) - cpuStart;
        std::fprintf(stderr,
                     "at %.1f ms: frame %.1f ms (shown in %.1f), cpu %.1f ms (other threads %.1f, rasteriser %.1f), "
                     "queued %.1f ms, "
                     "slept %ld, preempted %ld, resident %.1f + %.1f MiB, state %d,%s%s\n",
                     double(frameStart - spawned) / 1e6, double(now - frameStart) / 1e6, double(now - shownFrom) / 1e6,
                     cpu, Bench::CpuMillis(CLOCK_PROCESS_CPUTIME_ID) - processCpuStart - cpu,
                     RasteriserMillis() - rasteriserStart, RunQueueMillis() - queuedStart,
                     switches.slept - switchesStart.slept, switches.preempted - switchesStart.preempted,
                     resident.anonMiB, resident.fileMiB, Game::uiManager ? int(Game::State().CurrentGameState()) : -1,
                     windows.c_str(), drawn ? "" : " (not drawn)");
    }
};
Timeline timeline;

// With the timeline on, the game's loading marks too, each with its milliseconds since the spawn.
struct LoadingMarkSink : LogSink {
    void Write(const LogRecord& record) override {
        if (record.message != "app_loading_time") return;
        std::string fields;
        for (const auto& f : record.fields) fields += " " + LogValueText(f.value);
        std::fprintf(stderr, "at %.1f ms: mark%s\n", double(SteadyNanos() - timeline.spawned) / 1e6, fields.c_str());
    }
};

struct Launch {
    RealClock clock, backEndClock;
    Loop loop{clock, 5};
    Resources resources{ZESTORY_CONTENT_DIR, loop};
    Scene scene{loop, resources};
    Graphics graphics{scene};
    EventSystem events{scene};
    std::unique_ptr<Server::BackEnd> backEnd;
    std::unique_ptr<GameHost> host;

    // `account`: the folder of content/accounts that a new player starts from.
    explicit Launch(const DataFolders& folders, const std::string& account = "fresh") {
        resources.AddSearchRoot(ZESTORY_BUILT_CONTENT_DIR);
        scene.MakeActive();
        graphics.SetScreenSize(540, 960);
        // As the game does: the back end starts on a thread while the window opens.
        Server::BackEndOptions options;
        options.dataDir = folders.data / "backend";
        options.contentDir = ZESTORY_CONTENT_DIR;
        options.newAccount = account;
        backEnd = std::make_unique<Server::BackEnd>(options, backEndClock);
        std::future<void> started = std::async(std::launch::async, [this] { backEnd->Start(); });
        // As the game does: the first scene's files are parsed and the fonts found meanwhile too.
        std::future<void> firstScenePrepared = GameHost::PrepareFirstScene(resources);
        timeline.Mark("the window opens");
        if (Window* window = SharedWindow()) window->Connect(graphics, nullptr);
        timeline.Mark("the window is open");
        started.get();
        timeline.Mark("the back end is started");
        GameHostOptions hostOptions;
        hostOptions.serverUrl = backEnd->Url();
        hostOptions.contentDir = ZESTORY_CONTENT_DIR;
        host = std::make_unique<GameHost>(loop, resources, folders, hostOptions);
        firstScenePrepared.get();
        host->Start(scene);
        timeline.Mark("the first scene is made");
    }
    ~Launch() {
        host.reset();
        backEnd->Stop();
    }

    // Frames, drawn and shown and paced as the game's window paces them, until the game is
    // entered (or 30 s pass); false when it was not.
    bool RunToTheGame(bool acceptPrivacy) {
        const std::int64_t deadline = clock.MonotonicNanos() + 30'000'000'000LL;
        FramePacer pacer(clock, loop);
        while (clock.MonotonicNanos() < deadline) {
            timeline.Begin();
            const bool draw = pacer.DrawDue();
            scene.RunFrame(draw);
            timeline.Shown();
            if (Window* window = SharedWindow(); window && draw) window->Present();
            timeline.End(draw);
            // The lobby is usable once a player sees it.
            if (UIManager* ui = Game::uiManager; ui && draw) {
                if (acceptPrivacy)
                    if (auto* privacy = ui->GetWindow<PrivacyPolicyWindow>(); privacy && privacy->IsActive())
                        privacy->AcceptGDPR();
                if (Game::State().Is(GameState::Lobby) && !ui->IsOpenedWindow<LoadingWindow>()) return true;
            }
            pacer.Wait();
        }
        return false;
    }
};

double PeakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// Set in the environment of a process that makes one launch: "first" or "returning",
// the data folder, the file that takes its figures and the steady clock's nanoseconds at its
// spawn, one a line.
constexpr const char* OneLaunchVariable = "ZESTORY_BENCH_ONE_LAUNCH";

// What a process of its own measured: its peak and the seconds from its spawn to the lobby (or
// to the empty window's frame shown); zeros when it did not get there.
struct OneLaunch {
    double peakMiB = 0, seconds = 0;
};

// Makes the launch that the environment asks for, writes this process's figures and says true;
// false in a process that was not asked.
bool MakeTheOneLaunchAsked() {
    const char* asked = std::getenv(OneLaunchVariable);
    if (!asked) return false;
    std::istringstream in(asked);
    std::string kind, folder, out;
    std::int64_t spawned = 0;
    std::getline(in, kind);
    std::getline(in, folder);
    std::getline(in, out);
    in >> spawned;
    timeline.spawned = spawned;
    timeline.on = std::getenv("ZESTORY_BENCH_TIMELINE") != nullptr;
    if (timeline.on) Log::AddSink(std::make_shared<LoadingMarkSink>());
    timeline.Mark("the launch's own code runs");
    bool reached = false;
    double seconds = 0;
    {
        const DataFolders folders = DataFolders::Open(std::filesystem::path(folder));
        Launch launch(folders);
        reached = launch.RunToTheGame(kind == "first");
        seconds = double(SteadyNanos() - spawned) / 1e9;
        if (reached) timeline.Mark("the lobby is usable");
    }
    std::ofstream(out) << (reached ? PeakMiB() : 0.0) << ' ' << (reached ? seconds : 0.0);
    return true;
}

// The figures of a process of its own that makes that launch on the folder; for "empty", of the
// empty window beside this program.
OneLaunch LaunchOnItsOwn(const std::string& kind, const std::filesystem::path& folder) {
    const std::filesystem::path out = folder / ("figures-" + kind + ".txt");
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e)
        if (std::string_view(*e).rfind(OneLaunchVariable, 0) != 0) environment.emplace_back(*e);
    const bool empty = kind == "empty";
    std::string program =
        empty ? (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "zestory-empty-window").string()
              : "/proc/self/exe";
    std::string argument =
        empty ? std::to_string(SteadyNanos()) : "--benchmark_filter=^BM_ReturningPlayersLaunchToTheLobby";
    char* argv[] = {program.data(), argument.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The empty window prints its figures; a launch writes them to `out`.
    if (empty)
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    else
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    environment.push_back(std::string(OneLaunchVariable) + "=" + kind + "\n" + folder.string() + "\n" + out.string() +
                          "\n" + std::to_string(SteadyNanos()));
    std::vector<char*> envp;
    envp.reserve(environment.size() + 1);
    for (auto& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t child = 0;
    const int failed = posix_spawn(&child, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed) return {};
    int status = 0;
    waitpid(child, &status, 0);
    OneLaunch figures;
    std::ifstream(out) >> figures.peakMiB >> figures.seconds;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? figures : OneLaunch{};
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The first launch, then returning launches and empty windows in turns, each in a process of its
// own: their medians and the launches' ratios to the empty window.
bool MeasureLaunchesOnTheirOwn(benchmark::State& state, const std::filesystem::path& dir) {
    constexpr int Turns = 3;
    const OneLaunch first = LaunchOnItsOwn("first", dir);
    std::vector<double> peaks, times, emptyPeaks, emptyTimes;
    for (int i = 0; i < Turns; ++i) {
        const OneLaunch empty = LaunchOnItsOwn("empty", dir), returning = LaunchOnItsOwn("returning", dir);
        if (empty.peakMiB <= 0 || returning.peakMiB <= 0) return false;
        emptyPeaks.push_back(empty.peakMiB);
        emptyTimes.push_back(empty.seconds);
        peaks.push_back(returning.peakMiB);
        times.push_back(returning.seconds);
    }
    if (first.peakMiB <= 0) return false;
    const double emptyPeak = Median(emptyPeaks), emptyTime = Median(emptyTimes);
    state.counters["peak_MiB"] = Median(peaks);
    state.counters["launch_s"] = Median(times);
    state.counters["first_launch_peak_MiB"] = first.peakMiB;
    state.counters["first_launch_s"] = first.seconds;
    state.counters["empty_window_peak_MiB"] = emptyPeak;
    state.counters["empty_window_s"] = emptyTime;
    state.counters["peak_ratio"] = Median(peaks) / emptyPeak;
    state.counters["first_launch_peak_ratio"] = first.peakMiB / emptyPeak;
    state.counters["launch_ratio"] = emptyTime > 0 ? Median(times) / emptyTime : 0;
    return true;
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
    if (!MeasureLaunchesOnTheirOwn(state, dir)) state.SkipWithError("a launch of its own did not reach the game");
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
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}
BENCHMARK(BM_ReturningPlayersLaunchToTheLobby)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The intro clip, which plays over the lobby once a first launch enters the game (it shows the
// first lesson): two seconds of frames after the game is entered. With ZESTORY_BENCH_SHOTS=folder/
// its last frame is kept as intro_clip.png.
void BM_IntroClipFrame(benchmark::State& state) {
    Window* window = SharedWindow();
    if (!window) {
        state.SkipWithError("no OpenGL ES 3");
        return;
    }
    char pattern[] = "/tmp/zestory-lesson-XXXXXX";
    if (!mkdtemp(pattern)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::filesystem::path dir = pattern;
    {
        const DataFolders folders = DataFolders::Open(dir);
        Launch launch(folders);
        if (!launch.RunToTheGame(true)) {
            state.SkipWithError("the launch did not reach the game");
            return;
        }
        for (int i = 0; i < 120; ++i) {
            launch.scene.RunFrame(true);
            window->Present();
        }
        Bench::FrameMeter meter;
        for (auto _ : state) meter.Measure(*window, [&] { launch.scene.RunFrame(true); });
        if (!Game::uiManager->IsOpenedWindow<VideoWindow>()) state.SkipWithError("the intro clip was not playing");
        meter.Report(state);
        if (const char* folder = std::getenv("ZESTORY_BENCH_SHOTS")) {
            launch.scene.RunFrame(true);
            IOUtils::WriteBinaryFile(folder, "intro_clip.png", EncodePng(launch.graphics.Capture()));
        }
        state.counters["draw_calls"] = launch.graphics.LastFrame().drawCalls;
        state.counters["tier"] = launch.graphics.quality.level;
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}
BENCHMARK(BM_IntroClipFrame)->Unit(benchmark::kMillisecond)->Iterations(120)->UseRealTime();

// The lobby of a player who has done the lessons (the `regular` account): two seconds of frames
// after the game is entered, then its frames drawn, shown and waited for. With
// ZESTORY_BENCH_SHOTS=folder/ its last frame is kept as lobby.png.
void BM_LobbyFrame(benchmark::State& state) {
    Window* window = SharedWindow();
    if (!window) {
        state.SkipWithError("no OpenGL ES 3");
        return;
    }
    char pattern[] = "/tmp/zestory-lobby-XXXXXX";
    if (!mkdtemp(pattern)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::filesystem::path dir = pattern;
    {
        const DataFolders folders = DataFolders::Open(dir);
        Launch launch(folders, "regular");
        if (!launch.RunToTheGame(true)) {
            state.SkipWithError("the launch did not reach the game");
            return;
        }
        // The intro clip plays over the lobby at each launch until the lessons are done: skipped,
        // as its button does.
        for (int i = 0; i < 120 || Game::uiManager->IsOpenedWindow<VideoWindow>(); ++i) {
            if (auto* video = Game::uiManager->GetWindow<VideoWindow>(); video && video->IsActive()) video->SkipVideo();
            launch.scene.RunFrame(true);
            window->Present();
            if (i > 600) break;
        }
        if (Game::uiManager->IsOpenedWindow<VideoWindow>()) state.SkipWithError("the intro clip did not end");
        Bench::FrameMeter meter;
        for (auto _ : state) meter.Measure(*window, [&] { launch.scene.RunFrame(true); });
        if (!Game::State().Is(GameState::Lobby)) state.SkipWithError("the game left the lobby");
        meter.Report(state);
        if (const char* folder = std::getenv("ZESTORY_BENCH_SHOTS")) {
            launch.scene.RunFrame(true);
            IOUtils::WriteBinaryFile(folder, "lobby.png", EncodePng(launch.graphics.Capture()));
        }
        std::string windows;
        for (BaseWindow* w : Game::uiManager->OpenedWindows()) windows += w->Object().Name() + " ";
        state.SetLabel(windows);
        state.counters["draw_calls"] = launch.graphics.LastFrame().drawCalls;
        state.counters["tier"] = launch.graphics.quality.level;
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}
BENCHMARK(BM_LobbyFrame)->Unit(benchmark::kMillisecond)->Iterations(120)->UseRealTime();

}  // namespace
}  // namespace Zestory

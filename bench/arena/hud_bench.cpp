// A frame of a level's HUD, outside the rasteriser: the real interface from the content folder,
// the duel HUD open with both players, the clock and the wallets fed every frame, two bars over
// each of forty products (eight of them carried about every frame), ten device clocks and four
// locks. Reports the mean and the 99th percentile of a frame's CPU time; the argument is the
// number of products.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "arena/hud/arena_window.h"
#include "base/clock.h"
#include "base/loop.h"
#include "core/game.h"
#include "engine/assets/resources.h"
#include "engine/input/pointer.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/scene/scene.h"
#include "level/stats/level_stats.h"
#include "level/timers/timer_logic.h"
#include "level/timers/timers_bucket.h"
#include "ui/core/ui_manager.h"
#include "view/kitchen_world.h"

namespace Zestory {
namespace {

// Holds a whole HUD scene on a stepped clock, so that every run sees the same sequence of times.
// The scene is declared before the stats and timers, which are therefore destroyed while the HUD's
// objects still exist; the destructor has to allow for that.
struct HudScreen {
    SteppedClock clock;
    Loop loop{clock, 5};
    Resources resources{std::filesystem::path(ZESTORY_CONTENT_DIR), loop};
    Scene scene{loop, resources};
    Graphics graphics{scene};
    EventSystem input{scene};
    LevelStats stats;
    Timers::TimersBucket timers;
    ArenaWindow* hud = nullptr;
    // Level time in milliseconds, counted from the first Frame() call; the three frames run while
    // the interface opens move the clock but not this.
    std::int64_t time = 0;
    // Eight of them are carried about every frame.
    std::vector<Ref<Transform>> products;

    explicit HudScreen(int productCount = 40) {
        resources.AddSearchRoot(ZESTORY_BUILT_CONTENT_DIR);
        scene.MakeActive();
        graphics.SetScreenSize(540, 960);
        SceneObject& camera = scene.CreateObject("Camera");
        camera.AddComponent<Camera>().main = true;
        UIManager* ui = Bench::OpenInterface(scene, resources);
        for (int i = 0; i < 3; ++i) {
            clock.Advance(Millis(16));
            scene.RunFrame();
        }
        hud = ui->GetWindow<ArenaWindow>();
        SvConfigGame::LevelConfig config;
        config.set_goalsplit(true);
        config.set_goaltype(SvConfigCommon::GoalTypeEarnMaxMoney);
        config.set_timerms(180'000);
        stats.AddCharacter(0);
        stats.AddCharacter(1);
        hud->Init(config, &stats, nullptr, ArenaElementsState{});
        hud->AddCharacter({0, "Chef", "", true, false, {}, {}});
        hud->AddCharacter({1, "Rival", "", false, true, {}, {}});
        ui->ShowWindow<ArenaWindow>();
        hud->ShowUI();
        ArenaPanel& panel = *hud->Panel();
        // The logic for this timer type is set before the device clocks below add timers of that
        // type.
        timers.SetTimerLogic(Timers::TimerType::ProductProgressNormal, std::make_unique<Timers::AbstractTimerLogic>());
        panel.SetTimers(&timers);
        const ProgressType bars[] = {ProgressType::Timer, ProgressType::TimerOver};
        // Products stand in rows of eight: number 39 is in row 4, at x = 3 and z = 16. With a
        // count of 0 no product or bar is made, which leaves the rest of the HUD as the baseline.
        for (int i = 0; i < productCount; ++i) {
            SceneObject& product = scene.CreateObject("Product");
            products.emplace_back(&product.GetTransform());
            const int row = i / 8;
            product.GetTransform().SetPosition({float(i % 8) - 4, 0, 12 + float(row)});
            for (IProcessProgress* bar : panel.AddProductProgress(product.GetTransform(), i, bars))
                if (bar) bar->SetScale(10);
        }
        // Devices take ids 100 to 109 and the first four also get locks under ids 200 to 203,
        // apart from the product ids, which start at 0.
        for (int i = 0; i < 10; ++i) {
            SceneObject& device = scene.CreateObject("Device");
            device.GetTransform().SetPosition({float(i) - 5, 0, 16});
            panel.AddDeviceProgress(100 + i, device.GetTransform(), ProgressType::Timer,
                                    Timers::TimerType::ProductProgressNormal, true, {});
            timers.Add(100 + i, Timers::TimerType::ProductProgressNormal, 0, 1'000'000, 0);
            if (i < 4) panel.LockDeviceVisual(200 + i, 3, device.GetTransform());
        }
        Frames(5);
    }
    // The panel lives in the scene and outlasts the timers, so its pointer to them is cleared
    // first. The global manager is reset only if it is this scene's own, so the next run does not
    // find one that died with this screen.
    ~HudScreen() {
        hud->Panel()->SetTimers(nullptr);
        if (Game::uiManager == hud->Object().GetComponentInParent<UIManager>()) Game::uiManager = nullptr;
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) Frame();
    }
    // Feeds the HUD before running the scene, so that the new positions, clock and wallet are
    // there for the same frame.
    void Frame() {
        clock.Advance(Millis(16));
        time += 16;
        timers.SetTime(time);
        for (std::size_t i = 0; i < products.size() && i < 8; ++i) {
            Vec3 at = products[i]->Position();
            // The direction flips every 1000 ms, about 62 frames, so a carried product drifts some
            // 0.6 units one way and then back, and stays near its place however long the run is.
            at.x += (time / 1000) % 2 == 0 ? 0.01f : -0.01f;
            products[i]->SetPosition(at);
        }
        // The value grows by one every 500 ms, so the wallet's number changes in about one frame
        // of 31 and is fed unchanged in the others.
        stats.SetWalletValue(0, CharacterWalletField::Cheque, std::uint32_t(time / 500));
        // The time left reaches zero after 11,250 frames. The five warm-up frames and 2000
        // measured ones use 32,080 ms of it; raising the iteration count must keep within that
        // limit.
        hud->UpdateTimer(180'000 - time, time);
        hud->UpdateWallets(stats);
        scene.RunFrame();
    }
};

void HudFrame(benchmark::State& state) {
    HudScreen screen(int(state.range(0)));
    std::vector<double> frames;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        screen.Frame();
        // The end time is taken before the vector can grow, so its allocations stay out of the
        // sample.
        frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(frames.begin(), frames.end());
    // Without samples the mean would divide by zero and the percentile would have no element to
    // read.
    if (frames.empty()) return;
    double sum = 0;
    for (double f : frames) sum += f;
    state.counters["mean_ms"] = sum / double(frames.size());
    // For 2000 sorted frames this is index 1980, with 19 samples above it.
    state.counters["p99_ms"] = frames[std::min(frames.size() - 1, frames.size() * 99 / 100)];
}
BENCHMARK(HudFrame)->Arg(0)->Arg(40)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace
}  // namespace Zestory

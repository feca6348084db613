// The room's level life cycle over the starter balance: how long a level takes from LoadLevel
// until it shows with its views and HUD, and whether memory stays flat over many levels in a row.

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <chrono>
#include <fstream>

#include "arena/hud/arena_window.h"
#include "arena/room/room.h"
#include "base/loop.h"
#include "configs/balance_folder.h"
#include "configs/config_container.h"
#include "configs/event_configs.h"
#include "configs/kitchen_content_configs.h"
#include "core/game.h"
#include "kitchen/mix/mix_controller.h"
#include "level/game_level.h"
#include "level/offline/offline_level_data.h"
#include "starter_balance.h"
#include "view/kitchen_world.h"

namespace Zestory {
namespace {

struct StarterRoom {
    SteppedClock clock;
    Loop loop{clock, 3};
    Configs::ProtobuffConfigContainer balance;
    MixController mix;
    OfflineLevelData data;

    StarterRoom() {
        Game::Reset();
        Game::routines = &loop;
        Configs::LoadBalanceFolder(Bench::StarterBalanceFolder(), balance);
        mix.Init(*balance.GetConfig<Configs::MixGraphsConfigEntity>(),
                 *balance.GetConfig<Configs::ProductsGraphEntryConfigEntity>(),
                 *balance.GetConfig<Configs::RecipeConfigEntity>(), *balance.GetConfig<Configs::DeviceConfigEntity>());
        Game::GetRoom().SetBalance(&balance, &mix);
        // The player as the room tests give it: without one the room reads the profile files,
        // which a bench without a scene does not have.
        LevelPlayerProfile player;
        player.skinId = 1;
        player.userId = "me";
        Game::GetRoom().SetPlayerProfile(player);
        for (const auto& event : balance.GetConfig<Configs::EventsConfigEntity>()->Config()->events()) {
            const auto& activities = event.has_phases() ? event.phases().activities() : event.stages().activities();
            for (const auto& activity : activities)
                if (!activity.levels().levels().empty() && data.levelId == 0) {
                    data.activityId = activity.id();
                    data.levelId = activity.levels().levels(0);
                }
        }
    }
    ~StarterRoom() {
        Game::Reset();
        loop.Step();
        Game::routines = nullptr;
    }
    void Frame() {
        clock.AdvanceMillis(16);
        loop.BeginFrame();
        loop.RunPosted();
        loop.RunRoutines();
        Game::GetRoom().Update();
        loop.EndFrame();
    }
    // Frames until the level is loaded.
    int Load() {
        bool loaded = false;
        Room& room = Game::GetRoom();
        Game::SetMode(GameMode::Offline);
        room.LoadLevel(room.Now(), data.arenaLevelType, LevelBuilderType::Offline, data,
                       SvConfigCommon::EnvironmentSize6X9, [&loaded] { loaded = true; });
        int frames = 0;
        while (!loaded && frames < 1000) {
            Frame();
            ++frames;
        }
        return frames;
    }
    void PlayAndLeave(int frames) {
        Room& room = Game::GetRoom();
        room.StartLevel(room.GetGameLevel()->Time(), true);
        for (int i = 0; i < frames; ++i) Frame();
        room.ExitRoom();
        Frame();
    }
};

long ResidentKilobytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The busiest level from LoadLevel until it shows, as the offline match shows it: the pools'
// objects, the kitchen's view and figures, the HUD open over them, and the first frame drawn
// when an off-screen window opens (goal: 500 ms). The first load fills the pools
// (`first_load_ms`); the later ones take from them (the time per iteration).
void RoomLoadsALevel(benchmark::State& state) {
    Bench::KitchenWorld world(true);
    double first = -1;
    bool hudShown = false;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!world.LoadAndShow(SvConfigCommon::EnvironmentSize7X10)) {
            state.SkipWithError("the level did not load");
            return;
        }
        world.Frame(true);
        const ArenaWindow* hud = world.ui ? world.ui->GetWindow<ArenaWindow>() : nullptr;
        hudShown = hud && hud->Object().ActiveInHierarchy();
        if (first < 0)
            first = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        world.Leave();
        state.ResumeTiming();
    }
    state.counters["first_load_ms"] = first;
    state.counters["frames_to_load"] = world.loadFrames;
    state.counters["hud_shown"] = hudShown ? 1 : 0;
}
BENCHMARK(RoomLoadsALevel)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

// Fifty levels loaded, played a little and left: the resident memory after the tenth and after
// the fiftieth (goal: flat).
void FiftyLevelsInARow(benchmark::State& state) {
    StarterRoom room;
    long afterTen = 0, afterFifty = 0;
    for (auto _ : state) {
        for (int level = 1; level <= 50; ++level) {
            room.Load();
            room.PlayAndLeave(60);
            if (level == 10) afterTen = ResidentKilobytes();
        }
        afterFifty = ResidentKilobytes();
    }
    state.counters["rss_growth_kb_10_to_50"] = double(afterFifty - afterTen);
}
BENCHMARK(FiftyLevelsInARow)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace Zestory

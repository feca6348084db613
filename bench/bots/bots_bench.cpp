/*
 * Times a whole level played by two bots, one level per iteration. With the timer paused, each
 * iteration builds its own clock, loop and level; the timed part then steps them by hand, and a
 * second pause covers reading the wallets and releasing the level. The balance and the mix
 * controller are loaded once and serve every iteration.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "actors/characters/base_character.h"
#include "actors/characters/character_controller.h"
#include "base/loop.h"
#include "configs/balance_folder.h"
#include "configs/kitchen_content_configs.h"
#include "kitchen/mix/mix_controller.h"
#include "level/build/level_builder.h"
#include "level/game_level.h"
#include "level/level_presenter.h"
#include "level/offline/offline_level_builder.h"
#include "level/stats/level_stats.h"
#include "starter_balance.h"

namespace Zestory {
namespace {

constexpr std::int64_t LevelMs = 120'000;
constexpr std::int64_t FrameMs = 16;  // 60 frames a second, near enough

// 120 s of the hot dog duel with both cooks driven by strong bots, on the stepped clock with the
// null presenter: everything a headless level test or the match server pays for two bots.
void TwoBotsPlayAHotDogDuel(benchmark::State& state) {
    Configs::ProtobuffConfigContainer balance;
    Configs::LoadBalanceFolder(Bench::StarterBalanceFolder(), balance);
    MixController mix;
    mix.Init(*balance.GetConfig<Configs::MixGraphsConfigEntity>(),
             *balance.GetConfig<Configs::ProductsGraphEntryConfigEntity>(),
             *balance.GetConfig<Configs::RecipeConfigEntity>(), *balance.GetConfig<Configs::DeviceConfigEntity>());
    std::uint64_t served = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SteppedClock clock;
        Loop loop(clock, 1);
        OfflineLevelClock levelClock(clock);
        NullLevelPresenter presenter(loop);
        LevelContext context{balance, mix, GameMode::Offline, loop, levelClock, Random(3), presenter};
        OfflineLevelData data;
        data.levelId = 30101;
        data.activityId = 31;
        OfflineLevelBuilder builder(context, data);
        LevelCollector().Build(builder);
        std::unique_ptr<GameLevel> level = builder.TakeLevel();
        loop.Step();
        level->StartLevel(level->Time(), true);
        // Only the player's cook is switched to a bot here, after its complexity is set.
        BaseCharacter& player = *level->GetCharacterController()->GetPlayer();
        player.ComplexityId = 1;
        player.TransformIntoBot();
        state.ResumeTiming();
        // The clock moves first, so the loop and the level both see the new time in each of the
        // 7,500 steps (120,000 / 16).
        for (std::int64_t t = 0; t < LevelMs; t += FrameMs) {
            clock.AdvanceMillis(FrameMs);
            loop.Step();
            level->Update(level->Time());
        }
        state.PauseTiming();
        for (const auto& [id, wallet] : level->stats->Wallets())
            served += wallet[CharacterWalletField::ServedCustomers];
        level->Release();
        loop.Step();
        state.ResumeTiming();
    }
    // served adds up over all iterations, and kAvgIterations divides it by their number: 120
    // customers in 3 levels are reported as 40.
    state.counters["served_per_level"] = benchmark::Counter(double(served), benchmark::Counter::kAvgIterations);
}
BENCHMARK(TwoBotsPlayAHotDogDuel)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace Zestory

/*
 * Measures one update of a whole offline level, in time and in allocations. The fixture feeds a
 * few configs in as text, builds and starts a level with a long countdown, and then fills its
 * timer bucket directly. The benchmark passes the level a time that grows by 16 ms a frame.
 */
#include <benchmark/benchmark.h>

#include <memory>

#include "allocation_counter.h"
#include "base/loop.h"
#include "common/game_config/config_initial_data.pb.h"
#include "configs/config_container.h"
#include "kitchen/mix/mix_controller.h"
#include "level/countdown/timer_controller.h"
#include "level/game_level.h"
#include "level/level_presenter.h"
#include "starter_balance.h"

namespace Zestory {
namespace {

// A level in full swing: two cooks walking, ten products cooking, eight customers waiting, the
// boosters filling, on the stepped clock. Nothing finishes during the measured frames.
struct BusyLevel {
    SteppedClock clock;
    Loop loop{clock, 1};
    Configs::ProtobuffConfigContainer balance;
    MixController mix;
    OfflineLevelClock levelClock{clock};
    NullLevelPresenter presenter{loop};
    // Built from the members above, so it has to stay below them; the level in turn is built from
    // it.
    LevelContext context{balance, mix, GameMode::Offline, loop, levelClock, Random(1), presenter};
    std::unique_ptr<GameLevel> level;
    std::shared_ptr<TimerController> countdown;

    BusyLevel() {
        // 600,000,000 ms is almost seven days, the same length the countdown is given below.
        Bench::ApplyText(balance, SvConfigCommon::ConfigDataTypeLevels, "Levels { LevelID: 1 TimerMs: 600000000 }");
        Bench::ApplyText(balance, SvConfigCommon::ConfigDataTypeEvents, "");
        Bench::ApplyText(balance, SvConfigCommon::ConfigDataTypeGameSettings, "character_linear_speed: 2");
        level = std::make_unique<GameLevel>(context, 1, 1, SvMessages::Env{}, std::vector<SvMessages::GamePlayer>{}, 1,
                                            SvConfigGame::ConfigKitchenForms::KitchenForm{});
        GameLevel& l = *level;
        // The callback refers to the level without owning it, so it must not be called once the
        // level is gone.
        countdown = std::make_shared<TimerController>(l.Time(), [&l] { return l.Time(); });
        countdown->SetLevelDuration(600'000'000);
        level->SetTimerController(countdown);
        level->SetTimers();
        level->IsInitialized = true;
        level->StartLevel(l.Time(), true);
        Timers::TimersBucket& bucket = level->GetTimersBucket();
        const std::int64_t far = 500'000'000;
        // No players are passed to the level: the cooks, products and customers exist here only as
        // ids with timers. The id ranges 0-1, 10-19 and 30-37 do not overlap, and each cook's two
        // timers differ in type. That makes 22 timers.
        for (int cook = 0; cook < 2; ++cook) bucket.Add(cook, Timers::TimerType::CharacterMoving, far);
        for (int product = 10; product < 20; ++product)
            bucket.Add(product, Timers::TimerType::ProductProgressNormal, far);
        for (int customer = 30; customer < 38; ++customer)
            bucket.Add(customer, Timers::TimerType::CustomerOrderWaiting, far);
        for (int cook = 0; cook < 2; ++cook) bucket.Add(cook, Timers::TimerType::BoosterPowerIncrease, far);
    }
};

void BusyLevelFrame(benchmark::State& state) {
    BusyLevel busy;
    std::int64_t time = busy.level->Time();
    // Read after the level is built, so the setup is not counted. The first frame is counted, and
    // its share shrinks as the iterations grow.
    const std::uint64_t before = Bench::AllocationCount();
    for (auto _ : state) {
        time += 16;
        busy.level->Update(time);
    }
    state.counters["allocations_per_frame"] =
        benchmark::Counter(double(Bench::AllocationCount() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BusyLevelFrame);

}  // namespace
}  // namespace Zestory

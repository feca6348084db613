#include <benchmark/benchmark.h>

#include "allocation_counter.h"
#include "level/grid/grid.h"
#include "level/input/character_input.h"
#include "level/paths/path_finder.h"
#include "level/paths/path_follower.h"
#include "level/timers/timer_logic.h"
#include "level/timers/timers_bucket.h"
#include "messages/arenas/messages.pb.h"

namespace Zestory {
namespace {

// A cook that walks and uses nothing.
struct Walker : ICharacter {
    std::uint32_t Id() const override { return 0; }
    std::int64_t EntityId() const override { return 1; }
    IPathFollower& GetPathFollower() override { return follower; }
    bool InteractWithDevice(std::int64_t) override { return true; }
    void InteractWithDeviceImplicitly(BaseDevice&, std::int64_t) override {}
    BaseDevice* TargetDevice() const override { return nullptr; }
    void SetTargetDevice(BaseDevice*) override {}
    PathFollower2 follower;
};

// A player changing their mind: each tap replaces the walk under way, and the whole queue goes to
// the match server. The message and its items are refilled in place; what a tap allocates is the
// new walk's path.
void TapReplacingTheWalk(benchmark::State& state) {
    Grid grid;
    grid.Init(6, 9, nullptr);
    Paths::PathFinderServer finder(Paths::Area(6, 9));
    Timers::TimersBucket timers;
    timers.SetTimerLogic(Timers::TimerType::CharacterMoving, std::make_unique<Timers::AbstractTimerLogic>());
    timers.SetTime(10'000);
    Walker cook;
    cook.follower.Init(cook.EntityId(), grid, grid.GetCell(0, 8), timers, 2);
    Inputs::CharacterInput input(20, cook, finder, grid, &timers, [&timers] { return timers.CurrentTime; });
    input.IsActive = true;
    Trackable owner;
    std::size_t sent = 0;
    input.InputChangedEvent.Add(owner, [&sent](const SvMessages::GameMessage&) { ++sent; });
    const Coord targets[] = {{5, 0}, {0, 0}};
    // Every path is found once before the measurement.
    input.AddInput(targets[0], timers.CurrentTime);
    input.AddInput(targets[1], timers.CurrentTime);
    std::size_t i = 0;
    const std::uint64_t before = Bench::AllocationCount();
    for (auto _ : state) input.AddInput(targets[i++ % 2], timers.CurrentTime);
    state.counters["allocations_per_tap"] =
        benchmark::Counter(double(Bench::AllocationCount() - before), benchmark::Counter::kAvgIterations);
    benchmark::DoNotOptimize(sent);
}
BENCHMARK(TapReplacingTheWalk);

}  // namespace
}  // namespace Zestory

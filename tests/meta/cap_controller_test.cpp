/*
 * Checks the gold cap's clock arithmetic, first with the static phase functions on bare numbers
 * and then in a started world whose clock is stepped across the end of a phase. A stored value
 * counts only if its last reset falls in the running phase; otherwise the cap reads zero.
 * Listeners of OnCapUpdate hear of a new phase once, when the time left is asked for after the
 * end.
 */
#include <gtest/gtest.h>

#include "meta/cap/cap_controller.h"
#include "meta_world.h"

namespace Zestory {
namespace {

using Testing::MetaWorld;

TEST(GoldCap, PhasesCountFromTheActivityStartAndTruncateTowardZero) {
    struct Case {
        std::int64_t now, start, duration, phaseStart, phase;
    };
    // The phase is (now - start) / duration in integer division, and its start is start + phase *
    // duration. For 1250 that is 250 / 100 = 2 and 1200; for 950, -50 / 100 truncates to 0 and
    // gives 1000. A zero duration yields 0 for both.
    const Case cases[] = {
        {1250, 1000, 100, 1200, 2}, {1300, 1000, 100, 1300, 3},
        {850, 1000, 100, 900, -1},  // before the start: the phase start lies after the clock
        {950, 1000, 100, 1000, 0},  {1250, 1000, 0, 0, 0},
        {1250, 1000, 1, 1250, 250},  // the shortest phase there is: each millisecond its own
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CapController::GetCapStartTime(c.now, c.start, c.duration), c.phaseStart) << c.now;
        EXPECT_EQ(CapController::GetCurrentPhase(c.now, c.start, c.duration), c.phase) << c.now;
    }
    EXPECT_EQ(CapController::GetResetPhase(1150, 1000, 100), 1);
    EXPECT_EQ(CapController::GetResetPhase(1150, 1000, 1), 150);
    EXPECT_EQ(CapController::GetResetPhase(1150, 1000, 0), 0);
}

TEST(GoldCap, CountsOnlyTheGoldOfTheCurrentPhaseAndRenewsAtItsEnd) {
    constexpr std::int64_t Hour = 3'600'000;
    const std::int64_t now = SteppedClock::DefaultStartWallMillis + Hour / 2;  // half an hour into a phase
    for (bool resetThisPhase : {true, false}) {
        MetaWorld world;
        world.clock.AdvanceMillis(Hour / 2);
        // A minute ago lies inside the phase, which began half an hour ago; a whole hour ago lies
        // half an hour before it.
        const std::int64_t resetAt = resetThisPhase ? now - 60'000 : now - Hour;
        world.Start(
            "Events { " +
            MetaWorld::Run(1, 11, 0, 0, "GoldCap { CurValue: 30 LastResetAt: " + std::to_string(resetAt) + " }") +
            " }");
        CapController& cap = world.meta.GetCapController();
        const CapData data = cap.GetCapData();
        EXPECT_EQ(data.Threshold, 100u);
        EXPECT_EQ(data.Duration, Hour);
        EXPECT_EQ(data.StartTime, now - Hour / 2);
        EXPECT_EQ(data.CurrentValue, resetThisPhase ? 30u : 0u);
        // The rest needs a value that the phase end can clear, and a stale one already reads zero.
        if (!resetThisPhase) continue;

        int updates = 0;
        Trackable owner;
        cap.OnCapUpdate.Add(owner, [&] { ++updates; });
        EXPECT_EQ(cap.GetTimeLeft(), Hour / 2);
        world.clock.AdvanceMillis(Hour / 2 - 1);
        EXPECT_EQ(cap.GetTimeLeft(), 1);
        EXPECT_EQ(updates, 0) << "a millisecond before the end the phase still runs";
        EXPECT_EQ(cap.GetCapData().CurrentValue, 30u);
        world.clock.AdvanceMillis(1);
        EXPECT_EQ(cap.GetTimeLeft(), 0);  // the call that crosses the end recomputes
        EXPECT_EQ(updates, 1);
        EXPECT_EQ(cap.GetCapData().CurrentValue, 0u);
        EXPECT_EQ(cap.GetTimeLeft(), Hour);
        EXPECT_EQ(updates, 1);
    }
}

TEST(GoldCap, AnActivityWithoutCapSettingsHasNone) {
    MetaWorld world;
    world.Start("");
    world.meta.GetMapController().SetActivity(2, 21, 5);
    EXPECT_EQ(world.meta.GetCapController().GetCapData(), CapData{});
    EXPECT_EQ(world.meta.GetCapController().GetTimeLeft(), 0);
}

}  // namespace
}  // namespace Zestory

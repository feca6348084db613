/*
 * Checks the level's countdown against a clock set by hand. Countdown gives the timer 120 s and a
 * construction stamp of 990 s, and records each announced time left. Its At moves the clock and
 * updates the timer together, while setting `now` alone lets a test pause or resume at an exact
 * moment without an update.
 */
#include "level/countdown/timer_controller.h"

#include <gtest/gtest.h>

#include <vector>

namespace Zestory {
namespace {

struct Countdown : Trackable {
    std::int64_t now = 1'000'000;
    TimerController timer{990'000, [this] { return now; }};
    std::vector<std::int64_t> announced;
    Countdown() {
        timer.SetLevelDuration(120'000);
        timer.TimerChangedEvent.Add(*this, [this](std::int64_t left) { announced.push_back(left); });
    }
    void At(std::int64_t t) {
        now = t;
        timer.Update(t);
    }
};

TEST(TimerController, AnnouncesTheTimeLeftUntilZeroThenFallsSilent) {
    Countdown c;
    c.At(1'000'500);
    EXPECT_FALSE(c.timer.IsRunning());
    EXPECT_EQ(c.timer.ArenaTimeMs(), 10'500);  // from the construction stamp
    EXPECT_TRUE(c.announced.empty());
    c.timer.Run(1'000'000);
    c.At(1'030'000);
    c.At(1'130'000);
    c.At(1'131'000);
    EXPECT_EQ(c.announced, (std::vector<std::int64_t>{90'000, 0}));
    EXPECT_TRUE(c.timer.IsRunning());
}

TEST(TimerController, APauseCostsTheLevelNoTime) {
    Countdown c;
    c.timer.Run(1'000'000);
    c.now = 1'040'000;
    c.timer.SetPause(true);
    c.now = 1'041'000;
    c.timer.SetPause(true);  // counts from the first
    c.At(1'042'000);
    EXPECT_TRUE(c.announced.empty());
    EXPECT_EQ(c.timer.ArenaTimeMs(), 40'000);
    c.now = 1'043'000;
    c.timer.SetPause(false);
    c.At(1'043'000);
    // 43 s since the start less the 3 s paused make 40 s played and 80 s left. Had the second
    // SetPause restarted the pause, only 2 s would be taken off and 79 s left.
    EXPECT_EQ(c.announced.back(), 80'000);
    EXPECT_EQ(c.timer.ArenaTimeMs(), 40'000);
}

TEST(TimerController, PausesBeforeTheStartAreNotCounted) {
    // A pause over before the start, and one that spans it: only the part after the start counts.
    Countdown c;
    c.now = 995'000;
    c.timer.SetPause(true);
    c.now = 997'000;
    c.timer.SetPause(false);
    EXPECT_FALSE(c.timer.IsRunning());
    c.now = 999'000;
    c.timer.SetPause(true);
    // The running pause began 1 s before this start. Only the 3 s from here to the resume are
    // taken off, so none of the level's time is used.
    c.timer.Run(1'000'000);
    c.now = 1'003'000;
    c.timer.SetPause(false);
    c.At(1'003'000);
    EXPECT_EQ(c.announced.back(), 120'000);
    EXPECT_EQ(c.timer.ArenaTimeMs(), 0);
}

TEST(TimerController, OverStaysOverAfterAPause) {
    Countdown c;
    c.timer.Run(1'000'000);
    c.At(1'120'000);
    c.timer.SetPause(true);
    c.now = 1'130'000;
    c.timer.SetPause(false);
    // 130 s less the 10 s paused is again exactly 120 s, yet the 0 is not announced a second time.
    c.At(1'130'000);
    EXPECT_EQ(c.announced, (std::vector<std::int64_t>{0}));
    EXPECT_EQ(c.timer.TimeLeft(), 0);
}

}  // namespace
}  // namespace Zestory

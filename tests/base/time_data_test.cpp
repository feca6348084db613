/*
 * Checks the server time kept against the device clock, the one-shot timers and the real clock. In
 * the first two groups time moves when the test advances a stepped clock, so expected values are
 * exact and nothing sleeps. TimeData holds its clock and the server difference for the whole
 * process, so its fixture sets them up and detaches the clock around each test. Timers are called
 * from the loop's Step, which has to follow the advance of the clock.
 */
#include <gtest/gtest.h>

#include <memory>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "base/clock.h"
#include "base/time_data.h"

namespace Zestory {
namespace {

// The start lies 123 ms past a whole second, so that lost milliseconds show, and local time is 120
// minutes ahead of UTC.
struct TimeDataTest : ::testing::Test {
    SteppedClock clock{SteppedClock::DefaultStartWallMillis + 123, 120};
    void SetUp() override {
        TimeData::SetClock(&clock);
        // The difference is taken against the current clock, so the clock must be set first. This
        // also clears what an earlier test left behind.
        TimeData::UpdateServerTime(TimeData::UnixTimeNowMs());  // no difference
    }
    // The clock dies with the fixture, and TimeData would otherwise keep pointing to it.
    void TearDown() override { TimeData::SetClock(nullptr); }
};

TEST_F(TimeDataTest, ServerNowFollowsTheLastHeaderAndMovesWithTheDeviceClock) {
    EXPECT_EQ(TimeData::ServerUnixTimeNowMs(), TimeData::UnixTimeNowMs());
    TimeData::UpdateServerTime(TimeData::UnixTimeNowMs() + 5000);
    EXPECT_EQ(TimeData::ServerUnixTimeNowMs() - TimeData::UnixTimeNowMs(), 5000);
    clock.AdvanceMillis(1500);
    EXPECT_EQ(TimeData::ServerUnixTimeNowMs(), SteppedClock::DefaultStartWallMillis + 123 + 1500 + 5000);
    EXPECT_EQ(TimeData::ServerDateTimeNow(), TimeData::FromUnixTimeMs(TimeData::ServerUnixTimeNowMs()));
    // A new server time replaces the difference of 5000 and does not add to it; a server that is
    // behind gives a negative one.
    TimeData::UpdateServerTime(TimeData::UnixTimeNowMs() - 20);
    EXPECT_EQ(TimeData::DiffTimeMs(), -20);
}

TEST_F(TimeDataTest, SecondsAreCutNotRounded) {
    clock.AdvanceMillis(800);  // 923 ms past a whole second
    const double seconds = TimeData::ServerUnixTimeNowDouble();
    EXPECT_EQ(seconds, std::floor(seconds));
    EXPECT_EQ(std::int64_t(seconds), (SteppedClock::DefaultStartWallMillis + 923) / 1000);
    // Rounding would give the next second here.
    EXPECT_EQ(TimeData::UnixTimeNow(), std::uint32_t(SteppedClock::DefaultStartWallMillis / 1000));
}

TEST_F(TimeDataTest, ConvertsUtcAndLocalTimes) {
    using namespace std::chrono;
    const Timing::DateTime utc = sys_days{2021y / 12 / 25} + 12h;
    EXPECT_EQ(TimeData::ToUnixTime(utc), 1640433600u);
    EXPECT_EQ(TimeData::FromUnixTime(1640433600u), utc);
    EXPECT_EQ(TimeData::ToUnixTimeMs(utc), 1640433600000);
    EXPECT_EQ(TimeData::FromUnixTimeMs(1640433600123), utc + 123ms);
    // The device is two hours east of UTC: 14:00 there is 12:00 UTC.
    const Timing::LocalDateTime local = local_days{2021y / 12 / 25} + 14h;
    EXPECT_EQ(TimeData::ToUnixTime(local), 1640433600u);
    EXPECT_EQ(TimeData::UtcTimeStart, TimeData::FromUnixTimeMs(0));
}

struct TimerTest : ::testing::Test {
    SteppedClock clock;
    Loop loop{clock, 1};
    // Moves in steps of 10 ms, so a span that is not a multiple of ten is rounded up.
    void Run(int ms) {
        for (int i = 0; i < ms; i += 10) {
            clock.AdvanceMillis(10);
            loop.Step();
        }
    }
};

TEST_F(TimerTest, CallsOnceAfterItsDurationWhateverTheNumberType) {
    int calls = 0;
    // Durations are in seconds, here 50 ms and 1 s. Adding 1 and 10 tells the calls apart: 11
    // after 1060 ms means one call each.
    Timing::Timer fromDouble(loop, 0.05, [&] { calls += 1; });
    Timing::Timer fromInt(loop, 1, [&] { calls += 10; });
    Run(40);
    EXPECT_EQ(calls, 0);
    Run(20);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(fromDouble.Pending());
    Run(1000);
    EXPECT_EQ(calls, 11);
}

TEST_F(TimerTest, DisposedOrDestroyedBeforeItsTimeCallsNothing) {
    int calls = 0;
    Timing::Timer disposed(loop, 0.02, [&] { ++calls; });
    auto destroyed = std::make_unique<Timing::Timer>(loop, 0.02f, [&] { ++calls; });
    disposed.Dispose();
    destroyed.reset();
    Run(100);
    EXPECT_EQ(calls, 0);
    Timing::Timer done(loop, std::int64_t(0), [&] { ++calls; });
    Run(10);
    done.Dispose();  // after its call: changes nothing
    EXPECT_EQ(calls, 1);
    // A disposed timer lets go at once of its call and of what the call holds.
    auto held = std::make_shared<int>(1);
    const std::weak_ptr<int> watched = held;
    // After the move the timer's function is the sole owner of the number, so the weak pointer
    // expires once that function is dropped.
    Timing::Timer holding(loop, 5, [held = std::move(held)] {});
    holding.Dispose();
    EXPECT_TRUE(watched.expired());
    EXPECT_FALSE(holding.Pending());
}

// The real clock's wall time is the system's, in milliseconds since 1970, and its monotonic time
// the steady clock's, in nanoseconds: each read lies between two reads of the clock it follows.
TEST(RealClockTest, ReadsTheSystemsWallAndSteadyClocks) {
    using namespace std::chrono;
    const RealClock clock;
    const auto wallNow = [] { return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count(); };
    const auto steadyNow = [] { return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count(); };
    const std::int64_t wallBefore = wallNow(), steadyBefore = steadyNow();
    const std::int64_t wall = clock.WallMillis(), steady = clock.MonotonicNanos();
    const std::int64_t wallAfter = wallNow(), steadyAfter = steadyNow();
    EXPECT_GE(wall, wallBefore);
    EXPECT_LE(wall, wallAfter);
    EXPECT_GE(steady, steadyBefore);
    EXPECT_LE(steady, steadyAfter);
}

// The real clock's local offset is the zone's, in minutes, half hours included.
TEST(RealClockTest, TheLocalOffsetIsTheZonesInMinutes) {
    const char* was = std::getenv("TZ");
    // Copied, because setenv may invalidate the text that getenv returned. An unset variable is
    // kept apart from an empty one so that it can be unset again.
    const std::optional<std::string> saved = was ? std::optional<std::string>(was) : std::nullopt;
    // POSIX zone texts count west as positive, so -5:30 is 330 minutes east and 3 is -180.
    for (const auto& [zone, minutes] : {std::pair{"UTC0", 0}, {"<+0530>-5:30", 330}, {"<-03>3", -180}}) {
        ::setenv("TZ", zone, 1);
        ::tzset();
        EXPECT_EQ(RealClock().LocalOffsetMinutes(), minutes) << zone;
    }
    if (saved)
        ::setenv("TZ", saved->c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

}  // namespace
}  // namespace Zestory

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "base/loop.h"
#include "support/log_guard.h"

namespace Zestory {
namespace {

struct LoopFixture : ::testing::Test {
    SteppedClock clock;
    Loop loop{clock, 1};
    Trackable owner;
    void Frames(int n, Millis step = Millis(16)) {
        for (int i = 0; i < n; ++i) {
            clock.Advance(step);
            loop.Step();
        }
    }
};

Routine Steps(std::vector<int>* log) {
    log->push_back(1);
    co_await NextFrame();
    log->push_back(2);
    co_await WaitSeconds(0.1);
    log->push_back(3);
}

// Every frame is a picture's turn unless the one before asked for a frame between pictures; a
// picture counts itself and the time since the last picture, frames between included. Each frame
// tells its start.
TEST_F(LoopFixture, FramesArePicturesUnlessOneIsAskedBetweenThem) {
    int started = 0;
    loop.FrameStarted.Add(owner, [&started] { ++started; });
    struct Seen {
        bool picture;
        std::uint64_t pictures;
        int pictureMs;
    };
    std::vector<Seen> seen;
    for (const bool between : {false, true, true, false, false}) {
        if (between) loop.NextFrameBetweenPictures();
        Frames(1, Millis(10));
        const FrameTime& t = loop.Time();
        seen.push_back({t.picture, t.pictures, t.picture ? int(std::lround(t.pictureDeltaTime * 1000)) : -1});
    }
    const std::vector<std::tuple<bool, std::uint64_t, int>> expected{
        {true, 1, 10}, {false, 1, -1}, {false, 1, -1}, {true, 2, 30}, {true, 3, 10}};
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(std::make_tuple(seen[i].picture, seen[i].pictures, seen[i].pictureMs), expected[i]) << i;
    EXPECT_EQ(started, 5);
}

TEST_F(LoopFixture, FirstStepRunsInsideStartThenOnePerWait) {
    std::vector<int> log;
    loop.Start(owner, Steps(&log));
    EXPECT_EQ(log, std::vector<int>{1});
    Frames(1);
    EXPECT_EQ(log, (std::vector<int>{1, 2}));
    Frames(5);  // 80 ms
    EXPECT_EQ(log.size(), 2u);
    Frames(2);
    EXPECT_EQ(log, (std::vector<int>{1, 2, 3}));
}

Routine Child(int* value) {
    co_await NextFrame();
    *value = 7;
}

Routine Parent(int* value, bool* after) {
    co_await Child(value);
    *after = *value == 7;
}

TEST_F(LoopFixture, ParentResumesInTheStepWhereItsChildEnds) {
    int value = 0;
    bool after = false;
    loop.Start(owner, Parent(&value, &after));
    EXPECT_FALSE(after);
    Frames(1);
    EXPECT_TRUE(after);
}

Routine Forever(int* ticks) {
    for (;;) {
        ++*ticks;
        co_await NextFrame();
    }
}

TEST_F(LoopFixture, EndsWhenOwnerDiesOrWhenStopped) {
    int a = 0, b = 0;
    auto shortLived = std::make_unique<Trackable>();
    loop.Start(*shortLived, Forever(&a));
    auto handle = loop.Start(owner, Forever(&b));
    Frames(2);
    shortLived.reset();
    handle.Stop();
    handle.Stop();  // harmless twice
    Frames(3);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 3);
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(loop.Routines().Count(), 0u);
    EXPECT_EQ(handle.State(), nullptr) << "the runner lets go of what ended";
    handle.Stop();  // and of one that is gone
}

// A routine moved onto itself stays whole.
TEST_F(LoopFixture, ARoutineMovedOntoItselfStillRuns) {
    int ticks = 0;
    Routine routine = Forever(&ticks);
    Routine& same = routine;
    routine = std::move(same);
    loop.Start(owner, std::move(routine));
    Frames(2);
    EXPECT_EQ(ticks, 3);
}

// A routine moved onto another takes its place: the one that was there never runs.
TEST_F(LoopFixture, ARoutineMovedOntoAnotherRunsInItsPlace) {
    int replaced = 0, moved = 0;
    Routine routine = Forever(&replaced);
    routine = Forever(&moved);
    loop.Start(owner, std::move(routine));
    Frames(2);
    EXPECT_EQ(replaced, 0);
    EXPECT_EQ(moved, 3);
}

Routine Ticks(int count, std::vector<std::string>* log) {
    for (int i = 0; i < count; ++i) {
        log->push_back("tick");
        co_await NextFrame();
    }
    log->push_back("ticked");
}

Routine WaitsFor(RoutineHandle target, std::vector<std::string>* log) {
    log->push_back("waiting");
    co_await WaitFor(target);
    log->push_back("after");
}

Routine EndsAtOnce(std::vector<std::string>* log) {
    log->push_back("child");
    co_return;
}

Routine ParentOfAnAtOnceChild(std::vector<std::string>* log) {
    log->push_back("before");
    co_await EndsAtOnce(log);
    log->push_back("after");
    co_await NextFrame();
    log->push_back("next");
}

// A child that ends within its first step lets its parent go on at once, and only once: the
// parent's own wait after it still holds.
TEST_F(LoopFixture, AChildThatEndsAtOnceLetsItsParentGoOnOnce) {
    std::vector<std::string> log;
    loop.Start(owner, ParentOfAnAtOnceChild(&log));
    EXPECT_EQ(log, (std::vector<std::string>{"before", "child", "after"}));
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"before", "child", "after", "next"}));
}

// A routine that waits for another started on its own goes on in the first step after that one
// ended, and at once when it has already ended or there is none.
TEST_F(LoopFixture, WaitingForAnotherRoutineEndsWithIt) {
    std::vector<std::string> log;
    const RoutineHandle ticks = loop.Start(owner, Ticks(2, &log));
    loop.Start(owner, WaitsFor(ticks, &log));
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"tick", "waiting", "tick"}));
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"tick", "waiting", "tick", "ticked", "after"}));
    log.clear();
    loop.Start(owner, WaitsFor(ticks, &log));
    loop.Start(owner, WaitsFor(RoutineHandle(), &log));
    EXPECT_EQ(log, (std::vector<std::string>{"waiting", "after", "waiting", "after"}));
}

Routine StopsItself(RoutineHandle* self, int* ticks) {
    ++*ticks;
    co_await NextFrame();
    ++*ticks;
    self->Stop();
    co_await NextFrame();
    ++*ticks;  // never reached
}

TEST_F(LoopFixture, RoutineMayStopItself) {
    int ticks = 0;
    RoutineHandle handle;
    handle = loop.Start(owner, StopsItself(&handle, &ticks));
    Frames(3);
    EXPECT_EQ(ticks, 2);
}

Routine WaitsFor(std::function<bool()> condition) { co_await WaitUntil(std::move(condition)); }

// A stopped routine's wait condition is never asked again: what it reads may be gone.
TEST_F(LoopFixture, AStoppedRoutinesConditionIsNeverAskedAgain) {
    int asked = 0;
    auto handle = loop.Start(owner, WaitsFor([&asked] {
                                 ++asked;
                                 return false;
                             }));
    Frames(2);
    const int before = asked;
    EXPECT_GT(before, 0);
    handle.Stop();
    Frames(3);
    EXPECT_EQ(asked, before);
}

// Starts a routine of `owner` when its frame goes, as a clean-up may.
struct StartsWhenGone {
    Loop* loop;
    const Trackable* owner;
    int* ticks;
    ~StartsWhenGone() { loop->Start(*owner, Forever(ticks)); }
};

Routine EndsByStartingAnother(Loop* loop, const Trackable* owner, int* ticks) {
    StartsWhenGone cleanUp{loop, owner, ticks};
    for (;;) {
        co_await NextFrame();
    }
}

// Stopping an owner's routines stops those it had; one that a clean-up starts meanwhile runs.
TEST_F(LoopFixture, StoppingAnOwnersRoutinesSparesOneStartedWhileStopping) {
    int ticks = 0;
    loop.Start(owner, EndsByStartingAnother(&loop, &owner, &ticks));
    Frames(1);
    Trackable other;
    int otherTicks = 0;
    loop.Start(other, Forever(&otherTicks));
    loop.Routines().StopAll(owner);
    EXPECT_EQ(ticks, 1) << "started by the clean-up";
    Frames(2);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(otherTicks, 3) << "another owner's routine goes on";
    EXPECT_EQ(loop.Routines().Count(), 2u);
    // Stopping all stops every owner's, the first started too; a routine that ends is let go of
    // at the end of the step it ended in.
    loop.Routines().StopAllRoutines();
    EXPECT_EQ(loop.Routines().Count(), 0u);
    Frames(1);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(otherTicks, 3);
    std::vector<std::string> log;
    const RoutineHandle once = loop.Start(owner, Ticks(1, &log));
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"tick", "ticked"}));
    EXPECT_EQ(once.State(), nullptr);
}

Routine Throws() {
    co_await NextFrame();
    throw std::runtime_error("kaboom");
}

Routine ThrowsANumber() {
    co_await NextFrame();
    throw 7;
}

Routine Ticks(std::vector<int>* log) {
    for (int frame = 1;; ++frame) {
        log->push_back(frame);
        co_await NextFrame();
    }
}

Routine OverAtOnce() { co_return; }

Routine StepsTheRoutinesItself(RoutineRunner* runner) {
    co_await NextFrame();
    runner->Step();
}

// A routine that steps the routines from inside its own step leaves the frame's list to the outer
// step: a routine that ended earlier stays listed until then, and every other routine still runs
// once in the frame.
TEST_F(LoopFixture, AStepFromInsideARoutineLeavesTheFramesListAlone) {
    loop.Start(owner, OverAtOnce());
    loop.Start(owner, StepsTheRoutinesItself(&loop.Routines()));
    std::vector<int> ticks;
    loop.Start(owner, Ticks(&ticks));
    Frames(1);
    EXPECT_EQ(ticks, (std::vector<int>{1, 2}));
    EXPECT_EQ(loop.Routines().Count(), 1u);
    Frames(1);
    EXPECT_EQ(ticks, (std::vector<int>{1, 2, 3}));
}

TEST_F(LoopFixture, ExceptionInRoutineIsLoggedAndFrameGoesOn) {
    Testing::ExpectLogError expected("routine failed: kaboom");
    Testing::ExpectLogError unknown("routine failed with an unknown exception");
    int ticks = 0;
    loop.Start(owner, Throws());
    loop.Start(owner, ThrowsANumber());
    loop.Start(owner, Forever(&ticks));
    Frames(2);
    EXPECT_EQ(expected.Count(), 1);
    EXPECT_EQ(unknown.Count(), 1) << "what is no exception of the library is logged too";
    EXPECT_EQ(ticks, 3);
}

// A wait condition that throws is logged and ends its routine; the frame goes on.
TEST_F(LoopFixture, AWaitConditionThatThrowsIsLoggedAndEndsItsRoutine) {
    Testing::ExpectLogError expected("routine wait condition failed: no table");
    int asked = 0;
    int ticks = 0;
    auto handle = loop.Start(owner, WaitsFor([&asked]() -> bool {
                                 ++asked;
                                 throw std::runtime_error("no table");
                             }));
    loop.Start(owner, Forever(&ticks));
    Frames(3);
    EXPECT_EQ(expected.Count(), 1);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(ticks, 4);
}

TEST_F(LoopFixture, PostedCallbacksAndTimersRunInOrder) {
    std::vector<int> order;
    loop.Post([&] { order.push_back(1); });
    std::thread([&] {
        loop.PostFromAnyThread([&] { order.push_back(0); });
    }).join();  // from another thread: runs first
    auto t = loop.After(owner, Millis(30), [&] { order.push_back(3); });
    auto cancelled = loop.After(owner, Millis(10), [&] { order.push_back(99); });
    EXPECT_TRUE(t.Pending());
    EXPECT_TRUE(cancelled.Pending());
    cancelled.Cancel();
    EXPECT_FALSE(cancelled.Pending());
    EXPECT_FALSE(TimerHandle().Pending()) << "a handle of no timer";
    loop.After(owner, Millis(20), [&] { order.push_back(2); });
    Frames(1);
    EXPECT_TRUE(t.Pending());
    EXPECT_EQ(order, (std::vector<int>{0, 1}));
    Frames(2);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_FALSE(t.Pending());
}

// A frame loop sleeping between frames wakes for a reply from another thread, and only for one.
TEST_F(LoopFixture, APostFromAnotherThreadEndsTheWaitForIt) {
    EXPECT_FALSE(loop.WaitForPostFromAnyThread(0)) << "nothing was posted";
    loop.Post([] {});
    EXPECT_FALSE(loop.WaitForPostFromAnyThread(0)) << "a post from this loop's own thread runs next frame anyway";

    loop.PostFromAnyThread([] {});
    EXPECT_TRUE(loop.WaitForPostFromAnyThread(0)) << "posted before the wait";
    Frames(1);
    EXPECT_FALSE(loop.WaitForPostFromAnyThread(0)) << "the frame ran it";

    // A minute is far more than the other thread takes: the wait ends when it posts.
    constexpr std::int64_t Minute = 60'000'000'000;
    RealClock real;
    std::thread other([&] { loop.PostFromAnyThread([] {}); });
    const std::int64_t start = real.MonotonicNanos();
    EXPECT_GT(start, 0) << "the monotonic clock counts from a start long past";
    EXPECT_TRUE(loop.WaitForPostFromAnyThread(Minute));
    EXPECT_LT(real.MonotonicNanos() - start, Minute / 2);
    other.join();
}

TEST_F(LoopFixture, DeferredDestructionHappensAtFrameEnd) {
    struct Flag {
        explicit Flag(bool* d) : dead(d) {}
        ~Flag() { *dead = true; }
        bool* dead;
    };
    bool dead = false;
    loop.DestroyLater(std::make_unique<Flag>(&dead));
    EXPECT_FALSE(dead);
    loop.EndFrame();
    EXPECT_TRUE(dead);
    // Every frame ends so.
    bool next = false;
    loop.DestroyLater(std::make_unique<Flag>(&next));
    Frames(1);
    EXPECT_TRUE(next);
}

// A loop that ends before its frame's end still frees what was doomed, and what that frees dooms
// in turn; a destruction that fails is logged and the rest still go.
TEST(LoopEnd, FreesWhatWasDoomedAndWhatThatDooms) {
    SteppedClock clock;
    std::vector<std::string> freed;
    Testing::ExpectLogError failed("destruction failed");
    {
        Loop loop{clock, 1};
        loop.DestroyLater([] { throw std::runtime_error("broken"); });
        loop.DestroyLater([&] {
            freed.push_back("first");
            loop.DestroyLater([&] { freed.push_back("second"); });
        });
    }
    EXPECT_EQ(freed, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(failed.Count(), 1);
}

struct Oven : Trackable {
    bool hot = false;
};

Routine WaitUntilHot(Oven* oven, int* done) {
    auto isHot = [oven] { return oven->hot; };  // reads the owner: must never run once it died
    co_await WaitUntil(isHot);
    ++*done;
}

TEST_F(LoopFixture, OwnerDyingWhileTheRoutineWaitsEndsItWithoutTouchingTheOwner) {
    auto oven = std::make_unique<Oven>();
    int done = 0;
    auto handle = loop.Start(*oven, WaitUntilHot(oven.get(), &done));
    Frames(2);
    EXPECT_TRUE(handle.IsRunning());
    oven.reset();
    EXPECT_FALSE(handle.IsRunning());
    Frames(2);  // ASan reports it if the condition ran
    EXPECT_EQ(done, 0);
    EXPECT_EQ(loop.Routines().Count(), 0u);
}

Routine StopsParent(RoutineHandle* parent, int* ticks) {
    co_await NextFrame();
    ++*ticks;
    parent->Stop();
    co_await NextFrame();
    ++*ticks;  // the child ends with its parent
}

Routine WaitsOnChild(RoutineHandle* self, int* ticks) {
    co_await StopsParent(self, ticks);
    *ticks += 100;  // never reached
}

TEST_F(LoopFixture, ChildMayStopItsParentAndEndsWithIt) {
    int ticks = 0;
    RoutineHandle handle;
    handle = loop.Start(owner, WaitsOnChild(&handle, &ticks));
    Frames(4);
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(loop.Routines().Count(), 0u);
}

TEST_F(LoopFixture, OwnerDyingWhileAParentWaitsOnItsChildEndsBoth) {
    int value = 0;
    bool after = false;
    auto shortLived = std::make_unique<Trackable>();
    loop.Start(*shortLived, Parent(&value, &after));
    shortLived.reset();
    Frames(3);
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(after);
    EXPECT_EQ(loop.Routines().Count(), 0u);
}

Routine Waits(double seconds, bool real, int* done) {
    if (real) {
        co_await WaitRealSeconds(seconds);
    } else {
        co_await WaitSeconds(seconds);
    }
    ++*done;
}

Routine NextFrameThenCounts(int* done) {
    co_await NextFrame();
    ++*done;
}

Routine WaitsThenCounts(std::function<bool()> condition, int* done) {
    co_await WaitUntil(std::move(condition));
    ++*done;
}

// A wait ends on the frame that reaches its time exactly, not one frame later, counted from now on
// its own clock, also once the scaled clock has run ahead of the real one.
TEST_F(LoopFixture, AWaitEndsOnTheFrameThatReachesItsTime) {
    for (const bool drifted : {false, true}) {
        if (drifted) {
            loop.SetTimeScale(2);
            Frames(10, Millis(100));  // the scaled clock a second ahead
            loop.SetTimeScale(1);
        }
        for (const bool real : {false, true}) {
            int done = 0;
            loop.Start(owner, Waits(0.25, real, &done));
            Frames(1, Millis(125));
            EXPECT_EQ(done, 0) << real << drifted;
            Frames(1, Millis(125));
            EXPECT_EQ(done, 1) << real << drifted;
        }
    }
}

TEST_F(LoopFixture, ScaledWaitsFreezeWithTheTimeScaleAndRealOnesDoNot) {
    int scaled = 0, real = 0;
    loop.SetTimeScale(0);
    loop.Start(owner, Waits(0.05, false, &scaled));
    loop.Start(owner, Waits(0.05, true, &real));
    Frames(10);
    EXPECT_EQ(scaled, 0);
    EXPECT_EQ(real, 1);
    loop.SetTimeScale(2);
    Frames(2);
    EXPECT_EQ(scaled, 1);
}

// Every kind of wait gives up the frame it began in, even when it is over at once: a routine
// started by a posted callback waits for the next frame before it goes on.
TEST_F(LoopFixture, AWaitThatIsOverAtOnceStillEndsOnTheNextFrame) {
    struct Case {
        const char* what;
        std::function<Routine(int*)> make;
    };
    const Case cases[] = {
        {"next frame", [](int* done) { return NextFrameThenCounts(done); }},
        {"scaled time", [](int* done) { return Waits(0, false, done); }},
        {"real time", [](int* done) { return Waits(0, true, done); }},
        {"condition", [](int* done) { return WaitsThenCounts([] { return true; }, done); }},
    };
    for (const Case& c : cases) {
        int done = 0;
        loop.Post([&] { loop.Start(owner, c.make(&done)); });
        Frames(1);
        EXPECT_EQ(done, 0) << c.what;
        Frames(1);
        EXPECT_EQ(done, 1) << c.what;
    }
}

// The frame's times: the delta is the clock's step scaled by the time scale, the unscaled delta
// and the real time are not scaled, and the scaled time adds up the scaled deltas.
TEST_F(LoopFixture, FrameTimesFollowTheClockAndTheTimeScale) {
    Frames(2, Millis(100));
    loop.SetTimeScale(0.5f);
    Frames(1, Millis(40));
    const FrameTime& time = loop.Time();
    EXPECT_EQ(time.frame, 3u);
    EXPECT_FLOAT_EQ(time.deltaTime, 0.02f);
    EXPECT_FLOAT_EQ(time.unscaledDeltaTime, 0.04f);
    EXPECT_NEAR(time.realTime, 0.24, 1e-12);
    EXPECT_NEAR(time.time, 0.22, 1e-12);
}

// A timer of no delay, or of a negative one, runs at the next run of posted work with the clock
// standing still; one of a millisecond waits for the clock to reach it.
TEST_F(LoopFixture, ATimerOfNoDelayIsDueAtOnce) {
    std::vector<int> fired;
    loop.After(owner, Millis(0), [&] { fired.push_back(0); });
    loop.After(owner, Millis(-5), [&] { fired.push_back(-5); });
    loop.After(owner, Millis(1), [&] { fired.push_back(1); });
    loop.RunPosted();
    EXPECT_EQ(fired, (std::vector<int>{0, -5}));
    clock.Advance(Millis(1));
    loop.RunPosted();
    EXPECT_EQ(fired, (std::vector<int>{0, -5, 1}));
}

// A cancelled timer, or one whose owner died, lets go of its callback (and what that holds) at
// the next run of posted work, long before its time.
TEST_F(LoopFixture, ATimerThatCannotFireLetsGoOfItsCallbackAtOnce) {
    auto held = std::make_shared<int>(0);
    const std::weak_ptr<int> cancelledHeld = held;
    auto cancelled = loop.After(owner, Millis(3'600'000), [held] { ++*held; });
    held = std::make_shared<int>(0);
    const std::weak_ptr<int> orphanHeld = held;
    auto shortLived = std::make_unique<Trackable>();
    loop.After(*shortLived, Millis(3'600'000), [held] { ++*held; });
    held.reset();
    cancelled.Cancel();
    shortLived.reset();
    Frames(1);
    EXPECT_TRUE(cancelledHeld.expired());
    EXPECT_TRUE(orphanHeld.expired());
}

TEST_F(LoopFixture, TimerWhoseOwnerDiedEarlierInTheSameFrameDoesNotFire) {
    auto victim = std::make_unique<Trackable>();
    bool fired = false;
    loop.After(owner, Millis(10), [&] { victim.reset(); });
    loop.After(*victim, Millis(10), [&] { fired = true; });
    Frames(1);
    EXPECT_EQ(victim, nullptr);
    EXPECT_FALSE(fired);
}

}  // namespace
}  // namespace Zestory

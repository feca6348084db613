/*
 * Pins down the timer bucket's rules: which timers finish and in what order, what pausing,
 * suspending and server timers do to their times, and what happens when a logic changes the bucket
 * from inside a call. Most tests use a bucket whose logics write their calls into one shared
 * journal, then compare that journal with the expected list and read the stored timers. The tests
 * set the time themselves through SetTime and Update, so every end can be worked out by hand.
 * SetTime only moves the clock, while Update also finishes what is due.
 */
#include "level/timers/timers_bucket.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "messages/arenas/messages.pb.h"
#include "support/log_guard.h"

namespace Zestory::Timers {
namespace {

// Far from 0, so that a length can't be mistaken for a point in time, and because a pause time of
// 0 means running. Adding with a length of 500 at T0 gives an end of 1'000'500.
constexpr std::int64_t T0 = 1'000'000;

// Writes down every call it gets, and lets a test act from inside Finish and Pause.
struct Journal {
    // One entry per call, as the call, the type's number and the entity: "finish 2:4" is the end
    // of the type 2 timer of entity 4.
    std::vector<std::string> calls;
    // Both hooks may be empty. They run after their call is noted, so whatever they cause comes
    // later in the journal.
    std::function<void(const Timer&)> onFinish;
    std::function<void(const Timer&)> onPause;
};

// Logics of all types share one journal, which is what makes the order of calls across types
// visible. It is held by reference and must outlive them.
class RecordingLogic : public AbstractTimerLogic {
public:
    explicit RecordingLogic(Journal& journal) : journal(journal) {}
    void Start(const Timer& t) override { Note("start", t); }
    // One method serves both directions: paused is false when the timer resumes. The hook runs
    // only for a pause.
    void Pause(const Timer& t, bool paused) override {
        Note(paused ? "pause" : "resume", t);
        if (paused && journal.onPause) journal.onPause(t);
    }
    void Update(const Timer& t) override { Note("update", t); }
    void Stop(const Timer& t) override { Note("stop", t); }
    void Finish(const Timer& t) override {
        Note("finish", t);
        if (journal.onFinish) journal.onFinish(t);
    }

private:
    void Note(const char* what, const Timer& t) {
        journal.calls.push_back(std::string(what) + " " + std::to_string(int(t.type)) + ":" +
                                std::to_string(t.entityID));
    }
    Journal& journal;
};

// The journal stands before the bucket so that it is destroyed after it: the logics owned by the
// bucket refer to it.
struct Bucket {
    Journal journal;
    TimersBucket bucket;
    Bucket() {
        for (TimerType type : AllTimerTypes)
            if (type != TimerType::Unknown) bucket.SetTimerLogic(type, std::make_unique<RecordingLogic>(journal));
        bucket.SetTime(T0);
    }
    // Hands over the calls and leaves the journal empty, so each check sees only what happened
    // since the one before.
    std::vector<std::string> Take() { return std::exchange(journal.calls, {}); }
};

using Calls = std::vector<std::string>;

TEST(TimersBucket, FinishesDueTimersByEndThenTypeAndNeverPausedOnes) {
    Bucket b;
    b.bucket.Add(7, TimerType::CustomerOrderWaiting, 500);
    b.bucket.Add(3, TimerType::ProductProgressNormal, 500);
    b.bucket.Add(4, TimerType::ProductProgressNormal, 400);
    b.bucket.Add(5, TimerType::DeviceProductGeneration, 100);
    // Paused halfway to its end at T0 + 100, so it stays in the bucket through both later passes,
    // even the one at T0 + 10'000.
    b.bucket.Pause(5, TimerType::DeviceProductGeneration, T0 + 50);
    b.Take();
    // One short of the end that entities 3 and 7 share, so only the timer ending at T0 + 400 is
    // due.
    b.bucket.Update(T0 + 499);
    EXPECT_EQ(b.Take(), (Calls{"finish 2:4"}));
    // Both remaining timers end at T0 + 500. Type 2 goes before type 11, although the type 11
    // timer was added first.
    b.bucket.Update(T0 + 10'000);
    EXPECT_EQ(b.Take(), (Calls{"finish 2:3", "finish 11:7"}));
    EXPECT_TRUE(b.bucket.IsExists(5, TimerType::DeviceProductGeneration));
    // A pass with fewer due timers than the one before finishes those alone: the timers of the
    // earlier pass, started again, keep their own ends.
    b.bucket.Add(3, TimerType::ProductProgressNormal, T0 + 10'000, T0 + 10'100, 0);
    b.bucket.Add(7, TimerType::CustomerOrderWaiting, T0 + 10'000, T0 + 20'000, 0);
    b.Take();
    b.bucket.Update(T0 + 10'100);
    EXPECT_EQ(b.Take(), (Calls{"finish 2:3"}));
    EXPECT_TRUE(b.bucket.IsExists(7, TimerType::CustomerOrderWaiting));
}

TEST(TimersBucket, ATimerAddedInsideFinishWaitsForTheNextPass) {
    Bucket b;
    b.journal.onFinish = [&](const Timer& t) {
        // Over-cooking follows cooking for the same product, from the end of the cooking.
        if (t.type == TimerType::ProductProgressNormal) b.bucket.Add(t.entityID, t.type, t.endTime, t.endTime, 0);
    };
    b.bucket.Add(3, TimerType::ProductProgressNormal, T0, T0 + 100, 0);
    b.bucket.Update(T0 + 200);
    // No "stop 2:3" stands between the finish and the second start: the finished timer has already
    // left the bucket when its Finish is called, so the new one doesn't count as a duplicate. The
    // new one ends at T0 + 100, which is past at T0 + 200, yet it doesn't finish in this pass. If
    // it did, this hook would keep the pass going without end.
    EXPECT_EQ(b.Take(), (Calls{"start 2:3", "finish 2:3", "start 2:3"}));
    b.journal.onFinish = nullptr;
    // The time hasn't moved since the last pass, but a new pass is enough for the waiting timer.
    b.bucket.Update(T0 + 200);
    EXPECT_EQ(b.Take(), (Calls{"finish 2:3"}));
}

TEST(TimersBucket, AStopFromAnEarlierFinishKeepsTheStoppedTimerFromFinishing) {
    Bucket b;
    b.journal.onFinish = [&](const Timer&) { b.bucket.Stop(9, TimerType::CustomerOrderWaiting); };
    b.bucket.Add(1, TimerType::CharacterMoving, 10);
    b.bucket.Add(9, TimerType::CustomerOrderWaiting, 10);
    b.Take();
    // Both timers are due at T0 + 10 and type 1 goes first. Its finish stops the other, which must
    // then get its stop and no finish, though it was due when the pass began.
    b.bucket.Update(T0 + 10);
    EXPECT_EQ(b.Take(), (Calls{"finish 1:1", "stop 11:9"}));
    EXPECT_TRUE(b.bucket.Timers().empty());
}

TEST(TimersBucket, ReleasingInsideFinishEndsThePassSafely) {
    Bucket b;
    b.journal.onFinish = [&](const Timer&) { b.bucket.Release(); };
    b.bucket.Add(1, TimerType::CharacterMoving, 10);
    b.bucket.Add(2, TimerType::CharacterMoving, 20);
    b.Take();
    b.bucket.Update(T0 + 20);
    // The second timer was due as well, but gets neither a finish nor a stop: a release drops
    // timers without telling their logic.
    EXPECT_EQ(b.Take(), (Calls{"finish 1:1"}));
    EXPECT_TRUE(b.bucket.Timers().empty());
}

TEST(TimersBucket, ATimerDueWhenAddedFinishesOnTheNextUpdate) {
    Bucket b;
    const Timer t = b.bucket.Add(1, TimerType::CharacterMoving, T0, T0, 0);
    // Start and end are equal, so there is no length to divide by. Such a timer counts as
    // complete.
    EXPECT_FLOAT_EQ(t.GetNormValue(T0), 1.0f);
    // The shortest timer that has a length still starts at 0.
    const Timer shortest = b.bucket.Add(2, TimerType::CharacterMoving, T0, T0 + 1, 0);
    EXPECT_FLOAT_EQ(shortest.GetNormValue(T0), 0.0f);
    EXPECT_FLOAT_EQ(shortest.GetNormValue(T0 + 1), 1.0f);
    EXPECT_EQ(b.Take(), (Calls{"start 1:1", "start 1:2"}));
    // Only the timer without length is due at T0. The other ends at T0 + 1 and stays.
    b.bucket.Update(T0);
    EXPECT_EQ(b.Take(), (Calls{"finish 1:1"}));
}

// A logic may stop its timer as it is paused: suspending goes on with the timer that came after it.
TEST(TimersBucket, SuspendingGoesOnWhenAPausedTimersLogicStopsIt) {
    Bucket b;
    b.bucket.Add(1, TimerType::CharacterMoving, 100);
    b.bucket.Add(2, TimerType::CharacterMoving, 100);
    b.journal.onPause = [&](const Timer& t) {
        // Taking timer 1 out moves timer 2 into its place in the list. A walk that simply went on
        // to the next index would step over timer 2 and leave it running.
        if (t.entityID == 1) b.bucket.Stop(1, TimerType::CharacterMoving);
    };
    b.bucket.Suspend();
    EXPECT_FALSE(b.bucket.IsExists(1, TimerType::CharacterMoving));
    EXPECT_TRUE(b.bucket.IsSuspended(2, TimerType::CharacterMoving));

    // One whose logic stops every timer before it, so that it comes first: the ones after it are
    // still suspended.
    Bucket c;
    for (std::int64_t entity = 1; entity <= 4; ++entity) c.bucket.Add(entity, TimerType::CharacterMoving, 100);
    c.journal.onPause = [&](const Timer& t) {
        // While timer 3 is being paused, 1 and 2 vanish, so 3 moves from index 2 to 0 and 4 from
        // index 3 to 1. Going on at index 3 would miss timer 4, and so would stepping back by a
        // single place.
        if (t.entityID != 3) return;
        c.bucket.Stop(1, TimerType::CharacterMoving);
        c.bucket.Stop(2, TimerType::CharacterMoving);
    };
    c.bucket.Suspend();
    EXPECT_TRUE(c.bucket.IsSuspended(3, TimerType::CharacterMoving));
    EXPECT_TRUE(c.bucket.IsSuspended(4, TimerType::CharacterMoving));
}

TEST(TimersBucket, AddingASecondTimerOfAnEntityAndTypeStopsTheFirst) {
    Bucket b;
    b.bucket.Add(1, TimerType::CharacterMoving, 10);
    b.Take();
    Testing::ExpectLogError expected("timer already exists");
    b.bucket.Add(1, TimerType::CharacterMoving, 20);
    EXPECT_EQ(expected.Count(), 1);
    // The old timer is stopped before the new one starts, so the logic never has two for the same
    // entity and type.
    EXPECT_EQ(b.Take(), (Calls{"stop 1:1", "start 1:1"}));
    ASSERT_EQ(b.bucket.Timers().size(), 1u);
    EXPECT_EQ(b.bucket.Timers()[0].endTime, T0 + 20);
}

TEST(TimersBucket, ResumingShiftsTheTimerByThePause) {
    Bucket b;
    const Timer added = b.bucket.Add(3, TimerType::ProductProgressNormal, 10'000, 20'000, 0);
    // The times given to Pause and Resume count here, not the bucket's clock, which still stands
    // at T0.
    const Timer paused = b.bucket.Pause(added, 10'000 + 5'000);
    EXPECT_EQ(paused.pauseTime, 15'000);
    // A paused timer ignores the time it is asked about: (15'000 - 10'000) / (20'000 - 10'000) =
    // 0.5.
    EXPECT_FLOAT_EQ(paused.GetNormValue(99'000), 0.5f);
    // With two arguments the first takes the place of the start: (15'000 - 5'000) / (20'000 -
    // 5'000).
    EXPECT_FLOAT_EQ(paused.GetNormValue(5'000, 99'000), 10'000.0f / 15'000.0f);
    // The pause lasted from 15'000 to 19'000, so the start moves by 4'000 to 14'000. The end is
    // the new start plus the length passed in, 14'000 + 10'000.
    const Timer resumed = b.bucket.Resume(paused, 19'000, added.endTime - added.startTime);
    EXPECT_EQ(resumed.startTime, 14'000);
    EXPECT_EQ(resumed.endTime, 24'000);
    EXPECT_TRUE(resumed.IsRunning());
    // A time before the start gives 0, not a negative value.
    EXPECT_FLOAT_EQ(resumed.GetNormValue(0), 0.0f);
    EXPECT_EQ(b.Take(), (Calls{"start 2:3", "pause 2:3", "resume 2:3"}));
}

TEST(TimersBucket, PauseAndResumeOfAMissingTimerLogAndChangeNothing) {
    Bucket b;
    {
        Testing::ExpectLogError expected("timer index for pause not found");
        EXPECT_TRUE(b.bucket.Pause(5, TimerType::CharacterMoving, T0).IsZero());
    }
    {
        Testing::ExpectLogError expected("timer index for resume not found");
        EXPECT_TRUE(b.bucket.Resume(5, TimerType::CharacterMoving, T0, 10).IsZero());
    }
    // Stopping what isn't there reaches no logic, as the empty journal below shows.
    b.bucket.Stop(5, TimerType::CharacterMoving);
    b.bucket.Stop(5);
    Timer found;
    EXPECT_FALSE(b.bucket.TryGetTimerByEntityID(5, TimerType::CharacterMoving, found));
    EXPECT_TRUE(found.IsZero());
    EXPECT_TRUE(b.Take().empty());
}

TEST(TimersBucket, StoppingAnEntityStopsOnlyItsTimerAddedLast) {
    Bucket b;
    b.bucket.Add(4, TimerType::CharacterMoving, 10);
    b.bucket.Add(4, TimerType::ProductProgressNormal, 10);
    b.Take();
    // Without a type, only the newest timer of the entity goes: type 2 was added after type 1.
    b.bucket.Stop(4);
    EXPECT_EQ(b.Take(), (Calls{"stop 2:4"}));
    EXPECT_TRUE(b.bucket.IsExists(4, TimerType::CharacterMoving));
}

TEST(TimersBucket, ASuspensionFreezesTheListedTypesAndGivesBackTheTimeLeft) {
    Bucket b;
    b.bucket.Add(1, TimerType::CharacterMoving, 1'000);
    b.bucket.Add(2, TimerType::ProductProgressNormal, 1'000);
    // Moves the clock without finishing anything, so the suspension starts with 400 of the 1'000
    // used up.
    b.bucket.SetTime(T0 + 400);
    const TimerType types[] = {TimerType::ProductProgressNormal, TimerType::CustomerOrderWaiting};
    b.bucket.Suspend(types);
    // The suspended timer is well past its end by now and stays, while the type that wasn't listed
    // finishes as usual.
    b.bucket.Update(T0 + 5'000);
    EXPECT_TRUE(b.bucket.IsExists(2, TimerType::ProductProgressNormal));
    EXPECT_FALSE(b.bucket.IsExists(1, TimerType::CharacterMoving));
    // Added during the suspension: started, paused at once, and it keeps its whole length.
    b.bucket.Add(3, TimerType::CustomerOrderWaiting, 700);
    EXPECT_EQ(b.Take(), (Calls{"start 1:1", "start 2:2", "pause 2:2", "finish 1:1", "start 11:3", "pause 11:3"}));
    b.bucket.SetTime(T0 + 9'000);
    b.bucket.Unsuspend();
    EXPECT_EQ(b.Take(), (Calls{"resume 2:2", "resume 11:3"}));
    Timer cooking, waiting;
    ASSERT_TRUE(b.bucket.TryGetTimerByEntityID(2, TimerType::ProductProgressNormal, cooking));
    ASSERT_TRUE(b.bucket.TryGetTimerByEntityID(3, TimerType::CustomerOrderWaiting, waiting));
    // The cooking timer had 600 left, so it ends 600 after the suspension does, at 9'000 + 600.
    // The other was frozen as it was added and still has all of its 700.
    EXPECT_EQ(cooking.endTime, T0 + 9'600);
    EXPECT_EQ(waiting.endTime, T0 + 9'700);
}

// A timer stopped during a suspension leaves it: one added again in its place resumes with its
// own length, whichever of the suspended timers it was.
// Stopped by its kind or as its entity's only timer.
TEST(TimersBucket, ATimerStoppedDuringASuspensionIsNotResumedByItsEnd) {
    // Four cases: either of the two timers, stopped in either way.
    for (const bool byKind : {true, false})
        for (std::int64_t stopped : {1, 2}) {
            Bucket b;
            b.bucket.Add(1, TimerType::ProductProgressNormal, 1'000);
            b.bucket.Add(2, TimerType::ProductProgressNormal, 1'000);
            b.bucket.Suspend();
            if (byKind)
                b.bucket.Stop(stopped, TimerType::ProductProgressNormal);
            else
                b.bucket.Stop(stopped);
            EXPECT_FALSE(b.bucket.IsSuspended(stopped, TimerType::ProductProgressNormal)) << stopped;
            // Added while the suspension lasts, so it is frozen at once with all of its 300 left.
            b.bucket.Add(stopped, TimerType::ProductProgressNormal, 300);
            b.bucket.SetTime(T0 + 5'000);
            b.bucket.Unsuspend();
            Timer again;
            ASSERT_TRUE(b.bucket.TryGetTimerByEntityID(stopped, TimerType::ProductProgressNormal, again));
            // 5'000 + 300. Had the suspension kept the stopped timer's length of 1'000, the end
            // would be T0 + 6'000.
            EXPECT_EQ(again.endTime, T0 + 5'300) << stopped;
        }
}

TEST(TimersBucket, ExplicitPausesOutliveTheSuspensionAndExplicitResumesWaitForItsEnd) {
    Bucket b;
    b.bucket.Add(1, TimerType::ProductProgressNormal, 1'000);
    b.bucket.Add(2, TimerType::ProductProgressNormal, 1'000);
    b.bucket.Add(3, TimerType::ProductProgressNormal, 1'000);
    b.bucket.Pause(3, TimerType::ProductProgressNormal, T0 + 5);  // paused before the suspension
    b.bucket.Suspend();
    b.bucket.Pause(1, TimerType::ProductProgressNormal, T0 + 10);  // taken back from the suspension
    // Resuming a suspended timer doesn't start it now, but it mustn't be lost either: it runs once
    // the suspension ends.
    const Timer held = b.bucket.Resume(2, TimerType::ProductProgressNormal, T0 + 10, 1'000);
    EXPECT_FALSE(held.IsRunning());
    // A timer that the suspension did not hold, resumed during it, waits for its end too.
    EXPECT_FALSE(b.bucket.Resume(3, TimerType::ProductProgressNormal, T0 + 10, 1'000).IsRunning());
    b.bucket.Unsuspend();
    Timer one, two, three;
    b.bucket.TryGetTimerByEntityID(1, TimerType::ProductProgressNormal, one);
    b.bucket.TryGetTimerByEntityID(2, TimerType::ProductProgressNormal, two);
    b.bucket.TryGetTimerByEntityID(3, TimerType::ProductProgressNormal, three);
    // Its own pause came during the suspension and replaced it, so the end of the suspension no
    // longer concerns this timer.
    EXPECT_FALSE(one.IsRunning());
    EXPECT_TRUE(two.IsRunning());
    EXPECT_TRUE(three.IsRunning());
}

// An ended suspension lets go of its timers: a timer paused by hand after it stays paused through the
// next suspension.
TEST(TimersBucket, AnEndedSuspensionHoldsNoTimerForTheNextOne) {
    Bucket b;
    b.bucket.Add(1, TimerType::ProductProgressNormal, 1'000);
    b.bucket.Add(2, TimerType::ProductProgressNormal, 1'000);
    b.bucket.Suspend();
    b.bucket.Unsuspend();
    EXPECT_FALSE(b.bucket.IsSuspended(1, TimerType::ProductProgressNormal));
    b.bucket.Pause(1, TimerType::ProductProgressNormal, T0 + 10);
    const TimerType waiting[] = {TimerType::CustomerOrderWaiting};
    // Lists a type that no timer here has. If timer 1 were still held from the first suspension,
    // ending this one would resume it against the pause made by hand.
    b.bucket.Suspend(waiting);
    b.bucket.Unsuspend();
    Timer one;
    ASSERT_TRUE(b.bucket.TryGetTimerByEntityID(1, TimerType::ProductProgressNormal, one));
    EXPECT_FALSE(one.IsRunning());
}

// A released bucket forgets its suspension too: a timer of the next round resumes with its own length.
TEST(TimersBucket, AReleaseForgetsTheSuspendedTimers) {
    Bucket b;
    b.bucket.Add(1, TimerType::ProductProgressNormal, 1'000);
    b.bucket.Suspend();
    b.bucket.Release();
    EXPECT_FALSE(b.bucket.IsAnyTypesSuspended());
    EXPECT_FALSE(b.bucket.IsSuspended(1, TimerType::ProductProgressNormal));
    b.bucket.SetTimerLogic(TimerType::ProductProgressNormal, std::make_unique<RecordingLogic>(b.journal));
    // Same entity and type as before the release but another length, so a leftover of the old
    // suspension would show in the end time.
    b.bucket.Add(1, TimerType::ProductProgressNormal, 300);
    b.bucket.Suspend();
    b.bucket.SetTime(T0 + 5'000);
    b.bucket.Unsuspend();
    Timer again;
    ASSERT_TRUE(b.bucket.TryGetTimerByEntityID(1, TimerType::ProductProgressNormal, again));
    // Added and suspended at the same moment, so all of its 300 is left at T0 + 5'000. The old
    // length would give T0 + 6'000.
    EXPECT_EQ(again.endTime, T0 + 5'300);
}

TEST(TimersBucket, OnlyOneSuspensionAtATimeAndAnEmptyOneSuspendsNothing) {
    Bucket b;
    b.bucket.Add(1, TimerType::ProductProgressNormal, 1'000);
    // An empty list means no types at all, unlike a call without arguments, which suspends every
    // type. It also doesn't count as a suspension, so the next call is accepted.
    b.bucket.Suspend(std::span<const TimerType>{});
    EXPECT_FALSE(b.bucket.IsAnyTypesSuspended());
    const TimerType cooking[] = {TimerType::ProductProgressNormal};
    b.bucket.Suspend(cooking);
    EXPECT_TRUE(b.bucket.IsSuspended(1, TimerType::ProductProgressNormal));
    Testing::ExpectLogError expected("already suspended");
    b.bucket.Suspend();
    // The refused call would have covered every type. The first list still holds, and this type
    // isn't in it.
    EXPECT_FALSE(b.bucket.MustBeSuspended(TimerType::CharacterMoving));
}

TEST(TimersBucket, AServerTimerRetimesAFrozenTimerWithoutThawingIt) {
    Bucket b;
    // S and E are the timer's first start and end, P is when it freezes and T when the suspension
    // ends.
    constexpr std::int64_t S = T0, E = T0 + 3'000, P = T0 + 1'000, T = T0 + 4'000;
    b.bucket.Add(6, TimerType::ProductProgressNormal, S, E, 0);
    b.bucket.SetTime(P);
    b.bucket.Suspend();
    events::Timer wire;
    wire.set_type(events::TimerTypeProductProgressNormal);
    wire.set_starttime(T0 + 200);
    wire.set_endtime(T0 + 9'000);
    wire.set_entityid(6);
    // The server's timer has no pause time. Taken as sent it would set the timer running, so the
    // pause at P is kept and only the times change.
    const Timer set = b.bucket.Set(wire, TimerType::ProductProgressNormal);
    EXPECT_EQ(set.pauseTime, P);
    EXPECT_EQ(set.startTime, T0 + 200);
    EXPECT_EQ(b.Take().back(), "update 2:6");
    b.bucket.SetTime(T);
    b.bucket.Unsuspend();
    Timer resumed;
    b.bucket.TryGetTimerByEntityID(6, TimerType::ProductProgressNormal, resumed);
    // The start moves by the time spent frozen, 4'000 - 1'000, from T0 + 200 to T0 + 3'200.
    EXPECT_EQ(resumed.startTime, T0 + 200 + (T - P));
    // The length is the 3'000 from when the timer was suspended, not the 8'800 the server sent, so
    // the end is T0 + 6'200.
    EXPECT_EQ(resumed.endTime, resumed.startTime + (E - S));
}

// Outside a suspension the server's word holds: a running timer from the server resumes one paused
// here, and a paused one pauses it.
TEST(TimersBucket, OutsideASuspensionAServerTimerTakesItsPauseAsSent) {
    Bucket b;
    // The last argument is the pause time, so this timer is paused from the beginning.
    b.bucket.Add(6, TimerType::ProductProgressNormal, T0, T0 + 3'000, T0 + 1'000);
    Timer running{TimerType::ProductProgressNormal, T0 + 500, T0 + 3'500, 0, 6};
    EXPECT_EQ(b.bucket.Set(running).pauseTime, 0);
    Timer stored;
    ASSERT_TRUE(b.bucket.TryGetTimerByEntityID(6, TimerType::ProductProgressNormal, stored));
    EXPECT_TRUE(stored.IsRunning());
    running.pauseTime = T0 + 2'000;
    EXPECT_EQ(b.bucket.Set(running).pauseTime, T0 + 2'000);
}

TEST(TimersBucket, ASetOfAMissingTimerAddsIt) {
    Bucket b;
    // Type 8 and entity 8 happen to share a number in the journal's entries.
    const Timer set = b.bucket.Set(Timer{TimerType::CustomerSpawning, T0, T0 + 5, 0, 8});
    EXPECT_EQ(b.Take(), (Calls{"start 8:8"}));
    EXPECT_EQ(set.endTime, T0 + 5);
    // One that arrives paused is kept paused: it neither starts nor finishes.
    const Timer paused{TimerType::CustomerOrderWaiting, T0, T0 + 5, T0 + 2, 9};
    EXPECT_EQ(b.bucket.Set(paused), paused);
    EXPECT_TRUE(b.Take().empty());
    // Past the end of both timers, but only the running one finishes.
    b.bucket.Update(T0 + 10);
    EXPECT_EQ(b.Take(), (Calls{"finish 8:8"}));
    Timer kept;
    ASSERT_TRUE(b.bucket.TryGetTimerByEntityID(9, TimerType::CustomerOrderWaiting, kept));
    EXPECT_EQ(kept, paused);
}

TEST(TimersBucket, FailingLogicsAndTypesWithoutLogicAreLoggedAndContained) {
    // Only these two calls throw. The others keep what the base class does.
    struct Throwing : AbstractTimerLogic {
        void Start(const Timer&) override { throw std::runtime_error("boom"); }
        void Update(const Timer&) override { throw std::runtime_error("boom"); }
    };
    TimersBucket bucket;
    bucket.SetTimerLogic(TimerType::CharacterMoving, std::make_unique<Throwing>());
    {
        Testing::ExpectLogError expected("start timer exception");
        bucket.Add(1, TimerType::CharacterMoving, 10);
        EXPECT_EQ(expected.Count(), 1);
    }
    // The exception stays inside the bucket and the timer is kept, even though its logic failed to
    // start it.
    EXPECT_TRUE(bucket.IsExists(1, TimerType::CharacterMoving));
    // Lives until the end of the test, so it counts two failures: the throwing Update just below,
    // and the second Set of type 12, which has no logic to call.
    Testing::ExpectLogError update("update timer exception");
    bucket.Set(Timer{TimerType::CharacterMoving, 0, 50, 0, 1});
    // A server timer of a kind the level has no logic for (the protocol's 12) is kept but acts on nothing.
    Testing::ExpectLogError start("start timer exception");
    bucket.Set(Timer{TimerType(12), 0, 50, 0, 2});
    bucket.Set(Timer{TimerType(12), 0, 60, 0, 2});
    EXPECT_EQ(update.Count(), 2);
    EXPECT_EQ(start.Count(), 1);
}

TEST(Timer, ComparesStatesWithoutStartAndEnd) {
    const Timer a{TimerType::CustomerOrderWaiting, 1, 2, 0, 5};
    Timer retimed = a;
    retimed.startTime = 10;
    retimed.endTime = 20;
    Timer paused = a;
    paused.pauseTime = 3;
    // Other times alone leave the state the same, while a pause time of 3 against 0 makes it
    // another state.
    EXPECT_TRUE(Timer::IsSame(a, retimed));
    EXPECT_FALSE(Timer::IsSame(a, paused));
    EXPECT_FALSE(Timer::IsSame(a, std::nullopt));
    EXPECT_TRUE(Timer::IsSame(std::nullopt, std::nullopt));
    EXPECT_EQ(a.ToString(), "Timer (type: CustomerOrderWaiting, entityID: 5, startTime: 1, endTime: 2, pauseTime 0)");
}

}  // namespace
}  // namespace Zestory::Timers

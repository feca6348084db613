/*
 * Drives bot tasks through their life cycle on a small test level: execution, finishing, ordering,
 * initialising and disposal. Most tests make a TapTask, attach a FinishCounter and then call
 * Execute, in that order, because a tap can finish before Execute returns. Offline, the cook's
 * arrival is enough to finish a walk; online, the InputFIN of the bot's own input is needed too.
 * RunUntil moves the level on until a condition holds, while ServerFinishesInput and InputFinEvent
 * play the server's part.
 */
#include "bots/tasks/task.h"

#include <gtest/gtest.h>

#include "bots/tasks/task_fixture.h"

namespace Zestory::Bots::Tasks {
namespace {

using Testing::FinishCounter;
using Testing::TaskLevel;

// Taps one cell when executed.
struct TapTask : BaseTask {
    const char* Name() const override { return "TapTask"; }
    void Execute() override {
        // TapTask sets no status itself, so the Executed and Completed that the tests read come
        // from BaseTask. The base call stands before the input, which can end the task within this
        // same Execute.
        BaseTask::Execute();
        SendInput(target, BotId());
    }
    // Read only in Execute, so it may be set at any time up to that call.
    Coord target{0, 0};
};

struct Record {
    int value = 0;
};

// Make takes no target, so it is assigned here, before the caller executes the task.
std::shared_ptr<TapTask> Tap(TaskLevel& l, Coord target) {
    auto task = l.Make<TapTask>();
    task->target = target;
    return task;
}

TEST(BotTask, OfflineATapFinishesOnArrivalOrAtOnceWhenTheCookDoesNotMove) {
    TaskLevel l;
    // The bot stands on (4, 4): a tap there queues nothing.
    auto still = Tap(l, {4, 4});
    // Attached before Execute: a tap on the cook's own cell finishes inside the call, and a later
    // counter would miss it.
    FinishCounter stillFinished(*still);
    still->Execute();
    EXPECT_EQ(stillFinished.count, 1);
    EXPECT_EQ(still->GetTaskStatus(), TaskStatus::Completed);

    // Two cells away from (4, 4), so the finish cannot come until the level has run for a while.
    auto walk = Tap(l, {4, 6});
    FinishCounter walked(*walk);
    walk->Execute();
    EXPECT_EQ(walk->GetTaskStatus(), TaskStatus::Executed);
    EXPECT_EQ(walked.count, 0);
    ASSERT_TRUE(l.RunUntil([&] { return walked.count > 0; }));
    EXPECT_EQ(walked.count, 1);
    EXPECT_EQ(walk->GetTaskStatus(), TaskStatus::Completed);
    // The arrival listener went with the finish: a later walk does not finish it again.
    auto next = Tap(l, {4, 4});
    // Walks the same cook back from (4, 6) with the first counter still attached; a listener left
    // over from the first walk would raise its count to 2.
    next->Execute();
    ASSERT_TRUE(l.RunUntil([&] { return !l.Cook(1).PathFollower().IsMoving(); }));
    EXPECT_EQ(walked.count, 1);
}

TEST(BotTask, OnlineATapNeedsBothTheArrivalAndTheBotsInputFinInEitherOrder) {
    // Each order gets a fresh level, so no arrival or InputFIN carries over from the pass before.
    for (bool finFirst : {true, false}) {
        TaskLevel l(true);
        auto task = Tap(l, {4, 6});
        FinishCounter finished(*task);
        task->Execute();
        if (finFirst) {
            // Another cook's InputFIN counts for nothing.
            l.level->InputFinEvent.Raise(0, 1);
            EXPECT_FALSE(task->IsGetSyncState());
            l.ServerFinishesInput();
            EXPECT_TRUE(task->IsGetSyncState());
            ASSERT_TRUE(l.RunUntil([&] { return task->IsGetFinishSyncArrived(); }));
        } else {
            // Waits for the arrival flag and not for the count, which stays 0 here until the bot's
            // InputFIN comes.
            ASSERT_TRUE(l.RunUntil([&] { return task->IsGetFinishSyncArrived(); }));
            EXPECT_EQ(finished.count, 0);
            l.level->InputFinEvent.Raise(0, 1);
            EXPECT_EQ(finished.count, 0);
            l.ServerFinishesInput();
        }
        EXPECT_EQ(finished.count, 1) << finFirst;
        EXPECT_EQ(task->GetTaskStatus(), TaskStatus::Completed);
        // Heard once: a later InputFIN finishes nothing.
        l.level->InputFinEvent.Raise(TaskLevel::BotId, 9);
        EXPECT_EQ(finished.count, 1);
    }
}

TEST(BotTask, OnlineATapThatQueuesNothingFinishesAtOnceUnlessAnInputStillAwaitsItsFin) {
    // The cook stands on (4, 4), and (9, 9) is a second target for which no walk is queued.
    for (Coord target : {Coord{4, 4}, Coord{9, 9}}) {
        TaskLevel l(true);
        auto task = Tap(l, target);
        FinishCounter finished(*task);
        task->Execute();
        EXPECT_EQ(finished.count, 1) << target.ToString();
        EXPECT_EQ(task->GetTaskStatus(), TaskStatus::Completed);
        EXPECT_EQ(l.level->InputFinEvent.Count(), 0u) << "no InputFIN is waited for";
    }
    // An earlier input of the bot still waits for the server: its InputFIN ends the task.
    TaskLevel l(true);
    auto first = Tap(l, {4, 6});
    first->Execute();
    // The cook has arrived but its InputFIN has not, which leaves exactly one input of the bot
    // open.
    ASSERT_TRUE(l.RunUntil([&] { return first->IsGetFinishSyncArrived(); }));
    // The cell is read from the path follower, so this tap surely queues no walk and only the open
    // input can hold the task back.
    auto standing = Tap(l, l.Cook(1).PathFollower().GetCell()->coord);
    FinishCounter finished(*standing);
    standing->Execute();
    EXPECT_EQ(finished.count, 0);
    l.ServerFinishesInput();
    EXPECT_EQ(finished.count, 1);
}

// A positive result places this task after the other: 10 against 30 gives 1, so an ascending sort
// puts 30 first. Equal weights compare as 0 although the tasks are not Equal, so a 0 must not be
// taken for identity.
TEST(BotTask, OrdersHeavierFirstAndIsEqualByIdOnly) {
    TaskLevel l;
    auto light = l.Make<TapTask>(10), heavy = l.Make<TapTask>(30), same = l.Make<TapTask>(10);
    EXPECT_EQ(light->CompareTo(light.get()), 0);
    EXPECT_EQ(light->CompareTo(nullptr), 1);
    EXPECT_EQ(light->CompareTo(same.get()), 0);
    EXPECT_EQ(light->CompareTo(heavy.get()), 1);
    EXPECT_EQ(heavy->CompareTo(light.get()), -1);

    // Shares nothing but the id and the bot with `light`; its other numbers differ, and it is
    // still equal.
    auto twin = Tasks::MakeTask<TapTask>(2, 99, light->UId(), l.bot.get());
    EXPECT_TRUE(light->Equals(twin.get()));
    EXPECT_FALSE(light->Equals(same.get()));
    EXPECT_FALSE(light->Equals(nullptr));
}

TEST(BotTask, InitializeKeepsTheRecordAndRefusesOneOfAnotherType) {
    TaskLevel l;
    struct RecordTask : BaseDataTask<Record> {
        const char* Name() const override { return "RecordTask"; }
    };
    auto record = std::make_shared<Record>(Record{4});
    auto task = l.Make<RecordTask>(5, record);
    // Compares pointers: the task shares the caller's record and does not copy it.
    EXPECT_EQ(task->Data, record);
    EXPECT_EQ(task->GetTaskStatus(), TaskStatus::Waiting);
    EXPECT_EQ(task->Bot(), l.bot.get());
    // Initialised again without a record, it keeps the one it has.
    task->Initialize(1, 5, 7, l.bot.get(), {});
    EXPECT_EQ(task->Data, record);
    // Made for no bot, it keeps its record and reaches for no level or cook.
    RecordTask orphan;
    orphan.Initialize(1, 5, 9, nullptr, record);
    EXPECT_EQ(orphan.Data, record);
    EXPECT_EQ(orphan.Bot(), nullptr);
    EXPECT_EQ(orphan.UId(), 9);
    RecordTask wrong;
    // The cast needs the exact stored type, so a shared_ptr to int is refused even though it is a
    // valid pointer.
    EXPECT_THROW(wrong.Initialize(1, 5, 8, l.bot.get(), std::make_shared<int>(3)), std::bad_any_cast);
}

TEST(BotTask, ADisposedTaskTellsNoOneAndHearsNothingAndMayBeDisposedAgain) {
    TaskLevel l(true);
    auto task = Tap(l, {4, 6});
    FinishCounter finished(*task);
    task->Execute();
    // Disposed in mid-walk, with both the arrival and the InputFIN still to come.
    task->Dispose();
    EXPECT_EQ(task->Weight(), BaseTask::DisposedWeight);
    EXPECT_EQ(task->UId(), -1);
    EXPECT_EQ(task->ComplexityRulesGroupId(), 0u);
    EXPECT_EQ(task->GetTaskStatus(), TaskStatus::Disposed);
    EXPECT_EQ(task->Bot(), nullptr);
    // The walk ends and the server confirms it: the released task stays as it is.
    l.ServerFinishesInput();
    ASSERT_TRUE(l.RunUntil([&] { return !l.Cook(1).PathFollower().IsMoving(); }));
    EXPECT_FALSE(task->IsGetSyncState());
    EXPECT_FALSE(task->IsGetFinishSyncArrived());
    EXPECT_EQ(task->GetTaskStatus(), TaskStatus::Disposed);
    task->Dispose();
    EXPECT_EQ(finished.count, 0);
    // Disposal also took the task's listener off the level's event, so the level keeps no tie to a
    // released task.
    EXPECT_EQ(l.level->InputFinEvent.Count(), 0u);
}

TEST(BotTask, OutlivesItsBotAndItsLevel) {
    // Held by pointer so that the level can be destroyed while the task lives on.
    auto l = std::make_unique<TaskLevel>();
    auto task = Tap(*l, {4, 6});
    task->Execute();
    l.reset();
    EXPECT_EQ(task->Bot(), nullptr);
    // With the bot gone there is no result to compare; the call only has to return, and Dispose
    // must still reach its final status.
    task->Execute();
    task->Dispose();
    EXPECT_EQ(task->GetTaskStatus(), TaskStatus::Disposed);
}

}  // namespace
}  // namespace Zestory::Bots::Tasks

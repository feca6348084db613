/*
 * Tests the tasks a bot turns to between kitchen work: pausing, moving to another area and firing
 * a booster. Each test builds its own level and moves time forward in frames given in
 * milliseconds, while the pauses and deadlines are in seconds. The tests play the bot's loop by
 * hand: they report finished tasks and fill the candidate list themselves, then read the weights,
 * deadlines and statuses that follow.
 */
#include "bots/tasks/idle_tasks.h"

#include <gtest/gtest.h>

#include "bots/tasks/task_fixture.h"
#include "configs/booster_configs.h"
#include "level/boosters/active_boosters.h"

namespace Zestory::Bots::Tasks {
namespace {

using Testing::FinishCounter;
using Testing::TaskLevel;

// Stands for real work: being neither kind of idle, its finish feeds both of them.
struct WorkTask : BaseTask {
    const char* Name() const override { return "WorkTask"; }
};

TEST(BotIdleTasks, PauseForTheirTimeAndGrowWhileOtherTasksFinish) {
    TaskLevel l;
    auto shortIdle = l.Make<ShortIdleTask>(10, std::make_shared<ShortIdleTaskData>(ShortIdleTaskData{0.5f}));
    auto longIdle = l.Make<LongIdleTask>(1, std::make_shared<LongIdleTaskData>(LongIdleTaskData{2, 5}));
    auto otherShort = l.Make<ShortIdleTask>(7, std::make_shared<ShortIdleTaskData>(ShortIdleTaskData{1}));
    l.bot->loop.Finished(*l.Make<WorkTask>(30));
    l.bot->loop.Finished(*l.Make<WorkTask>(50));
    l.bot->loop.Finished(*otherShort);
    // The short idle starts at 10 and gains the weight of each finished work task: 10 + 30 + 50 =
    // 90. The other short idle's 7 is not added.
    EXPECT_EQ(shortIdle->Weight(), 90u);
    // Three tasks of other kinds, a short idle among them.
    EXPECT_EQ(longIdle->Weight(), 16u);

    // The long idle gains a fixed 5 per finished task, whatever that task weighs: 1 + 3 * 5 = 16.
    FinishCounter finished(*shortIdle);
    shortIdle->Execute();
    EXPECT_EQ(shortIdle->GetTaskStatus(), TaskStatus::Executed);
    // 0.4 s is still short of the 0.5 s pause, so the finish must come from the frames run
    // afterwards.
    l.Frame(400);
    EXPECT_EQ(finished.count, 0);
    ASSERT_TRUE(l.RunUntil([&] { return finished.count > 0; }, 1));
    EXPECT_EQ(shortIdle->GetTaskStatus(), TaskStatus::Completed);
    // Once it has finished, other tasks no longer feed it.
    l.bot->loop.Finished(*l.Make<WorkTask>(30));
    // Had it still been listening, the weight would now be 120.
    EXPECT_EQ(shortIdle->Weight(), 90u);
}

TEST(BotIdleTasks, ADisposedPauseNeverEnds) {
    TaskLevel l;
    auto idle = l.Make<LongIdleTask>(1, std::make_shared<LongIdleTaskData>(LongIdleTaskData{0.2f, 5}));
    FinishCounter finished(*idle);
    idle->Execute();
    idle->Dispose();
    // One second in all, five times the 0.2 s pause, so a timer that survived the disposal would
    // have fired.
    for (int i = 0; i < 20; ++i) l.Frame(50);
    EXPECT_EQ(idle->GetTaskStatus(), TaskStatus::Disposed);
    EXPECT_EQ(finished.count, 0);
    // Disposal must also drop the subscription to the loop, or later finishes would still reach
    // the disposed task.
    EXPECT_EQ(l.bot->loop.TaskFinishedEvent.Count(), 0u);
}

TEST(BotChangeAreaTask, RealWorkAmongTheCandidatesPushesTheDeadline) {
    struct Case {
        int idles;
        int work;
        bool pushed;
        bool workFirst = false;  // the work stands first among the candidates
    };
    // One work task is enough to push the deadline, wherever it stands in the list. Idles alone do
    // so only in number: beside the change task itself, three leave the deadline alone and four
    // push it.
    for (const Case& c :
         {Case{4, 0, true}, Case{1, 1, true}, Case{3, 0, false}, Case{0, 0, false}, Case{0, 1, true, true}}) {
        TaskLevel l;
        auto change = l.Make<ChangeAreaTask>(1, std::make_shared<ChangeAreaTaskData>(ChangeAreaTaskData{2, 3}));
        const double firstDeadline = change->ChangeAreaTime();
        EXPECT_NEAR(firstDeadline, l.world.loop.Time().time + 2, 1e-9);
        EXPECT_FALSE(change->CanExecute());
        auto& available = l.bot->loop.available;
        available.push_back(change);
        for (int i = 0; i < c.idles; ++i)
            available.push_back(l.Make<ShortIdleTask>(1, std::make_shared<ShortIdleTaskData>(ShortIdleTaskData{1})));
        for (int i = 0; i < c.work; ++i)
            available.insert(c.workFirst ? available.begin() : available.end(), l.Make<WorkTask>(5));
        // The finish is reported at 1 s, while the first deadline at 2 s is still ahead.
        l.Frame(1000);
        l.bot->loop.Finished(*l.Make<WorkTask>(5));
        EXPECT_EQ(change->ChangeAreaTime() > firstDeadline, c.pushed) << c.idles << " idles, " << c.work << " work";
        // Another 25 * 50 ms brings the time to 2.25 s after the start: past the first deadline,
        // but not past a pushed one.
        for (int i = 0; i < 25; ++i) l.Frame(50);
        EXPECT_EQ(change->CanExecute(), !c.pushed);
    }
}

// The area changes only once its deadline has passed, not in the frame that reaches it.
TEST(BotChangeAreaTask, WaitsUntilItsDeadlineHasPassed) {
    TaskLevel l;
    auto change = l.Make<ChangeAreaTask>(1, std::make_shared<ChangeAreaTaskData>(ChangeAreaTaskData{2, 3}));
    l.Frame(2000);
    // The exact comparison proves that the frame landed on the deadline itself; otherwise the
    // check below would not test the boundary.
    ASSERT_EQ(l.world.loop.Time().time, change->ChangeAreaTime());
    EXPECT_FALSE(change->CanExecute());
    l.Frame(1);
    EXPECT_TRUE(change->CanExecute());
}

// The steps build on each other: every move starts from the area, and remembers the previous one,
// that the step before left behind. Reordering them changes the expected masks.
TEST(BotChangeAreaTask, MovesToANeighbourOtherThanThePreviousAreaElseBack) {
    TaskLevel l;
    // From the cells in no zone, with no previous area.
    l.bot->mask = 0;
    auto& areas = l.bot->model->Areas();
    // The link helper looks up both ends of a link by mask, so these areas must exist first.
    ASSERT_TRUE(areas.Contains(0) && areas.Contains(2) && areas.Contains(4));
    const auto change = [&] {
        auto task = l.Make<ChangeAreaTask>(1, std::make_shared<ChangeAreaTaskData>(ChangeAreaTaskData{0, 3}));
        // The move completes inside Execute, so the counter has to be attached before that call.
        FinishCounter finished(*task);
        task->Execute();
        EXPECT_EQ(finished.count, 1);
        return l.bot->AreaMask();
    };
    const auto link = [&](std::uint64_t from, std::initializer_list<std::uint64_t> to) {
        // Replaces the neighbours of one area only. Links run one way, so linking 2 to 4 does not
        // give 4 a way back.
        areas.At(from)->AdjacentAreas.Clear();
        for (std::uint64_t mask : to) areas.At(from)->AdjacentAreas.Set(mask, areas.At(mask).get());
    };
    // Without a previous area the first neighbour is taken.
    link(0, {2, 4});
    EXPECT_EQ(change(), 2u);
    // The cells in no zone (mask 0) are never a target; the previous area is left out.
    link(2, {0, 4});
    EXPECT_EQ(change(), 4u);
    // The only neighbour is the previous area: the bot goes back.
    link(4, {2});
    EXPECT_EQ(change(), 2u);
    // An area without neighbours keeps the bot where it is.
    link(2, {});
    EXPECT_EQ(change(), 2u);
    // So does a mask that names no area of the kitchen.
    l.bot->mask = 64;
    ASSERT_FALSE(areas.Contains(64));
    EXPECT_EQ(change(), 64u);
}

TEST(BotBoosterTask, FiresTheFirstBoosterOnlyWhenThePowerIsReady) {
    // Offline and online must agree on the local result; they differ only in whether a message
    // goes out.
    for (bool online : {false, true}) {
        TaskLevel l(online);
        ActiveBoostersController& boosters = *l.level->GetActiveBoostersController();
        BoosterTask none;
        none.Initialize(1, 5, 1, l.bot.get(), {});
        EXPECT_FALSE(none.CanExecute()) << "no booster";

        SvMessages::GamePlayer player;
        player.set_characterid(TaskLevel::BotId);
        SvMessages::ActiveBoosterInfo& info = *player.mutable_boosters()->add_active();
        info.set_id(Boosters::MoneyMultiplierBoosterId);
        // Two uses, so that one activation leaves a remainder to check: 2 - 1 = 1.
        info.set_count(2);
        boosters.Init(*l.world.balance.container.GetConfig<Configs::BoostersConfigEntity>(), {&player, 1});
        auto task = l.Make<BoosterTask>(5);
        boosters.UpdateActiveBoostersState(TaskLevel::BotId, SvMessages::BoosterPowerStateFilling);
        EXPECT_FALSE(task->CanExecute()) << "filling";
        boosters.UpdateActiveBoostersState(TaskLevel::BotId, SvMessages::BoosterPowerStateReady);
        ASSERT_TRUE(task->CanExecute());
        FinishCounter finished(*task);
        task->Execute();
        EXPECT_EQ(finished.count, 1);
        EXPECT_EQ(boosters.GetActiveBoosters(TaskLevel::BotId).front()->RemainingUsageCount, 1u);
        // Only an online level reports the activation, and just once; offline the count drops
        // without any message.
        ASSERT_EQ(l.sink.sent.size(), online ? 1u : 0u);
        if (online) {
            EXPECT_EQ(l.sink.sent[0].type(), SvMessages::GameMessageTypeBoosterActivation);
            EXPECT_EQ(l.sink.sent[0].boosteractivation().characterid(), TaskLevel::BotId);
            EXPECT_EQ(l.sink.sent[0].boosteractivation().boosterid(), Boosters::MoneyMultiplierBoosterId);
        }
    }
}

}  // namespace
}  // namespace Zestory::Bots::Tasks

// The bot host and its decision loop on a real level: which rules groups a cook's complexity
// gives, how each group's rules are chosen, how the pool is renewed and how the draw weighs.

#include <gtest/gtest.h>

#include <map>

#include "bots/brain/bot_level_fixture.h"
#include "bots/brain/level_arena_tasks_controller.h"
#include "bots/tasks/idle_tasks.h"

namespace Zestory::Bots::Tasks {
namespace {

using Testing::BotLevel;
using Condition = SvConfigGame::BotComplexity::SwitchingGroup;

struct FakeTask final : BaseTask {
    const char* Name() const override { return "FakeTask"; }
    bool CanExecute() override { return executable; }
    void Finish() { InvokeFinishEvent(); }
    bool executable = true;
};

// A loop without rules, whose pool a test fills by hand.
struct HandLoop final : BaseTasksController {
    using BaseTasksController::BaseTasksController;
    void CreateRules() override {}
    void PreviousComplexity() override {}
    void NextComplexity() override {}
    void ChangeComplexity(std::uint32_t) override {}
    std::shared_ptr<FakeTask> Add(std::uint32_t weight, std::uint32_t group = 0) {
        auto task = std::make_shared<FakeTask>();
        task->Initialize(group, weight, GetNextTaskId(), bot, {});
        taskConveyor.push_back(task);
        return task;
    }
};

std::vector<std::pair<std::uint32_t, Condition::Condition>> Groups(const BaseTasksController& loop) {
    std::vector<std::pair<std::uint32_t, Condition::Condition>> groups;
    for (const ComplexityRules& rules : loop.AvailableComplexityRules())
        groups.emplace_back(rules.RulesGroupId(), rules.Condition);
    return groups;
}

TEST(BotLoop, BothCooksAsBotsKeepDecidingAllLevelLong) {
    BotLevel level;
    ASSERT_TRUE(level.level);
    level.Start();
    ASSERT_NE(BotLevel::Bot(level.Partner()), nullptr) << "the level's bot id becomes a bot at the start";
    level.Player().ComplexityId = 1;
    level.Player().TransformIntoBot();
    std::map<std::uint32_t, int> finished;
    for (BaseCharacter* cook : {&level.Player(), &level.Partner()}) {
        Characters::BotControlPlayerModule* bot = BotLevel::Bot(*cook);
        ASSERT_NE(bot, nullptr);
        bot->Tasks().TaskFinishedEvent.Add(*level.level, [&finished, id = cook->Id()](ITask&) { ++finished[id]; });
    }
    EXPECT_EQ(BotLevel::Bot(level.Player())->TasksController().ComplexityRulesGroupId(), 1u);
    EXPECT_EQ(BotLevel::Bot(level.Partner())->TasksController().ComplexityRulesGroupId(), 2u);
    level.Run(10'000);
    // Normal pauses 0.2 s at a time; easy 0.7 s or 0.2 s.
    EXPECT_GE(finished[level.Partner().Id()], 30);
    EXPECT_GE(finished[level.Player().Id()], 10);
    EXPECT_LT(finished[level.Player().Id()], finished[level.Partner().Id()]);
}

TEST(BotLoop, TheComplexityItemGivesTheRulesGroups) {
    struct Case {
        std::uint32_t complexityId;
        bool debugGroups;
        std::uint32_t current;
        std::vector<std::pair<std::uint32_t, Condition::Condition>> groups;
    };
    const Case cases[] = {
        // No switching groups: its own group alone, as a Debug entry; of two items the first.
        {1, false, 1, {{1, Condition::Debug}}},
        // The switching groups in order, then its own group.
        {3, false, 2, {{1, Condition::BotWinning}, {3, Condition::BotLosing}, {2, Condition::Debug}}},
        // Its own group among the switching ones keeps that entry's condition; Debug entries only
        // for developers.
        {4, false, 2, {{2, Condition::BotLosing}}},
        {4, true, 2, {{2, Condition::BotLosing}, {3, Condition::Debug}}},
    };
    for (const Case& c : cases) {
        BotLevel level;
        level.world.context.debugBotComplexity = c.debugGroups;
        level.Player().ComplexityId = c.complexityId;
        Characters::BotControlPlayerModule bot(*level.level, level.Player());
        EXPECT_EQ(bot.TasksController().ComplexityRulesGroupId(), c.current) << c.complexityId;
        EXPECT_EQ(Groups(bot.TasksController()), c.groups) << c.complexityId;
        // Disposed, the loop keeps no group and no rule.
        bot.TasksController().Dispose();
        EXPECT_TRUE(bot.TasksController().AvailableComplexityRules().empty()) << c.complexityId;
        EXPECT_TRUE(bot.TasksController().Rules().empty()) << c.complexityId;
    }
}

TEST(BotLoop, AMissingComplexityOrGroupIsLoggedAndLeavesTheBotIdle) {
    BotLevel level;
    level.Start();
    {
        Testing::ExpectLogError noComplexity("cannot find complexity by id");
        Testing::ExpectLogError noTask("Can't find new task!");
        level.Player().ComplexityId = 9;
        level.Player().TransformIntoBot();
        auto& loop = BotLevel::Bot(level.Player())->TasksController();
        EXPECT_TRUE(loop.AvailableComplexityRules().empty());
        EXPECT_EQ(loop.ComplexityRulesGroupId(), 0u);
        level.Run(1000);
        EXPECT_EQ(noComplexity.Count(), 1);
        EXPECT_EQ(noTask.Count(), 1) << "one decision, then idle for good";
        EXPECT_EQ(loop.ExecutingTask(), nullptr);
    }
    {
        Testing::ExpectLogError noGroup("cannot find rules group by id");
        Testing::ExpectLogError noTask("Can't find new task!");
        level.Player().ComplexityId = 5;
        level.Player().TransformIntoBot();
        auto& loop = BotLevel::Bot(level.Player())->TasksController();
        EXPECT_EQ(Groups(loop), (std::vector<std::pair<std::uint32_t, Condition::Condition>>{{0, Condition::Debug}}));
        // The entry's rules are the default ones, under group 0; the bot looks for group 8.
        EXPECT_FALSE(loop.TaskConveyor().empty() && loop.Tasks().empty());
        level.Run(100);
        EXPECT_EQ(noGroup.Count(), 1);
        EXPECT_EQ(noTask.Count(), 1);
        // Disposed, the loop keeps no task in any of its lists.
        loop.Dispose();
        EXPECT_TRUE(loop.Tasks().empty());
        EXPECT_TRUE(loop.TaskConveyor().empty());
        EXPECT_TRUE(loop.AvailableTasks().empty());
    }
}

TEST(BotLoop, StepsBetweenTheGroupsInListOrder) {
    BotLevel level;
    level.Player().ComplexityId = 3;  // groups 1, 3, 2; starts on 2
    Characters::BotControlPlayerModule bot(*level.level, level.Player());
    BaseTasksController& loop = bot.TasksController();
    const auto current = [&] { return loop.ComplexityRulesGroupId(); };
    // The plans that the bot works from follow the group: a plan of group 3 counts only there.
    ISampleProductManager& samples = bot.AvailableItems().SampleProductManager();
    const SampleProduct* burger = samples.GetSampleProduct(SvConfigCommon::Burger);
    ASSERT_NE(burger, nullptr);
    samples.AddSampleProductContainer(*burger, SampleType::Customer, 3);
    const auto planned = [&] {
        samples.UpdateAvailableSamples();
        return samples.AvailableSamples().size();
    };
    loop.NextComplexity();
    EXPECT_EQ(current(), 2u) << "the last group has no next";
    EXPECT_EQ(planned(), 0u);
    loop.PreviousComplexity();
    EXPECT_EQ(current(), 3u);
    EXPECT_EQ(planned(), 1u);
    loop.PreviousComplexity();
    EXPECT_EQ(current(), 1u);
    EXPECT_EQ(planned(), 0u);
    loop.PreviousComplexity();
    EXPECT_EQ(current(), 1u) << "the first group has no previous";
    loop.ChangeComplexity(7);
    EXPECT_EQ(current(), 1u) << "not among the groups";
    loop.ChangeComplexity(2);
    EXPECT_EQ(current(), 2u);
}

TEST(BotLoop, EachRuleKindComesWholeFromTheFirstPlaceThatHasIt) {
    // The first entry of a level is the one read: this one goes before the fixture's own.
    std::string text = Testing::BrainBotLevelsText;
    text.replace(text.find("LevelData { LevelID: 1 Matchmake"), 0,
                 "LevelData { LevelID: 1 Rules { CommonRulesParams { MaxUniqueWeightTasksCount: 6 } "
                 "CreateIdleTasksRule { ShortIdleTaskWeight: 5 ShortIdleMilliseconds: 100 } } }\n");
    BotLevel level(text);
    level.Player().ComplexityId = 3;
    Characters::BotControlPlayerModule bot(*level.level, level.Player());
    bot.TasksController().Start();
    // Every group's idle message is the level's, whole: a short idle of weight 5, no long idle.
    std::map<std::uint32_t, std::vector<std::string>> byGroup;
    for (const TaskPtr& task : bot.TasksController().TaskConveyor())
        byGroup[task->ComplexityRulesGroupId()].push_back(task->ToString());
    for (std::uint32_t group : {1u, 2u, 3u}) {
        ASSERT_EQ(byGroup[group].size(), 1u) << group;
        EXPECT_NE(byGroup[group][0].find("ShortIdleTask"), std::string::npos);
        EXPECT_NE(byGroup[group][0].find("Weight 5"), std::string::npos);
    }
    EXPECT_EQ(bot.TasksController().RandomTasksCount(), 6u);
}

TEST(BotLoop, AGroupWithoutCommonParametersIsLoggedAndStillPlays) {
    Testing::ExpectLogError missing("Not found CommonRulesParams");
    std::string text = Testing::BrainBotLevelsText;
    text.erase(text.find("CommonRulesParams"),
               std::string("CommonRulesParams { InteractionDeviceTimeoutMilliseconds: 3000 }").size());
    BotLevel level(text);
    level.Start();
    level.Player().ComplexityId = 0;
    level.Player().TransformIntoBot();
    int finished = 0;
    BotLevel::Bot(level.Player())->Tasks().TaskFinishedEvent.Add(*level.level, [&finished](ITask&) { ++finished; });
    level.Run(2000);
    EXPECT_EQ(missing.Count(), 4) << "once for each of the partner's three groups and the player's one";
    EXPECT_GT(finished, 3);
    EXPECT_EQ(BotLevel::Bot(level.Player())->TasksController().RandomTasksCount(), 4u);
}

TEST(BotLoop, RenewingThePoolKeepsOnlyWaitingTasksWithAWeight) {
    BotLevel level;
    level.Player().ComplexityId = 0;
    Characters::BotControlPlayerModule bot(*level.level, level.Player());
    HandLoop loop(bot);
    auto runnable = loop.Add(10);
    auto blocked = loop.Add(20);
    blocked->executable = false;
    auto otherGroup = loop.Add(30, 7);
    auto weightless = loop.Add(0);
    auto done = loop.Add(40);
    done->Finish();
    // New tasks join the pool as they are; the pool is sorted out at the next decision.
    loop.GenerateTasks();
    EXPECT_EQ(loop.Tasks().size(), 5u);
    loop.GenerateTasks();
    EXPECT_EQ(loop.AvailableTasks(), std::vector<TaskPtr>{runnable});
    EXPECT_EQ(loop.Tasks(), (std::vector<TaskPtr>{runnable, blocked, otherGroup}));
    EXPECT_EQ(weightless->GetTaskStatus(), TaskStatus::Disposed);
    EXPECT_EQ(done->GetTaskStatus(), TaskStatus::Disposed);
    EXPECT_EQ(otherGroup->GetTaskStatus(), TaskStatus::Waiting);

    runnable->Execute();
    EXPECT_THROW(
        {
            try {
                loop.GenerateTasks();
            } catch (const std::logic_error& error) {
                EXPECT_NE(std::string(error.what()).find("Find executed task. Critical bug! FakeTask"),
                          std::string::npos);
                throw;
            }
        },
        std::logic_error);
}

TEST(BotLoop, TheDrawWeighsTheHeaviestDistinctWeights) {
    BotLevel level;
    level.Player().ComplexityId = 0;
    Characters::BotControlPlayerModule bot(*level.level, level.Player());
    HandLoop loop(bot);
    // With four distinct weights taking part: 50, 30, 30, 10 and 5, but not 3.
    std::vector<std::shared_ptr<FakeTask>> tasks;
    for (std::uint32_t weight : {5u, 30u, 3u, 50u, 10u, 30u}) tasks.push_back(loop.Add(weight));
    std::map<const ITask*, int> chosen;
    constexpr int Draws = 6000;
    for (int i = 0; i < Draws; ++i) {
        loop.GenerateTasks();
        ++chosen[loop.GetNextTask()];
    }
    EXPECT_EQ(chosen[tasks[2].get()], 0) << "the fifth distinct weight takes no part";
    // 126 values: 51 for the heaviest, 30, 30, 10 and 5 for the others.
    const auto share = [&](int index) { return double(chosen[tasks[std::size_t(index)].get()]) / Draws; };
    EXPECT_NEAR(share(3), 51.0 / 126, 0.03);
    EXPECT_NEAR(share(1), 30.0 / 126, 0.03);
    EXPECT_NEAR(share(5), 30.0 / 126, 0.03);
    EXPECT_NEAR(share(4), 10.0 / 126, 0.02);
    EXPECT_NEAR(share(0), 5.0 / 126, 0.015);

    // The first task's extra value shows plainly with two of weight 1: two values of three.
    HandLoop pair(bot);
    const auto first = pair.Add(1);
    pair.Add(1);
    int firstChosen = 0;
    for (int i = 0; i < Draws; ++i) {
        pair.GenerateTasks();
        firstChosen += pair.GetNextTask() == first.get();
    }
    EXPECT_NEAR(double(firstChosen) / Draws, 2.0 / 3, 0.03);
}

TEST(BotHost, SetActiveAreaRecordsThePreviousMaskAndAnnouncesOnlyChangesUntilReleased) {
    BotLevel level;
    level.Player().ComplexityId = 0;
    Characters::BotControlPlayerModule bot(*level.level, level.Player());
    EXPECT_EQ(bot.AreaMask(), NoAreaMask);
    std::vector<std::uint64_t> announced;
    bot.AreaChangedEvent.Add(*level.level, [&announced](std::uint64_t mask) { announced.push_back(mask); });
    bot.SetActiveArea(2);
    bot.SetActiveArea(2);
    EXPECT_EQ(bot.PreviousAreaMask(), 2u);
    bot.SetActiveArea(0);
    EXPECT_EQ(bot.PreviousAreaMask(), 2u);
    EXPECT_EQ(announced, (std::vector<std::uint64_t>{2, 0}));

    // Released, it keeps neither its listeners nor a pause.
    bot.Pause(true);
    bot.Release();
    EXPECT_FALSE(bot.IsPaused());
    bot.SetActiveArea(4);
    EXPECT_EQ(announced.size(), 2u);
}

// A bot starts in the first area of the cell its cook stands on, and says so; on a cell of no area
// it is in none (0), not in the kitchen's first area.
TEST(BotHost, StartsInTheFirstAreaOfItsCooksCell) {
    for (const bool arealess : {false, true}) {
        SCOPED_TRACE(arealess ? "a cell of no area" : "a cell of areas");
        BotLevel level;
        level.Player().ComplexityId = 0;
        Cell* cell = level.Player().PathFollower().GetCell();
        ASSERT_NE(cell, nullptr);
        if (arealess) cell->AreasMasks.clear();
        ASSERT_EQ(cell->AreasMasks.empty(), arealess);
        const std::uint64_t expected = arealess ? 0 : cell->AreasMasks.front();
        Characters::BotControlPlayerModule bot(*level.level, level.Player());
        std::vector<std::uint64_t> announced;
        bot.AreaChangedEvent.Add(*level.level, [&announced](std::uint64_t mask) { announced.push_back(mask); });
        bot.Start();
        EXPECT_EQ(bot.AreaMask(), expected);
        EXPECT_EQ(announced, (std::vector<std::uint64_t>{expected}));
        bot.Release();
    }
}

}  // namespace
}  // namespace Zestory::Bots::Tasks

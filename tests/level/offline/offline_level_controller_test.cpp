// The offline referee: when a level is over, and what a won tutorial level brings.

#include <gtest/gtest.h>

#include "level/countdown/timer_controller.h"
#include "level/level_fixture.h"
#include "level/offline/offline_level_builder.h"
#include "level/offline/offline_level_controller.h"
#include "level/result/level_result.h"
#include "level/stats/level_stats.h"
#include "support/log_guard.h"

namespace Zestory {
namespace {

// Answers the tutorial's completion with a reward list of its own, on the next frame.
struct TutorialServer : NullLevelPresenter {
    using NullLevelPresenter::NullLevelPresenter;
    // Ids in the order the level reported them, so a test can tell one report from none or from
    // two.
    std::vector<std::uint32_t> completed;
    std::string answer;
    std::vector<Callback<const std::string*>> pending;
    // Records the id and parks the callback instead of calling it. The level stays in its waiting
    // state until the test calls Answer.
    void CompleteTutorial(std::uint32_t id, Callback<const std::string*> answered) override {
        completed.push_back(id);
        pending.push_back(std::move(answered));
    }
    // Gives each parked callback a pointer to the same answer string, then forgets them, so no
    // request is answered twice. The string has to be filled in before this call. A callback must
    // not complete another tutorial from inside the loop, since growing the vector would
    // invalidate the iteration.
    void Answer() {
        for (auto& fn : pending) fn(&answer);
        pending.clear();
    }
};

// Keeps the earnings that a result reports.
struct EarningsLog : ILevelResultAnalytics {
    std::vector<std::pair<std::string, std::uint32_t>> earned;
    void FinishLevel(const LevelResult&, const std::string&, float) override {}
    void ActiveBoostersUsed(const LevelResult&) override {}
    std::int64_t CurrencyBalance(std::string_view) const override { return 0; }
    void EarnVirtualCurrency(const CurrencyReport& r) override { earned.emplace_back(r.currency, r.amount); }
};

// A started offline level with direct access to its wallets and its clock. The member order
// matters: the presenter and the context take parts of the world, and the two log guards have to
// exist before the constructor body builds the level, which is when the room's errors are logged.
struct OfflineKitchen {
    Testing::LevelWorld world;
    TutorialServer presenter{world.loop};
    LevelContext context{world.balance.container, world.mix, GameMode::Offline, world.loop,
                         world.levelClock,        Random(3), presenter};
    Testing::ExpectLogError offGrid{"off the grid"};
    Testing::ExpectLogError noGrill{"can't find device config"};
    std::unique_ptr<OfflineLevelBuilder> builder;
    GameLevel* level = nullptr;
    // One entry for each finish event, so the size tells whether the level ended and whether it
    // ended more than once.
    std::vector<LevelResult> finished;

    // Level 1 with this goal; activity 3 pays a victory bonus of 40 gold.
    explicit OfflineKitchen(const std::string& goal, std::shared_ptr<SvConfigGame::Tutorial::Item> tutorial = {}) {
        // The goal text is pasted into the level's configuration, so it has to be valid balance
        // text. Both Apply calls come before Build, which reads the balance.
        world.balance.Apply(64, ("Levels { LevelID: 1 TimerMs: 120000 " + goal +
                                 " EnvironmentID: 1 Customers { ID: 1 CustomerTypeID: 1 Recipes: [Burger] } }")
                                    .c_str());
        world.balance.Apply(87, R"(Events { ID: 1 Visual {} Phases { Activities { ID: 3 KitchenID: 1
            Levels { Levels: [1] VictoryBonus { Tokens { TokenTypeID: "gold" Count: 40 } } } } } })");
        OfflineLevelData data;
        data.levelId = 1;
        data.activityId = 3;
        data.tutorialLevelConfig = std::move(tutorial);
        builder = std::make_unique<OfflineLevelBuilder>(context, data);
        level = LevelCollector().Build(*builder);
        // The listener is attached before StartLevel, so a finish can't slip past it.
        level->FinishGameEvent.Add(*level, [this](IGameLevel&, const LevelResult& r) { finished.push_back(r); });
        level->StartLevel(level->Time(), true);
    }
    // Writes the cheque straight into one cook's wallet without serving anybody. Money goals move,
    // while a goal that counts customers does not.
    void Earn(std::uint32_t characterId, std::uint32_t cheque) {
        level->stats->AddWalletValue(characterId, CharacterWalletField::Cheque, cheque);
    }
    // Moves the world's clock first and then updates the level with the new time. Ten frames are
    // 160 on that clock, far below the level's 120000, so the countdown does not run out by itself
    // in these tests.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            world.Frame(16);
            level->Update(level->Time());
        }
    }
};

// The shared goal adds both cooks: 300 + 200 reaches 500 and 300 + 199 stops at 499. The "first"
// goal looks at each cook alone, so 300 and 200 are not enough, but the bot's own 500 is. The last
// case earns 1800 and stays open because nobody was served.
TEST(OfflineLevelController, MoneyGoalsEndOnTheSumOrOnOneCooksOwnCount) {
    struct Case {
        const char* goal;
        std::uint32_t player, bot;
        bool over;
    } cases[] = {
        {"GoalType: GoalTypeEarnMoney GoalsSteps: [500]", 300, 200, true},
        {"GoalType: GoalTypeEarnMoney GoalsSteps: [500]", 300, 199, false},
        {"GoalType: GoalTypeEarnMoneyFirst GoalsSteps: [500]", 300, 200, false},
        {"GoalType: GoalTypeEarnMoneyFirst GoalsSteps: [500]", 120, 500, true},
        {"GoalType: GoalTypeServeCustomers GoalsSteps: [1]", 900, 900, false},
    };
    for (const Case& c : cases) {
        OfflineKitchen kitchen(c.goal);
        kitchen.Earn(OfflinePlayerCharacterId, c.player);
        kitchen.Earn(OfflineBotCharacterId, c.bot);
        kitchen.Frames(1);
        EXPECT_EQ(kitchen.level->IsLevelFinished(), c.over) << c.goal << " " << c.player << "+" << c.bot;
        // The verdict is read after one frame, the event only after eleven, which leaves time for
        // the report to follow the verdict. Expecting exactly one also shows that later frames do
        // not raise it again.
        kitchen.Frames(10);
        EXPECT_EQ(kitchen.finished.size(), c.over ? 1u : 0u) << c.goal;
        // Released, the controller holds no finish and no goal.
        OfflineLevelController& controller = *kitchen.level->offlineLevelController;
        controller.Release();
        EXPECT_FALSE(controller.IsLevelFinished()) << c.goal;
        EXPECT_EQ(controller.GoalValue(), 0u) << c.goal;
        EXPECT_EQ(controller.GoalProgressMaxValue(), 0u) << c.goal;
    }
}

TEST(OfflineLevelController, TheResultNamesTheLevelAndTheActivityItWasPlayedIn) {
    OfflineKitchen kitchen("GoalType: GoalTypeEarnMoney GoalsSteps: [500]");
    kitchen.Earn(OfflinePlayerCharacterId, 500);
    kitchen.Frames(11);
    ASSERT_EQ(kitchen.finished.size(), 1u);
    EXPECT_EQ(kitchen.finished[0].LevelId, 1u);
    EXPECT_EQ(kitchen.finished[0].ActivityId, 3u);
}

TEST(OfflineLevelController, DecidesNothingBeforeTheCountdownRuns) {
    OfflineKitchen kitchen("GoalType: GoalTypeEarnMoney GoalsSteps: [500]");
    // Two more referees are set beside the level's own one: this one has no timer at all, the next
    // has a timer that was never started. They are updated by hand, as the level does not know
    // them.
    OfflineLevelController referee(*kitchen.level, nullptr, kitchen.level->GetCustomerController(),
                                   kitchen.level->GetConfig(), nullptr);
    // A clock that stands at zero and a timer with no time on it: even this must not be taken for
    // a countdown that has run out.
    TimerController idle(0, [] { return std::int64_t(0); });
    OfflineLevelController waiting(*kitchen.level, &idle, kitchen.level->GetCustomerController(),
                                   kitchen.level->GetConfig(), nullptr);
    // 900 is well over the goal of 500, so only the missing countdown can hold the verdict back.
    kitchen.Earn(OfflinePlayerCharacterId, 900);
    referee.Update();
    waiting.Update();
    EXPECT_FALSE(referee.IsLevelFinished());
    EXPECT_FALSE(waiting.IsLevelFinished());
}

TEST(OfflineLevelController, AWonTutorialLevelShowsTheServersRewardAsTheGoldItPays) {
    auto tutorial = std::make_shared<SvConfigGame::Tutorial::Item>();
    tutorial->set_id(77);
    OfflineKitchen kitchen("GoalType: GoalTypeEarnMoney GoalsSteps: [100]", tutorial);
    SvConfigGame::RewardList answer;
    auto& reward = *answer.add_rewards();
    auto& gold = *reward.add_tokens();
    gold.set_tokentypeid("gold");
    gold.set_count(5);
    reward.add_tokens()->set_tokentypeid("gems");
    reward.mutable_tokens(1)->set_count(2);
    // Stored as serialized bytes, the form in which the callback receives it.
    kitchen.presenter.answer = answer.SerializeAsString();

    kitchen.Earn(OfflinePlayerCharacterId, 130);
    // Three frames are enough for the win to be noticed and the lesson to be reported, while the
    // result is held back until the answer arrives.
    kitchen.Frames(3);
    ASSERT_EQ(kitchen.presenter.completed, std::vector<std::uint32_t>{77});
    EXPECT_TRUE(kitchen.finished.empty()) << "the result waits for the server";
    kitchen.presenter.Answer();
    kitchen.Frames(10);
    ASSERT_EQ(kitchen.finished.size(), 1u);
    const LevelResult& result = kitchen.finished.front();
    ASSERT_NE(result.GetRewardList(), nullptr);
    const SvConfigGame::Reward& first = result.GetRewardList()->rewards(0);
    // The answer built above names no group type, yet the result has to carry this one.
    EXPECT_EQ(first.rewardgrouptypeid(), SvConfigCommon::RewardGroupTypeArenaGeneral);
    EXPECT_EQ(first.tokens(0).count(), 5u);
    EXPECT_EQ(first.tokens(1).count(), 2u);
    // The finish screen's gold is what the wallet gets: the lesson's 5, shown as the victory bonus,
    // and not the 130 earned from customers nor the activity's bonus of 40.
    EXPECT_EQ(result.MateId(), "bot") << "the offline mate is the bot";
    EXPECT_EQ(result.VictoryBonusMoney, 5u);
    EXPECT_EQ(result.PaidCustomerMoney(), 0u);
    EXPECT_EQ(result.CustomerMoney(), 130u) << "the customers' money is still counted";
    EarningsLog analytics;
    result.SendFinishAnalytic(analytics);
    using Earned = std::vector<std::pair<std::string, std::uint32_t>>;
    // One entry for each token of the answer, in its order. Neither the 130 from customers nor the
    // activity's 40 may appear as earned.
    EXPECT_EQ(analytics.earned, (Earned{{"gold", 5}, {"gems", 2}})) << "the report names what the wallet got";
}

TEST(OfflineLevelController, ATutorialLevelLostOnTheClockIsNotReportedAsCompleted) {
    auto tutorial = std::make_shared<SvConfigGame::Tutorial::Item>();
    tutorial->set_id(77);
    OfflineKitchen kitchen("GoalType: GoalTypeEarnMoney GoalsSteps: [100]", tutorial);
    kitchen.Earn(OfflinePlayerCharacterId, 60);
    ASSERT_NE(kitchen.level->GetTimerController(), nullptr);
    kitchen.level->GetTimerController()->SetTimeLeft(1);
    // The referee is updated directly, because a call to Frames would move the clock by 16 and use
    // up the last millisecond.
    kitchen.level->offlineLevelController->Update();
    EXPECT_FALSE(kitchen.level->offlineLevelController->IsLevelFinished()) << "a millisecond is left";
    kitchen.level->GetTimerController()->SetTimeLeft(0);
    kitchen.Frames(10);
    ASSERT_EQ(kitchen.finished.size(), 1u);
    // 60 of the 100 needed were earned, so the clock ends the level short of its goal.
    EXPECT_NE(kitchen.finished.front().MyState, LevelResultState::Win);
    EXPECT_TRUE(kitchen.presenter.completed.empty()) << "only a win completes the lesson";
}

TEST(OfflineLevelController, AnAnswerWithoutRewardsOrAfterTheLevelWasLeftChangesNothing) {
    auto tutorial = std::make_shared<SvConfigGame::Tutorial::Item>();
    tutorial->set_id(5);
    {
        OfflineKitchen kitchen("GoalType: GoalTypeEarnMoney GoalsSteps: [100]", tutorial);
        // Bytes that do not parse as a reward list. The level must still finish once, only without
        // a list, rather than wait forever.
        kitchen.presenter.answer = "\xff\xff not a reward list";
        kitchen.Earn(OfflinePlayerCharacterId, 130);
        kitchen.Frames(3);
        kitchen.presenter.Answer();
        kitchen.Frames(10);
        ASSERT_EQ(kitchen.finished.size(), 1u);
        EXPECT_EQ(kitchen.finished.front().GetRewardList(), nullptr);
    }
    OfflineKitchen kitchen("GoalType: GoalTypeEarnMoney GoalsSteps: [100]", tutorial);
    kitchen.Earn(OfflinePlayerCharacterId, 130);
    kitchen.Frames(3);
    // The level is left while its request is still open. The parked callback outlives it and is
    // called afterwards, and it must neither finish the level nor raise the event.
    kitchen.level->Release();
    kitchen.presenter.Answer();
    kitchen.Frames(10);
    EXPECT_TRUE(kitchen.finished.empty());
}

}  // namespace
}  // namespace Zestory

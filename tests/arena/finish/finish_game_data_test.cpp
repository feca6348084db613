// The progress points that a finished level earns from its activity's tasks, and the gold cap.

#include <gtest/gtest.h>

#include "arena/finish/finish_game_data.h"
#include "configs/config_container.h"
#include "configs/config_text.h"
#include "configs/event_configs.h"
#include "level/stats/level_stats.h"

namespace Zestory {
namespace {

// Feeds made-up level results through FinishGameData and checks the progress points and remaining
// gold that come out. PointsBalance holds the configs with the tasks under test, Played lists what
// happened in the level, and Finish turns both into the stats, result and player list that the
// constructor takes. The points are ready once that constructor returns. Activity 3 and level 1
// tie the configs to the result, so these ids must stay equal in both places.
struct PointsBalance {
    Configs::ProtobuffConfigContainer container;
    // `tasks` is spliced into activity 3 as config text, so it may hold several Tasks blocks in a
    // row, or be empty for an activity without tasks.
    explicit PointsBalance(const std::string& tasks) {
        const std::string text =
            "Events { ID: 1 Visual {} Phases { Activities { ID: 3 KitchenID: 1 " + tasks + " } } }";
        container.UpdateConfig(87, Testing::MessageFor(*container.Entity(87), text.c_str()));
        container.UpdateConfig(
            64, Testing::MessageFor(*container.Entity(64), "Levels { LevelID: 1 GoalType: GoalTypeEarnMoney }"));
    }
};

// The defaults are a win by the own player with no money, no customers served and no cap, so a
// test names just the fields that matter to it.
struct Played {
    std::uint32_t customerMoney = 0, victoryBonus = 0, boosterBonus = 0, served = 0;
    bool won = true;
    std::optional<std::pair<std::uint32_t, std::uint32_t>> cap;  // (current, threshold)
    std::string userId = "me";
};

// Customer money and served customers go in through character 0's wallet, the victory bonus
// straight onto the result, and the booster bonus as a gold reward, because the cap treats the
// booster's gold differently from the rest.
FinishGameData Finish(const PointsBalance& balance, const Played& played) {
    auto stats = std::make_shared<LevelStats>();
    stats->AddCharacter(0);
    stats->AddWalletValue(0, CharacterWalletField::Cheque, played.customerMoney);
    stats->AddWalletValue(0, CharacterWalletField::ServedCustomers, played.served);
    LevelResultSource source;
    source.stats = stats;
    source.activityId = 3;
    source.levelId = 1;
    LevelResult result(balance.container, source);
    result.MyState = played.won ? LevelResultState::Win : LevelResultState::Lose;
    result.VictoryBonusMoney = played.victoryBonus;
    if (played.boosterBonus) {
        SvConfigGame::RewardList rewards;
        auto& reward = *rewards.add_rewards();
        reward.set_rewardgrouptypeid(SvConfigCommon::RewardGroupTypeArenaPassiveBoosters);
        reward.add_tokens()->set_tokentypeid("gold");
        reward.mutable_tokens(0)->set_count(played.boosterBonus);
        result.OverrideRewards(rewards);
    }
    std::vector<SvMessages::GamePlayer> players(2);
    players[0].set_userid(played.userId);
    players[1].set_userid("bot");
    if (played.cap) {
        players[0].mutable_goldcap()->set_curvalue(played.cap->first);
        players[0].mutable_goldcap()->set_threshold(played.cap->second);
    }
    return FinishGameData(std::move(result), players, {}, balance.container, "me");
}

constexpr const char* CoinsTask = "Tasks { ID: EventTaskEarnCoins Data { Progress: 2 Params { Coins: 10 } } }";

TEST(FinishGameData, CoinPointsCountWhatTheGoldCapLetsThrough) {
    const PointsBalance balance(CoinsTask);
    struct Case {
        std::optional<std::pair<std::uint32_t, std::uint32_t>> cap;
        std::uint32_t points;
        std::uint32_t remaining;
    } cases[] = {
        {std::pair{450u, 500u}, 14, 50},   // 50 left is below 120: 5 x 2, plus 25 / 10 x 2
        {std::pair{300u, 500u}, 34, 200},  // 200 is not: 120 + 30 = 150, 15 x 2, plus 4
        {std::nullopt, 4, 0},              // no cap: nothing left, only the booster bonus
        {std::pair{700u, 500u}, 4, 0},     // the cap was passed: nothing left, never a wrap
    };
    for (const Case& c : cases) {
        Played played{.customerMoney = 120, .victoryBonus = 30, .boosterBonus = 25, .cap = c.cap};
        const FinishGameData data = Finish(balance, played);
        EXPECT_EQ(data.ProgressPoints.CoinsBonusPoints, c.points) << (c.cap ? c.cap->first : 0);
        EXPECT_EQ(data.RemainingGold(), c.remaining);
    }
    // No cap leaves 0, which is not below customer money of 0, so the bonus counts in full: 30 /
    // 10 x 2 = 6.
    Played noMoney{.victoryBonus = 30};
    EXPECT_EQ(Finish(balance, noMoney).ProgressPoints.CoinsBonusPoints, 6u) << "the victory bonus counts";
}

TEST(FinishGameData, VictoryAndCustomerTasksAddUpAndUnscorableTasksGiveNothing) {
    // The three tasks that cannot be scored carry Progress 9, so one that counted after all would
    // show in the totals.
    const PointsBalance balance(
        "Tasks { ID: EventTaskVictory Data { Progress: 1 } }"
        "Tasks { ID: EventTaskEarnCoins Data { Progress: 1 Params { Coins: 10 } } }"
        "Tasks { ID: EventTaskServeCustomers Data { Progress: 2 Params { Customers: 5 } } }"
        "Tasks { ID: EventTaskServeCustomers Data { Progress: 9 } }"
        "Tasks { ID: EventTaskServeCustomers Data { Progress: 9 Params { Customers: 0 } } }"
        "Tasks { ID: EventTaskEarnCoins Data { Progress: 9 Params { Coins: 0 } } }");
    // The 100 left is not below 95, so 95 + 20 = 115 gives 11 units, and the booster's 15 gives 1
    // more: 12. Each part is rounded down by itself; 130 in one sum would give 13. Customers give
    // 12 / 5 = 2 units, x 2 = 4.
    Played won{.customerMoney = 95, .victoryBonus = 20, .boosterBonus = 15, .served = 12, .cap = std::pair{0u, 100u}};
    const ProgressPointsInfo points = Finish(balance, won).ProgressPoints;
    EXPECT_EQ(points.VictoryBonusPoints, 1u);
    EXPECT_EQ(points.CoinsBonusPoints, 12u);
    EXPECT_EQ(points.CustomersBonusPoints, 4u);
    EXPECT_EQ(points.TotalPoints(), 17u);
    Played lost = won;
    lost.won = false;
    EXPECT_EQ(Finish(balance, lost).ProgressPoints.VictoryBonusPoints, 0u);

    // Params is missing altogether here, unlike the `Coins: 0` above, which earns nothing.
    const PointsBalance noParams("Tasks { ID: EventTaskEarnCoins Data { Progress: 1 } }");
    Played some{.customerMoney = 7, .cap = std::pair{0u, 100u}};
    EXPECT_EQ(Finish(noParams, some).ProgressPoints.CoinsBonusPoints, 7u) << "one coin a unit";
}

TEST(FinishGameData, TheLastPlayerWithTheOwnIdIsTheOwnAndNoneMeansNoCap) {
    const PointsBalance balance(CoinsTask);
    Played stranger{.customerMoney = 50, .cap = std::pair{0u, 500u}, .userId = "someone"};
    const FinishGameData alone = Finish(balance, stranger);
    EXPECT_EQ(alone.GetMyPlayer(), nullptr);
    EXPECT_EQ(alone.GetMyPlayerGoldThreshold(), (std::pair<std::uint32_t, std::uint32_t>{0, 0}));

    FinishGameData twice = Finish(balance, Played{.cap = std::pair{1u, 2u}});
    // The id changes after construction, so GetMyPlayer has to search GamePlayers when it is
    // called.
    twice.GamePlayers[1].set_userid("me");
    EXPECT_EQ(twice.GetMyPlayer(), &twice.GamePlayers[1]);

    const PointsBalance noActivity("");
    Played any{.customerMoney = 500, .won = true};
    FinishGameData data = Finish(noActivity, any);
    // The balance has no activity 99. Points are worked out in the constructor, so the changed id
    // takes effect through a second FinishGameData, built below.
    data.levelResult.ActivityId = 99;
    EXPECT_EQ(
        FinishGameData(data.levelResult, data.GamePlayers, {}, noActivity.container, "me").ProgressPoints.TotalPoints(),
        0u);
}

}  // namespace
}  // namespace Zestory

/*
 * Checks how LevelResult turns wallet counts, the balance and, online, the server's finish message
 * into verdicts, stars, totals, bonuses and rewards. Balance loads small text configs, Stats fills
 * the wallets of two players, and Local builds a result without a server message, so the counts
 * decide. The online tests fill a GameFinish and hand it over through LevelResultSource, where its
 * scores and verdicts take precedence. In a team FinalStats holds the sum for both players, while
 * OriginalStats keeps each one's share.
 */
#include "level/result/level_result.h"

#include <gtest/gtest.h>

#include "common/game_config/config_initial_data.pb.h"
#include "configs/config_text.h"
#include "configs/event_configs.h"
#include "configs/kitchen_configs.h"
#include "level/result/level_utils.h"
#include "support/log_guard.h"

namespace Zestory {
namespace {

using Field = CharacterWalletField;
using State = LevelResultState;

// Duels of the most money (10), of serving 10 customers first (11) and of earning 10, 20, 30 (13);
// serving 8 together (12). Activity 5 pays 50 gold for a victory; activity 6 has none.
constexpr const char* LevelsText = R"(
Levels { LevelID: 10 GoalType: GoalTypeEarnMaxMoney GoalsSteps: [1] GoalSplit: true }
Levels { LevelID: 11 GoalType: GoalTypeServeCustomersFirst GoalsSteps: [10] GoalSplit: true }
Levels { LevelID: 12 GoalType: GoalTypeServeCustomers GoalsSteps: [8] }
Levels { LevelID: 13 GoalType: GoalTypeEarnMoney GoalsSteps: [10, 20, 30] GoalSplit: true
         AdditionalDefeatConditions: [AdditionalDefeatConditionBurntFood] })";
// Each activity lists one level, and that first level also decides whether a level unknown to the
// balance counts as a team level: 13 is split, 12 is not.
constexpr const char* EventsText = R"(
Events { ID: 4 Visual {} Phases {
  Activities { ID: 5 Levels { Levels: [13] VictoryBonus { Tokens { TokenTypeID: "gold" Count: 50 } } } }
  Activities { ID: 6 Levels { Levels: [12] } } } })";

struct Balance {
    Configs::ProtobuffConfigContainer container;
    Balance() {
        Testing::Apply<Configs::LevelsConfigEntity>(container, SvConfigCommon::ConfigDataTypeLevels, LevelsText);
        Testing::Apply<Configs::EventsConfigEntity>(container, SvConfigCommon::ConfigDataTypeEvents, EventsText);
    }
};

// A player 0 and an opponent 1 with these counts of `field`.
std::shared_ptr<LevelStats> Stats(Field field, std::uint32_t player, std::uint32_t opponent) {
    auto stats = std::make_shared<LevelStats>();
    stats->AddCharacter(0);
    stats->AddCharacter(1);
    stats->AddWalletValue(0, field, player);
    stats->AddWalletValue(1, field, opponent);
    return stats;
}

// Player 0 is the one whose result this is and 1 the opponent. Team play is read from the balance,
// as an offline level has no message to tell it. The default activity 6 pays no bonus, so it stays
// out of tests that are not about bonuses.
LevelResult Local(const Balance& balance, std::uint32_t levelId, std::shared_ptr<LevelStats> stats,
                  std::uint32_t activityId = 6) {
    LevelResultSource source;
    source.stats = std::move(stats);
    source.levelId = levelId;
    source.activityId = activityId;
    source.coop = LevelUtils::IsCoopLevel(balance.container, activityId, levelId);
    return LevelResult(balance.container, std::move(source));
}

TEST(LevelResult, DecidesAnOfflineDuelByTheGoalAndThenByTheMoney) {
    const Balance balance;
    // At 100:100 on level 10 the money is equal and both win, but at 0:0 neither has reached the
    // goal of 1 and both lose. At 90:100 the player has passed that goal and still loses on money.
    // On level 11 no money is counted, so 10:12 is a win for both, each having served the 10
    // customers.
    struct Case {
        std::uint32_t level;
        Field field;
        std::uint32_t player, opponent;
        State mine, partner;
    } cases[] = {
        {10, Field::Cheque, 120, 100, State::Win, State::Lose},
        {10, Field::Cheque, 100, 100, State::Win, State::Win},
        {10, Field::Cheque, 0, 0, State::Lose, State::Lose},
        {10, Field::Cheque, 90, 100, State::Lose, State::Win},
        {11, Field::ServedCustomers, 10, 12, State::Win, State::Win},
        {11, Field::ServedCustomers, 9, 12, State::Lose, State::Win},
        {13, Field::Cheque, 25, 25, State::Win, State::Win},
        {13, Field::Cheque, 25, 40, State::Win, State::Lose},
    };
    for (const Case& c : cases) {
        const LevelResult result = Local(balance, c.level, Stats(c.field, c.player, c.opponent));
        EXPECT_EQ(result.MyState, c.mine) << c.level << " " << c.player << ":" << c.opponent;
        EXPECT_EQ(result.PartnerState, c.partner) << c.level << " " << c.player << ":" << c.opponent;
        EXPECT_EQ(result.OpponentCharacterId, 1u);
    }
}

TEST(LevelResult, CountsAStarForEveryGoalStepReachedInOrder) {
    const Balance balance;
    // Only the first pair spells out its type; the braced ones after it are converted to it. With
    // steps 10, 20 and 30, a cheque of 25 passes two steps, 30 reaches the third exactly and 9
    // misses the first.
    for (const auto& [cheque, stars] : {std::pair{25u, 2}, {30u, 3}, {9u, 0}, {10u, 1}}) {
        const LevelResult result = Local(balance, 13, Stats(Field::Cheque, cheque, 0));
        EXPECT_EQ(result.StarsCount, stars) << cheque;
        EXPECT_EQ(result.GoalCount, cheque);
        // The maximum is the first step, the one that wins the level, and not the last one at 30.
        EXPECT_EQ(result.MaxGoalCount, 10u);
    }
    // A duel for the most money has no stars at all, which is not the same as zero stars.
    EXPECT_EQ(Local(balance, 10, Stats(Field::Cheque, 120, 100)).StarsCount, std::nullopt);
}

// The goal is reached at exactly its count, alone or together, and only then is the level won.
TEST(LevelResult, ReachesTheGoalAtExactlyItsCount) {
    const Balance balance;
    // On split levels the opponent's count does not help: 9 against 50 on level 13 stays below 10.
    // On level 12 the counts are added, so 4 + 4 reaches 8 and 4 + 3 does not.
    const struct {
        std::uint32_t level;
        Field field;
        std::uint32_t player, opponent;
        bool reached;
    } cases[] = {
        {13, Field::Cheque, 10, 0, true},          {13, Field::Cheque, 9, 50, false},
        {12, Field::ServedCustomers, 4, 4, true},  {12, Field::ServedCustomers, 4, 3, false},
        {11, Field::ServedCustomers, 10, 0, true}, {11, Field::ServedCustomers, 9, 10, false},
    };
    for (const auto& c : cases) {
        const LevelResult result = Local(balance, c.level, Stats(c.field, c.player, c.opponent));
        EXPECT_EQ(result.GoalReached, c.reached) << c.level << " " << c.player << ":" << c.opponent;
        // Offline and with no failed condition, the state of the level and the player's own state
        // agree.
        EXPECT_EQ(result.State(), c.reached ? State::Win : State::Lose) << c.level << " " << c.player;
        EXPECT_EQ(result.MyState, c.reached ? State::Win : State::Lose) << c.level << " " << c.player;
    }
}

TEST(LevelResult, AddsUpATeamsWalletsAndKeepsTheShares) {
    const Balance balance;
    const LevelResult result = Local(balance, 12, Stats(Field::ServedCustomers, 4, 5));
    ASSERT_TRUE(result.IsCoop);
    // Both wallets show 4 + 5 = 9, so either player's entry can be read as the team's total.
    EXPECT_EQ(result.FinalStats.GetWalletValue(0, Field::ServedCustomers), 9u);
    EXPECT_EQ(result.FinalStats.GetWalletValue(1, Field::ServedCustomers), 9u);
    EXPECT_EQ(result.OriginalStats->GetWalletValue(0, Field::ServedCustomers), 4u);
    EXPECT_EQ(result.OriginalStats->GetWalletValue(1, Field::ServedCustomers), 5u);
    EXPECT_EQ(result.GoalCount, 9u);
    EXPECT_EQ(result.MyState, State::Win);
    EXPECT_EQ(result.PartnerState, State::Win);
    // Fields listed here are read from the player's own share; without a list the team's total is
    // returned.
    const Field own[] = {Field::ServedCustomers};
    EXPECT_EQ(result.GetMixedWallet(own).Get(Field::ServedCustomers), 4u);
    EXPECT_EQ(result.GetMixedWallet().Get(Field::ServedCustomers), 9u);
}

// Online the server's scores make the team's total, and each cook keeps its own share of them,
// not the client's counts.
TEST(LevelResult, AnOnlineTeamAddsUpTheServersScoresAndKeepsEachShare) {
    const Balance balance;
    SvMessages::GameFinish finish;
    // The server's 3 + 6 makes the same total of 9 as the client's 4 + 5 below, so the shares
    // checked further down are what shows whose counts were used.
    for (const auto& [id, served] : {std::pair{0u, 3u}, {1u, 6u}}) {
        auto& result = *finish.add_results();
        result.set_characterid(id);
        result.set_isvictory(true);
        auto& stat = *result.add_stats();
        stat.set_type(SvMessages::LevelStatServedCustomers);
        stat.set_value(served);
    }
    LevelResultSource source;
    source.stats = Stats(Field::ServedCustomers, 4, 5);
    source.levelId = 12;
    source.activityId = 6;
    // Set by hand, because this source is not made by Local, which would read it from the balance.
    source.coop = true;
    source.gameFinish = &finish;
    const LevelResult result(balance.container, std::move(source));
    EXPECT_EQ(result.FinalStats.GetWalletValue(0, Field::ServedCustomers), 9u);
    EXPECT_EQ(result.FinalStats.GetWalletValue(1, Field::ServedCustomers), 9u);
    EXPECT_EQ(result.OriginalStats->GetWalletValue(0, Field::ServedCustomers), 3u);
    EXPECT_EQ(result.OriginalStats->GetWalletValue(1, Field::ServedCustomers), 6u);
    EXPECT_EQ(result.GoalCount, 9u);
    EXPECT_EQ(result.OpponentGoalCount, 9u);
    const Field own[] = {Field::ServedCustomers};
    EXPECT_EQ(result.GetMixedWallet(own).Get(Field::ServedCustomers), 3u);
    EXPECT_EQ(result.GetMixedWallet().Get(Field::ServedCustomers), 9u);
    EXPECT_EQ(result.MyState, State::Win);
    // The readers of one wallet, the goal and each side's own share of it.
    EXPECT_EQ(result.GetGoalType(), SvConfigCommon::GoalTypeServeCustomers);
    EXPECT_EQ(result.GetWalletValue(Field::ServedCustomers), 9u);
    EXPECT_EQ(result.GetWalletValue(1, Field::ServedCustomers), 9u);
    // The goal of this level counts served customers, so the share is read from that field.
    EXPECT_EQ(result.GetOriginalGoalWalletValue(0), 3u);
    EXPECT_EQ(result.GetOriginalGoalWalletValue(1), 6u);
}

// A cheque set from outside replaces the player's money, and only the player's.
TEST(LevelResult, AnOverriddenChequeIsThePlayersMoney) {
    const Balance balance;
    LevelResult result = Local(balance, 13, Stats(Field::Cheque, 12, 7), 5);
    // 40 takes the place of the 12 and is not added to it.
    result.OverrideCheque(40);
    EXPECT_EQ(result.CustomerMoney(), 40u);
    EXPECT_EQ(result.GetWalletValue(1, Field::Cheque), 7u);
}

TEST(LevelResult, TakesTheServersScoresVerdictsAndFailedConditions) {
    const Balance balance;
    // The client counts 7 served while the message below says 6, so each check shows which side
    // was read.
    auto stats = Stats(Field::ServedCustomers, 7, 3);
    stats->AddWalletValue(0, Field::WrongMix, 2);
    stats->AddWalletValue(0, Field::Cheque, 80);
    SvMessages::GameFinish finish;
    finish.add_additionaldefeatconditions(SvConfigCommon::AdditionalDefeatConditionBurntFood);
    finish.add_additionaldefeatconditions(SvConfigCommon::AdditionalDefeatConditionMissedSmile);
    auto& mine = *finish.add_results();
    mine.set_characterid(0);
    mine.set_isvictory(true);
    auto& served = *mine.add_stats();
    served.set_type(SvMessages::LevelStatServedCustomers);
    served.set_value(6);
    // Without a victory flag or any scores, the opponent is the loser.
    finish.add_results()->set_characterid(1);

    LevelResultSource source;
    source.stats = stats;
    source.levelId = 13;
    source.activityId = 5;
    source.gameFinish = &finish;
    const LevelResult result(balance.container, std::move(source));
    EXPECT_FALSE(result.ConditionsDone);
    EXPECT_EQ(result.Reasons, "restriction_burn;restriction_unhappy;");
    EXPECT_TRUE(result.GoalReached) << "the server's verdict, whatever the counts";
    // The failed conditions turn State() into a defeat, while GoalReached and MyState go on
    // following the server's victory flag. Code that needs the overall outcome has to read the
    // right one of these.
    EXPECT_EQ(result.State(), State::Lose);
    EXPECT_EQ(result.MyState, State::Win);
    EXPECT_EQ(result.PartnerState, State::Lose);
    EXPECT_EQ(result.FinalStats.GetWalletValue(0, Field::ServedCustomers), 6u);
    EXPECT_EQ(result.OriginalStats->GetWalletValue(0, Field::ServedCustomers), 6u);
    // Only the server's scores replace the client's counts; the money it did not report is 0.
    EXPECT_EQ(result.FinalStats.GetWalletValue(0, Field::Cheque), 0u);
    EXPECT_EQ(result.FinalStats.GetWalletValue(0, Field::WrongMix), 2u);
    // The stats passed in still hold 7: the result works on copies, so other holders of the shared
    // pointer see no change.
    EXPECT_EQ(stats->GetWalletValue(0, Field::ServedCustomers), 7u);
    // The bonus of 50 is paid here although State() is a defeat, as the server named this player a
    // winner.
    EXPECT_EQ(result.VictoryBonusMoney, 50u);
}

TEST(LevelResult, PaysTheVictoryBonusOnlyToAWinner) {
    const Balance balance;
    // 30 passes the first step of 10 and wins the bonus of activity 5, while 5 on the next line
    // stays below it and gets nothing.
    EXPECT_EQ(Local(balance, 13, Stats(Field::Cheque, 30, 0), 5).VictoryBonusMoney, 50u);
    EXPECT_EQ(Local(balance, 13, Stats(Field::Cheque, 5, 0), 5).VictoryBonusMoney, 0u);
    EXPECT_EQ(Local(balance, 13, Stats(Field::Cheque, 30, 0), 6).VictoryBonusMoney, 0u);
    // An activity that the balance does not know pays none.
    EXPECT_EQ(Local(balance, 13, Stats(Field::Cheque, 30, 0), 99).VictoryBonusMoney, 0u);
    // Null covers both an unknown activity and one without a bonus, so callers have to check
    // before reading the tokens.
    EXPECT_EQ(LevelResult::VictoryBonus(balance.container, 99), nullptr);
    EXPECT_EQ(LevelResult::VictoryBonus(balance.container, 6), nullptr);
    ASSERT_NE(LevelResult::VictoryBonus(balance.container, 5), nullptr);
}

TEST(LevelResult, JudgesOnlyTheFailedConditionsThatTheLevelLists) {
    google::protobuf::RepeatedField<int> failed, level;
    // Condition 4 has failed but is not on the level's list, so it adds no reason. The other three
    // each add one text closed by a semicolon.
    for (int c : {4, 1, 2, 3}) failed.Add(c);
    for (int c : {3, 2, 1}) level.Add(c);
    EXPECT_EQ(LevelResult::CheckAdditionalConditions(&failed, level),
              std::pair(false, std::string("restriction_gone;restriction_unhappy;restriction_burn;")));
    // A missing list of failures means that none failed: the conditions are met and the reasons
    // are empty.
    EXPECT_EQ(LevelResult::CheckAdditionalConditions(nullptr, level), std::pair(true, std::string()));
}

// Writes each call down as a line of text, so that a single comparison checks which reports were
// sent, in what order and with what values.
struct Analytics : ILevelResultAnalytics {
    std::vector<std::string> reports;
    void FinishLevel(const LevelResult&, const std::string& mateId, float) override {
        reports.push_back("finish " + mateId);
    }
    void ActiveBoostersUsed(const LevelResult&) override { reports.push_back("boosters"); }
    // Gold has a balance of its own, so a report that asked for the wrong currency would show it.
    std::int64_t CurrencyBalance(std::string_view currency) const override { return currency == "gold" ? 1000 : 7; }
    void EarnVirtualCurrency(const CurrencyReport& r) override {
        reports.push_back(r.currency + " " + std::to_string(r.amount) + " of " + std::to_string(r.balance) + " " +
                          r.category + " " + std::to_string(r.activityId) + "/" + std::to_string(r.levelId));
    }
};

TEST(LevelResult, AddsTheGoldOfEveryArenaGroupAndReportsOnlyWhatWasEarned) {
    const Balance balance;
    SvMessages::GameFinish finish;
    // Adds one reward with one token to the message, so the same group can appear several times,
    // as the general arena group does below.
    const auto reward = [&finish](SvConfigCommon::RewardGroupType group, const char* token, std::uint32_t count) {
        auto& r = *finish.mutable_rewardlist()->add_rewards();
        r.set_rewardgrouptypeid(group);
        auto& t = *r.add_tokens();
        t.set_tokentypeid(token);
        t.set_count(count);
    };
    reward(SvConfigCommon::RewardGroupTypeArenaGeneral, "gold", 100);
    reward(SvConfigCommon::RewardGroupTypeArenaPassiveBoosters, "gold", 20);
    reward(SvConfigCommon::RewardGroupTypeArenaSeasonPass, "gold", 3);
    reward(SvConfigCommon::RewardGroupTypeArenaGeneral, "exp", 9);
    // These gems come in a group that is not one of the arena's, and Gems() below does not count
    // them.
    reward(SvConfigCommon::RewardGroupTypeGeneral, "gems", 5);

    LevelResultSource source;
    source.stats = Stats(Field::Cheque, 0, 0);
    source.levelId = 13;
    source.activityId = 5;
    source.mateId = "bot";
    source.gameFinish = &finish;
    const LevelResult result(balance.container, std::move(source));
    // 100 + 20 + 3 from the three arena groups; the booster part of 20 is contained in this sum
    // and not added on top.
    EXPECT_EQ(result.UserReceivedMoney(), 123u);
    EXPECT_EQ(result.BoosterBonusMoney(), 20u);
    EXPECT_EQ(result.Gems(), 0u);
    Analytics analytics;
    result.SendFinishAnalytic(analytics);
    // The finish comes first, then the boosters, then the currencies. There is no line for gems
    // because the amount earned is 0.
    EXPECT_EQ(analytics.reports,
              (std::vector<std::string>{"finish bot", "boosters", "gold 123 of 1000 level_result 5/13",
                                        "exp 9 of 7 level_result 5/13"}));
}

TEST(LevelResult, AGoalThatNamesNoCounterCountsZero) {
    // Not const here, since another level is applied to the container below.
    Balance balance;
    Testing::Apply<Configs::LevelsConfigEntity>(balance.container, SvConfigCommon::ConfigDataTypeLevels,
                                                "Levels { LevelID: 20 GoalType: GoalTypeNone GoalsSteps: [5] }");
    // Placed before the result is made, because the goal's counter is already looked up while it
    // is built.
    Testing::ExpectLogError unknown("Can't find type");
    const LevelResult result = Local(balance, 20, Stats(Field::Cheque, 50, 0));
    // The 50 in the cheque is not taken for the goal, so the count stays at 0, below the step of
    // 5, and the level is lost.
    EXPECT_EQ(result.GoalCount, 0u);
    EXPECT_EQ(result.MyState, State::Lose);
    // Nor does a result without a reward list pay anything.
    EXPECT_EQ(result.UserReceivedMoney(), 0u);
    EXPECT_EQ(result.Gems(), 0u);
    EXPECT_EQ(result.Exp(), 0u);
}

TEST(LevelUtils, ReadsTheGoalOfALevel) {
    const Balance balance;
    SvConfigGame::LevelConfig level;
    level.set_goaltype(SvConfigCommon::GoalTypeEarnMoney);
    level.add_goalssteps(500);
    level.add_goalssteps(900);
    // The first step is the goal; the 900 after it plays no part in either value.
    EXPECT_EQ(LevelUtils::GetLevelGoal(level), 500u);
    EXPECT_EQ(LevelUtils::GetGoalProgressMaxValue(level), 0u);
    level.set_goaltype(SvConfigCommon::GoalTypeEarnMoneyFirst);
    // For a goal of being first the two values swap: there is no goal count to show, and the first
    // step becomes the end of the progress bar.
    EXPECT_EQ(LevelUtils::GetLevelGoal(level), 0u);
    EXPECT_EQ(LevelUtils::GetGoalProgressMaxValue(level), 500u);
    level.set_goaltype(SvConfigCommon::GoalTypeSellFoodFirst);
    level.clear_goalssteps();
    // With no steps at all the answer is 0, and no first step is read.
    EXPECT_EQ(LevelUtils::GetGoalProgressMaxValue(level), 0u);

    EXPECT_EQ(LevelUtils::GetWalletField(SvConfigCommon::GoalTypeSellFoodFirst), Field::SoldRecipes);
    EXPECT_EQ(LevelUtils::GetWalletField(SvConfigCommon::GoalTypeServeCustomers), Field::ServedCustomers);
    EXPECT_EQ(LevelUtils::GetWalletField(SvConfigCommon::GoalTypeEarnMaxMoney), Field::Cheque);
    {
        // The block ends the guard after this one lookup, so the checks after it are not covered
        // by the expected error.
        Testing::ExpectLogError unknown("Can't find type");
        // An unknown goal falls back to the cheque. The field alone therefore does not prove that
        // a goal is about money, and IsGoalTypeNotMoney, which is true for this type, has to be
        // asked.
        EXPECT_EQ(LevelUtils::GetWalletField(SvConfigCommon::GoalTypeNone), Field::Cheque);
    }
    EXPECT_TRUE(LevelUtils::IsGoalTypeNotMoney(SvConfigCommon::GoalTypeNone));
    EXPECT_FALSE(LevelUtils::IsGoalTypeNotMoney(SvConfigCommon::GoalTypeEarnMoneyFirst));

    // Level 12 has no split goal and is played as a team; level 13 splits its goal and is a duel,
    // whichever activity it is asked for.
    EXPECT_TRUE(LevelUtils::IsCoopLevel(balance.container, 6, 12));
    EXPECT_FALSE(LevelUtils::IsCoopLevel(balance.container, 6, 13));
    // A level the balance lacks plays like the activity's first level.
    EXPECT_TRUE(LevelUtils::IsCoopLevel(balance.container, 6, 99));
    EXPECT_FALSE(LevelUtils::IsCoopLevel(balance.container, 5, 99));
    // With the activity unknown too, there is no first level to go by, and the answer is false.
    EXPECT_FALSE(LevelUtils::IsCoopLevel(balance.container, 77, 99));
}

}  // namespace
}  // namespace Zestory

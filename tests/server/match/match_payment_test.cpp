// What a finished match pays: the gold under the activity's cap, the progress points of its
// tasks, and where the back end puts them: the wallet, the cap, the activity's progress and the
// ladder board, pushed to the player as a diff of the game document.

#include <gtest/gtest.h>

#include <tuple>
#include <utility>

#include "configs/balance_folder.h"
#include "configs/config_container.h"
#include "configs/config_text.h"
#include "configs/event_configs.h"
#include "server/balance.h"
#include "server/match/match_payment.h"
#include "server/server_fixture.h"
#include "srv/ratings/ratings.pb.h"
#include "support/log_guard.h"
#include "support/source_tree.h"

namespace Zestory::Server {
namespace {

constexpr std::uint32_t PartyActivity = 21;  // victory bonus 30 gold; cap 2000 a day
constexpr std::uint32_t PartyLevel = 20201;
constexpr std::int64_t PartyRun = 1;  // the schedule's only run of the activity

MatchOutcome Outcome(bool won, std::uint32_t money, std::uint32_t counted, std::uint32_t threshold = 2000) {
    MatchOutcome outcome;
    outcome.userId = "ann";
    outcome.activityId = PartyActivity;
    outcome.subActivityId = PartyRun;
    outcome.levelId = PartyLevel;
    outcome.won = won;
    outcome.customerMoney = money;
    outcome.servedCustomers = 4;
    outcome.goldCounted = counted;
    outcome.goldThreshold = threshold;
    return outcome;
}

// Tasks of the activity: a point for every 10 coins counted, one for every customer served.
TEST(MatchPayment, GoldStopsAtTheCapAsItStoodBeforeTheMatchAndPointsFollowTheTasks) {
    const Balance balance(Testing::SourceTree() / "content" / "balance");
    struct Case {
        MatchOutcome outcome;
        std::uint32_t gold;
        std::uint32_t points;
    };
    const Case cases[] = {
        {Outcome(true, 120, 0), 150, 15 + 4},     // customers and victory bonus
        {Outcome(false, 120, 0), 120, 12 + 4},    // no bonus for a loss
        {Outcome(true, 120, 1900), 100, 10 + 4},  // the cap leaves 100
        {Outcome(true, 120, 2000), 0, 0 + 4},     // the cap is reached
        {Outcome(true, 120, 0, 0), 150, 0 + 4},   // no cap: all the gold, and no coins counted
    };
    for (const Case& c : cases) {
        const MatchPayment payment = PaymentFor(balance.Configs(), c.outcome, 1000);
        EXPECT_EQ(payment.gold, c.gold) << c.outcome.goldCounted << " " << c.outcome.won;
        EXPECT_EQ(payment.progressPoints, c.points) << c.outcome.goldCounted << " " << c.outcome.won;
        const auto rewards = RewardListOf(payment);
        ASSERT_EQ(rewards.rewards_size(), 1);
        EXPECT_EQ(rewards.rewards(0).rewardgrouptypeid(), config_common::RewardGroupTypeArenaGeneral);
        EXPECT_EQ(rewards.rewards(0).tokens(0).count(), c.gold);
        EXPECT_EQ(rewards.rewards(0).tokens(0).tokentypeid(), "gold");
    }
    // It names the match it settles, whose it is, where and when it ended.
    MatchOutcome named = Outcome(true, 120, 0);
    named.matchId = "match-7";
    const MatchPayment payment = PaymentFor(balance.Configs(), named, 1000);
    EXPECT_EQ(std::tie(payment.userId, payment.matchId, payment.activityId, payment.subActivityId, payment.levelId,
                       payment.finishedAtMs),
              std::make_tuple(std::string("ann"), std::string("match-7"), PartyActivity, PartyRun, PartyLevel,
                              std::int64_t{1000}));
    EXPECT_EQ(payment.eventId, balance.Configs().GetConfig<Configs::EventsConfigEntity>()->GetEventId(PartyActivity));
}

// Only the gold of an activity's victory bonus is paid as gold: a bonus of other tokens adds none.
TEST(MatchPayment, AVictoryBonusWithoutGoldAddsNoGold) {
    Configs::ProtobuffConfigContainer configs;
    Configs::LoadBalanceFolder(Testing::SourceTree() / "content" / "balance", configs);
    for (const auto& [bonus, gold] : {std::pair{"Tokens { TokenTypeID: \"gems\" Count: 5 }", 120u},
                                      {"Tokens { TokenTypeID: \"gems\" Count: 5 } Tokens { TokenTypeID: \"gold\" "
                                       "Count: 30 }",
                                       150u}}) {
        SCOPED_TRACE(bonus);
        Testing::Apply<Configs::EventsConfigEntity>(
            configs, 87,
            std::string("Events { ID: 1 Phases { Activities { ID: 21 KitchenID: 2 Levels { Levels: 20201 "
                        "VictoryBonus { ") +
                bonus + " } } } } }");
        EXPECT_EQ(PaymentFor(configs, Outcome(true, 120, 0, 0), 1000).gold, gold);
    }
}

// A passive coins booster (10 % at its first grade) pays beside the cap and is used up by one.
TEST(MatchPayment, APassiveCoinsBoosterAddsItsPercentBesideTheCapAndIsUsedUp) {
    const Balance balance(Testing::SourceTree() / "content" / "balance");
    MatchOutcome outcome = Outcome(false, 120, 2000);
    SvMessages::PassiveBoosterInfo coins;
    coins.set_id(1);
    coins.set_count(3);
    outcome.passiveBoosters.push_back(coins);
    const MatchPayment payment = PaymentFor(balance.Configs(), outcome, 1000);
    EXPECT_EQ(payment.gold, 0u) << "the cap is reached";
    EXPECT_EQ(payment.boosterGold, 12u);
    EXPECT_EQ(payment.progressPoints, 1u + 4u) << "its coins count for the task too";
    const auto rewards = RewardListOf(payment);
    ASSERT_EQ(rewards.rewards_size(), 2);
    EXPECT_EQ(rewards.rewards(1).rewardgrouptypeid(), config_common::RewardGroupTypeArenaPassiveBoosters);
    EXPECT_EQ(rewards.rewards(1).tokens(0).count(), 12u);
    EXPECT_EQ(rewards.rewards(1).tokens(0).tokentypeid(), "gold");

    pdata::PDataGameBase game;
    auto& held = *game.mutable_boosters()->mutable_passive()->add_boosters();
    held.set_id(1);
    held.set_count(3);
    ApplyMatchPayment(game, payment, balance.Configs());
    EXPECT_EQ(game.boosters().passive().boosters(0).count(), 2u);
    EXPECT_EQ(Testing::TokenCount(game, "gold"), 12u);

    // A stock already used up stays at none.
    held.set_count(0);
    pdata::PDataGameBase spent;
    *spent.mutable_boosters()->mutable_passive()->add_boosters() = held;
    ApplyMatchPayment(spent, payment, balance.Configs());
    EXPECT_EQ(spent.boosters().passive().boosters(0).count(), 0u);

    // A tenth, rounded down: 99 of 990 coins, 9 of 99.
    for (const auto& [money, bonus] : {std::pair{990u, 99u}, {99u, 9u}}) {
        outcome.customerMoney = money;
        EXPECT_EQ(PaymentFor(balance.Configs(), outcome, 1000).boosterGold, bonus) << money;
    }

    // A booster the player brought none of pays nothing.
    outcome.passiveBoosters[0].set_count(0);
    EXPECT_EQ(PaymentFor(balance.Configs(), outcome, 1000).boosterGold, 0u);
}

// The uses of active boosters spent in the match leave the stock of the booster of that grade,
// never below none; a passive booster brought is used up by one, of its own grade only.
TEST(MatchPayment, SpentBoostersLeaveTheStockOfTheirOwnGrade) {
    const Balance balance(Testing::SourceTree() / "content" / "balance");
    pdata::PDataGameBase game;
    const auto stock = [](auto& boosters, std::uint32_t id, std::uint32_t rank, std::uint32_t count) {
        auto& held = *boosters.add_boosters();
        held.set_id(id);
        held.set_graderank(rank);
        held.set_count(count);
    };
    auto& active = *game.mutable_boosters()->mutable_active();
    stock(active, 2, 1, 3);
    stock(active, 2, 2, 1);
    stock(active, 5, 1, 4);
    auto& passive = *game.mutable_boosters()->mutable_passive();
    stock(passive, 1, 2, 5);
    stock(passive, 1, 3, 5);
    MatchPayment payment = PaymentFor(balance.Configs(), Outcome(false, 0, 0), 1000);
    for (const auto& [id, count] : {std::pair{2u, 2u}, {5u, 9u}}) {
        SvMessages::ActiveBoosterInfo spent;
        spent.set_id(id);
        spent.set_graderank(1);
        spent.set_count(count);
        payment.spentBoosters.push_back(spent);
    }
    SvMessages::PassiveBoosterInfo brought;
    brought.set_id(1);
    brought.set_graderank(3);
    brought.set_count(5);
    payment.spentPassiveBoosters.push_back(brought);
    ApplyMatchPayment(game, payment, balance.Configs());
    std::vector<std::uint32_t> left;
    for (const auto& held : game.boosters().active().boosters()) left.push_back(held.count());
    EXPECT_EQ(left, (std::vector<std::uint32_t>{1, 1, 0}));
    left.clear();
    for (const auto& held : game.boosters().passive().boosters()) left.push_back(held.count());
    EXPECT_EQ(left, (std::vector<std::uint32_t>{5, 4}));
}

// Without a scheduled run, the ladder board is the activity's of the default board's period: its
// id names both as the numbers of a GUID, and it ends with the period.
TEST(MatchPayment, WithoutAScheduledRunTheBoardIsThePeriodsOfTheDefaultBoard) {
    const Balance balance(Testing::SourceTree() / "content" / "balance");
    constexpr std::int64_t Week = 604'800'000;  // the default board's period
    for (const std::int64_t at : {std::int64_t(0), 3 * Week + 5, 4 * Week - 1}) {
        const BoardResult board = LadderBoardOf(balance.Configs(), 1, at);
        const std::int64_t index = at / Week;
        EXPECT_EQ(board.boardId, "00000001-0000-4000-8000-00000000000" + std::to_string(index)) << at;
        EXPECT_EQ(board.endTimeMs, (index + 1) * Week) << at;
    }
    EXPECT_EQ(LadderBoardOf(balance.Configs(), 0x2a, 0).boardId, "0000002a-0000-4000-8000-000000000000");
    // A balance without boards still names one, a second long.
    const Configs::ProtobuffConfigContainer noBoards;
    const Testing::ExpectLogError missing("Can't find config by type");
    const BoardResult fallback = LadderBoardOf(noBoards, 0x2a, 5'500);
    EXPECT_EQ(fallback.boardId, "0000002a-0000-4000-8000-000000000005");
    EXPECT_EQ(fallback.endTimeMs, 6'000);
}

TEST(MatchPayment, TheCapPeriodStartsAgainOnceItIsOver) {
    const Balance balance(Testing::SourceTree() / "content" / "balance");
    pdata::PDataGameBase game;
    MatchPayment payment = PaymentFor(balance.Configs(), Outcome(false, 300, 0), 1000);
    ApplyMatchPayment(game, payment, balance.Configs());
    payment.finishedAtMs = 2000;
    ApplyMatchPayment(game, payment, balance.Configs());
    ASSERT_EQ(game.events().events_size(), 1);
    EXPECT_EQ(game.events().events(0).activity().goldcap().curvalue(), 600u);
    payment.finishedAtMs = 1000 + 86400000;  // a day after the period began
    ApplyMatchPayment(game, payment, balance.Configs());
    EXPECT_EQ(game.events().events(0).activity().goldcap().curvalue(), 300u);
    EXPECT_EQ(game.events().events(0).activity().goldcap().lastresetat(), 1000 + 86400000);
    EXPECT_EQ(game.events().stats().streaks().loses(), 3);
    EXPECT_EQ(game.events().events(0).activity().levels().levels_size(), 0) << "a loss completes no level";
}

// A win adds to the wins and the win streak and ends a losing streak; a loss the other way round.
TEST(MatchPayment, AWinOrALossEndsTheOtherStreak) {
    const Balance balance(Testing::SourceTree() / "content" / "balance");
    pdata::PDataGameBase game;
    const struct {
        bool won;
        int wins, winStreak, loseStreak;
    } matches[] = {{true, 1, 1, 0}, {true, 2, 2, 0}, {false, 2, 0, 1}, {false, 2, 0, 2}, {true, 3, 1, 0}};
    int played = 0;
    for (const auto& m : matches) {
        ApplyMatchPayment(game, PaymentFor(balance.Configs(), Outcome(m.won, 100, 0), 1000), balance.Configs());
        const auto& stats = game.events().stats();
        EXPECT_EQ(int(stats.wins()), m.wins) << "after match " << ++played;
        EXPECT_EQ(int(stats.streaks().wins()), m.winStreak) << "after match " << played;
        EXPECT_EQ(int(stats.streaks().loses()), m.loseStreak) << "after match " << played;
    }
}

// The client looks a phase activity's last run up in the schedule and claims its rewards by it: the
// match's progress goes to that run. A new run's entry comes first, with the activity's gold cap,
// and the older run keeps its points for rewards still to be taken.
TEST(MatchPayment, ProgressGoesToTheMatchsRunAndANewRunComesFirstWithTheActivitysCap) {
    const Balance balance(Testing::SourceTree() / "content" / "balance");
    EXPECT_EQ(ActivityRunAt(balance.Configs(), PartyActivity, 1'767'225'600'000), PartyRun);
    EXPECT_EQ(ActivityRunAt(balance.Configs(), 1, 1'767'225'600'000), 0) << "a lesson's activity has no runs";
    EXPECT_EQ(ActivityRunAt(balance.Configs(), PartyActivity, 1000), 0) << "before the schedule";
    {
        // A balance that lacks the events or the schedule names no run.
        Configs::ProtobuffConfigContainer eventsOnly, scheduleOnly;
        for (const auto& [kind, blob] : balance.Blobs()) {
            if (dynamic_cast<const Configs::EventsConfigEntity*>(balance.Configs().Entity(kind)))
                eventsOnly.UpdateConfig(kind, blob.bytes);
            if (dynamic_cast<const Configs::EventsActivitiesScheduleConfigEntity*>(balance.Configs().Entity(kind)))
                scheduleOnly.UpdateConfig(kind, blob.bytes);
        }
        Testing::ExpectLogError missing("Can't find config by type");
        for (const Configs::ProtobuffConfigContainer* lacking : {&eventsOnly, &scheduleOnly})
            EXPECT_EQ(ActivityRunAt(*lacking, PartyActivity, 1'767'225'600'000), 0);
    }

    pdata::PDataGameBase game;
    game.mutable_events()->add_events()->mutable_activity()->set_id(1);  // another activity
    MatchPayment first = PaymentFor(balance.Configs(), Outcome(false, 300, 0), 1000);
    ApplyMatchPayment(game, first, balance.Configs());
    ASSERT_EQ(game.events().events_size(), 2);
    EXPECT_EQ(game.events().events(1).activity().subactivityid(), PartyRun);
    EXPECT_EQ(game.events().events(1).activity().progress().value(), first.progressPoints);

    MatchOutcome later = Outcome(true, 200, 300);
    later.subActivityId = 7;
    const MatchPayment second = PaymentFor(balance.Configs(), later, 2000);
    ApplyMatchPayment(game, second, balance.Configs());
    ApplyMatchPayment(game, first, balance.Configs());  // a match of the older run ends late
    ASSERT_EQ(game.events().events_size(), 3);
    EXPECT_EQ(game.events().events(0).activity().id(), 1u);
    const auto& newer = game.events().events(1).activity();
    const auto& older = game.events().events(2).activity();
    EXPECT_EQ(newer.subactivityid(), 7);
    EXPECT_EQ(newer.progress().value(), second.progressPoints);
    ASSERT_EQ(newer.levels().levels_size(), 1);
    EXPECT_TRUE(newer.levels().levels(0).iscompleted());
    EXPECT_EQ(newer.goldcap().curvalue(), 300u + second.gold + 300u) << "one cap for the activity, on its first entry";
    EXPECT_EQ(older.subactivityid(), PartyRun);
    EXPECT_EQ(older.progress().value(), 2 * first.progressPoints);
    EXPECT_EQ(older.levels().levels_size(), 0);
}

class MatchPaymentBackEnd : public Testing::ServerTest {};

TEST_F(MatchPaymentBackEnd, APaymentLandsInTheDocumentsIsPushedAndRaisesTheLadderRating) {
    const Testing::Device device = Client().Register();
    ASSERT_EQ(Client().OpenSocket(device.sessionToken), 101);
    const std::uint32_t goldBefore = Testing::TokenCount(Testing::GameProfile(Client()), "gold");
    const Balance balance(Testing::SourceTree() / "content" / "balance");
    MatchOutcome outcome = Outcome(true, 70, 0);
    outcome.userId = device.userId;
    const std::int64_t now = clock.WallMillis();
    const MatchPayment payment = PaymentFor(balance.Configs(), outcome, now);
    backEnd->Pay(payment);
    backEnd->Pay(payment);
    ratings::GetUserLastBoardsRequest request;
    request.set_limit(2);
    const auto boards = Client().CallOk<ratings::GetUserLastBoardsResponse>("/ratings/GetUserLastBoards", request);
    ASSERT_EQ(boards.boards_size(), 1);
    // The board that the event's live ladder shows: the schedule's for the activity's run.
    const auto* schedule = balance.Configs().GetConfig<Configs::EventsActivitiesScheduleConfigEntity>();
    const auto run = schedule->TryGetActivityTimeRangeById(PartyActivity, 1);
    ASSERT_TRUE(run);
    EXPECT_EQ(boards.boards(0).boardid(), schedule->GetBoardId(PartyActivity, 1).value_or(""));
    EXPECT_EQ(boards.boards(0).endtime(), run->FinishTime);
    EXPECT_EQ(boards.boards(0).rating(), 2 * std::int64_t(payment.progressPoints));
    EXPECT_EQ(boards.boards(0).place(), 1u);
    EXPECT_FALSE(boards.boards(0).iscalculated()) << "the run is under way";

    const pdata::PDataGameBase game = Testing::GameProfile(Client());
    EXPECT_EQ(Testing::TokenCount(game, "gold"), goldBefore + 2 * 100);
    ASSERT_EQ(game.events().events_size(), 1);
    const auto& activity = game.events().events(0).activity();
    EXPECT_EQ(activity.id(), PartyActivity);
    EXPECT_EQ(activity.subactivityid(), PartyRun);
    EXPECT_EQ(activity.progress().value(), 2 * payment.progressPoints);
    EXPECT_EQ(activity.goldcap().curvalue(), 200u);
    ASSERT_EQ(activity.levels().levels_size(), 1);
    EXPECT_TRUE(activity.levels().levels(0).iscompleted());
    EXPECT_EQ(game.events().stats().wins(), 2);
    int diffs = 0;
    for (const auto& push : Client().pushes) diffs += push.type() == events::ETGLPDataDiff;
    EXPECT_EQ(diffs, 2);
}

}  // namespace
}  // namespace Zestory::Server

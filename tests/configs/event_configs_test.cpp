/*
 * Checks how events, their schedule and the points of a match answer for given balances. The first
 * test finds activities wherever an event keeps them, the next two turn time texts into UTC
 * milliseconds and ask which run is current at a given moment, and the last one computes points
 * from an activity's tasks. The schedule tests share one fixed instant, so nothing depends on the
 * clock of the machine.
 */
#include <gtest/gtest.h>

#include "config_text.h"
#include "configs/event_configs.h"
#include "configs/match_points.h"
#include "support/log_guard.h"

namespace Zestory {
namespace {

using namespace Configs;
using Testing::EntityFrom;
using Testing::ExpectLogError;

constexpr int64_t June1Noon2021 = 1622548800000;

TEST(EventsConfig, ActivitiesAreFoundThroughPhasesOrStages) {
    // Event 4 keeps its activity under Stages and the others under Phases, so both paths are
    // walked. Event 7 is a debug event with the default visual type and stands before event 5, to
    // tempt the search for the default event.
    const auto events = EntityFrom<EventsConfigEntity>(R"(
        Events { ID: 4 Visual { EventVisualType: EventVisualTypeBeginner }
                 Stages { Activities { ID: 22 KitchenID: 2 Progress { Goal: 30 } Visual { Name: "activity_22" }
                                       Levels { LevelsChainOrder: LevelsChainOrderConsequent
                                                AvailableBoosters { Active: 1 Passive: [1, 3] } } } } }
        Events { ID: 7 IsDebug: true Visual { EventVisualType: EventVisualTypeDefault }
                 Phases { Activities { ID: 30 } } }
        Events { ID: 5 Visual { EventVisualType: EventVisualTypeDefault }
                 Phases { Activities { ID: 31 KitchenID: 3
                    Ladder { Rewards { PlaceRange { From: 1 To: 1 } Reward { ID: 1 } }
                             Rewards { PlaceRange { From: 2 To: 3 } Reward { ID: 2 } }
                             Rewards { PlaceRange { From: 11 To: -1 } Reward { ID: 3 } } } } } }
    )");
    EXPECT_EQ(events->GetEventId(22), 4u);
    EXPECT_EQ(events->GetEventId(30), 7u);
    EXPECT_EQ(events->GetEventId(99), 0u);
    EXPECT_EQ(events->GetKitchenId(31), 3u);
    EXPECT_EQ(events->GetKitchenId(99), 0u) << "no such activity";
    EXPECT_EQ(events->GetActivityGoal(22), 30u);
    EXPECT_TRUE(events->IsConsequentActivity(22));
    // Activity 31 has no Levels, and a missing chain order does not count as consequent.
    EXPECT_FALSE(events->IsConsequentActivity(31));
    EXPECT_EQ(events->GetActivityName(22), "activity_22");
    EXPECT_EQ(events->GetActivityName(99), "");
    EXPECT_TRUE(events->IsPassiveBoosterAvailable(22, 3));
    EXPECT_TRUE(events->IsActiveBoosterAvailable(22, 1));
    EXPECT_FALSE(events->IsActiveBoosterAvailable(22, 2));
    // An activity without a booster list allows no booster, so leaving the list out does not mean
    // that all are allowed.
    EXPECT_FALSE(events->IsActiveBoosterAvailable(31, 1));
    EXPECT_FALSE(events->IsActiveBoosterAvailable(99, 1)) << "no such activity";
    EXPECT_FALSE(events->IsPassiveBoosterAvailable(99, 3));
    // Event 7 comes first with the same visual type but is skipped for being a debug event. It can
    // still be fetched by its id, as the loop below shows.
    EXPECT_EQ(events->GetDefaultEvent()->id(), 5u);
    EXPECT_EQ(events->GetBeginnersEvent()->id(), 4u);
    for (const uint32_t id : {4u, 7u, 5u}) EXPECT_EQ(events->GetEvent(id)->id(), id);
    EXPECT_EQ(events->GetEvent(6), nullptr);

    // Place 5 falls in no closed range and takes the open one; place 0 has no reward.
    const std::vector<std::pair<uint32_t, int64_t>> places{{1, 1}, {2, 2}, {3, 2}, {5, 3}, {40, 3}};
    for (const auto& [place, reward] : places) EXPECT_EQ(events->GetLadderReward(31, place)->id(), reward) << place;
    EXPECT_EQ(events->GetLadderReward(31, 0), nullptr);
    // Activity 22 exists but has no ladder, which gives null just as an unrewarded place does.
    EXPECT_EQ(events->GetLadderReward(22, 1), nullptr);
}

TEST(ScheduleConfig, TimeTextsAreFixedUtcInstants) {
    EventsActivitiesScheduleConfigEntity schedule;
    // After two zeros the fields are hour, day, month and year. The form with seven fields has one
    // more after the hour, and it does not change the result.
    EXPECT_EQ(schedule.CronToTime("0 0 12 1 6 2021"), June1Noon2021);
    EXPECT_EQ(schedule.CronToTime("0 0 12 * 1 6 2021"), June1Noon2021);
    ExpectLogError unreadable("cannot parse cron time");
    // A date must be complete and real: stars for day, month and year give no instant, and April
    // 31 is refused and not carried over to May 1. The failure value is 0.
    for (const char* text : {"0 0 12 * * *", "", "0 0 12 31 4 2021"}) EXPECT_EQ(schedule.CronToTime(text), 0) << text;
    EXPECT_EQ(schedule.CronToTime(""), 0);
    // Three reads in the loop and one after it make four errors, so each failed read logs once.
    EXPECT_EQ(unreadable.Count(), 4);
}

TEST(ScheduleConfig, RunsAreCurrentWithBothEndsIncluded) {
    // Runs 1 and 2 of activity 31 start together and end on June 2 and June 3. Activity 32 runs
    // from June 4 to June 5 in a second entry with the same event id.
    const auto schedule = EntityFrom<EventsActivitiesScheduleConfigEntity>(R"(
        Events { ID: 5 Schedule { ActivityID: 31 SubActivityID: 1 BoardID: "board-a"
                                  CronRangeSpec { Start: "0 0 12 1 6 2021" Finish: "0 0 12 2 6 2021" } }
                       Schedule { ActivityID: 31 SubActivityID: 2 BoardID: "board-b"
                                  CronRangeSpec { Start: "0 0 12 1 6 2021" Finish: "0 0 12 3 6 2021" } } }
        Events { ID: 5 Schedule { ActivityID: 32 SubActivityID: 1 BoardID: ""
                                  CronRangeSpec { Start: "0 0 12 4 6 2021" Finish: "0 0 12 5 6 2021" } } }
    )");
    constexpr int64_t day = 86400000;
    const int64_t start = June1Noon2021;
    const int64_t finish = June1Noon2021 + day;
    // Both runs of activity 31 are current at this moment, and the first in order is taken. One
    // millisecond after its finish the second takes over.
    EXPECT_EQ(schedule->TryGetCurrentActivityTimeRange(5, start)->SubActivityId, 1);
    EXPECT_EQ(schedule->TryGetCurrentActivityTimeRange(5, finish)->SubActivityId, 1);
    EXPECT_EQ(schedule->TryGetCurrentActivityTimeRange(5, finish + 1)->SubActivityId, 2);
    // The second item of the same event is searched when the first has no current run.
    EXPECT_EQ(schedule->TryGetCurrentActivityTimeRange(5, start + 3 * day)->ActivityId, 32u);
    EXPECT_FALSE(schedule->TryGetCurrentActivityTimeRange(6, start));
    {
        // A run whose start or finish cannot be read is never current.
        ExpectLogError unreadable("cannot parse cron time");
        // An unreadable text converts to 0. Taken as a start, that would lie before any real
        // moment and make activity 33 look current until June 5, so the run has to be rejected for
        // the failed conversion itself.
        const auto broken = EntityFrom<EventsActivitiesScheduleConfigEntity>(R"(
            Events { ID: 7 Schedule { ActivityID: 33 CronRangeSpec { Start: "soon" Finish: "0 0 12 5 6 2021" } }
                           Schedule { ActivityID: 34 CronRangeSpec { Start: "0 0 12 1 6 2021" Finish: "later" } } }
        )");
        EXPECT_FALSE(broken->TryGetCurrentActivityTimeRange(7, start));
    }

    EXPECT_EQ(*schedule->TryGetActivityTimeRangeById(31, 2), (ActivityTimeRange{31, 2, start, start + 2 * day}));
    EXPECT_EQ(schedule->GetBoardId(31, 2), "board-b");
    // The activity exists but has no run 3, so both numbers must match.
    EXPECT_EQ(schedule->GetBoardId(31, 3), std::nullopt);
    EXPECT_EQ(schedule->TryGetRelatedActivityInfo("board-b")->SubActivityId, 2);
    EXPECT_EQ(schedule->TryGetRelatedActivityInfo("")->ActivityId, 32u);
    EXPECT_FALSE(schedule->TryGetRelatedActivityInfo("Board-b"));

    // A finish equal to now is not after it.
    EXPECT_EQ(schedule->TryGetClosestActivityFinishTime(finish), start + 2 * day);
    // One millisecond earlier the first run's finish is still ahead and is the closest. The moment
    // start + 4 days is the last finish of the schedule, so nothing follows it.
    EXPECT_EQ(schedule->TryGetClosestActivityFinishTime(finish - 1), finish);
    EXPECT_FALSE(schedule->TryGetClosestActivityFinishTime(start + 4 * day));
}

// A match's points by its activity's tasks: a victory, each full unit of the coins counted (one
// coin a unit when the task names none), each full unit of customers served.
TEST(MatchPoints, EachTaskCountsItsWholeUnits) {
    struct Case {
        const char* tasks;
        std::uint32_t victory, coins, customers;
    };
    // The match below has 40 + 5 = 45 coins, plus 12 from boosters. With a unit of 10 that is 4
    // and 1 full units, worth 2 points each, so 10. Seven customers in units of 2 make 3 units,
    // worth 15. A missing coin unit counts as 1, but a unit given as 0 yields no points, and so
    // does a missing customer unit.
    const Case cases[] = {
        {"Tasks { ID: EventTaskVictory Data { Progress: 3 } }", 3, 0, 0},
        {"Tasks { ID: EventTaskEarnCoins Data { Progress: 2 Params { Coins: 10 } } }", 0, 2 * 4 + 2 * 1, 0},
        {"Tasks { ID: EventTaskEarnCoins Data { Progress: 1 } }", 0, 45 + 12, 0},
        {"Tasks { ID: EventTaskEarnCoins Data { Progress: 1 Params { Coins: 0 } } }", 0, 0, 0},
        {"Tasks { ID: EventTaskServeCustomers Data { Progress: 5 Params { Customers: 2 } } }", 0, 0, 5 * 3},
        {"Tasks { ID: EventTaskServeCustomers Data { Progress: 5 } }", 0, 0, 0},
    };
    MatchProgressInput match;
    match.won = true;
    match.customerMoney = 40;
    match.victoryBonusMoney = 5;
    match.boosterBonusMoney = 12;
    match.servedCustomers = 7;
    match.remainingGold = 1000;  // the cap is far
    for (const Case& c : cases) {
        SvConfigGame::Activity activity;
        ASSERT_TRUE(google::protobuf::TextFormat::ParseFromString(c.tasks, &activity)) << c.tasks;
        const ProgressPointsInfo points = ActivityProgressPoints(activity, match);
        // All three kinds are checked for each row, so a task that added points to another kind
        // would be caught.
        EXPECT_EQ(points.VictoryBonusPoints, c.victory) << c.tasks;
        EXPECT_EQ(points.CoinsBonusPoints, c.coins) << c.tasks;
        EXPECT_EQ(points.CustomersBonusPoints, c.customers) << c.tasks;
    }
    // The gold left caps the coins counted only when it is below the customers' money.
    SvConfigGame::Activity coins;
    ASSERT_TRUE(
        google::protobuf::TextFormat::ParseFromString("Tasks { ID: EventTaskEarnCoins Data { Progress: 1 } }", &coins));
    // The limit is compared with the customers' 40 coins, not with the 45 that include the victory
    // bonus. At 41 and 40 the full 45 count, while at 39 the whole 45 is replaced by 39. The 12
    // from boosters are added after the limit in each case.
    for (const auto& [left, counted] : {std::pair{40u, 45u + 12u}, {39u, 39u + 12u}, {41u, 45u + 12u}}) {
        match.remainingGold = left;
        EXPECT_EQ(ActivityProgressPoints(coins, match).CoinsBonusPoints, counted) << left;
    }
}

}  // namespace
}  // namespace Zestory

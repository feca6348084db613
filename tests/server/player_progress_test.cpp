#include "server/economy/player_progress.h"

#include <gtest/gtest.h>

#include <google/protobuf/text_format.h>

#include <limits>

namespace Zestory::Server {
namespace {

// Two runs of activity 22, the newer first, and one of activity 31.
pdata::PDataGameBase Played() {
    pdata::PDataGameBase game;
    EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(
        R"(Events { Events { ID: 4 Activity { ID: 22 SubActivityID: 2 Progress { Value: 7 } } }
                    Events { ID: 4 Activity { ID: 22 SubActivityID: 1 Progress { Value: 30 } } }
                    Events { ID: 5 Activity { ID: 31 Progress { Value: 12 } } } })",
        &game));
    return game;
}

TEST(PlayerProgress, ProgressIsReadFromTheActivitysOwnEntries) {
    const pdata::PDataGameBase game = Played();
    EXPECT_EQ(ActivityProgress(game, 22, 1), 30u);
    EXPECT_EQ(ActivityProgress(game, 22, 2), 7u);
    EXPECT_EQ(ActivityProgress(game, 22, 3), 0u);
    EXPECT_EQ(ActivityProgress(game, 31, 0), 12u);
    // The first entry is the newest run's.
    EXPECT_EQ(BestActivityProgress(game, 22), 7u);
    EXPECT_EQ(BestActivityProgress(game, 31), 12u);
    EXPECT_EQ(BestActivityProgress(game, 40), 0u);
}

// A new run of an activity goes in front of its older runs, with their gold cap; a run already
// there is found, and a first run of an activity goes last.
TEST(PlayerProgress, ANewRunIsPutInFrontOfTheActivitysOlderRuns) {
    pdata::PDataGameBase game = Played();
    game.mutable_events()->mutable_events(0)->mutable_activity()->mutable_goldcap();
    const auto order = [&] {
        std::string text;
        for (const auto& entry : game.events().events())
            text +=
                std::to_string(entry.activity().id()) + "/" + std::to_string(entry.activity().subactivityid()) + " ";
        return text;
    };
    EXPECT_EQ(&ActivityEntry(game, 4, 22, 1), &game.events().events(1));
    EXPECT_EQ(order(), "22/2 22/1 31/0 ");
    ActivityEntry(game, 4, 22, 3).mutable_activity()->mutable_progress()->set_value(1);
    EXPECT_EQ(order(), "22/3 22/2 22/1 31/0 ");
    EXPECT_TRUE(game.events().events(0).activity().has_goldcap());
    EXPECT_EQ(ActivityProgress(game, 22, 3), 1u);
    // The older run is the one just before the new entry.
    ActivityEntry(game, 5, 31, 1);
    EXPECT_EQ(order(), "22/3 22/2 22/1 31/1 31/0 ");
    EXPECT_FALSE(game.events().events(3).activity().has_goldcap());
    ActivityEntry(game, 6, 40, 0);
    EXPECT_EQ(order(), "22/3 22/2 22/1 31/1 31/0 40/0 ");
}

// A won level is found in its run's chain by its id, played once more and completed, and marked as
// the one played last; a level not in the chain yet is added to it.
TEST(PlayerProgress, AWonLevelIsCountedInItsRunsChain) {
    pdata::PDataGameBase game = Played();
    config_game::Activity activity;
    activity.set_id(22);
    const auto chain = [&] {
        std::string text;
        for (const auto& level : game.events().events(1).activity().levels().levels())
            text += std::to_string(level.levelid()) + ":" + std::to_string(level.playedcounter()) +
                    (level.iscompleted() ? "c" : "") + (level.isrecentlyplayed() ? "r" : "") + " ";
        return text;
    };
    CompleteLevel(game, 4, activity, 1, 501, 5);
    CompleteLevel(game, 4, activity, 1, 502, 5);
    EXPECT_EQ(chain(), "501:1c 502:1cr ");
    CompleteLevel(game, 4, activity, 1, 501, 5);
    EXPECT_EQ(chain(), "501:2cr 502:1c ");
    EXPECT_EQ(ActivityProgress(game, 22, 1), 45u);
    EXPECT_EQ(ActivityProgress(game, 22, 2), 7u) << "another run";
}

// A run's activity is listed completed once, when the last level of its chain is won, and stays
// listed once however often its levels are won again; an activity with no levels never completes.
TEST(PlayerProgress, AnActivityIsListedCompletedOnceWhenItsWholeChainIsWon) {
    pdata::PDataGameBase game = Played();
    config_game::Activity activity;
    activity.set_id(22);
    activity.mutable_levels()->add_levels(501);
    activity.mutable_levels()->add_levels(502);
    config_game::Activity empty;
    empty.set_id(31);
    const auto listed = [&](std::uint32_t activityId, std::int64_t sub) {
        int count = 0;
        for (const auto& done : ActivityEntry(game, 4, activityId, sub).completedprogresses())
            count += done.activityid() == activityId ? 1 : 0;
        return count;
    };
    CompleteLevel(game, 4, activity, 1, 502, 5);
    CompleteLevel(game, 4, activity, 1, 503, 5);
    EXPECT_EQ(listed(22, 1), 0) << "501 is still to win";
    CompleteLevel(game, 4, activity, 1, 501, 5);
    EXPECT_EQ(listed(22, 1), 1);
    CompleteLevel(game, 4, activity, 1, 501, 5);
    CompleteLevel(game, 4, activity, 1, 502, 5);
    EXPECT_EQ(listed(22, 1), 1);
    EXPECT_EQ(listed(22, 2), 0) << "another run";
    CompleteLevel(game, 5, empty, 0, 601, 5);
    EXPECT_EQ(listed(31, 0), 0);
    config_game::Activity single;
    single.set_id(41);
    single.mutable_levels()->add_levels(701);
    CompleteLevel(game, 6, single, 0, 701, 5);
    EXPECT_EQ(listed(41, 0), 1) << "a chain of one level is whole once that level is won";
}

// Counts near the top of their range stay there instead of wrapping round to small numbers.
TEST(PlayerProgress, PlayCountsAndProgressStopAtTheirLargestValue) {
    pdata::PDataGameBase game = Played();
    config_game::Activity activity;
    activity.set_id(22);
    CompleteLevel(game, 4, activity, 1, 501, 5);
    auto& info = *ActivityEntry(game, 4, 22, 1).mutable_activity();
    info.mutable_levels()->mutable_levels(0)->set_playedcounter(std::numeric_limits<std::uint32_t>::max() - 1);
    info.mutable_progress()->set_value(std::numeric_limits<std::uint32_t>::max() - 3);
    CompleteLevel(game, 4, activity, 1, 501, 2);
    EXPECT_EQ(info.levels().levels(0).playedcounter(), std::numeric_limits<std::uint32_t>::max());
    EXPECT_EQ(ActivityProgress(game, 22, 1), std::numeric_limits<std::uint32_t>::max() - 1);
    CompleteLevel(game, 4, activity, 1, 501, 5);
    EXPECT_EQ(info.levels().levels(0).playedcounter(), std::numeric_limits<std::uint32_t>::max());
    EXPECT_EQ(ActivityProgress(game, 22, 1), std::numeric_limits<std::uint32_t>::max());
}

}  // namespace
}  // namespace Zestory::Server

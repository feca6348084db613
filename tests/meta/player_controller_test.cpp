/*
 * Checks how the player controller builds the experience road from config, counts the rewards that
 * can be taken, takes them and notices level-ups. Entry and Game write protobuf text for the
 * config and the player's state, and PlayerWorld feeds both to a MetaWorld. The road goes in at
 * construction, Start loads the first state, and later pushes play the part of server updates
 * whose effects are read from the controller. Requests to take a reward land in the world's tavo,
 * where a test can inspect or answer them.
 */
#include <gtest/gtest.h>

#include "earn_details.h"
#include "meta_world.h"

namespace Zestory {
namespace {

using Testing::MetaWorld;
constexpr int ExpRoadSource = 1;

// The manual reward gets the entry's own id, so tests can name a reward by its entry. Level 0
// leaves out NewAccountLevel altogether.
std::string Entry(int id, int threshold, int level, bool manual = true) {
    std::string text = "ExpRoad { ID: " + std::to_string(id) + " Threshold: " + std::to_string(threshold);
    if (level) text += " NewAccountLevel { ID: " + std::to_string(level) + " }";
    if (manual)
        text +=
            " ProgressReward { Manual { ID: " + std::to_string(id) + " Tokens { TokenTypeID: 'gold' Count: 10 } } }";
    return text + " }";
}

std::string Game(int exp, const std::string& more = "") {
    return "Tokens { ActualTokens { TokenTypeID: 'exp' Count: " + std::to_string(exp) + " } } " + more;
}

struct PlayerWorld : MetaWorld {
    // Points at 100 and 200 experience (levels 2 and 3); the start entry has no point.
    explicit PlayerWorld(const std::string& road = Entry(1, 0, 1) + Entry(2, 100, 2) + Entry(3, 200, 3)) {
        // The road has to be in the config before Start, which is why the constructor puts it
        // there and leaves starting to the test.
        Put(SvConfigCommon::ConfigDataTypeExpRoad, road);
    }
    Meta::Player::PlayerController& Player() { return meta.GetPlayerController(); }
    void RecordCounts() {
        Player().OnAvailableRewardsCountChanged.Add(meta, [this](std::uint32_t n) { raised.push_back(n); });
    }
    void SetExp(int exp, const std::string& more = "") {
        // Only the tokens field is named as changed.
        PushGame(Game(exp, more), {std::uint32_t(pdata::PDataGameBase::kTokensFieldNumber)});
    }
    std::vector<std::uint32_t> raised;
};

TEST(ExpRoad, PointsSkipEntriesWithoutThresholdOrManualRewardAndColourBoxesByLevel) {
    // Entry 8's reward is given without a tap: it has no box on the road.
    const std::string automatic = "ExpRoad { ID: 8 Threshold: 60 ProgressReward { Auto { ID: 8 } } }";
    // Of these eight entries five become points: entry 1 has threshold 0, entry 2 has no reward
    // and entry 8 has no manual one.
    PlayerWorld world(Entry(1, 0, 1) + Entry(2, 50, 0, false) + automatic + Entry(3, 100, 1) + Entry(4, 200, 2) +
                      Entry(5, 300, 3) + Entry(6, 400, 4) + Entry(7, 450, 0));
    world.Start(Game(120));
    const ProgressRoadData& road = world.Player().ExpRoadData();
    using enum RewardBoxType;
    struct Expected {
        std::uint32_t progress;
        std::string name;
        RewardBoxType box;
    };
    // The expected colours repeat every three levels, in step with level % 3: 1 and 4 are Blue, 2
    // is Yellow, 3 is Pink. Entry 7 opens no level, so it is named X and is Pink like remainder 0.
    const Expected expected[] = {
        {100, "1", Blue}, {200, "2", Yellow}, {300, "3", Pink}, {400, "4", Blue}, {450, "X", Pink}};
    // Must stop the test on a mismatch, as the loop indexes expected by the road's size.
    ASSERT_EQ(road.Points.size(), std::size(expected));
    for (std::size_t i = 0; i < road.Points.size(); ++i) {
        EXPECT_EQ(road.Points[i].Progress, expected[i].progress) << i;
        EXPECT_EQ(road.Points[i].Name, expected[i].name) << i;
        EXPECT_EQ(road.Points[i].Reward.BoxType, expected[i].box) << i;
        EXPECT_EQ(road.Points[i].TemplateName, "PlayerExpLevelUpRoadPointItem");
    }
    EXPECT_EQ(road.Points[0].RewardId, 3);
    EXPECT_EQ(road.CurrentProgress, 120u);

    // Set up again, the road is made afresh, not added to.
    world.Player().Init(world.meta.GetRewardsController());
    // road is a reference to the controller's own data, so it shows the state after the second
    // Init.
    EXPECT_EQ(road.Points.size(), std::size(expected));
}

TEST(ExpRoad, TheCountIsRaisedWhenExperienceChangesItAndOnEveryTakenReward) {
    PlayerWorld world;
    world.Start(Game(110));
    world.RecordCounts();
    EXPECT_EQ(world.Player().GetAvailableRewardsCount(), 1u);
    // A point is reached at its very threshold.
    EXPECT_EQ(world.Player().GetAvailableRewardsCount(99), 0u);
    EXPECT_EQ(world.Player().GetAvailableRewardsCount(100), 1u);
    EXPECT_EQ(world.Player().GetAvailableRewardsCount(199), 1u);
    EXPECT_EQ(world.Player().GetAvailableRewardsCount(200), 2u);
    world.SetExp(190);
    // From 110 to 190 no threshold is crossed: the count stays 1 and nothing is raised.
    EXPECT_TRUE(world.raised.empty());
    world.SetExp(150);
    world.SetExp(250);
    // Dropping to 150 still leaves one point reached; 250 passes 200 as well, so only that push
    // raises, with 2.
    EXPECT_EQ(world.raised, (std::vector<std::uint32_t>{2}));
    EXPECT_EQ(world.Player().ExpRoadData().CurrentProgress, 250u);

    // A reward taken elsewhere on the collection: raised, and the point is marked received.
    world.PushGame("RewardsCollection { " + MetaWorld::Taken(77, 6, 0) + " }",
                   {std::uint32_t(pdata::PDataGameBase::kRewardsCollectionFieldNumber)});
    // Reward 77 of source 6 is not on this road, so the same count of 2 is raised again.
    EXPECT_EQ(world.raised, (std::vector<std::uint32_t>{2, 2}));
    world.PushGame("RewardsCollection { " + MetaWorld::Taken(2, ExpRoadSource, 0) + " }",
                   {std::uint32_t(pdata::PDataGameBase::kRewardsCollectionFieldNumber)});
    EXPECT_EQ(world.raised, (std::vector<std::uint32_t>{2, 2, 1}));
    EXPECT_TRUE(world.Player().ExpRoadData().Points[0].IsRewardReceived);
    EXPECT_FALSE(world.Player().ExpRoadData().Points[1].IsRewardReceived);
}

TEST(ExpRoad, ARoadRewardIsTakenFromTheExpRoadSourceInGroupZero) {
    PlayerWorld world;
    world.Start(Game(250, "RewardsCollection { " + MetaWorld::Taken(2, ExpRoadSource, 0) + " }"));
    EXPECT_TRUE(world.Player().ExpRoadData().Points[0].IsRewardReceived);
    // 250 experience reaches both points, and reward 2 is already taken, which leaves one.
    EXPECT_EQ(world.Player().GetAvailableRewardsCount(), 1u);
    world.Player().GetReward(3, false, RewardBoxType::Pink);
    ASSERT_EQ(world.tavo.takeReward.size(), 1u);
    EXPECT_EQ(world.tavo.takeReward[0].rewardId, 3);
    EXPECT_EQ(world.tavo.takeReward[0].source, std::uint32_t(ExpRoadSource));
    EXPECT_EQ(world.tavo.takeReward[0].groupId, 0);
}

// The gold of a road box is told with the level it belongs to and its own reward.
TEST(ExpRoad, ARoadRewardIsToldWithItsLevelAndItsId) {
    PlayerWorld world;
    world.Start(Game(250));
    Analytic::AnalyticManager manager{Analytic::AnalyticSdks{nullptr, nullptr, nullptr, nullptr}, nullptr};
    Testing::EarnDetails details;
    world.Player().GetReward(3, false, RewardBoxType::Pink);
    ASSERT_EQ(world.tavo.takeReward.size(), 1u);
    const std::string gold = "Rewards { Tokens { TokenTypeID: 'gold' Count: 10 } }";
    world.tavo.AnswerTakeReward(0, 200, &gold);
    // Entry 3 opens level 3 and carries reward 3, hence the same number in both details.
    EXPECT_EQ(details.earned, std::vector<std::string>{"detail_1=3 detail_2=3 "});
}

TEST(ExpRoad, ALevelUpIsToShowUntilThePlayerWindowHadTheFocus) {
    PlayerWorld world;
    world.Start(Game(50));
    EXPECT_FALSE(world.Player().HasLevelsToShow());
    world.SetExp(120);
    EXPECT_TRUE(world.Player().HasLevelsToShow());
    world.Player().OnPlayerWindowFocus();
    EXPECT_FALSE(world.Player().HasLevelsToShow());
    // 180 is still level 2, already seen when the window had the focus; 220 passes 200 and brings
    // level 3.
    world.SetExp(180);
    EXPECT_FALSE(world.Player().HasLevelsToShow());
    world.SetExp(220);
    EXPECT_TRUE(world.Player().HasLevelsToShow());
}

}  // namespace
}  // namespace Zestory

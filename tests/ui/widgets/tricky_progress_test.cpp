#include "ui/widgets/tricky_progress.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/engine_fixture.h"
#include "engine/scene/scene_object.h"
#include "support/log_guard.h"
#include "ui/widgets/level_progress_animator.h"

namespace Zestory {
namespace {

using Parts = std::vector<float>;

TEST(TrickyProgressConfig, GivesEveryStarCountAUsableListAndSaysWhatWasWrong) {
    TrickyProgressConfig config;
    config.trickyProgressSettings = {{3, {0.5f, 0.4f, 0.9f}}, {2, {0.2f}}};
    {
        Testing::ExpectLogError bad("tricky progress config parts not valid");
        EXPECT_EQ(config.GetPartsForStarCount(3), (Parts{0, 0.5f, 0.5f, 0.9f}));
        EXPECT_EQ(bad.Count(), 1);
    }
    {
        Testing::ExpectLogError count("tricky progress config part count not valid");
        EXPECT_EQ(config.GetPartsForStarCount(2), (Parts{0, 0.2f, 1}));
    }
    const Parts even = config.GetPartsForStarCount(4);
    ASSERT_EQ(even.size(), 5u);
    EXPECT_FLOAT_EQ(even[1], 0.25f);
    EXPECT_EQ(config.GetPartsForStarCount(0), (Parts{0}));
}

// The coop stars' arc takes the settings made for their count; for another count, those of the
// nearest count, the first listed of two as near; with none at all the stars keep their places.
TEST(TrickyProgressConfig, TheArcOfAStarCountWithoutSettingsTakesTheNearestCounts) {
    TrickyProgressConfig config;
    config.radialPlacementSettings = {{1, 10}, {3, 30}, {5, 50}, {4, 40}};
    const std::pair<int, float> cases[] = {{3, 30}, {4, 40}, {2, 10}, {9, 50}, {0, 10}};
    for (auto [count, angle] : cases) {
        const auto settings = config.GetRadialPlacementSettings(count);
        ASSERT_TRUE(settings) << count;
        EXPECT_EQ(settings->angleDelta, angle) << count;
    }
    EXPECT_TRUE(Testing::LogContains("radial palcement settings for stars not found"));
    EXPECT_FALSE(TrickyProgressConfig{}.GetRadialPlacementSettings(3));
}

struct Tricky : Testing::SceneFixture {};

TEST_F(Tricky, MovesLinearlyInsideEachTier) {
    TrickyProgressConfig config;
    config.trickyProgressSettings = {{3, {0.3f, 0.6f, 1.0f}}};
    files.Write("T.yaml", "TrickyProgress: {}\n");
    auto& tricky = *scene.Instantiate("T")->GetComponent<TrickyProgress>();
    tricky.Init({100, 300, 1000}, config);
    const std::pair<int, float> cases[] = {{0, 0},      {50, 0.15f}, {100, 0.3f}, {200, 0.45f},
                                           {650, 0.8f}, {1000, 1},   {5000, 1}};
    for (auto [money, value] : cases) EXPECT_NEAR(tricky.GetNormalizedProgress(money), value, 1e-5f) << money;
}

TEST_F(Tricky, StarsAreCopiedOnlyWhenTooFew) {
    files.Write(
        "S.yaml",
        "RectTransform: {}\nStarsController: {starPrototype: Star}\nStar: {active: false, RectTransform: {}}\n");
    auto& stars = *scene.Instantiate("S")->GetComponent<StarsController>();
    stars.ShowStars(3);
    stars.ShowStars(5);
    EXPECT_EQ(stars.MadeCount(), 5u);
    stars.ShowStars(2);
    EXPECT_EQ(stars.MadeCount(), 5u);
    int shown = 0;
    for (std::size_t i = 0; i < stars.Object().ChildCount(); ++i) shown += stars.Object().GetChild(i).ActiveSelf();
    EXPECT_EQ(shown, 2);
}

TEST(LevelProgressAnimator, StopsAtEachLevelsLastPointBeforeMovingOn) {
    LevelProgressAnimator counter({30, 10, 20}, FunctionType::linear);
    counter.Run(5u, 25u, 0.0f, 0.1f);
    std::vector<std::uint32_t> seen;
    for (int i = 1; i <= 20 && counter.IsRunning(); ++i) {
        counter.Update(i * 0.1f);
        seen.push_back(counter.TotalProgress);
    }
    const auto at = [&](std::uint32_t v) { return std::find(seen.begin(), seen.end(), v) - seen.begin(); };
    EXPECT_LT(at(9), seen.size());
    EXPECT_LT(at(19), seen.size());
    EXPECT_EQ(seen.back(), 25u);
    EXPECT_EQ(counter.LevelIndex, 2);
    EXPECT_EQ(counter.InLevelProgress, 5u);
    EXPECT_FALSE(counter.IsRunning());
}

// A count of under a second still runs along its curve: half way through its time it is half way.
TEST(LevelProgressAnimator, AShortCountRunsOverItsTime) {
    LevelProgressAnimator counter({100}, FunctionType::linear);
    counter.Run(10u, 50u, 2.0f, 0.5f);
    counter.Update(2.25f);
    EXPECT_EQ(counter.TotalProgress, 30u);
    EXPECT_TRUE(counter.IsRunning());
    counter.Update(2.5f);
    EXPECT_EQ(counter.TotalProgress, 50u);
}

// The bar's share within its level: a level one point wide is empty at its start and full at its end.
TEST(LevelProgressAnimator, TheShareOfALevelOnePointWideIsEmptyThenFull) {
    struct Case {
        std::uint32_t total;
        std::int32_t level;
        float share;
    };
    for (const Case& c : {Case{10, 1, 0.0f}, Case{11, 2, 0.0f}, Case{5, 0, 0.5f}, Case{15, 2, 4.0f / 9}}) {
        LevelProgressAnimator counter({10, 11, 20}, FunctionType::linear);
        counter.Run(c.total, c.total, 0.0f, 0.0f);
        counter.Update(1.0f);
        EXPECT_EQ(counter.LevelIndex, c.level) << c.total;
        EXPECT_FLOAT_EQ(counter.InLevelProgressNorm, c.share) << c.total;
    }
}

// A count that jumps at once still stops on the last point of every tier it enters, also when it
// lands exactly on the next tier's threshold.
TEST(LevelProgressAnimator, AJumpShowsTheLastPointOfEachTierItCrosses) {
    struct Case {
        std::uint32_t from, to;
        std::vector<std::uint32_t> shown;
    };
    const Case cases[] = {
        {9, 20, {19, 20}}, {9, 30, {19, 29, 30}}, {5, 25, {9, 19, 25}}, {9, 10, {10}}, {12, 18, {18}}};
    for (const Case& c : cases) {
        LevelProgressAnimator counter({10, 20, 30}, FunctionType::linear);
        counter.Run(c.from, c.to, 0.0f, 0.0f);
        std::vector<std::uint32_t> seen;
        for (int i = 1; i <= 6 && counter.IsRunning(); ++i) {
            counter.Update(float(i));
            seen.push_back(counter.TotalProgress);
        }
        EXPECT_EQ(seen, c.shown) << c.from << " to " << c.to;
    }
}

// Given a speed, a count takes as long as its distance needs at that many points a second.
TEST(LevelProgressAnimator, ACountAtASpeedTakesItsDistanceOverThatSpeed) {
    LevelProgressAnimator counter({100}, FunctionType::linear);
    counter.Run(10u, 50u, 1.0f, 20u);  // 40 points at 20 a second: two seconds
    counter.Update(2.0f);
    EXPECT_EQ(counter.TotalProgress, 30u);
    EXPECT_TRUE(counter.IsRunning());
    counter.Update(3.0f);
    EXPECT_EQ(counter.TotalProgress, 50u);
    EXPECT_FALSE(counter.IsRunning());
}

}  // namespace
}  // namespace Zestory

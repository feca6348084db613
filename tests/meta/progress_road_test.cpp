/*
 * Checks how a progress road finds its largest point and tells whether a reward is waiting, on
 * small roads built from a progress and pairs of threshold and received.
 */
#include <gtest/gtest.h>

#include "meta/lobby/progress_road_data.h"

namespace Zestory {
namespace {

ProgressRoadData Road(std::uint32_t progress, std::initializer_list<std::pair<std::uint32_t, bool>> points) {
    ProgressRoadData road;
    road.CurrentProgress = progress;
    for (auto [threshold, received] : points)
        road.Points.push_back({.Progress = threshold, .IsRewardReceived = received});
    return road;
}

TEST(ProgressRoad, ReachedUntakenPointMakesARewardAvailable) {
    struct Case {
        ProgressRoadData road;
        std::uint32_t max;
        bool available;
    };
    // At 35 the points 10 and 30 are taken and 50 is not reached, so nothing waits. At 60 the
    // taken 50 must not hide the untaken 40 listed after it.
    const Case cases[] = {
        {Road(0, {}), 0, false},
        {Road(10, {{10, false}, {20, false}}), 20, true},  // exactly at the threshold
        {Road(9, {{10, false}}), 10, false},
        {Road(35, {{10, true}, {30, true}, {50, false}}), 50, false},
        {Road(60, {{50, true}, {40, false}}), 50, true},  // the largest point, wherever it stands
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.road.GetMaxProgress(), c.max);
        EXPECT_EQ(c.road.IsAnyRewardAvailable(), c.available);
    }
    auto road = Road(30, {{10, false}});
    road.Clear();
    EXPECT_TRUE(road.Points.empty());
    EXPECT_EQ(road.CurrentProgress, 0u);
}

}  // namespace
}  // namespace Zestory

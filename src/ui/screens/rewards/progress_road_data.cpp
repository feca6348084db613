/*
 * Answers questions about a reward road by scanning its points, with a threshold equal to the
 * progress counted as reached.
 */
#include "ui/screens/rewards/progress_road_data.h"

#include <algorithm>

namespace Zestory {

std::uint32_t ProgressRoadData::GetMaxProgress() const {
    std::uint32_t max = 0;
    for (const auto& point : Points) max = std::max(max, point.Progress);
    return max;
}

std::uint32_t ProgressRoadData::GetPointsCountWithLowerProgress(std::uint32_t progress) const {
    // With thresholds 100, 200 and 300, a progress of 200 gives 2.
    return std::uint32_t(
        std::count_if(Points.begin(), Points.end(), [&](const auto& p) { return p.Progress <= progress; }));
}

void ProgressRoadData::Clear() {
    CurrentProgress = 0;
    Points.clear();
}

bool ProgressRoadData::IsAllRewardsReceived() const {
    // True for a road without points, since no point contradicts it.
    return std::all_of(Points.begin(), Points.end(), [](const auto& p) { return p.IsRewardReceived; });
}

bool ProgressRoadData::IsAnyRewardAvailable() const {
    return std::any_of(Points.begin(), Points.end(),
                       [&](const auto& p) { return p.Progress <= CurrentProgress && !p.IsRewardReceived; });
}

}  // namespace Zestory

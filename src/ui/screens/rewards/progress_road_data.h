#pragma once
// The model of a reward road: points at progress thresholds, each with its reward, and the owner's
// progress along it. The meta controllers build and keep it (the lobby's activity road, the
// player's experience road); the road widget only shows it and hands clicks back.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/widgets/reward_visual_data.h"

namespace Zestory {

struct ProgressRoadPoint {
    // The UI-pool name of the item that shows the point.
    std::string TemplateName;
    std::string Name;
    std::uint32_t Progress = 0;
    std::int64_t RewardId = 0;
    bool IsRewardReceived = false;
    RewardsContainerVisualData RewardContainer;
};

class ProgressRoadData {
public:
    // Ascending by Progress; every algorithm of the road relies on it.
    std::vector<ProgressRoadPoint> Points;
    std::uint32_t CurrentProgress = 0;

    // The largest threshold; 0 without points.
    std::uint32_t GetMaxProgress() const;
    // Points with Progress <= progress.
    std::uint32_t GetPointsCountWithLowerProgress(std::uint32_t progress) const;
    void Clear();
    bool IsAllRewardsReceived() const;
    // Some point is reached and not received.
    bool IsAnyRewardAvailable() const;
};

// The collect callback of a reached point.
using GetRewardFromRoadDelegate = std::function<void(std::int64_t rewardId, bool packInLootbox, RewardBoxType boxType)>;

}  // namespace Zestory

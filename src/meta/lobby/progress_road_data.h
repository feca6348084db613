#pragma once
// The progress road of an activity as the lobby and the player window draw it: reward points at
// thresholds, and how far the player has come.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "ui/widgets/reward_visual_data.h"

namespace Zestory {

// The colour of a reward box; the numbers are the box views' own.
enum class RewardBoxType { Pink = 0, Blue = 1, Yellow = 2, Stars = 3 };

// What a point's reward shows: its visual items and the box they come out of.
struct RewardContainer {
    std::vector<RewardVisualData> Items;
    RewardBoxType BoxType = RewardBoxType::Blue;
};

struct ProgressRoadPoint {
    std::string TemplateName;
    std::string Name;
    std::uint32_t Progress = 0;  // the threshold
    std::int64_t RewardId = 0;
    bool IsRewardReceived = false;
    RewardContainer Reward;
};

struct ProgressRoadData {
    std::vector<ProgressRoadPoint> Points;
    std::uint32_t CurrentProgress = 0;

    void Clear() {
        Points.clear();
        CurrentProgress = 0;
    }
    // The largest threshold; 0 for an empty road.
    std::uint32_t GetMaxProgress() const {
        std::uint32_t max = 0;
        for (const auto& point : Points) max = std::max(max, point.Progress);
        return max;
    }
    // Some point is reached and its reward not yet taken.
    bool IsAnyRewardAvailable() const {
        return std::any_of(Points.begin(), Points.end(), [this](const ProgressRoadPoint& point) {
            return !point.IsRewardReceived && point.Progress <= CurrentProgress;
        });
    }
};

}  // namespace Zestory

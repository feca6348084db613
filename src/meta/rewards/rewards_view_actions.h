#pragma once
// How the rewards window plays a reveal: the list to show, the box it comes out of and whether a
// lootbox opens first. The window raises its animation-finished event when the reveal ends.

#include <cstdint>
#include <vector>

#include "meta/lobby/progress_road_data.h"
#include "meta/rewards/reward_model.h"

namespace Zestory {

enum class LootboxAnimationType { None = 0, LootboxOpen = 1 };

// A reward list turned into what the rewards window shows.
struct ConvertedReward {
    std::vector<RewardModel> Rewards;
    RewardBoxType BoxType = RewardBoxType::Blue;
    bool PackInLootbox = false;
};

}  // namespace Zestory

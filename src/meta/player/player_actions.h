#pragma once
// What the player window asks of the player controller.

#include <cstdint>

#include "meta/lobby/progress_road_data.h"

namespace Zestory {

class IPlayerActions {
public:
    virtual ~IPlayerActions() = default;
    virtual void GetReward(std::int64_t rewardId, bool packInLootbox, RewardBoxType boxType) = 0;
    virtual void OnPlayerWindowFocus() = 0;
};

}  // namespace Zestory

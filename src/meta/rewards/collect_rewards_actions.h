#pragma once
// What the collect-rewards window asks of its controller, and what it is shown with.

#include "meta/lobby/progress_road_data.h"

namespace Zestory {

class ICollectRewardsControllerActions {
public:
    virtual ~ICollectRewardsControllerActions() = default;
    // Takes every offered reward in one reveal.
    virtual void TakeRewards() = 0;
};

struct CollectRewardsWindowData {
    bool IsEvent = false;
    RewardBoxType BoxType = RewardBoxType::Blue;
};

}  // namespace Zestory

#pragma once
// What the ladder window asks of the ladder controller that opened it.

#include <string>
#include <vector>

#include "config/game_config/config_reward.pb.h"
#include "meta/lobby/progress_road_data.h"
#include "schema/config_namespaces.h"
#include "ui/widgets/reward_visual_data.h"

namespace Zestory {

class RectTransform;

class ILadderActions {
public:
    virtual ~ILadderActions() = default;
    // A row of another player was tapped; the friend tooltip of that user at the row.
    virtual void OnElementClick(const std::string& userId, RectTransform& anchor) = 0;
    // The player takes the own place's reward, in the box of that colour.
    virtual void TakeLadderReward(RewardBoxType boxType, bool packInLootbox) = 0;
    // What a place's reward holds, as the reward tooltip shows it.
    virtual std::vector<RewardVisualData> RewardVisualItems(const SvConfigGame::Reward& reward) = 0;
};

}  // namespace Zestory

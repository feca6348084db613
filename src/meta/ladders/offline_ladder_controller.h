#pragma once
// The offline ladder: an activity's made-up players with fixed scores, and the player ranked
// among them by the own progress. The first place takes the fake ladder's reward. Nothing here
// calls a service.

#include <cstdint>

#include "base/log.h"
#include "config/game_config/config_events.pb.h"
#include "meta/ladders/abstract_ladder_controller.h"

namespace Zestory {

class OfflineLadderController : public AbstractLadderController {
public:
    void Init(RewardsController& rewards);
    void Release() override;
    // True when the activity has a fake ladder.
    bool TryUpdateOfflineLadder(std::uint32_t eventId, std::uint32_t activityId);
    void OpenLadderWindow(std::uint32_t eventId, std::uint32_t activityId);
    std::uint32_t CurrentLadderActivityId() const { return ladderData.ActivityId; }
    bool IsLadderRewardAvailable() const { return ladderData.ActualRewardStatus == LadderRewardStatus::Available; }
    const LadderData& Data() const { return ladderData; }

    void OnElementClick(const std::string&, RectTransform&) override {}
    void TakeLadderReward(RewardBoxType boxType, bool packInLootbox) override;
    void OnPlayerAvatarChanged(const std::string& avatar) override;

private:
    void InitLadderPlayers(const SvConfigGame::Activity::FakeLadderConfig& fake);
    void UpdateLadderStatus();
    // A window closed some other way than by taking its reward takes its hint along.
    void OnCloseWindow() {
        StopPointingAtOwnReward(false);
        ladderWindow = {};
    }
    void RewardsCollectionChangedHandler();

    Logger log{"OfflineLadderController"};
    LadderData ladderData;
};

}  // namespace Zestory

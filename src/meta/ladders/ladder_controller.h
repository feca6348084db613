#pragma once
// The live ladder: the rating board of the activity selected on the event map, loaded from the
// ratings service, ranked, followed through live, calculating and final, and its reward granted
// once the results are final. The lobby's ladder button opens it.

#include <cstdint>

#include "base/event.h"
#include "meta/ladders/abstract_ladder_controller.h"

namespace Zestory {

class MapController;
namespace Meta::Timers {
class TimerManager;
}

class LadderController : public AbstractLadderController {
public:
    Event<> LadderChangedEvent;

    void Init(RewardsController& rewards, Meta::Timers::TimerManager& timers, MapController& map);
    void Release() override;
    void OpenLadderWindow();
    bool IsRewardAvailable() const { return ladderData.ActualRewardStatus == LadderRewardStatus::Available; }
    bool IsLadderRewardPossible() const;
    const LadderData& Data() const { return ladderData; }

    void OnElementClick(const std::string& userId, RectTransform& anchor) override {
        ShowFriendTooltip(userId, anchor);
    }
    void TakeLadderReward(RewardBoxType boxType, bool packInLootbox) override;
    void OnPlayerAvatarChanged(const std::string& avatar) override;

private:
    void SetupLadder();
    void UpdateLadder();
    void OnBoardUpdated(const std::string& boardId, bool prevResultsOnly);
    void OnBoardUpdateFailed(const std::string& boardId, bool prevResultsOnly);
    void ScheduleLadderTimers(std::int64_t endTime);
    void OnCloseWindow();
    void RewardsCollectionChangedHandler();
    std::uint32_t TimerId() const;
    LadderStatus StatusOf(std::int64_t endTime) const;
    bool IsOpenHere() const;

    LadderData ladderData;
    Meta::Timers::TimerManager* timerManager = nullptr;
    MapController* mapController = nullptr;
    std::int64_t ladderCalculationTime = 0;
};

}  // namespace Zestory

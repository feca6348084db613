#pragma once
// The experience road: the player's experience as account levels and road rewards. It builds the
// road once from the balance, keeps its received flags and progress in step with the profile,
// counts the rewards that can be taken, takes one when the player window asks, and offers the
// player window to open by itself after a level the player has not yet seen.

#include <cstdint>

#include "base/event.h"
#include "base/lifetime.h"
#include "meta/lobby/progress_road_data.h"
#include "meta/player/player_actions.h"

namespace Zestory {

class RewardsController;
class PlayerWindow;

namespace Meta::Player {

class PlayerController : public IPlayerActions, public Trackable {
public:
    static constexpr const char* PointTemplateName = "PlayerExpLevelUpRoadPointItem";
    // The box colours other than Stars.
    static constexpr std::int32_t BoxVariantsCount = 3;

    // The new number of road rewards that can be taken.
    Event<std::uint32_t> OnAvailableRewardsCountChanged;

    void Init(RewardsController& rewardsController);
    void Release();

    // IPlayerActions
    void GetReward(std::int64_t rewardId, bool packInLootbox, RewardBoxType boxType) override;
    void OnPlayerWindowFocus() override;

    void OpenPlayerWindow();
    bool IsPlayerWindowOpened() const { return playerWindowOpened; }
    // A level has been reached that the player window has not shown yet.
    bool HasLevelsToShow() const;
    std::uint32_t GetAvailableRewardsCount() const;
    std::uint32_t GetAvailableRewardsCount(std::uint32_t exp) const;
    void SetPlayerWindowToAutoOpen(bool openIsPossible);

    const ProgressRoadData& ExpRoadData() const { return expRoadData; }
    // The box of a point that opens `level` (0: none).
    static RewardBoxType BoxTypeOfLevel(std::uint32_t level);

private:
    void FillRoad();
    void UpdatePlayerProgress(std::uint32_t currentProgress);
    void UpdateOpenWindow();
    void PlayerExpChangedHandler(std::uint32_t now, std::uint32_t before);
    void PlayerRewardsCollectionChangedHandler();
    void PlayerWindowClosed();

    RewardsController* rewardsController = nullptr;
    ProgressRoadData expRoadData;
    std::uint32_t lastShowedLevel = 0;
    bool playerWindowOpened = false;
};

}  // namespace Meta::Player
}  // namespace Zestory

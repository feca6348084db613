#pragma once
// What the lobby screens (the shell and its play screen) ask of the lobby controller.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/render/texture.h"
#include "meta/lobby/progress_road_data.h"
#include "meta/start_level/matchmaker_info.h"

namespace Zestory {

namespace Meta::Season {
class SeasonModel;
}

// Why the name window is open.
enum class EnterNamePopupState { Social = 0, Settings = 1 };

class ILobbyControllerActions {
public:
    virtual ~ILobbyControllerActions() = default;

    virtual std::shared_ptr<const Sprite> GetKitchenIcon(std::uint32_t activityId) = 0;
    virtual bool IsCurrentActivityCompleted() = 0;
    virtual void OpenSettingWindow() = 0;
    virtual void OpenSocialWindow() = 0;
    virtual void OpenPickFriendWindow(std::uint32_t levelId) = 0;
    virtual void OpenLadderWindow() = 0;
    virtual void OpenSeasonRewardWindow() = 0;
    virtual void OpenKitchenUpgradeWindow() = 0;
    virtual void OpenPlayerWindow() = 0;
    virtual void OpenCheatsWindow() = 0;
    virtual void OpenCheatSelectLevelWindow() = 0;
    virtual void OpenChooseAvatarWindow() = 0;
    virtual void OpenEnterNameWindow(const std::string& playerName, EnterNamePopupState state) = 0;
    virtual void FocusBankWindow() = 0;
    virtual void FocusMapWindow() = 0;
    virtual void UnfocusMapWindow() = 0;
    virtual void OpenChest(std::uint32_t chestSourceId, std::uint32_t chestType) = 0;
    // Takes one reward of the road (a tap on a reached box).
    virtual void GetActivityReward(std::int64_t rewardId, bool packInLootbox, RewardBoxType boxType) = 0;
    virtual void OpenMapWindow() = 0;
    // Level 0 on an activity played in order means its first uncompleted level.
    virtual void StartMatch(MatchmakerInfo info) = 0;
    virtual void StartOfflineMatch(std::uint32_t levelId) = 0;
    virtual void ShowKitchenPreview(bool show) = 0;
    virtual void UpdateKitchenPreview() = 0;
    virtual void LockKitchenPreviewClicks(bool isLock) = 0;
    // Collects the reached rewards of a finished activity; the callback runs when they are taken
    // (at once when there is nothing to take or the activity is not finished).
    virtual void TryCollectRewardsFromFinishedActivity(std::function<void()> onRewardsCollected) = 0;
    virtual void UnfocusKitchenPreview() = 0;
    // The season pass, or null while the meta game has none.
    virtual const Meta::Season::SeasonModel* GetSeasonModel() { return nullptr; }
    // The season tokens gained since they were last shown; the call clears them.
    virtual std::uint32_t TakeNewSeasonTokens() { return 0; }
    // The offer list is not empty.
    virtual bool IsOffersAvailable() = 0;
    virtual void OpenOffersWindow() = 0;
    // Fetches the offers again when they were marked for it; else lets new ones open by themselves.
    virtual void ActualizeOffers() = 0;
};

}  // namespace Zestory

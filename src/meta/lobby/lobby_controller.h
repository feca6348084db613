/*
 * Declares the controller that stands between the lobby's screens and the rest of the meta game.
 * The screens call it through ILobbyControllerActions, while other controllers, such as
 * MapController, hold the class itself. Its partners arrive together in Init and are kept as plain
 * pointers that are null until then, so Init has to come before any call that reaches a partner.
 * The selected activity's id and its progress road are the state it holds itself, and the public
 * getters read them directly.
 */
#pragma once
// The logic behind the lobby: the play screen with the selected activity, its progress road of
// reward boxes, the activity's timer and the gold-cap counter, the play button, and the buttons
// that lead to the other screens. It follows the map's selection, keeps the road current from the
// profile, takes the road's rewards and hands a match start to the level start.

#include <cstdint>
#include <functional>

#include "base/lifetime.h"
#include "base/log.h"
#include "meta/lobby/lobby_controller_actions.h"
#include "meta/lobby/progress_road_data.h"
#include "meta/map/event_data.h"

namespace Zestory {

// Forward declarations are enough here because Partners holds references and the class holds
// pointers; a member held by value would need the full header.
class CapController;
namespace Meta::Bank {
class BankController;
}
namespace Meta::Kitchen {
class KitchenController;
class KitchenPreviewController;
}  // namespace Meta::Kitchen
namespace Meta::Player {
class PlayerController;
}
namespace Meta::Season {
class SeasonController;
}
class CollectRewardsController;
class LadderController;
class OfflineLadderController;
class PreviousLadderController;
class SocialServicesController;
class MapController;
class RewardsController;
class StartLevelController;
namespace Meta::Timers {
class TimerManager;
}

class LobbyController : public ILobbyControllerActions, public Trackable {
public:
    static constexpr const char* ActivityRewardItemTemplateName = "EventActivityRewardItem";

    // The controllers that the lobby works with, all owned by the meta game.
    struct Partners {
        // Being references, these cannot be left out: a Partners built without one of them does
        // not compile. They own nothing, so each partner has to outlive its use by the lobby.
        Meta::Timers::TimerManager& timerManager;
        RewardsController& rewardsController;
        Meta::Bank::BankController& bankController;
        Meta::Season::SeasonController& seasonController;
        Meta::Kitchen::KitchenController& kitchenController;
        Meta::Player::PlayerController& playerController;
        Meta::Kitchen::KitchenPreviewController& kitchenPreviewController;
        MapController& mapController;
        CapController& capActions;
        LadderController& ladderController;
        OfflineLadderController& offlineLadderController;
        StartLevelController& startLevelController;
        CollectRewardsController& collectRewardsController;
        SocialServicesController& socialServicesController;
        PreviousLadderController& previousLadderController;
    };

    void Init(const Partners& partners);
    void Release();

    void OpenLobbyWindow(bool openPlayerWindowIfNeeded);
    void UpdateLobbyWindow(bool resetActivityProgressData);
    void OpenBankWindow();
    void OpenBankWindow(const std::string& tokenTypeId);
    void OpenWardrobe();
    // Acts exactly as a tap on the play button.
    void TryOpenStartLevelWindow();
    // Returns the live road, not a copy. Its points change when the road is rebuilt, so a caller
    // that needs the earlier state has to copy it.
    const ProgressRoadData& GetProgressRoadData() const { return activityProgressRoadData; }
    // With thresholds 10 and 20, progress 15 and the first reward taken, this is false; at
    // progress 20 it turns true, because a threshold counts as reached when it is equalled. An
    // empty road gives false.
    bool IsAnyActivityProgressRewardAvailable() const { return activityProgressRoadData.IsAnyRewardAvailable(); }
    std::uint32_t ActivityId() const { return activityId; }
    void CheckOfflineLadderProgress();

    // ILobbyControllerActions
    std::shared_ptr<const Sprite> GetKitchenIcon(std::uint32_t activityId) override;
    bool IsCurrentActivityCompleted() override;
    void OpenSettingWindow() override;
    void OpenSocialWindow() override;
    void OpenPickFriendWindow(std::uint32_t levelId) override;
    void OpenLadderWindow() override;
    void OpenSeasonRewardWindow() override;
    void OpenKitchenUpgradeWindow() override;
    void OpenPlayerWindow() override;
    void OpenCheatsWindow() override;
    void OpenCheatSelectLevelWindow() override;
    void OpenChooseAvatarWindow() override;
    void OpenEnterNameWindow(const std::string& playerName, EnterNamePopupState state) override;
    void FocusBankWindow() override;
    void FocusMapWindow() override;
    void UnfocusMapWindow() override;
    void OpenChest(std::uint32_t chestSourceId, std::uint32_t chestType) override;
    void GetActivityReward(std::int64_t rewardId, bool packInLootbox, RewardBoxType boxType) override;
    void OpenMapWindow() override;
    void StartMatch(MatchmakerInfo info) override;
    void StartOfflineMatch(std::uint32_t levelId) override;
    void ShowKitchenPreview(bool show) override;
    void UpdateKitchenPreview() override;
    void LockKitchenPreviewClicks(bool isLock) override;
    // The callback can run before this call returns, so a caller must have its own state in order
    // first. MapController passes one that moves the selection to the run now listed for the
    // event.
    void TryCollectRewardsFromFinishedActivity(std::function<void()> onRewardsCollected) override;
    void UnfocusKitchenPreview() override;
    const Meta::Season::SeasonModel* GetSeasonModel() override;
    std::uint32_t TakeNewSeasonTokens() override;
    bool IsOffersAvailable() override;
    void OpenOffersWindow() override;
    void ActualizeOffers() override;

private:
    // Given by Init; none before.
    Meta::Kitchen::KitchenPreviewController* KitchenPreview() const { return kitchenPreviewController; }
    std::uint32_t ActivityKitchenId() const;
    void UpdateActivityData();
    void InitCapData();
    void OpenStartLevelWindow(const MatchmakerInfo& info);
    void UpdateOfflineLadder();
    void OnPreviousLaddersChanged();
    void InitProfileWindows();
    std::uint32_t ProgressSource(const EventData& eventData) const;
    void OnMapSelectionChanged();
    void OnProfileEventsChanged();
    void OnRewardsCollectionChanged(bool anyProgressReward);
    void OnOffersChanged();

    Logger log{"LobbyController"};
    // Pointers rather than references, because the controller exists before Init supplies them.
    // None of them is owned here.
    Meta::Timers::TimerManager* timerManager = nullptr;
    RewardsController* rewardsController = nullptr;
    Meta::Bank::BankController* bankController = nullptr;
    Meta::Season::SeasonController* seasonController = nullptr;
    Meta::Kitchen::KitchenController* kitchenController = nullptr;
    Meta::Player::PlayerController* playerController = nullptr;
    Meta::Kitchen::KitchenPreviewController* kitchenPreviewController = nullptr;
    MapController* mapController = nullptr;
    CapController* capActions = nullptr;
    LadderController* ladderController = nullptr;
    OfflineLadderController* offlineLadderController = nullptr;
    PreviousLadderController* previousLadderController = nullptr;
    StartLevelController* startLevelController = nullptr;
    CollectRewardsController* collectRewardsController = nullptr;
    SocialServicesController* socialServicesController = nullptr;

    // The single copy behind both GetProgressRoadData and IsAnyActivityProgressRewardAvailable, so
    // points and current progress have to change together for the two to agree.
    ProgressRoadData activityProgressRoadData;
    // Starts at 0, the value MapController also treats as no selected activity.
    std::uint32_t activityId = 0;
    // The order differs from the enum's numbers: index 0 holds Yellow, whose value is 2. An index
    // into this array must therefore not be cast to RewardBoxType, and Stars has no place in it.
    static constexpr RewardBoxType rewardBoxOrder[] = {RewardBoxType::Yellow, RewardBoxType::Pink, RewardBoxType::Blue};
};

}  // namespace Zestory

#pragma once
// The root of everything outside a level. It owns one instance of every meta-game controller,
// wires them together in a fixed order, drives them once per frame while the player is in the
// lobby, reacts to the application's resume, and releases them before a reload drops it. The rest
// of the game reaches the meta game through it (Game::meta).
//
//     Game::meta = metagame.get();     // made when the application starts, and at each reload
//     metagame->Initialize();          // once the client is ready, the balance actual, state Lobby
//     metagame->Update();              // each frame of the Lobby state

#include <chrono>
#include <cstdint>
#include <vector>

#include "base/lifetime.h"
#include "base/log.h"
#include "engine/platform/sdk.h"
#include "meta/badges/notification_badges.h"
#include "meta/bank/bank_controller.h"
#include "meta/cap/cap_controller.h"
#include "meta/economy/booster_buy_controller.h"
#include "meta/economy/currency_conversion_controller.h"
#include "meta/kitchen/kitchen_controller.h"
#include "meta/kitchen/kitchen_preview_controller.h"
#include "meta/ladders/ladder_controller.h"
#include "meta/ladders/offline_ladder_controller.h"
#include "meta/ladders/previous_ladder_controller.h"
#include "meta/lobby/lobby_controller.h"
#include "meta/map/map_controller.h"
#include "meta/offers/offers_controller.h"
#include "meta/panels/panel_controller.h"
#include "meta/player/player_controller.h"
#include "meta/rewarding_resources.h"
#include "meta/rewards/rewards_controller.h"
#include "meta/season/season_controller.h"
#include "meta/social/social_link_service.h"
#include "meta/social/social_services_controller.h"
#include "meta/start_level/start_level_controller.h"
#include "meta/timers/timer_manager.h"
#include "meta/video/loading_spinner_controller.h"
#include "meta/video/video_controller.h"
#include "meta/wardrobe/wardrobe_controller.h"
#include "tutorial/tutorial_manager.h"

namespace Zestory {

class Transform;

class Metagame : public Trackable {
public:
    Metagame() = default;
    Metagame(const Metagame&) = delete;

    void Initialize();
    void Update();
    // `elapsed` is the time since the previous resume; nothing happens before Initialize.
    void ApplicationUnpauseHandler(std::chrono::milliseconds elapsed);
    void Release();
    bool IsInitialized() const { return isInitialized; }

    // The server's Unix time now, in ms: the one clock of the meta game.
    static std::int64_t Time();

    void OpenLobbyWindow(bool isUnpackAllDevices, bool openPlayerWindowIfNeeded);
    void StartMatch(const MatchmakerInfo& info) { lobbyController.StartMatch(info); }
    void ShowLoadingSpinner(bool isBlockRaycast, const Transform* targetPoint) {
        loadingSpinnerController.Show(isBlockRaycast, targetPoint);
    }
    void HideLoadingSpinner() { loadingSpinnerController.Hide(); }
    std::uint32_t GetRewardingResources(RewardingResources::Type type, bool clear) {
        return rewardingResources.Get(type, clear);
    }
    std::uint32_t GetCurrentEventId() const { return mapController.GetCurrentEventId(); }
    std::uint32_t GetCurrentActivityId() const { return mapController.GetCurrentActivityId(); }
    EventData GetCurrentEventData() const { return mapController.GetCurrentEventData(); }
    EventData GetEventData(std::uint32_t activityId) const { return mapController.GetEventData(activityId); }
    const ProgressRoadData& GetProgressRoadData() const { return lobbyController.GetProgressRoadData(); }
    // The CurrentActivity timer once the lobby armed it; none before.
    Meta::Timers::Timer* GetCurrentActivityTimer() const;
    // Some Default event is listed, and no Beginner event; false for an empty list.
    bool IsBaseEventAvailable() const;
    // Moves the selection off a finished beginner run unless a reward of it can still be taken.
    void TryUpdateBeginnerActivity();

    CapController& GetCapController() { return capController; }
    VideoController& GetVideoController() { return videoController; }
    LobbyController& GetLobbyController() { return lobbyController; }
    MapController& GetMapController() { return mapController; }
    RewardsController& GetRewardsController() { return rewardsController; }
    StartLevelController& GetStartLevelController() { return startLevelController; }
    PanelController& GetPanelController() { return panelController; }
    CollectRewardsController& GetCollectRewardsController() { return collectRewardsController; }
    Meta::Timers::TimerManager& GetTimerManager() { return timerManager; }
    LadderController& GetLadderController() { return ladderController; }
    OfflineLadderController& GetOfflineLadderController() { return offlineLadderController; }
    PreviousLadderController& GetPreviousLadderController() { return previousLadderController; }
    SocialServicesController& GetSocialServicesController() { return socialServicesController; }
    // The device's sign-in providers; none before Initialize.
    ISocialLinkService* GetSocialLinkService() { return socialLinkService.get(); }
    Tutorial::TutorialManager& GetTutorialManager() { return tutorialManager; }
    Meta::CurrencyConversion::CurrencyConversionController& GetCurrencyConversionController() {
        return currencyConversionController;
    }
    Meta::Kitchen::KitchenController& GetKitchenController() { return kitchenController; }
    Meta::Kitchen::KitchenPreviewController& GetKitchenPreviewController() { return kitchenPreviewController; }
    Meta::Boosters::BoosterBuyController& GetBoosterBuyController() { return boosterBuyController; }
    Meta::Player::PlayerController& GetPlayerController() { return playerController; }
    Meta::Wardrobe::WardrobeController& GetWardrobeController() { return wardrobeController; }
    Meta::Season::SeasonController& GetSeasonController() { return seasonController; }
    const Meta::Season::SeasonModel& SeasonModel() const { return seasonController.Model(); }
    Meta::Bank::BankController& GetBankController() { return bankController; }
    Meta::Notification::NotificationBadges& GetNotificationBadges() { return notificationBadges; }
    Meta::Offers::OffersController& GetOffersController() { return offersController; }

private:
    // A longer pause may have brought other offers.
    static constexpr std::chrono::minutes OffersRefreshPause{10};

    // The server steps of the tutorial that the game profile records.
    static std::vector<std::uint32_t> CompletedTutorials();
    // The season ended: the server moves the player's season on.
    void ReloadProfileOnSeasonEnd();

    // In the order of construction; the later issues' controllers slot in between.
    Meta::Timers::TimerManager timerManager;
    Meta::Season::SeasonController seasonController;
    Tutorial::TutorialManager tutorialManager;
    Meta::Notification::NotificationBadges notificationBadges;
    Meta::Bank::BankController bankController;
    RewardsController rewardsController;
    LoadingSpinnerController loadingSpinnerController;
    Meta::Wardrobe::WardrobeController wardrobeController;
    LobbyController lobbyController;
    Meta::CurrencyConversion::CurrencyConversionController currencyConversionController;
    Meta::Kitchen::KitchenController kitchenController;
    Meta::Kitchen::KitchenPreviewController kitchenPreviewController;
    Meta::Player::PlayerController playerController;
    Meta::Boosters::BoosterBuyController boosterBuyController;
    MapController mapController;
    OfflineLadderController offlineLadderController;
    PreviousLadderController previousLadderController;
    LadderController ladderController;
    std::unique_ptr<ISocialLinkService> socialLinkService;
    SocialServicesController socialServicesController;
    CapController capController;
    StartLevelController startLevelController;
    CollectRewardsController collectRewardsController;
    PanelController panelController;
    Meta::Offers::OffersController offersController;
    RewardingResources rewardingResources;
    VideoController videoController;
    Logger log{"Metagame"};
    bool isInitialized = false;
};

}  // namespace Zestory

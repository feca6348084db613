/*
 * Wires the meta controllers to each other, ticks the time-driven ones, and takes the wiring down
 * again. Initialize passes references between members of one root, then installs two hooks through
 * which the arena and its room call back: one makes a finish flow for a level, the other returns
 * to the lobby. Update needs Initialize to have run and does not check it, whereas the resume
 * handler does. Release clears the same two hooks and the season subscription, after which
 * Initialize has to run again before further use.
 */
#include "meta/metagame.h"

#include "arena/arena_controller.h"
#include "arena/room/room.h"
#include "meta/finish_game/finish_game_controller.h"
#include "meta/meta_services.h"
#include "net/services/tavo_service.h"
#include "profile/profile_facade.h"
#include "ui/screens/map/map_items.h"

namespace Zestory {

std::int64_t Metagame::Time() { return MetaServices::Now(); }

// Copies the ids out of the profile's record, so the result does not depend on that record staying
// alive. A profile without a tutorial record gives an empty list.
std::vector<std::uint32_t> Metagame::CompletedTutorials() {
    const auto& tutorial = MetaServices::Profile().Tutorial().GetValue();
    if (!tutorial) return {};
    return {tutorial->completedtutorials().begin(), tutorial->completedtutorials().end()};
}

void Metagame::Initialize() {
    // Each step may rely on the ones before it.
    tutorialManager.Init(CompletedTutorials());
    // The map controller is passed on here before its own Init has run, as the lobby controller is
    // a few lines below. That works because all members are already constructed, but the receiver
    // may only keep the reference during its Init, not rely on the other's state.
    rewardingResources.Init(mapController);
    rewardsController.Init();
    seasonController.Init(rewardsController, rewardingResources);
    // Removing first keeps a single subscription if Initialize runs twice; otherwise one season
    // end would reload the profile twice.
    seasonController.Timer().EndTimeEvent.Remove(*this, &Metagame::ReloadProfileOnSeasonEnd);
    seasonController.Timer().EndTimeEvent.Add(*this, &Metagame::ReloadProfileOnSeasonEnd);
    bankController.Init(rewardsController, timerManager, &socialServicesController, &currencyConversionController);
    currencyConversionController.Init(lobbyController);
    // The loading spinner finds its popup at each call.
    wardrobeController.Init(currencyConversionController, rewardsController);
    kitchenPreviewController.Init(lobbyController);
    playerController.Init(rewardsController);
    offlineLadderController.Init(rewardsController);
    previousLadderController.Init(rewardsController, timerManager);
    mapController.Init(timerManager, lobbyController);
    ladderController.Init(rewardsController, timerManager, mapController);
    kitchenController.Init(mapController, rewardsController, currencyConversionController);
    // This controller and the start-level one need each other, so one of them has to receive the
    // other before its Init.
    boosterBuyController.Init(startLevelController, currencyConversionController, rewardsController);
    startLevelController.Init(lobbyController, &kitchenController, &boosterBuyController);
    collectRewardsController.Init(rewardsController);
    // Links go through the back-end client's login providers.
    if (!socialLinkService) socialLinkService = std::make_unique<PlatformSocialLinkService>();
    if (socialLinkService) socialServicesController.Init(rewardsController, *socialLinkService);
    // Those of the controllers passed here that are initialized in this method have all had their
    // Init by now. The named fields must stay in the order in which the struct declares them, or
    // this does not compile.
    lobbyController.Init({.timerManager = timerManager,
                          .rewardsController = rewardsController,
                          .bankController = bankController,
                          .seasonController = seasonController,
                          .kitchenController = kitchenController,
                          .playerController = playerController,
                          .kitchenPreviewController = kitchenPreviewController,
                          .mapController = mapController,
                          .capActions = capController,
                          .ladderController = ladderController,
                          .offlineLadderController = offlineLadderController,
                          .startLevelController = startLevelController,
                          .collectRewardsController = collectRewardsController,
                          .socialServicesController = socialServicesController,
                          .previousLadderController = previousLadderController});
    panelController.Init(playerController, lobbyController);
    offersController.Init(bankController);
    videoController.Init();
    notificationBadges.Init(bankController, &playerController, ladderController, mapController, tutorialManager,
                            kitchenController);
    // Every level gets a finish flow of its own, on the one gold cap.
    // Both hooks outlive a root dropped without Release, and then do nothing.
    Game::Arena().makeFinishGameController =
        [self = Ref<Metagame>(*this)]() -> std::shared_ptr<IFinishGameControllerActions> {
        if (!self) return nullptr;
        auto controller = std::make_shared<FinishGameController>();
        // The cap is the root's own and is not copied per level here, so the controller must not
        // be used once the root is gone.
        controller->Init(self->capController);
        return controller;
    };
    // Leaving a level comes back to the lobby.
    Game::GetRoom().openLobby = [self = Ref<Metagame>(*this)] {
        // Coming back from a level unpacks the devices and lets the player window open if needed.
        if (self) self->OpenLobbyWindow(true, true);
    };
    // Window data is prepared in a second pass, once the controllers it may draw on are wired.
    mapController.InitWindowData();
    wardrobeController.InitWindowData();
    // Set last, so that a resume arriving earlier is ignored rather than handled by half-wired
    // controllers.
    isInitialized = true;
}

// Asks the server for the profile and refreshes the bank window once the answer is in. Without a
// client nothing is requested. The answer may come after this root was dropped, which the weak
// check in the callback covers.
void Metagame::ReloadProfileOnSeasonEnd() {
    ITavoService* tavo = MetaServices::Tavo();
    if (!tavo) return;
    // The answer's diff reaches the profile on the usual path, whatever its code.
    tavo->ReloadProfile([self = Ref<Metagame>(*this)](int, const ::tavo::ReloadProfileResponse*) {
        if (self) self->bankController.UpdateWindow(false);
    });
}

// The season's timer gets its own tick beside the timer manager's. Time() is read anew for each
// step, so the steps may see slightly different milliseconds.
void Metagame::Update() {
    timerManager.Update(Time());
    seasonController.Timer().Update(Time());
    tutorialManager.Update();
    offersController.Update(Time());
}

void Metagame::ApplicationUnpauseHandler(std::chrono::milliseconds elapsed) {
    if (!isInitialized) return;
    // The comparison is strict: a pause of exactly 10 minutes leaves the offers alone, one a
    // millisecond longer marks them. The offers are only marked here, and the map is handled after
    // every pause.
    if (elapsed > OffersRefreshPause) offersController.MarkForActualizeOffers();
    mapController.ApplicationUnpauseHandler();
    TryUpdateBeginnerActivity();
}

// The lobby and the ladders report whether a reward can still be taken; the map controller makes
// the decision from both answers.
void Metagame::TryUpdateBeginnerActivity() {
    mapController.TryUpdateBeginnerActivity(lobbyController.IsAnyActivityProgressRewardAvailable(),
                                            ladderController.IsLadderRewardPossible());
}

void Metagame::OpenLobbyWindow(bool isUnpackAllDevices, bool openPlayerWindowIfNeeded) {
    lobbyController.OpenLobbyWindow(openPlayerWindowIfNeeded);
    if (isUnpackAllDevices) {
        kitchenPreviewController.UnpackAllDevices();
    }
}

Meta::Timers::Timer* Metagame::GetCurrentActivityTimer() const {
    // The current activity's timer is kept under id 0, so a timer armed under another id would not
    // be found here.
    return timerManager.GetTimer(Meta::Timers::TimerType::CurrentActivity, 0);
}

bool Metagame::IsBaseEventAvailable() const {
    return MapEventFacts::IsBaseEventAvailable(mapController.ExistingEvents());
}

void Metagame::Release() {
    // Unsubscribed before anything is released, so a season end cannot reach a bank controller
    // that is already released.
    seasonController.Timer().EndTimeEvent.Remove(*this, &Metagame::ReloadProfileOnSeasonEnd);
    kitchenPreviewController.Release();
    panelController.Release();
    offersController.Release();
    rewardsController.Release();
    rewardingResources.Release();
    seasonController.Release();
    bankController.Release();
    currencyConversionController.Release();
    wardrobeController.Release();
    kitchenController.Release();
    lobbyController.Release();
    playerController.Release();
    mapController.Release();
    ladderController.Release();
    offlineLadderController.Release();
    previousLadderController.Release();
    startLevelController.Release();
    socialServicesController.Release();
    collectRewardsController.Release();
    notificationBadges.Release();
    // The hooks are cleared without checking whose they are. When a root is replaced, the old one
    // must be released before the new one is initialized, or the new one's hooks would be lost.
    Game::Arena().makeFinishGameController = nullptr;
    Game::GetRoom().openLobby = nullptr;
    // From here on resumes are ignored, but Update has no such check, so its caller has to stop
    // calling it.
    isInitialized = false;
}

}  // namespace Zestory

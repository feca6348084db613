#include "meta/panels/panel_controller.h"

#include "meta/lobby/lobby_controller.h"

namespace Zestory {

const std::vector<PanelController::ScreenSettings>& PanelController::Screens() {
    static const std::vector<ScreenSettings> screens = {
        {"LobbyWindowV2", {"exp", "gold", "gems"}, {0.0f, false}},
        {"KitchenUpgradeWindow", {"exp", "gold", "gems"}, {0.45f, false}},
        {"PlayerWindow", {"gold", "gems"}, {0.0f, false}},
        {"BoosterBuyWindow", {"gold", "gems"}, {0.0f, false}},
        {"CurrencyConversionWindow", {"gold", "gems"}, {0.0f, true}},
        {"NotEnoughGemsWindow", {"gold", "gems"}, {0.0f, false}},
        {"MapWindow", {"exp", "gold", "gems"}, {0.0f, false}},
        {"LadderWindow", {"exp", "gold", "gems"}, {0.0f, false}},
    };
    return screens;
}

void PanelController::Init(LobbyController& lobby) {
    lobbyController = &lobby;
    // PENDING(ui/screens/lobby): ResourcePanel.Init(*this, the profile, the experience road, the
    //     badges, the lobby window's activity widget); its ExpCountingAnimationFinishEvent and
    //     ResourcePanelUpdateEvent (removed first) make the PlayerWindow an automatic-opening candidate
    //     after a level-up (open-if-possible true after the experience count, false otherwise); the
    //     stored auto-update flag applied; the tutorial and tooltip panels global; the panel added to
    //     each of Screens() with SetActiveResources(wallets) and ApplyPanelSettings(settings); the
    //     emoji panel added to the match and finish screens.
}

void PanelController::Release() {
    // PENDING(ui/screens/lobby): undo every registration of Init.
}

void PanelController::OpenPlayerWindow() {
    // PENDING(meta): PlayerController.OpenPlayerWindow() unless the PlayerWindow is open.
}

void PanelController::OpenBankWindow(const std::string& tokenTypeId) { lobbyController->OpenBankWindow(tokenTypeId); }

void PanelController::SetResourcePanelAutoUpdate(bool enable) {
    resourcePanelAutoUpdateEnabled = enable;
    // PENDING(ui/screens/lobby): ResourcePanel.AutoUpdateEnabled = enable, when the panel exists.
}

}  // namespace Zestory

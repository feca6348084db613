/*
 * Opens the spinner popup through the UI manager and closes it again, doing nothing while there is
 * no UI manager.
 */
#include "meta/video/loading_spinner_controller.h"

#include "core/game.h"
#include "ui/core/ui_manager.h"
#include "ui/widgets/loading_spinner.h"

namespace Zestory {

void LoadingSpinnerController::Show(bool isBlockRaycast, const Transform* targetPoint) {
    if (!Game::uiManager) return;
    if (auto* popup = Game::uiManager->ShowWindow<LoadingSpinnerPopup>()) popup->Show(isBlockRaycast, targetPoint);
}

void LoadingSpinnerController::Hide() {
    if (!Game::uiManager) return;
    // CloseTopWindow takes no window type, so without this check a window opened above the spinner
    // could be closed instead.
    if (!Game::uiManager->IsFocusedWindow<LoadingSpinnerPopup>()) {
        log.Error("You are trying to hide loading spinner when it's not on focus!");
        return;
    }
    Game::uiManager->CloseTopWindow();
}

}  // namespace Zestory

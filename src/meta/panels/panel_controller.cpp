/*
 * Attaches the resource panel to the windows listed in Screens and the emoji panel to the two
 * arena windows, and passes the resource panel's events and taps on to the player and lobby
 * controllers. Init wires the panel up and registers a callback per window, which sets the wallets
 * and animation settings for that window. After a level-up the panel's events make the player
 * controller put its window up for opening. Release takes the window registrations and listeners
 * off again.
 */
#include "meta/panels/panel_controller.h"

#include "arena/finish/finish_game_window.h"
#include "arena/hud/arena_window.h"
#include "arena/hud/emoji_panel.h"

#include "configs/progression_configs.h"
#include "core/game.h"
#include "meta/lobby/lobby_controller.h"
#include "meta/meta_services.h"
#include "meta/player/player_controller.h"
#include "ui/core/tooltip_manager.h"
#include "ui/core/ui_manager.h"
#include "ui/screens/bank/currency_conversion_windows.h"
#include "ui/screens/boosters/booster_buy_window.h"
#include "ui/screens/kitchen/kitchen_upgrade_window.h"
#include "ui/screens/ladder/ladder_window.h"
#include "ui/screens/lobby/lobby_window.h"
#include "ui/screens/lobby/lobby_window_v2.h"
#include "ui/screens/lobby/resource_panel.h"
#include "ui/screens/map/map_window.h"
#include "ui/screens/offers/offers_window.h"
#include "ui/screens/player/player_window.h"

namespace Zestory {
namespace {

// Names are compared exactly, and an unknown one gives null. The pointer leads into the static
// table, so it stays valid after the call.
const PanelController::ScreenSettings* SettingsOf(std::string_view window) {
    for (const auto& screen : PanelController::Screens())
        if (screen.Screen == window) return &screen;
    return nullptr;
}

// The resource panel comes with the window, showing the wallets that the window's entry names.
template <class TWindow>
void ClaimPanel(UIManager& ui, PanelController& owner, std::string_view windowName) {
    // Nothing ties TWindow to windowName at compile time: a name without a row in the table ends
    // the call here, and the window gets no panel.
    const PanelController::ScreenSettings* screen = SettingsOf(windowName);
    if (!screen) return;
    // The callback outlives this call, so it holds its own copies of the wallets and settings.
    const std::vector<std::string> wallets(screen->Wallets.begin(), screen->Wallets.end());
    const ResourcePanelSettings settings = screen->Settings;
    // Removing first keeps a single registration when Init runs again.
    ui.RemoveWindowPanel<TWindow, ResourcePanel>();
    ui.AddWindowPanel<TWindow, ResourcePanel>(Callback<BasePanel&>(owner, [wallets, settings](BasePanel& claimed) {
        // The cast holds because this callback is registered for ResourcePanel alone.
        auto& resources = static_cast<ResourcePanel&>(claimed);
        resources.SetActiveResources(wallets);
        resources.ApplyPanelSettings(settings);
    }));
}

}  // namespace

const std::vector<PanelController::ScreenSettings>& PanelController::Screens() {
    // After the name and the wallets come the delay in seconds and the switch that turns
    // animations off: the kitchen upgrade window waits 0.45 s, and the currency conversion window
    // runs without animations. A new screen needs a row here, a ClaimPanel call in Init and a
    // removal in Release; the row alone attaches nothing.
    static const std::vector<ScreenSettings> screens = {
        {"LobbyWindowV2", {"exp", "gold", "gems"}, {0.0f, false}},
        {"KitchenUpgradeWindow", {"exp", "gold", "gems"}, {0.45f, false}},
        {"PlayerWindow", {"gold", "gems"}, {0.0f, false}},
        {"BoosterBuyWindow", {"gold", "gems"}, {0.0f, false}},
        {"CurrencyConversionWindow", {"gold", "gems"}, {0.0f, true}},
        {"NotEnoughGemsWindow", {"gold", "gems"}, {0.0f, false}},
        {"MapWindow", {"exp", "gold", "gems"}, {0.0f, false}},
        {"LadderWindow", {"exp", "gold", "gems"}, {0.0f, false}},
        {"OffersWindow", {"exp", "gold", "gems"}, {0.0f, false}},
    };
    return screens;
}

void PanelController::Init(Meta::Player::PlayerController& player, LobbyController& lobby) {
    // Both are stored before the early return below, so the calls that go through them work even
    // when there is no panel to set up.
    playerController = &player;
    lobbyController = &lobby;
    UIManager* ui = Game::uiManager;
    ResourcePanel* panel = ui ? ui->GetPanel<ResourcePanel>() : nullptr;
    // Without the panel the tooltip and emoji registrations further down are left out as well.
    if (!panel) return;
    LobbyWindow* lobbyWindow = ui->GetWindow<LobbyWindow>();
    panel->Init(*this, MetaServices::Profile(), MetaServices::Config<Configs::ExpRoadConfigEntity>(),
                lobbyWindow ? &lobbyWindow->GetActivityWidget() : nullptr);
    // Brings over a value that SetResourcePanelAutoUpdate was given before the panel was there.
    panel->AutoUpdateEnabled = resourcePanelAutoUpdateEnabled;
    // After a level-up the player window offers itself: at once when the experience has counted up,
    // at the next chance after any other update of the wallets.
    panel->ExpCountingAnimationFinishEvent.Remove(*this, &PanelController::ExpCountingAnimationFinishHandler);
    panel->ExpCountingAnimationFinishEvent.Add(*this, &PanelController::ExpCountingAnimationFinishHandler);
    panel->ResourcePanelUpdateEvent.Remove(*this, &PanelController::ResourcePanelUpdateHandler);
    panel->ResourcePanelUpdateEvent.Add(*this, &PanelController::ResourcePanelUpdateHandler);
    // The tooltips stand over every window. The tutorial's overlay is shown by its steps alone, over
    // every window by its own canvas: as a global panel it would stand open under every window.
    if (auto* tooltips = ui->GetPanel<TooltipManager>(); tooltips && !ui->IsGlobalPanel(*tooltips))
        ui->AddGlobalPanel(*tooltips);
    ClaimPanel<LobbyWindowV2>(*ui, *this, "LobbyWindowV2");
    ClaimPanel<KitchenUpgradeWindow>(*ui, *this, "KitchenUpgradeWindow");
    ClaimPanel<PlayerWindow>(*ui, *this, "PlayerWindow");
    ClaimPanel<BoosterBuyWindow>(*ui, *this, "BoosterBuyWindow");
    ClaimPanel<CurrencyConversionWindow>(*ui, *this, "CurrencyConversionWindow");
    ClaimPanel<NotEnoughGemsWindow>(*ui, *this, "NotEnoughGemsWindow");
    ClaimPanel<MapWindow>(*ui, *this, "MapWindow");
    ClaimPanel<LadderWindow>(*ui, *this, "LadderWindow");
    ClaimPanel<OffersWindow>(*ui, *this, "OffersWindow");
    // The emoji panel takes no per-window settings, so these windows have no row in Screens.
    ui->RemoveWindowPanel<ArenaWindow, EmojiPanel>();
    ui->AddWindowPanel<ArenaWindow, EmojiPanel>();
    ui->RemoveWindowPanel<FinishGameWindow, EmojiPanel>();
    ui->AddWindowPanel<FinishGameWindow, EmojiPanel>();
}

// The tooltips stay a global panel after this; Init checks for that before it adds them again.
void PanelController::Release() {
    if (UIManager* ui = Game::uiManager) {
        ui->RemoveWindowPanel<LobbyWindowV2, ResourcePanel>();
        ui->RemoveWindowPanel<KitchenUpgradeWindow, ResourcePanel>();
        ui->RemoveWindowPanel<PlayerWindow, ResourcePanel>();
        ui->RemoveWindowPanel<BoosterBuyWindow, ResourcePanel>();
        ui->RemoveWindowPanel<CurrencyConversionWindow, ResourcePanel>();
        ui->RemoveWindowPanel<NotEnoughGemsWindow, ResourcePanel>();
        ui->RemoveWindowPanel<MapWindow, ResourcePanel>();
        ui->RemoveWindowPanel<LadderWindow, ResourcePanel>();
        ui->RemoveWindowPanel<OffersWindow, ResourcePanel>();
        ui->RemoveWindowPanel<ArenaWindow, EmojiPanel>();
        ui->RemoveWindowPanel<FinishGameWindow, EmojiPanel>();
        if (ResourcePanel* panel = ui->GetPanel<ResourcePanel>()) {
            panel->ExpCountingAnimationFinishEvent.Remove(*this, &PanelController::ExpCountingAnimationFinishHandler);
            panel->ResourcePanelUpdateEvent.Remove(*this, &PanelController::ResourcePanelUpdateHandler);
        }
    }
}

void PanelController::OpenPlayerWindow() {
    if (playerController && !playerController->IsPlayerWindowOpened()) playerController->OpenPlayerWindow();
}

void PanelController::ExpCountingAnimationFinishHandler() {
    // The level test keeps ordinary experience gains from offering the window: with level 4 last
    // shown and level 5 reached it passes, with level 5 already shown it does not.
    if (playerController && playerController->HasLevelsToShow()) playerController->SetPlayerWindowToAutoOpen(true);
}

void PanelController::ResourcePanelUpdateHandler() {
    if (playerController && playerController->HasLevelsToShow()) playerController->SetPlayerWindowToAutoOpen(false);
}

void PanelController::OpenBankWindow(const std::string& tokenTypeId) { lobbyController->OpenBankWindow(tokenTypeId); }

void PanelController::SetResourcePanelAutoUpdate(bool enable) {
    resourcePanelAutoUpdateEnabled = enable;
    // A panel that exists already takes the change now; without one, the field alone carries it to
    // Init.
    if (ResourcePanel* panel = Game::uiManager ? Game::uiManager->GetPanel<ResourcePanel>() : nullptr)
        panel->AutoUpdateEnabled = enable;
}

}  // namespace Zestory

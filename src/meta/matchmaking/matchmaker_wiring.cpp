// The matchmaker as the game runs it: the back-end client's matchmake service, the game's windows
// and lobby, and the arena controller.

#include "arena/arena_controller.h"
#include "arena/pause/arena_windows.h"
#include "arena/room/room.h"
#include "configs/config_container.h"
#include "configs/event_configs.h"
#include "configs/progression_configs.h"
#include "core/game.h"
#include "level/result/level_utils.h"
#include "meta/matchmaking/matchmaker.h"
#include "meta/metagame.h"
#include "net/services/profile_service.h"
#include "net/session.h"
#include "net/vexo.h"
#include "profile/profile_facade.h"
#include "profile/profile_fields.h"
#include "ui/core/ui_manager.h"
#include "ui/screens/matchmaking/matchmaking_window.h"
#include "ui/widgets/loading_window.h"
#include "ui/widgets/message_manager.h"

namespace Zestory {

namespace {

// Gives null when there is no UI manager or no such window, so the callers must cope with null. It
// also stands in for the matchmaking screen when that window is missing.
ILoadingUI* ShowLoadingWindow() {
    UIManager* ui = Game::uiManager;
    LoadingWindow* window = ui ? ui->GetWindow<LoadingWindow>() : nullptr;
    if (!window) return nullptr;
    // A launch that goes back into a running match has its loading window open already.
    if (window->IsActive()) return window;
    return ui->ShowWindow<LoadingWindow>();
}

}  // namespace

// The hooks look up their service, window or config at each call and keep no pointer to it, so a
// back-end client replaced later is picked up by the next call. Only the matchmaking window's hook
// captures the matchmaker itself.
Matchmaker::Matchmaker() {
    wiring.service = []() -> IMatchmakeService* {
        // The matchmake service is reached through the concrete Vexo, not the IVexo interface. The
        // cast gives null for a missing client as well as for another implementation, so one check
        // covers both.
        auto* vexo = dynamic_cast<Vexo*>(Game::Vexo());
        return vexo ? &vexo->Matchmake() : nullptr;
    };
    wiring.refreshSession = [] {
        if (IVexo* vexo = Game::Vexo()) vexo->SessionService().RefreshSession();
    };
    wiring.userId = [] {
        IVexo* vexo = Game::Vexo();
        return vexo ? vexo->ProfileService().UserID() : std::string();
    };
    wiring.showMatchmakingWindow = [this](bool showCancelButton, bool isCoop) -> ILoadingUI* {
        UIManager* ui = Game::uiManager;
        MatchmakingWindow* window = ui ? ui->GetWindow<MatchmakingWindow>() : nullptr;
        if (!window) return ShowLoadingWindow();
        // A window that is already open only has its cancel button switched. The name, avatar and
        // coop flag given when it was first shown stay as they are, so a new `isCoop` has no
        // effect here.
        if (window->IsActive()) {
            window->ShowCancelButton(showCancelButton);
            return window;
        }
        Profile::ProfileFacade& profile = Game::Profile();
        MatchmakingWindow::Data data;
        data.ShowCancelButton = showCancelButton;
        data.Player.Name = profile.SharedSettings().PlayerName();
        data.Player.Avatar = profile.Avatars().PreferredAvatar();
        data.IsCoop = isCoop;
        // The button ends in LeaveMatchmake(true, false): the player's own action, not a timeout.
        data.Cancel = Callback<>(*this, [this] { Cancel(true); });
        return ui->ShowWindow<MatchmakingWindow>(std::move(data));
    };
    wiring.showLoadingWindow = [] { return ShowLoadingWindow(); };
    wiring.showError = [](std::int32_t code, const std::string& message, Callback<> close) {
        UIManager* ui = Game::uiManager;
        // Without the error window nobody could press its button, so `close` runs at once and
        // whatever waits for it still goes on.
        if (!ui || !ui->GetWindow<ErrorArenaWindow>()) {
            close();
            return;
        }
        ui->ShowWindow<ErrorArenaWindow>(
            ErrorArenaWindow::Data{ArenaErrorWindowType::MatchmakingError, code, message, std::move(close)});
    };
    wiring.closeToLobby = [](const std::string& toast) {
        // The windows must close before the lobby opens, or the lobby would be closed with them.
        // Both lobby flags are false: no devices are unpacked and the player window is not asked
        // for, unlike the return from a level.
        if (UIManager* ui = Game::uiManager) ui->CloseAllWindows();
        if (Game::meta) Game::meta->OpenLobbyWindow(false, false);
        if (!toast.empty())
            if (MessageManager* messages = MessageManager::Instance())
                messages->ShowMessageUnique(toast, MessageManager::DefaultPreset);
    };
    wiring.closeAllWindows = [] {
        if (UIManager* ui = Game::uiManager) ui->CloseAllWindows();
    };
    wiring.runArena = [](std::string token, ILoadingUI* ui, std::shared_ptr<Analytic::ArenaStartAnalytic> analytic,
                         double startTime, std::string matchId) {
        Game::Arena().RunArena(std::move(token), ui, std::move(analytic), startTime, std::move(matchId));
    };
    // This is the arena room's clock, not MetaServices::Now(), so times of the two should not be
    // mixed.
    wiring.now = [] { return Game::GetRoom().Now(); };
    wiring.settings = [] {
        const auto* balance = Game::GetRoom().Balance();
        const auto* global = balance ? balance->GetConfig<Configs::GlobalConfigEntity>() : nullptr;
        const auto config = global ? global->Config() : nullptr;
        // Without a loaded config the wait is 2 seconds with 3 re-entries, which differs from
        // leaving the hook itself unset. A loaded config is taken as it is, so a zero in it stays
        // zero.
        if (!config) return std::pair<double, std::uint32_t>{2, 3};
        return std::pair<double, std::uint32_t>{double(config->matchmakesettings().retrydelayseconds()),
                                                config->matchmakesettings().reenterattempts()};
    };
    wiring.notifications = []() -> INotificationsManager* {
        return Game::Vexo() ? Game::Vexo()->NotificationsBox() : nullptr;
    };
    wiring.toast = [](const std::string& text) {
        if (MessageManager* messages = MessageManager::Instance())
            messages->ShowMessageUnique(text, MessageManager::DefaultPreset);
    };
    wiring.eventIdOf = [](std::uint32_t activityId) -> std::uint32_t {
        const auto* balance = Game::GetRoom().Balance();
        const auto* events = balance ? balance->GetConfig<Configs::EventsConfigEntity>() : nullptr;
        return events ? events->GetEventId(activityId) : 0;
    };
    wiring.isCoop = [](std::uint32_t activityId, std::uint32_t levelId) {
        const auto* balance = Game::GetRoom().Balance();
        // Without a balance the level counts as not coop.
        return balance && LevelUtils::IsCoopLevel(*balance, activityId, levelId);
    };
}

}  // namespace Zestory

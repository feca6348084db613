#pragma once
// Tells the player that the game has lost its connection: a small icon when the device is online
// but the server answers slowly, a popup message when the device has no network, the latter
// optionally with a retry button.
//
// Two watchers, routines on the panel, decide when to show and hide it; exactly one runs at a
// time, chosen by the game state. The meta watcher (loading, lobby and offline levels) judges the
// back-end client's last request and its event socket once a second; the arena watcher (network
// matches) judges the match link's heartbeat every 0.3 s. All their waits are in unscaled real time.

#include <cstdint>

#include "base/event.h"
#include "core/game_state.h"
#include "ui/core/base_window.h"

namespace Zestory {

class NoInternetConnectionPanel : public BasePanel {
public:
    static constexpr std::int64_t HttpServerReachabilityThresholdMs = 15000;
    static constexpr std::int64_t WebSocketServerReachabilityThresholdMs = 5000;
    static constexpr std::int64_t ArenaReachabilityThresholdMs = 1500;

    // Records the state and picks the watcher for it.
    void OnGameStateChanged(GameState state);
    // The popup message when `withInfo`, else the icon; a retry button exactly when
    // `retryAction` is given. A face already shown stays: only the button and action change.
    void Show(bool withInfo, Callback<> retryAction = {});
    void Hide();
    // Hides, then runs the retry action once.
    void Retry();
    // Hides and stops both watchers (while the arena's error window is open).
    void Disable();
    // Picks the watcher again for the current state.
    void Enable();

    bool IsVisible() const;
    bool IsPopupMessageShown() const;
    bool IsRetryShown() const;
    bool IsMetaWatcherRunning() const { return metaWatcherRoutine.IsRunning(); }
    bool IsArenaWatcherRunning() const { return arenaWatcherRoutine.IsRunning(); }

    void Describe(Fields& fields) override;

protected:
    void Enabled() override;
    void ApplicationPause(bool paused) override;

private:
    void StartMetaWatcher();
    void StartArenaWatcher();
    Routine MetaWatcher();
    Routine ArenaWatcher();
    // One check of the meta watcher, past its wait.
    void CheckMeta();
    void CheckArena();

    Ref<SceneObject> noInternetIcon;
    Ref<SceneObject> noInternetPopupMessage;
    Ref<SceneObject> retryButton;
    Ref<SceneObject> overlay;
    GameState currentGameState = GameState::Loading;
    RoutineHandle metaWatcherRoutine;
    RoutineHandle arenaWatcherRoutine;
    Callback<> currentRetryAction;
    bool ignoreMetaWatcherNextCheck = false;
};

}  // namespace Zestory

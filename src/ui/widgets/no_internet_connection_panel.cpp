/*
 * Polls the connection from a routine and turns the result into Show or Hide calls.
 * OnGameStateChanged picks the routine from the game state and mode, and starting one stops the
 * other. Both checks share the same icon, message and retry button, so what one watcher showed
 * stays up until a check, Retry or Disable hides it. Disable stops the polling, and Enable or the
 * next state change starts it again.
 */
#include "ui/widgets/no_internet_connection_panel.h"

#include <limits>

#include "base/time_data.h"
#include "core/game.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene_object.h"
#include "net/match/arena_service.h"
#include "net/network_info.h"
#include "net/vexo.h"

namespace Zestory {

ZESTORY_COMPONENT(NoInternetConnectionPanel);

namespace {

const Logger& PanelLog() {
    static const Logger log("NoInternetConnectionPanel");
    return log;
}

bool ArenaStateBeforeStart(GameState state) {
    return state == GameState::ConnectingToServer || state == GameState::LoadingArena ||
           state == GameState::WaitGameStart;
}

}  // namespace

void NoInternetConnectionPanel::Describe(Fields& fields) {
    BasePanel::Describe(fields);
    fields.Required("noInternetIcon", noInternetIcon);
    fields.Required("noInternetPopupMessage", noInternetPopupMessage);
    fields.Required("retryButton", retryButton);
    fields.Required("overlay", overlay);
    fields.Operation("Retry", &NoInternetConnectionPanel::Retry);
}

bool NoInternetConnectionPanel::IsVisible() const {
    return noInternetIcon->ActiveSelf() || noInternetPopupMessage->ActiveSelf();
}

bool NoInternetConnectionPanel::IsPopupMessageShown() const { return noInternetPopupMessage->ActiveSelf(); }

bool NoInternetConnectionPanel::IsRetryShown() const { return retryButton->ActiveSelf(); }

// Becoming active picks the watcher anew, which also covers a state change that came while the
// panel was inactive and could not start a routine.
void NoInternetConnectionPanel::Enabled() {
    BasePanel::Enabled();
    OnGameStateChanged(Game::State().CurrentGameState());
}

void NoInternetConnectionPanel::ApplicationPause(bool paused) {
    // Request ages are measured against Unix time, which runs on during a pause, so a request left
    // in process could look overdue on return. The flag makes MetaWatcher skip one check.
    if (!paused) ignoreMetaWatcherNextCheck = true;
}

void NoInternetConnectionPanel::OnGameStateChanged(GameState state) {
    currentGameState = state;
    switch (state) {
        case GameState::Loading:
        case GameState::Lobby: StartMetaWatcher(); return;
        case GameState::LoadingArena:
        case GameState::WaitGameStart:
        case GameState::Arena:
        case GameState::ArenaFinish:
        case GameState::ConnectingToServer:
            if (Game::Mode() != GameMode::Offline)
                StartArenaWatcher();
            else
                StartMetaWatcher();
            return;
    }
    PanelLog().ErrorFormat("Can't find game state: {0}", static_cast<int>(state));
}

void NoInternetConnectionPanel::StartMetaWatcher() {
    // The other watcher is stopped before the early return below, so two never run together. A
    // watcher that already runs is left alone, and its wait does not start over on each state
    // change.
    arenaWatcherRoutine.Stop();
    arenaWatcherRoutine = {};
    if (metaWatcherRoutine.IsRunning()) return;
    overlay->SetActive(true);
    // A panel that is not active cannot run routines; it starts the watcher when enabled.
    if (!Object().ActiveInHierarchy()) return;
    metaWatcherRoutine = StartRoutine(MetaWatcher());
}

void NoInternetConnectionPanel::StartArenaWatcher() {
    metaWatcherRoutine.Stop();
    metaWatcherRoutine = {};
    if (arenaWatcherRoutine.IsRunning()) return;
    overlay->SetActive(false);
    if (!Object().ActiveInHierarchy()) return;
    arenaWatcherRoutine = StartRoutine(ArenaWatcher());
}

Routine NoInternetConnectionPanel::MetaWatcher() {
    for (;;) {
        co_await WaitRealSeconds(1.0);
        if (ignoreMetaWatcherNextCheck) {
            ignoreMetaWatcherNextCheck = false;
            continue;
        }
        CheckMeta();
    }
}

void NoInternetConnectionPanel::CheckMeta() {
    if (currentGameState == GameState::Arena && Game::Mode() != GameMode::Offline) return;
    IVexo* vexo = Game::Vexo();
    if (!vexo || !vexo->IsStarted()) return;
    const NetworkInfo info = vexo->GetNetworkInfo();
    const std::int64_t now = Timing::TimeData::UnixTimeNowMs();
    const bool inProcess = info.request.state == NetworkInfo::Request::State::InProcess;
    // The limit itself still passes: a request in process for 15000 ms shows nothing, one of 15001
    // ms does. The device's own network state then picks the face: icon when reachable, message
    // when not.
    if (inProcess && info.request.Duration(now) > HttpServerReachabilityThresholdMs) {
        Show(!NetworkInfo::IsNetworkReachable());
        return;
    }
    // A socket request gets the shorter limit, but only while the socket is not open, and the age
    // compared is the socket's, not the request's.
    if (inProcess && info.request.type == NetworkInfo::Request::Type::Socket && !info.webSocket.isOpen &&
        info.webSocket.Duration(now) > WebSocketServerReachabilityThresholdMs) {
        Show(!NetworkInfo::IsNetworkReachable());
        return;
    }
    // Hiding needs both an open socket and a last request that succeeded. In cases between this
    // and the limits above, the panel stays as it is.
    if (info.webSocket.isOpen && IsVisible() && info.request.state == NetworkInfo::Request::State::Success) Hide();
}

Routine NoInternetConnectionPanel::ArenaWatcher() {
    // The first check waits 2 s, so a heartbeat time is not judged the moment the watcher starts.
    co_await WaitRealSeconds(2.0);
    for (;;) {
        CheckArena();
        co_await WaitRealSeconds(0.3);
    }
}

void NoInternetConnectionPanel::CheckArena() {
    IVexo* vexo = Game::Vexo();
    // Without a client the time counts as endless, so the check takes the slow branch.
    const std::int64_t rtt = vexo ? vexo->ArenaService().HeartbeatRTT() : std::numeric_limits<std::int64_t>::max();
    if (rtt > ArenaReachabilityThresholdMs) {
        const GameState state = Game::State().CurrentGameState();
        // Tested before Show makes the panel visible, so one outage logs a single warning instead
        // of one every 0.3 s.
        if (!IsVisible() && ArenaStateBeforeStart(state))
            PanelLog()
                .WithField("currentGameState", static_cast<int>(state))
                .WithField("heartbeatRtt", rtt)
                .Warn("Long heartbeat time in arena");
        Show(!NetworkInfo::IsNetworkReachable());
    } else {
        Hide();
    }
}

void NoInternetConnectionPanel::Show(bool withInfo, Callback<> retryAction) {
    // Button and action are updated before the visibility test, so they follow the latest call
    // even when the face stays. A call without an action, as the watchers make, removes an earlier
    // retry.
    retryButton->SetActive(static_cast<bool>(retryAction));
    currentRetryAction = std::move(retryAction);
    if (IsVisible()) return;
    if (withInfo)
        noInternetPopupMessage->SetActive(true);
    else
        noInternetIcon->SetActive(true);
}

void NoInternetConnectionPanel::Hide() {
    if (!IsVisible()) return;
    noInternetIcon->SetActive(false);
    noInternetPopupMessage->SetActive(false);
}

void NoInternetConnectionPanel::Retry() {
    Hide();
    // The action is moved out and the field cleared before the call, so an action that calls Show
    // with a new retry does not have it erased.
    Callback<> action = std::move(currentRetryAction);
    currentRetryAction = {};
    if (action) action();
}

// Clearing the handles lets a later Enable start a fresh watcher, with its full first wait.
void NoInternetConnectionPanel::Disable() {
    Hide();
    metaWatcherRoutine.Stop();
    arenaWatcherRoutine.Stop();
    metaWatcherRoutine = {};
    arenaWatcherRoutine = {};
}

void NoInternetConnectionPanel::Enable() { OnGameStateChanged(Game::State().CurrentGameState()); }

}  // namespace Zestory

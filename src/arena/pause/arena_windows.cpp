/*
 * Runs three windows of the arena: one that reports an error, one that confirms leaving, and a
 * pause window with sound switches. Each binds its fields and operations by name in Describe.
 * Pause leads to the exit window, and only there is the arena told to leave the game. The error
 * window must get its data through SetData, which also supplies the handler that OnExit runs. The
 * sound state lives in the device profile, and both switches of the pause window are drawn from
 * it.
 */
#include "arena/pause/arena_windows.h"

#include "arena/arena_controller.h"
#include "arena/room/room.h"
#include "core/audio_manager.h"
#include "core/game.h"
#include "core/localized_text.h"
#include "level/game_level.h"
#include "profile/profile_manager.h"
#include "telemetry/analytics/game_analytics.h"
#include "ui/core/ui_manager.h"
#include "ui/widgets/no_internet_connection_panel.h"

namespace Zestory {

namespace {
// The analytics time of an error: the room's, when the game runs one.
float SecondsSinceMatchmakingStart() {
    return Game::routines ? float(Game::GetRoom().TimePassedSinceMatchmakingStart()) : 0.0f;
}
}  // namespace

ZESTORY_COMPONENT(ErrorArenaWindow);
ZESTORY_COMPONENT(ExitArenaWindow);
ZESTORY_COMPONENT(PauseGameWindow);

namespace {}  // namespace

// ---- ErrorArenaWindow ----

void ErrorArenaWindow::Describe(Fields& fields) {
    BaseDataWindow::Describe(fields);
    fields.Required("fatalStateObject", fatalStateObject);
    fields.Required("fatalErrorText", fatalErrorText);
    // OnExit runs the handler from SetData, while Close only closes the top window and leaves the
    // handler unused.
    fields.Operation("OnExit", &ErrorArenaWindow::OnExit);
    fields.Operation("Close", &ErrorArenaWindow::CloseTop);
}

// Used for fatal errors alone. Codes 2 and 3 share a text, and an unlisted code such as 7 gets the
// unknown error.
const char* ErrorArenaWindow::ErrorTextKey(std::int32_t errorCode) {
    switch (errorCode) {
        case 2:
        case 3: return "arena_other_client_waiting_timeout";
        case 4: return "arena_match_doesnt_exist";
        case 5: return "arena_match_already_closed";
        default: return "arena_match_unknown_error";
    }
}

void ErrorArenaWindow::SetData(Data data) {
    closeHandler = std::move(data.CloseHandler);
    const std::string code = std::to_string(data.ErrorCode);
    switch (data.ErrorType) {
        case ArenaErrorWindowType::MatchmakingError:
            log.WithField("errorCode", std::int64_t(data.ErrorCode))
                .WithField("errorInfo", data.ErrorInfo)
                .Debug("Matchmaking error");
            Game::Analytics().MatchmakingError(data.ErrorCode, data.ErrorInfo, SecondsSinceMatchmakingStart());
            // The text doesn't depend on the code here: code 4 shows the unknown error with "4" as
            // an argument, whereas a fatal error 4 says that the match doesn't exist.
            fatalErrorText->SetText(LocalizedText("arena_match_unknown_error", {"matchmaking_error", code}));
            break;
        case ArenaErrorWindowType::Fatal:
            log.WithField("errorInfo", data.ErrorInfo)
                .WithField("errorCode", std::int64_t(data.ErrorCode))
                .Debug("Arena error");
            Game::Analytics().ArenaError(data.ErrorCode, data.ErrorInfo, SecondsSinceMatchmakingStart());
            fatalErrorText->SetText(LocalizedText(ErrorTextKey(data.ErrorCode), {"arena_error", code}));
            fatalStateObject->SetActive(true);
            break;
    }
}

// The no-connection panel's watchers must not cover the error.
void ErrorArenaWindow::OnOpen() {
    if (auto* panel = Game::uiManager ? Game::uiManager->GetPanel<NoInternetConnectionPanel>() : nullptr)
        panel->Disable();
}

// Undoes what OnOpen did; without it the panel would stay disabled after the error is gone.
void ErrorArenaWindow::OnClose() {
    if (auto* panel = Game::uiManager ? Game::uiManager->GetPanel<NoInternetConnectionPanel>() : nullptr)
        panel->Enable();
}

void ErrorArenaWindow::OnExit() {
    // Moved out and reset before the call, so the handler runs at most once per SetData. It may
    // also close this window or give it new data, since no member is touched afterwards.
    Callback<> handler = std::move(closeHandler);
    closeHandler.Reset();
    handler();
}

void ErrorArenaWindow::CloseTop() {
    if (Game::uiManager) Game::uiManager->CloseTopWindow();
}

// ---- ExitArenaWindow ----

void ExitArenaWindow::Describe(Fields& fields) {
    BaseWindow::Describe(fields);
    fields.Operation("Exit", &ExitArenaWindow::Exit);
    fields.Operation("Close", &ExitArenaWindow::CloseTop);
}

void ExitArenaWindow::Exit() { Game::Arena().LeaveGame(); }

void ExitArenaWindow::CloseTop() {
    if (Game::uiManager) Game::uiManager->CloseTopWindow();
}

// ---- PauseGameWindow ----

void PauseGameWindow::Describe(Fields& fields) {
    BaseWindow::Describe(fields);
    fields.Required("leaveGameButton", leaveGameButton);
    fields.Required("musicToggle", musicToggle);
    fields.Required("soundToggle", soundToggle);
    fields.Operation("Close", &PauseGameWindow::CloseTop);
    fields.Operation("Exit", &PauseGameWindow::Exit);
    fields.Operation("ToggleSound", &PauseGameWindow::ToggleSound);
    fields.Operation("ToggleMusic", &PauseGameWindow::ToggleMusic);
}

void PauseGameWindow::Init() {
    BaseWindow::Init();
    ShowSwitches();
}

void PauseGameWindow::OnOpen() {
    BaseWindow::OnOpen();
    const IGameLevel* level = Game::routines ? Game::GetRoom().Level() : nullptr;
    // Without a level the button is shown; only a level that disables the exit hides it.
    leaveGameButton->SetActive(!level || level->GetArenaElementsState().IsExitEnabled);
    // Drawn again on each opening, as the profile may have changed since Init.
    ShowSwitches();
}

void PauseGameWindow::CloseTop() {
    if (Game::uiManager) Game::uiManager->CloseTopWindow();
}

void PauseGameWindow::Exit() {
    if (Game::uiManager) Game::uiManager->ShowWindow<ExitArenaWindow>();
}

void PauseGameWindow::ToggleSound() {
    ProfileManager* profiles = ProfileManager::Instance();
    if (!profiles) return;
    const auto device = profiles->GetDeviceProfile();
    AudioManager* audio = AudioManager::HasInstance() ? AudioManager::Instance() : nullptr;
    // Playback stops while the profile still says on, and music starts only after it has been
    // switched back on. From on: stop, store off, report "disabled". From off: store on, report
    // "enabled", play. Without an audio manager the setting is still stored and reported.
    if (device->SoundOn() && audio) {
        audio->StopMusic();
        audio->StopAllSound();
    }
    device->SetSoundOn(!device->SoundOn());
    Game::Analytics().SoundChanged(device->SoundOn() ? "enabled" : "disabled");
    if (device->SoundOn() && audio) audio->PlayMusic(ArenaMusic, true);
    ShowSwitches();
}

// Both switches show the same flag, and on when there is no profile manager. They are set without
// notification so that drawing them doesn't count as a toggle by the player.
void PauseGameWindow::ShowSwitches() {
    ProfileManager* profiles = ProfileManager::Instance();
    const bool on = !profiles || profiles->GetDeviceProfile()->SoundOn();
    musicToggle->SetIsOnWithoutNotify(on);
    soundToggle->SetIsOnWithoutNotify(on);
}

}  // namespace Zestory

#pragma once
// The small windows that end or leave a level: the arena error window, which tells the player
// that matchmaking or the running match failed and hands control back when dismissed; the exit
// window, which asks before a running match is given up; and the pause window, the HUD's menu with
// the sound switches and the way out.

#include <cstdint>
#include <string>

#include "base/event.h"
#include "base/log.h"
#include "engine/text/text.h"
#include "engine/ui/selectable.h"
#include "ui/core/base_window.h"

namespace Zestory {

enum class ArenaErrorWindowType : std::int32_t { Fatal = 0, MatchmakingError = 1 };

struct ErrorArenaWindowData {
    ArenaErrorWindowType ErrorType = ArenaErrorWindowType::Fatal;
    // Fatal: the match error's code; a matchmaking error: the matchmaker's own.
    std::int32_t ErrorCode = 0;
    // For logs and analytics.
    std::string ErrorInfo;
    // What leaving the window does; run once.
    Callback<> CloseHandler;
};

class ErrorArenaWindow : public BaseDataWindow<ErrorArenaWindowData> {
public:
    using Data = ErrorArenaWindowData;

    // The text key of a match error's code.
    static const char* ErrorTextKey(std::int32_t errorCode);

    void SetData(Data data) override;
    void UpdateWindow() override {}
    // Not the base opening: this window reports no screen view.
    void OnOpen() override;
    void OnClose() override;
    // The close handler, once; a second press does nothing.
    void OnExit();
    // Closes the top window, without the handler.
    void CloseTop();

    void Describe(Fields& fields) override;

private:
    Logger log{"ErrorArenaWindow"};
    Ref<SceneObject> fatalStateObject;
    Ref<Text> fatalErrorText;
    Callback<> closeHandler;
};

class ExitArenaWindow : public BaseWindow {
public:
    void UpdateWindow() override {}
    void OnClose() override {}
    // Confirmed: the player leaves the level.
    void Exit();
    void CloseTop();

    void Describe(Fields& fields) override;
};

class PauseGameWindow : public BaseWindow {
public:
    // The music that sound coming back on plays.
    static constexpr const char* ArenaMusic = "ArenaMusic";

    void Init() override;
    void UpdateWindow() override {}
    void OnOpen() override;
    void OnClose() override {}
    void CloseTop();
    // Opens the exit confirmation.
    void Exit();
    // One switch serves sound and music: either flips it.
    void ToggleSound();
    void ToggleMusic() { ToggleSound(); }

    void Describe(Fields& fields) override;

private:
    void ShowSwitches();

    Ref<SceneObject> leaveGameButton;
    Ref<Toggle> musicToggle;
    Ref<Toggle> soundToggle;
};

}  // namespace Zestory

#pragma once
// The small window after a lost offline level: try again, or go back to the lobby when the
// level allows it. The meta game's finish-game flow opens it and hears back through
// `IFinishGameControllerActions`.

#include "engine/text/text.h"
#include "meta/finish_game/finish_game_actions.h"
#include "ui/core/base_window.h"

namespace Zestory {

// After a lost offline level: try again, or back to the lobby when the level allows it.
class RestartLevelWindow : public BaseWindow {
public:
    static constexpr const char* CanReturnTextKey = "offline_match_lose_can_return";
    static constexpr const char* CanNotReturnTextKey = "offline_match_lose_can_not_return";

    using BaseWindow::Init;
    void Init(IFinishGameControllerActions& actions) { finishGameActions = &actions; }
    void UpdateReturnButton(bool canReturn);
    void RestartLevel();
    void Exit();
    void UpdateWindow() override {}
    void OnClose() override;
    void Describe(Fields& fields) override;

private:
    Ref<Text> text;
    Ref<SceneObject> returnToLobbyButton;
    IFinishGameControllerActions* finishGameActions = nullptr;
};

}  // namespace Zestory

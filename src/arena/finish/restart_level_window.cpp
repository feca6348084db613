/*
 * Passes the retry window's choices and its closing on to the finish-game actions given to Init;
 * until then the pointer is null and these calls do nothing.
 */
#include "arena/finish/restart_level_window.h"

#include "core/localized_text.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene_object.h"

namespace Zestory {

ZESTORY_COMPONENT(RestartLevelWindow);

void RestartLevelWindow::Describe(Fields& fields) {
    BaseWindow::Describe(fields);
    fields.Required("text", text);
    fields.Required("returnToLobbyButton", returnToLobbyButton);
    fields.Operation("RestartLevel", &RestartLevelWindow::RestartLevel);
    fields.Operation("Exit", &RestartLevelWindow::Exit);
}

void RestartLevelWindow::UpdateReturnButton(bool canReturn) {
    returnToLobbyButton->SetActive(canReturn);
    // Button and text follow the same flag, so the text never promises a return without a button
    // for it.
    text->SetText(LocalizedText(canReturn ? CanReturnTextKey : CanNotReturnTextKey));
}

void RestartLevelWindow::RestartLevel() {
    if (finishGameActions) finishGameActions->RestartLevel();
}

void RestartLevelWindow::Exit() {
    if (finishGameActions) finishGameActions->Exit();
}

void RestartLevelWindow::OnClose() {
    if (finishGameActions) finishGameActions->OnCloseRestartLevelWindow();
}

}  // namespace Zestory

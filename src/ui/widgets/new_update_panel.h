#pragma once
// Asks the player to update the game, once the server said the client is too old: shown in the
// loading screen or the lobby (never in a level), and then until the game is closed.

#include <functional>
#include <string>

#include "core/game_state.h"
#include "ui/core/base_window.h"

namespace Zestory {

class NewUpdatePanel : public BasePanel {
public:
    // Hides the content.
    void Init() override;
    // Shows the content in `Loading` and `Lobby`; other states leave it as it is.
    void TryShow(GameState state);
    bool IsShown() const;
    // The update button: the store page in the system browser.
    void UpdateGame();

    void Describe(Fields& fields) override;
    std::function<bool(const std::string&)> openLink;

private:
    std::string storeLink;
    Ref<SceneObject> content;
};

}  // namespace Zestory

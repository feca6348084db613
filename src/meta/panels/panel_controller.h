#pragma once
// Sets up the resource panel, the bar of wallets at the top of the lobby-side screens: which
// screens carry it, which wallets each shows and how its animations behave; and answers its taps.

#include <array>
#include <string_view>
#include <vector>

#include "base/lifetime.h"
#include "meta/panels/panel_actions.h"

namespace Zestory {

class LobbyController;
namespace Meta::Player {
class PlayerController;
}

class PanelController : public IPanelActions, public Trackable {
public:
    struct ScreenSettings {
        std::string_view Screen;
        std::vector<std::string_view> Wallets;
        ResourcePanelSettings Settings;
    };
    // The screens that carry the panel, in registration order.
    static const std::vector<ScreenSettings>& Screens();

    void Init(Meta::Player::PlayerController& playerController, LobbyController& lobbyController);
    void Release();
    void OpenPlayerWindow() override;
    void OpenBankWindow(const std::string& tokenTypeId) override;
    // Kept for a panel that is set up later.
    void SetResourcePanelAutoUpdate(bool enable);
    bool ResourcePanelAutoUpdate() const { return resourcePanelAutoUpdateEnabled; }

private:
    void ExpCountingAnimationFinishHandler();
    void ResourcePanelUpdateHandler();

    Meta::Player::PlayerController* playerController = nullptr;
    LobbyController* lobbyController = nullptr;
    bool resourcePanelAutoUpdateEnabled = true;
};

}  // namespace Zestory

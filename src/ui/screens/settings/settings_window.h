#pragma once
// The settings: the player's name, id and avatar, the sound switch, the graphics quality, the
// buttons that link the account to a social network or a games platform, links to the terms,
// the game's page and support, and the version. It changes device settings through the device
// profile and asks the lobby and the social link flow for everything else.

#include <functional>
#include <string>

#include "engine/text/text.h"
#include "engine/ui/selectable.h"
#include "meta/lobby/lobby_controller_actions.h"
#include "meta/social/social_services_actions.h"
#include "ui/core/base_window.h"
#include "ui/widgets/async_loading_avatar.h"
#include "ui/widgets/decorative_animators.h"

namespace Zestory {

// One of two or more choices: its chosen look shown or not.
class ToggleButton : public Component {
public:
    void SetOn(bool on);
    bool IsOn() const { return onObject->ActiveSelf(); }
    void Describe(Fields& fields) override;

private:
    Ref<SceneObject> onObject;
    Ref<SceneObject> offObject;
};

// The link button of one social type: a not-linked look that links, and a linked look.
class LinkSocialButton : public Component {
public:
    void Init(bool linked);
    void SetStatus(bool linked);
    bool IsLinkedLook() const { return linkedObject->ActiveSelf(); }
    bool IsUsable() const { return button->Interactable(); }
    const Text& NotLinkedText() const { return *notLinkedText; }
    void Describe(Fields& fields) override;

private:
    Ref<Button> button;
    Ref<SceneObject> linkedObject, notLinkedObject;
    Ref<Text> linkedText, notLinkedText;
    std::string socialLocName;
    std::string customLinkText;
};

class SettingsWindow : public BaseWindow {
public:
    static constexpr const char* SupportLinkMissing = "Link not configured!";

    // Applies a graphics tier at once; the meta game sets it (the quality chooser is a view).
    std::function<void(std::int32_t)> applyQuality;

    void Init(ILobbyControllerActions& lobbyActions, ISocialServicesActions& socialActions, const std::string& version);
    using BaseWindow::Init;

    void OnNameChangedHandler(const std::string& name);
    void OnQualityChangedHandler(std::int32_t levelType);
    void UpdateAvatarVisual();
    void UpdateSocialStatus();
    void UpdateSocialButtonState(const std::string& socialType, bool loggedIn);

    // Buttons.
    void EditName();
    void ToggleSound();
    void ToggleMusic() { ToggleSound(); }
    void ShowTermsOfService();
    void ShowSocialNetworkPage();
    void ShowHelpAndSupport();
    void ShowChooseAvatar();
    void SetQuality(int index);
    void LinkWithSocialNetwork();
    void LinkWithGameCenter();
    void LinkWithGamesPlatform();
    void LinkWithApple();
    void CloseClick() { Close(true); }

    // For tests.
    const Text& PlayerName() const { return *playerNameText; }
    const Text& PlayerId() const { return *playerIdText; }
    bool IsPlayerIdShown() const { return playerIdContainer->ActiveSelf(); }
    const Text& Version() const { return *version; }
    bool IsSoundShownOn() const { return soundToggle->IsOn() && musicToggle->IsOn(); }
    bool IsHighQualityShown() const { return highQuality->IsOn() && !lowQuality->IsOn(); }
    LinkSocialButton& LinkButton(const std::string& socialType) const;
    // Where links go; the system browser unless a test replaces it.
    std::function<bool(const std::string&)> openUrl;

    void OnOpen() override;
    void OnClose() override;
    void UpdateWindow() override {}
    void Describe(Fields& fields) override;

private:
    void OnAvatarChangedHandler(const std::string& avatar);
    void OpenLink(const std::string& url);

    Ref<Text> playerNameText;
    Ref<SceneObject> playerIdContainer;
    Ref<Text> playerIdText;
    Ref<AsyncLoadingAvatar> playerAvatarImage;
    // The avatar's pulse when it changes.
    Ref<AppearanceAnimator> playerAvatarAnimation;
    Ref<Toggle> musicToggle, soundToggle;
    Ref<ToggleButton> lowQuality, highQuality;
    Ref<SceneObject> notificationBadge;
    Ref<LinkSocialButton> linkToSocialNetworkButton, linkToGamesPlatformButton, LinkToGameCenterButton,
        linkToAppleSignInButton;
    Ref<Text> version;

    ILobbyControllerActions* lobbyControllerActions = nullptr;
    ISocialServicesActions* socialServicesActions = nullptr;
};

}  // namespace Zestory

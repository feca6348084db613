/*
 * Fills the settings window from the player's profile, the device profile and the friends service,
 * and turns its buttons into changes or requests. Init must run before the social and name buttons
 * can do anything, since it stores the two action interfaces they call; OnOpen then refreshes what
 * may have changed between openings. Sound and quality are written to the device profile first and
 * shown afterwards. Social link state arrives by callback from the social services, and each
 * answer is routed by type to its own button. The avatar is redrawn on a profile event that is
 * listened to from OnOpen to OnClose.
 */
#include "ui/screens/settings/settings_window.h"

#include "configs/progression_configs.h"
#include "core/config_manager.h"
#include "core/game.h"
#include "core/localization_manager.h"
#include "engine/platform/url_opener.h"
#include "engine/scene/scene_object.h"
#include "meta/social/social_services_actions.h"
#include "net/services/friends_manager.h"
#include "net/vexo.h"
#include "profile/profile_facade.h"
#include "profile/profile_manager.h"
#include "telemetry/analytics/game_analytics.h"
#include "ui/widgets/message_manager.h"
#include "ui/widgets/notification_badge.h"

namespace Zestory {

ZESTORY_COMPONENT(ToggleButton);
ZESTORY_COMPONENT(LinkSocialButton);
ZESTORY_COMPONENT(SettingsWindow);

namespace {

// Dereferences the instance without a check, so the localization manager must exist before a link
// button is set up.
const LocalizationManager& Loc() { return *LocalizationManager::Instance(); }

// Null when there is no profile manager, or when that manager gives no device profile. Callers
// check the result and either fall back to a default or do nothing.
std::shared_ptr<DeviceProfile> Device() {
    ProfileManager* profiles = ProfileManager::Instance();
    return profiles ? profiles->GetDeviceProfile() : nullptr;
}

// Walks from the config registry to the entity to its loaded config, and gives null if a link of
// that chain is absent. The pointer is borrowed from the entity, so use it at once and do not
// store it.
const SvConfigGame::ConfigGameSettings* GameSettings() {
    const auto* entity = Game::configs ? Game::configs->Get<Configs::GameSettingConfigEntity>() : nullptr;
    return entity && entity->Config() ? entity->Config().get() : nullptr;
}

constexpr const char* ToastPreset = "FlyingTextDefault";

}  // namespace

// ---- the small parts ----

void ToggleButton::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("onObject", onObject);
    fields.Required("offObject", offObject);
}

// The two looks are switched as a pair, so exactly one of them is set active. IsOn reads the state
// back from onObject, and no separate flag is kept.
void ToggleButton::SetOn(bool on) {
    onObject->SetActive(on);
    offObject->SetActive(!on);
}

void LinkSocialButton::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("button", button);
    fields.Required("linkedObject", linkedObject);
    fields.Required("notLinkedObject", notLinkedObject);
    fields.Required("linkedText", linkedText);
    fields.Required("notLinkedText", notLinkedText);
    fields.Value("socialLocName", socialLocName);
    fields.Value("customLinkText", customLinkText);
}

// Sets the texts once; later changes of state go through SetStatus alone. With customLinkText
// empty, the name found under socialLocName is put into the general "social_link_with_service"
// phrase; otherwise customLinkText is itself a localization key and replaces the whole phrase.
void LinkSocialButton::Init(bool linked) {
    linkedText->SetText(Loc().Get("social_linked_with_service"));
    notLinkedText->SetText(customLinkText.empty() ? Loc().Get("social_link_with_service", {Loc().Get(socialLocName)})
                                                  : Loc().Get(customLinkText));
    SetStatus(linked);
}

void LinkSocialButton::SetStatus(bool linked) {
    linkedObject->SetActive(linked);
    notLinkedObject->SetActive(!linked);
    // A linked account cannot be linked again from here: the button stops taking presses as soon
    // as the linked look is shown.
    button->SetInteractable(!linked);
}

// ---- the window ----

void SettingsWindow::Describe(Fields& fields) {
    BaseWindow::Describe(fields);
    fields.Required("playerNameText", playerNameText);
    fields.Required("playerIdContainer", playerIdContainer);
    fields.Required("playerIdText", playerIdText);
    fields.Required("playerAvatarImage", playerAvatarImage);
    // Optional, so OnAvatarChangedHandler tests it before use. The Required references are used
    // throughout without such a test.
    fields.Optional("playerAvatarAnimation", playerAvatarAnimation);
    fields.Required("musicToggle", musicToggle);
    fields.Required("soundToggle", soundToggle);
    fields.Required("lowQuality", lowQuality);
    fields.Required("highQuality", highQuality);
    fields.Optional("notificationBadge", notificationBadge);
    fields.Required("linkToSocialNetworkButton", linkToSocialNetworkButton);
    fields.Required("linkToGamesPlatformButton", linkToGamesPlatformButton);
    fields.Required("LinkToGameCenterButton", LinkToGameCenterButton);
    fields.Required("linkToAppleSignInButton", linkToAppleSignInButton);
    fields.Required("version", version);
    fields.Operation("EditName", &SettingsWindow::EditName);
    fields.Operation("ToggleSound", &SettingsWindow::ToggleSound);
    fields.Operation("ToggleMusic", &SettingsWindow::ToggleMusic);
    fields.Operation("ShowTermsOfService", &SettingsWindow::ShowTermsOfService);
    fields.Operation("ShowSocialNetworkPage", &SettingsWindow::ShowSocialNetworkPage);
    fields.Operation("ShowHelpAndSupport", &SettingsWindow::ShowHelpAndSupport);
    fields.Operation("ShowChooseAvatar", &SettingsWindow::ShowChooseAvatar);
    fields.Operation("SetQuality", &SettingsWindow::SetQuality);
    fields.Operation("LinkWithSocialNetwork", &SettingsWindow::LinkWithSocialNetwork);
    fields.Operation("LinkWithGameCenter", &SettingsWindow::LinkWithGameCenter);
    fields.Operation("LinkWithGamesPlatform", &SettingsWindow::LinkWithGamesPlatform);
    fields.Operation("LinkWithApple", &SettingsWindow::LinkWithApple);
    fields.Operation("Close", &SettingsWindow::CloseClick);
}

void SettingsWindow::Init(ILobbyControllerActions& lobbyActions, ISocialServicesActions& socialActions,
                          const std::string& versionText) {
    // Shows the stored tier only. It does not go through SetQuality, so opening the settings
    // neither saves nor applies the quality again.
    if (auto device = Device()) OnQualityChangedHandler(device->QualityIndex());
    // A name is shown as the player typed it, never as markup.
    playerNameText->richText = false;
    playerNameText->SetText(Game::Profile().SharedSettings().PlayerName());
    lobbyControllerActions = &lobbyActions;
    socialServicesActions = &socialActions;
    // Starts from the not-linked look; UpdateSocialStatus below corrects it as the login checks
    // answer. It has to come after socialServicesActions is set, because it returns at once while
    // that pointer is null.
    linkToSocialNetworkButton->Init(false);
    linkToGamesPlatformButton->Init(false);
    linkToAppleSignInButton->Init(false);
    UpdateSocialStatus();
    version->SetText("v." + versionText);
}

void SettingsWindow::OnOpen() {
    BaseWindow::OnOpen();
    // One stored flag drives both switches. Without a device profile they are shown on.
    const bool soundOn = Device() ? Device()->SoundOn() : true;
    // Set without notifying, so that showing the stored value is not taken for a press that would
    // flip it.
    soundToggle->SetIsOnWithoutNotify(soundOn);
    musicToggle->SetIsOnWithoutNotify(soundOn);
    // The id shown is the invite code. Until the friends service has its invites there is nothing
    // to show, and the whole container is hidden instead of leaving an empty label.
    IFriendsManager* friends = Game::Vexo() ? Game::Vexo()->FriendsList() : nullptr;
    const ::pdata::Invites* invites = friends ? friends->Invites() : nullptr;
    playerIdContainer->SetActive(invites != nullptr);
    if (invites) {
        playerIdText->richText = false;
        playerIdText->SetText(invites->invitecode());
    }
    UpdateAvatarVisual();
    UpdateNotificationBadges(Object());
    auto& avatars = Game::Profile().Avatars().PreferredAvatarChangedEvent;
    // Removing before adding keeps a single subscription even if the window is opened again
    // without OnClose in between; otherwise one avatar change would run the handler twice.
    avatars.Remove(*this, &SettingsWindow::OnAvatarChangedHandler);
    avatars.Add(*this, &SettingsWindow::OnAvatarChangedHandler);
    // Asked again on every opening, since an account may have been linked since Init.
    UpdateSocialStatus();
}

void SettingsWindow::OnClose() {
    Game::Profile().Avatars().PreferredAvatarChangedEvent.Remove(*this, &SettingsWindow::OnAvatarChangedHandler);
}

void SettingsWindow::OnNameChangedHandler(const std::string& name) { playerNameText->SetText(name); }

// Each button compares with its own tier: 1 lights high and 0 lights low. Another value, such as
// 2, leaves both unlit.
void SettingsWindow::OnQualityChangedHandler(std::int32_t levelType) {
    highQuality->SetOn(levelType == 1);
    lowQuality->SetOn(levelType == 0);
}

// The event's argument is ignored; UpdateAvatarVisual reads the preferred avatar back from the
// profile, the same source OnOpen uses.
void SettingsWindow::OnAvatarChangedHandler(const std::string&) {
    if (AppearanceAnimator* pulse = playerAvatarAnimation.Get()) pulse->Run();
    UpdateAvatarVisual();
}

void SettingsWindow::UpdateAvatarVisual() { playerAvatarImage->SetAvatar(Game::Profile().Avatars().PreferredAvatar()); }

// A type that matches none of the three named ones falls through to the social network button.
// Code that may receive an unknown type must filter it first, as UpdateSocialButtonState does.
LinkSocialButton& SettingsWindow::LinkButton(const std::string& socialType) const {
    if (socialType == SocialTypes::GamesPlatform) return *linkToGamesPlatformButton;
    if (socialType == SocialTypes::GameCenter) return *LinkToGameCenterButton;
    if (socialType == SocialTypes::AppleSignIn) return *linkToAppleSignInButton;
    return *linkToSocialNetworkButton;
}

void SettingsWindow::UpdateSocialStatus() {
    if (!socialServicesActions) return;
    // SocialNetwork is left out of this list on purpose of the loop: only these three buttons are
    // hidden or shown by availability, while the social network button keeps its visibility.
    for (const char* type : {SocialTypes::GamesPlatform, SocialTypes::GameCenter, SocialTypes::AppleSignIn})
        LinkButton(type).Object().SetActive(socialServicesActions->IsSocialAvailable(type));
    // The answer may come after the window is gone, so the callback holds a Ref and tests it
    // instead of capturing a bare this.
    Ref<SettingsWindow> self(*this);
    for (const char* type :
         {SocialTypes::SocialNetwork, SocialTypes::GamesPlatform, SocialTypes::GameCenter, SocialTypes::AppleSignIn})
        socialServicesActions->CheckIsLoggedInSocial(type, [self](const std::string& socialType, bool loggedIn) {
            if (self) self->UpdateSocialButtonState(socialType, loggedIn);
        });
}

void SettingsWindow::UpdateSocialButtonState(const std::string& socialType, bool loggedIn) {
    // Matching against the known types means an unknown one changes no button. Calling LinkButton
    // with it directly would mark the social network button instead.
    for (const char* type :
         {SocialTypes::SocialNetwork, SocialTypes::GamesPlatform, SocialTypes::GameCenter, SocialTypes::AppleSignIn})
        if (socialType == type) LinkButton(type).SetStatus(loggedIn);
}

// ---- buttons ----

void SettingsWindow::EditName() {
    if (lobbyControllerActions)
        lobbyControllerActions->OpenEnterNameWindow(playerNameText->GetText(), EnterNamePopupState::Settings);
}

// Serves both switches, since ToggleMusic forwards here. The new value is the opposite of the
// stored one, not of what the switch shows: stored on becomes off, is reported as "disabled", and
// both switches are then set to off. Without a device profile nothing changes.
void SettingsWindow::ToggleSound() {
    auto device = Device();
    if (!device) return;
    const bool on = !device->SoundOn();
    device->SetSoundOn(on);
    Game::Analytics().SoundChanged(on ? "enabled" : "disabled");
    soundToggle->SetIsOnWithoutNotify(on);
    musicToggle->SetIsOnWithoutNotify(on);
}

void SettingsWindow::OpenLink(const std::string& url) {
    if (openUrl)
        openUrl(url);
    else
        UrlOpener().Open(url);
}

void SettingsWindow::ShowTermsOfService() {
    if (const auto* settings = GameSettings()) OpenLink(settings->user_agreement_link());
}

void SettingsWindow::ShowSocialNetworkPage() {
    if (const auto* settings = GameSettings()) OpenLink(settings->facebook_link());
}

void SettingsWindow::ShowHelpAndSupport() {
    const auto* settings = GameSettings();
    // Missing settings and an empty link end the same way, with the toast below. ShowMessageUnique
    // is used because the button can be pressed repeatedly.
    if (settings && !settings->facebookmessengerlink().empty()) {
        OpenLink(settings->facebookmessengerlink());
        return;
    }
    if (MessageManager* messages = MessageManager::Instance())
        messages->ShowMessageUnique(SupportLinkMissing, ToastPreset);
}

void SettingsWindow::ShowChooseAvatar() {
    auto& profile = Game::Profile();
    const std::uint32_t avatarId = profile.Avatars().SelectedBuiltinAvatarId();
    auto& local = profile.Local();
    // The look is recorded once per avatar id, so a repeated visit with the same avatar adds no
    // second entry.
    if (!local.IsSingletimeHappened(Profile::SingleTimeType::AvatarLookedUp, avatarId, 0))
        local.AddSingletime(Profile::SingleTimeType::AvatarLookedUp, avatarId, 0, true);
    if (lobbyControllerActions) lobbyControllerActions->OpenChooseAvatarWindow();
    // Runs after the record above is written, so that the badges are worked out from the new
    // state.
    UpdateNotificationBadges(Object());
}

void SettingsWindow::SetQuality(int index) {
    auto device = Device();
    // Pressing the tier already in use stops here. With 1 stored, pressing 0 saves 0, calls
    // applyQuality(0) and lights the low button; pressing 1 does none of that.
    if (!device || index == device->QualityIndex()) return;
    device->SetQualityIndex(index);
    if (applyQuality) applyQuality(index);
    OnQualityChangedHandler(index);
}

void SettingsWindow::LinkWithSocialNetwork() {
    // Link only starts the flow. The button's look is left alone here and changes when
    // UpdateSocialButtonState is given a login result.
    if (socialServicesActions) socialServicesActions->Link(SocialTypes::SocialNetwork);
}
void SettingsWindow::LinkWithGameCenter() {
    if (socialServicesActions) socialServicesActions->Link(SocialTypes::GameCenter);
}
void SettingsWindow::LinkWithGamesPlatform() {
    if (socialServicesActions) socialServicesActions->Link(SocialTypes::GamesPlatform);
}
void SettingsWindow::LinkWithApple() {
    if (socialServicesActions) socialServicesActions->Link(SocialTypes::AppleSignIn);
}

}  // namespace Zestory

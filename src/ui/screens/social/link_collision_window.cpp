/*
 * Fills two account cards and turns a button press into a confirmed answer. SetData must run
 * first: it stores the service name and the answer handler that the buttons later use. Cancel and
 * LoginToAnotherAccount both go through Confirm, which opens a second window whose confirmation
 * closes this one and calls the handler.
 */
#include "ui/screens/social/link_collision_window.h"

#include "core/game.h"
#include "core/localization_manager.h"
#include "engine/scene/scene_object.h"
#include "ui/core/ui_manager.h"
#include "ui/widgets/system_popups.h"

namespace Zestory {

ZESTORY_COMPONENT(ProfileInfoElement);
ZESTORY_COMPONENT(SocialServiceLinkCollisionWindow);

namespace {

const LocalizationManager& Loc() { return *LocalizationManager::Instance(); }

// The service's display name, or none for a type without one.
std::string ServiceNameOf(const std::string& socialType) {
    if (socialType == "facebook") return Loc().Get("social_service_name_Facebook");
    if (socialType == "google") return Loc().Get("social_service_name_GooglePlayGames");
    if (socialType == "gamecenter") return Loc().Get("social_service_name_GameCenter");
    // An unknown type is not an error: the header texts are then filled with an empty service
    // name.
    return {};
}

}  // namespace

void ProfileInfoElement::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("name", name);
    fields.Required("level", level);
    fields.Required("gold", gold);
    fields.Required("gems", gems);
    fields.Required("avatar", avatar);
}

void ProfileInfoElement::Init(const LinkCollisionProfile& info) {
    name->SetText(info.Name);
    level->SetText(std::to_string(info.Level));
    gold->SetText(std::to_string(info.Gold));
    gems->SetText(std::to_string(info.Gems));
    avatar->SetAvatar(info.Avatar);
}

void SocialServiceLinkCollisionWindow::Describe(Fields& fields) {
    BaseDataWindow::Describe(fields);
    fields.Required("header", header);
    fields.Required("currentProfile", currentProfile);
    fields.Required("otherProfile", otherProfile);
    fields.Operation("Cancel", &SocialServiceLinkCollisionWindow::Cancel);
    fields.Operation("LoginToAnotherAccount", &SocialServiceLinkCollisionWindow::LoginToAnotherAccount);
}

void SocialServiceLinkCollisionWindow::SetData(LinkCollisionData data) {
    // Set before the header is built, which uses it, and kept because Confirm puts it in its own
    // header too.
    socialServiceName = ServiceNameOf(data.SocialType);
    currentProfile->Init(data.CurrentProfile);
    otherProfile->Init(data.OtherProfile);
    header->SetText(
        Loc().Get("social_link_result_header", {socialServiceName, std::to_string(data.OtherProfile.Level)}));
    // Held until the player confirms; Confirm's callback is the one place that calls it, so
    // closing the window by another route sends no answer.
    resolveAction = std::move(data.ResolveAction);
}

void SocialServiceLinkCollisionWindow::Cancel() {
    Confirm("social_link_result_cancel_confirm_window_message", ForceLinkResult::Cancel);
}

void SocialServiceLinkCollisionWindow::LoginToAnotherAccount() {
    Confirm("social_link_result_login_to_other_account_confirm_window_message", ForceLinkResult::LoginToOtherAccount);
}

// The callback can run after this call has returned, so it captures answer by value; bodyKey is a
// reference and is read here, while the confirm window's data is built.
void SocialServiceLinkCollisionWindow::Confirm(const std::string& bodyKey, ForceLinkResult answer) {
    if (!Game::uiManager) return;
    // The confirm window closes itself first, so this window is on top when it closes.
    Game::uiManager->ShowWindow<ConfirmWindow>(ConfirmWindowData{
        .OnConfirmAction = Callback<>(*this,
                                      [this, answer] {
                                          // Close comes first, so whatever the handler opens comes
                                          // after this window has been told to close.
                                          Close(true);
                                          if (resolveAction) resolveAction(answer);
                                      }),
        .Header = Loc().Get("social_link_result_confirm_window_header", {socialServiceName}),
        .Body = Loc().Get(bodyKey),
    });
}

}  // namespace Zestory

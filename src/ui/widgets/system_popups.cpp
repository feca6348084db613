/*
 * Fills small popups from caller data and turns their button presses into stored callbacks. A
 * caller hands over texts and actions through `Init` or `SetData`; the operation names registered
 * in `Describe` then lead to the click handlers. Each handler takes its action out of the field
 * before running it, so a repeated press finds nothing to repeat. Whether the window closes before
 * or after the action differs between windows, and the survey request depends on that order.
 */
#include "ui/widgets/system_popups.h"

#include "configs/progression_configs.h"
#include "core/config_manager.h"
#include "core/game.h"
#include "core/localization_manager.h"
#include "engine/platform/url_opener.h"
#include "profile/profile_manager.h"
#include "telemetry/analytics/game_analytics.h"
#include "ui/widgets/message_manager.h"

namespace Zestory {
namespace {

// A set `opener` replaces the platform one entirely and its result is passed on; an empty one
// falls through to `UrlOpener`.
bool OpenInBrowser(const std::function<bool(const std::string&)>& opener, const std::string& link) {
    if (opener) return opener(link);
    return UrlOpener().Open(link);
}

}  // namespace

ZESTORY_COMPONENT(ErrorPopup);
ZESTORY_COMPONENT(ConfirmWindow);
ZESTORY_COMPONENT(PrivacyPolicyWindow);
ZESTORY_COMPONENT(SurveyRequestWindow);
ZESTORY_COMPONENT(SurveyPassedWindow);
ZESTORY_COMPONENT(WipeCompensationWindow);

// ---- ErrorPopup ----

void ErrorPopup::Describe(Fields& fields) {
    BaseWindow::Describe(fields);
    fields.Required("reasonText", reasonText);
    fields.Required("buttonText", buttonText);
    fields.Required("button", button);
    fields.Required("inProgressIndicator", inProgressIndicator);
    fields.Operation("ButtonClick", &ErrorPopup::ButtonClick);
}

// The caption alone chooses the mode: "Retry" shows the button and stops the spinner, "" hides the
// button and starts it. The new handler replaces the previous one in both modes.
void ErrorPopup::Init(const std::string& message, const std::string& buttonMessage, Callback<> handler) {
    reasonText->SetText(message);
    buttonText->SetText(buttonMessage);
    button->Object().SetActive(!buttonMessage.empty());
    // A popup with a button waits for the player, not for the game: no spinner beside it.
    inProgressIndicator->SetIsActive(buttonMessage.empty());
    onButtonClick = std::move(handler);
}

// Changes whether the button reacts, not whether it is shown, so a button hidden by `Init` stays
// hidden here.
void ErrorPopup::SetInProgress(bool inProgress) {
    button->SetInteractable(!inProgress);
    inProgressIndicator->SetIsActive(inProgress);
}

void ErrorPopup::OnOpen() {
    BaseWindow::OnOpen();
    // `OnClose` switched the spinner off, so opening has to work it out again. The button's active
    // flag still holds the choice made by `Init`, which saves keeping the caption.
    inProgressIndicator->SetIsActive(!button->Object().ActiveSelf());
}

void ErrorPopup::OnClose() { inProgressIndicator->SetIsActive(false); }

// ---- ConfirmWindow ----

void ConfirmWindow::Describe(Fields& fields) {
    BaseDataWindow::Describe(fields);
    fields.Required("header", header);
    fields.Required("body", body);
    fields.Operation("Confirm", &ConfirmWindow::Confirm);
    fields.Operation("Cancel", &ConfirmWindow::Cancel);
}

void ConfirmWindow::SetData(Data data) {
    header->SetText(data.Header);
    body->SetText(data.Body);
    onConfirm = std::move(data.OnConfirmAction);
    onCancel = std::move(data.OnCancelAction);
}

void ConfirmWindow::Finish(bool confirmed) {
    // The chosen action moves to a local and both fields are emptied before anything else runs.
    // The action may therefore give this window new data, or open another window, without its new
    // callbacks being wiped or the old ones running again.
    Callback<> action = confirmed ? std::move(onConfirm) : std::move(onCancel);
    onConfirm = {};
    onCancel = {};
    Close(false);
    action();
}

// ---- PrivacyPolicyWindow ----

void PrivacyPolicyWindow::Describe(Fields& fields) {
    BaseWindow::Describe(fields);
    fields.Operation("AcceptGDPR", &PrivacyPolicyWindow::AcceptGDPR);
    fields.Operation("OpenPrivacyPolicy", &PrivacyPolicyWindow::OpenPrivacyPolicy);
}

void PrivacyPolicyWindow::Init(std::string link, Callback<> acceptCallback) {
    userAgreementLink = std::move(link);
    acceptGDPRCallback = std::move(acceptCallback);
}

void PrivacyPolicyWindow::AcceptGDPR() {
    Game::Analytics().GDPRAcception();
    // The consent is stored before the callback runs, so whatever continues from there already
    // finds it in the device profile. With no profile manager the flag is skipped, but the window
    // still closes and the callback still runs.
    if (auto* profiles = ProfileManager::Instance()) profiles->GetDeviceProfile()->SetIsGDPRAccepted(true);
    Close();
    RunOnce(acceptGDPRCallback);
}

// Leaves the window open, since reading the agreement does not count as accepting it.
void PrivacyPolicyWindow::OpenPrivacyPolicy() {
    Game::Analytics().GDPRFollowing();
    OpenInBrowser(openLink, userAgreementLink);
}

// ---- surveys ----

void SurveyRequestWindow::Describe(Fields& fields) {
    BaseDataWindow::Describe(fields);
    fields.Required("headerLabel", headerLabel);
    fields.Required("description", description);
    fields.Operation("GoSurvey", &SurveyRequestWindow::GoSurvey);
    // Bound to `CloseClick` because `Close` takes a flag; the click still reaches the override
    // below and drops the action.
    fields.Operation("Close", &SurveyRequestWindow::CloseClick);
}

void SurveyRequestWindow::SetData(SurveyWindowData data) {
    headerLabel->SetText(data.LocalizedTitle);
    description->SetText(data.LocalizedDescription);
    onClickAction = std::move(data.OnClickAction);
}

void SurveyRequestWindow::GoSurvey() {
    // Has to come before `Close`, which empties `onClickAction`: in the other order the survey
    // would never start.
    RunOnce(onClickAction);
    Close();
}

void SurveyRequestWindow::Close(bool withAnimation) {
    // Cleared in the override itself, so closing by any route that calls it, not just the button,
    // also lets go of what the action captured.
    onClickAction = {};
    BaseWindow::Close(withAnimation);
}

void SurveyPassedWindow::Describe(Fields& fields) {
    BaseWindow::Describe(fields);
    fields.Operation("GoSurvey", &SurveyPassedWindow::GoSurvey);
    fields.Operation("Close", &SurveyPassedWindow::CloseClick);
    fields.Operation("GoFeedback", &SurveyPassedWindow::GoFeedback);
}

std::string SurveyPassedWindow::FeedbackChatLink() {
    // The configuration manager, the settings entity and its loaded content may each be absent;
    // every such case ends in the empty string that `GoFeedback` treats as no link.
    const auto* settings = Game::configs ? Game::configs->Get<Configs::GameSettingConfigEntity>() : nullptr;
    return settings && settings->Config() ? settings->Config()->facebookmessengerlink() : std::string();
}

void SurveyPassedWindow::GoFeedback() {
    Close();
    if (const std::string link = FeedbackChatLink(); !link.empty())
        OpenInBrowser(openLink, link);
    else
        MessageManager::Instance()->ShowMessageUnique("Link not configured!", MessageManager::DefaultPreset);
}

// ---- WipeCompensationWindow ----

void WipeCompensationWindow::Describe(Fields& fields) {
    BaseDataWindow::Describe(fields);
    fields.Required("pricePanel", pricePanel);
    fields.Required("body", body);
    fields.Operation("TakeCompensationClick", &WipeCompensationWindow::TakeCompensationClick);
}

void WipeCompensationWindow::SetData(Data data) {
    pricePanel->SetPrice(data.Price);
    // Payers and non-payers differ only in the body text; the price comes from the data in both
    // cases. Without a localization manager the label keeps the text it had.
    const char* key = data.IsPayer ? "wipe_compensation_window_body_payer" : "wipe_compensation_window_body_non_payer";
    if (auto* loc = LocalizationManager::Instance()) body->SetText(loc->Get(key));
    takeCompensation = std::move(data.TakeCompensationAction);
}

void WipeCompensationWindow::TakeCompensationClick() {
    // The field is emptied before the action starts, so a click arriving while it runs cannot
    // claim the compensation twice.
    RunOnce(takeCompensation);
    Close(false);
}

}  // namespace Zestory

/*
 * Runs a window that sends the text of one input field as mail. The send button and the keyboard's
 * submit both end in SendFeedback, which locks the button, shows the spinner and hands the text to
 * sendMail. The answer comes back through OnMailSent, which restores both controls whether or not
 * the mail went out. Between those calls Update only watches whether the field is empty, to
 * recolour the button.
 */
#include "ui/widgets/feedback_popup.h"

#include "base/log.h"
#include "core/game.h"
#include "core/localization_manager.h"
#include "ui/core/ui_manager.h"
#include "ui/widgets/message_manager.h"

namespace Zestory {
namespace {

const Logger& FeedbackLog() {
    static const Logger log("FeedbackPopup");
    return log;
}

void Toast(const std::string& text) {
    MessageManager::Instance()->ShowMessageUnique(text, MessageManager::DefaultPreset);
}

}  // namespace

ZESTORY_COMPONENT(FeedbackPopup);
ZESTORY_COMPONENT(EmergencyDealerPopup);

void FeedbackPopup::Describe(Fields& fields) {
    BaseWindow::Describe(fields);
    fields.Required("inputField", inputField);
    fields.Required("inProgressIndicator", inProgressIndicator);
    fields.Required("sendButton", sendButton);
    fields.Operation("SendFeedback", &FeedbackPopup::SendFeedback);
    fields.Operation("Close", &FeedbackPopup::CloseClick);
}

void FeedbackPopup::Init() {
    BaseWindow::Init();
    // A second handler on Submitted would run OnSubmit, and so SendFeedback, twice for one submit.
    if (submitRegistered) return;
    submitRegistered = true;
    inputField->Submitted.Add(*this, &FeedbackPopup::OnSubmit);
}

void FeedbackPopup::OnOpen() {
    BaseWindow::OnOpen();
    inputField->Object().SetActive(true);
    inputField->ActivateInputField();
    sendButton->SetInteractable(true);
    inProgressIndicator->SetIsActive(false);
    // The field may still hold text from a failed send, so the flag starts from the real content
    // and Update recolours only on a later change.
    prevHasFeedbackMessage = !inputField->GetText().empty();
    UpdateSendButtonColor(prevHasFeedbackMessage);
}

void FeedbackPopup::OnClose() { CloseCurrentState(); }

void FeedbackPopup::Update() {
    UpdatePositionWithKeyboard();
    const bool hasMessage = !inputField->GetText().empty();
    if (hasMessage != prevHasFeedbackMessage) {
        prevHasFeedbackMessage = hasMessage;
        UpdateSendButtonColor(hasMessage);
    }
}

// The button stays pressable: an empty text gets its own toast.
void FeedbackPopup::UpdateSendButtonColor(bool hasMessage) {
    if (Graphic* graphic = sendButton->TargetGraphic())
        graphic->SetColor(hasMessage ? sendButton->colors.normalColor : sendButton->colors.disabledColor);
}

void FeedbackPopup::SendFeedback() {
    // Kept as a copy, because a sender that answers before returning makes OnMailSent empty the
    // field while the text is still in use.
    const std::string text = inputField->GetText();
    if (text.empty()) {
        Toast("Feedback field cannot be empty.");
        return;
    }
    // Both controls change before the sender is called: done may run inside that call, and setting
    // them afterwards would undo what OnMailSent restored.
    sendButton->SetInteractable(false);
    inProgressIndicator->SetIsActive(true);
    // The answer can arrive after the popup is destroyed, so the callback holds a Ref and tests it
    // instead of capturing a bare pointer.
    MailDone done = [self = Ref<FeedbackPopup>(this)](const std::string& message, bool success) {
        if (self) self->OnMailSent(message, success);
    };
    if (sendMail)
        sendMail(Subject, text, std::move(done));
    else
        done("no mail sender", false);
}

void FeedbackPopup::OnSubmit(const std::string& /*text*/) {
    if (!inputField->WasCanceled()) SendFeedback();
}

void FeedbackPopup::OnMailSent(const std::string& message, bool success) {
    sendButton->SetInteractable(true);
    inProgressIndicator->SetIsActive(false);
    if (!success) {
        FeedbackLog().WarnFormat("Can't send feedback with result '{0}'", message);
        Toast("Feedback sending failed.");
        return;
    }
    inputField->SetText("");
    // Closing closes the top window: only this popup, never one opened above it meanwhile.
    if (IsActive() && Game::uiManager && Game::uiManager->TopWindow() == this) Close();
    if (auto* loc = LocalizationManager::Instance()) Toast(loc->Get("feedback_was_sent"));
}

void FeedbackPopup::CloseClick() {
    StopAllRoutines();
    Close();
}

void EmergencyDealerPopup::Describe(Fields& fields) {
    FeedbackPopup::Describe(fields);
    fields.Optional("userText", userText);
}

// An overload, not an override: it only fills the label, and the submit handler still depends on
// the Init without arguments.
void EmergencyDealerPopup::Init(const std::string& userId) {
    if (auto* label = userText.Get()) label->SetText(userId);
}

}  // namespace Zestory

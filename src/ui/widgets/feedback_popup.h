#pragma once
// The feedback popup: a text box and a send button that mails the text to the developers. The
// support variant also shows the player's id. While the mail is on its way the button waits and
// a spinner turns; a failure leaves the text in place for another try.

#include <functional>
#include <string>

#include "engine/text/text.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"
#include "ui/core/base_window.h"
#include "ui/widgets/in_progress_indicator.h"

namespace Zestory {

class FeedbackPopup : public BaseWindow {
public:
    static constexpr const char* Subject = "FEEDBACK";

    // Sends a mail with `subject` and `report` to every recipient and answers once, with the
    // sender's message and whether it went out.
    using MailDone = std::function<void(const std::string& message, bool success)>;
    using MailSender = std::function<void(const std::string& subject, const std::string& report, MailDone done)>;
    // Set by the application: the developers' mail sender, to all recipients. Without a sender
    // every mail fails.
    MailSender sendMail;

    using BaseWindow::Init;
    // Registers the keyboard's submit, once however often it runs.
    void Init() override;
    void OnOpen() override;
    void OnClose() override;

    // The send button.
    void SendFeedback();
    // The keyboard's submit: sends unless the player cancelled the keyboard.
    void OnSubmit(const std::string& text);
    // The close button: stops the popup's routines and closes the top window.
    void CloseClick();
    // The sender's answer.
    void OnMailSent(const std::string& message, bool success);

    void Describe(Fields& fields) override;

protected:
    void Update() override;

private:
    void UpdateSendButtonColor(bool hasMessage);

    Ref<InputField> inputField;
    Ref<InProgressIndicator> inProgressIndicator;
    Ref<Button> sendButton;
    bool prevHasFeedbackMessage = false;
    bool submitRegistered = false;
};

// The support variant, opened by a hidden gesture with the device id.
class EmergencyDealerPopup : public FeedbackPopup {
public:
    using FeedbackPopup::Init;
    void Init(const std::string& userId);
    void Describe(Fields& fields) override;

private:
    Ref<Text> userText;
};

}  // namespace Zestory

/*
 * Sends the typed message and the attachments to the developers and closes the window once a
 * result is in. Send only starts the mail; the window stays up until the callback reaches OnSent.
 */
#include "devtools/mail/send_logs_window.h"

#include "core/game.h"
#include "devtools/mail/mail_sender.h"
#include "engine/scene/fields.h"
#include "ui/core/ui_manager.h"

namespace Zestory {

ZESTORY_COMPONENT(SendLogsWindow);

void SendLogsWindow::Describe(Fields& fields) {
    BaseWindow::Describe(fields);
    fields.Required("messageLabel", messageLabel);
    fields.Operation("Send", &SendLogsWindow::Send);
    fields.Operation("Close", &SendLogsWindow::CloseClick);
}

void SendLogsWindow::Update() { UpdatePositionWithKeyboard(); }

void SendLogsWindow::Send() {
    // The mail may outlast the window, so the callback holds a Ref and does nothing once the
    // window is gone.
    MailSender::Done done = [self = Ref<SendLogsWindow>(this)](const std::string&, Mailer::Result) {
        if (self) self->OnSent();
    };
    if (!Game::mailSender) {
        // Takes the same way out as a sent mail, so the window closes here too.
        done("no mail sender", Mailer::Result::Fail);
        return;
    }
    Game::mailSender->SendMails(Subject, MailSender::Recipient::Developers, messageLabel->GetText(), attachments,
                                std::move(done));
}

void SendLogsWindow::OnSent() {
    // Only this window closes: another one opened over it meanwhile stays.
    UIManager* ui = Game::uiManager;
    if (ui && ui->TopWindow() == this) ui->CloseTopWindow();
}

}  // namespace Zestory

/*
 * Sends the pending mail by the chosen route and holds the outcome until the next Update. The
 * plug-in and SMTP completions both end in Record, which only stores the result; Update then
 * clears the mail and runs the callback. This way a failure found inside SendEmail reaches the
 * caller just as a late report does.
 */
#include "devtools/mail/mailer.h"

#include "base/log.h"
#include "base/loop.h"
#include "engine/platform/sdk.h"
#include "engine/platform/smtp_client.h"
#include "engine/scene/fields.h"

namespace Zestory {

ZESTORY_COMPONENT(Mailer);

namespace {

const Logger& ClassLog() {
    static const Logger log("Mailer");
    return log;
}

constexpr Millis SmtpTimeout{10'000};

}  // namespace

Mailer::Mailer() = default;
// Defined here, where SmtpClient is a complete type, as the unique_ptr to it needs for deletion.
Mailer::~Mailer() = default;

void Mailer::Describe(Fields& fields) { Component::Describe(fields); }

// Sets the client but not the route: after UsePlugin the mails still go to the plug-in.
void Mailer::UseSmtp(CurlService& curl) { smtp = std::make_unique<SmtpClient>(curl, GetLoop()); }

void Mailer::UsePlugin(IMailPlugin& mailPlugin) {
    // The plug-in is not owned and must outlive its use here. Pointer and route are set together,
    // which is why SendAndroid uses the pointer without a null check.
    plugin = &mailPlugin;
    route = Route::Android;
}

void Mailer::SendEmail() {
    switch (route) {
        case Route::Ios: SendIos(); break;
        case Route::Android: SendAndroid(); break;
        case Route::Smtp: SendEditor(); break;
    }
}

void Mailer::SendIos() { ClassLog().Error("SendIos works only on iOS"); }

void Mailer::SendAndroid() {
    PluginMail mail{host, subject, body, sender, password, to, attachments};
    // The Ref lets a report that comes after this component is gone be dropped.
    plugin->SendMail(std::move(mail), [self = Ref<Mailer>(this)](const std::string& state) {
        if (self) self->SendCompletedAndroidCallback(state);
    });
}

void Mailer::SendEditor() {
    if (!smtp) {
        SendCompletedEditorCallback(MailResult{false, "no mail transport"});
        return;
    }
    if (host.empty() || sender.empty() || password.empty()) {
        SendCompletedEditorCallback(MailResult{false, "the mail account is not configured"});
        return;
    }
    // The message is a copy, so clearing or refilling the fields does not change a mail already
    // handed over.
    MailMessage mail;
    mail.host = host;
    mail.port = port;
    mail.sender = sender;
    mail.password = password;
    mail.to = to;
    mail.subject = subject;
    mail.body = body;
    mail.attachments = attachments;
    mail.timeout = SmtpTimeout;
    mail.tls = tls;
    smtp->Send(*this, std::move(mail), [this](const MailResult& outcome) { SendCompletedEditorCallback(outcome); });
}

void Mailer::SendCompletedAndroidCallback(const std::string& state) {
    // The match is exact, case included; any other state counts as a failure and is passed on as
    // the message.
    Record(state, state == androidSuccessSengingStr ? Result::Success : Result::Fail);
}

void Mailer::SendCompletedIosCallback(const std::string& state) {
    Record(state, state == iosSuccessSengingStr ? Result::Success : Result::Fail);
}

// A failure text gets the prefix "[] ", so "no mail transport" is reported as "[] no mail
// transport".
void Mailer::SendCompletedEditorCallback(const MailResult& outcome) {
    // "Message sent." only for a mail that went out; a failure or a cancel carries its reason.
    if (outcome.sent)
        Record(std::string(smtpSuccessText), Result::Success);
    else
        Record("[] " + (outcome.error.empty() ? std::string("the mail was cancelled") : outcome.error), Result::Fail);
}

// There is one slot: a second report before the next Update replaces the first.
void Mailer::Record(std::string message, Result outcome) {
    resultMessage = std::move(message);
    result = outcome;
    completed = true;
}

void Mailer::Update() {
    if (!completed) return;
    completed = false;
    // The callback is moved out and the mail cleared before the call, so a callback may fill in
    // and send the next mail without having it wiped. The message is copied because that new mail
    // may record a result of its own.
    const SentCallback callback = std::move(mailSentCallback);
    const std::string message = resultMessage;
    ClearMail();
    if (callback) callback(message, result);
    ClassLog().Info("RESULT_" + message);
}

// Port and TLS options are left as they are and stay in force until someone sets them again.
void Mailer::ClearMail() {
    host.clear();
    sender.clear();
    password.clear();
    subject.clear();
    body.clear();
    to.clear();
    attachments.clear();
    mailSentCallback = nullptr;
}

}  // namespace Zestory

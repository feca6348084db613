#pragma once
// Composes the developers' mails: a subject with the player's and the device's names, a body with
// the player's identifiers, the client's version and the device's properties, the recipients of
// the chosen list, and hands them to the mailer.
//
//     sender.SendMails("LOG", MailSender::Recipient::Developers, text, {logFile}, done);
//
// The account comes from `MailSettings`; without one every mail fails at once.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/lifetime.h"
#include "devtools/mail/mail_settings.h"
#include "devtools/mail/mailer.h"
#include "engine/platform/device.h"

namespace Zestory {

class MailSender {
public:
    enum class Recipient : std::int32_t { All = 0, Marketing = 1, Developers = 2 };
    using Done = Mailer::SentCallback;

    // What the mail tells of the application and the machine.
    struct Environment {
        std::function<std::string()> serverAddress;
        std::string version;
        // Read at each mail, so that the graphics are known once the renderer is up.
        std::function<DeviceFacts()> device = [] { return DeviceFacts::Read(); };
    };

    // The player's fields as the body shows them; a getter that failed leaves its label bare.
    struct Fields {
        std::string userId = "UserID : ";
        std::string playerName;
        std::string inviteCode = "InviteCode : ";
        std::string country = "Country Code : ";
        std::string gold = "Gold count : ";
        std::string skins = "Skins count : ";
    };

    MailSender(MailSettings settings, Mailer& mailer, Environment environment);

    // The callback runs once, on the main thread, in the frame after the route reported.
    void SendMails(const std::string& subject, Recipient recipient, const std::string& report,
                   const std::vector<std::filesystem::path>& attachments, Done callback);

    std::vector<std::string> Recipients(Recipient recipient) const;
    // Read from the profile, each getter on its own.
    static Fields ReadFields();
    std::string Body(const Fields& fields, const std::string& report, const DeviceFacts& device) const;
    // "[TAG] (player:device)", with line breaks taken out of the names.
    static std::string Subject(const std::string& tag, const Fields& fields, const DeviceFacts& device);

    const MailSettings& Settings() const { return settings; }

private:
    MailSettings settings;
    Ref<Mailer> mailer;
    Environment environment;
};

// A header value with CR and LF taken out, so that no text can start a header of its own.
std::string HeaderValue(std::string_view text);

}  // namespace Zestory

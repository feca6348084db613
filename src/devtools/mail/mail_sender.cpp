/*
 * Composes one mail and hands it to the Mailer. SendMails takes the profile fields and the device
 * facts once, builds both body and subject from them, fills the mailer's public fields and then
 * starts it. A profile value that cannot be read costs only its own line of the body, because Read
 * turns the exception into a warning. The account is not checked here: the mailer's SMTP route
 * does that and reports a failure through the same callback.
 */
#include "devtools/mail/mail_sender.h"

#include <algorithm>
#include <stdexcept>

#include "base/format.h"
#include "base/log.h"
#include "core/game.h"
#include "net/services/friends_manager.h"
#include "net/vexo.h"
#include "profile/profile_facade.h"
#include "profile/profile_fields.h"

namespace Zestory {
namespace {

const Logger& ClassLog() {
    static const Logger log("MailSender");
    return log;
}

// Runs one getter; its failure is a warning and leaves the field as it was.
template <class Getter>
void Read(std::string& field, const char* warning, bool formatted, Getter getter) {
    try {
        // The getter runs before the append, so one that throws leaves the label whole: the body
        // then shows "Gold count : " with nothing after it.
        field += getter();
    } catch (const std::exception& error) {
        // Both forms end up alike: "CANT_GET_GOLD_COUNT_{0}" gets the error text in place of {0},
        // "CANT_GET_USER_ID_" gets it appended.
        ClassLog().Warn(formatted ? Format(warning, error.what()) : std::string(warning) + error.what());
    }
}

// The profile's fields, once the back-end client has bound them.
Profile::ProfileFacade& LoadedProfile() {
    Profile::ProfileFacade& profile = Game::Profile();
    // The exception ends only the Read that asked, so a mail can still be composed before the
    // profile is there.
    if (!profile.IsInitialized()) throw std::runtime_error("the profile is not loaded");
    return profile;
}

}  // namespace

std::string HeaderValue(std::string_view text) {
    std::string value(text);
    // Nothing is put in place of a break, so "Red\r\nFox" becomes "RedFox".
    std::erase_if(value, [](char c) { return c == '\r' || c == '\n'; });
    return value;
}

MailSender::MailSender(MailSettings s, Mailer& m, Environment e)
    : settings(std::move(s)), mailer(&m), environment(std::move(e)) {}

std::vector<std::string> MailSender::Recipients(Recipient recipient) const {
    std::vector<std::string> list;
    switch (recipient) {
        case Recipient::All:
            list = settings.developerEmails;
            // Developers come first; an address on both lists is listed twice.
            list.insert(list.end(), settings.marketingEmails.begin(), settings.marketingEmails.end());
            break;
        case Recipient::Marketing: list = settings.marketingEmails; break;
        case Recipient::Developers: list = settings.developerEmails; break;
    }
    return list;
}

MailSender::Fields MailSender::ReadFields() {
    Fields fields;
    Read(fields.userId, "CANT_GET_USER_ID_", false, [] { return LoadedProfile().SharedSettings().UserId(); });
    Read(fields.inviteCode, "CANT_GET_INVITE_CODE_", false, [] {
        // A null at any step towards the invites ends in the one exception below, which leaves the
        // invite line with its bare label.
        IVexo* vexo = Game::Vexo();
        IFriendsManager* friends = vexo ? vexo->FriendsList() : nullptr;
        const pdata::Invites* invites = friends ? friends->Invites() : nullptr;
        if (!invites) throw std::runtime_error("no invites yet");
        return invites->invitecode();
    });
    Read(fields.playerName, "CANT_GET_PLAYER_NAME_", false,
         [] { return LoadedProfile().SharedSettings().PlayerName(); });
    Read(fields.country, "CANT_GET_REGION_{0}", true, [] { return LoadedProfile().SharedSettings().CountryCode(); });
    Read(fields.gold, "CANT_GET_GOLD_COUNT_{0}", true,
         [] { return std::to_string(LoadedProfile().HistoryGold().GetValue()); });
    Read(fields.skins, "CANT_GET_SKINS_COUNT_{0}", true, [] {
        const auto& skins = LoadedProfile().Skins().GetValue();
        if (!skins) throw std::runtime_error("no skins document");
        const auto& collection = skins->collection();
        // Counts the entries marked available, not the size of the collection.
        return std::to_string(
            std::count_if(collection.begin(), collection.end(), [](const auto& skin) { return skin.available(); }));
    });
    return fields;
}

std::string MailSender::Body(const Fields& fields, const std::string& report, const DeviceFacts& device) const {
    // An unset serverAddress gives an empty value, since calling an empty std::function would
    // throw.
    const std::string server = "Server : " + (environment.serverAddress ? environment.serverAddress() : "");
    const std::string version = "Client version : " + environment.version;
    std::string systemInfo;
    for (const auto& [key, value] : device.SystemInfo()) systemInfo += Format("{0} : {1}\n", key, value);
    return fields.userId + "\nPlayerName : " + fields.playerName + "\n" + fields.inviteCode + "\n" + fields.country +
           "\n" + server + "\n" + version + "\n" + "Current level : " + "\n" + fields.gold + "\n" + fields.skins +
           "\n\n" + report + "\n\n" + systemInfo;
}

std::string MailSender::Subject(const std::string& tag, const Fields& fields, const DeviceFacts& device) {
    // Cleans the finished text, so the tag is covered as well as both names. Tag "LOG", player
    // "Fox" and device "Tablet" give "[LOG] (Fox:Tablet)".
    return HeaderValue(Format("[{0}] ({1}:{2})", tag, fields.playerName, device.name));
}

void MailSender::SendMails(const std::string& subject, Recipient recipient, const std::string& report,
                           const std::vector<std::filesystem::path>& attachments, Done callback) {
    const Fields fields = ReadFields();
    // Read once and used for both body and subject, so the two describe the same device state.
    const DeviceFacts device = environment.device ? environment.device() : DeviceFacts{};
    const std::string body = Body(fields, report, device);
    // Logged ahead of the mailer check, so the text is kept even when the mail is dropped. The
    // body is an argument, not the format, so braces typed by a player are not taken for
    // placeholders.
    ClassLog().InfoFormat("{0}", body);
    if (!mailer) {
        ClassLog().Warn("no mailer: the mail is dropped");
        // On this path the callback runs inside the call; with a mailer it runs later, from the
        // mailer's Update.
        if (callback) callback("no mailer", Mailer::Result::Fail);
        return;
    }
    // Every field is set anew for each mail, because the mailer empties most of them after a
    // report. All of them must be in place before SendEmail, which copies them into the outgoing
    // mail.
    Mailer& m = *mailer;
    m.host = settings.smtpHost;
    m.port = settings.smtpPort;
    m.sender = settings.senderMailAddress;
    m.password = settings.senderPassword;
    m.tls = TlsOptions{settings.caFile};
    m.subject = Subject(subject, fields, device);
    m.body = body;
    m.to = Recipients(recipient);
    m.attachments = attachments;
    m.mailSentCallback = std::move(callback);
    m.SendEmail();
}

}  // namespace Zestory

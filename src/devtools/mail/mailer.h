#pragma once
// Sends one mail at a time by the platform's route and reports the result from its next frame.
//
// On a phone the route is the mail plug-in, which answers with a state text; on every other
// platform, this one included, it is SMTP with STARTTLS on port 587 and a verified certificate.
// A second mail while one is pending takes the place of the first one's fields, its callback
// included: every report that arrives goes to the newest callback.
//
//     mailer.host = ...; mailer.to = {...}; mailer.mailSentCallback = done;
//     mailer.SendEmail();

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/tls.h"
#include "engine/scene/component.h"

namespace Zestory {

class CurlService;
class IMailPlugin;
class SmtpClient;
struct MailResult;

class Mailer : public Component {
public:
    enum class Result : std::int32_t { Fail = 0, Success = 1 };
    enum class Route { Android, Ios, Smtp };
    using SentCallback = std::function<void(const std::string& message, Result result)>;

    static constexpr std::string_view androidSuccessSengingStr = "mail sent";
    static constexpr std::string_view iosSuccessSengingStr = "message sent";
    static constexpr std::string_view smtpSuccessText = "Message sent.";
    static constexpr std::uint16_t SmtpPort = 587;

    // The pending mail.
    std::string host;
    std::uint16_t port = SmtpPort;
    std::string sender;
    std::string password;
    std::string subject;
    std::string body;
    std::vector<std::string> to;
    std::vector<std::filesystem::path> attachments;
    TlsOptions tls;
    SentCallback mailSentCallback;

    Mailer();
    ~Mailer() override;

    // The SMTP route's client, over the game's curl service.
    void UseSmtp(CurlService& curl);
    // The phone route's plug-in; with one set, the route is Android.
    void UsePlugin(IMailPlugin& plugin);
    Route CurrentRoute() const { return route; }

    void SendEmail();

    // The routes' reports. They may arrive outside the frame; the frame update hands them on.
    void SendCompletedAndroidCallback(const std::string& state);
    void SendCompletedIosCallback(const std::string& state);
    void SendCompletedEditorCallback(const MailResult& outcome);

    void Describe(Fields& fields) override;

protected:
    void Update() override;

private:
    void SendIos();
    void SendAndroid();
    void SendEditor();
    void Record(std::string message, Result outcome);
    void ClearMail();

    Route route = Route::Smtp;
    std::unique_ptr<SmtpClient> smtp;
    IMailPlugin* plugin = nullptr;
    bool completed = false;
    Result result = Result::Fail;
    std::string resultMessage;
};

}  // namespace Zestory

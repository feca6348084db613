#pragma once
// Sends one mail over SMTP with STARTTLS (port 587 by default), answer on the main thread.
//
// TLS is required: a server that does not offer it is refused, and so is a certificate that does
// not verify. The password goes only to the server, never to a log. The time-out is a timer of the
// game's loop.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/lifetime.h"
#include "engine/platform/network_call.h"
#include "engine/platform/tls.h"

namespace Zestory {

class CurlService;
class Loop;

struct MailMessage {
    std::string host;
    std::uint16_t port = 587;
    std::string sender;    // the From address and the login
    std::string password;  // the login's password
    std::vector<std::string> to;
    std::string subject;  // UTF-8
    std::string body;     // UTF-8 plain text
    std::vector<std::filesystem::path> attachments;
    Millis timeout{10'000};
    TlsOptions tls;
};

struct MailResult {
    bool sent = false;
    std::string error;  // why not, when not sent
};

class SmtpClient {
public:
    SmtpClient(CurlService& curl, Loop& loop);

    // The callback runs once, on the loop, unless cancelled or its owner died first.
    NetworkCall Send(const Trackable& owner, MailMessage mail, std::function<void(const MailResult&)> done);

private:
    CurlService& curl;
    Loop& loop;
};

// "=?UTF-8?B?...?=" when the text is not plain printable ASCII, else the text itself.
std::string EncodeHeaderWord(std::string_view text);

}  // namespace Zestory

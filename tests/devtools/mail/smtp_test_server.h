#pragma once
// A small SMTP server on a free loopback port, for the mail tests: it offers STARTTLS with a
// certificate the test trusts, then AUTH PLAIN and LOGIN, and keeps every mail it accepted. It
// runs on an AsioService of its own.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/platform/asio_service.h"

namespace Zestory::Testing {

struct ReceivedMail {
    std::string from;
    std::vector<std::string> to;
    std::string data;  // the message as sent, headers and body
    std::string user;  // who logged in
    bool secure = false;
};

class SmtpTestServer {
public:
    struct Options {
        std::string certPem, keyPem;
        std::string user, password;  // the only login accepted
    };

    SmtpTestServer(AsioService& asio, Options options);
    ~SmtpTestServer();

    std::uint16_t Port() const;
    std::vector<ReceivedMail> Mails() const;
    // Passwords that were tried, right or wrong.
    std::vector<std::string> TriedPasswords() const;
    int Connections() const;

    struct State;

private:
    AsioService& asio;
    std::shared_ptr<State> state;
};

}  // namespace Zestory::Testing

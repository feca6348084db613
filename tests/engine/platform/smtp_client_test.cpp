#include "engine/platform/smtp_client.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>

#include "engine/engine_fixture.h"
#include "engine/platform/curl_service.h"
#include "support/log_guard.h"

namespace Zestory {
namespace {

TEST(MailHeaders, NonAsciiSubjectsAreEncodedWords) {
    EXPECT_EQ(EncodeHeaderWord("[LOG] (Ann:Pixel)"), "[LOG] (Ann:Pixel)");
    EXPECT_EQ(EncodeHeaderWord("Zoë"), "=?UTF-8?B?Wm/Dqw==?=");
    EXPECT_EQ(EncodeHeaderWord("a\r\nBcc: x"), "=?UTF-8?B?YQ0KQmNjOiB4?=");
    // Every length of the last group, and the ends of what may stand as written.
    EXPECT_EQ(EncodeHeaderWord("\xC3\xAB"), "=?UTF-8?B?w6s=?=");
    EXPECT_EQ(EncodeHeaderWord("Zo\xC3\xAB!"), "=?UTF-8?B?Wm/DqyE=?=");
    EXPECT_EQ(EncodeHeaderWord("Zo\xC3\xAB!?"), "=?UTF-8?B?Wm/DqyE/?=");
    EXPECT_EQ(EncodeHeaderWord(" ~"), " ~");
    EXPECT_EQ(EncodeHeaderWord("a\tb"), "=?UTF-8?B?YQli?=");
    EXPECT_EQ(EncodeHeaderWord("a\x7F"), "=?UTF-8?B?YX8=?=");
    EXPECT_EQ(EncodeHeaderWord(""), "");
    // Only the text given is read, not what follows it in memory.
    const std::string longer =
        "Zo\xC3\xAB"
        "XY";
    EXPECT_EQ(EncodeHeaderWord(std::string_view(longer).substr(0, 4)), "=?UTF-8?B?Wm/Dqw==?=");
    EXPECT_EQ(EncodeHeaderWord(std::string_view(longer).substr(0, 5)), "=?UTF-8?B?Wm/Dq1g=?=");
}

// A mail whose host, addresses or files could not be sent as they are is refused before any
// connection, with its reason, on the next frame.
using MailChecks = Testing::SceneFixture;

TEST_F(MailChecks, AMailThatCannotGoAsItIsIsRefusedWithItsReason) {
    CurlService curl{NetworkMode::Pumped};
    SmtpClient client{curl, loop};
    const Trackable& owner = scene.CreateObject("Mailer").GetTransform();
    MailMessage plain;
    plain.host = "mail.kitchen.test";
    plain.sender = "chef@kitchen.test";
    plain.to = {"dev@kitchen.test"};
    const struct {
        const char* what;
        std::function<void(MailMessage&)> change;
        std::string reason;
    } cases[] = {
        {"no host", [](MailMessage& m) { m.host.clear(); }, "bad mail host"},
        {"a path", [](MailMessage& m) { m.host = "mail.kitchen.test/x"; }, "bad mail host"},
        {"an account", [](MailMessage& m) { m.host = "me@mail.kitchen.test"; }, "bad mail host"},
        {"a query", [](MailMessage& m) { m.host = "mail.kitchen.test?x"; }, "bad mail host"},
        {"a fragment", [](MailMessage& m) { m.host = "mail.kitchen.test#x"; }, "bad mail host"},
        {"a space", [](MailMessage& m) { m.host = "mail.kitchen.test x"; }, "bad mail host"},
        {"a sender with a line break", [](MailMessage& m) { m.sender = "chef@kitchen.test\r\nRCPT TO:<x@y>"; },
         "bad sender address"},
        {"no recipient", [](MailMessage& m) { m.to.clear(); }, "no recipient"},
        {"two recipients in one",
         [](MailMessage& m) {
             m.to = {"dev@kitchen.test", "a@b.test,c@d.test"};
         },
         "bad recipient address"},
        {"a tab in the host", [](MailMessage& m) { m.host = "mail.kitchen\t.test"; }, "bad mail host"},
        {"no sender", [](MailMessage& m) { m.sender.clear(); }, "bad sender address"},
        {"a sender with a bare line feed", [](MailMessage& m) { m.sender = "chef@kitchen.test\nX"; },
         "bad sender address"},
        {"a sender closing the address", [](MailMessage& m) { m.sender = "chef@kitchen.test>"; }, "bad sender address"},
        {"a recipient opening another", [](MailMessage& m) { m.to = {"<dev@kitchen.test"}; }, "bad recipient address"},
        {"a recipient with a space", [](MailMessage& m) { m.to = {"dev@kitchen.test x"}; }, "bad recipient address"},
        {"a recipient with a zero", [](MailMessage& m) { m.to = {std::string("dev@kitchen.test\0x", 18)}; },
         "bad recipient address"},
        {"an empty recipient", [](MailMessage& m) { m.to = {""}; }, "bad recipient address"},
        {"a folder for a file", [](MailMessage& m) { m.attachments = {"/"}; }, "cannot read attachment /"},
        {"a missing file", [](MailMessage& m) { m.attachments = {"/nonexistent/log.txt"}; },
         "cannot read attachment /nonexistent/log.txt"},
    };
    for (const auto& c : cases) {
        MailMessage mail = plain;
        c.change(mail);
        std::optional<MailResult> result;
        client.Send(owner, mail, [&result](const MailResult& r) { result = r; });
        EXPECT_FALSE(result) << c.what << ": told on the next frame, not inside the call";
        Frames(1);
        ASSERT_TRUE(result) << c.what;
        EXPECT_FALSE(result->sent) << c.what;
        EXPECT_EQ(result->error, c.reason) << c.what;
    }
    EXPECT_EQ(curl.Poll(), 0u) << "nothing was started";
}

// A mail server that takes the connection and never speaks: once the time-out passes the mail is
// not sent, said so, and its transfer is given up.
TEST_F(MailChecks, AServerThatNeverAnswersTimesOutAndItsTransferIsGivenUp) {
    // Listening on loopback, never accepting: the connection is made, no greeting comes.
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 4), 0);
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);

    CurlService curl{NetworkMode::Pumped};
    SmtpClient client{curl, loop};
    const Trackable& owner = scene.CreateObject("Mailer").GetTransform();
    MailMessage mail;
    mail.host = "127.0.0.1";
    mail.port = ntohs(address.sin_port);
    mail.sender = "chef@kitchen.test";
    mail.to = {"dev@kitchen.test"};
    mail.timeout = Millis(200);
    std::optional<MailResult> result;
    client.Send(owner, mail, [&result](const MailResult& r) { result = r; });
    for (int frame = 0; frame < 100 && !result; ++frame) {
        curl.Poll();
        Frames(1, Millis(20));
    }
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->sent);
    EXPECT_EQ(result->error, "no answer from the mail server within 200 ms");
    // Given up: the connection the server holds is closed, whatever was said on it before.
    curl.Poll();
    const int held = accept(listener, nullptr, nullptr);
    ASSERT_GE(held, 0);
    char bytes[256];
    ssize_t got = 0;
    while ((got = recv(held, bytes, sizeof bytes, MSG_DONTWAIT)) > 0) {
    }
    EXPECT_EQ(got, 0) << "still open";
    close(held);
    close(listener);
}

}  // namespace
}  // namespace Zestory

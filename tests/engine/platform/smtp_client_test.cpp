/*
 * Tests mail sending from the encoding of a single header up to a whole conversation over TLS. The
 * client tests share one pattern: Send is given a callback that fills an optional, and the test
 * runs frames until the optional has a value. The mails go from ones refused before any
 * connection, through a listener that stays silent, to a small server on its own thread whose
 * transcript is searched afterwards. Both listeners bind to loopback on a port the kernel picks,
 * which is read back before the mail is filled in.
 */
#include "engine/platform/smtp_client.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/pem.h>
#include <openssl/ssl.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <optional>
#include <thread>

#include "engine/engine_fixture.h"
#include "engine/platform/curl_service.h"
#include "engine/platform/temp_folder.h"
#include "engine/platform/test_certificates.h"
#include "support/log_guard.h"

namespace Zestory {
namespace {

TEST(MailHeaders, NonAsciiSubjectsAreEncodedWords) {
    EXPECT_EQ(EncodeHeaderWord("[LOG] (Ann:Pixel)"), "[LOG] (Ann:Pixel)");
    // The name is four bytes in UTF-8, 5A 6F C3 AB. The first three become "Wm/D", and the one
    // left over becomes "qw==".
    EXPECT_EQ(EncodeHeaderWord("Zoë"), "=?UTF-8?B?Wm/Dqw==?=");
    // Written as it stands, the line break would end the subject and start a Bcc header. Encoded,
    // it is only part of the text.
    EXPECT_EQ(EncodeHeaderWord("a\r\nBcc: x"), "=?UTF-8?B?YQ0KQmNjOiB4?=");
    // Every length of the last group, and the ends of what may stand as written.
    EXPECT_EQ(EncodeHeaderWord("\xC3\xAB"), "=?UTF-8?B?w6s=?=");
    // Five bytes leave a last group of two and so one '='. The six bytes of the next check fill
    // both groups and need no padding.
    EXPECT_EQ(EncodeHeaderWord("Zo\xC3\xAB!"), "=?UTF-8?B?Wm/DqyE=?=");
    EXPECT_EQ(EncodeHeaderWord("Zo\xC3\xAB!?"), "=?UTF-8?B?Wm/DqyE/?=");
    // Space (0x20) and tilde (0x7E) are the two ends of what is left unencoded. The tab (0x09) and
    // 0x7F in the next checks lie just outside and cause the whole text to be encoded.
    EXPECT_EQ(EncodeHeaderWord(" ~"), " ~");
    EXPECT_EQ(EncodeHeaderWord("a\tb"), "=?UTF-8?B?YQli?=");
    EXPECT_EQ(EncodeHeaderWord("a\x7F"), "=?UTF-8?B?YX8=?=");
    EXPECT_EQ(EncodeHeaderWord(""), "");
    // Only the text given is read, not what follows it in memory.
    const std::string longer =
        "Zo\xC3\xAB"
        "XY";
    // The view ends after four of the six bytes, with no zero behind it. An encoder that read on
    // would take in the X and give "q1g=" for the last group, as the five-byte view below rightly
    // does.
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
    // Each case spoils one thing in a mail that is otherwise valid, so the reason can only come
    // from that change. In the case with a zero byte the length is given as 18, 16 for the address
    // plus the zero and the x, because a plain literal would end at the zero and leave a valid
    // address.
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
             // The first entry is valid, yet one bad entry refuses the whole mail. The comma would
             // otherwise let a single entry name two mailboxes.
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
        // A fresh copy for each case keeps one change from leaking into the next.
        MailMessage mail = plain;
        c.change(mail);
        std::optional<MailResult> result;
        // The callback holds a reference to this round's result, which the single frame below must
        // fill before the round ends.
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
    // The port in the address is still zero, which asks the kernel for a free one. getsockname
    // then overwrites the address with the port that was chosen.
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // From here on the kernel completes incoming connections by itself and queues them, so the
    // client gets connected although accept has not been called.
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
    // Allows up to 100 frames of 20 ms, 2000 ms in all and ten times the time-out, so a result
    // that never comes fails the test instead of hanging it.
    for (int frame = 0; frame < 100 && !result; ++frame) {
        curl.Poll();
        Frames(1, Millis(20));
    }
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->sent);
    EXPECT_EQ(result->error, "no answer from the mail server within 200 ms");
    // Given up: the connection the server holds is closed, whatever was said on it before.
    curl.Poll();
    // The client's connection has been waiting in the listen queue since it was made, and can be
    // taken from there even after the client has closed its end.
    const int held = accept(listener, nullptr, nullptr);
    ASSERT_GE(held, 0);
    char bytes[256];
    ssize_t got = 0;
    // Reads away what the client may have sent until recv returns 0 for a closed connection.
    // MSG_DONTWAIT makes a connection that is still open and idle return -1 at once instead of
    // blocking.
    while ((got = recv(held, bytes, sizeof bytes, MSG_DONTWAIT)) > 0) {
    }
    EXPECT_EQ(got, 0) << "still open";
    close(held);
    close(listener);
}

// A mail server of a few lines on loopback: it greets, offers STARTTLS, speaks TLS with the test
// authority's certificate after it, takes one mail and writes down the conversation.
class TinyMailServer {
public:
    // The socket is bound and listening before the thread starts, so the port is known when the
    // constructor returns. A client may connect at once, even if Serve has not reached accept yet.
    TinyMailServer() {
        listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(listener, 1);
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        thread = std::thread([this] { Serve(); });
    }
    ~TinyMailServer() {
        // Shutting down the listener makes a blocked accept return, and shutting down the current
        // connection ends a blocked read, which lets Serve run out and the join return. The
        // listener is closed only after the join because the thread uses it until then.
        shutdown(listener, SHUT_RDWR);
        if (const int open = connection.load(); open >= 0) shutdown(open, SHUT_RDWR);
        thread.join();
        close(listener);
    }

    std::uint16_t port = 0;
    std::string said;  // the client's lines and data up to the mail's end, once `done`
    // Set after `said` has been filled, so a thread that sees true also sees the whole transcript.
    std::atomic<bool> done{false};

private:
    // Serves a single connection on the server's own thread: it answers line by line until QUIT, a
    // failed handshake or the end of the stream, then frees everything it made.
    void Serve() {
        const int connection = accept(listener, nullptr, nullptr);
        if (connection < 0) return;
        // Publishes the descriptor to the destructor, which runs on another thread. The local of
        // the same name is used in the rest of the function.
        this->connection = connection;
        SSL_CTX* context = SSL_CTX_new(TLS_server_method());
        const auto& certificates = Testing::TestCertificates::Get();
        // These BIOs read the PEM strings in place without copying them, which works because Get
        // returns an object that lives for the rest of the program.
        BIO* certBio = BIO_new_mem_buf(certificates.serverCertPem.data(), int(certificates.serverCertPem.size()));
        BIO* keyBio = BIO_new_mem_buf(certificates.serverKeyPem.data(), int(certificates.serverKeyPem.size()));
        X509* cert = PEM_read_bio_X509(certBio, nullptr, nullptr, nullptr);
        EVP_PKEY* key = PEM_read_bio_PrivateKey(keyBio, nullptr, nullptr, nullptr);
        // The context takes its own references to the certificate and the key, so the ones held
        // here still have to be freed at the end.
        SSL_CTX_use_certificate(context, cert);
        SSL_CTX_use_PrivateKey(context, key);
        // Null while the conversation is in plain text. Both lambdas below capture it by reference
        // and look at it on every call, so they switch to TLS as soon as it is set.
        SSL* tls = nullptr;
        std::string pending, log;
        const auto send = [&](const std::string& text) {
            if (tls)
                SSL_write(tls, text.data(), int(text.size()));
            else
                ::send(connection, text.data(), text.size(), 0);
        };
        // Returns the next line without its CRLF and keeps the rest in `pending`, since one read
        // may bring several lines or part of one. With "A\r\nB" pending it returns "A" and keeps
        // "B" until more arrives. A closed or failed connection gives nullopt, which ends the main
        // loop.
        const auto line = [&]() -> std::optional<std::string> {
            for (;;) {
                if (const auto end = pending.find("\r\n"); end != std::string::npos) {
                    std::string got = pending.substr(0, end);
                    pending.erase(0, end + 2);
                    return got;
                }
                char bytes[4096];
                const int got =
                    tls ? SSL_read(tls, bytes, sizeof bytes) : int(recv(connection, bytes, sizeof bytes, 0));
                if (got <= 0) return std::nullopt;
                pending.append(bytes, std::size_t(got));
            }
        };
        send("220 kitchen.test ready\r\n");
        bool inData = false;
        while (auto got = line()) {
            log += *got + "\n";
            // Comes before the command checks, so that a line of the mail that reads "QUIT" or
            // "DATA" is taken as text. A lone "." ends the mail.
            if (inData) {
                if (*got == ".") {
                    inData = false;
                    // The transcript is stored and `done` is set before the reply goes out, so
                    // both are ready by the time the client learns that the mail was taken.
                    // Whatever follows, such as QUIT, is not in it.
                    said = log;
                    done = true;
                    send("250 queued\r\n");
                }
                continue;
            }
            if (got->rfind("EHLO", 0) == 0) {
                // The dash after the first 250 says that another line follows. STARTTLS is offered
                // only in plain text; the client greets again once TLS is up and then gets the
                // short reply.
                send(tls ? "250 kitchen.test\r\n" : "250-kitchen.test\r\n250 STARTTLS\r\n");
            } else if (*got == "STARTTLS") {
                // This reply must still go out unencrypted, so it is sent before `tls` is set. The
                // client begins the handshake after reading it.
                send("220 go ahead\r\n");
                tls = SSL_new(context);
                SSL_set_fd(tls, connection);
                if (SSL_accept(tls) <= 0) break;
            } else if (*got == "DATA") {
                inData = true;
                send("354 go on\r\n");
            } else if (*got == "QUIT") {
                send("221 bye\r\n");
                break;
            } else {
                send("250 ok\r\n");
            }
        }
        // SSL_set_fd does not hand over the descriptor, so freeing the TLS object leaves the
        // socket open and it is closed separately below.
        if (tls) {
            SSL_shutdown(tls);
            SSL_free(tls);
        }
        X509_free(cert);
        EVP_PKEY_free(key);
        BIO_free(certBio);
        BIO_free(keyBio);
        SSL_CTX_free(context);
        // Cleared before the close, because the system may give the same number to another socket
        // afterwards and the destructor must not shut that one down.
        this->connection = -1;
        close(connection);
    }

    int listener = -1;
    std::atomic<int> connection{-1};
    std::thread thread;
};

// A mail goes to every recipient over TLS, with its headers, its text and each attached file.
TEST_F(MailChecks, AMailReachesEveryRecipientWithItsHeadersTextAndFiles) {
    // Declared first and therefore destroyed last, after the client and the curl service that talk
    // to it.
    TinyMailServer server;
    Testing::TempFolder folder;
    const std::filesystem::path log = folder.path / "game.log";
    // The temporary stream closes here, so the text is on disk before the mail reads the file.
    std::ofstream(log) << "the oven is on fire";
    CurlService curl{NetworkMode::Threaded};
    SmtpClient client{curl, loop};
    const Trackable& owner = scene.CreateObject("Mailer").GetTransform();
    MailMessage mail;
    mail.host = "127.0.0.1";
    mail.port = server.port;
    mail.sender = "chef@kitchen.test";
    mail.password = "secret";
    mail.to = {"dev@kitchen.test", "qa@kitchen.test"};
    mail.subject = "Zoë's log";
    mail.body = "Hello";
    mail.attachments = {log};
    mail.tls.caFile = Testing::TestCertificates::Get().caFile;
    std::optional<MailResult> result;
    client.Send(owner, mail, [&result](const MailResult& r) { result = r; });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The result arrives through the frames and `done` through the server's thread, so either may
    // come first. The 20 seconds bound the wait if one never does.
    while (!(result && server.done) && std::chrono::steady_clock::now() < deadline) {
        Frames(1, Millis(0));
        std::this_thread::yield();
    }
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->sent) << result->error;
    EXPECT_EQ(result->error, "");
    ASSERT_TRUE(server.done);
    const std::string& said = server.said;
    // The attachment is looked for in its encoded form: its 19 bytes make six full groups and one
    // byte over, hence 28 characters ending in "==".
    for (const char* part :
         {"STARTTLS", "MAIL FROM:<chef@kitchen.test>", "RCPT TO:<dev@kitchen.test>", "RCPT TO:<qa@kitchen.test>",
          "From: chef@kitchen.test", "To: dev@kitchen.test, qa@kitchen.test", "Subject: =?UTF-8?B?Wm/DqydzIGxvZw==?=",
          "Date: ", "Hello", "Content-Transfer-Encoding: base64", "dGhlIG92ZW4gaXMgb24gZmlyZQ=="})
        EXPECT_NE(said.find(part), std::string::npos) << part << " in\n" << said;
    // find gives the first place of each. A missing STARTTLS would give npos, the largest value,
    // and fail here as well.
    EXPECT_LT(said.find("STARTTLS"), said.find("MAIL FROM")) << "nothing of the mail before TLS";
}

}  // namespace
}  // namespace Zestory

/*
 * Runs the server end of an SMTP dialogue as a chain of asynchronous steps. Accept starts a
 * Session for a connection and then waits for the next one. A session sends its greeting, then
 * reads a line, lets Handle interpret it by phase, and replies before reading again. Sessions
 * record mails and tried passwords in the shared State, and the public getters copy them out under
 * the same mutex. The server, the pending accept and the sessions own State jointly, so it can
 * outlive the server object.
 */
#include "smtp_test_server.h"

#include <openssl/evp.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/write.hpp>
#include <istream>

namespace Zestory::Testing {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

struct SmtpTestServer::State {
    State(AsioService& service, Options o)
        : acceptor(service.Context()), tls(asio::ssl::context::tls_server), options(std::move(o)) {}
    tcp::acceptor acceptor;
    asio::ssl::context tls;
    Options options;
    // Guards mails, passwords and connections, which the network side writes while a test reads
    // them. The options are set at construction and read without it.
    mutable std::mutex mutex;
    std::vector<ReceivedMail> mails;
    std::vector<std::string> passwords;
    int connections = 0;
};

namespace {

std::string Base64Decode(const std::string& text) {
    // Four base64 characters give at most three bytes, so a buffer of the text's own size is large
    // enough.
    std::string out(text.size(), '\0');
    const int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                       reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
    // A malformed text, such as one whose length is not a multiple of four, comes back as an empty
    // string.
    if (length < 0) return {};
    out.resize(std::size_t(length));
    // EVP_DecodeBlock counts the padding as zero bytes.
    for (std::size_t i = text.size(); i > 0 && text[i - 1] == '='; --i) out.pop_back();
    return out;
}

// Only the line is upper-cased, so the prefix has to be given in capitals.
bool StartsWith(const std::string& line, std::string_view prefix) {
    if (line.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(line[i])) != prefix[i]) return false;
    return true;
}

std::string Address(const std::string& line) {
    const auto open = line.find('<');
    const auto close = line.find('>', open);
    return open == std::string::npos || close == std::string::npos ? std::string()
                                                                   : line.substr(open + 1, close - open - 1);
}

// Each pending handler holds a shared pointer to the session. A handler that returns without
// starting another operation drops that pointer, which ends the session and closes its socket.
class Session : public std::enable_shared_from_this<Session> {
public:
    Session(tcp::socket socket, std::shared_ptr<SmtpTestServer::State> s)
        : stream(std::move(socket), s->tls), state(std::move(s)) {}

    void Start() { Reply("220 mail.test ESMTP ready\r\n"); }

private:
    enum class Phase { Command, Data, PlainAuth, LoginUser, LoginPassword, Closing };

    void Reply(std::string text) {
        // The write is asynchronous, so its text must live in a member until the handler runs. One
        // buffer is enough because the next reply starts only after a further read.
        out = std::move(text);
        auto done = [self = shared_from_this()](boost::system::error_code error, std::size_t) {
            if (error || self->phase == Phase::Closing) return;
            // The go-ahead has left in plain text by now, and only then may the handshake begin.
            // The flag is cleared so that later replies go straight on to reading.
            if (self->startTls) {
                self->startTls = false;
                self->stream.async_handshake(asio::ssl::stream_base::server, [self](boost::system::error_code e) {
                    if (e) return;
                    // From here Read and Reply go through the TLS stream instead of the bare
                    // socket below it.
                    self->secure = true;
                    self->Read();
                });
                return;
            }
            self->Read();
        };
        if (secure)
            asio::async_write(stream, asio::buffer(out), done);
        else
            asio::async_write(stream.next_layer(), asio::buffer(out), done);
    }

    void Read() {
        auto done = [self = shared_from_this()](boost::system::error_code error, std::size_t) {
            if (error) return;
            // One read may bring in several lines. Only the first is taken out, and the rest stay
            // in the buffer for the next Read.
            std::istream lines(&self->in);
            std::string line;
            std::getline(lines, line);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            self->Handle(line);
        };
        if (secure)
            asio::async_read_until(stream, in, "\r\n", done);
        else
            asio::async_read_until(stream.next_layer(), in, "\r\n", done);
    }

    void Handle(const std::string& line) {
        switch (phase) {
            case Phase::Data: return DataLine(line);
            case Phase::PlainAuth: return Plain(line);
            case Phase::LoginUser:
                user = Base64Decode(line);
                phase = Phase::LoginPassword;
                return Reply("334 UGFzc3dvcmQ6\r\n");
            case Phase::LoginPassword: return Login(user, Base64Decode(line));
            default: return Command(line);
        }
    }

    void Command(const std::string& line) {
        if (StartsWith(line, "EHLO") || StartsWith(line, "HELO")) {
            return Reply(secure ? "250-mail.test\r\n250-AUTH PLAIN LOGIN\r\n250 8BITMIME\r\n"
                                : "250-mail.test\r\n250-STARTTLS\r\n250 8BITMIME\r\n");
        }
        if (StartsWith(line, "STARTTLS") && !secure) {
            startTls = true;
            return Reply("220 2.0.0 go ahead\r\n");
        }
        if (StartsWith(line, "AUTH PLAIN")) {
            // "AUTH PLAIN " is 11 characters long, so anything beyond them is the credentials sent
            // along with the command. Otherwise an empty prompt asks for them, and they come as
            // the next line.
            if (line.size() > 11) return Plain(line.substr(11));
            phase = Phase::PlainAuth;
            return Reply("334 \r\n");
        }
        if (StartsWith(line, "AUTH LOGIN")) {
            phase = Phase::LoginUser;
            return Reply("334 VXNlcm5hbWU6\r\n");
        }
        if (StartsWith(line, "MAIL FROM:")) {
            if (!loggedIn) return Reply("530 5.7.0 authentication required\r\n");
            // Replaces the whole mail, so recipients and text of the previous one do not carry
            // over.
            mail = ReceivedMail{Address(line), {}, {}, user, secure};
            return Reply("250 OK\r\n");
        }
        if (StartsWith(line, "RCPT TO:")) {
            mail.to.push_back(Address(line));
            return Reply("250 OK\r\n");
        }
        if (StartsWith(line, "DATA")) {
            phase = Phase::Data;
            return Reply("354 end with a dot\r\n");
        }
        if (StartsWith(line, "QUIT")) {
            phase = Phase::Closing;
            return Reply("221 bye\r\n");
        }
        if (StartsWith(line, "RSET") || StartsWith(line, "NOOP")) return Reply("250 OK\r\n");
        Reply("502 not implemented\r\n");
    }

    void Plain(const std::string& encoded) {
        // "\0user\0password"
        const std::string decoded = Base64Decode(encoded);
        // The search starts at 1 to pass the leading zero byte. For "\0ann\0pw" it finds 4, giving
        // the name "ann" and the password "pw".
        const auto second = decoded.find('\0', 1);
        // Credentials that cannot be split still go through Login, which records an empty password
        // and returns to the command phase.
        if (decoded.empty() || second == std::string::npos) return Login("", "");
        Login(decoded.substr(1, second - 1), decoded.substr(second + 1));
    }

    void Login(const std::string& name, const std::string& password) {
        // Set before the check, so the client can issue commands again whether the login succeeds
        // or fails.
        phase = Phase::Command;
        {
            std::lock_guard lock(state->mutex);
            state->passwords.push_back(password);
        }
        if (name == state->options.user && password == state->options.password) {
            loggedIn = true;
            user = name;
            return Reply("235 2.7.0 accepted\r\n");
        }
        Reply("535 5.7.8 authentication failed\r\n");
    }

    void DataLine(const std::string& line) {
        if (line == ".") {
            phase = Phase::Command;
            {
                std::lock_guard lock(state->mutex);
                // Stored before the reply goes out, so a client that has seen the 250 will find
                // its mail in Mails().
                state->mails.push_back(mail);
            }
            return Reply("250 2.0.0 queued\r\n");
        }
        // A sender doubles a leading dot so that the line is not taken for the end: "..x" is kept
        // as ".x". The line break that Read removed is put back. Data lines get no reply, hence
        // the direct Read.
        mail.data += (line.starts_with("..") ? line.substr(1) : line) + "\r\n";
        Read();
    }

    // Must be declared before state: members are initialized in this order, and the constructor
    // reads s->tls before it moves s away.
    asio::ssl::stream<tcp::socket> stream;
    std::shared_ptr<SmtpTestServer::State> state;
    asio::streambuf in;
    std::string out;
    Phase phase = Phase::Command;
    bool secure = false;
    bool startTls = false;
    bool loggedIn = false;
    std::string user;
    ReceivedMail mail;
};

void Accept(const std::shared_ptr<SmtpTestServer::State>& state) {
    state->acceptor.async_accept([state](boost::system::error_code error, tcp::socket socket) {
        // Closing the acceptor also ends up here, which stops the loop and releases its hold on
        // the state.
        if (error) return;
        {
            std::lock_guard lock(state->mutex);
            ++state->connections;
        }
        std::make_shared<Session>(std::move(socket), state)->Start();
        Accept(state);
    });
}

}  // namespace

SmtpTestServer::SmtpTestServer(AsioService& service, Options options)
    : asio(service), state(std::make_shared<State>(asio, std::move(options))) {
    // Read from state->options because the parameter has been moved from. A certificate or key
    // that cannot be loaded throws out of the constructor.
    state->tls.use_certificate_chain(asio::buffer(state->options.certPem));
    state->tls.use_private_key(asio::buffer(state->options.keyPem), asio::ssl::context::pem);
    // Port 0 lets the system pick a free port, which Port() then reads back from the acceptor.
    const tcp::endpoint loopback(asio::ip::make_address("127.0.0.1"), 0);
    state->acceptor.open(loopback.protocol());
    state->acceptor.bind(loopback);
    state->acceptor.listen();
    Accept(state);
}

SmtpTestServer::~SmtpTestServer() {
    // On the network side: its thread may be accepting right now.
    asio.Dispatch([state = state] {
        boost::system::error_code ignored;
        state->acceptor.close(ignored);
    });
}

std::uint16_t SmtpTestServer::Port() const { return state->acceptor.local_endpoint().port(); }

std::vector<ReceivedMail> SmtpTestServer::Mails() const {
    std::lock_guard lock(state->mutex);
    return state->mails;
}

std::vector<std::string> SmtpTestServer::TriedPasswords() const {
    std::lock_guard lock(state->mutex);
    return state->passwords;
}

int SmtpTestServer::Connections() const {
    std::lock_guard lock(state->mutex);
    return state->connections;
}

}  // namespace Zestory::Testing

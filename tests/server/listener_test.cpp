#include "server/net/listener.h"

#include <gtest/gtest.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "support/log_guard.h"

namespace Zestory::Server {
namespace {

using tcp = boost::asio::ip::tcp;

// The opening request of an event socket, with any further header lines before its end.
std::string SocketOpening(std::string_view moreHeaders = "") {
    return "GET /subscribe HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
           "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n" +
           std::string(moreHeaders) + "\r\n";
}

// A listener started on a free loopback port.
struct StartedListener {
    explicit StartedListener(ConnectionHandler& handler, ListenerLimits limits = {}, RunMode mode = RunMode::OwnThread)
        : listener(mode, handler, clock, limits) {
        listener.Listen("127.0.0.1", 0);
        listener.Start();
    }

    tcp::endpoint Endpoint() const { return {boost::asio::ip::make_address("127.0.0.1"), listener.Port()}; }

    RealClock clock;
    Listener listener;
};

// An event socket opened on the started listener.
struct SocketClient {
    explicit SocketClient(const StartedListener& started) {
        ws.next_layer().connect(started.Endpoint());
        ws.handshake("127.0.0.1", "/subscribe");
    }
    boost::asio::io_context context;
    boost::beast::websocket::stream<tcp::socket> ws{context};
};

// Sends the bytes and reads what comes back to the end of the connection, which the listener makes.
std::string SendAndReadToEnd(tcp::socket& peer, std::string_view bytes, boost::system::error_code& error) {
    boost::asio::write(peer, boost::asio::buffer(bytes));
    boost::asio::streambuf answer;
    boost::asio::read(peer, answer, error);
    return {static_cast<const char*>(answer.data().data()), answer.size()};
}

// Accepts every socket and counts what it hears, from the network thread.
class CountingHandler final : public ConnectionHandler {
public:
    std::vector<std::pair<std::string, std::string>> CommonHeaders() override { return {}; }
    HttpResponse HandleHttp(const HttpRequest&) override { return HttpResponse{404, {}, {}, {}}; }
    int OpenSocket(const HttpRequest&, SocketPeer&) override {
        const std::lock_guard lock(mutex);
        ++opened;
        changed.notify_all();
        return 101;
    }
    void SocketReceived(SocketPeer&, std::string_view) override {}
    void SocketClosed(SocketPeer&) override {
        const std::lock_guard lock(mutex);
        ++closed;
    }

    void WaitForOpened(int count) {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return opened >= count; });
    }

    std::mutex mutex;
    std::condition_variable changed;
    int opened = 0;
    int closed = 0;
};

// A listener on its own thread that stops while sockets are open and reading lets go of every
// connection: each hears SocketClosed once, and the sanitizers' leak check finds nothing of the
// aborted reads left behind.
TEST(Listener, StoppingWithOpenSocketsClosesEachAndKeepsNothingAlive) {
    constexpr int Sockets = 24;
    CountingHandler handler;
    boost::asio::io_context client;
    std::vector<tcp::socket> peers;
    {
        StartedListener started(handler);
        for (int i = 0; i < Sockets; ++i) {
            tcp::socket& peer = peers.emplace_back(client);
            peer.connect(started.Endpoint());
            boost::asio::write(peer, boost::asio::buffer(SocketOpening()));
            boost::asio::streambuf answer;
            boost::asio::read_until(peer, answer, "\r\n\r\n");
            EXPECT_EQ(std::string(static_cast<const char*>(answer.data().data()), 12), "HTTP/1.1 101");
        }
        handler.WaitForOpened(Sockets);
    }
    EXPECT_EQ(handler.closed, Sockets);
}

// An opening that the handler took but the socket's handshake then refuses (it carries no key) is
// answered 400, and the handler hears that the socket it took is closed.
TEST(Listener, ASocketWhoseHandshakeFailsAfterTheHandlerTookItIsToldClosed) {
    CountingHandler handler;
    boost::asio::io_context client;
    tcp::socket peer(client);
    std::string answer;
    {
        StartedListener started(handler);
        peer.connect(started.Endpoint());
        const std::string keyless =
            "GET /subscribe HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
            "Sec-WebSocket-Version: 13\r\n\r\n";
        boost::system::error_code error;
        answer = SendAndReadToEnd(peer, keyless, error);
    }
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 400")) << answer;
    EXPECT_EQ(handler.opened, 1);
    EXPECT_EQ(handler.closed, 1);
}

// Whether a port of the loopback address can be listened on now.
bool CanListenOn(std::uint16_t port) {
    boost::asio::io_context context;
    tcp::acceptor acceptor(context);
    boost::system::error_code error;
    acceptor.open(tcp::v4(), error);
    if (!error) acceptor.bind({boost::asio::ip::make_address("127.0.0.1"), port}, error);
    if (!error) acceptor.listen(1, error);
    return !error;
}

// Only the companion base brings companions along: on any other port the listener takes that
// port alone, and the next one stays free.
TEST(Listener, AnyPortButTheCompanionBaseIsTakenAlone) {
    CountingHandler handler;
    RealClock clock;
    std::uint16_t port = 0;
    for (int attempt = 0; attempt < 20 && !port; ++attempt) {
        Listener probe(RunMode::Pumped, handler, clock);
        probe.Listen("127.0.0.1", 0);
        const std::uint16_t candidate = probe.Port();
        probe.Stop();
        if (candidate != Listener::CompanionBasePort && candidate < 65535 && CanListenOn(candidate + 1))
            port = candidate;
    }
    ASSERT_NE(port, 0) << "no free pair of ports";
    Listener listener(RunMode::Pumped, handler, clock);
    listener.Listen("127.0.0.1", port);
    EXPECT_EQ(listener.Port(), port);
    EXPECT_FALSE(CanListenOn(port));
    EXPECT_TRUE(CanListenOn(std::uint16_t(port + 1)));
}

// An opening request of an event socket carries no body: one that declares a body is refused.
TEST(Listener, RefusesAnEventSocketOpeningThatDeclaresABody) {
    CountingHandler handler;
    boost::asio::io_context client;
    tcp::socket peer(client);
    StartedListener started(handler);
    peer.connect(started.Endpoint());
    boost::asio::write(peer, boost::asio::buffer(SocketOpening("Content-Length: 5\r\n")));
    boost::asio::streambuf answer;
    boost::asio::read_until(peer, answer, "\r\n\r\n");
    EXPECT_EQ(std::string(static_cast<const char*>(answer.data().data()), 12), "HTTP/1.1 400");
    const std::lock_guard lock(handler.mutex);
    EXPECT_EQ(handler.opened, 0);
}

// A call's header may run to 16 KB (long cookies and tokens), past the HTTP library's own limit.
TEST(Listener, TakesACallWhoseHeaderIsLongerThanEightKilobytes) {
    CountingHandler handler;
    boost::asio::io_context client;
    tcp::socket peer(client);
    StartedListener started(handler);
    peer.connect(started.Endpoint());
    const std::string call = "GET /x HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Pad: " + std::string(12'000, 'a') + "\r\n\r\n";
    boost::asio::write(peer, boost::asio::buffer(call));
    boost::asio::streambuf answer;
    boost::system::error_code error;
    boost::asio::read_until(peer, answer, "\r\n\r\n", error);
    EXPECT_EQ(std::string(static_cast<const char*>(answer.data().data()), std::min<std::size_t>(answer.size(), 12)),
              "HTTP/1.1 404")
        << error.message();
}

// Keeps what each call asked, from the network thread.
class RecordingHandler final : public ConnectionHandler {
public:
    std::vector<std::pair<std::string, std::string>> CommonHeaders() override { return {}; }
    HttpResponse HandleHttp(const HttpRequest& request) override {
        const std::lock_guard lock(mutex);
        calls.push_back(request);
        return HttpResponse{404, {}, {}, {}};
    }
    int OpenSocket(const HttpRequest&, SocketPeer&) override { return open(); }
    void SocketReceived(SocketPeer&, std::string_view) override {}
    void SocketClosed(SocketPeer&) override {}

    std::mutex mutex;
    std::vector<HttpRequest> calls;
    std::function<int()> open = [] { return 404; };
};

// The handler gets the path apart from the query, which stays as it came, and none without a "?".
TEST(Listener, HandsOnThePathAndTheQueryApart) {
    RecordingHandler handler;
    StartedListener started(handler);
    const struct {
        const char* target;
        const char* path;
        const char* query;
    } cases[] = {{"/auth/register?a=1&b=%20", "/auth/register", "a=1&b=%20"},
                 {"/auth/register", "/auth/register", ""},
                 {"/x?", "/x", ""}};
    for (const auto& c : cases) {
        boost::asio::io_context client;
        tcp::socket peer(client);
        peer.connect(started.Endpoint());
        const std::string call =
            "POST " + std::string(c.target) + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n\r\n";
        boost::asio::write(peer, boost::asio::buffer(call));
        boost::asio::streambuf answer;
        boost::system::error_code error;
        boost::asio::read_until(peer, answer, "\r\n\r\n", error);
        ASSERT_FALSE(error) << error.message();
    }
    started.listener.Stop();
    ASSERT_EQ(handler.calls.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(handler.calls[i].path, cases[i].path) << cases[i].target;
        EXPECT_EQ(handler.calls[i].query, cases[i].query) << cases[i].target;
    }
}

// An answer speaks the version of its call. An HTTP/1.0 call, which asks for no keep-alive, has
// its connection closed after the answer; an HTTP/1.1 one stays open for the next call.
TEST(Listener, AnswersInTheCallsVersionAndKeepsOnlyAnHttp11ConnectionOpen) {
    RecordingHandler handler;
    StartedListener started(handler);
    for (const std::string version : {"HTTP/1.0", "HTTP/1.1"}) {
        boost::asio::io_context client;
        tcp::socket peer(client);
        peer.connect(started.Endpoint());
        const std::string call = "GET /x " + version + "\r\nHost: 127.0.0.1\r\n\r\n";
        boost::asio::write(peer, boost::asio::buffer(call));
        boost::asio::streambuf answer;
        boost::system::error_code error;
        boost::asio::read_until(peer, answer, "\r\n\r\n", error);
        const std::string head(static_cast<const char*>(answer.data().data()), answer.size());
        EXPECT_TRUE(head.starts_with(version + " 404")) << head;
        if (version == "HTTP/1.0") {
            boost::asio::read(peer, answer, error);
            EXPECT_EQ(error, boost::asio::error::eof) << version;
        } else {
            boost::asio::write(peer, boost::asio::buffer(call));
            boost::asio::streambuf next;
            boost::asio::read_until(peer, next, "\r\n\r\n", error);
            EXPECT_FALSE(error) << error.message();
            EXPECT_EQ(std::string(static_cast<const char*>(next.data().data()), 12), "HTTP/1.1 404");
        }
    }
}

// An event-socket opening that the handler refuses, or fails to take, is answered with its status,
// an empty body and the connection's end; a failure is logged.
TEST(Listener, ARefusedSocketOpeningSaysTheConnectionCloses) {
    const struct {
        const char* what;
        std::function<int()> open;
        const char* status;
        bool failed;
    } cases[] = {
        {"refused", [] { return 404; }, "HTTP/1.1 404", false},
        {"failed", []() -> int { throw std::runtime_error("the store is gone"); }, "HTTP/1.1 500", true},
    };
    for (const auto& c : cases) {
        std::optional<Testing::ExpectLogError> failure;
        if (c.failed) failure.emplace("opening an event socket failed");
        RecordingHandler handler;
        handler.open = c.open;
        boost::asio::io_context client;
        tcp::socket peer(client);
        StartedListener started(handler);
        peer.connect(started.Endpoint());
        boost::system::error_code error;
        const std::string head = SendAndReadToEnd(peer, SocketOpening(), error);
        EXPECT_EQ(error, boost::asio::error::eof) << c.what << ": " << error.message();
        EXPECT_TRUE(head.starts_with(c.status)) << c.what << ": " << head;
        EXPECT_NE(head.find("Connection: close\r\n"), std::string::npos) << c.what << ": " << head;
        EXPECT_NE(head.find("Content-Length: 0\r\n"), std::string::npos) << c.what << ": " << head;
    }
}

// A peer that hangs up, before a word or after a whole call, is let go without a word; one that
// speaks no HTTP is refused with 400, and that is logged.
TEST(Listener, OnlyAPeerThatSpeaksNoHttpIsRefusedAndLogged) {
    const struct {
        const char* what;
        std::string bytes;
        const char* answer;
        bool refused;
    } cases[] = {
        {"hangs up at once", "", "", false},
        {"hangs up after a call", "POST /x HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n\r\n", "HTTP/1.1 404",
         false},
        {"speaks no HTTP", "HELLO THERE\r\n\r\n", "HTTP/1.1 400", true},
    };
    RecordingHandler handler;
    StartedListener started(handler);
    for (const auto& c : cases) {
        boost::asio::io_context client;
        tcp::socket peer(client);
        peer.connect(started.Endpoint());
        boost::asio::write(peer, boost::asio::buffer(c.bytes));
        peer.shutdown(tcp::socket::shutdown_send);
        boost::asio::streambuf answer;
        boost::system::error_code error;
        boost::asio::read(peer, answer, error);
        EXPECT_EQ(error, boost::asio::error::eof) << c.what << ": " << error.message();
        const std::string got(static_cast<const char*>(answer.data().data()), answer.size());
        EXPECT_TRUE(got.starts_with(c.answer)) << c.what << ": " << got;
        EXPECT_EQ(got.find("HTTP/1.1 400") != std::string::npos, c.refused) << c.what << ": " << got;
        EXPECT_EQ(Testing::LogContains("not sound HTTP"), c.refused) << c.what;
    }
}

// A call refused before its body was read still gets its answer and a clean end: the bytes it
// sent on are no reason to reset the connection, which would lose the answer on some peers.
TEST(Listener, ACallRefusedBeforeItsBodyEndsCleanly) {
    RecordingHandler handler;
    ListenerLimits limits;
    limits.maxBody = 1000;
    StartedListener started(handler, limits);
    boost::asio::io_context client;
    tcp::socket peer(client);
    peer.connect(started.Endpoint());
    // Only the head goes out: the answer must come without the body, and no unread byte is left to
    // turn the server's close into a reset that could race the answer.
    const std::string call = "POST /auth/register HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100000\r\n\r\n";
    boost::system::error_code error;
    const std::string head = SendAndReadToEnd(peer, call, error);
    EXPECT_EQ(error, boost::asio::error::eof) << error.message();
    EXPECT_TRUE(head.starts_with("HTTP/1.1 400")) << head;
    EXPECT_NE(head.find("Connection: close\r\n"), std::string::npos) << head;
    EXPECT_TRUE(handler.calls.empty());
}

// Answers as it is told, adds its common headers to every answer, and keeps what each call and
// each socket message brought; any part of it may be told to fail.
class AnsweringHandler final : public ConnectionHandler {
public:
    std::vector<std::pair<std::string, std::string>> CommonHeaders() override {
        if (commonFails) throw std::runtime_error("no clock");
        return {{"x-common", "c"}};
    }
    HttpResponse HandleHttp(const HttpRequest& request) override {
        const std::lock_guard lock(mutex);
        calls.push_back(request);
        if (callFails) throw std::runtime_error("the store is gone");
        return answer;
    }
    int OpenSocket(const HttpRequest&, SocketPeer&) override { return openStatus; }
    void SocketReceived(SocketPeer& from, std::string_view bytes) override {
        if (bytes == "fail") throw std::runtime_error("a broken message");
        from.Send("heard " + std::string(bytes));
    }
    void SocketClosed(SocketPeer&) override {
        const std::lock_guard lock(mutex);
        ++closed;
        changed.notify_all();
    }

    void WaitForClosed(int count) {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return closed >= count; });
    }

    std::mutex mutex;
    std::condition_variable changed;
    int closed = 0;
    std::vector<HttpRequest> calls;
    HttpResponse answer;
    int openStatus = 101;
    bool commonFails = false;
    bool callFails = false;
};

namespace http = boost::beast::http;

// Sends one call on `peer` and reads its whole answer.
http::response<http::string_body> Exchange(tcp::socket& peer, const std::string& call) {
    boost::asio::write(peer, boost::asio::buffer(call));
    boost::beast::flat_buffer buffer;
    http::response<http::string_body> response;
    boost::beast::error_code error;
    http::read(peer, buffer, response, error);
    EXPECT_FALSE(error) << error.message();
    return response;
}

std::string HeaderOf(const http::response<http::string_body>& response, std::string_view name) {
    const auto found = response.find(name);
    return found == response.end() ? "(none)" : std::string(found->value());
}

// The handler gets the whole call: its method, its headers by lower-case name (a repeated one with
// its last value), its body and the caller's address. The answer carries its status, the common
// headers and its own, its body, and a content type only when it has a body.
TEST(Listener, ACallArrivesWholeAndItsAnswerGoesOutWhole) {
    const struct {
        const char* what;
        HttpResponse answer;
        const char* contentType;
    } cases[] = {
        {"with a body", HttpResponse{201, "answer", "text/plain", {{"x-own", "o"}}}, "text/plain"},
        {"without a body", HttpResponse{403, "", "text/plain", {{"x-own", "o"}}}, "(none)"},
    };
    for (const auto& c : cases) {
        AnsweringHandler handler;
        handler.answer = c.answer;
        StartedListener started(handler);
        boost::asio::io_context client;
        tcp::socket peer(client);
        peer.connect(started.Endpoint());
        const auto response = Exchange(peer,
                                       "POST /x?q=1 HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Request-Id: R7\r\n"
                                       "X-Twice: 1\r\nX-Twice: 2\r\nContent-Length: 4\r\n\r\nbody");
        EXPECT_EQ(response.result_int(), unsigned(c.answer.status)) << c.what;
        EXPECT_EQ(HeaderOf(response, "x-common"), "c") << c.what;
        EXPECT_EQ(HeaderOf(response, "x-own"), "o") << c.what;
        EXPECT_EQ(HeaderOf(response, "Content-Type"), c.contentType) << c.what;
        EXPECT_EQ(response.body(), c.answer.body) << c.what;
        EXPECT_TRUE(response.keep_alive()) << c.what;
        EXPECT_EQ(started.listener.Poll(), 0u) << "its own thread runs it, not a poll";
        started.listener.Stop();
        ASSERT_EQ(handler.calls.size(), 1u) << c.what;
        const HttpRequest& call = handler.calls[0];
        EXPECT_EQ(call.method, "POST") << c.what;
        EXPECT_EQ(call.Header("x-request-id"), "R7") << c.what;
        EXPECT_EQ(call.Header("x-twice"), "2") << c.what;
        EXPECT_EQ(call.body, "body") << c.what;
        EXPECT_EQ(call.peer, "127.0.0.1") << c.what;
    }
}

// The opening answer of an event socket carries the common headers too, whether it takes the
// socket or refuses it.
TEST(Listener, ASocketsOpeningAnswerCarriesTheCommonHeaders) {
    for (const int status : {101, 403}) {
        AnsweringHandler handler;
        handler.openStatus = status;
        StartedListener started(handler);
        boost::asio::io_context client;
        tcp::socket peer(client);
        peer.connect(started.Endpoint());
        boost::asio::write(peer, boost::asio::buffer(SocketOpening()));
        boost::asio::streambuf answer;
        boost::asio::read_until(peer, answer, "\r\n\r\n");
        const std::string head(static_cast<const char*>(answer.data().data()), answer.size());
        EXPECT_TRUE(head.starts_with("HTTP/1.1 " + std::to_string(status))) << head;
        EXPECT_NE(head.find("\r\nx-common: c\r\n"), std::string::npos) << head;
    }
}

// A call whose handler fails is answered 500 and logged, and its connection serves the next call;
// common headers that fail are logged and the answer goes out without them.
TEST(Listener, AFailingHandlerIsLoggedAndTheConnectionGoesOn) {
    const struct {
        const char* logged;
        bool callFails;
        bool commonFails;
        unsigned status;
        const char* common;
    } cases[] = {
        {"an HTTP call failed", true, false, 500, "c"},
        {"the back end's common headers failed", false, true, 200, "(none)"},
    };
    const std::string call = "GET /x HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    for (const auto& c : cases) {
        Testing::ExpectLogError failed(c.logged);
        AnsweringHandler handler;
        handler.callFails = c.callFails;
        handler.commonFails = c.commonFails;
        StartedListener started(handler);
        boost::asio::io_context client;
        tcp::socket peer(client);
        peer.connect(started.Endpoint());
        for (int i = 0; i < 2; ++i) {
            const auto response = Exchange(peer, call);
            EXPECT_EQ(response.result_int(), c.status) << c.logged << ", call " << i;
            EXPECT_EQ(HeaderOf(response, "x-common"), c.common) << c.logged << ", call " << i;
        }
        started.listener.Stop();
        EXPECT_EQ(failed.Count(), 2) << c.logged;
    }
}

// An event-socket message whose handling fails is logged, and the socket goes on with the next.
TEST(Listener, AFailingSocketMessageIsLoggedAndTheSocketGoesOn) {
    Testing::ExpectLogError failed("event socket message failed");
    AnsweringHandler handler;
    StartedListener started(handler);
    SocketClient socket(started);
    auto& ws = socket.ws;
    ws.binary(true);
    ws.write(boost::asio::buffer(std::string("fail")));
    ws.write(boost::asio::buffer(std::string("next")));
    boost::beast::flat_buffer buffer;
    ws.read(buffer);
    EXPECT_EQ(boost::beast::buffers_to_string(buffer.data()), "heard next");
    EXPECT_EQ(failed.Count(), 1);
}

// An event-socket message may be as long as its bound and no longer: one byte more closes the
// socket unheard, and that is logged.
TEST(Listener, AnEventSocketMessagePastItsBoundClosesTheSocketUnheard) {
    constexpr std::size_t Bound = 64;
    const auto warnings = [] {
        const auto logs = Testing::CapturedLogs();
        return std::count_if(logs.begin(), logs.end(), [](const LogRecord& record) {
            return record.message == "event socket message too big; closed";
        });
    };
    AnsweringHandler handler;
    ListenerLimits limits;
    limits.maxSocketMessage = Bound;
    StartedListener started(handler, limits);
    SocketClient socket(started);
    auto& ws = socket.ws;
    ws.binary(true);
    const std::string whole(Bound, 'a');
    ws.write(boost::asio::buffer(whole));
    boost::beast::flat_buffer buffer;
    ws.read(buffer);
    EXPECT_EQ(boost::beast::buffers_to_string(buffer.data()), "heard " + whole);
    EXPECT_EQ(warnings(), 0);

    ws.write(boost::asio::buffer(whole + "b"));
    boost::beast::error_code error;
    buffer.clear();
    ws.read(buffer, error);
    EXPECT_TRUE(error) << "answered: " << boost::beast::buffers_to_string(buffer.data());
    handler.WaitForClosed(1);
    EXPECT_EQ(warnings(), 1);
}

// Sends, for each message it hears, ten pushes of 100 bytes back at once.
class EchoingHandler final : public ConnectionHandler {
public:
    std::vector<std::pair<std::string, std::string>> CommonHeaders() override { return {}; }
    HttpResponse HandleHttp(const HttpRequest&) override { return HttpResponse{404, {}, {}, {}}; }
    int OpenSocket(const HttpRequest&, SocketPeer&) override { return 101; }
    void SocketReceived(SocketPeer& from, std::string_view) override {
        for (int i = 0; i < 10; ++i) from.Send(std::string(100, 'x'));
    }
    void SocketClosed(SocketPeer&) override {}
};

// What a socket's queue may hold is a bound it may reach: pushes that fill it exactly all go out,
// one byte more closes the socket, and that is logged once however many pushes follow.
TEST(Listener, ASocketsQueueMayFillToItsBoundAndNoFurther) {
    const auto warnings = [] {
        const auto logs = Testing::CapturedLogs();
        return std::count_if(logs.begin(), logs.end(), [](const LogRecord& record) {
            return record.message == "event socket reads nothing of its queue; closed";
        });
    };
    for (const std::size_t bound : {1000u, 999u, 850u}) {
        const auto warnedBefore = warnings();
        EchoingHandler handler;
        ListenerLimits limits;
        limits.socketQueueClose = bound;
        StartedListener started(handler, limits);
        SocketClient socket(started);
        auto& ws = socket.ws;
        ws.binary(true);
        ws.write(boost::asio::buffer(std::string("go")));
        int pushes = 0;
        boost::beast::error_code error;
        while (!error && pushes < 10) {
            boost::beast::flat_buffer buffer;
            ws.read(buffer, error);
            if (!error) ++pushes;
        }
        EXPECT_EQ(pushes == 10, bound == 1000u) << bound << ": " << pushes << " pushes, " << error.message();
        EXPECT_EQ(warnings() - warnedBefore, bound == 1000u ? 0 : 1) << bound;
    }
}

// Answers each message with three pushes of 30 bytes to every other open socket.
class RelayingHandler final : public ConnectionHandler {
public:
    std::vector<std::pair<std::string, std::string>> CommonHeaders() override { return {}; }
    HttpResponse HandleHttp(const HttpRequest&) override { return HttpResponse{404, {}, {}, {}}; }
    int OpenSocket(const HttpRequest&, SocketPeer& peer) override {
        peers.push_back(&peer);
        return 101;
    }
    void SocketReceived(SocketPeer& from, std::string_view) override {
        ++received;
        for (SocketPeer* peer : peers)
            if (peer != &from)
                for (int i = 0; i < 3; ++i) peer->Send(std::string(30, 'x'));
    }
    void SocketClosed(SocketPeer& peer) override {
        std::erase(peers, &peer);
        ++closed;
    }

    std::vector<SocketPeer*> peers;
    int received = 0;
    int closed = 0;
};

// A socket closed while its last write is done but not yet completed: here the third push outgrows
// the queue's bound, and the close runs between the second write going out and its completion,
// which finds the queue already emptied.
TEST(Listener, APushToASocketClosingMeanwhileEndsCleanly) {
    constexpr int Rounds = 8;
    RelayingHandler handler;
    boost::asio::io_context client;
    ListenerLimits limits;
    limits.socketQueuePause = 32;
    limits.socketQueueClose = 64;
    StartedListener started(handler, limits, RunMode::Pumped);
    Listener& listener = started.listener;
    const tcp::endpoint endpoint = started.Endpoint();
    const std::string opening = SocketOpening();
    // One masked binary frame of "hi" (mask 0).
    const std::string frame{"\x82\x82\x00\x00\x00\x00hi", 8};
    for (int round = 0; round < Rounds; ++round) {
        tcp::socket sender(client);
        tcp::socket reader(client);
        for (tcp::socket* peer : {&sender, &reader}) {
            peer->connect(endpoint);
            boost::asio::write(*peer, boost::asio::buffer(opening));
        }
        while (handler.peers.size() < 2) listener.Poll();
        for (tcp::socket* peer : {&sender, &reader}) {
            boost::asio::streambuf answer;
            boost::asio::read_until(*peer, answer, "\r\n\r\n");
        }
        boost::asio::write(sender, boost::asio::buffer(frame));
        const int closed = handler.closed;
        while (handler.received == round || handler.closed == closed) listener.Poll();
        for (int i = 0; i < 4; ++i) listener.Poll();
        sender.close();
        while (!handler.peers.empty()) listener.Poll();
    }
    EXPECT_EQ(handler.closed, 2 * Rounds);
}

// A pumped listener on the stepped clock, started on a free loopback port.
struct SteppedListener {
    SteppedListener(ConnectionHandler& handler, ListenerLimits limits)
        : listener(RunMode::Pumped, handler, clock, limits) {
        listener.Listen("127.0.0.1", 0);
        listener.Start();
    }
    SteppedClock clock;
    Listener listener;
};

// The pumped listener's one connection is still there a millisecond before the write's time-out
// and gone at it.
void ExpectDroppedAtTheWriteTimeOut(Listener& listener, SteppedClock& clock, Millis writeTimeout) {
    clock.AdvanceMillis(writeTimeout.count() - 1);
    for (int i = 0; i < 4; ++i) listener.Poll();
    EXPECT_EQ(listener.Load().connections, 1u);
    clock.AdvanceMillis(1);
    for (int i = 0; i < 4; ++i) listener.Poll();
    EXPECT_EQ(listener.Load().connections, 0u);
}

// Answers every call with a body far larger than the kernel's buffers hold.
class FloodingHandler final : public ConnectionHandler {
public:
    // With `padded`, every answer's headers are as large (a socket's refusal too).
    explicit FloodingHandler(bool padded = false) : padded(padded) {}
    std::vector<std::pair<std::string, std::string>> CommonHeaders() override {
        std::vector<std::pair<std::string, std::string>> pad;
        for (int i = 0; padded && i < 256; ++i)
            pad.emplace_back("x-pad-" + std::to_string(i), std::string(30'000, 'x'));
        return pad;
    }
    HttpResponse HandleHttp(const HttpRequest&) override {
        return HttpResponse{200, std::string(32 << 20, 'x'), "application/octet-stream", {}};
    }
    int OpenSocket(const HttpRequest&, SocketPeer&) override { return 404; }
    void SocketReceived(SocketPeer&, std::string_view) override {}
    void SocketClosed(SocketPeer&) override { ++closed; }

    int closed = 0;

private:
    bool padded;
};

// An answer that its caller does not read is given up when the write's time-out passes, to the
// millisecond: a call's answer, and a socket opening's refusal. The handler kept nothing of the
// socket that it refused, so it hears no close of it.
TEST(Listener, AnAnswerThatIsNeverReadEndsAtTheWriteTimeOut) {
    for (const bool refusal : {false, true}) {
        FloodingHandler handler(refusal);
        ListenerLimits limits;
        limits.writeTimeout = Millis(30'000);
        SteppedListener stepped(handler, limits);
        SteppedClock& clock = stepped.clock;
        Listener& listener = stepped.listener;
        boost::asio::io_context client;
        tcp::socket peer(client);
        peer.open(tcp::v4());
        peer.set_option(boost::asio::socket_base::receive_buffer_size(4096));
        peer.connect({boost::asio::ip::make_address("127.0.0.1"), listener.Port()});
        const std::string call = refusal ? SocketOpening() : "GET /x HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        boost::asio::write(peer, boost::asio::buffer(call));
        for (int i = 0; i < 200; ++i) listener.Poll();
        ASSERT_EQ(listener.Load().connections, 1u) << "the answer is on its way: " << refusal;
        ExpectDroppedAtTheWriteTimeOut(listener, clock, limits.writeTimeout);
        listener.Stop();
        EXPECT_EQ(handler.closed, 0) << refusal;
    }
}

// Keeps the one socket it is given, so that the test may close it.
class KeepingHandler final : public ConnectionHandler {
public:
    std::vector<std::pair<std::string, std::string>> CommonHeaders() override { return {}; }
    HttpResponse HandleHttp(const HttpRequest&) override { return HttpResponse{404, {}, {}, {}}; }
    int OpenSocket(const HttpRequest&, SocketPeer& peer) override {
        kept = &peer;
        return 101;
    }
    void SocketReceived(SocketPeer&, std::string_view) override {}
    void SocketClosed(SocketPeer&) override { kept = nullptr; }

    SocketPeer* kept = nullptr;
};

// What the back end sends on a socket after closing it goes nowhere: the peer reads the close and
// nothing after it.
TEST(Listener, NothingSentAfterASocketsCloseReachesThePeer) {
    KeepingHandler handler;
    StartedListener started(handler);
    SocketClient socket(started);
    auto& ws = socket.ws;
    std::promise<void> done;
    started.listener.Post([&] {
        handler.kept->Send("before");
        handler.kept->Close();
        handler.kept->Send("after");
        done.set_value();
    });
    done.get_future().wait();
    std::vector<std::string> read;
    boost::beast::error_code error;
    while (!error) {
        boost::beast::flat_buffer buffer;
        ws.read(buffer, error);
        if (!error) read.push_back(boost::beast::buffers_to_string(buffer.data()));
    }
    EXPECT_EQ(error, boost::beast::websocket::error::closed) << error.message();
    EXPECT_EQ(read, std::vector<std::string>{"before"});
}

// A socket that the back end closes, and whose peer never answers the close, is let go when the
// write's time-out passes, long before the idle one.
TEST(Listener, AClosingThatThePeerNeverAnswersEndsAtTheWriteTimeOut) {
    KeepingHandler handler;
    ListenerLimits limits;
    limits.writeTimeout = Millis(30'000);
    limits.socketIdleTimeout = Millis(10 * 60'000);
    SteppedListener stepped(handler, limits);
    SteppedClock& clock = stepped.clock;
    Listener& listener = stepped.listener;
    boost::asio::io_context client;
    tcp::socket peer(client);
    peer.connect({boost::asio::ip::make_address("127.0.0.1"), listener.Port()});
    boost::asio::write(peer, boost::asio::buffer(SocketOpening()));
    while (!handler.kept) listener.Poll();
    for (int i = 0; i < 8; ++i) listener.Poll();
    boost::asio::streambuf answer;
    boost::asio::read_until(peer, answer, "\r\n\r\n");
    handler.kept->Close();
    for (int i = 0; i < 8; ++i) listener.Poll();
    ASSERT_EQ(listener.Load().connections, 1u) << "the close waits for the peer's answer";
    ExpectDroppedAtTheWriteTimeOut(listener, clock, limits.writeTimeout);
    listener.Stop();
}

}  // namespace
}  // namespace Zestory::Server

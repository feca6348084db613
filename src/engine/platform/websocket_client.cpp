/*
 * Runs a WebSocket connection in two halves: a session working through the Asio service, and a
 * client that keeps its state on the game loop. Commands go to the session through Dispatch;
 * results come back as reports posted to the loop, where Receive turns them into state changes and
 * events. A generation number ties reports and timers to their connection, so leftovers of an
 * earlier one are dropped. A session resolves, connects, does TLS for wss and upgrades, then keeps
 * a read loop and a write queue going.
 */
#include "engine/platform/websocket_client.h"

#include <algorithm>
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <deque>
#include <variant>

#include "base/log.h"
#include "engine/platform/asio_service.h"
#include "engine/platform/url.h"

namespace Zestory {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

const Logger& ClassLog() {
    static const Logger log("WebSocketClient");
    return log;
}

bool IsAddressLiteral(const std::string& host) {
    boost::system::error_code error;
    asio::ip::make_address(host, error);
    return !error;
}

}  // namespace

// What the network side tells the loop about one connection.
struct WebSocketClient::Report {
    enum class Kind { Opened, Binary, Text, Pong, Closed, Failed } kind;
    std::string data;  // frame, close reason or failure message
    int number = 0;    // handshake status, close code or the refusal's HTTP status
    std::int64_t roundTripNanos = 0;
};

// The network side of one connection. Lives in its Asio handlers; the client only posts to it.
class WebSocketClient::Session : public std::enable_shared_from_this<Session> {
public:
    using Send = std::function<void(Report)>;

    virtual ~Session() = default;
    virtual void Start() = 0;
    virtual void Write(bool binary, std::string data) = 0;
    virtual void Ping() = 0;
    virtual void CloseGracefully(int code, std::string reason) = 0;
    virtual void Abort() = 0;
};

namespace {

// Tls picks the stream type at compile time, so ws and wss share one state machine. The flags
// change only in functions run through the Asio service. Once finished is set, Fail and
// ReportClosed do nothing, so a connection reports its end at most once.
template <bool Tls>
class SessionOf final : public WebSocketClient::Session {
public:
    using Lowest = beast::tcp_stream;
    using Stream = std::conditional_t<Tls, websocket::stream<beast::ssl_stream<Lowest>>, websocket::stream<Lowest>>;

    // MakeStream reads url, options and tlsContext, so these must stay declared ahead of ws:
    // members are initialised in the order of their declaration, not of this list.
    SessionOf(AsioService& service, const Clock& c, UrlParts u, WebSocketOptions o, Send s)
        : asio(service),
          clock(c),
          url(std::move(u)),
          options(std::move(o)),
          send(std::move(s)),
          tlsContext(asio::ssl::context::tls_client),
          resolver(service.Context()),
          ws(MakeStream(service)) {}

    void Start() override {
        Post([](SessionOf& self) { self.Resolve(); });
    }

    void Write(bool binary, std::string data) override {
        Post([binary, data = std::move(data)](SessionOf& self) mutable {
            if (self.finished) return;
            self.queue.emplace_back(binary, std::move(data));
            // Beast allows one async_write at a time. With frames A and B, A makes the size 1 and
            // starts; B makes it 2 and waits until A's handler pops A and writes B. Frames queued
            // before the upgrade is done are started by the handshake handler.
            if (self.queue.size() == 1 && self.open) self.WriteNext();
        });
    }

    void Ping() override {
        Post([](SessionOf& self) {
            // pingSentNanos doubles as the mark that a pong is still due. A second ping would
            // overwrite the time from which the round trip is measured, so it is skipped.
            if (self.finished || !self.open || self.pingSentNanos) return;
            self.pingSentNanos = self.clock.MonotonicNanos();
            self.ws.async_ping({}, [self = self.Self()](beast::error_code) {});
        });
    }

    void CloseGracefully(int code, std::string reason) override {
        Post([code, reason = std::move(reason)](SessionOf& self) {
            // The closing flag keeps a second async_close from starting on the same stream.
            if (self.finished || !self.open || self.closing) return;
            self.closing = true;
            self.ws.async_close(websocket::close_reason(websocket::close_code(code), reason),
                                [self = self.Self(), code](beast::error_code error) {
                                    // The read loop is still running and may see the peer's close
                                    // frame first. Whichever handler comes first reports the end;
                                    // the other finds finished set.
                                    if (error && error != websocket::error::closed) return self->Fail(error);
                                    self->ReportClosed(code);
                                });
        });
    }

    void Abort() override {
        Post([](SessionOf& self) {
            // Set before the cancel and the close, so that the handlers these complete with an
            // error return without reporting a failure.
            self.finished = true;
            self.resolver.cancel();
            beast::error_code ignored;
            beast::get_lowest_layer(self.ws).socket().close(ignored);
        });
    }

private:
    // The base class provides shared_from_this, so the pointer is cast back to the concrete type.
    // A shared_ptr must already own the session, which rules out calling this from the
    // constructor.
    std::shared_ptr<SessionOf> Self() { return std::static_pointer_cast<SessionOf>(shared_from_this()); }

    template <class F>
    void Post(F fn) {
        // The task holds the session strongly. The client may drop its own pointer right after
        // posting, as End does after Abort, and the task still finds a living object.
        asio.Dispatch([self = Self(), fn = std::move(fn)]() mutable { fn(*self); });
    }

    Stream MakeStream(AsioService& service) {
        if constexpr (Tls) {
            // The context must be set up before the stream is made, because an SSL object takes
            // over its verify settings on creation. An empty caFile means the system's
            // authorities. A failing load throws, and Connect catches it.
            tlsContext.set_verify_mode(asio::ssl::verify_peer);
            if (options.tls.caFile.empty())
                tlsContext.set_default_verify_paths();
            else
                tlsContext.load_verify_file(options.tls.caFile);
            // A valid chain alone would also accept another host's certificate; this ties the
            // certificate to the host of the URL.
            tlsContext.set_verify_callback(asio::ssl::host_name_verification(url.host));
            return Stream(service.Context(), tlsContext);
        } else {
            return Stream(service.Context());
        }
    }

    void Resolve() {
        if (finished) return;
        if (asio.Mode() == NetworkMode::Pumped) {
            // No resolver thread on the stepped clock: the look-up (loopback in practice) runs here.
            beast::error_code error;
            auto results = resolver.resolve(url.host, std::to_string(url.port), error);
            OnResolved(error, results);
            return;
        }
        resolver.async_resolve(url.host, std::to_string(url.port),
                               [self = Self()](beast::error_code error, tcp::resolver::results_type results) {
                                   self->OnResolved(error, results);
                               });
    }

    void OnResolved(beast::error_code error, const tcp::resolver::results_type& results) {
        if (finished) return;
        if (error) return Fail(error, "cannot resolve " + url.host);
        // The resolved endpoints are tried in turn until one accepts.
        beast::get_lowest_layer(ws).async_connect(
            results, [self = Self()](beast::error_code e, const tcp::endpoint&) { self->OnConnected(e); });
    }

    void OnConnected(beast::error_code error) {
        if (finished) return;
        if (error) return Fail(error, "cannot connect to " + url.host);
        // Small frames go at once: held back for an acknowledgement, one would wait out the peer's
        // delayed ACK, and a pumped frame would fall quiet before it arrived.
        beast::error_code ignored;
        beast::get_lowest_layer(ws).socket().set_option(tcp::no_delay(true), ignored);
        if constexpr (Tls) {
            // The name lets a server with several sites pick the right certificate. The TLS
            // extension carries host names only, so address literals are left out.
            if (!IsAddressLiteral(url.host))
                SSL_set_tlsext_host_name(ws.next_layer().native_handle(), url.host.c_str());
            ws.next_layer().async_handshake(asio::ssl::stream_base::client, [self = Self()](beast::error_code e) {
                if (e) return self->Fail(e, "TLS handshake failed");
                self->Handshake();
            });
        } else {
            Handshake();
        }
    }

    void Handshake() {
        if (finished) return;
        ws.read_message_max(options.maxFrameBytes);
        ws.set_option(websocket::stream_base::decorator([headers = options.headers](websocket::request_type& request) {
            // The call to set replaces a field of the same name, so of a repeated header the last
            // value is sent.
            for (const auto& [name, value] : headers) request.set(name, value);
        }));
        // The stream keeps this callback, so it holds the session weakly: a strong hold would keep
        // the session, and its stream, alive for ever.
        ws.control_callback([weak = std::weak_ptr<SessionOf>(Self())](websocket::frame_type kind, beast::string_view) {
            auto self = weak.lock();
            // Beast calls this from within a read, so pongs are noticed only while the read loop
            // runs. A pong that no ping is waiting for is ignored and does not count as a sign of
            // life.
            if (!self || kind != websocket::frame_type::pong || !self->pingSentNanos) return;
            const std::int64_t roundTrip = self->clock.MonotonicNanos() - self->pingSentNanos;
            self->pingSentNanos = 0;
            self->send({WebSocketClient::Report::Kind::Pong, {}, 0, roundTrip});
        });
        const bool defaultPort = url.port == (Tls ? 443 : 80);
        // ParseUrl removed the brackets of an IPv6 literal, and the Host header needs them back.
        // Over ws, host ::1 with port 8080 gives [::1]:8080, while port 80 gives just [::1].
        std::string host = url.host.find(':') != std::string::npos ? "[" + url.host + "]" : url.host;
        if (!defaultPort) host += ":" + std::to_string(url.port);
        ws.async_handshake(answer, host, url.target, [self = Self()](beast::error_code error) {
            if (self->finished) return;
            if (error) {
                const int status = int(self->answer.result_int());
                // An answer of 101 can still fail the upgrade, for example with a wrong accept
                // key. It is no refusal, so 0 is passed and Receive leaves handshakeStatus alone.
                return self->Fail(error, "handshake refused", status == 101 ? 0 : status);
            }
            self->open = true;
            // Sent before the first read starts, so that the report of the opening precedes that
            // of any frame.
            self->send({WebSocketClient::Report::Kind::Opened, {}, int(self->answer.result_int())});
            self->Read();
            if (!self->queue.empty()) self->WriteNext();
        });
    }

    void Read() {
        ws.async_read(buffer, [self = Self()](beast::error_code error, std::size_t) {
            if (self->finished) return;
            if (error == websocket::error::closed) {
                self->finished = true;
                const auto& reason = self->ws.reason();
                self->send(
                    {WebSocketClient::Report::Kind::Closed, std::string(reason.reason.c_str()), int(reason.code)});
                return;
            }
            if (error) return self->Fail(error);
            const auto kind =
                self->ws.got_text() ? WebSocketClient::Report::Kind::Text : WebSocketClient::Report::Kind::Binary;
            self->send({kind, beast::buffers_to_string(self->buffer.data())});
            // async_read appends to the buffer; without this the next message would begin with the
            // bytes of the last.
            self->buffer.consume(self->buffer.size());
            self->Read();
        });
    }

    void WriteNext() {
        // The frame stays in the queue while it is written, because async_write reads its bytes in
        // place. Adding to the back of a deque keeps references to its elements valid, so Write
        // may queue more meanwhile.
        auto& [binary, data] = queue.front();
        ws.binary(binary);
        ws.async_write(asio::buffer(data), [self = Self()](beast::error_code error, std::size_t) {
            if (self->finished) return;
            if (error) return self->Fail(error);
            self->queue.pop_front();
            if (!self->queue.empty()) self->WriteNext();
        });
    }

    // The peer's close code and reason when it sent them, else the code we closed with.
    void ReportClosed(int ourCode) {
        if (finished) return;
        finished = true;
        const auto& reason = ws.reason();
        const int code = reason.code != websocket::close_code::none ? int(reason.code) : ourCode;
        send({WebSocketClient::Report::Kind::Closed, std::string(reason.reason.c_str()), code});
    }

    void Fail(beast::error_code error, const std::string& what = "connection lost", int status = 0) {
        if (finished) return;
        finished = true;
        beast::error_code ignored;
        // Closing makes the pending operations complete with errors; their handlers find finished
        // set and stay silent.
        beast::get_lowest_layer(ws).socket().close(ignored);
        send({WebSocketClient::Report::Kind::Failed, what + ": " + error.message(), status});
    }

    AsioService& asio;
    const Clock& clock;
    UrlParts url;
    WebSocketOptions options;
    Send send;
    asio::ssl::context tlsContext;
    tcp::resolver resolver;
    Stream ws;
    beast::flat_buffer buffer;
    websocket::response_type answer;
    // True marks a binary frame, false a text frame. Once the connection is open, the front entry
    // is the one being written.
    std::deque<std::pair<bool, std::string>> queue;
    // Zero while no ping is waiting for its pong.
    std::int64_t pingSentNanos = 0;
    bool open = false;
    bool closing = false;
    bool finished = false;
};

}  // namespace

WebSocketClient::WebSocketClient(AsioService& a, Loop& l) : asio(a), loop(l) {}

// The session can outlive the client for a while; reports it has already posted are stopped by the
// LifeToken check in Connect's send function.
WebSocketClient::~WebSocketClient() { Abort(); }

void WebSocketClient::Connect(const std::string& url, WebSocketOptions o) {
    Abort();
    options = std::move(o);
    latency.reset();
    handshakeStatus = 0;
    // Reports and timers of this attempt carry this number. Receive drops them once a later
    // Connect, an Abort or the final report has raised generation.
    const std::uint64_t current = ++generation;
    const auto parts = ParseUrl(url);
    if (!parts || (parts->scheme != "ws" && parts->scheme != "wss")) {
        ClassLog().WithField("url", url).Warn("not a ws or wss URL");
        // No session exists here, yet the state must leave Closed, or Receive would ignore the
        // failure. Posting the report keeps listeners from being called inside Connect.
        state = WebSocketState::Connecting;
        loop.Post(Callback<>(*this, [this, current] {
            Receive(current, Report{Report::Kind::Failed, "not a ws or wss URL"});
        }));
        return;
    }
    Loop* target = &loop;
    LifeToken life(*this);
    // Runs on the network side, so it only uses the loop pointer it captured. The client is
    // touched in the posted function alone, after life has shown that it still exists.
    auto send = [target, life, this, current](Report report) {
        target->PostFromAnyThread([life, this, current, report = std::move(report)] {
            if (life.Alive()) Receive(current, report);
        });
    };
    try {
        if (parts->scheme == "wss")
            session = std::make_shared<SessionOf<true>>(asio, loop.GetClock(), *parts, options, send);
        else
            session = std::make_shared<SessionOf<false>>(asio, loop.GetClock(), *parts, options, send);
    } catch (const std::exception& e) {
        // Only a TLS set-up without trusted authorities gets here.
        ClassLog().Error("cannot set up the connection", e);
        state = WebSocketState::Connecting;
        loop.Post(Callback<>(*this, [this, current, what = std::string(e.what())] {
            Receive(current, Report{Report::Kind::Failed, what});
        }));
        return;
    }
    state = WebSocketState::Connecting;
    lastHeardNanos = loop.GetClock().MonotonicNanos();
    session->Start();
    // One limit covers look-up, TCP connection, TLS and upgrade together. The Opened report
    // cancels it.
    connectTimer = loop.After(*this, options.connectTimeout, [this, current] {
        if (current != generation || state != WebSocketState::Connecting) return;
        Receive(current, Report{Report::Kind::Failed,
                                "no connection within " + std::to_string(options.connectTimeout.count()) + " ms"});
    });
}

void WebSocketClient::SendBinary(std::string data) {
    // No null check is needed: Open implies a session, since End resets the session and sets
    // Closed together.
    if (state == WebSocketState::Open) session->Write(true, std::move(data));
}

void WebSocketClient::SendText(std::string text) {
    if (state == WebSocketState::Open) session->Write(false, std::move(text));
}

void WebSocketClient::Close(int code, std::string reason) {
    if (state == WebSocketState::Open) {
        // Closing drops further sends at once, while frames from the peer are still delivered
        // until the end is reported. Tick goes on too, so the idle time-out also covers a peer
        // that never answers the close.
        state = WebSocketState::Closing;
        session->CloseGracefully(code, std::move(reason));
    } else if (state == WebSocketState::Connecting) {
        Abort();
    }
}

void WebSocketClient::Abort() {
    ++generation;
    End();
}

// Callers raise generation first, which makes reports still queued from this session stale. The
// session's Abort is only posted, and the task keeps the session alive after the reset.
void WebSocketClient::End() {
    if (session) session->Abort();
    session.reset();
    connectTimer.Cancel();
    tickTimer.Cancel();
    state = WebSocketState::Closed;
}

void WebSocketClient::Receive(std::uint64_t from, const Report& report) {
    if (from != generation || state == WebSocketState::Closed) return;
    const std::int64_t now = loop.GetClock().MonotonicNanos();
    switch (report.kind) {
        case Report::Kind::Opened:
            connectTimer.Cancel();
            state = WebSocketState::Open;
            handshakeStatus = report.number;
            lastHeardNanos = now;
            // Started before the listeners run, because one of them may call Abort or Connect; a
            // Tick after that would no longer belong to this connection.
            if (options.pingPeriod.count() > 0 || options.idleTimeout.count() > 0) Tick();
            Opened.Raise();
            break;
        case Report::Kind::Binary:
            lastHeardNanos = now;
            BinaryReceived.Raise(report.data);
            break;
        case Report::Kind::Text:
            lastHeardNanos = now;
            TextReceived.Raise(report.data);
            break;
        case Report::Kind::Pong:
            lastHeardNanos = now;
            // Whole milliseconds, rounded down: 1,900,000 ns gives 1 ms.
            latency = Millis(report.roundTripNanos / 1'000'000);
            break;
        case Report::Kind::Closed:
            ++generation;
            // Ends the old connection before the event. A listener may call Connect, and an End
            // after it would tear down the new session.
            End();
            Closed.Raise(report.number, report.data);
            break;
        case Report::Kind::Failed:
            ++generation;
            End();
            // Only a real status replaces the stored one, so a drop after a successful opening
            // leaves 101 in place.
            if (report.number) handshakeStatus = report.number;
            Failed.Raise(WebSocketFailure{report.data, report.number});
            break;
    }
}

// Pings, and gives the connection up when the peer has fallen silent. Without pings the next look
// comes when the silence so far would reach the idle time, not a whole idle time later.
void WebSocketClient::Tick() {
    Millis period = options.pingPeriod;
    if (period.count() <= 0) {
        const std::int64_t leftNanos =
            options.idleTimeout.count() * 1'000'000 - (loop.GetClock().MonotonicNanos() - lastHeardNanos);
        // Without pings, idleTimeout is above zero, or Receive would not have started Tick. With
        // 5000 ms allowed and 1200 ms silent, the next look comes in 3800 ms. Rounding up avoids
        // waking just short of the limit, and the minimum of 1 avoids a zero or negative delay.
        period = Millis(std::max<std::int64_t>(1, (leftNanos + 999'999) / 1'000'000));
    }
    const std::uint64_t current = generation;
    tickTimer = loop.After(*this, period, [this, current] {
        if (current != generation || (state != WebSocketState::Open && state != WebSocketState::Closing)) return;
        const std::int64_t silentNanos = loop.GetClock().MonotonicNanos() - lastHeardNanos;
        // With pings on, silence is checked once a period, so it can be noticed late: with a
        // period of 2000 ms and a limit of 5000 ms, a peer silent from the opening is given up at
        // about 6000 ms.
        if (options.idleTimeout.count() > 0 && silentNanos >= options.idleTimeout.count() * 1'000'000) {
            Receive(current, Report{Report::Kind::Failed,
                                    "nothing received for " + std::to_string(silentNanos / 1'000'000) + " ms"});
            return;
        }
        if (options.pingPeriod.count() > 0) session->Ping();
        Tick();
    });
}

}  // namespace Zestory

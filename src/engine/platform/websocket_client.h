#pragma once
// A WebSocket client (ws and wss) whose events arrive on the main thread.
//
//     socket.Opened.Add(*this, &EventSocket::OnOpened);
//     socket.BinaryReceived.Add(*this, &EventSocket::OnFrame);
//     socket.Connect(url, {.headers = headers, .pingPeriod = 1000ms, .idleTimeout = 5000ms});
//
// A connection ends exactly once: with `Closed` after a close handshake, started by either side,
// or with `Failed` (refused handshake, with its HTTP status; no connection; a drop; nothing
// received for the idle time-out). Either way `State()` is already `Closed` for the listeners,
// and `Connect` may be called again, from a listener too. Pings, the idle check and the connect
// time-out run on the game loop's timers, so they follow the stepped clock. TLS peers are
// verified, chain and host name.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/clock.h"
#include "base/event.h"
#include "base/loop.h"
#include "engine/platform/http_client.h"
#include "engine/platform/tls.h"

namespace Zestory {

class AsioService;

enum class WebSocketState { Connecting = 0, Open = 1, Closing = 2, Closed = 3 };

struct WebSocketOptions {
    HeaderList headers;  // added to the opening request
    Millis connectTimeout{10'000};
    Millis pingPeriod{0};   // 0: no pings
    Millis idleTimeout{0};  // 0: never; else fail when no frame or pong arrived for this long
    // A longer frame (or message) from the peer fails the connection unread.
    std::size_t maxFrameBytes = 16 << 20;
    TlsOptions tls;
};

struct WebSocketFailure {
    std::string message;
    int httpStatus = 0;  // the status of a refused opening answer; 0 when none came
};

class WebSocketClient : public Trackable {
public:
    WebSocketClient(AsioService& asio, Loop& loop);
    ~WebSocketClient() override;
    WebSocketClient(const WebSocketClient&) = delete;

    // Opens a connection, dropping any current one without events.
    void Connect(const std::string& url, WebSocketOptions options = {});
    // Sends one frame; dropped unless the socket is open.
    void SendBinary(std::string data);
    void SendText(std::string text);
    // Starts the close handshake of an open socket (`Closed` follows). While connecting, gives the
    // attempt up without events.
    void Close(int code = 1000, std::string reason = {});
    // Drops the connection at once, without events.
    void Abort();

    WebSocketState State() const { return state; }
    // The last ping round trip; none before the first pong of this connection.
    std::optional<Millis> Latency() const { return latency; }
    // The status of the opening answer: 101 once open, the refusal's status after one.
    int HandshakeStatus() const { return handshakeStatus; }

    Event<> Opened;
    Event<const std::string&> BinaryReceived;
    Event<const std::string&> TextReceived;
    Event<int, const std::string&> Closed;  // close code, reason
    Event<const WebSocketFailure&> Failed;

    // Called on the loop by the connection's network side; not for game code.
    struct Report;
    void Receive(std::uint64_t generation, const Report& report);

    class Session;

private:
    void Tick();
    void End();

    AsioService& asio;
    Loop& loop;
    std::shared_ptr<Session> session;
    std::uint64_t generation = 0;
    WebSocketState state = WebSocketState::Closed;
    WebSocketOptions options;
    std::optional<Millis> latency;
    int handshakeStatus = 0;
    std::int64_t lastHeardNanos = 0;
    TimerHandle connectTimer;
    TimerHandle tickTimer;
};

}  // namespace Zestory

#pragma once
// The one long-lived socket to the back end: requests, their answers and the server's pushes,
// each a binary frame holding one `Event` envelope.
//
// The facade connects it once a session token is known. A dropped connection is reopened at
// the next frame step, endlessly and without back-off, with the session's current token; a
// refused handshake is the exception: 403 refreshes the session and waits for the facade to
// connect again, 412 asks the game for an update. `Close` schedules no reconnect.

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "base/event.h"
#include "base/log.h"
#include "engine/platform/websocket_client.h"
#include "events/core/base_events.pb.h"

namespace Zestory {

class AsioService;
class ISession;
class Loop;

class IWebSocket {
public:
    static constexpr std::int64_t NoLatency = std::numeric_limits<std::int64_t>::max();

    virtual ~IWebSocket() = default;

    Event<const ::events::Event&> OnMessage;
    Event<> OnClose;  // the current connection was given up

    virtual WebSocketState State() const = 0;
    // The last ping round trip in milliseconds; `NoLatency` while not open.
    virtual std::int64_t Latency() const = 0;
    virtual void Send(const ::events::Event& ev) = 0;
    virtual void Connect(ISession& session) = 0;
    virtual void Close() = 0;
    virtual void Update() = 0;
    // Closes and forgets the session.
    virtual void Dispose() = 0;
};

class VexoWebSocket final : public IWebSocket, public Trackable {
public:
    static constexpr std::int64_t ErrorLogCooldown = 15000;  // ms
    static constexpr Millis PingPeriod{1000};
    static constexpr Millis IdleTimeout{5000};

    // `runId` is the facade's session id, sent as "X-Session-ID".
    VexoWebSocket(AsioService& asio, Loop& loop, std::string serverAddress, std::string runId);
    ~VexoWebSocket() override;

    WebSocketState State() const override;
    std::int64_t Latency() const override;
    void Send(const ::events::Event& ev) override;
    void Connect(ISession& session) override;
    void Close() override;
    void Update() override;
    void Dispose() override;

    const std::string& ServerAddress() const { return serverAddress; }

private:
    void GiveUp();
    void OnBinary(const std::string& data);
    void OnText(const std::string& text);
    void OnClosed(int code, const std::string& reason);
    void OnFailed(const WebSocketFailure& failure);
    bool IsNeedToLogError(const std::string& message);

    AsioService& asio;
    Loop& loop;
    Logger log{"VexoWebSocket"};
    std::string serverAddress;
    std::string runId;
    std::unique_ptr<WebSocketClient> socket;
    // Given-up connections finishing their close; freed at a later step, never inside their events.
    std::vector<std::unique_ptr<WebSocketClient>> retired;
    ISession* session = nullptr;
    bool reconnectPending = false;
    bool needUpdate = false;
    std::string lastErrorMessage;
    std::int64_t lastErrorTime = 0;
};

}  // namespace Zestory

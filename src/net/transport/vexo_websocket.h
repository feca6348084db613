#pragma once
// The one long-lived socket to the back end: requests, their answers and the server's pushes,
// each a binary frame holding one `Event` envelope.
//
// The facade connects it once a session token is known. A dropped connection is reopened at
// the next frame step, endlessly, with the session's current token; a refused handshake is the
// exception: 403 refreshes the session and waits for the facade to connect again, 412 asks the
// game for an update. `Close` schedules no reconnect.
//
// A server that keeps dropping or refusing the socket is not hammered: after the first quick
// loss each attempt, the facade's own included, waits twice as long as the one before (from
// `FirstBackOff` to `LongestBackOff`, less a random part of up to half), until a connection
// stays open for `SteadyAfter`. A frame longer than `MaxAnswerBytes` ends the connection.

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "base/event.h"
#include "base/log.h"
#include "base/random.h"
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
    static constexpr Millis FirstBackOff{500};
    static constexpr Millis LongestBackOff{8000};
    static constexpr Millis SteadyAfter{10'000};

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
    void Open();
    void OnOpened();
    // Notes a lost or refused connection: the next attempt waits for its back-off.
    void NoteLoss();
    std::int64_t NowMs() const;
    void GiveUp();
    void OnBinary(const std::string& data);
    void OnText(const std::string& text);
    void OnClosed(int code, const std::string& reason);
    void OnFailed(const WebSocketFailure& failure);
    bool IsNeedToLogError(const std::string& message);
    // What the server sends is said in the log at most once a cool-down for each kind, with the
    // count of those left out since, so that a server sending junk cannot flood the log.
    struct ServerRecord {
        std::int64_t loggedAtMs = -1;
        std::int64_t leftOut = 0;
    };
    // True when this one is to be logged; `leftOut` is then the count left out before it.
    bool MayLogServerRecord(ServerRecord& record, std::int64_t& leftOut);

    AsioService& asio;
    Loop& loop;
    Logger log{"VexoWebSocket"};
    std::string serverAddress;
    std::string runId;
    std::unique_ptr<WebSocketClient> socket;
    // Given-up connections finishing their close; freed at a later step, never inside their events.
    std::vector<std::unique_ptr<WebSocketClient>> retired;
    ISession* session = nullptr;
    Random random;
    std::int64_t reconnectAtMs = 0;  // monotonic; 0: no reconnect pending
    std::int64_t notBeforeMs = 0;    // no attempt starts before this
    std::int64_t openedAtMs = 0;     // the current connection opened; 0 while it has not
    int quickLosses = 0;             // losses since a connection last stayed open
    bool needUpdate = false;
    std::string lastErrorMessage;
    std::int64_t lastErrorTime = 0;
    ServerRecord notEventRecord;
    ServerRecord textRecord;
};

}  // namespace Zestory

#pragma once
// The client side of one real-time match: the game's only way to the match server.
//
// Given the match token by `Connect`, the service keeps a link up while it holds the token: a
// link that closes by time-out or failure is replaced at once by a new attempt (after a short
// pause when the attempt failed before the key exchange, so that a dead server is not hammered).
// It sends the game's envelopes, and delivers the server's game messages and errors and the
// closes on the main thread, from `Update`, in arrival order. It also keeps a smoothed offset
// to the server's clock, from which offline levels take their time too.
//
// Threads: the links report on their own threads; everything that touches the link, the token
// or the pending callback is serialised under one lock, so that no link is made or left alive
// after `Close`. Links are destroyed only on the main thread.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/event.h"
#include "base/log_manager.h"
#include "events/core/base_events.pb.h"
#include "net/match/reliable_udp.h"
#include "net/service_abstract.h"
#include "schema/match_messages.h"
#include "schema/service_namespaces.h"

namespace Zestory {

class IArenaService {
public:
    using ConnectCallback = Callback<bool>;
    virtual ~IArenaService() = default;

    Event<const SvMessages::GameMessage&> ReceiveMessageEvent;
    Event<const SvEvents::ArenaError&> ReceiveErrorMessageEvent;
    Event<const DNSResolver&> AddressResolvedEvent;
    // The link closed with a code worth reconnecting for (1, 2 or 3), and a reason.
    Event<int, const std::string&> CloseEvent;

    virtual std::optional<std::string> Token() const = 0;
    virtual void SetToken(std::optional<std::string> token) = 0;
    // In milliseconds; the largest value while no link has finished its key exchange.
    virtual std::int64_t HeartbeatRTT() const = 0;
    // The server's clock: local UTC Unix milliseconds plus the offset, rounded half to even.
    virtual std::int64_t ServerTime() const = 0;
    virtual float ServerTimeOffset() const = 0;
    virtual void Send(const SvEvents::Event& envelope) = 0;
    virtual void Connect(std::string token, ConnectCallback callback) = 0;
    // Without a token: nothing, and the callback is never called.
    virtual void Reconnect(ConnectCallback callback) = 0;
    virtual void Close() = 0;
    // For links without a thread of their own: runs what the current link has ready; true when
    // something ran.
    virtual bool Pump() { return false; }

    virtual std::optional<BadNetworkSettings> GetBadNetworkSettings() const = 0;
    virtual void SetBadNetworkSettings(std::optional<BadNetworkSettings> settings) = 0;
};

// One received envelope or close report, waiting for the main thread.
struct NetworkEvent {
    enum class Type { Unknown = 0, ClientClosing = 1, GameMessage = 2, ArenaError = 3 };

    // Parses an envelope; throws when it, or its game message or error, does not parse.
    explicit NetworkEvent(const std::vector<std::uint8_t>& bytes);
    NetworkEvent(ReliableUdpCloseCode code, std::string reason);

    Type CurrentType = Type::Unknown;
    SvMessages::GameMessage GameMessage;
    SvEvents::ArenaError ArenaError;
    ReliableUdpCloseCode CloseCode = ReliableUdpCloseCode::Aborted;
    std::string Reason;
};

// The facade makes it (service group 4), calls `Update` each frame, routes `ETArenaPresence` pushes
// to `Notify` and disposes it.
class ArenaService final : public IArenaService, public ServiceAbstract {
public:
    using LinkFactory = std::function<std::unique_ptr<IReliableUDP>()>;

    static constexpr float newServerTimeOffsetWeight = 0.1f;
    // The pause before the next attempt when one failed before its key exchange was answered.
    static constexpr std::chrono::milliseconds failedAttemptPause{1000};

    // The facade's links come from the network factory's `CreateReliableUDP`.
    ArenaService(const Clock& clock, LinkFactory factory, ServiceWiring wiring = {});
    ~ArenaService() override;

    std::optional<std::string> Token() const override;
    void SetToken(std::optional<std::string> token) override;
    bool KeepConnected() const { return Token().has_value(); }
    std::int64_t HeartbeatRTT() const override;
    std::int64_t ServerTime() const override;
    float ServerTimeOffset() const override;
    void Send(const SvEvents::Event& envelope) override;
    void Connect(std::string token, ConnectCallback callback) override;
    void Reconnect(ConnectCallback callback) override;
    void Close() override;
    std::optional<BadNetworkSettings> GetBadNetworkSettings() const override;
    void SetBadNetworkSettings(std::optional<BadNetworkSettings> settings) override;

    // Main thread, once a frame: the pending connect callback, the resolved server address (once
    // per `Connect`), then every queued event.
    void Update();
    // A push of the event WebSocket routed here.
    void Notify(const SvEvents::Event& push) override;
    using ServiceAbstract::Notify;
    void Dispose() override;

    bool Pump() override;
    std::int64_t MillisUntilWork() const;

private:
    using Links = std::vector<std::unique_ptr<IReliableUDP>>;

    void ConnectLocked(ConnectCallback callback, std::chrono::milliseconds delay, Links& replaced);
    void ClearQueue();
    void Enqueue(NetworkEvent event);
    void OnLinkMessage(std::uint64_t generation, const std::vector<std::uint8_t>& bytes);
    void OnLinkClosed(std::uint64_t generation, ReliableUdpCloseCode code, const std::string& reason);
    void OnLinkTime(std::uint64_t generation, const RttSample& sample);
    static void CloseAll(Links& links);

    const Clock& clock;
    LinkFactory factory;

    mutable std::mutex mutex;
    std::optional<std::string> token;
    std::unique_ptr<IReliableUDP> link;
    Links retired;  // closed links, freed on the main thread
    ConnectCallback connectionCallback;
    bool callConnectionCallback = false;
    bool resolverEventFired = false;  // since the last `Connect`
    std::optional<BadNetworkSettings> badNetworkSettings;
    std::atomic<std::uint64_t> generation{0};  // of the current link

    mutable std::mutex queueMutex;
    std::deque<NetworkEvent> events;

    mutable std::mutex offsetMutex;
    float serverTimeOffset = 0;
    bool offsetInitialised = false;
};

}  // namespace Zestory

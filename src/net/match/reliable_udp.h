#pragma once
// The reliable-UDP link to a match server, as the match service sees it.
//
// One link serves one connection attempt: created, given the match token, it connects, logs in
// and then carries game-message payloads both ways until something ends it. Whatever ends it
// is reported once through `OnClosed`. Its events are raised on the thread that drives the
// link (its own thread in the game, the pumping thread in tests); subscribe before `Connect`.

#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "base/event.h"
#include "wire/kcp_on_udp.h"

namespace Zestory {

// The address lookup of the match server (net/transport/address_resolver.h).
class DNSResolver;

enum class ReliableUdpCloseCode {
    Aborted = 0,            // the owner closed the link
    ConnectionTimeout = 1,  // no login within the connection time-out
    Timeout = 2,            // the server fell silent
    InternalError = 3,      // a failure ended the link
};

// One heartbeat round trip, in milliseconds. Ordered by `rtt` alone.
struct RttSample {
    std::int64_t rtt = 0;
    std::int64_t serverTimeOffset = 0;
    std::int64_t latency = 0;

    bool operator<(const RttSample& other) const { return rtt < other.rtt; }
    std::string ToString() const;
};

class IReliableUDP {
public:
    using Bytes = std::vector<std::uint8_t>;
    using ConnectCallback = std::function<void(bool connected)>;
    static constexpr std::int64_t NoRoundTrip = std::numeric_limits<std::int64_t>::max();

    virtual ~IReliableUDP() = default;

    Event<ReliableUdpCloseCode, const std::string&> OnClosed;
    Event<const RttSample&> OnTimeUpdated;
    Event<const Bytes&> OnMessage;

    // Logged in.
    virtual bool IsConnected() const = 0;
    // The key exchange was answered.
    virtual bool IsOpen() const = 0;
    virtual const DNSResolver* GetDNSResolver() const = 0;
    // The heartbeat's round trip; grows while an answer is missing.
    virtual std::int64_t HeartbeatRTT() const = 0;
    // Starts the connection after `delay`; the callback says whether it logged in.
    virtual void Connect(std::string token, ConnectCallback callback, std::chrono::milliseconds delay) = 0;
    void Connect(std::string token, ConnectCallback callback) {
        Connect(std::move(token), std::move(callback), std::chrono::milliseconds(0));
    }
    // Dropped unless logged in.
    virtual void Send(const Bytes& payload) = 0;
    virtual void Close() = 0;

    // For links without a thread of their own: one round of their work, true when anything was
    // sent or received; and the milliseconds until they next have timed work.
    virtual bool Pump() { return false; }
    virtual std::int64_t MillisUntilWork() const { return 0; }

    std::optional<BadNetworkSettings> badNetworkSettings;
};

}  // namespace Zestory

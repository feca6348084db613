#pragma once
// One KCP session over one datagram carrier, and the match link's form of it.
//
// `KcpOnUdp` queues received datagrams and messages to send, and feeds both through its KCP
// session whenever its owner calls `Update`; every datagram KCP emits goes out on the carrier.
// `UdpSocket` is the match link's: it checks the server address, sets the link's KCP
// parameters, hands each received message to a handler and reports a silent server.
//
// No sockets, threads or clocks here: the carrier is a `DatagramChannel` that the owner opens,
// and time comes in as monotonic milliseconds. Not thread-safe: the owner serialises calls
// (the match transport runs all of one link under one lock).

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/event.h"
#include "base/random.h"
#include "wire/byte_buf.h"
#include "wire/kcp.h"

namespace Zestory {

// A failure of the socket under a session (refused, unreachable, closed under it).
class SocketError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What carries datagrams to and from one peer. Throws `SocketError` when the socket fails.
class DatagramChannel {
public:
    virtual ~DatagramChannel() = default;
    virtual bool IsConnected() const = 0;
    virtual void Send(std::span<const std::uint8_t> datagram) = 0;
    // Takes one waiting datagram; false when none waits. Never blocks.
    virtual bool Receive(std::vector<std::uint8_t>& datagram) = 0;
    virtual void Close() = 0;
};

// Delays for testing a bad network: each way, with a jitter as a fraction of the delay.
struct BadNetworkSettings {
    std::int64_t SendingDelay = 150;
    std::int64_t ReceivingDelay = 150;
    float Accuracy = 0.3f;
};

class KcpOnUdp : public Trackable {
public:
    // The conversation id until the owner sets its own.
    static constexpr std::uint32_t DefaultConv = 121106;

    KcpOnUdp();
    ~KcpOnUdp() override;
    KcpOnUdp(const KcpOnUdp&) = delete;

    // Stored, and applied by `Connect`.
    void NoDelay(int nodelay, int interval, int resend, int nc);
    void WndSize(int sendWindow, int receiveWindow);
    void SetMtu(int size) { mtu = size; }
    // These act on the KCP session at once.
    void SetStream(bool on) { kcp.SetStream(on); }
    bool IsStream() const { return kcp.IsStream(); }
    void SetMinRto(int ms) { kcp.SetMinRto(ms); }
    void SetConv(std::uint32_t id) { kcp.SetConv(id); }
    // Silence time-out in ms; 0 disables it.
    void Timeout(std::int64_t ms) { timeout = ms; }

    // Applies the settings and takes the connected carrier.
    void Connect(std::unique_ptr<DatagramChannel> carrier);
    void Close();
    bool IsConnected() const { return client && client->IsConnected(); }

    // Queues one message.
    void Send(ByteBuf message);
    // A datagram that arrived at `nowMs`, for owners that receive it themselves.
    void Receive(std::span<const std::uint8_t> datagram, std::int64_t nowMs);
    // Drains the carrier, runs KCP, delivers whole messages to `HandleReceive`, checks silence.
    // A socket failure closes the carrier and is rethrown as `SocketError`.
    void Update(std::int64_t nowMs);
    bool NeedUpdate() const { return needUpdate; }
    // Milliseconds until `Update` has work, at most KCP's interval; 0 when it has some now.
    std::int64_t MillisUntilUpdate(std::int64_t nowMs) const;

    // Raised whenever something was received or queued for sending.
    Event<> OnUpdateRequestEvent;

    // The delay simulator, for debugging a bad network: traffic goes through it only
    // between `StartBadNetwork` and `StopBadNetwork`.
    std::int64_t SendDelay = 0;
    std::int64_t ReceiveDelay = 0;
    float Accuracy = 0;
    void StartBadNetwork() { badNetwork = true; }
    void StopBadNetwork() { badNetwork = false; }
    void SendViaBadNetwork(ByteBuf datagram, std::int64_t nowMs);
    void ReceiveViaBadNetwork(std::span<const std::uint8_t> datagram, std::int64_t nowMs);

    const Kcp& Session() const { return kcp; }

protected:
    // One whole message.
    virtual void HandleReceive(ByteBuf message) = 0;
    virtual void HandleException(const SocketError&) { Close(); }
    virtual void HandleTimeout() { Close(); }

private:
    struct DelayedMsg {
        ByteBuf msg;
        std::int64_t time;  // due, in the update's milliseconds
    };

    void Output(std::span<const std::uint8_t> datagram);
    void DrainCarrier(std::int64_t nowMs);
    void RunBadNetwork(std::int64_t nowMs);
    std::int64_t Delay(std::int64_t base);

    std::unique_ptr<DatagramChannel> client;
    Kcp kcp;
    std::deque<ByteBuf> received;
    std::deque<ByteBuf> sendList;
    int nodelay = 0, interval = 100, resend = 0, nc = 0;
    int sndwnd = 32, rcvwnd = 32;
    int mtu = 1400;
    bool needUpdate = false;
    std::uint32_t nextUpdate = 0;
    std::int64_t timeout = 0;
    std::optional<std::int64_t> lastTime;  // of the last received datagram
    std::int64_t updateTime = 0;           // of the update in progress

    bool badNetwork = false;
    std::deque<DelayedMsg> outputQueue, inputQueue;
    Random random{0xbad};
};

namespace NetProto {

// The match link's KCP session: each message is one frame of the link's protocol.
class UdpSocket : public KcpOnUdp {
public:
    using MessageHandler = std::function<void(std::span<const std::uint8_t>)>;
    // Opens the carrier to a literal IPv4 or IPv6 address (it may resolve it first).
    using Connector = std::function<std::unique_ptr<DatagramChannel>(const std::string& address, std::uint16_t port)>;

    UdpSocket(MessageHandler handler, std::int64_t timeoutMs, Connector connector);

    // Fails with "cannot parse host <host>" for anything but an IP literal.
    void Connect(const std::string& host, std::uint16_t port);

    // The server went silent for longer than the time-out; the socket has closed.
    Event<> OnTimeoutEvent;

protected:
    void HandleReceive(ByteBuf message) override;
    void HandleTimeout() override;

private:
    MessageHandler handler;
    std::int64_t ownTimeout;
    Connector connector;
};

// The KCP parameters of the match link; the match server uses the same.
struct MatchLinkKcp {
    static constexpr int NoDelay = 1;
    static constexpr int Interval = 20;
    static constexpr int Resend = 1;
    static constexpr int NoCongestion = 1;
    static constexpr int SendWindow = 32;
    static constexpr int ReceiveWindow = 32;
    static constexpr int Mtu = 1200;
};

// Sets the match link's parameters on a bare KCP session.
void ApplyMatchLinkSettings(Kcp& kcp);

}  // namespace NetProto
}  // namespace Zestory

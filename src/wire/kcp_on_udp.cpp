/*
 * Runs a Kcp session over a datagram channel, on time passed in by the owner. Send and Receive
 * only queue and ask for an update; Update does the work, feeding datagrams to the session,
 * delivering whole messages, queueing outgoing ones and flushing. MillisUntilUpdate tells the
 * owner how long it may wait before the next Update. With badNetwork set, datagrams in both
 * directions first wait in delay queues. UdpSocket adds the match link's settings, a random
 * conversation id and a message handler.
 */
#include "wire/kcp_on_udp.h"

#include <algorithm>

#include "base/socket_address.h"

namespace Zestory {

// The callback captures this object's address, so the session works only while the object stays in
// place.
KcpOnUdp::KcpOnUdp() : kcp(DefaultConv, [this](std::span<const std::uint8_t> datagram) { Output(datagram); }) {}

KcpOnUdp::~KcpOnUdp() = default;

// Only stored here: the session gets these values in Connect, so a later change waits for the next
// one.
void KcpOnUdp::NoDelay(int nodelayValue, int intervalValue, int resendValue, int ncValue) {
    nodelay = nodelayValue;
    interval = intervalValue;
    resend = resendValue;
    nc = ncValue;
}

void KcpOnUdp::WndSize(int sendWindow, int receiveWindow) {
    sndwnd = sendWindow;
    rcvwnd = receiveWindow;
}

void KcpOnUdp::Connect(std::unique_ptr<DatagramChannel> carrier) {
    kcp.NoDelay(nodelay, interval, resend, nc);
    kcp.WndSize(sndwnd, rcvwnd);
    kcp.SetMtu(mtu);
    client = std::move(carrier);
}

void KcpOnUdp::Close() {
    if (client) client->Close();
}

void KcpOnUdp::Output(std::span<const std::uint8_t> datagram) {
    if (badNetwork) {
        // The session's callback carries no time, so the delay counts from the time Update stored
        // before flushing.
        SendViaBadNetwork(ByteBuf(datagram), updateTime);
        return;
    }
    if (IsConnected()) client->Send(datagram);
}

void KcpOnUdp::Send(ByteBuf message) {
    sendList.push_back(std::move(message));
    needUpdate = true;
    OnUpdateRequestEvent.Raise();
}

void KcpOnUdp::Receive(std::span<const std::uint8_t> datagram, std::int64_t nowMs) {
    if (badNetwork) {
        ReceiveViaBadNetwork(datagram, nowMs);
        return;
    }
    received.emplace_back(datagram);
    needUpdate = true;
    lastTime = nowMs;
    OnUpdateRequestEvent.Raise();
}

void KcpOnUdp::DrainCarrier(std::int64_t nowMs) {
    std::vector<std::uint8_t> datagram;
    while (IsConnected() && client->Receive(datagram)) Receive(datagram, nowMs);
}

void KcpOnUdp::Update(std::int64_t nowMs) {
    if (!IsConnected()) return;
    updateTime = nowMs;
    try {
        DrainCarrier(nowMs);
        if (badNetwork) RunBadNetwork(nowMs);

        // Something taken in or queued goes out with this update, not at the next interval.
        bool fresh = false;
        while (!received.empty()) {
            ByteBuf datagram = std::move(received.front());
            received.pop_front();
            // A refused datagram is dropped and does not by itself cause an early flush.
            if (kcp.Input(datagram.Readable()) >= 0) fresh = true;
        }
        // An empty message is delivered too, so that it cannot stall the queue behind it.
        for (int size = kcp.PeekSize(); size >= 0; size = kcp.PeekSize()) {
            auto message = std::make_shared<ByteBuf::Bytes>(std::size_t(size));
            const int length = kcp.Receive(*message);
            if (length < 0) break;
            message->resize(std::size_t(length));
            HandleReceive(ByteBuf(std::move(message)));
            // The handler may have closed the link, in which case nothing more is delivered or
            // sent.
            if (!IsConnected()) return;
        }
        while (!sendList.empty()) {
            kcp.Send(sendList.front().Readable());
            sendList.pop_front();
            fresh = true;
        }
        const auto now = std::uint32_t(nowMs);
        // The signed difference survives the wrap of the 32-bit clock: with nextUpdate 4294967290
        // and now 5 it is 11, so the update is due.
        if (needUpdate || std::int32_t(now - nextUpdate) >= 0) {
            kcp.Update(now);
            if (fresh) kcp.FlushAt(now);
            // Asked after the flush, so that the resend times just set count.
            nextUpdate = kcp.Check(now);
            needUpdate = false;
        }
    } catch (const SocketError& error) {
        HandleException(error);
        throw;
    }
    // The timer starts with the first datagram received. With a timeout of 5000 and lastTime 1000,
    // 6000 is still in time and 6001 is not, hence the extra 1 in MillisUntilUpdate.
    if (timeout >= 1 && lastTime && nowMs - *lastTime > timeout) HandleTimeout();
}

std::int64_t KcpOnUdp::MillisUntilUpdate(std::int64_t nowMs) const {
    if (needUpdate) return 0;
    std::int64_t wait = std::max<std::int64_t>(std::int32_t(nextUpdate - std::uint32_t(nowMs)), 0);
    if (timeout >= 1 && lastTime) wait = std::min(wait, std::max<std::int64_t>(*lastTime + timeout + 1 - nowMs, 0));
    // The front entry is enough, as RunBadNetwork releases in queue order: a datagram with a
    // shorter delay still waits for those ahead of it.
    for (const auto* queue : {&outputQueue, &inputQueue})
        if (!queue->empty()) wait = std::min(wait, std::max<std::int64_t>(queue->front().time - nowMs, 0));
    return wait;
}

std::int64_t KcpOnUdp::Delay(std::int64_t base) {
    const int spread = int(Accuracy * float(base));
    return base + random.Range(-spread, spread);
}

void KcpOnUdp::SendViaBadNetwork(ByteBuf datagram, std::int64_t nowMs) {
    outputQueue.push_back({std::move(datagram), nowMs + Delay(SendDelay)});
}

void KcpOnUdp::ReceiveViaBadNetwork(std::span<const std::uint8_t> datagram, std::int64_t nowMs) {
    inputQueue.push_back({ByteBuf(datagram), nowMs + Delay(ReceiveDelay)});
}

void KcpOnUdp::RunBadNetwork(std::int64_t nowMs) {
    while (!outputQueue.empty() && outputQueue.front().time <= nowMs) {
        if (IsConnected()) client->Send(outputQueue.front().msg.Readable());
        outputQueue.pop_front();
    }
    while (!inputQueue.empty() && inputQueue.front().time <= nowMs) {
        received.push_back(std::move(inputQueue.front().msg));
        inputQueue.pop_front();
        lastTime = nowMs;
        needUpdate = true;
    }
}

namespace NetProto {

UdpSocket::UdpSocket(MessageHandler messageHandler, std::int64_t timeoutMs, Connector open)
    : handler(std::move(messageHandler)), ownTimeout(timeoutMs), connector(std::move(open)) {}

void UdpSocket::Connect(const std::string& host, std::uint16_t port) {
    if (!SocketAddress::Parse(host, port)) throw std::invalid_argument("cannot parse host " + host);
    // From the system's secure source, never from the seed: [1, 2147483647).
    SetConv(std::uint32_t(1 + SecureRandom::Below(2147483646)));
    NoDelay(MatchLinkKcp::NoDelay, MatchLinkKcp::Interval, MatchLinkKcp::Resend, MatchLinkKcp::NoCongestion);
    WndSize(MatchLinkKcp::SendWindow, MatchLinkKcp::ReceiveWindow);
    SetMtu(MatchLinkKcp::Mtu);
    SetStream(false);
    Timeout(ownTimeout);
    // Comes last, because the base Connect applies the settings stored above. The connector runs
    // before it, so if opening throws, the session keeps its former settings.
    KcpOnUdp::Connect(connector(host, port));
}

// The handler gets a view into a message that ends with this call, so it must copy any bytes it
// keeps.
void UdpSocket::HandleReceive(ByteBuf message) { handler(message.Readable()); }

void UdpSocket::HandleTimeout() {
    // Closed before the event is raised, so a listener that reconnects does not have its new link
    // closed afterwards.
    Close();
    OnTimeoutEvent.Raise();
}

}  // namespace NetProto

// Gives a bare Kcp the settings that UdpSocket::Connect uses; a change to one belongs in the other
// too.
void NetProto::ApplyMatchLinkSettings(Kcp& kcp) {
    kcp.NoDelay(MatchLinkKcp::NoDelay, MatchLinkKcp::Interval, MatchLinkKcp::Resend, MatchLinkKcp::NoCongestion);
    kcp.WndSize(MatchLinkKcp::SendWindow, MatchLinkKcp::ReceiveWindow);
    kcp.SetMtu(MatchLinkKcp::Mtu);
    kcp.SetStream(false);
}

}  // namespace Zestory

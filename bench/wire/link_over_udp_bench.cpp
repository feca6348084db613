// The match link's heavy traffic over real UDP sockets on loopback, in real time.
// - MatchLinkHeavyTrafficOverUdp/<one-way delay ms>: both ends send a message of 16 B to 4 KB
//   every 5 ms, 1,000 each way; every datagram is dropped with a chance of 30 %, else held for
//   the delay before it goes out. The median, 99th percentile and worst delivery time, from the
//   moment a message was due to be sent to the moment its receiver took it whole.
//
// With ZESTORY_BENCH_LINK_PEER=HOST:PORT only one end runs here, and the other is whatever
// listens at that address: a KCP session of another implementation that runs the same traffic
// (conversation 0x5eed, the match link's settings) over the same kind of carrier. The figures
// are then those of what this end received, that is of the peer's sender to our receiver; the
// peer reports the other way. Each message carries its number, the wall-clock time (unix
// microseconds) at which it was due and its own length in its first 16 bytes, so that both
// sides read one another's messages, also from a peer that cuts a message into pieces of a
// segment each.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <string>

#include "base/random.h"
#include "wire/kcp_on_udp.h"

namespace Zestory {
namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr int Messages = 1000;
constexpr std::int64_t SendEveryUs = 5000;
constexpr double Loss = 0.30;
constexpr std::size_t Header = 16;

std::int64_t WallMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::int64_t SteadyMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void Put(Bytes& bytes, std::size_t at, std::uint64_t value, int width) {
    for (int k = 0; k < width; ++k) bytes[at + std::size_t(k)] = std::uint8_t(value >> (8 * k));
}

std::uint64_t Get(std::span<const std::uint8_t> bytes, std::size_t at, int width) {
    std::uint64_t value = 0;
    for (int k = 0; k < width; ++k) value |= std::uint64_t(bytes[at + std::size_t(k)]) << (8 * k);
    return value;
}

// A UDP socket on loopback whose outgoing datagrams are dropped by chance or held for a delay.
class LossyUdp final : public DatagramChannel {
public:
    LossyUdp(std::int64_t delayUs, std::uint64_t seed) : delayUs(delayUs), random(seed) {
        fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
    }
    ~LossyUdp() override { Close(); }

    int Fd() const { return fd; }
    std::uint16_t Port() const {
        sockaddr_in local{};
        socklen_t size = sizeof local;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size);
        return ntohs(local.sin_port);
    }
    void SendTo(const std::string& host, std::uint16_t port) {
        peer.sin_family = AF_INET;
        peer.sin_port = htons(port);
        ::inet_pton(AF_INET, host.c_str(), &peer.sin_addr);
    }
    // Lets out what is due.
    void Run(std::int64_t nowUs) {
        for (; !held.empty() && held.front().first <= nowUs; held.pop_front())
            ::sendto(fd, held.front().second.data(), held.front().second.size(), 0,
                     reinterpret_cast<const sockaddr*>(&peer), sizeof peer);
    }
    std::int64_t NextDueUs() const { return held.empty() ? INT64_MAX : held.front().first; }

    bool IsConnected() const override { return fd >= 0; }
    void Send(std::span<const std::uint8_t> datagram) override {
        if (random.Chance(Loss)) return;
        held.emplace_back(SteadyMicros() + delayUs, Bytes(datagram.begin(), datagram.end()));
    }
    bool Receive(Bytes& datagram) override {
        datagram.resize(65536);
        const ssize_t got = ::recv(fd, datagram.data(), datagram.size(), 0);
        if (got < 0) return false;
        datagram.resize(std::size_t(got));
        return true;
    }
    void Close() override {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }

private:
    int fd = -1;
    sockaddr_in peer{};
    std::int64_t delayUs;
    Random random;
    std::deque<std::pair<std::int64_t, Bytes>> held;
};

// One end with the match link's settings, sending its own traffic and timing what it receives.
class TrafficEnd final : public KcpOnUdp {
public:
    TrafficEnd(std::int64_t delayUs, std::uint64_t seed) : sizes(seed) {
        NoDelay(NetProto::MatchLinkKcp::NoDelay, NetProto::MatchLinkKcp::Interval, NetProto::MatchLinkKcp::Resend,
                NetProto::MatchLinkKcp::NoCongestion);
        WndSize(NetProto::MatchLinkKcp::SendWindow, NetProto::MatchLinkKcp::ReceiveWindow);
        SetMtu(NetProto::MatchLinkKcp::Mtu);
        SetConv(0x5eed);
        auto carrier = std::make_unique<LossyUdp>(delayUs, seed + 1);
        udp = carrier.get();
        Connect(std::move(carrier));
    }
    LossyUdp& Udp() { return *udp; }

    void Start(std::int64_t wallUs) { startUs = wallUs; }
    // Queues every message that is due by now.
    void SendDue(std::int64_t wallUs) {
        for (; sent < Messages && startUs + sent * SendEveryUs <= wallUs; ++sent) {
            Bytes message(std::size_t(sizes.Range(int(Header), 4097)));
            Put(message, 0, std::uint64_t(sent), 4);
            Put(message, 4, std::uint64_t(startUs + sent * SendEveryUs), 8);
            Put(message, 12, message.size(), 4);
            Send(ByteBuf(message));
        }
    }
    bool AllSent() const { return sent == Messages; }
    std::vector<double> delaysMs;

protected:
    // Read as a stream, since a peer may cut a message into several of its own.
    void HandleReceive(ByteBuf message) override {
        const auto bytes = message.Readable();
        stream.insert(stream.end(), bytes.begin(), bytes.end());
        std::size_t at = 0;
        while (stream.size() - at >= Header) {
            const auto whole = std::span<const std::uint8_t>(stream).subspan(at);
            const std::size_t size = std::max<std::size_t>(Get(whole, 12, 4), Header);
            if (whole.size() < size) break;
            delaysMs.push_back(double(WallMicros() - std::int64_t(Get(whole, 4, 8))) / 1000.0);
            at += size;
        }
        stream.erase(stream.begin(), stream.begin() + std::ptrdiff_t(at));
    }

private:
    LossyUdp* udp = nullptr;
    Random sizes;
    Bytes stream;
    std::int64_t startUs = 0;
    int sent = 0;
};

void MatchLinkHeavyTrafficOverUdp(benchmark::State& state) {
    const std::int64_t delayUs = state.range(0) * 1000;
    const char* peerAddress = std::getenv("ZESTORY_BENCH_LINK_PEER");
    std::vector<double> delays;
    for (auto _ : state) {
        TrafficEnd first(delayUs, 33), second(delayUs, 34);
        std::vector<TrafficEnd*> ends{&first};
        if (peerAddress) {
            const std::string address(peerAddress);
            const auto colon = address.rfind(':');
            first.Udp().SendTo(address.substr(0, colon), std::uint16_t(std::atoi(address.c_str() + colon + 1)));
        } else {
            ends.push_back(&second);
            first.Udp().SendTo("127.0.0.1", second.Udp().Port());
            second.Udp().SendTo("127.0.0.1", first.Udp().Port());
        }
        const std::int64_t wallStart = WallMicros(), steadyStart = SteadyMicros();
        for (TrafficEnd* end : ends) end->Start(wallStart);
        // Until every end has had everything it sent acknowledged and has received everything, and
        // a while more, so that the last acks reach a peer that is still finishing.
        std::int64_t doneAt = 0;
        constexpr std::int64_t Linger = 2000000, GiveUp = 120000000;
        for (;;) {
            const std::int64_t steady = SteadyMicros(), wall = WallMicros();
            bool done = true;
            for (TrafficEnd* end : ends) {
                end->SendDue(wall);
                end->Udp().Run(steady);
                end->Update(steady / 1000);
                done = done && end->AllSent() && end->Session().WaitSnd() == 0 &&
                       end->delaysMs.size() >= std::size_t(Messages);
            }
            if (done && doneAt == 0) doneAt = steady;
            if ((doneAt && steady - doneAt > Linger) || steady - steadyStart > GiveUp) break;
            pollfd fds[2];
            std::int64_t waitUs = 1000;
            for (std::size_t k = 0; k < ends.size(); ++k) {
                fds[k] = {ends[k]->Udp().Fd(), POLLIN, 0};
                waitUs = std::min(waitUs, ends[k]->Udp().NextDueUs() - steady);
            }
            waitUs = std::max<std::int64_t>(waitUs, 0);
            const timespec wait{time_t(waitUs / 1000000), long(waitUs % 1000000) * 1000};
            ::ppoll(fds, nfds_t(ends.size()), &wait, nullptr);
        }
        delays.clear();
        for (TrafficEnd* end : ends) delays.insert(delays.end(), end->delaysMs.begin(), end->delaysMs.end());
        if (delays.size() != ends.size() * std::size_t(Messages)) state.SkipWithError("not every message arrived");
    }
    std::sort(delays.begin(), delays.end());
    const auto at = [&](double share) {
        return delays.empty() ? 0.0 : delays[std::min(delays.size() - 1, std::size_t(share * double(delays.size())))];
    };
    state.counters["median_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
    state.counters["worst_ms"] = delays.empty() ? 0.0 : delays.back();
    state.counters["received"] = double(delays.size());
}
BENCHMARK(MatchLinkHeavyTrafficOverUdp)->Arg(1)->Arg(20)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace Zestory

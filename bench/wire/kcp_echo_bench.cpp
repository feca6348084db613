// The match link over a lossy network, on simulated time, each end driven as the game and the
// match server drive theirs.
// - MatchLinkEchoDelay: the client sends a message every 20 ms and the server echoes each one
//   back; the mean and the worst delay from sending to receiving the echo, in milliseconds.
// - MatchLinkHeavyTraffic/<one-way delay ms>: both ends send a message of 4 B to 4 KB every 5 ms,
//   1,000 each way, over 30 % loss; the median, 99th percentile and worst delivery time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <deque>
#include <map>

#include "base/random.h"
#include "wire/kcp_on_udp.h"

namespace Zestory {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Datagrams in flight: each is lost with a chance, else delayed by a uniform draw.
class SlowNetwork {
public:
    // The fixed default seed makes losses and delays repeat from run to run; equal minDelay and
    // maxDelay give a constant delay.
    SlowNetwork(double loss, int minDelay, int maxDelay, std::uint64_t seed = 2024)
        : random(seed), loss(loss), minDelay(minDelay), maxDelay(maxDelay) {}

    // Simulated milliseconds, advanced by the benchmark loops; arrivals and measured delays both
    // use it, so the host's speed does not affect them.
    std::int64_t now = 0;

    // A datagram can overtake an earlier one: sent at 0 with a draw of 62 it lands at 62, while
    // one sent at 20 with a draw of 30 lands at 50.
    void Carry(int to, std::span<const std::uint8_t> datagram) {
        if (random.Chance(loss)) return;
        flights.emplace(now + random.Range(minDelay, maxDelay + 1),
                        Flight{to, Bytes(datagram.begin(), datagram.end())});
    }
    // Hands over at most one due datagram per call, earliest arrival first. Flights are sorted by
    // arrival time, so the scan stops at the first one still in the air; those for the other end
    // are stepped over and stay queued.
    bool Arrive(int to, Bytes& datagram) {
        for (auto it = flights.begin(); it != flights.end() && it->first <= now; ++it) {
            if (it->second.to != to) continue;
            datagram = std::move(it->second.datagram);
            flights.erase(it);
            return true;
        }
        return false;
    }

private:
    struct Flight {
        int to;
        Bytes datagram;
    };
    Random random;
    double loss;
    int minDelay, maxDelay;
    std::multimap<std::int64_t, Flight> flights;
};

class NetworkChannel final : public DatagramChannel {
public:
    NetworkChannel(SlowNetwork& network, int self) : network(network), self(self) {}
    bool IsConnected() const override { return true; }
    // The ends must be numbered 0 and 1, since the peer is found as 1 - self.
    void Send(std::span<const std::uint8_t> datagram) override { network.Carry(1 - self, datagram); }
    bool Receive(Bytes& datagram) override { return network.Arrive(self, datagram); }
    void Close() override {}

private:
    // Not owned: the network has to outlive the channel, which is why the benchmarks declare it
    // before the ends.
    SlowNetwork& network;
    int self;
};

// One end with the match link's KCP settings; the server end echoes what it receives.
class EchoEnd final : public KcpOnUdp {
public:
    EchoEnd(SlowNetwork& network, int self, bool echoes) : echoes(echoes) {
        NoDelay(NetProto::MatchLinkKcp::NoDelay, NetProto::MatchLinkKcp::Interval, NetProto::MatchLinkKcp::Resend,
                NetProto::MatchLinkKcp::NoCongestion);
        WndSize(NetProto::MatchLinkKcp::SendWindow, NetProto::MatchLinkKcp::ReceiveWindow);
        SetMtu(NetProto::MatchLinkKcp::Mtu);
        // KCP accepts only segments of its own conversation, so both ends need the same number.
        SetConv(0x5eed);
        Connect(std::make_unique<NetworkChannel>(network, self));
    }
    // Filled only at an end that does not echo; the benchmark loops drain it.
    std::deque<Bytes> received;

protected:
    void HandleReceive(ByteBuf message) override {
        if (echoes) {
            Send(message);
        } else {
            received.emplace_back(message.Readable().begin(), message.Readable().end());
        }
    }

private:
    bool echoes;
};

void MatchLinkEchoDelay(benchmark::State& state) {
    constexpr int Messages = 10000;
    constexpr std::int64_t SendEvery = 20;
    double mean = 0;
    std::int64_t worst = 0;
    for (auto _ : state) {
        // Each leg takes at least 30 ms, so no echo returns in under 60 ms.
        SlowNetwork network(0.05, 30, 62);
        EchoEnd client(network, 0, false), server(network, 1, true);
        std::vector<std::int64_t> sentAt(Messages, -1);
        std::int64_t total = 0;
        int sent = 0, echoed = 0;
        worst = 0;
        // One pass is one millisecond. The last message is due at 199,980 ms and the loop gives up
        // at 260,000, leaving about a minute for retransmissions.
        for (; echoed < Messages && network.now < Messages * SendEvery + 60000; ++network.now) {
            if (sent < Messages && network.now >= sent * SendEvery) {
                Bytes message(32, 0);
                // The number goes in low byte first: 300 becomes 44, 1, 0, 0. The echo is matched
                // to its sending time by it.
                for (int k = 0; k < 4; ++k) message[std::size_t(k)] = std::uint8_t(sent >> (8 * k));
                sentAt[std::size_t(sent++)] = network.now;
                client.Send(ByteBuf(message));
            }
            client.Update(network.now);
            server.Update(network.now);
            // Drained before the clock moves on, so an echo is timed at the millisecond it was
            // delivered.
            for (; !client.received.empty(); client.received.pop_front()) {
                const Bytes& echo = client.received.front();
                int index = 0;
                for (int k = 0; k < 4; ++k) index |= echo[std::size_t(k)] << (8 * k);
                const std::int64_t delay = network.now - sentAt[std::size_t(index)];
                total += delay;
                worst = std::max(worst, delay);
                ++echoed;
            }
        }
        mean = echoed ? double(total) / echoed : 0;
        if (echoed != Messages) state.SkipWithError("not every message came back");
    }
    state.counters["mean_ms"] = mean;
    state.counters["worst_ms"] = double(worst);
}
BENCHMARK(MatchLinkEchoDelay)->Iterations(1)->Unit(benchmark::kMillisecond);

// Each message carries its number in its first four bytes.
Bytes Numbered(int number, std::size_t size) {
    // The size must be at least 4, or the number would be written past the end.
    Bytes message(size, std::uint8_t(number));
    for (int k = 0; k < 4; ++k) message[std::size_t(k)] = std::uint8_t(number >> (8 * k));
    return message;
}

int NumberOf(const Bytes& message) {
    int number = 0;
    for (int k = 0; k < 4; ++k) number |= message[std::size_t(k)] << (8 * k);
    return number;
}

void MatchLinkHeavyTraffic(benchmark::State& state) {
    constexpr int Messages = 1000;
    constexpr std::int64_t SendEvery = 5;
    const int delay = int(state.range(0));
    std::vector<std::int64_t> delays;
    for (auto _ : state) {
        // Equal bounds make every surviving datagram take the same time, so the network itself
        // never reorders them; gaps come from loss alone.
        SlowNetwork network(0.30, delay, delay, 33);
        EchoEnd first(network, 0, false), second(network, 1, false);
        EchoEnd* ends[2] = {&first, &second};
        Random sizes(5);
        std::vector<std::int64_t> sentAt[2];
        int sent = 0, received[2] = {0, 0};
        delays.clear();
        // All messages are sent by 4,995 ms; the limit of 600,000 only ends a run in which some
        // never arrive.
        for (; (received[0] < Messages || received[1] < Messages) && network.now < 600000; ++network.now) {
            if (sent < Messages && network.now >= sent * SendEvery) {
                for (int side = 0; side < 2; ++side) {
                    sentAt[side].push_back(network.now);
                    ends[side]->Send(ByteBuf(Numbered(sent, std::size_t(sizes.Range(4, 4097)))));
                }
                ++sent;
            }
            for (int side = 0; side < 2; ++side) {
                EchoEnd& end = *ends[side];
                end.Update(network.now);
                for (; !end.received.empty(); end.received.pop_front()) {
                    // The number indexes the other side's sending times, because what this side
                    // receives was sent by its peer.
                    delays.push_back(network.now - sentAt[1 - side][std::size_t(NumberOf(end.received.front()))]);
                    ++received[side];
                }
            }
        }
        if (received[0] != Messages || received[1] != Messages) state.SkipWithError("not every message arrived");
    }
    // Both directions are pooled, and sorting lets the percentiles be read by index and the worst
    // from the back.
    std::sort(delays.begin(), delays.end());
    // With 2,000 delays a share of 0.5 reads index 1000 and 0.99 reads 1980; the clamp keeps a
    // share of 1 inside the list.
    const auto at = [&](double share) {
        return delays.empty() ? 0.0
                              : double(delays[std::min(delays.size() - 1, std::size_t(share * double(delays.size())))]);
    };
    state.counters["median_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
    state.counters["worst_ms"] = delays.empty() ? 0.0 : double(delays.back());
}
// The arguments are one-way delays in milliseconds. The benchmark's own time is what the
// simulation cost to run; the link's figures are in the counters.
BENCHMARK(MatchLinkHeavyTraffic)->Arg(1)->Arg(20)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace Zestory

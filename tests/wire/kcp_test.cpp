// KCP: the bytes other implementations expect, and delivery over a hostile network.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <functional>
#include <map>
#include <numeric>

#include "base/random.h"
#include "support/hex.h"
#include "wire/kcp.h"
#include "wire/kcp_on_udp.h"

namespace Zestory {
namespace {

using Bytes = std::vector<std::uint8_t>;

using Testing::Hex;

Bytes Text(std::string_view text) { return Bytes(text.begin(), text.end()); }

// A session with the match link's settings that keeps what it emits.
struct Endpoint {
    std::vector<Bytes> sent;
    Kcp kcp;
    explicit Endpoint(std::uint32_t conv = 0x11223344)
        : kcp(conv, [this](std::span<const std::uint8_t> d) { sent.emplace_back(d.begin(), d.end()); }) {
        NetProto::ApplyMatchLinkSettings(kcp);
    }
    std::optional<Bytes> Take() {
        const int size = kcp.PeekSize();
        if (size < 0) return std::nullopt;
        Bytes message(static_cast<std::size_t>(size));
        EXPECT_EQ(kcp.Receive(message), size);
        return message;
    }
};

// One segment as a peer, or someone posing as one, would write it.
Bytes Segment(std::uint32_t conv, std::uint8_t cmd, std::uint8_t frg, std::uint32_t ts, std::uint32_t sn,
              std::uint32_t una) {
    ByteBuf out;
    out.WriteIntLE(std::int32_t(conv)).WriteByte(cmd).WriteByte(frg).WriteShortLE(128);
    out.WriteIntLE(std::int32_t(ts)).WriteIntLE(std::int32_t(sn)).WriteIntLE(std::int32_t(una)).WriteIntLE(0);
    const auto bytes = out.Readable();
    return Bytes(bytes.begin(), bytes.end());
}

TEST(Kcp, SpeaksTheProtocolByteForByte) {
    Endpoint client, server;
    ASSERT_EQ(client.kcp.Send(Text("hi")), 0);
    client.kcp.Update(1000);
    ASSERT_EQ(client.sent.size(), 1u);
    EXPECT_EQ(Hex(client.sent[0]), "4433221151008000e80300000000000000000000020000006869");

    ASSERT_EQ(server.kcp.Input(client.sent[0]), 0);
    EXPECT_EQ(server.Take(), Text("hi"));
    server.kcp.Update(1010);
    ASSERT_EQ(server.sent.size(), 1u);
    EXPECT_EQ(Hex(server.sent[0]), "4433221152008000e8030000000000000100000000000000");

    // The ack clears the client's send buffer.
    ASSERT_EQ(client.kcp.Input(server.sent[0]), 0);
    EXPECT_EQ(client.kcp.WaitSnd(), 0);
}

// A segment that nobody acknowledges ends the link on its twentieth transmission, not before.
TEST(Kcp, AnUnansweredSegmentEndsTheLinkOnItsTwentiethTransmission) {
    Endpoint lonely;
    ASSERT_EQ(lonely.kcp.Send(Text("anyone?")), 0);
    std::size_t transmissions = 0;
    for (std::uint32_t now = 1000; lonely.kcp.State() == 0 && now < 10'000'000; now += 10) {
        lonely.kcp.Update(now);
        transmissions += lonely.sent.size();
        lonely.sent.clear();
    }
    EXPECT_EQ(lonely.kcp.State(), -1);
    EXPECT_EQ(transmissions, 20u);
}

// The update interval is clamped into 10 to 5000 ms; a negative one keeps the setting.
TEST(Kcp, ClampsTheUpdateInterval) {
    for (const auto& [asked, interval] :
         {std::pair{0, 10u}, std::pair{5, 10u}, std::pair{7000, 5000u}, std::pair{30, 30u}, std::pair{-1, 20u}}) {
        Endpoint a;
        a.kcp.NoDelay(-1, asked, -1, -1);
        a.kcp.Update(1000);
        EXPECT_EQ(a.kcp.Check(1000), 1000 + interval) << asked;
    }
}

// Flushes keep their cadence: an update that comes late does not push the next one later; one a
// whole interval late or more starts the cadence again from itself.
TEST(Kcp, FlushesKeepTheirIntervalsCadenceWhenAnUpdateIsLate) {
    for (const auto& [late, next] :
         {std::pair{1025u, 1040u}, std::pair{1039u, 1040u}, std::pair{1040u, 1060u}, std::pair{1065u, 1085u}}) {
        Endpoint a;
        a.kcp.Update(1000);
        EXPECT_EQ(a.kcp.Check(1000), 1020u);
        a.kcp.Update(late);
        EXPECT_EQ(a.kcp.Check(late), next) << late;
    }
}

// A clock set back by more than ten seconds from the next flush starts the schedule over at once;
// by ten seconds or less, the schedule waits for the clock to catch up. After an update at 100 s
// the next flush is due at 100.02 s.
TEST(Kcp, AClockSetBackByMoreThanTenSecondsFlushesAtOnce) {
    for (const std::uint32_t back : {10'000u, 10'001u}) {
        SCOPED_TRACE(back);
        Endpoint a;
        a.kcp.Update(100'000);
        ASSERT_EQ(a.kcp.Send(Text("after the jump")), 0);
        const std::uint32_t now = 100'020 - back;
        EXPECT_EQ(a.kcp.Check(now), back > 10'000 ? now : now + 20);
        a.kcp.Update(now);
        EXPECT_EQ(a.sent.size(), back > 10'000 ? 1u : 0u);
    }
}

// Acks and window messages share datagrams too, never beyond the MTU; the window answer, last,
// carries no number or time of the acks before it.
TEST(Kcp, AcksAndAWindowAnswerFillDatagramsUpToTheMtu) {
    for (const std::uint32_t acks : {50u, 51u}) {
        Endpoint end;
        for (std::uint32_t sn = 0; sn < acks; ++sn)  // fifty acks take exactly 1200 bytes
            ASSERT_EQ(end.kcp.Input(Segment(end.kcp.Conv(), Kcp::CmdPush, 0, 1, sn, 0)), 0);
        ASSERT_EQ(end.kcp.Input(Segment(end.kcp.Conv(), Kcp::CmdWindowAsk, 0, 1, 0, 0)), 0);
        end.kcp.FlushAt(1000);
        std::vector<std::size_t> sizes;
        for (const Bytes& d : end.sent) sizes.push_back(d.size());
        EXPECT_EQ(sizes, (std::vector<std::size_t>{1200, 24 * (acks - 49)})) << acks;
        const Bytes& last = end.sent.back();
        const Bytes tell(last.end() - Kcp::Overhead, last.end());
        EXPECT_EQ(tell[4], Kcp::CmdWindowTell);
        EXPECT_EQ(Bytes(tell.begin() + 8, tell.begin() + 16), Bytes(8, 0)) << "its time and number";
    }
}

TEST(Kcp, RefusesAnMtuBelowFiftyBytes) {
    Endpoint end;
    for (int size : {10, 30, 49}) EXPECT_EQ(end.kcp.SetMtu(size), -1) << size;
    EXPECT_EQ(end.kcp.Mtu(), 1200);
    EXPECT_EQ(end.kcp.SetMtu(50), 0);
    EXPECT_EQ(end.kcp.Mtu(), 50);
}

TEST(Kcp, SplitsALongMessageIntoMtuSizedDatagrams) {
    Endpoint client, server;
    Bytes message(2500);
    std::iota(message.begin(), message.end(), 0);
    ASSERT_EQ(client.kcp.Send(message), 0);
    client.kcp.Update(5);
    std::vector<std::size_t> sizes;
    for (const Bytes& d : client.sent) sizes.push_back(d.size());
    EXPECT_EQ(sizes, (std::vector<std::size_t>{1200, 1200, 172}));

    for (const Bytes& d : client.sent) server.kcp.Input(d);
    EXPECT_EQ(server.Take(), message);
}

// A message arrives whole at every length about a segment's edges (1176 bytes at the link's MTU).
TEST(Kcp, AMessageArrivesWholeAtEveryLengthAboutASegmentsEdge) {
    for (const std::size_t length : {1u, 1175u, 1176u, 1177u, 2352u, 2353u, 3529u}) {
        Endpoint client, server;
        Bytes message(length);
        std::iota(message.begin(), message.end(), 0);
        ASSERT_EQ(client.kcp.Send(message), 0);
        client.kcp.Update(5);
        for (const Bytes& d : client.sent) server.kcp.Input(d);
        EXPECT_EQ(server.Take(), message) << length;
    }
}

// Segments share a datagram while they fit in the MTU, up to exactly its 1200 bytes.
TEST(Kcp, PacksSegmentsIntoADatagramUpToExactlyTheMtu) {
    struct Row {
        std::size_t first, second;
        std::vector<std::size_t> datagrams;
    };
    const Row rows[] = {
        {576, 576, {1200}},      // 24 + 576 twice
        {576, 577, {600, 601}},  // a byte more: the second goes alone
    };
    for (const Row& row : rows) {
        Endpoint end;
        ASSERT_EQ(end.kcp.Send(Bytes(row.first, 'a')), 0);
        ASSERT_EQ(end.kcp.Send(Bytes(row.second, 'b')), 0);
        end.kcp.FlushAt(1000);
        std::vector<std::size_t> sizes;
        for (const Bytes& d : end.sent) sizes.push_back(d.size());
        EXPECT_EQ(sizes, row.datagrams) << row.second;
    }
}

// The (cmd, wnd, sn) of each segment of a datagram.
std::vector<std::array<std::uint32_t, 3>> Segments(const Bytes& datagram) {
    std::vector<std::array<std::uint32_t, 3>> segments;
    ByteBuf in(datagram);
    while (in.ReadableBytes() >= Kcp::Overhead) {
        in.ReadIntLE();
        const std::uint32_t cmd = in.ReadByte();
        in.ReadByte();
        const std::uint32_t wnd = std::uint16_t(in.ReadShortLE());
        in.ReadIntLE();
        const std::uint32_t sn = std::uint32_t(in.ReadIntLE());
        in.ReadIntLE();
        const int length = in.ReadIntLE();
        in.SkipBytes(length);
        segments.push_back({cmd, wnd, sn});
    }
    return segments;
}

// The (sn, ts) of every push in the datagrams, in order.
std::vector<std::pair<std::uint32_t, std::uint32_t>> Pushes(const std::vector<Bytes>& datagrams) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pushes;
    for (const Bytes& datagram : datagrams)
        for (std::size_t at = 0; at + Kcp::Overhead <= datagram.size();) {
            ByteBuf in(std::span<const std::uint8_t>(datagram).subspan(at));
            in.SkipBytes(4);
            const std::uint8_t cmd = in.ReadByte();
            in.SkipBytes(3);
            const std::uint32_t ts = std::uint32_t(in.ReadIntLE()), sn = std::uint32_t(in.ReadIntLE());
            in.SkipBytes(4);
            at += Kcp::Overhead + std::uint32_t(in.ReadIntLE());
            if (cmd == Kcp::CmdPush) pushes.emplace_back(sn, ts);
        }
    return pushes;
}

// With the match link's fast resend of 1, a segment that a later one's ack skipped goes again at
// the next flush, long before its time-out; a fast resend of 0 turns that off.
TEST(Kcp, ASegmentSkippedByOneAckGoesAgainAtTheNextFlush) {
    for (const int resend : {1, 0}) {
        Endpoint end;
        end.kcp.NoDelay(-1, -1, resend, -1);
        ASSERT_EQ(end.kcp.Send(Text("first")), 0);
        ASSERT_EQ(end.kcp.Send(Text("second")), 0);
        end.kcp.FlushAt(1000);
        end.sent.clear();
        ASSERT_EQ(end.kcp.Input(Segment(end.kcp.Conv(), Kcp::CmdAck, 0, 1000, 1, 0)), 0);
        end.kcp.FlushAt(1001);
        if (resend == 0) {
            EXPECT_TRUE(end.sent.empty());
            continue;
        }
        ASSERT_EQ(end.sent.size(), 1u);
        EXPECT_EQ(Segments(end.sent[0]), (std::vector<std::array<std::uint32_t, 3>>{{Kcp::CmdPush, 128, 0}}));
        // Once, for that skip: the next flush waits for another skip or the time-out.
        end.sent.clear();
        end.kcp.FlushAt(1002);
        EXPECT_TRUE(end.sent.empty());
        // An ack of a number never sent skips nothing.
        ASSERT_EQ(end.kcp.Input(Segment(end.kcp.Conv(), Kcp::CmdAck, 0, 1000, 5, 0)), 0);
        end.kcp.FlushAt(1003);
        EXPECT_TRUE(end.sent.empty());
    }
}

// A fast resend starts the segment's time-out again: with nothing measured yet (a 200 ms time-out),
// the segment fast-resent at 1001 goes once more at 1201 if no ack comes.
TEST(Kcp, AFastResendStartsTheSegmentsTimeOutAgain) {
    Endpoint end;
    ASSERT_EQ(end.kcp.Send(Text("first")), 0);
    ASSERT_EQ(end.kcp.Send(Text("second")), 0);
    end.kcp.FlushAt(1000);
    ASSERT_EQ(end.kcp.Input(Segment(end.kcp.Conv(), Kcp::CmdAck, 0, 1000, 1, 0)), 0);
    end.sent.clear();
    end.kcp.FlushAt(1001);
    ASSERT_EQ(Pushes(end.sent).size(), 1u) << "the fast resend";
    std::uint32_t now = 1001;
    end.sent.clear();
    while (end.sent.empty() && now < 3000) end.kcp.FlushAt(++now);
    EXPECT_EQ(now, 1201u);
}

// The acks of one datagram skip what lies below the highest of them, in whatever order they come:
// acks of 3 and then 1 send 0 and 2 again at the next flush.
TEST(Kcp, AcksOfOneDatagramSkipEverythingBelowTheHighestOfThem) {
    Endpoint end;
    for (int i = 0; i < 4; ++i) ASSERT_EQ(end.kcp.Send(Text("m")), 0);
    end.kcp.FlushAt(1000);
    end.sent.clear();
    Bytes acks = Segment(end.kcp.Conv(), Kcp::CmdAck, 0, 1000, 3, 0);
    const Bytes lower = Segment(end.kcp.Conv(), Kcp::CmdAck, 0, 1000, 1, 0);
    acks.insert(acks.end(), lower.begin(), lower.end());
    ASSERT_EQ(end.kcp.Input(acks), 0);
    end.kcp.FlushAt(1001);
    const auto resent = Pushes(end.sent);
    std::vector<std::uint32_t> numbers;
    for (const auto& [sn, ts] : resent) numbers.push_back(sn);
    EXPECT_EQ(numbers, (std::vector<std::uint32_t>{0, 2}));
}

// A segment goes again for skips only while it has gone at most five times; then only its
// time-out sends it.
TEST(Kcp, FastResendsOfASegmentStopAfterItsFifthTransmission) {
    Endpoint end;
    for (int i = 0; i < 10; ++i) ASSERT_EQ(end.kcp.Send(Text("m")), 0);
    end.kcp.FlushAt(1000);
    int resent = 0;
    for (std::uint32_t sn = 1; sn < 10; ++sn) {
        ASSERT_EQ(end.kcp.Input(Segment(end.kcp.Conv(), Kcp::CmdAck, 0, 1000, sn, 0)), 0);
        end.sent.clear();
        end.kcp.FlushAt(1000 + sn);
        for (const auto& [pushed, ts] : Pushes(end.sent)) resent += pushed == 0;
    }
    EXPECT_EQ(resent, 5);
}

// A segment sent again tells the receive window as it is then, not as it was at its first sending.
TEST(Kcp, ASegmentSentAgainTellsTheWindowOfItsResending) {
    Endpoint end;
    ASSERT_EQ(end.kcp.Send(Text("lost")), 0);
    end.kcp.FlushAt(1000);
    ASSERT_EQ(Segments(end.sent.at(0)).at(0)[1], 128u);
    // Three messages arrive that the game has not taken yet.
    for (std::uint32_t sn = 0; sn < 3; ++sn)
        ASSERT_EQ(end.kcp.Input(Segment(end.kcp.Conv(), Kcp::CmdPush, 0, 1000, sn, 0)), 0);
    end.sent.clear();
    std::optional<std::array<std::uint32_t, 3>> resent;
    for (std::uint32_t now = 1001; !resent && now < 5000; ++now) {
        end.kcp.FlushAt(now);
        for (const Bytes& d : end.sent)
            for (const auto& segment : Segments(d))
                if (segment[0] == Kcp::CmdPush) resent = segment;
        end.sent.clear();
    }
    ASSERT_TRUE(resent);
    EXPECT_EQ((*resent)[1], 125u);
}

// In stream mode a send first fills the last queued segment, and each segment is whole on its own:
// a peer in message mode takes each as one message.
TEST(Kcp, InStreamModeASendFillsTheLastSegmentAndEachSegmentStandsAlone) {
    Endpoint sender, receiver;
    sender.kcp.SetStream(true);
    ASSERT_EQ(sender.kcp.SetMtu(50), 0);  // 26 bytes a segment
    ASSERT_EQ(sender.kcp.Send(Text("abc")), 0);
    ASSERT_EQ(sender.kcp.Send(Bytes(30, 'x')), 0);
    ASSERT_EQ(sender.kcp.Send(Text("yz")), 0);               // all of it into the last segment
    ASSERT_EQ(sender.kcp.Send(Bytes(17 + 26 + 4, 'z')), 0);  // fills it, then two new ones
    sender.kcp.Update(1000);
    for (const Bytes& datagram : sender.sent) ASSERT_EQ(receiver.kcp.Input(datagram), 0);
    Bytes first = Text("abc");
    first.resize(26, 'x');
    EXPECT_EQ(receiver.Take(), first);
    Bytes second = Text("xxxxxxxyz");
    second.resize(26, 'z');
    EXPECT_EQ(receiver.Take(), second);
    EXPECT_EQ(receiver.Take(), Bytes(26, 'z'));
    EXPECT_EQ(receiver.Take(), Bytes(4, 'z'));
    EXPECT_EQ(receiver.Take(), std::nullopt);
}

// Receive tells nothing waiting (-1) from a message not yet whole (-2) and a buffer too small for
// the message (-3), which stays to be taken.
TEST(Kcp, ReceiveTellsNothingWaitingFromAMessageNotYetWholeAndABufferTooSmall) {
    Endpoint sender, receiver;
    Bytes buffer(4096), small(100);
    EXPECT_EQ(receiver.kcp.Receive(buffer), -1);
    ASSERT_EQ(sender.kcp.Send(Bytes(2500, 'm')), 0);
    sender.kcp.Update(1000);
    ASSERT_EQ(sender.sent.size(), 3u);
    ASSERT_EQ(receiver.kcp.Input(sender.sent[0]), 0);
    EXPECT_EQ(receiver.kcp.PeekSize(), -1);
    EXPECT_EQ(receiver.kcp.Receive(buffer), -2);
    for (std::size_t i = 1; i < 3; ++i) ASSERT_EQ(receiver.kcp.Input(sender.sent[i]), 0);
    EXPECT_EQ(receiver.kcp.PeekSize(), 2500);
    EXPECT_EQ(receiver.kcp.Receive(small), -3);
    EXPECT_EQ(receiver.kcp.Receive(buffer), 2500);
    EXPECT_EQ(receiver.kcp.Receive(buffer), -1);
}

TEST(Kcp, KeepsItsReceiveWindowAndFragmentLimits) {
    Endpoint client;
    EXPECT_EQ(client.kcp.ReceiveWindow(), 128u);  // the link asks for 32
    client.kcp.WndSize(0, 500);
    EXPECT_EQ(client.kcp.ReceiveWindow(), 500u);
    client.kcp.WndSize(0, 0);  // keeps it
    EXPECT_EQ(client.kcp.ReceiveWindow(), 500u);
    client.kcp.WndSize(0, 1);  // raised to the least window
    EXPECT_EQ(client.kcp.ReceiveWindow(), 128u);
    client.kcp.WndSize(0, 500);

    // A push is acked up to the last number the window holds, and not beyond it.
    for (const std::uint32_t sn : {499u, 500u})
        ASSERT_EQ(client.kcp.Input(Segment(client.kcp.Conv(), Kcp::CmdPush, 0, 1, sn, 0)), 0);
    EXPECT_EQ(client.kcp.PendingAcks(), 1u);
    EXPECT_EQ(client.kcp.HeldSegments(), 1u) << "the one beyond the window is not kept either";

    const std::size_t mss = std::size_t(client.kcp.Mtu() - Kcp::Overhead);
    EXPECT_EQ(client.kcp.Send(Bytes(127 * mss)), 0);
    EXPECT_EQ(client.kcp.Send(Bytes(128 * mss)), -2);
}

// The send window bounds the segments in flight; asking for a window of 0 keeps the one set.
TEST(Kcp, TheSendWindowBoundsWhatIsInFlightAndZeroKeepsIt) {
    for (const int asked : {1, 0}) {
        SCOPED_TRACE(asked);
        Endpoint client;
        client.kcp.WndSize(1, 0);
        client.kcp.WndSize(asked, 0);
        for (const char* message : {"a", "b", "c"}) ASSERT_EQ(client.kcp.Send(Text(message)), 0);
        client.kcp.Update(1);
        ASSERT_EQ(client.sent.size(), 1u);
        EXPECT_EQ(client.sent[0].size(), std::size_t(Kcp::Overhead) + 1) << "one segment of the three";
        EXPECT_EQ(client.kcp.WaitSnd(), 3);
    }
}

TEST(Kcp, RefusesDatagramsThatAreNotItsOwn) {
    Endpoint client, stranger(0x55555555);
    stranger.kcp.Send(Text("hi"));
    stranger.kcp.Update(1);
    EXPECT_EQ(client.kcp.Input(stranger.sent[0]), -1);  // another conversation

    Endpoint peer;
    peer.kcp.Send(Text("hi"));
    peer.kcp.Update(1);
    Bytes cut = peer.sent[0];
    cut.pop_back();
    EXPECT_EQ(client.kcp.Input(cut), -2);  // length beyond the datagram
    Bytes badCommand = peer.sent[0];
    badCommand[4] = 99;
    EXPECT_EQ(client.kcp.Input(badCommand), -3);
    EXPECT_EQ(client.kcp.Input(Bytes(10)), -1);
    // Segments no peer could send: more fragments than the receive window holds, and an ack stamped
    // before its segment first went.
    EXPECT_EQ(client.kcp.Input(Segment(client.kcp.Conv(), Kcp::CmdPush, 128, 1, 0, 0)), -4);
    ASSERT_EQ(client.kcp.Send(Text("out")), 0);
    client.kcp.FlushAt(1000);
    EXPECT_EQ(client.kcp.Input(Segment(client.kcp.Conv(), Kcp::CmdAck, 0, 999, 0, 0)), -4);
    EXPECT_EQ(client.kcp.WaitSnd(), 1);
    EXPECT_EQ(client.kcp.PeekSize(), -1);
}

// Datagrams in flight between two sessions, lost, repeated and reordered by a seeded chance.
class LossyNetwork {
public:
    LossyNetwork(std::uint64_t seed, double loss, double duplication, int minDelay, int maxDelay)
        : random(seed), loss(loss), duplication(duplication), minDelay(minDelay), maxDelay(maxDelay) {}

    void Carry(std::vector<Bytes>& from, int to, std::int64_t now) {
        for (Bytes& d : from) {
            if (random.Chance(loss)) continue;
            const int copies = random.Chance(duplication) ? 2 : 1;
            for (int c = 0; c < copies; ++c) flights.emplace(now + random.Range(minDelay, maxDelay + 1), Flight{to, d});
        }
        from.clear();
    }
    // Delivers every datagram due by `now`, in due order (which reorders them).
    template <class Deliver>
    void Arrive(std::int64_t now, Deliver deliver) {
        while (!flights.empty() && flights.begin()->first <= now) {
            Flight f = std::move(flights.begin()->second);
            flights.erase(flights.begin());
            deliver(f.to, f.datagram);
        }
    }

private:
    struct Flight {
        int to;
        Bytes datagram;
    };
    Random random;
    double loss, duplication;
    int minDelay, maxDelay;
    std::multimap<std::int64_t, Flight> flights;
};

TEST(Kcp, DeliversEveryMessageOnceAndInOrderOverAHostileNetworkAcrossAClockWrap) {
    constexpr int Messages = 10000;
    Endpoint a, b;
    LossyNetwork net(42, 0.30, 0.10, 1, 60);
    Random sizes(7);
    // Starts 20 s before the 32-bit millisecond clock wraps.
    std::int64_t now = 0x100000000LL - 20000;
    int sent = 0, received = 0;
    bool inOrder = true;
    for (int step = 0; received < Messages && step < 200000; ++step, now += 5) {
        while (sent < Messages && a.kcp.WaitSnd() < 64) {
            Bytes message(std::size_t(sizes.Range(5, 3000)), std::uint8_t(sent));
            for (int k = 0; k < 4; ++k) message[std::size_t(k)] = std::uint8_t(sent >> (8 * k));
            ASSERT_EQ(a.kcp.Send(message), 0);
            ++sent;
        }
        net.Arrive(now, [&](int to, const Bytes& d) { (to == 0 ? a : b).kcp.Input(d); });
        while (auto message = b.Take()) {
            int index = 0;
            for (int k = 0; k < 4; ++k) index |= (*message)[std::size_t(k)] << (8 * k);
            inOrder = inOrder && index == received && message->back() == std::uint8_t(received);
            ++received;
        }
        a.kcp.Update(std::uint32_t(now));
        b.kcp.Update(std::uint32_t(now));
        net.Carry(a.sent, 1, now);
        net.Carry(b.sent, 0, now);
    }
    EXPECT_EQ(received, Messages);
    EXPECT_TRUE(inOrder);
    EXPECT_GT(now, 0x100000000LL);  // the clock did wrap
    EXPECT_EQ(b.Take(), std::nullopt);
}

// A session over an in-memory carrier that keeps what it sends and what it takes.
class MemoryEnd final : public KcpOnUdp {
public:
    struct Pipe {
        std::deque<Bytes> in, out;
    };
    explicit MemoryEnd(std::uint32_t conv, int receiveWindow = 0, int mtu = 0, int sendWindow = 0) {
        NoDelay(NetProto::MatchLinkKcp::NoDelay, NetProto::MatchLinkKcp::Interval, NetProto::MatchLinkKcp::Resend,
                NetProto::MatchLinkKcp::NoCongestion);
        if (receiveWindow > 0 || sendWindow > 0) WndSize(sendWindow, receiveWindow);
        if (mtu > 0) SetMtu(mtu);
        SetConv(conv);
        Connect(std::make_unique<Channel>(pipe));
    }
    Pipe pipe;
    std::vector<Bytes> messages;
    int timeouts = 0;

protected:
    void HandleReceive(ByteBuf message) override {
        messages.emplace_back(message.Readable().begin(), message.Readable().end());
    }
    void HandleTimeout() override { ++timeouts; }

private:
    class Channel final : public DatagramChannel {
    public:
        explicit Channel(Pipe& pipe) : pipe(pipe) {}
        bool IsConnected() const override { return true; }
        void Send(std::span<const std::uint8_t> datagram) override {
            pipe.out.emplace_back(datagram.begin(), datagram.end());
        }
        bool Receive(Bytes& datagram) override {
            if (pipe.in.empty()) return false;
            datagram = std::move(pipe.in.front());
            pipe.in.pop_front();
            return true;
        }
        void Close() override {}

    private:
        Pipe& pipe;
    };
};

// The windows asked of the session before it connects are the ones it connects with: of ten
// messages, a send window of four lets four go at the first flush.
TEST(KcpOnUdp, ConnectsWithTheWindowsItWasAskedFor) {
    EXPECT_EQ(MemoryEnd(1).Session().ReceiveWindow(), 128u);
    EXPECT_EQ(MemoryEnd(1, 300).Session().ReceiveWindow(), 300u);
    for (const auto& [window, first] : {std::pair{0, 10u}, std::pair{4, 4u}}) {
        MemoryEnd end(1, 0, 0, window);
        for (int i = 0; i < 10; ++i) end.Send(ByteBuf(Text("m")));
        end.Update(1000);
        EXPECT_EQ(Pushes({end.pipe.out.begin(), end.pipe.out.end()}).size(), first) << window;
    }
}

// So is the datagram size: a long message goes out in datagrams of at most that many bytes.
TEST(KcpOnUdp, ConnectsWithTheMtuItWasAskedFor) {
    MemoryEnd end(7, 0, 200);
    EXPECT_EQ(end.Session().Mtu(), 200);
    end.Send(ByteBuf(Bytes(1000, 'x')));
    end.Update(1000);
    ASSERT_GE(end.pipe.out.size(), 5u);
    for (const Bytes& datagram : end.pipe.out) EXPECT_LE(datagram.size(), 200u);
}

// The no-delay settings asked of the session before it connects are the ones it runs with: a lost
// segment's waits grow by half each time (they would double without no-delay), on a 20 ms cadence.
TEST(KcpOnUdp, ConnectsWithTheNoDelaySettingsItWasAskedFor) {
    MemoryEnd end(7);
    end.Send(ByteBuf(Text("lost")));
    std::vector<std::int64_t> sentAt;
    for (std::int64_t now = 1000; now < 4000 && sentAt.size() < 5; ++now) {
        const std::size_t before = end.pipe.out.size();
        end.Update(now);
        if (end.pipe.out.size() > before) sentAt.push_back(now);
    }
    ASSERT_EQ(sentAt.size(), 5u);
    for (std::size_t i = 1; i < sentAt.size(); ++i) EXPECT_EQ((sentAt[i] - sentAt[0]) % 20, 0) << i;
    for (std::size_t i = 3; i < sentAt.size(); ++i) {
        const double gap = double(sentAt[i] - sentAt[i - 1]), last = double(sentAt[i - 1] - sentAt[i - 2]);
        EXPECT_NEAR(gap, 1.5 * last, 20) << i;
    }
}

// A message queued, or a datagram that its owner hands in, asks for an update at once.
TEST(KcpOnUdp, AQueuedMessageOrAHandedInDatagramAsksForAnUpdate) {
    Endpoint peer;
    MemoryEnd end(peer.kcp.Conv());
    end.Update(1000);
    ASSERT_FALSE(end.NeedUpdate());
    Trackable owner;
    int wakes = 0;
    end.OnUpdateRequestEvent.Add(owner, [&wakes] { ++wakes; });
    peer.kcp.Send(Text("ping"));
    peer.kcp.Update(1000);
    end.Receive(peer.sent.at(0), 1001);
    EXPECT_EQ(wakes, 1);
    EXPECT_TRUE(end.NeedUpdate());
    end.Update(1002);
    EXPECT_EQ(end.messages, std::vector<Bytes>{Text("ping")});
    EXPECT_FALSE(end.NeedUpdate());
    end.Send(ByteBuf(Text("pong")));
    EXPECT_EQ(wakes, 2);
    EXPECT_TRUE(end.NeedUpdate());
}

TEST(KcpOnUdp, AcksWhatAnUpdateTookAndSendsWhatItQueuedWithoutWaitingForTheInterval) {
    Endpoint peer;
    MemoryEnd end(peer.kcp.Conv());
    end.Update(1000);  // the interval's next flush is at 1020
    peer.kcp.Send(Text("ping"));
    peer.kcp.Update(1000);

    end.pipe.in.push_back(peer.sent.at(0));
    end.Update(1005);
    EXPECT_EQ(end.messages, std::vector<Bytes>{Text("ping")});
    ASSERT_EQ(end.pipe.out.size(), 1u);
    EXPECT_EQ(end.pipe.out[0][4], Kcp::CmdAck);

    end.Send(ByteBuf(Text("pong")));
    end.Update(1010);
    ASSERT_EQ(end.pipe.out.size(), 2u);
    ASSERT_EQ(peer.kcp.Input(end.pipe.out[1]), 0);
    EXPECT_EQ(peer.Take(), Text("pong"));
}

// The link's thread sleeps until the next flush, and not at all once a datagram came or the flush
// is overdue.
TEST(KcpOnUdp, SaysHowLongUntilItsNextUpdateAndNoWaitOnceSomethingCame) {
    Endpoint peer;
    MemoryEnd end(peer.kcp.Conv());
    end.Update(1000);  // the interval's next flush is at 1020
    EXPECT_FALSE(end.NeedUpdate());
    EXPECT_EQ(end.MillisUntilUpdate(1005), 15);
    EXPECT_EQ(end.MillisUntilUpdate(1030), 0) << "overdue";
    end.Update(1020);  // on time to the millisecond: the next one is an interval on
    EXPECT_EQ(end.MillisUntilUpdate(1020), 20);
    peer.kcp.Send(Text("ping"));
    peer.kcp.Update(1000);
    end.Receive(peer.sent.at(0), 1006);
    EXPECT_TRUE(end.NeedUpdate());
    EXPECT_EQ(end.MillisUntilUpdate(1006), 0);
}

// `end`, given the time-out `timeout`, hears a "ping" from `peer` at 1000.
void HearPingAt1000(Endpoint& peer, MemoryEnd& end, int timeout) {
    end.Timeout(timeout);
    peer.kcp.Send(Text("ping"));
    peer.kcp.Update(1000);
    end.pipe.in.push_back(peer.sent.at(0));
    end.Update(1000);
}

// A session with a time-out is due when its silence would outlast it; without one (0) only its
// interval counts.
TEST(KcpOnUdp, ATimeOutBringsTheNextUpdateForwardOnlyWhenThereIsOne) {
    for (const int timeout : {0, 5}) {
        Endpoint peer;
        MemoryEnd end(peer.kcp.Conv());
        HearPingAt1000(peer, end, timeout);  // the next flush at 1020
        EXPECT_EQ(end.MillisUntilUpdate(1003), timeout == 0 ? 17 : 3) << timeout;
        EXPECT_EQ(end.MillisUntilUpdate(1010), timeout == 0 ? 10 : 0) << timeout;
    }
}

// Silence ends the link once it has lasted longer than the time-out, not when it reaches it.
TEST(KcpOnUdp, TimesOutOnlyOnceTheSilenceOutlastsTheTimeOut) {
    for (const int timeout : {100, 1}) {
        Endpoint peer;
        MemoryEnd end(peer.kcp.Conv());
        HearPingAt1000(peer, end, timeout);
        end.Update(1000 + timeout);
        EXPECT_EQ(end.timeouts, 0) << timeout;
        end.Update(1001 + timeout);
        EXPECT_EQ(end.timeouts, 1) << timeout;
    }
}

// Through the delay simulator, a datagram is acked on the update that lets it in, as without it.
TEST(KcpOnUdp, ADelayedDatagramIsAckedOnTheUpdateThatLetsItIn) {
    Endpoint peer;
    MemoryEnd end(peer.kcp.Conv());
    end.StartBadNetwork();
    end.ReceiveDelay = 3;
    end.Update(1000);  // the interval's next flush is at 1020
    peer.kcp.Send(Text("ping"));
    peer.kcp.Update(1000);
    end.pipe.in.push_back(peer.sent.at(0));
    end.Update(1002);
    EXPECT_TRUE(end.messages.empty()) << "held until 1005";
    end.Update(1005);
    EXPECT_EQ(end.messages, std::vector<Bytes>{Text("ping")});
    end.Update(1006);  // what the simulator sends goes out at the next update
    ASSERT_EQ(end.pipe.out.size(), 1u);
    EXPECT_EQ(end.pipe.out[0][4], Kcp::CmdAck);
}

// The simulator holds each way by its own delay, the link wakes for each held datagram, and the
// silence that times the link out counts from when a held datagram was let in. Stopped, it
// delays nothing more.
TEST(KcpOnUdp, TheDelaySimulatorHoldsEachWayByItsDelayAndWakesForEachDatagram) {
    Endpoint peer;
    MemoryEnd end(peer.kcp.Conv());
    end.StartBadNetwork();
    end.SendDelay = 7;
    end.ReceiveDelay = 3;
    end.Timeout(50);
    end.Update(1000);  // the interval's next flush is at 1020
    end.Send(ByteBuf(Text("out")));
    end.Update(1001);
    EXPECT_TRUE(end.pipe.out.empty());
    EXPECT_EQ(end.MillisUntilUpdate(1001), 7) << "due at 1008";
    end.Update(1007);
    EXPECT_TRUE(end.pipe.out.empty());
    EXPECT_EQ(end.MillisUntilUpdate(1008), 0) << "due now";
    end.Update(1008);
    ASSERT_EQ(end.pipe.out.size(), 1u);
    ASSERT_EQ(peer.kcp.Input(end.pipe.out[0]), 0);
    EXPECT_EQ(peer.Take(), Text("out"));

    peer.kcp.Send(Text("in"));
    peer.kcp.Update(1010);
    end.pipe.in.push_back(peer.sent.back());
    end.Update(1010);
    EXPECT_EQ(end.MillisUntilUpdate(1010), 3);
    end.Update(1012);
    EXPECT_TRUE(end.messages.empty());
    EXPECT_EQ(end.MillisUntilUpdate(1013), 0) << "due now";
    end.Update(1013);
    EXPECT_EQ(end.messages, std::vector<Bytes>{Text("in")});
    end.Update(1013 + 50);
    EXPECT_EQ(end.timeouts, 0) << "silent since 1013, not since 1010";
    end.Update(1013 + 51);
    EXPECT_EQ(end.timeouts, 1);

    end.StopBadNetwork();
    const std::size_t sent = end.pipe.out.size();
    end.Send(ByteBuf(Text("direct")));
    end.Update(1100);
    EXPECT_GT(end.pipe.out.size(), sent);
}

// With a jitter, each held datagram's delay lies within its share of the delay, and they differ.
TEST(KcpOnUdp, TheSimulatorsJitterSpreadsTheDelaysWithinItsShare) {
    MemoryEnd end(7);
    end.StartBadNetwork();
    end.SendDelay = 100;
    end.Accuracy = 0.2f;
    std::vector<std::int64_t> delays;
    std::int64_t now = 1000;
    for (int i = 0; i < 20; ++i) {
        end.SendViaBadNetwork(ByteBuf(Text("x")), now);
        const std::int64_t from = now;
        while (end.pipe.out.empty() && now < from + 1000) end.Update(++now);
        delays.push_back(now - from);
        end.pipe.out.clear();
    }
    for (std::int64_t delay : delays) {
        EXPECT_GE(delay, 80);
        EXPECT_LE(delay, 120);
    }
    EXPECT_GT(*std::ranges::max_element(delays), *std::ranges::min_element(delays));
}

// A peer whose window closes again is asked for it after the first wait again, however long the
// asking had grown while its window was closed before.
TEST(Kcp, AskingForAClosedWindowStartsOverOnceTheWindowOpened) {
    Endpoint a;
    std::uint32_t now = 1000;
    const auto tell = [&](std::uint8_t window) {
        Bytes segment = Segment(a.kcp.Conv(), Kcp::CmdWindowTell, 0, now, 0, 0);
        segment[6] = window;  // the window, little-endian
        segment[7] = 0;
        EXPECT_EQ(a.kcp.Input(segment), 0);
    };
    const auto asks = [&a] {
        int n = 0;
        for (const Bytes& d : a.sent) n += d.size() > 4 && d[4] == Kcp::CmdWindowAsk;
        a.sent.clear();
        return n;
    };
    a.kcp.Update(now);
    tell(0);
    const std::uint32_t closedAt = now;
    std::vector<std::uint32_t> askedAfter;
    for (; now < 31'000; now += 10) {
        a.kcp.Update(now);
        if (asks() > 0) askedAfter.push_back(now - closedAt);
    }
    // After 7 s, then half as long again: 10.5 s later.
    ASSERT_EQ(askedAfter.size(), 2u);
    EXPECT_NEAR(double(askedAfter[0]), 7000.0, 20.0);
    EXPECT_NEAR(double(askedAfter[1] - askedAfter[0]), 10500.0, 20.0);
    tell(128);
    a.kcp.Update(now += 10);
    tell(0);
    for (int i = 0; i < 100; ++i) a.kcp.Update(now += 10);
    EXPECT_EQ(asks(), 0) << "the first ask waits its whole time again";

    // The peer asks for our window: the answer tells it, and asks nothing back.
    EXPECT_EQ(a.kcp.Input(Segment(a.kcp.Conv(), Kcp::CmdWindowAsk, 0, now, 0, 0)), 0);
    a.kcp.Update(now += 10);
    int tells = 0;
    for (const Bytes& d : a.sent) tells += d.size() > 4 && d[4] == Kcp::CmdWindowTell;
    EXPECT_EQ(tells, 1);
    EXPECT_EQ(asks(), 0);
}

// The asking for a closed window backs off by half each time, to the millisecond, and never waits
// longer than two minutes.
TEST(Kcp, AskingForAClosedWindowBacksOffByHalfUpToTwoMinutes) {
    Endpoint a;
    std::uint32_t now = 1000;
    a.kcp.FlushAt(now);
    Bytes tell = Segment(a.kcp.Conv(), Kcp::CmdWindowTell, 0, now, 0, 0);
    tell[6] = tell[7] = 0;  // no window
    ASSERT_EQ(a.kcp.Input(tell), 0);
    a.kcp.FlushAt(++now);  // finds the window closed
    std::vector<std::uint32_t> gaps;
    std::uint32_t last = now;
    while (gaps.size() < 10 && now < 1'000'000) {
        a.kcp.FlushAt(++now);
        for (const Bytes& d : a.sent)
            if (d.size() > 4 && d[4] == Kcp::CmdWindowAsk) {
                gaps.push_back(now - last);
                last = now;
            }
        a.sent.clear();
    }
    EXPECT_EQ(gaps,
              (std::vector<std::uint32_t>{7000, 10500, 15750, 23625, 35437, 53155, 79732, 119598, 120000, 120000}));
}

// Two sessions on a clean network, in 10 ms steps; what `a` sends can be lost on purpose.
struct CleanPair {
    static constexpr std::uint32_t Conv = 0x11223344;
    Endpoint a{Conv}, b{Conv};
    std::uint32_t now = 1000;
    bool dropFromA = false;
    int receivedByB = 0;

    void Step() {
        now += 10;
        a.kcp.Update(now);
        b.kcp.Update(now);
        for (const Bytes& d : a.sent)
            if (!dropFromA) b.kcp.Input(d);
        for (const Bytes& d : b.sent) a.kcp.Input(d);
        a.sent.clear();
        b.sent.clear();
        while (b.Take()) ++receivedByB;
    }
};

TEST(Kcp, ACraftedSegmentNeitherBreaksTheSessionNorStallsItPastTheLinkTimeout) {
    // The match link gives up on a server that has been silent this long.
    constexpr std::uint32_t LinkTimeoutMs = 5000;
    enum Target { ToSender, ToReceiver };
    enum When { BeforeSend, AfterLoss };
    struct Case {
        const char* name;
        Target target;
        When when;
        // Built from the pair's clock; the warm-up left sn 0 acknowledged, so the message is sn 1.
        std::function<Bytes(std::uint32_t now)> craft;
        bool refused;
    };
    const std::vector<Case> cases{
        {"an ack of the lost segment stamped 2^31 ms ago", ToSender, AfterLoss,
         [](std::uint32_t now) { return Segment(CleanPair::Conv, Kcp::CmdAck, 0, now - 0x7fffffffu, 1, 1); }, true},
        {"an ack of the lost segment stamped 59 s ago", ToSender, AfterLoss,
         [](std::uint32_t now) { return Segment(CleanPair::Conv, Kcp::CmdAck, 0, now - 59000, 1, 1); }, true},
        {"an ack of an old segment stamped 59 s ago, before the send", ToSender, BeforeSend,
         [](std::uint32_t now) { return Segment(CleanPair::Conv, Kcp::CmdAck, 0, now - 59000, 0, 1); }, false},
        {"a una beyond everything sent while data is lost", ToSender, AfterLoss,
         [](std::uint32_t now) { return Segment(CleanPair::Conv, Kcp::CmdWindowTell, 0, now, 0, 1000); }, false},
        {"a una of everything sent while the last of it is lost", ToSender, AfterLoss,
         [](std::uint32_t now) { return Segment(CleanPair::Conv, Kcp::CmdWindowTell, 0, now, 0, 2); }, false},
        {"255 fragments at the next expected sequence number", ToReceiver, BeforeSend,
         [](std::uint32_t now) { return Segment(CleanPair::Conv, Kcp::CmdPush, 255, now, 1, 0); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CleanPair pair;
        ASSERT_EQ(pair.a.kcp.Send(Text("warm-up")), 0);
        for (int i = 0; i < 20; ++i) pair.Step();
        ASSERT_EQ(pair.receivedByB, 1);

        Endpoint& target = c.target == ToSender ? pair.a : pair.b;
        const auto forge = [&] { EXPECT_EQ(target.kcp.Input(c.craft(pair.now)) < 0, c.refused); };
        if (c.when == BeforeSend) forge();
        ASSERT_EQ(pair.a.kcp.Send(Text("the message")), 0);
        pair.dropFromA = true;
        pair.Step();
        pair.dropFromA = false;
        if (c.when == AfterLoss) forge();

        const std::uint32_t lostAt = pair.now;
        while (pair.receivedByB < 2 && pair.now - lostAt < LinkTimeoutMs) pair.Step();
        EXPECT_EQ(pair.receivedByB, 2) << "still missing " << pair.now - lostAt << " ms after the loss";
        EXPECT_EQ(pair.a.kcp.State(), 0);
    }
}

TEST(Kcp, AForgedFragmentCountThatTheNextSegmentBreaksHoldsBackNoLaterMessage) {
    // A message's fragments count down to 0 in consecutive sequence numbers, so a count that the
    // next segment does not continue cannot belong to a message a peer sent.
    struct Case {
        const char* name;
        std::uint8_t frg;
    };
    const std::vector<Case> cases{{"3 fragments", 3}, {"127 fragments, within the window", 127}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CleanPair pair;
        ASSERT_EQ(pair.a.kcp.Send(Text("warm-up")), 0);
        for (int i = 0; i < 20; ++i) pair.Step();
        ASSERT_EQ(pair.receivedByB, 1);

        // Posing as the sender at the next expected sequence number: taken, as a peer's could be.
        EXPECT_EQ(pair.b.kcp.Input(Segment(CleanPair::Conv, Kcp::CmdPush, c.frg, pair.now, 1, 0)), 0);
        ASSERT_EQ(pair.a.kcp.Send(Text("the spoilt one")), 0);
        ASSERT_EQ(pair.a.kcp.Send(Text("the next")), 0);
        std::vector<std::string> taken;
        for (int i = 0; i < 100 && taken.empty(); ++i) {
            pair.now += 10;
            pair.a.kcp.Update(pair.now);
            pair.b.kcp.Update(pair.now);
            for (const Bytes& d : pair.a.sent) pair.b.kcp.Input(d);
            for (const Bytes& d : pair.b.sent) pair.a.kcp.Input(d);
            pair.a.sent.clear();
            pair.b.sent.clear();
            while (auto message = pair.b.Take()) taken.emplace_back(message->begin(), message->end());
        }
        EXPECT_EQ(taken, std::vector<std::string>{"the next"});
        EXPECT_EQ(pair.b.kcp.PeekSize(), -1);
    }
}

// Runs of fragment counts as they arrive in consecutive sequence numbers, each segment carrying
// its own sequence number: a run broken at any fragment, the last one included, is dropped; a whole
// run is one message, an unfinished one waits.
TEST(Kcp, ARunOfFragmentsIsOneMessageOnlyWhenItCountsDownToZero) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> counts;
        std::vector<Bytes> messages;
    };
    const std::vector<Case> cases{
        {"whole", {2, 1, 0}, {{0, 1, 2}}},
        {"still arriving", {2, 1}, {}},
        {"broken at its second fragment, then a single one", {2, 5, 0}, {{2}}},
        {"broken at its last fragment, then a whole run", {2, 1, 3, 2, 1, 0}, {{2, 3, 4, 5}}},
        {"two single ones", {0, 0}, {{0}, {1}}},
    };
    for (const Case& c : cases) {
        Endpoint receiver;
        for (std::size_t sn = 0; sn < c.counts.size(); ++sn) {
            Bytes segment = Segment(receiver.kcp.Conv(), Kcp::CmdPush, c.counts[sn], 1000, std::uint32_t(sn), 0);
            segment[20] = 1;  // a body of one byte: the sequence number
            segment.push_back(std::uint8_t(sn));
            ASSERT_EQ(receiver.kcp.Input(segment), 0) << c.name;
        }
        std::vector<Bytes> messages;
        while (auto message = receiver.Take()) messages.push_back(*message);
        EXPECT_EQ(messages, c.messages) << c.name;
    }
}

// The commands of every segment in the datagrams, in order.
std::vector<std::uint8_t> Commands(const std::vector<Bytes>& datagrams) {
    std::vector<std::uint8_t> commands;
    for (const Bytes& datagram : datagrams)
        for (std::size_t at = 0; at + Kcp::Overhead <= datagram.size();) {
            commands.push_back(datagram[at + 4]);
            const std::size_t length = std::size_t(datagram[at + 20]) | std::size_t(datagram[at + 21]) << 8 |
                                       std::size_t(datagram[at + 22]) << 16 | std::size_t(datagram[at + 23]) << 24;
            at += std::size_t(Kcp::Overhead) + length;
        }
    return commands;
}

// A pushed segment tells the peer how far the sender has received: its una is the next number
// that the sender expects at the flush that sends it.
TEST(Kcp, APushCarriesTheUnaOfItsFlush) {
    Endpoint end;
    for (std::uint32_t sn = 0; sn < 3; ++sn)
        ASSERT_EQ(end.kcp.Input(Segment(end.kcp.Conv(), Kcp::CmdPush, 0, 1000, sn, 0)), 0);
    while (end.Take()) {
    }
    ASSERT_EQ(end.kcp.Send(Text("reply")), 0);
    end.kcp.Update(1000);
    std::vector<std::uint32_t> unas;
    for (const Bytes& datagram : end.sent)
        for (std::size_t at = 0; at + Kcp::Overhead <= datagram.size();) {
            const auto word = [&](std::size_t i) {
                return std::uint32_t(datagram[at + i]) | std::uint32_t(datagram[at + i + 1]) << 8 |
                       std::uint32_t(datagram[at + i + 2]) << 16 | std::uint32_t(datagram[at + i + 3]) << 24;
            };
            if (datagram[at + 4] == Kcp::CmdPush) unas.push_back(word(16));
            at += std::size_t(Kcp::Overhead) + word(20);
        }
    EXPECT_EQ(unas, (std::vector<std::uint32_t>{3}));
}

// A receiver whose queue holds a whole window of unread messages tells its peer it has no room.
TEST(Kcp, AFullReceiveQueueAdvertisesNoWindow) {
    Endpoint receiver;
    const std::uint32_t window = receiver.kcp.ReceiveWindow();
    for (std::uint32_t sn = 0; sn < window; ++sn)
        ASSERT_EQ(receiver.kcp.Input(Segment(receiver.kcp.Conv(), Kcp::CmdPush, 0, 1000, sn, 0)), 0);
    receiver.kcp.Update(1000);
    ASSERT_FALSE(receiver.sent.empty());
    const Bytes& acks = receiver.sent.front();
    ASSERT_GE(acks.size(), std::size_t(Kcp::Overhead));
    EXPECT_EQ(acks[6] | acks[7] << 8, 0);
}

// A forged first fragment that arrives last and fills the receive window is dropped, and the
// session tells its peer at once that its window has room again; dropped from a window that was
// not full, it tells nothing (the peer knew of the room).
TEST(Kcp, DroppingABrokenRunFromAFullWindowTellsThePeerItHasRoom) {
    for (const bool fillTheWindow : {true, false}) {
        Endpoint receiver;
        const std::uint32_t conv = receiver.kcp.Conv();
        const std::uint32_t last = fillTheWindow ? receiver.kcp.ReceiveWindow() : 4;
        for (std::uint32_t sn = 1; sn < last; ++sn)
            ASSERT_EQ(receiver.kcp.Input(Segment(conv, Kcp::CmdPush, 0, 1000, sn, 0)), 0);
        ASSERT_EQ(receiver.kcp.Input(Segment(conv, Kcp::CmdPush, 3, 1000, 0, 0)), 0);
        receiver.kcp.Update(1000);
        const std::vector<std::uint8_t> commands = Commands(receiver.sent);
        EXPECT_EQ(std::count(commands.begin(), commands.end(), Kcp::CmdWindowTell), fillTheWindow ? 1 : 0)
            << fillTheWindow;
        EXPECT_EQ(receiver.kcp.PeekSize(), 0) << "the next message, empty, is whole";
    }
}

// A una beyond what was sent clears nothing, yet its segment's ack and data are taken: a genuine
// peer sends such a una once forged pushes moved its receive window on.
TEST(Kcp, AUnaBeyondWhatWasSentClearsNothingAndTheRestOfItsSegmentIsTaken) {
    Endpoint end;
    ASSERT_EQ(end.kcp.Send(Text("first")), 0);
    ASSERT_EQ(end.kcp.Send(Text("second")), 0);
    end.kcp.FlushAt(1000);
    ASSERT_EQ(end.kcp.WaitSnd(), 2);
    ASSERT_EQ(end.kcp.Input(Segment(end.kcp.Conv(), Kcp::CmdAck, 0, 1000, 1, 3)), 0);
    EXPECT_EQ(end.kcp.WaitSnd(), 1) << "one past what was sent: the ack takes its segment, the una nothing";
    ASSERT_EQ(end.kcp.Input(Segment(end.kcp.Conv(), Kcp::CmdAck, 0, 1000, 1, 1000)), 0);
    EXPECT_EQ(end.kcp.WaitSnd(), 1) << "far past it: still nothing";
    Bytes push = Segment(end.kcp.Conv(), Kcp::CmdPush, 0, 1000, 0, 5000);
    push[20] = 2;  // two bytes of data
    push.insert(push.end(), {'o', 'k'});
    ASSERT_EQ(end.kcp.Input(push), 0);
    EXPECT_EQ(end.Take(), Text("ok"));
    EXPECT_EQ(end.kcp.WaitSnd(), 1);
}

// What a una takes off the send buffer waits for an ack of a segment sent after it: a later
// una that holds it confirms it, and one that does not sends it again at once (fast resends on
// or off); an ack of a segment sent no later than the clearing tells nothing. Unconfirmed, it
// goes again four time-outs after the clearing, to the millisecond.
TEST(Kcp, ASegmentAUnaClearedGoesAgainUnlessALaterAckConfirmsIt) {
    struct Case {
        const char* name;
        std::uint32_t secondSentAt;             // the una cleared the first at 1000
        std::optional<std::uint32_t> laterUna;  // of the peer's ack of the second
        bool fastResend;
        std::uint32_t resentAt;  // 0: never
    };
    constexpr std::uint32_t FourTimeOuts = 1000 + 4 * 200;
    const Case cases[] = {
        {"confirmed", 1001, 1, true, 0},
        {"not the peer's una", 1001, 0, true, 1002},
        {"not the peer's una, no fast resends", 1001, 0, false, 1002},
        {"an ack of a segment sent at the clearing", 1000, 0, false, FourTimeOuts},
        {"no later ack", 1001, std::nullopt, true, FourTimeOuts},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Endpoint end;
        if (!c.fastResend) end.kcp.NoDelay(-1, -1, 0, -1);
        ASSERT_EQ(end.kcp.Send(Text("first")), 0);
        end.kcp.FlushAt(1000);
        ASSERT_EQ(end.kcp.Input(Segment(end.kcp.Conv(), Kcp::CmdWindowTell, 0, 1000, 0, 1)), 0);
        EXPECT_EQ(end.kcp.WaitSnd(), 0) << "cleared";
        ASSERT_EQ(end.kcp.Send(Text("second")), 0);
        end.kcp.FlushAt(c.secondSentAt);
        if (c.laterUna) {
            const Bytes ack = Segment(end.kcp.Conv(), Kcp::CmdAck, 0, c.secondSentAt, 1, *c.laterUna);
            ASSERT_EQ(end.kcp.Input(ack), 0);
        }
        end.sent.clear();
        std::uint32_t resentAt = 0;
        for (std::uint32_t now = 1002; now < 5000 && resentAt == 0; ++now) {
            end.kcp.FlushAt(now);
            for (const auto& [sn, ts] : Pushes(end.sent))
                if (sn == 0) resentAt = now;
            end.sent.clear();
        }
        EXPECT_EQ(resentAt, c.resentAt);
        if (resentAt == 0) continue;
        // Back in flight, it is acked like any other, by the first ack that comes.
        const int waiting = end.kcp.WaitSnd();
        ASSERT_EQ(end.kcp.Input(Segment(end.kcp.Conv(), Kcp::CmdAck, 0, resentAt, 0, 0)), 0);
        EXPECT_EQ(end.kcp.WaitSnd(), waiting - 1);
    }
}

// What one side last put on the wire, as someone listening would learn it.
struct Overheard {
    std::uint32_t nextSn = 0;  // after its highest push
    std::uint32_t una = 0;     // its receive window's start
    void Note(const Bytes& datagram) {
        ByteBuf in(datagram);
        while (in.ReadableBytes() >= Kcp::Overhead) {
            in.SkipBytes(4);
            const std::uint8_t cmd = in.ReadByte();
            in.SkipBytes(7);
            const std::uint32_t sn = std::uint32_t(in.ReadIntLE());
            una = std::uint32_t(in.ReadIntLE());
            in.SkipBytes(in.ReadIntLE());
            if (cmd == Kcp::CmdPush && Diff(sn + 1, nextSn) > 0) nextSn = sn + 1;
        }
    }
    static std::int32_t Diff(std::uint32_t later, std::uint32_t earlier) { return std::int32_t(later - earlier); }
};

// Bursts of forged segments, spread over 20 ms among a lossy two-way stream: whatever they make
// one side believe, neither direction stops. A forged push at a sequence number the peer has not
// yet used is taken like the peer's own, so the messages the peer later sends there are lost; no
// burst takes more than two receive windows of them, and the link delivers again within its
// time-out.
TEST(Kcp, ABurstOfForgedSegmentsAmongLossyTrafficStopsNeitherDirection) {
    constexpr std::int64_t LinkTimeoutMs = 5000, BurstAt = 3000, StopAt = 11000;
    constexpr int Taken = 2 * int(Kcp::MinReceiveWindow);
    using Forge =
        std::function<Bytes(const Overheard& target, const Overheard& peer, std::uint32_t now, std::uint32_t i)>;
    const auto push = [](std::uint8_t frg, std::uint32_t ts, std::uint32_t sn, std::uint32_t una,
                         std::uint16_t wnd = 128) {
        Bytes segment = Segment(CleanPair::Conv, Kcp::CmdPush, frg, ts, sn, una);
        segment[6] = std::uint8_t(wnd);
        segment[7] = std::uint8_t(wnd >> 8);
        return segment;
    };
    struct Kind {
        const char* name;
        Forge forge;
    };
    const std::vector<Kind> kinds{
        {"pushes at the next sequence numbers, una 2^31 past what was sent",
         [&](const Overheard& t, const Overheard&, std::uint32_t now, std::uint32_t i) {
             return push(0, now, t.una + i, t.nextSn + 0x80000000u + i);
         }},
        {"pushes at the next sequence numbers, una just past what was sent",
         [&](const Overheard& t, const Overheard&, std::uint32_t now, std::uint32_t i) {
             return push(0, now, t.una + i, t.nextSn + 1 + i);
         }},
        {"first fragments of 127 at the next sequence numbers",
         [&](const Overheard& t, const Overheard& p, std::uint32_t now, std::uint32_t i) {
             return push(127, now, t.una + i % 40, p.una);
         }},
        {"255 fragments at the next sequence numbers",
         [&](const Overheard& t, const Overheard& p, std::uint32_t now, std::uint32_t i) {
             return push(255, now, t.una + i % 40, p.una);
         }},
        {"pushes outside the receive window, una of everything sent",
         [&](const Overheard& t, const Overheard&, std::uint32_t now, std::uint32_t i) {
             return push(0, now, t.una + 1000 + i, t.nextSn + i % 8);
         }},
        {"acks of segments in flight stamped 59 s ago",
         [](const Overheard& t, const Overheard& p, std::uint32_t now, std::uint32_t i) {
             return Segment(CleanPair::Conv, Kcp::CmdAck, 0, now - 59000, t.nextSn - 1 - i % 32, p.una);
         }},
        {"acks of sequence numbers never sent",
         [](const Overheard& t, const Overheard& p, std::uint32_t now, std::uint32_t i) {
             return Segment(CleanPair::Conv, Kcp::CmdAck, 0, now, t.nextSn + i, p.una);
         }},
        {"pushes far outside the receive window",
         [&](const Overheard& t, const Overheard& p, std::uint32_t now, std::uint32_t i) {
             return push(0, now, t.una + 1000 + i * 7919u, p.una);
         }},
        {"pushes that close the window", [&](const Overheard& t, const Overheard& p, std::uint32_t now,
                                             std::uint32_t i) { return push(0, now, t.una + 1000 + i, p.una, 0); }},
        {"pushes longer than their datagram",
         [&](const Overheard& t, const Overheard& p, std::uint32_t now, std::uint32_t i) {
             Bytes segment = push(0, now, t.una + i, p.una);
             segment[20] = 200;
             return segment;
         }},
    };
    for (const Kind& kind : kinds)
        for (const int burst : {1, 33, 1000})
            for (const int target : {0, 1})
                for (const double loss : {0.1, 0.3}) {
                    SCOPED_TRACE(::testing::Message() << kind.name << ", " << burst << " of them, to side " << target
                                                      << ", " << loss * 100 << " % lost");
                    Endpoint ends[2];
                    Overheard heard[2];
                    std::pair<Overheard, Overheard> known;
                    LossyNetwork net(std::uint64_t(burst * 2 + target), loss, 0.05, 1, 30);
                    int sent[2] = {0, 0}, next[2] = {0, 0}, lost[2] = {0, 0};
                    std::int64_t firstAfterBurst[2] = {-1, -1};
                    for (std::int64_t now = 1000; now < StopAt + LinkTimeoutMs; now += 5) {
                        for (int side = 0; side < 2; ++side)
                            if (now < StopAt && now % 10 == 0) {
                                Bytes message(std::size_t(8 + sent[side] % 300), 'm');
                                for (int k = 0; k < 4; ++k)
                                    message[std::size_t(k)] = std::uint8_t(sent[side] >> (8 * k));
                                ASSERT_EQ(ends[side].kcp.Send(message), 0);
                                ++sent[side];
                            }
                        net.Arrive(now, [&](int to, const Bytes& d) { ends[to].kcp.Input(d); });
                        // What the forger knows is what it overheard before the burst.
                        if (now == BurstAt) known = {heard[target], heard[1 - target]};
                        if (now >= BurstAt && now < BurstAt + 20)
                            for (int i = int(now - BurstAt) / 5; i < burst; i += 4)
                                ends[target].kcp.Input(
                                    kind.forge(known.first, known.second, std::uint32_t(now), std::uint32_t(i)));
                        for (int side = 0; side < 2; ++side)
                            while (auto message = ends[side].Take()) {
                                if (message->size() < 8) continue;  // a forged one
                                int index = 0;
                                for (int k = 0; k < 4; ++k) index |= (*message)[std::size_t(k)] << (8 * k);
                                ASSERT_GE(index, next[side]) << "out of order or twice";
                                lost[side] += index - next[side];
                                next[side] = index + 1;
                                if (now > BurstAt && firstAfterBurst[side] < 0) firstAfterBurst[side] = now;
                            }
                        for (int side = 0; side < 2; ++side) {
                            ends[side].kcp.Update(std::uint32_t(now));
                            for (const Bytes& d : ends[side].sent) heard[side].Note(d);
                            net.Carry(ends[side].sent, 1 - side, now);
                        }
                    }
                    for (int side = 0; side < 2; ++side) {
                        SCOPED_TRACE(::testing::Message() << "received by side " << side);
                        EXPECT_EQ(next[side], sent[1 - side]) << "the last message never came";
                        EXPECT_LE(lost[side], Taken);
                        EXPECT_GE(firstAfterBurst[side], 0);
                        EXPECT_LT(firstAfterBurst[side] - BurstAt, LinkTimeoutMs);
                        EXPECT_EQ(ends[side].kcp.State(), 0);
                    }
                }
}

TEST(Kcp, SurvivesRandomAndMutatedDatagramsWithBoundedMemory) {
    Endpoint victim, source;
    Random chance(99);
    for (int i = 0; i < 300; ++i) {
        source.kcp.Send(Bytes(std::size_t(chance.Range(0, 4000)), std::uint8_t(i)));
        source.kcp.Update(std::uint32_t(i * 20));
    }
    const std::vector<Bytes> genuine = source.sent;
    for (int round = 0; round < 100000; ++round) {
        Bytes d;
        if (chance.Chance(0.3)) {
            d.resize(std::size_t(chance.Range(0, 1500)));
            for (auto& byte : d) byte = std::uint8_t(chance.Next());
            if (d.size() >= 4 && chance.Chance(0.5)) std::copy_n(genuine[0].begin(), 4, d.begin());  // our conv
        } else {
            d = genuine[std::size_t(chance.Range(0, int(genuine.size())))];
            const int flips = chance.Range(1, 6);
            for (int f = 0; f < flips && !d.empty(); ++f)
                d[std::size_t(chance.Range(0, int(d.size())))] ^= std::uint8_t(chance.Next() | 1);
            if (chance.Chance(0.2)) d.resize(std::size_t(chance.Range(0, int(d.size()) + 1)));
        }
        victim.kcp.Input(d);
        while (victim.Take()) {
        }
        if (round % 50 == 0) {
            victim.kcp.Update(std::uint32_t(round));
            victim.sent.clear();
            EXPECT_EQ(victim.kcp.PendingAcks(), 0u);
        }
        ASSERT_LE(victim.kcp.HeldSegments(), 2 * std::size_t(Kcp::MinReceiveWindow));
    }
}

// The retransmission time-out follows the measured round trips: the smoothed round trip (an
// eighth of each new sample) plus four times its smoothed variation (a quarter of each new
// difference), at least the interval, and never below the link's 30 ms.
TEST(Kcp, ALostSegmentGoesAgainAfterTheTimeOutThatItsRoundTripsGive) {
    struct Row {
        std::vector<std::uint32_t> roundTrips;
        std::uint32_t resendAfter;
        int minRto = -1;   // the link's own unless set
        int noDelay = -1;  // the link's own unless set
    };
    const Row rows[] = {
        {{}, 200},                               // nothing measured yet
        {{100}, 300},                            // 100 + 4 x 50
        {{100, 100}, 248},                       // the variation falls by a quarter: 37
        {{100, 20}, 318},                        // 90 + 4 x 57
        {{100, 300}, 473},                       // 125 + 4 x 87
        {{1000, 10}, 3364},                      // 876 + 4 x 622
        {{40, 40, 40, 40, 40, 40, 40, 40}, 60},  // 40 + the 20 ms interval
        {{5, 5, 5, 5, 5, 5, 5, 5, 5, 5}, 30},    // the link's least time-out
        {{0, 100}, 300},                         // a first 0 ms leaves nothing measured
        // With no least time-out, instant answers bring the smoothed round trip down to 1 ms, never 0.
        {{5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 21, 0},
        // Without no-delay the least time-out is 100 ms, and the first wait an eighth longer.
        {{5, 5, 5, 5, 5, 5, 5, 5, 5, 5}, 112, -1, 0},
    };
    for (const Row& row : rows) {
        Endpoint end;
        if (row.noDelay >= 0) end.kcp.NoDelay(row.noDelay, -1, -1, -1);
        if (row.minRto >= 0) end.kcp.SetMinRto(row.minRto);
        std::uint32_t now = 1000, sn = 0;
        for (const std::uint32_t roundTrip : row.roundTrips) {
            ASSERT_EQ(end.kcp.Send(Text("timed")), 0);
            end.kcp.FlushAt(now);
            const std::uint32_t sentAt = now;
            now += roundTrip;
            end.kcp.FlushAt(now);
            ASSERT_EQ(end.kcp.Input(Segment(end.kcp.Conv(), Kcp::CmdAck, 0, sentAt, sn, sn + 1)), 0);
            ++sn;
        }
        ASSERT_EQ(end.kcp.WaitSnd(), 0);
        now += 10;
        ASSERT_EQ(end.kcp.Send(Text("lost")), 0);
        end.kcp.FlushAt(now);
        const std::uint32_t lostAt = now;
        end.sent.clear();
        while (end.sent.empty() && now - lostAt < 70000) end.kcp.FlushAt(++now);
        EXPECT_EQ(now - lostAt, row.resendAfter) << ::testing::PrintToString(row.roundTrips);
    }
}

// With congestion control on (the match link turns it off), a session starts with one segment in
// flight, doubles while below its threshold and grows slower after; a loss that the time-out finds
// starts it again from one.
// Without no-delay, as the protocol's default has it, each time-out of the same lost segment is
// twice the one before; with it, half as long again; with no-delay 2, longer by half the session's
// time-out each time.
TEST(Kcp, EachResendOfALostSegmentWaitsLongerByTheNoDelaySetting) {
    for (const int asked : {0, 1, 2, -1}) {  // -1 keeps the setting, here 0
        const int nodelay = asked < 0 ? 0 : asked;
        Endpoint end;
        if (asked < 0) end.kcp.NoDelay(0, -1, -1, -1);
        end.kcp.NoDelay(asked, -1, -1, -1);
        std::uint32_t now = 1000;
        ASSERT_EQ(end.kcp.Send(Text("lost")), 0);
        end.kcp.FlushAt(now);
        std::vector<std::uint32_t> gaps;
        for (int resend = 0; resend < 4; ++resend) {
            end.sent.clear();
            const std::uint32_t from = now;
            while (end.sent.empty() && now - from < 70000) end.kcp.FlushAt(++now);
            gaps.push_back(now - from);
        }
        // Without no-delay the first wait is an eighth longer than the time-out.
        EXPECT_EQ(gaps[0], nodelay == 0 ? 225u : 200u) << asked;
        // The first wait holds the least time-out besides; the backing-off shows from the second.
        for (std::size_t i = 2; i < gaps.size(); ++i) {
            if (nodelay == 0) {
                EXPECT_EQ(gaps[i], 2 * gaps[i - 1]) << i;
            } else if (nodelay == 1) {
                EXPECT_EQ(gaps[i], gaps[i - 1] + gaps[i - 1] / 2) << i;
            } else {
                EXPECT_EQ(gaps[i], gaps[i - 1] + 100) << i;  // half of the 200 ms before any round trip
            }
        }
    }
}

// A segment waiting for its resend brings the next update forward to the resend's own millisecond:
// one millisecond before it the session asks to be updated then, and from then on at once.
TEST(Kcp, ASegmentDueForResendIsTheNextUpdatesTime) {
    Endpoint a;
    a.kcp.NoDelay(-1, 5000, -1, -1);
    ASSERT_EQ(a.kcp.Send(Text("lost")), 0);
    a.kcp.Update(1000);
    ASSERT_EQ(Pushes(a.sent).size(), 1u);
    const std::uint32_t resendAt = a.kcp.Check(1000);
    ASSERT_GT(resendAt, 1002u);
    ASSERT_LT(resendAt, 6000u) << "before the next flush";
    EXPECT_EQ(a.kcp.Check(resendAt - 2), resendAt);
    EXPECT_EQ(a.kcp.Check(resendAt - 1), resendAt);
    EXPECT_EQ(a.kcp.Check(resendAt), resendAt);
}

// A round trip longer than a minute holds the time-out at a minute: the next lost segment waits
// that minute and its eighth.
TEST(Kcp, ARoundTripBeyondAMinuteHoldsTheTimeOutAtAMinute) {
    Endpoint end;
    end.kcp.NoDelay(0, -1, -1, -1);
    std::uint32_t now = 500'000;
    ASSERT_EQ(end.kcp.Send(Text("slow")), 0);
    end.kcp.FlushAt(now);
    const auto first = Pushes(end.sent);
    ASSERT_EQ(first.size(), 1u);
    // Its first transmission is acknowledged 150 s later.
    while (now < 650'000) end.kcp.FlushAt(now += 10);
    ASSERT_EQ(end.kcp.Input(Segment(end.kcp.Conv(), Kcp::CmdAck, 0, first[0].second, first[0].first, 0)), 0);
    ASSERT_EQ(end.kcp.Send(Text("lost")), 0);
    end.sent.clear();
    end.kcp.FlushAt(++now);
    ASSERT_EQ(Pushes(end.sent).size(), 1u);
    end.sent.clear();
    const std::uint32_t from = now;
    while (end.sent.empty() && now - from < 80'000) end.kcp.FlushAt(++now);
    EXPECT_EQ(now - from, 60'000u + 7'500u);
}

// A sender with congestion control and `queued` messages waiting, flushed in rounds 10 ms apart.
struct CongestedSender {
    Endpoint end;
    std::uint32_t now = 1000;
    explicit CongestedSender(int queued) {
        end.kcp.NoDelay(1, 20, 0, 0);
        for (int i = 0; i < queued; ++i) EXPECT_EQ(end.kcp.Send(Text("queued")), 0);
    }
    // A round: flush, count what went, and acknowledge all of it one datagram at a time, or none
    // for a lost round.
    std::size_t Round(bool acked) {
        end.sent.clear();
        end.kcp.FlushAt(now);
        const auto pushes = Pushes(end.sent);
        now += 10;
        if (!acked) return pushes.size();
        for (const auto& [sn, ts] : pushes)
            EXPECT_EQ(end.kcp.Input(Segment(end.kcp.Conv(), Kcp::CmdAck, 0, ts, sn, sn + 1)), 0);
        return pushes.size();
    }
};

TEST(Kcp, WithCongestionControlTheWindowOpensAsAcksComeAndClosesOnALoss) {
    CongestedSender sender(200);
    std::uint32_t& now = sender.now;
    const auto round = [&](bool acked) { return sender.Round(acked); };
    std::vector<std::size_t> sent;
    for (int i = 0; i < 6; ++i) sent.push_back(round(true));
    // The first flush finds no window yet; then one, two, and slower growth past the threshold
    // of two: each ack adds a segment's share of a segment, and the window takes the whole
    // segments that the sum has reached.
    EXPECT_EQ(sent, (std::vector<std::size_t>{0, 1, 2, 4, 4, 6}));
    EXPECT_EQ(round(false), 6u);
    // Past the time-out the six go again and the window starts over from one, with half of six as
    // its threshold: their six acks take it back to five only.
    now += 1000;
    EXPECT_EQ(round(true), 6u);
    EXPECT_EQ(round(true), 5u);
}

// A loss with two in flight keeps the threshold at its floor of two segments: after the time-out
// the two go again, and their acks take the window from one back to two only (the first adds a
// segment, the second, past the threshold, a share of one).
TEST(Kcp, ALossAtAWindowOfTwoKeepsTheThresholdAtTwo) {
    CongestedSender sender(50);
    std::vector<std::size_t> sent;
    sent.push_back(sender.Round(true));
    sent.push_back(sender.Round(true));
    sent.push_back(sender.Round(false));
    sender.now += 1000;
    for (int i = 0; i < 3; ++i) sent.push_back(sender.Round(true));
    EXPECT_EQ(sent, (std::vector<std::size_t>{0, 1, 2, 2, 2, 4}));
}

// After a time-out, the window is one segment, which the resent one fills until it is acked.
TEST(Kcp, AfterATimeOutTheResentSegmentAloneIsInFlight) {
    Endpoint end;
    end.kcp.NoDelay(1, 20, 0, 0);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(end.kcp.Send(Text("queued")), 0);
    std::uint32_t now = 1000;
    const auto flush = [&] {
        end.sent.clear();
        end.kcp.FlushAt(now++);
        return Pushes(end.sent);
    };
    ASSERT_TRUE(flush().empty()) << "no window yet";
    ASSERT_EQ(flush().size(), 1u);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> resent;
    while (resent.empty() && now < 5000) resent = flush();
    ASSERT_EQ(resent.size(), 1u);
    EXPECT_EQ(resent[0].first, 0u);
    EXPECT_TRUE(flush().empty());
}

// With congestion control and fast resend, a segment that the acks of its round skipped goes again
// at the next flush, and the window becomes half of the six in flight plus the one skip: four.
TEST(Kcp, AFastResendHalvesTheWindowToWhatWasInFlight) {
    Endpoint end;
    end.kcp.NoDelay(1, 20, 1, 0);
    for (int i = 0; i < 200; ++i) ASSERT_EQ(end.kcp.Send(Text("queued")), 0);
    std::uint32_t now = 1000;
    std::vector<std::size_t> sent;
    for (int round = 0; round < 9; ++round) {
        end.sent.clear();
        end.kcp.FlushAt(now);
        const auto pushes = Pushes(end.sent);
        sent.push_back(pushes.size());
        now += 5;
        for (std::size_t i = round == 6 ? 1 : 0; i < pushes.size(); ++i)
            EXPECT_EQ(end.kcp.Input(Segment(end.kcp.Conv(), Kcp::CmdAck, 0, pushes[i].second, pushes[i].first, 0)), 0);
    }
    EXPECT_EQ(sent, (std::vector<std::size_t>{0, 1, 2, 4, 4, 6, 6, 1, 4}));
}

// A window that the peer's window held back grows again from that window: past the threshold each
// ack adds a segment's share (mss / window) and a sixteenth of a segment, so from five segments the
// sum passes six at the fifth ack, and the window takes the seven segments it then reaches.
TEST(Kcp, AWindowThatThePeersWindowHeldBackGrowsAgainFromIt) {
    Endpoint end;
    end.kcp.NoDelay(1, 20, 0, 0);
    for (int i = 0; i < 200; ++i) ASSERT_EQ(end.kcp.Send(Text("queued")), 0);
    std::uint32_t now = 1000;
    std::deque<std::pair<std::uint32_t, std::uint32_t>> inFlight;  // sn, ts
    // One flush, then an ack of the oldest segment in flight telling `window`; the pushes it sent.
    const auto step = [&](std::uint8_t window) {
        end.sent.clear();
        end.kcp.FlushAt(now++);
        const auto pushes = Pushes(end.sent);
        inFlight.insert(inFlight.end(), pushes.begin(), pushes.end());
        if (!inFlight.empty()) {
            Bytes ack = Segment(end.kcp.Conv(), Kcp::CmdAck, 0, inFlight.front().second, inFlight.front().first,
                                inFlight.front().first + 1);
            ack[6] = window;
            EXPECT_EQ(end.kcp.Input(ack), 0);
            inFlight.pop_front();
        }
        return pushes.size();
    };
    for (int i = 0; i < 40; ++i) step(5);
    ASSERT_EQ(inFlight.size(), 4u) << "held at five segments in flight";
    int acks = 0;
    while (step(128) == 1u && acks < 20) ++acks;
    EXPECT_EQ(acks, 5);
}

// Past the threshold the window grows by whole segments as the acks' shares add up, and the
// rounding shows with small segments. At an MTU of 56 (32-byte segments, a sixteenth of 2 bytes)
// the sum goes 64, 82, 96 over the first two acks past the threshold of two: 96 is exactly three
// segments, which opens the third at that ack, not one later. Three acks on it is 129, a byte past
// four segments, and the window takes every segment the sum has begun: five. Each step acks the
// oldest segment in flight; the figures are what is in flight after each flush.
TEST(Kcp, WithSmallSegmentsTheWindowOpensAtTheAckWhoseShareReachesAWholeSegment) {
    Endpoint end;
    end.kcp.NoDelay(1, 20, 0, 0);
    ASSERT_EQ(end.kcp.SetMtu(56), 0);
    for (int i = 0; i < 200; ++i) ASSERT_EQ(end.kcp.Send(Text("q")), 0);
    std::uint32_t now = 1000;
    std::deque<std::pair<std::uint32_t, std::uint32_t>> inFlight;  // sn, ts
    std::vector<std::size_t> window;
    for (int step = 0; step < 16; ++step) {
        end.sent.clear();
        end.kcp.FlushAt(now++);
        const auto pushes = Pushes(end.sent);
        inFlight.insert(inFlight.end(), pushes.begin(), pushes.end());
        window.push_back(inFlight.size());
        if (inFlight.empty()) continue;
        const auto [sn, ts] = inFlight.front();
        EXPECT_EQ(end.kcp.Input(Segment(end.kcp.Conv(), Kcp::CmdAck, 0, ts, sn, sn + 1)), 0);
        inFlight.pop_front();
    }
    EXPECT_EQ(window, (std::vector<std::size_t>{0, 1, 2, 2, 3, 3, 3, 5, 5, 5, 5, 5, 5, 5, 5, 6}));
}

// The link's own socket closes its carrier once the server has gone silent past the time-out, and
// says so once.
TEST(UdpSocket, ClosesItsCarrierWhenTheServerFallsSilentAndSaysSoOnce) {
    struct Wire {
        bool open = true;
        std::deque<Bytes> in, out;
    };
    class Channel final : public DatagramChannel {
    public:
        explicit Channel(Wire& wire) : wire(wire) {}
        bool IsConnected() const override { return wire.open; }
        void Send(std::span<const std::uint8_t> datagram) override {
            wire.out.emplace_back(datagram.begin(), datagram.end());
        }
        bool Receive(Bytes& datagram) override {
            if (wire.in.empty()) return false;
            datagram = std::move(wire.in.front());
            wire.in.pop_front();
            return true;
        }
        void Close() override { wire.open = false; }

    private:
        Wire& wire;
    };
    Wire wire;
    NetProto::UdpSocket socket([](std::span<const std::uint8_t>) {}, 100,
                               [&](const std::string&, std::uint16_t) { return std::make_unique<Channel>(wire); });
    int timeouts = 0;
    Trackable owner;
    socket.OnTimeoutEvent.Add(owner, [&] { ++timeouts; });
    socket.Connect("127.0.0.1", 9);
    socket.Send(ByteBuf(Text("hello")));
    socket.Update(1000);
    ASSERT_FALSE(wire.out.empty());
    const std::uint32_t conv = std::uint32_t(ByteBuf(wire.out.front()).ReadIntLE());
    // Each connection draws a conversation number of its own, never 0.
    EXPECT_NE(conv, 0u);
    Wire otherWire;
    NetProto::UdpSocket other([](std::span<const std::uint8_t>) {}, 100,
                              [&](const std::string&, std::uint16_t) { return std::make_unique<Channel>(otherWire); });
    other.Connect("127.0.0.1", 9);
    EXPECT_NE(other.Session().Conv(), conv);
    EXPECT_NE(other.Session().Conv(), 0u);
    Endpoint server(conv);
    for (const Bytes& datagram : wire.out) server.kcp.Input(datagram);
    server.kcp.Update(1001);
    wire.in.assign(server.sent.begin(), server.sent.end());
    socket.Update(1002);  // heard at 1002
    socket.Update(1102);
    EXPECT_TRUE(wire.open);
    for (std::int64_t now = 1103; now < 1200; ++now) socket.Update(now);
    EXPECT_FALSE(wire.open);
    EXPECT_EQ(timeouts, 1);
}

}  // namespace
}  // namespace Zestory

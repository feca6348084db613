// The match link against a peer on a real loopback socket, on the stepped clock.
#include <gtest/gtest.h>

#include <filesystem>

#include "net/loopback_peer.h"
#include "net/match/go_net2_transport.h"
#include "net/transport/address_resolver.h"
#include "support/hex.h"
#include "support/log_guard.h"

namespace Zestory {
namespace {

using Bytes = std::vector<std::uint8_t>;
using NetProto::ENetMsgId;
using Close = std::pair<ReliableUdpCloseCode, std::string>;

using Testing::Hex;

int OpenFileCount() { return int(std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {})); }

// The stepped clock, whose date the device's owner can also change.
class SettableClock final : public Clock {
public:
    void AdvanceMillis(std::int64_t ms) { steps.AdvanceMillis(ms); }
    void ChangeDate(std::int64_t ms) { dateChange += ms; }
    std::int64_t MonotonicNanos() const override { return steps.MonotonicNanos(); }
    std::int64_t WallMillis() const override { return steps.WallMillis() + dateChange; }
    int LocalOffsetMinutes() const override { return 0; }

private:
    SteppedClock steps;
    std::int64_t dateChange = 0;
};

// A pumped link and a loopback peer, run together on one stepped clock.
struct LinkRig {
    SettableClock clock;
    Testing::LoopbackPeer server;
    GoNet2Transport link;
    Trackable owner;
    std::vector<Close> closes;
    std::vector<RttSample> samples;
    std::vector<Bytes> messages;
    std::vector<bool> callbacks;

    explicit LinkRig(double loss = 0, std::uint64_t seed = 1)
        : server(loss, seed), link(clock, {{}, LinkDrive::Pumped}, Random(seed)) {
        link.OnClosed.Add(
            owner, [this](ReliableUdpCloseCode code, const std::string& reason) { closes.emplace_back(code, reason); });
        link.OnTimeUpdated.Add(owner, [this](const RttSample& sample) { samples.push_back(sample); });
        link.OnMessage.Add(owner, [this](const Bytes& payload) { messages.push_back(payload); });
        server.peer.serverTime = [this] { return clock.WallMillis(); };
    }
    void Connect(const std::string& token = {}) {
        link.Connect(token.empty() ? server.Token() : token, [this](bool ok) { callbacks.push_back(ok); });
    }
    std::uint32_t Now() const { return std::uint32_t(clock.MonotonicMillis()); }
    // Both ends until neither has anything more to say at this instant.
    void Settle() {
        for (int round = 0; round < 100; ++round) {
            const bool linkWorked = link.Pump();
            const bool serverWorked = server.Pump(Now());
            if (!linkWorked && !serverWorked) return;
        }
    }
    void Run(std::int64_t ms) {
        for (std::int64_t t = 0; t < ms; t += 10) {
            Settle();
            clock.AdvanceMillis(10);
        }
        Settle();
    }
    template <class Condition>
    bool RunUntil(Condition done, std::int64_t limit = 15000) {
        for (std::int64_t t = 0; t < limit && !done(); t += 10) {
            Settle();
            clock.AdvanceMillis(10);
        }
        Settle();
        return done();
    }
    int Beats() const { return server.peer.Count(ENetMsgId::heart_beat_req); }
};

TEST(MatchTransport, KeysSyncsTheClockLogsInAndKeepsAHeartbeat) {
    LinkRig rig;
    const std::string token = rig.server.Token();
    EXPECT_EQ(rig.link.GetDNSResolver(), nullptr) << "no look-up before the connect";
    rig.Connect(token);
    ASSERT_TRUE(rig.RunUntil([&] { return rig.link.IsConnected(); }));
    EXPECT_EQ(rig.callbacks, std::vector<bool>{true});
    // The look-up of the token's address is kept for the network panel.
    const DNSResolver* looked = rig.link.GetDNSResolver();
    ASSERT_NE(looked, nullptr);
    EXPECT_TRUE(looked->IsCompleted());
    EXPECT_EQ(looked->AllIpv4Addresses(), std::vector<std::string>{"127.0.0.1"});

    const auto& raw = rig.server.peer.raw;
    const auto& frames = rig.server.peer.frames;
    ASSERT_GE(frames.size(), 7u);
    EXPECT_EQ(raw[0].size(), 16u);
    EXPECT_EQ(Hex(raw[0]).substr(0, 16), "000e00000001001e");
    for (std::size_t i = 1; i <= 5; ++i) {
        EXPECT_EQ(frames[i].id, ENetMsgId::heart_beat_req) << i;
        EXPECT_EQ(raw[i].size(), 20u) << i;
        EXPECT_EQ(frames[i].seq, i + 1);
    }
    EXPECT_EQ(frames[6].id, ENetMsgId::user_login_req);
    EXPECT_EQ(frames[6].seq, 7u);
    ASSERT_EQ(rig.server.peer.logins.size(), 1u);
    EXPECT_EQ(rig.server.peer.logins[0], DecodeBase64(token));

    const int before = rig.Beats();
    rig.Run(5000);
    EXPECT_NEAR(rig.Beats() - before, 10, 1);
    EXPECT_EQ(rig.samples.size(), 1u + std::size_t(rig.Beats() - 5));
    EXPECT_LT(rig.link.HeartbeatRTT(), 100);
    EXPECT_TRUE(rig.closes.empty());

    // A second Connect while logged in does nothing.
    rig.link.Connect(token, [](bool) {});
    rig.Run(100);
    EXPECT_EQ(rig.server.peer.Count(ENetMsgId::get_seed_req), 1);

    // Past the login's deadline, a link that logged in still sleeps until its next flush.
    rig.Run(GoNet2Transport::connectionTimeout);
    EXPECT_GT(rig.link.MillisUntilWork(), 0);
    EXPECT_TRUE(rig.closes.empty());
}

// The clock-sync heartbeats go back to back, each as the answer to the last comes: the five and
// the login take five round trips of the link's cadence, not five heartbeat periods.
TEST(MatchTransport, SendsTheClockSyncHeartbeatsBackToBack) {
    LinkRig rig;
    rig.Connect();
    std::optional<std::int64_t> firstBeatAt, loginAt;
    for (int step = 0; step < 1500 && !loginAt; ++step) {
        rig.Settle();
        if (!firstBeatAt && rig.Beats() > 0) firstBeatAt = rig.clock.MonotonicMillis();
        if (!rig.server.peer.logins.empty()) loginAt = rig.clock.MonotonicMillis();
        rig.clock.AdvanceMillis(1);
    }
    ASSERT_TRUE(firstBeatAt && loginAt);
    EXPECT_LE(*loginAt - *firstBeatAt, 5 * 20);
}

TEST(MatchTransport, LogsInThoughAFifthOfTheDatagramsAreLost) {
    for (std::uint64_t seed : {1, 2, 3}) {
        LinkRig rig(0.2, seed);
        rig.Connect();
        EXPECT_TRUE(rig.RunUntil([&] { return rig.link.IsConnected(); }, 11000)) << seed;
        EXPECT_TRUE(rig.closes.empty()) << seed;
    }
}

TEST(MatchTransport, CarriesPayloadsOnlyOnceLoggedIn) {
    LinkRig rig;
    rig.server.peer.answerLogin = false;
    rig.Connect();
    ASSERT_TRUE(rig.RunUntil([&] { return !rig.server.peer.logins.empty(); }));
    rig.link.Send(Bytes{1, 2, 3});  // before login: dropped
    rig.Run(50);
    EXPECT_EQ(rig.server.peer.Count(ENetMsgId::game_message_req), 0);

    NetProto::user_snapshot snapshot;
    rig.server.peer.Send(ENetMsgId::user_login_succeed_ack, NetProto::PackToBytes(snapshot));
    rig.Run(50);
    ASSERT_TRUE(rig.link.IsConnected());
    rig.link.Send(Bytes{4, 5, 6});
    rig.server.peer.SendGameMessage(Bytes{7, 8});
    rig.Run(50);
    ASSERT_EQ(rig.server.peer.Count(ENetMsgId::game_message_req), 1);
    EXPECT_EQ(rig.server.peer.frames.back().body, (Bytes{0, 3, 4, 5, 6}));
    EXPECT_EQ(rig.messages, std::vector<Bytes>{Bytes({7, 8})});
}

TEST(MatchTransport, DeliversTheMedianOfFiveSamplesThenEachLaterOne) {
    LinkRig rig;
    rig.server.peer.answerHeartbeats = false;
    rig.Connect();
    // Answered after these delays; each answer's clock is 10 s further ahead, to tell them apart.
    const std::int64_t delays[] = {400, 100, 500, 200, 300};
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(rig.RunUntil([&] { return rig.Beats() == i + 1; }, 1000)) << i;
        ByteArray body(rig.server.peer.frames.back().body);
        NetProto::auto_id answer = NetProto::auto_id::UnPack(body);
        rig.Run(delays[i] - 10);
        if (i == 4) rig.server.peer.answerHeartbeats = true;
        answer.server_time = rig.clock.WallMillis() + std::int64_t{10000} * (i + 1);
        rig.server.peer.Send(ENetMsgId::heart_beat_ack, NetProto::PackToBytes(answer));
        rig.server.peer.Flush();
        rig.Settle();
        EXPECT_EQ(rig.samples.size(), i < 4 ? 0u : 1u);
    }
    ASSERT_EQ(rig.samples.size(), 1u);
    const RttSample median = rig.samples[0];
    EXPECT_EQ(median.serverTimeOffset / 10000, 5);  // the fifth answer, with the middle delay
    // The middle delay, within the rig's 10 ms steps (answered 10 ms early, as above).
    EXPECT_GE(median.rtt, 290);
    EXPECT_LE(median.rtt, 330);
    EXPECT_EQ(median.latency, median.rtt / 2);
    ASSERT_TRUE(rig.RunUntil([&] { return !rig.server.peer.logins.empty(); }, 100));

    rig.Run(1100);
    EXPECT_GE(rig.samples.size(), 3u);
}

TEST(MatchTransport, IgnoresAWrongHeartbeatAnswerWhileTheRoundTripGrows) {
    LinkRig rig;
    rig.server.peer.answerHeartbeats = false;
    rig.Connect();
    ASSERT_TRUE(rig.RunUntil([&] { return rig.Beats() == 1; }, 1000));
    ByteArray body(rig.server.peer.frames.back().body);
    NetProto::auto_id answer = NetProto::auto_id::UnPack(body);
    answer.id += 1;
    {
        Testing::ExpectLogError wrong("wrong heartbeat response");
        rig.server.peer.Send(ENetMsgId::heart_beat_ack, NetProto::PackToBytes(answer));
        rig.Run(100);
        EXPECT_EQ(wrong.Count(), 1);
    }
    const std::int64_t early = rig.link.HeartbeatRTT();
    rig.Run(1000);
    EXPECT_GE(rig.link.HeartbeatRTT(), early + 1000);
    EXPECT_EQ(rig.Beats(), 1);  // no second heartbeat while one is outstanding
    EXPECT_TRUE(rig.samples.empty());
}

TEST(MatchTransport, RecoversALostHeartbeatOnItsOwnTimer) {
    LinkRig rig;
    rig.Connect();
    ASSERT_TRUE(rig.RunUntil([&] { return rig.link.IsConnected(); }));
    rig.Run(200);
    // The next heartbeat's datagram is lost, and the server has nothing else to say: only the
    // link's own timed update can send it again.
    rig.server.dropIncoming = 1;
    const int before = rig.Beats();
    rig.Run(3000);
    EXPECT_GE(rig.Beats() - before, 4);
    EXPECT_LT(rig.link.HeartbeatRTT(), 500);
    EXPECT_TRUE(rig.closes.empty());
}

TEST(MatchTransport, KeepsItsTimersWhenTheDeviceDateChanges) {
    LinkRig rig;
    rig.server.peer.serverTime = [] { return std::int64_t(1'700'000'000'000); };
    rig.Connect();
    ASSERT_TRUE(rig.RunUntil([&] { return rig.link.IsConnected(); }));
    for (std::int64_t change : {-3'600'000, +7'200'000}) {
        rig.clock.ChangeDate(change);
        const int before = rig.Beats();
        rig.Run(6000);
        EXPECT_NEAR(rig.Beats() - before, 12, 1) << change;
        EXPECT_LT(rig.link.HeartbeatRTT(), 100) << change;
    }
    EXPECT_TRUE(rig.closes.empty());
    // The offset follows the date: the server's clock did not move.
    EXPECT_NEAR(double(rig.samples.back().serverTimeOffset + rig.samples.back().latency),
                double(1'700'000'000'000 - rig.clock.WallMillis()), 100);
}

// A pumped link says whether a pump did anything, so that its driver knows when to let time pass;
// the pumps that end the wait for login and that close the link count as work.
TEST(MatchTransport, APumpSaysWhetherItDidAnything) {
    LinkRig rig;
    EXPECT_FALSE(rig.link.Pump()) << "not connecting";
    rig.Connect();
    EXPECT_TRUE(rig.link.Pump()) << "the connection starts";
    const auto pumpUntil = [&](auto done) {
        for (int step = 0; step < 2000 && !done(); ++step) {
            rig.clock.AdvanceMillis(5);
            const bool worked = rig.link.Pump();
            rig.server.Pump(rig.Now());
            if (done()) return worked;
        }
        return false;
    };
    EXPECT_TRUE(pumpUntil([&] { return !rig.callbacks.empty(); })) << "logged in";
    rig.Settle();
    EXPECT_FALSE(rig.link.Pump()) << "settled";
    // A datagram that came is work, though nothing else changed with it.
    rig.server.peer.SendGameMessage(Bytes{7});
    rig.server.peer.Flush();
    rig.server.Pump(rig.Now());
    EXPECT_TRUE(rig.link.Pump()) << "a message came";
    rig.Settle();
    // So is a datagram that went, with nothing come.
    rig.link.Send(Bytes{9});
    EXPECT_TRUE(rig.link.Pump()) << "a message went";
    rig.Settle();
    rig.server.silent = true;
    EXPECT_TRUE(pumpUntil([&] { return !rig.closes.empty(); })) << "closed";
    EXPECT_FALSE(rig.link.Pump()) << "closed";
}

// A link that no server logs in is due for work at its login deadline at the latest, and closes
// there with the connection's time-out: whether the server says nothing, or keys and syncs the
// clock and never answers the login (the link itself alive, its own time-out later).
TEST(MatchTransport, AnUnansweredLinkIsDueAtItsLoginDeadlineAndClosesThere) {
    for (const bool keyed : {false, true}) {
        SCOPED_TRACE(keyed ? "keyed, login unanswered" : "server silent");
        LinkRig rig;
        rig.server.silent = !keyed;
        rig.server.peer.answerLogin = false;
        rig.Connect();
        const std::int64_t deadline = rig.clock.MonotonicMillis() + 12000;
        rig.link.Pump();
        EXPECT_LE(rig.link.MillisUntilWork(), 12000);
        // A late pump moves the link's flushes off the deadline's beat.
        rig.clock.AdvanceMillis(23);
        rig.Settle();
        while (rig.clock.MonotonicMillis() < deadline - 10) {
            rig.clock.AdvanceMillis(10);
            rig.Settle();
        }
        while (rig.clock.MonotonicMillis() < deadline - 1) {
            rig.clock.AdvanceMillis(1);
            rig.Settle();
            EXPECT_LE(rig.link.MillisUntilWork(), deadline - rig.clock.MonotonicMillis()) << "sleeps past it";
        }
        ASSERT_TRUE(rig.closes.empty());
        rig.clock.AdvanceMillis(1);
        EXPECT_EQ(rig.link.MillisUntilWork(), 0) << "due at the deadline";
        rig.link.Pump();
        EXPECT_EQ(rig.closes, (std::vector<Close>{{ReliableUdpCloseCode::ConnectionTimeout, ""}}));
        EXPECT_EQ(rig.callbacks, std::vector<bool>{false});
    }
}

TEST(MatchTransport, ClosesOnceAndFreesTheSocketWhateverTheStage) {
    const int filesBefore = OpenFileCount();
    LinkRig rig;
    rig.Connect();
    rig.Run(30);  // keys agreed, the clock sync under way
    ASSERT_TRUE(rig.link.IsOpen());
    ASSERT_FALSE(rig.link.IsConnected());
    rig.link.Close();
    EXPECT_EQ(rig.closes, (std::vector<Close>{{ReliableUdpCloseCode::Aborted, ""}}));
    EXPECT_EQ(rig.callbacks, std::vector<bool>{false});
    EXPECT_EQ(OpenFileCount(), filesBefore + 2);  // the peer's socket and the link's wake-up only

    const int heard = rig.server.received;
    rig.Run(13000);  // the login wait has ended with the close
    EXPECT_EQ(rig.closes.size(), 1u);
    EXPECT_EQ(rig.callbacks.size(), 1u);
    EXPECT_EQ(rig.server.received, heard);
    rig.link.Close();
    EXPECT_EQ(rig.closes.size(), 1u);
}

TEST(MatchTransport, EndsWithTheCodeOfWhatWentWrong) {
    struct Case {
        const char* name;
        std::function<void(LinkRig&)> arrange;
        ReliableUdpCloseCode code;
        std::string reason;
        const char* logged;
        std::int64_t atLeast, atMost;  // ms after connecting
    };
    const std::vector<Case> cases = {
        {"login refused", [](LinkRig& r) { r.server.peer.answerLogin = false; },
         ReliableUdpCloseCode::ConnectionTimeout, "", nullptr, 11990, 12100},
        {"server silent after login",
         [](LinkRig& r) {
             r.RunUntil([&] { return r.link.IsConnected(); });
             r.server.silent = true;
         },
         ReliableUdpCloseCode::Timeout, "kcp client timeout", nullptr, 5000, 5200},
        {"frame longer than its message",
         [](LinkRig& r) {
             r.RunUntil([&] { return r.link.IsConnected(); });
             r.server.peer.SendRaw(Bytes{0x00, 0x09, 0x01});
         },
         ReliableUdpCloseCode::InternalError, "TickWorker frame length 9 beyond a message of 3 bytes",
         "TickWorker exception", 0, 100},
        {"frame length below its header",
         [](LinkRig& r) {
             r.RunUntil([&] { return r.link.IsConnected(); });
             r.server.peer.SendRaw(Bytes{0x00, 0x01, 0x01});
         },
         ReliableUdpCloseCode::InternalError, "TickWorker frame length 1 is shorter than its header",
         "TickWorker exception", 0, 100},
    };
    for (const Case& c : cases) {
        std::optional<Testing::ExpectLogError> expected;
        if (c.logged) expected.emplace(c.logged);
        LinkRig rig;
        rig.Connect();
        c.arrange(rig);
        const std::int64_t from = rig.clock.MonotonicMillis();
        ASSERT_TRUE(rig.RunUntil([&] { return !rig.closes.empty(); }, 13000)) << c.name;
        const std::int64_t after = rig.clock.MonotonicMillis() - from;
        EXPECT_EQ(rig.closes, (std::vector<Close>{{c.code, c.reason}})) << c.name;
        EXPECT_GE(after, c.atLeast) << c.name;
        EXPECT_LE(after, c.atMost) << c.name;
        EXPECT_FALSE(rig.link.IsConnected()) << c.name;
    }
}

TEST(MatchTransport, RefusesBadTokensAndReportsAnUnreachableServer) {
    int closedPort;
    {
        Testing::LoopbackPeer gone;
        closedPort = gone.port;
    }
    struct Case {
        std::string token;
        std::string reason;
        const char* logged;
    };
    const std::vector<Case> cases = {
        {EncodeMatchToken("match.example", 1, "u", "m"), "CreateConnection cannot parse host match.example",
         "exception during CreateConnection"},
        {"AAk*", "CreateConnection not a base64 character in the token", "exception during CreateConnection"},
        {EncodeMatchToken("127.0.0.1", std::uint16_t(closedPort), "u", "m"), "TickWorker receive: Connection refused",
         "TickWorker exception"},
    };
    for (const Case& c : cases) {
        Testing::ExpectLogError expected(c.logged);
        LinkRig rig;
        rig.Connect(c.token);
        rig.Run(100);
        EXPECT_EQ(rig.closes, (std::vector<Close>{{ReliableUdpCloseCode::InternalError, c.reason}})) << c.token;
        EXPECT_EQ(rig.callbacks, std::vector<bool>{false});
        EXPECT_EQ(expected.Count(), 1) << c.token;
    }
}

}  // namespace
}  // namespace Zestory

// The link's message protocol and its KCP socket, over an in-memory carrier.
#include <gtest/gtest.h>

#include <any>
#include <deque>

#include "support/hex.h"
#include "support/log_guard.h"
#include "support/match_peer.h"
#include "wire/net_core.h"

namespace Zestory::NetProto {
namespace {

using Bytes = std::vector<std::uint8_t>;

using Testing::Hex;

// Both directions of an in-memory carrier; a failure makes every use of it throw.
struct Wire {
    std::deque<Bytes> toPeer, toClient;
    bool open = true;
    std::optional<std::string> failure;
    std::optional<std::string> closeFailure;
};

class MemoryChannel : public DatagramChannel {
public:
    explicit MemoryChannel(std::shared_ptr<Wire> w) : wire(std::move(w)) {}
    bool IsConnected() const override { return wire->open; }
    void Send(std::span<const std::uint8_t> d) override {
        if (wire->failure) throw SocketError(*wire->failure);
        wire->toPeer.emplace_back(d.begin(), d.end());
    }
    bool Receive(Bytes& d) override {
        if (wire->failure) throw SocketError(*wire->failure);
        if (wire->toClient.empty()) return false;
        d = std::move(wire->toClient.front());
        wire->toClient.pop_front();
        return true;
    }
    void Close() override {
        wire->open = false;
        if (wire->closeFailure) throw SocketError(*wire->closeFailure);
    }

private:
    std::shared_ptr<Wire> wire;
};

// A core on an in-memory carrier, with the test peer at the far end.
struct CoreRig {
    std::shared_ptr<Wire> wire = std::make_shared<Wire>();
    Testing::MatchPeer peer;
    NetCore core;
    std::int64_t now = 1'000'000;

    explicit CoreRig(std::int64_t timeout = 5000)
        : core(
              timeout, [this](const std::string&, std::uint16_t) { return std::make_unique<MemoryChannel>(wire); }, {},
              1000003, 2000003) {
        peer.output = [this](std::span<const std::uint8_t> d) { wire->toClient.emplace_back(d.begin(), d.end()); };
    }
    void Connect() {
        core.afterConnect = [this](bool) { core.Handle.GetSeedReq(); };
        core.Connect("127.0.0.1", 9);
    }
    // Runs both ends until neither has anything to say, then lets `ms` pass.
    void Run(std::int64_t ms = 0) {
        for (int round = 0; round < 8; ++round) {
            core.Update(now);
            while (!wire->toPeer.empty()) {
                peer.Input(wire->toPeer.front(), std::uint32_t(now));
                wire->toPeer.pop_front();
            }
            peer.Update(std::uint32_t(now));
        }
        now += ms;
    }
    void RunFor(std::int64_t ms) {
        for (std::int64_t t = 0; t < ms; t += 10) Run(10);
    }
};

TEST(NetCore, AgreesKeysWithTheServerAndCiphersEveryLaterFrame) {
    CoreRig rig;
    std::optional<auto_id> answer;
    rig.core.RegisterAction(ENetMsgId::heart_beat_ack,
                            [&](const std::any& value) { answer = std::any_cast<auto_id>(value); });
    rig.Connect();
    rig.RunFor(40);
    ASSERT_TRUE(rig.core.Keyed());
    ASSERT_EQ(rig.peer.raw.size(), 1u);
    EXPECT_EQ(Hex(rig.peer.raw[0]), "000e00000001001e64d201026383a296");

    // A queued message asks the link's thread to update at once.
    Trackable listener;
    int wakes = 0;
    rig.core.OnUpdateRequestEvent.Add(listener, [&wakes] { ++wakes; });
    rig.core.OnTimeoutEvent.Add(listener, [] {});
    rig.core.Handle.HeartBeatReq(7);
    EXPECT_GT(wakes, 0);
    rig.RunFor(40);
    ASSERT_EQ(rig.peer.raw.size(), 2u);
    EXPECT_EQ(Hex(rig.peer.raw[1]), "001214c88adc8ef088d7151eccbc91cc31162920");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->id, 7);
    EXPECT_EQ(answer->server_time, 1'700'000'000'000);

    rig.core.Close();
    EXPECT_FALSE(rig.core.Keyed());
    EXPECT_FALSE(rig.wire->open);
    // The socket is dropped: no work, and the link's wake-ups fall back to the interval.
    EXPECT_FALSE(rig.core.HasSocket());
    EXPECT_FALSE(rig.core.NeedUpdate());
    EXPECT_EQ(rig.core.MillisUntilUpdate(0), MatchLinkKcp::Interval);
    EXPECT_EQ(rig.core.OnTimeoutEvent.Count(), 0u);
    rig.core.Handle.HeartBeatReq(8);  // no socket: nothing
    rig.RunFor(40);
    EXPECT_EQ(rig.peer.raw.size(), 2u);
    // Closing forgot the listeners: a core connected again does not wake the old ones.
    const int wakesAtClose = wakes;
    rig.Connect();
    rig.core.Handle.HeartBeatReq(9);
    EXPECT_EQ(wakes, wakesAtClose);

    // Connected again to a server that is new too, it agrees keys afresh: the server's first answer
    // is read plain, as on the first connection, and what follows with the new keys.
    rig.core.Close();
    rig.wire->open = true;
    rig.wire->toPeer.clear();
    rig.wire->toClient.clear();
    rig.peer = Testing::MatchPeer();
    rig.peer.output = [&rig](std::span<const std::uint8_t> d) { rig.wire->toClient.emplace_back(d.begin(), d.end()); };
    answer.reset();
    rig.Connect();
    rig.RunFor(40);
    ASSERT_TRUE(rig.core.Keyed());
    rig.core.Handle.HeartBeatReq(10);
    rig.RunFor(40);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->id, 10);
}

// Over the keyed link the client logs in with its token and exchanges game messages; the server's
// answers reach their actions: the user id of a login, nothing of a refusal, a message's payload.
TEST(NetCore, LogsInAndCarriesGameMessagesBothWays) {
    CoreRig rig;
    rig.peer.uid = 0x01020304;
    std::vector<std::string> heard;
    rig.core.RegisterAction(ENetMsgId::user_login_succeed_ack, [&](const std::any& v) {
        heard.push_back("logged in " + std::to_string(std::any_cast<std::int32_t>(v)));
    });
    rig.core.RegisterAction(ENetMsgId::user_login_faild_ack, [&](const std::any& v) {
        heard.push_back(v.has_value() ? "refused with a value" : "refused");
    });
    rig.core.RegisterAction(ENetMsgId::game_message_ack, [&](const std::any& v) {
        const auto& payload = std::any_cast<const Bytes&>(v);
        heard.push_back("message " + std::string(payload.begin(), payload.end()));
    });
    rig.Connect();
    rig.RunFor(40);
    ASSERT_TRUE(rig.core.Keyed());
    rig.core.Handle.UserLoginReq(Bytes{'t', 'o', 'k'});
    rig.RunFor(40);
    EXPECT_EQ(rig.peer.logins, std::vector<Bytes>{(Bytes{'t', 'o', 'k'})});
    rig.core.Handle.GetGameMessageReq(Bytes{'u', 'p'});
    rig.RunFor(40);
    ASSERT_FALSE(rig.peer.frames.empty());
    EXPECT_EQ(rig.peer.frames.back().id, ENetMsgId::game_message_req);
    EXPECT_EQ(rig.peer.frames.back().body, (Bytes{0, 2, 'u', 'p'}));
    rig.peer.SendGameMessage(Bytes{'d', 'o', 'w', 'n'});
    rig.peer.Send(ENetMsgId::user_login_faild_ack, Bytes{9, 9});
    rig.peer.Flush();
    rig.RunFor(40);
    EXPECT_EQ(heard, (std::vector<std::string>{"logged in 16909060", "message down", "refused"}));
}

TEST(NetCore, NumbersFramesAndRefusesBodiesTheLengthCannotCarry) {
    CoreRig rig;
    rig.peer.answerSeeds = false;  // stay plain, so that lengths can be read off the frames
    rig.core.Connect("127.0.0.1", 9);
    game_message largest, tooLarge;
    largest.payload.resize(MaxClientBody - 2);
    tooLarge.payload.resize(MaxClientBody - 1);
    rig.core.Send(ENetMsgId::game_message_req, &largest);
    {
        Testing::ExpectLogError refused("65530 > UInt16.MaxValue-6");
        rig.core.Send(ENetMsgId::game_message_req, &tooLarge);
        EXPECT_EQ(refused.Count(), 1);
    }
    rig.core.Send(ENetMsgId::heart_beat_req, nullptr);
    rig.RunFor(200);

    ASSERT_EQ(rig.peer.frames.size(), 2u);
    EXPECT_EQ(rig.peer.frames[0].seq, 1u);
    EXPECT_EQ(rig.peer.raw[0].size(), 2u + 65535u);
    EXPECT_EQ(rig.peer.raw[0][0], 0xFF);
    EXPECT_EQ(rig.peer.frames[1].seq, 3u);  // the refused body used up number 2
    EXPECT_EQ(Hex(rig.peer.raw[1]),
              "00060000000300"
              "00");
}

// A core connected again numbers its frames from 1 again.
TEST(NetCore, AConnectionAgainNumbersItsFramesFromTheStart) {
    CoreRig rig;
    std::vector<std::uint32_t> firsts;
    for (int connection = 0; connection < 2; ++connection) {
        rig.peer = Testing::MatchPeer();
        rig.peer.answerSeeds = false;
        rig.peer.output = [&rig](std::span<const std::uint8_t> d) {
            rig.wire->toClient.emplace_back(d.begin(), d.end());
        };
        rig.wire->open = true;
        rig.core.Connect("127.0.0.1", 9);
        rig.core.Send(ENetMsgId::heart_beat_req, nullptr);
        rig.core.Send(ENetMsgId::heart_beat_req, nullptr);
        rig.RunFor(100);
        ASSERT_EQ(rig.peer.frames.size(), 2u) << connection;
        firsts.push_back(rig.peer.frames[0].seq);
        rig.core.Close();
    }
    EXPECT_EQ(firsts, (std::vector<std::uint32_t>{1, 1}));
}

// A carrier that fails to close is logged, and the core is closed all the same.
TEST(NetCore, ACarrierThatFailsToCloseIsLoggedAndTheCoreClosesAnyway) {
    CoreRig rig;
    rig.Connect();
    rig.RunFor(40);
    ASSERT_TRUE(rig.core.Keyed());
    rig.wire->closeFailure = "close: bad descriptor";
    {
        Testing::ExpectLogError logged("close: bad descriptor");
        rig.core.Close();
        EXPECT_EQ(logged.Count(), 1);
    }
    EXPECT_FALSE(rig.core.Keyed());
    const std::size_t sent = rig.peer.raw.size();
    rig.core.Handle.HeartBeatReq(8);
    rig.RunFor(40);
    EXPECT_EQ(rig.peer.raw.size(), sent) << "nothing goes out of a closed core";
}

TEST(NetCore, DispatchesWellFormedFramesAndFailsOnBrokenOnes) {
    CoreRig rig;
    rig.peer.answerSeeds = false;
    rig.core.Connect("127.0.0.1", 9);
    rig.core.Send(ENetMsgId::heart_beat_req, nullptr);  // lets the peer learn the conversation
    rig.RunFor(40);

    int refusals = 0;
    std::vector<ENetMsgId> seen;
    rig.core.afterReceive = [&](ENetMsgId id) { seen.push_back(id); };
    rig.core.RegisterAction(ENetMsgId::user_login_faild_ack, [&](const std::any& v) { refusals += !v.has_value(); });
    rig.peer.SendRaw(Bytes{0x00, 0x02, 0x00, 0x0C});  // length 2: an id and an empty body
    {
        Testing::ExpectLogError unknown("77 is not registered");
        rig.peer.SendRaw(Bytes{0x00, 0x02, 0x00, 77});
        rig.RunFor(40);
        EXPECT_EQ(unknown.Count(), 1);
    }
    EXPECT_EQ(refusals, 1);
    EXPECT_EQ(seen, (std::vector<ENetMsgId>{ENetMsgId::user_login_faild_ack, ENetMsgId(77)}));

    for (Bytes broken : {Bytes{0x00, 0x01, 0x00}, Bytes{0x00, 0x05, 0x00, 0x01}, Bytes{0x07}, Bytes{}}) {
        CoreRig other;
        other.peer.answerSeeds = false;
        other.core.Connect("127.0.0.1", 9);
        other.core.Send(ENetMsgId::heart_beat_req, nullptr);
        other.RunFor(40);
        other.peer.SendRaw(broken);
        other.peer.Update(std::uint32_t(other.now + 100));
        EXPECT_THROW(other.core.Update(other.now + 100), FrameError) << Hex(broken);
    }
}

TEST(NetCore, RegistersEachHandlerOnceAndActionsOnlyAfterIt) {
    CoreRig rig;
    {
        Testing::ExpectLogError twice("heart_beat_ack is already registered");
        EXPECT_FALSE(rig.core.RegisterHandler(ENetMsgId::heart_beat_ack, [](auto) { return std::any(); }));
        EXPECT_EQ(twice.Count(), 1);
    }
    {
        Testing::ExpectLogError first("register handler of 77 first");
        EXPECT_FALSE(rig.core.RegisterAction(ENetMsgId(77), [](const std::any&) {}));
        EXPECT_EQ(first.Count(), 1);
    }
    EXPECT_TRUE(rig.core.RegisterHandler(ENetMsgId(77), [](auto body) { return std::any(int(body.size())); }));
    int size = -1;
    EXPECT_TRUE(rig.core.RegisterAction(ENetMsgId(77), [&](const std::any& v) { size = std::any_cast<int>(v); }));
    EXPECT_TRUE(rig.core.Invoke(ENetMsgId(77), Bytes(3)));
    EXPECT_EQ(size, 3);
    Testing::ExpectLogError unknown("78 is not registered");
    EXPECT_FALSE(rig.core.Invoke(ENetMsgId(78), Bytes(3)));
    EXPECT_EQ(unknown.Count(), 1);
}

TEST(UdpSocket, TimesOutOnlyAfterHearingAndThenGoingSilent) {
    CoreRig neverHeard(100);
    neverHeard.core.Connect("127.0.0.1", 9);
    neverHeard.peer.answerSeeds = false;
    neverHeard.RunFor(1000);  // nothing was ever received: no time-out
    EXPECT_TRUE(neverHeard.core.IsConnected());

    for (std::int64_t timeout : {0, 100}) {
        CoreRig rig(timeout);
        int timeouts = 0;
        Trackable owner;
        int wakes = 0;
        rig.core.OnTimeoutEvent.Add(owner, [&] { ++timeouts; });
        rig.core.OnUpdateRequestEvent.Add(owner, [&] { ++wakes; });
        rig.Connect();
        rig.RunFor(50);
        ASSERT_TRUE(rig.core.Keyed());
        rig.peer.output = nullptr;  // the server goes silent
        rig.core.Handle.HeartBeatReq(1);
        rig.RunFor(300);
        EXPECT_EQ(timeouts, timeout ? 1 : 0) << timeout;
        EXPECT_EQ(rig.core.IsConnected(), timeout == 0) << timeout;
        EXPECT_EQ(rig.core.Keyed(), timeout == 0) << timeout;
        if (timeout == 0) continue;
        // The time-out ended the link's listeners: a core connected again wakes none of them.
        EXPECT_EQ(rig.core.OnTimeoutEvent.Count(), 0u);
        const int wakesAtTimeout = wakes;
        rig.Connect();
        rig.core.Handle.HeartBeatReq(2);
        EXPECT_EQ(wakes, wakesAtTimeout);
    }
}

TEST(UdpSocket, DeliversLongMessagesWholeAndResendsWithoutBeingAsked) {
    CoreRig rig;
    rig.peer.answerSeeds = false;
    rig.core.Connect("127.0.0.1", 9);
    std::vector<Bytes> payloads;
    rig.core.RegisterAction(ENetMsgId::game_message_ack,
                            [&](const std::any& v) { payloads.push_back(std::any_cast<Bytes>(v)); });
    rig.core.Send(ENetMsgId::heart_beat_req, nullptr);
    rig.RunFor(40);

    Bytes big(3000);
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = std::uint8_t(i * 7);
    rig.peer.SendGameMessage(big);
    rig.RunFor(40);
    ASSERT_EQ(payloads.size(), 1u);
    EXPECT_EQ(payloads[0], big);

    // What the core sends goes out in datagrams of the match link's size: 1200 bytes, no more.
    game_message longMessage;
    longMessage.payload = big;
    rig.core.Send(ENetMsgId::game_message_req, &longMessage);
    rig.core.Update(rig.now);
    std::size_t largest = 0;
    for (const Bytes& datagram : rig.wire->toPeer) largest = std::max(largest, datagram.size());
    EXPECT_EQ(largest, 1200u);
    rig.RunFor(40);

    // A datagram lost on the way is sent again by the timed update alone.
    game_message message;
    message.payload = {1, 2, 3};
    rig.core.Send(ENetMsgId::game_message_req, &message);
    rig.core.Update(rig.now);
    ASSERT_FALSE(rig.wire->toPeer.empty());
    rig.wire->toPeer.clear();
    EXPECT_FALSE(rig.core.NeedUpdate());
    for (int i = 0; i < 50 && rig.wire->toPeer.empty(); ++i) {
        rig.now += 10;
        rig.core.Update(rig.now);
    }
    EXPECT_FALSE(rig.wire->toPeer.empty());
}

TEST(UdpSocket, ReportsSocketFailuresAndRefusesHostNames) {
    CoreRig rig;
    rig.core.Connect("127.0.0.1", 9);
    rig.wire->failure = "connection refused";
    EXPECT_THROW(rig.core.Update(rig.now), SocketError);
    EXPECT_FALSE(rig.core.IsConnected());
    EXPECT_NO_THROW(rig.core.Update(rig.now + 10));  // closed: nothing more happens

    CoreRig named;
    try {
        named.core.Connect("match.example", 9);
        ADD_FAILURE() << "a host name was accepted";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "cannot parse host match.example");
    }
}

}  // namespace
}  // namespace Zestory::NetProto

// The match service over scripted links: what it delivers, when it reconnects, its clock.
#include <gtest/gtest.h>

#include "net/match/arena_service.h"
#include "net/transport/address_resolver.h"
#include "support/log_guard.h"

namespace Zestory {
namespace {

using Bytes = std::vector<std::uint8_t>;
using std::chrono::milliseconds;

class FakeLink;

// Every link the service made, by number; a freed one reads as null.
struct LinkRecord {
    std::vector<FakeLink*> made;
    int alive = 0;
    int freedOpen = 0;  // links freed without being closed first
};

class FakeLink final : public IReliableUDP {
public:
    explicit FakeLink(LinkRecord& r) : record(r), index(r.made.size()) {
        r.made.push_back(this);
        ++r.alive;
    }
    ~FakeLink() override {
        record.made[index] = nullptr;
        --record.alive;
        record.freedOpen += !closed;
    }
    bool IsConnected() const override { return connected; }
    bool IsOpen() const override { return open; }
    const DNSResolver* GetDNSResolver() const override { return dns; }
    std::int64_t HeartbeatRTT() const override { return 42; }
    void Connect(std::string t, ConnectCallback c, milliseconds d) override {
        token = std::move(t);
        callback = std::move(c);
        delay = d;
    }
    void Send(const Bytes& payload) override { sent.push_back(payload); }
    bool Pump() override {
        if (work == 0) return false;
        --work;
        return true;
    }
    std::int64_t MillisUntilWork() const override { return untilWork; }
    void Close() override {
        if (closed) return;
        closed = true;
        OnClosed.Raise(ReliableUdpCloseCode::Aborted, "");
    }
    void Fail(ReliableUdpCloseCode code, const std::string& reason) {
        closed = true;
        OnClosed.Raise(code, reason);
    }

    bool open = false, connected = false, closed = false;
    int work = 0;  // pumps that still find something to do
    std::int64_t untilWork = 0;
    std::string token;
    ConnectCallback callback;
    milliseconds delay{-1};
    std::vector<Bytes> sent;
    const DNSResolver* dns = nullptr;

private:
    LinkRecord& record;
    std::size_t index;
};

Bytes Envelope(SvEvents::EventType type, const std::string& payload) {
    SvEvents::Event envelope;
    envelope.set_type(type);
    envelope.set_payload(payload);
    const std::string bytes = envelope.SerializeAsString();
    return Bytes(bytes.begin(), bytes.end());
}

Bytes GameMessageEnvelope() {
    SvMessages::GameMessage message;
    return Envelope(SvEvents::ETGameMessage, message.SerializeAsString());
}

// The service, its links and what it raised.
struct ServiceRig {
    SteppedClock clock;
    LinkRecord links;
    ArenaService service{clock, [this] { return std::make_unique<FakeLink>(links); }};
    Trackable owner;
    int messages = 0, errors = 0;
    std::vector<std::string> errorTexts;
    std::vector<std::pair<int, std::string>> closes;

    ServiceRig() {
        service.ReceiveMessageEvent.Add(owner, [this](const SvMessages::GameMessage&) { ++messages; });
        service.ReceiveErrorMessageEvent.Add(owner, [this](const SvEvents::ArenaError& error) {
            ++errors;
            errorTexts.push_back(error.message());
        });
        service.CloseEvent.Add(owner,
                               [this](int code, const std::string& reason) { closes.emplace_back(code, reason); });
    }
    FakeLink& Link(std::size_t i) { return *links.made.at(i); }
    FakeLink& Current() { return *links.made.back(); }
};

TEST(ArenaService, DeliversWhatTheLinkReceivedOnlyFromUpdateAndOnlyWithAToken) {
    ServiceRig rig;
    rig.service.Connect("token", nullptr);
    EXPECT_EQ(rig.Current().token, "token");
    SvEvents::ArenaError error;
    error.set_message("match closed");
    rig.Current().OnMessage.Raise(GameMessageEnvelope());
    rig.Current().OnMessage.Raise(Envelope(SvEvents::ETArenaError, error.SerializeAsString()));
    rig.Current().OnMessage.Raise(Envelope(SvEvents::ETTest, ""));
    EXPECT_EQ(rig.messages, 0);
    rig.service.Update();
    EXPECT_EQ(rig.messages, 1);
    EXPECT_EQ(rig.errors, 1);
    EXPECT_EQ(rig.errorTexts, std::vector<std::string>{"match closed"}) << "an envelope of another type is no error";

    // Bytes that do not parse fail on the link's side, which ends that link.
    EXPECT_THROW(rig.Current().OnMessage.Raise(Bytes{0xFF, 0xFF, 0xFF}), std::runtime_error);
    EXPECT_THROW(rig.Current().OnMessage.Raise(Envelope(SvEvents::ETGameMessage, "\xFF\xFF")), std::runtime_error);

    rig.Current().OnMessage.Raise(GameMessageEnvelope());
    rig.service.SetToken(std::nullopt);
    EXPECT_EQ(rig.service.Token(), std::nullopt);
    EXPECT_FALSE(rig.service.KeepConnected());
    rig.service.Update();
    EXPECT_EQ(rig.messages, 1);
    rig.service.Close();
    EXPECT_EQ(rig.links.alive, 0);
    rig.service.SetToken("token");
    EXPECT_EQ(rig.service.Token(), std::optional<std::string>("token"));
    EXPECT_TRUE(rig.service.KeepConnected());
    rig.service.Update();
    EXPECT_EQ(rig.messages, 1);
}

// Closing the service closes every link it holds, the current and one that failed and waits to be
// freed, before it frees them; a second close finds nothing left.
TEST(ArenaService, ACloseClosesEveryLinkItHoldsBeforeFreeingIt) {
    ServiceRig rig;
    rig.service.Connect("token", nullptr);
    rig.Current().Fail(ReliableUdpCloseCode::Timeout, "silent");
    ASSERT_EQ(rig.links.alive, 2) << "the failed one waits for the next update";
    rig.service.Close();
    EXPECT_EQ(rig.links.alive, 0);
    EXPECT_EQ(rig.links.freedOpen, 0);
    rig.service.Close();
    rig.service.Update();
    EXPECT_EQ(rig.links.made.size(), 2u) << "no new link without a token";
}

// The stepped driver pumps the match link through the service until it has nothing more to do,
// and waits for it as long as it says.
TEST(ArenaService, PumpsItsCurrentLinkAndTellsWhenItHasWorkAgain) {
    ServiceRig rig;
    EXPECT_FALSE(rig.service.Pump()) << "no link";
    EXPECT_EQ(rig.service.MillisUntilWork(), 1000);
    rig.service.Connect("token", nullptr);
    rig.Current().work = 2;
    rig.Current().untilWork = 35;
    EXPECT_TRUE(rig.service.Pump());
    EXPECT_TRUE(rig.service.Pump());
    EXPECT_FALSE(rig.service.Pump()) << "the link has done its work";
    EXPECT_EQ(rig.service.MillisUntilWork(), 35);
    rig.service.Close();
    EXPECT_FALSE(rig.service.Pump());
}

TEST(ArenaService, ReplacesALinkThatFailedAndReportsTheClose) {
    struct Case {
        ReliableUdpCloseCode code;
        bool wasOpen;
        bool reconnects;
        milliseconds delay;
    };
    const Case cases[] = {
        {ReliableUdpCloseCode::Aborted, true, false, milliseconds(0)},
        {ReliableUdpCloseCode::ConnectionTimeout, false, true, milliseconds(0)},
        {ReliableUdpCloseCode::Timeout, true, true, milliseconds(0)},
        {ReliableUdpCloseCode::InternalError, true, true, milliseconds(0)},
        // Failed before the key exchange: a pause before the next attempt.
        {ReliableUdpCloseCode::InternalError, false, true, ArenaService::failedAttemptPause},
    };
    for (const Case& c : cases) {
        ServiceRig rig;
        int called = 0;
        rig.service.Connect("token", Callback<bool>([&](bool) { ++called; }));
        rig.Current().open = c.wasOpen;
        rig.Current().OnMessage.Raise(GameMessageEnvelope());  // dropped with the old link
        rig.Current().callback(true);
        rig.Link(0).Fail(c.code, "why");
        EXPECT_EQ(rig.links.made.size(), c.reconnects ? 2u : 1u) << int(c.code);
        rig.service.Update();
        if (!c.reconnects) {
            EXPECT_TRUE(rig.closes.empty());
            EXPECT_EQ(rig.messages, 1);
            continue;
        }
        EXPECT_EQ(rig.closes, (std::vector<std::pair<int, std::string>>{{int(c.code), "why"}})) << int(c.code);
        EXPECT_EQ(rig.messages, 0);
        EXPECT_EQ(called, 0);  // the failed attempt's callback went with it
        EXPECT_EQ(rig.Current().token, "token");
        EXPECT_EQ(rig.Current().delay, c.delay) << int(c.code);
        EXPECT_EQ(rig.links.alive, 1);  // the old link is freed by Update
        rig.service.Update();
        EXPECT_EQ(rig.closes.size(), 1u);
    }
}

// A link that fails after the token was forgotten is not replaced: there is nothing to log in with.
TEST(ArenaService, ALinkThatFailsAfterTheTokenWasForgottenIsNotReplaced) {
    ServiceRig rig;
    rig.service.Connect("token", nullptr);
    rig.Current().open = true;
    rig.service.SetToken(std::nullopt);
    rig.Link(0).Fail(ReliableUdpCloseCode::Timeout, "silent");
    rig.service.Update();
    EXPECT_EQ(rig.links.made.size(), 1u);
    EXPECT_TRUE(rig.closes.empty());
    rig.service.Close();
}

TEST(ArenaService, CallsTheConnectCallbackOnceFromUpdate) {
    ServiceRig rig;
    std::vector<bool> results;
    rig.service.Reconnect(Callback<bool>([&](bool ok) { results.push_back(ok); }));  // no token: nothing
    EXPECT_TRUE(rig.links.made.empty());

    rig.service.Connect("token", Callback<bool>([&](bool ok) { results.push_back(ok); }));
    auto stale = rig.Current().callback;
    rig.service.Reconnect(Callback<bool>([&](bool ok) { results.push_back(!ok); }));
    EXPECT_EQ(rig.Current().delay, milliseconds(0)) << "a reconnect goes at once";
    EXPECT_EQ(rig.links.made[0], nullptr);  // closed and freed
    EXPECT_EQ(rig.links.freedOpen, 0);
    stale(true);  // the replaced link's news changes nothing
    rig.service.Update();
    EXPECT_TRUE(results.empty());

    rig.Current().connected = true;
    rig.Current().callback(true);
    EXPECT_TRUE(results.empty());
    rig.service.Update();
    rig.service.Update();
    EXPECT_EQ(results, std::vector<bool>{false});  // the second callback: !IsConnected

    // A new match's connect also closes the link it replaces before it goes.
    rig.service.Connect("another", nullptr);
    rig.service.Update();
    EXPECT_EQ(rig.links.made[1], nullptr);
    EXPECT_EQ(rig.links.freedOpen, 0);
}

TEST(ArenaService, KeepsASmoothedOffsetToTheServerClock) {
    ServiceRig rig;
    EXPECT_EQ(rig.service.HeartbeatRTT(), IReliableUDP::NoRoundTrip);
    rig.service.Connect("token", nullptr);
    EXPECT_EQ(rig.service.HeartbeatRTT(), IReliableUDP::NoRoundTrip);  // keys not yet agreed
    rig.Current().open = true;
    EXPECT_EQ(rig.service.HeartbeatRTT(), 42);

    auto sample = [&](std::int64_t offsetPlusLatency) {
        RttSample s;
        s.latency = 10;
        s.serverTimeOffset = offsetPlusLatency - 10;
        rig.Current().OnTimeUpdated.Raise(s);
    };
    sample(100);
    EXPECT_FLOAT_EQ(rig.service.ServerTimeOffset(), 100);
    sample(200);
    EXPECT_FLOAT_EQ(rig.service.ServerTimeOffset(), 110);

    // Each link starts the offset afresh; halves round to the even neighbour.
    for (auto [value, added] : {std::pair{25, 2}, std::pair{35, 4}}) {
        rig.service.Reconnect(nullptr);
        sample(0);
        sample(value);
        EXPECT_EQ(rig.service.ServerTime() - rig.clock.WallMillis(), added) << value;
    }
}

TEST(ArenaService, SendsEnvelopesAndAnswersOnlyPresencePushesQuietly) {
    ServiceRig rig;
    SvEvents::Event envelope;
    envelope.set_type(SvEvents::ETGameMessage);
    envelope.set_payload("abc");
    rig.service.Send(envelope);  // no link: nothing
    rig.service.Connect("token", nullptr);
    rig.service.Send(envelope);
    const std::string bytes = envelope.SerializeAsString();
    EXPECT_EQ(rig.Current().sent, std::vector<Bytes>{Bytes(bytes.begin(), bytes.end())});

    SvEvents::Event push;
    push.set_type(SvEvents::ETArenaPresence);
    rig.service.Notify(push);
    EXPECT_FALSE(Testing::LogContains("unsupported event type"));
    push.set_type(SvEvents::ETTest);
    rig.service.Notify(push);
    EXPECT_TRUE(Testing::LogContains("unsupported event type ETTest"));
}

}  // namespace
}  // namespace Zestory

namespace Zestory {
namespace {

TEST(ArenaService, TellsTheResolvedServerAddressOncePerConnectNotPerReconnect) {
    ServiceRig rig;
    std::vector<std::string> resolved;
    rig.service.AddressResolvedEvent.Add(
        rig.owner, [&](const DNSResolver& dns) { resolved.push_back(dns.AddressIpv4().value_or("none")); });
    DNSResolver lookup;
    rig.service.Connect("token", nullptr);
    rig.Current().dns = &lookup;
    rig.service.Update();
    EXPECT_TRUE(resolved.empty());  // not completed yet
    lookup.ResolveNow("127.0.0.1");
    rig.service.Update();
    rig.service.Update();
    EXPECT_EQ(resolved, std::vector<std::string>{"127.0.0.1"});
    rig.Current().Fail(ReliableUdpCloseCode::Timeout, "silent");
    rig.Current().dns = &lookup;
    rig.service.Update();
    EXPECT_EQ(resolved.size(), 1u);
    // The connect's result comes first, then the address, then what the link received.
    rig.service.ReceiveMessageEvent.Add(rig.owner,
                                        [&](const SvMessages::GameMessage&) { resolved.push_back("message"); });
    rig.service.Connect("token", Callback<bool>([&](bool ok) { resolved.push_back(ok ? "connected" : "failed"); }));
    rig.Current().dns = &lookup;
    rig.Current().connected = true;
    rig.Current().callback(true);
    rig.Current().OnMessage.Raise(GameMessageEnvelope());
    rig.service.Update();
    EXPECT_EQ(resolved, (std::vector<std::string>{"127.0.0.1", "connected", "127.0.0.1", "message"}));
    rig.service.Close();
}

// The simulated bad network of the developer console: kept by the service, handed to each link it
// makes from then on, and gone for the links after it is turned off.
TEST(ArenaService, HandsTheSimulatedBadNetworkToEachLinkItMakes) {
    ServiceRig rig;
    EXPECT_FALSE(rig.service.GetBadNetworkSettings());
    rig.service.Connect("token", nullptr);
    EXPECT_FALSE(rig.Current().badNetworkSettings) << "none asked for";
    rig.service.SetBadNetworkSettings(BadNetworkSettings{.SendingDelay = 40, .ReceivingDelay = 70, .Accuracy = 0.5f});
    ASSERT_TRUE(rig.service.GetBadNetworkSettings());
    EXPECT_EQ(rig.service.GetBadNetworkSettings()->ReceivingDelay, 70);
    for (int connect = 0; connect < 2; ++connect) {
        if (connect == 0)
            rig.service.Connect("token", nullptr);
        else
            rig.service.Reconnect(nullptr);
        const std::optional<BadNetworkSettings>& given = rig.Current().badNetworkSettings;
        ASSERT_TRUE(given) << connect;
        EXPECT_EQ(given->SendingDelay, 40);
        EXPECT_EQ(given->ReceivingDelay, 70);
        EXPECT_FLOAT_EQ(given->Accuracy, 0.5f);
    }
    rig.service.SetBadNetworkSettings(std::nullopt);
    EXPECT_FALSE(rig.service.GetBadNetworkSettings());
    rig.service.Connect("token", nullptr);
    EXPECT_FALSE(rig.Current().badNetworkSettings);
    rig.service.Close();
}

}  // namespace
}  // namespace Zestory

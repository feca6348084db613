#pragma once
// The match server on the stepped clock with scripted clients over real loopback sockets: the
// test enters players into matchmaking, connects, logs in and plays, pumping both sides between
// steps. Nothing sleeps.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "server/balance.h"
#include "server/match/match_server.h"
#include "support/source_tree.h"
#include "tests/server/match/match_client.h"
#include "tests/server/server_fixture.h"
#include "wire/match_token.h"

namespace Zestory::Server {

using Case = SvMessages::GameMessage::DataCase;
using Testing::MatchClient;

constexpr std::uint32_t PartyActivity = 21;
constexpr std::uint32_t PartyLevel = 20201;

struct RecordedPushes final : IMatchPushes {
    void Push(const std::string& userId, const events::Event& push) override { pushes.emplace_back(userId, push); }
    void Pay(const MatchPayment& payment) override { payments.push_back(payment); }
    int Count(const std::string& userId, events::EventType type) const {
        int n = 0;
        for (const auto& [user, push] : pushes) n += user == userId && push.type() == type;
        return n;
    }
    std::vector<std::pair<std::string, events::Event>> pushes;
    std::vector<MatchPayment> payments;
};

// Every message that the client got carries the type of its payload, which is all that a game
// reads to tell one from another (a leave's answer carries its payload too).
inline void ExpectTypesNamePayloads(const MatchClient& client) {
    const auto* data = SvMessages::GameMessage::descriptor()->FindOneofByName("Data");
    for (const SvMessages::GameMessage& message : client.messages) {
        const auto* payload = message.GetReflection()->GetOneofFieldDescriptor(message, data);
        ASSERT_NE(payload, nullptr) << message.ShortDebugString();
        EXPECT_EQ(SvMessages::GameMessageType_Name(message.type()), "GameMessageType" + payload->name());
    }
}

inline MatchSide Side(const std::string& userId) {
    MatchSide side;
    side.userId = userId;
    side.name = userId + "|1234";
    side.skinId = 1;
    side.avatarId = 3;
    side.goldCounted = 120;
    auto& fastCooking = *side.boosters.add_active();
    fastCooking.set_id(2);
    fastCooking.set_count(2);
    return side;
}

class MatchServerTest : public ::testing::Test {
protected:
    explicit MatchServerTest(std::int64_t botPartnerAfterMs = 0) {
        MatchServerOptions options;
        options.botPartnerAfterMs = botPartnerAfterMs;
        options.botNames = balance.BotNames();
        server = std::make_unique<MatchServer>(options, clock, balance.Configs(), pushes);
        server->Bind();
    }

    // Steps both sides until the loopback traffic has settled.
    void Settle(int rounds = 10) {
        for (int i = 0; i < rounds; ++i) {
            clock.AdvanceMillis(10);
            server->Poll();
            for (auto& [name, client] : clients) client->Pump();
            server->Poll();
        }
    }

    void Enter(const std::string& userId, std::uint32_t playersCount = 1,
               const std::vector<std::string>& friends = {}) {
        tavo::EnterMatchmakeRequest request;
        request.set_matchmakeid("mm-" + userId);
        request.set_activityid(PartyActivity);
        request.set_levelid(PartyLevel);
        request.set_playerscount(playersCount);
        for (const auto& name : friends) request.add_friends(name);
        ASSERT_EQ(server->EnterMatchmake(Side(userId), request), 200);
    }

    std::vector<std::uint8_t> TokenOf(const std::string& userId) {
        const auto state = server->CheckState(userId);
        EXPECT_EQ(state.state(), matchmake::StateInMatch);
        return DecodeMatchToken(state.inmatchdata().udptoken()).bytes;
    }

    MatchClient& Connect(const std::string& userId, std::vector<std::uint8_t> token,
                         const std::string& from = "127.0.0.1") {
        auto& client = clients[userId];
        client = std::make_unique<MatchClient>(clock, server->Port(), nextConv++, from);
        client->AgreeKeys();
        Settle();
        client->Login(token);
        Settle();
        return *client;
    }

    MatchClient& Join(const std::string& userId) { return Connect(userId, TokenOf(userId)); }

    void Ready(MatchClient& client) {
        SvMessages::GameMessage ready;
        ready.set_type(SvMessages::GameMessageTypeGameReady);  // sent without payload
        client.Send(ready);
        Settle();
    }

    // Runs `ms` of match time in steps of 10 ms, every client's heartbeat keeping its link heard.
    void Play(std::int64_t ms) {
        for (std::int64_t passed = 0; passed < ms; passed += 10) {
            if (passed % 500 == 0)
                for (auto& [name, client] : clients)
                    client->Frame(NetProto::ENetMsgId::heart_beat_req, NetProto::PackToBytes(NetProto::auto_id{}));
            Settle(1);
        }
    }

    // Plays until the kitchen's start, which a client's GameStart names.
    void PlayToStart(const MatchClient& client) {
        const auto* start = client.Last(Case::kGameStart);
        ASSERT_NE(start, nullptr);
        Play(start->gamestart().starttimems() - clock.WallMillis() + 20);
    }

    // A tap of the character on a cell: the whole queue, as a client sends it, of one new input.
    static SvMessages::GameMessage Tap(std::uint32_t character, std::uint32_t id, int x, int y) {
        SvMessages::GameMessage message;
        message.set_type(SvMessages::GameMessageTypePlayerInput);
        auto& input = *message.mutable_playerinput();
        input.set_characterid(character);
        auto& item = *input.add_inputitems();
        item.set_id(id);
        item.mutable_position()->set_x(x);
        item.mutable_position()->set_y(y);
        return message;
    }

    // A tap on the table at (5, 2) with the times a client wrote, which the server does not take.
    static SvMessages::GameMessage Input(std::uint32_t character, std::uint32_t id) {
        SvMessages::GameMessage message = Tap(character, id, 5, 2);
        message.mutable_playerinput()->mutable_inputitems(0)->set_starttime(1);
        message.mutable_playerinput()->mutable_inputitems(0)->set_endtime(2);
        return message;
    }

    SteppedClock clock;
    Balance balance{Testing::SourceTree() / "content" / "balance"};
    RecordedPushes pushes;
    std::unique_ptr<MatchServer> server;
    std::map<std::string, std::unique_ptr<MatchClient>> clients;
    std::uint32_t nextConv = 1001;
};

// The stand-alone server, where a mate may still come.
class TwoPlayerMatchTest : public MatchServerTest {
protected:
    TwoPlayerMatchTest() : MatchServerTest(60000) {}

    struct Players {
        MatchClient& ann;
        MatchClient& bob;
    };

    // Pairs ann and bob, both ready, and plays to the kitchen's start.
    Players PlayAnnAndBobToTheStart() {
        Enter("ann", 2);
        Enter("bob", 2);
        MatchClient& ann = Join("ann");
        MatchClient& bob = Join("bob");
        Ready(ann);
        Ready(bob);
        PlayToStart(ann);
        return {ann, bob};
    }
};

}  // namespace Zestory::Server

// Matchmaking over the back end's event socket: the answer comes before the result's push, and
// the state check then names the running match with a token for this player.

#include <algorithm>

#include "server/balance.h"
#include "server/server_fixture.h"
#include "srv/matchmake/matchmake.pb.h"
#include "srv/tavo/tavo.pb.h"
#include "tests/server/match/match_client.h"
#include "wire/match_token.h"

namespace Zestory::Testing {
namespace {

using MatchmakingCalls = ServerTest;

TEST_F(MatchmakingCalls, TheEnterAnswerComesBeforeTheMatchAndTheStateCheckNamesIt) {
    StartBackEnd([](Server::BackEndOptions& options) { options.newAccount = "regular"; });
    Device device = Client().Register();
    ASSERT_EQ(Client().OpenSocket(device.sessionToken), 101);
    tavo::EnterMatchmakeRequest request;
    request.set_matchmakeid("7d1b2c3e-0000-4000-8000-000000000001");
    request.set_activityid(21);
    request.set_levelid(20201);
    request.set_playerscount(1);
    Client().CallOk<tavo::EnterMatchmakeResponse>("/tavo/EnterMatchmake", request);
    EXPECT_TRUE(Client().pushes.empty()) << "the result is pushed after the answer";

    const auto state =
        Client().CallOk<matchmake::CheckStateResponse>("/matchmake/CheckState", matchmake::CheckStateRequest{});
    ASSERT_EQ(state.state(), matchmake::StateInMatch);
    ASSERT_EQ(Client().pushes.size(), 1u);
    ASSERT_EQ(Client().pushes.front().type(), events::ETMatchmakeResult);
    events::MatchmakeResult result;
    ASSERT_TRUE(result.ParseFromString(Client().pushes.front().payload()));
    EXPECT_EQ(result.matchid(), state.inmatchdata().matchid());
    const MatchToken token = DecodeMatchToken(state.inmatchdata().udptoken());
    EXPECT_EQ(token.userId, device.userId);
    EXPECT_EQ(token.port, backEnd->MatchPort());
    EXPECT_EQ(token.bytes, DecodeMatchToken(result.udptoken()).bytes);
    // The match as the game shows it: its seats, and the players in it by name (the bot has none).
    EXPECT_EQ(state.inmatchdata().matchtype(), 2u);
    ASSERT_EQ(state.inmatchdata().users_size(), 1);
    EXPECT_EQ(state.inmatchdata().users(0).userid(), device.userId);
    const std::string name = SharedProfile(Client()).settings().namedata().name();
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(state.inmatchdata().users(0).name(), name);

    tavo::EnterMatchmakeRequest foreign = request;
    foreign.set_levelid(20101);  // a level of another activity
    EXPECT_EQ(Client().Call("/tavo/EnterMatchmake", foreign).statuscode(), 400u);
}

// A lone player who asked for a mate waits the back end's time for one, then gets a bot partner
// that the match link names from the balance's bot names.
TEST_F(MatchmakingCalls, ALonePlayerWaitsTheBotTimeThenPlaysBesideANamedBot) {
    StartBackEnd([](Server::BackEndOptions& options) {
        options.newAccount = "regular";
        options.botPartnerAfterMs = 5000;
    });
    Device device = Client().Register();
    ASSERT_EQ(Client().OpenSocket(device.sessionToken), 101);
    tavo::EnterMatchmakeRequest request;
    request.set_matchmakeid("7d1b2c3e-0000-4000-8000-000000000002");
    request.set_activityid(21);
    request.set_levelid(20201);
    request.set_playerscount(2);
    Client().CallOk<tavo::EnterMatchmakeResponse>("/tavo/EnterMatchmake", request);
    auto check = [&] {
        return Client().CallOk<matchmake::CheckStateResponse>("/matchmake/CheckState", matchmake::CheckStateRequest{});
    };
    // The match server's matchmaking runs in each poll after the back end's answers.
    clock.AdvanceMillis(4990);
    backEnd->Poll();
    EXPECT_NE(check().state(), matchmake::StateInMatch) << "a mate may still come";
    clock.AdvanceMillis(10);
    backEnd->Poll();
    const auto state = check();
    ASSERT_EQ(state.state(), matchmake::StateInMatch);

    MatchClient link(clock, backEnd->MatchPort(), 1001);
    auto settle = [&] {
        for (int i = 0; i < 10; ++i) {
            clock.AdvanceMillis(10);
            backEnd->Poll();
            link.Pump();
            backEnd->Poll();
        }
    };
    link.AgreeKeys();
    settle();
    link.Login(DecodeMatchToken(state.inmatchdata().udptoken()).bytes);
    settle();
    ASSERT_TRUE(link.loggedIn);
    const auto* load = link.Last(SvMessages::GameMessage::kLoadRoom);
    ASSERT_NE(load, nullptr);
    ASSERT_EQ(load->loadroom().players_size(), 2);
    const std::string botName = load->loadroom().players(1).name();
    const Server::Balance balance(SourceTree() / "content" / "balance");
    const auto& names = balance.BotNames().names();
    EXPECT_TRUE(std::any_of(names.begin(), names.end(), [&](const auto& name) { return name.name() == botName; }))
        << "the bot partner is named from the balance: '" << botName << "'";
}

}  // namespace
}  // namespace Zestory::Testing

// Matchmaking over the back end's event socket: the answer comes before the result's push, and
// the state check then names the running match with a token for this player.

#include <algorithm>
#include <map>
#include <utility>

#include "base/files.h"
#include "server/balance.h"
#include "server/match/match_payment.h"
#include "server/server_fixture.h"
#include "srv/matchmake/matchmake.pb.h"
#include "srv/tavo/tavo.pb.h"
#include "tests/server/match/match_client.h"
#include "wire/match_token.h"

namespace Zestory::Testing {
namespace {

constexpr std::uint32_t PartyActivity = 21;  // the beginners' co-op event
constexpr std::uint32_t PartyLevel = 20201;

class MatchmakingCalls : public ServerTest {
protected:
    tavo::EnterMatchmakeRequest Request(std::uint32_t playersCount) {
        tavo::EnterMatchmakeRequest request;
        request.set_matchmakeid("7d1b2c3e-0000-4000-8000-00000000000" + std::to_string(++requests));
        request.set_activityid(PartyActivity);
        request.set_levelid(PartyLevel);
        request.set_playerscount(playersCount);
        return request;
    }

    // The room description that the match link sends on logging in with the token of `state`.
    SvMessages::LoadRoom LoadRoomOf(const matchmake::CheckStateResponse& state) {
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
        EXPECT_TRUE(link.loggedIn);
        const auto* load = link.Last(SvMessages::GameMessage::kLoadRoom);
        return load ? load->loadroom() : SvMessages::LoadRoom();
    }

    // Enters a match beside a bot and returns the room it loads.
    SvMessages::LoadRoom PlayAlone() {
        Client().CallOk<tavo::EnterMatchmakeResponse>("/tavo/EnterMatchmake", Request(1));
        const auto state =
            Client().CallOk<matchmake::CheckStateResponse>("/matchmake/CheckState", matchmake::CheckStateRequest{});
        EXPECT_EQ(state.state(), matchmake::StateInMatch);
        return LoadRoomOf(state);
    }

    // A regular new account, registered with its socket open, on a back end that takes the
    // cheat of granting a reward.
    void StartRewarded() {
        StartBackEnd([](Server::BackEndOptions& options) {
            options.newAccount = "regular";
            options.allowCheats = true;
        });
        Device device = Client().Register();
        ASSERT_EQ(Client().OpenSocket(device.sessionToken), 101);
    }
    std::uint32_t Grant(const config_game::Reward& reward) {
        tavo::ApplyRewardRequest grant;
        grant.set_payload(reward.SerializeAsString());
        return Client().Call("/tavo/ApplyReward", grant).statuscode();
    }

    int requests = 0;
};

TEST_F(MatchmakingCalls, TheEnterAnswerComesBeforeTheMatchAndTheStateCheckNamesIt) {
    StartBackEnd([](Server::BackEndOptions& options) { options.newAccount = "regular"; });
    Device device = Client().Register();
    ASSERT_EQ(Client().OpenSocket(device.sessionToken), 101);
    tavo::EnterMatchmakeRequest request;
    request.set_matchmakeid("7d1b2c3e-0000-4000-8000-000000000001");
    request.set_activityid(PartyActivity);
    request.set_levelid(PartyLevel);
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
    // The pushed result names the same players.
    ASSERT_EQ(result.users_size(), 1);
    EXPECT_EQ(result.users(0).usersettings().userid(), device.userId);
    EXPECT_EQ(result.users(0).usersettings().name(), name);
    EXPECT_EQ(result.userid(), device.userId);
    EXPECT_EQ(result.name(), name);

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
    Client().CallOk<tavo::EnterMatchmakeResponse>("/tavo/EnterMatchmake", Request(2));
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

    const SvMessages::LoadRoom room = LoadRoomOf(state);
    ASSERT_EQ(room.players_size(), 2);
    const std::string botName = room.players(1).name();
    const Server::Balance balance(SourceTree() / "content" / "balance");
    const auto& names = balance.BotNames().names();
    EXPECT_TRUE(std::any_of(names.begin(), names.end(), [&](const auto& name) { return name.name() == botName; }))
        << "the bot partner is named from the balance: '" << botName << "'";
}

// The gold a player has counted against the activity's cap goes into the match while its window
// lasts: a window of no length never ends, one of a day ends on the day.
TEST_F(MatchmakingCalls, TheGoldCountedInTheCapGoesIntoTheMatchWhileItsWindowLasts) {
    constexpr std::int64_t Day = 86'400'000;
    const struct {
        std::int64_t window;
        std::int64_t ago;  // the earlier match's end
        std::uint32_t counted;
    } cases[] = {{0, 2 * Day, 80}, {1, 1, 0}, {Day, Day - 1, 80}, {Day, Day, 0}};
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE("window " + std::to_string(c.window) + ", " + std::to_string(c.ago) + " ms ago");
        TempFolder content;
        std::filesystem::copy(SourceTree() / "content" / "balance", content.path / "balance",
                              std::filesystem::copy_options::recursive);
        std::filesystem::create_directory_symlink(SourceTree() / "content" / "accounts", content.path / "accounts");
        std::string events = ReadFile(content.path / "balance" / "Events.txtpb").value_or("");
        const std::string cap =
            "Levels { Levels: 20201 LevelsChainOrder: LevelsChainOrderNone "
            "GoldCapSettings { Threshold: 2000 DurationMs: 86400000 }";
        const auto at = events.find(cap);
        ASSERT_NE(at, std::string::npos);
        events.replace(at, cap.size(), cap.substr(0, cap.size() - 10) + std::to_string(c.window) + " }");
        IOUtils::WriteTextFile(content.path / "balance", "Events.txtpb", events);
        StartBackEnd([&](Server::BackEndOptions& options) {
            options.newAccount = "regular";
            options.contentDir = content.path;
        });
        Device device = Client().Register("cap-device-000" + std::to_string(++row));
        ASSERT_EQ(Client().OpenSocket(device.sessionToken), 101);
        Server::MatchPayment payment;
        payment.userId = device.userId;
        payment.matchId = "an-earlier-match";
        payment.activityId = PartyActivity;
        payment.levelId = PartyLevel;
        payment.gold = 40;
        payment.finishedAtMs = clock.WallMillis() - c.ago;
        // Two matches that end together share one window, even a window that never ends.
        backEnd->Pay(payment);
        payment.matchId = "another-earlier-match";
        backEnd->Pay(payment);
        std::uint32_t paid = 0;
        const auto game = GameProfile(Client());
        for (const auto& event : game.events().events())
            if (event.activity().id() == PartyActivity) paid = event.activity().goldcap().curvalue();
        ASSERT_EQ(paid, 80u);
        const SvMessages::LoadRoom room = PlayAlone();
        ASSERT_GE(room.players_size(), 1);
        EXPECT_EQ(room.players(0).goldcap().curvalue(), c.counted);
        EXPECT_EQ(room.players(0).goldcap().threshold(), 2000u);
    }
}

// The match carries the boosters that the player brings: every active one with its uses and grade,
// and of the chosen passive ones only those held at the grade they were chosen at.
TEST_F(MatchmakingCalls, TheMatchCarriesTheActiveBoostersAndTheChosenPassiveOnesHeld) {
    ASSERT_NO_FATAL_FAILURE(StartRewarded());
    config_game::Reward graded;
    auto& active = *graded.add_activeboosters();
    active.set_boosterid(2);
    active.set_graderank(1);
    active.set_count(3);
    auto& passive = *graded.add_passiveboosters();
    passive.set_boosterid(1);
    passive.set_graderank(2);
    passive.set_count(1);
    ASSERT_EQ(Grant(graded), 200u);
    tavo::SelectPassiveBoostersRequest chosen;
    chosen.add_boosters()->set_id(1);
    chosen.mutable_boosters(0)->set_graderank(2);
    chosen.add_boosters()->set_id(2);
    chosen.mutable_boosters(1)->set_graderank(1);  // held at grade 0 only
    ASSERT_EQ(Client().Call("/tavo/SelectPassiveBoosters", chosen).statuscode(), 200u);

    const SvMessages::LoadRoom room = PlayAlone();
    ASSERT_GE(room.players_size(), 1);
    const auto& brought = room.players(0).boosters();
    ASSERT_EQ(brought.passive_size(), 1);
    EXPECT_EQ(brought.passive(0).id(), 1u);
    EXPECT_EQ(brought.passive(0).graderank(), 2u);
    EXPECT_EQ(brought.passive(0).count(), 1u);
    const auto game = GameProfile(Client());
    const auto& held = game.boosters().active().boosters();
    ASSERT_EQ(brought.active_size(), held.size());
    for (int i = 0; i < held.size(); ++i) {
        EXPECT_EQ(brought.active(i).id(), held[i].id()) << i;
        EXPECT_EQ(brought.active(i).count(), held[i].count()) << i;
        EXPECT_EQ(brought.active(i).graderank(), held[i].graderank()) << i;
    }
    EXPECT_TRUE(std::any_of(held.begin(), held.end(), [](const auto& b) { return b.graderank() == 1; }));
}

// The player's grades in the activity's kitchen price the ingredients the player brings; a grade
// in another kitchen does not.
TEST_F(MatchmakingCalls, TheMatchPricesTheIngredientsByThePlayersGradesInTheActivitysKitchen) {
    ASSERT_NO_FATAL_FAILURE(StartRewarded());
    config_game::Reward graded;
    for (const auto& [kitchen, level] : {std::pair{3u, 1u}, std::pair{2u, 2u}}) {  // the party plays in kitchen 2
        auto& grade = *graded.add_kitchenproductgrades();
        grade.set_kitchenid(kitchen);
        grade.set_producttypeid(SvConfigCommon::Meat);
        grade.set_gradetype(SvConfigCommon::GradeTypeQuality);
        grade.set_gradelevel(level);
    }
    ASSERT_EQ(Grant(graded), 200u);

    const SvMessages::LoadRoom room = PlayAlone();
    ASSERT_GE(room.players_size(), 1);
    std::map<std::uint32_t, std::uint32_t> costs;
    for (const auto& product : room.players(0).products()) costs[std::uint32_t(product.typeid_())] = product.cost();
    EXPECT_EQ(costs[std::uint32_t(SvConfigCommon::Meat)], 9u) << "the second quality grade's cost";
    EXPECT_EQ(costs[std::uint32_t(SvConfigCommon::Bread)], 3u) << "the base cost";
}

}  // namespace
}  // namespace Zestory::Testing

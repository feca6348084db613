// The match server over real loopback sockets on the stepped clock: matchmaking, the token's
// check at login, the room's flow, whose input it passes on, drops and rejoins, and the finish.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <thread>

#include "configs/booster_configs.h"
#include "configs/bot_configs.h"
#include "configs/kitchen_configs.h"
#include "matchdata/arenas/matchdata.pb.h"
#include "server/match/match_connection.h"
#include "support/log_guard.h"
#include "tests/server/match/match_fixture.h"

namespace Zestory::Server {
namespace {

// A port that is let go, by the end of its owner or by binding another, is free again: a match
// server that stops and starts again gets the same port back.
TEST(MatchPortTest, APortLetGoIsFreeToBindAgain) {
    EXPECT_EQ(MatchPort().Port(), 0) << "no port before one is bound";
    const auto bindsAgain = [](std::uint16_t number) {
        ASSERT_NE(number, 0);
        MatchPort again;
        EXPECT_NO_THROW(again.Bind("127.0.0.1", number)) << number;
        EXPECT_EQ(again.Port(), number);
    };
    std::uint16_t ended = 0;
    {
        MatchPort port;
        port.Bind("127.0.0.1", 0);
        ended = port.Port();
    }
    bindsAgain(ended);
    MatchPort rebound;
    rebound.Bind("127.0.0.1", 0);
    const std::uint16_t replaced = rebound.Port();
    rebound.Bind("127.0.0.1", 0);
    bindsAgain(replaced);
}

// A port that another socket holds is refused: the error names the address and the port, and the
// refused port stays closed.
TEST(MatchPortTest, APortHeldElsewhereIsRefusedByItsAddressAndStaysClosed) {
    MatchPort holder;
    holder.Bind("127.0.0.1", 0);
    const std::uint16_t held = holder.Port();
    MatchPort second;
    try {
        second.Bind("127.0.0.1", held);
        ADD_FAILURE() << "a held port was bound";
    } catch (const MatchPortError& error) {
        EXPECT_NE(
            std::string(error.what()).find("cannot listen for matches on 127.0.0.1 UDP port " + std::to_string(held)),
            std::string::npos)
            << error.what();
    }
    EXPECT_FALSE(second.IsOpen());
    EXPECT_EQ(second.Port(), 0);
}

// A peer reads as its address and port; its host is the address alone, shared by its ports.
TEST(MatchPortTest, APeerReadsAsItsAddressAndPortAndItsHostIsTheAddressAlone) {
    const auto v4 = [](const char* address, std::uint16_t port) {
        PeerAddress peer;
        auto& in = reinterpret_cast<sockaddr_in&>(peer.storage);
        in.sin_family = AF_INET;
        in.sin_port = htons(port);
        inet_pton(AF_INET, address, &in.sin_addr);
        peer.length = sizeof in;
        return peer;
    };
    PeerAddress v6;
    auto& in6 = reinterpret_cast<sockaddr_in6&>(v6.storage);
    in6.sin6_family = AF_INET6;
    in6.sin6_port = htons(4433);
    inet_pton(AF_INET6, "2001:db8::7", &in6.sin6_addr);
    v6.length = sizeof in6;

    const PeerAddress first = v4("10.1.2.3", 5000), second = v4("10.1.2.3", 5001);
    EXPECT_EQ(first.ToString(), "10.1.2.3:5000");
    EXPECT_EQ(v6.ToString(), "[2001:db8::7]:4433");
    EXPECT_EQ(first.Host(), std::string("\x0a\x01\x02\x03", 4));
    EXPECT_EQ(v6.Host().size(), 16u);
    EXPECT_EQ(first.Host(), second.Host());
    EXPECT_FALSE(first == second);
    EXPECT_TRUE(first == v4("10.1.2.3", 5000));
    EXPECT_NE(first < second, second < first) << "two ports of one host are ordered";
    EXPECT_FALSE(first < first);
}

// A wake ends the next wait at once, also on a port not bound yet.
TEST(MatchPortTest, AWakeEndsTheNextWaitBoundOrNot) {
    MatchPort port;
    port.Wake();
    port.Wait(std::numeric_limits<int>::max());
    port.Bind("127.0.0.1", 0);
    port.Wake();
    port.Wait(std::numeric_limits<int>::max());
}

// Every waiting datagram is taken, an empty one too, and then none waits.
TEST(MatchPortTest, TakesEveryWaitingDatagramAnEmptyOneToo) {
    MatchPort port;
    port.Bind("127.0.0.1", 0);
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port.Port());
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    for (const std::string& datagram : {std::string(), std::string("kcp")})
        ASSERT_EQ(::sendto(fd, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to),
                  ssize_t(datagram.size()));
    ::close(fd);
    std::vector<std::uint8_t> datagram{1, 2};
    PeerAddress from;
    ASSERT_TRUE(port.Receive(datagram, from));
    EXPECT_TRUE(datagram.empty());
    ASSERT_TRUE(port.Receive(datagram, from));
    EXPECT_EQ(std::string(datagram.begin(), datagram.end()), "kcp");
    EXPECT_FALSE(port.Receive(datagram, from));
}

// A server started with its standard input closed may get the port on descriptor 0: it takes
// datagrams there, and lets the port go as any other.
TEST(MatchPortTest, APortOnDescriptorZeroWorksAndIsLetGo) {
    // Standard input comes back at the end, whatever happens before.
    const Testing::StandardInputKept restored;
    ASSERT_GE(restored.input, 0);
    std::uint16_t number = 0;
    {
        MatchPort port;
        ::close(0);
        port.Bind("127.0.0.1", 0);
        number = port.Port();
        ASSERT_NE(number, 0);
        const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(number);
        inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
        ASSERT_EQ(::sendto(fd, "kcp", 3, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to), 3);
        ::close(fd);
        std::vector<std::uint8_t> datagram;
        PeerAddress from;
        ASSERT_TRUE(port.Receive(datagram, from));
        EXPECT_EQ(std::string(datagram.begin(), datagram.end()), "kcp");
    }
    MatchPort again;
    EXPECT_NO_THROW(again.Bind("127.0.0.1", number));
}

// The number of players that the last "match made" line of the log names; empty for none.
std::string LoggedPlayersOfTheLastMatch() {
    std::string players;
    for (const LogRecord& record : Testing::CapturedLogs())
        if (record.message == "match made")
            for (const LogField& field : record.fields)
                if (field.name == "players") players = LogValueText(field.value);
    return players;
}

TEST_F(MatchServerTest, ALonePlayerGetsABotPartnerWhoseCharacterTheClientDrives) {
    Enter("ann");
    ASSERT_EQ(pushes.Count("ann", events::ETMatchmakeResult), 1);
    EXPECT_EQ(LoggedPlayersOfTheLastMatch(), "1") << "a bot is no player";
    events::MatchmakeResult result;
    ASSERT_TRUE(result.ParseFromString(pushes.pushes.back().second.payload()));
    const MatchToken token = DecodeMatchToken(result.udptoken());
    EXPECT_EQ(token.address, "127.0.0.1");
    EXPECT_EQ(token.port, server->Port());
    EXPECT_EQ(token.userId, "ann");
    EXPECT_EQ(token.matchId, result.matchid());
    EXPECT_EQ(token.matchId.size(), 36u);

    MatchClient& ann = Connect("ann", token.bytes);
    ASSERT_TRUE(ann.loggedIn);
    ASSERT_EQ(ann.Count(Case::kLoadRoom), 1);
    const auto& room = ann.Last(Case::kLoadRoom)->loadroom();
    EXPECT_EQ(room.activityinfo().activityid(), PartyActivity);
    EXPECT_EQ(room.activityinfo().levelid(), PartyLevel);
    EXPECT_EQ(room.activityinfo().subactivityid(), 1) << "the activity's run under way";
    ASSERT_EQ(room.players_size(), 2);
    EXPECT_EQ(room.players(0).characterid(), 1u);
    EXPECT_EQ(room.players(0).userid(), "ann");
    EXPECT_EQ(room.players(0).avatarinfo().avatarid(), 3u) << "the player's own avatar";
    EXPECT_EQ(room.players(1).characterid(), 2u);
    EXPECT_EQ(room.players(1).userid(), "");
    EXPECT_TRUE(room.players(1).has_avatarinfo());
    const auto* skins = balance.Configs().GetConfig<Configs::SkinsConfigEntity>();
    const auto botSkin = skins->GetSkinCfg(SvConfigCommon::SkinID(room.players(1).characterskinid()));
    ASSERT_TRUE(botSkin);
    const auto& names = balance.BotNames().names();
    EXPECT_TRUE(std::any_of(
        names.begin(), names.end(),
        [&](const auto& name) { return name.name() == room.players(1).name() && name.gender() == botSkin->gender(); }))
        << "the bot partner is named from the pool, of its outfit's gender: " << room.players(1).name();
    EXPECT_EQ(room.players(0).goldcap().curvalue(), 120u) << "the cap as it stands before the match";
    EXPECT_EQ(room.players(0).goldcap().threshold(), 2000u);
    EXPECT_FALSE(room.players(1).has_goldcap());
    // Each cook's ingredients come with what they are worth on its side.
    ASSERT_GT(room.players(0).products_size(), 0);
    for (const auto& product : room.players(0).products()) EXPECT_GT(product.cost(), 0u) << product.typeid_();
    const auto botAvatar = skins->GetAvatarId(SvConfigCommon::SkinID(room.players(1).characterskinid()));
    ASSERT_TRUE(botAvatar && *botAvatar != 0);
    EXPECT_EQ(room.players(1).avatarinfo().avatarid(), *botAvatar) << "the bot partner wears its outfit's avatar";
    EXPECT_EQ(room.bots_size(), 2);
    const auto* botLevels = balance.Configs().GetConfig<Configs::BotLevelsConfigEntity>();
    ASSERT_TRUE(botLevels);
    ASSERT_NE(botLevels->GetComplexityId(PartyLevel), 1u);
    // The partner plays at the level's difficulty; the player's own cook, if a bot takes it over, at the first.
    std::map<std::uint32_t, std::uint32_t> complexities;
    for (const auto& bot : room.bots()) complexities[bot.characterid()] = bot.complexityid();
    EXPECT_EQ(complexities,
              (std::map<std::uint32_t, std::uint32_t>{{1, 1}, {2, botLevels->GetComplexityId(PartyLevel)}}));
    std::map<std::uint32_t, int> characterCells;
    std::uint32_t lowestEntity = ~0u;
    for (const auto& cell : room.env().cells()) {
        if (cell.content().type() == SvMessages::Character) ++characterCells[cell.content().itemid()];
        lowestEntity = std::min(lowestEntity, cell.content().entityid());
    }
    EXPECT_EQ(characterCells, (std::map<std::uint32_t, int>{{1, 1}, {2, 1}}));
    EXPECT_EQ(lowestEntity, 100u);

    const std::int64_t readyAt = clock.WallMillis() + 10;
    Ready(ann);
    ASSERT_EQ(ann.Count(Case::kGameStart), 1);
    const auto& start = ann.Last(Case::kGameStart)->gamestart();
    EXPECT_NEAR(double(start.starttimems()), double(readyAt + 4000), 100);
    EXPECT_EQ(std::vector<std::uint32_t>(start.botcharacters().begin(), start.botcharacters().end()),
              std::vector<std::uint32_t>{2});
    EXPECT_GE(start.lastentityid(), 100u);
    EXPECT_EQ(start.state().characters_size(), 2);
    EXPECT_LE(ann.Last(Case::kGameStart)->timestamp(), clock.WallMillis());
    ASSERT_FALSE(ann.heartbeatTimes.size() > 0 && ann.heartbeatTimes.back() > clock.WallMillis());

    // The client drives its own cook and the bot's, and no character that the room lacks.
    PlayToStart(ann);
    const auto refused = [] {
        int n = 0;
        for (const LogRecord& record : Testing::CapturedLogs())
            n += record.message == "input for a character that the sender does not drive; dropped";
        return n;
    };
    for (const std::uint32_t character : {1u, 2u, 3u}) {
        const int before = refused();
        ann.Send(Input(character, 1));
        Settle();
        EXPECT_EQ(refused(), before + (character == 3 ? 1 : 0)) << character;
    }
}

// A bot partner wears one of the four outfits that bots wear offline, drawn at random, never the
// player's own.
TEST_F(MatchServerTest, ABotPartnerWearsABotOutfitOtherThanThePlayers) {
    int player = 0;
    const auto worn = [&](std::uint32_t playersSkin) {
        std::set<std::uint32_t> skins;
        for (int match = 0; match < 60; ++match) {
            const std::string user = "cook" + std::to_string(++player);
            MatchSide side = Side(user);
            side.skinId = playersSkin;
            tavo::EnterMatchmakeRequest request;
            request.set_activityid(PartyActivity);
            request.set_levelid(PartyLevel);
            request.set_playerscount(1);
            EXPECT_EQ(server->EnterMatchmake(side, request), 200);
            MatchClient& client = Join(user);
            if (client.Count(Case::kLoadRoom) == 1)
                skins.insert(client.Last(Case::kLoadRoom)->loadroom().players(1).characterskinid());
            clients.erase(user);
        }
        return skins;
    };
    EXPECT_EQ(worn(1), (std::set<std::uint32_t>{9, 10, 11, 12}));
    EXPECT_EQ(worn(10), (std::set<std::uint32_t>{9, 11, 12}));
}

TEST_F(MatchServerTest, ALoginIsRefusedUnlessItsTokenCarriesTheSeatsRandomBytes) {
    Enter("ann");
    const std::vector<std::uint8_t> good = TokenOf("ann");
    std::vector<std::uint8_t> flipped = good;
    flipped.back() ^= 1;
    // The first of the random bytes wrong, the rest right.
    std::vector<std::uint8_t> firstWrong = good;
    firstWrong[good.size() - MatchServer::SecretBytes] ^= 1;
    std::vector<std::uint8_t> cut(good.begin(), good.end() - 1);
    std::vector<std::uint8_t> bare(good.begin(), good.end() - MatchServer::SecretBytes);
    // A guess that knows the match id and fills the random bytes with zeros.
    std::vector<std::uint8_t> zeros = bare;
    zeros.resize(good.size(), 0);
    int conv = 0;
    for (const auto& token : {flipped, firstWrong, cut, bare, zeros}) {
        MatchClient& client = Connect("try" + std::to_string(conv++), token);
        EXPECT_FALSE(client.loggedIn);
        EXPECT_TRUE(client.refused);
        EXPECT_EQ(client.refusal.code, 1);
        EXPECT_EQ(client.refusal.msg, "login refused");
        EXPECT_EQ(client.Count(Case::kLoadRoom), 0);
    }
    // The right token sent in the clear, on a link opened by a heartbeat before any key exchange,
    // logs nobody in, and ends that link.
    clock.AdvanceMillis(1001);  // the refused links' last second
    server->Poll();
    ASSERT_EQ(server->LinkCount(), 0u);
    MatchClient early(clock, server->Port(), 90, "127.0.0.1");
    early.Frame(NetProto::ENetMsgId::heart_beat_req, NetProto::PackToBytes(NetProto::auto_id{}));
    early.Pump();
    server->Poll();
    ASSERT_EQ(server->LinkCount(), 1u);
    early.Login(good);
    for (int round = 0; round < 20; ++round) {
        clock.AdvanceMillis(10);
        server->Poll();
        early.Pump();
    }
    EXPECT_FALSE(early.loggedIn);
    clock.AdvanceMillis(1001);
    server->Poll();
    EXPECT_EQ(server->LinkCount(), 0u) << "closed";
    EXPECT_EQ(early.Count(Case::kLoadRoom), 0);
    EXPECT_TRUE(Connect("ann", good).loggedIn);
}

TEST_F(TwoPlayerMatchTest, TwoPlayersOfOneActivityArePairedAndOnlyTheirOwnInputReachesTheOther) {
    Enter("ann", 2);
    Enter("bob", 2);
    ASSERT_EQ(pushes.Count("ann", events::ETMatchmakeResult), 1);
    ASSERT_EQ(pushes.Count("bob", events::ETMatchmakeResult), 1);
    EXPECT_EQ(LoggedPlayersOfTheLastMatch(), "2");
    // Each one's match parameters name the level, the activity's run and that player; each one's
    // pushed result and state name that player and both of the match's, in their seats' order.
    for (const std::string user : {"ann", "bob"}) {
        const auto state = server->CheckState(user);
        matchdata::Params params;
        ASSERT_TRUE(params.ParseFromString(state.inmatchdata().userparams()));
        EXPECT_EQ(params.user().id(), user);
        EXPECT_EQ(params.user().name(), user + "|1234");
        EXPECT_EQ(params.user().skinid(), 1u);
        EXPECT_EQ(params.levels().levelid(), PartyLevel);
        EXPECT_EQ(params.activity().activityid(), PartyActivity);
        EXPECT_EQ(params.activity().subactivityid(), 1);
        events::MatchmakeResult result;
        for (const auto& [to, push] : pushes.pushes) {
            if (to == user && push.type() == events::ETMatchmakeResult) {
                ASSERT_TRUE(result.ParseFromString(push.payload()));
            }
        }
        EXPECT_EQ(result.matchid(), state.inmatchdata().matchid()) << user;
        EXPECT_EQ(result.matchtype(), 2u) << user;
        EXPECT_EQ(result.userid(), user);
        EXPECT_EQ(result.name(), user + "|1234");
        EXPECT_EQ(DecodeMatchToken(result.udptoken()).bytes, DecodeMatchToken(state.inmatchdata().udptoken()).bytes);
        ASSERT_EQ(result.users_size(), 2) << user;
        ASSERT_EQ(state.inmatchdata().users_size(), 2) << user;
        for (int i = 0; i < 2; ++i) {
            const std::string each = i == 0 ? "ann" : "bob";
            EXPECT_EQ(result.users(i).usersettings().userid(), each) << user;
            EXPECT_EQ(result.users(i).usersettings().name(), each + "|1234") << user;
            EXPECT_EQ(state.inmatchdata().users(i).userid(), each) << user;
            EXPECT_EQ(state.inmatchdata().users(i).name(), each + "|1234") << user;
        }
    }
    MatchClient& ann = Join("ann");
    MatchClient& bob = Join("bob");
    const auto& players = ann.Last(Case::kLoadRoom)->loadroom().players();
    ASSERT_EQ(players.size(), 2);
    EXPECT_EQ(players[1].userid(), "bob");
    ann.Send(Input(1, 9));
    Settle();
    EXPECT_EQ(bob.Count(Case::kPlayerInput), 0) << "no input goes on before the game starts";
    Ready(ann);
    EXPECT_EQ(ann.Count(Case::kGameStart), 0) << "waits for the other player's ready";
    Ready(bob);
    ASSERT_EQ(ann.Count(Case::kGameStart), 1);
    ASSERT_EQ(bob.Count(Case::kGameStart), 1);
    EXPECT_EQ(ann.Last(Case::kGameStart)->gamestart().botcharacters_size(), 0);
    PlayToStart(ann);

    ann.Send(Input(1, 1));
    bob.Send(Input(1, 7));  // ann's character: refused
    Settle();
    ASSERT_EQ(bob.Count(Case::kPlayerInput), 1);
    EXPECT_EQ(bob.Last(Case::kPlayerInput)->playerinput().inputitems(0).id(), 1u);
    const auto& tapped = bob.Last(Case::kPlayerInput)->playerinput().inputitems(0).position();
    EXPECT_EQ(std::pair(tapped.x(), tapped.y()), std::pair(5, 2)) << "the cell ann tapped";
    EXPECT_EQ(ann.Count(Case::kPlayerInput), 0) << "never echoed, never from a foreign sender";
    // Both hear the start of ann's input, and nobody of the forged one; bob hears it after the
    // input itself, or his game could not move the walk it has not begun onto the server's times.
    for (const MatchClient* client : {&ann, &bob}) {
        ASSERT_EQ(client->Count(Case::kInputACK), 1);
        EXPECT_EQ(client->Last(Case::kInputACK)->inputack().character().inputid(), 1u);
    }
    const auto first = [&](Case kind) {
        return std::find_if(bob.messages.begin(), bob.messages.end(),
                            [&](const SvMessages::GameMessage& m) { return m.Data_case() == kind; }) -
               bob.messages.begin();
    };
    EXPECT_LT(first(Case::kPlayerInput), first(Case::kInputACK));

    SvMessages::GameMessage longList = Input(1, 1);
    for (std::uint32_t id = 2; id <= 150; ++id)
        *longList.mutable_playerinput()->add_inputitems() = Input(1, id).playerinput().inputitems(0);
    ann.Send(longList);
    Settle();
    ASSERT_EQ(bob.Count(Case::kPlayerInput), 2);
    const auto& cut = bob.Last(Case::kPlayerInput)->playerinput().inputitems();
    ASSERT_EQ(cut.size(), 100) << "the protocol's cap";
    EXPECT_EQ(cut[0].id(), 51u) << "the newest go on";

    SvMessages::GameMessage reaction;
    reaction.set_type(SvMessages::GameMessageTypePlayerReaction);
    reaction.mutable_playerreaction()->set_characterid(2);
    reaction.mutable_playerreaction()->set_reaction(std::string("\x05\0\0\0", 4));
    bob.Send(reaction);
    Settle();
    ASSERT_EQ(ann.Count(Case::kPlayerReaction), 1);
    EXPECT_EQ(bob.Count(Case::kPlayerReaction), 0);

    // A leave is answered with the payload; the one who stays plays beside a bot.
    SvMessages::GameMessage leave;
    leave.set_type(SvMessages::GameMessageTypeGameLeave);
    bob.Send(leave);
    Settle();
    ASSERT_EQ(bob.Count(Case::kGameLeave), 1);
    ASSERT_EQ(ann.Count(Case::kPlayersUpdate), 1);
    const auto& update = ann.Last(Case::kPlayersUpdate)->playersupdate();
    EXPECT_EQ(update.type(), SvMessages::PlayerTypeBot);
    EXPECT_EQ(std::vector<std::uint32_t>(update.characters().begin(), update.characters().end()),
              std::vector<std::uint32_t>{2});
    EXPECT_EQ(server->CheckState("bob").state(), matchmake::StateNone);
    // Now ann drives the bot, though bob's link is still open.
    const int acks = ann.Count(Case::kInputACK);
    ann.Send(Input(2, 1));
    Settle();
    ASSERT_EQ(ann.Count(Case::kInputACK), acks + 1);
    EXPECT_EQ(ann.Last(Case::kInputACK)->inputack().character().characterid(), 2u);
    EXPECT_EQ(server->CheckState("ann").state(), matchmake::StateInMatch);
}

// A ping is answered to its sender alone, with its ticks; a reaction goes on to the partner only
// in play, only for a character its sender drives and only within the protocol's 63 bytes.
TEST_F(TwoPlayerMatchTest, APingIsAnsweredAndOnlySoundReactionsGoOn) {
    Enter("ann", 2);
    Enter("bob", 2);
    MatchClient& ann = Join("ann");
    MatchClient& bob = Join("bob");
    const auto reaction = [](std::uint32_t character, std::size_t bytes) {
        SvMessages::GameMessage message;
        message.set_type(SvMessages::GameMessageTypePlayerReaction);
        message.mutable_playerreaction()->set_characterid(character);
        message.mutable_playerreaction()->set_reaction(std::string(bytes, '\x05'));
        return message;
    };
    bob.Send(reaction(2, 4));
    Settle();
    EXPECT_EQ(ann.Count(Case::kPlayerReaction), 0) << "before the start";

    Ready(ann);
    Ready(bob);
    PlayToStart(ann);
    SvMessages::GameMessage ping;
    ping.set_type(SvMessages::GameMessageTypePing);
    ping.mutable_ping()->set_ticks(1234567);
    bob.Send(ping);
    Settle();
    ASSERT_EQ(bob.Count(Case::kPong), 1);
    EXPECT_EQ(bob.Last(Case::kPong)->type(), SvMessages::GameMessageTypePong);
    EXPECT_EQ(bob.Last(Case::kPong)->pong().ticks(), 1234567);
    EXPECT_EQ(ann.Count(Case::kPong), 0);
    // The same ping in an envelope of another kind is no game message: dropped, and told of.
    events::Event other;
    other.set_type(events::ETArenaError);
    other.set_payload(ping.SerializeAsString());
    bob.SendEnvelope(other.SerializeAsString());
    Settle();
    EXPECT_EQ(bob.Count(Case::kPong), 1);
    EXPECT_TRUE(Testing::LogContains("match message that does not parse; dropped"));

    const struct {
        std::uint32_t character;
        std::size_t bytes;
        bool goesOn;
    } cases[] = {{2, 63, true}, {2, 64, false}, {1, 4, false}, {3, 4, false}};
    for (const auto& c : cases) {
        const int heard = ann.Count(Case::kPlayerReaction);
        bob.Send(reaction(c.character, c.bytes));
        Settle();
        EXPECT_EQ(ann.Count(Case::kPlayerReaction), heard + (c.goesOn ? 1 : 0)) << c.character << " " << c.bytes;
    }
    EXPECT_EQ(bob.Count(Case::kPlayerReaction), 0) << "never echoed";
    for (const MatchClient* client : {&ann, &bob}) ExpectTypesNamePayloads(*client);
}

// A booster fires only for the cook its sender drives: the partner's is refused, and the cook's
// own player fires it for both to see.
TEST_F(TwoPlayerMatchTest, OnlyTheCooksOwnPlayerFiresItsBooster) {
    auto [ann, bob] = PlayAnnAndBobToTheStart();
    SvMessages::GameMessage fire;
    fire.set_type(SvMessages::GameMessageTypeBoosterActivation);
    fire.mutable_boosteractivation()->set_characterid(1);
    fire.mutable_boosteractivation()->set_boosterid(2);
    bob.Send(fire);
    Settle();
    EXPECT_EQ(ann.Count(Case::kActivatedBooster) + bob.Count(Case::kActivatedBooster), 0);
    EXPECT_TRUE(Testing::LogContains("booster for a character that the sender does not drive; dropped"));
    ann.Send(fire);
    Settle();
    EXPECT_EQ(ann.Count(Case::kActivatedBooster), 1);
    EXPECT_EQ(bob.Count(Case::kActivatedBooster), 1);
}

// The kitchen starts in the tick of its start time itself: a booster fired in that very
// millisecond, after the tick, fires.
TEST_F(TwoPlayerMatchTest, ABoosterFiredAtTheStartsVeryMillisecondFires) {
    Enter("ann", 2);
    Enter("bob", 2);
    MatchClient& ann = Join("ann");
    MatchClient& bob = Join("bob");
    Ready(ann);
    Ready(bob);
    const auto* start = ann.Last(Case::kGameStart);
    ASSERT_NE(start, nullptr);
    const std::int64_t startMs = start->gamestart().starttimems();
    while (clock.WallMillis() + 10 < startMs) Settle(1);
    clock.AdvanceMillis(startMs - clock.WallMillis());
    server->Poll();
    SvMessages::GameMessage fire;
    fire.set_type(SvMessages::GameMessageTypeBoosterActivation);
    fire.mutable_boosteractivation()->set_characterid(1);
    fire.mutable_boosteractivation()->set_boosterid(2);
    ann.Send(fire);
    for (int i = 0; i < 4; ++i) {
        server->Poll();
        ann.Pump();
        bob.Pump();
    }
    EXPECT_EQ(ann.Count(Case::kActivatedBooster), 1);
}

// A player who has left hears no more of the match: neither what the room tells everyone nor the
// partner leaving after her, though her link is still open.
TEST_F(TwoPlayerMatchTest, APlayerWhoLeftHearsNoMoreOfTheMatch) {
    auto [ann, bob] = PlayAnnAndBobToTheStart();
    SvMessages::GameMessage leave;
    leave.set_type(SvMessages::GameMessageTypeGameLeave);
    ann.Send(leave);
    Settle();
    ASSERT_EQ(ann.Count(Case::kGameLeave), 1);
    ASSERT_EQ(bob.Count(Case::kPlayersUpdate), 1) << "bob hears that a bot took her place";
    const std::size_t heard = ann.messages.size();
    // What the room tells both players, a booster fired, reaches only the one still there.
    SvMessages::GameMessage fire;
    fire.set_type(SvMessages::GameMessageTypeBoosterActivation);
    fire.mutable_boosteractivation()->set_characterid(2);
    fire.mutable_boosteractivation()->set_boosterid(2);
    bob.Send(fire);
    Settle();
    EXPECT_EQ(bob.Count(Case::kActivatedBooster), 1);
    bob.Send(leave);
    Settle();
    EXPECT_EQ(bob.Count(Case::kGameLeave), 1);
    EXPECT_EQ(ann.messages.size(), heard);
}

// One who asked to play alone is never paired with one waiting for a partner, nor the other way.
TEST_F(TwoPlayerMatchTest, ASoloRequestIsNeverPairedWithOneWaitingForAPartner) {
    Enter("bob", 2);
    Enter("ann", 1);
    const matchmake::CheckStateResponse waiting = server->CheckState("bob");
    EXPECT_EQ(waiting.state(), matchmake::StateMatchmaking);
    // The state names the request that waits, as it came.
    tavo::EnterMatchmakeRequest asked;
    ASSERT_TRUE(asked.ParseFromString(waiting.matchmakingdata().entermmreq()));
    EXPECT_EQ(asked.matchmakeid(), "mm-bob");
    EXPECT_EQ(asked.playerscount(), 2u);
    ASSERT_EQ(server->CheckState("ann").state(), matchmake::StateInMatch);
    EXPECT_EQ(server->CheckState("ann").inmatchdata().users_size(), 1) << "ann plays beside a bot";
}

// An ordinary start sends no count of players (0) and is paired with one of its own activity only.
TEST_F(TwoPlayerMatchTest, OrdinaryStartsArePairedWithinTheirActivityOnly) {
    Enter("ann", 0);
    tavo::EnterMatchmakeRequest duel;
    duel.set_matchmakeid("mm-bob");
    duel.set_activityid(22);
    duel.set_levelid(20101);
    ASSERT_EQ(server->EnterMatchmake(Side("bob"), duel), 200);
    EXPECT_EQ(server->CheckState("ann").state(), matchmake::StateMatchmaking);
    EXPECT_EQ(server->CheckState("bob").state(), matchmake::StateMatchmaking) << "another activity";
    Enter("carl", 0);
    const auto match = server->CheckState("carl");
    ASSERT_EQ(match.state(), matchmake::StateInMatch);
    EXPECT_EQ(match.inmatchdata().users_size(), 2);
    EXPECT_EQ(server->CheckState("ann").state(), matchmake::StateInMatch);
    EXPECT_EQ(server->CheckState("bob").state(), matchmake::StateMatchmaking);
}

TEST_F(TwoPlayerMatchTest, ADroppedPlayerIsReplacedByABotAndRejoinsWithTheOriginalStart) {
    Enter("ann", 2);
    Enter("bob", 2);
    MatchClient& ann = Join("ann");
    Join("bob");
    Ready(ann);
    Ready(*clients["bob"]);
    const std::int64_t startTime = ann.Last(Case::kGameStart)->gamestart().starttimems();
    PlayToStart(ann);
    clients["bob"]->Send(Input(2, 1));
    clients["bob"]->Send(Input(2, 2));
    Settle();

    clients.erase("bob");                    // silent from now on
    for (int beat = 0; beat < 60; ++beat) {  // past the 5 s of silence; ann's heartbeats go on
        ann.Frame(NetProto::ENetMsgId::heart_beat_req, NetProto::PackToBytes(NetProto::auto_id{}));
        Settle();
    }
    ASSERT_EQ(ann.Count(Case::kPlayersUpdate), 1);
    EXPECT_EQ(ann.Last(Case::kPlayersUpdate)->playersupdate().type(), SvMessages::PlayerTypeBot);
    const auto& handed = ann.Last(Case::kPlayersUpdate)->playersupdate().characters();
    EXPECT_EQ(std::vector<std::uint32_t>(handed.begin(), handed.end()), std::vector<std::uint32_t>{2});

    ASSERT_EQ(server->CheckState("bob").state(), matchmake::StateInMatch);
    MatchClient& back = Join("bob");
    ASSERT_EQ(back.Count(Case::kLoadRoom), 1);
    Ready(back);
    ASSERT_EQ(back.Count(Case::kGameStart), 1);
    const auto& start = back.Last(Case::kGameStart)->gamestart();
    EXPECT_EQ(start.starttimems(), startTime);
    EXPECT_EQ(start.timepassedms(), back.Last(Case::kGameStart)->timestamp() - startTime);
    EXPECT_GT(start.timepassedms(), 5000);
    EXPECT_EQ(start.botcharacters_size(), 0);
    EXPECT_EQ(GetCharacterStatus(start.state(), 2)->finishedinputid(), 2u);
    ASSERT_EQ(ann.Count(Case::kPlayersUpdate), 2);
    EXPECT_EQ(ann.Last(Case::kPlayersUpdate)->playersupdate().type(), SvMessages::PlayerTypeUser);
    for (const MatchClient* client : {&ann, &back}) ExpectTypesNamePayloads(*client);
}

// What a link hears is stamped in the order it is sent: a booster fired in the poll that drops
// the partner's silent link comes before the news of the bot taking the partner's cook, and that
// news carries the booster's time, not the last tick's.
TEST_F(TwoPlayerMatchTest, APartnerDroppedInThePollOfABoosterIsToldAtTheBoostersTime) {
    auto [ann, bob] = PlayAnnAndBobToTheStart();
    bob.Frame(NetProto::ENetMsgId::heart_beat_req, NetProto::PackToBytes(NetProto::auto_id{}));
    server->Poll();
    const std::int64_t heardAt = clock.WallMillis();
    clients.erase("bob");  // silent from now on
    const std::int64_t dropAt = heardAt + RoomTimings{}.silenceMs + 1;
    while (clock.WallMillis() + 300 < dropAt) {
        clock.AdvanceMillis(300);
        ann.Frame(NetProto::ENetMsgId::heart_beat_req, NetProto::PackToBytes(NetProto::auto_id{}));
        server->Poll();
        ann.Pump();
    }
    ASSERT_EQ(server->LinkCount(), 2u) << "the partner's link is still in";
    clock.AdvanceMillis(dropAt - clock.WallMillis());
    SvMessages::GameMessage fire;
    fire.set_type(SvMessages::GameMessageTypeBoosterActivation);
    fire.mutable_boosteractivation()->set_characterid(1);
    fire.mutable_boosteractivation()->set_boosterid(2);
    ann.Send(fire);
    server->Poll();
    ASSERT_EQ(server->LinkCount(), 1u) << "the partner's link went in the booster's poll";
    for (int i = 0; i < 3; ++i) {  // the clock stands: whatever follows is stamped dropAt too
        ann.Pump();
        server->Poll();
    }
    ann.Pump();
    ASSERT_EQ(ann.Count(Case::kActivatedBooster), 1);
    ASSERT_EQ(ann.Count(Case::kPlayersUpdate), 1);
    EXPECT_EQ(ann.Last(Case::kActivatedBooster)->timestamp(), dropAt);
    EXPECT_EQ(ann.Last(Case::kPlayersUpdate)->timestamp(), dropAt);
}

// A finished room answers a leave and closes; one that nobody leaves closes a minute after its
// finish, to the millisecond.
TEST_F(MatchServerTest, TheMatchFinishesAfterTheLevelsDurationAndThenAnswersLeave) {
    for (const bool leaves : {false, true}) {
        SCOPED_TRACE(leaves ? "left" : "nobody leaves");
        Enter("ann");
        const std::string matchId = server->CheckState("ann").inmatchdata().matchid();
        ASSERT_FALSE(matchId.empty());
        MatchClient& ann = Join("ann");
        Ready(ann);
        const auto& levels = *balance.Configs().GetConfig<Configs::LevelsConfigEntity>();
        const std::int64_t end = ann.Last(Case::kGameStart)->gamestart().starttimems() +
                                 std::int64_t(levels.GetLevelConfig(PartyLevel)->timerms());
        EXPECT_EQ(ann.Last(Case::kGameStart)->gamestart().timepassedms(), 0);
        while (clock.WallMillis() < end - 200) {
            clock.AdvanceMillis(250);
            Settle(1);  // keeps the link heard
            ann.Frame(NetProto::ENetMsgId::heart_beat_req, NetProto::PackToBytes(NetProto::auto_id{}));
        }
        EXPECT_EQ(ann.Count(Case::kGameFinish), 0);
        Settle(40);
        ASSERT_EQ(ann.Count(Case::kGameFinish), 1);
        EXPECT_EQ(ann.Last(Case::kGameFinish)->type(), SvMessages::GameMessageTypeGameFinish);
        const auto& finish = ann.Last(Case::kGameFinish)->gamefinish();
        EXPECT_EQ(finish.activityinfo().levelid(), PartyLevel);
        EXPECT_EQ(finish.players_size(), 2);
        EXPECT_EQ(finish.players(0).goldcap().curvalue(), 120u);
        EXPECT_EQ(finish.results_size(), 2);
        EXPECT_EQ(finish.matchid(), matchId);
        ASSERT_FALSE(pushes.payments.empty());
        EXPECT_EQ(pushes.payments.back().userId, "ann");
        EXPECT_EQ(pushes.payments.back().matchId, matchId) << "the payment names its match";
        EXPECT_EQ(server->CheckState("ann").state(), matchmake::StateNone);
        ASSERT_EQ(server->RoomCount(), 1u);

        if (leaves) {
            SvMessages::GameMessage leave;
            leave.set_type(SvMessages::GameMessageTypeGameLeave);
            ann.Send(leave);
            Settle();
            EXPECT_EQ(ann.Count(Case::kGameLeave), 1);
            EXPECT_EQ(server->RoomCount(), 0u);
        } else {
            const std::int64_t closesAt = ann.Last(Case::kGameFinish)->timestamp() + 60'000;
            clock.AdvanceMillis(closesAt - 1 - clock.WallMillis());
            server->Poll();
            EXPECT_EQ(server->RoomCount(), 1u);
            clock.AdvanceMillis(1);
            server->Poll();
            EXPECT_EQ(server->RoomCount(), 0u);
        }
        ExpectTypesNamePayloads(ann);
    }
    EXPECT_EQ(pushes.payments.size(), 2u);
}

TEST_F(TwoPlayerMatchTest, FriendsArePairedOnlyWithEachOtherAndLeavingIsConfirmed) {
    Enter("ann", 2, {"bob"});
    Enter("carl", 2);
    EXPECT_EQ(pushes.Count("ann", events::ETMatchmakeResult), 0);
    EXPECT_EQ(pushes.Count("carl", events::ETMatchmakeResult), 0) << "one who waits for a friend takes nobody else";
    tavo::EnterMatchmakeRequest invited;
    invited.set_activityid(PartyActivity);
    invited.set_levelid(PartyLevel);
    invited.set_playerscount(2);
    invited.set_isinvited(true);
    ASSERT_EQ(server->EnterMatchmake(Side("bob"), invited), 200);
    EXPECT_EQ(pushes.Count("ann", events::ETMatchmakeResult), 1);
    EXPECT_EQ(pushes.Count("bob", events::ETMatchmakeResult), 1);

    clock.AdvanceMillis(60000);
    server->Poll();
    EXPECT_EQ(pushes.Count("carl", events::ETMatchmakeResult), 1) << "alone past the wait: a bot partner";

    Enter("dora", 2, {"eve"});
    EXPECT_EQ(server->CheckState("dora").state(), matchmake::StateMatchmaking);
    server->LeaveMatchmake("dora");
    EXPECT_EQ(pushes.Count("dora", events::ETMatchmakeLeaveConfirmation), 1);
    EXPECT_EQ(server->CheckState("dora").state(), matchmake::StateNone);

    // One whose friend never comes is sent off at the friend wait, told that no friend came.
    Enter("fay", 2, {"gus"});
    clock.AdvanceMillis(MatchServerOptions{}.friendWaitMs);
    server->Poll();
    ASSERT_EQ(pushes.Count("fay", events::ETMatchmakeKickNotification), 1);
    events::MatchmakeKickNotification kick;
    for (const auto& [user, push] : pushes.pushes) {
        if (user == "fay" && push.type() == events::ETMatchmakeKickNotification) {
            ASSERT_TRUE(kick.ParseFromString(push.payload()));
        }
    }
    EXPECT_EQ(kick.reason(), events::MatchmakeKickNotification::NoFriend);
    EXPECT_EQ(server->CheckState("fay").state(), matchmake::StateNone);
}

// An invitation pairs the one who names a friend with that friend, once the friend accepts it or
// names back; nobody else, and never two who only accept.
TEST_F(TwoPlayerMatchTest, AnInvitationPairsOnlyTheFriendItNamesWhoAcceptsOrNamesBack) {
    struct Entry {
        std::vector<std::string> friends;  // of "a", "b" and "c", made unique for each case
        bool invited = false;
    };
    const struct {
        const char* what;
        Entry first, second;
        bool paired;
    } cases[] = {
        {"named, and accepts", {{"b"}, false}, {{}, true}, true},
        {"named, and names back", {{"b"}, false}, {{"a"}, false}, true},
        {"accepts one who names it", {{}, true}, {{"a"}, false}, true},
        {"named, but waits for another", {{"b"}, false}, {{"c"}, false}, false},
        {"accepts, but the other names another", {{"c"}, false}, {{}, true}, false},
        {"both only accept", {{}, true}, {{}, true}, false},
        {"one who waits for another and one open to anyone", {{"c"}, false}, {{}, false}, false},
        {"one open to anyone and one who waits for another", {{}, false}, {{"c"}, false}, false},
    };
    int row = 0;
    for (const auto& c : cases) {
        const std::string suffix = std::to_string(++row);
        const auto enter = [&](const std::string& who, const Entry& entry) {
            tavo::EnterMatchmakeRequest request;
            request.set_activityid(PartyActivity);
            request.set_levelid(PartyLevel);
            request.set_playerscount(2);
            request.set_isinvited(entry.invited);
            for (const std::string& name : entry.friends) request.add_friends(name + suffix);
            ASSERT_EQ(server->EnterMatchmake(Side(who + suffix), request), 200) << c.what;
        };
        enter("a", c.first);
        enter("b", c.second);
        EXPECT_EQ(pushes.Count("a" + suffix, events::ETMatchmakeResult), c.paired ? 1 : 0) << c.what;
        EXPECT_EQ(pushes.Count("b" + suffix, events::ETMatchmakeResult), c.paired ? 1 : 0) << c.what;
        server->LeaveMatchmake("a" + suffix);
        server->LeaveMatchmake("b" + suffix);
    }
}

// On a thread of its own the match server answers by itself, with nobody pumping it.
TEST(MatchServerThread, AnswersALinkWithNobodyPumpingIt) {
    const Balance balance{Testing::SourceTree() / "content" / "balance"};
    RealClock clock;
    RecordedPushes pushes;
    MatchServer server({}, clock, balance.Configs(), pushes);
    server.Bind();
    server.StartThread();
    MatchClient link(clock, server.Port(), 1001);
    link.AgreeKeys();
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (link.frames.empty() && std::chrono::steady_clock::now() < giveUp) link.Pump();
    server.Stop();
    EXPECT_FALSE(link.frames.empty()) << "the keys were agreed";
}

// A balance without the recipe graphs leaves the rooms no kitchen to run: the server says so when
// it is made.
TEST(MatchServerStart, ABalanceWithoutRecipeGraphsIsLogged) {
    SteppedClock clock;
    Configs::ProtobuffConfigContainer empty;
    RecordedPushes pushes;
    Testing::ExpectLogError missing("Can't find config by type");
    Testing::ExpectLogError told("the balance has no recipe graphs: rooms cannot run their kitchens");
    MatchServer server({}, clock, empty, pushes);
}

TEST_F(MatchServerTest, AMatchThatNobodyGetsReadyForIsGivenUpWithError3) {
    Enter("ann");
    const std::vector<std::uint8_t> token = TokenOf("ann");
    MatchClient& ann = Connect("ann", token);
    ASSERT_EQ(ann.Count(Case::kLoadRoom), 1);
    for (int beat = 0; beat < 310; ++beat) {  // twice the login wait, never ready
        ann.Frame(NetProto::ENetMsgId::heart_beat_req, NetProto::PackToBytes(NetProto::auto_id{}));
        Settle();
    }
    ASSERT_EQ(ann.errors.size(), 1u);
    EXPECT_EQ(ann.errors[0].code(), events::ArenaError::WaitingClientsFailed);
    EXPECT_EQ(ann.errors[0].message(), "the players did not get ready");
    EXPECT_EQ(ann.Count(Case::kGameStart), 0);
    EXPECT_EQ(server->RoomCount(), 0u);
    EXPECT_TRUE(Testing::LogContains("match given up before its start")) << "the log says so";
    EXPECT_EQ(server->CheckState("ann").state(), matchmake::StateNone);

    // Coming back to the match that is gone is answered with why, not refused for ever.
    MatchClient& again = Connect("ann, later", token);
    ASSERT_TRUE(again.loggedIn);
    ASSERT_EQ(again.errors.size(), 1u);
    EXPECT_EQ(again.errors[0].code(), events::ArenaError::JoinArenaFailed);
    EXPECT_EQ(again.errors[0].message(), "the match is not running");
    EXPECT_EQ(again.Count(Case::kLoadRoom), 0);
}

// A match nobody comes to is given up at twice the login wait after it was made, to the millisecond.
TEST_F(MatchServerTest, AMatchNobodyComesToIsGivenUpAtTwiceTheLoginWait) {
    Enter("ann");
    ASSERT_EQ(server->RoomCount(), 1u);
    clock.AdvanceMillis(2 * RoomTimings{}.loginWaitMs - 1);
    server->Poll();
    EXPECT_EQ(server->RoomCount(), 1u);
    clock.AdvanceMillis(1);
    server->Poll();
    EXPECT_EQ(server->RoomCount(), 0u);
}

TEST_F(MatchServerTest, ALevelOutsideItsActivityOrAPlayerAlreadyInAMatchIsRefused) {
    tavo::EnterMatchmakeRequest request;
    for (auto [activity, level] : {std::pair{PartyActivity, 999999u}, {PartyActivity, 20101u}, {999u, PartyLevel}}) {
        request.set_activityid(activity);
        request.set_levelid(level);
        EXPECT_EQ(server->EnterMatchmake(Side("ann"), request), 400) << activity << " " << level;
    }
    Enter("ann");
    request.set_activityid(PartyActivity);
    request.set_levelid(PartyLevel);
    EXPECT_EQ(server->EnterMatchmake(Side("ann"), request), 400);
}

// An event without a chain of levels asks for level 0: the room plays the activity's first level.
TEST_F(MatchServerTest, AMatchAskedForNoLevelPlaysTheActivitysFirstLevel) {
    tavo::EnterMatchmakeRequest request;
    request.set_matchmakeid("mm-ann");
    request.set_activityid(PartyActivity);
    request.set_playerscount(1);
    ASSERT_EQ(server->EnterMatchmake(Side("ann"), request), 200);
    MatchClient& ann = Connect("ann", TokenOf("ann"));
    ASSERT_EQ(ann.Count(Case::kLoadRoom), 1);
    EXPECT_EQ(ann.Last(Case::kLoadRoom)->loadroom().activityinfo().levelid(), PartyLevel);
}

// The answer leaves with the poll that took the request, not at the link's next interval.
TEST_F(MatchServerTest, AHeartbeatIsAnsweredInThePollThatTookIt) {
    Enter("ann");
    MatchClient& ann = Join("ann");
    for (int step = 0; step < 2; ++step) {  // on and off the link's 20 ms interval
        const std::size_t answered = ann.heartbeatTimes.size();
        clock.AdvanceMillis(10);
        ann.Frame(NetProto::ENetMsgId::heart_beat_req, NetProto::PackToBytes(NetProto::auto_id{}));
        server->Poll();
        ann.Pump();
        EXPECT_EQ(ann.heartbeatTimes.size(), answered + 1) << step;
    }
}

// A bare UDP socket on a loopback address of its own, sending whatever it is given.
class RawSender {
public:
    RawSender(std::uint16_t port, const std::string& from) {
        fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        inet_pton(AF_INET, from.c_str(), &local.sin_addr);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
            ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0)
            throw std::runtime_error("raw sender");
    }
    ~RawSender() { ::close(fd); }
    RawSender(const RawSender&) = delete;
    void Send(std::span<const std::uint8_t> datagram) {
        [[maybe_unused]] auto n = ::send(fd, datagram.data(), datagram.size(), 0);
    }

private:
    int fd = -1;
};

// 24 bytes of a new conversation: random bytes that are no segment at all, or a window ask that
// any KCP session would take and answer.
std::vector<std::uint8_t> Junk(std::mt19937& random, bool wellFormed) {
    std::vector<std::uint8_t> datagram(std::size_t(Kcp::Overhead));
    for (auto& byte : datagram) byte = std::uint8_t(random());
    if (wellFormed) {
        std::fill(datagram.begin() + 4, datagram.end(), 0);
        datagram[4] = Kcp::CmdWindowAsk;
        datagram[6] = 128;  // window
    }
    return datagram;
}

// A partner who never comes holds the start back for the login wait exactly, then a bot plays
// beside the one who came.
TEST_F(TwoPlayerMatchTest, APartnerWhoNeverComesHoldsTheStartForTheLoginWaitExactly) {
    Enter("ann", 2);
    Enter("bob", 2);
    const std::int64_t madeAt = clock.WallMillis();
    MatchClient& ann = Join("ann");
    Ready(ann);
    const auto runTo = [&](std::int64_t at) {
        while (clock.WallMillis() < at) {
            clock.AdvanceMillis(std::min<std::int64_t>(at - clock.WallMillis(), 400));
            ann.Frame(NetProto::ENetMsgId::heart_beat_req, NetProto::PackToBytes(NetProto::auto_id{}));
            server->Poll();
            ann.Pump();
        }
    };
    const std::int64_t wait = RoomTimings{}.loginWaitMs;
    // What a room says in its tick goes out with the next poll's update.
    runTo(madeAt + wait - 1);
    server->Poll();
    ann.Pump();
    EXPECT_EQ(ann.Count(Case::kGameStart), 0);
    runTo(madeAt + wait);
    server->Poll();
    ann.Pump();
    ASSERT_EQ(ann.Count(Case::kGameStart), 1);
    EXPECT_EQ(std::vector<std::uint32_t>(ann.Last(Case::kGameStart)->gamestart().botcharacters().begin(),
                                         ann.Last(Case::kGameStart)->gamestart().botcharacters().end()),
              std::vector<std::uint32_t>{2});
}

// What one player sends goes on to the other in the same poll, however the other's link stands
// on its interval.
TEST_F(TwoPlayerMatchTest, AnInputReachesTheOtherPlayerInThePollThatTookIt) {
    const auto [ann, bob] = PlayAnnAndBobToTheStart();
    for (std::uint32_t step = 0; step < 4; ++step) {
        const int heard = bob.Count(Case::kPlayerInput);
        clock.AdvanceMillis(5);
        ann.Send(Input(1, 1 + step));
        server->Poll();
        bob.Pump();
        EXPECT_EQ(bob.Count(Case::kPlayerInput), heard + 1) << step;
    }
}

TEST_F(MatchServerTest, AJunkFloodFromOneAddressLeavesRoomForAPlayerWhoStartsAMatchMeanwhile) {
    Enter("ann");
    const std::vector<std::uint8_t> token = TokenOf("ann");
    RawSender flood(server->Port(), "127.0.0.2");
    std::mt19937 random(11);
    for (int i = 0; i < 20; ++i) flood.Send(Junk(random, false));
    server->Poll();
    EXPECT_EQ(server->LinkCount(), 0u);  // what KCP refuses opens no link

    auto& ann = clients["ann"];
    ann = std::make_unique<MatchClient>(clock, server->Port(), 77, "127.0.0.1");
    bool loginSent = false;
    // 82 datagrams every 10 ms: 4,100 in the first half second, and as many again while ann comes.
    for (int round = 0; round < 100; ++round) {
        for (int i = 0; i < 82; ++i) flood.Send(Junk(random, i % 2 == 1));
        if (round == 50) ann->AgreeKeys();
        if (ann->keyed() && !loginSent) {
            ann->Login(token);
            loginSent = true;
        }
        clock.AdvanceMillis(10);
        server->Poll();
        ann->Pump();
    }
    Settle();
    EXPECT_TRUE(ann->loggedIn);
    EXPECT_EQ(ann->Count(Case::kLoadRoom), 1);
    EXPECT_LE(server->LinkCount(), MatchServer::MaxLinksPerAddress + 1);
}

// An address holds so many links without a seat and no more: each new one past that takes the
// place of one of its own, and another address keeps its share. A player seated from the address
// takes nothing of that share.
TEST_F(MatchServerTest, AnAddressHoldsItsShareOfLinksWithoutASeatAndNoMore) {
    Enter("ann");
    ASSERT_TRUE(Connect("ann", TokenOf("ann"), "127.0.0.2").loggedIn);
    std::mt19937 random(13);
    RawSender one(server->Port(), "127.0.0.2");
    for (int i = 0; i < 20; ++i) one.Send(Junk(random, true));
    server->Poll();
    EXPECT_EQ(server->LinkCount(), 1 + MatchServer::MaxUnseatedPerAddress);
    RawSender other(server->Port(), "127.0.0.3");
    for (int i = 0; i < 3; ++i) other.Send(Junk(random, true));
    server->Poll();
    EXPECT_EQ(server->LinkCount(), 1 + MatchServer::MaxUnseatedPerAddress + 3);
    // What KCP refuses makes no link, so it takes no one's place either.
    for (int i = 0; i < 5; ++i) one.Send(Junk(random, false));
    server->Poll();
    EXPECT_EQ(server->LinkCount(), 1 + MatchServer::MaxUnseatedPerAddress + 3);
}

// Links of an address that timed out before taking a seat leave its share: the address, which
// keeps a seated player, again holds its full share of new ones, and one past it takes the place
// of the oldest.
TEST_F(MatchServerTest, LinksThatTimedOutLeaveTheirAddresssShare) {
    Enter("ann");
    ASSERT_TRUE(Connect("ann", TokenOf("ann"), "127.0.0.2").loggedIn);
    std::uint32_t conv = 5000;
    // Links that agreed keys and beat once, which gives them a standing above the silent and the keyed.
    const auto proven = [&]() {
        auto link = std::make_unique<MatchClient>(clock, server->Port(), conv++, "127.0.0.2");
        link->AgreeKeys();
        for (int i = 0; i < 10 && !link->keyed(); ++i) {
            clock.AdvanceMillis(10);
            server->Poll();
            link->Pump();
        }
        link->Frame(NetProto::ENetMsgId::heart_beat_req, NetProto::PackToBytes(NetProto::auto_id{}));
        for (int i = 0; i < 5; ++i) {
            clock.AdvanceMillis(10);
            server->Poll();
            link->Pump();
        }
        return link;
    };
    std::vector<std::unique_ptr<MatchClient>> early;
    for (std::size_t i = 0; i < MatchServer::MaxUnseatedPerAddress; ++i) early.push_back(proven());
    ASSERT_EQ(server->LinkCount(), 1 + MatchServer::MaxUnseatedPerAddress);
    Play(13'000);  // past the login deadline: only ann's link is heard
    ASSERT_EQ(server->LinkCount(), 1u);
    std::vector<std::unique_ptr<MatchClient>> later;
    for (std::size_t i = 0; i <= MatchServer::MaxUnseatedPerAddress; ++i) later.push_back(proven());
    EXPECT_EQ(server->LinkCount(), 1 + MatchServer::MaxUnseatedPerAddress);
}

// Each link counts in its address's share until it goes itself: when the older of two links
// without a seat times out, the younger still holds its place, and a flood from the address then
// makes no more than the share.
TEST_F(MatchServerTest, ALinkLeftOfAnAddressStillCountsInItsShare) {
    std::mt19937 random(17);
    RawSender one(server->Port(), "127.0.0.2");
    one.Send(Junk(random, true));
    server->Poll();
    clock.AdvanceMillis(6000);
    one.Send(Junk(random, true));
    server->Poll();
    ASSERT_EQ(server->LinkCount(), 2u);
    for (int step = 0; step < 200 && server->LinkCount() == 2; ++step) {
        clock.AdvanceMillis(100);
        server->Poll();
    }
    ASSERT_EQ(server->LinkCount(), 1u) << "the older link timed out, the younger not yet";
    for (int i = 0; i < 20; ++i) one.Send(Junk(random, true));
    server->Poll();
    EXPECT_EQ(server->LinkCount(), MatchServer::MaxUnseatedPerAddress);
}

TEST_F(MatchServerTest, AFloodFromManyAddressesIsDroppedEarlyAndStillLetsAPlayerIn) {
    Enter("ann");
    std::mt19937 random(12);
    // More well-formed new conversations than the table holds, a few from each address.
    for (int host = 0; host < 600; ++host) {
        RawSender flood(server->Port(),
                        "127.0." + std::to_string(1 + host / 200) + "." + std::to_string(1 + host % 200));
        for (int i = 0; i < 8; ++i) flood.Send(Junk(random, true));
        if (host % 100 == 99) clock.AdvanceMillis(10);
        server->Poll();
    }
    EXPECT_EQ(server->LinkCount(), MatchServer::MaxLinks);
    Settle();
    EXPECT_TRUE(Join("ann").loggedIn);
    // Well before the login deadline, the links that never logged in have gone.
    clock.AdvanceMillis(4000);
    Settle();
    EXPECT_EQ(server->LinkCount(), 1u);
}

// A flood that never lets up, from a thread of its own: a poll takes a bounded batch and then
// sends what its links have to say, so a player's key exchange is answered while the flood goes
// on, not once it stops (the back end's calls wait on the same lock meanwhile).
TEST_F(MatchServerTest, AFloodThatNeverLetsUpLeavesEachPollABoundedBatchAndAPlayerAnswered) {
    Enter("ann");
    std::atomic<bool> stop = false;
    std::atomic<bool> flooding = true;
    std::atomic<int> sent = 0;
    std::thread flooder([&] {
        RawSender flood(server->Port(), "127.0.0.2");
        std::mt19937 random(13);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!stop && std::chrono::steady_clock::now() < until) {
            flood.Send(Junk(random, true));
            ++sent;
        }
        flooding = false;
    });
    while (sent < 2000) std::this_thread::yield();
    auto& ann = clients["ann"];
    ann = std::make_unique<MatchClient>(clock, server->Port(), 78, "127.0.0.1");
    ann->AgreeKeys();
    std::size_t largest = 0;
    bool answeredDuringFlood = false;
    for (int round = 0; round < 500 && !ann->keyed(); ++round) {
        clock.AdvanceMillis(10);
        largest = std::max(largest, server->Poll());
        ann->Pump();
        answeredDuringFlood = ann->keyed() && flooding;
    }
    stop = true;
    flooder.join();
    EXPECT_TRUE(answeredDuringFlood);
    EXPECT_LE(largest, MatchServer::MaxDatagramsPerPoll);
}

// A poll tells how many datagrams it took in, those that made no link too: the stepped driver
// pumps until a poll takes none.
TEST_F(MatchServerTest, APollCountsTheDatagramsItTookIn) {
    server->Poll();
    RawSender sender(server->Port(), "127.0.0.3");
    std::mt19937 random(5);
    for (int i = 0; i < 6; ++i) sender.Send(Junk(random, i % 2 == 1));
    EXPECT_EQ(server->Poll(), 6u);
    EXPECT_EQ(server->Poll(), 0u);
}

// An owner that refuses every login and hears nothing.
struct SilentOwner final : IMatchLinkOwner {
    bool Login(MatchConnection&, std::span<const std::uint8_t>) override { return false; }
    void LoggedIn(MatchConnection&) override {}
    void GameMessage(MatchConnection&, std::span<const std::uint8_t>) override {}
};

// A link with nothing to send asks for its next update only at KCP's next interval, so that the
// match thread sleeps in between; once the interval has passed it asks at once.
TEST(MatchConnection, AnIdleLinkAsksForItsNextUpdateAtKcpsNextInterval) {
    SilentOwner owner;
    MatchConnection link(
        1, 7, [](std::span<const std::uint8_t>) {}, owner);
    link.Update(1000);
    const std::int64_t wait = link.MillisUntilUpdate(1000);
    EXPECT_GT(wait, 0);
    EXPECT_LE(wait, 100);
    EXPECT_EQ(link.MillisUntilUpdate(1000 + wait), 0);
}

// A frame that the link answers with nothing (one of no known kind) is still acknowledged at the
// very next update, not at the link's next interval: the peer does not send it again.
TEST(MatchConnection, AFrameThatDrawsNoAnswerIsAcknowledgedAtTheNextUpdate) {
    SilentOwner owner;
    std::vector<std::vector<std::uint8_t>> out;
    MatchConnection link(
        1, 7, [&out](std::span<const std::uint8_t> d) { out.emplace_back(d.begin(), d.end()); }, owner);
    std::vector<std::vector<std::uint8_t>> in;
    Kcp peer(7, [&in](std::span<const std::uint8_t> d) { in.emplace_back(d.begin(), d.end()); });
    NetProto::ApplyMatchLinkSettings(peer);
    link.Update(1000);
    ASSERT_GT(link.MillisUntilUpdate(1001), 0) << "the link must wait for its interval here";

    peer.Send(NetProto::EncodeClientFrame(1, NetProto::ENetMsgId(77), {}, nullptr));
    peer.FlushAt(1001);
    ASSERT_EQ(in.size(), 1u);
    ASSERT_EQ(peer.WaitSnd(), 1);
    ASSERT_TRUE(link.Input(in[0], 1001, 0));
    EXPECT_EQ(link.MillisUntilUpdate(1001), 0);
    link.Update(1001);
    ASSERT_EQ(out.size(), 1u) << "one acknowledgement and nothing else";
    ASSERT_EQ(peer.Input(out[0]), 0);
    EXPECT_EQ(peer.WaitSnd(), 0) << "the peer holds nothing to send again";
}

// A message of no bytes is no frame: the link that gets one closes, as for any frame that does not
// decode.
TEST(MatchConnection, AnEmptyMessageClosesTheLink) {
    SilentOwner owner;
    MatchConnection link(
        1, 7, [](std::span<const std::uint8_t>) {}, owner);
    std::vector<std::vector<std::uint8_t>> in;
    Kcp peer(7, [&in](std::span<const std::uint8_t> d) { in.emplace_back(d.begin(), d.end()); });
    NetProto::ApplyMatchLinkSettings(peer);
    ASSERT_EQ(peer.Send({}), 0);
    peer.FlushAt(1000);
    ASSERT_EQ(in.size(), 1u);
    EXPECT_TRUE(link.Input(in[0], 1000, 0)) << "the datagram itself is sound";
    EXPECT_TRUE(link.IsClosed());
}

// The first push of a new conversation: a key exchange request, as every client opens with.
std::vector<std::uint8_t> KeyRequest(std::mt19937& random) {
    NetProto::seed_info seeds;
    seeds.client_send_seed = std::int32_t(random() >> 1);
    seeds.client_receive_seed = std::int32_t(random() >> 1);
    const auto frame =
        NetProto::EncodeClientFrame(0, NetProto::ENetMsgId::get_seed_req, NetProto::PackToBytes(seeds), nullptr);
    std::vector<std::uint8_t> datagram(std::size_t(Kcp::Overhead));
    for (int k = 0; k < 4; ++k) datagram[std::size_t(k)] = std::uint8_t(random());
    datagram[4] = Kcp::CmdPush;
    datagram[6] = 128;  // window
    for (int k = 0; k < 4; ++k) datagram[std::size_t(20 + k)] = std::uint8_t(frame.size() >> (8 * k));
    datagram.insert(datagram.end(), frame.begin(), frame.end());
    return datagram;
}

// A flood from forged addresses never sees the server's answers: its links give way before a
// player's that has gone further, however many addresses it comes from.
TEST_F(MatchServerTest, AFloodFromManyAddressesNeverPushesOutAPlayerWhoGotFurtherThanIt) {
    Enter("ann");
    const std::vector<std::uint8_t> token = TokenOf("ann");
    auto& ann = clients["ann"];
    ann = std::make_unique<MatchClient>(clock, server->Port(), 77, "127.0.0.1");
    std::mt19937 random(14);
    const auto flood = [&](bool keyRequests) {
        for (int host = 0; host < 600; ++host) {
            RawSender sender(server->Port(),
                             "127.1." + std::to_string(1 + host / 200) + "." + std::to_string(1 + host % 200));
            for (int i = 0; i < 8; ++i) sender.Send(keyRequests ? KeyRequest(random) : Junk(random, true));
            server->Poll();
        }
        EXPECT_EQ(server->LinkCount(), MatchServer::MaxLinks);
    };
    // Keys asked for: window asks give way to it.
    ann->AgreeKeys();
    Settle();
    ASSERT_TRUE(ann->keyed());
    flood(false);
    // Keys used: other key requests give way to it.
    ann->Frame(NetProto::ENetMsgId::heart_beat_req, NetProto::PackToBytes(NetProto::auto_id{}));
    Settle(1);
    flood(true);
    ann->Login(token);
    Settle(1);
    EXPECT_TRUE(ann->loggedIn);
    EXPECT_EQ(ann->Count(Case::kLoadRoom), 1);
}

// Once half the table is taken, a link that has taken no seat is given up after three seconds,
// and not a moment before; below half, one that never logs in has twelve seconds of silence.
TEST_F(MatchServerTest, AtHalfTheTableALinkWithoutASeatIsGivenUpAfterThreeSeconds) {
    std::mt19937 random(17);
    for (int host = 0; host < 256; ++host) {
        RawSender sender(server->Port(),
                         "127.4." + std::to_string(1 + host / 200) + "." + std::to_string(1 + host % 200));
        for (int i = 0; i < 8; ++i) sender.Send(KeyRequest(random));
        server->Poll();
    }
    ASSERT_EQ(server->LinkCount(), MatchServer::MaxLinks / 2);
    clock.AdvanceMillis(3000);
    server->Poll();
    EXPECT_EQ(server->LinkCount(), MatchServer::MaxLinks / 2);
    clock.AdvanceMillis(1);
    server->Poll();
    EXPECT_EQ(server->LinkCount(), 0u);

    // Below half, a link that never logs in has twelve seconds of silence.
    RawSender lone(server->Port(), "127.4.9.1");
    lone.Send(KeyRequest(random));
    server->Poll();
    ASSERT_EQ(server->LinkCount(), 1u);
    clock.AdvanceMillis(12'000);
    server->Poll();
    EXPECT_EQ(server->LinkCount(), 1u);
    clock.AdvanceMillis(1);
    server->Poll();
    EXPECT_EQ(server->LinkCount(), 0u);
}

// A peer that breaks the protocol after its keys is closed at once: its next heartbeat goes
// unanswered. The breaches: a second key exchange, a second login, a game message before the login.
TEST_F(MatchServerTest, APeerThatBreaksTheProtocolIsAnsweredNoMore) {
    enum Breach { SecondKeys, SecondLogin, GameBeforeLogin };
    Enter("ann");
    const std::vector<std::uint8_t> token = TokenOf("ann");
    const auto beats = [&](MatchClient& peer) {
        const std::int64_t sentAt = clock.WallMillis();
        const std::size_t before = peer.heartbeatTimes.size();
        peer.Frame(NetProto::ENetMsgId::heart_beat_req, NetProto::PackToBytes(NetProto::auto_id{}));
        Settle();
        if (peer.heartbeatTimes.size() > before) {  // an answer carries the server's time of answering
            EXPECT_GT(peer.heartbeatTimes.back(), sentAt);
            EXPECT_LE(peer.heartbeatTimes.back(), clock.WallMillis());
        }
        return peer.heartbeatTimes.size();
    };
    for (const Breach breach : {SecondKeys, SecondLogin, GameBeforeLogin}) {
        SCOPED_TRACE(int(breach));
        MatchClient* keyedOnly = nullptr;
        if (breach == GameBeforeLogin) {
            auto& made = clients["keyed only"];
            made = std::make_unique<MatchClient>(clock, server->Port(), nextConv++);
            made->AgreeKeys();
            Settle();
            keyedOnly = made.get();
        }
        MatchClient& peer = keyedOnly ? *keyedOnly : Connect("ann", token);
        ASSERT_TRUE(peer.keyed());
        ASSERT_EQ(peer.loggedIn, breach != GameBeforeLogin);
        ASSERT_EQ(beats(peer), 1u) << "answered before the breach";
        switch (breach) {
            case SecondKeys: peer.AgreeKeys(); break;
            case SecondLogin: peer.Login(token); break;
            case GameBeforeLogin: peer.SendEnvelope("x"); break;
        }
        Settle();
        EXPECT_EQ(beats(peer), 1u) << "answered no more";
    }
}

// A link whose peer breaks the protocol (here a second key exchange) is closed at once, and lingers
// one second from its last datagram so that its last frames still go out, not a moment more.
TEST_F(MatchServerTest, ABrokenLinkLingersASecondForItsLastFramesAndNoLonger) {
    // One broken by its very first frame, a login before the keys, was never a link.
    MatchClient early(clock, server->Port(), 92, "127.4.9.1");
    early.Login(std::vector<std::uint8_t>{1, 2, 3});
    early.Pump();  // its first update sends the frame
    EXPECT_EQ(server->Poll(), 1u);
    EXPECT_EQ(server->LinkCount(), 0u);

    MatchClient breaker(clock, server->Port(), 93, "127.4.9.2");
    breaker.AgreeKeys();
    for (int round = 0; round < 100 && !breaker.keyed(); ++round) {
        clock.AdvanceMillis(10);
        server->Poll();
        breaker.Pump();
    }
    ASSERT_TRUE(breaker.keyed());
    ASSERT_EQ(server->LinkCount(), 1u);
    breaker.AgreeKeys();
    server->Poll();
    EXPECT_EQ(server->LinkCount(), 1u) << "closed, still lingering";
    clock.AdvanceMillis(1000);
    server->Poll();
    EXPECT_EQ(server->LinkCount(), 1u);
    clock.AdvanceMillis(1);
    server->Poll();
    EXPECT_EQ(server->LinkCount(), 0u);
}

// Only a frame that a player's game sends, in the agreed cipher, shows a link to be more than a
// forger's: a link that sent a frame of an id the server does not speak, or a heartbeat without
// keys, gives way to a flood like any other.
TEST_F(MatchServerTest, AFrameOfNoPlayersKindProvesNothingAndItsLinkGivesWayToAFlood) {
    struct Case {
        const char* what;
        bool keys;
        NetProto::ENetMsgId frame;
    };
    const Case cases[] = {{"an unknown frame after the keys", true, NetProto::ENetMsgId(77)},
                          {"a heartbeat without keys", false, NetProto::ENetMsgId::heart_beat_req}};
    std::mt19937 random(16);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clients.clear();
        server = std::make_unique<MatchServer>(MatchServerOptions{}, clock, balance.Configs(), pushes);
        server->Bind();
        Enter("ann");
        auto& ann = clients["ann"];
        ann = std::make_unique<MatchClient>(clock, server->Port(), 77, "127.0.0.1");
        if (c.keys) {
            ann->AgreeKeys();
            Settle();
            ASSERT_TRUE(ann->keyed());
        }
        ann->Frame(c.frame, NetProto::PackToBytes(NetProto::auto_id{}));
        Settle(1);
        for (int host = 0; host < 600; ++host) {
            RawSender sender(server->Port(),
                             "127.3." + std::to_string(1 + host / 200) + "." + std::to_string(1 + host % 200));
            for (int i = 0; i < 8; ++i) sender.Send(KeyRequest(random));
            server->Poll();
        }
        ASSERT_EQ(server->LinkCount(), MatchServer::MaxLinks);
        // Her link is gone: what she sends next lands on a new link that her stream does not fit.
        if (!c.keys) ann->AgreeKeys();
        Settle();
        ann->Login(TokenOf("ann"));
        Settle();
        EXPECT_FALSE(ann->loggedIn);
    }
}

// Forged links that ask for keys and then send frames of random ciphertext, 31 to a datagram, and
// links whose first frame does not decode: each frame and each close would be a line of the log.
// They are held to one line in the interval, and the next one says how many were left out.
TEST_F(MatchServerTest, ForgedFramesCannotFillTheLog) {
    std::mt19937 random(15);
    const auto flood = [&](int hosts) {
        for (int host = 0; host < hosts; ++host) {
            RawSender sender(server->Port(),
                             "127.2." + std::to_string(host / 200) + "." + std::to_string(1 + host % 200));
            std::vector<std::uint8_t> keys = KeyRequest(random);
            sender.Send(keys);
            std::vector<std::uint8_t> frames;
            for (std::uint32_t sn = 1; sn <= 31; ++sn) {
                std::vector<std::uint8_t> segment(keys.begin(), keys.begin() + Kcp::Overhead);
                for (int k = 0; k < 4; ++k) segment[std::size_t(12 + k)] = std::uint8_t(sn >> (8 * k));
                segment[20] = 8;  // the segment's length
                segment[21] = segment[22] = segment[23] = 0;
                segment.insert(segment.end(), {0, 6});  // a frame of 6 ciphered bytes
                for (int k = 0; k < 6; ++k) segment.push_back(std::uint8_t(random()));
                frames.insert(frames.end(), segment.begin(), segment.end());
            }
            sender.Send(frames);
            std::vector<std::uint8_t> cut = KeyRequest(random);
            cut[Kcp::Overhead + 1] = 1;  // a frame length shorter than its header
            sender.Send(cut);
            server->Poll();
        }
    };
    const auto peerLines = [] {
        int lines = 0;
        std::int64_t leftOut = 0;
        for (const LogRecord& record : Testing::CapturedLogs()) {
            if (record.logger != "Server.MatchConnection") continue;
            ++lines;
            for (const LogField& field : record.fields)
                if (field.name == "leftOut") leftOut += std::get<std::int64_t>(field.value);
        }
        return std::pair(lines, leftOut);
    };
    flood(300);
    EXPECT_EQ(peerLines(), std::pair(1, std::int64_t(0)));
    clock.AdvanceMillis(MatchServer::PeerLineIntervalMs);
    flood(1);
    const auto [lines, leftOut] = peerLines();
    EXPECT_EQ(lines, 2);
    // Of 300 hosts' 31 frames and 2 closes each, all but the first; a frame that happened to decode
    // as a known one makes no line.
    EXPECT_GT(leftOut, 300 * 31);
    EXPECT_LE(leftOut, 300 * 33 - 1);

    // A line alone in its interval tells of none left out.
    const auto closeOne = [&](int host) {
        RawSender sender(server->Port(), "127.2.250." + std::to_string(host));
        std::vector<std::uint8_t> cut = KeyRequest(random);
        cut[Kcp::Overhead + 1] = 1;
        sender.Send(cut);
        server->Poll();
    };
    clock.AdvanceMillis(MatchServer::PeerLineIntervalMs);
    closeOne(1);
    const auto third = peerLines();
    EXPECT_EQ(third.first, 3);
    clock.AdvanceMillis(MatchServer::PeerLineIntervalMs);
    closeOne(2);
    EXPECT_EQ(peerLines(), std::pair(4, third.second));

    // A frame of no kind that a client sends is a warning; a link closed before its login, which
    // may be anyone's, only information.
    int warnings = 0;
    for (const LogRecord& record : Testing::CapturedLogs()) {
        if (record.logger != "Server.MatchConnection") continue;
        const bool unknown = record.message.starts_with("unknown frame");
        warnings += unknown;
        EXPECT_EQ(record.level, unknown ? LogLevel::Warn : LogLevel::Info) << record.message;
    }
    EXPECT_GE(warnings, 1);
}

TEST_F(TwoPlayerMatchTest, ASeatStaysWithTheAddressThatLoggedInToIt) {
    Enter("ann", 2);
    Enter("bob", 2);
    const std::vector<std::uint8_t> annToken = TokenOf("ann");
    MatchClient& ann = Connect("ann", annToken, "127.0.0.1");
    MatchClient& bob = Join("bob");
    ASSERT_TRUE(ann.loggedIn);

    // Someone who learnt ann's token, from another address: refused, and ann's link goes on.
    MatchClient& thief = Connect("thief", annToken, "127.0.0.3");
    EXPECT_TRUE(thief.refused);
    EXPECT_EQ(thief.Count(Case::kLoadRoom), 0);
    RawSender spoof(server->Port(), "127.0.0.3");
    std::mt19937 random(13);
    for (int i = 0; i < 20; ++i) {
        std::vector<std::uint8_t> datagram = Junk(random, i % 2 == 1);
        for (int k = 0; k < 4; ++k) datagram[std::size_t(k)] = std::uint8_t(ann.Conv() >> (8 * k));
        spoof.Send(datagram);
    }
    Settle();
    Ready(ann);
    Ready(bob);
    EXPECT_EQ(ann.Count(Case::kGameStart), 1);
    EXPECT_EQ(bob.Count(Case::kGameStart), 1);

    // Ann herself may come back on a new link from her address.
    clients.erase("ann");
    EXPECT_EQ(Connect("ann", annToken, "127.0.0.1").Count(Case::kLoadRoom), 1);
}

// Garbage and mutated frames from a logged-in client close at most that link, never the server.
TEST_F(TwoPlayerMatchTest, MutatedInputNeverBreaksTheServer) {
    const auto [ann, bob] = PlayAnnAndBobToTheStart();
    std::mt19937 random(7);
    const std::string valid = [] {
        events::Event envelope;
        envelope.set_type(events::ETGameMessage);
        envelope.set_payload(Input(1, 1).SerializeAsString());
        return envelope.SerializeAsString();
    }();
    for (int round = 0; round < 300; ++round) {
        std::string mutated = valid;
        for (int flips = 1 + int(random() % 4); flips > 0; --flips) mutated[random() % mutated.size()] = char(random());
        if (round % 3 == 0) mutated.resize(random() % mutated.size());
        ann.SendEnvelope(mutated);
        if (round % 50 == 0) Settle(1);
    }
    Settle();
    EXPECT_TRUE(Testing::LogContains("match message that does not parse; dropped"));
    // Game messages that still parse, with whatever their mutated fields now say, reach the
    // kitchen's rules: inputs, boosters and reactions alike.
    SvMessages::GameMessage booster;
    booster.set_type(SvMessages::GameMessageTypeBoosterActivation);
    booster.mutable_boosteractivation()->set_characterid(1);
    booster.mutable_boosteractivation()->set_boosterid(2);
    const std::string messages[] = {Input(1, 3).SerializeAsString(), booster.SerializeAsString(),
                                    Tap(1, 4, 2, 4).SerializeAsString()};
    for (int round = 0; round < 600; ++round) {
        std::string mutated = messages[round % 3];
        for (int flips = 1 + int(random() % 3); flips > 0; --flips) mutated[random() % mutated.size()] = char(random());
        events::Event envelope;
        envelope.set_type(events::ETGameMessage);
        envelope.set_payload(mutated);
        ann.SendEnvelope(envelope.SerializeAsString());
        if (round % 20 == 0) Play(50);
    }
    Play(2000);
    // Raw bytes that are no frame at all end that link only.
    std::vector<std::uint8_t> junk(40);
    for (auto& byte : junk) byte = std::uint8_t(random());
    bob.SendRaw(junk);
    Settle();
    EXPECT_EQ(server->RoomCount(), 1u);
    ann.Send(Input(1, 2));
    Settle();
    EXPECT_GE(server->LinkCount(), 1u);
}

}  // namespace
}  // namespace Zestory::Server

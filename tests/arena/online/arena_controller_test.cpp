// The match flow against a scripted match link: what the client sends, how the server's flow
// messages drive the level, and the starts that must not run after the match is over.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "arena/arena_controller.h"
#include "arena/heard_events.h"
#include "arena/hud/hud_presenter.h"
#include "arena/online/arena_service_adapter.h"
#include "arena/online/online_level_fixture.h"
#include "arena/online/scripted_link.h"
#include "configs/booster_configs.h"
#include "core/avatars_controller.h"
#include "engine/engine_fixture.h"
#include "level/boosters/active_boosters.h"
#include "level/boosters/passive_boosters.h"
#include "level/countdown/timer_controller.h"
#include "level/input/game_input.h"
#include "level/result/level_result.h"
#include "net/transport/address_resolver.h"
#include "profile/local_profile.h"
#include "profile/profile_facade.h"
#include "profile/profile_fields.h"
#include "profile/profile_manager.h"
#include "profile/session_profile.h"
#include "support/fake_game_services.h"
#include "support/log_guard.h"
#include "support/stub_vexo.h"
#include "telemetry/analytics/analytic_manager.h"
#include "telemetry/analytics/arena_start_analytic.h"
#include "telemetry/analytics/attribution_trackers.h"
#include "telemetry/analytics/game_analytics.h"

namespace Zestory {
namespace {

using Testing::HeardEvents;

using Testing::OnlineLevelWorld;
using Testing::ScriptedLink;

struct MatchWorld : OnlineLevelWorld {
    ScriptedLink link;
    ArenaController& arena = Game::Arena();
    MatchWorld() {
        link.now = clock.WallMillis();
        arena.arenaService = [this] { return &link; };
        arena.ownUserId = [] { return std::string("me"); };
        arena.makeFinishGameController = [this] { return finish; };
        arena.RunArena("token-1", &loadingUI, nullptr, room().Now(), "match-1");
    }
    ~MatchWorld() {
        if (Game::Mode() == GameMode::Master) arena.ExitArena();
    }
    void Receive(std::int64_t at, const std::function<void(SvMessages::GameMessage&)>& fill) {
        link.Deliver(Message(at, fill));
    }
    // The server's finish of the level, with three served customers for the player.
    void ReceiveFinish(std::uint32_t levelId = 20201) {
        Receive(clock.WallMillis(), [&](auto& m) {
            auto& gameFinish = *m.mutable_gamefinish();
            gameFinish.mutable_activityinfo()->set_activityid(21);
            gameFinish.mutable_activityinfo()->set_levelid(levelId);
            gameFinish.set_matchid("match-1");
            // The player served 3 customers, the partner 5.
            for (const auto& player : level().GamePlayers()) {
                *gameFinish.add_players() = player;
                auto* result = gameFinish.add_results();
                result->set_characterid(player.characterid());
                auto* served = result->add_stats();
                served->set_type(SvMessages::LevelStatServedCustomers);
                served->set_value(player.characterid() == Testing::OwnCharacter ? 3 : 5);
            }
        });
    }
    bool LoadRoomAndStart() {
        if (!LoadRoomAndReady()) return false;
        Receive(clock.WallMillis(), [&](auto& m) { *m.mutable_gamestart() = StartOf(); });
        return FramesUntil([&] { return room().IsGameStarted(); }, 2000);
    }
    bool LoadRoomAndReady() {
        SvMessages::LoadRoom loadRoom = RoomOf(21, 20201);
        Receive(clock.WallMillis(), [&](auto& m) { *m.mutable_loadroom() = loadRoom; });
        return FramesUntil([&] { return Game::State().Is(GameState::WaitGameStart); });
    }
};

TEST(ArenaController, SendsReadyLeaveAndEmojiAsTheServerReadsThem) {
    MatchWorld world;
    ASSERT_EQ(world.link.connects, std::vector<std::string>{"token-1"});
    ASSERT_TRUE(world.LoadRoomAndReady());
    ASSERT_EQ(world.link.sent.size(), 1u);
    EXPECT_EQ(world.link.sent[0], ScriptedLink::Bytes("10 0A 1A 02 08 02")) << "ready";
    world.arena.SendPlayerReaction(1, 5);
    EXPECT_EQ(world.link.sent.back(), ScriptedLink::Bytes("10 0A 1A 0D 08 11 9A 01 08 08 01 12 04 05 00 00 00"));
    // The reaction is its id's four bytes, lowest first.
    world.arena.SendPlayerReaction(1, 0x0A0B0C0D);
    EXPECT_EQ(world.link.sent.back(), ScriptedLink::Bytes("10 0A 1A 0D 08 11 9A 01 08 08 01 12 04 0D 0C 0B 0A"));
    world.arena.FinishGame();
    EXPECT_EQ(world.link.sent.back(), ScriptedLink::Bytes("10 0A 1A 02 08 05")) << "leave";
    EXPECT_TRUE(world.room().IsCreated()) << "the player leaves only on the server's GameLeave";
}

// Each message that drives the match's flow is reported by its kind with the seconds since the
// match was run; the level's own messages and the readiness echo are not.
TEST(ArenaController, EachFlowMessageIsReportedByItsKindAsItArrives) {
    MatchWorld world;
    std::map<std::string, std::map<std::string, std::string>> events;
    Analytic::AnalyticManager manager{Analytic::AnalyticSdks{}, std::make_unique<HeardEvents>(events)};
    const auto reported = [&] {
        const std::string kind = events["arena_message"]["arena_message_type"];
        EXPECT_NEAR(std::stod(events["arena_message"]["time"]), world.room().TimePassedSinceMatchmakingStart(), 0.051)
            << kind;
        events.clear();
        return kind;
    };
    ASSERT_TRUE(world.LoadRoomAndReady());
    EXPECT_EQ(reported(), "LoadRoom");
    world.FramesUntil([] { return false; }, 40);
    world.Receive(world.clock.WallMillis(), [&](auto& m) { *m.mutable_gamestart() = world.StartOf(); });
    EXPECT_EQ(reported(), "GameStart");
    ASSERT_TRUE(world.FramesUntil([&] { return world.room().IsGameStarted(); }, 2000));
    world.Receive(world.clock.WallMillis(), [](auto& m) { m.mutable_gameready(); });
    world.Receive(world.clock.WallMillis(), [](auto& m) { m.mutable_stateupdate()->mutable_state(); });
    EXPECT_FALSE(events.contains("arena_message"));
    world.ReceiveFinish();
    EXPECT_EQ(reported(), "GameFinish");
    world.Receive(world.clock.WallMillis(), [](auto& m) { m.mutable_gameleave(); });
    EXPECT_EQ(reported(), "GameLeave");
}

// The matchmaking funnel's steps as "<action> <level id>".
struct Funnel final : Analytic::AttributionAbstractAnalyticTracker {
    std::vector<std::string>& steps;
    explicit Funnel(std::vector<std::string>& into) : steps(into) {}
    void LogEvent(std::string_view eventType, const Analytic::AnalyticParams* parameters) override {
        if (eventType != "matchmaking" || !parameters) return;
        std::map<std::string, std::string> fields;
        for (const auto& [key, value] : *parameters) fields[key] = Analytic::ValueText(value);
        steps.push_back(fields["action"] + " " + fields["level_id"]);
    }
};

// The matchmaking funnel of a match: each step reported as it is reached, from the loaded room on
// naming its level.
TEST(ArenaController, EachStepOfAMatchsStartIsReportedInTurn) {
    MatchWorld world;
    std::vector<std::string> steps;
    Analytic::AnalyticManager manager{Analytic::AnalyticSdks{}, std::make_unique<Funnel>(steps)};
    auto funnel = std::make_shared<Analytic::ArenaStartAnalytic>(std::nullopt, 0, 0, 0, std::nullopt);
    world.arena.RunArena("token-2", &world.loadingUI, funnel, world.room().Now(), "match-2");
    ASSERT_TRUE(world.LoadRoomAndStart());
    EXPECT_EQ(steps, (std::vector<std::string>{"connecting_to_server 0", "connected_to_server 20201",
                                               "start_loading_resources 20201", "waiting_for_game_start 20201",
                                               "game_start_initial 20201"}));
}

// A match's first start reports the partner's kitchen upgrades as the server sent them.
TEST(ArenaController, TheStartReportsThePartnersKitchenUpgrades) {
    MatchWorld world;
    std::map<std::string, std::map<std::string, std::string>> events;
    Analytic::AnalyticManager manager{Analytic::AnalyticSdks{}, std::make_unique<HeardEvents>(events)};
    SvMessages::LoadRoom room = world.RoomOf(21, 20201);
    for (auto& player : *room.mutable_players()) player.set_kitchenupgrade(player.userid() == "me" ? 3 : 7);
    world.Receive(world.clock.WallMillis(), [&](auto& m) { *m.mutable_loadroom() = room; });
    ASSERT_TRUE(world.FramesUntil([] { return Game::State().Is(GameState::WaitGameStart); }));
    world.Receive(world.clock.WallMillis(), [&](auto& m) { *m.mutable_gamestart() = world.StartOf(); });
    ASSERT_TRUE(world.FramesUntil([&] { return world.room().IsGameStarted(); }, 2000));
    ASSERT_TRUE(events.contains("start_level"));
    EXPECT_EQ(events["start_level"]["opponent_kicthen_upgrades"], "7");
}

// A booster tap in a match is sent and fired only when the booster would do something: the
// multiplier with no customer seated changes nothing, fast cooking always helps.
TEST(ArenaController, ABoosterTapIsSentOnlyWhenTheBoosterWouldHelp) {
    constexpr std::uint32_t Money = 1, FastCooking = 2;
    MatchWorld world;
    SvMessages::LoadRoom loadRoom = world.RoomOf(21, 20201);
    for (auto& player : *loadRoom.mutable_players())
        if (player.userid() == "me")
            for (const std::uint32_t id : {Money, FastCooking}) {
                auto* booster = player.mutable_boosters()->add_active();
                booster->set_id(id);
                booster->set_count(2);
            }
    world.Receive(world.clock.WallMillis(), [&](auto& m) { *m.mutable_loadroom() = loadRoom; });
    ASSERT_TRUE(world.FramesUntil([&] { return Game::State().Is(GameState::WaitGameStart); }));
    world.Receive(world.clock.WallMillis(), [&](auto& m) { *m.mutable_gamestart() = world.StartOf(); });
    ASSERT_TRUE(world.FramesUntil([&] { return world.room().IsGameStarted(); }, 2000));
    ActiveBoostersController& boosters = *world.level().GetActiveBoostersController();
    const auto uses = [&](std::uint32_t id) {
        for (const auto* booster : boosters.GetActiveBoosters(Testing::OwnCharacter))
            if (booster->BoosterId == id) return booster->RemainingUsageCount;
        return 99u;
    };
    const struct {
        std::uint32_t booster;
        bool sent;
    } taps[] = {{Money, false}, {FastCooking, true}};
    const BaseCharacter& cook = *world.level().GetCharacterController()->GetPlayer();
    for (const auto& tap : taps) {
        SCOPED_TRACE(tap.booster);
        ASSERT_EQ(uses(tap.booster), 2u);
        // The cook is on its way somewhere: a booster that fires stops the walk.
        const Coord from = cook.PathFollower().GetCell()->coord;
        world.room().OnCellInput({from.x, from.y == 4 ? 5 : 4});
        ASSERT_TRUE(world.FramesUntil([&] { return cook.PathFollower().IsMoving(); }, 50));
        const std::size_t before = world.link.sent.size();
        world.arena.ActivateBoosterHandler(tap.booster);
        EXPECT_EQ(cook.PathFollower().IsMoving(), !tap.sent);
        EXPECT_EQ(uses(tap.booster), tap.sent ? 1u : 2u);
        // The server reads whose booster it is and which one.
        std::vector<SvMessages::BoosterActivation> activations;
        for (std::size_t i = before; i < world.link.sent.size(); ++i) {
            SvEvents::Event envelope;
            SvMessages::GameMessage sent;
            ASSERT_TRUE(envelope.ParseFromString(world.link.sent[i]));
            ASSERT_TRUE(sent.ParseFromString(envelope.payload()));
            if (sent.type() == SvMessages::GameMessageTypeBoosterActivation)
                activations.push_back(sent.boosteractivation());
        }
        ASSERT_EQ(activations.size(), tap.sent ? 1u : 0u);
        if (!tap.sent) continue;
        EXPECT_EQ(activations[0].characterid(), Testing::OwnCharacter);
        EXPECT_EQ(activations[0].boosterid(), tap.booster);
    }
}

// The HUD's record of each cook: its clean name, whether it is the player, and the boosters the
// server gave it, active and passive; the partner was given none.
TEST(ArenaController, TheHudsRecordOfEachCookCarriesItsNameAndItsOwnBoosters) {
    MatchWorld world;
    SvMessages::LoadRoom loadRoom = world.RoomOf(21, 20201);
    for (auto& player : *loadRoom.mutable_players())
        if (player.userid() == "me") {
            for (const std::uint32_t id : {1u, 2u}) {
                auto* booster = player.mutable_boosters()->add_active();
                booster->set_id(id);
                booster->set_count(2);
            }
            auto* passive = player.mutable_boosters()->add_passive();
            passive->set_id(1);
            passive->set_count(1);
        }
    world.Receive(world.clock.WallMillis(), [&](auto& m) { *m.mutable_loadroom() = loadRoom; });
    ASSERT_TRUE(world.FramesUntil([&] { return Game::State().Is(GameState::WaitGameStart); }));
    const ArenaCharacterInfo me = HudPresenter::MakeCharacterInfo(world.level(), Testing::OwnCharacter);
    EXPECT_EQ(me.Name, "Me");
    EXPECT_TRUE(me.IsPlayer);
    std::vector<std::uint32_t> active, passive;
    for (const auto* booster : me.ActiveBoosters) active.push_back(booster->BoosterId);
    for (const auto* booster : me.PassiveBoosters) passive.push_back(booster->BoosterId);
    EXPECT_EQ(active, (std::vector<std::uint32_t>{1, 2}));
    EXPECT_EQ(passive, std::vector<std::uint32_t>{1});
    const ArenaCharacterInfo mate = HudPresenter::MakeCharacterInfo(world.level(), Testing::MateCharacter);
    EXPECT_EQ(mate.Name, "Mate");
    EXPECT_FALSE(mate.IsPlayer);
    EXPECT_TRUE(mate.ActiveBoosters.empty());
    EXPECT_TRUE(mate.PassiveBoosters.empty());
    // Each cook's elements go to the side of the HUD of the half of the kitchen it stands in.
    EXPECT_NE(me.IsRightSide, mate.IsRightSide);
}

// The HUD's face of each cook: the picture's address when the cook asks to ignore the game's
// avatars and has one, else the match look of the built-in avatar it names; a player who sent
// none wears the profile's preferred avatar, another cook none.
TEST(ArenaController, TheHudsRecordOfEachCookWearsItsAvatarOrThePlayersPreferredOne) {
    using Fill = std::function<void(SvMessages::GamePlayer&)>;
    const Fill none = [](auto& p) { p.clear_avatarinfo(); };
    const Fill builtIn = [](auto& p) { p.mutable_avatarinfo()->set_avatarid(2); };
    const Fill picture = [](auto& p) {
        p.mutable_avatarinfo()->set_avatarid(2);
        p.mutable_avatarinfo()->set_ignoregameavatar(true);
        p.mutable_avatarinfo()->set_avatarurl("https://pictures.invalid/cook.png");
    };
    const Fill noPicture = [](auto& p) {
        p.mutable_avatarinfo()->set_avatarid(2);
        p.mutable_avatarinfo()->set_ignoregameavatar(true);
    };
    struct Case {
        const char* name;
        Fill mine, mates;
        std::string myAvatar, mateAvatar;
    };
    const Case cases[] = {
        {"none sent", none, none, "avatar_burger", ""},
        {"built-in", builtIn, builtIn, "avatar_tomato_arena", "avatar_tomato_arena"},
        {"pictures", picture, noPicture, "https://pictures.invalid/cook.png", "avatar_tomato_arena"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MatchWorld world;
        AvatarsController avatars(nullptr, {});
        avatars.Initialize(*world.balance.GetConfig<Configs::AvatarsConfigEntity>());
        AvatarsController* before = std::exchange(Game::avatarsController, &avatars);
        // The profile prefers its built-in avatar 3.
        Profile::AvatarsSynchedField& own = Game::Profile().Avatars();
        auto selected = std::make_shared<pdata::Avatars>();
        selected->set_selected(3);
        own.Initialize(5, [selected]() -> std::shared_ptr<const pdata::Avatars> { return selected; });
        own.InitializeBuiltinAndSocialAvatars(Game::Profile().SharedSettings(),
                                              world.balance.GetConfig<Configs::AvatarsConfigEntity>());
        SvMessages::LoadRoom loadRoom = world.RoomOf(21, 20201);
        for (auto& player : *loadRoom.mutable_players()) (player.userid() == "me" ? c.mine : c.mates)(player);
        world.Receive(world.clock.WallMillis(), [&](auto& m) { *m.mutable_loadroom() = loadRoom; });
        ASSERT_TRUE(world.FramesUntil([&] { return Game::State().Is(GameState::WaitGameStart); }));
        const ArenaCharacterInfo me = HudPresenter::MakeCharacterInfo(world.level(), Testing::OwnCharacter);
        const ArenaCharacterInfo mate = HudPresenter::MakeCharacterInfo(world.level(), Testing::MateCharacter);
        Game::avatarsController = before;
        EXPECT_EQ(me.Avatar, c.myAvatar);
        EXPECT_EQ(mate.Avatar, c.mateAvatar);
    }
}

// A single network player is the player of a network match whose level has no other cook.
TEST(ArenaController, OnlyANetworkLevelOfOneCookHasASingleNetworkPlayer) {
    {
        MatchWorld world;
        EXPECT_FALSE(Game::IsSingleNetworkPlayer()) << "no level";
        ASSERT_TRUE(world.LoadRoomAndReady());
        EXPECT_FALSE(Game::IsSingleNetworkPlayer()) << "two cooks";
    }
    MatchWorld world;
    const SvMessages::LoadRoom both = world.RoomOf(21, 20201);
    SvMessages::LoadRoom alone = both;
    alone.clear_players();
    alone.clear_bots();
    for (const auto& player : both.players())
        if (player.userid() == "me") *alone.add_players() = player;
    auto& cells = *alone.mutable_env()->mutable_cells();
    cells.erase(std::remove_if(cells.begin(), cells.end(),
                               [](const SvMessages::Cell& cell) {
                                   return cell.content().type() == SvMessages::Character &&
                                          cell.content().itemid() == Testing::MateCharacter;
                               }),
                cells.end());
    world.Receive(world.clock.WallMillis(), [&](auto& m) { *m.mutable_loadroom() = alone; });
    ASSERT_TRUE(world.FramesUntil([&] { return Game::State().Is(GameState::WaitGameStart); }));
    ASSERT_EQ(world.level().GetCharacterController()->Characters().size(), 1u);
    EXPECT_TRUE(Game::IsSingleNetworkPlayer());
    Game::SetMode(GameMode::Offline);
    EXPECT_FALSE(Game::IsSingleNetworkPlayer()) << "not in an offline level";
    Game::SetMode(GameMode::Master);
}

// Without a link of its own the match takes the back-end client's match link, and its clocks
// read it; with no client at all they fall back to the room's clock and no round trip.
TEST(ArenaController, WithoutALinkOfItsOwnTheMatchTakesTheBackEndClientsOne) {
    struct Client : Testing::StubVexo {
        ScriptedLink link;
        IArenaService& ArenaService() override { return link; }
    };
    MatchWorld world;
    world.arena.ExitArena();
    world.arena.arenaService = nullptr;
    auto client = std::make_shared<Client>();
    client->link.now = 123'456;
    Game::SetVexo(client);
    world.arena.RunArena("token-9", &world.loadingUI, nullptr, world.room().Now(), "match-9");
    EXPECT_EQ(client->link.connects, std::vector<std::string>{"token-9"});
    EXPECT_EQ(world.arena.ServerTime(), 123'456);
    EXPECT_EQ(world.arena.HeartbeatRtt(), 0);
    world.arena.ExitArena();
    Game::SetVexo(nullptr);
    EXPECT_EQ(world.arena.ServerTime(), std::int64_t(world.room().Now() * 1000));
    EXPECT_EQ(world.arena.HeartbeatRtt(), ArenaController::NoLinkRtt);
    // With neither, the match has no link to connect over, and says so.
    {
        Testing::ExpectLogError none("no match link to connect");
        world.arena.RunArena("token-10", &world.loadingUI, nullptr, world.room().Now(), "match-10");
        EXPECT_EQ(client->link.connects, std::vector<std::string>{"token-9"}) << "the old link is not taken";
        world.arena.ExitArena();
    }
}

TEST(ArenaController, OnlyTheServersLeavePayloadReturnsToTheLobby) {
    MatchWorld world;
    ASSERT_TRUE(world.LoadRoomAndReady());
    world.link.Deliver("10 0A 1A 02 08 05");
    world.Frame();
    EXPECT_TRUE(world.room().IsCreated()) << "a leave type without its payload is nothing";
    world.link.Deliver("10 0A 1A 04 08 05 3A 00");
    world.Frame();
    EXPECT_FALSE(world.room().IsCreated());
    EXPECT_EQ(Game::Mode(), GameMode::None);
    EXPECT_EQ(world.link.closes, 1);
}

// The partner is shown on the loading screen with its name as sent and its avatar: its picture's
// address when it asks to ignore the game's avatars, else the built-in avatar it names, and the
// built-in avatar 1 when it sent no avatar at all.
TEST(ArenaController, TheLoadingScreenShowsThePartnerWithItsAvatarOrTheFirstOne) {
    struct Case {
        std::function<void(SvMessages::GamePlayer&)> avatar;
        std::uint32_t builtIn;
        std::string url;
    };
    const Case cases[] = {
        {[](auto& p) { p.clear_avatarinfo(); }, 1, ""},
        {[](auto& p) { p.mutable_avatarinfo()->set_avatarid(3); }, 3, ""},
        {[](auto& p) {
             p.mutable_avatarinfo()->set_ignoregameavatar(true);
             p.mutable_avatarinfo()->set_avatarurl("https://pictures.invalid/mate.png");
         },
         0, "https://pictures.invalid/mate.png"},
    };
    for (const Case& c : cases) {
        MatchWorld world;
        AvatarsController avatars(nullptr, {});
        avatars.Initialize(*world.balance.GetConfig<Configs::AvatarsConfigEntity>());
        AvatarsController* before = std::exchange(Game::avatarsController, &avatars);
        SvMessages::LoadRoom loadRoom = world.RoomOf(21, 20201);
        for (auto& player : *loadRoom.mutable_players())
            if (player.userid() == "mate") c.avatar(player);
        world.Receive(world.clock.WallMillis(), [&](auto& m) { *m.mutable_loadroom() = loadRoom; });
        world.FramesUntil([&] { return Game::State().Is(GameState::WaitGameStart); });
        Game::avatarsController = before;
        ASSERT_EQ(world.loadingUI.opponents.size(), 1u);
        EXPECT_EQ(world.loadingUI.opponents[0].Name, "Mate");
        const std::string expected =
            c.url.empty() ? avatars.GetAvatarBuiltinKey(c.builtIn, false).value_or("?") : c.url;
        EXPECT_EQ(world.loadingUI.opponents[0].Avatar, expected) << c.builtIn;
        EXPECT_EQ(world.arena.PartnerCharacterId(), Testing::MateCharacter);
    }
}

TEST(ArenaController, AGameStartRunsTheIntroThenStartsTheLevelAtTheServersTime) {
    MatchWorld world;
    ASSERT_TRUE(world.LoadRoomAndReady());
    EXPECT_EQ(world.room().LevelId(), 20201u) << "the room knows the match's level";
    const std::int64_t start = world.clock.WallMillis() + 2000;
    world.Receive(world.clock.WallMillis(), [&](auto& m) {
        *m.mutable_gamestart() = world.StartOf(7);
        m.mutable_gamestart()->set_starttimems(start);
    });
    EXPECT_TRUE(world.arena.HasPendingStart());
    ASSERT_TRUE(world.FramesUntil([&] { return world.room().IsGameStarted(); }, 2000));
    EXPECT_TRUE(Game::State().Is(GameState::Arena));
    // The level's clock runs its whole duration from the server's start.
    const ITimerController* countdown = world.level().GetTimerController();
    ASSERT_NE(countdown, nullptr);
    EXPECT_TRUE(countdown->IsRunning());
    const std::int64_t duration = world.level().GetConfig().timerms();
    ASSERT_GT(duration, 2000);
    EXPECT_EQ(countdown->LevelDuration(), duration);
    // The scripted link's server time, which the level reads, follows the stepped clock from here.
    world.FramesUntil([&] {
        world.link.now = world.clock.WallMillis();
        return world.link.now >= start + 1000;
    });
    EXPECT_NEAR(double(countdown->TimeLeft()), double(duration - 1000), 40);
    world.level().GetGameInput()->OnInput({3, 3}, Testing::OwnCharacter);
    SvEvents::Event envelope;
    ASSERT_TRUE(envelope.ParseFromString(world.link.sent.back()));
    SvMessages::GameMessage input;
    ASSERT_TRUE(input.ParseFromString(envelope.payload()));
    ASSERT_EQ(input.playerinput().inputitems_size(), 1);
    EXPECT_EQ(input.playerinput().inputitems(0).id(), 8u) << "after FinishedInputID 7";
    // The start is spent: a start sent again after a reconnect runs too, and the inputs go on from its number.
    EXPECT_FALSE(world.arena.HasPendingStart());
    world.Receive(world.clock.WallMillis(), [&](auto& m) {
        *m.mutable_gamestart() = world.StartOf(12);
        m.mutable_gamestart()->set_starttimems(start);
    });
    ASSERT_TRUE(world.FramesUntil([&] { return !world.arena.HasPendingStart(); }, 2000));
    world.level().GetGameInput()->OnInput({3, 3}, Testing::OwnCharacter);
    ASSERT_TRUE(envelope.ParseFromString(world.link.sent.back()));
    ASSERT_TRUE(input.ParseFromString(envelope.payload()));
    ASSERT_EQ(input.playerinput().inputitems_size(), 1);
    EXPECT_EQ(input.playerinput().inputitems(0).id(), 13u) << "after FinishedInputID 12";
}

TEST(ArenaController, APendingStartIsDroppedWhenTheMatchEnds) {
    enum Ending { Left, Finished, Error, FinishedUnknown };
    for (const Ending ending : {Left, Finished, Error, FinishedUnknown}) {
        MatchWorld world;
        ASSERT_TRUE(world.LoadRoomAndReady());
        world.Receive(world.clock.WallMillis(), [&](auto& m) {
            *m.mutable_gamestart() = world.StartOf();
            m.mutable_gamestart()->set_starttimems(world.clock.WallMillis() + 3000);
        });
        ASSERT_TRUE(world.arena.HasPendingStart());
        if (ending == Left) world.link.Deliver("10 0A 1A 04 08 05 3A 00");
        if (ending == Finished)
            world.Receive(world.clock.WallMillis(), [&](auto& m) {
                m.mutable_gamefinish()->mutable_activityinfo()->set_activityid(21);
                m.mutable_gamefinish()->mutable_activityinfo()->set_levelid(20201);
                for (const auto& player : world.level().GamePlayers()) *m.mutable_gamefinish()->add_players() = player;
            });
        if (ending == FinishedUnknown) {
            Testing::ExpectLogError unknown("GameFinish of an unknown level");
            world.Receive(world.clock.WallMillis(), [&](auto& m) {
                m.mutable_gamefinish()->mutable_activityinfo()->set_activityid(21);
                m.mutable_gamefinish()->mutable_activityinfo()->set_levelid(999);
            });
            EXPECT_EQ(unknown.Count(), 1);
        }
        if (ending == Error) {
            SvEvents::ArenaError error;
            error.set_code(SvEvents::ArenaError::WaitingClientsFailed);
            world.link.ReceiveErrorMessageEvent.Raise(error);
        }
        EXPECT_FALSE(world.arena.HasPendingStart()) << ending;
        world.FramesUntil([] { return false; }, 400);
        EXPECT_FALSE(Game::State().Is(GameState::Arena)) << ending;
        EXPECT_FALSE(world.room().IsGameStarted()) << ending;
    }
}

TEST(ArenaController, FlowMessagesThatNameNothingAreRefused) {
    MatchWorld world;
    {
        Testing::ExpectLogError expected("GameStart before LoadRoom dropped");
        world.Receive(world.clock.WallMillis(), [](auto& m) { m.mutable_gamestart()->set_starttimems(1); });
        EXPECT_FALSE(world.arena.HasPendingStart());
    }
    {
        // A level's message before any level was loaded has nobody to play it: it is dropped.
        Testing::ExpectLogError dropped("messagesProcessor is null");
        world.Receive(world.clock.WallMillis(), [](auto& m) { m.mutable_stateupdate()->mutable_state(); });
        EXPECT_EQ(dropped.Count(), 1);
    }
    Testing::ExpectLogError unknown("LoadRoom of an unknown level");
    world.Receive(world.clock.WallMillis(), [](auto& m) {
        m.mutable_loadroom()->mutable_activityinfo()->set_activityid(21);
        m.mutable_loadroom()->mutable_activityinfo()->set_levelid(999);
    });
    EXPECT_FALSE(world.room().IsCreated());
    EXPECT_EQ(unknown.Count(), 1);
}

TEST(ArenaController, TheServersFinishIsHandedToTheFinishFlowOnce) {
    MatchWorld world;
    ASSERT_TRUE(world.LoadRoomAndStart());
    // Two taps of the player: the level counts them, the server's finish does not carry them.
    world.level().GetGameInput()->OnInput({3, 3}, Testing::OwnCharacter);
    world.level().GetGameInput()->OnInput({5, 2}, Testing::OwnCharacter);
    ASSERT_EQ(world.level().stats->Clicks, 2u);
    const auto finish = [&](std::uint32_t levelId) { world.ReceiveFinish(levelId); };
    {
        Testing::ExpectLogError unknown("GameFinish of an unknown level");
        finish(999);
        EXPECT_TRUE(Game::State().Is(GameState::Arena)) << "a finish of another level is refused";
    }
    const double finishedAt = world.room().TimePassedSinceMatchmakingStart();
    ASSERT_GT(finishedAt, 0.5);
    std::map<std::string, std::map<std::string, std::string>> events;
    Analytic::AnalyticManager manager{Analytic::AnalyticSdks{}, std::make_unique<HeardEvents>(events)};
    finish(20201);
    // The finish reports the link's round trip with the seconds since the matchmaking's start.
    ASSERT_TRUE(events.contains("rtt"));
    EXPECT_NEAR(std::stod(events["rtt"]["time"]), finishedAt, 0.051);
    events.erase("rtt");
    finish(20201);
    EXPECT_FALSE(events.contains("rtt")) << "once";
    EXPECT_TRUE(Game::State().Is(GameState::ArenaFinish));
    ASSERT_TRUE(world.FramesUntil([&] { return !world.finish->received.empty(); }, 2000));
    world.FramesUntil([] { return false; }, 100);
    ASSERT_EQ(world.finish->received.size(), 1u) << "the second finish is ignored";
    EXPECT_TRUE(world.level().IsLevelFinished()) << "the running level itself ends with the finish";
    const LevelResult& result = world.finish->received[0]->levelResult;
    EXPECT_EQ(result.LevelId, 20201u);
    EXPECT_EQ(result.ActivityId, 21u);
    EXPECT_EQ(result.MatchId, "match-1");
    EXPECT_EQ(result.MateId(), "mate");
    EXPECT_FALSE(result.IsResultAlreadyShowed);
    EXPECT_EQ(Game::Profile().Session().MateId(), "mate");
    // A co-operative level: the team's count, and the player's own share of it.
    EXPECT_TRUE(result.IsCoop);
    EXPECT_EQ(result.PlayerCharacterId, Testing::OwnCharacter);
    EXPECT_EQ(result.GoalCount, 8u);
    EXPECT_EQ(result.OriginalStats->GetWalletValue(Testing::OwnCharacter, CharacterWalletField::ServedCustomers), 3u);
    EXPECT_EQ(result.OriginalStats->Clicks, 2u) << "the level's own counts go on with the server's";
    // The finish reports the seconds from the matchmaking's start to the server's finish.
    events.clear();
    result.SendLeaveAnalytic(Game::Analytics());
    ASSERT_TRUE(events.contains("finish_level"));
    EXPECT_NEAR(std::stod(events["finish_level"]["time"]), finishedAt, 0.051);
}

TEST(ArenaController, AFinishBeforeAnyLevelLoadedIsShownForAKnownLevelAndRefusedForAnUnknownOne) {
    MatchWorld world;
    ASSERT_EQ(world.room().GetGameLevel(), nullptr);
    const auto finish = [&](std::uint32_t levelId) {
        world.Receive(world.clock.WallMillis(), [&](auto& m) {
            auto& gameFinish = *m.mutable_gamefinish();
            gameFinish.mutable_activityinfo()->set_activityid(21);
            gameFinish.mutable_activityinfo()->set_levelid(levelId);
            gameFinish.set_matchid("match-1");
            gameFinish.add_players()->set_userid("me");
            // A bot stood in for the partner: it has no user id.
            gameFinish.add_players()->set_characterid(1);
        });
    };
    {
        Testing::ExpectLogError unknown("GameFinish of an unknown level");
        finish(999);
        EXPECT_EQ(unknown.Count(), 1);
        EXPECT_FALSE(Game::State().Is(GameState::ArenaFinish));
    }
    // The finish flow that the match began with shows it: none is made anew.
    int made = 0;
    world.arena.makeFinishGameController = [&made]() -> std::shared_ptr<IFinishGameControllerActions> {
        ++made;
        return std::make_shared<Testing::KeptFinish>();
    };
    finish(20201);
    EXPECT_TRUE(Game::State().Is(GameState::ArenaFinish));
    ASSERT_TRUE(world.FramesUntil([&] { return !world.finish->received.empty(); }, 2000));
    const LevelResult& result = world.finish->received[0]->levelResult;
    EXPECT_EQ(result.LevelId, 20201u);
    EXPECT_EQ(result.ActivityId, 21u);
    EXPECT_EQ(result.MatchId, "match-1");
    EXPECT_EQ(result.MateId(), "bot");
    EXPECT_EQ(Game::Profile().Session().MateId(), "bot");
    EXPECT_EQ(made, 0);
    // A start after it still has no level to start: it is dropped.
    Testing::ExpectLogError dropped("GameStart before LoadRoom dropped");
    world.Receive(world.clock.WallMillis(), [](auto& m) { m.mutable_gamestart()->set_starttimems(1); });
    EXPECT_EQ(dropped.Count(), 1);
    EXPECT_FALSE(world.arena.HasPendingStart());
}

// A finish flow whose window is open from the moment it has a result; it keeps the emojis shown.
struct ShownFinish : Testing::KeptFinish {
    std::vector<std::pair<std::uint32_t, std::int32_t>> emojis;
    bool IsFinishGameWindowActive() override { return !received.empty(); }
    void ShowAnimatedEmoji(std::uint32_t author, std::int32_t id) override { emojis.emplace_back(author, id); }
};

// Over the finish screen of a level played here both cooks' emojis show; only the player's own is
// reported, as sent from the result window.
TEST(ArenaController, OverTheFinishScreenOfAPlayedLevelOnlyThePlayersEmojiIsReported) {
    MatchWorld world;
    auto shown = std::make_shared<ShownFinish>();
    world.arena.FinishGameController = shown;
    world.arena.makeFinishGameController = [shown] { return shown; };
    ASSERT_TRUE(world.LoadRoomAndStart());
    world.ReceiveFinish();
    ASSERT_TRUE(world.FramesUntil([&] { return !shown->received.empty(); }, 2000));
    std::map<std::string, std::map<std::string, std::string>> events;
    Analytic::AnalyticManager manager{Analytic::AnalyticSdks{}, std::make_unique<HeardEvents>(events)};
    Game::Analytics().SetupConfigs(&world.balance);
    world.arena.ShowPlayerReaction(Testing::MateCharacter, 2);
    EXPECT_FALSE(events.contains("emote_sent")) << "the partner's";
    world.arena.ShowPlayerReaction(Testing::OwnCharacter, 1);
    Game::Analytics().SetupConfigs(nullptr);
    EXPECT_EQ(shown->emojis, (std::vector<std::pair<std::uint32_t, std::int32_t>>{{Testing::MateCharacter, 2},
                                                                                  {Testing::OwnCharacter, 1}}));
    EXPECT_EQ(events["emote_sent"],
              (std::map<std::string, std::string>{{"emote_id", "emoji_thumbs_up"}, {"state", "result_window"}}));
}

// A finish that comes before any level (a match rejoined after its end) still shows the partner's
// emojis on the finish screen, on the match's clock, in a game that never loaded a match before.
TEST(ArenaController, AfterAFinishWithoutALevelThePartnersEmojiShowsOnTheFinishScreen) {
    MatchWorld world;
    auto shown = std::make_shared<ShownFinish>();
    world.arena.ExitArena();
    world.room().SetMatchLink(nullptr, nullptr);
    world.arena.makeFinishGameController = [shown] { return shown; };
    world.arena.RunArena("token-2", &world.loadingUI, nullptr, world.room().Now(), "match-2");
    world.Receive(world.clock.WallMillis(), [&](auto& m) {
        auto& gameFinish = *m.mutable_gamefinish();
        gameFinish.mutable_activityinfo()->set_activityid(21);
        gameFinish.mutable_activityinfo()->set_levelid(20201);
        gameFinish.set_matchid("match-2");
        gameFinish.add_players()->set_userid("me");
        auto& mate = *gameFinish.add_players();
        mate.set_userid("mate");
        mate.set_characterid(1);
    });
    ASSERT_TRUE(world.FramesUntil([&] { return !shown->received.empty(); }, 2000));
    world.Receive(world.clock.WallMillis(), [](auto& m) {
        m.mutable_playerreaction()->set_characterid(1);
        m.mutable_playerreaction()->set_reaction(std::string("\x07\0\0\0", 4));
    });
    world.FramesUntil([] { return false; }, 5);
    EXPECT_EQ(shown->emojis, (std::vector<std::pair<std::uint32_t, std::int32_t>>{{1, 7}}));
}

// The link's adapter connects again with the token it keeps, across a pause, and not once the
// token is forgotten.
TEST(ArenaServiceAdapter, ConnectsAgainWithItsTokenUntilTheTokenIsForgotten) {
    ScriptedLink link;
    ArenaServiceAdapter adapter(link);
    adapter.StartClient("token-7", 0);
    adapter.Close(false);
    adapter.ConnectInternal();
    EXPECT_EQ(link.connects, (std::vector<std::string>{"token-7", "token-7"}));
    adapter.Close(true);
    EXPECT_FALSE(adapter.HasToken());
    adapter.ConnectInternal();
    EXPECT_EQ(link.connects.size(), 2u);
    EXPECT_TRUE(Testing::LogContains("no match token to connect with"));
    EXPECT_EQ(link.closes, 2);
}

// The adapter passes on the link's messages, errors and closes while connected, each once also
// after a second start, and none of them once it has closed.
TEST(ArenaServiceAdapter, PassesOnWhatTheLinkTellsOnlyWhileConnected) {
    ScriptedLink link;
    ArenaServiceAdapter adapter(link);
    std::vector<std::string> told;
    Trackable owner;
    adapter.ReceiveMessageEvent.Add(owner, [&](const SvMessages::GameMessage&) { told.push_back("message"); });
    adapter.ReceiveArenaErrorEvent.Add(owner,
                                       [&](const SvEvents::ArenaError& e) { told.push_back("error " + e.message()); });
    adapter.CloseEvent.Add(owner, [&](int code, const std::string& reason) {
        told.push_back("close " + std::to_string(code) + " " + reason);
    });
    const auto tellAll = [&] {
        link.Deliver(SvMessages::GameMessage());
        SvEvents::ArenaError error;
        error.set_message("full");
        link.ReceiveErrorMessageEvent.Raise(error);
        link.CloseEvent.Raise(4, "gone");
    };
    adapter.StartClient("token-7", 0);
    adapter.StartClient("token-7", 0);
    tellAll();
    EXPECT_EQ(told, (std::vector<std::string>{"message", "error full", "close 4 gone"}));
    told.clear();
    adapter.Close(false);
    tellAll();
    EXPECT_TRUE(told.empty());
}

TEST(ArenaController, AfterAnArenaErrorAResumeDoesNotConnectWithoutAToken) {
    MatchWorld world;
    world.arena.CloseInternal();
    world.arena.ConnectInternal();
    EXPECT_EQ(world.link.connects.size(), 2u) << "a pause keeps the token";
    SvEvents::ArenaError error;
    error.set_code(SvEvents::ArenaError::MatchClosed);
    world.link.ReceiveErrorMessageEvent.Raise(error);
    world.arena.ConnectInternal();
    EXPECT_EQ(world.link.connects.size(), 2u);
}

// A match server's error before the play ends the matchmaking funnel, naming whose wait ran out;
// once the match plays, an error tells the funnel nothing more.
TEST(ArenaController, AnErrorBeforeThePlayEndsTheFunnelByWhoseWaitRanOut) {
    using E = SvEvents::ArenaError;
    enum class Stage { Connecting, Loading, Waiting, Playing };
    const struct {
        Stage stage;
        E::ErrorCode code;
        const char* last;
    } cases[] = {
        {Stage::Connecting, E::WaitingAccountsFailed, "end_opponent_timeout 0"},
        {Stage::Loading, E::WaitingClientsFailed, "end_opponent_timeout 20201"},
        {Stage::Waiting, E::MatchClosed, "end_my_timeout 20201"},
        {Stage::Waiting, E::Common, "waiting_for_game_start 20201"},
        {Stage::Playing, E::JoinArenaFailed, "game_start_initial 20201"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.last);
        MatchWorld world;
        std::vector<std::string> steps;
        Analytic::AnalyticManager manager{Analytic::AnalyticSdks{}, std::make_unique<Funnel>(steps)};
        auto funnel = std::make_shared<Analytic::ArenaStartAnalytic>(std::nullopt, 0, 0, 0, std::nullopt);
        world.arena.RunArena("token-2", &world.loadingUI, funnel, world.room().Now(), "match-2");
        if (c.stage == Stage::Loading) {
            world.Receive(world.clock.WallMillis(), [&](auto& m) { *m.mutable_loadroom() = world.RoomOf(21, 20201); });
            ASSERT_TRUE(Game::State().Is(GameState::LoadingArena));
        }
        if (c.stage == Stage::Waiting) {
            ASSERT_TRUE(world.LoadRoomAndReady());
        }
        if (c.stage == Stage::Playing) {
            ASSERT_TRUE(world.LoadRoomAndStart());
        }
        E error;
        error.set_code(c.code);
        world.link.ReceiveErrorMessageEvent.Raise(error);
        ASSERT_FALSE(steps.empty());
        EXPECT_EQ(steps.back(), c.last);
    }
}

TEST(ArenaController, ContinueAfterTheFinishLeavesAlsoWhenTheServerHasClosedTheMatch) {
    MatchWorld world;
    ASSERT_TRUE(world.LoadRoomAndStart());
    world.ReceiveFinish();
    ASSERT_TRUE(world.FramesUntil([&] { return !world.finish->received.empty(); }, 2000));
    world.arena.FinishGame();
    EXPECT_EQ(world.link.sent.back(), ScriptedLink::Bytes("10 0A 1A 02 08 05")) << "leave";
    const std::int64_t asked = world.clock.WallMillis();
    ASSERT_TRUE(world.FramesUntil([&] { return !world.room().IsCreated(); }, 1000));
    EXPECT_GE(world.clock.WallMillis() - asked, ArenaController::LeaveAnswerWait.count()) << "the answer had its time";
    EXPECT_EQ(Game::Mode(), GameMode::None);
    EXPECT_TRUE(Game::State().Is(GameState::Lobby));
}

// Hears each analytics event as "name" and its "key=value" parameters.

// A player who leaves a running match reports the level left: its match, the partner and the
// seconds since the matchmaking began; the bank learns who left, and the server is told.
TEST(ArenaController, LeavingARunningMatchReportsTheLevelLeftAndTellsTheServer) {
    MatchWorld world;
    ASSERT_TRUE(world.LoadRoomAndStart());
    world.FramesUntil([] { return false; }, 150);
    std::map<std::string, std::map<std::string, std::string>> events;
    Analytic::AnalyticManager manager{Analytic::AnalyticSdks{}, std::make_unique<HeardEvents>(events)};
    const double since = world.room().TimePassedSinceMatchmakingStart();
    ASSERT_GT(since, 1.0);
    world.arena.LeaveGame();
    EXPECT_TRUE(world.room().Bank()->PlayerLeft);
    EXPECT_EQ(world.link.sent.back(), ScriptedLink::Bytes("10 0A 1A 02 08 05")) << "leave";
    ASSERT_TRUE(events.contains("finish_level"));
    auto& left = events["finish_level"];
    EXPECT_EQ(left["arena_id"], "match-1");
    EXPECT_EQ(left["activity_id"], "21");
    EXPECT_EQ(left["level_id"], "20201");
    EXPECT_EQ(left["opponent_id"], "mate");
    EXPECT_EQ(left["is_somebody_left"], "player");
    EXPECT_NEAR(std::stod(left["time"]), since, 0.051) << "to a tenth of a second";
}

// The match link's address look-up is reported with the addresses found and the seconds since
// the matchmaking began, while the match runs; a closed match reports nothing more.
TEST(ArenaController, TheMatchLinksAddressLookUpIsReportedWhileTheMatchRuns) {
    MatchWorld world;
    const double matchmakingStart = world.room().Now();
    world.FramesUntil([] { return false; }, 100);
    std::map<std::string, std::map<std::string, std::string>> events;
    Analytic::AnalyticManager manager{Analytic::AnalyticSdks{}, std::make_unique<HeardEvents>(events)};
    DNSResolver resolver;
    resolver.ResolveNow("127.0.0.1");
    const double since = world.room().Now() - matchmakingStart;
    ASSERT_GT(since, 1.0);
    world.link.AddressResolvedEvent.Raise(resolver);
    ASSERT_TRUE(events.contains("dns_resolver_result"));
    auto& found = events["dns_resolver_result"];
    EXPECT_EQ(found["context"], "udp_socket");
    EXPECT_EQ(found["ipv4_0"], "127.0.0.1");
    EXPECT_NEAR(std::stod(found["time"]), since, 0.051);
    events.clear();
    world.arena.ExitArena();
    world.link.AddressResolvedEvent.Raise(resolver);
    EXPECT_FALSE(events.contains("dns_resolver_result")) << "the closed match no longer listens";
}

// A leave the server never answers still takes the player out, five seconds after it was sent;
// a new match run meanwhile is not cut short by the old match's wait.
TEST(ArenaController, AnUnansweredLeaveLeavesAfterFiveSecondsButNeverANewMatch) {
    for (const bool newMatch : {false, true}) {
        SCOPED_TRACE(newMatch ? "a new match run meanwhile" : "no answer");
        MatchWorld world;
        ASSERT_TRUE(world.LoadRoomAndStart());
        const std::int64_t left = world.clock.WallMillis();
        world.arena.LeaveGame();
        if (newMatch) world.arena.RunArena("token-2", nullptr, nullptr, world.room().Now(), "match-2");
        world.FramesUntil([&] { return world.clock.WallMillis() >= left + 4980; });
        world.FramesUntil([&] { return world.clock.WallMillis() >= left + 4999; }, 100, 1);
        EXPECT_EQ(Game::Mode(), GameMode::Master) << "still waiting for the answer";
        world.Frame(1);
        EXPECT_EQ(Game::Mode(), newMatch ? GameMode::Master : GameMode::None);
    }
    const auto logs = Testing::CapturedLogs();
    EXPECT_EQ(std::count_if(
                  logs.begin(), logs.end(),
                  [](const LogRecord& r) { return r.message.find("did not answer the leave") != std::string::npos; }),
              1);
}

// Leaving a match that has not started yet tells the server but reports no level left: the
// player left nothing that was played.
TEST(ArenaController, LeavingBeforeTheStartTellsTheServerAndReportsNoLevel) {
    MatchWorld world;
    ASSERT_TRUE(world.LoadRoomAndReady());
    std::map<std::string, std::map<std::string, std::string>> events;
    Analytic::AnalyticManager manager{Analytic::AnalyticSdks{}, std::make_unique<HeardEvents>(events)};
    ASSERT_NE(world.room().Bank(), nullptr);
    world.arena.LeaveGame();
    EXPECT_FALSE(world.room().Bank()->PlayerLeft);
    EXPECT_EQ(world.link.sent.back(), ScriptedLink::Bytes("10 0A 1A 02 08 05")) << "leave";
    EXPECT_FALSE(events.contains("finish_level"));
}

TEST(ArenaController, TheGameShutsDownWithAFinishedMatchBehindTheFinishScreen) {
    MatchWorld world;
    ASSERT_TRUE(world.LoadRoomAndStart());
    world.ReceiveFinish();
    ASSERT_TRUE(world.FramesUntil([&] { return !world.finish->received.empty(); }, 2000));
    ASSERT_NE(world.room().GetGameLevel(), nullptr) << "the finished level stays behind the finish screen";
    // The match flow was made after the room, so it goes first: the level must not keep its processor.
    Game::Reset();
    EXPECT_EQ(Game::FindPart<ArenaController>(), nullptr);
}

// A match on a device with its local profile, which keeps the record of the match in progress.
// The profile is read from files of its own through a scene made for that alone (the match's room
// has no scene).
struct MatchOfTheDevice : MatchWorld {
    Testing::FakeTavoService tavo;
    Testing::FakeProfileService profiles;
    MatchOfTheDevice() {
        Testing::TempContent files;
        SteppedClock sceneClock;
        Loop sceneLoop{sceneClock, 1};
        Resources resources{files.Content(), sceneLoop};
        {
            Scene scene{sceneLoop, resources};
            ProfileManager::persistentDataPath = files.root;
            Game::Profile().Initialize(tavo, profiles);
        }
        ProfileManager::persistentDataPath.clear();
    }
    Profile::MatchState Record() { return Game::Profile().Local().GetMatchState("match-1"); }
    void Store(bool started, bool finished) {
        Profile::MatchState state("match-1");
        state.IsGameStarted = started;
        state.IsGameFinished = finished;
        state.PrevBestResult = 77;
        Game::Profile().Local().SetMatchState(state);
    }
};

// The record follows the match: the level's standing when the room loads, the first start, the
// shown finish.
TEST(ArenaController, TheDeviceRecordsTheMatchFromItsRoomToItsFinish) {
    MatchOfTheDevice world;
    world.Store(false, false);
    ASSERT_TRUE(world.LoadRoomAndReady());
    Profile::MatchState record = world.Record();
    EXPECT_EQ(record.PrevBestResult, 0) << "the room brings the profile's best result, none here";
    EXPECT_TRUE(record.IsNotPassedLevel);
    EXPECT_FALSE(record.IsGameStarted);
    world.Receive(world.clock.WallMillis(), [&](auto& m) { *m.mutable_gamestart() = world.StartOf(); });
    ASSERT_TRUE(world.FramesUntil([&] { return world.room().IsGameStarted(); }, 2000));
    record = world.Record();
    EXPECT_TRUE(record.IsGameStarted);
    EXPECT_FALSE(record.IsGameFinished);
    world.ReceiveFinish();
    ASSERT_TRUE(world.FramesUntil([&] { return !world.finish->received.empty(); }, 2000));
    EXPECT_FALSE(world.finish->received[0]->levelResult.IsResultAlreadyShowed);
    EXPECT_TRUE(world.Record().IsGameFinished);
}

// A start of a match that the device had already started is a reconnection, and is reported so.
TEST(ArenaController, AStartOfAMatchTheDeviceHadStartedIsAReconnection) {
    for (const bool started : {false, true}) {
        SCOPED_TRACE(started);
        MatchOfTheDevice world;
        std::vector<std::string> steps;
        Analytic::AnalyticManager manager{Analytic::AnalyticSdks{}, std::make_unique<Funnel>(steps)};
        auto funnel = std::make_shared<Analytic::ArenaStartAnalytic>(std::nullopt, 0, 0, 0, std::nullopt);
        world.arena.RunArena("token-2", &world.loadingUI, funnel, world.room().Now(), "match-1");
        world.Store(started, false);
        ASSERT_TRUE(world.LoadRoomAndStart());
        ASSERT_FALSE(steps.empty());
        EXPECT_EQ(steps.back(), started ? "game_start_reconnect 20201" : "game_start_initial 20201");
        EXPECT_TRUE(world.Record().IsGameStarted);
    }
}

// A finish whose result the device had already shown (the game came back into a finished match)
// is shown again as already shown, behind the finished kitchen, without finishing the level anew.
TEST(ArenaController, AFinishTheDeviceHadShownIsShownAgainAsShown) {
    MatchOfTheDevice world;
    ASSERT_TRUE(world.LoadRoomAndStart());
    world.Store(true, true);
    world.ReceiveFinish();
    EXPECT_TRUE(Game::State().Is(GameState::ArenaFinish));
    ASSERT_TRUE(world.FramesUntil([&] { return !world.finish->received.empty(); }, 2000));
    EXPECT_TRUE(world.finish->received[0]->levelResult.IsResultAlreadyShowed);
    EXPECT_FALSE(world.level().IsLevelFinished());
    world.ReceiveFinish();
    world.FramesUntil([] { return false; }, 100);
    EXPECT_EQ(world.finish->received.size(), 1u) << "a finish over the finish screen is ignored";
}

}  // namespace
}  // namespace Zestory

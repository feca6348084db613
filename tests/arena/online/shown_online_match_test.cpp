// An online match played as the game shows it: the interface and pools around the room, the
// server's flow messages from a scripted match link.

#include <gtest/gtest.h>

#include "arena/hud/arena_panel.h"
#include "arena/hud/arena_window.h"
#include "arena/hud/booster_button.h"
#include "arena/hud/hud_states.h"
#include "arena/hud/wallets.h"
#include "arena/offline/shown_match_fixture.h"
#include "arena/online/online_level_fixture.h"
#include "arena/online/scripted_link.h"
#include "arena/pause/arena_windows.h"
#include "support/log_guard.h"
#include "view/level/game_level_view.h"
#include "view/pools/pool_manager.h"

namespace Zestory {
namespace {

struct ShownOnlineMatch : Testing::ShownMatchFixture {
    Testing::ScriptedLink link;
    Testing::RecordingLoadingUI loadingUI;

    // The arena, run as "me" in match "match-1" over the scripted link, behind the loading screen
    // or without one.
    ArenaController& RunMatchOverTheLink(bool loadingScreen = true) {
        ArenaController& arena = Game::Arena();
        arena.arenaService = [this] { return &link; };
        arena.ownUserId = [] { return std::string("me"); };
        arena.makeFinishGameController = [this] { return finish; };
        link.now = Game::GetRoom().Now();
        arena.RunArena("token-1", loadingScreen ? &loadingUI : nullptr, nullptr, Game::GetRoom().Now(), "match-1");
        return arena;
    }

    void TearDown() override {
        if (Game::Mode() == GameMode::Master) Game::Arena().ExitArena();
        ShownMatchFixture::TearDown();
    }
    void Receive(const std::function<void(SvMessages::GameMessage&)>& fill) {
        SvMessages::GameMessage message;
        message.set_timestamp(link.now);
        fill(message);
        link.Deliver(message);
    }
};

// The server's start of a match shows the HUD over the level, its finish message allowed.
TEST_F(ShownOnlineMatch, TheServersStartShowsTheHudOverTheLevel) {
    RunMatchOverTheLink();
    SvMessages::LoadRoom room = Testing::MatchRoomOf(balance, 21, 20201);
    // Skins that have figures.
    room.mutable_players(0)->set_characterskinid(SvConfigCommon::SkinIDGirlGinger);
    room.mutable_players(1)->set_characterskinid(SvConfigCommon::SkinIDBoyPretty);
    // The room's arrival takes the camera to the common view for the load, wherever it stood.
    camera->SetStateForce(CameraState::PreStartGame, SvConfigCommon::EnvironmentSize6X9);
    Receive([&](auto& m) { *m.mutable_loadroom() = room; });
    EXPECT_EQ(camera->CurrentState(), CameraState::Common);
    ASSERT_TRUE(FramesUntil([] { return Game::State().Is(GameState::WaitGameStart); }));
    ArenaWindow* hud = ui->GetWindow<ArenaWindow>();
    ASSERT_NE(hud, nullptr);
    EXPECT_FALSE(hud->IsActive()) << "not before the start";
    GameLevel& level = *Game::GetRoom().GetGameLevel();
    Receive([&](auto& m) { *m.mutable_gamestart() = Testing::OnlineLevelWorld::StartOf(level, link.now); });
    ASSERT_TRUE(FramesUntil([] { return Game::GetRoom().IsGameStarted(); }));
    EXPECT_TRUE(hud->IsActive());
    EXPECT_TRUE(hud->IsUiActive());
    // The kitchen is drawn in its own light and fog.
    const auto* kitchen = dynamic_cast<const GameLevelViewWithRenderSettingsV2*>(Game::GetRoom().LevelView());
    ASSERT_NE(kitchen, nullptr);
    EXPECT_EQ(graphics.settings.ambientLight, kitchen->renderSettings.anbientColor);
    EXPECT_EQ(graphics.settings.fogColor, kitchen->renderSettings.fogColor);
    ASSERT_NE(hud->Panel(), nullptr);
    EXPECT_TRUE(hud->Panel()->IsFinishMessageEnabled);

    // The server's scores reach the HUD's counter with the snapshot that brings them.
    const SimpleGameWallet& served = dynamic_cast<ArenaCoopState&>(*hud->CurrentState()).CustomersWallet();
    EXPECT_EQ(served.ShownValue(), 0);
    Receive([&](auto& m) {
        SvMessages::StateData& state = *m.mutable_stateupdate()->mutable_state();
        state = Testing::OnlineLevelWorld::StartOf(level, link.now).state();
        auto* score = state.add_scores();
        score->set_characterid(Testing::OwnCharacter);
        auto* stat = score->add_stats();
        stat->set_type(SvMessages::LevelStatServedCustomers);
        stat->set_value(3);
    });
    EXPECT_TRUE(FramesUntil([&] { return served.ShownValue() == 3; }, 100)) << served.ShownText();
}

// Plays a match over the link whose own cook brings `count` fast-cooking boosters, up to its start.
GameLevel* StartAMatchWithFastCooking(ShownOnlineMatch& t, int count, bool loadingScreen = true) {
    constexpr std::uint32_t FastCooking = 2;
    t.RunMatchOverTheLink(loadingScreen);
    SvMessages::LoadRoom room = Testing::MatchRoomOf(t.balance, 21, 20201);
    room.mutable_players(0)->set_characterskinid(SvConfigCommon::SkinIDGirlGinger);
    room.mutable_players(1)->set_characterskinid(SvConfigCommon::SkinIDBoyPretty);
    for (auto& player : *room.mutable_players())
        if (player.userid() == "me") {
            auto* booster = player.mutable_boosters()->add_active();
            booster->set_id(FastCooking);
            booster->set_count(count);
        }
    t.Receive([&](auto& m) { *m.mutable_loadroom() = room; });
    if (!t.FramesUntil([] { return Game::State().Is(GameState::WaitGameStart); })) return nullptr;
    GameLevel& level = *Game::GetRoom().GetGameLevel();
    t.Receive([&](auto& m) { *m.mutable_gamestart() = Testing::OnlineLevelWorld::StartOf(level, t.link.now); });
    if (!t.FramesUntil([] { return Game::GetRoom().IsGameStarted(); })) return nullptr;
    return &level;
}

// Without a loading screen to fade, the server's start still shows the HUD over the level and
// starts it.
TEST_F(ShownOnlineMatch, WithoutALoadingScreenTheStartShowsTheHudAndStartsTheLevel) {
    ASSERT_NE(StartAMatchWithFastCooking(*this, 1, false), nullptr);
    EXPECT_TRUE(ui->GetWindow<ArenaWindow>()->IsActive());
    EXPECT_TRUE(Game::State().Is(GameState::Arena));
    EXPECT_TRUE(loadingUI.phases.empty()) << "the screen was never used";
}

// A room of a known level that cannot be built (it comes without its kitchen) ends the match
// behind the fatal error window, under the unknown error's code 0; its exit leaves the match.
TEST_F(ShownOnlineMatch, ARoomWhoseLevelCannotBeBuiltEndsTheMatchBehindTheFatalWindow) {
    RunMatchOverTheLink();
    SvMessages::LoadRoom room = Testing::MatchRoomOf(balance, 21, 20201);
    room.clear_env();
    Testing::ExpectLogError noKitchen("can't build the room: no Env");
    Testing::ExpectLogError notBuilt("the level could not be built");
    Receive([&](auto& m) { *m.mutable_loadroom() = room; });
    Frames(2);
    auto* window = ui->GetWindow<ErrorArenaWindow>();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->IsActive());
    SceneObject* message = window->Object().FindDeep("Message");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->GetComponent<Text>()->GetText(),
              Game::Loc()->Get("arena_match_unknown_error", {"arena_error", "0"}));
    EXPECT_FALSE(Game::GetRoom().IsLoading());
    EXPECT_EQ(Game::Mode(), GameMode::Master);
    window->OnExit();
    EXPECT_EQ(Game::Mode(), GameMode::None) << "the match is left";
}

// A booster tapped on the HUD in a match covers its button at once and pops its picture; a second
// tap while its power refills spends nothing.
TEST_F(ShownOnlineMatch, ATappedBoosterCoversItsButtonAtOnce) {
    GameLevel* started = StartAMatchWithFastCooking(*this, 2);
    ASSERT_NE(started, nullptr);
    ArenaWindow& hud = *ui->GetWindow<ArenaWindow>();
    ASSERT_FALSE(hud.BoosterButtons().empty());
    BoosterButton& button = *hud.BoosterButtons()[0];
    ASSERT_NE(button.Visual(), nullptr);
    Frames(2);
    ASSERT_EQ(button.CountText(), "2");
    ASSERT_FLOAT_EQ(button.Visual()->CooldownTarget(), 0.0f);
    const ClipPlayer& pop = *button.Visual()->Object().Find("Icon")->GetComponent<ClipPlayer>();
    EXPECT_FALSE(pop.IsPlaying());
    button.Click();
    EXPECT_EQ(button.CountText(), "1");
    EXPECT_FLOAT_EQ(button.Visual()->CooldownTarget(), 1.0f) << "covered at once";
    EXPECT_TRUE(pop.IsPlaying());
    button.Click();
    Frames(2);
    EXPECT_EQ(button.CountText(), "1") << "nothing spent while the power refills";
}

// A start that the server sends again (after a reconnection) over a HUD that was closed opens the
// HUD again, and a tap on a booster still fires it once.
TEST_F(ShownOnlineMatch, AStartSentAgainOverAClosedHudFiresABoosterOncePerTap) {
    GameLevel* started = StartAMatchWithFastCooking(*this, 3);
    ASSERT_NE(started, nullptr);
    GameLevel& level = *started;
    ArenaWindow& hud = *ui->GetWindow<ArenaWindow>();
    ui->CloseAllWindows();
    Frames(2);
    ASSERT_FALSE(hud.IsActive());
    Receive([&](auto& m) { *m.mutable_gamestart() = Testing::OnlineLevelWorld::StartOf(level, link.now); });
    ASSERT_TRUE(FramesUntil([&] { return hud.IsActive(); }));
    Frames(2);
    BoosterButton& button = *hud.BoosterButtons()[0];
    ASSERT_EQ(button.CountText(), "3");
    button.Click();
    EXPECT_EQ(button.CountText(), "2");
}

// A start that the server sends again while the HUD stays open (a reconnection that kept the level)
// runs its intro over the open HUD and is applied: the HUD shows its scores; so is a later one.
TEST_F(ShownOnlineMatch, AStartSentAgainOverTheOpenHudIsApplied) {
    GameLevel* started = StartAMatchWithFastCooking(*this, 2);
    ASSERT_NE(started, nullptr);
    ArenaWindow& hud = *ui->GetWindow<ArenaWindow>();
    ASSERT_TRUE(hud.IsActive());
    const SimpleGameWallet& served = dynamic_cast<ArenaCoopState&>(*hud.CurrentState()).CustomersWallet();
    const ArenaController& arena = Game::Arena();
    for (const std::uint32_t value : {3u, 5u}) {
        SCOPED_TRACE(value);
        SvMessages::GameStart start = Testing::OnlineLevelWorld::StartOf(*started, link.now);
        auto* score = start.mutable_state()->add_scores();
        score->set_characterid(Testing::OwnCharacter);
        auto* stat = score->add_stats();
        stat->set_type(SvMessages::LevelStatServedCustomers);
        stat->set_value(value);
        Receive([&](auto& m) { *m.mutable_gamestart() = start; });
        EXPECT_TRUE(FramesUntil([&] { return served.ShownValue() == std::int64_t(value); }, 200)) << served.ShownText();
        EXPECT_FALSE(arena.HasPendingStart());
        EXPECT_TRUE(hud.IsActive());
    }
}

// A match that ended while this client held no level shows its finished kitchen in the kitchen's
// own light; leaving gives the screen its light back.
TEST_F(ShownOnlineMatch, AFinishedKitchenShownWithoutItsLevelGivesItsLightBackWhenLeft) {
    ArenaController& arena = RunMatchOverTheLink();
    PoolManager::Instance();
    const Color before = graphics.settings.ambientLight;
    Receive([&](auto& m) {
        auto& gameFinish = *m.mutable_gamefinish();
        gameFinish.mutable_activityinfo()->set_activityid(21);
        gameFinish.mutable_activityinfo()->set_levelid(20201);
        gameFinish.set_matchid("match-1");
        gameFinish.add_players()->set_userid("me");
    });
    ASSERT_TRUE(FramesUntil([&] { return !finish->received.empty(); }));
    const auto* kitchen = dynamic_cast<const GameLevelViewWithRenderSettingsV2*>(Game::GetRoom().LevelView());
    ASSERT_NE(kitchen, nullptr) << "the finished kitchen stands behind the finish screen";
    ASSERT_NE(kitchen->renderSettings.anbientColor, before);
    EXPECT_EQ(graphics.settings.ambientLight, kitchen->renderSettings.anbientColor);
    arena.ExitArena();
    Frame();
    EXPECT_EQ(graphics.settings.ambientLight, before);
}

}  // namespace
}  // namespace Zestory

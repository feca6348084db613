// The offline driver: a level loads, shows its intro, starts, restarts, and can be left at any
// moment with nothing left running.

#include <gtest/gtest.h>

#include <set>

#include "arena/offline/offline_match.h"
#include "arena/room/room_fixture.h"
#include "core/config_manager.h"
#include "level/grid/grid.h"
#include "profile/profile_facade.h"
#include "profile/session_profile.h"

namespace Zestory {
namespace {

using Testing::RoomWorld;

TEST(OfflineMatch, LoadsShowsTheIntroAndStartsTheLevel) {
    RoomWorld world;
    OfflineMatch& match = Game::GetOfflineMatch();
    OfflineLevelData data = world.FirstLevel();
    data.levelNumber = 4;
    match.Start(LevelBuilderType::Offline, data);
    EXPECT_EQ(Game::State().CurrentGameState(), GameState::LoadingArena);
    EXPECT_EQ(Game::Mode(), GameMode::Offline);
    // The flow and the session both know which level of which activity is played.
    const ArenaController::LevelData& told = Game::Arena().GetLevelData();
    EXPECT_EQ(told.LevelId, data.levelId);
    EXPECT_EQ(told.ActivityId, data.activityId);
    EXPECT_EQ(told.LevelNumber, 4u);
    const auto& session = Game::Profile().Session().Arena;
    ASSERT_TRUE(session);
    EXPECT_EQ(session->LevelId, data.levelId);
    EXPECT_EQ(session->ActivityId, data.activityId);
    ASSERT_TRUE(world.FramesUntil([&] { return world.room().IsGameStarted(); }, 50));
    EXPECT_EQ(Game::State().CurrentGameState(), GameState::Arena);

    // A restart loads the same level again and runs the same steps.
    const GameLevel* first = world.room().GetGameLevel();
    match.RestartLast();
    EXPECT_EQ(Game::State().CurrentGameState(), GameState::LoadingArena);
    ASSERT_TRUE(world.FramesUntil([&] { return world.room().IsGameStarted(); }, 50));
    EXPECT_NE(world.room().GetGameLevel(), first);
    EXPECT_EQ(world.room().GetGameLevel()->LevelId(), world.FirstLevel().levelId);
}

// A level record's seed alone picks the bot's skin: a reload keeps the skin, another seed may
// change it. One skin list serves the whole run, so a skin that the player wore before is where
// it was put back, at the list's end, when the player wears another.
TEST(OfflineMatch, TheSeedPicksTheBotsSkinFromOneListForTheRun) {
    RoomWorld world;
    OfflineMatch& match = Game::GetOfflineMatch();
    const auto botSkin = [&] {
        for (const auto& player : world.room().GetGameLevel()->GamePlayers())
            if (player.characterid() == 1) return player.characterskinid();
        return 0u;
    };
    const auto play = [&](std::int32_t seed, std::uint32_t playerSkin) {
        LevelPlayerProfile player;
        player.skinId = playerSkin;
        player.userId = "me";
        world.room().SetPlayerProfile(player);
        OfflineLevelData data = world.FirstLevel();
        data.randomSeed = seed;
        match.Start(LevelBuilderType::Offline, data);
        EXPECT_TRUE(world.FramesUntil([&] { return world.room().IsGameStarted(); }, 50));
        return botSkin();
    };
    // The run's list starts as 9, 10, 11, 12; wearing 9 takes it out and puts it back last.
    EXPECT_EQ(play(0, 9), 10u);
    match.RestartLast();
    ASSERT_TRUE(world.FramesUntil([&] { return world.room().IsGameStarted(); }, 50));
    EXPECT_EQ(botSkin(), 10u) << "a reload keeps the record's seed";
    EXPECT_EQ(play(1, 9), 11u);
    // Now the list is 10, 11, 12, 9: wearing 12 leaves 10, 11, 9, whose third is 9 (a list made
    // anew for the level would give 11).
    EXPECT_EQ(play(2, 12), 9u);
}

// A new record draws its own seed from the game's source of chance.
TEST(OfflineMatch, EachNewLevelRecordDrawsItsOwnSeed) {
    RoomWorld world;
    std::set<std::int32_t> seeds;
    for (int i = 0; i < 16; ++i) seeds.insert(Game::GetOfflineMatch().DrawLevelSeed());
    EXPECT_EQ(seeds.size(), 16u);
}

TEST(OfflineMatch, TheIntroLastsAsTheTutorialAndTheCountdownSay) {
    RoomWorld world;
    OfflineMatch& match = Game::GetOfflineMatch();
    OfflineLevelData data = world.FirstLevel();
    match.Start(LevelBuilderType::Offline, data);
    EXPECT_EQ(match.IntroTime(), world.room().Presenter().StartCountdownDurationMs());
    match.isNeededToShowGoal = [](std::uint32_t) { return true; };
    EXPECT_EQ(match.IntroTime(), OfflineMatch::DefaultIntroTimeMs);
    auto tutorial = std::make_shared<SvConfigGame::Tutorial::Item>();
    tutorial->mutable_level()->set_isbotdisabled(true);
    data.tutorialLevelConfig = tutorial;
    match.Start(LevelBuilderType::Offline, data);
    EXPECT_FALSE(match.IsNeedToShowIntro());
    EXPECT_EQ(match.IntroTime(), 0);
    match.isNeededToShowGoal = nullptr;
}

TEST(OfflineMatch, LeavingDuringTheIntroNeverStartsTheLevel) {
    RoomWorld world;
    OfflineMatch& match = Game::GetOfflineMatch();
    // The goal window keeps the intro going for seconds.
    match.isNeededToShowGoal = [](std::uint32_t) { return true; };
    match.Start(LevelBuilderType::Offline, world.FirstLevel());
    ASSERT_TRUE(world.FramesUntil([&] { return Game::State().Is(GameState::Arena); }, 50));
    EXPECT_FALSE(world.room().IsGameStarted());
    Game::ExitLevel();
    for (int i = 0; i < 20; ++i) world.Frame(1000);
    EXPECT_FALSE(world.room().IsCreated());
    EXPECT_EQ(world.loop.Routines().Count(), 0u);
    EXPECT_EQ(world.loop.PendingDestructions(), 0u);
    EXPECT_EQ(Game::State().CurrentGameState(), GameState::Lobby);
    match.isNeededToShowGoal = nullptr;
}

// Giving up an offline level (the pause window's exit) leaves it at once, with no server to ask.
TEST(OfflineMatch, GivingUpAnOfflineLevelLeavesIt) {
    RoomWorld world;
    Game::GetOfflineMatch().Start(LevelBuilderType::Offline, world.FirstLevel());
    ASSERT_TRUE(world.FramesUntil([&] { return world.room().IsGameStarted(); }));
    Game::Arena().FinishGame();
    for (int i = 0; i < 3; ++i) world.Frame();
    EXPECT_FALSE(world.room().IsCreated());
    EXPECT_EQ(Game::State().CurrentGameState(), GameState::Lobby);
    EXPECT_TRUE(world.finish->received.empty()) << "no finish screen for a level given up";
}

// The first level after a launch, before the room holds a balance of its own, still shows the
// kitchen of its size: a smaller room would hide the back row behind its wall.
TEST(OfflineMatch, TheFirstLevelOfALaunchShowsTheKitchenItIsBuiltOn) {
    const struct {
        std::uint32_t levelId;
        SvConfigCommon::EnvironmentSize size;
    } levels[] = {{10104, SvConfigCommon::EnvironmentSize7X10}, {20201, SvConfigCommon::EnvironmentSize6X9}};
    for (const auto& [levelId, size] : levels) {
        SCOPED_TRACE(levelId);
        RoomWorld world;
        ConfigManager configs(std::filesystem::temp_directory_path() / "zestory-offline-match-test", world.loop);
        Configs::LoadBalanceFolder(Testing::SourceBalance(), configs.Container());
        Game::configs = &configs;
        Game::GetMixController().Init(*configs.Container().GetConfig<Configs::MixGraphsConfigEntity>(),
                                      *configs.Container().GetConfig<Configs::ProductsGraphEntryConfigEntity>(),
                                      *configs.Container().GetConfig<Configs::RecipeConfigEntity>(),
                                      *configs.Container().GetConfig<Configs::DeviceConfigEntity>());
        world.room().SetBalance(nullptr, nullptr);
        OfflineLevelData data = world.FirstLevel();
        data.levelId = levelId;
        OfflineMatch& match = Game::GetOfflineMatch();
        match.Start(LevelBuilderType::Offline, data);
        EXPECT_EQ(match.EnvironmentSize(), size);
        ASSERT_TRUE(world.FramesUntil([&] { return world.room().IsGameStarted(); }, 50));
        const Grid& grid = world.room().GetGameLevel()->GetGrid();
        EXPECT_EQ(Coord(grid.Width(), grid.Height()), GridSize(size));
        Game::ExitLevel();
        world.FramesUntil([&] { return !world.room().IsCreated(); }, 100);
        Game::configs = nullptr;
    }
}

}  // namespace
}  // namespace Zestory

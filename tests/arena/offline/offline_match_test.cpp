// The offline driver: a level loads, shows its intro, starts, restarts, and can be left at any
// moment with nothing left running.

#include <gtest/gtest.h>

#include "arena/offline/offline_match.h"
#include "arena/room/room_fixture.h"

namespace Zestory {
namespace {

using Testing::RoomWorld;

TEST(OfflineMatch, LoadsShowsTheIntroAndStartsTheLevel) {
    RoomWorld world;
    OfflineMatch& match = Game::GetOfflineMatch();
    match.Start(LevelBuilderType::Offline, world.FirstLevel());
    EXPECT_EQ(Game::State().CurrentGameState(), GameState::LoadingArena);
    EXPECT_EQ(Game::Mode(), GameMode::Offline);
    EXPECT_EQ(Game::Arena().GetLevelData().LevelId, world.FirstLevel().levelId);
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

}  // namespace
}  // namespace Zestory

#include <gtest/gtest.h>

#include "arena/arena_controller.h"
#include "arena/room/room.h"
#include "meta_world.h"

namespace Zestory {
namespace {

using Testing::MetaWorld;

TEST(Metagame, ResumingBeforeInitializeTouchesNothingAndReleaseUnhooksTheLevelFlow) {
    MetaWorld world;
    world.StartProfile("");
    world.meta.ApplicationUnpauseHandler(std::chrono::minutes(20));
    EXPECT_TRUE(world.meta.GetMapController().ExistingEvents().empty());
    EXPECT_EQ(Game::Profile().Local().CurrentActivityId(), 0u);

    world.meta.Initialize();
    EXPECT_TRUE(Game::Arena().makeFinishGameController);
    EXPECT_TRUE(Game::GetRoom().openLobby);
    world.meta.Release();
    EXPECT_FALSE(world.meta.IsInitialized());
    EXPECT_FALSE(Game::Arena().makeFinishGameController);
    EXPECT_FALSE(Game::GetRoom().openLobby);
}

TEST(Metagame, TheBaseEventIsAvailableWithADefaultEventAndNoBeginnersOne) {
    struct Case {
        const char* tokens;
        std::int64_t lastBeginnerRun;
        bool available;
    };
    const Case cases[] = {{"", 0, false}, {"online", 5, false}, {"online", 4, true}};
    for (const auto& c : cases) {
        MetaWorld world;
        world.Start(std::string(c.tokens).empty() ? "" : MetaWorld::OnlineOpen());
        Game::Profile().Local().SetLastAvailableBeginnerSubActivityId(c.lastBeginnerRun);
        world.meta.GetMapController().UpdateEvents();
        EXPECT_EQ(world.meta.IsBaseEventAvailable(), c.available) << c.tokens << c.lastBeginnerRun;
    }
}

TEST(Metagame, AnActivityTimerEndingDuringALevelFiresAtTheFirstLobbyFrame) {
    MetaWorld world;
    world.Start("");
    world.meta.GetMapController().SetActivity(2, 21, 5);
    auto* timer = world.meta.GetCurrentActivityTimer();
    ASSERT_NE(timer, nullptr);
    int ends = 0;
    Trackable owner;
    timer->EndTimeEvent.Add(owner, [&] { ++ends; });
    world.clock.AdvanceMillis(std::int64_t{13} * 3'600'000);  // a long level: the meta game was not ticked
    EXPECT_EQ(ends, 0);
    world.meta.Update();
    EXPECT_EQ(ends, 1);
}

}  // namespace
}  // namespace Zestory

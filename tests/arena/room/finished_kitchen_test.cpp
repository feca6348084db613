// A match that ended while the client held no level: its kitchen stands behind the finish screen.

#include <gtest/gtest.h>

#include "arena/room/room.h"
#include "core/game.h"
#include "engine/scene/scene_object.h"
#include "support/log_guard.h"
#include "ui/kit_fixture.h"
#include "view/level/game_level_view.h"

namespace Zestory {
namespace {

struct FinishedKitchen : Testing::KitFixture {
    void SetUp() override { Game::routines = &loop; }
    void TearDown() override {
        Game::GetRoom().ExitRoom();
        Frames(1);
        Game::Reset();
        Game::routines = nullptr;
    }
};

TEST_F(FinishedKitchen, TheKitchenStandsInItsFormBeforeTheFinishScreenIsShown) {
    ASSERT_NE(scene.Instantiate("Singleton/PoolManager"), nullptr);
    Room& room = Game::GetRoom();
    int shown = 0;
    room.ShowFinishedKitchen(1, SvConfigCommon::EnvironmentSize6X9, [&] {
        // What the finish screen will stand in front of is there when it opens.
        EXPECT_NE(Game::GetRoom().LevelView(), nullptr);
        ++shown;
    });
    for (int i = 0; i < 50 && shown == 0; ++i) Frames(1);
    ASSERT_EQ(shown, 1);
    GameLevelViewV2* view = room.LevelView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->Object().ActiveInHierarchy());
    EXPECT_NE(view->GetGridView(), nullptr) << "the kitchen room of the form is made";

    // Leaving takes it away with the pools.
    room.ExitRoom();
    EXPECT_EQ(room.LevelView(), nullptr);
}

TEST_F(FinishedKitchen, WithoutPoolsTheFinishScreenShowsAtOnce) {
    int shown = 0;
    Game::GetRoom().ShowFinishedKitchen(1, SvConfigCommon::EnvironmentSize6X9, [&] { ++shown; });
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(Game::GetRoom().LevelView(), nullptr);
}

}  // namespace
}  // namespace Zestory

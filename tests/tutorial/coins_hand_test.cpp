// The coins helper over a level played as the game shows it: its hand taps over the seat where
// the player's money lies.

#include <gtest/gtest.h>

#include <vector>

#include "arena/hud/arena_panel.h"
#include "arena/hud/arena_window.h"
#include "arena/hud/level_widgets.h"
#include "arena/offline/shown_match_fixture.h"
#include "kitchen/devices/customer_seat_device.h"
#include "kitchen/devices/device_controller.h"
#include "tutorial/tutorial_helpers.h"
#include "tutorial/tutorial_manager.h"
#include "tutorial/tutorial_trigger_util.h"

namespace Zestory {
namespace {

struct CoinsHand : Testing::ShownMatchFixture {};

TEST_F(CoinsHand, TheHandTapsOverTheSeatWithMoneyUntilItIsTaken) {
    Game::GetOfflineMatch().Start(LevelBuilderType::Offline, FirstLevel());
    Room& room = Game::GetRoom();
    ASSERT_TRUE(FramesUntil([&] { return room.IsGameStarted(); }));
    IGameLevel& level = *room.Level();
    std::vector<CustomerSeatDevice*> mine;
    for (CustomerSeatDevice* seat : level.GetDeviceController()->Seats())
        if (Tutorial::TutorialTriggerUtil::IsPlayerDevice(level, *seat)) mine.push_back(seat);
    ASSERT_FALSE(mine.empty());
    ArenaPanel& panel = *ui->GetWindow<ArenaWindow>()->Panel();
    const auto shown = [&] { return panel.HandTap() && panel.HandTap()->IsShown(); };

    Tutorial::TutorialManager manager;
    Tutorial::TutorialCoinsTutorialHelper helper;
    helper.Start(manager, level);
    EXPECT_FALSE(shown());
    mine.front()->SetWareEvent.Raise(mine.front()->Uid(), 1);
    EXPECT_TRUE(FramesUntil(shown, 200)) << "over the seat with money";
    mine.front()->SetWareEvent.Raise(mine.front()->Uid(), -1);
    EXPECT_FALSE(shown()) << "the money taken";
    helper.Dispose();
}

}  // namespace
}  // namespace Zestory

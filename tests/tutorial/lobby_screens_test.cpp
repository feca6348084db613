#include <gtest/gtest.h>

#include "engine/ui/scroll_rect.h"
#include "meta/meta_screens.h"
#include "support/log_guard.h"
#include "tutorial/steps/lobby_steps.h"
#include "ui/screens/ladder/ladder_window.h"
#include "ui/screens/lobby/lobby_window.h"
#include "ui/screens/map/map_window.h"
#include "ui/screens/tutorial/tutorial_panel.h"

namespace Zestory {
namespace {

using namespace Tutorial;
using T = TutorialIDType;

// The lobby's steps over the game's real screens, driven by the events that the screens raise
// when the player taps them.
struct LobbySteps : Testing::MetaScreens {
    template <class Step>
    Step& Run(Step& step, T id) {
        step.Initialize(meta.GetTutorialManager(), id);
        step.Execute([this] { ++finished; });
        Frames(2);
        return step;
    }
    TutorialPanel& Panel() const { return *ui->GetPanel<TutorialPanel>(); }
    int finished = 0;
};

// The activity ends while the leaderboard waits to point at the player's row: nothing is shown
// after the step has ended, and the board scrolls.
TEST_F(LobbySteps, TheLeaderboardsRowMessageIsDroppedWhenTheActivityEndsFirst) {
    Start("");
    meta.GetMapController().CheckRewardsAndChangeActivity(2, 21, 5);
    Meta::Timers::Timer* timer = meta.GetCurrentActivityTimer();
    ASSERT_NE(timer, nullptr);
    NoviceEventLeaderboardStep step;
    Run(step, T::NoviceEventLeaderboard);
    ASSERT_TRUE(Panel().IsVisible()) << "the chef points at the leaderboard button";
    ui->GetWindow<LobbyWindow>()->OnLadderButtonClick.Raise();
    auto* ladder = ui->GetWindow<LadderWindow>();
    ladder->OnWindowBoardUpdated.Raise();
    ladder->LadderWindowAnimationsComplete.Raise();
    Frames(6);  // 0.1 s of the 0.3 s wait
    timer->EndTimeEvent.Raise();
    EXPECT_EQ(finished, 1);
    Frames(60);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(Panel().IsVisible()) << "no row message after the end";
    for (auto* scroll : ladder->Object().GetComponentsInChildren<ScrollRect>(true))
        EXPECT_TRUE(scroll->IsEnabled()) << scroll->Object().Path();
}

// A map without a beginner event: the step says so, leaves the map scrolling and the badges
// unlocked, and ends.
TEST_F(LobbySteps, AMapWithoutABeginnerEventEndsTheMapStepAndLeavesTheMapUsable) {
    Put(SvConfigCommon::ConfigDataTypeEvents, R"(
        Events { ID: 1 Visual { EventSortOrder: 1 EventVisualType: EventVisualTypeKitchen }
                 Stages { Activities { ID: 11 KitchenID: 1 Levels { Levels: 101 } } } })");
    Put(SvConfigCommon::ConfigDataTypeEventsActivitiesSchedule, "");
    Start("");
    int done = 0;
    TutorialManager& manager = meta.GetTutorialManager();
    ASSERT_TRUE(manager.TryExecuteStep(T::MapEventTransition, [&] { ++done; }));
    EXPECT_TRUE(meta.GetNotificationBadges().IsBadgesLocked());
    auto* map = ui->GetWindow<MapWindow>();
    ASSERT_EQ(map->GetNoviceEventItem(), nullptr);
    {
        Testing::ExpectLogError missing("the event map has no beginner event to show");
        map->OnFinishOpenMap.Raise();
        EXPECT_EQ(missing.Count(), 1);
    }
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(manager.IsStepCompleted(T::MapEventTransition));
    EXPECT_FALSE(meta.GetNotificationBadges().IsBadgesLocked());
    for (auto* scroll : map->Object().GetComponentsInChildren<ScrollRect>(true))
        EXPECT_TRUE(scroll->IsEnabled()) << scroll->Object().Path();
    EXPECT_FALSE(Panel().IsVisible());
}

}  // namespace
}  // namespace Zestory

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "arena/start/start_level_window.h"
#include "devtools/drive/game_hooks.h"
#include "engine/text/text.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "meta/kitchen/kitchen_controller.h"
#include "meta/kitchen/kitchen_preview_controller.h"
#include "meta/meta_screens.h"
#include "meta/metagame.h"
#include "meta/survey_controller.h"
#include "support/log_guard.h"
#include "telemetry/analytics/analytic_manager.h"
#include "telemetry/analytics/attribution_trackers.h"
#include "telemetry/reported_events.h"
#include "tutorial/steps/lobby_steps.h"
#include "ui/core/tooltip_manager.h"
#include "ui/screens/kitchen/kitchen_upgrade_window.h"
#include "ui/screens/ladder/ladder_window.h"
#include "ui/screens/lobby/lobby_window.h"
#include "ui/screens/lobby/lobby_window_v2.h"
#include "ui/screens/lobby/resource_panel.h"
#include "ui/screens/map/map_window.h"
#include "ui/screens/player/player_window.h"
#include "ui/screens/profile/enter_name_window.h"
#include "ui/screens/rewards/rewards_window.h"
#include "ui/screens/tutorial/tutorial_panel.h"
#include "ui/screens/video/video_window.h"
#include "ui/screens/wardrobe/select_character_window.h"
#include "ui/widgets/tooltips.h"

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
    // The lobby's kitchen with the lesson's new cooker in its box, not yet opened.
    void StartWithTheNewCookerBoxed() {
        Put(SvConfigCommon::ConfigDataTypeDevices, "devices { ID: 1 DeviceTypeID: CookerNoWare }");
        Put(SvConfigCommon::ConfigDataTypeEvents, R"(
            Events { ID: 1 Visual { EventSortOrder: 1 EventVisualType: EventVisualTypeKitchen }
                     Stages { Activities { ID: 11 KitchenID: 2 Levels { Levels: 101 } } } })");
        Put(SvConfigCommon::ConfigDataTypeKitchens, "Kitchens { ID: 2 Visual { LocNameKey: 'kitchen_burger' } }");
        const std::string run = "Events { " + Testing::MetaWorld::Run(1, 11, 0, 0) + " } ";
        Start(run);
        PushGame(run +
                     "Kitchens { Kitchens { ID: 2 Devices { TypeID: CookerNoWare Grades { GradeType: "
                     "GradeTypeQuality GradeLevel: 1 } } } }",
                 {std::uint32_t(pdata::PDataGameBase::kKitchensFieldNumber)});
        Frames(2);
    }
    // Kitchen events 10 to 17, sorted after every other event of the map.
    static std::string EightKitchenEvents() {
        std::string events;
        for (int i = 0; i < 8; ++i) {
            const std::string id = std::to_string(10 + i);
            events.append(" Events { ID: ").append(id).append(" Visual { EventSortOrder: ").append(id);
            events.append(" EventVisualType: EventVisualTypeKitchen } Stages { Activities { ID: ").append(id);
            events.append("1 KitchenID: 1 Levels { Levels: 101 } } } }");
        }
        return events;
    }
    // An open Beginner event and an open Default event, and the events of `more` besides.
    void PutBeginnerAndDefaultEvents(const std::string& more = "") {
        const std::string both = R"(
            Events { ID: 2 Visual { EventVisualType: EventVisualTypeBeginner }
                     Phases { Activities { ID: 21 KitchenID: 1 Levels { Levels: 201 } } } }
            Events { ID: 3 Visual { EventVisualType: EventVisualTypeDefault }
                     Phases { Activities { ID: 31 KitchenID: 1 Levels { Levels: 301 } } } })";
        Put(SvConfigCommon::ConfigDataTypeEvents, both + more);
        Put(SvConfigCommon::ConfigDataTypeEventsActivitiesSchedule, R"(
            Events { ID: 2 Schedule { ActivityID: 21 SubActivityID: 5
                                      CronRangeSpec { Start: '0 0 0 1 1 2026' Finish: '0 0 12 1 1 2026' } } }
            Events { ID: 3 Schedule { ActivityID: 31 SubActivityID: 7
                                      CronRangeSpec { Start: '0 0 0 1 1 2026' Finish: '0 0 0 1 2 2026' } } })");
    }
    TutorialPanel& Panel() const { return *ui->GetPanel<TutorialPanel>(); }
    // Whether the panel asks for a tap on that control.
    // The hand is shown over the target.
    bool PointsAt(const RectTransform& target) const {
        if (!Panel().IsHandShown()) return false;
        const std::optional<Vec2> at = Panel().TapTarget();
        const auto corners = target.WorldCorners();
        return at && at->x >= corners[0].x && at->x <= corners[2].x && at->y >= corners[0].y && at->y <= corners[2].y;
    }
    void PressAt(Vec2 at) {
        input.PointerDown(0, at);
        Frames(1);
        input.PointerUp(0, at);
        Frames(20);
    }
    int finished = 0;
};

using Testing::ReportedEvents;

// The leaderboard lesson: once the board opens, a clear cover takes every tap while the board
// plays; 0.3 s after it settles the chef points at the player's own row through a wide hole, and a
// tap ends the lesson.
TEST_F(LobbySteps, TheLeaderboardLessonHoldsTheBoardWhileItPlaysThenFramesThePlayersRow) {
    Testing::ReportedEventsRecorder recorder;
    Start("");
    meta.GetMapController().CheckRewardsAndChangeActivity(2, 21, 5);
    NoviceEventLeaderboardStep step;
    Run(step, T::NoviceEventLeaderboard);
    ASSERT_TRUE(Panel().IsVisible()) << "the chef points at the leaderboard button";
    const ChefMessageData* start = Panel().ChiefHead()->CurrentMessage();
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->LocalizationKey, "tutorial_leaderboard_start");
    EXPECT_EQ(start->ShowDelay, 0.7f);
    ImageHole& hole = *Panel().Hole();
    for (int i = 0; i < 120 && !hole.IsShown(); ++i) Frames(1);
    ASSERT_TRUE(hole.IsShown());
    EXPECT_EQ(hole.Data().Size, (Vec2{320, 320}));
    EXPECT_EQ(hole.Data().HoleType, ImageHoleType::Circle) << "a round hole over the round button";
    EXPECT_EQ(hole.Data().TargetTransform.Get(), ui->GetWindow<LobbyWindow>()->GetLeaderboardButtonRectTransform());
    for (int i = 0; i < 120 && !Panel().IsHandShown(); ++i) Frames(1);
    EXPECT_TRUE(PointsAt(*ui->GetWindow<LobbyWindow>()->GetLeaderboardButtonRectTransform()));
    ui->GetWindow<LobbyWindow>()->OnLadderButtonClick.Raise();
    Frames(2);
    EXPECT_FALSE(Panel().IsHandShown()) << "the hand goes with the tap on the button";
    EXPECT_TRUE(hole.IsShown()) << "the board's animations are not to be tapped through";
    EXPECT_TRUE(hole.Data().IsTransparent);
    EXPECT_TRUE(hole.Data().IsRaycastTarget);
    auto* ladder = ui->GetWindow<LadderWindow>();
    ladder->OnWindowBoardUpdated.Raise();
    ladder->LadderWindowAnimationsComplete.Raise();
    Frames(30);
    ASSERT_NE(Panel().ChiefHead()->CurrentMessage(), nullptr);
    EXPECT_EQ(Panel().ChiefHead()->CurrentMessage()->LocalizationKey, "tutorial_leaderboard_14");
    EXPECT_TRUE(Panel().ChiefHead()->CurrentMessage()->IsTapToContinueTextDisabled) << "the row is tapped, not a sign";
    EXPECT_TRUE(hole.IsShown());
    EXPECT_FALSE(hole.Data().IsTransparent) << "the row's hole darkens the rest";
    EXPECT_EQ(hole.Data().Size, (Vec2{1000, 200}));
    EXPECT_FALSE(ladder->IsListInputEnabled()) << "the framed row stays where it is";
    EXPECT_EQ(finished, 0);
    Panel().ChiefHead()->OnBackgroundTap();
    Frames(30);
    Panel().ChiefHead()->OnBackgroundTap();
    Frames(2);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(ladder->IsListInputEnabled()) << "the board scrolls again";
    EXPECT_FALSE(Panel().IsVisible());
    EXPECT_EQ(recorder.reported.Steps(),
              (std::vector<std::string>{"tutorial_leaderboard_14.1", "tutorial_leaderboard_14.2"}));
}

// A lesson that the player's state shows done (the cooker upgraded already) but the server does
// not know counts as done at the start; while other lessons remain, only on this device: the
// server hears nothing of it.
TEST_F(LobbySteps, AnUpgradeFoundDoneAtTheStartCountsOnTheDeviceOnlyWhileLessonsRemain) {
    Start("Events { " + Testing::MetaWorld::Run(1, 11, 0, 0) +
          " } Kitchens { Kitchens { ID: 1 Devices { TypeID: CookerNoWare Grades { GradeType: "
          "GradeTypeQuality GradeLevel: 1 } } } }");
    TutorialManager& manager = meta.GetTutorialManager();
    manager.Init({});  // once the lobby knows its activity, as at the next launch
    EXPECT_TRUE(manager.IsStepCompleted(T::UpgradeDevice));
    EXPECT_FALSE(manager.IsStepCompleted(T::CollectProgressReward)) << "lessons remain";
    EXPECT_TRUE(manager.CompletedStepRequests().empty());
    EXPECT_TRUE(tavo.completeTutorial.empty());
}

// Each purchase lesson says its own line in the lobby over a round hole of its own on the kitchen
// button, and frames the kitchen window's buy button with its own hole: the upgrade's wide one,
// the first ice-cream table's narrower one.
TEST_F(LobbySteps, EachPurchaseLessonFramesTheBuyButtonWithItsOwnHole) {
    Start("Kitchens { Kitchens { ID: 1 } }");
    UpgradeDeviceStep upgrade;
    BuyIceCreamTableStep table;
    const struct {
        KitchenPurchaseStep* step;
        const char* line;
        Vec2 lobbyHole, size;
    } lessons[] = {{&upgrade, "tutorial_burger_lobby_upgrade", {300, 300}, {340, 180}},
                   {&table, "tutorial_icecream_lobby_buy_table", {280, 280}, {265, 115}}};
    for (const auto& [step, line, lobbyHole, size] : lessons) {
        SCOPED_TRACE(line);
        Run(*step, T::UpgradeDevice);
        Frames(60);
        const ChefMessageData* said = Panel().ChiefHead()->CurrentMessage();
        ASSERT_NE(said, nullptr);
        EXPECT_EQ(said->LocalizationKey, line);
        EXPECT_EQ(said->ShowDelay, 0.4f);
        EXPECT_EQ(Panel().Hole()->Data().Size, lobbyHole);
        EXPECT_EQ(Panel().Hole()->Data().HoleType, ImageHoleType::Circle);
        meta.GetKitchenController().OpenKitchenUpgradeWindow(1);
        Frames(30);
        auto* window = ui->GetWindow<KitchenUpgradeWindow>();
        ASSERT_TRUE(window && ui->IsOpenedWindow<KitchenUpgradeWindow>());
        EXPECT_TRUE(Panel().Hole()->IsShown());
        EXPECT_EQ(Panel().Hole()->Data().Size, size);
        window->Close();
        Frames(30);
    }
}

// Each purchase lesson opens the kitchen's window on its own item: the upgrade on the cooker's,
// the first table on the extra table's, whichever row the window would pick by itself.
TEST_F(LobbySteps, EachPurchaseLessonSelectsItsOwnItem) {
    using Kind = KitchenItemData::ItemType;
    Testing::ExpectLogError noVisual("visual not found", Testing::ExpectLogError::MayNotCome),
        noLot("lotType isn't found", Testing::ExpectLogError::MayNotCome),
        noCosts("product costs wasn't found for kitchen", Testing::ExpectLogError::MayNotCome);
    Put(SvConfigCommon::ConfigDataTypeKitchens, R"(
        Kitchens { ID: 1 Grades {
          Devices { DeviceTypeID: Grill Grades { GradeType: GradeTypeQuality GradeLevel: 1 } }
          Devices { DeviceTypeID: CookerNoWare Grades { GradeType: GradeTypeQuality GradeLevel: 1 } }
          Devices { DeviceTypeID: SlicingTable Grades { GradeType: GradeTypeAmount GradeLevel: 1 } }
          Devices { DeviceTypeID: EmptyTable Grades { GradeType: GradeTypeAmount GradeLevel: 1 } } } })");
    Start("Kitchens { Kitchens { ID: 1 } }");
    UpgradeDeviceStep upgrade;
    BuyIceCreamTableStep table;
    const std::tuple<KitchenPurchaseStep*, Kind, SvConfigCommon::DeviceTypeID> lessons[] = {
        {&table, Kind::AdditionalDevice, SvConfigCommon::EmptyTable},
        {&upgrade, Kind::UpgradeDevice, SvConfigCommon::CookerNoWare}};
    for (const auto& [step, kind, device] : lessons) {
        Run(*step, T::UpgradeDevice);
        meta.GetKitchenController().OpenKitchenUpgradeWindow(1);
        Frames(30);
        auto* window = ui->GetWindow<KitchenUpgradeWindow>();
        ASSERT_TRUE(window && ui->IsOpenedWindow<KitchenUpgradeWindow>());
        const KitchenShortInfoItem* selected = window->SelectedItem();
        ASSERT_NE(selected, nullptr) << int(device);
        EXPECT_EQ(selected->ItemData.DataType, kind) << int(device);
        EXPECT_EQ(kind == Kind::UpgradeDevice ? selected->ItemData.UpgradeDeviceData.DeviceTypeId
                                              : selected->ItemData.AdditionalDeviceData.DeviceTypeId,
                  device);
        window->Close();
        Frames(30);
    }
}

// The first ice-cream table's lesson ends as soon as the table is bought, each of its parts
// reported once.
TEST_F(LobbySteps, TheFirstTableLessonEndsWhenTheTableIsBought) {
    Testing::ReportedEventsRecorder recorder;
    SurveyController survey;
    Game::survey = &survey;
    survey.LockSurvey(true);  // as the manager does when it runs the step
    Start("Kitchens { Kitchens { ID: 1 } }");
    BuyIceCreamTableStep table;
    Run(table, T::BuyIceCreamTable);
    meta.GetKitchenController().OpenKitchenUpgradeWindow(1);
    Frames(30);
    auto* window = ui->GetWindow<KitchenUpgradeWindow>();
    ASSERT_TRUE(window && ui->IsOpenedWindow<KitchenUpgradeWindow>());
    for (int i = 0; i < 120 && !Panel().IsHandShown(); ++i) Frames(1);
    EXPECT_TRUE(PointsAt(window->GetUpgradeTutorialAnchor()));
    window->OnPressUpgrade.Raise();
    Frames(2);
    EXPECT_FALSE(Panel().IsHandShown()) << "the hand goes with the press";
    EXPECT_EQ(finished, 0);
    Frames(60);
    EXPECT_TRUE(PointsAt(window->GetUpgradeTutorialAnchor())) << "and comes back while the purchase is on its way";
    window->OnBuyAdditionalDevice.Raise();
    Frames(2);
    EXPECT_EQ(finished, 1) << "bought: the window may stay open";
    EXPECT_FALSE(Panel().IsHandShown());
    EXPECT_FALSE(survey.IsLocked()) << "the survey may be offered once the table is bought";
    EXPECT_EQ(recorder.reported.Steps(),
              (std::vector<std::string>{"forcing_buy_first_table_start", "forcing_buy_first_table_substep_1",
                                        "forcing_buy_first_table_finish"}));
    ResourcePanel& wallets = *ui->GetPanel<ResourcePanel>();
    wallets.OpenPlayerWindow();
    Frames(2);
    EXPECT_FALSE(ui->IsOpenedWindow<PlayerWindow>()) << "the wallets bar waits for the window's end";
    window->Close();
    Frames(30);
    wallets.OpenPlayerWindow();
    Frames(2);
    EXPECT_TRUE(ui->IsOpenedWindow<PlayerWindow>()) << "the window left, the wallets bar answers";
    ui->GetWindow<PlayerWindow>()->Close();
    Frames(30);

    // The window opened again is no longer the lesson's: no hand, no hole, no report.
    meta.GetKitchenController().OpenKitchenUpgradeWindow(1);
    Frames(30);
    EXPECT_FALSE(Panel().IsHandShown());
    EXPECT_FALSE(Panel().Hole()->IsShown());
    window->OnBuyAdditionalDevice.Raise();
    EXPECT_EQ(recorder.reported.Steps().size(), 3u);
    window->Close();
    Frames(30);
    Game::survey = nullptr;
}

// The leaderboard lesson is for a beginner event that the player has played and scored in; once
// that event is over there is nothing to show, and the lesson counts as seen, once.
TEST_F(LobbySteps, TheLeaderboardLessonOfAnEventThatIsOverCountsAsSeenOnce) {
    Testing::ReportedEventsRecorder recorder;
    Start("Events { " +
          Testing::MetaWorld::Run(2, 21, 5, 0,
                                  "BestCoinsResult: 40 Levels { Levels { LevelID: 201 PlayedCounter: 1 } }") +
          " }");
    meta.GetMapController().CheckRewardsAndChangeActivity(2, 21, 5);
    TutorialManager& manager = meta.GetTutorialManager();
    NoviceEventLeaderboardStep step;
    step.Initialize(manager, T::NoviceEventLeaderboard);
    EXPECT_TRUE(step.CanExecute()) << "played, scored, still open";
    auto* lobby = ui->GetWindow<LobbyWindow>();
    EventData over = meta.GetCurrentEventData();
    over.Activity.FinishTime = 1;
    lobby->UpdateActivityEventData(over);
    ASSERT_EQ(lobby->GetEventState(), LobbyWindow::EventState::Finished);
    EXPECT_FALSE(step.CanExecute());
    EXPECT_TRUE(manager.IsStepCompleted(T::NoviceEventLeaderboard));
    EXPECT_FALSE(step.CanExecute());
    EXPECT_EQ(recorder.reported.Steps(),
              (std::vector<std::string>{"tutorial_leaderboard_14.1", "tutorial_leaderboard_14.2"}));
}

// The leaderboard lesson waits for a beginner run that the player has both played and scored in.
struct LeaderboardLessonWaits : LobbySteps {
    bool CanExecuteWith(const std::string& run) {
        Start("Events { " + Testing::MetaWorld::Run(2, 21, 5, 0, run) + " }");
        meta.GetMapController().CheckRewardsAndChangeActivity(2, 21, 5);
        NoviceEventLeaderboardStep step;
        step.Initialize(meta.GetTutorialManager(), T::NoviceEventLeaderboard);
        return step.CanExecute();
    }
};
TEST_F(LeaderboardLessonWaits, ForALevelPlayed) { EXPECT_FALSE(CanExecuteWith("BestCoinsResult: 40")); }
TEST_F(LeaderboardLessonWaits, ForAScore) {
    EXPECT_FALSE(CanExecuteWith("BestCoinsResult: 0 Levels { Levels { LevelID: 201 PlayedCounter: 1 } }"));
}
TEST_F(LeaderboardLessonWaits, OnlyForBoth) {
    EXPECT_TRUE(CanExecuteWith("BestCoinsResult: 40 Levels { Levels { LevelID: 201 PlayedCounter: 1 } }"));
}

// The activity ends after the board has settled, while the lesson waits to point at the player's row
// or while the chef points at it: the lesson ends once, reported once, nothing is shown after it
// and the board scrolls again.
struct LeaderboardLessonCutShort : LobbySteps {
    void EndTheActivityAfter(int framesSettled) {
        Testing::ReportedEventsRecorder recorder;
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
        Frames(framesSettled);
        const ChefMessageData* row = Panel().ChiefHead()->CurrentMessage();
        EXPECT_EQ(row && row->LocalizationKey == "tutorial_leaderboard_14", framesSettled > 18)
            << "the row's message comes 0.3 s after the board settles";
        timer->EndTimeEvent.Raise();
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(recorder.reported.Steps(),
                  (std::vector<std::string>{"tutorial_leaderboard_14.1", "tutorial_leaderboard_14.1",
                                            "tutorial_leaderboard_14.2"}))
            << "the board settled, then the activity's end";
        Frames(60);
        EXPECT_EQ(finished, 1);
        EXPECT_FALSE(Panel().IsVisible()) << "no row message after the end";
        const auto scrolls = ladder->Object().GetComponentsInChildren<ScrollRect>(true);
        ASSERT_FALSE(scrolls.empty());
        for (auto* scroll : scrolls) EXPECT_TRUE(scroll->IsEnabled()) << scroll->Object().Path();
    }
};
TEST_F(LeaderboardLessonCutShort, BeforeTheRowMessage) { EndTheActivityAfter(6); }
TEST_F(LeaderboardLessonCutShort, DuringTheRowMessage) { EndTheActivityAfter(30); }

// The map opens on the beginner event: the chef points at it and holds the map still, and the
// player's pick of it ends the step, with the map scrolling and the badges unlocked again.
TEST_F(LobbySteps, TheMapStepPointsAtTheBeginnerEventAndEndsWhenItIsPicked) {
    ReportedEvents reports;
    Analytic::AnalyticManager analytics{Analytic::AnalyticSdks{&reports, nullptr, nullptr, nullptr}, nullptr};
    Analytic::AnalyticManager::GetTracker<Analytic::ProfileMetricsAnalyticTracker>()->Initialize(&reports);
    Start("");
    TutorialManager& manager = meta.GetTutorialManager();
    int done = 0;
    ASSERT_TRUE(manager.TryExecuteStep(T::MapEventTransition, [&] { ++done; }));
    for (int i = 0; i < 120 && !Panel().Hole()->IsShown(); ++i) Frames(1);
    ASSERT_TRUE(Panel().Hole()->IsShown()) << "first the map's button";
    ASSERT_NE(Panel().ChiefHead()->CurrentMessage(), nullptr);
    EXPECT_EQ(Panel().ChiefHead()->CurrentMessage()->LocalizationKey, "tutorial_event_map_start_coop")
        << "the co-op game's line";
    EXPECT_EQ(Panel().ChiefHead()->CurrentMessage()->ShowDelay, 0.7f);
    EXPECT_EQ(Panel().Hole()->Data().Size, (Vec2{200, 200}));
    EXPECT_EQ(Panel().Hole()->Data().TargetTransform.Get(),
              ui->GetWindow<LobbyWindowV2>()->GetEventButtonRectTransform());
    LobbyButton& mapButton = *ui->GetWindow<LobbyWindowV2>()->GetMapEventButton();
    mapButton.ClickedEvent.Raise(mapButton);
    EXPECT_EQ(Panel().ChiefHead()->CurrentMessage(), nullptr) << "the tap on the map's button ends the line";
    ui->GetWindow<LobbyWindowV2>()->SelectMapWindow();
    Frames(60);
    auto* map = ui->GetWindow<MapWindow>();
    MapPhaseItem* item = map->GetNoviceEventItem();
    ASSERT_NE(item, nullptr);
    for (int i = 0; i < 300 && !Panel().IsHandShown(); ++i) Frames(1);
    ASSERT_TRUE(Panel().IsVisible());
    EXPECT_TRUE(PointsAt(*item->GetEventItemAnchor()));
    ASSERT_NE(Panel().ChiefHead()->CurrentMessage(), nullptr);
    EXPECT_EQ(Panel().ChiefHead()->CurrentMessage()->LocalizationKey, "tutorial_event_map_1_coop");
    EXPECT_EQ(Panel().ChiefHead()->CurrentMessage()->ShowDelay, 0.7f);
    EXPECT_TRUE(Panel().ChiefHead()->CurrentMessage()->UseCustomChefPosition);
    EXPECT_EQ(Panel().ChiefHead()->CurrentMessage()->ChefAnchor, (Vec2{0.5f, 0.5f}));
    EXPECT_EQ(Panel().ChiefHead()->CurrentMessage()->ChefPosition, (Vec2{0, -75}));
    EXPECT_EQ(Panel().Hole()->Data().Size, (Vec2{935, 485})) << "the whole card";
    EXPECT_EQ(Panel().Hole()->Data().TargetTransform.Get(), item->GetEventItemAnchor());
    const auto scrolls = map->Object().GetComponentsInChildren<ScrollRect>(true);
    ASSERT_FALSE(scrolls.empty());
    for (auto* scroll : scrolls) EXPECT_FALSE(scroll->IsEnabled()) << "held still while the chef points";
    EXPECT_EQ(done, 0);

    PressAt(*Panel().TapTarget());
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(manager.IsStepCompleted(T::MapEventTransition));
    EXPECT_FALSE(meta.GetNotificationBadges().IsBadgesLocked());
    for (auto* scroll : scrolls) EXPECT_TRUE(scroll->IsEnabled()) << scroll->Object().Path();
    EXPECT_FALSE(Panel().IsVisible());
    EXPECT_EQ(reports.Steps(), (std::vector<std::string>{"tutorial_event_map_13.1", "tutorial_event_map_13.2"}));
    // The map opened again after the lesson is the player's own.
    map->OnFinishOpenMap.Raise();
    Frames(60);
    EXPECT_FALSE(Panel().IsVisible());
    for (auto* scroll : scrolls) EXPECT_TRUE(scroll->IsEnabled()) << scroll->Object().Path();
    EXPECT_EQ(reports.Steps().size(), 2u);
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
    const auto scrolls = map->Object().GetComponentsInChildren<ScrollRect>(true);
    ASSERT_FALSE(scrolls.empty());
    for (auto* scroll : scrolls) EXPECT_TRUE(scroll->IsEnabled()) << scroll->Object().Path();
    EXPECT_FALSE(Panel().IsVisible());
}

// The chef's first line in the lobby comes while the finish window still closes behind it: the
// window stack's hiding of unclaimed panels leaves a panel that shows something alone.
TEST_F(LobbySteps, TheChefsLineOutlastsTheWindowsClosingUnderIt) {
    Start("");
    Tutorial::ChefMessageData line;
    line.LocalizationKey = "tutorial_burger_lobby_get_final_reward";
    Panel().ShowChefMessage({line});
    Panel().Show();
    ui->CloseAllWindows();
    Frames(2);
    EXPECT_TRUE(Panel().IsVisible());
    EXPECT_TRUE(Panel().Object().ActiveInHierarchy());
    Panel().Hide();
    ui->CloseAllWindows();
    EXPECT_FALSE(Panel().Object().ActiveSelf()) << "an empty panel goes as any other";
}

// The chef's "Tap Play!" waits while the lobby's event is done: its button then opens the map,
// which the step's cover would leave untappable, so that no event could be picked.
TEST_F(LobbySteps, ThePlayLessonWaitsWhilePlayLeadsToTheMap) {
    Start("");
    auto* lobby = ui->GetWindow<LobbyWindow>();
    const EventData open = meta.GetCurrentEventData();
    EventData done = open;
    done.Activity.IsCompleted = true;
    lobby->UpdateActivityEventData(done);
    ASSERT_EQ(lobby->GetEventState(), LobbyWindow::EventState::Completed);
    LobbyPlayStep step;
    step.Initialize(meta.GetTutorialManager(), T::LobbyPlay);
    EXPECT_FALSE(step.CanExecute());
    lobby->UpdateActivityEventData(open);
    ASSERT_EQ(lobby->GetEventState(), LobbyWindow::EventState::Available);
    EXPECT_TRUE(step.CanExecute());
}

// Play opens the start window: the lesson waits there for the selection to be complete, and only
// then ends.
TEST_F(LobbySteps, ThePlayLessonEndsWithTheStartWindowsSelection) {
    Testing::ReportedEventsRecorder recorder;
    Start("");
    auto* start = ui->GetWindow<StartLevelWindow>();
    ASSERT_NE(start, nullptr);
    const auto exitTakesTaps = [&] {
        return start->Object().Find("Content/Close")->GetComponent<Button>()->IsInteractable();
    };
    ResourcePanel& wallets = *ui->GetPanel<ResourcePanel>();
    LobbyPlayStep step;
    Run(step, T::LobbyPlay);
    wallets.OpenPlayerWindow();
    Frames(2);
    EXPECT_FALSE(ui->IsOpenedWindow<PlayerWindow>()) << "the wallets bar waits while the chef points at Play";
    for (int i = 0; i < 120 && !Panel().Hole()->IsShown(); ++i) Frames(1);
    ASSERT_TRUE(Panel().Hole()->IsShown());
    ASSERT_NE(Panel().ChiefHead()->CurrentMessage(), nullptr);
    start->LockExit(true);
    ui->GetWindow<LobbyWindow>()->StartMatchEvent.Raise();
    Frames(2);
    EXPECT_FALSE(Panel().Hole()->IsShown()) << "Play's hole goes with the lobby";
    EXPECT_EQ(Panel().ChiefHead()->CurrentMessage(), nullptr) << "and so does the chef's line";
    EXPECT_EQ(finished, 0) << "the start window's choice is still to come";
    EXPECT_FALSE(exitTakesTaps()) << "the start window cannot be left meanwhile";
    start->OnCompleteSelection.Raise();
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(exitTakesTaps());
    EXPECT_EQ(recorder.reported.Steps(),
              (std::vector<std::string>{"tutorial_burger_lobby_play_start", "tutorial_burger_lobby_play_substep_2",
                                        "tutorial_burger_lobby_play_finish"}));
    wallets.OpenPlayerWindow();
    Frames(2);
    EXPECT_TRUE(ui->IsOpenedWindow<PlayerWindow>()) << "the wallets bar answers again";
    ui->GetWindow<PlayerWindow>()->Close();
    Frames(30);
    // A later Play and selection are no longer the lesson's.
    ui->GetWindow<LobbyWindow>()->StartMatchEvent.Raise();
    start->OnCompleteSelection.Raise();
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(recorder.reported.Steps().size(), 3u);
}

// The lesson's new cooker stands boxed in the lobby's kitchen: the hand points at the box, not at
// Play, and a tap in the hole opens it; once it is open the chef sends the player to Play.
TEST_F(LobbySteps, ThePlayLessonFirstOpensTheBoxOfTheNewCooker) {
    Testing::ReportedEventsRecorder recorder;
    StartWithTheNewCookerBoxed();
    Meta::Kitchen::KitchenPreviewController& preview = meta.GetKitchenPreviewController();
    ASSERT_NE(preview.GetDeviceAnchor(SvConfigCommon::CookerNoWare), nullptr);
    ASSERT_FALSE(preview.IsAllUnpacked());
    RectTransform& play = *ui->GetWindow<LobbyWindow>()->PlayButton();
    LobbyPlayStep step;
    Run(step, T::LobbyPlay);
    Frames(30);
    ASSERT_TRUE(Panel().IsHandShown());
    EXPECT_FALSE(PointsAt(play)) << "the box first";
    Frames(120);
    EXPECT_TRUE(Panel().IsHandShown()) << "the hand waits on the box";
    EXPECT_EQ(Panel().Hole()->Data().Size, (Vec2{450, 200}));
    EXPECT_TRUE(Panel().Hole()->Data().IsTransparent) << "the kitchen stays seen around the box";
    const std::optional<Vec2> box = Panel().TapTarget();
    ASSERT_TRUE(box);
    // The hand stands over the box where the kitchen's picture shows it, as the hole does.
    const std::optional<Vec3> seen = Panel().Hole()->Data().TargetPoint();
    ASSERT_TRUE(seen);
    EXPECT_EQ(*box, WorldToScreenPoint(*Panel().GetComponentInParent<Canvas>(), *seen));
    PressAt(*box);
    EXPECT_FALSE(Panel().IsHandShown()) << "the hand goes with the tap while the box opens";
    Frames(2);
    EXPECT_EQ(recorder.reported.Steps(), std::vector<std::string>{"tutorial_burger_lobby_play_start"})
        << "Play waits for the box's opening to end";
    EXPECT_EQ(Panel().ChiefHead()->CurrentMessage(), nullptr);
    Frames(300);
    EXPECT_TRUE(preview.IsAllUnpacked());
    EXPECT_TRUE(PointsAt(play));
    const ChefMessageData* line = Panel().ChiefHead()->CurrentMessage();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->LocalizationKey, "tutorial_burger_lobby_play_go_battle");
    EXPECT_EQ(line->ShowDelay, 0.5f);
    EXPECT_EQ(line->HandTarget.Get(), &play);
    EXPECT_EQ(Panel().Hole()->Data().Size, (Vec2{450, 200}));
    EXPECT_EQ(Panel().Hole()->Data().TargetTransform.Get(), &play);
    EXPECT_FALSE(Panel().Hole()->Data().IsTransparent);
    EXPECT_EQ(finished, 0);
    // A later unpacking in the lobby is no longer the lesson's.
    PackedDeviceBoxRewardAnimation* animation = ui->GetWindow<LobbyWindow>()->DeviceRewardAnimation();
    ASSERT_NE(animation, nullptr);
    animation->OnComplete.Raise();
    preview.OnStartUnpack.Raise();
    EXPECT_EQ(recorder.reported.Steps(),
              (std::vector<std::string>{"tutorial_burger_lobby_play_start", "tutorial_burger_lobby_play_substep_1"}));
}

// Play pressed while the new cooker is still boxed: the lesson goes on in the start window, and the
// box opened later no longer sends the player to Play.
TEST_F(LobbySteps, ThePlayLessonLeavesTheBoxOnceTheStartWindowOpens) {
    Testing::ReportedEventsRecorder recorder;
    StartWithTheNewCookerBoxed();
    Meta::Kitchen::KitchenPreviewController& preview = meta.GetKitchenPreviewController();
    ASSERT_FALSE(preview.IsAllUnpacked());
    LobbyPlayStep step;
    Run(step, T::LobbyPlay);
    Frames(30);
    ASSERT_TRUE(Panel().Hole()->IsShown()) << "the hole over the box";
    ui->GetWindow<LobbyWindow>()->StartMatchEvent.Raise();
    Frames(2);
    EXPECT_FALSE(Panel().Hole()->IsShown()) << "the box's hole goes with the lobby";
    const std::vector<std::string> reported = {"tutorial_burger_lobby_play_start",
                                               "tutorial_burger_lobby_play_substep_2"};
    EXPECT_EQ(recorder.reported.Steps(), reported);
    preview.OnStartUnpack.Raise();
    PackedDeviceBoxRewardAnimation* animation = ui->GetWindow<LobbyWindow>()->DeviceRewardAnimation();
    ASSERT_NE(animation, nullptr);
    animation->OnComplete.Raise();
    Frames(60);
    EXPECT_EQ(recorder.reported.Steps(), reported);
    EXPECT_EQ(Panel().ChiefHead()->CurrentMessage(), nullptr) << "no call to Play over the start window";
    EXPECT_EQ(finished, 0) << "the start window's choice is still to come";
}

// The script driver taps where the shown tutorial panel asks, and not where a hidden one last
// pointed.
TEST_F(LobbySteps, TheScriptDriverTapsWhereTheShownPanelAsksOnly) {
    Start("");
    LobbyPlayStep step;
    Run(step, T::LobbyPlay);
    Frames(60);
    ASSERT_TRUE(Panel().IsHandShown());
    ASSERT_TRUE(Drive::GameHooks::tutorialTarget);
    const std::optional<Vec2> asked = Panel().TapTarget();
    ASSERT_TRUE(asked);
    EXPECT_EQ(Drive::GameHooks::tutorialTarget(), asked);
    Panel().Object().SetActive(false);
    EXPECT_EQ(Drive::GameHooks::tutorialTarget(), std::nullopt);

    // A line that waits for a tap anywhere, on a panel shown and then put away.
    Panel().Object().SetActive(true);
    Tutorial::ChefMessageData line;
    line.LocalizationKey = "tutorial_burger_lobby_get_final_reward";
    Panel().ShowChefMessage({line});
    Panel().Show();
    Frames(120);
    ASSERT_TRUE(Panel().TapTarget()) << "the line waits for a tap";
    EXPECT_EQ(Drive::GameHooks::tutorialTarget(), Panel().TapTarget());
    Panel().Object().SetActive(false);
    EXPECT_EQ(Drive::GameHooks::tutorialTarget(), std::nullopt);
}

// A won lesson's progress flies to the road from the resource bar; where the icons land the
// road is redrawn, and it must be the road with the new progress, so that its box can be taken.
TEST_F(LobbySteps, TheRoadRedrawnWhereTheProgressLandsIsTheNewOne) {
    Start("");
    auto* lobby = ui->GetWindow<LobbyWindow>();
    ProgressRoadData road = meta.GetProgressRoadData();
    ASSERT_FALSE(road.Points.empty());
    const auto shown = [&] {
        std::string all;
        for (auto* text : lobby->GetActivityWidget().Object().GetComponentsInChildren<Text>(true))
            all += text->GetText() + "|";
        return all;
    };
    const std::string before = shown();
    road.CurrentProgress = road.Points.front().Progress;
    lobby->UpdateActivityProgress(road);
    lobby->UpdateActivityProgress(road.CurrentProgress);  // the lobby's focus, progress still to fly
    EXPECT_EQ(shown(), before) << "nothing jumps before the icons land";
    lobby->GetActivityWidget().UpdateProgressRoadData();  // the icons landed
    EXPECT_NE(shown().find(std::to_string(road.CurrentProgress) + " / "), std::string::npos) << shown();
}

// A short screen and the map opened at a kitchen far down its list: the Default event's card
// lies above the map's view, under the wallet bar. The lesson that points at it scrolls it into
// view before it holds the map still, so the hand and the hole are on a card the player can tap.
TEST_F(LobbySteps, TheEventThatTheChefPointsAtIsWhollyInTheMapsViewOnAShortScreen) {
    Testing::ReportedEventsRecorder recorder;
    PutBeginnerAndDefaultEvents(EightKitchenEvents());
    Start("");
    graphics.SetScreenSize(768, 1024);
    meta.GetMapController().ChangeActivity(17, 171, 0);
    ui->GetWindow<LobbyWindowV2>()->SelectMapWindow();
    Frames(30);
    auto* map = ui->GetWindow<MapWindow>();
    MapPhaseItem* item = map->GetDefaultEventItem();
    ASSERT_NE(item, nullptr);
    const auto inView = [&] {
        const auto card = item->GetEventItemAnchor()->WorldCorners();
        const auto view = map->Scroll().Viewport()->WorldCorners();
        return card[0].y >= view[0].y && card[2].y <= view[2].y;
    };
    ASSERT_FALSE(inView()) << "the map opens at the selected kitchen";
    BasePVPEventStep step;
    Run(step, T::BasePVPEventStep);
    ASSERT_TRUE(Panel().IsVisible());
    EXPECT_TRUE(inView());
    // The chef speaks from just below the middle of the screen, and only the card takes the tap.
    const ChefMessageData* message = Panel().ChiefHead()->CurrentMessage();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->LocalizationKey, "tutorial_pvp_tips_16.1");
    EXPECT_TRUE(message->UseCustomChefPosition);
    EXPECT_EQ(message->ChefAnchor, (Vec2{0.5f, 0.5f}));
    EXPECT_EQ(message->ChefPosition, (Vec2{0, -75}));
    EXPECT_TRUE(message->IsBackgroundTapDisabled);
    EXPECT_EQ(Panel().Hole()->Data().Size, (Vec2{935, 485})) << "the whole card";
    EXPECT_EQ(Panel().Hole()->Data().TargetTransform.Get(), item->GetEventItemAnchor());
    const auto scrolls = map->Object().GetComponentsInChildren<ScrollRect>(true);
    ASSERT_FALSE(scrolls.empty());
    for (auto* scroll : scrolls) EXPECT_FALSE(scroll->IsEnabled()) << "held still while the chef points";
    EXPECT_TRUE(recorder.reported.Steps().empty());
    item->Click();
    EXPECT_EQ(finished, 1) << "the card picked";
    EXPECT_EQ(recorder.reported.Steps(), (std::vector<std::string>{"tutorial_pvp_tips_16.1"}));
}

// The same for the map step's Beginner event (the Default one still locked), which the step
// scrolls into view as the map opens.
TEST_F(LobbySteps, TheBeginnerEventThatTheMapStepPointsAtIsWhollyInTheMapsView) {
    Put(SvConfigCommon::ConfigDataTypeEvents, Testing::MetaEvents + EightKitchenEvents());
    Start("");
    graphics.SetScreenSize(768, 1024);
    meta.GetMapController().ChangeActivity(17, 171, 0);
    ASSERT_TRUE(meta.GetTutorialManager().TryExecuteStep(T::MapEventTransition, {}));
    Frames(30);
    ui->GetWindow<LobbyWindowV2>()->SelectMapWindow();
    Frames(60);
    for (int i = 0; i < 300 && !Panel().IsHandShown(); ++i) Frames(1);
    auto* map = ui->GetWindow<MapWindow>();
    MapPhaseItem* item = map->GetNoviceEventItem();
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(Panel().IsVisible());
    const auto card = item->GetEventItemAnchor()->WorldCorners();
    const auto view = map->Scroll().Viewport()->WorldCorners();
    EXPECT_TRUE(card[0].y >= view[0].y && card[2].y <= view[2].y) << "the card in the map's view";
    EXPECT_TRUE(PointsAt(*item->GetEventItemAnchor()));
}

// The Default event's lesson ends, reported once, at whatever picks that event: a tap on its card
// (through the hole, which hears it too), its previous ladder, or a new card that is not an open
// Default event; a new open Default card leaves it waiting. A map without a Default event ends it
// at once.
TEST_F(LobbySteps, TheDefaultEventLessonEndsOnceAtAnyPickOfTheEvent) {
    Testing::ReportedEventsRecorder recorder;
    PutBeginnerAndDefaultEvents();
    Start("");
    ui->GetWindow<LobbyWindowV2>()->SelectMapWindow();
    Frames(30);
    auto* map = ui->GetWindow<MapWindow>();
    MapPhaseItem* item = map->GetDefaultEventItem();
    ASSERT_NE(item, nullptr);
    const EventData open = item->Data;
    ASSERT_TRUE(open.IsFullyAvailable());
    EventData beginner = open, comingSoon = open;
    beginner.EventVisual.set_eventvisualtype(config_common::EventVisualTypeBeginner);
    comingSoon.IsComingSoon = true;
    const auto centre = [](RectTransform& rect) {
        const auto corners = rect.WorldCorners();
        return Vec2((corners[0] + corners[2]) * 0.5f);
    };
    const std::pair<const char*, std::function<void()>> picks[] = {
        {"a tap on the card", [&] { PressAt(centre(*item->GetEventItemAnchor())); }},
        {"its previous ladder",
         [&] {
             Testing::ExpectLogError noLadder("There is no previous ladder");
             item->PreviousLadderClick();
             EXPECT_EQ(noLadder.Count(), 1);
         }},
        {"a new card of another kind", [&] { map->OnEventCreate.Raise(beginner); }},
        {"a new Default card not yet open", [&] { map->OnEventCreate.Raise(comingSoon); }},
    };
    int ended = 0;
    for (const auto& [what, pick] : picks) {
        SCOPED_TRACE(what);
        BasePVPEventStep step;
        EXPECT_TRUE(step.CanExecute()) << "the Default event is open on the map";
        Run(step, T::BasePVPEventStep);
        ASSERT_TRUE(Panel().IsVisible());
        EXPECT_FALSE(step.CanExecute()) << "it runs already";
        map->OnEventCreate.Raise(open);
        EXPECT_EQ(finished, ended) << "another open Default card changes nothing";
        pick();
        Frames(2);
        EXPECT_EQ(finished, ++ended);
        EXPECT_EQ(recorder.reported.Steps().size(), std::size_t(ended)) << "reported once";
        EXPECT_FALSE(Panel().IsVisible());
        for (auto* scroll : map->Object().GetComponentsInChildren<ScrollRect>(true))
            EXPECT_TRUE(scroll->IsEnabled()) << "the map scrolls again";
    }

    Put(SvConfigCommon::ConfigDataTypeEvents, R"(
        Events { ID: 2 Visual { EventVisualType: EventVisualTypeBeginner }
                 Phases { Activities { ID: 21 KitchenID: 1 Levels { Levels: 201 } } } })");
    meta.GetMapController().ChangeActivity(2, 21, 5);
    Frames(30);
    ASSERT_EQ(map->GetDefaultEventItem(), nullptr);
    Testing::ExpectLogError none("the event map has no Default event to show");
    BasePVPEventStep step;
    EXPECT_FALSE(step.CanExecute());
    Run(step, T::BasePVPEventStep);
    EXPECT_EQ(none.Count(), 1);
    EXPECT_EQ(finished, ++ended);
}

// The first upgrade over the real screens: the hand leads from the lobby into the kitchen's window,
// onto its upgrade button and, once bought, to the way out. While the purchase runs a press outside
// leaves a tooltip open (a conversion window may come first); once bought, tooltips close on such a
// press again, and leaving the window ends the step, wakes the wallets bar and lets the survey be
// offered.
TEST_F(LobbySteps, TheFirstUpgradeLeadsIntoTheKitchensWindowThroughThePurchaseAndOut) {
    Testing::ReportedEventsRecorder recorder;
    Testing::ExpectLogError noVisual("visual not found"), noLot("lotType isn't found"),
        noCosts("product costs wasn't found for kitchen");
    Put(SvConfigCommon::ConfigDataTypeKitchens,
        "Kitchens { ID: 1 Grades { Devices { DeviceTypeID: CookerNoWare Grades { GradeType: "
        "GradeTypeQuality GradeLevel: 1 } } } }");
    SurveyController survey;
    Game::survey = &survey;
    Start("Events { " + Testing::MetaWorld::Run(1, 11, 0, 0) +
          " } Kitchens { Kitchens { ID: 1 Devices { TypeID: CookerNoWare Grades { GradeType: "
          "GradeTypeQuality GradeLevel: 0 } } } }");
    TutorialManager& manager = meta.GetTutorialManager();
    ASSERT_TRUE(manager.TryExecuteStep(T::UpgradeDevice, [this] { ++finished; }));
    Frames(60);
    ASSERT_TRUE(Panel().IsVisible()) << "the chef's line in the lobby";
    ASSERT_NE(Panel().ChiefHead()->CurrentMessage(), nullptr);
    EXPECT_EQ(Panel().ChiefHead()->CurrentMessage()->LocalizationKey, "tutorial_burger_lobby_upgrade");
    RectTransform* kitchenButton = ui->GetWindow<LobbyWindow>()->KitchenUpgradeRectAnchor();
    ASSERT_NE(kitchenButton, nullptr);
    EXPECT_TRUE(Panel().Hole()->IsShown());
    EXPECT_EQ(Panel().Hole()->Data().Size, (Vec2{300, 300}));
    EXPECT_EQ(Panel().Hole()->Data().HoleType, ImageHoleType::Circle);
    EXPECT_EQ(Panel().Hole()->Data().TargetTransform.Get(), kitchenButton);
    EXPECT_TRUE(PointsAt(*kitchenButton)) << "the lobby's kitchen button";
    EXPECT_TRUE(survey.IsLocked());
    ResourcePanel& wallets = *ui->GetPanel<ResourcePanel>();
    wallets.OpenPlayerWindow();
    Frames(2);
    EXPECT_FALSE(ui->IsOpenedWindow<PlayerWindow>()) << "the wallets bar waits";

    meta.GetKitchenController().OpenKitchenUpgradeWindow(1);
    Frames(30);
    auto* window = ui->GetWindow<KitchenUpgradeWindow>();
    ASSERT_TRUE(ui->IsOpenedWindow<KitchenUpgradeWindow>());
    EXPECT_TRUE(PointsAt(window->GetUpgradeTutorialAnchor())) << "the upgrade button";
    Frames(180);
    EXPECT_TRUE(PointsAt(window->GetUpgradeTutorialAnchor())) << "the hand waits for the press";

    TooltipManager& tooltips = *TooltipManager::Instance();
    const auto pressOutsideATooltip = [&] {
        tooltips.Show<TextAnimatedTooltip>("the price", window->GetUpgradeTutorialAnchor());
        Frames(20);
        EXPECT_NE(tooltips.Current(), nullptr);
        PressAt({270, 60});
        return tooltips.Current() == nullptr;
    };
    window->OnPressUpgrade.Raise();
    EXPECT_FALSE(pressOutsideATooltip()) << "the purchase is under way";
    window->OnBuyUpgrade.Raise();
    Frames(30);
    EXPECT_TRUE(PointsAt(window->BackButtonAnchor())) << "the way out";
    EXPECT_TRUE(Panel().Hole()->IsShown());
    EXPECT_EQ(Panel().Hole()->Data().Size, (Vec2{185, 185})) << "a hole the size of the back button";
    EXPECT_EQ(Panel().Hole()->Data().HoleType, ImageHoleType::Square);
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(pressOutsideATooltip()) << "bought";

    window->Close();
    Frames(2);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(manager.IsStepCompleted(T::UpgradeDevice));
    EXPECT_FALSE(survey.IsLocked());
    EXPECT_FALSE(Panel().IsVisible());
    wallets.OpenPlayerWindow();
    Frames(2);
    EXPECT_TRUE(ui->IsOpenedWindow<PlayerWindow>()) << "the wallets bar answers again";
    EXPECT_EQ(recorder.reported.Steps(), (std::vector<std::string>{"tutorial_burger_lobby_upgrade_start",
                                                                   "tutorial_burger_lobby_upgrade_substep_1",
                                                                   "tutorial_burger_lobby_upgrade_screen_exit"}));
    Game::survey = nullptr;
}

// The intro clip's lesson plays the clip and ends with it, however much of it was watched.
TEST_F(LobbySteps, TheIntroClipLessonEndsWithTheClip) {
    Testing::ReportedEventsRecorder recorder;
    Start("");
    VideoIntroStep step;
    Run(step, T::Intro);
    ASSERT_TRUE(ui->IsOpenedWindow<VideoWindow>()) << "the clip plays";
    Frames(10);
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(recorder.reported.Steps().empty());
    ui->GetWindow<VideoWindow>()->SkipVideo();
    Frames(2);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(recorder.reported.Steps(), (std::vector<std::string>{"tutorial_intro_trailer_step1"}));
    // Analytics hears, once, how much of the clip was watched: skipped ten frames in, a small share.
    const auto watched = recorder.reported.Lines("finish_tutorial_video");
    ASSERT_EQ(watched.size(), 1u);
    ASSERT_TRUE(watched[0].starts_with("exit_time_norm="));
    const double share = std::stod(watched[0].substr(std::string("exit_time_norm=").size()));
    EXPECT_GT(share, 0);
    EXPECT_LT(share, 0.1);
}

// The road's first box: the chef frames the box with a round hole while the wallets bar waits; his
// line goes when the rewards open, and the lesson ends, reported, when the player closes them.
TEST_F(LobbySteps, TheFirstBoxLessonEndsWhenTheRewardsWindowCloses) {
    Testing::ReportedEventsRecorder recorder;
    Start("");
    CollectProgressRewardStep step;
    Run(step, T::CollectProgressReward);
    Frames(30);
    ASSERT_TRUE(Panel().IsVisible()) << "the chef points at the first box";
    ASSERT_NE(Panel().ChiefHead()->CurrentMessage(), nullptr);
    EXPECT_EQ(Panel().ChiefHead()->CurrentMessage()->LocalizationKey, "tutorial_burger_lobby_get_final_reward");
    EXPECT_EQ(Panel().ChiefHead()->CurrentMessage()->ShowDelay, 0.25f);
    const ImageHole& hole = *Panel().Hole();
    EXPECT_EQ(hole.Data().Size, (Vec2{150, 150}));
    EXPECT_EQ(hole.Data().HoleType, ImageHoleType::Circle);
    Transform* box = ui->GetWindow<LobbyWindow>()->GetFirstRewardPoint();
    ASSERT_TRUE(box && box->AsRect());
    EXPECT_EQ(hole.Data().TargetTransform.Get(), box->AsRect());
    ResourcePanel& wallets = *ui->GetPanel<ResourcePanel>();
    wallets.OpenPlayerWindow();
    Frames(2);
    EXPECT_FALSE(ui->IsOpenedWindow<PlayerWindow>()) << "the wallets bar waits while the chef points";
    ui->ShowWindow<RewardsWindow>();
    Frames(30);
    EXPECT_FALSE(Panel().IsVisible());
    EXPECT_EQ(finished, 0) << "the rewards are still open";
    wallets.OpenPlayerWindow();
    Frames(2);
    ASSERT_TRUE(ui->IsOpenedWindow<PlayerWindow>()) << "the wallets bar answers once the rewards open";
    ui->GetWindow<PlayerWindow>()->Close();
    Frames(30);
    ui->GetWindow<RewardsWindow>()->Close();
    Frames(30);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(recorder.reported.Steps(), (std::vector<std::string>{"tutorial_burger_final_reward"}));

    // Rewards opened and closed later are no longer the lesson's.
    ui->ShowWindow<RewardsWindow>();
    Frames(30);
    ui->GetWindow<RewardsWindow>()->Close();
    Frames(30);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(recorder.reported.Steps().size(), 1u);
}

// A road whose first box is not drawn yet: the first box's hole stands where that box will be, at the
// top of the screen.
TEST_F(LobbySteps, TheFirstBoxLessonWithoutADrawnBoxFramesItsPlace) {
    Put(SvConfigCommon::ConfigDataTypeEvents, R"(
        Events { ID: 1 Visual { EventSortOrder: 1 EventVisualType: EventVisualTypeKitchen }
                 Stages { Activities { ID: 11 KitchenID: 1 Levels { Levels: 101 } } } })");
    Start("");
    ASSERT_EQ(ui->GetWindow<LobbyWindow>()->GetFirstRewardPoint(), nullptr);
    CollectProgressRewardStep step;
    Run(step, T::CollectProgressReward);
    Frames(30);
    ASSERT_TRUE(Panel().IsVisible());
    const ImageHoleData& hole = Panel().Hole()->Data();
    EXPECT_EQ(hole.TargetTransform.Get(), nullptr);
    EXPECT_EQ(hole.Anchor, (Vec2{0.5f, 1}));
    EXPECT_EQ(hole.Position, (Vec2{380, -440}));
    EXPECT_EQ(hole.Size, (Vec2{150, 150}));
    EXPECT_EQ(hole.HoleType, ImageHoleType::Circle);
    EXPECT_FALSE(hole.IsTransparent);
}

// A fresh player is greeted by the chef standing at the bottom of the screen, in its middle, above
// the chefs to choose from.
TEST_F(LobbySteps, AFreshPlayerIsGreetedByTheChefAboveTheChefsToChooseFrom) {
    Start("");
    SelectCharacterAndNameStep step;
    Run(step, T::CharacterSelection);
    Frames(30);
    const ChefMessageData* greeting = Panel().ChiefHead()->CurrentMessage();
    ASSERT_NE(greeting, nullptr);
    EXPECT_EQ(greeting->LocalizationKey, "tutorial_step1_greetings");
    EXPECT_EQ(greeting->ShowDelay, 0.4f);
    EXPECT_TRUE(greeting->UseCustomChefPosition);
    EXPECT_EQ(greeting->ChefAnchor, (Vec2{0.5f, 0}));
    EXPECT_EQ(greeting->ChefPosition, (Vec2{0, 250}));
    EXPECT_EQ(finished, 0);
}

// The chefs turn under the player's finger from the greeting's end until one is chosen (where the
// script driver is asked to tap); once the choice is the player's, the platform stands still for
// the name.
TEST_F(LobbySteps, TheChefsCanBeSwipedOnlyUntilOneIsChosen) {
    Start("");
    auto* platform = ui->GetWindow<SelectCharacterWindow>();
    ASSERT_NE(platform, nullptr);
    SelectCharacterAndNameStep step;
    Run(step, T::CharacterSelection);
    Frames(30);
    EXPECT_FALSE(platform->IsSwipeActivated()) << "during the greeting";
    // The greeting ends at a tap, once it takes one.
    for (int i = 0; i < 20 && !platform->IsSwipeActivated(); ++i) {
        if (const auto at = Panel().TapTarget()) {
            PressAt(*at);
        } else {
            Frames(30);
        }
    }
    ASSERT_TRUE(platform->IsSwipeActivated()) << "the greeting read";
    // The script driver is asked to tap the choice's confirm button, which claims the chef.
    const std::optional<Vec2> confirm = Drive::GameHooks::tutorialTarget();
    ASSERT_TRUE(confirm);
    PressAt(*confirm);
    Frames(2);
    ASSERT_EQ(tavo.takeReward.size(), 1u) << "the chef is claimed";
    EXPECT_TRUE(platform->IsSwipeActivated()) << "until the claim is answered";
    tavo.AnswerTakeReward(0, 200, nullptr);
    ASSERT_EQ(tavo.selectSkin.size(), 1u) << "then worn";
    EXPECT_TRUE(platform->IsSwipeActivated());
    tavo.selectSkin[0].callback(200, nullptr);
    Frames(30);
    EXPECT_FALSE(platform->IsSwipeActivated()) << "the chef is the player's";
    EXPECT_TRUE(ui->IsOpenedWindow<EnterNameWindow>());
}

// A player who chose a chef before (on another device, say), Basil by name, goes straight to the
// name lesson.
struct ChefChosenBefore : LobbySteps {
    Testing::ReportedEventsRecorder recorder;
    SelectCharacterAndNameStep step;
    EnterNameWindow* name = nullptr;
    void SetUp() override {
        Start("Skins { Selected: SkinIDBoyHelper Collection { SkinID: SkinIDBoyHelper Available: true } }",
              "Settings { NameData { Name: 'Basil' } }");
        Run(step, T::CharacterSelection);
        name = ui->GetWindow<EnterNameWindow>();
        ASSERT_TRUE(name && ui->IsOpenedWindow<EnterNameWindow>());
    }
};

// The chef chosen before stands still on the platform: swipes turn it no more, whatever an
// earlier opening of the window left.
TEST_F(LobbySteps, AChefChosenBeforeCannotBeSwipedAway) {
    Start("Skins { Selected: SkinIDBoyHelper Collection { SkinID: SkinIDBoyHelper Available: true } }",
          "Settings { NameData { Name: 'Basil' } }");
    auto* platform = ui->GetWindow<SelectCharacterWindow>();
    ASSERT_NE(platform, nullptr);
    platform->ActivateSwipe(true);  // as a choice that was under way left it
    SelectCharacterAndNameStep step;
    Run(step, T::CharacterSelection);
    EXPECT_FALSE(platform->IsSwipeActivated());
}

// The name is shown with the account's own; the window cannot be closed without one, and the
// lesson ends, reported, when the name is accepted.
TEST_F(ChefChosenBefore, TheNameMustBeGivenAndTheLessonEndsOnceItIsAccepted) {
    EXPECT_EQ(name->Input().GetText(), "Basil");
    name->Close();
    Frames(30);
    EXPECT_TRUE(ui->IsOpenedWindow<EnterNameWindow>()) << "no chef without a name";
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(recorder.reported.Steps().empty()) << "the chef was not chosen here";
    name->Input().SetText("Rosemary");
    name->EnterName();
    ASSERT_EQ(profiles.changeName.size(), 1u);
    EXPECT_EQ(finished, 0) << "the name is not accepted yet";
    ::profiles::ChangeNameResponse answer;
    profiles.changeName[0].second(200, &answer);
    Frames(30);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(recorder.reported.Steps(), (std::vector<std::string>{"tutorial_choose_nickname_step2_3"}));

    // A later rename from the settings is no longer the lesson's.
    ui->CloseAllWindows();  // as the lesson level that follows does
    Frames(30);
    clock.AdvanceMillis(120'000);
    name = ui->ShowWindow<EnterNameWindow>(EnterNameWindowData{.PlayerName = "Rosemary"});
    Frames(30);
    name->Input().SetText("Thyme");
    name->EnterName();
    ASSERT_EQ(profiles.changeName.size(), 2u);
    profiles.changeName[1].second(200, &answer);
    Frames(30);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(recorder.reported.Steps().size(), 1u);
}

// Keeping the account's own name is a name given: the lesson ends, reported, with no request.
TEST_F(ChefChosenBefore, KeepingTheAccountsOwnNameEndsTheLessonWithoutARequest) {
    name->Input().SetText(" Basil ");
    name->EnterName();
    Frames(30);
    EXPECT_TRUE(profiles.changeName.empty());
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(recorder.reported.Steps(), (std::vector<std::string>{"tutorial_choose_nickname_step2_3"}));
}

}  // namespace
}  // namespace Zestory

#include <gtest/gtest.h>

#include "devtools/cheats/cheat_select_level_window.h"
#include "devtools/cheats/cheats_window.h"
#include "engine/assets/term_localization.h"
#include "engine/text/text.h"

#include "meta/meta_services.h"
#include "meta_screens.h"
#include "meta_world.h"
#include "support/log_guard.h"
#include "ui/screens/kitchen/kitchen_upgrade_window.h"
#include "ui/screens/lobby/lobby_window.h"
#include "ui/screens/lobby/lobby_window_v2.h"
#include "ui/screens/lobby/resource_panel.h"
#include "ui/screens/map/map_window.h"
#include "ui/screens/player/player_window.h"
#include "ui/screens/profile/choose_avatar_window.h"
#include "ui/screens/profile/enter_name_window.h"
#include "ui/screens/rewards/rewards_window.h"
#include "ui/screens/settings/settings_window.h"
#include "ui/screens/social/social_window.h"

namespace Zestory {
namespace {

using Testing::MetaWorld;

constexpr int StageSource = 2;

std::vector<RewardBoxType> Colours(const ProgressRoadData& road) {
    std::vector<RewardBoxType> colours;
    for (const auto& point : road.Points) colours.push_back(point.Reward.BoxType);
    return colours;
}

TEST(LobbyRoad, FiveManualRewardsDrawYellowPinkBlueYellowStars) {
    MetaWorld world;
    world.Start("Events { " + MetaWorld::Run(1, 11, 0, 35) + " } RewardsCollection { " +
                MetaWorld::Taken(1001, StageSource, 0) + " }");
    const ProgressRoadData& road = world.meta.GetProgressRoadData();
    using enum RewardBoxType;
    EXPECT_EQ(Colours(road), (std::vector{Yellow, Pink, Blue, Yellow, Stars}));
    EXPECT_EQ(road.CurrentProgress, 35u);
    ASSERT_EQ(road.Points.size(), 5u);
    EXPECT_TRUE(road.Points[0].IsRewardReceived);
    EXPECT_FALSE(road.Points[1].IsRewardReceived);
    EXPECT_EQ(road.Points[2].RewardId, 1003);
    EXPECT_EQ(road.Points[2].TemplateName, "EventActivityRewardItem");
    ASSERT_EQ(road.Points[4].Reward.Items.size(), 1u);
    EXPECT_EQ(road.Points[4].Reward.Items[0].TokenData.TokenTypeId, "gold");
    EXPECT_EQ(road.Points[4].Reward.Items[0].DefaultData.Count, 50u);
    EXPECT_TRUE(road.IsAnyRewardAvailable());
}

TEST(LobbyRoad, PointsWithoutAManualRewardKeepTheColourAndTheLargestThresholdsAreStars) {
    using enum RewardBoxType;
    const std::pair<const char*, std::vector<RewardBoxType>> roads[] = {
        {"Rewards { Threshold: 10 Manual { ID: 1 } } Rewards { Threshold: 20 Auto { ID: 2 } } "
         "Rewards { Threshold: 30 Manual { ID: 3 } } Rewards { Threshold: 40 Manual { ID: 4 } } "
         "Rewards { Threshold: 40 Manual { ID: 5 } }",
         {Yellow, Pink, Stars, Stars}},
        // A road of one box given at once: that box is its last.
        {"Rewards { Threshold: 0 Manual { ID: 1 } }", {Stars}},
    };
    for (const auto& [rewards, colours] : roads) {
        MetaWorld world;
        world.Put(SvConfigCommon::ConfigDataTypeEvents,
                  std::string("Events { ID: 1 Visual { EventVisualType: EventVisualTypeKitchen } Stages { Activities { "
                              "ID: 11 KitchenID: 1 Levels { Levels: 101 } Progress { ") +
                      rewards + " } } } }");
        world.Start("");
        EXPECT_EQ(Colours(world.meta.GetProgressRoadData()), colours) << rewards;
    }
}

TEST(LobbyRoad, ATapOnAReachedBoxOfAKitchenStageTakesItAndAFailedAnswerLeavesTheLobbyUsable) {
    MetaWorld world;
    world.Start("Events { " + MetaWorld::Run(1, 11, 0, 25) + " }");
    int finished = 0;
    Trackable owner;
    world.meta.GetRewardsController().TakeRewardsFinishEvent.Add(owner, [&] { ++finished; });

    world.meta.GetLobbyController().GetActivityReward(1002, true, RewardBoxType::Pink);
    ASSERT_EQ(world.tavo.takeReward.size(), 1u);
    EXPECT_EQ(world.tavo.takeReward[0].rewardId, 1002);
    EXPECT_EQ(world.tavo.takeReward[0].source, 2u);
    EXPECT_EQ(world.tavo.takeReward[0].groupId, 0);
    EXPECT_TRUE(world.meta.GetRewardsController().IsRevealShown());

    Testing::ExpectLogError guard("open reward response problem");
    world.tavo.AnswerTakeReward(0, 500, nullptr);
    EXPECT_FALSE(world.meta.GetRewardsController().IsRevealShown());
    EXPECT_EQ(finished, 1);

    // The lobby takes the next tap as before.
    world.meta.GetLobbyController().GetActivityReward(1001, true, RewardBoxType::Yellow);
    EXPECT_EQ(world.tavo.takeReward.size(), 2u);
}

TEST(LobbyRoad, AKitchenActivityIsCollectedOnlyAtExactlyItsLastThreshold) {
    for (int progress : {35, 50, 60}) {
        MetaWorld world;
        world.Start("Events { " + MetaWorld::Run(1, 11, 0, progress) + " } RewardsCollection { " +
                    MetaWorld::Taken(1001, StageSource, 0) + " }");
        int collected = 0;
        world.meta.GetLobbyController().TryCollectRewardsFromFinishedActivity([&] { ++collected; });
        if (progress != 50) {
            EXPECT_EQ(collected, 1) << progress;
            continue;
        }
        EXPECT_EQ(collected, 0);
        world.meta.GetCollectRewardsController().TakeRewards();
        // Four reached boxes, each taken after the previous reveal ends.
        for (std::size_t i = 0; i < 4; ++i) {
            ASSERT_EQ(world.tavo.takeReward.size(), i + 1);
            EXPECT_EQ(world.tavo.takeReward[i].rewardId, 1002 + std::int64_t(i));
            const std::string gold = "Rewards " + Testing::Reward(9, 10);
            world.tavo.AnswerTakeReward(i, 200, &gold);
            world.meta.GetRewardsController().OnRewardAnimationFinished();
        }
        EXPECT_EQ(collected, 1);
        EXPECT_FALSE(world.meta.GetRewardsController().IsRevealShown());
    }
}

TEST(LobbyRoad, AnEndedPhaseRunCollectsWhatItReachedInItsOwnGroup) {
    MetaWorld world;
    world.Start("Events { " + MetaWorld::Run(2, 21, 5, 15) + " }");
    world.meta.GetMapController().SetActivity(2, 21, 5);
    int collected = 0;
    auto& lobby = world.meta.GetLobbyController();
    lobby.TryCollectRewardsFromFinishedActivity([&] { ++collected; });
    EXPECT_EQ(collected, 1) << "the run is still on: nothing to collect";
    EXPECT_TRUE(world.tavo.takeReward.empty());
    // At its very last millisecond it is still on.
    const std::int64_t finish = world.meta.GetEventData(21).Activity.FinishTime;
    ASSERT_GT(finish, world.Now());
    world.clock.AdvanceMillis(finish - world.Now());
    lobby.TryCollectRewardsFromFinishedActivity([&] { ++collected; });
    EXPECT_EQ(collected, 2);
    EXPECT_TRUE(world.tavo.takeReward.empty());

    // The run ended at noon; its reached box waits in the run's own group.
    world.clock.AdvanceMillis(std::int64_t{13} * 3'600'000);
    collected = 0;
    lobby.TryCollectRewardsFromFinishedActivity([&] { ++collected; });
    world.meta.GetCollectRewardsController().TakeRewards();
    ASSERT_EQ(world.tavo.takeReward.size(), 1u);
    EXPECT_EQ(world.tavo.takeReward[0].rewardId, 2001);
    EXPECT_EQ(world.tavo.takeReward[0].source, 3u);
    EXPECT_EQ(world.tavo.takeReward[0].groupId, 5);
}

// The lobby's activity timer runs to the selected run's end and refreshes the lobby there once, however
// often the road is refilled meanwhile; a run without an end selected after stops it.
TEST(LobbyRoad, TheActivityTimerRunsToTheSelectedRunsEndOnly) {
    MetaWorld world;
    world.Start("Events { " + MetaWorld::Run(2, 21, 5, 15) + " }");
    auto& map = world.meta.GetMapController();
    map.SetActivity(2, 21, 5);
    Meta::Timers::Timer* timer = world.meta.GetCurrentActivityTimer();
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->IsActive);
    EXPECT_EQ(timer->EndTime(), map.GetEventData(21).Activity.FinishTime);
    EXPECT_EQ(timer->EndTimeEvent.Count(), 1u);
    // A road reward taken refills the road.
    world.PushGame(
        "Events { " + MetaWorld::Run(2, 21, 5, 15) + " } RewardsCollection { " + MetaWorld::Taken(2001, 3, 5) + " }",
        {std::uint32_t(pdata::PDataGameBase::kRewardsCollectionFieldNumber)});
    EXPECT_EQ(timer->EndTimeEvent.Count(), 1u) << "refilled";

    map.SetActivity(1, 11, 0);
    EXPECT_FALSE(timer->IsActive) << "a kitchen stage has no end";
    EXPECT_EQ(timer->EndTimeEvent.Count(), 0u);
}

// The road follows the profile: new progress moves its marker, and a road reward taken in the
// run's own source and group marks its box received, in a kitchen stage and in a phase run.
TEST(LobbyRoad, TheRoadFollowsTheProfilesProgressAndTakenRewards) {
    struct Case {
        int event, activity, group, source;
        std::int64_t firstReward;
    };
    constexpr std::uint32_t events = pdata::PDataGameBase::kEventsFieldNumber;
    constexpr std::uint32_t taken = pdata::PDataGameBase::kRewardsCollectionFieldNumber;
    for (const Case& c : {Case{1, 11, 0, StageSource, 1001}, Case{2, 21, 5, StageSource + 1, 2001}}) {
        MetaWorld world;
        const std::string run = MetaWorld::Run(c.event, c.activity, c.group, 5);
        world.Start("Events { " + run + " }");
        world.meta.GetMapController().SetActivity(c.event, c.activity, c.group);
        const ProgressRoadData& road = world.meta.GetProgressRoadData();
        ASSERT_FALSE(road.Points.empty()) << c.activity;
        EXPECT_EQ(road.CurrentProgress, 5u) << c.activity;

        world.PushGame("Events { " + MetaWorld::Run(c.event, c.activity, c.group, 12) + " }", {events});
        EXPECT_EQ(road.CurrentProgress, 12u) << c.activity;
        EXPECT_FALSE(road.Points[0].IsRewardReceived) << c.activity;

        // Taken in another group, or from another source, it is not this road's.
        const std::string progressed = "Events { " + MetaWorld::Run(c.event, c.activity, c.group, 12) + " } ";
        world.PushGame(progressed + "RewardsCollection { " +
                           MetaWorld::Taken(int(c.firstReward), c.source, c.group + 1) +
                           MetaWorld::Taken(int(c.firstReward), c.source == StageSource ? 3 : 2, c.group) + " }",
                       {taken});
        EXPECT_FALSE(road.Points[0].IsRewardReceived) << c.activity;
        world.PushGame(
            progressed + "RewardsCollection { " + MetaWorld::Taken(int(c.firstReward), c.source, c.group) + " }",
            {taken});
        EXPECT_TRUE(road.Points[0].IsRewardReceived) << c.activity;
        EXPECT_EQ(road.Points[0].RewardId, c.firstReward);
        EXPECT_EQ(road.CurrentProgress, 12u) << c.activity;
    }
}

TEST(LobbyRoad, WithNoEventForTheSelectionTheRoadIsEmptyAndNothingIsCollected) {
    MetaWorld world;
    world.Put(SvConfigCommon::ConfigDataTypeEvents, R"(
        Events { ID: 1 RequiredSimpleTokens: 'event_online_open' Visual { EventVisualType: EventVisualTypeKitchen }
                 Stages { Activities { ID: 11 KitchenID: 1 Progress { Rewards { Threshold: 5 Manual { ID: 1 } } } } } })");
    Testing::ExpectLogError guard("There are no activities, available for player!");
    world.Start("");
    EXPECT_TRUE(world.meta.GetProgressRoadData().Points.empty());
    EXPECT_EQ(world.meta.GetCurrentActivityTimer(), nullptr);
    int collected = 0;
    world.meta.GetLobbyController().TryCollectRewardsFromFinishedActivity([&] { ++collected; });
    EXPECT_EQ(collected, 1);
    EXPECT_TRUE(world.tavo.takeReward.empty());
    // Progress the profile reports meanwhile fills no road.
    world.PushGame("Events { " + MetaWorld::Run(1, 11, 0, 7) + " }", {pdata::PDataGameBase::kEventsFieldNumber});
    EXPECT_EQ(world.meta.GetProgressRoadData().CurrentProgress, 0u);
}

// A chest opened from the lobby is asked of the back end by its source and type, through a way
// that says it is obsolete.
TEST(LobbyRoad, AChestOpenedFromTheLobbyIsAskedOfTheBackEnd) {
    MetaWorld world;
    world.Start("");
    Testing::ExpectLogError obsolete("This method is obsolete!");
    world.meta.GetLobbyController().OpenChest(7, 3);
    EXPECT_EQ(obsolete.Count(), 1);
    EXPECT_EQ(world.tavo.openedChests, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{7, 3}}));
}

// The lobby listens to each of its sources once however often it is set up, and lets go of them
// when released.
TEST(LobbyRoad, EachSourceIsHeardOnceAndLetGoOfOnRelease) {
    MetaWorld world;
    world.Start("");
    Metagame& meta = world.meta;
    auto& profile = MetaServices::Profile();
    const std::vector<std::pair<const char*, std::function<std::size_t()>>> sources = {
        {"events", [&] { return profile.Events().ValueChangedEvent.Count(); }},
        {"rewards", [&] { return profile.RewardsCollection().ValueChangedEvent.Count(); }},
        {"level", [&] { return profile.Level().ValueChangedEvent.Count(); }},
        {"map selection", [&] { return meta.GetMapController().EventIdChangedEvent.Count(); }},
        {"previous ladders", [&] { return meta.GetPreviousLadderController().PreviousLaddersChangedEvent.Count(); }},
        {"offers", [&] { return meta.GetOffersController().OffersChangedEvent.Count(); }},
    };
    std::vector<std::size_t> heard;
    for (const auto& [name, count] : sources) heard.push_back(count());

    LobbyController& lobby = meta.GetLobbyController();
    lobby.Init({.timerManager = meta.GetTimerManager(),
                .rewardsController = meta.GetRewardsController(),
                .bankController = meta.GetBankController(),
                .seasonController = meta.GetSeasonController(),
                .kitchenController = meta.GetKitchenController(),
                .playerController = meta.GetPlayerController(),
                .kitchenPreviewController = meta.GetKitchenPreviewController(),
                .mapController = meta.GetMapController(),
                .capActions = meta.GetCapController(),
                .ladderController = meta.GetLadderController(),
                .offlineLadderController = meta.GetOfflineLadderController(),
                .startLevelController = meta.GetStartLevelController(),
                .collectRewardsController = meta.GetCollectRewardsController(),
                .socialServicesController = meta.GetSocialServicesController(),
                .previousLadderController = meta.GetPreviousLadderController()});
    for (std::size_t i = 0; i < sources.size(); ++i)
        EXPECT_EQ(sources[i].second(), heard[i]) << sources[i].first << ": set up again";
    lobby.Release();
    for (std::size_t i = 0; i < sources.size(); ++i)
        EXPECT_LT(sources[i].second(), heard[i]) << sources[i].first << ": released";
}

TEST(LobbyPlay, LevelZeroOfAnActivityInOrderIsItsFirstUncompletedLevel) {
    MetaWorld world;
    world.Start(
        "Events { " +
        MetaWorld::Run(1, 11, 0, 0, "Levels { Levels { LevelID: 101 IsCompleted: true } Levels { LevelID: 102 } }") +
        " }");
    world.meta.StartMatch(MatchmakerInfo{});
    const auto& data = *world.meta.GetStartLevelController().WindowData();
    EXPECT_TRUE(world.meta.GetStartLevelController().IsWindowShown());
    EXPECT_EQ(data.LevelGoal, 60u);
    EXPECT_EQ(data.TimeInSec, 120);
    EXPECT_TRUE(data.IsCoop);
}

// The level started is the one asked for, or for level 0 the activity's first uncompleted one; the
// lessons' level (101 of activity 11) starts as a lesson, with its boosters closed for it.
TEST(LobbyPlay, TheLevelStartedIsTheOneAskedOrTheFirstUncompletedAndALessonsLevelStartsAsOne) {
    struct Case {
        bool firstCompleted;
        std::uint32_t asked, started;
    };
    for (const Case& c : {Case{true, 0, 102}, Case{false, 0, 101}, Case{true, 101, 101}, Case{false, 102, 102}}) {
        MetaWorld world;
        const std::string levels = std::string("Levels { Levels { LevelID: 101 IsCompleted: ") +
                                   (c.firstCompleted ? "true" : "false") + " } Levels { LevelID: 102 } }";
        world.Start("Events { " + MetaWorld::Run(1, 11, 0, 0, levels) + " }");
        world.meta.StartMatch(MatchmakerInfo{.LevelId = c.asked});
        const StartLevelController& start = world.meta.GetStartLevelController();
        ASSERT_TRUE(start.IsWindowShown()) << c.asked;
        const OfflineLevelData level = start.BuildOfflineLevelData();
        EXPECT_EQ(level.levelId, c.started) << c.asked;
        EXPECT_EQ(level.activityId, 11u) << c.asked;
        const PassiveBoosterSelectionData& booster = start.WindowData()->PassiveBoosters.At(1);
        const bool lesson = booster.BoosterUnavailableReasonLocalized ==
                            MetaServices::Text(StartLevelController::DisabledInTutorialBoosterLocKey);
        EXPECT_EQ(lesson, c.started == 101) << c.asked;
    }
}

// A road point's box lists each part of its reward in the order of the reward's kinds, with its
// count: tokens, skins, active then passive boosters, and device grades.
TEST(LobbyRoad, ARoadBoxListsEveryPartOfItsReward) {
    MetaWorld world;
    std::string events = Testing::MetaEvents;
    const std::string first = Testing::Reward(1001, 10);
    events.replace(events.find(first), first.size(),
                   "{ ID: 1001 Tokens { TokenTypeID: 'gold' Count: 10 } Skins { SkinID: SkinIDBoyHelper Cards: 3 } "
                   "ActiveBoosters { BoosterID: 2 Count: 3 } PassiveBoosters { BoosterID: 1 Count: 4 } "
                   "KitchenDeviceGrades { DeviceTypeID: Grill GradeType: GradeTypeAmount GradeLevel: 1 } }");
    world.Put(SvConfigCommon::ConfigDataTypeEvents, events);
    world.Start("Events { " + MetaWorld::Run(1, 11, 0, 0) + " }");
    const ProgressRoadData& road = world.meta.GetProgressRoadData();
    ASSERT_FALSE(road.Points.empty());
    const auto& items = road.Points[0].Reward.Items;
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0].Type, RewardVisualType::Token);
    EXPECT_EQ(items[0].TokenData.TokenTypeId, "gold");
    EXPECT_EQ(items[0].DefaultData.Count, 10u);
    EXPECT_EQ(items[1].Type, RewardVisualType::Skin);
    EXPECT_EQ(items[1].SkinData.SkinId, std::uint32_t(SvConfigCommon::SkinIDBoyHelper));
    EXPECT_EQ(items[1].DefaultData.Count, 1u);
    EXPECT_EQ(items[2].Type, RewardVisualType::Booster);
    EXPECT_EQ(items[2].BoosterData.BoosterType, 2);
    EXPECT_EQ(items[2].DefaultData.Count, 3u);
    EXPECT_EQ(items[3].Type, RewardVisualType::Booster);
    EXPECT_EQ(items[3].BoosterData.BoosterType, 1);
    EXPECT_EQ(items[3].DefaultData.Count, 4u);
    EXPECT_EQ(items[4].Type, RewardVisualType::Device);
    EXPECT_EQ(items[4].DeviceData.DeviceTypeId, std::uint32_t(SvConfigCommon::Grill));
    EXPECT_EQ(items[4].DeviceData.GradeType, std::uint32_t(SvConfigCommon::GradeTypeAmount));
    EXPECT_EQ(items[4].DefaultData.Count, 1u);
}

// Level 2 at 100 experience gives 50 gold; no level-up is waiting to be shown.
struct LobbyScreen : Testing::MetaScreens {
    // Enters the lobby as start-up does with that much experience.
    bool PlayerWindowOpensAtEntry(int exp) {
        Put(SvConfigCommon::ConfigDataTypeExpRoad,
            "ExpRoad { ID: 1 Threshold: 0 NewAccountLevel { ID: 1 } } ExpRoad { ID: 2 Threshold: 100 "
            "ProgressReward { Manual { ID: 2 Tokens { TokenTypeID: 'gold' Count: 50 } } } }");
        Start("Tokens { ActualTokens { TokenTypeID: 'exp' Count: " + std::to_string(exp) + " } }");
        EXPECT_FALSE(meta.GetPlayerController().HasLevelsToShow());
        EXPECT_FALSE(ui->IsOpenedWindow<PlayerWindow>()) << "an entry that does not ask for it";
        ui->CloseAllWindows();
        meta.OpenLobbyWindow(false, true);
        Frames(30);
        return ui->IsOpenedWindow<PlayerWindow>();
    }
};

// Set up, the map page holds the events before it first has the focus: it slides into view with the
// shell's swipe already drawn.
TEST_F(LobbyScreen, TheMapPageHoldsTheEventsBeforeItIsFirstFocused) {
    Start("");
    const MapWindow& map = *ui->GetWindow<MapWindow>();
    ASSERT_FALSE(meta.GetMapController().ExistingEvents().empty());
    EXPECT_EQ(map.SortedEvents().size(), meta.GetMapController().ExistingEvents().size());
}

// The play screen shows the event selected: a kitchen's stage block without a ladder button, a
// timed event's phase block with one, and the play button, which sends the player to the map for a
// run that has ended; a pick on the map redraws it at once.
TEST_F(LobbyScreen, ThePlayScreenShowsTheEventPickedOnTheMap) {
    Start("");
    Frames(30);
    const SceneObject& play = ui->GetWindow<LobbyWindow>()->Object();
    const Text& button = *play.Find("Safe/Play/Caption")->GetComponent<Text>();
    const auto shown = [&] {
        std::string blocks;
        for (const char* path : {"Safe/Event/Stage", "Safe/Event/Phase", "Safe/Ladder"})
            blocks += play.Find(path)->ActiveSelf() ? '1' : '0';
        return blocks;
    };
    const std::string toPlay = Game::Loc()->Get(LobbyWindow::LobbyButtonPlayKey);
    const std::string toMap = Game::Loc()->Get(LobbyWindow::LobbyButtonChooseEventKey);
    ASSERT_NE(toPlay, toMap);
    EXPECT_EQ(shown(), "100");
    EXPECT_EQ(button.GetText(), toPlay);
    clock.AdvanceMillis(std::int64_t{13} * 3'600'000);  // the beginners' run is over
    meta.GetMapController().SetActivity(2, 21, 5);
    EXPECT_EQ(shown(), "011");
    EXPECT_EQ(button.GetText(), toMap);
    meta.GetMapController().SetActivity(1, 11, 0);
    EXPECT_EQ(shown(), "100");
    EXPECT_EQ(button.GetText(), toPlay);
}

// An interface that lacks the settings window (a trimmed build of the screens) still gets its lobby
// and the rest of its profile windows set up.
TEST_F(LobbyScreen, AnInterfaceWithoutTheSettingsWindowStillOpensTheLobby) {
    StartInterface();  // as Start does, with the window taken out first
    Game::uiManager = ui;
    ui->GetWindow<SettingsWindow>()->Object().DestroyNow();
    ASSERT_EQ(ui->GetWindow<SettingsWindow>(), nullptr);
    Testing::BindProfile(configs, tavo, profiles, "", "");
    Game::meta = &meta;
    meta.Initialize();
    meta.OpenLobbyWindow(false, false);
    Frames(30);
    EXPECT_TRUE(ui->IsOpenedWindow<LobbyWindowV2>());
    EXPECT_TRUE(ui->GetWindow<EnterNameWindow>()->storeName);
}

// The gold cap on the lobby follows the profile's events: gold earned in the cap's phase lowers
// what is left of it at once.
TEST_F(LobbyScreen, TheCapShowsTheGoldLeftAfterTheProfilesEventsChange) {
    Start("Events { " + MetaWorld::Run(1, 11, 0, 0) + " }");
    ui->CloseAllWindows();
    Frames(10);
    LobbyWindow& play = *ui->GetWindow<LobbyWindow>();
    // The cap's count: the one text of the cap that reads "left/threshold".
    const auto count = [&] {
        for (const Text* text : play.Object().Find("Safe/Cap")->GetComponentsInChildren<Text>(true))
            if (text->GetText().find("</color>/") != std::string::npos) return text->GetText();
        return std::string();
    };
    EXPECT_EQ(count(), "<color=#9DE002>100</color>/100");
    PushGame("Events { " +
                 MetaWorld::Run(1, 11, 0, 0,
                                "GoldCap { CurValue: 30 LastResetAt: " + std::to_string(MetaServices::Now()) + " }") +
                 " }",
             {std::uint32_t(pdata::PDataGameBase::kEventsFieldNumber)});
    Frames(2);
    EXPECT_EQ(count(), "<color=#9DE002>70</color>/100");
}

// A booster that the kitchen offers shows as offered in its level's start window, and as closed in
// the lessons' level started after it, whose window is the same one made again.
TEST_F(LobbyScreen, ALessonsLevelClosesTheBoostersThatThePreviousStartOffered) {
    std::string events = Testing::MetaEvents;
    const std::string levels = "LevelsChainOrder: LevelsChainOrderConsequent";
    events.replace(events.find(levels), levels.size(), levels + " AvailableBoosters { Passive: 1 }");
    Put(SvConfigCommon::ConfigDataTypeEvents, events);
    Start("Events { " + MetaWorld::Run(1, 11, 0, 0) + " }");
    StartLevelController& start = meta.GetStartLevelController();
    const auto opened = [&](std::uint32_t level) {
        meta.StartMatch(MatchmakerInfo{.LevelId = level});
        Frames(30);
        EXPECT_TRUE(start.IsWindowShown()) << level;
        const PassiveBoosterSelectionData booster = start.WindowData()->PassiveBoosters.At(1);
        ui->CloseAllWindows();
        Frames(30);
        return booster;
    };
    const PassiveBoosterSelectionData offered = opened(102);
    EXPECT_TRUE(offered.IsAvailableOnKitchen);
    EXPECT_FALSE(offered.BoosterUnavailableReasonLocalized);
    const PassiveBoosterSelectionData lesson = opened(101);
    EXPECT_FALSE(lesson.IsAvailableOnKitchen);
    EXPECT_EQ(lesson.BoosterUnavailableReasonLocalized,
              MetaServices::Text(StartLevelController::DisabledInTutorialBoosterLocKey));
}

// A box's tooltip shows what it holds by the token's own picture, never a blank square.
TEST_F(LobbyScreen, ARoadBoxsRewardCarriesItsTokensPicture) {
    Start("Events { " + MetaWorld::Run(1, 11, 0, 35) + " }");
    const ProgressRoadData& road = meta.GetProgressRoadData();
    ASSERT_EQ(road.Points.size(), 5u);
    ASSERT_EQ(road.Points[4].Reward.Items.size(), 1u);
    const RewardVisualData& gold = road.Points[4].Reward.Items[0];
    EXPECT_EQ(gold.TokenData.TokenTypeId, "gold");
    EXPECT_EQ(gold.DefaultData.Count, 50u);
    ASSERT_NE(gold.DefaultData.IconSmall, nullptr);
    EXPECT_EQ(gold.DefaultData.IconSmall, MetaServices::RewardVisuals()->GetTokenVisual("gold")->iconSmall);
}

// The developers' level picker lists the selected activity's levels; with no activity selected
// there is nothing to list and it stays shut.
TEST_F(LobbyScreen, TheLevelPickerOpensForTheSelectedActivity) {
    Start("Events { " + MetaWorld::Run(1, 11, 0, 0) + " }");
    meta.GetLobbyController().OpenCheatSelectLevelWindow();
    Frames(2);
    ASSERT_TRUE(ui->IsOpenedWindow<UI::Cheat::CheatSelectLevelWindow>());
    // Its play buttons start the level through the lobby, and its complete button asks the back end.
    const auto* picker = ui->GetWindow<UI::Cheat::CheatSelectLevelWindow>();
    EXPECT_EQ(picker->lobbyControllerActions, static_cast<ILobbyControllerActions*>(&meta.GetLobbyController()));
    EXPECT_EQ(picker->tavo, MetaServices::Tavo());
    EXPECT_NE(picker->tavo, nullptr);
}

// The developers' cheats window gets the back end's reward calls, the social links and the way to
// reload the back-end client, each the meta game's own.
TEST_F(LobbyScreen, TheCheatsWindowOpensWithTheMetaGamesBackEndLinksAndReload) {
    Start("Events { " + MetaWorld::Run(1, 11, 0, 0) + " }");
    int reloads = 0;
    meta.GetSocialServicesController().reloadBackEnd = [&] { ++reloads; };
    meta.GetLobbyController().OpenCheatsWindow();
    Frames(2);
    ASSERT_TRUE(ui->IsOpenedWindow<CheatsWindow>());
    auto* cheats = ui->GetWindow<CheatsWindow>();
    EXPECT_EQ(cheats->tavo, MetaServices::Tavo());
    EXPECT_NE(cheats->tavo, nullptr);
    EXPECT_EQ(cheats->socialLinks, meta.GetSocialLinkService());
    ASSERT_TRUE(cheats->reloadBackEnd);
    cheats->reloadBackEnd();
    EXPECT_EQ(reloads, 1);
}

// Asked from outside the lobby (a lesson, a link), the play button's press starts the selected
// activity's level as a tap on it would.
TEST_F(LobbyScreen, APressOfPlayFromOutsideOpensTheSelectedActivitysLevel) {
    Start("Events { " + MetaWorld::Run(1, 11, 0, 0) + " }");
    EXPECT_FALSE(meta.GetStartLevelController().IsWindowShown());
    meta.GetLobbyController().TryOpenStartLevelWindow();
    Frames(2);
    EXPECT_TRUE(meta.GetStartLevelController().IsWindowShown());
}

TEST_F(LobbyScreen, TheLevelPickerStaysShutWithNoActivitySelected) {
    Put(SvConfigCommon::ConfigDataTypeEvents, R"(
        Events { ID: 1 RequiredSimpleTokens: 'event_online_open' Visual { EventVisualType: EventVisualTypeKitchen }
                 Stages { Activities { ID: 11 KitchenID: 1 Progress { Rewards { Threshold: 5 Manual { ID: 1 } } } } } })");
    Testing::ExpectLogError guard("There are no activities, available for player!");
    Start("");
    meta.GetLobbyController().OpenCheatSelectLevelWindow();
    Frames(2);
    EXPECT_FALSE(ui->IsOpenedWindow<UI::Cheat::CheatSelectLevelWindow>());
}

// The lobby's ways elsewhere: the bank and the map are pages of the lobby, and the bank, opened over
// another window, comes back to the lobby first; the player's, the kitchen's, the friends', the
// picture's and the name's windows open over it.
TEST_F(LobbyScreen, EachWayOutOfTheLobbyOpensItsScreen) {
    Start("Events { " + MetaWorld::Run(1, 11, 0, 0) + " }");
    auto& lobby = meta.GetLobbyController();
    const auto selected = [&] {
        Frames(30);
        return ui->GetWindow<LobbyWindowV2>()->SelectedIndex();
    };
    lobby.OpenMapWindow();
    EXPECT_EQ(selected(), LobbyWindowV2::MapWindowIndex);
    lobby.OpenPlayerWindow();
    Frames(2);
    EXPECT_TRUE(ui->IsOpenedWindow<PlayerWindow>());
    lobby.OpenBankWindow();
    EXPECT_EQ(selected(), LobbyWindowV2::BankWindowIndex);
    EXPECT_FALSE(ui->IsOpenedWindow<PlayerWindow>());
    lobby.OpenKitchenUpgradeWindow();
    Frames(2);
    EXPECT_TRUE(ui->IsOpenedWindow<KitchenUpgradeWindow>());
    ui->CloseAllWindows();
    Frames(30);
    lobby.OpenSocialWindow();
    Frames(2);
    EXPECT_TRUE(ui->IsOpenedWindow<SocialWindowV2>());
    lobby.OpenChooseAvatarWindow();
    Frames(2);
    EXPECT_TRUE(ui->IsOpenedWindow<ChooseAvatarWindow>());
    // The name window opens on the name it is given, and can be left.
    lobby.OpenEnterNameWindow("Basil", EnterNamePopupState::Settings);
    Frames(2);
    ASSERT_TRUE(ui->IsOpenedWindow<EnterNameWindow>());
    EXPECT_EQ(ui->GetWindow<EnterNameWindow>()->Input().GetText(), "Basil");
}

// The wallets bar shows the wallets that each screen names: the lobby and the kitchen's window the
// level with gold and gems, the player's window only gold and gems; the kitchen's window lets its
// purchases fly in after a pause.
TEST_F(LobbyScreen, TheWalletsBarShowsWhatEachScreenNames) {
    Start("Events { " + MetaWorld::Run(1, 11, 0, 0) + " }");
    auto& lobby = meta.GetLobbyController();
    ResourcePanel& wallets = *ui->GetPanel<ResourcePanel>();
    const auto shown = [&](const char* what, bool level, float delay) {
        Frames(30);
        EXPECT_EQ(wallets.LevelWidget().Object().ActiveSelf(), level) << what;
        for (const char* token : {"gold", "gems"}) {
            ResourceWallet* wallet = wallets.TokenWalletView(token);
            ASSERT_NE(wallet, nullptr) << token;
            EXPECT_TRUE(wallet->Object().ActiveSelf()) << what << ": " << token;
        }
        EXPECT_FLOAT_EQ(wallets.CurrentSettings().ResourcesAnimationDelayInSec, delay) << what;
    };
    shown("lobby", true, 0);
    lobby.OpenPlayerWindow();
    shown("player", false, 0);
    ui->CloseAllWindows();
    lobby.OpenLobbyWindow(false);
    shown("lobby again", true, 0);
    lobby.OpenKitchenUpgradeWindow();
    shown("kitchen", true, 0.45f);
}

// The lobby's kitchen follows the profile's devices while it is shown, through one listener however
// often it is shown, and no longer once it is hidden or the lobby is released.
TEST(LobbyKitchenPreview, IsHeardOnceWhileShownAndNotOnceHidden) {
    MetaWorld world;
    world.Start("Events { " + MetaWorld::Run(1, 11, 0, 0) + " }");
    auto& lobby = world.meta.GetLobbyController();
    const Event<>& changed = world.meta.GetKitchenPreviewController().OnKitchenDevicesChanged;
    const std::size_t others = changed.Count();
    lobby.ShowKitchenPreview(true);
    lobby.ShowKitchenPreview(true);
    EXPECT_EQ(changed.Count(), others + 1);
    lobby.ShowKitchenPreview(false);
    EXPECT_EQ(changed.Count(), others);
    lobby.ShowKitchenPreview(true);
    lobby.Release();
    EXPECT_EQ(changed.Count(), others) << "released";
}

// A level started from the lobby's own offline button is played offline, with a bot, at once; the
// lobby tells whether the selected activity is done.
TEST(LobbyPlay, AnOfflineStartOpensThatLevelAndTheActivitysCompletionIsTheProfiles) {
    for (const bool completed : {false, true}) {
        MetaWorld world;
        world.Start("Events { " + MetaWorld::Run(1, 11, 0, 0) +
                    (completed ? " Events { CompletedProgresses { ActivityID: 11 } }" : "") + " }");
        auto& lobby = world.meta.GetLobbyController();
        EXPECT_EQ(lobby.IsCurrentActivityCompleted(), completed);
        lobby.StartOfflineMatch(102);
        ASSERT_NE(world.meta.GetStartLevelController().WindowData(), nullptr) << completed;
        EXPECT_EQ(world.meta.GetStartLevelController().BuildOfflineLevelData().levelId, 102u);
    }
}

// Progress made while the lobby is away reaches its road: once the lobby has the focus again and
// the progress has flown in, the road shows the new count.
TEST_F(LobbyScreen, TheRoadShowsProgressMadeAwayOnceTheLobbyHasTheFocusAgain) {
    Start("Events { " + MetaWorld::Run(1, 11, 0, 5) + " }");
    auto* play = ui->GetWindow<LobbyWindow>();
    ASSERT_NE(play, nullptr);
    const auto shown = [&] {
        std::string all;
        for (auto* text : play->GetActivityWidget().Object().GetComponentsInChildren<Text>(true))
            all += text->GetText() + "|";
        return all;
    };
    EXPECT_NE(shown().find("5 / 50"), std::string::npos) << shown();
    meta.GetLobbyController().OpenPlayerWindow();
    Frames(2);
    ASSERT_TRUE(ui->IsOpenedWindow<PlayerWindow>());
    PushGame("Events { " + MetaWorld::Run(1, 11, 0, 25) + " }",
             {std::uint32_t(pdata::PDataGameBase::kEventsFieldNumber)});
    Frames(2);
    EXPECT_NE(shown().find("5 / 50"), std::string::npos) << "away: " << shown();
    ui->GetWindow<PlayerWindow>()->Close(false);
    Frames(30);
    play->GetActivityWidget().UpdateProgressRoadData();  // the progress icons landed
    EXPECT_NE(shown().find("25 / 50"), std::string::npos) << shown();
}

// The rewards of a finished activity are offered in the box of the last one reached, under the
// heading of a finished kitchen stage or of a finished event run.
struct FinishedActivity : LobbyScreen {
    void ExpectOffered(std::string_view header) {
        meta.GetLobbyController().TryCollectRewardsFromFinishedActivity({});
        Frames(30);
        ASSERT_TRUE(ui->IsOpenedWindow<CollectRewardsWindow>());
        CollectRewardsWindow& window = *ui->GetWindow<CollectRewardsWindow>();
        ASSERT_NE(window.Box(), nullptr);
        EXPECT_EQ(window.Box()->Type(), RewardBoxType::Stars);
        std::vector<std::string> shown;
        for (auto* text : window.Object().GetComponentsInChildren<Text>(true)) shown.push_back(text->GetText());
        EXPECT_NE(std::ranges::find(shown, LocalizationManager::Instance()->Get(header)), shown.end());
    }
};
TEST_F(FinishedActivity, AKitchenStagesRewardsAreOfferedInItsLastBoxUnderTheStagesHeading) {
    Start("Events { " + MetaWorld::Run(1, 11, 0, 50) + " }");
    ExpectOffered("collect_rewards_window_header_stage");
}
TEST_F(FinishedActivity, AnEventRunsRewardsAreOfferedInItsLastBoxUnderTheEventsHeading) {
    Start("Events { " + MetaWorld::Run(2, 21, 5, 15) + " }");
    meta.GetMapController().SetActivity(2, 21, 5);
    clock.AdvanceMillis(meta.GetEventData(21).Activity.FinishTime - MetaServices::Now() + 1);
    ExpectOffered("collect_rewards_window_header_event");
}

TEST_F(LobbyScreen, RoadRewardsLeftAtEntryOpenThePlayerWindowOverTheLobby) {
    EXPECT_TRUE(PlayerWindowOpensAtEntry(150));
}

TEST_F(LobbyScreen, WithNoRoadRewardToTakeThePlayerWindowStaysShut) { EXPECT_FALSE(PlayerWindowOpensAtEntry(50)); }

}  // namespace
}  // namespace Zestory

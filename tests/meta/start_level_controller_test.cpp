#include <gtest/gtest.h>

#include "arena/offline/offline_match.h"
#include "arena/start/start_level_window.h"
#include "engine/scene/scene_object.h"
#include "engine/text/text.h"
#include "meta/matchmaking/matchmaker.h"
#include "meta_screens.h"
#include "meta_world.h"
#include "support/log_guard.h"
#include "ui/screens/boosters/booster_buy_window.h"
#include "ui/screens/matchmaking/matchmaking_window.h"
#include "ui/widgets/loading_window.h"

namespace Zestory {
namespace {

using Testing::MetaWorld;

TEST(LevelStart, ATutorialLevelRunsOfflineWithNoBoosterChoiceAndNoMatchmaking) {
    MetaWorld world;
    world.Start("Boosters { Passive { Selection: 1 } }");
    auto& start = world.meta.GetStartLevelController();
    world.meta.StartMatch(MatchmakerInfo{.LevelId = 101});  // online as far as the lobby knows
    auto& data = *start.WindowData();
    for (const auto& [id, booster] : data.PassiveBoosters) {
        EXPECT_FALSE(booster.IsAvailableOnKitchen) << id;
        EXPECT_EQ(booster.BoosterUnavailableReasonLocalized, "start_level_window_disabled_booster_in_tutorial");
    }
    data.PassiveBoosters.Find(1)->IsSelected = true;

    const OfflineLevelData offline = start.BuildOfflineLevelData();
    EXPECT_EQ(offline.levelId, 101u);
    EXPECT_EQ(offline.activityId, 11u);
    EXPECT_EQ(offline.levelNumber, 1u);
    ASSERT_NE(offline.tutorialLevelConfig, nullptr);
    EXPECT_EQ(offline.tutorialLevelConfig->id(), 501u);
    EXPECT_FALSE(offline.arenaElementsState.IsEmojiEnabled);
    EXPECT_NE(start.BuildOfflineLevelData().randomSeed, offline.randomSeed) << "each record draws its own seed";

    {
        // The balance of this test has no kitchen to build the level in; the start is what counts here.
        Testing::ExpectLogError noConfig("Can't find config by type");
        Testing::ExpectLogError noEnvironment("no level or environment to build");
        Testing::ExpectLogError notBuilt("the level could not be built");
        start.StartLevel();
    }
    EXPECT_TRUE(world.tavo.selectPassiveBoosters.empty());
    EXPECT_FALSE(start.IsWindowShown());
    EXPECT_EQ(Game::GetOfflineMatch().LevelData().levelId, 101u);
    EXPECT_EQ(Game::Mode(), GameMode::Offline);
}

// The match requests that reach the matchmaking service.
struct MatchmakeEntries : IMatchmakeService {
    std::vector<::tavo::EnterMatchmakeRequest> entries;
    void EnterMatchmake(const ::tavo::EnterMatchmakeRequest& request,
                        ResponseCallback<::tavo::EnterMatchmakeResponse>) override {
        entries.push_back(request);
    }
    void LeaveMatchmake(ResponseCallback<::tavo::LeaveMatchmakeResponse>) override {}
    void MatchmakeCheckState(ResponseCallback<::matchmake::CheckStateResponse>) override {}
};

// The level's match is looked for once the choice is stored, whatever the answer, or at once when
// the choice is the one held.
TEST(LevelStart, AnOnlineLevelStoresAChangedBoosterChoiceFirst) {
    struct Case {
        std::string held;
        std::vector<std::uint32_t> chosen;
        bool sent;
        int answer;
    };
    const Case cases[] = {
        {"", {1}, true, 200},
        {"", {1}, true, 500},
        {"Selection: 1 SelectionBoosterGrades { BoosterID: 1 }", {1}, false, 0},
        {"Selection: 1 SelectionBoosterGrades { BoosterID: 1 }", {}, true, 200},   // an empty choice is sent too
        {"Selection: 1 SelectionBoosterGrades { BoosterID: 1 }", {2}, true, 200},  // as many, another one
    };
    for (const auto& c : cases) {
        MetaWorld world;
        MatchmakeEntries service;
        Matchmaker matchmaker(Matchmaker::Wiring{.service = [&] { return &service; }});
        Game::matchmaker = &matchmaker;
        world.Start("Boosters { Passive { Boosters { ID: 1 Count: 3 } " + c.held + " } }");
        auto& start = world.meta.GetStartLevelController();
        world.meta.StartMatch(MatchmakerInfo{.LevelId = 102});
        for (auto id : c.chosen) start.WindowData()->PassiveBoosters.Find(id)->IsSelected = true;
        start.StartLevel();
        ASSERT_EQ(world.tavo.selectPassiveBoosters.size(), c.sent ? 1u : 0u) << c.held;
        if (c.sent) {
            std::vector<std::uint32_t> sent;
            for (const auto& [id, rank] : world.tavo.selectPassiveBoosters[0]) sent.push_back(id);
            EXPECT_EQ(sent, c.chosen);
            EXPECT_TRUE(service.entries.empty()) << "the choice is stored first";
            world.tavo.selectPassiveBoostersCallbacks[0](c.answer, nullptr);
        }
        ASSERT_EQ(service.entries.size(), 1u) << c.held << " " << c.answer;
        EXPECT_EQ(service.entries[0].activityid(), 11u);
        EXPECT_EQ(service.entries[0].levelid(), 102u);
        Game::matchmaker = nullptr;
    }
}

TEST(LevelStart, TheWindowShowsTheLevelAndWhyABoosterCannotBeChosen) {
    MetaWorld world;
    // The token that a locked booster needs tells, in its long form, the level that brings it.
    world.Put(SvConfigCommon::ConfigDataTypeSimpleTokenTypes,
              "SimpleTokenTypes { key: 'event_online_open' value { IntTokenTypeID: 3 Visual { LocKey: 'level_number' "
              "ShortLocKey: 'activity_burger' Account { Level: 5 } } } }");
    world.Start("");
    auto& start = world.meta.GetStartLevelController();
    world.meta.StartMatch(MatchmakerInfo{.LevelId = 102});
    world.meta.StartMatch(MatchmakerInfo{.LevelId = 101});  // shown already: nothing changes
    const auto& data = *start.WindowData();
    EXPECT_EQ(data.LevelGoal, 60u);
    EXPECT_EQ(data.TimeInSec, 120);
    EXPECT_EQ(data.GoalType, SvConfigCommon::GoalTypeEarnMoney);
    EXPECT_EQ(data.LevelSubNameLocalized, "activity_burger");
    EXPECT_EQ(data.LevelNameLocalized, MetaServices::Text("level_number", {"1"})) << "the kitchen's first level";
    EXPECT_NE(data.LevelNameLocalized, "");
    EXPECT_EQ(data.AvailableSlots, 2u);
    const auto& locked = *data.PassiveBoosters.Find(2);
    EXPECT_FALSE(locked.IsUnlocked);
    EXPECT_EQ(locked.BoosterUnavailableReasonLocalized, MetaServices::Text("level_number", {"5"}));
    EXPECT_EQ(data.PassiveBoosters.Find(1)->BoosterUnavailableReasonLocalized,
              "start_level_window_disabled_booster_in_kitchen");
}

// A level whose balance names no goal steps shows a goal of none, with its own kind and time.
TEST(LevelStart, ALevelWithoutGoalStepsShowsAGoalOfNone) {
    MetaWorld world;
    world.Put(SvConfigCommon::ConfigDataTypeLevels,
              Testing::MetaLevels + "Levels { LevelID: 103 TimerMs: 60000 GoalType: GoalTypeEarnMoney }");
    world.Start("");
    world.meta.StartMatch(MatchmakerInfo{.LevelId = 103});
    const auto data = world.meta.GetStartLevelController().WindowData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GoalType, SvConfigCommon::GoalTypeEarnMoney);
    EXPECT_EQ(data->LevelGoal, 0u);
    EXPECT_EQ(data->TimeInSec, 60);
}

// A beginner's or a default event's level asks, before it starts, for the goal and the time that
// its HUD will count; only a level that the balance lacks is shown as earning together.
TEST(LevelStart, AnOnlineEventsLevelShowsItsOwnGoalAndTime) {
    const struct {
        std::uint32_t levelId;
        SvConfigCommon::GoalType goal;
        std::uint32_t count;
        std::int64_t seconds;
    } cases[] = {{201, SvConfigCommon::GoalTypeServeCustomers, 10, 180},
                 {202, SvConfigCommon::GoalTypeEarnMaxMoney, 0, 0}};
    for (const auto& c : cases) {
        MetaWorld world;
        world.Put(SvConfigCommon::ConfigDataTypeLevels,
                  Testing::MetaLevels +
                      "Levels { LevelID: 201 TimerMs: 180000 GoalType: GoalTypeServeCustomers GoalsSteps: [10, 13] }");
        world.Start("");
        auto& start = world.meta.GetStartLevelController();
        start.OpenStartLevelWindow(
            StartLevelData{.LevelId = c.levelId, .Event = world.meta.GetEventData(21), .Matchmaker = MatchmakerInfo{}});
        const auto& data = *start.WindowData();
        EXPECT_EQ(data.GoalType, c.goal) << c.levelId;
        EXPECT_EQ(data.LevelGoal, c.count) << c.levelId;
        EXPECT_EQ(data.TimeInSec, c.seconds) << c.levelId;
    }
}

TEST(LevelStart, LevelZeroOfAFinishedKitchenShowsAGoallessLevel) {
    MetaWorld world;
    world.Start("");
    auto& start = world.meta.GetStartLevelController();
    start.OpenStartLevelWindow(
        StartLevelData{.LevelId = 0, .Event = world.meta.GetEventData(11), .Matchmaker = MatchmakerInfo{}});
    const auto& data = *start.WindowData();
    EXPECT_EQ(data.GoalType, SvConfigCommon::GoalTypeEarnMaxMoney);
    EXPECT_EQ(data.LevelGoal, 0u);
    EXPECT_EQ(data.TimeInSec, 0);

    start.StartLevel();
    Testing::ExpectLogError guard("startLevelWindow == null");
    start.StartLevel();
    EXPECT_EQ(guard.Count(), 1);
}

// A kitchen's level shows the goal step that wins it, the first of its steps, and its whole seconds;
// the next window, for a level the balance lacks, shows none of them again.
TEST(LevelStart, AKitchenLevelShowsItsFirstGoalStepAndWholeSecondsAndTheNextWindowForgetsThem) {
    const struct {
        std::uint32_t levelId;
        SvConfigCommon::GoalType goalType;
        std::uint32_t goal;
        std::int64_t seconds;
    } cases[] = {
        {101, SvConfigCommon::GoalTypeEarnMoney, 40, 90},       // 40 then 80: the first step wins
        {104, SvConfigCommon::GoalTypeServeCustomers, 7, 179},  // 179.999 s is 179 whole seconds
    };
    for (const auto& c : cases) {
        MetaWorld world;
        world.Put(
            SvConfigCommon::ConfigDataTypeLevels,
            Testing::MetaLevels +
                "Levels { LevelID: 104 TimerMs: 179999 GoalType: GoalTypeServeCustomers GoalsSteps: [7, 9, 12] }");
        world.Start("");
        auto& start = world.meta.GetStartLevelController();
        const EventData kitchen = world.meta.GetEventData(11);
        start.OpenStartLevelWindow(StartLevelData{.LevelId = c.levelId, .Event = kitchen, .Matchmaker = {}});
        const auto& data = *start.WindowData();
        EXPECT_EQ(data.GoalType, c.goalType) << c.levelId;
        EXPECT_EQ(data.LevelGoal, c.goal) << c.levelId;
        EXPECT_EQ(data.TimeInSec, c.seconds) << c.levelId;
        EXPECT_EQ(data.KitchenId, 1u) << c.levelId;

        start.StartLevel();
        start.OpenStartLevelWindow(StartLevelData{.LevelId = 0, .Event = kitchen, .Matchmaker = {}});
        EXPECT_EQ(data.GoalType, SvConfigCommon::GoalTypeEarnMaxMoney) << c.levelId;
        EXPECT_EQ(data.LevelGoal, 0u) << c.levelId;
        EXPECT_EQ(data.TimeInSec, 0) << c.levelId;
    }
}

struct LevelStartScreen : Testing::MetaScreens {};

TEST_F(LevelStartScreen, ABoosterBoughtWhileTheWindowIsOpenClearsTheChoiceOnScreenToo) {
    // The kitchen's levels take the extra-money booster along.
    std::string events = Testing::MetaEvents;
    const std::string cap = "GoldCapSettings { Threshold: 100 DurationMs: 3600000 }";
    events.replace(events.find(cap), cap.size(), cap + " AvailableBoosters { Passive: 1 }");
    Put(SvConfigCommon::ConfigDataTypeEvents, events);
    Start("Boosters { Passive { Boosters { ID: 1 Count: 3 } } }");
    meta.StartMatch(MatchmakerInfo{.LevelId = 102});
    Frames(30);
    ASSERT_TRUE(ui->IsOpenedWindow<StartLevelWindow>());
    SceneObject& item = *ui->GetWindow<StartLevelWindow>()->Object().FindDeep("ExtraMoney");
    item.GetComponent<PassiveBoosterSelectionItem>()->OnClick();
    ASSERT_TRUE(item.Find("Tick")->ActiveSelf());

    // A booster drawn without art of its own for the disabled state greys its usual picture.
    const auto* chosen = meta.GetStartLevelController().WindowData()->PassiveBoosters.Find(1);
    ASSERT_TRUE(chosen && chosen->Icon);
    EXPECT_TRUE(chosen->DisabledIcon);

    PushGame("Boosters { Passive { Boosters { ID: 1 Count: 4 } } }", {13});
    Frames(2);
    EXPECT_FALSE(meta.GetStartLevelController().WindowData()->PassiveBoosters.Find(1)->IsSelected);
    EXPECT_FALSE(item.Find("Tick")->ActiveSelf());
}

// A booster that the kitchen's levels leave out says so with the kitchen's own name.
// A booster the player has none of, tapped on the level's start, offers itself for sale.
TEST_F(LevelStartScreen, ABoosterHeldNoneOfOpensItsPurchase) {
    std::string events = Testing::MetaEvents;
    const std::string cap = "GoldCapSettings { Threshold: 100 DurationMs: 3600000 }";
    events.replace(events.find(cap), cap.size(), cap + " AvailableBoosters { Passive: 1 }");
    Put(SvConfigCommon::ConfigDataTypeEvents, events);
    Put(SvConfigCommon::ConfigDataTypeShop,
        "InternalLotTypes { LotTypeID: 'money_3' Price { Tokens { TokenTypeID: 'gold' Count: 90 } } "
        "Reward { PassiveBoosters { BoosterID: 1 Count: 3 } } }");
    Start("");
    meta.StartMatch(MatchmakerInfo{.LevelId = 102});
    Frames(30);
    ASSERT_TRUE(ui->IsOpenedWindow<StartLevelWindow>());
    SceneObject& item = *ui->GetWindow<StartLevelWindow>()->Object().FindDeep("ExtraMoney");
    item.GetComponent<PassiveBoosterSelectionItem>()->OnClick();
    Frames(2);
    EXPECT_TRUE(ui->IsOpenedWindow<BoosterBuyWindow>());
    EXPECT_FALSE(item.Find("Tick")->ActiveSelf());
}

TEST_F(LevelStartScreen, ABoosterTheKitchenLeavesOutNamesTheKitchen) {
    Start("Boosters { Passive { Boosters { ID: 1 Count: 3 } } }");
    meta.StartMatch(MatchmakerInfo{.LevelId = 102});
    Frames(30);
    const auto* booster = meta.GetStartLevelController().WindowData()->PassiveBoosters.Find(1);
    ASSERT_NE(booster, nullptr);
    EXPECT_FALSE(booster->IsAvailableOnKitchen);
    const std::string kitchen = MetaServices::Text("kitchen_burger");
    ASSERT_FALSE(kitchen.empty());
    EXPECT_EQ(booster->BoosterUnavailableReasonLocalized, "Not used in the " + kitchen);
}

// An online level opens the search screen over the lobby with the player's own name, and with no
// cancel button while the booster choice is on its way.
TEST_F(LevelStartScreen, AnOnlineLevelOpensTheSearchWithThePlayersNameAndNoCancel) {
    Start("Events { " + Testing::MetaWorld::Run(1, 11, 0, 0) + " }",
          "Settings { CommonInfo { UserID: 'me' } NameData { Name: 'Ana|1234' } }");
    meta.StartMatch(MatchmakerInfo{.LevelId = 102});
    Frames(30);
    ASSERT_TRUE(ui->IsOpenedWindow<StartLevelWindow>());
    meta.GetStartLevelController().StartLevel();
    ASSERT_TRUE(ui->IsOpenedWindow<MatchmakingWindow>());
    const SceneObject& window = ui->GetWindow<MatchmakingWindow>()->Object();
    EXPECT_EQ(window.Find("Content/Player/Name")->GetComponent<Text>()->GetText(), "Ana");
    EXPECT_FALSE(window.Find("Content/Cancel")->ActiveSelf());
}

// The game's own matchmaker opens the loading window for a search over the loading screen.
TEST_F(LevelStartScreen, TheGamesMatchmakerOpensTheLoadingWindowForASearchOverIt) {
    Start("");
    Frames(2);
    ASSERT_FALSE(ui->IsOpenedWindow<LoadingWindow>());
    Matchmaker matchmaker;
    matchmaker.StartNew(21, 201, MatchmakerInfo{.LevelId = 201, .LoadingType = MatchLoadingType::LoadingScreen});
    Frames(2);
    EXPECT_TRUE(ui->IsOpenedWindow<LoadingWindow>());
}

}  // namespace
}  // namespace Zestory

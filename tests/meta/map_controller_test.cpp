#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "meta/timers/timer_manager.h"
#include "meta_world.h"
#include "profile/local_profile.h"
#include "support/log_guard.h"
#include "telemetry/reported_events.h"

namespace Zestory {
namespace {

using Testing::MetaWorld;

constexpr std::int64_t Hour = 3'600'000;
constexpr int PhaseSource = 3;
constexpr int LadderSource = 5;  // a phase activity's ladder
constexpr int StageSource = 2;

std::vector<std::uint32_t> Listed(const MapController& map) {
    std::vector<std::uint32_t> ids;
    for (const auto& data : map.ExistingEvents()) ids.push_back(data.EventId);
    return ids;
}

TEST(EventMap, TheBeginnersEventGivesWayToTheDefaultOneOnceItIsOpenAndTheRunMoves) {
    {
        MetaWorld world;  // no key to the online events
        world.Start("");
        EXPECT_EQ(Listed(world.meta.GetMapController()), (std::vector<std::uint32_t>{1, 2}));
    }
    {
        MetaWorld world;  // the beginner's run is the one last selected
        world.Start(MetaWorld::OnlineOpen());
        auto& local = Game::Profile().Local();
        local.SetLastAvailableBeginnerSubActivityId(5);
        world.meta.GetMapController().UpdateEvents();
        EXPECT_EQ(Listed(world.meta.GetMapController()), (std::vector<std::uint32_t>{1, 2}));
        local.SetLastAvailableBeginnerSubActivityId(4);
        world.meta.GetMapController().UpdateEvents();
        EXPECT_EQ(Listed(world.meta.GetMapController()), (std::vector<std::uint32_t>{1, 3}));
        EXPECT_TRUE(world.meta.IsBaseEventAvailable());
    }
}

TEST(EventMap, APhaseRunIsListedUpToItsFinishAndAfterItOnlyWhileARewardWaits) {
    for (bool rewardWaits : {false, true}) {
        MetaWorld world;
        world.Start(rewardWaits ? "Events { " + MetaWorld::Run(2, 21, 5, 10) + " }" : "");
        auto& map = world.meta.GetMapController();
        world.clock.AdvanceMillis(12 * Hour);  // exactly the finish: still inside
        map.UpdateEvents();
        EXPECT_EQ(Listed(map), (std::vector<std::uint32_t>{1, 2})) << rewardWaits;
        world.clock.AdvanceMillis(1);
        map.UpdateEvents();
        if (!rewardWaits) {
            EXPECT_EQ(Listed(map), (std::vector<std::uint32_t>{1}));
            continue;
        }
        ASSERT_EQ(Listed(map), (std::vector<std::uint32_t>{1, 2}));
        EXPECT_EQ(map.ExistingEvents()[1].Activity.SubActivityId, 5);
        EXPECT_EQ(map.ExistingEvents()[1].Activity.FinishTime, SteppedClock::DefaultStartWallMillis + 12 * Hour);
    }
}

// An event is marked new until it is chosen once or played in: never the one selected, one chosen
// before on this device, or one with progress.
TEST(EventMap, AnEventIsNewUntilItIsSelectedChosenOrPlayed) {
    struct Case {
        const char* name;
        std::string game;
        bool chosenBefore;
        bool beginnersNew;
    };
    const Case cases[] = {
        {"untouched", "", false, true},
        {"chosen before", "", true, false},
        {"played", "Events { " + MetaWorld::Run(2, 21, 5, 10) + " }", false, false},
    };
    for (const Case& c : cases) {
        MetaWorld world;
        world.Start(c.game);
        auto& map = world.meta.GetMapController();
        if (c.chosenBefore) Game::Profile().Local().AddSingletime(Profile::SingleTimeType::EventChoose, 21u, 5, true);
        map.UpdateEvents();
        ASSERT_EQ(Listed(map), (std::vector<std::uint32_t>{1, 2})) << c.name;
        ASSERT_TRUE(map.IsCurrentEvent(map.ExistingEvents()[0])) << c.name;
        EXPECT_FALSE(map.ExistingEvents()[0].IsNewEvent) << c.name << ": the selected kitchen";
        EXPECT_EQ(map.ExistingEvents()[1].IsNewEvent, c.beginnersNew) << c.name;
    }
}

// A selection that has left the map, a kitchen activity finished with all its boxes taken, still
// stands as the current one, from the balance.
TEST(EventMap, ASelectedKitchenActivityThatLeftTheMapStaysCurrent) {
    MetaWorld world;
    world.Start("");
    auto& map = world.meta.GetMapController();
    map.SetActivity(1, 11, 0);
    std::string taken;
    for (int id = 1001; id <= 1005; ++id) taken += MetaWorld::Taken(id, StageSource, 0);
    world.PushGame(
        "Events { Events { ID: 1 Activity { ID: 11 } CompletedProgresses { ActivityID: 11 } } } "
        "RewardsCollection { " +
            taken + " }",
        {12, 11});
    map.UpdateEvents();
    ASSERT_EQ(map.ExistingEvents()[0].Activity.ActivityId, 12u) << "the kitchen moved on";
    EXPECT_EQ(map.GetCurrentEventData().Activity.ActivityId, 11u);
    EXPECT_EQ(map.GetCurrentEventData().EventId, 1u);
    EXPECT_TRUE(map.GetCurrentEventData().Activity.IsCompleted);
    // Looked up by activity: the current one as it stays, a listed one as listed, another as none.
    EXPECT_TRUE(map.GetEventData(11).Activity.IsCompleted);
    EXPECT_EQ(map.GetEventData(11).EventId, 1u);
    EXPECT_EQ(map.GetEventData(12).Activity.ActivityId, 12u);
    EXPECT_EQ(map.GetEventData(21).Activity.ActivityId, 21u);
    EXPECT_EQ(map.GetEventData(21).EventId, 2u);
    EXPECT_FALSE(map.GetEventData(99).IsResolved());
}

TEST(EventMap, AStageEventShowsItsFirstOpenActivityOrItsLastOneCompleted) {
    MetaWorld world;
    world.Start(
        "Events { Events { ID: 1 Activity { ID: 11 } CompletedProgresses { ActivityID: 11 } } Events { ID: 1 "
        "Activity { ID: 12 } CompletedProgresses { ActivityID: 12 } } } RewardsCollection { " +
        MetaWorld::Taken(1001, StageSource, 0) + MetaWorld::Taken(1002, StageSource, 0) +
        MetaWorld::Taken(1003, StageSource, 0) + MetaWorld::Taken(1004, StageSource, 0) + " }");
    auto& map = world.meta.GetMapController();
    // Activity 11 is done but its last box is not taken: it stays.
    EXPECT_EQ(map.ExistingEvents()[0].Activity.ActivityId, 11u);
    EXPECT_TRUE(map.ExistingEvents()[0].Activity.IsCompleted);
    // The lobby's dots: the first of the event's two activities.
    EXPECT_EQ(map.ExistingEvents()[0].Activity.Visual.ActivityNumber, 1);
    EXPECT_EQ(map.ExistingEvents()[0].Activity.Visual.ActivityCount, 2);

    world.PushGame(
        "Events { Events { ID: 1 Activity { ID: 11 } CompletedProgresses { ActivityID: 11 } } Events { "
        "ID: 1 Activity { ID: 12 } CompletedProgresses { ActivityID: 12 } } } RewardsCollection { " +
            MetaWorld::Taken(1001, StageSource, 0) + MetaWorld::Taken(1002, StageSource, 0) +
            MetaWorld::Taken(1003, StageSource, 0) + MetaWorld::Taken(1004, StageSource, 0) +
            MetaWorld::Taken(1005, StageSource, 0) + MetaWorld::Taken(1201, StageSource, 0) + " }",
        {11, 12});
    EXPECT_EQ(map.ExistingEvents()[0].Activity.ActivityId, 12u);
    EXPECT_TRUE(map.ExistingEvents()[0].Activity.IsCompleted);
    EXPECT_EQ(map.ExistingEvents()[0].Activity.Visual.ActivityNumber, 2);
    EXPECT_EQ(map.ExistingEvents()[0].Activity.Visual.ActivityCount, 2);
}

// A stage event without activities is a broken balance: the list ends there, with none of the
// events after it and no word of a new list.
TEST(EventMap, AStageEventWithoutActivitiesEndsTheListThere) {
    MetaWorld world;
    world.Put(SvConfigCommon::ConfigDataTypeEvents, "Events { ID: 5 Stages { } } " + Testing::MetaEvents);
    Testing::ExpectLogError missing("activity not found");
    Testing::ExpectLogError none("There are no activities, available for player!");
    world.Start("");
    auto& map = world.meta.GetMapController();
    EXPECT_TRUE(map.ExistingEvents().empty());
    int updates = 0;
    Trackable owner;
    map.EventsUpdated.Add(owner, [&] { ++updates; });
    const int logged = missing.Count();
    map.UpdateEvents();
    EXPECT_EQ(missing.Count(), logged + 1);
    EXPECT_EQ(updates, 0);
    EXPECT_TRUE(map.ExistingEvents().empty());
}

TEST(EventMap, SetUpAgainItHearsEachSourceOnceAndLetsGoOnRelease) {
    MetaWorld world;
    world.Start("");
    world.meta.GetMapController().FocusMapWindow();  // the map shown sets its timer going
    auto& profile = Game::Profile();
    const auto& timers = world.meta.GetTimerManager();
    ASSERT_NE(timers.GetTimer(Meta::Timers::TimerType::Event, 0), nullptr);
    const std::vector<std::pair<const char*, std::function<std::size_t()>>> sources = {
        {"map timer", [&] { return timers.GetTimer(Meta::Timers::TimerType::Event, 0)->EndTimeEvent.Count(); }},
        {"events", [&] { return profile.Events().ValueChangedEvent.Count(); }},
        {"simple tokens", [&] { return profile.SimpleTokens().ValueChangedEvent.Count(); }},
        {"rewards", [&] { return profile.RewardsCollection().ValueChangedEvent.Count(); }},
        {"previous ladders",
         [&] { return world.meta.GetPreviousLadderController().PreviousLaddersChangedEvent.Count(); }},
    };
    std::vector<std::size_t> heard;
    for (const auto& [name, count] : sources) heard.push_back(count());
    world.meta.GetMapController().Init(world.meta.GetTimerManager(), world.meta.GetLobbyController());
    for (std::size_t i = 0; i < sources.size(); ++i) EXPECT_EQ(sources[i].second(), heard[i]) << sources[i].first;
    world.meta.GetMapController().Release();
    for (std::size_t i = 0; i < sources.size(); ++i) EXPECT_LT(sources[i].second(), heard[i]) << sources[i].first;
}

TEST(EventMap, ProgressCountsUpToTheLastThresholdAndOnlyReachedRewardsMustBeTaken) {
    MetaWorld world;
    world.Start("Events { " + MetaWorld::Run(2, 21, 5, 120) + " } RewardsCollection { " +
                MetaWorld::Taken(50, PhaseSource, 5) + " }");
    const auto activity = Testing::Parse<config_game::Activity>(
        "ID: 21 Progress { Rewards { Threshold: 50 Manual { ID: 50 } } Rewards { Threshold: 100 Manual { ID: 100 } }"
        " Rewards { Threshold: 200 Manual { ID: 200 } } }");
    const ProgressInfo info = MapController::GetActivityProgress(activity, 5, SvConfigCommon::EventVisualTypeBeginner);
    EXPECT_EQ(info.CurrentProgress, 120u);
    EXPECT_EQ(info.MaxProgress, 200u);
    EXPECT_FALSE(info.IsAllRewardsReceived);
}

// A threshold is reached at its own value: from there its reward must be taken.
TEST(EventMap, AThresholdIsReachedExactlyAtItsValue) {
    const auto activity = Testing::Parse<config_game::Activity>(
        "ID: 21 Progress { Rewards { Threshold: 50 Manual { ID: 50 } } Rewards { Threshold: 100 Manual { ID: 100 } }"
        " }");
    for (const auto& [progress, allTaken] : {std::pair{99u, true}, std::pair{100u, false}}) {
        SCOPED_TRACE(progress);
        MetaWorld world;
        world.Start("Events { " + MetaWorld::Run(2, 21, 5, progress) + " } RewardsCollection { " +
                    MetaWorld::Taken(50, PhaseSource, 5) + " }");
        const ProgressInfo info =
            MapController::GetActivityProgress(activity, 5, SvConfigCommon::EventVisualTypeBeginner);
        EXPECT_EQ(info.CurrentProgress, progress);
        EXPECT_EQ(info.IsAllRewardsReceived, allTaken);
    }
}

// A listed event carries the keys it and its activity ask for, its kitchen's name and its run's
// window from the schedule.
TEST(EventMap, AListedEventCarriesItsKeysItsKitchensNameAndItsRunsWindow) {
    MetaWorld world;
    std::string events = Testing::MetaEvents;
    const std::string stage = "ID: 11 KitchenID: 1";
    events.replace(events.find(stage), stage.size(), stage + " RequiredSimpleTokens: 'tutorial_done'");
    world.Put(SvConfigCommon::ConfigDataTypeEvents, events);
    world.Start(MetaWorld::OnlineOpen());
    Game::Profile().Local().SetLastAvailableBeginnerSubActivityId(4);
    auto& map = world.meta.GetMapController();
    map.UpdateEvents();
    ASSERT_EQ(Listed(map), (std::vector<std::uint32_t>{1, 3}));
    const EventData& kitchen = map.ExistingEvents()[0];
    EXPECT_TRUE(kitchen.EventRequiredSimpleTokens.empty());
    EXPECT_EQ(kitchen.Activity.ActivityRequiredSimpleTokens, std::vector<std::string>{"tutorial_done"});
    EXPECT_EQ(kitchen.KitchenName, "kitchen_burger");
    EXPECT_EQ(kitchen.Activity.StartTime, 0);
    EXPECT_EQ(kitchen.Activity.FinishTime, 0) << "a kitchen stage has no run";
    const EventData& online = map.ExistingEvents()[1];
    EXPECT_EQ(online.EventRequiredSimpleTokens, std::vector<std::string>{"event_online_open"});
    EXPECT_TRUE(online.Activity.ActivityRequiredSimpleTokens.empty());
    EXPECT_EQ(online.Activity.SubActivityId, 7);
    // January 2026, the schedule's run 7.
    EXPECT_EQ(online.Activity.FinishTime - online.Activity.StartTime, std::int64_t{31} * 24 * Hour);
    EXPECT_LE(online.Activity.StartTime, world.Now());
    EXPECT_GT(online.Activity.FinishTime, world.Now());
}

TEST(EventMap, AnEventsBannerComesFromTheEventsVisualsByItsName) {
    MetaWorld world;
    world.files.Write("Restaurant/Configs/EventsConfig.yaml",
                      "asset: EventsConfig\nbanners:\n"
                      "  - {BannerName: party, MapBanner: Banners/Party, MapBannerSmall: Banners/Small}\n");
    world.files.Write("Banners/Party.emoji", "\U0001F389");
    world.files.Write("Banners/Small.emoji", "\U0001F354");
    world.Start("");
    const MapBanner party = world.meta.GetMapController().GetMapBanner("party");
    ASSERT_TRUE(party.Banner && party.BannerSmall);
    EXPECT_NE(party.Banner, party.BannerSmall);
    // A name that the visuals lack keeps its name and no picture: the item shows its default.
    const MapBanner other = world.meta.GetMapController().GetMapBanner("duel");
    EXPECT_EQ(other.BannerName, "duel");
    EXPECT_EQ(other.Banner, nullptr);
}

// The map's timer runs to the first end among the listed events that still run; reaching it takes
// the ended event off the map and sets the timer to the next end.
TEST(EventMap, TheMapsTimerRunsToTheFirstListedEventToEnd) {
    using Meta::Timers::TimerType;
    MetaWorld world;
    world.Put(
        SvConfigCommon::ConfigDataTypeEvents,
        Testing::MetaEvents + "Events { ID: 4 Phases { Activities { ID: 41 KitchenID: 1 Levels { Levels: 401 } } } }");
    world.Put(SvConfigCommon::ConfigDataTypeEventsActivitiesSchedule,
              Testing::MetaSchedule +
                  "Events { ID: 4 Schedule { ActivityID: 41 SubActivityID: 1 "
                  "CronRangeSpec { Start: '0 0 0 1 1 2026' Finish: '0 0 6 1 1 2026' } } }");
    world.Start("");
    auto& map = world.meta.GetMapController();
    map.FocusMapWindow();
    const auto listed = [&] {
        std::vector<std::uint32_t> ids = Listed(map);
        std::ranges::sort(ids);
        return ids;
    };
    ASSERT_EQ(listed(), (std::vector<std::uint32_t>{1, 2, 4}));
    const auto* timer = world.meta.GetTimerManager().GetTimer(TimerType::Event, 0);
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->EndTime(), SteppedClock::DefaultStartWallMillis + 6 * Hour);

    world.clock.AdvanceMillis(6 * Hour + 1);
    world.meta.Update();
    EXPECT_EQ(listed(), (std::vector<std::uint32_t>{1, 2}));
    timer = world.meta.GetTimerManager().GetTimer(TimerType::Event, 0);
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->IsActive);
    EXPECT_EQ(timer->EndTime(), SteppedClock::DefaultStartWallMillis + 12 * Hour);
    EXPECT_EQ(timer->EndTimeEvent.Count(), 1u);
    map.FocusMapWindow();
    EXPECT_EQ(timer->EndTimeEvent.Count(), 1u) << "focused again";

    // Away from the map the timer stops; the map shown again sets it going again, and lists only
    // what still runs.
    map.UnfocusMapWindow();
    EXPECT_FALSE(timer->IsActive);
    EXPECT_EQ(timer->EndTimeEvent.Count(), 0u);
    map.FocusMapWindow();
    EXPECT_TRUE(timer->IsActive);
    EXPECT_EQ(timer->EndTimeEvent.Count(), 1u);
    map.UnfocusMapWindow();
    world.clock.AdvanceMillis(6 * Hour);
    world.meta.Update();
    EXPECT_EQ(listed(), (std::vector<std::uint32_t>{1, 2})) << "away from the map";
    map.FocusMapWindow();
    EXPECT_EQ(listed(), (std::vector<std::uint32_t>{1}));
}

TEST(ActivitySelection, TheFirstRunIsTheFirstOpenEventAndAPickMovesItWithItsEvents) {
    MetaWorld world;
    world.Start("");
    auto& map = world.meta.GetMapController();
    EXPECT_EQ(map.GetCurrentEventId(), 1u);
    EXPECT_EQ(map.GetCurrentActivityId(), 11u);
    EXPECT_EQ(world.meta.GetCurrentActivityTimer(), nullptr);  // a stage has no end

    std::vector<std::string> heard;
    Trackable owner;
    map.EventIdChangedEvent.Add(owner, [&] { heard.push_back("id"); });
    map.EventChangedEvent.Add(owner, [&](const EventData& data) { heard.push_back(std::to_string(data.EventId)); });
    map.CheckRewardsAndChangeActivity(2, 21, 5);
    EXPECT_EQ(heard, (std::vector<std::string>{"id", "2"}));
    EXPECT_EQ(Game::Profile().Local().LastAvailableBeginnerSubActivityId(), 5);
    // The lobby follows: no manual box of 21 is reached, and its run's end is armed.
    EXPECT_EQ(world.meta.GetLobbyController().ActivityId(), 21u);
    ASSERT_NE(world.meta.GetCurrentActivityTimer(), nullptr);
    EXPECT_EQ(world.meta.GetCurrentActivityTimer()->EndTime(), SteppedClock::DefaultStartWallMillis + 12 * Hour);

    // Picking the selected kitchen again only closes the map.
    map.CheckRewardsAndChangeActivity(1, 11, 0);
    heard.clear();
    map.CheckRewardsAndChangeActivity(1, 11, 0);
    EXPECT_TRUE(heard.empty());
}

// Analytics hear of each selection of another event or of another activity of the same event, and
// of no selection of the same activity again.
TEST(ActivitySelection, AnalyticsHearOfEveryChangeOfEventOrActivity) {
    MetaWorld world;
    world.Start("");
    Testing::ReportedEventsRecorder recorder;
    auto& map = world.meta.GetMapController();
    const auto reportedAfter = [&](std::uint32_t event, std::uint32_t activity, std::int64_t run) {
        const int before = recorder.reported.Count("event_changed");
        map.SetActivity(event, activity, run);
        return recorder.reported.Count("event_changed") - before;
    };
    EXPECT_EQ(reportedAfter(1, 12, 0), 1) << "another activity of the same event";
    EXPECT_EQ(reportedAfter(1, 12, 0), 0) << "the same again";
    EXPECT_EQ(reportedAfter(2, 21, 5), 1) << "another event";
}

// A phase whose run has ended is picked again to collect what the run reached, and once that is
// taken the selection moves to the run its event lists now; a kitchen picked again only closes the
// map (above).
TEST(ActivitySelection, PickingAnEndedPhaseAgainCollectsWhatItsRunReachedThenMovesToItsNextRun) {
    MetaWorld world;
    world.Put(SvConfigCommon::ConfigDataTypeEventsActivitiesSchedule,
              Testing::MetaSchedule +
                  "Events { ID: 2 Schedule { ActivityID: 21 SubActivityID: 6 "
                  "CronRangeSpec { Start: '0 0 12 1 1 2026' Finish: '0 0 0 2 1 2026' } } }");
    const std::string played = "Events { " + MetaWorld::Run(2, 21, 5, 15) + " }";
    world.Start(played);
    auto& map = world.meta.GetMapController();
    map.CheckRewardsAndChangeActivity(2, 21, 5);
    world.clock.AdvanceMillis(13 * Hour);
    map.CheckRewardsAndChangeActivity(2, 21, 5);
    world.meta.GetCollectRewardsController().TakeRewards();
    ASSERT_EQ(world.tavo.takeReward.size(), 1u);
    EXPECT_EQ(world.tavo.takeReward[0].rewardId, 2001);
    EXPECT_EQ(map.GetCurrentSubActivityId(), 5) << "the ended run stays selected while its reward is on its way";
    const std::string gold = "Rewards " + Testing::Reward(9, 10);
    world.tavo.AnswerTakeReward(0, 200, &gold);
    world.PushGame(played + " RewardsCollection { " + MetaWorld::Taken(2001, PhaseSource, 5) + " }",
                   {std::uint32_t(pdata::PDataGameBase::kRewardsCollectionFieldNumber)});
    world.meta.GetRewardsController().OnRewardAnimationFinished();
    EXPECT_EQ(map.GetCurrentEventId(), 2u);
    EXPECT_EQ(map.GetCurrentSubActivityId(), 6);
}

// Only the very run selected is picked again: another run of the same phase is a change.
TEST(ActivitySelection, AnotherRunOfTheSelectedPhaseIsAChangeNotACollection) {
    MetaWorld world;
    world.Start("Events { " + MetaWorld::Run(2, 21, 5, 15) + " }");
    auto& map = world.meta.GetMapController();
    map.CheckRewardsAndChangeActivity(2, 21, 5);
    world.clock.AdvanceMillis(13 * Hour);
    map.CheckRewardsAndChangeActivity(2, 21, 6);
    world.meta.GetCollectRewardsController().TakeRewards();
    EXPECT_TRUE(world.tavo.takeReward.empty());
}

TEST(ActivitySelection, WithNothingResolvedAPickSelectsAndABeginnerIsNotMovedOn) {
    MetaWorld world;
    world.Put(SvConfigCommon::ConfigDataTypeEvents, R"(
        Events { ID: 2 RequiredSimpleTokens: 'event_online_open' Visual { EventVisualType: EventVisualTypeBeginner }
                 Phases { Activities { ID: 21 KitchenID: 1 } } }
        Events { ID: 3 RequiredSimpleTokens: 'event_online_open' Visual { EventVisualType: EventVisualTypeDefault }
                 Phases { Activities { ID: 31 KitchenID: 1 } } })");
    {
        Testing::ExpectLogError guard("There are no activities, available for player!");
        world.Start("");
    }
    auto& map = world.meta.GetMapController();
    EXPECT_FALSE(map.GetCurrentEventData().IsResolved());
    world.meta.TryUpdateBeginnerActivity();
    EXPECT_EQ(map.GetCurrentActivityId(), 0u);

    map.CheckRewardsAndChangeActivity(3, 31, 7);
    EXPECT_EQ(map.GetCurrentActivityId(), 31u);
    EXPECT_TRUE(map.GetCurrentEventData().IsResolved());  // from the balance and the schedule
    EXPECT_EQ(map.GetCurrentEventData().Activity.SubActivityId, 7);
}

// The test balance's events with a second activity, 22, before 21 in the beginners' event.
std::string BeginnersOfTwoActivities() {
    std::string events = Testing::MetaEvents;
    const std::string beginners = "Phases { Activities { ID: 21";
    events.replace(events.find(beginners), beginners.size(),
                   "Phases { Activities { ID: 22 KitchenID: 1 Levels { Levels: 201 } } Activities { ID: 21");
    return events;
}

// A phase event shows the activity that its schedule runs now, wherever it stands in the event.
TEST(ActivitySelection, APhaseEventShowsTheActivityItsScheduleRunsNow) {
    MetaWorld world;
    world.Put(SvConfigCommon::ConfigDataTypeEvents, BeginnersOfTwoActivities());
    world.Put(SvConfigCommon::ConfigDataTypeEventsActivitiesSchedule, R"(
        Events { ID: 2 Schedule { ActivityID: 22 SubActivityID: 5 CronRangeSpec { Start: '0 0 0 1 1 2026' Finish: '0 0 12 1 1 2026' } } }
        Events { ID: 3 Schedule { ActivityID: 31 SubActivityID: 7 CronRangeSpec { Start: '0 0 0 1 1 2026' Finish: '0 0 0 1 2 2026' } } })");
    world.Start("");
    const auto& listed = world.meta.GetMapController().ExistingEvents();
    const auto beginnersEvent = std::ranges::find_if(listed, [](const EventData& e) { return e.EventId == 2; });
    ASSERT_NE(beginnersEvent, listed.end());
    EXPECT_EQ(beginnersEvent->Activity.ActivityId, 22u);
    EXPECT_EQ(beginnersEvent->Activity.SubActivityId, 5);
}

TEST(ActivitySelection, AFinishedBeginnerRunMovesOnOnlyWhenNoRewardWaits) {
    // The next run is the same activity's next part, or another activity's run of the same part;
    // none once the default event is open to the player.
    struct Case {
        std::uint32_t activity;
        std::int64_t sub;
        bool defaultOpen;
    };
    for (const auto& [activity, sub, defaultOpen] : {Case{21u, 6, false}, Case{22u, 5, false}, Case{21u, 6, true}}) {
        const std::string tokens = defaultOpen ? MetaWorld::OnlineOpen() : "";
        MetaWorld world;
        world.Put(SvConfigCommon::ConfigDataTypeEvents, BeginnersOfTwoActivities());
        world.Put(
            SvConfigCommon::ConfigDataTypeEventsActivitiesSchedule,
            R"(Events { ID: 2 Schedule { ActivityID: 21 SubActivityID: 5 CronRangeSpec { Start: '0 0 0 1 1 2026' Finish: '0 0 12 1 1 2026' } }
                              Schedule { ActivityID: )" +
                std::to_string(activity) + " SubActivityID: " + std::to_string(sub) +
                R"( CronRangeSpec { Start: '1 0 12 1 1 2026' Finish: '0 0 0 2 1 2026' } } }
            Events { ID: 3 Schedule { ActivityID: 31 SubActivityID: 7 CronRangeSpec { Start: '0 0 0 1 1 2026' Finish: '0 0 0 1 2 2026' } } })");
        world.Start("Events { " + MetaWorld::Run(2, 21, 5, 10) + " } " + tokens);
        auto& map = world.meta.GetMapController();
        map.SetActivity(2, 21, 5);
        world.clock.AdvanceMillis(13 * Hour);
        map.UpdateEvents();
        world.meta.TryUpdateBeginnerActivity();  // box 2001 is reached and not taken
        EXPECT_EQ(map.GetCurrentActivityId(), 21u) << activity;
        EXPECT_EQ(map.GetCurrentSubActivityId(), 5) << activity;

        world.PushGame("Events { " + MetaWorld::Run(2, 21, 5, 10) + " } RewardsCollection { " +
                           MetaWorld::Taken(2001, PhaseSource, 5) + " } " + tokens,
                       {11, 12});
        EXPECT_FALSE(world.meta.GetLobbyController().IsAnyActivityProgressRewardAvailable());
        world.meta.TryUpdateBeginnerActivity();
        EXPECT_EQ(map.GetCurrentActivityId(), defaultOpen ? 21u : activity) << "the beginners' next run";
        EXPECT_EQ(map.GetCurrentSubActivityId(), defaultOpen ? 5 : sub) << activity;
    }
}

// When the balance leaves nothing open to the player, the run chosen before is no longer shown as
// the current one.
TEST(ActivitySelection, ABalanceWithNothingOpenLeavesNoCurrentRun) {
    MetaWorld world;
    world.Start("");
    auto& map = world.meta.GetMapController();
    ASSERT_TRUE(map.GetCurrentEventData().IsResolved());
    world.Put(SvConfigCommon::ConfigDataTypeEvents, R"(
        Events { ID: 3 RequiredSimpleTokens: 'event_online_open' Visual { EventVisualType: EventVisualTypeDefault }
                 Phases { Activities { ID: 31 KitchenID: 1 } } })");
    world.Put(SvConfigCommon::ConfigDataTypeEventsActivitiesSchedule, "");
    Testing::ExpectLogError nothing("There are no activities, available for player!");
    world.PushGame("Events { " + MetaWorld::Run(1, 11, 0, 5) + " }",
                   {std::uint32_t(pdata::PDataGameBase::kEventsFieldNumber)});  // the map lists afresh
    EXPECT_EQ(nothing.Count(), 1);
    EXPECT_FALSE(map.GetCurrentEventData().IsResolved());
}

// The game resumed after the beginners' run ended lists the runs of now and moves the player on
// to the next one, as the map does when it opens; not while the run's ladder reward waits.
TEST(ActivitySelection, ResumedAfterABeginnerRunEndedThePlayerIsMovedOn) {
    for (const bool ladderRewardWaits : {false, true}) {
        MetaWorld world;
        std::string events = Testing::MetaEvents;
        const std::string beginners = "Phases { Activities { ID: 21 KitchenID: 1";
        events.replace(events.find(beginners), beginners.size(),
                       beginners +
                           " Ladder { Rewards { PlaceRange { From: 1 To: -1 } Reward { ID: 971 Tokens { "
                           "TokenTypeID: 'gold' Count: 9 } } } }");
        world.Put(SvConfigCommon::ConfigDataTypeEvents, events);
        world.Put(SvConfigCommon::ConfigDataTypeEventsActivitiesSchedule, R"(
            Events { ID: 2 Schedule { ActivityID: 21 SubActivityID: 5 CronRangeSpec { Start: '0 0 0 1 1 2026' Finish: '0 0 12 1 1 2026' } }
                           Schedule { ActivityID: 21 SubActivityID: 6 CronRangeSpec { Start: '1 0 12 1 1 2026' Finish: '0 0 0 2 1 2026' } } }
            Events { ID: 3 Schedule { ActivityID: 31 SubActivityID: 7 CronRangeSpec { Start: '0 0 0 1 1 2026' Finish: '0 0 0 1 2 2026' } } })");
        // Its one box is reached and taken; its board's reward is taken unless it waits.
        const std::string ladderTaken = ladderRewardWaits ? "" : MetaWorld::Taken(971, LadderSource, 5);
        world.Start("Events { " + MetaWorld::Run(2, 21, 5, 10, "BestCoinsResult: 40") + " } RewardsCollection { " +
                    MetaWorld::Taken(2001, PhaseSource, 5) + ladderTaken + " }");
        auto& map = world.meta.GetMapController();
        map.SetActivity(2, 21, 5);
        world.clock.AdvanceMillis(13 * Hour);
        world.meta.ApplicationUnpauseHandler(std::chrono::hours(13));
        EXPECT_EQ(map.GetCurrentActivityId(), 21u) << ladderRewardWaits;
        EXPECT_EQ(map.GetCurrentSubActivityId(), ladderRewardWaits ? 5 : 6) << ladderRewardWaits;
    }
}

}  // namespace
}  // namespace Zestory

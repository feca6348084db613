#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "fake_ladder_manager.h"
#include "meta/badges/notification_badges.h"
#include "meta/ladders/ladder_data.h"
#include "meta/meta_services.h"
#include "meta/timers/timer_manager.h"
#include "meta_screens.h"
#include "meta_world.h"
#include "profile/local_profile.h"
#include "support/log_guard.h"
#include "telemetry/reported_events.h"
#include "tutorial/tutorial_manager.h"
#include "ui/screens/bank/currency_conversion_windows.h"
#include "ui/screens/ladder/ladder_window.h"
#include "ui/screens/lobby/lobby_window.h"
#include "ui/screens/lobby/lobby_window_v2.h"
#include "ui/screens/lobby/resource_panel.h"
#include "ui/screens/map/map_items.h"
#include "ui/screens/map/map_window.h"
#include "ui/screens/rewards/rewards_window.h"
#include "ui/screens/tutorial/tutorial_panel.h"

namespace Zestory {
namespace {

using Testing::FakeLadderManager;

// A kitchen (1) to play in, a beginners event (2) and the default event (3), each of the last two
// with a live ladder; their boards of December have ended: b21 (run 4 of activity 21) and b31
// (run 6 of activity 31).
const std::string PreviousEvents = R"(
Events {
  ID: 1
  Visual { EventSortOrder: 1 EventVisualType: EventVisualTypeKitchen }
  Stages { Activities {
    ID: 11 KitchenID: 1 Levels { Levels: 101 }
    Progress { Rewards { Threshold: 1000 Manual { ID: 1001 Tokens { TokenTypeID: 'gold' Count: 5 } } } }
  } }
}
Events {
  ID: 2
  Visual { EventVisualType: EventVisualTypeBeginner }
  Phases { Activities {
    ID: 21 KitchenID: 1 Levels { Levels: 201 }
    Progress { Rewards { Threshold: 10 Manual { ID: 2001 Tokens { TokenTypeID: 'gold' Count: 5 } } } }
    Ladder { Rewards { PlaceRange { From: 1 To: -1 } Reward { ID: 971 Tokens { TokenTypeID: 'gold' Count: 7 } } } }
    Visual { Name: 'beginners_cup' SubName: 'beginners_cup_sub' }
  } }
}
Events {
  ID: 3
  Visual { EventVisualType: EventVisualTypeDefault }
  Phases { Activities {
    ID: 31 KitchenID: 1 Levels { Levels: 301 }
    Progress { Rewards { Threshold: 10 Manual { ID: 3001 Tokens { TokenTypeID: 'gold' Count: 5 } } } }
    Ladder { Rewards { PlaceRange { From: 1 To: -1 } Reward { ID: 951 Tokens { TokenTypeID: 'gems' Count: 50 } } } }
    Visual { Name: 'duel_first' SubName: 'duel_first_sub' }
  } }
}
)";
const std::string PreviousSchedule = R"(
Events { ID: 2 Schedule { ActivityID: 21 SubActivityID: 4 BoardID: 'b21'
                          CronRangeSpec { Start: '0 0 0 1 12 2025' Finish: '0 0 0 31 12 2025' } } }
Events { ID: 3 Schedule { ActivityID: 31 SubActivityID: 6 BoardID: 'b31'
                          CronRangeSpec { Start: '0 0 0 1 12 2025' Finish: '0 0 0 31 12 2025' } }
          Schedule { ActivityID: 31 SubActivityID: 7 BoardID: 'b31next'
                          CronRangeSpec { Start: '0 0 0 1 1 2026' Finish: '0 0 0 1 2 2026' } } }
)";
constexpr std::int64_t CalculationMs = 120000;

// The ratings service's answer about the player's last boards: each ended a day ago.
void Ended(FakeLadderManager& boards, std::vector<std::string> ids, std::set<std::string> calculated,
           std::int64_t now) {
    boards.userBoards = std::move(ids);
    boards.calculated = std::move(calculated);
    for (const auto& id : boards.userBoards) boards.endTimes[id] = now - 86400'000;
}

// The board with the player in first place.
void PlayerFirst(FakeLadderManager& boards, const std::string& boardId) {
    boards.boards[boardId] = {FakeLadderManager::Record(MetaServices::UserId(), "Me", 30, 1)};
    boards.me[boardId] = FakeLadderManager::Record(MetaServices::UserId(), "Me", 30, 1);
}

struct PreviousLadderWorld : Testing::MetaWorld {
    FakeLadderManager boards;

    PreviousLadderWorld() {
        Put(SvConfigCommon::ConfigDataTypeEvents, PreviousEvents);
        Put(SvConfigCommon::ConfigDataTypeEventsActivitiesSchedule, PreviousSchedule);
        Put(SvConfigCommon::ConfigDataTypeRatingBoards,
            "WaitingRatingsToBeCollectedMs: 60000 WaitingResultsCalculationMs: 60000");
        dynamic_cast<Testing::FakeVexo&>(*Game::Vexo()).ladderBoards = &boards;
    }
    PreviousLadderController& Previous() { return meta.GetPreviousLadderController(); }
    void Statuses(std::vector<std::string> ids, std::set<std::string> calculated) {
        Ended(boards, std::move(ids), std::move(calculated), Now());
        boards.OnUserBoardsStatusesUpdated.Raise();
    }
};
struct PreviousLadders : ::testing::Test, PreviousLadderWorld {};

// The walk over the held ladders stops at the first calculated board: one load a pass, in the
// order the boards came.
TEST_F(PreviousLadders, OneCalculatedBoardIsLoadedAPassInTheOrderTheBoardsCame) {
    Start("");
    int changes = 0;
    Previous().PreviousLaddersChangedEvent.Add(Previous(), [&] { ++changes; });
    const std::vector<std::string> orders[] = {{"b21", "b31"}, {"b31", "b21"}};
    for (const auto& order : orders) {
        boards.boardLoads.clear();
        changes = 0;
        Statuses(order, {"b21", "b31"});
        ASSERT_TRUE(Previous().HasPreviousLadderResults(2) && Previous().HasPreviousLadderResults(3)) << order[0];
        EXPECT_EQ(boards.boardLoads, std::vector<std::string>{order[0]});
        EXPECT_EQ(changes, 1) << "the map hears of the refresh";
        boards.Answer(order[0]);
        EXPECT_EQ(changes, 2) << "and of the load";
    }
}

TEST_F(PreviousLadders, TheDefaultEventShowsTheBeginnersLadderUnlessItHasItsOwn) {
    Start("");
    Statuses({"b21"}, {"b21"});
    ASSERT_TRUE(Previous().HasPreviousLadderResults(3)) << "the beginners' board stands in";
    EXPECT_EQ(Previous().Ladder(3)->BoardId, "b21");
    EXPECT_EQ(Previous().Ladder(3)->EventId, 2u);
    // Loaded, the beginners' reward shows on both.
    PlayerFirst(boards, "b21");
    boards.Answer("b21");
    EXPECT_TRUE(Previous().HasAvailableRewardForPreviousLadder(2));
    EXPECT_TRUE(Previous().HasAvailableRewardForPreviousLadder(3));

    Statuses({"b21", "b31"}, {"b21", "b31"});
    EXPECT_EQ(Previous().Ladder(3)->BoardId, "b31") << "its own board";
    EXPECT_EQ(Previous().Ladder(2)->BoardId, "b21");
}

// A board whose results are still being calculated is loaded when they are due, and a failed
// refresh or load is asked for again.
TEST_F(PreviousLadders, ABoardStillBeingCalculatedIsLoadedWhenItsResultsAreDue) {
    Start("");
    EXPECT_EQ(boards.statusLoads, 1);
    boards.userBoards = {"b31"};
    boards.endTimes = {{"b31", Now() - 1000}};
    boards.OnUserBoardsStatusesUpdated.Raise();
    EXPECT_TRUE(Previous().IsPreviousLadderResultsCalculating(3));
    EXPECT_TRUE(boards.boardLoads.empty());
    clock.Advance(std::chrono::milliseconds(CalculationMs - 2000));
    meta.Update();
    EXPECT_TRUE(boards.boardLoads.empty());
    clock.Advance(std::chrono::milliseconds(1000));
    meta.Update();
    EXPECT_EQ(boards.boardLoads, std::vector<std::string>{"b31"});
    // An answer for a board whose calculation start the service no longer names is not taken for
    // one still being calculated.
    boards.endTimes.clear();
    boards.Answer("b31");
    EXPECT_FALSE(Previous().IsPreviousLadderResultsCalculating(3));
    // The loaded board, calculated by now, shows its final results.
    boards.calculated.insert("b31");
    PlayerFirst(boards, "b31");
    boards.Answer("b31");
    EXPECT_FALSE(Previous().IsPreviousLadderResultsCalculating(3));
    EXPECT_TRUE(Previous().HasPreviousLadderResults(3));

    boards.OnBoardUpdateFailed.Raise("b31", false);
    boards.OnBoardUpdateFailed.Raise("nowhere", false);
    EXPECT_EQ(boards.boardLoads, (std::vector<std::string>{"b31", "b31"}));
    boards.OnUserBoardsStatusesUpdateFailed.Raise();
    EXPECT_EQ(boards.statusLoads, 2);
}

// A board is a previous ladder from the very millisecond its calculation starts, and is shown as
// being calculated until the ratings service says it is done.
TEST_F(PreviousLadders, ABoardIsPreviousFromTheMillisecondItsCalculationStarts) {
    Start("");
    boards.userBoards = {"b31"};
    boards.endTimes = {{"b31", Now() + 1}};
    boards.OnUserBoardsStatusesUpdated.Raise();
    EXPECT_EQ(Previous().Ladder(3), nullptr) << "still live";
    boards.endTimes = {{"b31", Now()}};
    boards.OnUserBoardsStatusesUpdated.Raise();
    ASSERT_NE(Previous().Ladder(3), nullptr);
    EXPECT_TRUE(Previous().IsPreviousLadderResultsCalculating(3));
    EXPECT_EQ(Previous().Ladder(3)->EventVisualType, SvConfigCommon::EventVisualTypeDefault);
    EXPECT_EQ(Previous().Ladder(3)->TitleKey, "duel_first");
    EXPECT_EQ(Previous().Ladder(3)->ActivityId, 31u);
    EXPECT_EQ(Previous().Ladder(3)->SubActivityId, 6);
    boards.calculated.insert("b31");
    boards.OnUserBoardsStatusesUpdated.Raise();
    EXPECT_FALSE(Previous().IsPreviousLadderResultsCalculating(3));
    EXPECT_EQ(Previous().Ladder(3)->Status, LadderStatus::FinalResults);
}

// A later board of an event replaces the held ladder only with a larger run id: of two ended boards
// of the same run the first listed stays.
TEST_F(PreviousLadders, OnlyALaterRunReplacesTheHeldLadderOfItsEvent) {
    std::string schedule = PreviousSchedule;
    schedule +=
        "Events { ID: 3 Schedule { ActivityID: 32 SubActivityID: 6 BoardID: 'b32' "
        "CronRangeSpec { Start: '0 0 0 1 12 2025' Finish: '0 0 0 31 12 2025' } } }";
    Put(SvConfigCommon::ConfigDataTypeEventsActivitiesSchedule, schedule);
    Start("");
    for (const auto& order : {std::vector<std::string>{"b31", "b32"}, std::vector<std::string>{"b32", "b31"}}) {
        Statuses(order, {});
        ASSERT_TRUE(Previous().Ladder(3)) << order[0];
        EXPECT_EQ(Previous().Ladder(3)->BoardId, order[0]);
    }
}

// The map's card of an event shows its previous ladder as it goes: being calculated, then final
// with the player's place and the reward to take. The card is made again at each step.
TEST_F(PreviousLadders, TheMapsCardFollowsItsPreviousLadder) {
    // A beginners' run with a reward waiting and a default run: the map lists the default event.
    Start("Events { " + Testing::MetaWorld::Run(2, 21, 4, 10) + " }");
    const auto card = [&] {
        for (const EventData& data : meta.GetMapController().ExistingEvents())
            if (data.EventId == 3) return data.Activity.PreviousLadder;
        ADD_FAILURE() << "no card for the ladder's event";
        return PreviousLadderInfo{};
    };
    const auto expect = [&](const char* step, bool calculating, bool place, bool reward) {
        const PreviousLadderInfo shown = card();
        EXPECT_EQ(shown.IsResultsCalculating, calculating) << step;
        EXPECT_EQ(shown.HasPlayerPlace, place) << step;
        EXPECT_EQ(shown.IsRewardAvailable, reward) << step;
    };
    expect("no ended board", false, false, false);
    boards.userBoards = {"b31"};
    boards.endTimes = {{"b31", Now() - 1000}};
    boards.OnUserBoardsStatusesUpdated.Raise();
    expect("calculating", true, true, false);
    boards.calculated = {"b31"};
    PlayerFirst(boards, "b31");
    boards.Answer("b31");
    expect("final", false, true, true);
}

// Set up again, the previous ladders hear the ratings service and the reward collection once, and
// let go of them all when released.
TEST_F(PreviousLadders, SetUpAgainTheyHearTheirSourcesOnceAndLetGoOnRelease) {
    Start("");
    auto& collection = MetaServices::Profile().RewardsCollection().ValueChangedEvent;
    const std::vector<std::pair<const char*, std::function<std::size_t()>>> sources = {
        {"statuses", [&] { return boards.OnUserBoardsStatusesUpdated.Count(); }},
        {"statuses failed", [&] { return boards.OnUserBoardsStatusesUpdateFailed.Count(); }},
        {"board", [&] { return boards.OnBoardUpdated.Count(); }},
        {"board failed", [&] { return boards.OnBoardUpdateFailed.Count(); }},
        {"collection", [&] { return collection.Count(); }},
    };
    std::vector<std::size_t> heard;
    for (const auto& [name, count] : sources) heard.push_back(count());
    Previous().Init(meta.GetRewardsController(), meta.GetTimerManager());
    for (std::size_t i = 0; i < sources.size(); ++i)
        EXPECT_EQ(sources[i].second(), heard[i]) << sources[i].first << ": set up again";
    Previous().Release();
    for (std::size_t i = 0; i < sources.size(); ++i)
        EXPECT_LT(sources[i].second(), heard[i]) << sources[i].first << ": released";
}

// The statuses are refreshed at the next finish of a run, once: a refresh asked for again meanwhile
// (after a failure) takes the planned one's place, and its answer plans the next.
TEST(PreviousLadderRefresh, TheNextFinishOfARunRefreshesTheStatusesOnce) {
    for (const bool askedAgain : {false, true}) {
        SCOPED_TRACE(askedAgain ? "asked again before the finish" : "left to the finish");
        PreviousLadderWorld world;
        world.Start("");
        world.Statuses({"b21"}, {"b21"});  // the next finish of a run: 1 February 2026
        const int asked = world.boards.statusLoads;
        if (askedAgain) world.boards.OnUserBoardsStatusesUpdateFailed.Raise();
        world.clock.Advance(std::chrono::hours(24 * 32));
        world.meta.Update();
        EXPECT_EQ(world.boards.statusLoads, asked + 1);
    }
}

// Final results with the player's place hold the reward until the collection holds it.
TEST(PreviousLadderRewards, ARewardIsAvailableUntilTheCollectionHoldsIt) {
    struct Case {
        const char* what;
        std::string collection;
        LadderRewardStatus status;
    };
    const Case cases[] = {
        {"not taken", "", LadderRewardStatus::Available},
        {"taken before", Testing::MetaWorld::Taken(951, 5, 6), LadderRewardStatus::Earned},
        {"taken in another run", Testing::MetaWorld::Taken(951, 5, 7), LadderRewardStatus::Available},
    };
    for (const Case& c : cases) {
        PreviousLadderWorld world;
        world.Start("RewardsCollection { " + c.collection + " }");
        world.Statuses({"b31"}, {"b31"});
        EXPECT_EQ(world.Previous().Ladder(3)->ActualRewardStatus, LadderRewardStatus::NotAvailable) << c.what;
        PlayerFirst(world.boards, "b31");
        world.boards.Answer("b31");
        EXPECT_EQ(world.Previous().Ladder(3)->ActualRewardStatus, c.status) << c.what;
    }
}

TEST_F(PreviousLadders, TheRewardTurnsEarnedWhenTheCollectionReportsIt) {
    Start("");
    Statuses({"b31"}, {"b31"});
    PlayerFirst(boards, "b31");
    boards.Answer("b31");
    ASSERT_TRUE(Previous().HasAvailableRewardForPreviousLadder(3));
    int changes = 0;
    Previous().PreviousLaddersChangedEvent.Add(Previous(), [&] { ++changes; });
    PushGame("RewardsCollection { " + Taken(951, 5, 6) + " }",
             {std::uint32_t(pdata::PDataGameBase::kRewardsCollectionFieldNumber)});
    EXPECT_EQ(Previous().Ladder(3)->ActualRewardStatus, LadderRewardStatus::Earned);
    EXPECT_FALSE(Previous().HasAvailableRewardForPreviousLadder(3));
    EXPECT_EQ(changes, 0);
}

// ---- the screen ----

struct PreviousLadderScreen : Testing::MetaScreens {
    FakeLadderManager boards;

    PreviousLadderScreen() {
        Put(SvConfigCommon::ConfigDataTypeEvents, PreviousEvents);
        Put(SvConfigCommon::ConfigDataTypeEventsActivitiesSchedule, PreviousSchedule);
        Put(SvConfigCommon::ConfigDataTypeRatingBoards,
            "WaitingRatingsToBeCollectedMs: 60000 WaitingResultsCalculationMs: 60000");
        dynamic_cast<Testing::FakeVexo&>(*Game::Vexo()).ladderBoards = &boards;
    }
    // The meta game lets go of the boards before they go.
    ~PreviousLadderScreen() override {
        if (meta.IsInitialized()) meta.Release();
    }
    PreviousLadderController& Previous() { return meta.GetPreviousLadderController(); }
    // The player first on the ended board, its reward not taken.
    void Won(const std::string& boardId) {
        Ended(boards, {boardId}, {boardId}, TimeData::ServerUnixTimeNowMs());
        boards.OnUserBoardsStatusesUpdated.Raise();
        PlayerFirst(boards, boardId);
        boards.Answer(boardId);
    }
    TutorialPanel& Panel() { return *ui->GetPanel<TutorialPanel>(); }
    // The ladder window's box for the player's place, read while it is open.
    RewardBoxType PlayersBox() { return ui->GetWindow<LadderWindow>()->PlayerRewardBoxType(); }
    // The taken reward, once answered, is revealed out of the box that the player's row showed.
    void ExpectRevealedIn(std::size_t take, RewardBoxType box) {
        const std::string gold = "Rewards { Tokens { TokenTypeID: 'gold' Count: 7 } }";
        tavo.AnswerTakeReward(take, 200, &gold);
        Frames(5);
        auto* rewards = ui->GetWindow<RewardsWindow>();
        ASSERT_TRUE(rewards && rewards->View());
        EXPECT_TRUE(ui->IsOpenedWindow<RewardsWindow>());
        LootboxView& lootbox = rewards->View()->Lootbox();
        EXPECT_TRUE(lootbox.Object().ActiveSelf()) << "the reward comes in a box";
        ASSERT_NE(lootbox.CurrentBox(), nullptr);
        EXPECT_EQ(lootbox.CurrentBox()->Type(), box);
    }
};

// On the open map, the default event's card marks its previous ladder's waiting reward, and hides
// the mark while the badges are held back (a lesson runs) and shows it again after.
TEST_F(PreviousLadderScreen, TheMapCardsRewardMarkHidesWhileTheBadgesAreHeldBack) {
    // A beginners' run with a reward waiting and a default run: the map lists the default event.
    Start("Events { " + Testing::MetaWorld::Run(2, 21, 4, 10) + " }");
    ui->GetWindow<LobbyWindowV2>()->SelectMapWindow();
    Frames(30);
    Won("b31");
    Frames(2);
    MapPhaseItem* card = ui->GetWindow<MapWindow>()->GetDefaultEventItem();
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->IsBadgeShown());
    meta.GetNotificationBadges().LockBadges(true);
    EXPECT_FALSE(card->IsBadgeShown());
    meta.GetNotificationBadges().LockBadges(false);
    EXPECT_TRUE(card->IsBadgeShown());
}

TEST_F(PreviousLadderScreen, ClosingTheScreenTakesTheAvailableRewardOnce) {
    Start("");
    // Loaded before its results are final, the board shows the place's reward but holds none yet.
    boards.userBoards = {"b31"};
    boards.endTimes = {{"b31", TimeData::ServerUnixTimeNowMs() - 1000}};
    boards.OnUserBoardsStatusesUpdated.Raise();
    PlayerFirst(boards, "b31");
    boards.Answer("b31");
    ASSERT_TRUE(Previous().Ladder(3)->MyPlayer.Reward);
    EXPECT_EQ(Previous().Ladder(3)->ActualRewardStatus, LadderRewardStatus::NotAvailable);
    Previous().OpenPreviousLadderWindow(3);
    Frames(60);
    ui->CloseTopWindow();
    Frames(30);
    EXPECT_TRUE(tavo.takeReward.empty());

    Won("b31");
    ASSERT_TRUE(Previous().HasAvailableRewardForPreviousLadder(3));
    Previous().OpenPreviousLadderWindow(3);
    Frames(60);
    ASSERT_TRUE(ui->IsOpenedWindow<LadderWindow>());
    EXPECT_TRUE(tavo.takeReward.empty()) << "opening takes nothing";
    const RewardBoxType box = PlayersBox();
    ui->CloseTopWindow();
    Frames(30);
    ASSERT_EQ(tavo.takeReward.size(), 1u);
    EXPECT_EQ(tavo.takeReward[0].rewardId, 951);
    EXPECT_EQ(tavo.takeReward[0].source, 5u);
    EXPECT_EQ(tavo.takeReward[0].groupId, 6);
    ExpectRevealedIn(0, box);
    ui->CloseAllWindows();
    Frames(30);

    PushGame("RewardsCollection { " + Testing::MetaWorld::Taken(951, 5, 6) + " }",
             {std::uint32_t(pdata::PDataGameBase::kRewardsCollectionFieldNumber)});
    Frames(30);
    ui->CloseAllWindows();
    Frames(30);
    Previous().OpenPreviousLadderWindow(3);
    Frames(60);
    ui->CloseTopWindow();
    Frames(30);
    EXPECT_EQ(tavo.takeReward.size(), 1u) << "an earned reward is not taken again";
}

// The live ladder's window, closed, takes the reward only once its final results give one.
TEST_F(PreviousLadderScreen, ClosingTheLiveLadderTakesItsAvailableRewardOnce) {
    Start("Events { " + Testing::MetaWorld::Run(3, 31, 7, 5) + " }");
    auto& live = meta.GetLadderController();
    meta.GetMapController().SetActivity(3, 31, 7);
    ASSERT_EQ(live.Data().BoardId, "b31next");
    PlayerFirst(boards, "b31next");
    boards.endTimes["b31next"] = TimeData::ServerUnixTimeNowMs() + 3600'000;
    boards.Answer("b31next");
    RewardBoxType box{};
    const auto openAndClose = [&] {
        live.OpenLadderWindow();
        Frames(60);
        ASSERT_TRUE(ui->IsOpenedWindow<LadderWindow>());
        box = PlayersBox();
        ui->CloseTopWindow();
        Frames(30);
    };
    openAndClose();
    EXPECT_TRUE(tavo.takeReward.empty()) << "a live board holds no reward yet";

    boards.calculated.insert("b31next");
    boards.Answer("b31next");
    ASSERT_EQ(live.Data().ActualRewardStatus, LadderRewardStatus::Available);
    openAndClose();
    ASSERT_EQ(tavo.takeReward.size(), 1u);
    EXPECT_EQ(tavo.takeReward[0].rewardId, 951);
    EXPECT_EQ(tavo.takeReward[0].source, 5u);
    EXPECT_EQ(tavo.takeReward[0].groupId, 7);
    ExpectRevealedIn(0, box);
    ui->CloseAllWindows();
    Frames(30);

    PushGame("Events { " + Testing::MetaWorld::Run(3, 31, 7, 5) + " } RewardsCollection { " +
                 Testing::MetaWorld::Taken(951, 5, 7) + " }",
             {std::uint32_t(pdata::PDataGameBase::kRewardsCollectionFieldNumber)});
    Frames(30);
    EXPECT_EQ(live.Data().ActualRewardStatus, LadderRewardStatus::Earned);
    openAndClose();
    EXPECT_EQ(tavo.takeReward.size(), 1u) << "an earned reward is not taken again";
}

// A reward taken from the open screen is revealed over it, and the screen shown again under the
// reveal shows the reward earned once the collection holds it: on a previous ladder and on the
// live one alike.
TEST_F(PreviousLadderScreen, ARewardTakenFromTheOpenScreenShowsEarnedThereAfterItsReveal) {
    Start("Events { " + Testing::MetaWorld::Run(3, 31, 7, 5) + " }");
    Won("b31");
    auto& live = meta.GetLadderController();
    meta.GetMapController().SetActivity(3, 31, 7);
    PlayerFirst(boards, "b31next");
    boards.calculated.insert("b31next");
    boards.endTimes["b31next"] = TimeData::ServerUnixTimeNowMs() - 1000;
    boards.Answer("b31next");
    struct Case {
        const char* ladder;
        std::function<void()> open;
        ILadderActions* actions;
    };
    const Case cases[] = {
        {"previous", [&] { Previous().OpenPreviousLadderWindow(3); }, &Previous()},
        {"live", [&] { live.OpenLadderWindow(); }, &live},
    };
    std::string collection;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        c.open();
        Frames(60);
        ASSERT_TRUE(ui->IsOpenedWindow<LadderWindow>()) << c.ladder;
        const LadderWindow& window = *ui->GetWindow<LadderWindow>();
        ASSERT_EQ(window.Data().ActualRewardStatus, LadderRewardStatus::Available) << c.ladder;
        c.actions->TakeLadderReward(PlayersBox(), true);
        ASSERT_EQ(tavo.takeReward.size(), i + 1) << c.ladder;
        ExpectRevealedIn(i, PlayersBox());
        collection += Testing::MetaWorld::Taken(951, 5, i == 0 ? 6 : 7);
        PushGame("RewardsCollection { " + collection + " }",
                 {std::uint32_t(pdata::PDataGameBase::kRewardsCollectionFieldNumber)});
        ui->GetWindow<RewardsWindow>()->Close(false);
        Frames(30);
        EXPECT_TRUE(ui->IsOpenedWindow<LadderWindow>()) << c.ladder;
        EXPECT_EQ(window.Data().ActualRewardStatus, LadderRewardStatus::Earned) << c.ladder;
        ui->CloseAllWindows();
        Frames(30);
        EXPECT_EQ(tavo.takeReward.size(), i + 1) << c.ladder << ": closing takes nothing more";
    }
}

// While the live ladder's window is open, a new answer of its board reaches the window.
TEST_F(PreviousLadderScreen, AnOpenLiveLadderShowsItsBoardsNewAnswer) {
    Start("Events { " + Testing::MetaWorld::Run(3, 31, 7, 5) + " }");
    auto& live = meta.GetLadderController();
    meta.GetMapController().SetActivity(3, 31, 7);
    PlayerFirst(boards, "b31next");
    boards.endTimes["b31next"] = TimeData::ServerUnixTimeNowMs() + 3600'000;
    boards.Answer("b31next");
    live.OpenLadderWindow();
    Frames(60);
    ASSERT_TRUE(ui->IsOpenedWindow<LadderWindow>());
    const LadderWindow& window = *ui->GetWindow<LadderWindow>();
    EXPECT_EQ(window.Data().Status, LadderStatus::Live);
    boards.calculated.insert("b31next");
    boards.Answer("b31next");
    EXPECT_EQ(window.Data().Status, LadderStatus::FinalResults);
}

// While its screen is open the live ladder asks for its board again when the board ends, and once
// more when its results are due; a closed screen asks nothing.
struct LiveLadderTimers : PreviousLadderScreen {
    // The default event's live run chosen, its board answered as ending in ten minutes; that end.
    std::int64_t StartLiveRun() {
        Start("Events { " + Testing::MetaWorld::Run(3, 31, 7, 5) + " }");
        meta.GetMapController().SetActivity(3, 31, 7);
        const std::int64_t end = TimeData::ServerUnixTimeNowMs() + 600'000;
        boards.endTimes["b31next"] = end;
        boards.Answer("b31next");
        return end;
    }
    void Check(bool open) {
        const std::int64_t end = StartLiveRun();
        auto& live = meta.GetLadderController();
        if (open) {
            live.OpenLadderWindow();
            Frames(60);
            ASSERT_TRUE(ui->IsOpenedWindow<LadderWindow>());
        }
        const auto loads = [&] { return std::ranges::count(boards.boardLoads, std::string("b31next")); };
        const auto before = loads();
        const auto runTo = [&](std::int64_t at) {
            clock.AdvanceMillis(at - TimeData::ServerUnixTimeNowMs());
            meta.Update();
        };
        runTo(end - 1000);
        EXPECT_EQ(loads(), before) << "before its end";
        runTo(end + 500);
        EXPECT_EQ(loads(), before + open) << "at its end";
        boards.Answer("b31next");
        EXPECT_EQ(live.Data().Status, LadderStatus::Calculating);
        runTo(end + CalculationMs - 1000);
        EXPECT_EQ(loads(), before + open);
        runTo(end + CalculationMs + 500);
        EXPECT_EQ(loads(), before + 2 * open) << "its results due";
    }
};
TEST_F(LiveLadderTimers, AnOpenScreenReloadsTheBoardAtItsEndAndWhenItsResultsAreDue) { Check(true); }
TEST_F(LiveLadderTimers, AClosedScreenAsksNothing) { Check(false); }

// Another run chosen on the map leaves the first board's countdown behind: its end asks nothing of
// the ladder open now.
TEST_F(LiveLadderTimers, ALadderLeftForAnotherRunAsksNothingAtItsEnd) {
    const std::int64_t end = StartLiveRun();
    auto& live = meta.GetLadderController();
    meta.GetMapController().SetActivity(2, 21, 4);
    ASSERT_EQ(live.Data().BoardId, "b21");
    live.OpenLadderWindow();
    Frames(60);
    ASSERT_TRUE(ui->IsOpenedWindow<LadderWindow>());
    const std::vector<std::string> loads = boards.boardLoads;
    clock.AdvanceMillis(end + 500 - TimeData::ServerUnixTimeNowMs());
    meta.Update();
    EXPECT_EQ(boards.boardLoads, loads);
}

// The beginners' ladder with its reward waiting opens by itself over the lobby while the
// beginners' run is selected: once the lobby has the focus, not while another window covers it or a
// lesson runs.
TEST_F(PreviousLadderScreen, TheBeginnersLadderWithItsRewardOpensByItselfOnceTheLobbyHasTheFocus) {
    std::string schedule = PreviousSchedule;
    schedule.replace(
        schedule.find("} } }"), 5,
        "} } Schedule { ActivityID: 21 SubActivityID: 5 BoardID: 'b21next' CronRangeSpec { Start: '0 0 0 1 1 "
        "2026' Finish: '0 0 0 1 2 2026' } } }");
    Put(SvConfigCommon::ConfigDataTypeEventsActivitiesSchedule, schedule);
    Start("Events { " + Testing::MetaWorld::Run(2, 21, 5, 1) + " }");
    meta.GetMapController().SetActivity(1, 11, 0);
    Won("b21");
    ASSERT_TRUE(Previous().HasAvailableRewardForPreviousLadder(2));
    EXPECT_FALSE(ui->HasAutoOpeningCandidate(typeid(LadderWindow))) << "a kitchen stage selected";
    EXPECT_FALSE(ui->IsOpenedWindow<LadderWindow>());

    meta.GetMapController().SetActivity(2, 21, 5);
    ui->ShowWindow<NotEnoughGemsWindow>();
    Frames(2);
    Won("b21");
    ASSERT_TRUE(ui->HasAutoOpeningCandidate(typeid(LadderWindow)));
    ui->TryShowAutoOpeningWindow();
    Frames(2);
    EXPECT_FALSE(ui->IsOpenedWindow<LadderWindow>()) << "another window covers the lobby";

    // Nor while a lesson runs over the lobby.
    Tutorial::TutorialManager& lessons = meta.GetTutorialManager();
    ASSERT_TRUE(lessons.TryExecuteStep(Tutorial::TutorialIDType::MapEventTransition, {}));
    ui->GetWindow<NotEnoughGemsWindow>()->Close(false);
    Frames(30);
    EXPECT_FALSE(ui->IsOpenedWindow<LadderWindow>()) << "during a lesson";

    lessons.InterruptStep(Tutorial::TutorialIDType::MapEventTransition);
    ui->TryShowAutoOpeningWindow();
    Frames(30);
    ASSERT_TRUE(ui->IsOpenedWindow<LadderWindow>());
    EXPECT_EQ(ui->GetWindow<LadderWindow>()->Data().EventId, 2u);
    EXPECT_FALSE(ui->HasAutoOpeningCandidate(typeid(LadderWindow)));
}

// The beginners' first reward: half a second after the rows settle the chef points at it, and
// says why only until the reward has been taken once on this device, which reports the lesson's step.
struct BeginnersReward : PreviousLadderScreen {
    void Check(bool seenBefore) {
        Testing::ReportedEventsRecorder recorder;
        Start("");
        if (seenBefore) Game::Profile().Local().AddSingletime(Profile::SingleTimeType::ChefLadderRewardPassed, true);
        Won("b21");
        ASSERT_TRUE(Previous().HasAvailableRewardForPreviousLadder(2));
        int settled = 0;
        LadderWindow& window = *ui->GetWindow<LadderWindow>();
        window.LadderWindowAnimationsComplete.Add(window, [&] { ++settled; });
        Previous().OpenPreviousLadderWindow(2);
        for (int frame = 0; frame < 600 && settled == 0; ++frame) Frames(1);
        ASSERT_GT(settled, 0);
        Frames(20);  // 0.32 s
        EXPECT_FALSE(Panel().IsVisible());
        Frames(20);
        ASSERT_TRUE(Panel().IsVisible());
        EXPECT_TRUE(Panel().IsHandShown());
        // While the chef points, the list holds still and the wallets take the player nowhere.
        ResourcePanel& wallets = *ui->GetPanel<ResourcePanel>();
        EXPECT_FALSE(window.IsListInputEnabled());
        wallets.OpenBankWindowOnGold();
        Frames(1);
        EXPECT_TRUE(ui->IsOpenedWindow<LadderWindow>());
        const auto* message = Panel().ChiefHead() ? Panel().ChiefHead()->CurrentMessage() : nullptr;
        if (seenBefore) {
            EXPECT_EQ(message, nullptr);
        } else {
            ASSERT_NE(message, nullptr);
            EXPECT_EQ(message->LocalizationKey, PreviousLadderController::TutorialMessageKey);
        }
        // A round hole the size of the reward box over it, which takes the tap; see-through once the
        // chef no longer speaks.
        ImageHole* hole = Panel().Hole();
        ASSERT_TRUE(hole && hole->IsShown());
        EXPECT_EQ(hole->Data().Size, (Vec2{160, 160}));
        EXPECT_EQ(hole->Data().HoleType, ImageHoleType::Circle);
        EXPECT_TRUE(hole->Data().IsRaycastTarget);
        EXPECT_EQ(hole->Data().IsTransparent, seenBefore);
        EXPECT_EQ(hole->Data().TargetTransform.Get(), window.PlayerRating().LootBoxAnchor());

        Previous().TakeLadderReward(RewardBoxType::Blue, false);
        Frames(10);
        EXPECT_FALSE(Panel().IsVisible());
        EXPECT_TRUE(window.IsListInputEnabled());
        wallets.OpenBankWindowOnGold();
        Frames(1);
        EXPECT_FALSE(ui->IsOpenedWindow<LadderWindow>());
        EXPECT_EQ(ui->GetWindow<LobbyWindowV2>()->SelectedIndex(), LobbyWindowV2::BankWindowIndex);
        EXPECT_TRUE(
            Game::Profile().Local().IsSingletimeHappened(Profile::SingleTimeType::ChefLadderRewardPassed, 0u, 0));
        // The lesson's step is reported the first time only.
        EXPECT_EQ(std::ranges::count(recorder.reported.Steps(), PreviousLadderController::TutorialStepKey),
                  seenBefore ? 0 : 1);
    }
};

TEST_F(BeginnersReward, TheFirstTimeTheChefSaysWhyAfterTheRowsSettle) { Check(false); }
TEST_F(BeginnersReward, LaterTheHandAlonePointsAtIt) { Check(true); }

}  // namespace
}  // namespace Zestory

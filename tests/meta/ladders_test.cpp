#include <gtest/gtest.h>

#include "configs/event_configs.h"
#include "earn_details.h"
#include "fake_ladder_manager.h"
#include "meta/badges/notification_badges.h"
#include "meta/ladders/ladder_data.h"
#include "meta/meta_services.h"
#include "meta_screens.h"
#include "meta_world.h"
#include "support/log_guard.h"
#include "telemetry/reported_events.h"
#include "ui/screens/ladder/ladder_window.h"
#include "ui/screens/tutorial/tutorial_panel.h"

namespace Zestory {
namespace {

using Testing::FakeLadderManager;

// Run 7 of activity 31 all January (board b31); run 8 of activity 32 ended on 31 December (b32).
const std::string LadderSchedule = R"(
Events {
  ID: 3
  Schedule { ActivityID: 31 SubActivityID: 7 BoardID: 'b31'
             CronRangeSpec { Start: '0 0 0 1 1 2026' Finish: '0 0 0 1 2 2026' } }
  Schedule { ActivityID: 32 SubActivityID: 8 BoardID: 'b32'
             CronRangeSpec { Start: '0 0 0 1 12 2025' Finish: '0 0 0 31 12 2025' } }
  Schedule { ActivityID: 31 SubActivityID: 5 BoardID: 'b31old'
             CronRangeSpec { Start: '0 0 0 1 11 2025' Finish: '0 0 0 30 11 2025' } }
}
)";

struct Ladders : ::testing::Test, Testing::MetaWorld {
    FakeLadderManager boards;

    Ladders() {
        Put(SvConfigCommon::ConfigDataTypeEvents, Testing::MetaLadderEvents);
        Put(SvConfigCommon::ConfigDataTypeEventsActivitiesSchedule, LadderSchedule);
        Put(SvConfigCommon::ConfigDataTypeRatingBoards,
            "WaitingRatingsToBeCollectedMs: 60000 WaitingResultsCalculationMs: 60000");
        dynamic_cast<Testing::FakeVexo&>(*Game::Vexo()).ladderBoards = &boards;
    }
    const Configs::EventsConfigEntity* Events() const { return configs.Get<Configs::EventsConfigEntity>(); }

    // A game profile with activity 11's progress and the taken rewards.
    static std::string Game(int progress, const std::string& taken = "") {
        return "Events { " + Testing::MetaWorld::Run(1, 11, 0, progress) + " } RewardsCollection { " + taken + " }";
    }
    static std::vector<std::uint32_t> Places(const LadderData& data) {
        std::vector<std::uint32_t> places;
        for (const auto& row : data.LadderPlayers) places.push_back(row.Place);
        return places;
    }
};

TEST_F(Ladders, PlacesAreDenseAServersPlaceStaysAndAZeroScoreWinsNothing) {
    Start("");
    struct Case {
        std::vector<std::uint32_t> scores;
        std::vector<std::uint32_t> serverPlaces;
        std::vector<std::uint32_t> places;
        std::vector<bool> rewarded;
    };
    const Case cases[] = {
        {{50, 50, 40}, {0, 0, 0}, {1, 1, 2}, {true, true, true}},
        {{50, 40, 30}, {0, 7, 0}, {1, 7, 3}, {true, true, true}},
        {{0, 0}, {0, 0}, {1, 1}, {false, false}},
    };
    for (const Case& c : cases) {
        LadderData data;
        data.ActivityId = 31;
        std::vector<LadderPlayer> rows;
        for (std::size_t i = 0; i < c.scores.size(); ++i)
            rows.push_back(LadderPlayer{.Score = c.scores[i], .Place = c.serverPlaces[i]});
        data.SetLadderPlayers(rows, LadderPlayerComparer{}, Events());
        EXPECT_EQ(Places(data), c.places);
        for (std::size_t i = 0; i < c.rewarded.size(); ++i)
            EXPECT_EQ(data.LadderPlayers[i].Reward != nullptr, c.rewarded[i]) << i;
    }
}

// The score decides first, whatever the rest; for equal scores a defined place comes before an
// undefined one, and then the own player before the others. Each order holds both ways round.
TEST_F(Ladders, ForEqualScoresADefinedPlaceComesFirstThenThePlayer) {
    const LadderPlayerComparer comparer;
    const auto row = [](std::uint32_t score, bool own, bool undefined) {
        return LadderPlayer{.Score = score, .IsPlayer = own, .IsPlaceUndefined = undefined};
    };
    struct Case {
        const char* name;
        LadderPlayer first, second;  // the expected order
    };
    for (const Case& c : {Case{"own before other", row(10, true, false), row(10, false, false)},
                          Case{"defined before undefined own", row(10, false, false), row(10, true, true)},
                          Case{"higher score before own", row(11, false, false), row(10, true, false)},
                          Case{"higher undefined own before defined", row(11, true, true), row(10, false, false)},
                          Case{"higher undefined before defined own", row(11, false, true), row(10, true, false)}}) {
        EXPECT_LT(comparer.Compare(c.first, c.second), 0) << c.name;
        EXPECT_GT(comparer.Compare(c.second, c.first), 0) << c.name;
        EXPECT_EQ(comparer.Compare(c.first, c.first), 0) << c.name;
    }
}

TEST_F(Ladders, TheOfflineLadderRanksTheOwnProgressAmongTheMadeUpCooks) {
    Start(Game(200));
    auto& offline = meta.GetOfflineLadderController();
    ASSERT_TRUE(offline.TryUpdateOfflineLadder(1, 11));
    const LadderData& data = offline.Data();
    EXPECT_EQ(Places(data), (std::vector<std::uint32_t>{1, 2, 2, 3}));
    EXPECT_TRUE(data.LadderPlayers[1].IsPlayer);
    // The made-up cooks keep the balance's names and scores, in the board's order.
    std::vector<std::pair<std::string, std::uint32_t>> others;
    for (const LadderPlayer& row : data.LadderPlayers)
        if (!row.IsPlayer) others.emplace_back(row.Name, row.Score);
    EXPECT_EQ(others,
              (std::vector<std::pair<std::string, std::uint32_t>>{{"Rosa", 300}, {"Mateo", 200}, {"Ingrid", 100}}));
    EXPECT_EQ(data.BoardId, "11");
    EXPECT_FALSE(offline.IsLadderRewardAvailable());

    PushGame(Game(300), {std::uint32_t(pdata::PDataGameBase::kEventsFieldNumber)});
    ASSERT_TRUE(offline.TryUpdateOfflineLadder(1, 11));
    EXPECT_EQ(offline.Data().MyPlayer.Place, 1u);
    EXPECT_TRUE(offline.IsLadderRewardAvailable());
    Analytic::AnalyticManager manager{Analytic::AnalyticSdks{nullptr, nullptr, nullptr, nullptr}, nullptr};
    Testing::EarnDetails details;
    offline.TakeLadderReward(RewardBoxType::Stars, true);
    ASSERT_EQ(tavo.takeReward.size(), 1u);
    EXPECT_EQ(tavo.takeReward[0].rewardId, 901);
    EXPECT_EQ(tavo.takeReward[0].source, 4u);
    EXPECT_EQ(tavo.takeReward[0].groupId, 0);
    // Its gold is told with the event, the activity and the place it was won at.
    const std::string gold = "Rewards { Tokens { TokenTypeID: 'gold' Count: 5 } }";
    tavo.AnswerTakeReward(0, 200, &gold);
    EXPECT_EQ(details.earned, std::vector<std::string>{"detail_1=1 detail_2=11 detail_3=1 "});
    // Another activity, without made-up cooks, offers no reward.
    EXPECT_FALSE(offline.TryUpdateOfflineLadder(1, 12));
    EXPECT_FALSE(offline.IsLadderRewardAvailable());
    // Once the profile holds the reward, the first place has earned it and is offered it no more.
    PushGame(Game(300, Testing::MetaWorld::Taken(901, 4, 0)),
             {std::uint32_t(pdata::PDataGameBase::kEventsFieldNumber),
              std::uint32_t(pdata::PDataGameBase::kRewardsCollectionFieldNumber)});
    ASSERT_TRUE(offline.TryUpdateOfflineLadder(1, 11));
    EXPECT_EQ(offline.Data().ActualRewardStatus, LadderRewardStatus::Earned);
    EXPECT_FALSE(offline.IsLadderRewardAvailable());

    // A live-ladder activity clears the offline one.
    EXPECT_FALSE(offline.TryUpdateOfflineLadder(3, 31));
    EXPECT_EQ(offline.CurrentLadderActivityId(), 0u);
}

// A player who prefers the social network's picture, and has one, wears it in the own row.
TEST_F(Ladders, TheOwnRowWearsThePreferredSocialPicture) {
    StartProfile(Game(200) + " Avatars { Selected: 1 Ignore: true }",
                 "Settings { LinksToSocialNetworksData { FacebookURL: 'https://pictures.example/me.png' } }");
    ::Zestory::Game::meta = &meta;
    meta.Initialize();
    auto& offline = meta.GetOfflineLadderController();
    ASSERT_TRUE(offline.TryUpdateOfflineLadder(1, 11));
    EXPECT_EQ(offline.Data().MyPlayer.Avatar, "https://pictures.example/me.png");
    // Not preferred, the built-in one is worn, which this world has no pictures for.
    PushGame(Game(200) + " Avatars { Selected: 1 }", {std::uint32_t(pdata::PDataGameBase::kAvatarsFieldNumber)});
    ASSERT_TRUE(offline.TryUpdateOfflineLadder(1, 11));
    EXPECT_EQ(offline.Data().MyPlayer.Avatar, "");
}

// Moved to another activity, the offline ladder keeps nothing of the one before: the next one's
// title (none when it names none), and no debug mark once no made-up ladder is left.
TEST_F(Ladders, TheOfflineLadderForgetsTheTitleAndDebugMarkOfTheActivityBefore) {
    std::string events = Testing::MetaLadderEvents;
    const std::string kitchen = "Visual { EventSortOrder: 1 EventVisualType: EventVisualTypeKitchen }";
    events.replace(events.find(kitchen), 0, "IsDebug: true ");
    const std::string stages = "Stages { Activities {";
    events.replace(events.find(stages), stages.size(),
                   "Stages { Activities { ID: 12 KitchenID: 1 Levels { Levels: 101 } "
                   "FakeLadder { Players { Name: 'Rosa' AvatarID: 1 Score: 300 } } } Activities {");
    Put(SvConfigCommon::ConfigDataTypeEvents, events);
    {
        // A debug event is offered to no player; the ladder is asked for it directly here.
        Testing::ExpectLogError hidden("There are no activities, available for player!");
        Start(Game(200));
    }
    auto& offline = meta.GetOfflineLadderController();
    ASSERT_TRUE(offline.TryUpdateOfflineLadder(1, 11));
    EXPECT_EQ(offline.Data().TitleKey, "activity_burger");
    EXPECT_EQ(offline.Data().SubtitleKey, "activity_burger_sub");
    EXPECT_TRUE(offline.Data().IsDebugEvent);

    ASSERT_TRUE(offline.TryUpdateOfflineLadder(1, 12));
    EXPECT_EQ(offline.Data().TitleKey, "");
    EXPECT_EQ(offline.Data().SubtitleKey, "");
    EXPECT_EQ(offline.Data().BoardId, "12");

    EXPECT_EQ(offline.Data().ActivityId, 12u);
    EXPECT_FALSE(offline.TryUpdateOfflineLadder(3, 31));
    EXPECT_FALSE(offline.Data().IsDebugEvent);
    EXPECT_EQ(offline.Data().BoardId, "");
    EXPECT_TRUE(offline.Data().LadderPlayers.empty());
    EXPECT_EQ(offline.Data().EventId, 0u);
    EXPECT_EQ(offline.Data().ActivityId, 0u);
}

TEST_F(Ladders, AnOwnProgressOfZeroTakesNoReward) {
    Start("");
    auto& offline = meta.GetOfflineLadderController();
    ASSERT_TRUE(offline.TryUpdateOfflineLadder(1, 11));
    EXPECT_EQ(offline.Data().MyPlayer.Reward, nullptr);
    EXPECT_FALSE(offline.IsLadderRewardAvailable());
}

TEST_F(Ladders, TheLiveLadderFollowsItsBoardToTheFinalResultsAndItsReward) {
    Start(Game(5));
    auto& live = meta.GetLadderController();
    // The selected kitchen has no board: nothing is asked of the ratings service.
    EXPECT_TRUE(live.Data().BoardId.empty());
    EXPECT_TRUE(boards.boardLoads.empty());

    meta.GetMapController().SetActivity(3, 31, 7);
    EXPECT_EQ(live.Data().BoardId, "b31");
    EXPECT_EQ(live.Data().EventId, 3u);
    EXPECT_EQ(live.Data().ActivityId, 31u);
    EXPECT_EQ(live.Data().SubActivityId, 7);
    ASSERT_EQ(boards.boardLoads, std::vector<std::string>{"b31"});

    // Another board's answer changes nothing; this one's makes the ladder.
    boards.boards["b31"] = {FakeLadderManager::Record("u1", "Ann|1234", 300),
                            FakeLadderManager::Record("u2", "Bo", 100)};
    boards.me["b31"] = FakeLadderManager::Record(MetaServices::UserId(), "Me|0001", 200);
    boards.endTimes["b31"] = Now() + 3600'000;
    boards.Answer("b32");
    EXPECT_TRUE(live.Data().LadderPlayers.empty());
    boards.Answer("b31");
    const LadderData& data = live.Data();
    ASSERT_EQ(data.LadderPlayers.size(), 3u);
    EXPECT_EQ(data.LadderPlayers[0].Name, "Ann");
    EXPECT_TRUE(data.MyPlayer.IsPlaceUndefined);
    EXPECT_EQ(data.Status, LadderStatus::Live);
    EXPECT_EQ(data.TimeLeft, 3600'000);
    EXPECT_EQ(data.ActualRewardStatus, LadderRewardStatus::NotAvailable);
    // An answer that no longer tells when the board ends keeps the time left that was known.
    boards.endTimes.erase("b31");
    boards.Answer("b31");
    EXPECT_EQ(live.Data().TimeLeft, 3600'000);
    EXPECT_EQ(live.Data().Status, LadderStatus::Live) << "no known end is no end passed";
    // From the very millisecond of its end the board is being calculated.
    boards.endTimes["b31"] = Now() + 1;
    boards.Answer("b31");
    EXPECT_EQ(live.Data().Status, LadderStatus::Live);
    EXPECT_EQ(live.Data().TimeLeft, 1);
    boards.endTimes["b31"] = Now();
    boards.Answer("b31");
    EXPECT_EQ(live.Data().Status, LadderStatus::Calculating);
    EXPECT_EQ(live.Data().TimeLeft, 0);

    // The final results come after the board's end: no time is left, never less than none. The
    // player's place in them is reported once, however often the board answers, and only once the
    // player has scored.
    Testing::ReportedEventsRecorder recorder;
    boards.calculated.insert("b31");
    boards.endTimes["b31"] = Now() - 60'000;
    boards.me["b31"] = FakeLadderManager::Record(MetaServices::UserId(), "Me|0001", 0);
    boards.Answer("b31");
    EXPECT_EQ(recorder.reported.Count("ladder_place"), 0);
    EXPECT_FALSE(Game::Profile().Local().IsLadderCompleted("b31"));
    boards.me["b31"] = FakeLadderManager::Record(MetaServices::UserId(), "Me|0001", 200);
    boards.Answer("b31");
    boards.Answer("b31");
    EXPECT_EQ(recorder.reported.Lines("ladder_place"),
              std::vector<std::string>{"event_id=3 activity_id=31 subactivity_id=7 place=-1"});
    EXPECT_TRUE(Game::Profile().Local().IsLadderCompleted("b31"));
    EXPECT_EQ(live.Data().Status, LadderStatus::FinalResults);
    EXPECT_EQ(live.Data().TimeLeft, 0);
    ASSERT_TRUE(live.Data().MyPlayer.Reward);
    EXPECT_EQ(live.Data().MyPlayer.Reward->id(), 952);  // an undefined place takes the open-ended range
    EXPECT_TRUE(live.IsRewardAvailable());
    auto& badges = meta.GetNotificationBadges();
    const auto ladderBadge = Meta::Notification::NotificationBadgeType::Ladder;
    EXPECT_EQ(badges.Get(ladderBadge), 1u) << "the badge hears of the reward";
    {
        // Badges set up while the reward waits count it at once.
        Meta::Notification::NotificationBadges fresh;
        fresh.Init(meta.GetBankController(), &meta.GetPlayerController(), live, meta.GetMapController(),
                   meta.GetTutorialManager(), meta.GetKitchenController());
        EXPECT_EQ(fresh.Get(ladderBadge), 1u);
        fresh.Release();
    }
    live.TakeLadderReward(RewardBoxType::Blue, true);
    ASSERT_EQ(tavo.takeReward.size(), 1u);
    EXPECT_EQ(tavo.takeReward[0].source, 5u);
    EXPECT_EQ(tavo.takeReward[0].groupId, 7);

    PushGame(Game(5, Testing::MetaWorld::Taken(952, 5, 7)),
             {std::uint32_t(pdata::PDataGameBase::kRewardsCollectionFieldNumber)});
    EXPECT_EQ(live.Data().ActualRewardStatus, LadderRewardStatus::Earned);
    EXPECT_EQ(badges.Get(ladderBadge), 0u);
}

// The player is one row of the board: at the board's own place when the board lists the player,
// else added at an undefined place.
struct LadderRows : Ladders {
    void Check(bool listed) {
        StartProfile(Game(5), "Settings { CommonInfo { UserID: 'me' } }");
        Game::meta = &meta;
        meta.Initialize();
        meta.GetMapController().SetActivity(3, 31, 7);
        boards.boards["b31"] = {FakeLadderManager::Record("u1", "Ann", 300)};
        if (listed) boards.boards["b31"].push_back(FakeLadderManager::Record("me", "Me", 200, 2));
        boards.me["b31"] = FakeLadderManager::Record("me", "Me", 200, listed ? 2 : 0);
        boards.Answer("b31");
        const LadderData& data = meta.GetLadderController().Data();
        ASSERT_EQ(data.LadderPlayers.size(), 2u);
        EXPECT_EQ(std::ranges::count_if(data.LadderPlayers, [](const LadderPlayer& p) { return p.IsPlayer; }), 1);
        EXPECT_EQ(data.MyPlayer.IsPlaceUndefined, !listed);
        EXPECT_EQ(data.MyPlayer.Place, 2u);
    }
};
TEST_F(LadderRows, APlayerListedByTheBoardIsOneRowAtItsPlace) { Check(true); }
TEST_F(LadderRows, APlayerMissingFromTheBoardIsAddedAtAnUndefinedPlace) { Check(false); }

// A ladder reward is still to come for a run that the player has scored in and whose reward
// was not taken yet.
TEST(LadderReward, IsPossibleOnlyForAScoredRunWhoseRewardIsNotTaken) {
    struct Case {
        int best;
        bool taken;
        bool possible;
    };
    const Case cases[] = {{0, false, false}, {1, false, true}, {200, false, true}, {200, true, false}};
    for (const Case& c : cases) {
        struct World : Ladders {
            void TestBody() override {}
        } world;
        world.Start(
            "Events { Events { ID: 3 Activity { ID: 31 SubActivityID: 7 BestCoinsResult: " + std::to_string(c.best) +
            " } } } RewardsCollection { " + (c.taken ? Testing::MetaWorld::Taken(952, 5, 7) : std::string()) + " }");
        world.meta.GetMapController().SetActivity(3, 31, 7);
        EXPECT_EQ(world.meta.GetLadderController().IsLadderRewardPossible(), c.possible)
            << c.best << (c.taken ? " taken" : "");
    }
}

// Released, the live ladder follows neither the map's selection nor its board's answers.
TEST_F(Ladders, AReleasedLiveLadderFollowsNothing) {
    Start(Game(5));
    auto& live = meta.GetLadderController();
    meta.GetMapController().SetActivity(3, 31, 7);
    ASSERT_EQ(boards.boardLoads, std::vector<std::string>{"b31"});
    live.Release();
    int changes = 0;
    Trackable listener;
    live.LadderChangedEvent.Add(listener, [&] { ++changes; });
    meta.GetMapController().SetActivity(1, 11, 0);
    EXPECT_EQ(live.Data().BoardId, "b31");
    boards.boards["b31"] = {FakeLadderManager::Record("u1", "Ann", 300)};
    boards.Answer("b31");
    boards.OnBoardUpdateFailed.Raise("b31", false);
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(live.Data().LadderPlayers.empty());
    EXPECT_EQ(boards.boardLoads.size(), 1u);
}

TEST_F(Ladders, AFailedLoadOfTheCurrentBoardIsAskedAgain) {
    Start("");
    meta.GetMapController().SetActivity(3, 31, 7);
    boards.OnBoardUpdateFailed.Raise("b31", true);  // previous results only: not this ladder's
    boards.OnBoardUpdateFailed.Raise("b31", false);
    EXPECT_EQ(boards.boardLoads, (std::vector<std::string>{"b31", "b31"}));
}

TEST_F(Ladders, ACurrentEventMissingFromTheBalanceKeepsAnEmptyLadder) {
    Start("");
    meta.GetMapController().SetActivity(77, 31, 7);  // no event 77
    EXPECT_TRUE(meta.GetLadderController().Data().BoardId.empty());
    EXPECT_TRUE(boards.boardLoads.empty());
}

TEST_F(Ladders, PreviousLaddersKeepTheNewestEndedRunOfEachEventWithItsOwnTitles) {
    Start("");
    auto& previous = meta.GetPreviousLadderController();
    EXPECT_EQ(boards.statusLoads, 1);
    // b31 still runs; b31old and b32 ended, b32 (run 8) is newer than b31old (run 5).
    boards.userBoards = {"b31old", "b31", "b32", "nowhere"};
    boards.endTimes = {{"b31old", Now() - 40 * 86400'000LL}, {"b31", Now() + 1000}, {"b32", Now() - 86400'000}};
    boards.calculated = {"b31old", "b32"};
    Testing::ExpectLogError unknownBoard("There is no activity, related to this board");
    boards.OnUserBoardsStatusesUpdated.Raise();
    ASSERT_TRUE(previous.HasPreviousLadderResults(3));
    const LadderData* ladder = previous.Ladder(3);
    EXPECT_EQ(ladder->BoardId, "b32");
    EXPECT_EQ(ladder->SubActivityId, 8);
    EXPECT_EQ(ladder->TitleKey, "duel_second");
    EXPECT_EQ(ladder->Status, LadderStatus::FinalResults);
    // Its board is calculated: it is loaded at once (one such board a pass is checked with two
    // events in previous_ladders_test.cpp).
    EXPECT_EQ(boards.boardLoads, std::vector<std::string>{"b32"});

    boards.boards["b32"] = {FakeLadderManager::Record("u1", "Ann", 30)};
    boards.me["b32"] = FakeLadderManager::Record(MetaServices::UserId(), "Me", 20, 2);
    Testing::ReportedEventsRecorder recorder;
    boards.Answer("b32");
    EXPECT_TRUE(previous.HasAvailableRewardForPreviousLadder(3));
    EXPECT_EQ(previous.Ladder(3)->MyPlayer.Place, 2u);
    // The run's end is reported once, at no place: the board does not list the player.
    boards.Answer("b32");
    EXPECT_EQ(recorder.reported.Lines("ladder_place"),
              std::vector<std::string>{"event_id=3 activity_id=32 subactivity_id=8 place=-1"});
}

// The lobby opens the offline ladder by itself while its first place's reward waits: the screen
// cannot be closed until that reward is taken, and once the collection holds it the screen shows
// it earned and may be closed.
struct OfflineLadderScreen : Testing::MetaScreens {
    FakeLadderManager boards;
    OfflineLadderScreen() {
        Put(SvConfigCommon::ConfigDataTypeEvents, Testing::MetaLadderEvents);
        Put(SvConfigCommon::ConfigDataTypeEventsActivitiesSchedule, LadderSchedule);
        dynamic_cast<Testing::FakeVexo&>(*Game::Vexo()).ladderBoards = &boards;
    }
    ~OfflineLadderScreen() override {
        if (meta.IsInitialized()) meta.Release();
    }
};

TEST_F(OfflineLadderScreen, AWaitingFirstPlaceHoldsTheScreenOpenUntilItsRewardIsTaken) {
    Start(Ladders::Game(300));
    ASSERT_TRUE(ui->IsOpenedWindow<LadderWindow>());
    const LadderWindow& window = *ui->GetWindow<LadderWindow>();
    EXPECT_EQ(window.Data().BoardId, "11");
    EXPECT_EQ(window.Data().ActualRewardStatus, LadderRewardStatus::Available);
    EXPECT_FALSE(window.CanBeClosed());

    meta.GetOfflineLadderController().TakeLadderReward(RewardBoxType::Blue, true);
    ASSERT_EQ(tavo.takeReward.size(), 1u);
    PushGame(Ladders::Game(300, Testing::MetaWorld::Taken(901, 4, 0)),
             {std::uint32_t(pdata::PDataGameBase::kRewardsCollectionFieldNumber)});
    EXPECT_EQ(window.Data().ActualRewardStatus, LadderRewardStatus::Earned);
    EXPECT_TRUE(window.CanBeClosed());
    EXPECT_FALSE(meta.GetOfflineLadderController().IsLadderRewardAvailable());
}

// Half a second after the board settles the hand points at the waiting reward's box; once the
// reward is taken, the board settling again brings no hand back.
TEST_F(OfflineLadderScreen, TheHandPointsAtTheWaitingRewardOnceTheBoardSettles) {
    Start(Ladders::Game(300));
    auto* window = ui->GetWindow<LadderWindow>();
    ASSERT_TRUE(window && ui->IsOpenedWindow<LadderWindow>());
    window->LadderWindowAnimationsComplete.Raise();
    Frames(60);
    TutorialPanel& hints = *ui->GetPanel<TutorialPanel>();
    EXPECT_TRUE(hints.IsHandShown());
    meta.GetOfflineLadderController().TakeLadderReward(RewardBoxType::Blue, false);
    EXPECT_FALSE(hints.IsHandShown());
    window->LadderWindowAnimationsComplete.Raise();
    Frames(60);
    EXPECT_FALSE(hints.IsHandShown());
}

// A meta game released while the hand waits to point points at nothing.
TEST_F(OfflineLadderScreen, AReleasedMetaGamePointsAtNoReward) {
    Start(Ladders::Game(300));
    auto* window = ui->GetWindow<LadderWindow>();
    ASSERT_TRUE(window && ui->IsOpenedWindow<LadderWindow>());
    window->LadderWindowAnimationsComplete.Raise();
    meta.Release();
    Frames(60);
    EXPECT_FALSE(ui->GetPanel<TutorialPanel>()->IsHandShown());
}

// The lobby's ladder button opens the selected activity's own ladder: the made-up one of a kitchen
// stage that has it, the ratings board of a duel run.
TEST_F(OfflineLadderScreen, TheLobbysLadderButtonOpensTheSelectedActivitysLadder) {
    // A second stage of the kitchen with a made-up ladder of its own.
    std::string events = Testing::MetaLadderEvents;
    const std::string firstStageEnd = "Visual { Name: 'activity_burger' SubName: 'activity_burger_sub' }\n  }";
    ASSERT_NE(events.find(firstStageEnd), std::string::npos);
    events.insert(events.find(firstStageEnd) + firstStageEnd.size(),
                  " Activities { ID: 12 KitchenID: 1 Levels { Levels: 102 } "
                  "FakeLadder { Players { Name: 'Olga' AvatarID: 1 Score: 50 } } }");
    Put(SvConfigCommon::ConfigDataTypeEvents, events);
    Start("Events { " + Testing::MetaWorld::Run(1, 11, 0, 50) + Testing::MetaWorld::Run(3, 31, 7, 5) + " }");
    ui->CloseAllWindows();
    Frames(30);
    const auto openedBoard = [&] {
        meta.GetLobbyController().OpenLadderWindow();
        Frames(30);
        EXPECT_TRUE(ui->IsOpenedWindow<LadderWindow>());
        const std::string board = ui->GetWindow<LadderWindow>()->Data().BoardId;
        ui->CloseAllWindows();
        Frames(30);
        return board;
    };
    EXPECT_EQ(openedBoard(), "11");
    meta.GetMapController().SetActivity(3, 31, 7);
    EXPECT_EQ(openedBoard(), "b31");
    meta.GetMapController().SetActivity(1, 11, 0);
    EXPECT_EQ(openedBoard(), "11");
    meta.GetMapController().SetActivity(1, 12, 0);
    EXPECT_EQ(openedBoard(), "12");
}

}  // namespace
}  // namespace Zestory

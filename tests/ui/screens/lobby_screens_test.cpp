/*
 * Exercises the lobby's play screen: the reward road, buttons, cap, event states, stars, badges,
 * device presentation and tutorial hand. A test opens the lobby through the fixture, changes
 * event, road or cap data, runs some frames, and reads the scene or the recorded calls. Some go
 * through Tap and its hit-testing, others press a button component or call the screen directly.
 * Data and its display are often refreshed by separate calls, so the order of update, refresh and
 * frames matters. The cheats test runs once for each value of its flag, and the last test takes
 * pictures and needs a GPU.
 */
#include <gtest/gtest.h>

#include "base/time_data.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/selectable.h"
#include "meta/metagame.h"
#include "ui/core/tooltip_manager.h"
#include "ui/screens/lobby_fixture.h"
#include "ui/screens/tutorial/tutorial_panel.h"
#include "ui/widgets/cheats_controller.h"
#include "ui/widgets/message_manager.h"
#include "ui/widgets/notification_badge.h"
#include "ui/widgets/tooltips.h"

namespace Zestory {
namespace {

using Testing::FiveBoxRoad;
using Testing::KitchenEvent;

struct Lobby : Testing::LobbyFixture {
    // Collects the road's points as they are now. A point of another type comes back as null, and
    // the pointers are borrowed from the road, so they should be taken again after the road is set
    // anew.
    std::vector<EventActivityRewardItem*> Points() {
        std::vector<EventActivityRewardItem*> points;
        for (const auto& p : play->GetActivityWidget().Road().Points())
            points.push_back(dynamic_cast<EventActivityRewardItem*>(p.Get()));
        return points;
    }
};

TEST_F(Lobby, FiveManualRewardsDrawTheirBoxesAndAReachedOneIsTakenInItsBox) {
    OpenLobby();
    auto points = Points();
    ASSERT_EQ(points.size(), 5u);
    const RewardBoxType colours[] = {RewardBoxType::Yellow, RewardBoxType::Pink, RewardBoxType::Blue,
                                     RewardBoxType::Yellow, RewardBoxType::Stars};
    for (std::size_t i = 0; i < 5; ++i) {
        ASSERT_NE(points[i]->Box(), nullptr) << i;
        EXPECT_EQ(points[i]->Box()->Type(), colours[i]) << i;
    }
    // Progress 25: the first two glow, the others wait grey.
    EXPECT_EQ(points[0]->State, ProgressRoadItemState::Available);
    EXPECT_EQ(points[1]->Box()->PlayedState(), "Lootbox_Idle_Click_UI");
    EXPECT_EQ(points[2]->State, ProgressRoadItemState::NotAvailable);
    EXPECT_FLOAT_EQ(points[2]->Box()->GrayscaleAmount(), 0.5f);

    Tap(*points[1]);
    ASSERT_EQ(actions.rewards.size(), 1u);
    // Point 1 carries id 501 because FiveBoxRoad counts from 500, and Pink is its box in the same
    // table.
    EXPECT_EQ(actions.rewards[0], std::make_tuple(std::int64_t(501), true, RewardBoxType::Pink));
    Tap(*points[3]);  // not reached: no reward asked
    EXPECT_EQ(actions.rewards.size(), 1u);
}

// Each button of the play screen asks the lobby for its own screen, and only for it; the ladder's
// button tells its listeners first.
TEST_F(Lobby, EachButtonOpensItsOwnScreen) {
    OpenLobby();
    int ladderClicks = 0;
    // The counter is separate from the recorded calls. Eight buttons are pressed below and it must
    // end at 1, so the other seven do not raise this event.
    play->OnLadderButtonClick.Add(*root, [&] { ++ladderClicks; });
    const std::pair<const char*, const char*> buttons[] = {
        {"Safe/Upgrade", "OpenKitchenUpgradeWindow"},
        {"Safe/Ladder", "OpenLadderWindow"},
        {"Safe/Settings", "OpenSettingWindow"},
        {"Safe/Friends", "OpenSocialWindow"},
        {"Safe/WithFriends", "OpenPickFriendWindow 0"},
        {"Safe/Cheats", "OpenCheatsWindow"},
        {"Safe/Offers", "OpenOffersWindow"},
        {"Safe/Season", "OpenSeasonRewardWindow"},
    };
    for (const auto& [path, call] : buttons) {
        // With the list emptied for each button, comparing it whole proves that the press made
        // this call and no other.
        actions.calls.clear();
        SceneObject* button = play->Object().Find(path);
        ASSERT_NE(button, nullptr) << path;
        button->SetActive(true);  // some show only with their feature
        // Pressed on the component itself, without hit-testing, so a button that was just
        // activated needs no layout frame and nothing can cover it.
        button->GetComponent<Button>()->Press();
        EXPECT_EQ(actions.calls, std::vector<std::string>{call}) << path;
    }
    EXPECT_EQ(ladderClicks, 1);
}

// A tap on the gold cap tells in a tooltip, counting down as it stands, when the cap opens again.
TEST_F(Lobby, TheCapsTooltipCountsDownToItsReopening) {
    // Filled in before the lobby opens, because OpenLobby refreshes the cap display from it.
    cap.data = {0, 30, 100, 0};
    cap.timeLeft = 3 * 3600 + 5 * 60;
    OpenLobby();
    play->Object().Find("Safe/Cap")->GetComponent<Button>()->Press();
    Frames(2);
    auto* tip = dynamic_cast<TimeTooltip*>(TooltipManager::Instance()->Current());
    ASSERT_NE(tip, nullptr);
    // The expected text is built from the same key and countdown formatter, so the check holds
    // whatever the wording. The time left is 3 * 3600 + 300 = 11100 here and 11040 after the step
    // below.
    EXPECT_EQ(tip->Shown(),
              Game::Loc()->Get(LobbyWindow::EventCapTooltipKey, {Game::Loc()->GetCommonCountdown(cap.timeLeft)}));
    cap.timeLeft -= 60;
    // The button is not pressed again: the open tooltip must pick up the lower time within these
    // frames.
    Frames(2);
    EXPECT_EQ(tip->Shown(),
              Game::Loc()->Get(LobbyWindow::EventCapTooltipKey, {Game::Loc()->GetCommonCountdown(cap.timeLeft)}));
}

// Playing with friends needs an event that can be played now: not a completed one, nor one whose
// tokens the player lacks.
TEST_F(Lobby, PlayingWithFriendsWaitsForAnAvailableEvent) {
    OpenLobby();
    for (const bool completed : {true, false}) {
        EventData event = KitchenEvent();
        event.Activity.IsCompleted = completed;
        // The player's document holds just gold, gems and exp, so this token is missing and the
        // event is locked without being completed.
        if (!completed) event.Activity.ActivityRequiredSimpleTokens = {"kitchen_never_opened"};
        play->UpdateActivityEventData(event);
        actions.calls.clear();
        play->PlayWithFriends();
        // For an available event the same request would have left "OpenPickFriendWindow 0" in the
        // list.
        EXPECT_TRUE(actions.calls.empty()) << completed;
    }
}

// A hand asked to follow its target goes with it when the target moves; one that is not asked
// stays where it was shown.
TEST_F(Lobby, TheTutorialHandFollowsAMovingTargetOnlyWhenAskedTo) {
    OpenLobby();
    TutorialPanel& tutorial = *ui->GetPanel<TutorialPanel>();
    // OpenLobby does not show this panel, so it is switched on by hand.
    tutorial.Object().SetActive(true);
    const RectTransform& hand = *tutorial.Object().Find("Hand")->GetRectTransform();
    RectTransform& target = *Points()[0]->Object().GetRectTransform();
    for (const bool follows : {true, false}) {
        SCOPED_TRACE(follows ? "following" : "standing");
        tutorial.ShowHand(target, 0, follows, 0);
        Frames(2);
        ASSERT_TRUE(tutorial.IsHandShown());
        // Read after the hand has been placed and before the target moves, so the difference below
        // comes from the move alone.
        const Vec3 shown = hand.Position();
        const Vec3 step{0, 90, 0};
        // The target is not put back afterwards, so the second round starts 90 higher. That does
        // no harm, as each round measures from its own starting place.
        target.SetPosition(target.Position() + step);
        Frames(2);
        const Vec3 expected = follows ? shown + step : shown;
        EXPECT_NEAR(hand.Position().x, expected.x, 0.5f);
        EXPECT_NEAR(hand.Position().y, expected.y, 0.5f);
        // Hidden so that the next round shows the hand afresh, with its own follow setting.
        tutorial.HideHand();
    }
}

TEST_F(Lobby, TheFirstRoadRewardSitsWhereTheLessonPointsAtIt) {
    ProgressRoadData road = FiveBoxRoad(0);
    // Leaves the single point at progress 10, the road on which the place is measured.
    road.Points.resize(1);
    OpenLobby(KitchenEvent(), road);
    const auto corners = Points()[0]->Object().GetRectTransform()->WorldCorners();
    const RectTransform& canvas = *root->GetRectTransform();
    const auto screen = canvas.WorldCorners();
    // World units per canvas unit: a canvas 1080 wide drawn 540 wide gives 0.5. Dividing by it
    // turns measured distances back into canvas units, so the check does not depend on the screen
    // size.
    const float scale = (screen[2].x - screen[0].x) / canvas.Size().x;
    const Vec3 centre = (corners[0] + corners[2]) * 0.5f;
    // (0.5, 1) + (380, -440) on the canvas.
    EXPECT_NEAR((centre.x - (screen[0].x + screen[2].x) * 0.5f) / scale, 380, 2);
    // x is measured from the middle of the screen and y from its top edge, so -440 means 440
    // canvas units below the top. The tolerance is 2 units.
    EXPECT_NEAR((centre.y - screen[2].y) / scale, -440, 2);
}

TEST_F(Lobby, PlayStartsALevelOfTheActivityOrSaysWhatIsMissing) {
    OpenLobby();
    int started = 0;
    // Raised beside the recorded match, so the test sees both that the lobby was asked and that
    // listeners were told.
    play->StartMatchEvent.Add(*root, [&] { ++started; });
    EXPECT_EQ(play->PlayButtonText().GetText(), "Play");
    Tap(*play->PlayButton());
    ASSERT_EQ(actions.matches.size(), 1u);
    EXPECT_EQ(actions.matches[0].LevelId, 0u);
    EXPECT_EQ(started, 1);

    EventData completed = KitchenEvent();
    completed.Activity.IsCompleted = true;
    play->UpdateActivityEventData(completed);
    // The button is refreshed after the event, since its text follows from the event's state.
    play->UpdatePlayButton();
    EXPECT_EQ(play->PlayButtonText().GetText(), "Choose event");
    Tap(*play->PlayButton());
    // Calls from the earlier tap may still be in the list, so just the last one is compared.
    EXPECT_EQ(actions.calls.back(), "OpenMapWindow");

    EventData locked = KitchenEvent();
    // A locked event keeps the "Play" label, so the label does not tell it from an available one.
    // The difference shows on the tap: the match count stays at 1 and a message appears.
    locked.Activity.ActivityRequiredSimpleTokens = {"kitchen_burger_open"};
    play->UpdateActivityEventData(locked);
    play->UpdatePlayButton();
    EXPECT_EQ(play->GetEventState(), LobbyWindow::EventState::NotAvailable);
    EXPECT_EQ(play->PlayButtonText().GetText(), "Play");
    Tap(*play->PlayButton());
    EXPECT_EQ(actions.matches.size(), 1u);
    EXPECT_NE(MessageManager::Instance()->Current(), nullptr);
}

// The event that the play screen is set up with is the one it plays, before any update of it.
TEST_F(Lobby, ThePlayScreenJudgesTheEventItIsSetUpWith) {
    OpenLobby();
    EventData completed = KitchenEvent();
    completed.Activity.IsCompleted = true;
    // OpenLobby both initializes the screen and updates its event, which would hide a fault in
    // either. Here Init runs alone with a completed event, so the state can come from nowhere
    // else.
    play->Init(actions, Testing::FiveBoxRoad(25), completed, cap);
    EXPECT_EQ(play->GetEventState(), LobbyWindow::EventState::Completed);
}

TEST_F(Lobby, TimedEventsFinishByTheClock) {
    OpenLobby();
    EventData timed = KitchenEvent();
    // With the default visual type and no finish time, the event still counts as available.
    timed.EventVisual.set_eventvisualtype(SvConfigCommon::EventVisualTypeDefault);
    play->UpdateActivityEventData(timed);
    EXPECT_EQ(play->GetEventState(), LobbyWindow::EventState::Available);
    // Times are in milliseconds, so this is one second in the past.
    timed.Activity.FinishTime = TimeData::ServerUnixTimeNowMs() - 1000;
    play->UpdateActivityEventData(timed);
    EXPECT_EQ(play->GetEventState(), LobbyWindow::EventState::Finished);
    // The state changes with the update itself, while the timer's label is read after a few
    // frames.
    Frames(2);
    EXPECT_EQ(play->Object().Find("Safe/Event/Phase/Timer")->GetComponent<Text>()->GetText(), "Finished");
}

TEST_F(Lobby, TheCapShowsWhatIsLeftOfThePhase) {
    OpenLobby();
    struct Case {
        std::uint32_t current, threshold;
        const char* text;
        bool shown;
    };
    // What is left is threshold minus current: 100 - 30 = 70, in the first colour. At 120 of 100
    // it stops at 0 rather than going to -20, and the colour changes. A threshold of 0 means no
    // cap: the text is still written, but its container is hidden.
    const Case cases[] = {
        {30, 100, "<color=#9DE002>70</color>/100", true},
        {120, 100, "<color=#F04D66>0</color>/100", true},
        {0, 0, "<color=#F04D66>0</color>/0", false},
    };
    for (const Case& c : cases) {
        cap.data.CurrentValue = c.current;
        cap.data.Threshold = c.threshold;
        play->UpdateCapInfo();
        EXPECT_EQ(play->CapText().GetText(), c.text);
        EXPECT_EQ(play->CapContainer().ActiveSelf(), c.shown) << c.text;
    }
    EventData completed = KitchenEvent();
    completed.Activity.IsCompleted = true;
    play->UpdateActivityEventData(completed);
    // The cap has data again, so it is the completed event that hides the container.
    cap.data = {0, 30, 100, 0};
    play->UpdateCapInfo();
    EXPECT_FALSE(play->CapContainer().ActiveSelf());
}

TEST_F(Lobby, TheStarsRowCountsTheEventsActivities) {
    OpenLobby(KitchenEvent(5, 2));
    ASSERT_EQ(play->Stars().size(), 5u);
    std::vector<bool> filled;
    for (const auto& star : play->Stars()) filled.push_back(star->IsFilled());
    EXPECT_EQ(filled, (std::vector<bool>{true, true, false, false, false}));
    // Star items are pooled. Going from five stars to three must hand two back, so the free count
    // rises by exactly 2; destroying them or leaving them out would show here.
    const std::size_t free = ui->UIPool()->FreeCount("LobbyEventStarItem");
    play->UpdateActivityEventData(KitchenEvent(3, 3));
    EXPECT_EQ(play->Stars().size(), 3u);
    EXPECT_EQ(ui->UIPool()->FreeCount("LobbyEventStarItem"), free + 2);
    // A stage event (no finish time) shows its stars and its name; a timed phase neither, but its
    // sub-name.
    const SceneObject& stage = *play->Object().Find("Safe/Event/Stage");
    const Text& name = *play->Object().Find("Safe/Event/Ribbon/Name")->GetComponent<Text>();
    EXPECT_TRUE(stage.ActiveSelf());
    EXPECT_EQ(name.GetText(), Game::Loc()->Get("lobby_tab_kitchen"));
    EventData phase = KitchenEvent(3, 1);
    // An hour ahead: having a finish time at all is what turns the stage event into a timed phase.
    phase.Activity.FinishTime = TimeData::ServerUnixTimeNowMs() + 3600'000;
    phase.Activity.Visual.VisualInfo.set_subname("lobby_window_upgrade");
    play->UpdateActivityEventData(phase);
    EXPECT_FALSE(stage.ActiveSelf());
    EXPECT_EQ(name.GetText(), Game::Loc()->Get("lobby_window_upgrade"));
    // If both keys gave the same text, the check above would pass even with the wrong name shown.
    EXPECT_NE(name.GetText(), Game::Loc()->Get("lobby_tab_kitchen"));
}

TEST_F(Lobby, TheRewardRoadIsEvenOnlyWhenTheActivityAsksForIt) {
    const std::pair<int, ProgressRoadPointsPlacingType> cases[] = {
        {SvConfigCommon::ActivityProgressRewardsPlacingTypeEvenly, ProgressRoadPointsPlacingType::ConstantDistance},
        {SvConfigCommon::ActivityProgressRewardsPlacingTypeProportionally,
         ProgressRoadPointsPlacingType::ProportionalToProgress},
        {7, ProgressRoadPointsPlacingType::ProportionalToProgress},  // a value this client does not know
    };
    OpenLobby();
    for (const auto& [placing, expected] : cases) {
        // The cast lets 7 through although the enum has no such value. It must fall back to
        // proportional placing, not fail.
        play->SetActivityProgress(FiveBoxRoad(25), SvConfigCommon::ActivityProgressRewardsPlacingType(placing));
        EXPECT_EQ(play->GetActivityWidget().Road().PlacingType(), expected) << placing;
    }
}

// The activity counts its progress against the road's last point, and says that everything is
// taken only once every reward of the road is, whether the road is set anew or updated.
TEST_F(Lobby, TheActivitySaysEverythingIsTakenOnlyOnceEveryRewardIs) {
    OpenLobby();
    const SceneObject& allTaken = *play->Object().Find("Safe/Activity/AllTaken");
    const Text& progress = *play->Object().Find("Safe/Activity/Progress")->GetComponent<Text>();
    EXPECT_FALSE(allTaken.ActiveSelf());
    // The total comes from the last point, 10 * 5 = 50, not from the number of rewards.
    EXPECT_EQ(progress.GetText(), "25 / 50");
    ProgressRoadData almost = FiveBoxRoad(50);
    // Stops one short of the end, marking points 0 to 3. The two roads then differ in a single
    // flag at the same progress of 50, so reaching the end cannot be mistaken for taking
    // everything.
    for (std::size_t i = 0; i + 1 < almost.Points.size(); ++i) almost.Points[i].IsRewardReceived = true;
    ProgressRoadData taken = almost;
    taken.Points.back().IsRewardReceived = true;
    struct Step {
        const ProgressRoadData* road;
        bool update;
        bool shown;
    };
    // Both ways of giving the road go through taken and then almost, so the label has to appear
    // and also disappear again with each.
    for (const Step& step : {Step{&taken, true, true}, Step{&almost, true, false}, Step{&taken, false, true},
                             Step{&almost, false, false}}) {
        SCOPED_TRACE(testing::Message() << (step.update ? "updated" : "set") << ", all taken " << step.shown);
        if (step.update) {
            play->UpdateActivityProgress(*step.road);
            // The form that takes a number follows the one that takes a road. The text must still
            // read 50 / 50, so a zero passed here does not reset the progress.
            play->UpdateActivityProgress(0u);
        } else {
            play->SetActivityProgress(*step.road, SvConfigCommon::ActivityProgressRewardsPlacingTypeEvenly);
        }
        Frames(2);
        EXPECT_EQ(allTaken.ActiveSelf(), step.shown);
        EXPECT_EQ(progress.GetText(), "50 / 50");
    }
}

// The play screen's marks follow the badge counts as they change, and a count changed without a
// word while another screen was up shows once the play screen is back.
TEST_F(Lobby, TheMarksFollowTheBadgesAndAreReadAgainWhenThePlayScreenComesBack) {
    // Registers itself as the game's meta for as long as it lives. It is created before the lobby
    // opens, so the screens find it there, and it clears the global when the test body ends.
    struct GameMeta : Metagame {
        GameMeta() { Game::meta = this; }
        ~GameMeta() { Game::meta = nullptr; }
    } meta;
    OpenLobby();
    shell->ShowLobbyWindow();
    Frames(30);
    ASSERT_TRUE(play->IsFocused());
    const SceneObject& ladder = *play->Object().Find("Safe/Ladder/Badge");
    const SceneObject& kitchen = *play->Object().Find("Safe/Upgrade/Badge");
    // Any badge icon below the anchor counts as a mark, so the check does not depend on the icon's
    // own name or place.
    const auto marked = [](const SceneObject& anchor) {
        return !anchor.GetComponentsInChildren<NotificationBadgeIcon>(true).empty();
    };
    using Type = Meta::Notification::NotificationBadgeType;
    auto& badges = meta.GetNotificationBadges();
    // The last argument makes the change announced. The mark is checked with no frame in between,
    // so it has to appear within this call.
    badges.ChangeBadgesCount(Type::Ladder, 2, true);
    EXPECT_TRUE(marked(ladder));
    EXPECT_FALSE(marked(kitchen));

    shell->ShowBankWindow();
    Frames(30);
    badges.ChangeBadgesCount(Type::Ladder, 0, false);
    badges.ChangeBadgesCount(Type::Kitchen, 1, false);
    // The count is already 0, but the silent change has not reached the mark. This proves that the
    // later difference comes from the screen's return.
    EXPECT_TRUE(marked(ladder));
    shell->ShowLobbyWindow();
    Frames(30);
    EXPECT_FALSE(marked(ladder));
    EXPECT_TRUE(marked(kitchen));
}

TEST_F(Lobby, NewDevicesArePresentedOneAfterAnother) {
    OpenLobby();
    PackedDeviceBoxRewardAnimation& animation = *play->DeviceRewardAnimation();
    int completed = 0;
    animation.OnComplete.Add(*root, [&] { ++completed; });
    animation.Stop();  // idle: nothing to stop
    // Two different pictures, so the image tells which device is being presented.
    const auto stove = resources.Load<Sprite>("ui/Art/Card"),
               board = resources.Load<Sprite>("ui/Art/Kitchen/CardLocked");
    ASSERT_TRUE(stove && board);
    const UI::Image& picture = *play->Object().Find("Safe/DeviceReward/Device")->GetComponent<UI::Image>();
    play->ShowDeviceRewardAnimation({{stove}, {board}});
    // The first device is on display at once and no longer counts as pending: of two, one waits.
    EXPECT_EQ(animation.Pending(), 1u);
    EXPECT_EQ(picture.GetSprite(), stove);
    // Enough frames to pass from the first device to the second but not to finish, which is why
    // completed is still 0. The next hundred end the second and raise the event once.
    Frames(100);
    EXPECT_EQ(animation.Pending(), 0u);
    EXPECT_EQ(picture.GetSprite(), board);
    EXPECT_EQ(completed, 0);
    Frames(100);
    EXPECT_EQ(completed, 1);
    // Leaving the screen mid-presentation drops the rest without completing.
    play->ShowDeviceRewardAnimation({{}, {}, {}});
    play->OnUnfocus();
    Frames(200);
    EXPECT_EQ(animation.Pending(), 0u);
    EXPECT_EQ(completed, 1);
}

struct LobbyCheats : Testing::LobbyFixture, ::testing::WithParamInterface<bool> {
    // The flag is static and outlives the fixture, so it is put back to false for the tests that
    // run after this one.
    ~LobbyCheats() override { CheatsController::developerRun = false; }
};

TEST_P(LobbyCheats, TheCheatsButtonShowsOnlyInADeveloperRun) {
    // Set before the lobby opens, so that the flag is already in force when the play screen is set
    // up.
    CheatsController::developerRun = GetParam();
    OpenLobby();
    SceneObject* cheats = play->Object().Find("Safe/Cheats");
    ASSERT_NE(cheats, nullptr);
    EXPECT_EQ(cheats->ActiveInHierarchy(), GetParam());
    // Shows that the play screen and its Safe container are active in both runs, so a hidden
    // cheats button is hidden for its own sake.
    EXPECT_TRUE(play->Object().Find("Safe/Settings")->ActiveInHierarchy());
}

// Bool supplies false and true, and the naming function lists the runs as Player and Developer
// instead of by number.
INSTANTIATE_TEST_SUITE_P(Runs, LobbyCheats, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Developer" : "Player"; });

TEST_F(Lobby, LooksReadyToPlayOnEveryScreen) {
    ZESTORY_REQUIRE_GPU();
    cap.data = {0, 30, 100, 0};
    OpenLobby();
    for (const auto& [w, h] : Testing::ShotSizes) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        // The same open lobby is resized for each shot, so it has to lay itself out again; the
        // frames give it time to do so.
        graphics.SetScreenSize(w, h);
        Frames(40);
        Shoot("lobby");
        // Checked at each size, since a label that fits a wide screen can overflow on a narrow
        // one.
        ExpectLabelsFit(*root);
    }
    graphics.SetScreenSize(540, 960);
    Frames(10);
    // Gold rises from 100 to 160 while gems and exp repeat their opening values, so gold is the
    // one resource with a gain of 60 to show.
    Push(Testing::GameDocument(160, 20, 30));
    // The picture depends on this number of frames, so changing it changes the moment of the
    // flight that is caught.
    Frames(70);
    Shoot("lobby_gold_flight");
}

}  // namespace
}  // namespace Zestory

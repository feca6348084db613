#include <gtest/gtest.h>

#include "core/game.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_object.h"
#include "engine/text/text.h"
#include "engine/ui/image.h"
#include "engine/video/video_player.h"
#include "support/log_guard.h"
#include "telemetry/reported_events.h"
#include "ui/kit_fixture.h"
#include "ui/screens/tutorial/tutorial_panel.h"
#include "ui/screens/video/video_window.h"
#include "ui/widgets/tooltips.h"

namespace Zestory {
namespace {

using Tutorial::ChefMessageData;

struct TutorialScreens : Testing::KitFixture {
    TutorialScreens() {
        Game::routines = &loop;
        resources.AddSearchRoot(ZESTORY_BUILT_CONTENT_DIR);
        StartInterface();
        panel = ui->GetPanel<TutorialPanel>();
    }
    ~TutorialScreens() override { Game::routines = nullptr; }

    static ChefMessageData Line(std::string key) {
        ChefMessageData message;
        message.LocalizationKey = std::move(key);
        return message;
    }
    void Tap() { panel->ChiefHead()->OnBackgroundTap(); }
    std::string Bubble() const {
        return panel->ChiefHead()->CurrentMessage() ? panel->ChiefHead()->CurrentMessage()->LocalizationKey : "";
    }

    TutorialPanel* panel = nullptr;
};

// A message darkens the screen around a hole when its hole has a width, a height or a target.
TEST_F(TutorialScreens, AMessagesHoleCountsWhenItHasAWidthAHeightOrATarget) {
    const struct {
        const char* what;
        bool hole;
        Vec2 size;
        bool target, active;
    } cases[] = {{"no hole", false, {0, 0}, false, false}, {"an empty hole", true, {0, 0}, false, false},
                 {"a width", true, {40, 0}, false, true},  {"a height", true, {0, 40}, false, true},
                 {"a target", true, {0, 0}, true, true},   {"everything", true, {40, 40}, true, true}};
    for (const auto& c : cases) {
        ChefMessageData message = Line("tutorial_burger_lvl1_intro_1");
        if (c.hole) {
            ImageHoleData hole;
            hole.Size = c.size;
            if (c.target) hole.TargetTransform = Ref<RectTransform>(*panel->Object().GetRectTransform());
            message.ImageHole = hole;
        }
        EXPECT_EQ(message.IsImageHoleActive(), c.active) << c.what;
    }
}

TEST_F(TutorialScreens, TapsFinishTheAppearingBubbleThenAdvanceAndTheLastOneEndsOnce) {
    ASSERT_NE(panel, nullptr);
    int ended = 0;
    panel->EndEvent.Add(*panel, [&] { ++ended; });
    auto first = Line("tutorial_burger_lvl1_intro_1");
    first.ShowDelay = 0.5f;
    panel->ShowChefMessage({first, Line("tutorial_burger_lvl1_intro_2")});
    panel->Show();
    EXPECT_TRUE(panel->TapTarget().has_value()) << "the head waits for a tap";
    Tap();  // completes the first bubble at once
    EXPECT_EQ(Bubble(), "tutorial_burger_lvl1_intro_1");
    Tap();
    EXPECT_EQ(Bubble(), "tutorial_burger_lvl1_intro_2");
    // The second has no delay and is still coming up: a tap completes it first.
    Frames(1);
    const SceneObject& more = *panel->Object().FindDeep("TapToContinue");
    EXPECT_FALSE(more.ActiveSelf());
    Tap();
    EXPECT_TRUE(more.ActiveSelf());
    EXPECT_EQ(ended, 0);
    Frames(30);
    Tap();
    EXPECT_EQ(ended, 1);
    Tap();
    EXPECT_EQ(ended, 1) << "an ended head raises nothing more";

    // Hidden mid-message, the panel reports no end of its head.
    panel->ShowChefMessage({Line("tutorial_burger_lvl1_outro")});
    panel->Show();
    panel->Hide();
    panel->ChiefHead()->End();
    EXPECT_EQ(ended, 1);

    // Shown again after being hidden: the second end is reported exactly once.
    panel->Hide();
    panel->ShowChefMessage({Line("tutorial_burger_lvl1_outro")});
    panel->Show();
    Frames(40);
    Tap();
    EXPECT_EQ(ended, 2);

    // A message that replaces one still shown ends once too, and hidden, reports no end at all.
    panel->ShowChefMessage({Line("tutorial_burger_lvl1_intro_1")});
    panel->ShowChefMessage({Line("tutorial_burger_lvl1_outro")});
    panel->Show();
    Frames(40);
    Tap();
    EXPECT_EQ(ended, 3);
    panel->ShowChefMessage({Line("tutorial_burger_lvl1_intro_1")});
    panel->ShowChefMessage({Line("tutorial_burger_lvl1_outro")});
    panel->Show();
    panel->Hide();
    panel->ChiefHead()->End();
    EXPECT_EQ(ended, 3);
}

// A head ended before its backdrop has darkened leaves the backdrop clear: nothing of the ended
// head comes later.
// A head told to show no message at all says so, and shows none.
TEST_F(TutorialScreens, AHeadWithoutMessagesSaysSoAndShowsNone) {
    Testing::ExpectLogError empty("message can't be null!");
    panel->ShowChefMessage({});
    panel->Show();
    EXPECT_EQ(empty.Count(), 1);
    EXPECT_EQ(panel->ChiefHead()->CurrentMessage(), nullptr);
    EXPECT_EQ(panel->ChiefHead()->ShownMessageCount(), 0);
}

TEST_F(TutorialScreens, AHeadEndedBeforeItsBackdropDarkensLeavesItClear) {
    panel->ShowChefMessage({Line("tutorial_burger_lvl1_intro_1")});
    panel->Show();
    const UI::Image& dark = *panel->Object().FindDeep("Dark")->GetComponent<UI::Image>();
    Frames(2);
    panel->ChiefHead()->End();
    Frames(40);
    EXPECT_EQ(dark.GetColor().a, 0);
    // Shown to its end, it does darken.
    panel->ShowChefMessage({Line("tutorial_burger_lvl1_intro_1")});
    panel->Show();
    Frames(40);
    EXPECT_GT(dark.GetColor().a, 0);
}

// A bubble that names a step reports it when the player taps past it; one without a name reports
// nothing, and neither does an ended head.
TEST_F(TutorialScreens, ABubbleReportsItsStepWhenTappedPastOnlyIfItNamesOne) {
    Testing::ReportedEventsRecorder recorder;
    auto named = Line("tutorial_burger_lvl1_intro_1");
    named.AnalyticsKey = "intro_seen";
    panel->ShowChefMessage({named, Line("tutorial_burger_lvl1_intro_2"), Line("tutorial_burger_lvl1_outro")});
    panel->Show();
    Frames(40);
    Tap();
    EXPECT_EQ(Bubble(), "tutorial_burger_lvl1_intro_2");
    EXPECT_EQ(recorder.reported.Steps(), (std::vector<std::string>{"intro_seen"}));
    Frames(40);
    Tap();
    Frames(40);
    Tap();
    Tap();
    EXPECT_EQ(recorder.reported.Steps(), (std::vector<std::string>{"intro_seen"}));
}

// A head hidden before its bubble has come up never asks for the tap that the bubble would have.
TEST_F(TutorialScreens, ABubbleHiddenBeforeItCameUpAsksForNoTap) {
    const SceneObject& tapToContinue = *panel->Object().FindDeep("TapToContinue");
    auto late = Line("tutorial_burger_lvl1_intro_1");
    late.ShowDelay = 0.5f;
    panel->ShowChefMessage({late});
    panel->Show();
    Frames(2);
    ASSERT_FALSE(tapToContinue.ActiveSelf());
    panel->ChiefHead()->Disable();
    EXPECT_FALSE(tapToContinue.ActiveSelf());
    Frames(60);
    EXPECT_FALSE(tapToContinue.ActiveSelf());
}

// Hidden or ended while its bubble is still coming up, the head asks for no tap: shown again for a
// hand alone, the panel shows no tap-to-continue sign.
TEST_F(TutorialScreens, ABubbleCutShortWhileComingUpAsksForNoTap) {
    const SceneObject& tapToContinue = *panel->Object().FindDeep("TapToContinue");
    for (const bool ended : {false, true}) {
        SCOPED_TRACE(ended ? "ended" : "hidden");
        panel->ShowChefMessage({Line("tutorial_burger_lvl1_intro_1")});
        panel->Show();
        Frames(1);
        ASSERT_TRUE(panel->ChiefHead()->IsWaitingForTap());
        ASSERT_FALSE(tapToContinue.ActiveSelf()) << "still coming up";
        if (ended) panel->ChiefHead()->End();
        panel->Hide();
        panel->Show();
        panel->ShowHand(*panel->Object().GetRectTransform(), 0, false, 0);
        Frames(2);
        EXPECT_FALSE(tapToContinue.ActiveInHierarchy());
        EXPECT_FALSE(panel->ChiefHead()->IsWaitingForTap());
        panel->Hide();
    }
}

// Once its bubble has come up, each kind of message shows its own sign, backdrop and hole, and
// takes taps on the background or not.
TEST_F(TutorialScreens, EachMessageShowsTheSignBackdropAndHoleItAsksFor) {
    const SceneObject& sign = *panel->Object().FindDeep("TapToContinue");
    const SceneObject& dark = *panel->Object().FindDeep("Dark");
    const SceneObject& backdrop = *panel->Object().Find("Container/Head/Background");
    RectTransform& control = *panel->Object().GetRectTransform();
    ImageHoleData hole;
    hole.Size = {300, 200};
    const struct {
        const char* what;
        bool noSign, noTap, hand, withHole;
        bool signShown, waits, darkShown;
    } cases[] = {
        {"a plain line", false, false, false, false, true, true, true},
        {"no sign", true, false, false, false, false, true, true},
        {"no tap", false, true, false, false, true, false, true},
        {"a hand", false, false, true, false, false, false, true},
        {"a hole", false, false, false, true, true, true, false},
        {"a hand in a hole", false, false, true, true, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ChefMessageData message = Line("tutorial_burger_lvl1_intro_1");
        message.IsTapToContinueTextDisabled = c.noSign;
        message.IsBackgroundTapDisabled = c.noTap;
        if (c.hand) message.HandTarget = Ref<RectTransform>(control);
        if (c.withHole) message.ImageHole = hole;
        panel->ShowChefMessage({message, Line("tutorial_burger_lvl1_intro_2")});
        panel->Show();
        Frames(40);
        EXPECT_EQ(sign.ActiveSelf(), c.signShown);
        EXPECT_EQ(panel->ChiefHead()->IsWaitingForTap(), c.waits);
        EXPECT_EQ(backdrop.ActiveSelf(), c.waits) << "the backdrop takes the tap that is waited for";
        EXPECT_EQ(dark.ActiveSelf(), c.darkShown);
        EXPECT_EQ(panel->Hole()->IsShown(), c.withHole);
        EXPECT_EQ(panel->IsHandShown(), c.hand && c.withHole) << "a hand comes with its hole";
        // The plain line after it darkens the whole screen again and takes a tap.
        panel->ChiefHead()->ShowNextMessage();
        Frames(40);
        EXPECT_TRUE(dark.ActiveSelf());
        EXPECT_FALSE(panel->Hole()->IsShown());
        EXPECT_TRUE(panel->ChiefHead()->IsWaitingForTap());
        panel->Hide();
    }
}

// A hole shown alone over a line still up ends the line: its backdrop, sign and tap go, so a press
// reaches the control in the hole.
TEST_F(TutorialScreens, AHoleShownOverALineEndsTheLinesTap) {
    panel->ShowChefMessage({Line("tutorial_burger_lvl1_intro_1"), Line("tutorial_burger_lvl1_intro_2")});
    panel->Show();
    Frames(40);
    const SceneObject& backdrop = *panel->Object().Find("Container/Head/Background");
    ASSERT_TRUE(backdrop.ActiveSelf());
    ImageHoleData hole;
    hole.Size = {300, 200};
    hole.IsRaycastTarget = true;
    panel->ShowImageHole(hole);
    Frames(40);
    EXPECT_FALSE(backdrop.ActiveSelf());
    EXPECT_FALSE(panel->ChiefHead()->IsWaitingForTap());
    EXPECT_FALSE(panel->Object().FindDeep("TapToContinue")->ActiveSelf());
    EXPECT_FALSE(panel->Object().FindDeep("Dark")->ActiveSelf());
    EXPECT_TRUE(panel->Hole()->IsShown());
    EXPECT_EQ(Bubble(), "");
}

// The hand stands over its control, and follows it only when asked; over a point of the world it
// stands where the camera sees the point.
TEST_F(TutorialScreens, TheHandStandsOverItsTargetAndFollowsItWhenAsked) {
    panel->Show();
    SceneObject& control = scene.CreateObject("Control", &panel->Object(), true);
    RectTransform& controlRect = *control.GetRectTransform();
    controlRect.SetSizeDelta({80, 80});
    const RectTransform& hand = *panel->Object().FindDeep("Hand")->GetRectTransform();
    const auto centre = [](const RectTransform& rect) {
        const auto corners = rect.WorldCorners();
        return Vec2((corners[0] + corners[2]) * 0.5f);
    };
    for (const bool follows : {false, true}) {
        SCOPED_TRACE(follows);
        controlRect.SetAnchoredPosition({-150, 220});
        Frames(1);
        panel->ShowHand(controlRect, 0, follows, 0);
        Frames(2);
        ASSERT_TRUE(panel->IsHandShown());
        const Vec2 first = centre(hand);
        EXPECT_NEAR(first.x, centre(controlRect).x, 0.5f);
        EXPECT_NEAR(first.y, centre(controlRect).y, 0.5f);
        controlRect.SetAnchoredPosition({100, -300});
        Frames(2);
        const Vec2 now = follows ? centre(controlRect) : first;
        EXPECT_NEAR(centre(hand).x, now.x, 0.5f);
        EXPECT_NEAR(centre(hand).y, now.y, 0.5f);
        panel->HideHand();
        EXPECT_FALSE(panel->IsHandShown());
    }

    scene.CreateObject("Eye").AddComponent<Camera>().main = true;
    const Vec2 middle = centre(*panel->Object().GetRectTransform());
    panel->ShowHand(Vec3{0, 0, 10}, 0, 0);
    Frames(2);
    EXPECT_NEAR(centre(hand).x, middle.x, 0.5f) << "straight ahead of the camera";
    EXPECT_NEAR(centre(hand).y, middle.y, 0.5f);
    panel->ShowHand(Vec3{2, 1, 10}, 0, 0);
    Frames(2);
    EXPECT_GT(centre(hand).x, middle.x + 10);
    EXPECT_GT(centre(hand).y, middle.y + 10);
}

// A panel hidden in the middle of the chef's messages forgets them: shown again for something
// else, it brings back neither the bubble, its backdrop nor the wait for a tap.
TEST_F(TutorialScreens, APanelHiddenMidMessageShowsNoneOfItAgain) {
    panel->ShowChefMessage({Line("tutorial_burger_lvl1_intro_1"), Line("tutorial_burger_lvl1_intro_2")});
    panel->Show();
    Frames(40);
    ASSERT_TRUE(panel->ChiefHead()->IsWaitingForTap());
    panel->Hide();
    panel->Show();
    Frames(40);
    EXPECT_FALSE(panel->ChiefHead()->IsWaitingForTap());
    EXPECT_FALSE(panel->TapTarget().has_value());
    EXPECT_EQ(Bubble(), "");
    EXPECT_FALSE(panel->Object().FindDeep("TapToContinue")->ActiveInHierarchy());
}

TEST_F(TutorialScreens, AMessageWithAHandWaitsForItsTargetNotForATap) {
    auto* lobbyButton = ui->GetPanel<TutorialPanel>()->Object().GetRectTransform();
    auto message = Line("tutorial_burger_lobby_play_go_battle");
    message.ShowDelay = 0.4f;
    message.HandTarget = Ref<RectTransform>(*lobbyButton);
    ImageHoleData hole;
    hole.TargetTransform = Ref<RectTransform>(*lobbyButton);
    hole.Size = {450, 200};
    hole.IsRaycastTarget = true;
    message.ImageHole = hole;
    panel->ShowChefMessage({message});
    panel->Show();
    EXPECT_FALSE(panel->ChiefHead()->IsWaitingForTap());
    EXPECT_FALSE(panel->IsHandShown()) << "the hand waits for the show delay";
    Frames(30);
    EXPECT_TRUE(panel->IsHandShown());
    EXPECT_TRUE(panel->Hole()->IsShown());
    EXPECT_EQ(panel->Hole()->HoleSize(), (Vec2{450, 200}));
    EXPECT_TRUE(panel->TapTarget().has_value());
}

// A line or a hand with a show delay stays hidden for it, even where the one before was shown.
TEST_F(TutorialScreens, ADelayedLineOrHandStaysHiddenForItsDelayAfterAShownOne) {
    auto second = Line("tutorial_burger_lvl1_intro_2");
    second.ShowDelay = 0.5f;
    panel->ShowChefMessage({Line("tutorial_burger_lvl1_intro_1"), second});
    panel->Show();
    const SceneObject& bubble = panel->Object().GetComponentInChildren<ChiefHeadInfoPanel>(true)->Object();
    Frames(30);
    ASSERT_TRUE(bubble.ActiveSelf());
    Tap();
    EXPECT_EQ(Bubble(), "tutorial_burger_lvl1_intro_2");
    Frames(10);
    EXPECT_FALSE(bubble.ActiveSelf()) << "within its delay";
    Frames(30);
    EXPECT_TRUE(bubble.ActiveSelf());

    panel->ShowHand(*panel->Object().GetRectTransform(), 0, false, 0);
    Frames(2);
    ASSERT_TRUE(panel->IsHandShown());
    for (const bool onTarget : {false, true}) {
        if (onTarget)
            panel->ShowHand(*panel->Object().GetRectTransform(), 0.5f, false, 0);
        else
            panel->ShowHand(Vec3{0, 0, 0}, 0.5f, 0);
        Frames(10);
        EXPECT_FALSE(panel->IsHandShown()) << "within its delay, on a target: " << onTarget;
        Frames(30);
        EXPECT_TRUE(panel->IsHandShown()) << onTarget;
    }
}

// A bubble pointing at a target stands above it, a bubble and an offset clear of it, when that fits
// under the top half; a target higher up has the bubble as far below it, at the same x. A head
// narrower than the bubble narrows it.
TEST_F(TutorialScreens, TheChefsBubbleStandsAboveALowTargetAndBelowAHighOne) {
    SceneObject& target = scene.CreateObject("Target", &panel->Object(), true);
    RectTransform& targetRect = *target.GetRectTransform();
    targetRect.SetSizeDelta({10, 10});
    const RectTransform& head = *panel->Object().FindDeep("Head")->GetRectTransform();
    const RectTransform& bubble = *panel->Object().FindDeep("Bubble")->GetRectTransform();
    std::vector<float> xs;
    for (const float y : {-300.0f, 700.0f}) {
        SCOPED_TRACE(y);
        targetRect.SetAnchoredPosition({0, y});
        auto message = Line("tutorial_burger_lobby_play_go_battle");
        message.HandTarget = Ref<RectTransform>(targetRect);
        panel->ShowChefMessage({message});
        panel->Show();
        Frames(2);
        const Vec3 world = target.GetTransform().Position();
        const float at = head.InverseTransformPoint(world).y;
        const float height = bubble.Size().y;
        ASSERT_GT(height, 0);
        EXPECT_NEAR(bubble.AnchoredPosition().y, y < 0 ? at + 150 + height / 2 : at - 150 - height / 2, 0.5f);
        xs.push_back(bubble.AnchoredPosition().x);
        panel->ChiefHead()->Disable();
        panel->Hide();
        Frames(2);
    }
    EXPECT_EQ(xs[0], xs[1]);

    // On a screen narrower than the bubble, the bubble narrows to it, margins and the face's overhang
    // kept, and moves over by half the overhang so that the face stays on the screen.
    RectTransform& headRect = *bubble.Object().Parent()->GetRectTransform();
    const Vec2 headInset = headRect.SizeDelta();
    // The last case leaves no room at all beside the margins and the face: nothing to narrow to,
    // so the bubble keeps its own width.
    const float noRoom = headRect.Size().x - (2 * 16 + 80);
    for (const float narrower : {0.0f, 200.0f, noRoom}) {
        SCOPED_TRACE(narrower);
        headRect.SetSizeDelta(headInset - Vec2(narrower, 0));
        Frames(2);
        auto message = Line("tutorial_burger_lobby_play_go_battle");
        message.UseCustomChefPosition = true;
        message.ChefAnchor = {0.5f, 0.5f};
        message.ChefPosition = {0, 0};
        panel->ShowChefMessage({message});
        panel->Show();
        Frames(2);
        EXPECT_EQ(bubble.AnchorMin(), Vec2(0.5f, 0.5f));
        const float room = bubble.Object().Parent()->GetRectTransform()->Size().x - 2 * 16 - 80;
        const bool narrow = room > 0.5f && room < 960;
        EXPECT_EQ(narrow, narrower > 0 && narrower != noRoom) << "room " << room;
        EXPECT_NEAR(bubble.Size().x, narrow ? room : 960, 0.5f);
        EXPECT_NEAR(bubble.AnchoredPosition().x, narrow ? 40 : 0, 0.5f);
        panel->ChiefHead()->Disable();
        panel->Hide();
        Frames(2);
    }
    headRect.SetSizeDelta(headInset);

    // A bubble placed by its message hangs from the anchor it names, by that point of itself.
    auto placed = Line("tutorial_burger_lobby_play_go_battle");
    placed.UseCustomChefPosition = true;
    placed.ChefAnchor = {0.5f, 0.2f};
    placed.ChefPosition = {0, 140};
    panel->ShowChefMessage({placed});
    panel->Show();
    Frames(2);
    EXPECT_EQ(bubble.AnchorMin(), placed.ChefAnchor);
    EXPECT_EQ(bubble.AnchorMax(), placed.ChefAnchor);
    EXPECT_EQ(bubble.Pivot(), placed.ChefAnchor);
    EXPECT_EQ(bubble.AnchoredPosition(), placed.ChefPosition);
}

TEST_F(TutorialScreens, TheKitchenTooltipKeepsAHighLineAndDropsALowOne) {
    ChiefCharacterInfoPanel* tooltip = panel->CharacterInfo();
    panel->Object().SetActive(true);
    SceneObject& target = scene.CreateObject("Chef");
    const auto data = ChiefCharacterInfoPanel::TargetData::Create(&target.GetTransform(), 0, false, false);
    EXPECT_EQ(data.TooltipAnchorType, ChiefCharacterInfoPanel::AnchorType::BottomLeft);
    int first = 0, low = 0, high = 0, zero = 0;
    tooltip->Show(data, ChiefCharacterInfoPanel::Priority::High, "one", 3, [&] { ++first; });
    EXPECT_TRUE(tooltip->IsVisible());
    tooltip->Show(data, ChiefCharacterInfoPanel::Priority::Low, "two", 3, [&] { ++low; });
    EXPECT_EQ(low, 1) << "a low line never replaces one on screen";
    EXPECT_EQ(tooltip->Text(), "one");
    tooltip->Show(data, ChiefCharacterInfoPanel::Priority::High, "three", 3, [&] { ++high; });
    EXPECT_EQ(tooltip->Text(), "three");
    tooltip->Show(data, ChiefCharacterInfoPanel::Priority::High, "none", 0, [&] { ++zero; });
    EXPECT_EQ(zero, 1);
    Frames(220);
    EXPECT_EQ(first, 0) << "the replaced line's end is dropped";
    EXPECT_EQ(high, 1);
    EXPECT_FALSE(tooltip->IsVisible());
}

// A hint over a target's level stands 2.4 above it, one under it 0.8; the arrow points at the
// target from the side of the player.
TEST_F(TutorialScreens, AHintsLevelAndSideGiveItsOffsetAndArrow) {
    using Anchor = ChiefCharacterInfoPanel::AnchorType;
    SceneObject& target = scene.CreateObject("Chef");
    const struct {
        std::optional<int> orientation;
        bool right;
        float offsetY;
        Anchor anchor;
    } cases[] = {{std::nullopt, false, 0, Anchor::BottomLeft},
                 {std::nullopt, true, 0, Anchor::BottomRight},
                 {0, false, 2.4f, Anchor::BottomLeft},
                 {0, true, 2.4f, Anchor::BottomRight},
                 {1, false, 0.8f, Anchor::TopLeft},
                 {1, true, 0.8f, Anchor::TopRight}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.orientation.value_or(-1) << " right " << c.right);
        for (const bool follows : {false, true}) {
            const auto data =
                ChiefCharacterInfoPanel::TargetData::Create(&target.GetTransform(), c.orientation, follows, c.right);
            EXPECT_EQ(data.Offset, (Vec3{0, c.offsetY, 0}));
            EXPECT_EQ(data.TooltipAnchorType, c.anchor);
            EXPECT_EQ(data.NeedUpdate, follows);
            EXPECT_EQ(data.Target.Get(), &target.GetTransform());
        }
    }
}

// The hint hangs where the camera sees its target raised by the offset; it follows a moving
// target only when asked, and a target off the side keeps the bubble on the screen.
TEST_F(TutorialScreens, TheKitchenHintHangsOverItsTargetFollowsItWhenAskedAndStaysOnScreen) {
    ChiefCharacterInfoPanel* info = panel->CharacterInfo();
    panel->Object().SetActive(true);
    const RectTransform& anchor = *info->Object().Find("Anchor")->GetRectTransform();
    scene.CreateObject("Eye").AddComponent<Camera>().main = true;
    SceneObject& cooker = scene.CreateObject("Cooker");
    cooker.GetTransform().SetPosition({0, 0, 10});
    SceneObject& raised = scene.CreateObject("Raised");
    raised.GetTransform().SetPosition({0, 2.4f, 10});
    using Data = ChiefCharacterInfoPanel::TargetData;
    const auto anchorFor = [&](const Data& data) {
        info->Show(data, ChiefCharacterInfoPanel::Priority::High, "Serve the burger!", 3, {});
        Frames(1);
        return anchor.AnchoredPosition();
    };
    const Vec2 above = anchorFor(Data::Create(&cooker.GetTransform(), 0, false, false));
    const Vec2 there = anchorFor(Data::Create(&raised.GetTransform(), std::nullopt, false, false));
    const Vec2 below = anchorFor(Data::Create(&cooker.GetTransform(), 1, false, false));
    const Vec2 at = anchorFor(Data::Create(&cooker.GetTransform(), std::nullopt, false, false));
    EXPECT_NEAR(above.x, there.x, 0.01f);
    EXPECT_NEAR(above.y, there.y, 0.01f);
    EXPECT_GT(above.y, below.y);
    EXPECT_GT(below.y, at.y);

    for (const bool follows : {false, true}) {
        SCOPED_TRACE(follows);
        cooker.GetTransform().SetPosition({0, 0, 10});
        const Vec2 before = anchorFor(Data::Create(&cooker.GetTransform(), 0, follows, false));
        cooker.GetTransform().SetPosition({1, 0, 10});
        Frames(1);
        if (follows)
            EXPECT_GT(anchor.AnchoredPosition().x, before.x + 1);
        else
            EXPECT_EQ(anchor.AnchoredPosition(), before);
    }

    // Far off to the right, and followed there: the bubble stays 16 inside the panel's edge.
    const RectTransform& area = *info->Object().GetRectTransform();
    const RectTransform& bubble =
        *info->Object().GetComponentInChildren<ChefHintTooltip>()->Object().GetRectTransform();
    for (const bool follows : {false, true}) {
        SCOPED_TRACE(follows);
        cooker.GetTransform().SetPosition({follows ? 0.0f : 40.0f, 0, 10});
        anchorFor(Data::Create(&cooker.GetTransform(), 0, follows, false));
        if (follows) {
            cooker.GetTransform().SetPosition({40, 0, 10});
            Frames(1);
        }
        Frames(30);  // popped in
        const auto inside = area.WorldCorners(), drawn = bubble.WorldCorners();
        const float scale = (inside[2].x - inside[0].x) / area.Size().x;
        EXPECT_NEAR(drawn[2].x, inside[2].x - 16 * scale, 0.5f * scale);
        EXPECT_GE(drawn[0].x, inside[0].x);
    }
}

// Hidden, the hint closes over a fifth of a second and then ends; a panel switched off ends it
// at once. Each end is reported once.
TEST_F(TutorialScreens, AHiddenOrSwitchedOffKitchenHintEndsOnce) {
    ChiefCharacterInfoPanel* info = panel->CharacterInfo();
    panel->Object().SetActive(true);
    SceneObject& target = scene.CreateObject("Chef");
    const auto data = ChiefCharacterInfoPanel::TargetData::Create(&target.GetTransform(), 0, false, false);
    int ended = 0;
    info->Show(data, ChiefCharacterInfoPanel::Priority::High, "one", 3, [&] { ++ended; });
    Frames(5);
    info->Hide();
    Frames(6);
    EXPECT_TRUE(info->IsVisible()) << "closing";
    EXPECT_EQ(ended, 0);
    Frames(10);
    EXPECT_FALSE(info->IsVisible());
    EXPECT_FALSE(info->Object().ActiveSelf());
    EXPECT_EQ(info->Text(), "");
    EXPECT_EQ(ended, 1);

    info->Show(data, ChiefCharacterInfoPanel::Priority::High, "two", 3, [&] { ++ended; });
    Frames(5);
    info->Object().SetActive(false);
    EXPECT_FALSE(info->IsVisible());
    EXPECT_EQ(ended, 2);
    Frames(300);
    EXPECT_EQ(ended, 2);
}

TEST_F(TutorialScreens, TheKitchenHintHangsInThePooledChefBubbleByTheTargetsArrow) {
    ChiefCharacterInfoPanel* info = panel->CharacterInfo();
    panel->Object().SetActive(true);
    SceneObject& target = scene.CreateObject("Cooker");
    target.GetTransform().SetPosition({0, 0, 10});
    const auto data = ChiefCharacterInfoPanel::TargetData::Create(&target.GetTransform(), 1, false, true);
    ASSERT_EQ(data.TooltipAnchorType, ChiefCharacterInfoPanel::AnchorType::TopRight);
    info->Show(data, ChiefCharacterInfoPanel::Priority::High, "Serve the burger!", 3, {});
    auto bubbles = info->Object().GetComponentsInChildren<ChefHintTooltip>();
    ASSERT_EQ(bubbles.size(), 1u) << "the hint is the pool's chef bubble";
    ChefHintTooltip& bubble = *bubbles.front();
    EXPECT_TRUE(bubble.Object().ActiveInHierarchy());
    EXPECT_EQ(bubble.GetSceneObject().GetComponentInChildren<Text>()->GetText(), "Serve the burger!");
    ASSERT_NE(bubble.ChosenAnchor(), nullptr);
    EXPECT_EQ(bubble.ChosenAnchor()->Type(), TooltipAnchor::AnchorType::TopRight) << "the arrow the target asks for";
    Frames(30);
    Shoot("chef_hint");
    Frames(200);
    EXPECT_FALSE(info->IsVisible());

    info->Show(data, ChiefCharacterInfoPanel::Priority::High, "Again", 3, {});
    EXPECT_EQ(info->Object().GetComponentsInChildren<ChefHintTooltip>().size(), 1u)
        << "the bubble is kept, not taken anew";
    EXPECT_TRUE(bubble.Object().ActiveInHierarchy());
}

struct VideoEnds : IVideoActions {
    std::vector<float> ends;
    void OnVideoEnd(const VideoEndData& data) override { ends.push_back(data.NormalizedFinishTime); }
};

TEST_F(TutorialScreens, TheIntroClipReportsHowMuchWasShownAndAMissingOneEndsAtOnce) {
    VideoEnds actions;
    auto* window = ui->GetWindow<VideoWindow>();
    ASSERT_NE(window, nullptr);
    window->Init(actions);

    ui->ShowWindow<VideoWindow>(VideoWindowData{"UI/Video/IntroVideoTutorial"});
    ASSERT_NE(window->CurrentItem(), nullptr);
    Frames(400, Millis(50));
    ASSERT_EQ(actions.ends.size(), 1u) << "the clip ran to its end";
    EXPECT_EQ(actions.ends.back(), 1.0f);
    window->Close();
    Frames(2);

    ui->ShowWindow<VideoWindow>(VideoWindowData{"UI/Video/IntroVideoTutorial"});
    Frames(20, Millis(50));
    window->SkipVideo();
    ASSERT_EQ(actions.ends.size(), 2u);
    EXPECT_GT(actions.ends.back(), 0.0f);
    EXPECT_LT(actions.ends.back(), 1.0f);
    window->SkipVideo();
    EXPECT_EQ(actions.ends.size(), 2u) << "one end per clip";
    window->Close();
    Frames(2);

    Testing::ExpectLogError missing("Can not load video item");
    ui->ShowWindow<VideoWindow>(VideoWindowData{"UI/Video/NoSuchClip"});
    ASSERT_EQ(actions.ends.size(), 3u) << "a missing clip must not hold the tutorial";
    EXPECT_EQ(actions.ends.back(), 0.0f);
    EXPECT_EQ(missing.Count(), 1);
}

}  // namespace
}  // namespace Zestory

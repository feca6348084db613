#include <gtest/gtest.h>

#include "engine/engine_fixture.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "ui/screens/map/event_widgets.h"

namespace Zestory {
namespace {

struct EventWidgets : Testing::SceneFixture {
    SceneObject* Make(const char* yaml) {
        files.Write("Thing.yaml", yaml);
        return scene.Instantiate("Thing");
    }
};

TEST_F(EventWidgets, ATimerLockWithoutAnOpeningTimeShowsTheLockAndNoCountdown) {
    SceneObject* tooltip = Make(
        "RectTransform: {}\nEventTooltipTimerLockedState: {lockState: Lock, timerState: Timer, timerText: "
        "Timer/Words}\n"
        "Lock: {RectTransform: {}}\nTimer:\n  RectTransform: {}\n  Words: {RectTransform: {}, Text: {}}\n");
    ASSERT_NE(tooltip, nullptr);
    auto* state = tooltip->GetComponent<EventTooltipTimerLockedState>();
    state->Init(0);
    EXPECT_TRUE(tooltip->Find("Lock")->ActiveSelf());
    EXPECT_FALSE(tooltip->Find("Timer")->ActiveSelf());
    EXPECT_FALSE(state->HasTimer());
    state->Init(5000);
    EXPECT_FALSE(tooltip->Find("Lock")->ActiveSelf());
    EXPECT_TRUE(tooltip->Find("Timer")->ActiveSelf());
}

TEST_F(EventWidgets, AListHiddenMidSlideEndsAtItsTargetWithoutItsEndAction) {
    SceneObject* list = Make("RectTransform: {}\nLevelListAnimator: {lerpTime: 1, lerpFunction: linear}\n");
    auto* animator = list->GetComponent<LevelListAnimator>();
    int ended = 0;
    animator->Run({0, 300}, [&] { ++ended; });
    Frames(5, Millis(100));
    EXPECT_NEAR(list->GetRectTransform()->AnchoredPosition().y, 150, 1);
    list->SetActive(false);
    EXPECT_EQ(list->GetRectTransform()->AnchoredPosition(), Vec2(0, 300));
    list->SetActive(true);
    Frames(20, Millis(100));
    EXPECT_EQ(ended, 0);

    animator->Run({0, 0}, [&] { ++ended; });
    Frames(12, Millis(100));
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(list->GetRectTransform()->AnchoredPosition(), Vec2(0, 0));
}

TEST_F(EventWidgets, AnItemHiddenMidGrowthShowsItsEndStateWhenShownAgain) {
    SceneObject* item = Make(
        "RectTransform: {sizeDelta: [100, 50]}\nLevelItemAnimator: {lerpTime: 1, scaleValue: 2, root: Root}\n"
        "Root: {RectTransform: {}}\n");
    auto* animator = item->GetComponent<LevelItemAnimator>();
    animator->Run(true, false);
    Frames(3, Millis(100));
    EXPECT_TRUE(animator->IsRunning());
    item->SetActive(false);
    item->SetActive(true);
    EXPECT_FALSE(animator->IsRunning());
    EXPECT_EQ(item->GetRectTransform()->SizeDelta(), Vec2(200, 100));
    EXPECT_FLOAT_EQ(item->Find("Root")->GetTransform().LocalScale().x, 2.0f);
}

}  // namespace
}  // namespace Zestory

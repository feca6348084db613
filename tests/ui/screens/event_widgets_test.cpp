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

// An event's progress reads "done / total" from its two counts; fewer counts, or counts of another
// kind, leave it as it was.
TEST_F(EventWidgets, AnEventInProgressCountsItsStepsFromTwoNumbers) {
    SceneObject* tooltip = Make(
        "RectTransform: {}\nEventTooltipInProgressState: {progressCount: Count}\n"
        "Count: {RectTransform: {}, Text: {text: '-'}}\n");
    ASSERT_NE(tooltip, nullptr);
    auto& state = *tooltip->GetComponent<EventTooltipInProgressState>();
    const Text& count = *tooltip->Find("Count")->GetComponent<Text>();
    state.Execute({std::any(3)});
    EXPECT_EQ(count.GetText(), "-");
    state.Execute({std::any(3), std::any(std::string("7"))});
    EXPECT_EQ(count.GetText(), "-");
    state.Execute({std::any(3), std::any(7)});
    EXPECT_EQ(count.GetText(), "3 / 7");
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

// A selected item hands its stars over to its level's name: growing, the stars fade out in the
// first half and the name fades in over the second; shrinking, the other way round.
TEST_F(EventWidgets, AGrowingItemFadesItsStarsOutFirstAndItsNameInLast) {
    struct Case {
        bool forward;
        const char* starts;
        float name[2], stars[2];  // after a quarter and three quarters of the time
    };
    const Case cases[] = {
        {true, "startlevelAlpha: 0, startStarsAlpha: 1", {0, 0.5f}, {0.5f, 0}},
        {false, "startlevelAlpha: 1, startStarsAlpha: 0", {0.5f, 0}, {0, 0.5f}},
    };
    for (const Case& c : cases) {
        const std::string file = c.forward ? "Growing" : "Shrinking";
        files.Write(file + ".yaml", std::string("RectTransform: {sizeDelta: [100, 50]}\n"
                                                "LevelItemAnimator: {lerpTime: 1, scaleValue: 2, root: Root, "
                                                "levelText: Name, starsGroup: Stars, ") +
                                        c.starts +
                                        "}\nRoot: {RectTransform: {}}\n"
                                        "Name: {RectTransform: {}, CanvasGroup: {}}\n"
                                        "Stars: {RectTransform: {}, CanvasGroup: {}}\n");
        SceneObject* item = scene.Instantiate(file);
        ASSERT_NE(item, nullptr);
        const CanvasGroup& name = *item->Find("Name")->GetComponent<CanvasGroup>();
        const CanvasGroup& stars = *item->Find("Stars")->GetComponent<CanvasGroup>();
        item->GetComponent<LevelItemAnimator>()->Run(c.forward, true);
        for (int at = 0; at < 2; ++at) {
            Frames(at == 0 ? 1 : 2, Millis(250));
            EXPECT_NEAR(name.Alpha(), c.name[at], 1e-4f) << c.forward << " " << at;
            EXPECT_NEAR(stars.Alpha(), c.stars[at], 1e-4f) << c.forward << " " << at;
        }
        item->Destroy();
        Frames(1);
    }
}

}  // namespace
}  // namespace Zestory

/*
 * Checks how progress bars turn a value into what is seen: an image's fill, a rectangle's width, a
 * tail's position, a counter's text or a number of active segments. Each test writes a small YAML
 * layout, instantiates it, drives a component through SetValue or Animate, and reads the result
 * from the child objects. Animations and the countdown move on only as Frames steps the scene, so
 * a check after them depends on the frames run before it. The pool tests first give a bar a value
 * and a scale, then call OnReturnToPull and expect them reset.
 */
#include "ui/widgets/progress_bars.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "engine/engine_fixture.h"
#include "engine/scene/scene_object.h"
#include "engine/text/text.h"
#include "engine/ui/image.h"
#include "ui/widgets/progress.h"

namespace Zestory {
namespace {

// Builds bars from layout text, so that a test can spell out just the fields it is about.
struct Bars : Testing::SceneFixture {
    // Hides the base fixture's Make and returns a pointer. The check is EXPECT because ASSERT
    // returns without a value and so cannot be used in a function that returns one.
    SceneObject* Make(const std::string& name, const std::string& yaml) {
        files.Write(name + ".yaml", yaml);
        SceneObject* object = scene.Instantiate(name);
        EXPECT_NE(object, nullptr);
        return object;
    }
    // Takes the extra fields without braces, as they are joined to the map already begun; an empty
    // string just leaves a trailing comma, which YAML allows. The tail object is in every such
    // layout, but the bar uses it only if the fields name it as tailImage.
    ScaleProgress& Scale(const std::string& fields) {
        return *Make("Scale" + std::to_string(++made),
                     "RectTransform: {sizeDelta: [500, 40]}\n"
                     "ScaleProgress: {progressImage: Fill, counterText: Count, " +
                         fields +
                         "}\n"
                         "Fill: {RectTransform: {anchorMin: [0, 0], anchorMax: [1, 1], sizeDelta: [0, 0]},"
                         " Image: {type: Filled, fillMethod: Horizontal}}\n"
                         "Count: {RectTransform: {}, Text: {}}\n"
                         "Tail: {RectTransform: {anchoredPosition: [0, 7]}, Image: {}}\n")
                    ->GetComponent<ScaleProgress>();
    }
    // A task's bar: a scale bar with its counter, and the task's own fields.
    SceneObject* Task(const std::string& taskFields = "{}") {
        // Unlike Scale, this takes a whole map with its braces. The name is fixed, so a second
        // call in one test would write over the first layout.
        return Make("Task",
                    "RectTransform: {sizeDelta: [500, 40]}\n"
                    "ScaleProgress: {progressImage: Fill, counterText: Count}\nTaskProgress: " +
                        taskFields +
                        "\n"
                        "Fill: {RectTransform: {}, Image: {type: Filled}}\n"
                        "Count: {RectTransform: {}, Text: {}}\n"
                        "Tail: {RectTransform: {anchoredPosition: [0, 7]}, Image: {}}\n");
    }
    // Raised before use, it gives each scale bar of a test its own layout file: Scale1, Scale2 and
    // so on.
    int made = 0;
};

TEST_F(Bars, AScaleBarFillsBetweenItsStartAndEnd) {
    ScaleProgress& on = Scale("progressStartPosition: 0.1, progressEndPosition: 0.9");
    ScaleProgress& off = Scale("progressStartPosition: 0.1, progressEndPosition: 0.9, showStartProgressIfZero: false");
    on.SetValue(0);
    off.SetValue(0);
    // At zero the start position itself is drawn, unless the bar is told not to show it; then the
    // fill is really empty.
    EXPECT_FLOAT_EQ(on.ProgressImage().FillAmount(), 0.1f);
    EXPECT_FLOAT_EQ(off.ProgressImage().FillAmount(), 0.0f);
    on.SetValue(1);
    // Full means the end position, not the whole image: 0.1 + 1 * (0.9 - 0.1) = 0.9.
    EXPECT_FLOAT_EQ(on.ProgressImage().FillAmount(), 0.9f);
}

// The tail sits at the fill's end along the bar's width, keeps its height, and hides with the start.
TEST_F(Bars, AScaleBarsTailFollowsTheEndOfItsFill) {
    ScaleProgress& bar = Scale(
        "tailImage: Tail, progressStartPosition: 0.1, progressEndPosition: 0.9, "
        "showStartProgressIfZero: false");
    const UI::Image& tail = *bar.Object().Find("Tail")->GetComponent<UI::Image>();
    const RectTransform& tailRect = *tail.Object().GetRectTransform();
    bar.SetValue(0.5f);
    // The fill is 0.1 + 0.5 * 0.8 = 0.5, so the tail stands at 250 of the 500 width. The 7 below
    // is the height set in the layout, which must survive the move.
    EXPECT_FLOAT_EQ(tailRect.AnchoredPosition().x, 0.5f * 500);
    EXPECT_FLOAT_EQ(tailRect.AnchoredPosition().y, 7);
    EXPECT_TRUE(tail.IsEnabled());
    bar.SetValue(0);
    EXPECT_FLOAT_EQ(tailRect.AnchoredPosition().x, 0);
    EXPECT_FALSE(tail.IsEnabled());
}

TEST_F(Bars, AValueShowsAHiddenBarAndFillsItsCounter) {
    ScaleProgress& bar = Scale("maxCount: 7");
    bar.SetIsVisible(false);
    bar.SetValue(0.5f);
    EXPECT_TRUE(bar.IsVisible());
    // Half of 7 is 3.5, and the counter drops the fraction, so a step counts once it is complete.
    EXPECT_EQ(bar.GetText(), "3 / 7");
    // With no maximum there is nothing to count, so the next value hides the counter instead of
    // showing "0 / 0".
    bar.SetMaxCount(0);
    bar.SetValue(0.5f);
    EXPECT_FALSE(bar.Object().Find("Count")->ActiveSelf());
    // A count of one again shows the counter that no count had hidden.
    bar.SetMaxCount(1);
    EXPECT_TRUE(bar.Object().Find("Count")->ActiveSelf());
    bar.SetValue(1);
    EXPECT_EQ(bar.GetText(), "1 / 1");
}

TEST_F(Bars, AnAnimationBackwardsWithAScaledDurationJumpsAndFinishes) {
    ScaleProgress& bar = Scale("");
    int done = 0;
    // With the last argument true, the duration is multiplied by the signed distance: (0.2 - 0.8)
    // * 2 = -1.2. A negative time leaves nothing to animate, so one frame is enough to reach the
    // end value and call back.
    EXPECT_FLOAT_EQ(bar.Animate(
                        0.8f, 0.2f, 2, [&] { ++done; }, true),
                    -1.2f);
    Frames(1);
    EXPECT_FLOAT_EQ(bar.Value(), 0.2f);
    EXPECT_EQ(done, 1);
    // Here the duration is taken as given. After 30 frames of 16 ms, 0.48 s of the 1 s have
    // passed, and the wide limits leave room for frame timing; 70 frames make 1.12 s, past the
    // end.
    bar.Animate(0, 1, 1, [&] { ++done; });
    Frames(30, Millis(16));
    EXPECT_GT(bar.Value(), 0.3f);
    EXPECT_LT(bar.Value(), 0.7f);
    Frames(40, Millis(16));
    EXPECT_FLOAT_EQ(bar.Value(), 1.0f);
    // The counter is shared by both runs, so 2 means that each called back exactly once.
    EXPECT_EQ(done, 2);
}

TEST_F(Bars, ExcludedSectionsLeaveGapsBeforeThresholds) {
    SceneObject* object = Make("Road",
                               "RectTransform: {}\nSlider: {}\n"
                               "ExcludedSectionsProgressBar: {excludedThresholdPadding: 0.1,"
                               " excludedThresholdFinalPadding: 0.05}\n");
    auto& bar = *object->GetComponent<ExcludedSectionsProgressBar>();
    // Thresholds are added from high to low here and from low to high further down, so the bar
    // must not rely on the order of the calls.
    bar.ExcludeThreshold(1);
    bar.ExcludeThreshold(0.5f);
    // Values between thresholds are squeezed to leave the gaps: 0.25 is pulled back to 0.2 and 0.6
    // is pushed on to 0.63. The thresholds themselves, and a value beyond the last one, stay where
    // they are.
    const std::pair<float, float> cases[] = {{0.25f, 0.2f}, {0.5f, 0.5f}, {0.6f, 0.63f}, {1, 1}, {1.2f, 1.2f}};
    for (auto [v, slider] : cases) EXPECT_NEAR(bar.Shown(v), slider, 1e-5f) << v;
    bar.SetValue(0.25f);
    // Value gives back what was set, while the slider holds the shifted position; code that reads
    // progress from the slider would get 0.2 instead of 0.25.
    EXPECT_FLOAT_EQ(bar.Value(), 0.25f);
    EXPECT_NEAR(bar.GetSlider().Value(), 0.2f, 1e-5f);
    bar.ClearExcludedSections();
    EXPECT_FLOAT_EQ(bar.Shown(0.25f), 0.25f);

    // Either padding alone still leaves its gap; with neither, the value shows as it is.
    struct Padded {
        const char* paddings;
        float shown;  // of 0.75 on a bar with thresholds at 0.5 and 1
    };
    // 0.75 is halfway between the thresholds, so it moves by half of what an end of its section
    // moves. The final padding alone pulls it back by 0.1 to 0.65; the other padding alone pushes
    // it on by 0.05 to 0.8.
    const Padded padded[] = {{"excludedThresholdPadding: 0, excludedThresholdFinalPadding: 0.2", 0.65f},
                             {"excludedThresholdPadding: 0.2, excludedThresholdFinalPadding: 0", 0.8f},
                             {"excludedThresholdPadding: 0, excludedThresholdFinalPadding: 0", 0.75f}};
    // Hides the fixture's counter of the same name and keeps the three layout names apart.
    int made = 0;
    for (const Padded& p : padded) {
        SceneObject* one =
            Make("Padded" + std::to_string(made++),
                 std::string("RectTransform: {}\nSlider: {}\nExcludedSectionsProgressBar: {") + p.paddings + "}\n");
        auto& gapped = *one->GetComponent<ExcludedSectionsProgressBar>();
        gapped.ExcludeThreshold(0.5f);
        gapped.ExcludeThreshold(1);
        EXPECT_NEAR(gapped.Shown(0.75f), p.shown, 1e-5f) << p.paddings;
    }
}

TEST_F(Bars, ATaskReadsDoneOnceFull) {
    SceneObject* object = Task();
    auto& task = *object->GetComponent<TaskProgress>();
    struct Case {
        std::int32_t value, max;
        const char* text;
        float share;
    };
    // A task of one step is done at its one step.
    for (const Case& c :
         {Case{1, 3, "1 / 3", 1 / 3.0f}, Case{3, 3, "Done", 1}, Case{0, 1, "0 / 1", 0}, Case{1, 1, "Done", 1}}) {
        task.SetValue(c.value, c.max);
        EXPECT_EQ(object->GetComponent<ScaleProgress>()->GetText(), c.text) << c.value << "/" << c.max;
        EXPECT_FLOAT_EQ(task.ValueNorm(), c.share) << c.value << "/" << c.max;
    }
}

// A task's bar animated to full reads "Done" once the run ends, and then calls back once.
// A bar and a task's bar wear their full picture at full only, and their other one below it.
TEST_F(Bars, ABarWearsItsCompletePictureOnlyWhenFull) {
    // Two different emoji give two different sprites, and the check that both loaded keeps a null
    // from matching an empty image.
    files.Write("ui/Full.emoji", "\U0001F7E9");
    files.Write("ui/Part.emoji", "\U0001F7E8");
    const auto full = resources.Load<Sprite>("ui/Full"), part = resources.Load<Sprite>("ui/Part");
    ASSERT_TRUE(full && part);
    SceneObject* plain = Make("Plain",
                              "RectTransform: {sizeDelta: [500, 40]}\n"
                              "ScaleProgress: {progressImage: Fill}\n"
                              "ProgressBar: {completeSprite: ui/Full, nonCompleteSprite: ui/Part}\n"
                              "Fill: {RectTransform: {}, Image: {type: Filled}}\n");
    SceneObject* task = Task("{completeFillSprite: ui/Full, notCompleteFillSprite: ui/Part}");
    const UI::Image& plainFill = plain->GetComponent<ScaleProgress>()->ProgressImage();
    const UI::Image& taskFill = task->GetComponent<ScaleProgress>()->ProgressImage();
    // The order matters: the empty case comes after the full one, so the bar has to take its
    // complete picture off again.
    for (const auto& [value, max, sprite] : {std::tuple{1, 2, part}, {2, 2, full}, {0, 2, part}}) {
        const float share = float(value) / float(max);
        // The plain bar is given a share and the task a value with its maximum; both must arrive
        // at the same fill, for instance 1 of 2 as 0.5.
        plain->GetComponent<ProgressBar>()->SetValue(share);
        EXPECT_EQ(plainFill.GetSprite(), sprite) << share;
        EXPECT_FLOAT_EQ(plainFill.FillAmount(), share);
        task->GetComponent<TaskProgress>()->SetValue(value, max);
        EXPECT_EQ(taskFill.GetSprite(), sprite) << share;
        EXPECT_FLOAT_EQ(taskFill.FillAmount(), share);
    }
}

// A filling bar fills its image to the value.
TEST_F(Bars, AFillingBarFillsItsImage) {
    // The dot makes the bar use the image on its own object, not one on a child.
    SceneObject* bar = Make("Filling", "RectTransform: {}\nImage: {type: Filled}\nFillingProgress: {image: .}\n");
    bar->GetComponent<FillingProgress>()->SetValue(0.3f);
    EXPECT_FLOAT_EQ(bar->GetComponent<UI::Image>()->FillAmount(), 0.3f);
    EXPECT_FLOAT_EQ(bar->GetComponent<FillingProgress>()->Value(), 0.3f);
}

TEST_F(Bars, ATaskAnimatedToFullReadsDoneAtTheEnd) {
    SceneObject* object = Task("{animationDuration: 0.5}");
    auto& task = *object->GetComponent<TaskProgress>();
    auto& bar = *object->GetComponent<ScaleProgress>();
    // Gives the task its maximum of 3 before the run; Animate itself takes shares, so one step of
    // three is passed as 1.0f / 3.
    task.SetValue(1u, 3u);
    int done = 0;
    task.Animate(1.0f / 3, 1, Callback<>(*object, [&] { ++done; }));
    // 0.2 s of the 0.5 s run: neither the callback nor "Done" may come early. The six frames below
    // bring it to 0.8 s, past the end.
    Frames(2, Millis(100));
    EXPECT_EQ(done, 0);
    EXPECT_NE(bar.GetText(), "Done");
    Frames(6, Millis(100));
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(bar.Value(), 1);
    EXPECT_EQ(bar.GetText(), "Done");
}

// A pooled bar shows its time left (and the scale bar its tail's picture), and comes back from the
// pool with no time left and no scale (the total that its remaining count is taken from).
TEST_F(Bars, APooledBarComesBackWithoutItsTimeLeft) {
    files.Write("ui/Dot.emoji", "\U0001F354");
    SceneObject* object = Make("Timed",
                               "RectTransform: {sizeDelta: [500, 40]}\n"
                               "ScaleProgress: {progressImage: Fill, timeLeftText: Left, tailImage: Tail}\n"
                               "Fill: {RectTransform: {}, Image: {type: Filled}}\n"
                               "Left: {RectTransform: {}, Text: {}}\nTail: {RectTransform: {}, Image: {}}\n");
    auto& bar = *object->GetComponent<ScaleProgress>();
    bar.SetTimeLeft("3m 5s");
    EXPECT_EQ(object->Find("Left")->GetComponent<Text>()->GetText(), "3m 5s");
    const auto sprite = resources.Load<Sprite>("ui/Dot");
    ASSERT_NE(sprite, nullptr);
    bar.SetTailSprite(sprite);
    EXPECT_EQ(object->Find("Tail")->GetComponent<UI::Image>()->GetSprite(), sprite);
    // The value and the scale are set away from zero first, or the checks after the return would
    // pass on a bar that resets nothing.
    bar.SetValue(0.6f);
    bar.SetScale(300);
    bar.OnReturnToPull();
    EXPECT_EQ(object->Find("Left")->GetComponent<Text>()->GetText(), "");
    EXPECT_EQ(bar.Scale(), 0);

    // The width bar likewise.
    SceneObject* wide = Make("TimedWidth",
                             "RectTransform: {sizeDelta: [500, 40]}\n"
                             "ScaleProgressV2: {progressImage: Fill, timeLeftText: Left}\n"
                             "Fill: {RectTransform: {}}\nLeft: {RectTransform: {}, Text: {}}\n");
    auto& v2 = *wide->GetComponent<ScaleProgressV2>();
    v2.SetTimeLeft("42s");
    EXPECT_EQ(wide->Find("Left")->GetComponent<Text>()->GetText(), "42s");
    v2.SetValue(0.6f);
    // As above, a scale other than zero is needed for the last check to mean anything.
    v2.SetScale(300);
    v2.OnReturnToPull();
    EXPECT_EQ(wide->Find("Left")->GetComponent<Text>()->GetText(), "");
    EXPECT_EQ(v2.Scale(), 0);
}

TEST_F(Bars, AWidthBarSizesItsFillLessItsPadding) {
    SceneObject* object = Make("Width",
                               "RectTransform: {sizeDelta: [400, 40]}\n"
                               "ScaleProgressV2: {progressImage: Fill, rightPadding: 40}\n"
                               "Fill: {RectTransform: {sizeDelta: [0, 40]}}\n");
    auto& bar = *object->GetComponent<ScaleProgressV2>();
    bar.SetValue(0.5f);
    // Reads the width afresh on each call, as the bar resizes the fill while it animates.
    const auto fill = [&] { return object->Find("Fill")->GetRectTransform()->SizeDelta().x; };
    // The padding comes off after the share is taken: 400 * 0.5 - 40 = 160, and not (400 - 40) *
    // 0.5 = 180.
    EXPECT_FLOAT_EQ(fill(), 160);
    // Animated over a time scaled by the distance, it fills over that time and says when it is full.
    int done = 0;
    // The scaled time is (1 - 0.5) * 2 = 1 s, so 30 frames of 16 ms end partway and 70 end past
    // it. Full is 400 - 40 = 360.
    EXPECT_FLOAT_EQ(bar.Animate(
                        0.5f, 1, 2, [&] { ++done; }, true),
                    1.0f);
    Frames(30, Millis(16));
    EXPECT_GT(fill(), 160);
    EXPECT_LT(fill(), 360);
    EXPECT_EQ(done, 0);
    Frames(40, Millis(16));
    EXPECT_FLOAT_EQ(fill(), 360);
    EXPECT_EQ(done, 1);
    // The padding is the share of the width that the bar had when it was first drawn.
    object->GetRectTransform()->SetSizeDelta({800, 40});
    // 40 of 400 is a tenth, so at 800 the padding becomes 80 and the full width 720; a fixed
    // padding would give 760.
    bar.SetValue(1);
    EXPECT_FLOAT_EQ(fill(), 720);
}

// A bar told not to show its start at zero is empty at zero and draws every other value from its
// start position on.
TEST_F(Bars, ABarWithoutAStartAtZeroIsEmptyOnlyAtZero) {
    SceneObject* object = Make("NoStart",
                               "RectTransform: {sizeDelta: [400, 40]}\n"
                               "ScaleProgressV2: {progressImage: Fill, progressStartPosition: 0.25,\n"
                               "                  showStartProgressIfZero: false}\n"
                               "Fill: {RectTransform: {sizeDelta: [0, 40]}}\n");
    auto& bar = *object->GetComponent<ScaleProgressV2>();
    const auto fill = [&] { return object->Find("Fill")->GetRectTransform()->SizeDelta().x; };
    // Half is drawn as 0.25 + 0.5 * 0.75 = 0.625 of 400, which is 250. Zero would be 100 wide if
    // the start were shown.
    for (const auto& [value, width] : {std::pair{0.0f, 0.0f}, {0.5f, 250.0f}, {1.0f, 400.0f}}) {
        bar.SetValue(value);
        EXPECT_FLOAT_EQ(fill(), width) << value;
    }
    // A hidden bar given a value shows itself.
    object->SetActive(false);
    bar.SetValue(0.5f);
    EXPECT_TRUE(object->ActiveSelf());
}

TEST_F(Bars, ACountdownPulsesOnceAtEachOfItsLastSecondsAndAtZero) {
    SceneObject* bar = Make("Countdown",
                            "RectTransform: {sizeDelta: [500, 40]}\n"
                            "ScaleProgress: {progressImage: Fill}\n"
                            "PingPongScalerAnimator: {lerpTime: 0.1}\n"
                            "ScaleProgressAnimator: {scaleProgress: ., scaleAnimator: ., borderSeconds: 3}\n"
                            "Fill: {RectTransform: {}, Image: {type: Filled, fillMethod: Horizontal}}\n");
    auto& progress = *bar->GetComponent<ScaleProgress>();
    auto& pulse = *bar->GetComponent<PingPongScalerAnimator>();
    // The scale is the total in seconds, from which the animator gets the time left: at a value of
    // 0.8, two of the ten seconds remain.
    progress.SetScale(10);
    std::vector<int> pulsedAt;
    // A tenth of a second a frame, the bar counting the time gone.
    for (int tenth = 0; tenth <= 100; ++tenth) {
        progress.SetValue(float(tenth) / 100);
        // Stopping the pulse before each frame means that one found running afterwards was started
        // in that very frame. Otherwise a pulse lasting several frames would be noted more than
        // once.
        pulse.Stop();
        Frames(1);
        // Notes the seconds left, rounded to a whole number, so a second pulse within the same
        // second would show up as a repeated entry.
        if (pulse.IsRunning()) pulsedAt.push_back(int(std::lround(10 - float(tenth) / 10)));
    }
    // Seconds left, rounded: each pulse once.
    EXPECT_EQ(pulsedAt, (std::vector<int>{3, 2, 1, 0}));
    // Shown again at zero, it does not pulse.
    bar->SetActive(false);
    bar->SetActive(true);
    pulse.Stop();
    Frames(1);
    EXPECT_FALSE(pulse.IsRunning());
}

TEST_F(Bars, ASlicedBarFillsItsImage) {
    SceneObject* bar = Make("Sliced",
                            "RectTransform: {sizeDelta: [500, 40]}\nSlicedFillingProgress: {image: .}\n"
                            "SlicedFilledImage: {fillAmount: 0}\n");
    // The layout starts the image at 0, so the 0.4 read back can only have come through the bar.
    bar->GetComponent<SlicedFillingProgress>()->SetValue(0.4f);
    EXPECT_FLOAT_EQ(bar->GetComponent<SlicedFilledImage>()->FillAmount(), 0.4f);
    EXPECT_FLOAT_EQ(bar->GetComponent<SlicedFillingProgress>()->Value(), 0.4f);
}

// A bar of segments shows as many as its share covers, none below nothing and all above full; back
// in the pool it is empty again.
TEST_F(Bars, ASegmentBarShowsTheSegmentsItsShareCoversAndComesBackEmpty) {
    SceneObject* object = Make("Segments",
                               "RectTransform: {}\n"
                               "DiscreteProgressbar: {fillerItems: [A, B, C, D]}\n"
                               "A: {RectTransform: {}}\nB: {RectTransform: {}}\nC: {RectTransform: {}}\n"
                               "D: {RectTransform: {}}\n");
    auto& bar = *object->GetComponent<DiscreteProgressbar>();
    const auto shown = [&] {
        int n = 0;
        // A flag adds 0 or 1, so this counts the active segments in the scene itself, to be
        // compared with the bar's own ShownCount.
        for (const char* name : {"A", "B", "C", "D"}) n += object->Find(name)->ActiveSelf();
        return n;
    };
    // A segment shows only when wholly covered: 0.74 * 4 = 2.96 gives 2, while 0.75 * 4 = 3 gives
    // 3. Shares outside 0 to 1 are held to no segments or all four.
    for (const auto& [value, count] : {std::pair{0.5f, 2}, {0.74f, 2}, {0.75f, 3}, {1.5f, 4}, {-1.0f, 0}, {1.0f, 4}}) {
        bar.SetValue(value);
        EXPECT_EQ(shown(), count) << value;
        EXPECT_EQ(bar.ShownCount(), count) << value;
    }
    // The loop ended at full with all four segments on, so with a scale set as well, each of the
    // three checks below has something to see cleared.
    bar.SetScale(2);
    bar.OnReturnToPull();
    EXPECT_EQ(bar.Value(), 0);
    EXPECT_EQ(shown(), 0);
    EXPECT_EQ(bar.Scale(), 0);
}

}  // namespace
}  // namespace Zestory

// Bars moved by the timed animators and the follower, the tutorial's hand, the flying book and
// the slicer's highlight.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "arena/hud/hud_effects.h"
#include "arena/hud/level_widgets.h"
#include "arena/hud/progress_animators.h"
#include "engine/engine_fixture.h"
#include "engine/scene/scene_object.h"
#include "support/log_guard.h"
#include "ui/widgets/progress_bars.h"

namespace Zestory {
namespace {

struct HudAnimators : Testing::SceneFixture {
    template <class T>
    T& Make(const std::string& component, const std::string& fields) {
        files.Write("Bar.yaml",
                    "RectTransform: {}\nImage: {}\nFillingProgress: {image: .}\n" + component + ": " + fields + "\n");
        SceneObject* made = scene.Instantiate("Bar");
        EXPECT_NE(made, nullptr);
        return *made->GetComponent<T>();
    }
    static float Bar(Component& animator) { return animator.GetComponent<IProgress>()->Value(); }
};

TEST_F(HudAnimators, ATimedChangeTakesItsTimeAndOnlyTheLastCallbackRuns) {
    auto& animator = Make<ProgressAnimatorV2>("ProgressAnimatorV2", "{progress: ., lerpTime: 0.5}");
    animator.Init(0.5f);
    int first = 0, second = 0;
    animator.Run(0.5f, [&] { ++first; });
    animator.Run(1.0f, [&] { ++second; });
    Frames(16);  // 0.256 s
    EXPECT_GT(Bar(animator), 0.5f);
    EXPECT_LT(Bar(animator), 1.0f);
    EXPECT_EQ(second, 0);
    Frames(20);
    EXPECT_FLOAT_EQ(Bar(animator), 1.0f);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

// The editor's easing shapes a timed change: eased in by the square, the bar is a quarter of the way
// at half the time.
TEST_F(HudAnimators, ATimedChangeTakesTheEditorsEasing) {
    auto& animator = Make<ProgressAnimator>("ProgressAnimator", "{progress: ., lerpTime: 1, functionType: easeInQuad}");
    animator.Init(0);
    animator.Run(1);
    Frames(25, Millis(20));
    EXPECT_NEAR(Bar(animator), 0.25f, 0.02f);
}

// A bar set outright forgets the callback of the change it cut short, also when a holder that
// knows it as a plain animator runs it next.
TEST_F(HudAnimators, ABarSetOutrightDropsTheCallbackOfTheChangeItCut) {
    auto& animator = Make<ProgressAnimatorV2>("ProgressAnimatorV2", "{progress: ., lerpTime: 0.5}");
    animator.Init(0);
    int finished = 0;
    animator.Run(1, [&] { ++finished; });
    Frames(5);
    animator.Init(0.2f);
    EXPECT_FLOAT_EQ(Bar(animator), 0.2f);
    ProgressAnimator& plain = animator;
    plain.Run(0.6f);
    Frames(40);
    EXPECT_FLOAT_EQ(Bar(animator), 0.6f);
    EXPECT_EQ(finished, 0);
}

TEST_F(HudAnimators, TheFollowerJumpsSmallStepsAndFollowsLargeOnesAtItsSpeed) {
    auto& follower = Make<ProgressFollower>("ProgressFollower", "{progress: ., speed: 1, threshold: 0.1}");
    follower.Init(0.3f);
    EXPECT_FLOAT_EQ(Bar(follower), 0.3f) << "the start shows at once";
    for (const auto& [start, shown] : {std::pair{1.5f, 1.0f}, {-0.5f, 0.0f}, {0.3f, 0.3f}}) {
        follower.Init(start);
        EXPECT_FLOAT_EQ(Bar(follower), shown) << "a start outside the bar shows at its end: " << start;
    }
    EXPECT_FALSE(follower.Set(0.35f));
    EXPECT_FLOAT_EQ(Bar(follower), 0.35f);
    EXPECT_TRUE(follower.Set(0.85f));
    EXPECT_FALSE(follower.Set(0.9f)) << "a follow in progress only moves its end";
    Frames(16);
    EXPECT_GT(Bar(follower), 0.35f);
    EXPECT_LT(Bar(follower), 0.9f);
    Frames(30);
    EXPECT_NEAR(Bar(follower), 0.9f, 1e-4);
    EXPECT_FALSE(follower.IsFollowing());
    follower.Set(1.5f);
    EXPECT_LE(follower.CurrentValue(), 1.0f);
    // A value shown outright is where the next change starts from.
    follower.Init(0.3f);
    follower.SetValue(0.8f);
    EXPECT_FLOAT_EQ(Bar(follower), 0.8f);
    EXPECT_FALSE(follower.Set(0.85f)) << "a small step from the value shown";
    EXPECT_FLOAT_EQ(Bar(follower), 0.85f);
}

// A bar with a second, "next" value beside its value.
struct TwoValueBar final : Component, IDoubleValueProgress {
    float value = 0, next = 0;
    float Value() const override { return value; }
    void SetValue(float v) override { value = v; }
    float NextValue() const override { return next; }
    void SetNextValue(float v) override { next = v; }
    float Scale() const override { return 1; }
    void SetScale(float) override {}
    bool IsVisible() const override { return true; }
    void SetIsVisible(bool) override {}
    RectTransform* Rect() const override { return nullptr; }
    void SetTimeLeft(const std::string&) override {}
};

// The two values of a bar move in their time, each from where the bar shows it: a change of the
// next value leaves the value where it stands, a change of the value the next one, also when the
// change cuts another short or comes through the plain animator; each ends with its own callback.
TEST_F(HudAnimators, ADoubleBarMovesItsValueAndItsNextValueEachFromWhereItStands) {
    files.Write("Double.yaml", "RectTransform: {}\nProgressAnimatorV2DoubleValue: {progress: ., lerpTime: 0.5}\n");
    SceneObject* made = scene.Instantiate("Double");
    ASSERT_NE(made, nullptr);
    auto& bar = made->AddComponent<TwoValueBar>();
    auto& animator = *made->GetComponent<ProgressAnimatorV2DoubleValue>();
    ProgressAnimator& plain = animator;
    animator.Init(0.2f, 0.4f);
    EXPECT_FLOAT_EQ(bar.value, 0.2f);
    EXPECT_FLOAT_EQ(bar.next, 0.4f);
    plain.Run(0.3f);
    Frames(40);
    EXPECT_FLOAT_EQ(bar.value, 0.3f);
    EXPECT_FLOAT_EQ(bar.next, 0.4f) << "the plain animator leaves the next value";

    int ran = 0, ranNext = 0;
    animator.RunNext(0.8f, [&] { ++ranNext; });
    Frames(16);  // 0.256 s
    EXPECT_GT(bar.next, 0.4f);
    EXPECT_LT(bar.next, 0.8f);
    EXPECT_FLOAT_EQ(bar.value, 0.3f) << "the value stays";
    // Cut short by a change of the value: the next value stays where it stood.
    const float stood = bar.next;
    animator.Run(0.6f, [&] { ++ran; });
    Frames(10);
    EXPECT_FLOAT_EQ(bar.next, stood);
    Frames(6);
    EXPECT_GT(bar.value, 0.3f);
    EXPECT_LT(bar.value, 0.6f);
    EXPECT_FLOAT_EQ(bar.next, stood);
    // And that cut short by a change of the next value: the value stays where it stood, the next
    // value goes on from where it stands.
    const float valueStood = bar.value;
    animator.RunNext(1.0f, [&] { ++ranNext; });
    Frames(1);
    EXPECT_FLOAT_EQ(bar.value, valueStood);
    EXPECT_GE(bar.next, stood);
    Frames(40);
    EXPECT_FLOAT_EQ(bar.next, 1.0f);
    EXPECT_FLOAT_EQ(bar.value, valueStood);
    EXPECT_EQ(ran, 0) << "its change was cut short";
    EXPECT_EQ(ranNext, 1);
    // A change of the next value cut short by another goes on from where it stands.
    animator.RunNext(0.5f);
    Frames(16);
    const float turned = bar.next;
    animator.RunNext(0.9f);
    Frames(1);
    EXPECT_NEAR(bar.next, turned, 0.05f);
    Frames(40);
    EXPECT_FLOAT_EQ(bar.next, 0.9f);
    plain.Run(0.9f);
    Frames(16);
    EXPECT_FLOAT_EQ(bar.next, 0.9f) << "the next value stays where its change ended";
    Frames(24);
    EXPECT_FLOAT_EQ(bar.value, 0.9f);
    EXPECT_FLOAT_EQ(bar.next, 0.9f);
}

struct HandTap : Testing::SceneFixture {
    HandTapEffect* hand = nullptr;
    Ref<RectTransform> area;
    HandTap() {
        files.Write("Hand.yaml",
                    "RectTransform: {sizeDelta: [160, 160]}\n"
                    "HandTapEffect: {container: Holder, hand: Holder/Hand}\n"
                    "Holder: {RectTransform: {}, Hand: {RectTransform: {sizeDelta: [140, 140]}}}\n");
        SceneObject& canvas = scene.CreateObject("Area");
        RectTransform& rect = canvas.AddComponent<RectTransform>();
        rect.SetSizeDelta({1080, 1920});
        area = Ref<RectTransform>(rect);
        hand = scene.Instantiate("Hand", &canvas)->GetComponent<HandTapEffect>();
    }
    HandTapData Data(float show, float hide, float x = 0) {
        HandTapData data;
        data.ShowDelay = show;
        data.HideDelay = hide;
        data.Position = {x, 0};
        data.RectWidth = 1080;
        data.Container = area;
        return data;
    }
};

TEST_F(HandTap, ShowsAtOnceOrAfterItsDelayAndAHideInTimeCancelsTheShow) {
    hand->Init(Data(0, 0));
    EXPECT_TRUE(hand->IsShown());
    Frames(200);
    EXPECT_TRUE(hand->IsShown()) << "no hide delay: it stays";
    hand->Hide();
    hand->Init(Data(1, 0));
    EXPECT_FALSE(hand->IsShown());
    Frames(30);
    hand->Hide();
    Frames(60);
    EXPECT_FALSE(hand->IsShown());
    // A new Init while a hide is pending cancels it.
    hand->Init(Data(0, 0.5f));
    Frames(10);
    hand->Init(Data(0, 0));
    Frames(60);
    EXPECT_TRUE(hand->IsShown());
}

TEST_F(HandTap, AHandPastTheRightEdgeIsMirroredUntilHidden) {
    hand->Init(Data(0, 0, 600));
    EXPECT_TRUE(hand->IsMirrored());
    hand->Init(Data(0, 0, -300));
    EXPECT_TRUE(hand->IsMirrored()) << "only Hide turns the mirroring back";
    hand->Hide();
    hand->Init(Data(0, 0, -300));
    EXPECT_FALSE(hand->IsMirrored());
    // Hidden, it has its own size again, whether or not it had a container to go back to.
    for (const bool container : {true, false}) {
        HandTapData data = Data(0, 0, 600);
        if (!container) data.Container = {};
        hand->Init(data);
        hand->Hide();
        EXPECT_EQ(hand->GetTransform().LocalScale(), Vec3(1, 1, 1)) << container;
    }
}

// A hand over an element of the interface hangs on that element, right at its place, and goes
// back to its container when hidden.
TEST_F(HandTap, AHandOverAnElementHangsOnItUntilHidden) {
    SceneObject& button = scene.CreateObject("Button", &area->Object());
    RectTransform& place = button.AddComponent<RectTransform>();
    place.SetAnchoredPosition({200, -300});
    HandTapData data = Data(0, 0, 120);
    data.TargetTransform = Ref<RectTransform>(place);
    hand->Init(data);
    EXPECT_EQ(hand->Object().Parent(), &button);
    EXPECT_EQ(hand->GetTransform().LocalPosition(), Vec3(0, 0, 0));
    EXPECT_EQ(hand->GetTransform().LocalScale(), Vec3(1, 1, 1));
    hand->Hide();
    EXPECT_EQ(hand->Object().Parent(), &area->Object());
    EXPECT_EQ(hand->GetTransform().LocalPosition(), Vec3(0, 0, 0));
}

struct HudEffects : Testing::SceneFixture {
    void Steps(float seconds) { Frames(int(std::lround(seconds * 50)), Millis(20)); }
};

TEST_F(HudEffects, TheBookGrowsAndFliesToItsPlaceOrStopsWhereItIsAtATapOnTheBackground) {
    files.Write("Book.yaml",
                "Background: {RectTransform: {sizeDelta: [1080, 1920]}, WindowsBackground: {}}\n"
                "Anchor: {RectTransform: {anchoredPosition: [300, 0]}}\n"
                "State:\n"
                "  ShowBookSpecialState: {bookImage: State/Book, bookObject: State/Book,"
                " anchorEndPosition: Anchor, windowsBackground: Background}\n"
                "  Book: {RectTransform: {sizeDelta: [100, 100]}, Image: {}}\n");
    SceneObject& window = *scene.Instantiate("Book");
    auto& state = *window.Find("State")->GetComponent<ShowBookSpecialState>();
    Transform& book = window.Find("State/Book")->GetTransform();
    const Vec3 end = window.Find("Anchor")->GetTransform().Position();
    {
        // Too few arguments, or any one of the wrong kind, are refused and move nothing.
        const std::function<void()> refused[] = {
            [&] { state.Execute(); },
            [&] { state.Execute(Vec3(0), std::shared_ptr<const Sprite>()); },
            [&] { state.Execute(1, std::shared_ptr<const Sprite>(), Vec3(0.5f)); },
            [&] { state.Execute(Vec3(0), 1, Vec3(0.5f)); },
            [&] { state.Execute(Vec3(0), std::shared_ptr<const Sprite>(), 1); },
        };
        Testing::ExpectLogError missing("Don't find args");
        const Vec3 scale = book.LocalScale();
        for (const auto& call : refused) {
            call();
            EXPECT_FALSE(state.IsFlying());
            EXPECT_EQ(book.LocalScale(), scale);
        }
        EXPECT_EQ(missing.Count(), 5);
    }
    state.Execute(Vec3(0), std::shared_ptr<const Sprite>(), Vec3(0.5f));
    EXPECT_TRUE(state.IsFlying());
    Steps(0.5f);
    EXPECT_FALSE(state.IsFlying()) << "the state ends when the book arrives";
    EXPECT_NEAR(book.Position().x, end.x, 25);
    EXPECT_NEAR(book.LocalScale().x, 1, 0.1);

    state.Execute(Vec3(0), std::shared_ptr<const Sprite>(), Vec3(0.5f));
    Steps(0.1f);
    PointerEventData tap;
    window.Find("Background")->GetComponent<WindowsBackground>()->OnPointerUp(tap);
    EXPECT_FALSE(state.IsFlying());
    const float stopped = book.Position().x;
    EXPECT_LT(stopped, end.x - 50);
    Steps(0.5f);
    EXPECT_EQ(book.Position().x, stopped) << "the book stays where it was";
}

// The editor sets how long the book grows and how long it flies.
TEST_F(HudEffects, TheBookTakesTheEditorsTimesToGrowAndToFly) {
    files.Write("SlowBook.yaml",
                "Anchor: {RectTransform: {anchoredPosition: [300, 0]}}\n"
                "State:\n"
                "  ShowBookSpecialState: {bookImage: State/Book, bookObject: State/Book,"
                " anchorEndPosition: Anchor, scaleTime: 1, moveTime: 2}\n"
                "  Book: {RectTransform: {sizeDelta: [100, 100]}, Image: {}}\n");
    SceneObject& window = *scene.Instantiate("SlowBook");
    auto& state = *window.Find("State")->GetComponent<ShowBookSpecialState>();
    Transform& book = window.Find("State/Book")->GetTransform();
    const Vec3 end = window.Find("Anchor")->GetTransform().Position();
    state.Execute(Vec3(0), std::shared_ptr<const Sprite>(), Vec3(0.5f));
    Steps(0.5f);
    EXPECT_NEAR(book.LocalScale().x, 0.75f, 0.03f) << "half grown";
    EXPECT_NEAR(book.Position().x, end.x / 4, 10) << "a quarter of the way";
    Steps(1.0f);
    EXPECT_TRUE(state.IsFlying());
    EXPECT_NEAR(book.LocalScale().x, 1, 0.03f);
    Steps(0.6f);
    EXPECT_FALSE(state.IsFlying());
    EXPECT_NEAR(book.Position().x, end.x, 10);
}

TEST_F(HudEffects, TheSlicerHighlightSweepsTwoWidthsInASecondThenRestsAtItsStart) {
    files.Write("Slicer.yaml",
                "RectTransform: {sizeDelta: [50, 50]}\n"
                "Shine: {RectTransform: {sizeDelta: [20, 50]},"
                " SlicerButtonAnimation: {slicerTransform: ., showDelayTime: 2, speed: 100}}\n");
    SceneObject& slicer = *scene.Instantiate("Slicer");
    Transform& shine = slicer.Find("Shine")->GetTransform();
    auto x = [&] { return shine.LocalPosition().x; };
    Steps(0.5f);
    EXPECT_NEAR(x(), 0, 5) << "halfway from -50 to 50";
    Steps(0.6f);
    EXPECT_NEAR(x(), -50, 1) << "back at the start";
    Steps(1.5f);
    EXPECT_NEAR(x(), -50, 1) << "resting";
    Steps(0.8f);
    EXPECT_GT(x(), -45) << "sweeping again";
    auto& sweep = *slicer.Find("Shine")->GetComponent<SlicerButtonAnimation>();
    sweep.SetEnabled(false);
    EXPECT_EQ(x(), -50) << "disabling puts it back at the start";
    // Enabled again, it sweeps from the start, not from where it was stopped.
    sweep.SetEnabled(true);
    Steps(0.15f);
    EXPECT_LT(x(), -35);
    EXPECT_GT(x(), -50);
    // A sweep turns back only once it has passed its end: reaching the end exactly, it shows there.
    sweep.SetEnabled(false);
    sweep.SetEnabled(true);
    Frames(1, Millis(250));
    std::vector<float> seen;
    for (int i = 0; i < 5; ++i) {
        Frames(1, Millis(250));
        seen.push_back(x());
    }
    EXPECT_EQ(seen, (std::vector<float>{-25, 0, 25, 50, -50}));
}

}  // namespace
}  // namespace Zestory

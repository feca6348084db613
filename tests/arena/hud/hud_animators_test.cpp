// Bars moved by the timed animators and the follower, and the tutorial's hand.

#include <gtest/gtest.h>

#include "arena/hud/level_widgets.h"
#include "arena/hud/progress_animators.h"
#include "engine/engine_fixture.h"
#include "engine/scene/scene_object.h"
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

TEST_F(HudAnimators, TheFollowerJumpsSmallStepsAndFollowsLargeOnesAtItsSpeed) {
    auto& follower = Make<ProgressFollower>("ProgressFollower", "{progress: ., speed: 1, threshold: 0.1}");
    follower.Init(0.3f);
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
        canvas.AddComponent<RectTransform>().SetSizeDelta({1080, 1920});
        area = Ref<RectTransform>(canvas.GetRectTransform());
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
}

}  // namespace
}  // namespace Zestory

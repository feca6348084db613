#include <gtest/gtest.h>

#include "engine/animation/animation_fixture.h"
#include "engine/tween/tweens.h"
#include "support/log_guard.h"

namespace Zestory {
namespace {

struct TweenTest : Testing::AnimationFixture {
    SceneObject& icon = scene.CreateObject("Icon");
    Transform& t = icon.GetTransform();
    std::vector<std::string> calls;

    Callback<> Note(const std::string& text) {
        return Callback<>(loop, [this, text] { calls.push_back(text); });
    }
    // A float tween of `value` owned by the icon's transform.
    float value = 0;
    Tweener<float>& Value(float to, float duration) {
        return Tweens::To<float>(
            t, [this] { return value; }, [this](const float& v) { value = v; }, to, duration);
    }
};

TEST_F(TweenTest, StartsFromTheValueItFindsAndEndsExactlyAtItsEnd) {
    struct Case {
        Ease ease;
        float overshoot;
        float halfWay;  // of the way from 2 to 4, half-way through the time
    } cases[] = {
        {Ease::Linear, 0, 3},
        {Ease::OutQuart, 0, 2 + 2 * (1 - 0.0625f)},
        {Ease::InQuad, 0, 2.5f},
        {Ease::OutCubic, 0, 2 + 2 * 0.875f},
        {Ease::OutBack, 10, 2 + 2 * EaseFraction(Ease::OutBack, 0.5f, 10)},
        {Ease::InBack, 1.70158f, 2 + 2 * EaseFraction(Ease::InBack, 0.5f)},
    };
    for (const Case& c : cases) {
        value = 2;
        Value(4, 1).SetEase(c.ease, c.overshoot);
        Seconds(0.5f);
        EXPECT_FLOAT_EQ(value, c.halfWay) << int(c.ease);
        Seconds(1);
        EXPECT_EQ(value, 4) << int(c.ease);
    }
    EXPECT_GT(EaseFraction(Ease::OutBack, 0.6f, 10), 1.0f);  // a big overshoot passes the end
    EXPECT_LT(EaseFraction(Ease::InBack, 0.2f), 0.0f);       // and the in-form the start

    // A curve easing: time to fraction, stretched over the tween.
    value = 0;
    Value(10, 2).SetEase(Curve::Line(0, 0, 4, 1));
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(value, 2.5f);
}

// However it gets there, every ease starts exactly at 0 and ends exactly at 1.
TEST(Eases, EveryEaseStartsAtNoneAndEndsAtAll) {
    for (int e = int(Ease::Linear); e <= int(Ease::InOutBounce); ++e) {
        EXPECT_EQ(EaseFraction(Ease(e), 0), 0) << e;
        EXPECT_EQ(EaseFraction(Ease(e), 1), 1) << e;
        EXPECT_EQ(EaseFraction(Ease(e), 1.5f), 1) << e;
    }
}

// Each named ease has its own shape: its value a quarter or half of the way in (an in-out ease is
// its in-form at twice the pace, halved, up to the middle).
TEST(Eases, EachNamedEaseTakesItsOwnShape) {
    const struct {
        Ease ease;
        float t;
        float fraction;
    } cases[] = {
        {Ease::Linear, 0.25f, 0.25f},
        {Ease::InSine, 0.5f, 0.292893f},
        {Ease::OutSine, 0.5f, 0.707107f},
        {Ease::InOutSine, 0.25f, 0.146447f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuart, 0.5f, 0.9375f},
        {Ease::InOutQuart, 0.25f, 0.03125f},
        {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InOutQuint, 0.25f, 0.015625f},
        {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InOutExpo, 0.25f, 0.015625f},
        {Ease::InCirc, 0.5f, 0.133975f},
        {Ease::OutCirc, 0.5f, 0.866025f},
        {Ease::InOutCirc, 0.25f, 0.066987f},
        {Ease::InElastic, 0.5f, -0.015625f},
        {Ease::OutElastic, 0.5f, 1.015625f},
        {Ease::InOutElastic, 0.25f, -0.0078125f},
        {Ease::InBack, 0.5f, -0.087698f},
        {Ease::OutBack, 0.5f, 1.087698f},
        {Ease::InOutBack, 0.25f, -0.099682f},
        {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InOutBounce, 0.25f, 0.117188f},
    };
    for (const auto& c : cases) EXPECT_NEAR(EaseFraction(c.ease, c.t), c.fraction, 1e-4f) << int(c.ease);
}

// A punch starts and ends where it was, whatever its swings.
TEST(Punches, LeaveNothingAtEitherEnd) {
    for (const float t : {-0.5f, 0.0f, 1.0f, 1.5f}) {
        EXPECT_EQ(PunchShape(t, 1, 10, 1), 0) << t;
        EXPECT_EQ(PunchShape(t, 0.3f, 2, 0.5f), 0) << t;
    }
    EXPECT_GT(std::abs(PunchShape(0.1f, 1, 10, 1)), 0.1f) << "and swings between";
    // Four swings over a second, out and back in turn, each smaller than the one before, the backs
    // by the elasticity: at the swings' peaks, a fifth of the way apart.
    const float peaks[] = {1, -0.75f * 0.5f, 0.5f, -0.25f * 0.5f};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(PunchShape(float(i + 1) / 5, 1, 4, 0.5f), peaks[i], 1e-5f) << i;
}

TEST_F(TweenTest, TheCompletionHookRunsBeforeTheKillHookWhichAlsoRunsAlone) {
    Ref<Tween> ended(Value(1, 0.5f).OnComplete(Note("complete")).OnKill(Note("kill")));
    Seconds(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"complete", "kill"}));
    EXPECT_FALSE(ended);

    calls.clear();
    Tween& killed = Value(1, 0.5f).OnComplete(Note("complete")).OnKill(Note("kill"));
    killed.Kill();
    killed.Kill();
    EXPECT_EQ(calls, (std::vector<std::string>{"kill"}));

    calls.clear();
    value = 0;
    Value(7, 0.5f).OnComplete(Note("complete")).OnKill(Note("kill")).Kill(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"complete", "kill"}));
    EXPECT_EQ(value, 7);  // killing with complete jumps to the end
    Seconds(1);
    EXPECT_EQ(calls.size(), 2u);
}

// A hook that fails is logged, and the tweens after it in the frame still move.
TEST_F(TweenTest, AFailingHookIsLoggedAndTheOtherTweensGoOn) {
    Value(1, 0.25f).OnComplete(Callback<>(loop, [] { throw std::runtime_error("the lid stuck"); }));
    Tweens::Scale(t, 3, 0.5f).SetEase(Ease::Linear);
    Testing::ExpectLogError failed("a tween's hook failed: the lid stuck");
    Seconds(0.25f);
    EXPECT_EQ(failed.Count(), 1);
    Seconds(0.25f);
    EXPECT_FLOAT_EQ(t.LocalScale().x, 3);
}

TEST_F(TweenTest, AZeroDurationTweenCompletesInTheFrameItWasMade) {
    Tweens::LocalRotate(t, {0, 90, 0}, 0).OnComplete(Note("done"));
    Tick(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"done"}));
    EXPECT_NEAR(t.LocalEulerAngles().y, 90, 1e-3);
}

TEST_F(TweenTest, YoyoLoopsGoBackAndForthAndEndlessOnesNeverComplete) {
    Value(8, 1).SetEase(Ease::Linear).SetLoops(3, LoopType::Yoyo).OnComplete(Note("done"));
    Seconds(1.5f);
    EXPECT_FLOAT_EQ(value, 4);  // half-way back in the second pass
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(value, 0);
    Seconds(1);
    EXPECT_FLOAT_EQ(value, 8);
    EXPECT_EQ(calls, (std::vector<std::string>{"done"}));

    value = 0;
    Tween& forever = Value(1, 0.5f).SetEase(Ease::Linear).SetLoops(-1);
    Seconds(10.25f);
    EXPECT_FLOAT_EQ(value, 0.5f);
    EXPECT_TRUE(forever.IsActive());
    forever.Complete();  // has no end to jump to
    EXPECT_TRUE(forever.IsActive());
}

TEST_F(TweenTest, OwnTimeScaleAndRealTimeOverTheGamesTimeScale) {
    Tween& fast = Value(8, 1).SetEase(Ease::Linear).SetTimeScale(2);
    Seconds(0.25f);
    EXPECT_FLOAT_EQ(value, 4);
    fast.Kill();

    float real = 0;
    Tweens::To<float>(
        t, [&] { return real; }, [&](const float& v) { real = v; }, 1, 1)
        .SetEase(Ease::Linear)
        .SetUnscaledTime();
    value = 0;
    Value(1, 1).SetEase(Ease::Linear);
    loop.SetTimeScale(0);
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(real, 0.5f);
    EXPECT_FLOAT_EQ(value, 0);
    loop.SetTimeScale(1);
}

TEST_F(TweenTest, AKeptTweenRewindsPausesAndPlaysBackwards) {
    value = 1;
    Tween& fade = Value(0, 1).SetEase(Ease::Linear).SetDelay(0.5f).SetAutoKill(false).OnComplete(Note("done"));
    Seconds(0.25f);
    EXPECT_FLOAT_EQ(value, 1);  // still in its delay
    Seconds(1.25f);
    EXPECT_FLOAT_EQ(value, 0);
    EXPECT_TRUE(fade.IsComplete());
    EXPECT_TRUE(fade.IsActive());
    fade.Complete();  // at its end already: it does not end again
    Seconds(0.25f);
    EXPECT_EQ(calls, (std::vector<std::string>{"done"}));
    fade.PlayBackwards();
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(value, 0.5f);
    fade.Pause();
    Seconds(1);
    EXPECT_FLOAT_EQ(value, 0.5f);
    fade.Rewind();
    EXPECT_FLOAT_EQ(value, 1);
    EXPECT_FALSE(fade.IsPlaying());
    fade.PlayForward();
    Seconds(0.75f);
    EXPECT_FLOAT_EQ(value, 0.75f);  // the delay counts again
    Seconds(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"done", "done"}));
    // Restarted, it begins again at its delay; completed midway, it jumps to its end and says so.
    fade.Restart();
    EXPECT_FLOAT_EQ(value, 1);
    EXPECT_TRUE(fade.IsPlaying());
    Seconds(1);
    EXPECT_FLOAT_EQ(value, 0.5f);
    fade.Complete();
    EXPECT_FLOAT_EQ(value, 0);
    EXPECT_TRUE(fade.IsComplete());
    EXPECT_EQ(calls, (std::vector<std::string>{"done", "done", "done"}));
    fade.Kill();
}

TEST_F(TweenTest, RotationsTurnTheShortWayOrPastAWholeTurn) {
    // In the parent's space and in the world's alike.
    for (const bool world : {false, true}) {
        t.SetLocalEulerAngles({0, 0, 0});
        const auto turn = [&](Vec3 to, RotateMode mode) -> Tween& {
            return world ? Tweens::Rotate(t, to, 1, mode) : Tweens::LocalRotate(t, to, 1, mode);
        };
        const auto z = [&] { return world ? t.EulerAngles().z : t.LocalEulerAngles().z; };
        turn({0, 0, 360}, RotateMode::FastBeyond360).SetEase(Ease::Linear);
        Seconds(0.5f);
        EXPECT_NEAR(z(), 180, 1e-3) << world;
        Seconds(1);
        turn({0, 0, 350}, RotateMode::Fast).SetEase(Ease::Linear);
        Seconds(0.5f);
        EXPECT_NEAR(z(), 355, 1e-2) << world << ": the short way, back through 355";
        Seconds(1);
    }
}

// Under a parent that is moved and turned, the world helpers reach their value in the world and
// the local ones in the parent's space; each moves only what it names, half-way at half the time.
TEST_F(TweenTest, EachHelperMovesItsOwnPropertyInItsOwnSpace) {
    SceneObject& parent = scene.CreateObject("Tray");
    parent.GetTransform().SetPosition({10, 0, 0});
    parent.GetTransform().SetRotation(Euler({0, 0, 90}));
    icon.SetParent(&parent, false);
    const auto run = [this](Tween& tween) {
        tween.SetEase(Ease::Linear);
        Seconds(0.5f);
    };
    const auto near = [](Vec3 a, Vec3 b) { return glm::distance(a, b) < 1e-4f; };

    t.SetLocalPosition({0, 0, 0});
    run(Tweens::Move(t, {12, 4, 0}, 1));
    EXPECT_PRED2(near, t.Position(), Vec3(11, 2, 0));
    Seconds(0.5f);
    EXPECT_PRED2(near, t.Position(), Vec3(12, 4, 0));

    run(Tweens::MoveX(t, 14, 1));
    EXPECT_PRED2(near, t.Position(), Vec3(13, 4, 0)) << "only x moves";
    Seconds(0.5f);

    t.SetLocalPosition({0, 0, 0});
    run(Tweens::LocalPath(t, {{2, 0, 0}, {2, 2, 0}}, 1));
    EXPECT_PRED2(near, t.LocalPosition(), Vec3(2, 0, 0));
    Seconds(0.5f);
    EXPECT_PRED2(near, t.LocalPosition(), Vec3(2, 2, 0));
    EXPECT_PRED2(near, t.Position(), Vec3(8, 2, 0)) << "in the turned parent's space";

    t.SetLocalRotation(Quat(1, 0, 0, 0));
    run(Tweens::Rotate(t, {0, 0, 180}, 1));
    EXPECT_NEAR(glm::dot(t.Rotation(), Euler({0, 0, 135})), 1, 1e-4f) << "from the parent's 90 in the world";
    Seconds(0.5f);
    EXPECT_NEAR(std::abs(glm::dot(t.Rotation(), Euler({0, 0, 180}))), 1, 1e-4f);
    run(Tweens::Rotate(t, {0, 0, 360}, 1, RotateMode::FastBeyond360));
    EXPECT_NEAR(t.EulerAngles().z, 270, 1e-2f);
    Seconds(0.5f);

    SceneObject& panel = scene.CreateObject("Panel", nullptr, true);
    RectTransform& rect = *panel.GetRectTransform();
    rect.SetSizeDelta({100, 100});
    run(Tweens::AnchorPos(rect, {40, -20}, 1));
    EXPECT_EQ(rect.AnchoredPosition(), Vec2(20, -10));
    Seconds(0.5f);
    run(Tweens::SizeDelta(rect, {200, 300}, 1));
    EXPECT_EQ(rect.SizeDelta(), Vec2(150, 200));
    EXPECT_EQ(rect.AnchoredPosition(), Vec2(40, -20));
    Seconds(0.5f);
    const Vec2 corner = rect.OffsetMin();
    run(Tweens::OffsetMin(rect, corner - Vec2(20, 40), 1));
    EXPECT_EQ(rect.OffsetMin(), corner - Vec2(10, 20));
    Seconds(0.5f);
    EXPECT_EQ(rect.OffsetMin(), corner - Vec2(20, 40));
    EXPECT_EQ(rect.OffsetMax(), corner + Vec2(200, 300)) << "the far corner stays";
}

TEST_F(TweenTest, PathsRunThroughTheirWaypointsAtAnEvenSpeed) {
    t.SetPosition({0, 0, 0});
    Tweens::Path(t, {{1, 0, 0}, {1, 3, 0}}, 2).SetEase(Ease::Linear);
    Seconds(0.5f);
    EXPECT_NEAR(glm::distance(t.Position(), Vec3(1, 0, 0)), 0, 1e-5);  // a quarter of the length
    Seconds(1.5f);
    EXPECT_EQ(t.Position(), Vec3(1, 3, 0));

    // Segments shorter than one unit, as on a screen's scale, are followed inside each segment too.
    t.SetPosition({0, 0, 0});
    Tweens::Path(t, {{0.5f, 0, 0}, {0.5f, 0.5f, 0}}, 1).SetEase(Ease::Linear);
    Seconds(0.25f);
    EXPECT_NEAR(glm::distance(t.Position(), Vec3(0.25f, 0, 0)), 0, 1e-5);
    Seconds(0.5f);
    EXPECT_NEAR(glm::distance(t.Position(), Vec3(0.5f, 0.25f, 0)), 0, 1e-5);
    Seconds(0.25f);

    t.SetPosition({0, 0, 0});
    PathTweener& spline = Tweens::Path(t, {{1, 1, 0}, {2, 0, 0}}, 1, PathType::CatmullRom, 8);
    spline.SetEase(Ease::Linear);
    Seconds(0.5f);
    // The curve passes through its middle waypoint, rounder than the straight path.
    EXPECT_NEAR(t.Position().x, 1, 0.02f);
    EXPECT_NEAR(t.Position().y, 1, 0.02f);
    ASSERT_EQ(spline.Points().size(), 17u);
    // Each end stands in for the knot before or after it, so a symmetric path gives a symmetric curve.
    const std::vector<Vec3>& points = spline.Points();
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_NEAR(points[i].x, 2 - points[16 - i].x, 1e-5f) << i;
        EXPECT_NEAR(points[i].y, points[16 - i].y, 1e-5f) << i;
    }
    EXPECT_NEAR(points[4].x, 0.4375f, 1e-5f);
    EXPECT_NEAR(points[4].y, 0.5625f, 1e-5f);
    Seconds(1);
    EXPECT_EQ(t.Position(), Vec3(2, 0, 0));

    // A curve through one waypoint has nothing to bend round: the straight way there.
    PathTweener& single = Tweens::Path(t, {{2, 4, 0}}, 1, PathType::CatmullRom, 8);
    Seconds(0.5f);
    EXPECT_EQ(single.Points(), (std::vector<Vec3>{{2, 0, 0}, {2, 4, 0}}));
    Seconds(0.5f);
}

TEST_F(TweenTest, APunchShakesOutAndBackAndEndsWhereItBegan) {
    t.SetLocalScale({1, 1, 1});
    Tweens::PunchScale(t, {0.5f, 0.5f, 0.5f}, 1, 4, 0.5f).SetEase(Ease::Linear);
    float highest = 1, lowest = 1;
    for (int i = 0; i < 40; ++i) {
        Frames(1, Millis(25));
        highest = std::max(highest, t.LocalScale().x);
        lowest = std::min(lowest, t.LocalScale().x);
    }
    EXPECT_NEAR(highest, 1.5f, 0.01f);
    EXPECT_NEAR(lowest, 1 - 0.5f * 0.5f * 0.75f, 0.02f);  // the second swing, at half elasticity
    EXPECT_EQ(t.LocalScale(), Vec3(1, 1, 1));
}

TEST_F(TweenTest, KillingByTargetAndTheOwnersDeathEndTheirTweens) {
    Tweens::LocalMove(t, {5, 0, 0}, 1).OnKill(Note("moved"));
    Tweens::Scale(t, 2, 1).OnKill(Note("scaled"));
    SceneObject& other = scene.CreateObject("Other");
    Tweens::Scale(other.GetTransform(), 2, 1).OnKill(Note("other"));
    EXPECT_EQ(Tweens::RunnerOf(t).Count(), 3u);
    EXPECT_EQ(Tweens::Kill(t), 2);
    EXPECT_EQ(Tweens::RunnerOf(t).Count(), 1u) << "the killed ones are not counted";
    EXPECT_EQ(calls, (std::vector<std::string>{"moved", "scaled"}));
    other.Destroy();
    Seconds(1);
    EXPECT_EQ(calls.size(), 2u);  // a dead owner's tween ends without its hooks
    EXPECT_EQ(Tweens::RunnerOf(t).Count(), 0u);
}

}  // namespace
}  // namespace Zestory

// The keyframed scale and transparency animators and the shake, on the scene's stepped clock.

#include <cmath>

#include "ui/widgets/transform_animators.h"

#include <gtest/gtest.h>

#include "engine/engine_fixture.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "support/log_guard.h"

namespace Zestory {
namespace {

using Animators::AnimationKey;

struct TransformAnimators : Testing::SceneFixture {
    void Run(float seconds) { Frames(int(std::lround(seconds / 0.05f)), Millis(50)); }
};

TEST_F(TransformAnimators, KeyframedScaleAndAlphaPlayEveryStepThenFinishOnce) {
    SceneObject& icon = scene.CreateObject("Icon", nullptr, true);
    auto& scale = icon.AddComponent<Animators::ScaleObjectAnimator>();
    auto& fade = icon.AddComponent<Animators::TransperencyITAnimator>();
    // A step of no length in the middle: jumps to its value and goes on.
    scale.transperentCurve = {AnimationKey{0.2f, 1.5f}, AnimationKey{0, 2}, AnimationKey{0.2f, 1}};
    fade.transperentCurve = {AnimationKey{0, 0}, AnimationKey{0.3f, 1}};
    int scaled = 0, faded = 0;
    scale.StartAnimation([&] { ++scaled; });
    fade.StartAnimation([&] { ++faded; }, true);
    EXPECT_EQ(fade.GetCanvasGroup().Alpha(), 0) << "the first step shows at once";
    Run(0.1f);
    EXPECT_GT(icon.GetTransform().LocalScale().x, 1);
    EXPECT_LT(icon.GetTransform().LocalScale().x, 1.5f);
    Run(0.6f);
    EXPECT_EQ(scaled, 1);
    EXPECT_EQ(faded, 1);
    EXPECT_FLOAT_EQ(icon.GetTransform().LocalScale().x, 1);
    EXPECT_FLOAT_EQ(fade.GetCanvasGroup().Alpha(), 1);
    EXPECT_FALSE(scale.IsAnimating());

    scale.transperentCurve = {AnimationKey{-1, 3}};  // a step of negative length finishes too
    scale.StartAnimation([&] { ++scaled; });
    Run(0.05f);
    EXPECT_EQ(scaled, 2);
    EXPECT_FLOAT_EQ(icon.GetTransform().LocalScale().x, 3);

    Testing::ExpectLogError guard("You don't set transparent curve values!");
    scale.transperentCurve.clear();
    scale.StartAnimation([&] { ++scaled; });
    Run(0.1f);
    EXPECT_EQ(scaled, 2);
}

// A fade ended early shows its last key at once and goes no further; one with no keys keeps its
// alpha.
TEST_F(TransformAnimators, AFadeEndedEarlyStandsOnItsLastKey) {
    SceneObject& icon = scene.CreateObject("Icon", nullptr, true);
    auto& fade = icon.AddComponent<Animators::TransperencyITAnimator>();
    fade.transperentCurve = {AnimationKey{0.4f, 0.5f}, AnimationKey{0.4f, 0.8f}};
    fade.StartAnimation({}, false);
    Run(0.1f);
    ASSERT_GT(fade.GetCanvasGroup().Alpha(), 0.5f);
    fade.EndAnimation();
    EXPECT_FLOAT_EQ(fade.GetCanvasGroup().Alpha(), 0.8f);
    Run(0.1f);
    EXPECT_FLOAT_EQ(fade.GetCanvasGroup().Alpha(), 0.8f);
    fade.transperentCurve.clear();
    fade.EndAnimation();
    EXPECT_FLOAT_EQ(fade.GetCanvasGroup().Alpha(), 0.8f);
}

TEST_F(TransformAnimators, TremblingShakesItsCountThenEnds) {
    SceneObject& button = scene.CreateObject("Button", nullptr, true);
    button.GetRectTransform()->SetAnchoredPosition({10, 20});
    auto& shake = button.AddComponent<Animators::TremblingAnimator>();
    int ended = 0;
    shake.Run(true, [&] { ++ended; });
    Frames(1, Millis(20));
    Frames(1, Millis(20));
    EXPECT_LT(button.GetRectTransform()->AnchoredPosition().y, 20);
    Run(0.5f);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(button.GetRectTransform()->AnchoredPosition(), Vec2(10, 20));
}

// A shake told to tremble three times dips three times before it ends, once.
TEST_F(TransformAnimators, AShakeOfThreeDipsThreeTimesThenEndsOnce) {
    files.Write("Shaken.yaml", "RectTransform: {anchoredPosition: [10, 20]}\nTremblingAnimator: {tremblingCount: 3}\n");
    SceneObject& button = *scene.Instantiate("Shaken");
    auto& shake = *button.GetComponent<Animators::TremblingAnimator>();
    int ended = 0;
    shake.Run(true, [&] { ++ended; });
    int dips = 0;
    bool down = false;
    for (int frame = 0; frame < 200 && ended == 0; ++frame) {
        Frames(1, Millis(20));
        const float y = button.GetRectTransform()->AnchoredPosition().y;
        if (!down && y < 19) ++dips;
        down = y < 19;
    }
    EXPECT_EQ(dips, 3);
    EXPECT_EQ(ended, 1);
    Run(0.5f);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(button.GetRectTransform()->AnchoredPosition(), Vec2(10, 20));
}

// A spinner turns about the screen's axis by its eased step each frame, at most a degree a frame,
// drops any other turn it was given, and stands as it was made once switched off.
TEST_F(TransformAnimators, ASpinnerTurnsByItsEasedStepAndStandsAsMadeWhenSwitchedOff) {
    const auto angle = [](const Transform& t) {
        const float z = t.LocalEulerAngles().z;
        return z > 180 ? z - 360 : z;
    };
    files.Write("Spinner.yaml", "rotation: [20, 0, 30]\nRotationAnimator: {speed: 25, functionType: linear}\n");
    SceneObject* slow = scene.Instantiate("Spinner");
    ASSERT_NE(slow, nullptr);
    // Woken, it keeps its tilt but starts from no turn.
    EXPECT_NEAR(slow->GetTransform().LocalEulerAngles().x, 20, 1e-3f);
    EXPECT_NEAR(angle(slow->GetTransform()), 0, 1e-3f);
    Frames(10, Millis(20));  // 25 x 0.02 = half a degree a frame
    EXPECT_NEAR(angle(slow->GetTransform()), 5, 1e-2f);
    EXPECT_NEAR(slow->GetTransform().LocalEulerAngles().x, 0, 1e-3f) << "the tilt is dropped";

    files.Write("Fast.yaml",
                "rotation: [0, 0, 30]\nRotationAnimator: {speed: 500, functionType: linear, runAwake: false}\n");
    SceneObject* fast = scene.Instantiate("Fast");
    ASSERT_NE(fast, nullptr);
    EXPECT_NEAR(angle(fast->GetTransform()), 30, 1e-3f) << "not woken to run";
    Frames(10, Millis(20));
    EXPECT_NEAR(angle(fast->GetTransform()), 40, 1e-2f) << "a degree a frame at most";
    fast->SetActive(false);
    EXPECT_NEAR(angle(fast->GetTransform()), 30, 1e-3f);
}

// The loading spinner turns about the screen's axis only, by its speed in degrees a second.
TEST_F(TransformAnimators, ALoadingSpinnerTurnsAtItsSpeedAboutTheScreensAxis) {
    files.Write("Loading.yaml", "LoadingSpinner: {rotationSpeed: 90}\n");
    SceneObject* spinner = scene.Instantiate("Loading");
    ASSERT_NE(spinner, nullptr);
    Frames(5, Millis(100));
    const Vec3 turned = spinner->GetTransform().LocalEulerAngles();
    EXPECT_NEAR(turned.z, 45, 1e-2f);
    EXPECT_NEAR(turned.x, 0, 1e-3f);
    EXPECT_NEAR(turned.y, 0, 1e-3f);
}

}  // namespace
}  // namespace Zestory

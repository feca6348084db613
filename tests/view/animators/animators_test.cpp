#include <gtest/gtest.h>

#include "engine/render/mesh_renderer.h"
#include "engine/render/shader.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "support/log_guard.h"
#include "view/animators/material_animators.h"
#include "view/animators/transform_animators.h"
#include "view/view_fixture.h"

namespace Zestory {
namespace {

using Animators::AnimationKey;

struct AnimatorRig : Testing::ViewFixture {
    void Run(float seconds) { Frames(int(seconds / 0.05f + 0.5f), Millis(50)); }
};

TEST_F(AnimatorRig, KeyframedScaleAndAlphaPlayEveryStepThenFinishOnce) {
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

TEST_F(AnimatorRig, TremblingShakesItsCountThenEnds) {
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

TEST_F(AnimatorRig, BlendersFollowTheirGradientAndTheRingLightsAWindow) {
    std::vector<Helpers::Art::MaterialColorBlender*> strips;
    auto& animator = scene.CreateObject("Ring").AddComponent<Helpers::Art::MaterialColorsAnimator>();
    for (int i = 0; i < 10; ++i) {
        SceneObject& strip = scene.CreateObject("Strip");
        strip.AddComponent<MeshRenderer>();
        auto& blender = strip.AddComponent<Helpers::Art::MaterialColorBlender>();
        blender.colors = {Color{1, 0, 0, 1}, Color{0, 0, 1, 1}};
        strips.push_back(&blender);
        animator.Add(blender);
    }
    const auto colorOf = [](Helpers::Art::MaterialColorBlender& b) {
        const auto* v = b.GetRenderer()->GetPropertyBlock().Find(PropertyId("_Color"));
        return v ? v->vector : Vec4(-1);
    };
    strips[0]->SetTransition(0.5f);
    EXPECT_EQ(colorOf(*strips[0]), Vec4(0.5f, 0, 0.5f, 1));
    strips[1]->SetTransition(0);
    EXPECT_EQ(colorOf(*strips[1]), Vec4(-1)) << "0 on a fresh blender leaves the renderer alone";

    animator.ring = true;
    animator.Transition = 0.55f;  // head at 5, window of 3 from 2
    Frames(1);
    EXPECT_FLOAT_EQ(strips[0]->Transition(), 0);
    EXPECT_NEAR(strips[3]->Transition(), 1.0f / 3, 1e-5f);
    EXPECT_NEAR(strips[4]->Transition(), 2.0f / 3, 1e-5f);
}

TEST_F(AnimatorRig, AShadowShrinksAsItsTargetRises) {
    SceneObject& cook = scene.CreateObject("Cook");
    auto& shadow = scene.CreateObject("Shadow").AddComponent<Helpers::FollowingShadow>();
    shadow.target1 = Ref<Transform>(cook.GetTransform());
    shadow.distanceFrameEnd = 2;
    cook.GetTransform().SetPosition({3, 0, 4});
    Frames(1);
    EXPECT_EQ(shadow.GetTransform().LocalScale(), Vec3(1));
    EXPECT_EQ(shadow.GetTransform().LocalPosition(), Vec3(3, 0, 4));
    cook.GetTransform().SetPosition({3, 5, 4});
    Frames(1);
    EXPECT_FLOAT_EQ(shadow.GetTransform().LocalScale().x, 0.8f);
    EXPECT_EQ(shadow.GetTransform().LocalPosition().y, 0);
}

}  // namespace
}  // namespace Zestory

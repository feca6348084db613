#include <gtest/gtest.h>

#include "engine/render/mesh_renderer.h"
#include "engine/render/shader.h"
#include "engine/scene/scene.h"
#include "view/animators/material_animators.h"
#include "view/view_fixture.h"

namespace Zestory {
namespace {

struct AnimatorRig : Testing::ViewFixture {
    void Run(float seconds) { Frames(int(seconds / 0.05f + 0.5f), Millis(50)); }
};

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

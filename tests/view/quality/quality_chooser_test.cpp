#include "view/quality/quality_chooser.h"

#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "view/view_fixture.h"

namespace Zestory {
namespace {

using Tier = QualityChooser::LevelType;

struct Quality : Testing::ViewFixture {
    Graphics graphics{scene};
};

TEST_F(Quality, TiersAndTheMemoryRule) {
    EXPECT_EQ(QualityChooser::TierOf(1.0f), Tier::Low) << "no frame in the second";
    EXPECT_EQ(QualityChooser::TierOf(0.02f), Tier::High);
    EXPECT_EQ(QualityChooser::TierOf(0.021f), Tier::Low);
    QualityChooser::SetQualityLevel(Tier::Low, 1000);
    EXPECT_EQ(graphics.quality.level, QualitySettings::Low);
    EXPECT_EQ(graphics.quality.textureLimit, 0);
    QualityChooser::SetQualityLevel(Tier::High, 999);
    EXPECT_EQ(graphics.quality.level, QualitySettings::High);
    EXPECT_EQ(graphics.quality.textureLimit, 1);
}

TEST_F(Quality, TheTestMeasuresFramesAndPutsEverythingBack) {
    files.Write("Singleton/QualityChooser/M.yaml", "asset: Material\nshader: Zs/Unlit/Texture\n");
    files.Write("Singleton/QualityChooser.yaml",
                "QualityChooser: {material: Singleton/QualityChooser/M, camera: Eye, container: Box}\n"
                "Eye: {active: false, Camera: {}}\nBox: {}\n");
    graphics.SetQualityLevel(QualitySettings::Low);
    graphics.quality.targetFrameRate = 30;
    std::optional<Tier> tier;
    QualityChooser::Instance()->RunTest([&](Tier t) { tier = t; });
    EXPECT_EQ(graphics.quality.level, QualitySettings::High) << "measured at the high tier";
    Frames(40, Millis(10));  // 10 ms frames: fast
    EXPECT_FALSE(tier);
    // While it runs, the test camera draws off the screen and the test geometry wears the
    // chooser's material.
    const Camera* eye = QualityChooser::Instance()->Object().Find("Eye")->GetComponent<Camera>();
    ASSERT_NE(eye, nullptr);
    EXPECT_NE(eye->targetTexture, nullptr);
    const SceneObject& box = *QualityChooser::Instance()->Object().Find("Box");
    ASSERT_EQ(box.ChildCount(), 1u);
    const SceneObject& meshes = box.GetChild(0);
    ASSERT_GT(meshes.ChildCount(), 0u);
    for (std::size_t i = 0; i < meshes.ChildCount(); ++i) {
        const auto* renderer = meshes.GetChild(i).GetComponent<MeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        ASSERT_NE(renderer->SharedMaterial(), nullptr) << i;
        EXPECT_EQ(renderer->SharedMaterial()->GetShader(),
                  resources.Load<Material>("Singleton/QualityChooser/M")->GetShader());
    }
    Frames(70, Millis(10));
    ASSERT_TRUE(tier);
    EXPECT_EQ(*tier, Tier::High);
    EXPECT_EQ(graphics.quality.level, QualitySettings::Low);
    EXPECT_EQ(graphics.quality.targetFrameRate, 30);
    EXPECT_EQ(QualityChooser::Instance()->Object().Find("Box")->ChildCount(), 0u) << "the test geometry is gone";
    EXPECT_EQ(eye->targetTexture, nullptr);

    std::optional<Tier> slow;
    QualityChooser::Instance()->SetAutoQualityLevel([&](Tier t) { slow = t; });
    Frames(30, Millis(50));  // 50 ms frames: slow
    ASSERT_TRUE(slow);
    EXPECT_EQ(*slow, Tier::Low);
    EXPECT_EQ(graphics.quality.level, QualitySettings::Low) << "the measured tier is applied";
}

}  // namespace
}  // namespace Zestory

#include "view/quality/quality_chooser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture.h"
#include "view/view_fixture.h"

namespace Zestory {
namespace {

using Tier = QualityChooser::LevelType;

// The chooser's template: a test camera, off until the test, and the container of its geometry.
void WriteChooser(Testing::TempContent& files) {
    files.Write("Singleton/QualityChooser/M.yaml", "asset: Material\nshader: Zs/Unlit/Texture\n");
    files.Write("Singleton/QualityChooser.yaml",
                "QualityChooser: {material: Singleton/QualityChooser/M, camera: Eye, container: Box}\n"
                "Eye: {active: false, Camera: {}}\nBox: {}\n");
}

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
    WriteChooser(files);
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
    EXPECT_TRUE(eye->drawnApart) << "in a context of its own, whose driver memory goes with it";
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
    graphics.SetQualityLevel(QualitySettings::High);  // what the test puts back, before the tier applies
    QualityChooser::Instance()->SetAutoQualityLevel([&](Tier t) { slow = t; });
    Frames(30, Millis(50));  // 50 ms frames: slow
    ASSERT_TRUE(slow);
    EXPECT_EQ(*slow, Tier::Low);
    EXPECT_EQ(graphics.quality.level, QualitySettings::Low) << "the measured tier is applied";
}

// The test counts pictures: frames run between two pictures to answer replies draw nothing. A
// picture every 30 ms is slow, however many replies come between.
TEST_F(Quality, TheTestCountsPicturesNotTheFramesBetweenThem) {
    WriteChooser(files);
    std::optional<Tier> tier;
    QualityChooser::Instance()->RunTest([&](Tier t) { tier = t; });
    for (int picture = 0; picture < 60 && !tier; ++picture) {
        for (int reply = 0; reply < 2; ++reply) {
            loop.NextFrameBetweenPictures();
            Frames(1, Millis(5));
        }
        Frames(1, Millis(20));
    }
    ASSERT_TRUE(tier);
    EXPECT_EQ(*tier, Tier::Low);
}

// A scene that draws nothing (no graphics) still times its frames and reports.
using QualityWithoutGraphics = Testing::ViewFixture;

TEST_F(QualityWithoutGraphics, TheTestStillReportsATier) {
    WriteChooser(files);
    std::optional<Tier> tier;
    QualityChooser::Instance()->RunTest([&](Tier t) { tier = t; });
    Frames(120, Millis(10));
    ASSERT_TRUE(tier);
    EXPECT_EQ(*tier, Tier::High);
}

// The frames are timed on a fixed load, drawn only into the test camera's own target: five grids
// of 100 x 100 textured quads, two triangles a quad, under a texture of opaque random colours.
TEST_F(Quality, TheTestTimesAFixedLoadDrawnOffTheScreen) {
    WriteChooser(files);
    QualityChooser::Instance()->RunTest([](Tier) {});
    Frames(3);
    const auto* target = dynamic_cast<const RenderTexture*>(
        QualityChooser::Instance()->Object().Find("Eye")->GetComponent<Camera>()->targetTexture.get());
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->Width(), 1024);
    EXPECT_EQ(target->Height(), 1024);
    EXPECT_EQ(target->DepthBits(), 24);
    EXPECT_EQ(target->Samples(), 1);

    const SceneObject& meshes = QualityChooser::Instance()->Object().Find("Box")->GetChild(0);
    EXPECT_EQ(meshes.Name(), "MeshesContainer");
    const Vec3 places[] = {{-1, -1, 0}, {1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {-1, 3, 0}};
    ASSERT_EQ(meshes.ChildCount(), std::size(places));
    for (std::size_t i = 0; i < std::size(places); ++i) {
        const SceneObject& part = meshes.GetChild(i);
        EXPECT_EQ(part.Name(), "TestMesh");
        EXPECT_EQ(part.GetTransform().LocalPosition(), places[i]) << i;
        const auto mesh = part.GetComponent<MeshRenderer>()->GetMesh();
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->VertexCount(), 40'000) << i;
        EXPECT_EQ(mesh->TriangleCount(), 20'000) << i;
    }
    // Each quad is split along its diagonal into two triangles that share it and nothing else.
    const auto mesh = meshes.GetChild(0).GetComponent<MeshRenderer>()->GetMesh();
    // Lit or not, each corner has its face's normal, across the grid's plane.
    ASSERT_EQ(mesh->normals.size(), mesh->positions.size());
    for (std::size_t i : {std::size_t(0), std::size_t(3), mesh->normals.size() - 1})
        EXPECT_NEAR(std::abs(mesh->normals[i].z), 1, 1e-5f) << i;
    // Its bounds, which the camera culls by, hold the whole grid, two units a side.
    EXPECT_NEAR(glm::length(mesh->GetBounds().min - Vec3(-1, -1, 0)), 0, 1e-5f);
    EXPECT_NEAR(glm::length(mesh->GetBounds().max - Vec3(1, 1, 0)), 0, 1e-5f);
    for (std::uint32_t quad : {0u, 1u, 9'999u}) {
        const std::uint32_t n = 4 * quad;
        const std::vector<std::uint32_t> drawn(mesh->indices.begin() + 6 * quad, mesh->indices.begin() + 6 * quad + 6);
        EXPECT_EQ(drawn, (std::vector<std::uint32_t>{n, n + 1, n + 2, n + 1, n + 3, n + 2})) << quad;
    }
    // Row by row from the corner at (-1, -1), each quad's corners in the order of their texture's.
    const struct {
        std::uint32_t quad;
        Vec3 corner;
    } corners[] = {{0, {-1, -1, 0}}, {1, {-0.98f, -1, 0}}, {100, {-1, -0.98f, 0}}, {9'999, {0.98f, 0.98f, 0}}};
    const Vec3 offsets[] = {{0, 0, 0}, {0, 0.02f, 0}, {0.02f, 0, 0}, {0.02f, 0.02f, 0}};
    const Vec2 uvs[] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    for (const auto& c : corners)
        for (std::uint32_t k = 0; k < 4; ++k) {
            EXPECT_NEAR(glm::length(mesh->positions[4 * c.quad + k] - (c.corner + offsets[k])), 0, 1e-5f) << c.quad;
            EXPECT_EQ(mesh->uvs[4 * c.quad + k], uvs[k]) << c.quad;
        }

    const auto texture = meshes.GetChild(0).GetComponent<MeshRenderer>()->SharedMaterial()->GetTexture("_MainTex");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Width(), 512);
    const auto pixels = texture->Pixels();
    ASSERT_EQ(pixels.size(), std::size_t(512 * 512 * 4));
    std::size_t seeThrough = 0;
    for (std::size_t i = 3; i < pixels.size(); i += 4) seeThrough += pixels[i] != 255 ? 1 : 0;
    EXPECT_EQ(seeThrough, 0u) << "every pixel is opaque";

    // Hue, saturation and value are each uniform: the six orders of the channels (the sixths of the
    // hue circle) come equally often, and more than nine pixels in ten have three different channels; the largest
    // channel is the value, uniform; the smallest is value x (1 - saturation), a quarter on average; the middle one
    // three eighths.
    std::map<std::array<int, 3>, int> orders;  // of the pixels whose channels all differ
    int ordered = 0;
    double largest = 0, smallest = 0, middle = 0;
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        std::array<int, 3> rgb{pixels[i], pixels[i + 1], pixels[i + 2]};
        std::array<int, 3> rank{0, 1, 2};
        std::stable_sort(rank.begin(), rank.end(), [&](int a, int b) { return rgb[a] > rgb[b]; });
        if (rgb[rank[0]] > rgb[rank[1]] && rgb[rank[1]] > rgb[rank[2]]) {
            ++orders[rank];
            ++ordered;
        }
        largest += rgb[rank[0]];
        middle += rgb[rank[1]];
        smallest += rgb[rank[2]];
    }
    const double count = double(pixels.size() / 4);
    EXPECT_EQ(orders.size(), 6u);
    EXPECT_GT(ordered / count, 0.9);
    for (const auto& [order, n] : orders)
        EXPECT_NEAR(double(n) / ordered, 1.0 / 6, 0.01) << order[0] << order[1] << order[2];
    EXPECT_NEAR(largest / count / 255, 0.5, 0.01);
    EXPECT_NEAR(middle / count / 255, 0.375, 0.01);
    EXPECT_NEAR(smallest / count / 255, 0.25, 0.01);
    // Once on the GPU the pixels may go: the same picture comes back when asked for.
    const std::vector<std::uint8_t> held(pixels.begin(), pixels.end());
    texture->ReleasePixels();
    EXPECT_FALSE(texture->HoldsPixels());
    EXPECT_TRUE(std::ranges::equal(texture->Pixels(), held));
}

}  // namespace
}  // namespace Zestory

#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "render_fixture.h"
#include "support/log_guard.h"

namespace Zestory {
namespace {

struct Cameras : Testing::SceneFixture {
    Graphics graphics{scene};
    Camera& Make(bool orthographic) {
        SceneObject& o = scene.CreateObject("Camera");
        o.GetTransform().SetPosition({1, 8, -6});
        o.GetTransform().SetLocalEulerAngles({50, 20, 0});
        Camera& c = o.AddComponent<Camera>();
        c.orthographic = orthographic;
        c.orthographicSize = 4;
        c.fieldOfView = 40;
        return c;
    }
};

void ExpectNear(const Vec3& a, const Vec3& b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST_F(Cameras, WorldScreenAndViewportPointsConvertBothWays) {
    graphics.SetScreenSize(540, 960);
    for (bool ortho : {false, true}) {
        scene.Clear();
        Camera& camera = Make(ortho);
        camera.viewport = {0.25f, 0.5f, 0.5f, 0.5f};
        for (const Vec3 world : {Vec3(0, 0, 0), Vec3(2, 1, 3), Vec3(-3, 0.5f, -1)}) {
            const Vec3 screen = camera.WorldToScreenPoint(world);
            ExpectNear(camera.ScreenToWorldPoint(screen), world);
            const Vec3 viewport = camera.WorldToViewportPoint(world);
            ExpectNear(camera.ViewportToWorldPoint(viewport), world);
            const Vec2 back = camera.ViewportToScreenPoint({viewport.x, viewport.y});
            EXPECT_NEAR(back.x, screen.x, 1e-2f);
            EXPECT_NEAR(screen.z, glm::dot(world - camera.GetTransform().Position(), camera.GetTransform().Forward()),
                        1e-3f)
                << "z is the distance along the view";
            const Ray ray = camera.ScreenPointToRay({screen.x, screen.y});
            const Vec3 towards = glm::normalize(world - ray.origin);
            EXPECT_GT(glm::dot(towards, ray.direction), 0.9999f) << "the ray passes through the point";
        }
        const Vec4 rect = camera.PixelRect();
        EXPECT_EQ(rect, Vec4(135, 480, 270, 480));
        const Vec3 centre =
            camera.WorldToScreenPoint(camera.GetTransform().Position() + camera.GetTransform().Forward() * 5.0f);
        EXPECT_NEAR(centre.x, 270, 1e-2f);
        EXPECT_NEAR(centre.y, 720, 1e-2f);
    }
}

TEST_F(Cameras, PointsBehindTheCameraHaveNegativeDepth) {
    Camera& camera = Make(false);
    const Vec3 behind = camera.GetTransform().Position() - camera.GetTransform().Forward() * 2.0f;
    EXPECT_LT(camera.WorldToScreenPoint(behind).z, 0);
    const Ray ray = camera.ViewportPointToRay({0.5f, 0.5f});
    ExpectNear(ray.direction, camera.GetTransform().Forward());
    ExpectNear(ray.GetPoint(2), ray.origin + ray.direction * 2.0f);
}

TEST_F(Cameras, ScreenSizeAndTargetGiveTheAspect) {
    Camera& camera = Make(false);
    graphics.SetScreenSize(500, 1000);
    EXPECT_FLOAT_EQ(camera.Aspect(), 0.5f);
    camera.targetTexture = std::make_shared<RenderTexture>(256, 128);
    EXPECT_FLOAT_EQ(camera.Aspect(), 2);
    EXPECT_EQ(camera.TargetSize(), Vec2(256, 128));
    camera.viewport = {0, 0, 1, 0};
    EXPECT_FLOAT_EQ(camera.Aspect(), 1) << "a viewport of no height";
}

// A new screen size is told once, at least a pixel each way; the same size again tells nothing. A
// quality level outside the known ones is the nearest known one.
TEST_F(Cameras, TheScreenSizeIsToldWhenItChangesAndTheQualityStaysKnown) {
    int told = 0;
    graphics.ScreenResized.Add(scene.CreateObject("Listener").GetTransform(), [&] { ++told; });
    graphics.SetScreenSize(500, 1000);
    graphics.SetScreenSize(500, 1000);
    EXPECT_EQ(told, 1);
    graphics.SetScreenSize(0, -5);
    EXPECT_EQ(told, 2);
    EXPECT_EQ(graphics.screen.Size(), Vec2(1, 1));
    for (const auto& [asked, kept] :
         {std::pair{-3, 0}, std::pair{1, 1}, std::pair{7, QualitySettings::LevelCount - 1}}) {
        graphics.SetQualityLevel(asked);
        EXPECT_EQ(graphics.quality.level, kept) << asked;
    }
}

TEST_F(Cameras, MainIsTheActiveCameraMarkedMain) {
    Camera& other = Make(false);
    EXPECT_EQ(Camera::Main(scene), nullptr);
    Camera& main = Make(false);
    main.main = true;
    EXPECT_EQ(Camera::Main(scene), &main);
    main.Object().SetActive(false);
    EXPECT_EQ(Camera::Main(scene), nullptr) << "switched off while a second scene draws";
    (void)other;
}

TEST_F(Cameras, ContentSetsTheCamerasFields) {
    files.Write("Cam.yaml",
                "Camera: {fieldOfView: 35, orthographic: true, orthographicSize: 3, depth: 2, "
                "cullingMask: [Default, Lootbox], clear: Depth, main: true, raycastColliders: true}\n");
    SceneObject* o = scene.Instantiate("Cam");
    ASSERT_TRUE(o);
    Camera* c = o->GetComponent<Camera>();
    ASSERT_TRUE(c);
    EXPECT_FLOAT_EQ(c->fieldOfView, 35);
    EXPECT_TRUE(c->orthographic);
    EXPECT_EQ(c->cullingMask, LayerMask::Of({Layers::Default, Layers::Lootbox}));
    EXPECT_EQ(c->clear, CameraClear::Depth);
    EXPECT_TRUE(c->main && c->raycastColliders);
}

// A mask in content is a list of layer names, Everything or Nothing; any other single word is a
// mistake at its line.
TEST_F(Cameras, AMaskInContentIsALayerListEverythingOrNothing) {
    const struct {
        const char* mask;
        LayerMask read;
    } cases[] = {{"Everything", LayerMask::Everything()},
                 {"Nothing", LayerMask::Nothing()},
                 {"[UI]", LayerMask::Of({Layers::UI})}};
    int n = 0;
    for (const auto& c : cases) {
        const std::string name = "Mask" + std::to_string(n++);
        files.Write(name + ".yaml", std::string("Camera: {cullingMask: ") + c.mask + "}\n");
        SceneObject* o = scene.Instantiate(name);
        ASSERT_TRUE(o) << c.mask;
        EXPECT_EQ(o->GetComponent<Camera>()->cullingMask, c.read) << c.mask;
    }
    files.Write("BadMask.yaml", "Camera: {cullingMask: Sometimes}\n");
    Testing::ExpectLogError refused("a layer mask is a list of layer names, Everything or Nothing");
    EXPECT_EQ(scene.Instantiate("BadMask"), nullptr);
    EXPECT_EQ(refused.Count(), 1);
    EXPECT_TRUE(Testing::LogContains("BadMask.yaml:1"));
}

// A mask holds the layers 0 to 31 it is made of, the last one too, and nothing outside them.
TEST(LayerMasks, HoldEveryLayerTheyAreMadeOfFromTheFirstToTheLast) {
    EXPECT_EQ(LayerMask::Of({0, 5, 31}).bits, 1u | 1u << 5 | 1u << 31);
    EXPECT_EQ(LayerMask::Of({-1, 32}).bits, 0u);
    const LayerMask last = LayerMask::Of({31});
    EXPECT_TRUE(last.Contains(31));
    EXPECT_FALSE(last.Contains(30));
    EXPECT_FALSE(LayerMask::Everything().Contains(32));
    EXPECT_FALSE(LayerMask::Everything().Contains(-1));
}

}  // namespace
}  // namespace Zestory

/*
 * Tests which collider a tap or a ray meets. The Picking fixture looks along +z from z = -10 on a
 * 200 x 200 screen, so a tap at (100, 100) sends its ray down the z axis. The tap tests go through
 * pointer events and the camera to a Clickable on the object hit, and read its count; the ray
 * tests call Physics directly and compare the hits with distances and normals worked out from the
 * shapes. Layers, inactive objects, disabled colliders and the ray's reach are tested as causes of
 * a miss, and layer names are checked on their own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/pointer.h"
#include "engine/render/collider.h"
#include "engine/render/graphics.h"
#include "render_fixture.h"

namespace Zestory {
namespace {

// Counts the clicks its object gets.
class Clickable : public Component, public IPointerClickHandler {
public:
    int clicks = 0;
    void OnPointerClick(PointerEventData&) override { ++clicks; }
};

struct Picking : Testing::SceneFixture {
    // Made before the graphics here; LatePicking covers the opposite order.
    EventSystem events{scene};
    Graphics graphics{scene};
    Camera* camera = nullptr;

    Picking() {
        graphics.SetScreenSize(200, 200);
        SceneObject& o = scene.CreateObject("Camera");
        o.GetTransform().SetPosition({0, 0, -10});
        camera = &o.AddComponent<Camera>();
        // Taps reach colliders only through a camera with this flag set; the layer test clears it
        // and gets no click.
        camera->raycastColliders = true;
        // At 10 units the view's half height is 10 * tan(20°), about 3.64, so objects at x = 3 and
        // x = -3 are on screen.
        camera->fieldOfView = 40;
    }

    // Puts the click counter and the collider on one object, and returns the collider so that a
    // test can still change its shape or layer.
    template <class C>
    C& Add(const char* name, Vec3 position) {
        SceneObject& o = scene.CreateObject(name);
        o.GetTransform().SetPosition(position);
        o.AddComponent<Clickable>();
        return o.AddComponent<C>();
    }
    // Needs an object that has a Clickable, as those made by Add do; the pointer is not checked.
    static int Clicks(Component& c) { return c.GetComponent<Clickable>()->clicks; }

    // Runs a frame after the press and another after the release, so the count can be read as soon
    // as this returns.
    void Tap(Vec2 at) {
        events.PointerDown(0, at);
        Frames(1);
        events.PointerUp(0, at);
        Frames(1);
    }
    // Drops the depth, leaving the pixel to tap for a point in the world.
    Vec2 ScreenOf(Vec3 world) const {
        const Vec3 s = camera->WorldToScreenPoint(world);
        return {s.x, s.y};
    }

    // A ray, and the normal and distance of what it must hit first.
    struct RayCase {
        const char* what;
        Ray ray;
        Vec3 normal;
        float distance;
    };
    // A miss ends this helper at once, since ASSERT_TRUE returns from it, and the cases after it
    // are not run; a wrong normal or distance lets them go on.
    void ExpectHits(std::initializer_list<RayCase> cases, float tolerance) {
        for (const RayCase& c : cases) {
            const auto hit = Physics::Raycast(scene, c.ray);
            ASSERT_TRUE(hit) << c.what;
            EXPECT_NEAR(glm::length(hit->normal - c.normal), 0, tolerance) << c.what;
            EXPECT_NEAR(hit->distance, c.distance, tolerance) << c.what;
        }
    }
};

TEST_F(Picking, ATapClicksTheNearestColliderUnderIt) {
    // Both lie under the screen's middle, and the farther one is added first, so being added first
    // does not win the click.
    auto& far = Add<BoxCollider>("far", {0, 0, 5});
    auto& near = Add<SphereCollider>("near", {0, 0, 0});
    Tap({100, 100});
    EXPECT_EQ(Clicks(near), 1);
    EXPECT_EQ(Clicks(far), 0);
    // With the nearer object out of the way, the same tap must go through to the one behind.
    near.Object().SetActive(false);
    Tap({100, 100});
    EXPECT_EQ(Clicks(far), 1) << "an inactive collider is not hit";
    Tap({5, 5});
    EXPECT_EQ(Clicks(far), 1) << "nothing there";
}

TEST_F(Picking, TurnedAndScaledShapesAreHitWhereTheyAre) {
    auto& box = Add<BoxCollider>("box", {3, 0, 0});
    box.GetTransform().SetLocalEulerAngles({0, 0, 45});
    box.GetTransform().SetLocalScale({2, 0.2f, 1});
    auto& capsule = Add<CapsuleCollider>("capsule", {-3, 0, 0});
    capsule.radius = 0.3f;
    capsule.height = 3;

    // The bar is turned 45 degrees, so (0.6, 0.6) from its centre lies about 0.85 along its
    // length, while (0.6, -0.6) lies as far out across its thin side.
    Tap(ScreenOf({3 + 0.6f, 0.6f, 0}));
    EXPECT_EQ(Clicks(box), 1) << "along the turned bar";
    Tap(ScreenOf({3 + 0.6f, -0.6f, 0}));
    EXPECT_EQ(Clicks(box), 1) << "off the bar";
    // The capsule reaches 3 / 2 = 1.5 up from its centre: 1.3 is within the rounded end, which
    // starts at 1.2, and 1.7 is above it.
    Tap(ScreenOf({-3, 1.3f, 0}));
    EXPECT_EQ(Clicks(capsule), 1) << "near the capsule's top";
    Tap(ScreenOf({-3, 1.7f, 0}));
    EXPECT_EQ(Clicks(capsule), 1) << "above its end";
}

TEST_F(Picking, LayersTheCameraDoesNotSeeAndIgnoredLayersAreNotHit) {
    auto& box = Add<BoxCollider>("box", {0, 0, 0});
    box.Object().layer = Layers::Lootbox;
    // The box stays under the tap throughout; here only its layer, missing from the camera's mask,
    // keeps it from being hit.
    camera->cullingMask = LayerMask::Of({Layers::Default});
    Tap({100, 100});
    EXPECT_EQ(Clicks(box), 0);
    camera->cullingMask = LayerMask::Everything();
    // Even a mask of everything does not make this layer pickable.
    box.Object().layer = Layers::IgnoreRaycast;
    Tap({100, 100});
    EXPECT_EQ(Clicks(box), 0);
    box.Object().layer = Layers::Default;
    camera->raycastColliders = false;
    Tap({100, 100});
    EXPECT_EQ(Clicks(box), 0) << "the camera does not pick";
}

// Each named layer reads back under its own name and number; other names and numbers are none.
TEST(LayerNames, EachNameAndNumberGoBothWays) {
    const std::pair<const char*, int> named[] = {
        {"Default", Layers::Default}, {"Ignore Raycast", Layers::IgnoreRaycast},
        {"UI", Layers::UI},           {"GridCell", Layers::GridCell},
        {"Lootbox", Layers::Lootbox}, {"Preview", Layers::Preview}};
    for (const auto& [name, layer] : named) {
        EXPECT_EQ(Layers::NameToLayer(name), layer) << name;
        EXPECT_EQ(Layers::LayerToName(layer), name) << layer;
    }
    // An unknown name gives -1, and a number without a name gives an empty string.
    EXPECT_EQ(Layers::NameToLayer("Kitchen"), -1);
    EXPECT_EQ(Layers::LayerToName(31), "");
}

struct LatePicking : Testing::SceneFixture {};

TEST_F(LatePicking, AnEventSystemMadeAfterTheGraphicsStillReachesColliders) {
    Graphics graphics{scene};
    graphics.SetScreenSize(100, 100);
    SceneObject& eye = scene.CreateObject("Camera");
    eye.GetTransform().SetPosition({0, 0, -5});
    eye.AddComponent<Camera>().raycastColliders = true;
    SceneObject& target = scene.CreateObject("target");
    target.AddComponent<BoxCollider>();
    auto& clickable = target.AddComponent<Clickable>();
    // Made last on purpose, after the graphics, the camera and the collider.
    EventSystem events{scene};
    Frames(1);
    events.PointerDown(0, {50, 50});
    Frames(1);
    events.PointerUp(0, {50, 50});
    Frames(1);
    EXPECT_EQ(clickable.clicks, 1);
}

TEST_F(Picking, PhysicsRaycastGivesPointNormalAndDistance) {
    // The near face is at z = -1, so a ray from z = -10 meets it after 9 units, which a reach of 5
    // does not cover.
    Add<BoxCollider>("box", {0, 0, 0}).size = {2, 2, 2};
    const auto hit = Physics::Raycast(scene, Ray{{0, 0, -10}, {0, 0, 1}});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 9, 1e-4f);
    EXPECT_NEAR(hit->point.z, -1, 1e-4f);
    EXPECT_NEAR(hit->normal.z, -1, 1e-4f);
    EXPECT_FALSE(Physics::Raycast(scene, Ray{{0, 0, -10}, {0, 0, 1}}, 5)) << "out of reach";
    EXPECT_FALSE(Physics::Raycast(scene, Ray{{0, 0, -10}, {0, 0, -1}})) << "behind the ray";
}

// A hit's normal is the face's that the ray meets, also for a ray that starts on that face; a ray
// from inside the box hits where it starts, facing back along the ray.
TEST_F(Picking, AHitFacesOutOfTheFaceTheRayMeets) {
    // The faces are 1 from the centre: from x = 10 the distance is 9, from y = 6 it is 5. The last
    // two rays start on or in the box, so theirs is 0.
    Add<BoxCollider>("box", {0, 0, 0}).size = {2, 2, 2};
    const Vec3 slant = glm::normalize(Vec3{1, 0, 1});
    ExpectHits(
        {
            {"from the right", Ray{{10, 0.5f, 0}, {-1, 0, 0}}, {1, 0, 0}, 9},
            {"from above", Ray{{0.5f, 6, 0}, {0, -1, 0}}, {0, 1, 0}, 5},
            {"slanting from the face", Ray{{0, 0, -1}, slant}, {0, 0, -1}, 0},
            {"from inside", Ray{{0, 0, 0}, slant}, -slant, 0},
        },
        1e-4f);
}

// Every hit along a ray, nearest first, within the layers asked for and the reach; a ray beside a
// box and along its faces meets nothing, and a ray from inside a ball meets it where it starts.
TEST_F(Picking, RaycastAllListsEveryHitNearestFirstWithinItsLayersAndReach) {
    // Added out of order, so that the expected list shows sorting by distance: the fronts are at 9
    // (near box), 14 (ball) and 19 (far box) along the ray.
    Add<BoxCollider>("far box", {0, 0, 10}).size = {2, 2, 2};
    Add<SphereCollider>("ball", {0, 0, 5}).radius = 1;
    Add<BoxCollider>("near box", {0, 0, 0}).size = {2, 2, 2};
    auto& hidden = Add<BoxCollider>("hidden", {0, 0, -5});
    // It stands in the ray's way before the others, yet a call without a mask must not list it; a
    // mask naming its layer finds it alone.
    hidden.Object().layer = Layers::IgnoreRaycast;
    const Ray ray{{0, 0, -10}, {0, 0, 1}};
    std::vector<std::string> names;
    std::vector<float> distances;
    for (const ColliderHit& hit : Physics::RaycastAll(scene, ray)) {
        names.push_back(hit.collider->Object().Name());
        distances.push_back(hit.distance);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"near box", "ball", "far box"}));
    EXPECT_NEAR(distances[1], 14, 1e-4f);
    EXPECT_EQ(Physics::RaycastAll(scene, ray, 14.5f).size(), 2u) << "within the reach";
    EXPECT_EQ(Physics::RaycastAll(scene, ray, 1000, LayerMask{1u << Layers::IgnoreRaycast}).size(), 1u);

    EXPECT_FALSE(Physics::Raycast(scene, Ray{{0, 1.5f, -10}, {0, 0, 1}})) << "beside the boxes, along their faces";
    // Starts in the ball, 0.5 above its middle. Unlike a box, whose normal would face back along
    // the ray, a ball gives the direction from its middle to the start.
    const auto inside = Physics::Raycast(scene, Ray{{0, 0.5f, 5}, {0, 0, 1}}, 3);
    ASSERT_TRUE(inside);
    EXPECT_EQ(inside->collider->Object().Name(), "ball");
    EXPECT_NEAR(inside->distance, 0, 1e-5f);
    EXPECT_NEAR(glm::length(inside->normal - Vec3(0, 1, 0)), 0, 1e-5f) << "out from the middle";
    // Switches off the collider alone; its object stays active.
    hidden.SetEnabled(false);
    EXPECT_TRUE(Physics::RaycastAll(scene, ray, 1000, LayerMask{1u << Layers::IgnoreRaycast}).empty())
        << "a collider switched off";
}

// A capsule is its side between two half spheres: a ray meets the side even when it only grazes
// it or starts close to it, and an end beyond the side's reach.
TEST_F(Picking, ACapsuleIsHitOnItsSideAndOnItsEnds) {
    auto& capsule = Add<CapsuleCollider>("capsule", {0, 0, 0});
    capsule.radius = 0.5f;
    capsule.height = 3;  // the side runs from y = -1 to y = 1
    // The lower end's front shows the sum: at y = -1.3 the ray is 0.3 below the end's centre, so
    // it meets the ball sqrt(0.25 - 0.09) = 0.4 before the axis. That gives a distance of 5 - 0.4
    // = 4.6 and a normal of (0, -0.3, -0.4) / 0.5.
    ExpectHits(
        {
            {"the side from afar", Ray{{0, 0.5f, -10}, {0, 0, 1}}, {0, 0, -1}, 9.5f},
            {"the side from close by", Ray{{0, 0, -1}, {0, 0, 1}}, {0, 0, -1}, 0.5f},
            {"grazing the side", Ray{{0.5f, 0, -5}, {0, 0, 1}}, {1, 0, 0}, 5},
            {"the top end from above", Ray{{0, 5, 0}, {0, -1, 0}}, {0, 1, 0}, 3.5f},
            {"the lower end from below, the nearer of the two", Ray{{0, -5, 0}, {0, 1, 0}}, {0, -1, 0}, 3.5f},
            {"the lower end from the front", Ray{{0, -1.3f, -5}, {0, 0, 1}}, {0, -0.6f, -0.8f}, 4.6f},
        },
        1e-3f);
    EXPECT_FALSE(Physics::Raycast(scene, Ray{{0.6f, 0, -5}, {0, 0, 1}})) << "passing beside it";
    EXPECT_FALSE(Physics::Raycast(scene, Ray{{0, 1.6f, -5}, {0, 0, 1}})) << "passing over its top";
}

}  // namespace
}  // namespace Zestory

#include <gtest/gtest.h>

#include <limits>

#include "engine_fixture.h"
#include "support/log_guard.h"

namespace Zestory {
namespace {

void ExpectNear(const Vec3& a, const Vec3& b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(SceneMath, ApproximatelyFollowsTheRelativeAndDenormalRule) {
    struct Case {
        float a, b;
        bool equal;
    };
    const float tiny = std::numeric_limits<float>::denorm_min();
    for (const Case& c : {Case{1.0f, 1.0f + 5e-7f, true}, Case{1.0f, 1.00001f, false}, Case{0.0f, 7 * tiny, true},
                          Case{0.0f, 8 * tiny, false}, Case{1e6f, 1e6f + 0.5f, true}, Case{-2.0f, 2.0f, false}})
        EXPECT_EQ(Approximately(c.a, c.b), c.equal) << c.a << " vs " << c.b;
}

TEST(SceneMath, EulerAnglesRoundTripAndReadBackFrom0To360) {
    ExpectNear(EulerAngles(Euler({10, 200, 30})), {10, 200, 30}, 1e-3f);
    ExpectNear(EulerAngles(Euler({0, -90, 0})), {0, 270, 0}, 1e-3f);
    ExpectNear(EulerAngles(Euler({-30, 0, 0})), {330, 0, 0}, 1e-3f);
    EXPECT_NEAR(Yaw(Euler({0, 45, 0})), 45, 1e-3f);
    // Left-handed, +Y up: a quarter turn of yaw takes forward (+Z) to the right (+X).
    ExpectNear(Euler({0, 90, 0}) * Axis::Forward, Axis::Right);
    // Pitching down by 90 degrees points forward at -Y.
    ExpectNear(Euler({90, 0, 0}) * Axis::Forward, -Axis::Up);
}

// Looking straight up or down, yaw and roll turn about one axis: the angles read back keep it all
// in yaw, and still make the same turn.
TEST(SceneMath, EulerAnglesLookingStraightDownOrUpKeepTheTurnInYaw) {
    for (const Vec3 angles : {Vec3{90, 30, 0}, Vec3{90, 0, 30}, Vec3{-90, 45, 10}, Vec3{90, 200, 0}}) {
        const Quat turn = Euler(angles);
        const Vec3 read = EulerAngles(turn);
        EXPECT_NEAR(read.z, 0, 1e-3f) << angles.x << " " << angles.y << " " << angles.z;
        for (const Vec3 axis : {Axis::Forward, Axis::Up, Axis::Right})
            ExpectNear(Euler(read) * axis, turn * axis, 1e-3f);
    }
}

TEST(SceneMath, LookRotationAndTurningTowards) {
    const Quat look = LookRotation({1, 0, 1});
    ExpectNear(look * Axis::Forward, glm::normalize(Vec3{1, 0, 1}));
    ExpectNear(look * Axis::Up, Axis::Up);
    EXPECT_EQ(LookRotation({0, 0, 0}), IdentityRotation);
    ExpectNear(LookRotation({0, 1, 0}) * Axis::Forward, Axis::Up);  // forward along up still works

    const Quat halfway = RotateTowards(IdentityRotation, Euler({0, 90, 0}), 45);
    EXPECT_NEAR(Yaw(halfway), 45, 1e-3f);
    EXPECT_NEAR(Angle(IdentityRotation, Euler({0, 90, 0})), 90, 1e-3f);
    EXPECT_NEAR(DeltaAngle(350, 10), 20, 1e-4f);
    EXPECT_NEAR(DeltaAngle(10, 350), -20, 1e-4f);
    EXPECT_EQ(Lerp(0.0f, 10.0f, 2.0f), 10.0f) << "t is clamped";
}

// Blends are clamped to their ends; turns blend the short way round, a quaternion's sign aside.
TEST(SceneMath, BlendsStayBetweenTheirEndsAndTurnTheShortWay) {
    ExpectNear(Lerp(Vec3{0, 2, 4}, Vec3{4, 2, 0}, 0.25f), {1, 2, 3});
    ExpectNear(Lerp(Vec3{0, 2, 4}, Vec3{4, 2, 0}, 3), {4, 2, 0});
    // Colours too, each channel, within their ends.
    const Color black{0, 0, 0, 0}, white{1, 0.5f, 0.25f, 1};
    EXPECT_EQ(Lerp(black, white, 0.5f), (Color{0.5f, 0.25f, 0.125f, 0.5f}));
    EXPECT_EQ(Lerp(black, white, 2), white);
    EXPECT_EQ(Lerp(black, white, -1), black);
    const Quat from = Euler({0, 10, 0});
    const Quat to = -Euler({0, 90, 0});  // the same turn written the long way
    for (auto blend : {Slerp, Nlerp}) {
        EXPECT_NEAR(Yaw(blend(from, to, 0.5f)), 50, 1e-2f);
        EXPECT_NEAR(Yaw(blend(from, to, -1)), 10, 1e-3f);
        EXPECT_NEAR(Yaw(blend(from, to, 2)), 90, 1e-3f);
        EXPECT_NEAR(glm::length(blend(from, to, 0.3f)), 1, 1e-5f);
    }
    EXPECT_NEAR(Yaw(Slerp(from, to, 0.25f)), 30, 1e-2f) << "an even pace of turning";
}

TEST(SceneMath, MoveTowardsStepsByTheMostAllowedAndStopsOnTheTarget) {
    struct Case {
        float current, target, maxDelta, expected;
    };
    for (const Case& c : {Case{2, 10, 3, 5}, Case{10, 2, 3, 7}, Case{4, 5, 3, 5}, Case{6, 5, 1, 5}, Case{5, 5, 0, 5}})
        EXPECT_EQ(MoveTowards(c.current, c.target, c.maxDelta), c.expected)
            << c.current << " towards " << c.target << " by " << c.maxDelta;
}

TEST(SceneMath, SmoothDampEasesInWithoutOvershootAndAFrameOfNoTimeChangesNothing) {
    float velocity = 0, at = 0;
    for (int frame = 0; frame < 120; ++frame) {
        const float next = SmoothDamp(at, 10, velocity, 0.3f, 1.0f / 60);
        EXPECT_GE(next, at) << frame;
        EXPECT_LE(next, 10) << frame;
        at = next;
    }
    EXPECT_NEAR(at, 10, 0.01f);
    // A long frame that would carry it past the target stops it there, at rest: it stays.
    velocity = 1000;
    EXPECT_EQ(SmoothDamp(0, 10, velocity, 0.1f, 0.5f), 10);
    EXPECT_EQ(velocity, 0);
    EXPECT_EQ(SmoothDamp(10, 10, velocity, 0.1f, 1.0f / 60), 10);
    // A paused frame keeps the motion, even one that is passing the target right now.
    for (float current : {4.0f, 10.0f}) {
        velocity = 2;
        EXPECT_EQ(SmoothDamp(current, 10, velocity, 0.3f, 0), current);
        EXPECT_EQ(velocity, 2) << current;
    }
}

struct Transforms : Testing::SceneFixture {};

TEST_F(Transforms, WorldPoseFollowsParentsAndReparentingKeepsWhatIsAsked) {
    SceneObject& parent = scene.CreateObject("parent");
    parent.GetTransform().SetLocalPosition({10, 0, 0});
    parent.GetTransform().SetLocalRotation(Euler({0, 90, 0}));
    parent.GetTransform().SetLocalScale({2, 2, 2});
    SceneObject& child = scene.CreateObject("child", &parent);
    child.GetTransform().SetLocalPosition({0, 0, 1});
    ExpectNear(child.GetTransform().Position(), {12, 0, 0});
    ExpectNear(child.GetTransform().Forward(), Axis::Right);
    ExpectNear(parent.GetTransform().InverseTransformPoint({12, 0, 0}), {0, 0, 1});

    // Moving the parent moves the child's cached world pose too.
    parent.GetTransform().SetLocalPosition({0, 5, 0});
    ExpectNear(child.GetTransform().Position(), {2, 5, 0});
    // So do scaling and turning it.
    parent.GetTransform().SetLocalScale({3, 3, 3});
    ExpectNear(child.GetTransform().Position(), {3, 5, 0});
    parent.GetTransform().SetLocalRotation(Quat(1, 0, 0, 0));
    ExpectNear(child.GetTransform().Position(), {0, 5, 3});
    parent.GetTransform().SetLocalScale({2, 2, 2});
    parent.GetTransform().SetLocalRotation(Euler({0, 90, 0}));
    ExpectNear(child.GetTransform().Position(), {2, 5, 0});

    // Out to the scene's root, the world pose becomes the local one, its scale included.
    child.SetParent(nullptr, true);
    ExpectNear(child.GetTransform().LocalPosition(), {2, 5, 0});
    ExpectNear(child.GetTransform().LocalScale(), {2, 2, 2});
    // A turn in world space comes before what the object had already.
    child.GetTransform().Rotate({0, 90, 0}, Space::World);
    ExpectNear(child.GetTransform().Forward(), -Axis::Forward);
    child.GetTransform().SetRotation(Euler({0, 90, 0}));
    child.SetParent(&parent, true);
    ExpectNear(child.GetTransform().LocalScale(), {1, 1, 1});

    SceneObject& other = scene.CreateObject("other");
    other.GetTransform().SetLocalPosition({1, 1, 1});
    child.SetParent(&other, true);
    ExpectNear(child.GetTransform().Position(), {2, 5, 0});
    ExpectNear(child.GetTransform().LossyScale(), {2, 2, 2});
    ExpectNear(child.GetTransform().Forward(), Axis::Right);

    child.SetParent(&parent, false);
    ExpectNear(child.GetTransform().LocalPosition(), {1, 4, -1});
    ExpectNear(child.GetTransform().Position(), parent.GetTransform().TransformPoint({1, 4, -1}));
    EXPECT_EQ(child.Parent(), &parent);
    EXPECT_EQ(child.SiblingIndex(), 0);

    // Directions turn only; vectors turn and scale but do not move; a pose is set in one go,
    // its turn made whole.
    const Transform& frame = parent.GetTransform();
    ExpectNear(frame.TransformDirection(Axis::Forward), Axis::Right);
    ExpectNear(frame.InverseTransformDirection(Axis::Right), Axis::Forward);
    ExpectNear(frame.TransformVector({0, 0, 1}), {2, 0, 0});
    ExpectNear(frame.InverseTransformVector({2, 0, 0}), {0, 0, 1});
    child.GetTransform().SetLocalPose({0, 1, 0}, Quat(2, 0, 0, 0));
    ExpectNear(child.GetTransform().Position(), {0, 7, 0});
    ExpectNear(child.GetTransform().Forward(), Axis::Right);
}

// A copy made under another parent stands where the original stands when asked to keep its world
// pose; otherwise it keeps the original's local pose under its new parent.
TEST_F(Transforms, ACopyUnderAnotherParentKeepsTheWorldPoseOnlyWhenAsked) {
    SceneObject& from = scene.CreateObject("from");
    from.GetTransform().SetLocalPosition({10, 0, 0});
    from.GetTransform().SetLocalRotation(Euler({0, 90, 0}));
    SceneObject& original = scene.CreateObject("original", &from);
    original.GetTransform().SetLocalPosition({0, 0, 1});
    SceneObject& to = scene.CreateObject("to");
    to.GetTransform().SetLocalPosition({0, 3, 0});
    for (const bool keep : {true, false}) {
        SceneObject& copy = scene.Clone(original, &to, keep);
        EXPECT_EQ(copy.Parent(), &to);
        if (keep) {
            ExpectNear(copy.GetTransform().Position(), {11, 0, 0});
            ExpectNear(copy.GetTransform().Forward(), Axis::Right);
        } else {
            ExpectNear(copy.GetTransform().Position(), {0, 3, 1});
            ExpectNear(copy.GetTransform().Forward(), Axis::Forward);
        }
    }
}

TEST_F(Transforms, ReparentingUnderItselfIsRefused) {
    SceneObject& a = scene.CreateObject("a");
    SceneObject& b = scene.CreateObject("b", &a);
    Testing::ExpectLogError expected("cannot be moved under itself");
    a.SetParent(&b);
    EXPECT_EQ(b.Parent(), &a);
    EXPECT_EQ(a.Parent(), nullptr);
}

// Nor can an object move under one of another scene, or under one being destroyed.
TEST_F(Transforms, ReparentingOutOfTheSceneOrUnderADestroyedObjectIsRefused) {
    Scene other(loop, resources);
    SceneObject& elsewhere = other.CreateObject("elsewhere");
    SceneObject& doomed = scene.CreateObject("doomed");
    SceneObject& o = scene.CreateObject("o");
    doomed.Destroy();
    Testing::ExpectLogError expected("an object can only move within its scene");
    for (SceneObject* target : {&elsewhere, &doomed}) {
        o.SetParent(target);
        EXPECT_EQ(o.Parent(), nullptr) << target->Name();
    }
    EXPECT_EQ(expected.Count(), 2);
}

// Turned and moved by its own axes or by the world's: an object facing right that rolls about its
// own forward still faces right, and one moved forward by its own axes goes right.
TEST_F(Transforms, TurnsAndMovesGoByItsOwnAxesOrTheWorlds) {
    Transform& t = scene.CreateObject("o").GetTransform();
    const struct {
        Space space;
        Vec3 forward, position;
    } cases[] = {{Space::Self, Axis::Right, {1, 0, 0}}, {Space::World, Axis::Up, {0, 0, 1}}};
    for (const auto& c : cases) {
        t.SetLocalPosition({0, 0, 0});
        t.SetLocalRotation(Euler({0, 90, 0}));
        t.Translate({0, 0, 1}, c.space);
        ExpectNear(t.Position(), c.position);
        t.Rotate({0, 0, 90}, c.space);
        ExpectNear(glm::abs(t.Forward()), glm::abs(c.forward));
    }
}

// Looking at a point turns to it however near it is; looking at the point it stands on leaves
// the turn as it was.
TEST_F(Transforms, LookAtTurnsToANearPointAndKeepsItsTurnForItsOwnPlace) {
    SceneObject& o = scene.CreateObject("o");
    Transform& t = o.GetTransform();
    t.SetPosition({1, 0, 0});
    t.LookAt({1.5f, 0, 0});
    ExpectNear(t.Forward(), Axis::Right);
    t.LookAt({1, 0, 0});
    ExpectNear(t.Forward(), Axis::Right);
}

TEST_F(Transforms, NegativeXScaleMirrors) {
    SceneObject& o = scene.CreateObject("o");
    o.GetTransform().SetLocalScale({-1, 1, 1});
    ExpectNear(o.GetTransform().TransformPoint({1, 2, 3}), {-1, 2, 3});
}

TEST_F(Transforms, SiblingOrderCanBeChanged) {
    SceneObject& parent = scene.CreateObject("p");
    SceneObject& a = scene.CreateObject("a", &parent);
    SceneObject& b = scene.CreateObject("b", &parent);
    SceneObject& c = scene.CreateObject("c", &parent);
    c.SetAsFirstSibling();
    a.SetSiblingIndex(99);
    EXPECT_EQ(&parent.GetChild(0), &c);
    EXPECT_EQ(&parent.GetChild(1), &b);
    EXPECT_EQ(&parent.GetChild(2), &a);
    c.SetAsLastSibling();  // a window brought to the front
    EXPECT_EQ(&parent.GetChild(0), &b);
    EXPECT_EQ(&parent.GetChild(1), &a);
    EXPECT_EQ(&parent.GetChild(2), &c);
}

TEST_F(Transforms, RectsLayOutAgainstTheirParentsRect) {
    SceneObject& canvas = scene.CreateObject("canvas", nullptr, true);
    RectTransform& screen = *canvas.GetRectTransform();
    screen.SetSizeDelta({1080, 1920});

    SceneObject& panel = scene.CreateObject("panel", &canvas, true);
    RectTransform& rect = *panel.GetRectTransform();
    rect.SetAnchors({0, 0}, {1, 0});  // stretched along the bottom edge
    rect.SetPivot({0.5f, 0});
    rect.SetSizeDelta({-40, 200});
    rect.SetAnchoredPosition({0, 16});
    EXPECT_EQ(rect.Size(), (Vec2{1040, 200}));
    ExpectNear(rect.LocalPosition(), {0, -960 + 16, 0});
    EXPECT_EQ(rect.OffsetMin(), (Vec2{20, 16}));
    EXPECT_EQ(rect.OffsetMax(), (Vec2{-20, 216}));

    // The parent grows: the stretched child follows.
    screen.SetSizeDelta({1200, 1920});
    EXPECT_EQ(rect.Size(), (Vec2{1160, 200}));

    const auto corners = rect.WorldCorners();
    ExpectNear(corners[0], {-580, -944, 0});
    ExpectNear(corners[2], {580, -744, 0});

    rect.SetOffsetMin({0, 0});
    EXPECT_EQ(rect.Size(), (Vec2{1180, 216}));
    // The top right corner alone moves, and the rect is placed by it at once.
    rect.SetOffsetMax({-10, 300});
    EXPECT_EQ(rect.OffsetMin(), (Vec2{0, 0}));
    EXPECT_EQ(rect.OffsetMax(), (Vec2{-10, 300}));
    ExpectNear(rect.WorldCorners()[0], {-600, -960, 0});
    ExpectNear(rect.WorldCorners()[2], {590, -660, 0});

    // Moving it by world position keeps anchored position in step.
    rect.SetPosition({10, -900, 0});
    EXPECT_NEAR(rect.AnchoredPosition().x, 10, 1e-3f);
    EXPECT_NEAR(rect.AnchoredPosition().y, 60, 1e-3f);

    // Each anchor alone moves the rect's edge with it.
    rect.SetAnchors({0, 0}, {0, 0});
    rect.SetSizeDelta({100, 100});
    rect.SetAnchorMax({1, 0});
    EXPECT_EQ(rect.Size(), (Vec2{1300, 100}));
    rect.SetAnchorMin({0.5f, 0});
    EXPECT_EQ(rect.Size(), (Vec2{700, 100}));

    // Moved under another rect, keeping its layout rather than its place, it lays out against
    // the new parent's rect.
    SceneObject& small = scene.CreateObject("small", &canvas, true);
    small.GetRectTransform()->SetSizeDelta({300, 100});
    panel.SetParent(&small, false);
    EXPECT_EQ(rect.Size(), (Vec2{250, 100}));
    // Its anchor point is three quarters along the new parent's bottom edge, its offset the same.
    EXPECT_NEAR(rect.AnchoredPosition().x, 10, 1e-3f);
    ExpectNear(rect.LocalPosition(), {-150 + 225 + 10, -50 + 60, 0}, 1e-3f);
}

// A rect holds the points on its four edges and its corners, and none a step outside any of them.
TEST(Rects, HoldTheirEdgesAndNothingPastThem) {
    const RectTransform::Rect rect{{10, 20}, {30, 40}};
    for (const Vec2 in : {Vec2{10, 30}, Vec2{40, 30}, Vec2{20, 20}, Vec2{20, 60}, Vec2{10, 20}, Vec2{40, 60}})
        EXPECT_TRUE(rect.Contains(in)) << in.x << "," << in.y;
    for (const Vec2 out : {Vec2{9.99f, 30}, Vec2{40.01f, 30}, Vec2{20, 19.99f}, Vec2{20, 60.01f}})
        EXPECT_FALSE(rect.Contains(out)) << out.x << "," << out.y;
}

TEST_F(Transforms, ALayerSetRecursivelyReachesEveryDescendant) {
    SceneObject& root = scene.CreateObject("root");
    SceneObject& child = scene.CreateObject("child", &root);
    SceneObject& grandchild = scene.CreateObject("grandchild", &child);
    child.SetLayerRecursively(5);
    EXPECT_EQ(root.layer, 0);
    EXPECT_EQ(child.layer, 5);
    EXPECT_EQ(grandchild.layer, 5);
}

}  // namespace
}  // namespace Zestory

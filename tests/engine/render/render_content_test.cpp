// What content writes into the drawing and hit-testing components: every field a template sets
// reaches the component, each set to a value other than its default.

#include <gtest/gtest.h>

#include "../engine_fixture.h"
#include "engine/render/camera.h"
#include "engine/render/collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_renderer.h"

namespace Zestory {
namespace {

// SetUp runs before each test body, so the yaml in a test can name Materials/Stove and
// Textures/Dot; both are named without the extension they are written with.
struct RenderContent : Testing::SceneFixture {
    void SetUp() override {
        files.Write(
            "Textures/Dot.svg",
            R"(<svg xmlns="http://www.w3.org/2000/svg" width="2" height="2"><rect width="2" height="2"/></svg>)");
        files.Write("Materials/Stove.yaml", "asset: Material\nshader: Zs/Unlit/Color\n");
    }

    // Builds an object from the yaml through Make and hands back its T. The reference points at
    // the component on that object, not at a copy, so it must not outlive the object.
    template <class T>
    T& Component(const std::string& name, const std::string& yaml) {
        T* component = Make(name, yaml).GetComponent<T>();
        // A throw rather than an ASSERT, which GoogleTest allows only in functions returning void;
        // the exception ends the test as a failure before a null pointer is dereferenced.
        if (!component) throw std::runtime_error("no component made");
        return *component;
    }
};

TEST_F(RenderContent, AMeshRendererReadsItsShapeMaterialAndOrder) {
    const auto& r = Component<MeshRenderer>(
        "Stove",
        "MeshRenderer: {shape: {kind: Cylinder, radius: 0.25, height: 2, segments: 8}, material: Materials/Stove, "
        "sortingOrder: 3}\n");
    // Fields the yaml leaves out keep their defaults here, so only the four that it names are set.
    MeshShape expected;
    expected.kind = ShapeKind::Cylinder;
    expected.radius = 0.25f;
    expected.height = 2;
    expected.segments = 8;
    EXPECT_EQ(r.shape, expected);
    // This compares pointers, not vertices: it holds because equal shapes build to one shared
    // mesh.
    EXPECT_EQ(r.GetMesh(), expected.Build());
    EXPECT_EQ(r.SharedMaterialHandle(), resources.Load<Material>("Materials/Stove"));
    EXPECT_EQ(r.sortingOrder, 3);
    // A turned shape takes its profile, and a box its size and rounding.
    const auto& pot = Component<MeshRenderer>(
        "Pot",
        "MeshRenderer: {shape: {kind: Lathe, profile: [[0, 0], [0.5, 0], [0.5, 1]]}, material: Materials/Stove}\n");
    // The points must arrive complete and in order, since a lathe joins each one to the next.
    EXPECT_EQ(pot.shape.profile, (std::vector<Vec2>{{0, 0}, {0.5f, 0}, {0.5f, 1}}));
    const auto& crate = Component<MeshRenderer>(
        "Crate",
        "MeshRenderer: {shape: {kind: RoundedBox, size: [1, 2, 3], radius: 0.1, edgeSegments: 3, tube: 0.2, "
        "rings: 5}, material: Materials/Stove}\n");
    EXPECT_EQ(crate.shape.size, Vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(crate.shape.radius, 0.1f);
    EXPECT_EQ(crate.shape.edgeSegments, 3);
    // Shapes::RoundedBox takes a size, a radius and one segment count, so tube and rings do not
    // shape this mesh. They are set to show that they are read whatever the kind.
    EXPECT_FLOAT_EQ(crate.shape.tube, 0.2f);
    EXPECT_EQ(crate.shape.rings, 5);
}

TEST_F(RenderContent, ABlobShadowAndParticlesReadEveryField) {
    const auto& shadow = Component<BlobShadow>(
        "Shadow",
        "BlobShadow: {size: [2, 3], offset: [0, 0.5, 1], onGround: true, groundHeight: 4, material: Materials/Stove, "
        "sortingOrder: -2}\n");
    EXPECT_EQ(shadow.size, Vec2(2, 3));
    EXPECT_EQ(shadow.offset, Vec3(0, 0.5f, 1));
    EXPECT_TRUE(shadow.onGround);
    EXPECT_FLOAT_EQ(shadow.groundHeight, 4);
    EXPECT_EQ(shadow.material, resources.Load<Material>("Materials/Stove"));
    // Below zero, so an order read as unsigned or clamped at zero would fail.
    EXPECT_EQ(shadow.sortingOrder, -2);

    const auto& particles = Component<ParticleRenderer>(
        "Sparks", "ParticleRenderer: {material: Materials/Stove, texture: Textures/Dot, sortingOrder: 5}\n");
    EXPECT_EQ(particles.material, resources.Load<Material>("Materials/Stove"));
    EXPECT_EQ(particles.texture, resources.Load<Texture>("Textures/Dot"));
    EXPECT_EQ(particles.sortingOrder, 5);
}

TEST_F(RenderContent, CollidersReadTheirCentreAndSize) {
    files.Write("Colliders.yaml",
                "Box: {BoxCollider: {center: [1, 2, 3], size: [4, 5, 6]}}\n"
                "Ball: {SphereCollider: {center: [0, 1, 0], radius: 2}}\n"
                "Pill: {CapsuleCollider: {center: [0, 0, 1], radius: 0.25, height: 3}}\n");
    // The file's three top-level keys become objects found by name under the one returned.
    SceneObject* made = scene.Instantiate("Colliders");
    ASSERT_TRUE(made);
    const auto* box = made->Find("Box")->GetComponent<BoxCollider>();
    const auto* ball = made->Find("Ball")->GetComponent<SphereCollider>();
    const auto* pill = made->Find("Pill")->GetComponent<CapsuleCollider>();
    // Stops the test here if a component was not made, before the checks below dereference it.
    ASSERT_TRUE(box && ball && pill);
    // The box's six numbers all differ, so swapped axes, or a center read as the size, would show.
    EXPECT_EQ(box->center, Vec3(1, 2, 3));
    EXPECT_EQ(box->size, Vec3(4, 5, 6));
    EXPECT_EQ(ball->center, Vec3(0, 1, 0));
    EXPECT_FLOAT_EQ(ball->radius, 2);
    EXPECT_EQ(pill->center, Vec3(0, 0, 1));
    EXPECT_FLOAT_EQ(pill->radius, 0.25f);
    EXPECT_FLOAT_EQ(pill->height, 3);
}

TEST_F(RenderContent, ACameraReadsItsClipsBackgroundAndViewport) {
    // The colour needs its quotes: in YAML a # after a space starts a comment, and the value would
    // be lost.
    const auto& c = Component<Camera>(
        "Cam",
        "Camera: {nearClip: 0.5, farClip: 40, orthographicSize: 3, depth: 2, backgroundColor: '#FF0000', "
        "viewport: [0, 0.5, 1, 0.5]}\n");
    EXPECT_FLOAT_EQ(c.nearClip, 0.5f);
    EXPECT_FLOAT_EQ(c.farClip, 40);
    EXPECT_FLOAT_EQ(c.orthographicSize, 3);
    EXPECT_FLOAT_EQ(c.depth, 2);
    // Six hex digits give no alpha, which must then come out as 1; FF is 255 of 255, so red is 1
    // as well.
    EXPECT_EQ(c.backgroundColor, (Color{1, 0, 0, 1}));
    EXPECT_EQ(c.viewport, Vec4(0, 0.5f, 1, 0.5f));
}

}  // namespace
}  // namespace Zestory

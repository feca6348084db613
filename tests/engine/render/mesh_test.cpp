#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/render/mesh.h"

namespace Zestory {
namespace {

struct ShapeCase {
    const char* name;
    Mesh mesh;
    Vec3 size;  // of the bounds
};

std::vector<ShapeCase> Cases() {
    const Vec2 pot[] = {{0, 0}, {0.5f, 0}, {0.5f, 0}, {0.6f, 0.8f}, {0.6f, 0.8f}, {0, 0.8f}};
    std::vector<ShapeCase> cases;
    cases.push_back({"box", Shapes::Box({1, 2, 3}), {1, 2, 3}});
    cases.push_back({"rounded box", Shapes::RoundedBox({1.2f, 0.8f, 1}, 0.15f, 4), {1.2f, 0.8f, 1}});
    cases.push_back({"cylinder", Shapes::Cylinder(0.5f, 2, 24), {1, 2, 1}});
    cases.push_back({"sphere", Shapes::Sphere(0.5f, 24, 16), {1, 1, 1}});
    cases.push_back({"capsule", Shapes::Capsule(0.25f, 1.5f, 24, 8), {0.5f, 1.5f, 0.5f}});
    cases.push_back({"lathe", Shapes::Lathe(pot, 32), {1.2f, 0.8f, 1.2f}});
    cases.push_back({"torus", Shapes::Torus(0.5f, 0.1f, 24, 12), {1.2f, 0.2f, 1.2f}});
    return cases;
}

// Every generated shape is convex except the torus, so each face must point away from the
// middle, and agree with its vertices' normals: a wrong winding would be culled away.
TEST(Shapes, FacesPointOutwardAndNormalsAgree) {
    for (ShapeCase& c : Cases()) {
        const Mesh& m = c.mesh;
        ASSERT_GT(m.TriangleCount(), 0) << c.name;
        EXPECT_EQ(m.normals.size(), m.positions.size()) << c.name;
        EXPECT_EQ(m.uvs.size(), m.positions.size()) << c.name;
        ASSERT_LT(*std::max_element(m.indices.begin(), m.indices.end()), m.positions.size()) << c.name;
        const Vec3 middle = m.GetBounds().Center();
        int inward = 0, disagreeing = 0;
        for (std::size_t i = 0; i < m.indices.size(); i += 3) {
            const Vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]],
                       d = m.positions[m.indices[i + 2]];
            const Vec3 face = glm::cross(b - a, d - a);
            const Vec3 centroid = (a + b + d) / 3.0f;
            Vec3 away = centroid - middle;
            if (std::string(c.name) == "torus") {
                // Away from the tube's own centre line.
                const Vec3 flat(centroid.x, 0, centroid.z);
                away = centroid - glm::normalize(flat) * 0.5f;
            }
            if (glm::dot(face, away) <= 0) ++inward;
            const Vec3 n = m.normals[m.indices[i]] + m.normals[m.indices[i + 1]] + m.normals[m.indices[i + 2]];
            if (glm::dot(face, n) <= 0) ++disagreeing;
        }
        EXPECT_EQ(inward, 0) << c.name;
        EXPECT_EQ(disagreeing, 0) << c.name;
        for (const Vec3& n : m.normals) EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f) << c.name;
        const Vec3 size = m.GetBounds().Size();
        // Poles, rims and ends lie exactly as high as asked; only round sides fall short of a box.
        EXPECT_NEAR(size.y, c.size.y, 1e-5f) << c.name << " height";
        for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(size[axis], c.size[axis], 0.02f) << c.name << " axis " << axis;
    }
}

// Every shape is its own mirror image across its middle: a missing point on one side shows as
// a dent or a slope where the other side is flat.
TEST(Shapes, EachShapeIsItsOwnMirrorImage) {
    for (ShapeCase& c : Cases()) {
        const Mesh& m = c.mesh;
        const float middle = m.GetBounds().Center().x;
        int unmatched = 0;
        for (const Vec3& p : m.positions) {
            const Vec3 mirrored(2 * middle - p.x, p.y, p.z);
            const bool found = std::any_of(m.positions.begin(), m.positions.end(),
                                           [&](const Vec3& q) { return glm::distance(q, mirrored) < 1e-4f; });
            if (!found) ++unmatched;
        }
        EXPECT_EQ(unmatched, 0) << c.name;
    }
}

// A profile of one point turns into nothing; two points already make a band.
TEST(Shapes, ALatheNeedsTwoProfilePoints) {
    const Vec2 one[] = {{1, 0}};
    EXPECT_TRUE(Shapes::Lathe(one, 16).positions.empty());
    EXPECT_TRUE(Shapes::Lathe(one, 16).indices.empty());
    const Vec2 two[] = {{1, 0}, {1, 1}};
    const Mesh band = Shapes::Lathe(two, 16);
    EXPECT_FALSE(band.indices.empty());
    EXPECT_NEAR(band.GetBounds().Size().y, 1, 1e-5f);
}

// The normals of a lathe's vertices along +X, which are its profile's points in order (a point on
// the axis left out).
std::vector<Vec3> ProfileNormals(const Mesh& m) {
    std::vector<Vec3> normals;
    for (std::size_t i = 0; i < m.positions.size(); ++i)
        if (std::abs(m.positions[i].z) < 1e-6f && m.positions[i].x > 0 && m.uvs[i].x == 0)
            normals.push_back(m.normals[i]);
    return normals;
}

// A repeated profile point makes a sharp edge: the copy that ends the side before faces across
// that side, the copy that starts the next across the next, whether the repeat is at a corner or at
// the profile's start.
TEST(Shapes, RepeatedProfilePointMakesASharpEdge) {
    const Vec3 down{0, -1, 0}, out{1, 0, 0}, slope = glm::normalize(Vec3(1, -1, 0));
    const struct {
        const char* name;
        std::vector<Vec2> profile;
        std::vector<Vec3> normals;
    } cases[] = {
        {"a puck's bottom rim", {{0, 0}, {1, 0}, {1, 0}, {1, 1}}, {down, out, out}},
        {"a repeat at the start", {{1, 0}, {1, 0}, {2, 1}}, {out, slope, slope}},
    };
    for (const auto& c : cases) {
        const std::vector<Vec3> normals = ProfileNormals(Shapes::Lathe(c.profile, 8));
        ASSERT_EQ(normals.size(), c.normals.size()) << c.name;
        for (std::size_t i = 0; i < normals.size(); ++i)
            EXPECT_LT(glm::distance(normals[i], c.normals[i]), 1e-5f)
                << c.name << ", point " << i << ": " << normals[i].x << " " << normals[i].y;
    }
}

// At a bend of a lathe's profile the surface stays smooth: the normal there is across the sum of
// the two sides meeting at it, as long as each.
TEST(Shapes, ALathesNormalAtABendLiesBetweenItsTwoSides) {
    const Vec2 bent[] = {{1, 0}, {1, 1}, {2, 2}};
    const std::vector<Vec3> normals = ProfileNormals(Shapes::Lathe(bent, 8));
    ASSERT_EQ(normals.size(), 3u);
    const auto near = [](Vec3 a, Vec3 b) { return glm::distance(a, b) < 1e-5f; };
    EXPECT_TRUE(near(normals[0], Vec3(1, 0, 0)));
    EXPECT_TRUE(near(normals[1], glm::normalize(Vec3(2, -1, 0)))) << normals[1].x << " " << normals[1].y;
    EXPECT_TRUE(near(normals[2], glm::normalize(Vec3(1, -1, 0)))) << normals[2].x << " " << normals[2].y;

    // Where the profile turns straight back on itself, the normal stands across the way it came.
    const Vec2 folded[] = {{0.5f, 0}, {1, 0}, {0.5f, 0}};
    const Mesh f = Shapes::Lathe(folded, 8);
    int checked = 0;
    for (std::size_t i = 0; i < f.positions.size(); ++i)
        if (std::abs(f.positions[i].z) < 1e-6f && f.positions[i].x > 0.9f && f.uvs[i].x == 0) {
            EXPECT_TRUE(near(f.normals[i], Vec3(0, -1, 0))) << f.normals[i].x << " " << f.normals[i].y;
            ++checked;
        }
    EXPECT_EQ(checked, 1);
}

// The texture of a shape turned about its axis starts and ends on one seam, the side towards +X,
// from top to bottom: no part of it is turned the other way.
TEST(Shapes, ATurnedShapesTextureSeamIsOneLineTowardsX) {
    for (ShapeCase& c : Cases()) {
        const std::string name = c.name;
        if (name == "box" || name == "rounded box" || name == "torus") continue;
        int seam = 0;
        for (std::size_t i = 0; i < c.mesh.positions.size(); ++i) {
            if (c.mesh.uvs[i].x != 0) continue;
            ++seam;
            EXPECT_GE(c.mesh.positions[i].x, -1e-5f) << name << " " << i;
            EXPECT_NEAR(c.mesh.positions[i].z, 0, 1e-5f) << name << " " << i;
        }
        EXPECT_GT(seam, 0) << name;
    }
}

// A capsule's texture runs along it by the distance over its surface, from the bottom pole to the
// top one: the caps take their arcs, the straight middle its length.
TEST(Shapes, ACapsulesTextureRunsAlongItsSurfaceFromPoleToPole) {
    const float radius = 0.25f, height = 1.5f, middle = height / 2 - radius;
    const float pi = 3.14159265f, total = 2 * middle + pi * radius;
    const Mesh m = Shapes::Capsule(radius, height, 8, 4);
    int seam = 0;
    for (std::size_t i = 0; i < m.positions.size(); ++i) {
        if (m.uvs[i].x != 0) continue;
        ++seam;
        const float y = m.positions[i].y;
        const float along = y < -middle  ? radius * (pi / 2 + std::asin(std::clamp((y + middle) / radius, -1.0f, 1.0f)))
                            : y > middle ? 2 * middle + pi / 2 * radius +
                                               radius * std::asin(std::clamp((y - middle) / radius, -1.0f, 1.0f))
                                         : pi / 2 * radius + (y + middle);
        EXPECT_NEAR(m.uvs[i].y, along / total, 1e-4f) << "at height " << y;
    }
    EXPECT_EQ(seam, 2 * (4 + 1));
}

// A lathe's texture runs once around it and once along its profile, from the first point to the last.
TEST(Shapes, ALathesTextureSpansItsProfileAndItsTurn) {
    const Vec2 pot[] = {{0, 0}, {0.5f, 0}, {0.6f, 0.8f}, {0, 0.8f}};
    const Mesh m = Shapes::Lathe(pot, 8);
    ASSERT_EQ(m.uvs.size(), m.positions.size());
    float lowV = 1, highV = 0, lowU = 1, highU = 0;
    for (const Vec2& uv : m.uvs) {
        lowU = std::min(lowU, uv.x), highU = std::max(highU, uv.x);
        lowV = std::min(lowV, uv.y), highV = std::max(highV, uv.y);
    }
    EXPECT_FLOAT_EQ(lowU, 0);
    EXPECT_FLOAT_EQ(highU, 1);
    EXPECT_FLOAT_EQ(lowV, 0);
    EXPECT_FLOAT_EQ(highV, 1);
}

// Recalculated normals are the faces' normals; a point that no face uses looks up.
// A quad's texture runs across it the way it lies: each corner takes the matching corner of the texture.
TEST(Shapes, AQuadsTextureCornersMatchItsCornersAndEveryCornerFacesBack) {
    const Mesh quad = Shapes::Quad({2, 4});
    ASSERT_EQ(quad.uvs.size(), quad.positions.size());
    ASSERT_EQ(quad.normals.size(), quad.positions.size());
    for (std::size_t i = 0; i < quad.positions.size(); ++i) {
        EXPECT_EQ(quad.uvs[i], Vec2(quad.positions[i].x / 2 + 0.5f, quad.positions[i].y / 4 + 0.5f)) << i;
        EXPECT_EQ(quad.normals[i], Vec3(0, 0, -1)) << i;
    }
    EXPECT_EQ(quad.TriangleCount(), 2);
    // A plane lies flat, facing up, its texture's v along +Z.
    const Mesh plane = Shapes::Plane({2, 4});
    ASSERT_EQ(plane.positions.size(), 4u);
    ASSERT_EQ(plane.uvs.size(), 4u);
    for (std::size_t i = 0; i < plane.positions.size(); ++i) {
        EXPECT_EQ(plane.positions[i].y, 0) << i;
        EXPECT_EQ(plane.uvs[i], Vec2(plane.positions[i].x / 2 + 0.5f, plane.positions[i].z / 4 + 0.5f)) << i;
        EXPECT_EQ(plane.normals[i], Vec3(0, 1, 0)) << i;
    }
    EXPECT_EQ(plane.GetBounds().Size(), Vec3(2, 0, 4));
    EXPECT_EQ(plane.TriangleCount(), 2);
}

// Each of a box's six faces shows the whole texture once: its four corners take the texture's four.
TEST(Shapes, EachFaceOfABoxShowsTheWholeTexture) {
    const Mesh box = Shapes::Box({1, 2, 3});
    ASSERT_EQ(box.positions.size(), 24u);
    EXPECT_EQ(box.TriangleCount(), 12);
    for (const Vec3 normal :
         {Vec3(1, 0, 0), Vec3(-1, 0, 0), Vec3(0, 1, 0), Vec3(0, -1, 0), Vec3(0, 0, 1), Vec3(0, 0, -1)}) {
        std::vector<std::pair<float, float>> corners;
        for (std::size_t i = 0; i < box.positions.size(); ++i)
            if (box.normals[i] == normal) {
                corners.emplace_back(box.uvs[i].x, box.uvs[i].y);
                EXPECT_NEAR(glm::dot(box.positions[i], normal), glm::dot(Vec3(0.5f, 1, 1.5f), glm::abs(normal)), 1e-6f);
            }
        std::sort(corners.begin(), corners.end());
        EXPECT_EQ(corners, (std::vector<std::pair<float, float>>{{0, 0}, {0, 1}, {1, 0}, {1, 1}}))
            << normal.x << " " << normal.y << " " << normal.z;
    }
}

// On every face of a box, square or rounded, the texture runs the same way: across along the
// face's own across, up along its up, so no face shows it mirrored.
TEST(Shapes, EachBoxFaceShowsItsTextureTheRightWayRound) {
    // Each face's normal and the directions its texture's u and v follow.
    const struct {
        Vec3 n, u, v;
    } faces[] = {{{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
                 {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
                 {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}};
    for (const auto& [name, mesh] :
         {std::pair{"box", Shapes::Box({1, 2, 3})}, std::pair{"rounded box", Shapes::RoundedBox({1, 2, 3}, 0.2f, 2)}}) {
        for (const auto& f : faces) {
            int checked = 0;
            for (std::size_t i = 0; i < mesh.positions.size(); ++i)
                for (std::size_t k = 0; k < mesh.positions.size(); ++k) {
                    if (glm::distance(mesh.normals[i], f.n) > 1e-4f || glm::distance(mesh.normals[k], f.n) > 1e-4f)
                        continue;
                    const float du = glm::dot(mesh.positions[k] - mesh.positions[i], f.u);
                    const float dv = glm::dot(mesh.positions[k] - mesh.positions[i], f.v);
                    if (du > 1e-4f) {
                        EXPECT_GT(mesh.uvs[k].x, mesh.uvs[i].x) << name << " across " << f.n.x << f.n.y << f.n.z;
                        ++checked;
                    }
                    if (dv > 1e-4f) {
                        EXPECT_GT(mesh.uvs[k].y, mesh.uvs[i].y) << name << " up " << f.n.x << f.n.y << f.n.z;
                    }
                }
            EXPECT_GT(checked, 0) << name;
        }
    }
}

TEST(Shapes, RecalculatedNormalsFollowTheFacesAndAnUnusedPointLooksUp) {
    Mesh m;
    m.positions = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {5, 5, 5}};
    // A trailing index short of a triangle makes no face; the index past it stays in memory
    // after the pop, so reading past the end would make one of points 3, 1 and 0.
    m.indices = {0, 1, 2, 3, 1, 0};
    m.indices.pop_back();
    m.RecalculateNormals();
    ASSERT_EQ(m.normals.size(), 4u);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(glm::distance(m.normals[std::size_t(i)], Vec3(0, 1, 0)), 0, 1e-6f) << i;
    EXPECT_EQ(m.normals[3], Vec3(0, 1, 0));
    // A face standing upright faces along its winding, not up.
    Mesh wall;
    wall.positions = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    wall.indices = {0, 1, 2};
    wall.RecalculateNormals();
    for (const Vec3& n : wall.normals) EXPECT_NEAR(glm::distance(n, Vec3(0, 0, -1)), 0, 1e-6f);
}

TEST(Shapes, EqualShapesShareOneMesh) {
    MeshShape a;
    a.kind = ShapeKind::RoundedBox;
    a.size = {1, 0.5f, 1};
    a.radius = 0.1f;
    MeshShape b = a;
    const auto first = a.Build();
    EXPECT_EQ(first, b.Build());
    b.radius = 0.2f;
    EXPECT_NE(first, b.Build());
    EXPECT_EQ(MeshShape{}.Build(), nullptr);
}

// A shape asked for too few segments or rings gets the least that still makes it, the same mesh
// as asked for those.
TEST(Shapes, TooFewSegmentsOrRingsMakeTheLeastShape) {
    const auto same = [](const Mesh& a, const Mesh& b) { return a.positions == b.positions; };
    EXPECT_TRUE(same(Shapes::Torus(0.5f, 0.1f, 1, 2), Shapes::Torus(0.5f, 0.1f, 3, 3)));
    EXPECT_FALSE(same(Shapes::Torus(0.5f, 0.1f, 4, 3), Shapes::Torus(0.5f, 0.1f, 3, 3)));
    EXPECT_TRUE(same(Shapes::Sphere(0.5f, 8, 1), Shapes::Sphere(0.5f, 8, 2)));
    EXPECT_TRUE(same(Shapes::Cylinder(0.5f, 1, 2), Shapes::Cylinder(0.5f, 1, 3)));
    EXPECT_FALSE(same(Shapes::Cylinder(0.5f, 1, 3), Shapes::Cylinder(0.5f, 1, 4))) << "three sides are enough";
    EXPECT_TRUE(same(Shapes::Capsule(0.25f, 1, 8, 0), Shapes::Capsule(0.25f, 1, 8, 1)));
    EXPECT_FALSE(same(Shapes::Capsule(0.25f, 1, 8, 2), Shapes::Capsule(0.25f, 1, 8, 1)));

    // A box rounded by nothing, or along no segments, is the plain box.
    EXPECT_TRUE(same(Shapes::RoundedBox({1, 2, 3}, 0, 4), Shapes::Box({1, 2, 3})));
    EXPECT_TRUE(same(Shapes::RoundedBox({1, 2, 3}, 0.2f, 0), Shapes::Box({1, 2, 3})));
    EXPECT_FALSE(same(Shapes::RoundedBox({1, 2, 3}, 0.2f, 1), Shapes::Box({1, 2, 3})));

    // A template's shape: at least 3 segments and 1 ring (3 sides for a torus).
    const auto built = [](ShapeKind kind, int segments, int rings) {
        MeshShape shape;
        shape.kind = kind;
        shape.radius = 0.25f;
        shape.height = 1;
        shape.tube = 0.1f;
        shape.segments = segments;
        shape.rings = rings;
        return shape.Build();
    };
    EXPECT_TRUE(same(*built(ShapeKind::Capsule, 1, 0), Shapes::Capsule(0.25f, 1, 3, 1)));
    EXPECT_TRUE(same(*built(ShapeKind::Torus, 2, 1), Shapes::Torus(0.25f, 0.1f, 3, 3)));
    // And at most 256 segments and 128 rings.
    EXPECT_TRUE(same(*built(ShapeKind::Sphere, 1000, 500), Shapes::Sphere(0.25f, 256, 128)));
    EXPECT_FALSE(same(*built(ShapeKind::Sphere, 255, 127), Shapes::Sphere(0.25f, 256, 128)));
}

TEST(Bounds, EncapsulatingAnotherBoxTakesBothCorners) {
    Bounds b{{0, 0, 0}, {1, 1, 1}};
    b.Encapsulate(Bounds{{-1, 2, 0.5f}, {0, 3, 4}});
    EXPECT_EQ(b.min, Vec3(-1, 0, 0));
    EXPECT_EQ(b.max, Vec3(1, 3, 4));
    b.Encapsulate(Vec3{2, -2, 0});
    EXPECT_EQ(b.min, Vec3(-1, -2, 0));
    EXPECT_EQ(b.max, Vec3(2, 3, 4));
}

TEST(Bounds, TransformedBoxHoldsTheTurnedBox) {
    Bounds b{{-1, -1, -1}, {1, 1, 1}};
    const Mat4 turn = glm::mat4_cast(AngleAxis(45, Axis::Up));
    const Bounds t = b.Transformed(turn);
    EXPECT_NEAR(t.max.x, std::sqrt(2.0f), 1e-5f);
    EXPECT_NEAR(t.max.y, 1, 1e-5f);
}

}  // namespace
}  // namespace Zestory

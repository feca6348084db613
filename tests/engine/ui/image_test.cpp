#include "engine/ui/image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

namespace Zestory::UI {
namespace {

const RectTransform::Rect Square{{0, 0}, {100, 100}};
const Vec4 WholeUv{0, 0, 1, 1};

// The area a mesh covers, from its triangles.
float Area(const UiMesh& mesh) {
    float area = 0;
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const Vec3 a = mesh.vertices[mesh.indices[i]].position, b = mesh.vertices[mesh.indices[i + 1]].position,
                   c = mesh.vertices[mesh.indices[i + 2]].position;
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

// Whether the point lies in one of the mesh's triangles.
bool Covers(const UiMesh& mesh, Vec2 p) {
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const Vec2 a = mesh.vertices[mesh.indices[i]].position, b = mesh.vertices[mesh.indices[i + 1]].position,
                   c = mesh.vertices[mesh.indices[i + 2]].position;
        auto side = [](Vec2 u, Vec2 v, Vec2 w) { return (v.x - u.x) * (w.y - u.y) - (w.x - u.x) * (v.y - u.y); };
        const float d1 = side(a, b, p), d2 = side(b, c, p), d3 = side(c, a, p);
        const bool negative = d1 < 0 || d2 < 0 || d3<0, positive = d1> 0 || d2 > 0 || d3 > 0;
        if (!(negative && positive)) return true;
    }
    return false;
}

TEST(SpriteMeshes, FillsCoverTheirShareFromTheirOrigin) {
    using M = Image::FillMethod;
    struct Case {
        M method;
        int origin;
        bool clockwise;
        float amount;
        Vec2 inside;
        Vec2 outside;
    };
    const Case cases[] = {
        {M::Horizontal, 0, true, 0.3f, {10, 50}, {40, 50}},
        {M::Horizontal, 1, true, 0.3f, {90, 50}, {60, 50}},
        {M::Vertical, 1, true, 0.5f, {50, 90}, {50, 10}},
        {M::Vertical, 0, true, 0.5f, {50, 10}, {50, 90}},
        // A quarter of a pie from the bottom, clockwise: the lower left quarter.
        {M::Radial360, 0, true, 0.25f, {25, 25}, {75, 25}},
        {M::Radial360, 0, false, 0.25f, {75, 25}, {25, 25}},
        {M::Radial360, 2, true, 0.5f, {75, 50}, {25, 50}},
        // From the right edge's middle, counter-clockwise: just above that middle, not just below.
        {M::Radial360, 1, false, 0.25f, {95, 50.4f}, {95, 49.6f}},
        // From the left edge's middle, clockwise: the upper left quarter.
        {M::Radial360, 3, true, 0.25f, {25, 75}, {25, 25}},
        {M::Radial360, 3, true, 0.25f, {5, 50.4f}, {5, 49.6f}},
        // Radial90 about each corner from the bottom left on, clockwise: from the top edge, the
        // right, the bottom and the left.
        {M::Radial90, 0, true, 0.5f, {20, 80}, {80, 20}},
        {M::Radial90, 1, true, 0.5f, {80, 80}, {20, 20}},
        {M::Radial90, 2, true, 0.5f, {80, 20}, {20, 80}},
        {M::Radial90, 3, true, 0.5f, {10, 30}, {70, 90}},
        // Radial180 about each edge's middle from the bottom on, clockwise: from the left, the
        // top, the right and the bottom.
        {M::Radial180, 0, true, 0.5f, {20, 50}, {80, 50}},
        {M::Radial180, 1, true, 0.5f, {50, 80}, {50, 20}},
        {M::Radial180, 2, true, 0.5f, {80, 50}, {20, 50}},
        {M::Radial180, 3, true, 0.5f, {30, 20}, {70, 80}},
    };
    for (const Case& c : cases) {
        UiMesh mesh;
        SpriteMesh::Filled(mesh, Square, WholeUv, c.method, c.origin, c.clockwise, c.amount, Color{});
        const std::string what = std::to_string(int(c.method)) + "/" + std::to_string(c.origin) + "/" +
                                 std::to_string(c.clockwise) + "/" + std::to_string(c.amount);
        EXPECT_NEAR(Area(mesh), 10000 * c.amount, 1) << what;
        EXPECT_TRUE(Covers(mesh, c.inside)) << what;
        EXPECT_FALSE(Covers(mesh, c.outside)) << what;
        // UVs follow the positions.
        for (const CanvasVertex& v : mesh.vertices) EXPECT_NEAR(v.uv.x, v.position.x / 100, 1e-5f) << what;
    }
    // Nearly whole, past all four corners: open only over the last 36 degrees, a wedge that
    // reaches the bottom edge beside its middle.
    UiMesh most;
    SpriteMesh::Filled(most, Square, WholeUv, M::Radial360, 0, true, 0.9f, Color{});
    EXPECT_NEAR(Area(most), 10000 - 0.5f * 50 * 50 * std::tan(glm::radians(36.0f)), 1);
    EXPECT_TRUE(Covers(most, {10, 10}));
    EXPECT_TRUE(Covers(most, {90, 90}));
}

TEST(SpriteMeshes, FillEndsDrawNothingOrAll) {
    for (auto method : {Image::FillMethod::Horizontal, Image::FillMethod::Radial360}) {
        UiMesh none, all;
        SpriteMesh::Filled(none, Square, WholeUv, method, 0, true, 0.0005f, Color{});
        SpriteMesh::Filled(all, Square, WholeUv, method, 0, true, 1, Color{});
        EXPECT_TRUE(none.vertices.empty());
        EXPECT_NEAR(Area(all), 10000, 1e-2f);
        // Whole, it is the simple picture's one quad.
        UiMesh simple;
        SpriteMesh::Simple(simple, Square, WholeUv, Color{});
        ASSERT_EQ(all.vertices.size(), simple.vertices.size());
        for (std::size_t i = 0; i < all.vertices.size(); ++i) {
            EXPECT_EQ(all.vertices[i].position, simple.vertices[i].position) << i;
            EXPECT_EQ(all.vertices[i].uv, simple.vertices[i].uv) << i;
        }
        UiMesh least;
        SpriteMesh::Filled(least, Square, WholeUv, method, 0, true, 0.001f, Color{});
        EXPECT_FALSE(least.vertices.empty()) << "a thousandth is drawn";
    }
}

TEST(SpriteMeshes, SlicesKeepBordersAndShrinkThemWhenTheRectIsSmall) {
    UiMesh mesh;
    SpriteMesh::Sliced(mesh, Square, {10, 10, 10, 10}, WholeUv, {0.25f, 0.25f, 0.75f, 0.75f}, true, Color{});
    EXPECT_EQ(mesh.vertices.size(), 9u * 4);
    EXPECT_EQ(mesh.vertices[0].position, Vec3(0, 0, 0));
    EXPECT_EQ(mesh.vertices[2].position, Vec3(10, 10, 0));  // the corner slice keeps 10 units
    EXPECT_EQ(mesh.vertices[2].uv, Vec2(0.25f, 0.25f));

    UiMesh hollow;
    SpriteMesh::Sliced(hollow, Square, {10, 10, 10, 10}, WholeUv, {0.25f, 0.25f, 0.75f, 0.75f}, false, Color{});
    EXPECT_EQ(hollow.vertices.size(), 8u * 4);
    EXPECT_NEAR(Area(hollow), 10000 - 80 * 80, 1e-2f);

    // Anywhere on the canvas: nine slices that cover the rect and nothing else.
    for (Vec2 at : {Vec2{-300, 200}, Vec2{250, -400}}) {
        UiMesh moved;
        SpriteMesh::Sliced(moved, {at, {100, 100}}, {10, 10, 10, 10}, WholeUv, {0.25f, 0.25f, 0.75f, 0.75f}, true,
                           Color{});
        EXPECT_EQ(moved.vertices.size(), 9u * 4) << at.x << ", " << at.y;
        EXPECT_NEAR(Area(moved), 10000, 1e-2f) << at.x << ", " << at.y;
    }

    // A border one unit or half a unit wide still has its slices; one of no width has none.
    for (const auto& [border, slices] : {std::pair{Vec4(1, 1, 1, 1), 9u}, std::pair{Vec4(0.5f, 10, 10, 0.5f), 9u},
                                         std::pair{Vec4(0, 10, 10, 10), 6u}, std::pair{Vec4(10, 0, 10, 0), 3u}}) {
        UiMesh thin;
        SpriteMesh::Sliced(thin, Square, border, WholeUv, {0.25f, 0.25f, 0.75f, 0.75f}, true, Color{});
        EXPECT_EQ(thin.vertices.size(), slices * 4) << border.x << " " << border.y;
        EXPECT_NEAR(Area(thin), 10000, 1e-2f) << border.x << " " << border.y;
    }

    // Borders wider or taller than the rect shrink on that axis alone, keeping their shares.
    for (const auto& [border, size, adjusted] : {std::tuple{Vec4(30, 10, 10, 10), Vec2(20, 100), Vec4(15, 10, 5, 10)},
                                                 std::tuple{Vec4(10, 30, 10, 30), Vec2(20, 100), Vec4(10, 30, 10, 30)},
                                                 std::tuple{Vec4(10, 80, 10, 40), Vec2(100, 60), Vec4(10, 40, 10, 20)}})
        EXPECT_EQ(SpriteMesh::AdjustedBorders(border, size), adjusted) << border.y << " " << size.y;
}

TEST(SpriteMeshes, TilesRepeatAndCutTheLastOne) {
    UiMesh mesh;
    SpriteMesh::Tiled(mesh, Square, {40, 100}, WholeUv, Color{});
    ASSERT_EQ(mesh.vertices.size(), 3u * 4);
    // The third tile is cut to half, and so is its picture.
    EXPECT_EQ(mesh.vertices[8 + 2].position, Vec3(100, 100, 0));
    EXPECT_NEAR(mesh.vertices[8 + 2].uv.x, 0.5f, 1e-5f);

    // Tiles of no size, or more of them than a picture may hold, give one stretched picture.
    const struct {
        Vec2 rect, tile;
        std::size_t quads;
    } cases[] = {{{100, 100}, {0, 10}, 1}, {{100, 100}, {10, 0}, 1}, {{64, 64}, {1, 1}, 4096}, {{65, 64}, {1, 1}, 1}};
    for (const auto& c : cases) {
        UiMesh tiles;
        SpriteMesh::Tiled(tiles, {{0, 0}, c.rect}, c.tile, WholeUv, Color{});
        ASSERT_EQ(tiles.vertices.size(), c.quads * 4) << c.rect.x << " by " << c.tile.x << " x " << c.tile.y;
        if (c.quads == 1) {
            EXPECT_EQ(tiles.vertices[2].position, Vec3(c.rect, 0));
            EXPECT_EQ(tiles.vertices[2].uv, Vec2(1, 1));
        }
    }
}

}  // namespace
}  // namespace Zestory::UI

// The order a pass sends its draws in, and what it leaves out: no GPU needed, only the sorted
// requests.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <map>
#include <string>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_context.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"
#include "render_fixture.h"

namespace Zestory {
namespace {

using Testing::RenderFixture;

using DrawOrder = RenderFixture;

// Boxes of one material, the nearest and the farthest, with a box of another between them: the
// material with the nearest box goes first, whichever material was made first, and its two boxes
// still go as one merged draw.
TEST_F(DrawOrder, TheMaterialWithTheNearestDrawGoesFirstAndStillMerges) {
    const Camera& camera = AddCamera({0, 0, -10});
    const auto box = Box(1).Build();
    for (const bool nearMadeFirst : {true, false}) {
        std::shared_ptr<Material> near, other;
        if (nearMadeFirst) {
            near = Unlit({1, 0, 0, 1});
            other = Unlit({0, 0, 1, 1});
        } else {
            other = Unlit({0, 0, 1, 1});
            near = Unlit({1, 0, 0, 1});
        }
        RenderContext pass(graphics, &camera, {64, 64});
        pass.DrawMesh(*box, *other, glm::translate(Mat4(1), Vec3(1, 0, 4)));
        pass.DrawMesh(*box, *near, glm::translate(Mat4(1), Vec3(-1, 0, 8)));
        pass.DrawMesh(*box, *near, glm::translate(Mat4(1), Vec3(0, 0, 0)));
        pass.Finish();

        const auto batches = pass.Batches();
        ASSERT_EQ(batches.size(), 2u) << "near made first: " << nearMadeFirst;
        EXPECT_EQ(pass.Items()[batches[0].item].material, near.get()) << "near made first: " << nearMadeFirst;
        EXPECT_EQ(batches[0].kind, DrawBatch::Kind::Merged);
        EXPECT_EQ(batches[0].items, 2u);
        EXPECT_EQ(pass.Items()[batches[1].item].material, other.get()) << "near made first: " << nearMadeFirst;
    }
}

// Draws of one material whose property blocks hold equal values go together, nearest first, and
// merge, even where the blocks are two objects; a block that differs in any value, however
// slightly, is a group of its own. Here the equal pair is nearest and farthest, the other between.
TEST_F(DrawOrder, DrawsWithEqualPropertyValuesGoTogetherAndMerge) {
    const Camera& camera = AddCamera({0, 0, -10});
    const auto box = Box(1).Build();
    const auto material = Unlit({1, 1, 1, 1});
    const int colorId = PropertyId("_Color"), tintId = PropertyId("_Tint");
    const struct {
        const char* name;
        void (*set)(PropertyBlock&, int colorId, int tintId, bool other);
    } cases[] = {
        {"a colour one step apart",
         [](PropertyBlock& b, int color, int, bool other) {
             b.SetVector(color, {other ? std::nextafter(0.5f, 1.0f) : 0.5f, 0, 0, 1});
         }},
        {"the same value under another name",
         [](PropertyBlock& b, int color, int tint, bool other) {
             b.SetVector(other ? tint : color, {0.5f, 0, 0, 1});
         }},
        {"another picture", [](PropertyBlock& b, int, int,
                               bool other) { b.SetTexture("_MainTex", other ? Texture::Black() : Texture::White()); }},
    };
    for (const auto& c : cases) {
        PropertyBlock nearest, farthest, between;
        c.set(nearest, colorId, tintId, false);
        c.set(farthest, colorId, tintId, false);
        c.set(between, colorId, tintId, true);
        RenderContext pass(graphics, &camera, {64, 64});
        pass.DrawMesh(*box, *material, glm::translate(Mat4(1), Vec3(0, 0, 0)), &nearest);
        pass.DrawMesh(*box, *material, glm::translate(Mat4(1), Vec3(1, 0, 4)), &between);
        pass.DrawMesh(*box, *material, glm::translate(Mat4(1), Vec3(-1, 0, 8)), &farthest);
        pass.Finish();
        const auto batches = pass.Batches();
        ASSERT_EQ(batches.size(), 2u) << c.name;
        EXPECT_EQ(batches[0].kind, DrawBatch::Kind::Merged) << c.name;
        EXPECT_EQ(batches[0].items, 2u) << c.name;
        EXPECT_EQ(pass.Items()[batches[1].item].properties, &between) << c.name;
    }
}

// A mesh with no triangles, or a material with no shader, asks for no draw at all.
TEST_F(DrawOrder, NothingToDrawAsksForNoDraw) {
    const Camera& camera = AddCamera({0, 0, -10});
    const auto box = Box(1).Build();
    const Mesh empty;
    const Material shaderless;
    RenderContext pass(graphics, &camera, {64, 64});
    pass.DrawMesh(empty, *Unlit({1, 0, 0, 1}), Mat4(1));
    pass.DrawMesh(*box, shaderless, Mat4(1));
    pass.Finish();
    EXPECT_TRUE(pass.Items().empty());
    EXPECT_TRUE(pass.Batches().empty());
}

// Opaque queues go first, by queue, then sorting order; the sorted queues after them by sorting
// order, then queue, then farthest first, then the order asked in.
TEST_F(DrawOrder, SortedQueuesGoBySortingOrderThenQueueThenFarthestFirst) {
    const Camera& camera = AddCamera({0, 0, -10});
    const auto box = Box(1).Build();
    struct Request {
        const char* name;
        int queue, sortingOrder;
        float z;
    };
    const Request requests[] = {
        {"late order", 3000, 1, 8}, {"higher queue", 3100, 0, 8},  {"near", 3000, 0, 0},
        {"near too", 3000, 0, 0},   {"far", 3000, 0, 8},           {"opaque upper", 2500, 0, 0},
        {"opaque low", 2000, 5, 0}, {"opaque first", 2000, -1, 8},
    };
    std::vector<std::shared_ptr<Material>> materials;
    std::map<const Material*, std::string> names;
    RenderContext pass(graphics, &camera, {64, 64});
    for (const Request& r : requests) {
        auto& m = materials.emplace_back(Unlit({1, 1, 1, 1}));
        m->renderQueue = r.queue;
        names[m.get()] = r.name;
        pass.DrawMesh(*box, *m, glm::translate(Mat4(1), Vec3(0, 0, r.z)), nullptr, r.sortingOrder);
    }
    pass.Finish();
    std::vector<std::string> order;
    for (const DrawItem& item : pass.Items()) order.push_back(names[item.material]);
    EXPECT_EQ(order, (std::vector<std::string>{"opaque first", "opaque low", "opaque upper", "far", "near", "near too",
                                               "higher queue", "late order"}));
    EXPECT_EQ(pass.Batches().size(), 8u) << "no two of different materials merge";

    // Within one material's opaque draws, the nearest first; of two at one depth, the first asked.
    const auto material = Unlit({1, 1, 1, 1});
    const auto big = Box(2).Build();
    RenderContext group(graphics, &camera, {64, 64});
    for (float z : {8.0f, 0.0f, 4.0f, 0.0f}) group.DrawMesh(*big, *material, glm::translate(Mat4(1), Vec3(0, 0, z)));
    group.Finish();
    std::vector<std::uint32_t> sequence;
    for (const DrawItem& item : group.Items()) sequence.push_back(item.sequence);
    EXPECT_EQ(sequence, (std::vector<std::uint32_t>{1, 3, 2, 0}));
}

// Only what the camera can see is asked for: a box wholly beyond any side of the view, behind
// the camera's near plane or past its far plane is left out; one that reaches into the view by a corner is
// drawn.
TEST_F(DrawOrder, OnlyBoxesThatReachIntoTheViewAreDrawn) {
    Camera& camera = AddCamera({0, 0, -10});
    camera.farClip = 100;
    const auto box = Box(1).Build();
    const auto material = Unlit({1, 0, 0, 1});
    // Across, up and ahead of the camera, from 10 units behind the boxes' middle. The view's half
    // width is 3.6 at the box's centre, and 3.8 at its far side.
    const std::pair<Vec3, bool> cases[] = {
        {{0, 0, 0}, true},      {{4, 0, 0}, true},     {{-4, 0, 0}, true},      {{0, 4, 0}, true},
        {{0, -4, 0}, true},     {{4.6f, 0, 0}, false}, {{-4.6f, 0, 0}, false},  {{0, 4.6f, 0}, false},
        {{0, -4.6f, 0}, false}, {{0, 0, -10}, true},   {{0, 0, -10.3f}, false}, {{0, 0, 90.4f}, true},
        {{0, 0, 91}, false},
    };
    // The same whichever way the camera looks: ahead, down from above, or along the X axis.
    Transform& eye = camera.GetTransform();
    const std::pair<Vec3, Vec3> poses[] = {
        {{0, 0, -10}, {0, 0, 0}}, {{0, 10, 0}, {90, 0, 0}}, {{-10, 0, 0}, {0, 90, 0}}};
    for (const auto& [position, angles] : poses) {
        eye.SetPosition(position);
        eye.SetRotation(Euler(angles));
        for (const auto& [at, drawn] : cases) {
            const Vec3 world = position + eye.Right() * at.x + eye.Up() * at.y + eye.Forward() * (at.z + 10);
            RenderContext pass(graphics, &camera, {64, 64});
            pass.DrawMesh(*box, *material, glm::translate(Mat4(1), world));
            EXPECT_EQ(pass.Items().size(), drawn ? 1u : 0u)
                << "looking " << angles.x << ", " << angles.y << ": " << at.x << ", " << at.y << ", " << at.z;
        }
    }
    // The overlay draws what it is asked, wherever.
    RenderContext overlay(graphics, nullptr, {64, 64});
    overlay.DrawMesh(*box, *material, glm::translate(Mat4(1), Vec3(-500, 0, 0)));
    EXPECT_EQ(overlay.Items().size(), 1u);
}

// A model that turns the mesh inside out (one axis or three flipped) is mirrored; merged into the
// world, its triangles turn round so that they still face out.
TEST_F(DrawOrder, AMirroredModelTurnsItsMergedTrianglesRound) {
    const Camera& camera = AddCamera({0, 0, -10});
    const auto box = Box(1).Build();
    const auto material = Unlit({1, 0, 0, 1});
    const std::pair<Vec3, bool> scales[] = {{{1, 1, 1}, false},   {{-1, 1, 1}, true},   {{1, -1, 1}, true},
                                            {{-1, -1, 1}, false}, {{-1, -1, -1}, true}, {{0.5f, 0.5f, 0.5f}, false}};
    for (const auto& [scale, mirrored] : scales) {
        RenderContext pass(graphics, &camera, {64, 64});
        pass.DrawMesh(*box, *material, glm::scale(Mat4(1), scale));
        pass.DrawMesh(*box, *material, glm::scale(glm::translate(Mat4(1), Vec3(2, 0, 0)), scale));
        pass.Finish();
        ASSERT_EQ(pass.Items().size(), 2u);
        EXPECT_EQ(pass.Items()[0].mirrored, mirrored) << scale.x << scale.y << scale.z;
        ASSERT_EQ(pass.Batches().size(), 1u);
        const auto merged = pass.MergedIndices();
        ASSERT_EQ(merged.size(), 2 * box->indices.size());
        const std::uint32_t n = std::uint32_t(box->positions.size());
        for (std::size_t i = 0; i < box->indices.size(); i += 3) {
            const std::uint32_t a = box->indices[i], b = box->indices[i + 1], c = box->indices[i + 2];
            const std::array<std::uint32_t, 3> turned = mirrored ? std::array{a, c, b} : std::array{a, b, c};
            for (std::size_t k = 0; k < 3; ++k) {
                EXPECT_EQ(merged[i + k], turned[k]) << i;
                EXPECT_EQ(merged[box->indices.size() + i + k], n + turned[k]) << "the second box's " << i;
            }
        }
        // Its vertices are moved into the world, normals kept of unit length.
        const auto vertices = pass.MergedVertices();
        ASSERT_EQ(vertices.size(), 2u * n);
        const Vec3 p = box->positions[0] * scale + Vec3(2, 0, 0);
        EXPECT_FLOAT_EQ(vertices[n].position[0], p.x);
        EXPECT_FLOAT_EQ(vertices[n].position[1], p.y);
        EXPECT_FLOAT_EQ(vertices[n].position[2], p.z);
        const Vec3 normal = glm::normalize(box->normals[0] / scale);
        EXPECT_NEAR(vertices[n].normal[0], normal.x, 1e-5f);
        EXPECT_NEAR(vertices[n].normal[1], normal.y, 1e-5f);
        EXPECT_NEAR(vertices[n].normal[2], normal.z, 1e-5f);
    }
}

// Merged into the world, a mesh made in code keeps only its triangles whose three corners it has:
// one pointing at the vertex just past its last is left out, not joined to the next mesh's.
TEST_F(DrawOrder, AMergedMeshLeavesOutTrianglesPastItsVertices) {
    const Camera& camera = AddCamera({0, 0, -10});
    const auto material = Unlit({1, 0, 0, 1});
    Mesh broken = Shapes::Quad({1, 1});
    const Mesh whole = Shapes::Quad({1, 1});
    const auto n = std::uint32_t(broken.positions.size());
    for (const std::size_t corner : {std::size_t(0), std::size_t(1), std::size_t(2)}) {
        std::vector<std::uint32_t> indices = whole.indices;
        indices[3 + corner] = n;
        broken.indices = indices;
        broken.Apply();
        RenderContext pass(graphics, &camera, {64, 64});
        pass.DrawMesh(broken, *material, Mat4(1));
        pass.DrawMesh(whole, *material, glm::translate(Mat4(1), Vec3(2, 0, 0)));
        pass.Finish();
        ASSERT_EQ(pass.Batches().size(), 1u) << corner;
        const auto merged = pass.MergedIndices();
        std::vector<std::uint32_t> expected(whole.indices.begin(), whole.indices.begin() + 3);
        for (std::uint32_t i : whole.indices) expected.push_back(n + i);
        EXPECT_EQ(std::vector<std::uint32_t>(merged.begin(), merged.end()), expected) << corner;
    }
}

// Merged statically too, a part keeps only its triangles whose three corners it has.
TEST_F(DrawOrder, AStaticMergeLeavesOutTrianglesPastAPartsCorners) {
    const auto material = Unlit({1, 0, 0, 1});
    const Mesh whole = Shapes::Quad({1, 1});
    const auto n = std::uint32_t(whole.positions.size());
    for (const std::size_t corner : {std::size_t(0), std::size_t(1), std::size_t(2)}) {
        auto broken = std::make_shared<Mesh>(Shapes::Quad({1, 1}));
        broken->indices[3 + corner] = n;
        broken->Apply();
        MeshRenderer& part = AddShape("part", Box(1), material, {0, 0, 0});
        part.SetMesh(broken);
        SceneObject& root = scene.CreateObject("Static");
        SceneObject* const parts[] = {&part.Object()};
        const MergedMeshRenderer* merged = CombineStatic(parts, root);
        ASSERT_NE(merged, nullptr) << corner;
        ASSERT_EQ(merged->Groups().size(), 1u) << corner;
        const Mesh& mesh = *merged->Groups()[0].mesh;
        EXPECT_EQ(mesh.indices, std::vector<std::uint32_t>(whole.indices.begin(), whole.indices.begin() + 3)) << corner;
    }
}

// A mesh made in code with fewer normals, texture points or colours than corners is merged with
// the rest filled in: facing up, at the texture's corner, white.
TEST_F(DrawOrder, AMergedMeshFillsInWhatItsCornersLack) {
    const Camera& camera = AddCamera({0, 0, -10});
    const auto material = Unlit({1, 0, 0, 1});
    Mesh sparse = Shapes::Quad({1, 1});
    const std::size_t corners = sparse.positions.size();
    ASSERT_GT(corners, 1u);
    // Shrunk from full lists, so that what lay past their ends is not zero.
    sparse.normals.assign(corners, {1, 0, 0});
    sparse.uvs.assign(corners, {7, 7});
    sparse.colors.assign(corners, {9, 9, 9, 9});
    sparse.normals.resize(1);
    sparse.uvs.resize(1);
    sparse.colors.resize(1);
    sparse.Apply();
    RenderContext pass(graphics, &camera, {64, 64});
    pass.DrawMesh(sparse, *material, Mat4(1));
    pass.DrawMesh(sparse, *material, glm::translate(Mat4(1), Vec3(2, 0, 0)));
    pass.Finish();
    const auto vertices = pass.MergedVertices();
    ASSERT_EQ(vertices.size(), 2 * corners);
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const bool given = i % corners == 0;
        const MeshVertex& v = vertices[i];
        EXPECT_EQ(Vec3(v.normal[0], v.normal[1], v.normal[2]), given ? Vec3(1, 0, 0) : Vec3(0, 1, 0)) << i;
        EXPECT_EQ(Vec2(v.uv[0], v.uv[1]), given ? Vec2(7, 7) : Vec2(0, 0)) << i;
        EXPECT_EQ(int(v.color[0]), given ? 9 : 255) << i;
        EXPECT_EQ(int(v.color[3]), given ? 9 : 255) << i;
    }
}

// Consecutive interface requests go as one draw only when everything a draw is set up with
// matches: material, block, picture, clip, mask, matrix and mirroring.
TEST_F(DrawOrder, InterfaceRequestsMergeOnlyWhenTheirWholeStateMatches) {
    const std::vector<UiVertex> quad{{{0, 0, 0}, {0, 0}, Color32{255, 255, 255, 255}},
                                     {{8, 0, 0}, {1, 0}, Color32{255, 255, 255, 255}},
                                     {{0, 8, 0}, {0, 1}, Color32{255, 255, 255, 255}},
                                     {{8, 8, 0}, {1, 1}, Color32{255, 255, 255, 255}}};
    const std::uint32_t indices[] = {0, 2, 1, 2, 3, 1};
    const auto picture = std::make_shared<Texture>(Image(2, 2, Color32{1, 2, 3, 255}), false);
    const Material other(Shader::Find("Zs/UI/Default"));
    PropertyBlock block;
    block.SetFloat("_Alpha", 0.5f);
    struct Case {
        const char* what;
        void (*change)(UiDraw&, const Texture*, const Material*, const PropertyBlock*);
        bool merges;
    };
    const Case cases[] = {
        {"the same", [](UiDraw&, const Texture*, const Material*, const PropertyBlock*) {}, true},
        {"a picture", [](UiDraw& d, const Texture* t, const Material*, const PropertyBlock*) { d.texture = t; }, false},
        {"a material", [](UiDraw& d, const Texture*, const Material* m, const PropertyBlock*) { d.material = m; },
         false},
        {"a block", [](UiDraw& d, const Texture*, const Material*, const PropertyBlock* b) { d.properties = b; },
         false},
        {"a clip", [](UiDraw& d, const Texture*, const Material*, const PropertyBlock*) { d.clip = Vec4(0, 0, 4, 4); },
         false},
        {"a mask",
         [](UiDraw& d, const Texture*, const Material*, const PropertyBlock*) {
             d.stencil = {StencilState::Mode::Inside, 1, true};
         },
         false},
        {"a matrix",
         [](UiDraw& d, const Texture*, const Material*, const PropertyBlock*) {
             d.matrix = glm::translate(Mat4(1), Vec3(1, 0, 0));
         },
         false},
        {"a mirror",
         [](UiDraw& d, const Texture*, const Material*, const PropertyBlock*) {
             d.matrix = glm::scale(Mat4(1), Vec3(-1, 1, 1));
         },
         false},
    };
    for (const Case& c : cases) {
        UiDraw first;
        first.vertices = quad;
        first.indices = indices;
        UiDraw second = first;
        c.change(second, picture.get(), &other, &block);
        RenderContext pass(graphics, nullptr, {64, 64});
        pass.DrawUi(first);
        pass.DrawUi(second);
        pass.Finish();
        const auto batches = pass.Batches();
        ASSERT_EQ(batches.size(), c.merges ? 1u : 2u) << c.what;
        EXPECT_EQ(batches[0].kind, DrawBatch::Kind::Stream) << c.what;
        EXPECT_EQ(batches[0].items, c.merges ? 2u : 1u) << c.what;
        EXPECT_EQ(batches[0].count, c.merges ? 12u : 6u) << c.what;
        if (!c.merges) {
            EXPECT_EQ(batches[1].item, 1u) << c.what;
            EXPECT_EQ(batches[1].first, 6u) << c.what;
            EXPECT_EQ(batches[1].count, 6u) << c.what;
        }
        // The second quad's indices point at its own vertices, after the first's.
        std::vector<std::uint32_t> expected(std::begin(indices), std::end(indices));
        for (std::uint32_t i : indices) expected.push_back(i + 4);
        const auto got = pass.StreamIndices();
        EXPECT_EQ(std::vector<std::uint32_t>(got.begin(), got.end()), expected) << c.what;
        EXPECT_EQ(pass.StreamVertices().size(), 8u) << c.what;
    }

    // An index past the request's vertices stays on its last one.
    const std::uint32_t past[] = {0, 2, 1, 2, 9, 1};
    UiDraw draw;
    draw.vertices = quad;
    draw.indices = past;
    RenderContext pass(graphics, nullptr, {64, 64});
    pass.DrawUi(draw);
    pass.Finish();
    const auto got = pass.StreamIndices();
    EXPECT_EQ(std::vector<std::uint32_t>(got.begin(), got.end()), (std::vector<std::uint32_t>{0, 2, 1, 2, 3, 1}));
}

// The overlay is flat: requests of one sorting order and queue go in the order asked, whatever
// their depth; a lower sorting order goes first.
TEST_F(DrawOrder, TheOverlayDrawsInTheOrderAskedWithinASortingOrder) {
    const std::vector<UiVertex> quad{{{0, 0, 0}, {0, 0}, Color32{255, 255, 255, 255}},
                                     {{8, 0, 0}, {1, 0}, Color32{255, 255, 255, 255}},
                                     {{0, 8, 0}, {0, 1}, Color32{255, 255, 255, 255}}};
    const std::uint32_t indices[] = {0, 1, 2};
    const float depths[] = {5, -5, 0, 3};
    const int orders[] = {0, 0, -1, 0};
    RenderContext pass(graphics, nullptr, {64, 64});
    for (std::size_t i = 0; i < 4; ++i) {
        UiDraw d;
        d.vertices = quad;
        d.indices = indices;
        d.matrix = glm::translate(Mat4(1), Vec3(float(i), 0, depths[i]));
        d.sortingOrder = orders[i];
        pass.DrawUi(d);
    }
    pass.Finish();
    std::vector<float> xs;
    for (const DrawItem& item : pass.Items()) xs.push_back(item.model[3].x);
    EXPECT_EQ(xs, (std::vector<float>{2, 0, 1, 3}));
}

// Particles turn to face the camera: each is a quad of its size about its position, turned by its
// rotation, with its frame of the flip-book and its colour; the request stands at their middle.
TEST_F(DrawOrder, BillboardsAreQuadsFacingTheCamera) {
    const Camera& camera = AddCamera({0, 0, -10});
    const auto material = Unlit({1, 1, 1, 1}, "Zs/Particles/Additive");
    Billboard upright;
    upright.position = {1, 2, 3};
    upright.size = {2, 4};
    upright.color = {1, 0, 0, 1};
    upright.uvRect = {0.25f, 0.5f, 0.75f, 1};
    Billboard turned = upright;
    turned.position = {-1, 0, 5};
    turned.rotation = 90;
    const Billboard particles[] = {upright, turned};
    RenderContext pass(graphics, &camera, {64, 64});
    pass.DrawBillboards(particles, *material, nullptr);
    pass.Finish();
    ASSERT_EQ(pass.Items().size(), 1u);
    EXPECT_NEAR(pass.Items()[0].depth, 14, 1e-4f) << "the middle of 13 and 15 in front of the camera";
    const auto v = pass.StreamVertices();
    ASSERT_EQ(v.size(), 8u);
    const Vec3 corners[] = {{0, 0, 3}, {2, 0, 3}, {0, 4, 3}, {2, 4, 3}, {1, -1, 5}, {1, 1, 5}, {-3, -1, 5}, {-3, 1, 5}};
    const Vec2 uvs[] = {{0.25f, 0.5f}, {0.75f, 0.5f}, {0.25f, 1}, {0.75f, 1}};
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_NEAR(glm::distance(v[i].position, corners[i]), 0, 1e-4f) << i;
        EXPECT_EQ(v[i].uv, uvs[i % 4]) << i;
        EXPECT_EQ(v[i].color, (Color32{255, 0, 0, 255})) << i;
    }
    const auto got = pass.StreamIndices();
    EXPECT_EQ(std::vector<std::uint32_t>(got.begin(), got.end()),
              (std::vector<std::uint32_t>{0, 2, 1, 2, 3, 1, 4, 6, 5, 6, 7, 5}));
    EXPECT_EQ(pass.Batches()[0].count, 12u);
}

// A picture of 2 x 2 pixels, opaque unless one pixel's alpha is given.
std::shared_ptr<Texture> Picture(std::uint8_t alphaOfOnePixel = 255) {
    Image image(2, 2, Color32{200, 100, 50, 255});
    image.Set(1, 1, Color32{200, 100, 50, alphaOfOnePixel});
    return std::make_shared<Texture>(std::move(image), false);
}

TEST(Opacity, APictureIsOpaqueOnlyWhenEveryPixelIsAndOnceItsPixelsWereSeen) {
    EXPECT_TRUE(Picture()->IsOpaque());
    EXPECT_FALSE(Picture(254)->IsOpaque());
    EXPECT_FALSE(RenderTexture(2, 2).IsOpaque()) << "a render target's pixels are never seen";

    // A released picture is known once it was drawn, and stays known when its pixels go.
    auto released = Texture::Released(2, 2, [] { return Image(2, 2, Color32{1, 2, 3, 255}); });
    EXPECT_FALSE(released->IsOpaque());
    (void)released->Pixels();
    released->ReleasePixels();
    EXPECT_FALSE(released->HoldsPixels());
    EXPECT_TRUE(released->IsOpaque());

    // Changed pixels are seen again.
    auto changed = Picture();
    changed->MutablePixels()[3] = 0;
    changed->Apply();
    EXPECT_FALSE(changed->IsOpaque());
}

// The overlay of a 64 x 64 target: a layer, then a backdrop drawn over it.
struct Overlay : RenderFixture {
    std::vector<UiVertex> Quad(float left, float bottom, float right, float top, std::uint8_t alpha = 255) const {
        const Color32 c{255, 255, 255, alpha};
        return {{{left, bottom, 0}, {0, 0}, c},
                {{right, bottom, 0}, {1, 0}, c},
                {{left, top, 0}, {0, 1}, c},
                {{right, top, 0}, {1, 1}, c}};
    }
    static constexpr std::uint32_t Indices[] = {0, 2, 1, 2, 3, 1};

    // How many draws of the pass are left once the layer and then `backdrop` are asked for.
    std::size_t DrawsLeft(const UiDraw& backdrop, const Camera* camera = nullptr, StencilState layerStencil = {}) {
        const auto layerVertices = Quad(0, 0, 64, 64);
        UiDraw layer;
        layer.vertices = layerVertices;
        layer.indices = Indices;
        layer.texture = sunburst.get();
        layer.stencil = layerStencil;
        RenderContext pass(graphics, camera, {64, 64});
        pass.DrawUi(layer);
        pass.DrawUi(backdrop);
        pass.Finish();
        return pass.Items().size();
    }

    std::shared_ptr<Texture> sunburst = Picture(0), opaque = Picture();
};

TEST_F(Overlay, AnOpaquePictureOverTheWholeTargetHidesTheLayersUnderIt) {
    const auto whole = Quad(0, 0, 64, 64), larger = Quad(-8, -8, 72, 80), short_ = Quad(0, 0, 64, 63),
               faded = Quad(0, 0, 64, 64, 254);
    const auto half = std::make_shared<Material>(Shader::Find("Zs/UI/Default"));
    half->SetFloat("_Alpha", 0.5f);
    const auto coverage = std::make_shared<Material>(Shader::Find("Zs/UI/Coverage"));
    const std::uint32_t halfOnly[] = {0, 2, 1, 0, 1, 2};
    const auto seeThrough = Picture(254);
    struct Case {
        const char* what;
        std::span<const UiVertex> vertices;
        const Texture* texture;
        const Material* material = nullptr;
        std::optional<Vec4> clip = std::nullopt;
        std::span<const std::uint32_t> indices = Indices;
        std::size_t left = 2;
    };
    const Case cases[] = {
        {"the whole target", whole, opaque.get(), nullptr, std::nullopt, Indices, 1},
        {"past the target", larger, opaque.get(), nullptr, std::nullopt, Indices, 1},
        {"one row short", short_, opaque.get()},
        {"a vertex not wholly opaque", faded, opaque.get()},
        {"a picture with a see-through pixel", whole, seeThrough.get()},
        {"faded by its material", whole, opaque.get(), half.get()},
        {"another shader", whole, opaque.get(), coverage.get()},
        {"clipped", whole, opaque.get(), nullptr, Vec4{0, 0, 32, 32}},
        {"one triangle twice", whole, opaque.get(), nullptr, std::nullopt, halfOnly},
    };
    for (const Case& c : cases) {
        UiDraw backdrop;
        backdrop.vertices = c.vertices;
        backdrop.indices = c.indices;
        backdrop.texture = c.texture;
        backdrop.material = c.material;
        backdrop.clip = c.clip;
        EXPECT_EQ(DrawsLeft(backdrop), c.left) << c.what;
    }

    UiDraw backdrop;
    backdrop.vertices = whole;
    backdrop.indices = Indices;
    backdrop.texture = opaque.get();
    PropertyBlock faded50;
    faded50.SetFloat("_Alpha", 0.5f);
    backdrop.properties = &faded50;
    EXPECT_EQ(DrawsLeft(backdrop), 2u) << "faded by its block";
    backdrop.properties = nullptr;
    const Camera& camera = AddCamera();
    EXPECT_EQ(DrawsLeft(backdrop, &camera), 2u) << "a camera's pass, whose units are not the target's pixels";
    StencilState mask;
    mask.mode = StencilState::Mode::Push;
    mask.level = 1;
    EXPECT_EQ(DrawsLeft(backdrop, nullptr, mask), 2u) << "a mask that later draws may test";
}

// A pass is kept from frame to frame: each frame starts it empty, so its stream holds only that
// frame's vertices and indices, and nothing grows with the frames.
TEST_F(Overlay, APassReusedForTheNextFrameHoldsOnlyThatFrame) {
    const auto whole = Quad(0, 0, 64, 64);
    UiDraw draw;
    draw.vertices = whole;
    draw.indices = Indices;
    draw.texture = sunburst.get();
    const Camera& camera = AddCamera({0, 0, -10});
    const auto box = Box(1).Build();
    const auto material = Unlit({1, 0, 0, 1});
    RenderContext pass(graphics, &camera, {64, 64});
    std::size_t merged = 0;
    for (int frame = 0; frame < 2; ++frame) {
        pass.Reset(&camera, {64, 64});
        pass.DrawUi(draw);
        pass.DrawMesh(*box, *material, Mat4(1));
        pass.DrawMesh(*box, *material, glm::translate(Mat4(1), Vec3(2, 0, 0)));
        pass.Finish();
        ASSERT_EQ(pass.Items().size(), 3u) << frame;
        const DrawItem& ui = pass.Items().back();
        EXPECT_EQ(ui.first, 0u) << frame;
        EXPECT_EQ(ui.vertexFirst, 0u) << frame;
        EXPECT_EQ(pass.StreamVertices().size(), 4u) << frame;
        EXPECT_EQ(pass.StreamIndices().size(), 6u) << frame;
        if (frame == 0) merged = pass.MergedVertices().size();
        EXPECT_EQ(pass.MergedVertices().size(), merged) << frame;
        EXPECT_EQ(pass.MergedIndices().size(), 2 * box->indices.size()) << frame;
    }
    EXPECT_EQ(merged, 2 * box->positions.size()) << "the two boxes went as one draw";
}

}  // namespace
}  // namespace Zestory

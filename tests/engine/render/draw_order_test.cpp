// The order a pass sends its draws in, and what it leaves out: no GPU needed, only the sorted
// requests.

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/material.h"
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

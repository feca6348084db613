// Canvases drawn off screen and read back: nine-slicing, masks and text. Colours are checked
// with a tolerance, away from edges, so that any conforming rasteriser passes.

#include <gtest/gtest.h>

#include "../render/render_fixture.h"
#include "engine/render/particle_renderer.h"
#include "engine/text/glyph_atlas.h"
#include "engine/text/text.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/mask.h"

namespace Zestory {
namespace {

constexpr Color32 Black{0, 0, 0, 255};
constexpr Color32 Red{255, 0, 0, 255};
constexpr Color32 Blue{0, 0, 255, 255};
constexpr Color32 Green{0, 255, 0, 255};
constexpr int ScreenSize = 128;

struct CanvasPixels : Testing::RenderFixture {
    SceneObject* root = nullptr;

    void SetUp() override {
        ZESTORY_REQUIRE_GPU();
        graphics.SetScreenSize(ScreenSize, ScreenSize);
        root = &scene.CreateObject("Canvas", nullptr, true);
        root->AddComponent<Canvas>();
        auto& scaler = root->AddComponent<CanvasScaler>();
        scaler.uiScaleMode = CanvasScaleMode::ConstantPixelSize;
        AddCamera();  // clears the frame to black
    }

    // A rect in pixels from the bottom left of the screen.
    SceneObject& Rect(const std::string& name, Vec2 min, Vec2 size, SceneObject* parent = nullptr) {
        SceneObject& o = scene.CreateObject(name, parent ? parent : root, true);
        RectTransform& r = *o.GetRectTransform();
        r.SetAnchors({0, 0}, {0, 0});
        r.SetPivot({0, 0});
        const Vec2 parentMin = parent ? parent->GetRectTransform()->GetRect().min : Vec2{0, 0};
        r.SetAnchoredPosition(min - (parent ? parentMin * 0.0f : Vec2{0, 0}));
        r.SetSizeDelta(size);
        return o;
    }

    // 32 x 32: an 8-pixel red frame around a blue middle.
    static std::shared_ptr<const Sprite> FramedSprite() {
        Image picture(32, 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const bool frame = x < 8 || y < 8 || x >= 24 || y >= 24;
                picture.Set(x, y, frame ? Red : Blue);
            }
        auto texture = std::make_shared<Texture>(std::move(picture), false);
        texture->filter = TextureFilter::Point;
        auto sprite = std::make_shared<Sprite>(texture);
        sprite->border = {8, 8, 8, 8};
        return sprite;
    }

    // The test canvas made a 4 x 4 canvas in the world at the origin, with one red picture on it.
    SceneObject& RedPictureOnAWorldCanvas(Vec2 anchorMin, Vec2 anchorMax, Vec2 size) {
        root->GetComponent<CanvasScaler>()->SetEnabled(false);
        root->GetComponent<Canvas>()->renderMode = CanvasRenderMode::WorldSpace;
        RectTransform& rect = *root->GetRectTransform();
        rect.SetSizeDelta({4, 4});
        rect.SetPosition({0, 0, 0});
        SceneObject& quad = scene.CreateObject("Quad", root, true);
        quad.GetRectTransform()->SetAnchors(anchorMin, anchorMax);
        quad.GetRectTransform()->SetSizeDelta(size);
        quad.AddComponent<UI::Image>().SetColor({1, 0, 0, 1});
        return quad;
    }

    static int Count(const Image& image, Vec2 min, Vec2 max, bool (*pick)(Color32)) {
        int n = 0;
        for (int y = int(min.y); y < int(max.y); ++y)
            for (int x = int(min.x); x < int(max.x); ++x)
                if (pick(image.At(x, y))) ++n;
        return n;
    }
};

// A canvas in the world is drawn by every camera that sees it, not only by its own; a canvas on
// a camera's screen only by that camera.
TEST_F(CanvasPixels, AWorldCanvasShowsToEveryCameraAndACameraCanvasOnlyToItsOwn) {
    Canvas& own = *root->GetComponent<Canvas>();
    RedPictureOnAWorldCanvas({0, 0}, {1, 1}, {0, 0});
    Camera& first = *scene.FindComponents<Camera>().front();
    own.worldCamera = Ref<Camera>(first);
    Camera& later = AddCamera({0, 0, -10}, {0, 0, 1, 1});  // draws after the first, over all of it
    later.depth = 1;
    EXPECT_PIXEL(Draw(), ScreenSize / 2, ScreenSize / 2, Red) << "seen by the later camera too";

    own.renderMode = CanvasRenderMode::ScreenSpaceCamera;
    EXPECT_PIXEL(Draw(), ScreenSize / 2, ScreenSize / 2, Blue) << "only the first camera draws it, under the later";
}

// A world canvas's pictures stand at their own depth in it: one brought halfway to the camera
// looks twice as wide, four times the area.
TEST_F(CanvasPixels, APictureNearerTheCameraOnAWorldCanvasLooksLarger) {
    Canvas& own = *root->GetComponent<Canvas>();
    SceneObject& quad = RedPictureOnAWorldCanvas({0.5f, 0.5f}, {0.5f, 0.5f}, {1, 1});
    own.worldCamera = Ref<Camera>(*scene.FindComponents<Camera>().front());
    const auto redArea = [this] {
        return Count(Draw(), {0, 0}, {ScreenSize, ScreenSize}, [](Color32 c) { return c.r > 200 && c.b < 50; });
    };
    const int atTheCanvas = redArea();
    ASSERT_GT(atTheCanvas, 16);
    const Vec3 camera = scene.FindComponents<Camera>().front()->Object().GetTransform().Position();
    quad.GetTransform().SetLocalPosition({0, 0, camera.z / 2});
    const int halfway = redArea();
    EXPECT_NEAR(float(halfway) / float(atTheCanvas), 4.0f, 0.5f);
}

// A picture drawn at half its size shows its next smaller level, each pixel the average of the
// two by two it covers, to the last column and row.
TEST_F(CanvasPixels, APictureAtHalfItsSizeShowsTheAverageOfEachTwoByTwo) {
    Image picture(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) picture.Set(x, y, x == 6 ? Red : x == 7 ? Blue : (y == 7 ? Green : Black));
    auto texture = std::make_shared<Texture>(std::move(picture), true);
    texture->filter = TextureFilter::Trilinear;
    Rect("Small", {10, 10}, {4, 4}).AddComponent<UI::RawImage>().SetTexture(texture);
    const Image image = Draw();
    EXPECT_PIXEL(image, 13, 11, (Color32{128, 0, 128, 255})) << "the last column: red beside blue";
    EXPECT_PIXEL(image, 11, 13, (Color32{0, 128, 0, 255})) << "the last row: green over black";
    EXPECT_PIXEL(image, 11, 11, Black);
}

TEST_F(CanvasPixels, NineSlicingKeepsTheBordersAtTheirSize) {
    auto& sliced = Rect("Sliced", {10, 70}, {100, 40}).AddComponent<UI::Image>();
    sliced.SetSprite(FramedSprite());
    sliced.type = UI::Image::Type::Sliced;
    auto& stretched = Rect("Stretched", {10, 10}, {100, 40}).AddComponent<UI::Image>();
    stretched.SetSprite(FramedSprite());
    const Image image = Draw();
    // Sliced: 8 pixels of frame, whatever the width.
    EXPECT_PIXEL(image, 14, 90, Red);
    EXPECT_PIXEL(image, 22, 90, Blue);
    EXPECT_PIXEL(image, 105, 90, Red);
    EXPECT_PIXEL(image, 60, 74, Red);
    EXPECT_PIXEL(image, 60, 90, Blue);
    // Stretched whole, the left frame is 25 pixels wide.
    EXPECT_PIXEL(image, 22, 30, Red);
    EXPECT_PIXEL(image, 60, 30, Blue);
    EXPECT_PIXEL(image, 5, 5, Black);

    // Without its middle, a sliced frame shows what is behind.
    sliced.fillCenter = false;
    sliced.SetSettingsDirty();
    EXPECT_PIXEL(Draw(), 60, 90, Black);
}

TEST_F(CanvasPixels, MasksShowChildrenOnlyInsideTheirShape) {
    // A stencil mask whose own graphic is hidden, and a rect mask beside it.
    SceneObject& stencil = Rect("Stencil", {10, 10}, {40, 40});
    stencil.AddComponent<UI::Image>();
    stencil.AddComponent<Mask>().showMaskGraphic = false;
    SceneObject& big = Rect("Big", {-20, -20}, {100, 100}, &stencil);
    big.AddComponent<UI::Image>().SetColor({0, 1, 0, 1});

    SceneObject& clip = Rect("Clip", {70, 70}, {40, 40});
    clip.AddComponent<RectMask2D>();
    Rect("Wide", {-30, 10}, {100, 20}, &clip).AddComponent<UI::Image>().SetColor({1, 0, 0, 1});
    const Image image = Draw();
    EXPECT_PIXEL(image, 30, 30, Green);
    EXPECT_PIXEL(image, 5, 30, Black);  // the child reaches here, the mask does not
    EXPECT_PIXEL(image, 55, 30, Black);
    EXPECT_PIXEL(image, 90, 90, Red);
    EXPECT_PIXEL(image, 65, 90, Black);  // clipped on the left
    EXPECT_PIXEL(image, 90, 75, Black);  // below the bar, inside the clip
}

bool IsRed(Color32 c) { return c.r > 180 && c.g < 80 && c.b < 80; }
bool IsGreen(Color32 c) { return c.g > 180 && c.r < 80 && c.b < 80; }
bool IsBlue(Color32 c) { return c.b > 180 && c.r < 80 && c.g < 80; }
bool IsLit(Color32 c) { return c.r > 40 || c.g > 40 || c.b > 40; }

TEST_F(CanvasPixels, TextDrawsColouredGlyphsInsideItsRectWithAnOutline) {
    SceneObject& o = Rect("Label", {8, 40}, {112, 48});
    auto& label = o.AddComponent<Text>();
    label.fontSize = 30;
    label.alignment = TextAnchor::MiddleCenter;
    label.SetText("<color=#FF0000>HH</color><color=#00FF00>HH</color>");
    const Image image = Draw();
    const TextLayout& layout = label.Layout();
    ASSERT_EQ(layout.lines.size(), 1u);
    // Red glyphs on the left half, green on the right, nothing outside the text.
    EXPECT_GT(Count(image, {8, 40}, {64, 88}, IsRed), 60);
    EXPECT_EQ(Count(image, {8, 40}, {64, 88}, IsGreen), 0);
    EXPECT_GT(Count(image, {64, 40}, {120, 88}, IsGreen), 60);
    EXPECT_EQ(Count(image, {0, 0}, {128, 30}, IsLit), 0);
    EXPECT_EQ(Count(image, {0, 98}, {128, 128}, IsLit), 0);

    label.SetText("HHHH");
    label.SetColor({0, 0, 0, 1});
    label.outlineWidth = 3;
    label.outlineColor = {0, 0, 1, 1};
    label.SetSettingsDirty();
    const Image outlined = Draw();
    EXPECT_GT(Count(outlined, {8, 40}, {120, 88}, IsBlue), 100);
}

TEST_F(CanvasPixels, TextStaysSharpWhenTheWindowGrows) {
    root->GetComponent<CanvasScaler>()->uiScaleMode = CanvasScaleMode::ScaleWithScreenSize;
    root->GetComponent<CanvasScaler>()->referenceResolution = {128, 128};
    SceneObject& o = Rect("Label", {8, 40}, {112, 48});
    auto& label = o.AddComponent<Text>();
    label.fontSize = 32;
    label.SetText("HI");
    Draw();
    const float small = label.PixelScale();
    graphics.SetScreenSize(256, 256);
    Draw();
    // Drawn again at twice the pixels: a glyph's picture is twice as tall.
    EXPECT_FLOAT_EQ(label.PixelScale(), small * 2);
    const auto& mesh = label.Mesh();
    ASSERT_FALSE(mesh.vertices.empty());
    const float uvHeight = mesh.vertices[1].uv.y - mesh.vertices[0].uv.y;
    const float units = mesh.vertices[1].position.y - mesh.vertices[0].position.y;
    // One texel per screen pixel: the picture's height in texels equals its height in pixels.
    EXPECT_NEAR(uvHeight * float(GlyphAtlas::Shared().Height()), units * label.PixelScale(), 0.01f);
}

// Particles beneath an overlay canvas live in its pixels: the overlay pass draws them among the
// canvases by sorting order, later in the hierarchy over earlier, whatever their depth. One on
// another layer (a figure staged for a preview camera) is left to the cameras.
TEST_F(CanvasPixels, ParticlesOnAnOverlayCanvasDrawAmongItsGraphicsInTheirOrder) {
    auto spark = [](SceneObject& parent, Vec3 at, int order) -> ParticleRenderer& {
        auto& r = parent.AddComponent<ParticleRenderer>();
        r.particles = {Billboard{.position = at, .size = {16, 16}, .color = {1, 0, 0, 1}}};
        r.sortingOrder = order;
        return r;
    };
    // Over the blue panel at the canvas's order, though farther than the canvas plane.
    SceneObject& panel = Rect("Panel", {0, 0}, {64, 128});
    panel.AddComponent<UI::Image>().SetColor({0, 0, 1, 1});
    spark(Rect("Over", {0, 0}, {1, 1}, &panel), {32, 100, 50}, 0);
    // Under the blue panel when its order is lower.
    spark(Rect("Under", {0, 0}, {1, 1}, &panel), {32, 30, 0}, -1);
    // Under a nested canvas of a higher order, though later in the hierarchy.
    SceneObject& cover = Rect("Cover", {80, 80}, {48, 48});
    cover.AddComponent<Canvas>().overrideSorting = true;
    cover.GetComponent<Canvas>()->sortingOrder = 2;
    cover.AddComponent<UI::Image>().SetColor({0, 1, 0, 1});
    spark(Rect("Covered", {0, 0}, {1, 1}), {104, 104, 0}, 1);
    // Beside the cover on the free corner, drawn by nothing but the overlay pass.
    spark(Rect("Free", {0, 0}, {1, 1}), {104, 30, 0}, 1);
    // Staged for a camera: it sees the spark at the world's origin, the screen's centre.
    SceneObject& staged = Rect("Staged", {0, 0}, {1, 1});
    staged.layer = Layers::Preview;
    spark(staged, {0, 0, 0}, 0).particles[0].size = {0.5f, 0.5f};

    const Image image = Draw();
    EXPECT_PIXEL(image, 32, 100, Red);
    EXPECT_PIXEL(image, 32, 30, Blue);
    EXPECT_PIXEL(image, 104, 104, Green);
    EXPECT_PIXEL(image, 104, 30, Red);
    EXPECT_PIXEL(image, 104, 10, Black);
    EXPECT_PIXEL(image, 66, 64, Red);
}

// A canvas picture drawn with a matcap material is shaded as a surface facing the camera: the
// matcap's middle.
TEST_F(CanvasPixels, APictureWithAMatCapMaterialFacesTheCamera) {
    Image look(3, 3, Red);
    look.Set(1, 1, Green);
    auto matCap = std::make_shared<Texture>(std::move(look), false);
    matCap->filter = TextureFilter::Point;
    auto material = std::make_shared<Material>(Shader::Find("Zs/MatCap/Common"));
    material->SetTexture("_MatCap", matCap);
    SceneObject& tile = Rect("Tile", {32, 32}, {64, 64});
    auto& picture = tile.AddComponent<UI::Image>();
    picture.SetMaterial(material);
    EXPECT_PIXEL(Draw(), 64, 64, Green);
}

}  // namespace
}  // namespace Zestory

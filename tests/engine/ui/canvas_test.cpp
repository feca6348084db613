#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas_fixture.h"
#include "engine/ui/image.h"
#include "engine/ui/mask.h"
#include "engine/ui/selectable.h"
#include "engine/ui/sorting_group.h"

namespace Zestory {
namespace {

using Testing::CanvasFixture;

TEST(CanvasScaler, KeepsTheReferenceSizeAlongTheMatchedAxis) {
    CanvasScaler scaler;
    struct Case {
        Vec2 screen;
        float match;
        float scale;
    };
    const Case cases[] = {
        {{540, 960}, 0, 0.5f},
        {{540, 960}, 1, 0.5f},
        {{1080, 960}, 0, 1},
        {{1080, 960}, 1, 0.5f},
        // Twice as wide and half as tall cancel out halfway between.
        {{2160, 960}, 0.5f, 1},
    };
    for (const Case& c : cases) {
        scaler.matchWidthOrHeight = c.match;
        EXPECT_NEAR(scaler.ScaleFor(c.screen), c.scale, 1e-5f) << c.screen.x << "x" << c.screen.y;
    }
    // Any size above none counts, however small; a screen or reference of no size scales by 1.
    scaler.referenceResolution = {1, 1};
    for (const Case& c : {Case{{1, 2}, 1, 2}, Case{{2, 1}, 0, 2}, Case{{0, 2}, 1, 1}}) {
        scaler.matchWidthOrHeight = c.match;
        EXPECT_NEAR(scaler.ScaleFor(c.screen), c.scale, 1e-5f) << c.screen.x << "x" << c.screen.y;
    }
    for (const Vec2 none : {Vec2{0, 1}, Vec2{1, 0}}) {
        scaler.referenceResolution = none;
        EXPECT_FLOAT_EQ(scaler.ScaleFor({2, 2}), 1) << none.x << "x" << none.y;
    }
    scaler.referenceResolution = {1, 1};
    EXPECT_FLOAT_EQ(scaler.ScaleFor({2, 0}), 1);
}

TEST(CanvasScaler, ExpandNeverLeavesTheCanvasSmallerThanTheReferenceAndShrinkNeverLarger) {
    CanvasScaler scaler;
    scaler.matchWidthOrHeight = 0.5f;  // read only by the blend
    struct Case {
        ScreenMatchMode mode;
        Vec2 screen;
        Vec2 canvas;
    };
    const Case cases[] = {
        {ScreenMatchMode::Expand, {540, 960}, {1080, 1920}},
        // A tall phone keeps the reference width and gains height; a tablet the other way round.
        {ScreenMatchMode::Expand, {1080, 2340}, {1080, 2340}},
        {ScreenMatchMode::Expand, {768, 1024}, {1440, 1920}},
        {ScreenMatchMode::Shrink, {1080, 2340}, {886.15f, 1920}},
        {ScreenMatchMode::Shrink, {768, 1024}, {1080, 1440}},
    };
    for (const Case& c : cases) {
        scaler.screenMatchMode = c.mode;
        const float scale = scaler.ScaleFor(c.screen);
        EXPECT_NEAR(c.screen.x / scale, c.canvas.x, 0.01f) << c.screen.x << "x" << c.screen.y;
        EXPECT_NEAR(c.screen.y / scale, c.canvas.y, 0.01f) << c.screen.x << "x" << c.screen.y;
    }
}

TEST_F(CanvasFixture, RootCanvasFillsTheScreenAndFollowsItsSize) {
    RectTransform& rect = *root.GetRectTransform();
    EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 0.5f);
    EXPECT_EQ(rect.Size(), Vec2(1080, 1920));
    EXPECT_EQ(rect.WorldCorners()[0], Vec3(0, 0, 0));
    EXPECT_EQ(rect.WorldCorners()[2], Vec3(540, 960, 0));
    system.SetScreenSize({1080, 1920});
    Frames(1);
    EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 1);
    EXPECT_EQ(rect.WorldCorners()[2], Vec3(1080, 1920, 0));
    // A pivot moved off the centre (by a template or a tween) is put back: the canvas still covers
    // the screen.
    rect.SetPivot({0, 0});
    Frames(1);
    EXPECT_EQ(rect.Pivot(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(rect.WorldCorners()[0], Vec3(0, 0, 0));
    // A constant size of 2 pixels a unit halves it; a size of nothing is not taken.
    scaler.uiScaleMode = CanvasScaleMode::ConstantPixelSize;
    scaler.scaleFactor = 2;
    Frames(1);
    EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 2);
    scaler.scaleFactor = 0;
    Frames(1);
    EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 2);
    EXPECT_EQ(rect.Size(), Vec2(540, 960));
    // A screen of no width or height (a minimised window) is not taken; one of a pixel is.
    for (const Vec2 none : {Vec2{0, 5}, Vec2{5, 0}}) {
        system.SetScreenSize(none);
        EXPECT_EQ(system.ScreenSize(), Vec2(1080, 1920));
    }
    system.SetScreenSize({1, 1});
    Frames(1);
    EXPECT_EQ(system.ScreenSize(), Vec2(1, 1));
    EXPECT_EQ(rect.Size(), Vec2(0.5f, 0.5f));
}

struct Clicks : Component, IPointerClickHandler {
    int clicks = 0;
    void OnPointerClick(PointerEventData&) override { ++clicks; }
};

// Makes the object a graphic that taps hit, and counts its clicks.
Clicks& Clickable(SceneObject& o) {
    o.AddComponent<Graphic>();
    return o.AddComponent<Clicks>();
}

// A picture with an alpha threshold takes taps only where its pixels are at least that opaque; a
// threshold of 0 takes them anywhere, one above 1 nowhere, and a picture with no area nowhere.
TEST_F(CanvasFixture, APicturesAlphaThresholdLetsTapsThroughItsClearPixels) {
    Image pixels(2, 2);
    for (int y = 0; y < 2; ++y) {
        pixels.Set(0, y, Color32{255, 255, 255, 255});
        pixels.Set(1, y, Color32{255, 255, 255, 0});
    }
    auto sprite = std::make_shared<Sprite>(std::make_shared<Texture>(std::move(pixels), false));
    SceneObject& o = Rect("Picture", {0, 0}, {100, 100});
    auto& picture = o.AddComponent<UI::Image>();
    picture.SetSprite(sprite);
    const struct {
        float threshold;
        bool opaqueSide, clearSide;
    } cases[] = {{0.5f, true, false}, {0, true, true}, {1, true, false}, {1.5f, false, false}};
    for (const auto& c : cases) {
        picture.alphaHitTestMinimumThreshold = c.threshold;
        EXPECT_EQ(picture.IsRaycastLocationValid({-25, 0}), c.opaqueSide) << c.threshold;
        EXPECT_EQ(picture.IsRaycastLocationValid({25, 0}), c.clearSide) << c.threshold;
    }
    picture.alphaHitTestMinimumThreshold = 0.5f;
    for (const Vec2 size : {Vec2{100, 0}, Vec2{0, 100}}) {
        o.GetRectTransform()->SetSizeDelta(size);
        EXPECT_FALSE(picture.IsRaycastLocationValid({-size.x / 4, -size.y / 4})) << size.x << " x " << size.y;
    }
}

TEST_F(CanvasFixture, TapsHitTheTopmostGraphicUnlessAGroupOrMaskLetsThemThrough) {
    SceneObject& back = Rect("Back", {0, 0}, {600, 600});
    auto& backClicks = Clickable(back);
    SceneObject& front = Rect("Front", {100, 0}, {200, 200});
    auto& frontClicks = Clickable(front);
    Frames(1);

    Tap({100, 0});
    EXPECT_EQ(frontClicks.clicks, 1);
    EXPECT_EQ(backClicks.clicks, 0);
    Tap({-200, 0});
    EXPECT_EQ(backClicks.clicks, 1);
    Tap({400, 0});  // outside both
    EXPECT_EQ(backClicks.clicks + frontClicks.clicks, 2);
    // Both are hit under the front one, the front first, each where the ray meets it, facing
    // the viewer.
    std::vector<RaycastHit> hits;
    CanvasSystem::Of(scene).Raycast(Screen({100, 0}), hits);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].object.Get(), &front);
    EXPECT_EQ(hits[1].object.Get(), &back);
    EXPECT_GT(hits[0].depth, hits[1].depth);
    for (const RaycastHit& hit : hits) {
        EXPECT_NEAR(glm::distance(hit.worldNormal, Vec3(0, 0, -1)), 0, 1e-5f) << hit.object->Name();
        EXPECT_NEAR(hit.worldPosition.x, front.GetTransform().Position().x, 1e-3f) << hit.object->Name();
    }

    auto& group = front.AddComponent<CanvasGroup>();
    group.blocksRaycasts = false;
    Frames(1);
    Tap({100, 0});
    EXPECT_EQ(backClicks.clicks, 2);
    EXPECT_EQ(frontClicks.clicks, 1);

    // A child outside its parent's rect mask cannot be hit where it is clipped.
    group.blocksRaycasts = true;
    SceneObject& inner = Rect("Inner", {150, 0}, {200, 200}, &front);
    auto& innerClicks = Clickable(inner);
    front.AddComponent<RectMask2D>();
    Frames(1);
    Tap({250, 0});  // inside Inner, outside Front
    EXPECT_EQ(innerClicks.clicks, 0);
    EXPECT_EQ(backClicks.clicks, 3);
    Tap({150, 0});
    EXPECT_EQ(innerClicks.clicks, 1);
    // The mask's edges are inside it.
    for (Vec2 edge : {Vec2{200, 0}, Vec2{150, 100}, Vec2{150, -100}}) {
        const int before = innerClicks.clicks;
        Tap(edge);
        EXPECT_EQ(innerClicks.clicks, before + 1) << edge.x << "," << edge.y;
    }
}

// A graphic's padding widens where it takes taps, by its own amount on each side: left, bottom,
// right and top.
TEST_F(CanvasFixture, AGraphicsPaddingWidensWhereItTakesTapsOnEachSide) {
    SceneObject& pad = Rect("Pad", {0, 0}, {100, 100});
    auto& clicks = Clickable(pad);
    pad.GetComponent<Graphic>()->raycastPadding = {10, 20, 30, 40};
    Frames(1);
    const struct {
        Vec2 at;
        bool taken;
    } taps[] = {{{-58, 0}, true}, {{-62, 0}, false}, {{0, -68}, true}, {{0, -72}, false},
                {{78, 0}, true},  {{82, 0}, false},  {{0, 88}, true},  {{0, 92}, false}};
    for (const auto& t : taps) {
        const int before = clicks.clicks;
        Tap(t.at);
        EXPECT_EQ(clicks.clicks - before, t.taken ? 1 : 0) << t.at.x << "," << t.at.y;
    }
}

// A control turned about its upright axis (a card half flipped) takes taps across the width it
// shows, where the ray meets its turned face, at whatever place on the canvas it stands.
TEST_F(CanvasFixture, AControlTurnedAboutItsUprightTakesTapsAcrossTheWidthItShows) {
    SceneObject& card = Rect("Card", {200, 100}, {200, 200});
    auto& clicks = Clickable(card);
    card.GetTransform().SetLocalRotation(Euler({0, 60, 0}));  // shows half its width
    Frames(1);
    const struct {
        Vec2 at;
        bool taken;
    } taps[] = {{{200, 100}, true},  {{240, 100}, true},  {{160, 100}, true},
                {{260, 100}, false}, {{140, 100}, false}, {{200, 190}, true}};
    for (const auto& t : taps) {
        const int before = clicks.clicks;
        Tap(t.at);
        EXPECT_EQ(clicks.clicks - before, t.taken ? 1 : 0) << t.at.x << "," << t.at.y;
    }
    Vec2 local;
    ASSERT_TRUE(ScreenPointToLocalPointInRectangle(*card.GetRectTransform(), Screen({225, 150}), &canvas, local));
    EXPECT_NEAR(local.x, 50, 0.1f) << "a quarter of the shown width is a quarter of the card's";
    EXPECT_NEAR(local.y, 50, 0.1f);
    // Squeezed to no width (the middle of a flip), it takes no tap, not even at its centre.
    card.GetTransform().SetLocalRotation(IdentityRotation);
    card.GetTransform().SetLocalScale({0, 1, 1});
    Frames(1);
    const int before = clicks.clicks;
    for (Vec2 at : {Vec2{200, 100}, Vec2{-300, -500}}) Tap(at);
    EXPECT_EQ(clicks.clicks, before);
}

// A stencil mask keeps taps to its shape as a rect mask does, shown or not.
TEST_F(CanvasFixture, AStencilMaskKeepsTapsInsideItsShape) {
    SceneObject& back = Rect("Back", {0, 0}, {600, 600});
    auto& backClicks = Clickable(back);
    SceneObject& window = Rect("Window", {100, 0}, {200, 200});
    window.AddComponent<Graphic>();
    auto& mask = window.AddComponent<Mask>();
    SceneObject& inner = Rect("Inner", {150, 0}, {200, 200}, &window);
    auto& innerClicks = Clickable(inner);
    for (const bool shown : {true, false}) {
        mask.showMaskGraphic = shown;
        Frames(1);
        const int inside = innerClicks.clicks, behind = backClicks.clicks;
        Tap({250, 0});  // inside Inner, outside the mask
        EXPECT_EQ(innerClicks.clicks, inside) << shown;
        EXPECT_EQ(backClicks.clicks, behind + 1) << shown;
        Tap({150, 0});
        EXPECT_EQ(innerClicks.clicks, inside + 1) << shown;
    }
}

// A picture set to its native size takes its sprite's pixels at the sprite's density over the
// canvas's, anchored at one point; an override sprite, while set, is the one measured.
TEST_F(CanvasFixture, APictureTakesItsNativeSizeFromTheSpriteItShows) {
    const auto sprite = [](int w, int h, float pixelsPerUnit) {
        return std::make_shared<Sprite>(std::make_shared<Texture>(Image(w, h), false), pixelsPerUnit);
    };
    SceneObject& o = Rect("Icon", {0, 0}, {10, 10});
    o.GetRectTransform()->SetAnchors({0.2f, 0.3f}, {0.8f, 0.9f});
    auto& picture = o.AddComponent<UI::Image>();
    picture.SetNativeSize();
    EXPECT_EQ(o.GetRectTransform()->SizeDelta(), Vec2(10, 10)) << "no sprite: no change";
    EXPECT_EQ(picture.PreferredWidth(), 0) << "and nothing asked of a layout";
    EXPECT_EQ(picture.PreferredHeight(), 0);
    picture.SetSprite(sprite(64, 32, 100));
    picture.pixelsPerUnitMultiplier = 2;
    picture.SetNativeSize();
    EXPECT_EQ(o.GetRectTransform()->SizeDelta(), Vec2(32, 16));
    EXPECT_EQ(o.GetRectTransform()->AnchorMax(), Vec2(0.2f, 0.3f));
    picture.SetOverrideSprite(sprite(40, 80, 50));
    picture.SetNativeSize();
    EXPECT_EQ(o.GetRectTransform()->SizeDelta(), Vec2(40, 80));
    picture.SetOverrideSprite(nullptr);
    picture.SetNativeSize();
    EXPECT_EQ(o.GetRectTransform()->SizeDelta(), Vec2(32, 16));

    SceneObject& raw = Rect("Raw", {0, 0}, {10, 10});
    auto& shot = raw.AddComponent<UI::RawImage>();
    shot.SetTexture(std::make_shared<Texture>(Image(64, 32), false));
    shot.uvRect = {0, 0, 0.5f, 0.25f};
    shot.SetNativeSize();
    EXPECT_EQ(raw.GetRectTransform()->SizeDelta(), Vec2(32, 8)) << "the part of the texture it shows";
}

// The corners of what a graphic draws, in its rect's own units from the rect's lower left.
std::pair<Vec2, Vec2> DrawnBounds(Graphic& graphic) {
    Vec2 low{1e9f, 1e9f}, high{-1e9f, -1e9f};
    for (const CanvasVertex& v : graphic.Mesh().vertices) {
        low = glm::min(low, Vec2(v.position));
        high = glm::max(high, Vec2(v.position));
    }
    const Vec2 origin = graphic.Rect().GetRect().min;
    return {low - origin, high - origin};
}

// A filled picture (a progress bar) draws its share from its origin; a share set outside 0..1 is
// held at the nearer end, and each change reaches what is drawn.
TEST_F(CanvasFixture, AFilledPictureDrawsItsShareHeldFromNoneToAll) {
    SceneObject& o = Rect("Bar", {0, 0}, {200, 50});
    auto& bar = o.AddComponent<UI::Image>();
    bar.SetSprite(std::make_shared<Sprite>(std::make_shared<Texture>(Image(4, 4), false)));
    bar.type = UI::Image::Type::Filled;
    bar.fillMethod = UI::Image::FillMethod::Horizontal;
    const struct {
        float set, held, width;
    } cases[] = {{0.25f, 0.25f, 50}, {1.5f, 1, 200}, {0.5f, 0.5f, 100}, {-1, 0, 0}, {0.75f, 0.75f, 150}};
    for (const auto& c : cases) {
        bar.SetFillAmount(c.set);
        Frames(1);
        EXPECT_EQ(bar.FillAmount(), c.held) << c.set;
        if (c.width == 0) {
            EXPECT_TRUE(bar.Mesh().vertices.empty()) << c.set;
            continue;
        }
        const auto [low, high] = DrawnBounds(bar);
        EXPECT_FLOAT_EQ(low.x, 0) << c.set;
        EXPECT_FLOAT_EQ(high.x, c.width) << c.set;
        EXPECT_FLOAT_EQ(high.y, 50) << c.set;
    }
}

// A raw picture takes its texture, the part of it shown and a graphic's own fields from a template.
TEST_F(CanvasFixture, ARawPictureTakesItsTexturePartAndColourFromATemplate) {
    files.Write("UI/Shot.svg",
                R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="4"><rect x="0" y="0" width="8" )"
                R"(height="4" fill="#ff0000"/></svg>)");
    SceneObject& o = FromTemplate("UI/ShotView",
                                  "RectTransform: {sizeDelta: [10, 10]}\n"
                                  "RawImage: {texture: UI/Shot, uvRect: [0, 0, 0.5, 0.25], "
                                  "color: [0, 1, 0, 1], raycastTarget: false}\n");
    auto& shot = *o.GetComponent<UI::RawImage>();
    ASSERT_NE(shot.GetTexture(), nullptr);
    EXPECT_EQ(shot.GetTexture()->Size(), Vec2(8, 4));
    EXPECT_EQ(shot.uvRect, Vec4(0, 0, 0.5f, 0.25f));
    EXPECT_EQ(shot.GetColor(), (Color{0, 1, 0, 1}));
    EXPECT_FALSE(shot.raycastTarget);
}

// A picture that keeps its aspect takes the whole of its rect's one side and sits along the other
// by its pivot; one that does not fills the rect.
TEST_F(CanvasFixture, APictureKeepingItsAspectSitsInItsRectByItsPivot) {
    SceneObject& o = Rect("Wide", {0, 0}, {400, 100});
    auto& picture = o.AddComponent<UI::Image>();
    picture.SetSprite(std::make_shared<Sprite>(std::make_shared<Texture>(Image(64, 32), false)));
    struct Case {
        Vec2 size, pivot;
        Vec2 low, high;
    };
    const Case cases[] = {
        {{400, 100}, {0, 0}, {0, 0}, {200, 100}},
        {{400, 100}, {0.5f, 0.5f}, {100, 0}, {300, 100}},
        {{400, 100}, {1, 1}, {200, 0}, {400, 100}},
        {{100, 300}, {0, 0}, {0, 0}, {100, 50}},
        {{100, 300}, {0.5f, 0.25f}, {0, 62.5f}, {100, 112.5f}},
    };
    picture.preserveAspect = true;
    for (const Case& c : cases) {
        o.GetRectTransform()->SetSizeDelta(c.size);
        o.GetRectTransform()->SetPivot(c.pivot);
        picture.SetVerticesDirty();
        const auto [low, high] = DrawnBounds(picture);
        EXPECT_EQ(low, c.low) << c.size.x << " x " << c.size.y << " by " << c.pivot.x << ", " << c.pivot.y;
        EXPECT_EQ(high, c.high) << c.size.x << " x " << c.size.y << " by " << c.pivot.x << ", " << c.pivot.y;
    }
    picture.type = UI::Image::Type::Filled;
    picture.SetVerticesDirty();
    EXPECT_EQ(DrawnBounds(picture).first, Vec2(0, 62.5f)) << "a filled picture keeps it too";
    picture.type = UI::Image::Type::Simple;
    picture.preserveAspect = false;
    picture.SetVerticesDirty();
    EXPECT_EQ(DrawnBounds(picture).second, Vec2(100, 300));

    // Without a sprite, simple or filled, it spreads its material's whole texture over the rect.
    picture.SetSprite(nullptr);
    for (const auto type : {UI::Image::Type::Simple, UI::Image::Type::Filled}) {
        picture.type = type;
        picture.SetVerticesDirty();
        Vec2 low{1e9f, 1e9f}, high{-1e9f, -1e9f};
        for (const CanvasVertex& v : picture.Mesh().vertices) {
            low = glm::min(low, v.uv);
            high = glm::max(high, v.uv);
        }
        EXPECT_EQ(low, Vec2(0, 0)) << int(type);
        EXPECT_EQ(high, Vec2(1, 1)) << int(type);
    }
}

// A sliced picture keeps its borders at their size, in pixels over the density, and stretches
// its middle, in what it draws, the size it asks of a layout and where it takes taps.
TEST_F(CanvasFixture, ASlicedPictureKeepsItsBordersInItsMeshItsSizeAndItsTaps) {
    // A 100 x 80 picture opaque only in its left border's ten columns, in columns 40 to 49 of its
    // middle and in the first ten columns of its right border.
    Image pixels(100, 80, Color32{255, 255, 255, 0});
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x)
            if (x < 10 || (x >= 40 && x < 50) || x >= 70) pixels.Set(x, y, Color32{255, 255, 255, 255});
    auto sprite = std::make_shared<Sprite>(std::make_shared<Texture>(std::move(pixels), false), 50);
    sprite->border = {10, 20, 30, 40};
    SceneObject& o = Rect("Panel", {0, 0}, {400, 400});
    auto& panel = o.AddComponent<UI::Image>();
    panel.SetSprite(sprite);
    panel.type = UI::Image::Type::Sliced;
    panel.SetVerticesDirty();
    // 50 pixels to the unit over the canvas's 100: each border pixel is two units.
    std::set<float> xs, ys, us, vs;
    for (const CanvasVertex& v : panel.Mesh().vertices) {
        xs.insert(v.position.x - panel.Rect().GetRect().min.x);
        ys.insert(v.position.y - panel.Rect().GetRect().min.y);
        us.insert(v.uv.x);
        vs.insert(v.uv.y);
    }
    EXPECT_EQ(xs, (std::set<float>{0, 20, 340, 400}));
    EXPECT_EQ(ys, (std::set<float>{0, 40, 320, 400}));
    EXPECT_EQ(us, (std::set<float>{0, 0.1f, 0.7f, 1}));
    EXPECT_EQ(vs, (std::set<float>{0, 0.25f, 0.5f, 1}));
    EXPECT_EQ(panel.Mesh().vertices.size(), 9u * 4);
    EXPECT_FLOAT_EQ(panel.PreferredWidth(), 80);
    EXPECT_FLOAT_EQ(panel.PreferredHeight(), 120);
    panel.type = UI::Image::Type::Tiled;
    EXPECT_FLOAT_EQ(panel.PreferredWidth(), 80) << "a tiled picture asks for its borders too";
    EXPECT_FLOAT_EQ(panel.PreferredHeight(), 120);
    panel.type = UI::Image::Type::Sliced;
    panel.fillCenter = false;
    panel.SetVerticesDirty();
    EXPECT_EQ(panel.Mesh().vertices.size(), 8u * 4) << "no middle";

    panel.alphaHitTestMinimumThreshold = 0.5f;
    const float left = panel.Rect().GetRect().min.x;
    EXPECT_TRUE(panel.IsRaycastLocationValid({left + 15, 0})) << "the left border, pixel for pixel";
    EXPECT_FALSE(panel.IsRaycastLocationValid({left + 25, 0})) << "the middle, stretched";
    // Columns 40 to 49 of the middle's 60 stretch over 320 units from 20 on: 180 to 233.
    EXPECT_TRUE(panel.IsRaycastLocationValid({left + 207, 0})) << "the middle's own opaque columns";
    EXPECT_FALSE(panel.IsRaycastLocationValid({left + 170, 0}));
    EXPECT_FALSE(panel.IsRaycastLocationValid({left + 395, 0})) << "the right border";
    EXPECT_TRUE(panel.IsRaycastLocationValid({left + 345, 0})) << "the right border's own first columns";

    panel.type = UI::Image::Type::Simple;
    EXPECT_FLOAT_EQ(panel.PreferredWidth(), 200) << "a simple picture asks for its whole size";
    EXPECT_FLOAT_EQ(panel.PreferredHeight(), 160);
    EXPECT_TRUE(panel.IsRaycastLocationValid({left + 35, 0})) << "stretched whole: ten pixels are 40 units";
    EXPECT_FALSE(panel.IsRaycastLocationValid({left + 45, 0}));

    // Outside any canvas a picture is measured against 100 pixels a unit.
    SceneObject& loose = scene.CreateObject("Loose", nullptr, true);
    auto& outside = loose.AddComponent<UI::Image>();
    outside.SetSprite(sprite);
    EXPECT_FLOAT_EQ(outside.PreferredWidth(), 200);
    EXPECT_FLOAT_EQ(outside.PreferredHeight(), 160);
}

// A canvas whose last graphic goes draws nothing from the next frame, and again what comes back.
TEST_F(CanvasFixture, ACanvasWhoseLastGraphicGoesDrawsNothing) {
    SceneObject& only = Rect("Only", {0, 0}, {100, 100});
    only.AddComponent<Graphic>();
    Frames(1);
    EXPECT_EQ(canvas.Batches().size(), 1u);
    only.SetActive(false);
    Frames(1);
    EXPECT_TRUE(canvas.Batches().empty());
    only.SetActive(true);
    Frames(1);
    EXPECT_EQ(canvas.Batches().size(), 1u);
}

TEST_F(CanvasFixture, ARectMaskWithNoRectHidesItsChildrenAndTakesNoTapsEvenAtTheCentre) {
    SceneObject& bare = scene.CreateObject("Bare", &root);
    bare.AddComponent<RectMask2D>();
    SceneObject& inside = Rect("Inside", {0, 0}, {400, 400}, &bare);
    auto& clicks = Clickable(inside);
    Frames(1);
    EXPECT_TRUE(canvas.Batches().empty());
    for (Vec2 at : {Vec2{0, 0}, Vec2{100, -50}}) {
        Tap(at);
        EXPECT_EQ(clicks.clicks, 0) << at.x << "," << at.y;
    }
    bare.GetComponent<RectMask2D>()->SetEnabled(false);
    Frames(1);
    EXPECT_EQ(canvas.Batches().size(), 1u);
    Tap({0, 0});
    EXPECT_EQ(clicks.clicks, 1);
}

TEST_F(CanvasFixture, OverridingCanvasesHitTestAtTheirOwnSortingOrder) {
    SceneObject& popup = Rect("Popup", {0, 0}, {400, 400});
    auto& nested = popup.AddComponent<Canvas>();
    nested.overrideSorting = true;
    nested.sortingOrder = 10;
    auto& popupClicks = Clickable(popup);
    // Later in the hierarchy, but drawn under the popup's canvas.
    SceneObject& later = Rect("Later", {0, 0}, {400, 400});
    auto& laterClicks = Clickable(later);
    Frames(1);
    Tap({0, 0});
    EXPECT_EQ(popupClicks.clicks, 1);
    EXPECT_EQ(laterClicks.clicks, 0);
    nested.sortingOrder = -1;
    Tap({0, 0});
    EXPECT_EQ(laterClicks.clicks, 1);
}

TEST_F(CanvasFixture, ButtonsClickOnlyWhileInteractable) {
    SceneObject& o = Rect("Play", {0, 0}, {300, 120});
    o.AddComponent<Graphic>();
    auto& button = o.AddComponent<Button>();
    int clicks = 0;
    button.Clicked.Add(o, [&] { ++clicks; });
    Frames(1);
    Tap({0, 0});
    EXPECT_EQ(clicks, 1);

    button.SetInteractable(false);
    Tap({0, 0});
    Frames(10);  // the colour fades in real time
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button.CurrentState(), Selectable::State::Disabled);
    EXPECT_EQ(o.GetComponent<Graphic>()->Tint(), button.colors.disabledColor);

    button.SetInteractable(true);
    auto& group = root.AddComponent<CanvasGroup>();
    group.interactable = false;
    Tap({0, 0});
    EXPECT_EQ(clicks, 1);
    group.interactable = true;
    Tap({0, 0});
    EXPECT_EQ(clicks, 2);
}

TEST_F(CanvasFixture, AnUnchangedCanvasDoesNoWork) {
    for (int i = 0; i < 20; ++i) Rect("Item" + std::to_string(i), {0, float(i * 10)}, {50, 50}).AddComponent<Graphic>();
    // A clipping rect that stays where it is costs nothing either.
    SceneObject& clip = Rect("Clip", {300, 0}, {100, 100});
    clip.AddComponent<RectMask2D>();
    Rect("Clipped", {0, 0}, {50, 50}, &clip).AddComponent<Graphic>();
    Frames(2);
    const auto before = system.counters;
    Frames(10);
    EXPECT_EQ(system.counters.meshRebuilds, before.meshRebuilds);
    EXPECT_EQ(system.counters.batchRebuilds, before.batchRebuilds);
    EXPECT_EQ(system.counters.layoutRebuilds, before.layoutRebuilds);
    EXPECT_EQ(system.counters.collects, before.collects);

    // Moving one item rebuilds the draw list but no mesh; recolouring rebuilds one mesh.
    root.GetChild(3).GetRectTransform()->SetAnchoredPosition({5, 5});
    Frames(1);
    EXPECT_EQ(system.counters.meshRebuilds, before.meshRebuilds);
    EXPECT_EQ(system.counters.batchRebuilds, before.batchRebuilds + 1);
    root.GetChild(4).GetComponent<Graphic>()->SetColor({1, 0, 0, 1});
    Frames(1);
    EXPECT_EQ(system.counters.meshRebuilds, before.meshRebuilds + 1);
    // Recoloured twice in a frame, it is rebuilt once; a hidden one not at all.
    root.GetChild(4).GetComponent<Graphic>()->SetColor({0, 1, 0, 1});
    root.GetChild(4).GetComponent<Graphic>()->SetColor({0, 0, 1, 1});
    root.GetChild(5).SetActive(false);
    root.GetChild(5).GetComponent<Graphic>()->SetColor({0, 0, 1, 1});
    Frames(1);
    EXPECT_EQ(system.counters.meshRebuilds, before.meshRebuilds + 2);
}

TEST_F(CanvasFixture, GraphicsOfOneTextureMergeAndMasksKeepTheirOrder) {
    // Twenty separate graphics with one texture are one batch.
    for (int i = 0; i < 20; ++i)
        Rect("Item" + std::to_string(i), {float(i * 40 - 400), 0}, {30, 30}).AddComponent<Graphic>();
    Frames(1);
    ASSERT_EQ(canvas.Batches().size(), 1u);
    EXPECT_EQ(canvas.Batches()[0].indexCount, 20u * 6);

    // A stencil mask pushes, draws its children inside, and pops.
    SceneObject& panel = Rect("Panel", {0, 300}, {200, 200});
    panel.AddComponent<Graphic>();
    panel.AddComponent<Mask>().showMaskGraphic = false;
    Rect("Masked", {0, 0}, {300, 300}, &panel).AddComponent<Graphic>();
    Frames(1);
    const auto& batches = canvas.Batches();
    ASSERT_EQ(batches.size(), 4u);
    EXPECT_EQ(batches[1].stencil, StencilMode::Push);
    EXPECT_FALSE(batches[1].writeColor);
    EXPECT_EQ(batches[2].stencil, StencilMode::Inside);
    EXPECT_EQ(batches[2].stencilLevel, 1);
    EXPECT_EQ(batches[3].stencil, StencilMode::Pop);

    // What comes after the mask draws after it, even where it could have joined the first batch.
    Rect("After", {0, -300}, {30, 30}).AddComponent<Graphic>();
    Frames(1);
    ASSERT_EQ(canvas.Batches().size(), 5u);
    EXPECT_EQ(canvas.Batches()[4].stencil, StencilMode::Off);
    EXPECT_EQ(canvas.Batches()[4].indexCount, 6u);
    EXPECT_EQ(canvas.Batches()[0].indexCount, 20u * 6);
}

TEST_F(CanvasFixture, AGraphicOfAnotherTextureSplitsABatchOnlyWhileItOverlaps) {
    // A plain rect, a picture over its right edge, and a plain rect over the picture but clear of the first:
    // the second plain rect must draw after the picture, so nothing merges.
    Rect("Left", {0, 0}, {100, 100}).AddComponent<Graphic>();
    SceneObject& middle = Rect("Middle", {60, 0}, {100, 100});
    auto texture = std::make_shared<Texture>(Image(4, 4), false);
    middle.AddComponent<UI::RawImage>().SetTexture(texture);
    Rect("Right", {120, 0}, {100, 100}).AddComponent<Graphic>();
    Frames(1);
    auto textures = [&] {
        std::vector<const Texture*> out;
        for (const auto& batch : canvas.Batches()) out.push_back(batch.texture);
        return out;
    };
    EXPECT_EQ(textures(), (std::vector<const Texture*>{nullptr, texture.get(), nullptr}));

    // Once the picture moves clear, both plain rects are one batch again, drawn before it.
    middle.GetRectTransform()->SetAnchoredPosition({0, 400});
    Frames(1);
    EXPECT_EQ(textures(), (std::vector<const Texture*>{nullptr, texture.get()}));
    ASSERT_EQ(canvas.Batches().size(), 2u);
    EXPECT_EQ(canvas.Batches()[0].indexCount, 12u);

    // And split again when it comes back.
    middle.GetRectTransform()->SetAnchoredPosition({60, 0});
    Frames(1);
    EXPECT_EQ(textures(), (std::vector<const Texture*>{nullptr, texture.get(), nullptr}));

    // Rects that only touch, edge to edge, do not overlap, whichever side each is on.
    for (const Vec2 step : {Vec2(100, 0), Vec2(0, 100), Vec2(-100, 0), Vec2(0, -100)}) {
        root.GetChild(0).GetRectTransform()->SetAnchoredPosition({0, 0});
        middle.GetRectTransform()->SetAnchoredPosition(step);
        root.GetChild(2).GetRectTransform()->SetAnchoredPosition(step * 2.0f);
        Frames(1);
        EXPECT_EQ(textures(), (std::vector<const Texture*>{nullptr, texture.get()})) << step.x << ", " << step.y;
    }
    middle.GetRectTransform()->SetAnchoredPosition({60, 0});
    root.GetChild(2).GetRectTransform()->SetAnchoredPosition({120, 0});
    Frames(1);
    EXPECT_EQ(textures(), (std::vector<const Texture*>{nullptr, texture.get(), nullptr}));

    // A new picture given to it is drawn from the next frame.
    auto other = std::make_shared<Texture>(Image(4, 4), false);
    middle.GetComponent<UI::RawImage>()->SetTexture(other);
    Frames(1);
    EXPECT_EQ(textures(), (std::vector<const Texture*>{nullptr, other.get(), nullptr}));
}

TEST_F(CanvasFixture, GroupAlphaMultipliesAndNestedGroupsCanIgnoreParents) {
    SceneObject& panel = Rect("Panel", {0, 0}, {200, 200});
    auto& outer = panel.AddComponent<CanvasGroup>();
    outer.SetAlpha(0.5f);
    SceneObject& child = Rect("Child", {0, 0}, {100, 100}, &panel);
    child.AddComponent<Graphic>();
    Frames(1);
    ASSERT_FALSE(canvas.StreamVertices().empty());
    EXPECT_EQ(canvas.StreamVertices()[0].color.a, 128);
    auto& inner = child.AddComponent<CanvasGroup>();
    inner.SetAlpha(0.5f);
    Frames(1);
    EXPECT_EQ(canvas.StreamVertices()[0].color.a, 64);
    inner.ignoreParentGroups = true;
    inner.SetAlpha(0.8f);
    Frames(1);
    EXPECT_EQ(canvas.StreamVertices()[0].color.a, 204);
}

// A control may be used unless a group on it or above it forbids use; a group that ignores its
// parents ends the search, and a group switched off counts for nothing. A group's alpha, changed
// or switched off, redraws what it fades.
TEST_F(CanvasFixture, GroupsAboveAControlDecideWhetherItMayBeUsed) {
    SceneObject& panel = Rect("Panel", {0, 0}, {200, 200});
    auto& outer = panel.AddComponent<CanvasGroup>();
    SceneObject& child = Rect("Child", {0, 0}, {100, 100}, &panel);
    SceneObject& control = Rect("Control", {0, 0}, {50, 50}, &child);
    auto& inner = child.AddComponent<CanvasGroup>();
    struct Case {
        const char* what;
        bool outerUsable, outerOn, innerUsable, ignoreParents, allowed;
    };
    const Case cases[] = {
        {"both allow", true, true, true, false, true},
        {"the outer forbids", false, true, true, false, false},
        {"the inner forbids", true, true, false, false, false},
        {"the inner ignores the outer", false, true, true, true, true},
        {"the inner ignores, but forbids itself", false, true, false, true, false},
        {"the outer forbids but is off", false, false, true, false, true},
    };
    for (const Case& c : cases) {
        outer.interactable = c.outerUsable;
        outer.SetEnabled(c.outerOn);
        inner.interactable = c.innerUsable;
        inner.ignoreParentGroups = c.ignoreParents;
        EXPECT_EQ(CanvasGroup::AllowsInteraction(control), c.allowed) << c.what;
    }
    EXPECT_TRUE(CanvasGroup::AllowsInteraction(panel)) << "the groups below do not count";

    outer.SetEnabled(true);
    inner.ignoreParentGroups = false;
    control.AddComponent<Graphic>();
    Frames(1);
    outer.SetAlpha(0.5f);
    Frames(1);
    EXPECT_EQ(canvas.StreamVertices()[0].color.a, 128);
    outer.SetEnabled(false);
    Frames(1);
    EXPECT_EQ(canvas.StreamVertices()[0].color.a, 255) << "switched off, it fades nothing";
    outer.SetEnabled(true);
    Frames(1);
    EXPECT_EQ(canvas.StreamVertices()[0].color.a, 128);
    outer.SetAlpha(3);
    EXPECT_EQ(outer.Alpha(), 1);
}

TEST_F(CanvasFixture, ScreenPointsConvertToRectLocalPoints) {
    SceneObject& o = Rect("Box", {200, 100}, {100, 100});
    Vec2 local;
    ASSERT_TRUE(ScreenPointToLocalPointInRectangle(*o.GetRectTransform(), Screen({210, 80}), &canvas, local));
    EXPECT_NEAR(local.x, 10, 1e-3f);
    EXPECT_NEAR(local.y, -20, 1e-3f);
    EXPECT_TRUE(RectangleContainsScreenPoint(*o.GetRectTransform(), Screen({240, 140}), &canvas));
    EXPECT_FALSE(RectangleContainsScreenPoint(*o.GetRectTransform(), Screen({260, 100}), &canvas));
    // With no canvas named, the screen is read as an overlay's: the same point, straight through.
    local = {};
    ASSERT_TRUE(ScreenPointToLocalPointInRectangle(*o.GetRectTransform(), Screen({210, 80}), nullptr, local));
    EXPECT_NEAR(local.x, 10, 1e-3f);
    EXPECT_NEAR(local.y, -20, 1e-3f);
}

TEST_F(CanvasFixture, CameraCanvasesStandBeforeTheirCameraAndAreHitThroughIt) {
    Graphics graphics{scene};
    graphics.SetScreenSize(540, 960);
    SceneObject& eye = scene.CreateObject("UiCamera");
    eye.GetTransform().SetPosition({100, 0, -50});
    auto& camera = eye.AddComponent<Camera>();
    camera.orthographic = true;
    camera.orthographicSize = 8;
    canvas.renderMode = CanvasRenderMode::ScreenSpaceCamera;
    canvas.worldCamera = Ref<Camera>(camera);
    canvas.planeDistance = 10;
    SceneObject& box = Rect("Box", {270, 0}, {200, 200});
    auto& clicks = Clickable(box);
    Frames(1);
    // The canvas fills the camera's view, 10 in front of it.
    const auto corners = root.GetRectTransform()->WorldCorners();
    EXPECT_NEAR(corners[0].z, -40, 1e-3f);
    EXPECT_NEAR(corners[1].y - corners[0].y, 16, 1e-3f);
    const Vec2 onScreen = WorldToScreenPoint(canvas, box.GetTransform().Position());
    EXPECT_NEAR(onScreen.x, 540 * 0.75f, 0.01f);
    EXPECT_NEAR(onScreen.y, 480, 0.01f);
    Tap({270, 0});
    EXPECT_EQ(clicks.clicks, 1);
    Tap({-270, 0});
    EXPECT_EQ(clicks.clicks, 1);
    // One that shows half a row of pixels, less than a canvas unit, still has the canvas fill it.
    camera.viewport = {0, 0, 1, 0.5f / 960};
    Frames(1);
    EXPECT_NEAR(root.GetRectTransform()->LocalScale().y, 16 / (0.5f / canvas.ScaleFactor()), 1e-2f);
    camera.viewport = {0, 0, 1, 1};
    Frames(1);
    // A camera that shows no rows, or no columns, gives the canvas no new size.
    const Vec2 size = root.GetRectTransform()->SizeDelta();
    for (const Vec4 viewport : {Vec4{0, 0, 1, 0}, Vec4{0, 0, 0, 1}}) {
        camera.viewport = viewport;
        Frames(1);
        EXPECT_EQ(root.GetRectTransform()->SizeDelta(), size) << viewport.z << " x " << viewport.w;
    }
}

// A camera canvas with no camera of its own stands before the main camera, and its graphics draw
// at the canvas's scale.
TEST_F(CanvasFixture, ACameraCanvasWithoutItsCameraTakesTheMainOne) {
    SceneObject& eye = scene.CreateObject("MainCamera");
    eye.GetTransform().SetPosition({0, 0, -50});
    auto& camera = eye.AddComponent<Camera>();
    camera.orthographic = true;
    camera.orthographicSize = 8;
    camera.main = true;
    canvas.renderMode = CanvasRenderMode::ScreenSpaceCamera;
    canvas.planeDistance = 10;
    Graphic& graphic = Rect("Box", {0, 0}, {200, 200}).AddComponent<Graphic>();
    Frames(1);
    ASSERT_EQ(canvas.CameraInEffect(), &camera);
    const auto corners = root.GetRectTransform()->WorldCorners();
    EXPECT_NEAR(corners[0].z, -40, 1e-3f);
    EXPECT_NEAR(corners[1].y - corners[0].y, 16, 1e-3f);
    EXPECT_FLOAT_EQ(graphic.PixelScale(), 0.5f) << "screen pixels to a canvas unit";
}

// A clipping rect that moves (a scrolled list's viewport carried by its panel) clips at its new
// place from the next frame.
TEST_F(CanvasFixture, AClipThatMovesClipsWhereItNowIs) {
    SceneObject& panel = Rect("Panel", {0, 0}, {400, 400});
    SceneObject& view = Rect("View", {0, 0}, {200, 200}, &panel);
    view.AddComponent<RectMask2D>();
    Rect("Row", {0, 0}, {400, 50}, &view).AddComponent<Graphic>();
    Frames(1);
    ASSERT_EQ(canvas.Batches().size(), 1u);
    ASSERT_TRUE(canvas.Batches()[0].clip);
    const Vec4 before = *canvas.Batches()[0].clip;
    panel.GetRectTransform()->SetAnchoredPosition({100, 0});
    Frames(1);
    ASSERT_EQ(canvas.Batches().size(), 1u);
    ASSERT_TRUE(canvas.Batches()[0].clip);
    EXPECT_EQ(*canvas.Batches()[0].clip, before + Vec4(100, 0, 100, 0));
}

TEST_F(CanvasFixture, TemplatesSetEveryCanvasAndScalerFieldByName) {
    files.Write("UI/Board.yaml", R"(RectTransform: {}
Canvas: {renderMode: ScreenSpaceCamera, overrideSorting: true, sortingOrder: 7, planeDistance: 10,
         referencePixelsPerUnit: 50}
CanvasScaler: {uiScaleMode: ConstantPixelSize, referenceResolution: [800, 600], screenMatchMode: Shrink,
               matchWidthOrHeight: 0.25, scaleFactor: 2, referencePixelsPerUnit: 64}
Tabs: {RectTransform: {}, ToggleGroup: {allowSwitchOff: true}, Image: {}, Mask: {showMaskGraphic: false},
       SortingGroup: {sortingOrder: 3}}
)");
    SceneObject* board = scene.Instantiate("UI/Board", &root);
    ASSERT_NE(board, nullptr);
    const Canvas& read = *board->GetComponent<Canvas>();
    EXPECT_EQ(read.renderMode, CanvasRenderMode::ScreenSpaceCamera);
    EXPECT_TRUE(read.overrideSorting);
    EXPECT_EQ(read.sortingOrder, 7);
    EXPECT_FLOAT_EQ(read.planeDistance, 10);
    EXPECT_FLOAT_EQ(read.referencePixelsPerUnit, 50);
    const CanvasScaler& scales = *board->GetComponent<CanvasScaler>();
    EXPECT_EQ(scales.uiScaleMode, CanvasScaleMode::ConstantPixelSize);
    EXPECT_EQ(scales.referenceResolution, (Vec2{800, 600}));
    EXPECT_EQ(scales.screenMatchMode, ScreenMatchMode::Shrink);
    EXPECT_FLOAT_EQ(scales.matchWidthOrHeight, 0.25f);
    EXPECT_FLOAT_EQ(scales.ScaleFor({540, 960}), 2) << "a constant pixel size";
    EXPECT_FLOAT_EQ(scales.referencePixelsPerUnit, 64);
    const SceneObject& tabs = *board->Find("Tabs");
    EXPECT_TRUE(tabs.GetComponent<ToggleGroup>()->allowSwitchOff);
    EXPECT_FALSE(tabs.GetComponent<Mask>()->showMaskGraphic);
    EXPECT_EQ(tabs.GetComponent<SortingGroup>()->SortingOrder(), 3);
}

TEST_F(CanvasFixture, SwitchedOffCanvasesHideAndSortingGroupsOrderWhatIsBelow) {
    SceneObject& panel = Rect("Panel", {0, 0}, {200, 200});
    auto& nested = panel.AddComponent<Canvas>();
    Rect("Inside", {0, 0}, {100, 100}, &panel).AddComponent<Graphic>();
    Frames(1);
    EXPECT_EQ(canvas.EntryCount(), 1u);
    nested.SetEnabled(false);
    Frames(1);
    EXPECT_EQ(canvas.EntryCount(), 0u);

    SceneObject& group = scene.CreateObject("Reward");
    auto& sorting = group.AddComponent<SortingGroup>();
    sorting.SetSortingOrder(20);
    SceneObject& world = scene.CreateObject("WorldLabel", &group, true);
    auto& worldCanvas = world.AddComponent<Canvas>();
    worldCanvas.renderMode = CanvasRenderMode::WorldSpace;
    EXPECT_EQ(worldCanvas.sortingOrder, 0);
    Frames(1);
    EXPECT_EQ(worldCanvas.sortingOrder, 20);
    EXPECT_EQ(worldCanvas.SortingOrderInEffect(), 20);
    // A new order reaches what is below at once, with nothing added or moved.
    sorting.SetSortingOrder(25);
    EXPECT_EQ(worldCanvas.sortingOrder, 25);
    Frames(1);
    EXPECT_EQ(worldCanvas.SortingOrderInEffect(), 25);
}

}  // namespace
}  // namespace Zestory

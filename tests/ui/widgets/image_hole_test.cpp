/*
 * Builds a full overlay from templates written at run time and checks how it frames a cut-out,
 * fades and takes clicks. Each test fills an ImageHoleData, passes it to Set on the one overlay
 * SetUp made, then reads back anchors, alpha, raycast flags or a click count. The geometry is read
 * as soon as Set returns, while the fade needs frames to pass. Set also arms the click action
 * again, so one overlay can serve several steps of a test.
 */
#include <gtest/gtest.h>

#include "engine/engine_fixture.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "ui/widgets/image_hole.h"

namespace Zestory {
namespace {

// An overlay 1000 x 2000 with its four fillers and the hole, as the tutorial panel has it.
struct Holes : Testing::SceneFixture {
    ImageHole* hole = nullptr;

    void SetUp() override {
        files.Write("HoleConfig.yaml", "asset: ImageHoleConfig\nHoleImages: []\n");
        std::string overlay =
            "RectTransform: {sizeDelta: [1000, 2000]}\n"
            "CanvasGroup: {alpha: 0}\n"
            "ImageHole: {canvasRectTransform: ., holeElement: Hole, canvasGroup: ., "
            "elements: [Bottom, Right, Top, Left], config: HoleConfig, tapArea: TapArea}\n";
        for (const char* part : {"Bottom", "Right", "Top", "Left", "Hole", "TapArea"})
            overlay +=
                std::string(part) + ": {RectTransform: {}, Image: {}, ImageHoleElement: {image: " + part + "}}\n";
        files.Write("Overlay.yaml", overlay);
        hole = scene.Instantiate("Overlay")->GetComponent<ImageHole>();
    }
    // Neither lookup checks for null, so a name must be one of the parts SetUp wrote into the
    // template.
    RectTransform& Part(const char* name) const { return *hole->Object().Find(name)->GetRectTransform(); }
    bool Blocks(const char* name) const { return hole->Object().Find(name)->GetComponent<UI::Image>()->raycastTarget; }
};

// Anchors are fractions of the parent, so the tolerance of 1e-5 is 0.01 units across the 1000
// width and 0.02 up the 2000 height. The name is streamed because a failure is reported here, not
// at the caller.
void ExpectAnchors(const RectTransform& rect, Vec2 min, Vec2 max) {
    EXPECT_NEAR(rect.AnchorMin().x, min.x, 1e-5f) << rect.Object().Name();
    EXPECT_NEAR(rect.AnchorMin().y, min.y, 1e-5f) << rect.Object().Name();
    EXPECT_NEAR(rect.AnchorMax().x, max.x, 1e-5f) << rect.Object().Name();
    EXPECT_NEAR(rect.AnchorMax().y, max.y, 1e-5f) << rect.Object().Name();
}

TEST_F(Holes, AHoleAtTheCentreIsFramedByFourFillersAndTheOverlayFadesIn) {
    ImageHoleData data;
    data.Size = {200, 100};
    data.IsRaycastTarget = true;
    hole->Set(data);
    // Half the size over the overlay's size, either side of 0.5: 100 / 1000 = 0.1 across and 50 /
    // 2000 = 0.025 up.
    ExpectAnchors(Part("Hole"), {0.4f, 0.475f}, {0.6f, 0.525f});
    EXPECT_EQ(Part("Hole").SizeDelta(), (Vec2{0, 0}));
    EXPECT_EQ(hole->HolePosition(), (Vec2{0, 0}));

    // Each filler reaches one corner of the widened area and meets the hole's sides.
    const Vec2 low = Part("Bottom").AnchorMin();
    // The width of the margin is read from the result, not fixed here; the checks below ask only
    // that it is not negative and is the same on opposite sides. The fillers then interlock like a
    // pinwheel, so no two of them overlap.
    const Vec2 high = Part("Top").AnchorMax();
    EXPECT_LE(low.x, 0);
    EXPECT_LE(low.y, 0);
    EXPECT_NEAR(high.x, 1 - low.x, 1e-5f);
    EXPECT_NEAR(high.y, 1 - low.y, 1e-5f);
    ExpectAnchors(Part("Bottom"), low, {0.6f, 0.475f});
    ExpectAnchors(Part("Right"), {0.6f, low.y}, {high.x, 0.525f});
    ExpectAnchors(Part("Top"), {0.4f, 0.525f}, high);
    ExpectAnchors(Part("Left"), {low.x, 0.475f}, {0.4f, high.y});
    EXPECT_TRUE(Blocks("Bottom") && Blocks("Left"));

    EXPECT_EQ(hole->Alpha(), 0);
    Frames(10);
    EXPECT_GT(hole->Alpha(), 0.1f);
    EXPECT_LT(hole->Alpha(), 0.7f);
    Frames(10);  // past 0.25 s
    EXPECT_FLOAT_EQ(hole->Alpha(), 0.7f);
}

// A hole on a point of the world stands there, measured from the overlay's centre.
TEST_F(Holes, AHoleOnAPointStandsThereFromTheCentre) {
    ImageHoleData data;
    data.Size = {100, 100};
    data.TargetPoint = [] { return std::optional<Vec3>(Vec3{100, 300, 0}); };
    hole->Set(data);
    EXPECT_NEAR(hole->HolePosition().x, 100, 1e-3f);
    EXPECT_NEAR(hole->HolePosition().y, 300, 1e-3f);
}

TEST_F(Holes, AnAnchoredHoleAcrossTheWidthAndAnInvisibleBlocker) {
    ImageHoleData data;
    data.Anchor = {0.5f, 1};
    data.Position = {0, -300};
    data.Size = {400, 200};
    data.UseRectWidth = true;
    data.IsTransparent = true;
    data.IsRaycastTarget = true;
    hole->Set(data);
    // The centre lies 300 below the top edge, at 2000 - 300 = 1700, so the hole spans 1600 to
    // 1800, or 0.8 to 0.9. UseRectWidth replaces the 400 by the full 1000. From the overlay's
    // centre, 1700 is 700 up.
    ExpectAnchors(Part("Hole"), {0, 0.8f}, {1, 0.9f});
    EXPECT_EQ(hole->HoleSize(), (Vec2{1000, 200}));
    EXPECT_EQ(hole->HolePosition(), (Vec2{0, 700}));
    Frames(20);
    EXPECT_EQ(hole->Alpha(), 0) << "transparent, yet blocking";
    EXPECT_TRUE(Blocks("Top"));
    EXPECT_TRUE(hole->Object().GetComponent<CanvasGroup>()->blocksRaycasts);

    data.IsRaycastTarget = false;
    hole->Set(data);
    EXPECT_FALSE(Blocks("Top"));
    EXPECT_FALSE(hole->Object().GetComponent<CanvasGroup>()->blocksRaycasts);
}

TEST_F(Holes, TheFirstClickOnTheOverlayOrTapInTheHoleRunsItsActionOnce) {
    int clicks = 0;
    ImageHoleData data;
    data.Size = {100, 100};
    hole->Set(data);
    EXPECT_FALSE(hole->Object().Find("TapArea")->ActiveSelf()) << "without an action the hole lets taps through";
    data.OnClickAction = [&] { ++clicks; };
    hole->Set(data);
    ExpectAnchors(Part("TapArea"), {0.45f, 0.475f}, {0.55f, 0.525f});
    EXPECT_TRUE(hole->Object().Find("TapArea")->ActiveSelf());
    // Either route uses up the action: the tap counts and hides the tap area, so the overlay click
    // after it adds nothing.
    hole->OnHoleTap();
    EXPECT_FALSE(hole->Object().Find("TapArea")->ActiveSelf());
    PointerEventData click;
    hole->OnPointerClick(click);
    EXPECT_EQ(clicks, 1);

    // Armed again, with the two routes in the opposite order; only the overlay click counts this
    // time.
    hole->Set(data);
    hole->OnPointerClick(click);
    hole->OnHoleTap();
    EXPECT_EQ(clicks, 2);
}

}  // namespace
}  // namespace Zestory

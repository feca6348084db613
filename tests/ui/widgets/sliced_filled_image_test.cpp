#include "ui/widgets/sliced_filled_image.h"

#include <gtest/gtest.h>

#include "engine/engine_fixture.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas_fixture.h"

namespace Zestory {
namespace {

// A 100 x 20 bar centred on the canvas; the sprite's caps are 10 units wide and 5 high.
struct SlicedBar : Testing::CanvasFixture {
    SlicedFilledImage& bar = Rect("Bar", {0, 0}, {100, 20}).AddComponent<SlicedFilledImage>();

    static std::shared_ptr<Sprite> BarSprite(Vec4 border) {
        auto sprite = std::make_shared<Sprite>();
        sprite->rectSize = {100, 20};
        sprite->border = border;
        return sprite;
    }
    struct Extent {
        std::size_t quads;
        Vec2 min, max;
    };
    Extent Drawn() {
        const UiMesh& mesh = bar.Mesh();
        Extent e{mesh.vertices.size() / 4, {1e9f, 1e9f}, {-1e9f, -1e9f}};
        for (const CanvasVertex& v : mesh.vertices) {
            e.min = glm::min(e.min, Vec2(v.position));
            e.max = glm::max(e.max, Vec2(v.position));
        }
        return e;
    }
};

TEST_F(SlicedBar, TheFillCutsTheSlicesAlongItsDirectionAndKeepsTheCapsWhole) {
    using D = SlicedFilledImage::FillDirection;
    struct Case {
        D direction;
        float fill;
        bool fillCenter;
        Extent expected;
    };
    const Case cases[] = {
        {D::Right, 1, true, {9, {-50, -10}, {50, 10}}},
        // Left cap whole, the middle cut halfway along its own length, no right cap.
        {D::Right, 0.5f, true, {6, {-50, -10}, {0, 10}}},
        {D::Left, 0.5f, true, {6, {0, -10}, {50, 10}}},
        // Up from the bottom: the bottom cap is a quarter of the height.
        {D::Up, 0.5f, true, {6, {-50, -10}, {50, 0}}},
        {D::Down, 0.5f, true, {6, {-50, 0}, {50, 10}}},
        {D::Right, 0.05f, true, {3, {-50, -10}, {-45, 10}}},
        {D::Right, 0.0005f, true, {0, {1e9f, 1e9f}, {-1e9f, -1e9f}}},
        // Only the middle slice is left out.
        {D::Right, 1, false, {8, {-50, -10}, {50, 10}}},
    };
    bar.SetSprite(BarSprite({10, 5, 10, 5}));
    for (const Case& c : cases) {
        bar.fillDirection = c.direction;
        bar.fillCenter = c.fillCenter;
        bar.SetFillAmount(c.fill);
        bar.SetSettingsDirty();
        const Extent drawn = Drawn();
        EXPECT_EQ(drawn.quads, c.expected.quads) << int(c.direction) << " " << c.fill;
        for (int axis = 0; axis < 2; ++axis) {
            EXPECT_NEAR(drawn.min[axis], c.expected.min[axis], 1e-3f) << int(c.direction) << " " << c.fill;
            EXPECT_NEAR(drawn.max[axis], c.expected.max[axis], 1e-3f) << int(c.direction) << " " << c.fill;
        }
    }
    // Without its centre the frame keeps every edge: only the middle is left open.
    bar.fillDirection = D::Right;
    bar.fillCenter = false;
    bar.SetFillAmount(1);
    bar.SetSettingsDirty();
    const auto covered = [&](Vec2 point) {
        const auto& vertices = bar.Mesh().vertices;
        for (std::size_t q = 0; q + 3 < vertices.size(); q += 4) {
            Vec2 low{1e9f, 1e9f}, high{-1e9f, -1e9f};
            for (std::size_t v = q; v < q + 4; ++v) {
                low = glm::min(low, Vec2(vertices[v].position));
                high = glm::max(high, Vec2(vertices[v].position));
            }
            if (glm::all(glm::greaterThan(point, low)) && glm::all(glm::lessThan(point, high))) return true;
        }
        return false;
    };
    EXPECT_FALSE(covered({0, 0}));
    for (const Vec2 edge : {Vec2{-47, 0}, Vec2{47, 0}, Vec2{0, -8}, Vec2{0, 8}, Vec2{-47, -8}, Vec2{47, 8}})
        EXPECT_TRUE(covered(edge)) << edge.x << ", " << edge.y;
    // The cut middle shows the matching share of its picture, from the side it fills from.
    bar.fillCenter = true;
    for (const D direction : {D::Right, D::Left, D::Up, D::Down}) {
        bar.fillDirection = direction;
        bar.SetFillAmount(0.5f);
        bar.SetSettingsDirty();
        Vec2 uvMin{1e9f, 1e9f}, uvMax{-1e9f, -1e9f};
        for (const CanvasVertex& v : bar.Mesh().vertices) {
            uvMin = glm::min(uvMin, Vec2(v.uv));
            uvMax = glm::max(uvMax, Vec2(v.uv));
        }
        const bool across = direction == D::Right || direction == D::Left;
        const int axis = across ? 0 : 1;
        const bool fromStart = direction == D::Right || direction == D::Up;
        EXPECT_NEAR(uvMin[axis], fromStart ? 0.0f : 0.5f, 1e-5f) << int(direction);
        EXPECT_NEAR(uvMax[axis], fromStart ? 0.5f : 1.0f, 1e-5f) << int(direction);
        EXPECT_NEAR(uvMin[1 - axis], 0, 1e-5f) << int(direction);
        EXPECT_NEAR(uvMax[1 - axis], 1, 1e-5f) << int(direction);
    }
}

TEST_F(SlicedBar, WritesAreClampedAndPlainOrBorderlessPicturesStillDraw) {
    bar.SetFillAmount(7);
    EXPECT_EQ(bar.FillAmount(), 1);
    bar.SetFillAmount(0.2f);
    // No sprite: the rect in the colour, whatever the fill.
    Extent drawn = Drawn();
    EXPECT_EQ(drawn.quads, 1u);
    EXPECT_EQ(drawn.max, Vec2(50, 10));
    // A sprite without borders is one quad cut by the fill.
    bar.SetSprite(BarSprite({0, 0, 0, 0}));
    drawn = Drawn();
    EXPECT_EQ(drawn.quads, 1u);
    EXPECT_NEAR(drawn.max.x, -30, 1e-3f);
}

TEST_F(SlicedBar, CapsWiderThanTheBarShrinkToMeetAndZeroBordersStayWhole) {
    bar.Rect().SetSizeDelta({10, 20});
    bar.SetSprite(BarSprite({10, 0, 10, 0}));
    const UiMesh& mesh = bar.Mesh();
    // Each cap is 5 wide; the zero-height rows are emitted as flat quads, so nine in all.
    ASSERT_EQ(mesh.vertices.size(), 9u * 4);
    EXPECT_EQ(mesh.vertices[0].position.x, -5);
    EXPECT_EQ(mesh.vertices[2].position.x, 0);
    const Extent drawn = Drawn();
    EXPECT_EQ(drawn.max.x, 5);
}

TEST_F(SlicedBar, ASwitchSetsTheSliderAndTheFillTogether) {
    files.Write("Switch.yaml",
                "RectTransform: {sizeDelta: [100, 20]}\nSliderFilledImage: {slider: Knob, filledImage: Fill}\n"
                "Knob: {RectTransform: {}, Slider: {}}\nFill: {RectTransform: {}, SlicedFilledImage: {}}\n");
    SceneObject* toggle = scene.Instantiate("Switch", &root);
    auto& image = *toggle->Find("Fill")->GetComponent<SlicedFilledImage>();
    auto& slider = *toggle->Find("Knob")->GetComponent<Slider>();
    toggle->GetComponent<SliderFilledImage>()->Set(true);
    EXPECT_EQ(slider.Value(), 1);
    EXPECT_EQ(image.FillAmount(), 1);
    toggle->GetComponent<SliderFilledImage>()->Set(false);
    EXPECT_EQ(slider.Value(), 0);
    EXPECT_EQ(image.FillAmount(), 0);
}

// Each direction a template names is the direction of that name.
struct NamedBars : Testing::SceneFixture {};

TEST_F(NamedBars, EachNamedFillDirectionIsItsOwn) {
    using D = SlicedFilledImage::FillDirection;
    const std::pair<const char*, D> names[] = {
        {"Right", D::Right}, {"Left", D::Left}, {"Up", D::Up}, {"Down", D::Down}};
    for (const auto& [name, direction] : names) {
        SceneObject& made = Make(std::string("Filled") + name,
                                 std::string("RectTransform: {}\nSlicedFilledImage: {fillDirection: ") + name + "}\n");
        EXPECT_EQ(made.GetComponent<SlicedFilledImage>()->fillDirection, direction) << name;
    }
}

}  // namespace
}  // namespace Zestory

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/render/texture.h"
#include "engine/text/font_library.h"
#include "engine/text/glyph_atlas.h"
#include "engine/text/text.h"
#include "engine/ui/canvas_fixture.h"

namespace Zestory {
namespace {

struct Labels : Testing::CanvasFixture {
    Text& Label(const std::string& text, Vec2 size = {800, 200}) {
        SceneObject& o = Rect("Label", {0, 0}, size);
        Text& label = o.AddComponent<Text>();
        label.SetText(text);
        return label;
    }
    static std::size_t Quads(Text& label) { return label.Mesh().vertices.size() / 4; }
};

TEST_F(Labels, OutsideTextCanBeShownLiterally) {
    Text& marked = Label("<color=red>Bob</color>");
    EXPECT_EQ(marked.ParsedText(), "Bob");
    EXPECT_EQ(Quads(marked), 3u);
    Text& literal = Label("<color=red>Bob</color>");
    literal.richText = false;
    literal.SetSettingsDirty();
    EXPECT_EQ(literal.ParsedText(), "<color=red>Bob</color>");
    EXPECT_EQ(Quads(literal), 22u);
}

// A label hears that the glyph atlas was laid out anew only while it is enabled: once, however
// often it was switched off and on, and not at all once gone; switched on again it is drawn again.
TEST_F(Labels, ALabelHearsTheAtlasOnlyWhileItIsEnabled) {
    const Event<>& reshaped = GlyphAtlas::Shared().Reshaped;
    const std::size_t before = reshaped.Count();
    Text& label = Label("Soup");
    EXPECT_EQ(reshaped.Count(), before + 1);
    Frames(1);
    const std::size_t drawn = canvas.EntryCount();
    for (int i = 0; i < 2; ++i) {
        label.SetEnabled(false);
        EXPECT_EQ(reshaped.Count(), before) << i;
        Frames(1);
        EXPECT_EQ(canvas.EntryCount(), drawn - 1) << i;
        label.SetEnabled(true);
        EXPECT_EQ(reshaped.Count(), before + 1) << i;
        Frames(1);
        EXPECT_EQ(canvas.EntryCount(), drawn) << "drawn again, " << i;
    }
    // Enabled again, it follows its rect: narrowed, its text wraps to the new width.
    label.SetText("Soup of the day");
    label.SetEnabled(false);
    label.SetEnabled(true);
    EXPECT_GT(label.TextSize().x, 120);
    label.Object().GetRectTransform()->SetSizeDelta({120, 400});
    EXPECT_LE(label.TextSize().x, 120);
    label.Object().DestroyNow();
    EXPECT_EQ(reshaped.Count(), before);
}

// A label that does not wrap asks for one line's height, however narrow it is measured.
TEST_F(Labels, ALabelThatDoesNotWrapIsOneLineHigh) {
    Text& label = Label("Soup of the day");
    const float line = label.PreferredHeightAt(100000);
    EXPECT_GT(label.PreferredHeightAt(40), line * 1.5f) << "wrapped, it takes more lines";
    label.wrap = false;
    EXPECT_FLOAT_EQ(label.PreferredHeightAt(40), line);
}

// A new text is drawn at once, by a label drawn before; a text set again as it is changes nothing.
TEST_F(Labels, ANewTextIsDrawnAtOnce) {
    Text& label = Label("Bob");
    EXPECT_EQ(Quads(label), 3u);
    label.SetText("Bobby");
    EXPECT_EQ(Quads(label), 5u);
    EXPECT_EQ(label.GetText(), "Bobby");
    label.SetText("Bo");
    EXPECT_EQ(Quads(label), 2u);
}

// Blanks of every kind count for nothing, neither in the count nor in what is shown.
TEST_F(Labels, MaxVisibleCharactersDrawsOnlyTheFirstOnes) {
    Text& label = Label("Hot soup");
    EXPECT_EQ(label.CharacterCount(), 7);
    EXPECT_EQ(Quads(label), 7u);
    for (const auto& [visible, quads] : {std::pair{3, 3u}, std::pair{4, 4u}, std::pair{0, 0u}, std::pair{-1, 7u}}) {
        label.SetMaxVisibleCharacters(visible);
        EXPECT_EQ(Quads(label), quads) << visible;
    }
    Text& spaced = Label("A\u00A0B\u3000C\nD E");
    EXPECT_EQ(spaced.CharacterCount(), 5);
    spaced.SetMaxVisibleCharacters(4);
    EXPECT_EQ(Quads(spaced), 4u);
}

// An outline is drawn under each glyph, larger, in the outline colour faded with the label; a
// colour emoji has none.
TEST_F(Labels, AnOutlineGoesUnderEachPlainGlyph) {
    Text& label = Label("AB\U0001F354");
    label.SetColor({1, 0, 0, 0.5f});
    label.outlineWidth = 2;
    label.outlineColor = {0, 0, 1, 0.5f};
    label.SetSettingsDirty();
    const UiMesh& mesh = label.Mesh();
    ASSERT_EQ(mesh.vertices.size() / 4, 5u);
    const auto colour = [&](std::size_t quad) { return mesh.vertices[quad * 4].color; };
    const auto width = [&](std::size_t quad) {
        return mesh.vertices[quad * 4 + 2].position.x - mesh.vertices[quad * 4].position.x;
    };
    for (std::size_t outline : {0u, 1u}) EXPECT_EQ(colour(outline), (Color{0, 0, 1, 0.25f})) << outline;
    EXPECT_EQ(colour(2), (Color{1, 0, 0, 0.5f}));
    EXPECT_EQ(colour(4), (Color{1, 1, 1, 0.5f}));
    EXPECT_GT(width(0), width(2) + 2) << "the outline of A stands out around it";
}

TEST_F(Labels, GlyphsAreTintedButColourEmojiAreNotAndBothFadeWithTheLabel) {
    Text& label = Label("A\U0001F354<color=#00FF0080>B</color>");
    label.SetColor({1, 0, 0, 0.5f});
    const UiMesh& mesh = label.Mesh();
    ASSERT_EQ(mesh.vertices.size(), 12u);
    EXPECT_EQ(mesh.vertices[0].color, (Color{1, 0, 0, 0.5f}));
    EXPECT_EQ(mesh.vertices[4].color, (Color{1, 1, 1, 0.5f}));
    EXPECT_NEAR(mesh.vertices[8].color.a, 0.25f, 0.01f) << "a half-transparent style colour, faded by half";
    // The burger's picture in the atlas has colour of its own.
    const Vec2 uv = (mesh.vertices[4].uv + mesh.vertices[6].uv) * 0.5f;
    const GlyphAtlas& atlas = GlyphAtlas::Shared();
    const int x = int(uv.x * float(atlas.Width())), y = int(uv.y * float(atlas.Height()));
    const std::uint8_t* p = &atlas.Pixels()[(std::size_t(y) * std::size_t(atlas.Width()) + std::size_t(x)) * 4];
    EXPECT_FALSE(p[0] == p[1] && p[1] == p[2]) << "a grey pixel: the emoji was drawn as a plain glyph";
    EXPECT_GT(p[0], p[2]) << "the burger's middle is warm, red over blue, once the font's blue-first pixels are turned";
}

TEST_F(Labels, InlineSpritesComeFromTheLabelsSpriteAsset) {
    files.Write("UI/Icons.yaml", "asset: SpriteAtlas\nsprites: [UI/Coin]\n");
    files.Write("UI/Coin.emoji", "\U0001FA99");
    Text& label = Label(
        "5 <sprite name=\"Coin\"> and <sprite=0 color=#00FF00> <sprite=0 tint=1> <sprite name=\"Nope\"><sprite=1> "
        "<sprite name=\"UI/Coin\">");
    label.spriteAsset = "UI/Icons";
    label.SetColor({0, 0, 1, 0.5f});
    label.SetSettingsDirty();
    const UiMesh& mesh = label.Mesh();
    // "5", "and", three coins and one named by its path; the unknown sprite, and the one past the
    // asset's last, draw nothing.
    ASSERT_EQ(mesh.vertices.size() / 4, 8u);
    const auto quadColour = [&](std::size_t quad) { return mesh.vertices[quad * 4].color; };
    EXPECT_EQ(quadColour(1), (Color{1, 1, 1, 0.5f})) << "a sprite keeps its own colours, faded with the label";
    EXPECT_EQ(quadColour(5), (Color{0, 1, 0, 1})) << "its own colour";
    EXPECT_EQ(quadColour(6), (Color{0, 0, 1, 0.5f})) << "the text's colour";
    // A sprite stands as tall as the line, beside the text.
    const float height = mesh.vertices[4 + 1].position.y - mesh.vertices[4].position.y;
    EXPECT_GT(height, label.fontSize * 0.9f);
}

// A sprite named by its path is read from its picture, top row first.
TEST_F(Labels, ASpritesPictureIsReadTopRowFirst) {
    files.Write("UI/Bands.svg",
                "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"2\" height=\"3\">"
                "<rect x=\"0\" y=\"0\" width=\"2\" height=\"1\" fill=\"#FF0000\"/>"
                "<rect x=\"0\" y=\"1\" width=\"2\" height=\"2\" fill=\"#0000FF\"/></svg>");
    Text& label = Label("<sprite name=\"UI/Bands\">");
    const Text::SpriteLookup lookup = Text::SetSpriteLookup(nullptr);
    Text::SetSpriteLookup(lookup);
    ASSERT_TRUE(lookup);
    InlineItem item;
    item.name = "UI/Bands";
    const std::optional<InlineSpritePicture> picture = lookup(label, item);
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->width, 2);
    ASSERT_EQ(picture->height, 3);
    std::vector<std::uint8_t> rgba;
    picture->read(rgba);
    ASSERT_EQ(rgba.size(), 2u * 3 * 4);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x) {
            const std::uint8_t* p = &rgba[std::size_t(y * 2 + x) * 4];
            EXPECT_EQ(int(p[0]), y == 0 ? 255 : 0) << x << ", " << y;
            EXPECT_EQ(int(p[2]), y == 0 ? 0 : 255) << x << ", " << y;
            EXPECT_EQ(int(p[3]), 255) << x << ", " << y;
        }
}

// An index picks from the label's atlas even beside a name that is a path; the path is read only
// when the atlas gives nothing.
TEST_F(Labels, AnAtlasIndexWinsOverAPathAndAPathFillsWhatTheAtlasLacks) {
    files.Write("UI/Icons.yaml", "asset: SpriteAtlas\nsprites: [UI/Coin]\n");
    files.Write("UI/Coin.emoji", "\U0001FA99");
    files.Write("UI/Dot.svg",
                "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"2\" height=\"3\">"
                "<rect x=\"0\" y=\"0\" width=\"2\" height=\"3\" fill=\"#FF0000\"/></svg>");
    Text& label = Label("x");
    label.spriteAsset = "UI/Icons";
    const Text::SpriteLookup lookup = Text::SetSpriteLookup(nullptr);
    Text::SetSpriteLookup(lookup);
    const void* coin = resources.Load<SpriteAtlas>("UI/Icons")->Sprites()[0].get();
    const void* dot = resources.Load<Sprite>("UI/Dot").get();
    const struct {
        int index;
        const char* name;
        const void* key;
    } cases[] = {{0, "UI/Dot", coin}, {-1, "Coin", coin}, {-1, "UI/Dot", dot}, {5, "UI/Dot", dot}};
    for (const auto& c : cases) {
        InlineItem item;
        item.index = c.index;
        item.name = c.name;
        const std::optional<InlineSpritePicture> picture = lookup(label, item);
        ASSERT_TRUE(picture) << c.index << " " << c.name;
        EXPECT_EQ(picture->key, c.key) << c.index << " " << c.name;
    }
}

TEST_F(Labels, ASpritesPictureIsReadOnceForEachSizeItIsDrawnAt) {
    // A picture that the shared atlas has never held, however often the test runs.
    static std::vector<std::unique_ptr<char>> pictures;
    const void* picture = pictures.emplace_back(std::make_unique<char>()).get();
    int reads = 0;
    const Text::SpriteLookup before = Text::SetSpriteLookup([&](const Text&, const InlineItem&) {
        return InlineSpritePicture{picture, 2, 2, [&](std::vector<std::uint8_t>& rgba) {
                                       ++reads;
                                       rgba.assign(2 * 2 * 4, 255);
                                   }};
    });
    Text& label = Label("<sprite=0> x <sprite=0><sprite=0>");
    EXPECT_EQ(label.Mesh().vertices.size() / 4, 4u);
    EXPECT_EQ(reads, 1) << "three of one picture at one size";
    label.SetColor({1, 0, 0, 1});
    EXPECT_EQ(label.Mesh().vertices.size() / 4, 4u);
    EXPECT_EQ(reads, 1) << "a rebuild finds it in the atlas";
    label.fontSize = 72;
    label.SetSettingsDirty();
    EXPECT_EQ(label.Mesh().vertices.size() / 4, 4u);
    EXPECT_EQ(reads, 2) << "a new size is a new picture";
    Text::SetSpriteLookup(before);
}

// A picture stands as tall as the line and as wide as its shape makes it, one row high or one
// column wide too; a picture with no pixels draws nothing.
TEST_F(Labels, AnInlinePictureKeepsItsShapeAndAnEmptyOneDrawsNothing) {
    static std::vector<std::unique_ptr<char>> pictures;
    const struct {
        int width, height;
        float ratio;  // drawn width over height; 0: not drawn
    } cases[] = {{2, 2, 1}, {4, 1, 4}, {1, 4, 0.25f}, {0, 2, 0}, {2, 0, 0}};
    for (const auto& c : cases) {
        const void* picture = pictures.emplace_back(std::make_unique<char>()).get();
        const Text::SpriteLookup before = Text::SetSpriteLookup([&](const Text&, const InlineItem&) {
            return InlineSpritePicture{picture, c.width, c.height, [&](std::vector<std::uint8_t>& rgba) {
                                           rgba.assign(std::size_t(c.width) * std::size_t(c.height) * 4, 255);
                                       }};
        });
        Text& label = Label("<sprite=0>");
        const std::vector<CanvasVertex> vertices = label.Mesh().vertices;
        // The text after it stands where it can be drawn, on the same line.
        Text& followed = Label("<sprite=0>b");
        const std::vector<CanvasVertex> after = followed.Mesh().vertices;
        const Vec2 size = followed.TextSize();
        Text::SetSpriteLookup(before);
        EXPECT_TRUE(std::isfinite(size.x)) << c.width << " x " << c.height;
        EXPECT_LT(size.y, followed.fontSize * 1.5f) << c.width << " x " << c.height;
        for (const CanvasVertex& v : after)
            EXPECT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y)) << c.width << " x " << c.height;
        if (c.ratio == 0) {
            EXPECT_TRUE(vertices.empty()) << c.width << " x " << c.height;
            EXPECT_EQ(after.size(), 4u) << c.width << " x " << c.height;
            continue;
        }
        ASSERT_EQ(vertices.size(), 4u) << c.width << " x " << c.height;
        const float w = vertices[2].position.x - vertices[0].position.x;
        const float h = vertices[1].position.y - vertices[0].position.y;
        EXPECT_GT(h, label.fontSize * 0.9f) << c.width << " x " << c.height;
        EXPECT_NEAR(w / h, c.ratio, 0.05f) << c.width << " x " << c.height;
    }
}

// A label's glyphs lie inside its rect, wherever the rect stands from its pivot, against the side
// its alignment names.
TEST_F(Labels, GlyphsLieInsideTheRectAgainstTheAlignedSide) {
    for (const TextAnchor alignment : {TextAnchor::UpperLeft, TextAnchor::LowerRight}) {
        Text& label = Label("Soup", {400, 100});
        label.fontSize = 40;
        label.alignment = alignment;
        label.SetSettingsDirty();
        const RectTransform::Rect rect = label.Rect().GetRect();
        Vec2 low{1e9f, 1e9f}, high{-1e9f, -1e9f};
        for (const CanvasVertex& v : label.Mesh().vertices) {
            low = glm::min(low, Vec2(v.position));
            high = glm::max(high, Vec2(v.position));
        }
        ASSERT_LT(low.x, high.x) << int(alignment);
        EXPECT_GE(low.x, rect.min.x) << int(alignment);
        EXPECT_GE(low.y, rect.min.y) << int(alignment);
        EXPECT_LE(high.x, rect.Max().x) << int(alignment);
        EXPECT_LE(high.y, rect.Max().y) << int(alignment);
        if (alignment == TextAnchor::UpperLeft) {
            EXPECT_LT(low.x - rect.min.x, 10);
            EXPECT_LT(rect.Max().y - high.y, 20);
        } else {
            EXPECT_LT(rect.Max().x - high.x, 10);
            EXPECT_LT(low.y - rect.min.y, 20);
        }
        label.Object().DestroyNow();
    }
}

// A label whose rect grows is drawn again against its new edge at the next frame.
TEST_F(Labels, ALabelWhoseRectGrowsIsDrawnAgainstItsNewEdge) {
    Text& label = Label("Soup", {200, 100});
    label.fontSize = 40;
    label.alignment = TextAnchor::LowerRight;
    label.SetSettingsDirty();
    Frames(1);
    const auto rightmost = [&label] {
        float high = -1e9f;
        for (const CanvasVertex& v : label.Mesh().vertices) high = std::max(high, v.position.x);
        return high;
    };
    label.Object().GetRectTransform()->SetSizeDelta({400, 100});
    Frames(1);
    EXPECT_NEAR(rightmost(), label.Rect().GetRect().Max().x, 10);
}

TEST_F(Labels, ShrinkToFitFollowsTheRect) {
    Text& label = Label("Fresh tomato soup of the day", {300, 60});
    label.autoSize = true;
    label.minSize = 10;
    label.maxSize = 60;
    label.SetSettingsDirty();
    const float small = label.FontSizeInEffect();
    EXPECT_LT(small, 60);
    label.Object().GetRectTransform()->SetSizeDelta({1000, 200});
    EXPECT_GT(label.FontSizeInEffect(), small);
    // Never above the largest size, nor below the smallest.
    label.Object().GetRectTransform()->SetSizeDelta({4000, 400});
    EXPECT_FLOAT_EQ(label.FontSizeInEffect(), 60);
    label.minSize = 20;
    label.SetSettingsDirty();
    label.Object().GetRectTransform()->SetSizeDelta({40, 10});
    EXPECT_FLOAT_EQ(label.FontSizeInEffect(), 20);
}

TEST_F(Labels, AShrunkLabelMeasuresWhatItDraws) {
    // A player's name shown literally, too long for its plate even at the smallest size.
    for (const char* name : {"<b>Rival</b>|77", "Rival"}) {
        Text& label = Label(name, {228, 72});
        label.richText = false;
        label.autoSize = true;
        label.minSize = 16;
        label.maxSize = 44;
        label.wrap = false;
        label.SetSettingsDirty();
        const UiMesh& mesh = label.Mesh();
        float left = 1e9f, right = -1e9f;
        for (const CanvasVertex& v : mesh.vertices) {
            left = std::min(left, v.position.x);
            right = std::max(right, v.position.x);
        }
        // The drawn glyphs' boxes differ from the pens' advance by a side bearing at most.
        EXPECT_NEAR(label.TextSize().x, right - left, 0.15f * label.FontSizeInEffect()) << name;
    }
}

}  // namespace
}  // namespace Zestory

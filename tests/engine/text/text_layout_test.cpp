#include "engine/text/text_layout.h"

#include <gtest/gtest.h>

#include "engine/text/font_library.h"
#include "support/log_guard.h"

namespace Zestory {
namespace {

ShapedText Shaped(std::string_view markup) {
    ShapedText s;
    s.Shape(ParseRichText(markup, true), "Quicksand,Dosis", true);
    return s;
}

TextLayoutSettings Box(float width, float height) {
    TextLayoutSettings s;
    s.rectMin = {-width / 2, -height / 2};
    s.rectSize = {width, height};
    s.fontSize = 40;
    s.alignment = TextAnchor::UpperLeft;
    return s;
}

TEST(TextLayout, FindsTheBoldRoundedFaceAndEmojiFallback) {
    FontFace* face = FontLibrary::Shared().Face("Quicksand,Dosis", true);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->Family(), "Quicksand");
    EXPECT_FALSE(face->IsColor());
    FontFace* burger = FontLibrary::Shared().FaceFor(U'\U0001F354', face, true);
    ASSERT_NE(burger, nullptr);
    EXPECT_TRUE(burger->IsColor());
    EXPECT_EQ(FontLibrary::Shared().FaceFor(U'A', face, true), face);
    // Russian is not in the rounded face: another installed face draws it.
    FontFace* cyrillic = FontLibrary::Shared().FaceFor(U'Ж', face, true);
    ASSERT_NE(cyrillic, nullptr);
    EXPECT_TRUE(cyrillic->HasGlyph(U'Ж')) << cyrillic->File();
}

// A list of families is tried in its order, each name without the spaces around it; only when
// none is installed does another face stand in, with a warning.
TEST(TextLayout, AFamilyListIsTriedInOrderAndAMissingFamilyIsNamed) {
    FontFace* listed = FontLibrary::Shared().Face(" Nope Sans , Quicksand ", true);
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(listed->Family(), "Quicksand");
    EXPECT_FALSE(Testing::LogContains("font family is not installed"));
    FontFace* standIn = FontLibrary::Shared().Face("Nope Sans", false);
    EXPECT_NE(standIn, nullptr);
    EXPECT_TRUE(Testing::LogContains("font family is not installed"));
}

TEST(TextLayout, WrapsAtSpacesAndBreaksOnlyOverlongWords) {
    const ShapedText text = Shaped("Serve the soup now");
    TextLayout one;
    LayoutText(text, Box(2000, 200), one);
    ASSERT_EQ(one.lines.size(), 1u);
    const float wide = one.width;

    TextLayout wrapped;
    LayoutText(text, Box(wide * 0.6f, 400), wrapped);
    ASSERT_GE(wrapped.lines.size(), 2u);
    for (const TextLine& line : wrapped.lines) EXPECT_LE(line.width, wide * 0.6f + 0.01f);
    // Lines end after a space, never inside a word.
    EXPECT_EQ(text.parsed.chars[wrapped.lines[0].endChar - 1], U' ');
    EXPECT_TRUE(wrapped.fits);

    TextLayout narrow;
    LayoutText(Shaped("Supercalifragilistic"), Box(60, 400), narrow);
    EXPECT_GT(narrow.lines.size(), 1u);
    EXPECT_FALSE(narrow.fits);
}

// Where a line may end: after a space or a hyphen, between CJK characters, before and after an
// emoji or an inline picture. Each box is one pixel wider than the first line should be, so the
// line ends at the last chance inside it; a word with no chance at all breaks where it must.
TEST(TextLayout, ALineEndsAtTheLastChanceToBreakInsideTheBox) {
    struct Case {
        const char* what;
        std::string firstLine;  // its markup, as laid out alone
        std::string text;
        std::uint32_t endChar;
        bool fits;
    };
    const Case cases[] = {
        {"space", "a soup ", "a soup pot", 7, true},
        {"hyphen", "a sugar-", "a sugar-free", 8, true},
        {"between CJK", "a \u6c49\u5b57", "a \u6c49\u5b57\u6c49\u5b57", 4, true},
        {"before an emoji", "a b", "a b\U0001F354cd", 3, true},
        {"after an emoji", "a \U0001F354", "a \U0001F354cd", 3, true},
        {"after a picture", "a <sprite=0>", "a <sprite=0>cd", 3, true},
        {"overlong word", "abcd", "abcdefgh", 4, false},
    };
    for (const Case& c : cases) {
        TextLayout alone;
        LayoutText(Shaped(c.firstLine), Box(4000, 200), alone);
        ASSERT_EQ(alone.lines.size(), 1u) << c.what;
        const ShapedText text = Shaped(c.text);
        TextLayout laid;
        LayoutText(text, Box(alone.width + 1, 400), laid);
        ASSERT_GE(laid.lines.size(), 2u) << c.what;
        EXPECT_EQ(laid.lines[0].endChar, c.endChar) << c.what;
        EXPECT_EQ(laid.fits, c.fits) << c.what;
    }
}

TEST(TextLayout, LineBreaksAndAlignment) {
    TextLayoutSettings box = Box(600, 300);
    box.alignment = TextAnchor::UpperRight;
    TextLayout right;
    LayoutText(Shaped("ab<br>abcdef"), box, right);
    ASSERT_EQ(right.lines.size(), 2u);
    // Right aligned: each line's last glyph ends at the rect's right edge.
    EXPECT_LT(right.lines[0].width, right.lines[1].width);
    const LaidGlyph& firstOfShort = right.glyphs.front();
    EXPECT_NEAR(firstOfShort.pen.x, 300 - right.lines[0].width, 0.5f);
    EXPECT_LT(right.lines[1].baseline, right.lines[0].baseline);

    box.alignment = TextAnchor::MiddleCenter;
    TextLayout centred;
    LayoutText(Shaped("abc"), box, centred);
    EXPECT_NEAR(centred.glyphs.front().pen.x, -centred.width / 2, 0.5f);
}

// The nine anchors, left to right and top to bottom: each moves the text by its share of the room
// left across and down.
TEST(TextLayout, EachAnchorPlacesTheTextInItsPartOfTheBox) {
    TextLayoutSettings box = Box(600, 300);
    TextLayout upperLeft;
    LayoutText(Shaped("abc"), box, upperLeft);
    const Vec2 origin = upperLeft.glyphs.front().pen;
    for (int anchor = 0; anchor < 9; ++anchor) {
        box.alignment = TextAnchor(anchor);
        TextLayout laid;
        LayoutText(Shaped("abc"), box, laid);
        const float column = float(anchor % 3), row = float(anchor / 3);
        EXPECT_NEAR(laid.glyphs.front().pen.x, origin.x + column * 0.5f * (600 - laid.width), 0.5f) << anchor;
        EXPECT_NEAR(laid.glyphs.front().pen.y, origin.y - row * 0.5f * (300 - laid.height), 0.5f) << anchor;
    }
}

TEST(TextLayout, ShrinksToFitBetweenItsLimits) {
    TextLayoutSettings box = Box(300, 60);
    box.autoSize = true;
    box.minSize = 10;
    box.maxSize = 80;
    TextLayout fitted;
    LayoutText(Shaped("A rather long kitchen title"), box, fitted);
    EXPECT_TRUE(fitted.fits);
    EXPECT_LT(fitted.fontSize, 80);
    EXPECT_GE(fitted.fontSize, 10);
    EXPECT_LE(fitted.height, 60.01f);

    TextLayout roomy;
    box.rectSize.y = 200;
    LayoutText(Shaped("Hi"), box, roomy);
    EXPECT_FLOAT_EQ(roomy.fontSize, 80);  // no larger than the limit even when it would fit
}

TEST(TextLayout, SizeTagsScaleGlyphsAndSpacesAdvance) {
    const TextLayoutSettings box = Box(2000, 400);
    TextLayout plain, big, spaced;
    LayoutText(Shaped("mm"), box, plain);
    LayoutText(Shaped("<size=80>mm</size>"), box, big);
    LayoutText(Shaped("m<space=2em>m"), box, spaced);
    EXPECT_NEAR(big.width, plain.width * 2, 0.5f);
    EXPECT_FLOAT_EQ(big.glyphs.front().size, 80);
    EXPECT_NEAR(spaced.width, plain.width + 80, 0.5f);
}

}  // namespace
}  // namespace Zestory

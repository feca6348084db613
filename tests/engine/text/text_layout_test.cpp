#include "engine/text/text_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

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
    // A character of an emoji block that the emoji face lacks (an arrow) comes from a face that has it.
    FontFace* arrow = FontLibrary::Shared().FaceFor(U'\u2B00', face, true);
    ASSERT_NE(arrow, nullptr);
    EXPECT_NE(arrow, burger);
    EXPECT_TRUE(arrow->HasGlyph(U'\u2B00')) << arrow->File();
}

// Emoji are the pictographic blocks, the symbols, dingbats and arrows blocks, the flags' letters
// and a few clocks and a star; the characters just outside each stand are not.
TEST(TextLayout, EmojiAreTheirBlocksAndNothingBeside) {
    for (const char32_t c :
         {0x1F000, 0x1F354, 0x1FAFF, 0x2600, 0x27BF, 0x2B00, 0x2BFF, 0x1F1E6, 0x1F1FF, 0x2B50, 0x23F0, 0x231A, 0x231B})
        EXPECT_TRUE(FontLibrary::IsEmoji(c)) << std::hex << std::uint32_t(c);
    for (const char32_t c : {0x1EFFF, 0x1FB00, 0x25FF, 0x27C0, 0x2AFF, 0x2C00, 0x23EF, 0x2319, 0x231C, 0x41, 0x6C49})
        EXPECT_FALSE(FontLibrary::IsEmoji(c)) << std::hex << std::uint32_t(c);
    for (const char32_t c : {0x200D, 0xFE0F, 0x20E3, 0x1F3FB, 0x1F3FF, 0xE0020, 0xE007F})
        EXPECT_TRUE(FontLibrary::IsEmojiJoiner(c)) << std::hex << std::uint32_t(c);
    for (const char32_t c : {0x200C, 0xFE0E, 0x20E2, 0x1F3FA, 0x1F400, 0xE001F, 0xE0080})
        EXPECT_FALSE(FontLibrary::IsEmojiJoiner(c)) << std::hex << std::uint32_t(c);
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
    // The bold and the regular weight of a family are faces of their own, asked for again or not.
    for (int asked = 0; asked < 2; ++asked) {
        FontFace* regular = FontLibrary::Shared().Face("Quicksand", false);
        FontFace* bold = FontLibrary::Shared().Face("Quicksand", true);
        ASSERT_TRUE(regular && bold);
        EXPECT_NE(regular, bold) << asked;
        EXPECT_NE(bold->File().find("Bold"), std::string::npos) << bold->File();
        EXPECT_EQ(regular->File().find("Bold"), std::string::npos) << regular->File();
        EXPECT_EQ(regular->Family(), "Quicksand");
    }
}

// A glyph's picture stands where the glyph does: a capital from the baseline up to about its
// cap height, a full stop low on the baseline, its outline a stroke's width larger all round, and
// a colour emoji as tall as a line.
TEST(TextLayout, AGlyphsPictureStandsOnTheBaselineAtItsHeight) {
    const ShapedText text = Shaped("A.\U0001F354");
    ASSERT_EQ(text.glyphs.size(), 3u);
    const auto draw = [&](std::size_t i, float outline) {
        GlyphBitmap out;
        EXPECT_TRUE(text.glyphs[i].face->Rasterise(text.glyphs[i].glyph, 40, outline, out)) << i;
        return out;
    };
    const GlyphBitmap capital = draw(0, 0), stop = draw(1, 0), outlined = draw(0, 2), burger = draw(2, 0);
    EXPECT_GT(capital.top, 22);
    EXPECT_LT(capital.top, 34);
    EXPECT_NEAR(capital.top - capital.height, 0, 1) << "its foot on the baseline";
    EXPECT_GT(stop.top, 0);
    EXPECT_LT(stop.top, 10);
    EXPECT_NEAR(outlined.top, capital.top + 2, 1);
    EXPECT_NEAR(outlined.height, capital.height + 4, 1);
    EXPECT_NEAR(outlined.left, capital.left - 2, 1);
    EXPECT_GT(burger.top, 25);
    EXPECT_LT(burger.top - burger.height, 5);
    EXPECT_EQ(burger.rgba.size(), std::size_t(burger.width) * std::size_t(burger.height) * 4);

    // A colour emoji keeps its colours: each heart is of its own colour.
    const std::pair<const char*, int> hearts[] = {{"\U0001F499", 2}, {"\U0001F49A", 1}, {"\u2764", 0}};
    for (const auto& [heart, channel] : hearts) {
        const ShapedText shaped = Shaped(heart);
        ASSERT_FALSE(shaped.glyphs.empty()) << channel;
        GlyphBitmap bitmap;
        ASSERT_TRUE(shaped.glyphs[0].face->Rasterise(shaped.glyphs[0].glyph, 40, 0, bitmap)) << channel;
        double sums[3] = {0, 0, 0};
        for (std::size_t i = 0; i + 3 < bitmap.rgba.size(); i += 4)
            for (int c = 0; c < 3; ++c) sums[c] += bitmap.rgba[i + std::size_t(c)];
        const double others = std::max(sums[(channel + 1) % 3], sums[(channel + 2) % 3]);
        EXPECT_GT(sums[channel], others) << "heart " << channel;
    }
}

// Each shown character is one glyph of the shaped text, in order; a line break is none, and
// shaping again replaces what was shaped before.
TEST(TextLayout, ShapingGivesOneGlyphForEachShownCharacterAndReplacesTheLastShape) {
    ShapedText text = Shaped("ab<br>c<sprite=0><sprite=1>");
    std::vector<std::uint32_t> chars;
    for (const ShapedText::Glyph& g : text.glyphs) chars.push_back(g.charIndex);
    EXPECT_EQ(chars, (std::vector<std::uint32_t>{0, 1, 3, 4, 5}));
    EXPECT_EQ(text.glyphs[2].item, -1);
    EXPECT_EQ(text.glyphs[3].item, 0) << "the first picture";
    EXPECT_EQ(text.glyphs[4].item, 1) << "the second";
    EXPECT_EQ(text.glyphs[4].face, nullptr);
    text.Shape(ParseRichText("xy", true), "Quicksand,Dosis", true);
    ASSERT_EQ(text.glyphs.size(), 2u);
    EXPECT_EQ(text.glyphs[1].charIndex, 1u);
    // A joined emoji (a man, a joiner, a cook) is one picture of the emoji face.
    const FontFace* emoji = Shaped("\U0001F354").glyphs.at(0).face;
    text.Shape(ParseRichText("a\U0001F468\u200D\U0001F373b", true), "Quicksand,Dosis", true);
    ASSERT_EQ(text.glyphs.size(), 3u);
    EXPECT_EQ(text.glyphs[1].face, emoji);
    EXPECT_EQ(text.glyphs[1].charIndex, 1u);
    EXPECT_EQ(text.glyphs[2].charIndex, 4u);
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
        {"before a last emoji", "a b", "a b\U0001F354", 3, true},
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

float WidthAlone(std::string_view markup) {
    TextLayout alone;
    LayoutText(Shaped(markup), Box(4000, 400), alone);
    return alone.width;
}

// The pen after a line's last glyph that shows something.
float LineEnd(const ShapedText& text, const TextLayout& laid, int line) {
    float end = -1e9f;
    for (const LaidGlyph& g : laid.glyphs)
        if (g.line == line && text.parsed.chars[g.charIndex] != U' ')
            end = std::max(end, g.pen.x + g.glyph->advance * g.size);
    return end;
}

// Spaces that end a line take no room: a line is as wide as what it shows, so a wrapped or
// right-aligned line ends at its last letter. Spaces before or inside the text count.
TEST(TextLayout, ALinesWidthLeavesOutTheSpacesItEndsWith) {
    const float ab = WidthAlone("ab");
    for (const char* trailing : {"ab ", "ab   ", "ab\t", "ab\u3000", "ab\u00A0", "ab <br>x"}) {
        TextLayout laid;
        LayoutText(Shaped(trailing), Box(4000, 400), laid);
        EXPECT_NEAR(laid.lines[0].width, ab, 0.01f) << trailing;
    }
    EXPECT_GT(WidthAlone(" ab"), ab + 1);
    EXPECT_GT(WidthAlone("a b"), ab + 1);
    EXPECT_FLOAT_EQ(WidthAlone("        "), 0);

    const ShapedText text = Shaped("Serve the soup now");
    TextLayoutSettings box = Box(WidthAlone("Serve the soup") + 1, 400);
    box.alignment = TextAnchor::UpperRight;
    TextLayout wrapped;
    LayoutText(text, box, wrapped);
    ASSERT_EQ(wrapped.lines.size(), 2u);
    EXPECT_EQ(wrapped.lines[0].endChar, 15u) << "the space after the last word stays on its line";
    EXPECT_NEAR(wrapped.lines[0].width, WidthAlone("Serve the soup"), 0.01f);
    EXPECT_NEAR(wrapped.lines[1].width, WidthAlone("now"), 0.01f);
    EXPECT_NEAR(wrapped.width, wrapped.lines[0].width, 0.01f) << "the text is as wide as its widest line";
    const float right = box.rectMin.x + box.rectSize.x;
    EXPECT_NEAR(LineEnd(text, wrapped, 0), right, 0.05f);
    EXPECT_NEAR(LineEnd(text, wrapped, 1), right, 0.05f);
}

// Lines stand one line height apart (times the spacing), each as tall as its largest
// character; an empty line keeps its place, and the text is as tall as from the first line's
// top to the last one's bottom.
TEST(TextLayout, LinesStandALineHeightApartAndTheTextIsAsTallAsThem) {
    const FontFace& face = *FontLibrary::Shared().Face("Quicksand,Dosis", true);
    const float ascent = face.Ascender() * 40, descent = -face.Descender() * 40, gap = face.LineHeight() * 40;
    for (float spacing : {1.0f, 1.5f}) {
        TextLayoutSettings box = Box(600, 400);
        box.lineSpacing = spacing;
        TextLayout laid;
        const auto shaped = Shaped("a<br><br>b<br><size=80>c</size>");  // the glyphs stay its own
        LayoutText(shaped, box, laid);
        ASSERT_EQ(laid.lines.size(), 4u) << spacing;
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(laid.lines[k].ascent, ascent, 0.01f) << spacing << " line " << k;
            EXPECT_NEAR(laid.lines[k].descent, descent, 0.01f) << spacing << " line " << k;
            EXPECT_NEAR(laid.lines[k].baseline, -ascent - k * gap * spacing, 0.01f) << spacing << " line " << k;
        }
        EXPECT_NEAR(laid.lines[3].ascent, ascent * 2, 0.01f) << spacing;
        EXPECT_NEAR(laid.lines[3].baseline, laid.lines[2].baseline - 2 * gap * spacing, 0.01f) << spacing;
        EXPECT_NEAR(laid.height, -laid.lines[3].baseline + descent * 2, 0.01f) << spacing;
        // Each glyph sits on its own line's baseline, from the rect's top.
        for (const LaidGlyph& g : laid.glyphs)
            EXPECT_NEAR(g.pen.y, 200 + laid.lines[std::size_t(g.line)].baseline + g.glyph->offsetY * g.size, 0.01f)
                << spacing << " char " << g.charIndex;
        ASSERT_EQ(laid.glyphs.size(), 3u) << "a line break draws nothing";
        EXPECT_EQ(laid.glyphs[1].line, 2);
        EXPECT_EQ(laid.glyphs[2].line, 3);
    }
    // A break at the very end leaves an empty last line of the label's size.
    TextLayout ending;
    LayoutText(Shaped("<size=80>a</size><br>"), Box(600, 400), ending);
    ASSERT_EQ(ending.lines.size(), 2u);
    EXPECT_NEAR(ending.lines[1].ascent, ascent, 0.01f);
    EXPECT_NEAR(ending.height, -ending.lines[1].baseline + descent, 0.01f);
}

// A line holds what fits its box to a hundredth of a unit, every line alike: the first, one
// after a wrap and one after a line break. A hair less, and a word that has no chance to break
// breaks where it must.
TEST(TextLayout, EachLineHoldsExactlyWhatFitsItsBox) {
    using Lines = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
    const float ab = WidthAlone("ab");
    struct Case {
        const char* text;
        float width;
        Lines lines;  // each line's first character and the one after its last
        bool fits;
    };
    const Case cases[] = {
        {"ab ab ab", ab, {{0, 3}, {3, 6}, {6, 8}}, true},
        {"ab<br>ab ab", ab, {{0, 2}, {3, 6}, {6, 8}}, true},
        {"abab", ab, {{0, 2}, {2, 4}}, false},
        {"ab", ab - 0.02f, {{0, 1}, {1, 2}}, false},
        {"m", 5, {{0, 1}}, false},
    };
    for (const Case& c : cases) {
        TextLayout laid;
        LayoutText(Shaped(c.text), Box(c.width, 400), laid);
        Lines lines;
        for (const TextLine& line : laid.lines) lines.emplace_back(line.firstChar, line.endChar);
        EXPECT_EQ(lines, c.lines) << c.text << " in " << c.width;
        EXPECT_EQ(laid.fits, c.fits) << c.text << " in " << c.width;
    }
}

TEST(TextLayout, LineBreaksAndAlignment) {
    TextLayoutSettings box = Box(600, 300);
    box.alignment = TextAnchor::UpperRight;
    const ShapedText lines = Shaped("ab<br>abcdef");
    TextLayout right;
    LayoutText(lines, box, right);
    ASSERT_EQ(right.lines.size(), 2u);
    // Right aligned: each line's last glyph ends at the rect's right edge.
    EXPECT_LT(right.lines[0].width, right.lines[1].width);
    const LaidGlyph& firstOfShort = right.glyphs.front();
    EXPECT_NEAR(firstOfShort.pen.x, 300 - right.lines[0].width, 0.5f);
    EXPECT_LT(right.lines[1].baseline, right.lines[0].baseline);

    EXPECT_NEAR(LineEnd(lines, right, 0), 300, 0.05f);
    EXPECT_NEAR(LineEnd(lines, right, 1), 300, 0.05f);

    // Centred: each line on its own width.
    box.alignment = TextAnchor::MiddleCenter;
    TextLayout centred;
    LayoutText(lines, box, centred);
    ASSERT_EQ(centred.lines.size(), 2u);
    for (int k = 0; k < 2; ++k) {
        EXPECT_NEAR(LineEnd(lines, centred, k), centred.lines[std::size_t(k)].width / 2, 0.05f) << k;
        const auto first =
            std::find_if(centred.glyphs.begin(), centred.glyphs.end(), [&](const LaidGlyph& g) { return g.line == k; });
        ASSERT_NE(first, centred.glyphs.end());
        EXPECT_NEAR(first->pen.x - first->glyph->offsetX * first->size, -centred.lines[std::size_t(k)].width / 2, 0.05f)
            << k;
    }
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

    // The largest size in tenths that fits: a fifth of a unit more does not.
    EXPECT_FLOAT_EQ(std::round(fitted.fontSize * 10), fitted.fontSize * 10);
    TextLayout larger;
    LayoutTextAt(Shaped("A rather long kitchen title"), box, fitted.fontSize + 0.2f, 300, larger);
    EXPECT_FALSE(larger.fits);
    // What the search leaves is the layout at that size, none of the tries before it.
    TextLayout fresh;
    LayoutTextAt(Shaped("A rather long kitchen title"), box, fitted.fontSize, 300, fresh);
    EXPECT_FLOAT_EQ(fitted.width, fresh.width);
    EXPECT_FLOAT_EQ(fitted.height, fresh.height);
    EXPECT_EQ(fitted.lines.size(), fresh.lines.size());
    EXPECT_EQ(fitted.glyphs.size(), fresh.glyphs.size());

    TextLayout roomy;
    box.rectSize.y = 200;
    LayoutText(Shaped("Hi"), box, roomy);
    EXPECT_FLOAT_EQ(roomy.fontSize, 80);  // no larger than the limit even when it would fit

    // Limits given the wrong way round still bound the size; a text that fits at neither stays
    // at the smaller, and says it does not fit.
    TextLayoutSettings swapped = box;
    swapped.minSize = 80;
    swapped.maxSize = 10;
    swapped.rectSize = {300, 60};
    TextLayout same;
    LayoutText(Shaped("A rather long kitchen title"), swapped, same);
    EXPECT_FLOAT_EQ(same.fontSize, fitted.fontSize);
    // A character wider than a wrapping rect shrinks to fit it too.
    TextLayoutSettings slot = box;
    slot.rectSize = {30, 200};
    TextLayout wide;
    LayoutText(Shaped("W"), slot, wide);
    EXPECT_TRUE(wide.fits);
    EXPECT_LE(wide.width, 30.01f);
    EXPECT_LT(wide.fontSize, 80);
    // So does a text that may not wrap, however high its rect.
    TextLayoutSettings line = box;
    line.wrap = false;
    line.rectSize = {300, 400};
    TextLayout unwrapped;
    LayoutText(Shaped("A rather long kitchen title"), line, unwrapped);
    EXPECT_EQ(unwrapped.lines.size(), 1u);
    EXPECT_TRUE(unwrapped.fits);
    EXPECT_LE(unwrapped.width, 300.01f);
    TextLayout wider;
    LayoutTextAt(Shaped("A rather long kitchen title"), line, unwrapped.fontSize + 0.2f, 0, wider);
    EXPECT_FALSE(wider.fits);

    TextLayout tooLong;
    std::string menu;
    for (int k = 0; k < 100; ++k) menu += "soup ";
    LayoutText(Shaped(menu), swapped, tooLong);
    EXPECT_FLOAT_EQ(tooLong.fontSize, 10);
    EXPECT_FALSE(tooLong.fits);
}

// A shrunk text keeps its proportions: sizes, gaps and offsets given in units scale with the
// label's size, those in em with the glyph's own.
TEST(TextLayout, ShrinkingScalesSizesGapsAndOffsetsGivenInUnits) {
    TextLayoutSettings box = Box(4000, 400);
    const ShapedText text = Shaped("<size=20>m</size><space=10>m<voffset=10>m</voffset><voffset=0.5em>m</voffset>");
    TextLayout full, half;
    LayoutTextAt(text, box, 40, 0, full);
    LayoutTextAt(text, box, 20, 0, half);
    ASSERT_EQ(full.glyphs.size(), 5u);
    ASSERT_EQ(half.glyphs.size(), 5u);
    EXPECT_FLOAT_EQ(full.glyphs[0].size, 20);
    EXPECT_FLOAT_EQ(half.glyphs[0].size, 10);
    EXPECT_FLOAT_EQ(half.glyphs[2].size, 20);
    EXPECT_NEAR(half.width, full.width / 2, 0.01f);
    const float m = full.glyphs[2].glyph->advance * 40;
    EXPECT_NEAR(full.glyphs[2].pen.x - full.glyphs[0].pen.x, m / 2 + 10, 0.01f) << "a gap of ten units";
    const float baseline = full.glyphs[2].pen.y;
    EXPECT_NEAR(full.glyphs[3].pen.y - baseline, 10, 0.01f);
    EXPECT_NEAR(half.glyphs[3].pen.y - half.glyphs[2].pen.y, 5, 0.01f);
    EXPECT_NEAR(full.glyphs[4].pen.y - baseline, 20, 0.01f);
    EXPECT_NEAR(half.glyphs[4].pen.y - half.glyphs[2].pen.y, 10, 0.01f);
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

    // A relative size, and small capitals: a lower-case letter made upper is drawn smaller.
    TextLayout relative, caps;
    LayoutText(Shaped("<size=50%>m</size>m"), box, relative);
    LayoutText(Shaped("<smallcaps>Ab</smallcaps>"), box, caps);
    ASSERT_EQ(relative.glyphs.size(), 2u);
    EXPECT_FLOAT_EQ(relative.glyphs[0].size, 20);
    EXPECT_FLOAT_EQ(relative.glyphs[1].size, 40);
    ASSERT_EQ(caps.glyphs.size(), 2u);
    EXPECT_FLOAT_EQ(caps.glyphs[0].size, 40);
    EXPECT_FLOAT_EQ(caps.glyphs[1].size, 32);
}

}  // namespace
}  // namespace Zestory

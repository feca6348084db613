#include "engine/text/rich_text.h"

#include <gtest/gtest.h>

namespace Zestory {
namespace {

TEST(RichText, TagsStyleTheCharactersAndUnknownTagsShowAsWritten) {
    struct Case {
        const char* markup;
        const char* shown;
    };
    const Case cases[] = {
        {"<color=#FF0000>Red</color> plain", "Red plain"},
        {"<#00ff00>Green</color>", "Green"},
        {"A<br>B", "A\nB"},
        {"<uppercase>shout</uppercase>ed", "SHOUTed"},
        {"<smallcaps>Chef</smallcaps>", "CHEF"},
        {"<uppercase>привет, café, ǆ ÿ</uppercase>", "ПРИВЕТ, CAFÉ, ǆ Ÿ"},
        {"<uppercase>ąčĺňžźż ĄĹŽ</uppercase>", "ĄČĹŇŽŹŻ ĄĹŽ"},  // pairs of both parities
        {"<size=20>small</size>", "small"},
        {"<b>bold</b>", "<b>bold</b>"},
        {"<color=nope>x", "<color=nope>x"},
        {"a < b > c", "a < b > c"},
        {"</color>stray", "stray"},
        {"< color=red >Red</color>", "Red"},  // spaces around a tag's body
        {"<size=50% >half</size>", "half"},
        {"<size=0>hidden</size>", "hidden"},  // no size at all is a size
        {"<size=-2>x", "<size=-2>x"},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseRichText(c.markup, true).PlainText(), c.shown) << c.markup;
}

TEST(RichText, LiteralTextShowsMarkupAsWritten) {
    const ParsedText parsed = ParseRichText("<color=red>Bob</color><sprite=0>", false);
    EXPECT_EQ(parsed.PlainText(), "<color=red>Bob</color><sprite=0>");
    EXPECT_TRUE(parsed.items.empty());
    EXPECT_EQ(parsed.styles.size(), 1u);
}

TEST(RichText, ColoursSizesAndOffsetsNestAndRestore) {
    const ParsedText p = ParseRichText("a<color=#112233>b<size=50%>c<voffset=0.5em>d</voffset></size></color>e", true);
    ASSERT_EQ(p.chars, U"abcde");
    auto style = [&](int i) { return p.styles[p.style[std::size_t(i)]]; };
    EXPECT_FALSE(style(0).color);
    EXPECT_EQ(style(1).color, Color::FromHex(0x112233FF));
    EXPECT_FLOAT_EQ(style(2).relativeSize, 0.5f);
    EXPECT_FLOAT_EQ(style(3).verticalOffset, 0.5f);
    EXPECT_TRUE(style(3).offsetInEm);
    EXPECT_EQ(style(3).color, Color::FromHex(0x112233FF));
    EXPECT_EQ(style(4), TextStyle{});
    EXPECT_FALSE(p.smallCapital[0]);

    const ParsedText spaced = ParseRichText("<color= ' #112233 ' >b</color>", true);
    ASSERT_EQ(spaced.chars, U"b");
    EXPECT_EQ(spaced.styles[spaced.style[0]].color, Color::FromHex(0x112233FF)) << "spaces around a value";
}

TEST(RichText, SpritesAndSpacesBecomeInlineItems) {
    const ParsedText p = ParseRichText(
        R"(<sprite name="coin" tint=1>x<sprite=2 color=#FF000080><space=1.5em><sprite="Emoji" name="chef">)", true);
    ASSERT_EQ(p.items.size(), 4u);
    EXPECT_EQ(p.chars, U"\uFFFCx\uFFFC\uFFFC\uFFFC");
    EXPECT_EQ(p.items[0].name, "coin");
    EXPECT_TRUE(p.items[0].tint);
    EXPECT_EQ(p.items[1].index, 2);
    EXPECT_EQ(p.items[1].color, Color::FromHex(0xFF000080));
    EXPECT_EQ(p.items[2].kind, InlineItem::Kind::Space);
    EXPECT_FLOAT_EQ(p.items[2].width, 1.5f);
    EXPECT_EQ(p.items[3].asset, "Emoji");
    EXPECT_EQ(p.items[3].name, "chef");
}

TEST(RichText, MalformedUtf8BecomesReplacementCharacters) {
    EXPECT_EQ(DecodeUtf8("a\xC3"), U"a\uFFFD");
    EXPECT_EQ(DecodeUtf8("\xE2\x82\xAC\xFF"), U"\u20AC\uFFFD");
    EXPECT_EQ(DecodeUtf8("\xF0\x9F\x8D\x94"), U"\U0001F354");
    // Past the last code point, and the surrogate halves, are no characters.
    EXPECT_EQ(DecodeUtf8("\xF4\x90\x80\x80"), U"\uFFFD\uFFFD\uFFFD\uFFFD");
    EXPECT_EQ(DecodeUtf8("\xED\xA0\x80"), U"\uFFFD\uFFFD\uFFFD");
    EXPECT_EQ(DecodeUtf8("\xED\xBF\xBF"), U"\uFFFD\uFFFD\uFFFD");
    EXPECT_EQ(DecodeUtf8("\xED\x9F\xBF"), U"\uD7FF");
}

// Each code point is written in the fewest bytes, at the edges of every length too.
TEST(RichText, CodePointsAreWrittenInTheFewestUtf8Bytes) {
    const std::pair<char32_t, std::string> cases[] = {{U'\x7F', "\x7F"},
                                                      {0x80, "\xC2\x80"},
                                                      {0x7FF, "\xDF\xBF"},
                                                      {0x800, "\xE0\xA0\x80"},
                                                      {0xFFFF, "\xEF\xBF\xBF"},
                                                      {0x10000, "\xF0\x90\x80\x80"},
                                                      {0x10FFFF, "\xF4\x8F\xBF\xBF"}};
    for (const auto& [c, bytes] : cases) {
        std::string out;
        AppendUtf8(out, c);
        EXPECT_EQ(out, bytes) << std::hex << std::uint32_t(c);
        EXPECT_EQ(DecodeUtf8(out), std::u32string(1, c)) << std::hex << std::uint32_t(c);
    }
}

// Letters of every script are letters; digits, punctuation, symbols and emoji are not.
TEST(RichText, LettersOfEveryScriptAndNothingElse) {
    const std::pair<char32_t, bool> cases[] = {{U'a', true},    {U'Z', true},    {U'5', false},   {0xBF, false},
                                               {0xE9, true},    {0xD7, false},   {0x1FFF, true},  {0x2000, false},
                                               {0x2BFF, false}, {0x2C00, true},  {0x3000, false}, {0x4E00, true},
                                               {0xFE0F, false}, {0x1F354, false}};
    for (const auto& [c, letter] : cases) EXPECT_EQ(IsLetter(c), letter) << std::hex << std::uint32_t(c);
}

}  // namespace
}  // namespace Zestory

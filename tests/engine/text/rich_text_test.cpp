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
        {"<size=20>small</size>", "small"},
        {"<b>bold</b>", "<b>bold</b>"},
        {"<color=nope>x", "<color=nope>x"},
        {"a < b > c", "a < b > c"},
        {"</color>stray", "stray"},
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
}

}  // namespace
}  // namespace Zestory

#include "engine/text/rich_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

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

// Offsets, gaps and sizes are in em with "em" (any case), else in canvas units, "px" or bare;
// a size with "%" is the label's share.
TEST(RichText, LengthsAreInEmOrInUnits) {
    struct Case {
        const char* markup;
        float value;
        bool inEm;
    };
    for (const Case& c :
         {Case{"<voffset=0.5em>x", 0.5f, true}, Case{"<voffset=0.5EM>x", 0.5f, true}, Case{"<voffset=4px>x", 4, false},
          Case{"<voffset=4>x", 4, false}, Case{"<voffset='-2em'>x", -2, true}}) {
        const ParsedText p = ParseRichText(c.markup, true);
        ASSERT_EQ(p.chars, U"x") << c.markup;
        const TextStyle& style = p.styles[p.style[0]];
        EXPECT_FLOAT_EQ(style.verticalOffset, c.value) << c.markup;
        EXPECT_EQ(style.offsetInEm, c.inEm) << c.markup;
    }
    for (const Case& c :
         {Case{"<space=3em>", 3, true}, Case{"<space=12px>", 12, false}, Case{"<space=12>", 12, false}}) {
        const ParsedText p = ParseRichText(c.markup, true);
        ASSERT_EQ(p.items.size(), 1u) << c.markup;
        EXPECT_EQ(p.items[0].kind, InlineItem::Kind::Space) << c.markup;
        EXPECT_FLOAT_EQ(p.items[0].width, c.value) << c.markup;
        EXPECT_EQ(p.items[0].inEm, c.inEm) << c.markup;
    }
    for (const char* wrong : {"<voffset=em>x", "<voffset=2pt>x", "<space=x>", "<size=big>x"})
        EXPECT_EQ(ParseRichText(wrong, true).PlainText(), wrong);
    const ParsedText sized = ParseRichText("<size=30>a<size=50%>b</size>c</size>d", true);
    auto style = [&](int i) { return sized.styles[sized.style[std::size_t(i)]]; };
    EXPECT_FLOAT_EQ(style(0).absoluteSize, 30);
    EXPECT_FLOAT_EQ(style(1).absoluteSize, -1) << "a share replaces the size above";
    EXPECT_FLOAT_EQ(style(1).relativeSize, 0.5f);
    EXPECT_FLOAT_EQ(style(2).absoluteSize, 30) << "and the size above comes back";
    EXPECT_FLOAT_EQ(style(2).relativeSize, 1);
    EXPECT_EQ(style(3), TextStyle{});
}

// A colour is a name or a hex of three, four, six or eight digits; anything else is none.
TEST(RichText, ColoursAreNamesOrHexOfEveryLength) {
    const std::pair<const char*, std::optional<unsigned>> cases[] = {
        {"red", 0xFF0000FF},       {"Grey", 0x808080FF},     {"gray", 0x808080FF},       {"purple", 0xA020F0FF},
        {"#fa0", 0xFFAA00FF},      {"#fa08", 0xFFAA0088},    {"#12AB34", 0x12AB34FF},    {"#12ab3480", 0x12AB3480},
        {" #000 ", 0x000000FF},    {"#12345", std::nullopt}, {"#1234567", std::nullopt}, {"#GGGGGG", std::nullopt},
        {"12AB34", std::nullopt},  {"#", std::nullopt},      {"", std::nullopt},         {"redd", std::nullopt},
        {"#12AB3G", std::nullopt}, {"#fa0z", std::nullopt},  {"#+12AB3", std::nullopt},
    };
    for (const auto& [text, rgba] : cases)
        EXPECT_EQ(ParseColor(text), rgba ? std::optional(Color::FromHex(*rgba)) : std::nullopt) << text;
}

// A picture by index, by name, from a named asset, tinted or coloured; a tag with an attribute
// it does not know, a bad colour or index, or no picture named shows as written.
TEST(RichText, ASpriteTagNamesItsPictureOrShowsAsWritten) {
    struct Case {
        const char* markup;
        std::string asset, name;
        int index;
        bool tint;
    };
    const Case cases[] = {
        {"<sprite=3>", "", "", 3, false},
        {"<sprite index=4>", "", "", 4, false},
        {"<sprite=\"7\" name=cup>", "7", "cup", -1, false},
        {"<sprite name='pan' tint=true>", "", "pan", -1, true},
        {"<sprite name=pan tint=0>", "", "pan", -1, false},
        {"<SPRITE NAME=pan>", "", "pan", -1, false},
    };
    for (const Case& c : cases) {
        const ParsedText p = ParseRichText(c.markup, true);
        ASSERT_EQ(p.items.size(), 1u) << c.markup;
        EXPECT_EQ(p.items[0].kind, InlineItem::Kind::Sprite) << c.markup;
        EXPECT_EQ(p.items[0].asset, c.asset) << c.markup;
        EXPECT_EQ(p.items[0].name, c.name) << c.markup;
        EXPECT_EQ(p.items[0].index, c.index) << c.markup;
        EXPECT_EQ(p.items[0].tint, c.tint) << c.markup;
        EXPECT_FALSE(p.items[0].color) << c.markup;
    }
    for (const char* shown : {"<sprite>", "<sprite=\"Emoji\">", "<sprite=1 size=2>", "<sprite=1 color=#12>",
                              "<sprite index=x>", "<sprite=>"}) {
        const ParsedText p = ParseRichText(shown, true);
        EXPECT_TRUE(p.items.empty()) << shown;
        EXPECT_EQ(p.PlainText(), shown);
    }
}

// Nested tags give each character the style of the tags around it, each closing tag bringing
// back the style before its own; characters of one style share it.
TEST(RichText, ClosingATagBringsBackTheStyleAroundIt) {
    const ParsedText p = ParseRichText(
        "<color=red>a<color=blue>b</color>c</color>d<uppercase><uppercase>e</uppercase>f</uppercase>g</uppercase>h"
        "<color=red>i</color>",
        true);
    ASSERT_EQ(p.chars,
              U"abcdEFgh"
              U"i");
    auto color = [&](int i) { return p.styles[p.style[std::size_t(i)]].color; };
    EXPECT_EQ(color(0), ParseColor("red"));
    EXPECT_EQ(color(1), ParseColor("blue"));
    EXPECT_EQ(color(2), ParseColor("red"));
    EXPECT_FALSE(color(3));
    EXPECT_EQ(p.style[8], p.style[0]) << "one style for both reds";
    EXPECT_EQ(p.styles.size(), 3u);

    // A carriage return is dropped; a character that stands for a picture is shown as unknown.
    EXPECT_EQ(ParseRichText("a\r\nb\uFFFC", true).chars, U"a\nb\uFFFD");
    // A stray closing tag is dropped and leaves the next opening whole.
    EXPECT_EQ(ParseRichText("</uppercase><uppercase>a</uppercase>b", true).PlainText(), "Ab");
    // A tag cut by another's opening shows as written up to it.
    EXPECT_EQ(ParseRichText("a<<br>b", true).PlainText(), "a<\nb");
    // Small capitals mark the letters made upper, not those that were.
    const ParsedText caps = ParseRichText("<smallcaps>Ab1</smallcaps>c", true);
    EXPECT_EQ(caps.chars, U"AB1c");
    EXPECT_EQ(caps.smallCapital, (std::vector<bool>{false, true, false, false}));
}

// Upper case of Latin, Greek and Cyrillic letters: each pair's other half, the odd ones kept.
TEST(RichText, UpperCaseTakesEachScriptsPairs) {
    const std::pair<char32_t, char32_t> cases[] = {
        {U'a', U'A'},   {U'z', U'Z'},   {U'A', U'A'},     {U'5', U'5'},   {0xE0, 0xC0},   {0xFE, 0xDE},
        {0xF7, 0xF7},   {0xFF, 0x178},  {0x101, 0x100},   {0x100, 0x100}, {0x131, U'I'},  {0x138, 0x138},
        {0x13A, 0x139}, {0x148, 0x147}, {0x149, 0x149},   {0x14B, 0x14A}, {0x17A, 0x179}, {0x17E, 0x17D},
        {0x17F, 0x17F}, {0x3B1, 0x391}, {0x3C2, 0x3A3},   {0x3C9, 0x3A9}, {0x430, 0x410}, {0x44F, 0x42F},
        {0x450, 0x400}, {0x45F, 0x40F}, {0x461, 0x460},   {0x460, 0x460}, {0x483, 0x483}, {0x48B, 0x48A},
        {0x4FF, 0x4FE}, {0x501, 0x501}, {0x4E00, 0x4E00},
    };
    for (const auto& [lower, upper] : cases) EXPECT_EQ(ToUpper(lower), upper) << std::hex << std::uint32_t(lower);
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
                                                      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
                                                      // and between the edges, where every bit shows
                                                      {0xE9, "\xC3\xA9"},
                                                      {0x20AC, "\xE2\x82\xAC"},
                                                      {0x1F354, "\xF0\x9F\x8D\x94"}};
    for (const auto& [c, bytes] : cases) {
        std::string out;
        AppendUtf8(out, c);
        EXPECT_EQ(out, bytes) << std::hex << std::uint32_t(c);
        EXPECT_EQ(DecodeUtf8(out), std::u32string(1, c)) << std::hex << std::uint32_t(c);
    }
}

// Letters of every script are letters; digits, punctuation, symbols and emoji are not.
TEST(RichText, LettersOfEveryScriptAndNothingElse) {
    const std::pair<char32_t, bool> cases[] = {
        {U'a', true},    {U'Z', true},     {U'5', false},    {0xBF, false},    {0xE9, true},    {0xD7, false},
        {0x1FFF, true},  {0x2000, false},  {0x2BFF, false},  {0x2C00, true},   {0x3000, false}, {0x4E00, true},
        {0xFE0F, false}, {0x1F354, false}, {0xC0, true},     {0xF7, false},    {0x303F, false}, {0x3040, true},
        {0xFE00, false}, {0xFE10, true},   {0x1F000, false}, {0x1FAFF, false}, {0x1FB00, true}, {0x1FFF, true}};
    for (const auto& [c, letter] : cases) EXPECT_EQ(IsLetter(c), letter) << std::hex << std::uint32_t(c);
}

}  // namespace
}  // namespace Zestory

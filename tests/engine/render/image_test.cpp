/*
 * Checks how pictures become pixels: the arithmetic on Image values in memory, the drawing of SVG
 * and emoji sources, and the textures, sprites and atlases loaded from such files. The early tests
 * call the free functions on bytes or text and read single pixels back. The fixture tests write a
 * file first, then load it by its path without the extension, and expect a bad file to give one
 * log error and no object. Two rules run through all of it: row 0 is the bottom row, and a drawn
 * or decoded picture carries its colour already multiplied by alpha.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "render_fixture.h"
#include "support/log_guard.h"

namespace Zestory {
namespace {

// The span borrows the string's memory and copies nothing, so it must be used up while the string
// lives. A temporary passed inside a call lasts until the end of that full expression, which is
// enough for the calls below; a span kept in a variable over a temporary would dangle.
std::span<const std::uint8_t> Bytes(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Two rows and marks in opposite corners make a flip on one side of the trip show up. PNG stores
// straight alpha, so the colour is divided out on writing and multiplied in again on reading.
TEST(Pictures, PngRoundTripKeepsColourAndAlpha) {
    Image image(3, 2, {0, 0, 0, 0});
    image.premultiplied = false;
    image.Set(0, 0, {255, 0, 0, 255});
    image.Set(2, 1, {0, 255, 0, 128});
    image.Premultiply();
    const Image back = DecodeImage(EncodePng(image));
    ASSERT_EQ(back.width, 3);
    ASSERT_EQ(back.height, 2);
    EXPECT_TRUE(back.premultiplied);
    EXPECT_EQ(back.At(0, 0), (Color32{255, 0, 0, 255})) << "bottom left stays bottom left";
    EXPECT_EQ(back.At(2, 1).a, 128);
    // Full green at alpha 128 gives 255 * 128 / 255 = 128. One step of slack allows for the
    // rounding on the way out and back.
    EXPECT_NEAR(back.At(2, 1).g, 128, 1) << "premultiplied green at half alpha";
    EXPECT_EQ(back.At(1, 0), (Color32{0, 0, 0, 0}));
}

// Multiplied in, each channel rounds to the nearest step: half of one is one, just under half none.
TEST(Pictures, AlphaMultipliedInRoundsToTheNearest) {
    Image image(2, 1, {1, 255, 3, 128});
    image.Set(1, 0, {1, 2, 0, 127});
    image.premultiplied = false;
    image.Premultiply();
    // At alpha 128 a channel of 1 gives 0.502 and rounds up to 1, and 3 gives 1.506 and becomes 2.
    EXPECT_EQ(image.At(0, 0), (Color32{1, 128, 2, 128}));
    // At alpha 127 a channel of 1 gives 0.498 and drops to 0, while 2 gives 0.996 and becomes 1.
    // Cutting the fraction off would turn both into 0.
    EXPECT_EQ(image.At(1, 0), (Color32{0, 1, 0, 127}));
}

// Every pixel, each by its own alpha.
TEST(Pictures, AlphaIsMultipliedInAndOutAgainAsOftenAsAsked) {
    Image image(2, 1);
    // Set stores the bytes as they are given and converts nothing, so the premultiplied flag has
    // to agree with what is written here.
    const auto fill = [&image] {
        image.Set(0, 0, {200, 100, 50, 128});
        image.Set(1, 0, {100, 200, 60, 64});
    };
    fill();
    image.premultiplied = false;
    for (int round = 0; round < 2; ++round) {
        image.Premultiply();
        EXPECT_EQ(image.At(0, 0), (Color32{100, 50, 25, 128})) << round;
        EXPECT_EQ(image.At(1, 0), (Color32{25, 50, 15, 64})) << round;
        // The flag makes the second call do nothing. Multiplying again would take red from 100
        // down to 50.
        image.Premultiply();
        EXPECT_EQ(image.At(0, 0), (Color32{100, 50, 25, 128})) << "twice is once, round " << round;
        image.Unpremultiply();
        EXPECT_FALSE(image.premultiplied);
        // The way back is not exact: 200 was stored as 100, and 100 * 255 / 128 = 199.2 gives 199.
        // The other two channels happen to return to 100 and 50.
        EXPECT_EQ(image.At(0, 0), (Color32{199, 100, 50, 128})) << round;
        EXPECT_EQ(image.At(1, 0), (Color32{100, 199, 60, 64})) << round;
        fill();
    }
    // Drawn pixels may hold more colour than alpha (added light): taken out, a channel stops at
    // full; with no alpha at all, nothing is left of the colour.
    Image drawn(2, 1);
    drawn.Set(0, 0, {200, 10, 0, 100});
    drawn.Set(1, 0, {9, 9, 9, 0});
    drawn.premultiplied = true;
    drawn.Unpremultiply();
    // Red would be 200 * 255 / 100 = 510 and is held at 255 so that it does not wrap round in a
    // byte; green is 25.5 and rounds up to 26.
    EXPECT_EQ(drawn.At(0, 0), (Color32{255, 26, 0, 100}));
    EXPECT_EQ(drawn.At(1, 0), (Color32{0, 0, 0, 0}));
}

// Halved, each pixel is the average of the two by two it stands for; an odd last row or column
// counts twice, and a side of one stays one.
TEST(Pictures, AHalvedPictureAveragesEachSquareOfFour) {
    Image wide(4, 2);
    const std::uint8_t reds[2][4] = {{0, 40, 100, 200}, {80, 120, 60, 0}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) wide.Set(x, y, {reds[y][x], 0, std::uint8_t(10 * x), 255});
    wide.premultiplied = false;
    const Image half = wide.HalfSize();
    ASSERT_EQ(half.width, 2);
    ASSERT_EQ(half.height, 1);
    EXPECT_FALSE(half.premultiplied);
    // Red is (0 + 40 + 80 + 120) / 4 = 60, and blue, ten times the column, is (0 + 10 + 0 + 10) /
    // 4 = 5.
    EXPECT_EQ(half.At(0, 0), (Color32{60, 0, 5, 255}));
    EXPECT_EQ(half.At(1, 0), (Color32{90, 0, 25, 255}));

    Image tall(1, 3);
    for (int y = 0; y < 3; ++y) tall.Set(0, y, {std::uint8_t(60 * y), 0, 0, std::uint8_t(100 * y)});
    const Image thin = tall.HalfSize();
    ASSERT_EQ(thin.width, 1);
    ASSERT_EQ(thin.height, 1);
    // The single column is read twice, so rows 0 and 1 give red (0 + 0 + 60 + 60) / 4 = 30 and
    // alpha (0 + 0 + 100 + 100) / 4 = 50. The row holding red 120 has no part in this result.
    EXPECT_EQ(thin.At(0, 0), (Color32{30, 0, 0, 50}));
}

// Failure is an empty image with the reason put in the string passed by pointer; nothing is
// thrown.
TEST(Pictures, BrokenPictureSaysSo) {
    std::string error;
    EXPECT_TRUE(DecodeImage(Bytes("not a picture"), &error).Empty());
    EXPECT_FALSE(error.empty());
}

// Shared by several tests: the sizes, the border and the two halves, opaque red on the left and
// half-clear blue on the right, are all expected again by number below.
const std::string RedSquare = R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20" data-border="4 2 4 2">
  <rect x="0" y="0" width="20" height="20" fill="#ff0000"/>
  <rect x="20" y="0" width="20" height="20" fill="#0000ff" fill-opacity="0.5"/>
</svg>)";

TEST(Pictures, SvgDrawsAtItsNaturalSizeWithBorders) {
    const SvgCheck check = InspectSvg(Bytes(RedSquare));
    ASSERT_TRUE(check.info) << check.error;
    EXPECT_EQ(check.info->width, 40);
    EXPECT_EQ(check.info->border, Vec4(4, 2, 4, 2));
    const Image image = RasteriseSvg(Bytes(RedSquare));
    ASSERT_EQ(image.width, 40);
    ASSERT_EQ(image.height, 20);
    EXPECT_EQ(image.At(5, 10), (Color32{255, 0, 0, 255}));
    // Column 30 lies in the blue half. An opacity of 0.5 is 127.5 of 255, hence the slack, and
    // blue comes down with the alpha because the result is premultiplied.
    const Color32 half = image.At(30, 10);
    EXPECT_NEAR(half.a, 128, 2);
    EXPECT_NEAR(half.b, 128, 2) << "premultiplied";
}

// A border is four lengths of nothing or more, fractions too; anything else is refused.
TEST(Pictures, SvgBordersAreFourLengthsOfNothingOrMore) {
    const auto inspect = [](const std::string& border) {
        return InspectSvg(Bytes("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\" data-border=\"" +
                                border + "\"/>"));
    };
    for (const auto& [border, read] :
         {std::pair{"0 0 0 0", Vec4(0)}, std::pair{"0.5 0.25 0.75 0.5", Vec4(0.5f, 0.25f, 0.75f, 0.5f)}}) {
        const SvgCheck check = inspect(border);
        ASSERT_TRUE(check.info) << border << ": " << check.error;
        EXPECT_EQ(check.info->border, read) << border;
    }
    // One negative length in each of the four places, so that a check missing for any one side is
    // noticed, then too few numbers, then no numbers.
    for (const char* border : {"-1 0 0 0", "0 -1 0 0", "0 0 -1 0", "0 0 0 -1", "1 2 3", "a b c d"}) {
        const SvgCheck check = inspect(border);
        EXPECT_FALSE(check.info) << border;
        EXPECT_EQ(check.error, "data-border must be four lengths: left bottom right top") << border;
        EXPECT_EQ(check.line, 1) << border;
    }
}

// Sizes in points are four thirds of a pixel; pixels and plain numbers are themselves, down to a
// single pixel; a size in another unit, or none, is the viewBox's, spaced or with commas.
TEST(Pictures, SvgSizesReadInPixelsOrPoints) {
    // In points, 6 * 4 / 3 = 8 and 3 * 4 / 3 = 4. The second case mixes a unit on one side with a
    // bare number on the other.
    for (const auto& [width, height, w, h] :
         {std::tuple{"6pt", "3pt", 8, 4}, std::tuple{"10px", "5", 10, 5}, std::tuple{"1", "1", 1, 1}}) {
        const SvgCheck check = InspectSvg(Bytes(std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"") +
                                                width + "\" height=\"" + height + "\"/>"));
        ASSERT_TRUE(check.info) << width << ": " << check.error;
        EXPECT_EQ(SvgPixelSize(*check.info), (std::pair{w, h})) << width;
    }
    // A width without a height is not half used: with width 3 and a 5 by 7 viewBox, both sides
    // come from the viewBox. When both are readable they win over it, as the 1 by 1 case shows.
    for (const auto& [attributes, w, h] :
         {std::tuple{"width=\"100%\" height=\"100%\" viewBox=\"0 0 12 6\"", 12, 6},
          std::tuple{"viewBox=\"0,0,8,4\"", 8, 4}, std::tuple{"width=\"3\" viewBox=\"0 0 5 7\"", 5, 7},
          std::tuple{"width=\"1\" height=\"1\" viewBox=\"0 0 5 7\"", 1, 1}}) {
        const SvgCheck check =
            InspectSvg(Bytes(std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" ") + attributes + "/>"));
        ASSERT_TRUE(check.info) << attributes << ": " << check.error;
        EXPECT_EQ(SvgPixelSize(*check.info), (std::pair{w, h})) << attributes;
    }
    // Neither a lone width, a unit that cannot be read, nor a viewBox of three numbers is enough
    // to give a size.
    for (const char* attributes : {"", "width=\"4\"", "width=\"2em\" height=\"2em\"", "viewBox=\"0 0 4\""}) {
        const SvgCheck check =
            InspectSvg(Bytes(std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" ") + attributes + "/>"));
        EXPECT_FALSE(check.info) << attributes;
        EXPECT_EQ(check.error, "the SVG picture has no size (width and height, or a viewBox)") << attributes;
    }
}

TEST(Pictures, SvgWithAnUnsupportedElementFailsAtItsLine) {
    for (std::string_view element : UnsupportedSvgElements) {
        const std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\">\n<g>\n<" +
                                 std::string(element) + "/>\n</g>\n</svg>";
        const SvgCheck check = InspectSvg(Bytes(text));
        EXPECT_FALSE(check.info) << element;
        EXPECT_EQ(check.line, 3) << element;
        EXPECT_NE(check.error.find(std::string(element)), std::string::npos) << check.error;
    }
    EXPECT_FALSE(InspectSvg(Bytes("<svg xmlns=\"http://www.w3.org/2000/svg\"/>")).info) << "no size";
    EXPECT_EQ(InspectSvg(Bytes("<svg>\n<rect>\n</svg>")).line, 3) << "bad XML";
}

TEST(Pictures, EmojiIsAPremultipliedColourBitmap) {
    std::string error;
    const Image burger = RenderEmoji("🍔", &error);
    ASSERT_FALSE(burger.Empty()) << error;
    EXPECT_LE(burger.width, EmojiMaxCanvasUnits);
    int opaque = 0, clear = 0;
    for (int y = 0; y < burger.height; ++y)
        for (int x = 0; x < burger.width; ++x) {
            const Color32 c = burger.At(x, y);
            // No channel of a premultiplied pixel can exceed its alpha. A bitmap left with
            // straight alpha would break this at the soft edges.
            EXPECT_TRUE(c.r <= c.a && c.g <= c.a && c.b <= c.a) << "premultiplied at " << x << ", " << y;
            opaque += c.a == 255;
            clear += c.a == 0;
        }
    EXPECT_GT(opaque, 100);
    EXPECT_GT(clear, 100) << "the corners around the burger";
    EXPECT_FALSE(RenderEmoji("👩‍🍳").Empty()) << "a joined sequence is one glyph";
}

// Measuring and drawing are two routes to one answer. A texture takes its size from the first and
// its pixels later from the second, so a difference would leave the buffer and the size at odds.
TEST(Pictures, AnEmojisSizeIsReadWithoutDrawingAsItIsDrawn) {
    // A face, a joined sequence, a flag, a keycap; then a letter and a code point with no emoji.
    for (std::string_view emoji : {"🍔", "👩‍🍳", "🇫🇷", "1️⃣"}) {
        std::string drawnError, sizeError;
        const Image drawn = RenderEmoji(emoji, &drawnError);
        const auto size = EmojiPixelSize(emoji, &sizeError);
        ASSERT_FALSE(drawn.Empty()) << emoji << ": " << drawnError;
        ASSERT_TRUE(size) << emoji << ": " << sizeError;
        EXPECT_EQ(*size, (std::pair{drawn.width, drawn.height})) << emoji;
    }
    for (std::string_view none : {"q", "\u0378"}) {
        std::string drawnError, sizeError;
        EXPECT_TRUE(RenderEmoji(none, &drawnError).Empty()) << none;
        EXPECT_FALSE(EmojiPixelSize(none, &sizeError)) << none;
        EXPECT_FALSE(sizeError.empty()) << none;
        // Both routes must give the same words, so that the message does not depend on whether a
        // picture was measured or drawn.
        EXPECT_EQ(sizeError, drawnError) << none;
    }
}

struct PictureFiles : Testing::SceneFixture {};

// The same path can be loaded as a sprite or as a texture. The sprite's border comes from the
// data-border of the SVG, and its texture is the very one the cache hands out for that path.
TEST_F(PictureFiles, PicturesLoadAsTexturesAndSpritesThatShareOneTexture) {
    files.Write("UI/Panel.svg", RedSquare);
    files.Write("Icons/Burger.emoji", "🍔\n");
    auto sprite = resources.Load<Sprite>("UI/Panel");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->texture, resources.Load<Texture>("UI/Panel"));
    EXPECT_EQ(sprite->rectSize, Vec2(40, 20));
    EXPECT_EQ(sprite->border, Vec4(4, 2, 4, 2));
    EXPECT_EQ(sprite->UvRect(), Vec4(0, 0, 1, 1));
    auto burger = resources.Load<Texture>("Icons/Burger");
    ASSERT_TRUE(burger);
    EXPECT_TRUE(burger->mipmaps);
    EXPECT_GT(burger->Width(), 64);
    // Measured at load, drawn when its pixels are asked for: the font's own picture.
    EXPECT_FALSE(burger->HoldsPixels());
    Image drawn = RenderEmoji("🍔");
    // Brings the picture to the form textures keep. If it is premultiplied already this changes
    // nothing, as the flag guards it.
    drawn.Premultiply();
    ASSERT_EQ(burger->Size(), Vec2(float(drawn.width), float(drawn.height)));
    const auto pixels = burger->Pixels();
    EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), drawn.pixels.begin(), drawn.pixels.end()));
}

// The newline that ends the file is not part of the emoji. A file of nothing but white space is
// refused by its content, at a line; a letter is refused by the font.
TEST_F(PictureFiles, AnEmojiFileWithoutAnEmojiOfTheFontFailsAtLoad) {
    files.Write("Icons/Blank.emoji", " \n");
    files.Write("Icons/Letter.emoji", "q\n");
    Testing::ExpectLogError blank("Icons/Blank.emoji:1: an .emoji file holds one emoji");
    Testing::ExpectLogError letter("Icons/Letter.emoji: the emoji font has no glyph for \"q\"");
    EXPECT_FALSE(resources.Load<Texture>("Icons/Blank"));
    EXPECT_FALSE(resources.Load<Texture>("Icons/Letter"));
    EXPECT_EQ(blank.Count(), 1);
    EXPECT_EQ(letter.Count(), 1);
}

// Left half opaque red, right half clear.
const std::string HalfRed =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"2\">"
    "<rect x=\"0\" y=\"0\" width=\"2\" height=\"2\" fill=\"#FF0000\"/></svg>";

// A texture loaded from a file can drop its pixels because it can draw them again from its source.
// Writing, replacing or resizing ends that, and from then on ReleasePixels must keep what is
// there, since nothing could bring it back.
TEST_F(PictureFiles, APictureKeepsNoPixelsBetweenUsesAndDrawsTheSameOnesAgain) {
    files.Write("UI/Half.svg", HalfRed);
    auto texture = resources.Load<Texture>("UI/Half");
    ASSERT_TRUE(texture);
    EXPECT_FALSE(texture->HoldsPixels());
    EXPECT_EQ(texture->Size(), Vec2(4, 2));
    // A hit test reads the alpha alone, and leaves no pixels behind.
    EXPECT_EQ(texture->AlphaAt(0, 0), 255);
    EXPECT_EQ(texture->AlphaAt(3, 1), 0);
    // Outside the picture counts as opaque, whichever edge is crossed.
    for (auto [x, y] : {std::pair{-1, 1}, {3, -1}, {4, 0}, {2, 2}, {-1, -1}})
        EXPECT_EQ(texture->AlphaAt(x, y), 255) << x << ", " << y;
    EXPECT_FALSE(texture->HoldsPixels());
    // A coverage texture has one byte a pixel, which is its alpha.
    Texture coverage(3, 2, TextureFormat::R8);
    // Each byte is ten times its index, and the index is y * 3 + x, so the pixel at (1, 1) is byte
    // 4 and reads 40.
    for (std::size_t i = 0; i < 6; ++i) coverage.MutablePixels()[i] = std::uint8_t(10 * i);
    for (auto [x, y] : {std::pair{0, 0}, {2, 0}, {1, 1}, {2, 1}})
        EXPECT_EQ(coverage.AlphaAt(x, y), 10 * (y * 3 + x)) << x << ", " << y;
    coverage.Resize(4, 4);
    EXPECT_EQ(coverage.Pixels().size(), 16u) << "resized, still one byte a pixel, cleared";
    EXPECT_EQ(coverage.AlphaAt(3, 3), 0);
    const auto again = texture->Pixels();
    ASSERT_EQ(again.size(), 4u * 2u * 4u);
    EXPECT_EQ(std::vector<std::uint8_t>(again.begin(), again.begin() + 4), (std::vector<std::uint8_t>{255, 0, 0, 255}));
    texture->ReleasePixels();
    EXPECT_FALSE(texture->HoldsPixels());
    // Pixels changed in place are the texture's own from then on.
    texture->MutablePixels()[0] = 7;
    // Drawn anew, the first byte would be 255 again; the 7 read next shows that the release kept
    // the changed pixels.
    texture->ReleasePixels();
    EXPECT_EQ(texture->Pixels()[0], 7);

    // So are new pixels, or a new size: the picture is never drawn over them again.
    files.Write("UI/Replaced.svg", HalfRed);
    auto replaced = resources.Load<Texture>("UI/Replaced");
    ASSERT_TRUE(replaced && replaced->HasPixelSource());
    // Asked once before the change, so that an answer remembered from the old picture would show
    // up as 0 where 128 is expected below.
    EXPECT_EQ(replaced->AlphaAt(3, 1), 0);
    // Half-clear blue given with straight alpha: kept premultiplied, and hit-tested as it is now.
    Image straight(4, 2, {0, 0, 255, 128});
    straight.premultiplied = false;
    replaced->SetPixels(straight);
    EXPECT_FALSE(replaced->HasPixelSource());
    EXPECT_EQ(replaced->AlphaAt(3, 1), 128);
    const auto kept = replaced->Pixels();
    // Blue becomes 255 * 128 / 255 = 128, while the alpha stays 128.
    EXPECT_EQ(std::vector<std::uint8_t>(kept.begin(), kept.begin() + 4), (std::vector<std::uint8_t>{0, 0, 128, 128}));
    replaced->ReleasePixels();
    EXPECT_EQ(replaced->Pixels()[2], 128);
    files.Write("UI/Resized.svg", HalfRed);
    auto resized = resources.Load<Texture>("UI/Resized");
    ASSERT_TRUE(resized && resized->HasPixelSource());
    resized->Resize(2, 2);
    EXPECT_FALSE(resized->HasPixelSource());
    resized->ReleasePixels();
    EXPECT_EQ(resized->Pixels().size(), 2u * 2u * 4u);
}

// The failure is remembered with the path: the second load gives nothing again but logs nothing
// more, so a broken picture asked for repeatedly does not fill the log.
TEST_F(PictureFiles, ABrokenPictureIsOneErrorWithItsFileAndLine) {
    files.Write("UI/Bad.svg",
                "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\">\n<text>hi</text>\n</svg>");
    Testing::ExpectLogError guard("UI/Bad.svg:2");
    EXPECT_FALSE(resources.Load<Texture>("UI/Bad"));
    EXPECT_FALSE(resources.Load<Texture>("UI/Bad"));
    EXPECT_EQ(guard.Count(), 1);
    // A well-formed document of another kind is no picture either, said at its first line.
    files.Write("UI/Page.svg", "\n<html><body/></html>\n");
    Testing::ExpectLogError notSvg("UI/Page.svg:1: the document is not an SVG picture");
    EXPECT_FALSE(resources.Load<Texture>("UI/Page"));
    EXPECT_EQ(notSvg.Count(), 1);
}

// A sprite is looked up by the last part of its path, whichever kind of picture it comes from, and
// an unknown name gives a null result.
TEST_F(PictureFiles, AtlasFindsItsSpritesByName) {
    files.Write("UI/Avatars/avatar_1.svg", RedSquare);
    files.Write("UI/Avatars/avatar_2.emoji", "🐱");
    files.Write("UI/Avatars/Atlas.yaml", "asset: SpriteAtlas\nsprites: [UI/Avatars/avatar_1, UI/Avatars/avatar_2]\n");
    auto atlas = resources.Load<SpriteAtlas>("UI/Avatars/Atlas");
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->Count(), 2);
    ASSERT_TRUE(atlas->Find("avatar_2"));
    EXPECT_EQ(atlas->Find("avatar_2")->Name(), "avatar_2");
    EXPECT_FALSE(atlas->Find("avatar_3"));
}

}  // namespace
}  // namespace Zestory

#pragma once
// Pictures in memory: decoding PNG and SVG, drawing emoji glyphs, encoding PNG.
//
// An `Image` is 8-bit RGBA with its rows from the bottom up, as the GPU reads them, so pixel
// (0, 0) is the bottom-left one. Decoders give premultiplied colour: every colour channel is
// already multiplied by alpha, so that filtering and mip-mapping never darken edges.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/scene/math.h"

namespace Zestory {

struct Color32 {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    bool operator==(const Color32&) const = default;
    static Color32 From(const Color& c);
};

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4, bottom row first
    bool premultiplied = true;

    Image() = default;
    Image(int w, int h, Color32 fill = {0, 0, 0, 0});
    bool Empty() const { return width <= 0 || height <= 0; }
    Color32 At(int x, int y) const;
    void Set(int x, int y, Color32 c);
    // Turns straight alpha into premultiplied (or back); does nothing when already so.
    void Premultiply();
    void Unpremultiply();
    // Half the size in each direction (at least 1), averaging 2 x 2 blocks.
    Image HalfSize() const;
};

// PNG (or any format the platform image library reads). Empty with `error` set on failure.
Image DecodeImage(std::span<const std::uint8_t> bytes, std::string* error = nullptr);

// The SVG drawing subset: shapes, paths, strokes and gradients. These elements are refused,
// because the rasteriser would silently draw them wrong.
inline constexpr std::string_view UnsupportedSvgElements[] = {"use", "clipPath", "mask", "filter", "text"};

struct SvgInfo {
    float width = 0;  // the natural size, in the document's units
    float height = 0;
    // Nine-slice borders in natural units (left, bottom, right, top), from the root's
    // `data-border="left bottom right top"`; zero when absent.
    Vec4 border{0, 0, 0, 0};
};
// Checks the document and reads its size. Fails with the line of the first unsupported element.
struct SvgCheck {
    std::optional<SvgInfo> info;
    std::string error;
    int line = 0;
};
SvgCheck InspectSvg(std::span<const std::uint8_t> bytes);
// Draws the document at `width` x `height` pixels (0, 0: its natural size).
Image RasteriseSvg(std::span<const std::uint8_t> bytes, int width = 0, int height = 0, std::string* error = nullptr);
// The pixels across and up that `RasteriseSvg` draws a document of that natural size at: its
// size rounded up.
std::pair<int, int> SvgPixelSize(const SvgInfo& info);

// One emoji (a grapheme: "🍔", a flag, a ZWJ sequence) from the colour emoji font, at the
// font's own bitmap size (about 136 x 128). Empty when the font or the glyph is missing.
inline constexpr float EmojiMaxCanvasUnits = 160;
Image RenderEmoji(std::string_view utf8, std::string* error = nullptr);
// The pixels across and up of what `RenderEmoji` draws for it, read off the font without
// drawing; none, with the same reason, when it draws nothing.
std::optional<std::pair<int, int>> EmojiPixelSize(std::string_view utf8, std::string* error = nullptr);

// PNG bytes of an image with straight alpha (a premultiplied image is converted).
std::vector<std::uint8_t> EncodePng(const Image& image);
// Replaces `file` by the image as PNG (written aside, then renamed). Throws on failure.
void WritePng(const std::filesystem::path& file, const Image& image);

}  // namespace Zestory

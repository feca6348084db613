/*
 * Turns encoded pictures, SVG documents and emoji into images, and images into PNG files. An Image
 * keeps its bottom row first, while the decoders, the emoji font and PNG start at the top, so each
 * conversion flips the rows. Loaded pictures end up with premultiplied colours, and the PNG writer
 * goes back to straight alpha on a copy. Loaders report failure by an empty result and, if the
 * caller passed a string, the reason in it. InspectSvg reads only the XML and draws nothing. The
 * emoji functions share one font, and its lock must be held for as long as the loaded glyph is
 * read.
 */
#include "engine/render/image.h"

#include "base/files.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include <hb-ft.h>
#include <hb.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <pugixml.hpp>
#include FT_FREETYPE_H

namespace Zestory {
namespace {

// Clamped before scaling, so 1.5 gives 255 instead of wrapping round; 0.5 scales to 127.5 and
// rounds to 128.
std::uint8_t ToByte(float v) { return std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Copies a surface (top row first) into an image (bottom row first), premultiplying.
Image FromSurface(SDL_Surface* surface, std::string* error) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    // The surface is consumed here, whether or not the conversion worked, so callers must not free
    // it.
    SDL_FreeSurface(surface);
    if (!rgba) {
        if (error) *error = SDL_GetError();
        return {};
    }
    Image image(rgba->w, rgba->h);
    // The bytes copied below have straight alpha, and Premultiply does nothing to an image already
    // marked as premultiplied.
    image.premultiplied = false;
    const auto* src = static_cast<const std::uint8_t*>(rgba->pixels);
    const std::size_t row = std::size_t(rgba->w) * 4;
    // Surface rows may be padded, so the source advances by pitch while only the pixel bytes are
    // copied. In a picture three rows high, source row 0 goes to image row 2.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(image.pixels.data() + std::size_t(rgba->h - 1 - y) * row, src + std::size_t(y) * rgba->pitch, row);
    SDL_FreeSurface(rgba);
    image.Premultiply();
    return image;
}

int LineAt(std::span<const std::uint8_t> bytes, std::ptrdiff_t offset) {
    if (offset < 0) return 0;
    const auto end = bytes.begin() + std::min<std::ptrdiff_t>(offset, std::ptrdiff_t(bytes.size()));
    return 1 + int(std::count(bytes.begin(), end, std::uint8_t('\n')));
}

// A length attribute in user units; percentages and unknown units read as absent.
float Length(const pugi::xml_attribute& attribute) {
    if (!attribute) return 0;
    const std::string text = attribute.value();
    char* end = nullptr;
    // The parse stops at the first character that is no part of the number, and the rest is taken
    // as the unit: "12pt" leaves "pt" and gives 16, "50%" leaves "%" and gives 0. Text without a
    // number also gives 0.
    const float value = std::strtof(text.c_str(), &end);
    const std::string unit = end ? std::string(end) : std::string();
    if (unit.empty() || unit == "px") return value;
    if (unit == "pt") return value * 4.0f / 3.0f;
    return 0;
}

// The emoji font, opened once; FreeType faces are not thread-safe, hence the lock.
struct EmojiFont {
    std::mutex mutex;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    hb_font_t* font = nullptr;
    std::string error;

    EmojiFont() {
        std::string path = FindFile();
        if (path.empty()) {
            error = "no colour emoji font is installed";
            return;
        }
        // On failure `font` stays null, which is how LoadEmojiGlyph knows to report `error`.
        // Whatever was opened by then is released by the destructor.
        if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, path.c_str(), 0, &face) != 0) {
            error = "cannot open the emoji font " + path;
            return;
        }
        // Bitmap fonts come in fixed sizes, and one must be selected before glyphs can be loaded.
        // It has to happen before the HarfBuzz font is made, as that takes its scale from the
        // face.
        if (face->num_fixed_sizes > 0) FT_Select_Size(face, 0);
        font = hb_ft_font_create_referenced(face);
    }
    ~EmojiFont() {
        // The HarfBuzz font holds a reference to the face, and the face belongs to the library, so
        // they are released in this order.
        if (font) hb_font_destroy(font);
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }

    // Asked of fontconfig's shared configuration, which the text's fonts start too: reading the
    // system's configuration and font caches once more for a configuration of its own took a
    // launch about as long again.
    static std::string FindFile() {
        std::string found;
        if (FcInit()) {
            FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("Noto Color Emoji"));
            // Fontconfig needs both substitutions on a pattern before it is matched.
            FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
            FcDefaultSubstitute(pattern);
            FcResult result;
            // A match is the closest installed font, not necessarily the one asked for. Without
            // the check of the family name, a plain text font would pass for the emoji font.
            if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
                // Both strings belong to the match, so the path is copied into `found` before the
                // match is destroyed.
                FcChar8* file = nullptr;
                FcChar8* family = nullptr;
                if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
                    FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
                    std::string(reinterpret_cast<char*>(family)).find("Emoji") != std::string::npos)
                    found = reinterpret_cast<char*>(file);
                FcPatternDestroy(match);
            }
            FcPatternDestroy(pattern);
        }
        return found;
    }
};

EmojiFont& Emoji() {
    // Made on the first call, so a program that shows no emoji never looks for the font. C++ makes
    // this initialisation thread-safe; use of the font afterwards needs its mutex.
    static EmojiFont font;
    return font;
}

// Appends one PNG chunk: the length of the data alone, a four-letter type, the data and a
// checksum. Numbers go highest byte first, so a length of 13 is written as 0, 0, 0, 13.
void PutChunk(std::vector<std::uint8_t>& out, const char* type, std::span<const std::uint8_t> data) {
    const auto length = std::uint32_t(data.size());
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(length >> shift));
    // Marks the place after the length, because the checksum covers the type and the data but not
    // the length.
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const auto crc = std::uint32_t(crc32(0, out.data() + start, uInt(out.size() - start)));
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(crc >> shift));
}

}  // namespace

Color32 Color32::From(const Color& c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

// The size is multiplied as size_t, so a large picture does not overflow an int. 540 by 960 takes
// 2,073,600 bytes.
Image::Image(int w, int h, Color32 fill) : width(w), height(h), pixels(std::size_t(w) * std::size_t(h) * 4) {
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = fill.r;
        pixels[i + 1] = fill.g;
        pixels[i + 2] = fill.b;
        pixels[i + 3] = fill.a;
    }
}

// Row 0 is the bottom one. The caller must keep x and y inside the picture, here and in Set.
Color32 Image::At(int x, int y) const {
    const std::uint8_t* p = pixels.data() + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4;
    return {p[0], p[1], p[2], p[3]};
}

void Image::Set(int x, int y, Color32 c) {
    std::uint8_t* p = pixels.data() + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4;
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

void Image::Premultiply() {
    // Multiplying twice would darken the colours, so the flag makes a second call harmless.
    if (premultiplied) return;
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        const unsigned a = pixels[i + 3];
        // Adding 127 rounds to the nearest value: 201 at alpha 128 gives 25728 / 255, about 100.9,
        // stored as 101 where plain division would give 100.
        for (int c = 0; c < 3; ++c) pixels[i + c] = std::uint8_t((pixels[i + c] * a + 127) / 255);
    }
    premultiplied = true;
}

void Image::Unpremultiply() {
    if (!premultiplied) return;
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        const unsigned a = pixels[i + 3];
        // Alpha 0 leaves no colour to recover and would divide by zero, so it gives black.
        // Otherwise 101 at alpha 128 goes back to 201. Low alphas lose detail: 200 at alpha 1 is
        // stored as 1 and comes back as 255. The cap holds colours that exceed their alpha.
        for (int c = 0; c < 3; ++c)
            pixels[i + c] = a == 0 ? 0 : std::uint8_t(std::min(255u, (pixels[i + c] * 255u + a / 2) / a));
    }
    premultiplied = false;
}

// Each new pixel is the average of a 2 by 2 block. Sides are halved rounding down but stay at
// least 1, so a width of 5 gives 2 and the fifth column is left out.
Image Image::HalfSize() const {
    Image half(std::max(1, width / 2), std::max(1, height / 2));
    half.premultiplied = premultiplied;
    for (int y = 0; y < half.height; ++y)
        for (int x = 0; x < half.width; ++x) {
            unsigned sum[4] = {0, 0, 0, 0};
            int n = 0;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    // The limits matter when a side is 1 pixel long: that row or column is then
                    // read twice, so there are still four samples to average.
                    const int sx = std::min(width - 1, x * 2 + dx), sy = std::min(height - 1, y * 2 + dy);
                    const Color32 c = At(sx, sy);
                    sum[0] += c.r, sum[1] += c.g, sum[2] += c.b, sum[3] += c.a;
                    ++n;
                }
            half.Set(x, y,
                     {std::uint8_t(sum[0] / n), std::uint8_t(sum[1] / n), std::uint8_t(sum[2] / n),
                      std::uint8_t(sum[3] / n)});
        }
    return half;
}

Image DecodeImage(std::span<const std::uint8_t> bytes, std::string* error) {
    // The stream reads the caller's bytes in place. They need to live only until this call
    // returns, as the surface holds the decoded pixels.
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    // The 1 makes SDL_image close the stream, also when decoding fails.
    SDL_Surface* surface = source ? IMG_Load_RW(source, 1) : nullptr;
    if (!surface) {
        if (error) *error = std::string("cannot decode the picture: ") + IMG_GetError();
        return {};
    }
    return FromSurface(surface, error);
}

// Checks in turn that the XML parses, the root, the elements, the size and the border. The first
// failure returns with its message and line, and `info` is filled in only when everything has
// passed.
SvgCheck InspectSvg(std::span<const std::uint8_t> bytes) {
    SvgCheck check;
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(bytes.data(), bytes.size());
    if (!parsed) {
        check.error = std::string("bad SVG: ") + parsed.description();
        check.line = LineAt(bytes, parsed.offset);
        return check;
    }
    const pugi::xml_node root = document.document_element();
    if (std::string_view(root.name()) != "svg") {
        check.error = "the document is not an SVG picture";
        check.line = 1;
        return check;
    }
    // Visits all elements in document order, so the first refused one in the file is the one
    // reported.
    for (const pugi::xpath_node& node : document.select_nodes("//*")) {
        const std::string_view name = node.node().name();
        for (std::string_view refused : UnsupportedSvgElements)
            if (name == refused) {
                check.error = "SVG element <" + std::string(name) + "> is not supported";
                check.line = LineAt(bytes, node.node().offset_debug());
                return check;
            }
    }
    SvgInfo info;
    info.width = Length(root.attribute("width"));
    info.height = Length(root.attribute("height"));
    // If either length is missing or unusable, both are taken from the viewBox, so the proportions
    // hold. Width "100%" with viewBox "0 0 24 24" gives 24 by 24.
    if (info.width <= 0 || info.height <= 0) {
        float box[4] = {0, 0, 0, 0};
        // The numbers may be separated by spaces or by commas. On "0,0,24,24" the first pattern
        // stops after one number and the second reads all four.
        if (std::sscanf(root.attribute("viewBox").value(), "%f %f %f %f", &box[0], &box[1], &box[2], &box[3]) == 4 ||
            std::sscanf(root.attribute("viewBox").value(), "%f,%f,%f,%f", &box[0], &box[1], &box[2], &box[3]) == 4) {
            info.width = box[2];
            info.height = box[3];
        }
    }
    if (info.width <= 0 || info.height <= 0) {
        check.error = "the SVG picture has no size (width and height, or a viewBox)";
        check.line = LineAt(bytes, root.offset_debug());
        return check;
    }
    // The border is optional, but once the attribute is there it must hold four numbers, none
    // negative. They are stored as x left, y bottom, z right and w top.
    if (const pugi::xml_attribute border = root.attribute("data-border")) {
        Vec4 b{0, 0, 0, 0};
        if (std::sscanf(border.value(), "%f %f %f %f", &b.x, &b.y, &b.z, &b.w) != 4 || b.x < 0 || b.y < 0 || b.z < 0 ||
            b.w < 0) {
            check.error = "data-border must be four lengths: left bottom right top";
            check.line = LineAt(bytes, root.offset_debug());
            return check;
        }
        info.border = b;
    }
    check.info = info;
    return check;
}

Image RasteriseSvg(std::span<const std::uint8_t> bytes, int width, int height, std::string* error) {
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    SDL_Surface* surface = source ? IMG_LoadSizedSVG_RW(source, width, height) : nullptr;
    // Unlike the loading call in DecodeImage, this one leaves the stream open, so it is closed
    // here on success and on failure alike.
    if (source) SDL_RWclose(source);
    if (!surface) {
        if (error) *error = std::string("cannot draw the SVG picture: ") + IMG_GetError();
        return {};
    }
    return FromSurface(surface, error);
}

// Rounded up so that a fraction of a pixel is not cut off: 24.2 by 10 gives 25 by 10.
std::pair<int, int> SvgPixelSize(const SvgInfo& info) {
    return {std::max(1, int(std::ceil(info.width))), std::max(1, int(std::ceil(info.height)))};
}

namespace {

// Loads the glyph of one emoji into the font's slot; false, with the reason, when it has none.
// `metricsOnly`: a bitmap glyph's size without its picture (its PNG is not decoded). The font's
// mutex is held.
bool LoadEmojiGlyph(EmojiFont& emoji, std::string_view utf8, bool metricsOnly, std::string* error) {
    if (!emoji.font) {
        if (error) *error = emoji.error;
        return false;
    }
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf8(buffer, utf8.data(), int(utf8.size()), 0, int(utf8.size()));
    hb_buffer_guess_segment_properties(buffer);
    // Shaping lets the font join a sequence of several code points, such as a family or a flag,
    // into a single glyph.
    hb_shape(emoji.font, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* glyphs = hb_buffer_get_glyph_infos(buffer, &count);
    // After shaping, `codepoint` holds the font's glyph index, not a Unicode value, and 0 means
    // the font lacks the character. Only the first glyph is used. It is copied out here because
    // the array goes with the buffer.
    const unsigned glyph = count > 0 ? glyphs[0].codepoint : 0;
    hb_buffer_destroy(buffer);
    const FT_Int32 flags = FT_LOAD_COLOR | (metricsOnly ? FT_LOAD_BITMAP_METRICS_ONLY : 0);
    // A glyph that is not a bitmap already, such as an outline, is rendered into one first.
    if (glyph == 0 || FT_Load_Glyph(emoji.face, glyph, flags) != 0 ||
        (emoji.face->glyph->format != FT_GLYPH_FORMAT_BITMAP &&
         FT_Render_Glyph(emoji.face->glyph, FT_RENDER_MODE_NORMAL) != 0)) {
        if (error) *error = "the emoji font has no glyph for \"" + std::string(utf8) + "\"";
        return false;
    }
    const FT_Bitmap& bitmap = emoji.face->glyph->bitmap;
    // RenderEmoji reads four bytes for each pixel, so a grey bitmap must be refused here, and an
    // empty one is of no use.
    if (bitmap.pixel_mode != FT_PIXEL_MODE_BGRA || bitmap.width == 0 || bitmap.rows == 0) {
        if (error) *error = "the emoji font gave no colour bitmap for \"" + std::string(utf8) + "\"";
        return false;
    }
    return true;
}

}  // namespace

Image RenderEmoji(std::string_view utf8, std::string* error) {
    EmojiFont& emoji = Emoji();
    // The glyph slot is shared and the next load overwrites it, so the lock is held until the last
    // pixel has been copied.
    std::lock_guard lock(emoji.mutex);
    if (!LoadEmojiGlyph(emoji, utf8, false, error)) return {};
    const FT_Bitmap& bitmap = emoji.face->glyph->bitmap;
    Image image(int(bitmap.width), int(bitmap.rows));
    for (int y = 0; y < image.height; ++y) {
        // The pitch is signed in FreeType, so the row offset is computed in a signed type.
        const std::uint8_t* src = bitmap.buffer + std::ptrdiff_t(y) * bitmap.pitch;
        for (int x = 0; x < image.width; ++x, src += 4)  // already premultiplied BGRA
            image.Set(x, image.height - 1 - y, {src[2], src[1], src[0], src[3]});
    }
    return image;
}

std::optional<std::pair<int, int>> EmojiPixelSize(std::string_view utf8, std::string* error) {
    EmojiFont& emoji = Emoji();
    std::lock_guard lock(emoji.mutex);
    if (!LoadEmojiGlyph(emoji, utf8, true, error)) return std::nullopt;
    return std::pair{int(emoji.face->glyph->bitmap.width), int(emoji.face->glyph->bitmap.rows)};
}

std::vector<std::uint8_t> EncodePng(const Image& source) {
    // PNG stores straight alpha and Unpremultiply works in place, so it is done on a copy and the
    // caller's image stays as it was.
    Image image = source;
    image.Unpremultiply();
    std::vector<std::uint8_t> raw;
    const std::size_t row = std::size_t(image.width) * 4;
    raw.reserve((row + 1) * std::size_t(image.height));
    // PNG wants the top row first, which is the last one here. Each row gets a leading filter
    // byte, so a 2 by 2 picture makes 2 * (8 + 1) = 18 raw bytes.
    for (int y = image.height - 1; y >= 0; --y) {
        raw.push_back(0);  // no filter
        const std::uint8_t* p = image.pixels.data() + std::size_t(y) * row;
        raw.insert(raw.end(), p, p + row);
    }
    // Starts as the largest size the packed data can need. compress2 replaces it with the size
    // really used, and the buffer is then cut to that.
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<std::uint8_t> packed(packedSize);
    compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), 6);
    packed.resize(packedSize);

    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::uint8_t header[13] = {};
    // Width and height go highest byte first: 540 becomes 0, 0, 2, 28. The last three header bytes
    // stay 0: standard compression and filtering, no interlacing.
    for (int i = 0; i < 4; ++i) {
        header[i] = std::uint8_t(std::uint32_t(image.width) >> (24 - 8 * i));
        header[4 + i] = std::uint8_t(std::uint32_t(image.height) >> (24 - 8 * i));
    }
    header[8] = 8;  // bits per channel
    header[9] = 6;  // RGBA
    PutChunk(out, "IHDR", header);
    PutChunk(out, "IDAT", packed);
    PutChunk(out, "IEND", {});
    return out;
}

void WritePng(const std::filesystem::path& file, const Image& image) {
    // The whole picture is encoded in memory before the file is touched.
    const std::vector<std::uint8_t> png = EncodePng(image);
    ReplaceFile(file, std::as_bytes(std::span(png)));
}

}  // namespace Zestory

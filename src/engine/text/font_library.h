#pragma once
// Fonts found by family name (Fontconfig), shaped (HarfBuzz) and drawn (FreeType).
//
// Shaping works in em (font units divided by units per em), so one shaping serves every size;
// glyphs are drawn at the pixel size they show at, which keeps text sharp at any window size.
// A character the chosen face lacks is drawn from a fallback face: the colour emoji face for
// emoji, otherwise whatever installed face has it. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Zestory {

// A glyph's picture: premultiplied RGBA, top row first, placed by its bearing from the pen
// position on the baseline (left, and top upwards), all in pixels.
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    std::vector<std::uint8_t> rgba;
};

// A glyph after shaping, in em.
struct ShapedGlyph {
    std::uint32_t glyph = 0;
    std::uint32_t cluster = 0;  // index of its first character in the shaped text
    float advance = 0;
    float offsetX = 0;
    float offsetY = 0;
};

class FontFace {
public:
    ~FontFace();
    FontFace(const FontFace&) = delete;

    const std::string& Family() const { return family; }
    const std::string& File() const { return file; }
    bool HasGlyph(char32_t codepoint) const;
    // A bitmap face (colour emoji): glyphs are pictures, not tinted by the text's colour.
    bool IsColor() const { return color; }
    // Vertical metrics in em; the descender is negative.
    float Ascender() const { return ascender; }
    float Descender() const { return descender; }
    float LineHeight() const { return lineHeight; }

    // Appends the glyphs of text[first, last), clusters counted from 0 of `text`.
    void Shape(const std::u32string& text, std::size_t first, std::size_t last, std::vector<ShapedGlyph>& out) const;
    // Draws a glyph `pixelSize` pixels to the em, as a stroke `outline` pixels wide when above
    // 0. False when it has no picture (spaces).
    bool Rasterise(std::uint32_t glyph, int pixelSize, float outline, GlyphBitmap& out) const;

private:
    friend class FontLibrary;
    struct Handles;
    FontFace() = default;

    std::unique_ptr<Handles> handles;
    std::string family;
    std::string file;
    bool color = false;
    float ascender = 0.8f;
    float descender = -0.2f;
    float lineHeight = 1.2f;
};

class FontLibrary {
public:
    static FontLibrary& Shared();
    ~FontLibrary();

    // The best installed face for the first of these families that is installed
    // ("Quicksand,Dosis"), bold or regular; null only when no font is installed at all.
    FontFace* Face(std::string_view families, bool bold);
    // `preferred` when it has the character, else a face that has it, else `preferred`.
    FontFace* FaceFor(char32_t codepoint, FontFace* preferred, bool bold);
    FontFace* EmojiFace();

    // Emoji code points, and those that join or modify them (so they stay in one face).
    static bool IsEmoji(char32_t codepoint);
    static bool IsEmojiJoiner(char32_t codepoint);

private:
    FontLibrary();
    FontFace* Open(const std::string& file, int index, const std::string& family);
    FontFace* Match(std::string_view family, bool bold, bool exactFamily, char32_t codepoint, bool wantColor);

    struct State;
    std::unique_ptr<State> state;
    std::vector<std::unique_ptr<FontFace>> faces;
    std::unordered_map<std::string, FontFace*> byRequest;
    std::unordered_map<std::uint64_t, FontFace*> byCodepoint;
    FontFace* emoji = nullptr;
    bool emojiLooked = false;
};

}  // namespace Zestory

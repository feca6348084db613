#pragma once
// Lines of shaped text in a rect: wrapping, alignment and shrink-to-fit.
//
// A text is parsed and shaped once (`ShapedText`), in em; laying it out at a size and width is
// then arithmetic, so shrink-to-fit tries sizes without shaping again. Lines break after
// spaces and hyphens, around emoji, inline sprites and CJK characters, and inside a word only
// when the word alone is wider than the rect.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/math.h"
#include "engine/text/rich_text.h"
#include "engine/ui/layout.h"

namespace Zestory {

class FontFace;

class ShapedText {
public:
    struct Glyph {
        FontFace* face = nullptr;  // null for an inline item
        std::uint32_t glyph = 0;
        std::uint32_t charIndex = 0;
        float advance = 0;  // em
        float offsetX = 0;
        float offsetY = 0;
        int item = -1;  // into the parsed text's items
    };

    void Shape(const ParsedText& text, const std::string& families, bool bold);

    ParsedText parsed;
    std::vector<Glyph> glyphs;  // in text order
    FontFace* primary = nullptr;
};

struct TextLayoutSettings {
    float fontSize = 36;  // the label's own size, which <size=N> values are relative to when shrinking
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = true;
    float lineSpacing = 1;  // times the font's line height
    Vec2 rectMin{0, 0};
    Vec2 rectSize{0, 0};
    bool autoSize = false;
    float minSize = 12;
    float maxSize = 72;
    // Width over height of an inline sprite; 1 when not given.
    std::function<float(const InlineItem&)> spriteAspect;
};

struct LaidGlyph {
    const ShapedText::Glyph* glyph = nullptr;
    Vec2 pen{0, 0};  // on the baseline, canvas units
    float size = 0;  // font size of this glyph, canvas units
    std::uint32_t charIndex = 0;
    int line = 0;
};

struct TextLine {
    std::uint32_t firstChar = 0, endChar = 0;
    float width = 0;
    float baseline = 0;  // from the top of the text, downwards negative
    float ascent = 0, descent = 0;
};

struct TextLayout {
    std::vector<LaidGlyph> glyphs;
    std::vector<TextLine> lines;
    float width = 0;   // the widest line
    float height = 0;  // from the first line's top to the last one's bottom
    float fontSize = 0;
    bool fits = true;
};

// Lays out at `settings.fontSize` (or the largest size that fits, with `autoSize`).
void LayoutText(const ShapedText& text, const TextLayoutSettings& settings, TextLayout& out);
// Lays out at exactly `fontSize`; `maxWidth` <= 0 does not wrap.
void LayoutTextAt(const ShapedText& text, const TextLayoutSettings& settings, float fontSize, float maxWidth,
                  TextLayout& out);

}  // namespace Zestory

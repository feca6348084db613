/*
 * Splits parsed text into runs that one face draws, shapes them in em units, then breaks the
 * result into lines and gives each placed glyph a pen position. Shape must run before either
 * layout function, since both read the parsed characters, glyphs and primary face it stores.
 * LayoutTextAt works in passes: advances per character, line ranges, baselines, then pens, with
 * character indices tying glyphs, styles and lines together. LayoutText calls it once for a fixed
 * size, or repeatedly while searching for a size that reports `fits`.
 */
#include "engine/text/text_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/text/font_library.h"

namespace Zestory {
namespace {

constexpr float SmallCapsScale = 0.8f;
// Slack in canvas units, so that rounding in the summed advances does not wrap or reject text
// exactly as wide as its rect.
constexpr float FitTolerance = 0.01f;
constexpr int FitSteps = 12;

bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000 || c == 0xA0; }

// The first range also holds 0x3000, which IsSpace accepts too: such a space is trimmed from a
// line's end and also allows a break before it.
bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

// A line may break between these characters on their own, as between words.
bool StandsAlone(char32_t c) { return IsCjk(c) || FontLibrary::IsEmoji(c) || c == ParsedText::ItemMark; }

}  // namespace

// Replaces the previous glyphs, so LaidGlyph pointers from an earlier layout of this object must
// not be used afterwards.
void ShapedText::Shape(const ParsedText& text, const std::string& families, bool bold) {
    parsed = text;
    glyphs.clear();
    FontLibrary& fonts = FontLibrary::Shared();
    primary = fonts.Face(families, bold);
    const std::u32string& chars = parsed.chars;
    std::vector<ShapedGlyph> shaped;
    std::size_t itemIndex = 0;
    std::size_t i = 0;
    while (i < chars.size()) {
        const char32_t c = chars[i];
        if (c == ParsedText::ItemMark) {
            Glyph g;
            g.charIndex = std::uint32_t(i);
            // Marks are paired with the parsed items purely by order: the second ItemMark in the
            // text takes items[1]. Parsed text must therefore hold an item for each mark.
            g.item = int(itemIndex++);
            glyphs.push_back(g);
            ++i;
            continue;
        }
        // A newline gets no glyph; LayoutTextAt finds it again in the characters and ends the line
        // there.
        if (c == '\n') {
            ++i;
            continue;
        }
        // A run of characters that one face draws; joiners stay with what they join.
        FontFace* face = fonts.FaceFor(c, primary, bold);
        std::size_t end = i + 1;
        while (end < chars.size() && chars[end] != '\n' && chars[end] != ParsedText::ItemMark) {
            const char32_t next = chars[end];
            // The character after a zero width joiner (0x200D) is taken without asking for its
            // face, so a joined emoji sequence reaches the shaper whole and can become one glyph.
            if (FontLibrary::IsEmojiJoiner(next) || (end > i && chars[end - 1] == 0x200D)) {
                ++end;
                continue;
            }
            if (fonts.FaceFor(next, primary, bold) != face) break;
            ++end;
        }
        // With no face the run yields no glyphs. Its characters stay in the text with an advance
        // of 0, so indices still match.
        if (!face) {
            i = end;
            continue;
        }
        shaped.clear();
        face->Shape(chars, i, end, shaped);
        for (const ShapedGlyph& s : shaped)
            glyphs.push_back(Glyph{face, s.glyph, s.cluster, s.advance, s.offsetX, s.offsetY, -1});
        i = end;
    }
}

// The laid glyphs point into `text.glyphs`, so `text` must outlive `out` and keep its glyphs
// unchanged while `out` is in use.
void LayoutTextAt(const ShapedText& text, const TextLayoutSettings& settings, float fontSize, float maxWidth,
                  TextLayout& out) {
    out.glyphs.clear();
    out.lines.clear();
    // A shrink-to-fit search lays the same text out several times into one `out`.
    out.width = 0;
    out.height = 0;
    out.fontSize = fontSize;
    out.fits = true;
    const ParsedText& parsed = text.parsed;
    const std::u32string& chars = parsed.chars;
    const float ascenderEm = text.primary ? text.primary->Ascender() : 0.8f;
    const float descenderEm = text.primary ? -text.primary->Descender() : 0.2f;
    const float lineHeightEm = text.primary ? text.primary->LineHeight() : 1.2f;
    // Scales absolute measures along with the text: with a label size of 36 laid out at 18 the
    // ratio is 0.5, and an absolute size of 20 becomes 10.
    const float sizeRatio = settings.fontSize > 0 ? fontSize / settings.fontSize : 1.0f;

    // A negative absoluteSize means none is set, and the relative size applies. Small capitals
    // shrink either result, which affects widths, line heights and raises alike.
    auto sizeOf = [&](std::size_t ci) {
        const TextStyle& s = parsed.styles[parsed.style[ci]];
        float size = s.absoluteSize >= 0 ? s.absoluteSize * sizeRatio : fontSize * s.relativeSize;
        if (parsed.smallCapital[ci]) size *= SmallCapsScale;
        return size;
    };
    // Each character's advance, from the glyphs of its cluster.
    std::vector<float> advance(chars.size(), 0.0f);
    for (const ShapedText::Glyph& g : text.glyphs) {
        const std::size_t ci = g.charIndex;
        if (ci >= chars.size()) continue;
        if (g.item >= 0) {
            const InlineItem& item = parsed.items[std::size_t(g.item)];
            const float size = sizeOf(ci);
            if (item.kind == InlineItem::Kind::Space) {
                advance[ci] = item.inEm ? item.width * size : item.width * sizeRatio;
            } else {
                const float aspect = settings.spriteAspect ? settings.spriteAspect(item) : 1.0f;
                // A sprite is as tall as the line's ascent plus descent at its size. With 0.8 and
                // 0.2 em at size 36, an aspect of 2 gives a width of 72.
                advance[ci] = (ascenderEm + descenderEm) * size * aspect;
            }
        } else {
            // Summed, because one cluster may hold several glyphs. The other characters of a
            // ligature have no glyph of their own and keep 0.
            advance[ci] += g.advance * sizeOf(ci);
        }
    }

    // Greedy line breaking.
    auto endLine = [&](std::size_t first, std::size_t end) {
        TextLine line;
        line.firstChar = std::uint32_t(first);
        line.endChar = std::uint32_t(end);
        // Trailing spaces stay in the line's range but not in its width, so they do not pull
        // centred or right-aligned text aside.
        std::size_t visibleEnd = end;
        while (visibleEnd > first && IsSpace(chars[visibleEnd - 1])) --visibleEnd;
        float maxSize = 0;
        for (std::size_t k = first; k < visibleEnd; ++k) line.width += advance[k];
        for (std::size_t k = first; k < end; ++k) maxSize = std::max(maxSize, sizeOf(k));
        // An empty line still needs a height: it takes the size of the character at its start,
        // such as its own newline, or the base size at the end of the text.
        if (maxSize == 0) maxSize = first < chars.size() ? sizeOf(first) : fontSize;
        line.ascent = ascenderEm * maxSize;
        line.descent = descenderEm * maxSize;
        out.lines.push_back(line);
    };
    std::size_t start = 0;
    std::size_t breakAfter = SIZE_MAX;  // the last character a line may end with
    float x = 0;
    for (std::size_t ci = 0; ci < chars.size(); ++ci) {
        const char32_t c = chars[ci];
        if (c == '\n') {
            endLine(start, ci);
            start = ci + 1;
            x = 0;
            breakAfter = SIZE_MAX;
            continue;
        }
        // Spaces do not trigger a wrap and may hang past the edge. Requiring ci > start leaves at
        // least one character on each wrapped line, even in a rect narrower than that character.
        if (maxWidth > 0 && !IsSpace(c) && x + advance[ci] > maxWidth + FitTolerance && ci > start) {
            if (breakAfter != SIZE_MAX && breakAfter >= start) {
                endLine(start, breakAfter + 1);
                start = breakAfter + 1;
            } else {
                // A word wider than the rect breaks where it must.
                endLine(start, ci);
                start = ci;
                // Counts as not fitting, so the auto-size search prefers a smaller size to a split
                // word.
                out.fits = false;
            }
            breakAfter = SIZE_MAX;
            x = 0;
            // Characters between the break and ci move to the new line and are measured again. For
            // "ab cd" at 10 each and a width of 45, d would reach 50; the line ends after the
            // space and x restarts at 10 for c.
            for (std::size_t k = start; k < ci; ++k) x += advance[k];
        }
        x += advance[ci];
        const bool nextStandsAlone = ci + 1 < chars.size() && StandsAlone(chars[ci + 1]);
        if (IsSpace(c) || c == '-' || StandsAlone(c) || nextStandsAlone) breakAfter = ci;
    }
    // Runs even for empty text, so there is at least one line and its height is that of a blank
    // line.
    endLine(start, chars.size());

    // Vertical placement, from the top of the text.
    float y = 0;
    for (std::size_t k = 0; k < out.lines.size(); ++k) {
        TextLine& line = out.lines[k];
        // The first baseline lies one ascent below the top; later steps use the size of the line
        // being placed. At size 10 with ascent 0.8, descent 0.2, line height 1.2 and spacing 1,
        // two lines get baselines -8 and -20, and the height is 22.
        if (k == 0)
            y = -line.ascent;
        else
            y -= lineHeightEm * (line.ascent / ascenderEm) * settings.lineSpacing;
        line.baseline = y;
        out.width = std::max(out.width, line.width);
    }
    out.height = out.lines.empty() ? 0 : -out.lines.back().baseline + out.lines.back().descent;

    // The alignments run left to right, then top to bottom, three to a row.
    const int anchor = int(settings.alignment);
    // A value of 4 gives column 1 and row 1, hence a factor of 0.5 both ways: half of the free
    // space goes on each side.
    const int column = anchor % 3, row = anchor / 3;
    const float hAlign = float(column) * 0.5f;
    const float vAlign = float(row) * 0.5f;
    // Y grows upwards. In a rect from 0 to 100, text 22 high with a factor of 0.5 has its top at
    // 61. Taller text makes the free space negative and sticks out by the same shares.
    const float top = settings.rectMin.y + settings.rectSize.y - (settings.rectSize.y - out.height) * vAlign;

    std::size_t lineIndex = 0;
    std::vector<float> penX(out.lines.size(), 0.0f);
    for (std::size_t k = 0; k < out.lines.size(); ++k)
        penX[k] = settings.rectMin.x + (settings.rectSize.x - out.lines[k].width) * hAlign;
    for (const ShapedText::Glyph& g : text.glyphs) {
        const std::size_t ci = g.charIndex;
        while (lineIndex + 1 < out.lines.size() && ci >= out.lines[lineIndex].endChar) ++lineIndex;
        TextLine& line = out.lines[lineIndex];
        if (ci < line.firstChar || ci >= line.endChar) continue;
        const float size = sizeOf(ci);
        const TextStyle& style = parsed.styles[parsed.style[ci]];
        const float raise = style.offsetInEm ? style.verticalOffset * size : style.verticalOffset * sizeRatio;
        LaidGlyph laid;
        laid.glyph = &g;
        laid.size = size;
        laid.charIndex = std::uint32_t(ci);
        laid.line = int(lineIndex);
        laid.pen = {penX[lineIndex] + g.offsetX * size, top + line.baseline + g.offsetY * size + raise};
        out.glyphs.push_back(laid);
        // An inline item's glyph has no advance of its own, so the width computed for its
        // character is used.
        penX[lineIndex] += g.item >= 0 ? advance[ci] : g.advance * size;
    }
    // Wrapped lines keep within the rect, but for a character wider than it alone on its line.
    if (out.height > settings.rectSize.y + FitTolerance) out.fits = false;
    if (out.width > settings.rectSize.x + FitTolerance) out.fits = false;
}

void LayoutText(const ShapedText& text, const TextLayoutSettings& settings, TextLayout& out) {
    const float maxWidth = settings.wrap ? settings.rectSize.x : 0;
    if (!settings.autoSize) {
        LayoutTextAt(text, settings, settings.fontSize, maxWidth, out);
        return;
    }
    // The limits may come in either order, and the lower one is kept at 0.1 or more so that the
    // search does not reach a zero size.
    float low = std::max(0.1f, std::min(settings.minSize, settings.maxSize));
    float high = std::max(settings.minSize, settings.maxSize);
    LayoutTextAt(text, settings, high, maxWidth, out);
    if (out.fits) return;
    // Bisection: `low` rises to sizes that fit, `high` falls to sizes that do not. From 12 to 72
    // the gap of 60 drops below 0.05 after 11 halvings, within the 12 allowed.
    for (int step = 0; step < FitSteps && high - low > 0.05f; ++step) {
        const float mid = (low + high) * 0.5f;
        LayoutTextAt(text, settings, mid, maxWidth, out);
        if (out.fits)
            low = mid;
        else
            high = mid;
    }
    // The last trial may have been a size that failed, so the text is laid out again at `low`,
    // rounded down to a tenth: 23.47 becomes 23.4. If no trial fitted, this is the lower limit and
    // `fits` may remain false.
    LayoutTextAt(text, settings, std::floor(low * 10) / 10, maxWidth, out);
}

}  // namespace Zestory

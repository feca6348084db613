/*
 * Turns label markup into parallel arrays of characters, style indices and small-capital flags,
 * plus the inline items that stand among them. ParseRichText decodes the UTF-8 first, then hands
 * code points to a Parser, which either applies a bracketed run as a tag or refuses it, in which
 * case the run comes out as plain characters. The Parser writes straight into the ParsedText it is
 * given and remembers open tags on one stack per property, with a counter for upper case. The free
 * functions around it cut up tags and convert numbers, case, UTF-8 and colours, keeping no state
 * between calls.
 */
#include "engine/text/rich_text.h"

#include <cctype>
#include <charconv>

namespace Zestory {
namespace {

// The cast to unsigned char matters here and in Trim: bytes above 0x7F may be negative as char,
// and std::tolower and std::isspace are undefined for negative values other than EOF.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Strips one matching pair of quotes after trimming. A lone or mismatched quote stays, so a number
// written that way is later refused.
std::string_view Unquote(std::string_view s) {
    s = Trim(s);
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
        s = s.substr(1, s.size() - 2);
    return s;
}

std::optional<float> ParseNumber(std::string_view s) {
    s = Trim(s);
    float value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // Leftover characters fail the parse, so "12abc" gives no number, as does an empty view or a
    // value out of float's range.
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

// "2em", "2", "1.5em": the number and whether it is in em.
std::optional<std::pair<float, bool>> ParseLength(std::string_view s) {
    s = Unquote(s);
    bool em = false;
    // The unit needs something before it: "2em" gives {2, true}, "12px" gives {12, false}, and a
    // bare "em" keeps its letters and fails in ParseNumber.
    if (s.size() > 2 && Lower(s.substr(s.size() - 2)) == "em") {
        em = true;
        s.remove_suffix(2);
    } else if (s.size() > 2 && Lower(s.substr(s.size() - 2)) == "px") {
        s.remove_suffix(2);
    }
    auto n = ParseNumber(s);
    if (!n) return std::nullopt;
    return std::pair{*n, em};
}

// Splits `name=value other=value` (values may be quoted); the first pair may have no name
// (`sprite=0`, `#ff0000`).
struct Attribute {
    std::string name;
    // A view into the tag body, quotes included, so it is valid only while that body lives. Sprite
    // looks at the quotes to tell an asset from an index.
    std::string_view value;
};

std::vector<Attribute> Attributes(std::string_view body) {
    std::vector<Attribute> out;
    std::size_t i = 0;
    while (i < body.size()) {
        while (i < body.size() && body[i] == ' ') ++i;
        const std::size_t nameStart = i;
        while (i < body.size() && body[i] != '=' && body[i] != ' ') ++i;
        Attribute a{Lower(body.substr(nameStart, i - nameStart)), {}};
        if (i < body.size() && body[i] == '=') {
            ++i;
            const std::size_t valueStart = i;
            if (i < body.size() && (body[i] == '"' || body[i] == '\'')) {
                const char quote = body[i++];
                while (i < body.size() && body[i] != quote) ++i;
                if (i < body.size()) ++i;
            } else {
                while (i < body.size() && body[i] != ' ') ++i;
            }
            a.value = body.substr(valueStart, i - valueStart);
        }
        // Trailing spaces or a stray `=` leave an empty name, which is dropped.
        if (!a.name.empty()) out.push_back(std::move(a));
    }
    return out;
}

class Parser {
public:
    // Style 0 is the default and must exist before the first character, because `current` starts
    // at 0. The Parser keeps a reference, so the ParsedText has to outlive it.
    explicit Parser(ParsedText& out) : out(out) { out.styles.push_back(TextStyle{}); }

    void Character(char32_t c) {
        // Upper-casing comes before small capitals, so inside both tags a letter is already a
        // capital and is not flagged small. With small capitals alone, 'a' is stored as 'A' and
        // flagged, while 'A' and '1' stay unflagged.
        if (upper > 0) c = ToUpper(c);
        bool small = false;
        if (Current().smallCaps) {
            const char32_t up = ToUpper(c);
            small = up != c;
            c = up;
        }
        out.chars.push_back(c);
        out.style.push_back(StyleIndex());
        out.smallCapital.push_back(small);
    }

    // The three per-character arrays grow together here and in Character, since they share one
    // index. One mark goes in per item, so the nth mark belongs to the nth entry of `items`.
    void Item(InlineItem item) {
        out.items.push_back(std::move(item));
        out.chars.push_back(ParsedText::ItemMark);
        out.style.push_back(StyleIndex());
        out.smallCapital.push_back(false);
    }

    // Applies a tag; false when it is not one we know (it then shows as text).
    bool Tag(std::string_view body) {
        body = Trim(body);
        if (body.empty()) return false;
        const bool closing = body.front() == '/';
        if (closing) body.remove_prefix(1);
        const std::size_t nameEnd = body.find_first_of("= ");
        const std::string name = Lower(body.substr(0, nameEnd));
        const std::string_view value =
            nameEnd != std::string_view::npos && body[nameEnd] == '=' ? body.substr(nameEnd + 1) : std::string_view();

        if (closing) return Close(name);
        // The short form carries its colour in the name, so the whole body is parsed; anything
        // after the digits makes ParseColor refuse it.
        if (name.size() > 1 && name[0] == '#') {
            auto color = ParseColor(body);
            if (!color) return false;
            Push(colors, [&](TextStyle& s) { s.color = color; });
            return true;
        }
        if (name == "color") {
            auto color = ParseColor(Unquote(value));
            if (!color) return false;
            Push(colors, [&](TextStyle& s) { s.color = color; });
            return true;
        }
        if (name == "size") {
            std::string_view v = Unquote(value);
            const bool percent = !v.empty() && v.back() == '%';
            if (percent) v.remove_suffix(1);
            auto n = ParseNumber(v);
            if (!n || *n < 0) return false;
            Push(sizes, [&](TextStyle& s) {
                // A percentage replaces the size in effect and does not multiply it: 50% inside
                // 200% gives relativeSize 0.5. absoluteSize must return to -1, because
                // relativeSize counts only while it is negative.
                if (percent) {
                    s.relativeSize = *n / 100.0f;
                    s.absoluteSize = -1;
                } else {
                    s.absoluteSize = *n;
                }
            });
            return true;
        }
        if (name == "smallcaps") {
            Push(smallCaps, [](TextStyle& s) { s.smallCaps = true; });
            return true;
        }
        if (name == "uppercase" || name == "allcaps") {
            // A counter is enough, as there is no earlier value to restore. Nested tags close one
            // at a time, and either spelling closes the other.
            ++upper;
            return true;
        }
        if (name == "voffset") {
            auto length = ParseLength(value);
            if (!length) return false;
            Push(offsets, [&](TextStyle& s) {
                s.verticalOffset = length->first;
                s.offsetInEm = length->second;
            });
            return true;
        }
        if (name == "space") {
            auto length = ParseLength(value);
            if (!length) return false;
            InlineItem item;
            item.kind = InlineItem::Kind::Space;
            item.width = length->first;
            item.inEm = length->second;
            Item(std::move(item));
            return true;
        }
        if (name == "br") {
            Character('\n');
            return true;
        }
        if (name == "sprite") return Sprite(body);
        return false;
    }

private:
    using Stack = std::vector<std::uint16_t>;

    // Returns a copy because Intern may grow `styles`, which would leave a reference dangling.
    TextStyle Current() const { return out.styles[current]; }

    std::uint16_t StyleIndex() const { return current; }

    template <class F>
    void Push(Stack& stack, F change) {
        // Pop reads the old property values through this saved index. It stays good because stored
        // styles are neither changed nor removed.
        stack.push_back(current);
        TextStyle s = Current();
        change(s);
        current = Intern(s);
    }

    // Restores only the property its tag governs, so tags may close out of order. After color=red,
    // size=50 and /color, the style keeps size 50 without the red; /size then brings the old size
    // back, and Intern finds the starting style again.
    bool Pop(Stack& stack, void (*restore)(TextStyle&, const TextStyle&)) {
        if (stack.empty()) return true;  // a stray closing tag is dropped
        TextStyle s = Current();
        restore(s, out.styles[stack.back()]);
        stack.pop_back();
        current = Intern(s);
        return true;
    }

    bool Close(const std::string& name) {
        if (name == "color" || (name.size() > 1 && name[0] == '#'))
            return Pop(colors, [](TextStyle& s, const TextStyle& was) { s.color = was.color; });
        if (name == "size")
            return Pop(sizes, [](TextStyle& s, const TextStyle& was) {
                s.absoluteSize = was.absoluteSize;
                s.relativeSize = was.relativeSize;
            });
        if (name == "smallcaps")
            return Pop(smallCaps, [](TextStyle& s, const TextStyle& was) { s.smallCaps = was.smallCaps; });
        if (name == "voffset")
            return Pop(offsets, [](TextStyle& s, const TextStyle& was) {
                s.verticalOffset = was.verticalOffset;
                s.offsetInEm = was.offsetInEm;
            });
        if (name == "uppercase" || name == "allcaps") {
            if (upper > 0) --upper;
            return true;
        }
        return false;
    }

    // An unknown attribute, a bad index or a bad colour fails before Item is called, so nothing
    // has been added when the tag then shows as text. An asset alone is refused too: a name or an
    // index is required.
    bool Sprite(std::string_view body) {
        InlineItem item;
        bool named = false;
        for (const Attribute& a : Attributes(body)) {
            const std::string_view v = Unquote(a.value);
            if (a.name == "sprite") {
                if (v.empty()) continue;
                // Quotes decide: sprite=0 is index 0, while sprite="0" names an asset. The raw
                // value is tested because `v` has lost its quotes, and front() is valid since a
                // non-empty `v` implies a non-empty value.
                if (auto n = ParseNumber(v); n && a.value.front() != '"' && a.value.front() != '\'') {
                    item.index = int(*n);
                    named = true;
                } else {
                    item.asset = std::string(v);
                }
            } else if (a.name == "name") {
                item.name = std::string(v);
                named = true;
            } else if (a.name == "index") {
                auto n = ParseNumber(v);
                if (!n) return false;
                item.index = int(*n);
                named = true;
            } else if (a.name == "tint") {
                item.tint = v == "1" || Lower(v) == "true";
            } else if (a.name == "color") {
                item.color = ParseColor(v);
                if (!item.color) return false;
            } else {
                return false;
            }
        }
        if (!named) return false;
        Item(std::move(item));
        return true;
    }

    // Reuses an equal style, so going back to earlier settings gives the earlier index. The search
    // is linear in the distinct styles but runs per style change, not per character.
    std::uint16_t Intern(const TextStyle& s) {
        for (std::size_t i = 0; i < out.styles.size(); ++i)
            if (out.styles[i] == s) return std::uint16_t(i);
        out.styles.push_back(s);
        return std::uint16_t(out.styles.size() - 1);
    }

    ParsedText& out;
    std::uint16_t current = 0;
    Stack colors, sizes, smallCaps, offsets;
    int upper = 0;
};

}  // namespace

char32_t ToUpper(char32_t c) {
    if (c >= 'a' && c <= 'z') return c - 0x20;
    // This also leaves the sharp s at U+00DF alone, whose usual capital form is two letters and
    // would not fit a one-to-one mapping.
    if (c < 0xE0) return c;
    if (c <= 0xFE) return c == 0xF7 ? c : c - 0x20;
    if (c == 0xFF) return 0x178;
    if (c >= 0x100 && c <= 0x17F) {
        // Pairs, upper case first; from 0x139 to 0x148 and 0x179 to 0x17E the upper is odd.
        if (c == 0x131) return 'I';
        if (c == 0x138 || c == 0x149 || c == 0x17F) return c;
        const bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        // 0x13A is even in an odd-upper run and becomes 0x139; 0x101 is odd in an ordinary run and
        // becomes 0x100.
        return oddUpper ? ((c % 2 == 0) ? c - 1 : c) : ((c % 2 == 1) ? c - 1 : c);
    }
    // Final sigma shares its capital with ordinary sigma; subtracting 0x20 from it would give
    // 0x3A2, which is not a letter.
    if (c >= 0x3B1 && c <= 0x3C9) return c == 0x3C2 ? 0x3A3 : c - 0x20;
    if (c >= 0x430 && c <= 0x44F) return c - 0x20;
    // These sit 0x50 above their capitals, not 0x20: 0x451 becomes 0x401.
    if (c >= 0x450 && c <= 0x45F) return c - 0x50;
    if (c >= 0x460 && c <= 0x4FF && c % 2 == 1 && !(c >= 0x482 && c <= 0x489)) return c - 1;
    return c;
}

bool IsLetter(char32_t c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
    // Below U+00C0 only ASCII letters count. From there on the test works by exclusion, so an
    // ideograph such as U+4E2D counts as a letter.
    if (c < 0xC0) return false;
    if (c == 0xD7 || c == 0xF7) return false;
    if (c >= 0x2000 && c <= 0x2BFF) return false;    // punctuation, symbols, arrows, shapes
    if (c >= 0x3000 && c <= 0x303F) return false;    // CJK punctuation
    if (c >= 0xFE00 && c <= 0xFE0F) return false;    // variation selectors
    if (c >= 0x1F000 && c <= 0x1FAFF) return false;  // emoji
    return true;
}

std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The lead byte tells how many continuation bytes follow, and -1 marks a byte that cannot
        // lead. C3 A9 has one: 0x03 shifted left by 6, with 0x29 added, makes U+00E9.
        int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
        char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
        bool ok = extra >= 0 && i + std::size_t(extra) < s.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const auto cb = static_cast<unsigned char>(s[i + std::size_t(k)]);
            if ((cb & 0xC0) != 0x80) ok = false;
            c = (c << 6) | (cb & 0x3F);
        }
        if (!ok || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out.push_back(0xFFFD);
            // Only one byte is skipped after a failure, so decoding resumes at the very next one:
            // E2 82 41 gives two U+FFFD and then A.
            ++i;
            continue;
        }
        out.push_back(c);
        i += std::size_t(extra) + 1;
    }
    return out;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

std::optional<Color> ParseColor(std::string_view text) {
    text = Trim(text);
    static const std::pair<const char*, unsigned> Names[] = {
        {"white", 0xFFFFFFFF}, {"black", 0x000000FF},  {"red", 0xFF0000FF},    {"green", 0x00FF00FF},
        {"blue", 0x0000FFFF},  {"yellow", 0xFFFF00FF}, {"orange", 0xFF8000FF}, {"purple", 0xA020F0FF},
        {"grey", 0x808080FF},  {"gray", 0x808080FF}};
    const std::string lower = Lower(text);
    for (const auto& [name, rgba] : Names)
        if (lower == name) return Color::FromHex(rgba);
    if (text.empty() || text[0] != '#') return std::nullopt;
    std::string_view hex = text.substr(1);
    std::string expanded;
    if (hex.size() == 3 || hex.size() == 4) {
        // Each digit doubles, so #f80 reads as ff8800. `expanded` lives outside this block because
        // `hex` becomes a view of it.
        for (char c : hex) expanded += {c, c};
        hex = expanded;
    }
    if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
    if (ec != std::errc() || end != hex.data() + hex.size()) return std::nullopt;
    // Six digits get an opaque alpha: ff8800 becomes 0xFF8800FF.
    if (hex.size() == 6) value = (value << 8) | 0xFF;
    return Color::FromHex(value);
}

std::string ParsedText::PlainText() const {
    std::string out;
    // Line breaks stay, and letters come out in the case the tags gave them, since `chars` holds
    // them already converted.
    for (char32_t c : chars)
        if (c != ItemMark) AppendUtf8(out, c);
    return out;
}

ParsedText ParseRichText(std::string_view utf8, bool richText) {
    ParsedText out;
    Parser parser(out);
    const std::u32string chars = DecodeUtf8(utf8);
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const char32_t c = chars[i];
        // Dropping the carriage return makes a CR LF pair a single line break.
        if (c == '\r') continue;
        if (richText && c == '<') {
            const std::size_t close = chars.find('>', i + 1);
            const std::size_t nextOpen = chars.find('<', i + 1);
            // When another opening bracket comes before the closing one, this one is plain text,
            // so a less-than sign ahead of a real tag does not swallow it.
            if (close != std::u32string::npos && (nextOpen == std::u32string::npos || nextOpen > close)) {
                std::string body;
                for (std::size_t k = i + 1; k < close; ++k) AppendUtf8(body, chars[k]);
                if (parser.Tag(body)) {
                    // Jumping to the closing bracket hides the tag. Had Tag refused it, only the
                    // opening bracket would be emitted below, and the body would follow as
                    // ordinary characters.
                    i = close;
                    continue;
                }
            }
        }
        if (c == ParsedText::ItemMark) {
            // A mark in the input would claim an inline item that does not exist and put later
            // marks out of step with `items`.
            parser.Character(0xFFFD);
            continue;
        }
        parser.Character(c);
    }
    return out;
}

}  // namespace Zestory

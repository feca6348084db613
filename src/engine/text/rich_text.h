#pragma once
// The markup of labels, read into characters with a style each.
//
//     <color=#RRGGBB> <color=#RRGGBBAA> <#rrggbb> ... </color>   colour
//     <size=N> <size=N%> ... </size>                               size in canvas units, or relative
//     <smallcaps> ... </smallcaps>                                 lower case as small capitals
//     <uppercase> ... </uppercase>  (also <allcaps>)               upper case
//     <voffset=Nem> ... </voffset>                                 raised by N em (or N units)
//     <space=Nem>                                                  a gap of N em (or N units)
//     <br>                                                         a line break
//     <sprite name="coin"> <sprite=0> <sprite="Emoji" name="coin">  an inline picture, with
//         `tint=1` (drawn in the text's colour) or `color=#RRGGBB`
// A tag that is none of these, or is malformed, shows as written. Text read literally (a
// player's name) shows every character as written.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/math.h"

namespace Zestory {

struct TextStyle {
    std::optional<Color> color;
    float absoluteSize = -1;  // canvas units; negative: `relativeSize` of the label's size
    float relativeSize = 1;
    bool smallCaps = false;
    float verticalOffset = 0;  // em when `offsetInEm`, else canvas units
    bool offsetInEm = true;
    bool operator==(const TextStyle&) const = default;
};

// An inline picture or gap, standing at an object replacement character in the text.
struct InlineItem {
    enum class Kind { Sprite, Space };
    Kind kind = Kind::Sprite;
    std::string asset;  // sprite: the named sprite asset, empty for the label's own
    std::string name;   // sprite: by name, or
    int index = -1;     //         by index
    bool tint = false;
    std::optional<Color> color;
    float width = 0;  // space: em when `inEm`, else canvas units
    bool inEm = true;
};

struct ParsedText {
    static constexpr char32_t ItemMark = 0xFFFC;

    std::u32string chars;              // shown characters; '\n' breaks lines
    std::vector<std::uint16_t> style;  // per character, into `styles`
    std::vector<TextStyle> styles;
    std::vector<bool> smallCapital;  // per character: made upper case by <smallcaps>
    std::vector<InlineItem> items;   // one per ItemMark, in order

    // The shown characters as UTF-8, items left out.
    std::string PlainText() const;
};

ParsedText ParseRichText(std::string_view utf8, bool richText);

// UTF-8 to code points; malformed bytes become U+FFFD.
std::u32string DecodeUtf8(std::string_view utf8);
void AppendUtf8(std::string& out, char32_t codepoint);
// Upper case of Latin, Greek and Cyrillic letters, whatever the process's locale.
char32_t ToUpper(char32_t codepoint);
// A letter of those scripts, or of any other beyond Latin-1 but punctuation, symbols and emoji.
bool IsLetter(char32_t codepoint);
// "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA", or a few names (white, black, red, ...).
std::optional<Color> ParseColor(std::string_view text);

}  // namespace Zestory

/*
 * Puts spaces into camel-case names and maps numbers to localisation keys. The key lookups share
 * one bounds-checked table access and return views of string literals, which stay valid for the
 * whole run.
 */
#include "base/small_utils.h"

#include <array>

namespace Zestory::Extensions {
namespace {

// Plain ASCII ranges ignore the locale, so bytes of multi-byte UTF-8 characters count as neither
// case and pass through unchanged.
bool Lower(char c) { return c >= 'a' && c <= 'z'; }
bool Upper(char c) { return c >= 'A' && c <= 'Z'; }

// The position is the number looked up, so reordering entries changes their meaning.
constexpr std::array<std::string_view, 3> LevelQualityStrings = {"low_quality", "medium_quality", "high_quality"};
constexpr std::array<std::string_view, 5> EventTypeIdStrings = {"event_type_reserved", "event_type_fast_food_stage",
                                                                "event_type_show_studio", "event_type_random_match",
                                                                "event_type_chef_duel"};

template <std::size_t N>
std::string_view KeyAt(const std::array<std::string_view, N>& table, std::int32_t index) {
    // With three entries, 2 is the last valid index; 3 and -1 both give "default".
    if (index < 0 || std::size_t(index) >= N) return "default";
    return table[std::size_t(index)];
}

}  // namespace

std::string SplitCamelCase(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (i > 0 && Upper(c)) {
            const char before = text[i - 1];
            const bool afterSmall = Lower(before);
            // Finds the last capital of a run. In "XMLParser" the P follows L and precedes a, so
            // the space goes before it, while M and L get none. After a digit there is no space:
            // "Level2Boss" stays whole.
            const bool startsWord = Upper(before) && i + 1 < text.size() && Lower(text[i + 1]);
            if (afterSmall || startsWord) out.push_back(' ');
        }
        out.push_back(c);
    }
    return out;
}

std::string_view QualityLocalizationKey(std::int32_t levelType) { return KeyAt(LevelQualityStrings, levelType); }
std::string_view EventTypeLocalizationKey(std::int32_t eventType) { return KeyAt(EventTypeIdStrings, eventType); }

}  // namespace Zestory::Extensions

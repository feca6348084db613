/*
 * Turns text into integers and floating-point values, with an empty optional for a refused text.
 * Blanks are trimmed and a leading plus is taken off before std::from_chars, which ignores the
 * locale, reads the rest. A result counts only if from_chars consumed everything, so "12px" is
 * refused.
 */
#include "base/numbers.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace Zestory {
namespace {

template <class T>
std::optional<T> ParseInteger(std::string_view text) {
    text = TrimBlanks(text);
    if (!text.empty() && text[0] == '+') {
        // from_chars takes a minus but no plus. Without the check that follows, "+-5" would read
        // as -5.
        text.remove_prefix(1);
        if (!text.empty() && text[0] == '-') return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    T value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

// The result is a view into the caller's text and must not outlive it; blank input gives an empty
// view.
std::string_view TrimBlanks(std::string_view text) {
    constexpr std::string_view blanks = " \t\r\n\v\f";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::optional<std::int32_t> ParseInt32(std::string_view text) { return ParseInteger<std::int32_t>(text); }
std::optional<std::int64_t> ParseInt64(std::string_view text) { return ParseInteger<std::int64_t>(text); }

std::optional<double> ParseDouble(std::string_view text, bool allowThousands) {
    text = TrimBlanks(text);
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text == "NaN" && !negative) return std::numeric_limits<double>::quiet_NaN();
    if (text == "Infinity") return negative ? -HUGE_VAL : HUGE_VAL;
    // from_chars would accept the second minus of "--5", and the negation at the end would turn it
    // into 5.
    if (text.empty() || text[0] == '-' || text[0] == '+') return std::nullopt;
    std::string clean;
    const std::size_t integral = std::min(text.find_first_of(".eE"), text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // "1,234.5" becomes "1234.5", but the comma kept in "1.2,3" stops from_chars early and the
        // text is refused. Group sizes are not checked: "1,2" reads as 12.
        if (text[i] == ',' && allowThousands && i < integral && i > 0) continue;
        clean.push_back(text[i]);
    }
    double value = 0;
    auto [end, error] = std::from_chars(clean.data(), clean.data() + clean.size(), value);
    if (end != clean.data() + clean.size() || clean.empty()) return std::nullopt;
    // On this error from_chars leaves the value unset yet still moves past the whole number, so
    // the end check above works first.
    if (error == std::errc::result_out_of_range) {
        // Too small reads as zero, too large as infinity.
        const bool tiny = clean.find("e-") != std::string::npos || clean.find("E-") != std::string::npos;
        value = tiny ? 0.0 : HUGE_VAL;
    } else if (error != std::errc()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

std::optional<float> ParseFloat(std::string_view text, bool allowThousands) {
    auto value = ParseDouble(text, allowThousands);
    if (!value) return std::nullopt;
    return float(*value);
}

}  // namespace Zestory

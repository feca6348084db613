/*
 * FormatArgs walks the pattern once, copying plain characters and handing each hole to ParseSpec
 * and then Apply, which turns one argument into text. Fixed is the shared rounding step for the
 * zeros, F and N specs; padding or grouping is then done on its digits as text. Integers under D
 * bypass floating point, and holes without a spec go through Plain. A bad pattern or an argument
 * of the wrong type throws, so no partly built text is returned.
 */
#include "base/format.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace Zestory {
namespace {

struct Spec {
    char kind = 0;  // 0 plain, 'D' zero-padded integer, 'Z' run of zeros, 'F' fixed, 'N' fixed with groups
    // Stays -1 when the spec is a bare letter: D then pads nothing, while F and N use two
    // decimals.
    int digits = -1;
};

Spec ParseSpec(std::string_view text) {
    Spec spec;
    if (text.empty()) return spec;
    // Tested before the letter, since a run of zeros has none; its length is the width, so "00"
    // means two digits.
    if (text.find_first_not_of('0') == std::string_view::npos) {
        spec.kind = 'Z';  // zeros: the number rounded, then padded
        spec.digits = int(text.size());
        return spec;
    }
    // Clearing bit 0x20 folds ASCII lower case to upper: 'd' (0x64) becomes 'D' (0x44).
    const char kind = char(text[0] & ~0x20);
    int digits = -1;
    if (text.size() > 1) {
        auto [end, error] = std::from_chars(text.data() + 1, text.data() + text.size(), digits);
        if (error != std::errc() || end != text.data() + text.size() || digits > 99)
            throw FormatError("bad format spec: " + std::string(text));
    }
    if (kind != 'D' && kind != 'F' && kind != 'N') throw FormatError("unknown format spec: " + std::string(text));
    spec.kind = kind;
    spec.digits = digits;
    return spec;
}

// Booleans and text throw. Integers beyond 2^53 in size may lose their lowest digits here, which
// is why D does not use this.
double AsDouble(const FormatArg::Value& v) {
    if (auto* i = std::get_if<std::int64_t>(&v)) return double(*i);
    if (auto* u = std::get_if<std::uint64_t>(&v)) return double(*u);
    if (auto* d = std::get_if<double>(&v)) return *d;
    if (auto* f = std::get_if<float>(&v)) return double(*f);
    throw FormatError("a number format applied to something else");
}

// Takes the digits without a sign, and the width does not count it: 7, negative, width 3 gives
// "-007".
std::string PadInteger(std::string digits, bool negative, int width) {
    if (int(digits.size()) < width) digits.insert(0, std::size_t(width) - digits.size(), '0');
    return negative ? "-" + digits : digits;
}

// The first snprintf only measures. The second needs size() + 1 because it also writes the
// terminating zero, which lands on the string's own terminator.
std::string Printed(double value, int decimals) {
    const int size = std::snprintf(nullptr, 0, "%.*f", decimals, value);
    std::string text(std::size_t(size), '\0');
    std::snprintf(text.data(), text.size() + 1, "%.*f", decimals, value);
    return text;
}

// `decimals` digits after the point; a value exactly halfway goes away from zero (2.5 -> "3",
// 99.25 -> "99.3"), as people round figures by hand.
std::string Fixed(double value, int decimals) {
    if (!std::isfinite(value)) return ToText(value);
    constexpr std::size_t Extra = 25;  // enough to tell an exact half from a near one
    std::string text = Printed(value, decimals + int(Extra));
    if (text.size() <= Extra + 1) return Printed(value, decimals);
    // 99.25 with one decimal is printed with 26, 29 characters in all, so cut is 4, the place of
    // the '5'. Only zeros follow, so it is an exact half: the text shrinks to "99.2" and its last
    // digit rises to give "99.3".
    const std::size_t cut = text.size() - Extra;  // the first digit dropped
    const bool half = text[cut] == '5' && text.find_first_not_of('0', cut + 1) == std::string::npos;
    // Away from an exact half, printf's rounding to nearest already gives the wanted figure.
    if (!half) return Printed(value, decimals);
    text.resize(decimals == 0 ? cut - 1 : cut);  // drop the point too when no decimals stay
    // Adds one to the last kept digit and carries leftwards through nines. 9.5 without decimals
    // leaves "9", which turns to "0" and gets a new leading 1: "10". For -9.5 the 1 goes in after
    // the sign: "-10".
    for (std::size_t i = text.size(); i-- > 0;) {
        if (text[i] == '.') continue;
        if (text[i] == '-') {
            text.insert(i + 1, "1");
            return text;
        }
        if (text[i] != '9') {
            ++text[i];
            return text;
        }
        text[i] = '0';
    }
    return "1" + text;
}

std::string Grouped(std::string fixed) {
    const std::size_t sign = fixed[0] == '-' ? 1 : 0;
    std::size_t point = fixed.find('.');
    if (point == std::string::npos) point = fixed.size();
    // Works from the point to the left, so an insertion never shifts a position still to be used:
    // 1234567.50 gets commas at 4 and then 1, giving "1,234,567.50". Counting the sign keeps
    // "-123" from becoming "-,123".
    for (std::size_t at = point; at > sign + 3; at -= 3) fixed.insert(at - 3, 1, ',');
    return fixed;
}

std::string Plain(const FormatArg::Value& v) {
    // There is one overload per alternative of the variant, so a type added to FormatArg::Value
    // needs its own here.
    struct Visitor {
        std::string operator()(std::int64_t i) const { return std::to_string(i); }
        std::string operator()(std::uint64_t u) const { return std::to_string(u); }
        std::string operator()(double d) const { return ToText(d); }
        std::string operator()(float f) const { return ToText(f); }
        std::string operator()(bool b) const { return b ? "True" : "False"; }
        std::string operator()(std::string_view s) const { return std::string(s); }
    };
    return std::visit(Visitor{}, v);
}

std::string Apply(const FormatArg::Value& v, const Spec& spec) {
    switch (spec.kind) {
        case 0: return Plain(v);
        case 'Z': {
            const double number = AsDouble(v);
            std::string digits = Fixed(std::fabs(number), 0);
            // The sign is dropped when rounding leaves only zeros: -0.3 with "00" gives "00",
            // while -7 gives "-07".
            return PadInteger(digits, number < 0 && digits.find_first_not_of('0') != std::string::npos, spec.digits);
        }
        case 'D': {
            if (auto* i = std::get_if<std::int64_t>(&v)) {
                // Negating as unsigned also works for the smallest int64, whose magnitude does not
                // fit in an int64.
                const std::uint64_t magnitude = *i < 0 ? 0 - std::uint64_t(*i) : std::uint64_t(*i);
                return PadInteger(std::to_string(magnitude), *i < 0, spec.digits);
            }
            if (auto* u = std::get_if<std::uint64_t>(&v)) return PadInteger(std::to_string(*u), false, spec.digits);
            throw FormatError("D format applied to something that is not an integer");
        }
        case 'F': return Fixed(AsDouble(v), spec.digits < 0 ? 2 : spec.digits);
        case 'N': return Grouped(Fixed(AsDouble(v), spec.digits < 0 ? 2 : spec.digits));
    }
    return Plain(v);
}

}  // namespace

std::string FormatArgs(std::string_view pattern, const FormatArg* args, std::size_t count) {
    std::string out;
    // The 16 characters per argument are only a guess to save reallocations; longer results still
    // fit.
    out.reserve(pattern.size() + 16 * count);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '}') {
            if (i + 1 < pattern.size() && pattern[i + 1] == '}') {
                out.push_back('}');
                ++i;
                continue;
            }
            throw FormatError("lone '}' in format: " + std::string(pattern));
        }
        if (c != '{') {
            out.push_back(c);
            continue;
        }
        // Doubled braces are taken before holes are looked for, so "{{0}}" prints "{0}" and uses
        // no argument.
        if (i + 1 < pattern.size() && pattern[i + 1] == '{') {
            out.push_back('{');
            ++i;
            continue;
        }
        const std::size_t close = pattern.find('}', i);
        if (close == std::string_view::npos) throw FormatError("unclosed '{' in format: " + std::string(pattern));
        const std::string_view hole = pattern.substr(i + 1, close - i - 1);
        const std::size_t colon = hole.find(':');
        const std::string_view number = hole.substr(0, colon);
        std::size_t index = 0;
        auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), index);
        // The number must fill the whole part before the colon, so "{0x}" and "{ 0}" are rejected.
        // Indexes may repeat or come in any order, and unused arguments raise no error.
        if (number.empty() || error != std::errc() || end != number.data() + number.size())
            throw FormatError("bad hole '{" + std::string(hole) + "}' in format");
        if (index >= count) throw FormatError("format hole {" + std::string(number) + "} has no argument");
        const Spec spec = colon == std::string_view::npos ? Spec{} : ParseSpec(hole.substr(colon + 1));
        out += Apply(args[index].Get(), spec);
        // Lands on the closing brace; the loop's increment then steps past it.
        i = close;
    }
    return out;
}

std::string ToText(double value) {
    // to_chars would spell these values "nan" and "inf", so they are handled first.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return std::signbit(value) ? "-Infinity" : "Infinity";
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, end);
}

// Kept apart from the double version because the shortest text depends on the type: 0.1f gives
// "0.1" here, but widened to double it would give 0.10000000149011612.
std::string ToText(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return std::signbit(value) ? "-Infinity" : "Infinity";
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, end);
}

}  // namespace Zestory

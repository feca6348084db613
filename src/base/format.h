#pragma once
// Positional text formatting as the game's texts and logs write it: "{0} of {1}".
//
//     Format("{0}:{1:00}", minutes, seconds)     // "3:07"
//     Format("Level {0:d2} – {1:F1}%", 4, 99.25) // "Level 04 – 99.3%"
//
// A hole is {index} or {index:spec}; "{{" and "}}" stand for braces. Specs: D<n> (an integer
// padded with zeros to n digits), a run of zeros (a number rounded to a whole one, then padded),
// F<n> (n decimals) and N<n> (n decimals with "," between thousands); letters may be lower case.
// Where a number lies exactly halfway, the shown figure goes away from zero (2.5 -> "3"). Numbers use the full stop as
// decimal point whatever the machine's locale. Booleans read "True" and "False". A hole whose index has no argument, or
// a lone brace, throws FormatError.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace Zestory {

class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One argument of Format, taken by value or by view; it lives only as long as the call.
class FormatArg {
public:
    using Value = std::variant<std::int64_t, std::uint64_t, double, float, bool, std::string_view>;

    template <class T>
    FormatArg(const T& value) : value(Convert(value)) {}

    const Value& Get() const { return value; }

private:
    template <class T>
    static Value Convert(const T& v) {
        if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, float>) {
            return v;
        } else if constexpr (std::is_same_v<T, char>) {
            return std::string_view(&v, 1);
        } else if constexpr (std::is_enum_v<T>) {
            return Convert(static_cast<std::underlying_type_t<T>>(v));
        } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
            return std::int64_t(v);
        } else if constexpr (std::is_integral_v<T>) {
            return std::uint64_t(v);
        } else if constexpr (std::is_floating_point_v<T>) {
            return double(v);
        } else {
            static_assert(std::is_convertible_v<const T&, std::string_view>, "Format takes numbers and text");
            return std::string_view(v);
        }
    }

    Value value;
};

std::string FormatArgs(std::string_view pattern, const FormatArg* args, std::size_t count);

template <class... A>
std::string Format(std::string_view pattern, const A&... args) {
    if constexpr (sizeof...(A) == 0) {
        return FormatArgs(pattern, nullptr, 0);
    } else {
        const FormatArg list[] = {FormatArg(args)...};
        return FormatArgs(pattern, list, sizeof...(A));
    }
}

// The shortest text that reads back as the same number, as the game shows a plain number.
std::string ToText(double value);
std::string ToText(float value);

}  // namespace Zestory

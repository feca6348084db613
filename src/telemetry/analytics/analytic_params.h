#pragma once
// An analytics event's parameters: text keys to typed values, kept in the order they were added.
//
// The kinds are those the catalogue sends. `NoValue` is an absent look-up result whose key is
// still sent; `bool` is not a kind of the catalogue (true and false go as "True"/"False") and
// exists so that a tracker can refuse it.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace Zestory::Analytic {

struct NoValue {
    bool operator==(const NoValue&) const = default;
};

using AnalyticValue =
    std::variant<NoValue, std::int32_t, std::uint32_t, std::int64_t, double, float, std::string, bool>;

// The text, or the absent value when there is none.
inline AnalyticValue TextOrNone(const std::optional<std::string>& text) {
    if (text) return *text;
    return NoValue{};
}

class AnalyticParams {
public:
    using Entry = std::pair<std::string, AnalyticValue>;

    AnalyticParams() = default;
    AnalyticParams(std::initializer_list<Entry> items);

    // Replaces the value of a key in place, or appends the key.
    void Set(std::string_view key, AnalyticValue value);
    const AnalyticValue* Find(std::string_view key) const;

    auto begin() const { return entries.begin(); }
    auto end() const { return entries.end(); }
    std::size_t size() const { return entries.size(); }
    bool empty() const { return entries.empty(); }
    bool operator==(const AnalyticParams&) const = default;

private:
    std::vector<Entry> entries;
};

// "True" or "False", the catalogue's form of a flag.
std::string_view BoolText(bool value);
// The nearest whole number, halves to even, whatever rounding mode the process runs in.
double RoundHalfEven(double value);
// The value as a developer reads it: numbers in decimal, texts as they are, none as "(null)".
std::string ValueText(const AnalyticValue& value);
// "none", "int32", "uint32", "int64", "double", "float", "text" or "bool".
std::string_view ValueKindName(const AnalyticValue& value);

}  // namespace Zestory::Analytic

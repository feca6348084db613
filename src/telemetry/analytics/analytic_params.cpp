/*
 * Keeps parameters as an insertion-ordered list without repeated keys, scanned from the front, and
 * turns single values into text or kind names.
 */
#include "telemetry/analytics/analytic_params.h"

#include <cfenv>
#include <cmath>

#include <fmt/format.h>

namespace Zestory::Analytic {

// A repeated key keeps its first position and takes the last value: a=1, b=2, a=3 becomes a=3,
// b=2.
AnalyticParams::AnalyticParams(std::initializer_list<Entry> items) {
    for (const auto& [key, value] : items) Set(key, value);
}

void AnalyticParams::Set(std::string_view key, AnalyticValue value) {
    for (auto& entry : entries)
        if (entry.first == key) {
            entry.second = std::move(value);
            return;
        }
    entries.emplace_back(std::string(key), std::move(value));
}

// Null means the key is missing, unlike a stored NoValue; a later Set may invalidate the pointer.
const AnalyticValue* AnalyticParams::Find(std::string_view key) const {
    for (const auto& entry : entries)
        if (entry.first == key) return &entry.second;
    return nullptr;
}

std::string_view BoolText(bool value) { return value ? "True" : "False"; }

std::string ValueText(const AnalyticValue& value) {
    struct Visitor {
        std::string operator()(NoValue) const { return "(null)"; }
        std::string operator()(const std::string& text) const { return text; }
        std::string operator()(bool flag) const { return std::string(BoolText(flag)); }
        std::string operator()(double number) const { return fmt::format("{}", number); }
        // Formatted as a float, 0.1f reads 0.1; widened to double first it would read
        // 0.10000000149011612.
        std::string operator()(float number) const { return fmt::format("{}", number); }
        std::string operator()(std::int32_t number) const { return std::to_string(number); }
        std::string operator()(std::uint32_t number) const { return std::to_string(number); }
        std::string operator()(std::int64_t number) const { return std::to_string(number); }
    };
    return std::visit(Visitor{}, value);
}

std::string_view ValueKindName(const AnalyticValue& value) {
    // Indexed by the variant's alternative number, so the order must follow the declaration of
    // AnalyticValue.
    static constexpr std::string_view names[] = {"none", "int32", "uint32", "int64", "double", "float", "text", "bool"};
    return names[value.index()];
}

double RoundHalfEven(double value) {
    const int mode = std::fegetround();
    // nearbyint follows the current mode, so it is set here and put back afterwards; 2.5 gives 2
    // and 3.5 gives 4.
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(value);
    std::fesetround(mode);
    return rounded;
}

}  // namespace Zestory::Analytic

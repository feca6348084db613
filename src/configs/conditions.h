#pragma once
// Whether a condition of the balance or of a server record holds. The caller supplies the named
// values through IConditionValueGetter, so one evaluator serves any source. A missing value makes a
// test false; an absent condition holds.
//
//     ConditionsService::CheckCondition(lot.has_condition() ? &lot.condition() : nullptr, profileValues);

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/core/conditions.pb.h"
#include "schema/config_namespaces.h"

namespace Zestory::Configs {

class IConditionValueGetter {
public:
    virtual ~IConditionValueGetter() = default;
    // None when the source has no such value.
    virtual std::optional<std::string> GetStringValue(const std::string& name) const = 0;
    // What an unknown name yields is the source's choice.
    virtual std::int64_t GetIntValue(const std::string& name) const = 0;
    // Whether the named set of texts holds the value.
    virtual bool ContainsValue(const std::string& name, const std::string& value) const = 0;
};

class ConditionsService {
public:
    // Null holds. A condition with nothing set is false, with one error line naming it.
    static bool CheckCondition(const ConfigCommon::Condition* condition, const IConditionValueGetter& values);
    static bool CheckStringCondition(const ConfigCommon::StringCondition& condition,
                                     const IConditionValueGetter& values);
    static bool CheckIntCondition(const ConfigCommon::IntCondition& condition, const IConditionValueGetter& values);
    // Both sides are always evaluated, left first, before they are joined.
    static bool CheckCompoundCondition(const ConfigCommon::CompoundCondition& condition,
                                       const IConditionValueGetter& values);
};

// The player's simple tokens as the named set "simple_tokens": a shop item sold once grants a
// token and asks that the set does not contain it. No other value is named.
class SimpleTokenValues : public IConditionValueGetter {
public:
    static constexpr const char* SetName = "simple_tokens";
    explicit SimpleTokenValues(std::function<bool(std::string_view)> hasToken) : hasToken(std::move(hasToken)) {}
    std::optional<std::string> GetStringValue(const std::string&) const override { return std::nullopt; }
    std::int64_t GetIntValue(const std::string&) const override { return 0; }
    bool ContainsValue(const std::string& name, const std::string& value) const override {
        return name == SetName && hasToken && hasToken(value);
    }

private:
    std::function<bool(std::string_view)> hasToken;
};

}  // namespace Zestory::Configs

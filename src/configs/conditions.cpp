/*
 * Evaluates a condition tree recursively against values that the caller's getter supplies by name.
 * CheckCondition picks the one kind that is set, and a compound evaluates its two sides through
 * CheckSide, which may lead back into another compound. No state is kept between calls apart from
 * the logger.
 */
#include "configs/conditions.h"

#include "base/log.h"
#include "schema/message_text.h"

namespace Zestory::Configs {
namespace {

using ConfigCommon::CompoundCondition;
using ConfigCommon::Condition;

const Logger& Log() {
    static const Logger log("ConditionsService");
    return log;
}

// One side of a compound: the string test first, then the integer test, then a nested compound.
bool CheckSide(const ConfigCommon::StringCondition* text, const ConfigCommon::IntCondition* number,
               const CompoundCondition* compound, const IConditionValueGetter& values) {
    if (text) return ConditionsService::CheckStringCondition(*text, values);
    if (number) return ConditionsService::CheckIntCondition(*number, values);
    if (compound) return ConditionsService::CheckCompoundCondition(*compound, values);
    // A side with nothing set is false and, unlike an empty condition in CheckCondition, logs
    // nothing. It makes an AND false and leaves an OR to the other side.
    return false;
}

}  // namespace

bool ConditionsService::CheckCondition(const Condition* condition, const IConditionValueGetter& values) {
    if (!condition) return true;
    if (condition->has_stringcondition()) return CheckStringCondition(condition->stringcondition(), values);
    if (condition->has_intcondition()) return CheckIntCondition(condition->intcondition(), values);
    if (condition->has_compoundcondition()) return CheckCompoundCondition(condition->compoundcondition(), values);
    Log().ErrorFormat("condition type {0} is unknown", MessageText(*condition));
    return false;
}

bool ConditionsService::CheckIntCondition(const ConfigCommon::IntCondition& condition,
                                          const IConditionValueGetter& values) {
    // There is no sign of a missing value here; whatever the getter returns is compared. With
    // SimpleTokenValues, which returns 0 for any name, Equal to 0 holds and Greater than 0 does
    // not.
    const std::int64_t v = values.GetIntValue(condition.name());
    const std::int64_t value = condition.value();
    switch (condition.optype()) {
        case ConfigCommon::GreaterOrEqual: return v >= value;
        case ConfigCommon::Greater: return v > value;
        case ConfigCommon::Equal: return v == value;
        case ConfigCommon::NotEqual: return v != value;
        case ConfigCommon::Less: return v < value;
        case ConfigCommon::LessOrEqual: return v <= value;
        // Operations meant for texts, such as Contains, end up here and are false for a number.
        default: return false;
    }
}

bool ConditionsService::CheckStringCondition(const ConfigCommon::StringCondition& condition,
                                             const IConditionValueGetter& values) {
    switch (condition.optype()) {
        case ConfigCommon::Equal: {
            const auto s = values.GetStringValue(condition.name());
            return s && *s == condition.value();
        }
        case ConfigCommon::NotEqual: {
            const auto s = values.GetStringValue(condition.name());
            // NotEqual is not the negation of Equal: when the source has no such value, both are
            // false.
            return s && *s != condition.value();
        }
        case ConfigCommon::Contains: return values.ContainsValue(condition.name(), condition.value());
        // A plain negation, so it holds when the getter does not know the set. With
        // SimpleTokenValues, a set name other than "simple_tokens" makes Contains false and
        // NotContains true.
        case ConfigCommon::NotContains: return !values.ContainsValue(condition.name(), condition.value());
        default: return false;
    }
}

bool ConditionsService::CheckCompoundCondition(const CompoundCondition& condition,
                                               const IConditionValueGetter& values) {
    // Protobuf getters return a default instance for an unset field, so the has_ checks are needed
    // to turn unset into null for CheckSide.
    const bool left = CheckSide(condition.has_stringcondition1() ? &condition.stringcondition1() : nullptr,
                                condition.has_intcondition1() ? &condition.intcondition1() : nullptr,
                                condition.has_compoundcondition1() ? &condition.compoundcondition1() : nullptr, values);
    const bool right =
        CheckSide(condition.has_stringcondition2() ? &condition.stringcondition2() : nullptr,
                  condition.has_intcondition2() ? &condition.intcondition2() : nullptr,
                  condition.has_compoundcondition2() ? &condition.compoundcondition2() : nullptr, values);
    // For example, a true left side and a false right side give false for AND and true for OR. Any
    // other operation is false whatever the sides are.
    switch (condition.optype()) {
        case ConfigCommon::AND: return left && right;
        case ConfigCommon::OR: return left || right;
        default: return false;
    }
}

}  // namespace Zestory::Configs

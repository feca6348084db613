/*
 * Answers the condition checks on shop items from one map of named numbers. The season flags are
 * written at the start of a shop refresh, the purchase values again before each item is checked,
 * and a lookup reads what was written last.
 */
#include "meta/bank/bank_conditions.h"

#include <limits>

#include "meta/season/season_model.h"

namespace Zestory::Meta::Bank {

void BankConditions::Init(const Season::SeasonModel& season) {
    values[SeasonFinishPurchaseAllowedFlag] = 0;
    values[SeasonActiveFlag] = season.Active() ? 1 : 0;
    values[SeasonPassUnlockedFlag] = season.StarPassUnlocked() ? 1 : 0;
}

void BankConditions::Update(const std::string& /*lotTypeId*/, std::int64_t /*nowSeconds*/) {
    // Until the first call both names are missing from the map and read as 0.
    values[PurchaseTime] = std::numeric_limits<std::int64_t>::max();
    values[SameDayFlag] = 0;
}

std::optional<std::string> BankConditions::GetStringValue(const std::string& /*name*/) const { return std::string(); }

std::int64_t BankConditions::GetIntValue(const std::string& name) const {
    const auto it = values.find(name);
    return it == values.end() ? 0 : it->second;
}

bool BankConditions::ContainsValue(const std::string& /*name*/, const std::string& /*value*/) const { return false; }

}  // namespace Zestory::Meta::Bank

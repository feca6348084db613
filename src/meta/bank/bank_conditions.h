#pragma once
// The named values that the bank's shop items may put in their conditions: whether a season runs
// and whether its pass is unlocked, and the purchase values that this client does not keep.
//
//     BankConditions values;
//     values.Init(season);
//     values.Update(lot.lottypeid(), nowSeconds);
//     const bool offered = ConditionsService::CheckCondition(&lot.condition(), values);

#include <cstdint>
#include <map>
#include <string>

#include "configs/conditions.h"

namespace Zestory::Meta::Season {
class SeasonModel;
}

namespace Zestory::Meta::Bank {

class BankConditions : public Configs::IConditionValueGetter {
public:
    static constexpr const char* SeasonFinishPurchaseAllowedFlag = "SeasonFinishPurchaseAllowedFlag";
    static constexpr const char* SeasonActiveFlag = "SeasonActiveFlag";
    static constexpr const char* SeasonPassUnlockedFlag = "SeasonPassUnlockedFlag";
    static constexpr const char* PurchaseTime = "PurchaseTime";
    static constexpr const char* SameDayFlag = "SameDayFlag";

    void Init(const Season::SeasonModel& season);
    // Before each shop item: no purchase time is kept, so the last one lies ever after and never on
    // the same day.
    void Update(const std::string& lotTypeId, std::int64_t nowSeconds);

    // Always the empty text: the bank names no text values.
    std::optional<std::string> GetStringValue(const std::string& name) const override;
    // 0 for a name it does not hold.
    std::int64_t GetIntValue(const std::string& name) const override;
    bool ContainsValue(const std::string& name, const std::string& value) const override;

private:
    std::map<std::string, std::int64_t, std::less<>> values;
};

}  // namespace Zestory::Meta::Bank

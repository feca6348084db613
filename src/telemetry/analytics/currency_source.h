#pragma once
// Where a flow of currency came from, as the earn and spend events report it; only the fields of
// the event's category are read.

#include <cstdint>
#include <optional>
#include <string>

namespace Zestory::Analytic {

struct CurrencySourceAnalyticInfo {
    std::int64_t RewardId = 0;
    std::uint32_t EventId = 0;
    std::uint32_t ActivityId = 0;
    std::uint32_t AccountLevel = 0;
    std::optional<std::string> LotTypeId;
    std::uint32_t KitchenId = 0;
    std::uint32_t LevelId = 0;
    std::int32_t Place = 0;
    std::optional<std::string> PassiveBoosterName;
    std::optional<std::string> SkinName;
    bool IsItDailyBonus = false;
};

}  // namespace Zestory::Analytic

#pragma once
// One reward to take from the server, with how its reveal looks and what analytics it carries.

#include <cstdint>
#include <string>

#include "meta/lobby/progress_road_data.h"

namespace Zestory {

// Where a reward comes from (config_common.RewardSource); the numbers are the server's.
enum class RewardSource : std::uint32_t {
    Unknown = 0,
    ExpRoad = 1,
    StageActivityProgress = 2,
    PhaseActivityProgress = 3,
    FakeActivityLadder = 4,
    PhaseActivityLadder = 5,
    PeriodicFreeBonus = 6,
    KitchenUpgradeProgress = 7,
    OneTimeFreeReward = 8,
    SocialNetworkLink = 9,
};

// Details that the earn and spend analytics carry about where currency came from.
struct CurrencySourceAnalyticInfo {
    std::int64_t RewardId = 0;
    std::uint32_t EventId = 0;
    std::uint32_t ActivityId = 0;
    std::uint32_t AccountLevel = 0;
    std::string LotTypeId;
    std::uint32_t KitchenId = 0;
    std::uint32_t LevelId = 0;
    std::int32_t Place = 0;
    std::string PassiveBoosterName;
    std::string SkinName;
    bool IsItDailyBonus = false;
};

struct TakeRewardData {
    std::int64_t RewardId = 0;
    RewardSource Source = RewardSource::Unknown;
    std::int64_t GroupId = 0;
    bool PackInLootbox = false;
    RewardBoxType BoxType = RewardBoxType::Blue;
    CurrencySourceAnalyticInfo AnalyticInfo;
};

}  // namespace Zestory

#pragma once
// One reward to take from the server, with how its reveal looks and what analytics it carries.

#include <cstdint>
#include <string>

#include "meta/lobby/progress_road_data.h"
#include "telemetry/analytics/currency_source.h"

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
using CurrencySourceAnalyticInfo = Analytic::CurrencySourceAnalyticInfo;

struct TakeRewardData {
    std::int64_t RewardId = 0;
    RewardSource Source = RewardSource::Unknown;
    std::int64_t GroupId = 0;
    bool PackInLootbox = false;
    RewardBoxType BoxType = RewardBoxType::Blue;
    CurrencySourceAnalyticInfo AnalyticInfo;
};

}  // namespace Zestory

#pragma once
// The progress points that one match earns in its activity, by the activity's tasks: a victory,
// coins earned and customers served. The finish screen shows them and the match server records
// them, from the same numbers.

#include <cstdint>

#include "config/game_config/config_events.pb.h"
#include "schema/config_namespaces.h"

namespace Zestory {

struct ProgressPointsInfo {
    std::uint32_t VictoryBonusPoints = 0;
    std::uint32_t CoinsBonusPoints = 0;
    std::uint32_t CustomersBonusPoints = 0;

    std::uint32_t TotalPoints() const { return VictoryBonusPoints + CoinsBonusPoints + CustomersBonusPoints; }
};

// What the player's side of a match counts for the tasks.
struct MatchProgressInput {
    bool won = false;
    std::uint32_t customerMoney = 0;
    std::uint32_t victoryBonusMoney = 0;
    std::uint32_t boosterBonusMoney = 0;
    std::uint32_t servedCustomers = 0;
    // The gold the activity's cap still lets the player earn.
    std::uint32_t remainingGold = 0;
};

ProgressPointsInfo ActivityProgressPoints(const SvConfigGame::Activity& activity, const MatchProgressInput& match);

}  // namespace Zestory

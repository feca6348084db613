#pragma once
// Which configured reward a take-reward claim names, and whether it is due: the balance says what
// each source may give, the game profile whether the player has earned it and not yet taken it.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "config/game_config/config_reward.pb.h"
#include "configs/config_container.h"
#include "pdata/tavo/pdata_game_base.pb.h"

namespace Zestory::Server {

struct RewardClaim {
    std::int64_t rewardId = 0;
    std::uint32_t source = 0;  // a config_common.RewardSource number
    std::int64_t groupId = 0;
};

// Whether the collection holds the claim's triple.
bool IsRewardTaken(const pdata::PDataGameBase& game, const RewardClaim& claim);

// The player's place on a ladder board, or none when the player has no row there.
using LadderPlaceOf = std::function<std::optional<std::uint32_t>(const std::string& boardId)>;

// The reward the claim may take now, or none when the claim names no reward of its source, the
// player has not earned it, or it was taken. A live ladder's reward is due once its run has ended,
// for the place the player holds on the run's board.
std::optional<config_game::Reward> DueReward(const pdata::PDataGameBase& game, const RewardClaim& claim,
                                             const Configs::ProtobuffConfigContainer& balance, std::int64_t nowMs,
                                             const LadderPlaceOf& placeOf = {});

// Records the claim in the collection; the periodic bonus also moves to its next time.
void RecordTakenReward(pdata::PDataGameBase& game, const RewardClaim& claim,
                       const Configs::ProtobuffConfigContainer& balance, std::int64_t nowMs);

}  // namespace Zestory::Server

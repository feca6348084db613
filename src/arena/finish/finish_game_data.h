#pragma once
// The record of a finished level that the finish-game flow receives: the result, the players of
// the match, the in-level switches the level ran with, and the activity progress points that the
// level earned, worked out once when the record is made.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "configs/match_points.h"
#include "level/offline/arena_elements_state.h"
#include "level/result/level_result.h"
#include "schema/match_messages.h"

namespace Zestory::Configs {
class ProtobuffConfigContainer;
}

namespace Zestory {

class FinishGameData {
public:
    // `ownUserId` is the signed-in player's; the balance gives the activity's tasks.
    FinishGameData(LevelResult levelResult, std::vector<SvMessages::GamePlayer> gamePlayers,
                   ArenaElementsState arenaElementsState, const Configs::ProtobuffConfigContainer& balance,
                   std::string ownUserId);

    // The last player with the own user id; null when none has it.
    const SvMessages::GamePlayer* GetMyPlayer() const;
    // (current, threshold) of the own player's gold cap; (0, 0) without a cap or an own player.
    std::pair<std::uint32_t, std::uint32_t> GetMyPlayerGoldThreshold() const;
    // The signed-in player's user id, which picks the own player.
    const std::string& MyUserId() const { return ownUserId; }
    // The gold that the cap still lets through: never below 0, also when the cap was passed.
    std::uint32_t RemainingGold() const;

    LevelResult levelResult;
    std::vector<SvMessages::GamePlayer> GamePlayers;
    ArenaElementsState arenaElementsState;
    ProgressPointsInfo ProgressPoints;

private:
    ProgressPointsInfo GetProgressPoints(const Configs::ProtobuffConfigContainer& balance) const;

    std::string ownUserId;
};

}  // namespace Zestory

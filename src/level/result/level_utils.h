#pragma once
// What a level's configured goal means for the match screens: the wallet counter that measures
// it, its target, the top of a race goal's progress bar, whether it is about money, and whether
// the level is played as one team.

#include <cstdint>

#include "common/game_config/config_enums.pb.h"
#include "config/game_config/config_common_data_structs.pb.h"
#include "level/stats/level_stats.h"
#include "schema/config_namespaces.h"

namespace Zestory::Configs {
class ProtobuffConfigContainer;
}

namespace Zestory::LevelUtils {

// Cheque, after the error "Can't find type", for a goal that names no counter.
CharacterWalletField GetWalletField(SvConfigCommon::GoalType goalType);
// The first goal step of a money goal; 0 otherwise.
std::uint32_t GetLevelGoal(const SvConfigGame::LevelConfig& levelConfig);
// The first goal step of a race (who serves, sells or earns it first); 0 otherwise.
std::uint32_t GetGoalProgressMaxValue(const SvConfigGame::LevelConfig& levelConfig);
bool IsGoalTypeNotMoney(SvConfigCommon::GoalType goalType);
// Whether the goal is shared: that level's, or, for a level the balance lacks, the first level
// of the activity. A level found nowhere is played against each other.
bool IsCoopLevel(const Configs::ProtobuffConfigContainer& balance, std::uint32_t activityId, std::uint32_t levelId);

}  // namespace Zestory::LevelUtils

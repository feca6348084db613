#pragma once
// The init data of an offline level (a tutorial level, or a level against a bot on this device).
// The caller fills it before the load; the room keeps it, so that a reload gives the bot the same
// skin.

#include <cstdint>
#include <memory>

#include "config/game_config/config_tutorial.pb.h"
#include "level/offline/arena_elements_state.h"
#include "schema/config_namespaces.h"

namespace Zestory {

struct OfflineLevelData {
    std::uint32_t levelId = 0;
    SvConfigCommon::ArenaLevelType arenaLevelType = SvConfigCommon::ArenaLevelTypeSpecial;
    std::uint32_t activityId = 0;
    // The level's number within a consequent activity, 0 otherwise.
    std::uint32_t levelNumber = 0;
    // The tutorial item of a tutorial level; null otherwise.
    std::shared_ptr<const SvConfigGame::Tutorial::Item> tutorialLevelConfig;
    ArenaElementsState arenaElementsState;
    // Drawn once when the record is made, over the whole signed 32-bit range; it chooses the bot's skin.
    std::int32_t randomSeed = 0;
};

}  // namespace Zestory

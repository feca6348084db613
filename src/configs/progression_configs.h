#pragma once
// The player's progression and the game-wide settings: the rating-board timings of the ladders,
// the simple (flag) token types and the set-up of tutorial levels.

#include <cstdint>
#include <string_view>

#include "config/game_config/config_rating_boards.pb.h"
#include "config/game_config/config_simple_token_types.pb.h"
#include "config/game_config/config_tutorial.pb.h"
#include "configs/config_entity.h"
#include "schema/config_namespaces.h"

namespace Zestory::Configs {

class RatingBoardsConfigEntity : public AbstractConfig<SvConfigGame::ConfigRatingBoards> {
public:
    RatingBoardsConfigEntity();
    // How long after a board's end its final results are ready, in milliseconds.
    int64_t LadderBoardCalculationTime() const;
};

class SimpleTokenTypesConfigEntity : public SelfContainedConfig<SvConfigGame::ConfigSimpleTokenTypes> {
public:
    SimpleTokenTypesConfigEntity();
    ConfigPtr<SvConfigGame::SimpleTokenType> GetSimpleTokenType(std::string_view tokenTypeId) const;
    bool IsContainsSimpleToken(std::string_view tokenTypeId) const {
        return GetSimpleTokenType(tokenTypeId) != nullptr;
    }
};

// The set-up of tutorial levels: an item for an activity and a level is one whose configuration
// is a level tutorial with those two ids. A level with such an item starts offline.
class TutorialConfigEntity : public AbstractConfig<SvConfigGame::Tutorial> {
public:
    TutorialConfigEntity();
    bool IsTutorialLevel(uint32_t activityId, uint32_t levelId) const;
    ConfigPtr<SvConfigGame::Tutorial::Item> GetTutorialConfigForLevel(uint32_t activityId, uint32_t levelId) const;
    // Whether a device that the tutorial locks shows its lock; true without an item.
    bool IsLockVisible(uint32_t activityId, uint32_t levelId) const;
    // Whether the mentor chef stands in the level; false without an item.
    bool IsChefExistOnLevel(uint32_t activityId, uint32_t levelId) const;
};

}  // namespace Zestory::Configs

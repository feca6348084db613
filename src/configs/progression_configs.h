#pragma once
// The player's progression and the game-wide settings: the experience road, the seasons, quests
// and achievements, the rating-board timings of the ladders, the simple (flag) token types, the
// set-up of tutorial levels, and the game and global settings.

#include <cstdint>
#include <string_view>
#include <vector>

#include "config/game_config/config_achievement_types.pb.h"
#include "config/game_config/config_exp_road.pb.h"
#include "config/game_config/config_game.pb.h"
#include "config/game_config/config_game_settings.pb.h"
#include "config/game_config/config_quest_types.pb.h"
#include "config/game_config/config_rating_boards.pb.h"
#include "config/game_config/config_seasons.pb.h"
#include "config/game_config/config_simple_token_types.pb.h"
#include "config/game_config/config_tutorial.pb.h"
#include "configs/config_entity.h"
#include "schema/config_namespaces.h"

namespace Zestory::Configs {

// The account level of an amount of experience: every entry of the road reached so far that
// raises the level counts one. The road is read in order up to the first entry beyond the
// experience, so it must ascend.
class ExpRoadConfigEntity : public AbstractConfig<SvConfigGame::ConfigExpRoad> {
public:
    ExpRoadConfigEntity();
    uint32_t GetAccountLevel(uint32_t experience) const;
    // The thresholds of the entries that raise the level, in configuration order.
    std::vector<uint32_t> GetLevelUpExpThresholds() const;
};

class SeasonsConfigEntity : public AbstractConfig<SvConfigGame::ConfigSeasons> {
public:
    SeasonsConfigEntity();
    // The first season whose pass rewards a tier with the skin; 0 when none.
    uint32_t GetSeasonId(SvConfigCommon::SkinID skinId) const;
};

class GameSettingConfigEntity : public SelfContainedConfig<SvConfigGame::ConfigGameSettings> {
public:
    // The one social network whose link is rewarded, and its reward group.
    static constexpr std::string_view RewardedSocialType = "facebook";
    static constexpr int64_t SocialRewardGroupId = 1;

    GameSettingConfigEntity();
    // Null for any other social type, compared exactly.
    ConfigPtr<SvConfigGame::SocialNetworkLinkRewardGroup> GetSocialReward(std::string_view socialType) const;
};

class GlobalConfigEntity : public SelfContainedConfig<SvConfigGame::ConfigGlobal> {
public:
    GlobalConfigEntity();
};

class QuestConfigEntity : public SelfContainedConfig<SvConfigGame::ConfigQuestTypes> {
public:
    QuestConfigEntity();
    ConfigPtr<SvConfigGame::QuestConfig> FindQuest(uint32_t questId) const;
    const google::protobuf::RepeatedPtrField<SvConfigGame::QuestConfig>& GetQuests() const {
        return Msg().questtypes();
    }
};

class QuestSlotTypeConfigEntity : public SelfContainedConfig<SvConfigGame::ConfigSlotType> {
public:
    QuestSlotTypeConfigEntity();
    ConfigPtr<SvConfigGame::SlotConfig> FindSlot(uint32_t slotNumber) const;
};

class AchievementTypeConfigEntity : public SelfContainedConfig<SvConfigGame::ConfigAchievementTypes> {
public:
    AchievementTypeConfigEntity();
    const google::protobuf::RepeatedPtrField<SvConfigGame::AchievementType>& GetAchievements() const {
        return Msg().achievementtypes();
    }
    // A negative id never matches.
    ConfigPtr<SvConfigGame::AchievementType> GetAchievementTypeConfig(int32_t id) const;
};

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

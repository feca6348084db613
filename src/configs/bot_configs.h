#pragma once
// What levels and bots ask about bots and the match: which bot plays a level and at which
// complexity, the grades a bot plays with, the bot areas of a kitchen, the mixes and processes a
// bot must not use, and the match settings the client needs.

#include <cstdint>
#include <map>
#include <optional>
#include <unordered_map>

#include "base/random.h"
#include "config/game_config/config_arenas_settings.pb.h"
#include "config/game_config/config_bot_areas.pb.h"
#include "config/game_config/config_bot_grades.pb.h"
#include "config/game_config/config_bot_levels.pb.h"
#include "config/game_config/config_bot_restrictions.pb.h"
#include "configs/config_entity.h"
#include "schema/config_namespaces.h"

namespace Zestory::Configs {

class ArenaSettingsConfigEntity : public SelfContainedConfig<SvConfigGame::ArenasSettings> {
public:
    ArenaSettingsConfigEntity();
};

// Keeps the areas by id; of two areas with the same id the first wins.
class BotAreasConfigEntity : public SelfContainedConfig<SvConfigGame::ConfigBotAreas> {
public:
    BotAreasConfigEntity();
    void UpdateConfig(std::shared_ptr<ConfigMessage> configMessage) override;
    ConfigPtr<SvConfigGame::Area> GetArea(uint32_t areaId) const;

private:
    std::unordered_map<uint32_t, const SvConfigGame::Area*> areas;
};

class BotGradesConfigEntity : public AbstractConfig<SvConfigGame::ConfigBotGrades> {
public:
    BotGradesConfigEntity();
    // The level of the bot's first device grade of that type on the axis, over all its entries; 0 when none.
    uint32_t GetBotDeviceGradeQuality(uint32_t botId, SvConfigCommon::DeviceTypeID deviceTypeId) const;
    uint32_t GetBotDeviceGradeAmount(uint32_t botId, SvConfigCommon::DeviceTypeID deviceTypeId) const;
    // Writes the bot's non-zero Quality product levels into the caller's map; a later entry wins,
    // products the bot does not list keep what the caller put there.
    void FillBotProductsGrade(uint32_t botId, std::map<SvConfigCommon::ProductTypeID, uint32_t>& productGrades) const;
    // In the bot's first entry that lists products only: its first Quality level of the product; 0 when none.
    uint32_t GetBotProductGrade(uint32_t botId, SvConfigCommon::ProductTypeID productTypeId) const;

private:
    uint32_t GetBotDeviceGrade(uint32_t botId, SvConfigCommon::DeviceTypeID deviceTypeId,
                               SvConfigCommon::GradeType gradeType) const;
};

class BotLevelsConfigEntity : public AbstractConfig<SvConfigGame::ConfigBotLevels> {
public:
    // The bot of a level without bot data, and its complexity.
    static constexpr uint32_t FallbackId = 1;

    BotLevelsConfigEntity();
    // Logs "no complexity data for level" (field "levelId") and gives 1 when no entry of the level answers.
    uint32_t GetComplexityId(uint32_t levelId) const;
    // A bot drawn uniformly from the complexity's variety; 1 when the variety is empty.
    uint32_t GetBotIdVariant(uint32_t levelId, Random& random) const;
    // The matchmaking case of the level's first entry (0 to 4); 0 when the level has none.
    int GetMatchmakeType(uint32_t levelId) const;

private:
    // The complexity of the level's first entry whose spec is none (null), BotOnly or Common;
    // nothing, and the error, when no entry answers.
    std::optional<const SvConfigGame::BotLevelMatchmake::ComplexitySpec*> FindComplexity(uint32_t levelId) const;
};

// Adds to its restrictions on every update and never forgets one: a graph or vertex that a
// later message no longer names stays blocked.
class BotRestrictionsConfigEntity : public AbstractConfig<SvConfigGame::ConfigBotRestrictions> {
public:
    BotRestrictionsConfigEntity();
    void UpdateConfig(std::shared_ptr<ConfigMessage> configMessage) override;
    // Whether the mix of the two vertices of the graph is blocked in either direction.
    bool IsMixBlocked(uint32_t mixVertexId1, uint32_t mixVertexId2, uint32_t mixGraphId) const;
    bool IsProcessBlocked(SvConfigCommon::DeviceTypeID deviceTypeId, uint32_t inputProductLinkId) const;

private:
    bool IsBlocked(uint32_t from, uint32_t to, uint32_t mixGraphId) const;

    // graph id -> vertex id -> the vertex's restriction, kept alive across updates
    std::map<uint32_t, std::map<uint32_t, ConfigPtr<SvConfigGame::ConfigBotRestrictions::MixVertex>>> map;
};

}  // namespace Zestory::Configs

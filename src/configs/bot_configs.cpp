/*
 * Answers questions about bots by scanning the stored protobuf messages or an index built from
 * them. Areas and mix restrictions are indexed in UpdateConfig, so their answers follow the
 * updates that have run, while grades and levels are scanned on each call and the order of entries
 * settles duplicates. Complexity and bot choice both start from FindComplexity, and a mix is
 * tested as two one-way look-ups through IsBlocked. A look-up without a match gives null, 0, false
 * or FallbackId instead of throwing.
 */
#include "configs/bot_configs.h"

#include <algorithm>

namespace Zestory::Configs {

using Matchmake = SvConfigGame::BotLevelMatchmake;

ArenaSettingsConfigEntity::ArenaSettingsConfigEntity()
    : SelfContainedConfig("ArenaSettingsConfigEntity", "Message is not ArenasSettings!") {}

BotAreasConfigEntity::BotAreasConfigEntity()
    : SelfContainedConfig("BotAreasConfigEntity", "Message is not ConfigBotArea!") {}

// The index holds raw pointers into the stored message, so it is emptied before Store can replace
// that message. When Store returns false the index stays empty and GetArea gives null for every
// id.
void BotAreasConfigEntity::UpdateConfig(std::shared_ptr<ConfigMessage> configMessage) {
    areas.clear();
    if (!Store(configMessage)) return;
    // try_emplace leaves an existing key alone: areas with ids 3, 5, 3 give two entries, and 3
    // points to the first of them.
    for (const auto& area : Msg().areas()) areas.try_emplace(area.areaid(), &area);
}

ConfigPtr<SvConfigGame::Area> BotAreasConfigEntity::GetArea(uint32_t areaId) const {
    const auto found = areas.find(areaId);
    return found == areas.end() ? nullptr : Share(*found->second);
}

BotGradesConfigEntity::BotGradesConfigEntity() : AbstractConfig("BotGradesConfigEntity") {}

// An entry of the bot without a match does not end the search. If the first entry of bot 7 holds
// only an Amount grade for a device and the second a Quality grade of level 3, the Quality query
// gives 3. A stored level 0 ends the search and looks the same as no match.
uint32_t BotGradesConfigEntity::GetBotDeviceGrade(uint32_t botId, SvConfigCommon::DeviceTypeID deviceTypeId,
                                                  SvConfigCommon::GradeType gradeType) const {
    for (const auto& bot : Msg().botgrades()) {
        if (bot.botid() != botId) continue;
        for (const auto& grade : bot.devices()) {
            if (grade.devicetypeid() == deviceTypeId && grade.gradetype() == gradeType) return grade.gradelevel();
        }
    }
    return 0;
}

uint32_t BotGradesConfigEntity::GetBotDeviceGradeQuality(uint32_t botId,
                                                         SvConfigCommon::DeviceTypeID deviceTypeId) const {
    return GetBotDeviceGrade(botId, deviceTypeId, SvConfigCommon::GradeTypeQuality);
}

uint32_t BotGradesConfigEntity::GetBotDeviceGradeAmount(uint32_t botId,
                                                        SvConfigCommon::DeviceTypeID deviceTypeId) const {
    return GetBotDeviceGrade(botId, deviceTypeId, SvConfigCommon::GradeTypeAmount);
}

void BotGradesConfigEntity::FillBotProductsGrade(
    uint32_t botId, std::map<SvConfigCommon::ProductTypeID, uint32_t>& productGrades) const {
    for (const auto& bot : Msg().botgrades()) {
        if (bot.botid() != botId) continue;
        for (const auto& grade : bot.products()) {
            // Skipping level 0 protects the caller's defaults: with {10: 2, 11: 5} in the map and
            // Quality levels 4 for product 10 and 0 for product 11, the result is {10: 4, 11: 5}.
            if (grade.gradetype() == SvConfigCommon::GradeTypeQuality && grade.gradelevel() != 0) {
                productGrades[grade.producttypeid()] = grade.gradelevel();
            }
        }
    }
}

uint32_t BotGradesConfigEntity::GetBotProductGrade(uint32_t botId, SvConfigCommon::ProductTypeID productTypeId) const {
    for (const auto& bot : Msg().botgrades()) {
        // An entry of the bot without products is passed over, so it cannot hide a later entry
        // that has some.
        if (bot.botid() != botId || bot.products().empty()) continue;
        for (const auto& grade : bot.products()) {
            if (grade.producttypeid() == productTypeId && grade.gradetype() == SvConfigCommon::GradeTypeQuality) {
                return grade.gradelevel();
            }
        }
        // Ends the search at the first entry with products. A product listed only in a later entry
        // gives 0 here, although FillBotProductsGrade would write it.
        return 0;
    }
    return 0;
}

BotLevelsConfigEntity::BotLevelsConfigEntity() : AbstractConfig("BotLevelsConfigEntity") {}

// Has three outcomes: nothing when no entry answers, a null pointer when the entry has no spec,
// else a pointer into the stored message, to be used before the next update.
std::optional<const Matchmake::ComplexitySpec*> BotLevelsConfigEntity::FindComplexity(uint32_t levelId) const {
    for (const auto& level : Msg().leveldata()) {
        if (level.levelid() != levelId) continue;
        const auto& spec = level.matchmake().config();
        switch (spec.Spec_case()) {
            case Matchmake::Configuration::SPEC_NOT_SET: return nullptr;
            case Matchmake::Configuration::kBotOnly: return &spec.botonly().botcomplexity();
            case Matchmake::Configuration::kCommon: return &spec.common().defaultbotcomplexity();
            default: break;  // the switchable cases are decided elsewhere: a later entry may answer
        }
    }
    // Reached when the level has no entry and also when all its entries use cases that the switch
    // passes over.
    log.WithField("levelId", int64_t{levelId}).Error("no complexity data for level");
    return std::nullopt;
}

uint32_t BotLevelsConfigEntity::GetComplexityId(uint32_t levelId) const {
    const auto complexity = FindComplexity(levelId);
    // The first test is for the optional, the second for the pointer inside it; both must pass
    // before the dereference.
    return complexity && *complexity ? (*complexity)->complexityid() : FallbackId;
}

uint32_t BotLevelsConfigEntity::GetBotIdVariant(uint32_t levelId, Random& random) const {
    const auto complexity = FindComplexity(levelId);
    if (!complexity || !*complexity || (*complexity)->botsvariety().empty()) return FallbackId;
    const auto& variety = (*complexity)->botsvariety();
    // Relies on Range excluding its upper bound: for three bots the index must be 0, 1 or 2. The
    // empty variety has been turned away above.
    return variety[random.Range(0, variety.size())];
}

int BotLevelsConfigEntity::GetMatchmakeType(uint32_t levelId) const {
    for (const auto& level : Msg().leveldata()) {
        // The first entry decides, whatever its case, whereas FindComplexity may go on to a later
        // one. An entry without a spec also gives 0, as SPEC_NOT_SET is 0.
        if (level.levelid() == levelId) return static_cast<int>(level.matchmake().config().Spec_case());
    }
    return 0;
}

BotRestrictionsConfigEntity::BotRestrictionsConfigEntity() : AbstractConfig("BotRestrictionsConfigEntity") {}

void BotRestrictionsConfigEntity::UpdateConfig(std::shared_ptr<ConfigMessage> configMessage) {
    // The base must take the message first, because the loop below reads it back through Msg().
    AbstractConfig::UpdateConfig(std::move(configMessage));
    for (const auto& restriction : Msg().mixrestrictions()) {
        auto& vertices = map[restriction.mixgraphid()];
        // A vertex named again is replaced, not merged: if vertex 5 blocked 6 and 7 and the new
        // message lists only 8, then only 8 stays blocked.
        for (const auto& vertex : restriction.mixvertices()) vertices[vertex.mixvertexid()] = Share(vertex);
    }
}

// Tests one direction only. An unknown graph or vertex means not blocked.
bool BotRestrictionsConfigEntity::IsBlocked(uint32_t from, uint32_t to, uint32_t mixGraphId) const {
    const auto graph = map.find(mixGraphId);
    if (graph == map.end()) return false;
    const auto vertex = graph->second.find(from);
    if (vertex == graph->second.end()) return false;
    const auto& blocked = vertex->second->blockedtransitions();
    return std::find(blocked.begin(), blocked.end(), to) != blocked.end();
}

bool BotRestrictionsConfigEntity::IsMixBlocked(uint32_t mixVertexId1, uint32_t mixVertexId2,
                                               uint32_t mixGraphId) const {
    // A restriction may be listed at just one of the two vertices, so if only vertex 2 lists 9,
    // both (2, 9) and (9, 2) are blocked.
    return IsBlocked(mixVertexId1, mixVertexId2, mixGraphId) || IsBlocked(mixVertexId2, mixVertexId1, mixGraphId);
}

bool BotRestrictionsConfigEntity::IsProcessBlocked(SvConfigCommon::DeviceTypeID deviceTypeId,
                                                   uint32_t inputProductLinkId) const {
    // Read from the current message, not from the map, so unlike a mix restriction this one ends
    // when an update drops it.
    const auto& restrictions = Msg().deviceprocessrestrictions();
    return std::any_of(restrictions.begin(), restrictions.end(), [&](const auto& restriction) {
        return restriction.devicetypeid() == deviceTypeId && restriction.inputproductlinkid() == inputProductLinkId;
    });
}

}  // namespace Zestory::Configs

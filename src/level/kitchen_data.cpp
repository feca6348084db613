/*
 * Gathers what a level needs loaded by walking the room's cells and looking each device up in the
 * balance. The base constructor runs first and sets the kitchen id and form; the local or server
 * constructor then fills the devices, wares, skins and customers. The two differ mainly in where
 * grades come from: the player's upgrades and the bot's configs, or the room itself. Missing
 * configs leave gaps in the lists rather than stopping the build.
 */
#include "level/kitchen_data.h"

#include <algorithm>

#include "base/format.h"
#include "base/log.h"
#include "configs/bot_configs.h"
#include "configs/config_container.h"
#include "configs/kitchen_configs.h"
#include "configs/kitchen_content_configs.h"

namespace Zestory {

namespace {
const Logger& KitchenDataLog() {
    // Created on the first call, so it does not depend on the order in which globals are
    // initialised.
    static const Logger log("LocalKitchenData");
    return log;
}

void ReportMissingDevice(SvConfigCommon::DeviceTypeID type) {
    KitchenDataLog().Debug(Format("cannot find config for device '{0}'", SvConfigCommon::DeviceTypeID_Name(type)));
}
}  // namespace

AbstractKitchenData::AbstractKitchenData(const Configs::ProtobuffConfigContainer& balance, std::uint32_t levelId,
                                         std::uint32_t kitchenId)
    : KitchenId(kitchenId) {
    // Without the config entity, or without a form for this level, KitchenForm stays a default
    // message.
    if (const auto* forms = balance.GetConfig<Configs::KitchenFormsConfigEntity>())
        if (const auto form = forms->GetKitchenForm(levelId)) KitchenForm = *form;
}

void AbstractKitchenData::AppendWares(const SvConfigGame::DeviceConfig& config,
                                      std::vector<SvConfigCommon::WareTypeID>& wares) {
    for (const auto& container : config.processesaggregator()) {
        if (container.deviceprocessid() != SvConfigCommon::TimerProcess) continue;
        for (const auto& process : container.processes()) {
            const auto ware = process.waretypeid();
            // The search covers the caller's whole list, so wares stay distinct across devices as
            // well as within one. Starting from 5, processes with wares 7, 5, 0 and 7 leave 5, 7;
            // type 0 is skipped.
            if (ware != 0 && std::find(wares.begin(), wares.end(), ware) == wares.end()) wares.push_back(ware);
        }
    }
}

LocalKitchenData::LocalKitchenData(const Configs::ProtobuffConfigContainer& balance, const SvMessages::Env& env,
                                   const std::vector<SvMessages::GamePlayer>& players, std::uint32_t levelId,
                                   std::uint32_t kitchenId, std::uint32_t botId, const KitchenUpgrades& playerUpgrades)
    : AbstractKitchenData(balance, levelId, kitchenId) {
    const auto* devices = balance.GetConfig<Configs::DeviceConfigEntity>();
    const auto* botGrades = balance.GetConfig<Configs::BotGradesConfigEntity>();
    for (const SvMessages::Cell& cell : env.cells()) {
        if (cell.content().type() != SvMessages::Device) continue;
        const auto type = SvConfigCommon::DeviceTypeID(cell.content().itemid());
        const auto config = devices ? devices->FindDevice(type) : nullptr;
        // Also taken for each device when the device entity itself is missing; such a device adds
        // neither a grade entry nor wares.
        if (!config) {
            ReportMissingDevice(type);
            continue;
        }
        const auto owned = playerUpgrades.devices.find(std::uint32_t(type));
        // A device the player does not own counts as grade 0, the same fallback the bot gets
        // without a grades config.
        const std::uint32_t playerGrade = owned == playerUpgrades.devices.end() ? 0 : owned->second.quality;
        deviceDatas.push_back({type, playerGrade});
        const std::uint32_t botGrade = botGrades ? botGrades->GetBotDeviceGradeQuality(botId, type) : 0;
        // Entries are per placement and are not merged. Two cells of one type with player grade 2
        // and bot grade 0 give 2, 0, 2, 0; with equal grades they give one entry per cell.
        if (botGrade != playerGrade) deviceDatas.push_back({type, botGrade});
        AppendWares(*config, wares);
    }
    for (const SvMessages::GamePlayer& player : players) characters.push_back(player.characterskinid());
    // The customers' recipes need their product views too, or an order could not be shown.
    const auto* levels = balance.GetConfig<Configs::LevelsConfigEntity>();
    if (const auto level = levels ? levels->GetLevelConfig(levelId) : nullptr)
        customers.assign(level->customers().begin(), level->customers().end());
}

ServerKitchenData::ServerKitchenData(const Configs::ProtobuffConfigContainer& balance, const SvMessages::LoadRoom& room,
                                     std::uint32_t kitchenId)
    : AbstractKitchenData(balance, room.activityinfo().levelid(), kitchenId) {
    const auto* devices = balance.GetConfig<Configs::DeviceConfigEntity>();
    for (const SvMessages::Cell& cell : room.env().cells()) {
        if (cell.content().type() != SvMessages::Device) continue;
        const auto type = SvConfigCommon::DeviceTypeID(cell.content().itemid());
        const auto config = devices ? devices->FindDevice(type) : nullptr;
        if (!config) {
            ReportMissingDevice(type);
            continue;
        }
        // The grade is looked up by the entity on the cell, not by type, so two devices of one
        // type may differ in grade.
        deviceDatas.push_back({type, GetDeviceGradeLevel(room.env(), cell.content().entityid())});
        AppendWares(*config, wares);
    }
    for (const SvMessages::GamePlayer& player : room.players()) characters.push_back(player.characterskinid());
    const auto* levels = balance.GetConfig<Configs::LevelsConfigEntity>();
    if (const auto level = levels ? levels->GetLevelConfig(room.activityinfo().levelid()) : nullptr) {
        customers.assign(level->customers().begin(), level->customers().end());
        // The message being present is not enough; at least one teleport must be listed. A level
        // without a config keeps the default of false.
        HasTeleport = level->has_teleportmechanics() && level->teleportmechanics().teleports_size() > 0;
    }
}

}  // namespace Zestory

#pragma once
// What the object pools must hold before a level can be shown: the device kinds by type and
// grade, the wares, the products of the customers' recipes, the cooks' skins, the teleport rig.
// Each builder makes one; the presentation fills its pools from it and picks the level view and
// the textures by the kitchen id.

#include <cstdint>
#include <vector>

#include "config/game_config/config_devices.pb.h"
#include "config/game_config/config_kitchen_forms.pb.h"
#include "config/game_config/config_levels.pb.h"
#include "level/level_context.h"
#include "schema/config_namespaces.h"
#include "schema/match_messages.h"

namespace Zestory::Configs {
class ProtobuffConfigContainer;
}

namespace Zestory {

class AbstractKitchenData {
public:
    struct DeviceData {
        SvConfigCommon::DeviceTypeID DeviceTypeId = SvConfigCommon::DeviceTypeID(0);
        std::uint32_t GradeId = 0;  // the quality grade level; 0 for the base grade
        friend bool operator==(const DeviceData&, const DeviceData&) = default;
    };

    // Distinct, in first-seen order.
    std::vector<SvConfigCommon::WareTypeID> wares;
    std::vector<SvConfigGame::LevelCustomer> customers;
    // One skin per player, in player order, duplicates kept.
    std::vector<std::uint32_t> characters;
    // One type may appear with several grades.
    std::vector<DeviceData> deviceDatas;
    SvConfigGame::ConfigKitchenForms::KitchenForm KitchenForm;
    bool HasTeleport = false;
    std::uint32_t KitchenId = 0;

    // The ware types of the device's timed processes, each once.
    static void AppendWares(const SvConfigGame::DeviceConfig& config, std::vector<SvConfigCommon::WareTypeID>& wares);

protected:
    AbstractKitchenData(const Configs::ProtobuffConfigContainer& balance, std::uint32_t levelId,
                        std::uint32_t kitchenId);
};

// Offline: every device placement of the room, hidden ones included, in the player's grade and,
// when it differs, in the bot's; and the level's customers, whose recipes the pools must show.
class LocalKitchenData : public AbstractKitchenData {
public:
    LocalKitchenData(const Configs::ProtobuffConfigContainer& balance, const SvMessages::Env& env,
                     const std::vector<SvMessages::GamePlayer>& players, std::uint32_t levelId, std::uint32_t kitchenId,
                     std::uint32_t botId, const KitchenUpgrades& playerUpgrades);
};

// Online: the devices in the grades the server set, and the level's customers.
class ServerKitchenData : public AbstractKitchenData {
public:
    ServerKitchenData(const Configs::ProtobuffConfigContainer& balance, const SvMessages::LoadRoom& room,
                      std::uint32_t kitchenId);
};

}  // namespace Zestory

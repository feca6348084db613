#pragma once
// The room description of an offline level, written the way the match server writes an online
// one: the cells of the kitchen with their devices and what those hold, the cooks' start cells,
// the device grades, the players, the bots' difficulties and each cook's product costs.
//
// It is a function of the balance, the level and the two sides' data (skin, names, upgrades)
// and of a first entity id, with no profile behind it, so the match server can write the same.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "config/game_config/config_environments.pb.h"
#include "config/game_config/config_levels.pb.h"
#include "config/game_config/config_tutorial.pb.h"
#include "kitchen/products/product_controller.h"
#include "level/grid/coord.h"
#include "level/level_context.h"
#include "pdata/tavo/kitchen.pb.h"
#include "schema/config_namespaces.h"
#include "schema/match_messages.h"

namespace Zestory::Configs {
class ProtobuffConfigContainer;
}

namespace Zestory::Paths {
class PathFinderServer;
}

namespace Zestory {

inline constexpr std::uint32_t OfflinePlayerCharacterId = 0;
inline constexpr std::uint32_t OfflineBotCharacterId = 1;
inline constexpr std::uint32_t OfflineChiefCharacterId = 2;

// One cook's side of the kitchen.
struct RoomSide {
    std::uint32_t skinId = 0;
    std::uint32_t avatarId = 0;
    std::string userId;
    std::string name;
    // In the level's kitchen.
    KitchenUpgrades upgrades;
};

struct OfflineRoomInput {
    std::uint32_t levelId = 0;
    std::uint32_t kitchenId = 0;
    // Null for a level that is no tutorial level.
    const SvConfigGame::Tutorial::Item* tutorial = nullptr;
    RoomSide player;
    // Absent without a bot.
    std::optional<RoomSide> bot;
    std::uint32_t botComplexityId = 0;
    // The mentor chef's name, for a tutorial level with a chef.
    std::string chiefName;
    // The entity id of the first content written.
    std::uint32_t firstEntityId = 0;
};

struct OfflineRoom {
    SvMessages::Env env;
    std::vector<SvMessages::GamePlayer> players;
    std::vector<SvMessages::LoadRoom::BotConfig> botConfigs;
    CharactersProductsCosts productsCosts;
    Coord playerStart;
    Coord botStart;
    std::uint32_t nextEntityId = 0;
};

// Null, with an error logged, when the level has no configuration or its environment names no
// start cell.
std::optional<OfflineRoom> DescribeOfflineRoom(const Configs::ProtobuffConfigContainer& balance,
                                               const OfflineRoomInput& input);

// The cooks' upgrades on the devices they can reach: device grades, and extra devices that
// nobody who can reach them has bought are hidden (their cells stay busy for the path finder).
void ApplyKitchenUpgrades(OfflineRoom& room, const SvConfigGame::Environment& environment,
                          Paths::PathFinderServer& pathFinder, const KitchenUpgrades& player,
                          const KitchenUpgrades* bot);

// A cook's costs: each product's configured cost, or the cost of the kitchen's quality grade at
// the cook's level of that product when there is such a grade.
ProductCosts GetProductsCosts(const Configs::ProtobuffConfigContainer& balance, std::uint32_t kitchenId,
                              const std::map<std::uint32_t, std::uint32_t>& productQuality);

// The player's device and product grades of every kitchen, as a level takes them. The first entry
// of a kitchen, device or product counts, as the profile's look-ups read them.
std::map<std::uint32_t, KitchenUpgrades> KitchenUpgradesOf(const pdata::Kitchens& kitchens);

// The bot's skin: never the player's when that is one of the candidates; chosen by the seed.
std::uint32_t GetBotSkin(std::vector<std::uint32_t>& availableSkins, std::uint32_t playerSkin, std::int32_t randomSeed);

}  // namespace Zestory

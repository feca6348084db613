/*
 * Turns the balance and the two cooks' data into an `OfflineRoom`, then adjusts that room to their
 * upgrades. `DescribeOfflineRoom` comes first: it writes the device cells, then the cooks' cells,
 * player records, bot settings and product costs, numbering entities from one running counter.
 * `ApplyKitchenUpgrades` edits the same room in place, finding devices by position and using the
 * start cells chosen earlier, so it depends on that first step. `KitchenUpgradesOf` prepares saved
 * kitchens as lookup maps keyed by type id.
 */
#include "level/offline/offline_room.h"

#include <algorithm>
#include <cstdlib>

#include "base/log.h"
#include "configs/config_container.h"
#include "configs/kitchen_configs.h"
#include "configs/kitchen_content_configs.h"
#include "level/grid/grid.h"
#include "level/paths/path_finder.h"
#include "schema/kitchen_grades.h"
#include "schema/player_kitchens.h"

namespace Zestory {

namespace {

const Logger& BuilderLog() {
    static const Logger log("OfflineLevelBuilder");
    return log;
}

// The first ware any process of the device uses.
std::uint32_t FindWare(const SvConfigGame::DeviceConfig& config) {
    for (const auto& container : config.processesaggregator())
        for (const auto& process : container.processes())
            if (process.waretypeid() != 0) return std::uint32_t(process.waretypeid());
    return 0;
}

// What a box hands out: the product added by its first timed process that takes nothing in.
std::uint32_t FindProduct(const SvConfigGame::DeviceConfig& config) {
    for (const auto& container : config.processesaggregator()) {
        if (container.deviceprocessid() != SvConfigCommon::TimerProcess) continue;
        for (const auto& process : container.processes())
            if (process.inputproducts().empty() && process.has_addedproduct())
                return std::uint32_t(process.addedproduct().productid());
    }
    return 0;
}

bool IsBoxRole(const SvConfigGame::DeviceConfig& config) {
    return config.deviceroleid() == SvConfigCommon::Box || config.deviceroleid() == SvConfigCommon::BowlBoxRole;
}

// Each content takes the next number from the shared counter, so ids do not repeat among devices,
// wares, products and cooks. Starting at 10, a device holding a ware uses 10 and 11, and the next
// device gets 12.
SvMessages::Content MakeContent(SvMessages::ContentType type, std::uint32_t& nextId, std::uint32_t itemId) {
    SvMessages::Content content;
    content.set_type(type);
    content.set_entityid(nextId++);
    content.set_itemid(itemId);
    return content;
}

SvMessages::Cell& AddCell(SvMessages::Env& env, Coord at, std::int32_t rotation) {
    SvMessages::Cell& cell = *env.add_cells();
    *cell.mutable_position() = at.ToArenaPosition();
    cell.set_rotation(rotation);
    return cell;
}

// Positions count from 0: a grid of 4 by 3 accepts x from 0 to 3 and y from 0 to 2.
bool OnGrid(Coord at, Coord size) { return at.x >= 0 && at.y >= 0 && at.x < size.x && at.y < size.y; }

void WriteDevices(const Configs::DeviceConfigEntity* devices, const SvConfigGame::Environment& environment,
                  OfflineRoom& room, std::uint32_t& nextId) {
    const Coord size = GridSize(environment.environmentsize());
    // One flag for each column of row 0. The clamp matters because a negative width cast to
    // `size_t` would ask for a huge vector.
    std::vector<bool> frontTaken(std::size_t(std::max(size.x, 0)), false);
    for (const SvConfigGame::DeviceInfo& placement : environment.devices()) {
        const Coord at = Coord::From(placement.position());
        // This has to precede the flag below, where a bad x would index outside `frontTaken`. A
        // skipped placement gets no cell and uses up no id.
        if (!OnGrid(at, size)) {
            BuilderLog()
                .WithField("deviceTypeID", SvConfigCommon::DeviceTypeID_Name(placement.devicetypeid()))
                .WithField("position", at.ToString())
                .Error("device position is off the grid");
            continue;
        }
        SvMessages::Cell& cell = AddCell(room.env, at, placement.rotation());
        SvMessages::Content& content = *cell.mutable_content();
        content = MakeContent(SvMessages::Device, nextId, std::uint32_t(placement.devicetypeid()));
        // A type without configuration gets no contents; the level's device step reports it.
        const auto config = devices ? devices->FindDevice(placement.devicetypeid()) : nullptr;
        if (config) {
            if (const std::uint32_t ware = FindWare(*config); ware != 0)
                *content.mutable_content() = MakeContent(SvMessages::Ware, nextId, ware);
            // The product goes into the same inner content as the ware, so it replaces a ware set
            // just before. That ware's id stays used up, which means ids can have gaps.
            if (IsBoxRole(*config))
                if (const std::uint32_t product = FindProduct(*config); product != 0)
                    *content.mutable_content() = MakeContent(SvMessages::Product, nextId, product);
        }
        if (at.y == 0) frontTaken[std::size_t(at.x)] = true;
    }
    // The front row is always closed by stands.
    for (int x = 0; x < size.x; ++x) {
        // In a grid 4 wide with devices at x 0 and 2, stands go to x 1 and 3. They come from no
        // placement, so `ApplyKitchenUpgrades`, which walks the placements, neither grades nor
        // hides them.
        if (frontTaken[std::size_t(x)]) continue;
        SvMessages::Cell& cell = AddCell(room.env, Coord{x, 0}, 0);
        *cell.mutable_content() = MakeContent(SvMessages::Device, nextId, SvConfigCommon::Stand);
    }
}

SvMessages::GamePlayer MakePlayer(std::uint32_t characterId, const RoomSide& side) {
    SvMessages::GamePlayer player;
    player.set_characterid(characterId);
    player.set_characterskinid(side.skinId);
    player.set_userid(side.userId);
    player.set_name(side.name);
    player.mutable_boosters();
    player.mutable_avatarinfo()->set_avatarid(side.avatarId);
    return player;
}

// The first start cell for the left cook, the last for the right one.
Coord StartCell(const SvConfigGame::Environment& environment, bool isBot, bool isPlayerOnRightSide) {
    const auto& starts = environment.characters();
    // The equality sends the two cooks to opposite ends of the list. With the player on the left,
    // `false == false` gives the player the first start and `true == false` gives the bot the
    // last; on the right they swap. A single start serves both.
    return Coord::From(isBot == isPlayerOnRightSide ? starts[0] : starts[starts.size() - 1]);
}

}  // namespace

// The configured cost applies unless the cook has a quality level for the product and a grade is
// found for that level. With 20 configured and 25 in the grade for level 2, a cook at level 2 gets
// 25 and a cook with no entry gets 20.
ProductCosts GetProductsCosts(const Configs::ProtobuffConfigContainer& balance, std::uint32_t kitchenId,
                              const std::map<std::uint32_t, std::uint32_t>& productQuality) {
    ProductCosts costs;
    const auto* costsConfig = balance.GetConfig<Configs::KitchenProductsCostsConfigEntity>();
    const auto* kitchens = balance.GetConfig<Configs::KitchenConfigEntity>();
    if (!costsConfig) return costs;
    for (const auto& product : *costsConfig->GetProductCosts(kitchenId)) {
        std::uint32_t cost = product.cost();
        const auto level = productQuality.find(std::uint32_t(product.producttypeid()));
        if (kitchens && level != productQuality.end()) {
            if (const auto kitchenProduct = kitchens->GetProduct(kitchenId, product.producttypeid()))
                if (const auto* grade = GetGrade(*kitchenProduct, level->second, SvConfigCommon::GradeTypeQuality))
                    cost = grade->params().cost();
        }
        costs[product.producttypeid()] = cost;
    }
    return costs;
}

// The player's skin is taken out for the draw and put back at the end, so the list may change
// order. The other skins keep theirs, so the same seed draws the same skin on a later call. The
// result is 0 when no other skin is left.
std::uint32_t GetBotSkin(std::vector<std::uint32_t>& availableSkins, std::uint32_t playerSkin,
                         std::int32_t randomSeed) {
    const auto taken = std::find(availableSkins.begin(), availableSkins.end(), playerSkin);
    const bool tookPlayerSkin = taken != availableSkins.end();
    if (tookPlayerSkin) availableSkins.erase(taken);
    std::uint32_t skin = 0;
    if (!availableSkins.empty()) {
        // The remainder keeps the seed's sign.
        const int index = std::abs(randomSeed % int(availableSkins.size()));
        // With 3 skins left, a seed of -7 leaves a remainder of -1 and so index 1. Taking the
        // absolute value of the seed itself would overflow for the lowest 32-bit number.
        skin = availableSkins[std::size_t(index)];
    }
    if (tookPlayerSkin) availableSkins.push_back(playerSkin);
    return skin;
}

std::optional<OfflineRoom> DescribeOfflineRoom(const Configs::ProtobuffConfigContainer& balance,
                                               const OfflineRoomInput& input) {
    const auto* levels = balance.GetConfig<Configs::LevelsConfigEntity>();
    const auto* environments = balance.GetConfig<Configs::EnvironmentConfigEntity>();
    const auto level = levels ? levels->GetLevelConfig(input.levelId) : nullptr;
    const auto environment = level && environments ? environments->GetEnvironment(level->environmentid()) : nullptr;
    if (!level || !environment) {
        BuilderLog().WithField("levelId", std::int64_t(input.levelId)).Error("no level or environment to build");
        return std::nullopt;
    }
    // `StartCell` reads the first and last start without a check, so an empty list has to stop the
    // build here.
    if (environment->characters().empty()) {
        BuilderLog()
            .WithField("environmentId", std::int64_t(environment->environmentid()))
            .Error("environment has no character start positions");
        return std::nullopt;
    }
    const SvConfigGame::LevelTutorial* tutorial =
        input.tutorial && input.tutorial->has_level() ? &input.tutorial->level() : nullptr;
    const bool isPlayerOnRightSide = tutorial && tutorial->isplayeronrightside();

    OfflineRoom room;
    std::uint32_t nextId = input.firstEntityId;
    // Devices are written before the cooks because `ApplyKitchenUpgrades` takes the first cell at
    // a position: if a cook shares that position, the device is still the one found.
    WriteDevices(balance.GetConfig<Configs::DeviceConfigEntity>(), *environment, room, nextId);

    room.playerStart = StartCell(*environment, false, isPlayerOnRightSide);
    *AddCell(room.env, room.playerStart, 0).mutable_content() =
        MakeContent(SvMessages::Character, nextId, OfflinePlayerCharacterId);
    SvMessages::GamePlayer& player = room.players.emplace_back(MakePlayer(OfflinePlayerCharacterId, input.player));
    if (tutorial) {
        for (const auto& booster : tutorial->availableboosters().active()) {
            auto* info = player.mutable_boosters()->add_active();
            info->set_id(booster.id());
            info->set_count(booster.count());
        }
        // Passive boosters get a fixed count of 1, while active ones carry the tutorial's count.
        for (const auto& booster : tutorial->availableboosters().passive()) {
            auto* info = player.mutable_boosters()->add_passive();
            info->set_id(booster.id());
            info->set_count(1);
        }
    }

    if (input.bot) {
        room.botStart = StartCell(*environment, true, isPlayerOnRightSide);
        SvMessages::LoadRoom::BotConfig& botConfig = room.botConfigs.emplace_back();
        botConfig.set_characterid(OfflineBotCharacterId);
        botConfig.set_complexityid(input.botComplexityId);
        *AddCell(room.env, room.botStart, 0).mutable_content() =
            MakeContent(SvMessages::Character, nextId, OfflineBotCharacterId);
        room.players.push_back(MakePlayer(OfflineBotCharacterId, *input.bot));
    }
    // The player's own cook has a bot difficulty too, for when a bot takes it over.
    SvMessages::LoadRoom::BotConfig& ownConfig = room.botConfigs.emplace_back();
    ownConfig.set_characterid(OfflinePlayerCharacterId);
    ownConfig.set_complexityid(1);

    // The chief is a copy of the player's side, skin included, under its own user id and name. It
    // gets a player record only: no cell, bot setting or product costs are written for it here.
    if (tutorial && tutorial->has_chefposition()) {
        RoomSide chief = input.player;
        chief.userId = "bot_chief";
        chief.name = input.chiefName;
        SvMessages::GamePlayer record = MakePlayer(OfflineChiefCharacterId, chief);
        record.clear_avatarinfo();
        room.players.push_back(std::move(record));
    }

    room.productsCosts[OfflinePlayerCharacterId] =
        GetProductsCosts(balance, input.kitchenId, input.player.upgrades.productQuality);
    if (input.bot)
        room.productsCosts[OfflineBotCharacterId] =
            GetProductsCosts(balance, input.kitchenId, input.bot->upgrades.productQuality);
    // This is the first unused id, from which later entities can be numbered without a clash.
    room.nextEntityId = nextId;
    return room;
}

// Merges both cooks' upgrades into one shared room. A cook's levels count for a device only if a
// path leads to it from that cook's start cell. With a null `bot`, the player's levels alone
// decide.
void ApplyKitchenUpgrades(OfflineRoom& room, const SvConfigGame::Environment& environment,
                          Paths::PathFinderServer& pathFinder, const KitchenUpgrades& player,
                          const KitchenUpgrades* bot) {
    const auto levelsOf = [](const KitchenUpgrades& upgrades, std::uint32_t type) {
        const auto found = upgrades.devices.find(type);
        return found == upgrades.devices.end() ? KitchenUpgrades::DeviceLevels{} : found->second;
    };
    for (const SvConfigGame::DeviceInfo& placement : environment.devices()) {
        const Coord at = Coord::From(placement.position());
        SvMessages::Cell* cell = nullptr;
        for (SvMessages::Cell& candidate : *room.env.mutable_cells())
            if (candidate.has_position() && Coord::From(candidate.position()) == at) {
                cell = &candidate;
                break;
            }
        if (!cell) continue;  // off the grid: never written
        // The entity id ties the cell to its entry in the room's device list, so an existing entry
        // is updated and no second one is added.
        const std::uint32_t entityId = cell->content().entityid();
        SvMessages::Env::DeviceConfig* grade = nullptr;
        for (SvMessages::Env::DeviceConfig& entry : *room.env.mutable_devices())
            if (entry.deviceid() == entityId) {
                grade = &entry;
                break;
            }
        const std::uint32_t type = std::uint32_t(placement.devicetypeid());
        const KitchenUpgrades::DeviceLevels mine = levelsOf(player, type);
        const KitchenUpgrades::DeviceLevels bots = bot ? levelsOf(*bot, type) : KitchenUpgrades::DeviceLevels{};
        // A device stays hidden unless a cook who can reach it has a large enough amount. With
        // `extraorder` 2, a player amount of 1 votes to hide (1 < 2), but a bot amount of 2 does
        // not, so the device is shown. One that neither cook can reach is hidden whatever the
        // levels.
        bool hide = true;
        if (pathFinder.FindNearestPath(room.playerStart, at)) {
            hide = mine.amount < placement.extraorder();
            if (mine.quality != 0) {
                if (!grade) {
                    grade = room.env.add_devices();
                    grade->set_deviceid(entityId);
                }
                grade->set_gradelevel(mine.quality);
            }
        }
        if (bot && pathFinder.FindNearestPath(room.botStart, at)) {
            hide = hide && bots.amount < placement.extraorder();
            if (bots.quality != 0) {
                // The higher quality wins on a device both cooks reach: 3 from the player and 5
                // from the bot give 5.
                if (grade) {
                    grade->set_gradelevel(std::max(grade->gradelevel(), bots.quality));
                } else {
                    grade = room.env.add_devices();
                    grade->set_deviceid(entityId);
                    grade->set_gradelevel(bots.quality);
                }
            }
        }
        if (hide) {
            // Clearing also drops the ware or product inside, so the item id is read first. The
            // cell itself remains, with its old ids and type `None`.
            const std::uint32_t itemId = cell->content().itemid();
            cell->mutable_content()->Clear();
            cell->mutable_content()->set_type(SvMessages::None);
            cell->mutable_content()->set_entityid(entityId);
            cell->mutable_content()->set_itemid(itemId);
        }
    }
}

// The first record wins for duplicates: a second kitchen with the same id is skipped whole, and a
// repeated device or product type does not replace the earlier one, since `try_emplace` leaves
// existing entries alone.
std::map<std::uint32_t, KitchenUpgrades> KitchenUpgradesOf(const pdata::Kitchens& kitchens) {
    std::map<std::uint32_t, KitchenUpgrades> result;
    for (const auto& info : kitchens.kitchens()) {
        const auto [entry, first] = result.try_emplace(info.id());
        if (!first) continue;
        KitchenUpgrades& upgrades = entry->second;
        for (const auto& device : info.devices())
            upgrades.devices.try_emplace(std::uint32_t(device.typeid_()),
                                         KitchenUpgrades::DeviceLevels{QualityLevel(device), AmountLevel(device)});
        for (const auto& product : info.products())
            upgrades.productQuality.try_emplace(std::uint32_t(product.typeid_()), QualityLevel(product));
    }
    return result;
}

}  // namespace Zestory

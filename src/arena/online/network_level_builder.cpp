/*
 * Turns a room message into a playable level in two phases. The constructor checks the room, makes
 * the level with its controllers and fills the pool data; when the room is absent or refused it
 * returns before that, and each later build step then does nothing. The steps initialise timers,
 * devices, customers and characters, and FinishBuild passes the level's configuration, the
 * products queue and the boosters to controllers made earlier. `levelData` keeps the room message
 * alive in between, because FinishBuild reads it again.
 */
#include "arena/online/network_level_builder.h"

#include <set>

#include "actors/characters/character_controller.h"
#include "actors/customers/customer_controllers.h"
#include "bots/brain/bot_complexity_controller.h"
#include "configs/booster_configs.h"
#include "configs/config_container.h"
#include "configs/event_configs.h"
#include "configs/kitchen_configs.h"
#include "configs/kitchen_content_configs.h"
#include "configs/progression_configs.h"
#include "kitchen/devices/device_controller.h"
#include "level/boosters/active_boosters.h"
#include "level/boosters/passive_boosters.h"
#include "level/countdown/timer_controller.h"
#include "level/input/game_input.h"
#include "level/level_presenter.h"
#include "level/teleport/product_generator_controller.h"
#include "level/teleport/teleport_controller.h"
#include "schema/message_text.h"

namespace Zestory {

NetworkLevelBuilder::NetworkLevelBuilder(LevelContext& context, NetworkLevelData data)
    : LevelBuilder(context), levelData(std::move(data)) {
    if (!levelData.NetworkRoomData) {
        log.Error("no room to build");
        return;
    }
    const SvMessages::LoadRoom& room = *levelData.NetworkRoomData;
    // The code below relies on this check: it dereferences the events config and the player's own
    // seat without testing them again.
    if (const auto problem = Problem(room)) {
        log.WithField("loadRoom", MessageText(room)).Error("can't build the room: " + *problem);
        return;
    }
    const Configs::ProtobuffConfigContainer& balance = context.balance;
    const std::uint32_t levelId = room.activityinfo().levelid();
    const std::uint32_t kitchenId =
        balance.GetConfig<Configs::EventsConfigEntity>()->GetKitchenId(room.activityinfo().activityid());
    const auto* forms = balance.GetConfig<Configs::KitchenFormsConfigEntity>();
    // The balance may have no form for this level; an empty form then stands in, and with a width
    // of 0 CleanEnv counts every cell as off the grid.
    const auto form = forms ? forms->GetKitchenForm(levelId) : nullptr;
    const SvMessages::GamePlayer* own = FindPlayer(context.player.userId, room.players());
    InitializeLevel(room, kitchenId, form ? *form : SvConfigGame::ConfigKitchenForms::KitchenForm{},
                    own->characterid());
    // Filled only for an accepted room, so GetPoolData returns null after either early return.
    poolData.emplace(balance, room, kitchenId);
}

// The first failed check decides the message, and the order matters: the activity and level
// lookups at the end read ActivityInfo, whose presence is tested at the start.
std::optional<std::string> NetworkLevelBuilder::Problem(const SvMessages::LoadRoom& room) const {
    if (!room.has_activityinfo()) return "no ActivityInfo";
    if (!room.has_env()) return "no Env";
    if (!FindPlayer(context.player.userId, room.players())) return "the signed-in player is not among the players";
    std::set<std::uint32_t> characterIds;
    // Cook ids must be unique because prices are kept by cook id: with ids 3, 5, 3 the two cooks
    // numbered 3 would share one price table. The third insert fails here and the room is refused.
    for (const auto& player : room.players())
        if (!characterIds.insert(player.characterid()).second)
            return "character " + std::to_string(player.characterid()) + " is given twice";
    const auto* events = context.balance.GetConfig<Configs::EventsConfigEntity>();
    if (!events || !events->GetActivity(room.activityinfo().activityid())) return "unknown activity";
    const auto* levels = context.balance.GetConfig<Configs::LevelsConfigEntity>();
    if (!levels || !levels->GetLevelConfig(room.activityinfo().levelid())) return "unknown level";
    return std::nullopt;
}

// Copies the whole Env and then rebuilds only its cells, so its other fields come through
// unchanged. On a grid of 10 by 8, x runs from 0 to 9 and y from 0 to 7: a cell at (10, 3) is
// skipped, one at (9, 7) stays. Presence is tested first, since the later tests read the position
// and the content.
SvMessages::Env NetworkLevelBuilder::CleanEnv(const SvMessages::LoadRoom& room, int width, int height) const {
    SvMessages::Env env = room.env();
    env.clear_cells();
    for (const SvMessages::Cell& cell : room.env().cells()) {
        const char* problem = nullptr;
        if (!cell.has_position() || !cell.has_content())
            problem = "a cell without Position or Content";
        else if (cell.position().x() < 0 || cell.position().y() < 0 || cell.position().x() >= width ||
                 cell.position().y() >= height)
            problem = "a cell off the grid";
        else if (cell.content().type() == SvMessages::Character &&
                 !std::any_of(room.players().begin(), room.players().end(),
                              [&](const auto& p) { return p.characterid() == cell.content().itemid(); }))
            problem = "a cook that is no participant";
        if (problem) {
            log.WithField("cell", MessageText(cell)).Error(std::string("skipped ") + problem);
            continue;
        }
        *env.add_cells() = cell;
    }
    return env;
}

void NetworkLevelBuilder::InitializeLevel(const SvMessages::LoadRoom& room, std::uint32_t kitchenId,
                                          const SvConfigGame::ConfigKitchenForms::KitchenForm& form,
                                          std::uint32_t playerCharacterId) {
    std::vector<SvMessages::GamePlayer> players(room.players().begin(), room.players().end());
    level =
        std::make_unique<GameLevel>(context, room.activityinfo().activityid(), room.activityinfo().levelid(),
                                    CleanEnv(room, form.width(), form.height()), std::move(players), kitchenId, form);
    // A reference to the level object itself, so the lambdas below that capture it do not depend
    // on the local `level` expression or on the builder; they need only the level to be alive.
    GameLevel& made = *level;
    MakeKitchenControllers(GetCharacterProductsCost(room.players()));
    // The countdown runs from the room's arrival until the level starts.
    auto countdown = std::make_shared<TimerController>(levelData.TimeStamp, [&made] { return made.Time(); });
    made.SetTimerController(countdown);
    made.PlayerCharacterId = playerCharacterId;
    made.gameInput = std::make_shared<GameInput>(made, playerCharacterId, true);
    made.productGeneratorController = std::make_shared<ProductGeneratorController>(made);
    made.teleportController = std::make_shared<TeleportController>(made);
    ILevelPresenter& presenter = context.presenter;
    // The handler holds the presenter and not the builder, so it can run after the builder is
    // gone.
    made.StartGameEvent.Add(made, [&presenter](IGameLevel& l) { presenter.TutorialLevelStarted(l); });

    made.SetCustomerController(std::make_shared<OnlineCustomerController>(made));
    made.SetCharacterController(std::make_shared<CharacterController>(made));
    // Done once both controllers exist, because the device level needs to reach customers and
    // cooks. A device controller of another type, or none, is passed over.
    if (auto* devices = dynamic_cast<DeviceController*>(made.GetDeviceController())) {
        devices->Level().customers = made.GetCustomerController();
        devices->Level().characters = made.GetCharacterController();
    }
    made.activeBoostersController = std::make_shared<ActiveBoostersController>(made);
    made.passiveBoostersController = std::make_shared<PassiveBoostersController>(made);
    // The bot controller takes both by reference, so it is made only when the level has statistics
    // and a timer controller.
    if (made.stats && made.GetTimerController())
        made.botComplexityController = std::make_shared<Bots::BotComplexityController>(
            *made.GetTimerController(), *made.stats, made.GetConfig().goaltype(), context.presenter);
}

// The result points into the given list, so it is valid only while that message lives unchanged.
const SvMessages::GamePlayer* NetworkLevelBuilder::FindPlayer(
    const std::string& userId, const google::protobuf::RepeatedPtrField<SvMessages::GamePlayer>& players) {
    for (const auto& player : players)
        if (player.userid() == userId) return &player;
    return nullptr;
}

CharactersProductsCosts NetworkLevelBuilder::GetCharacterProductsCost(
    const google::protobuf::RepeatedPtrField<SvMessages::GamePlayer>& players) {
    CharactersProductsCosts costs;
    for (const auto& player : players) {
        // The lookup creates the entry, so a cook without products still gets an empty price
        // table. Adding a price never overwrites one: product type 7 listed at 10 and then at 12
        // stays at 10.
        ProductCosts& prices = costs[player.characterid()];
        for (const auto& product : player.products()) prices.emplace(product.typeid_(), product.cost());
    }
    return costs;
}

void NetworkLevelBuilder::BuildTimers() {
    if (level) level->SetTimers();
}

void NetworkLevelBuilder::BuildDevices() {
    if (!level) return;
    level->InitializeDevices();
    // Set after the devices are initialised, so the flag is not up while they are still being
    // made.
    level->IsInitializedDevices = true;
}

void NetworkLevelBuilder::BuildCustomers() {
    if (!level) return;
    level->InitializeCustomers();
}

void NetworkLevelBuilder::BuildCharacters() {
    if (!level) return;
    level->InitializeCharacters();
    level->IsInitializedCharacters = true;
}

void NetworkLevelBuilder::FinishBuild() {
    if (!level) return;
    level->IsInitialized = true;
    // A level exists only if the constructor was given a room, so the pointer needs no new test
    // here.
    const SvMessages::LoadRoom& room = *levelData.NetworkRoomData;
    // The lookup is tested once more, and `config` may be null; both Init calls below then receive
    // a null configuration.
    const auto* levels = context.balance.GetConfig<Configs::LevelsConfigEntity>();
    const auto config = levels ? levels->GetLevelConfig(room.activityinfo().levelid()) : nullptr;
    level->teleportController->Init(config.get());
    // A null queue pointer stands for a room that names no products queue, which differs from a
    // queue that is present but empty.
    level->productGeneratorController->Init(room.has_productsqueuemsg() ? &room.productsqueuemsg() : nullptr,
                                            config.get());
    // The device views send their taps to the level input: the room's views do that for every level.
    if (const auto* boosters = context.balance.GetConfig<Configs::BoostersConfigEntity>()) {
        level->activeBoostersController->Init(*boosters, level->GamePlayers());
        level->passiveBoostersController->Init(*boosters, level->GamePlayers());
    }
}

}  // namespace Zestory

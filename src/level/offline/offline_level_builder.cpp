/*
 * Builds a level that runs without a server, with the player and, unless a tutorial forbids it, a
 * bot as partner. The constructor gathers both sides from the profile and the configs, has the
 * room described, and creates the level with its controllers. The Build steps then fill the level
 * with grid, timers, devices, cooks and customers, and FinishBuild marks it initialized and starts
 * the boosters. When the room cannot be described `level` stays null, and the steps check for that
 * before they touch it.
 */
#include "level/offline/offline_level_builder.h"

#include "actors/characters/character_controller.h"
#include "actors/customers/customer_controller.h"
#include "actors/customers/customer_controllers.h"
#include "bots/brain/bot_complexity_controller.h"
#include "configs/booster_configs.h"
#include "configs/bot_configs.h"
#include "configs/config_container.h"
#include "configs/event_configs.h"
#include "configs/kitchen_configs.h"
#include "configs/kitchen_content_configs.h"
#include "configs/progression_configs.h"
#include "kitchen/devices/device_controller.h"
#include "kitchen/products/product_controller.h"
#include "kitchen/wares/ware_controller.h"
#include "level/boosters/active_boosters.h"
#include "level/boosters/passive_boosters.h"
#include "level/countdown/timer_controller.h"
#include "level/input/game_input.h"
#include "level/level_presenter.h"
#include "level/offline/offline_level_controller.h"

namespace Zestory {

OfflineLevelBuilder::OfflineLevelBuilder(LevelContext& context, OfflineLevelData data)
    : LevelBuilder(context), levelData(std::move(data)) {
    const Configs::ProtobuffConfigContainer& balance = context.balance;
    const auto* levels = balance.GetConfig<Configs::LevelsConfigEntity>();
    const auto* environments = balance.GetConfig<Configs::EnvironmentConfigEntity>();
    const auto levelConfig = levels ? levels->GetLevelConfig(levelData.levelId) : nullptr;
    // Kept as a member because BuildGrid needs the device placements again for the upgrades.
    if (levelConfig && environments) levelEnvironment = environments->GetEnvironment(levelConfig->environmentid());
    if (const auto* events = balance.GetConfig<Configs::EventsConfigEntity>())
        kitchenId = events->GetKitchenId(levelData.activityId);
    const SvConfigGame::Tutorial::Item* tutorial = levelData.tutorialLevelConfig.get();
    // The bot plays unless a tutorial item has a level part that disables it; a level without a
    // tutorial has one.
    isBotActive = !(tutorial && tutorial->has_level() && tutorial->level().isbotdisabled());

    const LevelPlayerProfile& profile = context.player;
    player.skinId = profile.skinId;
    player.userId = profile.userId;
    player.name = profile.playerName;
    const auto* skins = balance.GetConfig<Configs::SkinsConfigEntity>();
    // A missing skins config or an unknown skin gives avatar 0.
    const auto avatarOf = [skins](std::uint32_t skin) {
        return skins ? skins->GetAvatarId(SvConfigCommon::SkinID(skin)).value_or(0) : 0u;
    };
    player.avatarId = avatarOf(player.skinId);
    // A kitchen the profile has no entry for leaves the player's upgrades at their defaults.
    if (const auto upgrades = profile.kitchens.find(kitchenId); upgrades != profile.kitchens.end())
        player.upgrades = upgrades->second;

    OfflineRoomInput input;
    input.levelId = levelData.levelId;
    input.kitchenId = kitchenId;
    input.tutorial = tutorial;
    input.player = player;
    input.chiefName = profile.chiefName;
    if (isBotActive) {
        const auto* botLevels = balance.GetConfig<Configs::BotLevelsConfigEntity>();
        const auto* botGrades = balance.GetConfig<Configs::BotGradesConfigEntity>();
        // The bot is drawn anew on every build; only its skin follows the level data's seed.
        botId = botLevels ? botLevels->GetBotIdVariant(levelData.levelId, context.random) : 0;
        input.botComplexityId = botLevels ? botLevels->GetComplexityId(levelData.levelId) : 0;
        // From here on `bot` holds a value, which BuildGrid takes as the sign that there are bot
        // upgrades to apply.
        RoomSide& side = bot.emplace();
        side.skinId = GetBotSkin(*context.botSkins, player.skinId, levelData.randomSeed);
        side.avatarId = avatarOf(side.skinId);
        side.userId = "bot";
        side.name = profile.partnerName;
        if (botGrades) {
            // Levels, not costs: the costs come from the kitchen's grades of these levels.
            std::map<SvConfigCommon::ProductTypeID, std::uint32_t> levels;
            botGrades->FillBotProductsGrade(botId, levels);
            for (const auto& [type, level] : levels) side.upgrades.productQuality[std::uint32_t(type)] = level;
            // The bot's device grades are filled for the device types placed in this environment,
            // keyed by type, so several devices of one type share an entry.
            if (levelEnvironment)
                for (const auto& placement : levelEnvironment->devices())
                    side.upgrades.devices[std::uint32_t(placement.devicetypeid())] = {
                        botGrades->GetBotDeviceGradeQuality(botId, placement.devicetypeid()),
                        botGrades->GetBotDeviceGradeAmount(botId, placement.devicetypeid())};
        }
        input.bot = side;
    }
    std::optional<OfflineRoom> described = DescribeOfflineRoom(balance, input);
    if (!described) return;  // logged; the load stops without a level
    room = std::move(*described);
    InitializeLevel();
    // Comes after the early return, so the pool data exists just for a room that was described.
    poolData.emplace(balance, room.env, room.players, levelData.levelId, kitchenId, botId, player.upgrades);
}

// Creates the level and wires its controllers. The order matters: later controllers take the
// level, the countdown or the customer controller made before them.
void OfflineLevelBuilder::InitializeLevel() {
    const auto* forms = context.balance.GetConfig<Configs::KitchenFormsConfigEntity>();
    const auto form = forms ? forms->GetKitchenForm(levelData.levelId) : nullptr;
    // A level without a kitchen form gets an empty one.
    level = std::make_unique<GameLevel>(context, levelData.activityId, levelData.levelId, room.env, room.players,
                                        kitchenId, form ? *form : SvConfigGame::ConfigKitchenForms::KitchenForm{});
    MakeKitchenControllers(room.productsCosts);
    level->PlayerCharacterId = OfflinePlayerCharacterId;
    level->gameInput = std::make_shared<GameInput>(*level, OfflinePlayerCharacterId, false);
    level->arenaElementsState = levelData.arenaElementsState;
    GameLevel& made = *level;
    // The clock function refers to the level, so the countdown must not be asked for the time once
    // the level is gone.
    auto countdown = std::make_shared<TimerController>(made.Time(), [&made] { return made.Time(); });
    countdown->SetLevelDuration(made.GetConfig().timerms());
    level->SetTimerController(countdown);
    level->SetCustomerController(std::make_shared<OfflineCustomerController>(made));
    level->SetCharacterController(std::make_shared<CharacterController>(made));
    // The devices ask the cooks which cells they can reach (a thrown-away bowl goes back to a box
    // its cook can reach).
    if (auto* devices = dynamic_cast<DeviceController*>(level->GetDeviceController())) {
        // Possible from this point, as both controllers have just been set; earlier the devices
        // would be handed pointers from before that.
        devices->Level().customers = level->GetCustomerController();
        devices->Level().characters = level->GetCharacterController();
    }
    level->activeBoostersController = std::make_shared<ActiveBoostersController>(made);
    level->passiveBoostersController = std::make_shared<PassiveBoostersController>(made);
    // The controller takes the statistics by reference, so a level without them gets none.
    if (level->stats)
        level->botComplexityController = std::make_shared<Bots::BotComplexityController>(
            *countdown, *level->stats, made.GetConfig().goaltype(), context.presenter);
    level->offlineLevelController = std::make_shared<OfflineLevelController>(
        made, countdown.get(), made.GetCustomerController(), made.GetConfig(), levelData.tutorialLevelConfig);
    ILevelPresenter& presenter = context.presenter;
    // The three handlers hold the presenter by reference, so it has to outlive the level's events.
    level->StartGameEvent.Add(made, [&presenter](IGameLevel& l) { presenter.TutorialLevelStarted(l); });
    level->OnPreStartGameEvent.Add(made, [&presenter](IGameLevel& l) { presenter.TutorialLevelPreStart(l); });
    level->BeforeLevelReleaseEvent.Add(made, [&presenter](IGameLevel& l) { presenter.TutorialLevelReleasing(l); });
    // Matches the condition under which the constructor filled `bot`.
    if (isBotActive) level->AddBotId(OfflineBotCharacterId);
}

void OfflineLevelBuilder::BuildGrid() {
    LevelBuilder::BuildGrid();
    if (!level || !levelEnvironment || !level->GetPathFinder()) return;
    // The environment is copied out of the level, upgraded inside `room` and written back below,
    // so both hold the same upgraded one afterwards. The base step runs first because the upgrades
    // need its path finder.
    room.env = level->Env();
    ApplyKitchenUpgrades(room, *levelEnvironment, *level->GetPathFinder(), player.upgrades,
                         bot ? &bot->upgrades : nullptr);
    level->MutableEnv() = room.env;
}

void OfflineLevelBuilder::BuildTimers() {
    if (level) level->SetTimers();
}

void OfflineLevelBuilder::BuildDevices() {
    if (!level) return;
    level->InitializeDevices();
    level->IsInitializedDevices = true;
}

void OfflineLevelBuilder::BuildCharacters() {
    if (!level) return;
    if (ICharacterController* characters = level->GetCharacterController()) {
        // Complexities are registered before the cooks are created in the loop below.
        for (const auto& config : room.botConfigs)
            characters->AddCharacterComplexity(config.characterid(), config.complexityid());
        for (const SvMessages::Cell& cell : level->Env().cells()) {
            // The cooks come from the cells of the environment: the content's item id is the
            // character id, and its entity id becomes the cook's uid on creation.
            if (cell.content().type() != SvMessages::Character) continue;
            Characters::CreateCharacterInfo info;
            info.Level = level.get();
            info.ID = cell.content().itemid();
            info.StartCell = level->GetGrid().GetCell(Coord::From(cell.position()));
            info.PlayerInfo = level->GetGamePlayerByCharacterId(info.ID);
            info.NetID = std::int32_t(cell.content().entityid());
            characters->CreateCharacter(info);
        }
        const SvConfigGame::Tutorial::Item* tutorial = levelData.tutorialLevelConfig.get();
        // The chief appears just in a tutorial level that gives a position for it, and just when
        // the grid has a cell there.
        if (tutorial && tutorial->has_level() && tutorial->level().has_chefposition()) {
            if (Cell* cell = level->GetGrid().GetCell(Coord::From(tutorial->level().chefposition()))) {
                characters->CreateChief(*level, *cell);
                context.presenter.PlaceChiefView();
            }
        }
        // Runs after the loop and the chief, when the cooks of the environment exist.
        characters->InitCharacters(level->Env());
    }
    level->IsInitializedCharacters = true;
}

void OfflineLevelBuilder::BuildCustomers() {
    if (!level) return;
    // The countdown starts from the full level time, the same value InitializeLevel set as its
    // duration.
    if (ITimerController* countdown = level->GetTimerController()) countdown->SetTimeLeft(level->GetConfig().timerms());
    if (ICustomerController* customers = level->GetCustomerController())
        customers->Initialize(level->GetConfig().customers());
    level->IsInitializedCustomers = true;
}

void OfflineLevelBuilder::FinishBuild() {
    if (!level) return;
    level->IsInitialized = true;
    if (const auto* boosters = context.balance.GetConfig<Configs::BoostersConfigEntity>()) {
        // Both booster controllers were created in InitializeLevel, so they exist whenever the
        // level does. Without a boosters config they stay uninitialized, while the level still
        // counts as initialized.
        level->activeBoostersController->Init(*boosters, level->GamePlayers());
        level->passiveBoostersController->Init(*boosters, level->GamePlayers());
    }
}

}  // namespace Zestory

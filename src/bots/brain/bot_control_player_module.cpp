/*
 * Gathers what the level offers into a world model, builds the decision loop beside it, and steps
 * both from the cook's update event. Start subscribes and sets the first area, Update runs the
 * loop and then the model, and Release undoes the subscription and disposes both. Release is
 * final: a released host cannot be started again.
 */
#include "bots/brain/bot_control_player_module.h"

#include <string>

#include "base/loop.h"
#include "bots/brain/level_arena_tasks_controller.h"
#include "common/game_config/config_initial_data.pb.h"
#include "configs/bot_configs.h"
#include "configs/config_container.h"
#include "kitchen/devices/device_controller.h"
#include "level/game_level.h"

namespace Zestory::Characters {
namespace {

// A level without a device controller gives an empty span, so the model is built over no devices.
std::span<BaseDevice* const> Devices(const GameLevel& level) {
    const IDeviceController* devices = level.GetDeviceController();
    if (!devices) return {};
    return devices->Devices();
}

std::shared_ptr<const SvConfigGame::ConfigBotLevels> BotLevels(GameLevel& level) {
    const auto* entity = level.Context().balance.GetConfig<Configs::BotLevelsConfigEntity>();
    return entity ? entity->Config() : nullptr;
}

// A balance without restrictions blocks nothing.
const Configs::BotRestrictionsConfigEntity* Restrictions(GameLevel& level) {
    return dynamic_cast<const Configs::BotRestrictionsConfigEntity*>(
        level.Context().balance.Entity(SvConfigCommon::ConfigDataTypeBotRestrictions));
}

}  // namespace

BotControlPlayerModule::BotControlPlayerModule(GameLevel& gameLevel, BaseCharacter& character)
    : level(&gameLevel),
      controlledPlayer(&character),
      random(gameLevel.Context().random.Fork("bots " + std::to_string(character.Id()))),
      isCoop(gameLevel.IsCoop()),
      paused(gameLevel.IsPaused()) {
    const MixController& mix = gameLevel.Context().mix;
    // When the mix has no graphs, the default, empty recipes config is used and the mix is not
    // asked for one.
    const Bots::WorldModelLevel world{
        Devices(gameLevel),
        gameLevel.GetGrid(),
        gameLevel.GetPathFinder(),
        mix,
        mix.Graphs().empty() ? SvConfigGame::ConfigRecipes::default_instance() : mix.RecipesConfig(),
        Restrictions(gameLevel)};
    availableItems = std::make_unique<Bots::CharacterCoopAvailableItemsController>(world, *this);
    // The loop is built last because it receives this host, through which the model can already be
    // reached.
    tasks = std::make_unique<Bots::Tasks::LevelArenaTasksController>(*this, gameLevel.LevelId(), BotLevels(gameLevel),
                                                                     gameLevel.Context().debugBotComplexity);
}

// Release uses the cook's update event, so the cook must still exist here unless the host was
// released before.
BotControlPlayerModule::~BotControlPlayerModule() { Release(); }

Bots::Tasks::ITasksController& BotControlPlayerModule::Tasks() const { return *tasks; }

Cell* BotControlPlayerModule::GetCell() const { return controlledPlayer->PathFollower().GetCell(); }

void BotControlPlayerModule::Start() {
    if (started || released) return;
    started = true;
    controlledPlayer->UpdateEvent.Add(*this, &BotControlPlayerModule::Update);
    const Cell* cell = GetCell();
    // The area is set before the model and the loop start, so both begin with it known. A missing
    // cell, or one without masks, gives 0.
    SetActiveArea(cell && !cell->AreasMasks.empty() ? cell->AreasMasks.front() : 0);
    availableItems->Start();
    tasks->Start();
}

void BotControlPlayerModule::SetActiveArea(std::uint64_t mask) {
    previousAreaMask = areaMask;
    if (mask == areaMask) return;
    // Stored before the event, so listeners read the new area. Going from 2 to 4 leaves 2 as the
    // previous mask; setting 4 again makes the previous mask 4 and raises nothing.
    areaMask = mask;
    AreaChangedEvent.Raise(mask);
}

void BotControlPlayerModule::Update(std::int64_t) {
    if (paused || released) return;
    tasks->Update();
    // A decision can release this host during the loop's step, and the disposed model must not be
    // stepped after that.
    if (released) return;
    availableItems->Update(level->Context().loop.Time().deltaTime);
}

void BotControlPlayerModule::Release() {
    if (released) return;
    // Set first, so a call that comes back here during the cleanup returns at once.
    released = true;
    paused = false;
    controlledPlayer->UpdateEvent.Remove(*this, &BotControlPlayerModule::Update);
    AreaChangedEvent.Clear();
    availableItems->Dispose();
    tasks->Dispose();
}

}  // namespace Zestory::Characters

#pragma once
// The bot on a cook: while a cook is bot-controlled, this host drives it through the same taps a
// player makes. It owns the bot's model of the kitchen (areas, devices, recipe plans) and its
// decision loop, steps both once per frame from the cook's own update, and knows the kitchen area
// the bot works in. A new host starts from nothing: no task, rule or area survives a release.

#include <cstdint>
#include <memory>

#include "actors/characters/base_character.h"
#include "base/lifetime.h"
#include "base/random.h"
#include "bots/tasks/task.h"
#include "bots/world/available_items_controller.h"

namespace Zestory {
class GameLevel;
struct Cell;
}  // namespace Zestory

namespace Zestory::Bots::Tasks {
class BaseTasksController;
}

namespace Zestory::Characters {

class BotControlPlayerModule final : public Bots::Tasks::IBotTaskHost, public ICharacterBot {
public:
    // Builds the world model over the level's devices and the decision loop for the cook's
    // complexity id; nothing runs until `Start`.
    BotControlPlayerModule(GameLevel& level, BaseCharacter& character);
    ~BotControlPlayerModule() override;
    BotControlPlayerModule(const BotControlPlayerModule&) = delete;

    // Follows the cook's updates, enters the area of the cook's cell, starts the model and the loop.
    void Start();
    // Copies the active mask into `PreviousAreaMask` even when unchanged; raises `AreaChangedEvent`
    // only on a change.
    void SetActiveArea(std::uint64_t areaMask) override;
    // The per-frame step; the level time is not used.
    void Update(std::int64_t time);

    // ICharacterBot
    // While paused the loop and the model take no step; an executing task still finishes on its
    // own events.
    void Pause(bool paused) override { this->paused = paused; }
    // Unbinds, disposes the world model and then the loop. Safe to call twice.
    void Release() override;

    // IBotAreaHost
    std::uint64_t AreaMask() const override { return areaMask; }

    // IBotTaskHost. The model and the loop stay readable, disposed, until the host is freed.
    std::uint64_t PreviousAreaMask() const override { return previousAreaMask; }
    BaseCharacter& ControlledPlayer() const override { return *controlledPlayer; }
    GameLevel& Level() const override { return *level; }
    Bots::IAvailableItemsController& AvailableItems() const override { return *availableItems; }
    Bots::Tasks::ITasksController& Tasks() const override;

    // The decision loop with its rules groups.
    Bots::Tasks::BaseTasksController& TasksController() const { return *tasks; }
    bool IsCoop() const { return isCoop; }
    bool IsPaused() const { return paused; }
    bool IsReleased() const { return released; }
    // The cook's current cell.
    Cell* GetCell() const;
    // The bot's own stream of chance.
    Zestory::Random& Random() { return random; }

private:
    GameLevel* level;
    BaseCharacter* controlledPlayer;
    Zestory::Random random;
    std::unique_ptr<Bots::CharacterCoopAvailableItemsController> availableItems;
    std::unique_ptr<Bots::Tasks::BaseTasksController> tasks;
    std::uint64_t areaMask = Bots::NoAreaMask;
    std::uint64_t previousAreaMask = Bots::NoAreaMask;
    bool isCoop = false;
    bool paused = false;
    bool started = false;
    bool released = false;
    double lastStepTime = -1;
};

}  // namespace Zestory::Characters

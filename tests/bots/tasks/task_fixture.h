#pragma once
// A real level for the bots' task tests: the level tests' small kitchen built by the offline
// builder on the stepped clock, cook 1 driven by a stand-in bot host with a real world model, and
// a stand-in decision loop whose candidates the test sets. Online, the cooks get an online input
// and the test plays the server's InputFINs.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "actors/characters/base_character.h"
#include "actors/characters/character_controller.h"
#include "bots/tasks/task.h"
#include "kitchen/devices/base_device.h"
#include "kitchen/devices/device_controller.h"
#include "level/game_level.h"
#include "level/input/game_input.h"
#include "level/level_fixture.h"
#include "level/offline/offline_level_builder.h"
#include "support/log_guard.h"

namespace Zestory::Bots::Testing {

using Tasks::ITask;
using Tasks::TaskPtr;

struct FakeTasksController : Tasks::ITasksController {
    const std::vector<TaskPtr>& AvailableTasks() const override { return available; }
    std::int32_t GetNextTaskId() override { return ++lastId; }
    // Raises the loop's event as the loop does after a task finished.
    void Finished(ITask& task) { TaskFinishedEvent.Raise(task); }

    std::vector<TaskPtr> available;
    std::int32_t lastId = 0;
};

struct FakeBot : Tasks::IBotTaskHost {
    FakeBot(GameLevel& level, BaseCharacter& character) : level(level), character(character) {
        model = std::make_unique<CharacterCoopAvailableItemsController>(
            WorldModelLevel{level.GetDeviceController()->Devices(), level.GetGrid(), level.GetPathFinder(),
                            level.Context().mix, level.Context().mix.RecipesConfig()},
            *this);
        model->Start();
    }
    ~FakeBot() override {
        if (model) model->Dispose();
    }

    std::uint64_t AreaMask() const override { return mask; }
    GameLevel& Level() const override { return level; }
    BaseCharacter& ControlledPlayer() const override { return character; }
    CharacterCoopAvailableItemsController& AvailableItems() const override { return *model; }
    Tasks::ITasksController& Tasks() const override { return loop; }
    std::uint64_t PreviousAreaMask() const override { return previous; }
    void SetActiveArea(std::uint64_t areaMask) override {
        previous = mask;
        if (areaMask == mask) return;
        mask = areaMask;
        AreaChangedEvent.Raise(areaMask);
    }

    GameLevel& level;
    BaseCharacter& character;
    mutable FakeTasksController loop;
    std::unique_ptr<CharacterCoopAvailableItemsController> model;
    std::uint64_t mask = 0;
    std::uint64_t previous = NoAreaMask;
};

// Keeps what an online level sends.
struct RecordingSink : IMatchMessageSink {
    void Send(const SvMessages::GameMessage& message) override { sent.push_back(message); }
    std::vector<SvMessages::GameMessage> sent;
};

// Cooks 0 and 1 stand on (1, 4) and (4, 4) and walk a cell a second; cook 1 is the bot.
struct TaskLevel {
    static constexpr std::uint32_t BotId = 1;

    explicit TaskLevel(bool online = false)
        : context{world.balance.container,
                  world.mix,
                  online ? GameMode::Master : GameMode::Offline,
                  world.loop,
                  world.levelClock,
                  Random(3),
                  world.presenter} {
        if (online) context.messages = &sink;
        Zestory::Testing::ExpectLogError offGrid("off the grid");
        Zestory::Testing::ExpectLogError noGrill("can't find device config");
        OfflineLevelData data;
        data.levelId = 1;
        data.activityId = 3;
        builder = std::make_unique<OfflineLevelBuilder>(context, data);
        level = LevelCollector().Build(*builder);
        if (online) {
            level->gameInput = std::make_shared<GameInput>(*level, 0, true);
            for (const auto& [id, cook] : level->GetCharacterController()->Characters())
                level->gameInput->AddCharacter(*cook);
        }
        level->StartLevel(level->Time(), true);
        bot = std::make_unique<FakeBot>(*level, Cook(BotId));
    }
    ~TaskLevel() {
        bot.reset();
        if (level) level->Release();
    }

    BaseCharacter& Cook(std::uint32_t id) { return *level->GetCharacterController()->GetCharacter(id); }
    BaseDevice& DeviceAt(Coord at) { return *level->GetGrid().GetCell(at)->device; }
    // One frame of `ms` with the level's update.
    void Frame(std::int64_t ms = 16) {
        world.Frame(ms);
        level->Update(level->Time());
    }
    // Frames until `done` holds, at most `seconds` of game time; whether it held.
    template <class F>
    bool RunUntil(F done, double seconds = 30) {
        for (double t = 0; t < seconds; t += 0.05) {
            if (done()) return true;
            Frame(50);
        }
        return done();
    }
    // The server confirms the bot's oldest unconfirmed input.
    void ServerFinishesInput(std::uint32_t characterId = BotId) {
        const Inputs::InputQueue& queue = level->gameInput->GetCharacterInput(characterId)->Queue();
        std::optional<Inputs::QueueItem> oldest;
        for (const auto& item : queue.Finished())
            if (!item.ServerFinished && !oldest) oldest = item;
        for (const auto& item : queue.Pending())
            if (!item.ServerFinished && !oldest) oldest = item;
        const std::uint32_t id = oldest ? oldest->Id : 0;
        SvMessages::InputFIN fin;
        fin.set_characterid(characterId);
        fin.set_inputid(id);
        SvMessages::CharacterStatus& status = *fin.mutable_state()->add_characters();
        status.set_characterid(characterId);
        status.set_inputid(id);
        status.mutable_timer()->set_starttime(oldest ? oldest->StartTime : 0);
        status.mutable_timer()->set_endtime(oldest ? oldest->EndTime : 0);
        level->gameInput->FinInput(fin);
        level->InputFinEvent.Raise(characterId, id);
    }

    template <class T, class Data = std::nullptr_t>
    std::shared_ptr<T> Make(std::uint32_t weight = 10, std::shared_ptr<Data> data = nullptr, std::uint32_t group = 1) {
        return Tasks::MakeTask<T>(group, weight, bot->loop.GetNextTaskId(), bot.get(), std::move(data));
    }

    Zestory::Testing::LevelWorld world;
    RecordingSink sink;
    LevelContext context;
    std::unique_ptr<OfflineLevelBuilder> builder;
    GameLevel* level = nullptr;
    std::unique_ptr<FakeBot> bot;
};

// Counts the finishes of a task.
struct FinishCounter : Trackable {
    explicit FinishCounter(ITask& task) {
        task.FinishEvent.Add(*this, [this](ITask&) { ++count; });
    }
    int count = 0;
};

}  // namespace Zestory::Bots::Testing

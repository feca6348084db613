#pragma once
// One unit of bot work, and the bot and decision loop as a task sees them.
//
// A rule creates a task, initialises it with its rules group, weight, id, bot and data record, and
// hands it to the loop's conveyor. The loop offers the waiting tasks of its current group whose
// `CanExecute` holds, picks one by weight and calls `Execute`; the task says it is over by raising
// `FinishEvent`. Most tasks tap one cell through the bot character's input, exactly as a player's
// tap does, and wait for the walk (and, online, the server's InputFIN) to end. A task is executed
// at most once; a rule that keeps a kind of work going creates a fresh one.
//
// Tasks sit in several lists at once and may be disposed more than once: `Dispose` is safe to
// repeat, and a disposed task hears nothing and tells nothing.

#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/event.h"
#include "base/lifetime.h"
#include "base/routine.h"
#include "bots/world/available_items_controller.h"
#include "level/grid/coord.h"

namespace Zestory {
class BaseCharacter;
class GameLevel;
class PathFollower2;
}  // namespace Zestory

namespace Zestory::Bots::Tasks {

enum class TaskStatus : std::int32_t {
    None = 0,
    Waiting = 1,
    Executed = 2,
    Completed = 3,
    InternalStopped = 4,
    Aborted = 5,
    Disposed = 6,
};

const char* ToString(TaskStatus status);

class ITask;
using TaskPtr = std::shared_ptr<ITask>;

// The decision loop, as its tasks see it.
class ITasksController {
public:
    virtual ~ITasksController() = default;
    // After every finished task, with it.
    Event<ITask&> TaskFinishedEvent;
    // The candidates of the latest decision.
    virtual const std::vector<TaskPtr>& AvailableTasks() const = 0;
    // A fresh task id for this bot, from 1 up.
    virtual std::int32_t GetNextTaskId() = 0;
};

// What a task needs of the bot that runs it; the bot's host implements it. Its area mask is the
// one the world model follows.
class IBotTaskHost : public IBotAreaHost, public Trackable {
public:
    virtual GameLevel& Level() const = 0;
    virtual BaseCharacter& ControlledPlayer() const = 0;
    virtual IAvailableItemsController& AvailableItems() const = 0;
    virtual ITasksController& Tasks() const = 0;
    // The mask before the latest `SetActiveArea`; NoAreaMask at first.
    virtual std::uint64_t PreviousAreaMask() const = 0;
    // The previous area takes the current one; a different mask becomes current and is announced.
    virtual void SetActiveArea(std::uint64_t areaMask) = 0;
    // The world model's view of the controlled character.
    Coord Position() const override;
    std::uint32_t CharacterId() const override;
};

class ITask : public Trackable {
public:
    // Raised with the task itself when it is over.
    Event<ITask&> FinishEvent;

    virtual std::uint32_t ComplexityRulesGroupId() const = 0;
    virtual std::uint32_t Weight() const = 0;
    virtual std::int32_t UId() const = 0;
    virtual IBotTaskHost* Bot() const = 0;
    virtual const std::any& InputData() const = 0;
    virtual TaskStatus GetTaskStatus() const = 0;

    // `data` holds the kind's record as a std::shared_ptr, or nothing.
    virtual void Initialize(std::uint32_t complexityRulesGroupId, std::uint32_t weight, std::int32_t uid,
                            IBotTaskHost* bot, std::any data) = 0;
    virtual bool CanExecute() = 0;
    virtual void Abort() = 0;
    virtual void Execute() = 0;
    virtual void Dispose() = 0;

    // 0 for this task itself, 1 for none, else the other's weight against this one's: sorting by
    // it puts the heavier task first.
    virtual int CompareTo(const ITask* other) const = 0;
    // Same id.
    virtual bool Equals(const ITask* other) const = 0;
    // "ShortIdleTask(UId 3, Weight 10, Status Waiting)"
    virtual std::string ToString() const = 0;
};

// Marks the idle tasks, which other tasks count among the finished ones.
class IIdleTask {
public:
    virtual ~IIdleTask() = default;
};

class BaseTask : public ITask {
public:
    static constexpr std::uint32_t DisposedWeight = 0xFFFFFFFFu;

    BaseTask() = default;
    BaseTask(const BaseTask&) = delete;

    std::uint32_t ComplexityRulesGroupId() const override { return complexityRulesGroupId; }
    std::uint32_t Weight() const override { return weight; }
    std::int32_t UId() const override { return uid; }
    IBotTaskHost* Bot() const override { return bot.Get(); }
    const std::any& InputData() const override { return inputData; }
    TaskStatus GetTaskStatus() const override { return status; }

    void Initialize(std::uint32_t complexityRulesGroupId, std::uint32_t weight, std::int32_t uid, IBotTaskHost* bot,
                    std::any data) override;
    bool CanExecute() override { return true; }
    void Abort() override { status = TaskStatus::Aborted; }
    void Execute() override { status = TaskStatus::Executed; }
    void Dispose() override;
    int CompareTo(const ITask* other) const override;
    bool Equals(const ITask* other) const override { return other && uid == other->UId(); }
    std::string ToString() const override;

    // The kind's name, for the text form.
    virtual const char* Name() const = 0;

    bool IsGetSyncState() const { return isGetSyncState; }
    bool IsGetFinishSyncArrived() const { return isGetFinishSyncArrived; }

    // The listeners of the tap; kinds that tap differently override them.
    // Offline arrival.
    virtual void OnFinishAction();
    // Network arrival.
    virtual void OnFinishSyncedArrivedAction();
    virtual void OnInputFinAction(std::uint32_t characterId, std::uint32_t inputId);

protected:
    // Status Completed, then FinishEvent.
    virtual void InvokeFinishEvent();
    // Taps `coord` for the bot character and waits for the walk's end (and online the InputFIN).
    virtual void SendInput(Coord coord, std::uint32_t botId);

    // The bot character's id; 0 without a bot.
    std::uint32_t BotId() const;
    // The bot character, or null once the bot is gone.
    BaseCharacter* Character() const;
    // The level the bot plays, or null once it is gone.
    GameLevel* CurrentLevel() const { return level.Get(); }
    // The bot character's walker, or null once it is gone.
    PathFollower2* Walker() const { return follower.Get(); }
    bool IsOffline() const;
    // Whether an input of that character is queued or finished but not yet confirmed by the server.
    bool AwaitsInputFin(std::uint32_t characterId) const;
    // Taps the device's cell for the bot character, or finishes at once when there is no device.
    void TapOrFinish(const BaseDevice* device);
    // Runs `action` after `seconds` of game time, unless this task dies or the handle is stopped.
    RoutineHandle StartDelayed(double seconds, std::function<void()> action);
    // The game clock in seconds, at the start of the current frame.
    double Now() const;
    void RemoveArrivalListeners();
    void RemoveInputFinListener();

    std::uint32_t complexityRulesGroupId = 0;
    std::uint32_t weight = 0;
    std::int32_t uid = 0;
    Ref<IBotTaskHost> bot;
    std::any inputData;
    TaskStatus status = TaskStatus::None;
    bool isGetSyncState = false;
    bool isGetFinishSyncArrived = false;

private:
    Ref<GameLevel> level;
    Ref<PathFollower2> follower;
};

// A task with a data record of type T.
template <class T>
class BaseDataTask : public BaseTask {
public:
    void Initialize(std::uint32_t complexityRulesGroupId, std::uint32_t weight, std::int32_t uid, IBotTaskHost* bot,
                    std::any data) override {
        // A record of another type throws std::bad_any_cast.
        if (data.has_value()) Data = std::any_cast<std::shared_ptr<T>>(data);
        BaseTask::Initialize(complexityRulesGroupId, weight, uid, bot, std::move(data));
    }
    void Dispose() override {
        BaseTask::Dispose();
        Data.reset();
    }

    std::shared_ptr<T> Data;
};

// A pause: it finishes by itself after its data's time.
template <class T>
class BaseIdleTask : public BaseDataTask<T>, public IIdleTask {};

// Makes a task of kind T and initialises it; the rules' and tests' way to create one.
template <class T, class Data = std::nullptr_t>
std::shared_ptr<T> MakeTask(std::uint32_t groupId, std::uint32_t weight, std::int32_t uid, IBotTaskHost* bot,
                            std::shared_ptr<Data> data = nullptr) {
    auto task = std::make_shared<T>();
    std::any input;
    if (data) input = std::move(data);
    task->Initialize(groupId, weight, uid, bot, std::move(input));
    return task;
}

}  // namespace Zestory::Bots::Tasks

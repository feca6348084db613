#pragma once
// Tasks that use no device. The two idle kinds pause the bot for a configured time, and grow
// heavier while it works, so that a pause becomes likelier the longer the bot has been busy; one of
// them is always executable, so the loop always has a candidate. The area change moves the bot to
// a neighbouring area after it has had only idle work for a while; the booster task fires the bot
// cook's first active booster when its power is ready.

#include <cstdint>
#include <limits>
#include <vector>

#include "base/routine.h"
#include "bots/tasks/task.h"

namespace Zestory::Bots::Tasks {

struct ShortIdleTaskData {
    float Time = 0;  // seconds
};

struct LongIdleTaskData {
    float Time = 0;  // seconds
    std::uint32_t IncrementWeight = 0;
};

struct ChangeAreaTaskData {
    float Timeout = 0;  // seconds
    std::int32_t AvailableTasksMaxSize = 3;
};

// Shared by the idle kinds: pauses `Data->Time` seconds, and follows the finished tasks.
template <class T>
class IdleTaskBase : public BaseIdleTask<T> {
public:
    void Initialize(std::uint32_t groupId, std::uint32_t weight, std::int32_t uid, IBotTaskHost* bot,
                    std::any data) override;
    void Execute() override;
    void Dispose() override;

protected:
    void OnFinishAction() override;
    virtual void OnTaskFinished(ITask& task) = 0;
    void Unsubscribe();

    RoutineHandle pause;
};

// Gains the weight of every finished task that is not a short idle one.
class ShortIdleTask final : public IdleTaskBase<ShortIdleTaskData> {
public:
    const char* Name() const override { return "ShortIdleTask"; }

private:
    void OnTaskFinished(ITask& task) override;
};

// Gains `IncrementWeight` for every finished task that is not a long idle one.
class LongIdleTask final : public IdleTaskBase<LongIdleTaskData> {
public:
    const char* Name() const override { return "LongIdleTask"; }

private:
    void OnTaskFinished(ITask& task) override;
};

class ChangeAreaTask final : public BaseDataTask<ChangeAreaTaskData> {
public:
    static constexpr double NoDeadline = std::numeric_limits<float>::max();

    const char* Name() const override { return "ChangeAreaTask"; }
    void Initialize(std::uint32_t groupId, std::uint32_t weight, std::int32_t uid, IBotTaskHost* bot,
                    std::any data) override;
    // Once the game clock has passed the deadline.
    bool CanExecute() override;
    // Moves to a neighbouring area other than the previous one, if there is any, and finishes.
    void Execute() override;
    void Dispose() override;

    double ChangeAreaTime() const { return changeAreaTime; }

private:
    // Real work among the candidates pushes the deadline.
    void OnTaskFinishedEvent(ITask& task);
    std::uint64_t ChooseArea() const;

    double changeAreaTime = NoDeadline;
};

class BoosterTask final : public BaseTask {
public:
    const char* Name() const override { return "BoosterTask"; }
    // The power is ready and the cook has an active booster.
    bool CanExecute() override;
    void Execute() override;

private:
    // The ids of the cook's active boosters, fetched once.
    std::vector<std::uint32_t> boosterIds;
    bool fetched = false;
};

}  // namespace Zestory::Bots::Tasks

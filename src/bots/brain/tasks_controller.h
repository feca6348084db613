#pragma once
// A bot's decision loop. Its rules create tasks into the task conveyor; at each decision the loop
// takes the tasks that are still waiting into its pool, keeps as candidates those of the current
// rules group that have a weight and can run now, draws one by weight and executes it. The next
// decision comes in the frame after that task finished, so at most one task runs at a time.
//
// The draw takes the candidates of the `RandomTasksCount` heaviest distinct weights, each with a
// chance in proportion to its weight; the heaviest has one chance more.

#include <cstdint>
#include <memory>
#include <vector>

#include "base/event.h"
#include "base/lifetime.h"
#include "base/log.h"
#include "bots/brain/complexity_rules.h"
#include "bots/brain/rules/rule.h"
#include "bots/tasks/task.h"

namespace Zestory::Characters {
class BotControlPlayerModule;
}

namespace Zestory::Bots::Tasks {

// One slot of the weighted draw, reused from decision to decision.
struct RandomTaskContainer {
    // The running total of weights up to and including this slot's task.
    std::uint64_t TotalWeight = 0;
    ITask* Task = nullptr;
};

// The loop's own operations beside what its tasks see of it.
class BaseTasksController : public ITasksController, public Trackable {
public:
    explicit BaseTasksController(Characters::BotControlPlayerModule& bot);
    ~BaseTasksController() override;
    BaseTasksController(const BaseTasksController&) = delete;

    const std::vector<TaskPtr>& Tasks() const { return tasks; }
    const std::vector<TaskPtr>& AvailableTasks() const override { return availableTasks; }
    const std::vector<std::unique_ptr<Rules::IRule>>& Rules() const { return rules; }
    const std::vector<ComplexityRules>& AvailableComplexityRules() const { return availableComplexityRules; }
    std::uint32_t ComplexityRulesGroupId() const { return complexityRulesGroupId; }
    // Creates and starts the rules; the first decision is due in the next step.
    void Start();
    // Makes the decision that is due, if any.
    void Update();
    std::int32_t GetNextTaskId() override { return ++lastTaskId; }
    virtual void PreviousComplexity() = 0;
    virtual void NextComplexity() = 0;
    // Nothing for an id that is not among the available groups.
    virtual void ChangeComplexity(std::uint32_t complexityRulesGroupId) = 0;
    // Disposes the rules and every task; the loop does nothing more afterwards.
    virtual void Dispose();

    // The inbox that the rules append their tasks to.
    std::vector<TaskPtr>& TaskConveyor() { return taskConveyor; }
    std::uint32_t RandomTasksCount() const { return randomTasksCount; }
    bool IsDecisionDue() const { return executeNextTask; }
    // The executing task, if any.
    ITask* ExecutingTask() const { return executing; }

    // The decision, in its steps; public so that a test can drive one.
    void GenerateTasks();
    // The weighted draw among the candidates; null when there is none.
    ITask* GetNextTask();

protected:
    virtual void CreateRules() = 0;
    void StartRules();
    void ExecuteNextTask();
    void OnFinishTask(ITask& task);
    void Clear();

    Characters::BotControlPlayerModule* bot;
    std::vector<TaskPtr> tasks;
    std::vector<std::unique_ptr<Rules::IRule>> rules;
    std::vector<ComplexityRules> availableComplexityRules;
    std::uint32_t complexityRulesGroupId = 0;
    std::vector<TaskPtr> availableTasks;
    std::vector<TaskPtr> taskConveyor;
    std::vector<RandomTaskContainer> randomTasksContainer;
    std::uint32_t randomTasksCount = 4;
    std::int32_t lastTaskId = 0;
    bool executeNextTask = false;
    ITask* executing = nullptr;
    Logger log{"BaseTasksController"};
};

}  // namespace Zestory::Bots::Tasks

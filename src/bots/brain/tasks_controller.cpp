/*
 * Runs the bot's decision loop, one task at a time. Update acts only when a flag asks for the next
 * task; GenerateTasks then merges waiting and newly created tasks and picks the executable ones,
 * and GetNextTask draws one by weight. When that task finishes, OnFinishTask raises the flag
 * again, so the next choice falls in a later Update.
 */
#include "bots/brain/tasks_controller.h"

#include <algorithm>
#include <stdexcept>

#include "bots/brain/bot_control_player_module.h"

namespace Zestory::Bots::Tasks {

BaseTasksController::BaseTasksController(Characters::BotControlPlayerModule& host) : bot(&host) {}

BaseTasksController::~BaseTasksController() { Clear(); }

void BaseTasksController::Start() {
    CreateRules();
    StartRules();
    randomTasksContainer.clear();
    randomTasksContainer.reserve(randomTasksCount);
    executeNextTask = true;
}

void BaseTasksController::StartRules() {
    for (const auto& rule : rules) rule->Start();
}

void BaseTasksController::Update() {
    if (!executeNextTask) return;
    // Cleared before executing, because a task that finishes inside Execute sets the flag again
    // and that request must not be lost.
    executeNextTask = false;
    ExecuteNextTask();
}

void BaseTasksController::ExecuteNextTask() {
    GenerateTasks();
    ITask* task = GetNextTask();
    if (!task) {
        log.Error("Can't find new task!");
        return;
    }
    executing = task;
    // Subscribed before Execute for the same reason: a task may finish at once.
    task->FinishEvent.Add(*this, &BaseTasksController::OnFinishTask);
    task->Execute();
}

void BaseTasksController::GenerateTasks() {
    availableTasks.clear();
    for (TaskPtr& task : tasks) {
        switch (task->GetTaskStatus()) {
            case TaskStatus::Waiting:
                // Waiting tasks move behind the ones the rules have added since the last pass.
                if (task->Weight() != 0)
                    taskConveyor.push_back(std::move(task));
                else
                    task->Dispose();
                break;
            case TaskStatus::Executed: throw std::logic_error("Find executed task. Critical bug! " + task->ToString());
            case TaskStatus::Disposed: break;
            default: task->Dispose(); break;
        }
    }
    // By index: a task's CanExecute may not add to the conveyor, but must not break the walk if it does.
    for (std::size_t i = 0; i < taskConveyor.size(); ++i) {
        const TaskPtr task = taskConveyor[i];
        if (task->ComplexityRulesGroupId() == complexityRulesGroupId && task->Weight() != 0 && task->CanExecute())
            availableTasks.push_back(task);
    }
    // The merged list becomes the task list; the old one, with its moved-out and finished entries,
    // is emptied.
    tasks.swap(taskConveyor);
    taskConveyor.clear();
}

ITask* BaseTasksController::GetNextTask() {
    if (availableTasks.empty()) return nullptr;
    std::stable_sort(availableTasks.begin(), availableTasks.end(),
                     [](const TaskPtr& a, const TaskPtr& b) { return a->Weight() > b->Weight(); });
    std::uint32_t distinct = 0;
    std::uint64_t total = 0;
    std::uint32_t previousWeight = 0;
    std::size_t slots = 0;
    // Only the randomTasksCount highest distinct weights take part, with all their ties. For a
    // count of 2 and weights 50, 30, 30 and 10, the running totals are 50, 80 and 110, and the 10
    // is left out. Starting from 0 works because GenerateTasks admits no zero weights.
    for (const TaskPtr& task : availableTasks) {
        if (task->Weight() != previousWeight) {
            if (distinct == randomTasksCount) break;
            ++distinct;
            previousWeight = task->Weight();
        }
        total += task->Weight();
        if (slots == randomTasksContainer.size()) randomTasksContainer.emplace_back();
        randomTasksContainer[slots++] = {total, task.get()};
    }
    const auto drawn = std::uint64_t(bot->Random().Range64(0, std::int64_t(total) + 1));
    // The first total to reach the drawn number wins: of 50, 80 and 110, a draw of 80 takes the
    // second task and 81 the third. Slots past the count are leftovers from earlier draws.
    for (std::size_t i = 0; i < slots; ++i)
        if (randomTasksContainer[i].TotalWeight >= drawn) return randomTasksContainer[i].Task;
    return nullptr;
}

void BaseTasksController::OnFinishTask(ITask& task) {
    task.FinishEvent.Remove(*this, &BaseTasksController::OnFinishTask);
    if (executing == &task) executing = nullptr;
    executeNextTask = true;
    TaskFinishedEvent.Raise(task);
}

void BaseTasksController::Clear() {
    // Rules go first: BaseRule::Dispose drops the conveyor pointer, so no renewal can append to a
    // list while it is being walked.
    for (const auto& rule : rules) rule->Dispose();
    rules.clear();
    // A task in two lists is disposed twice; disposing is safe to repeat.
    for (auto* list : {&availableTasks, &taskConveyor, &tasks}) {
        for (const TaskPtr& task : *list)
            if (task) task->Dispose();
        list->clear();
    }
    availableComplexityRules.clear();
    executing = nullptr;
}

void BaseTasksController::Dispose() {
    Clear();
    randomTasksContainer.clear();
    TaskFinishedEvent.Clear();
    executeNextTask = false;
    lastTaskId = 0;
}

}  // namespace Zestory::Bots::Tasks

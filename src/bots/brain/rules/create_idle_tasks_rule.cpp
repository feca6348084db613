/*
 * Gives a rules group its idle and area-change tasks and renews each one when it finishes. Start
 * converts the configured times, packs them into one data record per kind and creates the first
 * tasks. After that the finish handlers take over: each detaches itself from the finished task and
 * makes a successor around the same data record, so the settings are converted only once.
 */
#include "bots/brain/rules/create_idle_tasks_rule.h"

#include "bots/tasks/idle_tasks.h"

namespace Zestory::Bots::Rules {
namespace {

// The message counts in milliseconds and the task records in seconds: 1500 becomes 1.5.
float Seconds(std::uint32_t milliseconds) { return float(milliseconds) * 0.001f; }

}  // namespace

void CreateIdleTasksRule::Start() {
    const auto& config = Data.RuleConfig;
    auto longIdle = std::make_shared<Tasks::LongIdleTaskData>();
    longIdle->Time = Seconds(config.longidlemilliseconds());
    longIdle->IncrementWeight = config.longidleincweight();
    CreateTask<Tasks::LongIdleTask>(config.longidletaskweight(), &CreateIdleTasksRule::OnFinishLongIdleTaskData,
                                    longIdle);
    auto shortIdle = std::make_shared<Tasks::ShortIdleTaskData>();
    shortIdle->Time = Seconds(config.shortidlemilliseconds());
    CreateTask<Tasks::ShortIdleTask>(config.shortidletaskweight(), &CreateIdleTasksRule::OnFinishShortIdleTaskData,
                                     shortIdle);
    auto changeArea = std::make_shared<Tasks::ChangeAreaTaskData>();
    changeArea->Timeout = Seconds(config.changeareatasktimeoutmilliseconds());
    // This limit is a constant of the class, unlike the timeout, which is configured.
    changeArea->AvailableTasksMaxSize = ChangeAreaAvailableTasksMaxSize;
    CreateTask<Tasks::ChangeAreaTask>(config.changeareataskweight(), &CreateIdleTasksRule::OnFinishChangeAreaTaskData,
                                      changeArea);
}

// The weight is read from the configuration again because the generic BaseRule::OnFinishTask would
// copy the finished task's weight, and a grown weight would carry over into the successor.
void CreateIdleTasksRule::OnFinishLongIdleTaskData(ITask& finished) {
    finished.FinishEvent.Remove(*this, &CreateIdleTasksRule::OnFinishLongIdleTaskData);
    CreateTaskWithInput<Tasks::LongIdleTask>(Data.RuleConfig.longidletaskweight(),
                                             &CreateIdleTasksRule::OnFinishLongIdleTaskData, finished.InputData());
}

void CreateIdleTasksRule::OnFinishShortIdleTaskData(ITask& finished) {
    finished.FinishEvent.Remove(*this, &CreateIdleTasksRule::OnFinishShortIdleTaskData);
    CreateTaskWithInput<Tasks::ShortIdleTask>(Data.RuleConfig.shortidletaskweight(),
                                              &CreateIdleTasksRule::OnFinishShortIdleTaskData, finished.InputData());
}

void CreateIdleTasksRule::OnFinishChangeAreaTaskData(ITask& finished) {
    finished.FinishEvent.Remove(*this, &CreateIdleTasksRule::OnFinishChangeAreaTaskData);
    CreateTaskWithInput<Tasks::ChangeAreaTask>(Data.RuleConfig.changeareataskweight(),
                                               &CreateIdleTasksRule::OnFinishChangeAreaTaskData, finished.InputData());
}

}  // namespace Zestory::Bots::Rules

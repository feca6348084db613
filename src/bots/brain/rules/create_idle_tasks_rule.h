#pragma once
// Keeps the bot's pauses alive: one short idle, one long idle and one area-change task per group.
// A finished one comes back at its configured weight, whatever weight it had grown to.

#include "bots/brain/rules/rule.h"

namespace Zestory::Bots::Rules {

using CreateIdleTasksRuleData = RuleData<SvConfigGame::CreateIdleTasksRule>;

class CreateIdleTasksRule final : public ParametrizedBaseRule<CreateIdleTasksRuleData> {
public:
    // The change-area task looks at this many candidates beside itself.
    static constexpr std::int32_t ChangeAreaAvailableTasksMaxSize = 3;

    void Start() override;

private:
    void OnFinishLongIdleTaskData(ITask& finished);
    void OnFinishShortIdleTaskData(ITask& finished);
    void OnFinishChangeAreaTaskData(ITask& finished);
};

}  // namespace Zestory::Bots::Rules

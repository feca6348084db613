#pragma once
// Keeps one take-money task alive: the bot collects the money that served
// customers leave.

#include "bots/brain/rules/rule.h"

namespace Zestory::Bots::Rules {

using CreateCustomerMoneyTasksRuleData = RuleData<SvConfigGame::CreateCustomerMoneyTasksRule>;

class CreateCustomerMoneyTasksRule final : public ParametrizedBaseRule<CreateCustomerMoneyTasksRuleData> {
public:
    void Start() override;
};

}  // namespace Zestory::Bots::Rules

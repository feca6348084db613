/*
 * Starts the money task at its configured weight; the input is a null pointer, as no dish data
 * goes with it.
 */
#include "bots/brain/rules/create_customer_money_tasks_rule.h"

#include "bots/tasks/serving_tasks.h"

namespace Zestory::Bots::Rules {

void CreateCustomerMoneyTasksRule::Start() {
    CreateTask<Tasks::TakeMoneyTask>(Data.RuleConfig.takemoneytaskweight(),
                                     &BaseRule::OnFinishTask<Tasks::TakeMoneyTask>, std::shared_ptr<std::nullptr_t>());
}

}  // namespace Zestory::Bots::Rules

#pragma once
// Makes the bot cook for the customers. A customer's order is taken on after a
// configured delay: one recipe plan opens per undone dish, with the tasks that
// serve it from taking the order to handing over the dish. A served dish closes
// one plan; a customer who leaves closes them all. In a duel the bot serves
// only the seats of its own area, and keeps off a shared table whose product is
// on its way to a dish of a customer outside that area.
//
// In a co-operative level that guard is weighed when a shared table's content
// changes, and again for the tables it closed whenever a plan closes: a table
// closed for a customer who has since been served or left would otherwise stay
// closed, and with a bot on each side neither would ever take its product.

#include <cstdint>
#include <vector>

#include "base/ordered_map.h"
#include "base/routine.h"
#include "bots/brain/rules/rule.h"
#include "config/game_config/config_recipes.pb.h"

namespace Zestory {
class BaseDevice;
class Customer;
class ICustomerController;
}  // namespace Zestory

namespace Zestory::Bots::Tasks {
struct SampleDataContainer;
}

namespace Zestory::Bots::Rules {

using CreateCustomerRecipesTasksRuleData = RuleData<SvConfigGame::CreateCustomerRecipesTasksRule>;

class CreateCustomerRecipesTasksRule final : public ParametrizedBaseRule<CreateCustomerRecipesTasksRuleData> {
public:
    ~CreateCustomerRecipesTasksRule() override;

    void Start() override;
    void Dispose() override;

    // The renewal of a customer task: a fresh one of the same kind with the
    // finished one's weight, only while the customer still has the plan open.
    template <class T>
    void OnFinishCustomerTask(ITask& finished);

    // The uids of the customer's open plans; null when the rule does not serve
    // the customer.
    const std::vector<std::int32_t>* GetActiveCustomerRecipes(std::int32_t customerUid, bool notFoundError) const;
    bool HasSampleProduct(std::int32_t customerUid, std::int32_t sampleUid) const;
    bool IsWaitingOrder(std::int32_t customerUid) const { return waitingOrders.Contains(customerUid); }

private:
    void CustomerMakeOrderHandler(Customer& customer);
    void OnGotCustomerRecipe(Customer& customer, SvConfigCommon::RecipeTypeID recipeType);
    void OnCustomerMoveOutEvent(Customer& customer);
    // A customer taken out of the level without walking out (a rejoin's start makes the level's
    // customers anew): let go of it as of one that leaves, so the one made in its place, under
    // the same uid, is taken on afresh.
    void OnCustomerRemoved(Customer& customer) { RemoveCustomer(customer); }
    void SharedTableSetProductEventHandler(std::int32_t deviceUid, std::int32_t productUid);
    void SharedTableSetWareEventHandler(std::int32_t deviceUid, std::int32_t wareUid);

    void AddCustomerOrders(Customer& customer);
    void AddActiveCustomer(Customer& customer);
    void RemoveCustomer(Customer& customer);
    void CreateRecipeTasks(Customer& customer, SvConfigCommon::RecipeTypeID recipeType);
    void CreateCustomerTasks(const std::shared_ptr<Tasks::SampleDataContainer>& data);
    void TryDisableInteractions();
    void TryDisableDeviceInteractions(BaseDevice& table);
    // Co-operative levels: weighs again the shared tables closed to the bot, once a plan closed.
    void ReopenSharedTables();
    bool IsSharedCustomer(const Customer& customer) const;
    Routine DelayedOrder(double seconds, Ref<Customer> customer);

    // The level's; it outlives the level's bots.
    ICustomerController* customerController = nullptr;
    OrderedMap<std::int32_t, std::vector<std::int32_t>> activeCustomerRecipes;
    OrderedMap<std::int32_t, RoutineHandle> waitingOrders;
    // The shared tables this rule listens to.
    std::vector<Ref<BaseDevice>> sharedTables;
    Logger log{"CreateCustomerRecipesTasksRule"};
};

}  // namespace Zestory::Bots::Rules

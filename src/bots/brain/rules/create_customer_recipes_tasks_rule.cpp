/*
 * Turns customers' orders into dish plans and keeps kitchen tasks going for each plan until the
 * dish is served or the customer leaves. An order event starts a delayed routine, which leads to
 * AddCustomerOrders, a plan per unfinished recipe, and a set of tasks sharing that plan's data.
 * activeCustomerRecipes maps a customer to the ids of the open plans and steers what follows: a
 * finished task is created again only while its plan is listed, so dropping a plan ends its tasks'
 * cycle. The same map helps decide which shared tables are closed.
 */
#include "bots/brain/rules/create_customer_recipes_tasks_rule.h"

#include "actors/characters/base_character.h"
#include "actors/characters/character_controller.h"
#include "actors/customers/customer.h"
#include "actors/customers/customer_controller.h"
#include "base/loop.h"
#include "bots/brain/bot_control_player_module.h"
#include "bots/samples/sample_products.h"
#include "bots/tasks/device_tasks.h"
#include "bots/tasks/mix_tasks.h"
#include "bots/tasks/serving_tasks.h"
#include "kitchen/devices/base_device.h"
#include "kitchen/devices/customer_seat_device.h"
#include "kitchen/mix/mix_router.h"
#include "kitchen/products/base_product.h"
#include "kitchen/wares/base_ware.h"
#include "level/game_level.h"

namespace Zestory::Bots::Rules {

// Inside a destructor the call resolves to this class's own Dispose, not an override. It may be
// the second run, in which case the tables, controller and routines are already cleared and only
// the base's part is left.
CreateCustomerRecipesTasksRule::~CreateCustomerRecipesTasksRule() { Dispose(); }

// Hooks up the events, then takes on customers who were already waiting, without the configured
// delay. In co-op the table events are hooked even when the level has no customer controller.
void CreateCustomerRecipesTasksRule::Start() {
    if (!bot) return;
    customerController = bot->Level().GetCustomerController();
    if (customerController) {
        customerController->CustomerMakeOrderEvent.Add(*this,
                                                       &CreateCustomerRecipesTasksRule::CustomerMakeOrderHandler);
        customerController->CustomerRemoved.Add(*this, &CreateCustomerRecipesTasksRule::OnCustomerRemoved);
    }
    if (bot->IsCoop())
        for (BaseDevice* table : bot->AvailableItems().SharedTableDevices()) {
            table->SetProductEvent.Add(*this, &CreateCustomerRecipesTasksRule::SharedTableSetProductEventHandler);
            table->SetWareEvent.Add(*this, &CreateCustomerRecipesTasksRule::SharedTableSetWareEventHandler);
            sharedTables.emplace_back(table);
        }
    if (!customerController) return;
    // A copy: taking a customer on may change the level's list.
    const std::vector<Customer*> customers = customerController->AllCustomers();
    for (Customer* customer : customers)
        if (customer->State == SvMessages::CustomerStateOrderWaiting) AddCustomerOrders(*customer);
}

void CreateCustomerRecipesTasksRule::CustomerMakeOrderHandler(Customer& customer) {
    // A repeated order event during the wait is dropped, so a customer does not get a second
    // pending routine.
    if (waitingOrders.Contains(customer.Uid()) || !bot) return;
    // Milliseconds to seconds: 1500 becomes 1.5.
    const double delay = double(float(Data.RuleConfig.customerorderdelaymilliseconds()) * 0.001f);
    waitingOrders.Set(customer.Uid(),
                      bot->Level().Context().loop.Start(*this, DelayedOrder(delay, Ref<Customer>(customer))));
}

Routine CreateCustomerRecipesTasksRule::DelayedOrder(double seconds, Ref<Customer> customer) {
    co_await WaitSeconds(seconds);
    // The customer can be gone by the time the wait ends, so the reference is resolved only now.
    if (Customer* waiting = customer.Get()) AddCustomerOrders(*waiting);
}

void CreateCustomerRecipesTasksRule::AddCustomerOrders(Customer& customer) {
    // Erased ahead of the checks, so that a customer turned away below can be queued again by a
    // later order event.
    waitingOrders.Erase(customer.Uid());
    // A bot that starts in a running match (a rejoin) takes the waiting customers on at once, and
    // the order of one of them may still come after.
    if (!bot || activeCustomerRecipes.Contains(customer.Uid())) return;
    if (!bot->IsCoop()) {
        const auto& seats = bot->AvailableItems().Areas().At(bot->AreaMask())->CustomerSeats;
        if (std::find(seats.begin(), seats.end(), customer.Seat()) == seats.end()) return;
    }
    if (!customer.IsWaitingOrder()) return;
    // Listeners are added only after the checks have passed, and the map check above keeps them
    // from being added twice for a customer still listed.
    customer.AddGotRecipeListener(*this, &CreateCustomerRecipesTasksRule::OnGotCustomerRecipe);
    customer.AddMoveOutListener(*this, &CreateCustomerRecipesTasksRule::OnCustomerMoveOutEvent);
    AddActiveCustomer(customer);
}

void CreateCustomerRecipesTasksRule::AddActiveCustomer(Customer& customer) {
    if (activeCustomerRecipes.Contains(customer.Uid())) {
        log.WithField("customerUid", std::int64_t(customer.Uid()))
            .Error("activeCustomerRecipes already contains such customer");
        return;
    }
    // The empty list must exist before the loop, as CreateRecipeTasks appends to it without a null
    // check. It stays even when no plan could be opened, which still marks the customer as taken
    // on.
    activeCustomerRecipes.Set(customer.Uid(), {});
    // A copy: opening a plan may run tasks' watches.
    const std::vector<SvMessages::Recipe> recipes = customer.RecipeStates();
    for (const SvMessages::Recipe& recipe : recipes)
        if (!recipe.isdone()) CreateRecipeTasks(customer, recipe.typeid_());
    TryDisableInteractions();
}

void CreateCustomerRecipesTasksRule::CreateRecipeTasks(Customer& customer, SvConfigCommon::RecipeTypeID recipeType) {
    ISampleProductManager& manager = bot->AvailableItems().SampleProductManager();
    const SampleProduct* sample = manager.GetSampleProduct(recipeType);
    // A dish the bot cannot plan is left to the other cook rather than
    // half-planned.
    if (!sample || !sample->Vertex) {
        log.WithField("customerUid", std::int64_t(customer.Uid()))
            .WithField("recipeTypeID", SvConfigCommon::RecipeTypeID_Name(recipeType))
            .Error(sample ? "sample product has no vertex" : "no sample product for recipe");
        return;
    }
    ContainerPtr plan = manager.AddSampleProductContainer(*sample, SampleType::Customer, complexityRulesGroupId);
    if (!plan) {
        log.WithField("customerUid", std::int64_t(customer.Uid()))
            .WithField("recipeTypeID", SvConfigCommon::RecipeTypeID_Name(recipeType))
            .Error("recipe plan refused");
        return;
    }
    manager.UpdateAvailableSamples();
    // Listed before the tasks exist, because OnFinishCustomerTask looks the plan up here to decide
    // whether a task goes on.
    activeCustomerRecipes.Find(customer.Uid())->push_back(plan->UID);
    // One data object is shared by all tasks of this dish, so it is filled and its graph objects
    // are prepared before the first task is created.
    auto data = std::make_shared<Tasks::SampleDataContainer>();
    data->CommonRulesParams = Data.CommonConfig;
    data->Container = plan;
    data->Customer = Ref<Customer>(customer);
    data->RecipeTypeId = recipeType;
    data->AddCustomerTasksWeightInRedZone = Data.RuleConfig.addcustomertasksweightinredzone();
    data->RemoveSharedCustomerTasksWeight = Data.RuleConfig.removesharedcustomertasksweight();
    data->IsSharedCustomer = IsSharedCustomer(customer);
    data->PrepareGraphObjects(bot->Level().Context().mix);
    CreateCustomerTasks(data);
}

// True when every cook can reach the customer's cell. One refusal makes it false, and so does a
// missing seat, cell or character controller; with an empty list of cooks it is true.
bool CreateCustomerRecipesTasksRule::IsSharedCustomer(const Customer& customer) const {
    const CustomerSeatDevice* seat = customer.Seat();
    const Cell* cell = seat ? seat->GetCell() : nullptr;
    const ICharacterController* characters = bot->Level().GetCharacterController();
    if (!cell || !characters) return false;
    bool shared = true;
    // Every cook is asked, as the level's reach tables expect.
    for (const auto& [id, character] : characters->Characters())
        shared = characters->IsCellAvailable(id, *cell) && shared;
    return shared;
}

void CreateCustomerRecipesTasksRule::CreateCustomerTasks(const std::shared_ptr<Tasks::SampleDataContainer>& data) {
    using namespace Tasks;
    using Self = CreateCustomerRecipesTasksRule;
    const auto& config = Data.RuleConfig;
    CreateTask<GiveOrderToCustomerTask>(config.giveordercustomertaskweight(),
                                        &Self::OnFinishCustomerTask<GiveOrderToCustomerTask>, data);
    CreateTask<TakeOrderForCustomerTask>(config.takeorderforcustomertaskweight(),
                                         &Self::OnFinishCustomerTask<TakeOrderForCustomerTask>, data);
    CreateTask<MixProductsTask>(config.mixproducttaskweight(), &Self::OnFinishCustomerTask<MixProductsTask>, data);
    CreateTask<TakeProductForMixTask>(config.takeproductformixtaskweight(),
                                      &Self::OnFinishCustomerTask<TakeProductForMixTask>, data);
    CreateTask<CreateDeviceProductTask>(config.createdeviceproducttaskweight(),
                                        &Self::OnFinishCustomerTask<CreateDeviceProductTask>, data);
    CreateTask<TakeProductForDeviceTask>(config.takeproductfordevicetaskweight(),
                                         &Self::OnFinishCustomerTask<TakeProductForDeviceTask>, data);
    CreateTask<SetProductToDeviceTask>(config.setproducttodevicetaskweight(),
                                       &Self::OnFinishCustomerTask<SetProductToDeviceTask>, data);
    // With fewer than two areas the six outside-area tasks below are left out and the dish relies
    // on the seven above.
    if (bot->AvailableItems().Areas().size() < 2) return;
    CreateTask<TakeOrderForCustomerOutsideAreaTask>(config.takeorderforcustomeroutsideareataskweight(),
                                                    &Self::OnFinishCustomerTask<TakeOrderForCustomerOutsideAreaTask>,
                                                    data);
    CreateTask<GiveOrderToCustomerOutsideAreaTask>(config.giveordertocustomeroutsideareataskweight(),
                                                   &Self::OnFinishCustomerTask<GiveOrderToCustomerOutsideAreaTask>,
                                                   data);
    CreateTask<TakeProductForDeviceOutsideAreaTask>(config.takeproductfordeviceoutsideareataskweight(),
                                                    &Self::OnFinishCustomerTask<TakeProductForDeviceOutsideAreaTask>,
                                                    data);
    CreateTask<SetProductDeviceOutsideAreaTask>(config.setproductdeviceoutsideareataskweight(),
                                                &Self::OnFinishCustomerTask<SetProductDeviceOutsideAreaTask>, data);
    CreateTask<TakeProductForMixOutsideAreaTask>(config.takeproductformixoutsideareataskweight(),
                                                 &Self::OnFinishCustomerTask<TakeProductForMixOutsideAreaTask>, data);
    CreateTask<MixProductsOutsideAreaTask>(config.mixproductsoutsideareataskweight(),
                                           &Self::OnFinishCustomerTask<MixProductsOutsideAreaTask>, data);
}

// Runs when a task ends and starts the same kind again with the same weight and data, as long as
// the plan is open. The handler first unhooks itself from the finished task.
template <class T>
void CreateCustomerRecipesTasksRule::OnFinishCustomerTask(ITask& finished) {
    finished.FinishEvent.Remove(*this, &CreateCustomerRecipesTasksRule::OnFinishCustomerTask<T>);
    const auto* data = std::any_cast<std::shared_ptr<Tasks::SampleDataContainer>>(&finished.InputData());
    if (!data || !*data || !(*data)->Container) return;
    const Customer* customer = (*data)->Customer.Get();
    // A customer who is gone, or a plan dropped from the map, ends the chain here.
    if (!customer || !HasSampleProduct(customer->Uid(), (*data)->Container->UID)) return;
    CreateTaskWithInput<T>(finished.Weight(), &CreateCustomerRecipesTasksRule::OnFinishCustomerTask<T>,
                           finished.InputData());
}

const std::vector<std::int32_t>* CreateCustomerRecipesTasksRule::GetActiveCustomerRecipes(std::int32_t customerUid,
                                                                                          bool notFoundError) const {
    const std::vector<std::int32_t>* plans = activeCustomerRecipes.Find(customerUid);
    if (!plans && notFoundError)
        log.WithField("customerUid", std::int64_t(customerUid))
            .Error("can't get customer from activeCustomerRecipes: no such customer");
    return plans;
}

bool CreateCustomerRecipesTasksRule::HasSampleProduct(std::int32_t customerUid, std::int32_t sampleUid) const {
    // A miss is normal here, as a task can finish after its customer was removed, so no error is
    // asked for.
    const std::vector<std::int32_t>* plans = GetActiveCustomerRecipes(customerUid, false);
    return plans && std::find(plans->begin(), plans->end(), sampleUid) != plans->end();
}

void CreateCustomerRecipesTasksRule::OnGotCustomerRecipe(Customer& customer, SvConfigCommon::RecipeTypeID recipeType) {
    waitingOrders.Erase(customer.Uid());
    if (customer.IsAllRecipesDone())
        customer.RemoveGotRecipeListener(*this, &CreateCustomerRecipesTasksRule::OnGotCustomerRecipe);
    std::vector<std::int32_t>* plans = activeCustomerRecipes.Find(customer.Uid());
    if (!plans) {
        GetActiveCustomerRecipes(customer.Uid(), true);
        return;
    }
    ISampleProductManager& manager = bot->AvailableItems().SampleProductManager();
    for (auto it = plans->begin(); it != plans->end(); ++it) {
        const ContainerPtr plan = manager.GetContainer(*it);
        if (!plan) {
            log.Error("Maybe synchronize bug. Need check!");
            continue;
        }
        // One plan goes per dish served. Example: plans 11, 12, 13 for dishes A, B, B; a served B
        // drops 12 and keeps 13 open.
        if (plan->Sample.RecipeTypeId != recipeType) continue;
        // The id is copied because erase invalidates the iterator, and the return below keeps the
        // loop from using it again. The plan leaves the list before its container goes, so a task
        // ending during the removal is not recreated.
        const std::int32_t uid = *it;
        plans->erase(it);
        manager.TryRemoveSampleProductContainer(uid);
        ReopenSharedTables();
        return;
    }
}

void CreateCustomerRecipesTasksRule::OnCustomerMoveOutEvent(Customer& customer) { RemoveCustomer(customer); }

// Undoes what AddCustomerOrders set up. A second call for the same customer finds no entry and
// stops before touching plans or tables.
void CreateCustomerRecipesTasksRule::RemoveCustomer(Customer& customer) {
    customer.RemoveGotRecipeListener(*this, &CreateCustomerRecipesTasksRule::OnGotCustomerRecipe);
    customer.RemoveMoveOutListener(*this, &CreateCustomerRecipesTasksRule::OnCustomerMoveOutEvent);
    waitingOrders.Erase(customer.Uid());
    std::vector<std::int32_t>* found = activeCustomerRecipes.Find(customer.Uid());
    if (!found) return;
    // Copied because Erase destroys the list that found points to.
    const std::vector<std::int32_t> plans = *found;
    activeCustomerRecipes.Erase(customer.Uid());
    if (bot)
        for (std::int32_t uid : plans)
            bot->AvailableItems().SampleProductManager().TryRemoveSampleProductContainer(uid);
    // Just one of these two calls acts: the first outside co-op, the second in co-op.
    TryDisableInteractions();
    ReopenSharedTables();
}

void CreateCustomerRecipesTasksRule::SharedTableSetProductEventHandler(std::int32_t deviceUid, std::int32_t) {
    if (!bot) return;
    if (auto* table = bot->Level().Entities().GetEntity<BaseDevice>(deviceUid)) TryDisableDeviceInteractions(*table);
}

void CreateCustomerRecipesTasksRule::SharedTableSetWareEventHandler(std::int32_t deviceUid, std::int32_t) {
    SharedTableSetProductEventHandler(deviceUid, -1);
}

// Outside co-op this rule hooks no table events, so all shared tables are checked again when a
// customer is taken on or removed.
void CreateCustomerRecipesTasksRule::TryDisableInteractions() {
    if (!bot || bot->IsCoop()) return;
    for (BaseDevice* table : bot->AvailableItems().SharedTableDevices()) TryDisableDeviceInteractions(*table);
}

// In co-op a table may have been closed for a dish that is now served or cancelled, while what
// lies on it has not changed. Closed tables are therefore judged again; one whose product still
// fits another such dish stays closed.
void CreateCustomerRecipesTasksRule::ReopenSharedTables() {
    if (!bot || !bot->IsCoop()) return;
    DeviceRuntimeDataMap& runtimeData = bot->AvailableItems().DeviceRuntimeDatas();
    for (const Ref<BaseDevice>& shared : sharedTables) {
        BaseDevice* table = shared.Get();
        const DeviceRuntimeData* data = table ? runtimeData.Find(table->Uid()) : nullptr;
        if (data && data->IsDisabled()) TryDisableDeviceInteractions(*table);
    }
}

// Closes a shared table when what lies on it can still become, or already is, a planned dish of a
// waiting customer outside the bot's own seats. Otherwise the table is opened, also when it is
// empty.
void CreateCustomerRecipesTasksRule::TryDisableDeviceInteractions(BaseDevice& table) {
    IAvailableItemsController& world = bot->AvailableItems();
    const BaseProduct* product = table.Product();
    if (!product && table.Ware()) product = table.Ware()->Product();
    if (!product) {
        world.DisableInteractions(&table, false);
        return;
    }
    const auto& ownSeats = world.Areas().At(bot->AreaMask())->CustomerSeats;
    ISampleProductManager& manager = world.SampleProductManager();
    // Without a controller an empty list stands in, so the table ends up open.
    for (const Customer* customer :
         customerController ? customerController->AllCustomers() : std::vector<Customer*>{}) {
        if (customer->State != SvMessages::CustomerStateOrderWaiting) continue;
        if (std::find(ownSeats.begin(), ownSeats.end(), customer->Seat()) != ownSeats.end()) continue;
        const std::vector<std::int32_t>* plans = activeCustomerRecipes.Find(customer->Uid());
        if (!plans) continue;
        for (std::int32_t uid : *plans) {
            const ContainerPtr plan = manager.GetContainer(uid);
            const MixRouter* router = product->GetMixRouter();
            if (!plan || !router) continue;
            const GraphRouterHistory* history = router->RouterOf(plan->Sample.Graph.GraphIndex());
            // The product may have no position in this dish's graph, and an empty history has no
            // first entry to read.
            if (!history || history->histories.empty()) continue;
            const MixVertex* vertex = history->GetFirst().currentVertex;
            // The first part covers a product that can still be worked into the dish, the second
            // one that already matches it. One match settles the matter for the table.
            if (vertex->CanPossibleTransitionOtherTime(plan->Sample.Buffer) || vertex->buffer == plan->Sample.Buffer) {
                world.DisableInteractions(&table, true);
                return;
            }
        }
    }
    world.DisableInteractions(&table, false);
}

void CreateCustomerRecipesTasksRule::Dispose() {
    for (const Ref<BaseDevice>& table : sharedTables)
        if (BaseDevice* device = table.Get()) {
            device->SetProductEvent.RemoveAll(*this);
            device->SetWareEvent.RemoveAll(*this);
        }
    sharedTables.clear();
    if (customerController) {
        customerController->CustomerMakeOrderEvent.RemoveAll(*this);
        customerController->CustomerRemoved.RemoveAll(*this);
        for (Customer* customer : customerController->AllCustomers()) {
            customer->RemoveGotRecipeListener(*this, &CreateCustomerRecipesTasksRule::OnGotCustomerRecipe);
            customer->RemoveMoveOutListener(*this, &CreateCustomerRecipesTasksRule::OnCustomerMoveOutEvent);
        }
    }
    customerController = nullptr;
    // Stopped so that no delayed order reaches the rule after it is disposed.
    for (auto& [uid, routine] : waitingOrders) routine.Stop();
    waitingOrders = {};
    // Emptied before the base's Dispose, so a task that finishes during it finds no plan and is
    // not recreated.
    activeCustomerRecipes = {};
    BaseRule::Dispose();
}

}  // namespace Zestory::Bots::Rules

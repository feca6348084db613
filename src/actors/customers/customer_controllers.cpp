/*
 * Runs a level's customers from creation to removal, whether the level simulates them itself or
 * follows server statuses. A customer is registered, given a state flow, wired to the handlers
 * here and then listed; after that its own state changes call back into the controller, which
 * frees seats, raises level events and, offline, brings in the next customer. Update advances the
 * logic, while UpdateVisual compares customers with stored snapshots, refreshes their views and
 * removes those that have finished leaving. Three collections have to agree: owned holds the
 * objects, customers the live pointers, and prevCustomerStates what was last shown for a uid.
 */
#include "actors/customers/customer_controllers.h"

#include <algorithm>

#include "actors/actors_presenter.h"
#include "actors/characters/character_controller.h"
#include "base/loop.h"
#include "configs/config_container.h"
#include "configs/kitchen_content_configs.h"
#include "kitchen/devices/customer_seat_device.h"
#include "kitchen/devices/device_controller.h"
#include "level/game_level.h"
#include "level/level_presenter.h"

namespace Zestory {

AbstractCustomerController::AbstractCustomerController(GameLevel& level)
    : level(level),
      presenter(level.Context().presenter.Actors()),
      customerConfigEntity(level.Context().balance.GetConfig<Configs::CustomerConfigEntity>()),
      behaviourStrategy(level, presenter) {}

AbstractCustomerController::~AbstractCustomerController() = default;

void AbstractCustomerController::Initialize(
    const google::protobuf::RepeatedPtrField<SvConfigGame::LevelCustomer>& customersConfigs) {
    // The configured count is kept apart from the running total, so that Clear can go back to it.
    totalCustomersByConfig = totalCustomers = std::uint32_t(customersConfigs.size());
}

// SetupCustomer raises CustomerCreated before the customer is added to the list, so a listener
// gets the customer itself but does not yet find it in AllCustomers.
Customer* AbstractCustomerController::CreateCustomer(const SvConfigGame::LevelCustomer& levelCustomer,
                                                     std::uint32_t indexNumber, std::int32_t viewIndex,
                                                     std::int32_t netId) {
    Customer* customer = SetupCustomer(levelCustomer, indexNumber, viewIndex, netId);
    if (!customer) return nullptr;
    customers.push_back(customer);
    ShownCustomer shown;
    // The starting data counts as already shown: UpdateVisual calls ShowVisualState only once the
    // data differs from this snapshot.
    shown.snapshot = customer->GetStateData();
    prevCustomerStates.Set(customer->Uid(), std::move(shown));
    return customer;
}

Customer* AbstractCustomerController::SetupCustomer(const SvConfigGame::LevelCustomer& levelCustomer,
                                                    std::uint32_t indexNumber, std::int32_t viewIndex,
                                                    std::int32_t netId) {
    // A missing customer configuration as a whole is treated like an unknown type: nothing has
    // been registered yet, so returning null leaves nothing to undo.
    auto config = customerConfigEntity ? customerConfigEntity->FindCustomer(levelCustomer.customertypeid()) : nullptr;
    if (!config) {
        log.WithField("customerTypeID", std::int64_t(levelCustomer.customertypeid()))
            .WithField("levelCustomerID", std::int64_t(levelCustomer.id()))
            .Error("customer config not found");
        return nullptr;
    }
    auto made = std::make_unique<Customer>(level.Entities(), level.stats.get());
    Customer& customer = *made;
    owned.push_back(std::move(made));
    // Registration comes before the flow is built, because the flow and its timers are tied to the
    // customer's uid.
    level.Entities().AddEntity(customer, netId);
    // An index above the configured count raises the total: with 10 configured customers, index 12
    // gives 12 and index 4 gives 10.
    totalCustomers = std::max(indexNumber, totalCustomersByConfig);
    std::unique_ptr<Customers::IStatesFlow> flow;
    // Only an offline level lets the flow decide the states locally; any other mode gets the flow
    // that follows the server.
    if (level.Context().mode == GameMode::Offline)
        flow = std::make_unique<Customers::LocalStatesFlow>(customer.Uid(), levelCustomer, config,
                                                            levelCustomer.recipes_size(), level.GetTimersBucket());
    else
        flow = std::make_unique<Customers::RemoteStatesFlow>(customer.Uid(), levelCustomer, config,
                                                             levelCustomer.recipes_size(), level.GetTimersBucket());
    customer.Init(config, levelCustomer.id(), indexNumber, levelCustomer.recipes(), level.GetTimersBucket(),
                  std::move(flow));
    customer.Group = levelCustomer.group();
    customer.View = viewIndex;
    // Subscribed after Init, so only later state changes arrive here. The handler is virtual, so
    // the call reaches the offline override even though the base method is named.
    customer.StateChangedEvent.Add(*this, &AbstractCustomerController::CustomerStateChangedHandler);
    // The view index is used unchecked and must lie in 0 to CustomerViewsCount - 1. The offline
    // spawn keeps it there with a modulo, SetCustomerStatus by falling back to 0.
    presenter.CreateCustomerView(customer, CustomerViews[std::size_t(viewIndex)]);
    customer.AddGotRecipeListener(*this, &AbstractCustomerController::OnGotRecipe);
    customer.AddMakeOrderListener(*this, &AbstractCustomerController::OnMakeOrder);
    CustomerCreated.Raise(customer);
    return &customer;
}

void AbstractCustomerController::RemoveCustomer(Customer* customer) {
    if (!customer) {
        log.Warn("RemoveCustomer: customer == null");
        return;
    }
    // Both records go before CustomerRemoved is raised: a listener no longer finds the customer in
    // the list, and a walk callback that arrives late finds no entry for the uid.
    std::erase(customers, customer);
    prevCustomerStates.Erase(customer->Uid());
    CustomerRemoved.Raise(*customer);
    level.GetTimersBucket().Stop(customer->Uid());
    // A customer that left by itself has already given up its seat in the state handler; one
    // removed by Clear may still be sitting.
    customer->SetSeat(nullptr);
    // The object lives on until the loop destroys it, so its events are detached from the
    // controller here.
    customer->GotRecipeEvent.Remove(*this, &AbstractCustomerController::OnGotRecipe);
    customer->MakeOrderEvent.Remove(*this, &AbstractCustomerController::OnMakeOrder);
    customer->StateChangedEvent.Remove(*this, &AbstractCustomerController::CustomerStateChangedHandler);
    presenter.RemoveCustomerSmile(*customer);
    presenter.RemoveCustomerOrder(*customer);
    if (!presenter.DestroyCustomerView(*customer)) log.WarnFormat("Can't find customer view {0}", customer->Uid());
    level.Entities().RemoveEntity(*customer);
    const auto found =
        std::find_if(owned.begin(), owned.end(), [customer](const auto& c) { return c.get() == customer; });
    if (found != owned.end()) {
        // The pointer is moved out first, which leaves a null slot in owned, and the slot is then
        // erased.
        level.Context().loop.DestroyLater(std::move(*found));
        owned.erase(found);
    }
}

// Each RemoveCustomer call erases its customer from the list, which is what ends the loop. Taking
// from the back avoids shifting the rest.
void AbstractCustomerController::Clear() {
    totalCustomers = totalCustomersByConfig;
    while (!customers.empty()) RemoveCustomer(customers.back());
}

void AbstractCustomerController::Update(std::int64_t time) {
    // Spawning adds customers while the list is walked.
    for (std::size_t i = 0; i < customers.size(); ++i) customers[i]->Update(time);
}

void AbstractCustomerController::UpdateVisual(std::int64_t time) {
    for (std::size_t i = 0; i < customers.size(); ++i) {
        Customer& customer = *customers[i];
        ShownCustomer* shown = prevCustomerStates.Find(customer.Uid());
        const CustomerStateData& fresh = customer.GetStateData();
        // The costlier refresh runs only when the data has changed, whereas UpdateCustomerView
        // below runs on each pass for each customer.
        if (shown && !fresh.Equals(shown->snapshot)) {
            shown->snapshot = fresh;
            ShowVisualState(customer, *shown, time);
        }
        presenter.UpdateCustomerView(customer, time);
    }
    // Has to follow the loop. A fresh ShownCustomer has zombieTime 0 and walkedOut true, so a
    // customer whose exit had not yet been shown would count as gone and be removed without its
    // walk.
    TryRemoveZombieCustomers(time);
}

// Any change of data refreshes the view, but the part below the state comparison runs once per
// entered state. That keeps a changed detail of a leaving customer from restarting its walk or its
// delay.
void AbstractCustomerController::ShowVisualState(Customer& customer, ShownCustomer& shown, std::int64_t time) {
    presenter.UpdateCustomerVisualState(customer, time);
    if (customer.State == shown.state) return;
    shown.state = customer.State;
    if (shown.state != SvMessages::CustomerStateSeatExitMoving) return;
    shown.zombieTime = time + ZombieDelay;
    shown.walkedOut = false;
    // The number ties the callback to this walk. If the customer stops leaving and later leaves
    // again, the end of the first walk carries an older number and is ignored.
    const std::uint32_t request = ++shown.walkRequest;
    const std::int32_t uid = customer.Uid();
    // The callback captures the uid and looks the entry up again, because the entry may have been
    // erased by the time the walk ends.
    presenter.WalkCustomerOut(customer, Callback<>(*this, [this, uid, request] {
                                  ShownCustomer* leaving = prevCustomerStates.Find(uid);
                                  if (leaving && leaving->walkRequest == request) leaving->walkedOut = true;
                              }));
}

// Both the delay and the walk must be over. For an exit shown at 10000, zombieTime is 13000: a
// walk ending at 12000 keeps the customer until 13000, one ending at 15000 keeps it until 15000.
// After the level's finish the customer is kept regardless.
bool AbstractCustomerController::IsMovingOut(const ShownCustomer& shown, std::int64_t time) const {
    return time < shown.zombieTime || !shown.walkedOut || isFinishLevel;
}

void AbstractCustomerController::TryRemoveZombieCustomers(std::int64_t time) {
    // Walking backwards means that erasing entry i does not move the entries still to be visited.
    // The check on i covers listeners of CustomerRemoved that shorten the list further.
    for (std::size_t i = customers.size(); i-- > 0;) {
        if (i >= customers.size()) continue;
        Customer* customer = customers[i];
        if (customer->State != SvMessages::CustomerStateSeatExitMoving) continue;
        const ShownCustomer* shown = prevCustomerStates.Find(customer->Uid());
        if (!shown || !IsMovingOut(*shown, time)) RemoveCustomer(customer);
    }
}

void AbstractCustomerController::CustomerStateChangedHandler(Customer& customer) {
    behaviourStrategy.SetBehaviour(customer);
    if (customer.State != SvMessages::CustomerStateSeatExitMoving) return;
    // Raised while the customer still has its seat, so a listener can tell where it sat. Releasing
    // the seat comes last.
    if (customer.IsAnyRecipeUndone()) CustomerLeaveUnservicedEvent.Raise(customer);
    customer.SetSeat(nullptr);
}

void AbstractCustomerController::OnGotRecipe(Customer& customer, RecipeTypeID recipe) {
    CustomersGotRecipeEvent.Raise(customer, recipe);
    presenter.UpdateCustomerRecipes(customer);
}

void AbstractCustomerController::OnMakeOrder(Customer& customer) {
    // The first order from a group raises the group event; later orders from the same group find
    // the id in the list and raise only the customer event.
    if (std::find(enteredGroupIds.begin(), enteredGroupIds.end(), customer.Group) == enteredGroupIds.end()) {
        enteredGroupIds.push_back(customer.Group);
        NewCustomerGroupMakeOrderEvent.Raise(customer);
    }
    CustomerMakeOrderEvent.Raise(customer);
}

// The statuses are taken as the full set of present customers. With customers 5, 6 and 7 and
// statuses for 5 and 7, customer 6 is sent away; an empty list sends everyone away.
void AbstractCustomerController::SetCustomerStatuses(
    const google::protobuf::RepeatedPtrField<SvMessages::CustomerStatus>& statuses) {
    for (const SvMessages::CustomerStatus& status : statuses) SetCustomerStatus(status);
    const std::int64_t now = level.GetTimersBucket().CurrentTime;
    // Walked by index because a state change runs handlers, and an iterator would not survive a
    // change to the list.
    for (std::size_t i = 0; i < customers.size(); ++i) {
        Customer* customer = customers[i];
        const bool listed = std::any_of(statuses.begin(), statuses.end(), [customer](const auto& status) {
            return status.customerentityid() == customer->Uid();
        });
        if (!listed) customer->SetExitSeatMoving(now);
    }
}

void AbstractCustomerController::SetCustomerStatus(const SvMessages::CustomerStatus& status) {
    Customer* customer = level.Entities().GetEntity<Customer>(status.customerentityid());
    bool created = false;
    const CustomerState state = status.state();
    // A status for an unknown customer that is already leaving or gone creates nothing; otherwise
    // a customer would appear only to walk out.
    if (!customer && state != SvMessages::CustomerStateSeatExitMoving && state != SvMessages::CustomerStateExit) {
        // The status is turned into a level entry so that creation takes the same path as for
        // configured customers.
        SvConfigGame::LevelCustomer entry;
        entry.set_id(status.configlevelcustomerid());
        entry.set_customertypeid(status.customertypeid());
        for (const SvMessages::Recipe& recipe : status.recipes()) entry.add_recipes(recipe.typeid_());
        std::int32_t view = std::int32_t(status.view());
        if (view < 0 || view >= CustomerViewsCount) {
            log.WithField("view", std::int64_t(view))
                .WithField("customerEntityID", std::int64_t(status.customerentityid()))
                .Error("unknown customer view");
            view = 0;
        }
        // An unknown customer type is logged there, and the status is skipped.
        customer = CreateCustomer(entry, status.seqnumber(), view, status.customerentityid());
        created = customer != nullptr;
    }
    if (!customer) return;
    // Applied to new and known customers alike. The view of a new one is restored only afterwards,
    // so that it starts from the state just received and not from the initial one.
    customer->SetState(status);
    if (created) presenter.RestoreCustomerView(*customer);
}

void AbstractCustomerController::PlayFinishAnimations() {
    // From here on IsMovingOut holds for each customer with a shown state, so leaving customers
    // stay in the list and can play the finish animation.
    isFinishLevel = true;
    for (Customer* customer : customers) presenter.PlayCustomerFinish(*customer);
}

// Drops all customers together, without raising CustomerRemoved for each. The pointer list is
// emptied before the owned objects are handed to the loop, and the released flag then stops
// further offline spawning.
void AbstractCustomerController::Release() {
    for (Customer* customer : customers) {
        customer->Release();
        presenter.DestroyCustomerView(*customer);
    }
    customers.clear();
    prevCustomerStates.Clear();
    enteredGroupIds.clear();
    for (auto& customer : owned) level.Context().loop.DestroyLater(std::move(customer));
    owned.clear();
    CustomersGotRecipeEvent.Clear();
    CustomerLeaveUnservicedEvent.Clear();
    CustomerCreated.Clear();
    CustomerRemoved.Clear();
    ServedCustomerGroupEvent.Clear();
    ServedLastCustomerEvent.Clear();
    NewCustomerGroupMakeOrderEvent.Clear();
    CustomerMakeOrderEvent.Clear();
    totalCustomers = 0;
    released = true;
}

OfflineCustomerController::OfflineCustomerController(GameLevel& level)
    : AbstractCustomerController(level), random(level.Context().random.Fork("customers")) {}

void OfflineCustomerController::Initialize(
    const google::protobuf::RepeatedPtrField<SvConfigGame::LevelCustomer>& customersConfigs) {
    AbstractCustomerController::Initialize(customersConfigs);
    recipeConfigEntity = level.Context().balance.GetConfig<Configs::RecipeConfigEntity>();
    customerSpawner = std::make_unique<Customers::CustomerSpawner>(customersConfigs, recipeConfigEntity, random);
    Customers::SeatProviders::Seats seats;
    if (const IDeviceController* devices = level.GetDeviceController()) seats = devices->Seats();
    const ICharacterController* characters = level.GetCharacterController();
    // The first character that is not the player's is the partner; without one the seat provider
    // gets null.
    std::optional<std::uint32_t> partner;
    if (characters)
        for (const auto& [id, character] : characters->Characters())
            if (id != level.PlayerCharacterId) {
                partner = id;
                break;
            }
    Random seatsRandom = level.Context().random.Fork("seats");
    seatProvider =
        Customers::SeatProviders::GetSeatProvider(level.GetConfig().customerseatselectmode(), seats, characters,
                                                  level.PlayerCharacterId, partner ? &*partner : nullptr, seatsRandom);
}

// False before Initialize and after Release, when there is no spawner. An exhausted spawner is not
// enough: customers still walking out keep the queue open.
bool OfflineCustomerController::QueueIsOver() const {
    return customerSpawner && !customerSpawner->HasCustomersToSpawn() && customers.empty();
}

// Brings in at most one customer and is called again by the state handler. With no seat to give it
// returns before drawing an entry, so the entry waits until a customer leaves.
void OfflineCustomerController::TrySpawnNextCustomer() {
    if (released || spawningLevelCustomer || !seatProvider) return;
    CustomerSeatDevice* seat = seatProvider->GetSeat();
    if (!seat) return;
    seatProvider->SetUsedDevice(*seat);
    while (customerSpawner && customerSpawner->HasCustomersToSpawn()) {
        SvConfigGame::LevelCustomer entry = customerSpawner->SpawnNext();
        // Set before CreateCustomer, so a CustomerCreated listener that asks for another spawn is
        // stopped by the guard above. It is cleared when the customer starts walking to its seat.
        spawningLevelCustomer = entry;
        // The level's configuration itself is never changed: the entry is a copy.
        if (seat->IsLockable() && entry.recipes_size() > 1) entry = KeepRichestRecipe(entry);
        // Looks rotate through the twelve views: the first customer gets index 1, the eleventh 11
        // and the twelfth 0.
        customerViewIndex = (customerViewIndex + 1) % CustomerViewsCount;
        const std::int32_t spawned = customerSpawner->SpawnedCustomers();
        // The uid follows the position in the queue: from a first uid of 1000, the third entry
        // gets 1002, even if the second could not be created.
        Customer* customer = CreateCustomer(entry, std::uint32_t(spawned), customerViewIndex,
                                            firstCustomerUid ? *firstCustomerUid + spawned - 1 : INetEntity::NoUid);
        if (!customer) {
            // Logged; the next entry takes the seat.
            spawningLevelCustomer.reset();
            continue;
        }
        // Started only now that the customer is listed and its events are connected, so the
        // resulting state changes reach the handler.
        customer->StartCustomerSpawning(*seat);
        return;
    }
}

// The entry must hold at least one recipe, which the caller ensures by asking for more than one.
SvConfigGame::LevelCustomer OfflineCustomerController::KeepRichestRecipe(
    const SvConfigGame::LevelCustomer& entry) const {
    int richest = entry.recipes(0);
    int mostComponents = -1;
    for (int type : entry.recipes()) {
        const auto recipe = recipeConfigEntity ? recipeConfigEntity->GetRecipe(RecipeTypeID(type)) : nullptr;
        const int components = recipe ? recipe->components_size() : 0;
        // The strict comparison keeps the earlier dish on a tie: component counts 2, 4, 4 choose
        // the second. A recipe without configuration counts as 0.
        if (components > mostComponents) {
            mostComponents = components;
            richest = type;
        }
    }
    SvConfigGame::LevelCustomer single = entry;
    single.clear_recipes();
    single.add_recipes(RecipeTypeID(richest));
    return single;
}

void OfflineCustomerController::CustomerStateChangedHandler(Customer& customer) {
    // The base handler runs first because it releases the seat, which the spawn below may then
    // hand to the next customer.
    AbstractCustomerController::CustomerStateChangedHandler(customer);
    if (customer.State == SvMessages::CustomerStateEntrySeatMoving) {
        spawningLevelCustomer.reset();
        TrySpawnNextCustomer();
    } else if (customer.State == SvMessages::CustomerStateSeatExitMoving) {
        if (customer.IsAnyRecipeUndone()) ++customersLeftUnserved;
        TrySpawnNextCustomer();
    }
}

// A group is finished when none of its members waits in the spawner and none in the level lacks a
// dish. Members who have been served but are still present do not hold it open.
bool OfflineCustomerController::IsGroupEmpty(std::uint32_t group) const {
    if (customerSpawner && !customerSpawner->IsGroupEmpty(group)) return false;
    return std::none_of(customers.begin(), customers.end(),
                        [group](const Customer* c) { return c->Group == group && c->IsAnyRecipeUndone(); });
}

void OfflineCustomerController::OnGotRecipe(Customer& customer, RecipeTypeID recipe) {
    AbstractCustomerController::OnGotRecipe(customer, recipe);
    if (customer.IsAllRecipesDone() && IsGroupEmpty(customer.Group)) ServedCustomerGroupEvent.Raise(customer);
    const bool nobodyLeft = customerSpawner && !customerSpawner->HasCustomersToSpawn();
    const bool allLeaving = std::all_of(customers.begin(), customers.end(), [](const Customer* c) {
        return c->State == SvMessages::CustomerStateSeatExitMoving;
    });
    // The list includes the customer just served, so it must already be leaving when this runs for
    // the last event and the finish message to follow.
    if (nobodyLeft && allLeaving) {
        ServedLastCustomerEvent.Raise(customer);
        FinishMessageData message;
        message.goalType = level.GetConfig().goaltype();
        // "Every customer served" only when nobody went away unserved before the last one.
        message.isAllRecipesDone = customer.IsAllRecipesDone() && customersLeftUnserved == 0;
        level.Context().presenter.ShowFinishMessage(message);
    }
}

void OfflineCustomerController::Release() {
    // The base release sets the released flag before the spawner and the seat provider go away.
    AbstractCustomerController::Release();
    customerSpawner.reset();
    seatProvider.reset();
    customersLeftUnserved = 0;
}

}  // namespace Zestory

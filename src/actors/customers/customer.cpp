/*
 * Runs one guest's visit by splitting changes from their announcement. Init must come first: it
 * supplies the order, the timers and the state flow, and until then Update does nothing. After
 * that, serving, seating and server statuses write the live fields and push the flow, whose state
 * event writes State back. TryInvokeEvents then compares the live fields with
 * innerCustomerStateData, the snapshot of the last update, raises the differences and refreshes
 * the snapshot. Tips and the smile read that snapshot, while customerStateData is a separate copy
 * refreshed on request.
 */
#include "actors/customers/customer.h"

#include <algorithm>

#include "kitchen/devices/customer_seat_device.h"
#include "level/net/net_entity_manager.h"
#include "level/stats/level_stats.h"
#include "level/timers/timers_bucket.h"
#include "schema/message_text.h"

namespace Zestory {

using Timers::TimerType;

namespace {
// The zone limits are 32-bit millisecond values, compared with 64-bit times.
std::int64_t Low32(std::int64_t value) { return std::int32_t(std::uint32_t(std::uint64_t(value))); }
}  // namespace

// Copies by position over the shorter of the two lists, so the record never grows: it has to be
// built from the same order first, as Init does. Wait is computed afresh here rather than copied
// from a field.
void CustomerStateData::Update(const Customer& customer) {
    const std::size_t count = std::min(RecipeStates.size(), customer.recipeStates.size());
    for (std::size_t i = 0; i < count; ++i) {
        const SvMessages::Recipe& from = customer.recipeStates[i];
        SvMessages::Recipe& to = RecipeStates[i];
        to.set_typeid_(from.typeid_());
        to.set_isdone(from.isdone());
        to.set_cost(from.cost());
    }
    State = customer.State;
    Timer = customer.Timer;
    Wait = customer.ComputeWaitStatus();
    IsLoyal = customer.IsLoyal;
}

// Dishes are compared by position, so the same dishes in another order count as different.
bool CustomerStateData::Equals(const CustomerStateData& other) const {
    if (RecipeStates.size() != other.RecipeStates.size()) return false;
    for (std::size_t i = 0; i < RecipeStates.size(); ++i) {
        const SvMessages::Recipe& a = RecipeStates[i];
        const SvMessages::Recipe& b = other.RecipeStates[i];
        if (a.typeid_() != b.typeid_() || a.isdone() != b.isdone() || a.cost() != b.cost()) return false;
    }
    return Timers::Timer::IsSame(Timer, other.Timer) && Wait == other.Wait && IsLoyal == other.IsLoyal;
}

void Customer::Init(Configs::ConfigPtr<Customers::CustomerConfig> customerConfig, std::uint32_t levelCustomerId,
                    std::uint32_t customerIndexNumber, const google::protobuf::RepeatedField<int>& recipes,
                    Timers::TimersBucket& timers, std::unique_ptr<Customers::IStatesFlow> flow) {
    config = std::move(customerConfig);
    LevelCustomerId = levelCustomerId;
    IndexNumber = customerIndexNumber;
    timersBucket = &timers;
    // The old flow is unhooked before it is replaced, so a second Init leaves one flow writing
    // State.
    if (statesFlow) statesFlow->StateChangedEvent.Remove(*this, &Customer::StateChangedEventHandler);
    statesFlow = std::move(flow);
    if (statesFlow) statesFlow->StateChangedEvent.Add(*this, &Customer::StateChangedEventHandler);
    recipeStates.clear();
    for (int type : recipes) {
        SvMessages::Recipe& recipe = recipeStates.emplace_back();
        recipe.set_typeid_(RecipeTypeID(type));
    }
    // Both records get their recipe entries here, which the in-place Update relies on. The new
    // snapshot also starts in the Unknown state, so the first update that finds another state
    // raises StateChangedEvent.
    innerCustomerStateData = CustomerStateData(recipeStates);
    customerStateData = innerCustomerStateData;
    isInitialized = true;
}

void Customer::Release() {
    // Resetting the reference directly, instead of calling SetSeat with null, raises no
    // OnSeatChanged.
    seat.Reset();
    StateChangedEvent.Clear();
    GotRecipeEvent.Clear();
    MoveOutEvent.Clear();
    MakeOrderEvent.Clear();
}

void Customer::SetSeat(CustomerSeatDevice* value) {
    if (value) {
        // The reference is stored before the seat and the listeners are told, so both already find
        // the new seat through Seat(). Passing the seat already held raises the event again.
        seat = Ref<CustomerSeatDevice>(value);
        value->SetCustomer(this);
        OnSeatChanged.Raise(value);
        return;
    }
    CustomerSeatDevice* held = Seat();
    if (!held) return;
    // Online, the same status list may already have seated a newcomer here.
    if (held->GetCustomer() == this) held->SetCustomer(nullptr);
    seat.Reset();
    OnSeatChanged.Raise(nullptr);
}

void Customer::StartCustomerSpawning(CustomerSeatDevice& value) {
    SetSeat(&value);
    if (!statesFlow) return;
    statesFlow->StartCustomerSpawning(timersBucket ? timersBucket->CurrentTime : 0);
    // Reads the state back so that State agrees with the flow on return, whether or not the flow
    // raised its event.
    State = statesFlow->CurrentState();
}

void Customer::SetExitSeatMoving(std::int64_t time) {
    if (statesFlow) statesFlow->SetSeatExitMoving(time);
}

// An empty order gives false for both values of done, so IsAllRecipesDone is true for it.
bool Customer::IsAnyRecipe(bool done) const {
    return std::any_of(recipeStates.begin(), recipeStates.end(),
                       [done](const SvMessages::Recipe& r) { return r.isdone() == done; });
}

// The same dish may be ordered more than once. With two burgers ordered and one served, the second
// entry still returns true and nothing is counted; with both served, the loop ends with ordered
// set and the cook gets one AlreadyServedOrder. A dish that was not ordered returns false without
// counting.
bool Customer::CheckRecipe(RecipeTypeID type, std::uint32_t characterId) {
    bool ordered = false;
    for (const SvMessages::Recipe& recipe : recipeStates) {
        if (recipe.typeid_() != type) continue;
        if (!recipe.isdone()) return true;
        ordered = true;
    }
    if (ordered && stats) stats->AddWalletValue(characterId, CharacterWalletField::AlreadyServedOrder, 1);
    return false;
}

// Fills one open line per call, so two equal dishes take two calls. The last dish ends the visit;
// an earlier one only rolls back the waiting in the flow.
void Customer::GiveRecipe(RecipeTypeID type, std::uint32_t cost) {
    for (SvMessages::Recipe& recipe : recipeStates) {
        if (recipe.typeid_() != type || recipe.isdone()) continue;
        recipe.set_cost(cost);
        recipe.set_isdone(true);
        break;
    }
    const std::int64_t now = timersBucket ? timersBucket->CurrentTime : 0;
    if (IsAllRecipesDone()) {
        // Must precede SetSeat(nullptr), because ReturnWare finds the seat through Seat() and does
        // nothing without one.
        ReturnWare();
        SetSeat(nullptr);
        Smile = innerCustomerStateData.Wait == WaitStatus::Green ? SmileType::Happy : SmileType::Cool;
        if (statesFlow) statesFlow->SetSeatExitMoving(now);
    } else if (statesFlow) {
        statesFlow->RollbackSeatOrderWaiting(now);
    }
}

void Customer::ReturnWare() {
    CustomerSeatDevice* held = Seat();
    if (!held) return;
    std::uint32_t bowls = 0;
    for (const SvMessages::Recipe& recipe : recipeStates)
        if (recipe.isdone() &&
            std::find(std::begin(BowlRecipes), std::end(BowlRecipes), recipe.typeid_()) != std::end(BowlRecipes))
            ++bowls;
    held->ReturnDirtyBowls(bowls);
}

std::int32_t Customer::GetTipsPercent() const {
    return config && innerCustomerStateData.Wait == WaitStatus::Green ? std::int32_t(config->tip()) : 0;
}

// Asks the flow for the state, not the State field. Example with a green limit of 10000, a red
// limit of 5000 and a timer from 0 to 30000: Green up to 10000 elapsed, Yellow up to 24999, Red
// from 25000, when the 5000 left no longer exceed the red limit.
WaitStatus Customer::ComputeWaitStatus() const {
    if (!statesFlow || !timersBucket || statesFlow->CurrentState() != SvMessages::CustomerStateOrderWaiting)
        return WaitStatus::Green;
    Timers::Timer waiting;
    if (!timersBucket->TryGetTimerByEntityID(Uid(), TimerType::CustomerOrderWaiting, waiting)) return WaitStatus::Green;
    // A paused timer is measured at its pause time, so the zone stands still during a pause.
    const std::int64_t now = waiting.IsRunning() ? timersBucket->CurrentTime : waiting.pauseTime;
    const std::int64_t elapsed = now - waiting.startTime;
    // The extra time is read at each call, so time added during the wait can turn Yellow back to
    // Green.
    const std::int64_t green =
        config ? Low32(config->customer_tips_bar_milliseconds_green() + AdditionalWaitingTimeInGreenZone) : 0;
    const std::int64_t red = config ? Low32(config->customer_tips_bar_milliseconds_red()) : 0;
    if (elapsed <= green) return WaitStatus::Green;
    return waiting.endTime - now > red ? WaitStatus::Yellow : WaitStatus::Red;
}

float Customer::OrderWaitingProgress() const {
    if (State != SvMessages::CustomerStateOrderWaiting || !timersBucket) return 1;
    Timers::Timer timer;
    if (!timersBucket->TryGetTimerByEntityID(Uid(), Customers::GetTimerType(State), timer)) return 1;
    return 1 - timer.GetNormValue(timersBucket->CurrentTime);
}

const CustomerStateData& Customer::GetStateData() {
    customerStateData.Update(*this);
    return customerStateData;
}

void Customer::AddAdditionalWaitingTimeInGreenZone(std::int64_t ms) {
    AdditionalWaitingTimeInGreenZone += ms;
    if (statesFlow) statesFlow->AddImprovements(ms);
}

void Customer::SetState(const SvMessages::CustomerStatus& status) {
    IsLoyal = status.isloyal();
    // A seat id below 1 means no seat, and so does an id for which the lookup returns null; the
    // customer then gives up the seat it holds.
    SetSeat(status.seatentityid() >= 1 ? entities.GetEntity<CustomerSeatDevice>(status.seatentityid()) : nullptr);
    // Dishes are matched by position, not by type. Server entries beyond the local order are
    // logged once and dropped, and the flow still gets the whole status.
    for (int i = 0; i < status.recipes_size(); ++i) {
        if (std::size_t(i) >= recipeStates.size()) {
            log.WithField("recipeStatesCount", std::int64_t(recipeStates.size()))
                .WithField("otherStateRecipesCount", std::int64_t(status.recipes_size()))
                .Error("local recipes count is less than server one");
            break;
        }
        recipeStates[std::size_t(i)].set_isdone(status.recipes(i).isdone());
        recipeStates[std::size_t(i)].set_cost(status.recipes(i).cost());
    }
    if (statesFlow) statesFlow->SetState(status);
}

void Customer::Update(std::int64_t) {
    if (isInitialized) TryInvokeEvents();
}

void Customer::TryInvokeEvents() {
    const WaitStatus waitStatus = ComputeWaitStatus();
    // The old values are saved first, since the snapshot is overwritten before they are compared.
    const CustomerState previousState = innerCustomerStateData.State;
    const WaitStatus previousWaitStatus = innerCustomerStateData.Wait;
    // Listeners may serve, seat or send out this customer: index, and re-read the size.
    for (std::size_t i = 0; i < recipeStates.size() && i < innerCustomerStateData.RecipeStates.size(); ++i) {
        const bool done = recipeStates[i].isdone();
        if (done == innerCustomerStateData.RecipeStates[i].isdone()) continue;
        // Marked before the event is raised, so a listener that causes another update does not get
        // the same dish announced twice.
        innerCustomerStateData.RecipeStates[i].set_isdone(done);
        if (done) GotRecipeEvent.Raise(*this, recipeStates[i].typeid_());
    }
    // Refreshed after the dish events but before the rest, so listeners of the wait and state
    // events read the new status from GetWaitStatus.
    innerCustomerStateData.Update(*this);
    if (waitStatus != previousWaitStatus) WaitStatusChangedEvent.Raise(waitStatus);
    if (State != previousState) {
        StateChangedEvent.Raise(*this);
        if (State == SvMessages::CustomerStateOrderWaiting) MakeOrderEvent.Raise(*this);
        if (State == SvMessages::CustomerStateSeatExitMoving) MoveOutEvent.Raise(*this);
    }
}

std::string Customer::ToString() const {
    std::string recipes;
    for (const SvMessages::Recipe& recipe : recipeStates) recipes.append(" ").append(MessageText(recipe));
    return "Customer(Uid " + std::to_string(Uid()) + ", State " + SvMessages::CustomerState_Name(State) +
           ", RecipeStates " + recipes + ")";
}

}  // namespace Zestory

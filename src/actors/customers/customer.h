#pragma once
// One guest of a kitchen level: it sits on a seat, orders one or more dishes, waits through three
// patience zones while they are made, pays and leaves, served or not.
//
// The customer runs no clock of its own: its state flow keeps the visit on the level's timers and
// the customer mirrors the flow's state. Whatever changes a customer inside a frame (a timer of
// the flow ending, a dish served at the seat, a server status) changes its fields at once; its
// events come later, once per frame in `Update`, from a comparison with how it looked at the
// previous update. So only the state found at an update counts, and tips and the smile follow
// the wait status of the previous update.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "actors/customers/states_flow.h"
#include "base/event.h"
#include "base/log.h"
#include "level/net/net_entity.h"
#include "level/timers/timer.h"
#include "schema/config_namespaces.h"
#include "schema/match_messages.h"

namespace Zestory::Timers {
class TimersBucket;
}

namespace Zestory {

class Customer;
class CustomerSeatDevice;
class LevelStats;
class NetEntityManager;

using CustomerState = SvMessages::CustomerState;
using RecipeTypeID = SvConfigCommon::RecipeTypeID;

enum class WaitStatus : std::int32_t { Green = 0, Yellow = 1, Red = 2 };
enum class SmileType : std::int32_t { None = 0, Happy = 1, Cool = 2, Angry = 3 };

// How a customer looked at one moment: what its view shows, and what its events are judged by.
struct CustomerStateData {
    CustomerStateData() = default;
    explicit CustomerStateData(const std::vector<SvMessages::Recipe>& recipes) : RecipeStates(recipes) {}

    // Copies the customer's values into this record's own recipe entries, in place.
    void Update(const Customer& customer);
    // Timers compare without their start and end.
    bool Equals(const CustomerStateData& other) const;

    std::vector<SvMessages::Recipe> RecipeStates;
    CustomerState State = SvMessages::CustomerStateUnknown;
    std::optional<Timers::Timer> Timer;
    WaitStatus Wait = WaitStatus::Green;
    bool IsLoyal = false;
};

class Customer final : public INetEntity {
public:
    // The dishes served in bowls; their bowls go back dirty.
    static constexpr RecipeTypeID BowlRecipes[] = {SvConfigCommon::VanillaBlueberryIceMixInBowl,
                                                   SvConfigCommon::VanillaPistachioIceMixInBowl,
                                                   SvConfigCommon::BlueberryPistachioIceMixInBowl};

    // `stats` counts a dish served twice; null in a level without statistics.
    Customer(NetEntityManager& entities, LevelStats* stats) : entities(entities), stats(stats) {}
    Customer(const Customer&) = delete;

    Event<CustomerSeatDevice*> OnSeatChanged;
    Event<Customer&> StateChangedEvent;
    Event<Customer&, RecipeTypeID> GotRecipeEvent;
    Event<Customer&> MoveOutEvent;
    Event<Customer&> MakeOrderEvent;
    Event<WaitStatus> WaitStatusChangedEvent;

    // The order is made of `recipes`, in order, none served yet.
    void Init(Configs::ConfigPtr<Customers::CustomerConfig> config, std::uint32_t levelCustomerId,
              std::uint32_t customerIndexNumber, const google::protobuf::RepeatedField<int>& recipes,
              Timers::TimersBucket& timersBucket, std::unique_ptr<Customers::IStatesFlow> statesFlow);
    // Forgets the seat without telling it, and drops the listeners of the customer's events.
    void Release();

    // Seat.
    CustomerSeatDevice* Seat() const { return seat.Get(); }
    // With a seat: sits there. With none: leaves its seat, which forgets the customer only when
    // it is still the one seated there.
    void SetSeat(CustomerSeatDevice* seat);
    // Offline: sits on the seat and starts the visit at the timers' time.
    void StartCustomerSpawning(CustomerSeatDevice& seat);
    void SetExitSeatMoving(std::int64_t time);

    // Order.
    const std::vector<SvMessages::Recipe>& RecipeStates() const { return recipeStates; }
    bool IsAnyRecipe(bool done) const;
    bool IsAnyRecipeDone() const { return IsAnyRecipe(true); }
    bool IsAnyRecipeUndone() const { return IsAnyRecipe(false); }
    bool IsAllRecipesDone() const { return !IsAnyRecipe(false); }
    // Whether the order still lacks a dish of that type; one served twice counts for the cook.
    bool CheckRecipe(RecipeTypeID type, std::uint32_t characterId);
    // The seat accepted a dish of the type, worth `cost`.
    void GiveRecipe(RecipeTypeID type, std::uint32_t cost);
    void ReturnWare();
    std::int32_t GetTipsPercent() const;

    // State.
    CustomerState State = SvMessages::CustomerStateUnknown;
    bool IsWaitingOrder() const { return State == SvMessages::CustomerStateOrderWaiting; }
    bool IsMovingOut() const { return State == SvMessages::CustomerStateSeatExitMoving; }
    bool IsMoving() const {
        return State == SvMessages::CustomerStateEntrySeatMoving || State == SvMessages::CustomerStateSeatExitMoving;
    }
    // As of the previous update.
    WaitStatus GetWaitStatus() const { return innerCustomerStateData.Wait; }
    // The patience left, 1 to 0; 1 unless the customer waits for its order.
    float OrderWaitingProgress() const;
    // Refreshed by this call.
    const CustomerStateData& GetStateData();
    Customers::IStatesFlow* StatesFlow() const { return statesFlow.get(); }
    const Customers::CustomerConfig* Config() const { return config.get(); }

    // Loyalty and boosters.
    bool IsLoyal = false;
    void SetLoyal(bool loyal) { IsLoyal = loyal; }
    void AddAdditionalWaitingTimeInGreenZone(std::int64_t ms);

    // Listeners from outside the level (bots, tutorial): each (owner, method) once.
    template <class Owner, class Method>
    void AddGotRecipeListener(Owner& owner, Method method) {
        if (!ContainsListener(GotRecipeEvent, owner, method)) GotRecipeEvent.Add(owner, method);
    }
    template <class Owner, class Method>
    void RemoveGotRecipeListener(Owner& owner, Method method) {
        GotRecipeEvent.Remove(owner, method);
    }
    template <class Owner, class Method>
    void AddMakeOrderListener(Owner& owner, Method method) {
        if (!ContainsListener(MakeOrderEvent, owner, method)) MakeOrderEvent.Add(owner, method);
    }
    template <class Owner, class Method>
    void RemoveMakeOrderListener(Owner& owner, Method method) {
        MakeOrderEvent.Remove(owner, method);
    }
    template <class Owner, class Method>
    void AddMoveOutListener(Owner& owner, Method method) {
        if (!ContainsListener(MoveOutEvent, owner, method)) MoveOutEvent.Add(owner, method);
    }
    template <class Owner, class Method>
    void RemoveMoveOutListener(Owner& owner, Method method) {
        MoveOutEvent.Remove(owner, method);
    }
    template <class E, class Owner, class Method>
    static bool ContainsListener(const E& event, const Owner& owner, Method method) {
        return event.Has(owner, method);
    }

    // Online: the server's status of this customer.
    void SetState(const SvMessages::CustomerStatus& status);

    // Once per frame: raises the events of what changed since the previous update.
    void Update(std::int64_t time);

    // "Customer(Uid 4, State CustomerStateOrderWaiting, RecipeStates  TypeID: Burger)"
    std::string ToString() const override;

    std::uint32_t IndexNumber = 0;
    std::uint32_t Group = 0;
    std::uint32_t LevelCustomerId = 0;
    // The look, a match protocol CustomerView value.
    std::int32_t View = 0;
    SmileType Smile = SmileType::None;
    bool IsReadyToMoveOut = false;
    std::int64_t AdditionalWaitingTimeInGreenZone = 0;
    // The customer's running state timer, kept by the level's customer timer logic.
    std::optional<Timers::Timer> Timer;

private:
    WaitStatus ComputeWaitStatus() const;
    void TryInvokeEvents();
    void StateChangedEventHandler(CustomerState state) { State = state; }

    Logger log{"Customer"};
    NetEntityManager& entities;
    LevelStats* stats;
    std::vector<SvMessages::Recipe> recipeStates;
    Configs::ConfigPtr<Customers::CustomerConfig> config;
    bool isInitialized = false;
    Ref<CustomerSeatDevice> seat;
    Timers::TimersBucket* timersBucket = nullptr;
    std::unique_ptr<Customers::IStatesFlow> statesFlow;
    CustomerStateData customerStateData;
    CustomerStateData innerCustomerStateData;

    friend struct CustomerStateData;
};

}  // namespace Zestory

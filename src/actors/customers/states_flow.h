#pragma once
// The states of one customer's visit, kept on the level's timers: spawning at the entrance,
// walking to the seat, thinking over the order, waiting for it, walking out. Each timed state owns
// one level timer of its own kind (state + 7); when it ends, the next state's timer starts at that
// very end, so the visit does not drift with the frame rate.
//
// Offline the local flow decides everything. Online the server's statuses decide; the remote
// flow projects a status forward to the level time through the configured durations and runs the
// local timers only to show the states in between.

#include <cstdint>

#include "base/event.h"
#include "base/log.h"
#include "config/game_config/config_common_data_structs.pb.h"
#include "configs/config_entity.h"
#include "configs/kitchen_content_configs.h"
#include "level/timers/timer.h"
#include "schema/config_namespaces.h"
#include "schema/match_messages.h"

namespace Zestory::Timers {
class TimersBucket;
}

namespace Zestory::Customers {

using CustomerState = SvMessages::CustomerState;
using CustomerConfig = SvConfigGame::ConfigCustomers::CustomerConfig;

// The wait of a customer type configured as negative: no end, with room left for additions.
inline constexpr std::int64_t EndlessWaitMs = std::int64_t(1) << 62;

// Spawning ... OrderWaiting: the states that have a timer.
bool IsTimedState(CustomerState state);
// The state after a timed one; Unknown after any other.
CustomerState GetNextState(CustomerState state);
// State + 7 for a timed state, else Unknown.
Timers::TimerType GetTimerType(CustomerState state);

// How long each timed state of one customer lasts.
class StatesInfo {
public:
    StatesInfo(SvConfigGame::LevelCustomer levelCustomer, Configs::ConfigPtr<CustomerConfig> customerConfig,
               std::int32_t recipesCount);

    std::int64_t GetStateDuration(CustomerState state) const;
    // The configured wait for the order's size, without additions.
    std::int64_t GetOrderWaitTime() const;
    void AddImprovements(std::int64_t ms) { orderWaitTimeConfig += ms; }

private:
    std::int64_t orderWaitTimeConfig = 0;
    Configs::ConfigPtr<CustomerConfig> customerConfig;
    SvConfigGame::LevelCustomer levelCustomer;
    std::int32_t recipesCount = 0;
};

class IStatesFlow {
public:
    virtual ~IStatesFlow() = default;

    // Raised on every state assignment, also of an unchanged state.
    Event<CustomerState> StateChangedEvent;

    virtual CustomerState CurrentState() const = 0;
    // Lengthens the order waits started from now on.
    virtual void AddImprovements(std::int64_t ms) = 0;
    // The level's customer timer logic: the flow's timer of the current state ended.
    virtual void TimerFinishedHandler(const Timers::Timer& timer) = 0;
    virtual void SetState(const SvMessages::CustomerStatus& status) = 0;
    virtual void StartCustomerSpawning(std::int64_t now) = 0;
    virtual void SetSeatExitMoving(std::int64_t now) = 0;
    // A partial serve: the order wait restarts from now, shortened by the type's rollback.
    virtual void RollbackSeatOrderWaiting(std::int64_t now) = 0;
};

class AbstractStatesFlow : public IStatesFlow {
public:
    AbstractStatesFlow(std::int64_t entityID, const SvConfigGame::LevelCustomer& levelCustomer,
                       Configs::ConfigPtr<CustomerConfig> customerConfig, std::int32_t recipesCount,
                       Timers::TimersBucket& timersBucket);

    CustomerState CurrentState() const override { return currentState; }
    void AddImprovements(std::int64_t ms) override { statesInfo.AddImprovements(ms); }
    void TimerFinishedHandler(const Timers::Timer& timer) override;
    void SetState(const SvMessages::CustomerStatus&) override {}
    void StartCustomerSpawning(std::int64_t) override {}
    void SetSeatExitMoving(std::int64_t now) override { SetState(SvMessages::CustomerStateSeatExitMoving, now); }
    void RollbackSeatOrderWaiting(std::int64_t now) override;

    // Stops the current state's timer, starts the new state's from `now`, and enters it.
    void SetState(CustomerState state, std::int64_t now);
    void SetCurrentState(CustomerState state);

    std::int64_t EntityID() const { return entityID; }
    const StatesInfo& Info() const { return statesInfo; }

protected:
    Logger log{"AbstractStatesFlow"};
    CustomerState currentState = SvMessages::CustomerStateUnknown;
    std::int64_t entityID;
    Configs::ConfigPtr<CustomerConfig> customerConfig;
    Timers::TimersBucket& timersBucket;
    StatesInfo statesInfo;
};

// Offline: the flow runs the visit from the spawn on.
class LocalStatesFlow final : public AbstractStatesFlow {
public:
    using AbstractStatesFlow::AbstractStatesFlow;
    using AbstractStatesFlow::SetState;
    void StartCustomerSpawning(std::int64_t now) override { SetState(SvMessages::CustomerStateSpawning, now); }
};

// Online: the flow follows the server's statuses.
class RemoteStatesFlow final : public AbstractStatesFlow {
public:
    using AbstractStatesFlow::AbstractStatesFlow;
    using AbstractStatesFlow::SetState;
    // Projects the status to the level time: a status that arrives after its timer's end moves
    // on through the following states by their durations.
    void SetState(const SvMessages::CustomerStatus& status) override;

private:
    Logger remoteLog{"RemoteStatesFlow"};
};

}  // namespace Zestory::Customers

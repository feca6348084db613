/*
 * Moves one customer through the states of a visit by stopping and adding timers in the level's
 * bucket. StatesInfo supplies the duration of each state, GetTimerType ties a state to its timer,
 * and each change ends in SetCurrentState, which tells the listeners. Locally a visit advances
 * from timer end to timer end through TimerFinishedHandler; the remote flow can also jump ahead
 * when a server status arrives late.
 */
#include "actors/customers/states_flow.h"

#include <algorithm>

#include "level/timers/timers_bucket.h"

namespace Zestory::Customers {

using Timers::Timer;
using Timers::TimerType;

// A range test, so the timed states must keep consecutive values in the enum.
bool IsTimedState(CustomerState state) {
    return state >= SvMessages::CustomerStateSpawning && state <= SvMessages::CustomerStateOrderWaiting;
}

// The step after OrderWaiting leaves the timed range, which is how the chain of timers ends.
CustomerState GetNextState(CustomerState state) {
    return IsTimedState(state) ? CustomerState(state + 1) : SvMessages::CustomerStateUnknown;
}

// The fixed offset requires the timer kinds to stand in the same order as the timed states.
TimerType GetTimerType(CustomerState state) {
    return IsTimedState(state) ? TimerType(std::int32_t(state) + 7) : TimerType::Unknown;
}

StatesInfo::StatesInfo(SvConfigGame::LevelCustomer levelCustomer, Configs::ConfigPtr<CustomerConfig> customerConfig,
                       std::int32_t recipesCount)
    : customerConfig(std::move(customerConfig)), levelCustomer(std::move(levelCustomer)), recipesCount(recipesCount) {
    // Set in the body because orderWaitTimeConfig is declared before the members it is computed
    // from; in the initializer list it would read them before they are constructed.
    orderWaitTimeConfig = GetOrderWaitTime();
}

std::int64_t StatesInfo::GetOrderWaitTime() const {
    if (!customerConfig) return 0;
    // Any count other than one takes the second wait.
    const std::int64_t wait = recipesCount == 1 ? customerConfig->wait_1_time() : customerConfig->wait_2_time();
    return wait < 0 ? EndlessWaitMs : wait;
}

std::int64_t StatesInfo::GetStateDuration(CustomerState state) const {
    switch (state) {
        case SvMessages::CustomerStateSpawning: return levelCustomer.spawncooldownms();
        case SvMessages::CustomerStateEntrySeatMoving: return customerConfig ? customerConfig->seat_arrive_time() : 0;
        case SvMessages::CustomerStateOrderThinking: return customerConfig ? customerConfig->think_time() : 0;
        // The stored value, with the improvements added so far, and not a fresh GetOrderWaitTime.
        case SvMessages::CustomerStateOrderWaiting: return orderWaitTimeConfig;
        default: return 0;
    }
}

// The configuration is copied into the member before the parameter is moved into statesInfo. That
// holds because statesInfo is declared last.
AbstractStatesFlow::AbstractStatesFlow(std::int64_t entityID, const SvConfigGame::LevelCustomer& levelCustomer,
                                       Configs::ConfigPtr<CustomerConfig> customerConfig, std::int32_t recipesCount,
                                       Timers::TimersBucket& timersBucket)
    : entityID(entityID),
      customerConfig(customerConfig),
      timersBucket(timersBucket),
      statesInfo(levelCustomer, std::move(customerConfig), recipesCount) {}

// The state is stored before the event, so a listener that asks CurrentState sees the new one.
void AbstractStatesFlow::SetCurrentState(CustomerState state) {
    currentState = state;
    StateChangedEvent.Raise(state);
}

// The old timer is found through currentState, so it must be stopped before the state changes. An
// untimed state other than SeatExitMoving is logged as an error but still entered.
void AbstractStatesFlow::SetState(CustomerState state, std::int64_t now) {
    const TimerType currentTimerType = GetTimerType(currentState);
    timersBucket.Stop(entityID, currentTimerType);
    if (IsTimedState(state)) {
        timersBucket.Add(entityID, GetTimerType(state), now, now + statesInfo.GetStateDuration(state), 0);
    } else if (state != SvMessages::CustomerStateSeatExitMoving) {
        log.WithField("currentTimerType", Timers::TimerTypeName(currentTimerType))
            .WithField("nextTimerType", Timers::TimerTypeName(TimerType::Unknown))
            .WithField("currentState", SvMessages::CustomerState_Name(currentState))
            .WithField("newState", SvMessages::CustomerState_Name(state))
            .Error("nextTimerType is wrong");
    }
    SetCurrentState(state);
}

// The next timer starts at the end of the last one, not at the time of this call. If a timer ends
// at 5000 and is handled at 5016, a next state of 2000 ms ends at 7000.
void AbstractStatesFlow::TimerFinishedHandler(const Timer& timer) {
    const CustomerState next = GetNextState(currentState);
    if (IsTimedState(next))
        timersBucket.Add(entityID, GetTimerType(next), timer.endTime, timer.endTime + statesInfo.GetStateDuration(next),
                         0);
    SetCurrentState(next);
}

void AbstractStatesFlow::RollbackSeatOrderWaiting(std::int64_t) {
    if (currentState != SvMessages::CustomerStateOrderWaiting) return;
    Timer waiting;
    if (!timersBucket.TryGetTimerByEntityID(entityID, TimerType::CustomerOrderWaiting, waiting)) return;
    // Single precision and truncated, as every peer computes it.
    const float duration = float(waiting.endTime - waiting.startTime);
    const float rollback = customerConfig ? float(customerConfig->rollback()) : 0.0f;
    // The length comes from the running timer, so rollbacks add up: with a rollback of 50, a wait
    // of 10000 ms restarts as 5000, and a second partial serve makes it 2500. Above 100 the result
    // is held at zero.
    const float shortened = std::max(duration + (rollback / -100.0f) * duration, 0.0f);
    timersBucket.Stop(entityID, TimerType::CustomerOrderWaiting);
    timersBucket.Add(entityID, TimerType::CustomerOrderWaiting, std::int64_t(shortened));
}

// A timer that is still running is taken from the status as it stands; only one that has ended is
// projected.
void RemoteStatesFlow::SetState(const SvMessages::CustomerStatus& status) {
    const std::int64_t now = timersBucket.CurrentTime;
    // An absent timer reads as the all-zero one.
    Timer timer;
    timer.Set(status.timer());
    CustomerState state = status.state();
    if (now >= timer.endTime) {
        // Also for a timer that ends right now: the next state starts at that end.
        std::int64_t start = timer.endTime;
        std::int64_t elapsed = now - timer.endTime;
        // Example: walking ended at 1000, now is 4500, thinking lasts 2000 and waiting 20000. Of
        // the 3500 elapsed, thinking uses 2000, which moves start to 3000; the remaining 1500 fit
        // into waiting, so its timer runs from 3000 to 23000.
        while (IsTimedState(state)) {
            state = GetNextState(state);
            const std::int64_t duration = statesInfo.GetStateDuration(state);
            if (duration >= elapsed) break;
            start += duration;
            elapsed -= duration;
        }
        if (state == SvMessages::CustomerStateUnknown) state = SvMessages::CustomerStateExit;
        // An untimed state gives the Unknown type, and then no timer is set below.
        timer.type = GetTimerType(state);
        timer.startTime = start;
        timer.endTime = start + statesInfo.GetStateDuration(state);
    }
    Timer current;
    const TimerType currentType = GetTimerType(currentState);
    // The customer's timers are stopped only when the kind changes; for the same kind, Set below
    // is given the new times.
    if (timersBucket.TryGetTimerByEntityID(entityID, currentType, current) && currentType != timer.type)
        timersBucket.Stop(entityID);
    if (timer.type != TimerType::Unknown) timersBucket.Set(timer);
    SetCurrentState(state);
}

}  // namespace Zestory::Customers

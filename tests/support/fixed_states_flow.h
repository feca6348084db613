#pragma once
// A customer's state flow that stays in whatever state the test writes into `state`.

#include "actors/customers/states_flow.h"

namespace Zestory::Testing {

struct FixedStatesFlow : Customers::IStatesFlow {
    CustomerState state = SvMessages::CustomerStateSpawning;
    CustomerState CurrentState() const override { return state; }
    void AddImprovements(std::int64_t) override {}
    void TimerFinishedHandler(const Timers::Timer&) override {}
    void SetState(const SvMessages::CustomerStatus&) override {}
    void StartCustomerSpawning(std::int64_t) override {}
    void SetSeatExitMoving(std::int64_t) override {}
    void RollbackSeatOrderWaiting(std::int64_t) override {}
};

}  // namespace Zestory::Testing

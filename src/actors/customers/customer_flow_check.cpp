/*
 * Drives one LocalStatesFlow outside a level and logs how its timers carry it from state to state.
 * The flow starts timers in a private bucket, the bucket reports a finished timer to
 * CustomerLogic, and that passes it back to the flow, which moves on. The scripted visit builds
 * this ring anew each time; Update then works on the flow whose id is in entityID.
 */
#include "actors/customers/customer_flow_check.h"

namespace Zestory::Customers {

using Timers::TimerType;

namespace {
constexpr std::int64_t WaitOfTheSentStatusMs = 10000;
}

CustomerFlowTest::CustomerFlowTest() : timersBucket(std::make_unique<Timers::TimersBucket>()) {
    TestCustomerStatesFlow();
}

void CustomerFlowTest::CustomerLogic::Finish(const Timers::Timer& timer) {
    log.InfoFormat("--- timer finished {0}", timer.ToString());
    lsf.TimerFinishedHandler(timer);
}

LocalStatesFlow* CustomerFlowTest::GetCustomerFlow(std::int64_t id) {
    const auto found = customerFlows.find(id);
    return found == customerFlows.end() ? nullptr : found->second.get();
}

// The id is read before the pointer is moved away. A flow with an id already in the map replaces
// the earlier one.
void CustomerFlowTest::AddCustomerFlow(std::unique_ptr<LocalStatesFlow> flow) {
    log.InfoFormat("cf.EntityID {0} cf {1}", flow->EntityID(), SvMessages::CustomerState_Name(flow->CurrentState()));
    const std::int64_t id = flow->EntityID();
    customerFlows[id] = std::move(flow);
}

void CustomerFlowTest::TestCustomerStatesFlow() {
    auto config = std::make_shared<CustomerConfig>();
    config->set_seat_arrive_time(3000);
    config->set_think_time(3000);
    config->set_wait_1_time(10000);
    config->set_wait_2_time(20000);
    SvConfigGame::LevelCustomer levelCustomer;
    levelCustomer.set_spawncooldownms(3000);

    // Flows hold a reference to the bucket they were built on, so they are dropped before the
    // bucket is replaced.
    customerFlows.clear();
    timersBucket = std::make_unique<Timers::TimersBucket>();
    auto flow = std::make_unique<LocalStatesFlow>(1, levelCustomer, config, 1, *timersBucket);
    // Moving the unique_ptr into the map later does not move the flow itself, so this reference
    // and those in the timer logics stay valid.
    LocalStatesFlow& lsf = *flow;
    for (TimerType type : {TimerType::CustomerSpawning, TimerType::CustomerEntrySeatMoving,
                           TimerType::CustomerOrderThinking, TimerType::CustomerOrderWaiting})
        timersBucket->SetTimerLogic(type, std::make_unique<CustomerLogic>(lsf, log));
    AddCustomerFlow(std::move(flow));

    lsf.AddImprovements(0);
    timersBucket->SetTime(0);
    lsf.StartCustomerSpawning(0);
    const auto hasTimer = [&] { return timersBucket->IsExists(1, GetTimerType(lsf.CurrentState())); };
    // Update takes absolute time, not a step: the two calls are for 3000 and 3000 + 3000 = 6000. A
    // missing timer only leaves out its log line.
    timersBucket->Update(config->seat_arrive_time());
    if (hasTimer()) log.Info("order thinking done");
    timersBucket->Update(config->seat_arrive_time() + config->think_time());
    if (hasTimer()) log.Info("order waiting done");
    log.Info("tests done");
}

void CustomerFlowTest::Update(std::int64_t now) {
    LocalStatesFlow* flow = GetCustomerFlow(entityID);
    if (!ready || !flow) return;
    // Timers advance first, so the values shown below belong to the state reached at this time. If
    // that state has no timer, the previous values stay.
    timersBucket->Update(now);
    Timers::Timer current;
    if (timersBucket->TryGetTimerByEntityID(entityID, GetTimerType(flow->CurrentState()), current)) {
        timer = current;
        // Milliseconds to seconds: an end at 10000 seen at 7500 shows 2.5.
        secondsLeft = float(current.endTime - now) / 1000.0f;
        timerDuration = current.endTime - current.startTime;
        stateType = flow->CurrentState();
    }
    if (goSeat) {
        goSeat = false;
        flow->StartCustomerSpawning(now);
    }
    if (giveRecipe) {
        giveRecipe = false;
        flow->SetSeatExitMoving(now);
    }
    if (setState) {
        setState = false;
        // Imitates a server status with its own timer: set at 5000, the wait runs from 5000 to
        // 15000.
        SvMessages::CustomerStatus status;
        status.set_state(SvMessages::CustomerStateOrderWaiting);
        status.mutable_timer()->set_type(SvMessages::TimerTypeCustomerOrderWaiting);
        status.mutable_timer()->set_entityid(std::int32_t(entityID));
        status.mutable_timer()->set_starttime(now);
        status.mutable_timer()->set_endtime(now + WaitOfTheSentStatusMs);
        flow->SetState(status);
    }
}

}  // namespace Zestory::Customers

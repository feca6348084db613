#pragma once
// A developer's bench for one offline customer flow on timers of its own: on creation it runs a
// visit through its first states and logs what it sees; afterwards, once `ready` is set, each
// frame advances the timers to the time given, shows the flow's current timer, and acts on the
// switches a developer flips. Nothing in a level depends on it.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include "actors/customers/states_flow.h"
#include "base/log.h"
#include "level/timers/timer_logic.h"
#include "level/timers/timers_bucket.h"

namespace Zestory::Customers {

class CustomerFlowTest {
public:
    // Runs the visit at once.
    CustomerFlowTest();
    CustomerFlowTest(const CustomerFlowTest&) = delete;

    // The visit: spawning from 0, then the timers advanced to the end of the walk and of thinking.
    void TestCustomerStatesFlow();
    void Update(std::int64_t now);

    LocalStatesFlow* GetCustomerFlow(std::int64_t id);
    void AddCustomerFlow(std::unique_ptr<LocalStatesFlow> flow);

    // The flow shown and acted on.
    std::int64_t entityID = 1;
    std::optional<Timers::Timer> timer;
    float secondsLeft = 0;
    std::int64_t timerDuration = 0;
    CustomerState stateType = SvMessages::CustomerStateUnknown;
    // The developer's switches; each is cleared when acted on.
    bool goSeat = false;
    bool giveRecipe = false;
    bool setState = false;
    bool ready = false;

private:
    class CustomerLogic final : public Timers::AbstractTimerLogic {
    public:
        CustomerLogic(IStatesFlow& lsf, const Logger& log) : lsf(lsf), log(log) {}
        void Finish(const Timers::Timer& timer) override;

    private:
        IStatesFlow& lsf;
        const Logger& log;
    };

    Logger log{"CustomerFlowTest"};
    std::map<std::int64_t, std::unique_ptr<LocalStatesFlow>> customerFlows;
    std::unique_ptr<Timers::TimersBucket> timersBucket;
};

}  // namespace Zestory::Customers

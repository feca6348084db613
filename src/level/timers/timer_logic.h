#pragma once
// What a kind of timer does to the level. The bucket knows no cooks, products or customers; it
// tells the logic bound to a timer's type when a timer of that type starts, is paused or resumed,
// is re-timed, is stopped and finishes, always with the timer's current value.

#include "level/timers/timer.h"

namespace Zestory::Timers {

class AbstractTimerLogic {
public:
    virtual ~AbstractTimerLogic() = default;
    // Added running.
    virtual void Start(const Timer&) {}
    // Paused (the timer carries its pause time) or resumed (shifted start and end, pause time 0).
    virtual void Pause(const Timer&, bool /*isPaused*/) {}
    // Re-timed from outside.
    virtual void Update(const Timer&) {}
    // Stopped before its end; still in the bucket during the call.
    virtual void Stop(const Timer&) {}
    // Reached its end; already out of the bucket during the call.
    virtual void Finish(const Timer&) {}
};

}  // namespace Zestory::Timers

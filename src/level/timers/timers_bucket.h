#pragma once
// The one set of timers of a level.
//
// The bucket has no clock: the level hands it the level time once per frame (twice online, before
// and after the match messages), and the timers whose end has come finish in a fixed order (end
// time, then type), each through the logic bound to its type. Pausing the level suspends the
// timers of most types; they resume later with the time they had left. At most one timer exists
// per (entity, type). Logics may add, pause and stop timers from inside any call.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <vector>

#include "base/log.h"
#include "level/timers/timer.h"
#include "level/timers/timer_logic.h"

namespace events {
class Timer;
}

namespace Zestory::Timers {

class TimersBucket {
public:
    TimersBucket();
    TimersBucket(const TimersBucket&) = delete;

    void SetTimerLogic(TimerType type, std::unique_ptr<AbstractTimerLogic> logic);

    std::int64_t CurrentTime = 0;
    void SetTime(std::int64_t time) { CurrentTime = time; }

    // One pass at `time`: finishes every running timer whose end has come.
    void Update(std::int64_t time);

    Timer Add(std::int64_t entityID, TimerType type, std::int64_t duration);
    // Replaces (and stops) a timer of the same entity and type, with an error.
    Timer Add(std::int64_t entityID, TimerType type, std::int64_t startTime, std::int64_t endTime,
              std::int64_t pauseTime);
    // Adds or re-times a timer from outside (the match server). A timer frozen by a suspension
    // stays frozen whatever the server says.
    Timer Set(const events::Timer& message, TimerType type);
    Timer Set(const Timer& timer);

    // The all-zero timer and false when there is none.
    bool TryGetTimerByEntityID(std::int64_t entityID, TimerType type, Timer& timer) const;
    bool IsExists(std::int64_t entityID, TimerType type) const { return GetTimerIndex(entityID, type) >= 0; }

    void Stop(std::int64_t entityID, TimerType type);
    // Stops the entity's timer added last, whatever its type.
    void Stop(std::int64_t entityID);

    Timer Pause(std::int64_t entityID, TimerType type, std::int64_t time);
    Timer Pause(const Timer& timer, std::int64_t time) { return Pause(timer.entityID, timer.type, time); }
    // `duration` is the whole length of the resumed timer, from its shifted start.
    Timer Resume(std::int64_t entityID, TimerType type, std::int64_t time, std::int64_t duration);
    Timer Resume(const Timer& timer, std::int64_t time, std::int64_t duration) {
        return Resume(timer.entityID, timer.type, time, duration);
    }

    // Pauses the running timers of the types, until `Unsuspend`. One suspension at a time.
    void Suspend();
    void Suspend(std::span<const TimerType> types);
    void Unsuspend();
    bool IsSuspended(std::int64_t entityID, TimerType type) const {
        return GetSuspendedTimerIndex(entityID, type) >= 0;
    }
    bool IsSuspended(const Timer& timer) const { return IsSuspended(timer.entityID, timer.type); }
    bool IsAnyTypesSuspended() const { return !currentSuspendedTimersTypes.empty(); }
    bool MustBeSuspended(TimerType type) const { return currentSuspendedTimersTypes.contains(type); }

    // Drops every timer and logic without telling any logic; `CurrentTime` stays.
    void Release();

    // The timers in the order of adding.
    const std::vector<Timer>& Timers() const { return timers; }
    // For the developers' stands: the timers a suspension froze, and the suspended types.
    const std::vector<Timer>& SuspendedTimers() const { return suspendedTimers; }
    const std::set<TimerType>& SuspendedTypes() const { return currentSuspendedTimersTypes; }

private:
    int GetTimerIndex(std::int64_t entityID, TimerType type) const;
    int GetSuspendedTimerIndex(std::int64_t entityID, TimerType type) const;
    void RemoveFromSuspended(std::int64_t entityID, TimerType type);
    void RemoveTimer(std::int64_t entityID, TimerType type);

    // The calls into the logics; a failure, or a type with no logic, is logged and contained.
    void StartTimer(const Timer& timer);
    void StopTimer(const Timer& timer);
    void PauseTimer(const Timer& timer, bool isPaused);
    void UpdateTimer(const Timer& timer);
    void FinishTimer(const Timer& timer);
    template <class Call>
    void Guarded(const Timer& timer, const char* message, Call call);

    Logger log{"TimersBucket"};
    std::vector<Timer> timers;
    std::vector<Timer> finishedTimers;
    std::vector<Timer> suspendedTimers;
    // Shared, so that a logic stays alive through its own call when the level is released inside it.
    std::map<TimerType, std::shared_ptr<AbstractTimerLogic>> timerLogics;
    std::set<TimerType> currentSuspendedTimersTypes;
    TimerComparer timerComparer;
};

}  // namespace Zestory::Timers

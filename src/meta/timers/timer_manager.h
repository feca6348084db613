#pragma once
// Countdowns of the meta game to moments on the server clock: the end of the selected activity,
// the next change of the map, ladder refreshes, the next daily bonus. The meta game ticks them
// once per lobby frame with the server time, so an end that passes during a level is signalled
// at the first lobby frame after it. Nothing is stored: owners arm them again from their data.

#include <cstdint>
#include <memory>

#include "base/event.h"
#include "base/ordered_map.h"

namespace Zestory::Meta::Timers {

enum class TimerType {
    CurrentActivity = 0,
    Event = 1,
    LadderBoardUpdate = 2,
    LaddersBoardsStatusesUpdate = 3,
    BankDailyBonusUpdate = 4
};
inline constexpr int TimerTypeCount = 5;

class Timer {
public:
    // The remaining ms, once per tick while the end lies ahead; never 0 or less.
    Event<std::int64_t> UpdateTimeEvent;
    // Once per arming, after the timer has become inactive; a listener may arm it again.
    Event<> EndTimeEvent;
    bool IsActive = false;

    // Listeners stay subscribed.
    void Init(std::int64_t endTimeMs);
    void Update(std::int64_t nowMs);
    // Inactive, end 0, and every listener of both events dropped.
    void Reset();
    std::int64_t EndTime() const { return endTime; }

private:
    std::int64_t endTime = 0;
};

class TimerManager {
public:
    // The timer of that kind and id, made on first use, armed with the end time. An existing
    // timer keeps its listeners.
    Timer& Init(TimerType type, std::uint32_t id, std::int64_t endTimeMs);
    Timer* GetTimer(TimerType type, std::uint32_t id) const;
    // Resets the timer when it exists; it stays registered.
    void ResetTimer(TimerType type, std::uint32_t id);
    // Every timer, kind by kind in ascending order, then in the order of first registration. A
    // timer made by a listener during the pass is ticked from the next pass on.
    void Update(std::int64_t nowMs);

private:
    OrderedMap<std::uint32_t, std::unique_ptr<Timer>> timers[TimerTypeCount];
};

}  // namespace Zestory::Meta::Timers

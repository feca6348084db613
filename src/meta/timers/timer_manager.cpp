/*
 * Keeps one countdown per kind and id and ticks them against a clock value supplied by the caller.
 * The manager's Init creates a timer or re-arms the existing one, and each tick of an active timer
 * then raises either the remaining time or the end. Resetting a timer does not erase it, so the
 * addresses handed out by Init and GetTimer hold for the manager's lifetime.
 */
#include "meta/timers/timer_manager.h"

namespace Zestory::Meta::Timers {

void Timer::Init(std::int64_t endTimeMs) {
    endTime = endTimeMs;
    IsActive = true;
}

void Timer::Update(std::int64_t nowMs) {
    if (!IsActive) return;
    const std::int64_t remaining = endTime - nowMs;
    if (remaining > 0) {
        UpdateTimeEvent.Raise(remaining);
        return;
    }
    // Cleared before the raise: in the other order a listener that re-arms the timer would have
    // its new arming switched off.
    IsActive = false;
    EndTimeEvent.Raise();
}

void Timer::Reset() {
    endTime = 0;
    IsActive = false;
    UpdateTimeEvent.Clear();
    EndTimeEvent.Clear();
}

Timer& TimerManager::Init(TimerType type, std::uint32_t id, std::int64_t endTimeMs) {
    auto& kind = timers[int(type)];
    std::unique_ptr<Timer>* slot = kind.Find(id);
    Timer& timer = slot ? **slot : *kind.Set(id, std::make_unique<Timer>());
    timer.Init(endTimeMs);
    return timer;
}

Timer* TimerManager::GetTimer(TimerType type, std::uint32_t id) const {
    const auto* slot = timers[int(type)].Find(id);
    return slot ? slot->get() : nullptr;
}

void TimerManager::ResetTimer(TimerType type, std::uint32_t id) {
    if (Timer* timer = GetTimer(type, id)) timer->Reset();
}

void TimerManager::Update(std::int64_t nowMs) {
    // The sizes of all kinds are taken before the first tick, so a timer that a listener adds to a
    // later kind also waits.
    std::size_t counts[TimerTypeCount];
    for (int type = 0; type < TimerTypeCount; ++type) counts[type] = timers[type].size();
    for (int type = 0; type < TimerTypeCount; ++type) {
        // Timers are never removed and each lives behind its own pointer, so an index stays
        // valid while listeners add timers.
        for (std::size_t i = 0; i < counts[type]; ++i)
            (timers[type].begin() + std::ptrdiff_t(i))->second->Update(nowMs);
    }
}

}  // namespace Zestory::Meta::Timers

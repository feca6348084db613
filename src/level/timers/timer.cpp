/*
 * Fills a timer from its message, works out its progress, describes it for logs and compares it
 * with others. There are two separate comparisons: IsSame decides whether a change matters to a
 * view, while TimerComparer orders timers by when they finish.
 */
#include "level/timers/timer.h"

#include <algorithm>

#include "base/format.h"
#include "messages/arenas/messages.pb.h"

namespace Zestory::Timers {

std::string TimerTypeName(TimerType type) {
    switch (type) {
        case TimerType::Unknown: return "Unknown";
        case TimerType::CharacterMoving: return "CharacterMoving";
        case TimerType::ProductProgressNormal: return "ProductProgressNormal";
        case TimerType::ProductProgressOver: return "ProductProgressOver";
        case TimerType::DeviceProductGeneration: return "DeviceProductGeneration";
        case TimerType::ProductDirtyBowlCreation: return "ProductDirtyBowlCreation";
        case TimerType::ProductDirtyBowlWashing: return "ProductDirtyBowlWashing";
        case TimerType::DeviceProductProgressAdding: return "DeviceProductProgressAdding";
        case TimerType::CustomerSpawning: return "CustomerSpawning";
        case TimerType::CustomerEntrySeatMoving: return "CustomerEntrySeatMoving";
        case TimerType::CustomerOrderThinking: return "CustomerOrderThinking";
        case TimerType::CustomerOrderWaiting: return "CustomerOrderWaiting";
        case TimerType::BoosterPowerIncrease: return "BoosterPowerIncrease";
        case TimerType::BoosterRelease: return "BoosterRelease";
        case TimerType::CustomerSeatLocked: return "CustomerSeatLocked";
    }
    // Types are cast from the wire number without a check, so a value outside the enum can arrive
    // here; 12, for instance, gives "12".
    return std::to_string(std::int32_t(type));
}

void Timer::Set(const events::Timer& message) {
    type = TimerType(std::int32_t(message.type()));
    startTime = message.starttime();
    endTime = message.endtime();
    pauseTime = message.pausetime();
    entityID = message.entityid();
}

// Takes its own start, which may differ from startTime, and measures up to the pause if there is
// one. From 1000 to 5000, a running timer at 3000 gives 0.5; paused at 2000 it stays at 0.25. A
// time before the start gives 0.
float Timer::GetNormValue(std::int64_t start, std::int64_t now) const {
    const std::int64_t reference = pauseTime > 0 ? pauseTime : now;
    const float elapsed = std::max(float(reference - start), 0.0f);
    const std::int64_t total = endTime - start;
    // A timer with no length counts as complete, which also keeps the division below from dividing
    // by zero.
    if (total <= 0) return 1.0f;
    return std::clamp(elapsed / float(total), 0.0f, 1.0f);
}

std::string Timer::ToString() const {
    return Format("Timer (type: {0}, entityID: {1}, startTime: {2}, endTime: {3}, pauseTime {4})", TimerTypeName(type),
                  entityID, startTime, endTime, pauseTime);
}

bool Timer::IsSame(const std::optional<Timer>& a, const std::optional<Timer>& b) {
    if (a.has_value() != b.has_value()) return false;
    // Both sides have or lack a value by now, so testing one is enough before both are
    // dereferenced.
    if (!a) return true;
    // The pause time is compared, so pausing or resuming counts as a change.
    return a->type == b->type && a->pauseTime == b->pauseTime && a->entityID == b->entityID;
}

// Negative when `a` finishes first, 0 on a tie in both keys; callers go by the sign. Ends of 5000
// and 5200 give -200; with equal ends, types 2 and 8 give -6.
std::int32_t TimerComparer::Compare(const Timer& a, const Timer& b) const {
    // End times of one level lie far less than 2^31 ms apart: the narrowed difference keeps the sign.
    if (a.endTime != b.endTime) return std::int32_t(a.endTime - b.endTime);
    return std::int32_t(a.type) - std::int32_t(b.type);
}

}  // namespace Zestory::Timers

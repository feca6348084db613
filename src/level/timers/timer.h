#pragma once
// The value of one level timer: what runs, for whom, from when to when, and whether it is paused.
//
// Every timed process of a level (a walk, cooking, a customer's patience, a booster's cool-down)
// is one of these in the level's `TimersBucket`. Times are level time in ms. A timer is a plain
// value, copied wherever it goes; the all-zero value stands for "no timer".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace events {
class Timer;
}

namespace Zestory::Timers {

// The kinds of timers, equal by number to the match protocol's timer types. There is no 12: the
// protocol's seat-exit walk has no timer in the level.
enum class TimerType : std::int32_t {
    Unknown = 0,
    CharacterMoving = 1,
    ProductProgressNormal = 2,
    ProductProgressOver = 3,
    DeviceProductGeneration = 4,
    ProductDirtyBowlCreation = 5,
    ProductDirtyBowlWashing = 6,
    DeviceProductProgressAdding = 7,
    CustomerSpawning = 8,
    CustomerEntrySeatMoving = 9,
    CustomerOrderThinking = 10,
    CustomerOrderWaiting = 11,
    BoosterPowerIncrease = 13,
    BoosterRelease = 14,
    CustomerSeatLocked = 15,
};

// Every member, in ascending value order.
inline constexpr TimerType AllTimerTypes[] = {
    TimerType::Unknown,
    TimerType::CharacterMoving,
    TimerType::ProductProgressNormal,
    TimerType::ProductProgressOver,
    TimerType::DeviceProductGeneration,
    TimerType::ProductDirtyBowlCreation,
    TimerType::ProductDirtyBowlWashing,
    TimerType::DeviceProductProgressAdding,
    TimerType::CustomerSpawning,
    TimerType::CustomerEntrySeatMoving,
    TimerType::CustomerOrderThinking,
    TimerType::CustomerOrderWaiting,
    TimerType::BoosterPowerIncrease,
    TimerType::BoosterRelease,
    TimerType::CustomerSeatLocked,
};

// The member's name; the number in decimal for a value that is no member.
std::string TimerTypeName(TimerType type);

struct Timer {
    TimerType type = TimerType::Unknown;
    std::int64_t startTime = 0;  // shifted forward by every resume
    std::int64_t endTime = 0;
    std::int64_t pauseTime = 0;  // 0 while running
    // The uid of the cook, product, device or customer; the character id for booster timers.
    std::int64_t entityID = 0;

    // Takes a timer from the wire, type by number.
    void Set(const events::Timer& message);

    bool IsRunning() const { return pauseTime == 0; }
    bool IsZero() const { return type == TimerType::Unknown && entityID == 0; }

    // Progress from 0 to 1; a paused timer shows the progress it had at its pause.
    float GetNormValue(std::int64_t now) const { return GetNormValue(startTime, now); }
    float GetNormValue(std::int64_t start, std::int64_t now) const;

    // "Timer (type: CharacterMoving, entityID: 3, startTime: 10, endTime: 20, pauseTime 0)"
    std::string ToString() const;

    // Whether an entity's view must be told of a change: start and end times are left out, so a
    // timer that was only re-timed counts as the same.
    static bool IsSame(const std::optional<Timer>& a, const std::optional<Timer>& b);

    friend bool operator==(const Timer&, const Timer&) = default;
};

// The order in which due timers finish: earlier end first, then the lower type.
struct TimerComparer {
    std::int32_t Compare(const Timer& a, const Timer& b) const;
    std::int32_t operator()(const Timer& a, const Timer& b) const { return Compare(a, b); }
};

}  // namespace Zestory::Timers

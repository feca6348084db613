#pragma once
// What the lobby and the finish screen ask of the gold cap: how much gold the activity's current
// phase has counted, the cap per phase, and the time until the next reset.

#include <cstdint>
#include <string>

#include "base/event.h"

namespace Zestory {

struct EventData;

struct CapData {
    std::int64_t Duration = 0;  // ms; 0 without cap settings
    std::uint32_t CurrentValue = 0;
    std::uint32_t Threshold = 0;  // 0 without cap settings
    std::int64_t StartTime = 0;   // Unix ms of the current phase's start; 0 without a duration

    bool operator==(const CapData&) const = default;
};

class ICapActions {
public:
    virtual ~ICapActions() = default;

    virtual CapData GetCapData() const = 0;
    // "cap_update" with the countdown to the next reset.
    virtual std::string GetRemainingCapTimeString() = 0;
    // ms to the next reset; a call at or after the phase end recomputes the data and raises OnCapUpdate.
    virtual std::int64_t GetTimeLeft() = 0;
    virtual void Init(const EventData& eventData) = 0;
    virtual void ReInit() = 0;

    // Raised when a phase has ended and the data was recomputed.
    Event<> OnCapUpdate;
};

}  // namespace Zestory

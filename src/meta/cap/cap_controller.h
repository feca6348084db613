#pragma once
// The gold cap of the selected activity as the lobby and the finish screen present it. An
// activity may limit the gold its levels pay within a repeating phase; the server counts and
// limits, the client only works out the phase that the server clock is in, the gold counted in
// it and the time to the next reset. Phases count from the activity's start: phase n is
// [start + n*duration, start + (n+1)*duration). Division truncates toward zero, also before the
// activity's start.

#include <cstdint>

#include "base/lifetime.h"
#include "meta/cap/cap_actions.h"
#include "meta/map/event_data.h"

namespace Zestory {

class CapController : public ICapActions, public Trackable {
public:
    CapData GetCapData() const override { return capData; }
    std::string GetRemainingCapTimeString() override;
    std::int64_t GetTimeLeft() override;
    void Init(const EventData& eventData) override;
    void ReInit() override { Init(EventData(eventData)); }
    void SetCapData(const CapData& data) { capData = data; }

    // Each is 0 when the duration is not positive; `now` is the meta clock.
    static std::int64_t GetCapStartTime(std::int64_t now, std::int64_t eventStartMs, std::int64_t durationMs);
    static std::int64_t GetCurrentPhase(std::int64_t now, std::int64_t eventStartMs, std::int64_t durationMs);
    static std::int64_t GetResetPhase(std::int64_t resetAtMs, std::int64_t eventStartMs, std::int64_t durationMs);

private:
    CapData capData;
    EventData eventData;
};

}  // namespace Zestory

#pragma once
// Server time as the client's screens read it, and the round trips of the two network links.
// A scene singleton: `TimeManager::Instance()`.

#include <cstdint>

#include "base/time_data.h"
#include "core/singleton.h"

namespace Zestory {

class TimeManager : public SceneSingleton<TimeManager> {
public:
    // Called by the back-end step once the client is ready.
    void Init() { initialized = true; }
    bool Initialized() const { return initialized; }

    static Timing::DateTime ServerTime() { return TimeData::ServerDateTimeNow(); }
    static std::uint32_t ServerUnixTime() { return TimeData::ServerUnixTimeNow(); }
    static Timing::DateTime FromUnixTime(std::uint32_t seconds) { return TimeData::FromUnixTime(seconds); }

    // The match link's heartbeat round trip in milliseconds, or -1 from 19998 up, which covers
    // the link's "closed" value (the largest 64-bit number).
    static std::int64_t HeartbeatRttOrClosed(std::int64_t serviceRtt) {
        return serviceRtt < ClosedRttMs ? serviceRtt : -1;
    }
    // The event socket's latency in milliseconds; 0 before the back-end client exists.
    static std::int64_t MetaAverageRTT();
    // `HeartbeatRttOrClosed` of the match service's round trip; -1 before the client exists.
    static std::int64_t ArenaHeartbeatRTT();

private:
    static constexpr std::int64_t ClosedRttMs = 19998;
    bool initialized = false;
};

}  // namespace Zestory

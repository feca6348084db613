/*
 * Reads the machine's clocks for `RealClock`, afresh at each call.
 */
#include "base/clock.h"

#include <ctime>

namespace Zestory {

std::int64_t RealClock::MonotonicNanos() const {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

std::int64_t RealClock::WallMillis() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int RealClock::LocalOffsetMinutes() const {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_gmtoff is in seconds east of UTC, daylight saving included: 19 800 gives 330 minutes.
    return int(local.tm_gmtoff / 60);
}

}  // namespace Zestory

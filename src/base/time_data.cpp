/*
 * Derives every "now" from one device clock and, for server time, one stored offset, so both kinds
 * of time move together when the clock is stepped. Conversions pass through milliseconds and are
 * cut to seconds last. Timers hand the loop a small wrapper that gives up the stored callback
 * before running it.
 */
#include "base/time_data.h"

#include <cmath>

#include "base/clock.h"

namespace Zestory::Timing {
namespace {

// Integer division cuts toward zero: 1999 gives 1.
std::int64_t WholeSeconds(std::int64_t milliseconds) { return milliseconds / 1000; }

}  // namespace

void TimeData::SetClock(const Clock* c) { clock = c; }

const Clock& TimeData::DeviceClock() {
    // Built on the first call and kept for the rest of the run. A clock given to SetClock is held
    // by pointer only and must outlive its use here.
    static const RealClock machine;
    return clock ? *clock : machine;
}

// If the server says 10000 while the device reads 9400, the offset is 600, and a device time of
// 9900 then gives 10500.
void TimeData::UpdateServerTime(std::int64_t unixServerTimeMs) { diffTimeMs = unixServerTimeMs - UnixTimeNowMs(); }

std::int64_t TimeData::UnixTimeNowMs() { return DeviceClock().WallMillis(); }
std::int64_t TimeData::LocalTimeNowMs() { return DeviceClock().LocalWallMillis(); }
std::int64_t TimeData::ServerUnixTimeNowMs() { return UnixTimeNowMs() + diffTimeMs; }
DateTime TimeData::DateTimeNow() { return FromUnixTimeMs(UnixTimeNowMs()); }
DateTime TimeData::ServerDateTimeNow() { return FromUnixTimeMs(ServerUnixTimeNowMs()); }
double TimeData::ServerUnixTimeNowDouble() { return double(WholeSeconds(ServerUnixTimeNowMs())); }
double TimeData::UnixTimeNowDouble() { return double(WholeSeconds(UnixTimeNowMs())); }
std::uint32_t TimeData::ServerUnixTimeNow() { return std::uint32_t(WholeSeconds(ServerUnixTimeNowMs())); }
std::uint32_t TimeData::UnixTimeNow() { return std::uint32_t(WholeSeconds(UnixTimeNowMs())); }

std::uint32_t TimeData::ToUnixTime(DateTime time) { return std::uint32_t(WholeSeconds(ToUnixTimeMs(time))); }
std::uint32_t TimeData::ToUnixTime(LocalDateTime time) { return std::uint32_t(WholeSeconds(ToUnixTimeMs(time))); }
DateTime TimeData::FromUnixTime(std::uint32_t seconds) { return DateTime(std::chrono::seconds(seconds)); }
std::int64_t TimeData::ToUnixTimeMs(DateTime time) { return time.time_since_epoch().count(); }
std::int64_t TimeData::ToUnixTimeMs(LocalDateTime time) {
    // Local time runs ahead of UTC by the offset, so it is subtracted: at +120 minutes, 7,200,000
    // ms come off.
    return time.time_since_epoch().count() - std::int64_t(DeviceClock().LocalOffsetMinutes()) * 60'000;
}
DateTime TimeData::FromUnixTimeMs(std::int64_t milliseconds) {
    return DateTime(std::chrono::milliseconds(milliseconds));
}

Timer::Timer(Loop& loop, Millis duration, Callback<> onFinish) : callback(std::move(onFinish)) {
    handle = loop.After(*this, duration, Callback<>(*this, [this] {
        // Moving the callback to a local makes Pending false while it runs and keeps it alive if
        // it disposes this timer.
        auto finish = std::move(callback);
        callback.Reset();
        finish();
    }));
}

void Timer::Dispose() {
    callback.Reset();
    handle.Cancel();
}

// Rounds to nearest: 1.2346 seconds become 1235 ms.
Millis Timer::ToMillis(double seconds) { return Millis(std::llround(seconds * 1000.0)); }

}  // namespace Zestory::Timing

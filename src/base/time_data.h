#pragma once
// Server time, and one-shot timers.
//
// The game's schedules run on the server's clock. `TimeData` keeps the difference between the
// server's clock and the device's UTC clock (set from the "x-server-time" header of every
// answered request; the last one wins, with no averaging) and derives "server now" from it.
// Before the first answer server now is device now. The device clock is the one given to
// `SetClock`: the stepped clock in tests and the driver. Main thread only; the back end never
// reads it.
//
// `Timer` calls its callback once, on the loop's thread, after a duration; disposing it, or
// destroying it, cancels the call.

#include <chrono>
#include <cstdint>
#include <type_traits>

#include "base/event.h"
#include "base/loop.h"

namespace Zestory {
class Clock;
}

namespace Zestory::Timing {

using DateTime = std::chrono::sys_time<std::chrono::milliseconds>;         // UTC
using LocalDateTime = std::chrono::local_time<std::chrono::milliseconds>;  // the device's zone

class TimeData {
public:
    static constexpr DateTime UtcTimeStart{};  // 1970-01-01 00:00:00 UTC

    // The device clock; null puts the machine's clock back.
    static void SetClock(const Clock* clock);
    static void UpdateServerTime(std::int64_t unixServerTimeMs);
    static std::int64_t DiffTimeMs() { return diffTimeMs; }

    static DateTime ServerDateTimeNow();
    static DateTime DateTimeNow();
    static std::int64_t ServerUnixTimeNowMs();
    static std::int64_t UnixTimeNowMs();
    // The device clock's wall time in the device's zone, in milliseconds: what its calendar shows.
    static std::int64_t LocalTimeNowMs();
    // Whole seconds (cut, not rounded), as doubles with no fraction.
    static double ServerUnixTimeNowDouble();
    static double UnixTimeNowDouble();
    static std::uint32_t ServerUnixTimeNow();
    static std::uint32_t UnixTimeNow();

    static std::uint32_t ToUnixTime(DateTime time);
    // A local time is converted with the device clock's zone first.
    static std::uint32_t ToUnixTime(LocalDateTime time);
    static DateTime FromUnixTime(std::uint32_t seconds);
    static std::int64_t ToUnixTimeMs(DateTime time);
    static std::int64_t ToUnixTimeMs(LocalDateTime time);
    static DateTime FromUnixTimeMs(std::int64_t milliseconds);

private:
    static const Clock& DeviceClock();

    static inline std::int64_t diffTimeMs = 0;
    static inline const Clock* clock = nullptr;
};

class Timer : public Trackable {
public:
    // Starts at once; the duration in seconds is taken to the nearest millisecond.
    template <class Duration>
    requires std::is_arithmetic_v<Duration> Timer(Loop& loop, Duration durationSec, Callback<> onFinish)
        : Timer(loop, ToMillis(double(durationSec)), std::move(onFinish)) {}
    Timer(Loop& loop, Millis duration, Callback<> onFinish);
    ~Timer() override { Dispose(); }
    Timer(const Timer&) = delete;

    // Cancels the call; harmless after the call or twice.
    void Dispose();
    bool Pending() const { return handle.Pending() && bool(callback); }

private:
    static Millis ToMillis(double seconds);

    Callback<> callback;
    TimerHandle handle;
};

}  // namespace Zestory::Timing

namespace Zestory {
using Timing::TimeData;
}

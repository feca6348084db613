#pragma once
// The one replaceable source of time.
//
// Nothing reads a system clock directly: the game, the back end and the tests ask a `Clock`.
// `RealClock` follows the machine; `SteppedClock` moves only when told, so a run with a seed
// repeats exactly. The stepped clock starts at a real date, never near zero.

#include <chrono>
#include <cstdint>

namespace Zestory {

using Millis = std::chrono::milliseconds;
using Seconds = std::chrono::duration<double>;

class Clock {
public:
    virtual ~Clock() = default;
    // Monotonic nanoseconds since an arbitrary origin: for durations, time-outs and frames.
    virtual std::int64_t MonotonicNanos() const = 0;
    // UTC milliseconds since 1970: for dates shown to players and sent to the server.
    virtual std::int64_t WallMillis() const = 0;
    // Minutes east of UTC of the device's local time.
    virtual int LocalOffsetMinutes() const = 0;

    std::int64_t MonotonicMillis() const { return MonotonicNanos() / 1'000'000; }
    double MonotonicSeconds() const { return double(MonotonicNanos()) * 1e-9; }
    std::int64_t LocalWallMillis() const { return WallMillis() + std::int64_t(LocalOffsetMinutes()) * 60'000; }
};

class RealClock final : public Clock {
public:
    std::int64_t MonotonicNanos() const override;
    std::int64_t WallMillis() const override;
    int LocalOffsetMinutes() const override;
};

class SteppedClock final : public Clock {
public:
    // 2026-01-01T00:00:00Z: a real date, far from zero, as timers and schedules expect.
    static constexpr std::int64_t DefaultStartWallMillis = 1'767'225'600'000;
    // The monotonic origin is also well above zero: 0 means "not started" in many places.
    static constexpr std::int64_t StartMonotonicNanos = 1'000'000'000'000;

    explicit SteppedClock(std::int64_t startWallMillis = DefaultStartWallMillis, int localOffsetMinutes = 0)
        : wallStart(startWallMillis), offsetMinutes(localOffsetMinutes) {}

    void Advance(std::chrono::nanoseconds step) { elapsed += step.count(); }
    void AdvanceMillis(std::int64_t ms) { elapsed += ms * 1'000'000; }
    // The device's date set forwards or back; monotonic time does not notice.
    void ShiftWall(std::int64_t ms) { wallStart += ms; }
    std::int64_t ElapsedNanos() const { return elapsed; }

    std::int64_t MonotonicNanos() const override { return StartMonotonicNanos + elapsed; }
    std::int64_t WallMillis() const override { return wallStart + elapsed / 1'000'000; }
    int LocalOffsetMinutes() const override { return offsetMinutes; }

private:
    std::int64_t wallStart;
    int offsetMinutes;
    std::int64_t elapsed = 0;
};

}  // namespace Zestory

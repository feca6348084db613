/*
 * Counts a level down by fixing an end time in `Run`, pushing it back by each finished pause, and
 * announcing the clamped difference on `Update`.
 */
#include "level/countdown/timer_controller.h"

#include <algorithm>

namespace Zestory {

TimerController::TimerController(std::int64_t timeStamp, std::function<std::int64_t()> now)
    : now(std::move(now)), startTime(timeStamp) {}

std::int64_t TimerController::ArenaTimeMs() const {
    // A pause freezes the reference: start 1000, pause begun at 5000 and 500 ms of earlier pauses
    // give 3500 until it ends.
    const std::int64_t reference = isPaused ? pausedTime : now();
    return reference - pauseDurationTotal - startTime;
}

void TimerController::Run(std::int64_t start) {
    startTime = start;
    timeLeft = levelDuration;
    endTime = start + levelDuration;
    pauseDurationTotal = 0;
    if (isPaused && pausedTime < start) pausedTime = start;
}

void TimerController::SetPause(bool pause) {
    if (pause == isPaused) return;
    isPaused = pause;
    if (pause) {
        pausedTime = now();
        return;
    }
    const std::int64_t paused = now() - pausedTime;
    pauseDurationTotal += paused;
    // Before `Run` there is no end to move: the countdown must not seem to run.
    if (endTime > 0) endTime += paused;
    pausedTime = 0;
}

void TimerController::Update(std::int64_t time) {
    // Once 0 is announced, `timeLeft` stops further announcements.
    if (endTime <= 0 || isPaused || timeLeft <= 0) return;
    timeLeft = std::max<std::int64_t>(endTime - time, 0);
    TimerChangedEvent.Raise(timeLeft);
}

}  // namespace Zestory

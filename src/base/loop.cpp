/*
 * Drives one thread's frames: it advances the times, runs posted callbacks and due timers, steps
 * the routines and frees doomed objects. Other threads hand work over through a separate list with
 * its own mutex; the remaining state has no lock and belongs to the loop's thread. Each queue is
 * moved aside before it is run, so callbacks can add to it without disturbing the iteration.
 */
#include "base/loop.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <utility>

#include "base/log.h"

namespace Zestory {
namespace {

const Logger& LoopLog() {
    static const Logger log("Loop");
    return log;
}

template <class F>
void Guarded(const char* what, F&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        LoopLog().Error(std::string(what) + " failed: " + e.what());
    } catch (...) {
        LoopLog().Error(std::string(what) + " failed with an unknown exception");
    }
}

}  // namespace

void TimerHandle::Cancel() {
    if (slot) slot->cancelled = true;
}

bool TimerHandle::Pending() const { return slot && !slot->cancelled && !slot->fired; }

Loop::Loop(Clock& c, std::uint64_t seed) : clock(c), random(seed) { startNanos = lastNanos = clock.MonotonicNanos(); }

Loop::~Loop() {
    // Routines stop first, so anything doomed while they are torn down is still freed below.
    routines.StopAllRoutines();
    // Whatever was doomed goes now; freeing may doom more.
    while (!doomed.empty()) {
        auto batch = std::move(doomed);
        doomed.clear();
        for (auto& d : batch) Guarded("destruction", d);
    }
}

void Loop::Post(Callback<> fn) { posted.push_back(std::move(fn)); }

void Loop::PostFromAnyThread(std::function<void()> fn) {
    {
        std::lock_guard lock(foreignMutex);
        foreign.push_back(std::move(fn));
    }
    // Notified after the lock is released, so the woken thread does not block on it at once.
    foreignPosted.notify_all();
}

bool Loop::WaitForPostFromAnyThread(std::int64_t nanos) {
    std::unique_lock lock(foreignMutex);
    // The predicate covers posts made before the wait and spurious wake-ups. The callbacks stay
    // queued for RunPosted.
    return foreignPosted.wait_for(lock, std::chrono::nanoseconds(std::max<std::int64_t>(0, nanos)),
                                  [this] { return !foreign.empty(); });
}

TimerHandle Loop::After(const Trackable& owner, Millis delay, Callback<> fn) {
    auto slot = std::make_shared<TimerHandle::Slot>();
    // Counted from the current clock, not the frame's start: 250 ms adds 250,000,000 ns. A
    // negative delay counts as zero, yet the callback still waits for RunPosted.
    const std::int64_t due = clock.MonotonicNanos() + std::max<std::int64_t>(0, delay.count()) * 1'000'000;
    timers.push_back(Timer{due, ++timerOrder, LifeToken(owner), std::move(fn), slot});
    return TimerHandle(slot);
}

void Loop::BeginFrame() {
    const std::int64_t now = clock.MonotonicNanos();
    const double unscaled = double(now - lastNanos) * 1e-9;
    lastNanos = now;
    ++time.frame;
    time.unscaledDeltaTime = float(unscaled);
    time.deltaTime = float(unscaled * time.timeScale);
    time.realTime = double(now - startNanos) * 1e-9;
    time.time += unscaled * time.timeScale;
    // The flag resets itself, so one request marks a single frame as undrawn.
    time.picture = std::exchange(nextIsPicture, true);
    // Undrawn frames add to the next picture: 0.004 s undrawn and then 0.012 s drawn give a
    // pictureDeltaTime of 0.016.
    sinceLastPicture += time.deltaTime;
    if (time.picture) {
        ++time.pictures;
        time.pictureDeltaTime = std::exchange(sinceLastPicture, 0.0f);
    }
    FrameStarted.Raise();
}

void Loop::RunPosted() {
    {
        std::vector<std::function<void()>> fromOthers;
        {
            std::lock_guard lock(foreignMutex);
            // Running these without the lock lets them call PostFromAnyThread themselves; such
            // posts wait for the next frame.
            fromOthers.swap(foreign);
        }
        for (auto& fn : fromOthers) Guarded("posted callback", fn);
    }
    // Callbacks posted while these run wait for the next frame.
    auto batch = std::move(posted);
    posted.clear();
    for (auto& fn : batch) Guarded("posted callback", fn);

    const std::int64_t now = clock.MonotonicNanos();
    // Due timers leave the list before any runs, because a callback may call After and grow it. A
    // timer started there waits for the next RunPosted, even with zero delay.
    std::vector<Timer> due;
    for (auto it = timers.begin(); it != timers.end();) {
        if (it->slot->cancelled || (!it->owner.Empty() && !it->owner.Alive())) {
            it = timers.erase(it);
        } else if (it->dueNanos <= now) {
            due.push_back(std::move(*it));
            it = timers.erase(it);
        } else {
            ++it;
        }
    }
    std::sort(due.begin(), due.end(), [](const Timer& a, const Timer& b) {
        // Timers due at the same instant run in the order they were started.
        return a.dueNanos != b.dueNanos ? a.dueNanos < b.dueNanos : a.order < b.order;
    });
    for (auto& t : due) {
        // An earlier timer of this frame may have cancelled this one or destroyed its owner.
        if (t.slot->cancelled || (!t.owner.Empty() && !t.owner.Alive())) continue;
        // Set before the call, so Pending is already false inside the callback.
        t.slot->fired = true;
        Guarded("timer", t.fn);
    }
}

void Loop::EndFrame() {
    // Repeats until the queue is empty, so objects doomed by a destructor go in the same frame.
    while (!doomed.empty()) {
        auto batch = std::move(doomed);
        doomed.clear();
        for (auto& d : batch) Guarded("destruction", d);
    }
}

void Loop::Step() {
    BeginFrame();
    RunPosted();
    RunRoutines();
    EndFrame();
}

}  // namespace Zestory

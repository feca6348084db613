#pragma once
// One thread's frame: its number, clocks, routines, posted callbacks, timers and the queue of
// objects waiting to be freed.
//
// The client has one Loop and the back end its own; they share no mutable object. A frame is
//     BeginFrame()      the frame number and times move on
//     RunPosted()       callbacks posted since the last frame, then due timers
//     RunRoutines()     routines whose wait is over
//     ... the owner's own updates ...
//     EndFrame()        deferred destruction
// `Step()` does all four with no update between, for the back end and for tests.
// An exception that leaves a posted callback or timer is logged and the frame goes on.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "base/clock.h"
#include "base/event.h"
#include "base/random.h"
#include "base/routine.h"

namespace Zestory {

class Loop;

// Cancels a one-shot timer. Cancelling one that has fired, or twice, is harmless.
class TimerHandle {
public:
    TimerHandle() = default;
    void Cancel();
    bool Pending() const;

private:
    friend class Loop;
    struct Slot {
        bool cancelled = false;
        bool fired = false;
    };
    explicit TimerHandle(std::shared_ptr<Slot> s) : slot(std::move(s)) {}
    std::shared_ptr<Slot> slot;
};

class Loop : public Trackable {
public:
    Loop(Clock& clock, std::uint64_t seed);
    ~Loop() override;
    Loop(const Loop&) = delete;

    const FrameTime& Time() const { return time; }
    std::uint64_t Frame() const { return time.frame; }
    Clock& GetClock() const { return clock; }
    // The game's time scale; 0 freezes scaled time and scaled waits.
    void SetTimeScale(float scale) { time.timeScale = scale; }

    // The loop's root stream of chance. Streams for one purpose come from `Stream(name)`.
    Random& GetRandom() { return random; }
    Random Stream(std::string_view name) const { return random.Fork(name); }

    RoutineRunner& Routines() { return routines; }
    RoutineHandle Start(const Trackable& owner, Routine routine) { return routines.Start(owner, std::move(routine)); }

    // Runs at the start of the next frame, in posting order.
    void Post(Callback<> fn);
    // The same from any thread: the only way another thread reaches the loop.
    void PostFromAnyThread(std::function<void()> fn);
    // Waits up to `nanos` of real time for a callback posted from another thread; true when one
    // is waiting, at once if one was posted before. For a frame loop that sleeps between frames
    // but answers a reply from the network as soon as it comes.
    bool WaitForPostFromAnyThread(std::int64_t nanos);
    // One-shot timer on the loop's monotonic clock; its callback runs in `RunPosted`.
    TimerHandle After(const Trackable& owner, Millis delay, Callback<> fn);

    // Frees `object` at the end of this frame, never under its own call stack.
    template <class T>
    void DestroyLater(std::unique_ptr<T> object) {
        if (!object) return;
        doomed.emplace_back([object = std::shared_ptr<T>(std::move(object))]() mutable { object.reset(); });
    }
    void DestroyLater(std::function<void()> destroy) { doomed.push_back(std::move(destroy)); }
    std::size_t PendingDestructions() const { return doomed.size(); }

    // The next frame runs between two pictures, undrawn: a frame loop that starts a frame early to
    // answer a reply says so before it, and what counts pictures (`FrameTime::pictures`) leaves
    // it out. Every other frame is a picture's turn, drawn or not.
    void NextFrameBetweenPictures() { nextIsPicture = false; }

    void BeginFrame();
    void RunPosted();
    void RunRoutines() { routines.Step(); }
    void EndFrame();
    void Step();

    // Raised at the end of `BeginFrame`, for clocks that cache per frame.
    Event<> FrameStarted;

private:
    struct Timer {
        std::int64_t dueNanos;
        std::uint64_t order;
        LifeToken owner;
        Callback<> fn;
        std::shared_ptr<TimerHandle::Slot> slot;
    };

    Clock& clock;
    Random random;
    FrameTime time;
    RoutineRunner routines{time};
    std::int64_t startNanos;
    std::int64_t lastNanos;
    bool nextIsPicture = true;
    float sinceLastPicture = 0;  // scaled seconds
    std::vector<Callback<>> posted;
    std::mutex foreignMutex;
    std::condition_variable foreignPosted;
    std::vector<std::function<void()>> foreign;
    std::vector<Timer> timers;
    std::uint64_t timerOrder = 0;
    std::vector<std::function<void()>> doomed;
};

}  // namespace Zestory

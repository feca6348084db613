#pragma once
// Frame-stepped routines: C++20 coroutines that wait for frames, time or each other.
//
//     Routine Toast::ShowBriefly() {
//         co_await FadeTo(1.0f, fadeTime);
//         co_await WaitSeconds(readingTime);
//         pool.Release(*this);
//     }
//     routines.Start(*this, ShowBriefly());
//
// The first step runs inside `Start`. A routine belongs to an owner and ends when the owner
// dies; it can also be stopped through its handle, with `StopAll(owner)`, or by returning.
// Awaiting another `Routine` runs it as a child; the parent resumes in the step where the
// child ends. An exception that leaves a routine is logged and the frame goes on.
//
// g++ 12 destroys lambda and braced temporaries inside a `co_await` expression twice: keep each
// `co_await` a statement of its own, holding no lambda and no `{...}` (name them first). A
// routine takes its parameters by value and is never a capturing lambda.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "base/lifetime.h"

namespace Zestory {

class RoutineRunner;
class Routine;

// The times a runner schedules by; the Loop owns them.
struct FrameTime {
    std::uint64_t frame = 0;  // 0 before the first frame; the first frame is 1
    double time = 0;          // scaled seconds since the loop started
    double realTime = 0;      // unscaled seconds since the loop started
    float deltaTime = 0;      // scaled seconds of this frame
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    // Whether this frame is a picture's turn: drawn and shown where there is a window. A frame
    // that a frame loop runs early to answer a reply, between two pictures, is not.
    bool picture = true;
    std::uint64_t pictures = 0;  // frames that were a picture's turn, this one included
    float pictureDeltaTime = 0;  // scaled seconds since the last picture, in a picture's frame
};

namespace detail {

enum class WaitKind { None, Frame, ScaledTime, RealTime, Condition, Child };

struct RoutineState;

struct RoutinePromise;
using RoutineCoro = std::coroutine_handle<RoutinePromise>;

struct RoutineState {
    RoutineCoro coro;
    LifeToken owner;
    RoutineRunner* runner = nullptr;
    WaitKind wait = WaitKind::None;
    std::uint64_t resumeAfterFrame = 0;
    double resumeAt = 0;
    std::function<bool()> condition;
    std::shared_ptr<RoutineState> child;
    std::weak_ptr<RoutineState> parent;
    bool running = false;
    bool finished = false;
    bool stopRequested = false;
};

struct RoutinePromise {
    std::shared_ptr<RoutineState> state;
    std::exception_ptr error;

    std::coroutine_handle<RoutinePromise> Handle() {
        return std::coroutine_handle<RoutinePromise>::from_promise(*this);
    }
    Routine get_return_object();
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
};

}  // namespace detail

// The return type of a routine. Not started until given to a runner (or awaited by a routine).
class [[nodiscard]] Routine {
public:
    using promise_type = detail::RoutinePromise;

    Routine(Routine&& other) noexcept : coro(other.coro) { other.coro = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();

    // Awaiting a routine starts it as a child of the awaiting one.
    bool await_ready() const noexcept { return !coro; }
    bool await_suspend(detail::RoutineCoro parent);
    void await_resume() const noexcept {}

private:
    friend struct detail::RoutinePromise;
    friend class RoutineRunner;
    explicit Routine(detail::RoutineCoro c) : coro(c) {}
    detail::RoutineCoro Release() {
        auto c = coro;
        coro = {};
        return c;
    }

    detail::RoutineCoro coro;
};

// Stops or observes a started routine. Harmless once the routine has ended; a routine whose
// owner died counts as ended.
class RoutineHandle {
public:
    RoutineHandle() = default;
    bool IsRunning() const;
    void Stop();

    // For `co_await WaitFor(handle)`.
    std::shared_ptr<detail::RoutineState> State() const { return state.lock(); }

private:
    friend class RoutineRunner;
    explicit RoutineHandle(std::weak_ptr<detail::RoutineState> s) : state(std::move(s)) {}
    std::weak_ptr<detail::RoutineState> state;
};

class RoutineRunner {
public:
    explicit RoutineRunner(const FrameTime& time) : time(time) {}
    RoutineRunner(const RoutineRunner&) = delete;
    ~RoutineRunner();

    // Runs the first step now; later steps run in `Step`.
    RoutineHandle Start(const Trackable& owner, Routine routine);
    // Resumes every routine whose wait is over, in the order they were started.
    void Step();
    void StopAll(const Trackable& owner);
    void StopAllRoutines();
    std::size_t Count() const;

    const FrameTime& Time() const { return time; }

private:
    friend class Routine;
    friend class RoutineHandle;
    friend struct WaitAwaiter;

    using StatePtr = std::shared_ptr<detail::RoutineState>;
    StatePtr Launch(const LifeToken& owner, detail::RoutineCoro coro, const StatePtr& parent);
    void Resume(const StatePtr& state);
    void Finish(const StatePtr& state);
    bool Due(const detail::RoutineState& state) const;
    void Stop(const StatePtr& state);
    static void Destroy(detail::RoutineState& state);

    const FrameTime& time;
    std::vector<StatePtr> routines;
    bool stepping = false;
};

// Awaitables. Each resumes no sooner than the next frame, even for a wait of zero.
struct WaitAwaiter {
    detail::WaitKind kind;
    double seconds = 0;
    std::function<bool()> condition;
    std::shared_ptr<detail::RoutineState> target;

    bool await_ready() const noexcept { return kind == detail::WaitKind::Child && (!target || target->finished); }
    void await_suspend(detail::RoutineCoro coro);
    void await_resume() const noexcept {}
};

inline WaitAwaiter NextFrame() { return {detail::WaitKind::Frame}; }
// Scaled game seconds; a wait of zero or less ends in the next frame.
inline WaitAwaiter WaitSeconds(double s) { return {detail::WaitKind::ScaledTime, s}; }
// Unscaled seconds, which run on while the game's time scale is 0.
inline WaitAwaiter WaitRealSeconds(double s) { return {detail::WaitKind::RealTime, s}; }
// Checked once a frame, from the next frame on.
inline WaitAwaiter WaitUntil(std::function<bool()> condition) {
    return {detail::WaitKind::Condition, 0, std::move(condition)};
}
// Waits for a routine started elsewhere.
inline WaitAwaiter WaitFor(const RoutineHandle& handle) { return {detail::WaitKind::Child, 0, {}, handle.State()}; }

}  // namespace Zestory

/*
 * Runs coroutines in steps, each from one wait to the next. Launch records a coroutine's state and
 * runs its first step at once; after that Step asks Due about each unfinished routine and resumes
 * those whose wait is over. Every ending goes through Finish, except when the runner itself is
 * destroyed: it frees the frame, stops a child still being waited for and resumes a waiting
 * parent. Code run by a step may start or stop routines, so the list is walked by index and shrunk
 * only at the end of the outermost Step.
 */
#include "base/routine.h"

#include <algorithm>

#include "base/log.h"

namespace Zestory {
namespace {
const Logger& RoutineLog() {
    static const Logger log("Routines");
    return log;
}
}  // namespace

Routine detail::RoutinePromise::get_return_object() { return Routine(Handle()); }

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (auto c = Release()) c.destroy();
        coro = other.Release();
    }
    return *this;
}

Routine::~Routine() {
    // Cleared before destroying, so a second destruction of the same object does nothing.
    if (auto c = Release()) c.destroy();
}

bool Routine::await_suspend(detail::RoutineCoro parent) {
    auto parentState = parent.promise().state;
    // The child gets the parent's owner, so both end with it. An exception in the child is logged
    // by Resume and the parent simply goes on.
    RoutineRunner* runner = parentState->runner;
    auto child = runner->Launch(parentState->owner, Release(), parentState);
    // The child ended in its first step. The parent is still marked running, so Finish left it
    // alone, and returning false continues it without suspending.
    if (child->finished) return false;
    parentState->wait = detail::WaitKind::Child;
    parentState->child = child;
    return true;
}

void WaitAwaiter::await_suspend(detail::RoutineCoro coro) {
    auto& state = *coro.promise().state;
    const FrameTime& time = state.runner->Time();
    state.wait = kind;
    // Due requires a later frame than this one: a wait of 0.5 begun in frame 7 at time 10.0 ends
    // at the first frame from 8 on whose time is at least 10.5.
    state.resumeAfterFrame = time.frame;
    state.resumeAt = (kind == detail::WaitKind::RealTime ? time.realTime : time.time) + seconds;
    state.condition = std::move(condition);
    state.child = std::move(target);
}

bool RoutineHandle::IsRunning() const {
    auto s = state.lock();
    // A routine whose owner died is over, even before the runner's next step drops it.
    return s && !s->finished && (s->owner.Empty() || s->owner.Alive());
}

void RoutineHandle::Stop() {
    auto s = state.lock();
    if (s && !s->finished && s->runner) s->runner->Stop(s);
}

RoutineRunner::~RoutineRunner() {
    // All are marked finished before any frame is destroyed, so a destructor in a frame that calls
    // Stop on a handle finds nothing to do.
    for (auto& s : routines) s->finished = true;
    for (auto& s : routines) Destroy(*s);
}

RoutineHandle RoutineRunner::Start(const Trackable& owner, Routine routine) {
    auto coro = routine.Release();
    // An empty routine, such as one moved from, yields a handle that reports not running.
    if (!coro) return {};
    return RoutineHandle(Launch(LifeToken(owner), coro, nullptr));
}

RoutineRunner::StatePtr RoutineRunner::Launch(const LifeToken& owner, detail::RoutineCoro coro,
                                              const StatePtr& parent) {
    auto state = std::make_shared<detail::RoutineState>();
    state->coro = coro;
    state->owner = owner;
    state->runner = this;
    state->parent = parent;
    // State and promise now refer to each other; destroying the frame in Destroy breaks the cycle.
    coro.promise().state = state;
    // Listed before its first step, so a parent stands ahead of the children it launches.
    routines.push_back(state);
    Resume(state);
    return state;
}

void RoutineRunner::Resume(const StatePtr& state) {
    if (state->finished) return;
    // The old wait is cleared before resuming because the step records its next one in the same
    // fields.
    state->wait = detail::WaitKind::None;
    state->condition = nullptr;
    state->child.reset();
    // While this is set, Stop only leaves a request, since destroying a coroutine that is
    // executing is undefined.
    state->running = true;
    state->coro.resume();
    state->running = false;
    // The promise is still readable after a failure because final_suspend keeps the frame until
    // Destroy.
    if (auto error = state->coro.promise().error) {
        state->coro.promise().error = nullptr;
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            RoutineLog().Error(std::string("routine failed: ") + e.what());
        } catch (...) {
            RoutineLog().Error("routine failed with an unknown exception");
        }
    }
    if (state->coro.done() || state->stopRequested) Finish(state);
}

void RoutineRunner::Stop(const StatePtr& state) {
    if (state->finished) return;
    if (state->running) {
        // Stopped from inside its own step: it ends at its next wait.
        state->stopRequested = true;
        return;
    }
    Finish(state);
}

void RoutineRunner::Destroy(detail::RoutineState& state) {
    if (auto c = state.coro) {
        // Cleared first, because destroying the frame runs destructors that may lead back here.
        state.coro = {};
        c.destroy();
    }
}

void RoutineRunner::Finish(const StatePtr& state) {
    // Must come first: stopping the child below runs its own Finish, which would otherwise resume
    // this routine as a waiting parent.
    state->finished = true;
    auto child = std::move(state->child);
    Destroy(*state);
    if (child && !child->finished) Stop(child);
    // A parent waiting on this routine goes on in the same step.
    if (auto parent = state->parent.lock()) {
        if (!parent->finished && !parent->running && parent->wait == detail::WaitKind::Child &&
            parent->child == state) {
            // The parent stands earlier in the list, so Step alone would reach it only in the next
            // frame.
            Resume(parent);
        }
    }
}

bool RoutineRunner::Due(const detail::RoutineState& s) const {
    using detail::WaitKind;
    switch (s.wait) {
        case WaitKind::None: return true;
        case WaitKind::Frame: return time.frame > s.resumeAfterFrame;
        case WaitKind::ScaledTime: return time.frame > s.resumeAfterFrame && time.time >= s.resumeAt;
        case WaitKind::RealTime: return time.frame > s.resumeAfterFrame && time.realTime >= s.resumeAt;
        case WaitKind::Condition: return time.frame > s.resumeAfterFrame && (!s.condition || s.condition());
        // No frame check here: a routine waiting on a handle goes on in the same step if it is
        // listed after its target, otherwise in the next.
        case WaitKind::Child: return !s.child || s.child->finished;
    }
    return true;
}

void RoutineRunner::Step() {
    const bool outer = !stepping;
    stepping = true;
    // Routines started during this step lie beyond count and are first visited by the next one.
    const std::size_t count = routines.size();
    for (std::size_t i = 0; i < count; ++i) {
        // A copy, since a resumed routine may start others and reallocate the vector.
        StatePtr s = routines[i];
        if (s->finished || s->running) continue;
        // Checked before Due, so that a condition using the owner is not called after its death.
        if (!s->owner.Empty() && !s->owner.Alive()) {
            Stop(s);
            continue;
        }
        bool due = false;
        try {
            due = Due(*s);
        } catch (const std::exception& e) {
            RoutineLog().Error(std::string("routine wait condition failed: ") + e.what());
            Stop(s);
            continue;
        }
        if (due) Resume(s);
    }
    if (outer) {
        stepping = false;
        std::erase_if(routines, [](const StatePtr& s) { return s->finished; });
    }
}

void RoutineRunner::StopAll(const Trackable& owner) {
    const LifeToken token(owner);
    const std::size_t count = routines.size();
    for (std::size_t i = 0; i < count && i < routines.size(); ++i) {
        StatePtr s = routines[i];
        if (!s->finished && s->owner == token) Stop(s);
    }
}

void RoutineRunner::StopAllRoutines() {
    // The size is read anew each round, so routines started while others are being stopped are
    // stopped too; StopAll fixes its count beforehand.
    for (std::size_t i = 0; i < routines.size(); ++i) {
        StatePtr s = routines[i];
        if (!s->finished) Stop(s);
    }
}

std::size_t RoutineRunner::Count() const {
    return std::size_t(std::count_if(routines.begin(), routines.end(), [](const StatePtr& s) { return !s->finished; }));
}

}  // namespace Zestory

#pragma once
// The one shared runner of frame-stepped routines, for code without a scene component of its
// own: controllers, services and loading steps start their waits, time-outs and delayed
// actions here. It is a component of the application's object and lives as long as the
// application; routines started here belong to it, so they run on whatever happens to the
// objects of whoever started them.

#include <functional>
#include <utility>

#include "engine/scene/component.h"

namespace Zestory {

class RoutinesController : public Component {
public:
    // Runs `action` once `delayTime` seconds of game time have passed (never inside the call,
    // even for 0; not while the time scale is 0). Stopping the routine first means it never runs.
    RoutineHandle StartDelayedRoutine(std::function<void()> action, float delayTime);
    // The argument is captured now, as it is at the call.
    template <class A>
    RoutineHandle StartDelayedRoutine(std::function<void(A)> action, A argument, float delayTime) {
        std::function<void()> bound;
        if (action) bound = [action = std::move(action), argument = std::move(argument)] { action(argument); };
        return StartDelayedRoutine(std::move(bound), delayTime);
    }
    template <class A, class B>
    RoutineHandle StartDelayedRoutine(std::function<void(A, B)> action, A first, B second, float delayTime) {
        std::function<void()> bound;
        if (action)
            bound = [action = std::move(action), first = std::move(first), second = std::move(second)] {
                action(first, second);
            };
        return StartDelayedRoutine(std::move(bound), delayTime);
    }

    // The first step runs now.
    RoutineHandle StartNewRoutine(Routine routine) { return StartRoutine(std::move(routine)); }
    // It is not resumed again and runs no further code. Harmless for a finished routine.
    void StopOldRoutine(RoutineHandle& routine) { routine.Stop(); }
};

}  // namespace Zestory

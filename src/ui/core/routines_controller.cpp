/*
 * Wraps a callback in a routine that waits first; both parameters are taken by value, so they
 * outlive the wait.
 */
#include "ui/core/routines_controller.h"

namespace Zestory {
namespace {

Routine DelayedRoutine(std::function<void()> action, float delayTime) {
    co_await WaitSeconds(delayTime);
    if (action) action();
}

}  // namespace

ZESTORY_COMPONENT(RoutinesController);

RoutineHandle RoutinesController::StartDelayedRoutine(std::function<void()> action, float delayTime) {
    return StartRoutine(DelayedRoutine(std::move(action), delayTime));
}

}  // namespace Zestory

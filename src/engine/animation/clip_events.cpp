/*
 * Turns the events a clip has passed into operation calls on the animated object. A player queues
 * them with `Add` while it steps, then `CallOn` runs the queue after the pose is written, and
 * `CallClipEvent` chooses the call by whether the event carries a number, a text or nothing.
 */
#include "engine/animation/clip_events.h"

#include <variant>

#include "base/log.h"

namespace Zestory {
namespace {

const Logger& AnimationLog() {
    static const Logger log("Animation");
    return log;
}

}  // namespace

void CallClipEvent(SceneObject& object, const AnimationClip& clip, const ClipEvent& event) {
    int called = 0;
    if (const int* number = std::get_if<int>(&event.argument))
        called = object.CallOperation(event.operation, *number);
    else if (const std::string* text = std::get_if<std::string>(&event.argument))
        called = object.CallOperation(event.operation, *text);
    else
        called = object.CallOperation(event.operation);
    if (called == 0)
        AnimationLog()
            .WithField("clip", clip.ResourcePath())
            .WithField("object", object.Path())
            .Warn("no component here declares the event's operation '" + event.operation + "'");
}

void PendingClipEvents::CallOn(SceneObject& object) {
    // Events may start other clips, whose events wait for their own step.
    std::swap(calling, pending);
    // From here `pending` takes only what the handlers add; those entries wait for the next
    // `CallOn`.
    pending.clear();
    Ref<SceneObject> alive(object);
    for (const Entry& entry : calling) {
        if (!alive) break;
        // One throwing operation is logged and the loop goes on, so the events after it still run.
        try {
            CallClipEvent(object, *entry.clip, entry.event);
        } catch (const std::exception& e) {
            AnimationLog()
                .WithField("clip", entry.clip->ResourcePath())
                .WithField("object", object.Path())
                .Error("the event's operation '" + entry.event.operation + "' failed: " + e.what());
        }
    }
    calling.clear();
}

}  // namespace Zestory

#pragma once
// Calling the operations that clip events name, on the components of an animated object.

#include <vector>

#include "engine/animation/clip.h"
#include "engine/scene/scene_object.h"

namespace Zestory {

// Calls the event's operation on every component of `object` that declares it; warns when none
// does.
void CallClipEvent(SceneObject& object, const AnimationClip& clip, const ClipEvent& event);

// Events passed during a step, called once the step has written its values.
class PendingClipEvents {
public:
    void Add(const std::shared_ptr<AnimationClip>& clip, const ClipEvent& event) { pending.push_back({clip, event}); }
    bool Empty() const { return pending.empty(); }
    // Calls them in order; stops when the object is destroyed by one of them.
    void CallOn(SceneObject& object);

private:
    struct Entry {
        std::shared_ptr<AnimationClip> clip;
        ClipEvent event;  // a copy: a handler may add events to the clip
    };
    std::vector<Entry> pending;
    std::vector<Entry> calling;
};

}  // namespace Zestory

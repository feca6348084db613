#pragma once
// The properties that clips write on one object tree, each bound once, with the value it had
// before any clip touched it: what clip players and animators share.
//
// Binding a clip finds the object of each track by its path from the root and the property on
// it; a track whose object or property is missing is left out, with one warning. Sampling
// writes a clip's values into the slots; `Apply` then sets every property that was written.

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animated_property.h"
#include "engine/animation/clip.h"

namespace Zestory {

class SceneObject;

class Pose {
public:
    struct Slot {
        PropertyTarget target;
        Vec4 rest{0};   // the value when it was bound
        Vec4 value{0};  // the value being built this frame
        std::uint8_t written = 0;
        DiscreteValue restDiscrete;  // a discrete property's value when it was bound
    };
    struct BoundTrack {
        int slot = -1;
        const AnimationClip::Track* track = nullptr;
        int shownKey = -1;  // the discrete key last copied
    };
    struct BoundClip {
        std::shared_ptr<AnimationClip> clip;
        std::vector<BoundTrack> tracks;
    };

    explicit Pose(SceneObject& root) : root(root) {}
    Pose(const Pose&) = delete;

    // The binding of `clip`, made on first use.
    BoundClip& Bind(const std::shared_ptr<AnimationClip>& clip);
    // Forgets every binding and slot, for a rebind after the tree changed.
    void Clear();

    // Writes the clip's values at clip-local `time` into the slots; discrete keys are set now.
    void Sample(BoundClip& bound, float time);
    // Copies the discrete key of clip-local `time` when it is another than the last shown.
    void ShowDiscrete(BoundTrack& track, float time);
    // Sets every written property (its other channels as they are), and clears the marks.
    void Apply();
    // Sets every bound property back to its rest value.
    void WriteRest();

    std::vector<Slot>& Slots() { return slots; }

    // The values of one track at clip-local `time`, into its channels of `into`.
    static void Evaluate(const AnimationClip::Track& track, float time, Vec4& into);
    static std::uint8_t AllChannels(ValueKind kind) { return std::uint8_t((1u << ChannelCount(kind)) - 1u); }

private:
    int SlotFor(const AnimationClip& clip, const AnimationClip::Track& track);

    SceneObject& root;
    std::vector<Slot> slots;
    std::vector<std::unique_ptr<BoundClip>> clips;
};

}  // namespace Zestory

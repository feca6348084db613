/*
 * Binds clip tracks to properties of an object tree and writes sampled values to them. `Bind`
 * resolves each track to a slot, and clips that drive the same property share it. For continuous
 * tracks `Sample` only fills slots and `Apply` sets the properties, so when several clips are
 * sampled the last one wins per channel. Discrete tracks skip that stage and are copied at once
 * when their key changes. `WriteRest` goes back to the values captured at binding.
 */
#include "engine/animation/pose.h"

#include "base/log.h"
#include "engine/scene/scene_object.h"

namespace Zestory {
namespace {

const Logger& AnimationLog() {
    static const Logger log("Animation");
    return log;
}

std::size_t DiscreteKeyAt(const AnimationClip::Track& track, float time) {
    std::size_t key = 0;
    while (key + 1 < track.discrete.size() && track.discrete[key + 1].first <= time) ++key;
    return key;
}

}  // namespace

Pose::BoundClip& Pose::Bind(const std::shared_ptr<AnimationClip>& clip) {
    // One binding per clip. Each is held by its own `unique_ptr`, so the returned reference stays
    // valid while more clips are bound, until `Clear`.
    for (auto& bound : clips)
        if (bound->clip == clip) return *bound;
    auto bound = std::make_unique<BoundClip>();
    bound->clip = clip;
    for (const AnimationClip::Track& track : clip->Tracks()) {
        const int slot = SlotFor(*clip, track);
        // Tracks keep a slot index, not a pointer, because `slots` may reallocate as later clips
        // are bound.
        if (slot >= 0) bound->tracks.push_back(BoundTrack{slot, &track, -1});
    }
    clips.push_back(std::move(bound));
    return *clips.back();
}

int Pose::SlotFor(const AnimationClip& clip, const AnimationClip::Track& track) {
    auto missing = [&](const std::string& what) {
        AnimationLog()
            .WithField("clip", clip.ResourcePath())
            .WithField("object", root.Path())
            .Warn(what + "; the track is left out");
        return -1;
    };
    SceneObject* object = root.Find(track.path);
    if (!object) return missing("no object at '" + track.path + "'");
    std::optional<PropertyTarget> target = AnimatedProperties::Bind(*object, track.component, track.property);
    if (!target) {
        const std::string owner = track.component.empty() ? "its transform" : track.component;
        return missing("'" + object->Name() + "' has no " + owner + " with '" + track.property + "'");
    }
    if (target->IsDiscrete() != track.IsDiscrete()) return missing("'" + track.property + "' is another kind of value");
    // Sharing the slot also keeps the first rest value: a clip bound later, when the property may
    // already be animated, doesn't capture a new one.
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (slots[i].target.SameAs(*target)) return int(i);
    Slot slot;
    slot.target = *target;
    if (target->IsDiscrete())
        slot.restDiscrete = target->Snapshot();
    else
        slot.rest = slot.value = target->Get();
    slots.push_back(slot);
    return int(slots.size() - 1);
}

void Pose::Clear() {
    clips.clear();
    slots.clear();
}

void Pose::Evaluate(const AnimationClip::Track& track, float time, Vec4& into) {
    // Bit c of `channels` says the track has a curve for component c; the other components of
    // `into` are left alone.
    for (int c = 0; c < 4; ++c)
        if (track.channels & (1u << c)) into[c] = track.curves[c].Evaluate(time);
}

void Pose::Sample(BoundClip& bound, float time) {
    for (BoundTrack& t : bound.tracks) {
        Slot& slot = slots[std::size_t(t.slot)];
        if (t.track->IsDiscrete()) {
            ShowDiscrete(t, time);
            continue;
        }
        Evaluate(*t.track, time, slot.value);
        slot.written |= t.track->channels;
    }
}

void Pose::ShowDiscrete(BoundTrack& t, float time) {
    const int key = int(DiscreteKeyAt(*t.track, time));
    // Copies only on a change of key, so a value set by other code stays until the next key is
    // reached.
    if (key == t.shownKey) return;
    slots[std::size_t(t.slot)].target.CopyFrom(t.track->discrete[std::size_t(key)].second);
    t.shownKey = key;
}

void Pose::Apply() {
    for (Slot& slot : slots) {
        if (!slot.written) continue;
        const std::uint8_t all = AllChannels(slot.target.Kind());
        Vec4 value = slot.value;
        // Channels no clip wrote are read back from the property. For a four-channel kind `all` is
        // 15; if only bit 3 is written (8), components 0 to 2 keep their current values.
        if ((slot.written & all) != all) {
            const Vec4 current = slot.target.Get();
            for (int c = 0; c < 4; ++c)
                if (!(slot.written & (1u << c))) value[c] = current[c];
        }
        slot.target.Set(value);
        slot.written = 0;
    }
}

void Pose::WriteRest() {
    for (Slot& slot : slots) {
        if (slot.target.IsDiscrete()) {
            slot.target.CopyFrom(slot.restDiscrete);
            continue;
        }
        slot.target.Set(slot.rest);
        slot.value = slot.rest;
        // Drops samples not yet applied, which the next `Apply` would otherwise write over the
        // rest values.
        slot.written = 0;
    }
    // Forgets the shown keys, so the next sample copies its discrete key even if it was the last
    // one shown.
    for (auto& bound : clips)
        for (BoundTrack& t : bound->tracks) t.shownKey = -1;
}

}  // namespace Zestory

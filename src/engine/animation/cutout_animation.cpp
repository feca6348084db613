/*
 * Plays one animation at a time, chosen by its index in `animations`. `Initialize` binds the clips
 * to a `Pose`, `SetAnimation` starts a track, and each `Advance` moves time, writes the pose,
 * calls events and then raises `Complete`. `bound` runs parallel to `animations`, so `current`
 * indexes both.
 */
#include "engine/animation/cutout_animation.h"

#include <cmath>

#include "engine/scene/fields.h"
#include "engine/scene/scene_object.h"

namespace Zestory {

ZESTORY_COMPONENT(CutoutAnimation);

void CutoutAnimation::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("animations", animations);
    fields.Value("timeScale", timeScale);
}

void CutoutAnimation::Initialize() {
    if (pose && bound.size() == animations.size()) return;
    if (!pose) pose = std::make_unique<Pose>(Object());
    bound.clear();
    // An empty entry keeps its place as null so that indices still match; `SetAnimation` refuses
    // such an index.
    for (const auto& clip : animations) bound.push_back(clip ? &pose->Bind(clip) : nullptr);
}

void CutoutAnimation::ClearTracks() {
    playing = false;
    current = -1;
    time = 0;
    if (pose) pose->WriteRest();
}

bool CutoutAnimation::SetAnimation(int index, bool loops) {
    if (index < 0 || index >= AnimationCount() || !animations[std::size_t(index)]) return false;
    Initialize();
    current = index;
    loop = loops;
    playing = true;
    fresh = true;
    time = 0;
    return true;
}

void CutoutAnimation::Advance(const FrameTime& frame) {
    if (!playing) return;
    const AnimationClip& clip = *animations[std::size_t(current)];
    const float length = clip.Length();
    const WrapMode wrap = loop && length > 0 ? WrapMode::Loop : WrapMode::Once;
    const float from = time;
    time += frame.deltaTime * timeScale;
    int completions = 0;
    if (wrap == WrapMode::Loop) {
        // Counts the ends crossed in this step. With length 2, going from 1.5 to 4.5 gives
        // floor(2.25) - floor(0.75) = 2, so `Complete` is raised twice; running backwards gives no
        // positive count and raises nothing.
        completions = int(std::floor(time / length) - std::floor(from / length));
    } else if (time >= length) {
        time = length;
        completions = 1;
    }
    ForEventsPassed(clip, wrap, from, time, fresh,
                    [&](const ClipEvent& e, float) { events.Add(animations[std::size_t(current)], e); });
    fresh = false;
    pose->Sample(*bound[std::size_t(current)], clip.LocalTime(time, wrap));
    pose->Apply();
    // Cleared before events and `Complete`, so a handler can start the next animation and have it
    // stay playing.
    if (wrap == WrapMode::Once && completions > 0) playing = false;
    Ref<CutoutAnimation> self(*this);
    events.CallOn(Object());
    for (int i = 0; i < completions && self; ++i) Complete.Raise();
}

void CutoutAnimation::Enabled() { AnimationSystem::Of(GetScene()).Add(*this, Animated::Group::Clips); }

void CutoutAnimation::Disabled() { AnimationSystem::Of(GetScene()).Remove(*this); }

}  // namespace Zestory

/*
 * Steps named clips on one object and writes their values through a `Pose` shared by all its
 * states. `BuildStates` keeps one `ClipState` for each clip, and `Play` binds the chosen state to
 * the pose and resets the others. Each `Advance` moves the playing states, collects passed events
 * and finished clips, applies the pose, and only then runs handlers. Handlers may therefore play
 * or stop clips, or destroy the player, without disturbing the stepping loop. `pendingEnd` and
 * `pendingEndOwner` change together: the owner tells whose end triggers the action.
 */
#include "engine/animation/clip_player.h"

#include <algorithm>

#include "engine/animation/clip_events.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene_object.h"

namespace Zestory {

ZESTORY_COMPONENT(ClipPlayer);

void ClipPlayer::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("clips", clips);
    fields.Optional("clip", clip);
    fields.Value("playAutomatically", playAutomatically);
}

Pose& ClipPlayer::GetPose() {
    if (!pose) pose = std::make_unique<Pose>(Object());
    return *pose;
}

void ClipPlayer::BuildStates() {
    // `clip` and `clips` may change after creation: each clip of them gets a state when asked.
    auto add = [this](const std::shared_ptr<AnimationClip>& c) {
        if (!c) return;
        // Compares clips by pointer, so a clip given both as `clip` and in `clips` gets a single
        // state, and repeated calls add nothing.
        for (auto& s : states)
            if (s->clip == c) return;
        auto state = std::make_unique<ClipState>();
        state->name = c->Name();
        state->clip = c;
        state->wrap = c->Wrap();
        states.push_back(std::move(state));
    };
    add(clip);
    for (const auto& c : clips) add(c);
}

void ClipPlayer::AddClip(std::shared_ptr<AnimationClip> added, std::string name) {
    BuildStates();
    ClipState* state = State(name);
    if (!state) {
        states.push_back(std::make_unique<ClipState>());
        state = states.back().get();
        state->name = std::move(name);
    }
    state->clip = std::move(added);
    state->wrap = state->clip->Wrap();
    // The old binding belongs to the replaced clip. Clearing it makes the next `Play` bind the new
    // one, and `playing` must go false with it, because `SampleState` dereferences `bound` for a
    // playing state.
    state->bound = nullptr;
    state->playing = false;
    state->time = 0;
    // The first clip added to a player without a default becomes the default.
    if (!clip) clip = state->clip;
}

ClipState* ClipPlayer::State(std::string_view clipName) {
    BuildStates();
    for (auto& s : states)
        if (s->name == clipName) return s.get();
    return nullptr;
}

ClipState* ClipPlayer::DefaultState() {
    BuildStates();
    // The default is looked up by clip, not by name; without a match the first state stands in,
    // and null means the player has no states.
    if (clip)
        for (auto& s : states)
            if (s->clip == clip) return s.get();
    return states.empty() ? nullptr : states.front().get();
}

float ClipPlayer::Length(std::string_view clipName) {
    ClipState* state = clipName.empty() ? DefaultState() : State(clipName);
    return state ? state->Length() : 0;
}

bool ClipPlayer::Play(Callback<> onEnd) {
    ClipState* state = DefaultState();
    return state && Play(state->name, std::move(onEnd));
}

bool ClipPlayer::Play(std::string_view clipName, Callback<> onEnd) {
    ClipState* state = State(clipName);
    if (!state) return false;
    for (auto& other : states)
        if (other.get() != state) {
            other->playing = false;
            other->time = 0;
        }
    // Binding must come before `playing` is set, since sampling relies on it. It is kept for later
    // plays of the same state.
    if (!state->bound) state->bound = &GetPose().Bind(state->clip);
    state->playing = true;
    state->time = 0;
    state->fresh = true;
    state->ended = false;
    pendingEnd = std::move(onEnd);
    pendingEndOwner = state;
    return true;
}

void ClipPlayer::Stop() {
    for (auto& s : states) {
        s->playing = false;
        s->time = 0;
    }
    CallPendingEnd();
}

void ClipPlayer::Stop(std::string_view clipName) {
    ClipState* state = State(clipName);
    if (!state) return;
    state->playing = false;
    state->time = 0;
    if (pendingEndOwner == state) CallPendingEnd();
}

void ClipPlayer::Rewind() {
    for (auto& s : states) {
        s->time = 0;
        // Only a playing state is marked fresh, so its next step counts as the first of a play
        // again when events are gathered.
        s->fresh = s->playing;
        s->ended = false;
    }
}

void ClipPlayer::Rewind(std::string_view clipName) {
    if (ClipState* state = State(clipName)) {
        state->time = 0;
        state->fresh = state->playing;
        state->ended = false;
    }
}

// Writes without moving time, so no events are called and no clip ends.
void ClipPlayer::Sample() {
    for (auto& s : states)
        if (s->playing) SampleState(*s);
    if (pose) pose->Apply();
}

bool ClipPlayer::IsPlaying() const {
    return std::any_of(states.begin(), states.end(), [](const auto& s) { return s->playing; });
}

bool ClipPlayer::IsPlaying(std::string_view clipName) const {
    return std::any_of(states.begin(), states.end(), [&](const auto& s) { return s->playing && s->name == clipName; });
}

void ClipPlayer::SampleState(ClipState& state) {
    GetPose().Sample(*state.bound, state.clip->LocalTime(state.time, state.wrap));
}

void ClipPlayer::Advance(const FrameTime& frame) {
    PendingClipEvents events;
    std::vector<ClipState*> finished;
    for (auto& owned : states) {
        ClipState& s = *owned;
        if (!s.playing) continue;
        const float from = s.time;
        s.time += frame.deltaTime * s.speed;
        const float length = s.Length();
        const bool loops = (s.wrap == WrapMode::Loop || s.wrap == WrapMode::PingPong) && length > 0;
        bool reachedEnd = false;
        // Without looping the time is held in [0, length] and the end depends on direction. With
        // length 1, time 0.9 and a step of 0.2, time goes to 1.1, is clamped to 1 and the end is
        // reached; a negative speed ends at 0 instead.
        if (!loops) {
            const bool forward = s.speed >= 0;
            s.time = std::clamp(s.time, 0.0f, length);
            reachedEnd = forward ? s.time >= length : s.time <= 0;
        }
        ForEventsPassed(*s.clip, s.wrap, from, s.time, s.fresh,
                        [&](const ClipEvent& e, float) { events.Add(s.clip, e); });
        s.fresh = false;
        SampleState(s);
        // A `ClampForever` state keeps playing at its end and gets here on every step; `ended`
        // lets it report only once.
        if (reachedEnd && !s.ended) finished.push_back(&s);
    }
    // Applied once after all states are sampled and before any handler runs, so handlers see this
    // step's values.
    if (pose) pose->Apply();
    Ref<ClipPlayer> self(*this);
    events.CallOn(Object());
    // These pointers survive a handler adding clips: each state is owned by its own `unique_ptr`,
    // so growing `states` doesn't move it.
    for (ClipState* s : finished) {
        if (!self) return;
        // An event may have stopped or restarted it.
        if (s->playing && !s->fresh) Finish(*s);
    }
}

// The flags are settled before `ClipEnded` is raised, so a handler that calls `Play` isn't undone
// afterwards. `ClampForever` stays playing to go on writing its last values.
void ClipPlayer::Finish(ClipState& state) {
    state.ended = true;
    if (state.wrap != WrapMode::ClampForever) state.playing = false;
    ClipEnded.Raise(state);
    if (pendingEndOwner == &state) CallPendingEnd();
}

void ClipPlayer::CallPendingEnd() {
    // The action is taken out and the fields cleared before it is called, so an action that calls
    // `Play` with a new end action keeps that one.
    Callback<> end = std::move(pendingEnd);
    pendingEnd.Reset();
    pendingEndOwner = nullptr;
    end();
}

void ClipPlayer::Created() { BuildStates(); }

void ClipPlayer::Enabled() {
    AnimationSystem::Of(GetScene()).Add(*this, Animated::Group::Clips);
    // Disabling leaves the states as they are, so a clip that was playing resumes from its time
    // here instead of starting over.
    if (playAutomatically && !IsPlaying()) Play();
}

void ClipPlayer::Disabled() { AnimationSystem::Of(GetScene()).Remove(*this); }

}  // namespace Zestory

/*
 * Plays clips against a deadline the player keeps for itself: starting a clip sets its end time,
 * the per-frame update compares that with the chosen clock, and the end either begins another
 * round or goes through the stop, which runs the end action. The containers pass a start or stop
 * on to the player beside them. The state proxy finds its listeners by walking up from the
 * animator's object and passes state changes to them.
 */
#include "view/base/animation_player.h"

#include <algorithm>

#include "base/log.h"
#include "base/loop.h"
#include "engine/animation/animator.h"
#include "engine/animation/clip_player.h"
#include "engine/particles/particle_system.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene_object.h"

namespace Zestory {

namespace {
// The end time of a stopped player. A clip played ends at its start or later, and a game's time
// starts at 0, so even a clip of no length played at the first moment has an end to reach.
constexpr double Stopped = -1;
}  // namespace

void AnimationPlayer::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("unscaledTime", unscaledTime);
}

ClipPlayer* AnimationPlayer::Clips() {
    if (!animation)
        if (auto* c = Object().GetComponent<ClipPlayer>()) animation = *c;
    return animation.Get();
}

double AnimationPlayer::Now() const { return unscaledTime ? GetLoop().Time().realTime : GetLoop().Time().time; }

void AnimationPlayer::Play(const std::string& clipName, Callback<> action) {
    static Logger log("AnimationPlayer");
    ClipPlayer* clips = Clips();
    std::string name = clipName;
    if (name.empty() && clips && clips->DefaultState()) name = clips->DefaultState()->Name();
    // The clip is looked up before anything changes, so a missing one leaves a running clip and
    // its pending action as they were.
    ClipState* state = clips && !name.empty() ? clips->State(name) : nullptr;
    if (!state) {
        log.WithField("clipName", clipName)
            .WithField("animation", Object().Path())
            .Error("cannot find clip in animation");
        return;
    }
    SetEnabled(true);
    clips->SetEnabled(true);
    currentClip = name;
    clips->Play(name);
    state->speed = 1;
    // Taken from the same clock that Update reads: a clip of 2 seconds started at 10 ends at 12.
    // The new action replaces a pending one, which is then not called.
    endTime = Now() + state->Length();
    endAction = std::move(action);
}

// The end time and the enabled flags are set before the action runs, so an action that calls Play
// keeps its new clip going; run earlier, its work would be undone here.
void AnimationPlayer::Stop() {
    endTime = Stopped;
    if (ClipPlayer* clips = Clips()) clips->SetEnabled(false);
    SetEnabled(false);
    CallEndAction();
}

void AnimationPlayer::CallEndAction() {
    if (!endAction) return;
    // Moved out and cleared first, so the action runs once and may itself set the next one through
    // Play.
    Callback<> a = std::move(endAction);
    endAction = {};
    a();
}

void AnimationPlayer::Pause(bool paused) {
    ClipPlayer* clips = Clips();
    ClipState* s = clips && !currentClip.empty() ? clips->State(currentClip) : nullptr;
    if (s && clips->IsPlaying()) s->speed = paused ? 0.f : 1.f;
}

bool AnimationPlayer::IsPlaying() const {
    return animation && !currentClip.empty() && animation->IsPlaying(currentClip);
}

// Stops, which runs a pending end action, then plays the default clip just long enough to sample
// its start, leaving the object in that pose with the clip player off.
void AnimationPlayer::ResetCurrentClip() {
    Stop();
    ClipPlayer* clips = Clips();
    if (!clips || !clips->DefaultState()) return;
    clips->SetEnabled(true);
    std::string name = clips->DefaultState()->Name();
    clips->Play(name);
    clips->Rewind(name);
    clips->Sample();
    clips->Stop(name);
    clips->SetEnabled(false);
}

void AnimationPlayer::SetNormalizedTime(float t) {
    static Logger log("AnimationPlayer");
    ClipPlayer* clips = Clips();
    ClipState* s = clips && !currentClip.empty() ? clips->State(currentClip) : nullptr;
    if (!s) {
        log.WithField("name", Object().Name()).Error("animationState == null");
        return;
    }
    s->SetNormalizedTime(t);
    clips->Sample();
}

float AnimationPlayer::GetDurationInSec(const std::string& clipName) {
    ClipPlayer* clips = Clips();
    if (!clips) return 0;
    ClipState* s = clipName.empty() ? clips->DefaultState() : clips->State(clipName);
    return s ? s->Length() : 0;
}

void AnimationPlayer::Update() {
    if (endTime == Stopped || currentClip.empty()) return;
    ClipPlayer* clips = Clips();
    ClipState* s = clips ? clips->State(currentClip) : nullptr;
    double now = Now();
    // With a time scale other than 1 the clip's place is worked out from the real clock: a
    // 2-second clip ending at 12 stands at 1 - 0.5 / 2 = 0.75 when it is 11.5.
    if (unscaledTime && s && GetLoop().Time().timeScale != 1 && now <= endTime && s->Length() > 0) {
        s->SetNormalizedTime(std::clamp(float(1 - (endTime - now) / s->Length()), 0.f, 1.f));
        // The pose follows at once: on the frame that reaches the end the clip stops below, and
        // would otherwise keep the previous frame's pose.
        clips->Sample();
    }
    // A loop counts its next round from now and does not run the end action, which waits for Stop.
    if (now < endTime) return;
    // The clip's end.
    if (IsLoop && s)
        endTime = now + s->Length();
    else
        Stop();
}

ZESTORY_COMPONENT(AnimationPlayer);

void AnimationContainersList::Describe(Fields& fields) { fields.Value("animationContainers", animationContainers); }
void AnimationContainersList::Play() {
    for (auto& c : animationContainers)
        if (c) c->Play();
}
void AnimationContainersList::Stop() {
    for (auto& c : animationContainers)
        if (c) c->Stop();
}

void AnimationPlayerAnimationContainer::Describe(Fields& fields) {
    AbstractAnimationContainer::Describe(fields);
    fields.Value("isLoop", isLoop);
    fields.Value("rewindOnStop", rewindOnStop);
}
void AnimationPlayerAnimationContainer::Play() {
    if (auto* p = Object().GetComponent<AnimationPlayer>()) {
        p->IsLoop = isLoop;
        p->Play();
    }
}
void AnimationPlayerAnimationContainer::Stop() {
    if (auto* p = Object().GetComponent<AnimationPlayer>()) {
        if (rewindOnStop)
            p->ResetCurrentClip();
        else
            p->Stop();
    }
}
ZESTORY_COMPONENT(AnimationPlayerAnimationContainer);

ZESTORY_COMPONENT(ParticlesAnimationContainer);

template <class T>
T* AnimatorStateProxy::Found<T>::Get(Animator& animator) {
    // An unsuccessful search is remembered as well, so the parents are walked once per kind of
    // listener and a listener added afterwards is not found.
    if (!sought) {
        sought = true;
        for (SceneObject* o = &animator.Object(); o && !listener; o = o->Parent())
            for (std::size_t i = 0; i < o->ComponentCount() && !listener; ++i)
                if (auto* found = dynamic_cast<T*>(&o->GetComponentAt(i))) {
                    listener = found;
                    component = Ref<Component>(o->GetComponentAt(i));
                }
    }
    return component ? listener : nullptr;
}

void AnimatorStateProxy::OnStateEnter(Animator& animator, const AnimatorStateInfo&, int) {
    if (IStateEnterListener* listener = enter.Get(animator)) listener->StateEnter();
}

void AnimatorStateProxy::OnStateExit(Animator& animator, const AnimatorStateInfo&, int) {
    if (IStateExitListener* listener = exit.Get(animator)) listener->StateExit();
}

ZESTORY_STATE_BEHAVIOUR(AnimatorStateProxy);

}  // namespace Zestory

/*
 * Drives spin, scale, alpha and shake frame by frame from the loop's delta time. The keyframed
 * pair share one playback: `Begin` loads the first key, each `Step` moves the value towards that
 * key and loads the next when its time is up, and the derived class's `Apply` writes the value to
 * the object. The shake runs on its own timer and restarts itself until its count is reached. Both
 * keep a finish callback that fires after the last key or the last shake, but not when playback is
 * cut short.
 */
#include "ui/widgets/transform_animators.h"

#include <algorithm>
#include <limits>

#include "base/loop.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "ui/core/function_type_names.h"

namespace Zestory::Animators {

namespace {
float FrameTime(const Component& c) { return c.GetLoop().Time().deltaTime; }
}  // namespace

void RotationAnimator::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("speed", speed);
    fields.Enum("functionType", functionType, FunctionTypeNames);
    fields.Value("runAwake", runAwake);
}

// The rotation captured here is what `Disabled` restores, so a spin leaves no trace once the
// component is switched off.
void RotationAnimator::Created() {
    initialRotation = GetTransform().Rotation();
    if (runAwake) Run();
}

void RotationAnimator::Run() {
    const Vec3 e = GetTransform().LocalEulerAngles();
    GetTransform().SetRotation(Euler({e.x, e.y, 0}));
}

// The eased value of this frame's share, `speed` times the frame time, is the angle added to the
// current z. Writing a pure turn about the forward axis drops any x or y tilt the object had
// locally.
void RotationAnimator::Update() {
    const float z = GetTransform().LocalEulerAngles().z;
    const float step = LerpFunction::Get(0, 1, speed * FrameTime(*this), functionType);
    GetTransform().SetLocalRotation(AngleAxis(z + step, Axis::Forward));
}

void RotationAnimator::Disabled() { GetTransform().SetRotation(initialRotation); }

void AnimationKey::Describe(Fields& fields) {
    fields.Value("Time", Time);
    fields.Value("Value", Value);
}

void KeyframedAnimator::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("transperentCurve", transperentCurve);
    fields.Enum("functionType", functionType, FunctionTypeNames);
}

// An empty curve starts nothing: the error is logged, `finish` is dropped uncalled and the
// previous playback state stays as it was. Otherwise the value snaps to the default, from which
// the first key then starts.
void KeyframedAnimator::Begin(Callback<> finish) {
    if (transperentCurve.empty()) {
        log.Error("You don't set transparent curve values!");
        return;
    }
    Apply(DefaultValue());
    finishAnimationAction = std::move(finish);
    animationStarted = true;
    currentCurvePointIndex = 0;
    lerpTime = transperentCurve[0].Time;
    timer = 0;
    startLerpValue = DefaultValue();
    endLerpValue = transperentCurve[0].Value;
}

// The finish action stays stored, with whatever it captured, until the next `Begin` replaces it.
void KeyframedAnimator::StopAnimation() {
    animationStarted = false;
    Apply(DefaultValue());
}

void KeyframedAnimator::Step(bool inclusive) {
    if (!animationStarted) return;
    // A step of no length jumps to its value: the curve always moves on and finishes.
    if (lerpTime <= 0) {
        Apply(endLerpValue);
    } else if (timer < lerpTime || (inclusive && timer <= lerpTime)) {
        timer += FrameTime(*this);
        const float a = LerpFunction::Get(0, 1, timer / lerpTime, functionType);
        // Equal ends mean a key that only holds its value, which is already on the object, so
        // nothing is written.
        if (std::abs(startLerpValue - endLerpValue) > std::numeric_limits<float>::denorm_min())
            Apply(startLerpValue + (endLerpValue - startLerpValue) * std::clamp(a, 0.0f, 1.0f));
    }
    if (timer < lerpTime && lerpTime > 0) return;
    if (currentCurvePointIndex + 1 < int(transperentCurve.size())) {
        // Must be read before the index moves on: the value of the key just finished is where the
        // next one starts.
        startLerpValue = transperentCurve[std::size_t(currentCurvePointIndex)].Value;
        ++currentCurvePointIndex;
        lerpTime = transperentCurve[std::size_t(currentCurvePointIndex)].Time;
        endLerpValue = transperentCurve[std::size_t(currentCurvePointIndex)].Value;
        // Time past the end of a key is not carried over. A 0.1 s key on 0.04 s frames ends on the
        // third frame at 0.12, and the next key starts from 0, not 0.02.
        timer = 0;
        return;
    }
    animationStarted = false;
    if (finishAnimationAction) {
        // The action leaves its member before it runs, so it can call `Begin` again and the action
        // stored by that call is not wiped afterwards.
        Callback<> finish = std::move(finishAnimationAction);
        finishAnimationAction.Reset();
        finish();
    }
}

void ScaleObjectAnimator::Describe(Fields& fields) {
    KeyframedAnimator::Describe(fields);
    fields.Value("defaultScaleValue", defaultScaleValue);
}

void ScaleObjectAnimator::StartAnimation(Callback<> finishAnimation) { Begin(std::move(finishAnimation)); }

// Only x and y are scaled; z keeps its current value.
void ScaleObjectAnimator::SetScaleValue(float scale) {
    GetTransform().SetLocalScale({scale, scale, GetTransform().LocalScale().z});
}

void TransperencyITAnimator::Describe(Fields& fields) {
    KeyframedAnimator::Describe(fields);
    fields.Value("defaultAlphaValue", defaultAlphaValue);
}

// The reference is cached on first use. `Created` already gets here by setting the default alpha,
// so the group exists from then on.
CanvasGroup& TransperencyITAnimator::GetCanvasGroup() {
    if (!canvasGroup) {
        auto* group = GetComponent<CanvasGroup>();
        if (!group) group = &Object().AddComponent<CanvasGroup>();
        canvasGroup = Ref<CanvasGroup>(*group);
    }
    return *canvasGroup;
}

void TransperencyITAnimator::SetDefaultValues() { SetAlpha(defaultAlphaValue); }

// Makes the current key end at the next step; `Step(true)` still applies a value when the timer
// equals the key's length.
void TransperencyITAnimator::Reinitialize() { timer = lerpTime; }

void TransperencyITAnimator::SetAlpha(float alpha) { GetCanvasGroup().SetAlpha(alpha); }

void TransperencyITAnimator::StartAnimation(Callback<> finishAnimation, bool immediately) {
    Begin(std::move(finishAnimation));
    if (immediately) Step(true);
}

void TransperencyITAnimator::EndAnimation() {
    if (!transperentCurve.empty()) SetAlpha(transperentCurve.back().Value);
    animationStarted = false;
}

void TremblingAnimator::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("downTime", downTime);
    fields.Value("upTime", upTime);
    fields.Value("endIndent", endIndent);
    fields.Value("tremblingCount", tremblingCount);
}

// This is the rest position for every later shake: `Run` goes back to it, even if the object has
// been moved since.
void TremblingAnimator::Created() {
    if (RectTransform* rect = Object().GetRectTransform()) endUpPosition = rect->AnchoredPosition();
}

void TremblingAnimator::Place(const Vec2& position) {
    if (RectTransform* rect = Object().GetRectTransform()) rect->SetAnchoredPosition(position);
}

void TremblingAnimator::Run(bool resetTremblingCount, Callback<> action) {
    if (resetTremblingCount) currentTremblingCount = 0;
    Place(endUpPosition);
    endAction = std::move(action);
    elapsedTime = 0;
    isStarted = true;
    // With the default indent of 6, an object resting at y = 100 dips to y = 94.
    endDownPosition = endUpPosition - Vec2(0, endIndent);
    resultUpTime = downTime + upTime;
    startingPos = endUpPosition;
}

void TremblingAnimator::Update() {
    if (!isStarted) return;
    if (elapsedTime <= downTime) {
        // A down time of zero goes straight to the lowest point and avoids dividing by zero.
        const float t = downTime > 0 ? std::clamp(elapsedTime / downTime, 0.0f, 1.0f) : 1.0f;
        Place(startingPos + (endDownPosition - startingPos) * t);
    } else {
        Place(endDownPosition);
        startingPos = endDownPosition;
        if (elapsedTime > resultUpTime) {
            Place(endUpPosition);
            isStarted = false;
            ++currentTremblingCount;
            // The count goes up before the test, so a `tremblingCount` of 2 gives two shakes:
            // after the first 2 > 1 runs another, after the second 2 > 2 fails. Zero or one still
            // gives one shake.
            if (tremblingCount > float(currentTremblingCount)) {
                Run(false, std::move(endAction));
            } else if (endAction) {
                // Emptied before the call, so that an action which starts a new shake keeps the
                // end action it passes in.
                Callback<> done = std::move(endAction);
                endAction.Reset();
                done();
            }
            return;
        }
        const float t = resultUpTime > 0 ? std::clamp(elapsedTime / resultUpTime, 0.0f, 1.0f) : 1.0f;
        Place(endDownPosition + (endUpPosition - endDownPosition) * t);
    }
    elapsedTime += FrameTime(*this);
}

// A shake cut short does not call its end action, and the object stays where it was until the next
// `Run` puts it back.
void TremblingAnimator::Disabled() {
    isStarted = false;
    elapsedTime = downTime + upTime;
}

ZESTORY_COMPONENT(RotationAnimator);
ZESTORY_COMPONENT(ScaleObjectAnimator);
ZESTORY_COMPONENT(TransperencyITAnimator);
ZESTORY_COMPONENT(TremblingAnimator);

}  // namespace Zestory::Animators

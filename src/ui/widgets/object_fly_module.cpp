/*
 * Moves, scales and spins interface objects along eased curves. ObjectFlyAnimationModule does it
 * with one coroutine per part on a loop: Initialize gives it the object and the end points, Start
 * launches the chosen parts, and End jumps them to their final values. JumpObjectAnimator chains
 * two such modules through their OnMoveEnd events, while the other components work from their own
 * Update.
 */
#include "ui/widgets/object_fly_module.h"

#include <algorithm>
#include <cmath>

#include "base/loop.h"
#include "core/game.h"
#include "engine/render/material.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "ui/core/function_type_names.h"

namespace Zestory {

ZESTORY_COMPONENT(JumpObjectAnimator);
ZESTORY_COMPONENT(ButtonClickAnimator);
ZESTORY_COMPONENT(ButtonScaler);
ZESTORY_COMPONENT(ChangePositionAnimator);
ZESTORY_COMPONENT(OverlayBlendAnimator);
ZESTORY_COMPONENT(DisableObjectTimer);

namespace {
// Turns elapsed time into curve progress: 0.15 of 0.3 seconds passes 0.5 to the curve. A time of
// zero or less counts as finished, which avoids dividing by zero.
float Eased(float elapsed, float time, FunctionType f) {
    return LerpFunction::Get(0, 1, time > 0 ? elapsed / time : 1, f);
}
Vec3 Unclamped(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }
float StepTime(Loop& loop) { return loop.Time().deltaTime; }
}  // namespace

// ---- ObjectFlyAnimationModule

void ObjectFlyAnimationModule::Describe(Fields& fields) {
    fields.Value("useObjectStartScale", useObjectStartScale);
    fields.Value("startScale", startScale);
    fields.Value("endScale", endScale);
    fields.Value("effectTime", effectTime);
    fields.Value("rotationAngle", rotationAngle);
    fields.Enum("scaleFunction", scaleFunction, FunctionTypeNames);
    fields.Enum("moveFunction", moveFunction, FunctionTypeNames);
    fields.Value("useXRotationAngle", useXRotationAngle);
    fields.Value("useYRotationAngle", useYRotationAngle);
    fields.Value("useZRotationAngle", useZRotationAngle);
    fields.Value("useLocalData", useLocalData);
}

// Falls back to the loop of the object's scene when the shared runner is absent, so flyingObject
// must be set by then.
Loop& ObjectFlyAnimationModule::GetLoop() const {
    if (Game::routines) return *Game::routines;
    return flyingObject->GetScene()->GetLoop();
}

Vec3 ObjectFlyAnimationModule::Position() const {
    const Transform& t = flyingObject->GetTransform();
    return useLocalData ? t.LocalPosition() : t.Position();
}

void ObjectFlyAnimationModule::SetPosition(const Vec3& value) const {
    Transform& t = flyingObject->GetTransform();
    if (useLocalData)
        t.SetLocalPosition(value);
    else
        t.SetPosition(value);
}

void ObjectFlyAnimationModule::Initialize(SceneObject& object, const Transform* startAnchor,
                                          const Transform* endAnchor) {
    const auto at = [this](const Transform* anchor) {
        if (!anchor) return Vec3(0, 0, 0);
        return useLocalData ? anchor->LocalPosition() : anchor->Position();
    };
    Initialize(object, at(startAnchor), at(endAnchor));
}

void ObjectFlyAnimationModule::Initialize(SceneObject& object, const Vec3& from, const Vec3& to) {
    // The running parts read flyingObject and the end values from the members, so they must stop
    // before these change, or an old motion would carry on with the new object.
    StopParts();
    flyingObject = Ref<SceneObject>(object);
    startPosition = from;
    endPosition = to;
    // This overwrites the startScale setting itself, so copies taken afterwards carry the captured
    // scale.
    if (useObjectStartScale) startScale = object.GetTransform().LocalScale();
}

void ObjectFlyAnimationModule::StopParts() {
    moveRoutine.Stop();
    scaleRoutine.Stop();
    rotateRoutine.Stop();
    moveRoutine = scaleRoutine = rotateRoutine = RoutineHandle();
}

// Launches the chosen parts and records the choice in the flags, which End later uses to decide
// what to finish. Without an object only the flags are set.
void ObjectFlyAnimationModule::Start(bool move, bool scale, bool rotate) {
    isCanMoved = move;
    isCanScaled = scale;
    isCanRotated = rotate;
    IsStarted = true;
    if (!flyingObject) return;
    if (move) {
        // Placed before the routine is started, because Move takes its starting point from where
        // the object stands and not from startPosition.
        SetPosition(startPosition);
        moveRoutine = GetLoop().Start(*this, Move(effectTime));
    }
    if (rotate) rotateRoutine = GetLoop().Start(*this, Rotate(effectTime));
    if (scale) {
        // Scale also reads its starting value from the object, so this has to come first.
        flyingObject->GetTransform().SetLocalScale(startScale);
        scaleRoutine = GetLoop().Start(*this, Scale(effectTime));
    }
}

// Writes a position, waits a frame, then adds the frame time. The loop may stop short of the end,
// so the exact end position is written after it; with a time of 0 the loop is skipped and the
// object goes straight there.
Routine ObjectFlyAnimationModule::Move(float time) {
    const Vec3 from = Position();
    for (float elapsed = 0; elapsed < time; elapsed += StepTime(GetLoop())) {
        if (!flyingObject) co_return;
        SetPosition(Unclamped(from, endPosition, Eased(elapsed, time, moveFunction)));
        co_await NextFrame();
    }
    // The object may have gone during the last wait; the routine then ends without raising its
    // event.
    if (!flyingObject) co_return;
    SetPosition(endPosition);
    // Cleared before the event, so that a subscriber which starts the module again does not have
    // its new flag wiped.
    IsStarted = false;
    OnMoveEnd.Raise();
}

Routine ObjectFlyAnimationModule::Scale(float time) {
    const Vec3 from = flyingObject->GetTransform().LocalScale();
    for (float elapsed = 0; elapsed < time; elapsed += StepTime(GetLoop())) {
        if (!flyingObject) co_return;
        flyingObject->GetTransform().SetLocalScale(Unclamped(from, endScale, Eased(elapsed, time, scaleFunction)));
        co_await NextFrame();
    }
    if (!flyingObject) co_return;
    flyingObject->GetTransform().SetLocalScale(endScale);
    IsStarted = false;
    OnScaleEnd.Raise();
}

// Turns by rotationAngle from the current z angle and writes the result to the enabled axes; no
// event marks its end. The remainder keeps the written angle within one rotationAngle: from 30
// with 360 to turn, progress 0.25 gives 120 and progress 0.95 gives 372, written as 12.
Routine ObjectFlyAnimationModule::Rotate(float time) {
    const float from = flyingObject->GetTransform().LocalEulerAngles().z;
    const float to = from + rotationAngle;
    for (float elapsed = 0; elapsed < time;) {
        elapsed += StepTime(GetLoop());
        if (!flyingObject) co_return;
        const float t = std::clamp(time > 0 ? elapsed / time : 1, 0.0f, 1.0f);
        // A rotationAngle of 0 holds the starting angle, since the remainder by 0 is not a number.
        const float angle = rotationAngle != 0 ? std::fmod(from + (to - from) * t, rotationAngle) : from;
        Vec3 euler = flyingObject->GetTransform().LocalEulerAngles();
        if (useXRotationAngle) euler.x = angle;
        if (useYRotationAngle) euler.y = angle;
        if (useZRotationAngle) euler.z = angle;
        flyingObject->GetTransform().SetLocalEulerAngles(euler);
        co_await NextFrame();
    }
    if (!flyingObject) co_return;
    Vec3 euler = flyingObject->GetTransform().LocalEulerAngles();
    if (useXRotationAngle) euler.x = rotationAngle;
    if (useYRotationAngle) euler.y = rotationAngle;
    if (useZRotationAngle) euler.z = rotationAngle;
    flyingObject->GetTransform().SetLocalEulerAngles(euler);
    IsStarted = false;
}

// Acts on the parts named by the last Start or ForceEnd, even if they have already finished.
// Without an object it clears IsStarted and leaves, so no event is raised and the subscribers
// stay.
void ObjectFlyAnimationModule::End(bool invokeEvents) {
    IsStarted = false;
    if (!flyingObject) return;
    Transform& t = flyingObject->GetTransform();
    if (isCanMoved) {
        moveRoutine.Stop();
        SetPosition(endPosition);
        if (invokeEvents) OnMoveEnd.Raise();
        // Dropped after the raise, so that the subscribers still hear of this end when
        // invokeEvents is set.
        OnMoveEnd.Clear();
    }
    if (isCanRotated) {
        rotateRoutine.Stop();
        const Vec3 euler = t.LocalEulerAngles();
        t.SetLocalEulerAngles({euler.x, euler.y, rotationAngle});
    }
    if (isCanScaled) {
        scaleRoutine.Stop();
        t.SetLocalScale(endScale);
        if (invokeEvents) OnScaleEnd.Raise();
        OnScaleEnd.Clear();
    }
}

// Replaces the choice made by Start, so a part can be put at its end without having run. A part
// left out is not stopped: ForceEnd(true, false, false) during a move with scaling jumps the
// position and lets the scaling go on.
void ObjectFlyAnimationModule::ForceEnd(bool move, bool scale, bool rotate) {
    isCanMoved = move;
    isCanScaled = scale;
    isCanRotated = rotate;
    End(true);
}

ObjectFlyAnimationModule ObjectFlyAnimationModule::Clone() const { return *this; }

// Both the copy constructor and the assignment rely on this list, so a new setting has to be added
// here as well as in Describe or copies will lack it. Assigning to a module that is running leaves
// its routines and subscribers in place.
void ObjectFlyAnimationModule::CopySettings(const ObjectFlyAnimationModule& copy) {
    useObjectStartScale = copy.useObjectStartScale;
    startScale = copy.startScale;
    endScale = copy.endScale;
    effectTime = copy.effectTime;
    rotationAngle = copy.rotationAngle;
    scaleFunction = copy.scaleFunction;
    moveFunction = copy.moveFunction;
    useXRotationAngle = copy.useXRotationAngle;
    useYRotationAngle = copy.useYRotationAngle;
    useZRotationAngle = copy.useZRotationAngle;
    useLocalData = copy.useLocalData;
}

// ---- JumpObjectAnimator

void JumpObjectAnimator::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("startAnchor", startAnchor);
    fields.Required("endAnchor", endAnchor);
    fields.Value("upModule", upModule);
    fields.Value("downModule", downModule);
}

void JumpObjectAnimator::StartAnimation() {
    upModule.Initialize(Object(), startAnchor.Get(), endAnchor.Get());
    // Removing first keeps a single subscription however often the animation is started.
    upModule.OnMoveEnd.RemoveAll(*this);
    upModule.OnMoveEnd.Add(*this, &JumpObjectAnimator::OnUpEnd);
    upModule.Start(true, true, false);
}

// Begins the way back with the anchors swapped. The subscription is removed by hand because a
// natural end keeps it.
void JumpObjectAnimator::OnUpEnd() {
    upModule.OnMoveEnd.RemoveAll(*this);
    downModule.Initialize(Object(), endAnchor.Get(), startAnchor.Get());
    downModule.OnMoveEnd.RemoveAll(*this);
    downModule.OnMoveEnd.Add(*this, &JumpObjectAnimator::OnDownEnd);
    downModule.Start(true, true, false);
}

void JumpObjectAnimator::OnDownEnd() {
    downModule.OnMoveEnd.RemoveAll(*this);
    // The module's routines go on while the object is hidden, so the next hop starts only if the
    // component is still active.
    if (IsActiveAndEnabled()) StartAnimation();
}

void JumpObjectAnimator::Disabled() {
    if (startAnchor) GetTransform().SetPosition(startAnchor->Position());
    upModule.OnMoveEnd.RemoveAll(*this);
    downModule.OnMoveEnd.RemoveAll(*this);
    upModule.End(false);
    downModule.End(false);
}

// ---- ButtonClickAnimator

void ButtonClickAnimator::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Enum("scaleInFunction", scaleInFunction, FunctionTypeNames);
    fields.Enum("scaleOutFunction", scaleOutFunction, FunctionTypeNames);
    fields.Value("transitionTime", transitionTime);
    fields.Value("amplitude", amplitude);
}

// The resting scale is taken once; measuring it at each press would let quick taps add up to an
// ever larger button.
void ButtonClickAnimator::Created() { initialScale = GetTransform().LocalScale(); }

void ButtonClickAnimator::OnPointerDown(PointerEventData&) {
    startScale = GetTransform().LocalScale();
    endScale = initialScale + Vec3(1, 1, 1) * amplitude;
    forward = true;
    animateClick = true;
    timer = 0;
    // The time is in proportion to the growth still to go. With a transitionTime of 0.1, an
    // amplitude of 0.3 and a resting scale of 1, a press from 1 takes 0.05 seconds and one from
    // 1.15 takes 0.025. An amplitude of 0 would divide by zero, so it gets no time.
    lerpTime = amplitude != 0 ? transitionTime * 0.5f * (endScale.x - startScale.x) / amplitude : 0;
}

void ButtonClickAnimator::OnPointerUp(PointerEventData&) { ScaleOut(); }

// Mirrors the press, starting from the scale reached so far, so an early release shrinks from
// there without a jump.
void ButtonClickAnimator::ScaleOut() {
    startScale = GetTransform().LocalScale();
    endScale = initialScale;
    forward = false;
    animateClick = true;
    timer = 0;
    lerpTime = amplitude != 0 ? transitionTime * 0.5f * (startScale.x - initialScale.x) / amplitude : 0;
}

void ButtonClickAnimator::Update() {
    if (!animateClick) return;
    if (timer >= lerpTime) {
        // After the growth is complete animateClick stays set while the button is held; only the
        // way back clears it, so IsAnimating is true for the whole press.
        if (!forward) animateClick = false;
        return;
    }
    timer += GetLoop().Time().deltaTime;
    // The timer is capped so that a long last frame passes a progress of exactly 1 to the curve.
    const float e = Eased(std::min(timer, lerpTime), lerpTime, forward ? scaleInFunction : scaleOutFunction);
    const float s = startScale.x + (endScale.x - startScale.x) * e;
    // Both x and y follow the x scale, and z keeps its present value.
    const Vec3 current = GetTransform().LocalScale();
    GetTransform().SetLocalScale({s, s, current.z});
    if (timer >= lerpTime && !forward) animateClick = false;
}

// ---- ButtonScaler

void ButtonScaler::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Optional("button", button);
    fields.Value("downPointer", downPointer);
    fields.Value("upPointer", upPointer);
    fields.Optional("rectTransform", rectTransform);
    fields.Value("additionalRectTransforms", additionalRectTransforms);
}

// Without a linked button the presses are always accepted.
bool ButtonScaler::Allowed() const { return !button || button->IsInteractable(); }

void ButtonScaler::OnPointerDown(PointerEventData&) {
    if (!Allowed()) return;
    isPointerDown = true;
    StartDownAnimation();
}

void ButtonScaler::OnPointerUp(PointerEventData&) {
    if (!Allowed()) return;
    isPointerDown = false;
    StartUpAnimation();
}

void ButtonScaler::OnPointerEnter(PointerEventData&) {
    if (isPointerDown && Allowed()) StartDownAnimation();
}

// Sliding off releases the scale but keeps isPointerDown, so sliding back on while still held
// shrinks the control again.
void ButtonScaler::OnPointerExit(PointerEventData&) {
    if (isPointerDown && Allowed()) StartUpAnimation();
}

void ButtonScaler::StartDownAnimation() { Animate(downPointer); }
void ButtonScaler::StartUpAnimation() { Animate(upPointer); }

// Starts from the scale the target has now, so a release in the middle of a press turns back
// smoothly. The address of the argument is kept for later updates, so it must be one of the
// component's own settings and not a temporary.
void ButtonScaler::Animate(const ButtonPointer& pointer) {
    Transform& target = rectTransform ? *rectTransform : GetTransform();
    startScale = target.LocalScale();
    currentPointer = &pointer;
    currentAnimationTime = 0;
    showAnimation = true;
}

// The companions get the same absolute scale as the main target, whatever scale they had before;
// empty references are skipped.
void ButtonScaler::SetScale(const Vec3& scale) {
    (rectTransform ? *rectTransform : GetTransform()).SetLocalScale(scale);
    for (auto& extra : additionalRectTransforms)
        if (extra) extra->SetLocalScale(scale);
}

void ButtonScaler::ResetAnimation() {
    showAnimation = false;
    currentPointer = nullptr;
    SetScale(upPointer.EndScale);
}

void ButtonScaler::Update() {
    if (!showAnimation || !currentPointer) return;
    const ButtonPointer& pointer = *currentPointer;
    // Ends on the exact EndScale, since the last eased step may fall short of it or lie beyond it.
    // An EffectTime of 0 gets here on the first update.
    if (currentAnimationTime >= pointer.EffectTime) {
        SetScale(pointer.EndScale);
        showAnimation = false;
        return;
    }
    // Unclamped: an overshooting curve goes past the end scale.
    const float e = Eased(currentAnimationTime, pointer.EffectTime, pointer.functionType);
    SetScale(Unclamped(startScale, pointer.EndScale, e));
    currentAnimationTime += GetLoop().Time().deltaTime;
}

// ---- ChangePositionAnimator

void ChangePositionAnimator::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Enum("functionType", functionType, FunctionTypeNames);
    fields.Value("lerpTime", lerpTime);
    fields.Optional("alphaImage", alphaImage);
    fields.Value("alphaPartLerpTime", alphaPartLerpTime);
}

void ChangePositionAnimator::Created() {
    startLocalPosition = GetTransform().LocalPosition();
    // A timer equal to lerpTime means idle, so nothing moves until Run sets it to 0.
    timer = lerpTime;
    imageColor = alphaImage ? alphaImage->GetColor() : Color{1, 1, 1, 1};
    imageMaxAlpha = imageColor.a;
}

// Each run starts from the position captured at creation, not from the present one. A run that is
// still going is replaced, and its callback is dropped without being called.
void ChangePositionAnimator::Run(const Vec3& end, Callback<> finish) {
    endLocalPosition = end;
    finishCallback = std::move(finish);
    GetTransform().SetLocalPosition(startLocalPosition);
    timer = 0;
}

void ChangePositionAnimator::Update() {
    if (timer >= lerpTime) return;
    timer += GetLoop().Time().deltaTime;
    const float a = Eased(std::min(timer, lerpTime), lerpTime, functionType);
    GetTransform().SetLocalPosition(Unclamped(startLocalPosition, endLocalPosition, a));
    if (alphaImage) {
        // d is the share of the motion left for fading. With alphaPartLerpTime at 0.6 it is 0.4:
        // progress 0.5 gives 1.25, held at the picture's own alpha, 0.8 gives 0.5 and 1 gives 0. A
        // picture with a lower alpha of its own starts to fade later, here only after 0.8 when
        // that alpha is 0.5.
        const float d = alphaPartLerpTime > 0 ? 1 - alphaPartLerpTime : 1;
        Color c = imageColor;
        c.a = std::clamp(d > 0 ? (1 - a) / d : 0.0f, 0.0f, imageMaxAlpha);
        alphaImage->SetColor(c);
    }
    if (timer >= lerpTime && finishCallback) {
        // Moved out and emptied before the call, so it runs once and may itself call Run with a
        // new callback.
        Callback<> done = std::move(finishCallback);
        finishCallback = {};
        done();
    }
}

// ---- OverlayBlendAnimator

void OverlayBlendAnimator::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("effectAmount", effectAmount);
    fields.Value("alphaAmount", alphaAmount);
}

void OverlayBlendAnimator::Created() {
    image = Ref<UI::Image>(GetComponent<UI::Image>());
    if (!image || !image->GetMaterial()) return;
    // The copy keeps these values from reaching other users of the same material. Without an image
    // or a material the member stays null and Update does nothing.
    material = std::make_shared<Material>(*image->GetMaterial());
    image->SetMaterial(material);
}

void OverlayBlendAnimator::Update() {
    if (!material) return;
    material->SetFloat("_EffectAmount", effectAmount);
    material->SetFloat("_Alpha", alphaAmount);
}

// ---- DisableObjectTimer

void DisableObjectTimer::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("disableTime", disableTime);
}

void DisableObjectTimer::Update() {
    startTime -= GetLoop().Time().deltaTime;
    if (startTime >= 0) return;
    // Refilled before hiding, because showing the object again does not reset the timer. If
    // something else hides it after 1 of 3 seconds, the next showing has only the remaining 2.
    startTime = disableTime;
    Object().SetActive(false);
}

}  // namespace Zestory

#pragma once
// Small motions shared by many screens.
//
// `ObjectFlyAnimationModule` is a settings record that a component embeds: it moves, scales and
// spins any object between two points, each part eased over `effectTime` seconds, on the shared
// routine runner, so a part goes on while its object is hidden (owners that hide it end it).
//
// The components each do one motion by themselves while their object is shown: a hop between two
// anchors (`JumpObjectAnimator`), a press that grows a button (`ButtonClickAnimator`) or shrinks
// it by two settings (`ButtonScaler`), a slide that fades its picture near the end
// (`ChangePositionAnimator`), material values copied each frame (`OverlayBlendAnimator`), and a
// hint that hides itself after a while (`DisableObjectTimer`).

#include <vector>

#include "base/event.h"
#include "base/lerp_function.h"
#include "base/routine.h"
#include "engine/input/pointer.h"
#include "engine/scene/component.h"
#include "engine/scene/math.h"
#include "ui/core/ui_infrastructure.h"

namespace Zestory {

class Button;
class Material;
class RectTransform;
class SceneObject;
class Transform;
namespace UI {
class Image;
}

class ObjectFlyAnimationModule : public Trackable {
public:
    ObjectFlyAnimationModule() = default;
    // Copies are the settings alone: what runs, the object and the subscribers stay behind.
    ObjectFlyAnimationModule(const ObjectFlyAnimationModule& other) : Trackable(other) { CopySettings(other); }
    ObjectFlyAnimationModule& operator=(const ObjectFlyAnimationModule& other) {
        CopySettings(other);
        return *this;
    }

    // Settings, set in the owner's template.
    bool useObjectStartScale = false;
    Vec3 startScale{0, 0, 0};
    Vec3 endScale{0, 0, 0};
    float effectTime = 0.3f;
    float rotationAngle = 360;
    FunctionType scaleFunction = FunctionType::linear;
    FunctionType moveFunction = FunctionType::linear;
    bool useXRotationAngle = false;
    bool useYRotationAngle = false;
    bool useZRotationAngle = true;
    // Positions are local to the parent instead of world positions.
    bool useLocalData = false;

    Event<> OnMoveEnd;
    Event<> OnScaleEnd;
    bool IsStarted = false;

    // From two anchors (world or local by `useLocalData`; a missing one is the origin).
    void Initialize(SceneObject& object, const Transform* startAnchor, const Transform* endAnchor);
    // Stops what runs and takes the object and the two points.
    void Initialize(SceneObject& object, const Vec3& from, const Vec3& to);
    void Start(bool move, bool scale, bool rotate);
    // Puts the chosen parts at their ends, raising the end events when asked, and then drops
    // every subscriber of them. A part's natural end keeps its subscribers.
    void End(bool invokeEvents);
    void ForceEnd(bool move, bool scale, bool rotate);
    // The settings alone.
    ObjectFlyAnimationModule Clone() const;

    FunctionType MoveFunction() const { return moveFunction; }
    float EffectTime() const { return effectTime; }
    Vec3 StartPosition() const { return startPosition; }
    Vec3 EndPosition() const { return endPosition; }

    void Describe(Fields& fields);

private:
    Routine Move(float time);
    Routine Scale(float time);
    Routine Rotate(float time);
    Vec3 Position() const;
    void SetPosition(const Vec3& value) const;
    void StopParts();
    void CopySettings(const ObjectFlyAnimationModule& other);
    Loop& GetLoop() const;

    Vec3 startPosition{0, 0, 0};
    Vec3 endPosition{0, 0, 0};
    RoutineHandle scaleRoutine, moveRoutine, rotateRoutine;
    Ref<SceneObject> flyingObject;
    bool isCanMoved = false, isCanRotated = false, isCanScaled = false;
};

// Hops its object from one anchor to the other and back while it is shown.
class JumpObjectAnimator : public Component {
public:
    void StartAnimation();
    void Describe(Fields& fields) override;

protected:
    void Enabled() override { StartAnimation(); }
    void Disabled() override;

private:
    void OnUpEnd();
    void OnDownEnd();

    Ref<Transform> startAnchor, endAnchor;
    ObjectFlyAnimationModule upModule, downModule;
};

// A press grows the button by `amplitude` in half of `transitionTime`; a release shrinks it back.
// Each half takes less time the less it has to go.
class ButtonClickAnimator : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    void OnPointerDown(PointerEventData& event) override;
    void OnPointerUp(PointerEventData& event) override;
    void ScaleOut();
    bool IsAnimating() const { return animateClick; }
    void Describe(Fields& fields) override;

protected:
    void Created() override;
    void Update() override;

private:
    FunctionType scaleInFunction = FunctionType::linear;
    FunctionType scaleOutFunction = FunctionType::linear;
    float transitionTime = 0.1f;
    float amplitude = 0.3f;
    Vec3 initialScale{1, 1, 1}, startScale{1, 1, 1}, endScale{1, 1, 1};
    bool animateClick = false;
    float timer = 0;
    bool forward = true;
    float lerpTime = 0;
};

// Scales a control (and its companions) to `downPointer` while pressed and to `upPointer` after.
class ButtonScaler : public Component,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerEnterHandler,
                     public IPointerExitHandler {
public:
    void OnPointerDown(PointerEventData& event) override;
    void OnPointerUp(PointerEventData& event) override;
    void OnPointerEnter(PointerEventData& event) override;
    void OnPointerExit(PointerEventData& event) override;
    void StartDownAnimation();
    void StartUpAnimation();
    // Stops and puts every transform at the released scale; pooled owners call it on return.
    void ResetAnimation();
    void Describe(Fields& fields) override;

protected:
    void Update() override;

private:
    bool Allowed() const;
    void Animate(const ButtonPointer& pointer);
    void SetScale(const Vec3& scale);

    Ref<Button> button;
    ButtonPointer downPointer{FunctionType::easeOutQuad, 0.1f, {0.9f, 0.9f, 1}};
    ButtonPointer upPointer{FunctionType::easeOutBack, 0.2f, {1, 1, 1}};
    Ref<Transform> rectTransform;
    std::vector<Ref<Transform>> additionalRectTransforms;
    const ButtonPointer* currentPointer = nullptr;
    bool showAnimation = false;
    bool isPointerDown = false;
    float currentAnimationTime = 0;
    Vec3 startScale{1, 1, 1};
};

// Slides from where it stood when made to a given local point; its picture keeps its alpha until
// the eased motion passes `alphaPartLerpTime`, then fades out by the end.
class ChangePositionAnimator : public Component {
public:
    void Run(const Vec3& endLocalPosition, Callback<> finishCallback = {});
    bool IsRunning() const { return timer < lerpTime; }
    void Describe(Fields& fields) override;

protected:
    void Created() override;
    void Update() override;

private:
    FunctionType functionType = FunctionType::linear;
    float lerpTime = 1;
    Ref<UI::Image> alphaImage;
    float alphaPartLerpTime = 0;
    Vec3 startLocalPosition{0, 0, 0}, endLocalPosition{0, 0, 0};
    Callback<> finishCallback;
    float timer = 0;
    Color imageColor{1, 1, 1, 1};
    float imageMaxAlpha = 1;
};

// Writes its two values into a private copy of its image's material each frame.
class OverlayBlendAnimator : public Component {
public:
    float effectAmount = 0;
    float alphaAmount = 1;
    void Describe(Fields& fields) override;

protected:
    void Created() override;
    void Update() override;

private:
    Ref<UI::Image> image;
    std::shared_ptr<Material> material;
};

// Hides its object `disableTime` seconds of showing after it was last shown by itself.
class DisableObjectTimer : public Component {
public:
    void Describe(Fields& fields) override;

protected:
    void Created() override { startTime = disableTime; }
    void Update() override;

private:
    float disableTime = 3;
    float startTime = 0;
};

}  // namespace Zestory

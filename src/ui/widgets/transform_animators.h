#pragma once
// Small animators of the object they sit on, played frame by frame on the game's clock with the
// easing curves of LerpFunction: a spin about the forward axis, a keyframed scale, a keyframed
// transparency, and a short shake. Screens and pop-ups start them; the values are content.
//
// A keyframe's `Time` is the length in seconds of the step that ends at its value; a step of no
// length jumps to its value and moves on, so a curve always finishes and calls its finish action.

#include <vector>

#include "base/event.h"
#include "base/lerp_function.h"
#include "base/log.h"
#include "engine/scene/component.h"
#include "engine/scene/math.h"

namespace Zestory {

class CanvasGroup;
class RectTransform;

namespace Animators {

class RotationAnimator : public Component {
public:
    void Describe(Fields& fields) override;
    void Run();

    float speed = 1;
    FunctionType functionType = FunctionType::easeInCubic;
    bool runAwake = true;

protected:
    void Created() override;
    void Update() override;
    void Disabled() override;

private:
    Quat initialRotation = IdentityRotation;
};

// One keyframe: the value reached, and the seconds it takes to get there.
struct AnimationKey {
    float Time = 0;
    float Value = 1;
    void Describe(Fields& fields);
};

// The playback both keyframed animators share; `Apply` writes the value.
class KeyframedAnimator : public Component {
public:
    void Describe(Fields& fields) override;
    bool IsAnimationStarted() const { return animationStarted; }
    // Stops, at the default value; the finish action is not called.
    void StopAnimation();

    std::vector<AnimationKey> transperentCurve;
    FunctionType functionType = FunctionType::linear;

protected:
    void Begin(Callback<> finish);
    // One frame of playback; `inclusive` also steps when the timer has just reached the end.
    void Step(bool inclusive);
    virtual void Apply(float value) = 0;
    virtual float DefaultValue() const = 0;

    Logger log;
    Callback<> finishAnimationAction;
    float timer = 0;
    float startLerpValue = 0, endLerpValue = 0;
    float lerpTime = 0;
    int currentCurvePointIndex = 0;
    bool animationStarted = false;

    explicit KeyframedAnimator(const char* name) : log(name) {}
};

class ScaleObjectAnimator : public KeyframedAnimator {
public:
    ScaleObjectAnimator() : KeyframedAnimator("ScaleObjectAnimator") {}
    void Describe(Fields& fields) override;
    void StartAnimation(Callback<> finishAnimation = {});
    void SetScaleValue(float scale);
    bool IsAnimating() const { return animationStarted; }

    float defaultScaleValue = 1;

protected:
    void Update() override { Step(false); }
    void Apply(float value) override { SetScaleValue(value); }
    float DefaultValue() const override { return defaultScaleValue; }
};

class TransperencyITAnimator : public KeyframedAnimator {
public:
    TransperencyITAnimator() : KeyframedAnimator("TransperencyITAnimator") {}
    void Describe(Fields& fields) override;
    // The object's canvas group; one is added when it has none.
    CanvasGroup& GetCanvasGroup();
    void SetDefaultValues();
    void Reinitialize();
    void SetAlpha(float alpha);
    // With `immediately` the first step shows in this frame.
    void StartAnimation(Callback<> finishAnimation = {}, bool immediately = false);
    // Jumps to the last keyframe's value; the finish action is not called.
    void EndAnimation();

    float defaultAlphaValue = 1;

protected:
    void Created() override { SetDefaultValues(); }
    void Update() override { Step(true); }
    void Apply(float value) override { SetAlpha(value); }
    float DefaultValue() const override { return defaultAlphaValue; }

private:
    Ref<CanvasGroup> canvasGroup;
};

class TremblingAnimator : public Component {
public:
    void Describe(Fields& fields) override;
    void Run(bool resetTremblingCount, Callback<> endAction = {});
    bool IsStarted() const { return isStarted; }

    float downTime = 0.05f;
    float upTime = 0.05f;
    float endIndent = 6;
    float tremblingCount = 2;

protected:
    void Created() override;
    void Update() override;
    void Disabled() override;

private:
    void Place(const Vec2& position);

    float elapsedTime = 0;
    float resultUpTime = 0.1f;
    Vec2 endDownPosition{0, 0}, endUpPosition{0, 0}, startingPos{0, 0};
    bool isStarted = false;
    int currentTremblingCount = 0;
    Callback<> endAction;
};

}  // namespace Animators
}  // namespace Zestory

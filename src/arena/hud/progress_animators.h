#pragma once
// Animators that move a progress bar to a new value over time instead of letting it jump.
//
// The timed animators take the same time, `lerpTime`, for any change, in scaled time; a `Run`
// during a change continues from where the bar is. The follower moves at a fixed `speed` in real
// time (it keeps moving while the game is paused), and only for a jump larger than `threshold`.
// Each drives the `IProgress` component of the object named by `progress`.

#include <functional>

#include "base/event.h"
#include "base/lerp_function.h"
#include "engine/scene/component.h"
#include "engine/scene/fields.h"
#include "ui/widgets/progress.h"

namespace Zestory {

// A bar that shows a second, "next" value beside its value (a preview of what is coming).
class IDoubleValueProgress : public IProgress {
public:
    virtual float NextValue() const = 0;
    virtual void SetNextValue(float value) = 0;
};

// Moves its bar to the new value in `lerpTime` seconds.
class ProgressAnimator : public Component {
public:
    void Init(float v);
    void Run(float v);
    // Moves the start of the change and the bar, leaving the target and the time.
    void UpdateValue(float v);
    bool IsRunning() const { return timer < lerpTime; }
    IProgress* Progress() const;

    void Describe(Fields& fields) override;

protected:
    void Update() override;
    void Disabled() override { timer = lerpTime; }
    // Eases the share of the change done; false once idle.
    bool Step(float& c);

    Ref<SceneObject> progress;
    FunctionType functionType = FunctionType::linear;
    float lerpTime = 1;
    float timer = 1;
    float currentValue = 0;
    float newValue = 0;
};

// The same, with a callback at the end of each change; a new `Run` replaces the callback.
class ProgressAnimatorV2 : public ProgressAnimator {
public:
    void Init(float v);
    void Run(float v, std::function<void()> finish = {});

protected:
    void Update() override;

    std::function<void()> finishAction;
};

// Moves both the value and the next value of a double-value bar.
class ProgressAnimatorV2DoubleValue : public ProgressAnimatorV2 {
public:
    void Init(float value, float nextValue);
    void Run(float v, std::function<void()> finish = {});
    void RunNext(float v, std::function<void()> finish = {});

protected:
    void Update() override;

private:
    IDoubleValueProgress* Bar() const;

    float currentNextValue = 0;
    float newNextValue = 0;
};

// Follows a target at `speed` fractions per real second, once the jump exceeds `threshold`.
// The component is enabled exactly while it follows.
class ProgressFollower : public Component {
public:
    void Init(float v);
    // Shows `v` at once, leaving any follow as it is.
    void SetValue(float v);
    // True when a follow started.
    bool Set(float v);
    bool IsFollowing() const { return IsEnabled(); }
    float CurrentValue() const { return currentValue; }

    void Describe(Fields& fields) override;

protected:
    void Created() override { SetEnabled(false); }
    void Update() override;

private:
    void Show(float v);
    double Now() const;

    Ref<SceneObject> progress;
    FunctionType functionType = FunctionType::linear;
    float speed = 1;
    float threshold = 0.1f;
    float currentValue = 0;
    float targetValue = 0;
    float startValue = 0;
    double startTime = 0;  // real seconds
    float duration = 0;
};

}  // namespace Zestory

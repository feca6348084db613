/*
 * Moves progress bars to new values over several frames. For the timed animators, `Run` stores a
 * start and a target and sets `timer` to 0; `Step` then adds the frame time and returns an eased
 * share, which `Update` applies between the two and writes to the bar. `timer >= lerpTime` means
 * idle, which is where `Init` and a finished change leave it. The follower works out its share
 * from a start time and a duration instead, and switches its component off when done.
 */
#include "arena/hud/progress_animators.h"

#include <algorithm>
#include <cmath>

#include "base/loop.h"
#include "base/small_utils.h"
#include "engine/scene/scene_object.h"
#include "ui/core/function_type_names.h"

namespace Zestory {

ZESTORY_COMPONENT(ProgressAnimator);
ZESTORY_COMPONENT(ProgressAnimatorV2);
ZESTORY_COMPONENT(ProgressAnimatorV2DoubleValue);
ZESTORY_COMPONENT(ProgressFollower);

void ProgressAnimator::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("progress", progress);
    fields.Enum("functionType", functionType, FunctionTypeNames);
    fields.Value("lerpTime", lerpTime);
}

IProgress* ProgressAnimator::Progress() const { return progress ? progress->GetComponent<IProgress>() : nullptr; }

// Setting `timer` to `lerpTime` also ends a change in progress, so the next frame does not pull
// the bar away from `v`.
void ProgressAnimator::Init(float v) {
    currentValue = newValue = v;
    if (IProgress* bar = Progress()) bar->SetValue(v);
    timer = lerpTime;
}

void ProgressAnimator::Run(float v) {
    IProgress* bar = Progress();
    // The start is read from the bar, so a `Run` that interrupts a change shown at 0.5 goes on
    // from 0.5.
    currentValue = bar ? bar->Value() : currentValue;
    newValue = v;
    timer = 0;
}

void ProgressAnimator::UpdateValue(float v) {
    currentValue = v;
    if (IProgress* bar = Progress()) bar->SetValue(v);
}

// With `lerpTime` 2 and `timer` at 0.9, a frame of 0.1 s gives a linear share of 0.5. The frame
// that passes the end still returns true, with the share capped at 1, so the target itself is
// written before the animator goes idle.
bool ProgressAnimator::Step(float& c) {
    if (timer >= lerpTime) return false;
    timer += GetLoop().Time().deltaTime;
    c = lerpTime > 0 ? LerpFunction::Get(0, 1, std::min(timer / lerpTime, 1.0f), functionType) : 1;
    return true;
}

void ProgressAnimator::Update() {
    float c = 0;
    if (!Step(c)) return;
    IProgress* bar = Progress();
    if (!bar) return;
    bar->SetValue(currentValue + (newValue - currentValue) * c);
    if (timer >= lerpTime) currentValue = bar->Value();
}

void ProgressAnimatorV2::Init(float v) {
    ProgressAnimator::Init(v);
    finishAction = {};
}

void ProgressAnimatorV2::Run(float v, std::function<void()> finish) {
    ProgressAnimator::Run(v);
    finishAction = std::move(finish);
}

void ProgressAnimatorV2::Update() {
    const bool wasRunning = IsRunning();
    ProgressAnimator::Update();
    if (wasRunning && !IsRunning() && finishAction) {
        // Moved out and cleared before the call, so that a callback which starts another `Run`
        // does not lose the new callback.
        auto finish = std::move(finishAction);
        finishAction = {};
        finish();
    }
}

IDoubleValueProgress* ProgressAnimatorV2DoubleValue::Bar() const {
    return progress ? progress->GetComponent<IDoubleValueProgress>() : nullptr;
}

void ProgressAnimatorV2DoubleValue::Init(float value, float nextValue) {
    ProgressAnimatorV2::Init(value);
    currentNextValue = newNextValue = nextValue;
    if (IDoubleValueProgress* bar = Bar()) bar->SetNextValue(nextValue);
}

void ProgressAnimatorV2DoubleValue::Run(float v, std::function<void()> finish) {
    // Equal start and target hold the next value where the bar shows it while the value moves; a
    // `RunNext` in progress stops there.
    if (IDoubleValueProgress* bar = Bar()) currentNextValue = newNextValue = bar->NextValue();
    ProgressAnimatorV2::Run(v, std::move(finish));
}

void ProgressAnimatorV2DoubleValue::RunNext(float v, std::function<void()> finish) {
    IDoubleValueProgress* bar = Bar();
    // The mirror of `Run`: here the value is held and the next value moves.
    if (bar) currentValue = newValue = bar->Value();
    currentNextValue = bar ? bar->NextValue() : currentNextValue;
    newNextValue = v;
    timer = 0;
    finishAction = std::move(finish);
}

// Takes its own `Step` instead of calling the base `Update`: both values share one timer, and a
// second `Step` would advance it twice in a frame.
void ProgressAnimatorV2DoubleValue::Update() {
    float c = 0;
    const bool wasRunning = IsRunning();
    if (!Step(c)) return;
    if (IDoubleValueProgress* bar = Bar()) {
        bar->SetValue(currentValue + (newValue - currentValue) * c);
        bar->SetNextValue(currentNextValue + (newNextValue - currentNextValue) * c);
        if (!IsRunning()) {
            currentValue = bar->Value();
            currentNextValue = bar->NextValue();
        }
    }
    if (wasRunning && !IsRunning() && finishAction) {
        auto finish = std::move(finishAction);
        finishAction = {};
        finish();
    }
}

void ProgressFollower::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("progress", progress);
    fields.Enum("functionType", functionType, FunctionTypeNames);
    fields.Value("speed", speed);
    fields.Value("threshold", threshold);
}

double ProgressFollower::Now() const { return GetLoop().Time().realTime; }

void ProgressFollower::Show(float v) {
    if (IProgress* bar = progress ? progress->GetComponent<IProgress>() : nullptr) bar->SetValue(v);
}

void ProgressFollower::Init(float v) {
    v = std::clamp(v, 0.0f, 1.0f);
    currentValue = targetValue = v;
    Show(v);
    SetEnabled(false);
}

void ProgressFollower::SetValue(float v) {
    currentValue = v;
    Show(v);
}

// With `speed` 1 and `threshold` 0.1, going from 0.2 to 0.7 takes 0.5 s, while going from 0.2 to
// 0.25 shows at once.
bool ProgressFollower::Set(float v) {
    v = std::clamp(v, 0.0f, 1.0f);
    targetValue = v;
    // A follow under way keeps its start and duration and only gets the new target.
    if (IsFollowing()) return false;
    const float d = std::abs(v - currentValue);
    if (d > threshold && speed > 0) {
        startValue = currentValue;
        startTime = Now();
        duration = d / speed;
        SetEnabled(true);
        return true;
    }
    currentValue = v;
    Show(v);
    return false;
}

void ProgressFollower::Update() {
    // Enabled exactly while following; the real clock may read 0 at the first frame.
    const float p = duration > 0 ? std::clamp(float((Now() - startTime) / duration), 0.0f, 1.0f) : 1.0f;
    currentValue = startValue + (targetValue - startValue) * LerpFunction::Get(0, 1, p, functionType);
    Show(currentValue);
    if (Approximately(p, 1)) SetEnabled(false);
}

}  // namespace Zestory

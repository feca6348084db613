/*
 * Counts a number on a label towards a target over time. Init and Set write a value at once, while
 * Run only sets the target and zeroes the timer; Update then does the counting frame by frame. A
 * timer at or past lerpTime means that the counter is idle. The second animator adds a delay
 * before the count and a callback for its end, where the first raises events.
 */
#include "ui/widgets/counter_animator.h"

#include "base/loop.h"
#include "base/rounding.h"
#include "core/localization_manager.h"
#include "engine/scene/scene_object.h"
#include "ui/core/function_type_names.h"

namespace Zestory {

ZESTORY_COMPONENT(NumericValueFormatter);
ZESTORY_COMPONENT(CounterAnimator);
ZESTORY_COMPONENT(CounterAnimatorV2);

namespace {

constexpr std::string_view MaxKey = "chest_wallet_max";

// With the curve at 0.25, going from 10 to 20 gives 12.5, which the callers round half to even and
// show as 12.
float Step(float from, float to, float timer, float lerpTime, FunctionType type) {
    return from + (to - from) * LerpFunction::Get(0, 1, timer / lerpTime, type);
}

}  // namespace

std::string NumericValueFormatter::FormatValue(std::int32_t value) const {
    return LocalizationManager::FormatNumericValue(value);
}

void CounterAnimator::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Enum("functionType", functionType, FunctionTypeNames);
    fields.Value("lerpTime", lerpTime);
    fields.Optional("formatter", formatter);
}

// Looked up on first use and then kept; null when the object has no text.
Text* CounterAnimator::Label() {
    if (!label) label = Object().GetComponent<Text>();
    return label.Get();
}

void CounterAnimator::Init(std::int32_t value) { Init(value, 0, CounterFormat::OnlyCurrentValue); }

void CounterAnimator::Init(std::int32_t value, std::int32_t total, bool showTotalValue) {
    Init(value, total, showTotalValue ? CounterFormat::WithTotalValue : CounterFormat::OnlyCurrentValue);
}

void CounterAnimator::Init(std::int32_t value, std::int32_t total, CounterFormat format) {
    startValue = targetValue = value;
    totalCount = total;
    counterFormat = format;
    // Puts the counter at rest, which also ends a count under way.
    timer = lerpTime;
    UpdateValueLabel(value, totalCount);
}

void CounterAnimator::Run(std::int32_t value) {
    timer = 0;
    targetValue = value;
}

// The timer is left alone: with start and target equal, the remaining frames of a count yield this
// same value.
void CounterAnimator::Set(std::int32_t value) {
    startValue = targetValue = currentValue = value;
    UpdateValueLabel(value, totalCount);
}

void CounterAnimator::SetText(std::string_view text) {
    if (Text* l = Label()) l->SetText(text);
}

// Drops the listeners only; the number and a running count stay.
void CounterAnimator::Reset() {
    ValueChangedEvent.Clear();
    CountDoneEvent.Clear();
}

void CounterAnimator::Update() {
    if (timer >= lerpTime) return;
    timer += GetLoop().Time().deltaTime;
    if (timer >= lerpTime) {
        // The target itself, not the curve's result, so float rounding cannot leave the last
        // number off.
        Show(targetValue);
        // The next Run counts on from here.
        startValue = targetValue;
        return;
    }
    Show(int(RoundHalfEven(Step(float(startValue), float(targetValue), timer, lerpTime, functionType))));
}

void CounterAnimator::Show(std::int32_t value) {
    // Frames that round to the same number neither rewrite the label nor raise events.
    if (value == currentValue) return;
    UpdateValueLabel(value, totalCount);
    currentValue = value;
    ValueChangedEvent.Raise(value);
    // Can come before the time is up: 99.6 on the way to 100 already rounds to 100.
    if (currentValue == targetValue) CountDoneEvent.Raise();
}

std::string CounterAnimator::Format(std::int32_t value) const {
    if (const auto* f = formatter.Get()) return f->FormatValue(value);
    return std::to_string(value);
}

void CounterAnimator::UpdateValueLabel(std::int32_t current, std::int32_t total) {
    switch (counterFormat) {
        case CounterFormat::OnlyCurrentValue: SetText(Format(current)); break;
        case CounterFormat::WithTotalValue: SetText(Format(current) + "/" + Format(total)); break;
        case CounterFormat::WithMax:
            SetText(Format(current) + "/" + LocalizationManager::Instance()->Get(MaxKey));
            break;
    }
}

void CounterAnimatorV2::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Enum("functionType", functionType, FunctionTypeNames);
    fields.Value("lerpTime", lerpTime);
    fields.Value("delayTime", delayTime);
    fields.Required("label", label);
}

void CounterAnimatorV2::Init(std::int32_t value) {
    startValue = targetValue = value;
    Write(value);
    timer = lerpTime;
    // Both timers at their ends keep Update idle until Run zeroes them.
    delayTimer = delayTime;
}

void CounterAnimatorV2::Run(std::int32_t value, Callback<> finish) {
    targetValue = value;
    finishAction = std::move(finish);
    timer = 0;
    delayTimer = 0;
}

void CounterAnimatorV2::Set(std::int32_t value) {
    startValue = targetValue = currentValue = value;
    Write(value);
}

void CounterAnimatorV2::SetText(std::string_view text) {
    if (Text* l = label.Get()) l->SetText("x" + std::string(text));
}

void CounterAnimatorV2::Write(std::int32_t value) { SetText(std::to_string(value)); }

// A counter enabled again does not resume the old count.
void CounterAnimatorV2::Disabled() {
    timer = lerpTime;
    delayTimer = delayTime;
}

void CounterAnimatorV2::Update() {
    const float dt = GetLoop().Time().deltaTime;
    // The frame that completes the delay still returns: with a delay of 0.1 and frames of 0.06,
    // two frames wait and the third counts.
    if (delayTimer < delayTime) {
        delayTimer += dt;
        return;
    }
    if (timer >= lerpTime) return;
    timer += dt;
    std::int32_t shown = targetValue;
    if (timer < lerpTime)
        shown = int(RoundHalfEven(Step(float(startValue), float(targetValue), timer, lerpTime, functionType)));
    else
        startValue = targetValue;
    if (shown == currentValue) return;
    currentValue = shown;
    Write(shown);
    if (currentValue == targetValue && finishAction) {
        // Moved out and emptied before the call, so the callback runs once and may itself call Run
        // with a new one.
        Callback<> finish = std::move(finishAction);
        finishAction = {};
        finish();
    }
}

}  // namespace Zestory

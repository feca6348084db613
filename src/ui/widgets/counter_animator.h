#pragma once
// Number labels that count from the number they show to a new one over a fixed time along an
// easing curve, instead of jumping: every wallet, coin count and reward amount of the interface.
//
//     counter.Init(100);           // shows 100 at once
//     counter.Run(160);            // counts 100 .. 160 over lerpTime, then CountDoneEvent
//
// A count runs from `startValue`, which is where the previous count started or ended (or the
// last Init or Set), not from the number shown at the moment of `Run`; a `Run` to the target of
// the count under way lets it go on. Main thread only.

#include <cstdint>
#include <string>

#include "base/event.h"
#include "base/lerp_function.h"
#include "engine/scene/component.h"
#include "engine/text/text.h"

namespace Zestory {

// Prints a counter's numbers with the localisation manager's digit grouping.
class NumericValueFormatter : public Component {
public:
    virtual std::string FormatValue(std::int32_t value) const;
};

class CounterAnimator : public Component {
public:
    enum class CounterFormat { OnlyCurrentValue = 0, WithTotalValue = 1, WithMax = 2 };

    // Raised with each newly shown value.
    Event<std::int32_t> ValueChangedEvent;
    // Raised when a newly shown value equals the target.
    Event<> CountDoneEvent;

    // Shows the value at once and stops any count; `CurrentValue` is left as it was.
    void Init(std::int32_t value);
    void Init(std::uint32_t value) { Init(std::int32_t(value)); }
    void Init(std::int32_t value, std::int32_t total, CounterFormat format);
    void Init(std::int32_t value, std::int32_t total, bool showTotalValue);
    void Run(std::int32_t value);
    void Run(std::uint32_t value) { Run(std::int32_t(value)); }
    // Changes the target without restarting the time.
    void SetTargetValue(std::int32_t value) { targetValue = value; }
    void Set(std::int32_t value);
    void SetText(std::string_view text);
    // Drops every listener of both events.
    void Reset();

    std::int32_t CurrentValue() const { return currentValue; }
    void SetCurrentValue(std::int32_t value) { currentValue = value; }
    std::int32_t TargetValue() const { return targetValue; }
    bool IsCounting() const { return timer < lerpTime; }
    Text* Label();

    void Describe(Fields& fields) override;

protected:
    void Update() override;
    void Disabled() override { timer = lerpTime; }

private:
    void Show(std::int32_t value);
    void UpdateValueLabel(std::int32_t current, std::int32_t total);
    std::string Format(std::int32_t value) const;

    FunctionType functionType = FunctionType::easeOutQuad;
    float lerpTime = 0.5f;
    Ref<NumericValueFormatter> formatter;
    Ref<Text> label;
    std::int32_t currentValue = 0;
    std::int32_t startValue = 0;
    std::int32_t targetValue = 0;
    std::int32_t totalCount = 0;
    float timer = 0.5f;
    CounterFormat counterFormat = CounterFormat::OnlyCurrentValue;
};

// A world-space multiplier label "x{0}" that counts after a delay and calls back once.
class CounterAnimatorV2 : public Component {
public:
    void Init(std::int32_t value);
    void Run(std::int32_t value, Callback<> finish);
    void Set(std::int32_t value);
    void SetText(std::string_view text);
    std::int32_t CurrentValue() const { return currentValue; }

    void Describe(Fields& fields) override;

protected:
    void Update() override;
    void Disabled() override;

private:
    void Write(std::int32_t value);

    FunctionType functionType = FunctionType::easeOutQuad;
    float lerpTime = 0.5f;
    float delayTime = 0;
    Ref<Text> label;
    Callback<> finishAction;
    std::int32_t startValue = 0;
    std::int32_t targetValue = 0;
    std::int32_t currentValue = 0;
    float timer = 0.5f;
    float delayTimer = 0;
};

}  // namespace Zestory

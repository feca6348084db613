#pragma once
// The bars of the interface that show a fraction 0..1, all driven through `IProgress`: an
// image fill (`ScaleProgress`, `FillingProgress`), the width of a fill rectangle
// (`ScaleProgressV2`, `ScaleProgressV2DoubleValue`), a slider that leaves gaps before reward
// thresholds (`ExcludedSectionsProgressBar`), or nothing (`ProgressBarMock`). `ProgressBar` and
// `TaskProgress` add a completion look on top of a `ScaleProgress`.
//
//     bar.Animate(0.2f, 0.8f, 1.5f, Callback<>(*this, [this] { Filled(); }), true);

#include <string>
#include <vector>

#include "base/event.h"
#include "base/lerp_function.h"
#include "engine/text/text.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "ui/widgets/progress.h"
#include "ui/widgets/sliced_filled_image.h"
#include "ui/widgets/small_animators.h"

namespace Zestory {

// Stores the values and draws nothing; the base of the kinds that draw.
class AbstractProgress : public Component, public IProgress, public IPoolableUIElement {
public:
    float Value() const override { return value; }
    void SetValue(float v) override { value = v; }
    float Scale() const override { return scale; }
    void SetScale(float s) override { scale = s; }
    bool IsVisible() const override { return isVisible; }
    void SetIsVisible(bool visible) override { isVisible = visible; }
    RectTransform* Rect() const override { return Object().GetRectTransform(); }
    void SetTimeLeft(const std::string& /*text*/) override {}

    int PreLoadSize() const override { return preLoadSize; }
    SceneObject& GetSceneObject() override { return Object(); }
    void OnGetFromPool() override {}
    void OnReturnToPull() override {}

    void Describe(Fields& fields) override;

protected:
    int preLoadSize = 0;
    float value = 0;
    float scale = 0;
    bool isVisible = true;
};

// A filled image from `progressStartPosition` (value 0) to `progressEndPosition` (value 1),
// with an optional marker on the end of the fill and an optional "{0} / {1}" counter.
class ScaleProgress : public Component, public IProgress, public IPoolableUIElement {
public:
    float Value() const override { return progress; }
    // Shows a hidden bar.
    void SetValue(float v) override;
    float Scale() const override { return scale; }
    void SetScale(float s) override { scale = s; }
    bool IsVisible() const override { return Object().ActiveSelf(); }
    void SetIsVisible(bool visible) override { Object().SetActive(visible); }
    RectTransform* Rect() const override { return Object().GetRectTransform(); }
    void SetTimeLeft(const std::string& text) override;

    int MaxCount() const { return maxCount; }
    void SetMaxCount(int count);
    std::string GetText() const;
    void SetText(const std::string& text);
    void SetProgressSprite(std::shared_ptr<const Sprite> sprite);
    void SetTailSprite(std::shared_ptr<const Sprite> sprite);
    UI::Image& ProgressImage() const { return *progressImage; }

    // Runs the value from `from` to `to` over `duration` real seconds (times the distance when
    // `scaleDuration`), then `done`; returns that duration.
    float Animate(float from, float to, float duration, Callback<> done = {}, bool scaleDuration = false);
    void StopAnimation() { StopAllRoutines(); }

    int PreLoadSize() const override { return 10; }
    SceneObject& GetSceneObject() override { return Object(); }
    void OnGetFromPool() override {}
    void OnReturnToPull() override;

    void Describe(Fields& fields) override;

private:
    Routine AnimateRoutine(float from, float to, float duration, Callback<> done);

    Ref<UI::Image> progressImage;
    Ref<UI::Image> tailImage;
    float progressStartPosition = 0;
    float progressEndPosition = 1;
    bool showStartProgressIfZero = true;
    Ref<Text> counterText;
    FunctionType animationFunction = FunctionType::linear;
    Ref<Text> timeLeftText;
    float progress = 0;
    int maxCount = 0;
    float scale = 0;
};

// The width of a fill rectangle, less a right padding, follows the value.
class ScaleProgressV2 : public AbstractProgress {
public:
    ScaleProgressV2() { preLoadSize = 10; }
    void SetValue(float v) override;
    bool IsVisible() const override { return Object().ActiveSelf(); }
    void SetIsVisible(bool visible) override { Object().SetActive(visible); }
    void SetTimeLeft(const std::string& text) override;
    float Animate(float from, float to, float duration, Callback<> done = {}, bool scaleDuration = false);
    void StopAnimation() { StopAllRoutines(); }
    void OnReturnToPull() override;
    void Describe(Fields& fields) override;

private:
    Routine AnimateRoutine(float from, float to, float duration, Callback<> done);
    void LookUp();

    Ref<RectTransform> progressImage;
    float progressStartPosition = 0;
    float progressEndPosition = 1;
    bool showStartProgressIfZero = true;
    FunctionType animationFunction = FunctionType::linear;
    Ref<Text> timeLeftText;
    float rightPadding = 0;
    float paddingX = 0;
    bool lookedUp = false;
};

// Two fill rectangles: the value, and a next value drawn behind it.
class ScaleProgressV2DoubleValue : public AbstractProgress {
public:
    ScaleProgressV2DoubleValue() { preLoadSize = 10; }
    void SetValue(float v) override;
    float NextValue() const { return nextProgress; }
    void SetNextValue(float v);
    void SetRightPadding(float padding);
    bool IsVisible() const override { return Object().ActiveSelf(); }
    void SetIsVisible(bool visible) override { Object().SetActive(visible); }
    void OnReturnToPull() override { scale = 0; }
    void Describe(Fields& fields) override;

protected:
    void Created() override { SetRightPadding(rightPadding); }

private:
    void Size(RectTransform& fill, float v) const;

    Ref<RectTransform> progressImage;
    Ref<RectTransform> nextProgressImage;
    float rightPadding = 0;
    float nextProgress = 0;
    float paddingX = 0;
};

// The fill amount of an image is the value.
class FillingProgress : public AbstractProgress {
public:
    void SetValue(float v) override;
    void Describe(Fields& fields) override;

private:
    Ref<UI::Image> image;
};

// A slider whose logical value is mapped so that the fill stops short of each threshold (the
// reward points of a road) until the value reaches it.
class ExcludedSectionsProgressBar : public Component {
public:
    float Value() const { return value; }
    void SetValue(float v);
    Slider& GetSlider();
    void ExcludeThreshold(float threshold);
    void ClearExcludedSections() { excludedThresholds.clear(); }
    // What the slider shows for the logical value `v`.
    float Shown(float v) const;

    void Describe(Fields& fields) override;

private:
    float value = 0;
    Ref<Slider> slider;
    std::vector<float> excludedThresholds;
    float excludedThresholdPadding = 0;
    float excludedThresholdFinalPadding = 0;
};

// A bar for code paths without a view: every slot stores or returns a value.
class ProgressBarMock : public IProgress {
public:
    float Value() const override { return value; }
    void SetValue(float v) override { value = v; }
    float Scale() const override { return scale; }
    void SetScale(float s) override { scale = s; }
    bool IsVisible() const override { return visible; }
    void SetIsVisible(bool v) override { visible = v; }
    RectTransform* Rect() const override { return nullptr; }
    void SetTimeLeft(const std::string& text) override { timeLeft = text; }

private:
    float value = 0;
    float scale = 0;
    bool visible = false;
    std::string timeLeft;
};

// A `ScaleProgress` that takes another sprite when full.
class ProgressBar : public Component {
public:
    float Value() const { return Bar().Value(); }
    void SetValue(float v);
    int MaxCount() const { return Bar().MaxCount(); }
    void SetMaxCount(int count) { Bar().SetMaxCount(count); }
    std::string GetText() const { return Bar().GetText(); }
    void SetText(const std::string& text) { Bar().SetText(text); }
    float Animate(float from, float to, float duration, Callback<> done = {}, bool scaleDuration = false) {
        return Bar().Animate(from, to, duration, std::move(done), scaleDuration);
    }
    void Describe(Fields& fields) override;

private:
    ScaleProgress& Bar() const;

    std::shared_ptr<const Sprite> nonCompleteSprite;
    std::shared_ptr<const Sprite> completeSprite;
    mutable Ref<ScaleProgress> scaleProgress;
};

// A task's bar: "Done" and the complete fill once full.
class TaskProgress : public Component {
public:
    void SetValue(std::int32_t value, std::int32_t maxValue);
    void SetValue(std::uint32_t value, std::uint32_t maxValue) {
        SetValue(std::int32_t(value), std::int32_t(maxValue));
    }
    float ValueNorm() const { return Bar().Value(); }
    void Animate(float from, float to, Callback<> done);
    void StopAnimation() { Bar().StopAnimation(); }
    void UpdateView();
    void Describe(Fields& fields) override;

private:
    ScaleProgress& Bar() const;

    float animationDuration = 1;
    std::shared_ptr<const Sprite> completeFillSprite;
    std::shared_ptr<const Sprite> notCompleteFillSprite;
    mutable Ref<ScaleProgress> scaleProgress;
};

// The same over a sliced filled image (its `image`), whose rounded ends keep their shape.
class SlicedFillingProgress : public FillingProgress {};

// Pulses a countdown bar once at each of its last `borderSeconds` seconds and at 0, when the bar's
// `Scale` holds the total seconds. A bar already at 0 when this is shown does not pulse.
class ScaleProgressAnimator : public Component {
public:
    void Describe(Fields& fields) override;

protected:
    void Enabled() override { prevValue = 0; }
    void Update() override;

private:
    Ref<ScaleProgress> scaleProgress;
    Ref<PingPongScalerAnimator> scaleAnimator;
    std::int32_t borderSeconds = 3;
    std::int32_t prevValue = 0;
};

}  // namespace Zestory

/*
 * Draws fractions as image fills, rectangle widths or slider positions, and animates them.
 * `SetValue` stores the value as given and draws it at once; `Animate` clamps its ends, works out
 * the duration and starts a routine that calls the same `SetValue` frame by frame, so animated and
 * direct changes draw alike. `ProgressBar` and `TaskProgress` draw nothing themselves: they drive
 * a `ScaleProgress` on their own object and swap its sprite on completion.
 */
#include "ui/widgets/progress_bars.h"

#include <algorithm>
#include <cmath>

#include "base/loop.h"
#include "engine/scene/scene_object.h"
#include "ui/core/function_type_names.h"

namespace Zestory {

ZESTORY_COMPONENT(ScaleProgress);
ZESTORY_COMPONENT(ScaleProgressV2);
ZESTORY_COMPONENT(ScaleProgressV2DoubleValue);
ZESTORY_COMPONENT(SlicedFillingProgress);
ZESTORY_COMPONENT(ScaleProgressAnimator);
ZESTORY_COMPONENT(FillingProgress);
ZESTORY_COMPONENT(ExcludedSectionsProgressBar);
ZESTORY_COMPONENT(ProgressBar);
ZESTORY_COMPONENT(TaskProgress);

namespace {

// The tolerance for treating a computed fraction as exactly 0, 1 or a threshold, as float
// arithmetic may land a hair off.
constexpr float Approximately = 1e-5f;

bool Near(float a, float b) { return std::abs(a - b) <= Approximately; }
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Step 1 of every Animate: the clamped ends and the duration, scaled by the distance when asked.
float PrepareAnimation(float& from, float& to, float duration, bool scaleDuration) {
    // Clamping comes before the distance is taken: from 0.5 to 3 with a scaled duration of 2
    // becomes 0.5 to 1 and lasts 1 second, not 5.
    from = Clamp01(from);
    to = Clamp01(to);
    return scaleDuration ? (to - from) * duration : duration;
}

// A coroutine copies its parameters into its frame, so the callback is taken by value and stays
// valid across the waits. Progress comes from elapsed real time rather than a count of frames, so
// a slow frame makes a larger step but does not lengthen the run. The bar must outlive the
// routine, which holds a plain pointer to it.
template <class Bar>
Routine RunValue(Bar* bar, Loop* loop, float from, float to, float duration, FunctionType function, Callback<> done) {
    const float distance = to - from;
    // A duration of zero or less skips the loop: the bar goes straight to `to`, and `done` still
    // runs.
    float p = duration <= 0 ? 1.0f : 0.0f;
    const double start = loop->Time().realTime;
    while (p < 1) {
        p = float((loop->Time().realTime - start) / duration);
        // The last pass can hand the curve a `p` above 1; the clamp keeps whatever the curve
        // returns within the bar.
        bar->SetValue(Clamp01(from + LerpFunction::Get(0, 1, p, function) * distance));
        if (p >= 1) break;
        co_await NextFrame();
    }
    // Ends on exactly `to`, whatever the curve gave last, and before `done`, so the callback reads
    // the final value.
    bar->SetValue(to);
    if (done) done();
}

}  // namespace

void AbstractProgress::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("PreLoadSize", preLoadSize);
}

// ---- ScaleProgress ----

void ScaleProgress::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("progressImage", progressImage);
    // Optional parts may be absent, so their uses test for null first; `progressImage` is required
    // and used unchecked.
    fields.Optional("tailImage", tailImage);
    fields.Value("progressStartPosition", progressStartPosition);
    fields.Value("progressEndPosition", progressEndPosition);
    fields.Value("showStartProgressIfZero", showStartProgressIfZero);
    fields.Optional("counterText", counterText);
    fields.Enum("animationFunction", animationFunction, FunctionTypeNames);
    fields.Optional("timeLeftText", timeLeftText);
    fields.Value("maxCount", maxCount);
}

// Maps the value onto the stretch between the start and end positions: with 0.1 and 0.9, a value
// of 0.5 fills 0.5 and a value of 0 fills 0.1. With `showStartProgressIfZero` off, 0 empties the
// image instead and hides the tail.
void ScaleProgress::SetValue(float v) {
    progress = v;
    if (!Object().ActiveSelf()) Object().SetActive(true);
    const bool hideStart = Near(v, 0) && !showStartProgressIfZero;
    const float f = hideStart ? 0 : progressStartPosition + (progressEndPosition - progressStartPosition) * v;
    progressImage->SetFillAmount(f);
    if (UI::Image* tail = tailImage.Get()) {
        RectTransform& tailRect = *tail->Object().GetRectTransform();
        const float width = progressImage->Object().GetRectTransform()->Size().x;
        // Puts the marker at the end of the fill: a fill of 0.5 on an image 200 wide gives x =
        // 100. Its y is kept.
        tailRect.SetAnchoredPosition({f * width, tailRect.AnchoredPosition().y});
        tail->SetEnabled(!hideStart);
    }
    if (Text* counter = counterText.Get()) {
        if (maxCount < 1) {
            counter->Object().SetActive(false);
        } else {
            // Counts completed steps, rounding down: 0.5 of 5 reads "2 / 5".
            counter->SetText(std::to_string(int(std::floor(v * float(maxCount)))) + " / " + std::to_string(maxCount));
        }
    }
}

// Brings back a counter that `SetValue` hid for lack of a count, but leaves its text alone; the
// new count appears with the next `SetValue`, so call this one first.
void ScaleProgress::SetMaxCount(int count) {
    maxCount = count;
    if (Text* counter = counterText.Get(); counter && count >= 1) counter->Object().SetActive(true);
}

std::string ScaleProgress::GetText() const { return counterText ? counterText->GetText() : std::string(); }
void ScaleProgress::SetText(const std::string& text) {
    if (Text* counter = counterText.Get()) counter->SetText(text);
}
void ScaleProgress::SetTimeLeft(const std::string& text) {
    if (Text* t = timeLeftText.Get()) t->SetText(text);
}
void ScaleProgress::SetProgressSprite(std::shared_ptr<const Sprite> sprite) {
    progressImage->SetSprite(std::move(sprite));
}
void ScaleProgress::SetTailSprite(std::shared_ptr<const Sprite> sprite) {
    if (UI::Image* tail = tailImage.Get()) tail->SetSprite(std::move(sprite));
}

void ScaleProgress::OnReturnToPull() {
    SetTimeLeft("");
    scale = 0;
}

float ScaleProgress::Animate(float from, float to, float duration, Callback<> done, bool scaleDuration) {
    duration = PrepareAnimation(from, to, duration, scaleDuration);
    StartRoutine(AnimateRoutine(from, to, duration, std::move(done)));
    return duration;
}

Routine ScaleProgress::AnimateRoutine(float from, float to, float duration, Callback<> done) {
    return RunValue(this, &GetLoop(), from, to, duration, animationFunction, std::move(done));
}

// ---- ScaleProgressV2 ----

void ScaleProgressV2::Describe(Fields& fields) {
    AbstractProgress::Describe(fields);
    fields.Required("progressImage", progressImage);
    fields.Value("progressStartPosition", progressStartPosition);
    fields.Value("progressEndPosition", progressEndPosition);
    fields.Value("showStartProgressIfZero", showStartProgressIfZero);
    fields.Enum("animationFunction", animationFunction, FunctionTypeNames);
    fields.Optional("timeLeftText", timeLeftText);
    fields.Value("rightPadding", rightPadding);
}

// Turns the padding into a fraction of the bar's width, once, on the first `SetValue`: 10 on a
// width of 200 is 0.05. If the bar is resized later, the padding scales with it. The width test
// avoids a division by zero.
void ScaleProgressV2::LookUp() {
    if (lookedUp) return;
    lookedUp = true;
    const float width = Object().GetRectTransform()->SizeDelta().x;
    paddingX = width != 0 ? rightPadding / width : 0;
}

void ScaleProgressV2::SetValue(float v) {
    value = v;
    if (!Object().ActiveSelf()) Object().SetActive(true);
    LookUp();
    const float f = Near(v, 0) && !showStartProgressIfZero
                        ? 0
                        : progressStartPosition + (progressEndPosition - progressStartPosition) * v;
    const float width = Object().GetRectTransform()->SizeDelta().x;
    // On a bar 200 wide with a padding of 10, a value of 0.5 gives (0.5 - 0.05) * 200 = 90 and a
    // full bar gives 190.
    progressImage->SetSizeDelta({(Clamp01(f) - paddingX) * width, progressImage->SizeDelta().y});
}

void ScaleProgressV2::SetTimeLeft(const std::string& text) {
    if (Text* t = timeLeftText.Get()) t->SetText(text);
}

void ScaleProgressV2::OnReturnToPull() {
    SetTimeLeft("");
    scale = 0;
}

float ScaleProgressV2::Animate(float from, float to, float duration, Callback<> done, bool scaleDuration) {
    duration = PrepareAnimation(from, to, duration, scaleDuration);
    StartRoutine(AnimateRoutine(from, to, duration, std::move(done)));
    return duration;
}

Routine ScaleProgressV2::AnimateRoutine(float from, float to, float duration, Callback<> done) {
    return RunValue(this, &GetLoop(), from, to, duration, animationFunction, std::move(done));
}

// ---- ScaleProgressV2DoubleValue ----

void ScaleProgressV2DoubleValue::Describe(Fields& fields) {
    AbstractProgress::Describe(fields);
    fields.Required("progressImage", progressImage);
    fields.Required("nextProgressImage", nextProgressImage);
    fields.Value("rightPadding", rightPadding);
}

// Changes only the stored fraction; the fills take the new padding the next time their values are
// set.
void ScaleProgressV2DoubleValue::SetRightPadding(float padding) {
    const float width = Object().GetRectTransform()->SizeDelta().x;
    paddingX = width != 0 ? padding / width : 0;
}

void ScaleProgressV2DoubleValue::Size(RectTransform& fill, float v) const {
    const float width = Object().GetRectTransform()->SizeDelta().x;
    fill.SetSizeDelta({(Clamp01(v) - paddingX) * width, fill.SizeDelta().y});
}

void ScaleProgressV2DoubleValue::SetValue(float v) {
    value = v;
    if (!Object().ActiveSelf()) Object().SetActive(true);
    Size(*progressImage, v);
}

// Unlike `SetValue`, this does not activate a hidden bar.
void ScaleProgressV2DoubleValue::SetNextValue(float v) {
    nextProgress = v;
    Size(*nextProgressImage, v);
}

// ---- FillingProgress ----

void FillingProgress::Describe(Fields& fields) {
    AbstractProgress::Describe(fields);
    fields.Required("image", image);
}

void FillingProgress::SetValue(float v) {
    value = v;
    image->SetFillAmount(v);
}

void ScaleProgressAnimator::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("scaleProgress", scaleProgress);
    fields.Required("scaleAnimator", scaleAnimator);
    fields.Value("borderSeconds", borderSeconds);
}

// Rounds the time left to whole seconds and pulses when that number changes within the border.
// With a total of 10 and a value of 0.72, 2.8 seconds remain, which rounds to 3 and pulses; frames
// that still round to 3 match `prevValue` and do nothing.
void ScaleProgressAnimator::Update() {
    const float total = scaleProgress->Scale();
    const auto remaining = std::int32_t(std::lround(total - total * scaleProgress->Value()));
    if (remaining > borderSeconds || remaining == prevValue) return;
    scaleAnimator->Run();
    prevValue = remaining;
}

// ---- ExcludedSectionsProgressBar ----

void ExcludedSectionsProgressBar::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("excludedThresholdPadding", excludedThresholdPadding);
    fields.Value("excludedThresholdFinalPadding", excludedThresholdFinalPadding);
}

Slider& ExcludedSectionsProgressBar::GetSlider() {
    if (!slider) slider = Object().GetComponent<Slider>();
    return *slider;
}

// Keeps the list sorted, since `Shown` takes the first threshold above the value and treats the
// entry before it as the section's lower end. The slider moves only at the next `SetValue`.
void ExcludedSectionsProgressBar::ExcludeThreshold(float threshold) {
    excludedThresholds.push_back(threshold);
    std::sort(excludedThresholds.begin(), excludedThresholds.end());
}

// Squeezes each section between thresholds into a shorter stretch. With thresholds 0.5 and 1,
// padding 0.1 and final padding 0.04, the first section runs from 0 to 0.4, so 0.25 shows 0.2; the
// second runs from 0.55 to 0.96, so 0.75 shows 0.755. A single threshold counts as the last one.
// Values past the last threshold are shown unchanged.
float ExcludedSectionsProgressBar::Shown(float v) const {
    if (excludedThresholds.empty() || (excludedThresholdPadding <= 0 && excludedThresholdFinalPadding <= 0)) return v;
    for (std::size_t k = 0; k < excludedThresholds.size(); ++k) {
        const float t = excludedThresholds[k];
        // Tested before the comparison below, so a value a rounding error short of the threshold
        // counts as reached instead of showing the gap.
        if (Near(t, v)) return t;
        if (v < t) {
            const float lower = k > 0 ? excludedThresholds[k - 1] : 0;
            const float start = k > 0 ? lower + excludedThresholdPadding / 2 : 0;
            const bool last = k + 1 == excludedThresholds.size();
            const float end = t - (last ? excludedThresholdFinalPadding : excludedThresholdPadding);
            return t - lower > 0 ? start + (v - lower) * (end - start) / (t - lower) : t;
        }
    }
    return v;
}

void ExcludedSectionsProgressBar::SetValue(float v) {
    value = v;
    GetSlider().SetValue(Shown(v));
}

// ---- ProgressBar and TaskProgress ----

void ProgressBar::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Optional("nonCompleteSprite", nonCompleteSprite);
    fields.Optional("completeSprite", completeSprite);
}

// Looks the bar up on first use and caches it, hence the `mutable` reference. The object must
// carry a `ScaleProgress`, as the result is dereferenced.
ScaleProgress& ProgressBar::Bar() const {
    if (!scaleProgress) scaleProgress = Object().GetComponent<ScaleProgress>();
    return *scaleProgress;
}

void ProgressBar::SetValue(float v) {
    Bar().SetProgressSprite(Near(v, 1) ? completeSprite : nonCompleteSprite);
    Bar().SetValue(v);
}

void TaskProgress::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("animationDuration", animationDuration);
    fields.Optional("completeFillSprite", completeFillSprite);
    fields.Optional("notCompleteFillSprite", notCompleteFillSprite);
}

ScaleProgress& TaskProgress::Bar() const {
    if (!scaleProgress) scaleProgress = Object().GetComponent<ScaleProgress>();
    return *scaleProgress;
}

// The order matters: the count must be set before the value, whose counter text uses it, and
// `UpdateView` runs last so that "Done" replaces that text. 3 of 4 reads "3 / 4" and 4 of 4 reads
// "Done". A maximum of 0 shows an empty bar with no counter.
void TaskProgress::SetValue(std::int32_t value, std::int32_t maxValue) {
    Bar().SetMaxCount(maxValue);
    Bar().SetValue(maxValue != 0 ? float(value) / float(maxValue) : 0.0f);
    UpdateView();
}

// Writes no text for an unfinished bar, because `ScaleProgress::SetValue` has already written the
// counter.
void TaskProgress::UpdateView() {
    if (Near(Bar().Value(), 1)) {
        Bar().SetText("Done");
        Bar().SetProgressSprite(completeFillSprite);
    } else {
        Bar().SetProgressSprite(notCompleteFillSprite);
    }
}

void TaskProgress::Animate(float from, float to, Callback<> done) {
    Bar().Animate(from, to, animationDuration,
                  Callback<>(*this,
                             [this, done = std::move(done)] {
                                 // Each animated step rewrites the counter, so the completion look
                                 // is applied after the last one, and before the caller's `done`,
                                 // which then finds the finished view.
                                 UpdateView();
                                 if (done) done();
                             }),
                  false);
}

}  // namespace Zestory

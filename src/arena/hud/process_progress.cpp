/*
 * Draws the progress of a process in four forms, each fed a fraction of the whole through
 * `SetValue`. The clock and the overtime bar draw the fraction directly, while the two counters
 * multiply it by `scale`, round to a whole step and act only when that step changes. The counters
 * then animate from `Update`; the overtime mark is moved inside `SetValue` itself. The counters'
 * pool hooks overwrite `scale`, so it has to be set after the take and before the first value.
 */
#include "arena/hud/process_progress.h"

#include <algorithm>
#include <cmath>

#include "base/loop.h"
#include "base/rounding.h"
#include "base/small_utils.h"
#include "engine/scene/scene_object.h"

namespace Zestory {

ZESTORY_COMPONENT(TimerProgress);
ZESTORY_COMPONENT(DiscreteProgress);
ZESTORY_COMPONENT(NumericProgress);
ZESTORY_COMPONENT(TimerOverProgress);

namespace {
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
}  // namespace

// ---- TimerProgress

void TimerProgress::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("progressImage", progressImage);
    fields.Required("clockHand", clockHand);
    fields.Optional("timeLeftText", timeLeftText);
}

void TimerProgress::Clear() {
    scale = 1;
    // `SetValue` makes the clock visible, so the hiding has to follow it.
    SetValue(0);
    SetIsVisible(false);
    SetTimeLeft("");
}

void TimerProgress::SetValue(float v) {
    progress = v;
    SetIsVisible(true);
    progressImage->SetFillAmount(Approximately(v, 0) ? 0 : v);
    // One full turn per process: a value of 0.25 turns the hand to -90 degrees.
    clockHand->SetLocalEulerAngles({0, 0, -360 * v});
}

void TimerProgress::SetTimeLeft(const std::string& text) {
    if (Text* label = timeLeftText.Get()) label->SetText(text);
}

// ---- DiscreteProgress

void DiscreteProgress::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("root", root);
    fields.Required("progressText", progressText);
    fields.Required("animation", animation);
    fields.Optional("scaleAnimation", scaleAnimation);
    fields.Value("startValue", startValue);
    fields.Value("endValue", endValue);
}

void DiscreteProgress::Created() {
    Reset();
    initialScale = root->LocalScale();
}

void DiscreteProgress::Reset() {
    // At speed 0 the clip does not advance by itself; `SetValue` and `Update` set its time.
    if (ClipState* clip = animation->DefaultState()) clip->speed = 0;
    prevIntProgress = 0;
    timer = 0;
}

// Turns progress `p` into normalized clip time, with `startValue` and `endValue` as seconds in the
// clip. For 0.2, 1.0 and a clip of 2 s, p = 0.5 gives (0.2 + 0.4) / 2 = 0.3. A clip without length
// returns `p` itself, which avoids dividing by zero.
float DiscreteProgress::ClipPosition(float p) {
    const float length = animation->Length();
    if (length <= 0) return Clamp01(p);
    return Clamp01((startValue + (endValue - startValue) * p) / length);
}

void DiscreteProgress::SetValue(float v) {
    progress = v;
    // Ties round to the even number: 0.5 of scale 7 is 3.5 and becomes 4, 0.5 of scale 5 is 2.5
    // and becomes 2.
    const int n = RoundHalfEvenToInt(double(scale) * v);
    // Without this return every call within a step would start its animation again.
    if (n == prevIntProgress) return;
    SetIsVisible(true);
    progressText->SetText(std::to_string(n));
    prevIntProgress = n;
    timer = 0;
    animation->Play();
    if (ClipState* clip = animation->DefaultState()) {
        clip->speed = 0;
        // The clip starts at the mark of the step before: step 3 of 7 starts from 2/7. Step 0
        // would give -1/7 and is clamped to 0.
        clip->SetNormalizedTime(ClipPosition(scale > 0 ? Clamp01(float(n - 1) / scale) : 0));
    }
    // `scaleDown` tells `Update` whether the pulse is dealt with: an urgent step clears it so that
    // the pulse plays once when the clip arrives, another step sets it so that none plays.
    if (IsUrgent) {
        if (ClipPlayer* pulse = scaleAnimation.Get()) pulse->Stop();
        root->SetLocalScale({1, 1, 1});
        scaleDown = false;
    } else {
        scaleDown = true;
    }
}

void DiscreteProgress::Update() {
    const int n = prevIntProgress;
    if (n < 1 || scale <= 0) return;
    ClipState* clip = animation->DefaultState();
    if (!clip) return;
    // The last step runs to the clip's very end instead of `endValue`, and reaching 1 is what
    // hides the widget below.
    const float target = n == RoundHalfEvenToInt(double(scale)) ? 1.0f : ClipPosition(float(n) / scale);
    if (!Approximately(clip->NormalizedTime(), target)) {
        const float length = animation->Length();
        // `timer` is in normalized clip time: 0.1 s of a 2 s clip adds 0.05. A clip without length
        // adds 1, enough to reach the target in one frame.
        timer += length > 0 ? GetLoop().Time().deltaTime / length : 1;
        const float from = ClipPosition(float(n - 1) / scale);
        // The inner maximum keeps the bounds in order, as `std::clamp` requires, should the target
        // lie before `from`.
        clip->SetNormalizedTime(std::clamp(from + timer, from, std::max(from, target)));
        animation->Sample();
        if (Approximately(clip->NormalizedTime(), 1)) {
            SetIsVisible(false);
            return;
        }
    }
    if (Approximately(clip->NormalizedTime(), target) && !scaleDown) {
        if (ClipPlayer* pulse = scaleAnimation.Get()) pulse->Play();
        scaleDown = true;
    }
}

void DiscreteProgress::OnGetFromPool() {
    Reset();
    scale = 7;
    progress = 0;
    SetIsVisible(false);
}

void DiscreteProgress::OnReturnToPull() {
    SetIsVisible(false);
    // Urgent steps set the root's scale to 1, so the template's own scale is put back here.
    root->SetLocalScale(initialScale);
}

// ---- NumericProgress

void NumericProgress::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("root", root);
    fields.Required("progressText", progressText);
    fields.Required("backgroundImage", backgroundImage);
    fields.Required("checkMarkImage", checkMarkImage);
    fields.Value("appearTime", appearTime);
    fields.Value("disapearTime", disapearTime);
    fields.Value("showTime", showTime);
}

// The looks are read before `Reset`, which shrinks the root to 0.2; read later, `initialScale`
// would be that small size.
void NumericProgress::Created() {
    initialTextColor = progressText->GetColor();
    initialImageColor = backgroundImage->GetColor();
    initialCheckMarkColor = checkMarkImage->GetColor();
    initialScale = root->LocalScale();
    initialAngle = backgroundImage->GetTransform().LocalEulerAngles().z;
    Reset();
}

void NumericProgress::Reset() {
    timer = 0;
    state = State::Apear;
    root->SetLocalScale({0.2f, 0.2f, 0.2f});
    progressText->SetColor(initialTextColor);
    backgroundImage->SetColor(initialImageColor);
    checkMarkImage->SetColor(initialCheckMarkColor);
}

void NumericProgress::SetAlpha(float alpha) {
    // The casts give the list a single element type, since text and image pointers differ.
    for (Graphic* graphic : {static_cast<Graphic*>(progressText.Get()), static_cast<Graphic*>(backgroundImage.Get()),
                             static_cast<Graphic*>(checkMarkImage.Get())}) {
        Color color = graphic->GetColor();
        color.a = alpha;
        graphic->SetColor(color);
    }
}

void NumericProgress::SetValue(float v) {
    progress = v;
    // Counts the steps left: scale 5 and v = 0.4 give 5 - 2 = 3, and v = 1 gives 0, which is shown
    // as the check mark.
    const int n = int(scale) - RoundHalfEvenToInt(double(scale) * v);
    if (n == prevIntProgress) return;
    SetIsVisible(true);
    // A new number may arrive while the old one fades, so the phases start over with the full
    // colours.
    Reset();
    progressText->SetText(std::to_string(n));
    angle = std::clamp(angle + 10, 0, 360);
    backgroundImage->GetTransform().SetLocalEulerAngles({0, 0, float(angle)});
    prevIntProgress = n;
    if (n != 0) {
        checkMarkImage->Object().SetActive(false);
    } else {
        backgroundImage->GetTransform().SetLocalEulerAngles({0, 0, initialAngle});
        checkMarkImage->Object().SetActive(true);
        progressText->SetText("");
    }
}

void NumericProgress::Update() {
    timer += GetLoop().Time().deltaTime;
    switch (state) {
        case State::Apear:
            if (timer < appearTime) {
                const float t = timer / appearTime;
                // Grows from the size that `Reset` sets: with a full scale of 1, t = 0.5 gives 0.2
                // + 0.8 * 0.5 = 0.6.
                root->SetLocalScale(Vec3{0.2f, 0.2f, 0.2f} + (initialScale - Vec3{0.2f, 0.2f, 0.2f}) * t);
            } else {
                root->SetLocalScale(initialScale);
                timer = 0;
                state = State::Show;
            }
            break;
        case State::Show:
            if (timer >= showTime) {
                timer = 0;
                state = State::Disapaer;
            }
            break;
        case State::Disapaer:
            if (timer < disapearTime)
                SetAlpha(1 - timer / disapearTime);
            else
                SetIsVisible(false);
            break;
    }
}

void NumericProgress::OnGetFromPool() {
    progress = 0;
    prevIntProgress = 0;
    scale = 1;
    SetIsVisible(false);
}

void NumericProgress::OnReturnToPull() { checkMarkImage->Object().SetActive(false); }

// ---- TimerOverProgress

void TimerOverProgress::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("root", barRoot);
    fields.Optional("progressImage", progressImage);
    fields.Required("exclamationMark", exclamationMark);
    fields.Required("exclamationMarkAnimation", exclamationMarkAnimation);
    fields.Optional("timeLeftText", timeLeftText);
    fields.Value("exclamationMarkTime", exclamationMarkTime);
}

void TimerOverProgress::Created() {
    const float length = exclamationMarkAnimation->Length();
    // `SetValue` divides by this length, so a clip without length counts as 1.
    exclamationMarkAnimationLength = length > 0 ? length : 1;
    scale = 0;
    OnReturnToPull();
}

ClipState* TimerOverProgress::MarkClip() { return exclamationMarkAnimation->DefaultState(); }

void TimerOverProgress::OnReturnToPull() {
    SetValue(0);
    SetIsVisible(false);
    exclamationMark->SetActive(false);
    barRoot->SetActive(true);
    SetTimeLeft("");
}

void TimerOverProgress::SetValue(float v) {
    progress = v;
    if (UI::Image* fill = progressImage.Get()) fill->SetFillAmount(std::clamp(v, 0.0f, 1.0f));
    if (!IsVisible()) SetIsVisible(true);
    // Without a duration there is no moment for the mark to start, so only the bar is updated.
    if (Approximately(scale, 0)) return;
    // The mark covers the last `exclamationMarkTime` of the process: with scale 10 and a time of 3
    // it starts after 7. A process shorter than that time shows it from the first progress above
    // 0.
    const float threshold = std::max(scale - exclamationMarkTime, 0.0f);
    const float elapsed = v * scale;
    if (elapsed <= threshold) {
        exclamationMark->SetActive(false);
        return;
    }
    if (!exclamationMark->ActiveSelf()) {
        exclamationMark->SetActive(true);
        exclamationMarkAnimation->Play();
        if (ClipState* clip = MarkClip()) clip->speed = 0;
    }
    if (ClipState* clip = MarkClip()) {
        // The mark follows progress, not frame time, so it stands still when progress does. With
        // threshold 7, elapsed 8 and a clip of 2 s, (8 - 7) / 2 * 2 puts the clip at 1 s; beyond
        // the clip's length it holds the end.
        clip->time = std::clamp((elapsed - threshold) / exclamationMarkAnimationLength, 0.0f, 1.0f) *
                     exclamationMarkAnimationLength;
        exclamationMarkAnimation->Sample();
    }
}

void TimerOverProgress::Show(bool show) {
    barRoot->SetActive(show);
    if (show && exclamationMark->ActiveSelf()) {
        exclamationMarkAnimation->Play();
        // Speed 0 again, so that the clip's time stays in the hands of `SetValue`.
        if (ClipState* clip = MarkClip()) clip->speed = 0;
    }
}

void TimerOverProgress::SetTimeLeft(const std::string& text) {
    if (Text* label = timeLeftText.Get()) label->SetText(text);
}

}  // namespace Zestory

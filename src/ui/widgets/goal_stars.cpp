/*
 * Drives two rows of stars cloned from a hidden template. In the first, SpecialCoopStars::Show
 * compares the wanted count with what each star shows and hands out growing delays; StarState
 * swaps its sprite through two routines, and its change event is passed up with the star's index.
 * In the second, NewStarProduction::Init builds the stars and subscribes to a counter, whose
 * values then fill the stars and turn them on. Init therefore has to come before the counter
 * starts to count.
 */
#include "ui/widgets/goal_stars.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/clip_player.h"
#include "engine/assets/resources.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "ui/widgets/counter_animator.h"
#include "ui/widgets/small_animators.h"
#include "ui/widgets/tricky_progress.h"

namespace Zestory {

ZESTORY_COMPONENT(StarState);
ZESTORY_COMPONENT(SpecialCoopStars);
ZESTORY_COMPONENT(NewStarState);
ZESTORY_COMPONENT(NewStarProduction);

void StarState::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("image", image);
    fields.Required("starOn", starOn);
    fields.Required("starOff", starOff);
    fields.Optional("tir", tir);
    fields.Optional("scalerAnimator", scalerAnimator);
}

// Tells which sprite is showing, not which one was asked for: during the delay of an animated
// SetOn this is still the old state.
bool StarState::IsOn() const { return shownOn; }

void StarState::SetStepLabel(std::uint32_t step) {
    if (Text* label = tir.Get()) label->SetText(std::to_string(step));
}

// The flag and the sprite change together here, so IsOn cannot disagree with the picture.
void StarState::ShowSprite(bool on) {
    shownOn = on;
    image->SetSprite(on ? starOn : starOff);
}

void StarState::SetOn(bool value, float delay, bool withAnimation) {
    // The direct path stops both routines first, otherwise a sprite change still waiting would
    // later overwrite the new value. It raises no OnSpriteChangeEvent.
    if (!scalerAnimator || !withAnimation || !Object().ActiveInHierarchy()) {
        animationRoutine.Stop();
        spriteChangeRoutine.Stop();
        ShowSprite(value);
        return;
    }
    // A waiting change is replaced now; a sprite change already under way only when the new
    // pulse starts.
    animationRoutine.Stop();
    animationRoutine = StartRoutine(Animate(value, delay));
}

Routine StarState::Animate(bool value, float delay) {
    if (delay > 0) {
        co_await WaitSeconds(delay);
    }
    scalerAnimator->Run();
    spriteChangeRoutine.Stop();
    // Kept under its own handle, so a later SetOn, which stops only animationRoutine, lets this
    // change play on until the next pulse begins.
    spriteChangeRoutine = StartRoutine(ChangeSprite(value, scalerAnimator->LerpTime));
}

Routine StarState::ChangeSprite(bool value, float duration) {
    // Showing the opposite sprite first makes the switch visible even when the star already shows
    // `value`. Until the wait ends IsOn returns the opposite too; the event comes last, when
    // listeners can read the final state.
    ShowSprite(!value);
    co_await WaitSeconds(duration);
    ShowSprite(value);
    OnSpriteChangeEvent.Raise(value);
}

void StarState::Reset() {
    SetOn(false, 0, false);
    animationRoutine.Stop();
    spriteChangeRoutine.Stop();
}

void SpecialCoopStars::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("starTemplate", starTemplate);
    fields.Value("stars", stars);
    fields.Value("starsAnimationDelay", starsAnimationDelay);
}

// The lambda holds a Ref, so a star that is gone yields a null rect instead of a dangling
// reference. `index` counts from 0, while the star's id counts from 1.
void SpecialCoopStars::Wire(StarState& star, int index) {
    Ref<StarState> ref(&star);
    star.OnSpriteChangeEvent.Add(*this, [this, index, ref](bool isOn) {
        StarChangedEvent.Raise(index, isOn, ref ? ref->ImageRect() : nullptr);
    });
}

// With `create` false the existing stars are kept and only those whose state differs are switched;
// their number then does not follow `steps`.
void SpecialCoopStars::Show(int starCount, const std::vector<std::uint32_t>& steps, bool create, bool withAnimation) {
    if (create) {
        for (auto& star : stars)
            if (star) star->Object().Destroy();
        stars.clear();
        starTemplate->SetActive(false);
        for (std::size_t i = 0; i < steps.size(); ++i) {
            SceneObject& copy = GetScene().Clone(*starTemplate, starTemplate->Parent());
            copy.SetActive(true);
            StarState* star = copy.GetComponent<StarState>();
            if (!star) continue;
            star->id = int(i) + 1;
            Wire(*star, int(i));
            stars.emplace_back(star);
        }
        // Wiring happens once per star. A second subscription would raise StarChangedEvent twice
        // for one change, so stars that came from the described fields are wired on the first call
        // only.
        isInitialized = true;
    } else if (!isInitialized) {
        for (std::size_t i = 0; i < stars.size(); ++i)
            if (stars[i]) Wire(*stars[i], int(i));
        isInitialized = true;
    }
    float delay = 0;
    for (std::size_t i = 0; i < stars.size() && i < steps.size(); ++i) {
        StarState& star = *stars[i];
        // The delay grows only for stars that really switch, so there are no gaps. With a delay of
        // 0.5, one star on and a count of 3, the second star starts at 0 s and the third at 0.5 s.
        if (int(i) < starCount && !star.IsOn()) {
            star.SetOn(true, delay, withAnimation);
            delay += starsAnimationDelay;
        }
        star.SetStepLabel(steps[i]);
    }
    delay = 0;
    // Stars go off from the last to the first, with the delays starting again from 0. The signed
    // index lets the loop end at 0, and a negative count is treated as 0, which turns the whole
    // row off.
    for (int i = int(stars.size()) - 1; i >= std::max(starCount, 0); --i) {
        if (stars[std::size_t(i)]->IsOn()) {
            stars[std::size_t(i)]->SetOn(false, delay, withAnimation);
            delay += starsAnimationDelay;
        }
    }
}

// `parts` holds positions along the bar as shares of its width, and entry 0 is skipped. With a
// width of 400 and parts 0, 0.25, 0.6, 1 the stars stand at x 100, 240 and 400; y is kept. The
// width is read at the call, so a resized bar needs another call.
void SpecialCoopStars::UpdatePlacement(const std::vector<float>& parts) {
    const float width = Object().GetRectTransform() ? Object().GetRectTransform()->Size().x : 0;
    for (std::size_t i = 0; i < stars.size() && i + 1 < parts.size(); ++i) {
        RectTransform* rect = stars[i]->ImageRect();
        if (!rect) continue;
        const Vec2 at = rect->AnchoredPosition();
        rect->SetAnchoredPosition({parts[i + 1] * width, at.y});
    }
}

void SpecialCoopStars::UpdateRadialPlacement() {
    const auto config = GetScene().GetResources().Load<TrickyProgressConfig>(TrickyProgressConfigPath);
    // Settings are looked up by the number of stars; when there are none for it, the row stays
    // where it is.
    const auto settings = config ? config->GetRadialPlacementSettings(std::int32_t(stars.size())) : std::nullopt;
    if (!settings) return;
    // The middle index, which is fractional for an even row: 3 stars give offsets -1, 0, 1 and 4
    // stars give -1.5, -0.5, 0.5, 1.5.
    const float mid = float(stars.size()) * 0.5f - 0.5f;
    for (std::size_t i = 0; i < stars.size(); ++i) {
        RectTransform* rect = stars[i] ? stars[i]->ImageRect() : nullptr;
        if (!rect) continue;
        const float e = float(i) - mid;
        // Up by the radius, turned by -(e x angleDelta) about the view axis: later stars go right.
        const float turn = glm::radians(e * settings->angleDelta);
        rect->SetAnchoredPosition(
            {std::sin(turn) * settings->radius, std::cos(turn) * settings->radius - settings->heightCompensation});
        // Each star leans outwards by half of its angle on the arc.
        rect->SetLocalEulerAngles({0, 0, e * settings->angleDelta * -0.5f});
        // The outermost stars keep scale 1 and each place nearer the middle adds scaleDelta: with
        // 0.1, three stars get 1, 1.1, 1.
        const float scale = 1 + (mid - std::abs(e)) * settings->scaleDelta;
        rect->SetLocalScale({scale, scale, 1});
    }
}

void SpecialCoopStars::Reset() {
    for (auto& star : stars)
        if (star) star->Reset();
}

// ---- NewStarProduction

void NewStarState::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("imageOn", imageOn);
    fields.Required("imageProgress", imageProgress);
    fields.Optional("sparkles", sparkles);
    fields.Optional("animation", animation);
}

void NewStarState::SetProgress(float value) { imageProgress->SetFillAmount(value); }
float NewStarState::Progress() const { return imageProgress->FillAmount(); }
// The picture's own active flag is the only record of the state, so the answer holds while the
// whole row is hidden.
bool NewStarState::IsOn() const { return imageOn->Object().ActiveSelf(); }

void NewStarState::SetOn(bool on) {
    imageOn->Object().SetActive(on);
    if (on) {
        if (ClipPlayer* clip = animation.Get()) clip->Play();
    } else if (ParticleSystem* effect = sparkles.Get()) {
        effect->Object().SetActive(false);
    }
}

void NewStarState::OnSparkles() {
    if (ParticleSystem* effect = sparkles.Get()) {
        // SetOn(false) deactivates the effect's object, so it has to be activated again before it
        // can play.
        effect->Object().SetActive(true);
        effect->Play(true);
    }
}

void NewStarProduction::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("starTemplate", starTemplate);
}

void NewStarProduction::Init(std::vector<std::uint32_t> steps, CounterAnimator& counter,
                             std::uint32_t newReceivedMoney) {
    // Unsubscribes from the previous counter before the handle is replaced; a second Init with the
    // same counter would otherwise deliver each value twice.
    if (CounterAnimator* held = counterAnimator.Get()) held->ValueChangedEvent.RemoveAll(*this);
    counterAnimator = Ref<CounterAnimator>(counter);
    starSteps = std::move(steps);
    receivedMoney = newReceivedMoney;
    currentIndex = 0;
    counter.ValueChangedEvent.Add(*this, &NewStarProduction::OnValue);
    for (const Ref<NewStarState>& star : stars)
        if (star) star->Object().Destroy();
    stars.clear();
    starTemplate->SetActive(false);
    for (std::size_t i = 1; i <= starSteps.size(); ++i) {
        SceneObject& copy = GetScene().Clone(*starTemplate, starTemplate->Parent());
        copy.SetActive(true);
        NewStarState* star = copy.GetComponent<NewStarState>();
        if (!star) continue;
        // A copy starts with whatever the template shows, so its fill and picture are put to the
        // empty state explicitly.
        star->SetProgress(0);
        star->SetOn(false);
        star->id = int(i);
        stars.emplace_back(*star);
    }
}

// Also drops the listeners of StarEarnedEvent, so an owner has to subscribe again. The star
// objects stay until the next Init.
void NewStarProduction::Reset() {
    if (CounterAnimator* held = counterAnimator.Get()) held->Reset();
    counterAnimator = {};
    StarEarnedEvent.Clear();
    starSteps.clear();
}

void NewStarProduction::OnValue(std::int32_t signedValue) {
    // A negative value would turn into a huge unsigned one.
    if (signedValue < 0) return;
    const auto value = std::uint32_t(signedValue);
    if (value > receivedMoney) return;
    // Resumes at the last star reached. One value may pass several steps: with steps 100 and 300,
    // a jump to 350 lights both stars and raises the event twice.
    for (std::size_t k = currentIndex; k < starSteps.size() && k < stars.size(); ++k) {
        NewStarState* star = stars[k].Get();
        if (!star) continue;
        const std::uint32_t threshold = starSteps[k];
        const std::uint32_t previous = k == 0 ? 0 : starSteps[k - 1];
        if (value < threshold) {
            // The subtraction is done in floats, so a value below the previous step gives a
            // negative number, clamped to 0, rather than wrapping round. The threshold is above
            // `value` here and so cannot be zero.
            star->SetProgress(std::clamp((float(value) - float(previous)) / float(threshold), 0.0f, 1.0f));
            continue;
        }
        // currentIndex stays on a star that is already lit, so later values visit it again; this
        // test keeps the event to once per star.
        if (!star->IsOn()) {
            star->SetOn(true);
            star->SetProgress(1);
            StarEarnedEvent.Raise();
        }
        currentIndex = k;
    }
}

}  // namespace Zestory

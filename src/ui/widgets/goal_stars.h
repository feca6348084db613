#pragma once
// The row of goal stars over a stepped bar: one star per goal step, switched on one after the
// other, `starsAnimationDelay` apart, as the goal counter passes the steps. Also a simpler row
// whose stars fill while a money counter counts up (`NewStarProduction`).

#include <cstdint>
#include <memory>
#include <vector>

#include "base/event.h"
#include "engine/particles/particle_system.h"
#include "engine/render/texture.h"
#include "engine/scene/component.h"
#include "engine/scene/fields.h"
#include "engine/text/text.h"
#include "engine/ui/image.h"

namespace Zestory {

class PingPongScalerAnimator;
class ClipPlayer;
class CounterAnimator;

// The goal bars' configuration: the share of a bar per star and the arcs of star rows.
inline constexpr const char* TrickyProgressConfigPath = "ui/Configs/TrickyProgressConfig";

class StarState : public Component {
public:
    // (is on), after an animated change.
    Event<bool> OnSpriteChangeEvent;

    void SetOn(bool value, float delay, bool withAnimation);
    void Reset();
    bool IsOn() const;
    RectTransform* ImageRect() const { return image->Object().GetRectTransform(); }
    void SetStepLabel(std::uint32_t step);

    int id = 0;
    void Describe(Fields& fields) override;

private:
    // Waits the delay, then starts the pulse and, over its length, the sprite change.
    Routine Animate(bool value, float delay);
    // Shows the old sprite for `duration`, then the new one, and tells.
    Routine ChangeSprite(bool value, float duration);
    void ShowSprite(bool on);

    Ref<UI::Image> image;
    std::shared_ptr<const Sprite> starOn;
    std::shared_ptr<const Sprite> starOff;
    Ref<Text> tir;
    // Without one the star switches at once; with one its sprite switches when the pulse peaks.
    Ref<PingPongScalerAnimator> scalerAnimator;
    RoutineHandle animationRoutine;
    RoutineHandle spriteChangeRoutine;
    bool shownOn = false;
};

class SpecialCoopStars : public Component {
public:
    // (index, is on, the star image's rect), after an animated star changed.
    Event<int, bool, RectTransform*> StarChangedEvent;

    // `create` builds one star per step from the template; `starCount` stars are then on.
    void Show(int starCount, const std::vector<std::uint32_t>& steps, bool create, bool withAnimation);
    // Star i at the end of part i + 1 of the bar (`parts` has one more entry than there are stars).
    void UpdatePlacement(const std::vector<float>& parts);
    // The stars on an arc whose middle is highest and largest, as the goal bars' configuration
    // sets it for their number; for the row's owner, nothing in the HUD calls it.
    void UpdateRadialPlacement();
    void Reset();
    const std::vector<Ref<StarState>>& Stars() const { return stars; }

    void Describe(Fields& fields) override;

private:
    void Wire(StarState& star, int index);

    Ref<SceneObject> starTemplate;
    std::vector<Ref<StarState>> stars;
    float starsAnimationDelay = 0.5f;
    bool isInitialized = false;
};

// A star of `NewStarProduction`: a fill that shows the way to its step, and a picture once earned.
class NewStarState : public Component {
public:
    void SetProgress(float value);
    void SetOn(bool on);
    bool IsOn() const;
    // Called by the star's animation.
    void OnSparkles();
    float Progress() const;

    int id = 0;
    void Describe(Fields& fields) override;

private:
    Ref<UI::Image> imageOn;
    Ref<UI::Image> imageProgress;
    Ref<ParticleSystem> sparkles;
    Ref<ClipPlayer> animation;
};

// One star per step, ascending; each fills as the counter counts toward its step and turns on
// when the counter reaches it. Values above the money actually received are ignored.
class NewStarProduction : public Component {
public:
    Event<> StarEarnedEvent;

    void Init(std::vector<std::uint32_t> steps, CounterAnimator& counter, std::uint32_t receivedMoney);
    void Reset();
    const std::vector<Ref<NewStarState>>& Stars() const { return stars; }

    void Describe(Fields& fields) override;

private:
    void OnValue(std::int32_t value);

    Ref<SceneObject> starTemplate;
    std::vector<Ref<NewStarState>> stars;
    Ref<CounterAnimator> counterAnimator;
    std::vector<std::uint32_t> starSteps;
    std::size_t currentIndex = 0;
    std::uint32_t receivedMoney = 0;
};

}  // namespace Zestory

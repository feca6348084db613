#pragma once
// The row of goal stars over a stepped bar: one star per goal step, switched on one after the
// other, `starsAnimationDelay` apart, as the goal counter passes the steps.

#include <cstdint>
#include <memory>
#include <vector>

#include "base/event.h"
#include "engine/render/texture.h"
#include "engine/scene/component.h"
#include "engine/scene/fields.h"
#include "engine/text/text.h"
#include "engine/ui/image.h"

namespace Zestory {

class PingPongScalerAnimator;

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
    Routine Animate(bool value, float delay);

    Ref<UI::Image> image;
    std::shared_ptr<const Sprite> starOn;
    std::shared_ptr<const Sprite> starOff;
    Ref<Text> tir;
    // Without one the star switches at once; with one its sprite switches when the pulse peaks.
    Ref<PingPongScalerAnimator> scalerAnimator;
    RoutineHandle animationRoutine;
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

}  // namespace Zestory

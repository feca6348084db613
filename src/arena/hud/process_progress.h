#pragma once
// The small pooled progress elements that the HUD lays over a working device or product: a clock
// for a timed process (`TimerProgress`), a stepped counter for a process that advances by taps or
// portions (`DiscreteProgress`), a pop-up count of what is left (`NumericProgress`), and the
// over-cooking bar of a product with its exclamation mark (`TimerOverProgress`).
//
// The HUD writes `Scale`, `Value` and the time-left text every frame and returns an element to
// the pool when its process ends. A stepped counter hides itself at the end of its last step; the
// HUD holds a removed one until then.

#include <cstdint>
#include <string>

#include "engine/animation/clip_player.h"
#include "engine/scene/component.h"
#include "engine/scene/fields.h"
#include "engine/text/text.h"
#include "engine/ui/image.h"
#include "kitchen/products/base_product.h"
#include "ui/core/ui_pool_manager.h"
#include "ui/widgets/progress.h"
#include "view/products/product_view.h"

namespace Zestory {

// A progress element of a device or product process: its kind and the entity that owns it.
class IProcessProgress : public IProgress {
public:
    virtual ProgressType GetProgressType() const = 0;
    virtual std::int32_t Uid() const = 0;
    virtual void SetUid(std::int32_t uid) = 0;
};

// Shared plumbing of the pooled progress components; product views drive them as their bars.
template <class Base>
class PooledProgress : public Component, public Base, public IProductProgress, public IPoolableUIElement {
public:
    float Value() const override { return progress; }
    float Scale() const override { return scale; }
    void SetScale(float s) override { scale = s; }
    bool IsVisible() const override { return Object().ActiveSelf(); }
    void SetIsVisible(bool visible) override { Object().SetActive(visible); }
    void SetVisible(bool visible) override { SetIsVisible(visible); }
    RectTransform* Rect() const override { return Object().GetRectTransform(); }
    SceneObject& GetSceneObject() override { return Object(); }

protected:
    float progress = 0;
    float scale = 1;
};

// A radial clock: the fill and the hand turn once, clockwise, over the process.
class TimerProgress : public PooledProgress<IProcessProgress> {
public:
    ProgressType GetProgressType() const override { return ProgressType::Timer; }
    std::int32_t Uid() const override { return uid; }
    void SetUid(std::int32_t value) override { uid = value; }
    void SetValue(float v) override;
    void SetTimeLeft(const std::string& text) override;

    int PreLoadSize() const override { return 10; }
    void OnGetFromPool() override { SetIsVisible(false); }
    void OnReturnToPull() override { Clear(); }
    void Describe(Fields& fields) override;

protected:
    void Created() override { Clear(); }

private:
    void Clear();

    Ref<UI::Image> progressImage;
    Ref<RectTransform> clockHand;
    Ref<Text> timeLeftText;
    std::int32_t uid = 0;
};

// A counter of steps: each step runs the fill clip from the previous step's place to its own,
// the last step runs it to its end, and then the element hides itself. In urgent mode each step
// ends with a pulse.
class DiscreteProgress : public PooledProgress<IProcessProgress> {
public:
    ProgressType GetProgressType() const override { return ProgressType::Numeric; }
    std::int32_t Uid() const override { return uid; }
    void SetUid(std::int32_t value) override { uid = value; }
    void SetValue(float v) override;
    void SetTimeLeft(const std::string& /*text*/) override {}

    bool IsUrgent = false;
    void SetUrgent(bool urgent) override { IsUrgent = urgent; }
    bool IsStepCounter() const override { return true; }
    int ShownStep() const { return prevIntProgress; }

    int PreLoadSize() const override { return 2; }
    void OnGetFromPool() override;
    void OnReturnToPull() override;
    void Describe(Fields& fields) override;

protected:
    void Created() override;
    void Update() override;

private:
    void Reset();
    // The clip's normalised time that stands for the fraction `p` of the process.
    float ClipPosition(float p);

    Ref<RectTransform> root;
    Ref<Text> progressText;
    Ref<ClipPlayer> animation;
    Ref<ClipPlayer> scaleAnimation;
    float startValue = 0;
    float endValue = 1;

    int prevIntProgress = 0;
    float timer = 0;
    bool scaleDown = true;
    Vec3 initialScale{1, 1, 1};
    std::int32_t uid = 0;
};

// The count left of a whole, popping up at each change, then fading; a check mark at zero.
class NumericProgress : public PooledProgress<IProgress> {
public:
    enum class State : std::int32_t { Apear = 0, Show = 1, Disapaer = 2 };

    void SetValue(float v) override;
    void SetTimeLeft(const std::string& /*text*/) override {}
    int ShownCount() const { return prevIntProgress; }

    int PreLoadSize() const override { return 10; }
    void OnGetFromPool() override;
    void OnReturnToPull() override;
    void Describe(Fields& fields) override;

protected:
    void Created() override;
    void Update() override;
    void Disabled() override { Reset(); }

private:
    void Reset();
    void SetAlpha(float alpha);

    Ref<Transform> root;
    Ref<Text> progressText;
    Ref<UI::Image> backgroundImage;
    Ref<UI::Image> checkMarkImage;
    float appearTime = 0.2f;
    float disapearTime = 0.3f;
    float showTime = 0.5f;

    float timer = 0;
    State state = State::Apear;
    Color initialTextColor, initialImageColor, initialCheckMarkColor;
    float initialAngle = 0;
    Vec3 initialScale{1, 1, 1};
    int angle = 0;
    int prevIntProgress = 0;
};

// The over-cooking bar of a product; `Scale` is the stage's length in seconds. In its last
// `exclamationMarkTime` seconds an exclamation mark shows, its clip held at the share of that
// stretch already spent rather than played by the clock.
class TimerOverProgress : public PooledProgress<IProcessProgress> {
public:
    ProgressType GetProgressType() const override { return ProgressType::TimerOver; }
    std::int32_t Uid() const override { return uid; }
    void SetUid(std::int32_t value) override { uid = value; }
    void SetValue(float v) override;
    void SetTimeLeft(const std::string& text) override;
    // The product view shows or hides the bar with its mark.
    void Show(bool show) override;
    bool IsOverProgress() const override { return true; }
    bool IsMarkShown() const { return exclamationMark->ActiveSelf(); }

    int PreLoadSize() const override { return 10; }
    void OnGetFromPool() override { SetIsVisible(false); }
    void OnReturnToPull() override;
    void Describe(Fields& fields) override;

protected:
    void Created() override;

private:
    ClipState* MarkClip();

    Ref<SceneObject> barRoot;
    // Fills as the product nears burning; without it the bar is a bare track.
    Ref<UI::Image> progressImage;
    Ref<SceneObject> exclamationMark;
    Ref<ClipPlayer> exclamationMarkAnimation;
    Ref<Text> timeLeftText;
    float exclamationMarkTime = 3;
    float exclamationMarkAnimationLength = 1;
    std::int32_t uid = 0;
};

}  // namespace Zestory

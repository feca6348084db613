#pragma once
// Short messages of the interface, shown as flying texts: a label appears at an anchor, rises
// and grows while it fades in, then fades away, and tells its owner, who returns it to the pool.
// The motion comes from eight settings, optionally taken from a shared `FlyingTextPreset`.
// It runs on real time, so it moves while the game is paused.

#include <string>

#include "base/event.h"
#include "base/lerp_function.h"
#include "engine/animation/clip_player.h"
#include "engine/assets/resources.h"
#include "engine/text/text.h"
#include "ui/core/ui_pool_manager.h"

namespace Zestory {

class IFlyingText {
public:
    virtual ~IFlyingText() = default;
    // Shows `text` from `position` (world); `finish` runs once at the end.
    virtual void Fly(const Vec3& position, const std::string& text, Callback<> finish) = 0;
    // Ends at once; the finish callback is never called.
    virtual void StopFly() = 0;
};

struct FlyingTextSettings {
    FunctionType flyingFunctionType = FunctionType::linear;
    FunctionType scalingFunctionType = FunctionType::linear;
    float flyingTime = 1;
    // Growth and fade-in; 0 or less shows the text at full size and alpha at once.
    float scalingTime = 1;
    // Rise along the label's up direction, in the units of its parent (canvas units).
    float flyHeight = 100;
    float startScale = 1;
    FunctionType disapearFunctionType = FunctionType::linear;
    float disapearTime = 1;

    void Describe(Fields& fields);
};

class FlyingTextPreset : public DataAsset {
public:
    FlyingTextSettings settings;
    void Describe(Fields& fields) override { settings.Describe(fields); }
};

class FlyingText : public Component, public IFlyingText, public IPoolableUIElement {
public:
    void Fly(const Vec3& position, const std::string& text, Callback<> finish) override;
    void StopFly() override;
    // Keeps the label's colour.
    void SetAlpha(float alpha);
    // Ends without a callback and without touching the alpha.
    void Clear();
    void ApplyPreset();

    bool IsFlying() const { return !disapear || timer < settings.disapearTime; }
    const FlyingTextSettings& Settings() const { return settings; }

    int PreLoadSize() const override { return 1; }
    SceneObject& GetSceneObject() override { return Object(); }
    void OnGetFromPool() override { SetAlpha(1); }
    void OnReturnToPull() override { Clear(); }

    void Describe(Fields& fields) override;

protected:
    void Created() override;
    void Update() override;

private:
    FlyingTextSettings settings;
    std::shared_ptr<const FlyingTextPreset> preset;
    float timer = 0;
    Vec3 startPosition{0, 0, 0};
    Vec3 endPosition{0, 0, 0};
    Ref<Text> label;
    bool disapear = false;
    bool grownRedrawn = false;
    Callback<> finishAction;
};

// A toast that fades in and out in place by an authored clip, whose end event calls
// `FinishAnimation`. Stopping early is the clip's business: `StopFly` leaves it be.
class FlyingTextFadeInOut : public PoolableComponent<1>, public IFlyingText {
public:
    void Fly(const Vec3& position, const std::string& text, Callback<> finish) override;
    void StopFly() override {}
    // The clip's end: stops it and calls the finish callback once.
    void FinishAnimation();

    void Describe(Fields& fields) override;

private:
    Ref<Text> label;
    Ref<ClipPlayer> animation;
    Callback<> finishAction;
};

}  // namespace Zestory

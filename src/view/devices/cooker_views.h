#pragma once
// The cookers' views: the stove's fire, its warning glow over a product about to burn, the
// cooker without a ware, the oven and the grill.

#include "view/devices/device_view.h"

namespace Zestory {

class ParticleSystem;
class MeshRenderer;
class Tween;

class CookerAnimator : public DeviceAnimatorAbstract {
public:
    enum State { Default = 0, StartBigFire = 1, SmallFire = 2 };
    void Describe(Fields& fields) override;
    void SetState(int state) override;
    void PlayState(std::string_view state) override;

private:
    std::vector<Ref<Animator>> fireAnimators;
};

// The fire's particles instead of fire animators: lit by both fire states, out by default.
class CookerParticlesAnimator : public DeviceAnimatorAbstract {
public:
    void Describe(Fields& fields) override;
    void SetState(int state) override;

private:
    Ref<ParticleSystem> fireParticles;
};

// The red glow over a product about to burn: it blinks once a second, three times as fast in
// the last seconds before the product burns.
class CookerMeatWarningOverProcessAnimation : public Component {
public:
    void Describe(Fields& fields) override;
    // `progress` of the over-cooking timer (0..1) that lasts `duration` seconds.
    void Play(float progress, float duration);
    void Stop();
    float CurrentAlpha() const { return maxAlphaValue * curAnimationValue; }
    bool IsFastBlinking() const { return fastBlinkingPhaseTimeLeft <= 0; }

    Color baseColor{0.764151f, 0, 0, 0};
    float maxAlphaValue = 0.6f;
    float blinkingSpeed = 0.5f;
    float fastBlinkingMultiplier = 3;
    float fastBlinkingTimeLeftThreshold = 3;

protected:
    void LateUpdate() override;

private:
    void ApplyTimeScale();

    Ref<MeshRenderer> renderer;
    float curAnimationValue = 0;
    float fastBlinkingPhaseTimeLeft = 0;
    Ref<Tween> tween;
};

class CookerView : public DeviceViewAbstract {
public:
    void Init(const Devices::DeviceInfo& info, const Cell* cell) override;
    void OnSetWare(std::int32_t deviceUid, std::int32_t wareUid, View* wareView) override;
    void SetPreviewVisual() override;
};

class CookerNoWareView : public DeviceViewAbstract {
public:
    void Describe(Fields& fields) override;
    void UpdateVisualState(const BaseDevice& device, std::int64_t time) override;

protected:
    void Created() override { StopEffects(); }

private:
    void StopEffects();
    void Start(Ref<ParticleSystem>& p);
    Ref<ParticleSystem> cookingSmoke, readySmoke, burnedSmoke, productReady, productBurn;
    Ref<CookerMeatWarningOverProcessAnimation> meatAnimation;
    Timers::TimerType timerType = Timers::TimerType::Unknown;
};

class OvenAnimator : public DeviceAnimatorAbstract {
public:
    enum State { Default = 0, OpenCover = 1, Cooking = 2, Ready = 3 };
    void SetState(int state) override;
};

class OvenView : public DeviceViewAbstract {
public:
    void Describe(Fields& fields) override;
    void UpdateVisualState(const BaseDevice& device, std::int64_t time) override;
    void OnSetProduct(std::int32_t deviceUid, std::int32_t productUid, View* productView) override;
    void OnGetFromPool() override;

protected:
    void Update() override;

private:
    float rotationSpeed = 60;
    int currentState = 0;
};

class GrillView : public DeviceViewAbstract {
public:
    bool UseHolderDefaultRotation() const override { return true; }
};

}  // namespace Zestory

#pragma once
// The dispensers' views: the plain dispenser and its animators, the two drink machines and the
// topping dispenser.

#include "view/devices/device_view.h"

namespace Zestory {

class ParticleSystem;
class ClipPlayer;
class ProductViewAbstract;

class DispencerAnimator : public DeviceAnimatorAbstract {
public:
    enum State { Default = 0, FillStart = 1, FillEnd = 2, FillPrepare = 3 };
    void Describe(Fields& fields) override;
    void SetState(int state) override;
    void PlayState(std::string_view state) override;
    void EnableEffects(bool enable);
    int CurrentState() const { return curentState; }

protected:
    void Created() override;
    void Update() override;
    int curentState = Default;

private:
    Ref<Transform> pouringAnchoir;
    std::shared_ptr<Template> pouringFX;
    Ref<Animator> tapAnimator, streamAnimator;
    Ref<ParticleSystem> pouringFXInstance;
    std::string pending;
};

class SousDispencerAnimator : public DispencerAnimator {
public:
    void SetState(int state) override;
    void SetProduct(bool isPlaced);

protected:
    void Created() override;

private:
    void UpdateTrigger(int state);
    bool isProductPlaced = false;
    std::string runningTriggerName;
};

class DispenserView : public DeviceViewAbstract {
public:
    bool HasUIProgress() const override { return true; }
    void OnGetFromPool() override;
    void OnSetProduct(std::int32_t deviceUid, std::int32_t productUid, View* productView) override;
    void OnRunProcess(bool run, bool keepSilence) override;
};

// A drink machine: start, process and finish clips follow the device's timer, and a drink grows
// in a cup inside while the process clip plays.
class DrinkDispenserView : public DeviceViewAbstract {
public:
    void Describe(Fields& fields) override;
    // The drink first, so that its renderers take the kitchen's matcap too.
    void InitRenderers() override;
    void Init(const Devices::DeviceInfo& info, const Cell* cell) override;
    void UpdateVisualState(const BaseDevice& device, std::int64_t time) override;
    void UpdateAnimation(std::int64_t time) override;
    void OnReturnToPull() override;
    // Plays a fill in step with a device timer from `timerStartTime` to `timerEndTime`, seen at
    // `time`: the start clip when the timer began less than `startAnimationDuration` ago, else
    // the looping process clip at once.
    void PlayAnimation(std::int64_t time, std::int64_t timerStartTime, std::int64_t timerEndTime);
    // Stops the machine; a start clip under way ends without starting the process clip.
    void Stop();
    void SetFillingState(float value);
    bool isFinishAnimationPlaying() const { return currentAnimation == finishAnimationName; }
    bool isProcessAnimationPlaying() const { return currentAnimation == processAnimationName; }
    const std::string& CurrentAnimation() const { return currentAnimation; }
    bool IsStarted() const { return isStarted; }
    float FillingState() const;
    int EffectsMade() const { return effectsMade; }

private:
    void CreateDrink();
    void PlayFinishAnimation();
    void Play(const std::string& clip, bool loop, Callback<> then = {});
    Ref<AnimationPlayer> animationPlayer;
    std::string startAnimationName = "DrinkDispenser_Start";
    std::string processAnimationName = "DrinkDispenser_Process";
    std::string finishAnimationName = "DrinkDispenser_Finish";
    Ref<Transform> fxContainer;
    std::shared_ptr<Template> fxTemplate;
    std::shared_ptr<Template> fillingAnimationTemplate;
    Ref<Transform> drinkContainer;
    float startAnimationDuration = 0.5f;
    float finishAnimationStartTimeOffset = 0;
    std::shared_ptr<Template> drinkViewTemplate;
    Ref<ParticleSystem> fx;
    Ref<ProductViewAbstract> drinkView;
    Ref<ClipPlayer> fillingAnimation;
    bool isStarted = false;
    std::int64_t timerStartTime = 0;
    std::int64_t timerDuration = 0;
    std::int64_t finishAnimationStartTime = 0;
    std::string currentAnimation;
    int effectsMade = 0;
};

// A drink machine with one looping clip: the drink fills with the device's timer and stays
// filled while the cup waits.
class SimpleDrinkDispenserView : public DeviceViewAbstract {
public:
    void Describe(Fields& fields) override;
    void InitRenderers() override;
    void Init(const Devices::DeviceInfo& info, const Cell* cell) override;
    void UpdateVisualState(const BaseDevice& device, std::int64_t time) override;
    void UpdateAnimation(std::int64_t time) override;
    void SetPreviewVisual() override;
    // Fills from `timerStartTime` to `timerEndTime` (level time, ms).
    void PlayAnimation(std::int64_t timerStartTime, std::int64_t timerEndTime);
    void SetFillingState(float value);
    bool IsStarted() const { return isStarted; }
    float FillingState() const;

private:
    void CreateDrink();
    void Stop();
    void PauseAnimation();
    void FinishAnimationImmediate();
    Ref<AnimationPlayer> animationPlayer;
    Ref<Transform> fxContainer;
    std::shared_ptr<Template> fxTemplate;
    std::shared_ptr<Template> fillingAnimationTemplate;
    Ref<Transform> drinkContainer;
    std::shared_ptr<Template> drinkViewTemplate;
    Ref<ProductViewAbstract> drinkView;
    Ref<ClipPlayer> fillingAnimation;
    bool effectsMade = false;
    bool isStarted = false;
    std::int64_t timerStartTime = 0;
    std::int64_t timerDuration = 0;
};

// A topping dispenser: its clips are placed by the device's adding timer.
class SauceDispenserView : public DeviceViewAbstract {
public:
    void Describe(Fields& fields) override;
    bool UseHolderDefaultRotation() const override { return true; }
    bool HasUIProgress() const override { return true; }
    void Init(const Devices::DeviceInfo& info, const Cell* cell) override;
    void UpdateVisualState(const BaseDevice& device, std::int64_t time) override;
    void UpdateAnimation(std::int64_t time) override;
    // Places the clips from `timerStartTime` to `timerEndTime` (level time, ms).
    void PlayAnimation(std::int64_t timerStartTime, std::int64_t timerEndTime);
    bool IsStarted() const { return isStarted; }

private:
    void Stop();
    void FinishAnimationImmediate();
    void SetTime(float normalized);
    std::vector<Ref<ClipPlayer>> animations;
    bool isStarted = false;
    std::int64_t timerStartTime = 0;
    std::int64_t timerDuration = 0;
};

}  // namespace Zestory

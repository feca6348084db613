/*
 * Declares how the kinds of kitchen device look and move, as views built on DeviceViewAbstract and
 * the animators that serve them. A view is set up by Init and is then handed its device and the
 * time through UpdateVisualState, from which it picks a state, a clip or an effect. Views that
 * follow a timer keep its start and length in fields, so that UpdateAnimation can place the motion
 * from the time alone. Hooks such as OnSetProduct and OnSetWare tell a view what it now holds.
 * Views are pooled, so a field keeps its last value into the next use unless something resets it.
 */
#pragma once
// The device kinds' views: cookers, ovens and grills; dispensers; the slicing table; the
// product generator's conveyor and the customer seat; tables, stands, boxes and the rest.

#include "view/devices/device_view.h"

namespace Zestory {

// Named in this header only inside Ref and shared_ptr, so a source file that calls into one of
// these types needs that type's own header.
class ParticleSystem;
class Material;
class ClipPlayer;
class MeshRenderer;
class ProductViewAbstract;
class Tween;

class CookerAnimator : public DeviceAnimatorAbstract {
public:
    // States travel as plain ints through SetState, so a number has a meaning only for the
    // animator that receives it: 1 is StartBigFire here, OpenCover for the oven and FillStart for
    // the dispenser.
    enum State { Default = 0, StartBigFire = 1, SmallFire = 2 };
    void Describe(Fields& fields) override;
    void SetState(int state) override;
    void PlayState(std::string_view state) override;

private:
    // Held besides the single animator that the base class drives, which is why PlayState is
    // overridden here along with SetState.
    std::vector<Ref<Animator>> fireAnimators;
};

// The fire's particles instead of fire animators: lit by both fire states, out by default.
class CookerParticlesAnimator : public DeviceAnimatorAbstract {
public:
    void Describe(Fields& fields) override;
    // PlayState is left to the base, so a call by clip name still reaches the base's animator and
    // not the particles.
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
    // The blink value scales the maximum: at a value of 0.5 and the default maximum of 0.6 the
    // alpha is 0.3.
    float CurrentAlpha() const { return maxAlphaValue * curAnimationValue; }
    // The field counts down to the fast phase, so zero or less means that phase has begun. It also
    // starts at zero, so this is true on a new component until a value is set.
    bool IsFastBlinking() const { return fastBlinkingPhaseTimeLeft <= 0; }

    Color baseColor{0.764151f, 0, 0, 0};
    float maxAlphaValue = 0.6f;
    float blinkingSpeed = 0.5f;
    float fastBlinkingMultiplier = 3;
    // In seconds before the product burns: for an over-cooking timer of 10 seconds, the last 3
    // begin at progress 0.7.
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
    // MakeDevicePreview calls this after Init with a null cell. There is no device behind a
    // preview, so the look has to be set without one.
    void SetPreviewVisual() override;
};

class CookerNoWareView : public DeviceViewAbstract {
public:
    void Describe(Fields& fields) override;
    // The base version starts and stops the speed boost animation. An override that does not call
    // it leaves that animation alone.
    void UpdateVisualState(const BaseDevice& device, std::int64_t time) override;

protected:
    // Stops the effects as soon as the component is made, so that a new cooker does not smoke
    // before its first update.
    void Created() override { StopEffects(); }

private:
    void StopEffects();
    void Start(Ref<ParticleSystem>& p);
    Ref<ParticleSystem> cookingSmoke, readySmoke, burnedSmoke, productReady, productBurn;
    Ref<CookerMeatWarningOverProcessAnimation> meatAnimation;
    // Kept between updates, as an update is given only the device as it is now and not what it was
    // doing before. Unknown is the value before a timer has been seen.
    Timers::TimerType timerType = Timers::TimerType::Unknown;
};

class OvenAnimator : public DeviceAnimatorAbstract {
public:
    enum State { Default = 0, OpenCover = 1, Cooking = 2, Ready = 3 };
    // The base SetState plays a clip for the default and open-cover states and ignores other
    // numbers, so Cooking and Ready depend on this override.
    void SetState(int state) override;
};

class OvenView : public DeviceViewAbstract {
public:
    void Describe(Fields& fields) override;
    void UpdateVisualState(const BaseDevice& device, std::int64_t time) override;
    void OnSetProduct(std::int32_t deviceUid, std::int32_t productUid, View* productView) override;
    // A view taken from the pool is not constructed again, so the initial values given to the
    // fields below do not come back by themselves.
    void OnGetFromPool() override;

protected:
    void Update() override;

private:
    float rotationSpeed = 60;
    int currentState = 0;
};

class GrillView : public DeviceViewAbstract {
public:
    // Makes the base SetHolderRotation return at once, so the holder keeps its rotation instead of
    // turning by where the character stands.
    bool UseHolderDefaultRotation() const override { return true; }
};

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
    // A plain int rather than State, because SetState takes an int. It is protected so that a
    // derived animator can read and set it.
    int curentState = Default;

private:
    Ref<Transform> pouringAnchoir;
    // The template is only the asset; pouringFXInstance is the copy living in the scene and the
    // one that can be started or stopped. MakeDeviceFx turns such a template and anchor into a
    // stopped particle system.
    std::shared_ptr<Template> pouringFX;
    Ref<Animator> tapAnimator, streamAnimator;
    Ref<ParticleSystem> pouringFXInstance;
    std::string pending;
};

class SousDispencerAnimator : public DispencerAnimator {
public:
    void SetState(int state) override;
    // The state and the placed product arrive through separate calls in no fixed order, so
    // isProductPlaced is remembered between them.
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
    // The base Init ends by calling the virtual InitRenderers, so the drink's renderers are
    // gathered during Init and not at the first fill.
    void Init(const Devices::DeviceInfo& info, const Cell* cell) override;
    void UpdateVisualState(const BaseDevice& device, std::int64_t time) override;
    // Gets the time but no device, so it has to work from the timer start and duration kept in the
    // fields below.
    void UpdateAnimation(std::int64_t time) override;
    // The base part drops the held views, the listeners and the cell and restores the scale. An
    // override has to keep that call, or the next user of the pooled view inherits them.
    void OnReturnToPull() override;
    // Plays a fill in step with a device timer from `timerStartTime` to `timerEndTime`, seen at
    // `time`: the start clip when the timer began less than `startAnimationDuration` ago, else
    // the looping process clip at once.
    void PlayAnimation(std::int64_t time, std::int64_t timerStartTime, std::int64_t timerEndTime);
    // Stops the machine; a start clip under way ends without starting the process clip.
    void Stop();
    void SetFillingState(float value);
    // These two compare the stored clip name with the configured ones and do not ask the player,
    // so they are only as fresh as currentAnimation.
    bool isFinishAnimationPlaying() const { return currentAnimation == finishAnimationName; }
    bool isProcessAnimationPlaying() const { return currentAnimation == processAnimationName; }
    const std::string& CurrentAnimation() const { return currentAnimation; }
    bool IsStarted() const { return isStarted; }
    float FillingState() const;
    int EffectsMade() const { return effectsMade; }

private:
    // InitRenderers runs from the base Init and again from SetHighlightSettings when no renderers
    // were found, so this may be reached with a drink already made.
    void CreateDrink();
    void PlayFinishAnimation();
    // The callback leads from one clip to the next, as from the start clip to the looping process
    // clip. The empty default chains nothing.
    void Play(const std::string& clip, bool loop, Callback<> then = {});
    Ref<AnimationPlayer> animationPlayer;
    std::string startAnimationName = "DrinkDispenser_Start";
    std::string processAnimationName = "DrinkDispenser_Process";
    std::string finishAnimationName = "DrinkDispenser_Finish";
    Ref<Transform> fxContainer;
    std::shared_ptr<Template> fxTemplate;
    std::shared_ptr<Template> fillingAnimationTemplate;
    Ref<Transform> drinkContainer;
    // In seconds, while the timers count milliseconds. A timer first seen 300 ms after its start
    // gets the start clip; one first seen at 800 ms goes straight to the process clip.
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
    // Sets the level directly from a fraction, where 0 is an empty cup and 1 a full one, so the
    // fill can be placed at any moment and need not play through from the start.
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
    // A length, not an end time: a timer from 2000 to 6000 gives 4000, so at time 3000 the cup is
    // (3000 - 2000) / 4000, or a quarter, full.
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
    // Takes a fraction of the timer, so 0.5 is its middle. Clips placed this way show the right
    // moment even when the view first sees the timer halfway through.
    void SetTime(float normalized);
    std::vector<Ref<ClipPlayer>> animations;
    bool isStarted = false;
    std::int64_t timerStartTime = 0;
    std::int64_t timerDuration = 0;
};

class SlicingTableDeviceAnimator : public Component {
public:
    struct ParticleEntry {
        SvConfigCommon::ProductTypeID productType = SvConfigCommon::ProductNone;
        std::shared_ptr<Template> particle;
        void Describe(Fields& fields);
    };
    void Describe(Fields& fields) override;
    void SetProductType(SvConfigCommon::ProductTypeID type);
    void PlayEffect();

protected:
    void Update() override;

private:
    std::vector<ParticleEntry> particles;
    Ref<Transform> particleAnchoir;
    // A bare pointer to an entry and not a copy, so particles must not grow or be refilled while
    // this is set. Null means that no entry is chosen.
    const ParticleEntry* current = nullptr;
    // A list, because a new effect can start while the particles of the last one are still in the
    // scene.
    std::vector<Ref<SceneObject>> active;
};

class SlicingTableView : public DeviceViewAbstract {
public:
    // In seconds; hideKnifeTimeLeft is the running count for this delay.
    static constexpr float HideKnifeDelay = 0.5f;
    struct StageModels {
        SvConfigCommon::ProductTypeID ProductTypeId = SvConfigCommon::ProductNone;
        Ref<SceneObject> ReadyView, ProcessedView, FullView;
        void Describe(Fields& fields);
    };
    void Describe(Fields& fields) override;
    void ShowInteraction(bool isCharacterNearDevice) override;
    void UpdateVisualState(const BaseDevice& device, std::int64_t time) override;
    void SetPreviewVisual() override;
    std::shared_ptr<const Material> KnifeMaterial() const;
    // A table with no knife object counts as showing it, so false has one meaning: there is a
    // knife and it is switched off.
    bool KnifeShown() const { return !knife || knife->ActiveSelf(); }

protected:
    void Update() override;

private:
    void UpdateView(SvConfigCommon::ProductTypeID type, int state);
    Ref<SceneObject> knife;
    std::shared_ptr<const Material> knifeMaterial;
    Ref<SlicingTableDeviceAnimator> slicingAnimator;
    std::vector<StageModels> stageModels;
    // The last and the current values are kept side by side, since an update receives the whole
    // device and has to find out for itself what changed. A tap shows up as a difference between
    // the two counts.
    int prevState = 0, curState = 0;
    std::uint32_t prevTapCount = 0, curTapCount = 0;
    float hideKnifeTimeLeft = 0;
};

class GeneratorView : public DeviceViewAbstract {
public:
    void Describe(Fields& fields) override;
    bool UseHolderDefaultRotation() const override { return true; }
    void InitGenerator(std::int64_t generationDuration);
    void OnSetProduct(std::int32_t deviceUid, std::int32_t productUid, View* productView) override;
    Transform* GetHolderAnchor(const View* held) override;
    Transform* GetNextHolderAnchor(const View* held);
    void HoldNext(View& held);
    // The public way in for ConveyorAnimator: the roll clip's end event reaches its Done, which
    // holds the generator view, and the rolling stops here. StopConveyor itself stays private.
    void ConveyorDone() { StopConveyor(); }

private:
    void RunConveyor();
    void StopConveyor();
    Ref<Transform> colliderTransform;
    Ref<Animator> conveyorAnimator;
    std::vector<Ref<Transform>> baskets;
    Ref<Transform> productAnchor, nextProductAnchor;
    // Two sets of anchors, for the product on offer and for the one behind it; GetHolderAnchor and
    // GetNextHolderAnchor choose by the held view.
    std::vector<HolderAnchor> holderAnchors, nextHolderAnchors;
    float productReadyCoeff = 0.7f;
    std::int32_t currentProductUid = 0, prevProductUid = 0;
};

// The roll clip's end event.
class ConveyorAnimator : public Component {
public:
    void Describe(Fields& fields) override;
    void Done();

private:
    Ref<GeneratorView> generatorView;
};

class CustomerSeatView : public DeviceViewAbstract {
public:
    void Describe(Fields& fields) override;
    bool HasUIProgress() const override { return true; }
    bool HasUIProgressCheckMark() const override { return false; }
    bool IsUIProgressActiveChecking() const override { return isUiProgressActive; }
    void Init(const Devices::DeviceInfo& info, const Cell* cell) override;
    void UpdateVisualState(const BaseDevice& device, std::int64_t time) override;
    void OverrideView(SceneObject& newView);
    // Falls back to the seat's own transform, so the result is never null. The seat keeps
    // ownership of it.
    Transform* BoosterHolder() const { return boosterHolder ? boosterHolder.Get() : &GetTransform(); }

private:
    bool isUiProgressActive = false;
    Ref<SceneObject> cutterV2;
    std::shared_ptr<Material> leftSideMaterial, rightSideMaterial, centerSideMaterial;
    Ref<MeshRenderer> deviceRenderer;
    Ref<Transform> boosterHolder;
};

class TableView : public DeviceViewAbstract {
public:
    void Describe(Fields& fields) override;
    void Init(const Devices::DeviceInfo& info, const Cell* cell) override;
    // The base SetHolderRotation turns whatever anchor this returns, so the choice made here also
    // decides which transform is rotated.
    Transform* GetHolderAnchor(const View* held) override;
    void OnSetProduct(std::int32_t deviceUid, std::int32_t productUid, View* productView) override;
    void OnSetWare(std::int32_t deviceUid, std::int32_t wareUid, View* wareView) override;

private:
    Ref<Transform> complexProductHolder, complexDrippingpanHolder, complexGrillGridHolder;
};

class StandView : public DeviceViewAbstract {
public:
    // Empty on purpose of the kind: it also leaves out the base's speed boost handling. With Swipe
    // empty as well, only a click on a stand can raise the input event.
    void UpdateVisualState(const BaseDevice&, std::int64_t) override {}
    void Swipe() override {}
};

class BoxView : public DeviceViewAbstract {
public:
    void Describe(Fields& fields) override;
    void UpdateVisualState(const BaseDevice& device, std::int64_t time) override;
    void OpenCover();

protected:
    std::vector<Ref<SceneObject>> bowls;

private:
    // The device reports a running count and not an event, so a use of the box is noticed by
    // comparing with the count from the last update.
    std::uint32_t prevInteractionsCounter = 0;
};

// The bowl box is a box whose bowl objects follow its count.
class BowlBoxView : public BoxView {};
class TrashBoxView : public BoxView {};
// The covers of the ingredient and trash boxes play "Default" and "OpenCover".
class MeatBoxAnimator : public DeviceAnimatorAbstract {};
class TrashBoxAnimator : public DeviceAnimatorAbstract {};

class DirtyBowlTableView : public DeviceViewAbstract {
public:
    bool UseHolderDefaultRotation() const override { return true; }
    // The base version records the held product, so an override that leaves it out also leaves
    // heldProduct unchanged.
    void OnSetProduct(std::int32_t deviceUid, std::int32_t productUid, View* productView) override;
};

class DirtyBowlWasherView : public DeviceViewAbstract {
public:
    void Describe(Fields& fields) override;
    bool HasUIProgress() const override { return true; }
    void UpdateVisualState(const BaseDevice& device, std::int64_t time) override;

private:
    AnimationContainersList idleAnimations, washingAnimations;
    Ref<SceneObject> dirtyBowl, additionalBowls;
};

class BlenderView : public DeviceViewAbstract {
public:
    void UpdateVisualState(const BaseDevice& device, std::int64_t time) override;
};

}  // namespace Zestory

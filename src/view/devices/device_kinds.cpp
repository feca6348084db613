/*
 * Shows the state of kitchen devices through clips, particle effects and parts that appear or
 * vanish. A view's UpdateVisualState receives the device's data, lets the base class handle it
 * first and then picks the look, often by passing a state number to an animator. Three dispenser
 * views start a fill from the device timer's start and end, and their UpdateAnimation then derives
 * the fill level from the time it is given. Their filling clips are held at speed 0 and moved by
 * hand. Drinks and effects are kept and reused, since a pooled view can be set up many times.
 */
#include "view/devices/device_kinds.h"

#include <cmath>

#include "base/loop.h"
#include "base/small_utils.h"
#include "engine/animation/animator.h"
#include "engine/animation/clip_player.h"
#include "engine/assets/template.h"
#include "engine/particles/particle_system.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/tween/tweens.h"
#include "kitchen/devices/bowl_devices.h"
#include "kitchen/devices/customer_seat_device.h"
#include "kitchen/devices/dispenser_devices.h"
#include "kitchen/devices/heater_device.h"
#include "kitchen/devices/slicing_table_device.h"
#include "kitchen/products/base_product.h"
#include "kitchen/wares/base_ware.h"
#include "view/products/product_view.h"
#include "view/wares/ware_view.h"

namespace Zestory {

namespace {
void StopFx(Ref<ParticleSystem>& p) {
    if (p) p->Stop(true, true);
}
// Makes the effect under the anchor, or under the owner when there is no anchor, and leaves it
// stopped until it is played. The result is empty when the template is missing, nothing is made,
// or the made object itself carries no particle system; its children are not searched.
Ref<ParticleSystem> MakeFx(SceneObject& owner, const std::shared_ptr<Template>& fx, Transform* anchor) {
    if (!fx) return {};
    SceneObject* made = owner.GetScene()->Instantiate(*fx, anchor ? &anchor->Object() : &owner);
    if (!made) return {};
    made->GetTransform().SetLocalPosition({0, 0, 0});
    auto* ps = made->GetComponent<ParticleSystem>();
    if (!ps) return {};
    ps->Stop(true, true);
    return *ps;
}
}  // namespace

// ---- cookers ----

void CookerAnimator::Describe(Fields& fields) {
    DeviceAnimatorAbstract::Describe(fields);
    fields.Value("fireAnimators", fireAnimators);
}

// States are compared one by one, so a number outside the three changes nothing.
void CookerAnimator::SetState(int state) {
    if (state == SmallFire) PlayState("SmallFire");
    if (state == StartBigFire) PlayState("StartBigFire");
    if (state == Default) PlayState("Default");
}

void CookerAnimator::PlayState(std::string_view state) {
    for (auto& a : fireAnimators)
        if (a) a->Play(state, 0, 0);
}

void CookerParticlesAnimator::Describe(Fields& fields) {
    // Past the base on purpose: it requires the animator, which this one may go without.
    Component::Describe(fields);  // NOLINT(bugprone-parent-virtual-call)
    fields.Optional("animator", animator);
    fields.Required("fireParticles", fireParticles);
}

// Both fire states look the same here, since there is one particle effect to light. Without it
// every call does nothing.
void CookerParticlesAnimator::SetState(int state) {
    if (!fireParticles) return;
    if (state == CookerAnimator::StartBigFire || state == CookerAnimator::SmallFire) fireParticles->Play(true);
    if (state == CookerAnimator::Default) fireParticles->Stop(true, true);
}

namespace {
const int TintColorProp = PropertyId("_TintColor");
}  // namespace

void CookerMeatWarningOverProcessAnimation::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("baseColor", baseColor);
    fields.Value("maxAlphaValue", maxAlphaValue);
    fields.Required("renderer", renderer);
    fields.Value("blinkingSpeed", blinkingSpeed);
    fields.Value("fastBlinkingMultiplier", fastBlinkingMultiplier);
    fields.Value("fastBlinkingTimeLeftThreshold", fastBlinkingTimeLeftThreshold);
}

// Begins the glow for an over-cooking timer of which the share progress is already used up. With
// 12 seconds, a threshold of 3 and progress 0.25, the slow phase lasts 12 - 3 - 3 = 6 seconds; at
// progress 0.9 the result is -1.8, so the fast phase has already begun.
void CookerMeatWarningOverProcessAnimation::Play(float progress, float duration) {
    if (!Object().ActiveSelf()) Object().SetActive(true);
    if (!tween) {
        Tween& made = Tweens::To<float>(
            *this, [this] { return curAnimationValue; }, [this](const float& v) { curAnimationValue = v; }, 1.f,
            blinkingSpeed);
        // One tween serves all later calls: it swings back and forth without end, and
        // SetAutoKill(false) keeps it for the next restart.
        made.SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo).SetAutoKill(false);
        tween = made;
    }
    fastBlinkingPhaseTimeLeft = duration - fastBlinkingTimeLeftThreshold - progress * duration;
    // Set before the restart, so the first swing already has the right speed.
    ApplyTimeScale();
    tween->Rewind();
    tween->Restart();
}

void CookerMeatWarningOverProcessAnimation::ApplyTimeScale() {
    if (tween) tween->SetTimeScale(fastBlinkingPhaseTimeLeft > 0 ? 1.f : fastBlinkingMultiplier);
}

// Writes the blink into the material and counts down to the fast phase. The alpha of baseColor is
// not used: the tween's value scales maxAlphaValue, so a value of 0.5 with a maximum of 0.6 gives
// an alpha of 0.3.
void CookerMeatWarningOverProcessAnimation::LateUpdate() {
    if (renderer)
        renderer->GetMaterial().SetColor(TintColorProp,
                                         {baseColor.r, baseColor.g, baseColor.b, maxAlphaValue * curAnimationValue});
    if (fastBlinkingPhaseTimeLeft > 0) fastBlinkingPhaseTimeLeft -= float(GetLoop().Time().deltaTime);
    ApplyTimeScale();
}

void CookerMeatWarningOverProcessAnimation::Stop() {
    // The tween survives the stop, so a later Play finds it and only has to restart it.
    if (tween) tween->Pause();
    Object().SetActive(false);
}

ZESTORY_COMPONENT(CookerParticlesAnimator);
ZESTORY_COMPONENT(CookerMeatWarningOverProcessAnimation);

void CookerView::Init(const Devices::DeviceInfo& info, const Cell* c) {
    DeviceViewAbstract::Init(info, c);
    if (!drippingpanHolder) return;
    // The holder's own rotation is kept first, because the next line replaces it with the one from
    // the device info.
    InitialHolderRotation = drippingpanHolder->LocalRotation();
    drippingpanHolder->SetLocalRotation(Euler({0, info.HolderInitialRotation, 0}));
}

void CookerView::OnSetWare(std::int32_t deviceUid, std::int32_t wareUid, View* wareView) {
    DeviceViewAbstract::OnSetWare(deviceUid, wareUid, wareView);
    if (wareUid == -1) {
        if (deviceAnimator) deviceAnimator->SetState(CookerAnimator::Default);
        return;
    }
    // The ware's shadow is switched off while it stands on the cooker; TableView::OnSetWare
    // switches it on again. The cast gives null for any other kind of view, which is then left
    // alone.
    if (auto* w = dynamic_cast<WareViewAbstract*>(wareView)) w->SetActiveShadow(false);
    if (deviceAnimator) deviceAnimator->SetState(CookerAnimator::SmallFire);
}

void CookerView::SetPreviewVisual() {
    if (deviceAnimator) deviceAnimator->SetState(CookerAnimator::SmallFire);
}

void CookerNoWareView::Describe(Fields& fields) {
    DeviceViewAbstract::Describe(fields);
    fields.Optional("cookingSmoke", cookingSmoke);
    fields.Optional("readySmoke", readySmoke);
    fields.Optional("burnedSmoke", burnedSmoke);
    fields.Optional("productReady", productReady);
    fields.Optional("productBurn", productBurn);
    fields.Optional("meatAnimation", meatAnimation);
}

void CookerNoWareView::StopEffects() {
    for (auto* p : {&cookingSmoke, &readySmoke, &burnedSmoke, &productReady, &productBurn}) StopFx(*p);
    if (meatAnimation) meatAnimation->Stop();
}

void CookerNoWareView::Start(Ref<ParticleSystem>& p) {
    if (p) p->Play(true);
}

// Chooses effects by the change from the timer type shown last to the present one. While a normal
// or over-cooking timer keeps its type, the running smoke is left alone, so it does not start anew
// on each update. A device without a product resets the remembered type to Unknown.
void CookerNoWareView::UpdateVisualState(const BaseDevice& device, std::int64_t time) {
    using T = Timers::TimerType;
    DeviceViewAbstract::UpdateVisualState(device, time);
    if (!device.Product()) {
        StopEffects();
        timerType = T::Unknown;
        return;
    }
    T prev = timerType;
    T cur = device.Timer() ? device.Timer()->type : T::Unknown;
    const DeviceProcessContainer* process = device.ActiveProcess();
    // Without an over-cooking phase a product cannot burn, so the branches below give it the ready
    // smoke. With no active process this is false and the burned smoke is chosen.
    bool noOver = process && process->timerOver.Value() <= 0;
    if (prev == T::Unknown && cur == T::ProductProgressNormal) {
        StopEffects();
        Start(cookingSmoke);
    } else if (prev == T::ProductProgressNormal && cur == T::ProductProgressOver) {
        StopEffects();
        Start(productReady);
        Start(readySmoke);
    } else if (prev == T::Unknown && cur == T::ProductProgressOver) {
        StopEffects();
        Start(readySmoke);
    } else if (prev == T::ProductProgressNormal && cur == T::Unknown) {
        StopEffects();
        // Cooking ended and no over-cooking timer took its place. If the process has an
        // over-cooking time of 0, the product is finished and gets the ready effects; in other
        // cases nothing is started.
        if (process && process->timerOver.Value() == 0) {
            Start(productReady);
            Start(readySmoke);
        }
    } else if (prev == T::ProductProgressOver && cur == T::Unknown) {
        StopEffects();
        Start(productBurn);
        Start(noOver ? readySmoke : burnedSmoke);
    } else if (prev == T::Unknown && cur == T::Unknown) {
        StopEffects();
        Start(noOver ? readySmoke : burnedSmoke);
    } else if (prev != cur) {
        StopEffects();
    }
    // Remembered only after the comparisons, as the starting point of the next call.
    timerType = cur;
    // The red warning blinks while the product is about to burn.
    if (meatAnimation && device.Timer() && cur == T::ProductProgressOver) {
        const auto& timer = *device.Timer();
        // The division turns the timer's milliseconds into the seconds Play expects: 40000 to
        // 46000 is 6. As this runs on every update during over-cooking, the countdown of the glow
        // is set from the timer each time.
        meatAnimation->Play(float(timer.GetNormValue(time)), float(timer.endTime - timer.startTime) / 1000.f);
    }
}

void OvenAnimator::SetState(int state) {
    switch (state) {
        case Default: PlayState("Default"); break;
        case OpenCover: PlayState("Oven_Open_Anim"); break;
        case Cooking: PlayState("Oven_Cooking_Anim"); break;
        case Ready: PlayState("Oven_Ready_Anim"); break;
        default: break;
    }
}

void OvenView::Describe(Fields& fields) {
    DeviceViewAbstract::Describe(fields);
    fields.Value("rotationSpeed", rotationSpeed);
}

void OvenView::UpdateVisualState(const BaseDevice& device, std::int64_t time) {
    DeviceViewAbstract::UpdateVisualState(device, time);
    auto* heater = dynamic_cast<const HeaterDevice*>(&device);
    if (!heater) return;
    // Kept even when there is no animator, since Update decides by it whether the product turns.
    currentState = int(heater->HeaterState);
    if (!deviceAnimator) return;
    // The heater's and the animator's numbers differ from 1 upwards: heater 1 is Cooking, numbered
    // 2, and heater 2 is Ready, numbered 3. Other heater states leave the animator as it was.
    if (currentState == 0) deviceAnimator->SetState(OvenAnimator::Default);
    if (currentState == 1) deviceAnimator->SetState(OvenAnimator::Cooking);
    if (currentState == 2) deviceAnimator->SetState(OvenAnimator::Ready);
}

void OvenView::Update() {
    // The turn depends on the frame's length and not on the frame rate: at the default speed of
    // 60, a frame of 0.02 seconds turns the holder by 1.2.
    if (currentState == 1 && productHolder)
        productHolder->Rotate({0, float(GetLoop().Time().deltaTime) * rotationSpeed, 0});
}

void OvenView::OnSetProduct(std::int32_t deviceUid, std::int32_t productUid, View* productView) {
    DeviceViewAbstract::OnSetProduct(deviceUid, productUid, productView);
    // An empty oven gets an unturned holder, so the next product does not start at the angle where
    // the last one stopped.
    if (productUid == -1 && productHolder) productHolder->SetRotation(Quat(1, 0, 0, 0));
}

void OvenView::OnGetFromPool() {
    DeviceViewAbstract::OnGetFromPool();
    if (deviceAnimator) deviceAnimator->SetState(OvenAnimator::Default);
}

// ---- dispensers ----

void DispencerAnimator::Describe(Fields& fields) {
    DeviceAnimatorAbstract::Describe(fields);
    fields.Optional("pouringAnchoir", pouringAnchoir);
    fields.Optional("pouringFX", pouringFX);
    fields.Optional("tapAnimator", tapAnimator);
    fields.Optional("streamAnimator", streamAnimator);
}

void DispencerAnimator::Created() {
    // An instance that already exists is kept, so the effect is not made twice.
    if (!pouringFXInstance) pouringFXInstance = MakeFx(Object(), pouringFX, pouringAnchoir.Get());
}

// A repeated state is ignored. The pouring effect changes at once, but the clip is only noted and
// played by the next Update, so when several clips are asked for between two updates the last one
// plays. States other than FillStart and FillEnd are remembered without touching clip or effect.
void DispencerAnimator::SetState(int state) {
    if (state == curentState) return;
    curentState = state;
    if (state == FillEnd) {
        EnableEffects(false);
        pending = "FillEnd";
    } else if (state == FillStart) {
        EnableEffects(true);
        pending = "FillStart";
    }
}

void DispencerAnimator::Update() {
    if (pending.empty()) return;
    // Taken out and cleared before it is played, so each request runs once.
    std::string state = std::move(pending);
    pending.clear();
    PlayState(state);
}

// The device's own animator, the tap and the stream all receive the same state name, so a new
// state must exist in each of them that is to show it.
void DispencerAnimator::PlayState(std::string_view state) {
    DeviceAnimatorAbstract::PlayState(state);
    if (tapAnimator) tapAnimator->Play(state, 0, 0);
    if (streamAnimator) streamAnimator->Play(state, 0, 0);
}

void DispencerAnimator::EnableEffects(bool enable) {
    if (!pouringFXInstance) return;
    if (enable)
        pouringFXInstance->Play(true);
    else
        pouringFXInstance->Stop(true);
}

void SousDispencerAnimator::Created() {
    DispencerAnimator::Created();
    // Forgets the current state, so that FillEnd is not dropped as a repeat and the animator gets
    // a first trigger.
    curentState = -1;
    SetState(FillEnd);
}

// Replaces the queued clips of the base class with animator triggers, so nothing waits for Update.
// The effect follows the requested state, while UpdateTrigger may store a different one.
void SousDispencerAnimator::SetState(int state) {
    if (state == curentState) return;
    UpdateTrigger(state);
    EnableEffects(state == FillStart);
}

void SousDispencerAnimator::SetProduct(bool isPlaced) {
    // Stored first because UpdateTrigger reads it: if it were still true after the product was
    // taken, the FillEnd requested below would be turned into FillPrepare.
    isProductPlaced = isPlaced;
    // A running fill is left alone here and moves on when its own end is reported.
    if (isPlaced && curentState != FillStart) SetState(FillPrepare);
    if (!isPlaced && curentState == FillPrepare) SetState(FillEnd);
}

void SousDispencerAnimator::UpdateTrigger(int state) {
    // An ended fill leads back to FillPrepare while a product is present or when the fill was just
    // running. For example, placing a product gives FillPrepare, the process FillStart and its end
    // FillPrepare again; only when the product is taken does FillEnd get through.
    int effective = state == FillEnd && (isProductPlaced || curentState == FillStart) ? FillPrepare : state;
    curentState = effective;
    // The animator's triggers are named after the states.
    static const StringCache<int> names{
        {Default, "Default"}, {FillStart, "FillStart"}, {FillEnd, "FillEnd"}, {FillPrepare, "FillPrepare"}};
    // A number outside the range from Default to FillPrepare falls back to the name of Default.
    const std::string& name = names.Get(effective >= Default && effective <= FillPrepare ? effective : Default);
    if (name == runningTriggerName || !animator) return;
    // Older requests are cleared first, so a trigger that no transition has used yet cannot fire
    // after the new one.
    animator->ResetTrigger("FillEnd");
    animator->ResetTrigger("FillPrepare");
    animator->ResetTrigger("FillStart");
    animator->SetTrigger(name);
    runningTriggerName = name;
}

void DispenserView::OnGetFromPool() {
    DeviceViewAbstract::OnGetFromPool();
    if (deviceAnimator) deviceAnimator->SetState(DispencerAnimator::Default);
}

void DispenserView::OnSetProduct(std::int32_t deviceUid, std::int32_t productUid, View* productView) {
    DeviceViewAbstract::OnSetProduct(deviceUid, productUid, productView);
    // A product uid of -1 means the product was taken away. The cast picks out the sauce animator,
    // the one that prepares itself for a placed product.
    if (auto* sauce = dynamic_cast<SousDispencerAnimator*>(deviceAnimator.Get())) sauce->SetProduct(productUid != -1);
}

void DispenserView::OnRunProcess(bool run, bool) {
    if (deviceAnimator) deviceAnimator->SetState(run ? DispencerAnimator::FillStart : DispencerAnimator::FillEnd);
    if (deviceAnimator2) {
        // The second animator is cleared before it gets its number, 1 for a process that starts
        // and 2 for one that ends.
        deviceAnimator2->Clear();
        deviceAnimator2->Play(run ? 1 : 2);
    }
}

namespace {
// The clip state of a hand-driven clip player: held still, its time set by the view.
ClipState* HeldState(ClipPlayer* player) {
    ClipState* state = player ? player->DefaultState() : nullptr;
    if (state) state->speed = 0;
    return state;
}
// Puts a held clip at a share of its length, 0 for the start and 1 for the end, and samples it at
// once so that the pose shows without waiting for the player's next update. Without a player or a
// default clip nothing happens.
void SetNormalized(ClipPlayer* player, float value) {
    ClipState* state = player ? player->DefaultState() : nullptr;
    if (!state) return;
    // Sampling writes playing clips only; held at speed 0, the clip stays where it is put.
    if (!player->IsPlaying()) player->Play();
    state->SetNormalizedTime(value);
    player->Sample();
}
float NormalizedOf(const ClipPlayer* player) {
    // The cast is there because the state is fetched through a non-const player; only its time is
    // read, and a missing player or state counts as 0.
    auto* state = player ? const_cast<ClipPlayer*>(player)->DefaultState() : nullptr;
    return state ? state->NormalizedTime() : 0;
}
// The filling animation under the drink's container, made once per view and held still.
Ref<ClipPlayer> MakeFilling(SceneObject& owner, const std::shared_ptr<Template>& made, Transform* container) {
    if (!made) return {};
    SceneObject* object = owner.GetScene()->Instantiate(*made, container ? &container->Object() : &owner);
    auto* player = object ? object->GetComponentInChildren<ClipPlayer>(true) : nullptr;
    if (!player) return {};
    player->Stop();
    // Called for its effect of setting the speed to 0; the state it returns is not needed.
    HeldState(player);
    return *player;
}
// The product view must sit on the made object itself, as children are not searched. An empty
// result means there is no drink to show, and both CreateDrink methods test for that before making
// one.
Ref<ProductViewAbstract> MakeDrink(SceneObject& owner, const std::shared_ptr<Template>& made, Transform* container) {
    if (!made) return {};
    SceneObject* object = owner.GetScene()->Instantiate(*made, container ? &container->Object() : &owner);
    auto* drink = object ? object->GetComponent<ProductViewAbstract>() : nullptr;
    return drink ? Ref<ProductViewAbstract>(*drink) : Ref<ProductViewAbstract>();
}
}  // namespace

void DrinkDispenserView::Describe(Fields& fields) {
    DeviceViewAbstract::Describe(fields);
    fields.Required("animationPlayer", animationPlayer);
    fields.Value("startAnimationName", startAnimationName);
    fields.Value("processAnimationName", processAnimationName);
    fields.Value("finishAnimationName", finishAnimationName);
    fields.Optional("fxContainer", fxContainer);
    fields.Optional("fxTemplate", fxTemplate);
    fields.Optional("fillingAnimationTemplate", fillingAnimationTemplate);
    fields.Optional("drinkContainer", drinkContainer);
    fields.Value("startAnimationDuration", startAnimationDuration);
    fields.Value("finishAnimationStartTimeOffset", finishAnimationStartTimeOffset);
    fields.Optional("drinkViewTemplate", drinkViewTemplate);
}

void DrinkDispenserView::CreateDrink() {
    // InitRenderers and Init both come here in an order this method does not rely on; the check
    // keeps it to one drink per view.
    if (drinkView) return;
    drinkView = MakeDrink(Object(), drinkViewTemplate, drinkContainer.Get());
    if (drinkView) drinkView->SetActiveShadow(false);
}

void DrinkDispenserView::InitRenderers() {
    // The drink is made first, so it already hangs below the view when the base class sets up the
    // renderers.
    CreateDrink();
    DeviceViewAbstract::InitRenderers();
}

void DrinkDispenserView::Init(const Devices::DeviceInfo& info, const Cell* c) {
    DeviceViewAbstract::Init(info, c);
    // Without a cell neither the effect nor the filling is made; a drink can still come from
    // InitRenderers.
    if (!c) return;
    // One effect and one filling per view, however often a pooled view is set up again.
    if (!fx && fxTemplate) {
        fx = MakeFx(Object(), fxTemplate, fxContainer.Get());
        ++effectsMade;
    }
    CreateDrink();
    if (!fillingAnimation) fillingAnimation = MakeFilling(Object(), fillingAnimationTemplate, drinkContainer.Get());
}

// Notes the clip's name even when there is no player. Looping is set before the clip starts, and
// the given action is passed on to follow the clip's end.
void DrinkDispenserView::Play(const std::string& clip, bool loop, Callback<> then) {
    currentAnimation = clip;
    if (!animationPlayer) return;
    animationPlayer->IsLoop = loop;
    animationPlayer->Play(clip, std::move(then));
}

// A timer means a running fill, a product without a timer a finished one, and everything else an
// idle machine. A device that is not a DispenserDevice counts as idle too, whatever timer or
// product it has.
void DrinkDispenserView::UpdateVisualState(const BaseDevice& device, std::int64_t time) {
    DeviceViewAbstract::UpdateVisualState(device, time);
    const bool dispenser = dynamic_cast<const DispenserDevice*>(&device) != nullptr;
    if (dispenser && device.Timer()) {
        PlayAnimation(time, device.Timer()->startTime, device.Timer()->endTime);
    } else if (dispenser && device.Product()) {
        if (isFinishAnimationPlaying()) return;
        PlayFinishAnimation();
        // Jumps to the end of the finish clip: a drink that is already done is shown in its final
        // pose without playing the movement.
        if (animationPlayer) animationPlayer->SetNormalizedTime(1);
    } else {
        Stop();
    }
}

// Starts a fill at whatever point the timer has reached. With a timer from 10000 to 14000 and a
// finish offset of -0.5 seconds, the finish clip is due at 13500. With a start clip of 1 second, a
// call at 10400 still plays it and then changes to the looping process clip, while a call at 11200
// goes straight to the process clip.
void DrinkDispenserView::PlayAnimation(std::int64_t time, std::int64_t start, std::int64_t end) {
    // Clears what an earlier fill left running, its pending end action included, before the new
    // times are stored.
    Stop();
    isStarted = true;
    timerStartTime = start;
    timerDuration = end - start;
    finishAnimationStartTime = end + std::int64_t(finishAnimationStartTimeOffset * 1000);
    SetFillingState(0);
    if (fillingAnimation) fillingAnimation->Play();
    if (fx) fx->Play(true);
    if (time - start < std::int64_t(startAnimationDuration * 1000)) {
        Play(startAnimationName, false, Callback<>(*this, [this] { Play(processAnimationName, true); }));
    } else {
        Play(processAnimationName, true);
    }
}

// Advances the fill: once the finish time is reached the finish clip takes over, and during the
// process clip the level follows the timer. For a timer from 10000 to 14000, time 12000 gives a
// level of 0.5. The clamp keeps late calls at 1, and the length check avoids a division by zero.
void DrinkDispenserView::UpdateAnimation(std::int64_t time) {
    if (isStarted && time >= finishAnimationStartTime && !isFinishAnimationPlaying()) PlayFinishAnimation();
    if (isProcessAnimationPlaying() && timerDuration > 0)
        SetFillingState(std::clamp(float(time - timerStartTime) / float(timerDuration), 0.f, 1.f));
}

void DrinkDispenserView::PlayFinishAnimation() {
    // The drink is set full here, because the finish clip may begin before the timer has reached
    // its end.
    SetFillingState(1);
    if (fx) fx->Stop(true);
    Play(finishAnimationName, false, Callback<>(*this, [this] { Stop(); }));
}

void DrinkDispenserView::Stop() {
    isStarted = false;
    if (fx) fx->Stop(true);
    if (animationPlayer) {
        animationPlayer->IsLoop = false;
        // The start clip's pending action would start the process clip on an empty machine.
        animationPlayer->DropEndAction();
        animationPlayer->Stop();
    }
    if (fillingAnimation) fillingAnimation->Stop();
}

void DrinkDispenserView::SetFillingState(float value) { SetNormalized(fillingAnimation.Get(), value); }
float DrinkDispenserView::FillingState() const { return NormalizedOf(fillingAnimation.Get()); }

void DrinkDispenserView::OnReturnToPull() {
    Stop();
    // Stop leaves the clip's name in place, so it is cleared here; otherwise a reused view would
    // still carry the name of the last clip.
    currentAnimation.clear();
    DeviceViewAbstract::OnReturnToPull();
}

void SimpleDrinkDispenserView::Describe(Fields& fields) {
    DeviceViewAbstract::Describe(fields);
    fields.Required("animationPlayer", animationPlayer);
    fields.Optional("fxContainer", fxContainer);
    fields.Optional("fxTemplate", fxTemplate);
    fields.Optional("fillingAnimationTemplate", fillingAnimationTemplate);
    fields.Optional("drinkContainer", drinkContainer);
    fields.Optional("drinkViewTemplate", drinkViewTemplate);
}

void SimpleDrinkDispenserView::CreateDrink() {
    if (!drinkView) drinkView = MakeDrink(Object(), drinkViewTemplate, drinkContainer.Get());
}

void SimpleDrinkDispenserView::InitRenderers() {
    CreateDrink();
    DeviceViewAbstract::InitRenderers();
}

void SimpleDrinkDispenserView::Init(const Devices::DeviceInfo& info, const Cell* c) {
    DeviceViewAbstract::Init(info, c);
    // Effect and drink are both switched through their containers, and a freshly set up machine
    // shows neither.
    if (fxContainer) fxContainer->Object().SetActive(false);
    if (drinkContainer) drinkContainer->Object().SetActive(false);
    // Made once per view, however often a pooled view is set up again.
    if (!effectsMade) {
        // Set even when there is no template or container, so the effect is tried once per view.
        // No reference to it is kept, because showing and hiding fxContainer is all that is done
        // with it.
        effectsMade = true;
        if (fxTemplate && fxContainer) GetScene().Instantiate(*fxTemplate, &fxContainer->Object());
    }
    CreateDrink();
    if (!fillingAnimation) fillingAnimation = MakeFilling(Object(), fillingAnimationTemplate, drinkContainer.Get());
    if (animationPlayer) animationPlayer->IsLoop = true;
}

void SimpleDrinkDispenserView::UpdateVisualState(const BaseDevice& device, std::int64_t time) {
    DeviceViewAbstract::UpdateVisualState(device, time);
    const bool dispenser = dynamic_cast<const DispenserDevice*>(&device) != nullptr;
    if (dispenser && device.Timer()) {
        PlayAnimation(device.Timer()->startTime, device.Timer()->endTime);
        // For a timer that stands still, PlayAnimation sets the start and length, UpdateAnimation
        // puts the drink at the level reached and PauseAnimation freezes it there. The order
        // matters: UpdateAnimation does nothing until isStarted is set, and PauseAnimation clears
        // it.
        if (!device.Timer()->IsRunning()) {
            UpdateAnimation(time);
            PauseAnimation();
        }
    } else if (dispenser && device.Product()) {
        FinishAnimationImmediate();
    } else {
        Stop();
    }
}

void SimpleDrinkDispenserView::PlayAnimation(std::int64_t start, std::int64_t end) {
    // Comes before the containers are shown, since Stop hides the effect's container again.
    Stop();
    isStarted = true;
    timerDuration = end - start;
    timerStartTime = start;
    SetFillingState(0);
    if (drinkContainer) drinkContainer->Object().SetActive(true);
    if (fxContainer) fxContainer->Object().SetActive(true);
    if (fillingAnimation) fillingAnimation->Play();
    if (animationPlayer) animationPlayer->Play();
}

void SimpleDrinkDispenserView::UpdateAnimation(std::int64_t time) {
    if (!isStarted) return;
    // For a timer from 5000 to 9000, time 6000 gives 0.25. A timer without a positive length
    // counts as finished, so the fill stops at once and nothing is divided by zero.
    const float t = timerDuration > 0 ? std::clamp(float(time - timerStartTime) / float(timerDuration), 0.f, 1.f) : 1.f;
    if (timerDuration > 0) SetFillingState(t);
    if (t >= 1) Stop();
}

void SimpleDrinkDispenserView::Stop() {
    isStarted = false;
    if (animationPlayer) animationPlayer->Stop();
    // The drink keeps its last filled look.
    if (fillingAnimation) {
        fillingAnimation->Sample();
        fillingAnimation->Stop();
    }
    if (fxContainer) fxContainer->Object().SetActive(false);
}

// Unlike Stop, this leaves the filling clip untouched, so the drink holds its level. With
// isStarted cleared, later UpdateAnimation calls return at once and do not move it.
void SimpleDrinkDispenserView::PauseAnimation() {
    isStarted = false;
    if (fxContainer) fxContainer->Object().SetActive(false);
    if (animationPlayer) animationPlayer->Pause(true);
}

void SimpleDrinkDispenserView::FinishAnimationImmediate() {
    isStarted = false;
    if (drinkContainer) drinkContainer->Object().SetActive(true);
    if (animationPlayer) animationPlayer->Stop();
    SetFillingState(1);
    // Must come after SetFillingState, which starts a clip that is not playing in order to sample
    // it.
    if (fillingAnimation) fillingAnimation->Stop();
    if (fxContainer) fxContainer->Object().SetActive(false);
}

void SimpleDrinkDispenserView::SetPreviewVisual() {
    DeviceViewAbstract::SetPreviewVisual();
    // A preview has no timer to fill the drink, so it is shown full straight away.
    if (drinkContainer) drinkContainer->Object().SetActive(true);
    SetFillingState(1);
}

void SimpleDrinkDispenserView::SetFillingState(float value) { SetNormalized(fillingAnimation.Get(), value); }
float SimpleDrinkDispenserView::FillingState() const { return NormalizedOf(fillingAnimation.Get()); }

void SauceDispenserView::Describe(Fields& fields) {
    DeviceViewAbstract::Describe(fields);
    fields.Value("animations", animations);
}

void SauceDispenserView::Init(const Devices::DeviceInfo& info, const Cell* c) {
    DeviceViewAbstract::Init(info, c);
    // With their speed at 0 the clips move only when SetTime places them, which ties the sauce to
    // the device timer.
    for (auto& animation : animations) HeldState(animation.Get());
}

void SauceDispenserView::UpdateVisualState(const BaseDevice& device, std::int64_t time) {
    DeviceViewAbstract::UpdateVisualState(device, time);
    const bool adder = dynamic_cast<const Devices::DispenserAdderDevice*>(&device) != nullptr;
    if (adder && device.Timer()) {
        PlayAnimation(device.Timer()->startTime, device.Timer()->endTime);
    } else if (adder && device.Product()) {
        // A running fill finishes by itself.
        if (!isStarted) FinishAnimationImmediate();
    } else {
        Stop();
    }
}

// Starts all the clips together for a timer given in level time. They are rewound because Stop
// leaves them at the pose the last fill had reached.
void SauceDispenserView::PlayAnimation(std::int64_t start, std::int64_t end) {
    Stop();
    isStarted = true;
    timerStartTime = start;
    timerDuration = end - start;
    for (auto& animation : animations)
        if (animation) {
            animation->Rewind();
            animation->Play();
        }
}

void SauceDispenserView::SetTime(float normalized) {
    for (auto& animation : animations) SetNormalized(animation.Get(), normalized);
}

// Places every clip at the same share of its length, so they stay in step even if their lengths
// differ. At the end of the timer the last pose is set first and then the clips are stopped.
void SauceDispenserView::UpdateAnimation(std::int64_t time) {
    if (!isStarted) return;
    const float t = timerDuration > 0 ? std::clamp(float(time - timerStartTime) / float(timerDuration), 0.f, 1.f) : 1.f;
    if (timerDuration > 0) SetTime(t);
    if (t >= 1) Stop();
}

void SauceDispenserView::Stop() {
    isStarted = false;
    for (auto& animation : animations)
        if (animation) {
            // Sampled before stopping, so the parts keep the pose they had reached.
            animation->Sample();
            animation->Stop();
        }
}

void SauceDispenserView::FinishAnimationImmediate() {
    for (auto& animation : animations)
        if (animation) animation->Play();
    // Moves the clips to their end and does not stop them; held at speed 0, they keep showing the
    // filled pose.
    SetTime(1);
}

// ---- slicing table ----

void SlicingTableDeviceAnimator::ParticleEntry::Describe(Fields& fields) {
    fields.Enum("productType", productType, ProductTypeNames());
    fields.Required("particle", particle);
}

void SlicingTableDeviceAnimator::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("particles", particles);
    fields.Optional("particleAnchoir", particleAnchoir);
}

// The first entry for the type wins; without one, current stays null and PlayEffect does nothing.
// The pointer leads into the particles list, so that list must not change while the pointer is in
// use.
void SlicingTableDeviceAnimator::SetProductType(SvConfigCommon::ProductTypeID type) {
    current = nullptr;
    for (const auto& p : particles)
        if (p.productType == type) {
            current = &p;
            break;
        }
}

void SlicingTableDeviceAnimator::PlayEffect() {
    if (!current || !current->particle) return;
    Transform* at = particleAnchoir ? particleAnchoir.Get() : &GetTransform();
    SceneObject* made = GetScene().Instantiate(*current->particle, &at->Object());
    if (!made) return;
    made->GetTransform().SetLocalPosition({0, 0, 0});
    made->SetActive(true);
    // Each cut gets an instance of its own, so the effects of quick cuts can overlap. Update
    // destroys them once they have played out.
    active.push_back(*made);
}

// Goes by index because entries are erased on the way: after an erase the next entry has moved to
// the same index, so i grows only when an entry is kept. An entry whose object is gone, or carries
// no particle system itself, is dropped as well.
void SlicingTableDeviceAnimator::Update() {
    for (std::size_t i = 0; i < active.size();) {
        SceneObject* o = active[i].Get();
        auto* ps = o ? o->GetComponent<ParticleSystem>() : nullptr;
        if (!ps || !ps->IsAlive(true)) {
            if (o) o->Destroy();
            active.erase(active.begin() + std::ptrdiff_t(i));
        } else {
            ++i;
        }
    }
}

void SlicingTableView::StageModels::Describe(Fields& fields) {
    fields.Enum("ProductTypeId", ProductTypeId, ProductTypeNames());
    fields.Optional("ReadyView", ReadyView);
    fields.Optional("ProcessedView", ProcessedView);
    fields.Optional("FullView", FullView);
}

void SlicingTableView::Describe(Fields& fields) {
    DeviceViewAbstract::Describe(fields);
    fields.Optional("knife", knife);
    fields.Optional("knifeMaterial", knifeMaterial);
    fields.Optional("slicingAnimator", slicingAnimator);
    fields.Value("stageModels", stageModels);
}

std::shared_ptr<const Material> SlicingTableView::KnifeMaterial() const { return knifeMaterial; }

void SlicingTableView::ShowInteraction(bool isCharacterNearDevice) {
    // Standing at a table with a product to cut, the tap is a cut: no pulse.
    const auto state = SlicingTableDevice::StateType(curState);
    if (isCharacterNearDevice && (state == SlicingTableDevice::StateType::SlicingReady ||
                                  state == SlicingTableDevice::StateType::SlicingProcessed))
        return;
    DeviceViewAbstract::ShowInteraction(isCharacterNearDevice);
}

void SlicingTableView::UpdateVisualState(const BaseDevice& device, std::int64_t time) {
    using S = SlicingTableDevice::StateType;
    DeviceViewAbstract::UpdateVisualState(device, time);
    auto* table = dynamic_cast<const SlicingTableDevice*>(&device);
    if (!table) return;
    curState = int(table->SlicingState());
    S s = S(curState);
    if (s == S::None || s == S::SlicingEmpty) {
        hideKnifeTimeLeft = 0;
        if (knife) knife->SetActive(true);
        // With both counts at 0, the first cut of the next product shows up as an increase.
        prevTapCount = curTapCount = 0;
    } else if (s == S::SlicingReady || s == S::SlicingProcessed) {
        if (slicingAnimator && device.Product()) slicingAnimator->SetProductType(device.Product()->GetProductTypeID());
        curTapCount = device.Product() ? std::uint32_t(device.Product()->tapsCount) : 0;
        S p = S(prevState);
        // A cut shows only if the table already held a product in the previous update and the
        // count has risen. A product that appears on an empty table with 2 taps plays nothing, but
        // 2 becomes the previous count; at 3 the effect plays and the knife hides for
        // HideKnifeDelay.
        if ((p == S::SlicingReady || p == S::SlicingProcessed || p == S::SlicingFull) && curTapCount > prevTapCount) {
            hideKnifeTimeLeft = HideKnifeDelay;
            if (knife) knife->SetActive(false);
            if (slicingAnimator) slicingAnimator->PlayEffect();
        }
    } else if (s == S::SlicingFull) {
        // The countdown is cancelled, or Update would bring the knife back beside the finished
        // product.
        hideKnifeTimeLeft = 0;
        if (knife) knife->SetActive(false);
    }
    // Both previous values are stored after the comparison above; stored earlier, no cut would
    // ever be noticed.
    prevState = curState;
    prevTapCount = curTapCount;
    UpdateView(device.Product() ? device.Product()->GetProductTypeID() : SvConfigCommon::ProductNone, curState);
}

void SlicingTableView::Update() {
    // A countdown at or below 0 is not running, so the knife is brought back once, in the update
    // that crosses zero.
    if (hideKnifeTimeLeft <= 0) return;
    hideKnifeTimeLeft -= float(GetLoop().Time().deltaTime);
    if (hideKnifeTimeLeft <= 0 && knife) knife->SetActive(true);
}

void SlicingTableView::SetPreviewVisual() { UpdateView(SvConfigCommon::ProductNone, 0); }

// Sets all three stages of every entry on each call, so the models of an earlier product or stage
// are hidden by the same pass that shows the new one. An entry of the wrong type has all its
// stages hidden.
void SlicingTableView::UpdateView(SvConfigCommon::ProductTypeID type, int state) {
    using S = SlicingTableDevice::StateType;
    for (StageModels& m : stageModels) {
        bool mine = m.ProductTypeId == type;
        if (m.ReadyView) m.ReadyView->SetActive(mine && S(state) == S::SlicingReady);
        if (m.ProcessedView) m.ProcessedView->SetActive(mine && S(state) == S::SlicingProcessed);
        if (m.FullView) m.FullView->SetActive(mine && S(state) == S::SlicingFull);
    }
}

// ---- generator and seat ----

void GeneratorView::Describe(Fields& fields) {
    DeviceViewAbstract::Describe(fields);
    fields.Optional("colliderTransform", colliderTransform);
    fields.Required("conveyorAnimator", conveyorAnimator);
    fields.Value("baskets", baskets);
    fields.Required("productAnchor", productAnchor);
    fields.Required("nextProductAnchor", nextProductAnchor);
    fields.Value("holderAnchors", holderAnchors);
    fields.Value("nextHolderAnchors", nextHolderAnchors);
    fields.Value("productReadyCoeff", productReadyCoeff);
}

void GeneratorView::InitGenerator(std::int64_t duration) {
    if (colliderTransform) colliderTransform->SetLocalRotation(view->LocalRotation());
    if (!conveyorAnimator) return;
    float length = conveyorAnimator->ClipLength("Conveyor_anim");
    // Stretches the conveyor clip over the production time divided by productReadyCoeff. A clip of
    // length 2, a duration of 10000 and a coefficient of 0.8 give 10 / 0.8 = 12.5 seconds and a
    // speed of 0.16. Without a clip length or duration the speed stays as it was.
    if (length > 0 && duration > 0)
        conveyorAnimator->SetFloat("SpeedCoef", length / ((float(duration) / 1000.f) / productReadyCoeff));
}

// Tells a new product from the return of the previous one. With current 5 and previous 3, product
// 7 makes 5 the previous one and rolls the conveyor; if 5 then comes back, both become 5 and the
// conveyor stops. The current product arriving again changes nothing, and an emptied device keeps
// both uids.
void GeneratorView::OnSetProduct(std::int32_t deviceUid, std::int32_t productUid, View* productView) {
    DeviceViewAbstract::OnSetProduct(deviceUid, productUid, productView);
    if (productUid == -1) return;
    if (productUid == prevProductUid) {
        currentProductUid = prevProductUid = productUid;
        StopConveyor();
    } else if (productUid != currentProductUid) {
        prevProductUid = currentProductUid;
        currentProductUid = productUid;
        RunConveyor();
    }
}

// While the conveyor rolls, the product rides in basket 1 and the next one in basket 2, each one
// basket further along than at rest. With fewer than three baskets the clip still plays, but the
// anchors stay where they are.
void GeneratorView::RunConveyor() {
    if (conveyorAnimator) conveyorAnimator->Play("Roll");
    if (baskets.size() < 3) return;
    productAnchor->Object().SetParent(&baskets[1]->Object(), false);
    productAnchor->SetLocalPosition({0, 0, 0});
    nextProductAnchor->Object().SetParent(&baskets[2]->Object(), false);
    nextProductAnchor->SetLocalPosition({0, 0, 0});
}

// At rest the product belongs in basket 0 and the next one in basket 1. The local positions are
// set to zero after the change of parent, so each anchor sits at its new basket's origin.
void GeneratorView::StopConveyor() {
    if (conveyorAnimator) conveyorAnimator->Play("Default");
    if (baskets.size() < 2) return;
    productAnchor->Object().SetParent(&baskets[0]->Object(), false);
    productAnchor->SetLocalPosition({0, 0, 0});
    nextProductAnchor->Object().SetParent(&baskets[1]->Object(), false);
    nextProductAnchor->SetLocalPosition({0, 0, 0});
}

namespace {
Transform* AnchorFor(const std::vector<HolderAnchor>& list, const View* held) {
    // An empty holder is looked up under HolderTypeID::None, so the list can have an anchor for
    // that case too.
    HolderTypeID type = held ? held->GetHolderTypeID() : HolderTypeID::None;
    for (const HolderAnchor& a : list)
        if (a.holderType == type) return a.anchor.Get();
    return nullptr;
}
}  // namespace

Transform* GeneratorView::GetHolderAnchor(const View* held) {
    static Logger log("GeneratorView");
    Transform* t = AnchorFor(holderAnchors, held);
    // A missing anchor is logged with the device's path and the holder type, and null still goes
    // back to the caller.
    if (!t)
        log.WithField("deviceView", Object().Path())
            .WithField("holderTypeId", int(held ? held->GetHolderTypeID() : HolderTypeID::None))
            .Error("cannot find holder anchor");
    return t;
}

Transform* GeneratorView::GetNextHolderAnchor(const View* held) {
    static Logger log("GeneratorView");
    Transform* t = AnchorFor(nextHolderAnchors, held);
    if (!t)
        log.WithField("deviceView", Object().Path())
            .WithField("holderTypeId", int(held ? held->GetHolderTypeID() : HolderTypeID::None))
            .Error("cannot find next holder anchor");
    return t;
}

// Places the upcoming product by the second list of anchors, so it can sit elsewhere than the
// current one.
void GeneratorView::HoldNext(View& held) { View::Hold(held, GetNextHolderAnchor(&held), false); }

void ConveyorAnimator::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("generatorView", generatorView);
    // Makes Done callable under the name ConveyorDone; renaming it here breaks whatever data
    // refers to that name.
    fields.Operation("ConveyorDone", &ConveyorAnimator::Done);
}

void ConveyorAnimator::Done() {
    if (generatorView) generatorView->ConveyorDone();
}

void CustomerSeatView::Describe(Fields& fields) {
    DeviceViewAbstract::Describe(fields);
    fields.Optional("cutterV2", cutterV2);
    fields.Optional("leftSideMaterial", leftSideMaterial);
    fields.Optional("rightSideMaterial", rightSideMaterial);
    fields.Optional("centerSideMaterial", centerSideMaterial);
    fields.Optional("deviceRenderer", deviceRenderer);
    fields.Optional("boosterHolder", boosterHolder);
}

void CustomerSeatView::Init(const Devices::DeviceInfo& info, const Cell* c) {
    DeviceViewAbstract::Init(info, c);
    if (!deviceRenderer) return;
    // Any side other than left or centre gets the right-hand material. If the chosen material is
    // not set, the renderer keeps the one it has.
    const auto& m = Side == GridSide::Left     ? leftSideMaterial
                    : Side == GridSide::Center ? centerSideMaterial
                                               : rightSideMaterial;
    if (m) deviceRenderer->SetSharedMaterial(m);
}

void CustomerSeatView::UpdateVisualState(const BaseDevice& device, std::int64_t time) {
    DeviceViewAbstract::UpdateVisualState(device, time);
    auto* seat = dynamic_cast<const CustomerSeatDevice*>(&device);
    if (!seat) return;
    // Reset before the search for money, so a seat whose money is gone does not keep the progress
    // flag of an earlier update.
    isUiProgressActive = false;
    auto* money = dynamic_cast<MoneyWareView*>(HeldWareView());
    if (!money) return;
    // A timer on the seat under another character's lock means someone else is busy there: the
    // money turns transparent and the progress is shown. The player's own timer triggers neither.
    bool lockedByOther = seat->Timer() && seat->LockedByCharacterId != playerCharacterId;
    isUiProgressActive = lockedByOther;
    money->SetMoneyTransparency(lockedByOther);
}

void CustomerSeatView::OverrideView(SceneObject& newView) {
    newView.SetParent(&root->Object(), true);
    newView.GetTransform().SetLocalPosition({0, 0, 0});
    // The new view takes the place of this part, which is hidden and not destroyed.
    if (cutterV2) cutterV2->SetActive(false);
}

// ---- simple devices ----

void TableView::Describe(Fields& fields) {
    DeviceViewAbstract::Describe(fields);
    fields.Optional("complexProductHolder", complexProductHolder);
    fields.Optional("complexDrippingpanHolder", complexDrippingpanHolder);
    fields.Optional("complexGrillGridHolder", complexGrillGridHolder);
}

void TableView::Init(const Devices::DeviceInfo& info, const Cell* c) {
    DeviceViewAbstract::Init(info, c);
    // Taken from the product holder, whereas CookerView takes it from the dripping pan holder.
    InitialHolderRotation = productHolder->LocalRotation();
}

Transform* TableView::GetHolderAnchor(const View* held) {
    // The complex holders count only while the mesh's object is switched off and a complex product
    // holder exists; in all other cases the base class decides.
    if (!mesh || mesh->Object().ActiveSelf() || !complexProductHolder) return DeviceViewAbstract::GetHolderAnchor(held);
    auto* frying = dynamic_cast<const FryingWareView*>(held);
    if (frying && frying->WareTypeId == SvConfigCommon::DrippingPan && complexDrippingpanHolder)
        return complexDrippingpanHolder.Get();
    if (frying && frying->WareTypeId == SvConfigCommon::GrillGrid && complexGrillGridHolder)
        return complexGrillGridHolder.Get();
    // Products end up here, and so do a dripping pan or a grill grid whose own holder is not set.
    return complexProductHolder.Get();
}

void TableView::OnSetProduct(std::int32_t deviceUid, std::int32_t productUid, View* productView) {
    DeviceViewAbstract::OnSetProduct(deviceUid, productUid, productView);
    if (auto* p = dynamic_cast<ProductViewAbstract*>(productView)) p->SetActiveShadow(true);
}

void TableView::OnSetWare(std::int32_t deviceUid, std::int32_t wareUid, View* wareView) {
    DeviceViewAbstract::OnSetWare(deviceUid, wareUid, wareView);
    // Undoes what CookerView::OnSetWare did to the shadow, as a ware can move from a cooker to a
    // table. When the ware is taken away and no view is passed, the cast gives null and nothing
    // happens.
    if (auto* w = dynamic_cast<WareViewAbstract*>(wareView)) w->SetActiveShadow(true);
}

void BoxView::Describe(Fields& fields) {
    DeviceViewAbstract::Describe(fields);
    fields.Value("bowls", bowls);
}

void BoxView::UpdateVisualState(const BaseDevice& device, std::int64_t time) {
    DeviceViewAbstract::UpdateVisualState(device, time);
    // Any change of the counter opens the cover, so several interactions between two updates open
    // it once.
    if (device.InteractionCounter() != prevInteractionsCounter) OpenCover();
    prevInteractionsCounter = device.InteractionCounter();
    // The first bowls of the list stand for the bowls left: with a count of 2 and three models,
    // models 0 and 1 show and model 2 is hidden. A count above the number of models shows them
    // all.
    if (auto* box = dynamic_cast<const BowlBoxDevice*>(&device))
        for (std::size_t i = 0; i < bowls.size(); ++i)
            if (bowls[i]) bowls[i]->SetActive(i < box->GetBowlsCount());
}

void BoxView::OpenCover() {
    if (deviceAnimator) deviceAnimator->SetState(DeviceAnimatorAbstract::OpenCover);
    if (deviceAnimator2) {
        // Cleared first, as in DispenserView::OnRunProcess, before the new number is played.
        deviceAnimator2->Clear();
        deviceAnimator2->Play(1);
    }
}

void DirtyBowlTableView::OnSetProduct(std::int32_t deviceUid, std::int32_t productUid, View* productView) {
    DeviceViewAbstract::OnSetProduct(deviceUid, productUid, productView);
    if (auto* p = dynamic_cast<ProductViewAbstract*>(productView)) p->SetActiveShadow(true);
}

void DirtyBowlWasherView::Describe(Fields& fields) {
    DeviceViewAbstract::Describe(fields);
    fields.Value("idleAnimations", idleAnimations);
    fields.Value("washingAnimations", washingAnimations);
    fields.Optional("dirtyBowl", dirtyBowl);
    fields.Optional("additionalBowls", additionalBowls);
}

void DirtyBowlWasherView::UpdateVisualState(const BaseDevice& device, std::int64_t time) {
    DeviceViewAbstract::UpdateVisualState(device, time);
    auto* washer = dynamic_cast<const DirtyBowlWasherDevice*>(&device);
    if (!washer) return;
    // The set that is not wanted is stopped before the other one plays, so idle and washing
    // movements do not run together.
    if (washer->IsWashing()) {
        idleAnimations.Stop();
        washingAnimations.Play();
    } else {
        washingAnimations.Stop();
        idleAnimations.Play();
    }
    // One bowl shows the dirty bowl alone, two or more add the additional bowls, and none hides
    // both.
    if (dirtyBowl) dirtyBowl->SetActive(washer->GetBowlsCount() != 0);
    if (additionalBowls) additionalBowls->SetActive(washer->GetBowlsCount() > 1);
}

void BlenderView::UpdateVisualState(const BaseDevice& device, std::int64_t time) {
    DeviceViewAbstract::UpdateVisualState(device, time);
    // The timer alone decides: 1 while the device has one, 0 otherwise. It is passed on at every
    // update, not only when it changes.
    if (deviceAnimator2) deviceAnimator2->Play(device.Timer() ? 1 : 0);
}

ZESTORY_COMPONENT(CookerAnimator);
ZESTORY_COMPONENT(CookerView);
ZESTORY_COMPONENT(CookerNoWareView);
ZESTORY_COMPONENT(OvenAnimator);
ZESTORY_COMPONENT(OvenView);
ZESTORY_COMPONENT(GrillView);
ZESTORY_COMPONENT(DispencerAnimator);
ZESTORY_COMPONENT(SousDispencerAnimator);
ZESTORY_COMPONENT(DispenserView);
ZESTORY_COMPONENT(DrinkDispenserView);
ZESTORY_COMPONENT(SimpleDrinkDispenserView);
ZESTORY_COMPONENT(SauceDispenserView);
ZESTORY_COMPONENT(SlicingTableDeviceAnimator);
ZESTORY_COMPONENT(SlicingTableView);
ZESTORY_COMPONENT(GeneratorView);
ZESTORY_COMPONENT(ConveyorAnimator);
ZESTORY_COMPONENT(CustomerSeatView);
ZESTORY_COMPONENT(TableView);
ZESTORY_COMPONENT(StandView);
ZESTORY_COMPONENT(BoxView);
ZESTORY_COMPONENT(BowlBoxView);
ZESTORY_COMPONENT(TrashBoxView);
ZESTORY_COMPONENT(MeatBoxAnimator);
ZESTORY_COMPONENT(TrashBoxAnimator);
ZESTORY_COMPONENT(DirtyBowlTableView);
ZESTORY_COMPONENT(DirtyBowlWasherView);
ZESTORY_COMPONENT(BlenderView);

}  // namespace Zestory

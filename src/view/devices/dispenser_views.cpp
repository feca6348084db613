/*
 * Turns a dispensing device's state into animation: tap and stream states, particle effects and a
 * drink or topping that fills in step with a timer. UpdateVisualState reads the device and picks
 * one of three looks: filling while there is a timer, finished while there is a product, stopped
 * otherwise. PlayAnimation then stores the timer's start and length, and later UpdateAnimation
 * calls turn the current level time into a clip position from 0 to 1. Filling clips run at speed
 * 0, so they move only when a view places them. The plain dispenser has no such clip and passes
 * run and product changes to its animators instead.
 */
#include "view/devices/dispenser_views.h"

#include <cmath>

#include "base/loop.h"
#include "base/small_utils.h"
#include "engine/animation/animator.h"
#include "engine/animation/clip_player.h"
#include "engine/assets/template.h"
#include "engine/particles/particle_system.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "kitchen/devices/dispenser_devices.h"
#include "kitchen/products/base_product.h"
#include "view/products/product_view.h"

namespace Zestory {

void DispencerAnimator::Describe(Fields& fields) {
    DeviceAnimatorAbstract::Describe(fields);
    fields.Optional("pouringAnchoir", pouringAnchoir);
    fields.Optional("pouringFX", pouringFX);
    fields.Optional("tapAnimator", tapAnimator);
    fields.Optional("streamAnimator", streamAnimator);
}

// Builds the pouring effect once, under the pouring anchor or under this object without one. A
// second call keeps the existing instance.
void DispencerAnimator::Created() {
    if (!pouringFXInstance) pouringFXInstance = MakeDeviceFx(Object(), pouringFX, pouringAnchoir.Get());
}

// Switches the effect at once but only notes the animator state, which Update plays later. If two
// changes arrive before an Update, the later name replaces the earlier one. Default is recorded
// without playing anything. A repeated state is dropped, so a running pour is not restarted.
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
    // The name is taken out before it is played, so each request plays once and not on every later
    // Update.
    std::string state = std::move(pending);
    pending.clear();
    PlayState(state);
}

// The optional tap and stream animators get the same state name as the main one, so each needs its
// own FillStart and FillEnd states.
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
    // -1 equals no state, so the SetState below passes its repeat check whatever value was there
    // before.
    curentState = -1;
    SetState(FillEnd);
}

// Replaces the base version completely: this animator is driven by triggers, so nothing is left
// pending for Update. The effect follows the requested state, not the one UpdateTrigger settles
// on, and runs only for FillStart.
void SousDispencerAnimator::SetState(int state) {
    if (state == curentState) return;
    UpdateTrigger(state);
    EnableEffects(state == FillStart);
}

// The flag is set first because UpdateTrigger reads it. Placing a product during a fill leaves the
// fill running; removing one ends only the prepared state.
void SousDispencerAnimator::SetProduct(bool isPlaced) {
    isProductPlaced = isPlaced;
    if (isPlaced && curentState != FillStart) SetState(FillPrepare);
    if (!isPlaced && curentState == FillPrepare) SetState(FillEnd);
}

void SousDispencerAnimator::UpdateTrigger(int state) {
    // A fill that ends goes back to FillPrepare while a product is still there, or when it comes
    // straight from FillStart. For example, with state 1 a request for 2 is stored as 3, and a
    // later SetProduct(false) turns that 3 into 2.
    int effective = state == FillEnd && (isProductPlaced || curentState == FillStart) ? FillPrepare : state;
    curentState = effective;
    // The animator's triggers are named after the states.
    static const StringCache<int> names{
        {Default, "Default"}, {FillStart, "FillStart"}, {FillEnd, "FillEnd"}, {FillPrepare, "FillPrepare"}};
    // A number outside 0 to 3 has no entry in the table, so it uses the Default trigger.
    const std::string& name = names.Get(effective >= Default && effective <= FillPrepare ? effective : Default);
    if (name == runningTriggerName || !animator) return;
    // Earlier fill requests are cleared first, so that one still waiting cannot compete with the
    // new trigger.
    animator->ResetTrigger("FillEnd");
    animator->ResetTrigger("FillPrepare");
    animator->ResetTrigger("FillStart");
    animator->SetTrigger(name);
    runningTriggerName = name;
}

// Returning to Default makes the first FillStart or FillEnd of the next use count as a change; the
// animator would drop a repeat of the state left from the last use.
void DispenserView::OnGetFromPool() {
    DeviceViewAbstract::OnGetFromPool();
    if (deviceAnimator) deviceAnimator->SetState(DispencerAnimator::Default);
}

void DispenserView::OnSetProduct(std::int32_t deviceUid, std::int32_t productUid, View* productView) {
    DeviceViewAbstract::OnSetProduct(deviceUid, productUid, productView);
    // A product uid of -1 means the device holds nothing. Other kinds of animator ignore product
    // changes.
    if (auto* sauce = dynamic_cast<SousDispencerAnimator*>(deviceAnimator.Get())) sauce->SetProduct(productUid != -1);
}

void DispenserView::OnRunProcess(bool run, bool) {
    if (deviceAnimator) deviceAnimator->SetState(run ? DispencerAnimator::FillStart : DispencerAnimator::FillEnd);
    if (deviceAnimator2) {
        deviceAnimator2->Clear();
        // Effect group 1 belongs to a running process and group 2 to its end. The previous group
        // is cleared first.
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
void SetNormalized(ClipPlayer* player, float value) {
    ClipState* state = player ? player->DefaultState() : nullptr;
    if (!state) return;
    // Sampling writes playing clips only; held at speed 0, the clip stays where it is put.
    if (!player->IsPlaying()) player->Play();
    state->SetNormalizedTime(value);
    // Applies the new time to the objects now, without waiting for the player's own update.
    player->Sample();
}
// Gives 0 when there is no player or no clip. The const_cast serves only to read the time.
float NormalizedOf(const ClipPlayer* player) {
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
    HeldState(player);
    return *player;
}
// The product view must sit on the template's root object, while MakeFilling also searches the
// children. Without a container the drink goes under the owner.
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
    // Both of these times are in seconds, while timers count milliseconds, hence the factor of
    // 1000 where they are used.
    fields.Value("startAnimationDuration", startAnimationDuration);
    fields.Value("finishAnimationStartTimeOffset", finishAnimationStartTimeOffset);
    fields.Optional("drinkViewTemplate", drinkViewTemplate);
}

// Called from both InitRenderers and Init, so the drink exists whichever runs first, and the check
// keeps it to one.
void DrinkDispenserView::CreateDrink() {
    if (drinkView) return;
    drinkView = MakeDrink(Object(), drinkViewTemplate, drinkContainer.Get());
    if (drinkView) drinkView->SetActiveShadow(false);
}

void DrinkDispenserView::InitRenderers() {
    CreateDrink();
    DeviceViewAbstract::InitRenderers();
}

void DrinkDispenserView::Init(const Devices::DeviceInfo& info, const Cell* c) {
    DeviceViewAbstract::Init(info, c);
    // Without a cell, as in a preview, the effect and the filling clip are not made; later code
    // checks for each before using it.
    if (!c) return;
    // One effect and one filling per view, however often a pooled view is set up again.
    if (!fx && fxTemplate) {
        fx = MakeDeviceFx(Object(), fxTemplate, fxContainer.Get());
        ++effectsMade;
    }
    CreateDrink();
    if (!fillingAnimation) fillingAnimation = MakeFilling(Object(), fillingAnimationTemplate, drinkContainer.Get());
}

void DrinkDispenserView::Play(const std::string& clip, bool loop, Callback<> then) {
    // Recorded even without a player, because the finish and process checks compare this name. In
    // that case `then` is never run.
    currentAnimation = clip;
    if (!animationPlayer) return;
    animationPlayer->IsLoop = loop;
    animationPlayer->Play(clip, std::move(then));
}

void DrinkDispenserView::UpdateVisualState(const BaseDevice& device, std::int64_t time) {
    DeviceViewAbstract::UpdateVisualState(device, time);
    const bool dispenser = dynamic_cast<const DispenserDevice*>(&device) != nullptr;
    if (dispenser && device.Timer()) {
        PlayAnimation(time, device.Timer()->startTime, device.Timer()->endTime);
    } else if (dispenser && device.Product()) {
        // Stop leaves the clip name in place, so this still holds after the finish clip has ended,
        // and repeated updates with the same product do not replay it.
        if (isFinishAnimationPlaying()) return;
        PlayFinishAnimation();
        // The product is already there, so the finish clip is moved straight to its end.
        if (animationPlayer) animationPlayer->SetNormalizedTime(1);
    } else {
        Stop();
    }
}

void DrinkDispenserView::PlayAnimation(std::int64_t time, std::int64_t start, std::int64_t end) {
    Stop();
    isStarted = true;
    timerStartTime = start;
    timerDuration = end - start;
    // With an end of 5000 and an offset of -0.25, the finish clip is due at 4750, before the timer
    // runs out; a positive offset delays it.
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

// The fill moves only during the process clip. For a timer from 1000 to 5000 whose process clip
// begins at 1500, it stays at 0 until then and continues from 0.125. Starting the finish clip
// changes the current name, so the second check then fails and the fill stays at 1.
void DrinkDispenserView::UpdateAnimation(std::int64_t time) {
    if (isStarted && time >= finishAnimationStartTime && !isFinishAnimationPlaying()) PlayFinishAnimation();
    if (isProcessAnimationPlaying() && timerDuration > 0)
        SetFillingState(std::clamp(float(time - timerStartTime) / float(timerDuration), 0.f, 1.f));
}

void DrinkDispenserView::PlayFinishAnimation() {
    SetFillingState(1);
    if (fx) fx->Stop(true);
    Play(finishAnimationName, false, Callback<>(*this, [this] { Stop(); }));
}

// Safe to repeat, and PlayAnimation calls it first to clear the previous run. The current clip
// name is kept on purpose for the check in UpdateVisualState.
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
    // Forgetting the clip name lets the next use of a pooled view show its finish pose again.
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

// Runs in full even without a cell, because SetPreviewVisual needs the filling clip made here.
void SimpleDrinkDispenserView::Init(const Devices::DeviceInfo& info, const Cell* c) {
    DeviceViewAbstract::Init(info, c);
    if (fxContainer) fxContainer->Object().SetActive(false);
    if (drinkContainer) drinkContainer->Object().SetActive(false);
    // Made once per view, however often a pooled view is set up again.
    if (!effectsMade) {
        effectsMade = true;
        // No reference to the effect is kept: it is shown and hidden by switching its container.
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
        // A timer that is not running still has to show its progress. The fill is placed between
        // the two calls because UpdateAnimation needs isStarted, which PlayAnimation sets and
        // PauseAnimation clears.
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
    // Must come first, since Stop hides the effect container that is shown again below.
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
    // For a timer from 2000 to 6000, time 3000 gives 0.25, and times outside that span are
    // clamped. An empty or negative span counts as complete, so the machine stops without moving
    // the fill or dividing by zero.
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

// With isStarted off, UpdateAnimation leaves the fill where it is until UpdateVisualState starts a
// new run.
void SimpleDrinkDispenserView::PauseAnimation() {
    isStarted = false;
    if (fxContainer) fxContainer->Object().SetActive(false);
    if (animationPlayer) animationPlayer->Pause(true);
}

void SimpleDrinkDispenserView::FinishAnimationImmediate() {
    isStarted = false;
    if (drinkContainer) drinkContainer->Object().SetActive(true);
    if (animationPlayer) animationPlayer->Stop();
    // Placing the fill starts a stopped clip, so the Stop has to follow it; the other way round
    // the clip would be left playing.
    SetFillingState(1);
    if (fillingAnimation) fillingAnimation->Stop();
    if (fxContainer) fxContainer->Object().SetActive(false);
}

// Call after Init, which hides the drink container and makes the filling clip that is set to full
// here.
void SimpleDrinkDispenserView::SetPreviewVisual() {
    DeviceViewAbstract::SetPreviewVisual();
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
    // Holds every clip at speed 0, so that only SetTime moves it. Empty entries are skipped inside
    // HeldState.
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

// Starts each clip again from its beginning; the timer values stored here let UpdateAnimation
// place them from then on.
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

void SauceDispenserView::UpdateAnimation(std::int64_t time) {
    if (!isStarted) return;
    // A timer from 0 to 2000 seen at 500 puts every clip at 0.25. Without a positive length the
    // result is 1, which stops the run and leaves the clips unmoved.
    const float t = timerDuration > 0 ? std::clamp(float(time - timerStartTime) / float(timerDuration), 0.f, 1.f) : 1.f;
    if (timerDuration > 0) SetTime(t);
    if (t >= 1) Stop();
}

void SauceDispenserView::Stop() {
    isStarted = false;
    for (auto& animation : animations)
        if (animation) {
            // Sampling works on playing clips only, so the last position is written before the
            // clip is stopped.
            animation->Sample();
            animation->Stop();
        }
}

// Used when a product is present and no fill is running. The clips stay in the playing state, but
// at speed 0 they rest at their end.
void SauceDispenserView::FinishAnimationImmediate() {
    for (auto& animation : animations)
        if (animation) animation->Play();
    SetTime(1);
}

ZESTORY_COMPONENT(DispencerAnimator);
ZESTORY_COMPONENT(SousDispencerAnimator);
ZESTORY_COMPONENT(DispenserView);
ZESTORY_COMPONENT(DrinkDispenserView);
ZESTORY_COMPONENT(SimpleDrinkDispenserView);
ZESTORY_COMPONENT(SauceDispenserView);

}  // namespace Zestory

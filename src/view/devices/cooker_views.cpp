/*
 * Shows what happens on cookers and ovens through fire, smoke, a warning glow and a turning
 * product. The views receive the device's data, let the base class handle it first and then either
 * pass a state number to their animator or start and stop particle effects themselves.
 * CookerNoWareView remembers the timer type it showed last, because its effects depend on the
 * change from one type to the next. The warning glow gets its starting point from the over-cooking
 * timer and then counts down by itself from frame to frame.
 */
#include "view/devices/cooker_views.h"

#include "base/loop.h"
#include "engine/animation/animator.h"
#include "engine/particles/particle_system.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/tween/tweens.h"
#include "kitchen/devices/heater_device.h"
#include "kitchen/products/base_product.h"
#include "view/wares/ware_view.h"

namespace Zestory {

void CookerAnimator::Describe(Fields& fields) {
    DeviceAnimatorAbstract::Describe(fields);
    fields.Value("fireAnimators", fireAnimators);
}

// A number that matches none of the three states is ignored, so the flames keep the clip they
// have.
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

// Starts the glow at the right point of the over-cooking timer. With a duration of 10 seconds, a
// threshold of 3 and progress 0.5, slow blinking lasts another 10 - 3 - 5 = 2 seconds; at progress
// 0.8 the result is -1 and fast blinking begins at once.
void CookerMeatWarningOverProcessAnimation::Play(float progress, float duration) {
    if (!Object().ActiveSelf()) Object().SetActive(true);
    if (!tween) {
        Tween& made = Tweens::To<float>(
            *this, [this] { return curAnimationValue; }, [this](const float& v) { curAnimationValue = v; }, 1.f,
            blinkingSpeed);
        // One swing takes blinkingSpeed seconds, so the default of 0.5 makes a full blink there
        // and back last one second. SetAutoKill(false) keeps the tween for later calls, which only
        // restart it.
        made.SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo).SetAutoKill(false);
        tween = made;
    }
    fastBlinkingPhaseTimeLeft = duration - fastBlinkingTimeLeftThreshold - progress * duration;
    ApplyTimeScale();
    tween->Rewind();
    tween->Restart();
}

void CookerMeatWarningOverProcessAnimation::ApplyTimeScale() {
    if (tween) tween->SetTimeScale(fastBlinkingPhaseTimeLeft > 0 ? 1.f : fastBlinkingMultiplier);
}

void CookerMeatWarningOverProcessAnimation::LateUpdate() {
    if (renderer)
        renderer->GetMaterial().SetColor(TintColorProp,
                                         {baseColor.r, baseColor.g, baseColor.b, maxAlphaValue * curAnimationValue});
    if (fastBlinkingPhaseTimeLeft > 0) fastBlinkingPhaseTimeLeft -= float(GetLoop().Time().deltaTime);
    // Applied again because the countdown may just have reached zero, which is the moment the
    // blinking speeds up.
    ApplyTimeScale();
}

void CookerMeatWarningOverProcessAnimation::Stop() {
    // Paused and not destroyed, since Play reuses the same tween.
    if (tween) tween->Pause();
    Object().SetActive(false);
}

ZESTORY_COMPONENT(CookerParticlesAnimator);
ZESTORY_COMPONENT(CookerMeatWarningOverProcessAnimation);

void CookerView::Init(const Devices::DeviceInfo& info, const Cell* c) {
    DeviceViewAbstract::Init(info, c);
    if (!drippingpanHolder) return;
    // Read before the holder is turned, as the next line overwrites this rotation.
    InitialHolderRotation = drippingpanHolder->LocalRotation();
    drippingpanHolder->SetLocalRotation(Euler({0, info.HolderInitialRotation, 0}));
}

void CookerView::OnSetWare(std::int32_t deviceUid, std::int32_t wareUid, View* wareView) {
    DeviceViewAbstract::OnSetWare(deviceUid, wareUid, wareView);
    // A ware uid of -1 means the ware was taken away, so the fire returns to its default.
    if (wareUid == -1) {
        if (deviceAnimator) deviceAnimator->SetState(CookerAnimator::Default);
        return;
    }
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

// Clears every effect, the glow included, so that each branch of UpdateVisualState can start from
// nothing and switch on just what it needs.
void CookerNoWareView::StopEffects() {
    for (auto* p : {&cookingSmoke, &readySmoke, &burnedSmoke, &productReady, &productBurn}) StopDeviceFx(*p);
    if (meatAnimation) meatAnimation->Stop();
}

void CookerNoWareView::Start(Ref<ParticleSystem>& p) {
    if (p) p->Play(true);
}

void CookerNoWareView::UpdateVisualState(const BaseDevice& device, std::int64_t time) {
    using T = Timers::TimerType;
    DeviceViewAbstract::UpdateVisualState(device, time);
    if (!device.Product()) {
        StopEffects();
        // Forgetting the old timer type makes the next product start as if nothing had been shown
        // before.
        timerType = T::Unknown;
        return;
    }
    T prev = timerType;
    T cur = device.Timer() ? device.Timer()->type : T::Unknown;
    const DeviceProcessContainer* process = device.ActiveProcess();
    // True when the process has no over-cooking phase, so its product stays ready and gets the
    // ready smoke instead of the burned one. Without a process it is false.
    bool noOver = process && process->timerOver.Value() <= 0;
    // A raw product swapped in for a cooked one cooks too: from any other timer.
    if (prev != cur && cur == T::ProductProgressNormal) {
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
        // The cooking timer is gone and no over-cooking timer followed. An over-cooking time of
        // exactly 0 means the product is done; otherwise the effects stay off.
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
    timerType = cur;
    // The red warning blinks while the product is about to burn.
    if (meatAnimation && device.Timer() && cur == T::ProductProgressOver) {
        const auto& timer = *device.Timer();
        // The timer counts in milliseconds and Play expects seconds, so 20000 to 30000 becomes 10.
        // Each update during over-cooking restarts the glow and brings its countdown back in line
        // with the timer.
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
    // Stored before the animator check, because Update turns the product by it even when there is
    // no animator.
    currentState = int(heater->HeaterState);
    if (!deviceAnimator) return;
    // The heater's numbers need translating: the animator counts Cooking as 2 and Ready as 3, so a
    // heater state of 1 passed straight on would mean OpenCover.
    if (currentState == 0) deviceAnimator->SetState(OvenAnimator::Default);
    if (currentState == 1) deviceAnimator->SetState(OvenAnimator::Cooking);
    if (currentState == 2) deviceAnimator->SetState(OvenAnimator::Ready);
}

void OvenView::Update() {
    if (currentState == 1 && productHolder)
        productHolder->Rotate({0, float(GetLoop().Time().deltaTime) * rotationSpeed, 0});
}

void OvenView::OnSetProduct(std::int32_t deviceUid, std::int32_t productUid, View* productView) {
    DeviceViewAbstract::OnSetProduct(deviceUid, productUid, productView);
    // Update has left the holder at some angle, so an emptied oven straightens it for the next
    // product.
    if (productUid == -1 && productHolder) productHolder->SetRotation(Quat(1, 0, 0, 0));
}

void OvenView::OnGetFromPool() {
    DeviceViewAbstract::OnGetFromPool();
    if (deviceAnimator) deviceAnimator->SetState(OvenAnimator::Default);
}

ZESTORY_COMPONENT(CookerAnimator);
ZESTORY_COMPONENT(CookerView);
ZESTORY_COMPONENT(CookerNoWareView);
ZESTORY_COMPONENT(OvenAnimator);
ZESTORY_COMPONENT(OvenView);
ZESTORY_COMPONENT(GrillView);

}  // namespace Zestory

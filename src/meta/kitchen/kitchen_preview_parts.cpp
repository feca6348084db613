/*
 * Scales the kitchen environment by screen shape and runs the boxes that hold changed devices. A
 * box borrows the device's view: Init remembers its scale and position, LateUpdate copies the
 * animated sample onto it, and Clear restores it. The end of the unpack clip reaches the box's
 * caller through PackedDeviceBoxAnimator.
 */
#include "meta/kitchen/kitchen_preview_parts.h"

#include <algorithm>

namespace Zestory::Meta::Kitchen {

ZESTORY_COMPONENT(KitchenPreviewAnchors);
ZESTORY_COMPONENT(PackedDeviceBoxAnimator);
ZESTORY_COMPONENT(PackedDeviceBox);

void KitchenPreviewAnchors::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Optional("characterAnchor", characterAnchor);
    fields.Optional("devicesGridAnchor", devicesGridAnchor);
    fields.Optional("characterEvents", characterEvents);
    fields.Optional("kitchenEvents", kitchenEvents);
    fields.Value("minScale", minScale);
    fields.Value("maxScale", maxScale);
    fields.Value("minScreenAspect", minScreenAspect);
    fields.Value("maxScreenAspect", maxScreenAspect);
}

// Linear between the two aspects and flat outside them. With the defaults, aspect 0.625 lies
// halfway, giving 0.73 + 0.67 * 0.5 = 1.065, and 0.4 gives 0.73.
float KitchenPreviewAnchors::ScaleFor(float screenAspect) const {
    const float range = maxScreenAspect - minScreenAspect;
    // Written as a negation so that NaN ends here too, along with the empty range that would
    // divide by zero.
    if (!(range > 0)) return minScale;
    const float t = std::clamp(screenAspect - minScreenAspect, 0.0f, range);
    return minScale + (maxScale - minScale) * (t / range);
}

// Multiplies the current scale, so repeated calls compound unless the caller first restores the
// original.
void KitchenPreviewAnchors::MultiplyScale(float screenAspect) {
    GetTransform().SetLocalScale(GetTransform().LocalScale() * ScaleFor(screenAspect));
}

void PackedDeviceBoxAnimator::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("animator", animator);
    fields.Operation("OnUnpackFinished", &PackedDeviceBoxAnimator::OnUnpackFinished);
}

// Forgets a pending callback: an unpacking cut short by this is not reported.
void PackedDeviceBoxAnimator::PlayIdleAnimation() {
    currentCallback = nullptr;
    animator->Play(idleHash);
}

void PackedDeviceBoxAnimator::PlayUnpackAnimation(std::function<void()> done) {
    currentCallback = std::move(done);
    animator->Play(unpackHash);
}

void PackedDeviceBoxAnimator::OnUnpackFinished() {
    // Moved out before the call, so the callback may start another animation without its new
    // callback being lost.
    auto callback = std::move(currentCallback);
    currentCallback = nullptr;
    if (callback) callback();
}

void PackedDeviceBox::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("animator", animator);
    fields.Required("deviceAnimationSample", deviceAnimationSample);
    fields.Optional("idleParticle", idleParticle);
}

void PackedDeviceBox::Init(Transform& view) {
    deviceView = Ref<Transform>(view);
    isUnpacked = false;
    initialDeviceScale = view.LocalScale();
    initialDeviceLocalPosition = view.LocalPosition();
}

// An inactive box only resets its state; Enabled starts the idle animation when it is activated.
void PackedDeviceBox::Pack() {
    isUnpacked = false;
    if (!Object().ActiveInHierarchy()) return;
    animator->PlayIdleAnimation();
    if (idleParticle) idleParticle->Play();
}

void PackedDeviceBox::Enabled() {
    if (isUnpacked) return;
    animator->PlayIdleAnimation();
    if (idleParticle) idleParticle->Play();
}

void PackedDeviceBox::Unpack(std::function<void(PackedDeviceBox&)> callback) {
    currentCallback = std::move(callback);
    // Set as the animation starts, so IsUnpacked is already true while it plays.
    isUnpacked = true;
    animator->PlayUnpackAnimation([self = Ref<PackedDeviceBox>(*this)] {
        if (!self || !self->currentCallback) return;
        // A copy runs: the callback may clear the box, which drops the box's own.
        const auto callback = self->currentCallback;
        callback(*self);
    });
    if (idleParticle) idleParticle->Stop();
}

void PackedDeviceBox::LateUpdate() {
    if (!deviceView) return;
    deviceView->SetLocalScale(deviceAnimationSample->LocalScale());
    deviceView->SetLocalPosition(deviceAnimationSample->LocalPosition());
}

void PackedDeviceBox::Clear() {
    currentCallback = nullptr;
    if (deviceView) {
        deviceView->SetLocalScale(initialDeviceScale);
        deviceView->SetLocalPosition(initialDeviceLocalPosition);
    }
    deviceView = {};
}

}  // namespace Zestory::Meta::Kitchen

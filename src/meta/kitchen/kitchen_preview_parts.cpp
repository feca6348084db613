#include "meta/kitchen/kitchen_preview_parts.h"

#include <algorithm>
#include <cmath>

#include "engine/render/camera.h"
#include "engine/render/collider.h"
#include "engine/render/texture.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"

namespace Zestory::Meta::Kitchen {

ZESTORY_COMPONENT(KitchenPreviewAnchors);
ZESTORY_COMPONENT(PackedDeviceBoxAnimator);
ZESTORY_COMPONENT(PackedDeviceBox);
ZESTORY_COMPONENT(KitchenPreviewPicture);

void KitchenPreviewPicture::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("picture", picture);
}

void KitchenPreviewPicture::SetCamera(Camera* value) {
    if (camera && camera.Get() != value) camera->targetTexture.reset();
    camera = value ? Ref<Camera>(*value) : Ref<Camera>();
    Refresh();
}

Vec4 KitchenPreviewPicture::PixelRect() const {
    RectTransform* rect = picture->Object().GetRectTransform();
    Canvas* canvas = picture->Object().GetComponentInParent<Canvas>(true);
    if (!rect || !canvas) return {0, 0, 0, 0};
    const auto corners = rect->WorldCorners();  // bottom left, top left, top right, bottom right
    const Vec2 low = WorldToScreenPoint(canvas->RootCanvas(), corners[0]);
    const Vec2 high = WorldToScreenPoint(canvas->RootCanvas(), corners[2]);
    return {std::min(low.x, high.x), std::min(low.y, high.y), std::abs(high.x - low.x), std::abs(high.y - low.y)};
}

bool KitchenPreviewPicture::Refresh() {
    // Without a camera there is nothing to show; an empty picture would draw a white sheet.
    if (picture->IsEnabled() != bool(camera)) picture->SetEnabled(bool(camera));
    if (!camera) return false;
    const Vec4 rect = PixelRect();
    const int width = int(std::lround(rect.z));
    const int height = int(std::lround(rect.w));
    if (width <= 0 || height <= 0) return false;
    if (!target) {
        target = std::make_shared<RenderTexture>(width, height, 24, 1);
    } else if (target->Size() != Vec2(float(width), float(height))) {
        target->SetSize(width, height);
    }
    camera->targetTexture = target;
    if (picture->GetTexture() != target) picture->SetTexture(target);
    return true;
}

void KitchenPreviewPicture::LateUpdate() { Refresh(); }

void KitchenPreviewPicture::OnPointerClick(PointerEventData& event) {
    if (!camera || !camera->IsActiveAndEnabled()) return;
    const Vec4 rect = PixelRect();
    if (rect.z <= 0 || rect.w <= 0) return;
    const Vec2 viewport{(event.position.x - rect.x) / rect.z, (event.position.y - rect.y) / rect.w};
    const Ray ray = camera->ViewportPointToRay(viewport);
    const LayerMask mask{camera->cullingMask.bits & Physics::DefaultMask().bits};
    const auto hit = Physics::Raycast(GetScene(), ray, camera->farClip - camera->nearClip, mask);
    if (!hit) return;
    // The nearest tap handler from the object hit up to the kitchen, as a tap on the screen finds
    // it; what has none of its own (a device, a box) is part of the kitchen.
    for (SceneObject* object = &hit->collider->Object(); object && object != &Object(); object = object->Parent()) {
        for (Component* component : object->GetComponents<Component>())
            if (auto* handler = dynamic_cast<IPointerClickHandler*>(component);
                handler && component != this && component->IsActiveAndEnabled()) {
                handler->OnPointerClick(event);
                return;
            }
        if (auto* anchors = object->GetComponent<KitchenPreviewAnchors>())
            if (auto* kitchen = anchors->KitchenEvents()) return kitchen->OnPointerClick(event);
    }
}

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

float KitchenPreviewAnchors::ScaleFor(float screenAspect) const {
    const float range = maxScreenAspect - minScreenAspect;
    if (!(range > 0)) return minScale;
    const float t = std::clamp(screenAspect - minScreenAspect, 0.0f, range);
    return minScale + (maxScale - minScale) * (t / range);
}

void KitchenPreviewAnchors::MultiplyScale(float screenAspect) {
    GetTransform().SetLocalScale(GetTransform().LocalScale() * ScaleFor(screenAspect));
}

void PackedDeviceBoxAnimator::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("animator", animator);
    fields.Operation("OnUnpackFinished", &PackedDeviceBoxAnimator::OnUnpackFinished);
}

void PackedDeviceBoxAnimator::PlayIdleAnimation() {
    currentCallback = nullptr;
    animator->Play(idleHash);
}

void PackedDeviceBoxAnimator::PlayUnpackAnimation(std::function<void()> done) {
    currentCallback = std::move(done);
    animator->Play(unpackHash);
}

void PackedDeviceBoxAnimator::OnUnpackFinished() {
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
    isUnpacked = true;
    animator->PlayUnpackAnimation([self = Ref<PackedDeviceBox>(*this)] {
        if (self && self->currentCallback) self->currentCallback(*self);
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

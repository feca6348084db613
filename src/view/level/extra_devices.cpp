/*
 * Two pooled views for extra devices on a kitchen's cells: a flat looping marker, and an effect
 * that hides a device's visual and later reveals it. Init remembers the device's local position
 * and scale and hides it, Play shows it, and LateUpdate lays the animated sample's values over it.
 * Clear puts the remembered values back, and a return to the pool goes through it too.
 */
#include "view/level/extra_devices.h"

#include "engine/scene/fields.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace Zestory::Devices::Views {

namespace {
// The placeholder lies on the counter top, facing up.
constexpr float PlaceholderHeight = 0.53f;
constexpr float PlaceholderPitch = 90;
}  // namespace

void ExtraDevicePlaceholderView::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("animationPlayer", animationPlayer);
}

void ExtraDevicePlaceholderView::OnGetFromPool() { Object().SetActive(true); }

void ExtraDevicePlaceholderView::OnReturnToPull() {
    Object().SetActive(false);
    if (animationPlayer) animationPlayer->ResetCurrentClip();
}

// Only height and rotation are replaced; x and z stay. The pose is local, so the cell must already
// be the parent: a placeholder at (0, 0, 0) ends at (0, 0.53, 0).
void ExtraDevicePlaceholderView::ConfigureCorrectLocalTransform() {
    Transform& transform = GetTransform();
    Vec3 local = transform.LocalPosition();
    local.y = PlaceholderHeight;
    transform.SetLocalPose(local, AngleAxis(PlaceholderPitch, Axis::Right));
}

void ExtraDevicePlaceholderView::PlayPlaceholderAnimation() {
    if (!animationPlayer) return;
    // The pulse repeats until the placeholders are hidden.
    animationPlayer->IsLoop = true;
    animationPlayer->Play();
}

void ExtraDeviceUnpackEffects::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Optional("unpackParticles", unpackParticles);
    fields.Required("unpackAnimation", unpackAnimation);
    fields.Required("viewSample", viewSample);
}

void ExtraDeviceUnpackEffects::OnGetFromPool() { Object().SetActive(true); }

void ExtraDeviceUnpackEffects::OnReturnToPull() {
    Clear();
    Object().SetActive(false);
}

// Position and scale are read before LateUpdate can overwrite them, so the device must already
// stand in its final place. Null leaves the effect with no device to hide or move.
void ExtraDeviceUnpackEffects::Init(Transform* target) {
    targetDeviceView = target ? Ref<Transform>(*target) : Ref<Transform>();
    if (!targetDeviceView) return;
    targetPosition = targetDeviceView->LocalPosition();
    targetScale = targetDeviceView->LocalScale();
    targetDeviceView->Object().SetActive(false);
}

void ExtraDeviceUnpackEffects::Play() {
    if (targetDeviceView) targetDeviceView->Object().SetActive(true);
    if (unpackAnimation) unpackAnimation->Play(Callback<>(*this, [this] { OnUnpackAnimationFinishedHandler(); }));
    if (unpackParticles) unpackParticles->Play();
}

// Position and scale are copied as local values, each relative to its own parent; the device keeps
// its own rotation.
void ExtraDeviceUnpackEffects::LateUpdate() {
    if (!targetDeviceView || !viewSample) return;
    targetDeviceView->SetLocalPosition(viewSample->LocalPosition());
    targetDeviceView->SetLocalScale(viewSample->LocalScale());
}

void ExtraDeviceUnpackEffects::OnUnpackAnimationFinishedHandler() { UnpackAnimationFinishedEvent.Raise(*this); }

void ExtraDeviceUnpackEffects::Stop() {
    UnpackAnimationFinishedEvent.Clear();
    if (unpackAnimation) unpackAnimation->Stop();
    if (unpackParticles) unpackParticles->Stop();
}

void ExtraDeviceUnpackEffects::Clear() {
    Stop();
    if (targetDeviceView) {
        // Stopped midway, the device would keep the sample's pose of that moment.
        targetDeviceView->SetLocalPosition(targetPosition);
        targetDeviceView->SetLocalScale(targetScale);
        targetDeviceView->Object().SetActive(true);
        // Letting go of the device ends the copying in LateUpdate and makes a second Clear leave
        // it alone.
        targetDeviceView.Reset();
    }
}

ZESTORY_COMPONENT(ExtraDevicePlaceholderView);
ZESTORY_COMPONENT(ExtraDeviceUnpackEffects);

}  // namespace Zestory::Devices::Views

#pragma once
// The pieces of the lobby's 3D kitchen that its templates carry: the environment's attachment
// points, tap handlers and scale by screen shape (KitchenPreviewAnchors), and the box in which a
// newly upgraded or bought device stands until the player unpacks it (PackedDeviceBox, driven by
// PackedDeviceBoxAnimator with the states "Idle" and "Unpack").

#include <functional>

#include "base/event.h"
#include "engine/animation/animator.h"
#include "engine/particles/particle_system.h"
#include "engine/scene/component.h"
#include "ui/widgets/text_utils.h"

namespace Zestory::Meta::Kitchen {

class KitchenPreviewAnchors : public Component {
public:
    Transform* CharacterAnchor() const { return characterAnchor.Get(); }
    Transform* DevicesGridAnchor() const { return devicesGridAnchor.Get(); }
    SimplePointerClickHandler* CharacterEvents() const { return characterEvents.Get(); }
    SimplePointerClickHandler* KitchenEvents() const { return kitchenEvents.Get(); }
    // Wider screens show the kitchen larger: the holder's scale times ScaleFor(width / height).
    void MultiplyScale(float screenAspect);
    float ScaleFor(float screenAspect) const;
    void Describe(Fields& fields) override;

    float minScale = 0.73f;
    float maxScale = 1.4f;
    float minScreenAspect = 0.5f;
    float maxScreenAspect = 0.75f;

private:
    Ref<Transform> characterAnchor;
    Ref<Transform> devicesGridAnchor;
    Ref<SimplePointerClickHandler> characterEvents;
    Ref<SimplePointerClickHandler> kitchenEvents;
};

class PackedDeviceBoxAnimator : public Component {
public:
    void PlayIdleAnimation();
    // `done` runs once, at the unpack animation's end.
    void PlayUnpackAnimation(std::function<void()> done);
    // Bound to the unpack clip's end event.
    void OnUnpackFinished();
    void Describe(Fields& fields) override;

private:
    Ref<Animator> animator;
    int idleHash = Animator::StringToHash("Idle");
    int unpackHash = Animator::StringToHash("Unpack");
    std::function<void()> currentCallback;
};

class PackedDeviceBox : public Component {
public:
    // Keeps the view and remembers its scale and place before packing.
    void Init(Transform& deviceView);
    void Pack();
    void Unpack(std::function<void(PackedDeviceBox&)> callback);
    // Gives the view back its own scale and place, and forgets it.
    void Clear();
    bool IsUnpacked() const { return isUnpacked; }
    Transform* DeviceView() const { return deviceView.Get(); }
    void Describe(Fields& fields) override;

protected:
    void Enabled() override;
    // The device follows the box's animation.
    void LateUpdate() override;

private:
    Ref<PackedDeviceBoxAnimator> animator;
    Ref<Transform> deviceAnimationSample;
    Ref<ParticleSystem> idleParticle;
    Ref<Transform> deviceView;
    bool isUnpacked = false;
    Vec3 initialDeviceScale{1, 1, 1};
    Vec3 initialDeviceLocalPosition{0, 0, 0};
    std::function<void(PackedDeviceBox&)> currentCallback;
};

}  // namespace Zestory::Meta::Kitchen

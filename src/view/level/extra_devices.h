#pragma once
// The extra devices that a player may buy: a placeholder stands on every slot of one and plays
// while the start countdown runs; a device present at the start stays hidden under an unpack
// effect until the effect plays, then follows the effect's animated sample into place.

#include "base/event.h"
#include "engine/animation/clip_player.h"
#include "engine/particles/particle_system.h"
#include "engine/scene/component.h"
#include "view/base/animation_player.h"
#include "view/pools/pooled_component.h"

namespace Zestory::Devices::Views {

class ExtraDevicePlaceholderView : public PooledComponent {
public:
    void Describe(Fields& fields) override;
    void OnGetFromPool() override;
    // Inactive, and its animation back on the clip's first frame.
    void OnReturnToPull() override;

    bool ActiveSelf() const { return Object().ActiveSelf(); }
    void SetActive(bool active) { Object().SetActive(active); }
    // Stands on its cell's counter top, lying flat.
    void ConfigureCorrectLocalTransform();
    void PlayPlaceholderAnimation();

    // Its default clip is the placeholder's pulse.
    Ref<AnimationPlayer> animationPlayer;
};

class ExtraDeviceUnpackEffects : public PooledComponent {
public:
    void Describe(Fields& fields) override;
    void OnGetFromPool() override;
    // Stops the effect and shows its device in its own place and size.
    void OnReturnToPull() override;

    // Hides the device's visual until `Play`.
    void Init(Transform* targetDeviceView);
    void Play();
    // Drops the listeners first: a stop never reports a finished unpack.
    void Stop();
    // Stops and shows the device in its own place and size, wherever the effect had got to.
    void Clear();

    // Raised only when the unpack clip ends by itself.
    Event<ExtraDeviceUnpackEffects&> UnpackAnimationFinishedEvent;

    Ref<ParticleSystem> unpackParticles;
    Ref<ClipPlayer> unpackAnimation;
    Ref<Transform> viewSample;

protected:
    void LateUpdate() override;

private:
    void OnUnpackAnimationFinishedHandler();

    Ref<Transform> targetDeviceView;
    Vec3 targetPosition{0, 0, 0};
    Vec3 targetScale{1, 1, 1};
};

}  // namespace Zestory::Devices::Views

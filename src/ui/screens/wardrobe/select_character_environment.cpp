/*
 * Turns the chef platform with a tween and counter-turns the chefs who ride on it. The platform
 * keeps at most one turn in `tween`, and starting another stops that one first. The environment
 * works out the riders' rotation from the platform's current rotation in LateUpdate, so the chefs
 * follow tweened and instant turns alike.
 */
#include "ui/screens/wardrobe/select_character_environment.h"

#include "engine/scene/fields.h"
#include "engine/scene/transform.h"
#include "engine/tween/tweens.h"

namespace Zestory {

ZESTORY_COMPONENT(RotatablePlatform);
ZESTORY_COMPONENT(SelectCharacterEnvironment);
ZESTORY_COMPONENT(SelectCharacterAnchor);

void RotatablePlatform::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Enum("animationFunction", animationFunction, EaseNames);
}

Vec3 RotatablePlatform::Position() const { return GetTransform().Position(); }

void RotatablePlatform::StopRotation() {
    if (Tween* running = tween.Get()) running->Kill();
    tween = {};
}

void RotatablePlatform::RotateToTargetAngle(float targetAngle, float duration, std::function<void()> callback) {
    StopRotation();
    if (duration <= 0) {
        GetTransform().SetLocalEulerAngles({0, targetAngle, 0});
        if (callback) callback();
        return;
    }
    Tween& turn = Tweens::LocalRotate(GetTransform(), {0, targetAngle, 0}, duration);
    turn.SetEase(animationFunction);
    turn.OnComplete(Callback<>(*this, [this, callback = std::move(callback)] {
        // Cleared before the callback runs, so IsRotating is already false inside it and a turn
        // that the callback starts keeps its own tween.
        tween = {};
        if (callback) callback();
    }));
    tween = Ref<Tween>(&turn);
}

void SelectCharacterEnvironment::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("platform", platform);
    fields.Value("characterScale", characterScale);
}

void SelectCharacterEnvironment::KeepFacing(std::vector<Ref<Transform>> riders, Quat facing) {
    facingRiders = std::move(riders);
    riderFacing = facing;
    LateUpdate();
}

void SelectCharacterEnvironment::LateUpdate() {
    RotatablePlatform* turning = platform.Get();
    if (!turning) return;
    // Platform rotation times rider rotation has to give the facing, so the platform's share is
    // taken out: with the platform at yaw 90 and a facing of 180, the riders get a local yaw of
    // 90.
    const Quat local = glm::inverse(turning->GetTransform().LocalRotation()) * riderFacing;
    for (const Ref<Transform>& rider : facingRiders)
        if (Transform* transform = rider.Get()) transform->SetLocalRotation(local);
}

void SelectCharacterAnchor::Describe(Fields& fields) { Component::Describe(fields); }

}  // namespace Zestory

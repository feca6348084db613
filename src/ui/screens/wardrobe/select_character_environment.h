#pragma once
// The scene of the chef choice: a platform that turns to put one chef in front, the scene that
// holds it, and a tap spot per chef.

#include <functional>
#include <vector>

#include "base/event.h"
#include "base/lifetime.h"
#include "common/game_config/config_enums.pb.h"
#include "engine/input/pointer.h"
#include "engine/scene/component.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"
#include "schema/config_namespaces.h"

namespace Zestory {

class RotatablePlatform : public Component {
public:
    Vec3 Position() const;
    // Turns to yaw `targetAngle` (degrees; pitch and roll 0) over `duration` s; a running turn
    // stops first. 0 s turns at once. `callback` runs when the turn is done.
    void RotateToTargetAngle(float targetAngle, float duration, std::function<void()> callback);
    void StopRotation();
    bool IsRotating() const { return tween.Get() != nullptr; }
    void Describe(Fields& fields) override;

private:
    Ease animationFunction = Ease::OutQuad;
    Ref<Tween> tween;
};

class SelectCharacterEnvironment : public Component {
public:
    RotatablePlatform& Platform() const { return *platform; }
    void Describe(Fields& fields) override;
    // The chefs on the platform keep facing `facing` (a rotation in the platform's parent's
    // space) while the platform turns under them, so that each one looks at the player from
    // wherever it stands, and not only the one in front.
    void KeepFacing(std::vector<Ref<Transform>> riders, Quat facing);
    void LateUpdate() override;

    // A chef's own scale on the platform. The platform's scale spreads the circle of chefs, and
    // this keeps each chef at the size the scene draws it.
    float characterScale = 1;

private:
    Ref<RotatablePlatform> platform;
    std::vector<Ref<Transform>> facingRiders;
    Quat riderFacing{1, 0, 0, 0};
};

// A chef's tap spot on the platform; nothing in the game listens yet.
class SelectCharacterAnchor : public Component, public IPointerClickHandler {
public:
    Event<SvConfigCommon::SkinID> OnClick;
    void Init(SvConfigCommon::SkinID id) { skinId = id; }
    void OnPointerClick(PointerEventData&) override { OnClick.Raise(skinId); }
    void Describe(Fields& fields) override;

private:
    SvConfigCommon::SkinID skinId = SvConfigCommon::SkinIDUnknown;
};

}  // namespace Zestory

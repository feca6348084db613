#pragma once
// The 3D camera of the lobby and the levels: it jumps to a state's anchor, or glides there in a
// transition whose length and easing are set per pair of states.
//
// Only the anchors of kitchen type 1 are used. A state, form or kitchen without an anchor is
// logged and the move is skipped; a finish action given with it still runs, on the next frame.
// A transition advances in the late-frame pass; its finish action runs once, at its end. A
// transition of length 0 never runs and never finishes. When the screen changes shape while the
// camera rests where it was placed, it is placed on the same anchor again, fitted to the new shape.

#include <cstdint>
#include <optional>
#include <vector>

#include "base/event.h"
#include "base/lerp_function.h"
#include "base/log.h"
#include "engine/animation/curve.h"
#include "engine/scene/component.h"
#include "view/camera/camera_anchors.h"

namespace Zestory {

class Camera;

struct TransitSettings {
    void Describe(Fields& fields);

    FunctionType overrideLerpFunction = FunctionType::linear;
    bool useOverrideFunction = false;
    CameraState from = CameraState::Common;
    CameraState to = CameraState::Common;
    float lerpTime = 0;  // seconds
    bool useOverrideCurves = false;
    Curve relativePosX = Curve::Line(0, 0, 1, 1);
    Curve relativePosY = Curve::Line(0, 0, 1, 1);
    Curve relativePosZ = Curve::Line(0, 0, 1, 1);
    Curve relativeRot = Curve::Line(0, 0, 1, 1);
    Curve relativeFOV = Curve::Line(0, 0, 1, 1);
};

class BaseCameraController : public Component {
public:
    // The anchors of this kitchen type are the ones used.
    static constexpr std::int32_t UsedKitchenType = 1;

    void Describe(Fields& fields) override;

    virtual void Init();
    void SetStateForce(CameraState state, std::int32_t form);
    void SetState(CameraState state, std::int32_t form, Callback<> finish = {});
    void OverrideCameraStateAnchor(CameraState state, std::int32_t form, const Vec3& position);
    void SetSelectCharacterTutorialState();
    CameraState CurrentState() const { return currentState; }
    bool IsLerping() const { return timer < lerpTime; }
    bool IsInitialized() const { return initialized; }
    // Null, logged, when the kitchen type, form or state has none.
    CameraStateAnchor* GetStateCameraAnchor(CameraState state, std::int32_t kitchenType, std::int32_t form) const;
    const TransitSettings& GetTransitSettings(CameraState from, CameraState to);
    void SetCameraProjection(const CameraStateAnchor& anchor);
    virtual void ProcessCameraLerp();
    Camera* MainCamera() const { return mainCamera.Get(); }

    float defaultLerpTime = 1;
    FunctionType functionType = FunctionType::linear;
    std::vector<TransitSettings> transits;
    Ref<CameraRestaurantAnchors> cameraRestaurantAnchors;

protected:
    // Places the camera on the anchor, or only calls the finish action later without one.
    void Jump(CameraStateAnchor& anchor);
    // Remembers where the camera rests on that anchor, for a later change of the screen's shape.
    void RestOn(CameraStateAnchor& anchor, const Vec3& position, float fieldOfView);
    // Places the camera again on the anchor it rests on if the screen changed shape since.
    void RefitToScreen();

    Logger log{"CameraController"};
    Ref<Camera> mainCamera;
    bool initialized = false;
    Ref<CameraStateAnchor> currentStateAnchor;
    CameraState currentState = CameraState::Common;
    float lerpTime = 0;
    float timer = 1;
    Vec3 startPos{0}, endPos{0};
    Quat startRot = IdentityRotation, endRot = IdentityRotation;
    float startFOV = 40, endFOV = 40;
    Callback<> lerpFinishAction;
    std::optional<TransitSettings> currentTransitSettings;
    std::optional<TransitSettings> defaultTransitSettings;
    Ref<CameraStateAnchor> restingAnchor;
    Vec3 restingPosition{0};
    float restingFov = 0;
    Vec2 restingScreen{0};
};

// Runs the transition in the late-frame pass.
class CameraController : public BaseCameraController {
protected:
    void LateUpdate() override;
};

class CameraControllerV2 : public CameraController {};

}  // namespace Zestory

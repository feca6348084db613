/*
 * Moves the camera between anchored states, either at once or through a timed lerp, and keeps a
 * resting view fitted to the screen. SetStateForce jumps; SetState records start and end values
 * and resets the timer, and LateUpdate then advances the lerp until it ends. Jumps and finished
 * lerps both record the resting anchor, position, field of view and screen size, which
 * RefitToScreen compares against later. Init has to run first, since it finds the camera and lets
 * LateUpdate work.
 */
#include "view/camera/camera_controller.h"

#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"
#include "ui/core/function_type_names.h"

namespace Zestory {

namespace {

float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

Vec2 ScreenOf(const Scene& scene) {
    const Graphics* graphics = Graphics::Of(scene);
    return graphics ? graphics->screen.Size() : Vec2(0);
}

}  // namespace

void TransitSettings::Describe(Fields& fields) {
    fields.Enum("overrideLerpFunction", overrideLerpFunction, FunctionTypeNames);
    fields.Value("useOverrideFunction", useOverrideFunction);
    fields.Enum("from", from, CameraStateNames);
    fields.Enum("to", to, CameraStateNames);
    fields.Value("lerpTime", lerpTime);
    fields.Value("useOverrideCurves", useOverrideCurves);
    fields.Value("relativePosX", relativePosX);
    fields.Value("relativePosY", relativePosY);
    fields.Value("relativePosZ", relativePosZ);
    fields.Value("relativeRot", relativeRot);
    fields.Value("relativeFOV", relativeFOV);
}

void BaseCameraController::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("defaultLerpTime", defaultLerpTime);
    fields.Enum("functionType", functionType, FunctionTypeNames);
    fields.Value("transits", transits);
    fields.Required("cameraRestaurantAnchors", cameraRestaurantAnchors);
}

void BaseCameraController::Init() {
    mainCamera = Ref<Camera>(GetComponent<Camera>());
    // ProcessCameraLerp treats lerpTime <= timer as finished, so equal values mean that no lerp is
    // pending.
    timer = lerpTime;
    SetStateForce(CameraState::Common, 1);
    initialized = true;
}

CameraStateAnchor* BaseCameraController::GetStateCameraAnchor(CameraState state, std::int32_t kitchenType,
                                                              std::int32_t form) const {
    CameraKitchenAnchors* kitchen =
        cameraRestaurantAnchors ? cameraRestaurantAnchors->GetKitchenAnchors(kitchenType) : nullptr;
    if (!kitchen) {
        log.WithField("kitchenTypeId", std::int64_t(kitchenType)).Error("Can't find camera anchor for kitchen");
        return nullptr;
    }
    CameraFormAnchors* forms = kitchen->GetFormAnchor(form);
    CameraStateAnchor* anchor = forms ? forms->GetStateAnchoir(state) : nullptr;
    if (!anchor)
        log.WithField("kitchenForm", std::int64_t(form))
            .WithField("state", std::int64_t(state))
            .Error("Can't find camera anchor for state");
    return anchor;
}

void BaseCameraController::Jump(CameraStateAnchor& anchor) {
    GetTransform().SetPosition(anchor.GetPosition());
    GetTransform().SetRotation(anchor.GetRotation());
    if (mainCamera) {
        mainCamera->fieldOfView = anchor.GetFov();
        mainCamera->farClip = anchor.GetFarClipPlane();
    }
    SetCameraProjection(anchor);
    // The position is read back from the transform because RefitToScreen later compares it for
    // exact equality.
    RestOn(anchor, GetTransform().Position(), anchor.GetFov());
}

void BaseCameraController::RestOn(CameraStateAnchor& anchor, const Vec3& position, float fieldOfView) {
    restingAnchor = Ref<CameraStateAnchor>(anchor);
    restingPosition = position;
    restingFov = fieldOfView;
    restingScreen = ScreenOf(GetScene());
}

void BaseCameraController::RefitToScreen() {
    CameraStateAnchor* anchor = restingAnchor.Get();
    if (!anchor || !mainCamera || ScreenOf(GetScene()) == restingScreen) return;
    // Moved or zoomed by someone else since: that view is theirs.
    if (GetTransform().Position() != restingPosition || mainCamera->fieldOfView != restingFov) {
        // Without a resting anchor, refitting stays off until the next jump or finished lerp.
        restingAnchor = {};
        return;
    }
    // Rotation and far plane are left alone, as neither depends on the screen size.
    GetTransform().SetPosition(anchor->GetPosition());
    mainCamera->fieldOfView = anchor->GetFov();
    RestOn(*anchor, GetTransform().Position(), mainCamera->fieldOfView);
}

void BaseCameraController::SetStateForce(CameraState state, std::int32_t form) {
    CameraStateAnchor* anchor = GetStateCameraAnchor(state, UsedKitchenType, form);
    if (!anchor) return;
    Jump(*anchor);
    currentState = state;
}

void BaseCameraController::SetSelectCharacterTutorialState() {
    CameraStateAnchorV2* anchor =
        cameraRestaurantAnchors ? cameraRestaurantAnchors->GetSelectCharacterTutorialAnchor() : nullptr;
    if (!anchor) {
        log.Error("Can't find camera anchor for character selection");
        return;
    }
    Jump(*anchor);
    // The state comes from the anchor itself, so a later SetState looks up its transit from
    // whichever state the scene gave this anchor.
    currentState = anchor->GetCameraState();
}

void BaseCameraController::SetCameraProjection(const CameraStateAnchor& anchor) {
    if (!mainCamera) return;
    mainCamera->orthographic = anchor.IsOrthographic();
    if (anchor.IsOrthographic()) mainCamera->orthographicSize = anchor.GetOrthographicSize();
}

const TransitSettings& BaseCameraController::GetTransitSettings(CameraState from, CameraState to) {
    for (const auto& transit : transits)
        if (transit.from == from && transit.to == to) return transit;
    // One default is made at first need and then serves every unlisted pair. Its from and to stay
    // those of the first such pair; the lerp does not read them.
    if (!defaultTransitSettings) {
        TransitSettings made;
        made.from = from;
        made.to = to;
        made.lerpTime = defaultLerpTime;
        defaultTransitSettings = made;
    }
    return *defaultTransitSettings;
}

// The state changes at the start of the move, not at its end. A call during a lerp starts from the
// pose reached so far, and its finish replaces the pending one, which then is not run.
void BaseCameraController::SetState(CameraState state, std::int32_t form, Callback<> finish) {
    CameraStateAnchor* anchor = GetStateCameraAnchor(state, UsedKitchenType, form);
    if (!anchor) {
        // The state stays as it was, but a caller waiting on finish still hears back, through the
        // loop.
        if (finish) GetLoop().Post(Callback<>(*this, std::move(finish)));
        return;
    }
    const CameraState from = currentState;
    // While the lerp runs there is no resting view to refit; ProcessCameraLerp records one when it
    // ends.
    restingAnchor = {};
    timer = 0;
    currentTransitSettings = GetTransitSettings(from, state);
    lerpTime = currentTransitSettings->lerpTime;
    startPos = GetTransform().Position();
    startRot = GetTransform().Rotation();
    startFOV = mainCamera ? mainCamera->fieldOfView : startFOV;
    endPos = anchor->GetPosition();
    endRot = anchor->GetRotation();
    endFOV = anchor->GetFov();
    lerpFinishAction = std::move(finish);
    currentStateAnchor = Ref<CameraStateAnchor>(anchor);
    currentState = state;
    // Far plane and projection switch at once; only position, rotation and field of view are
    // blended.
    if (mainCamera) mainCamera->farClip = anchor->GetFarClipPlane();
    SetCameraProjection(*anchor);
}

// Moves only the anchor. The camera takes up the new place when a later state change or refit
// reads the anchor.
void BaseCameraController::OverrideCameraStateAnchor(CameraState state, std::int32_t form, const Vec3& position) {
    if (CameraStateAnchor* anchor = GetStateCameraAnchor(state, UsedKitchenType, form))
        anchor->SetRuntimePosition(position);
}

void BaseCameraController::ProcessCameraLerp() {
    timer += GetLoop().Time().deltaTime;
    // u can pass 1 on the last frame: with lerpTime 0.5 and timer 0.52 the curves are evaluated at
    // 1.04.
    const float u = timer / lerpTime;
    const TransitSettings& settings = *currentTransitSettings;
    Vec3 position;
    Quat rotation;
    float fieldOfView;
    if (settings.useOverrideCurves) {
        position = {LerpUnclamped(startPos.x, endPos.x, settings.relativePosX.Evaluate(u)),
                    LerpUnclamped(startPos.y, endPos.y, settings.relativePosY.Evaluate(u)),
                    LerpUnclamped(startPos.z, endPos.z, settings.relativePosZ.Evaluate(u))};
        rotation = SlerpUnclamped(startRot, endRot, settings.relativeRot.Evaluate(u));
        fieldOfView = LerpUnclamped(startFOV, endFOV, settings.relativeFOV.Evaluate(u));
    } else {
        const FunctionType kind = settings.useOverrideFunction ? settings.overrideLerpFunction : functionType;
        const float f = LerpFunction::Get(0, 1, u, kind);
        position = Lerp(startPos, endPos, f);
        rotation = Slerp(startRot, endRot, f);
        fieldOfView = Lerp(startFOV, endFOV, f);
    }
    GetTransform().SetPosition(position);
    GetTransform().SetRotation(rotation);
    if (mainCamera) mainCamera->fieldOfView = fieldOfView;
    if (lerpTime <= timer) {
        startPos = endPos = position;
        startRot = endRot = rotation;
        startFOV = endFOV = fieldOfView;
        // Must come before finish runs: a SetState from within it clears the resting anchor, and
        // recording afterwards would bring the old one back.
        if (currentStateAnchor) RestOn(*currentStateAnchor, position, fieldOfView);
        if (lerpFinishAction) {
            // Moved out and reset before the call, so that finish can start another SetState
            // without its new callback being wiped.
            Callback<> finish = std::move(lerpFinishAction);
            lerpFinishAction.Reset();
            finish();
        }
    }
}

void CameraController::LateUpdate() {
    if (!initialized) return;
    if (IsLerping())
        ProcessCameraLerp();
    else
        RefitToScreen();
}

ZESTORY_COMPONENT(BaseCameraController);
ZESTORY_COMPONENT(CameraController);
ZESTORY_COMPONENT(CameraControllerV2);

}  // namespace Zestory

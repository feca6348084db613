/*
 * Works out the camera pose and field of view that a placed anchor asks for, and finds the anchor
 * for a kitchen type, form and state. Lookup goes from restaurant to kitchen to form, and gives
 * null at a level without a match. Pose and field of view are computed at each call from the
 * anchor's transform and the current screen size, so a caller has to ask again after the screen
 * changes.
 */
#include "view/camera/camera_anchors.h"

#include <algorithm>
#include <cmath>

#include "engine/render/graphics.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"
#include "ui/widgets/screen_utils.h"

namespace Zestory {

namespace {

// Units the camera rises per unit of height over width beyond 16:9.
constexpr float LiftPerAspectExcess = 10;
constexpr float SixteenByNine = 16.0f / 9.0f;
// The least share of its own vertical view that a fitted anchor keeps: below it the kitchen's depth
// would reach under the HUD's bars.
constexpr float LeastHeightKept = 0.8f;

}  // namespace

void CameraStateAnchor::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Enum("cameraState", cameraState, CameraStateNames);
    fields.Value("fov", fov);
    fields.Value("farClipPlane", farClipPlane);
    fields.Value("Offset", Offset);
    fields.Value("OffsetRotation", OffsetRotation);
    fields.Value("isOrthographic", isOrthographic);
    fields.Value("orthographicSize", orthographicSize);
}

float CameraStateAnchor::AspectLift() const {
    const Graphics* graphics = Graphics::Of(GetScene());
    if (!graphics) return 0;
    return LiftPerAspectExcess * ScreenUtils::GetAspectKoef(graphics->screen.Size());
}

float CameraStateAnchor::GetAspectDistancing() const { return FitsScreenShape() ? AspectLift() : 0; }

// Both GetFov and GetAspectDistancing ask this, so the other states keep the authored fov and the
// unlifted position whatever the screen.
bool CameraStateAnchorV2::FitsScreenShape() const {
    switch (cameraState) {
        case CameraState::Game:
        case CameraState::Edit:
        case CameraState::Tutorial: return true;
        default: return false;
    }
}

float CameraStateAnchor::GetFov() const {
    const Graphics* graphics = FitsScreenShape() ? Graphics::Of(GetScene()) : nullptr;
    const Vec2 screen = graphics ? graphics->screen.Size() : Vec2(0);
    // A zero size stands for an anchor that does not fit the screen as well as for a scene without
    // graphics. Returning here also keeps the division below from a zero width.
    if (screen.x <= 0 || screen.y <= 0) return fov;
    const float heightOverWidth = screen.y / screen.x;
    if (heightOverWidth >= SixteenByNine) return fov;
    // The horizontal view's tangent is the vertical one's times width over height: keep 16:9's.
    const float kept = std::max(heightOverWidth / SixteenByNine, LeastHeightKept);
    // With fov 40, a ratio of 1.6 keeps 0.9 of the tangent and gives about 36.3 degrees; 4:3 would
    // keep 0.75, is held at 0.8 and gives about 32.5.
    return glm::degrees(2 * std::atan(kept * std::tan(glm::radians(fov * 0.5f))));
}

Vec3 CameraStateAnchor::GetPosition() const {
    const Transform& transform = GetTransform();
    const Vec3 p = transform.Position() + Offset;
    const float h = GetAspectDistancing();
    if (Approximately(h, 0)) return p;
    const Vec3 forward = transform.Forward();
    const Vec3 v = -forward * h;
    // Rounding can push the dot product just past 1, where acos gives NaN, hence the clamp.
    const float downToForward = glm::degrees(std::acos(std::clamp(glm::dot(-Axis::Up, forward), -1.0f, 1.0f)));
    const float t = std::tan(glm::radians(downToForward - fov * 0.5f));
    // t is the slope of the view's lower edge, so rising by v.y and moving back by t * v.y leaves
    // that edge on the same floor point, for a view facing along world +z. Looking 45 degrees down
    // with fov 40, a distance of 2 raises the camera by 1.41 and moves it back 0.66.
    return p + Vec3(0, v.y, -t * v.y);
}

Quat CameraStateAnchor::GetRotation() const { return Euler(GetTransform().EulerAngles() + OffsetRotation); }

// GetPosition still adds Offset and the lift to this, so the camera need not end up exactly here.
void CameraStateAnchor::SetRuntimePosition(const Vec3& position) { GetTransform().SetPosition(position); }

void CameraFormAnchors::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("kitchenForm", kitchenForm);
    fields.Value("stateAnchores", stateAnchores);
}

CameraStateAnchor* CameraFormAnchors::GetStateAnchoir(CameraState state) const {
    for (const auto& anchor : stateAnchores)
        if (anchor && anchor->GetCameraState() == state) return anchor.Get();
    return nullptr;
}

void CameraKitchenAnchors::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("kitchenTypeId", kitchenTypeId);
    fields.Value("formAnchores", formAnchores);
}

CameraFormAnchors* CameraKitchenAnchors::GetFormAnchor(std::int32_t form) const {
    for (const auto& anchors : formAnchores)
        if (anchors && anchors->KitchenForm() == form) return anchors.Get();
    return nullptr;
}

void CameraRestaurantAnchors::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("kitchenAnchors", kitchenAnchors);
    fields.Optional("selectCharacterAnchor", selectCharacterAnchor);
}

CameraKitchenAnchors* CameraRestaurantAnchors::GetKitchenAnchors(std::int32_t kitchenTypeId) const {
    for (const auto& anchors : kitchenAnchors)
        if (anchors && anchors->KitchenTypeID() == kitchenTypeId) return anchors.Get();
    return nullptr;
}

ZESTORY_COMPONENT(CameraStateAnchor);
ZESTORY_COMPONENT(CameraStateAnchorV2);
ZESTORY_COMPONENT(CameraFormAnchors);
ZESTORY_COMPONENT(CameraKitchenAnchors);
ZESTORY_COMPONENT(CameraRestaurantAnchors);

}  // namespace Zestory

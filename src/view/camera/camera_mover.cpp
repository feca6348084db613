/*
 * Moves the camera by comparing points where view rays meet the ground plane. A drag step shifts
 * it by the gap between two such points and records the speed; StartInertia then arms a factor
 * that UpdateInertia damps to zero while the camera glides on at that speed. Bounds are kept
 * separately: TryAlignBounds recomputes the ground point under the view, then Align pushes the
 * camera back.
 */
#include "view/camera/camera_mover.h"

#include "engine/scene/transform.h"

namespace Zestory {

namespace {
// A glide slower than this is over.
constexpr float InertiaThreshold = 0.3f;
}  // namespace

// Solves dot(normal, origin + t * direction) = distance for t. With the default plane, an origin
// at height 10 and direction (0, -0.8, 0.6) give t = -10 / -0.8 = 12.5. A nearly parallel ray is
// refused before the division.
std::optional<Vec3> GroundPlane::Hit(const Ray& ray) const {
    const float facing = glm::dot(normal, ray.direction);
    if (std::abs(facing) < 1e-6f) return std::nullopt;
    const float t = (distance - glm::dot(normal, ray.origin)) / facing;
    if (t < 0) return std::nullopt;
    return ray.GetPoint(t);
}

void CameraMover::Init(Camera& camera) {
    mainCamera = Ref<Camera>(camera);
    CalculateProjection();
}

void CameraMover::ProcessCameraMove(const Vec2& position, Camera& camera, float deltaTime) {
    const auto a = ground.Hit(camera.ScreenPointToRay(savedPointPosition));
    const auto b = a ? ground.Hit(camera.ScreenPointToRay(position)) : std::nullopt;
    if (a && b) {
        const Vec3 delta = *a - *b;
        camera.GetTransform().SetPosition(camera.GetTransform().Position() + delta);
        if (deltaTime > 0) movementVelocity = delta / deltaTime;
    }
    // Saved even when a ray missed the ground, so the next step measures from here and does not
    // jump.
    savedPointPosition = position;
}

void CameraMover::UpdateInertia(float deltaTime) {
    if (Approximately(inertiaValue, 0) || !mainCamera) return;
    inertiaValue = SmoothDamp(inertiaValue, 0, velocity, inertiaSmoothTime, deltaTime);
    Transform& transform = mainCamera->GetTransform();
    transform.SetPosition(transform.Position() + movementVelocity * inertiaValue * deltaTime);
}

bool CameraMover::HasInertia() const { return glm::length(movementVelocity * inertiaValue) > InertiaThreshold; }

void CameraMover::FullReset() {
    velocity = 0;
    inertiaValue = 0;
    movementVelocity = Vec3(0);
}

void CameraMover::ResetInertia(AlignType type) {
    switch (type) {
        case AlignType::Horizontal:
            movementVelocity.x = 0;
            if (Approximately(movementVelocity.z, 0)) FullReset();
            break;
        case AlignType::Vertical:
            movementVelocity.z = 0;
            if (Approximately(movementVelocity.x, 0)) FullReset();
            break;
        case AlignType::All: FullReset(); break;
        case AlignType::None: break;
    }
}

// When the ray misses the ground, the previous point stays in use.
void CameraMover::CalculateProjection() {
    if (mainCamera)
        if (const auto hit = ground.Hit(mainCamera->ViewportPointToRay(viewport))) cameraFrustumProjection = *hit;
    minCameraPoint = maxCameraPoint = cameraFrustumProjection;
}

// Uses the points of the last CalculateProjection. A ground point at x = -7 with a low corner at x
// = -5 moves the camera by +2 and answers Horizontal; a z correction as well makes 1 | 2 = 3, All.
AlignType CameraMover::Align() {
    if (!mainCamera || !minWorldPoint || !maxWorldPoint) return AlignType::None;
    const Vec3 low = minWorldPoint->Position(), high = maxWorldPoint->Position();
    Transform& camera = mainCamera->GetTransform();
    int moved = 0;
    const auto shift = [&](int axis, float by, int bit) {
        Vec3 p = camera.Position();
        p[axis] += by;
        camera.SetPosition(p);
        moved |= bit;
    };
    if (minCameraPoint.x < low.x) shift(0, low.x - minCameraPoint.x, 1);
    if (minCameraPoint.z < low.z) shift(2, low.z - minCameraPoint.z, 2);
    if (maxCameraPoint.x > high.x) shift(0, high.x - maxCameraPoint.x, 1);
    if (maxCameraPoint.z > high.z) shift(2, high.z - maxCameraPoint.z, 2);
    return AlignType(moved);
}

AlignType CameraMover::TryAlignBounds() {
    CalculateProjection();
    return Align();
}

}  // namespace Zestory

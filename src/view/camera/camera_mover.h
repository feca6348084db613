#pragma once
// Drags a perspective camera over the ground with a finger, glides on after the finger lets go,
// and pushes the camera back when the ground under the view's centre leaves the rectangle of two
// corner markers. A plain record for whichever component embeds it.

#include <cstdint>
#include <optional>

#include "base/lifetime.h"
#include "engine/render/camera.h"
#include "engine/scene/math.h"

namespace Zestory {

class Transform;

// A bit set of the axes that were corrected.
enum class AlignType : std::int32_t { None = 0, Horizontal = 1, Vertical = 2, All = 3 };

struct GroundPlane {
    Vec3 normal{0, 1, 0};
    float distance = 0;  // from the origin along the normal
    // The point where the ray meets the plane in front of its origin, or none.
    std::optional<Vec3> Hit(const Ray& ray) const;
};

class CameraMover {
public:
    void Init(Camera& camera);
    void StartCameraMove(const Vec2& screenPosition) { savedPointPosition = screenPosition; }
    // One drag step: the ground under the finger stays under the finger.
    void ProcessCameraMove(const Vec2& screenPosition, Camera& camera, float deltaTime);
    void StartInertia() { inertiaValue = inertiaStartValue; }
    void UpdateInertia(float deltaTime);
    bool HasInertia() const;
    void ResetInertia(AlignType type);
    void CalculateProjection();
    AlignType Align();
    AlignType TryAlignBounds();

    Ref<Transform> minWorldPoint;
    Ref<Transform> maxWorldPoint;
    float inertiaSmoothTime = 0.3f;
    float inertiaStartValue = 1;
    GroundPlane ground;
    Vec2 viewport{0.5f, 0.5f};
    Vec3 movementVelocity{0, 0, 0};

private:
    void FullReset();

    Ref<Camera> mainCamera;
    Vec2 savedPointPosition{0, 0};
    Vec3 minCameraPoint{0, 0, 0}, maxCameraPoint{0, 0, 0};
    Vec3 cameraFrustumProjection{0, 0, 0};
    float velocity = 0;
    float inertiaValue = 0;
};

}  // namespace Zestory

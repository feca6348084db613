#pragma once
// Colliders: shapes that rays hit, for taps on 3D objects and for picking.
//
// Shapes are in their object's space and follow its transform. The picker joins the one hit
// test of pointer events: for every camera marked `raycastColliders`, a tap casts a ray through
// the point and every collider it hits on a layer the camera sees is a hit, ranked by the
// camera's depth and then by distance. Canvas elements of the same rank stay above colliders.
//
//     BoxCollider: {center: [0, 0.5, 0], size: [1, 1, 1]}

#include <optional>
#include <vector>

#include "engine/input/pointer.h"
#include "engine/render/camera.h"
#include "engine/render/layers.h"
#include "engine/scene/component.h"

namespace Zestory {

class Collider;

struct ColliderHit {
    Collider* collider = nullptr;
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};
    float distance = 0;
};

class Collider : public Component {
public:
    // The nearest hit in front of the ray's origin within `maxDistance`, or none. Ignores
    // whether the collider is enabled.
    virtual std::optional<ColliderHit> Raycast(const Ray& ray, float maxDistance) const = 0;
};

class BoxCollider : public Collider {
public:
    Vec3 center{0, 0, 0};
    Vec3 size{1, 1, 1};
    std::optional<ColliderHit> Raycast(const Ray& ray, float maxDistance) const override;
    void Describe(Fields& fields) override;
};

// Scaled by the largest of its object's scales.
class SphereCollider : public Collider {
public:
    Vec3 center{0, 0, 0};
    float radius = 0.5f;
    std::optional<ColliderHit> Raycast(const Ray& ray, float maxDistance) const override;
    void Describe(Fields& fields) override;
};

// Upright along the object's Y; `height` includes both ends.
class CapsuleCollider : public Collider {
public:
    Vec3 center{0, 0, 0};
    float radius = 0.5f;
    float height = 2;
    std::optional<ColliderHit> Raycast(const Ray& ray, float maxDistance) const override;
    void Describe(Fields& fields) override;
};

namespace Physics {
// Every layer but "Ignore Raycast".
LayerMask DefaultMask();
// The nearest hit of an active, enabled collider on a layer of `mask`.
std::optional<ColliderHit> Raycast(const Scene& scene, const Ray& ray, float maxDistance = 1e30f,
                                   LayerMask mask = DefaultMask());
// Every hit, nearest first.
std::vector<ColliderHit> RaycastAll(const Scene& scene, const Ray& ray, float maxDistance = 1e30f,
                                    LayerMask mask = DefaultMask());
}  // namespace Physics

// The colliders' part of the pointer hit test; the scene's graphics add one to the scene's
// event system.
class ColliderPicker : public HitTarget {
public:
    explicit ColliderPicker(Scene& scene) : scene(scene) {}
    void Raycast(const Vec2& screenPosition, std::vector<RaycastHit>& hits) override;

private:
    Scene& scene;
};

}  // namespace Zestory

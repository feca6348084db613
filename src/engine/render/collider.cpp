/*
 * Casts rays at box, sphere and capsule shapes and turns what they meet into hits with a
 * world-space point, normal and distance. The box is solved in its object's own space, the round
 * shapes in world space with scaled radii. Scene queries filter colliders by activity and layer,
 * ask each for its one hit and sort the results by distance. The picker runs such a query through
 * each eligible camera and appends the results as pointer hits. Ray directions must have unit
 * length, as nothing here normalises them.
 */
#include "engine/render/collider.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/scene/fields.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"

namespace Zestory {
namespace {

// The nearest t >= 0 where the ray meets a sphere, or none.
std::optional<float> HitSphere(const Ray& ray, const Vec3& center, float radius) {
    // Solves t^2 + 2bt + c = 0, which has no factor on t^2 only because the direction has unit
    // length. From 5 away, aimed at the centre of a radius 1 sphere: b = -5, c = 24, disc = 1, so
    // t0 = 4 and t1 = 6.
    const Vec3 oc = ray.origin - center;
    const float b = glm::dot(oc, ray.direction);
    const float c = glm::dot(oc, oc) - radius * radius;
    const float disc = b * b - c;
    if (disc < 0) return std::nullopt;
    const float root = std::sqrt(disc);
    const float t0 = -b - root, t1 = -b + root;
    if (t0 >= 0) return t0;
    if (t1 >= 0) return 0.0f;  // the origin is inside
    return std::nullopt;
}

// Absolute values keep a mirrored scale from giving a negative radius: (-3, 1, 2) gives 3.
float MaxAbs(const Vec3& v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }

}  // namespace

std::optional<ColliderHit> BoxCollider::Raycast(const Ray& ray, float maxDistance) const {
    const Transform& t = GetTransform();
    const Mat4 toLocal = t.WorldToLocal();
    const Vec3 origin = Vec3(toLocal * Vec4(ray.origin, 1));
    // Not normalised again after the transform, so one t marks the same point along the ray in
    // local and world space.
    const Vec3 direction = Vec3(toLocal * Vec4(ray.direction, 0));
    const Vec3 lo = center - size * 0.5f, hi = center + size * 0.5f;
    float tNear = -std::numeric_limits<float>::infinity(), tFar = std::numeric_limits<float>::infinity();
    int axis = -1;
    float side = 0;
    for (int i = 0; i < 3; ++i) {
        // Parallel to this pair of faces: dividing would blow up, and the ray misses unless it
        // already runs between them.
        if (std::abs(direction[i]) < 1e-12f) {
            if (origin[i] < lo[i] || origin[i] > hi[i]) return std::nullopt;
            continue;
        }
        float a = (lo[i] - origin[i]) / direction[i], b = (hi[i] - origin[i]) / direction[i];
        // The face the ray enters by: -1 for the low one, 1 for the high one when it travels
        // towards negative. From -5 heading +1 at faces -0.5 and 0.5, a = 4.5, b = 5.5 and the
        // side stays -1.
        float s = -1;
        if (a > b) {
            std::swap(a, b);
            s = 1;
        }
        if (a > tNear) {
            tNear = a;
            axis = i;
            side = s;
        }
        tFar = std::min(tFar, b);
        // The ray leaves one pair of faces before it enters another, so it is never inside all
        // three at once.
        if (tNear > tFar) return std::nullopt;
    }
    if (tFar < 0) return std::nullopt;
    // A negative tNear means the origin is inside the box, so the hit is the origin itself.
    const float tLocal = std::max(tNear, 0.0f);
    const Vec3 world = t.TransformPoint(origin + direction * tLocal);
    // Measured in world space because the object's scale makes local lengths differ.
    const float distance = glm::length(world - ray.origin);
    if (distance > maxDistance) return std::nullopt;
    Vec3 normal = -ray.direction;
    if (axis >= 0 && tNear >= 0) {
        Vec3 local(0);
        local[axis] = side;
        // The inverse transpose keeps the normal perpendicular to the face under uneven scale.
        normal = glm::normalize(glm::transpose(glm::inverse(glm::mat3(t.LocalToWorld()))) * local);
    }
    return ColliderHit{const_cast<BoxCollider*>(this), world, normal, distance};
}

std::optional<ColliderHit> SphereCollider::Raycast(const Ray& ray, float maxDistance) const {
    const Transform& t = GetTransform();
    const Vec3 c = t.TransformPoint(center);
    const float r = radius * MaxAbs(t.LossyScale());
    const auto hit = HitSphere(ray, c, r);
    if (!hit || *hit > maxDistance) return std::nullopt;
    const Vec3 point = ray.GetPoint(*hit);
    // The point can coincide with the centre, where normalising would divide by zero.
    const Vec3 normal = glm::length(point - c) > 0 ? glm::normalize(point - c) : -ray.direction;
    return ColliderHit{const_cast<SphereCollider*>(this), point, normal, *hit};
}

std::optional<ColliderHit> CapsuleCollider::Raycast(const Ray& ray, float maxDistance) const {
    const Transform& t = GetTransform();
    const Vec3 scale = t.LossyScale();
    const float r = radius * std::max(std::abs(scale.x), std::abs(scale.z));
    // Half the distance between the end spheres' centres. Height 2 and radius 0.5 at scale 1 give
    // 0.5; a height below twice the radius gives 0, which leaves a sphere.
    const float half = std::max(0.0f, height * 0.5f * std::abs(scale.y) - r);
    const Vec3 mid = t.TransformPoint(center);
    const Vec3 axis = glm::normalize(t.TransformDirection(Axis::Up));
    const Vec3 a = mid - axis * half, b = mid + axis * half;
    std::optional<float> best;
    auto consider = [&](std::optional<float> v) {
        if (v && (!best || *v < *best)) best = v;
    };
    consider(HitSphere(ray, a, r));
    consider(HitSphere(ray, b, r));
    // The side: the ray against the infinite cylinder, kept between the ends.
    const Vec3 d = ray.direction - axis * glm::dot(ray.direction, axis);
    const Vec3 o = (ray.origin - a) - axis * glm::dot(ray.origin - a, axis);
    const float qa = glm::dot(d, d), qb = glm::dot(o, d), qc = glm::dot(o, o) - r * r;
    // A ray along the axis never crosses the side, so only the end spheres count.
    if (qa > 1e-12f) {
        const float disc = qb * qb - qa * qc;
        if (disc >= 0) {
            // The smaller root comes first, so the loop stops at the nearer crossing that lies
            // between the ends.
            for (float s : {-1.0f, 1.0f}) {
                const float tt = (-qb + s * std::sqrt(disc)) / qa;
                const float along = glm::dot(ray.GetPoint(tt) - a, axis);
                if (tt >= 0 && along >= 0 && along <= 2 * half) {
                    consider(tt);
                    break;
                }
            }
        }
    }
    if (!best || *best > maxDistance) return std::nullopt;
    const Vec3 point = ray.GetPoint(*best);
    // The nearest point of the centre line: the normal is square to the axis on the side and
    // points out from an end's centre on the caps.
    const float along = std::clamp(glm::dot(point - a, axis), 0.0f, 2 * half);
    const Vec3 away = point - (a + axis * along);
    const Vec3 normal = glm::length(away) > 0 ? glm::normalize(away) : -ray.direction;
    return ColliderHit{const_cast<CapsuleCollider*>(this), point, normal, *best};
}

void BoxCollider::Describe(Fields& fields) {
    // Collider declares no Describe, so this reaches the one inherited through Component.
    Collider::Describe(fields);
    fields.Value("center", center);
    fields.Value("size", size);
}

void SphereCollider::Describe(Fields& fields) {
    Collider::Describe(fields);
    fields.Value("center", center);
    fields.Value("radius", radius);
}

void CapsuleCollider::Describe(Fields& fields) {
    Collider::Describe(fields);
    fields.Value("center", center);
    fields.Value("radius", radius);
    fields.Value("height", height);
}

LayerMask Physics::DefaultMask() { return {~(1u << Layers::IgnoreRaycast)}; }

std::vector<ColliderHit> Physics::RaycastAll(const Scene& scene, const Ray& ray, float maxDistance, LayerMask mask) {
    std::vector<ColliderHit> hits;
    for (Collider* collider : scene.FindComponents<Collider>()) {
        // The shapes' own Raycast ignores the enabled state, so it is checked here.
        if (!collider->IsActiveAndEnabled() || !mask.Contains(collider->Object().layer)) continue;
        if (auto hit = collider->Raycast(ray, maxDistance)) hits.push_back(*hit);
    }
    // Stable, so equal distances, such as 0 for several spheres around the origin, keep the
    // scene's search order.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const ColliderHit& x, const ColliderHit& y) { return x.distance < y.distance; });
    return hits;
}

std::optional<ColliderHit> Physics::Raycast(const Scene& scene, const Ray& ray, float maxDistance, LayerMask mask) {
    auto hits = RaycastAll(scene, ray, maxDistance, mask);
    if (hits.empty()) return std::nullopt;
    return hits.front();
}

void ColliderPicker::Raycast(const Vec2& screenPosition, std::vector<RaycastHit>& hits) {
    for (Camera* camera : scene.FindComponents<Camera>()) {
        // A camera that draws into a texture is skipped.
        if (!camera->raycastColliders || !camera->IsActiveAndEnabled() || camera->targetTexture) continue;
        if (!camera->ContainsScreenPoint(screenPosition)) continue;
        const LayerMask mask{camera->cullingMask.bits & Physics::DefaultMask().bits};
        const Ray ray = camera->ScreenPointToRay(screenPosition);
        for (const ColliderHit& hit : Physics::RaycastAll(scene, ray, camera->farClip - camera->nearClip, mask)) {
            RaycastHit h;
            h.object = &hit.collider->Object();
            // Floor rather than a plain cast, so depth -0.5 ranks as -1, not 0.
            h.sortOrder = int(std::floor(camera->depth));
            // The lowest int, so no hit of the same sort order can have a smaller depth.
            h.depth = std::numeric_limits<int>::min();
            h.distance = hit.distance;
            h.worldPosition = hit.point;
            h.worldNormal = hit.normal;
            h.screenPosition = screenPosition;
            hits.push_back(h);
        }
    }
}

ZESTORY_COMPONENT(BoxCollider);
ZESTORY_COMPONENT(SphereCollider);
ZESTORY_COMPONENT(CapsuleCollider);

}  // namespace Zestory

/*
 * Builds a camera's view and projection matrices and converts points between world, viewport and
 * screen. The viewport is the meeting place: PixelRect links it to the screen, the matrices or
 * their inverse arithmetic to the world. Nothing is cached here, so results follow the current
 * transform, fields and target size.
 */
#include "engine/render/camera.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/graphics.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"

namespace Zestory {
namespace {

constexpr EnumName ClearNames[] = {
    {"SolidColor", int(CameraClear::SolidColor)},
    {"Depth", int(CameraClear::Depth)},
    {"Nothing", int(CameraClear::Nothing)},
};

}  // namespace

Camera* Camera::Main(const Scene& scene) {
    for (Camera* camera : scene.FindComponents<Camera>())
        if (camera->main && camera->IsActiveAndEnabled()) return camera;
    return nullptr;
}

Vec2 Camera::TargetSize() const {
    if (targetTexture) return targetTexture->Size();
    const Scene* scene = Object().GetScene();
    if (const Graphics* graphics = scene ? Graphics::Of(*scene) : nullptr) return graphics->screen.Size();
    // Without a scene or its Graphics, the size of a default ScreenInfo stands in.
    return ScreenInfo{}.Size();
}

Vec4 Camera::PixelRect() const {
    const Vec2 size = TargetSize();
    // On a 1920 by 1080 target, a viewport of {0.5, 0, 0.5, 1} gives {960, 0, 960, 1080}.
    return {viewport.x * size.x, viewport.y * size.y, viewport.z * size.x, viewport.w * size.y};
}

float Camera::Aspect() const {
    const Vec4 rect = PixelRect();
    return rect.w > 0 ? rect.z / rect.w : 1.0f;
}

Mat4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    // The inverse of the object's placement: move by the negated position, then undo the rotation.
    // The object's scale plays no part.
    return glm::mat4_cast(glm::conjugate(t.Rotation())) * glm::translate(Mat4(1), -t.Position());
}

Mat4 Camera::ProjectionMatrix() const { return ProjectionMatrix(Aspect()); }

Mat4 Camera::ProjectionMatrix(float aspect) const {
    if (orthographic)
        return glm::orthoLH_NO(-orthographicSize * aspect, orthographicSize * aspect, -orthographicSize,
                               orthographicSize, nearClip, farClip);
    // LH matches the view along +Z; NO maps depth to -1..1.
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect, nearClip, farClip);
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
    const Vec4 view = ViewMatrix() * Vec4(world, 1);
    const Vec4 clip = ProjectionMatrix() * view;
    // In perspective, w is the view depth and reaches 0 in the camera's plane, hence the guard.
    // Behind the camera w is negative and mirrors x and y, so callers should look at z first.
    const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    return {(clip.x / w + 1) * 0.5f, (clip.y / w + 1) * 0.5f, view.z};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    const Vec3 v = WorldToViewportPoint(world);
    const Vec2 screen = ViewportToScreenPoint({v.x, v.y});
    return {screen.x, screen.y, v.z};
}

Vec3 Camera::ViewportToWorldPoint(const Vec3& p) const {
    const Vec2 ndc(p.x * 2 - 1, p.y * 2 - 1);
    const float aspect = Aspect();
    Vec3 view;
    if (orthographic) {
        view = {ndc.x * orthographicSize * aspect, ndc.y * orthographicSize, p.z};
    } else {
        const float h = std::tan(glm::radians(fieldOfView) * 0.5f);
        // The visible area grows with depth: at 60 degrees h is about 0.577, so at depth 10 the
        // top edge lies 5.77 units above the centre.
        view = {ndc.x * h * aspect * p.z, ndc.y * h * p.z, p.z};
    }
    const Transform& t = GetTransform();
    return t.Position() + t.Rotation() * view;
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
    const Vec2 v = ScreenToViewportPoint({screen.x, screen.y});
    return ViewportToWorldPoint({v.x, v.y, screen.z});
}

Vec2 Camera::ScreenToViewportPoint(const Vec2& screen) const {
    const Vec4 rect = PixelRect();
    // An empty rectangle gives 0 instead of dividing by zero.
    return {rect.z > 0 ? (screen.x - rect.x) / rect.z : 0.0f, rect.w > 0 ? (screen.y - rect.y) / rect.w : 0.0f};
}

Vec2 Camera::ViewportToScreenPoint(const Vec2& p) const {
    const Vec4 rect = PixelRect();
    return {rect.x + p.x * rect.z, rect.y + p.y * rect.w};
}

Ray Camera::ViewportPointToRay(const Vec2& p) const {
    const Vec3 a = ViewportToWorldPoint({p.x, p.y, nearClip});
    // A second point one unit deeper gives the direction for both projections: parallel rays when
    // orthographic, spreading ones in perspective.
    const Vec3 b = ViewportToWorldPoint({p.x, p.y, nearClip + 1});
    return {a, glm::normalize(b - a)};
}

Ray Camera::ScreenPointToRay(const Vec2& screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

bool Camera::ContainsScreenPoint(const Vec2& screen) const {
    const Vec4 rect = PixelRect();
    // The right and top edges are excluded, so cameras side by side never both claim a point on
    // their shared border.
    return screen.x >= rect.x && screen.y >= rect.y && screen.x < rect.x + rect.z && screen.y < rect.y + rect.w;
}

void Camera::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("fieldOfView", fieldOfView);
    fields.Value("nearClip", nearClip);
    fields.Value("farClip", farClip);
    fields.Value("orthographic", orthographic);
    fields.Value("orthographicSize", orthographicSize);
    fields.Value("depth", depth);
    fields.Value("cullingMask", cullingMask);
    fields.Enum("clear", clear, ClearNames);
    fields.Value("backgroundColor", backgroundColor);
    fields.Value("viewport", viewport);
    fields.Value("main", main);
    fields.Value("raycastColliders", raycastColliders);
}

void Camera::Cloned(const Component& original, const CloneMap&) {
    // Describe does not list the texture, so it is carried over here; original and clone share one
    // target.
    targetTexture = static_cast<const Camera&>(original).targetTexture;
}

ZESTORY_COMPONENT(Camera);

}  // namespace Zestory

#pragma once
// A camera: what part of the world is drawn, and where on the screen (or a render texture).
//
// It looks along its object's +Z with +Y up. Screen points are pixels from the bottom left of
// the target; their z is the distance in front of the camera along its view direction
// (negative behind it). Viewport points are 0..1 across the camera's own rectangle.
//
//     Camera: {fieldOfView: 40, farClip: 80, depth: -1, cullingMask: [Default], main: true}

#include <memory>
#include <optional>

#include "engine/render/layers.h"
#include "engine/render/texture.h"
#include "engine/scene/component.h"
#include "engine/scene/math.h"

namespace Zestory {

class Scene;

struct Ray {
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, 0, 1};  // unit length
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

enum class CameraClear { SolidColor, Depth, Nothing };

class Camera : public Component {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000;
    bool orthographic = false;
    float orthographicSize = 5;  // half the view's height, in world units
    // Cameras draw in order of depth, lower first; among hits of one ray cast, higher wins.
    float depth = 0;
    LayerMask cullingMask;
    CameraClear clear = CameraClear::SolidColor;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    // Of the target: x, y, width, height, each 0..1.
    Vec4 viewport{0, 0, 1, 1};
    // Null: the screen.
    std::shared_ptr<RenderTexture> targetTexture;
    // With a target: drawn in a GL context of its own, closed once no such camera draws (see
    // `GpuDevice::BeginApart`), for heavy one-off work whose driver memory must not stay.
    bool drawnApart = false;
    // The camera `Main` gives.
    bool main = false;
    // Taps hit-test the colliders that this camera sees.
    bool raycastColliders = false;

    // The first active, enabled camera marked `main`, or null.
    static Camera* Main(const Scene& scene);

    // The target's size in pixels, and the camera's rectangle on it.
    Vec2 TargetSize() const;
    Vec4 PixelRect() const;
    float Aspect() const;

    Mat4 ViewMatrix() const;
    Mat4 ProjectionMatrix() const;
    Mat4 ProjectionMatrix(float aspect) const;

    Vec3 WorldToScreenPoint(const Vec3& world) const;
    Vec3 WorldToViewportPoint(const Vec3& world) const;
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;
    Vec3 ViewportToWorldPoint(const Vec3& viewportPoint) const;
    Vec2 ScreenToViewportPoint(const Vec2& screen) const;
    Vec2 ViewportToScreenPoint(const Vec2& viewportPoint) const;
    Ray ScreenPointToRay(const Vec2& screen) const;
    Ray ViewportPointToRay(const Vec2& viewportPoint) const;
    // Whether a screen point lies on this camera's rectangle.
    bool ContainsScreenPoint(const Vec2& screen) const;

    void Describe(Fields& fields) override;

protected:
    void Cloned(const Component& original, const CloneMap& map) override;
};

}  // namespace Zestory

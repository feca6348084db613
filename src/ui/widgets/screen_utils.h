#pragma once
// Small utilities of screen and canvas positions: where a world point shows on a canvas, how
// much taller than 16:9 the screen is, a vertical list scrolled to an item, and providers of
// moving positions that flying rewards follow.

#include <optional>

#include "engine/render/camera.h"
#include "engine/scene/transform.h"
#include "engine/ui/scroll_rect.h"

namespace Zestory {

namespace ScreenUtils {
// Height over width beyond 16:9: 0 for 16:9 and wider, 0.3888889 for 1080 x 2340.
float GetAspectKoef(const Vec2& screenSize);
// The world point relative to the container's centre, the camera's whole view mapped onto the
// container's rectangle; far off the canvas (the largest float) when it is behind the camera.
Vec2 GetPosition(const Camera& camera, const Vec3& worldPosition, const RectTransform& container);
void SetPosition(const Camera& camera, const Vec3& worldPosition, const RectTransform& container, RectTransform& rect);
// The vertical normalised scroll position (1 = top) that brings item `index` of `count` into view.
float GetScrollVerticalPosition(int index, int count);
// Lays every canvas out first, so that the content has its size.
void SetScrollVerticalPosition(ScrollRect& scroll, int index, int count);
}  // namespace ScreenUtils

// A world position of the interface, asked again every frame by whatever follows it.
class IPositionProvider {
public:
    virtual ~IPositionProvider() = default;
    virtual Vec3 Get() = 0;
};

// Follows an interface object, optionally at a point offset from it.
class UIPositionCalculator : public IPositionProvider {
public:
    explicit UIPositionCalculator(Transform& uiObjectTransform) : uiObjectTransform(uiObjectTransform) {}
    // From now on `Get` answers `position` (its x and y) moved along with the object.
    void SetPositionOffset(const Vec3& position);
    Vec3 Get() override;

private:
    Ref<Transform> uiObjectTransform;
    Vec3 positionOffset{0, 0, 0};
};

// The world point, at the depth of a world object, that the player sees exactly where an
// interface object is: a coin in the kitchen flies to the wallet icon. Computed again only in a
// new frame and only when the interface object moved.
class WorldToUIPositionCalculator : public IPositionProvider {
public:
    // `uiCamera` null: the interface is a screen overlay, whose world space is pixels.
    WorldToUIPositionCalculator(Camera& mainCamera, Camera* uiCamera, Transform& uiObjectTransform);
    void SetWorldObjectPosition(const Vec3& worldPosition);
    Vec3 Get() override;

private:
    Vec2 UiViewportPoint(const Vec3& uiWorld) const;

    Ref<Camera> mainCamera;
    Ref<Camera> uiCamera;
    Ref<Transform> uiObjectTransform;
    // Unset until the first computation.
    std::optional<Vec3> uiObjectPosition;
    Vec3 worldObjectPosition{0, 0, 0};
    Vec3 position{0, 0, 0};
    std::uint64_t frameCount = 0;
};

}  // namespace Zestory

/*
 * Converts between world, viewport and canvas positions, and between list indices and scroll
 * positions. The free functions keep no state. The two calculators hold references to scene
 * objects and answer with a position on request: one adds a fixed offset to an interface object,
 * the other casts a ray through that object's viewport point and caches the result.
 */
#include "ui/widgets/screen_utils.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/loop.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"

namespace Zestory {
namespace {

constexpr float SixteenByNine = 1.7777778f;
constexpr float SameAspect = 1e-5f;
constexpr float SamePosition = 1e-10f;

}  // namespace

// A width of zero or less yields 0 instead of a division by zero. The tolerance lets a 16:9 size
// whose quotient rounds slightly above the constant still give exactly 0.
float ScreenUtils::GetAspectKoef(const Vec2& screenSize) {
    if (screenSize.x <= 0) return 0;
    const float ratio = screenSize.y / screenSize.x;
    if (ratio < SixteenByNine || std::abs(ratio - SixteenByNine) < SameAspect) return 0;
    return ratio - SixteenByNine;
}

Vec2 ScreenUtils::GetPosition(const Camera& camera, const Vec3& worldPosition, const RectTransform& container) {
    const Vec3 v = camera.WorldToViewportPoint(worldPosition);
    if (v.z <= 0) return {std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    const Vec2 size = container.Size();
    // Viewport coordinates run from 0 to 1 and are recentred: x = 0.75 in a container 800 wide
    // gives (1.5 - 1) * 400 = 200.
    return {(2 * v.x - 1) * size.x / 2, (2 * v.y - 1) * size.y / 2};
}

void ScreenUtils::SetPosition(const Camera& camera, const Vec3& worldPosition, const RectTransform& container,
                              RectTransform& rect) {
    rect.SetAnchoredPosition(GetPosition(camera, worldPosition, container));
}

float ScreenUtils::GetScrollVerticalPosition(int index, int count) {
    if (count <= 0) return 1;
    const float step = 1.0f / float(count);
    const float a = 1.0f - float(index) * step;
    // Moves one step further toward the nearer end, then clamps. With 10 items, index 4 gives 0.6
    // and then 0.7, index 6 gives 0.4 and then 0.3, and index 0 stays at 1.
    return std::clamp(a < 0.5f ? a - step : a + step, 0.0f, 1.0f);
}

void ScreenUtils::SetScrollVerticalPosition(ScrollRect& scroll, int index, int count) {
    CanvasSystem::ForceUpdateCanvases(scroll.GetScene());
    scroll.SetVerticalNormalizedPosition(GetScrollVerticalPosition(index, count));
}

void UIPositionCalculator::SetPositionOffset(const Vec3& position) {
    positionOffset = uiObjectTransform->Position() - position;
    // With z cleared, `Get` keeps the object's own depth.
    positionOffset.z = 0;
}

Vec3 UIPositionCalculator::Get() { return uiObjectTransform->Position() - positionOffset; }

WorldToUIPositionCalculator::WorldToUIPositionCalculator(Camera& main, Camera* ui, Transform& uiObject)
    : mainCamera(main), uiCamera(ui), uiObjectTransform(uiObject) {}

void WorldToUIPositionCalculator::SetWorldObjectPosition(const Vec3& worldPosition) {
    worldObjectPosition = worldPosition;
    position = Get();
}

Vec2 WorldToUIPositionCalculator::UiViewportPoint(const Vec3& uiWorld) const {
    if (const Camera* camera = uiCamera.Get()) {
        const Vec3 v = camera->WorldToViewportPoint(uiWorld);
        return {v.x, v.y};
    }
    const Vec2 screen = CanvasSystem::Of(uiObjectTransform->GetScene()).ScreenSize();
    return {screen.x > 0 ? uiWorld.x / screen.x : 0, screen.y > 0 ? uiWorld.y / screen.y : 0};
}

Vec3 WorldToUIPositionCalculator::Get() {
    const std::uint64_t frame = uiObjectTransform->GetLoop().Frame();
    const Vec3 current = uiObjectTransform->Position();
    if (uiObjectPosition) {
        if (frame == frameCount) return position;
        const Vec3 d = current - *uiObjectPosition;
        // The threshold is compared with a squared length, so it means 0.00001 units. The distance
        // is taken from the last computed position, so slow drift adds up until it triggers a new
        // computation.
        if (d.x * d.x + d.y * d.y + d.z * d.z < SamePosition) return position;
    }
    uiObjectPosition = current;
    frameCount = frame;
    const Ray ray = mainCamera->ViewportPointToRay(UiViewportPoint(current));
    const Vec3 toWorld = worldObjectPosition - mainCamera->GetTransform().Position();
    const float distance = std::sqrt(toWorld.x * toWorld.x + toWorld.y * toWorld.y + toWorld.z * toWorld.z);
    // The result lies as far along the ray as the world object is from the camera.
    position = ray.origin + ray.direction * distance;
    return position;
}

}  // namespace Zestory

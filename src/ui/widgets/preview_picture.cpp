/*
 * Shows a camera's view inside an interface picture and carries taps on the picture back into the
 * scene. Refresh runs on every LateUpdate and when the camera changes, matching the render texture
 * to the picture's size in pixels. OnPointerClick uses the same rectangle to turn a tap into a
 * ray, while PictureWorldPoint maps the other way, from a scene point to a place on the picture.
 */
#include "ui/widgets/preview_picture.h"

#include <algorithm>
#include <cmath>

#include "engine/render/camera.h"
#include "engine/render/collider.h"
#include "engine/render/texture.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"

namespace Zestory {

ZESTORY_COMPONENT(PreviewPicture);

void PreviewPicture::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("picture", picture);
}

void PreviewPicture::SetCamera(Camera* value) {
    // The previous camera must let go of the texture, or it would keep drawing into it beside the
    // new one.
    if (camera && camera.Get() != value) camera->targetTexture.reset();
    camera = value ? Ref<Camera>(*value) : Ref<Camera>();
    Refresh();
}

// The result holds the lower left corner in x and y, the width in z and the height in w. It is all
// zeros without a rectangle or a canvas, which callers take as nothing to draw or hit.
Vec4 PreviewPicture::PixelRect() const {
    RectTransform* rect = picture->Object().GetRectTransform();
    Canvas* canvas = picture->Object().GetComponentInParent<Canvas>(true);
    if (!rect || !canvas) return {0, 0, 0, 0};
    const auto corners = rect->WorldCorners();  // bottom left, top left, top right, bottom right
    const Vec2 low = WorldToScreenPoint(canvas->RootCanvas(), corners[0]);
    const Vec2 high = WorldToScreenPoint(canvas->RootCanvas(), corners[2]);
    return {std::min(low.x, high.x), std::min(low.y, high.y), std::abs(high.x - low.x), std::abs(high.y - low.y)};
}

bool PreviewPicture::Refresh() {
    // Without a camera there is nothing to show; an empty picture would draw a white sheet.
    if (picture->IsEnabled() != bool(camera)) picture->SetEnabled(bool(camera));
    if (!camera) return false;
    const Vec4 rect = PixelRect();
    const int width = int(std::lround(rect.z));
    const int height = int(std::lround(rect.w));
    if (width <= 0 || height <= 0) return false;
    bool resized = false;
    if (!target) {
        target = std::make_shared<RenderTexture>(width, height, 24, 1);
    } else if (target->Size() != Vec2(float(width), float(height))) {
        target->SetSize(width, height);
        resized = true;
    }
    camera->targetTexture = target;
    if (picture->GetTexture() != target) picture->SetTexture(target);
    // Raised only when an existing texture changes size, not when it is first made, and after the
    // camera and picture both hold it.
    if (resized && Resized) Resized();
    return true;
}

std::optional<Vec3> PreviewPicture::PictureWorldPoint(const Vec3& sceneWorld) const {
    RectTransform* rect = picture->Object().GetRectTransform();
    if (!camera || !rect) return std::nullopt;
    const Vec3 viewport = camera->WorldToViewportPoint(sceneWorld);
    // A point level with or behind the camera has no place on the picture.
    if (viewport.z <= 0) return std::nullopt;
    const auto corners = rect->WorldCorners();  // bottom left, top left, top right, bottom right
    return corners[0] + (corners[3] - corners[0]) * viewport.x + (corners[1] - corners[0]) * viewport.y;
}

void PreviewPicture::LateUpdate() { Refresh(); }

void PreviewPicture::OnPointerClick(PointerEventData& event) {
    if (!camera || !camera->IsActiveAndEnabled()) return;
    const Vec4 rect = PixelRect();
    if (rect.z <= 0 || rect.w <= 0) return;
    // With the picture starting at x 100 and 400 wide, a tap at 200 gives 0.25.
    const Vec2 viewport{(event.position.x - rect.x) / rect.z, (event.position.y - rect.y) / rect.w};
    const Ray ray = camera->ViewportPointToRay(viewport);
    // Only layers that the camera draws and the default mask also includes can be hit.
    const LayerMask mask{camera->cullingMask.bits & Physics::DefaultMask().bits};
    const auto hit = Physics::Raycast(GetScene(), ray, camera->farClip - camera->nearClip, mask);
    if (!hit) return;
    // The nearest tap handler from the object hit up to the picture, as a tap on the screen finds it.
    for (SceneObject* object = &hit->collider->Object(); object && object != &Object(); object = object->Parent())
        for (Component* component : object->GetComponents<Component>())
            if (auto* handler = dynamic_cast<IPointerClickHandler*>(component);
                handler && component != this && component->IsActiveAndEnabled()) {
                handler->OnPointerClick(event);
                return;
            }
    // Reached only when something was hit but had no active handler; a tap that hits nothing has
    // already returned.
    if (UnhandledClick) UnhandledClick();
}

}  // namespace Zestory

/*
 * Fits a camera and its render texture to the on-screen rectangle of a raw image. `LateUpdate`
 * measures the picture, creates or resizes the texture and then places the camera, so later moves
 * or size changes of the picture are followed. The texture outlives a disabling and is attached
 * again by the next `LateUpdate`.
 */
#include "view/render/preview_stage.h"

#include <cmath>

#include "engine/render/camera.h"
#include "engine/render/layers.h"
#include "engine/render/texture.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "ui/widgets/chef_figure.h"

namespace Zestory {

ZESTORY_COMPONENT(PreviewStage);

void PreviewStage::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("picture", picture);
    fields.Required("stageCamera", stageCamera);
}

void PreviewStage::Stage(SceneObject& figure) { StageFigure(figure); }

void PreviewStage::LateUpdate() {
    RectTransform* rect = picture->Object().GetRectTransform();
    Canvas* canvas = picture->Object().GetComponentInParent<Canvas>();
    if (!rect || !canvas) return;
    const auto corners = rect->WorldCorners();  // bottom left, top left, top right, bottom right
    const Vec2 low = WorldToScreenPoint(canvas->RootCanvas(), corners[0]);
    const Vec2 high = WorldToScreenPoint(canvas->RootCanvas(), corners[2]);
    const int width = int(std::lround(std::abs(high.x - low.x)));
    const int height = int(std::lround(std::abs(high.y - low.y)));
    // A rectangle that rounds to no pixels cannot back a texture; the camera and texture stay as
    // they were.
    if (width <= 0 || height <= 0) return;
    if (!target) {
        target = std::make_shared<RenderTexture>(width, height, 24, 1);
        picture->SetTexture(target);
    } else if (target->Size() != Vec2(float(width), float(height))) {
        // Resizing the same object keeps the picture's reference to it valid, so `SetTexture` is
        // needed only once.
        target->SetSize(width, height);
    }
    Camera& camera = *stageCamera;
    camera.targetTexture = target;
    camera.orthographic = true;
    // Half the picture's height in world units: a left edge 600 long gives 300.
    camera.orthographicSize = glm::length(corners[1] - corners[0]) / 2;
    camera.nearClip = 1;
    // The picture's plane lies midway to the far plane, so figures may reach almost 2000 units to
    // either side of it.
    camera.farClip = CameraDistance * 2;
    const Vec3 centre = (corners[0] + corners[2]) * 0.5f;
    // Up crossed with right: an unrotated picture gives (0, 1, 0) x (1, 0, 0) = (0, 0, -1), so the
    // camera stands on the negative z side.
    const Vec3 back = glm::normalize(glm::cross(corners[1] - corners[0], corners[3] - corners[0]));
    Transform& t = camera.GetTransform();
    t.SetPosition(centre + back * CameraDistance);
    t.SetRotation(picture->GetTransform().Rotation());
}

void PreviewStage::Disabled() {
    if (stageCamera) stageCamera->targetTexture.reset();
}

}  // namespace Zestory

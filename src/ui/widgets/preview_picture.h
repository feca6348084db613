#pragma once
// A picture on an interface screen that a 3D camera draws into: the camera renders into a
// texture of the picture's size on the screen, so the 3D scene lies among the screen's layers
// (over its backdrop, under its buttons, and moving with the screen). A tap on the picture is
// passed on to what the camera shows at that point. A scene placed under the picture is told when
// the picture changes size, so that it can fit itself to the screen's new shape.

#include <functional>
#include <memory>
#include <optional>

#include "engine/input/pointer.h"
#include "engine/scene/component.h"

namespace Zestory {

class Camera;
class RenderTexture;
namespace UI {
class RawImage;
}

class PreviewPicture : public Component, public IPointerClickHandler {
public:
    // A tap that hit something with no tap handler of its own between it and the picture.
    std::function<void()> UnhandledClick;
    // The picture's size on the screen changed (the screen's did), after its texture followed.
    std::function<void()> Resized;

    // Without a camera the picture is hidden: an empty picture would draw a white sheet.
    void SetCamera(Camera* camera);
    Camera* GetCamera() const { return camera.Get(); }
    const RenderTexture* Target() const { return target.get(); }
    // Sizes the texture to the picture and hands it to the camera; false while there is nothing to draw.
    bool Refresh();
    // Where on the picture, as a world point of the interface, the camera shows that point of its
    // scene; none without a camera or behind it.
    std::optional<Vec3> PictureWorldPoint(const Vec3& sceneWorld) const;
    void OnPointerClick(PointerEventData& event) override;
    void Describe(Fields& fields) override;

protected:
    void LateUpdate() override;

private:
    // The picture's rectangle in screen pixels: x, y of its lower left corner, width, height.
    Vec4 PixelRect() const;

    Ref<UI::RawImage> picture;
    Ref<Camera> camera;
    std::shared_ptr<RenderTexture> target;
};

}  // namespace Zestory

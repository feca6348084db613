#pragma once
// Draws 3D figures that stand on an interface screen (the chefs on the finish podium) into the
// picture of a raw image. The figures are on the preview layer, which only the stage's own camera
// sees; that camera looks at the picture's rectangle from in front, orthographically, and renders
// into a texture of the picture's size on the screen, so the figures take their place among the
// interface's layers and are covered by what lies above the picture.

#include "engine/scene/component.h"
#include "engine/scene/math.h"

namespace Zestory {

class Camera;
class RenderTexture;
namespace UI {
class RawImage;
}

class PreviewStage : public Component {
public:
    // How far in front of the picture the camera stands, in the picture's world units.
    static constexpr float CameraDistance = 2000;

    // Puts a figure on the stage: it and everything under it only this camera draws.
    static void Stage(SceneObject& figure);
    const RenderTexture* Target() const { return target.get(); }
    void Describe(Fields& fields) override;

protected:
    void LateUpdate() override;
    void Disabled() override;

private:
    Ref<UI::RawImage> picture;
    Ref<Camera> stageCamera;
    std::shared_ptr<RenderTexture> target;
};

}  // namespace Zestory

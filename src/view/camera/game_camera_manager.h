#pragma once
// The scene's cameras: the main 3D camera with its controller, the interface camera and canvas.
// The rest of the game reaches them here (the cooks turn towards the main camera).

#include "core/singleton.h"
#include "view/camera/camera_controller.h"

namespace Zestory {

class Camera;
class Canvas;
class CanvasScaler;

class GameCameraManager : public SceneSingleton<GameCameraManager> {
public:
    void Describe(Fields& fields) override;

    // The controller on the main camera's object, looked up once.
    BaseCameraController* MainCameraController();
    Camera* MainCamera() const { return mainCamera.Get(); }
    Camera* UiCamera() const { return uiCamera.Get(); }

    Ref<Camera> mainCamera;
    Ref<Camera> uiCamera;
    Ref<Canvas> uiCanvas;
    Ref<CanvasScaler> uiCanvasScaler;

private:
    Ref<BaseCameraController> mainCameraController;
};

}  // namespace Zestory

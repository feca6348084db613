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
    // Jumps the active scene's main camera to a state of a kitchen form; nothing without a
    // manager or before the controller is initialised.
    static void ForceMainCamera(CameraState state, std::int32_t form);

    Ref<Camera> mainCamera;
    Ref<Camera> uiCamera;
    Ref<Canvas> uiCanvas;
    Ref<CanvasScaler> uiCanvasScaler;

private:
    Ref<BaseCameraController> mainCameraController;
};

}  // namespace Zestory

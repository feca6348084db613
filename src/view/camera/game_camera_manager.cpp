#include "view/camera/game_camera_manager.h"

#include "engine/render/camera.h"
#include "engine/scene/fields.h"
#include "engine/ui/canvas.h"

namespace Zestory {

void GameCameraManager::Describe(Fields& fields) {
    SceneSingleton::Describe(fields);
    fields.Required("mainCamera", mainCamera);
    fields.Optional("uiCamera", uiCamera);
    fields.Optional("uiCanvas", uiCanvas);
    fields.Optional("uiCanvasScaler", uiCanvasScaler);
}

BaseCameraController* GameCameraManager::MainCameraController() {
    if (!mainCameraController && mainCamera)
        mainCameraController = Ref<BaseCameraController>(mainCamera->GetComponent<BaseCameraController>());
    return mainCameraController.Get();
}

ZESTORY_COMPONENT(GameCameraManager);

}  // namespace Zestory

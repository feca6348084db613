/*
 * Finds the controller of the scene's main camera and passes forced state jumps on to it.
 * ForceMainCamera goes from the active scene to the singleton, then through MainCameraController,
 * and drops the request at the first link that is absent.
 */
#include "view/camera/game_camera_manager.h"

#include "engine/render/camera.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"

namespace Zestory {

void GameCameraManager::Describe(Fields& fields) {
    SceneSingleton::Describe(fields);
    fields.Required("mainCamera", mainCamera);
    fields.Optional("uiCamera", uiCamera);
    fields.Optional("uiCanvas", uiCanvas);
    fields.Optional("uiCanvasScaler", uiCanvasScaler);
}

// While the cached reference is empty, each call looks again; without a main camera the answer is
// null.
BaseCameraController* GameCameraManager::MainCameraController() {
    if (!mainCameraController && mainCamera)
        mainCameraController = Ref<BaseCameraController>(mainCamera->GetComponent<BaseCameraController>());
    return mainCameraController.Get();
}

void GameCameraManager::ForceMainCamera(CameraState state, std::int32_t form) {
    if (!Scene::Active() || !HasInstance()) return;
    if (BaseCameraController* camera = Instance()->MainCameraController())
        if (camera->IsInitialized()) camera->SetStateForce(state, form);
}

ZESTORY_COMPONENT(GameCameraManager);

}  // namespace Zestory

// The real game's cameras once it is in: the kitchen reaches the screen through the main 3D
// camera alone, seen from its anchor above the board.
#include <gtest/gtest.h>

#include "app_fixture.h"
#include "engine/render/camera.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"
#include "view/camera/game_camera_manager.h"

namespace Zestory {
namespace {

struct ScreenCameras : Testing::AppFixture {};

TEST_F(ScreenCameras, OnlyTheMainCameraDrawsTheWorldOverTheScreenAndItLooksDownOnTheBoard) {
    ASSERT_TRUE(LaunchToEntry());
    Scene& scene = GetWorld().scene;
    Camera* main = Camera::Main(scene);
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(GameCameraManager::HasInstance());
    EXPECT_EQ(main, GameCameraManager::Instance()->MainCamera());
    BaseCameraController* controller = GameCameraManager::Instance()->MainCameraController();
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(controller->IsInitialized());
    // High above the floor, looking down at it.
    EXPECT_GT(main->GetTransform().Position().y, 10);
    EXPECT_LT(main->GetTransform().Forward().y, -0.5f);

    // A screen camera drawn later than the main one would paint over its picture. The ground's
    // camera is one, drawn first.
    int others = 0;
    for (Camera* camera : scene.FindComponents<Camera>()) {
        if (camera == main || !camera->IsActiveAndEnabled() || camera->targetTexture) continue;
        ++others;
        EXPECT_TRUE(camera->depth < main->depth || !camera->cullingMask.Contains(Layers::Default))
            << camera->Object().Name() << " draws the world over the main camera";
    }
    EXPECT_GT(others, 0);
}

}  // namespace
}  // namespace Zestory

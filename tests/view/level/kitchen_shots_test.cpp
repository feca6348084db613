// The three kitchens' rooms, in both boards, seen by the game's camera at the three screen shapes:
// the whole kitchen must be on screen. With ZESTORY_VIEW_SHOTS=folder/ each frame is kept as a PNG.

#include <gtest/gtest.h>

#include <cstdlib>

#include "base/files.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/image.h"
#include "engine/render/render_fixture.h"
#include "engine/scene/scene.h"
#include "support/source_tree.h"
#include "view/camera/game_camera_manager.h"
#include "view/customers/queue_view.h"
#include "view/level/game_level_view.h"

namespace Zestory {
namespace {

// Checks what the game camera shows of three kitchens, each in form 1 and form 2, at three
// portrait screen sizes: 18 views per test. The fixture owns a stepped clock, a loop, the
// project's resources, a scene and its graphics, and every frame is run by hand. Both tests
// instantiate a level template, set it up as a pool would, force the camera into its game state
// and project world points to the viewport. One test wants the board and room inside the picture,
// the other wants arriving and leaving guests outside it. The checks need no window; only the
// pictures do.
constexpr const char* Kitchens[] = {"IceCream", "Burger", "HotDog"};
constexpr std::pair<int, int> Screens[] = {{540, 960}, {1080, 2340}, {768, 1024}};

// Member order matters: each member is built from those above it and destroyed before them.
struct KitchenShots : ::testing::Test {
    SteppedClock clock;
    Loop loop{clock, 3};
    Resources resources{Testing::SourceContent(), loop};
    Scene scene{loop, resources};
    Graphics graphics{scene};

    KitchenShots() {
        scene.MakeActive();
        graphics.SetQualityLevel(QualitySettings::High);
        // Without a shared window no device is attached. Frames then run without drawing, and the
        // projections are still checked.
        if (auto& w = Testing::SharedWindow::Get().window) graphics.AttachDevice(&w->Device());
    }
    void Frame() {
        // Time moves only here, 16 ms a frame, so results don't depend on how fast the machine is.
        clock.Advance(Millis(16));
        scene.RunFrame(graphics.Device() != nullptr);
    }
    // The points that must be seen: the board's outer corners, the front rope and plants, and the
    // sign's top over the back wall.
    static std::vector<Vec3> Extremes(SceneObject& form, const GridView& grid) {
        // Cells are centred on whole coordinates, so the board reaches half a cell beyond its
        // first and last centres. A board 10 cells wide spans x from -0.5 to 9.5.
        const float w = float(grid.Width()), h = float(grid.Height());
        std::vector<Vec3> points{
            {-0.5f, 0, -0.5f}, {w - 0.5f, 0, -0.5f}, {-0.5f, 0, h - 0.5f}, {w - 0.5f, 0, h - 0.5f}};
        for (const char* part : {"Room/PlantLeft", "Room/PlantRight", "Room/Post0", "Room/Post3"})
            points.push_back(form.Find(part)->GetTransform().Position());
        // The sign's position is raised by 1.7 to reach its top edge, the highest point tested on
        // it.
        points.push_back(form.Find("Room/Sign")->GetTransform().Position() + Vec3(0, 1.7f, 0));
        return points;
    }
};

TEST_F(KitchenShots, EveryKitchenFitsTheScreenInBothBoards) {
    GameCameraManager* cameras = GameCameraManager::Instance();
    ASSERT_NE(cameras, nullptr);
    BaseCameraController* controller = cameras->MainCameraController();
    ASSERT_NE(controller, nullptr);
    controller->Init();
    for (const char* kitchen : Kitchens)
        for (int form : {1, 2}) {
            SceneObject* made = scene.Instantiate(std::string("Restaurant/Arena/Levels/") + kitchen + "Level");
            ASSERT_NE(made, nullptr) << kitchen;
            auto& level = *made->GetComponent<GameLevelViewWithRenderSettingsV2>();
            // The level is instantiated directly, so the pool's call is made by hand. Init then
            // picks the form, which must happen before CurrentForm is read below.
            level.OnGetFromPool();
            level.Init(form);
            level.ShowView();
            KitchenFormView& shown = *level.GetKitchenView()->CurrentForm();
            for (const auto& [w, h] : Screens) {
                SCOPED_TRACE(std::string(kitchen) + " form " + std::to_string(form) + " at " + std::to_string(w) + "x" +
                             std::to_string(h));
                graphics.SetScreenSize(w, h);
                // The screen size is set first and the state forced after it, then a frame runs,
                // so the projection below belongs to this screen and form and not to the previous
                // pass.
                controller->SetStateForce(CameraState::Game, form);
                Frame();
                for (const Vec3& point : Extremes(shown.Object(), *shown.GridArena())) {
                    const Vec3 v = cameras->MainCamera()->WorldToViewportPoint(point);
                    // On screen means x and y from 0 to 1, edges included. The z test is needed
                    // too, since a point behind the camera can project to x and y within that
                    // range.
                    EXPECT_TRUE(v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1 && v.z > 0)
                        << "(" << point.x << ", " << point.y << ", " << point.z << ") shows at " << v.x << ", " << v.y;
                }
                const char* folder = std::getenv("ZESTORY_VIEW_SHOTS");
                if (folder && graphics.Device()) {
                    // Kitchen, form and size make the name unique, as in
                    // Burger_form2_768x1024.png, so no picture of a run replaces another.
                    const std::string file = std::string(kitchen) + "_form" + std::to_string(form) + "_" +
                                             std::to_string(w) + "x" + std::to_string(h) + ".png";
                    IOUtils::WriteBinaryFile(folder, file, EncodePng(graphics.Capture()));
                    std::printf("%s: %d draw calls, %d triangles\n", file.c_str(), graphics.LastFrame().drawCalls,
                                graphics.LastFrame().triangles);
                }
            }
            made->Destroy();
            // A frame runs after Destroy so that the old kitchen is gone before the next one is
            // made.
            Frame();
        }
}

// Guests appear and go away out of sight at every screen shape: a guest standing half cut by the
// frame where it came in, or cut in half as it vanishes, is what a player sees at once.
TEST_F(KitchenShots, GuestsComeInAndGoOutOfSight) {
    GameCameraManager* cameras = GameCameraManager::Instance();
    ASSERT_NE(cameras, nullptr);
    BaseCameraController* controller = cameras->MainCameraController();
    ASSERT_NE(controller, nullptr);
    controller->Init();
    // A guest's bounds about where it stands: shoulders, feet and the top of its head.
    constexpr float Reach = 0.5f, Height = 1.9f;
    for (const char* kitchen : Kitchens)
        for (int form : {1, 2}) {
            SceneObject* made = scene.Instantiate(std::string("Restaurant/Arena/Levels/") + kitchen + "Level");
            ASSERT_NE(made, nullptr) << kitchen;
            auto& level = *made->GetComponent<GameLevelViewWithRenderSettingsV2>();
            // The queue sits on the same object as the level view and supplies both places where
            // guests appear and vanish.
            auto& queue = *made->GetComponent<Customers::QueueView>();
            level.OnGetFromPool();
            level.Init(form);
            level.ShowView();
            for (const auto& [w, h] : Screens) {
                graphics.SetScreenSize(w, h);
                controller->SetStateForce(CameraState::Game, form);
                Frame();
                for (const auto& [where, at] :
                     {std::pair{"comes in", queue.GetSpawnPosition()}, std::pair{"goes out", queue.GetExitPosition()}})
                    for (float dx : {-Reach, Reach})
                        for (float dz : {-Reach, Reach})
                            for (float y : {0.0f, Height}) {
                                // Each place is tested at the eight corners of a box 1 wide, 1
                                // deep and 1.9 high. A guest at x = 4 is tried at x = 3.5 and x =
                                // 4.5, at floor and head height.
                                const Vec3 v = cameras->MainCamera()->WorldToViewportPoint(at + Vec3(dx, y, dz));
                                // The bounds are strict here: a corner exactly on the picture's
                                // edge, such as x = 1, counts as out of sight.
                                EXPECT_FALSE(v.x > 0 && v.x < 1 && v.y > 0 && v.y < 1)
                                    << kitchen << " form " << form << " at " << w << "x" << h << ": a guest " << where
                                    << " in sight, at " << v.x << ", " << v.y;
                            }
            }
            made->Destroy();
            Frame();
        }
}

}  // namespace
}  // namespace Zestory

#include <cmath>

#include "view/camera/camera_controller.h"

#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/ui/canvas.h"
#include "support/log_guard.h"
#include "view/camera/camera_mover.h"
#include "view/camera/game_camera_manager.h"
#include "view/level/cook_views.h"
#include "view/level/level_view_presenter.h"
#include "view/view_fixture.h"

namespace Zestory {
namespace {

// Kitchen type 1, form 1: Common at the origin, Game 10 up, looking straight down and 30 degrees
// tilted; a one-second Common -> Game transit with an ease, the rest by the default (2 s).
const char* Rig = R"(
GameCameraManager: {mainCamera: Main, uiCamera: Ui, uiCanvas: Ui/Screen, uiCanvasScaler: Ui/Screen}
Ui:
  Camera: {}
  Screen: {RectTransform: {}, Canvas: {}, CanvasScaler: {}}
Main:
  Camera: {fieldOfView: 40, main: true}
  CameraController:
    cameraRestaurantAnchors: Anchors
    defaultLerpTime: 2
    transits:
      - {from: Common, to: Game, lerpTime: 1, useOverrideFunction: true, overrideLerpFunction: easeInOutQuad}
      - {from: Edit, to: Game, lerpTime: 1, useOverrideCurves: true, relativePosY: [[0, 0], [0.5, 1], [1, 1]],
         relativeRot: [[0, 0], [0.5, 0], [1, 1]], relativeFOV: [[0, 0], [0.5, 0.25], [1, 1]],
         relativePosX: [[0, 0], [0.5, 0], [1, 1]], relativePosZ: [[0, 0], [0.5, 0.75], [1, 1]]}
Anchors:
  CameraRestaurantAnchors: {kitchenAnchors: [Anchors/Burger], selectCharacterAnchor: Anchors/Select}
  Select: {position: [3, 4, 5], CameraStateAnchorV2: {cameraState: Wardrobe, fov: 35}}
  Burger:
    CameraKitchenAnchors: {kitchenTypeId: 1, formAnchores: [Anchors/Burger/Small]}
    Small:
      CameraFormAnchors: {kitchenForm: 1, stateAnchores: [Anchors/Burger/Small/Common, Anchors/Burger/Small/Game, Anchors/Burger/Small/Edit, Anchors/Burger/Small/PreStart]}
      Common: {CameraStateAnchorV2: {cameraState: Common, fov: 40, farClipPlane: 60}}
      Game: {position: [0, 10, -4], rotation: [60, 0, 0], CameraStateAnchorV2: {cameraState: Game, fov: 30, farClipPlane: 80}}
      Edit: {position: [2, 5, 0], rotation: [90, 0, 0], CameraStateAnchor: {cameraState: Edit, fov: 50, isOrthographic: true, orthographicSize: 7}}
      PreStart: {CameraStateAnchorV2: {cameraState: PreStartGame, Offset: [0, 6, -4]}}
)";

struct CameraRig : Testing::ViewFixture {
    CameraRig() {
        files.Write("Singleton/GameCameraManager.yaml", Rig);
        manager = GameCameraManager::Instance();
        controller = manager->MainCameraController();
        controller->Init();
    }
    void Run(float seconds) {
        const int frames = int(std::lround(seconds * 10));
        Frames(frames, Millis(100));
    }
    Vec3 Position() const { return controller->GetTransform().Position(); }

    Graphics graphics{scene};
    GameCameraManager* manager = nullptr;
    BaseCameraController* controller = nullptr;
};

// The manager reaches each camera and the interface's canvas as its template names them.
TEST_F(CameraRig, TheManagerReachesItsCamerasAndCanvas) {
    SceneObject& rig = manager->Object();
    EXPECT_EQ(manager->MainCamera(), rig.Find("Main")->GetComponent<Camera>());
    EXPECT_EQ(manager->UiCamera(), rig.Find("Ui")->GetComponent<Camera>());
    EXPECT_EQ(manager->uiCanvas.Get(), rig.Find("Ui/Screen")->GetComponent<Canvas>());
    EXPECT_EQ(manager->uiCanvasScaler.Get(), rig.Find("Ui/Screen")->GetComponent<CanvasScaler>());
    EXPECT_NE(manager->uiCanvasScaler.Get(), nullptr);
}

// The tutorial's choice of a cook puts the camera at once on its own anchor, in that anchor's state;
// a rig without such an anchor says so and leaves the camera where it is.
TEST_F(CameraRig, TheCookChoiceOfTheTutorialPutsTheCameraOnItsAnchor) {
    controller->SetSelectCharacterTutorialState();
    EXPECT_EQ(Position(), Vec3(3, 4, 5));
    EXPECT_EQ(controller->CurrentState(), CameraState::Wardrobe);
    EXPECT_FLOAT_EQ(controller->Object().GetComponent<Camera>()->fieldOfView, 35);
    controller->cameraRestaurantAnchors = {};
    controller->GetTransform().SetPosition({0, 1, 0});
    Testing::ExpectLogError missing("Can't find camera anchor for character selection");
    controller->SetSelectCharacterTutorialState();
    EXPECT_EQ(missing.Count(), 1);
    EXPECT_EQ(Position(), Vec3(0, 1, 0));
}

// A glide that a reset stops leaves nothing behind: the next one runs exactly as a first one.
TEST_F(CameraRig, AGlideAfterAResetRunsAsAFirstOne) {
    Camera& camera = *controller->Object().GetComponent<Camera>();
    const auto glide = [&](CameraMover& mover, int steps) {
        mover.movementVelocity = {2, 0, 1};
        mover.StartInertia();
        const Vec3 from = camera.GetTransform().Position();
        for (int i = 0; i < steps; ++i) mover.UpdateInertia(0.05f);
        return camera.GetTransform().Position() - from;
    };
    CameraMover fresh;
    fresh.Init(camera);
    const Vec3 first = glide(fresh, 8);
    ASSERT_GT(first.x, 0.1f);
    CameraMover used;
    used.Init(camera);
    glide(used, 3);
    used.ResetInertia(AlignType::All);
    EXPECT_FALSE(used.HasInertia());
    const Vec3 again = glide(used, 8);
    EXPECT_NEAR(again.x, first.x, 1e-5f);
    EXPECT_NEAR(again.z, first.z, 1e-5f);
    // Without a new drag, a glide started after a reset has no speed to glide with.
    used.ResetInertia(AlignType::All);
    const Vec3 still = camera.GetTransform().Position();
    used.StartInertia();
    used.UpdateInertia(0.05f);
    EXPECT_EQ(camera.GetTransform().Position(), still);
}

// The ground meets a ray in front of its origin, or at the origin itself when that lies on it;
// a ray that runs along it or away from it meets nothing.
TEST(GroundPlane, MeetsARayInFrontOfItsOrigin) {
    const GroundPlane ground{{0, 1, 0}, 2};
    struct Case {
        Vec3 origin, direction;
        std::optional<Vec3> hit;
    };
    const Case cases[] = {
        {{1, 10, 3}, {0, -1, 0}, Vec3{1, 2, 3}}, {{0, 4, 0}, glm::normalize(Vec3{1, -1, 0}), Vec3{2, 2, 0}},
        {{5, 2, 5}, {0, -1, 0}, Vec3{5, 2, 5}},  {{1, 10, 3}, {0, 1, 0}, std::nullopt},
        {{1, 10, 3}, {1, 0, 0}, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto hit = ground.Hit(Ray{c.origin, c.direction});
        ASSERT_EQ(hit.has_value(), c.hit.has_value()) << c.origin.y << " " << c.direction.y;
        EXPECT_NEAR(glm::length(hit.value_or(Vec3(0)) - c.hit.value_or(Vec3(0))), 0, 1e-4f) << c.origin.y;
    }
}

// A push back on one axis stops the glide along that axis only; with nothing left on the other
// axis the glide is over.
TEST_F(CameraRig, AResetOnOneAxisStopsTheGlideAlongThatAxisOnly) {
    Camera& camera = *controller->Object().GetComponent<Camera>();
    struct Case {
        AlignType reset;
        Vec3 speed;
        bool glides;
        Vec3 direction;  // of what is left of the glide
    };
    const Case cases[] = {
        {AlignType::Horizontal, {2, 0, 1}, true, {0, 0, 1}}, {AlignType::Vertical, {2, 0, 1}, true, {1, 0, 0}},
        {AlignType::Horizontal, {2, 0, 0}, false, {}},       {AlignType::Vertical, {0, 0, 1}, false, {}},
        {AlignType::None, {2, 0, 1}, true, {2, 0, 1}},
    };
    for (const Case& c : cases) {
        CameraMover mover;
        mover.Init(camera);
        mover.movementVelocity = c.speed;
        mover.StartInertia();
        mover.ResetInertia(c.reset);
        EXPECT_EQ(mover.HasInertia(), c.glides) << int(c.reset) << " " << c.speed.x;
        const Vec3 from = camera.GetTransform().Position();
        mover.UpdateInertia(0.05f);
        const Vec3 moved = camera.GetTransform().Position() - from;
        if (!c.glides) {
            EXPECT_EQ(moved, Vec3(0)) << int(c.reset);
            continue;
        }
        ASSERT_GT(glm::length(moved), 0) << int(c.reset);
        EXPECT_NEAR(glm::length(glm::normalize(moved) - glm::normalize(c.direction)), 0, 1e-5f) << int(c.reset);
    }
    // A glide stopped whole stays stopped until the next release starts one: a drag's speed alone
    // moves nothing.
    const std::pair<AlignType, Vec3> stops[] = {
        {AlignType::All, {2, 0, 1}}, {AlignType::Vertical, {0, 0, 1}}, {AlignType::Horizontal, {2, 0, 0}}};
    for (const auto& [reset, speed] : stops) {
        CameraMover mover;
        mover.Init(camera);
        mover.movementVelocity = speed;
        mover.StartInertia();
        mover.ResetInertia(reset);
        mover.movementVelocity = {1, 0, 1};
        const Vec3 from = camera.GetTransform().Position();
        mover.UpdateInertia(0.05f);
        EXPECT_EQ(camera.GetTransform().Position(), from) << int(reset);
    }
    // A glide counts only once it is faster than its threshold.
    for (const auto& [speed, glides] : {std::pair{0.3f, false}, std::pair{0.31f, true}}) {
        CameraMover mover;
        mover.Init(camera);
        mover.movementVelocity = {0, 0, speed};
        mover.StartInertia();
        EXPECT_EQ(mover.HasInertia(), glides) << speed;
    }
}

// The ground under the view's centre is kept inside the corner markers, each axis on its own:
// the camera moves back by what the centre is over, and the answer names the axes it corrected.
TEST_F(CameraRig, TheViewIsPushedBackInsideTheMarkersAxisByAxis) {
    graphics.SetScreenSize(540, 960);
    Camera& camera = *controller->Object().GetComponent<Camera>();
    SceneObject& low = scene.CreateObject("Low");
    SceneObject& high = scene.CreateObject("High");
    low.GetTransform().SetPosition({-5, 0, -5});
    high.GetTransform().SetPosition({5, 0, 5});
    CameraMover mover;
    mover.Init(camera);
    mover.minWorldPoint = Ref<Transform>(low.GetTransform());
    mover.maxWorldPoint = Ref<Transform>(high.GetTransform());
    camera.GetTransform().SetRotation(Euler({90, 0, 0}));  // straight down
    struct Case {
        float x, z;
        AlignType moved;
        float toX, toZ;
    };
    const Case cases[] = {
        {0, 0, AlignType::None, 0, 0},     {7, 0, AlignType::Horizontal, 5, 0}, {-6, 1, AlignType::Horizontal, -5, 1},
        {1, 8, AlignType::Vertical, 1, 5}, {2, -9, AlignType::Vertical, 2, -5}, {7, 8, AlignType::All, 5, 5},
        {-8, -6, AlignType::All, -5, -5},  {-5, 5, AlignType::None, -5, 5},  // on the markers: inside
        {5, -5, AlignType::None, 5, -5},
    };
    for (const Case& c : cases) {
        camera.GetTransform().SetPosition({c.x, 10, c.z});
        EXPECT_EQ(mover.TryAlignBounds(), c.moved) << c.x << " " << c.z;
        EXPECT_NEAR(camera.GetTransform().Position().x, c.toX, 1e-3f) << c.x << " " << c.z;
        EXPECT_NEAR(camera.GetTransform().Position().z, c.toZ, 1e-3f) << c.x << " " << c.z;
    }
    // Without both markers, or without a camera, nothing is pushed.
    CameraMover unseen;
    unseen.minWorldPoint = mover.minWorldPoint;
    unseen.maxWorldPoint = mover.maxWorldPoint;
    EXPECT_EQ(unseen.Align(), AlignType::None) << "no camera";
    camera.GetTransform().SetPosition({9, 10, 9});
    for (const bool lowKept : {true, false}) {
        CameraMover half;
        half.Init(camera);
        (lowKept ? half.minWorldPoint : half.maxWorldPoint) = Ref<Transform>((lowKept ? low : high).GetTransform());
        EXPECT_EQ(half.TryAlignBounds(), AlignType::None) << lowKept;
        EXPECT_EQ(camera.GetTransform().Position(), Vec3(9, 10, 9)) << lowKept;
    }
}

// A drag moves the camera so that the ground stays under the finger, and the glide after it keeps
// the speed of the last step that took time: a step in the same frame moves but sets no speed.
TEST_F(CameraRig, ADragStepInNoTimeMovesTheCameraButKeepsTheGlidesSpeed) {
    graphics.SetScreenSize(540, 960);
    Camera& camera = *controller->Object().GetComponent<Camera>();
    camera.GetTransform().SetPosition({0, 10, 0});
    camera.GetTransform().SetRotation(Euler({90, 0, 0}));
    CameraMover mover;
    mover.Init(camera);
    mover.StartCameraMove({270, 480});
    mover.ProcessCameraMove({300, 480}, camera, 0.1f);
    const Vec3 moved = camera.GetTransform().Position();
    ASSERT_GT(std::abs(moved.x), 0.1f);
    const Vec3 speed = mover.movementVelocity;
    EXPECT_NEAR(speed.x, moved.x / 0.1f, 1e-3f);
    mover.ProcessCameraMove({330, 480}, camera, 0);
    EXPECT_NEAR(camera.GetTransform().Position().x, 2 * moved.x, 1e-3f);
    EXPECT_EQ(mover.movementVelocity, speed);
    mover.StartInertia();
    mover.UpdateInertia(0.05f);
    EXPECT_TRUE(std::isfinite(camera.GetTransform().Position().x));
    EXPECT_TRUE(mover.HasInertia());
    // A drag whose finger meets no ground (the camera looks up at the sky) moves nothing.
    camera.GetTransform().SetRotation(Euler({-90, 0, 0}));
    const Vec3 before = camera.GetTransform().Position();
    mover.StartCameraMove({270, 480});
    mover.ProcessCameraMove({300, 480}, camera, 0.1f);
    EXPECT_EQ(camera.GetTransform().Position(), before);
    EXPECT_EQ(mover.movementVelocity, speed);
}

// The level's presenter puts the main camera on the game's view of its form at once, or sends it
// there on the transit's glide.
TEST_F(CameraRig, TheLevelPutsOrSendsTheMainCameraToTheGamesView) {
    struct NoCooks final : ICookViews {
        Transform* CookView(std::uint32_t) override { return nullptr; }
        Transform* ChiefView() override { return nullptr; }
    } cooks;
    LevelViewPresenter level(cooks);
    level.ForceCameraToGame(1);
    EXPECT_FALSE(controller->IsLerping());
    EXPECT_NEAR(glm::length(Position() - Vec3(0, 10, -4)), 0, 0.01f) << "on the game's anchor at once";
    controller->SetStateForce(CameraState::Common, 1);
    level.MoveCameraToGame(1);
    Run(0.5f);
    EXPECT_TRUE(controller->IsLerping());
    Run(0.6f);
    EXPECT_FALSE(controller->IsLerping());
    EXPECT_NEAR(glm::length(Position() - Vec3(0, 10, -4)), 0, 0.01f) << "there after the glide";

    // Before the start the camera looks at the player's cook from its anchor's offset, or from the
    // anchor itself when the cook has no figure.
    struct OneCook final : ICookViews {
        Transform* cook = nullptr;
        Transform* CookView(std::uint32_t id) override { return id == 2 ? cook : nullptr; }
        Transform* ChiefView() override { return nullptr; }
    } one;
    SceneObject& figure = scene.CreateObject("Cook");
    figure.GetTransform().SetPosition({3, 0, 2});
    one.cook = &figure.GetTransform();
    LevelViewPresenter starting(one);
    starting.ForceCameraToPreStart(1, 2);
    EXPECT_NEAR(glm::length(Position() - Vec3(3, 6, -2)), 0, 0.01f);
    EXPECT_EQ(controller->CurrentState(), CameraState::PreStartGame);
    figure.GetTransform().SetPosition({1, 0, 1});
    starting.ForceCameraToPreStart(1, 5);
    EXPECT_NEAR(glm::length(Position() - Vec3(3, 6, -2)), 0, 0.01f) << "no figure: the anchor where it was";
}

// A transit with curves of its own moves each part of the view along its own curve: here the
// camera rises first, and only then turns.
TEST_F(CameraRig, ATransitsOwnCurvesPaceEachPartOfTheViewOnItsOwn) {
    controller->SetState(CameraState::Edit, 1);
    Run(2.1f);
    ASSERT_FALSE(controller->IsLerping());
    controller->SetState(CameraState::Game, 1);
    Run(0.5f);
    ASSERT_TRUE(controller->IsLerping());
    EXPECT_NEAR(Position().y, 10, 0.01f) << "risen by half time";
    EXPECT_NEAR(Position().x, 2, 0.01f) << "not moved aside yet";
    EXPECT_NEAR(Position().z, -3, 0.01f) << "three quarters of the way along";
    EXPECT_NEAR(EulerAngles(controller->GetTransform().Rotation()).x, 90, 0.5f) << "not turned yet";
    EXPECT_NEAR(controller->MainCamera()->fieldOfView, 50 - 20 * 0.25f, 0.05f);
    Run(0.6f);
    EXPECT_FALSE(controller->IsLerping());
    EXPECT_NEAR(EulerAngles(controller->GetTransform().Rotation()).x, 60, 0.5f);
    EXPECT_NEAR(glm::length(Position() - Vec3(0, 10, -4)), 0, 0.01f) << "on the game's anchor";
}

TEST_F(CameraRig, GlidesToAStateAndFinishesOnceOnTheAnchor) {
    EXPECT_EQ(controller->CurrentState(), CameraState::Common);
    int finished = 0;
    controller->SetState(CameraState::Game, 1, [&] { ++finished; });
    EXPECT_EQ(controller->MainCamera()->farClip, 80) << "the far plane applies at once";
    Run(0.2f);
    EXPECT_NEAR(Position().y, 10 * 2 * 0.2f * 0.2f, 0.01f) << "eased in, by the transit's own function";
    Run(0.3f);
    EXPECT_TRUE(controller->IsLerping());
    EXPECT_NEAR(Position().y, 5, 0.01f) << "half of the eased way at half time";
    EXPECT_EQ(finished, 0);
    Run(0.6f);
    EXPECT_FALSE(controller->IsLerping());
    EXPECT_EQ(finished, 1);
    EXPECT_NEAR(Position().y, 10, 1e-4f);
    EXPECT_NEAR(controller->MainCamera()->fieldOfView, 30, 1e-4f);
    Run(1);
    EXPECT_EQ(finished, 1);
}

// A glide ends on the frame whose time reaches its length exactly, not one frame later.
TEST_F(CameraRig, AGlideEndsOnTheFrameThatReachesItsLength) {
    int finished = 0;
    controller->SetState(CameraState::Game, 1, [&] { ++finished; });
    Frames(3, Millis(250));
    EXPECT_TRUE(controller->IsLerping());
    EXPECT_EQ(finished, 0);
    Frames(1, Millis(250));  // 1 s: the transit's length
    EXPECT_FALSE(controller->IsLerping());
    EXPECT_EQ(finished, 1);
    EXPECT_NEAR(Position().y, 10, 1e-4f);
}

TEST_F(CameraRig, ANewTransitionDropsTheEarlierFinishAndStartsWhereTheCameraIs) {
    int first = 0, second = 0;
    controller->SetState(CameraState::Game, 1, [&] { ++first; });
    Run(0.5f);
    const Vec3 halfway = Position();
    const float tilt = EulerAngles(controller->GetTransform().Rotation()).x;
    EXPECT_GT(tilt, 10);
    controller->SetState(CameraState::Common, 1, [&] { ++second; });  // by the default: 2 s
    Run(0.1f);
    EXPECT_LT(glm::length(Position() - halfway), 0.5f);
    EXPECT_NEAR(EulerAngles(controller->GetTransform().Rotation()).x, tilt, 5) << "it turns on from its tilt too";
    Run(2);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_NEAR(Position().y, 0, 1e-4f);
}

TEST_F(CameraRig, JumpsAndProjectionsAreImmediate) {
    controller->SetStateForce(CameraState::Edit, 1);
    EXPECT_EQ(Position(), Vec3(2, 5, 0));
    EXPECT_TRUE(controller->MainCamera()->orthographic);
    EXPECT_EQ(controller->MainCamera()->orthographicSize, 7);
    // Set up again mid-glide, the camera rests on the lobby's view and glides no further.
    controller->SetState(CameraState::Game, 1);
    Run(0.3f);
    controller->Init();
    EXPECT_FALSE(controller->IsLerping());
    Run(0.5f);
    EXPECT_EQ(Position(), Vec3(0));
    controller->OverrideCameraStateAnchor(CameraState::Game, 1, {2, 10, 1});
    controller->SetStateForce(CameraState::Game, 1);
    EXPECT_EQ(Position(), Vec3(2, 10, 1));
    EXPECT_FALSE(controller->MainCamera()->orthographic);
}

TEST_F(CameraRig, AMissingAnchorSkipsTheMoveButStillFinishes) {
    const Vec3 before = Position();
    int finished = 0;
    {
        Testing::ExpectLogError guard("Can't find camera anchor for state");
        controller->SetState(CameraState::Wardrobe, 1, [&] { ++finished; });
        controller->SetStateForce(CameraState::Game, 2);
    }
    EXPECT_EQ(finished, 0) << "never inside the call";
    Run(0.1f);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(Position(), before);
    EXPECT_EQ(controller->CurrentState(), CameraState::Common);
    Testing::ExpectLogError guard("Can't find camera anchor for kitchen");
    EXPECT_EQ(controller->GetStateCameraAnchor(CameraState::Game, 3, 1), nullptr);
}

TEST_F(CameraRig, ATallScreenLiftsOnlyTheStatesOfPlay) {
    // Each tenth of height over 16:9 lifts by a unit: 0.3889 over gives 3.889, 0.1 over exactly 1.
    // The Common view, tilted here so that a lift would show, stays where its anchor is.
    manager->Object().Find("Anchors/Burger/Small/Common")->GetTransform().SetEulerAngles({40, 0, 0});
    struct Case {
        int width, height;
        float lift;
    };
    for (const Case c : {Case{1080, 2340, 3.889f}, Case{900, 1690, 1.0f}}) {
        graphics.SetScreenSize(c.width, c.height);
        controller->SetStateForce(CameraState::Common, 1);
        EXPECT_EQ(Position(), Vec3(0)) << "a V2 anchor does not lift Common";
        controller->SetStateForce(CameraState::Game, 1);
        const Vec3 lifted = Position();
        EXPECT_NEAR(lifted.y, 10 + c.lift * std::sin(glm::radians(60.0f)), 0.01f) << c.height;
        EXPECT_LT(lifted.z, -4) << "and moved back " << c.height;
    }
    graphics.SetScreenSize(1536, 2048);  // 3:4 is wider than 16:9
    controller->SetStateForce(CameraState::Game, 1);
    EXPECT_EQ(Position(), Vec3(0, 10, -4));
}

TEST_F(CameraRig, AScreenWiderThanSixteenByNineNarrowsTheViewOfPlayToKeepItsWidth) {
    struct Case {
        int width, height;
        float gameFov;  // the Game anchor's 30 degrees, fitted
    };
    // 3:5 keeps 0.9375 of tan(15); 3:4 and a square keep no less than 0.8 of it.
    for (const Case& c : {Case{540, 960, 30}, Case{1080, 2340, 30}, Case{600, 1000, 28.2021f},
                          Case{768, 1024, 24.1976f}, Case{1000, 1000, 24.1976f}}) {
        graphics.SetScreenSize(c.width, c.height);
        controller->SetStateForce(CameraState::Game, 1);
        EXPECT_NEAR(controller->MainCamera()->fieldOfView, c.gameFov, 1e-3f) << c.width << "x" << c.height;
        controller->SetStateForce(CameraState::Common, 1);
        EXPECT_NEAR(controller->MainCamera()->fieldOfView, 40, 1e-4f) << "the lobby's view keeps its own";
        controller->SetState(CameraState::Game, 1);
        Run(1.1f);
        EXPECT_NEAR(controller->MainCamera()->fieldOfView, c.gameFov, 1e-3f) << "and a glide ends on the fitted one";
    }
}

TEST_F(CameraRig, AScreenThatChangesShapeRefitsTheViewItRestsOnUnlessTheViewWasMoved) {
    // A view jumped to rests on its anchor as one glided to does.
    graphics.SetScreenSize(540, 960);
    controller->SetStateForce(CameraState::Game, 1);
    Run(0.1f);
    graphics.SetScreenSize(768, 1024);
    Run(0.1f);
    EXPECT_NEAR(controller->MainCamera()->fieldOfView, 24.1976f, 1e-3f) << "jumped to";
    graphics.SetScreenSize(540, 960);
    controller->SetState(CameraState::Common, 1);
    Run(2.1f);
    controller->SetState(CameraState::Game, 1);
    Run(1.1f);
    graphics.SetScreenSize(768, 1024);
    Run(0.1f);
    EXPECT_NEAR(controller->MainCamera()->fieldOfView, 24.1976f, 1e-3f);
    graphics.SetScreenSize(1080, 2340);
    Run(0.1f);
    EXPECT_NEAR(controller->MainCamera()->fieldOfView, 30, 1e-4f);
    EXPECT_NEAR(Position().y, 10 + 3.889f * std::sin(glm::radians(60.0f)), 0.01f) << "lifted as if placed there";
    controller->GetTransform().SetPosition({1, 2, 3});
    graphics.SetScreenSize(540, 960);
    Run(0.1f);
    EXPECT_EQ(Position(), Vec3(1, 2, 3)) << "a view placed by someone else stays theirs";
}

}  // namespace
}  // namespace Zestory

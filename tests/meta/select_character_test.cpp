#include <gtest/gtest.h>

#include <cmath>

#include "engine/engine_fixture.h"
#include "engine/render/layers.h"
#include "meta/wardrobe/select_character_controller.h"
#include "meta_screens.h"
#include "ui/screens/wardrobe/select_character_environment.h"
#include "ui/screens/wardrobe/select_character_window.h"
#include "view/characters/character_preview.h"

namespace Zestory {
namespace {

using Meta::SelectCharacter::SelectCharacterController;
using Frame = CharacterSwipeReader::Frame;

struct RecordedActions : ISelectCharacterActions {
    std::vector<std::string> calls;
    float lastSpeed = 0, lastDeltaX = 0;
    void ChooseNextCharacter() override { calls.push_back("next"); }
    void ChoosePreviousCharacter() override { calls.push_back("previous"); }
    void RotateToNearestCharacter() override { calls.push_back("nearest"); }
    void RotatePlatform(float deltaX, float) override {
        lastDeltaX = deltaX;
        calls.push_back("rotate");
    }
    void StopPlatformRotate() override { calls.push_back("stop"); }
    void ProcessFastSwipe(float speed) override {
        lastSpeed = speed;
        calls.push_back(speed > 0 ? "flick+" : "flick-");
    }
};

Frame Press(float x) {
    return {.pressed = true, .held = true, .position = {x, 500}, .deltaTime = 0.016f, .screenWidth = 1000};
}
Frame Hold(float x, float dt = 0.016f) {
    return {.held = true, .position = {x, 500}, .deltaTime = dt, .screenWidth = 1000};
}
Frame Release(float x) { return {.released = true, .position = {x, 500}, .deltaTime = 0.016f, .screenWidth = 1000}; }

// A screen point as a fraction of the screen; a screen with no width or height gives the origin.
TEST(CharacterSwipe, AScreenPointIsAFractionOfTheScreenAndOfNoScreenTheOrigin) {
    const std::tuple<Vec2, Vec2, Vec2> cases[] = {
        {{270, 240}, {540, 960}, {0.5f, 0.25f}},
        {{270, 240}, {0, 960}, {0, 0}},
        {{270, 240}, {540, 0}, {0, 0}},
        {{270, 240}, {-540, 960}, {0, 0}},
    };
    for (const auto& [point, screen, fraction] : cases)
        EXPECT_EQ(SelectCharacterWindow::GetScreenPositionNorm(point, screen), fraction) << screen.x << "x" << screen.y;
}

// What a press, some frames and a release lead to.
TEST(CharacterSwipe, PressesDragsAndReleasesBecomeThePlatformsCalls) {
    struct Case {
        const char* what;
        std::vector<Frame> frames;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        // A press far from the screen's corner, released a frame later, no longer flicks from (0, 0).
        {"press then quick release", {Press(600), Hold(598), Release(598)}, {"stop"}},
        {"tap within the threshold", {Press(500), Hold(505), Release(505)}, {"stop"}},
        {"slow drag left",
         {Press(500), Hold(495), Hold(490), Hold(485), Hold(480), Hold(475), Release(475)},
         {"stop", "rotate", "rotate", "rotate", "nearest"}},
        {"flick to the left", {Press(500), Hold(480), Hold(440), Release(440)}, {"stop", "rotate", "rotate", "flick+"}},
        {"flick to the right",
         {Press(500), Hold(520), Hold(560), Release(560)},
         {"stop", "rotate", "rotate", "flick-"}},
        // The flick's last frame took no time: the speed before it stands, no division by 0.
        {"zero-length frame",
         {Press(500), Hold(460), Hold(450, 0), Release(450)},
         {"stop", "rotate", "rotate", "flick+"}},
        // A frame that knows no screen width measures no speed either.
        {"no screen width",
         {Press(500),
          Hold(460),
          {.held = true, .position = {450, 500}, .deltaTime = 0.016f, .screenWidth = 0},
          Release(450)},
         {"stop", "rotate", "rotate", "flick+"}},
        {"release without a press", {Hold(500), Release(400)}, {}},
        // A click pressed and released within one slow frame stops nothing: the arrow it hit turns on.
        {"click within one frame", {{.pressed = true, .released = true, .position = {500, 500}}}, {}},
    };
    for (const auto& c : cases) {
        CharacterSwipeReader reader;
        RecordedActions actions;
        for (const Frame& frame : c.frames) reader.Step(frame, actions);
        EXPECT_EQ(actions.calls, c.calls) << c.what;
        EXPECT_TRUE(std::isfinite(actions.lastSpeed)) << c.what;
        EXPECT_FALSE(reader.IsPointerDown()) << c.what;
    }
}

TEST(CharacterSwipe, TheFirstMovementIsMeasuredFromThePress) {
    CharacterSwipeReader reader;
    RecordedActions actions;
    reader.Step(Press(600), actions);
    reader.Step(Hold(580), actions);
    EXPECT_FLOAT_EQ(actions.lastDeltaX, 20);
    EXPECT_NEAR(reader.SpeedNormalized(), 20 / 0.016f / 1000, 1e-4f);
}

// A window closed mid-flick forgets it: the next press, released a frame later, measured no speed
// of its own and turns to the nearest chef, not the old flick's way.
TEST(CharacterSwipe, AResetDragLeavesNoSpeedForTheNextRelease) {
    CharacterSwipeReader reader;
    RecordedActions actions;
    reader.Step(Press(500), actions);
    reader.Step(Hold(440), actions);
    ASSERT_GT(reader.SpeedNormalized(), reader.fastSwipeSpeedNormalized);
    reader.Reset();
    EXPECT_FALSE(reader.IsPointerDown());
    EXPECT_EQ(reader.SpeedNormalized(), 0);
    actions.calls.clear();
    reader.Step(Press(500), actions);
    reader.Step(Release(440), actions);
    EXPECT_EQ(actions.calls, (std::vector<std::string>{"stop", "nearest"}));
}

// A turn of no duration stands the platform at its angle and reports it done at once; one with a
// duration gets there by its end.
struct Platform : Testing::SceneFixture {};
TEST_F(Platform, ATurnOfNoTimeIsDoneAtOnceAndATimedOneByItsEnd) {
    auto& platform = scene.CreateObject("Platform").AddComponent<RotatablePlatform>();
    const auto yaw = [&] { return EulerAngles(platform.GetTransform().LocalRotation()).y; };
    int done = 0;
    platform.RotateToTargetAngle(40, 0, [&] { ++done; });
    EXPECT_EQ(done, 1);
    EXPECT_NEAR(yaw(), 40, 1e-3f);
    EXPECT_FALSE(platform.IsRotating());
    platform.RotateToTargetAngle(70, 0.5f, [&] { ++done; });
    EXPECT_TRUE(platform.IsRotating());
    Frames(10, Millis(20));
    EXPECT_EQ(done, 1);
    EXPECT_GT(yaw(), 40.5f);
    EXPECT_LT(yaw(), 69.5f);
    Frames(30, Millis(20));
    EXPECT_EQ(done, 2);
    EXPECT_NEAR(yaw(), 70, 1e-3f);
    EXPECT_FALSE(platform.IsRotating());
}

TEST(CharacterCircle, ChefsStandInIntegerStepsOfTheCircle) {
    const float four[] = {0, -90, -180, -270};
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(SelectCharacterController::RotationAngleOf(i, 4), four[i]);
    for (int i = 0; i < 7; ++i) EXPECT_FLOAT_EQ(SelectCharacterController::RotationAngleOf(i, 7), -51.0f * float(i));
}

// ---- on the real interface ----

struct ChefChoice : Testing::MetaScreens {
    SelectCharacterController controller;
    SelectCharacterWindow* window = nullptr;
    void Open(std::vector<SvConfigCommon::SkinID> skins, int frames = 30) {
        Put(SvConfigCommon::ConfigDataTypeSkins, R"(Tiers { ID: 1 RarityTypeID: Common
            Skins { SkinID: SkinIDGirlGinger LocKey: 'skin_girl_ginger' }
            Skins { SkinID: SkinIDBoyPretty LocKey: 'skin_boy_pretty' } })");
        Start("");
        window = ui->GetWindow<SelectCharacterWindow>();
        ASSERT_NE(window, nullptr);
        controller.Init(std::move(skins));
        controller.OpenWindow();
        Frames(frames);
    }
    float PlatformYaw() {
        const Vec3 f = controller.Platform()->GetTransform().LocalRotation() * Axis::Forward;
        return glm::degrees(std::atan2(f.x, f.z));
    }
};

const std::vector<SvConfigCommon::SkinID> FourChefs = {
    SvConfigCommon::SkinIDGirlGinger, SvConfigCommon::SkinIDBoyHelper, SvConfigCommon::SkinIDGirlConfident,
    SvConfigCommon::SkinIDBoyPretty};

TEST_F(ChefChoice, ArrowsWrapAroundAndASnapLeavesTheChefInFrontChosen) {
    Open(FourChefs);
    ASSERT_EQ(controller.Characters().size(), 4u);
    EXPECT_FALSE(window->PlayObject().ActiveSelf());
    // Until one is chosen every chef stands greyed; the chosen one is shown in its own colours.
    const auto red = [&] {
        CharacterPreview& chef = *controller.Characters()[0].Preview;
        return chef.Renderers().at(0)->GetMaterial().GetColor("_Color").r;
    };
    const float greyed = red();
    const SceneObject& namePlate = *window->Object().Find("Safe/Name");
    EXPECT_FALSE(namePlate.ActiveSelf()) << "no name before a chef is chosen";
    controller.SelectDefaultCharacter();
    Frames(20);
    EXPECT_NEAR(greyed, red() * SelectCharacterController::DisableColor.r, 1e-3f);
    EXPECT_TRUE(window->PlayObject().ActiveSelf());
    // The chef in front is named over the platform.
    EXPECT_TRUE(namePlate.ActiveSelf());
    EXPECT_EQ(window->ChefName()->GetText(), "Ginger");
    EXPECT_TRUE(controller.Characters()[0].Preview->IsSelected());
    ShootAll("select_character_window");

    controller.ChoosePreviousCharacter();  // from the first to the last
    Frames(30);
    EXPECT_EQ(controller.CharacterIndex(), 3);
    EXPECT_EQ(window->ChefName()->GetText(), "Leo");
    EXPECT_FLOAT_EQ(controller.RotationY(), 270);
    EXPECT_TRUE(controller.Characters()[3].Preview->IsSelected());
    EXPECT_FALSE(controller.Characters()[0].Preview->IsSelected());
    controller.ChooseNextCharacter();  // and back round to the first
    Frames(30);
    EXPECT_EQ(controller.CharacterIndex(), 0);
    EXPECT_NEAR(std::fmod(controller.RotationY(), 360.0f), 0, 1e-3f);
    EXPECT_TRUE(controller.Characters()[0].Preview->IsSelected());
    EXPECT_FALSE(controller.Characters()[3].Preview->IsSelected());
    controller.ProcessFastSwipe(0.9f);
    Frames(30);
    EXPECT_EQ(controller.CharacterIndex(), 1);
    controller.ProcessFastSwipe(0);
    Frames(30);
    EXPECT_EQ(controller.CharacterIndex(), 0);
    // The lobby's lesson turns the platform to the player's own chef, and the chef in front is chosen.
    controller.RotateToCharacter(controller.Characters()[2].SkinId);
    Frames(30);
    EXPECT_EQ(controller.CharacterIndex(), 2);
    EXPECT_FLOAT_EQ(controller.RotationY(), -controller.Characters()[2].RotationAngle);
    EXPECT_TRUE(controller.Characters()[2].Preview->IsSelected());
    controller.RotateToCharacter(controller.Characters()[0].SkinId);
    Frames(30);

    std::vector<SvConfigCommon::SkinID> chosen;
    controller.OnSelectCharacter.Add(controller, [&](SvConfigCommon::SkinID skin) { chosen.push_back(skin); });
    Tap(*window->PlayObject().GetRectTransform());
    EXPECT_EQ(chosen, (std::vector{SvConfigCommon::SkinIDGirlGinger}));
    EXPECT_TRUE(ui->IsOpenedWindow<SelectCharacterWindow>());  // the window does not close itself
}

// The first chef, chosen for the player after another stood in front, is where a drag starts from:
// the platform does not jump back to the chef before.
TEST_F(ChefChoice, ADragAfterTheFirstChefIsChosenForThePlayerTurnsFromIt) {
    Open(FourChefs);
    controller.SelectDefaultCharacter();
    Frames(2);
    const float first = PlatformYaw();
    controller.ChooseNextCharacter();
    Frames(30);
    ASSERT_GT(std::abs(std::remainder(PlatformYaw() - first, 360.0f)), 45);
    controller.SelectDefaultCharacter();
    Frames(2);
    EXPECT_NEAR(std::remainder(PlatformYaw() - first, 360.0f), 0, 1e-3f);
    controller.RotatePlatform(1, 1.0f / 60);
    EXPECT_NEAR(std::remainder(PlatformYaw() - first, 360.0f), 0, 1) << "a one-point drag turns it a little";
}

// Every chef on the platform looks the way the one in front does, at the player, and keeps doing
// so where the platform turns it: none shows its back.
// From the moment the platform is set up, before its first frame.
TEST_F(ChefChoice, EveryChefFacesThePlayerWhereverThePlatformTurnsIt) {
    Open(FourChefs, 0);
    ASSERT_EQ(controller.Characters().size(), 4u);
    // Facing the way the platform first faces, toward the stage's camera.
    const Vec3 front = controller.Platform()->GetTransform().Forward();
    for (const int turns : {0, 1, 2, 3}) {
        if (turns == 1) Frames(30);
        if (turns > 1) {
            controller.ChooseNextCharacter();
            Frames(30);
        }
        for (const auto& chef : controller.Characters()) {
            const Vec3 facing = chef.Preview->GetTransform().Forward();
            EXPECT_GT(glm::dot(facing, front), 0.999f) << "after " << turns << " turns";
        }
    }
}

// Seen by the stage's camera, the platform shows whole on the stage's picture, and the chef behind
// stands clear of the one in front: all of it but its shoes shows above the front chef's hat, at
// every shape of the screen.
TEST_F(ChefChoice, ThePlatformShowsWholeAndTheChefBehindOverTheOneInFront) {
    Open(FourChefs);
    controller.SelectDefaultCharacter();
    Frames(30);
    ASSERT_EQ(controller.Characters().size(), 4u);
    const Camera& camera = *window->Object().Find("Stage/StageCamera")->GetComponent<Camera>();
    // The outline on the stage's picture of these parts, from the corners of each.
    const auto outline = [&](const auto& parts) {
        Bounds box{Vec3(1e9f), Vec3(-1e9f)};
        for (const MeshRenderer* part : parts) {
            const Bounds local = part->GetMesh()->GetBounds();
            const Bounds world = local.Transformed(part->GetTransform().LocalToWorld());
            for (int corner = 0; corner < 8; ++corner) {
                const Vec3 point{corner & 1 ? world.max.x : world.min.x, corner & 2 ? world.max.y : world.min.y,
                                 corner & 4 ? world.max.z : world.min.z};
                box.Encapsulate(camera.WorldToScreenPoint(point));
            }
        }
        return box;
    };
    const SceneObject& platform = *window->Object().Find("Stage/Environment");
    // Only the stage's camera draws the platform and its chefs: every part is on the preview layer.
    ASSERT_EQ(platform.ChildCount(), 1u);
    std::vector<const SceneObject*> parts{&platform.GetChild(0)};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        EXPECT_EQ(parts[i]->layer, Layers::Preview) << parts[i]->Name();
        for (std::size_t c = 0; c < parts[i]->ChildCount(); ++c) parts.push_back(&parts[i]->GetChild(c));
    }
    EXPECT_GT(parts.size(), 5u);
    constexpr float HiddenAtMost = 0.2f;  // its shoes, behind the hat
    for (const auto& [w, h] : Testing::ShotSizes) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        graphics.SetScreenSize(w, h);
        Frames(2);
        const Bounds stage = outline(platform.GetComponentsInChildren<MeshRenderer>());
        const Vec2 picture = camera.TargetSize();
        EXPECT_GE(stage.min.x, 0);
        EXPECT_GE(stage.min.y, 0) << "the platform's near rim is cut off";
        EXPECT_LE(stage.max.x, picture.x);
        EXPECT_LE(stage.max.y, picture.y);
        const Bounds front = outline(controller.Characters()[0].Preview->Renderers());
        const Bounds back = outline(controller.Characters()[2].Preview->Renderers());
        ASSERT_LT(back.min.x, front.max.x) << "the chef behind stands right behind the one in front";
        const float height = back.max.y - back.min.y;
        ASSERT_GT(height, 0);
        EXPECT_LE((front.max.y - back.min.y) / height, HiddenAtMost);
    }
    graphics.SetScreenSize(540, 960);
}

TEST_F(ChefChoice, SwipesAreReadOnlyWhileSwitchedOnAndTheCloseClearsThePlatform) {
    Open(FourChefs);
    controller.SelectDefaultCharacter();
    const float before = PlatformYaw();
    auto drag = [&](float from, float to) {
        input.PointerDown(0, {from, 480});
        Frames(1);
        for (int i = 1; i <= 10; ++i) {
            input.PointerMove(0, {from + (to - from) * float(i) / 10, 480});
            Frames(1);
        }
        input.PointerUp(0, {to, 480});
        Frames(40);
    };
    drag(400, 150);
    EXPECT_FLOAT_EQ(PlatformYaw(), before);
    EXPECT_EQ(controller.CharacterIndex(), 0);
    controller.ActivateCharacterSwipe(true);
    drag(400, 150);  // a fast swipe to the left: the next chef
    EXPECT_EQ(controller.CharacterIndex(), 1);
    EXPECT_FLOAT_EQ(controller.RotationY(), 90);

    ui->CloseTopWindow();
    Frames(30);
    EXPECT_TRUE(controller.Characters().empty());
    EXPECT_EQ(controller.Platform(), nullptr);
    EXPECT_FALSE(window->IsSwipeActivated());
}

// A mouse click often falls within one frame: the arrow's turn must still run to the chef it chose.
TEST_F(ChefChoice, AnArrowClickedWithinOneFrameTurnsToTheChefItChose) {
    Open(FourChefs);
    controller.SelectDefaultCharacter();
    controller.ActivateCharacterSwipe(true);
    Frames(20);
    const float before = PlatformYaw();
    const auto corners = window->Object().Find("Safe/Right")->GetRectTransform()->WorldCorners();
    const Vec3 centre = (corners[0] + corners[2]) * 0.5f;
    input.PointerDown(0, {centre.x, centre.y});
    input.PointerUp(0, {centre.x, centre.y});
    Frames(30);
    EXPECT_EQ(controller.CharacterIndex(), 1);
    EXPECT_TRUE(controller.Characters()[1].Preview->IsSelected());
    EXPECT_NEAR(std::remainder(PlatformYaw() - before - 90, 360.0f), 0, 0.5f);
}

// The same slow drag turns the platform as far on a slow machine as on a fast one.
TEST_F(ChefChoice, ADragTurnsThePlatformByTheFingersTravelAtAnyFrameRate) {
    Open(FourChefs);
    controller.SelectDefaultCharacter();
    controller.ActivateCharacterSwipe(true);
    Frames(20);
    std::vector<float> turns;
    for (Millis step : {Millis(16), Millis(50)}) {
        input.PointerDown(0, {300, 480});
        Frames(1, step);
        const float start = controller.RotationY();
        for (int i = 1; i <= 6; ++i) {
            input.PointerMove(0, {300 - 10.0f * float(i), 480});
            Frames(1, step);
        }
        turns.push_back(controller.RotationY() - start);
        input.PointerUp(0, {240, 480});
        Frames(40);
    }
    ASSERT_EQ(turns.size(), 2u);
    // The first ten points stay within the drag threshold; the fifty after it, on a screen 540
    // wide, turn the platform by the drag's speed over that share of the width.
    EXPECT_NEAR(turns[0], 50.0f / 540 * SelectCharacterController::RotationSpeed * 1000 / 60, 0.005f);
    EXPECT_NEAR(turns[1], turns[0], 0.01f);
    // On a window of a single pixel's width a point is the whole width.
    graphics.SetScreenSize(1, 960);
    Frames(1);
    const float before = controller.RotationY();
    controller.RotatePlatform(1, 0.016f);
    EXPECT_NEAR(controller.RotationY() - before, SelectCharacterController::RotationSpeed * 1000 / 60, 0.01f);
    graphics.SetScreenSize(540, 960);
}

// A slow drag let go between two chefs snaps to the chef nearest the front.
TEST_F(ChefChoice, ADragLetGoSnapsToTheNearestChef) {
    Open(FourChefs);
    controller.SelectDefaultCharacter();
    controller.RotateToNearestCharacter();  // let go with no drag at all
    Frames(30);
    EXPECT_EQ(controller.CharacterIndex(), 0) << "the first chef stays";
    struct Case {
        float turn;  // degrees dragged from the first chef
        int chef;
    };
    for (const Case c : {Case{30, 0}, Case{-30, 0}, Case{70, 1}, Case{120, 1}, Case{160, 2}, Case{-100, 3}}) {
        controller.SelectDefaultCharacter();
        Frames(5);
        controller.StopPlatformRotate();
        const float start = controller.RotationY();
        const float step = c.turn > 0 ? 1.0f : -1.0f;
        while (std::abs(controller.RotationY() - start) < std::abs(c.turn)) controller.RotatePlatform(step, 0.016f);
        controller.RotateToNearestCharacter();
        Frames(30);
        EXPECT_EQ(controller.CharacterIndex(), c.chef) << c.turn;
        EXPECT_TRUE(controller.Characters()[std::size_t(c.chef)].Preview->IsSelected()) << c.turn;
    }
}

// A finger that stops a turn under way holds the platform where it stands: a drag goes on from
// there rather than from the chef the turn left.
TEST_F(ChefChoice, AStoppedTurnIsDraggedOnFromWhereThePlatformStands) {
    Open(FourChefs);
    controller.SelectDefaultCharacter();
    Frames(30);
    controller.ChooseNextCharacter();
    Frames(6);
    controller.StopPlatformRotate();
    const float stopped = PlatformYaw();
    controller.RotatePlatform(0, 0.016f);
    EXPECT_NEAR(std::remainder(PlatformYaw() - stopped, 360.0f), 0, 0.5f);
    // So also for a platform stopped facing any chef, more than half a turn either way.
    for (std::size_t chef = 0; chef < controller.Characters().size(); ++chef) {
        controller.RotateToCharacter(controller.Characters()[chef].SkinId);
        Frames(30);
        controller.StopPlatformRotate();
        const float standing = PlatformYaw();
        controller.RotatePlatform(0, 0.016f);
        EXPECT_NEAR(std::remainder(PlatformYaw() - standing, 360.0f), 0, 0.1f) << "chef " << chef;
    }
}

TEST_F(ChefChoice, WithNoChefsThePlatformStandsEmptyAndNothingCanBeChosen) {
    Open({});
    controller.SelectDefaultCharacter();
    controller.ChooseNextCharacter();
    controller.ProcessFastSwipe(1);
    Frames(20);
    EXPECT_FALSE(window->PlayObject().ActiveSelf());
    std::vector<SvConfigCommon::SkinID> chosen;
    controller.OnSelectCharacter.Add(controller, [&](SvConfigCommon::SkinID skin) { chosen.push_back(skin); });
    window->Choose();  // a press that was on its way as the chefs went
    EXPECT_TRUE(chosen.empty());
    ShootAll("select_character_window_empty");
}

}  // namespace
}  // namespace Zestory

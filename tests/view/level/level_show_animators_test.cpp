// The duel's two score bars are coloured by the side that the player's cook stands on.
#include "view/level/level_show_animators.h"

#include <gtest/gtest.h>

#include "actors/characters/base_character.h"
#include "actors/characters/character_controller.h"
#include "engine/animation/animator.h"
#include "engine/assets/resources.h"
#include "engine/engine_fixture.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "kitchen/devices/device_controller.h"
#include "level/level_fixture.h"
#include "support/source_tree.h"
#include "view/animators/material_animators.h"
#include "view/base/kitchen_view_presenter.h"
#include "view/devices/simple_device_views.h"
#include "view/viewed_kitchen.h"

namespace Zestory::Core::Views {
namespace {

// Tests the animators that dress a level for its show: the duel's coloured score bars, and the
// cooking show's stage, lights, cameras and studio tables. The duel picks bar materials in
// PostInitialize from the column of the player's cell. The cooking show goes from its zebra lights
// to the ring lights at LevelStart, then back once the ring's listener has counted its loops. Most
// tests write small YAML templates, instantiate them, call the show's methods in the order a level
// would and read back animator states, enabled flags and colour transitions.
TEST(ChefDuelBars, ThePlayersOwnSideIsRedAndAnAbsentBarIsSkipped) {
    Testing::LevelWorld world;
    std::unique_ptr<OfflineLevelBuilder> builder;
    GameLevel* level = Testing::BuildLevelOne(world.context, builder);
    ASSERT_NE(level, nullptr);
    SteppedClock clock;
    Loop loop{clock, 5};
    Resources resources{Testing::SourceContent(), loop};
    Scene scene{loop, resources};
    scene.MakeActive();
    const auto red = std::make_shared<Material>();
    const auto blue = std::make_shared<Material>();
    BaseCharacter& player = *level->GetCharacterController()->GetPlayer();
    // Columns below half are the left side, the rest the right. With a width of 10, half is 5:
    // columns 0 and 4 give a red left bar, column 5 a blue one.
    const int half = level->GetGrid().Width() / 2;
    struct Case {
        int x;
        bool withLeftBar;
        const Material* left;  // null: no bar there
        const Material* right;
    };
    const Case cases[] = {
        {0, true, red.get(), blue.get()},
        {half - 1, true, red.get(), blue.get()},
        {half, true, blue.get(), red.get()},  // the first column of the right half
        {half, false, nullptr, red.get()},
    };
    for (const Case& c : cases) {
        // The player must stand on its cell before PostInitialize, which reads the side from
        // there.
        player.GetPathFollower().SetCell(level->GetGrid().GetCell(c.x, 1));
        // Every case gets a new animator and new bars, so no material can carry over from the case
        // before.
        auto& duel = scene.CreateObject("Duel").AddComponent<ChefDuelLevelAnimator>();
        duel.redBarCounterMaterial = red;
        duel.blueBarCounterMaterial = blue;
        MeshRenderer& right = scene.CreateObject("Right").AddComponent<MeshRenderer>();
        duel.rightBarCounter = Ref<MeshRenderer>(right);
        // When it stays null the animator's leftBarCounter is left unset too, and PostInitialize
        // must still colour the right bar.
        MeshRenderer* left = nullptr;
        if (c.withLeftBar) {
            left = &scene.CreateObject("Left").AddComponent<MeshRenderer>();
            duel.leftBarCounter = Ref<MeshRenderer>(*left);
        }
        duel.PostInitialize(*level);
        if (left) {
            // Compares addresses: the bar must carry the very material given to the animator, not
            // an equal copy.
            EXPECT_EQ(left->SharedMaterial(), c.left) << "x " << c.x;
        }
        EXPECT_EQ(right.SharedMaterial(), c.right) << "x " << c.x;
    }
    scene.Clear();
}

// The duel's bars take their two materials from the show's template.
using ChefDuelTemplate = Testing::SceneFixture;

TEST_F(ChefDuelTemplate, TheBarsMaterialsComeFromTheTemplate) {
    files.Write("M/Red.yaml", "asset: Material\nshader: Zs/Unlit/Color\n_Color: '#FF0000'\n");
    files.Write("M/Blue.yaml", "asset: Material\nshader: Zs/Unlit/Color\n_Color: '#0000FF'\n");
    files.Write("T/Duel.yaml",
                "ChefDuelLevelAnimator: {redBarCounterMaterial: M/Red, blueBarCounterMaterial: M/Blue}\n");
    SceneObject* made = scene.Instantiate("T/Duel");
    ASSERT_NE(made, nullptr);
    const auto& duel = *made->GetComponent<ChefDuelLevelAnimator>();
    // Loading the same path again gives the same object, so equality shows that the template's
    // reference led to this asset.
    EXPECT_EQ(duel.redBarCounterMaterial, resources.Load<Material>("M/Red"));
    EXPECT_EQ(duel.blueBarCounterMaterial, resources.Load<Material>("M/Blue"));
}

// The cooking show's scene and lights play each step of the show from its beginning.
struct CookingShow : Testing::SceneFixture {
    // Loads Anim/Show, so WriteController has to run before the first call.
    Animator& Part(const char* name) {
        Animator& animator = scene.CreateObject(name).AddComponent<Animator>();
        animator.controller = resources.Load<AnimatorController>("Anim/Show");
        return animator;
    }
    // The show's animator graph: a resting state and these, each playing `state` (a YAML map).
    void WriteController(std::initializer_list<const char*> states, const std::string& state) {
        // The six leading spaces put each name beside Rest under states. A name X with state {}
        // becomes the line "X: {}" at that depth. Rest is the default, so a show's state is
        // current only if something asked for it.
        std::string controller = "asset: AnimatorController\nlayers:\n  - default: Rest\n    states:\n      Rest: {}\n";
        for (const char* name : states) controller += std::string("      ") + name + ": " + state + "\n";
        files.Write("Anim/Show.yaml", controller);
    }
};

TEST_F(CookingShow, EachStepOfTheShowPlaysFromItsBeginning) {
    using Show = CookingShowLevelAnimator;
    // Four seconds is long against the few frames run here. A normalized time under 0.1 means less
    // than 0.4 s has played, so the state has just begun.
    files.Write("Anim/Long.yaml", "asset: AnimationClip\nlength: 4\n");
    WriteController({Show::AnimStartLights, Show::AnimStartLightsTable, Show::AnimStartScene, Show::AnimGiveFoodScene,
                     Show::AnimGiveFoodLights, Show::AnimFinishScene, Show::AnimFinishLights},
                    "{clip: Anim/Long}");
    auto& show = scene.CreateObject("Show").AddComponent<Show>();
    Animator &ring = Part("Ring"), &table = Part("Table"), &stage = Part("Stage"), &lights = Part("Lights");
    show.ringColors = {Ref<Animator>(ring)};
    show.ringColorsTable = {Ref<Animator>(table)};
    show.sceneElements = {Ref<Animator>(stage)};
    show.zebraColor = {Ref<Animator>(lights)};
    Frames(1);
    // Checks both the state's name on layer 0 and its time, since the right state already well
    // under way would also be wrong.
    const auto fromItsStart = [](Animator& a, std::string_view state) {
        const AnimatorStateInfo info = a.GetCurrentStateInfo(0);
        EXPECT_EQ(info.name, state);
        EXPECT_LT(info.normalizedTime, 0.1f) << state;
    };
    show.LevelStart();
    Frames(2);
    fromItsStart(ring, Show::AnimStartLights);
    fromItsStart(table, Show::AnimStartLightsTable);
    fromItsStart(stage, Show::AnimStartScene);
    // LevelStart switched this animator off. No ring listener is set in this test to bring it
    // back, so it is enabled by hand before GiveRecipe needs it.
    lights.SetEnabled(true);  // the ring's loops are over and the zebra shines again
    show.GiveRecipe();
    Frames(2);
    fromItsStart(stage, Show::AnimGiveFoodScene);
    fromItsStart(lights, Show::AnimGiveFoodLights);
    // The level's end plays the finish and stops the show's cameras following the cooks.
    auto& camera = scene.CreateObject("Camera").AddComponent<FilmCameraAnimator>();
    camera.radius = 5;
    camera.angularSpeed = 90;
    SceneObject& cook = scene.CreateObject("Cook");
    // The cook stands to the side of the camera, which is at the origin. A camera still following
    // would turn towards x = 3 and lose its identity rotation in the two frames after LevelFinish.
    cook.GetTransform().SetPosition({3, 0, 0});
    show.cameraAnimators = {Ref<FilmCameraAnimator>(camera)};
    camera.Init({&cook.GetTransform()});
    show.LevelFinish();
    Frames(2);
    fromItsStart(stage, Show::AnimFinishScene);
    fromItsStart(lights, Show::AnimFinishLights);
    EXPECT_EQ(camera.GetTransform().Rotation(), IdentityRotation) << "no longer turning to the cook";
    // A show's template names the cameras that follow its cooks.
    files.Write("T/Filmed.yaml", "BaseLevelViewAnimator: {cameraAnimators: [Cam]}\nCam: {FilmCameraAnimator: {}}\n");
    SceneObject& filmed = *scene.Instantiate("T/Filmed");
    const auto& named = filmed.GetComponent<BaseLevelViewAnimator>()->cameraAnimators;
    // Stops the test before named[0] is read from an empty list.
    ASSERT_EQ(named.size(), 1u);
    EXPECT_EQ(named[0].Get(), filmed.Find("Cam")->GetComponent<FilmCameraAnimator>());
}

// Before the start the show's lights are its zebra; the start turns on the ring lights, which run
// the template's count of loops before the studio settles back to the zebra and its idle.
TEST_F(CookingShow, TheRingLightsRunTheirLoopsBetweenTheStartAndTheIdle) {
    using Show = CookingShowLevelAnimator;
    // The states have no clips: this test looks at which state is current and which lights are on,
    // not at playback.
    WriteController({Show::AnimStartLights, Show::AnimStartLightsTable, Show::AnimStartScene, Show::AnimIdleScene,
                     Show::AnimIdleLights},
                    "{}");
    // An empty seat template is enough, because this test gives the show no views and so no seats
    // to dress.
    files.Write("T/Seat.yaml", "{}\n");
    // Ring carries both the animator that is switched on and off and the listener that counts
    // loops to 2. Table likewise carries an animator and a colour animator, each named by its own
    // field of the show.
    files.Write("T/Show.yaml", R"(CookingShowLevelAnimator:
  ringColors: [Ring]
  ringColorsTable: [Table]
  sceneElements: [Stage]
  zebraColor: [Lights]
  zebraColorsOdd: Odd
  zebraColorsEven: Even
  ringColorsTableAnimator: Table
  ringEventListener: Ring
  customerSeatView: T/Seat
Ring: {Animator: {controller: Anim/Show}, ShowRoomAnimationEventListener: {animationLoopCount: 2}}
Table: {Animator: {controller: Anim/Show}, MaterialColorsAnimator: {}}
Stage: {Animator: {controller: Anim/Show}}
Lights: {Animator: {controller: Anim/Show}}
Odd: {MaterialColorsAnimator: {smoothOutSpeed: 1}}
Even: {MaterialColorsAnimator: {smoothOutSpeed: 1}}
)");
    Testing::LevelWorld world;
    std::unique_ptr<OfflineLevelBuilder> builder;
    GameLevel* level = Testing::BuildLevelOne(world.context, builder);
    ASSERT_NE(level, nullptr);
    SceneObject& made = *scene.Instantiate("T/Show");
    auto& show = *made.GetComponent<Show>();
    const auto part = [&made](const char* name) -> Animator& { return *made.Find(name)->GetComponent<Animator>(); };
    Animator &ring = part("Ring"), &table = part("Table"), &stage = part("Stage"), &lights = part("Lights");
    // Which of the ring, its table and the zebra shine.
    const auto shining = [&] { return std::vector<bool>{ring.IsEnabled(), table.IsEnabled(), lights.IsEnabled()}; };
    lights.SetEnabled(false);  // whatever the zebra was, the show turns it on before the start
    show.PostInitialize(*level);
    EXPECT_EQ(shining(), (std::vector<bool>{false, false, true})) << "before the start";
    show.LevelStart();
    EXPECT_EQ(shining(), (std::vector<bool>{true, true, false})) << "the start";
    auto& loops = *made.Find("Ring")->GetComponent<ShowRoomAnimationEventListener>();
    // Called by hand in place of the event at the end of a ring loop. With a count of 2 the first
    // call changes nothing and the second settles the studio.
    loops.RingFinish();
    EXPECT_EQ(shining(), (std::vector<bool>{true, true, false})) << "one loop of two";
    loops.RingFinish();
    EXPECT_EQ(shining(), (std::vector<bool>{false, false, true})) << "settled";
    // The enabled flags change at once, but the idle states are read only after a frame has let
    // the animators enter them.
    Frames(1);
    EXPECT_EQ(stage.GetCurrentStateInfo(0).name, Show::AnimIdleScene);
    EXPECT_EQ(lights.GetCurrentStateInfo(0).name, Show::AnimIdleLights);
    // Settled, the zebra's odd and even lights approach their next colours at their own speed.
    std::vector<const Helpers::Art::MaterialColorBlender*> stripes;
    for (const char* name : {"Odd", "Even"}) {
        auto& zebra = *made.Find(name)->GetComponent<Helpers::Art::MaterialColorsAnimator>();
        SceneObject& stripe = scene.CreateObject(name);
        stripe.AddComponent<MeshRenderer>();
        auto& blender = stripe.AddComponent<Helpers::Art::MaterialColorBlender>();
        zebra.Add(blender);
        stripes.push_back(&blender);
        // Assigning Transition sets a target that is approached over time, unlike SetTransition in
        // the next test, whose value shows without a frame. At speed 1, 100 ms brings the stripes
        // from 0 to 0.1.
        zebra.Transition = 1;
    }
    Frames(1, Millis(100));
    for (const auto* stripe : stripes) EXPECT_NEAR(stripe->Transition(), 0.1f, 1e-4f) << stripe->Object().Name();
    show.LevelStart();
    // One loop after a second LevelStart must leave the ring lit. Had the old count of two been
    // kept, the studio could settle too early.
    loops.RingFinish();
    EXPECT_EQ(shining(), (std::vector<bool>{true, true, false})) << "the count starts over";
    loops.RingFinish();
    EXPECT_EQ(shining(), (std::vector<bool>{false, false, true}));
    // The fixture's scene outlives this test's local level, so the show's objects are removed
    // while the level they were set up with still exists.
    scene.Clear();
}

// The show dresses each customer seat of the level as a studio table: the table stands in the
// seat's view in place of its cutter, and the table's odd and even stripes join the zebra's odd and
// even lights and the ring's table lights.
TEST_F(CookingShow, EachSeatIsDressedAsAStudioTableWhoseStripesJoinTheLights) {
    using Helpers::Art::MaterialColorBlender;
    using Helpers::Art::MaterialColorsAnimator;
    // Kept hidden in its template, as a pooled view is.
    files.Write("T/Studio.yaml", R"(active: false
ShowStudioTableView: {materialColorsOdd: [Odd], materialColorsEven: [Even]}
Odd: {MaterialColorBlender: {}}
Even: {MaterialColorBlender: {}}
)");
    // The show's Odd and Even share their names with parts of the studio table. They stay apart
    // because each Find below starts from its own object.
    files.Write("T/Show.yaml", R"(CookingShowLevelAnimator:
  zebraColorsOdd: Odd
  zebraColorsEven: Even
  ringColorsTableAnimator: Table
  ringEventListener: Ring
  customerSeatView: T/Studio
Ring: {ShowRoomAnimationEventListener: {}}
Table: {MaterialColorsAnimator: {}}
Odd: {MaterialColorsAnimator: {}}
Even: {MaterialColorsAnimator: {}}
)");
    files.Write("T/CustomerSeat_0.yaml",
                Testing::DeviceTemplate("CustomerSeatView", "cutterV2: Cutter", "Cutter: {}\n"));
    files.Write("T/Device.yaml", Testing::DeviceTemplate("BoxView"));
    Testing::LevelWorld world;
    std::unique_ptr<OfflineLevelBuilder> builder;
    GameLevel* level = Testing::BuildLevelOne(world.context, builder);
    ASSERT_NE(level, nullptr);
    Testing::TemplatePools pools{scene};
    NullKitchenPresenter overlay;
    SceneObject& kitchenRoot = scene.CreateObject("Kitchen");
    KitchenViewPresenter views{pools, kitchenRoot.GetTransform(), world.mix, overlay};
    std::vector<CustomerSeatView*> seats;
    for (BaseDevice* seat : level->GetDeviceController()->GetDevices(SvConfigCommon::CustomerSeat)) {
        Devices::DeviceInfo info;
        info.Config.set_devicetypeid(SvConfigCommon::CustomerSeat);
        views.CreateDeviceView(*seat, info);
        // The cast gives null if the presenter made another kind of view, and the ASSERT below
        // then ends the test before the pointer is used.
        seats.push_back(dynamic_cast<CustomerSeatView*>(views.GetDeviceView(seat->Uid())));
        ASSERT_NE(seats.back(), nullptr);
    }
    // With no seats the loops below would check nothing and the test would still pass.
    ASSERT_FALSE(seats.empty());
    SceneObject& made = *scene.Instantiate("T/Show");
    auto& show = *made.GetComponent<CookingShowLevelAnimator>();
    // The views must be handed over before PostInitialize, which goes through them to put a table
    // in each seat.
    show.SetViews(nullptr, &views);
    show.PostInitialize(*level);
    const auto lights = [&made](const char* name) -> MaterialColorsAnimator& {
        return *made.Find(name)->GetComponent<MaterialColorsAnimator>();
    };
    const struct {
        const char* lights;
        float odd, even;  // what each table's stripes show after those lights are set to 0.25
    } steps[] = {{"Odd", 0.25f, 0}, {"Even", 0.25f, 0.25f}, {"Table", 0.75f, 0.75f}};
    // The steps build on one another. Setting Odd to 0.25 leaves the even stripes at 0, setting
    // Even brings both to 0.25, and Table then moves both to 0.75, which shows that every stripe
    // belongs to two groups.
    for (const auto& step : steps) {
        // Wrapping the name in std::string compares text; two char pointers would compare
        // addresses. Table gets a different value, so its effect can't be mistaken for what the
        // first two steps left behind.
        lights(step.lights).SetTransition(step.lights == std::string("Table") ? 0.75f : 0.25f);
        for (CustomerSeatView* seat : seats) {
            SceneObject& view = *seat->Object().Find("Root");
            // Child 0 is the seat's own view and child 1 the added table. The count is checked
            // again at every step and must stay at two.
            ASSERT_EQ(view.ChildCount(), 2u) << "the seat's own view and the table";
            const SceneObject& table = view.GetChild(1);
            // The template is saved inactive, so an active table proves that the show turned it
            // on.
            EXPECT_TRUE(table.ActiveSelf());
            EXPECT_EQ(table.GetTransform().LocalPosition(), Vec3(0)) << "the table stands in the seat";
            EXPECT_FALSE(seat->Object().Find("Cutter")->ActiveSelf()) << "the seat's cutter gives way";
            EXPECT_FLOAT_EQ(table.Find("Odd")->GetComponent<MaterialColorBlender>()->Transition(), step.odd)
                << step.lights;
            EXPECT_FLOAT_EQ(table.Find("Even")->GetComponent<MaterialColorBlender>()->Transition(), step.even)
                << step.lights;
        }
    }
    // The pools, presenter and level are locals that end before the fixture's scene does, so the
    // scene is emptied while they are still there.
    scene.Clear();
}

}  // namespace
}  // namespace Zestory::Core::Views

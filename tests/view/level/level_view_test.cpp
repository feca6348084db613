#include "view/level/game_level_view.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

#include "actors/customers/customer.h"
#include "engine/input/pointer.h"
#include "engine/render/camera.h"
#include "engine/render/collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "level/input/game_input.h"
#include "level/level_fixture.h"
#include "level/net/net_entity_manager.h"
#include "level/offline/offline_level_builder.h"
#include "level/timers/timers_bucket.h"
#include "support/log_guard.h"
#include "view/characters/character_view.h"
#include "view/customers/queue_view.h"
#include "view/devices/device_view.h"
#include "view/level/cook_views.h"
#include "view/level/extra_devices.h"
#include "view/level/game_input_pointer.h"
#include "view/level/kitchen_view.h"
#include "view/level/level_view_animator.h"
#include "view/level/level_view_presenter.h"
#include "view/level/teleport_setup.h"
#include "view/pools/pool_manager.h"
#include "view/view_fixture.h"
#include "view/viewed_kitchen.h"

namespace Zestory {
namespace {

// A level's show that counts the orders it celebrates and notes the level's other news in order.
struct CelebrationCounter : Component, Core::Views::ILevelViewAnimator {
    int celebrated = 0;
    std::vector<std::string> heard;
    const IGameLevel* setUpFor = nullptr;
    void LevelStart() override { heard.push_back("start"); }
    void LevelFinish() override { heard.push_back("finish"); }
    void GiveRecipe() override { ++celebrated; }
    void PostInitialize(IGameLevel& level) override {
        heard.push_back("set up");
        setUpFor = &level;
    }
};
ZESTORY_COMPONENT(CelebrationCounter);

// A form of w x h floor cells one unit apart, each with a flat collider.
std::string Form(const std::string& name, int id, int w, int h) {
    std::string cells;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            cells += "    C" + std::to_string(x) + "_" + std::to_string(y) + ": {position: [" + std::to_string(x) +
                     ", 0, " + std::to_string(y) + "], CellView: {x: " + std::to_string(x) +
                     ", y: " + std::to_string(y) + "}, BoxCollider: {size: [1, 0.1, 1]}}\n";
    return name + ":\n  KitchenFormView: {kitchenFormId: " + std::to_string(id) + ", sizeView: " + name +
           "/Dressing, gridArena: " + name + "/Grid, gridMeta: " + name + "/Meta, fogEffect: " + name +
           "/FogEffect, lightEffect: " + name +
           "/LightEffect}\n  Dressing: {}\n  Meta: {}\n  FogEffect: {}\n  LightEffect: {}\n" +
           "  Grid:\n    GridView: {width: " + std::to_string(w) + ", height: " + std::to_string(h) + "}\n" + cells;
}

struct LevelViews : Testing::ViewFixture {
    LevelViews() {
        files.Write("Singleton/PoolManager.yaml", "PoolManager: {containerTransform: Container}\nContainer: {}\n");
        files.Write("Kitchen.yaml", "KitchenView: {kitchenFormViews: [Small, Large]}\n" + Form("Small", 1, 3, 2) +
                                        Form("Large", 2, 4, 3));
        files.Write("Animations/Unpack.yaml",
                    "asset: AnimationClip\nlength: 0.5\ntracks:\n"
                    "  - {path: Sample, property: scale, mode: Linear, keys: [[0, [0, 0, 0]], [0.5, [1, 1, 1]]]}\n"
                    "  - {path: Sample, property: position.y, mode: Linear, keys: [[0, 1], [0.5, 0]]}\n");
        files.Write("Animations/Wobble.yaml",
                    "asset: AnimationClip\nwrap: Loop\nlength: 1\ntracks:\n"
                    "  - {path: Box, property: position.y, keys: [[0, 0], [0.5, 0.2], [1, 0]]}\n");
        files.Write("ExtraDevicePlaceholder.yaml",
                    "ExtraDevicePlaceholderView: {animationPlayer: .}\n"
                    "ClipPlayer: {clip: Animations/Wobble, playAutomatically: false}\nAnimationPlayer: {}\nBox: {}\n");
        files.Write("ExtraDeviceUnpackEffects.yaml",
                    "ExtraDeviceUnpackEffects: {unpackAnimation: ., viewSample: Sample}\n"
                    "ClipPlayer: {clip: Animations/Unpack, playAutomatically: false}\nSample: {}\n");
        files.Write(
            "Level.yaml",
            "GameLevelViewWithRenderSettingsV2:\n  kitchenViewTemplate: Kitchen\n"
            "  hideObjects: [Walls]\n  showObjects: [Curtain]\n"
            "  renderSettings: {fog: true, fogMode: ExponentialSquared, fogStartDistance: 20, fogEndDistance: "
            "40, anbientColor: '#FFEEDD'}\n"
            "  levelView: Show\n  finishGameAnchor: Podium\n"
            "QueueView: {spawnPoint: Door, exitPoint: Door}\n"
            "Walls: {}\nCurtain: {}\nShow: {CelebrationCounter: {}}\nDoor: {position: [-4, 0, 6]}\nPodium: {}\n");
        std::string rig = "TeleportSetup: {arm1: Arm1, arm2: Arm2}\n";
        for (const char* n : {"1", "2"})
            rig += std::string("Arm") + n + "Start: {}\nArm" + n + "End: {}\nArm" + n +
                   ":\n  ArmHandler: {teleportSetup: ., aimTransform: Arm" + n + "/Arm/Aim, armStartPoint: Arm" + n +
                   "Start, armEndPoint: Arm" + n + "End, arm: Arm" + n + "/Arm, number: " + n + ", holder: Arm" + n +
                   "/Arm/Holder}\n  Arm: {Aim: {}, Holder: {}}\n";
        files.Write("TeleportSetup.yaml", rig);
        PoolManager& pools = *PoolManager::Instance();
        std::vector<PoolItem> items;
        for (const char* path : {"Level", "ExtraDevicePlaceholder", "ExtraDeviceUnpackEffects", "TeleportSetup"}) {
            PoolItem item;
            item.source = resources.LoadTemplate(path);
            item.InitialCount = 1;
            items.push_back(std::move(item));
        }
        pools.AddPoolItems(std::move(items));
        pools.Populate();
    }
    GameLevelViewWithRenderSettingsV2& TakeLevel(int form) {
        auto* view = dynamic_cast<GameLevelViewWithRenderSettingsV2*>(PoolManager::Instance()->GetItem("Level"));
        EXPECT_NE(view, nullptr);
        SetParentAndReset(*view, nullptr);
        view->Init(form);
        return *view;
    }

    // The main camera, whose taps reach the colliders it sees.
    Camera& Eye(const Vec3& position, const Vec3& angles) {
        SceneObject& eye = scene.CreateObject("Eye");
        auto& camera = eye.AddComponent<Camera>();
        camera.main = true;
        camera.raycastColliders = true;
        camera.fieldOfView = 60;
        eye.GetTransform().SetPosition(position);
        eye.GetTransform().SetEulerAngles(angles);
        return camera;
    }

    Graphics graphics{scene};
};

// A form's fog takes the colour it is given on its own copy of its material, the others that
// share the material keeping theirs.
TEST_F(LevelViews, AFormsFogTakesItsColourOnItsOwnMaterial) {
    files.Write("M/Fog.yaml", "asset: Material\nshader: Zs/Unlit/Color\n_Color: '#FFFFFF'\n");
    std::string form = Form("Foggy", 3, 1, 1);
    const std::string bare = "  FogEffect: {}\n";
    ASSERT_NE(form.find(bare), std::string::npos);
    form.replace(form.find(bare), bare.size(),
                 "  FogEffect: {MeshRenderer: {shape: {kind: Sphere}, material: M/Fog}}\n");
    files.Write("T/Foggy.yaml", form);
    SceneObject& made = *scene.Instantiate("T/Foggy");
    auto& foggy = *made.Find("Foggy")->GetComponent<KitchenFormView>();
    const Color dusk{0.2f, 0.3f, 0.4f, 0.5f};
    foggy.SetFogEffectColor(dusk);
    EXPECT_EQ(made.Find("Foggy/FogEffect")->GetComponent<MeshRenderer>()->GetMaterial().GetColor("_Color"), dusk);
    EXPECT_EQ(resources.Load<Material>("M/Fog")->GetColor("_Color"), (Color{1, 1, 1, 1}));
    // A form in play is lit and clear; one out of play lies in its fog, unlit.
    for (const bool active : {true, false, true}) {
        foggy.SetActive(active);
        EXPECT_EQ(made.Find("Foggy/LightEffect")->ActiveSelf(), active) << active;
        EXPECT_EQ(made.Find("Foggy/FogEffect")->ActiveSelf(), !active) << active;
    }
}

// A kitchen made stands in its smallest form, with the lobby's grid, until a level chooses its own.
TEST_F(LevelViews, AKitchenMadeShowsItsSmallestFormForTheLobby) {
    auto& kitchen = *scene.Instantiate("Kitchen")->GetComponent<KitchenView>();
    ASSERT_NE(kitchen.CurrentForm(), nullptr);
    EXPECT_EQ(kitchen.CurrentForm()->KitchenFormID(), 1);
    EXPECT_TRUE(kitchen.Object().Find("Small")->ActiveSelf());
    EXPECT_FALSE(kitchen.Object().Find("Large")->ActiveSelf());
    EXPECT_TRUE(kitchen.CurrentForm()->GridMeta()->ActiveSelf()) << "the lobby's grid";
}

TEST_F(LevelViews, ShowsTheLevelsFormWithItsBoardAndNothingOfTheLobby) {
    auto& level = TakeLevel(2);
    KitchenFormView* form = level.GetKitchenView()->CurrentForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->KitchenFormID(), 2);
    EXPECT_FALSE(level.GetKitchenView()->Object().Find("Small")->ActiveSelf());
    EXPECT_TRUE(form->GridArena()->Object().ActiveSelf());
    EXPECT_FALSE(form->GridMeta()->ActiveSelf());
    EXPECT_FALSE(form->SizeView()->ActiveSelf());
    EXPECT_FALSE(form->Object().Find("FogEffect")->ActiveSelf());
    EXPECT_FALSE(form->Object().Find("LightEffect")->ActiveSelf());
    GridView& grid = *level.GetGridView();
    EXPECT_EQ(grid.GetCell(3, 2)->GetTransform().Position(), Vec3(3, 0, 2));
    EXPECT_EQ(grid.GetCell(4, 0), nullptr);
    EXPECT_EQ(grid.GetCell(-1, 0), nullptr);
    EXPECT_TRUE(level.Object().Find("Walls")->ActiveSelf());
    EXPECT_FALSE(level.Object().Find("Curtain")->ActiveSelf());
    EXPECT_EQ(level.FinishGameAnchor(), &level.Object().Find("Podium")->GetTransform()) << "where the finish shows";

    PoolManager::Instance()->Release(level);
    EXPECT_EQ(level.GetKitchenView(), nullptr);
    EXPECT_FALSE(level.Object().ActiveSelf());
}

// The level's show celebrates an order when its last dish is served, not each dish of it, and
// says nothing once its animator is gone.
TEST_F(LevelViews, TheShowCelebratesAnOrderOnlyWhenItsLastDishIsServed) {
    auto& level = TakeLevel(1);
    SceneObject& show = *level.Object().Find("Show");
    auto& counter = *show.GetComponent<CelebrationCounter>();
    NetEntityManager entities;
    Timers::TimersBucket timers;
    const auto serve = [&](Customer& customer, SvConfigCommon::RecipeTypeID recipe) {
        customer.GiveRecipe(recipe, 10);
        level.OnGiveRecipe(customer, recipe);
    };
    Customer customer(entities, nullptr);
    google::protobuf::RepeatedField<int> order;
    order.Add(SvConfigCommon::Burger);
    order.Add(SvConfigCommon::ColaRecipe);
    customer.Init(nullptr, 1, 0, order, timers, nullptr);
    serve(customer, SvConfigCommon::Burger);
    EXPECT_EQ(counter.celebrated, 0) << "the cola is still owed";
    serve(customer, SvConfigCommon::ColaRecipe);
    EXPECT_EQ(counter.celebrated, 1);

    counter.Destroy();
    Frames(1);
    Customer next(entities, nullptr);
    order.RemoveLast();
    next.Init(nullptr, 2, 1, order, timers, nullptr);
    serve(next, SvConfigCommon::Burger);  // no animator any more: nothing to call
}

// The level's show is set up with the level, then hears its start and its finish.
TEST_F(LevelViews, TheShowHearsTheLevelsSetUpStartAndFinish) {
    auto& level = TakeLevel(1);
    auto& show = *level.Object().Find("Show")->GetComponent<CelebrationCounter>();
    Testing::LevelWorld world;
    std::unique_ptr<OfflineLevelBuilder> builder;
    GameLevel* game = Testing::BuildLevelOne(world.context, builder);
    ASSERT_NE(game, nullptr);
    level.PostInitialize(*game);
    level.OnLevelStart(*game);
    level.OnLevelFinish(*game);
    EXPECT_EQ(show.heard, (std::vector<std::string>{"set up", "start", "finish"}));
    EXPECT_EQ(show.setUpFor, game);
}

// The customers walk by the queue that the level's own view carries.
TEST_F(LevelViews, ALevelViewGivesItsOwnQueue) {
    auto& level = TakeLevel(1);
    Customers::QueueView* queue = level.QueueView();
    ASSERT_NE(queue, nullptr);
    EXPECT_EQ(queue, level.GetComponent<Customers::QueueView>());
    EXPECT_EQ(queue->GetSpawnPosition(), Vec3(-4, 0, 6));
}

TEST_F(LevelViews, RenderSettingsAreTheLevelsWhileShownAndTheLobbysAfter) {
    graphics.SetScreenSize(1080, 2340);
    // A lobby whose every setting differs from the defaults, so that each must come back.
    graphics.settings.fogStartDistance = 5;
    graphics.settings.fogEndDistance = 120;
    graphics.settings.fogColor = {0.1f, 0.2f, 0.3f, 1};
    graphics.settings.fogMode = FogMode::Exponential;
    graphics.settings.haloStrength = 0.25f;
    graphics.settings.ambientLight = {0.4f, 0.5f, 0.6f, 1};
    const RenderSettings lobby = graphics.settings;
    auto& first = TakeLevel(1);
    PoolManager::Instance()->Release(first);
    EXPECT_EQ(graphics.settings, lobby) << "never shown: nothing captured, nothing written";

    auto& level = TakeLevel(1);
    level.ShowView();
    EXPECT_TRUE(graphics.settings.fog);
    EXPECT_EQ(graphics.settings.fogMode, FogMode::ExponentialSquared);
    EXPECT_NEAR(graphics.settings.fogStartDistance, 23.889f, 0.01f) << "pushed back on a tall screen";
    EXPECT_NEAR(graphics.settings.fogEndDistance, 43.889f, 0.01f);
    EXPECT_EQ(graphics.settings.ambientLight, Color::FromHex(0xFFEEDDFFu));
    PoolManager::Instance()->Release(level);
    EXPECT_EQ(graphics.settings, lobby);

    // Each of the fog's modes is read by its name.
    const std::pair<const char*, FogMode> modes[] = {{"Linear", FogMode::Linear},
                                                     {"Exponential", FogMode::Exponential},
                                                     {"ExponentialSquared", FogMode::ExponentialSquared}};
    for (const auto& [name, mode] : modes) {
        files.Write(
            std::string("T/") + name + ".yaml",
            std::string(
                "GameLevelViewWithRenderSettingsV2: {kitchenViewTemplate: Kitchen, renderSettings: {fogMode: ") +
                name + "}}\n");
        EXPECT_EQ(scene.Instantiate(std::string("T/") + name)
                      ->GetComponent<GameLevelViewWithRenderSettingsV2>()
                      ->renderSettings.fogMode,
                  mode)
            << name;
    }
}

TEST_F(LevelViews, ExtraDevicesUnpackWhenTheirEffectsEndOrAllAtOnce) {
    auto& level = TakeLevel(1);
    SceneObject& stove = scene.CreateObject("Stove", &level.GetGridView()->GetCell(1, 1)->Object());
    SceneObject& fridge = scene.CreateObject("Fridge", &level.GetGridView()->GetCell(2, 1)->Object());
    level.CreateExtraDevicePlaceholder({0, 1});
    level.CreateExtraDeviceUnpackEffects({1, 1}, &stove.GetTransform());
    EXPECT_FALSE(stove.ActiveSelf()) << "hidden until its effect plays";
    EXPECT_EQ(level.PlaceholderCount(), 1u);
    level.CreateExtraDeviceUnpackEffects({5, 5}, &fridge.GetTransform());  // no cell: nothing
    EXPECT_EQ(level.UnpackEffectCount(), 1u);
    EXPECT_TRUE(fridge.ActiveSelf());

    level.PlayExtraDevicesPlaceholdersAnimation();
    level.PlayExtraDevicesUnpackEffects();
    SceneObject& placeholder = level.GetGridView()->GetCell(0, 1)->Object().GetChild(0);
    // The placeholder lies flat on its cell's counter top.
    EXPECT_FLOAT_EQ(placeholder.GetTransform().LocalPosition().y, 0.53f);
    EXPECT_NEAR(placeholder.GetTransform().LocalEulerAngles().x, 90, 0.01f);
    EXPECT_NE(
        level.GetGridView()->GetCell(1, 1)->Object().GetComponentInChildren<Devices::Views::ExtraDeviceUnpackEffects>(
            true),
        nullptr)
        << "the effect stands on its device's cell";
    EXPECT_TRUE(stove.ActiveSelf());
    Frames(2, Millis(100));
    EXPECT_LT(stove.GetTransform().LocalScale().x, 1) << "the device follows the effect's sample";
    EXPECT_GT(stove.GetTransform().LocalPosition().y, 0) << "in size and place";
    Frames(5, Millis(100));
    EXPECT_EQ(level.UnpackEffectCount(), 0u) << "released when its clip ended";
    EXPECT_TRUE(stove.ActiveSelf());
    Frames(8, Millis(100));  // past the pulse's first round (1 s): it goes on
    const float pulse = placeholder.Find("Box")->GetTransform().LocalPosition().y;
    Frames(3, Millis(100));
    EXPECT_NE(placeholder.Find("Box")->GetTransform().LocalPosition().y, pulse);

    PoolManager::Instance()->Release(level);
    EXPECT_FALSE(placeholder.ActiveSelf());
    EXPECT_FLOAT_EQ(placeholder.Find("Box")->GetTransform().LocalPosition().y, 0) << "back on the first frame";
    auto& again = TakeLevel(1);
    SceneObject& oven = scene.CreateObject("Oven", &again.GetGridView()->GetCell(0, 0)->Object());
    again.CreateExtraDeviceUnpackEffects({0, 0}, &oven.GetTransform());
    again.UnpackExtraDevicesImmediately();
    again.HideExtraDevicesPlaceholders();
    EXPECT_TRUE(oven.ActiveSelf());
    EXPECT_EQ(again.UnpackEffectCount(), 0u);
}

// A stopped unpack shows its device and never reports itself finished; one left to play out
// reports once.
TEST_F(LevelViews, AStoppedUnpackShowsItsDeviceAndIsNeverReportedFinished) {
    using Devices::Views::ExtraDeviceUnpackEffects;
    SceneObject& stove = scene.CreateObject("Stove");
    auto& effects = *scene.Instantiate("ExtraDeviceUnpackEffects")->GetComponent<ExtraDeviceUnpackEffects>();
    Trackable listener;
    int finished = 0;
    const auto play = [&] {
        effects.Init(&stove.GetTransform());
        effects.UnpackAnimationFinishedEvent.Add(listener, [&](ExtraDeviceUnpackEffects&) { ++finished; });
        effects.Play();
    };
    play();
    Frames(2, Millis(100));
    effects.Stop();
    Frames(6, Millis(100));
    EXPECT_EQ(finished, 0) << "stopped";
    play();
    Frames(2, Millis(100));
    effects.Clear();
    EXPECT_TRUE(stove.ActiveSelf());
    effects.Clear();  // as its pool's return does again: with no device left, nothing to do
    Frames(6, Millis(100));
    EXPECT_EQ(finished, 0) << "cleared";
    play();
    Frames(7, Millis(100));
    EXPECT_EQ(finished, 1) << "played out";

    auto& level = TakeLevel(1);
    SceneObject& oven = scene.CreateObject("Oven", &level.GetGridView()->GetCell(0, 0)->Object());
    level.CreateExtraDeviceUnpackEffects({0, 0}, &oven.GetTransform());
    level.PlayExtraDevicesUnpackEffects();
    Frames(2, Millis(100));
    level.UnpackExtraDevicesImmediately();
    EXPECT_EQ(level.UnpackEffectCount(), 0u);
    EXPECT_TRUE(oven.ActiveSelf());
    EXPECT_EQ(oven.GetTransform().LocalScale(), Vec3(1, 1, 1)) << "whole, not where the effect stopped";
    EXPECT_FLOAT_EQ(oven.GetTransform().LocalPosition().y, 0) << "in its own place";
}

// A device bought for the level waits hidden under an unpack effect on its cell of the level's view,
// and the overlay hears of it too; with no level view, or no view of the device, only the overlay.
TEST_F(LevelViews, AnExtraDeviceWaitsHiddenUnderItsUnpackEffect) {
    struct Overlay : NullKitchenPresenter {
        int unpacks = 0;
        void PlayExtraDeviceUnpack(const BaseDevice&) override { ++unpacks; }
    } overlay;
    files.Write("T/Device.yaml", Testing::DeviceTemplate("BoxView"));
    Testing::TemplatePools pools{scene};
    Testing::DeviceKitchen kitchen;
    SceneObject& root = scene.CreateObject("Kitchen");
    KitchenViewPresenter views{pools, root.GetTransform(), kitchen.mix, overlay};
    const BaseDevice& unseen = kitchen.Place(SvConfigCommon::EmptyTable, {0, 0});
    kitchen.presenter.views = &views;
    const BaseDevice& bought = kitchen.Place(SvConfigCommon::EmptyTable, {1, 1});
    views.PlayExtraDeviceUnpack(bought);
    EXPECT_EQ(overlay.unpacks, 1) << "no level view yet";
    auto& level = TakeLevel(1);
    views.SetLevelView(level);
    views.PlayExtraDeviceUnpack(unseen);
    EXPECT_EQ(level.UnpackEffectCount(), 0u) << "a device with no view";
    const Transform* shown = views.GetDeviceView(bought.Uid())->ViewTransform();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->Object().ActiveSelf());
    views.PlayExtraDeviceUnpack(bought);
    EXPECT_EQ(level.UnpackEffectCount(), 1u);
    EXPECT_FALSE(shown->Object().ActiveSelf()) << "hidden until the start plays the effect";
    EXPECT_EQ(overlay.unpacks, 3);
    kitchen.presenter.views = nullptr;
}

TEST_F(LevelViews, APressClicksTheCellUnderItAndADragSwipesEachNewCell) {
    EventSystem events{scene};
    graphics.SetScreenSize(540, 960);
    auto& level = TakeLevel(2);
    Camera& camera = Eye({1.5f, 8, 1}, {90, 0, 0});
    level.Object().AddComponent<GameInputPointer>();
    std::vector<Coord> taps;
    Trackable listener;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            level.GetGridView()->GetCell(x, y)->CellInputEvent.Add(listener, [&](Coord c) { taps.push_back(c); });
    const auto at = [&](Coord c) {
        const Vec3 screen = camera.WorldToScreenPoint({float(c.x), 0, float(c.y)});
        return Vec2(screen.x, screen.y);
    };
    events.PointerDown(0, at({0, 1}));
    Frames(1);
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_EQ(taps[0], (Coord{0, 1}));
    events.PointerMove(0, at({0, 1}) + Vec2(events.dragThreshold + 2, 0));  // a drag inside the pressed cell
    Frames(1);
    EXPECT_EQ(taps.size(), 1u) << "the pressed cell is not swiped again";
    events.PointerMove(0, at({1, 1}));
    Frames(1);
    events.PointerMove(0, at({2, 1}));
    Frames(1);
    events.PointerMove(0, at({1, 1}));
    Frames(1);
    events.PointerMove(0, at({0, 1}));  // back to the very point pressed
    Frames(1);
    events.PointerUp(0, at({0, 1}));
    Frames(1);
    EXPECT_EQ(taps, (std::vector<Coord>{{0, 1}, {1, 1}, {2, 1}, {1, 1}, {0, 1}}));
    // A move of just the drag threshold is a drag: pressed a little before a cell's edge, it reaches
    // the cell beyond.
    taps.clear();
    const Vec2 edge = (at({0, 1}) + at({1, 1})) * 0.5f;
    const Vec2 pressed(std::round(edge.x - events.dragThreshold / 2), std::round(edge.y));
    events.PointerDown(0, pressed);
    Frames(1);
    events.PointerMove(0, pressed + Vec2(events.dragThreshold, 0));
    Frames(1);
    events.PointerUp(0, pressed + Vec2(events.dragThreshold, 0));
    Frames(1);
    EXPECT_EQ(taps, (std::vector<Coord>{{0, 1}, {1, 1}}));
    // Pressed and dragged beside the board, it meets no cell and taps nothing.
    taps.clear();
    const Vec2 beside(5, 5);
    events.PointerDown(0, beside);
    Frames(1);
    events.PointerMove(0, beside + Vec2(events.dragThreshold + 2, 0));
    Frames(1);
    events.PointerUp(0, beside + Vec2(events.dragThreshold + 2, 0));
    Frames(1);
    EXPECT_TRUE(taps.empty());
}

// An arm's own show and switch times set the pace of its clips: the time given is fitted to them.
TEST_F(LevelViews, AnArmsClipsAreFittedToItsOwnShowAndSwitchTimes) {
    std::string rig = "TeleportSetup: {arm1: Arm1, arm2: Arm2}\n";
    for (const char* n : {"1", "2"})
        rig += std::string("Arm") + n + "Start: {}\nArm" + n + "End: {}\nArm" + n +
               ":\n  ArmHandler: {teleportSetup: ., aimTransform: Arm" + n + "/Arm/Aim, armStartPoint: Arm" + n +
               "Start, armEndPoint: Arm" + n + "End, arm: Arm" + n + "/Arm, number: " + n + ", holder: Arm" + n +
               "/Arm/Holder, animationShowTime: 0.5, animationSwitchTime: 3}\n  Arm: {Aim: {}, Holder: {}, Animator: "
               "{}}\n";
    files.Write("T/PacedRig.yaml", rig);
    auto& setup = *scene.Instantiate("T/PacedRig")->GetComponent<Core::Views::TeleportSetup>();
    setup.ShowArms(0.25f);
    for (const auto* arm : {setup.arm1.Get(), setup.arm2.Get()}) EXPECT_FLOAT_EQ(arm->ArmAnimator()->speed, 2);
    const Core::Views::TeleportSetup::CharacterData moves[] = {{0, {}, {0, 0, 0}, {2, 0, 0}},
                                                               {1, {}, {2, 0, 0}, {0, 0, 0}}};
    setup.RunSwitch(moves, 1.5f);
    for (const auto* arm : {setup.arm1.Get(), setup.arm2.Get()}) EXPECT_FLOAT_EQ(arm->ArmAnimator()->speed, 2);
    // The switch carries an arm half a turn round the two cooks' middle: from its start (here the
    // first cook's place) to the other cook's place, the other way round facing.
    auto& arm = *setup.arm1;
    arm.Switch(0);
    const Vec3 facing = arm.GetTransform().Forward();
    arm.Switch(1);
    const Vec3 end = arm.GetTransform().LocalPosition();
    EXPECT_NEAR(end.x, 2, 1e-4f);
    EXPECT_NEAR(end.z, 0, 1e-4f);
    EXPECT_NEAR(glm::dot(arm.GetTransform().Forward(), facing), -1, 1e-4f);
}

struct NoCooks final : ICookViews {
    Transform* CookView(std::uint32_t) override { return nullptr; }
    Transform* ChiefView() override { return nullptr; }
};

struct OneChief final : ICookViews {
    Transform* chief = nullptr;
    Transform* CookView(std::uint32_t) override { return nullptr; }
    Transform* ChiefView() override { return chief; }
};

// A move whose cook has no figure, or whose cell is off the board, is left out of the switch,
// and the rig, short of two cooks, catches no one.
TEST_F(LevelViews, ATeleportSwitchLeavesOutACookWithNoFigureOrNoCell) {
    auto& level = TakeLevel(1);
    NoCooks cooks;
    LevelViewPresenter presenter(cooks);
    presenter.Bind(level, 1, nullptr);
    ASSERT_TRUE(presenter.CreateTeleportRig());
    const TeleportMove moves[] = {{0, {0, 2}}, {1, {99, 99}}};
    presenter.ShowTeleportArms(1);
    presenter.RunTeleportSwitch(moves, 1);
    Frames(30, Millis(50));
    const auto rigsInUse = [] {
        int used = 0;
        for (const PoolItem& pool : PoolManager::Instance()->Pools())
            if (pool.GetTemplateName() == "TeleportSetup")
                for (const auto& made : pool.Objects) used += made.object && made.object->IsUsed() ? 1 : 0;
        return used;
    };
    EXPECT_EQ(rigsInUse(), 1);
    presenter.Unbind();
    EXPECT_EQ(rigsInUse(), 0) << "the level's end gives the rig back";
    presenter.CreateExtraDevicePlaceholder({1, 1});
    EXPECT_EQ(level.PlaceholderCount(), 0u) << "nor does it reach the level's view after";
}

// A presenter that let its level go leaves the level's pointer without input, even when it is
// given one again.
TEST_F(LevelViews, AnUnboundPresenterLeavesTheLevelsPointerWithoutInput) {
    EventSystem events{scene};
    graphics.SetScreenSize(540, 960);
    auto& level = TakeLevel(2);
    Eye({1.5f, 8, 1}, {90, 0, 0});
    Testing::LevelWorld world;
    std::unique_ptr<OfflineLevelBuilder> builder;
    GameLevel* game = Testing::BuildLevelOne(world.context, builder);
    ASSERT_NE(game, nullptr);
    GameInput input(*game, 7, false);
    NoCooks cooks;
    LevelViewPresenter presenter(cooks);
    presenter.Bind(level, 2, &input);
    // Whether a press reached the input (which holds the press until the release).
    const auto press = [&] {
        input.IsDownClick = false;
        events.PointerDown(0, {270, 480});
        Frames(1);
        const bool reached = input.IsDownClick;
        events.PointerUp(0, {270, 480});
        Frames(1);
        return reached;
    };
    EXPECT_TRUE(press()) << "bound";
    presenter.Unbind();
    presenter.SetInput(&input);
    EXPECT_FALSE(press()) << "let go";
}

struct TwoCooks final : ICookViews {
    std::array<Transform*, 2> cooks{};
    Transform* CookView(std::uint32_t id) override { return id < cooks.size() ? cooks[id] : nullptr; }
    Transform* ChiefView() override { return nullptr; }
};

// The switch hands the rig each cook's figure, where it stands and the place of the cell it goes
// to; the level puts a cook straight onto a cell's place, and one with no figure or a cell off the
// board stays where it is.
TEST_F(LevelViews, ATeleportSwitchHandsTheRigEachCookWhereItStandsAndWhereItGoes) {
    files.Write("T/Cook.yaml",
                "CharacterView: {animator: M, holderAnchors: M}\nM: {Animator: {}, HolderAnchors: {}}\n");
    auto& level = TakeLevel(1);
    TwoCooks cooks;
    std::array<CharacterView*, 2> figures{};
    for (std::size_t i = 0; i < 2; ++i) {
        figures[i] = scene.Instantiate("T/Cook")->GetComponent<CharacterView>();
        figures[i]->GetTransform().SetPosition({float(i) * 2, 0, 5});
        cooks.cooks[i] = &figures[i]->GetTransform();
    }
    LevelViewPresenter presenter(cooks);
    presenter.Bind(level, 1, nullptr);
    ASSERT_TRUE(presenter.CreateTeleportRig());
    Core::Views::TeleportSetup* rig = nullptr;
    for (auto* made : scene.FindComponents<Core::Views::TeleportSetup>())
        if (made->IsUsed()) rig = made;
    ASSERT_NE(rig, nullptr);
    const TeleportMove moves[] = {{0, {2, 1}}, {1, {0, 0}}};
    presenter.RunTeleportSwitch(moves, 1);
    std::set<std::uint32_t> handed;
    for (const auto number :
         {Core::Views::TeleportSetup::CharacterNumber::One, Core::Views::TeleportSetup::CharacterNumber::Two}) {
        const auto& data = rig->GetCharacter(number);
        ASSERT_LT(data.characterId, 2u);
        handed.insert(data.characterId);
        EXPECT_EQ(data.character.Get(), figures[data.characterId]) << data.characterId;
        EXPECT_EQ(data.startPosition, Vec3(float(data.characterId) * 2, 0, 5)) << data.characterId;
        EXPECT_EQ(data.endPosition, level.GetGridView()->GetCell(moves[data.characterId].to)->GetTransform().Position())
            << data.characterId;
    }
    EXPECT_EQ(handed, (std::set<std::uint32_t>{0, 1}));

    presenter.PlaceCharacterView(1, {2, 1});
    EXPECT_EQ(figures[1]->GetTransform().Position(), level.GetGridView()->GetCell(2, 1)->GetTransform().Position());
    presenter.PlaceCharacterView(1, {99, 99});
    presenter.PlaceCharacterView(7, {0, 0});
    EXPECT_EQ(figures[1]->GetTransform().Position(), level.GetGridView()->GetCell(2, 1)->GetTransform().Position())
        << "off the board: it stays";
    presenter.Unbind();
}

// Without a main camera a cell has no pixel; with one, a cell that no tap can reach through what
// covers it still gives the pixel where its floor shows.
TEST_F(LevelViews, ACellsPixelNeedsACameraAndFallsBackOnItsFloor) {
    EventSystem events{scene};
    graphics.SetScreenSize(540, 960);
    auto& level = TakeLevel(2);
    NoCooks cooks;
    LevelViewPresenter presenter(cooks);
    presenter.Bind(level, 2, nullptr);
    EXPECT_EQ(presenter.CellPixel({1, 1}), std::nullopt) << "no camera";
    Camera& camera = Eye({1.5f, 5, -3}, {45, 0, 0});
    SceneObject& roof = scene.CreateObject("Roof");
    roof.GetTransform().SetPosition({1.5f, 3, 1});
    roof.AddComponent<BoxCollider>().size = {20, 0.1f, 20};
    Frames(1);
    const auto pixel = presenter.CellPixel({1, 1});
    ASSERT_TRUE(pixel);
    const Vec3 floor = camera.WorldToScreenPoint(level.GetGridView()->GetCell(1, 1)->GetTransform().Position());
    EXPECT_NEAR(glm::length(*pixel - Vec2(floor.x, floor.y)), 0, 0.5f);
    presenter.Unbind();
}

// The level's presenter puts the new devices' placeholders on their cells, then plays their unpack
// with the effects, or, skipping the show, ends the effects and hides the placeholders at once.
TEST_F(LevelViews, ThePresenterPlaysOrSkipsTheExtraDevicesUnpack) {
    NoCooks cooks;
    for (const bool skip : {false, true}) {
        auto& level = TakeLevel(1);
        LevelViewPresenter presenter(cooks);
        presenter.Bind(level, 1, nullptr);
        SceneObject& stove = scene.CreateObject("Stove", &level.GetGridView()->GetCell(1, 1)->Object());
        const Vec3 standsAt{0.25f, 0, 0.5f}, size{2, 2, 2};
        stove.GetTransform().SetLocalPosition(standsAt);
        stove.GetTransform().SetLocalScale(size);
        level.CreateExtraDeviceUnpackEffects({1, 1}, &stove.GetTransform());
        presenter.CreateExtraDevicePlaceholder({0, 1});
        ASSERT_EQ(level.PlaceholderCount(), 1u) << skip;
        SceneObject& placeholder = level.GetGridView()->GetCell(0, 1)->Object().GetChild(0);
        if (skip) {
            presenter.UnpackExtraDevicesImmediately();
            EXPECT_EQ(level.UnpackEffectCount(), 0u);
            EXPECT_FALSE(placeholder.ActiveSelf());
        } else {
            presenter.PlayExtraDevicesUnpack();
            EXPECT_TRUE(placeholder.ActiveSelf());
            EXPECT_TRUE(stove.ActiveSelf()) << "shown by its effect";
            Frames(2, Millis(100));
            EXPECT_LT(stove.GetTransform().LocalScale().x, 1) << "growing with the effect";
            EXPECT_GT(placeholder.Find("Box")->GetTransform().LocalPosition().y, 0) << "the placeholder pulses";
            presenter.UnpackExtraDevicesImmediately();
        }
        EXPECT_EQ(stove.GetTransform().LocalPosition(), standsAt) << skip << ": back in its own place";
        EXPECT_EQ(stove.GetTransform().LocalScale(), size) << skip;
        EXPECT_TRUE(stove.ActiveSelf()) << skip;
        presenter.Unbind();
        PoolManager::Instance()->Release(level);
    }
}

TEST_F(LevelViews, TheMentorChefFacesThePlayersALittleForwardOfItsCell) {
    SceneObject& figure = scene.CreateObject("Chief");
    figure.GetTransform().SetPosition({2, 0, 3});
    figure.GetTransform().SetLocalEulerAngles({0, 90, 0});
    OneChief cooks;
    cooks.chief = &figure.GetTransform();
    LevelViewPresenter presenter(cooks);
    presenter.PlaceChiefView();
    const Vec3 facing = figure.GetTransform().Forward();
    EXPECT_NEAR(glm::distance(facing, Vec3(0, 0, -1)), 0, 1e-5f) << "towards the players";
    EXPECT_NEAR(glm::distance(figure.GetTransform().Position(), Vec3(2, 0, 4.1f)), 0, 1e-5f);
}

// The driver taps a cell where the level's view says it shows. Seen at a tilt, a tall device in
// the row nearer the camera stands over the floor of the cell behind it: the tap must find the
// device of the cell it names, not the one in front.
TEST_F(LevelViews, ACellsPixelReachesTheDeviceOfThatCellAlsoBehindATallerOne) {
    EventSystem events{scene};
    graphics.SetScreenSize(540, 960);
    auto& level = TakeLevel(2);
    Eye({1.5f, 5, -3}, {45, 0, 0});
    // A tall device on each cell of the middle column.
    std::vector<Coord> clicked;
    Trackable listener;
    for (int y = 0; y < 3; ++y) {
        SceneObject& device = scene.CreateObject("Device" + std::to_string(y));
        device.GetTransform().SetPosition({1, 0, float(y)});
        auto& collider = device.AddComponent<BoxCollider>();
        collider.center = {0, 0.75f, 0};
        collider.size = {0.9f, 1.5f, 0.9f};
        device.AddComponent<DeviceGameInputCell>().Init(Callback<>(listener,
                                                                   [&clicked, y] {
                                                                       clicked.push_back({1, y});
                                                                   }),
                                                        Callback<>());
    }
    NoCooks cooks;
    LevelViewPresenter presenter(cooks);
    presenter.Bind(level, 2, nullptr);
    Frames(1);
    for (const Coord cell : {Coord{1, 0}, Coord{1, 1}, Coord{1, 2}, Coord{0, 2}}) {
        const auto pixel = presenter.CellPixel(cell);
        ASSERT_TRUE(pixel) << cell.x << "," << cell.y;
        const auto hits = events.RaycastAll(*pixel);
        ASSERT_FALSE(hits.empty()) << cell.x << "," << cell.y;
        SceneObject* hit = hits.front().object.Get();
        ASSERT_NE(hit, nullptr);
        if (cell.x == 1) {
            EXPECT_EQ(hit->GetTransform().Position().z, float(cell.y)) << "the device of " << cell.x << "," << cell.y;
        } else {
            const auto* floor = hit->GetComponent<CellView>();
            ASSERT_NE(floor, nullptr);
            EXPECT_EQ(floor->coord, cell);
        }
    }
    // A cell in front of the camera but outside its view has no pixel to tap.
    Camera& camera = *Camera::Main(scene);
    camera.GetTransform().SetPosition(camera.GetTransform().Position() + Vec3(100, 0, 0));
    EXPECT_FALSE(presenter.CellPixel({1, 1}).has_value());
    presenter.Unbind();
}

}  // namespace
}  // namespace Zestory

#include <gtest/gtest.h>

#include <map>
#include <set>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/render/camera.h"
#include "meta/economy/currency_conversion_controller.h"
#include "meta/kitchen/kitchen_controller.h"
#include "meta/kitchen/kitchen_preview.h"
#include "meta/meta_services.h"
#include "meta_screens.h"
#include "meta_world.h"
#include "profile/profile_facade.h"
#include "schema/player_kitchens.h"
#include "support/log_guard.h"
#include "telemetry/analytics/analytic_manager.h"
#include "telemetry/analytics/attribution_trackers.h"
#include "telemetry/reported_events.h"
#include "ui/screens/kitchen/kitchen_upgrade_window.h"
#include "ui/screens/lobby/lobby_window.h"
#include "ui/screens/lobby/lobby_window_v2.h"
#include "ui/screens/rewards/rewards_window.h"
#include "ui/widgets/preview_picture.h"
#include "view/catalogues/reward_visuals.h"
#include "view/characters/character_preview.h"

namespace Zestory {
namespace {

using Meta::Kitchen::KitchenPreview;
using Testing::MetaWorld;

std::string Device(const std::string& type, int quality, int amount = 0) {
    return "Devices { TypeID: " + type +
           " Grades { GradeType: GradeTypeQuality GradeLevel: " + std::to_string(quality) +
           " } Grades { GradeType: GradeTypeAmount GradeLevel: " + std::to_string(amount) + " } }";
}
std::string Kitchen(const std::string& devices) { return "Kitchens { Kitchens { ID: 1 " + devices + " } }"; }

constexpr std::uint32_t KitchensField = 10;
constexpr std::uint32_t TokensField = 4;

struct PreviewWorld : MetaWorld {
    // The kitchen's upgrade steps follow the same changes; this kitchen has no shop or visual.
    Testing::ExpectLogError noVisual{"visual not found"}, noLot{"lotType isn't found"},
        noCosts{"product costs wasn't found for kitchen"};
    PreviewWorld() {
        Put(SvConfigCommon::ConfigDataTypeKitchens, R"(
            Kitchens { ID: 1 Grades {
              Devices { DeviceTypeID: CookerNoWare Grades { GradeType: GradeTypeQuality GradeLevel: 1 } }
              Devices { DeviceTypeID: Grill Grades { GradeType: GradeTypeQuality GradeLevel: 1 } }
              Devices { DeviceTypeID: EmptyTable Grades { GradeType: GradeTypeAmount GradeLevel: 1 } } } })");
        Put(SvConfigCommon::ConfigDataTypeKitchensGradesRestrictions, R"(
            Devices { KitchenID: 1 DeviceTypeID: Grill GradeType: GradeTypeQuality GradeLevel: 1
                      Requirements { Devices { DeviceTypeID: CookerNoWare MinimalGrade: 1 } } })");
        Start(Kitchen(""));
        Preview().UpdatePreview(1);
    }
    Meta::Kitchen::KitchenPreviewController& Preview() { return meta.GetKitchenPreviewController(); }
    void Change(const std::string& devices) { PushGame(Kitchen(devices), {KitchensField}); }
};

TEST(KitchenPreviewControl, AChangedDeviceIsCollectedOnceWithItsBestLevels) {
    PreviewWorld world;
    int changed = 0;
    world.Preview().OnKitchenDevicesChanged.Add(world.meta, [&] { ++changed; });
    world.Change(Device("CookerNoWare", 1));
    EXPECT_EQ(changed, 1);
    world.Change(Device("CookerNoWare", 1, 2));
    EXPECT_EQ(changed, 1);  // the same device again: nothing new to show
    ASSERT_EQ(world.Preview().CollectedDevicesChanges().size(), 1u);
    const auto& collected = world.Preview().CollectedDevicesChanges()[0];
    EXPECT_EQ(QualityLevel(collected), 1u);
    EXPECT_EQ(AmountLevel(collected), 2u);
    EXPECT_EQ(world.Preview().UnpackDevicesList().size(), 1u);
}

TEST(KitchenPreviewControl, TheUnpackListHoldsEachDeviceOnceWhileItsChangesAreMerged) {
    PreviewWorld world;
    world.Change(Device("CookerNoWare", 1));
    world.Change(Device("CookerNoWare", 1) + Device("Grill", 1));
    world.Change(Device("CookerNoWare", 2) + Device("Grill", 1));
    const auto& unpack = world.Preview().UnpackDevicesList();
    ASSERT_EQ(unpack.size(), 2u);
    EXPECT_EQ(unpack[0].typeid_(), SvConfigCommon::CookerNoWare);
    EXPECT_EQ(unpack[1].typeid_(), SvConfigCommon::Grill);
    ASSERT_EQ(world.Preview().CollectedDevicesChanges().size(), 2u);
    EXPECT_EQ(QualityLevel(world.Preview().CollectedDevicesChanges()[0]), 2u);
    // Losing the lobby in the middle of an unpacking presents nothing afterwards.
    world.Preview().StartUnpack();
    world.Preview().OnUnfocus();
    EXPECT_TRUE(world.Preview().UnpackDevicesList().empty());
}

// Released, the preview keeps none of the changes, boxes or unpacking it held, and hears no more.
TEST(KitchenPreviewControl, ReleasedThePreviewDropsWhatItCollected) {
    PreviewWorld world;
    world.Change(Device("CookerNoWare", 1));
    world.Preview().StartUnpack();
    ASSERT_EQ(world.Preview().CollectedDevicesChanges().size(), 1u);
    ASSERT_EQ(world.Preview().UnpackDevicesList().size(), 1u);
    world.Preview().Release();
    EXPECT_TRUE(world.Preview().CollectedDevicesChanges().empty());
    EXPECT_TRUE(world.Preview().UnpackDevicesList().empty());
    EXPECT_FALSE(world.Preview().IsDeviceUnpackInProgress());
    world.Change(Device("CookerNoWare", 1) + Device("Grill", 1));
    EXPECT_TRUE(world.Preview().CollectedDevicesChanges().empty());
}

TEST(KitchenPreviewControl, AnotherKitchenDoesNotTakeOverTheChangesOfTheFirst) {
    PreviewWorld world;
    world.Change(Device("CookerNoWare", 1));
    ASSERT_EQ(world.Preview().CollectedDevicesChanges().size(), 1u);
    world.Preview().UpdatePreview(2);
    EXPECT_TRUE(world.Preview().CollectedDevicesChanges().empty());
    EXPECT_TRUE(world.Preview().UnpackDevicesList().empty());
    EXPECT_EQ(world.Preview().KitchenId(), 2u);
}

TEST(KitchenPreviewControl, AFirstUpgradeIsUnlockedWithoutAGradeOrRestrictionElseByItsRequirements) {
    PreviewWorld world;
    auto& preview = world.Preview();
    EXPECT_TRUE(preview.IsDeviceFirstUpgradeUnlocked(SvConfigCommon::CookerNoWare));  // no restriction
    EXPECT_TRUE(preview.IsDeviceFirstUpgradeUnlocked(SvConfigCommon::EmptyTable));    // no quality grade 1
    EXPECT_FALSE(preview.IsDeviceFirstUpgradeUnlocked(SvConfigCommon::Grill));
    world.Change(Device("CookerNoWare", 1));
    EXPECT_TRUE(preview.IsDeviceFirstUpgradeUnlocked(SvConfigCommon::Grill));
}

// Each kind of requirement of a first upgrade holds it back until the player meets it: a device's
// levels, a product's quality, a simple token held.
TEST(KitchenPreviewControl, AFirstUpgradeWaitsForEachKindOfRequirement) {
    struct Case {
        const char* requirement;
        std::string met;  // the game profile that meets it
    };
    const Case cases[] = {
        {"Devices { DeviceTypeID: CookerNoWare MinimalAmount: 1 }",
         Kitchen("Devices { TypeID: CookerNoWare Grades { GradeType: GradeTypeAmount GradeLevel: 1 } }")},
        {"Products { ProductTypeID: Meat MinimalGrade: 2 }",
         Kitchen("Products { TypeID: Meat Grades { GradeType: GradeTypeQuality GradeLevel: 2 } }")},
        {"SimpleTokens: 'event_online_open'", MetaWorld::OnlineOpen()},
    };
    for (const Case& c : cases) {
        PreviewWorld world;
        world.Put(SvConfigCommon::ConfigDataTypeKitchensGradesRestrictions,
                  std::string("Devices { KitchenID: 1 DeviceTypeID: Grill GradeType: GradeTypeQuality GradeLevel: 1 "
                              "Requirements { ") +
                      c.requirement + " } }");
        EXPECT_FALSE(world.Preview().IsDeviceFirstUpgradeUnlocked(SvConfigCommon::Grill)) << c.requirement;
        world.PushGame(c.met, {KitchensField, std::uint32_t(pdata::PDataGameBase::kSimpleTokensFieldNumber)});
        EXPECT_TRUE(world.Preview().IsDeviceFirstUpgradeUnlocked(SvConfigCommon::Grill)) << c.requirement;
    }
    // Half of a device requirement is not enough: the amount is met, the grade is not.
    PreviewWorld world;
    world.Put(SvConfigCommon::ConfigDataTypeKitchensGradesRestrictions,
              "Devices { KitchenID: 1 DeviceTypeID: Grill GradeType: GradeTypeQuality GradeLevel: 1 Requirements { "
              "Devices { DeviceTypeID: CookerNoWare MinimalAmount: 1 MinimalGrade: 2 } } }");
    world.Change(Device("CookerNoWare", 1, 1));
    EXPECT_FALSE(world.Preview().IsDeviceFirstUpgradeUnlocked(SvConfigCommon::Grill));
    world.Change(Device("CookerNoWare", 2, 1));
    EXPECT_TRUE(world.Preview().IsDeviceFirstUpgradeUnlocked(SvConfigCommon::Grill));
}

TEST(KitchenPreviewScene, LaysTheGridOutAndScalesByScreenShape) {
    PreviewWorld world;
    EXPECT_EQ(KitchenPreview::CellPosition(0, 0, 3, 4), (Vec3{-1.5f, 0, 2.0f}));
    EXPECT_EQ(KitchenPreview::CellPosition(2, 3, 3, 4), (Vec3{1.5f, 0, 0.0f}));
    auto& anchors = world.scene.CreateObject("Anchors").AddComponent<Meta::Kitchen::KitchenPreviewAnchors>();
    EXPECT_NEAR(anchors.ScaleFor(0.625f), 1.065f, 1e-4);
    EXPECT_FLOAT_EQ(anchors.ScaleFor(0.4f), 0.73f);
    EXPECT_FLOAT_EQ(anchors.ScaleFor(0.9f), 1.4f);
    // Bounds that make no range (a template that names one shape) keep the smallest scale.
    for (const float bound : {0.75f, 0.5f}) {
        anchors.minScreenAspect = 0.75f;
        anchors.maxScreenAspect = bound;
        for (const float aspect : {0.4f, 0.75f, 0.9f}) EXPECT_FLOAT_EQ(anchors.ScaleFor(aspect), 0.73f) << bound;
    }
    // A room's template sets its own scales and shapes.
    world.files.Write(
        "Restaurant/Meta/Anchors.yaml",
        "KitchenPreviewAnchors: {minScale: 0.5, maxScale: 2, minScreenAspect: 0.4, maxScreenAspect: 0.8}\n");
    auto anchorsTemplate = world.resources.LoadTemplate("Restaurant/Meta/Anchors");
    ASSERT_TRUE(anchorsTemplate);
    SceneObject* room = world.scene.Instantiate(*anchorsTemplate, nullptr);
    ASSERT_NE(room, nullptr);
    const auto* read = room->GetComponent<Meta::Kitchen::KitchenPreviewAnchors>();
    ASSERT_NE(read, nullptr);
    EXPECT_FLOAT_EQ(read->ScaleFor(0.3f), 0.5f);
    EXPECT_FLOAT_EQ(read->ScaleFor(0.6f), 1.25f);
    EXPECT_FLOAT_EQ(read->ScaleFor(0.9f), 2.0f);
    EXPECT_EQ(KitchenPreview::GetDeviceHolderRotation(SvConfigCommon::Cooker), 135.0f);
    world.files.Write("Restaurant/Meta/Characters/BoyHelper.yaml", "Transform: {}\n");
    world.files.Write("Restaurant/Meta/Characters/Chef.yaml", "Transform: {}\n");
    Resources& resources = world.resources;
    ASSERT_TRUE(resources.LoadTemplate("Restaurant/Meta/Characters/Chef"));
    EXPECT_EQ(KitchenPreview::CharacterTemplate(resources, SvConfigCommon::SkinIDBoyHelper),
              resources.LoadTemplate("Restaurant/Meta/Characters/BoyHelper"));
    EXPECT_EQ(KitchenPreview::CharacterTemplate(resources, SvConfigCommon::SkinIDUnknown),
              resources.LoadTemplate("Restaurant/Meta/Characters/Chef"));
}

// The names of the analytics events reported, in order.
TEST(KitchenPreviewScene, ADeviceShowsTheWareOfItsLastProcessContainerThatNamesOne) {
    struct Case {
        const char* config;
        std::optional<SvConfigCommon::WareTypeID> ware;
    };
    const Case cases[] = {
        {"DeviceTypeID: EmptyTable", std::nullopt},
        {"ProcessesAggregator { Processes { Timer: 5000 } }", std::nullopt},
        {"ProcessesAggregator { Processes { Timer: 1 } Processes { WareTypeID: DrippingPan } Processes { WareTypeID: "
         "GrillGrid } }",
         SvConfigCommon::DrippingPan},
        {"ProcessesAggregator { Processes { WareTypeID: DrippingPan } } ProcessesAggregator { Processes { Timer: 1 } "
         "} ProcessesAggregator { Processes { WareTypeID: GrillGrid } }",
         SvConfigCommon::GrillGrid},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KitchenPreview::PreviewWare(Testing::Parse<SvConfigGame::DeviceConfig>(c.config)), c.ware)
            << c.config;
}

// The real lobby over the real content: the kitchen's camera draws into the lobby's picture, and
// a tap on the picture reaches what the camera shows there.
// The first element of the room's list that stands for a device of that type, or the list's end.
template <class Elements>
auto ElementOf(const Elements& elements, SvConfigCommon::DeviceTypeID type) {
    return std::find_if(elements.begin(), elements.end(),
                        [type](const auto& element) { return element.Data.DeviceConfig->devicetypeid() == type; });
}

struct LobbyKitchen : Testing::MetaScreens {
    Testing::ReportedEventsRecorder recorder;
    int Reported(std::string_view name) const { return recorder.reported.Count(name); }

    void StartWithKitchen(const std::string& devices) {
        Put(SvConfigCommon::ConfigDataTypeDevices,
            "devices { ID: 1 DeviceTypeID: VanillaIceCreamBox } devices { ID: 2 DeviceTypeID: WaferConeBox } "
            "devices { ID: 3 DeviceTypeID: EmptyTable }");
        Start("Events { " + Testing::MetaWorld::Run(1, 11, 0, 0) + " } " + Kitchen(devices));
    }
    Meta::Kitchen::KitchenPreviewController& Preview() { return meta.GetKitchenPreviewController(); }
    PreviewPicture& Picture() {
        return *ui->GetWindow<LobbyWindow>()->Object().Find("Kitchen")->GetComponent<PreviewPicture>();
    }
    // Taps the picture where the camera shows that world point.
    void TapWorld(const Vec3& world) {
        Camera& camera = *Picture().GetCamera();
        const Vec3 viewport = camera.WorldToViewportPoint(world);
        const auto corners = Picture().Object().GetRectTransform()->WorldCorners();
        const Vec2 at{corners[0].x + viewport.x * (corners[2].x - corners[0].x),
                      corners[0].y + viewport.y * (corners[2].y - corners[0].y)};
        input.PointerDown(0, at);
        Frames(1);
        input.PointerUp(0, at);
        Frames(1);
    }
};

TEST_F(LobbyKitchen, TheKitchenIsDrawnIntoTheLobbysPictureAndATapUnpacksItsBoxesThenPlays) {
    StartWithKitchen("");
    auto* scene = Preview().Scene();
    ASSERT_TRUE(scene && scene->IsCreated());
    ASSERT_NE(Picture().GetCamera(), nullptr);
    ASSERT_NE(Picture().Target(), nullptr);
    EXPECT_EQ(Picture().GetCamera()->targetTexture.get(), Picture().Target());
    // The kitchen keeps its proportions under the interface's scaled canvas, also when the window
    // changes size under it (its camera stands in the kitchen and would see it squashed).
    for (auto [w, h] : {std::pair{540, 960}, std::pair{1080, 2340}, std::pair{768, 1024}}) {
        graphics.SetScreenSize(w, h);
        Frames(2);
        const Vec3 scale = scene->Anchors()->GetTransform().LossyScale();
        EXPECT_NEAR(scale.x, scale.z, 1e-4f * scale.x) << w << "x" << h;
    }
    graphics.SetScreenSize(540, 960);
    Frames(2);
    // The player's chef stands on the room's mark, facing as the room does.
    const auto* chef = scene->Character();
    ASSERT_NE(chef, nullptr);
    EXPECT_EQ(chef->Object().Parent(), &scene->Anchors()->CharacterAnchor()->Object());
    EXPECT_EQ(chef->GetTransform().LocalPosition(), Vec3{});
    EXPECT_EQ(chef->GetTransform().LocalRotation(), Quat(1, 0, 0, 0));
    // The devices' grid lies on the room's grid mark as it is, unturned and unscaled.
    const SceneObject* grid = scene->Grid();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->Parent(), &scene->Anchors()->DevicesGridAnchor()->Object());
    EXPECT_EQ(grid->GetTransform().LocalPosition(), Vec3{});
    EXPECT_EQ(grid->GetTransform().LocalRotation(), Quat(1, 0, 0, 0));
    EXPECT_EQ(grid->GetTransform().LocalScale(), Vec3(1, 1, 1));

    // The extra table stands in the kitchen only once one is bought, and comes boxed.
    const auto& elements = scene->Elements();
    const auto table = ElementOf(elements, SvConfigCommon::EmptyTable);
    ASSERT_NE(table, elements.end());
    EXPECT_FALSE(table->Device);
    PushGame(Kitchen(Device("EmptyTable", 0, 1)), {KitchensField});
    ASSERT_TRUE(table->Device) << "made at once";
    const Vec3 madeScale = table->Device->GetTransform().LocalScale();
    const Vec3 madePosition = table->Device->GetTransform().LocalPosition();
    Frames(2);
    ASSERT_TRUE(table->Device);
    ASSERT_TRUE(table->Box);
    // Boxed, the table takes the box's pose as the box's clip moves it; unpacked, it stands as made.
    Transform& tableView = table->Device->GetTransform();
    const Transform& sample = table->Box->Object().Find("Sample")->GetTransform();
    EXPECT_EQ(tableView.LocalScale(), sample.LocalScale());
    EXPECT_EQ(tableView.LocalPosition(), sample.LocalPosition());
    Shoot("lobby_kitchen_boxed");
    // Each device stands in the grid's cell of its place, in the first row or further back.
    std::set<int> rows;
    std::map<std::string, Vec3> places;
    for (const auto& element : elements) {
        if (!element.Device) continue;
        const SceneObject* cell = &element.Device->Object();
        while (cell && cell->Parent() != grid) cell = cell->Parent();
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->Name(),
                  "CELL_x" + std::to_string(element.Data.coord.x) + "_y" + std::to_string(element.Data.coord.y));
        rows.insert(element.Data.coord.y);
        places.insert({cell->Name(), cell->GetTransform().LocalPosition()});
    }
    EXPECT_GT(rows.size(), 1u) << "devices in more than one row";
    // Each cell lies at its own place on the grid, one step apart in each direction.
    for (auto a = places.begin(); a != places.end(); ++a)
        for (auto b = std::next(a); b != places.end(); ++b)
            EXPECT_GE(glm::length(a->second - b->second), 1.0f) << a->first << " and " << b->first;

    int started = 0, finished = 0;
    Preview().OnStartUnpack.Add(meta, [&] { ++started; });
    Preview().OnUnpackFinished.Add(meta, [&] { ++finished; });
    // The lobby's lock holds back the kitchen's own taps, never the unpacking.
    Preview().IsClicksLock = true;
    TapWorld(table->Box->GetTransform().Position());
    EXPECT_EQ(started, 1);
    EXPECT_EQ(Reported("upgrade_unboxed"), 1);
    EXPECT_TRUE(table->Box->IsUnpacked());
    Frames(300);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(scene->IsAllUnpacked());
    EXPECT_EQ(tableView.LocalScale(), madeScale);
    EXPECT_EQ(tableView.LocalPosition(), madePosition);

    // A tap on the chef goes to the wardrobe, unless the lobby locks it.
    auto& shell = *ui->GetWindow<LobbyWindowV2>();
    const int page = shell.SelectedIndex();
    ASSERT_NE(page, LobbyWindowV2::WardrobeWindowIndex);
    ASSERT_NE(scene->Anchors()->CharacterEvents(), nullptr);
    TapWorld(scene->Anchors()->CharacterEvents()->GetTransform().Position());
    Frames(30);
    EXPECT_EQ(shell.SelectedIndex(), page);
    Preview().IsClicksLock = false;
    TapWorld(scene->Anchors()->CharacterEvents()->GetTransform().Position());
    Frames(30);
    EXPECT_EQ(shell.SelectedIndex(), LobbyWindowV2::WardrobeWindowIndex);
    shell.SelectLobbyWindow();
    Frames(60);
    Preview().IsClicksLock = true;
    // With nothing left to unpack a tap on the kitchen is a press of Play, unless the lobby locks it.
    int plays = 0;
    ui->GetWindow<LobbyWindow>()->StartMatchEvent.Add(meta, [&] { ++plays; });
    TapWorld(scene->Anchors()->KitchenEvents()->GetTransform().Position());
    EXPECT_EQ(plays, 0);
    Preview().IsClicksLock = false;
    TapWorld(scene->Anchors()->KitchenEvents()->GetTransform().Position());
    EXPECT_EQ(plays, 1);
    // A device of the preview handles no taps of its own: a tap on it is one on the kitchen.
    ASSERT_TRUE(table->Device);
    table->Device->Click();
    EXPECT_EQ(plays, 2);
}

// A device that changes while the game is still loading, after the meta game was set up and before
// the lobby first shows, comes boxed into the first lobby.
TEST_F(LobbyKitchen, ADeviceChangedBeforeTheFirstLobbyComesBoxed) {
    Put(SvConfigCommon::ConfigDataTypeDevices,
        "devices { ID: 1 DeviceTypeID: VanillaIceCreamBox } devices { ID: 2 DeviceTypeID: WaferConeBox } "
        "devices { ID: 3 DeviceTypeID: EmptyTable }");
    const std::string events = "Events { " + Testing::MetaWorld::Run(1, 11, 0, 0) + " } ";
    StartInterface();
    Game::uiManager = ui;
    Testing::BindProfile(configs, tavo, profiles, events + Kitchen(""), "");
    Game::meta = &meta;
    meta.Initialize();
    PushGame(events + Kitchen(Device("EmptyTable", 0, 1)), {KitchensField});
    meta.OpenLobbyWindow(false, false);
    Frames(30);
    auto* scene = Preview().Scene();
    ASSERT_TRUE(scene && scene->IsCreated());
    const auto table = ElementOf(scene->Elements(), SvConfigCommon::EmptyTable);
    ASSERT_NE(table, scene->Elements().end());
    ASSERT_TRUE(table->Device);
    EXPECT_TRUE(table->Box) << "boxed to be unpacked";
    EXPECT_FALSE(scene->IsAllUnpacked());
}

// A device changed again once the kitchen has shown its first change waits to be unpacked once,
// after the changes that came between.
TEST_F(LobbyKitchen, ADeviceChangedAgainAfterItWasShownIsUnpackedOnceAndLast) {
    StartWithKitchen("");
    PushGame(Kitchen(Device("EmptyTable", 0, 1)), {KitchensField});
    Frames(2);
    ASSERT_TRUE(Preview().CollectedDevicesChanges().empty()) << "shown";
    ASSERT_EQ(Preview().UnpackDevicesList().size(), 1u);
    PushGame(Kitchen(Device("EmptyTable", 0, 1) + Device("WaferConeBox", 0, 1)), {KitchensField});
    Frames(2);
    PushGame(Kitchen(Device("EmptyTable", 0, 2) + Device("WaferConeBox", 0, 1)), {KitchensField});
    Frames(2);
    std::vector<SvConfigCommon::DeviceTypeID> unpack;
    for (const auto& device : Preview().UnpackDevicesList()) unpack.push_back(device.typeid_());
    EXPECT_EQ(unpack, (std::vector{SvConfigCommon::WaferConeBox, SvConfigCommon::EmptyTable}));
}

// A device raised to a better grade stands in its cell as its new look only, boxed to be unpacked;
// a change that leaves its grade as it was leaves it as it stands.
TEST_F(LobbyKitchen, ARaisedDeviceIsShownOnceInItsNewLook) {
    StartWithKitchen(Device("EmptyTable", 1, 1));
    auto* scene = Preview().Scene();
    ASSERT_TRUE(scene && scene->Grid());
    const auto views = [&] { return scene->Grid()->GetComponentsInChildren<DeviceViewAbstract>(true).size(); };
    const auto table = ElementOf(scene->Elements(), SvConfigCommon::EmptyTable);
    ASSERT_NE(table, scene->Elements().end());
    ASSERT_TRUE(table->Device);
    EXPECT_EQ(table->Device->Object().Name(), "EmptyTable_1");
    EXPECT_FALSE(table->Box) << "owned before the lobby showed: it stands unboxed";
    EXPECT_TRUE(scene->IsAllUnpacked());
    const std::size_t shown = views();
    PushGame(Kitchen(Device("EmptyTable", 2, 1)), {KitchensField});
    Frames(2);
    ASSERT_TRUE(table->Device);
    EXPECT_EQ(table->Device->Object().Name(), "EmptyTable_2") << "made again in its new look";
    EXPECT_EQ(views(), shown) << "the old look is gone";
    EXPECT_TRUE(table->Box) << "boxed to be unpacked";
    EXPECT_FALSE(scene->IsAllUnpacked());
    Preview().UnpackDevices();
    Frames(300);
    ASSERT_TRUE(scene->IsAllUnpacked());
    // Another copy bought, at the same grade: the table stands as it is, with no box to open.
    PushGame(Kitchen(Device("EmptyTable", 2, 2)), {KitchensField});
    Frames(2);
    EXPECT_TRUE(scene->IsAllUnpacked());
    EXPECT_EQ(views(), shown);
}

// A rewarded grade of a device's count shows the device in the look the player owns it in, which
// rises with the owned device; a rewarded look is shown as itself.
TEST_F(LobbyKitchen, ARewardedDeviceCountShowsTheDeviceInItsOwnedLook) {
    StartWithKitchen(Device("EmptyTable", 1, 1));
    CatalogueRewardVisuals visuals;
    SceneObject& anchor = scene.CreateObject("RewardAnchor");
    SvConfigGame::KitchenDeviceGrade grade;
    grade.set_kitchenid(1);
    grade.set_devicetypeid(SvConfigCommon::EmptyTable);
    grade.set_gradetype(SvConfigCommon::GradeTypeAmount);
    grade.set_gradelevel(2);
    const auto shownName = [&] {
        const IRewardVisuals::Device shown = visuals.CreateDevice(grade, anchor.GetTransform());
        return shown.View ? shown.View->Name() : std::string("nothing");
    };
    EXPECT_EQ(shownName(), "EmptyTable_1");
    PushGame(Kitchen(Device("EmptyTable", 2, 1)), {KitchensField});
    Frames(2);
    EXPECT_EQ(shownName(), "EmptyTable_2");
    grade.set_gradetype(SvConfigCommon::GradeTypeQuality);
    grade.set_gradelevel(1);
    EXPECT_EQ(shownName(), "EmptyTable_1") << "a look rewarded is that look";
}

// A kitchen that the balance gives no preview leaves the picture empty, and says so.
TEST_F(LobbyKitchen, AKitchenWithoutAPreviewLeavesThePictureEmpty) {
    StartWithKitchen("");
    ASSERT_TRUE(Preview().Scene()->IsCreated());
    Testing::ExpectLogError missing("KitchenPreviewConfig for that kitchen is not found");
    Preview().UpdatePreview(99);
    EXPECT_FALSE(Preview().Scene()->IsCreated());
    EXPECT_EQ(Preview().KitchenId(), 99u);
}

// Set up again, the preview still hears the profile's kitchens once.
TEST_F(LobbyKitchen, SetUpAgainThePreviewHearsTheKitchensOnce) {
    StartWithKitchen("");
    const auto& kitchens = Game::Profile().Kitchens().ValueChangedEvent;
    const std::size_t heard = kitchens.Count();
    Preview().Init(meta.GetLobbyController());
    EXPECT_EQ(kitchens.Count(), heard);
}

// Unpacking every box at once, as the lobby does when it opens after a level, ends an unpacking
// that was under way.
TEST_F(LobbyKitchen, UnpackingEverythingAtOnceEndsAnUnpackingUnderWay) {
    StartWithKitchen("");
    auto* scene = Preview().Scene();
    ASSERT_TRUE(scene && scene->IsCreated());
    PushGame(Kitchen(Device("EmptyTable", 0, 1)), {KitchensField});
    Frames(2);
    const auto& elements = scene->Elements();
    const auto table = ElementOf(elements, SvConfigCommon::EmptyTable);
    ASSERT_TRUE(table != elements.end() && table->Box);
    TapWorld(table->Box->GetTransform().Position());
    ASSERT_TRUE(Preview().IsDeviceUnpackInProgress());
    Preview().UnpackAllDevices();
    EXPECT_FALSE(Preview().IsDeviceUnpackInProgress());
    EXPECT_TRUE(scene->IsAllUnpacked());
}

// The box's callback may clear the box, as the lobby's does when the first box opens: what the
// callback holds stays alive to its end.
TEST_F(LobbyKitchen, AnUnpackCallbackThatClearsItsBoxRunsToItsEnd) {
    StartWithKitchen("");
    PushGame(Kitchen(Device("EmptyTable", 0, 1)), {KitchensField});
    Frames(2);
    const auto& elements = Preview().Scene()->Elements();
    const auto table = std::find_if(elements.begin(), elements.end(), [](const auto& element) { return element.Box; });
    ASSERT_NE(table, elements.end());
    std::string seen;
    const std::string held(64, 'x');  // long enough to live on the heap
    table->Box->Unpack([&seen, held](Meta::Kitchen::PackedDeviceBox& box) {
        box.Clear();
        seen = held;
    });
    Frames(300);
    EXPECT_EQ(seen, held);
}

// A kitchen made again stands with its chef at once, before the lobby next asks for the chef.
TEST_F(LobbyKitchen, AKitchenMadeAgainHasItsChefAtOnce) {
    StartWithKitchen("");
    auto* scene = Preview().Scene();
    ASSERT_TRUE(scene && scene->IsCreated());
    SceneObject* place = scene->Anchors()->Object().Parent()->Parent();
    ASSERT_NE(place, nullptr);
    scene->Init({}, 1, 3, 3, SvConfigCommon::SkinIDUnknown, place->GetTransform());
    ASSERT_TRUE(scene->IsCreated());
    ASSERT_NE(scene->Anchors()->CharacterEvents(), nullptr);
    EXPECT_EQ(scene->Character()->Object().Parent(), &scene->Anchors()->CharacterAnchor()->Object());
}

// The dish washer waits for its first upgrade to be unlocked (by an extra table here): until
// then the kitchen shows no dish washer, then it stands there unboxed, still at grade 0.
TEST_F(LobbyKitchen, ADeviceBehindARestrictionAppearsOnceItsFirstUpgradeIsUnlocked) {
    Put(SvConfigCommon::ConfigDataTypeKitchens,
        "Kitchens { ID: 1 Grades { Devices { DeviceTypeID: DishWasher Grades { GradeType: GradeTypeQuality "
        "GradeLevel: 1 } } Devices { DeviceTypeID: EmptyTable Grades { GradeType: GradeTypeAmount GradeLevel: 1 } } } "
        "}");
    Put(SvConfigCommon::ConfigDataTypeKitchensGradesRestrictions,
        "Devices { KitchenID: 1 DeviceTypeID: DishWasher GradeType: GradeTypeQuality GradeLevel: 1 "
        "Requirements { Devices { DeviceTypeID: EmptyTable MinimalAmount: 1 } } }");
    Put(SvConfigCommon::ConfigDataTypeDevices,
        "devices { ID: 3 DeviceTypeID: EmptyTable } devices { ID: 4 DeviceTypeID: DishWasher }");
    // This kitchen's steps have no shop items or costs: the upgrade window's model says so.
    Testing::ExpectLogError noLot{"lotType isn't found"}, noCosts{"product costs wasn't found for kitchen"};
    Start("Events { " + Testing::MetaWorld::Run(1, 11, 0, 0) + " } " + Kitchen(""));
    const auto& elements = Preview().Scene()->Elements();
    const auto washer = ElementOf(elements, SvConfigCommon::DishWasher);
    ASSERT_NE(washer, elements.end());
    EXPECT_FALSE(washer->Device);
    PushGame(Kitchen(Device("EmptyTable", 0, 1)), {KitchensField});
    Frames(2);
    EXPECT_TRUE(washer->Device);
    EXPECT_FALSE(washer->Box);
}

// A box packed again while it unpacks forgets that unpack: its end, come late, reports nothing.
TEST_F(LobbyKitchen, ABoxPackedAgainWhileItUnpacksNeverReportsThatUnpack) {
    StartWithKitchen("");
    PushGame(Kitchen(Device("EmptyTable", 0, 1)), {KitchensField});
    Frames(2);
    const auto& elements = Preview().Scene()->Elements();
    const auto table = std::find_if(elements.begin(), elements.end(), [](const auto& element) { return element.Box; });
    ASSERT_NE(table, elements.end());
    auto* animator = table->Box->Object().GetComponentInChildren<Meta::Kitchen::PackedDeviceBoxAnimator>();
    ASSERT_NE(animator, nullptr);
    int finished = 0;
    table->Box->Unpack([&finished](Meta::Kitchen::PackedDeviceBox&) { ++finished; });
    table->Box->Pack();
    animator->OnUnpackFinished();
    Frames(300);
    EXPECT_EQ(finished, 0);
    EXPECT_FALSE(table->Box->IsUnpacked());
}

// A screen of another shape (a window made taller) scales the kitchen as one made for it: its
// depth follows the canvas's new scale and the room takes the new shape's scale.
TEST_F(LobbyKitchen, TheKitchenFitsAScreenThatChangesShape) {
    StartWithKitchen("");
    auto* scene = Preview().Scene();
    ASSERT_TRUE(scene && scene->IsCreated());
    auto& anchors = *scene->Anchors();
    const float wide = float(graphics.screen.width) / float(graphics.screen.height);
    const Vec3 made = anchors.GetTransform().LocalScale() / anchors.ScaleFor(wide);
    // The last is a window squeezed to one row of pixels: still a shape, the widest there is.
    for (auto [w, h] : {std::pair{1080, 2340}, std::pair{540, 1}}) {
        graphics.SetScreenSize(w, h);
        Frames(3);
        const Vec3 world = anchors.GetTransform().LossyScale();
        EXPECT_NEAR(world.z / world.x, 1, 1e-4) << h;
        const Vec3 local = anchors.GetTransform().LocalScale();
        EXPECT_NEAR(local.x, made.x * anchors.ScaleFor(float(w) / float(h)), 1e-4) << h;
        EXPECT_NEAR(local.y, made.y * anchors.ScaleFor(float(w) / float(h)), 1e-4) << h;
    }
}

// Under an interface flattened in depth (scaled to nothing there) the kitchen keeps a depth of its
// own rather than one divided by zero.
TEST_F(LobbyKitchen, UnderAnInterfaceFlatInDepthTheKitchenKeepsItsDepth) {
    StartWithKitchen("");
    auto* scene = Preview().Scene();
    ASSERT_TRUE(scene && scene->IsCreated());
    Transform& room = scene->Anchors()->GetTransform();
    // The kitchen's topmost object, right under the interface.
    SceneObject* holder = &room.Object();
    while (holder->Parent() && holder->Parent() != &Picture().Object() && !holder->Parent()->GetRectTransform())
        holder = holder->Parent();
    ASSERT_NE(holder->Parent(), nullptr);
    Transform& parent = holder->Parent()->GetTransform();
    const Vec3 flat = parent.LocalScale();
    parent.SetLocalScale({flat.x, flat.y, 0});
    graphics.SetScreenSize(1080, 2340);
    Frames(3);
    const Vec3 now = holder->GetTransform().LocalScale();
    EXPECT_TRUE(std::isfinite(now.z)) << now.z;
    EXPECT_GT(now.z, 0);
}

// The whole road of an upgrade bought with gold made up from gems: 1000 gold asked, 750 gold and
// 40 gems held, 100 gold a gem.
TEST_F(LobbyKitchen, AShortWalletTopsUpItsGoldBuysTheTableAndFindsItBoxedInTheLobby) {
    Put(SvConfigCommon::ConfigDataTypeKitchens,
        "Kitchens { ID: 1 Visual { LocNameKey: 'kitchen_burger' } Grades { Devices { DeviceTypeID: EmptyTable "
        "  Grades { GradeType: GradeTypeAmount GradeLevel: 1 } } } }");
    Put(SvConfigCommon::ConfigDataTypeShop,
        "InternalLotTypes { LotTypeID: 'table_a1' Price { Tokens { TokenTypeID: 'gold' Count: 1000 } } "
        "  Reward { KitchenDeviceGrades { KitchenID: 1 DeviceTypeID: EmptyTable GradeType: GradeTypeAmount "
        "    GradeLevel: 1 } } }");
    const auto wallet = [](int gold, int gems) {
        return "Tokens { ActualTokens { TokenTypeID: 'gold' Count: " + std::to_string(gold) +
               " } ActualTokens { TokenTypeID: 'gems' Count: " + std::to_string(gems) + " } } ";
    };
    Put(SvConfigCommon::ConfigDataTypeDevices, "devices { ID: 3 DeviceTypeID: EmptyTable }");
    Start("Events { " + Testing::MetaWorld::Run(1, 11, 0, 0) + " } " + wallet(750, 40) + Kitchen(""));
    auto& kitchen = meta.GetKitchenController();
    const auto* data = kitchen.GetKitchenData(1);
    ASSERT_TRUE(data && data->AdditionalDevices.size() == 1);

    kitchen.BuyAdditionalDeviceThroughConversion(1, data->AdditionalDevices[0]);
    EXPECT_TRUE(tavo.purchases.empty());  // the exchange comes first
    meta.GetCurrencyConversionController().ConfirmConversion();
    ASSERT_EQ(tavo.exchanges.size(), 1u);
    EXPECT_EQ(tavo.exchanges[0].type, 1);
    EXPECT_EQ(tavo.exchanges[0].price.tokens(0).tokentypeid(), "gems");
    EXPECT_EQ(tavo.exchanges[0].price.tokens(0).count(), 3u);
    EXPECT_EQ(tavo.exchanges[0].reward.tokens(0).tokentypeid(), "gold");
    EXPECT_EQ(tavo.exchanges[0].reward.tokens(0).count(), 250u);
    PushGame(wallet(1000, 37), {TokensField});
    ::tavo::MakeExchangeResponse exchanged;
    tavo.exchanges[0].callback(200, &exchanged);
    ASSERT_EQ(tavo.purchases.size(), 1u);
    EXPECT_EQ(tavo.purchases[0].lotTypeId, "table_a1");

    PushGame(wallet(0, 37) + Kitchen(Device("EmptyTable", 0, 1)), {TokensField, KitchensField});
    tavo.AnswerPurchase(0, 200,
                        "KitchenDeviceGrades { KitchenID: 1 DeviceTypeID: EmptyTable GradeType: GradeTypeAmount "
                        "GradeLevel: 1 }");
    EXPECT_EQ(MetaServices::Profile().Gold().GetValue(), 0u);
    EXPECT_EQ(MetaServices::Profile().Gems().GetValue(), 37u);
    Frames(2);
    const auto& elements = Preview().Scene()->Elements();
    const auto table = std::find_if(elements.begin(), elements.end(), [](const auto& element) {
        return element.Data.DeviceConfig->devicetypeid() == SvConfigCommon::EmptyTable && element.Box;
    });
    ASSERT_NE(table, elements.end());
    TapWorld(table->Box->GetTransform().Position());
    EXPECT_EQ(Reported("upgrade_unboxed"), 1);
}

// A purchase made while the upgrade window is open tells the window which kind it was, for the
// lessons that wait on it: a device's upgrade, or one more device; with the window shut, neither.
TEST_F(LobbyKitchen, TheOpenUpgradeWindowHearsWhichKindOfPurchaseCame) {
    Put(SvConfigCommon::ConfigDataTypeKitchens,
        "Kitchens { ID: 1 Visual { LocNameKey: 'kitchen_burger' } Grades { "
        "  Devices { DeviceTypeID: EmptyTable Grades { GradeType: GradeTypeQuality GradeLevel: 1 } "
        "            Grades { GradeType: GradeTypeQuality GradeLevel: 2 } "
        "            Grades { GradeType: GradeTypeAmount GradeLevel: 1 } "
        "            Grades { GradeType: GradeTypeAmount GradeLevel: 2 } } } }");
    Put(SvConfigCommon::ConfigDataTypeKitchensProductsCosts, "Costs { KitchenID: 1 }");
    const auto lot = [](const char* id, const char* device, const char* type, int level) {
        return std::string("InternalLotTypes { LotTypeID: '") + id +
               "' Price { Tokens { TokenTypeID: 'gold' Count: 10 } } Reward { KitchenDeviceGrades { KitchenID: 1 "
               "DeviceTypeID: " +
               device + " GradeType: " + type + " GradeLevel: " + std::to_string(level) + " } } }";
    };
    Put(SvConfigCommon::ConfigDataTypeShop,
        lot("table_q1", "EmptyTable", "GradeTypeQuality", 1) + lot("table_q2", "EmptyTable", "GradeTypeQuality", 2) +
            lot("table_a1", "EmptyTable", "GradeTypeAmount", 1) + lot("table_a2", "EmptyTable", "GradeTypeAmount", 2));
    StartWithKitchen("");
    PushGame("Tokens { ActualTokens { TokenTypeID: 'gold' Count: 1000 } }", {TokensField});
    auto& kitchen = meta.GetKitchenController();
    kitchen.OpenKitchenUpgradeWindow(1);
    Frames(2);
    ASSERT_TRUE(ui->IsOpenedWindow<KitchenUpgradeWindow>());
    auto& window = *ui->GetWindow<KitchenUpgradeWindow>();
    int upgrades = 0, devices = 0;
    window.OnBuyUpgrade.Add(window, [&] { ++upgrades; });
    window.OnBuyAdditionalDevice.Add(window, [&] { ++devices; });
    const auto buy = [&](bool upgrade) {
        const auto* data = kitchen.GetKitchenData(1);
        ASSERT_TRUE(data && !data->UpgradeDevices.empty() && !data->AdditionalDevices.empty());
        const std::size_t asked = tavo.purchases.size();
        if (upgrade)
            kitchen.UpgradeDeviceThroughConversion(1, data->UpgradeDevices[0]);
        else
            kitchen.BuyAdditionalDeviceThroughConversion(1, data->AdditionalDevices[0]);
        ASSERT_EQ(tavo.purchases.size(), asked + 1);
        tavo.AnswerPurchase(asked, 200, "Tokens { TokenTypeID: 'gold' Count: 0 }");
        if (ui->IsOpenedWindow<RewardsWindow>()) ui->GetWindow<RewardsWindow>()->Close(false);
        Frames(2);
    };
    buy(true);
    EXPECT_EQ(upgrades, 1);
    EXPECT_EQ(devices, 0);
    buy(false);
    EXPECT_EQ(upgrades, 1);
    EXPECT_EQ(devices, 1);
    window.Close(false);
    Frames(30);
    buy(true);
    buy(false);
    EXPECT_EQ(upgrades, 1);
    EXPECT_EQ(devices, 1);
}

// A refresh that raises the kitchen's progress grows the bar's lighter next part on from where it
// stood, not from empty, before the bar itself follows.
TEST_F(LobbyKitchen, ARaisedProgressGrowsTheBarsNextPartFromWhereItStood) {
    std::string grades;
    for (int level = 1; level <= 6; ++level)
        grades += "Grades { GradeType: GradeTypeAmount GradeLevel: " + std::to_string(level) + " } ";
    Put(SvConfigCommon::ConfigDataTypeKitchens,
        "Kitchens { ID: 1 Visual { LocNameKey: 'kitchen_burger' } UpgradeTokenTypeID: 'burger_up' "
        "  Grades { Devices { DeviceTypeID: EmptyTable " +
            grades + "} } }");
    Testing::ExpectLogError noLot{"lotType isn't found"};
    const auto upgrades = [](int count) {
        return "Tokens { ActualTokens { TokenTypeID: 'burger_up' Count: " + std::to_string(count) + " } } ";
    };
    StartWithKitchen("");
    PushGame(upgrades(1), {TokensField});
    auto& kitchen = meta.GetKitchenController();
    kitchen.OpenKitchenUpgradeWindow(1);
    Frames(40);
    auto& window = *ui->GetWindow<KitchenUpgradeWindow>();
    ASSERT_EQ(window.ProgressText().GetText(), "1/6");
    const auto next = [&] {
        const float width = window.Object().Find("Progress/Bar")->GetRectTransform()->SizeDelta().x;
        return window.Object().Find("Progress/Bar/NextFill")->GetRectTransform()->SizeDelta().x / width;
    };
    EXPECT_NEAR(next(), 1.0f / 6, 1e-4f);
    PushGame(upgrades(2) + Kitchen(Device("EmptyTable", 0, 1)), {TokensField, KitchensField});
    for (int i = 0; i < 300 && window.ProgressText().GetText() != "2/6"; ++i) Frames(1);
    ASSERT_EQ(window.ProgressText().GetText(), "2/6") << "the flying star has landed";
    Frames(1);
    EXPECT_GE(next(), 1.0f / 6 - 1e-4f);
    EXPECT_LT(next(), 2.0f / 6);
    Frames(120);
    EXPECT_NEAR(next(), 2.0f / 6, 1e-4f);
}

// A balance update that drops the kitchen while its upgrade window is open leaves the window as it
// was: there is no kitchen left to show in it.
TEST_F(LobbyKitchen, AnOpenUpgradeWindowOutlivesABalanceThatDropsItsKitchen) {
    Put(SvConfigCommon::ConfigDataTypeKitchens,
        "Kitchens { ID: 1 Visual { LocNameKey: 'kitchen_burger' } Grades { Devices { DeviceTypeID: EmptyTable "
        "  Grades { GradeType: GradeTypeAmount GradeLevel: 1 } } } }");
    Testing::ExpectLogError noLot{"lotType isn't found"};
    StartWithKitchen("");
    auto& kitchen = meta.GetKitchenController();
    kitchen.OpenKitchenUpgradeWindow(1);
    Frames(2);
    ASSERT_TRUE(ui->IsOpenedWindow<KitchenUpgradeWindow>());
    Put(SvConfigCommon::ConfigDataTypeKitchens, "");
    PushGame(Kitchen(Device("EmptyTable", 0, 1)), {KitchensField});
    Frames(2);
    EXPECT_EQ(kitchen.GetKitchenData(1), nullptr);
    EXPECT_TRUE(ui->IsOpenedWindow<KitchenUpgradeWindow>());
}

}  // namespace
}  // namespace Zestory

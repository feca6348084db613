// The parts of the level's views that hold their own state: holding, the device base's
// placement, the drink machine's clips, the cook's hands and the customers' queue paths.

#include <gtest/gtest.h>

#include <set>

#include "actors/actors_fixture.h"
#include "actors/customers/customer.h"
#include "core/audio_manager.h"
#include "engine/animation/animator.h"
#include "engine/animation/clip_player.h"
#include "engine/audio/audio_source.h"
#include "engine/particles/particle_system.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "kitchen/device_fixture.h"
#include "kitchen/devices/dispenser_devices.h"
#include "kitchen/devices/heater_device.h"
#include "kitchen/devices/simple_devices.h"
#include "kitchen/devices/slicing_table_device.h"
#include "level/grid/cell.h"
#include "support/log_guard.h"
#include "support/wav_file.h"
#include "view/base/actors_view_presenter.h"
#include "view/base/animation_player.h"
#include "view/base/enum_names.h"
#include "view/catalogues/reward_visuals.h"
#include "view/characters/character_preview.h"
#include "view/characters/character_view.h"
#include "view/customers/customer_view.h"
#include "view/customers/queue_view.h"
#include "view/devices/dispenser_views.h"
#include "view/devices/generator_view.h"
#include "view/devices/simple_device_views.h"
#include "view/devices/slicing_table_view.h"
#include "view/level/grid_view.h"
#include "view/products/product_view.h"
#include "view/view_fixture.h"
#include "view/viewed_kitchen.h"
#include "view/wares/ware_view.h"

namespace Zestory {
namespace {

// Templates of the smallest views that the tests take apart.
struct ViewPartsTest : Testing::ViewFixture {
    ViewPartsTest() {
        files.Write("Anim/Pulse.yaml", "asset: AnimationClip\nlength: 0.2\n");
        files.Write("Anim/DrinkDispenser_Start.yaml", "asset: AnimationClip\nlength: 0.5\n");
        files.Write("Anim/DrinkDispenser_Process.yaml", "asset: AnimationClip\nlength: 0.4\nwrap: Loop\n");
        files.Write("Anim/DrinkDispenser_Finish.yaml", "asset: AnimationClip\nlength: 0.3\n");
        files.Write("Anim/Click.yaml",
                    "asset: AnimatorController\nlayers:\n  - states: {Idle: {}, DeviceClick: {clip: Anim/Pulse}}\n");
        files.Write("Fx/Drops.yaml", "ParticleSystem: {looping: true, rate: 10}\n");
        const std::string device = R"(
Root:
  View:
    Mesh: {}
    Holder: {}
Hit: {DeviceGameInputCell: {}}
Pulse: {Animator: {controller: Anim/Click}}
)";
        const std::string fields =
            "productHolder: Root/View/Holder, view: Root/View, scalerAnimator: Pulse, root: Root, "
            "deviceGameInputCell: Hit";
        files.Write("T/Table.yaml", "TableView: {" + fields + "}\n" + device);
        files.Write("T/Slicer.yaml", "SlicingTableView: {" + fields + "}\n" + device);
        // The filling raises its level from nothing to full over its clip.
        files.Write("Anim/Fill.yaml",
                    "asset: AnimationClip\nlength: 1\ntracks:\n"
                    "  - {path: Level, property: scale, mode: Linear, keys: [[0, [1, 0, 1]], [1, [1, 1, 1]]]}\n");
        files.Write("T/Filling.yaml", "ClipPlayer: {clip: Anim/Fill, playAutomatically: false}\nLevel: {}\n");
        files.Write("T/Drinks.yaml", "DrinkDispenserView: {" + fields +
                                         ", animationPlayer: Player, fxTemplate: Fx/Drops, "
                                         "fillingAnimationTemplate: T/Filling, drinkContainer: Cup}\n" +
                                         device + R"(
Player:
  ClipPlayer: {clips: [Anim/DrinkDispenser_Start, Anim/DrinkDispenser_Process, Anim/DrinkDispenser_Finish], playAutomatically: false}
  AnimationPlayer: {}
Cup: {}
)");
        files.Write("T/SimpleDrinks.yaml", "SimpleDrinkDispenserView: {" + fields +
                                               ", animationPlayer: Player, fxTemplate: Fx/Drops, fxContainer: Tap, "
                                               "fillingAnimationTemplate: T/Filling, drinkContainer: Cup}\n" +
                                               device + R"(
Player:
  ClipPlayer: {clips: [Anim/DrinkDispenser_Process], playAutomatically: false}
  AnimationPlayer: {}
Tap: {}
Cup: {}
)");
        files.Write("T/Topping.yaml", "SauceDispenserView: {" + fields + ", animations: [Pour]}\n" + device + R"(
Pour:
  ClipPlayer: {clip: Anim/Fill, playAutomatically: false}
  Level: {}
)");
        files.Write("T/Plate.yaml", "ProductViewAbstract: {Products: [{product: Meat, stages: [Fresh, Fried]}]}\n");
        files.Write("T/Pan.yaml", "FryingWareView: {productHolder: .}\n");
        files.Write("T/Cook.yaml", R"(
CharacterView: {animator: Model, holderAnchors: Model}
Model:
  Animator: {}
  HolderAnchors: {holderAnchors: [{holderType: PlateHolder, anchor: Model/Hands}, {holderType: FryingPanHolder, anchor: Model/Hands}]}
  CharacterFSM: {}
  Hands: {}
)");
    }
    // A cook with a knife for each of three slicing table grades.
    void WriteCutter() {
        files.Write("M/Blade.yaml", "asset: Material\nshader: Zs/MatCap/Common\n");
        const std::string knife = "{MeshRenderer: {shape: {kind: Cylinder, size: [0.1, 1, 0.1]}, material: M/Blade}}";
        files.Write("T/Cutter.yaml",
                    "CharacterView: {animator: Model, holderAnchors: Model}\nModel:\n  Animator: {}\n"
                    "  HolderAnchors: {knives: [Model/Knife0, Model/Knife1, Model/Knife2]}\n"
                    "  CharacterFSM: {}\n  Knife0: " +
                        knife + "\n  Knife1: " + knife + "\n  Knife2: " + knife + "\n");
    }
    template <class T>
    T& Make(const std::string& path) {
        SceneObject* o = scene.Instantiate(path);
        EXPECT_NE(o, nullptr) << path;
        return *o->GetComponent<T>();
    }
};

// The kitchen's matcap and the devices' highlight go onto the renderers of the matcap shader only,
// hidden ones and a drink machine's drink too; a null texture keeps the one they have.
TEST_F(ViewPartsTest, TheMatcapAndTheHighlightGoOntoMatcapRenderersOnly) {
    files.Write("M/Shiny.yaml", "asset: Material\nshader: Zs/MatCap/Common\n");
    files.Write("M/Flat.yaml", "asset: Material\nshader: Zs/Unlit/Transparent\n");
    const std::string shape = "shape: {kind: RoundedBox, size: [1, 1, 1], radius: 0.1}";
    const std::string parts = "Parts:\n  Body: {MeshRenderer: {" + shape + ", material: M/Shiny}}\n" +
                              "  Lid: {active: false, MeshRenderer: {" + shape + ", material: M/Shiny}}\n" +
                              "  Glass: {MeshRenderer: {" + shape + ", material: M/Flat}}\n";
    files.Write("T/Painted.yaml", Testing::DeviceTemplate("TableView", "", parts));
    files.Write("T/Drink.yaml", "ProductViewAbstract: {}\nMeshRenderer: {" + shape + ", material: M/Shiny}\n");
    files.Write("T/Machine.yaml",
                Testing::DeviceTemplate("DrinkDispenserView",
                                        "animationPlayer: Player, drinkViewTemplate: T/Drink, "
                                        "drinkContainer: Cup",
                                        parts + "Player: {ClipPlayer: {}, AnimationPlayer: {}}\nCup: {}\n"));
    const int matCap = PropertyId("_MatCap"), highlight = PropertyId("_MatCap2");
    auto warm = std::make_shared<Texture>(2, 2);
    auto glow = std::make_shared<Texture>(2, 2);
    for (const char* path : {"T/Painted", "T/Machine"}) {
        auto& view = Make<DeviceViewAbstract>(path);
        // A renderer without a material is told of and skipped.
        SceneObject& bare = scene.CreateObject("Bare");
        bare.SetParent(&view.Object(), false);
        const MeshRenderer& unpainted = bare.AddComponent<MeshRenderer>();
        // As the pools set a device up: renderers, matcap, highlight, then the level's placement.
        view.InitRenderers();
        EXPECT_TRUE(Testing::LogContains("r " + bare.Path() + " is null " + view.Object().Path())) << path;
        view.SetMatCapTexture(warm);
        view.SetMatCapTexture(nullptr);
        view.SetHighlightSettings(glow, DeviceSelectionSettings{});
        Cell cell(Coord{1, 1});
        view.Init(Devices::DeviceInfo{}, &cell);
        std::vector<const MeshRenderer*> shiny{view.Object().Find("Parts/Body")->GetComponent<MeshRenderer>(),
                                               view.Object().Find("Parts/Lid")->GetComponent<MeshRenderer>()};
        if (const SceneObject* cup = view.Object().Find("Cup"); cup && cup->ChildCount() > 0)
            shiny.push_back(cup->GetChild(0).GetComponent<MeshRenderer>());
        EXPECT_EQ(shiny.size(), std::string(path) == "T/Machine" ? 3u : 2u) << path;
        for (const MeshRenderer* r : shiny) {
            EXPECT_EQ(r->GetPropertyBlock().GetTexture(matCap), warm) << path << " " << r->Object().Path();
            EXPECT_EQ(r->GetPropertyBlock().GetTexture(highlight), glow) << path << " " << r->Object().Path();
        }
        const MeshRenderer& glass = *view.Object().Find("Parts/Glass")->GetComponent<MeshRenderer>();
        EXPECT_TRUE(glass.GetPropertyBlock().Empty()) << path;
        EXPECT_TRUE(unpainted.GetPropertyBlock().Empty()) << path;
        // A pulse of the highlight lights the matcap renderers alone.
        view.ShowInteraction(true);
        Frames(3, Millis(20));
        EXPECT_GT(shiny[0]->GetPropertyBlock().GetFloat(PropertyId("_MatCap2Power")), 0) << path;
        EXPECT_TRUE(glass.GetPropertyBlock().Empty()) << path;
    }
    // A kitchen without a highlight texture leaves the materials' own in place.
    auto& plain = Make<DeviceViewAbstract>("T/Painted");
    plain.InitRenderers();
    plain.SetMatCapTexture(warm);
    plain.SetHighlightSettings(nullptr, DeviceSelectionSettings{});
    const PropertyBlock& block = plain.Object().Find("Parts/Body")->GetComponent<MeshRenderer>()->GetPropertyBlock();
    EXPECT_EQ(block.GetTexture(matCap), warm);
    EXPECT_EQ(block.Find(highlight), nullptr);
}

// A seat wears the colour of its side of the kitchen.
TEST_F(ViewPartsTest, ASeatWearsTheColourOfItsSide) {
    for (const char* side : {"Left", "Center", "Right"})
        files.Write(std::string("M/") + side + ".yaml",
                    std::string("asset: Material\nshader: Zs/MatCap/Common\n_Color: '") +
                        (side == std::string("Left")     ? "#FF0000"
                         : side == std::string("Center") ? "#00FF00"
                                                         : "#0000FF") +
                        "'\n");
    files.Write("M/Plain.yaml", "asset: Material\nshader: Zs/MatCap/Common\n");
    files.Write(
        "T/Seat.yaml",
        Testing::DeviceTemplate(
            "CustomerSeatView",
            "leftSideMaterial: M/Left, centerSideMaterial: M/Center, rightSideMaterial: "
            "M/Right, deviceRenderer: Body",
            "Body: {MeshRenderer: {shape: {kind: RoundedBox, size: [1, 1, 1], radius: 0.1}, material: M/Plain}}\n"));
    const std::pair<GridSide, Color> sides[] = {
        {GridSide::Left, {1, 0, 0, 1}}, {GridSide::Center, {0, 1, 0, 1}}, {GridSide::Right, {0, 0, 1, 1}}};
    for (const auto& [side, colour] : sides) {
        auto& seat = Make<CustomerSeatView>("T/Seat");
        Devices::DeviceInfo info;
        info.Side = side;
        seat.Init(info, nullptr);
        const Material* worn = seat.Object().Find("Body")->GetComponent<MeshRenderer>()->SharedMaterial();
        ASSERT_NE(worn, nullptr);
        EXPECT_EQ(worn->GetColor("_Color"), colour) << int(side);
    }
}

// A tap or a swipe on the seated guest is one on its seat; only the tap pulses it.
TEST_F(ViewPartsTest, ATapOnTheGuestIsATapOnItsSeat) {
    files.Write("T/GuestSeat.yaml", Testing::DeviceTemplate("CustomerSeatView", "guestInputCell: Guest",
                                                            "Guest: {DeviceGameInputCell: {}}\n"));
    auto& seat = Make<CustomerSeatView>("T/GuestSeat");
    Cell cell(Coord{3, 0});
    seat.Init(Devices::DeviceInfo{}, &cell);
    std::vector<Coord> taps;
    seat.DeviceInputEvent.Add(seat, [&](Coord at, std::uint32_t) { taps.push_back(at); });
    auto& guest = *seat.Object().Find("Guest")->GetComponent<DeviceGameInputCell>();
    Animator& pulse = *seat.Object().Find("Pulse")->GetComponent<Animator>();
    pulse.SetEnabled(false);
    guest.Swipe();
    EXPECT_FALSE(pulse.IsEnabled()) << "a swipe does not pulse";
    guest.Click();
    EXPECT_TRUE(pulse.IsEnabled());
    EXPECT_EQ(taps, (std::vector<Coord>{{3, 0}, {3, 0}}));
}

// The studio's table takes a seat's place: it stands at the seat's root, and the seat's own cutter
// hides.
TEST_F(ViewPartsTest, AStudioTableStandsInPlaceOfTheSeat) {
    files.Write("T/StudioSeat.yaml", Testing::DeviceTemplate("CustomerSeatView", "cutterV2: Cutter", "Cutter: {}\n"));
    auto& seat = Make<CustomerSeatView>("T/StudioSeat");
    seat.GetTransform().SetPosition({4, 0, 2});
    SceneObject& table = scene.CreateObject("Table");
    table.GetTransform().SetPosition({1, 1, 1});
    seat.OverrideView(table);
    EXPECT_EQ(table.Parent(), seat.Object().Find("Root"));
    EXPECT_EQ(table.GetTransform().LocalPosition(), Vec3(0));
    EXPECT_NEAR(glm::length(table.GetTransform().Position() - Vec3{4, 0, 2}), 0, 1e-5f);
    EXPECT_FALSE(seat.Object().Find("Cutter")->ActiveSelf());
}

// The ring under a device fades in when its cook comes near and out when it leaves, and is drawn
// only while it shows.
TEST_F(ViewPartsTest, TheSelectionRingFadesInAndOutAndIsDrawnOnlyWhileItShows) {
    files.Write("M/Ring.yaml", "asset: Material\nshader: Zs/Unlit/Transparent\n_Color: '#FFCC00'\n");
    files.Write("T/Ring.yaml",
                "MeshRenderer: {shape: {kind: Cylinder, radius: 0.5, height: 0.01}, material: M/Ring}\n");
    files.Write("T/RingedTable.yaml",
                Testing::DeviceTemplate("TableView", "selectionPosition: [0, 0.05, 0.1], selectionScale: [2, 1, 2]"));
    auto& table = Make<TableView>("T/RingedTable");
    Devices::DeviceInfo info;
    table.Init(info, nullptr);
    DeviceSelectionSettings settings;
    settings.SelectionColorTime = 0.2f;
    settings.SelectionTemplate = resources.LoadTemplate("T/Ring");
    table.SetHighlightSettings(nullptr, settings);
    const MeshRenderer* made = table.Object().GetComponentInChildren<MeshRenderer>(true);
    ASSERT_NE(made, nullptr);
    const MeshRenderer& ring = *made;
    EXPECT_EQ(ring.Object().Parent(), &table.Object());
    EXPECT_EQ(ring.GetTransform().LocalPosition(), Vec3(0, 0.05f, 0.1f)) << "where the device's template puts it";
    EXPECT_EQ(ring.GetTransform().LocalScale(), Vec3(2, 1, 2));
    const auto alpha = [&] { return ring.GetPropertyBlock().GetColor(PropertyId("_Color")).a; };
    EXPECT_FALSE(ring.IsEnabled()) << "hidden at first";
    table.ShowSelection();
    Frames(5, Millis(20));
    EXPECT_TRUE(ring.IsEnabled());
    EXPECT_NEAR(alpha(), 0.5f, 0.1f) << "halfway in";
    Frames(10, Millis(30));  // frames that step over the fade's end: the ring still ends at its full colour
    EXPECT_FLOAT_EQ(alpha(), 1.f);
    EXPECT_EQ(ring.GetPropertyBlock().GetColor(PropertyId("_Color")).g, Color(1, 0.8f, 0, 1).g) << "its own colour";
    table.HideSelection();
    Frames(5, Millis(20));
    EXPECT_TRUE(ring.IsEnabled());
    EXPECT_NEAR(alpha(), 0.5f, 0.1f) << "halfway out";
    Frames(10, Millis(30));
    EXPECT_FALSE(ring.IsEnabled()) << "gone";
    table.ShowSelection();
    Frames(5, Millis(20));
    table.ShowSelection();
    Frames(6, Millis(20));
    EXPECT_FLOAT_EQ(alpha(), 1.f) << "a second call while it fades in neither restarts nor slows the fade";
    // Hidden half way out and shown again, it fades back in from where it had got to.
    table.HideSelection();
    Frames(5, Millis(20));
    const float halfWay = alpha();
    ASSERT_NEAR(halfWay, 0.5f, 0.1f);
    table.ShowSelection();
    Frames(1, Millis(20));
    EXPECT_GT(alpha(), halfWay);
    EXPECT_LT(alpha(), halfWay + 0.2f);
    // Shown half way in and hidden again, it fades out from there, and is gone in the end.
    Frames(10, Millis(20));
    table.HideSelection();
    Frames(5, Millis(20));
    table.ShowSelection();
    Frames(5, Millis(20));
    const float halfIn = alpha();
    table.HideSelection();
    for (int frame = 0; frame < 3; ++frame) {
        const float before = alpha();
        Frames(1, Millis(20));
        EXPECT_LT(alpha(), before) << frame;
    }
    EXPECT_LT(alpha(), halfIn);
    Frames(10, Millis(20));
    EXPECT_FALSE(ring.IsEnabled()) << "gone";
}

// The wardrobe tints a figure over and over as it fades a choice in and out.
TEST_F(ViewPartsTest, APreviewsTintMultipliesEachPartsOwnColourHoweverOftenItIsSet) {
    files.Write("M/Skin.yaml", "asset: Material\nshader: Zs/MatCap/Common\n_Color: '#8040FF'\n");
    files.Write(
        "T/Preview.yaml",
        "CharacterPreview: {renderers: [Body]}\nBody: {MeshRenderer: {shape: {kind: Sphere}, material: M/Skin}}\n");
    auto& preview = Make<CharacterPreview>("T/Preview");
    Material& body = preview.Object().Find("Body")->GetComponent<MeshRenderer>()->GetMaterial();
    const int colour = PropertyId("_Color");
    const Color made = body.GetColor(colour);
    for (int i = 0; i < 3; ++i) preview.SetColor({0.5f, 1, 1, 1});
    EXPECT_NEAR(body.GetColor(colour).r, made.r * 0.5f, 1e-5f);
    EXPECT_NEAR(body.GetColor(colour).g, made.g, 1e-5f);
    preview.SetColor({1, 1, 1, 1});
    EXPECT_EQ(body.GetColor(colour), made) << "white shows the part as it was made";

    // A tweened change starts from the tint last set; one cut short snaps to its target, and the
    // next starts from there.
    preview.SetColor({0.5f, 1, 1, 1});
    preview.PlayColorAnimation({1, 1, 1, 1}, Ease::Linear, 0.2f);
    Frames(5, Millis(20));
    EXPECT_NEAR(body.GetColor(colour).r, made.r * 0.75f, made.r * 0.06f) << "half-way from the tint to white";
    preview.PlayColorAnimation({0, 1, 1, 1}, Ease::Linear, 0.2f);
    EXPECT_NEAR(body.GetColor(colour).r, made.r, 1e-5f);
    Frames(5, Millis(20));
    EXPECT_NEAR(body.GetColor(colour).r, made.r * 0.5f, made.r * 0.06f);
    Frames(10, Millis(20));
    EXPECT_NEAR(body.GetColor(colour).r, 0, 1e-5f);

    // Chosen, a figure takes the choice's tint over the same fifth of a second; chosen again, it
    // keeps it.
    preview.SetColor({1, 1, 1, 1});
    preview.Select(true, {0.5f, 1, 1, 1});
    Frames(15, Millis(20));
    EXPECT_NEAR(body.GetColor(colour).r, made.r * 0.5f, 1e-5f);
    preview.Select(true, {1, 1, 1, 1});
    Frames(15, Millis(20));
    EXPECT_NEAR(body.GetColor(colour).r, made.r * 0.5f, 1e-5f);
}

// A figure made see-through wears the transparent shader its template names on every part; a name
// no shader has, or none, leaves each part as it was.
TEST_F(ViewPartsTest, APreviewMadeSeeThroughWearsItsNamedShader) {
    files.Write("M/Skin.yaml", "asset: Material\nshader: Zs/MatCap/Common\n");
    const Shader* common = Shader::Find("Zs/MatCap/Common");
    const Shader* transparent = Shader::Find("Zs/MatCap/Transparent");
    ASSERT_NE(transparent, nullptr);
    int made = 0;
    for (const auto& [name, wears] : std::vector<std::pair<std::string, const Shader*>>{
             {"Zs/MatCap/Transparent", transparent}, {"Zs/NoSuchShader", common}, {"", common}}) {
        const std::string path = "T/SeeThrough" + std::to_string(++made);
        files.Write(path + ".yaml", "CharacterPreview: {renderers: [Body, Hat], transparentShader: '" + name +
                                        "'}\nBody: {MeshRenderer: {shape: {kind: Sphere}, material: M/Skin}}\n"
                                        "Hat: {MeshRenderer: {shape: {kind: Sphere}, material: M/Skin}}\n");
        auto& preview = Make<CharacterPreview>(path);
        preview.SetTransparent();
        for (const char* part : {"Body", "Hat"})
            EXPECT_EQ(preview.Object().Find(part)->GetComponent<MeshRenderer>()->GetMaterial().GetShader(), wears)
                << name << " " << part;
    }
}

// A device shows the object of the product it holds, each named in its template, and none when
// it holds nothing it knows.
TEST_F(ViewPartsTest, ADeviceShowsTheObjectOfTheProductItHolds) {
    files.Write("T/Shelf.yaml",
                "DeviceProductView: {productStates: [{Products: [{product: Meat, stages: [Fresh]}], SceneObject: Raw}, "
                "{Products: [{product: Meat, stages: [Fried]}], SceneObject: Cooked}]}\nRaw: {}\nCooked: {}\n");
    auto& shelf = Make<DeviceProductView>("T/Shelf");
    const MixController& mix = Game::GetMixController();
    shelf.Init(mix);
    const SceneObject& raw = *shelf.Object().Find("Raw");
    const SceneObject& cooked = *shelf.Object().Find("Cooked");
    const auto& graph = *mix.Graphs().front();
    for (const auto& [stage, shown] : {std::pair{"Fresh", &raw}, std::pair{"Fried", &cooked}}) {
        const std::vector<ProductEntry> entry{{SvConfigCommon::Meat, {stage}}};
        shelf.SetState(mix.GetProductBuffer(graph, ToContainers(entry)), graph.MixGraphID());
        EXPECT_EQ(raw.ActiveSelf(), shown == &raw) << stage;
        EXPECT_EQ(cooked.ActiveSelf(), shown == &cooked) << stage;
    }
    shelf.ClearState();
    EXPECT_FALSE(raw.ActiveSelf() || cooked.ActiveSelf());
}

// A preview of a device whose look is missing, or is no device, shows nothing and says which.
TEST_F(ViewPartsTest, ADevicePreviewWithoutADeviceViewIsNamedAndLeavesNothing) {
    files.Write("T/NotADevice.yaml", "Mesh: {}\n");
    SceneObject& shelf = scene.CreateObject("Shelf");
    const Logger log("Preview");
    for (const char* path : {"T/Missing", "T/NotADevice"}) {
        Testing::ExpectLogError named(std::string("cannot load device"));
        EXPECT_EQ(MakeDevicePreview(scene, path, shelf, {}, nullptr, log), nullptr) << path;
        EXPECT_EQ(named.Count(), 1) << path;
    }
    Frames(1);
    EXPECT_EQ(shelf.ChildCount(), 0u);

    // A device's preview stands as its level places it, turned and mirrored, and takes no taps.
    Devices::DeviceInfo info;
    info.Rotation = 1;
    info.IsMirror = true;
    DeviceViewAbstract* preview = MakeDevicePreview(scene, "T/Table", shelf, info, nullptr, log);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->Object().Parent(), &shelf);
    EXPECT_NEAR(preview->Object().Find("Root/View")->GetTransform().LocalEulerAngles().y, 90.f, 1e-3f);
    EXPECT_LT(preview->Object().Find("Root")->GetTransform().LocalScale().x, 0.f);
    EXPECT_FALSE(preview->CanHandleClicks);
    // A drink machine's preview shows its cup full.
    auto* drinks =
        dynamic_cast<SimpleDrinkDispenserView*>(MakeDevicePreview(scene, "T/SimpleDrinks", shelf, {}, nullptr, log));
    ASSERT_NE(drinks, nullptr);
    EXPECT_TRUE(drinks->Object().Find("Cup")->ActiveSelf());
    EXPECT_EQ(drinks->FillingState(), 1);
    // A tap or a swipe on it reaches no kitchen input; a tap goes to the screen that shows it.
    Cell cell(Coord{2, 1});
    preview->Init(info, &cell);
    int inputs = 0, fallbacks = 0;
    preview->DeviceInputEvent.Add(shelf.GetTransform(), [&](Coord, std::uint32_t) { ++inputs; });
    preview->FallbackClickDeviceEvent.Add(shelf.GetTransform(), [&] { ++fallbacks; });
    preview->Click();
    preview->Swipe();
    EXPECT_EQ(inputs, 0);
    EXPECT_EQ(fallbacks, 1);
    preview->CanHandleClicks = true;
    preview->Click();
    preview->Swipe();
    EXPECT_EQ(inputs, 2) << "a device in play takes both";
    EXPECT_EQ(fallbacks, 1);
}

// A device holds a dripping pan and a grill grid at their own anchors when its template has them,
// and everything else, or those two without their anchor, at its product holder.
TEST_F(ViewPartsTest, ADeviceHoldsEachWareAtItsOwnAnchor) {
    files.Write("T/Grill.yaml", Testing::DeviceTemplate("BoxView", "drippingpanHolder: Drip, grillGridHolder: Grid",
                                                        "Drip: {}\nGrid: {}\n"));
    files.Write("T/Plain.yaml", Testing::DeviceTemplate("BoxView"));
    auto& grill = Make<DeviceViewAbstract>("T/Grill");
    auto& plain = Make<DeviceViewAbstract>("T/Plain");
    auto& plate = Make<ProductViewAbstract>("T/Plate");
    const auto ware = [this](SvConfigCommon::WareTypeID type) -> View* {
        auto& pan = Make<FryingWareView>("T/Pan");
        pan.WareTypeId = type;
        return &pan;
    };
    const struct {
        View* held;
        const char* atGrill;
    } cases[] = {{ware(SvConfigCommon::DrippingPan), "Drip"},
                 {ware(SvConfigCommon::GrillGrid), "Grid"},
                 {ware(SvConfigCommon::WareIceCreamBowl), "Holder"},
                 {&plate, "Holder"},
                 {nullptr, "Holder"}};
    for (const auto& c : cases) {
        EXPECT_EQ(grill.GetHolderAnchor(c.held)->Object().Name(), c.atGrill) << c.atGrill;
        EXPECT_EQ(plain.GetHolderAnchor(c.held)->Object().Name(), "Holder") << c.atGrill;
    }
    // A table whose own model is hidden (a bigger one stands in) holds everything at the stand-in's
    // anchors, each ware at its own, while it has them.
    files.Write("T/BigTable.yaml",
                Testing::DeviceTemplate("TableView",
                                        "complexProductHolder: Big, complexDrippingpanHolder: BigDrip, "
                                        "complexGrillGridHolder: BigGrid",
                                        "Big: {}\nBigDrip: {}\nBigGrid: {}\n"));
    auto& big = Make<TableView>("T/BigTable");
    Cell bigCell(Coord{1, 1});
    big.Init(Devices::DeviceInfo{}, &bigCell);
    big.Object().Find("Root/View/Mesh")->SetActive(false);
    const char* const atBig[] = {"BigDrip", "BigGrid", "Big", "Big", "Big"};
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(big.GetHolderAnchor(cases[i].held)->Object().Name(), atBig[i]) << atBig[i];
    big.Object().Find("Root/View/Mesh")->SetActive(true);
    EXPECT_EQ(big.GetHolderAnchor(cases[0].held)->Object().Name(), "Holder") << "its own model shown";

    // It knows the product and the ware it holds until they are taken off (-1), whatever view
    // comes with the -1.
    View* pan = cases[0].held;
    grill.OnSetProduct(1, 5, &plate);
    grill.OnSetWare(1, 6, pan);
    EXPECT_EQ(grill.HeldProductView(), &plate);
    EXPECT_EQ(grill.HeldWareView(), pan);
    grill.OnSetProduct(1, -1, &plate);
    grill.OnSetWare(1, -1, pan);
    EXPECT_EQ(grill.HeldProductView(), nullptr);
    EXPECT_EQ(grill.HeldWareView(), nullptr);
    // Given back to its pool, it holds nothing for its next use.
    grill.OnSetProduct(1, 5, &plate);
    grill.OnSetWare(1, 6, pan);
    grill.OnReturnToPull();
    EXPECT_EQ(grill.HeldProductView(), nullptr);
    EXPECT_EQ(grill.HeldWareView(), nullptr);
}

// A cook's hands name each kind of holder in its template and hold that kind there.
TEST_F(ViewPartsTest, EachHolderKindHasItsOwnAnchorInTheHands) {
    const std::pair<const char*, HolderTypeID> kinds[] = {{"None", HolderTypeID::None},
                                                          {"PlateHolder", HolderTypeID::PlateHolder},
                                                          {"CupHolder", HolderTypeID::CupHolder},
                                                          {"GrillGridHolder", HolderTypeID::GrillGridHolder},
                                                          {"FryingPanHolder", HolderTypeID::FryingPanHolder},
                                                          {"LollypopHolder", HolderTypeID::LollypopHolder},
                                                          {"ChipsHolder", HolderTypeID::ChipsHolder},
                                                          {"ChocoHolder", HolderTypeID::ChocoHolder},
                                                          {"IceCreamHolder", HolderTypeID::IceCreamHolder},
                                                          {"BowlHolder", HolderTypeID::BowlHolder}};
    std::string anchors, children;
    for (const auto& [name, kind] : kinds) {
        anchors += std::string(anchors.empty() ? "" : ", ") + "{holderType: " + name + ", anchor: " + name + "}";
        children += std::string(name) + ": {}\n";
    }
    files.Write("T/Hands.yaml", "HolderAnchors: {holderAnchors: [" + anchors + "]}\n" + children);
    auto& hands = Make<HolderAnchors>("T/Hands");
    for (const auto& [name, kind] : kinds) {
        const Transform* anchor = hands.GetHolderAnchor(kind);
        ASSERT_NE(anchor, nullptr) << name;
        EXPECT_EQ(anchor->Object().Name(), name);
    }
    files.Write("T/CupOnly.yaml", "HolderAnchors: {holderAnchors: [{holderType: CupHolder, anchor: Cup}]}\nCup: {}\n");
    EXPECT_EQ(Make<HolderAnchors>("T/CupOnly").GetHolderAnchor(HolderTypeID::PlateHolder), nullptr)
        << "a kind that no anchor names is held nowhere";
}

TEST_F(ViewPartsTest, HoldingAgainAtTheSameAnchorKeepsThePoseAndAnotherAnchorResetsIt) {
    auto& table = Make<TableView>("T/Table");
    auto& plate = Make<ProductViewAbstract>("T/Plate");
    Devices::DeviceInfo info;
    table.Init(info, nullptr);
    table.Hold(plate);
    EXPECT_EQ(plate.CurrentHolder(), &table);
    Transform& held = plate.GetTransform();
    held.SetLocalPosition({0, 0.3f, 0});
    held.SetLocalScale({2, 0.5f, 2});
    held.SetLocalRotation(Euler({0, 30, 0}));
    table.Hold(plate);
    EXPECT_FLOAT_EQ(held.LocalPosition().y, 0.3f);
    table.View::Hold(plate, &table.Object().Find("Root/View")->GetTransform(), true);
    EXPECT_FLOAT_EQ(held.LocalPosition().y, 0);
    EXPECT_EQ(held.LocalScale(), Vec3(1, 1, 1));
    EXPECT_NEAR(glm::length(EulerAngles(held.LocalRotation())), 0, 1e-3f);
    const Transform& anchor = table.Object().Find("Root/View")->GetTransform();
    EXPECT_NEAR(glm::distance(held.Forward(), anchor.Forward()), 0, 1e-4f) << "it takes the holder's turn";
    // At a turned anchor the plate turns with it, while bread keeps facing the world's forward.
    Transform& turned = table.Object().Find("Root/View/Holder")->GetTransform();
    turned.SetLocalRotation(Euler({0, 90, 0}));
    table.View::Hold(plate, &turned, true);
    EXPECT_NEAR(glm::distance(held.Forward(), turned.Forward()), 0, 1e-4f);
    files.Write("T/Bread.yaml", "BreadView: {}\n");
    auto& bread = Make<ProductViewAbstract>("T/Bread");
    table.View::Hold(bread, &turned, true);
    EXPECT_NEAR(glm::distance(bread.GetTransform().Forward(), Axis::Forward), 0, 1e-4f);
}

TEST_F(ViewPartsTest, DevicesTurnHeldItemsInEighthsAndMirrorUntilTheyGoBack) {
    auto& table = Make<TableView>("T/Table");
    auto& plate = Make<ProductViewAbstract>("T/Plate");
    Devices::DeviceInfo info;
    info.IsMirror = true;
    table.Init(info, nullptr);
    EXPECT_FLOAT_EQ(table.Object().Find("Root")->GetTransform().LocalScale().x, -1);
    table.Hold(plate);
    struct Case {
        float yaw;
        float expected;
    };
    for (Case c : {Case{22.5f, 0}, Case{67.5f, 90}, Case{100, 90}, Case{200, 180}}) {
        // A cook standing so that the holder looks away from it along `yaw`.
        Vec3 away = Euler({0, c.yaw, 0}) * Axis::Forward;
        table.SetHolderRotation(plate, -away * 3.f);
        float got = EulerAngles(table.ProductHolder()->LocalRotation()).y;
        EXPECT_NEAR(std::fmod(got + 360.f, 360.f), std::fmod(c.expected, 360.f), 0.01f) << c.yaw;
    }
    table.OnReturnToPull();
    EXPECT_FLOAT_EQ(table.Object().Find("Root")->GetTransform().LocalScale().x, 1);
}

// A tapped device bounces through its click clip from the start, again at each tap.
TEST_F(ViewPartsTest, ATappedDeviceBouncesFromTheStartOfItsClip) {
    auto& view = Make<TableView>("T/Table");
    Cell cell(Coord{2, 2});
    view.Init(Devices::DeviceInfo{}, &cell);
    Animator& pulse = *view.Object().Find("Pulse")->GetComponent<Animator>();
    Frames(1);
    for (int tap = 0; tap < 2; ++tap) {
        view.ShowClick();
        Frames(1, Millis(50));
        const AnimatorStateInfo info = pulse.GetCurrentStateInfo(0);
        EXPECT_EQ(info.name, "DeviceClick") << tap;
        EXPECT_NEAR(info.normalizedTime, 0.25f, 0.01f) << "50 ms of the 0.2 s clip, tap " << tap;
        Frames(2, Millis(50));
    }
}

// The bounce's animator runs only while a bounce plays: the clip's end puts it out, the next tap
// starts it again.
TEST_F(ViewPartsTest, ABounceEndsByPuttingItsAnimatorOut) {
    files.Write("Anim/Bounce.yaml",
                "asset: AnimationClip\nlength: 0.2\nevents:\n  - {time: 0.2, call: DeviceClickAnimationEnd}\n");
    files.Write("Anim/Bouncer.yaml",
                "asset: AnimatorController\nlayers:\n  - states: {Idle: {}, DeviceClick: {clip: Anim/Bounce}}\n");
    files.Write("T/Bouncy.yaml",
                "TableView: {productHolder: Root/View/Holder, view: Root/View, scalerAnimator: Pulse, root: Root, "
                "deviceGameInputCell: Hit}\n"
                "Root: {View: {Mesh: {}, Holder: {}}}\nHit: {DeviceGameInputCell: {}}\n"
                "Pulse: {Animator: {controller: Anim/Bouncer}, DeviceClickAnimationHandler: {}}\n");
    auto& view = Make<TableView>("T/Bouncy");
    Cell cell(Coord{2, 2});
    view.Init(Devices::DeviceInfo{}, &cell);
    const Animator& pulse = *view.Object().Find("Pulse")->GetComponent<Animator>();
    for (int tap = 0; tap < 2; ++tap) {
        view.ShowClick();
        Frames(3, Millis(50));
        EXPECT_TRUE(pulse.IsEnabled()) << "mid-bounce, tap " << tap;
        Frames(2, Millis(50));
        EXPECT_FALSE(pulse.IsEnabled()) << "the bounce is over, tap " << tap;
    }
}

// A conveyor with fewer baskets than its roll needs leaves its anchors where its template put them
// as it rolls; with two, the roll's end puts them on the first two baskets.
TEST_F(ViewPartsTest, AConveyorOfFewBasketsMovesItsAnchorsOnlyWhereItHasBaskets) {
    struct Case {
        const char* name;
        const char* baskets;
        const char* offeredAtEnd;  // the parent of each anchor once the roll is over
        const char* nextAtEnd;
    };
    for (const Case& c : {Case{"T/OneBasket", "[B0]", "", ""}, Case{"T/TwoBaskets", "[B0, B1]", "B0", "B1"}}) {
        files.Write(std::string(c.name) + ".yaml",
                    Testing::DeviceTemplate("GeneratorView",
                                            std::string("conveyorAnimator: Belt, productAnchor: P, "
                                                        "nextProductAnchor: N, baskets: ") +
                                                c.baskets,
                                            "Belt: {Animator: {}}\nB0: {}\nB1: {}\nP: {}\nN: {}\n"));
        auto& belt = Make<GeneratorView>(c.name);
        const SceneObject& offered = *belt.Object().FindDeep("P");
        const SceneObject& next = *belt.Object().FindDeep("N");
        belt.OnSetProduct(1, 7, nullptr);  // a new product rolls the belt
        EXPECT_EQ(offered.Parent(), &belt.Object()) << c.baskets;
        EXPECT_EQ(next.Parent(), &belt.Object()) << c.baskets;
        belt.ConveyorDone();  // and the roll ends
        const auto parent = [&](const SceneObject& anchor) {
            return anchor.Parent() == &belt.Object() ? std::string() : anchor.Parent()->Name();
        };
        EXPECT_EQ(parent(offered), c.offeredAtEnd) << c.baskets;
        EXPECT_EQ(parent(next), c.nextAtEnd) << c.baskets;
    }
}

// A cut of a product that the table has no bits for throws none.
TEST_F(ViewPartsTest, ACutOfAProductWithNoBitsThrowsNone) {
    files.Write("Fx/Bits.yaml", "ParticleSystem: {looping: false}\n");
    files.Write("T/Cuts.yaml", "SlicingTableDeviceAnimator: {particles: [{productType: Tomato, particle: Fx/Bits}]}\n");
    auto& cuts = Make<SlicingTableDeviceAnimator>("T/Cuts");
    cuts.PlayEffect();
    EXPECT_EQ(cuts.Object().ChildCount(), 0u) << "no product yet";
    cuts.SetProductType(SvConfigCommon::Cheese);
    cuts.PlayEffect();
    EXPECT_EQ(cuts.Object().ChildCount(), 0u) << "cheese has no bits here";
    cuts.SetProductType(SvConfigCommon::Tomato);
    cuts.PlayEffect();
    EXPECT_EQ(cuts.Object().ChildCount(), 1u);
    cuts.SetProductType(SvConfigCommon::Cheese);
    cuts.PlayEffect();
    EXPECT_EQ(cuts.Object().ChildCount(), 1u) << "cheese after tomato throws no tomato bits";
}

// Every kind of view given back to its pool forgets what held it, so that its next use starts
// unheld.
TEST_F(ViewPartsTest, EveryViewGivenBackForgetsWhatHeldIt) {
    files.Write("T/Guest.yaml", "CustomerView: {}\nAnimator: {}\nCustomerFSM: {}\n");
    auto& holder = Make<TableView>("T/Table");
    for (const char* path :
         {"T/Cook", "T/Plate", "T/Pan", "T/Table", "T/Slicer", "T/Drinks", "T/SimpleDrinks", "T/Topping", "T/Guest"}) {
        auto& view = Make<View>(path);
        view.SetCurrentHolder(&holder);
        view.OnReturnToPull();
        EXPECT_EQ(view.CurrentHolder(), nullptr) << path;
    }
}

// A pulse lights a device's highlight up to its top and puts it out again to nothing, not to the
// last frame's glow.
TEST_F(ViewPartsTest, APulseLightsTheHighlightUpAndPutsItOutWhole) {
    auto& view = Make<TableView>("T/Table");
    Cell cell(Coord{2, 2});
    view.Init(Devices::DeviceInfo{}, &cell);
    view.SetHighlightSettings(nullptr, DeviceSelectionSettings{});
    const int power = PropertyId("_MatCap2Power");
    view.Selection()->ShowHighlight();
    Frames(3, Millis(40));
    EXPECT_NEAR(view.GetPropertyBlock().GetFloat(power), 0.6f, 1e-4f) << "at its top after 0.1 s";
    Frames(3, Millis(70));
    EXPECT_GT(view.GetPropertyBlock().GetFloat(power), 0) << "going out";
    Frames(4, Millis(70));
    EXPECT_EQ(view.GetPropertyBlock().GetFloat(power), 0) << "out";
}

// The pulse starts to go out on the very frame that it reaches its top; one that rises in no time
// goes out from its top.
TEST_F(ViewPartsTest, APulseGoesOutFromTheFrameItReachesItsTop) {
    struct Case {
        float rise;
        std::vector<float> frames;  // the highlight after each frame
    };
    const Case cases[] = {{0.25f, {0.25f, 0.5f, 0.375f, 0.25f, 0.125f, 0}}, {0, {0.375f, 0.25f, 0.125f, 0}}};
    for (const Case& c : cases) {
        auto& view = Make<TableView>("T/Table");
        Cell cell(Coord{2, 2});
        view.Init(Devices::DeviceInfo{}, &cell);
        DeviceSelectionSettings settings;
        settings.MaxHighlight = 0.5f;
        settings.From0ToMaxTime = c.rise;  // times and frames of whole eighths of a second, exact in binary
        settings.FromMaxTo0Time = 0.5f;
        view.SetHighlightSettings(nullptr, settings);
        const int power = PropertyId("_MatCap2Power");
        view.Selection()->ShowHighlight();
        std::vector<float> shown;
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            Frames(1, Millis(125));
            shown.push_back(view.GetPropertyBlock().GetFloat(power));
        }
        EXPECT_EQ(shown, c.frames) << c.rise;
    }
}

// Standing at a table that holds a product to cut, a tap is a cut and does not pulse the table;
// from afar, at an empty table or at a cut product waiting to be taken, the tap pulses it.
TEST_F(ViewPartsTest, ATapAtATableMidCutDoesNotPulseIt) {
    auto& view = Make<SlicingTableView>("T/Slicer");
    Cell cell(Coord{2, 2});
    view.Init(Devices::DeviceInfo{}, &cell);
    view.SetHighlightSettings(nullptr, DeviceSelectionSettings{});
    Testing::DeviceKitchen kitchen;
    auto& table = kitchen.Place<SlicingTableDevice>(SvConfigCommon::SlicingTable, {2, 2});
    auto& cheese = kitchen.PlaceBox<BoxDevice>(SvConfigCommon::CheeseBox, {0, 0}, SvConfigCommon::Cheese);
    Testing::TestCook& cook = kitchen.Cook(1, true);
    const auto pulses = [&](bool near) {
        view.UpdateVisualState(table, kitchen.Now());
        view.ShowInteraction(near);
        Frames(1, Millis(50));
        const bool pulsed = view.Selection()->CurrentHighlightValue() > 0;
        Frames(10, Millis(50));  // the pulse dies down
        return pulsed;
    };
    using S = SlicingTableDevice::StateType;
    EXPECT_TRUE(pulses(true)) << "an empty table";
    ASSERT_TRUE(kitchen.Use(cook, cheese));
    ASSERT_TRUE(kitchen.Use(cook, table));
    ASSERT_EQ(table.SlicingState(), S::SlicingReady);
    EXPECT_FALSE(pulses(true)) << "the first cut";
    EXPECT_TRUE(pulses(false)) << "from afar";
    ASSERT_TRUE(kitchen.Use(cook, table));
    ASSERT_EQ(table.SlicingState(), S::SlicingProcessed);
    EXPECT_FALSE(pulses(true)) << "mid-cut";
    while (table.SlicingState() == S::SlicingProcessed) ASSERT_TRUE(kitchen.Use(cook, table));
    ASSERT_EQ(table.SlicingState(), S::SlicingFull);
    EXPECT_TRUE(pulses(true)) << "a cut product, to be taken";
}

// A pooled machine is set up again for every level: its effect and filling are made once, and a
// stop during the start clip must not start the process clip of an empty machine.
TEST_F(ViewPartsTest, ADrinkMachineMakesOneEffectAndAStopDuringItsStartEndsIt) {
    auto& machine = Make<DrinkDispenserView>("T/Drinks");
    Devices::DeviceInfo info;
    Cell cell(Coord{1, 1});
    machine.Init(info, &cell);
    machine.Init(info, &cell);
    EXPECT_EQ(machine.EffectsMade(), 1);
    EXPECT_EQ(machine.Object().GetComponentsInChildren<ClipPlayer>(true).size(), 2u) << "the clips and one filling";
    machine.PlayAnimation(0, 0, 10'000);
    EXPECT_EQ(machine.CurrentAnimation(), "DrinkDispenser_Start");
    Frames(3, Millis(100));
    machine.Stop();
    Frames(10, Millis(100));
    EXPECT_NE(machine.CurrentAnimation(), "DrinkDispenser_Process");
    EXPECT_FALSE(machine.IsStarted());
    machine.PlayAnimation(0, 0, 10'000);
    Frames(7, Millis(100));
    EXPECT_EQ(machine.CurrentAnimation(), "DrinkDispenser_Process") << "an uninterrupted start goes on";
}

// A drink machine plays the clips its template names, starts with its start clip only within the
// template's start time of the fill, and begins its finish the template's offset from the fill's end.
TEST_F(ViewPartsTest, ADrinkMachinePlaysTheClipsAndTimesItsTemplateNames) {
    files.Write("Anim/Tap_Start.yaml", "asset: AnimationClip\nlength: 0.5\n");
    files.Write("Anim/Tap_Loop.yaml", "asset: AnimationClip\nlength: 0.4\nwrap: Loop\n");
    files.Write("Anim/Tap_End.yaml", "asset: AnimationClip\nlength: 0.3\n");
    // A machine whose finish begins `offset` seconds from the fill's end.
    Cell cell(Coord{1, 1});
    const auto machineWith = [&](const std::string& offset) -> DrinkDispenserView& {
        files.Write("T/NamedDrinks" + offset + ".yaml",
                    Testing::DeviceTemplate("DrinkDispenserView",
                                            "animationPlayer: Player, startAnimationName: Tap_Start, "
                                            "processAnimationName: Tap_Loop, finishAnimationName: Tap_End, "
                                            "startAnimationDuration: 0.2, fillingAnimationTemplate: T/Filling, "
                                            "finishAnimationStartTimeOffset: " +
                                                offset,
                                            "Player:\n  ClipPlayer: {clips: [Anim/Tap_Start, Anim/Tap_Loop, "
                                            "Anim/Tap_End], playAutomatically: false}\n  AnimationPlayer: {}\n"));
        auto& made = Make<DrinkDispenserView>("T/NamedDrinks" + offset);
        made.Init(Devices::DeviceInfo{}, &cell);
        return made;
    };
    auto& machine = machineWith("-0.5");
    machine.PlayAnimation(199, 0, 10'000);
    EXPECT_EQ(machine.CurrentAnimation(), "Tap_Start") << "199 ms in";
    Frames(7, Millis(100));
    EXPECT_EQ(machine.CurrentAnimation(), "Tap_Loop");
    machine.PlayAnimation(200, 0, 10'000);
    EXPECT_EQ(machine.CurrentAnimation(), "Tap_Loop") << "200 ms in: at the end of the start time";
    machine.UpdateAnimation(9'499);
    EXPECT_EQ(machine.CurrentAnimation(), "Tap_Loop");
    machine.UpdateAnimation(9'500);
    EXPECT_EQ(machine.CurrentAnimation(), "Tap_End") << "half a second before the fill's end";
    // A fill of no length loops on, its drink where the fill began, until its finish.
    auto& late = machineWith("0.5");
    late.PlayAnimation(300, 0, 0);
    late.UpdateAnimation(300);
    EXPECT_EQ(late.CurrentAnimation(), "Tap_Loop");
    EXPECT_EQ(late.FillingState(), 0);
    late.UpdateAnimation(500);
    EXPECT_EQ(late.CurrentAnimation(), "Tap_End");
    EXPECT_EQ(late.FillingState(), 1);
}

// A view that first sees a fill after the start clip's time (a late join) loops the process clip
// at once; the drink rises with the timer, and the finish clip follows the timer's end.
TEST_F(ViewPartsTest, ADrinkFillSeenLateSkipsTheStartClipAndTheDrinkFollowsTheTimer) {
    auto& machine = Make<DrinkDispenserView>("T/Drinks");
    Devices::DeviceInfo info;
    Cell cell(Coord{1, 1});
    machine.Init(info, &cell);
    const Transform& level = machine.Object().FindDeep("Level")->GetTransform();
    machine.PlayAnimation(1'000, 900, 3'000);
    EXPECT_EQ(machine.CurrentAnimation(), "DrinkDispenser_Start") << "100 ms in";
    machine.PlayAnimation(2'000, 900, 3'000);
    EXPECT_EQ(machine.CurrentAnimation(), "DrinkDispenser_Process") << "1100 ms in";
    machine.UpdateAnimation(1'950);
    EXPECT_NEAR(level.LocalScale().y, 0.5f, 0.02f);
    EXPECT_NEAR(machine.FillingState(), 0.5f, 0.02f) << "as it shows";
    machine.UpdateAnimation(2'999);
    EXPECT_EQ(machine.CurrentAnimation(), "DrinkDispenser_Process");
    machine.UpdateAnimation(3'000);
    EXPECT_EQ(machine.CurrentAnimation(), "DrinkDispenser_Finish");
    EXPECT_NEAR(level.LocalScale().y, 1.f, 0.02f);
    // A machine with neither a fill nor a cup stops its clips.
    Testing::DeviceKitchen kitchen;
    const auto& idle = kitchen.Place<DispenserDevice>(SvConfigCommon::ColaMachine, {3, 0});
    ASSERT_FALSE(idle.Timer());
    ASSERT_EQ(idle.Product(), nullptr);
    machine.UpdateVisualState(idle, 3'500);
    EXPECT_FALSE(machine.Object().Find("Player")->GetComponent<AnimationPlayer>()->IsEnabled()) << "its clips held";
    EXPECT_FALSE(machine.IsStarted());
}

// The one-clip machine and the topping dispenser place their clips by the timer and stop at its
// end, the shortest one too; a paused fill shows where it got to.
TEST_F(ViewPartsTest, TheSimpleDrinkAndTheToppingFollowTheirTimerToTheEnd) {
    auto& simple = Make<SimpleDrinkDispenserView>("T/SimpleDrinks");
    Devices::DeviceInfo info;
    Cell cell(Coord{1, 1});
    simple.Init(info, &cell);
    const Transform& level = simple.Object().FindDeep("Level")->GetTransform();
    EXPECT_FALSE(simple.Object().Find("Cup")->ActiveSelf()) << "hidden until a fill starts";
    simple.SetPreviewVisual();
    EXPECT_NEAR(level.LocalScale().y, 1.f, 0.02f);
    simple.PlayAnimation(1'000, 3'000);
    EXPECT_TRUE(simple.Object().Find("Cup")->ActiveSelf());
    EXPECT_NEAR(level.LocalScale().y, 0.f, 0.02f) << "a new fill starts empty, whatever the cup showed before";
    simple.UpdateAnimation(2'000);
    EXPECT_NEAR(level.LocalScale().y, 0.5f, 0.02f);
    EXPECT_NEAR(simple.FillingState(), 0.5f, 0.02f) << "as it shows";
    simple.UpdateAnimation(3'000);
    EXPECT_FALSE(simple.IsStarted());
    EXPECT_NEAR(level.LocalScale().y, 1.f, 0.02f) << "the drink stays full";
    // The shortest fill or pour still starts empty and ends at its end.
    const auto lastsAMillisecond = [](auto& view, const Transform& shown, std::int64_t at) {
        view.PlayAnimation(at, at + 1);
        view.UpdateAnimation(at);
        EXPECT_TRUE(view.IsStarted()) << at;
        EXPECT_NEAR(shown.LocalScale().y, 0.f, 0.02f) << at;
        view.UpdateAnimation(at + 1);
        EXPECT_FALSE(view.IsStarted()) << at;
        EXPECT_NEAR(shown.LocalScale().y, 1.f, 0.02f) << "full at its end " << at;
    };
    lastsAMillisecond(simple, level, 4'000);
    simple.PlayAnimation(5'000, 5'000);
    simple.UpdateAnimation(5'000);
    EXPECT_FALSE(simple.IsStarted()) << "a fill of no length is over at once";
    EXPECT_NEAR(level.LocalScale().y, 0.f, 0.02f) << "its drink left where the fill started";
    // Told mid-fill of a drink already made, the cup shows full, and the old fill moves it no more.
    simple.PlayAnimation(6'000, 8'000);
    simple.UpdateAnimation(6'500);
    Testing::DeviceKitchen kitchen;
    const auto& made = kitchen.Place<DispenserDevice>(SvConfigCommon::ColaMachine, {3, 0},
                                                      kitchen.Content(SvMessages::Product, SvConfigCommon::Cola));
    ASSERT_FALSE(made.Timer());
    ASSERT_NE(made.Product(), nullptr);
    simple.UpdateVisualState(made, 6'500);
    EXPECT_NEAR(level.LocalScale().y, 1.f, 0.02f);
    simple.UpdateAnimation(7'000);
    EXPECT_NEAR(level.LocalScale().y, 1.f, 0.02f) << "the old fill is over";

    auto& topping = Make<SauceDispenserView>("T/Topping");
    topping.Init(info, &cell);
    const Transform& stream = topping.Object().FindDeep("Level")->GetTransform();
    topping.PlayAnimation(0, 1'000);
    topping.UpdateAnimation(250);
    EXPECT_NEAR(stream.LocalScale().y, 0.25f, 0.02f);
    topping.UpdateAnimation(1'000);
    EXPECT_FALSE(topping.IsStarted());
    EXPECT_NEAR(stream.LocalScale().y, 1.f, 0.02f);
    lastsAMillisecond(topping, stream, 1'500);
    // A pour whose animation went away (its object destroyed) still starts and ends.
    topping.Object().Find("Pour")->Destroy();
    Frames(1);
    topping.PlayAnimation(2'000, 3'000);
    EXPECT_TRUE(topping.IsStarted());
    topping.UpdateAnimation(3'000);
    EXPECT_FALSE(topping.IsStarted());
}

TEST_F(ViewPartsTest, ACooksHandsFollowItsItemsAndAReusedFigureForgetsThem) {
    auto& cook = Make<CharacterView>("T/Cook");
    auto& plate = Make<ProductViewAbstract>("T/Plate");
    auto& pan = Make<FryingWareView>("T/Pan");
    cook.Fsm()->Initialize([] { return false; });
    cook.OnSetProduct(5, &plate);
    EXPECT_EQ(cook.Fsm()->HandsSate(), CharacterHandsState::WithPlate);
    cook.OnSetProduct(5, &plate);
    cook.OnSetProduct(-1, nullptr);
    EXPECT_EQ(cook.Fsm()->HandsSate(), CharacterHandsState::Without);
    cook.OnSetWare(4, &pan);
    EXPECT_EQ(cook.Fsm()->HandsSate(), CharacterHandsState::WithPan);
    cook.OnSetProduct(6, &plate);
    cook.OnSetProduct(-1, nullptr);
    EXPECT_EQ(cook.Fsm()->HandsSate(), CharacterHandsState::WithPlate)
        << "the pan still held, the hands stay as they were";
    cook.OnReturnToPull();
    // A restarted level hands out the same uids, from 1 on; the first pick-up must count.
    cook.Fsm()->Initialize([] { return false; });
    cook.OnSetProduct(1, &plate);
    EXPECT_EQ(cook.Fsm()->HandsSate(), CharacterHandsState::WithPlate);
    EXPECT_FALSE(cook.WithWare());
    cook.OnSetWare(1, &pan);
    EXPECT_TRUE(cook.WithWare());
    cook.OnSetWare(-1, nullptr);
    // A figure without knives takes none when its cut begins.
    cook.TakeKnife();

    // Each product is held the way its holder asks: a cone like a cup, an ice cream in a bowl
    // like a pan.
    files.Write("T/Cone.yaml", "WaferConeView: {}\n");
    files.Write("T/IceCream.yaml", "IceCreamView: {}\n");
    const std::pair<const char*, CharacterHandsState> held[] = {{"T/Cone", CharacterHandsState::WithCup},
                                                                {"T/IceCream", CharacterHandsState::WithPan},
                                                                {"T/Plate", CharacterHandsState::WithPlate}};
    std::int32_t uid = 10;
    for (const auto& [path, hands] : held) {
        cook.OnSetProduct(++uid, &Make<ProductViewAbstract>(path));
        EXPECT_EQ(cook.Fsm()->HandsSate(), hands) << path;
    }
    // An ice cream shows its scoop look while its bowl is shown, and the bare one otherwise.
    files.Write("T/Scooped.yaml",
                "IceCreamView: {withScoopState: With, withoutScoopState: Without}\nWith: {}\nWithout: {}\n");
    auto& scooped = Make<ProductViewAbstract>("T/Scooped");
    for (const bool plate : {true, false}) {
        scooped.ShowPlate(plate);
        EXPECT_EQ(scooped.Object().Find("With")->ActiveSelf(), plate) << plate;
        EXPECT_EQ(scooped.Object().Find("Without")->ActiveSelf(), !plate) << plate;
    }
}

// The wardrobe's figure greets a chosen skin with its first win and a dropped one with its first
// loss, and plays the other gestures it is asked for by their triggers.
TEST_F(ViewPartsTest, AWardrobeFigurePlaysTheGestureItIsAskedFor) {
    files.Write("Anim/Wardrobe.yaml", R"(asset: AnimatorController
parameters: {Win: Trigger, Lose: Trigger, Reward: Trigger, TurnLeft: Trigger, TurnRight: Trigger, Dress: Trigger,
  WinVariant: Int, LoseVariant: Int}
layers:
  - states: {Idle: {}, Dress: {clip: Anim/Dressing}}
)");
    files.Write("Anim/Dressing.yaml", "asset: AnimationClip\nlength: 2\n");
    files.Write("T/Posing.yaml",
                "CharacterPreview: {seasonReward: true, comingSoon: true, characterSkinID: SkinIDGirlSmart, "
                "bodyCenterPoint: Model, aboveHeadPoint: Model/Hat, winAnimationVariant: 2}\n"
                "Model: {Animator: {controller: Anim/Wardrobe}, Hat: {}}\n");
    auto& preview = Make<CharacterPreview>("T/Posing");
    Animator& model = *preview.Object().Find("Model")->GetComponent<Animator>();
    // The template says what the figure is and where its points are.
    EXPECT_TRUE(preview.IsSeasonReward());
    EXPECT_TRUE(preview.IsShadow());
    EXPECT_EQ(preview.CharacterSkinID(), SvConfigCommon::SkinIDGirlSmart);
    EXPECT_EQ(preview.BodyCenterPoint(), &model.GetTransform());
    EXPECT_EQ(preview.AboveHeadPoint(), &preview.Object().Find("Model/Hat")->GetTransform());
    preview.PlayWinAnimation();
    EXPECT_EQ(model.GetInteger("WinVariant"), 2) << "its own win";
    model.SetInteger("WinVariant", 3);
    model.SetInteger("LoseVariant", 3);
    preview.PlaySelectAnimation(true);
    EXPECT_TRUE(model.GetBool("Win"));
    EXPECT_EQ(model.GetInteger("WinVariant"), 0);
    preview.PlaySelectAnimation(false);
    EXPECT_TRUE(model.GetBool("Lose"));
    EXPECT_EQ(model.GetInteger("LoseVariant"), 0);
    preview.PlayLose(2);
    EXPECT_EQ(model.GetInteger("LoseVariant"), 2);
    const std::pair<void (CharacterPreview::*)(), const char*> asked[] = {{&CharacterPreview::PlayReward, "Reward"},
                                                                          {&CharacterPreview::TurnLeft, "TurnLeft"},
                                                                          {&CharacterPreview::TurnRight, "TurnRight"},
                                                                          {&CharacterPreview::CharacterDress, "Dress"}};
    for (const auto& [play, trigger] : asked) {
        EXPECT_FALSE(model.GetBool(trigger)) << trigger;
        (preview.*play)();
        EXPECT_TRUE(model.GetBool(trigger)) << trigger;
    }
    // Selected, the figure greets with its win, once however often it is selected; dropped, its loss.
    for (const char* trigger : {"Win", "Lose"}) model.ResetTrigger(trigger);
    const Color white{1, 1, 1, 1};
    preview.Select(true, white);
    EXPECT_TRUE(model.GetBool("Win"));
    model.ResetTrigger("Win");
    preview.Select(true, white);
    EXPECT_FALSE(model.GetBool("Win")) << "already selected";
    preview.Select(false, white);
    EXPECT_TRUE(model.GetBool("Lose"));
    // A dress previewed plays the dressing from its start, whatever the figure was doing.
    Frames(1);
    ASSERT_EQ(model.GetCurrentStateInfo(0).name, "Idle");
    preview.PreviewDress();
    Frames(1);
    EXPECT_EQ(model.GetCurrentStateInfo(0).name, "Dress");
    EXPECT_LT(model.GetCurrentStateInfo(0).normalizedTime, 0.1f);
}

// A cook refuses with a gesture only where a use failed and the refusal is to be shown.
TEST_F(ViewPartsTest, ACookRefusesOnlyAFailedUseWhoseRefusalIsShown) {
    auto& cook = Make<CharacterView>("T/Cook");
    cook.Fsm()->Initialize([] { return false; });
    const struct {
        bool success, shown, refuses;
    } cases[] = {{true, true, false}, {true, false, false}, {false, false, false}, {false, true, true}};
    for (const auto& c : cases) {
        cook.Fsm()->Reset();
        cook.OnInteractWithDevice(c.success, c.shown);
        EXPECT_EQ(cook.Fsm()->Data().wrongAction, c.refuses) << c.success << c.shown;
    }
}

// A product or a ware set on a table casts its shadow, and a product on the dirty bowls' table
// too; in a cook's hands it casts none.
TEST_F(ViewPartsTest, OnATableAnItemCastsItsShadowAndInTheHandsNone) {
    files.Write("T/ShadedPlate.yaml", "ProductViewAbstract: {shadow: Shadow}\nShadow: {}\n");
    files.Write("T/ShadedPan.yaml", "FryingWareView: {productHolder: ., shadow: Shadow}\nShadow: {}\n");
    files.Write("T/DirtyTable.yaml", Testing::DeviceTemplate("DirtyBowlTableView"));
    auto& table = Make<TableView>("T/Table");
    auto& dirtyTable = Make<DirtyBowlTableView>("T/DirtyTable");
    Cell cell(Coord{1, 1});
    table.Init(Devices::DeviceInfo{}, &cell);
    dirtyTable.Init(Devices::DeviceInfo{}, &cell);
    auto& cook = Make<CharacterView>("T/Cook");
    cook.Fsm()->Initialize([] { return false; });
    auto& plate = Make<ProductViewAbstract>("T/ShadedPlate");
    auto& pan = Make<WareViewAbstract>("T/ShadedPan");
    const SceneObject& plateShadow = *plate.Object().Find("Shadow");
    const SceneObject& panShadow = *pan.Object().Find("Shadow");
    for (int round = 0; round < 2; ++round) {
        cook.OnSetProduct(5 + 2 * round, &plate);
        cook.OnSetWare(6 + 2 * round, &pan);
        EXPECT_FALSE(plateShadow.ActiveInHierarchy()) << round;
        EXPECT_FALSE(panShadow.ActiveSelf()) << round;
        table.OnSetProduct(1, 5 + 2 * round, &plate);
        table.OnSetWare(1, 6 + 2 * round, &pan);
        EXPECT_TRUE(plateShadow.ActiveInHierarchy()) << round;
        EXPECT_TRUE(panShadow.ActiveSelf()) << round;
        // A table knows what it holds, as every device does.
        EXPECT_EQ(table.HeldProductView(), &plate) << round;
        EXPECT_EQ(table.HeldWareView(), &pan) << round;
    }
    cook.OnSetProduct(9, &plate);
    dirtyTable.OnSetProduct(1, 9, &plate);
    EXPECT_TRUE(plateShadow.ActiveInHierarchy()) << "on the dirty bowls' table";
    EXPECT_EQ(dirtyTable.HeldProductView(), &plate);
}

// A cook returned while the level's end played (or mid-teleport) is taken again for the next level
// standing idle: the old finish neither replays nor calls the old level back.
TEST_F(ViewPartsTest, AReusedCookStartsIdleAndForgetsTheLastLevelsFinish) {
    auto& cook = Make<CharacterView>("T/Cook");
    CharacterFSM& fsm = *cook.Fsm();
    int finished = 0;
    for (bool teleport : {false, true}) {
        fsm.Initialize([] { return false; });
        fsm.UpdateState();
        ASSERT_EQ(fsm.CurrentState(), CharacterFSMState::Idle);
        if (teleport)
            fsm.SetTeleport(true);
        else
            fsm.Finish(true, [&finished] { ++finished; });
        fsm.UpdateState();
        ASSERT_EQ(fsm.CurrentState(), teleport ? CharacterFSMState::Teleport : CharacterFSMState::Finish);
        cook.OnReturnToPull();

        fsm.Initialize([] { return false; });
        fsm.UpdateState();
        EXPECT_EQ(fsm.CurrentState(), CharacterFSMState::Idle) << (teleport ? "teleport" : "finish");
        EXPECT_FALSE(fsm.Data().finish);
        fsm.UpdateState();
        EXPECT_EQ(finished, 0) << "the last level's finish action";
        cook.OnReturnToPull();
    }
}

// Each cook is shown by a figure of its own from its template's pool; a cook that leaves gives its
// figure back, taken again for the next cook, and a pooled object that is no figure shows none.
TEST_F(ViewPartsTest, EachCookHasAFigureOfItsOwnUntilItLeaves) {
    Testing::ChefLevel chefs;
    Testing::TemplatePools pools{scene};
    pools.reuse = true;
    files.Write("T/Device.yaml", Testing::DeviceTemplate("BoxView"));
    SceneObject& root = scene.CreateObject("Kitchen");
    NullKitchenPresenter kitchenOverlay;
    KitchenViewPresenter kitchenViews{pools, root.GetTransform(), chefs.world.mix, kitchenOverlay};
    NullActorsPresenter actorsOverlay(loop);
    ActorsViewPresenter actors(loop, pools, root.GetTransform(), kitchenViews, actorsOverlay);
    const Cell& cell = *chefs.level->GetGrid().GetCell(1, 1);
    actors.CreateCharacterView(chefs.Chef(0), "Cook", cell);
    actors.CreateCharacterView(chefs.Chef(1), "Cook", cell);
    CharacterView* first = actors.GetCharacterView(0);
    CharacterView* second = actors.GetCharacterView(1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->GetTransform().Position(), cell.position) << "standing on its start cell";
    EXPECT_TRUE(first->Object().ActiveSelf());

    actors.DestroyCharacterView(0);
    EXPECT_EQ(actors.GetCharacterView(0), nullptr);
    EXPECT_FALSE(first->Object().ActiveSelf());
    EXPECT_EQ(actors.GetCharacterView(1), second);
    actors.CreateCharacterView(chefs.Chef(0), "Cook", cell);
    EXPECT_EQ(actors.GetCharacterView(0), first) << "the figure given back";

    actors.DestroyCharacterView(0);
    Testing::ExpectLogError none("cannot get view for character");
    actors.CreateCharacterView(chefs.Chef(0), "Device", cell);
    EXPECT_EQ(none.Count(), 1);
    EXPECT_EQ(actors.GetCharacterView(0), nullptr);
    EXPECT_TRUE(scene.FindComponents<BoxView>().empty()) << "the box went back, hidden";
    actors.CreateCharacterView(chefs.Chef(0), "Cook", cell);
    EXPECT_EQ(actors.GetCharacterView(0), first) << "the pool still holds the figure";

    // A product handed to a cook is held in its hands.
    files.Write("T/Product.yaml", "ProductViewAbstract: {}\n");
    BaseProduct* patty = chefs.Make(SvConfigCommon::Meat);
    ASSERT_NE(patty, nullptr);
    ASSERT_TRUE(kitchenViews.CreateProductView(*patty));
    ProductViewAbstract* held = kitchenViews.GetProductView(patty->Uid());
    ASSERT_NE(held, nullptr);
    actors.ShowCharacterProduct(0, patty->Uid());
    EXPECT_EQ(held->Object().Parent(), first->Object().Find("Model/Hands"));
    EXPECT_EQ(first->Fsm()->HandsSate(), CharacterHandsState::WithPlate);

    // So is a pan, held the pan's way; the pan given back leaves the hands empty.
    files.Write("T/DrippingPan.yaml", "FryingWareView: {productHolder: .}\n");
    actors.ShowCharacterProduct(0, -1);
    BaseWare* pan = chefs.level->GetWareController()->CreateWare(SvConfigCommon::DrippingPan, INetEntity::NoUid);
    ASSERT_NE(pan, nullptr);
    ASSERT_TRUE(kitchenViews.CreateWareView(*pan, nullptr));
    WareViewAbstract* panView = kitchenViews.GetWareView(pan->Uid());
    ASSERT_NE(panView, nullptr);
    actors.ShowCharacterWare(0, pan->Uid());
    EXPECT_EQ(panView->Object().Parent(), first->Object().Find("Model/Hands"));
    EXPECT_EQ(first->Fsm()->HandsSate(), CharacterHandsState::WithPan);
    EXPECT_TRUE(first->WithWare());
    actors.ShowCharacterWare(0, -1);
    EXPECT_EQ(first->Fsm()->HandsSate(), CharacterHandsState::Without);
    EXPECT_FALSE(first->WithWare());

    // The level waves a cook's hand, and puts it straight onto a cell, the emoji side following.
    actors.CharacterWaveHand(0);
    EXPECT_TRUE(first->Fsm()->Data().handwave);
    EXPECT_FALSE(second->Fsm()->Data().handwave);
    const Cell& byTheWall = *chefs.level->GetGrid().GetCell(0, 3);
    actors.PlaceCharacterAtCell(0, byTheWall);
    EXPECT_EQ(first->GetTransform().Position(), byTheWall.position);
    EXPECT_TRUE(first->IsNearLeftWall());
}

// A figure put together in code before its model finds the model's state machine once it is given
// its cook, and follows the cook's states from then on.
TEST_F(ViewPartsTest, AFigureBuiltBeforeItsModelFindsTheModelsStateMachine) {
    Testing::ChefLevel chefs;
    SceneObject& figure = scene.CreateObject("Figure");
    auto& view = figure.AddComponent<CharacterView>();
    ASSERT_EQ(view.Fsm(), nullptr);
    view.OnReturnToPull();  // without a model it goes back to its pool all the same
    SceneObject& model = scene.CreateObject("Model", &figure);
    model.AddComponent<Animator>();
    const auto& fsm = model.AddComponent<CharacterFSM>();
    SceneObject& kitchen = scene.CreateObject("Kitchen");
    const Cell& start = *chefs.level->GetGrid().GetCell(0, 1);
    view.Init(chefs.Chef(0), start, kitchen.GetTransform(), {});
    EXPECT_EQ(view.Fsm(), &fsm);
    EXPECT_EQ(view.CurrentCell(), &start);
    EXPECT_TRUE(view.IsNearLeftWall()) << "its start cell decides its bubble's side at once";
    Frames(1);
    EXPECT_EQ(fsm.CurrentState(), CharacterFSMState::Idle);
}

// The level's cut reaches the cook's figure with the knife of the table's grade in the material
// that the table's view gives its knife.
TEST_F(ViewPartsTest, ACutAtATableGivesTheCooksKnifeTheTablesMaterial) {
    WriteCutter();
    files.Write("M/Steel.yaml", "asset: Material\nshader: Zs/MatCap/Common\n");
    files.Write("T/SlicingTable_0.yaml", Testing::DeviceTemplate("SlicingTableView", "knifeMaterial: M/Steel"));
    files.Write("T/SlicingTable_1.yaml", Testing::DeviceTemplate("SlicingTableView", "knifeMaterial: M/Steel"));
    Testing::ChefLevel chefs;
    Testing::TemplatePools pools{scene};
    SceneObject& root = scene.CreateObject("Kitchen");
    NullKitchenPresenter kitchenOverlay;
    KitchenViewPresenter kitchenViews{pools, root.GetTransform(), chefs.world.mix, kitchenOverlay};
    NullActorsPresenter actorsOverlay(loop);
    ActorsViewPresenter actors(loop, pools, root.GetTransform(), kitchenViews, actorsOverlay);
    actors.CreateCharacterView(chefs.Chef(0), "Cutter", *chefs.level->GetGrid().GetCell(1, 1));
    CharacterView& cook = *actors.GetCharacterView(0);
    auto& table = chefs.Place<SlicingTableDevice>(SvConfigCommon::SlicingTable, {2, 2}, "DeviceRoleID: Slicer");
    table.GradeId = 1;
    Devices::DeviceInfo info;
    info.Config = table.Config();
    kitchenViews.CreateDeviceView(table, info);
    const auto* view = dynamic_cast<SlicingTableView*>(kitchenViews.GetDeviceView(table.Uid()));
    ASSERT_NE(view, nullptr);
    actors.CharacterCut(0, table.Uid());
    EXPECT_TRUE(cook.Fsm()->Data().chopChop);
    EXPECT_EQ(cook.Object().Find("Model/Knife1")->GetComponent<MeshRenderer>()->SharedMaterial(),
              view->KnifeMaterial().get());
    cook.TakeKnife();
    EXPECT_TRUE(cook.Object().Find("Model/Knife1")->ActiveSelf());
    EXPECT_FALSE(cook.Object().Find("Model/Knife0")->ActiveSelf());
    // A cut at a device the kitchen has no view of takes the first grade's knife.
    actors.CharacterCut(0, 9999);
    cook.TakeKnife();
    EXPECT_TRUE(cook.Object().Find("Model/Knife0")->ActiveSelf());
    EXPECT_FALSE(cook.Object().Find("Model/Knife1")->ActiveSelf());
    // Whatever its hands are told next, even that they are empty, the knife goes away.
    actors.ShowCharacterProduct(0, -1);
    EXPECT_FALSE(cook.Object().Find("Model/Knife0")->ActiveSelf());
}

// A pan's template names the state it stands for, and its smoke follows that state while it fries
// on a heater: a little smoke while cooking, white once done, dark with a burst when burnt.
TEST_F(ViewPartsTest, APanSmokesAsTheStateItsTemplateNames) {
    files.Write("Fx/Puff.yaml", "ParticleSystem: {playOnAwake: false, looping: true, rate: 10}\n");
    const char* const anchors[] = {"Small", "White", "Dark", "Done", "Spoiled"};
    std::string fields = "productHolder: .";
    std::string children;
    const char* const names[] = {"smallSmoke", "whiteSmoke", "darkSmoke", "productReady", "productSpoiled"};
    for (int i = 0; i < 5; ++i) {
        fields += std::string(", ") + names[i] + "Anchoir: " + anchors[i] + ", " + names[i] + "FX: Fx/Puff";
        children += std::string(anchors[i]) + ": {}\n";
    }
    struct Case {
        const char* state;
        const char* playing;  // of Small, White, Dark, Done, Spoiled
    };
    for (const Case& c :
         {Case{"Empty", "00000"}, Case{"Processed", "10000"}, Case{"Ready", "01000"}, Case{"Over", "00100"}}) {
        const std::string path = std::string("T/Pan_") + c.state;
        files.Write(path + ".yaml", "FryingWareView: {" + fields + ", defaultStateType: " + c.state + "}\n" + children);
        auto& pan = Make<FryingWareView>(path);
        const auto playing = [&] {
            std::string out;
            for (const char* anchor : anchors) {
                const auto* fx = pan.Object().Find(anchor)->GetComponentInChildren<ParticleSystem>(true);
                out += fx && fx->IsPlaying() ? "1" : "0";
            }
            return out;
        };
        pan.InitState();
        pan.OnSetProduct(1, 5);
        EXPECT_EQ(playing(), "00000") << c.state << ": not on a heater";
        pan.SetOnHeater(true);
        EXPECT_EQ(playing(), c.playing) << c.state;
        pan.OnSetProduct(1, -1);
        EXPECT_EQ(playing(), "00000") << c.state << ": emptied";
        // Burning on the heater bursts once, and the burst plays out even if the pan is taken off.
        pan.OnSetProduct(1, 5);
        pan.OnStateChanged(int(FryingWareView::StateType::Ready));
        pan.OnStateChanged(int(FryingWareView::StateType::Over));
        EXPECT_EQ(playing(), "00101") << c.state << ": burnt while frying";
        pan.SetOnHeater(false);
        EXPECT_EQ(playing(), "00001") << c.state << ": taken off";
    }
    // A pan's view made for a pan already on a heater smokes as soon as a product is in it.
    Testing::DeviceKitchen kitchen;
    auto& stove = kitchen.Place<HeaterDevice>(SvConfigCommon::Cooker, {2, 3},
                                              kitchen.Content(SvMessages::Ware, SvConfigCommon::DrippingPan));
    ASSERT_NE(stove.Ware(), nullptr);
    auto& placed = Make<FryingWareView>("T/Pan_Processed");
    placed.Init(*stove.Ware());
    placed.OnSetProduct(1, 5);
    EXPECT_TRUE(placed.Object().Find("Small")->GetComponentInChildren<ParticleSystem>(true)->IsPlaying());
}

// A cut starts the cut gesture, picks the knife of the table's grade in the table's material (a
// grade with no knife keeps the last one) and plays one of the three chop sounds, each in turn.
TEST_F(ViewPartsTest, ACutTakesTheTablesKnifeAndPlaysEveryChopSound) {
    const char* const chops[] = {"chop_01", "chop_02", "chop_03"};
    std::string clips;
    for (const char* name : chops) {
        const auto bytes = Testing::WavFile(1.0);
        files.Write(std::string("Audio/") + name + ".wav", std::string(bytes.begin(), bytes.end()));
        clips += std::string(clips.empty() ? "" : ", ") + "Audio/" + name;
    }
    files.Write("Singleton/AudioManager.yaml", "AudioManager: {musicSource: Voice, soundSource: [Voice], sound: [" +
                                                   clips + "]}\nVoice: {AudioSource: {}}\n");
    AudioManager& audio = *AudioManager::Instance();
    audio.soundOn = [] { return true; };
    const AudioSource& voice = *audio.Object().Find("Voice")->GetComponent<AudioSource>();
    WriteCutter();
    auto& cook = Make<CharacterView>("T/Cutter");
    cook.Fsm()->Initialize([] { return false; });
    std::vector<SceneObject*> knives;
    for (const char* name : {"Model/Knife0", "Model/Knife1", "Model/Knife2"})
        knives.push_back(cook.Object().Find(name));
    const auto shown = [&] {
        std::string out;
        for (const SceneObject* k : knives) out += k->ActiveSelf() ? "1" : "0";
        return out;
    };
    Cell cell(Coord{1, 1});
    cook.CellChanged(&cell);
    EXPECT_EQ(shown(), "000") << "a cook entering a cell puts the knives away";
    const Material* blade = knives[2]->GetComponent<MeshRenderer>()->SharedMaterial();
    const auto steel = std::make_shared<Material>();
    cook.OnCut(1, steel);
    EXPECT_TRUE(cook.Fsm()->Data().chopChop);
    EXPECT_EQ(knives[1]->GetComponent<MeshRenderer>()->SharedMaterial(), steel.get());
    EXPECT_NE(knives[0]->GetComponent<MeshRenderer>()->SharedMaterial(), steel.get());
    EXPECT_EQ(shown(), "000") << "the knife comes out with the cut clip only";
    cook.TakeKnife();
    EXPECT_EQ(shown(), "010");
    cook.OnCut(3, std::make_shared<Material>());
    cook.TakeKnife();
    EXPECT_EQ(shown(), "010") << "no knife for grade 3: the last one stays";
    cook.OnSwapProduct(false);
    EXPECT_EQ(shown(), "010") << "a swap elsewhere keeps it";
    cook.OnSwapProduct(true);
    EXPECT_EQ(shown(), "000") << "a swap at the slicing table puts it away";
    cook.OnCut(2, nullptr);
    cook.TakeKnife();
    EXPECT_EQ(shown(), "001");
    EXPECT_EQ(knives[2]->GetComponent<MeshRenderer>()->SharedMaterial(), blade) << "no material keeps its own";
    cook.OnSetProduct(7, nullptr);
    EXPECT_EQ(shown(), "000") << "a product in the hands puts it away";
    cook.OnCut(0, nullptr);
    cook.TakeKnife();
    EXPECT_EQ(shown(), "100") << "the first grade's";
    cook.CellChanged(nullptr);

    std::set<std::string> heard;
    for (int i = 0; i < 30; ++i) {
        cook.OnCut(0, nullptr);
        ASSERT_TRUE(voice.IsPlaying()) << i;
        heard.insert(voice.clip->Name());
        audio.StopAllSound();
    }
    EXPECT_EQ(heard, (std::set<std::string>{chops[0], chops[1], chops[2]}));
    // A cook given back to its pool mid-cut puts its knife away.
    cook.TakeKnife();
    ASSERT_EQ(shown(), "100");
    cook.OnReturnToPull();
    EXPECT_EQ(shown(), "000");
}

// The teleport carries a cook on its arm, placed at the arm's own pose or kept where it stands,
// and hides it with its shadow while the animator keeps its state.
TEST_F(ViewPartsTest, TheTeleportCarriesAndHidesACook) {
    files.Write("T/Carried.yaml", R"(
CharacterView: {animator: Model, holderAnchors: Model/Hands, skillContainer: Skills}
Model:
  Animator: {}
  CharacterFSM: {}
  Hands: {HolderAnchors: {}}
Shadow: {BlobShadow: {}}
Skills: {}
)");
    auto& cook = Make<CharacterView>("T/Carried");
    cook.GetTransform().SetPosition({1, 0, 2});
    cook.GetTransform().SetEulerAngles({0, 30, 0});
    SceneObject& arm = scene.CreateObject("Arm");
    arm.GetTransform().SetPosition({5, 1, 5});
    arm.GetTransform().SetEulerAngles({0, 90, 0});
    cook.SetCustomParent(arm.GetTransform(), true);
    EXPECT_EQ(cook.Object().Parent(), &arm);
    EXPECT_EQ(cook.GetTransform().LocalPosition(), Vec3(0));
    EXPECT_LT(Angle(cook.GetTransform().LocalRotation(), IdentityRotation), 0.01f) << "turned as the arm";
    SceneObject& other = scene.CreateObject("Other");
    other.GetTransform().SetPosition({-3, 0, 0});
    cook.SetCustomParent(other.GetTransform(), false);
    EXPECT_NEAR(glm::length(cook.GetTransform().Position() - Vec3(5, 1, 5)), 0, 1e-4f) << "kept where it was";

    const SceneObject& model = *cook.Object().Find("Model");
    cook.Activate(false);
    EXPECT_FALSE(model.ActiveSelf());
    EXPECT_FALSE(cook.Object().Find("Shadow")->ActiveSelf()) << "no shadow left on the floor";
    EXPECT_TRUE(model.GetComponent<Animator>()->keepStateOnDisable);
    cook.Activate(true);
    EXPECT_TRUE(cook.Object().Find("Shadow")->ActiveSelf());
    EXPECT_FALSE(model.GetComponent<Animator>()->keepStateOnDisable);
    cook.SetHolderAnchorsVisible(false);
    EXPECT_FALSE(model.Find("Hands")->ActiveSelf());
    EXPECT_EQ(&cook.SkillEffectAnchor(), &cook.Object().Find("Skills")->GetTransform());
    auto& plain = Make<CharacterView>("T/Cook");
    EXPECT_EQ(&plain.SkillEffectAnchor(), &plain.GetTransform()) << "no skill container: the cook itself";
}

// A customer that the level walks out before its figure saw it leave still keeps its figure for
// the leave's grace time from then, and is told gone once, when it has passed.
TEST_F(ViewPartsTest, ACustomerWalkedOutIsGoneOnceItsFigureHasLeft) {
    files.Write("T/Guest.yaml", "CustomerView: {}\nAnimator: {}\nCustomerFSM: {}\n");
    files.Write("T/Door.yaml", "QueueView: {spawnPoint: ., exitPoint: .}\n");
    Testing::TemplatePools pools{scene};
    SceneObject& root = scene.CreateObject("Kitchen");
    Testing::DeviceKitchen kitchen;
    NullKitchenPresenter kitchenOverlay;
    KitchenViewPresenter kitchenViews{pools, root.GetTransform(), kitchen.mix, kitchenOverlay};
    NullActorsPresenter actorsOverlay(loop);
    auto& door = *scene.Instantiate("T/Door")->GetComponent<Customers::QueueView>();
    ActorsViewPresenter actors(loop, pools, root.GetTransform(), kitchenViews, door, actorsOverlay);
    Customer guest{kitchen.entities, nullptr};
    google::protobuf::RepeatedField<int> order;
    order.Add(SvConfigCommon::Burger);
    guest.Init(std::make_shared<Customers::CustomerConfig>(), 1, 1, order, kitchen.timers, nullptr);
    actors.CreateCustomerView(guest, "Guest");
    ASSERT_NE(actors.GetCustomerView(guest.Uid()), nullptr);
    guest.State = SvMessages::CustomerStateSeatExitMoving;
    int gone = 0;
    actors.WalkCustomerOut(guest, Callback<>(root.GetTransform(), [&gone] { ++gone; }));
    actors.UpdateCustomerView(guest, 1000);
    actors.UpdateCustomerView(guest, 3999);
    EXPECT_EQ(gone, 0) << "three seconds from the walk out";
    actors.UpdateCustomerView(guest, 4000);
    actors.UpdateCustomerView(guest, 5000);
    EXPECT_EQ(gone, 1);

    // A customer whose figure is released while it walks out, or that has no figure, is told gone
    // at the loop's next turn, not inside the call.
    actors.WalkCustomerOut(guest, Callback<>(root.GetTransform(), [&gone] { ++gone; }));
    actors.ReleaseAll();
    EXPECT_EQ(gone, 1);
    Frames(1);
    EXPECT_EQ(gone, 2) << "released";
    actors.WalkCustomerOut(guest, Callback<>(root.GetTransform(), [&gone] { ++gone; }));
    EXPECT_EQ(gone, 2);
    Frames(1);
    EXPECT_EQ(gone, 3) << "no figure";

    // A figure that the presenter tells of its customer's leave counts the grace time from then.
    Customer seen{kitchen.entities, nullptr};
    seen.Init(std::make_shared<Customers::CustomerConfig>(), 2, 1, order, kitchen.timers, nullptr);
    actors.CreateCustomerView(seen, "Guest");
    seen.State = SvMessages::CustomerStateSeatExitMoving;
    actors.UpdateCustomerVisualState(seen, 1000);
    const CustomerView& figure = *actors.GetCustomerView(seen.Uid());
    EXPECT_TRUE(figure.IsMovingOut(3999));
    EXPECT_FALSE(figure.IsMovingOut(4000));
}

// The emoji bubble hangs on the side away from the left wall: only the first column stands by it,
// and the cook's latest cell decides.
TEST_F(ViewPartsTest, OnlyTheFirstColumnIsByTheLeftWall) {
    auto& cook = Make<CharacterView>("T/Cook");
    EXPECT_FALSE(cook.IsNearLeftWall()) << "a cook on no cell";
    for (const auto& [x, byTheWall] :
         {std::pair{0, true}, std::pair{1, false}, std::pair{2, false}, std::pair{5, false}, std::pair{0, true}}) {
        Cell cell(Coord{x, 3});
        cook.CellChanged(&cell);
        EXPECT_EQ(cook.IsNearLeftWall(), byTheWall) << "x " << x;
        cook.CellChanged(nullptr);
    }
}

TEST_F(ViewPartsTest, OnlyThePlayersWalkIsDottedAndAReusedFigureShowsNoDots) {
    files.Write("T/Dot.yaml", "Shape: {}\n");
    files.Write("T/DottedCook.yaml", R"(
CharacterView: {animator: Model, holderAnchors: Model, pathDrawer: Dots}
Model:
  Animator: {}
  HolderAnchors: {}
  CharacterFSM: {}
Dots: {PathDrawer: {pathPoint: T/Dot}}
)");
    auto& cook = Make<CharacterView>("T/DottedCook");
    const auto* dots = cook.Object().Find("Dots")->GetComponent<PathDrawer>();
    ASSERT_NE(dots, nullptr);
    Cell from(Coord{1, 3}), to(Coord{2, 3});
    from.position = {1, 0, 3};
    to.position = {2, 0, 3};
    cook.SetPath({&from, &to});
    EXPECT_EQ(dots->ActivePointCount(), 0u) << "a partner's walk has no dots";
    cook.OnIsPlayerChanged(true);
    cook.SetPath({&from, &to});
    EXPECT_EQ(dots->ActivePointCount(), 4u);
    cook.OnReturnToPull();
    EXPECT_EQ(dots->ActivePointCount(), 0u);
}

// A rewarded device grade stands on its anchor as a device preview of that grade, named as its
// kitchen names it, and deaf to taps; a grade with no template shows nothing and says so.
TEST_F(ViewPartsTest, ARewardedDeviceStandsOnItsAnchorAsAPreviewWithItsName) {
    files.Write("Restaurant/Configs/KitchenConfig.yaml",
                "asset: KitchenConfig\nKitchens: [{KitchenId: 1, Devices: [{DeviceTypeId: DishWasher, "
                "NameLocKey: device_washer}]}]\n");
    files.Write("Restaurant/Arena/Devices/DishWasher_2.yaml", Testing::DeviceTemplate("TableView"));
    SceneObject& anchor = scene.CreateObject("Anchor");
    SvConfigGame::KitchenDeviceGrade grade;
    grade.set_kitchenid(1);
    grade.set_devicetypeid(SvConfigCommon::DishWasher);
    grade.set_gradetype(SvConfigCommon::GradeTypeQuality);
    grade.set_gradelevel(2);
    CatalogueRewardVisuals visuals;
    const IRewardVisuals::Device shown = visuals.CreateDevice(grade, anchor.GetTransform());
    ASSERT_NE(shown.View, nullptr);
    EXPECT_EQ(shown.View->Parent(), &anchor);
    EXPECT_EQ(shown.NameKey, "device_washer");
    const auto* view = shown.View->GetComponent<TableView>();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->CanHandleClicks);
    EXPECT_EQ(view->DeviceTypeId, SvConfigCommon::DishWasher);

    grade.set_gradelevel(3);
    Testing::ExpectLogError missing("cannot load device");
    const IRewardVisuals::Device none = visuals.CreateDevice(grade, anchor.GetTransform());
    EXPECT_EQ(none.View, nullptr);
    EXPECT_EQ(missing.Count(), 1);
    EXPECT_EQ(anchor.ChildCount(), 1u);
}

// A booster's reward shows the icon and name of the visual of its own kind.
TEST_F(ViewPartsTest, ABoostersRewardShowsTheVisualOfItsKind) {
    files.Write("Chef.emoji", "\U0001F9D1");
    files.Write("Bolt.emoji", "\u26A1");
    files.Write("Restaurant/Configs/BoostersConfig.yaml",
                "asset: BoostersConfig\nvisuals:\n"
                "  - {BoosterId: 3, BoosterIcon: Chef, NameKey: booster_chef, BoosterType: Active}\n"
                "  - {BoosterId: 3, BoosterIcon: Bolt, NameKey: booster_bolt, BoosterType: Passive}\n");
    CatalogueRewardVisuals visuals;
    for (const auto& [active, icon, name] :
         {std::tuple{true, "Chef", "booster_chef"}, {false, "Bolt", "booster_bolt"}}) {
        const std::optional<IRewardVisuals::Booster> shown = visuals.GetBooster(3, active);
        ASSERT_TRUE(shown) << active;
        EXPECT_EQ(shown->NameKey, name);
        EXPECT_EQ(shown->Icon, resources.Load<Sprite>(icon));
        EXPECT_NE(shown->Icon, nullptr);
    }
    EXPECT_FALSE(visuals.GetBooster(4, true)) << "no visual of that booster";
}

// A customer walks to a seat along its column's curve, through each of the curve's points, and out
// on a curve of the queue's resolution; the first column is a column like any other.
TEST_F(ViewPartsTest, QueuePathsEndAtTheSeatAndASeatWithoutCurveWalksStraight) {
    files.Write("T/Queue.yaml", R"(
QueueView:
  spawnPoint: Spawn
  exitPoint: Exit
  customerCurves:
    - {seatCoordX: 2, points: [[-4, 0, 6], [-1, 0, 6], [2, 0, 5]], resolution: 4}
    - {seatCoordX: 0, points: [[-4, 0, 6], [-3, 0, 7], [0, 0, 5]], resolution: 4}
    - {seatCoordX: 3, points: [[-4, 0, 6], [-2, 0, 7], [3, 0, 5]], resolution: 0}
Spawn: {position: [-4, 0, 6]}
Exit: {position: [8, 0, 6]}
)");
    auto* queue = scene.Instantiate("T/Queue")->GetComponent<Customers::QueueView>();
    ASSERT_NE(queue, nullptr);
    const Vec3 offset{0, 0, 0.7f};
    const auto near = [](Vec3 a, Vec3 b) { return glm::length(a - b) < 1e-4f; };
    struct Case {
        int column;
        Vec3 bend;  // the curve's middle point
    };
    for (const Case& c : {Case{2, {-1, 0, 6}}, Case{0, {-3, 0, 7}}}) {
        SCOPED_TRACE(c.column);
        Cell seat(Coord{c.column, 8});
        seat.position = {float(c.column), 0, 4};
        const Vec3 at = seat.position + offset;
        const auto* in = queue->GetEntrySeatPath(seat, offset);
        ASSERT_NE(in, nullptr);
        ASSERT_EQ(in->size(), 8u) << "four steps for each of the curve's two spans";
        EXPECT_TRUE(near((*in)[3], c.bend)) << "through the curve's bend";
        EXPECT_TRUE(near(in->back(), at)) << "to the seat";
        const auto* out = queue->GetExitPath(seat, offset);
        ASSERT_NE(out, nullptr);
        ASSERT_EQ(out->size(), 20u);
        EXPECT_TRUE(near(out->front(), at));
        // Halfway out, the walk swings a quarter of the way from the seat's column to the door's row.
        const Vec3 inner{at.x, 0, 6};
        EXPECT_TRUE(near((*out)[9], (at + Vec3{8, 0, 6}) / 8.f + inner * 0.75f));
        EXPECT_TRUE(near(out->back(), Vec3{8, 0, 6}));
    }

    // A curve of no resolution takes one step a span: to its bend, then to the seat.
    Cell coarse(Coord{3, 8});
    coarse.position = {3, 0, 4};
    const auto* steps = queue->GetEntrySeatPath(coarse, offset);
    ASSERT_NE(steps, nullptr);
    ASSERT_EQ(steps->size(), 2u);
    EXPECT_TRUE(near(steps->front(), {-2, 0, 7}));
    EXPECT_TRUE(near(steps->back(), coarse.position + offset));

    Cell lonely(Coord{5, 8});
    lonely.position = {5, 0, 4};
    const auto* straight = queue->GetEntrySeatPath(lonely, offset);
    ASSERT_NE(straight, nullptr);
    ASSERT_EQ(straight->size(), 2u);
    EXPECT_NEAR(glm::length(straight->front() - Vec3{-4, 0, 6}), 0, 1e-4f);
    EXPECT_NEAR(glm::length(straight->back() - Vec3{5, 0, 4.7f}), 0, 1e-4f);
    const auto* away = queue->GetExitPath(lonely, offset);
    ASSERT_EQ(away->size(), 2u);
    EXPECT_NEAR(glm::length(away->back() - Vec3{8, 0, 6}), 0, 1e-4f);
}

}  // namespace
}  // namespace Zestory

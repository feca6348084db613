// What the device views show while a kitchen plays: the cooker's smoke, the bowl box's bowls, the
// topping dispenser's bottle, the over-cooking bar on a heater. The models run the starter balance
// and reach the views through the level's kitchen presenter.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <set>

#include "engine/animation/animator.h"
#include "engine/animation/clip_player.h"
#include "engine/particles/particle_system.h"
#include "engine/render/mesh_renderer.h"
#include "kitchen/devices/blender_device.h"
#include "kitchen/devices/bowl_devices.h"
#include "kitchen/devices/customer_seat_device.h"
#include "kitchen/devices/dispenser_devices.h"
#include "kitchen/devices/generator_device.h"
#include "kitchen/devices/heater_device.h"
#include "kitchen/devices/queue_product_generator.h"
#include "kitchen/devices/simple_devices.h"
#include "kitchen/devices/slicing_table_device.h"
#include "level/input/game_input.h"
#include "level/level_fixture.h"
#include "view/base/animation_player.h"
#include "view/devices/cooker_views.h"
#include "view/devices/dispenser_views.h"
#include "view/devices/generator_view.h"
#include "view/devices/simple_device_views.h"
#include "view/devices/slicing_table_view.h"
#include "view/viewed_kitchen.h"
#include "view/wares/ware_view.h"

namespace Zestory {
namespace {

using namespace SvConfigCommon;
// A device view whose speed-boost pulse is the clip player of its "Boost" object.
std::string Device(const std::string& kind, const std::string& fields = "", const std::string& children = "") {
    return Testing::DeviceTemplate(kind, (fields.empty() ? "" : fields + ", ") + "speedBoostAnimation: Boost",
                                   children +
                                       "Boost: {ClipPlayer: {clip: Anim/Boost, playAutomatically: false}, "
                                       "AnimationPlayer: {}}\n");
}

// The HUD's bars of each product view, as values the test reads.
struct Bar : IProductProgress {
    float value = 0;
    bool visible = false;
    bool over = false;
    std::optional<bool> shown;  // what the view last told an over-cooking bar
    float Value() const override { return value; }
    void SetValue(float v) override { value = v; }
    bool IsVisible() const override { return visible; }
    void SetVisible(bool v) override { visible = v; }
    void SetScale(float) override {}
    void Show(bool show) override { shown = show; }
    bool IsOverProgress() const override { return over; }
};

struct Bars : IProductProgressHud {
    std::map<ProductViewAbstract*, std::array<Bar, 4>> bars;
    std::array<IProductProgress*, 4> AddProductProgress(ProductViewAbstract& view,
                                                        const std::vector<ProgressType>& types) override {
        std::array<IProductProgress*, 4> slots{};
        for (ProgressType t : types)
            if (int(t) > 0 && int(t) < 4) {
                Bar& bar = bars[&view][std::size_t(t)];
                bar.over = t == ProgressType::TimerOver;
                slots[std::size_t(t)] = &bar;
            }
        return slots;
    }
    void RemoveProductProgress(ProductViewAbstract& view) override { bars.erase(&view); }
    // The views that show a check mark.
    std::set<const ProductViewAbstract*> marks;
    void AddCheckMark(ProductViewAbstract& view) override { marks.insert(&view); }
    void MoveCheckMark(ProductViewAbstract& from, ProductViewAbstract& to) override {
        if (marks.erase(&from)) marks.insert(&to);
    }
    void RemoveCheckMark(ProductViewAbstract& view) override { marks.erase(&view); }
    // The devices' timer bars, by device uid.
    struct DeviceBar {
        const Transform* anchor;
        Timers::TimerType timer;
        bool checkMark;
        std::function<bool()> visible;
    };
    std::map<std::int32_t, DeviceBar> deviceBars;
    void AddDeviceProgress(std::int32_t uid, const Transform& anchor, Timers::TimerType timer, bool checkMark,
                           std::function<bool()> visible) override {
        deviceBars[uid] = {&anchor, timer, checkMark, std::move(visible)};
    }
};

constexpr const char* Smokes[] = {"Cooking", "Ready", "Burned", "ProductReady", "ProductBurn"};

struct DeviceLooks : Testing::ViewedKitchen {
    Bars hud;

    DeviceLooks() {
        ProductViewAbstract::progressHud = &hud;
        files.Write("Anim/Boost.yaml", "asset: AnimationClip\nlength: 0.4\nwrap: Loop\n");
        files.Write("Fx/Smoke.yaml", "ParticleSystem: {looping: true, rate: 5}\n");
        files.Write("M/Glow.yaml", "asset: Material\nshader: Zs/Unlit/Transparent\n");
        std::string fx = "Fx:\n";
        for (const char* smoke : Smokes) fx += std::string("  ") + smoke + ": {use: Fx/Smoke}\n";
        files.Write("T/CookerNoWare_0.yaml",
                    Device("CookerNoWareView",
                           "cookingSmoke: Fx/Cooking, readySmoke: Fx/Ready, burnedSmoke: Fx/Burned, "
                           "productReady: Fx/ProductReady, productBurn: Fx/ProductBurn, meatAnimation: Glow",
                           fx + "Glow:\n  CookerMeatWarningOverProcessAnimation: {renderer: Glow}\n"
                                "  MeshRenderer: {shape: {kind: Cylinder, radius: 0.3, height: 0.01}, "
                                "material: M/Glow}\n"));
        files.Write("Anim/Cover.yaml",
                    "asset: AnimatorController\nlayers:\n  - default: Default\n    states: {Default: {}, OpenCover: "
                    "{}}\n");
        files.Write(
            "T/BowlBox_0.yaml",
            Device("BowlBoxView", "deviceAnimator: Cover, bowls: [Bowls/B0, Bowls/B1, Bowls/B2, Bowls/B3, Bowls/B4]",
                   "Cover: {Animator: {controller: Anim/Cover}, MeatBoxAnimator: {animator: Cover}}\n"
                   "Bowls: {B0: {}, B1: {}, B2: {}, B3: {}, B4: {}}\n"));
        files.Write("Anim/Bottle.yaml", R"(asset: AnimatorController
parameters: {FillStart: Trigger, FillEnd: Trigger, FillPrepare: Trigger}
layers:
  - default: Default
    anyState:
      - {to: FillStart, when: [FillStart]}
      - {to: FillEnd, when: [FillEnd]}
      - {to: FillPrepare, when: [FillPrepare]}
    states: {Default: {}, FillStart: {clip: Anim/Second}, FillEnd: {clip: Anim/Second}, FillPrepare: {clip: Anim/Second}}
)");
        files.Write("Anim/Second.yaml", "asset: AnimationClip\nlength: 1\n");
        files.Write("Fx/Pour.yaml", "ParticleSystem: {playOnAwake: false, looping: true, rate: 10}\n");
        files.Write("T/ChocoToppingDispenser_0.yaml",
                    Device("DispenserView", "deviceAnimator: .",
                           "SousDispencerAnimator: {animator: Bottle, pouringAnchoir: Bottle, pouringFX: Fx/Pour}\n"
                           "Bottle: {Animator: {controller: Anim/Bottle}}\n"));
        files.Write("Anim/Oven.yaml",
                    "asset: AnimatorController\nlayers:\n  - default: Default\n    states: {Default: {}, "
                    "Oven_Open_Anim: {}, Oven_Cooking_Anim: {}, Oven_Ready_Anim: {}}\n");
        files.Write("T/Oven_0.yaml", Device("OvenView", "deviceAnimator: Door",
                                            "Door: {Animator: {controller: Anim/Oven}, OvenAnimator: "
                                            "{animator: Door}}\n"));
        files.Write("T/ColaMachine_0.yaml",
                    Device("DispenserView", "deviceAnimator: .",
                           "DispencerAnimator: {animator: Tap, pouringAnchoir: Tap, pouringFX: Fx/Pour, "
                           "tapAnimator: Handle, streamAnimator: Stream}\n"
                           "Tap: {Animator: {controller: Anim/Bottle}}\nHandle: {Animator: {controller: Anim/Bottle}}\n"
                           "Stream: {Animator: {controller: Anim/Bottle}}\n"));
        const std::string still =
            "{ParticleSystem: {looping: true, rate: 5, playOnAwake: false}, ParticlesAnimationContainer: "
            "{particleSystem: ";
        files.Write("T/MilkIceCreamBlender_0.yaml",
                    Device("BlenderView", "deviceAnimator2: .",
                           "DeviceAnimator: {States: [{StateId: 0, Animations: {animationContainers: []}}, "
                           "{StateId: 1, Animations: {animationContainers: [Jug]}}]}\nJug: " +
                               still + "Jug}}\n"));
        // The pools give a pan holding a patty the look of a frying one.
        for (const char* pan : {"T/DrippingPan.yaml", "T/FullWare.yaml"})
            files.Write(pan,
                        "FryingWareView: {productHolder: ., smallSmokeFX: Fx/Smoke, whiteSmokeFX: Fx/Smoke, "
                        "darkSmokeFX: Fx/Smoke" +
                            std::string(pan == std::string("T/FullWare.yaml") ? ", defaultStateType: Processed" : "") +
                            "}\n");
        files.Write("Anim/Flame.yaml",
                    "asset: AnimatorController\nlayers:\n  - default: Default\n    states: {Default: {}, SmallFire: "
                    "{}, StartBigFire: {}}\n");
        // Grade 0 lights fire particles, grade 1 plays the flame's clips.
        files.Write("T/Cooker_0.yaml", Device("CookerView", "deviceAnimator: Fire",
                                              "Fire: {CookerParticlesAnimator: {fireParticles: Fire}, ParticleSystem: "
                                              "{playOnAwake: false, looping: true, rate: 5}}\n"));
        // Grade 1 has a place of its own for a pan.
        files.Write("T/Cooker_1.yaml", Device("CookerView", "deviceAnimator: Fire, drippingpanHolder: PanPlace",
                                              "Fire: {CookerAnimator: {animator: Flame, fireAnimators: [Flame]}}\n"
                                              "Flame: {Animator: {controller: Anim/Flame}}\nPanPlace: {}\n"));
        // The drink machines' and the sauce's fillings raise a level from nothing to full.
        files.Write("Anim/Fill.yaml",
                    "asset: AnimationClip\nlength: 1\ntracks:\n"
                    "  - {path: Level, property: scale, mode: Linear, keys: [[0, [1, 0, 1]], [1, [1, 1, 1]]]}\n");
        files.Write("T/Filling.yaml",
                    "ClipPlayer: {clip: Anim/Fill, playAutomatically: false}\nLevel: {scale: [1, 0, 1]}\n");
        for (const char* clip : {"Start", "Process", "Finish"})
            files.Write(std::string("Anim/DrinkDispenser_") + clip + ".yaml",
                        std::string("asset: AnimationClip\nlength: 0.3\n") +
                            (clip == std::string("Process") ? "wrap: Loop\n" : ""));
        files.Write("Fx/Drops.yaml", "ParticleSystem: {playOnAwake: false, looping: true, rate: 10}\n");
        const std::string machine =
            "animationPlayer: Player, fxTemplate: Fx/Drops, fillingAnimationTemplate: T/Filling, "
            "drinkContainer: Cup";
        files.Write("T/ColaMachine_1.yaml",
                    Device("SimpleDrinkDispenserView", machine + ", fxContainer: Tap",
                           "Player: {ClipPlayer: {clips: [Anim/DrinkDispenser_Process], playAutomatically: "
                           "false}, AnimationPlayer: {}}\nTap: {}\nCup: {}\n"));
        files.Write("T/ColaMachine_2.yaml",
                    Device("DrinkDispenserView", machine,
                           "Player: {ClipPlayer: {clips: [Anim/DrinkDispenser_Start, Anim/DrinkDispenser_Process, "
                           "Anim/DrinkDispenser_Finish], playAutomatically: false}, AnimationPlayer: {}}\n"
                           "Cup: {}\n"));
        files.Write(
            "T/ChocoToppingDispenser_1.yaml",
            Device("SauceDispenserView", "animations: [Pour]",
                   "Pour: {ClipPlayer: {clip: Anim/Fill, playAutomatically: false}, Level: {scale: [1, 0, 1]}}\n"));
        files.Write(
            "T/DishWasher_0.yaml",
            Device("DirtyBowlWasherView",
                   "dirtyBowl: Bowls/Dirty, additionalBowls: Bowls/More, washingAnimations: "
                   "{animationContainers: [Bubbles]}, idleAnimations: {animationContainers: [Idle]}",
                   "Bowls: {Dirty: {}, More: {}}\nBubbles: " + still + "Bubbles}}\nIdle: " + still + "Idle}}\n"));
    }
    ~DeviceLooks() override { ProductViewAbstract::progressHud = nullptr; }

    // The effects of the cooker's view that play, in the order of `Smokes`.
    static std::string Playing(const DeviceViewAbstract& view) {
        std::string playing;
        for (const char* smoke : Smokes) {
            const SceneObject* fx = view.Object().Find(std::string("Fx/") + smoke);
            if (fx && fx->GetComponent<ParticleSystem>()->IsPlaying())
                playing += playing.empty() ? smoke : std::string(" ") + smoke;
        }
        return playing;
    }
    // The state that an animator below the view plays, once the scene has run a frame.
    std::string StateOf(const DeviceViewAbstract& view, const char* path) {
        Frames(1);
        return std::string(view.Object().Find(path)->GetComponent<Animator>()->GetCurrentStateInfo(0).name);
    }
    static SvConfigGame::Kitchens::DeviceGrade Grade(std::uint32_t level) {
        SvConfigGame::Kitchens::DeviceGrade grade;
        grade.set_gradetype(GradeTypeQuality);
        grade.set_gradelevel(level);
        return grade;
    }
    static float LevelOf(const DeviceViewAbstract& view) {
        return view.Object().FindDeep("Level")->GetTransform().LocalScale().y;
    }
    static bool Plays(const DeviceViewAbstract& view, const char* path) {
        return view.Object().Find(path)->GetComponent<ParticleSystem>()->IsPlaying();
    }
    static int BowlsShown(const DeviceViewAbstract& view) {
        int shown = 0;
        for (const char* bowl : {"Bowls/B0", "Bowls/B1", "Bowls/B2", "Bowls/B3", "Bowls/B4"})
            shown += view.Object().Find(bowl)->ActiveSelf() ? 1 : 0;
        return shown;
    }
    // A cooker with the patty that `cook` put on it, which may stay `ms` there cooked before it burns (0: it
    // never burns).
    HeaterDevice& CookingPatty(Testing::TestCook& cook, std::int64_t ms) {
        auto& meat = kitchen.PlaceBox<BoxDevice>(MeatBox, {0, 0}, Meat);
        auto& cooker = kitchen.Place<HeaterDevice>(CookerNoWare, {2, 3}, std::nullopt, std::nullopt,
                                                   [ms](SvConfigGame::DeviceConfig& config) {
                                                       for (auto& group : *config.mutable_processesaggregator())
                                                           for (auto& p : *group.mutable_processes())
                                                               p.set_timerover(ms);
                                                   });
        EXPECT_TRUE(kitchen.Use(cook, meat));
        EXPECT_TRUE(kitchen.Use(cook, cooker));
        kitchen.Frame(16);
        return cooker;
    }
    // Frames of 100 ms until `done`, at most a minute of them.
    template <class Done>
    void RunUntil(Done done) {
        for (int i = 0; i < 600 && !done(); ++i) kitchen.Frame(100);
        ASSERT_TRUE(done());
    }
};

// A device whose view shows a timer gets its bar over the view, with the device's timer and a
// check mark where the view asks for one; the dispenser's bar shows while its view does, and a seat's
// stays hidden while no money on it is locked. A device with no timer bar gets none.
TEST_F(DeviceLooks, EachTimedDeviceGetsItsBarOverItsView) {
    files.Write("T/CustomerSeat_0.yaml", Device("CustomerSeatView"));
    const auto& box = kitchen.PlaceBox<BoxDevice>(MeatBox, {0, 0}, Meat);
    const auto& topping = kitchen.Place<DispenserAdderDevice>(ChocoToppingDispenser, {3, 0});
    const auto& seat = kitchen.Place<CustomerSeatDevice>(CustomerSeat, {4, 8});
    EXPECT_FALSE(hud.deviceBars.contains(box.Uid()));
    ASSERT_TRUE(hud.deviceBars.contains(topping.Uid()));
    ASSERT_TRUE(hud.deviceBars.contains(seat.Uid()));
    const Bars::DeviceBar& toppingBar = hud.deviceBars[topping.Uid()];
    auto& toppingView = ViewOf<DispenserView>(topping);
    EXPECT_EQ(toppingBar.anchor, &toppingView.GetTransform());
    EXPECT_EQ(toppingBar.timer, topping.GetTimerType());
    EXPECT_TRUE(toppingBar.checkMark);
    ASSERT_TRUE(toppingBar.visible);
    EXPECT_TRUE(toppingBar.visible());
    toppingView.Object().SetActive(false);
    EXPECT_FALSE(toppingBar.visible()) << "hidden with its view";
    toppingView.Object().SetActive(true);
    const Bars::DeviceBar& seatBar = hud.deviceBars[seat.Uid()];
    EXPECT_EQ(seatBar.anchor, &ViewOf<CustomerSeatView>(seat).GetTransform());
    EXPECT_EQ(seatBar.timer, seat.GetTimerType());
    EXPECT_FALSE(seatBar.checkMark);
    ASSERT_TRUE(seatBar.visible);
    EXPECT_FALSE(seatBar.visible());
    EXPECT_EQ(overlay.deviceBars, (std::vector<std::int32_t>{topping.Uid(), seat.Uid()}))
        << "the overlay hears of both";
}

// Money that a lockable seat keeps for the other cook shows see-through, with the lock's bar over
// the seat; money kept for the player, or no longer locked, shows plain and without a bar.
TEST_F(DeviceLooks, ASeatsMoneyKeptForTheOtherCookShowsSeeThroughUnderItsBar) {
    files.Write("M/Coin.yaml", "asset: Material\nshader: Zs/MatCap/Transparent\n");
    files.Write("T/CustomerSeatLockable_0.yaml", Device("CustomerSeatView"));
    files.Write("T/Money.yaml",
                "MoneyWareView: {productHolder: ., unavailableStateAlphaValue: 0.4}\n"
                "Coin: {MeshRenderer: {shape: {kind: Cylinder, radius: 0.1, height: 0.03}, material: M/Coin}}\n");
    views.playerCharacterId = 1;
    auto& seat =
        kitchen.Place<CustomerSeatDevice>(CustomerSeatLockable, {4, 8}, kitchen.Content(SvMessages::Ware, Money));
    kitchen.Frame(16);
    ASSERT_NE(seat.Ware(), nullptr);
    auto* money = dynamic_cast<MoneyWareView*>(ViewOf<CustomerSeatView>(seat).HeldWareView());
    ASSERT_NE(money, nullptr);
    MeshRenderer& coin = *money->Object().Find("Coin")->GetComponent<MeshRenderer>();
    const int alpha = PropertyId("_Alpha");
    ASSERT_TRUE(hud.deviceBars.contains(seat.Uid()));
    const Bars::DeviceBar& bar = hud.deviceBars[seat.Uid()];
    ASSERT_TRUE(bar.visible);
    struct Case {
        std::uint32_t lockedFor;  // 0: no lock
        bool seeThrough;
    };
    for (const Case c : {Case{2, true}, Case{1, false}, Case{0, false}, Case{2, true}}) {
        if (seat.IsMoneyLocked()) {
            kitchen.timers.Stop(seat.Uid(), Timers::TimerType::CustomerSeatLocked);
            kitchen.Frame(16);
        }
        if (c.lockedFor) {
            seat.LockedByCharacterId = c.lockedFor;
            kitchen.timers.Add(seat.Uid(), Timers::TimerType::CustomerSeatLocked, 1500);
            kitchen.Frame(16);
        }
        ASSERT_EQ(seat.IsMoneyLocked(), c.lockedFor != 0) << c.lockedFor;
        EXPECT_FLOAT_EQ(coin.GetMaterial().GetFloat(alpha), c.seeThrough ? 0.4f : 1.f) << c.lockedFor;
        EXPECT_EQ(bar.visible(), c.seeThrough) << c.lockedFor;
    }
}

// Smoke while cooking; the ready burst and steam once cooked, with the red glow of the coming
// burn; the burnt burst and dark smoke once burnt; nothing on an empty cooker.
TEST_F(DeviceLooks, ACookerSmokesAsItsProductCooksIsReadyAndBurns) {
    auto& meat = kitchen.PlaceBox<BoxDevice>(MeatBox, {0, 0}, Meat);
    auto& cooker = kitchen.Place<HeaterDevice>(CookerNoWare, {2, 3});
    Testing::TestCook& cook = kitchen.Cook();
    auto& view = ViewOf<CookerNoWareView>(cooker);
    const SceneObject& glow = *view.Object().Find("Glow");
    EXPECT_EQ(Playing(view), "");
    ASSERT_TRUE(kitchen.Use(cook, meat));
    ASSERT_TRUE(kitchen.Use(cook, cooker));
    kitchen.Frame(16);
    EXPECT_EQ(Playing(view), "Cooking");
    EXPECT_FALSE(glow.ActiveSelf());
    cooker.EnableSpeedBoost(1, 1000);  // a change of the cooker that leaves its timer as it was
    kitchen.Frame(16);
    EXPECT_EQ(Playing(view), "Cooking") << "boosted";
    cooker.DisableSpeedBoost(1);
    RunUntil([&] { return cooker.HeaterState == HeaterDevice::StateType::HeaterReady; });
    EXPECT_EQ(Playing(view), "Ready ProductReady");
    EXPECT_TRUE(glow.ActiveSelf()) << "the burn is coming";
    cooker.EnableSpeedBoost(1, 1000);
    kitchen.Frame(16);
    EXPECT_EQ(Playing(view), "Ready ProductReady") << "boosted while it waits to burn";
    cooker.DisableSpeedBoost(1);
    ASSERT_TRUE(kitchen.Use(cook, cooker));
    kitchen.Frame(16);
    EXPECT_EQ(Playing(view), "") << "taken off cooked";
    EXPECT_FALSE(glow.ActiveSelf());
    ASSERT_TRUE(kitchen.Use(cook, cooker));
    kitchen.Frame(16);
    EXPECT_EQ(Playing(view), "Ready") << "put back cooked: steam without the burst";
    EXPECT_TRUE(glow.ActiveSelf());
    RunUntil([&] { return cooker.HeaterState == HeaterDevice::StateType::HeaterOver; });
    EXPECT_EQ(Playing(view), "Burned ProductBurn");
    EXPECT_FALSE(glow.ActiveSelf());
    ASSERT_TRUE(kitchen.Use(cook, cooker));
    kitchen.Frame(16);
    EXPECT_EQ(Playing(view), "") << "taken off";
}

// A cooked patty put down in the same frame as a burnt one is taken off steams alone: the burnt
// one's smoke goes with it.
TEST_F(DeviceLooks, ACookedPattySwappedForABurntOneOnlySteams) {
    auto& meat = kitchen.PlaceBox<BoxDevice>(MeatBox, {0, 0}, Meat);
    auto& burning = kitchen.Place<HeaterDevice>(CookerNoWare, {2, 3});
    auto& cooking = kitchen.Place<HeaterDevice>(CookerNoWare, {4, 3});
    Testing::TestCook& first = kitchen.Cook(1);
    Testing::TestCook& second = kitchen.Cook(2);
    for (auto [cook, cooker] : {std::pair{&first, &burning}, std::pair{&second, &cooking}}) {
        ASSERT_TRUE(kitchen.Use(*cook, meat));
        ASSERT_TRUE(kitchen.Use(*cook, *cooker));
    }
    RunUntil([&] { return cooking.HeaterState == HeaterDevice::StateType::HeaterReady; });
    ASSERT_TRUE(kitchen.Use(second, cooking));
    RunUntil([&] { return burning.HeaterState == HeaterDevice::StateType::HeaterOver; });
    auto& view = ViewOf<CookerNoWareView>(burning);
    ASSERT_EQ(Playing(view), "Burned ProductBurn");
    ASSERT_TRUE(kitchen.Use(first, burning));
    ASSERT_TRUE(kitchen.Use(second, burning));
    kitchen.Frame(16);
    EXPECT_EQ(Playing(view), "Ready");
}

// A stack of dirty bowls shows as many bowls as the model says it holds, each time that changes, and
// a stack whose view went back hears no more of it.
TEST_F(DeviceLooks, ADirtyBowlStackShowsEachNewCountOfItsBowls) {
    files.Write("T/Product.yaml", "IceCreamDirtyBowlView: {bowls: [B0, B1, B2]}\nB0: {}\nB1: {}\nB2: {}\n");
    BaseProduct* made = kitchen.products.CreateProduct(IceCreamDirtyBowl, 0, -1);
    auto* stack = dynamic_cast<IceCreamDirtyBowlProduct*>(made);
    ASSERT_NE(stack, nullptr);
    auto* view = dynamic_cast<IceCreamDirtyBowlView*>(ViewOf(made));
    ASSERT_NE(view, nullptr);
    const auto shown = [&] {
        int bowls = 0;
        for (const char* bowl : {"B0", "B1", "B2"}) bowls += view->Object().Find(bowl)->ActiveSelf() ? 1 : 0;
        return bowls;
    };
    for (const std::uint32_t count : {2u, 3u, 1u}) {
        stack->SetCount(count);
        EXPECT_EQ(shown(), int(count));
    }
    views.DestroyProductView(*made);
    stack->SetCount(3);
    EXPECT_EQ(shown(), 1) << "a view given back keeps what it showed";
}

// A table shows the object of the product put on it, and none once it is taken.
TEST_F(DeviceLooks, ATableShowsTheObjectOfTheProductOnIt) {
    files.Write("T/EmptyTable_0.yaml",
                Device("TableView", "deviceProductView: Shelf",
                       "Shelf:\n  DeviceProductView: {productStates: [{Products: [{product: Meat, stages: [Fresh]}], "
                       "SceneObject: Shelf/Raw}]}\n  Raw: {active: false}\n"));
    auto& meat = kitchen.PlaceBox<BoxDevice>(MeatBox, {0, 0}, Meat);
    auto& table = kitchen.Place<TableDevice>(EmptyTable, {3, 3});
    Testing::TestCook& cook = kitchen.Cook();
    const SceneObject& raw = *ViewOf<TableView>(table).Object().Find("Shelf/Raw");
    EXPECT_FALSE(raw.ActiveSelf());
    ASSERT_TRUE(kitchen.Use(cook, meat));
    ASSERT_TRUE(kitchen.Use(cook, table));
    kitchen.Frame(16);
    EXPECT_TRUE(raw.ActiveSelf()) << "a raw patty on it";
    ASSERT_TRUE(kitchen.Use(cook, table));
    kitchen.Frame(16);
    EXPECT_FALSE(raw.ActiveSelf()) << "taken";
}

// A patty's cooking ends with a check mark over it, and the mark stays over the patty when the
// cooked one's view takes the raw one's place.
TEST_F(DeviceLooks, ACookedPattysCheckMarkStaysOverItsNewView) {
    auto& cooker = CookingPatty(kitchen.Cook(), 5000);
    const ProductViewAbstract* raw = ViewOf(cooker.Product());
    ASSERT_NE(raw, nullptr);
    EXPECT_TRUE(hud.marks.empty());
    RunUntil([&] { return cooker.HeaterState == HeaterDevice::StateType::HeaterReady; });
    const ProductViewAbstract* cooked = ViewOf(cooker.Product());
    ASSERT_NE(cooked, raw) << "a view of its own";
    EXPECT_EQ(hud.marks, (std::set<const ProductViewAbstract*>{cooked}));
}

// The shortest over-cooking there is still burns: the burnt burst and the dark smoke follow.
TEST_F(DeviceLooks, ACookerWhoseOverCookingLastsAMillisecondStillBurns) {
    auto& cooker = CookingPatty(kitchen.Cook(), 1);
    auto& view = ViewOf<CookerNoWareView>(cooker);
    RunUntil([&] { return cooker.HeaterState == HeaterDevice::StateType::HeaterOver; });
    EXPECT_EQ(Playing(view), "Burned ProductBurn");
}

// A view made for a device that already runs (as the presenter is asked for one at any time)
// shows the device as it stands, before any frame.
// A tap on a device's view names the device's cell and the player's cook.
TEST_F(DeviceLooks, ATapOnADeviceNamesItsCellAndThePlayersCook) {
    kitchen.presenter.views = nullptr;
    auto& box = kitchen.PlaceBox<Devices::BowlBoxDevice>(BowlBox, {5, 8}, IceCreamBowl);
    kitchen.presenter.views = &views;
    views.playerCharacterId = 3;
    Devices::DeviceInfo info;
    info.Config = *kitchen.deviceConfigs.FindDevice(BowlBox);
    views.CreateDeviceView(box, info);
    std::vector<std::pair<Coord, std::uint32_t>> taps;
    auto& view = ViewOf<BowlBoxView>(box);
    view.DeviceInputEvent.Add(view, [&](Coord at, std::uint32_t cook) { taps.emplace_back(at, cook); });
    view.Click();
    EXPECT_EQ(taps, (std::vector<std::pair<Coord, std::uint32_t>>{{Coord{5, 8}, 3u}}));
}

TEST_F(DeviceLooks, AViewMadeForARunningDeviceShowsItAtOnce) {
    kitchen.presenter.views = nullptr;
    auto& box = kitchen.PlaceBox<Devices::BowlBoxDevice>(BowlBox, {5, 8}, IceCreamBowl);
    ASSERT_TRUE(kitchen.Use(kitchen.Cook(1), box));
    ASSERT_EQ(box.GetBowlsCount(), 2u);
    kitchen.presenter.views = &views;
    Devices::DeviceInfo info;
    info.Config = *kitchen.deviceConfigs.FindDevice(BowlBox);
    views.CreateDeviceView(box, info);
    EXPECT_EQ(BowlsShown(ViewOf<BowlBoxView>(box)), 2);
}

// The game's pools hand a device view on from one level to the next: taken again for a new
// device, it shows what a new view would, nothing of its last device.
TEST_F(DeviceLooks, AViewTakenAgainShowsItsNewDeviceAsANewViewWould) {
    pools.reuse = true;
    auto& meat = kitchen.PlaceBox<BoxDevice>(MeatBox, {0, 0}, Meat);
    auto& bowls = kitchen.PlaceBox<Devices::BowlBoxDevice>(BowlBox, {5, 8}, IceCreamBowl);
    auto& cooker = kitchen.Place<HeaterDevice>(CookerNoWare, {2, 3});
    Testing::TestCook& cook = kitchen.Cook();
    ASSERT_TRUE(kitchen.Use(cook, meat));
    ASSERT_TRUE(kitchen.Use(cook, cooker));
    ASSERT_TRUE(kitchen.Use(cook, bowls));
    kitchen.Frame(16);
    const auto* usedCooker = &ViewOf<CookerNoWareView>(cooker);
    const auto* usedBox = &ViewOf<BowlBoxView>(bowls);
    ASSERT_EQ(Playing(*usedCooker), "Cooking");
    ASSERT_EQ(StateOf(*usedBox, "Cover"), "OpenCover");
    // Released, a view listens to its old device no more.
    const auto listeners = [&cooker] {
        return std::vector<int>{int(cooker.SetProductEvent.Count()), int(cooker.SetWareProductEvent.Count()),
                                int(cooker.SetWareEvent.Count()), int(cooker.RunProcessEvent.Count())};
    };
    const std::vector<int> before = listeners();
    views.ReleaseDeviceViews();  // the level ends while the patty cooks and the box is open
    EXPECT_EQ(views.GetDeviceView(cooker.Uid()), nullptr) << "released views are no device's any more";
    std::vector<int> lessOne = before;
    for (int& n : lessOne) --n;
    EXPECT_EQ(listeners(), lessOne);

    // The next level's devices: a cooker that the room gives a patty, and a box nobody used yet.
    auto& again = kitchen.Place<HeaterDevice>(CookerNoWare, {4, 3}, kitchen.Content(SvMessages::Product, Meat));
    auto& box = kitchen.PlaceBox<Devices::BowlBoxDevice>(BowlBox, {1, 0}, IceCreamBowl);
    ASSERT_EQ(&ViewOf<CookerNoWareView>(again), usedCooker) << "the same view, taken again";
    ASSERT_EQ(&ViewOf<BowlBoxView>(box), usedBox);
    EXPECT_EQ(BowlsShown(*usedBox), 3) << "the new box's bowls as soon as it is taken";
    pools.reuse = false;
    auto& fresh = kitchen.Place<HeaterDevice>(CookerNoWare, {5, 3}, kitchen.Content(SvMessages::Product, Meat));
    auto& freshBox = kitchen.PlaceBox<Devices::BowlBoxDevice>(BowlBox, {3, 0}, IceCreamBowl);
    kitchen.Frame(16);
    EXPECT_EQ(Playing(*usedCooker), Playing(ViewOf<CookerNoWareView>(fresh)));
    EXPECT_EQ(StateOf(*usedBox, "Cover"), "Default") << "nobody used the new box yet";
    EXPECT_EQ(StateOf(ViewOf<BowlBoxView>(freshBox), "Cover"), "Default");
    EXPECT_EQ(BowlsShown(*usedBox), BowlsShown(ViewOf<BowlBoxView>(freshBox)));
}

// A box's lid puffs each time a cook takes from it, the second time as the first.
TEST_F(DeviceLooks, ABoxsLidPlaysAgainAtEachUse) {
    files.Write(
        "T/MeatBox_0.yaml",
        Device("BoxView", "deviceAnimator2: Lid",
               "Lid:\n  DeviceAnimator: {States: [{StateId: 1, Animations: {animationContainers: [Lid/Puff]}}]}\n"
               "  Puff:\n    ParticleSystem: {duration: 0.2, looping: false, playOnAwake: false, rate: 0, "
               "bursts: [{time: 0, count: 3}], startLifetime: 0.3}\n"
               "    ParticlesAnimationContainer: {particleSystem: Lid/Puff}\n"));
    auto& meat = kitchen.PlaceBox<BoxDevice>(MeatBox, {0, 0}, Meat);
    const auto& view = ViewOf<BoxView>(meat);
    EXPECT_FALSE(Plays(view, "Lid/Puff")) << "closed until used";
    for (std::uint32_t cook : {1u, 2u}) {
        ASSERT_TRUE(kitchen.Use(kitchen.Cook(cook), meat));
        kitchen.Frame(16);
        EXPECT_TRUE(Plays(view, "Lid/Puff")) << "use " << cook;
        Run(1000);
        EXPECT_FALSE(Plays(view, "Lid/Puff")) << "use " << cook << ", a second on";
    }
}

// Without over-cooking a cooked product stays ready; put back on, it steams without the burst.
TEST_F(DeviceLooks, ACookerThatNeverBurnsStaysReady) {
    Testing::TestCook& cook = kitchen.Cook();
    auto& cooker = CookingPatty(cook, 0);
    auto& view = ViewOf<CookerNoWareView>(cooker);
    RunUntil([&] { return !kitchen.HasTimer(cooker.Product()->Uid(), Timers::TimerType::ProductProgressNormal); });
    EXPECT_EQ(Playing(view), "Ready ProductReady");
    kitchen.Run(20'000);
    EXPECT_EQ(Playing(view), "Ready ProductReady");
    ASSERT_TRUE(kitchen.Use(cook, cooker));
    ASSERT_TRUE(kitchen.Use(cook, cooker));
    kitchen.Frame(16);
    EXPECT_EQ(Playing(view), "Ready") << "put back cooked";
}

// A tap on a device's view goes to the level's input, for a view made before the input came and
// for one made while it is there; once the input goes, taps go nowhere.
TEST_F(DeviceLooks, TapsOnADeviceReachTheInputWhetherItsViewCameBeforeOrAfterIt) {
    struct Taps : GameInput {
        using GameInput::GameInput;
        std::vector<std::pair<Coord, std::uint32_t>> taps;
        void OnInput(Coord to, std::uint32_t characterId) override { taps.emplace_back(to, characterId); }
    };
    Testing::LevelWorld world;
    std::unique_ptr<OfflineLevelBuilder> builder;
    GameLevel* level = Testing::BuildLevelOne(world.context, builder);
    ASSERT_NE(level, nullptr);
    Taps input(*level, 7, false);
    const auto tap = [&](const BaseDevice& device) { ViewOf<DeviceViewAbstract>(device).Click(); };
    auto& before = kitchen.PlaceBox<Devices::BowlBoxDevice>(BowlBox, {5, 8}, IceCreamBowl);
    views.SetInput(&input);
    views.SetInput(&input);  // told twice, a tap still reaches it once
    auto& after = kitchen.PlaceBox<Devices::BowlBoxDevice>(BowlBox, {1, 0}, IceCreamBowl);
    tap(before);
    tap(after);
    using Tap = std::pair<Coord, std::uint32_t>;
    EXPECT_EQ(input.taps, (std::vector<Tap>{{Coord{5, 8}, 7u}, {Coord{1, 0}, 7u}}));
    views.SetInput(nullptr);
    tap(before);
    tap(after);
    EXPECT_EQ(input.taps.size(), 2u);
}

// The bowls on the box follow its count both ways, a bowl from the washer too, and its cover opens
// at a use only.
TEST_F(DeviceLooks, ABowlBoxShowsItsBowlsAsTheyAreTakenAndBroughtBack) {
    auto& box = kitchen.PlaceBox<Devices::BowlBoxDevice>(BowlBox, {5, 8}, IceCreamBowl);
    Testing::TestCook& first = kitchen.Cook(1);
    Testing::TestCook& second = kitchen.Cook(2);
    Testing::TestCook& third = kitchen.Cook(3);
    Testing::TestCook& fourth = kitchen.Cook(4);
    auto& view = ViewOf<BowlBoxView>(box);
    ASSERT_EQ(box.GetBowlsCount(), 3u);
    EXPECT_EQ(BowlsShown(view), 3) << "as placed, before the level's first frame";
    kitchen.Frame(16);
    EXPECT_EQ(BowlsShown(view), 3);
    EXPECT_EQ(StateOf(view, "Cover"), "Default") << "closed until used";
    struct Step {
        Testing::TestCook* cook;  // none: the washer brings a clean bowl back
        int shown;
    };
    for (Step step : {Step{&first, 2}, Step{nullptr, 3}, Step{&second, 2}, Step{&third, 1}, Step{&fourth, 0},
                      Step{nullptr, 1}, Step{&first, 2}}) {
        if (step.cook)
            ASSERT_TRUE(kitchen.Use(*step.cook, box));
        else
            ASSERT_TRUE(box.TryRespawnIceCreamBowl());
        kitchen.Frame(16);
        EXPECT_EQ(BowlsShown(view), step.shown) << box.GetBowlsCount();
    }
    EXPECT_EQ(StateOf(view, "Cover"), "OpenCover");
}

// The bottle rests until a cone arrives, pours while the topping goes on, waits while the cone is
// still under it, and rests again once the cone is taken; the chocolate runs only while it pours.
TEST_F(DeviceLooks, AToppingDispenserPoursOnlyWhileItAddsItsTopping) {
    auto& chocolate = kitchen.Place<DispenserAdderDevice>(ChocoToppingDispenser, {3, 0});
    auto& cones = kitchen.PlaceBox<BoxDevice>(WaferConeBox, {0, 0}, WaferCone);
    auto& vanilla = kitchen.PlaceBox<BoxDevice>(VanillaIceCreamBox, {1, 0}, VanillaIceCream);
    Testing::TestCook& cook = kitchen.Cook();
    auto& view = ViewOf<DispenserView>(chocolate);
    const auto pouring = [&] {
        const auto* fx = view.Object().Find("Bottle")->GetComponentInChildren<ParticleSystem>(true);
        return fx && fx->IsPlaying();
    };
    EXPECT_NE(StateOf(view, "Bottle"), "FillStart");
    EXPECT_FALSE(pouring());
    ASSERT_TRUE(kitchen.Use(cook, cones));
    ASSERT_TRUE(kitchen.Use(cook, vanilla));
    ASSERT_TRUE(kitchen.Use(cook, chocolate));
    kitchen.Frame(16);
    EXPECT_EQ(StateOf(view, "Bottle"), "FillStart");
    EXPECT_TRUE(pouring());
    kitchen.Run(2'100);
    EXPECT_EQ(StateOf(view, "Bottle"), "FillPrepare") << "the cone waits under the bottle";
    EXPECT_FALSE(pouring());
    ASSERT_TRUE(kitchen.Use(cook, chocolate));
    kitchen.Frame(16);
    EXPECT_EQ(StateOf(view, "Bottle"), "FillEnd");
    EXPECT_FALSE(pouring());
}

// A product's over-cooking bar may show on a heater and nowhere else.
TEST_F(DeviceLooks, AProductShowsItsOverCookingBarOnAHeaterOnly) {
    auto& meat = kitchen.PlaceBox<BoxDevice>(MeatBox, {0, 0}, Meat);
    auto& cooker = kitchen.Place<HeaterDevice>(CookerNoWare, {2, 3});
    auto& table = kitchen.Place<TableDevice>(EmptyTable, {3, 3});
    Testing::TestCook& cook = kitchen.Cook();
    // A cooked product is a new product with a view of its own, and a view given back to its
    // pool loses its bars: look the bar up afresh each time. The HUD's bar comes out of its pool
    // shown, so a bar never told otherwise shows.
    const auto overShown = [&](const BaseProduct* product) -> std::optional<bool> {
        const auto bars = hud.bars.find(ViewOf(product));
        if (bars == hud.bars.end()) return std::nullopt;
        return bars->second[std::size_t(ProgressType::TimerOver)].shown.value_or(true);
    };
    ASSERT_TRUE(kitchen.Use(cook, meat));
    ASSERT_NE(ViewOf(cook.Product()), nullptr);
    ASSERT_TRUE(kitchen.Use(cook, cooker));
    EXPECT_EQ(overShown(cooker.Product()), true);
    RunUntil([&] { return cooker.HeaterState == HeaterDevice::StateType::HeaterReady; });
    EXPECT_EQ(overShown(cooker.Product()), true) << "the cooked product, still on the heater";
    ASSERT_TRUE(kitchen.Use(cook, cooker));
    ASSERT_TRUE(kitchen.Use(cook, table));
    EXPECT_EQ(overShown(table.Product()), false);
    ASSERT_TRUE(kitchen.Use(cook, table));
    ASSERT_TRUE(kitchen.Use(cook, cooker));
    EXPECT_EQ(overShown(cooker.Product()), true);
}

// A level that ends (lost, left, or restarted) gives back every product view, on a table or in a
// hand: a view kept would stay held by its pooled device view and show in the next level.
TEST_F(DeviceLooks, AReleasedKitchenGivesBackTheViewsOfProductsOnTablesAndInHands) {
    auto& meat = kitchen.PlaceBox<BoxDevice>(MeatBox, {0, 0}, Meat);
    auto& table = kitchen.Place<TableDevice>(EmptyTable, {3, 3});
    Testing::TestCook& cook = kitchen.Cook();
    ASSERT_TRUE(kitchen.Use(cook, meat));
    ASSERT_TRUE(kitchen.Use(cook, table));
    ASSERT_TRUE(kitchen.Use(cook, meat));
    ProductViewAbstract* onTable = ViewOf(table.Product());
    ProductViewAbstract* inHand = ViewOf(cook.Product());
    ASSERT_NE(onTable, nullptr);
    ASSERT_NE(inHand, nullptr);
    ASSERT_NE(onTable, inHand);
    const std::int32_t uids[] = {table.Product()->Uid(), cook.Product()->Uid()};
    kitchen.products.Release();
    EXPECT_FALSE(onTable->IsUsed()) << "the product on the table";
    EXPECT_FALSE(inHand->IsUsed()) << "the product in the cook's hand";
    EXPECT_FALSE(onTable->Object().ActiveSelf());
    EXPECT_FALSE(inHand->Object().ActiveSelf());
    // A view given back is no product's any more, so a later product cannot reach it by an old id.
    for (std::int32_t uid : uids) EXPECT_EQ(views.GetProductView(uid), nullptr) << uid;
}

// The oven's door plays its cooking look while the product turns inside, its ready look once the
// product is done; the product stops turning and sits straight once taken out.
TEST_F(DeviceLooks, AnOvenTurnsItsProductWhileCookingAndShowsWhenItIsReady) {
    auto& meat = kitchen.PlaceBox<BoxDevice>(MeatBox, {0, 0}, Meat);
    auto& oven = kitchen.Place<HeaterDevice>(Oven, {2, 3});
    Testing::TestCook& cook = kitchen.Cook();
    auto& view = ViewOf<OvenView>(oven);
    const Transform& holder = *view.ProductHolder();
    const auto yaw = [&] { return EulerAngles(holder.LocalRotation()).y; };
    EXPECT_EQ(StateOf(view, "Door"), "Default");
    ASSERT_TRUE(kitchen.Use(cook, meat));
    ASSERT_TRUE(kitchen.Use(cook, oven));
    kitchen.Frame(16);
    EXPECT_EQ(StateOf(view, "Door"), "Oven_Cooking_Anim");
    const float before = yaw();
    Frames(10);
    EXPECT_GT(std::abs(yaw() - before), 1.0f) << "the product turns";
    const float turning = yaw();
    view.OnSetProduct(oven.Uid(), oven.Product()->Uid(), nullptr);
    EXPECT_FLOAT_EQ(yaw(), turning) << "told of its product again, it turns on from where it is";
    const Vec3 turned = EulerAngles(holder.LocalRotation());
    EXPECT_NEAR(std::abs(turned.x) + std::abs(turned.z), 0, 1e-2f) << "about the up axis only";
    RunUntil([&] { return oven.HeaterState == HeaterDevice::StateType::HeaterReady; });
    EXPECT_EQ(StateOf(view, "Door"), "Oven_Ready_Anim");
    const float ready = yaw();
    Frames(10);
    EXPECT_FLOAT_EQ(yaw(), ready) << "a ready product rests";
    ASSERT_TRUE(kitchen.Use(cook, oven));
    kitchen.Frame(16);
    EXPECT_EQ(StateOf(view, "Door"), "Default");
    const Vec3 straight = EulerAngles(holder.LocalRotation());
    EXPECT_NEAR(glm::length(straight), 0, 1e-3f) << "straight again for the next product";
}

// The drink machine's tap pours while a cup fills and stops when it is full; the next cup, made
// once the full one is taken, pours again.
TEST_F(DeviceLooks, ADrinkMachinePoursWhileItsCupFills) {
    auto& cola = kitchen.Place<DispenserDevice>(ColaMachine, {3, 0});
    Testing::TestCook& cook = kitchen.Cook();
    auto& view = ViewOf<DispenserView>(cola);
    const auto pouring = [&] {
        const auto* fx = view.Object().Find("Tap")->GetComponentInChildren<ParticleSystem>(true);
        return fx && fx->IsPlaying();
    };
    EXPECT_FALSE(pouring());
    kitchen.devices.OnLevelStarted(kitchen.Now());
    kitchen.Frame(16);
    EXPECT_EQ(StateOf(view, "Tap"), "FillStart");
    EXPECT_TRUE(pouring());
    kitchen.Run(4'100);
    EXPECT_EQ(StateOf(view, "Tap"), "FillEnd");
    EXPECT_FALSE(pouring());
    ASSERT_TRUE(kitchen.Use(cook, cola));
    kitchen.Frame(16);
    kitchen.Frame(16);
    EXPECT_EQ(StateOf(view, "Tap"), "FillStart");
    EXPECT_TRUE(pouring());
}

// The blender's jug spins only while it shakes.
TEST_F(DeviceLooks, ABlenderSpinsOnlyWhileItShakes) {
    auto& blender = kitchen.Place<BlenderDevice>(MilkIceCreamBlender, {3, 0});
    auto& vanilla = kitchen.PlaceBox<BoxDevice>(VanillaIceCreamBox, {1, 0}, VanillaIceCream);
    auto& milk = kitchen.PlaceBox<BoxDevice>(MilkBox, {2, 0}, Milk);
    Testing::TestCook& cook = kitchen.Cook();
    auto& view = ViewOf<BlenderView>(blender);
    ASSERT_TRUE(kitchen.Use(cook, vanilla));
    ASSERT_TRUE(kitchen.Use(cook, blender));
    kitchen.Frame(16);
    EXPECT_FALSE(Plays(view, "Jug")) << "a scoop waiting for milk";
    ASSERT_TRUE(kitchen.Use(cook, milk));
    ASSERT_TRUE(kitchen.Use(cook, blender));
    kitchen.Frame(16);
    EXPECT_TRUE(Plays(view, "Jug"));
    kitchen.Run(4'100);
    EXPECT_FALSE(Plays(view, "Jug")) << "the cocktail is done";
}

// A drink machine's tap, handle and stream take each new fill state a frame later, from the start of
// its clip; only a start pours, and a view taken from its pool keeps its look until the next fill.
TEST_F(DeviceLooks, ADrinkMachinesAnimatorsFollowItsFillAndOnlyAStartPours) {
    auto& view = *scene.Instantiate("T/ColaMachine_0")->GetComponent<DispenserView>();
    const auto pouring = [&] {
        return view.Object().Find("Tap")->GetComponentInChildren<ParticleSystem>(true)->IsPlaying();
    };
    struct Step {
        const char* what;
        std::function<void()> act;
        const char* state;
        bool pours;
    };
    const Step steps[] = {
        {"a fill starts", [&] { view.OnRunProcess(true, false); }, "FillStart", true},
        {"it ends", [&] { view.OnRunProcess(false, false); }, "FillEnd", false},
        {"taken from the pool", [&] { view.OnGetFromPool(); }, "FillEnd", false},
        {"the next fill", [&] { view.OnRunProcess(true, false); }, "FillStart", true},
    };
    for (const Step& step : steps) {
        step.act();
        Frames(1);
        for (const char* part : {"Tap", "Handle", "Stream"}) {
            Animator& animator = *view.Object().Find(part)->GetComponent<Animator>();
            const AnimatorStateInfo info = animator.GetCurrentStateInfo(0);
            EXPECT_EQ(std::string(info.name), step.state) << step.what << ": " << part;
            EXPECT_LT(info.normalizedTime, 0.5f) << step.what << ": " << part;
        }
        EXPECT_EQ(pouring(), step.pours) << step.what;
    }
}

// A dispenser's second animator plays its pouring state while the machine runs and its ending one
// once it stops.
TEST_F(DeviceLooks, ADispensersSecondAnimatorPoursThenEnds) {
    const std::string still =
        "{ParticleSystem: {looping: true, rate: 5, playOnAwake: false}, ParticlesAnimationContainer: {particleSystem: ";
    files.Write("T/Spout.yaml",
                Device("DispenserView", "deviceAnimator2: .",
                       "DeviceAnimator: {States: [{StateId: 1, Animations: {animationContainers: [Run]}}, "
                       "{StateId: 2, Animations: {animationContainers: [Drip]}}]}\nRun: " +
                           still + "Run}}\nDrip: " + still + "Drip}}\n"));
    auto& view = *scene.Instantiate("T/Spout")->GetComponent<DispenserView>();
    view.OnRunProcess(true, false);
    Frames(1);
    EXPECT_TRUE(Plays(view, "Run"));
    EXPECT_FALSE(Plays(view, "Drip"));
    view.OnRunProcess(false, false);
    Frames(1);
    EXPECT_FALSE(Plays(view, "Run"));
    EXPECT_TRUE(Plays(view, "Drip"));
}

// The washer bubbles while it has dirty bowls and idles otherwise; its bowls show one and more.
TEST_F(DeviceLooks, ADishWasherBubblesWhileItWashesAndShowsItsBowls) {
    struct Case {
        std::uint32_t dirty;
        bool more;
    };
    std::vector<DirtyBowlWasherView*> views;
    for (Case c : {Case{1, false}, Case{2, true}}) {
        auto& washer = kitchen.Place<Devices::DirtyBowlWasherDevice>(DishWasher, {4, 2 + int(c.dirty)});
        Testing::TestCook& cook = kitchen.Cook(c.dirty);
        auto& view = ViewOf<DirtyBowlWasherView>(washer);
        views.push_back(&view);
        kitchen.Frame(16);
        EXPECT_TRUE(Plays(view, "Idle"));
        EXPECT_FALSE(Plays(view, "Bubbles"));
        EXPECT_FALSE(view.Object().Find("Bowls/Dirty")->ActiveSelf());
        BaseProduct* stack = kitchen.products.CreateProduct(IceCreamDirtyBowl, 0, INetEntity::NoUid);
        Devices::DirtyBowlTableDevice::SetDirtyBowlsCount(stack, c.dirty);
        cook.SetProduct(stack);
        ASSERT_TRUE(kitchen.Use(cook, washer));
        kitchen.Frame(16);
        EXPECT_TRUE(Plays(view, "Bubbles")) << c.dirty;
        EXPECT_FALSE(Plays(view, "Idle")) << c.dirty;
        EXPECT_TRUE(view.Object().Find("Bowls/Dirty")->ActiveSelf()) << c.dirty;
        EXPECT_EQ(view.Object().Find("Bowls/More")->ActiveSelf(), c.more) << c.dirty;
    }
    kitchen.Run(3'000);
    const DirtyBowlWasherView& single = *views[0];
    EXPECT_TRUE(Plays(single, "Idle")) << "its one bowl is clean";
    EXPECT_FALSE(Plays(single, "Bubbles"));
    EXPECT_TRUE(single.Object().Find("Bowls/Dirty")->ActiveSelf()) << "the clean bowl waits in it";
}

// A stove burns while a pan stands on it and goes out when the pan is taken, with either kind of
// fire.
TEST_F(DeviceLooks, AStoveBurnsWhileAPanStandsOnIt) {
    SvConfigGame::Kitchens::DeviceGrade second;
    second.set_gradetype(GradeTypeQuality);
    second.set_gradelevel(1);
    auto& particles = kitchen.Place<HeaterDevice>(Cooker, {2, 3}, kitchen.Content(SvMessages::Ware, DrippingPan));
    auto& flames = kitchen.Place<HeaterDevice>(Cooker, {3, 3}, kitchen.Content(SvMessages::Ware, DrippingPan), second);
    auto& fire = ViewOf<CookerView>(particles);
    auto& flame = ViewOf<CookerView>(flames);
    kitchen.Frame(16);
    // A pan stands at the stove's own place for pans, or where a product would without one.
    ASSERT_TRUE(particles.Ware() && flames.Ware());
    const WareViewAbstract* plainPan = views.GetWareView(particles.Ware()->Uid());
    const WareViewAbstract* placedPan = views.GetWareView(flames.Ware()->Uid());
    ASSERT_TRUE(plainPan && placedPan);
    EXPECT_EQ(plainPan->Object().Parent(), fire.Object().Find("Root/View/Holder"));
    EXPECT_EQ(placedPan->Object().Parent(), flame.Object().Find("PanPlace"));
    EXPECT_TRUE(Plays(fire, "Fire"));
    EXPECT_EQ(StateOf(flame, "Flame"), "SmallFire");
    Testing::TestCook& cook = kitchen.Cook(1);
    Testing::TestCook& other = kitchen.Cook(2);
    ASSERT_TRUE(kitchen.Use(cook, particles));
    ASSERT_TRUE(kitchen.Use(other, flames));
    ASSERT_EQ(particles.Ware(), nullptr);
    ASSERT_EQ(flames.Ware(), nullptr);
    kitchen.Frame(16);
    EXPECT_FALSE(Plays(fire, "Fire"));
    EXPECT_EQ(StateOf(flame, "Flame"), "Default");
    ASSERT_TRUE(kitchen.Use(cook, particles));
    kitchen.Frame(16);
    EXPECT_TRUE(Plays(fire, "Fire")) << "a pan put back";
}

// A raw patty swapped in for a cooked one smokes as it cooks.
TEST_F(DeviceLooks, ARawPattySwappedForACookedOneSmokesAsItCooks) {
    auto& meat = kitchen.PlaceBox<BoxDevice>(MeatBox, {0, 0}, Meat);
    auto& cooker = kitchen.Place<HeaterDevice>(CookerNoWare, {2, 3});
    Testing::TestCook& cook = kitchen.Cook();
    auto& view = ViewOf<CookerNoWareView>(cooker);
    ASSERT_TRUE(kitchen.Use(cook, meat));
    ASSERT_TRUE(kitchen.Use(cook, cooker));
    RunUntil([&] { return cooker.HeaterState == HeaterDevice::StateType::HeaterReady; });
    ASSERT_TRUE(kitchen.Use(cook, meat));
    BaseProduct* raw = cook.Product();
    ASSERT_TRUE(kitchen.Use(cook, cooker));
    ASSERT_EQ(cooker.Product(), raw);
    kitchen.Frame(16);
    EXPECT_EQ(Playing(view), "Cooking");
    EXPECT_FALSE(view.Object().Find("Glow")->ActiveSelf());
}

// Both drink machines fill the cup with its timer and show it full while it waits to be taken;
// the next cup starts empty. The one with three clips plays its start, loops the process and ends
// with the finish.
TEST_F(DeviceLooks, DrinkMachinesFillTheCupWithItsTimerAndKeepItFull) {
    auto& simple = kitchen.Place<DispenserDevice>(ColaMachine, {3, 0}, std::nullopt, Grade(1));
    auto& staged = kitchen.Place<DispenserDevice>(ColaMachine, {4, 0}, std::nullopt, Grade(2));
    Testing::TestCook& cook = kitchen.Cook();
    auto& simpleView = ViewOf<SimpleDrinkDispenserView>(simple);
    auto& stagedView = ViewOf<DrinkDispenserView>(staged);
    EXPECT_FALSE(simpleView.Object().Find("Cup")->ActiveSelf()) << "no cup before the first fill";
    kitchen.devices.OnLevelStarted(kitchen.Now());
    kitchen.Frame(16);
    EXPECT_TRUE(simpleView.Object().Find("Cup")->ActiveSelf());
    EXPECT_EQ(stagedView.CurrentAnimation(), "DrinkDispenser_Start");
    Run(2'000);
    for (const DeviceViewAbstract* view :
         {static_cast<DeviceViewAbstract*>(&simpleView), static_cast<DeviceViewAbstract*>(&stagedView)})
        EXPECT_NEAR(LevelOf(*view), 0.5f, 0.05f) << view->Object().Name();
    EXPECT_EQ(stagedView.CurrentAnimation(), "DrinkDispenser_Process");
    Run(2'100);
    for (const DeviceViewAbstract* view :
         {static_cast<DeviceViewAbstract*>(&simpleView), static_cast<DeviceViewAbstract*>(&stagedView)})
        EXPECT_NEAR(LevelOf(*view), 1.f, 0.02f) << view->Object().Name();
    EXPECT_TRUE(simpleView.Object().Find("Cup")->ActiveSelf()) << "the full cup waits";
    EXPECT_FALSE(simpleView.IsStarted());
    EXPECT_EQ(stagedView.CurrentAnimation(), "DrinkDispenser_Finish");
    // A staged view that first sees the full cup shows its finish clip at its end.
    auto& lateStaged = *scene.Instantiate("T/ColaMachine_2")->GetComponent<DrinkDispenserView>();
    Cell stagedCell(Coord{5, 4});
    lateStaged.Init(Devices::DeviceInfo{}, &stagedCell);
    lateStaged.UpdateVisualState(staged, kitchen.Now());
    EXPECT_EQ(lateStaged.CurrentAnimation(), "DrinkDispenser_Finish");
    const ClipState* finish =
        lateStaged.Object().Find("Player")->GetComponent<ClipPlayer>()->State("DrinkDispenser_Finish");
    ASSERT_NE(finish, nullptr);
    EXPECT_NEAR(finish->NormalizedTime(), 1.f, 1e-3f);
    // A view that first sees the full cup shows it full at once.
    auto& late = *scene.Instantiate("T/ColaMachine_1")->GetComponent<SimpleDrinkDispenserView>();
    Cell cell(Coord{5, 5});
    late.Init(Devices::DeviceInfo{}, &cell);
    EXPECT_NEAR(LevelOf(late), 0.f, 0.02f);
    late.UpdateVisualState(simple, kitchen.Now());
    EXPECT_NEAR(LevelOf(late), 1.f, 0.02f);
    EXPECT_TRUE(late.Object().Find("Cup")->ActiveSelf());
    ASSERT_TRUE(kitchen.Use(cook, simple));
    kitchen.Frame(16);
    kitchen.Frame(16);
    EXPECT_TRUE(simpleView.IsStarted()) << "the next cup";
    EXPECT_NEAR(LevelOf(simpleView), 0.f, 0.05f);
    // The staged machine's next cup starts empty too, before its clip has posed anything.
    ASSERT_TRUE(kitchen.Use(kitchen.Cook(2), staged));
    kitchen.Frame(16);
    kitchen.Frame(16);
    EXPECT_EQ(stagedView.CurrentAnimation(), "DrinkDispenser_Start");
    EXPECT_NEAR(LevelOf(stagedView), 0.f, 0.05f);
}

// A staged machine that first sees a fill plays the start clip only while the fill began less than
// the template's start time ago; from that time on it goes straight into the process loop.
TEST_F(DeviceLooks, AStagedMachineSeenLateSkipsItsStartClip) {
    files.Write("T/SlowStart.yaml",
                Device("DrinkDispenserView",
                       "animationPlayer: Player, fillingAnimationTemplate: T/Filling, startAnimationDuration: 1",
                       "Player: {ClipPlayer: {clips: [Anim/DrinkDispenser_Start, Anim/DrinkDispenser_Process, "
                       "Anim/DrinkDispenser_Finish], playAutomatically: false}, AnimationPlayer: {}}\n"));
    const std::pair<std::int64_t, const char*> seen[] = {
        {0, "DrinkDispenser_Start"}, {999, "DrinkDispenser_Start"}, {1000, "DrinkDispenser_Process"}};
    Cell cell(Coord{5, 5});
    for (const auto& [late, clip] : seen) {
        auto& view = *scene.Instantiate("T/SlowStart")->GetComponent<DrinkDispenserView>();
        view.Init(Devices::DeviceInfo{}, &cell);
        view.PlayAnimation(10'000 + late, 10'000, 14'000);
        EXPECT_EQ(view.CurrentAnimation(), clip) << late << " ms late";
    }
}

// A simple drink machine whose fill is paused shows the cup as far as it got, without its drops,
// and fills on from there once the fill goes on.
TEST_F(DeviceLooks, APausedFillShowsTheCupAsFarAsItGot) {
    auto& machine = kitchen.Place<DispenserDevice>(ColaMachine, {3, 0}, std::nullopt, Grade(1));
    auto& view = ViewOf<SimpleDrinkDispenserView>(machine);
    kitchen.devices.OnLevelStarted(kitchen.Now());
    kitchen.Frame(16);
    Run(1'000);
    ASSERT_TRUE(machine.Timer());
    const Timers::Timer fill = *machine.Timer();
    const float reached = LevelOf(view);
    ASSERT_NEAR(reached, 0.25f, 0.05f);
    kitchen.timers.Pause(fill.entityID, fill.type, kitchen.Now());
    kitchen.Frame(16);
    ASSERT_TRUE(machine.Timer() && !machine.Timer()->IsRunning());
    EXPECT_FALSE(view.IsStarted());
    EXPECT_FALSE(view.Object().Find("Tap")->ActiveSelf()) << "no drops while paused";
    EXPECT_TRUE(view.Object().Find("Cup")->ActiveSelf());
    const ClipState& machineClip =
        *view.Object().Find("Player")->GetComponent<ClipPlayer>()->State("DrinkDispenser_Process");
    const float machineAt = machineClip.NormalizedTime();
    Run(1'000);
    EXPECT_NEAR(LevelOf(view), reached, 0.01f) << "held where it was";
    EXPECT_EQ(machineClip.NormalizedTime(), machineAt) << "the machine's own clip holds too";
    kitchen.timers.Resume(fill.entityID, fill.type, kitchen.Now(), fill.endTime - fill.startTime);
    kitchen.Frame(16);
    Run(1'000);
    EXPECT_TRUE(view.IsStarted());
    EXPECT_TRUE(view.Object().Find("Tap")->ActiveSelf());
    EXPECT_NEAR(LevelOf(view), 0.5f, 0.05f) << "on from there";
}

// The cup that a drink machine makes for its drink shines with the kitchen's matcap like the
// machine itself. A machine makes one cup however often its pooled view is set up again; the
// timed machine's cup casts no shadow, the simple one's keeps its own.
TEST_F(DeviceLooks, ADrinkMachinesCupTakesTheKitchensMatCap) {
    files.Write("M/Cola.yaml", "asset: Material\nshader: Zs/MatCap/Common\n");
    files.Write("T/Drink.yaml",
                "DrinkView: {progressObject: Liquid, shadow: Shadow}\n"
                "Liquid: {MeshRenderer: {shape: {kind: Sphere}, material: M/Cola}}\nShadow: {}\n");
    for (const auto& [kind, shadowed] : {std::pair{"SimpleDrinkDispenserView", true}, {"DrinkDispenserView", false}}) {
        files.Write(std::string("T/") + kind + ".yaml",
                    Device(kind, "animationPlayer: Player, drinkContainer: Cup, drinkViewTemplate: T/Drink",
                           "Player: {ClipPlayer: {playAutomatically: false}, AnimationPlayer: {}}\nCup: {}\n"));
        auto& view = *scene.Instantiate(std::string("T/") + kind)->GetComponent<DeviceViewAbstract>();
        Cell cell(Coord{5, 5});
        view.Init(Devices::DeviceInfo{}, &cell);
        view.Init(Devices::DeviceInfo{}, &cell);
        const SceneObject& cup = *view.Object().Find("Cup");
        EXPECT_EQ(cup.GetComponentsInChildren<DrinkView>(true).size(), 1u) << kind;
        const MeshRenderer* liquid = cup.GetComponentInChildren<MeshRenderer>(true);
        ASSERT_NE(liquid, nullptr) << kind;
        const auto& shining = view.MatCapRenderers();
        EXPECT_NE(std::find(shining.begin(), shining.end(), liquid), shining.end()) << kind;
        const SceneObject* shadow = cup.FindDeep("Shadow");
        ASSERT_NE(shadow, nullptr) << kind;
        EXPECT_EQ(shadow->ActiveSelf(), shadowed) << kind;
    }
}

// The sauce follows the adding timer to the full cone; a view that first sees a topped cone
// shows it done at once, and one over an empty dispenser shows no pour running.
TEST_F(DeviceLooks, ASaucePoursWithTheAddingTimerAndAToppedConeShowsDone) {
    auto& chocolate = kitchen.Place<DispenserAdderDevice>(ChocoToppingDispenser, {3, 0}, std::nullopt, Grade(1));
    auto& cones = kitchen.PlaceBox<BoxDevice>(WaferConeBox, {0, 0}, WaferCone);
    auto& vanilla = kitchen.PlaceBox<BoxDevice>(VanillaIceCreamBox, {1, 0}, VanillaIceCream);
    Testing::TestCook& cook = kitchen.Cook();
    auto& view = ViewOf<SauceDispenserView>(chocolate);
    ASSERT_TRUE(kitchen.Use(cook, cones));
    ASSERT_TRUE(kitchen.Use(cook, vanilla));
    ASSERT_TRUE(kitchen.Use(cook, chocolate));
    kitchen.Frame(16);
    EXPECT_TRUE(view.IsStarted());
    kitchen.Run(1'000);
    EXPECT_NEAR(LevelOf(view), 0.5f, 0.05f);
    kitchen.Run(1'100);
    EXPECT_NEAR(LevelOf(view), 1.f, 0.02f);
    EXPECT_FALSE(view.IsStarted());

    auto& late = *scene.Instantiate("T/ChocoToppingDispenser_1")->GetComponent<SauceDispenserView>();
    Cell cell(Coord{5, 5});
    late.Init(Devices::DeviceInfo{}, &cell);
    late.UpdateVisualState(chocolate, kitchen.Now());
    EXPECT_NEAR(LevelOf(late), 1.f, 0.02f) << "seen topped";
    EXPECT_FALSE(late.IsStarted());
    ASSERT_TRUE(kitchen.Use(cook, chocolate));
    late.UpdateVisualState(chocolate, kitchen.Now());
    EXPECT_FALSE(late.IsStarted()) << "seen empty";
    EXPECT_FALSE(late.Object().Find("Pour")->GetComponent<ClipPlayer>()->IsPlaying()) << "no pour over an empty one";
    // A pour of no length starts and ends at once, its clips left at their start.
    late.PlayAnimation(5'000, 5'000);
    late.UpdateAnimation(5'100);
    EXPECT_FALSE(late.IsStarted());
    EXPECT_NEAR(LevelOf(late), 0.f, 0.02f);
}

// The table shows the stage of its own product as it is cut, hides the knife for a moment at each
// cut and throws that product's bits, which go once they have fallen.
TEST_F(DeviceLooks, ASlicingTableShowsEachCutOfItsProduct) {
    // The bits' template is stored hidden; each throw shows its own.
    for (const char* bits : {"Fx/CheeseBits.yaml", "Fx/TomatoBits.yaml"})
        files.Write(bits,
                    "active: false\nposition: [0, 0.5, 0]\n"
                    "ParticleSystem: {looping: false, duration: 0.2, startLifetime: [0.2, 0.2], "
                    "bursts: [{time: 0, count: 3}]}\n");
    std::string stages;
    for (const char* product : {"Cheese", "Tomato"})
        stages +=
            std::string("  ") + product + ": {Ready: {active: false}, Cut: {active: false}, Done: {active: false}}\n";
    files.Write("T/SlicingTable_0.yaml",
                Device("SlicingTableView",
                       "knife: Knife, slicingAnimator: Cuts, stageModels: ["
                       "{ProductTypeId: Cheese, ReadyView: Stages/Cheese/Ready, ProcessedView: Stages/Cheese/Cut, "
                       "FullView: Stages/Cheese/Done}, "
                       "{ProductTypeId: Tomato, ReadyView: Stages/Tomato/Ready, ProcessedView: Stages/Tomato/Cut, "
                       "FullView: Stages/Tomato/Done}]",
                       "Knife: {}\nCuts: {SlicingTableDeviceAnimator: {particles: [{productType: Tomato, particle: "
                       "Fx/TomatoBits}, {productType: Cheese, particle: Fx/CheeseBits}], particleAnchoir: Cuts}}\n"
                       "Stages:\n" +
                           stages));
    auto& table = kitchen.Place<SlicingTableDevice>(SlicingTable, {2, 2});
    auto& cheese = kitchen.PlaceBox<BoxDevice>(CheeseBox, {0, 0}, Cheese);
    Testing::TestCook& cook = kitchen.Cook(1, true);
    auto& view = ViewOf<SlicingTableView>(table);
    const auto shown = [&] {
        std::string stages;
        for (const char* path : {"Stages/Cheese/Ready", "Stages/Cheese/Cut", "Stages/Cheese/Done",
                                 "Stages/Tomato/Ready", "Stages/Tomato/Cut", "Stages/Tomato/Done"})
            if (view.Object().Find(path)->ActiveSelf()) stages += stages.empty() ? path : std::string(" ") + path;
        return stages;
    };
    const SceneObject& knife = *view.Object().Find("Knife");
    const SceneObject& cuts = *view.Object().Find("Cuts");
    using S = SlicingTableDevice::StateType;
    EXPECT_EQ(shown(), "");
    ASSERT_TRUE(kitchen.Use(cook, cheese));
    ASSERT_TRUE(kitchen.Use(cook, table));
    kitchen.Frame(16);
    EXPECT_EQ(shown(), "Stages/Cheese/Ready");
    EXPECT_TRUE(knife.ActiveSelf());
    EXPECT_EQ(cuts.ChildCount(), 0u);
    ASSERT_TRUE(kitchen.Use(cook, table));
    kitchen.Frame(16);
    ASSERT_EQ(table.SlicingState(), S::SlicingProcessed);
    EXPECT_EQ(shown(), "Stages/Cheese/Cut");
    EXPECT_FALSE(knife.ActiveSelf()) << "the knife is in the cut";
    ASSERT_EQ(cuts.ChildCount(), 1u);
    EXPECT_NE(cuts.GetChild(0).Name().find("Cheese"), std::string::npos)
        << "the cheese's bits, not " << cuts.GetChild(0).Name();
    EXPECT_TRUE(cuts.GetChild(0).ActiveSelf());
    EXPECT_EQ(cuts.GetChild(0).GetTransform().LocalPosition(), Vec3(0, 0, 0))
        << "thrown from the table's anchor itself";
    Frames(25);
    EXPECT_FALSE(knife.ActiveSelf()) << "still in the cut after 0.4 s";
    Frames(15);
    EXPECT_TRUE(knife.ActiveSelf()) << "back after half a second";
    EXPECT_EQ(cuts.ChildCount(), 0u) << "the bits have fallen";
    // Seen again without a tap, the table neither cuts nor hides its knife.
    view.UpdateVisualState(table, kitchen.Now());
    EXPECT_TRUE(knife.ActiveSelf()) << "no cut without a tap";
    EXPECT_EQ(cuts.ChildCount(), 0u) << "no bits without a tap";
    EXPECT_EQ(shown(), "Stages/Cheese/Cut");
    // Every later cut does the same.
    int laterCuts = 0;
    for (;;) {
        ASSERT_TRUE(kitchen.Use(cook, table));
        kitchen.Frame(16);
        if (table.SlicingState() != S::SlicingProcessed) break;
        ++laterCuts;
        EXPECT_FALSE(knife.ActiveSelf()) << "cut " << laterCuts;
        EXPECT_EQ(cuts.ChildCount(), 1u) << "cut " << laterCuts;
        Frames(40);
        EXPECT_TRUE(knife.ActiveSelf()) << "cut " << laterCuts;
    }
    EXPECT_GT(laterCuts, 0);
    ASSERT_EQ(table.SlicingState(), S::SlicingFull);
    EXPECT_EQ(shown(), "Stages/Cheese/Done");
    EXPECT_FALSE(knife.ActiveSelf());
    Frames(40);
    EXPECT_FALSE(knife.ActiveSelf()) << "no knife while the cut product waits";
    ASSERT_TRUE(kitchen.Use(cook, table));
    kitchen.Frame(16);
    EXPECT_EQ(shown(), "") << "taken";
    EXPECT_TRUE(knife.ActiveSelf());
}

// The conveyor rolls the waiting product into the offered basket when the offered one is taken,
// at the pace of its generation, and a new product waits behind it once the roll is over.
TEST_F(DeviceLooks, AConveyorRollsTheWaitingProductForwardWhenTheOfferedOneIsTaken) {
    files.Write("Anim/Conveyor_anim.yaml",
                "asset: AnimationClip\nlength: 0.5\nevents:\n  - {time: 0.5, call: ConveyorDone}\n");
    files.Write("Anim/Belt.yaml", R"(asset: AnimatorController
parameters: {SpeedCoef: {type: Float, default: 1}}
layers:
  - default: Default
    states: {Default: {}, Roll: {clip: Anim/Conveyor_anim, speedParameter: SpeedCoef}}
)");
    files.Write("T/ProductGenerator_0.yaml",
                Device("GeneratorView",
                       "conveyorAnimator: Belt, baskets: [B0, B1, B2], productAnchor: B0/P, nextProductAnchor: "
                       "B1/N, holderAnchors: [{holderType: PlateHolder, anchor: B0/P}], nextHolderAnchors: "
                       "[{holderType: PlateHolder, anchor: B1/N}]",
                       "Belt: {Animator: {controller: Anim/Belt}, ConveyorAnimator: {generatorView: .}}\n"
                       "B0: {P: {}}\nB1: {N: {}}\nB2: {}\n"));
    SvMessages::Content content = kitchen.Content(SvMessages::Product, Meat);
    *content.mutable_content() = kitchen.Content(SvMessages::NextProduct, Meat);
    auto& generator = kitchen.Place<GeneratorDevice>(ProductGenerator, {3, 0}, content);
    QueueProductGenerator queue;
    QueueProductGenerator::Item meat;
    meat.set_producttypeid(Meat);
    queue.Queue = {meat, meat};
    generator.queue = &queue;
    generator.GeneratedProducts = {Meat};
    Testing::TestCook& cook = kitchen.Cook();
    auto& view = ViewOf<GeneratorView>(generator);
    const auto basket = [&](const BaseProduct* product) -> std::string {
        const ProductViewAbstract* shown = ViewOf(product);
        for (const SceneObject* at = shown ? shown->Object().Parent() : nullptr; at; at = at->Parent())
            if (at->Name().size() == 2 && at->Name()[0] == 'B') return at->Name();
        return "none";
    };
    Run(4'000);
    BaseProduct* offered = generator.Product();
    BaseProduct* waiting = generator.NextProduct();
    EXPECT_EQ(basket(offered), "B0");
    EXPECT_EQ(basket(waiting), "B1");
    ASSERT_TRUE(views.ReplaceProductView(*offered, false));
    EXPECT_EQ(basket(offered), "B0") << "its view made anew for a new look stays in its basket";
    kitchen.devices.OnLevelStarted(kitchen.Now());
    Run(2'600);
    ASSERT_TRUE(kitchen.Use(cook, generator));
    ASSERT_EQ(generator.Product(), waiting);
    BaseProduct* next = generator.NextProduct();
    ASSERT_NE(next, nullptr);
    Run(100);
    EXPECT_EQ(StateOf(view, "Belt"), "Roll");
    EXPECT_EQ(basket(waiting), "B1") << "rolling forward";
    EXPECT_EQ(basket(next), "B2");
    Run(3'000);
    EXPECT_EQ(basket(waiting), "B1") << "the roll lasts the generation time over its share";
    Run(1'000);
    EXPECT_EQ(basket(waiting), "B0") << "offered";
    EXPECT_EQ(basket(next), "B1");
    for (const char* anchor : {"B0/P", "B1/N"})
        EXPECT_EQ(view.Object().Find(anchor)->GetTransform().LocalPosition(), Vec3(0))
            << anchor << " sits on its basket";
}

// A pan smokes while its patty fries on the stove; in a cook's hands or on a table it does not,
// and back on the stove it smokes again.
TEST_F(DeviceLooks, APanSmokesOnTheStoveOnly) {
    auto& meat = kitchen.PlaceBox<BoxDevice>(MeatBox, {0, 0}, Meat);
    auto& stove = kitchen.Place<HeaterDevice>(Cooker, {2, 3}, kitchen.Content(SvMessages::Ware, DrippingPan),
                                              std::nullopt, [](SvConfigGame::DeviceConfig& config) {
                                                  for (auto& group : *config.mutable_processesaggregator())
                                                      for (auto& p : *group.mutable_processes())
                                                          p.set_caninterrupt(true);
                                              });
    auto& table = kitchen.Place<TableDevice>(EmptyTable, {3, 3});
    Testing::TestCook& cook = kitchen.Cook();
    ASSERT_NE(stove.Ware(), nullptr);
    const BaseWare& ware = *stove.Ware();
    const auto smoking = [&] {
        const WareViewAbstract* pan = views.GetWareView(ware.Uid());
        const auto* fx = pan ? pan->Object().GetComponentInChildren<ParticleSystem>(true) : nullptr;
        return fx && fx->IsPlaying();
    };
    EXPECT_FALSE(smoking()) << "an empty pan";
    ASSERT_TRUE(kitchen.Use(cook, meat));
    ASSERT_TRUE(kitchen.Use(cook, stove));
    kitchen.Frame(16);
    EXPECT_TRUE(smoking()) << "frying";
    // The pan's new look, for a pan with a patty, stands on the stove with the patty in it.
    const WareViewAbstract* frying = views.GetWareView(ware.Uid());
    ASSERT_NE(frying, nullptr);
    EXPECT_EQ(frying->Object().Parent(), ViewOf<CookerView>(stove).Object().Find("Root/View/Holder"));
    const ProductViewAbstract* patty = ViewOf(ware.Product());
    ASSERT_NE(patty, nullptr);
    EXPECT_TRUE(patty->IsUsed());
    EXPECT_TRUE(patty->Object().ActiveSelf());
    ASSERT_TRUE(kitchen.Use(cook, stove));
    ASSERT_EQ(cook.Ware(), &ware);
    kitchen.Frame(16);
    EXPECT_FALSE(smoking()) << "in the hands";
    ASSERT_TRUE(kitchen.Use(cook, table));
    kitchen.Frame(16);
    EXPECT_FALSE(smoking()) << "on a table";
    ASSERT_TRUE(kitchen.Use(cook, table));
    ASSERT_TRUE(kitchen.Use(cook, stove));
    kitchen.Frame(16);
    EXPECT_TRUE(smoking()) << "back on the stove";
}

// Made again for its keeper (an online resynchronisation), a ware keeps the view it had, on its
// device; a view left parked goes back to the pools with the level's other views.
// A view given back leaves none of its listeners on its ware, its product or its device, so that a
// pooled view never hears of what it no longer shows.
TEST_F(DeviceLooks, AViewGivenBackLeavesNoListenerOnWhatItShowed) {
    auto& stove = kitchen.Place<HeaterDevice>(Cooker, {2, 3}, kitchen.Content(SvMessages::Ware, DrippingPan));
    auto& meat = kitchen.PlaceBox<BoxDevice>(MeatBox, {0, 0}, Meat);
    BaseWare& pan = *stove.Ware();
    BaseProduct& patty = *meat.Product();
    const auto heard = [&] {
        return std::vector<std::size_t>{pan.StateChangedEvent.Count(),
                                        pan.RunProcessEvent.Count(),
                                        pan.SetProductEvent.Count(),
                                        pan.SetDeviceEvent.Count(),
                                        pan.ProductProgressChangedEvent.Count(),
                                        patty.VisibleEvent.Count(),
                                        patty.ProgressTypeChangedEvent.Count(),
                                        patty.ProgressScaleEvent.Count(),
                                        patty.ProgressEvent.Count()};
    };
    views.DestroyWareView(pan, nullptr);
    views.DestroyProductView(patty);
    const auto unheard = heard();
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(views.CreateWareView(pan, nullptr));
        ASSERT_TRUE(views.CreateProductView(patty));
        for (std::size_t e = 0; e < unheard.size(); ++e) EXPECT_EQ(heard()[e], unheard[e] + 1) << "event " << e;
        // A ware's view made anew for its new look leaves the old one nothing to hear.
        ASSERT_TRUE(views.ReplaceWareView(pan));
        for (std::size_t e = 0; e < 5; ++e) EXPECT_EQ(heard()[e], unheard[e] + 1) << "replaced, event " << e;
        views.DestroyWareView(pan, nullptr);
        views.DestroyProductView(patty);
        EXPECT_EQ(heard(), unheard) << i;
    }
    const auto device = [&stove] {
        return std::vector<std::size_t>{stove.SetProductEvent.Count(), stove.SetWareProductEvent.Count(),
                                        stove.SetWareEvent.Count(), stove.RunProcessEvent.Count()};
    };
    const auto shown = device();
    views.ReleaseDeviceViews();
    for (std::size_t e = 0; e < shown.size(); ++e) EXPECT_EQ(device()[e], shown[e] - 1) << "device event " << e;
}

// A device whose view the pools lack is named in an error and shown by nothing.
TEST_F(DeviceLooks, ADeviceWithoutAViewIsNamedAndShownByNothing) {
    struct Lacking final : IViewPools {
        IPoolableObject* Take(std::string_view name) override {
            asked.emplace_back(name);
            return nullptr;
        }
        View* TakeProductView(std::uint32_t, std::uint64_t, std::int32_t) override { return nullptr; }
        View* TakeWareView(std::uint32_t, std::uint64_t) override { return nullptr; }
        void Return(IPoolableObject&) override {}
        std::vector<std::string> asked;
    } lacking;
    KitchenViewPresenter bare{lacking, kitchenRoot.GetTransform(), kitchen.mix, overlay};
    auto& stove = kitchen.Place<HeaterDevice>(Cooker, {2, 3});
    Devices::DeviceInfo info;
    info.Config.set_devicetypeid(Cooker);
    Testing::ExpectLogError none("cannot get view for device");
    bare.CreateDeviceView(stove, info);
    EXPECT_EQ(none.Count(), 1);
    EXPECT_EQ(lacking.asked, std::vector<std::string>{"Cooker_0"});
    EXPECT_EQ(bare.GetDeviceView(stove.Uid()), nullptr);
}

// Each product or ware view that the kitchen makes, or makes anew for a new look, hangs in the
// kitchen until a device holds it, so that it moves and goes with the level's kitchen.
TEST_F(DeviceLooks, EachViewMadeOrMadeAnewHangsInTheKitchen) {
    auto& stove = kitchen.Place<HeaterDevice>(Cooker, {2, 3}, kitchen.Content(SvMessages::Ware, DrippingPan));
    auto& meat = kitchen.PlaceBox<BoxDevice>(MeatBox, {0, 0}, Meat);
    const BaseWare& pan = *stove.Ware();
    const BaseProduct& patty = *meat.Product();
    views.DestroyWareView(pan, nullptr);
    views.DestroyProductView(patty);
    // Handed to a device while it has no view, each is held by nothing, and the device goes on.
    views.HoldWare(stove, pan, true);
    views.HoldProduct(meat, patty, false);
    const SceneObject* const inKitchen = &kitchenRoot;
    const auto productParent = [&] { return views.GetProductView(patty.Uid())->Object().Parent(); };
    const auto wareParent = [&] { return views.GetWareView(pan.Uid())->Object().Parent(); };
    ASSERT_TRUE(views.CreateProductView(patty));
    EXPECT_EQ(productParent(), inKitchen) << "made";
    ASSERT_TRUE(views.ReplaceProductView(patty, false));
    EXPECT_EQ(productParent(), inKitchen) << "made anew";
    ASSERT_TRUE(views.CreateWareView(pan, nullptr));
    EXPECT_EQ(wareParent(), inKitchen) << "made";
    ASSERT_TRUE(views.ReplaceWareView(pan));
    EXPECT_EQ(wareParent(), inKitchen) << "made anew";
}

TEST_F(DeviceLooks, AWareMadeAgainForItsKeeperKeepsItsView) {
    auto& stove = kitchen.Place<HeaterDevice>(Cooker, {2, 3}, kitchen.Content(SvMessages::Ware, DrippingPan));
    const BaseWare& pan = *stove.Ware();
    const IWareKeeper* keeper = &stove;
    WareViewAbstract* shown = views.GetWareView(pan.Uid());
    ASSERT_NE(shown, nullptr);
    views.DestroyWareView(pan, keeper);
    EXPECT_EQ(views.GetWareView(pan.Uid()), nullptr);
    EXPECT_TRUE(shown->IsUsed()) << "parked, not back in the pools";
    ASSERT_TRUE(views.CreateWareView(pan, keeper));
    EXPECT_EQ(views.GetWareView(pan.Uid()), shown) << "the same view";
    views.ReleaseUnusedWareViews();
    EXPECT_TRUE(shown->IsUsed()) << "in use again, no longer parked";
    views.DestroyWareView(pan, keeper);
    views.ReleaseAll();
    EXPECT_FALSE(shown->IsUsed()) << "a parked view goes back with the rest";
    EXPECT_FALSE(shown->Object().ActiveSelf());
    ASSERT_TRUE(views.CreateWareView(pan, keeper));
    WareViewAbstract* fresh = views.GetWareView(pan.Uid());
    ASSERT_NE(fresh, nullptr) << "a fresh view once nothing is parked";
    // With no keeper a view goes straight back; a keeper keeps only the view it was given last.
    views.DestroyWareView(pan, nullptr);
    EXPECT_FALSE(fresh->IsUsed()) << "no keeper";
    ASSERT_TRUE(views.CreateWareView(pan, keeper));
    WareViewAbstract* first = views.GetWareView(pan.Uid());
    views.DestroyWareView(pan, keeper);
    ASSERT_TRUE(views.CreateWareView(pan, nullptr));
    WareViewAbstract* second = views.GetWareView(pan.Uid());
    ASSERT_NE(second, first);
    views.DestroyWareView(pan, keeper);
    EXPECT_FALSE(first->IsUsed()) << "the keeper's earlier view";
    EXPECT_TRUE(second->IsUsed());
}

// Each kind of device pulses while a cook's speed booster acts on it, and stops when it ends.
TEST_F(DeviceLooks, EveryDevicePulsesWhileASpeedBoosterActsOnIt) {
    files.Write("T/CustomerSeat_0.yaml", Device("CustomerSeatView"));
    files.Write("T/SlicingTable_0.yaml", Device("SlicingTableView"));
    std::vector<BaseDevice*> devices = {
        &kitchen.Place<CustomerSeatDevice>(CustomerSeat, {4, 8}),
        &kitchen.Place<SlicingTableDevice>(SlicingTable, {0, 3}),
        &kitchen.Place<HeaterDevice>(CookerNoWare, {0, 1}),
        &kitchen.Place<HeaterDevice>(Oven, {1, 1}),
        &kitchen.Place<HeaterDevice>(Cooker, {2, 1}),
        &kitchen.Place<DispenserDevice>(ColaMachine, {3, 1}),
        &kitchen.Place<DispenserDevice>(ColaMachine, {4, 1}, std::nullopt, Grade(1)),
        &kitchen.Place<DispenserDevice>(ColaMachine, {5, 1}, std::nullopt, Grade(2)),
        &kitchen.Place<DispenserAdderDevice>(ChocoToppingDispenser, {0, 2}),
        &kitchen.Place<DispenserAdderDevice>(ChocoToppingDispenser, {1, 2}, std::nullopt, Grade(1)),
        &kitchen.Place<BlenderDevice>(MilkIceCreamBlender, {2, 2}),
        &kitchen.Place<Devices::DirtyBowlWasherDevice>(DishWasher, {3, 2}),
        &kitchen.PlaceBox<Devices::BowlBoxDevice>(BowlBox, {4, 2}, IceCreamBowl),
    };
    const auto pulsing = [&](const BaseDevice& device) {
        const auto* pulse = ViewOf<DeviceViewAbstract>(device).Object().Find("Boost")->GetComponent<AnimationPlayer>();
        return pulse->IsPlaying();
    };
    kitchen.Frame(16);
    for (BaseDevice* device : devices) EXPECT_FALSE(pulsing(*device)) << device->ToString();
    for (BaseDevice* device : devices) device->EnableSpeedBoost(1, 1000);
    kitchen.Frame(16);
    for (BaseDevice* device : devices) EXPECT_TRUE(pulsing(*device)) << device->ToString();
    for (BaseDevice* device : devices) device->DisableSpeedBoost(1);
    kitchen.Frame(16);
    for (BaseDevice* device : devices) EXPECT_FALSE(pulsing(*device)) << device->ToString();
}

// Every look of a dispenser's tap across placing, running and taking: a sauce bottle waits over a
// product put under it, pours while it runs, waits again at the end of every fill and rests once
// the product is gone; a drink machine's tap pours while it runs whatever stands under it.
TEST_F(DeviceLooks, EachDispenserShowsItsTapsStateForEveryPlaceRunAndTake) {
    struct Case {
        const char* steps;  // P: a product placed, T: taken, R: the process runs, S: it stops, G: pooled again
        bool sauce;
        const char* look;
        bool pours;
    };
    const std::vector<Case> cases{
        {"P", true, "FillPrepare", false},   {"PT", true, "FillEnd", false},
        {"PR", true, "FillStart", true},     {"PRS", true, "FillPrepare", false},
        {"PRST", true, "FillEnd", false},    {"PRSTP", true, "FillPrepare", false},
        {"PTP", true, "FillPrepare", false}, {"PRTS", true, "FillPrepare", false},
        {"", true, "Default", false},        {"", false, "Default", false},
        {"PR", false, "FillStart", true},    {"PRS", false, "FillEnd", false},
        {"PRSG", false, "FillEnd", false},   {"PRST", false, "FillEnd", false},
        {"PRSTR", false, "FillStart", true},
    };
    int column = 0;
    for (const Case& c : cases) {
        BaseDevice& device = c.sauce ? static_cast<BaseDevice&>(kitchen.Place<DispenserAdderDevice>(
                                           ChocoToppingDispenser, {column % 6, 5 + column / 6}))
                                     : kitchen.Place<DispenserDevice>(ColaMachine, {column % 6, 5 + column / 6});
        column += 1;
        auto& view = ViewOf<DispenserView>(device);
        const char* tap = c.sauce ? "Bottle" : "Tap";
        for (const char* step = c.steps; *step; ++step) {
            if (*step == 'P') view.OnSetProduct(device.Uid(), 900 + column, nullptr);
            if (*step == 'T') view.OnSetProduct(device.Uid(), -1, nullptr);
            if (*step == 'R' || *step == 'S') view.OnRunProcess(*step == 'R', false);
            if (*step == 'G') view.OnGetFromPool();
            Frames(2);
        }
        const auto* fx = view.Object().Find(tap)->GetComponentInChildren<ParticleSystem>(true);
        // The drink machine's handle and stream follow its tap.
        std::vector<const char*> parts{tap};
        if (!c.sauce) parts.insert(parts.end(), {"Handle", "Stream"});
        for (const char* part : parts) {
            EXPECT_EQ(StateOf(view, part), c.look) << (c.sauce ? "sauce " : "drink ") << part << " " << c.steps;
            const float played =
                view.Object().Find(part)->GetComponent<Animator>()->GetCurrentStateInfo(0).normalizedTime;
            EXPECT_LT(played, 0.2f) << "each part's clip starts from its beginning: " << part << " " << c.steps;
        }
        EXPECT_EQ(fx && fx->IsPlaying(), c.pours) << (c.sauce ? "sauce " : "drink ") << c.steps;
    }
}

// Every kind of device view stands as its level places it, turned and mirrored, whatever it adds
// to its setting up; a pooled drink machine set up again makes its drops once.
TEST_F(DeviceLooks, EveryKindOfDeviceStandsTurnedAndMirroredAsItsLevelPlacesIt) {
    Devices::DeviceInfo info;
    info.Rotation = 1;
    info.IsMirror = true;
    info.HolderInitialRotation = 45;
    Cell cell(Coord{2, 1});
    for (const char* path : {"T/CookerNoWare_0", "T/BowlBox_0", "T/ChocoToppingDispenser_0", "T/Oven_0",
                             "T/ColaMachine_0", "T/MilkIceCreamBlender_0", "T/Cooker_0", "T/Cooker_1",
                             "T/ColaMachine_1", "T/ColaMachine_2", "T/ChocoToppingDispenser_1", "T/DishWasher_0"}) {
        auto& view = *scene.Instantiate(path)->GetComponent<DeviceViewAbstract>();
        info.Config.set_devicetypeid(Cooker);
        view.Init(info, &cell);
        EXPECT_EQ(view.DeviceTypeId, Cooker) << path << ": it knows the device type it shows";
        EXPECT_NEAR(view.Object().Find("Root/View")->GetTransform().LocalEulerAngles().y, 90.f, 1e-3f) << path;
        EXPECT_LT(view.Object().Find("Root")->GetTransform().LocalScale().x, 0.f) << path;
        EXPECT_EQ(view.GetCell(), &cell) << path;
    }
    // A stove's own place for a pan turns level to the level's starting angle.
    auto& stove = *scene.Instantiate("T/Cooker_1")->GetComponent<CookerView>();
    stove.Init(info, &cell);
    const Vec3 turned = stove.Object().Find("PanPlace")->GetTransform().LocalEulerAngles();
    EXPECT_NEAR(glm::length(turned - Vec3(0, 45, 0)), 0, 1e-3f);
    auto& machine = *scene.Instantiate("T/ColaMachine_1")->GetComponent<SimpleDrinkDispenserView>();
    for (int i = 0; i < 3; ++i) machine.Init(info, &cell);
    EXPECT_EQ(machine.Object().Find("Tap")->ChildCount(), 1u) << "one set of drops";
}

// A product that turns to another kind of progress (cooked, now over-cooking) hides the bars of
// the other kinds at once.
TEST_F(DeviceLooks, AProductTurnedToAnotherProgressHidesTheOtherBars) {
    auto& meat = kitchen.PlaceBox<BoxDevice>(MeatBox, {0, 0}, Meat);
    BaseProduct& patty = *meat.Product();
    auto& bars = hud.bars[ViewOf(&patty)];
    bars[std::size_t(ProgressType::Timer)].visible = true;
    patty.SetProgressType(ProgressType::TimerOver);
    EXPECT_FALSE(bars[std::size_t(ProgressType::Timer)].visible);
}

// A topping dispenser shown outside play (the shop's preview) shows its bottle closed, in its end
// state; one taken from the pool stands in the default one.
TEST_F(DeviceLooks, ASauceBottleOutsidePlayShowsItsEndState) {
    SceneObject& shelf = scene.CreateObject("Shelf");
    const Logger log("Preview");
    DeviceViewAbstract* preview = MakeDevicePreview(scene, "T/ChocoToppingDispenser_0", shelf, {}, nullptr, log);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(StateOf(*preview, "Bottle"), "FillEnd");
}

// A tap told again that its machine still pours plays its clip on, not from the start.
TEST_F(DeviceLooks, ATapToldAgainThatItPoursPlaysOn) {
    auto& view = ViewOf<DispenserView>(kitchen.Place<DispenserDevice>(ColaMachine, {3, 0}));
    Animator& tap = *view.Object().Find("Tap")->GetComponent<Animator>();
    const auto* drops = view.Object().Find("Tap")->GetComponentInChildren<ParticleSystem>(true);
    ASSERT_NE(drops, nullptr);
    EXPECT_EQ(drops->GetTransform().LocalPosition(), Vec3(0, 0, 0)) << "its drops come from the tap itself";
    view.OnRunProcess(true, false);
    Frames(20);
    const float played = tap.GetCurrentStateInfo(0).normalizedTime;
    ASSERT_GT(played, 0.2f);
    view.OnRunProcess(true, false);
    Frames(1);
    EXPECT_EQ(tap.GetCurrentStateInfo(0).name, "FillStart");
    EXPECT_GT(tap.GetCurrentStateInfo(0).normalizedTime, played);
}

// Two changes of a sauce bottle in one frame show the later at once, with no frame of the earlier.
TEST_F(DeviceLooks, ASauceBottleChangedTwiceInAFrameShowsTheLaterAtOnce) {
    struct Case {
        bool running;  // the bottle pours before the two changes, else it waits over a product
        std::function<void(DispenserView&, std::int32_t)> changes;
        const char* look;
    };
    const Case cases[] = {
        {false,
         [](DispenserView& v, std::int32_t uid) {
             v.OnSetProduct(uid, -1, nullptr);
             v.OnSetProduct(uid, 901, nullptr);
         },
         "FillPrepare"},
        {false,
         [](DispenserView& v, std::int32_t) {
             v.OnRunProcess(true, false);
             v.OnRunProcess(false, false);
         },
         "FillPrepare"},
        {true,
         [](DispenserView& v, std::int32_t) {
             v.OnRunProcess(false, false);
             v.OnRunProcess(true, false);
         },
         "FillStart"},
    };
    int column = 0;
    for (const Case& c : cases) {
        auto& device = kitchen.Place<DispenserAdderDevice>(ChocoToppingDispenser, {column++, 5});
        auto& view = ViewOf<DispenserView>(device);
        view.OnSetProduct(device.Uid(), 901, nullptr);
        if (c.running) view.OnRunProcess(true, false);
        Frames(2);
        c.changes(view, device.Uid());
        EXPECT_EQ(StateOf(view, "Bottle"), c.look) << column;
        Frames(2);
        EXPECT_EQ(StateOf(view, "Bottle"), c.look) << column;
    }
}

}  // namespace
}  // namespace Zestory

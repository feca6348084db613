// How product, ware and generator views react to their models' events.

#include <gtest/gtest.h>

#include <map>

#include "engine/animation/animator.h"
#include "engine/animation/clip_player.h"
#include "engine/particles/particle_system.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene_object.h"
#include "kitchen/kitchen_fixture.h"
#include "kitchen/products/base_product.h"
#include "kitchen/wares/ware_controller.h"
#include "view/devices/cooker_views.h"
#include "view/devices/generator_view.h"
#include "view/products/product_view.h"
#include "view/view_fixture.h"
#include "view/wares/ware_view.h"

namespace Zestory {
namespace {

// The HUD's widgets, as values the test reads.
struct Widget : IProductProgress {
    float value = 0;
    bool visible = false;
    float Value() const override { return value; }
    void SetValue(float v) override { value = v; }
    bool IsVisible() const override { return visible; }
    void SetVisible(bool v) override { visible = v; }
    float scale = 1;
    void SetScale(float s) override { scale = s; }
    bool counter = false;  // a tap counter
    bool urgent = false;
    void SetUrgent(bool u) override { urgent = u; }
    bool IsStepCounter() const override { return counter; }
};

struct Hud : IProductProgressHud {
    std::map<ProductViewAbstract*, std::array<Widget, 4>> widgets;
    std::map<ProductViewAbstract*, int> checkMarks;
    std::array<IProductProgress*, 4> AddProductProgress(ProductViewAbstract& view,
                                                        const std::vector<ProgressType>& types) override {
        std::array<IProductProgress*, 4> slots{};
        for (ProgressType t : types)
            if (int(t) > 0 && int(t) < 4) slots[std::size_t(t)] = &widgets[&view][std::size_t(t)];
        return slots;
    }
    void RemoveProductProgress(ProductViewAbstract& view) override { widgets.erase(&view); }
    void AddCheckMark(ProductViewAbstract& view) override { checkMarks[&view] = 1; }
    void MoveCheckMark(ProductViewAbstract&, ProductViewAbstract&) override {}
    void RemoveCheckMark(ProductViewAbstract& view) override { checkMarks.erase(&view); }
    void AddDeviceProgress(std::int32_t, const Transform&, Timers::TimerType, bool, std::function<bool()>) override {}
};

struct ViewReactions : Testing::ViewFixture {
    Hud hud;
    ViewReactions() { ProductViewAbstract::progressHud = &hud; }
    ~ViewReactions() override { ProductViewAbstract::progressHud = nullptr; }
    template <class T>
    T& Make(const std::string& path, const std::string& yaml) {
        files.Write(path + ".yaml", yaml);
        SceneObject* o = scene.Instantiate(path);
        EXPECT_NE(o, nullptr) << path;
        return *o->GetComponent<T>();
    }
};

TEST_F(ViewReactions, ProgressWidgetsShowWhileAProcessRunsAndACheckMarksItsEnd) {
    auto& patty = Make<MeatView>("T/Patty", "MeatView: {ProgressTypes: [Timer, TimerOver, Numeric]}\n");
    patty.OnGetFromPool();
    auto& w = hud.widgets[&patty];
    w[1].visible = true;
    for (float p : {0.3f, 0.7f}) patty.OnProgressChanged(ProgressType::Timer, p);
    EXPECT_FLOAT_EQ(w[1].value, 0.7f);
    EXPECT_TRUE(w[1].visible);
    patty.OnProgressChanged(ProgressType::Timer, 1);
    EXPECT_FALSE(w[1].visible) << "a finished timer hides its bar";
    EXPECT_EQ(hud.checkMarks[&patty], 1);
    hud.checkMarks.clear();
    patty.OnProgressChanged(ProgressType::TimerOver, 1);
    EXPECT_FALSE(hud.checkMarks.contains(&patty)) << "a burnt product earns no check mark";
    patty.OnProgressChanged(ProgressType::Numeric, 0.5f);
    EXPECT_TRUE(w[3].visible);
    EXPECT_FLOAT_EQ(w[3].value, 0.5f) << "a tap counter shows its share";
    patty.OnProgressChanged(ProgressType::Numeric, 1);
    EXPECT_TRUE(w[3].visible) << "a full tap counter stays";
    EXPECT_FLOAT_EQ(w[3].value, 1);
    EXPECT_TRUE(hud.checkMarks.contains(&patty)) << "and is checked";
    patty.OnProgressChanged(ProgressType::Numeric, 0);
    EXPECT_FALSE(w[3].visible);
    w[1].value = 0.5f;
    w[2].value = 0.2f;
    w[1].visible = w[3].visible = true;
    patty.OnProgressTypeChanged(ProgressType::TimerOver);
    EXPECT_FALSE(w[1].visible) << "the other kinds' bars go";
    EXPECT_FALSE(w[3].visible);
    EXPECT_TRUE(w[2].visible);
    // The new kind's bar shows only while its process is under way: neither unbegun nor done.
    for (const auto& [value, shown] : {std::pair{0.0f, false}, std::pair{1.0f, false}, std::pair{0.6f, true}}) {
        w[2].value = value;
        patty.OnProgressTypeChanged(ProgressType::TimerOver);
        EXPECT_EQ(w[2].visible, shown) << value;
    }
    patty.OnReturnToPull();
    EXPECT_EQ(hud.widgets.count(&patty), 0u);
}

// A hidden product's shadow and plates go with its model and come back with it, where its holder
// asks for them; a held product's shadow stays away, and a holder that shows no plate hides it.
TEST_F(ViewReactions, AHiddenProductsShadowAndPlatesGoAndComeBackWithIt) {
    auto& patty = Make<ProductViewAbstract>(
        "T/Shaded", "ProductViewAbstract: {shadow: Shadow, plates: [Plate]}\nShadow: {}\nPlate: {}\n");
    const SceneObject& shadow = *patty.Object().Find("Shadow");
    const SceneObject& plate = *patty.Object().Find("Plate");
    patty.SetActiveShadow(true);
    patty.ShowPlate(true);
    for (const bool visible : {false, true}) {
        patty.OnVisibleChanged(visible);
        EXPECT_EQ(shadow.ActiveSelf(), visible) << visible;
        EXPECT_EQ(plate.ActiveSelf(), visible) << visible;
    }
    patty.SetActiveShadow(false);
    patty.OnVisibleChanged(false);
    patty.OnVisibleChanged(true);
    EXPECT_FALSE(shadow.ActiveSelf()) << "not asked for";
    auto& tray = Make<ProductViewAbstract>("T/Tray", "ProductViewAbstract: {}\n");
    for (const bool shown : {false, true}) {
        tray.Hold(patty, &tray.GetTransform(), shown);
        EXPECT_EQ(plate.ActiveSelf(), shown) << "held with the plate " << (shown ? "shown" : "hidden");
        patty.Object().SetParent(nullptr, true);  // off the tray, to be held afresh
    }
}

// A product's bar takes the scale it is given; a sliced product's tap counter stands out while the
// player's own cook slices, and a bar that counts no taps is left as it is.
TEST_F(ViewReactions, ABarTakesItsScaleAndATapCounterStandsOutForThePlayersCook) {
    auto& tomato = Make<TomatoView>("T/Tomato", "TomatoView: {ProgressTypes: [Timer, Numeric]}\n");
    tomato.OnGetFromPool();
    auto& w = hud.widgets[&tomato];
    tomato.OnProgressScaleChanged(ProgressType::Numeric, 0.5f);
    EXPECT_FLOAT_EQ(w[3].scale, 0.5f);
    EXPECT_FLOAT_EQ(w[1].scale, 1) << "the other bar";
    w[3].counter = true;
    for (const bool players : {true, false, true}) {
        tomato.OnSlicingProcessCharacterChanged(players);
        EXPECT_EQ(w[3].urgent, players);
    }
    w[3].counter = false;
    tomato.OnSlicingProcessCharacterChanged(false);
    EXPECT_TRUE(w[3].urgent) << "no tap counter";
}

// A drink's view shows its product as it is made: nothing of a hidden one (one waiting in a box),
// and the liquid as high and as wide as the drink's progress.
TEST_F(ViewReactions, ADrinkShowsItsProductsVisibilityAndProgressAsItIsMade) {
    auto& drink =
        Make<DrinkView>("T/Drink",
                        "DrinkView: {productModelView: Model, progressObject: Model/Liquid, fromY: 0, toY: 2, "
                        "fromScale: 0.5, toScale: 1}\nModel:\n  Liquid: {}\n");
    const Transform& liquid = drink.Object().Find("Model/Liquid")->GetTransform();
    for (const bool visible : {false, true}) {
        BaseProduct cola;
        cola.SetVisible(visible);
        cola.SetProgress(0.5f);
        drink.Init(cola);
        EXPECT_EQ(drink.Object().Find("Model")->ActiveSelf(), visible);
        EXPECT_NEAR(liquid.LocalPosition().y, 1, 1e-4f) << visible;
        EXPECT_NEAR(liquid.LocalScale().x, 0.75f, 1e-4f) << visible;
        EXPECT_NEAR(liquid.LocalScale().z, 0.75f, 1e-4f) << visible;
    }
    // Its timer raises the liquid; a full drink shows its check mark.
    drink.OnProgressChanged(ProgressType::Numeric, 0.25f);
    EXPECT_NEAR(liquid.LocalPosition().y, 1, 1e-4f) << "only the timer fills it";
    drink.OnProgressChanged(ProgressType::Timer, 1);
    EXPECT_NEAR(liquid.LocalPosition().y, 2, 1e-4f);
    EXPECT_EQ(hud.checkMarks[&drink], 1);
}

// An ice cream's view shows its product as it is made, nothing of a hidden one (one waiting in its
// box), and starts each product in its scoop look.
TEST_F(ViewReactions, AnIceCreamShowsItsProductsVisibilityAndStartsScooped) {
    auto& scoop =
        Make<IceCreamView>("T/Scoop",
                           "IceCreamView: {productModelView: Model, withScoopState: With, withoutScoopState: Without}\n"
                           "Model: {}\nWith: {}\nWithout: {}\n");
    for (const bool visible : {false, true}) {
        BaseProduct cream;
        cream.SetVisible(visible);
        scoop.ShowPlate(false);
        scoop.Init(cream);
        EXPECT_EQ(scoop.Object().Find("Model")->ActiveSelf(), visible);
        EXPECT_TRUE(scoop.Object().Find("With")->ActiveSelf()) << visible;
        EXPECT_FALSE(scoop.Object().Find("Without")->ActiveSelf()) << visible;
    }
}

// A product's template names the bars it shows, each by its name.
TEST_F(ViewReactions, AProductsTemplateNamesItsBars) {
    auto& view = Make<ProductViewAbstract>(
        "T/Bars", "ProductViewAbstract: {ProgressTypes: [Timer, TimerOver, Numeric, Count, None]}\n");
    EXPECT_EQ(view.ProgressTypes(),
              (std::vector<ProgressType>{ProgressType::Timer, ProgressType::TimerOver, ProgressType::Numeric,
                                         ProgressType::Count, ProgressType::None}));
}

TEST_F(ViewReactions, APanSmokesOnlyOnAHeaterAndBurstsOnceWhenItBurns) {
    files.Write("Fx/Puff.yaml",
                "position: [0, 0.5, 0]\nParticleSystem: {playOnAwake: false, looping: true, rate: 5}\n");
    files.Write("Fx/Burst.yaml",
                "ParticleSystem: {playOnAwake: false, looping: false, duration: 0.5, bursts: [{time: 0, count: 5}]}\n");
    auto& pan = Make<FryingWareView>("T/Pan",
                                     "FryingWareView: {productHolder: ., smallSmokeFX: Fx/Puff, darkSmokeFX: Fx/Puff, "
                                     "productSpoiledFX: Fx/Burst}\n");
    ParticleSystem* small = pan.Effect(0);
    ParticleSystem* dark = pan.Effect(2);
    ParticleSystem* spoiled = pan.Effect(4);
    ASSERT_TRUE(small && dark && spoiled);
    for (const ParticleSystem* effect : {small, dark, spoiled}) {
        EXPECT_EQ(&effect->Object().Parent()->GetTransform(), &pan.GetTransform()) << "under the pan, with no anchor";
        EXPECT_EQ(effect->GetTransform().LocalPosition(), Vec3(0, 0, 0)) << "at the anchor itself";
    }
    pan.OnSetProduct(1, 5);
    pan.SetOnHeater(true);
    pan.OnStateChanged(std::int32_t(FryingWare::StateType::Processed));
    EXPECT_TRUE(small->IsPlaying());
    pan.OnSetDevice(1, 0);
    EXPECT_TRUE(small->IsPlaying()) << "set on the device of uid 0, a device like any other";
    pan.OnSetDevice(1, -1);
    EXPECT_FALSE(small->IsPlaying()) << "taken off its device";
    pan.SetOnHeater(true);
    pan.SetOnHeater(false);
    EXPECT_FALSE(small->IsPlaying()) << "off the heater the smoke stops, whatever the state";
    // Put back on the heater while the last puffs still rise, it smokes again at once.
    pan.SetOnHeater(true);
    Frames(20, Millis(50));
    ASSERT_GT(small->ParticleCount(), 0u);
    pan.SetOnHeater(false);
    EXPECT_FALSE(small->IsEmitting());
    pan.SetOnHeater(true);
    EXPECT_TRUE(small->IsEmitting()) << "put back before its puffs are gone";
    pan.SetOnHeater(true);
    pan.OnStateChanged(std::int32_t(FryingWare::StateType::Over));
    EXPECT_TRUE(dark->IsPlaying());
    EXPECT_TRUE(spoiled->IsPlaying());
    spoiled->Stop(true, true);
    pan.OnSetProduct(1, 5);
    EXPECT_FALSE(spoiled->IsPlaying()) << "the burst plays once, on entering Over";
    // Given back to its pool, the pan forgets its heater and its product: it smokes at no state.
    pan.OnReturnToPull();
    pan.OnStateChanged(std::int32_t(FryingWare::StateType::Processed));
    EXPECT_FALSE(small->IsEmitting()) << "a pan back from the pool";
}

TEST_F(ViewReactions, MoneyShowsOneStateAndGoesBackToThePoolPlain) {
    files.Write("M/Coin.yaml", "asset: Material\nshader: Zs/MatCap/Transparent\n");
    const std::string coin = "{MeshRenderer: {shape: {kind: Cylinder, radius: 0.1, height: 0.03}, material: M/Coin}}";
    files.Write("Anim/Spin.yaml", "asset: AnimationClip\nlength: 1\nwrap: Loop\n");
    // Each state of the money has its own coins, spin and sparks, named in the template.
    const char* const states[] = {"Order", "OrderTips", "OrderBonus", "OrderBonusTips"};
    std::string yaml = "MoneyWareView:\n  productHolder: .\n  moneyStates:\n";
    for (const char* state : states)
        yaml += std::string("    - {stateType: ") + state + ", stateObject: " + state + ", coins: [" + state +
                "/Coin], animations: [" + state + "/Spin], particleSystems: [" + state + "/Sparks]}\n";
    for (const char* state : states)
        yaml += std::string(state) + ":\n  Coin: " + coin +
                "\n  Spin: {ClipPlayer: {clip: Anim/Spin, playAutomatically: false}}\n"
                "  Sparks: {ParticleSystem: {looping: true, rate: 5, playOnAwake: false}}\n";
    auto& money = Make<MoneyWareView>("T/Money", yaml);
    const auto coinOf = [&money](const char* state) {
        return money.Object().Find(std::string(state) + "/Coin")->GetComponent<MeshRenderer>();
    };
    const auto lively = [&money](const char* state) {
        const SceneObject& at = *money.Object().Find(state);
        return std::pair{at.Find("Spin")->GetComponent<ClipPlayer>()->IsPlaying(),
                         at.Find("Sparks")->GetComponent<ParticleSystem>()->IsPlaying()};
    };
    auto* tips = coinOf("OrderTips");
    auto* bonus = coinOf("OrderBonus");
    EXPECT_FALSE(tips->IsEnabled()) << "no coins before the ware tells its state";
    for (int shown = 1; shown <= 4; ++shown) {
        money.OnStateChanged(shown);
        for (int s = 1; s <= 4; ++s) {
            EXPECT_EQ(coinOf(states[s - 1])->IsEnabled(), s == shown) << shown << " " << s;
            EXPECT_EQ(lively(states[s - 1]), std::pair(s == shown, s == shown)) << "spin, sparks " << shown << " " << s;
        }
        ASSERT_NE(money.GetMoneyCoins(), nullptr);
        EXPECT_EQ(money.GetMoneyCoins()->size(), 1u);
    }
    // A state whose spin and sparks are gone still shows its coin.
    money.Object().Find("Order/Spin")->Destroy();
    money.Object().Find("Order/Sparks")->Destroy();
    Frames(1);
    money.OnStateChanged(int(MoneyWare::MoneyStateType::Order));
    EXPECT_TRUE(coinOf("Order")->IsEnabled());
    money.OnStateChanged(int(MoneyWare::MoneyStateType::OrderTips));
    // Money that the player may not take yet shows see-through; back in the pool it is plain again.
    Testing::ProductKitchen kitchen;
    BaseWare* ware = kitchen.wares.CreateWare(SvConfigCommon::Money, nullptr, 50, {});
    ASSERT_NE(ware, nullptr);
    money.Init(*ware);
    const int alpha = PropertyId("_Alpha");
    money.SetMoneyTransparency(true);
    EXPECT_FLOAT_EQ(tips->GetMaterial().GetFloat(alpha), 0.6f);
    EXPECT_FLOAT_EQ(bonus->GetMaterial().GetFloat(alpha), 0.6f);
    money.OnReturnToPull();
    EXPECT_FLOAT_EQ(tips->GetMaterial().GetFloat(alpha), 1.f);
    EXPECT_FLOAT_EQ(bonus->GetMaterial().GetFloat(alpha), 1.f);
    EXPECT_FALSE(tips->IsEnabled());
    EXPECT_EQ(money.CurrentState(), MoneyWare::MoneyStateType::None);
    EXPECT_EQ(money.GetMoneyCoins(), nullptr);
}

// A stack of dirty bowls shows one bowl for each that it holds, up to the bowls it has.
TEST_F(ViewReactions, ADirtyBowlStackShowsAsManyBowlsAsItHolds) {
    auto& stack = Make<IceCreamDirtyBowlView>("T/Bowls",
                                              "IceCreamDirtyBowlView: {bowls: [B0, B1, B2]}\nB0: {}\nB1: {}\nB2: {}\n");
    for (const std::uint32_t count : {1u, 3u, 2u, 0u, 5u}) {
        stack.OnProductCountChanged(count);
        for (std::uint32_t i = 0; i < 3; ++i)
            EXPECT_EQ(stack.Object().Find("B" + std::to_string(i))->ActiveSelf(), i < count)
                << "bowl " << i << " of " << count;
    }
}

// The glow over a product about to burn: slow at first, fast in its last three seconds, and
// fast at once when it is first seen with less than that left.
TEST_F(ViewReactions, TheBurnWarningBlinksFastInItsLastSecondsAndGoesOutWithTheProduct) {
    files.Write("M/Glow.yaml", "asset: Material\nshader: Zs/Unlit/Transparent\n");
    auto& glow = Make<CookerMeatWarningOverProcessAnimation>(
        "T/Glow",
        "CookerMeatWarningOverProcessAnimation: {renderer: ., maxAlphaValue: 0.5, baseColor: [1, 0.5, 0, 1]}\n"
        "MeshRenderer: {shape: {kind: Cylinder, radius: 0.3, height: 0.01}, material: M/Glow}\n"
        "active: false\n");
    const auto* renderer = glow.GetComponent<MeshRenderer>();
    glow.Play(0, 5);
    EXPECT_TRUE(glow.Object().ActiveSelf());
    EXPECT_FALSE(glow.IsFastBlinking());
    Frames(15, Millis(20));  // 0.3 s of a 0.5 s rise
    EXPECT_NEAR(glow.CurrentAlpha(), 0.5f * 0.6f, 0.05f);
    const Color tint = renderer->SharedMaterial()->GetColor(PropertyId("_TintColor"));
    EXPECT_NEAR(tint.a, glow.CurrentAlpha(), 0.05f);
    EXPECT_EQ((Color{tint.r, tint.g, tint.b, 1}), (Color{1, 0.5f, 0, 1})) << "the template's own colour";
    Frames(85, Millis(20));  // 2 s in: 3 s before the burn, still slow
    EXPECT_FALSE(glow.IsFastBlinking());
    const float slow = glow.CurrentAlpha();
    Frames(1, Millis(20));
    EXPECT_NEAR(std::abs(glow.CurrentAlpha() - slow), 0.5f * 0.04f, 0.005f) << "0.02 s of a 0.5 s rise";
    Frames(15, Millis(20));
    EXPECT_TRUE(glow.IsFastBlinking());
    const float fast = glow.CurrentAlpha();
    Frames(1, Millis(20));
    EXPECT_NEAR(std::abs(glow.CurrentAlpha() - fast), 0.5f * 0.12f, 0.01f) << "three times as fast";
    glow.Play(0.9f, 5);
    EXPECT_TRUE(glow.IsFastBlinking()) << "half a second left";
    Frames(5, Millis(20));  // 0.1 s of a rise three times as fast
    EXPECT_NEAR(glow.CurrentAlpha(), 0.5f * 0.6f, 0.05f);
    // Exactly at the threshold (3 s left of 6) it blinks fast already.
    glow.Play(0.5f, 6);
    EXPECT_TRUE(glow.IsFastBlinking());
    Frames(1, Millis(20));
    EXPECT_NEAR(glow.CurrentAlpha(), 0.5f * 0.12f, 0.01f) << "0.02 s of a rise three times as fast";
    // Half a second before the last three seconds it is still slow.
    glow.Play(0.3f, 5);
    EXPECT_FALSE(glow.IsFastBlinking());
    Frames(1, Millis(20));
    EXPECT_NEAR(glow.CurrentAlpha(), 0.5f * 0.04f, 0.005f) << "0.02 s of a 0.5 s rise";
    glow.Stop();
    EXPECT_FALSE(glow.Object().ActiveSelf());
}

TEST_F(ViewReactions, AConveyorRollsAtTheSpeedOfItsGenerationAndOnceForEachNewProduct) {
    files.Write("Anim/Conveyor_anim.yaml", "asset: AnimationClip\nlength: 1\n");
    files.Write("Anim/Belt.yaml", R"(asset: AnimatorController
parameters: {SpeedCoef: {type: Float, default: 1}}
layers:
  - default: Default
    states: {Default: {}, Roll: {clip: Anim/Conveyor_anim, speedParameter: SpeedCoef}}
)");
    auto& generator = Make<GeneratorView>(
        "T/Generator",
        R"(GeneratorView: {productHolder: Root/View, view: Root/View, scalerAnimator: Belt, root: Root, deviceGameInputCell: Hit, conveyorAnimator: Belt, baskets: [B0, B1, B2], productAnchor: B0/P, nextProductAnchor: B1/N}
Root: {View: {}}
Hit: {DeviceGameInputCell: {}}
Belt: {Animator: {controller: Anim/Belt}}
B0: {P: {position: [0, 0.5, 0]}}
B1: {N: {position: [0, 0.5, 0]}}
B2: {}
)");
    auto* belt = generator.Object().Find("Belt")->GetComponent<Animator>();
    generator.InitGenerator(0);
    EXPECT_EQ(belt->GetFloat("SpeedCoef"), 1) << "a generation of no time keeps the belt's own pace";
    generator.InitGenerator(2000);
    EXPECT_NEAR(belt->GetFloat("SpeedCoef"), 0.35f, 1e-5f);
    // A product taken off (-1) changes nothing; the product before the current one coming back
    // stops the belt with the baskets back in their places.
    const struct {
        std::int32_t product;
        const char* ready;  // the basket of the ready product's anchor
        const char* next;
        const char* why;
    } steps[] = {{7, "B1", "B2", "the ready product rolls to the next basket"},
                 {7, "B1", "B2", "the same product again changes nothing"},
                 {-1, "B1", "B2", "taken off"},
                 {8, "B1", "B2", "a new product rolls on"},
                 {7, "B0", "B1", "the one before comes back"}};
    for (const auto& step : steps) {
        generator.OnSetProduct(1, step.product, step.product == -1 ? nullptr : &generator);
        EXPECT_EQ(generator.Object().Find("B0/P")   ? "B0"
                  : generator.Object().Find("B1/P") ? "B1"
                                                    : "?",
                  std::string(step.ready))
            << step.why;
        EXPECT_NE(generator.Object().Find(std::string(step.next) + "/N"), nullptr) << step.why;
        for (const char* anchor : {"P", "N"})
            EXPECT_EQ(generator.Object().FindDeep(anchor)->GetTransform().LocalPosition(), Vec3(0, 0, 0))
                << anchor << ", at its basket's place: " << step.why;
        EXPECT_EQ(generator.HeldProductView(), step.product == -1 ? nullptr : &generator) << "it knows what it holds";
    }
}

}  // namespace
}  // namespace Zestory

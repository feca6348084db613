// Each product of the starter content on each device that takes it (the heaters with the pan or
// grill grid they cook in, the slicing table, the drink machines, the blender, the sauce and topping
// dispensers, and a table for whatever a box hands out), on every grade of that device, drawn off
// screen with the content's own templates in each state that it reaches there: each state must show
// (it differs from the device without the product) and no two states of one product may look alike.
// The dish washer keeps no product, only a count of bowls, and is left out.
// Smoke and bursts are left out of the pictures, since they say nothing of what lies on the device.
// With ZESTORY_VIEW_SHOTS=folder/ each picture is kept as a PNG.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/files.h"
#include "core/game.h"
#include "engine/assets/resources.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/image.h"
#include "engine/render/particle_renderer.h"
#include "engine/render/render_fixture.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "kitchen/device_fixture.h"
#include "kitchen/devices/slicing_table_device.h"
#include "support/source_tree.h"
#include "view/base/kitchen_view_presenter.h"
#include "view/devices/device_view.h"
#include "view/pools/pool_manager.h"
#include "view/products/product_view.h"

namespace Zestory {
namespace {

using namespace SvConfigCommon;
using Testing::DeviceKitchen;

constexpr int Side = 160;
// A channel apart by more than this is a pixel that changed.
constexpr int Tolerance = 24;
// Fewer changed pixels than this and two pictures look the same: about a sliver of sausage.
constexpr int MinChanged = 40;
constexpr Millis Step{100};
// The board's side in cells: a device under test every third cell, a row of boxes at the back.
constexpr int Cells = 40;

const char* const TemplateFolders[] = {"Restaurant/Arena/Devices", "Restaurant/Arena/Products",
                                       "Restaurant/Arena/Pans"};

int Changed(const Image& a, const Image& b) {
    int changed = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (!Testing::Near(a.At(x, y), b.At(x, y), Tolerance)) ++changed;
    return changed;
}

// The device without the product, then each state, side by side.
Image Strip(const Image& without, const std::vector<std::pair<std::string, Image>>& shots) {
    Image strip(Side * int(shots.size() + 1), Side);
    for (std::size_t i = 0; i <= shots.size(); ++i) {
        const Image& from = i == 0 ? without : shots[i - 1].second;
        for (int y = 0; y < Side; ++y)
            for (int x = 0; x < Side; ++x) strip.Set(Side * int(i) + x, y, from.At(x, y));
    }
    return strip;
}

struct ProductLooks : ::testing::Test {
    DeviceKitchen kitchen;
    SteppedClock clock;
    Loop loop{clock, 3};
    Resources resources{Testing::SourceContent(), loop};
    Scene scene{loop, resources};
    Graphics graphics{scene};
    NullKitchenPresenter overlay;
    std::optional<KitchenViewPresenter> views;
    Camera* camera = nullptr;
    Testing::TestCook* cook = nullptr;
    std::map<DeviceTypeID, BaseDevice*> boxes;
    BaseDevice* sideGrill = nullptr;

    ProductLooks() {
        scene.MakeActive();
        Game::GetMixController().Init(kitchen.graphs, kitchen.entries, kitchen.recipes, kitchen.deviceConfigs);
        kitchen.grid.Init(Cells, Cells, nullptr);
        if (auto& w = Testing::SharedWindow::Get().window) graphics.AttachDevice(&w->Device());
        graphics.SetScreenSize(Side, Side);
        graphics.SetQualityLevel(QualitySettings::High);
        SceneObject& eye = scene.CreateObject("Camera");
        camera = &eye.AddComponent<Camera>();
        camera->fieldOfView = 30;
        camera->backgroundColor = {0.2f, 0.6f, 0.3f, 1};
    }
    ~ProductLooks() override {
        kitchen.presenter.views = nullptr;
        if (views) views->ReleaseAll();
        PoolManager::DestroyIfHasInstance();
        scene.Clear();
        Game::Reset();
    }

    // The level's pools, over every device, product and ware template of the content.
    void FillPools() {
        std::vector<PoolItem> items;
        for (const char* folder : TemplateFolders)
            for (const auto& file : std::filesystem::directory_iterator(Testing::SourceContent() / folder)) {
                if (file.path().extension() != ".yaml") continue;
                PoolItem item;
                item.source = resources.LoadTemplate(std::string(folder) + "/" + file.path().stem().string());
                ASSERT_NE(item.source, nullptr) << file.path();
                item.InitialCount = 1;
                items.push_back(std::move(item));
            }
        PoolManager& pools = *PoolManager::Instance();
        pools.AddPoolItems(std::move(items));
        bool populated = false;
        pools.Populate([&] { populated = true; });
        for (int i = 0; i < 200 && !populated; ++i) Frame(Millis(16));
        ASSERT_TRUE(populated);
        SceneObject& root = scene.CreateObject("Kitchen");
        views.emplace(pools, root.GetTransform(), kitchen.mix, overlay);
        kitchen.presenter.views = &*views;
        cook = &kitchen.Cook(1, true);
    }

    void Frame(Millis ms) {
        kitchen.Frame(ms.count());
        clock.Advance(ms);
        scene.RunFrame();
    }

    // The kitchen's box of that type, in the back row, made at the first use.
    BaseDevice& Box(DeviceTypeID type) {
        BaseDevice*& box = boxes[type];
        if (!box) {
            const ProductTypeID product = ProductTypeID(
                kitchen.deviceConfigs.FindDevice(type)->processesaggregator(0).processes(0).addedproduct().productid());
            box = &kitchen.PlaceBox(type, {int(boxes.size()), Cells - 1}, product);
        }
        return *box;
    }
    void Use(BaseDevice& device) { EXPECT_TRUE(kitchen.Use(*cook, device)) << device.ToString(); }
    void Take(DeviceTypeID box) { Use(Box(box)); }
    // Frames until `reached`, for a minute of the kitchen's time at most.
    template <class Reached>
    bool Until(Reached reached) {
        for (int i = 0; i < 600 && !reached(); ++i) Frame(Step);
        return reached();
    }
    static bool Has(const BaseDevice& device, ProductTypeID type, StageTypeID stage) {
        return DeviceKitchen::HasStage(device.ProductEntry(), type, stage);
    }

    // The device, seen from the front at the kitchen camera's tilt.
    Image Draw(const BaseDevice& device) {
        Frame(Millis(16));
        const Vec3 at = device.GetCell()->position + Vec3(0, 0.9f, 0);
        const Vec3 eye = at + Vec3(0, 1.9f, -1.6f);
        camera->GetTransform().SetPosition(eye);
        camera->GetTransform().SetRotation(LookRotation(at - eye, Axis::Up));
        for (ParticleRenderer* smoke : scene.FindComponents<ParticleRenderer>(true)) smoke->SetEnabled(false);
        graphics.DrawFrame();
        return graphics.Capture();
    }
};

using Shot = std::function<void(const char*)>;

// How one product reaches its states on one device: `play` calls `shot` at each.
struct Case {
    const char* name;
    DeviceTypeID device;
    std::optional<WareTypeID> ware;
    std::function<void(ProductLooks&, BaseDevice&, const Shot&)> play;
};

// Put on the heater raw, then cooked and burnt (or only cooked where it never burns).
Case Heater(const char* name, DeviceTypeID device, std::optional<WareTypeID> ware, DeviceTypeID box,
            ProductTypeID product, StageTypeID cooked, bool burns) {
    return {name, device, ware, [=](ProductLooks& t, BaseDevice& heater, const Shot& shot) {
                t.Take(box);
                t.Use(heater);
                shot("raw, cooking");
                // What lies in a pan or on a grid is drawn by the ware: no plate of the product's own.
                if (heater.Ware()) {
                    const ProductViewAbstract* inside = t.views->GetProductView(heater.ProductEntry()->Uid());
                    ASSERT_NE(inside, nullptr);
                    EXPECT_FALSE(inside->Object().Find("Plate")->ActiveSelf()) << "a plate in the ware";
                }
                ASSERT_TRUE(t.Until([&] { return t.Has(heater, product, cooked); }));
                shot("cooked");
                if (!burns) return;
                ASSERT_TRUE(t.Until([&] { return t.Has(heater, product, Burned); }));
                shot("burnt");
            }};
}

// Whole, cut once, and cut through.
Case Slicing(const char* name, DeviceTypeID box, ProductTypeID product) {
    return {name, SlicingTable, std::nullopt, [=](ProductLooks& t, BaseDevice& table, const Shot& shot) {
                auto& slicer = static_cast<SlicingTableDevice&>(table);
                t.Take(box);
                t.Use(table);
                shot("whole");
                t.Use(table);
                ASSERT_EQ(slicer.SlicingState(), SlicingTableDevice::StateType::SlicingProcessed);
                shot("cut once");
                while (slicer.SlicingState() == SlicingTableDevice::StateType::SlicingProcessed) t.Use(table);
                ASSERT_TRUE(t.Has(table, product, Sliced));
                shot("sliced");
            }};
}

// The machine's own cup, empty at first (as the device is shown without a product), halfway and
// full.
Case Drink(const char* name, DeviceTypeID machine, ProductTypeID drink) {
    return {name, machine, std::nullopt, [=](ProductLooks& t, BaseDevice& device, const Shot& shot) {
                device.OnLevelStarted(t.kitchen.Now());
                ASSERT_NE(device.ActiveProcess(), nullptr);
                t.Frame(Millis(device.ActiveProcess()->timer.Value() / 2));
                shot("filling");
                ASSERT_TRUE(t.Until([&] { return t.Has(device, drink, Filled); }));
                shot("full");
            }};
}

// What the cook brings (`bring` leaves it in the hands), then what the device made of it.
Case Adding(const char* name, DeviceTypeID device, std::function<void(ProductLooks&)> bring,
            std::function<bool(const BaseDevice&)> done) {
    return {name, device, std::nullopt, [=](ProductLooks& t, BaseDevice& adder, const Shot& shot) {
                bring(t);
                t.Use(adder);
                shot("brought");
                ASSERT_TRUE(t.Until([&] { return done(adder); }));
                shot("done");
            }};
}

// A bun with a grilled sausage in it, from a grill at the side.
void HotDog(ProductLooks& t) {
    if (!t.sideGrill)
        t.sideGrill = &t.kitchen.Place(Grill, {Cells - 2, Cells - 4}, t.kitchen.Content(SvMessages::Ware, GrillGrid));
    BaseDevice& grill = *t.sideGrill;
    t.Take(SausageBox);
    t.Use(grill);
    ASSERT_TRUE(t.Until([&] { return t.Has(grill, Sausage, Grilled); }));
    t.Take(BreadHotdogBox);
    t.Use(grill);
    ASSERT_TRUE(DeviceKitchen::HasStage(t.cook->Product(), Sausage, Grilled));
}

// What a box hands out, put down on a table.
Case OnTable(const char* name, DeviceTypeID box) {
    return {name, EmptyTable, std::nullopt, [=](ProductLooks& t, BaseDevice& table, const Shot& shot) {
                t.Take(box);
                t.Use(table);
                shot("on the table");
            }};
}

// A wafer cone with a scoop of vanilla.
void Cone(ProductLooks& t) {
    t.Take(WaferConeBox);
    t.Take(VanillaIceCreamBox);
}

// A scoop put in the blender, and milk in the hands a moment later.
void ScoopAndMilk(ProductLooks& t) {
    t.Take(VanillaIceCreamBox);
    BaseDevice* blender = nullptr;
    for (BaseDevice* device : t.kitchen.devices.Devices())
        if (device->Type() == MilkIceCreamBlender) blender = device;
    t.Use(*blender);
    t.Frame(Step);
    t.Take(MilkBox);
}

TEST_F(ProductLooks, EachStateOfAProductShowsOnEveryDeviceThatTakesIt) {
    ZESTORY_REQUIRE_GPU();
    FillPools();
    const std::vector<Case> cases = {
        Heater("sausage on the grill", Grill, GrillGrid, SausageBox, Sausage, Grilled, true),
        Heater("patty in the pan", Cooker, DrippingPan, MeatBox, Meat, Fried, true),
        Heater("patty in the lesson's pan", TutorialCooker, DrippingPan, MeatBox, Meat, Fried, false),
        Heater("patty on the stove", CookerNoWare, std::nullopt, MeatBox, Meat, Fried, true),
        Heater("patty on the lesson's stove", TutorialCookerNoWare, std::nullopt, MeatBox, Meat, Fried, false),
        Heater("patty in the oven", Oven, std::nullopt, MeatBox, Meat, Fried, true),
        Heater("sausage in the oven", Oven, std::nullopt, SausageBox, Sausage, Grilled, true),
        Slicing("salad", SaladBox, Salad),
        Slicing("tomato", TomatoBox, Tomato),
        Slicing("cheese", CheeseBox, Cheese),
        Adding("milk shake", MilkIceCreamBlender, ScoopAndMilk,
               [](const BaseDevice& d) { return Has(d, Milk, Shaken); }),
        Drink("cola", ColaMachine, Cola),
        Drink("juice", JuiceMachine, Juice),
        Drink("cream soda", CreamsodaMachine, Creamsoda),
        OnTable("bun", BreadBox),
        OnTable("patty", MeatBox),
        OnTable("salad", SaladBox),
        OnTable("tomato", TomatoBox),
        OnTable("cheese", CheeseBox),
        OnTable("hot dog bun", BreadHotdogBox),
        OnTable("sausage", SausageBox),
        OnTable("chips", ChipsBox),
        OnTable("wafer cone", WaferConeBox),
        OnTable("vanilla", VanillaIceCreamBox),
        OnTable("blueberry", BlueberryIceCreamBox),
        OnTable("pistachio", PistachioIceCreamBox),
        OnTable("milk", MilkBox),
        OnTable("chocolate", ChocoBox),
        OnTable("lollipop", LollypopBox),
        OnTable("bowl", BowlBox),
        Adding("hot dog", KetchupDispenser, HotDog, [](const BaseDevice& d) { return Has(d, Ketchup, Fresh); }),
        Adding("hot dog", MustardDispenser, HotDog, [](const BaseDevice& d) { return Has(d, Mustard, Fresh); }),
        Adding("cone", ChocoToppingDispenser, Cone,
               [](const BaseDevice& d) { return Has(d, ChocolateTopping, Fresh); }),
        Adding("cone", CaramelToppingDispenser, Cone,
               [](const BaseDevice& d) { return Has(d, CaramelTopping, Fresh); }),
    };
    const char* folder = std::getenv("ZESTORY_VIEW_SHOTS");
    int spot = 0;
    for (const Case& c : cases)
        for (std::uint32_t grade = 0;; ++grade) {
            const std::string look = DeviceViewAbstract::GetTemplateName(c.device, grade);
            if (!std::filesystem::exists(Testing::SourceContent() / "Restaurant/Arena/Devices" / (look + ".yaml")))
                break;
            SCOPED_TRACE(std::string(c.name) + " on " + look);
            std::optional<SvConfigGame::Kitchens::DeviceGrade> level;
            if (grade > 0) {
                level.emplace();
                level->set_gradetype(GradeTypeQuality);
                level->set_gradelevel(grade);
            }
            std::optional<SvMessages::Content> content;
            if (c.ware) content = kitchen.Content(SvMessages::Ware, *c.ware);
            ++spot;
            BaseDevice& device = kitchen.Place(c.device, {3 * (spot % 7) + 1, 3 * (spot / 7) + 1}, content, level);
            const Image without = Draw(device);
            std::vector<std::pair<std::string, Image>> shots;
            c.play(*this, device, [&](const char* state) { shots.emplace_back(state, Draw(device)); });
            if (folder)
                IOUtils::WriteBinaryFile(folder, look + " " + c.name + ".png", EncodePng(Strip(without, shots)));
            for (std::size_t i = 0; i < shots.size(); ++i) {
                EXPECT_GE(Changed(shots[i].second, without), MinChanged)
                    << shots[i].first << ": nothing of the product is drawn";
                for (std::size_t j = 0; j < i; ++j)
                    EXPECT_GE(Changed(shots[i].second, shots[j].second), MinChanged)
                        << shots[j].first << " and " << shots[i].first << " look the same";
            }
            EXPECT_FALSE(cook->Product() || cook->Ware()) << "the cook's hands are empty for the next case";
        }
}

// A box keeps the product it hands out hidden inside it: the box's own look says what it holds, and
// nothing of the waiting product (its model, plate or shadow) may be drawn over it.
TEST_F(ProductLooks, ABoxDrawsNothingOfTheProductWaitingInIt) {
    ZESTORY_REQUIRE_GPU();
    FillPools();
    for (DeviceTypeID type :
         {BreadBox, MeatBox, SaladBox, TomatoBox, CheeseBox, BreadHotdogBox, SausageBox, ChipsBox, WaferConeBox,
          VanillaIceCreamBox, BlueberryIceCreamBox, PistachioIceCreamBox, MilkBox, ChocoBox, LollypopBox}) {
        BaseDevice& box = Box(type);
        SCOPED_TRACE(box.ToString());
        ASSERT_NE(box.ProductEntry(), nullptr);
        ProductViewAbstract* waiting = views->GetProductView(box.ProductEntry()->Uid());
        ASSERT_NE(waiting, nullptr);
        const Image shown = Draw(box);
        waiting->Object().SetActive(false);
        const Image without = Draw(box);
        waiting->Object().SetActive(true);
        EXPECT_EQ(Changed(shown, without), 0) << "the waiting product is drawn over its box";
    }
}

}  // namespace
}  // namespace Zestory

#include "view/pools/gameplay_templates.h"
#include "view/pools/template_catalogue.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/clock.h"
#include "base/loop.h"
#include "configs/balance_folder.h"
#include "configs/config_container.h"
#include "engine/assets/resources.h"
#include "engine/engine_fixture.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"
#include "engine/scene/scene_object.h"
#include "support/log_guard.h"
#include "support/source_tree.h"
#include "view/devices/cooker_views.h"
#include "view/products/product_view.h"
#include "view/viewed_kitchen.h"

namespace Zestory {
namespace {

// The kitchens' look as the tests need it: every device in the common folder, a bun, a patty and a
// cheese view, and kitchen 2's own patty.
class Catalogue : public ITemplateCatalogue {
public:
    std::string ArenaEnvironmentPath(std::uint32_t kitchen) const override {
        return "Restaurant/Arena/Levels/Level" + std::to_string(kitchen);
    }
    std::string DevicePath(SvConfigCommon::DeviceTypeID type, std::uint32_t, std::uint32_t grade) const override {
        return "Restaurant/Arena/Devices/" + SvConfigCommon::DeviceTypeID_Name(type) + "_" + std::to_string(grade);
    }
    std::string ProductOverride(const std::string& name, SvConfigCommon::ProductTypeID,
                                std::uint32_t kitchen) const override {
        return kitchen == 2 && name == "Patty" ? "Restaurant/Arena/Products/Burger/Patty" : "";
    }
    std::vector<ProductPath> ProductPaths() const override {
        return {{"Products/Bun", {{SvConfigCommon::Bread, {}}}, ""},
                {"Products/Patty", {{SvConfigCommon::Cheese, {}}, {SvConfigCommon::Meat, {}}}, ""},
                {"Products/Cheese", {{SvConfigCommon::Cheese, {}}}, ""}};
    }
    std::vector<ProductPath> WareProductPaths() const override {
        return {{"Pans/PanWithPatty", {{SvConfigCommon::Meat, {}}}, ""},
                {"Products/Bun", {{SvConfigCommon::Bread, {}}}, ""}};
    }
    std::shared_ptr<const Texture> DeviceMatCap(std::uint32_t) const override { return nullptr; }
    std::shared_ptr<const Texture> ProductsMatCap(std::uint32_t) const override { return productsLook; }
    std::shared_ptr<const Texture> productsLook;
    std::shared_ptr<const Texture> CharactersMatCap(std::uint32_t) const override { return nullptr; }
};

struct Kitchen : AbstractKitchenData {
    explicit Kitchen(const Configs::ProtobuffConfigContainer& balance, std::uint32_t kitchen)
        : AbstractKitchenData(balance, 0, kitchen) {
        KitchenForm.set_kitchenformid(SvConfigCommon::EnvironmentSize7X10);
    }
};

struct TemplateLists : ::testing::Test {
    TemplateLists() { Configs::LoadBalanceFolder(Testing::SourceBalance(), balance); }
    std::vector<std::pair<std::string, int>> List(const AbstractKitchenData& data) {
        std::vector<std::pair<std::string, int>> list;
        for (const auto& entry : GameplayTemplates(balance, catalogue).GetPoolElements(data))
            list.emplace_back(entry.path, entry.count);
        return list;
    }
    // What the pools do to each figure made from `path`, for a kitchen 2 with a first-grade cooker.
    ProcessPoolItem SetUpOf(const std::string& path) {
        Kitchen data(balance, 2);
        data.deviceDatas = {{SvConfigCommon::Cooker, 1}};
        for (auto& entry : GameplayTemplates(balance, catalogue).GetPoolElements(data))
            if (entry.path == path) return entry.ProcessItemDelegate;
        return {};
    }
    static int CountOf(const std::vector<std::pair<std::string, int>>& list, const std::string& path) {
        for (const auto& [p, c] : list)
            if (p == path) return c;
        return -1;
    }

    Configs::ProtobuffConfigContainer balance;
    Catalogue catalogue;
};

TEST_F(TemplateLists, ListsEverythingTheLevelCanShowInLoadingOrder) {
    Kitchen data(balance, 2);
    data.deviceDatas = {{SvConfigCommon::Cooker, 1},
                        {SvConfigCommon::Cooker, 1},
                        {SvConfigCommon::Cooker, 2},
                        {SvConfigCommon::CustomerSeat, 0},
                        {SvConfigCommon::Stand, 0}};
    data.characters = {10, 11, 10};
    data.wares = {SvConfigCommon::DrippingPan};
    const auto list = List(data);
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.front(), (std::pair<std::string, int>{"Restaurant/Arena/Levels/Level2", 1}));
    EXPECT_EQ(list[1], (std::pair<std::string, int>{"Restaurant/Arena/Devices/Cooker_1", 2}));
    EXPECT_EQ(list[2], (std::pair<std::string, int>{"Restaurant/Arena/Devices/Cooker_2", 1}));
    // One stand, seat and lockable seat a column of the 7 x 10 board, whatever the list holds.
    EXPECT_EQ(list[3], (std::pair<std::string, int>{"Restaurant/Arena/Devices/Stand_0", 7}));
    EXPECT_EQ(list[4], (std::pair<std::string, int>{"Restaurant/Arena/Devices/CustomerSeat_0", 7}));
    EXPECT_EQ(list[5], (std::pair<std::string, int>{"Restaurant/Arena/Devices/CustomerSeatLockable_0", 7}));
    EXPECT_EQ(CountOf(list, "Restaurant/Arena/Characters/GirlGinger"), 2);
    EXPECT_EQ(CountOf(list, "Restaurant/Arena/Characters/BoyPretty"), 1);
    EXPECT_EQ(CountOf(list, "Restaurant/Arena/Characters/Chef"), 1);
    EXPECT_EQ(CountOf(list, "Restaurant/Arena/Characters/Customers/Grandma"), 1);
    EXPECT_EQ(CountOf(list, "Restaurant/Arena/TeleportSetup"), -1) << "no teleports";
    // The cooker fries meat: the patty, in the kitchen's own look, and the pan with a patty; no bun.
    EXPECT_EQ(CountOf(list, "Restaurant/Arena/Products/Burger/Patty"), GameplayTemplates::ProductsPoolSize);
    EXPECT_EQ(CountOf(list, "Pans/PanWithPatty"), GameplayTemplates::ProductsPoolSize);
    EXPECT_EQ(CountOf(list, "Products/Bun"), -1);
    EXPECT_EQ(CountOf(list, "Products/Cheese"), -1);
    EXPECT_EQ(CountOf(list, "Restaurant/Arena/Pans/DrippingPan"), 1);
    EXPECT_EQ(CountOf(list, "Restaurant/Arena/Pans/Money"), GameplayTemplates::MoneyPoolSize);
    EXPECT_EQ(CountOf(list, "Restaurant/Arena/Pans/BoosterMoneyMultiplierCustomerDonut"), 1);
    EXPECT_EQ(list.back(), (std::pair<std::string, int>{"Restaurant/Arena/Devices/ExtraDeviceUnpackEffects", 1}));
}

// A product figure made for the pools wears the kitchen's product matcap on its matcap parts.
TEST_F(TemplateLists, AProductFigureMadeForThePoolsWearsTheKitchensMatcap) {
    catalogue.productsLook = std::make_shared<Texture>(2, 2);
    const ProcessPoolItem setUp = SetUpOf("Restaurant/Arena/Products/Burger/Patty");
    ASSERT_TRUE(setUp);
    Testing::TempContent files;
    SteppedClock clock;
    Loop loop{clock, 1};
    Resources resources{files.Content(), loop};
    Scene scene{loop, resources};
    SceneObject& patty = scene.CreateObject("Patty");
    patty.AddComponent<ProductViewAbstract>();
    auto& shell = scene.CreateObject("Shell", &patty).AddComponent<MeshRenderer>();
    shell.SetSharedMaterial(std::make_shared<Material>(Shader::Find("Zs/MatCap/Common")));
    setUp(patty);
    EXPECT_EQ(shell.GetPropertyBlock().GetTexture(PropertyId("_MatCap")), catalogue.productsLook);
}

// A device figure made for the pools takes the highlight and the selection; a figure under a
// device's name that is no device view is named in an error and given neither.
TEST_F(TemplateLists, ADeviceFigureMadeForThePoolsTakesItsHighlightAndAnyOtherIsNamed) {
    const ProcessPoolItem setUp = SetUpOf("Restaurant/Arena/Devices/Cooker_1");
    ASSERT_TRUE(setUp);
    Testing::TempContent files;
    files.Write("T/Stove.yaml", Testing::DeviceTemplate("CookerView"));
    SteppedClock clock;
    Loop loop{clock, 1};
    Resources resources{files.Content(), loop};
    Scene scene{loop, resources};
    auto& stove = *scene.Instantiate("T/Stove")->GetComponent<CookerView>();
    EXPECT_EQ(stove.Selection(), nullptr);
    setUp(stove.Object());
    EXPECT_NE(stove.Selection(), nullptr);
    SceneObject& odd = scene.CreateObject("Odd");
    odd.AddComponent<ProductViewAbstract>();
    Testing::ExpectLogError named("view is not DeviceViewAbstract");
    setUp(odd);
    EXPECT_EQ(named.Count(), 1);
}

TEST_F(TemplateLists, TheCustomersRecipesAndTheTeleportJoinWhenTheLevelHasThem) {
    Kitchen data(balance, 1);
    data.HasTeleport = true;
    SvConfigGame::LevelCustomer customer;
    customer.add_recipes(SvConfigCommon::Burger);
    customer.add_recipes(SvConfigCommon::Burger);
    data.customers.push_back(customer);
    const auto list = List(data);
    EXPECT_EQ(CountOf(list, "Restaurant/Arena/TeleportSetup"), 1);
    EXPECT_EQ(CountOf(list, "Products/Bun"), GameplayTemplates::ProductsPoolSize) << "once, from the first list";
    EXPECT_EQ(CountOf(list, "Products/Patty"), GameplayTemplates::ProductsPoolSize) << "any required product takes it";
    EXPECT_EQ(CountOf(list, "Products/Cheese"), -1);

    Testing::ExpectLogError guard("cannot find recipe 'RecipeNone'");
    data.customers[0].add_recipes(SvConfigCommon::RecipeNone);
    EXPECT_EQ(CountOf(List(data), "Products/Bun"), GameplayTemplates::ProductsPoolSize);
}

// A clock on which every reading finds another `step` gone, as if each template took that long.
struct TickingClock final : Clock {
    explicit TickingClock(std::int64_t step) : step(step) {}
    std::int64_t step;
    mutable std::int64_t now = 0;
    std::int64_t MonotonicNanos() const override { return now += step; }
    std::int64_t WallMillis() const override { return SteppedClock::DefaultStartWallMillis; }
    int LocalOffsetMinutes() const override { return 0; }
};

// The templates load in slices of 11 ms a frame, each slice at least one template long: two of
// 10.5 ms, or of exactly 5.5 ms, fill a slice. On a clock that stands still, all load before the
// call returns.
TEST_F(TemplateLists, TemplatesLoadInElevenMillisecondSlicesOfFrames) {
    Testing::TempContent files;
    Kitchen data(balance, 2);
    data.deviceDatas = {{SvConfigCommon::Cooker, 1}, {SvConfigCommon::Stand, 0}};
    const auto elements = GameplayTemplates(balance, catalogue).GetPoolElements(data);
    ASSERT_GT(elements.size(), 4u);
    for (const auto& element : elements) files.Write(element.path + ".yaml", "{}\n");
    const auto load = [&](Clock& clock) {
        Loop loop{clock, 5};
        Resources resources{files.Content(), loop};
        std::size_t loaded = 0;
        const auto progress =
            GameplayTemplates(balance, catalogue).GetPoolItems(resources, loop, data, [&](std::vector<PoolItem> items) {
                loaded = items.size();
            });
        int frames = 0;
        while (!progress->IsDone() && frames < 1000) {
            loop.Step();
            ++frames;
        }
        EXPECT_EQ(loaded, elements.size());
        return frames;
    };
    for (const std::int64_t step : {10'500'000, 5'500'000}) {
        TickingClock ticking(step);
        EXPECT_EQ(load(ticking), int(elements.size() / 2)) << step << " ns a template";
    }
    const std::string told = "Loaded " + std::to_string(elements.size()) + " templates in " +
                             std::to_string(elements.size() / 2) + " frames";
    EXPECT_TRUE(Testing::LogContains(told)) << told;
    SteppedClock standing;
    EXPECT_EQ(load(standing), 0);

    // A template that does not load is named and left out; the progress counts the templates
    // loaded against the figures to make, so it stays below 1 (its end is told apart).
    std::filesystem::remove(files.Content() / (elements.front().path + ".yaml"));
    Loop loop{standing, 5};
    Resources resources{files.Content(), loop};
    std::vector<PoolItem> items;
    Testing::ExpectLogError missing("cannot load the template");
    const auto progress =
        GameplayTemplates(balance, catalogue).GetPoolItems(resources, loop, data, [&](std::vector<PoolItem> made) {
            items = std::move(made);
        });
    EXPECT_EQ(missing.Count(), 1);
    ASSERT_TRUE(progress->IsDone());
    ASSERT_EQ(items.size(), elements.size() - 1);
    int figures = 1;
    for (const auto& element : elements) figures += element.count;
    EXPECT_EQ(progress->Loaded(), int(elements.size()) - 1);
    EXPECT_EQ(progress->Total(), figures);
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].source, resources.LoadTemplate(elements[i + 1].path)) << elements[i + 1].path;
        EXPECT_EQ(items[i].InitialCount, elements[i + 1].count) << elements[i + 1].path;
    }
}

// The content's catalogue finds the product figures in the products' folder and the filled pans
// in the pans' folder, each by the products it shows, in the order of their paths; a template that
// shows no product, or is no figure, is left out.
TEST(ContentCatalogue, FindsTheFiguresOfProductsAndOfFilledPansByWhatTheyShow) {
    Testing::TempContent files;
    const char* patty = "{Products: [{product: Meat, stages: [Fried]}]}";
    files.Write("Restaurant/Arena/Products/Burger/Patty.yaml", std::string("ProductViewAbstract: ") + patty + "\n");
    files.Write("Restaurant/Arena/Products/Bun.yaml",
                "ProductViewAbstract: {Products: [{product: Bread, stages: [Fresh]}]}\n");
    files.Write("Restaurant/Arena/Products/Plain.yaml", "ProductViewAbstract: {}\n");
    files.Write("Restaurant/Arena/Products/Decor.yaml", "{}\n");
    files.Write("Restaurant/Arena/Pans/FullPan.yaml",
                std::string("FryingWareView: {productHolder: ., Products: [{product: Meat, stages: [Fried]}]}\n"));
    SteppedClock clock;
    Loop loop{clock, 5};
    Resources resources{files.Content(), loop};
    const ContentTemplateCatalogue catalogue(resources);
    std::vector<std::string> products, pans;
    for (const ProductPath& found : catalogue.ProductPaths()) {
        products.push_back(found.Path);
        EXPECT_EQ(found.Products.size(), 1u) << found.Path;
    }
    for (const ProductPath& found : catalogue.WareProductPaths()) pans.push_back(found.Path);
    EXPECT_EQ(products,
              (std::vector<std::string>{"Restaurant/Arena/Products/Bun", "Restaurant/Arena/Products/Burger/Patty"}));
    EXPECT_EQ(pans, (std::vector<std::string>{"Restaurant/Arena/Pans/FullPan"}));
}

// Each kitchen plays in its own level's scenery, and an unknown kitchen in the first kitchen's.
TEST(ContentTemplates, EachKitchenPlaysInItsOwnLevelsScenery) {
    Testing::TempContent files;
    SteppedClock clock;
    Loop loop{clock, 5};
    Resources resources{files.Content(), loop};
    const ContentTemplateCatalogue catalogue(resources);
    const std::pair<std::uint32_t, const char*> kitchens[] = {
        {0, "BurgerLevel"}, {1, "IceCreamLevel"}, {2, "BurgerLevel"}, {3, "HotDogLevel"}, {4, "BurgerLevel"}};
    for (const auto& [kitchen, level] : kitchens) {
        EXPECT_EQ(ContentTemplateCatalogue::ArenaEnvironmentName(kitchen), level) << kitchen;
        EXPECT_EQ(catalogue.ArenaEnvironmentPath(kitchen), std::string("Restaurant/Arena/Levels/") + level) << kitchen;
    }
}

// Menus and result screens show a skin's figure, or the dummy chef for a skin that has none.
TEST(CharacterPreviewTemplates, ASkinWithoutAFigureShowsTheDummyChef) {
    SteppedClock clock;
    Loop loop{clock, 5};
    Resources resources{Testing::SourceContent(), loop};
    const auto dummy = resources.LoadTemplate("Restaurant/Meta/Characters/TEMP_BoyDummy");
    ASSERT_TRUE(dummy);
    EXPECT_EQ(GameplayTemplates::GetCharacterTemplate(resources, SvConfigCommon::SkinIDGirlPrincess),
              resources.LoadTemplate("Restaurant/Meta/Characters/GirlPrincess"));
    EXPECT_EQ(GameplayTemplates::GetCharacterShadowTemplate(resources, SvConfigCommon::SkinIDGirlPrincess),
              resources.LoadTemplate("Restaurant/Meta/Characters/Shadow/GirlPrincess"));
    EXPECT_EQ(GameplayTemplates::GetChiefTemplate(resources),
              resources.LoadTemplate("Restaurant/Meta/Characters/Chef"));
    EXPECT_NE(GameplayTemplates::GetChiefTemplate(resources), dummy);
    EXPECT_EQ(GameplayTemplates::GetCharacterTemplate(resources, SvConfigCommon::SkinIDUnknown), dummy);
    EXPECT_EQ(GameplayTemplates::GetCharacterTemplate(resources, SvConfigCommon::SkinID(99)), dummy);
    EXPECT_EQ(GameplayTemplates::GetCharacterShadowTemplate(resources, SvConfigCommon::SkinIDUnknown), dummy);
}

}  // namespace
}  // namespace Zestory

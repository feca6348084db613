#include <gtest/gtest.h>

#include "kitchen/device_fixture.h"
#include "kitchen/devices/bowl_devices.h"
#include "kitchen/devices/simple_devices.h"
#include "support/log_guard.h"

namespace Zestory::Testing {
namespace {

using namespace SvConfigCommon;

TEST(BoxDevice, HandsOutItsIngredientAndRefills) {
    DeviceKitchen kitchen;
    auto& box = kitchen.PlaceBox<BoxDevice>(BreadBox, {0, 0}, Bread);
    TestCook& cook = kitchen.Cook();
    ASSERT_NE(box.Product(), nullptr);
    EXPECT_FALSE(box.Product()->IsVisible());
    BaseProduct* first = box.Product();
    ASSERT_TRUE(kitchen.Use(cook, box));
    EXPECT_EQ(cook.Product(), first);
    EXPECT_TRUE(first->IsVisible());
    EXPECT_EQ(first->Device(), nullptr);
    ASSERT_NE(box.Product(), nullptr);
    EXPECT_NE(box.Product(), first);
    EXPECT_EQ(box.Product()->GetProductTypeID(), Bread);

    // Putting the same ingredient back destroys it; the box keeps its own.
    BaseProduct* own = box.Product();
    ASSERT_TRUE(kitchen.Use(cook, box));
    EXPECT_EQ(cook.Product(), nullptr);
    EXPECT_EQ(box.Product(), own);

    // Another ingredient that does not mix with the box's is a wrong mix, and stays in the hands.
    auto& meatBox = kitchen.PlaceBox<BoxDevice>(MeatBox, {1, 0}, Meat);
    ASSERT_TRUE(kitchen.Use(cook, box));
    BaseProduct* bread = cook.Product();
    const std::uint32_t wrongMixes = kitchen.Counted(cook, CharacterWalletField::WrongMix);
    EXPECT_FALSE(kitchen.Use(cook, meatBox));
    EXPECT_EQ(cook.Product(), bread);
    EXPECT_EQ(kitchen.Counted(cook, CharacterWalletField::WrongMix), wrongMixes + 1);
}

// Each ingredient a box hands out, the first and every refill, carries its process's cost addition.
TEST(BoxDevice, ItsIngredientsCarryTheProcessCostAddition) {
    DeviceKitchen kitchen;
    auto& box = kitchen.Place<BoxDevice>(
        BreadBox, {0, 0}, kitchen.Content(SvMessages::Product, Bread), std::nullopt,
        [](SvConfigGame::DeviceConfig& config) {
            config.mutable_processesaggregator(0)->mutable_processes(0)->set_productcostaddition(4);
        });
    TestCook& cook = kitchen.Cook();
    ASSERT_NE(box.Product(), nullptr);
    EXPECT_EQ(box.ProductCost, 4u);
    ASSERT_TRUE(kitchen.Use(cook, box));
    EXPECT_EQ(cook.Product()->costAdditions, 4u);
    ASSERT_NE(box.Product(), nullptr);
    EXPECT_EQ(box.Product()->costAdditions, 4u);
}

// Meat goes into a dripping pan and sausages onto a grill grid; the other pan is refused and counted.
TEST(BoxDevice, FillsTheMatchingPanAndRefusesAnother) {
    struct Case {
        DeviceTypeID box;
        ProductTypeID product;
        WareTypeID pan;
        bool fits;
    };
    const Case cases[] = {
        {SausageBox, Sausage, GrillGrid, true},
        {SausageBox, Sausage, DrippingPan, false},
        {MeatBox, Meat, DrippingPan, true},
        {MeatBox, Meat, GrillGrid, false},
    };
    for (const Case& c : cases) {
        DeviceKitchen kitchen;
        auto& box = kitchen.PlaceBox<BoxDevice>(c.box, {0, 0}, c.product);
        TestCook& cook = kitchen.Cook();
        cook.SetWare(kitchen.wares.CreateWare(c.pan, INetEntity::NoUid));
        BaseProduct* offered = box.Product();
        EXPECT_EQ(kitchen.Use(cook, box), c.fits) << c.box;
        EXPECT_EQ(cook.Ware()->Product(), c.fits ? offered : nullptr) << c.box;
        EXPECT_EQ(box.Product() != offered, c.fits) << c.box;
        EXPECT_EQ(kitchen.Counted(cook, CharacterWalletField::WrongPan), c.fits ? 0u : 1u) << c.box;
    }
}

// A pan holding a patty already mixed into a dish (as a server state can give it) is the wrong pan
// at a box; a plain patty in a pan is not counted.
TEST(BoxDevice, APanWithAMixedPattyIsTheWrongPanAtABox) {
    for (const bool mixed : {false, true}) {
        DeviceKitchen kitchen;
        auto& bread = kitchen.PlaceBox<BoxDevice>(BreadBox, {0, 0}, Bread);
        TestCook& cook = kitchen.Cook();
        cook.SetWare(kitchen.wares.CreateWare(DrippingPan, INetEntity::NoUid));
        BaseProduct* patty = kitchen.products.CreateProduct(Meat, 0, INetEntity::NoUid);
        if (mixed) {
            const MixVertex* burger =
                kitchen.mix.Graphs()[0]->GetVertex(kitchen.mix.Recipes().GetRecipeBuffer(Burger, 0));
            ASSERT_NE(burger, nullptr);
            HistoryList histories;
            SvMessages::History& history = *histories.Add();
            history.set_graphindex(0);
            history.add_vertexindexes(burger->vertexIndex);
            patty = kitchen.products.CreateProduct(Meat, 0, INetEntity::NoUid, &histories);
        }
        cook.Ware()->SetProduct(patty);
        EXPECT_FALSE(bread.TryMix(cook, kitchen.Now())) << mixed;
        EXPECT_EQ(kitchen.Counted(cook, CharacterWalletField::WrongPan), mixed ? 1u : 0u) << mixed;
        EXPECT_EQ(cook.Ware()->Product(), patty) << mixed;
    }
}

TEST(BoxDevice, MixingAtTheBoxLeavesTheDishWithTheCookAndANewIngredientInTheBox) {
    DeviceKitchen kitchen;
    auto& cones = kitchen.PlaceBox<BoxDevice>(WaferConeBox, {0, 0}, WaferCone);
    auto& vanilla = kitchen.PlaceBox<BoxDevice>(VanillaIceCreamBox, {1, 0}, VanillaIceCream);
    TestCook& cook = kitchen.Cook();
    ASSERT_TRUE(kitchen.Use(cook, cones));
    const std::int32_t cone = cook.Product()->Uid();
    BaseProduct* inBox = vanilla.Product();
    ASSERT_TRUE(kitchen.Use(cook, vanilla));
    EXPECT_EQ(cook.Product(), inBox);
    EXPECT_EQ(cook.Product()->GetRecipe(), VanillaIceCreamWaferCone);
    EXPECT_EQ(kitchen.entities.GetEntity<BaseProduct>(cone), nullptr) << "the cone went into the dish";
    ASSERT_NE(vanilla.Product(), nullptr);
    EXPECT_EQ(DeviceKitchen::Pieces(vanilla.Product()).size(), 1u);
}

// A box configured without its process hands out nothing, and says why once, at set-up.
TEST(BoxDevice, WithoutItsProcessHandsOutNothing) {
    DeviceKitchen kitchen;
    Testing::ExpectLogError expected("Not found time processes!");
    Testing::ExpectLogError empty("Product is null");
    auto& box =
        kitchen.Place<BoxDevice>(BreadBox, {0, 0}, std::nullopt, std::nullopt,
                                 [](SvConfigGame::DeviceConfig& config) { config.clear_processesaggregator(); });
    TestCook& cook = kitchen.Cook();
    EXPECT_FALSE(kitchen.Use(cook, box));
    EXPECT_EQ(cook.Product(), nullptr);
    cook.SetWare(kitchen.wares.CreateWare(DrippingPan, INetEntity::NoUid));
    EXPECT_FALSE(kitchen.Use(cook, box));
}

// An empty box with its product type refills on a use with free hands.
TEST(BoxDevice, AnEmptyBoxRefills) {
    DeviceKitchen kitchen;
    Testing::ExpectLogError empty("Product is null");
    auto& box = kitchen.Place<BoxDevice>(MeatBox, {0, 0});
    TestCook& cook = kitchen.Cook();
    cook.SetWare(kitchen.wares.CreateWare(DrippingPan, INetEntity::NoUid));
    EXPECT_FALSE(box.TrySwap(cook, kitchen.Now()));
    cook.DestroyWare();
    EXPECT_TRUE(box.TrySwap(cook, kitchen.Now()));
    EXPECT_NE(box.Product(), nullptr);
}

TEST(StandDevice, NoUseEverSucceeds) {
    DeviceKitchen kitchen;
    auto& stand = kitchen.Place(Stand, {0, 0});
    TestCook& cook = kitchen.Cook();
    EXPECT_FALSE(kitchen.Use(cook, stand));
    cook.SetProduct(kitchen.products.CreateProduct(Bread, 0, INetEntity::NoUid));
    EXPECT_FALSE(kitchen.Use(cook, stand));
    EXPECT_NE(cook.Product(), nullptr);
}

TEST(TableDevice, StacksDirtyBowls) {
    DeviceKitchen kitchen;
    auto& table = kitchen.Place<TableDevice>(EmptyTable, {0, 0});
    TestCook& cook = kitchen.Cook();
    auto stack = [&](std::uint32_t count) {
        BaseProduct* bowls = kitchen.products.CreateProduct(IceCreamDirtyBowl, 0, INetEntity::NoUid);
        DirtyBowlTableDevice::SetDirtyBowlsCount(bowls, count);
        return bowls;
    };
    table.SetProduct(stack(3));
    cook.SetProduct(stack(2));
    EXPECT_TRUE(kitchen.Use(cook, table));
    EXPECT_EQ(table.Product(), nullptr);
    EXPECT_EQ(DirtyBowlTableDevice::GetDirtyBowlsCount(cook.Product()), 5u);
    // With a stack on one side only, the use is a plain put-down or pick-up.
    BaseProduct* carried = cook.Product();
    EXPECT_TRUE(kitchen.Use(cook, table));
    EXPECT_EQ(table.Product(), carried);
    EXPECT_EQ(cook.Product(), nullptr);
    EXPECT_TRUE(kitchen.Use(cook, table));
    EXPECT_EQ(cook.Product(), carried);
    EXPECT_EQ(DirtyBowlTableDevice::GetDirtyBowlsCount(carried), 5u);
}

struct TrashKitchen : DeviceKitchen {
    TrashBoxDevice& trash = Place<TrashBoxDevice>(TrashBox, {5, 8});
    TestCook& cook = Cook();
    std::vector<ProductTypeID> thrown;
    TrashKitchen() {
        trash.DestroyProductEvent.Add(cook,
                                      [this](BaseProduct& p, IDeviceUser&) { thrown.push_back(p.GetProductTypeID()); });
    }
};

TEST(TrashBoxDevice, ThrowsAwayProductsAndEmptiesPans) {
    TrashKitchen kitchen;
    kitchen.cook.SetProduct(kitchen.products.CreateProduct(Bread, 0, INetEntity::NoUid));
    BaseProduct* bread = kitchen.cook.Product();
    kitchen.Frame(16);
    const int shown = kitchen.presenter.visualStates[kitchen.trash.Uid()];
    EXPECT_TRUE(kitchen.Use(kitchen.cook, kitchen.trash));
    EXPECT_EQ(kitchen.cook.Product(), nullptr);
    EXPECT_EQ(kitchen.thrown, std::vector<ProductTypeID>{Bread});
    // Checked before the frames, which free the thrown product.
    EXPECT_EQ(bread->Uid(), INetEntity::NoUid);
    // The box holds nothing before or after: its view is redrawn once for the use itself.
    kitchen.Frame(16);
    kitchen.Frame(16);
    EXPECT_EQ(kitchen.presenter.visualStates[kitchen.trash.Uid()], shown + 1);
    EXPECT_EQ(kitchen.Counted(kitchen.cook, CharacterWalletField::FoodThrown), 1u);

    // A pan keeps to the cook's hands: emptied when it holds something, refused when empty.
    kitchen.cook.SetWare(kitchen.wares.CreateWare(DrippingPan, INetEntity::NoUid));
    EXPECT_FALSE(kitchen.Use(kitchen.cook, kitchen.trash));
    kitchen.cook.Ware()->SetProduct(kitchen.products.CreateProduct(Meat, 0, INetEntity::NoUid));
    EXPECT_TRUE(kitchen.Use(kitchen.cook, kitchen.trash));
    ASSERT_NE(kitchen.cook.Ware(), nullptr);
    EXPECT_EQ(kitchen.cook.Ware()->Product(), nullptr);
    EXPECT_EQ(kitchen.Counted(kitchen.cook, CharacterWalletField::FoodThrown), 2u);

    // Any other ware goes whole (money, which no cook carries, stands for the bowl wares).
    kitchen.cook.DestroyWare();
    kitchen.cook.SetWare(kitchen.wares.CreateWare(Money, INetEntity::NoUid));
    EXPECT_TRUE(kitchen.Use(kitchen.cook, kitchen.trash));
    EXPECT_EQ(kitchen.cook.Ware(), nullptr);
    EXPECT_EQ(kitchen.Counted(kitchen.cook, CharacterWalletField::FoodThrown), 2u);
}

// A bowl dish thrown away gives its bowl back to the first bowl box that has room.
TEST(TrashBoxDevice, AThrownBowlDishReturnsItsBowlToABoxWithRoom) {
    TrashKitchen kitchen;
    auto& full = kitchen.PlaceBox<BowlBoxDevice>(BowlBox, {0, 0}, IceCreamBowl);
    auto& other = kitchen.PlaceBox<BowlBoxDevice>(BowlBox, {1, 0}, IceCreamBowl);
    auto& vanilla = kitchen.PlaceBox<BoxDevice>(VanillaIceCreamBox, {2, 0}, VanillaIceCream);
    ASSERT_EQ(full.GetBowlsCount(), 3u);
    ASSERT_TRUE(kitchen.Use(kitchen.cook, other));
    ASSERT_TRUE(kitchen.Use(kitchen.cook, vanilla));
    EXPECT_EQ(other.GetBowlsCount(), 2u);
    EXPECT_TRUE(kitchen.Use(kitchen.cook, kitchen.trash));
    EXPECT_EQ(full.GetBowlsCount(), 3u);
    EXPECT_EQ(other.GetBowlsCount(), 3u);
    // Anything else thrown away brings no bowl back.
    ASSERT_TRUE(kitchen.Use(kitchen.cook, other));
    kitchen.cook.DestroyProduct();
    ASSERT_EQ(other.GetBowlsCount(), 2u);
    ASSERT_TRUE(kitchen.Use(kitchen.cook, vanilla));
    EXPECT_TRUE(kitchen.Use(kitchen.cook, kitchen.trash));
    EXPECT_EQ(other.GetBowlsCount(), 2u);
}

}  // namespace
}  // namespace Zestory::Testing

#include <gtest/gtest.h>

#include "kitchen/device_fixture.h"
#include "kitchen/devices/heater_device.h"
#include "kitchen/devices/simple_devices.h"

namespace Zestory::Testing {
namespace {

using namespace SvConfigCommon;

enum class Held { Nothing, Meat, Bread, Pan, PanWithMeat };

struct Case {
    const char* name;
    Held cook;
    Held table;
    bool result;
    Held cookAfter;
    Held tableAfter;
};

struct Hands : DeviceKitchen {
    TestCook& cook = Cook();
    TableDevice& table = Place<TableDevice>(EmptyTable, {1, 1});

    void Give(IDeviceUser& keeper, Held what) {
        switch (what) {
            case Held::Nothing: break;
            case Held::Meat: keeper.SetProduct(products.CreateProduct(Meat, 0, INetEntity::NoUid)); break;
            case Held::Bread: keeper.SetProduct(products.CreateProduct(Bread, 0, INetEntity::NoUid)); break;
            case Held::Pan: keeper.SetWare(wares.CreateWare(DrippingPan, INetEntity::NoUid)); break;
            case Held::PanWithMeat:
                keeper.SetWare(wares.CreateWare(DrippingPan, INetEntity::NoUid));
                keeper.Ware()->SetProduct(products.CreateProduct(Meat, 0, INetEntity::NoUid));
                break;
        }
    }
    void Give(BaseDevice& device, Held what) {
        switch (what) {
            case Held::Nothing: break;
            case Held::Meat: device.SetProduct(products.CreateProduct(Meat, 0, INetEntity::NoUid)); break;
            case Held::Bread: device.SetProduct(products.CreateProduct(Bread, 0, INetEntity::NoUid)); break;
            case Held::Pan: device.SetWare(wares.CreateWare(DrippingPan, INetEntity::NoUid)); break;
            case Held::PanWithMeat:
                device.SetWare(wares.CreateWare(DrippingPan, INetEntity::NoUid));
                device.Ware()->SetProduct(products.CreateProduct(Meat, 0, INetEntity::NoUid));
                break;
        }
    }
    static Held What(const ISuperKeeper& keeper) {
        if (const BaseWare* ware = keeper.Ware()) return ware->Product() ? Held::PanWithMeat : Held::Pan;
        const BaseProduct* product = keeper.Product();
        if (!product) return Held::Nothing;
        return product->GetProductTypeID() == Meat ? Held::Meat : Held::Bread;
    }
};

// What a swap on a device without processes does, by what the cook and the device hold. The pan
// takes a single patty and refuses bread.
TEST(DeviceInteraction, SwapTable) {
    const Case cases[] = {
        {"empty hands, empty device", Held::Nothing, Held::Nothing, false, Held::Nothing, Held::Nothing},
        {"empty hands take the product", Held::Nothing, Held::Bread, true, Held::Bread, Held::Nothing},
        {"empty hands take the ware with its content", Held::Nothing, Held::PanWithMeat, true, Held::PanWithMeat,
         Held::Nothing},
        {"a product is put down", Held::Bread, Held::Nothing, true, Held::Nothing, Held::Bread},
        {"products change places", Held::Bread, Held::Meat, true, Held::Meat, Held::Bread},
        {"the ware takes the product and goes to the cook", Held::Meat, Held::Pan, true, Held::PanWithMeat,
         Held::Nothing},
        {"a refusing ware goes to the cook, the product stays", Held::Bread, Held::Pan, true, Held::Pan, Held::Bread},
        {"a ware is put down", Held::Pan, Held::Nothing, true, Held::Nothing, Held::Pan},
        {"the held ware takes the product", Held::Pan, Held::Meat, true, Held::PanWithMeat, Held::Nothing},
        {"a refused product goes to the cook, the ware stays", Held::Pan, Held::Bread, true, Held::Bread, Held::Pan},
        {"wares change places", Held::PanWithMeat, Held::Pan, true, Held::Pan, Held::PanWithMeat},
    };
    for (const Case& c : cases) {
        Hands kitchen;
        kitchen.Give(kitchen.cook, c.cook);
        kitchen.Give(kitchen.table, c.table);
        EXPECT_EQ(kitchen.table.TrySwap(kitchen.cook, kitchen.Now()), c.result) << c.name;
        EXPECT_EQ(Hands::What(kitchen.cook), c.cookAfter) << c.name;
        EXPECT_EQ(Hands::What(kitchen.table), c.tableAfter) << c.name;
        // Whatever lies on the table points back at it; nothing carried does.
        if (BaseProduct* product = kitchen.table.ProductEntry()) {
            EXPECT_EQ(product->Device(), &kitchen.table) << c.name;
        }
        if (BaseWare* ware = kitchen.table.Ware()) {
            EXPECT_EQ(ware->Device(), &kitchen.table) << c.name;
        }
        if (BaseProduct* carried = kitchen.cook.Product()) {
            EXPECT_EQ(carried->Device(), nullptr) << c.name;
        }
        if (BaseWare* carried = kitchen.cook.Ware()) {
            EXPECT_EQ(carried->Device(), nullptr) << c.name;
        }
    }
}

// A bun meets a fried patty on a table: the patty takes the bun, and since a table has no process
// for the burger, the burger goes to the cook.
TEST(DeviceInteraction, MixOnATableHandsTheDishToTheCook) {
    Hands kitchen;
    auto& cooker = kitchen.Place<HeaterDevice>(CookerNoWare, {2, 3});
    kitchen.Give(kitchen.cook, Held::Meat);
    ASSERT_TRUE(kitchen.Use(kitchen.cook, cooker));
    kitchen.Run(6000);
    ASSERT_TRUE(kitchen.Use(kitchen.cook, cooker));
    ASSERT_TRUE(kitchen.Use(kitchen.cook, kitchen.table));
    kitchen.Give(kitchen.cook, Held::Bread);
    BaseProduct* bun = kitchen.cook.Product();

    EXPECT_TRUE(kitchen.table.TryMix(kitchen.cook, kitchen.Now()));
    ASSERT_NE(kitchen.cook.Product(), nullptr);
    EXPECT_NE(kitchen.cook.Product(), bun);
    EXPECT_EQ(kitchen.cook.Product()->GetRecipe(), Burger);
    EXPECT_EQ(kitchen.table.Product(), nullptr);
    EXPECT_EQ(kitchen.table.ActiveProcess(), nullptr);
}

// A fried patty in a pan meets a bun, the pan in the cook's hands or on the table: the bun takes
// the patty into a burger and the pan, emptied, stays where it was.
TEST(DeviceInteraction, AMixWithAPansPattyEmptiesThePan) {
    for (const bool panInHands : {true, false}) {
        Hands kitchen;
        auto& cooker = kitchen.Place<HeaterDevice>(Cooker, {2, 3});
        kitchen.Give(cooker, Held::Pan);
        kitchen.Give(kitchen.cook, Held::Meat);
        ASSERT_TRUE(kitchen.Use(kitchen.cook, cooker));
        kitchen.Run(6000);
        ASSERT_TRUE(kitchen.Use(kitchen.cook, cooker));
        ASSERT_EQ(Hands::What(kitchen.cook), Held::PanWithMeat);
        if (panInHands) {
            kitchen.Give(kitchen.table, Held::Bread);
        } else {
            ASSERT_TRUE(kitchen.table.TrySwap(kitchen.cook, kitchen.Now()));
            kitchen.Give(kitchen.cook, Held::Bread);
        }
        const BaseWare* pan = panInHands ? kitchen.cook.Ware() : kitchen.table.Ware();
        const BaseProduct* patty = pan->Product();
        const std::int32_t pattyUid = patty->Uid();

        EXPECT_TRUE(kitchen.table.TryMix(kitchen.cook, kitchen.Now())) << panInHands;
        EXPECT_EQ(pan->Product(), nullptr) << panInHands;
        EXPECT_EQ(kitchen.entities.GetEntity<BaseProduct>(pattyUid), nullptr) << panInHands;
        const BaseProduct* burger = panInHands ? kitchen.table.Product() : kitchen.cook.Product();
        ASSERT_NE(burger, nullptr) << panInHands;
        EXPECT_EQ(burger->GetRecipe(), Burger) << panInHands;
        EXPECT_EQ(panInHands ? kitchen.cook.Ware() : kitchen.table.Ware(), pan) << panInHands;
        EXPECT_EQ(kitchen.Counted(kitchen.cook, CharacterWalletField::WrongMix), 0u) << panInHands;
    }
}

TEST(DeviceInteraction, LocksRefuseBeforeAnythingHappens) {
    Hands kitchen;
    kitchen.Give(kitchen.cook, Held::Bread);
    kitchen.Give(kitchen.table, Held::Meat);
    kitchen.table.LockSwap();
    kitchen.table.LockMix();
    EXPECT_FALSE(kitchen.table.TrySwap(kitchen.cook, kitchen.Now()));
    EXPECT_FALSE(kitchen.table.TryMix(kitchen.cook, kitchen.Now()));
    EXPECT_EQ(Hands::What(kitchen.cook), Held::Bread);
    EXPECT_EQ(Hands::What(kitchen.table), Held::Meat);

    // The product-and-ware lock alone drops the puts into the device; the cook's side still goes.
    kitchen.table.UnlockSwap();
    kitchen.table.LockProductAndWare();
    EXPECT_TRUE(kitchen.table.TrySwap(kitchen.cook, kitchen.Now()));
    EXPECT_EQ(Hands::What(kitchen.cook), Held::Meat);
    EXPECT_EQ(Hands::What(kitchen.table), Held::Meat);
}

// Raw meat and bread make nothing together: the mix fails and the swap goes on.
TEST(DeviceInteraction, AFailedMixLeavesBothAndTheUseSwaps) {
    Hands kitchen;
    kitchen.Give(kitchen.cook, Held::Bread);
    kitchen.Give(kitchen.table, Held::Meat);
    EXPECT_FALSE(kitchen.table.TryMix(kitchen.cook, kitchen.Now()));
    EXPECT_EQ(Hands::What(kitchen.cook), Held::Bread);
    EXPECT_EQ(kitchen.Counted(kitchen.cook, CharacterWalletField::WrongMix), 1u);
    EXPECT_TRUE(kitchen.Use(kitchen.cook, kitchen.table));
    EXPECT_EQ(Hands::What(kitchen.cook), Held::Meat);
    EXPECT_EQ(kitchen.table.InteractionCounter(), 1u);

    // Nor with the raw patty in a pan, on the table or in the hands: the pan keeps its patty.
    for (const auto& [inHands, onTable] :
         {std::pair{Held::Bread, Held::PanWithMeat}, {Held::PanWithMeat, Held::Bread}}) {
        Hands again;
        again.Give(again.cook, inHands);
        again.Give(again.table, onTable);
        EXPECT_FALSE(again.table.TryMix(again.cook, again.Now())) << int(inHands);
        EXPECT_EQ(Hands::What(again.cook), inHands);
        EXPECT_EQ(Hands::What(again.table), onTable);
    }
}

}  // namespace
}  // namespace Zestory::Testing

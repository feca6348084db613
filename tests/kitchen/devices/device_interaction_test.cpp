#include <gtest/gtest.h>

#include "kitchen/device_fixture.h"
#include "kitchen/devices/generator_device.h"
#include "kitchen/devices/heater_device.h"
#include "kitchen/devices/queue_product_generator.h"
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

// Whatever a cook brings to a device of any kind in the balance, and whatever the device holds by
// then, a use never leaves a product or a ware in two places at once: nothing in the cook's hands
// is also in or on the device, and what lies in or on the device points back at it.
TEST(DeviceInteraction, NoUseOfAnyDeviceLeavesAThingInTwoPlaces) {
    enum class Bring { Nothing, Meat, Bread, Cone, Scoop, Milk, Cheese, Cola, Bowl, Pan, PanWithMeat, Grid };
    // Some twice in a row, to meet what they left ready on the device.
    const Bring brought[] = {Bring::Pan,   Bring::Meat, Bring::Meat,   Bring::Bread,       Bring::Cone,
                             Bring::Scoop, Bring::Milk, Bring::Cheese, Bring::Cheese,      Bring::Cola,
                             Bring::Cola,  Bring::Bowl, Bring::Grid,   Bring::PanWithMeat, Bring::Nothing};
    DeviceKitchen configs;
    for (const SvConfigGame::DeviceConfig& config : configs.deviceConfigs.Devices()) {
        const std::string name = DeviceTypeID_Name(config.devicetypeid());
        DeviceKitchen kitchen;
        // A box starts with one of its ingredients, as every level gives it.
        const bool box = config.deviceroleid() == Box || config.deviceroleid() == BowlBoxRole;
        const ProductTypeID ingredient =
            box ? config.processesaggregator(0).processes(0).addedproduct().productid() : ProductNone;
        QueueProductGenerator queue;
        BaseDevice& device = box ? kitchen.PlaceBox(config.devicetypeid(), {2, 2}, ingredient)
                                 : kitchen.Place(config.devicetypeid(), {2, 2});
        // A conveyor offers patties, one after another.
        if (auto* generator = dynamic_cast<GeneratorDevice*>(&device)) {
            for (int i = 0; i < 40; ++i) queue.Queue.emplace_back().set_producttypeid(Meat);
            generator->queue = &queue;
            generator->GeneratedProducts = {Meat};
            generator->Roll(kitchen.Now());  // the first patty waits
            generator->Roll(kitchen.Now());  // and is offered
        }
        TestCook& cook = kitchen.Cook();
        const auto product = [&](ProductTypeID type) {
            return kitchen.products.CreateProduct(type, 0, INetEntity::NoUid);
        };
        const auto check = [&](const std::string& when) {
            const BaseProduct* carried[] = {cook.Product(), cook.Ware() ? cook.Ware()->Product() : nullptr};
            const BaseProduct* lying[] = {device.Product(), device.Ware() ? device.Ware()->Product() : nullptr};
            auto* generator = dynamic_cast<GeneratorDevice*>(&device);
            for (const BaseProduct* held : carried) {
                if (!held) continue;
                for (const BaseProduct* there : lying) EXPECT_NE(held, there) << name << ", " << when;
                if (generator) {
                    EXPECT_NE(held, generator->NextProduct()) << name << ", " << when;
                }
            }
            if (cook.Ware()) {
                EXPECT_NE(cook.Ware(), device.Ware()) << name << ", " << when;
            }
            if (device.Product()) {
                EXPECT_EQ(device.Product()->Device(), &device) << name << ", " << when;
            }
            if (device.Ware()) {
                EXPECT_EQ(device.Ware()->Device(), &device) << name << ", " << when;
            }
        };
        // Twice round, so that each thing also meets what the first round left on the device.
        for (int round = 0; round < 2; ++round)
            for (const Bring bring : brought) {
                cook.SetProduct(nullptr);
                cook.SetWare(nullptr);
                switch (bring) {
                    case Bring::Nothing: break;
                    case Bring::Meat: cook.SetProduct(product(Meat)); break;
                    case Bring::Bread: cook.SetProduct(product(Bread)); break;
                    case Bring::Cone: cook.SetProduct(product(WaferCone)); break;
                    case Bring::Scoop: cook.SetProduct(product(VanillaIceCream)); break;
                    case Bring::Milk: cook.SetProduct(product(Milk)); break;
                    case Bring::Cheese: cook.SetProduct(product(Cheese)); break;
                    case Bring::Cola: cook.SetProduct(product(Cola)); break;
                    case Bring::Bowl: cook.SetProduct(product(IceCreamBowl)); break;
                    case Bring::Pan: cook.SetWare(kitchen.wares.CreateWare(DrippingPan, INetEntity::NoUid)); break;
                    case Bring::Grid: cook.SetWare(kitchen.wares.CreateWare(GrillGrid, INetEntity::NoUid)); break;
                    case Bring::PanWithMeat:
                        cook.SetWare(kitchen.wares.CreateWare(DrippingPan, INetEntity::NoUid));
                        cook.Ware()->SetProduct(product(Meat));
                        break;
                }
                const std::string what = "bringing " + std::to_string(int(bring));
                kitchen.Use(cook, device);
                check(what);
                kitchen.Run(7000, 250);
                check(what + ", later");
                // Then more uses with whatever the hands hold by then: taps, takes and puts back.
                for (int again = 0; again < 4 + round; ++again) {
                    kitchen.Use(cook, device);
                    check(what + ", again " + std::to_string(again));
                }
            }
    }
}

}  // namespace
}  // namespace Zestory::Testing

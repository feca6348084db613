#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "actors/actors_fixture.h"
#include "actors/customers/customer.h"
#include "kitchen/device_fixture.h"
#include "kitchen/devices/bowl_devices.h"
#include "kitchen/devices/customer_seat_device.h"
#include "kitchen/wares/base_ware.h"
#include "level/stats/level_stats.h"
#include "level/timers/timers_bucket.h"

namespace Zestory {
namespace {

using namespace SvConfigCommon;
using Testing::ActorsLevel;
using Testing::TestCook;

constexpr const char* OneBurger = "Customers { ID: 1 CustomerTypeID: 1 SpawnCooldownMs: 1000 Recipes: [Burger] }";
constexpr const char* TwoGuests = R"(
    Customers { ID: 1 CustomerTypeID: 1 SpawnCooldownMs: 1000 Recipes: [Burger] }
    Customers { ID: 2 CustomerTypeID: 1 SpawnCooldownMs: 1000 Recipes: [Burger] })";

struct SeatLevel : ActorsLevel {
    explicit SeatLevel(int seats = 1, CharactersProductsCosts costs = {})
        : ActorsLevel(GameMode::Offline, seats, false, SvConfigCommon::OrderingASC, std::move(costs)) {
        devices->Level().stats = level->stats.get();
    }

    TestCook& Cook(std::uint32_t id) {
        auto& cook = *cooks.emplace_back(std::make_unique<TestCook>(id, *level->GetNetSync()));
        level->Entities().AddEntity(cook, INetEntity::NoUid);
        if (!level->stats->Wallets().Contains(id)) level->stats->AddCharacter(id);
        return cook;
    }
    // A burger (bread with fried meat: vertex 1 of the level's graph) or a plain bun.
    BaseProduct* Dish(bool burger = true) {
        auto content = Testing::Parse<SvMessages::KeeperContent>(
            burger ? "MixRouter { GraphIndex: 0 VertexIndexes: 1 }" : "MixRouter { GraphIndex: 0 VertexIndexes: 0 }");
        return level->GetProductController()->CreateProduct(Bread, 0, INetEntity::NoUid, &content->mixrouter());
    }
    bool Use(TestCook& cook, CustomerSeatDevice& seat) { return seat.TrySwap(cook, level->Time()); }
    // The starter kitchen's graphs and recipes, where a cheeseburger has three components.
    void UseStarterRecipes() {
        auto& balance = world.balance.container;
        balance.UpdateConfig(SvConfigCommon::ConfigDataTypeMixGraphs,
                             Testing::Starter<SvConfigGame::ConfigMixGraphs>("MixGraphs.txtpb"));
        balance.UpdateConfig(SvConfigCommon::ConfigDataTypeProductsGraphEntry,
                             Testing::Starter<SvConfigGame::ConfigProductsGraphEntry>("ProductsGraphEntry.txtpb"));
        balance.UpdateConfig(SvConfigCommon::ConfigDataTypeRecipes,
                             Testing::Starter<SvConfigGame::ConfigRecipes>("Recipes.txtpb"));
        ASSERT_TRUE(world.mix.Init(*balance.GetConfig<Configs::MixGraphsConfigEntity>(),
                                   *balance.GetConfig<Configs::ProductsGraphEntryConfigEntity>(),
                                   *balance.GetConfig<Configs::RecipeConfigEntity>(),
                                   *balance.GetConfig<Configs::DeviceConfigEntity>()));
    }
    // The starter recipes and these customers, run until the first one has ordered at seat 0.
    void StartOrdering(const std::string& customers) {
        UseStarterRecipes();
        Start(customers);
        RunTo(7000);
    }
    // A dish of the starter burger graph, worth `additions` coins before its ingredients.
    BaseProduct* StarterDish(RecipeTypeID recipe, std::uint32_t additions = 0) {
        const MixVertex* dish = world.mix.Graphs().front()->GetVertex(world.mix.GetBuffer(recipe, 0));
        EXPECT_NE(dish, nullptr);
        auto content = Testing::Parse<SvMessages::KeeperContent>(
            "MixRouter { GraphIndex: 0 VertexIndexes: " + std::to_string(dish ? dish->vertexIndex : 0) + " }");
        return level->GetProductController()->CreateProduct(Bread, additions, INetEntity::NoUid, &content->mixrouter());
    }
    std::uint32_t Counted(const TestCook& cook, CharacterWalletField field) const {
        return level->stats->GetWalletValue(cook.Id(), field);
    }

    std::vector<std::unique_ptr<TestCook>> cooks;
};

// The dish is served while the customer waits: the customer takes it, the cook's hands empty, and
// the complete order leaves its money on the seat for the cook who served it.
TEST(CustomerSeatDevice, ServesTheWaitingCustomerAndKeepsTheMoney) {
    SeatLevel l;
    l.Start(OneBurger);
    CustomerSeatDevice& seat = l.Seat(0);
    TestCook& cook = l.Cook(1);
    l.RunTo(4500);
    ASSERT_EQ(seat.GetCustomer(), l.First());
    ASSERT_NE(seat.GetCustomerRecipes(), nullptr);
    EXPECT_EQ(seat.RecipeComponents(), (std::set<ProductTypeID>{Bread, Meat}));
    // Still thinking: the right dish counts as wrong.
    cook.SetProduct(l.Dish());
    EXPECT_FALSE(l.Use(cook, seat));
    EXPECT_NE(cook.Product(), nullptr);
    EXPECT_EQ(l.Counted(cook, CharacterWalletField::WrongProduct), 1u);
    EXPECT_FALSE(l.First()->IsReadyToMoveOut);

    l.RunTo(7000);
    ASSERT_TRUE(l.Use(cook, seat));
    EXPECT_EQ(cook.Product(), nullptr);
    EXPECT_TRUE(l.First()->IsAllRecipesDone());
    EXPECT_TRUE(l.First()->IsReadyToMoveOut) << "its last dish came";
    EXPECT_EQ(seat.GetCustomer(), nullptr);
    EXPECT_EQ(seat.OrderGiverId, 1u);
    EXPECT_TRUE(seat.RecipeComponents().empty());
    ASSERT_NE(dynamic_cast<MoneyWare*>(seat.Ware()), nullptr);
    EXPECT_FALSE(seat.IsMoneyLocked());
}

// A wrong dish that shares two or more ingredients with what the order still lacks is a wrong
// product; one that shares one or none is a wrong order.
TEST(CustomerSeatDevice, JudgesAWrongDishByTheIngredientsItShares) {
    SeatLevel l;
    l.StartOrdering("Customers { ID: 1 CustomerTypeID: 1 SpawnCooldownMs: 1000 Recipes: [BurgerCheese] }");
    CustomerSeatDevice& seat = l.Seat(0);
    TestCook& cook = l.Cook(1);
    EXPECT_EQ(seat.RecipeComponents(), (std::set<ProductTypeID>{Bread, Meat, Cheese}));
    cook.SetProduct(l.StarterDish(Burger));
    EXPECT_FALSE(l.Use(cook, seat));
    EXPECT_EQ(l.Counted(cook, CharacterWalletField::WrongProduct), 1u);
    EXPECT_EQ(l.Counted(cook, CharacterWalletField::WrongOrder), 0u);
    cook.DestroyProduct();
    cook.SetProduct(l.level->GetProductController()->CreateProduct(Bread, 0, INetEntity::NoUid));
    EXPECT_FALSE(l.Use(cook, seat));
    EXPECT_EQ(l.Counted(cook, CharacterWalletField::WrongProduct), 1u);
    EXPECT_EQ(l.Counted(cook, CharacterWalletField::WrongOrder), 1u);
}

// The seat keeps what the order still lacks: seating the same customer again (as a server status
// does) neither brings back the ingredients already served nor stays silent.
TEST(CustomerSeatDevice, SeatingTheSameCustomerAgainKeepsWhatTheOrderStillLacks) {
    SeatLevel l;
    l.StartOrdering("Customers { ID: 1 CustomerTypeID: 1 SpawnCooldownMs: 1000 Recipes: [Burger, BurgerCheese] }");
    CustomerSeatDevice& seat = l.Seat(0);
    TestCook& cook = l.Cook(1);
    ASSERT_EQ(seat.RecipeComponents(), (std::set<ProductTypeID>{Bread, Meat, Cheese}));
    cook.SetProduct(l.StarterDish(Burger));
    ASSERT_TRUE(l.Use(cook, seat));
    ASSERT_EQ(seat.RecipeComponents(), std::set<ProductTypeID>{Cheese});
    EXPECT_EQ(seat.OrderGiverId, 0u) << "the order is not complete yet";
    EXPECT_FALSE(l.First()->IsReadyToMoveOut);
    std::vector<Customer*> seated;
    seat.CustomerSettedEvent.Add(cook, [&](CustomerSeatDevice&, Customer* customer) { seated.push_back(customer); });
    seat.SetCustomer(l.First());
    EXPECT_EQ(seat.RecipeComponents(), std::set<ProductTypeID>{Cheese});
    EXPECT_EQ(seated, std::vector<Customer*>{l.First()});
    seat.SetCustomer(nullptr);
    EXPECT_TRUE(seat.RecipeComponents().empty());
    EXPECT_EQ(seat.GetCustomer(), nullptr);
    EXPECT_EQ(seated, (std::vector<Customer*>{l.First(), nullptr}));
}

// A dish brought in a ware is served from it, and the cook gives up the ware too.
TEST(CustomerSeatDevice, ServesADishBroughtInAWare) {
    SeatLevel l;
    l.Start(OneBurger);
    CustomerSeatDevice& seat = l.Seat(0);
    TestCook& cook = l.Cook(1);
    l.RunTo(7000);
    cook.SetWare(l.level->GetWareController()->CreateWare(DrippingPan, INetEntity::NoUid));
    cook.Ware()->SetProduct(l.Dish());
    ASSERT_TRUE(l.Use(cook, seat));
    EXPECT_EQ(cook.Ware(), nullptr);
    EXPECT_TRUE(l.First()->IsAllRecipesDone());
}

TEST(CustomerSeatDevice, RefusesADishTheOrderLacksAndAnEmptyWare) {
    SeatLevel l;
    l.Start(OneBurger);
    CustomerSeatDevice& seat = l.Seat(0);
    TestCook& cook = l.Cook(1);
    l.RunTo(7000);
    cook.SetWare(l.level->GetWareController()->CreateWare(DrippingPan, INetEntity::NoUid));
    EXPECT_FALSE(l.Use(cook, seat));
    // Offering nothing counts nothing.
    EXPECT_EQ(l.Counted(cook, CharacterWalletField::WrongOrder), 0u);
    cook.DestroyWare();
    cook.SetProduct(l.Dish(false));
    EXPECT_FALSE(l.Use(cook, seat));
    EXPECT_NE(cook.Product(), nullptr);
    EXPECT_FALSE(l.First()->IsAnyRecipeDone());
}

// Taking the money frees the seat, and the next customer who waited for one sits down at once.
TEST(CustomerSeatDevice, TakingTheMoneyBringsTheNextCustomer) {
    SeatLevel l;
    l.Start(TwoGuests);
    CustomerSeatDevice& seat = l.Seat(0);
    TestCook& cook = l.Cook(1);
    l.RunTo(7000);
    Customer* first = seat.GetCustomer();
    // What the seat tells its listeners (the tutorial's hints): who sits down, and when no one sits.
    std::vector<const Customer*> told;
    seat.CustomerSettedEvent.Add(cook, [&](CustomerSeatDevice&, Customer* c) { told.push_back(c); });
    cook.SetProduct(l.Dish());
    ASSERT_TRUE(l.Use(cook, seat));
    ASSERT_NE(seat.Ware(), nullptr);
    ASSERT_TRUE(l.Use(cook, seat));
    EXPECT_EQ(seat.Ware(), nullptr);
    ASSERT_NE(seat.GetCustomer(), nullptr);
    EXPECT_NE(seat.GetCustomer(), first);
    EXPECT_EQ(told, (std::vector<const Customer*>{nullptr, seat.GetCustomer()}));
}

// On a lockable seat the money waits for the cook who served the order; once the lock ends
// anyone takes it. A lock time of 0 locks nothing.
TEST(CustomerSeatDevice, ALockableSeatKeepsTheMoneyForItsServer) {
    for (std::int64_t lockTime : {3000, 0}) {
        SeatLevel l(0);
        CustomerSeatDevice& seat = l.AddSeat(0, CustomerSeatLockable);
        seat.MoneyLockTime = lockTime;
        l.Start(OneBurger);
        TestCook& server = l.Cook(1);
        TestCook& other = l.Cook(2);
        l.RunTo(7000);
        server.SetProduct(l.Dish());
        // The seat's view is redrawn when the money comes and when its lock ends, and only then.
        const auto waiting = seat.GetState().Clone();
        EXPECT_TRUE(waiting->Equals(seat.GetState())) << lockTime;
        ASSERT_TRUE(l.Use(server, seat)) << lockTime;
        EXPECT_EQ(seat.IsMoneyLocked(), lockTime > 0) << lockTime;
        EXPECT_FALSE(waiting->Equals(seat.GetState())) << lockTime;
        const auto lockedIn = [&seat] {
            return dynamic_cast<const Devices::CustomerSeatDeviceState&>(seat.GetState()).isMoneyLocked;
        };
        EXPECT_EQ(lockedIn(), lockTime > 0) << lockTime;
        if (lockTime > 0) {
            EXPECT_EQ(seat.LockedByCharacterId, 1u);
            EXPECT_FALSE(l.Use(other, seat));
            const auto locked = seat.GetState().Clone();
            EXPECT_TRUE(locked->Equals(seat.GetState()));
            l.RunTo(7000 + lockTime);
            EXPECT_FALSE(seat.IsMoneyLocked());
            EXPECT_FALSE(lockedIn());
            EXPECT_FALSE(locked->Equals(seat.GetState()));
        }
        EXPECT_TRUE(l.Use(other, seat)) << lockTime;
        EXPECT_EQ(seat.Ware(), nullptr) << lockTime;
    }
}

TEST(CustomerSeatDevice, AServerStateNamesWhomTheMoneyIsLockedFor) {
    SeatLevel l(0);
    CustomerSeatDevice& lockable = l.AddSeat(0, CustomerSeatLockable);
    CustomerSeatDevice& plain = l.AddSeat(1);
    SvMessages::DeviceSpecificParams params;
    params.mutable_customerseatlockable()->set_lockedbycharacterid(7);
    lockable.SetSpecificParams(params);
    plain.SetSpecificParams(params);
    EXPECT_EQ(lockable.LockedByCharacterId, 7u);
    EXPECT_EQ(plain.LockedByCharacterId, 0u);
}

// While the booster acts, every customer seated here becomes loyal; after it ends, new ones do not.
TEST(CustomerSeatDevice, MakesIncomingCustomersLoyalWhileTheBoosterActs) {
    SeatLevel l;
    CustomerSeatDevice& seat = l.Seat(0);
    seat.MakeIncomingCustomersLoyal(true);
    l.Start(TwoGuests);
    TestCook& cook = l.Cook(1);
    l.RunTo(1500);
    ASSERT_NE(seat.GetCustomer(), nullptr);
    EXPECT_TRUE(seat.GetCustomer()->IsLoyal);
    seat.MakeIncomingCustomersLoyal(false);
    l.RunTo(7000);
    cook.SetProduct(l.Dish());
    ASSERT_TRUE(l.Use(cook, seat));
    ASSERT_TRUE(l.Use(cook, seat));
    ASSERT_NE(seat.GetCustomer(), nullptr);
    EXPECT_FALSE(seat.GetCustomer()->IsLoyal);
}

// A cheeseburger whose three components are worth 10, 10 and 15 to its cook, with 4 coins of
// additions, merged at 0.1: the cheque is 47. Served in the green zone it tips 10 %, 5 coins; a loyal customer pays
// the cheque again as a bonus; served in the yellow zone it tips nothing.
TEST(CustomerSeatDevice, TheMoneyOfAServedDishGoesToItsCooksWallet) {
    struct Case {
        const char* name;
        std::int64_t servedAt;
        bool loyal;
        std::uint32_t cheque;
        std::uint32_t tips;
    };
    const Case cases[] = {
        {"green", 7000, false, 52, 5}, {"green, loyal", 7000, true, 99, 5}, {"yellow", 15000, false, 47, 0}};
    for (const Case& c : cases) {
        SeatLevel l(1, {{1, {{Bread, 10}, {Meat, 10}, {Cheese, 15}}}});
        l.UseStarterRecipes();
        CustomerSeatDevice& seat = l.Seat(0);
        seat.MakeIncomingCustomersLoyal(c.loyal);
        l.Start("Customers { ID: 1 CustomerTypeID: 1 SpawnCooldownMs: 1000 Recipes: [BurgerCheese] }");
        TestCook& cook = l.Cook(1);
        l.RunTo(c.servedAt);
        cook.SetProduct(l.StarterDish(BurgerCheese, 4));
        ASSERT_TRUE(l.Use(cook, seat)) << c.name;
        const auto* money = dynamic_cast<MoneyWare*>(seat.Ware());
        ASSERT_NE(money, nullptr) << c.name;
        EXPECT_EQ(money->cheque, 47u) << c.name;
        // The whole order was this dish: one dish sold, one customer served, happy when it tipped.
        EXPECT_EQ(l.Counted(cook, CharacterWalletField::SoldRecipes), 1u) << c.name;
        EXPECT_EQ(l.Counted(cook, CharacterWalletField::ServedCustomers), 1u) << c.name;
        EXPECT_EQ(l.Counted(cook, CharacterWalletField::HappyCustomers), c.tips > 0 ? 1u : 0u) << c.name;
        ASSERT_TRUE(l.Use(cook, seat)) << c.name;
        EXPECT_EQ(l.Counted(cook, CharacterWalletField::Cheque), c.cheque) << c.name;
        EXPECT_EQ(l.Counted(cook, CharacterWalletField::Tips), c.tips) << c.name;
        EXPECT_EQ(seat.Ware(), nullptr) << c.name;
    }
}

}  // namespace
}  // namespace Zestory

namespace Zestory {
namespace {

// Customers order bowl dishes, one to three at a time, on one seat beside one bowl box. The cook
// makes each dish in a bowl from the box and serves it; the served bowls come back dirty to the
// seat's table, go through the washer and back into the box. With nothing thrown away the box
// holds its three bowls again after every customer.
TEST(BowlService, EveryBowlComesBackAfterEveryCustomer) {
    const char* orders[] = {
        "[VanillaBlueberryIceMixInBowl]", "[VanillaPistachioIceMixInBowl, BlueberryPistachioIceMixInBowl]",
        "[VanillaBlueberryIceMixInBowl, VanillaPistachioIceMixInBowl, BlueberryPistachioIceMixInBowl]",
        "[BlueberryPistachioIceMixInBowl, BlueberryPistachioIceMixInBowl]"};
    std::string customers;
    for (int i = 0; i < 4; ++i)
        customers += "Customers { ID: " + std::to_string(i + 1) +
                     " CustomerTypeID: 2 SpawnCooldownMs: 1000 Recipes: " + orders[i] + " }";

    SeatLevel l;
    l.UseStarterRecipes();
    const auto kinds = Testing::Starter<SvConfigGame::ConfigDevices>("Devices.txtpb");
    auto place = [&](DeviceTypeID type, int x, int y,
                     std::optional<ProductTypeID> content = std::nullopt) -> BaseDevice& {
        Devices::DeviceInfo info;
        for (const auto& kind : kinds->devices())
            if (kind.devicetypeid() == type) info.Config = kind;
        if (content) {
            info.Content.emplace();
            info.Content->set_type(SvMessages::Product);
            info.Content->set_itemid(*content);
            const auto uid = std::uint32_t(l.level->Entities().LastEntityId() + 1);
            l.level->Entities().SetLastEntityId(uid);
            info.Content->set_entityid(uid);
        }
        return *l.devices->CreateDevice(std::move(info), *l.level->GetGrid().GetCell(x, y), INetEntity::NoUid);
    };
    auto& box = dynamic_cast<BowlBoxDevice&>(place(BowlBox, 0, 0, IceCreamBowl));
    auto& table = dynamic_cast<DirtyBowlTableDevice&>(place(DirtyBowlTable, 1, 0));
    auto& washer = dynamic_cast<DirtyBowlWasherDevice&>(place(DishWasher, 2, 0));
    const std::map<ProductTypeID, BaseDevice*> scoops = {
        {VanillaIceCream, &place(VanillaIceCreamBox, 3, 0, VanillaIceCream)},
        {BlueberryIceCream, &place(BlueberryIceCreamBox, 4, 0, BlueberryIceCream)},
        {PistachioIceCream, &place(PistachioIceCreamBox, 5, 0, PistachioIceCream)}};
    CustomerSeatDevice& seat = l.Seat(0);
    seat.LinkedDirtyBowlTableDevice = Ref<DirtyBowlTableDevice>(table);
    washer.LinkedBowlBoxDevice = Ref<BowlBoxDevice>(box);
    ASSERT_EQ(box.GetBowlsCount(), 3u);

    l.Start(customers);
    TestCook& cook = l.Cook(1);
    auto use = [&](BaseDevice& device) {
        return device.TryMix(cook, l.level->Time()) || device.TrySwap(cook, l.level->Time());
    };
    for (int served = 0; served < 4; ++served) {
        for (int wait = 0; wait < 200 && !(seat.GetCustomer() && seat.GetCustomer()->IsWaitingOrder()); ++wait)
            l.Frame(100);
        Customer* customer = seat.GetCustomer();
        ASSERT_NE(customer, nullptr) << served;
        const std::vector<SvMessages::Recipe> order = customer->RecipeStates();
        for (const SvMessages::Recipe& line : order) {
            const SvConfigGame::Recipe* recipe = nullptr;
            for (const auto& r : l.world.mix.RecipesConfig().recipes())
                if (r.recipetypeid() == line.typeid_()) recipe = &r;
            ASSERT_NE(recipe, nullptr);
            ASSERT_TRUE(use(box)) << served;
            for (const auto& component : recipe->components()) {
                if (component.producttypeid() == IceCreamBowl) continue;
                ASSERT_TRUE(use(*scoops.at(component.producttypeid()))) << served;
            }
            ASSERT_EQ(cook.Product()->GetRecipe(), line.typeid_()) << served;
            ASSERT_TRUE(use(seat)) << served;
        }
        EXPECT_EQ(box.GetBowlsCount(), 3u - std::uint32_t(order.size())) << served;
        // The money, then the dirty bowls: to the washer, and back into the box.
        ASSERT_TRUE(use(seat)) << served;
        l.RunTo(l.Elapsed() + 3200);
        ASSERT_TRUE(use(table)) << served;
        ASSERT_EQ(DirtyBowlTableDevice::GetDirtyBowlsCount(cook.Product()), order.size()) << served;
        ASSERT_TRUE(use(washer)) << served;
        l.RunTo(l.Elapsed() + 2600 * std::int64_t(order.size()));
        EXPECT_EQ(box.GetBowlsCount(), 3u) << served;
        EXPECT_EQ(washer.GetBowlsCount(), 0u) << served;
    }
}

}  // namespace
}  // namespace Zestory

/*
 * Checks the actions that change what keepers hold and what cooks have earned. Serving goes
 * through GiveRecipe, which counts the dish and, once the order is complete, leaves money on the
 * seat. TakeMoney then books that money in the cook's wallet, lets its coins fly through the
 * presenter, empties the seat and removes the money from the level. Some tests call CreateMoney
 * and TakeMoney directly on a bare keeper, to fix the sums; others serve a real customer on a real
 * seat.
 */
#include "level/net/net_sync.h"

#include <gtest/gtest.h>

#include "actors/actors_fixture.h"
#include "configs/kitchen_content_configs.h"
#include "kitchen/devices/base_device.h"
#include "kitchen/keepers.h"
#include "kitchen/wares/ware_controller.h"
#include "level/game_level.h"
#include "level/level_fixture.h"
#include "level/offline/offline_level_builder.h"
#include "level/stats/level_stats.h"
#include "support/log_guard.h"

namespace Zestory {
namespace {

// A keeper without rules: it stores a plain pointer, owns nothing, and lets a test read or clear
// the ware without going through NetSync.
struct Seat : IWareKeeper {
    BaseWare* ware = nullptr;
    BaseWare* Ware() const override { return ware; }
    void SetWare(BaseWare* value) override { ware = value; }
};

// The same for a product. It has no lock, so whatever is set stays.
struct Tray : IProductKeeper {
    BaseProduct* product = nullptr;
    BaseProduct* Product() const override { return product; }
    void SetProduct(BaseProduct* value) override { product = value; }
};

// Behaves like the null presenter but records each flight of coins as cook, money uid and total,
// so that a test can tell whether one was shown.
struct Coins : NullLevelPresenter {
    using NullLevelPresenter::NullLevelPresenter;
    std::vector<std::tuple<std::uint32_t, std::int32_t, std::uint32_t>> flown;
    void CollectCoins(std::uint32_t characterId, std::int32_t uid, std::uint32_t total) override {
        flown.emplace_back(characterId, uid, total);
    }
};

struct Kitchen {
    // The order of these members matters. They are built from top to bottom, the presenter from
    // the world's loop and the context from both, and destroyed in reverse, so the builder goes
    // while the things its context was made from still exist.
    Testing::LevelWorld world;
    Coins presenter{world.loop};
    LevelContext context{world.balance.container, world.mix, GameMode::Offline, world.loop,
                         world.levelClock,        Random(1), presenter};
    std::unique_ptr<OfflineLevelBuilder> builder;
    GameLevel* level = nullptr;
    Kitchen() {
        // The guard has to exist before the builder is made, because the error is logged while the
        // builder is being constructed.
        Testing::ExpectLogError offGrid("off the grid");
        OfflineLevelData data;
        data.levelId = 1;
        data.activityId = 3;
        builder = std::make_unique<OfflineLevelBuilder>(context, data);
        level = builder->Level();
    }
    NetSync& Actions() { return *level->GetNetSync(); }
};

// Makes one finished order line for each cost; the other fields keep their defaults.
std::vector<SvMessages::Recipe> Lines(std::initializer_list<std::uint32_t> costs) {
    std::vector<SvMessages::Recipe> lines;
    for (std::uint32_t cost : costs) {
        lines.emplace_back().set_cost(cost);
        lines.back().set_isdone(true);
    }
    return lines;
}

// The cheque is the sum of the costs and the tips are a percentage of it. Costs of 40 and 60 at
// 10% give 100 and 10, and a loyal customer adds a bonus as large as the cheque, 100. Tips are
// whole numbers without the fraction being cut off: 15% of 33 is 4.95 and 10% of 47 is 4.7, and
// both give 5.
TEST(NetSync, LeavesTheOrdersMoneyWithTipsAndALoyalBonus) {
    struct Case {
        std::initializer_list<std::uint32_t> costs;
        int percent;
        bool loyal;
        std::uint32_t cheque, tips, bonus;
    };
    const Case cases[] = {
        {{40, 60}, 10, true, 100, 10, 100},
        {{33}, 15, false, 33, 5, 0},
        {{47}, 10, false, 47, 5, 0},
        {{50}, 0, false, 50, 0, 0},
    };
    for (const Case& c : cases) {
        Kitchen k;
        Seat seat;
        const auto lines = Lines(c.costs);
        MoneyWare* money = k.Actions().CreateMoney(seat, lines, c.percent, c.loyal);
        ASSERT_NE(money, nullptr);
        EXPECT_EQ(seat.ware, money);
        EXPECT_EQ(money->cheque, c.cheque);
        EXPECT_EQ(money->tips, c.tips);
        EXPECT_EQ(money->bonus, c.bonus);
        // The uid of an entity that is not registered is -1, so this shows that the money can be
        // found through the level.
        EXPECT_NE(money->Uid(), -1);
    }
}

TEST(NetSync, TakingTheMoneyCountsItFliesItsCoinsAndEmptiesTheSeat) {
    Kitchen k;
    k.level->stats->AddCharacter(0);
    k.level->stats->AddCharacter(1);
    Seat seat;
    const auto lines = Lines({40, 60});
    MoneyWare* money = k.Actions().CreateMoney(seat, lines, 10, true);
    // Read before the take, which removes the money from the level; after that the pointer must
    // not be used.
    const std::int32_t uid = money->Uid();
    k.Actions().TakeMoney(seat, *money, 0, false);
    // Cheque receives the whole sum, 100 + 10 + 100 = 210, and Tips repeats the 10 that is already
    // in it. Adding the two fields would count the tips twice.
    EXPECT_EQ(k.level->stats->GetWalletValue(0, CharacterWalletField::Cheque), 210u);
    EXPECT_EQ(k.level->stats->GetWalletValue(0, CharacterWalletField::Tips), 10u);
    EXPECT_EQ(seat.ware, nullptr);
    EXPECT_EQ(k.presenter.flown, (std::vector<std::tuple<std::uint32_t, std::int32_t, std::uint32_t>>{{0, uid, 210}}));
    EXPECT_EQ(k.level->Entities().GetEntity<MoneyWare>(uid), nullptr);
    // A replayed take counts, but shows no coins.
    const auto cheque = Lines({33});
    MoneyWare* again = k.Actions().CreateMoney(seat, cheque, 15, false);
    // The last argument marks the take as replayed. The wallet still grows by 33 + 5 = 38, while
    // the list of flights stays at one.
    k.Actions().TakeMoney(seat, *again, 1, true);
    EXPECT_EQ(k.presenter.flown.size(), 1u);
    EXPECT_EQ(k.level->stats->GetWalletValue(1, CharacterWalletField::Cheque), 38u);
    EXPECT_EQ(k.level->stats->GetWalletValue(1, CharacterWalletField::Tips), 5u);
}

// What a keeper holds, destroyed, is gone from the level and from the keeper's hands.
TEST(NetSync, DestroyingWhatAKeeperHoldsEmptiesTheKeeper) {
    Kitchen k;
    Tray tray;
    tray.product = k.level->GetProductController()->CreateProduct(SvConfigCommon::Meat, 0, INetEntity::NoUid);
    ASSERT_NE(tray.product, nullptr);
    const std::int32_t uid = tray.product->Uid();
    k.Actions().DestroyProduct(tray);
    EXPECT_EQ(tray.product, nullptr);
    EXPECT_EQ(k.level->Entities().GetEntity<BaseProduct>(uid), nullptr);
}

// A sync made without statistics still pays for an order and empties the seat.
TEST(NetSync, WithoutStatisticsTheMoneyStillGoes) {
    Kitchen k;
    // This sync shares the level's controllers and presenter but has null statistics, so the
    // booking must be skipped while the rest of the take goes on.
    NetSync actions(*k.level->GetProductController(), *k.level->GetWareController(), k.presenter, nullptr);
    Seat seat;
    const auto lines = Lines({40});
    MoneyWare* money = actions.CreateMoney(seat, lines, 10, false);
    ASSERT_NE(money, nullptr);
    actions.TakeMoney(seat, *money, 0, false);
    EXPECT_EQ(seat.ware, nullptr);
    EXPECT_EQ(k.presenter.flown.size(), 1u);
}

// A device whose product and ware are locked takes neither; cooks, wares and open devices do.
TEST(NetSync, ALockedDeviceTakesNothingPutIntoIt) {
    Testing::LevelWorld world;
    std::unique_ptr<OfflineLevelBuilder> builder;
    GameLevel* level = Testing::BuildLevelOne(world.context, builder);
    ASSERT_NE(level, nullptr);
    BaseDevice* cooker = level->GetGrid().GetCell(2, 3)->device.Get();
    ASSERT_NE(cooker, nullptr);
    // What the cooker held is remembered, so the test does not depend on it being empty.
    BaseProduct* previous = cooker->Product();
    cooker->LockProductAndWare();
    BaseProduct* meat = level->GetProductController()->CreateProduct(SvConfigCommon::Meat, 0, INetEntity::NoUid);
    BaseWare* pan = level->GetWareController()->CreateWare(SvConfigCommon::DrippingPan, INetEntity::NoUid);
    BaseWare* before = cooker->Ware();
    // A refusal is silent, and what was refused is not destroyed: the same meat and pan are used
    // again below.
    NetSync::SetProduct(*cooker, meat);
    NetSync::SetWare(*cooker, pan);
    EXPECT_EQ(cooker->Product(), previous);
    EXPECT_EQ(cooker->Ware(), before);
    // The pan that was refused is now taken, so the lock, and not the pan, was the reason.
    cooker->UnlockProductAndWare();
    NetSync::SetWare(*cooker, pan);
    EXPECT_EQ(cooker->Ware(), pan);
    Tray tray;
    NetSync::SetProduct(tray, meat);
    EXPECT_EQ(tray.product, meat);
}

// Each dish served counts as sold for its cook; the last of the order leaves the money on the
// seat, counts the customer served, and frees the seat.
TEST(NetSync, ServingCountsEachDishAndTheCompleteOrderPays) {
    Testing::ChefLevel l;
    l.Start("Customers { ID: 1 CustomerTypeID: 1 Recipes: [Burger, Burger] }");
    l.RunTo(6000);
    Customer* customer = l.First();
    ASSERT_TRUE(customer && customer->IsWaitingOrder());
    CustomerSeatDevice& seat = l.Seat(0);
    NetSync& actions = *l.level->GetNetSync();
    // Both burgers of the order are served by cook 1. The first brings its sold recipes to 1 and
    // does nothing more; the second brings them to 2, completes the order and so counts one
    // customer.
    actions.GiveRecipe(*customer, *l.Dish(SvConfigCommon::Burger, SvConfigCommon::Bread), 1);
    EXPECT_EQ(l.level->stats->GetWalletValue(1, CharacterWalletField::SoldRecipes), 1u);
    EXPECT_EQ(l.level->stats->GetWalletValue(1, CharacterWalletField::ServedCustomers), 0u);
    EXPECT_EQ(seat.Ware(), nullptr) << "half an order pays nothing";
    actions.GiveRecipe(*customer, *l.Dish(SvConfigCommon::Burger, SvConfigCommon::Bread), 1);
    EXPECT_EQ(l.level->stats->GetWalletValue(1, CharacterWalletField::SoldRecipes), 2u);
    EXPECT_EQ(l.level->stats->GetWalletValue(1, CharacterWalletField::ServedCustomers), 1u);
    EXPECT_EQ(l.level->stats->GetWalletValue(0, CharacterWalletField::SoldRecipes), 0u);
    EXPECT_NE(dynamic_cast<MoneyWare*>(seat.Ware()), nullptr);
    // The customer has left the seat while the money lies on it, so a seat without a customer is
    // not necessarily an empty one.
    EXPECT_EQ(seat.GetCustomer(), nullptr);
}

// A customer served while still patient leaves a tip and counts as happy; one served once its
// patience has turned leaves none and is only served.
TEST(NetSync, OnlyATippingCustomerCountsAsHappy) {
    for (const bool late : {false, true}) {
        SCOPED_TRACE(late ? "served late" : "served at once");
        Testing::ChefLevel l;
        l.Start("Customers { ID: 1 CustomerTypeID: 1 Recipes: [Burger] }");
        l.RunTo(6000);
        Customer* customer = l.First();
        ASSERT_TRUE(customer && customer->IsWaitingOrder());
        // Served at once, this loop does not run at all. Served late, it moves the level on by
        // 1,000 at a time until the patience is no longer green. The limit of 600,000 keeps the
        // test from running forever if it never turns, and the next check then fails.
        for (std::int64_t at = 7000; late && at < 600'000 && customer->GetWaitStatus() == WaitStatus::Green; at += 1000)
            l.RunTo(at);
        ASSERT_EQ(customer->GetWaitStatus() == WaitStatus::Green, !late);
        CustomerSeatDevice& seat = l.Seat(0);
        BaseProduct* burger = l.Dish(SvConfigCommon::Burger, SvConfigCommon::Bread);
        ASSERT_NE(burger, nullptr);
        burger->costAdditions = 20;
        l.level->GetNetSync()->GiveRecipe(*customer, *burger, 0);
        const auto* money = dynamic_cast<MoneyWare*>(seat.Ware());
        ASSERT_NE(money, nullptr);
        EXPECT_EQ(money->tips > 0, !late) << money->tips;
        EXPECT_EQ(l.level->stats->GetWalletValue(0, CharacterWalletField::HappyCustomers), late ? 0u : 1u);
        EXPECT_EQ(l.level->stats->GetWalletValue(0, CharacterWalletField::ServedCustomers), 1u);
    }
}

TEST(NetSync, NoMoneyOnTheSeatIsAnError) {
    Kitchen k;
    k.level->stats->AddCharacter(0);
    Seat seat;
    const auto lines = Lines({40});
    MoneyWare* money = k.Actions().CreateMoney(seat, lines, 10, false);
    // The seat is emptied while the money itself still exists, so TakeMoney has to look at what
    // the seat holds instead of relying on the money passed to it.
    seat.ware = nullptr;
    Testing::ExpectLogError expected("MONEY_NOT_EXIST");
    k.Actions().TakeMoney(seat, *money, 0, false);
    EXPECT_TRUE(k.presenter.flown.empty());
}

}  // namespace
}  // namespace Zestory

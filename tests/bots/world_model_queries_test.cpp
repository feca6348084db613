// The world model's searches beyond the bot's own area: hand-over tables, customers, products and
// devices of the areas that overlap it.

#include <gtest/gtest.h>

#include "bots/bot_kitchen.h"

namespace Zestory::Bots {
namespace {

using namespace Testing;

const GraphRouterHistory& HistoryOf(const BaseProduct& product) { return *product.GetMixRouter()->RouterOf(0); }

BaseProduct& Burger(BotKitchen& kitchen) {
    return kitchen.Mixed(kitchen.Fresh(Bread), kitchen.Processed(Meat, CookerNoWare));
}

TEST(WorldModelQueries, OneAreaHasNothingBeyondItAndThrowsBurntFoodOnlyIntoItsOwnBox) {
    BotKitchen kitchen(true);
    auto& seat = kitchen.Place<CustomerSeatDevice>(CustomerSeat, {5, 8});
    BaseDevice& table = kitchen.Holding(EmptyTable, {0, 6}, kitchen.Fresh(Bread));
    kitchen.Place(SvConfigCommon::TrashBox, {5, 0});
    kitchen.Place(CookerNoWare, {3, 4});
    kitchen.Build({0, 4});
    CharacterCoopAvailableItemsController& model = *kitchen.model;
    const SampleProduct& burger = kitchen.Want(SvConfigCommon::Burger);
    const Customer& customer = kitchen.Seated(seat, {SvConfigCommon::Burger});

    EXPECT_EQ(model.FindProductForDeviceOutsideArea(burger), nullptr);
    EXPECT_EQ(model.FindDeviceForMixInIntersectingArea(kitchen.Processed(Meat, CookerNoWare), burger), nullptr);
    EXPECT_EQ(model.FindCustomerAreaMaskInIntersectionArea(customer.Uid()), NoAreaMask);
    EXPECT_EQ(model.FindDeviceForSetProductInIntersectingArea(HistoryOf(kitchen.Fresh(Meat)), burger), nullptr);
    std::uint64_t hash = 0;
    EXPECT_EQ(model.FindDeviceWithRequiredProduct(burger, hash), nullptr);
    EXPECT_EQ(hash, NoAreaMask);
    EXPECT_EQ(model.FindDeviceWithReadyProductOtherAreas(0), nullptr);
    EXPECT_EQ(model.GetNecessaryRecipesCountInIntersectionArea(SvConfigCommon::Burger, 0), 1);

    table.Product()->SetOverProgress(1);
    EXPECT_EQ(model.FindBurntProduct(), &table);
}

// Zone 0 (mask 2) left of column 2, zone 1 (mask 4) right of it, column 2 in both.
struct HalvesKitchen : BotKitchen {
    HalvesKitchen() : BotKitchen(true) { Halves(); }
};

TEST(WorldModelQueries, OrdersStillOpenInTheOtherAreaAreCountedLessTheDishesHandedOver) {
    HalvesKitchen kitchen;
    auto& seat = kitchen.Place<CustomerSeatDevice>(CustomerSeat, {5, 8});
    auto& arriving = kitchen.Place<CustomerSeatDevice>(CustomerSeat, {5, 6});
    BaseDevice& handOver = kitchen.Place(EmptyTable, {2, 6});
    kitchen.Place(EmptyTable, {0, 6});
    kitchen.Build({0, 4});
    CharacterCoopAvailableItemsController& model = *kitchen.model;
    const Customer& waiting =
        kitchen.Seated(seat, {SvConfigCommon::Burger, SvConfigCommon::Burger, SvConfigCommon::Burger}, 1);
    kitchen.Seated(arriving, {SvConfigCommon::Burger}).State = SvMessages::CustomerStateEntrySeatMoving;

    EXPECT_EQ(model.GetNecessaryRecipesCountInIntersectionArea(SvConfigCommon::Burger, 4), 2);
    handOver.SetProduct(&Burger(kitchen));
    EXPECT_EQ(model.GetNecessaryRecipesCountInIntersectionArea(SvConfigCommon::Burger, 4), 1);
    EXPECT_EQ(model.GetNecessaryRecipesCountInIntersectionArea(SvConfigCommon::BurgerSalad, 4), 0);
    EXPECT_EQ(model.FindCustomerAreaMaskInIntersectionArea(waiting.Uid()), 4u);
    EXPECT_EQ(model.FindCustomerAreaMaskInIntersectionArea(-7), NoAreaMask);
}

TEST(WorldModelQueries, HandOverTablesAreEmptyFirstAndNeverOnesThatWouldSpoilTheCarriedProduct) {
    HalvesKitchen kitchen;
    kitchen.Place(EmptyTable, {0, 6});
    BaseDevice& withBread = kitchen.Holding(EmptyTable, {2, 3}, kitchen.Fresh(Bread));
    BaseDevice& withPatty = kitchen.Holding(EmptyTable, {2, 5}, kitchen.Processed(Meat, CookerNoWare));
    BaseDevice& withCola = kitchen.Holding(EmptyTable, {2, 8}, kitchen.Fresh(Cola));
    kitchen.Build({0, 4});
    CharacterCoopAvailableItemsController& model = *kitchen.model;
    ASSERT_EQ(kitchen.Area(2).GetNearestPathLength(withBread, {0, 4}),
              kitchen.Area(2).GetNearestPathLength(withPatty, {0, 4}));

    // No empty table in the other area: the nearest available one, whatever it holds.
    EXPECT_EQ(model.FindIntersectingEmptyTable(4), nullptr);
    EXPECT_EQ(model.FindBestIntersectionTable(4), &withBread);
    model.SetInteractionTimeout(&withBread, 1);
    EXPECT_EQ(model.FindBestIntersectionTable(4), &withPatty);
    model.SetInteractionTimeout(&withBread, 0);
    // For a bread: not onto a bread, not next to a patty it would swallow.
    const BaseProduct& bread = kitchen.Fresh(Bread);
    EXPECT_EQ(model.FindBestIntersectionTable(HistoryOf(bread), 4), &withCola);
    // A patty swallows nothing here but is no place for a patty either.
    const BaseProduct& patty = kitchen.Processed(Meat, CookerNoWare);
    EXPECT_EQ(model.FindBestIntersectionTable(HistoryOf(patty), 4), &withCola);
    withCola.SetProduct(nullptr);
    EXPECT_EQ(model.FindIntersectingEmptyTable(4), &withCola);
    EXPECT_EQ(model.FindBestIntersectionTable(HistoryOf(bread), 4), &withCola);
    EXPECT_EQ(model.FindIntersectingEmptyTable(8), nullptr);
}

TEST(WorldModelQueries, ProductsCrossToAnotherAreaThatCanGrowThemThroughAHandOverTable) {
    HalvesKitchen kitchen;
    BaseDevice& sharedBread = kitchen.Holding(EmptyTable, {2, 4}, kitchen.Fresh(Bread));
    BaseDevice& otherBread = kitchen.Holding(EmptyTable, {4, 4}, kitchen.Fresh(Bread));
    BaseDevice& handOver = kitchen.Place(EmptyTable, {2, 7});
    kitchen.Place(CookerNoWare, {4, 7});
    kitchen.Build({0, 4});
    CharacterCoopAvailableItemsController& model = *kitchen.model;
    const SampleProduct& burger = kitchen.Want(SvConfigCommon::Burger);
    const BaseProduct& patty = kitchen.Processed(Meat, CookerNoWare);

    // In its own area the bot mixes on the shared bread; in the other area only beyond the shared
    // column.
    EXPECT_EQ(model.FindDeviceForMix(patty, burger), &sharedBread);
    EXPECT_EQ(model.FindDeviceForMixInIntersectingArea(patty, burger), &otherBread);
    // A raw patty goes to the other area's cooker by way of the empty hand-over table.
    EXPECT_EQ(model.FindDeviceForSetProduct(HistoryOf(kitchen.Fresh(Meat)), burger), nullptr);
    EXPECT_EQ(model.FindDeviceForSetProductInIntersectingArea(HistoryOf(kitchen.Fresh(Meat)), burger), &handOver);
}

TEST(WorldModelQueries, ThePartForAnotherAreaIsTheLastQualifyingDeviceWithItsArea) {
    HalvesKitchen kitchen;
    kitchen.Holding(EmptyTable, {0, 0}, kitchen.Fresh(Bread));
    BaseDevice& last = kitchen.Holding(EmptyTable, {0, 8}, kitchen.Fresh(Bread));
    kitchen.Place(EmptyTable, {2, 4});
    kitchen.Build({0, 4});
    const SampleProduct& burger = kitchen.Want(SvConfigCommon::Burger);
    std::uint64_t hash = 0;
    EXPECT_EQ(kitchen.model->FindDeviceWithRequiredProduct(burger, hash), &last);
    EXPECT_EQ(hash, 4u);
}

TEST(WorldModelQueries, ReadyAndBurntProductsOfOtherAreas) {
    HalvesKitchen kitchen;
    BaseProduct& patty = kitchen.Processed(Meat, CookerNoWare);
    patty.SetOverProgress(0.3f);
    BaseDevice& cooker = kitchen.Holding(CookerNoWare, {4, 4}, patty);
    cooker.SetActiveProcess(&cooker.ProcessContainers().begin()->second.front());
    BaseDevice& burntOwn = kitchen.Holding(EmptyTable, {0, 6}, kitchen.Fresh(Bread));
    BaseDevice& burntShared = kitchen.Holding(EmptyTable, {2, 4}, kitchen.Fresh(Bread));
    kitchen.Place(SvConfigCommon::TrashBox, {5, 8});
    kitchen.Build({0, 4});
    CharacterCoopAvailableItemsController& model = *kitchen.model;

    EXPECT_EQ(model.FindDeviceWithReadyProduct(0.2f), nullptr);
    EXPECT_EQ(model.FindDeviceWithReadyProductOtherAreas(0.2f), &cooker);
    // No trash box here: only a burnt product that the other area's cook cannot reach is the bot's.
    burntShared.Product()->SetOverProgress(1);
    EXPECT_EQ(model.FindBurntProduct(), nullptr);
    burntOwn.Product()->SetOverProgress(1);
    EXPECT_EQ(model.FindBurntProduct(), &burntOwn);
}

// Zone 0 (2) left of column 2; zone 1 (4) column 2 on, rows 0 to 4; zone 2 (8) column 2 on, rows
// 4 to 8. Zone 0 overlaps zone 1 first, then zone 2.
TEST(WorldModelQueries, AProductForAnotherAreaIsLookedForInEachOverlappingAreaInTurn) {
    BotKitchen kitchen(true);
    kitchen.Zone(3, [](int zone, Coord c) {
        if (zone == 0) return c.x <= 2;
        return c.x >= 2 && (zone == 1 ? c.y <= 4 : c.y >= 4);
    });
    BaseDevice& raw = kitchen.Holding(EmptyTable, {0, 6}, kitchen.Fresh(Meat));
    kitchen.Place(EmptyTable, {2, 1});
    kitchen.Place(EmptyTable, {2, 7});
    kitchen.Place(CookerNoWare, {4, 7});
    kitchen.Build({0, 4});
    ASSERT_EQ(kitchen.Area(2).IntersectingAreas.begin()->first, 4u);
    const SampleProduct& burger = kitchen.Want(SvConfigCommon::Burger);
    EXPECT_EQ(kitchen.model->FindProductForDeviceOutsideArea(burger), &raw);
    kitchen.model->DisableInteractions(&raw, true);
    EXPECT_EQ(kitchen.model->FindProductForDeviceOutsideArea(burger), nullptr);
}

// A patty that already lies where the other area reaches is not carried over to it, though a free
// table between the two areas would take it.
TEST(WorldModelQueries, AProductTheOtherAreaReachesIsNotCarriedOver) {
    BotKitchen kitchen(true);
    kitchen.Zone(3, [](int zone, Coord c) {
        if (zone == 0) return c.x <= 2;
        return c.x >= 2 && (zone == 1 ? c.y <= 4 : c.y >= 4);
    });
    kitchen.Holding(EmptyTable, {2, 1}, kitchen.Fresh(Meat));
    kitchen.Place(EmptyTable, {2, 3});
    kitchen.Place(CookerNoWare, {4, 2});
    kitchen.Build({0, 4});
    EXPECT_EQ(kitchen.model->FindProductForDeviceOutsideArea(kitchen.Want(SvConfigCommon::Burger)), nullptr);
}

// A raw patty on a seat whose money is kept for the other cook is not the bot's to pick up, to fry
// in its own area or to carry to the other one.
TEST(WorldModelQueries, AProductOnASeatKeptForTheOtherCookIsNotTheBotsToTake) {
    for (const std::uint32_t keptFor : {1u, 2u}) {
        BotKitchen kitchen(true);
        kitchen.Zone(3, [](int zone, Coord c) {
            if (zone == 0) return c.x <= 2;
            return c.x >= 2 && (zone == 1 ? c.y <= 4 : c.y >= 4);
        });
        auto& seat = kitchen.Place<CustomerSeatDevice>(CustomerSeatLockable, {0, 6});
        seat.SetProduct(&kitchen.Fresh(Meat));
        seat.SetTimer(Timers::Timer{Timers::TimerType::CustomerSeatLocked, 0, 99'000, 0, seat.Uid()});
        seat.LockedByCharacterId = keptFor;
        kitchen.Place(CookerNoWare, {1, 2});
        BaseDevice& bunTable = kitchen.Place(EmptyTable, {0, 8});
        kitchen.Place(EmptyTable, {2, 1});
        kitchen.Place(EmptyTable, {2, 7});
        kitchen.Place(CookerNoWare, {4, 7});
        kitchen.Build({0, 4});
        const SampleProduct& burger = kitchen.Want(SvConfigCommon::Burger);
        BaseDevice* const expected = keptFor == 1 ? &seat : nullptr;
        EXPECT_EQ(kitchen.model->FindProductForDevice(burger), expected) << keptFor;
        EXPECT_EQ(kitchen.model->FindProductForDeviceOutsideArea(burger), expected) << keptFor;

        // Fried: not the bot's to pass over as a part of the dish, nor to put on a bun.
        seat.SetProduct(&kitchen.Processed(Meat, CookerNoWare));
        std::uint64_t hash = 0;
        EXPECT_EQ(kitchen.model->FindDeviceWithRequiredProduct(burger, hash), expected) << keptFor;
        bunTable.SetProduct(&kitchen.Fresh(Bread));
        EXPECT_EQ(kitchen.model->FindProductToMix(burger) == &seat, keptFor == 1) << keptFor;
    }
}

}  // namespace
}  // namespace Zestory::Bots

// The searches of one area that do not depend on the bot's plans.

#include <gtest/gtest.h>

#include "bots/bot_kitchen.h"
#include "kitchen/wares/base_ware.h"
#include "support/log_guard.h"

namespace Zestory::Bots {
namespace {

using namespace Testing;

// Seats are tried in the order they were placed, so the far one wins although the other is next to
// the bot. A seat locked for another cook is skipped and the search goes on to the next.
TEST(AreaDeviceQueries, MoneyIsTakenFromTheFirstSeatTheBotMayEmptyWhateverTheDistance) {
    BotKitchen kitchen;
    auto& far = kitchen.Place<CustomerSeatDevice>(CustomerSeatLockable, {5, 8});
    auto& near = kitchen.Place<CustomerSeatDevice>(CustomerSeat, {1, 4});
    kitchen.Build({0, 4});
    for (BaseDevice* seat : {static_cast<BaseDevice*>(&far), static_cast<BaseDevice*>(&near)})
        seat->SetWare(kitchen.wares.CreateWare(Money, INetEntity::NoUid));
    EXPECT_EQ(kitchen.Area().FindMoneyDevice(1), &far);
    // Money kept for the cook who served: passed over by everyone else.
    far.SetTimer(Timers::Timer{Timers::TimerType::CustomerSeatLocked, 0, 99'000, 0, far.Uid()});
    far.LockedByCharacterId = 2;
    EXPECT_EQ(kitchen.Area().FindMoneyDevice(1), &near);
    EXPECT_EQ(kitchen.Area().FindMoneyDevice(2), &far);
}

// The nearest searches need a path, whose length is -1 when there is none. The search for the
// first table asks for no path, so it returns the walled-in one.
TEST(AreaDeviceQueries, NearestTablesAreReachableFreeEmptyAndInsideTheMask) {
    BotKitchen kitchen;
    kitchen.Halves();
    // The three stands close off this corner, the diagonal included.
    BaseDevice& walledIn = kitchen.Place(EmptyTable, {0, 0});
    kitchen.Place(Stand, {1, 0});
    kitchen.Place(Stand, {0, 1});
    kitchen.Place(Stand, {1, 1});
    BaseDevice& below = kitchen.Place(EmptyTable, {0, 6});
    BaseDevice& above = kitchen.Place(EmptyTable, {0, 2});
    BaseDevice& shared = kitchen.Place(EmptyTable, {2, 7});
    kitchen.Build({0, 4});
    AreasDeviceAggregator& area = kitchen.Area(2);
    const Coord at{0, 4};

    EXPECT_EQ(area.GetNearestPathLength(walledIn, at), -1);
    EXPECT_EQ(area.GetNearestPathLength(below, at), area.GetNearestPathLength(above, at));
    // Equal lengths: the earlier table; the walled-in one never.
    EXPECT_EQ(area.FindNearestEmptyTable(at, NoAreaMask), &below);
    EXPECT_EQ(area.FindFirstEmptyTable(), &walledIn);
    EXPECT_EQ(area.FindNearestOwnEmptyTable(at), &below);
    EXPECT_EQ(area.FindNearestSharedEmptyTable(at), &shared);
    // Only the shared column lies in the other zone; no table lies in a third.
    EXPECT_EQ(area.FindNearestEmptyTable(at, 4), &shared);
    EXPECT_EQ(area.FindNearestEmptyTable(at, 8), nullptr);

    // A ware makes a table busy; a timeout makes it unavailable, but still first.
    below.SetWare(kitchen.wares.CreateWare(DrippingPan, INetEntity::NoUid));
    kitchen.model->SetInteractionTimeout(&above, 1.0f);
    EXPECT_EQ(area.FindNearestEmptyTable(at, NoAreaMask), &shared);
    // Both reachable tables outside the shared column are now ruled out, and the walled-in one
    // still does not count.
    EXPECT_EQ(area.FindNearestOwnEmptyTable(at), nullptr);
    EXPECT_EQ(kitchen.model->FindFirstEmptyTable(), &walledIn);
}

// For meat, cola is skipped in both boxes. The near box is then judged by tomato and rejected,
// although meat comes third in its list; the far box has meat second and is chosen despite the
// distance.
TEST(AreaDeviceQueries, BoxIsJudgedByItsFirstProcessThatMakesSomethingInTheProductsGraph) {
    BotKitchen kitchen;
    // Boxes with several processes cause this error in the log, so the guard is set up before they
    // are placed.
    Zestory::Testing::ExpectLogError many("timerProcesses > 1!");
    // The near box makes a cola first (another graph: passed over), then tomatoes, then meat.
    BaseDevice& tomatoFirst = kitchen.Place(MeatBox, {1, 4}, std::nullopt, std::nullopt, [](auto& config) {
        auto& processes = *config.mutable_processesaggregator(0)->mutable_processes();
        // Copied before the first process is changed, so that the added ones start from the
        // original settings.
        const auto meat = processes.Get(0);
        processes.Mutable(0)->mutable_addedproduct()->set_productid(Cola);
        *processes.Add() = meat;
        processes.Mutable(1)->mutable_addedproduct()->set_productid(Tomato);
        *processes.Add() = meat;
    });
    BaseDevice& colaThenMeat = kitchen.Place(MeatBox, {5, 4}, std::nullopt, std::nullopt, [](auto& config) {
        auto& processes = *config.mutable_processesaggregator(0)->mutable_processes();
        *processes.Add() = processes.Get(0);
        // The meat process was copied to the end just before, so the list is now cola, then meat.
        processes.Mutable(0)->mutable_addedproduct()->set_productid(Cola);
    });
    kitchen.Build({0, 4});
    const BaseProduct& meat = kitchen.Fresh(Meat);
    EXPECT_NE(kitchen.Area().FindNearestBoxDevice(1, {0, 4}, meat), &tomatoFirst);
    EXPECT_EQ(kitchen.Area().FindNearestBoxDevice(1, {0, 4}, meat), &colaThenMeat);
    EXPECT_EQ(kitchen.model->FindNearestBoxDevice(nullptr), nullptr);
}

// A free place for a ware is one meant for its type: both tables are empty and nearer, yet the pan
// is sent to the cooker, and a grid has nowhere to go. The opposite search finds wares that stand
// somewhere else.
TEST(AreaDeviceQueries, WaresGoBackToFreePlacesOfTheirTypeUnlessTheirProductOvercooks) {
    BotKitchen kitchen;
    BaseDevice& nearTable = kitchen.Place(EmptyTable, {1, 4});
    BaseDevice& farTable = kitchen.Place(EmptyTable, {4, 4});
    BaseDevice& cooker = kitchen.Place(Cooker, {0, 8});
    kitchen.Build({0, 4});
    AreasDeviceAggregator& area = kitchen.Area();
    EXPECT_TRUE(area.HasEmptyWareContainer(DrippingPan));
    EXPECT_FALSE(area.HasEmptyWareContainer(GrillGrid));
    EXPECT_EQ(area.FindNearestEmptyWareContainer({0, 4}, DrippingPan), &cooker);
    EXPECT_EQ(area.FindNearestEmptyWareContainer({0, 4}, GrillGrid), nullptr);
    EXPECT_EQ(kitchen.model->FindNearestEmptyWareContainer(DrippingPan), &cooker);

    for (BaseDevice* table : {&nearTable, &farTable}) {
        BaseWare* pan = kitchen.wares.CreateWare(DrippingPan, INetEntity::NoUid);
        table->SetWare(pan);
        pan->SetProduct(&kitchen.Fresh(Meat));
    }
    // An over-cook progress of 0.2 is enough to hide the near pan; back at 0 it is the nearest
    // again.
    nearTable.Ware()->Product()->SetOverProgress(0.2f);
    EXPECT_EQ(area.FindOutOfPlaceWare({0, 4}), &farTable);
    nearTable.Ware()->Product()->SetOverProgress(0);
    EXPECT_EQ(area.FindOutOfPlaceWare({0, 4}), &nearTable);

    BaseWare* pan = nearTable.Ware();
    // The pan leaves the table before the cooker takes it, so it is not on two devices at once.
    nearTable.SetWare(nullptr);
    cooker.SetWare(pan);
    EXPECT_EQ(area.FindNearestEmptyWareContainer({0, 4}, DrippingPan), nullptr);
    // The pan on the cooker is in its place. The far one is still reported although no cooker is
    // free, so a caller must ask for a free place separately.
    EXPECT_EQ(area.FindOutOfPlaceWare({0, 4}), &farTable);
}

// Mask 4 limits the search to the shared column, so the bot's own empty table is no candidate.
// With that column full, the answer is a table whose product cannot be joined with the one being
// handed over.
TEST(AreaDeviceQueries, HandOverTableIsAnEmptyOneElseTheFirstWhoseProductCannotCombine) {
    BotKitchen kitchen;
    kitchen.Halves();
    BaseDevice& ownEmpty = kitchen.Place(EmptyTable, {0, 6});
    kitchen.Holding(EmptyTable, {2, 1}, kitchen.Processed(Meat, CookerNoWare));
    kitchen.Holding(EmptyTable, {2, 3}, kitchen.Fresh(Bread));
    BaseDevice& withCola = kitchen.Holding(EmptyTable, {2, 5}, kitchen.Fresh(Cola));
    BaseDevice& lastShared = kitchen.Holding(EmptyTable, {2, 8}, kitchen.Fresh(Tomato));
    kitchen.Build({0, 4});
    AreasDeviceAggregator& area = kitchen.Area(2);
    const BaseProduct& bread = kitchen.Fresh(Bread);

    // The patty would combine with the bread, the other bread is the same thing, the cola is in
    // no graph of the bread.
    EXPECT_EQ(area.FindBestIntersectingTable({0, 4}, 4, bread), &withCola);
    EXPECT_NE(area.FindBestIntersectingTable({0, 4}, 4, bread), &ownEmpty);
    // Any empty table in the area beats every occupied one.
    lastShared.SetProduct(nullptr);
    EXPECT_EQ(area.FindBestIntersectingTable({0, 4}, 4, bread), &lastShared);
}

// Each search reads a different state: over-cook progress for ready and burnt products, plain
// progress for slicing. The devices are placed so that a wrong candidate often comes before the
// right one.
TEST(AreaDeviceQueries, ReadyBurntAndHalfSlicedProductsAreFound) {
    BotKitchen kitchen;
    kitchen.Halves();
    const auto cooking = [&](Coord at, float overProgress, bool burnt) -> BaseDevice& {
        BaseProduct& patty = kitchen.Processed(Meat, CookerNoWare);
        if (burnt) {
            // The switch is needed for its effect: it takes the cooked patty through the same
            // process once more, which makes it burnt.
            EXPECT_TRUE(patty.TrySwitchVertex(kitchen.ProcessOf(CookerNoWare)));
        }
        patty.SetOverProgress(overProgress);
        BaseDevice& cooker = kitchen.Holding(CookerNoWare, at, patty);
        cooker.SetActiveProcess(&cooker.ProcessContainers().begin()->second.front());
        return cooker;
    };
    // Lies exactly on the limit used below, which has to be exceeded.
    cooking({0, 0}, 0.5f, false);
    BaseDevice& overdone = cooking({0, 2}, 1.0f, true);
    BaseDevice& ready = cooking({0, 6}, 0.6f, false);
    BaseDevice& burntShared = kitchen.Holding(EmptyTable, {2, 4}, kitchen.Fresh(Bread));
    // Over-cook progress alone makes this bread count as burnt; its vertex is not switched.
    burntShared.Product()->SetOverProgress(1.0f);
    BaseDevice& slicedThrough = kitchen.Holding(SlicingTable, {1, 8}, kitchen.Fresh(Salad));
    BaseDevice& halfSliced = kitchen.Holding(SlicingTable, {0, 8}, kitchen.Fresh(Salad));
    for (BaseDevice* slicer : {&slicedThrough, &halfSliced})
        slicer->SetActiveProcess(&slicer->ProcessContainers().begin()->second.front());
    // Full progress means the slicing is over, so this device is passed over although it was
    // placed first.
    slicedThrough.Product()->SetProgress(1);
    halfSliced.Product()->SetProgress(0.5f);
    kitchen.Build({0, 4});
    AreasDeviceAggregator& area = kitchen.Area(2);

    // The patties at 0.5 and 1.0 were placed earlier, but one is not above the limit and the other
    // is already burnt; 0.6 fits.
    EXPECT_EQ(area.FindDeviceWithReadyProduct(0.5f), &ready);
    // Burnt is an over-cook progress of 1; the shared table lists the other zone's mask.
    EXPECT_EQ(area.FindBurntProduct({1, 4}, NoAreaMask), &burntShared);
    // Here mask 4 leaves out a device whose cell lists that zone, while in the searches for empty
    // tables the same mask selects it.
    EXPECT_EQ(area.FindBurntProduct({1, 4}, 4), &overdone);
    EXPECT_EQ(area.FindSlicingProductDevice({0, 4}), &halfSliced);
    // Half-sliced food is no answer either while its device is closed to interaction.
    kitchen.model->DisableInteractions(&halfSliced, true);
    EXPECT_EQ(area.FindSlicingProductDevice({0, 4}), nullptr);
}

// The table and the conveyor each offer a burger, and both stand in the shared column. This shows
// which of them is preferred and that the mask is applied to the table alone.
TEST(AreaDeviceQueries, RecipesComeFromProductDevicesElseFromAConveyorWhateverTheMask) {
    BotKitchen kitchen;
    kitchen.Halves();
    BaseProduct& burger = kitchen.Mixed(kitchen.Fresh(Bread), kitchen.Processed(Meat, CookerNoWare));
    // Stops the test if the mix is no burger, since the searches below would then fail for an
    // unrelated reason.
    ASSERT_EQ(burger.GetRecipe(), Burger);
    BaseDevice& sharedTable = kitchen.Holding(EmptyTable, {2, 4}, burger);
    auto& conveyor = kitchen.Place<GeneratorDevice>(ProductGenerator, {2, 0});
    conveyor.SetNextProduct(&kitchen.Mixed(kitchen.Fresh(Bread), kitchen.Processed(Meat, CookerNoWare)));
    // Its generation is over: the next product may be taken.
    conveyor.SetActiveProcess(nullptr);
    kitchen.Build({0, 4});
    AreasDeviceAggregator& area = kitchen.Area(2);

    // The conveyor is the fallback, used when no device holding a product gives an answer.
    EXPECT_EQ(area.FindDeviceContainsRecipe(1, {0, 4}, Burger, NoAreaMask), &sharedTable);
    EXPECT_EQ(area.FindDeviceContainsRecipeOnTable(1, {0, 4}, Burger, NoAreaMask), &sharedTable);
    // The table's cell lists the other zone: not for a transfer to it. The conveyor is.
    EXPECT_EQ(area.FindDeviceContainsRecipe(1, {0, 4}, Burger, 4), &conveyor);
    // A conveyor is not a table, so this narrower search has no fallback.
    EXPECT_EQ(area.FindDeviceContainsRecipeOnTable(1, {0, 4}, Burger, 4), nullptr);
    EXPECT_EQ(area.FindDeviceContainsRecipe(1, {0, 4}, Hotdog, NoAreaMask), nullptr);
}

// A maker must produce a part of the wanted recipe from an empty input: the cola machine serves
// the cola recipe but not the burger.
TEST(AreaDeviceQueries, DevicesThatMakeAComponentFromNothingAndTheDishCycle) {
    BotKitchen kitchen;
    BaseDevice& colaMachine = kitchen.Place(ColaMachine, {1, 4});
    BaseDevice& dirtyTable = kitchen.Place(DirtyBowlTable, {0, 8});
    BaseDevice& washer = kitchen.Place(DishWasher, {5, 8});
    kitchen.Build({0, 4});
    AreasDeviceAggregator& area = kitchen.Area();
    EXPECT_EQ(area.FindEmptyInputProductDevice(1, {0, 4}, kitchen.Sample(ColaRecipe)), &colaMachine);
    EXPECT_EQ(area.FindEmptyInputProductDevice(1, {0, 4}, kitchen.Sample(Burger)), nullptr);
    // A machine still holding its product is no answer, even when that product is the wanted one.
    colaMachine.SetProduct(&kitchen.Fresh(Cola));
    EXPECT_EQ(area.FindEmptyInputProductDevice(1, {0, 4}, kitchen.Sample(ColaRecipe)), nullptr);

    EXPECT_EQ(area.FindNearestWasherDevice({0, 4}), &washer);
    EXPECT_EQ(kitchen.model->FindNearestWasherDevice(), &washer) << "the bot's own look-up, from where it stands";
    // The device is judged by what it holds and not by its type, so this table is found only after
    // a dirty bowl is put on it.
    EXPECT_EQ(area.FindNearestDeviceWithDirtyBowl({0, 4}), nullptr);
    EXPECT_EQ(kitchen.model->FindNearestDeviceWithDirtyBowl(), nullptr);
    dirtyTable.SetProduct(&kitchen.Fresh(IceCreamDirtyBowl));
    EXPECT_EQ(kitchen.model->FindNearestDeviceWithDirtyBowl(), &dirtyTable);
}

}  // namespace
}  // namespace Zestory::Bots

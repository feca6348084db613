#include <gtest/gtest.h>

#include "kitchen/device_fixture.h"
#include "kitchen/devices/bowl_devices.h"
#include "kitchen/devices/customer_seat_device.h"
#include "kitchen/devices/simple_devices.h"
#include "support/log_guard.h"

namespace Zestory::Testing {
namespace {

using namespace SvConfigCommon;
using Timers::TimerType;

// Seats (0,8) and (1,8) share the dirty-bowl table (2,8); the washer (4,8) fills the bowl box (5,8).
std::shared_ptr<const SvConfigGame::Environment> BowlCorner() {
    return Parse<SvConfigGame::Environment>(R"(
        Devices { DeviceTypeID: CustomerSeat Position { x: 0 y: 8 } LinkID: 1 }
        Devices { DeviceTypeID: CustomerSeat Position { x: 1 y: 8 } LinkID: 1 }
        Devices { DeviceTypeID: DirtyBowlTable Position { x: 2 y: 8 } LinkID: 1 }
        Devices { DeviceTypeID: DishWasher Position { x: 4 y: 8 } LinkID: 2 }
        Devices { DeviceTypeID: BowlBox Position { x: 5 y: 8 } LinkID: 2 })");
}

struct BowlKitchen : DeviceKitchen {
    BowlKitchen() : DeviceKitchen(0, BowlCorner()) { devices.LinkDevices(); }

    CustomerSeatDevice& seat = Place<CustomerSeatDevice>(CustomerSeat, {0, 8});
    CustomerSeatDevice& seat2 = Place<CustomerSeatDevice>(CustomerSeat, {1, 8});
    DirtyBowlTableDevice& table = Place<DirtyBowlTableDevice>(DirtyBowlTable, {2, 8});
    DirtyBowlWasherDevice& washer = Place<DirtyBowlWasherDevice>(DishWasher, {4, 8});
    BowlBoxDevice& box = PlaceBox<BowlBoxDevice>(BowlBox, {5, 8}, IceCreamBowl);
    BoxDevice& vanilla = PlaceBox<BoxDevice>(VanillaIceCreamBox, {0, 0}, VanillaIceCream);
    BoxDevice& blueberry = PlaceBox<BoxDevice>(BlueberryIceCreamBox, {1, 0}, BlueberryIceCream);
    BoxDevice& pistachio = PlaceBox<BoxDevice>(PistachioIceCreamBox, {2, 0}, PistachioIceCream);
    TestCook& cook = Cook();

    BaseProduct* Stack(std::uint32_t count) {
        BaseProduct* bowls = products.CreateProduct(IceCreamDirtyBowl, 0, INetEntity::NoUid);
        DirtyBowlTableDevice::SetDirtyBowlsCount(bowls, count);
        return bowls;
    }
};

TEST(BowlBoxDevice, HandsOutAndTakesBackSingleBowls) {
    BowlKitchen kitchen;
    ASSERT_EQ(kitchen.box.GetBowlsCount(), 3u);
    ASSERT_TRUE(kitchen.Use(kitchen.cook, kitchen.box));
    EXPECT_EQ(BowlBoxDevice::GetBowlsCount(kitchen.cook.Product()), 1u);
    EXPECT_EQ(kitchen.box.GetBowlsCount(), 2u);
    // A fresh bowl goes back; a full box takes none, by hand or from the washer.
    ASSERT_TRUE(kitchen.Use(kitchen.cook, kitchen.box));
    EXPECT_EQ(kitchen.cook.Product(), nullptr);
    EXPECT_EQ(kitchen.box.GetBowlsCount(), 3u);
    EXPECT_FALSE(kitchen.box.TryRespawnIceCreamBowl());
    ASSERT_TRUE(kitchen.Use(kitchen.cook, kitchen.box));
    kitchen.box.SetProduct(kitchen.box.CreateProduct(3));
    EXPECT_FALSE(kitchen.Use(kitchen.cook, kitchen.box));
}

// A box can hand out while it holds a bowl, its last one too; emptied, it has nothing to give.
TEST(BowlBoxDevice, CanBeTakenFromWhileItHoldsABowl) {
    BowlKitchen kitchen;
    EXPECT_TRUE(kitchen.box.CanInterrupt(kitchen.cook.Id()));
    kitchen.box.SetProduct(kitchen.box.CreateProduct(1));
    EXPECT_TRUE(kitchen.box.CanInterrupt(kitchen.cook.Id())) << "the last bowl";
    // A bowl brought back joins the last one.
    BaseProduct* last = kitchen.box.Product();
    kitchen.cook.SetProduct(kitchen.box.CreateProduct(1));
    ASSERT_TRUE(kitchen.box.TrySwap(kitchen.cook, kitchen.Now()));
    EXPECT_EQ(kitchen.box.GetBowlsCount(), 2u);
    EXPECT_EQ(kitchen.box.Product(), last);
    kitchen.box.SetProduct(kitchen.box.CreateProduct(1));
    ASSERT_TRUE(kitchen.Use(kitchen.cook, kitchen.box));
    EXPECT_EQ(kitchen.box.GetBowlsCount(), 0u);
    EXPECT_FALSE(kitchen.box.CanInterrupt(kitchen.cook.Id()));
    ASSERT_TRUE(kitchen.Use(kitchen.cook, kitchen.box)) << "the bowl brought back";
    EXPECT_EQ(kitchen.box.GetBowlsCount(), 1u);
    EXPECT_TRUE(kitchen.box.CanInterrupt(kitchen.cook.Id()));
}

// The box's count is part of its look: a bowl taken or brought back refreshes its view once.
TEST(BowlBoxDevice, ItsViewIsRefreshedWhenItsCountChangesAndOnlyThen) {
    BowlKitchen kitchen;
    kitchen.Frame(16);
    const int shown = kitchen.presenter.visualStates[kitchen.box.Uid()];
    kitchen.Frame(16);
    EXPECT_EQ(kitchen.presenter.visualStates[kitchen.box.Uid()], shown);
    ASSERT_TRUE(kitchen.Use(kitchen.cook, kitchen.box));
    kitchen.Frame(16);
    kitchen.Frame(16);
    EXPECT_EQ(kitchen.presenter.visualStates[kitchen.box.Uid()], shown + 1);
    ASSERT_TRUE(kitchen.Use(kitchen.cook, kitchen.box));
    kitchen.Frame(16);
    EXPECT_EQ(kitchen.presenter.visualStates[kitchen.box.Uid()], shown + 2);
    // Another stack of as many bowls (as a server state may put there) is a change too.
    const std::uint32_t count = BowlBoxDevice::GetBowlsCount(kitchen.box.Product());
    BaseProduct* other = kitchen.products.CreateProduct(IceCreamBowl, 0, INetEntity::NoUid);
    BowlBoxDevice::SetBowlsCount(other, count);
    kitchen.box.SetProduct(other);
    kitchen.Frame(16);
    EXPECT_EQ(kitchen.presenter.visualStates[kitchen.box.Uid()], shown + 3);
}

// A bowl box holds only bowls: given any other product it starts empty, and that product is gone.
TEST(BowlBoxDevice, StartsEmptyWhenGivenAnythingButABowl) {
    BowlKitchen kitchen;
    const SvMessages::Content scoop = kitchen.Content(SvMessages::Product, VanillaIceCream);
    auto& other = kitchen.Place<BowlBoxDevice>(BowlBox, {3, 8}, scoop);
    EXPECT_EQ(other.Product(), nullptr);
    EXPECT_EQ(kitchen.entities.GetEntity<BaseProduct>(std::int32_t(scoop.entityid())), nullptr);
    EXPECT_EQ(kitchen.box.GetBowlsCount(), 3u);
}

TEST(BowlBoxDevice, TheLastBowlEmptiesTheBoxAndABowlBroughtBackRefillsIt) {
    BowlKitchen kitchen;
    kitchen.box.SetProduct(kitchen.box.CreateProduct(1));
    ASSERT_TRUE(kitchen.Use(kitchen.cook, kitchen.box));
    EXPECT_EQ(kitchen.box.Product(), nullptr);
    EXPECT_FALSE(kitchen.box.CanInterrupt(kitchen.cook.Id()));
    ASSERT_TRUE(kitchen.Use(kitchen.cook, kitchen.box));
    EXPECT_EQ(kitchen.box.GetBowlsCount(), 1u);
}

// Scoops go into a bowl taken from the box; mixing a scoop at the box takes a bowl with it.
TEST(BowlBoxDevice, MixingAScoopAtTheBoxTakesABowl) {
    BowlKitchen kitchen;
    ASSERT_TRUE(kitchen.Use(kitchen.cook, kitchen.vanilla));
    const std::int32_t scoop = kitchen.cook.Product()->Uid();
    ASSERT_TRUE(kitchen.Use(kitchen.cook, kitchen.box));
    ASSERT_NE(kitchen.cook.Product(), nullptr);
    EXPECT_TRUE(DeviceKitchen::HasStage(kitchen.cook.Product(), IceCreamBowl, Fresh));
    EXPECT_EQ(kitchen.box.GetBowlsCount(), 2u);
    EXPECT_EQ(kitchen.entities.GetEntity<BaseProduct>(scoop), nullptr) << "the scoop went into the bowl";
    EXPECT_EQ(kitchen.Counted(kitchen.cook, CharacterWalletField::WrongMix), 0u);

    // A patty goes into no bowl: a wrong mix, counted, and the patty and the bowls stay.
    BaseProduct* meat = kitchen.products.CreateProduct(Meat, 0, INetEntity::NoUid);
    kitchen.cook.SetProduct(meat);
    EXPECT_FALSE(kitchen.box.TryMix(kitchen.cook, kitchen.Now()));
    EXPECT_EQ(kitchen.Counted(kitchen.cook, CharacterWalletField::WrongMix), 1u);
    EXPECT_EQ(kitchen.cook.Product(), meat);
    EXPECT_EQ(kitchen.box.GetBowlsCount(), 2u);
}

// Bowls returned in one frame make one batch; bowls returned after it landed make the next.
TEST(DirtyBowlTableDevice, BowlsReturnedInOneFrameMakeOneBatch) {
    BowlKitchen kitchen;
    kitchen.seat.ReturnDirtyBowls(2);
    kitchen.seat2.ReturnDirtyBowls(1);
    kitchen.Frame(16);
    EXPECT_EQ(kitchen.table.CurrentPendingBowls(), 3u);
    EXPECT_EQ(kitchen.table.Product(), nullptr);
    EXPECT_EQ(kitchen.table.ActiveProcess(), kitchen.table.GetProcess()) << "the batch is under way";
    kitchen.Run(3000);
    EXPECT_EQ(DirtyBowlTableDevice::GetDirtyBowlsCount(kitchen.table.Product()), 3u);
    EXPECT_FALSE(kitchen.HasTimer(kitchen.table.Uid(), TimerType::ProductDirtyBowlCreation));
    EXPECT_FALSE(kitchen.table.Timer()) << "its look shows no batch coming";
    EXPECT_EQ(kitchen.table.ActiveProcess(), nullptr);
    // Onto the stack that lies there, batch after batch.
    for (std::uint32_t total : {4u, 5u}) {
        kitchen.seat.ReturnDirtyBowls(1);
        kitchen.Frame(16);
        EXPECT_EQ(kitchen.TimerOf(kitchen.table.Uid(), TimerType::ProductDirtyBowlCreation).endTime,
                  kitchen.Now() + 3000);
        kitchen.Run(3000);
        EXPECT_EQ(DirtyBowlTableDevice::GetDirtyBowlsCount(kitchen.table.Product()), total);
        EXPECT_EQ(kitchen.table.ActiveProcess(), nullptr);
    }
}

// A batch returned while another counts lands at its own finish time, and one whose time has
// passed lands at once.
TEST(DirtyBowlTableDevice, LaterBatchesLandAtTheirOwnTime) {
    BowlKitchen kitchen;
    kitchen.seat.ReturnDirtyBowls(1);
    kitchen.Frame(100);
    const std::int64_t first = kitchen.Now();
    kitchen.Frame(1000);
    kitchen.seat2.ReturnDirtyBowls(2);
    kitchen.Frame(100);
    ASSERT_EQ(kitchen.table.PendingQueue().size(), 1u);
    EXPECT_EQ(kitchen.table.PendingQueue().front().FinishTime, kitchen.Now() + 3000);
    kitchen.Run(first + 3000 - kitchen.Now());
    EXPECT_EQ(DirtyBowlTableDevice::GetDirtyBowlsCount(kitchen.table.Product()), 1u);
    kitchen.Run(1100 - 16);
    EXPECT_EQ(DirtyBowlTableDevice::GetDirtyBowlsCount(kitchen.table.Product()), 1u);
    kitchen.Run(32);
    EXPECT_EQ(DirtyBowlTableDevice::GetDirtyBowlsCount(kitchen.table.Product()), 3u);

    // A server state names a batch already due: it lands on the next end of the table's timer.
    SvMessages::DeviceSpecificParams params;
    auto* item = params.mutable_dirtybowltable()->add_items();
    item->set_finishtime(kitchen.Now() - 500);
    item->set_count(4);
    kitchen.table.SetSpecificParams(params);
    // A state told again replaces the batches it told before.
    kitchen.table.SetSpecificParams(params);
    ASSERT_EQ(kitchen.table.PendingQueue().size(), 1u);
    EXPECT_TRUE(kitchen.table.TryUpdatePending(kitchen.Now()));
    EXPECT_EQ(kitchen.TimerOf(kitchen.table.Uid(), TimerType::ProductDirtyBowlCreation).endTime, kitchen.Now());
    kitchen.Frame(1);
    EXPECT_EQ(DirtyBowlTableDevice::GetDirtyBowlsCount(kitchen.table.Product()), 7u);
}

// A dirty-bowl timer that the server set on a table which counted no bowls here makes none, also
// after a batch of its own has landed: a batch lands once.
TEST(DirtyBowlTableDevice, ATimerEndingWithNoBowlsCountedMakesNone) {
    BowlKitchen kitchen;
    EXPECT_EQ(kitchen.table.CurrentPendingBowls(), 0u);
    const auto serverTimer = [&] {
        Timers::Timer timer;
        timer.type = TimerType::ProductDirtyBowlCreation;
        timer.entityID = kitchen.table.Uid();
        timer.startTime = kitchen.Now();
        timer.endTime = kitchen.Now() + 500;
        kitchen.timers.Set(timer);
        kitchen.Run(1000);
    };
    serverTimer();
    EXPECT_FALSE(kitchen.timers.IsExists(kitchen.table.Uid(), TimerType::ProductDirtyBowlCreation));
    EXPECT_EQ(kitchen.table.Product(), nullptr);
    kitchen.seat.ReturnDirtyBowls(2);
    kitchen.Run(3100);
    ASSERT_EQ(DirtyBowlTableDevice::GetDirtyBowlsCount(kitchen.table.Product()), 2u);
    EXPECT_EQ(kitchen.table.CurrentPendingBowls(), 0u);
    serverTimer();
    EXPECT_EQ(DirtyBowlTableDevice::GetDirtyBowlsCount(kitchen.table.Product()), 2u);
}

// Bowls that come back while a queued batch counts (the table has no process then) wait behind it
// instead of taking its place.
TEST(DirtyBowlTableDevice, BowlsReturnedWhileAQueuedBatchCountsAreNotLost) {
    BowlKitchen kitchen;
    kitchen.seat.ReturnDirtyBowls(1);
    kitchen.Frame(16);
    kitchen.Frame(1000);
    kitchen.seat.ReturnDirtyBowls(2);
    kitchen.Frame(16);
    // The first batch ends; the second starts from the queue with no active process.
    kitchen.Run(2000);
    ASSERT_EQ(DirtyBowlTableDevice::GetDirtyBowlsCount(kitchen.table.Product()), 1u);
    ASSERT_EQ(kitchen.table.CurrentPendingBowls(), 2u);
    EXPECT_EQ(kitchen.table.ActiveProcess(), nullptr);
    kitchen.seat.ReturnDirtyBowls(4);
    kitchen.Frame(16);
    EXPECT_EQ(kitchen.table.CurrentPendingBowls(), 2u);
    ASSERT_EQ(kitchen.table.PendingQueue().size(), 1u);
    EXPECT_EQ(kitchen.table.PendingQueue().front().Count, 4u);
    kitchen.Run(4000);
    EXPECT_EQ(DirtyBowlTableDevice::GetDirtyBowlsCount(kitchen.table.Product()), 7u);
}

// A table configured without its process drops the bowls brought back, and says so once.
TEST(DirtyBowlTableDevice, WithoutItsProcessDropsTheReturnedBowlsOnce) {
    DeviceKitchen kitchen(0, BowlCorner());
    auto& seat = kitchen.Place<CustomerSeatDevice>(CustomerSeat, {0, 8});
    auto& table = kitchen.Place<DirtyBowlTableDevice>(
        DirtyBowlTable, {2, 8}, std::nullopt, std::nullopt,
        [](SvConfigGame::DeviceConfig& config) { config.clear_processesaggregator(); });
    kitchen.devices.LinkDevices();
    Testing::ExpectLogError expected("Not found time processes!");
    seat.ReturnDirtyBowls(2);
    kitchen.Run(5000);
    EXPECT_EQ(expected.Count(), 1);
    EXPECT_EQ(table.NewDirtyBowlsCount, 0u);
    EXPECT_EQ(table.Product(), nullptr);
}

TEST(DirtyBowlTableDevice, TakesOnlyDirtyStacks) {
    BowlKitchen kitchen;
    kitchen.cook.SetProduct(kitchen.Stack(2));
    ASSERT_TRUE(kitchen.Use(kitchen.cook, kitchen.table));
    BaseProduct* second = kitchen.Stack(1);
    const std::int32_t secondUid = second->Uid();
    kitchen.cook.SetProduct(second);
    ASSERT_TRUE(kitchen.Use(kitchen.cook, kitchen.table));
    EXPECT_EQ(DirtyBowlTableDevice::GetDirtyBowlsCount(kitchen.table.Product()), 3u);
    // The stack brought joins the table's: it leaves the cook's hands and the level.
    EXPECT_EQ(kitchen.cook.Product(), nullptr);
    EXPECT_EQ(kitchen.entities.GetEntity<BaseProduct>(secondUid), nullptr);
    kitchen.cook.SetProduct(kitchen.products.CreateProduct(Bread, 0, INetEntity::NoUid));
    EXPECT_FALSE(kitchen.Use(kitchen.cook, kitchen.table));
    kitchen.cook.DestroyProduct();
    ASSERT_TRUE(kitchen.Use(kitchen.cook, kitchen.table));
    EXPECT_EQ(DirtyBowlTableDevice::GetDirtyBowlsCount(kitchen.cook.Product()), 3u);
}

// One bowl per wash; a clean bowl that a full box refuses waits, and washing goes on once the
// box has taken it.
TEST(DirtyBowlWasherDevice, WashesOneBowlAtATimeAndWaitsForRoomInTheBox) {
    BowlKitchen kitchen;
    ASSERT_EQ(kitchen.washer.LinkedBowlBoxDevice.Get(), &kitchen.box);
    kitchen.box.SetProduct(kitchen.box.CreateProduct(1));
    kitchen.cook.SetProduct(kitchen.Stack(3));
    kitchen.Frame(16);
    const int shown = kitchen.presenter.visualStates[kitchen.washer.Uid()];
    ASSERT_TRUE(kitchen.Use(kitchen.cook, kitchen.washer));
    EXPECT_TRUE(kitchen.washer.IsWashing());
    EXPECT_EQ(kitchen.washer.GetBowlsCount(), 3u);
    kitchen.Frame(16);
    EXPECT_EQ(kitchen.presenter.visualStates[kitchen.washer.Uid()], shown + 1) << "its view shows the washing";
    kitchen.Run(2500);
    EXPECT_EQ(kitchen.box.GetBowlsCount(), 2u);
    kitchen.Run(2500);
    EXPECT_EQ(kitchen.box.GetBowlsCount(), 3u);
    kitchen.Run(2500);
    EXPECT_EQ(kitchen.washer.CleanBowlsCount(), 1u);
    EXPECT_FALSE(kitchen.HasTimer(kitchen.washer.Uid(), TimerType::ProductDirtyBowlWashing));
    EXPECT_FALSE(kitchen.washer.Timer()) << "its look shows no washing";
    // More dirty bowls wait while the clean one does.
    kitchen.cook.SetProduct(kitchen.Stack(1));
    ASSERT_TRUE(kitchen.Use(kitchen.cook, kitchen.washer));
    EXPECT_FALSE(kitchen.HasTimer(kitchen.washer.Uid(), TimerType::ProductDirtyBowlWashing));
    ASSERT_TRUE(kitchen.Use(kitchen.cook, kitchen.box));
    kitchen.Frame(16);
    EXPECT_EQ(kitchen.washer.CleanBowlsCount(), 0u);
    EXPECT_EQ(kitchen.box.GetBowlsCount(), 3u);
    EXPECT_TRUE(kitchen.HasTimer(kitchen.washer.Uid(), TimerType::ProductDirtyBowlWashing)) << "the next wash";
}

// The washer's look: washing while it holds a dirty bowl, and a pile once it holds two bowls or more.
TEST(DirtyBowlWasherDevice, ItsLookShowsTheWashingAndAPileOfBowls) {
    struct Case {
        std::uint32_t clean, dirty;
        bool washing, pile;
    };
    const Case cases[] = {{0, 0, false, false}, {1, 0, false, false}, {0, 1, true, false},
                          {1, 1, true, true},   {2, 0, false, true},  {0, 3, true, true}};
    BowlKitchen kitchen;
    for (const Case& c : cases) {
        SvMessages::DeviceSpecificParams params;
        params.mutable_dirtybowlwasher()->set_cleanbowlscount(c.clean);
        params.mutable_dirtybowlwasher()->set_dirtybowlscount(c.dirty);
        kitchen.washer.SetSpecificParams(params);
        const auto* state = dynamic_cast<const Devices::DirtyBowlWasherDeviceState*>(&kitchen.washer.GetState());
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(state->isWashing, c.washing) << c.clean << " clean, " << c.dirty << " dirty";
        EXPECT_EQ(state->hasManyBowls, c.pile) << c.clean << " clean, " << c.dirty << " dirty";
    }
}

// The washer's view is redrawn when its state differs: by the washing, by the pile, not otherwise.
TEST(DirtyBowlWasherDevice, ItsStateDiffersByTheWashingAndThePile) {
    Devices::DirtyBowlWasherDeviceState a;
    a.isWashing = true;
    for (const auto& [washing, pile, same] :
         {std::tuple{true, false, true}, {false, false, false}, {true, true, false}}) {
        Devices::DirtyBowlWasherDeviceState b;
        b.isWashing = washing;
        b.hasManyBowls = pile;
        EXPECT_EQ(a.Equals(b), same) << washing << " " << pile;
    }
    EXPECT_TRUE(a.Equals(*a.Clone()));
    EXPECT_FALSE(a.Equals(Devices::BaseDeviceState{}));
}

// A washer configured without its washing has no process and washes nothing.
TEST(DirtyBowlWasherDevice, WithoutItsProcessWashesNothing) {
    for (const auto& edit : std::vector<std::function<void(SvConfigGame::DeviceConfig&)>>{
             [](SvConfigGame::DeviceConfig& config) { config.clear_processesaggregator(); },
             [](SvConfigGame::DeviceConfig& config) { config.mutable_processesaggregator(0)->clear_processes(); }}) {
        DeviceKitchen kitchen;
        auto& washer = kitchen.Place<DirtyBowlWasherDevice>(DishWasher, {4, 8}, std::nullopt, std::nullopt, edit);
        EXPECT_EQ(washer.ActiveProcess(), nullptr);
        TestCook& cook = kitchen.Cook();
        BaseProduct* stack = kitchen.products.CreateProduct(IceCreamDirtyBowl, 0, INetEntity::NoUid);
        DirtyBowlTableDevice::SetDirtyBowlsCount(stack, 1);
        cook.SetProduct(stack);
        ASSERT_TRUE(kitchen.Use(cook, washer));
        EXPECT_FALSE(kitchen.HasTimer(washer.Uid(), TimerType::ProductDirtyBowlWashing));
    }
}

TEST(DirtyBowlWasherDevice, WithoutABowlBoxKeepsItsFirstCleanBowl) {
    DeviceKitchen kitchen;
    auto& washer = kitchen.Place<DirtyBowlWasherDevice>(DishWasher, {4, 8});
    TestCook& cook = kitchen.Cook();
    BaseProduct* stack = kitchen.products.CreateProduct(IceCreamDirtyBowl, 0, INetEntity::NoUid);
    DirtyBowlTableDevice::SetDirtyBowlsCount(stack, 2);
    cook.SetProduct(stack);
    ASSERT_TRUE(kitchen.Use(cook, washer));
    kitchen.Run(10'000);
    EXPECT_EQ(washer.CleanBowlsCount(), 1u);
    EXPECT_EQ(washer.DirtyBowlsCount(), 1u);
}

// A server state that emptied the washer while its wash ran leaves both counts alone.
TEST(DirtyBowlWasherDevice, AWashEndingOnAnEmptiedWasherCountsNothing) {
    BowlKitchen kitchen;
    kitchen.cook.SetProduct(kitchen.Stack(1));
    ASSERT_TRUE(kitchen.Use(kitchen.cook, kitchen.washer));
    SvMessages::DeviceSpecificParams params;
    params.mutable_dirtybowlwasher();
    kitchen.washer.SetSpecificParams(params);
    kitchen.Run(2500);
    EXPECT_EQ(kitchen.washer.DirtyBowlsCount(), 0u);
    EXPECT_EQ(kitchen.washer.CleanBowlsCount(), 0u);
    EXPECT_EQ(kitchen.box.GetBowlsCount(), 3u);
}

// The whole cycle, for every bowl dish and any number of rounds: bowls from the box, scoops in,
// the dish served, the dirty bowls back from the seat to the table, carried to the washer and
// washed into the box. Nothing is thrown away, so the box holds three bowls again after each round.
TEST(BowlCycle, TheBoxHoldsThreeBowlsAgainAfterEveryRound) {
    BowlKitchen kitchen;
    struct Dish {
        RecipeTypeID recipe;
        BoxDevice* first;
        BoxDevice* second;
    };
    const Dish dishes[] = {{VanillaBlueberryIceMixInBowl, &kitchen.vanilla, &kitchen.blueberry},
                           {VanillaPistachioIceMixInBowl, &kitchen.vanilla, &kitchen.pistachio},
                           {BlueberryPistachioIceMixInBowl, &kitchen.blueberry, &kitchen.pistachio}};
    for (int round = 0; round < 6; ++round) {
        const int served = 1 + round % 3;
        for (int i = 0; i < served; ++i) {
            const Dish& dish = dishes[(round + i) % 3];
            ASSERT_TRUE(kitchen.Use(kitchen.cook, kitchen.box)) << round;
            ASSERT_TRUE(kitchen.Use(kitchen.cook, *dish.first)) << round;
            ASSERT_TRUE(kitchen.Use(kitchen.cook, *dish.second)) << round;
            ASSERT_EQ(kitchen.cook.Product()->GetRecipe(), dish.recipe) << round;
            // Served: the dish leaves with the customer, who gives the bowl back to the seat.
            kitchen.cook.DestroyProduct();
            (i % 2 ? kitchen.seat2 : kitchen.seat).ReturnDirtyBowls(1);
        }
        EXPECT_EQ(kitchen.box.GetBowlsCount(), std::uint32_t(3 - served)) << round;
        kitchen.Run(3100);
        ASSERT_TRUE(kitchen.Use(kitchen.cook, kitchen.table)) << round;
        ASSERT_EQ(DirtyBowlTableDevice::GetDirtyBowlsCount(kitchen.cook.Product()), std::uint32_t(served)) << round;
        ASSERT_TRUE(kitchen.Use(kitchen.cook, kitchen.washer)) << round;
        kitchen.Run(std::int64_t{2600} * served);
        EXPECT_EQ(kitchen.box.GetBowlsCount(), 3u) << round;
        EXPECT_EQ(kitchen.washer.GetBowlsCount(), 0u) << round;
    }
}

}  // namespace
}  // namespace Zestory::Testing

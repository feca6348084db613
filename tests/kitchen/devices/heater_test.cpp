#include <gtest/gtest.h>

#include "kitchen/device_fixture.h"
#include "kitchen/devices/heater_device.h"
#include "kitchen/devices/simple_devices.h"
#include "kitchen/wares/base_ware.h"

namespace Zestory::Testing {
namespace {

using namespace SvConfigCommon;
using Timers::TimerType;

SvConfigGame::Kitchens::DeviceGrade OverTimeGrade(std::uint32_t timerOver) {
    SvConfigGame::Kitchens::DeviceGrade grade;
    grade.set_gradetype(GradeTypeQuality);
    grade.set_gradelevel(1);
    grade.mutable_params()->set_timerover(timerOver);
    return grade;
}

// Its cook may take the product off before it is done.
void Interruptible(SvConfigGame::DeviceConfig& config) {
    for (auto& group : *config.mutable_processesaggregator())
        for (auto& process : *group.mutable_processes()) process.set_caninterrupt(true);
}

struct HeaterKitchen : DeviceKitchen {
    BoxDevice& meatBox = PlaceBox<BoxDevice>(MeatBox, {0, 0}, Meat);
    TestCook& cook = Cook();

    BaseProduct* CarryMeatTo(HeaterDevice& heater) {
        EXPECT_TRUE(Use(cook, meatBox));
        EXPECT_TRUE(Use(cook, heater));
        return heater.Product();
    }
    // Lifted off `heater` and set down again by `setDown(true)` while the patty cooks (as a state
    // sync does): the heater shows no cooking between, and the patty's cooking once set down.
    template <class SetDown>
    void ExpectSetDownBringsTheCooking(HeaterDevice& heater, const BaseProduct& patty, SetDown setDown) {
        const Timers::Timer cooking = TimerOf(patty.Uid(), TimerType::ProductProgressNormal);
        setDown(false);
        EXPECT_FALSE(heater.Timer());
        ASSERT_TRUE(TimerOf(patty.Uid(), TimerType::ProductProgressNormal).IsRunning());
        setDown(true);
        ASSERT_TRUE(heater.Timer());
        EXPECT_EQ(heater.Timer()->endTime, cooking.endTime);
    }
};

// The over-cooking follows the cooking from the cooking's own end, however late the frame comes,
// and the product burns in the first frame at or after the over-cooking's end.
TEST(Heater, OverCookingStartsWhenCookingEndedNotWhenTheFrameCame) {
    HeaterKitchen kitchen;
    auto& cooker = kitchen.Place<HeaterDevice>(CookerNoWare, {2, 3}, std::nullopt, OverTimeGrade(5000));
    kitchen.Frame(24'000 - kitchen.Now());
    BaseProduct* meat = kitchen.CarryMeatTo(cooker);
    ASSERT_NE(meat, nullptr);
    EXPECT_EQ(kitchen.TimerOf(meat->Uid(), TimerType::ProductProgressNormal).endTime, 30'000);
    EXPECT_EQ(cooker.HeaterState, HeaterDevice::StateType::HeaterCooking);

    kitchen.Frame(6120);  // the frame comes at 30,120
    EXPECT_EQ(cooker.HeaterState, HeaterDevice::StateType::HeaterReady);
    EXPECT_TRUE(DeviceKitchen::HasStage(meat, Meat, Fried));
    const Timers::Timer over = kitchen.TimerOf(meat->Uid(), TimerType::ProductProgressOver);
    EXPECT_EQ(over.startTime, 30'000);
    EXPECT_EQ(over.endTime, 35'000);
    EXPECT_EQ(meat->GetProgressType(), ProgressType::TimerOver);
    EXPECT_FLOAT_EQ(meat->ProgressScale(), 5.0f);

    // Its burning fills as it goes.
    kitchen.Frame(32'500 - kitchen.Now());
    EXPECT_NEAR(meat->OverCookProgress(), 0.5f, 0.01f);

    int burnt = 0;
    cooker.ProductBurnedEvent.Add(kitchen.cook, [&](BaseProduct&) { ++burnt; });
    kitchen.Frame(34'999 - kitchen.Now());
    EXPECT_EQ(burnt, 0);
    EXPECT_FALSE(DeviceKitchen::HasStage(meat, Meat, Burned));
    kitchen.Frame(1);
    EXPECT_EQ(burnt, 1);
    EXPECT_EQ(kitchen.stats.FoodBurned, 1u);
    EXPECT_FLOAT_EQ(meat->OverCookProgress(), 1.0f);
    EXPECT_EQ(cooker.HeaterState, HeaterDevice::StateType::HeaterOver);
    EXPECT_TRUE(DeviceKitchen::HasStage(meat, Meat, Burned));
}

// Over-cooking of a single millisecond is still over-cooking: the product burns right after it is done.
TEST(Heater, AMillisecondOfOverCookingStillBurns) {
    HeaterKitchen kitchen;
    auto& cooker = kitchen.Place<HeaterDevice>(CookerNoWare, {2, 3}, std::nullopt, OverTimeGrade(1));
    BaseProduct* meat = kitchen.CarryMeatTo(cooker);
    ASSERT_NE(meat, nullptr);
    const std::int64_t done = kitchen.TimerOf(meat->Uid(), TimerType::ProductProgressNormal).endTime;
    kitchen.Frame(done - kitchen.Now());
    EXPECT_TRUE(DeviceKitchen::HasStage(meat, Meat, Fried));
    kitchen.Frame(1);
    EXPECT_TRUE(DeviceKitchen::HasStage(meat, Meat, Burned));
    EXPECT_EQ(kitchen.stats.FoodBurned, 1u);
    EXPECT_EQ(cooker.HeaterState, HeaterDevice::StateType::HeaterOver);
}

// The same dish at any frame length: the product is cooked when its timer says, and earns the
// process's addition once.
TEST(Heater, CooksThenBurnsAtAnyFrameRate) {
    for (std::int64_t frame : {5, 16, 250, 1000}) {
        HeaterKitchen kitchen;
        auto& oven = kitchen.Place<HeaterDevice>(Oven, {2, 3});
        BaseProduct* meat = kitchen.CarryMeatTo(oven);
        ASSERT_NE(meat, nullptr);
        const std::uint32_t before = meat->costAdditions;
        kitchen.Run(4000, frame);
        EXPECT_NEAR(meat->Progress(), 0.5f, 0.01f) << "half way through its 8 s, frame " << frame;
        kitchen.Run(4000, frame);
        EXPECT_TRUE(DeviceKitchen::HasStage(meat, Meat, Fried)) << frame;
        EXPECT_EQ(meat->costAdditions, before + 3) << frame;
        kitchen.Run(15'000, frame);
        EXPECT_TRUE(DeviceKitchen::HasStage(meat, Meat, Burned)) << frame;
        EXPECT_EQ(meat->costAdditions, before + 3) << frame;
        EXPECT_FALSE(kitchen.HasTimer(meat->Uid(), TimerType::ProductProgressOver)) << frame;
    }
}

// A server that retimes the cooking retimes what the heater shows of it.
TEST(Heater, ARetimedCookingIsWhatTheHeaterHolds) {
    HeaterKitchen kitchen;
    auto& oven = kitchen.Place<HeaterDevice>(Oven, {2, 3});
    BaseProduct* meat = kitchen.CarryMeatTo(oven);
    ASSERT_NE(meat, nullptr);
    Timers::Timer cooking = kitchen.TimerOf(meat->Uid(), TimerType::ProductProgressNormal);
    ASSERT_TRUE(oven.Timer());
    EXPECT_EQ(oven.Timer()->endTime, cooking.endTime);
    cooking.endTime += 1500;
    kitchen.timers.Set(cooking);
    ASSERT_TRUE(oven.Timer());
    EXPECT_EQ(oven.Timer()->endTime, cooking.endTime);
    kitchen.ExpectSetDownBringsTheCooking(oven, *meat, [&](bool down) { oven.SetProduct(down ? meat : nullptr); });
}

// Cooking goes on only while the product lies on a heater: a patty carried away keeps the time it
// had, and finishes against the next heater's own length.
TEST(Heater, CarriedProductKeepsItsCookingTime) {
    HeaterKitchen kitchen;
    auto& cooker = kitchen.Place<HeaterDevice>(CookerNoWare, {2, 3}, std::nullopt, std::nullopt, Interruptible);
    auto& oven = kitchen.Place<HeaterDevice>(Oven, {3, 3});
    BaseProduct* meat = kitchen.CarryMeatTo(cooker);
    EXPECT_EQ(meat->GetProgressType(), ProgressType::Timer) << "a raw patty shows its cooking, not its burning";
    kitchen.Run(3000);
    ASSERT_TRUE(cooker.Timer());
    ASSERT_TRUE(kitchen.Use(kitchen.cook, cooker));
    EXPECT_EQ(kitchen.cook.Product(), meat);
    EXPECT_EQ(cooker.HeaterState, HeaterDevice::StateType::HeaterEmpty);
    EXPECT_FALSE(cooker.Timer()) << "an empty heater shows no cooking";
    EXPECT_FALSE(kitchen.TimerOf(meat->Uid(), TimerType::ProductProgressNormal).IsRunning());
    kitchen.Run(10'000);
    EXPECT_FALSE(DeviceKitchen::HasStage(meat, Meat, Fried));

    // 3 of 6 s done on the cooker; the oven takes 8 s for the whole, so 5 s remain.
    ASSERT_TRUE(kitchen.Use(kitchen.cook, oven));
    const std::int64_t put = kitchen.Now();
    EXPECT_EQ(kitchen.TimerOf(meat->Uid(), TimerType::ProductProgressNormal).endTime, put + 5000);
    kitchen.Run(5000);
    EXPECT_TRUE(DeviceKitchen::HasStage(meat, Meat, Fried));
}

// The cooker cooks in a pan: the pan and its patty go on and off together, and the patty keeps its
// time while the pan is carried.
TEST(Heater, PanOnACookerCooksThePattyInside) {
    HeaterKitchen kitchen;
    auto& cooker = kitchen.Place<HeaterDevice>(Cooker, {2, 3}, kitchen.Content(SvMessages::Ware, DrippingPan));
    ASSERT_NE(cooker.Ware(), nullptr);
    // No bare patty on a cooker.
    ASSERT_TRUE(kitchen.Use(kitchen.cook, kitchen.meatBox));
    BaseProduct* meat = kitchen.cook.Product();
    std::vector<std::pair<ProgressType, float>> scales;  // as its bar is told
    meat->ProgressScaleEvent.Add(kitchen.cook,
                                 [&](ProgressType type, float scale) { scales.emplace_back(type, scale); });
    ASSERT_TRUE(kitchen.Use(kitchen.cook, cooker));
    EXPECT_EQ(cooker.Ware()->Product(), meat);
    EXPECT_EQ(cooker.Product(), nullptr);
    EXPECT_EQ(meat->Device(), &cooker);
    // The patty in the pan shows its cooking bar over the cooking's length.
    const Timers::Timer frying = kitchen.TimerOf(meat->Uid(), TimerType::ProductProgressNormal);
    ASSERT_TRUE(frying.IsRunning());
    EXPECT_EQ(meat->GetProgressType(), ProgressType::Timer);
    EXPECT_FLOAT_EQ(meat->ProgressScale(), float(frying.endTime - frying.startTime) / 1000.0f);
    ASSERT_FALSE(scales.empty());
    EXPECT_EQ(scales.back(), std::make_pair(ProgressType::Timer, meat->ProgressScale()));
    // So does the pan it lies in.
    BaseWare* pan = cooker.Ware();
    kitchen.ExpectSetDownBringsTheCooking(cooker, *meat, [&](bool down) { cooker.SetWare(down ? pan : nullptr); });
    kitchen.Run(2000);
    EXPECT_NEAR(meat->Progress(), 0.4f, 0.01f) << "the frying fills as it goes";
    // The cooker's process keeps the pan until the patty is fried, also from a cook with another pan.
    EXPECT_FALSE(kitchen.Use(kitchen.cook, cooker));
    BaseWare* other = kitchen.wares.CreateWare(DrippingPan, INetEntity::NoUid);
    kitchen.cook.SetWare(other);
    const BaseWare* cooking = cooker.Ware();
    EXPECT_FALSE(cooker.TrySwap(kitchen.cook, kitchen.Now()));
    EXPECT_EQ(cooker.Ware(), cooking);
    EXPECT_EQ(kitchen.cook.Ware(), other);
    kitchen.cook.DestroyWare();
    kitchen.Run(3000);
    EXPECT_TRUE(DeviceKitchen::HasStage(meat, Meat, Fried));
    ASSERT_TRUE(cooker.Timer()) << "the burning";
    ASSERT_TRUE(kitchen.Use(kitchen.cook, cooker));
    EXPECT_NE(kitchen.cook.Ware(), nullptr);
    EXPECT_EQ(kitchen.cook.Ware()->Product(), meat);
    EXPECT_EQ(meat->Device(), nullptr);
    EXPECT_FALSE(cooker.Timer()) << "the pan took its patty's timer along";
    EXPECT_FALSE(kitchen.TimerOf(meat->Uid(), TimerType::ProductProgressOver).IsRunning());
}

// A cook with a pan in hand trades it for the one on a cooker, and the use counts as done.
TEST(Heater, ACookTradesThePanInHandForTheOneOnACooker) {
    HeaterKitchen kitchen;
    auto& first = kitchen.Place<HeaterDevice>(Cooker, {2, 3}, kitchen.Content(SvMessages::Ware, DrippingPan));
    auto& second = kitchen.Place<HeaterDevice>(Cooker, {4, 3}, kitchen.Content(SvMessages::Ware, DrippingPan));
    ASSERT_TRUE(first.Ware() && second.Ware());
    const BaseWare* mine = first.Ware();
    const BaseWare* theirs = second.Ware();
    ASSERT_TRUE(kitchen.Use(kitchen.cook, first));
    ASSERT_EQ(kitchen.cook.Ware(), mine);
    EXPECT_TRUE(kitchen.Use(kitchen.cook, second));
    EXPECT_EQ(kitchen.cook.Ware(), theirs);
    EXPECT_EQ(second.Ware(), mine);
    // The pan put down cooks what it is given.
    ASSERT_TRUE(kitchen.Use(kitchen.cook, first));
    ASSERT_TRUE(kitchen.Use(kitchen.cook, kitchen.meatBox));
    BaseProduct* meat = kitchen.cook.Product();
    ASSERT_TRUE(kitchen.Use(kitchen.cook, second));
    EXPECT_EQ(second.Ware()->Product(), meat);
    kitchen.Run(5000);
    EXPECT_TRUE(DeviceKitchen::HasStage(meat, Meat, Fried));
}

// The view of the device that a ware lands on holds it; only a heater's shows the over-cooking.
TEST(Heater, AWareIsHeldByTheViewOfItsDeviceWithTheOverCookingOnlyOnAHeater) {
    HeaterKitchen kitchen;
    auto& cooker = kitchen.Place<HeaterDevice>(Cooker, {2, 3}, kitchen.Content(SvMessages::Ware, DrippingPan));
    auto& table = kitchen.Place<TableDevice>(EmptyTable, {4, 4});
    ASSERT_NE(cooker.Ware(), nullptr);
    const std::int32_t pan = cooker.Ware()->Uid();
    EXPECT_EQ(kitchen.presenter.held[cooker.Uid()], std::pair(pan, true));
    ASSERT_TRUE(kitchen.Use(kitchen.cook, cooker));
    ASSERT_NE(kitchen.cook.Ware(), nullptr);
    ASSERT_TRUE(kitchen.Use(kitchen.cook, table));
    EXPECT_EQ(kitchen.presenter.held[table.Uid()], std::pair(pan, false));
}

TEST(Heater, RefusesWhatNoProcessTakes) {
    HeaterKitchen kitchen;
    auto& cooker = kitchen.Place<HeaterDevice>(Cooker, {2, 3});
    auto& breadBox = kitchen.PlaceBox<BoxDevice>(BreadBox, {1, 0}, Bread);
    // A bare patty on a cooker that needs a pan.
    ASSERT_TRUE(kitchen.Use(kitchen.cook, kitchen.meatBox));
    EXPECT_FALSE(kitchen.Use(kitchen.cook, cooker));
    kitchen.cook.DestroyProduct();
    // A pan that none of its processes cooks in, and any pan on a heater that cooks bare.
    for (HeaterDevice* heater : {&cooker, &kitchen.Place<HeaterDevice>(CookerNoWare, {4, 3})}) {
        kitchen.cook.SetWare(kitchen.wares.CreateWare(heater == &cooker ? GrillGrid : DrippingPan, INetEntity::NoUid));
        EXPECT_FALSE(kitchen.Use(kitchen.cook, *heater)) << DeviceTypeID_Name(heater->Type());
        EXPECT_EQ(heater->Ware(), nullptr);
        kitchen.cook.DestroyWare();
    }
    // Put there by a server state all the same, a bare patty fits the cooker's frying, which asks
    // for a pan of its own kind only of what comes in a ware; a patty in a grill grid fits nothing.
    BaseProduct* patty = kitchen.products.CreateProduct(Meat, 0, INetEntity::NoUid);
    cooker.SetProduct(patty);
    EXPECT_NE(cooker.ActiveProcess(), nullptr);
    EXPECT_TRUE(cooker.IsSwappable(*patty));
    cooker.SetProduct(nullptr);
    BaseWare* grid = kitchen.wares.CreateWare(GrillGrid, INetEntity::NoUid);
    grid->SetProduct(patty);
    cooker.SetWare(grid);
    EXPECT_EQ(cooker.ActiveProcess(), nullptr);
    cooker.SetWare(nullptr);
    grid->SetProduct(nullptr);
    kitchen.wares.DestroyWare(grid);
    // Bread on an oven.
    auto& oven = kitchen.Place<HeaterDevice>(Oven, {3, 3});
    ASSERT_TRUE(kitchen.Use(kitchen.cook, breadBox));
    EXPECT_FALSE(kitchen.Use(kitchen.cook, oven));
    EXPECT_EQ(oven.HeaterState, HeaterDevice::StateType::HeaterEmpty);
    // Put there all the same (a server state can), the bread just lies on the oven.
    BaseProduct* bread = kitchen.cook.Product();
    kitchen.cook.SetProduct(nullptr);
    oven.SetProduct(bread);
    ASSERT_EQ(oven.ActiveProcess(), nullptr);
    kitchen.Run(1000);
    EXPECT_EQ(oven.Product(), bread);
    EXPECT_EQ(bread->Progress(), 0.0f);
}

TEST(Heater, CookedPattyPutOnAnOvenOnlyOverCooks) {
    HeaterKitchen kitchen;
    auto& cooker = kitchen.Place<HeaterDevice>(CookerNoWare, {2, 3});
    auto& oven = kitchen.Place<HeaterDevice>(Oven, {3, 3});
    BaseProduct* meat = kitchen.CarryMeatTo(cooker);
    kitchen.Run(6000);
    ASSERT_TRUE(kitchen.Use(kitchen.cook, cooker));
    kitchen.Run(1000);
    ASSERT_TRUE(kitchen.Use(kitchen.cook, oven));
    EXPECT_EQ(oven.HeaterState, HeaterDevice::StateType::HeaterReady);
    EXPECT_EQ(meat->GetProgressType(), ProgressType::TimerOver);
    EXPECT_FALSE(kitchen.HasTimer(meat->Uid(), TimerType::ProductProgressNormal));
    EXPECT_TRUE(kitchen.TimerOf(meat->Uid(), TimerType::ProductProgressOver).IsRunning());
}

TEST(Heater, ProcessWithoutOverTimeNeverBurns) {
    HeaterKitchen kitchen;
    auto& cooker = kitchen.Place<HeaterDevice>(TutorialCookerNoWare, {2, 3});
    BaseProduct* meat = kitchen.CarryMeatTo(cooker);
    kitchen.Run(60'000, 100);
    EXPECT_TRUE(DeviceKitchen::HasStage(meat, Meat, Fried));
    EXPECT_FALSE(DeviceKitchen::HasStage(meat, Meat, Burned));
    EXPECT_FALSE(kitchen.HasTimer(meat->Uid(), TimerType::ProductProgressOver));
    EXPECT_FALSE(cooker.Timer()) << "its look shows no cooking";
}

// A patty that may not be taken off half done cannot be swapped for another either: the cook keeps
// the raw one until the first is fried, and then the two change places.
TEST(Heater, KeepsAPattyItCooksFromACookWithAnotherUntilItIsDone) {
    HeaterKitchen kitchen;
    auto& cooker = kitchen.Place<HeaterDevice>(CookerNoWare, {2, 3});
    BaseProduct* first = kitchen.CarryMeatTo(cooker);
    ASSERT_NE(first, nullptr);
    kitchen.Run(3000);
    ASSERT_TRUE(kitchen.Use(kitchen.cook, kitchen.meatBox));
    BaseProduct* second = kitchen.cook.Product();
    EXPECT_FALSE(kitchen.Use(kitchen.cook, cooker));
    EXPECT_EQ(cooker.Product(), first);
    EXPECT_EQ(kitchen.cook.Product(), second);

    kitchen.Run(3000);
    ASSERT_TRUE(DeviceKitchen::HasStage(first, Meat, Fried));
    ASSERT_TRUE(kitchen.Use(kitchen.cook, cooker));
    EXPECT_EQ(cooker.Product(), second);
    EXPECT_EQ(kitchen.cook.Product(), first);
}

TEST(HeaterState, DiffersByHeaterStateAndClonesEqual) {
    Devices::HeaterDeviceState a;
    a.heaterState = HeaterDevice::StateType::HeaterCooking;
    auto b = a.Clone();
    EXPECT_TRUE(a.Equals(*b));
    a.heaterState = HeaterDevice::StateType::HeaterReady;
    EXPECT_FALSE(a.Equals(*b));
    Devices::BaseDeviceState plain;
    EXPECT_FALSE(a.Equals(plain));
}

}  // namespace
}  // namespace Zestory::Testing

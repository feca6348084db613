#include <gtest/gtest.h>

#include "kitchen/device_fixture.h"
#include "kitchen/devices/bowl_devices.h"
#include "kitchen/devices/customer_seat_device.h"
#include "kitchen/devices/generator_device.h"
#include "kitchen/devices/heater_device.h"
#include "kitchen/devices/mix_device.h"
#include "kitchen/devices/simple_devices.h"
#include "support/log_guard.h"

namespace Zestory::Testing {
namespace {

using namespace SvConfigCommon;
using Timers::TimerType;

SvConfigGame::Kitchens::DeviceGrade Grade(std::uint32_t timer, std::uint32_t costAddition) {
    SvConfigGame::Kitchens::DeviceGrade grade;
    grade.set_gradetype(GradeTypeQuality);
    grade.set_gradelevel(2);
    grade.mutable_params()->set_timer(timer);
    grade.mutable_params()->set_productcostaddition(costAddition);
    return grade;
}

// A grade replaces only what the process has: no timer stays no timer, and the price addition
// changes only where the process allows it.
TEST(DeviceController, GradesRewriteOnlyTheValuesAProcessHas) {
    auto config = Parse<SvConfigGame::DeviceConfig>(R"(
        ProcessesAggregator { DeviceProcessID: TimerProcess
          Processes { Timer: 0 ProductCostAddition: 1 }
          Processes { Timer: 8000 ProductCostAddition: 2 ProductCostAdditionEnabled: true }
          Processes { Timer: 1 TapCount: 1 TimerOver: 1 }
          Processes { TapCount: 0 } })");
    auto tapping = Grade(6000, 5);
    tapping.mutable_params()->set_tapcount(3);
    tapping.mutable_params()->set_timerover(9000);
    DeviceController::UpgradeDeviceConfig(*config, tapping);
    const auto& processes = config->processesaggregator(0).processes();
    EXPECT_EQ(processes[2].tapcount(), 3u) << "a process of one tap takes the grade's taps";
    EXPECT_EQ(processes[3].tapcount(), 0u);
    EXPECT_EQ(processes[2].timer(), 6000) << "a process of the shortest time takes the grade's";
    EXPECT_EQ(processes[2].timerover(), 9000) << "a process of the shortest over time takes the grade's";
    EXPECT_EQ(processes[3].timerover(), 0);
    tapping.mutable_params()->set_tapcount(1);
    DeviceController::UpgradeDeviceConfig(*config, tapping);
    EXPECT_EQ(processes[2].tapcount(), 1u) << "a grade of one tap is a grade too";
    EXPECT_EQ(processes[0].timer(), 0);
    EXPECT_EQ(processes[0].productcostaddition(), 1u);
    EXPECT_EQ(processes[1].timer(), 6000);
    EXPECT_EQ(processes[1].productcostaddition(), 5u);
    DeviceController::UpgradeDeviceConfig(*config, Grade(0, 0));
    EXPECT_EQ(processes[1].timer(), 6000);
    DeviceController::UpgradeDeviceConfig(*config, std::nullopt);
    EXPECT_EQ(processes[1].timer(), 6000);
}

TEST(DeviceController, AGradedDeviceCooksWithItsGradeAndShowsIt) {
    DeviceKitchen kitchen;
    auto& oven = kitchen.Place<HeaterDevice>(Oven, {2, 3}, std::nullopt, Grade(6000, 5));
    EXPECT_EQ(oven.GradeId, 2u);
    EXPECT_EQ(oven.Processes(TimerProcess)->front().timer.Value(), 6000);
    EXPECT_EQ(oven.Processes(TimerProcess)->front().productCostAddition.Value(), 5u);
    EXPECT_EQ(oven.ToString(), "[" + std::to_string(oven.Uid()) + "]Device_Oven");
    EXPECT_EQ(oven.GetCell(), kitchen.grid.GetCell(2, 3));
    EXPECT_TRUE(kitchen.grid.GetCell(2, 3)->device.Is(&oven));
}

// Seats reach their dirty-bowl table by link id; a seat made before its table has none until the
// level links every device once all exist, a seat made after it has it at once, and two tables of
// one link id give the first.
TEST(DeviceController, LinksSeatsAndWashersOnceAllDevicesExist) {
    DeviceKitchen kitchen(0, Parse<SvConfigGame::Environment>(R"(
        Devices { DeviceTypeID: CustomerSeat Position { x: 0 y: 8 } LinkID: 3 }
        Devices { DeviceTypeID: DirtyBowlTable Position { x: 1 y: 8 } LinkID: 3 }
        Devices { DeviceTypeID: DirtyBowlTable Position { x: 2 y: 8 } LinkID: 3 }
        Devices { DeviceTypeID: DishWasher Position { x: 3 y: 8 } LinkID: 0 }
        Devices { DeviceTypeID: BowlBox Position { x: 4 y: 8 } LinkID: 9 }
        Devices { DeviceTypeID: CustomerSeat Position { x: 5 y: 8 } LinkID: 3 })"));
    auto& seat = kitchen.Place<CustomerSeatDevice>(CustomerSeat, {0, 8});
    auto& first = kitchen.Place<DirtyBowlTableDevice>(DirtyBowlTable, {1, 8});
    kitchen.Place<DirtyBowlTableDevice>(DirtyBowlTable, {2, 8});
    auto& washer = kitchen.Place<DirtyBowlWasherDevice>(DishWasher, {3, 8});
    kitchen.Place<BowlBoxDevice>(BowlBox, {4, 8});
    EXPECT_FALSE(seat.LinkedDevice);
    auto& later = kitchen.Place<CustomerSeatDevice>(CustomerSeat, {5, 8});
    EXPECT_EQ(later.LinkedDirtyBowlTableDevice.Get(), &first);
    kitchen.devices.LinkDevices();
    EXPECT_TRUE(seat.LinkedDevice.Is(&first));
    EXPECT_EQ(seat.LinkedDirtyBowlTableDevice.Get(), &first);
    EXPECT_FALSE(washer.LinkedBowlBoxDevice);
}

TEST(DeviceController, SortsDevicesIntoItsListsAndLocksByType) {
    DeviceKitchen kitchen;
    kitchen.Place(EmptyTable, {0, 0});
    kitchen.Place(CustomerSeatLockable, {1, 8});
    kitchen.Place(TrashBox, {5, 8});
    kitchen.Place(Oven, {2, 3});
    kitchen.Place(ProductGenerator, {3, 0});
    EXPECT_EQ(kitchen.devices.Devices().size(), 5u);
    EXPECT_EQ(kitchen.devices.TableDevices().size(), 1u);
    {
        // An empty table configured with another role is no table: said, and not listed as one.
        ExpectLogError notATable("an empty table that is no table");
        kitchen.Place(EmptyTable, {4, 4}, std::nullopt, std::nullopt,
                      [](SvConfigGame::DeviceConfig& config) { config.set_deviceroleid(StandRole); });
        EXPECT_EQ(notATable.Count(), 1);
        EXPECT_EQ(kitchen.devices.TableDevices().size(), 1u);
    }
    EXPECT_EQ(kitchen.devices.Seats().size(), 1u);
    EXPECT_EQ(kitchen.devices.TrashBoxes().size(), 1u);
    EXPECT_EQ(kitchen.devices.Heaters().size(), 1u);
    EXPECT_EQ(kitchen.devices.Generators().size(), 1u);
    EXPECT_EQ(kitchen.devices.GetDevices(Oven).size(), 1u);
    kitchen.devices.LockDevice(Oven);
    EXPECT_TRUE(kitchen.devices.GetDevices(Oven).front()->IsLockedProductAndWare());
    kitchen.devices.UnlockDevice(Oven);
    EXPECT_FALSE(kitchen.devices.GetDevices(Oven).front()->IsLockedProductAndWare());
    ExpectLogError expected("Don't find device to lock. Id: Cooker");
    kitchen.devices.LockDevice(Cooker);
    EXPECT_EQ(expected.Count(), 1);
    // Released, it lists nothing any more, and its devices let go of what they held.
    auto& stove = kitchen.Place<HeaterDevice>(Cooker, {4, 3}, kitchen.Content(SvMessages::Ware, DrippingPan));
    ASSERT_NE(stove.Ware(), nullptr);
    stove.Ware()->SetProduct(kitchen.products.CreateProduct(Meat, 0, INetEntity::NoUid));
    ASSERT_NE(stove.ActiveProcess(), nullptr);
    auto& table = kitchen.Place<TableDevice>(EmptyTable, {5, 3});
    table.SetProduct(kitchen.products.CreateProduct(Bread, 0, INetEntity::NoUid));
    Trackable listener;
    stove.SetWareEvent.Add(listener, [](auto&&...) {});
    stove.SetProductEvent.Add(listener, [](auto&&...) {});
    stove.SetWareProductEvent.Add(listener, [](auto&&...) {});
    stove.SetWareAndCreateProcessEvent.Add(listener, [](auto&&...) {});
    stove.RunProcessEvent.Add(listener, [](auto&&...) {});
    kitchen.devices.Release();
    EXPECT_EQ(stove.SetWareEvent.Count(), 0u) << "nobody listens any more";
    EXPECT_EQ(stove.SetProductEvent.Count(), 0u);
    EXPECT_EQ(stove.SetWareProductEvent.Count(), 0u);
    EXPECT_EQ(stove.SetWareAndCreateProcessEvent.Count(), 0u);
    EXPECT_EQ(stove.RunProcessEvent.Count(), 0u);
    EXPECT_EQ(stove.Ware(), nullptr);
    EXPECT_EQ(table.Product(), nullptr);
    EXPECT_EQ(stove.ActiveProcess(), nullptr);
    EXPECT_EQ(stove.GetCell(), nullptr);
    EXPECT_EQ(stove.ToString(), "[" + std::to_string(stove.Uid()) + "]Device_") << "its configuration is gone";
    EXPECT_EQ(stove.Type(), DeviceTypeUnknown);
    EXPECT_TRUE(kitchen.devices.Devices().empty());
    EXPECT_TRUE(kitchen.devices.GetDevices(Oven).empty());
    EXPECT_TRUE(kitchen.devices.Seats().empty());
    EXPECT_TRUE(kitchen.devices.Heaters().empty());
    EXPECT_TRUE(kitchen.devices.TableDevices().empty());
    EXPECT_TRUE(kitchen.devices.TrashBoxes().empty());
    EXPECT_TRUE(kitchen.devices.Generators().empty());
    EXPECT_EQ(kitchen.presenter.calls.back(), "release views");
}

// A device is registered under the uid it is given and gets its view, turned as the cell says,
// before anything else; then the unpacking of an extra device, its progress bar, the view's
// listening, a conveyor's view, what it holds at the start, and its first look, in that order.
TEST(DeviceController, MakesEachDeviceWithItsViewInOrder) {
    DeviceKitchen kitchen;
    Devices::DeviceInfo info;
    info.Config = *kitchen.deviceConfigs.FindDevice(Oven);
    info.Rotation = 3;
    info.IsExtra = true;
    BaseDevice* oven = kitchen.devices.CreateDevice(std::move(info), *kitchen.grid.GetCell(2, 3), 40);
    ASSERT_NE(oven, nullptr);
    EXPECT_EQ(oven->Uid(), 40);
    EXPECT_EQ(kitchen.entities.GetEntity<BaseDevice>(40), oven);
    EXPECT_EQ(kitchen.presenter.calls,
              (std::vector<std::string>{"view 40 3", "unpack 40", "progress 40", "listen 40", "state 40"}));

    kitchen.presenter.calls.clear();
    SvMessages::Content content = kitchen.Content(SvMessages::Product, Meat);
    *content.mutable_content() = kitchen.Content(SvMessages::NextProduct, Bread);
    auto& conveyor = kitchen.Place<GeneratorDevice>(ProductGenerator, {3, 0}, content);
    const std::string id = std::to_string(conveyor.Uid());
    ASSERT_NE(conveyor.Product(), nullptr);
    ASSERT_NE(conveyor.NextProduct(), nullptr);
    EXPECT_EQ(conveyor.Product()->Uid(), std::int32_t(content.entityid()));
    EXPECT_EQ(conveyor.NextProduct()->Uid(), std::int32_t(content.content().entityid()));
    EXPECT_EQ(conveyor.NextProduct()->GetProductTypeID(), Bread);
    EXPECT_EQ(kitchen.presenter.calls,
              (std::vector<std::string>{"view " + id + " 0", "progress " + id, "listen " + id, "generator " + id,
                                        "hold " + id + " " + std::to_string(content.entityid()),
                                        "hold next " + id + " " + std::to_string(content.content().entityid()),
                                        "state " + id}));
}

// What a device is given goes into its view: a product shows its over-cooking bar only on a heater,
// and the device shows the product's place in its mix graph, or nothing once it is empty.
TEST(DeviceController, ShowsWhatADeviceHoldsAndOverCookingOnlyOnAHeater) {
    DeviceKitchen kitchen;
    auto& oven = kitchen.Place<HeaterDevice>(CookerNoWare, {2, 3});
    auto& table = kitchen.Place(EmptyTable, {0, 0});
    kitchen.presenter.calls.clear();
    BaseProduct* meat = kitchen.products.CreateProduct(Meat, 0, INetEntity::NoUid);
    BaseProduct* bread = kitchen.products.CreateProduct(Bread, 0, INetEntity::NoUid);
    oven.SetProduct(meat);
    table.SetProduct(bread);
    EXPECT_EQ(kitchen.presenter.calls,
              (std::vector<std::string>{
                  "hold with over-progress " + std::to_string(oven.Uid()) + " " + std::to_string(meat->Uid()),
                  "hold " + std::to_string(table.Uid()) + " " + std::to_string(bread->Uid())}));
    const auto placeOf = [](const BaseProduct* product) {
        const RouterHistory* first = product->GetMixRouter()->GetOtherHistory();
        return std::pair<std::uint32_t, std::uint64_t>(first->graph->MixGraphID(), first->currentVertex->buffer);
    };
    ASSERT_NE(placeOf(bread).first, 0u);
    EXPECT_EQ(kitchen.presenter.productStates[table.Uid()], placeOf(bread));
    EXPECT_EQ(kitchen.presenter.productStates[oven.Uid()], placeOf(meat));

    // The product controller reports a product that changed; a report without a device is dropped.
    kitchen.presenter.productStates.clear();
    kitchen.devices.OnProductUpdated(nullptr, bread);
    EXPECT_TRUE(kitchen.presenter.productStates.empty());
    kitchen.devices.OnProductUpdated(&table, bread);
    EXPECT_EQ(kitchen.presenter.productStates[table.Uid()], placeOf(bread));
    kitchen.devices.OnProductUpdated(&table, nullptr);
    EXPECT_EQ(kitchen.presenter.productStates[table.Uid()], std::make_pair(0u, std::uint64_t{0}));

    kitchen.presenter.calls.clear();
    table.SetProduct(nullptr);
    EXPECT_EQ(kitchen.presenter.productStates[table.Uid()], std::make_pair(0u, std::uint64_t{0}));
    EXPECT_TRUE(kitchen.presenter.calls.empty()) << "nothing to hold";
}

// A cook takes a device's ware before its product; an empty or unknown device gives nothing.
TEST(DeviceController, GivesADevicesWareBeforeItsProduct) {
    DeviceKitchen kitchen;
    auto& stove = kitchen.Place<HeaterDevice>(Cooker, {2, 3}, kitchen.Content(SvMessages::Ware, DrippingPan));
    auto& table = kitchen.Place(EmptyTable, {0, 0});
    ASSERT_NE(stove.Ware(), nullptr);
    EXPECT_EQ(stove.Ware()->Type(), DrippingPan);
    stove.Ware()->SetProduct(kitchen.products.CreateProduct(Meat, 0, INetEntity::NoUid));
    EXPECT_EQ(kitchen.devices.GetDeviceHoldable(stove.Uid()), stove.Ware());
    EXPECT_EQ(kitchen.devices.GetDeviceHoldable(table.Uid()), nullptr);
    table.SetProduct(kitchen.products.CreateProduct(Bread, 0, INetEntity::NoUid));
    EXPECT_EQ(kitchen.devices.GetDeviceHoldable(table.Uid()), table.Product());
    EXPECT_EQ(kitchen.devices.GetDeviceHoldable(999), nullptr);
}

// Every seat, lockable or not, keeps a served order's money for as long as the level says.
TEST(DeviceController, SeatsTakeTheLevelsMoneyLockTime) {
    DeviceKitchen kitchen(1500);
    auto& lockable = kitchen.Place<CustomerSeatDevice>(CustomerSeatLockable, {1, 8});
    auto& plain = kitchen.Place<CustomerSeatDevice>(CustomerSeat, {2, 8});
    EXPECT_EQ(lockable.MoneyLockTime, 1500);
    EXPECT_EQ(plain.MoneyLockTime, 1500);
}

// An extra device that was bought knows it is one, and its view plays the unpacking; others do not.
TEST(DeviceController, AnExtraDeviceIsUnpacked) {
    DeviceKitchen kitchen;
    BaseDevice& plain = kitchen.Place(Cooker, {2, 3});
    Devices::DeviceInfo info;
    info.Config = *kitchen.deviceConfigs.FindDevice(Cooker);
    info.IsExtra = true;
    BaseDevice* extra = kitchen.devices.CreateDevice(std::move(info), *kitchen.grid.GetCell(3, 3), INetEntity::NoUid);
    ASSERT_NE(extra, nullptr);
    EXPECT_TRUE(extra->IsExtra);
    EXPECT_FALSE(plain.IsExtra);
    EXPECT_EQ(kitchen.presenter.unpacked, std::vector<std::int32_t>{extra->Uid()});
}

TEST(DeviceController, ARoleWithoutADeviceKindMakesNoDevice) {
    DeviceKitchen kitchen;
    ExpectLogError expected("no device kind for the device role");
    Devices::DeviceInfo info;
    info.Config.set_devicetypeid(Wall);
    EXPECT_EQ(kitchen.devices.CreateDevice(info, *kitchen.grid.GetCell(0, 0), INetEntity::NoUid), nullptr);
    EXPECT_FALSE(kitchen.grid.GetCell(0, 0)->HasDevice());
}

// A view is refreshed only when what it shows changed; its animation steps every frame.
TEST(DeviceController, RefreshesAViewOnlyWhenItsDeviceChanged) {
    DeviceKitchen kitchen;
    auto& table = kitchen.Place(EmptyTable, {0, 0});
    const int shown = kitchen.presenter.visualStates[table.Uid()];
    EXPECT_EQ(shown, 1) << "a device is shown as it is made";
    kitchen.Frame(16);
    kitchen.Frame(16);
    EXPECT_EQ(kitchen.presenter.visualStates[table.Uid()], shown);
    EXPECT_EQ(kitchen.presenter.animations[table.Uid()], 2);
    table.SetProduct(kitchen.products.CreateProduct(Bread, 0, INetEntity::NoUid));
    kitchen.Frame(16);
    EXPECT_EQ(kitchen.presenter.visualStates[table.Uid()], shown + 1);
    EXPECT_NE(kitchen.presenter.productStates[table.Uid()].second, 0u);
    table.SetProduct(nullptr);
    EXPECT_EQ(kitchen.presenter.productStates[table.Uid()].second, 0u);
    EXPECT_EQ(kitchen.presenter.listened, std::vector<std::int32_t>{table.Uid()}) << "its view hears the table";

    // The next level's devices are compared with their own states, not with the last level's.
    kitchen.devices.Release();
    auto& next = kitchen.Place(Oven, {3, 3});
    kitchen.Frame(16);
    kitchen.Frame(16);
    EXPECT_EQ(kitchen.presenter.visualStates[next.Uid()], 1) << "shown once, as it was made";
}

TEST(BaseDevice, ProductEventsAndTheProcessChosenForIt) {
    DeviceKitchen kitchen;
    auto& oven = kitchen.Place<HeaterDevice>(Oven, {2, 3});
    std::vector<std::pair<std::int32_t, std::int32_t>> set;
    std::vector<std::pair<bool, bool>> runs;
    TestCook& cook = kitchen.Cook();
    oven.SetProductEvent.Add(cook,
                             [&](std::int32_t device, std::int32_t product) { set.emplace_back(device, product); });
    oven.RunProcessEvent.Add(cook, [&](bool run, bool quiet) { runs.emplace_back(run, quiet); });
    BaseProduct* bread = kitchen.products.CreateProduct(Bread, 0, INetEntity::NoUid);
    oven.SetProduct(bread);
    EXPECT_EQ(oven.ActiveProcess(), nullptr);
    EXPECT_EQ(runs.back(), std::make_pair(false, false));
    EXPECT_EQ(bread->Device(), &oven);
    oven.SetProduct(nullptr);
    EXPECT_EQ(set.back(), std::make_pair(oven.Uid(), INetEntity::NoUid));
    EXPECT_EQ(bread->Device(), nullptr);
    BaseProduct* meat = kitchen.products.CreateProduct(Meat, 0, INetEntity::NoUid);
    oven.SetProduct(meat);
    EXPECT_NE(oven.ActiveProcess(), nullptr);
    EXPECT_EQ(runs.back(), std::make_pair(true, false));
    oven.SetProduct(nullptr);
    EXPECT_EQ(oven.ActiveProcess(), nullptr);
    EXPECT_EQ(runs.back(), std::make_pair(false, false));
}

// A device knows the ware that its processes cook in; one whose processes take none is no container.
TEST(BaseDevice, KnowsTheWareItsProcessesCookIn) {
    const std::tuple<DeviceTypeID, bool, WareTypeID> cases[] = {{Cooker, true, DrippingPan},
                                                                {Grill, true, GrillGrid},
                                                                {CookerNoWare, false, WareNone},
                                                                {EmptyTable, false, WareNone}};
    DeviceKitchen kitchen;
    int x = 0;
    for (const auto& [type, container, ware] : cases) {
        const BaseDevice& device = kitchen.Place(type, {x++, 3});
        EXPECT_EQ(device.IsWareContainer, container) << DeviceTypeID_Name(type);
        EXPECT_EQ(device.ContainerWareType, ware) << DeviceTypeID_Name(type);
    }
}

// Only a missing process is an error to ask for the current one.
TEST(BaseDevice, AsksForTheCurrentProcessOnlyWhereItIsMissing) {
    DeviceKitchen kitchen;
    auto& cooker = kitchen.Place(CookerNoWare, {2, 3});
    cooker.SetProduct(kitchen.products.CreateProduct(Meat, 0, INetEntity::NoUid));
    EXPECT_EQ(cooker.GetCurrentProcess(), cooker.ActiveProcess());
    EXPECT_NE(cooker.GetCurrentProcess(), nullptr);
    ExpectLogError missing("Don't find current process!");
    cooker.SetProduct(nullptr);
    EXPECT_EQ(cooker.GetCurrentProcess(), nullptr);
    EXPECT_EQ(missing.Count(), 1);
}

// A pan shows cooking exactly while the product in it has a process on the device: put down with a
// raw patty, given one on the cooker, and not once it is taken off; a pan taken off no longer
// speaks for the cooker.
TEST(BaseDevice, APansCookingShowsOnlyWhileItsProductCooksOnTheDevice) {
    DeviceKitchen kitchen;
    auto& cooker = kitchen.Place(Cooker, {2, 3});
    auto& table = kitchen.Place(EmptyTable, {4, 3});
    BaseWare* pan = kitchen.wares.CreateWare(DrippingPan, INetEntity::NoUid);
    TestCook& cook = kitchen.Cook();
    std::vector<bool> runs;
    pan->RunProcessEvent.Add(cook, [&](bool run) { runs.push_back(run); });
    std::vector<std::int32_t> cookerHeard;
    cooker.SetWareProductEvent.Add(cook, [&](std::int32_t, std::int32_t product) { cookerHeard.push_back(product); });

    cooker.SetWare(pan);
    EXPECT_EQ(pan->Device(), &cooker);
    EXPECT_EQ(runs, std::vector<bool>{false}) << "an empty pan";
    BaseProduct* meat = kitchen.products.CreateProduct(Meat, 0, INetEntity::NoUid);
    pan->SetProduct(meat);
    EXPECT_EQ(runs, (std::vector<bool>{false, true})) << "a raw patty given on the cooker";
    cooker.SetWare(nullptr);
    EXPECT_EQ(pan->Device(), nullptr);
    EXPECT_EQ(runs, (std::vector<bool>{false, true, false})) << "taken off";
    cooker.SetWare(pan);
    EXPECT_EQ(runs, (std::vector<bool>{false, true, false, true})) << "put back with its patty";
    cooker.SetWare(nullptr);
    table.SetWare(pan);
    EXPECT_EQ(runs.back(), false) << "a table does not cook";

    cookerHeard.clear();
    pan->SetProduct(nullptr);
    pan->SetProduct(meat);
    EXPECT_TRUE(cookerHeard.empty()) << "the cooker let go of the pan";
}

TEST(BaseDevice, TakingTheProductOutOfTheWareKeepsTheProcess) {
    DeviceKitchen kitchen;
    auto& cooker = kitchen.Place<HeaterDevice>(Cooker, {2, 3}, kitchen.Content(SvMessages::Ware, DrippingPan));
    BaseWare* pan = cooker.Ware();
    pan->SetProduct(kitchen.products.CreateProduct(Meat, 0, INetEntity::NoUid));
    DeviceProcessContainer* process = cooker.ActiveProcess();
    ASSERT_NE(process, nullptr);
    std::vector<std::int32_t> wareProducts;
    TestCook& cook = kitchen.Cook();
    cooker.SetWareProductEvent.Add(cook, [&](std::int32_t, std::int32_t uid) { wareProducts.push_back(uid); });
    std::vector<std::pair<std::int32_t, std::int32_t>> chosen;
    cooker.SetWareAndCreateProcessEvent.Add(
        cook, [&](std::int32_t device, std::int32_t uid) { chosen.emplace_back(device, uid); });
    pan->SetProduct(nullptr);
    EXPECT_EQ(cooker.ActiveProcess(), process);
    EXPECT_EQ(wareProducts, std::vector<std::int32_t>{INetEntity::NoUid});
    BaseProduct* again = kitchen.products.CreateProduct(Meat, 0, INetEntity::NoUid);
    pan->SetProduct(again);
    EXPECT_EQ(chosen, (std::vector<std::pair<std::int32_t, std::int32_t>>{{cooker.Uid(), INetEntity::NoUid},
                                                                          {cooker.Uid(), again->Uid()}}));
    // Taken off and set down again, the pan tells of the product in it; not while a server state
    // is applied.
    wareProducts.clear();
    cooker.SetWare(nullptr);
    cooker.SetWare(pan);
    EXPECT_EQ(wareProducts, (std::vector<std::int32_t>{INetEntity::NoUid, again->Uid()}));
    kitchen.devices.Level().keepSilence = true;
    cooker.SetWare(nullptr);
    cooker.SetWare(pan);
    kitchen.devices.Level().keepSilence = false;
    EXPECT_EQ(wareProducts.size(), 2u);
}

// The state record that decides a view's refresh is read from the device as it stands.
TEST(BaseDeviceState, IsReadFromTheDeviceAsItStands) {
    DeviceKitchen kitchen;
    auto& box = kitchen.PlaceBox<BoxDevice>(MeatBox, {0, 0}, Meat);
    auto& oven = kitchen.Place<HeaterDevice>(CookerNoWare, {2, 3});
    TestCook& cook = kitchen.Cook();
    ASSERT_TRUE(kitchen.Use(cook, box));
    ASSERT_TRUE(kitchen.Use(cook, oven));
    BaseProduct* meat = oven.Product();
    ASSERT_NE(meat, nullptr);
    ASSERT_TRUE(oven.Timer().has_value());
    const Devices::BaseDeviceState& state = oven.GetState();
    EXPECT_EQ(state.productUid, meat->Uid());
    ASSERT_TRUE(state.timer.has_value());
    EXPECT_TRUE(Timers::Timer::IsSame(state.timer, oven.Timer()));
    EXPECT_EQ(state.timer->endTime, oven.Timer()->endTime);
    EXPECT_FALSE(state.speedBoosted);
    EXPECT_EQ(state.interactionsCounter, oven.InteractionCounter());
    oven.SetProduct(nullptr);
    EXPECT_EQ(oven.GetState().productUid, INetEntity::NoUid);
    EXPECT_TRUE(Timers::Timer::IsSame(oven.GetState().timer, oven.Timer()));
    oven.EnableSpeedBoost(1, 3000);
    EXPECT_TRUE(oven.GetState().speedBoosted) << "the state shows the speed boost";
    // A hidden product put on a device shows there.
    meat->SetVisible(false);
    oven.SetProduct(meat);
    EXPECT_TRUE(meat->IsVisible());
}

TEST(BaseDeviceState, ComparesProductsByUidWaresByIdentityAndTimersWithoutTheirTimes) {
    Devices::BaseDeviceState a;
    a.productUid = 4;
    a.timer = Timers::Timer{TimerType::ProductProgressNormal, 10, 20, 0, 4};
    auto b = a.Clone();
    b->timer->startTime = 15;
    b->timer->endTime = 99;
    EXPECT_TRUE(a.Equals(*b));
    b->interactionsCounter = 1;
    EXPECT_FALSE(a.Equals(*b));
    b = a.Clone();
    b->timer->pauseTime = 12;
    EXPECT_FALSE(a.Equals(*b));
}

// The fast-cooking booster: processes longer than the boosted time take that long while any
// cook's boost acts; the configured times come back when the last boost ends.
TEST(BaseDevice, SpeedBoostShortensLongProcessesUntilTheLastBoostEnds) {
    DeviceKitchen kitchen;
    auto& blender = kitchen.Place(MilkIceCreamBlender, {3, 0});
    auto& cooker = kitchen.Place(CookerNoWare, {2, 3});
    DeviceProcessContainer& cooking = cooker.Processes(TimerProcess)->front();
    DeviceProcessContainer& shaking = blender.Processes(TimerProcess)->at(1);
    ASSERT_EQ(cooking.timer.Value(), 6000);
    cooker.EnableSpeedBoost(1, 3000);
    blender.EnableSpeedBoost(1, 5000);
    EXPECT_EQ(cooking.timer.Value(), 3000);
    EXPECT_EQ(shaking.timer.Value(), 4000);
    EXPECT_EQ(blender.Processes(TimerProcess)->front().timer.Value(), 0);
    EXPECT_TRUE(cooker.IsSpeedBoosterApplied());
    cooker.EnableSpeedBoost(2, 1000);
    EXPECT_EQ(cooking.timer.Value(), 3000);
    cooker.DisableSpeedBoost(1);
    EXPECT_EQ(cooking.timer.Value(), 3000);
    cooker.DisableSpeedBoost(2);
    EXPECT_EQ(cooking.timer.Value(), 6000);
    EXPECT_FALSE(cooker.IsSpeedBoosterApplied());
}

// Only a process of some length that is not tapped runs a progress timer: a tapping process has
// none, nor has a process of no length (the blender's waiting for milk), which would end at once.
TEST(BaseDevice, OnlyAProcessOfSomeLengthAndNoTapsGetsAProgressTimer) {
    struct Case {
        DeviceTypeID device;
        DeviceProcessID group;
        std::size_t process;
        ProductTypeID product;
        bool timed;
    };
    const Case cases[] = {{SlicingTable, CounterProcess, 0, Salad, false},
                          {MilkIceCreamBlender, TimerProcess, 0, VanillaIceCream, false},
                          {MilkIceCreamBlender, TimerProcess, 1, VanillaIceCream, true}};
    for (const Case& c : cases) {
        DeviceKitchen kitchen;
        auto& device = kitchen.Place(c.device, {2, 2});
        DeviceProcessContainer& process = device.Processes(c.group)->at(c.process);
        BaseProduct* product = kitchen.products.CreateProduct(c.product, 0, INetEntity::NoUid);
        device.SetProduct(product);
        device.RunTimer(*product, process, kitchen.Now());
        EXPECT_EQ(kitchen.HasTimer(product->Uid(), TimerType::ProductProgressNormal), c.timed)
            << DeviceTypeID_Name(c.device) << " " << c.process;
        if (!c.timed) continue;
        const Timers::Timer timer = kitchen.TimerOf(product->Uid(), TimerType::ProductProgressNormal);
        EXPECT_EQ(timer.startTime, kitchen.Now());
        EXPECT_EQ(timer.endTime, kitchen.Now() + process.timer.Value());
    }
}

// A device that gathers one product per slot and merges them when its timer ends.
class TestMixDevice : public Devices::MixDevice {
public:
    using MixDevice::MixDevice;
    bool IsMixedProduct(const BaseProduct& product) const override { return product.GetRecipe() != RecipeNone; }
};

struct MixKitchen : DeviceKitchen {
    TestMixDevice device{devices.Level()};
    MixKitchen() {
        auto config = deviceConfigs.FindDevice(EmptyTable);
        device.Initialize(*config, *grid.GetCell(0, 0), false, 0);
        entities.AddEntity(device, INetEntity::NoUid);
        const ProductTypeID cones[] = {WaferCone};
        const ProductTypeID scoops[] = {VanillaIceCream, PistachioIceCream};
        device.AddMixVariantProducts(cones);
        device.AddMixVariantProducts(scoops);
    }
    BaseProduct* Make(ProductTypeID type) { return products.CreateProduct(type, 0, INetEntity::NoUid); }
};

TEST(MixDevice, FillsOneSlotPerProductAndMergesThemAtTheEnd) {
    MixKitchen kitchen;
    TestCook& cook = kitchen.Cook();
    BaseProduct* cone = kitchen.Make(WaferCone);
    EXPECT_TRUE(kitchen.device.AddProduct(*cone));
    EXPECT_FALSE(kitchen.device.AddProduct(*kitchen.Make(WaferCone)));
    EXPECT_FALSE(kitchen.device.IsReadyToMix());
    BaseProduct* scoop = kitchen.Make(PistachioIceCream);
    cook.SetProduct(scoop);
    ASSERT_TRUE(kitchen.device.TrySwap(cook, kitchen.Now()));
    EXPECT_TRUE(kitchen.device.IsReadyToMix());
    EXPECT_EQ(cook.Product(), nullptr);
    EXPECT_EQ(kitchen.device.Product(), scoop) << "the device shows what was put on it";
    kitchen.device.FinishTimer();
    ASSERT_EQ(kitchen.device.Products().size(), 1u);
    EXPECT_EQ(kitchen.device.Products().front().Get(), cone);
    EXPECT_EQ(cone->GetRecipe(), PistachioIceCreamWaferCone);
    // The finished mix goes to free hands.
    ASSERT_TRUE(kitchen.device.TrySwap(cook, kitchen.Now()));
    EXPECT_EQ(cook.Product(), cone);
    EXPECT_TRUE(kitchen.device.Products().empty());
    EXPECT_EQ(kitchen.device.Product(), nullptr);
    EXPECT_EQ(cone->Device(), nullptr);
}

// A finished mix changes places with a product in the cook's hands that fills one of its slots:
// the mix is then only in the hands, the product only in the device, and a second cook's empty
// hands find no mix left to take. A product that fits no slot leaves both sides as they were.
TEST(MixDevice, AHeldProductTakesTheFinishedMixsPlace) {
    MixKitchen kitchen;
    TestCook& cook = kitchen.Cook();
    TestCook& other = kitchen.Cook(2);
    BaseProduct* mixed = kitchen.Make(WaferCone);
    ASSERT_TRUE(kitchen.device.AddProduct(*mixed));
    ASSERT_TRUE(kitchen.device.AddProduct(*kitchen.Make(VanillaIceCream)));
    kitchen.device.FinishTimer();
    ASSERT_EQ(mixed->GetRecipe(), VanillaIceCreamWaferCone);

    BaseProduct* bread = kitchen.Make(Bread);
    cook.SetProduct(bread);
    EXPECT_FALSE(kitchen.device.TrySwap(cook, kitchen.Now()));
    EXPECT_EQ(cook.Product(), bread);
    ASSERT_EQ(kitchen.device.Products().size(), 1u);
    EXPECT_EQ(kitchen.device.Products().front().Get(), mixed);

    BaseProduct* cone = kitchen.Make(WaferCone);
    cook.SetProduct(cone);
    ASSERT_TRUE(kitchen.device.TrySwap(cook, kitchen.Now()));
    EXPECT_EQ(cook.Product(), mixed);
    ASSERT_EQ(kitchen.device.Products().size(), 1u);
    EXPECT_EQ(kitchen.device.Products().front().Get(), cone);
    EXPECT_EQ(kitchen.device.Product(), cone);
    EXPECT_EQ(cone->Device(), &kitchen.device);
    EXPECT_FALSE(kitchen.device.IsReadyToMix());
    EXPECT_FALSE(kitchen.device.TrySwap(other, kitchen.Now()));
    EXPECT_EQ(other.Product(), nullptr);
    EXPECT_EQ(kitchen.device.Products().size(), 1u);
}

TEST(MixDevice, HoldsADishWhosePiecesFillEverySlot) {
    MixKitchen kitchen;
    TestCook& cook = kitchen.Cook();
    auto& cones = kitchen.PlaceBox(WaferConeBox, {1, 0}, WaferCone);
    auto& vanilla = kitchen.PlaceBox(VanillaIceCreamBox, {2, 0}, VanillaIceCream);
    ASSERT_TRUE(kitchen.Use(cook, cones));
    ASSERT_TRUE(kitchen.Use(cook, vanilla));
    EXPECT_TRUE(kitchen.device.CanHold(*cook.Product()));
    EXPECT_FALSE(kitchen.device.CanHold(*kitchen.Make(WaferCone)));
    // A dish goes only onto an empty device: beside a cone it stays in the cook's hands.
    BaseProduct* dish = cook.Product();
    ASSERT_TRUE(kitchen.device.AddProduct(*kitchen.Make(WaferCone)));
    EXPECT_FALSE(kitchen.device.TrySwap(cook, kitchen.Now()));
    EXPECT_EQ(cook.Product(), dish);
    EXPECT_EQ(kitchen.device.Products().size(), 1u);
    MixKitchen empty;
    TestCook& other = empty.Cook();
    ASSERT_TRUE(empty.Use(other, empty.PlaceBox(WaferConeBox, {1, 0}, WaferCone)));
    ASSERT_TRUE(empty.Use(other, empty.PlaceBox(VanillaIceCreamBox, {2, 0}, VanillaIceCream)));
    BaseProduct* held = other.Product();
    ASSERT_TRUE(empty.device.TrySwap(other, empty.Now()));
    EXPECT_EQ(other.Product(), nullptr);
    ASSERT_EQ(empty.device.Products().size(), 1u);
    EXPECT_EQ(empty.device.Products().front().Get(), held);
}

}  // namespace
}  // namespace Zestory::Testing

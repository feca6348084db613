/*
 * Checks how an area sorts devices into lists, follows their products and wares through events,
 * and lets go of them again. Most tests first record a device's runtime data and hand the device
 * to the area, then change the device itself and read the effect from the area's lists. Disposal
 * is tried both before and after the devices' own end. The last test counts down one device's
 * timeout with no area involved.
 */
#include "bots/world/areas_device_aggregator.h"

#include <gtest/gtest.h>

#include <memory>

#include "bots/samples/sample_products.h"
#include "kitchen/device_fixture.h"
#include "kitchen/devices/customer_seat_device.h"

namespace Zestory::Bots {
namespace {

using namespace SvConfigCommon;
using Testing::DeviceKitchen;

struct AreaKitchen : DeviceKitchen {
    AreaKitchen() {
        // One cell lies in two zones, and its hash is their masks combined: 2 | 4 = 6. A table
        // placed here is filed as shared, one on (0, 0) as own.
        grid.GetCell(2, 2)->AreasMasks = {2, 4};
        grid.GetCell(2, 2)->AreasHash = 6;
    }
    BaseDevice& Shared() { return Place(EmptyTable, {2, 2}); }
    void Add(AreasDeviceAggregator& area, BaseDevice& device) {
        runtime.TryAdd(device.Uid(), DeviceRuntimeData(device));
        area.AddDevice(device);
    }

    AreaContext Context() { return {runtime, samples}; }

    DeviceRuntimeDataMap runtime;
    SampleProductsManager samples{mix, mix.RecipesConfig()};
};

TEST(AreasDeviceAggregator, FilesDevicesByKindAndFollowsTheirProducts) {
    AreaKitchen kitchen;
    AreasDeviceAggregator area(kitchen.Context());
    BaseDevice& shared = kitchen.Shared();
    BaseDevice& own = kitchen.Place(EmptyTable, {0, 0});
    BaseDevice& firstTrash = kitchen.Place(SvConfigCommon::TrashBox, {5, 0});
    BaseDevice& lastTrash = kitchen.Place(SvConfigCommon::TrashBox, {5, 1});
    BaseDevice& seat = kitchen.Place(CustomerSeat, {0, 8});
    for (BaseDevice* device : {&shared, &own, &firstTrash, &lastTrash, &seat}) kitchen.Add(area, *device);

    EXPECT_EQ(area.Devices.size(), 5u);
    EXPECT_EQ(area.TableDevices, (std::vector<BaseDevice*>{&shared, &own}));
    EXPECT_EQ(area.SharedTables, std::vector<BaseDevice*>{&shared});
    EXPECT_EQ(area.OwnTables, std::vector<BaseDevice*>{&own});
    // The area has a single trash box slot, and the box added later takes it.
    EXPECT_EQ(area.TrashBox, &lastTrash);
    ASSERT_EQ(area.CustomerSeats.size(), 1u);
    EXPECT_EQ(static_cast<BaseDevice*>(area.CustomerSeats[0]), &seat);
    EXPECT_TRUE(area.ProductDevices.empty());

    own.SetProduct(kitchen.products.CreateProduct(Meat, 0, INetEntity::NoUid));
    // Swapping meat for bread with no empty step between must leave one entry, not two.
    own.SetProduct(kitchen.products.CreateProduct(Bread, 0, INetEntity::NoUid));
    EXPECT_EQ(area.ProductDevices, std::vector<BaseDevice*>{&own});
    own.SetProduct(nullptr);
    EXPECT_TRUE(area.ProductDevices.empty());

    // Money on a table is not followed; a pan on a place that is not for wares is out of place.
    shared.SetWare(kitchen.wares.CreateWare(Money, INetEntity::NoUid));
    EXPECT_TRUE(area.OutOfPlaceWares.empty());
    own.SetWare(kitchen.wares.CreateWare(DrippingPan, INetEntity::NoUid));
    EXPECT_EQ(area.OutOfPlaceWares, std::vector<BaseDevice*>{&own});
    own.SetWare(nullptr);
    EXPECT_TRUE(area.OutOfPlaceWares.empty());
}

TEST(AreasDeviceAggregator, ReleasedAreaKeepsItsTablesAndStopsFollowingDevices) {
    AreaKitchen kitchen;
    auto area = std::make_unique<AreasDeviceAggregator>(kitchen.Context());
    BaseDevice& shared = kitchen.Shared();
    // Counted after the table is placed but before the area gets it, so the comparison after
    // disposal shows that the area removed as many listeners as it had added.
    const std::size_t listeners = shared.SetProductEvent.Count() + shared.SetWareEvent.Count();
    kitchen.Add(*area, shared);
    for (auto [type, at] : {std::pair{SlicingTable, Coord{0, 3}},
                            {CustomerSeat, Coord{0, 8}},
                            {BreadBox, Coord{1, 0}},
                            {ProductGenerator, Coord{3, 0}},
                            {Cooker, Coord{2, 3}}})
        kitchen.Add(*area, kitchen.Place(type, at));
    // Without these two checks, an empty list after disposal could also mean that nothing had been
    // filed.
    ASSERT_FALSE(area->SlicingDevices.empty());
    ASSERT_FALSE(area->EmptyWareContainers.empty()) << "the cooker without its pan";
    area->Dispose();
    EXPECT_TRUE(area->EmptyWareContainers.empty());
    EXPECT_TRUE(area->TableDevices.empty());
    EXPECT_TRUE(area->Devices.empty());
    EXPECT_TRUE(area->SlicingDevices.empty());
    EXPECT_TRUE(area->CustomerSeats.empty());
    EXPECT_TRUE(area->BoxDevices.empty());
    EXPECT_TRUE(area->GeneratorDevices.empty());
    // The shared tables are the exception: this list still holds the table, though the general
    // table list is already empty.
    EXPECT_EQ(area->SharedTables, std::vector<BaseDevice*>{&shared});
    shared.SetProduct(kitchen.products.CreateProduct(Meat, 0, INetEntity::NoUid));
    EXPECT_TRUE(area->ProductDevices.empty());
    EXPECT_EQ(shared.SetProductEvent.Count() + shared.SetWareEvent.Count(), listeners);
    // The devices outlive the released area: their events must reach nothing.
    area.reset();
    shared.SetProduct(nullptr);
}

// A bot's area may be let go after the level's devices are gone (the level ends first): it
// passes over them.
TEST(AreasDeviceAggregator, AnAreaReleasedAfterItsDevicesAreGoneLetsGoQuietly) {
    // Declared outside the block, so the area survives the kitchen and is left with pointers to
    // destroyed devices. Disposal must clear its lists without reading through them.
    std::unique_ptr<AreasDeviceAggregator> area;
    {
        AreaKitchen kitchen;
        area = std::make_unique<AreasDeviceAggregator>(kitchen.Context());
        kitchen.Add(*area, kitchen.Shared());
        kitchen.Add(*area, kitchen.Place(EmptyTable, {0, 0}));
    }
    EXPECT_NO_THROW(area->Dispose());
    EXPECT_TRUE(area->Devices.empty());
    EXPECT_TRUE(area->TableDevices.empty());
}

TEST(AreasDeviceAggregator, UnreachableDevicesAreNeverNearest) {
    AreaKitchen kitchen;
    AreasDeviceAggregator area(kitchen.Context());
    BaseDevice& table = kitchen.Shared();
    // A recognisable start value: a search that finds no path returns null and must leave the
    // caller's length alone, not write a -1 into it.
    std::int32_t length = 7;
    EXPECT_EQ(area.GetNearestPathLength(table, {0, 0}), -1);
    EXPECT_EQ(area.GetNearestDevice(nullptr, table, {0, 0}, length), nullptr);
    EXPECT_EQ(length, 7);
}

TEST(DeviceRuntimeData, TimeoutEndsOnTheFrameThatReachesZero) {
    AreaKitchen kitchen;
    DeviceRuntimeData data(kitchen.Shared());
    EXPECT_TRUE(data.IsFullyAvailable());
    data.SetInteractionTimeout(0.5f);
    // Four frames of 0.1 use up 0.4 of the 0.5, so the device is still held. After six, 0.6 has
    // passed, and the result does not hang on float rounding near zero.
    for (int frame = 0; frame < 4; ++frame) data.Update(0.1f);
    EXPECT_FALSE(data.IsFullyAvailable());
    data.Update(0.1f);
    data.Update(0.1f);
    EXPECT_TRUE(data.IsFullyAvailable());
    // Disabling works apart from the timeout: that has run out by now, yet the device is
    // unavailable again.
    data.DisableInteractions(true);
    EXPECT_FALSE(data.IsFullyAvailable());
    EXPECT_TRUE(data.IsDisabled());
}

}  // namespace
}  // namespace Zestory::Bots

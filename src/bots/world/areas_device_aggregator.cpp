/*
 * Files each device of an area into lists by what it is and what it holds, then keeps the content
 * lists current by listening to the device's product and ware events. AddDevice does the first
 * sorting and subscribes; the two handlers afterwards touch the lists that depend on a held
 * product or ware, while lists by type or role stay as first filed. The path helpers give walking
 * distances, with a negative length for unreachable, and apply one step of the nearest rule.
 * Dispose removes the callbacks, which capture this object, and empties the lists; the destructor
 * runs it as well.
 */
#include "bots/world/areas_device_aggregator.h"

#include <algorithm>

#include "bots/samples/sample_products.h"
#include "kitchen/devices/base_device.h"
#include "kitchen/devices/customer_seat_device.h"
#include "kitchen/devices/generator_device.h"
#include "kitchen/wares/base_ware.h"
#include "level/grid/cell.h"
#include "level/paths/path_finder.h"

namespace Zestory::Bots {

namespace {
using SvConfigCommon::DeviceTypeID;

template <class T>
void RemoveFirst(std::vector<T*>& list, const BaseDevice& device) {
    // Removes at most one entry and keeps the order of the others, since searches settle equal
    // distances by list order. A device that is not listed is no error.
    auto it = std::find(list.begin(), list.end(), &device);
    if (it != list.end()) list.erase(it);
}
}  // namespace

AreasDeviceAggregator::AreasDeviceAggregator(const AreaContext& context)
    : deviceRuntimeDatas(&context.deviceRuntimeDatas),
      samples(&context.samples),
      pathFinder(context.pathFinder),
      restrictionsConfig(context.restrictions) {}

AreasDeviceAggregator::~AreasDeviceAggregator() { Dispose(); }

// Appends without looking for an earlier entry, so a device has to be added once or the lists hold
// it twice.
void AreasDeviceAggregator::AddDevice(BaseDevice& levelDevice) {
    Devices.push_back(&levelDevice);
    if (levelDevice.Ware()) {
        (levelDevice.IsWareContainer ? WareContainers : OutOfPlaceWares).push_back(&levelDevice);
        wareDevices.push_back(&levelDevice);
    } else if (levelDevice.IsWareContainer) {
        EmptyWareContainers.push_back(&levelDevice);
    }
    if (levelDevice.Product()) ProductDevices.push_back(&levelDevice);
    const DeviceTypeID type = levelDevice.Type();
    if (type == SvConfigCommon::SlicingTable) SlicingDevices.push_back(&levelDevice);
    if (levelDevice.Role() == SvConfigCommon::Box) BoxDevices.push_back(&levelDevice);
    if (type == SvConfigCommon::EmptyTable) {
        TableDevices.push_back(&levelDevice);
        // A table without a cell counts as an own table. A cell with two masks makes it shared, a
        // cell with one does not.
        const Cell* cell = levelDevice.GetCell();
        (cell && cell->AreasMasks.size() >= 2 ? SharedTables : OwnTables).push_back(&levelDevice);
    }
    // The reference cast throws std::bad_cast when type and class disagree, so a device of this
    // type has to be a GeneratorDevice. The seats below follow the same rule.
    if (type == SvConfigCommon::ProductGenerator)
        GeneratorDevices.push_back(&dynamic_cast<GeneratorDevice&>(levelDevice));
    if (type == SvConfigCommon::CustomerSeat || type == SvConfigCommon::CustomerSeatLockable)
        CustomerSeats.push_back(&dynamic_cast<CustomerSeatDevice&>(levelDevice));
    if (type == SvConfigCommon::TrashBox) TrashBox = &levelDevice;

    BaseDevice* device = &levelDevice;
    levelDevice.SetProductEvent.Add(
        *this, [this, device](std::int32_t, std::int32_t productId) { OnDeviceSetProduct(*device, productId); });
    levelDevice.SetWareEvent.Add(
        *this, [this, device](std::int32_t, std::int32_t wareId) { OnDeviceSetWare(*device, wareId); });
    followed.emplace_back(levelDevice);
}

void AreasDeviceAggregator::OnDeviceSetProduct(BaseDevice& device, std::int32_t productId) {
    if (productId == INetEntity::NoUid) {
        std::erase(ProductDevices, &device);
    } else if (std::find(ProductDevices.begin(), ProductDevices.end(), &device) == ProductDevices.end()) {
        // Reached only when the device is not listed yet, so one product replacing another leaves
        // its place in the list unchanged.
        ProductDevices.push_back(&device);
    }
}

void AreasDeviceAggregator::OnDeviceSetWare(BaseDevice& device, std::int32_t wareId) {
    // Money left on seats is not followed. The device holds the new ware when it tells.
    if (wareId != INetEntity::NoUid && device.Ware() && device.Ware()->Type() == SvConfigCommon::Money) return;
    // The money test above lets an emptied seat through. Money that arrived by event was never
    // filed, so the removals then find nothing.
    if (wareId == INetEntity::NoUid) {
        RemoveFirst(wareDevices, device);
        if (!device.IsWareContainer)
            RemoveFirst(OutOfPlaceWares, device);
        else
            EmptyWareContainers.push_back(&device);
    } else {
        wareDevices.push_back(&device);
        if (!device.IsWareContainer)
            OutOfPlaceWares.push_back(&device);
        else
            RemoveFirst(EmptyWareContainers, device);
    }
}

std::int32_t AreasDeviceAggregator::GetNearestPathLength(const BaseDevice& device, Coord currentCoord) const {
    const Cell* cell = device.GetCell();
    if (!pathFinder || !cell) return -1;
    const Paths::CoordinatePath* path = pathFinder->FindNearestPath(currentCoord, cell->coord);
    // An existing path of size 0 still counts as reachable; callers test the sign, not for zero.
    return path ? std::int32_t(path->size()) : -1;
}

BaseDevice* AreasDeviceAggregator::GetNearestDevice(BaseDevice* currentDevice, BaseDevice& comparedDevice,
                                                    Coord position, std::int32_t& nearestLength) const {
    const std::int32_t length = GetNearestPathLength(comparedDevice, position);
    // With an incumbent at 5 steps, a device at 5 or at -1 leaves it in place and one at 4
    // replaces it. Without an incumbent nearestLength is not read.
    if (length < 0 || (currentDevice && length >= nearestLength)) return currentDevice;
    nearestLength = length;
    return &comparedDevice;
}

bool AreasDeviceAggregator::IsAvailable(const BaseDevice& device) const {
    return deviceRuntimeDatas->At(device.Uid()).IsFullyAvailable();
}

const std::vector<const SampleProduct*>& AreasDeviceAggregator::WantedSamples() const {
    return samples->AvailableSamples();
}

void AreasDeviceAggregator::Dispose() {
    // A teleport or the player's return releases the bot while the devices live on.
    for (Ref<BaseDevice>& device : followed)
        if (device) {
            device->SetProductEvent.RemoveAll(*this);
            device->SetWareEvent.RemoveAll(*this);
        }
    // Once this list is empty a second call has nothing to unsubscribe, so an explicit Dispose
    // followed by the destructor is fine.
    followed.clear();
    Devices.clear();
    ProductDevices.clear();
    SlicingDevices.clear();
    TableDevices.clear();
    CustomerSeats.clear();
    BoxDevices.clear();
    GeneratorDevices.clear();
    OutOfPlaceWares.clear();
    WareContainers.clear();
    wareDevices.clear();
    EmptyWareContainers.clear();
    // The neighbours are plain pointers: they are forgotten here, not destroyed.
    IntersectingAreas = {};
    AdjacentAreas = {};
}

}  // namespace Zestory::Bots

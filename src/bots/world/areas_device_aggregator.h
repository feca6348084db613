#pragma once
// A bot's view of one area of the kitchen: its devices indexed by role, type, ware and product,
// kept current from the devices' own events, and the neighbouring areas that the world model links
// to it. The searches that pick the device to walk to next read these lists; nothing here changes
// the kitchen.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "base/lifetime.h"
#include "base/ordered_map.h"
#include "level/grid/coord.h"

namespace Zestory {
class BaseDevice;
class CustomerSeatDevice;
class GeneratorDevice;
namespace Paths {
class PathFinderServer;
}
}  // namespace Zestory

namespace Zestory::Bots {

// The bot's own state for one device.
class DeviceRuntimeData {
public:
    explicit DeviceRuntimeData(BaseDevice& device) : device(&device) {}

    // No timeout running and not disabled. A timeout that ended slightly below 0 counts as over.
    bool IsFullyAvailable() const { return interactionTimeout <= 0 && !isDisabled; }
    bool IsDisabled() const { return isDisabled; }
    void SetInteractionTimeout(float seconds) { interactionTimeout = seconds; }
    void DisableInteractions(bool disable) { isDisabled = disable; }
    void ResetInteractionTimeOut() { interactionTimeout = 0; }
    void Update(float frameSeconds) {
        if (interactionTimeout > 0) interactionTimeout -= frameSeconds;
    }
    BaseDevice& Device() const { return *device; }

private:
    BaseDevice* device;
    // Seconds during which the bot leaves the device alone.
    float interactionTimeout = 0;
    bool isDisabled = false;
};

using DeviceRuntimeDataMap = OrderedMap<std::int32_t, DeviceRuntimeData>;

class AreasDeviceAggregator : public Trackable {
public:
    // `pathFinder` may be null (no level board): every device is then unreachable.
    AreasDeviceAggregator(DeviceRuntimeDataMap& deviceRuntimeDatas, Paths::PathFinderServer* pathFinder);
    ~AreasDeviceAggregator() override;
    AreasDeviceAggregator(const AreasDeviceAggregator&) = delete;

    // Files the device in every list it belongs to and follows its product and ware from now on.
    void AddDevice(BaseDevice& levelDevice);
    // Steps from the coordinate to the device's cell (its nearest free neighbour); -1 when unreachable.
    std::int32_t GetNearestPathLength(const BaseDevice& device, Coord currentCoord) const;
    // One step of the nearest-device rule: the compared device replaces the current one only when
    // it is reachable and strictly nearer; `nearestLength` follows the winner.
    BaseDevice* GetNearestDevice(BaseDevice* currentDevice, BaseDevice& comparedDevice, Coord position,
                                 std::int32_t& nearestLength) const;
    // The bot's runtime data of a device reports it free.
    bool IsAvailable(const BaseDevice& device) const;
    // Empties the lists and stops following the devices. OwnTables, SharedTables and TrashBox stay.
    void Dispose();

    std::vector<CustomerSeatDevice*> CustomerSeats;
    std::vector<BaseDevice*> SlicingDevices;
    std::vector<BaseDevice*> TableDevices;
    // Tables whose cell lies in two or more areas: where products change hands.
    std::vector<BaseDevice*> SharedTables;
    std::vector<BaseDevice*> OwnTables;
    std::vector<BaseDevice*> Devices;
    // The last trash box added; null when the area has none.
    BaseDevice* TrashBox = nullptr;
    std::vector<BaseDevice*> BoxDevices;
    OrderedMap<std::uint64_t, AreasDeviceAggregator*> IntersectingAreas;
    OrderedMap<std::uint64_t, AreasDeviceAggregator*> AdjacentAreas;
    // Devices holding a product of their own, not one inside a ware.
    std::vector<BaseDevice*> ProductDevices;
    // Devices that are no place for wares but hold one.
    std::vector<BaseDevice*> OutOfPlaceWares;
    // Ware places that held a ware when added; not kept current.
    std::vector<BaseDevice*> WareContainers;
    std::vector<BaseDevice*> EmptyWareContainers;
    std::vector<GeneratorDevice*> GeneratorDevices;

private:
    void OnDeviceSetProduct(BaseDevice& device, std::int32_t productId);
    void OnDeviceSetWare(BaseDevice& device, std::int32_t wareId);

    std::vector<BaseDevice*> wareDevices;
    std::vector<Ref<BaseDevice>> followed;
    DeviceRuntimeDataMap* deviceRuntimeDatas;
    Paths::PathFinderServer* pathFinder;
};

}  // namespace Zestory::Bots

#pragma once
// A bot's world model: the kitchen cut into areas (one aggregator each), which areas overlap and
// which touch, the bot's own state per device, and its sample-product manager. A kitchen without
// configured areas is one area, mask 0, that covers everything. Only the start area's lists are
// taken at start; the trash box follows the bot into whatever area it walks to.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "base/event.h"
#include "base/lifetime.h"
#include "base/ordered_map.h"
#include "bots/samples/sample_products.h"
#include "bots/world/areas_device_aggregator.h"
#include "level/grid/grid.h"

namespace Zestory::Bots {

// What the world model needs of the bot that owns it.
class IBotAreaHost {
public:
    virtual ~IBotAreaHost() = default;
    // The area the bot is in now: one of the masks of a cell it stands on.
    virtual std::uint64_t AreaMask() const = 0;
    // Raised with the new mask after the bot stored it.
    Event<std::uint64_t> AreaChangedEvent;
};

// A cell built without masks names no area.
inline constexpr std::uint64_t NoAreaMask = ~std::uint64_t{0};

class CharacterCoopAvailableItemsController : public Trackable {
public:
    // `grid` gives the cells and the adjacency; `pathFinder` may be null.
    CharacterCoopAvailableItemsController(std::span<BaseDevice* const> levelDevices, IBotAreaHost& bot,
                                          const Grid& grid, Paths::PathFinderServer* pathFinder,
                                          const MixController& mixController,
                                          const SvConfigGame::ConfigRecipes& recipes);
    ~CharacterCoopAvailableItemsController() override;
    CharacterCoopAvailableItemsController(const CharacterCoopAvailableItemsController&) = delete;

    void Start();
    void Stop();
    // Advances every device timeout by the frame's length.
    void Update(float frameSeconds);
    // Nothing for an absent device.
    void SetInteractionTimeout(BaseDevice* device, float seconds);
    void DisableInteractions(BaseDevice* device, bool disable);
    void Dispose();

    AreasDeviceAggregator& Area(std::uint64_t mask) { return *Areas.At(mask); }

    IBotAreaHost* Bot = nullptr;
    // The start area's own lists (empty until Start).
    const std::vector<CustomerSeatDevice*>* CustomerSeats = nullptr;
    const std::vector<BaseDevice*>* SlicingDevices = nullptr;
    const std::vector<BaseDevice*>* EmptyTableDevices = nullptr;
    const std::vector<BaseDevice*>* SharedTableDevices = nullptr;
    const std::vector<BaseDevice*>* OwnTableDevices = nullptr;
    const std::vector<BaseDevice*>* Devices = nullptr;
    const std::vector<BaseDevice*>* ProductDevices = nullptr;
    // The current area's trash box; null when it has none.
    BaseDevice* TrashBox = nullptr;
    DeviceRuntimeDataMap DeviceRuntimeDatas;
    // In the order the masks were first met, cell by cell.
    OrderedMap<std::uint64_t, std::unique_ptr<AreasDeviceAggregator>> Areas;
    std::unique_ptr<SampleProductsManager> SampleProductManager;

private:
    void InitializeAreas(const Grid& grid, Paths::PathFinderServer* pathFinder);
    void SetAdjacentAreas(const std::vector<std::uint64_t>& from, const std::vector<std::uint64_t>& to);
    void SetDevicesToAreas(std::span<BaseDevice* const> levelDevices);
    void OnBotAreaChanged(std::uint64_t areaMask);
};

}  // namespace Zestory::Bots

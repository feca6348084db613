/*
 * Builds the bot's view of the level once, in the constructor, and afterwards hands out parts of
 * it. The masks of the grid's cells give the areas and the links between them, and the devices are
 * then sorted into the areas their cells belong to. Start takes pointers to the lists of the area
 * the bot is in and subscribes to its area changes, after which only the trash box is renewed.
 * Dispose drops all these pointers before the areas go, and the list getters then return empty
 * lists.
 */
#include "bots/world/available_items_controller.h"

#include <algorithm>
#include <stdexcept>

#include "kitchen/devices/base_device.h"
#include "level/grid/cell.h"

namespace Zestory::Bots {

CharacterCoopAvailableItemsController::CharacterCoopAvailableItemsController(const WorldModelLevel& level,
                                                                             IBotAreaHost& bot)
    : bot(&bot) {
    for (BaseDevice* device : level.devices)
        if (!deviceRuntimeDatas.TryAdd(device->Uid(), DeviceRuntimeData(*device)))
            throw std::logic_error("two devices share uid " + std::to_string(device->Uid()));
    // The areas measure devices against the plans, so the plans come first.
    sampleProductManager = std::make_unique<SampleProductsManager>(level.mixController, level.recipes);
    InitializeAreas(level.grid,
                    AreaContext{deviceRuntimeDatas, *sampleProductManager, level.pathFinder, level.restrictions});
    // Must follow InitializeAreas: it walks the areas that exist and would place no device if
    // there were none yet.
    SetDevicesToAreas(level.devices);
}

CharacterCoopAvailableItemsController::~CharacterCoopAvailableItemsController() { Dispose(); }

void CharacterCoopAvailableItemsController::InitializeAreas(const Grid& grid, const AreaContext& context) {
    for (const Cell& cell : grid.Cells())
        for (std::uint64_t mask : cell.AreasMasks)
            if (mask != NoAreaMask && !areas.Contains(mask))
                areas.Set(mask, std::make_unique<AreasDeviceAggregator>(context));
    // A second pass over the cells, because the links point at aggregators that must all exist by
    // now.
    for (const Cell& cell : grid.Cells()) {
        if (cell.AreasMasks.size() < 2) continue;
        for (auto& [key, area] : areas) {
            // A cell with masks 1 and 2 and hash 3 links area 1 to 2 and area 2 to 1; area 4 is
            // passed over, since 4 & 3 is 0.
            if (key == cell.AreasHash || (key & cell.AreasHash) == 0) continue;
            for (std::uint64_t mask : cell.AreasMasks)
                if (mask != key && !area->IntersectingAreas.Contains(mask))
                    area->IntersectingAreas.Set(mask, areas.At(mask).get());
        }
    }
    // Row 0 starts no pair.
    for (int x = 0; x < grid.Width(); ++x)
        for (int y = 1; y < grid.Height(); ++y) {
            const Cell* cell = grid.GetCell(x, y);
            if (!cell) continue;
            // Looking only towards higher x and y meets a pair of neighbours once. Two calls are
            // needed for it, since SetAdjacentAreas writes only to the areas of its first
            // argument.
            for (const Cell* next : {grid.GetCell(x + 1, y), grid.GetCell(x, y + 1)})
                if (next) {
                    SetAdjacentAreas(next->AreasMasks, cell->AreasMasks);
                    SetAdjacentAreas(cell->AreasMasks, next->AreasMasks);
                }
        }
}

void CharacterCoopAvailableItemsController::SetAdjacentAreas(const std::vector<std::uint64_t>& from,
                                                             const std::vector<std::uint64_t>& to) {
    for (std::uint64_t a : from)
        for (std::uint64_t b : to) {
            if (a == b) continue;
            auto& adjacent = areas.At(a)->AdjacentAreas;
            if (!adjacent.Contains(b)) adjacent.Set(b, areas.At(b).get());
        }
}

void CharacterCoopAvailableItemsController::SetDevicesToAreas(std::span<BaseDevice* const> levelDevices) {
    for (auto& [key, area] : areas)
        for (BaseDevice* device : levelDevices) {
            const Cell* cell = device->GetCell();
            if (!cell) continue;
            // The equality serves mask 0: 0 & anything is 0, so the first test alone would leave
            // that area without devices. With hash 3 the device goes into both area 1 and area 2.
            const bool belongs = (cell->AreasHash & key) != 0 || cell->AreasHash == key;
            if (belongs && std::find(area->Devices.begin(), area->Devices.end(), device) == area->Devices.end())
                area->AddDevice(*device);
        }
}

void CharacterCoopAvailableItemsController::Start() {
    AreasDeviceAggregator& area = BotArea();
    customerSeats = &area.CustomerSeats;
    slicingDevices = &area.SlicingDevices;
    trashBox = area.TrashBox;
    emptyTableDevices = &area.TableDevices;
    sharedTableDevices = &area.SharedTables;
    ownTableDevices = &area.OwnTables;
    devices = &area.Devices;
    productDevices = &area.ProductDevices;
    bot->AreaChangedEvent.Add(*this, &CharacterCoopAvailableItemsController::OnBotAreaChanged);
}

void CharacterCoopAvailableItemsController::Stop() {
    if (bot) bot->AreaChangedEvent.Remove(*this, &CharacterCoopAvailableItemsController::OnBotAreaChanged);
}

// The mask in the argument is ignored: BotArea reads it from the bot, so the bot must have stored
// it before raising the event.
void CharacterCoopAvailableItemsController::OnBotAreaChanged(std::uint64_t) { trashBox = BotArea().TrashBox; }

const std::vector<CustomerSeatDevice*>& CharacterCoopAvailableItemsController::CustomerSeats() const {
    return customerSeats ? *customerSeats : noSeats;
}

AreasDeviceAggregator& CharacterCoopAvailableItemsController::BotArea() const {
    if (!bot) throw std::logic_error("the bot's world model was released");
    return Area(bot->AreaMask());
}

void CharacterCoopAvailableItemsController::Update(float frameSeconds) {
    for (auto& [uid, data] : deviceRuntimeDatas) data.Update(frameSeconds);
}

DeviceRuntimeData& CharacterCoopAvailableItemsController::RuntimeDataOf(const BaseDevice& device) {
    DeviceRuntimeData* data = deviceRuntimeDatas.Find(device.Uid());
    if (!data) throw std::out_of_range("no runtime data for device " + device.ToString());
    return *data;
}

void CharacterCoopAvailableItemsController::SetInteractionTimeout(BaseDevice* device, float seconds) {
    if (device) RuntimeDataOf(*device).SetInteractionTimeout(seconds);
}

void CharacterCoopAvailableItemsController::DisableInteractions(BaseDevice* device, bool disable) {
    if (device) RuntimeDataOf(*device).DisableInteractions(disable);
}

void CharacterCoopAvailableItemsController::Dispose() {
    // Unsubscribing needs the bot pointer, so it comes before that is cleared. The aggregators are
    // all disposed before any is destroyed, as they hold plain pointers to each other. A second
    // call, such as the destructor's after an explicit Dispose, finds no bot and no areas left.
    Stop();
    for (auto& [mask, area] : areas) area->Dispose();
    trashBox = nullptr;
    bot = nullptr;
    // The lists belong to the aggregators, which go now.
    customerSeats = nullptr;
    slicingDevices = emptyTableDevices = sharedTableDevices = ownTableDevices = devices = productDevices = nullptr;
    deviceRuntimeDatas.Clear();
    areas.Clear();
}

}  // namespace Zestory::Bots

#include "bots/world/available_items_controller.h"

#include <algorithm>
#include <stdexcept>

#include "kitchen/devices/base_device.h"
#include "level/grid/cell.h"

namespace Zestory::Bots {

CharacterCoopAvailableItemsController::CharacterCoopAvailableItemsController(std::span<BaseDevice* const> levelDevices,
                                                                             IBotAreaHost& bot, const Grid& grid,
                                                                             Paths::PathFinderServer* pathFinder,
                                                                             const MixController& mixController,
                                                                             const SvConfigGame::ConfigRecipes& recipes)
    : Bot(&bot) {
    for (BaseDevice* device : levelDevices)
        if (!DeviceRuntimeDatas.TryAdd(device->Uid(), DeviceRuntimeData(*device)))
            throw std::logic_error("two devices share uid " + std::to_string(device->Uid()));
    InitializeAreas(grid, pathFinder);
    SetDevicesToAreas(levelDevices);
    SampleProductManager = std::make_unique<SampleProductsManager>(mixController, recipes);
}

CharacterCoopAvailableItemsController::~CharacterCoopAvailableItemsController() { Dispose(); }

void CharacterCoopAvailableItemsController::InitializeAreas(const Grid& grid, Paths::PathFinderServer* pathFinder) {
    for (const Cell& cell : grid.Cells())
        for (std::uint64_t mask : cell.AreasMasks)
            if (mask != NoAreaMask && !Areas.Contains(mask))
                Areas.Set(mask, std::make_unique<AreasDeviceAggregator>(DeviceRuntimeDatas, pathFinder));
    for (const Cell& cell : grid.Cells()) {
        if (cell.AreasMasks.size() < 2) continue;
        for (auto& [key, area] : Areas) {
            if (key == cell.AreasHash || (key & cell.AreasHash) == 0) continue;
            for (std::uint64_t mask : cell.AreasMasks)
                if (mask != key && !area->IntersectingAreas.Contains(mask))
                    area->IntersectingAreas.Set(mask, Areas.At(mask).get());
        }
    }
    // Row 0 starts no pair.
    for (int x = 0; x < grid.Width(); ++x)
        for (int y = 1; y < grid.Height(); ++y) {
            const Cell* cell = grid.GetCell(x, y);
            if (!cell) continue;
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
            auto& adjacent = Areas.At(a)->AdjacentAreas;
            if (!adjacent.Contains(b)) adjacent.Set(b, Areas.At(b).get());
        }
}

void CharacterCoopAvailableItemsController::SetDevicesToAreas(std::span<BaseDevice* const> levelDevices) {
    for (auto& [key, area] : Areas)
        for (BaseDevice* device : levelDevices) {
            const Cell* cell = device->GetCell();
            if (!cell) continue;
            const bool belongs = (cell->AreasHash & key) != 0 || cell->AreasHash == key;
            if (belongs && std::find(area->Devices.begin(), area->Devices.end(), device) == area->Devices.end())
                area->AddDevice(*device);
        }
}

void CharacterCoopAvailableItemsController::Start() {
    AreasDeviceAggregator& area = Area(Bot->AreaMask());
    CustomerSeats = &area.CustomerSeats;
    SlicingDevices = &area.SlicingDevices;
    TrashBox = area.TrashBox;
    EmptyTableDevices = &area.TableDevices;
    SharedTableDevices = &area.SharedTables;
    OwnTableDevices = &area.OwnTables;
    Devices = &area.Devices;
    ProductDevices = &area.ProductDevices;
    Bot->AreaChangedEvent.Add(*this, &CharacterCoopAvailableItemsController::OnBotAreaChanged);
}

void CharacterCoopAvailableItemsController::Stop() {
    if (Bot) Bot->AreaChangedEvent.Remove(*this, &CharacterCoopAvailableItemsController::OnBotAreaChanged);
}

void CharacterCoopAvailableItemsController::OnBotAreaChanged(std::uint64_t) {
    TrashBox = Area(Bot->AreaMask()).TrashBox;
}

void CharacterCoopAvailableItemsController::Update(float frameSeconds) {
    for (auto& [uid, data] : DeviceRuntimeDatas) data.Update(frameSeconds);
}

void CharacterCoopAvailableItemsController::SetInteractionTimeout(BaseDevice* device, float seconds) {
    if (device) DeviceRuntimeDatas.Find(device->Uid())->SetInteractionTimeout(seconds);
}

void CharacterCoopAvailableItemsController::DisableInteractions(BaseDevice* device, bool disable) {
    if (device) DeviceRuntimeDatas.Find(device->Uid())->DisableInteractions(disable);
}

void CharacterCoopAvailableItemsController::Dispose() {
    Stop();
    for (auto& [mask, area] : Areas) area->Dispose();
    TrashBox = nullptr;
    Bot = nullptr;
    // The lists belong to the aggregators, which go now.
    CustomerSeats = nullptr;
    SlicingDevices = EmptyTableDevices = SharedTableDevices = OwnTableDevices = Devices = ProductDevices = nullptr;
    DeviceRuntimeDatas = {};
    Areas = {};
}

}  // namespace Zestory::Bots

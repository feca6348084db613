// The searches of an area that do not depend on the bot's plans: money, boxes, wares, tables,
// products being processed, recipes and dirty bowls.

#include "bots/samples/sample_products.h"
#include "bots/world/areas_device_aggregator.h"
#include "bots/world/mix_terms.h"
#include "kitchen/devices/bowl_devices.h"
#include "kitchen/devices/customer_seat_device.h"
#include "kitchen/devices/generator_device.h"
#include "kitchen/wares/base_ware.h"

namespace Zestory::Bots {

using namespace MixTerms;

namespace {

bool IsEmptyTable(const BaseDevice& table) { return !table.ProductEntry() && !table.Ware(); }

// The product inside the device's ware when the ware holds one, else its own.
BaseProduct* HeldProduct(const BaseDevice& device) {
    if (device.Ware() && device.Ware()->Product()) return device.Ware()->Product();
    return device.Product();
}

}  // namespace

// Looks at the seats directly because OnDeviceSetWare keeps arriving money out of the ware lists.
// Any ware on a seat counts; its type is not tested.
BaseDevice* AreasDeviceAggregator::FindMoneyDevice(std::uint32_t characterId) {
    for (CustomerSeatDevice* seat : CustomerSeats)
        if (seat->Ware() && seat->CanInterrupt(characterId)) return seat;
    return nullptr;
}

BaseDevice* AreasDeviceAggregator::FindNearestBoxDevice(std::uint32_t characterId, Coord current,
                                                        const BaseProduct& product) {
    // The product is identified by its vertex in its first graph, and the boxes are compared in
    // that graph alone. A product without a vertex matches no box.
    const MixVertex* vertex = FirstVertex(product);
    if (!vertex) return nullptr;
    const int graphIndex = vertex->graph->GraphIndex();
    return NearestOf(*this, BoxDevices, current, [&](BaseDevice& box) {
        if (!box.CanInterrupt(characterId)) return false;
        // A box that makes nothing on a timer hands out nothing.
        const std::vector<DeviceProcessContainer>* timerProcesses = box.Processes(SvConfigCommon::TimerProcess);
        if (!timerProcesses) return false;
        for (const DeviceProcessContainer& process : *timerProcesses) {
            const std::uint64_t added = BufferIn(process.addedBuffers, graphIndex);
            // The first process that adds something in this graph decides for the whole box, match
            // or not. For a product with buffer 4, processes adding 0, 2 and 4 reject the box
            // because of the 2, while 0 and 4 accept it.
            if (added != 0) return added == vertex->buffer;
        }
        return false;
    });
}

BaseDevice* AreasDeviceAggregator::FindEmptyInputProductDevice(std::uint32_t characterId, Coord current,
                                                               const SampleProduct& sample) {
    const int graphIndex = sample.Graph.GraphIndex();
    return NearestOf(*this, Devices, current, [&](BaseDevice& device) {
        if (device.ProductEntry() || !device.CanInterrupt(characterId)) return false;
        for (const auto& [id, processes] : device.ProcessContainers())
            for (const DeviceProcessContainer& process : processes) {
                const std::uint64_t added = BufferIn(process.addedBuffers, graphIndex);
                // An empty input list means the device needs no ingredient. The test against 0
                // keeps out processes that add nothing in this graph, as an empty set of pieces
                // would be contained in any sample. For a sample 0110, a process adding 0010
                // qualifies and one adding 1000 does not.
                if (process.InputProducts().empty() && added != 0 && IsContained(added, sample.Buffer)) return true;
            }
        return false;
    });
}

BaseDevice* AreasDeviceAggregator::FindOutOfPlaceWare(Coord current) {
    return NearestOf(*this, OutOfPlaceWares, current, [](BaseDevice& device) {
        const BaseWare* ware = device.Ware();
        // A ware without a product qualifies, and so does one whose product stands at 0. Any
        // overcooking above 0, such as 0.1, leaves the ware where it is.
        return ware && !(ware->Product() && ware->Product()->OverCookProgress() > 0);
    });
}

BaseDevice* AreasDeviceAggregator::FindNearestEmptyWareContainer(Coord current, SvConfigCommon::WareTypeID wareTypeId) {
    if (EmptyWareContainers.empty()) return nullptr;
    return NearestOf(*this, EmptyWareContainers, current,
                     [&](BaseDevice& device) { return device.ContainerWareType == wareTypeId; });
}

// Distance plays no part, so this can be true while FindNearestEmptyWareContainer returns null
// because no matching place can be reached.
bool AreasDeviceAggregator::HasEmptyWareContainer(SvConfigCommon::WareTypeID wareTypeId) const {
    for (const BaseDevice* device : EmptyWareContainers)
        if (device->ContainerWareType == wareTypeId) return true;
    return false;
}

// Takes the first table in filing order without asking for a path, so the result may be out of the
// bot's reach.
BaseDevice* AreasDeviceAggregator::FindFirstEmptyTable() const {
    for (BaseDevice* table : TableDevices)
        if (IsEmptyTable(*table)) return table;
    return nullptr;
}

BaseDevice* AreasDeviceAggregator::FindNearestEmptyTable(Coord current, std::uint64_t includeAreaHash) const {
    return FindNearestEmptyTable(TableDevices, current, includeAreaHash);
}

BaseDevice* AreasDeviceAggregator::FindNearestEmptyTable(std::span<BaseDevice* const> tables, Coord current,
                                                         std::uint64_t includeAreaHash) const {
    // The searches for a nearest empty table all end here with different lists and masks, so a
    // change to these conditions affects own, shared and intersecting tables alike.
    return NearestOf(*this, tables, current, [&](BaseDevice& table) {
        return IsEmptyTable(table) && IsAvailable(table) && IsIncluded(table, includeAreaHash);
    });
}

BaseDevice* AreasDeviceAggregator::FindNearestOwnEmptyTable(Coord current) const {
    return FindNearestEmptyTable(OwnTables, current, NoAreaMask);
}

BaseDevice* AreasDeviceAggregator::FindNearestSharedEmptyTable(Coord current) const {
    return FindNearestEmptyTable(SharedTables, current, NoAreaMask);
}

BaseDevice* AreasDeviceAggregator::FindBestIntersectingTable(Coord current, std::uint64_t areaHash,
                                                             const BaseProduct& activeProduct) const {
    if (BaseDevice* empty = FindNearestEmptyTable(TableDevices, current, areaHash)) return empty;
    const RouterHistory* held = FirstHistory(activeProduct);
    // Occupied tables are taken in list order; neither distance nor availability is tested for
    // them. A table that holds a ware but no product of its own is passed over.
    for (BaseDevice* table : TableDevices) {
        if (!Meets(CellHash(*table), areaHash) || !table->Product()) continue;
        // Without a mix history the held product has nothing to combine by, so the first occupied
        // table in the area will do. The same holds below for a lying product unknown to the held
        // one's graph.
        if (!held) return table;
        const int graphIndex = held->graph->GraphIndex();
        const GraphRouterHistory* lying = HistoryIn(*table->Product(), graphIndex);
        if (!lying) return table;
        const std::uint64_t lyingBuffer = lying->GetFirst().currentVertex->buffer;
        const std::uint64_t heldBuffer = held->currentVertex->buffer;
        // Either side knowing the mix is enough to rule the table out, hence both are asked. A
        // table with an equal product is passed over too.
        if (lyingBuffer == heldBuffer || held->CanMix(lyingBuffer) || lying->GetFirst().CanMix(heldBuffer)) continue;
        return table;
    }
    return nullptr;
}

BaseDevice* AreasDeviceAggregator::FindDeviceWithReadyProduct(float processProgress) const {
    for (BaseDevice* device : Devices) {
        const BaseProduct* product = HeldProduct(*device);
        const DeviceProcessContainer* process = device->ActiveProcess();
        if (!product || !process) continue;
        const MixVertex* vertex = FirstVertex(*product);
        if (!vertex) continue;
        const int graphIndex = vertex->graph->GraphIndex();
        const std::uint64_t added = BufferIn(process->addedBuffers, graphIndex);
        const std::uint64_t over = BufferIn(process->overBuffers, graphIndex);
        // Readiness is read from the pieces. With added 010 and over 110, a product 001 is not
        // ready, 011 is, and 111 is already over-processed and skipped by the next test.
        if (added == 0 || !IsContained(added, vertex->buffer)) continue;
        // An over buffer of 0 means the process has no such stage in this graph. Without the first
        // half of the test the empty buffer would count as contained and hide every ready product.
        if (over != 0 && IsContained(over, vertex->buffer)) continue;
        // The comparison is strict: with a limit of 0.5 a product at exactly 0.5 is not returned
        // yet.
        if (product->OverCookProgress() > processProgress) return device;
    }
    return nullptr;
}

BaseDevice* AreasDeviceAggregator::FindBurntProduct(Coord current, std::uint64_t targetArea) const {
    return NearestOf(*this, Devices, current, [&](BaseDevice& device) {
        // Products inside wares count as well as those lying on the device itself. Burnt begins at
        // an overcook progress of 1.
        const BaseProduct* product = HeldProduct(device);
        return product && product->OverCookProgress() >= 1 && !CellListsMask(device, targetArea);
    });
}

BaseDevice* AreasDeviceAggregator::FindSlicingProductDevice(Coord current) const {
    return NearestOf(*this, SlicingDevices, current, [&](BaseDevice& device) {
        // The process has to be active: an unfinished product on a slicing table with no process
        // running is not returned.
        return device.Product() && device.ActiveProcess() && device.Product()->Progress() < 1 && IsAvailable(device);
    });
}

BaseDevice* AreasDeviceAggregator::FindDeviceContainsRecipe(std::uint32_t characterId, Coord current,
                                                            SvConfigCommon::RecipeTypeID recipeTypeId,
                                                            std::uint64_t transferAreaMask) {
    // Lying products go first whatever the distance, so a far one wins over a generator next to
    // the bot. The list is kept by events, yet the product is tested again before its recipe is
    // read.
    BaseDevice* lying = NearestOf(*this, ProductDevices, current, [&](BaseDevice& device) {
        return device.CanInterrupt(characterId) && device.Product() && device.Product()->GetRecipe() == recipeTypeId &&
               IsAvailable(device) && PassesTransfer(device, transferAreaMask);
    });
    if (lying) return lying;
    // Conveyors pass everything along, whatever the area.
    return NearestOf(*this, GeneratorDevices, current, [&](GeneratorDevice& generator) {
        // A generator is judged by the product it will give next and has to be idle; one with an
        // active process is skipped even when that product matches.
        return generator.CanInterrupt(characterId) && !generator.ActiveProcess() && IsAvailable(generator) &&
               generator.NextProduct() && generator.NextProduct()->GetRecipe() == recipeTypeId;
    });
}

BaseDevice* AreasDeviceAggregator::FindDeviceContainsRecipeOnTable(std::uint32_t characterId, Coord current,
                                                                   SvConfigCommon::RecipeTypeID recipeTypeId,
                                                                   std::uint64_t transferAreaMask) {
    // Applies the tests of FindDeviceContainsRecipe to tables alone and has no generators to fall
    // back on, so null means that no reachable table qualifies.
    return NearestOf(*this, TableDevices, current, [&](BaseDevice& table) {
        return table.CanInterrupt(characterId) && table.Product() && table.Product()->GetRecipe() == recipeTypeId &&
               IsAvailable(table) && PassesTransfer(table, transferAreaMask);
    });
}

BaseDevice* AreasDeviceAggregator::FindNearestDeviceWithDirtyBowl(Coord currentPos) const {
    return NearestOf(*this, Devices, currentPos, [](BaseDevice& device) {
        // A dynamic_cast of a null pointer gives null, so devices without a product need no test
        // of their own.
        return dynamic_cast<const IceCreamDirtyBowlProduct*>(device.Product()) != nullptr;
    });
}

BaseDevice* AreasDeviceAggregator::FindNearestWasherDevice(Coord currentPos) const {
    return NearestOf(*this, Devices, currentPos, [](BaseDevice& device) {
        // The washer is recognised by its class. Whether it is busy or available is not looked at,
        // so a caller that cares has to ask separately.
        return dynamic_cast<const Devices::DirtyBowlWasherDevice*>(&device) != nullptr;
    });
}

}  // namespace Zestory::Bots

// The world model's searches. Most ask the aggregator of the bot's current area; those that look
// beyond it combine the aggregators of the areas that overlap the bot's, in their insertion order.

#include "actors/customers/customer.h"
#include "bots/world/available_items_controller.h"
#include "bots/world/mix_terms.h"
#include "kitchen/devices/customer_seat_device.h"

namespace Zestory::Bots {

using namespace MixTerms;

BaseDevice* CharacterCoopAvailableItemsController::FindMoneyDevice() {
    return BotArea().FindMoneyDevice(CharacterId());
}

BaseDevice* CharacterCoopAvailableItemsController::FindNearestBoxDevice(const BaseProduct* product) {
    return product ? BotArea().FindNearestBoxDevice(CharacterId(), Position(), *product) : nullptr;
}

BaseDevice* CharacterCoopAvailableItemsController::FindDeviceContainsRecipe(SvConfigCommon::RecipeTypeID recipeTypeId,
                                                                            std::uint64_t transferAreaMask) {
    return BotArea().FindDeviceContainsRecipe(CharacterId(), Position(), recipeTypeId, transferAreaMask);
}

BaseDevice* CharacterCoopAvailableItemsController::FindDeviceContainsRecipeOnTable(
    SvConfigCommon::RecipeTypeID recipeTypeId, std::uint64_t transferAreaMask) {
    return BotArea().FindDeviceContainsRecipeOnTable(CharacterId(), Position(), recipeTypeId, transferAreaMask);
}

// Counts orders, not customers: a customer with two unfinished recipes of the wanted type adds
// two. The area comes from the given hash, so it need not be the bot's own.
std::int32_t CharacterCoopAvailableItemsController::GetOrdersCountInArea(SvConfigCommon::RecipeTypeID recipeTypeId,
                                                                         std::uint64_t areaHash) const {
    std::int32_t count = 0;
    for (const CustomerSeatDevice* seat : Area(areaHash).CustomerSeats) {
        const Customer* customer = seat->GetCustomer();
        if (!customer || customer->IsMoving()) continue;
        for (const SvMessages::Recipe& recipe : customer->RecipeStates())
            if (!recipe.isdone() && recipe.typeid_() == recipeTypeId) ++count;
    }
    return count;
}

// Takes the open orders of the given area and subtracts the matching products already lying on
// tables that the bot's area shares with it. Three open orders and one such product give 2; one
// order and two products give -1, so the result can be negative.
std::int32_t CharacterCoopAvailableItemsController::GetNecessaryRecipesCountInIntersectionArea(
    SvConfigCommon::RecipeTypeID recipeTypeId, std::uint64_t areaHash) {
    std::int32_t count = GetOrdersCountInArea(recipeTypeId, areaHash);
    for (const BaseDevice* table : BotArea().TableDevices)
        if (table->Product() && Meets(CellHash(*table), areaHash) && table->Product()->GetRecipe() == recipeTypeId)
            --count;
    return count;
}

BaseDevice* CharacterCoopAvailableItemsController::FindSlicingProductDevice() {
    return BotArea().FindSlicingProductDevice(Position());
}

BaseDevice* CharacterCoopAvailableItemsController::FindEmptyInputProductDevice(const SampleProduct& sample) {
    return BotArea().FindEmptyInputProductDevice(CharacterId(), Position(), sample);
}

// Searches the bot's own product devices on behalf of each overlapping area in turn. A product
// must be free to take, not yet within the other area, and able to cross over a table between the
// two; the other area's aggregator then chooses among the candidates.
BaseDevice* CharacterCoopAvailableItemsController::FindProductForDeviceOutsideArea(const SampleProduct& sample) {
    AreasDeviceAggregator& area = BotArea();
    const int graphIndex = sample.Graph.GraphIndex();
    for (auto& [key, other] : area.IntersectingAreas) {
        // Starts afresh for each area, so candidates of different areas are not compared: the
        // first area with a hit decides, even if a later one has a better product.
        BaseDevice* best = nullptr;
        for (BaseDevice* device : area.ProductDevices) {
            BaseProduct* product = device->Product();
            if (!product || !device->CanInterrupt(CharacterId())) continue;
            if (IsBox(*device) && !area.CanPickProductFromBox(*product)) continue;
            // A device whose cell already lists the other area's mask is left out, since its
            // product needs no table to get there. A running process rules a device out too.
            if (!area.IsAvailable(*device) || device->ActiveProcess() || CellListsMask(*device, key)) continue;
            if (!other->FindBestIntersectingTable(Position(), bot->AreaMask(), *product)) continue;
            const GraphRouterHistory* history = HistoryIn(*product, graphIndex);
            if (!history || !CanLeadTo(*history->GetFirst().currentVertex, sample.Buffer)) continue;
            best = other->FindGreatestProductDevice(CharacterId(), Position(), *device, sample, *history, best, false,
                                                    bot->AreaMask());
        }
        if (best) return best;
    }
    return nullptr;
}

BaseDevice* CharacterCoopAvailableItemsController::FindProductForDevice(const SampleProduct& sample) {
    return BotArea().FindProductForDevice(CharacterId(), Position(), sample);
}

BaseDevice* CharacterCoopAvailableItemsController::FindDeviceForMix(const BaseProduct& product,
                                                                    const SampleProduct& sample) {
    return BotArea().FindDeviceForMix(CharacterId(), Position(), product, sample, NoAreaMask);
}

BaseDevice* CharacterCoopAvailableItemsController::FindDeviceForMixInIntersectingArea(const BaseProduct& product,
                                                                                      const SampleProduct& sample) {
    if (!HistoryIn(product, sample.Graph.GraphIndex())) return nullptr;
    for (auto& [key, other] : BotArea().IntersectingAreas)
        if (BaseDevice* device = other->FindDeviceForMix(CharacterId(), Position(), product, sample, bot->AreaMask()))
            return device;
    return nullptr;
}

// Returns the key of the first overlapping area with a seat holding that customer, so a seat
// shared by several of them yields the earliest key. NoAreaMask means that no such seat was found;
// test for it before using the result as an area.
std::uint64_t CharacterCoopAvailableItemsController::FindCustomerAreaMaskInIntersectionArea(std::int32_t customerId) {
    for (auto& [key, other] : BotArea().IntersectingAreas)
        for (const CustomerSeatDevice* seat : other->CustomerSeats)
            if (seat->GetCustomer() && seat->GetCustomer()->Uid() == customerId) return key;
    return NoAreaMask;
}

BaseDevice* CharacterCoopAvailableItemsController::FindDeviceForSetProduct(const GraphRouterHistory& history,
                                                                           const SampleProduct& sample) {
    return BotArea().FindDeviceForSetProduct(CharacterId(), Position(), history, sample, NoAreaMask);
}

// The result is a table for the handover, not the device that will take the product. Each
// overlapping area first names a fitting device, and the hash of that device's cell becomes the
// target for choosing the table. An area with a device but no usable table does not end the
// search.
BaseDevice* CharacterCoopAvailableItemsController::FindDeviceForSetProductInIntersectingArea(
    const GraphRouterHistory& history, const SampleProduct& sample) {
    for (auto& [key, other] : BotArea().IntersectingAreas) {
        BaseDevice* device =
            other->FindDeviceForSetProduct(CharacterId(), Position(), history, sample, bot->AreaMask());
        if (!device) continue;
        if (BaseDevice* table = FindBestIntersectionTable(history, CellHash(*device))) return table;
    }
    return nullptr;
}

BaseDevice* CharacterCoopAvailableItemsController::FindProductToMix(const SampleProduct& sample) {
    return BotArea().FindProductToMix(CharacterId(), Position(), sample, NoAreaMask);
}

// Finds a partly made product in the bot's area that can still become the sample and can be passed
// on over a table. The device and the out parameter are set together: a non-null result comes with
// the key of the area to pass it to, and null comes with NoAreaMask.
BaseDevice* CharacterCoopAvailableItemsController::FindDeviceWithRequiredProduct(const SampleProduct& sample,
                                                                                 std::uint64_t& intersectingAreaHash) {
    intersectingAreaHash = NoAreaMask;
    AreasDeviceAggregator& area = BotArea();
    if (!sample.Vertex || area.GetRemainingSamplesCount(*sample.Vertex, -1) <= 0) return nullptr;
    const int graphIndex = sample.Graph.GraphIndex();
    BaseDevice* result = nullptr;
    for (BaseDevice* device : area.ProductDevices) {
        BaseProduct* product = device->Product();
        if (!product || !device->CanInterrupt(CharacterId())) continue;
        const MixVertex* vertex = VertexIn(*product, graphIndex);
        if (!vertex || (IsBox(*device) && !area.CanPickProductFromBox(*product))) continue;
        // The product must still have mixes ahead of it and hold nothing foreign to the sample.
        // With a sample buffer of 0b0111, a product buffer of 0b0101 passes because the union
        // stays 0b0111; 0b1001 fails because the union becomes 0b1111.
        if (vertex->mixOutTransitions.empty() || !CanLeadTo(*vertex, sample.Buffer) || !area.IsAvailable(*device) ||
            !IsContained(vertex->buffer, sample.Buffer))
            continue;
        // A later qualifying device replaces an earlier one.
        for (auto& [key, other] : area.IntersectingAreas) {
            if (CellListsMask(*device, key)) continue;
            if (other->FindBestIntersectingTable(Position(), bot->AreaMask(), *product)) {
                intersectingAreaHash = key;
                result = device;
                // Leaves only the loop over areas: the first fitting area is settled for this
                // device, and the outer loop goes on to the next one.
                break;
            }
        }
    }
    return result;
}

BaseDevice* CharacterCoopAvailableItemsController::FindFirstEmptyTable() { return BotArea().FindFirstEmptyTable(); }

BaseDevice* CharacterCoopAvailableItemsController::FindNearestEmptyTable() {
    return BotArea().FindNearestEmptyTable(Position(), NoAreaMask);
}

BaseDevice* CharacterCoopAvailableItemsController::FindNearestOwnEmptyTable() {
    return BotArea().FindNearestOwnEmptyTable(Position());
}

BaseDevice* CharacterCoopAvailableItemsController::FindNearestSharedEmptyTable() {
    return BotArea().FindNearestSharedEmptyTable(Position());
}

BaseDevice* CharacterCoopAvailableItemsController::FindDeviceWithReadyProduct(float processProgress) {
    return BotArea().FindDeviceWithReadyProduct(processProgress);
}

BaseDevice* CharacterCoopAvailableItemsController::FindDeviceWithReadyProductOtherAreas(float processProgress) {
    // Walks the controller's whole area list, not just the areas that overlap the bot's. The first
    // one that reports a device wins, with no comparison of distance.
    for (auto& [key, other] : areas)
        if (key != bot->AreaMask())
            if (BaseDevice* device = other->FindDeviceWithReadyProduct(processProgress)) return device;
    return nullptr;
}

BaseDevice* CharacterCoopAvailableItemsController::FindBurntProduct() {
    AreasDeviceAggregator& area = BotArea();
    BaseDevice* burnt = area.FindBurntProduct(Position(), NoAreaMask);
    // Two cases end here: nothing is burnt, which returns null, or this area has its own trash
    // box, so the product need not be carried elsewhere.
    if (!burnt || area.TrashBox) return burnt;
    // No trash box here: a burnt product outside an overlapping area that has one.
    for (auto& [key, other] : area.IntersectingAreas)
        if (other->TrashBox)
            if (BaseDevice* device = area.FindBurntProduct(Position(), key)) return device;
    // Also reached when burnt products exist but no overlapping area has a trash box, so null does
    // not prove that nothing is burnt.
    return nullptr;
}

BaseDevice* CharacterCoopAvailableItemsController::FindIntersectingEmptyTable(std::uint64_t targetAreaHash) {
    // Takes the first match in list order, not the nearest. A table that holds only a ware counts
    // as occupied.
    for (BaseDevice* table : BotArea().TableDevices)
        if (!table->ProductEntry() && !table->Ware() && Meets(CellHash(*table), targetAreaHash)) return table;
    return nullptr;
}

// An empty table is preferred even if an occupied one is nearer; only without one does the nearest
// available table in the target area qualify, whatever lies on it. The caller must be ready for an
// occupied table.
BaseDevice* CharacterCoopAvailableItemsController::FindBestIntersectionTable(std::uint64_t targetAreaHash) {
    if (BaseDevice* empty = FindIntersectingNearestEmptyTable(targetAreaHash)) return empty;
    AreasDeviceAggregator& area = BotArea();
    return NearestOf(area, area.TableDevices, Position(), [&](BaseDevice& table) {
        return area.IsAvailable(table) && Meets(CellHash(table), targetAreaHash);
    });
}

BaseDevice* CharacterCoopAvailableItemsController::FindBestIntersectionTable(const GraphRouterHistory& productHistory,
                                                                             std::uint64_t targetAreaHash) {
    // Read before the search for an empty table, so the history needs at least one candidate with
    // a vertex even when an empty table exists.
    const std::uint64_t carried = productHistory.GetFirst().currentVertex->buffer;
    if (BaseDevice* empty = FindIntersectingNearestEmptyTable(targetAreaHash)) return empty;
    AreasDeviceAggregator& area = BotArea();
    return NearestOf(area, area.TableDevices, Position(), [&](BaseDevice& table) {
        if (!table.Product() || !area.IsAvailable(table) || !Meets(CellHash(table), targetAreaHash)) return false;
        const GraphRouterHistory* lying = HistoryIn(*table.Product(), productHistory.graph->GraphIndex());
        // A product that is not in the carried product's graph has nothing to mix with there, so
        // its table qualifies at once.
        if (!lying) return true;
        const std::uint64_t lyingBuffer = lying->GetFirst().currentVertex->buffer;
        // Mixing is asked in both directions, and a yes from either side rules the table out.
        // Equal compositions are refused as well: carried 0b01 over lying 0b01 fails on the
        // comparison even if neither side can mix.
        return !lying->GetFirst().CanMix(carried) && lyingBuffer != carried &&
               !productHistory.GetFirst().CanMix(lyingBuffer);
    });
}

BaseDevice* CharacterCoopAvailableItemsController::FindIntersectingNearestEmptyTable(std::uint64_t targetAreaHash) {
    return BotArea().FindNearestEmptyTable(Position(), targetAreaHash);
}

BaseDevice* CharacterCoopAvailableItemsController::FindOutOfPlaceWare() {
    return BotArea().FindOutOfPlaceWare(Position());
}

BaseDevice* CharacterCoopAvailableItemsController::FindNearestEmptyWareContainer(
    SvConfigCommon::WareTypeID wareTypeId) {
    return BotArea().FindNearestEmptyWareContainer(Position(), wareTypeId);
}

BaseDevice* CharacterCoopAvailableItemsController::FindNearestDeviceWithDirtyBowl() {
    return BotArea().FindNearestDeviceWithDirtyBowl(Position());
}

BaseDevice* CharacterCoopAvailableItemsController::FindNearestWasherDevice() {
    return BotArea().FindNearestWasherDevice(Position());
}

}  // namespace Zestory::Bots

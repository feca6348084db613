/*
 * Finds the device for each mixing step in CanExecute, keeps it in TargetDevice, taps it in
 * Execute and lets go of it in Dispose, so Execute relies on a preceding successful CanExecute.
 * The outside-area variants first make sure that the customer's seat shares no area with the bot,
 * then apply the common limits, then look for an intersection table. Picking up and putting down
 * are separate tasks, and each repeats these checks with the state of its own moment.
 */
#include "bots/tasks/mix_tasks.h"

#include <algorithm>

#include "actors/characters/base_character.h"
#include "kitchen/devices/base_device.h"
#include "kitchen/mix/mix_graph.h"
#include "kitchen/mix/mix_router.h"
#include "kitchen/products/base_product.h"

namespace Zestory::Bots::Tasks {
namespace {

// Null means that the graph has no list, which callers read as no restriction. This includes index
// -1, which GraphIndex returns when there is no sample.
const std::vector<ExcludedBuffer>* ExcludedIn(const SampleDataContainer& data, int graphIndex) {
    if (graphIndex < 0 || std::size_t(graphIndex) >= data.ExcludedMixBuffers.size()) return nullptr;
    return &data.ExcludedMixBuffers[std::size_t(graphIndex)];
}

// The first history's buffer stands for the whole product when products are compared; an empty
// history yields 0, as there is no first entry to read.
std::uint64_t FirstBuffer(const GraphRouterHistory& history) {
    return history.histories.empty() ? 0 : history.GetFirst().currentVertex->buffer;
}

}  // namespace

bool OutsideAreaRules::IsExcludedProduct(const SampleDataContainer& data, int graphIndex,
                                         const GraphRouterHistory& history) {
    const std::vector<ExcludedBuffer>* excluded = ExcludedIn(data, graphIndex);
    if (!excluded) return false;
    // One matching candidate is enough. Entries with a non-zero count are limits and are left to
    // HasMaxProducts.
    for (const RouterHistory& candidate : history.histories)
        for (const ExcludedBuffer& entry : *excluded)
            if (entry.Count == 0 && entry.Buffer == candidate.currentVertex->buffer) return true;
    return false;
}

bool OutsideAreaRules::HasMaxProducts(const SampleDataContainer& data, int graphIndex,
                                      const GraphRouterHistory& history, IBotTaskHost& bot) {
    const std::vector<ExcludedBuffer>* excluded = ExcludedIn(data, graphIndex);
    if (!excluded || history.histories.empty()) return false;
    // Stays -1 while no candidate has a limit. If several have one, the last candidate decides:
    // limits 2 and then 4 give 4.
    std::int32_t limit = -1;
    for (const RouterHistory& candidate : history.histories) {
        const auto entry = std::find_if(excluded->begin(), excluded->end(), [&](const ExcludedBuffer& e) {
            return e.Count != 0 && e.Buffer == candidate.currentVertex->buffer;
        });
        if (entry != excluded->end()) limit = entry->Count;
    }
    if (limit < 0) return false;
    const auto* own = bot.AvailableItems().Areas().Find(bot.AreaMask());
    if (!own || !*own) return false;
    const std::uint64_t first = FirstBuffer(history);
    const int graph = history.graph->GraphIndex();
    // The count runs on from area to area. With a limit of 2, a single table whose cell lies in
    // two intersecting areas reaches it alone.
    std::int32_t count = 0;
    // Counted across the intersecting areas, each table once per area its cell lies in.
    for (const auto& [key, area] : (*own)->IntersectingAreas) {
        for (const BaseDevice* table : (*own)->TableDevices) {
            const BaseProduct* product = table->ProductEntry();
            const Cell* cell = table->GetCell();
            if (!product || !cell ||
                std::find(cell->AreasMasks.begin(), cell->AreasMasks.end(), key) == cell->AreasMasks.end())
                continue;
            // A product that has no history in this graph is not counted, whatever else it could
            // be mixed into.
            const GraphRouterHistory* onTable = HistoryIn(product, graph);
            if (onTable && FirstBuffer(*onTable) == first) ++count;
        }
        if (count >= limit) return true;
    }
    return false;
}

bool TakeProductForMixTask::CanExecute() {
    if (!HandsEmpty()) return false;
    TargetDevice = Bot()->AvailableItems().FindProductToMix(*Sample());
    return bool(TargetDevice);
}

void TakeProductForMixTask::Execute() {
    BaseTask::Execute();
    TapOrFinish(TargetDevice.Get());
}

void TakeProductForMixTask::Dispose() {
    TargetDevice.Reset();
    SampleTask::Dispose();
}

// Without data there is nothing to exclude, so the answer is false; HasMaxProducts behaves alike.
bool TakeProductForMixOutsideAreaTask::IsExcludedProduct(const GraphRouterHistory& history) const {
    return Data && OutsideAreaRules::IsExcludedProduct(*Data, GraphIndex(), history);
}

bool TakeProductForMixOutsideAreaTask::HasMaxProducts(const GraphRouterHistory& history) const {
    return Data && Bot() && OutsideAreaRules::HasMaxProducts(*Data, GraphIndex(), history, *Bot());
}

bool TakeProductForMixOutsideAreaTask::CanExecute() {
    if (!HandsEmpty()) return false;
    const std::optional<std::uint64_t> seatHash = SeatAreaHash();
    // Any common bit means the customer sits within the bot's own area, and this task steps back.
    // Seat 4 with bot area 1 gives 0 and goes on; seat 5 with area 1 gives 1 and stops.
    if (!seatHash || (*seatHash & Bot()->AreaMask()) != 0) return false;
    // Filled in by the search below; if it still holds NoAreaMask afterwards, no area needs a
    // product from here.
    std::uint64_t area = NoAreaMask;
    TargetDevice = Bot()->AvailableItems().FindDeviceWithRequiredProduct(*Sample(), area);
    if (area == NoAreaMask || !TargetDevice) return false;
    const GraphRouterHistory* history = HistoryIn(TargetDevice->Product(), GraphIndex());
    if (!history || IsExcludedProduct(*history) || HasMaxProducts(*history)) return false;
    // The table is only tested for, not kept: without a place to put the product down, the bot
    // should not pick it up.
    return Bot()->AvailableItems().FindBestIntersectionTable(*history, area) != nullptr;
}

// Needs a product held directly by the cook; the search then depends on both that product and the
// sample.
bool MixProductsTask::CanExecute() {
    const BaseCharacter* character = Character();
    if (!character || !character->Product() || !Sample()) return false;
    TargetDevice = Bot()->AvailableItems().FindDeviceForMix(*character->Product(), *Sample());
    return bool(TargetDevice);
}

void MixProductsTask::Execute() {
    BaseTask::Execute();
    TapOrFinish(TargetDevice.Get());
}

void MixProductsTask::Dispose() {
    TargetDevice.Reset();
    SampleTask::Dispose();
}

bool MixProductsOutsideAreaTask::IsExcludedProduct(const GraphRouterHistory& history) const {
    return Data && OutsideAreaRules::IsExcludedProduct(*Data, GraphIndex(), history);
}

bool MixProductsOutsideAreaTask::HasMaxProducts(const GraphRouterHistory& history) const {
    return Data && Bot() && OutsideAreaRules::HasMaxProducts(*Data, GraphIndex(), history, *Bot());
}

bool MixProductsOutsideAreaTask::CanExecute() {
    const std::optional<std::uint64_t> seatHash = SeatAreaHash();
    if (!seatHash || !Bot() || (seatHash.value() & Bot()->AreaMask()) != 0) return false;
    const BaseCharacter* character = Character();
    if (!character || !character->Product() || !Sample()) return false;
    // A product outside the plan's graph has no history here and is not passed over by this task.
    const GraphRouterHistory* history = HistoryIn(character->Product(), GraphIndex());
    if (!history || IsExcludedProduct(*history) || HasMaxProducts(*history)) return false;
    // The table is chosen towards the customer's seat area, while the pick-up task uses the area
    // its product search reported.
    TargetDevice = Bot()->AvailableItems().FindBestIntersectionTable(*history, *seatHash);
    if (!TargetDevice) return false;
    // Remembered before the tap, because Execute hands this uid to the watch, which recognises the
    // product on the table by it.
    productUid = character->Product()->Uid();
    return true;
}

void MixProductsOutsideAreaTask::Execute() {
    // The watch has to listen before the base Execute taps, or it could miss the event of the
    // product being set down.
    if (BaseDevice* table = TargetDevice.Get(); table && Bot())
        handoff.Watch(*table, productUid, *Bot(), HandoffTimeout());
    MixProductsTask::Execute();
}

void MixProductsOutsideAreaTask::Dispose() {
    // The watch keeps its own reference to the table and its own listeners, so releasing
    // TargetDevice alone would leave it listening.
    handoff.Stop();
    productUid = -1;
    MixProductsTask::Dispose();
}

}  // namespace Zestory::Bots::Tasks

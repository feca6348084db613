// The searches of an area for processing: which lying product some device can advance towards a
// planned dish, and to which device the product in hand should go.

#include "bots/samples/sample_products.h"
#include "bots/world/areas_device_aggregator.h"
#include "bots/world/mix_terms.h"
#include "configs/bot_configs.h"
#include "kitchen/devices/generator_device.h"
#include "kitchen/wares/base_ware.h"

namespace Zestory::Bots {

using namespace MixTerms;

// A processing option: a process of the device, not blocked for the bot, that takes the vertex
// (in the graph of `graphIndex`) and leaves a vertex of the sample's graph that open samples want.
// `visit(processes)` is called once per option with the option's list; it returns false to pass
// over the rest of that list. `vertex` is read afresh for every process, as a visit may move it.
template <class Visit>
void AreasDeviceAggregator::ForEachProcessingOption(BaseDevice& device, const MixVertex* const& vertex, int graphIndex,
                                                    std::int32_t exceptDeviceId, Visit visit) {
    for (auto& [id, processes] : device.ProcessContainers())
        for (const DeviceProcessContainer& process : processes) {
            if (restrictionsConfig && restrictionsConfig->IsProcessBlocked(device.Type(), process.InputProductLinkID()))
                continue;
            // The match is on the whole buffer, not on a part of it: with the vertex at 0b011, a
            // process that takes 0b001 is passed over. An input of 0 means the process takes
            // nothing of this graph.
            const std::uint64_t input = BufferIn(process.inputBuffers, graphIndex);
            if (input == 0 || input != vertex->buffer) continue;
            // The product keeps what it had and gains what the process adds: input 0b0011 with
            // 0b0100 added looks up 0b0111. The graph may hold no such vertex, hence the null
            // test.
            const MixVertex* result = vertex->graph->GetVertex(BufferIn(process.addedBuffers, graphIndex) | input);
            if (!result || GetRemainingSamplesCount(*result, exceptDeviceId) < 1) continue;
            // Leaves the inner loop alone, so the visit can be called again for the device's next
            // list even after it returned false.
            if (!visit()) break;
        }
}

// Free does not mean empty. A device also passes when what lies on it is unrelated to the held
// product, so a caller that prefers an empty one must test Product() itself, as
// FindDeviceForSetProduct does.
bool AreasDeviceAggregator::IsFreeForProcessing(BaseDevice& device, const MixVertex& held,
                                                const GraphRouterHistory& heldHistory,
                                                std::uint64_t excludeAreaMask) const {
    if (IsExcluded(device, excludeAreaMask)) return false;
    // A ware container counts only with its ware in place, and the next line refuses a ware that
    // already holds a product, whatever that product is.
    if (device.IsWareContainer && !device.Ware()) return false;
    if (device.Ware() && device.Ware()->Product()) return false;
    if (!device.Product()) return true;
    // What lies there can neither take the held product nor be taken by it.
    const RouterHistory* lying = FirstHistory(*device.ProductEntry());
    if (!lying) return true;
    const std::uint64_t lyingBuffer = lying->currentVertex->buffer;
    return lyingBuffer != held.buffer && !lying->CanMix(held.buffer) && !heldHistory.GetFirst().CanMix(lyingBuffer);
}

// Keeps a running best: each suitable lying product is put to FindGreatestProductDevice with the
// best so far as its rival, and the winner goes into the next round. The first one has no rival
// and needs only some other device that can process it.
BaseDevice* AreasDeviceAggregator::FindProductForDevice(std::uint32_t characterId, Coord current,
                                                        const SampleProduct& sample) {
    const int graphIndex = sample.Graph.GraphIndex();
    BaseDevice* best = nullptr;
    for (BaseDevice* device : ProductDevices) {
        BaseProduct* product = device->Product();
        if (!product || !device->CanInterrupt(characterId) || !IsAvailable(*device) || device->ActiveProcess())
            continue;
        const GraphRouterHistory* history = HistoryIn(*product, graphIndex);
        if (!history || !CanLeadTo(*history->GetFirst().currentVertex, sample.Buffer)) continue;
        best = FindGreatestProductDevice(characterId, current, *device, sample, *history, best, false, NoAreaMask);
    }
    // Generators are asked only when no lying product qualified, so what is already out is
    // preferred to a new product.
    return best ? best : FindProductInGeneratorDeviceForDevice(characterId, current, sample);
}

BaseDevice* AreasDeviceAggregator::FindProductInGeneratorDeviceForDevice(std::uint32_t characterId, Coord current,
                                                                         const SampleProduct& sample) {
    const int graphIndex = sample.Graph.GraphIndex();
    BaseDevice* best = nullptr;
    for (GeneratorDevice* generator : GeneratorDevices) {
        BaseProduct* next = generator->NextProduct();
        if (!next || !generator->CanInterrupt(characterId) || !IsAvailable(*generator) || generator->ActiveProcess())
            continue;
        const GraphRouterHistory* history = HistoryIn(*next, graphIndex);
        if (!history || !CanLeadTo(*history->GetFirst().currentVertex, sample.Buffer)) continue;
        // The true flag must go with NextProduct above: it makes the rival be measured by its own
        // next product. With false the rival would be read through Product(), and the two sides
        // would not be compared on the same terms.
        best = FindGreatestProductDevice(characterId, current, *generator, sample, *history, best, true, NoAreaMask);
    }
    return best;
}

// Returns either the device passed in as the current best or productDevice, never a third one. The
// devices looped over here only show that the candidate can be advanced somewhere. If none can
// take it, the current best comes back unchanged, which may be null.
BaseDevice* AreasDeviceAggregator::FindGreatestProductDevice(std::uint32_t characterId, Coord,
                                                             BaseDevice& productDevice, const SampleProduct& sample,
                                                             const GraphRouterHistory& history,
                                                             BaseDevice* currentProductDevice, bool useNextProduct,
                                                             std::uint64_t excludeAreaMask) {
    const int graphIndex = sample.Graph.GraphIndex();
    const int historyGraph = history.graph->GraphIndex();
    BaseDevice* result = currentProductDevice;
    const MixVertex* candidate = history.GetFirst().currentVertex;
    const MixVertex* incumbent = nullptr;
    // The vertex a product can reach once combined with the richest partner lying around.
    const auto lookAhead = [&](const MixVertex& vertex) {
        BaseDevice* partner = FindBestPossibleProductToMix(characterId, sample, vertex);
        const MixVertex* ahead = partner ? VertexIn(partner->Product(), graphIndex) : nullptr;
        return ahead ? ahead : &vertex;
    };
    for (BaseDevice* device : Devices) {
        // The product's own device does not count as a place to process it.
        if (device->Uid() == productDevice.Uid()) continue;
        if (!IsFreeForProcessing(*device, *candidate, history, excludeAreaMask)) continue;
        if (!device->CanInterrupt(characterId) || !IsAvailable(*device)) continue;
        bool chosen = false;
        ForEachProcessingOption(*device, candidate, historyGraph, productDevice.Uid(), [&] {
            if (!currentProductDevice) {
                chosen = true;
                return false;
            }
            // The capture by reference makes this move last: further processes of this device, and
            // the tests of later devices, use the new vertex and not the one the product started
            // from.
            candidate = lookAhead(*candidate);
            if (!incumbent) {
                const BaseProduct* held = currentProductDevice->Product();
                if (useNextProduct) {
                    const auto* generator = dynamic_cast<const GeneratorDevice*>(currentProductDevice);
                    held = generator ? generator->NextProduct() : nullptr;
                }
                incumbent = VertexIn(held, graphIndex);
                if (!incumbent) return true;
                incumbent = lookAhead(*incumbent);
            }
            // More of the product wins; at a tie a device that makes it beats a box.
            const bool more = ProductCount(*incumbent) < ProductCount(*candidate);
            // With 3 products against the incumbent's 2 the candidate wins outright. At 2 against
            // 2 it wins only if productDevice is no box while the result so far is one; otherwise
            // the earlier find stays.
            const bool tieOverABox = ProductCount(*incumbent) == ProductCount(*candidate) && !IsBox(productDevice) &&
                                     result && IsBox(*result);
            if (more || tieOverABox) {
                result = &productDevice;
                // From here on the product is compared with its own earlier vertex. The result
                // cannot go back to the rival, as the loop only ever sets it to productDevice.
                incumbent = candidate;
            }
            return true;
        });
        // Without an incumbent, the first processing device decides.
        if (chosen) return &productDevice;
    }
    return result;
}

BaseDevice* AreasDeviceAggregator::FindBestPossibleProductToMix(std::uint32_t characterId, const SampleProduct& sample,
                                                                const MixVertex& curVertex) {
    if (!CanLeadTo(curVertex, sample.Buffer)) return nullptr;
    const int graphIndex = sample.Graph.GraphIndex();
    BaseDevice* best = nullptr;
    std::size_t bestCount = 0;
    for (BaseDevice* device : ProductDevices) {
        BaseProduct* product = device->Product();
        if (!product || !device->CanInterrupt(characterId)) continue;
        const MixVertex* vertex = VertexIn(*product, graphIndex);
        if (!vertex || (IsBox(*device) && !CanPickProductFromBox(*product))) continue;
        if (vertex->mixOutTransitions.empty() || !CanLeadTo(*vertex, sample.Buffer) || !IsAvailable(*device)) continue;
        // A partner must not already hold all of the current product, and the two together must
        // stay inside the sample. For a sample 0b0111 and a current vertex 0b0001, a partner
        // 0b0011 is dropped, while 0b0110 passes because the union is 0b0111. Equal buffers are
        // dropped too, which keeps a product from being paired with itself.
        if (IsContained(curVertex.buffer, vertex->buffer) ||
            !IsContained(vertex->buffer | curVertex.buffer, sample.Buffer))
            continue;
        const std::size_t count = ProductCount(*vertex);
        if (!best || count > bestCount || (count == bestCount && !IsBox(*device) && IsBox(*best))) {
            best = device;
            bestCount = count;
        }
    }
    return best;
}

BaseDevice* AreasDeviceAggregator::FindDeviceForSetProduct(std::uint32_t characterId, Coord current,
                                                           const GraphRouterHistory& history, const SampleProduct&,
                                                           std::uint64_t excludeAreaMask) {
    const MixVertex* const held = history.GetFirst().currentVertex;
    const int historyGraph = history.graph->GraphIndex();
    BaseDevice* best = nullptr;
    std::int32_t bestLength = 0;
    bool bestIsFree = false;
    for (BaseDevice* device : Devices) {
        if (device->Product() && !device->CanInterrupt(characterId)) continue;
        if (!IsFreeForProcessing(*device, *held, history, excludeAreaMask)) continue;
        const bool isFree = !device->Product();
        ForEachProcessingOption(*device, held, historyGraph, -1, [&] {
            // Emptiness ranks before distance. An occupied device at path length 2 gives way to an
            // empty one at 9, and after that an occupied one at 1 is no longer considered, while
            // another empty one at 5 still replaces the one at 9.
            if (!bestIsFree && isFree) {
                best = device;
                bestLength = GetNearestPathLength(*device, current);
                bestIsFree = true;
            } else if (!best) {
                best = device;
                bestLength = GetNearestPathLength(*device, current);
            } else if (!(bestIsFree && !isFree)) {
                const std::int32_t length = GetNearestPathLength(*device, current);
                // A negative length never displaces a find, and at equal lengths the earlier
                // device stays. A device with several fitting processes comes here again with the
                // same length, which changes nothing.
                if (length >= 0 && length < bestLength) {
                    best = device;
                    bestLength = length;
                }
            }
            return true;
        });
    }
    return best;
}

}  // namespace Zestory::Bots

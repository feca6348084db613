// The searches of an area that measure devices against the bot's plans: how many planned dishes
// are still open, whether to take one more product from a box, and what to combine where.

#include "bots/samples/sample_products.h"
#include "bots/world/areas_device_aggregator.h"
#include "bots/world/mix_terms.h"
#include "configs/bot_configs.h"
#include "kitchen/devices/generator_device.h"

namespace Zestory::Bots {

using namespace MixTerms;

std::int32_t AreasDeviceAggregator::GetIncludingVertexToSamplesCount(const MixVertex& vertex,
                                                                     std::uint64_t sampleBuffer) const {
    if (!CanLeadToOrIs(vertex, sampleBuffer)) return 0;
    std::int32_t count = 0;
    // Samples are matched by buffer alone and repeats count: two plans for the same dish give 2.
    // HasDeviceForMix uses the result as the number of products worth making.
    for (const SampleProduct* sample : WantedSamples())
        if (sample->Buffer == sampleBuffer) ++count;
    return count;
}

// Gathers the wanted samples that the vertex serves, then lets each lying product lower the count
// by at most one. For each device an exact match is tried before a looser one, so a finished dish
// takes its own sample rather than one it could merely grow into.
std::int32_t AreasDeviceAggregator::GetRemainingSamplesCount(const MixVertex& productVertex,
                                                             std::int32_t exceptDeviceId) {
    const MixVertex& served = productVertex;
    const int graphIndex = served.graph->GraphIndex();
    const auto& wanted = WantedSamples();
    // Entries past the gathered ones may be left over from an earlier call, so the loops below go
    // through the span and not the whole vector.
    if (tempSampleProducts.size() < wanted.size()) tempSampleProducts.resize(wanted.size());
    // The samples that the vertex serves; an entry is nulled once a device covers it.
    std::size_t gathered = 0;
    for (const SampleProduct* sample : wanted)
        if (CanLeadToOrIs(served, sample->Buffer)) tempSampleProducts[gathered++] = sample;
    std::int32_t count = std::int32_t(gathered);
    const std::span<const SampleProduct*> open(tempSampleProducts.data(), gathered);

    for (BaseDevice* device : Devices) {
        const BaseProduct* product = device->ProductEntry();
        // Products on unavailable devices do not cover a sample, as the bot could not use them
        // now. The excepted id lets a caller leave one device out of the count.
        if (!product || device->Uid() == exceptDeviceId || IsBox(*device) || !IsAvailable(*device)) continue;
        const MixVertex* current = VertexIn(*product, graphIndex);
        if (!current) continue;
        // Where the running process will leave the product.
        const MixVertex* completion = nullptr;
        if (const DeviceProcessContainer* process = device->ActiveProcess()) {
            // Over-processed: the product has a piece that only running over adds (a burnt
            // stage). Pieces that the normal result adds as well say nothing of that.
            const std::uint64_t added = BufferIn(process->addedBuffers, graphIndex);
            // With added 0010 and over 0110 the piece that only running over brings is 0100. A
            // product 0011 still counts; 0111 has that piece and covers nothing.
            const std::uint64_t overOnly = BufferIn(process->overBuffers, graphIndex) & ~added;
            if (overOnly != 0 && Meets(overOnly, current->buffer)) continue;
            // A product 0001 under a process adding 0010 is looked up as 0011. The pointer stays
            // null when nothing is running or added, so each use below tests it first.
            if (added != 0) completion = served.graph->GetVertex(current->buffer | added);
        }
        // Strikes out the first open sample that fits and stops, so one device cannot cover two
        // samples and no sample is covered twice. The lying product is looked up in the graph of
        // each sample, which may differ from the served one.
        const auto cover = [&](const auto& covers) {
            for (const SampleProduct*& sample : open) {
                if (!sample) continue;
                const MixVertex* inSampleGraph = VertexIn(*product, sample->Graph.GraphIndex());
                if (!inSampleGraph || !covers(*sample, *inSampleGraph)) continue;
                sample = nullptr;
                --count;
                return true;
            }
            return false;
        };
        const bool exact = cover([&](const SampleProduct& sample, const MixVertex& lying) {
            return (completion && completion->buffer == sample.Buffer) || lying.buffer == sample.Buffer;
        });
        if (exact) continue;
        // A product that is not simple may also cover a sample it can still become. It has to be
        // at or beyond the served vertex, either as it lies or as the process will leave it; one
        // that is less far along covers nothing. The continue keeps such a device out of the
        // simple count below.
        if (!served.isSimple) {
            cover([&](const SampleProduct& sample, const MixVertex& lying) {
                return (completion && CanLeadToOrIs(*completion, sample.Buffer) &&
                        CanLeadToOrIs(served, completion->buffer)) ||
                       (CanLeadToOrIs(lying, sample.Buffer) && CanLeadToOrIs(served, lying.buffer));
            });
            continue;
        }
        // A simple product counts every device holding the same simple product.
        if (current->buffer == served.buffer || (completion && completion->buffer == served.buffer)) --count;
        if (count == 0) return 0;
    }
    return count;
}

bool AreasDeviceAggregator::CanPickProductFromBox(const BaseProduct& product) const {
    const MixVertex* first = FirstVertex(product);
    if (!first) return false;
    std::int32_t wanted = 0;
    for (const SampleProduct* sample : WantedSamples()) {
        const MixVertex* vertex = VertexIn(product, sample->Graph.GraphIndex());
        // One shared piece is enough for a sample to use the product; it need not be contained in
        // full.
        if (vertex && Meets(vertex->buffer, sample->Buffer)) ++wanted;
    }
    const int graphIndex = first->graph->GraphIndex();
    for (const BaseDevice* device : ProductDevices) {
        // Only disabled devices are left out. One with a mere timeout running still counts,
        // because its product will be usable again and no second one is needed.
        if (IsBox(*device) || deviceRuntimeDatas->At(device->Uid()).IsDisabled()) continue;
        const MixVertex* lying = VertexIn(device->Product(), graphIndex);
        if (lying && lying->buffer == first->buffer) --wanted;
    }
    // With two samples using the product, one lying already leaves 1 and allows another; two lying
    // leave 0 and refuse it.
    return wanted > 0;
}

// Asks for exactly this buffer and takes the first device in list order. Unlike the count below it
// does not ask whether the character may interrupt the device.
BaseDevice* AreasDeviceAggregator::FindSampleContainerDevice(int graphIndex, std::uint64_t sampleBuffer,
                                                             std::uint64_t excludeAreaMask) const {
    for (BaseDevice* device : Devices) {
        if (IsExcluded(*device, excludeAreaMask)) continue;
        const MixVertex* vertex = VertexIn(device->ProductEntry(), graphIndex);
        if (vertex && vertex->buffer == sampleBuffer) return device;
    }
    return nullptr;
}

std::int32_t AreasDeviceAggregator::FindSampleContainerDeviceCount(std::uint32_t characterId, int graphIndex,
                                                                   std::uint64_t sampleBuffer,
                                                                   std::uint64_t excludeAreaMask) const {
    std::int32_t count = 0;
    for (BaseDevice* device : Devices) {
        if (IsExcluded(*device, excludeAreaMask)) continue;
        const MixVertex* vertex = VertexIn(device->ProductEntry(), graphIndex);
        // Devices that the character may not interrupt are left out, so the number can be 0
        // although FindSampleContainerDevice finds one.
        if (vertex && device->CanInterrupt(characterId) && vertex->buffer == sampleBuffer) ++count;
    }
    return count;
}

bool AreasDeviceAggregator::IsMixBlocked(const BaseProduct* product1, const BaseProduct* product2) const {
    if (!product1 || !product2 || !restrictionsConfig) return false;
    const RouterHistory* first = FirstHistory(*product1);
    const RouterHistory* second = FirstHistory(*product2);
    // A product without a mix history has no vertex id to look up in the restrictions, so nothing
    // is blocked for it.
    if (!first || !second) return false;
    return restrictionsConfig->IsMixBlocked(first->currentVertex->configMixVertexId,
                                            second->currentVertex->configMixVertexId, first->graph->MixGraphID());
}

// The order of the first list decides: graphs 2, 5 against 5, 2 give 2, and with the arguments
// swapped 5. Callers that depend on one graph have to keep the argument order.
int AreasDeviceAggregator::GetEqualsGraphIndex(const MixRouterList& firstHistories,
                                               const MixRouterList& secondHistories) {
    for (const auto& first : firstHistories)
        for (const auto& second : secondHistories)
            if (first->graph->GraphIndex() == second->graph->GraphIndex()) return first->graph->GraphIndex();
    return -1;
}

bool AreasDeviceAggregator::HasDeviceForMix(std::uint32_t characterId, const BaseProduct& product,
                                            const SampleProduct& sample, std::uint64_t excludeAreaMask) const {
    const int graphIndex = sample.Graph.GraphIndex();
    const MixVertex* current = VertexIn(product, graphIndex);
    if (!current) return false;
    for (const MixVertex* next : current->mixOutTransitions) {
        // The exclusive or leaves the pieces that the step adds: from 001 to 011 the partner is
        // 010. A device has to hold exactly that buffer.
        const std::uint64_t partner = next->buffer ^ current->buffer;
        BaseDevice* device = FindSampleContainerDevice(graphIndex, partner, excludeAreaMask);
        if (!device) continue;
        const std::int32_t made =
            FindSampleContainerDeviceCount(characterId, graphIndex, next->buffer, excludeAreaMask);
        const std::int32_t wanted = GetIncludingVertexToSamplesCount(*next, sample.Buffer);
        // Stops making more than the plans need: with two samples wanting the next vertex, one
        // product already there allows another and two do not. A blocked mix rules out this step,
        // and the loop goes on with the next transition.
        if (made < wanted && !IsMixBlocked(&product, device->ProductEntry())) return true;
    }
    return false;
}

BaseDevice* AreasDeviceAggregator::FindProductToMix(std::uint32_t characterId, Coord current,
                                                    const SampleProduct& sample, std::uint64_t excludeAreaMask) {
    // With each sample already covered by a lying product there is nothing left to combine. The -1
    // leaves no device out of that count.
    if (!sample.Vertex || GetRemainingSamplesCount(*sample.Vertex, -1) < 1) return nullptr;
    const int graphIndex = sample.Graph.GraphIndex();
    BaseDevice* best = nullptr;
    std::int32_t bestLength = 0;
    for (BaseDevice* device : ProductDevices) {
        BaseProduct* product = device->Product();
        if (!product || !device->CanInterrupt(characterId)) continue;
        const MixVertex* vertex = VertexIn(*product, graphIndex);
        // Taking from a box brings a new product into play, so it is allowed only while fewer lie
        // around than the samples use.
        if (!vertex || (IsBox(*device) && !CanPickProductFromBox(*product))) continue;
        if (vertex->mixOutTransitions.empty() || !CanLeadTo(*vertex, sample.Buffer) || !IsAvailable(*device) ||
            !IsContained(vertex->buffer, sample.Buffer))
            continue;
        const bool hasPartner = HasDeviceForMix(characterId, *product, sample, excludeAreaMask);
        // The first choice has to have a partner in the area, otherwise the bot would pick up
        // something it cannot combine. Its length may be -1, and then no richer product can
        // replace it below.
        if (!best) {
            if (hasPartner) {
                best = device;
                bestLength = GetNearestPathLength(*device, current);
            }
            continue;
        }
        // Needs no null test, because the chosen device passed the vertex test in this same graph
        // when its turn came.
        const std::size_t bestCount = ProductCount(*VertexIn(*best->Product(), graphIndex));
        if (bestCount < ProductCount(*vertex)) {
            const std::int32_t length = GetNearestPathLength(*device, current);
            // More pieces alone do not win; the device also has to be strictly nearer. Against one
            // piece at 6 steps, two pieces at 4 win and two at 8 do not.
            if (hasPartner && length >= 0 && length < bestLength) {
                best = device;
                bestLength = length;
            }
        } else if (bestCount == ProductCount(*vertex) && !IsBox(*device) && IsBox(*best) && hasPartner) {
            // With equal piece counts a product lying outside a box replaces one from a box
            // whatever the distance, so that what is out already is used up first.
            best = device;
            bestLength = GetNearestPathLength(*device, current);
        }
    }
    return best ? best : FindProductToMixInGeneratorDevice(characterId, current, sample, excludeAreaMask);
}

// Follows FindProductToMix with the next product of each generator in place of a lying one. There
// is no box rule and none for equal counts, so an equally rich generator does not replace the
// first even when it is nearer.
BaseDevice* AreasDeviceAggregator::FindProductToMixInGeneratorDevice(std::uint32_t characterId, Coord current,
                                                                     const SampleProduct& sample,
                                                                     std::uint64_t excludeAreaMask) {
    if (!sample.Vertex || GetRemainingSamplesCount(*sample.Vertex, -1) < 1) return nullptr;
    const int graphIndex = sample.Graph.GraphIndex();
    GeneratorDevice* best = nullptr;
    std::int32_t bestLength = 0;
    for (GeneratorDevice* generator : GeneratorDevices) {
        BaseProduct* next = generator->NextProduct();
        // A generator with an active process is skipped even if its next product would fit.
        if (generator->ActiveProcess() || !next || !generator->CanInterrupt(characterId)) continue;
        const MixVertex* vertex = VertexIn(*next, graphIndex);
        if (!vertex || vertex->mixOutTransitions.empty() || !CanLeadTo(*vertex, sample.Buffer) ||
            !IsAvailable(*generator) || !IsContained(vertex->buffer, sample.Buffer))
            continue;
        const bool hasPartner = HasDeviceForMix(characterId, *next, sample, excludeAreaMask);
        if (!best) {
            if (hasPartner) {
                best = generator;
                bestLength = GetNearestPathLength(*generator, current);
            }
            continue;
        }
        const MixVertex* bestVertex = VertexIn(best->NextProduct(), graphIndex);
        if (!bestVertex || ProductCount(*bestVertex) >= ProductCount(*vertex) || !hasPartner) continue;
        const std::int32_t length = GetNearestPathLength(*generator, current);
        // Being richer is not enough here either: the generator must also be reachable and
        // strictly nearer than the one chosen so far.
        if (length >= 0 && length < bestLength) {
            best = generator;
            bestLength = length;
        }
    }
    return best;
}

BaseDevice* AreasDeviceAggregator::FindDeviceForMix(std::uint32_t characterId, Coord current,
                                                    const BaseProduct& product, const SampleProduct& sample,
                                                    std::uint64_t excludeAreaMask) {
    if (!sample.Vertex || GetRemainingSamplesCount(*sample.Vertex, -1) < 1) return nullptr;
    const MixRouter* heldRouter = product.GetMixRouter();
    if (!heldRouter) return nullptr;
    const int graphIndex = sample.Graph.GraphIndex();
    BaseDevice* best = nullptr;
    std::int32_t bestLength = 0;
    for (BaseDevice* device : Devices) {
        if (IsExcluded(*device, excludeAreaMask)) continue;
        // A device that the character may not interrupt is still a target when it is waiting for
        // this very product.
        if (!device->CanInterrupt(characterId) && !device->IsWaitingProduct(product)) continue;
        const BaseProduct* lying = device->ProductEntry();
        const MixVertex* vertex = VertexIn(lying, graphIndex);
        // A missing product gives no vertex and ends the turn here, so the code below can use the
        // lying product and its router without testing them again.
        if (!vertex || vertex->mixOutTransitions.empty() || IsMixBlocked(&product, device->Product())) continue;
        if (!CanLeadTo(*vertex, sample.Buffer) || !IsAvailable(*device) || !IsContained(vertex->buffer, sample.Buffer))
            continue;
        const int shared = GetEqualsGraphIndex(heldRouter->Routers(), lying->GetMixRouter()->Routers());
        if (shared == -1) continue;
        const GraphRouterHistory* heldHistory = HistoryIn(product, shared);
        const GraphRouterHistory* lyingHistory = HistoryIn(*lying, shared);
        if (!heldHistory || !lyingHistory) continue;
        const std::uint64_t heldBuffer = heldHistory->GetFirst().currentVertex->buffer;
        const std::uint64_t lyingBuffer = lyingHistory->GetFirst().currentVertex->buffer;
        // Two equal products are not treated as a mix.
        if (heldBuffer == lyingBuffer) continue;
        // The held product is asked for the result first and the lying one second; one of them
        // knowing the mix is enough.
        const MixVertex* mixed = heldHistory->GetFirst().GetMixResult(lyingBuffer);
        if (!mixed) mixed = lyingHistory->GetFirst().GetMixResult(heldBuffer);
        if (!mixed) continue;
        // The mix must still be on the way to the sample (or past it, towards it from the other side).
        const bool beforeSample = ProductCount(*mixed) < ProductCount(*sample.Vertex);
        // The side with fewer pieces has to lead to the other. For a sample of three pieces, a mix
        // of two must be able to become the sample, while a mix of three or more must be the
        // sample or something that the sample leads to.
        const MixVertex& from = beforeSample ? *mixed : *sample.Vertex;
        const MixVertex& to = beforeSample ? *sample.Vertex : *mixed;
        if (!CanLeadToOrIs(from, to.buffer)) continue;

        const std::int32_t length = GetNearestPathLength(*device, current);
        // The first device that passes is taken even when its length is -1; any later one has to
        // be reachable to replace it.
        if (!best) {
            best = device;
            bestLength = length;
            continue;
        }
        const std::size_t bestCount = ProductCount(*VertexIn(best->ProductEntry(), graphIndex));
        if (bestCount < ProductCount(*vertex)) {
            // Unlike in FindProductToMix, a richer product wins at any reachable distance: two
            // pieces at 9 steps replace one piece at 3, as the held product is then combined with
            // the one furthest along.
            if (length >= 0) {
                best = device;
                bestLength = length;
            }
        } else if (bestCount == ProductCount(*vertex) && !IsBox(*device) && length >= 0 && length < bestLength) {
            // With equal piece counts the nearer device wins, but a box does not displace an
            // earlier choice.
            best = device;
            bestLength = length;
        }
    }
    return best;
}

}  // namespace Zestory::Bots

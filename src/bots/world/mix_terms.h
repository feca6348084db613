#pragma once
// The few readings that every bot search makes: where a product stands in one graph, whether one
// composition lies inside another, how far along a vertex is, which cells a mask names, and the
// nearest device of a list.

#include <cstdint>

#include "bots/world/areas_device_aggregator.h"
#include "kitchen/devices/base_device.h"
#include "kitchen/mix/mix_graph.h"
#include "kitchen/mix/mix_router.h"
#include "kitchen/products/base_product.h"
#include "level/grid/cell.h"

namespace Zestory::Bots::MixTerms {

// The product's candidates in graph `graphIndex`; null when it is not in that graph.
inline const GraphRouterHistory* HistoryIn(const BaseProduct& product, int graphIndex) {
    const MixRouter* router = product.GetMixRouter();
    const GraphRouterHistory* history = router ? router->RouterOf(graphIndex) : nullptr;
    return history && !history->histories.empty() ? history : nullptr;
}

// The product's vertex in that graph (its first candidate's); null when it is not in it.
inline const MixVertex* VertexIn(const BaseProduct& product, int graphIndex) {
    const GraphRouterHistory* history = HistoryIn(product, graphIndex);
    return history ? history->GetFirst().currentVertex : nullptr;
}

inline const MixVertex* VertexIn(const BaseProduct* product, int graphIndex) {
    return product ? VertexIn(*product, graphIndex) : nullptr;
}

// The first candidate of the first graph the product joined.
inline const RouterHistory* FirstHistory(const BaseProduct& product) {
    const MixRouter* router = product.GetMixRouter();
    return router ? router->GetOtherHistory() : nullptr;
}

inline const MixVertex* FirstVertex(const BaseProduct& product) {
    const RouterHistory* history = FirstHistory(product);
    return history ? history->currentVertex : nullptr;
}

// Further steps can still make the vertex into that composition.
inline bool CanLeadTo(const MixVertex& vertex, std::uint64_t buffer) {
    return vertex.CanPossibleTransitionOtherTime(buffer);
}

inline bool CanLeadToOrIs(const MixVertex& vertex, std::uint64_t buffer) {
    return vertex.buffer == buffer || vertex.CanPossibleTransitionOtherTime(buffer);
}

// Every piece of `part` is in `whole`.
inline bool IsContained(std::uint64_t part, std::uint64_t whole) { return (part | whole) == whole; }

inline bool Meets(std::uint64_t a, std::uint64_t b) { return (a & b) != 0; }

// How many pieces the composition has combined: more is further along.
inline std::size_t ProductCount(const MixVertex& vertex) { return vertex.products.size(); }

inline bool IsBox(const BaseDevice& device) { return device.Role() == SvConfigCommon::Box; }

inline std::uint64_t CellHash(const BaseDevice& device) {
    const Cell* cell = device.GetCell();
    return cell ? cell->AreasHash : 0;
}

inline bool CellListsMask(const BaseDevice& device, std::uint64_t mask) {
    const Cell* cell = device.GetCell();
    if (!cell) return false;
    for (std::uint64_t own : cell->AreasMasks)
        if (own == mask) return true;
    return false;
}

inline bool IsExcluded(const BaseDevice& device, std::uint64_t excludeAreaMask) {
    return excludeAreaMask != ~std::uint64_t{0} && Meets(excludeAreaMask, CellHash(device));
}

inline bool IsIncluded(const BaseDevice& device, std::uint64_t includeAreaHash) {
    return includeAreaHash == ~std::uint64_t{0} || Meets(includeAreaHash, CellHash(device));
}

inline bool PassesTransfer(const BaseDevice& device, std::uint64_t transferAreaMask) {
    return transferAreaMask == ~std::uint64_t{0} || !CellListsMask(device, transferAreaMask);
}

// The buffer of a per-graph list, 0 beyond its end.
inline std::uint64_t BufferIn(const std::vector<std::uint64_t>& buffers, int graphIndex) {
    return graphIndex >= 0 && std::size_t(graphIndex) < buffers.size() ? buffers[std::size_t(graphIndex)] : 0;
}

// The nearest of the devices that pass the filter, in list order; the earlier wins a tie and an
// unreachable device is never chosen.
template <class List, class Filter>
BaseDevice* NearestOf(const AreasDeviceAggregator& area, const List& list, Coord current, Filter&& filter) {
    BaseDevice* best = nullptr;
    std::int32_t bestLength = 0;
    for (auto* device : list)
        if (filter(*device)) best = area.GetNearestDevice(best, *device, current, bestLength);
    return best;
}

}  // namespace Zestory::Bots::MixTerms

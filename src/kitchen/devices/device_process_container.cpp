/*
 * Turns one configured process into 64-bit masks, one set per mix graph. The constructor fills the
 * tables, and the static helpers work downwards from a product list to one product to one stage,
 * where the graph is asked for the bit. A mask of 0 means the graph cannot express the request,
 * and the helpers pass that 0 up instead of a partial mask.
 */
#include "kitchen/devices/device_process_container.h"

#include <algorithm>
#include <array>

namespace Zestory {

// The overridable values are read from the parameter: the member `config` is declared after them,
// so it is not built yet when they are initialised.
DeviceProcessContainer::DeviceProcessContainer(const SvConfigGame::DeviceProcess& processConfig, DeviceProcessID id,
                                               const std::vector<std::unique_ptr<MixGraph>>& graphs)
    : deviceProcessId(id),
      inputBuffers(graphs.size()),
      addedBuffers(graphs.size()),
      overBuffers(graphs.size()),
      timerOver(processConfig.timerover()),
      timer(processConfig.timer()),
      productCostAddition(processConfig.productcostaddition()),
      tapCount(processConfig.tapcount()),
      config(processConfig),
      waitingBuffers(graphs.size()) {
    // The slot comes from the graph's own index, not its place in the list, so the indexes have to
    // be distinct and below `graphs.size()`.
    for (const auto& graph : graphs) {
        const auto gi = std::size_t(graph->GraphIndex());
        inputBuffers[gi] = GetBuffer(config.inputproducts(), *graph);
        // An unset message field would read as a default product, so presence is tested first and
        // null yields 0.
        addedBuffers[gi] = GetBuffer(config.has_addedproduct() ? &config.addedproduct() : nullptr, *graph, 1);
        overBuffers[gi] = GetBuffer(config.has_overaddedproduct() ? &config.overaddedproduct() : nullptr, *graph, 1);
        // Waiting products are alternatives and stay separate masks, whereas the inputs are
        // combined into one.
        for (const auto& waiting : config.waitingproducts())
            waitingBuffers[gi].push_back(GetBuffer(&waiting, *graph, 1));
    }
}

bool DeviceProcessContainer::HasWaitingProduct(std::uint64_t buffer, int graphIndex) const {
    if (graphIndex < 0 || std::size_t(graphIndex) >= waitingBuffers.size()) return false;
    // Checked as well, so that a slip in the guard fails loudly instead of reading past the list.
    const auto& list = waitingBuffers.at(std::size_t(graphIndex));
    // The match is exact: with 0b0110 listed, 0b0100 is not found.
    return std::find(list.begin(), list.end(), buffer) != list.end();
}

std::uint64_t DeviceProcessContainer::GetBuffer(
    const google::protobuf::RepeatedPtrField<SvConfigGame::ProductContainer>& products, const MixGraph& graph) {
    std::array<int, SvConfigCommon::ProductTypeID_ARRAYSIZE> orders{};
    std::uint64_t buffer = 0;
    for (const auto& product : products) {
        const int type = product.productid();
        // An unknown product type has no vertex: the list cannot be expressed in this graph.
        if (type < 0 || type >= int(orders.size())) return 0;
        // Counting before the call makes the first occurrence 1, the order the single products
        // use. Types A, B, A ask for orders 1, 1, 2, so the second A gets its own vertex.
        const std::uint64_t mask = GetBuffer(&product, graph, ++orders[std::size_t(type)]);
        if (mask == 0) return 0;
        buffer |= mask;
    }
    return buffer;
}

std::uint64_t DeviceProcessContainer::GetBuffer(const SvConfigGame::ProductContainer* product, const MixGraph& graph,
                                                int order) {
    if (!product) return 0;
    if (product->processstages_size() == 0) return GetMask(product->productid(), SvConfigCommon::Fresh, graph, order);
    std::uint64_t buffer = 0;
    // The stages share one order, so their bits describe the same occurrence of the product.
    for (int stage : product->processstages()) {
        const std::uint64_t mask = GetMask(product->productid(), StageTypeID(stage), graph, order);
        if (mask == 0) return 0;
        buffer |= mask;
    }
    return buffer;
}

std::uint64_t DeviceProcessContainer::GetMask(ProductTypeID product, StageTypeID stage, const MixGraph& graph,
                                              int order) {
    return GetPieceMask(graph, product, stage, order);
}

std::int32_t DeviceProcessContainer::GetVertexId(const SvConfigGame::MixGraph& graphConfig, ProductTypeID product,
                                                 StageTypeID stage, int order) {
    const auto id = FindConfigVertexId(graphConfig, product, stage, order);
    return id ? std::int32_t(*id) : -1;
}

}  // namespace Zestory

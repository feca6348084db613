#pragma once
// One process of a device, translated into mix buffers: per mix graph, the buffer of what it
// takes, of what it adds, of what it turns the product into when it runs over, and of the
// products it may still wait for. Matching a product against a process is then a few 64-bit
// comparisons. The durations, taps and price addition can be overridden (the speed boost, a
// passive booster); grades rewrite the device's copy of the configuration before this is built.

#include <cstdint>
#include <memory>
#include <vector>

#include "common/game_config/config_enums.pb.h"
#include "config/game_config/config_devices.pb.h"
#include "kitchen/mix/mix_graph.h"
#include "schema/config_namespaces.h"

namespace Zestory {

using DeviceProcessID = SvConfigCommon::DeviceProcessID;
using WareTypeID = SvConfigCommon::WareTypeID;

// A configured value with one override slot: whoever overrides replaces the previous override,
// and removing it brings back the configured value.
template <class T>
class OverrideField {
public:
    explicit OverrideField(T value = T{}) : value(value) {}
    T Value() const { return isOverride ? overrideValue : value; }
    void SetOverride(T v) {
        overrideValue = v;
        isOverride = true;
    }
    void RemoveOverride() { isOverride = false; }
    bool IsOverride() const { return isOverride; }

private:
    T value;
    T overrideValue{};
    bool isOverride = false;
};

class DeviceProcessContainer {
public:
    DeviceProcessContainer(const SvConfigGame::DeviceProcess& config, DeviceProcessID id,
                           const std::vector<std::unique_ptr<MixGraph>>& graphs);

    // Whether the buffer is one of the products the process waits for in that graph.
    bool HasWaitingProduct(std::uint64_t buffer, int graphIndex) const;

    // The buffer of a list of products in a graph: the n-th product of one type names the n-th
    // vertex of it; 0 as soon as one product is missing, and for an empty list.
    static std::uint64_t GetBuffer(const google::protobuf::RepeatedPtrField<SvConfigGame::ProductContainer>& products,
                                   const MixGraph& graph);
    // One product with its stages (none: Fresh) at that occurrence; 0 when one stage is missing.
    static std::uint64_t GetBuffer(const SvConfigGame::ProductContainer* product, const MixGraph& graph, int order);
    static std::uint64_t GetMask(ProductTypeID product, StageTypeID stage, const MixGraph& graph, int order);
    // −1 for none.
    static std::int32_t GetVertexId(const SvConfigGame::MixGraph& graphConfig, ProductTypeID product, StageTypeID stage,
                                    int order);

    const SvConfigGame::DeviceProcess& Config() const { return config; }
    WareTypeID GetWareTypeID() const { return config.waretypeid(); }
    const SvConfigGame::ProductContainer& AddedProduct() const { return config.addedproduct(); }
    const google::protobuf::RepeatedPtrField<SvConfigGame::ProductContainer>& InputProducts() const {
        return config.inputproducts();
    }
    std::uint32_t InputProductLinkID() const { return config.inputproductlinkid(); }
    bool CanInterrupt() const { return config.caninterrupt(); }
    bool AutoRun() const { return config.autorun(); }

    const DeviceProcessID deviceProcessId;
    // Per graph index.
    std::vector<std::uint64_t> inputBuffers;
    std::vector<std::uint64_t> addedBuffers;
    std::vector<std::uint64_t> overBuffers;

    // Milliseconds.
    OverrideField<std::int64_t> timerOver;
    OverrideField<std::int64_t> timer;
    // Coins.
    OverrideField<std::uint32_t> productCostAddition;
    OverrideField<std::int64_t> tapCount;

private:
    SvConfigGame::DeviceProcess config;
    std::vector<std::vector<std::uint64_t>> waitingBuffers;
};

}  // namespace Zestory

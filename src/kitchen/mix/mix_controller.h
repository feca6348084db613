#pragma once
// The front of the mix engine. Built once from four configuration kinds (mix graphs, products
// graph entry, recipes, devices), it owns the graphs, the bit masks and the recipe cache, gives
// every device its process containers and every new product its router, and answers mask and
// buffer questions for devices, products, views and bots.
//
// After `Init` it never changes, so one instance serves every level of the process at once (the
// match server runs many rooms); every question is a const call with no shared scratch.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "base/ordered_map.h"
#include "config/game_config/config_devices.pb.h"
#include "config/game_config/config_mix_graphs.pb.h"
#include "config/game_config/config_products_graph_entry.pb.h"
#include "config/game_config/config_recipes.pb.h"
#include "kitchen/devices/device_process_container.h"
#include "kitchen/mix/bit_masks.h"
#include "kitchen/mix/cached_recipes.h"
#include "kitchen/mix/mix_graph.h"
#include "kitchen/products/product_composition.h"

namespace Zestory {

namespace Configs {
class MixGraphsConfigEntity;
class ProductsGraphEntryConfigEntity;
class RecipeConfigEntity;
class DeviceConfigEntity;
}  // namespace Configs

class MixRouter;

// The number of values of ProductTypeID.
inline constexpr int ProductsCount = SvConfigCommon::ProductTypeID_ARRAYSIZE;

// A device's processes by group, groups in the order of the configuration's aggregators.
using DeviceProcessMap = OrderedMap<DeviceProcessID, std::vector<DeviceProcessContainer>>;

class MixController {
public:
    MixController() = default;
    MixController(const MixController&) = delete;
    MixController& operator=(const MixController&) = delete;
    ~MixController();

    // Builds everything from the messages, which it keeps. `recipes` lists Fresh in every
    // component's stages, as the recipes entity hands them over. Returns false when some graph
    // could not be built (it is then empty, and the others keep their indexes); the reasons are
    // logged. Calling it again replaces everything.
    bool Init(std::shared_ptr<const SvConfigGame::ConfigMixGraphs> mixGraphs,
              std::shared_ptr<const SvConfigGame::ConfigProductsGraphEntry> products,
              std::shared_ptr<const SvConfigGame::ConfigRecipes> recipes,
              std::shared_ptr<const SvConfigGame::ConfigDevices> devices);
    // The same from the balance's entities (the recipes entity has completed the stages).
    bool Init(const Configs::MixGraphsConfigEntity& mixGraphs, const Configs::ProductsGraphEntryConfigEntity& products,
              const Configs::RecipeConfigEntity& recipes, const Configs::DeviceConfigEntity& devices);

    // Fresh containers for one device: each call makes new ones.
    DeviceProcessMap GetDeviceProcessContainers(const SvConfigGame::DeviceConfig& config) const;

    // A router at the product type's entry points, or null, logged, when the type has no entry.
    std::unique_ptr<MixRouter> TryCreateRouter(ProductTypeID product) const;
    std::unique_ptr<MixRouter> TryCreateRouter(std::uint32_t productTypeId) const;

    // The graph index of a MixGraphID; −1, logged, when there is none.
    int GetGraphIndex(std::uint32_t graphId) const;
    // The graph in which the recipe was found (the first graph when none holds it; null without graphs).
    const MixGraph* GetGraphIndex(RecipeTypeID recipe) const;
    // The recipe's buffer in that graph, or 0.
    std::uint64_t GetBuffer(RecipeTypeID recipe, int graphIndex) const;

    // The MixVertexID of the order-th (from 1) config vertex with that product and stage; the
    // largest uint32 when there are fewer.
    static std::uint32_t GetVertexId(const SvConfigGame::MixGraph& graphConfig, ProductTypeID product,
                                     StageTypeID stage, int order = 1);
    std::uint64_t GetMask(ProductTypeID product, StageTypeID stage, const MixGraph& graph, int order = 1) const;
    // One component: its stages (none: Fresh) OR'ed; 0 for none and as soon as a stage is missing.
    std::uint64_t GetBuffer(const ProductTypeContainer* container, const MixGraph& graph, int order) const;
    // A whole composition: the n-th component of one product type uses the n-th vertex of it.
    std::uint64_t GetProductBuffer(const MixGraph& graph, std::span<const ProductTypeContainer> composition) const;
    // Whether the buffer holds every bit of some over buffer of that graph's device processes
    // (an over stage, such as burned, has been reached).
    bool ContainsAnyOverBuffer(std::uint64_t productBuffer, int graphIndex) const;

    const std::vector<std::unique_ptr<MixGraph>>& Graphs() const { return graphs; }
    const CachedRecipes& Recipes() const { return *cachedRecipes; }
    const SvConfigGame::ConfigRecipes& RecipesConfig() const { return *recipesConfig; }

private:
    std::vector<std::uint32_t> EntryPointsOf(std::uint32_t graphId) const;
    void FillProductEntries();
    void FillOverBuffers();

    std::shared_ptr<const SvConfigGame::ConfigMixGraphs> mixGraphsConfig;
    std::shared_ptr<const SvConfigGame::ConfigProductsGraphEntry> productsConfig;
    std::shared_ptr<const SvConfigGame::ConfigRecipes> recipesConfig;
    std::shared_ptr<const SvConfigGame::ConfigDevices> devicesConfig;

    std::unordered_map<std::uint32_t, int> graphIdToGraphIndex;
    std::unique_ptr<BitIndexManager> bitIndexManager;
    std::vector<std::unique_ptr<MixGraph>> graphs;
    std::array<const SvConfigGame::GraphProductConfig*, ProductsCount> productEntries{};
    std::vector<std::vector<std::uint64_t>> graphsOverBuffers;
    std::unique_ptr<CachedRecipes> cachedRecipes;
};

}  // namespace Zestory

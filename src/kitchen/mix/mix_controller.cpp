/*
 * Builds the mix graphs and the tables that depend on them, then answers questions about masks,
 * buffers and routers from those tables. Init works in a fixed order: graph ids, bit masks,
 * graphs, product entries, over buffers and last the recipe cache, with the later steps reading
 * what earlier ones made. A buffer is a set of bits in which pieces are joined by OR, and 0 is the
 * answer for a product or recipe the graph can't represent.
 */
#include "kitchen/mix/mix_controller.h"

#include <algorithm>

#include "base/log.h"
#include "configs/kitchen_content_configs.h"
#include "kitchen/mix/mix_router.h"

namespace Zestory {

namespace {

const Logger& GetLog() {
    static const Logger log("MixController");
    return log;
}

}  // namespace

MixController::~MixController() = default;

bool MixController::Init(std::shared_ptr<const SvConfigGame::ConfigMixGraphs> mixGraphs,
                         std::shared_ptr<const SvConfigGame::ConfigProductsGraphEntry> products,
                         std::shared_ptr<const SvConfigGame::ConfigRecipes> recipes,
                         std::shared_ptr<const SvConfigGame::ConfigDevices> devices) {
    // A missing message becomes an empty one, so the rest of the class needs no null checks on
    // these pointers once Init has run. The messages must stay held, as productEntries points into
    // one of them.
    mixGraphsConfig = mixGraphs ? std::move(mixGraphs) : std::make_shared<SvConfigGame::ConfigMixGraphs>();
    productsConfig = products ? std::move(products) : std::make_shared<SvConfigGame::ConfigProductsGraphEntry>();
    recipesConfig = recipes ? std::move(recipes) : std::make_shared<SvConfigGame::ConfigRecipes>();
    devicesConfig = devices ? std::move(devices) : std::make_shared<SvConfigGame::ConfigDevices>();

    cachedRecipes.reset();
    // The graphs of an earlier call are dropped before the bit manager they were built with is
    // replaced below.
    graphs.clear();
    graphIdToGraphIndex.clear();
    bool allBuilt = true;
    // A graph id given twice: the first keeps it, the later graph is refused and stays empty, so
    // that no graph changes its index.
    std::vector<bool> refused(std::size_t(mixGraphsConfig->mixgraphs_size()), false);
    for (int index = 0; index < mixGraphsConfig->mixgraphs_size(); ++index) {
        const std::uint32_t id = mixGraphsConfig->mixgraphs(index).mixgraphid();
        if (graphIdToGraphIndex.try_emplace(id, index).second) continue;
        GetLog()
            .WithField("configMixGraphID", std::int64_t(id))
            .WithField("graphIndex", std::int64_t(index))
            .Error("Mix graph id given twice, the graph is not built");
        refused[std::size_t(index)] = true;
        allBuilt = false;
    }
    bitIndexManager = std::make_unique<BitIndexManager>(*mixGraphsConfig);

    for (int index = 0; index < mixGraphsConfig->mixgraphs_size(); ++index) {
        const auto& config = mixGraphsConfig->mixgraphs(index);
        // Without entry points Build has no root to start from, so a refused graph takes up its
        // index but makes no vertex.
        const std::vector<std::uint32_t> entries =
            refused[std::size_t(index)] ? std::vector<std::uint32_t>{} : EntryPointsOf(config.mixgraphid());
        graphs.push_back(std::make_unique<MixGraph>(config, index, entries, *bitIndexManager));
        allBuilt = allBuilt && (refused[std::size_t(index)] || graphs.back()->IsBuilt());
    }
    FillProductEntries();
    FillOverBuffers();
    cachedRecipes = std::make_unique<CachedRecipes>(*recipesConfig, graphs);
    return allBuilt;
}

bool MixController::Init(const Configs::MixGraphsConfigEntity& mixGraphs,
                         const Configs::ProductsGraphEntryConfigEntity& products,
                         const Configs::RecipeConfigEntity& recipes, const Configs::DeviceConfigEntity& devices) {
    return Init(mixGraphs.Config(), products.Config(), recipes.Config(), devices.Config());
}

// Over the products in order and each product's containers in order; repeats stay.
std::vector<std::uint32_t> MixController::EntryPointsOf(std::uint32_t graphId) const {
    std::vector<std::uint32_t> entries;
    for (const auto& product : productsConfig->products())
        for (const auto& container : product.containers())
            if (container.graphid() == graphId)
                entries.insert(entries.end(), container.graphentrypointids().begin(),
                               container.graphentrypointids().end());
    return entries;
}

void MixController::FillProductEntries() {
    productEntries.fill(nullptr);
    for (const auto& product : productsConfig->products()) {
        const std::uint32_t type = product.producttypeid();
        if (type >= productEntries.size()) {
            // Its entry points still count for the graphs it names.
            GetLog().WithField("productTypeId", std::int64_t(type)).Error("Product type of a graph entry out of range");
            continue;
        }
        productEntries[type] = &product;
    }
}

// Builds the containers of every device once, just to read their over buffers, and drops them
// again. Those buffers are read by graph index, and the containers are made from the graphs, so
// the graphs must be complete by now.
void MixController::FillOverBuffers() {
    graphsOverBuffers.assign(graphs.size(), {});
    for (const auto& device : devicesConfig->devices())
        for (const auto& [id, containers] : GetDeviceProcessContainers(device))
            for (const auto& container : containers)
                for (std::size_t gi = 0; gi < graphs.size(); ++gi)
                    if (container.overBuffers[gi] != 0) graphsOverBuffers[gi].push_back(container.overBuffers[gi]);
}

DeviceProcessMap MixController::GetDeviceProcessContainers(const SvConfigGame::DeviceConfig& config) const {
    DeviceProcessMap map;
    for (const auto& aggregator : config.processesaggregator()) {
        auto& list = map[aggregator.deviceprocessid()];
        for (const auto& process : aggregator.processes())
            list.emplace_back(process, aggregator.deviceprocessid(), graphs);
    }
    return map;
}

// A negative value turns into a very large unsigned one and so fails the range check of the other
// overload.
std::unique_ptr<MixRouter> MixController::TryCreateRouter(ProductTypeID product) const {
    return TryCreateRouter(std::uint32_t(product));
}

std::unique_ptr<MixRouter> MixController::TryCreateRouter(std::uint32_t productTypeId) const {
    // Before Init all entries are null, so the method returns before it would dereference
    // cachedRecipes.
    const SvConfigGame::GraphProductConfig* entry =
        productTypeId < productEntries.size() ? productEntries[productTypeId] : nullptr;
    if (!entry) {
        GetLog().ErrorFormat("Don't find product entry by {0}", ProductName(int(productTypeId)));
        return nullptr;
    }
    return std::make_unique<MixRouter>(*entry, graphs, *cachedRecipes, *this);
}

int MixController::GetGraphIndex(std::uint32_t graphId) const {
    auto found = graphIdToGraphIndex.find(graphId);
    if (found != graphIdToGraphIndex.end()) return found->second;
    GetLog().ErrorFormat("Don't find graph index by id {0}", graphId);
    return -1;
}

// The cache answers 0 for a recipe it can't place, so the empty check must come first: without
// graphs, index 0 would be out of range. The check also covers a call before Init, when
// cachedRecipes is still null.
const MixGraph* MixController::GetGraphIndex(RecipeTypeID recipe) const {
    if (graphs.empty()) return nullptr;
    const int index = cachedRecipes->GetGraphIndex(recipe);
    return graphs[std::size_t(index)].get();
}

std::uint64_t MixController::GetBuffer(RecipeTypeID recipe, int graphIndex) const {
    return cachedRecipes->GetRecipeBuffer(recipe, graphIndex);
}

std::uint32_t MixController::GetVertexId(const SvConfigGame::MixGraph& graphConfig, ProductTypeID product,
                                         StageTypeID stage, int order) {
    return FindConfigVertexId(graphConfig, product, stage, order).value_or(UINT32_MAX);
}

std::uint64_t MixController::GetMask(ProductTypeID product, StageTypeID stage, const MixGraph& graph, int order) const {
    return GetPieceMask(graph, product, stage, order);
}

std::uint64_t MixController::GetBuffer(const ProductTypeContainer* container, const MixGraph& graph, int order) const {
    if (!container) return 0;
    if (container->stageTypeIds.empty()) return GetMask(container->productTypeId, SvConfigCommon::Fresh, graph, order);
    std::uint64_t buffer = 0;
    for (StageTypeID stage : container->stageTypeIds) {
        const std::uint64_t mask = GetMask(container->productTypeId, stage, graph, order);
        // A missing stage voids the whole component: the bits gathered so far would describe a
        // product with fewer stages than it has.
        if (mask == 0) return 0;
        buffer |= mask;
    }
    return buffer;
}

// Counting per product type gives repeated components separate vertices. For A, B, A the orders
// are 1, 1, 2, so the second A takes the second vertex of A; with order 1 again, its bits would
// merge into those of the first and the piece would be lost. One component that can't be placed
// makes the whole answer 0, as does an empty composition.
std::uint64_t MixController::GetProductBuffer(const MixGraph& graph,
                                              std::span<const ProductTypeContainer> composition) const {
    std::array<int, ProductsCount> orders{};
    std::uint64_t buffer = 0;
    for (const auto& component : composition) {
        const int type = component.productTypeId;
        if (type < 0 || type >= ProductsCount) return 0;
        const std::uint64_t mask = GetBuffer(&component, graph, ++orders[std::size_t(type)]);
        if (mask == 0) return 0;
        buffer |= mask;
    }
    return buffer;
}

// The expression `over & ~productBuffer` leaves the over bits that the product lacks. For over
// 0110, product 0111 leaves 0000 and counts, while product 0101 leaves 0010 and does not. An over
// buffer of 0 would pass for any product, so FillOverBuffers must leave zeros out.
bool MixController::ContainsAnyOverBuffer(std::uint64_t productBuffer, int graphIndex) const {
    if (graphIndex < 0 || std::size_t(graphIndex) >= graphsOverBuffers.size()) return false;
    const auto& overs = graphsOverBuffers[std::size_t(graphIndex)];
    return std::any_of(overs.begin(), overs.end(), [&](std::uint64_t over) { return (over & ~productBuffer) == 0; });
}

}  // namespace Zestory

/*
 * Unfolds a configured graph of single pieces into vertices that stand for whole compositions,
 * each identified by its buffer, the OR of its pieces' masks. After a check of the config, Build
 * starts at each entry point and alternates between Recurse, which picks the allowed steps, and
 * CreateNode, which finds or makes the vertex and links it. Two later passes add the transitive
 * successors and the mix edges seen from the other partner. Two numberings live side by side:
 * positions in the config, which select masks, and indexes into `vertices`, which select
 * compositions.
 */
#include "kitchen/mix/mix_graph.h"

#include <algorithm>
#include <unordered_set>

#include "base/format.h"
#include "base/log.h"

namespace Zestory {

namespace {

const Logger& GetLog() {
    static const Logger log("MixGraph");
    return log;
}

std::set<ProductTypeID> ComponentsOf(const std::vector<ProductContainer>& products) {
    std::set<ProductTypeID> components;
    for (const auto& p : products) components.insert(p.productTypeId);
    return components;
}

bool AllOneProduct(const std::vector<ProductContainer>& products) {
    return std::all_of(products.begin(), products.end(),
                       [&](const ProductContainer& p) { return p.productTypeId == products.front().productTypeId; });
}

bool Contains(const std::vector<std::uint32_t>& ids, std::uint32_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

bool HasBuffer(const std::vector<const MixVertex*>& list, std::uint64_t buffer) {
    return std::any_of(list.begin(), list.end(), [&](const MixVertex* v) { return v->buffer == buffer; });
}

}  // namespace

std::string ProductName(int product) {
    if (SvConfigCommon::ProductTypeID_IsValid(product))
        return SvConfigCommon::ProductTypeID_Name(ProductTypeID(product));
    return std::to_string(product);
}

// The counter moves only when product and stage both match, as && stops before ++seen otherwise.
// If vertices 4 and 9 match, order 1 gives 4 and order 2 gives 9; an order of 0 or less matches
// nothing.
std::optional<std::uint32_t> FindConfigVertexId(const SvConfigGame::MixGraph& graphConfig, ProductTypeID product,
                                                StageTypeID stage, int order) {
    int seen = 0;
    for (const auto& vertex : graphConfig.mixvertices())
        if (vertex.producttypeid() == product && vertex.stagetypeid() == stage && ++seen == order)
            return vertex.mixvertexid();
    return std::nullopt;
}

// Goes from product and stage to a config id, from there to the config position, and from the
// position to the mask. Zero covers both a piece the config lacks and a graph that was not built,
// where GetVertexIndex gives −1.
std::uint64_t GetPieceMask(const MixGraph& graph, ProductTypeID product, StageTypeID stage, int order) {
    const auto id = FindConfigVertexId(graph.Config(), product, stage, order);
    if (!id) return 0;
    const int position = graph.GetVertexIndex(*id);
    if (position < 0) return 0;
    return graph.MasksContainer().GetProductMask(position, stage);
}

// `productList` is moved away, so the last two initialisers read the member `products`. Members
// are initialised in the order of their declaration, so `products` must be declared before
// `components` and `isSimple`.
MixVertex::MixVertex(std::uint64_t buffer, int vertexIndex, const MixGraph& graph,
                     std::vector<ProductContainer> productList, std::uint32_t configMixVertexId)
    : buffer(buffer),
      vertexIndex(vertexIndex),
      configMixVertexId(configMixVertexId),
      graph(&graph),
      products(std::move(productList)),
      components(ComponentsOf(products)),
      isSimple(AllOneProduct(products)) {}

std::string MixVertex::ProductsStr() const {
    std::string text;
    for (const auto& p : products)
        text = Format("{0} {1}:{2}, ", text, ProductName(p.productTypeId), StageName(p.stageTypeId));
    return "(" + text + ")";
}

std::string MixVertex::ToString() const {
    return Format("MixVertex (id: {0}, index: {1}, products: {2})", configMixVertexId, vertexIndex, ProductsStr());
}

// A new neighbour always enters the switch list, while TryAddMix may turn it down for the mix
// list.
void MixVertex::TryAddOutTransition(const MixVertex& next) {
    if (HasBuffer(switchOutTransitions, next.buffer)) return;
    TryAddMix(next, mixOutTransitions);
    switchOutTransitions.push_back(&next);
}

void MixVertex::TryAddInputTransition(const MixVertex& previous) {
    if (HasBuffer(switchInTransitions, previous.buffer)) return;
    TryAddMix(previous, mixInTransitions);
    switchInTransitions.push_back(&previous);
}

// The calls to front() need at least one piece in each vertex. GetVertexMask sees to that, as it
// always adds the vertex's own piece.
void MixVertex::TryAddMix(const MixVertex& other, std::vector<const MixVertex*>& list) const {
    if (HasBuffer(list, other.buffer)) return;
    // One product advancing through its stages is a device's step only.
    if (isSimple && other.isSimple && products.front().productTypeId == other.products.front().productTypeId) return;
    list.push_back(&other);
}

struct MixGraph::TempData {
    std::unordered_map<std::uint32_t, int> idToIndex;
    std::unordered_map<std::uint32_t, const SvConfigGame::MixVertex*> idToVertexConfig;
};

MixGraph::MixGraph(const SvConfigGame::MixGraph& config, int graphIndex,
                   std::span<const std::uint32_t> entryVerticesIds, const BitIndexManager& bitIndexManager)
    : config(config), graphIndex(graphIndex), masksContainer(bitIndexManager.GetIndexesContainer(graphIndex)) {
    if (IsBuildable(entryVerticesIds)) Build(entryVerticesIds);
}

// Confirms the ids that the unfolding later looks up with at(), so those lookups can't throw
// halfway. Ids in the contains and does-not-contain lists go unchecked, as they are only compared
// with the path: an unknown one in the first list means the transition never applies, and in the
// second it has no effect. An entry point that names no vertex is no refusal either; Build logs
// and skips it.
bool MixGraph::IsBuildable(std::span<const std::uint32_t> entryVerticesIds) const {
    auto refuse = [&](std::string_view reason, std::uint32_t vertexId) {
        GetLog()
            .WithField("configMixGraphID", std::int64_t(config.mixgraphid()))
            .WithField("vertexId", std::int64_t(vertexId))
            .WithField("reason", std::string(reason))
            .Error("Mix graph is not built");
        return false;
    };
    std::unordered_set<std::uint32_t> ids;
    for (const auto& vertex : config.mixvertices())
        if (!ids.insert(vertex.mixvertexid()).second) return refuse("vertex id given twice", vertex.mixvertexid());
    for (const auto& vertex : config.mixvertices()) {
        for (std::uint32_t id : vertex.dependentvertices())
            if (!ids.contains(id)) return refuse("dependent vertex names no vertex", id);
        for (std::uint32_t id : vertex.absolutemvt())
            if (!ids.contains(id)) return refuse("step names no vertex", id);
        for (const auto& transition : vertex.mixvertextransitions())
            for (std::uint32_t id : transition.transitionvertices())
                if (!ids.contains(id)) return refuse("step names no vertex", id);
    }
    std::unordered_set<std::uint32_t> entries;
    for (std::uint32_t id : entryVerticesIds)
        if (!entries.insert(id).second) return refuse("entry point listed twice", id);
    return true;
}

void MixGraph::Build(std::span<const std::uint32_t> entryVerticesIds) {
    TempData data;
    for (int position = 0; position < config.mixvertices_size(); ++position) {
        const auto& vertex = config.mixvertices(position);
        data.idToIndex.emplace(vertex.mixvertexid(), position);
        data.idToVertexConfig.emplace(vertex.mixvertexid(), &vertex);
    }

    std::vector<MixVertex*> roots;
    for (std::uint32_t entryId : entryVerticesIds) {
        if (!data.idToVertexConfig.contains(entryId)) {
            GetLog().WithField("vertexId", std::int64_t(entryId)).Error("Can't find vertex config by vertexId");
            continue;
        }
        const std::vector<std::uint32_t> visited{entryId};
        std::vector<ProductContainer> products;
        const std::uint64_t buffer = GetVertexMask(data, entryId, visited, products);
        auto found = verticesMap.find(buffer);
        // Two entry points can share a buffer, or an earlier unfolding may already have made this
        // composition; the vertex is then reused and unfolded again from this entry.
        MixVertex& root =
            found != verticesMap.end() ? *found->second : MakeVertex(buffer, std::move(products), entryId);
        graphEntryPoints.emplace(entryId, root.vertexIndex);
        Recurse(data, entryId, root, visited);
        roots.push_back(&root);
    }
    graphVerticesIndexes = std::move(data.idToIndex);

    // The transitive sets are finished first, so the edges that the backward pass adds do not feed
    // into them.
    std::vector<char> state(vertices.size(), 0);
    for (MixVertex* root : roots) SetPossibleTransitions(*root, state);
    for (auto& vertex : vertices) SetBackwardTransitions(*vertex);
    built = true;
}

// Collects the pieces that a step to `id` brings: its dependent vertices not yet on the path, then
// the piece itself. Dependents are taken one level deep and are not added to the path, so a later
// step may still lead to one of them, with its bits already in the buffer.
std::uint64_t MixGraph::GetVertexMask(TempData& data, std::uint32_t id, const std::vector<std::uint32_t>& visited,
                                      std::vector<ProductContainer>& products) const {
    const SvConfigGame::MixVertex& vertex = *data.idToVertexConfig.at(id);
    std::uint64_t mask = 0;
    auto addPiece = [&](std::uint32_t pieceId) {
        const SvConfigGame::MixVertex& piece = *data.idToVertexConfig.at(pieceId);
        const int position = data.idToIndex.at(pieceId);
        products.push_back({position, piece.producttypeid(), piece.stagetypeid()});
        mask |= masksContainer.GetProductMaskError(position, piece.stagetypeid());
    };
    for (std::uint32_t dependent : vertex.dependentvertices())
        if (!Contains(visited, dependent)) addPiece(dependent);
    addPiece(id);
    return mask;
}

// `visited` holds the config ids stepped to since the entry point. No step returns to an id on it
// and CreateNode adds one id per level, so the recursion is no deeper than the number of config
// vertices.
void MixGraph::Recurse(TempData& data, std::uint32_t id, MixVertex& parent, const std::vector<std::uint32_t>& visited) {
    const SvConfigGame::MixVertex& vertex = *data.idToVertexConfig.at(id);
    for (std::uint32_t next : vertex.absolutemvt())
        if (!Contains(visited, next)) CreateNode(data, parent, next, visited);
    for (const auto& transition : vertex.mixvertextransitions()) {
        const bool applies =
            std::all_of(transition.containsvertices().begin(), transition.containsvertices().end(),
                        [&](std::uint32_t v) { return Contains(visited, v); }) &&
            std::none_of(transition.doesnotcontainsvertices().begin(), transition.doesnotcontainsvertices().end(),
                         [&](std::uint32_t v) { return Contains(visited, v); });
        if (!applies) continue;
        for (std::uint32_t next : transition.transitionvertices())
            if (!Contains(visited, next)) CreateNode(data, parent, next, visited);
    }
}

void MixGraph::CreateNode(TempData& data, MixVertex& parent, std::uint32_t id,
                          const std::vector<std::uint32_t>& visited) {
    std::vector<ProductContainer> products;
    // OR with the parent keeps all earlier pieces, so a buffer never loses bits along an edge.
    // Parent 001 with a step of mask 010 gives 011; a step whose bits are all present finds the
    // parent itself.
    const std::uint64_t buffer = GetVertexMask(data, id, visited, products) | parent.buffer;
    auto found = verticesMap.find(buffer);
    MixVertex* vertex = nullptr;
    if (found == verticesMap.end()) {
        products.insert(products.end(), parent.products.begin(), parent.products.end());
        vertex = &MakeVertex(buffer, std::move(products), id);
    } else {
        vertex = found->second;
    }
    parent.TryAddOutTransition(*vertex);
    vertex->TryAddInputTransition(parent);
    // The path decides which conditional transitions apply, so a known vertex can open new steps
    // when it is reached another way. The copy leaves the caller's path unchanged for its next
    // step.
    std::vector<std::uint32_t> path = visited;
    path.push_back(id);
    // A vertex reached along several paths is unfolded once per path.
    Recurse(data, id, *vertex, path);
}

// Vertices are held by unique_ptr, so their addresses stay fixed while the vector grows; the map,
// the roots and the transition lists keep plain pointers to them. The index must equal the
// position in `vertices`, since SetPossibleTransitions and GetVertex(int) look vertices up by it.
MixVertex& MixGraph::MakeVertex(std::uint64_t buffer, std::vector<ProductContainer> products, std::uint32_t configId) {
    const int index = GetNextVertexIndex();
    vertices.push_back(std::make_unique<MixVertex>(buffer, index, *this, std::move(products), configId));
    MixVertex& vertex = *vertices.back();
    verticesMap.emplace(buffer, &vertex);
    return vertex;
}

// The switch successors of a vertex, transitively. A step to a piece the vertex already holds
// leaves its buffer unchanged and makes an edge to itself; `state` (0 new, 1 in progress, 2 done)
// keeps such edges from recursing.
void MixGraph::SetPossibleTransitions(MixVertex& vertex, std::vector<char>& state) {
    char& mine = state[std::size_t(vertex.vertexIndex)];
    if (mine != 0) return;
    mine = 1;
    for (const MixVertex* next : vertex.switchOutTransitions) {
        vertex.AddPossibleTransition(*next);
        MixVertex& successor = *vertices[std::size_t(next->vertexIndex)];
        SetPossibleTransitions(successor, state);
        // A buffer only gains bits along these edges, so an edge to the vertex itself is the only
        // possible cycle, and only there is the state still 1. Skipping it also avoids adding to
        // the set being iterated.
        if (state[std::size_t(successor.vertexIndex)] != 2) continue;
        for (const auto& [buffer, reachable] : successor.possibleTransitionVertices)
            vertex.AddPossibleTransition(*reachable);
    }
    state[std::size_t(vertex.vertexIndex)] = 2;
}

// If this vertex plus some product gives m, that product's own composition leads to m too.
void MixGraph::SetBackwardTransitions(MixVertex& vertex) {
    const std::vector<const MixVertex*> mixes = vertex.mixOutTransitions;
    for (const MixVertex* result : mixes) {
        // XOR leaves the bits that were added: 011 reached from 001 gives 010. This works because
        // the result holds all bits of this vertex. There is no partner when the added pieces do
        // not form a vertex of their own.
        auto partner = verticesMap.find(result->buffer ^ vertex.buffer);
        if (partner != verticesMap.end()) partner->second->TryAddOutTransition(*result);
    }
}

const MixVertex* MixGraph::GetVertex(std::uint64_t buffer) const {
    auto found = verticesMap.find(buffer);
    return found == verticesMap.end() ? nullptr : found->second;
}

const MixVertex* MixGraph::GetVertex(int vertexIndex) const {
    if (vertexIndex < 0 || vertexIndex >= VertexCount()) {
        GetLog()
            .WithField("verticesLength", std::int64_t(vertices.size()))
            .WithField("vertexIndex", std::int64_t(vertexIndex))
            .WithField("configMixGraphID", std::int64_t(config.mixgraphid()))
            .Error("Can't find vertex");
        return nullptr;
    }
    return vertices[std::size_t(vertexIndex)].get();
}

// Gives the position in the config, as used for masks; it is not an index for GetVertex(int).
int MixGraph::GetVertexIndex(std::uint32_t vertexId) const {
    // A refused graph was reported when it was built: it simply holds nothing.
    if (!built) return -1;
    auto found = graphVerticesIndexes.find(vertexId);
    if (found != graphVerticesIndexes.end()) return found->second;
    GetLog()
        .WithField("vertexId", std::int64_t(vertexId))
        .WithField("configMixGraphID", std::int64_t(config.mixgraphid()))
        .WithField("graphVerticesIndexesCount", std::int64_t(graphVerticesIndexes.size()))
        .Error("Can't find vertex index by vertexId");
    return -1;
}

// Gives the index in `vertices`, which GetVertex(int) takes, and knows entry points only.
int MixGraph::GetEntryVertexIndex(std::uint32_t vertexId) const {
    if (!built) return -1;
    auto found = graphEntryPoints.find(vertexId);
    if (found != graphEntryPoints.end()) return found->second;
    GetLog()
        .WithField("vertexId", std::int64_t(vertexId))
        .WithField("configMixGraphID", std::int64_t(config.mixgraphid()))
        .WithField("graphEntryPointsCount", std::int64_t(graphEntryPoints.size()))
        .Error("Can't find vertex index by vertexIdC");
    return -1;
}

}  // namespace Zestory

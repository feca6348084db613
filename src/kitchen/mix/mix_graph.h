#pragma once
// A mix graph unfolded for play. Each vertex is one composition that a product can reach in the
// graph: a set of (product, stage) pieces, named by its buffer (the OR of the pieces' bits).
// Edges say how a product moves: by a device process that adds a stage (a switch) or by
// combining it with another product (a mix, which is also a switch).
//
// Vertices are numbered in the order the build first makes them, and those numbers travel in
// match messages (graph index and vertex indexes), so every loop of the build keeps the order of
// the configuration lists. Built once; immutable afterwards.

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/game_config/config_enums.pb.h"
#include "config/game_config/config_mix_graphs.pb.h"
#include "kitchen/mix/bit_masks.h"
#include "schema/config_namespaces.h"

namespace Zestory {

using ProductTypeID = SvConfigCommon::ProductTypeID;

class MixGraph;

// One piece of a composition: the config position of its graph vertex, its product and stage.
struct ProductContainer {
    int vertexIndex = 0;
    ProductTypeID productTypeId = SvConfigCommon::ProductNone;
    StageTypeID stageTypeId = SvConfigCommon::Fresh;
};

class MixVertex {
public:
    MixVertex(std::uint64_t buffer, int vertexIndex, const MixGraph& graph, std::vector<ProductContainer> products,
              std::uint32_t configMixVertexId);
    MixVertex(const MixVertex&) = delete;
    MixVertex& operator=(const MixVertex&) = delete;

    // Whether further switch steps can still make this composition into that one (bots plan with it).
    bool CanPossibleTransitionOtherTime(std::uint64_t otherBuffer) const {
        return possibleTransitionVertices.contains(otherBuffer);
    }
    bool HasComponent(ProductTypeID product) const { return components.contains(product); }

    // " Bread:Fresh, Meat:Fried," in parentheses: the pieces in order.
    std::string ProductsStr() const;
    std::string ToString() const;

    const std::uint64_t buffer;
    const int vertexIndex;
    // The config vertex whose step made this vertex (the entry vertex for a root).
    const std::uint32_t configMixVertexId;
    const MixGraph* const graph;
    // Dependent pieces first, then the stepped-to piece, then the pieces of the vertex it came from.
    const std::vector<ProductContainer> products;
    const std::set<ProductTypeID> components;
    // One product in its successive stages, no other product.
    const bool isSimple;

    // Every forward edge leaving and entering this vertex, and the subsets that combine products.
    std::vector<const MixVertex*> switchOutTransitions;
    std::vector<const MixVertex*> switchInTransitions;
    std::vector<const MixVertex*> mixOutTransitions;
    std::vector<const MixVertex*> mixInTransitions;

private:
    friend class MixGraph;

    void TryAddOutTransition(const MixVertex& next);
    void TryAddInputTransition(const MixVertex& previous);
    void TryAddMix(const MixVertex& other, std::vector<const MixVertex*>& list) const;
    void AddPossibleTransition(const MixVertex& reachable) {
        possibleTransitionVertices.try_emplace(reachable.buffer, &reachable);
    }

    // Every vertex reachable from this one by one or more switch edges, by buffer.
    std::unordered_map<std::uint64_t, const MixVertex*> possibleTransitionVertices;
};

class MixGraph {
public:
    // Builds the graph from its configuration and its entry points, in the order of the products
    // graph entry. A configuration that cannot be built (a vertex id given twice, an entry point
    // listed twice, a dependent vertex or step naming no vertex) is logged and gives an empty graph.
    MixGraph(const SvConfigGame::MixGraph& config, int graphIndex, std::span<const std::uint32_t> entryVerticesIds,
             const BitIndexManager& bitIndexManager);
    MixGraph(const MixGraph&) = delete;
    MixGraph& operator=(const MixGraph&) = delete;

    const SvConfigGame::MixGraph& Config() const { return config; }
    int GraphIndex() const { return graphIndex; }
    std::uint32_t MixGraphID() const { return config.mixgraphid(); }
    const BitMasksContainer& MasksContainer() const { return masksContainer; }
    // False when the configuration was refused: the graph then has no vertices.
    bool IsBuilt() const { return built; }

    // The vertex of that buffer, or null (no log).
    const MixVertex* GetVertex(std::uint64_t buffer) const;
    // The vertex of that runtime index; logs "Can't find vertex" and gives null for a missing one.
    const MixVertex* GetVertex(int vertexIndex) const;
    int VertexCount() const { return int(vertices.size()); }
    // The config position of a config vertex id; −1, logged, for an id the graph lacks (a refused
    // graph answers −1 without a word).
    int GetVertexIndex(std::uint32_t vertexId) const;
    // The runtime index of the root built from that entry vertex; −1, logged, for a non-entry.
    int GetEntryVertexIndex(std::uint32_t vertexId) const;

private:
    struct TempData;

    bool IsBuildable(std::span<const std::uint32_t> entryVerticesIds) const;
    void Build(std::span<const std::uint32_t> entryVerticesIds);
    // The mask of config vertex `id` with its dependent vertices that are not on the path, and
    // those pieces (dependent first, own last).
    std::uint64_t GetVertexMask(TempData& data, std::uint32_t id, const std::vector<std::uint32_t>& visited,
                                std::vector<ProductContainer>& products) const;
    void Recurse(TempData& data, std::uint32_t id, MixVertex& parent, const std::vector<std::uint32_t>& visited);
    void CreateNode(TempData& data, MixVertex& parent, std::uint32_t id, const std::vector<std::uint32_t>& visited);
    MixVertex& MakeVertex(std::uint64_t buffer, std::vector<ProductContainer> products, std::uint32_t configId);
    void SetPossibleTransitions(MixVertex& vertex, std::vector<char>& state);
    void SetBackwardTransitions(MixVertex& vertex);
    int GetNextVertexIndex() { return nextVertexIndex++; }

    const SvConfigGame::MixGraph& config;
    const int graphIndex;
    const BitMasksContainer& masksContainer;
    bool built = false;
    int nextVertexIndex = 0;
    std::vector<std::unique_ptr<MixVertex>> vertices;
    std::unordered_map<std::uint64_t, MixVertex*> verticesMap;
    std::unordered_map<std::uint32_t, int> graphEntryPoints;
    std::unordered_map<std::uint32_t, int> graphVerticesIndexes;
};

// The MixVertexID of the order-th (counting from 1) config vertex of the graph, in list order,
// with that product and stage; none when there are fewer.
std::optional<std::uint32_t> FindConfigVertexId(const SvConfigGame::MixGraph& graphConfig, ProductTypeID product,
                                                StageTypeID stage, int order = 1);
// The bit of the order-th (product, stage) piece in the graph; 0 when the graph lacks it.
std::uint64_t GetPieceMask(const MixGraph& graph, ProductTypeID product, StageTypeID stage, int order = 1);

// The enumerator name of a product type, or its number when the value has no name.
std::string ProductName(int product);

}  // namespace Zestory

#pragma once
// A product's place in the mix graphs. In each graph it belongs to, a product stands at one or
// more candidate vertices (one per entry point of its type, to begin with); mixing another product
// into it and device processes finishing on it move the candidates along the graph's edges, and
// candidates that cannot follow are dropped. The first candidate of the first graph is the
// product's vertex wherever one vertex is needed. Online, the server states the candidates as
// `History` entries (graph index and vertex indexes), which the router takes over and compares.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "config/game_config/config_products_graph_entry.pb.h"
#include "kitchen/mix/cached_recipes.h"
#include "kitchen/mix/mix_graph.h"
#include "schema/match_messages.h"

namespace Zestory {

class DeviceProcessContainer;
class MixController;

using HistoryList = google::protobuf::RepeatedPtrField<SvMessages::History>;

// One candidate.
struct RouterHistory {
    RouterHistory(const MixVertex& vertex) : graph(vertex.graph), currentVertex(&vertex) {}

    // Whether a mix edge leads to this buffer OR the other, the two sharing no bit.
    bool CanMix(std::uint64_t other) const { return GetMixResult(other) != nullptr; }
    const MixVertex* GetMixResult(std::uint64_t other) const;
    bool TryMix(std::uint64_t other);
    // Follows the switch edge to this buffer OR `buffer`; bits it already has are absorbed.
    bool TrySwitch(std::uint64_t buffer);

    const MixGraph* graph;
    const MixVertex* currentVertex;
    // Set during one merge or switch when this candidate failed, or moved.
    bool deleteMark = false;
    bool moved = false;
};

// The candidates in one graph, in the order they were added.
struct GraphRouterHistory {
    explicit GraphRouterHistory(const MixGraph& graph) : graph(&graph) {}

    void AddEntryVertexIndex(const MixVertex& vertex) { histories.emplace_back(vertex); }
    const RouterHistory& GetFirst() const { return histories.front(); }

    std::vector<RouterHistory> histories;
    const MixGraph* graph;
};

class MixRouter {
public:
    MixRouter(const SvConfigGame::GraphProductConfig& entry, const std::vector<std::unique_ptr<MixGraph>>& graphs,
              const CachedRecipes& cachedRecipes, const MixController& mixController);
    MixRouter(const MixRouter&) = delete;
    MixRouter& operator=(const MixRouter&) = delete;

    // The component product types of the current recipe; empty for RecipeNone.
    const std::vector<ProductTypeID>& Components() const { return cachedRecipes.GetComponents(recipeTypeId); }

    // Mixes the other product into this one; the other router is not changed. On failure nothing moves.
    bool TryMerge(const MixRouter& other);
    // Whether some candidate of each, in a graph both are in, could mix from where they stand.
    bool CanMerge(const MixRouter& other) const;
    // Applies a finished device process: its normal result first, its over result second.
    bool TrySwitchVertex(const DeviceProcessContainer& container);
    void UpdateRecipe();
    // Replaces the candidates by the server's. Entries naming no graph, vertex indexes naming no
    // vertex and entries left without vertex indexes are logged and skipped; when nothing valid
    // is left the router keeps what it had.
    void UpdateHistories(const HistoryList& histories);
    // The candidates as a snapshot carries them, which `UpdateHistories` reads back: for each
    // joined graph in order, the graph's own index and the vertex index of each candidate.
    HistoryList Histories() const;
    // Only first candidates are compared, the first agreeing graph decides, and a graph that the
    // other side lacks ends the search with false.
    bool IsEquals(const MixRouter& other) const;
    bool IsEquals(const HistoryList& histories) const;

    // The first candidate and its vertex; null when the router has no candidate.
    const RouterHistory* GetOtherHistory() const;
    const MixVertex* GetOtherRouterVertex() const;
    void RemoveMarked();
    void ClearDeleteMarks();
    std::string ToString() const;

    // The graphs joined, in order, and the same by graph index (null where not joined).
    const std::vector<std::unique_ptr<GraphRouterHistory>>& Routers() const { return routers; }
    const GraphRouterHistory* RouterOf(int graphIndex) const;

    RecipeTypeID recipeTypeId = SvConfigCommon::RecipeNone;

private:
    GraphRouterHistory& Join(const MixGraph& graph);
    void Leave(GraphRouterHistory& router);
    // One candidate's step: moved, the recipe is the one where it now stands; not, it is marked
    // to go. Gives `moved`.
    bool Moved(RouterHistory& history, int graphIndex, bool moved);
    // The end of a step: when no candidate moved, nothing changes and it gives false; else the
    // marked ones go.
    bool EndTry(bool anyMoved);

    const std::vector<std::unique_ptr<MixGraph>>& graphs;
    const CachedRecipes& cachedRecipes;
    std::vector<std::unique_ptr<GraphRouterHistory>> routers;
    std::vector<GraphRouterHistory*> routersByGraphIndex;
};

}  // namespace Zestory

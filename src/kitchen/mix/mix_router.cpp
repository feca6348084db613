/*
 * Moves a product's candidate vertices through the mix graphs and keeps its recipe in step. The
 * constructor seeds the candidates from entry points; TryMerge and TrySwitchVertex then try a step
 * on them through Moved, and EndTry either forgets the marks or drops the candidates that failed.
 * The two flags on a candidate live for one such step and must be clear when the next begins. The
 * list routers owns the per-graph entries in join order, while routersByGraphIndex points into it,
 * so Join and Leave change both together. UpdateHistories replaces the candidates with server
 * state.
 */
#include "kitchen/mix/mix_router.h"

#include <algorithm>

#include "base/format.h"
#include "base/log.h"
#include "kitchen/devices/device_process_container.h"
#include "kitchen/mix/mix_controller.h"

namespace Zestory {

namespace {

const Logger& GetLog() {
    static const Logger log("MixRouter");
    return log;
}

const MixVertex* FindByBuffer(const std::vector<const MixVertex*>& list, std::uint64_t buffer) {
    auto found = std::find_if(list.begin(), list.end(), [&](const MixVertex* v) { return v->buffer == buffer; });
    return found == list.end() ? nullptr : *found;
}

// When a graph is listed twice the first entry wins, the same choice UpdateHistories makes.
const SvMessages::History* FirstOfGraph(const HistoryList& histories, int graphIndex) {
    for (const auto& history : histories)
        if (history.graphindex() == graphIndex) return &history;
    return nullptr;
}

}  // namespace

const MixVertex* RouterHistory::GetMixResult(std::uint64_t other) const {
    // A shared bit means both products already hold the same piece, so they cannot combine. From
    // 0b0011, other 0b0100 looks for an edge to 0b0111, while other 0b0010 gives null at once.
    if ((currentVertex->buffer & other) != 0) return nullptr;
    return FindByBuffer(currentVertex->mixOutTransitions, currentVertex->buffer | other);
}

bool RouterHistory::TryMix(std::uint64_t other) {
    const MixVertex* next = GetMixResult(other);
    if (!next) return false;
    currentVertex = next;
    return true;
}

bool RouterHistory::TrySwitch(std::uint64_t buffer) {
    const MixVertex* next = FindByBuffer(currentVertex->switchOutTransitions, currentVertex->buffer | buffer);
    if (!next) return false;
    currentVertex = next;
    return true;
}

// Keeps references to graphs and cachedRecipes, so both must outlive the router. The order of
// containers and entry points matters: it becomes the order of graphs and candidates, and the
// first candidate stands for the product.
MixRouter::MixRouter(const SvConfigGame::GraphProductConfig& entry,
                     const std::vector<std::unique_ptr<MixGraph>>& graphs, const CachedRecipes& cachedRecipes,
                     const MixController& mixController)
    : graphs(graphs), cachedRecipes(cachedRecipes), routersByGraphIndex(graphs.size(), nullptr) {
    for (const auto& container : entry.containers()) {
        const int gi = mixController.GetGraphIndex(container.graphid());
        if (gi < 0) continue;
        const MixGraph& graph = *graphs[std::size_t(gi)];
        // A graph listed in two containers keeps one set of candidates.
        GraphRouterHistory& router = Join(graph);
        // The graph is joined before its entry points are resolved, so it can end up with no
        // candidates. Readers therefore test histories for empty before they call GetFirst.
        for (std::uint32_t id : container.graphentrypointids()) {
            const int root = graph.GetEntryVertexIndex(id);
            if (root >= 0) router.AddEntryVertexIndex(*graph.GetVertex(root));
        }
    }
    UpdateRecipe();
}

GraphRouterHistory& MixRouter::Join(const MixGraph& graph) {
    GraphRouterHistory*& slot = routersByGraphIndex[std::size_t(graph.GraphIndex())];
    if (!slot) {
        routers.push_back(std::make_unique<GraphRouterHistory>(graph));
        // The slot points at the heap object, not at the vector element, so it stays valid when
        // routers grows.
        slot = routers.back().get();
    }
    return *slot;
}

// Destroys the router, so the reference is dead on return. The slot is cleared first because its
// index is read from the router itself. The erase shifts routers, so callers must not be looping
// over that vector.
void MixRouter::Leave(GraphRouterHistory& router) {
    routersByGraphIndex[std::size_t(router.graph->GraphIndex())] = nullptr;
    std::erase_if(routers, [&](const std::unique_ptr<GraphRouterHistory>& r) { return r.get() == &router; });
}

const GraphRouterHistory* MixRouter::RouterOf(int graphIndex) const {
    if (graphIndex < 0 || std::size_t(graphIndex) >= routersByGraphIndex.size()) return nullptr;
    return routersByGraphIndex[std::size_t(graphIndex)];
}

bool MixRouter::Moved(RouterHistory& history, int graphIndex, bool moved) {
    if (!moved) {
        history.deleteMark = true;
        return false;
    }
    // Each move overwrites the recipe, so after several moves in one step the last one decides it.
    recipeTypeId = cachedRecipes.GetRecipesTypeId(graphIndex, history.currentVertex->buffer);
    history.moved = true;
    return true;
}

bool MixRouter::EndTry(bool anyMoved) {
    if (!anyMoved) {
        // Marks left behind here would make the next successful step delete candidates that had
        // not failed in it.
        ClearDeleteMarks();
        return false;
    }
    RemoveMarked();
    return true;
}

bool MixRouter::TryMerge(const MixRouter& other) {
    bool success = false;
    for (auto& mine : routers) {
        const int gi = mine->graph->GraphIndex();
        const GraphRouterHistory* theirs = other.RouterOf(gi);
        if (!theirs) {
            // A graph the other product is not in cannot hold the mix. These candidates go only if
            // some other graph succeeds, since EndTry otherwise clears the marks.
            for (auto& h : mine->histories) h.deleteMark = true;
            continue;
        }
        // A candidate that moved meets the next candidate of the other from where it now stands.
        for (const auto& oh : theirs->histories)
            for (auto& h : mine->histories) success = Moved(h, gi, h.TryMix(oh.currentVertex->buffer)) || success;
    }
    return EndTry(success);
}

// Gives the answer TryMerge would give, without moving anything: a candidate's first move in a
// merge starts from its present vertex, which is the place tested here.
bool MixRouter::CanMerge(const MixRouter& other) const {
    for (const auto& mine : routers) {
        const GraphRouterHistory* theirs = other.RouterOf(mine->graph->GraphIndex());
        if (!theirs) continue;
        for (const auto& oh : theirs->histories)
            for (const auto& h : mine->histories)
                if (h.CanMix(oh.currentVertex->buffer)) return true;
    }
    return false;
}

bool MixRouter::TrySwitchVertex(const DeviceProcessContainer& container) {
    bool success = false;
    for (auto& mine : routers) {
        const int gi = mine->graph->GraphIndex();
        const auto g = std::size_t(gi);
        const std::uint64_t input = container.inputBuffers[g];
        // Take input 0b001, added 0b010 and over 0b100. A candidate at 0b001 asks first for 0b011;
        // one already at 0b011 gets 0b011 again from the first lookup and 0b111 from the second.
        // The short circuit allows at most one move per process.
        for (auto& h : mine->histories) {
            const bool ok =
                h.TrySwitch(input | container.addedBuffers[g]) || h.TrySwitch(input | container.overBuffers[g]);
            // Moved stands on the left so that it runs for each candidate; after success on the
            // left, the rest would be neither marked nor given a recipe.
            success = Moved(h, gi, ok) || success;
        }
    }
    return EndTry(success);
}

// Stops at the first candidate with a recipe. If none has one, RecipeNone from the last lookup
// remains; with no candidates the field keeps its value.
void MixRouter::UpdateRecipe() {
    for (const auto& mine : routers) {
        for (const auto& h : mine->histories) {
            recipeTypeId = cachedRecipes.GetRecipesTypeId(mine->graph->GraphIndex(), h.currentVertex->buffer);
            if (recipeTypeId != SvConfigCommon::RecipeNone) return;
        }
    }
}

// A merge marks every candidate that failed against any candidate of the other product, even one
// that moved before. When that would leave the product nowhere, the candidates that moved stay.
void MixRouter::RemoveMarked() {
    bool anyUnmarked = false;
    for (const auto& mine : routers)
        for (const auto& h : mine->histories) anyUnmarked = anyUnmarked || !h.deleteMark;
    std::vector<GraphRouterHistory*> emptied;
    for (auto& mine : routers) {
        // Say one candidate failed outright and another moved, then failed. With no unmarked
        // candidate only the first goes; if a third is unmarked, both go.
        std::erase_if(mine->histories,
                      [&](const RouterHistory& h) { return h.deleteMark && (anyUnmarked || !h.moved); });
        if (mine->histories.empty()) emptied.push_back(mine.get());
    }
    // Leaving waits until the loop over routers is done, because it erases from that vector.
    for (GraphRouterHistory* router : emptied) Leave(*router);
    ClearDeleteMarks();
}

void MixRouter::ClearDeleteMarks() {
    for (auto& mine : routers)
        for (auto& h : mine->histories) h.deleteMark = h.moved = false;
}

void MixRouter::UpdateHistories(const HistoryList& histories) {
    struct Entry {
        const MixGraph* graph;
        std::vector<const MixVertex*> vertices;
    };
    // Everything is checked and collected before any candidate is touched, so a wholly bad message
    // can be refused without undoing anything.
    std::vector<Entry> valid;
    for (const auto& history : histories) {
        const int gi = history.graphindex();
        if (gi < 0 || std::size_t(gi) >= graphs.size()) {
            GetLog()
                .WithField("graphIndex", std::int64_t(gi))
                .WithField("graphsCount", std::int64_t(graphs.size()))
                .Error("History names no mix graph");
            continue;
        }
        Entry entry{graphs[std::size_t(gi)].get(), {}};
        for (int index : history.vertexindexes())
            if (const MixVertex* vertex = entry.graph->GetVertex(index)) entry.vertices.push_back(vertex);
        if (entry.vertices.empty()) {
            GetLog().WithField("graphIndex", std::int64_t(gi)).Error("History names no vertex");
            continue;
        }
        valid.push_back(std::move(entry));
    }
    if (valid.empty()) {
        GetLog().WithField("router", ToString()).Error("No valid history, the product keeps its place");
        return;
    }

    // Joined graphs keep their position and new ones go to the end. Joined 0 and 2 with server
    // entries 2 and 1 become 0, 2, 1, and then 2, 1 once graph 0 is left.
    for (const auto& entry : valid) Join(*entry.graph);
    // Walks a copy of the pointers, since Leave erases from routers during the loop.
    std::vector<GraphRouterHistory*> order;
    for (auto& mine : routers) order.push_back(mine.get());
    for (GraphRouterHistory* mine : order) {
        auto found = std::find_if(valid.begin(), valid.end(), [&](const Entry& e) { return e.graph == mine->graph; });
        if (found == valid.end()) {
            Leave(*mine);
            continue;
        }
        mine->histories.clear();
        for (const MixVertex* vertex : found->vertices) mine->AddEntryVertexIndex(*vertex);
    }
    UpdateRecipe();
}

// A joined graph without candidates still gives an entry, which has no vertex indexes and which
// UpdateHistories would log and skip.
HistoryList MixRouter::Histories() const {
    HistoryList histories;
    for (const auto& mine : routers) {
        SvMessages::History& history = *histories.Add();
        history.set_graphindex(mine->graph->GraphIndex());
        for (const RouterHistory& candidate : mine->histories)
            history.add_vertexindexes(candidate.currentVertex->vertexIndex);
    }
    return histories;
}

// The result depends on which side asks. If this router is in graphs 0 and 1 and the other only in
// 1, where they agree, graph 0 ends the search with false; asked the other way round, it is true.
bool MixRouter::IsEquals(const MixRouter& other) const {
    for (const auto& mine : routers) {
        const GraphRouterHistory* theirs = other.RouterOf(mine->graph->GraphIndex());
        if (!theirs) return false;
        if (mine->histories.empty() || theirs->histories.empty()) continue;
        if (mine->GetFirst().currentVertex->buffer == theirs->GetFirst().currentVertex->buffer) return true;
    }
    return false;
}

bool MixRouter::IsEquals(const HistoryList& histories) const {
    for (const auto& mine : routers) {
        const SvMessages::History* history = FirstOfGraph(histories, mine->graph->GraphIndex());
        if (!history || history->vertexindexes_size() == 0) return false;
        if (mine->histories.empty()) continue;
        if (mine->GetFirst().currentVertex->vertexIndex == history->vertexindexes(0)) return true;
    }
    return false;
}

// The pointer leads into a candidate vector, so it holds only until the candidates next change.
const RouterHistory* MixRouter::GetOtherHistory() const {
    for (const auto& mine : routers)
        if (!mine->histories.empty()) return &mine->GetFirst();
    return nullptr;
}

const MixVertex* MixRouter::GetOtherRouterVertex() const {
    const RouterHistory* first = GetOtherHistory();
    return first ? first->currentVertex : nullptr;
}

std::string MixRouter::ToString() const {
    const MixVertex* vertex = GetOtherRouterVertex();
    return Format("MixRouter ({0})", vertex ? vertex->ToString() : std::string());
}

}  // namespace Zestory

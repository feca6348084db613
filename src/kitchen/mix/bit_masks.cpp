/*
 * Builds, for each mix graph, a table that gives every vertex a single bit at its own stage, and
 * answers look-ups in it. The bit number is the vertex's position in the configuration, so
 * reordering vertices changes the meaning of buffers. Tables are filled once in the constructors
 * and only read afterwards.
 */
#include "kitchen/mix/bit_masks.h"

#include <string>

#include "base/log.h"

namespace Zestory {

namespace {

const Logger& GetLog() {
    static const Logger log("BitIndexesContainer");
    return log;
}

// Guards the column index: a stage outside this range would read or write past the array.
bool IsStage(int stage) { return stage >= 0 && stage < StagesCount; }

}  // namespace

std::string StageName(int stage) {
    if (SvConfigCommon::StageTypeID_IsValid(stage)) return SvConfigCommon::StageTypeID_Name(StageTypeID(stage));
    return std::to_string(stage);
}

// All cells start at 0, so a vertex that is skipped or never reached simply has an empty row.
BitMasksContainer::BitMasksContainer(const SvConfigGame::MixGraph& graph)
    : masks(std::size_t(graph.mixvertices_size())) {
    for (int position = 0; position < graph.mixvertices_size();) {
        const int stage = graph.mixvertices(position).stagetypeid();
        if (IsStage(stage)) {
            // A skipped vertex still uses up its position. If vertex 1 of three has a bad stage,
            // vertices 0 and 2 get masks 1 and 4, and bit 1 stays unused.
            masks[std::size_t(position)][std::size_t(stage)] = std::uint64_t(1) << position;
        } else {
            // An open enum from the wire: the vertex has no column, so it gets no bit.
            GetLog()
                .WithField("configMixGraphID", std::int64_t(graph.mixgraphid()))
                .WithField("vertexIndex", std::int64_t(position))
                .WithField("stage", std::int64_t(stage))
                .Error("Vertex stage out of range, the vertex gets no bit");
        }
        ++position;
        // Stopping here keeps the shift below 64, beyond which it is undefined for a 64-bit word.
        if (position == MaxBitIndexCount) {
            GetLog().Error("Max bit index reached!");
            break;
        }
    }
}

std::uint64_t BitMasksContainer::GetProductMask(int position, StageTypeID stage) const {
    // A result of 0 can mean a bad position, a bad stage or a stage that is not the vertex's own.
    if (position < 0 || position >= VertexCount() || !IsStage(stage)) return 0;
    return masks[std::size_t(position)][std::size_t(stage)];
}

std::uint64_t BitMasksContainer::GetProductMaskError(int position, StageTypeID stage) const {
    // The position is tested first so that the log tells a bad index apart from an empty cell.
    if (position < 0 || position >= VertexCount()) {
        GetLog().ErrorFormat("Vertex index out of range! Length: {0}. Index: {1}. Stage: {2}", VertexCount(), position,
                             StageName(stage));
        return 0;
    }
    const std::uint64_t mask = GetProductMask(position, stage);
    if (mask == 0) GetLog().ErrorFormat("Don't find product mask by vertexIndex: {0}_{1}", position, StageName(stage));
    return mask;
}

BitIndexManager::BitIndexManager(const SvConfigGame::ConfigMixGraphs& graphs) {
    containers.reserve(std::size_t(graphs.mixgraphs_size()));
    // Containers are added in list order, which makes the graph's index in the configuration the
    // index for GetIndexesContainer.
    for (const auto& graph : graphs.mixgraphs()) containers.emplace_back(graph);
}

}  // namespace Zestory

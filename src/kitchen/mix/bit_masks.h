#pragma once
// The bits of a mix graph. Every vertex of a configured graph, by its position in `MixVertices`,
// owns one bit of a 64-bit word, at its own stage; a product's state in that graph (its mix
// buffer) is the OR of the bits of the pieces it is made of. Bits are local to one graph, so a
// buffer is always read together with its graph index.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/game_config/config_enums.pb.h"
#include "config/game_config/config_mix_graphs.pb.h"
#include "schema/config_namespaces.h"

namespace Zestory {

using StageTypeID = SvConfigCommon::StageTypeID;

// The number of values of StageTypeID: the columns of the mask table.
inline constexpr int StagesCount = SvConfigCommon::StageTypeID_ARRAYSIZE;
// A graph has at most this many bits; vertices beyond get none.
inline constexpr int MaxBitIndexCount = 64;

// The masks of one graph, indexed by (config position, stage): the cell of a vertex's own stage
// holds its bit, every other cell 0.
class BitMasksContainer {
public:
    explicit BitMasksContainer(const SvConfigGame::MixGraph& graph);

    // The cell, without logging; 0 outside the table.
    std::uint64_t GetProductMask(int position, StageTypeID stage) const;
    // The cell, logging when the position is outside the table or the cell is empty.
    std::uint64_t GetProductMaskError(int position, StageTypeID stage) const;

    int VertexCount() const { return int(masks.size()); }

private:
    std::vector<std::array<std::uint64_t, StagesCount>> masks;
};

// The masks of every graph, by graph index.
class BitIndexManager {
public:
    // One container per graph of `graphs`, at the graph's position in the list.
    explicit BitIndexManager(const SvConfigGame::ConfigMixGraphs& graphs);

    const BitMasksContainer& GetIndexesContainer(int graphIndex) const {
        return containers.at(std::size_t(graphIndex));
    }
    int Count() const { return int(containers.size()); }

private:
    std::vector<BitMasksContainer> containers;
};

// The enumerator name of a stage, or its number when the value has no name.
std::string StageName(int stage);

}  // namespace Zestory

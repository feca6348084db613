#pragma once
// Checks of a balance that the server would make: the field rules carried by the schema as
// `(validator.field)` options, read by reflection, and the combinations that mix graphs allow.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <google/protobuf/message.h>

#include "config/game_config/config_mix_graphs.pb.h"
#include "config/game_config/config_products_graph_entry.pb.h"

namespace Zestory::Testing {

// Every breach of a field rule in the message and the messages below it, as "path: rule".
// Rules apply to present sub-messages only; a required member of a oneof is not required.
std::vector<std::string> FieldRuleBreaches(const google::protobuf::Message& message, const std::string& path);

// The combinations of one graph: each is the set of config vertex ids that it is made of.
using Combination = std::set<uint32_t>;
// Unfolds the graph from its entry points, in the order the products graph entry lists them.
std::set<Combination> Combinations(const config_game::MixGraph& graph,
                                   const config_game::ConfigProductsGraphEntry& entries);

}  // namespace Zestory::Testing

#pragma once
// The ordered list of ingredients that the level's conveyors will deliver. The level fills it
// from its product queue and keeps it in step with play: ingredients that customers no longer
// need are taken out, and ingredients lost to the trash or burnt are put back near the front.
// Every peer of a match edits it the same way.

#include <cstdint>
#include <span>
#include <vector>

#include "common/game_config/config_enums.pb.h"
#include "schema/config_namespaces.h"
#include "schema/match_messages.h"

namespace Zestory {

class QueueProductGenerator {
public:
    using Item = SvMessages::ProductsQueueMsg::Item;

    // For each type in order, removes the first item of that type, group and duplicate flag.
    void RemoveProducts(std::uint32_t group, std::span<const SvConfigCommon::ProductTypeID> products, bool isDuplicate);
    // New non-duplicate items, in order, just before the last item of the leading run of
    // non-duplicates and with its group (at the front with group 0 when that run is empty).
    void InsertProducts(std::span<const SvConfigCommon::ProductTypeID> products);

    // Delivery order.
    std::vector<Item> Queue;
};

}  // namespace Zestory

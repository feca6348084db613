/*
 * Edits the delivery list in place, so the order of Queue is the order of delivery. Removal looks
 * for an exact match of type, group and duplicate flag, while insertion works on the run of
 * non-duplicates at the front of the list.
 */
#include "kitchen/devices/queue_product_generator.h"

#include <algorithm>

namespace Zestory {

void QueueProductGenerator::RemoveProducts(std::uint32_t group, std::span<const SvConfigCommon::ProductTypeID> products,
                                           bool isDuplicate) {
    // A type listed twice takes out two items, since each pass searches again from the front; a
    // type with no match is skipped.
    for (const auto type : products) {
        const auto found = std::find_if(Queue.begin(), Queue.end(), [&](const Item& item) {
            return item.producttypeid() == type && item.group() == group && item.duplicate() == isDuplicate;
        });
        if (found != Queue.end()) Queue.erase(found);
    }
}

void QueueProductGenerator::InsertProducts(std::span<const SvConfigCommon::ProductTypeID> products) {
    std::size_t index = 0;
    std::uint32_t group = 0;
    // With A B C as the leading run and a duplicate D after it, index ends at 2, so inserting X
    // gives A B X C D with the group of C.
    for (std::size_t i = 0; i < Queue.size() && !Queue[i].duplicate(); ++i) {
        index = i;
        group = Queue[i].group();
    }
    std::vector<Item> inserted;
    inserted.reserve(products.size());
    for (const auto type : products) {
        Item& item = inserted.emplace_back();
        item.set_producttypeid(type);
        item.set_group(group);
        item.set_duplicate(false);
    }
    Queue.insert(Queue.begin() + std::ptrdiff_t(index), inserted.begin(), inserted.end());
}

}  // namespace Zestory

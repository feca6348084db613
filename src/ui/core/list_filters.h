#pragma once
// What a filter bar above a list of pooled items needs of each item: its kind and sub-kind,
// whether it may show at all, and the place that the list's sort gave it.

#include <cstdint>

namespace Zestory {

// `None` is every item.
enum class FilterType { None = 0, Kitchen = 10, Restaurant = 20 };

class IFilteredItem {
public:
    virtual ~IFilteredItem() = default;
    virtual FilterType GetFilterType() const = 0;
    virtual bool CanShow() const = 0;
    virtual std::int32_t GetSubType() const = 0;
    virtual std::int32_t SortedOrder() const = 0;
    virtual void SetSortedOrder(std::int32_t order) = 0;
};

}  // namespace Zestory

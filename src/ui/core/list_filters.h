#pragma once
// A filter bar above a list of pooled items (shop and warehouse items): the player shows all
// items or only those of one kind and sub-kind. `FiltersController` holds the bar's `Filter`
// buttons and the list's items; choosing a filter dims the other buttons, orders the items by
// their sort order and shows or hides them. The list's owner hears before and after each change.
//
//     filters->OnFilterChange.Add(*this, &ShopWindow::OnFilterChanged);
//     filters->Initialize(items);   // applies the preset filter, else the first button's

#include <cstdint>
#include <vector>

#include "base/event.h"
#include "engine/input/pointer.h"
#include "engine/scene/component.h"
#include "engine/scene/fields.h"
#include "engine/ui/image.h"

namespace Zestory {

// `None` is every item.
enum class FilterType { None = 0, Kitchen = 10, Restaurant = 20 };

// An item of a filtered list; its implementers are pooled elements, whose scene object this is.
class IFilteredItem {
public:
    virtual ~IFilteredItem() = default;
    virtual FilterType GetFilterType() const = 0;
    // Whether the item may be shown at all: one that may not is ordered but never shown or hidden.
    virtual bool CanShow() const = 0;
    virtual std::int32_t GetSubType() const = 0;
    virtual std::int32_t SortedOrder() const = 0;
    virtual void SetSortedOrder(std::int32_t order) = 0;
    virtual SceneObject& GetSceneObject() = 0;
};

// One button of the bar; not selected, it is dimmed to `unactiveFilterAlpha`.
class Filter : public Component, public IPointerClickHandler {
public:
    FilterType filterType = FilterType::None;
    std::int32_t FilterSubType = 0;
    Event<Filter&> OnClick;

    // Raises `OnClick` with the button itself, unless it is locked.
    void OnPointerClick(PointerEventData& event) override;
    virtual void Initialize() {}
    virtual bool IsLocked() const { return false; }

    void SetActiveFilter(bool isActive);
    // Nothing without an image.
    void SetFilterButtonAlpha(float alpha);
    void InvokeOnClick(Filter& filter) { OnClick.Raise(filter); }

    void Describe(Fields& fields) override;

private:
    float unactiveFilterAlpha = 0.7f;
    Ref<UI::Image> filterButtonImage;
};

class FiltersController : public Component {
public:
    Event<> OnFilterPrepareChange;
    Event<Filter&> OnFilterChange;

    // Takes the list's items and applies the active filter (the first button when none is
    // preset). Items are pooled, so they outlive the list that shows them.
    void Initialize(std::vector<IFilteredItem*> items);
    void SetActiveFilter(Filter& newActiveFilter);
    // Orders the items by `SortedOrder` (equal orders keep their places) as siblings, and shows
    // the showable ones that the filter selects.
    void OnFilter(Filter& filter);
    // Drops the owner's listeners and stops hearing the buttons.
    void Release();
    static bool Comparison(const IFilteredItem& x, const IFilteredItem& y) { return x.SortedOrder() < y.SortedOrder(); }

    const std::vector<Ref<Filter>>& Filters() const { return filters; }
    Filter* ActiveFilter() const { return activeFilter.Get(); }
    const std::vector<IFilteredItem*>& Items() const { return filteredItems; }

    void Describe(Fields& fields) override;

private:
    std::vector<Ref<Filter>> filters;
    std::vector<IFilteredItem*> filteredItems;
    Ref<Filter> activeFilter;
};

}  // namespace Zestory

/*
 * A click travels from `Filter::OnPointerClick` through `OnClick` to
 * `FiltersController::OnFilter`, which repaints the bar, reorders the items and switches their
 * objects on or off between two events. `Initialize` subscribes to the buttons and `Release`
 * unsubscribes, so the two belong in pairs. The item pointers are borrowed, and the list keeps
 * them even after `Release`.
 */
#include "ui/core/list_filters.h"

#include <algorithm>

#include "base/log.h"
#include "engine/scene/scene_object.h"

namespace Zestory {
namespace {

const Logger& FiltersLog() {
    static const Logger log("FiltersController");
    return log;
}

const EnumName FilterTypeNames[] = {{"None", 0}, {"Kitchen", 10}, {"Restaurant", 20}};

}  // namespace

ZESTORY_COMPONENT(Filter);
ZESTORY_COMPONENT(FiltersController);

void Filter::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Enum("FilterType", filterType, FilterTypeNames);
    fields.Value("FilterSubType", FilterSubType);
    fields.Value("unactiveFilterAlpha", unactiveFilterAlpha);
    fields.Optional("filterButtonImage", filterButtonImage);
}

void Filter::OnPointerClick(PointerEventData&) {
    if (!IsLocked()) OnClick.Raise(*this);
}

void Filter::SetActiveFilter(bool isActive) { SetFilterButtonAlpha(isActive ? 1.0f : unactiveFilterAlpha); }

void Filter::SetFilterButtonAlpha(float alpha) {
    UI::Image* image = filterButtonImage.Get();
    if (!image) return;
    Color color = image->GetColor();
    color.a = alpha;
    image->SetColor(color);
}

void FiltersController::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("filters", filters);
    fields.Optional("activeFilter", activeFilter);
}

void FiltersController::Initialize(std::vector<IFilteredItem*> items) {
    if (filters.empty()) {
        FiltersLog().Error("Filters is empty!");
        return;
    }
    filteredItems = std::move(items);
    if (!activeFilter) activeFilter = filters.front();
    for (const auto& filter : filters) {
        if (!filter) continue;
        filter->Initialize();
        filter->OnClick.Add(*this, &FiltersController::OnFilter);
    }
    if (Filter* active = activeFilter.Get()) {
        SetActiveFilter(*active);
        // `OnFilter` selects the button again, but only after `OnFilterPrepareChange`. The call
        // above lets listeners of this first change find the bar already painted.
        OnFilter(*active);
    }
}

void FiltersController::SetActiveFilter(Filter& newActiveFilter) {
    activeFilter = Ref<Filter>(newActiveFilter);
    for (const auto& filter : filters)
        if (filter) filter->SetActiveFilter(filter.Is(&newActiveFilter));
}

void FiltersController::OnFilter(Filter& filter) {
    // A listener of the next event may destroy the button, so this reference is tested before
    // `filter` is used again.
    const Ref<Filter> chosen(filter);
    OnFilterPrepareChange.Raise();
    if (!chosen) return;
    SetActiveFilter(filter);
    std::stable_sort(filteredItems.begin(), filteredItems.end(),
                     [](const IFilteredItem* x, const IFilteredItem* y) { return Comparison(*x, *y); });
    // Indexes are dense whatever the sort orders are: orders 30, 10 and 10 become siblings 2, 0
    // and 1.
    int sibling = 0;
    for (IFilteredItem* item : filteredItems) {
        SceneObject& object = item->GetSceneObject();
        object.SetSiblingIndex(sibling++);
        if (!item->CanShow()) continue;
        // `None` ignores the sub-type; any other filter needs both to match, so sub-type 0 is not
        // a wildcard.
        const bool selected = filter.filterType == FilterType::None || (item->GetFilterType() == filter.filterType &&
                                                                        item->GetSubType() == filter.FilterSubType);
        object.SetActive(selected);
    }
    OnFilterChange.Raise(filter);
}

void FiltersController::Release() {
    OnFilterPrepareChange.Clear();
    OnFilterChange.Clear();
    for (const auto& filter : filters)
        if (filter) filter->OnClick.Remove(*this, &FiltersController::OnFilter);
}

}  // namespace Zestory

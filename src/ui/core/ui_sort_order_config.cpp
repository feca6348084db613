/*
 * Reads element orders from an asset, one per list and kitchen, and answers look-ups in them.
 * PrepareElements must run once Orders is filled and again after a change to it, because
 * GetContainer searches the index built there and not the vector. A caller picks an order with
 * GetOrder and then asks it for an element by name; both answer null when nothing matches.
 */
#include "ui/core/ui_sort_order_config.h"

namespace Zestory {
namespace {

const EnumName OrderTypeNames[] = {{"ShopEquipment", 0}, {"ShopInterior", 1}, {"Achievements", 2}};
const EnumName KitchenNames[] = {{"KitchenNone", 0}, {"BurgerKitchen", 1}, {"HotdogKitchen", 2}};

}  // namespace

ZESTORY_DATA_ASSET(UiSortOrderConfig);

int SortElementContainer::CompareTo(const SortElementContainer* other) const {
    if (other == this) return 0;
    if (!other) return 1;
    return Order < other->Order ? -1 : (Order > other->Order ? 1 : 0);
}

void SortElementContainer::Describe(Fields& fields) {
    fields.Value("ElementName", ElementName);
    fields.Value("Order", Order);
}

void SortOrder::Describe(Fields& fields) {
    fields.Enum("OrderType", OrderType, OrderTypeNames);
    fields.Enum("KitchenTypeId", KitchenTypeId, KitchenNames);
    fields.Value("SortedElements", SortedElements);
}

void SortOrder::Prepare() {
    mapElements.clear();
    // Positions are stored rather than pointers, so a copied SortOrder still looks into its own
    // vector. A name listed twice resolves to its last entry.
    for (std::size_t i = 0; i < SortedElements.size(); ++i) mapElements[SortedElements[i].ElementName] = i;
}

const SortElementContainer* SortOrder::GetContainer(const std::string& elementName) const {
    auto it = mapElements.find(elementName);
    return it == mapElements.end() ? nullptr : &SortedElements[it->second];
}

void UiSortOrderConfig::Describe(Fields& fields) {
    DataAsset::Describe(fields);
    fields.Value("Orders", Orders);
}

void UiSortOrderConfig::PrepareElements() {
    for (auto& order : Orders) order.Prepare();
}

const SortOrder* UiSortOrderConfig::GetOrder(UiSortOrderType orderType,
                                             SvConfigCommon::KitchenTypeID kitchenTypeId) const {
    for (const auto& order : Orders)
        if (order.OrderType == orderType && order.KitchenTypeId == kitchenTypeId) return &order;
    return nullptr;
}

}  // namespace Zestory

#pragma once
// The order of named elements in the lists of the shop and the achievements, per list and
// kitchen: a data asset that the configuration manager prepares when it brings the balance up
// to date.
//
//     asset: UiSortOrderConfig
//     Orders:
//       - {OrderType: ShopEquipment, KitchenTypeId: BurgerKitchen,
//          SortedElements: [{ElementName: fryer, Order: 1}, {ElementName: stove, Order: 2}]}

#include <string>
#include <unordered_map>
#include <vector>

#include "common/game_config/config_enums.pb.h"
#include "engine/assets/resources.h"
#include "engine/scene/fields.h"
#include "schema/config_namespaces.h"

namespace Zestory {

enum class UiSortOrderType { ShopEquipment = 0, ShopInterior = 1, Achievements = 2 };

struct SortElementContainer {
    std::string ElementName;
    int Order = 0;

    // 0 for the same container, 1 for none, else by Order.
    int CompareTo(const SortElementContainer* other) const;
    void Describe(Fields& fields);
};

struct SortOrder {
    UiSortOrderType OrderType = UiSortOrderType::ShopEquipment;
    SvConfigCommon::KitchenTypeID KitchenTypeId = SvConfigCommon::KitchenNone;
    std::vector<SortElementContainer> SortedElements;

    // Rebuilds the look-up by name; names are unique within one order.
    void Prepare();
    const SortElementContainer* GetContainer(const std::string& elementName) const;
    void Describe(Fields& fields);

private:
    std::unordered_map<std::string, std::size_t> mapElements;
};

class UiSortOrderConfig : public DataAsset {
public:
    static constexpr const char* Path = "ui/Configs/UiSortOrderConfig";

    std::vector<SortOrder> Orders;

    void PrepareElements();
    // The first order of that list and kitchen.
    const SortOrder* GetOrder(UiSortOrderType orderType, SvConfigCommon::KitchenTypeID kitchenTypeId) const;
    void Describe(Fields& fields) override;
};

}  // namespace Zestory

#pragma once
// A level's template list: every template the level can show, in the order of loading and of
// pool creation, with the number of instances to make before play and the set-up each new
// instance gets (the kitchen's matcap look).
//
// The list comes from the level's kitchen data: the level view, a device view per type and
// grade, the teleport rig, the stands and seats (one per column of the board), the cooks by
// skin, the dummy and mentor chefs, the twelve customers, a product view per product path that
// a device process or a customer's recipe needs, the wares, the money, the booster's donut and
// the extra-device placeholder and effect. `GetPoolItems` loads the templates over frames (11 ms
// a frame) and hands the pools to its callback.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/event.h"
#include "base/log.h"
#include "engine/assets/async_loading.h"
#include "kitchen/products/product_composition.h"
#include "level/kitchen_data.h"
#include "ui/widgets/chef_figure.h"
#include "view/pools/pool_manager.h"

namespace Zestory {

class Resources;
class Template;
class Texture;
struct DeviceSelectionSettings;

namespace Configs {
class ProtobuffConfigContainer;
}

// A product view template and the products it shows.
struct ProductPath {
    std::string Path;
    std::vector<ProductTypeContainer> Products;
    // The text after the last "/" of the path, unless given.
    std::string templateName;
    std::string GetTemplateName() const;
};

// What the list reads of the kitchens' visual configuration.
class ITemplateCatalogue {
public:
    virtual ~ITemplateCatalogue() = default;
    // The resource path of the kitchen's level view; empty without one.
    virtual std::string ArenaEnvironmentPath(std::uint32_t kitchenId) const = 0;
    // The resource path of a device view template ("{folder}/{Type}_{grade}").
    virtual std::string DevicePath(SvConfigCommon::DeviceTypeID type, std::uint32_t kitchenId,
                                   std::uint32_t grade) const = 0;
    // The kitchen's own template for that product view, or empty.
    virtual std::string ProductOverride(const std::string& templateName, SvConfigCommon::ProductTypeID type,
                                        std::uint32_t kitchenId) const = 0;
    // The product views, then the ware views' product paths.
    virtual std::vector<ProductPath> ProductPaths() const = 0;
    virtual std::vector<ProductPath> WareProductPaths() const = 0;
    // The matcap looks of the kitchen; null keeps the templates' own.
    virtual std::shared_ptr<const Texture> DeviceMatCap(std::uint32_t kitchenId) const = 0;
    virtual std::shared_ptr<const Texture> ProductsMatCap(std::uint32_t kitchenId) const = 0;
    virtual std::shared_ptr<const Texture> CharactersMatCap(std::uint32_t kitchenId) const = 0;
    // The device views' highlight look and their selection ring's timing; none for neither.
    virtual std::shared_ptr<const Texture> HighlightMatCap(std::uint32_t /*kitchenId*/) const { return nullptr; }
    virtual const DeviceSelectionSettings* SelectionSettings() const { return nullptr; }
};

class GameplayTemplates {
public:
    static constexpr int ProductsPoolSize = 5;
    static constexpr int MoneyPoolSize = 4;
    // The booster's donut is shown on a customer; no list of the level's content names it.
    static constexpr const char* DonutTemplate = "BoosterMoneyMultiplierCustomerDonut";

    GameplayTemplates(const Configs::ProtobuffConfigContainer& balance, const ITemplateCatalogue& catalogue)
        : balance(balance), catalogue(catalogue) {}

    std::vector<PoolItemPath> GetPoolElements(const AbstractKitchenData& kitchenData) const;
    // Loads the templates over frames on the loop's routines; `done` may run inside this call.
    std::shared_ptr<AsyncInstantiate> GetPoolItems(Resources& resources, Loop& loop,
                                                   const AbstractKitchenData& kitchenData,
                                                   Callback<std::vector<PoolItem>> done) const;

    // The chef figures of menus and result screens; the interface's screens, below the views,
    // call the same loaders of the chef figure widget.
    static std::shared_ptr<Template> GetCharacterTemplate(Resources& resources, SvConfigCommon::SkinID skin) {
        return CharacterPreviewTemplate(resources, skin);
    }
    static std::shared_ptr<Template> GetCharacterTemplate(Resources& resources, const std::string& path) {
        return CharacterPreviewTemplate(resources, path);
    }
    static std::shared_ptr<Template> GetCharacterShadowTemplate(Resources& resources, SvConfigCommon::SkinID skin) {
        return CharacterShadowTemplate(resources, skin);
    }
    static std::shared_ptr<Template> GetChiefTemplate(Resources& resources) { return ChiefPreviewTemplate(resources); }

private:
    struct Entries;

    void SetDevicePoolElements(const AbstractKitchenData& data, Entries& entries,
                               std::vector<SvConfigCommon::ProductTypeID>& required) const;
    void AppendTemplatesToPool(const std::vector<SvConfigCommon::ProductTypeID>& required,
                               const std::vector<ProductPath>& paths, Entries& entries,
                               const AbstractKitchenData& data) const;
    // A device view also gets the highlight look and the selection settings.
    ProcessPoolItem SetUp(const std::shared_ptr<const Texture>& matCap, bool device,
                          const std::shared_ptr<const Texture>& highlight = nullptr) const;

    const Configs::ProtobuffConfigContainer& balance;
    const ITemplateCatalogue& catalogue;
};

}  // namespace Zestory

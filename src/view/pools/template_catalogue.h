#pragma once
// The kitchens' template catalogue by the content's own layout: each kitchen's level view, the
// device views in "Restaurant/Arena/Devices/{Type}_{grade}", and every product view under
// "Restaurant/Arena/Products" and ware view under "Restaurant/Arena/Pans" with the products its
// template declares. The templates keep their own matcap look.

#include <memory>
#include <optional>
#include <vector>

#include "view/pools/gameplay_templates.h"

namespace Zestory {

class Resources;

class ContentTemplateCatalogue : public ITemplateCatalogue {
public:
    explicit ContentTemplateCatalogue(Resources& resources) : resources(resources) {}

    // The template name of a kitchen's level view, as the pools hold it.
    static std::string ArenaEnvironmentName(std::uint32_t kitchenId);

    std::string ArenaEnvironmentPath(std::uint32_t kitchenId) const override;
    std::string DevicePath(SvConfigCommon::DeviceTypeID type, std::uint32_t kitchenId,
                           std::uint32_t grade) const override;
    std::string ProductOverride(const std::string&, SvConfigCommon::ProductTypeID, std::uint32_t) const override {
        return {};
    }
    std::vector<ProductPath> ProductPaths() const override;
    std::vector<ProductPath> WareProductPaths() const override;
    std::shared_ptr<const Texture> DeviceMatCap(std::uint32_t) const override { return nullptr; }
    std::shared_ptr<const Texture> ProductsMatCap(std::uint32_t) const override { return nullptr; }
    std::shared_ptr<const Texture> CharactersMatCap(std::uint32_t) const override { return nullptr; }

private:
    std::vector<ProductPath> Scan(const std::string& folder, bool wares) const;

    Resources& resources;
    mutable std::optional<std::vector<ProductPath>> products;
    mutable std::optional<std::vector<ProductPath>> wares;
};

}  // namespace Zestory

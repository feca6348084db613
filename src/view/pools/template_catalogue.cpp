/*
 * Maps kitchen ids, device types and grades to resource paths, and finds the product and ware
 * templates by walking the content folders. A scan loads each template it meets and keeps those
 * whose view component declares products. The first call for products and the first for wares do
 * the walk; later calls copy the remembered list.
 */
#include "view/pools/template_catalogue.h"

#include <algorithm>
#include <filesystem>

#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "view/products/product_view.h"
#include "view/wares/ware_view.h"

namespace Zestory {

namespace {
// Kitchen ids of the balance: 1 the ice cream parlour, 2 the burger bar, 3 the hot dog stand.
const char* const LevelViews[] = {"BurgerLevel", "IceCreamLevel", "BurgerLevel", "HotDogLevel"};
const std::string LevelsFolder = "Restaurant/Arena/Levels/";
}  // namespace

std::string ContentTemplateCatalogue::ArenaEnvironmentName(std::uint32_t kitchenId) {
    // An id past the end of the table falls back to entry 0: kitchen 3 gives "HotDogLevel",
    // kitchen 9 gives "BurgerLevel".
    return LevelViews[kitchenId < std::size(LevelViews) ? kitchenId : 0];
}

std::string ContentTemplateCatalogue::ArenaEnvironmentPath(std::uint32_t kitchenId) const {
    return LevelsFolder + ArenaEnvironmentName(kitchenId);
}

// The kitchen id is ignored, so kitchens share their device views; only type and grade tell paths
// apart.
std::string ContentTemplateCatalogue::DevicePath(SvConfigCommon::DeviceTypeID type, std::uint32_t,
                                                 std::uint32_t grade) const {
    return "Restaurant/Arena/Devices/" + SvConfigCommon::DeviceTypeID_Name(type) + "_" + std::to_string(grade);
}

std::vector<ProductPath> ContentTemplateCatalogue::Scan(const std::string& folder, bool waresOnly) const {
    std::vector<ProductPath> found;
    const std::filesystem::path root = resources.Root() / folder;
    std::error_code error;
    // A missing folder gives an empty list, not an exception.
    if (!std::filesystem::is_directory(root, error)) return found;
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root, error))
        if (entry.is_regular_file() && entry.path().extension() == ".yaml") {
            // Relative to the resource root, without extension and with forward slashes on every
            // platform, which is the form handed to `LoadTemplate`.
            std::string path =
                std::filesystem::relative(entry.path(), resources.Root()).replace_extension().generic_string();
            paths.push_back(std::move(path));
        }
    // A stable order, whatever the file system's.
    std::sort(paths.begin(), paths.end());
    for (const auto& path : paths) {
        auto source = resources.LoadTemplate(path);
        if (!source || !source->IsValid()) continue;
        // Points into the template's component, so `source` must stay alive until the list is
        // copied below.
        const std::vector<ProductTypeContainer>* shown = nullptr;
        if (waresOnly) {
            if (const auto* ware = source->GetComponent<WareViewAbstract>()) shown = &ware->Products();
        } else if (const auto* product = source->GetComponent<ProductViewAbstract>()) {
            shown = &product->Products();
        }
        if (shown && !shown->empty()) found.push_back({path, *shown, ""});
    }
    return found;
}

std::vector<ProductPath> ContentTemplateCatalogue::ProductPaths() const {
    // An empty result is remembered too; templates added afterwards are not found by this
    // catalogue.
    if (!products) products = Scan("Restaurant/Arena/Products", false);
    return *products;
}

std::vector<ProductPath> ContentTemplateCatalogue::WareProductPaths() const {
    if (!wares) wares = Scan("Restaurant/Arena/Pans", true);
    return *wares;
}

}  // namespace Zestory

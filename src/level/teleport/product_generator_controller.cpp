/*
 * Keeps the ingredient queue in step with what customers and cooks do. Init fills the queue,
 * points the generators at it and subscribes the four handlers; after that, the code here changes
 * the queue only when one of those events fires. A handler collects product types in the shared
 * `products` list, hands the list to the queue and clears it, so the next handler relies on
 * finding it empty.
 */
#include "level/teleport/product_generator_controller.h"

#include <algorithm>

#include "actors/customers/customer.h"
#include "actors/customers/customer_controller.h"
#include "configs/config_container.h"
#include "configs/kitchen_configs.h"
#include "configs/kitchen_content_configs.h"
#include "kitchen/devices/device_controller.h"
#include "kitchen/devices/generator_device.h"
#include "kitchen/devices/heater_device.h"
#include "kitchen/devices/simple_devices.h"
#include "kitchen/products/base_product.h"
#include "level/game_level.h"

namespace Zestory {

ProductGeneratorController::ProductGeneratorController(GameLevel& level) : level(level) {}

ProductGeneratorController::~ProductGeneratorController() = default;

void ProductGeneratorController::Init(const SvMessages::ProductsQueueMsg* message,
                                      const SvConfigGame::LevelConfig* levelConfig) {
    if (!levelConfig) return;
    const auto* environments = level.Context().balance.GetConfig<Configs::EnvironmentConfigEntity>();
    const auto environment = environments ? environments->GetEnvironment(levelConfig->environmentid()) : nullptr;
    if (!message) return;
    queueProductGenerator.Queue.assign(message->queue().begin(), message->queue().end());

    IDeviceController* devices = level.GetDeviceController();
    if (devices) {
        for (GeneratorDevice* generator : devices->Generators()) {
            // All generators share this one queue through a raw pointer to a member, so the
            // controller has to stay alive and in place for as long as they use it.
            generator->queue = &queueProductGenerator;
            const Cell* cell = generator->GetCell();
            if (!environment || !cell) continue;
            for (const SvConfigGame::DeviceInfo& placement : environment->devices()) {
                // Type and position must both match, and the first matching placement wins. A
                // generator without a match keeps the product list it already had.
                if (placement.devicetypeid() != SvConfigCommon::ProductGenerator ||
                    !cell->coord.Equals(placement.position()))
                    continue;
                // Emptied first, so that the configured products replace the old list instead of
                // being appended to it.
                generator->GeneratedProducts.clear();
                for (const int type : placement.products())
                    generator->GeneratedProducts.push_back(SvConfigCommon::ProductTypeID(type));
                break;
            }
        }
        for (TrashBoxDevice* trash : devices->TrashBoxes())
            trash->DestroyProductEvent.Add(*this, &ProductGeneratorController::OnProductThrown);
        for (HeaterDevice* heater : devices->Heaters())
            heater->ProductBurnedEvent.Add(*this, &ProductGeneratorController::OnProductBurned);
    }
    if (ICustomerController* customers = level.GetCustomerController()) {
        customers->CustomersGotRecipeEvent.Add(*this, &ProductGeneratorController::OnCustomerGotRecipe);
        customers->CustomerLeaveUnservicedEvent.Add(*this, &ProductGeneratorController::OnCustomerLeaveUnserviced);
    }
}

// Appends without clearing, so the caller empties `products` afterwards. Repeated components are
// kept: a recipe of types 4, 4 and 9 adds three entries. An unknown recipe adds nothing.
void ProductGeneratorController::RecipeComponents(SvConfigCommon::RecipeTypeID recipe) {
    const auto* recipes = level.Context().balance.GetConfig<Configs::RecipeConfigEntity>();
    const auto config = recipes ? recipes->GetRecipe(recipe) : nullptr;
    if (!config) return;
    for (const auto& component : config->components()) products.push_back(component.producttypeid());
}

void ProductGeneratorController::OnCustomerGotRecipe(Customer& customer, SvConfigCommon::RecipeTypeID recipe) {
    RecipeComponents(recipe);
    queueProductGenerator.RemoveProducts(customer.Group, products, true);
    products.clear();
}

void ProductGeneratorController::OnCustomerLeaveUnserviced(Customer& customer) {
    for (const SvMessages::Recipe& line : customer.RecipeStates()) {
        // Only the open lines are taken out here; a dish the customer did get goes through
        // OnCustomerGotRecipe.
        if (line.isdone()) continue;
        RecipeComponents(line.typeid_());
        // Both calls need the same list, so it is cleared only after the second. Clearing it
        // inside the loop keeps one line's components out of the next line's removal.
        queueProductGenerator.RemoveProducts(customer.Group, products, true);
        queueProductGenerator.RemoveProducts(customer.Group, products, false);
        products.clear();
    }
}

void ProductGeneratorController::OnProductThrown(BaseProduct& product, IDeviceUser&) {
    // An overcooked product puts nothing back from here; burning has its own refill in
    // OnProductBurned.
    if (product.HasOvercooked()) return;
    const MixVertex* vertex = product.Vertex();
    if (!vertex) return;
    // Each type goes in once, however many pieces have it: pieces of types 5, 7 and 5 give 5, 7.
    // The search covers the whole scratch list, which is why it must start empty.
    for (const ProductContainer& piece : vertex->products)
        if (std::find(products.begin(), products.end(), piece.productTypeId) == products.end())
            products.push_back(piece.productTypeId);
    queueProductGenerator.InsertProducts(products);
    products.clear();
}

// Puts back the type of the first piece only, so a burnt mix of 5 and 7 returns just 5. The check
// for an empty vertex has to come before front(), which is undefined on an empty container.
void ProductGeneratorController::OnProductBurned(BaseProduct& product) {
    const MixVertex* vertex = product.Vertex();
    if (!vertex || vertex->products.empty()) return;
    products.push_back(vertex->products.front().productTypeId);
    queueProductGenerator.InsertProducts(products);
    products.clear();
}

void ProductGeneratorController::Release() {}

}  // namespace Zestory

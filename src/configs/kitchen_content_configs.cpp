/*
 * Looks up level content by id with a fresh walk through the list on each call, so no index has to
 * be kept in step with the message. Recipes are the exception on the way in: their message is
 * completed before the base class stores it, and GetRecipe then reads the completed stages. The
 * last two entities add only a name and an error text to their base.
 */
#include "configs/kitchen_content_configs.h"

#include <algorithm>

namespace Zestory::Configs {

CustomerConfigEntity::CustomerConfigEntity()
    : SelfContainedConfig("CustomerConfigEntity", "Message is not ConfigCustomers!") {}

ConfigPtr<SvConfigGame::ConfigCustomers::CustomerConfig> CustomerConfigEntity::FindCustomer(uint32_t typeId) const {
    for (const auto& customer : Msg().customers()) {
        if (customer.id() == typeId) return Share(customer);
    }
    return nullptr;
}

DeviceConfigEntity::DeviceConfigEntity()
    : SelfContainedConfig("DeviceConfigEntity", "Message is not Zestory.Configs.DeviceConfigEntity!") {}

ConfigPtr<SvConfigGame::DeviceConfig> DeviceConfigEntity::FindDevice(SvConfigCommon::DeviceTypeID deviceTypeId) const {
    for (const auto& device : Msg().devices()) {
        if (device.devicetypeid() == deviceTypeId) return Share(device);
    }
    return nullptr;
}

// Does not stop at the first entry of the kind as FindDevice does: if that entry has no timer,
// later entries of the same kind are searched too. With timers 0, 0 in the first and 0, 4000 in
// the second, the result is 4000.
int64_t DeviceConfigEntity::GetTimerProcessTime(SvConfigCommon::DeviceTypeID deviceTypeId) const {
    for (const auto& device : Msg().devices()) {
        if (device.devicetypeid() != deviceTypeId) continue;
        for (const auto& container : device.processesaggregator()) {
            for (const auto& process : container.processes()) {
                if (process.timer() != 0) return process.timer();
            }
        }
    }
    return 0;
}

WareConfigEntity::WareConfigEntity() : SelfContainedConfig("WareConfigEntity", "Message is not ConfigWares!") {}

ConfigPtr<SvConfigGame::WareConfig> WareConfigEntity::FindWare(SvConfigCommon::WareTypeID wareTypeId) const {
    for (const auto& ware : Msg().wares()) {
        if (ware.id() == wareTypeId) return Share(ware);
    }
    return nullptr;
}

RecipeConfigEntity::RecipeConfigEntity() : AbstractConfig("RecipeConfigEntity") {}

// Edits the message in place, then passes it on. A null message, or one of another type, fails the
// cast and reaches the base unchanged.
void RecipeConfigEntity::UpdateConfig(std::shared_ptr<ConfigMessage> configMessage) {
    // The message is still the container's own, freshly parsed: complete it before it is shared.
    if (auto* recipes = dynamic_cast<SvConfigGame::ConfigRecipes*>(configMessage.get())) {
        for (auto& recipe : *recipes->mutable_recipes()) {
            for (auto& component : *recipe.mutable_components()) {
                auto& stages = *component.mutable_stages();
                // This test also makes the step repeatable: a message that was completed before,
                // such as one read back from the cache file, gains no second Fresh.
                if (std::find(stages.begin(), stages.end(), SvConfigCommon::Fresh) != stages.end()) continue;
                stages.Add(SvConfigCommon::Fresh);
                // Add can only append, so the new last element is rotated to the front and the
                // others keep their order: [A, B] becomes [A, B, Fresh], then [Fresh, A, B]. With
                // a single element nothing moves.
                std::rotate(stages.begin(), stages.end() - 1, stages.end());
            }
        }
    }
    // Comes last, so that whatever the base does with the message already sees the completed
    // stages.
    AbstractConfig::UpdateConfig(std::move(configMessage));
}

ConfigPtr<SvConfigGame::Recipe> RecipeConfigEntity::GetRecipe(SvConfigCommon::RecipeTypeID recipeType) const {
    for (const auto& recipe : Msg().recipes()) {
        if (recipe.recipetypeid() == recipeType) return Share(recipe);
    }
    return nullptr;
}

MixGraphsConfigEntity::MixGraphsConfigEntity()
    : SelfContainedConfig("MixGraphsConfigEntity", "Message is not ConfigMixGraphs!") {}

ConfigPtr<SvConfigGame::MixGraph> MixGraphsConfigEntity::GetGraph(uint32_t id) const {
    for (const auto& graph : Msg().mixgraphs()) {
        if (graph.mixgraphid() == id) return Share(graph);
    }
    log.WithField("id", int64_t{id}).Error("Can't find graph by id");
    return nullptr;
}

ProductsGraphEntryConfigEntity::ProductsGraphEntryConfigEntity()
    : SelfContainedConfig("ProductsGraphEntryConfigEntity", "Message is not ConfigProductsGraphEntry!") {}

TeleportMechanicsConfigEntity::TeleportMechanicsConfigEntity()
    : SelfContainedConfig("TeleportMechanicsConfigEntity", "Message is not ConfigTeleportMechanics!") {}

}  // namespace Zestory::Configs

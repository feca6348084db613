#pragma once
// The content every kitchen level is built from: customers, devices, wares, recipes, the mix
// graphs, the entry points of products into them, and the teleport timings. Every look-up walks
// its list from the start and takes the first match; a miss is null and logs nothing.

#include <cstdint>
#include <span>

#include "config/game_config/config_customers.pb.h"
#include "config/game_config/config_devices.pb.h"
#include "config/game_config/config_mix_graphs.pb.h"
#include "config/game_config/config_products_graph_entry.pb.h"
#include "config/game_config/config_recipes.pb.h"
#include "config/game_config/config_teleport_mechanics.pb.h"
#include "config/game_config/config_ware.pb.h"
#include "configs/config_entity.h"
#include "schema/config_namespaces.h"

namespace Zestory::Configs {

class CustomerConfigEntity : public SelfContainedConfig<SvConfigGame::ConfigCustomers> {
public:
    CustomerConfigEntity();
    ConfigPtr<SvConfigGame::ConfigCustomers::CustomerConfig> FindCustomer(uint32_t typeId) const;
};

class DeviceConfigEntity : public SelfContainedConfig<SvConfigGame::ConfigDevices> {
public:
    DeviceConfigEntity();
    // Every device kind in configuration order: the order in which the mix system meets them.
    const google::protobuf::RepeatedPtrField<SvConfigGame::DeviceConfig>& Devices() const { return Msg().devices(); }
    ConfigPtr<SvConfigGame::DeviceConfig> FindDevice(SvConfigCommon::DeviceTypeID deviceTypeId) const;
    // The first non-zero Timer among the processes of that device kind, in order; 0 when none.
    int64_t GetTimerProcessTime(SvConfigCommon::DeviceTypeID deviceTypeId) const;
};

class WareConfigEntity : public SelfContainedConfig<SvConfigGame::ConfigWares> {
public:
    WareConfigEntity();
    ConfigPtr<SvConfigGame::WareConfig> FindWare(SvConfigCommon::WareTypeID wareTypeId) const;
};

// Completes every recipe component's stages with Fresh when a message arrives: [Fried] reads
// [Fresh, Fried], [] reads [Fresh], a list that holds Fresh anywhere stays. The change is made in
// the stored message, so the cache file written from it holds it too.
class RecipeConfigEntity : public AbstractConfig<SvConfigGame::ConfigRecipes> {
public:
    RecipeConfigEntity();
    void UpdateConfig(std::shared_ptr<ConfigMessage> configMessage) override;
    ConfigPtr<SvConfigGame::Recipe> GetRecipe(SvConfigCommon::RecipeTypeID recipeType) const;
};

class MixGraphsConfigEntity : public SelfContainedConfig<SvConfigGame::ConfigMixGraphs> {
public:
    MixGraphsConfigEntity();
    // Logs "Can't find graph by id" (field "id") on a miss.
    ConfigPtr<SvConfigGame::MixGraph> GetGraph(uint32_t id) const;
};

class ProductsGraphEntryConfigEntity : public SelfContainedConfig<SvConfigGame::ConfigProductsGraphEntry> {
public:
    ProductsGraphEntryConfigEntity();
};

class TeleportMechanicsConfigEntity : public SelfContainedConfig<SvConfigGame::ConfigTeleportMechanics> {
public:
    TeleportMechanicsConfigEntity();
};

}  // namespace Zestory::Configs

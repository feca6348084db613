#pragma once
// The kitchens a player upgrades and the levels played in them: kitchens with their upgrade
// grades, kitchen forms per floor size, the requirements of each grade, the product costs per
// kitchen, the levels, and the environments (the devices placed in a level's kitchen).

#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/log.h"
#include "config/game_config/config_environments.pb.h"
#include "config/game_config/config_kitchen_forms.pb.h"
#include "config/game_config/config_kitchens.pb.h"
#include "config/game_config/config_kitchens_grades_restrictions.pb.h"
#include "config/game_config/config_kitchens_products_costs.pb.h"
#include "config/game_config/config_levels.pb.h"
#include "configs/config_entity.h"
#include "schema/config_namespaces.h"
#include "schema/kitchen_grades.h"

namespace Zestory::Configs {

class KitchenConfigEntity : public AbstractConfig<SvConfigGame::Kitchens> {
public:
    KitchenConfigEntity();
    ConfigPtr<Zestory::KitchenConfig> GetKitchenConfig(uint32_t kitchenId) const;
    ConfigPtr<KitchenDevice> GetDevice(uint32_t kitchenId, SvConfigCommon::DeviceTypeID deviceTypeId) const;
    ConfigPtr<KitchenProduct> GetProduct(uint32_t kitchenId, SvConfigCommon::ProductTypeID productTypeId) const;
    // The kitchen's total number of upgrade steps; 0 for an unknown kitchen.
    uint32_t GetKitchenMaxProgress(uint32_t kitchenId) const;
    // The localisation key of the kitchen's name; empty for an unknown kitchen.
    std::string GetKitchenName(uint32_t kitchenId) const;
};

class KitchenFormsConfigEntity : public AbstractConfig<SvConfigGame::ConfigKitchenForms> {
public:
    using KitchenForm = SvConfigGame::ConfigKitchenForms::KitchenForm;

    KitchenFormsConfigEntity();
    // The form of a level: level, its environment (with that look-up's fallback), its size, its
    // form. Null for a level that has no configuration.
    ConfigPtr<KitchenForm> GetKitchenForm(uint32_t levelId) const;
    // Logs "Can't find kitchen form by id" (field "formID") on a miss.
    ConfigPtr<KitchenForm> GetForm(SvConfigCommon::EnvironmentSize envSize) const;
};

class KitchenGradesRestrictionsConfigEntity : public AbstractConfig<SvConfigGame::KitchensGradesRestrictions> {
public:
    KitchenGradesRestrictionsConfigEntity();
    ConfigPtr<SvConfigGame::KitchensGradesRestrictions::Device> GetDevice(uint32_t kitchenId,
                                                                          SvConfigCommon::DeviceTypeID deviceTypeId,
                                                                          SvConfigCommon::GradeType gradeType,
                                                                          uint32_t gradeLevel) const;
    ConfigPtr<SvConfigGame::KitchensGradesRestrictions::Product> GetProduct(uint32_t kitchenId,
                                                                            SvConfigCommon::ProductTypeID productTypeId,
                                                                            SvConfigCommon::GradeType gradeType,
                                                                            uint32_t gradeLevel) const;
};

class KitchenProductsCostsConfigEntity : public AbstractConfig<SvConfigGame::KitchensProductsCosts> {
public:
    using ProductCosts = google::protobuf::RepeatedPtrField<SvConfigGame::KitchensProductsCosts::ProductCost>;

    KitchenProductsCostsConfigEntity();
    // The kitchen's base costs; an empty list (never null) and the error "product costs wasn't
    // found for kitchen" (field "kitchenId") for a kitchen without costs.
    ConfigPtr<ProductCosts> GetProductCosts(uint32_t kitchenId) const;
    // 0 for a product the kitchen does not list.
    uint32_t GetProductCost(uint32_t kitchenId, SvConfigCommon::ProductTypeID productTypeId) const;
};

class LevelsConfigEntity : public AbstractConfig<SvConfigGame::ConfigLevels> {
public:
    LevelsConfigEntity();
    ConfigPtr<SvConfigGame::LevelConfig> GetLevelConfig(uint32_t levelId) const;
    // The first level in configuration order whose id is in the list: the list's order does not count.
    ConfigPtr<SvConfigGame::LevelConfig> GetLevelConfig(std::span<const uint32_t> levelIds) const;
    // The position of the level in the list; -1 when absent.
    int GetLevelIndex(uint32_t levelId) const;
};

// Keeps the environments by id; of two with the same id the first wins.
class EnvironmentConfigEntity : public AbstractConfig<SvConfigGame::ConfigEnvironment> {
public:
    EnvironmentConfigEntity();
    void UpdateConfig(std::shared_ptr<ConfigMessage> configMessage) override;
    // An unknown id logs "ENVIRONMENT_NOT FOUND" (field "environmentId") and gives the first
    // environment of the configuration; null only when there is none.
    ConfigPtr<SvConfigGame::Environment> GetEnvironment(uint32_t environmentId) const;
    // The first device placed on cell (x, y) of that environment (fallback included).
    ConfigPtr<SvConfigGame::DeviceInfo> GetDeviceInfo(uint32_t environmentId, int32_t x, int32_t y) const;

private:
    std::unordered_map<uint32_t, const SvConfigGame::Environment*> environments;
};

}  // namespace Zestory::Configs

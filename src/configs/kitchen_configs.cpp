/*
 * Finds kitchens, forms, grade requirements, costs, levels and environments by id. The list
 * look-ups walk the message in configuration order and hand out the first match through Share,
 * while environments come from a map of pointers that UpdateConfig rebuilds with each message. A
 * kitchen's device, product, progress and name all start from GetKitchenConfig. The form look-up
 * crosses entities: it asks the ConfigManager for the levels and the environments and turns a
 * level id into a floor size. A missing form, cost list or environment is logged; the other misses
 * are silent.
 */
#include "configs/kitchen_configs.h"

#include <algorithm>

#include "configs/config_container.h"

namespace Zestory::Configs {

KitchenConfigEntity::KitchenConfigEntity() : AbstractConfig("KitchenConfigEntity") {}

ConfigPtr<Zestory::KitchenConfig> KitchenConfigEntity::GetKitchenConfig(uint32_t kitchenId) const {
    for (const auto& kitchen : Msg().kitchens()) {
        if (kitchen.id() == kitchenId) return Share(kitchen);
    }
    return nullptr;
}

ConfigPtr<KitchenDevice> KitchenConfigEntity::GetDevice(uint32_t kitchenId,
                                                        SvConfigCommon::DeviceTypeID deviceTypeId) const {
    const auto kitchen = GetKitchenConfig(kitchenId);
    // The Zestory:: qualifier is needed: inside the class a plain GetDevice finds this member,
    // which takes a kitchen id, and hides the free function that searches the grades.
    return kitchen ? Share(Zestory::GetDevice(kitchen->grades(), deviceTypeId)) : nullptr;
}

ConfigPtr<KitchenProduct> KitchenConfigEntity::GetProduct(uint32_t kitchenId,
                                                          SvConfigCommon::ProductTypeID productTypeId) const {
    const auto kitchen = GetKitchenConfig(kitchenId);
    // Qualified for the same reason as in GetDevice above.
    return kitchen ? Share(Zestory::GetProduct(kitchen->grades(), productTypeId)) : nullptr;
}

uint32_t KitchenConfigEntity::GetKitchenMaxProgress(uint32_t kitchenId) const {
    const auto kitchen = GetKitchenConfig(kitchenId);
    return kitchen ? MaxGradeLevel(*kitchen) : 0;
}

std::string KitchenConfigEntity::GetKitchenName(uint32_t kitchenId) const {
    const auto kitchen = GetKitchenConfig(kitchenId);
    return kitchen ? kitchen->visual().locnamekey() : std::string();
}

KitchenFormsConfigEntity::KitchenFormsConfigEntity() : AbstractConfig("KitchenFormsConfigEntity") {}

ConfigPtr<KitchenFormsConfigEntity::KitchenForm> KitchenFormsConfigEntity::GetKitchenForm(uint32_t levelId) const {
    const auto* levels = ConfigManager().GetConfig<LevelsConfigEntity>();
    const auto* environments = ConfigManager().GetConfig<EnvironmentConfigEntity>();
    // Both entities are needed further down, so the absence of either ends the look-up before any
    // message is read.
    if (!levels || !environments) return nullptr;
    const auto level = levels->GetLevelConfig(levelId);
    if (!level) return nullptr;
    // An unknown environment id does not end the chain the way an unknown level does:
    // GetEnvironment then gives the first environment, and the form returned fits that one's size.
    // Null comes back here only when no environment is configured.
    const auto environment = environments->GetEnvironment(level->environmentid());
    if (!environment) return nullptr;
    return GetForm(environment->environmentsize());
}

ConfigPtr<KitchenFormsConfigEntity::KitchenForm> KitchenFormsConfigEntity::GetForm(
    SvConfigCommon::EnvironmentSize envSize) const {
    for (const auto& form : Msg().kitchenforms()) {
        // A form has no id of its own apart from the floor size: kitchenformid is compared
        // directly with the size value.
        if (form.kitchenformid() == envSize) return Share(form);
    }
    log.WithField("formID", int64_t{envSize}).Error("Can't find kitchen form by id");
    return nullptr;
}

KitchenGradesRestrictionsConfigEntity::KitchenGradesRestrictionsConfigEntity()
    : AbstractConfig("KitchenGradesRestrictionsConfigEntity") {}

// Finds the requirement of one exact grade step. All four keys must match and there is no fallback
// to a lower level: with an entry for level 2 only, a question for level 3 gives null. Null means
// that no entry exists, and nothing is logged.
ConfigPtr<SvConfigGame::KitchensGradesRestrictions::Device> KitchenGradesRestrictionsConfigEntity::GetDevice(
    uint32_t kitchenId, SvConfigCommon::DeviceTypeID deviceTypeId, SvConfigCommon::GradeType gradeType,
    uint32_t gradeLevel) const {
    for (const auto& device : Msg().devices()) {
        if (device.kitchenid() == kitchenId && device.devicetypeid() == deviceTypeId &&
            device.gradetype() == gradeType && device.gradelevel() == gradeLevel) {
            return Share(device);
        }
    }
    return nullptr;
}

// The same exact four-key match as GetDevice, over the separate list of products.
ConfigPtr<SvConfigGame::KitchensGradesRestrictions::Product> KitchenGradesRestrictionsConfigEntity::GetProduct(
    uint32_t kitchenId, SvConfigCommon::ProductTypeID productTypeId, SvConfigCommon::GradeType gradeType,
    uint32_t gradeLevel) const {
    for (const auto& product : Msg().products()) {
        if (product.kitchenid() == kitchenId && product.producttypeid() == productTypeId &&
            product.gradetype() == gradeType && product.gradelevel() == gradeLevel) {
            return Share(product);
        }
    }
    return nullptr;
}

KitchenProductsCostsConfigEntity::KitchenProductsCostsConfigEntity()
    : AbstractConfig("KitchenProductsCostsConfigEntity") {}

ConfigPtr<KitchenProductsCostsConfigEntity::ProductCosts> KitchenProductsCostsConfigEntity::GetProductCosts(
    uint32_t kitchenId) const {
    for (const auto& costs : Msg().costs()) {
        // The first entry of the kitchen supplies the whole list; products in a later entry with
        // the same kitchen id are not merged in.
        if (costs.kitchenid() == kitchenId) return Share(costs.products());
    }
    // Widening to int64_t keeps every uint32_t id as it is, so a large id is not logged as a
    // negative number.
    log.WithField("kitchenId", int64_t{kitchenId}).Error("product costs wasn't found for kitchen");
    // The empty list is made here because the message has none to share. GetProductCost
    // dereferences the result without a check and relies on it never being null.
    return std::make_shared<const ProductCosts>();
}

uint32_t KitchenProductsCostsConfigEntity::GetProductCost(uint32_t kitchenId,
                                                          SvConfigCommon::ProductTypeID productTypeId) const {
    // Held in a local: a range-for over `*GetProductCosts(...)` would free the list before the loop.
    const auto costs = GetProductCosts(kitchenId);
    for (const auto& cost : *costs) {
        // A listed cost of 0 and an unlisted product give the same answer. An unknown kitchen
        // gives 0 too, but GetProductCosts has then logged an error.
        if (cost.producttypeid() == productTypeId) return cost.cost();
    }
    return 0;
}

LevelsConfigEntity::LevelsConfigEntity() : AbstractConfig("LevelsConfigEntity") {}

ConfigPtr<SvConfigGame::LevelConfig> LevelsConfigEntity::GetLevelConfig(uint32_t levelId) const {
    for (const auto& level : Msg().levels()) {
        if (level.levelid() == levelId) return Share(level);
    }
    return nullptr;
}

ConfigPtr<SvConfigGame::LevelConfig> LevelsConfigEntity::GetLevelConfig(std::span<const uint32_t> levelIds) const {
    for (const auto& level : Msg().levels()) {
        // The outer loop runs over the configuration, which decides the winner: with levels 10,
        // 20, 30 configured and the ids {30, 20} asked for, level 20 is returned. Ids without a
        // level are ignored, and an empty span gives null.
        if (std::find(levelIds.begin(), levelIds.end(), level.levelid()) != levelIds.end()) return Share(level);
    }
    return nullptr;
}

// Gives a zero-based position, so 0 is a valid answer and callers must test for a negative value.
// With levels 10, 20, 30 the id 30 gives 2. The position depends on the configuration order and
// can change with a new message.
int LevelsConfigEntity::GetLevelIndex(uint32_t levelId) const {
    const auto& levels = Msg().levels();
    for (int i = 0; i < levels.size(); ++i) {
        if (levels[i].levelid() == levelId) return i;
    }
    return -1;
}

EnvironmentConfigEntity::EnvironmentConfigEntity() : AbstractConfig("EnvironmentConfigEntity") {}

void EnvironmentConfigEntity::UpdateConfig(std::shared_ptr<ConfigMessage> configMessage) {
    // The base goes first, because the loop below reads the new message through Msg(). The
    // argument is moved from here and must not be used afterwards.
    AbstractConfig::UpdateConfig(std::move(configMessage));
    // The old entries point into the previous message. They must go before the refill, since
    // try_emplace leaves an existing key alone and would keep the old pointer.
    environments.clear();
    for (const auto& environment : Msg().environments()) {
        // The loop variable is a reference, so this is the address of the element inside the
        // stored message and not of a copy. The map owns nothing: its pointers are good only while
        // that message is held and its list is not changed.
        environments.try_emplace(environment.environmentid(), &environment);
    }
}

ConfigPtr<SvConfigGame::Environment> EnvironmentConfigEntity::GetEnvironment(uint32_t environmentId) const {
    if (const auto found = environments.find(environmentId); found != environments.end()) {
        return Share(*found->second);
    }
    log.WithField("environmentId", int64_t{environmentId}).Error("ENVIRONMENT_NOT FOUND");
    // The emptiness test has to come first, as index 0 of an empty list is out of range.
    return Msg().environments().empty() ? nullptr : Share(Msg().environments(0));
}

ConfigPtr<SvConfigGame::DeviceInfo> EnvironmentConfigEntity::GetDeviceInfo(uint32_t environmentId, int32_t x,
                                                                           int32_t y) const {
    const auto environment = GetEnvironment(environmentId);
    if (!environment) return nullptr;
    for (const auto& device : environment->devices()) {
        if (device.position().x() == x && device.position().y() == y) return Share(device);
    }
    // Null covers two cases here: no environment is configured, or the environment has no device
    // on that cell.
    return nullptr;
}

}  // namespace Zestory::Configs

/*
 * Builds the kitchen models from the game configs, the visuals and the player's profile. For each
 * configured kitchen it makes one record per device or product that can be upgraded: the player's
 * present level, the top level, and the next step with its price, reward and requirements from the
 * shop item. Nothing is cached between calls, so a model is a snapshot and has to be built again
 * when the profile changes. Gaps in the configs do not stop the build: a step that cannot be
 * offered is logged and its record is left without a price.
 */
#include "meta/kitchen/kitchen_data.h"

#include "configs/economy_configs.h"
#include "configs/kitchen_configs.h"
#include "configs/kitchen_content_configs.h"
#include "meta/meta_services.h"
#include "profile/profile_facade.h"
#include "schema/player_kitchens.h"

namespace Zestory::Meta::Kitchen {
namespace {

using SvConfigCommon::GradeType;
using SvConfigCommon::GradeTypeAmount;
using SvConfigCommon::GradeTypeQuality;

// Turns a grade that may be absent into an optional copy, so the record does not depend on the
// config message it came from.
template <class Grade>
std::optional<Grade> CopyOf(const Grade* grade) {
    if (!grade) return std::nullopt;
    return *grade;
}

// The verifier is made for the kitchen in every case. Without requirements the three lists stay
// unset; with them each list is set, even if it has no entries. The entries are copied, so the
// source message may go away afterwards.
KitchenUpgradeRequirements MakeRequirements(std::uint32_t kitchenId, const KitchenVisual* visual,
                                            const Restrictions::UpgradeRequirements* requirements) {
    KitchenUpgradeRequirements made;
    made.kitchenVisual = visual;
    made.verifier.emplace(kitchenId);
    if (requirements) {
        made.Devices.emplace(requirements->devices().begin(), requirements->devices().end());
        made.Products.emplace(requirements->products().begin(), requirements->products().end());
        made.SimpleTokens.emplace(requirements->simpletokens().begin(), requirements->simpletokens().end());
    }
    return made;
}

// The result points into the entry and is valid only while something owns that entry. The callers
// pass it on within the same expression, where the temporary shared pointer still lives; storing
// it in a variable first would leave it dangling if that pointer were the last owner.
template <class Entry>
const Restrictions::UpgradeRequirements* RequirementsOf(const std::shared_ptr<const Entry>& entry) {
    return entry && entry->has_requirements() ? &entry->requirements() : nullptr;
}

// A missing shop item weighs 0.
std::uint32_t ShowWeight(const std::shared_ptr<const SvConfigGame::LotType>& lot) {
    return lot ? lot->showweight() : 0;
}

// Tells only whether the entity exists; its config may still be absent, which DeviceLot and
// ProductLot test before they search.
const Configs::ShopConfigEntity* Shop() { return MetaServices::Config<Configs::ShopConfigEntity>(); }
const Configs::KitchenGradesRestrictionsConfigEntity* GradeRestrictions() {
    return MetaServices::Config<Configs::KitchenGradesRestrictionsConfigEntity>();
}
const Configs::KitchenProductsCostsConfigEntity* ProductCosts() {
    return MetaServices::Config<Configs::KitchenProductsCostsConfigEntity>();
}

// Null if the shop entity, its config or the item is missing, so callers handle one case.
std::shared_ptr<const SvConfigGame::LotType> DeviceLot(std::uint32_t kitchenId, SvConfigCommon::DeviceTypeID type,
                                                       GradeType gradeType, std::uint32_t level) {
    const auto* shop = Shop();
    return shop && shop->Config() ? shop->GetDeviceGradeLotType(kitchenId, type, gradeType, level) : nullptr;
}

// Takes no grade type, because products are upgraded by quality only.
std::shared_ptr<const SvConfigGame::LotType> ProductLot(std::uint32_t kitchenId, SvConfigCommon::ProductTypeID type,
                                                        std::uint32_t level) {
    const auto* shop = Shop();
    return shop && shop->Config() ? shop->GetProductGradeLotType(kitchenId, type, GradeTypeQuality, level) : nullptr;
}

// A step that cannot be offered: which step of which device or product, and why.
void LogStep(const Logger& log, std::string_view typeField, const std::string& typeName, std::uint32_t kitchenId,
             std::uint32_t level, std::string_view message) {
    log.WithField("level", std::int64_t{level})
        .WithField(typeField, typeName)
        .WithField("kitchenId", std::int64_t{kitchenId})
        .Error(message);
}

// The next step's price, reward, place in the list and requirements, from its shop item.
template <class Record>
void TakeLot(Record& record, const SvConfigGame::LotType& lot, std::uint32_t kitchenId, const KitchenVisual* visual,
             const Restrictions::UpgradeRequirements* requirements) {
    // The builders call this only once they have found a shop item, so a record whose Price is set
    // has a step to buy. The controller relies on that for its purchases and availability checks.
    record.Price = lot.price();
    record.Reward = lot.reward();
    record.SortOrder = lot.showweight();
    record.UpgradeRequirements = MakeRequirements(kitchenId, visual, requirements);
}

}  // namespace

// ---- Building -----------------------------------------------------------------------------------

std::vector<KitchenData> KitchenDataBuilder::BuildAll() const {
    // Without the config the list is empty, not an error. The order of the config is kept, and the
    // controller's selected index depends on it.
    std::vector<KitchenData> kitchens;
    const auto* entity = MetaServices::Config<Configs::KitchenConfigEntity>();
    if (!entity || !entity->Config()) return kitchens;
    for (const auto& kitchen : entity->Config()->kitchens()) kitchens.push_back(Build(kitchen));
    return kitchens;
}

KitchenData KitchenDataBuilder::Build(const KitchenConfig& kitchen) const {
    const auto* visuals = MetaServices::KitchenVisuals();
    const KitchenVisual* visual = visuals ? visuals->GetKitchenVisual(kitchen.id()) : nullptr;
    // Null if the player has no record of this kitchen; the builders then take every level as 0.
    const pdata::KitchenInfo* playerKitchen = MetaServices::Profile().Kitchens().GetKitchenInfo(kitchen.id());

    KitchenData data;
    data.KitchenId = kitchen.id();
    // 0 stands for a kitchen without a full-upgrade reward.
    data.RewardId = kitchen.has_maxupgradereward() ? kitchen.maxupgradereward().id() : 0;
    data.IsRewardAlreadyReceived = MetaServices::Profile().RewardsCollection().IsRewardAlreadyReceived(
        data.RewardId, 0, SvConfigCommon::RewardSourceKitchenUpgradeProgress);
    data.UpgradeTokenTypeId = kitchen.upgradetokentypeid();
    data.Visual = kitchen.visual();
    // Only the progress reward's tooltip reads them.
    if (kitchen.has_maxupgradereward()) data.Rewards = MetaServices::RewardVisualItems(kitchen.maxupgradereward());

    // Amount and quality are separate tracks. A device with up to 2 extra copies and 5 quality
    // grades gets a record in both lists; one with no quality grades appears only among the extra
    // devices, and one with neither is left out.
    for (const auto& device : kitchen.grades().devices()) {
        if (MaxAmountLevel(device) > 0)
            data.AdditionalDevices.push_back(BuildAdditionalDevice(kitchen, visual, device, playerKitchen));
        if (MaxQualityLevel(device) > 0)
            data.UpgradeDevices.push_back(BuildUpgradeDevice(kitchen, visual, device, playerKitchen));
    }
    for (const auto& product : kitchen.grades().products()) {
        if (MaxQualityLevel(product) > 0)
            data.Products.push_back(BuildProduct(kitchen, visual, product, playerKitchen));
    }
    return data;
}

// A missing visual is logged but does not drop the record, so Visual may be null in the result.
const DeviceVisual* KitchenDataBuilder::FindDeviceVisual(const KitchenVisual* visual, std::uint32_t kitchenId,
                                                         SvConfigCommon::DeviceTypeID type) const {
    const DeviceVisual* found = visual ? visual->GetDeviceVisual(type) : nullptr;
    if (!found) {
        log.WithField("deviceTypeId", SvConfigCommon::DeviceTypeID_Name(type))
            .WithField("kitchenId", std::int64_t{kitchenId})
            .Error("visual not found");
    }
    return found;
}

// Works in three stages: the player's level against the top grade, then the next step from the
// shop, then the base values. The last stage comes before the fallback grade, which is filled from
// them.
KitchenUpgradeDeviceData KitchenDataBuilder::BuildUpgradeDevice(const KitchenConfig& kitchen,
                                                                const KitchenVisual* visual,
                                                                const KitchenDevice& device,
                                                                const pdata::KitchenInfo* playerKitchen) const {
    const std::uint32_t kitchenId = kitchen.id();
    const auto type = device.devicetypeid();
    KitchenUpgradeDeviceData data;
    data.DeviceTypeId = type;
    data.Visual = FindDeviceVisual(visual, kitchenId, type);
    const pdata::KitchenDevice* owned = playerKitchen ? GetDevice(*playerKitchen, type) : nullptr;
    // A device that the player has no record of is at grade 0, the level before the first upgrade.
    data.CurrentGrade = owned ? QualityLevel(*owned) : 0;
    data.MaxGrade = CopyOf(MaxQualityGrade(device));
    // The level of the top quality grade, or 0 without one. It serves as the limit in the
    // comparison below.
    data.GradeCount = data.MaxGrade ? data.MaxGrade->gradelevel() : 0;
    data.Grade = CopyOf(GetGrade(device, data.CurrentGrade, GradeTypeQuality));

    // At the top grade there is no next step: with 5 of 5 the record gets no NextGrade and no
    // Price, and takes its place in the list from the item of grade 5. With 2 of 5 the item of
    // grade 3 is looked up instead.
    if (data.CurrentGrade >= data.GradeCount) {
        data.SortOrder = ShowWeight(DeviceLot(kitchenId, type, GradeTypeQuality, data.GradeCount));
    } else {
        const std::uint32_t next = data.CurrentGrade + 1;
        const KitchenDeviceGradeConfig* nextGrade = GetGrade(device, next, GradeTypeQuality);
        const auto lot = nextGrade ? DeviceLot(kitchenId, type, GradeTypeQuality, next) : nullptr;
        // Both the grade config and the shop item are needed. The message tells which is missing,
        // and the grade is tested first because the item is not looked up without it.
        if (!nextGrade || !lot) {
            LogStep(log, "deviceTypeId", SvConfigCommon::DeviceTypeID_Name(type), kitchenId, next,
                    nextGrade ? "lotType isn't found" : "gradeConfig isn't found");
        } else {
            // Set together with the price, so that a purchase of this record finds both.
            data.NextGrade = *nextGrade;
            const auto* restrictions = GradeRestrictions();
            TakeLot(data, *lot, kitchenId, visual,
                    restrictions ? RequirementsOf(restrictions->GetDevice(kitchenId, type, GradeTypeQuality, next))
                                 : nullptr);
        }
    }

    // The values without upgrades: the last process decides each.
    if (const auto* costs = ProductCosts()) {
        const auto productCosts = costs->GetProductCosts(kitchenId);
        const auto* devices = MetaServices::Config<Configs::DeviceConfigEntity>();
        const auto config = devices && devices->Config() ? devices->FindDevice(type) : nullptr;
        if (config) {
            for (const auto& container : config->processesaggregator()) {
                for (const auto& process : container.processes()) {
                    // A timer of 0 does not overwrite an earlier one: timers 4, 0 give 4, and 4,
                    // 0, 6 give 6. The cost addition is taken from every process, so additions 2,
                    // 0 end as 0.
                    if (process.timer() != 0) data.BaseTimer = std::uint32_t(process.timer());
                    if (process.timerover() != 0) data.BaseTimerOver = std::uint32_t(process.timerover());
                    data.BaseProductCostAddition = process.productcostaddition();
                    // Only a device with the Box role takes a base product cost, and only from a
                    // process that adds a product. The first cost entry with that product's id is
                    // used.
                    if (config->deviceroleid() != SvConfigCommon::Box || !process.has_addedproduct()) continue;
                    for (const auto& cost : *productCosts) {
                        if (cost.producttypeid() == process.addedproduct().productid()) {
                            data.BaseProductCost = cost.cost();
                            break;
                        }
                    }
                }
            }
        }
    }
    // The config may have no entry for the current level, as for a level 0 before any upgrade. A
    // grade is then made from the base values, so Grade is set in every record: at level 0 with a
    // base timer of 8 it holds level 0 and timer 8.
    if (!data.Grade) {
        KitchenDeviceGradeConfig grade;
        grade.set_gradetype(GradeTypeQuality);
        grade.set_gradelevel(data.CurrentGrade);
        grade.mutable_params()->set_timer(data.BaseTimer);
        grade.mutable_params()->set_timerover(data.BaseTimerOver);
        grade.mutable_params()->set_productcostaddition(data.BaseProductCostAddition);
        data.Grade = std::move(grade);
    }
    return data;
}

// The level here is the number of extra devices bought, not the quality. The quality level is read
// as well, but only stored in Grade as a plain number and not used to choose the step.
KitchenAdditionalDeviceData KitchenDataBuilder::BuildAdditionalDevice(const KitchenConfig& kitchen,
                                                                      const KitchenVisual* visual,
                                                                      const KitchenDevice& device,
                                                                      const pdata::KitchenInfo* playerKitchen) const {
    const std::uint32_t kitchenId = kitchen.id();
    const auto type = device.devicetypeid();
    KitchenAdditionalDeviceData data;
    data.DeviceTypeId = type;
    data.Visual = FindDeviceVisual(visual, kitchenId, type);
    const pdata::KitchenDevice* owned = playerKitchen ? GetDevice(*playerKitchen, type) : nullptr;
    data.AdditionalCount = owned ? AmountLevel(*owned) : 0;
    data.Grade = owned ? QualityLevel(*owned) : 0;
    data.MaxAdditionalCount = MaxAmountLevel(device);
    // With 1 of 3 bought the next step is 2, and its item is searched under the amount grade type.
    if (data.AdditionalCount < data.MaxAdditionalCount) {
        const std::uint32_t next = data.AdditionalCount + 1;
        const auto lot = DeviceLot(kitchenId, type, GradeTypeAmount, next);
        if (!lot) {
            LogStep(log, "deviceTypeId", SvConfigCommon::DeviceTypeID_Name(type), kitchenId, next,
                    "lotType isn't found");
        } else {
            const auto* restrictions = GradeRestrictions();
            TakeLot(data, *lot, kitchenId, visual,
                    restrictions ? RequirementsOf(restrictions->GetDevice(kitchenId, type, GradeTypeAmount, next))
                                 : nullptr);
            // May stay empty although the price is set: unlike for quality upgrades, a missing
            // grade config does not block the step, since the purchase works from the count.
            data.NextGrade = CopyOf(GetGrade(device, next, GradeTypeAmount));
        }
    } else {
        // All copies are bought, so only the place in the list is needed, from the item of the
        // last step.
        data.SortOrder = ShowWeight(DeviceLot(kitchenId, type, GradeTypeAmount, data.MaxAdditionalCount));
    }
    return data;
}

// Follows the same stages as a quality upgrade of a device, except that the base value is a single
// cost read directly from the costs config. A missing visual is not logged here.
KitchenProductData KitchenDataBuilder::BuildProduct(const KitchenConfig& kitchen, const KitchenVisual* visual,
                                                    const KitchenProduct& product,
                                                    const pdata::KitchenInfo* playerKitchen) const {
    const std::uint32_t kitchenId = kitchen.id();
    const auto type = product.producttypeid();
    KitchenProductData data;
    data.ProductTypeId = type;
    const pdata::KitchenProduct* owned = playerKitchen ? GetProduct(*playerKitchen, type) : nullptr;
    data.CurrentGrade = owned ? QualityLevel(*owned) : 0;
    data.Grade = CopyOf(GetGrade(product, data.CurrentGrade, GradeTypeQuality));
    data.MaxGrade = CopyOf(MaxQualityGrade(product));
    data.GradeCount = data.MaxGrade ? data.MaxGrade->gradelevel() : 0;
    data.Visual = visual ? visual->GetProductVisual(type) : nullptr;
    const auto* costs = ProductCosts();
    // Read before the fallback grade at the end, which uses it; 0 without the costs config.
    data.BaseCost = costs ? costs->GetProductCost(kitchenId, type) : 0;

    // A product without a top grade has a GradeCount of 0 and would also land here, with nothing
    // to buy.
    if (data.CurrentGrade >= data.GradeCount) {
        data.SortOrder = ShowWeight(ProductLot(kitchenId, type, data.GradeCount));
    } else {
        const std::uint32_t next = data.CurrentGrade + 1;
        const KitchenProductGradeConfig* nextGrade = GetGrade(product, next, GradeTypeQuality);
        const auto lot = nextGrade ? ProductLot(kitchenId, type, next) : nullptr;
        if (!nextGrade || !lot) {
            LogStep(log, "productTypeId", SvConfigCommon::ProductTypeID_Name(type), kitchenId, next,
                    nextGrade ? "lotType isn't found" : "nextGrade isn't found");
        } else {
            data.NextGrade = *nextGrade;
            const auto* restrictions = GradeRestrictions();
            TakeLot(data, *lot, kitchenId, visual,
                    restrictions ? RequirementsOf(restrictions->GetProduct(kitchenId, type, GradeTypeQuality, next))
                                 : nullptr);
        }
    }
    // Without a config entry for the current level, the grade carries the base cost. With a base
    // cost of 10 at level 0, Grade holds level 0 and cost 10.
    if (!data.Grade) {
        KitchenProductGradeConfig grade;
        grade.set_gradetype(GradeTypeQuality);
        grade.set_gradelevel(data.CurrentGrade);
        grade.mutable_params()->set_cost(data.BaseCost);
        data.Grade = std::move(grade);
    }
    return data;
}

}  // namespace Zestory::Meta::Kitchen

#pragma once
// The upgrade model of one kitchen, as the kitchen upgrade screens show it: every device's next
// quality grade, every extra copy of a device, and every product's next quality grade, each with
// its price, its shop item's reward and the requirements that gate it; which of them the player
// should buy next; and how far the kitchen is upgraded. The kitchen controller builds one
// KitchenData per configured kitchen from the balance and the player's kitchens
// (KitchenDataBuilder), and rebuilds them all when the player's kitchens change.
//
// The records are read by the screens too, which stand below the meta game: everything they ask of
// a record is written here, in the header, over the profile and the plain visual records.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/log.h"
#include "config/game_config/config_kitchens_grades_restrictions.pb.h"
#include "config/game_config/config_reward.pb.h"
#include "core/game.h"
#include "profile/profile_facade.h"
#include "schema/kitchen_grades.h"
#include "schema/player_kitchens.h"
#include "ui/widgets/reward_visual_data.h"
#include "view/catalogues/asset_configs.h"

namespace pdata {
class KitchenInfo;
}

namespace Zestory::Meta::Kitchen {

using Restrictions = SvConfigGame::KitchensGradesRestrictions;
using KitchenVisual = Configs::KitchenConfig::KitchenVisual;
using DeviceVisual = Configs::KitchenConfig::DeviceVisual;
using ProductVisual = Configs::KitchenConfig::ProductVisual;

// Checks a kitchen's grade requirements against the player's data as it is at each call.
class KitchenUpgradeRequirementsVerifier {
public:
    explicit KitchenUpgradeRequirementsVerifier(std::uint32_t kitchenId = 0) : kitchenId(kitchenId) {}
    void SetKitchenId(std::uint32_t id) { kitchenId = id; }
    std::uint32_t KitchenId() const { return kitchenId; }
    // The player's record of the kitchen; null when the player has none.
    const pdata::KitchenInfo* KitchenProfile() const { return Game::Profile().Kitchens().GetKitchenInfo(kitchenId); }
    // (amount level, quality level) of the player's device, 0 when absent.
    std::pair<std::uint32_t, std::uint32_t> DeviceLevels(SvConfigCommon::DeviceTypeID type) const {
        const pdata::KitchenInfo* kitchen = KitchenProfile();
        const pdata::KitchenDevice* device = kitchen ? GetDevice(*kitchen, type) : nullptr;
        if (!device) return {0, 0};
        return {AmountLevel(*device), QualityLevel(*device)};
    }

    bool IsUpgradeRequirementMet(const Restrictions::DeviceUpgradeRequirement& requirement) const {
        const auto [amount, quality] = DeviceLevels(requirement.devicetypeid());
        return amount >= requirement.minimalamount() && quality >= requirement.minimalgrade();
    }
    bool IsUpgradeRequirementMet(const Restrictions::ProductUpgradeRequirement& requirement) const {
        const pdata::KitchenInfo* kitchen = KitchenProfile();
        const pdata::KitchenProduct* product = kitchen ? GetProduct(*kitchen, requirement.producttypeid()) : nullptr;
        return (product ? QualityLevel(*product) : 0) >= requirement.minimalgrade();
    }
    bool IsUpgradeRequirementMet(const std::string& simpleToken) const {
        return Game::Profile().SimpleTokens().Contains(simpleToken);
    }

private:
    std::uint32_t kitchenId;
};

// The icon of a grade in a device's or product's visual entry; null when it has none.
template <class Visual>
std::shared_ptr<const Sprite> GradeSprite(const Visual* visual, std::uint32_t gradeLevel) {
    if (!visual) return nullptr;
    for (const auto& grade : visual->GradeVisuals)
        if (grade.GradeId == gradeLevel) return grade.Icon;
    return nullptr;
}

// The display data of one unmet requirement.
struct KitchenRequirementDeviceData {
    SvConfigCommon::DeviceTypeID DeviceTypeId = SvConfigCommon::DeviceTypeUnknown;
    // Each is set only when the player falls short of it, else 0.
    std::uint32_t MinimalGrade = 0;
    std::uint32_t MinimalAmount = 0;
};
struct KitchenRequirementProductData {
    SvConfigCommon::ProductTypeID ProductTypeId = SvConfigCommon::ProductNone;
    std::uint32_t MinimalGrade = 0;
};
struct KitchenRequirementSimpleTokenData {
    std::string SimpleToken;
};
using KitchenRequirementData =
    std::variant<KitchenRequirementDeviceData, KitchenRequirementProductData, KitchenRequirementSimpleTokenData>;

// The requirements of one next grade; absent lists pass.
struct KitchenUpgradeRequirements {
    const KitchenVisual* kitchenVisual = nullptr;
    std::optional<KitchenUpgradeRequirementsVerifier> verifier;
    std::optional<std::vector<Restrictions::DeviceUpgradeRequirement>> Devices;
    std::optional<std::vector<Restrictions::ProductUpgradeRequirement>> Products;
    std::optional<std::vector<std::string>> SimpleTokens;

    // Devices, then products, then simple tokens; the first failure answers false.
    bool IsAllRequirementsMet() const { return !GetRequirementData(); }
    // The first unmet requirement in the same order; none when all are met.
    std::optional<KitchenRequirementData> GetRequirementData() const {
        if (!verifier) return std::nullopt;
        if (Devices) {
            for (const auto& requirement : *Devices) {
                if (verifier->IsUpgradeRequirementMet(requirement)) continue;
                const auto [amount, quality] = verifier->DeviceLevels(requirement.devicetypeid());
                KitchenRequirementDeviceData data;
                data.DeviceTypeId = requirement.devicetypeid();
                if (amount < requirement.minimalamount()) data.MinimalAmount = requirement.minimalamount();
                if (quality < requirement.minimalgrade()) data.MinimalGrade = requirement.minimalgrade();
                return data;
            }
        }
        if (Products) {
            for (const auto& requirement : *Products)
                if (!verifier->IsUpgradeRequirementMet(requirement))
                    return KitchenRequirementProductData{requirement.producttypeid(), requirement.minimalgrade()};
        }
        if (SimpleTokens) {
            for (const auto& token : *SimpleTokens)
                if (!verifier->IsUpgradeRequirementMet(token)) return KitchenRequirementSimpleTokenData{token};
        }
        return std::nullopt;
    }
    const DeviceVisual* GetDeviceVisual(SvConfigCommon::DeviceTypeID type) const {
        if (!kitchenVisual) return nullptr;
        for (const auto& visual : kitchenVisual->Devices)
            if (visual.DeviceTypeId == type) return &visual;
        return nullptr;
    }
    const ProductVisual* GetProductVisual(SvConfigCommon::ProductTypeID type) const {
        if (!kitchenVisual) return nullptr;
        for (const auto& visual : kitchenVisual->Products)
            if (visual.ProductTypeId == type) return &visual;
        return nullptr;
    }
};

namespace Detail {
template <class Grade>
bool IsOptional(const std::optional<Grade>& next) {
    return next && next->has_visual() && next->visual().isoptional();
}
template <class Grade>
bool IsValid(const std::optional<Grade>& next, const KitchenUpgradeRequirements& requirements, std::int32_t priority,
             std::int32_t optionalPriority) {
    if (!next) return false;
    const bool matches = next->priority() == priority || next->priority() == optionalPriority;
    return matches && requirements.IsAllRequirementsMet();
}
template <class Grade>
std::uint32_t LevelOf(const std::optional<Grade>& grade) {
    return grade ? grade->gradelevel() : 0;
}
}  // namespace Detail

// The grades to recommend: -1 means none.
struct RecommendationPriority {
    std::int32_t Priority = -1;
    std::int32_t OptionalPriority = -1;
};

// A device's quality grade.
struct KitchenUpgradeDeviceData {
    SvConfigCommon::DeviceTypeID DeviceTypeId = SvConfigCommon::DeviceTypeUnknown;
    const DeviceVisual* Visual = nullptr;
    // The grade of the player's level, made up from the device's base values at level 0.
    std::optional<KitchenDeviceGradeConfig> Grade;
    // Absent at the top, or when the next grade cannot be bought.
    std::optional<KitchenDeviceGradeConfig> NextGrade;
    std::optional<KitchenDeviceGradeConfig> MaxGrade;
    std::optional<SvConfigGame::Price> Price;
    std::optional<SvConfigGame::Reward> Reward;
    KitchenUpgradeRequirements UpgradeRequirements;
    std::uint32_t BaseTimer = 0, BaseTimerOver = 0, BaseProductCost = 0, BaseProductCostAddition = 0;
    std::uint32_t CurrentGrade = 0;
    std::uint32_t GradeCount = 0;
    std::uint32_t SortOrder = 0;

    bool IsMaxUpgrade() const { return Detail::LevelOf(Grade) == Detail::LevelOf(MaxGrade); }
    bool IsOptionalRecommendation() const { return Detail::IsOptional(NextGrade); }
    bool IsValidRecommendation(RecommendationPriority priority) const {
        return Detail::IsValid(NextGrade, UpgradeRequirements, priority.Priority, priority.OptionalPriority);
    }
};

// One more copy of a device.
struct KitchenAdditionalDeviceData {
    SvConfigCommon::DeviceTypeID DeviceTypeId = SvConfigCommon::DeviceTypeUnknown;
    const DeviceVisual* Visual = nullptr;
    std::optional<KitchenDeviceGradeConfig> NextGrade;
    std::optional<SvConfigGame::Price> Price;
    std::optional<SvConfigGame::Reward> Reward;
    KitchenUpgradeRequirements UpgradeRequirements;
    std::uint32_t AdditionalCount = 0;
    std::uint32_t MaxAdditionalCount = 0;
    std::uint32_t SortOrder = 0;
    // The player's quality level of the device.
    std::uint32_t Grade = 0;

    bool IsMaxUpgrade() const { return AdditionalCount == MaxAdditionalCount; }
    bool IsOptionalRecommendation() const { return Detail::IsOptional(NextGrade); }
    bool IsValidRecommendation(RecommendationPriority priority) const {
        return Detail::IsValid(NextGrade, UpgradeRequirements, priority.Priority, priority.OptionalPriority);
    }
};

// A product's quality grade.
struct KitchenProductData {
    SvConfigCommon::ProductTypeID ProductTypeId = SvConfigCommon::ProductNone;
    const ProductVisual* Visual = nullptr;
    std::optional<KitchenProductGradeConfig> Grade;
    std::optional<KitchenProductGradeConfig> NextGrade;
    std::optional<KitchenProductGradeConfig> MaxGrade;
    std::optional<SvConfigGame::Price> Price;
    std::optional<SvConfigGame::Reward> Reward;
    KitchenUpgradeRequirements UpgradeRequirements;
    std::uint32_t BaseCost = 0;
    std::uint32_t CurrentGrade = 0;
    std::uint32_t GradeCount = 0;
    std::uint32_t SortOrder = 0;

    bool IsMaxUpgrade() const { return Detail::LevelOf(Grade) == Detail::LevelOf(MaxGrade); }
    bool IsOptionalRecommendation() const { return Detail::IsOptional(NextGrade); }
    bool IsValidRecommendation(RecommendationPriority priority) const {
        return Detail::IsValid(NextGrade, UpgradeRequirements, priority.Priority, priority.OptionalPriority);
    }
};

class KitchenData {
public:
    std::uint32_t KitchenId = 0;
    // The full-upgrade reward's id; 0 when the kitchen has none.
    std::int64_t RewardId = 0;
    bool IsRewardAlreadyReceived = false;
    std::string UpgradeTokenTypeId;
    std::vector<KitchenUpgradeDeviceData> UpgradeDevices;
    std::vector<KitchenAdditionalDeviceData> AdditionalDevices;
    std::vector<KitchenProductData> Products;
    std::vector<RewardVisualData> Rewards;
    KitchenConfig::VisualInfo Visual;

    // The kitchen's upgrade tokens that the player holds.
    std::uint32_t GetCurrentProgress() const { return Game::Profile().Kitchens().GetKitchenProgress(KitchenId); }
    // Every step of every record.
    std::uint32_t GetMaxProgress() const {
        std::uint32_t total = 0;
        for (const auto& device : UpgradeDevices) total += device.GradeCount;
        for (const auto& device : AdditionalDevices) total += device.MaxAdditionalCount;
        for (const auto& product : Products) total += product.GradeCount;
        return total;
    }
    // The lowest priority of the buyable records, mandatory and optional apart: upgrade devices,
    // then products, then extra devices.
    RecommendationPriority GetRecommendationPriority() const {
        std::int32_t mandatory = -1;
        std::int32_t optional = -1;
        auto visit = [&](const auto& record) {
            if (!record.NextGrade || !record.UpgradeRequirements.IsAllRequirementsMet()) return;
            const std::int32_t p = record.NextGrade->priority();
            std::int32_t& target = record.IsOptionalRecommendation() ? optional : mandatory;
            if (target == -1 || p < target) target = p;
        };
        for (const auto& record : UpgradeDevices) visit(record);
        for (const auto& record : Products) visit(record);
        for (const auto& record : AdditionalDevices) visit(record);
        if (mandatory > 0 && mandatory <= optional) optional = -1;
        return {mandatory, optional};
    }
    // Keeps RewardId and Visual.
    void Clear() {
        IsRewardAlreadyReceived = false;
        KitchenId = 0;
        UpgradeDevices.clear();
        AdditionalDevices.clear();
        Products.clear();
        Rewards.clear();
    }
};

// Builds the model of every configured kitchen from the balance and the player's kitchens. A
// missing piece of configuration never stops the build: the record is made without it, with an
// error log.
class KitchenDataBuilder {
public:
    explicit KitchenDataBuilder(const Logger& log) : log(log) {}
    std::vector<KitchenData> BuildAll() const;
    KitchenData Build(const KitchenConfig& kitchen) const;

private:
    KitchenUpgradeDeviceData BuildUpgradeDevice(const KitchenConfig& kitchen, const KitchenVisual* visual,
                                                const KitchenDevice& device,
                                                const pdata::KitchenInfo* playerKitchen) const;
    KitchenAdditionalDeviceData BuildAdditionalDevice(const KitchenConfig& kitchen, const KitchenVisual* visual,
                                                      const KitchenDevice& device,
                                                      const pdata::KitchenInfo* playerKitchen) const;
    KitchenProductData BuildProduct(const KitchenConfig& kitchen, const KitchenVisual* visual,
                                    const KitchenProduct& product, const pdata::KitchenInfo* playerKitchen) const;
    const DeviceVisual* FindDeviceVisual(const KitchenVisual* visual, std::uint32_t kitchenId,
                                         SvConfigCommon::DeviceTypeID type) const;

    const Logger& log;
};

}  // namespace Zestory::Meta::Kitchen

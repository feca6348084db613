/*
 * Shows one kitchen upgrade: what it changes, its value now and after, and whether it can be
 * bought, is locked or is finished. Each SetData overload passes its data to the base item, stores
 * the maximum flag and the requirements, and reduces its kind of data to a common GradeInfo.
 * UpdateGradeInfo then refreshes the requirement text, the values and the visibility from that and
 * the stored state. SetConfirmActive later swaps the upgrade button for the confirm button, until
 * the next refresh swaps it back.
 */
#include "ui/screens/kitchen/kitchen_full_info_item.h"

#include "core/game.h"
#include "core/localized_text.h"
#include "ui/widgets/text_utils.h"
#include "view/base/enum_names.h"

namespace Zestory {

ZESTORY_COMPONENT(KitchenFullInfoItem);

namespace {

using Meta::Kitchen::KitchenAdditionalDeviceData;
using Meta::Kitchen::KitchenProductData;
using Meta::Kitchen::KitchenRequirementDeviceData;
using Meta::Kitchen::KitchenRequirementProductData;
using Meta::Kitchen::KitchenRequirementSimpleTokenData;
using Meta::Kitchen::KitchenUpgradeDeviceData;

// Names for the Type field of UpgradeVisual; the numbers have to agree with the values of
// UpgradeType.
constexpr EnumName UpgradeTypeNames[] = {{"Speed", 0}, {"Equipment", 1}, {"Cost", 2}};

// Lets the optional effect objects be left unset: an empty reference is skipped.
void SetActive(const Ref<SceneObject>& object, bool active) {
    if (object) object->SetActive(active);
}

}  // namespace

// Replaces the upgrade's name for one device type; UpdateGradeValues takes the first entry that
// matches.
void KitchenFullInfoItem::DeviceCustomUpgradeVisual::Describe(Fields& fields) {
    fields.Enum("DeviceType", DeviceType, DeviceTypeNames());
    fields.Value("UpgradeNameLocKey", UpgradeNameLocKey);
}

void KitchenFullInfoItem::UpgradeVisual::Describe(Fields& fields) {
    fields.Enum("UpgradeType", Type, UpgradeTypeNames);
    // May be null, in which case both image containers are hidden.
    fields.Optional("UpgradeSprite", UpgradeSprite);
    fields.Value("UpgradeNameLocKey", UpgradeNameLocKey);
    fields.Value("UpgradeNextValueLocKey", UpgradeNextValueLocKey);
    fields.Value("DeviceCustomUpgrades", DeviceCustomUpgrades);
}

void KitchenFullInfoItem::StateVisual::Describe(Fields& fields) {
    fields.Value("IsLockedState", IsLockedState);
    fields.Optional("PriceBackgroundSprite", PriceBackgroundSprite);
    fields.Value("UpgradeValueColor", UpgradeValueColor);
}

void KitchenFullInfoItem::Visual::Describe(Fields& fields) {
    fields.Value("Upgrades", Upgrades);
    fields.Value("States", States);
    fields.Value("upgradeCurrentValueAnchoredPosition", upgradeCurrentValueAnchoredPosition);
    fields.Value("upgradeMaxCurrentValueAnchoredPosition", upgradeMaxCurrentValueAnchoredPosition);
}

// The fields read as Optional are tested before each use, while the Required ones are dereferenced
// directly. Making a Required field Optional therefore means adding a test wherever it is used.
void KitchenFullInfoItem::Describe(Fields& fields) {
    KitchenInfoItem::Describe(fields);
    fields.Required("unavailableText", unavailableText);
    fields.Optional("upgradeButtonScaler", upgradeButtonScaler);
    fields.Required("upgradeButton", upgradeButton);
    fields.Required("confirmButton", confirmButton);
    fields.Required("maxUpgradeObject", maxUpgradeObject);
    fields.Required("upgradeImageContainer", upgradeImageContainer);
    fields.Required("upgradeImage", upgradeImage);
    fields.Required("nextUpgradeImageContainer", nextUpgradeImageContainer);
    fields.Required("nextUpgradeImage", nextUpgradeImage);
    fields.Required("upgradeName", upgradeName);
    fields.Required("upgradeCurrentValueRectTransform", upgradeCurrentValueRectTransform);
    fields.Required("upgradeCurrentValue", upgradeCurrentValue);
    fields.Required("upgradeNextValue", upgradeNextValue);
    fields.Required("upgradeArrowImage", upgradeArrowImage);
    fields.Required("priceBackgroundImage", priceBackgroundImage);
    fields.Optional("upgradeArrowAnimation", upgradeArrowAnimation);
    fields.Optional("upgradeArrowFlare", upgradeArrowFlare);
    fields.Optional("upgradeArrowParticles", upgradeArrowParticles);
    fields.Optional("upgradeButtonAnimation", upgradeButtonAnimation);
    fields.Optional("upgradeButtonParticles", upgradeButtonParticles);
    fields.Value("visual", visual);
}

// ---- What an upgrade changes --------------------------------------------------------------------

KitchenFullInfoItem::GradeInfo KitchenFullInfoItem::DeviceGradeInfo(const KitchenUpgradeDeviceData& data) {
    GradeInfo info;
    info.DeviceTypeId = data.DeviceTypeId;
    const bool atMax = data.IsMaxUpgrade();
    SvConfigGame::Kitchens::DeviceGradeParams now =
        data.Grade ? data.Grade->params() : SvConfigGame::Kitchens::DeviceGradeParams();
    SvConfigGame::Kitchens::DeviceGradeParams next =
        data.NextGrade ? data.NextGrade->params() : SvConfigGame::Kitchens::DeviceGradeParams();
    // Timers are shown divided by 1000: a timer of 3000 now and 2000 next gives 3 and 2.
    if (now.timer() != 0) {
        info.Type = UpgradeType::Speed;
        info.GradeValue = now.timer() / 1000;
        info.GradeNextValue = next.timer() / 1000;
    } else if (now.timerover() != 0) {
        info.Type = UpgradeType::Speed;
        info.GradeValue = now.timerover() / 1000;
        info.GradeNextValue = next.timerover() / 1000;
    } else if (data.BaseProductCostAddition != 0) {
        // Shows only the gain over the base addition: with a base of 5, additions of 7 now and 10
        // next give 2 and 5.
        info.Type = UpgradeType::Cost;
        info.GradeValue = now.productcostaddition() - data.BaseProductCostAddition;
        info.GradeNextValue = next.productcostaddition() - data.BaseProductCostAddition;
    } else {
        // Shows the whole product cost: a base cost of 20 with additions of 3 now and 6 next gives
        // 23 and 26.
        info.Type = UpgradeType::Cost;
        info.GradeValue = data.BaseProductCost + now.productcostaddition();
        info.GradeNextValue = data.BaseProductCost + next.productcostaddition();
    }
    // At the maximum there is no next step, so the next value repeats the current one.
    if (atMax) info.GradeNextValue = info.GradeValue;
    return info;
}

// Each upgrade adds one device: a count of 2 leads to 3, or stays at 2 at the maximum.
KitchenFullInfoItem::GradeInfo KitchenFullInfoItem::AdditionalDeviceGradeInfo(const KitchenAdditionalDeviceData& data) {
    GradeInfo info;
    info.Type = UpgradeType::Equipment;
    info.DeviceTypeId = data.DeviceTypeId;
    info.GradeValue = data.AdditionalCount;
    info.GradeNextValue = data.IsMaxUpgrade() ? info.GradeValue : info.GradeValue + 1;
    return info;
}

// Product costs are taken whole from the grade. A missing current grade counts as 0, and a missing
// next grade repeats the current value.
KitchenFullInfoItem::GradeInfo KitchenFullInfoItem::ProductGradeInfo(const KitchenProductData& data) {
    GradeInfo info;
    info.Type = UpgradeType::Cost;
    info.DeviceTypeId = SvConfigCommon::DeviceTypeUnknown;
    info.GradeValue = data.Grade ? data.Grade->params().cost() : 0;
    info.GradeNextValue = data.IsMaxUpgrade() || !data.NextGrade ? info.GradeValue : data.NextGrade->params().cost();
    return info;
}

void KitchenFullInfoItem::SetData(const KitchenUpgradeDeviceData& data, bool withAnimation) {
    KitchenInfoItem::SetData(data, withAnimation);
    // The flag and the requirements must be stored before UpdateGradeInfo, whose steps read them;
    // otherwise the item would show the state of its previous data.
    isMaxUpgrade = data.IsMaxUpgrade();
    upgradeRequirements = data.UpgradeRequirements;
    UpdateGradeInfo(DeviceGradeInfo(data));
}

void KitchenFullInfoItem::SetData(const KitchenAdditionalDeviceData& data, bool withAnimation) {
    KitchenInfoItem::SetData(data, withAnimation);
    isMaxUpgrade = data.IsMaxUpgrade();
    upgradeRequirements = data.UpgradeRequirements;
    UpdateGradeInfo(AdditionalDeviceGradeInfo(data));
}

void KitchenFullInfoItem::SetData(const KitchenProductData& data, bool withAnimation) {
    KitchenInfoItem::SetData(data, withAnimation);
    isMaxUpgrade = data.IsMaxUpgrade();
    upgradeRequirements = data.UpgradeRequirements;
    UpdateGradeInfo(ProductGradeInfo(data));
}

void KitchenFullInfoItem::UpdateGradeInfo(const GradeInfo& info) {
    UpdateRequirements();
    UpdateGradeValues(info);
    UpdateVisual();
}

// An unlocked item keeps its old text, which does no harm because UpdateVisual hides the label
// then.
void KitchenFullInfoItem::UpdateRequirements() {
    if (!IsLocked) return;
    std::string text;
    if (const auto requirement = upgradeRequirements.GetRequirementData()) {
        if (const auto* token = std::get_if<KitchenRequirementSimpleTokenData>(&*requirement)) {
            text = SimpleTokenUtil::GetSimpleTokenDescription(token->SimpleToken, "", false);
        } else if (const auto* device = std::get_if<KitchenRequirementDeviceData>(&*requirement)) {
            const auto* deviceVisual = upgradeRequirements.GetDeviceVisual(device->DeviceTypeId);
            const std::string name = deviceVisual ? LocalizedText(deviceVisual->NameLocKey) : std::string();
            // A non-zero amount asks for a number of devices, otherwise for a grade: amount 2
            // fills the first text with "2", while amount 0 with grade 3 fills the second with
            // "3".
            text = device->MinimalAmount != 0
                       ? LocalizedText(RequirementAdditionalItemLocKey, {name, std::to_string(device->MinimalAmount)})
                       : LocalizedText(RequirementUpgradeItemLocKey, {name, std::to_string(device->MinimalGrade)});
        } else if (const auto* product = std::get_if<KitchenRequirementProductData>(&*requirement)) {
            const auto* productVisual = upgradeRequirements.GetProductVisual(product->ProductTypeId);
            const std::string name = productVisual ? LocalizedText(productVisual->NameLocKey) : std::string();
            text = LocalizedText(RequirementUpgradeItemLocKey, {name, std::to_string(product->MinimalGrade)});
        }
    }
    // If no requirement is found, the label holds the prefix alone.
    unavailableText->SetText(std::string(RequirementSprite) + text);
}

void KitchenFullInfoItem::UpdateGradeValues(const GradeInfo& info) {
    const UpgradeVisual* upgrade = nullptr;
    for (const auto& candidate : visual.Upgrades) {
        if (candidate.Type == info.Type) {
            upgrade = &candidate;
            break;
        }
    }
    // With no visual for this type, the images and texts stay as they were.
    if (!upgrade) return;
    upgradeImage->SetSprite(upgrade->UpgradeSprite);
    nextUpgradeImage->SetSprite(upgrade->UpgradeSprite);
    upgradeCurrentValue->SetText(LocalizedText(upgrade->UpgradeNextValueLocKey, {std::to_string(info.GradeValue)}));
    upgradeNextValue->SetText(LocalizedText(upgrade->UpgradeNextValueLocKey, {std::to_string(info.GradeNextValue)}));
    upgradeImageContainer->SetActive(upgrade->UpgradeSprite != nullptr);
    nextUpgradeImageContainer->SetActive(upgrade->UpgradeSprite != nullptr && !isMaxUpgrade);
    std::string nameKey = upgrade->UpgradeNameLocKey;
    // The general name holds unless a custom one matches the device type. Products arrive here
    // with DeviceTypeUnknown.
    for (const auto& custom : upgrade->DeviceCustomUpgrades) {
        if (custom.DeviceType == info.DeviceTypeId) {
            nameKey = custom.UpgradeNameLocKey;
            break;
        }
    }
    upgradeName->SetText(LocalizedText(nameKey));
}

void KitchenFullInfoItem::SetEffects(bool active) {
    for (const auto& player : {upgradeArrowAnimation, upgradeButtonAnimation}) {
        if (!player) continue;
        if (active) {
            player->Play();
        } else {
            player->Stop();
        }
    }
    SetActive(upgradeArrowFlare, active);
    SetActive(upgradeArrowParticles, active);
    SetActive(upgradeButtonParticles, active);
}

// The maximum takes precedence over the lock: a finished item shows neither the requirement text
// nor the upgrade button, even if IsLocked is set.
void KitchenFullInfoItem::UpdateVisual() {
    unavailableText->Object().SetActive(!isMaxUpgrade && IsLocked);
    upgradeButton->Object().SetActive(!isMaxUpgrade && !IsLocked);
    // Each refresh cancels a pending confirmation, so new data starts from the upgrade button
    // again.
    confirmButton->Object().SetActive(false);
    upgradeArrowImage->Object().SetActive(!isMaxUpgrade);
    upgradeNextValue->Object().SetActive(!isMaxUpgrade);
    maxUpgradeObject->SetActive(isMaxUpgrade);
    // The price sits on its own plate, which goes with the price: a locked or finished upgrade has none.
    priceBackgroundImage->Object().SetActive(!isMaxUpgrade && !IsLocked);
    SetEffects(!isMaxUpgrade && !IsLocked);
    // The first state that matches the lock gives the plate and colours; if none does, the earlier
    // ones remain.
    for (const auto& state : visual.States) {
        if (state.IsLockedState != IsLocked) continue;
        priceBackgroundImage->SetSprite(state.PriceBackgroundSprite);
        upgradeArrowImage->SetColor(state.UpgradeValueColor);
        upgradeNextValue->SetColor(state.UpgradeValueColor);
        break;
    }
    upgradeCurrentValueRectTransform->SetAnchoredPosition(isMaxUpgrade ? visual.upgradeMaxCurrentValueAnchoredPosition
                                                                       : visual.upgradeCurrentValueAnchoredPosition);
}

// Ignored when locked or finished, since both buttons are hidden then and this swap would bring
// one back.
void KitchenFullInfoItem::SetConfirmActive(bool isConfirm) {
    if (IsLocked || isMaxUpgrade) return;
    if (upgradeButtonScaler) upgradeButtonScaler->ResetAnimation();
    upgradeButton->Object().SetActive(!isConfirm);
    confirmButton->Object().SetActive(isConfirm);
}

// Walks the stars up to the first missing or unfilled one and returns the position of the last
// filled star. With two of three filled, that is the second star; with none, the item's own
// position. Each filled star is also moved behind its siblings in order, so the returned one ends
// up last.
Vec3 KitchenFullInfoItem::PrepareUpdateStarPosition() {
    Vec3 position = GetTransform().Position();
    for (auto& star : Stars) {
        if (!star || !star->IsFilled()) break;
        star->Object().SetAsLastSibling();
        position = star->GetTransform().Position();
    }
    return position;
}

// Stops the effects, makes both buttons clickable again and empties the requirements. The maximum
// flag is left alone, as every SetData overwrites it.
void KitchenFullInfoItem::Release() {
    KitchenInfoItem::Release();
    SetEffects(false);
    upgradeButton->SetInteractable(true);
    confirmButton->SetInteractable(true);
    upgradeRequirements = {};
}

}  // namespace Zestory

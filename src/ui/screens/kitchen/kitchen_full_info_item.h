/*
 * Extends the shared upgrade view with one common description of a change: static functions take a
 * record of one of the three kinds and give a GradeInfo, the form in which the private update
 * steps receive the values now and next. The look is data: Visual holds entries marked with an
 * upgrade type or a locked state, so sprites, name keys and colours are settings rather than
 * constants. The maximum flag and the requirements live in members, where steps without arguments,
 * such as UpdateRequirements and UpdateVisual, can reach them after the record is gone.
 */
#pragma once
// The large panel of the kitchen upgrade screen: the selected upgrade as a row shows it, plus what
// it changes (speed, equipment count or cost, now and next), the requirement that locks it, the
// upgrade button with its attention effects, and the state of an upgrade at its maximum.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/animation/clip_player.h"
#include "engine/ui/selectable.h"
#include "ui/screens/kitchen/kitchen_items.h"
#include "ui/widgets/object_fly_module.h"

namespace Zestory {

class KitchenFullInfoItem : public KitchenInfoItem {
public:
    static constexpr const char* RequirementUpgradeItemLocKey = "kitchen_requirement_upgrade_item";
    static constexpr const char* RequirementAdditionalItemLocKey = "kitchen_requirement_additional_item";
    // Rich-text markup for an inline sprite. The size tag is closed again, so text placed after it
    // returns to its own size.
    static constexpr const char* RequirementSprite = "<size=42><sprite=0></size>";

    // The numbers are written out and the underlying type is fixed, so changing the order of the
    // names leaves the stored values alone.
    enum class UpgradeType : std::int32_t { Speed = 0, Equipment = 1, Cost = 2 };
    // A neutral form of the three record kinds. A default one describes a speed change of an
    // unknown device from 0 to 0.
    struct GradeInfo {
        UpgradeType Type = UpgradeType::Speed;
        SvConfigCommon::DeviceTypeID DeviceTypeId = SvConfigCommon::DeviceTypeUnknown;
        std::uint32_t GradeValue = 0;
        std::uint32_t GradeNextValue = 0;
    };
    struct DeviceCustomUpgradeVisual {
        SvConfigCommon::DeviceTypeID DeviceType = SvConfigCommon::DeviceTypeUnknown;
        std::string UpgradeNameLocKey;
        void Describe(Fields& fields);
    };
    struct UpgradeVisual {
        UpgradeType Type = UpgradeType::Speed;
        std::shared_ptr<const Sprite> UpgradeSprite;
        std::string UpgradeNameLocKey;
        // The format of both value texts, with one argument.
        std::string UpgradeNextValueLocKey;
        // Names for particular device types, beside the general UpgradeNameLocKey of this upgrade
        // type.
        std::vector<DeviceCustomUpgradeVisual> DeviceCustomUpgrades;
        void Describe(Fields& fields);
    };
    struct StateVisual {
        bool IsLockedState = false;
        std::shared_ptr<const Sprite> PriceBackgroundSprite;
        Color UpgradeValueColor{1, 1, 1, 1};
        void Describe(Fields& fields);
    };
    struct Visual {
        std::vector<UpgradeVisual> Upgrades;
        std::vector<StateVisual> States;
        Vec2 upgradeCurrentValueAnchoredPosition{0, 0};
        Vec2 upgradeMaxCurrentValueAnchoredPosition{0, 0};
        void Describe(Fields& fields);
    };

    // These three overrides hide the base's whole SetData overload set. An overload added to
    // KitchenInfoItem would not be callable on this class by name until it is overridden here too
    // or brought in with a using declaration.
    void SetData(const Meta::Kitchen::KitchenUpgradeDeviceData& data, bool withAnimation) override;
    void SetData(const Meta::Kitchen::KitchenAdditionalDeviceData& data, bool withAnimation) override;
    void SetData(const Meta::Kitchen::KitchenProductData& data, bool withAnimation) override;
    void Release() override;

    // The world position of the last filled star before the first empty one, else the panel's.
    Vec3 PrepareUpdateStarPosition();
    // Ignored while locked or at the maximum.
    void SetConfirmActive(bool isConfirm);

    // What each kind of record changes, now and next.
    static GradeInfo DeviceGradeInfo(const Meta::Kitchen::KitchenUpgradeDeviceData& data);
    // Like its two neighbours it is static: the result depends on the record and not on the state
    // of a panel.
    static GradeInfo AdditionalDeviceGradeInfo(const Meta::Kitchen::KitchenAdditionalDeviceData& data);
    static GradeInfo ProductGradeInfo(const Meta::Kitchen::KitchenProductData& data);

    bool IsMaxUpgrade() const { return isMaxUpgrade; }
    // The accessors dereference their references without a check, so they may be called once the
    // component's fields are bound, not before.
    const Text& UnavailableText() const { return *unavailableText; }
    const Text& CurrentValue() const { return *upgradeCurrentValue; }
    const Text& NextValue() const { return *upgradeNextValue; }
    const Text& UpgradeName() const { return *upgradeName; }
    const SceneObject& UpgradeButton() const { return upgradeButton->Object(); }
    const SceneObject& ConfirmButton() const { return confirmButton->Object(); }
    bool UpgradeButtonInteractable() const { return upgradeButton->IsInteractable(); }
    const SceneObject& UpgradeArrow() const { return upgradeArrowImage->Object(); }
    const SceneObject& MaxUpgradeObject() const { return *maxUpgradeObject; }
    const SceneObject& UpgradePicture() const { return *upgradeImageContainer; }
    const SceneObject& NextUpgradePicture() const { return *nextUpgradeImageContainer; }
    const SceneObject& PricePlate() const { return priceBackgroundImage->Object(); }
    void Describe(Fields& fields) override;

private:
    void UpdateGradeInfo(const GradeInfo& info);
    void UpdateRequirements();
    void UpdateGradeValues(const GradeInfo& info);
    void UpdateVisual();
    void SetEffects(bool active);

    Ref<Text> unavailableText;
    Ref<ButtonScaler> upgradeButtonScaler;
    Ref<Button> upgradeButton;
    Ref<Button> confirmButton;
    Ref<SceneObject> maxUpgradeObject;
    Ref<SceneObject> upgradeImageContainer;
    Ref<UI::Image> upgradeImage;
    Ref<SceneObject> nextUpgradeImageContainer;
    Ref<UI::Image> nextUpgradeImage;
    Ref<Text> upgradeName;
    Ref<RectTransform> upgradeCurrentValueRectTransform;
    Ref<Text> upgradeCurrentValue;
    Ref<Text> upgradeNextValue;
    Ref<UI::Image> upgradeArrowImage;
    Ref<UI::Image> priceBackgroundImage;
    Ref<ClipPlayer> upgradeArrowAnimation;
    Ref<SceneObject> upgradeArrowFlare;
    Ref<SceneObject> upgradeArrowParticles;
    Ref<ClipPlayer> upgradeButtonAnimation;
    Ref<SceneObject> upgradeButtonParticles;
    Visual visual;
    bool isMaxUpgrade = false;
    // Held by value, so it does not depend on the lifetime of the record passed to SetData.
    Meta::Kitchen::KitchenUpgradeRequirements upgradeRequirements;
};

}  // namespace Zestory

/*
 * Keeps upgrade data apart from the views that show it: a KitchenItemData carries a record with
 * its kind, and the views turn such a record into texts, sprites and stars. KitchenInfoItem holds
 * the shared filling steps and leaves SetData, Release and the experience wording open to
 * subclasses. KitchenShortInfoItem adds a copy of its item, locked and unlocked looks and a
 * selection slide. Lock state is set by SetData and read by the steps after it, while the filled,
 * recommended and selected states are read back from whether a scene object is active.
 */
#pragma once
// The pieces of the kitchen upgrade screen's list: one upgrade offer of a kitchen in one of its
// three kinds (KitchenItemData), the common view of an upgrade with its name, icon, grade stars,
// price, experience reward and badges (KitchenInfoItem), the pooled clickable list row
// (KitchenShortInfoItem) and one pooled grade star (KitchenUpgradeStarElement).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/particles/particle_system.h"
#include "engine/text/text.h"
#include "engine/tween/sequence.h"
#include "engine/ui/image.h"
#include "meta/kitchen/kitchen_data.h"
#include "ui/core/ui_infrastructure.h"
#include "ui/core/ui_pool_manager.h"
#include "ui/core/ui_states.h"
#include "ui/widgets/price_views.h"

namespace Zestory {

// One upgrade of one of three kinds; only the record of its kind is filled.
class KitchenItemData {
public:
    enum class ItemType : std::int32_t { UpgradeDevice = 0, AdditionalDevice = 1, UpgradeProduct = 2 };

    KitchenItemData() = default;
    // Each converting constructor fills one record and sets the matching kind; the other two
    // records stay at their defaults.
    explicit KitchenItemData(Meta::Kitchen::KitchenUpgradeDeviceData data)
        : UpgradeDeviceData(std::move(data)), DataType(ItemType::UpgradeDevice) {}
    explicit KitchenItemData(Meta::Kitchen::KitchenAdditionalDeviceData data)
        : AdditionalDeviceData(std::move(data)), DataType(ItemType::AdditionalDevice) {}
    explicit KitchenItemData(Meta::Kitchen::KitchenProductData data)
        : ProductData(std::move(data)), DataType(ItemType::UpgradeProduct) {}

    // None, with an error, for a kind that is not one of the three.
    std::optional<SvConfigGame::Price> GetPrice() const;
    std::uint32_t GetSortOrder() const;
    bool IsValidRecommendation(Meta::Kitchen::RecommendationPriority priority) const;
    bool IsOptionalRecommendation() const;

    Meta::Kitchen::KitchenUpgradeDeviceData UpgradeDeviceData;
    Meta::Kitchen::KitchenAdditionalDeviceData AdditionalDeviceData;
    Meta::Kitchen::KitchenProductData ProductData;
    // Says which record counts. It starts at -1, which is none of the three kinds, so code that
    // assigns a record directly has to set this as well.
    ItemType DataType = ItemType(-1);
};

class KitchenUpgradeStarElement : public Component, public IPoolableUIElement {
public:
    // Only an animated fill pops the star in.
    void MarkFilled(bool isFilled, bool withAnimation);
    void KillFillSequence();
    // The active flag of the star object is the state itself, so it is already true when the pop
    // begins.
    bool IsFilled() const { return starObject->ActiveSelf(); }
    const SceneObject& StarImage() const { return *starObject; }

    int PreLoadSize() const override { return 10; }
    SceneObject& GetSceneObject() override { return Object(); }
    void OnGetFromPool() override;
    void OnReturnToPull() override;
    void Describe(Fields& fields) override;

private:
    Ref<SceneObject> starObject;
    Ref<ParticleSystem> fillingParticles;
    // Kept so that a new state or the return to the pool can stop the pop.
    Ref<Sequence> fillSequence;
};

// Orders price tokens: gems first, then by type id, the greater first.
struct TokenComparer {
    // Gives -1, 0 or 1 like a three-way comparison, not the bool that std::sort expects.
    int operator()(const SvConfigGame::Token& x, const SvConfigGame::Token& y) const;
};

class KitchenInfoItem : public UiClickableElement {
public:
    static constexpr const char* ExtraLocKey = "kitchen_upgrade_window_extra";
    static constexpr const char* StarPoolName = "KitchenUpgradeStarElement";

    // Written at the start of the base SetData overloads. Calling UpdatePrice, UpdateStars,
    // UpdateVisual or UpdateReward alone works with the value left by the last record.
    bool IsLocked = false;
    // Stars borrowed from the pool, in row order and with the empty ones included, so the size
    // follows the maximum and not the progress.
    std::vector<Ref<KitchenUpgradeStarElement>> Stars;

    void Init();
    virtual void SetData(const Meta::Kitchen::KitchenUpgradeDeviceData& data, bool withAnimation);
    virtual void SetData(const Meta::Kitchen::KitchenAdditionalDeviceData& data, bool withAnimation);
    virtual void SetData(const Meta::Kitchen::KitchenProductData& data, bool withAnimation);
    // Returns the stars to the pool and releases the price panel; an override has to call the base
    // version to keep that.
    virtual void Release();
    virtual std::string FormatXp(std::uint32_t xp) const;

    bool IsRecommended() const { return recommendedObject->ActiveSelf(); }
    void MarkRecommended(bool value) { recommendedObject->SetActive(value); }
    void RefreshAdjusting();
    void UpdatePrice(const std::optional<SvConfigGame::Price>& price);
    void UpdateStars(std::uint32_t current, std::uint32_t max, bool withAnimation);
    void ClearStars();
    void UpdateVisual(std::shared_ptr<const Sprite> sprite, const std::string& nameLocKey,
                      const std::vector<std::string>& nameLocArgs);
    void UpdateReward(const std::optional<SvConfigGame::Reward>& reward);

    const Text& Name() const { return *itemName; }
    const Text& Xp() const { return *xpText; }
    const SceneObject& Lock() const { return *lockObject; }
    const PricePanel& Price() const { return *pricePanel; }
    const SceneObject& StarContainer() const { return *starContainer; }
    void Describe(Fields& fields) override;

protected:
    // A quality grade of a device or a product: the next grade's icon, or the current one's at the top.
    template <class Record>
    void FillGradeRecord(const Record& data, bool withAnimation) {
        // Works for device and product records alike because both use the same field names, so
        // renaming a field in one record breaks the build here.
        IsLocked = !data.UpgradeRequirements.IsAllRequirementsMet();
        UpdatePrice(data.Price);
        UpdateStars(data.CurrentGrade, data.GradeCount, withAnimation);
        // With Grade at level 2 and NextGrade at level 3 the icon is that of level 3. Without a
        // next grade it is that of level 2, and with neither the level passed on is 0.
        const auto& iconGrade = data.NextGrade ? data.NextGrade : data.Grade;
        UpdateVisual(Meta::Kitchen::GradeSprite(data.Visual, iconGrade ? iconGrade->gradelevel() : 0),
                     data.Visual ? data.Visual->NameLocKey : std::string(), {});
        UpdateReward(data.Reward);
    }

    Ref<Text> xpText;
    Ref<Text> itemName;
    Ref<UI::Image> itemImage;
    Ref<SceneObject> lockObject;
    Ref<SceneObject> recommendedObject;
    Ref<SceneObject> starContainer;
    Ref<PricePanel> pricePanel;
    // May be unbound; RefreshAdjusting then does nothing.
    Ref<LayoutAdjuster> starsLayoutAdjuster;
};

class KitchenShortInfoItem : public KitchenInfoItem, public IPoolableUIElement {
public:
    struct Visual {
        std::shared_ptr<const Sprite> BackgroundSprite;
        std::shared_ptr<const Sprite> BackgroundLockedSprite;
        Color ItemNameColor{1, 1, 1, 1};
        Color ItemNameLockedColor{1, 1, 1, 1};
        void Describe(Fields& fields);
    };
    static constexpr float SelectSequenceDuration = 0.5f;

    // The row's own copy of the offer, replaced by SetData; Release leaves it in place.
    KitchenItemData ItemData;

    // Declaring this overload would hide the three inherited ones, which its own dispatch needs;
    // the using declaration below keeps them visible.
    void SetData(const KitchenItemData& itemData, bool withAnimation);
    using KitchenInfoItem::SetData;
    void MarkSelected(bool isSelected, bool withAnimation);
    void KillSelectSequence();
    void Release() override;
    std::string FormatXp(std::uint32_t xp) const override;
    bool IsSelected() const { return selectedBackgroundRectTransform->Object().ActiveSelf(); }

    int PreLoadSize() const override { return 10; }
    SceneObject& GetSceneObject() override { return Object(); }
    // The pool hooks do nothing for a row. Its cleanup is in Release, and a row handed back
    // without that call would keep its stars and its selected offsets.
    void OnGetFromPool() override {}
    void OnReturnToPull() override {}
    void Describe(Fields& fields) override;

private:
    Ref<RectTransform> contentRectTransform;
    Ref<RectTransform> selectedBackgroundRectTransform;
    Ref<UI::Image> backgroundImage;
    Visual visual;
    // The offsets move the lower left corner. With these defaults selecting a row stretches the
    // background 32 units to the left and shifts the left edge of the content 21 to the right,
    // while the vertical values stay as they are.
    Vec2 backgroundUnselectedOffsetMin{0, 5};
    Vec2 backgroundSelectedOffsetMin{-32, 5};
    Vec2 contentUnselectedOffsetMin{0, 0};
    Vec2 contentSelectedOffsetMin{21, 0};
    // The running slide, if there is one; MarkSelected and Release kill it before they set
    // offsets.
    Ref<Sequence> selectSequence;
};

}  // namespace Zestory

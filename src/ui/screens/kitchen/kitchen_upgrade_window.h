#pragma once
// The screen on which the player upgrades one kitchen: every upgrade the kitchen offers as a row
// (device grades, extra devices, product grades, by their shop items' display weight), the
// selected row in the detail panel with its upgrade button, the recommended upgrades marked, and
// the kitchen's progress bar with the reward paid when the bar is full. It calls the kitchen
// controller back through IKitchenActions; the controller refills it as the profile changes.

#include <cstdint>
#include <vector>

#include "base/event.h"
#include "engine/tween/sequence.h"
#include "engine/ui/scroll_rect.h"
#include "meta/kitchen/kitchen_actions.h"
#include "ui/core/base_window.h"
#include "ui/screens/kitchen/kitchen_full_info_item.h"
#include "ui/screens/kitchen/kitchen_items.h"
#include "ui/widgets/progress_bars.h"

namespace Zestory {

class KitchenUpgradeWindow : public BaseDataWindow<Meta::Kitchen::KitchenData> {
public:
    enum class RewardType : std::int32_t { Available = 0, Unavailable = 1, Received = 2 };
    struct RewardVisual {
        RewardType Type = RewardType::Unavailable;
        std::shared_ptr<const Sprite> BackgroundSprite;
        std::shared_ptr<const Sprite> RewardSprite;
        Vec2 RewardSpriteSize{160, 160};
        void Describe(Fields& fields);
    };
    static constexpr const char* KitchenNamePostfix = "kitchen";
    static constexpr const char* RowPoolName = "KitchenShortInfoItem";

    Event<> OnWindowOpen, OnBuyUpgrade, OnLeaveWindow, OnPressUpgrade, OnBuyAdditionalDevice;

    void Init(Meta::Kitchen::IKitchenActions& actions);
    bool IsHidesOtherWindows() const override { return true; }
    void UpdateWindow() override {}
    void Close(bool withAnimation = false) override;
    void OnFocus() override;
    void OnOpen() override;
    void OnClose() override { OnLeaveWindow.Raise(); }
    void SetData(Meta::Kitchen::KitchenData data) override;
    void UpdateData(const Meta::Kitchen::KitchenData& data);
    void OnUpgradeDeviceHandler() { OnBuyUpgrade.Raise(); }
    void OnBuyAdditionalDeviceHandler() { OnBuyAdditionalDevice.Raise(); }

    // For the tutorial: the first row of that device's grade (or extra copy); none: nothing.
    void SelectDeviceItem(SvConfigCommon::DeviceTypeID type);
    void SelectAdditionalItem(SvConfigCommon::DeviceTypeID type);
    void ScrollToDevice(SvConfigCommon::DeviceTypeID type);
    void ScrollToAdditionalDevice(SvConfigCommon::DeviceTypeID type);
    RectTransform& GetUpgradeTutorialAnchor() const { return *getUpgradeTutorialAnchor; }
    RectTransform& BackButtonAnchor() const { return *backButtonAnchor; }

    // Bound to controls.
    void Upgrade();
    void ConfirmUpgrade() { BuyThroughConversion(); }
    void GetReward();
    void ItemClickedHandler(UiClickableElement& element);
    void BackClick() { Close(true); }

    const std::vector<Ref<KitchenShortInfoItem>>& Rows() const { return upgradeItems; }
    KitchenShortInfoItem* SelectedItem() const { return selectedItem.Get(); }
    KitchenShortInfoItem* RecommendedItem() const { return recommendedItem.Get(); }
    KitchenFullInfoItem& Detail() const { return *kitchenFullInfoItem; }
    RewardType GetRewardType() const { return rewardType; }
    const Text& ProgressText() const { return *progressText; }
    float ProgressValue() const { return progressValue; }
    const SceneObject& EmptyText() const { return *emptyText; }
    void Describe(Fields& fields) override;

    // What the bar shows: the share of the kitchen's upgrade steps bought, 0 for a kitchen without any.
    static float ProgressFraction(std::uint32_t current, std::uint32_t max);

private:
    void UpdateDataItems();
    void ClearItems();
    void BuildRows();
    void RefillRows();
    // Marks each row's badge from the kitchen's priorities; the mandatory and optional candidates.
    void MarkRecommendations(KitchenShortInfoItem*& mandatory, KitchenShortInfoItem*& optional);
    void SelectItem(KitchenShortInfoItem& row, bool withAnimation);
    void FillDetail(bool withAnimation);
    void SetScrollPosition(const KitchenShortInfoItem& row);
    void UpdateKitchenProgress(bool withAnimation);
    void UpdateKitchenReward();
    void RunProgressUpdateAnimation();
    void ResetProgressUpdateAnimation();
    void RunFlyingStarAnimation();
    void ResetFlyingStarAnimation();
    void BuyThroughConversion();
    KitchenShortInfoItem* FindRow(bool additional, SvConfigCommon::DeviceTypeID type) const;

    Ref<KitchenFullInfoItem> kitchenFullInfoItem;
    Ref<SceneObject> itemContainer;
    Ref<Text> kitchenName;
    Ref<ScrollRect> scrollRect;
    Ref<RectTransform> getUpgradeTutorialAnchor;
    Ref<RectTransform> backButtonAnchor;
    Ref<SceneObject> flyingStarObject;
    Ref<ScaleProgressV2DoubleValue> progressScale;
    Ref<SceneObject> progressStar;
    Ref<ParticleSystem> progressStarParticles;
    Ref<Text> progressText;
    Ref<RectTransform> rewardTooltipAnchor;
    Ref<UI::Image> rewardBackgroundImage;
    Ref<UI::Image> rewardImage;
    Ref<SceneObject> emptyText;
    std::vector<RewardVisual> rewardsVisual;
    float flyingStarDuration = 0.6f;

    std::optional<Meta::Kitchen::KitchenData> kitchenData;
    Meta::Kitchen::IKitchenActions* kitchenActions = nullptr;
    std::vector<KitchenItemData> kitchenDataItems;
    std::vector<Ref<KitchenShortInfoItem>> upgradeItems;
    Ref<KitchenShortInfoItem> selectedItem;
    Ref<KitchenShortInfoItem> recommendedItem;
    RewardType rewardType = RewardType::Unavailable;
    Ref<Sequence> flyingStarAnimationSequence;
    Ref<Sequence> progressUpdateAnimationSequence;
    float progressValue = 0;
    bool scrolledToRecommended = false;
};

}  // namespace Zestory

/*
 * Turns one kitchen's data into a sorted list of upgrade rows, a detail panel for the selected
 * row, a progress bar and a reward icon. Init has to come first, since it stores the actions
 * object and readies the detail panel. SetData builds the rows anew; UpdateData refills them in
 * place unless their number changed. kitchenDataItems and upgradeItems run in parallel, so row i
 * shows item i. Purchases go out through the actions object and change nothing here; new data
 * comes back through UpdateData, whose flying star moves the bar when it lands.
 */
#include "ui/screens/kitchen/kitchen_upgrade_window.h"

#include "base/collection_util.h"
#include "core/game.h"
#include "core/localized_text.h"
#include "engine/tween/tweens.h"
#include "ui/core/tooltip_manager.h"
#include "ui/core/ui_manager.h"
#include "ui/widgets/tooltips.h"

namespace Zestory {

ZESTORY_COMPONENT(KitchenUpgradeWindow);

namespace {

using ItemType = KitchenItemData::ItemType;

// The numbers repeat the values of RewardType, so a change to that enum has to be made here as
// well.
constexpr EnumName RewardTypeNames[] = {{"Available", 0}, {"Unavailable", 1}, {"Received", 2}};
// Length of one of the two bar steps in UpdateKitchenProgress; they run one after the other, so
// the bar needs 0.8 in all.
constexpr float ProgressAnimationTime = 0.4f;
// The bar keeps this much room on its right for the reward icon once it is half full.
constexpr float ProgressRightPadding = 10;

// Gives null when there is no UI manager. BuildRows then makes no rows, and ClearItems still
// unhooks the rows but skips handing them back.
UiPoolManager* Pool() { return Game::uiManager ? Game::uiManager->UIPool() : nullptr; }

// Compares instead of subtracting, because the orders are unsigned and a difference such as
// 3000000000 - 1 does not fit the int result. Equal orders give 0; there is no second key to
// settle their order.
int CompareSortOrder(const KitchenItemData& x, const KitchenItemData& y) {
    const std::uint32_t a = x.GetSortOrder();
    const std::uint32_t b = y.GetSortOrder();
    return a < b ? -1 : (a > b ? 1 : 0);
}

}  // namespace

void KitchenUpgradeWindow::RewardVisual::Describe(Fields& fields) {
    fields.Enum("RewardType", Type, RewardTypeNames);
    fields.Optional("BackgroundSprite", BackgroundSprite);
    fields.Optional("RewardSprite", RewardSprite);
    fields.Value("RewardSpriteSize", RewardSpriteSize);
}

void KitchenUpgradeWindow::Describe(Fields& fields) {
    BaseDataWindow::Describe(fields);
    fields.Required("kitchenFullInfoItem", kitchenFullInfoItem);
    fields.Required("itemContainer", itemContainer);
    fields.Required("kitchenName", kitchenName);
    fields.Required("scrollRect", scrollRect);
    fields.Required("getUpgradeTutorialAnchor", getUpgradeTutorialAnchor);
    fields.Required("backButtonAnchor", backButtonAnchor);
    fields.Required("flyingStarObject", flyingStarObject);
    fields.Required("progressScale", progressScale);
    // The star and its particles may be missing from a layout, so the code below tests both before
    // use. Without the star, the flying star heads for the progress text instead.
    fields.Optional("progressStar", progressStar);
    fields.Optional("progressStarParticles", progressStarParticles);
    fields.Required("progressText", progressText);
    fields.Required("rewardTooltipAnchor", rewardTooltipAnchor);
    fields.Required("rewardBackgroundImage", rewardBackgroundImage);
    fields.Required("rewardImage", rewardImage);
    fields.Required("emptyText", emptyText);
    fields.Value("rewardsVisual", rewardsVisual);
    fields.Value("flyingStarDuration", flyingStarDuration);
    fields.Operation("Upgrade", &KitchenUpgradeWindow::Upgrade);
    fields.Operation("ConfirmUpgrade", &KitchenUpgradeWindow::ConfirmUpgrade);
    fields.Operation("GetReward", &KitchenUpgradeWindow::GetReward);
    fields.Operation("Back", &KitchenUpgradeWindow::BackClick);
}

// The window keeps a bare pointer and does not own the actions object, which therefore has to
// outlive its use here. GetReward and BuyThroughConversion do nothing while the pointer is null.
void KitchenUpgradeWindow::Init(Meta::Kitchen::IKitchenActions& actions) {
    kitchenActions = &actions;
    kitchenFullInfoItem->Init();
    flyingStarObject->SetActive(false);
}

// The test for 0 avoids 0/0, which would hand the bar a NaN. For example, 3 of 12 steps gives
// 0.25.
float KitchenUpgradeWindow::ProgressFraction(std::uint32_t current, std::uint32_t max) {
    return max == 0 ? 0.0f : float(current) / float(max);
}

// ---- The list -----------------------------------------------------------------------------------

void KitchenUpgradeWindow::UpdateDataItems() {
    // Reads kitchenData without a test, so the data has to be stored before this call. The three
    // kinds of record go into one list and are then sorted together, so devices and products may
    // mix.
    kitchenDataItems.clear();
    for (const auto& record : kitchenData->UpgradeDevices) kitchenDataItems.emplace_back(record);
    for (const auto& record : kitchenData->AdditionalDevices) kitchenDataItems.emplace_back(record);
    for (const auto& record : kitchenData->Products) kitchenDataItems.emplace_back(record);
    CollectionUtil::QuickSort(kitchenDataItems, CompareSortOrder);
}

// Used before a rebuild and on closing. The click handler is taken off before a row goes back to
// the pool, otherwise the row's next user would still report its clicks to this window.
void KitchenUpgradeWindow::ClearItems() {
    UiPoolManager* pool = Pool();
    for (auto& row : upgradeItems) {
        if (!row) continue;
        row->ClickedEvent.Remove(*this, &KitchenUpgradeWindow::ItemClickedHandler);
        row->Release();
        if (pool) pool->ReleaseElement(*row);
    }
    upgradeItems.clear();
    kitchenDataItems.clear();
}

// Both pointers must come in as null, because the first mandatory row is kept by testing for that.
// Each valid row gets its badge, while the caller learns of one row per kind.
void KitchenUpgradeWindow::MarkRecommendations(KitchenShortInfoItem*& mandatory, KitchenShortInfoItem*& optional) {
    auto priority = kitchenData->GetRecommendationPriority();
    // The loop stops at the shorter list, since BuildRows may have ended early and left fewer rows
    // than items.
    for (std::size_t i = 0; i < kitchenDataItems.size() && i < upgradeItems.size(); ++i) {
        const KitchenItemData& item = kitchenDataItems[i];
        KitchenShortInfoItem& row = *upgradeItems[i];
        const bool valid = item.IsValidRecommendation(priority);
        if (valid && item.IsOptionalRecommendation()) {
            optional = &row;
            // Changes the local copy of the priorities: once an optional row is found, the later
            // rows are tested against -1 instead of the kitchen's own optional priority.
            priority.OptionalPriority = -1;
        } else if (valid && !mandatory) {
            mandatory = &row;
        }
        row.MarkRecommended(valid);
    }
}

void KitchenUpgradeWindow::BuildRows() {
    UiPoolManager* pool = Pool();
    if (!pool) return;
    for (const auto& item : kitchenDataItems) {
        auto* row = pool->GetElement<KitchenShortInfoItem>(RowPoolName, itemContainer.Get());
        if (!row) break;
        // Keeps the order under the container equal to the list order. SetScrollPosition works
        // from the sibling index, so a pooled row left at its old place would scroll the list to
        // the wrong spot.
        row->Object().SetAsLastSibling();
        // Removing before adding keeps a reused row from holding the handler twice.
        row->ClickedEvent.Remove(*this, &KitchenUpgradeWindow::ItemClickedHandler);
        row->ClickedEvent.Add(*this, &KitchenUpgradeWindow::ItemClickedHandler);
        row->Init();
        row->SetData(item, false);
        upgradeItems.emplace_back(*row);
    }
}

void KitchenUpgradeWindow::SetData(Meta::Kitchen::KitchenData data) {
    // The old rows are about to go back to the pool, so the reference to one of them is dropped
    // first.
    recommendedItem = {};
    kitchenData = std::move(data);
    kitchenName->SetText(LocalizedText(kitchenData->Visual.locnamekey()) + " " + LocalizedText(KitchenNamePostfix));
    // Has to come before UpdateDataItems, because it empties kitchenDataItems along with the rows.
    ClearItems();
    UpdateDataItems();
    UpdateKitchenProgress(false);
    BuildRows();
    KitchenShortInfoItem* mandatory = nullptr;
    KitchenShortInfoItem* optional = nullptr;
    // The badges are set before a row is selected, because FillDetail copies the row's recommended
    // state into the detail panel.
    MarkRecommendations(mandatory, optional);
    // A mandatory recommendation wins over an optional one for the first selection and the scroll
    // position. With neither, the first row is selected further down.
    KitchenShortInfoItem* recommended = mandatory ? mandatory : optional;
    if (recommended) recommendedItem = Ref<KitchenShortInfoItem>(*recommended);
    // A kitchen without upgrades shows that it has none, and nothing is selected.
    emptyText->SetActive(upgradeItems.empty());
    kitchenFullInfoItem->Object().SetActive(!upgradeItems.empty());
    if (recommended) {
        SelectItem(*recommended, false);
        SetScrollPosition(*recommended);
    } else if (!upgradeItems.empty()) {
        SelectItem(*upgradeItems.front(), false);
    } else {
        selectedItem = {};
    }
}

void KitchenUpgradeWindow::UpdateData(const Meta::Kitchen::KitchenData& data) {
    kitchenData = data;
    const std::size_t oldCount = upgradeItems.size();
    UpdateDataItems();
    // RefillRows pairs rows and items by index and reads upgradeItems without a range check, so
    // the counts must be equal before it runs.
    if (kitchenDataItems.size() != oldCount) {
        // The balance changed the number of upgrades: the rows are made anew for them.
        SetData(data);
        return;
    }
    RefillRows();
    KitchenShortInfoItem* mandatory = nullptr;
    KitchenShortInfoItem* optional = nullptr;
    // The badges are refreshed here, but the two candidates are not used: an update leaves the
    // selection and the scroll position as the player had them.
    MarkRecommendations(mandatory, optional);
    FillDetail(true);
    // The bar is not touched yet. It moves when the star lands, through the callback at the end of
    // the flight.
    RunFlyingStarAnimation();
}

void KitchenUpgradeWindow::RefillRows() {
    for (std::size_t i = 0; i < kitchenDataItems.size(); ++i) {
        KitchenShortInfoItem& row = *upgradeItems[i];
        // The selection belongs to the row object, so after a refill it stays at the same position
        // in the list.
        row.SetData(kitchenDataItems[i], selectedItem && &row == selectedItem.Get());
    }
}

void KitchenUpgradeWindow::SelectItem(KitchenShortInfoItem& row, bool withAnimation) {
    selectedItem = Ref<KitchenShortInfoItem>(row);
    // Goes over the whole list, so the row selected before loses its mark in the same pass.
    for (auto& each : upgradeItems) each->MarkSelected(each.Get() == &row, withAnimation);
    FillDetail(false);
}

// An item carries a data member for each kind, and DataType tells which one to show. With nothing
// selected the panel is left as it is.
void KitchenUpgradeWindow::FillDetail(bool withAnimation) {
    KitchenShortInfoItem* row = selectedItem.Get();
    if (!row) return;
    switch (row->ItemData.DataType) {
        case ItemType::UpgradeDevice:
            kitchenFullInfoItem->SetData(row->ItemData.UpgradeDeviceData, withAnimation);
            break;
        case ItemType::AdditionalDevice:
            kitchenFullInfoItem->SetData(row->ItemData.AdditionalDeviceData, withAnimation);
            break;
        case ItemType::UpgradeProduct: kitchenFullInfoItem->SetData(row->ItemData.ProductData, withAnimation); break;
    }
    kitchenFullInfoItem->MarkRecommended(row->IsRecommended());
}

void KitchenUpgradeWindow::ItemClickedHandler(UiClickableElement& element) {
    auto* row = dynamic_cast<KitchenShortInfoItem*>(&element);
    // A tap on the row already selected is ignored, so the selection animation does not start
    // again.
    if (!row || row == selectedItem.Get()) return;
    SelectItem(*row, true);
}

void KitchenUpgradeWindow::SetScrollPosition(const KitchenShortInfoItem& row) {
    const std::size_t count = upgradeItems.size();
    if (count == 0) return;
    const float index = float(row.Object().SiblingIndex());
    // A value of 1 is the top of the list. With ten rows, row 0 gives 1, row 3 gives 0.7 and row 9
    // gives 0.1.
    scrollRect->SetVerticalNormalizedPosition(1.0f - index / float(count));
}

// Returns the first match in list order, or null. The kind is compared together with the type ID,
// so a device and an extra copy with the same ID are told apart, and product rows do not match.
KitchenShortInfoItem* KitchenUpgradeWindow::FindRow(bool additional, SvConfigCommon::DeviceTypeID type) const {
    for (const auto& row : upgradeItems) {
        const auto& item = row->ItemData;
        const auto rowType = additional ? item.AdditionalDeviceData.DeviceTypeId : item.UpgradeDeviceData.DeviceTypeId;
        const auto kind = additional ? ItemType::AdditionalDevice : ItemType::UpgradeDevice;
        if (item.DataType == kind && rowType == type) return row.Get();
    }
    return nullptr;
}

void KitchenUpgradeWindow::SelectDeviceItem(SvConfigCommon::DeviceTypeID type) {
    if (auto* row = FindRow(false, type)) SelectItem(*row, false);
}
void KitchenUpgradeWindow::SelectAdditionalItem(SvConfigCommon::DeviceTypeID type) {
    if (auto* row = FindRow(true, type)) SelectItem(*row, false);
}
void KitchenUpgradeWindow::ScrollToDevice(SvConfigCommon::DeviceTypeID type) {
    if (auto* row = FindRow(false, type)) SetScrollPosition(*row);
}
void KitchenUpgradeWindow::ScrollToAdditionalDevice(SvConfigCommon::DeviceTypeID type) {
    if (auto* row = FindRow(true, type)) SetScrollPosition(*row);
}

// ---- Progress and reward ------------------------------------------------------------------------

void KitchenUpgradeWindow::UpdateKitchenProgress(bool withAnimation) {
    // OnFocus can call this while no kitchen is set, for instance after Close has dropped the
    // data.
    if (!kitchenData) return;
    const std::uint32_t current = kitchenData->GetCurrentProgress();
    const std::uint32_t max = kitchenData->GetMaxProgress();
    // The half is rounded down: with a maximum of 7 it is 3, so 2 of 7 has no padding and 3 of 7
    // already has it.
    progressScale->SetRightPadding(current < (max >> 1) ? 0 : ProgressRightPadding);
    progressText->SetText(std::to_string(current) + "/" + std::to_string(max));
    if (kitchenData->IsRewardAlreadyReceived) {
        // rewardType changes here at once, even when the bar is animated. GetReward therefore acts
        // on the new state while the icon still shows the old one.
        rewardType = RewardType::Received;
    } else {
        // A kitchen with nothing to upgrade has no full bar to pay for.
        rewardType = current == max && max > 0 ? RewardType::Available : RewardType::Unavailable;
    }
    progressValue = ProgressFraction(current, max);
    if (!withAnimation) {
        progressScale->SetNextValue(progressValue);
        progressScale->SetValue(progressValue);
        UpdateKitchenReward();
        return;
    }
    RunProgressUpdateAnimation();
    // The second step starts only after the first has ended, so its starting value is taken now.
    // The bar's next value runs ahead to the target, then the main value catches up.
    const float from = progressScale->Value();
    const float to = progressValue;
    Ref<ScaleProgressV2DoubleValue> bar(*progressScale);
    auto& sequence = Tweens::MakeSequence(*this);
    sequence.Append(Tweens::To<float>(
        *this, [bar] { return bar ? bar->NextValue() : 0.0f; },
        [bar](const float& v) {
            if (bar) bar->SetNextValue(v);
        },
        to, ProgressAnimationTime));
    sequence.Append(Tweens::To<float>(
        *this, [from] { return from; },
        [bar](const float& v) {
            if (bar) bar->SetValue(v);
        },
        to, ProgressAnimationTime));
    // The reward icon changes last, so it does not turn to available before the bar has filled.
    sequence.AppendCallback(*this, [this] { UpdateKitchenReward(); });
}

// The first entry of the current type is used. If there is none, the sprites and size stay as they
// were.
void KitchenUpgradeWindow::UpdateKitchenReward() {
    for (const auto& entry : rewardsVisual) {
        if (entry.Type != rewardType) continue;
        rewardBackgroundImage->SetSprite(entry.BackgroundSprite);
        rewardImage->SetSprite(entry.RewardSprite);
        if (RectTransform* rect = rewardImage->Object().GetRectTransform()) rect->SetSizeDelta(entry.RewardSpriteSize);
        break;
    }
    // A reward ID of 0 means the kitchen has no reward, and the icon is hidden whatever the bar
    // shows.
    const bool hasReward = kitchenData && kitchenData->RewardId != 0;
    rewardBackgroundImage->Object().SetActive(hasReward && rewardType != RewardType::Received);
}

void KitchenUpgradeWindow::ResetProgressUpdateAnimation() {
    if (progressStarParticles) progressStarParticles->Stop();
    if (progressUpdateAnimationSequence) progressUpdateAnimationSequence->Kill();
    progressUpdateAnimationSequence = {};
    // A pulse killed halfway leaves the star at some scale between 1 and 1.5, so it is put back by
    // hand.
    if (progressStar) progressStar->GetTransform().SetLocalScale({1, 1, 1});
}

void KitchenUpgradeWindow::RunProgressUpdateAnimation() {
    ResetProgressUpdateAnimation();
    if (progressStarParticles) progressStarParticles->Play();
    if (!progressStar) return;
    auto& sequence = Tweens::MakeSequence(*this);
    sequence.Append(Tweens::Scale(progressStar->GetTransform(), 1.5f, 0.1f));
    sequence.Append(Tweens::Scale(progressStar->GetTransform(), 1.0f, 0.1f));
    progressUpdateAnimationSequence = Ref<Sequence>(sequence);
}

void KitchenUpgradeWindow::ResetFlyingStarAnimation() {
    if (flyingStarAnimationSequence) flyingStarAnimationSequence->Kill();
    flyingStarAnimationSequence = {};
    // The flight's own callback hides the star at its end, so a flight that is cut short has to
    // hide it here.
    flyingStarObject->SetActive(false);
}

// The star flies from the last filled grade star of the detail panel to the bar's star.
void KitchenUpgradeWindow::RunFlyingStarAnimation() {
    ResetFlyingStarAnimation();
    Transform& star = flyingStarObject->GetTransform();
    const Vec3 start = kitchenFullInfoItem->PrepareUpdateStarPosition();
    const Vec3 end = progressStar ? progressStar->GetTransform().Position() : progressText->GetTransform().Position();
    // Only x and y come from the detail panel. The star keeps its own z, here and at the target,
    // so the flight does not change its depth.
    star.SetPosition({start.x, start.y, star.Position().z});
    flyingStarObject->SetActive(true);
    auto& sequence = Tweens::MakeSequence(*this);
    sequence.Append(Tweens::Move(star, {end.x, end.y, star.Position().z}, flyingStarDuration).SetEase(Ease::InQuad));
    sequence.AppendCallback(*this, [this] {
        flyingStarObject->SetActive(false);
        UpdateKitchenProgress(true);
    });
    flyingStarAnimationSequence = Ref<Sequence>(sequence);
}

void KitchenUpgradeWindow::GetReward() {
    if (!kitchenData || !kitchenActions) return;
    switch (rewardType) {
        // Nothing changes here when the reward is requested; rewardType is worked out again from
        // the kitchen's data by UpdateKitchenProgress.
        case RewardType::Available: kitchenActions->TakeReward(kitchenData->RewardId, kitchenData->KitchenId); break;
        case RewardType::Unavailable:
            if (TooltipManager* tooltips = TooltipManager::Instance(); tooltips && rewardTooltipAnchor)
                tooltips->Show<KitchenUpgradeRewardTooltip>(kitchenData->Rewards, *rewardTooltipAnchor, nullptr,
                                                            TooltipAnchor::AnchorType::BottomRight);
            break;
        case RewardType::Received: break;
    }
}

// ---- Buying -------------------------------------------------------------------------------------

void KitchenUpgradeWindow::Upgrade() {
    // Raised before the purchase is tried, even when no row is selected. ConfirmUpgrade buys the
    // same way without raising it.
    OnPressUpgrade.Raise();
    BuyThroughConversion();
}

void KitchenUpgradeWindow::BuyThroughConversion() {
    KitchenShortInfoItem* row = selectedItem.Get();
    if (!row || !kitchenActions || !kitchenData) return;
    const std::uint32_t kitchenId = kitchenData->KitchenId;
    switch (row->ItemData.DataType) {
        case ItemType::UpgradeDevice:
            kitchenActions->UpgradeDeviceThroughConversion(kitchenId, row->ItemData.UpgradeDeviceData);
            break;
        case ItemType::AdditionalDevice:
            kitchenActions->BuyAdditionalDeviceThroughConversion(kitchenId, row->ItemData.AdditionalDeviceData);
            break;
        case ItemType::UpgradeProduct:
            kitchenActions->UpgradeProductThroughConversion(kitchenId, row->ItemData.ProductData);
            break;
    }
}

// ---- Life ---------------------------------------------------------------------------------------

void KitchenUpgradeWindow::OnOpen() {
    BaseDataWindow::OnOpen();
    OnWindowOpen.Raise();
    kitchenFullInfoItem->RefreshAdjusting();
    for (auto& row : upgradeItems) row->RefreshAdjusting();
    // This scroll happens once for the window object; on later fills SetData does the scrolling
    // itself.
    if (!scrolledToRecommended && recommendedItem) {
        scrolledToRecommended = true;
        SetScrollPosition(*recommendedItem);
    }
}

void KitchenUpgradeWindow::OnFocus() {
    BaseDataWindow::OnFocus();
    UpdateKitchenProgress(false);
}

// The animations stop first, while the star and the data they work on are still in place. The base
// class closes last, after the rows, the selection and the kitchen are gone.
void KitchenUpgradeWindow::Close(bool withAnimation) {
    ResetFlyingStarAnimation();
    ResetProgressUpdateAnimation();
    ClearItems();
    scrollRect->SetNormalizedPosition({0, 1});
    selectedItem = {};
    rewardType = RewardType::Unavailable;
    kitchenFullInfoItem->Release();
    kitchenData.reset();
    BaseDataWindow::Close(withAnimation);
}

}  // namespace Zestory

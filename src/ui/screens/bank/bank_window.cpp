/*
 * Fills the bank window's cells from lot and bonus data and passes their button presses to the
 * controller that came with the data. The cells remember what their last Setup gave them, because
 * the button operations take no arguments. Lists of items go through SetupCells, which reuses
 * cells made from a template and hides the surplus, while the season pass and the two bonuses have
 * one fixed cell each. Bundle cells borrow booster items from the UI pool and the daily bonus
 * listens to a timer, so these need ReleaseBoosters and Release to give them up.
 */
#include "ui/screens/bank/bank_window.h"

#include <algorithm>

#include "core/game.h"
#include "core/localization_manager.h"
#include "engine/scene/scene_helpers.h"
#include "meta/timers/timer_manager.h"
#include "schema/reward_amounts.h"
#include "ui/core/ui_manager.h"

namespace Zestory {

ZESTORY_COMPONENT(BankCell);
ZESTORY_COMPONENT(BankCellBundle);
ZESTORY_COMPONENT(BankCellSeasonPass);
ZESTORY_COMPONENT(BankCellDailyBonus);
ZESTORY_COMPONENT(BankCellSocialNetworkBonus);
ZESTORY_COMPONENT(BankBoosterBundleItem);
ZESTORY_COMPONENT(BankWindow);

namespace {

// Null when there is no UI manager, so callers test the result.
UiPoolManager* Pool() { return Game::uiManager ? Game::uiManager->UIPool() : nullptr; }

std::string Amount(std::uint32_t value) { return LocalizationManager::FormatNumericValue(value); }

}  // namespace

// ---- Shop item cells ----------------------------------------------------------------------------

void BankCell::Describe(Fields& fields) {
    fields.Required("priceLabel", priceLabel);
    fields.Required("tooltipPoint", tooltipPoint);
    fields.Optional("resourceCount", resourceCount);
    fields.Optional("resourceImage", resourceImage);
    fields.Operation("OnPurchaseButton", &BankCell::OnPurchaseButton);
    fields.Operation("OnTooltipButton", &BankCell::OnTooltipButton);
}

void BankCell::Setup(const LotCellData& data) {
    Object().SetActive(true);
    if (resourceCount) resourceCount->SetText(Amount(GemsAmount(data.Reward)));
    priceLabel->SetText(data.Price);
    lotTypeId = data.LotTypeId;
    // An entry without a controller leaves the earlier one in place, so the buttons keep working
    // after a refresh that omits it.
    if (data.Controller) controller = data.Controller;
    if (resourceImage && controller) resourceImage->SetSprite(controller->GetLotSprite(lotTypeId));
}

// With false the cell is shown with whatever it last displayed; with true it is hidden.
void BankCell::Deactivate(bool isFullDisable) { Object().SetActive(!isFullDisable); }

void BankCell::OnPurchaseButton() {
    // A cell that was never set up has an empty id and ignores the press.
    if (!lotTypeId.empty() && controller) controller->PurchaseLot(lotTypeId);
}

void BankCell::OnTooltipButton() {
    if (!lotTypeId.empty() && controller) controller->ShowTooltip(lotTypeId, *tooltipPoint);
}

void BankBoosterBundleItem::Describe(Fields& fields) {
    fields.Required("boosterImage", boosterImage);
    fields.Required("count", count);
}

void BankBoosterBundleItem::Init(std::shared_ptr<const Sprite> sprite, std::uint32_t value) {
    boosterImage->SetSprite(std::move(sprite));
    count->SetText("x" + std::to_string(value));
}

void BankCellBundle::Describe(Fields& fields) {
    BankCell::Describe(fields);
    fields.Required("boostersHolder", boostersHolder);
    fields.Required("title", title);
}

void BankCellBundle::Setup(const LotCellData& data) {
    BankCell::Setup(data);
    // The base Setup has just written the gem amount into this same label; a bundle shows its gold
    // instead, so this must come after it.
    if (resourceCount) resourceCount->SetText(Amount(GoldAmount(data.Reward)));
    title->SetText(data.Title);
    // Items from the previous Setup go back first, otherwise a reused cell would show the old
    // boosters beside the new ones.
    ReleaseBoosters();
    UiPoolManager* pool = Pool();
    // Without a pool or a controller the cell still shows price and title, just no boosters.
    if (!pool || !controller) return;
    const auto add = [&](std::uint32_t boosterId, std::uint32_t boosterCount, bool isActive) {
        auto* item = pool->GetElement<BankBoosterBundleItem>(&boostersHolder->Object(), false, true);
        if (!item) return;
        item->Init(controller->GetBoosterSprite(boosterId, isActive), boosterCount);
        boosters.emplace_back(*item);
    };
    // Active boosters are added before passive ones. The flag goes along with the id because the
    // controller needs both to choose the sprite.
    for (const auto& entry : data.Reward.activeboosters()) add(entry.boosterid(), entry.count(), true);
    for (const auto& entry : data.Reward.passiveboosters()) add(entry.boosterid(), entry.count(), false);
}

// The flag is ignored: a bundle is hidden even when asked for a partial disable, since its booster
// items have been given back.
void BankCellBundle::Deactivate(bool) {
    ReleaseBoosters();
    Object().SetActive(false);
}

void BankCellBundle::ReleaseBoosters() {
    UiPoolManager* pool = Pool();
    // An item may have disappeared in the meantime, which leaves its reference empty. The list is
    // cleared in every case, so a later call cannot release the same item twice.
    for (auto& item : boosters)
        if (item && pool) pool->ReleaseElement(*item);
    boosters.clear();
}

void BankCellSeasonPass::Describe(Fields& fields) {
    BankCell::Describe(fields);
    fields.Required("descriptionText", descriptionText);
    fields.Required("bonusRewardValueText", bonusRewardValueText);
    fields.Required("buyButtonContainer", buyButtonContainer);
    fields.Required("boughtContainer", boughtContainer);
}

void BankCellSeasonPass::Setup(const LotCellData& data) {
    BankCell::Setup(data);
    descriptionText->SetText(data.Description);
    bonusRewardValueText->SetText(controller ? controller->GetRewardBonus() : std::string());
    onPurchaseCallback = data.Callback;
    // Exactly one of the two containers is shown: the bought mark or the buy button.
    boughtContainer->SetActive(!data.IsAvailable);
    buyButtonContainer->SetActive(data.IsAvailable);
    // This comes last because the base Setup switches the object on regardless of IsVisible.
    Object().SetActive(data.IsVisible);
}

void BankCellSeasonPass::OnPurchaseButton() {
    // The callback runs before the purchase starts, and also when the cell has no lot id or
    // controller.
    if (onPurchaseCallback) onPurchaseCallback();
    BankCell::OnPurchaseButton();
}

// ---- The two bonuses ----------------------------------------------------------------------------

void BankCellDailyBonus::Describe(Fields& fields) {
    fields.Required("timerText", timerText);
    fields.Required("getRewardButton", getRewardButton);
    fields.Required("count", count);
    fields.Required("availableState", availableState);
    fields.Required("unavailableState", unavailableState);
    fields.Operation("GetReward", &BankCellDailyBonus::GetReward);
}

void BankCellDailyBonus::Setup(const DailyBonusLotCellData& data) {
    // Must precede the assignment below, since it clears the stored data. It also detaches the
    // handlers from the previous timer, so repeated setups do not add them twice.
    Release();
    dailyBonusData = data;
    // Undoes the disabling done by GetReward after an earlier claim.
    getRewardButton->SetInteractable(true);
    ShowState(data.Controller && data.Controller->IsDailyBonusAvailable());
    count->SetText(Amount(GoldAmount(data.Bonus.reward())));
    // Without a timer no handler is attached, so the state chosen above holds until the next
    // Setup.
    if (data.Timer) {
        subscribedTimer = data.Timer;
        subscribedTimer->UpdateTimeEvent.Add(*this, &BankCellDailyBonus::UpdateTimeHandler);
        subscribedTimer->EndTimeEvent.Add(*this, &BankCellDailyBonus::EndTimeHandler);
    }
}

void BankCellDailyBonus::ShowState(bool available) {
    availableState->SetActive(available);
    unavailableState->SetActive(!available);
}

void BankCellDailyBonus::UpdateTimeHandler(std::int64_t remainingMs) {
    const LocalizationManager* loc = Game::Loc();
    // Without localization the bare number of milliseconds is shown.
    timerText->SetText(loc ? loc->GetCommonCountdown(remainingMs) : std::to_string(remainingMs));
}

// The end of the countdown alone switches the state; the controller is not asked again.
void BankCellDailyBonus::EndTimeHandler() { ShowState(true); }

void BankCellDailyBonus::GetReward() {
    if (dailyBonusData && dailyBonusData->Controller) dailyBonusData->Controller->TakeDailyReward();
    // Disabled after one press, whatever the controller does with it, so a second tap cannot ask
    // for the reward again. The next Setup enables it.
    getRewardButton->SetInteractable(false);
}

void BankCellDailyBonus::Release() {
    // The pointer doubles as the mark of a subscription, so a repeated call has nothing to detach.
    if (subscribedTimer) {
        subscribedTimer->UpdateTimeEvent.Remove(*this, &BankCellDailyBonus::UpdateTimeHandler);
        subscribedTimer->EndTimeEvent.Remove(*this, &BankCellDailyBonus::EndTimeHandler);
        subscribedTimer = nullptr;
    }
    dailyBonusData.reset();
}

void BankCellSocialNetworkBonus::Describe(Fields& fields) {
    fields.Required("getRewardButton", getRewardButton);
    fields.Required("connectButton", connectButton);
    fields.Required("count", count);
    fields.Operation("GetReward", &BankCellSocialNetworkBonus::GetReward);
    fields.Operation("Connect", &BankCellSocialNetworkBonus::Connect);
}

void BankCellSocialNetworkBonus::Setup(const SocialNetworkBonusLotCellData& data) {
    socialNetworkBonusData = data;
    // The data is stored even so, but the buttons and the count keep their earlier state;
    // SetupSocialNetworkBonus hides the cell in this case.
    if (!data.IsAvailable) return;
    getRewardButton->Object().SetActive(data.IsConnected);
    connectButton->Object().SetActive(!data.IsConnected);
    count->SetText(Amount(data.Reward ? GemsAmount(*data.Reward) : 0));
}

void BankCellSocialNetworkBonus::GetReward() {
    if (socialNetworkBonusData && socialNetworkBonusData->Controller)
        socialNetworkBonusData->Controller->TakeSocialNetworkReward();
}

void BankCellSocialNetworkBonus::Connect() {
    if (socialNetworkBonusData && socialNetworkBonusData->Controller)
        socialNetworkBonusData->Controller->ConnectSocialNetwork();
}

// ---- The window ---------------------------------------------------------------------------------

void BankWindow::Describe(Fields& fields) {
    LobbyScreen::Describe(fields);
    fields.Required("baseBankCellsRect", baseBankCellsRect);
    fields.Required("bundleBankCellsRect", bundleBankCellsRect);
    fields.Required("baseBankCell", baseBankCell);
    fields.Required("bundleBankCell", bundleBankCell);
    fields.Required("seasonPassCell", seasonPassCell);
    fields.Required("dailyBonusCell", dailyBonusCell);
    fields.Required("socialNetworkBonusCell", socialNetworkBonusCell);
    fields.Required("disabledSeasonMessage", disabledSeasonMessage);
    fields.Required("scrollRect", scrollRect);
    fields.Required("content", content);
    fields.Required("viewport", viewport);
    fields.Value("scrollStartPosition", scrollStartPosition);
    fields.Required("loadingIndicatorPoint", loadingIndicatorPoint);
}

void BankWindow::SetupWindow(bool isActiveContent) { content->Object().SetActive(isActiveContent); }

void BankWindow::SetupCells(const std::vector<LotCellData>& data, std::vector<Ref<BankCell>>& cells,
                            BankCell& baseCell) {
    SceneObject* root = baseCell.Object().Parent();
    if (!root) return;
    // The loop below indexes cells by data position, so it relies on this call leaving at least
    // data.size() of them.
    ChildrenArray::Setup(baseCell, cells, int(data.size()), *root);
    for (std::size_t i = 0; i < data.size(); ++i) {
        BankCell& cell = *cells[i];
        cell.Object().SetActive(true);
        const LotCellData& entry = data[i];
        // A plain cell asked to show an entry that it does not show already would sell another item.
        if (!entry.IsAvailable && entry.IsVisible) {
            // An unavailable but visible entry keeps its cell if the cell already shows that lot.
            // If it holds another lot, or none yet, it is hidden.
            if (cell.LotTypeId() == entry.LotTypeId)
                cell.Deactivate(false);
            else
                cell.Deactivate(true);
        } else {
            cell.Setup(entry);
        }
    }
    // Cells left from a longer list are hidden and kept for reuse: with 3 entries and 5 cells,
    // those at 3 and 4 go.
    for (std::size_t i = data.size(); i < cells.size(); ++i) cells[i]->Deactivate(true);
}

void BankWindow::ShowGroupIfAnyShown(RectTransform& group, const std::vector<Ref<BankCell>>& cells) {
    // Looks at each cell's own flag, which does not depend on the group, so a group hidden earlier
    // comes back once one of its cells is shown. It must therefore run after SetupCells.
    const bool any = std::any_of(cells.begin(), cells.end(),
                                 [](const Ref<BankCell>& cell) { return cell && cell->Object().ActiveSelf(); });
    group.Object().SetActive(any);
}

void BankWindow::SetupSimpleShopItems(const std::vector<LotCellData>& data, bool isSeason) {
    SetupCells(data, lootBoxCells, *baseBankCell);
    ShowGroupIfAnyShown(*baseBankCellsRect, lootBoxCells);
    if (!isSeason) return;
    // In a season the items' group moves behind its siblings and the message about a disabled
    // season is hidden.
    if (SceneObject* group = baseBankCell->Object().Parent()) group->SetAsLastSibling();
    disabledSeasonMessage->SetActive(false);
}

void BankWindow::SetupBundles(const std::vector<LotCellData>& data) {
    SetupCells(data, dailyBoxCells, *bundleBankCell);
    ShowGroupIfAnyShown(*bundleBankCellsRect, dailyBoxCells);
}

void BankWindow::SetupSeasonPass(const LotCellData& data) { seasonPassCell->Setup(data); }

void BankWindow::SetupDailyBonus(const Meta::Bank::DailyBonusLotCellData& data) { dailyBonusCell->Setup(data); }

void BankWindow::SetupSocialNetworkBonus(const Meta::Bank::SocialNetworkBonusLotCellData& data) {
    // Visibility is set here because the cell's Setup returns early for an unavailable bonus and
    // never hides itself.
    socialNetworkBonusCell->Object().SetActive(data.IsAvailable);
    socialNetworkBonusCell->Setup(data);
}

void BankWindow::SaveContentPosition() { currentScrollPosition = scrollRect->VerticalNormalizedPosition(); }

void BankWindow::UpdateScrollView() {
    // A saved position is used once: after the reset, the next call without a new
    // SaveContentPosition goes to scrollStartPosition.
    scrollRect->SetVerticalNormalizedPosition(currentScrollPosition.value_or(scrollStartPosition));
    currentScrollPosition.reset();
}

void BankWindow::ScrollTo(const std::string& tokenTypeId) {
    // Gold leads to the bundles and gems to the plain items, matching the amounts those cells
    // show. Another id leaves the scroll position alone.
    RectTransform* target = tokenTypeId == GoldTokenId   ? bundleBankCellsRect.Get()
                            : tokenTypeId == GemsTokenId ? baseBankCellsRect.Get()
                                                         : nullptr;
    if (!target) return;
    const float y = target->AnchoredPosition().y;
    const float h = target->Size().y;
    // The farthest the content can move. Content shorter than the viewport gives 0 rather than a
    // negative number, which std::clamp needs, as its upper bound must not lie below the lower
    // one.
    const float end = std::max(0.0f, content->Size().y - viewport->Size().y);
    // With content 2000 high, a viewport of 800 and a group 400 high at y -900, the target is -200
    // + 900 = 700, within the limit of 1200. A group at y -1800 would ask for 1600 and stops at
    // 1200.
    content->SetAnchoredPosition({content->AnchoredPosition().x, std::clamp(-0.5f * h - y, 0.0f, end)});
}

// Detaches the daily bonus from its timer, so a closed window no longer receives its events.
void BankWindow::OnClose() { dailyBonusCell->Release(); }

}  // namespace Zestory

/*
 * Fills the window shown before a level with its name, goal, time limit, boosters and, at times, a
 * piece of advice, and passes the player's choices on to an `IStartLevelActions`. `Init` comes
 * first: it stores the actions and subscribes to the booster items, and `SetData` then draws from
 * a shared `StartLevelWindowData`. Each item works on a pointer to its booster's entry, so a tap
 * that reaches `OnSelectBooster` changes that entry and redraws the item from it. The window
 * starts no level itself: `CompleteSelection` raises its event and then asks the actions to do so.
 */
#include "arena/start/start_level_window.h"

#include "base/loop.h"
#include "core/game.h"
#include "core/localized_text.h"
#include "engine/scene/scene_object.h"
#include "ui/core/tooltip_manager.h"
#include "ui/core/ui_manager.h"
#include "ui/widgets/notification_badge.h"
#include "ui/widgets/object_fly_module.h"
#include "ui/widgets/tooltips.h"

namespace Zestory {

ZESTORY_COMPONENT(PassiveBoosterSelectionItem);
ZESTORY_COMPONENT(ChiefAdvice);
ZESTORY_COMPONENT(StartLevelWindow);

namespace {
constexpr const char* StartLevelTooltipName = "StartLevelTooltip";

// The coin tag and one space, before the goal's number.
std::string CoinIconWithSpace() {
    std::string text(StartLevelWindow::CoinIcon);
    text.push_back(' ');
    return text;
}
}  // namespace

// ---- PassiveBoosterSelectionItem ----

void PassiveBoosterSelectionItem::Describe(Fields& fields) {
    fields.Value("boosterID", boosterID);
    fields.Required("count", count);
    fields.Required("counterPlus", counterPlus);
    fields.Required("background", background);
    fields.Required("icon", icon);
    fields.Required("counter", counter);
    fields.Required("counterLock", counterLock);
    fields.Required("selectMark", selectMark);
    fields.Required("tooltipAnchor", tooltipAnchor);
    fields.Required("availableBackground", availableBackground);
    fields.Required("unavailableBackground", unavailableBackground);
    fields.Required("selectedBackground", selectedBackground);
    fields.Required("availableCounter", availableCounter);
    fields.Required("unavailableCounter", unavailableCounter);
    fields.Required("selectedCounter", selectedCounter);
    fields.Value("lockedColor", lockedColor);
    fields.Value("unlockedColor", unlockedColor);
    fields.Operation("OnClick", &PassiveBoosterSelectionItem::OnClick);
}

// Null is a valid value and hides the item. This only stores the pointer and switches the object,
// so `UpdateView` has to follow for the new entry to be drawn.
void PassiveBoosterSelectionItem::SetData(PassiveBoosterSelectionData* value) {
    data = value;
    Object().SetActive(data != nullptr);
}

void PassiveBoosterSelectionItem::UpdateView() {
    if (!data) return;
    // The first block sets the counter parts from lock state and count alone; the branches below
    // then override some of them, so the order matters. With an unlocked booster and Count 3 the
    // number shows and the plus is hidden; with Count 0 it is the other way round.
    const bool unlocked = data->IsUnlocked;
    counterLock->SetActive(!unlocked);
    count->Object().SetActive(unlocked && data->Count > 0);
    counterPlus->Object().SetActive(unlocked && data->Count == 0);
    selectMark->SetActive(unlocked);
    count->SetText(std::to_string(data->Count));
    if (unlocked && data->IsAvailableOnKitchen) {
        count->SetColor(unlockedColor);
        counterPlus->SetColor(unlockedColor);
        icon->SetSprite(data->Icon);
        if (data->IsSelected) {
            background->SetSprite(selectedBackground);
            counter->SetSprite(selectedCounter);
            // The mark takes the place of both the number and the plus, so a selected booster with
            // Count 3 shows neither.
            selectMark->SetActive(true);
            count->Object().SetActive(false);
            counterPlus->Object().SetActive(false);
        } else {
            selectMark->SetActive(false);
            background->SetSprite(availableBackground);
            counter->SetSprite(availableCounter);
        }
        return;
    }
    // Reached when the booster is locked, or unlocked but not available on this kitchen. In the
    // second case the number or the plus chosen above stays visible in the locked colour, and only
    // the mark has to be taken back.
    selectMark->SetActive(false);
    count->SetColor(lockedColor);
    counterPlus->SetColor(lockedColor);
    icon->SetSprite(data->DisabledIcon);
    background->SetSprite(unavailableBackground);
    counter->SetSprite(unavailableCounter);
}

void PassiveBoosterSelectionItem::ShowTooltip() {
    TooltipManager* tooltips = TooltipManager::Instance();
    if (!tooltips || !data) return;
    tooltips->ShowNamed<TextAnimatedTooltip>(StartLevelTooltipName,
                                             data->BoosterUnavailableReasonLocalized.value_or(""), *tooltipAnchor,
                                             nullptr, TooltipAnchor::AnchorType::BottomMiddle);
}

// ---- ChiefAdvice ----

void ChiefAdvice::Describe(Fields& fields) {
    fields.Required("adviceText", adviceText);
    fields.Value("adviceKeys", adviceKeys);
}

void ChiefAdvice::Init() {
    // With no keys the text stays as it was, and no random number is drawn.
    if (adviceKeys.empty()) return;
    const int index = GetLoop().GetRandom().Range(0, int(adviceKeys.size()));
    adviceText->SetText(LocalizedText(adviceKeys[std::size_t(index)]));
}

// ---- StartLevelWindow ----

void StartLevelWindow::Describe(Fields& fields) {
    BaseDataWindow::Describe(fields);
    fields.Required("kitchenIcon", kitchenIcon);
    fields.Required("headerLabel", headerLabel);
    fields.Required("subHeaderLabel", subHeaderLabel);
    fields.Required("playButtonTutorialAnchor", playButtonTutorialAnchor);
    fields.Required("exitButton", exitButton);
    fields.Required("backgroundButton", backgroundButton);
    fields.Required("upgradeButton", upgradeButton);
    // The one reference registered as optional, which is why `Upgrade` tests it before use while
    // the others are used unchecked.
    fields.Optional("upgradeButtonScaler", upgradeButtonScaler);
    fields.Required("timerObject", timerObject);
    fields.Required("timeLabel", timeLabel);
    fields.Required("serveCustomerGoalObject", serveCustomerGoalObject);
    fields.Required("serveCustomerGoalCount", serveCustomerGoalCount);
    fields.Required("beatOpponentGoalObject", beatOpponentGoalObject);
    fields.Required("beatOpponentGoalLabel", beatOpponentGoalLabel);
    fields.Required("boosterItems", boosterItems);
    fields.Required("chiefAdvice", chiefAdvice);
    fields.Operation("CompleteSelection", &StartLevelWindow::CompleteSelection);
    fields.Operation("Upgrade", &StartLevelWindow::Upgrade);
    fields.Operation("Close", &StartLevelWindow::CloseItself);
}

// Out of the stack too: left on it, hidden, it would come back when the window above it closes,
// or refuse the next Play as a window already open, while its controller holds it closed.
void StartLevelWindow::CloseItself() {
    if (Game::uiManager) Game::uiManager->CloseOwnWindow(*this);
}

// Keeps only the address of `actions`, so it must outlive its use by this window. Called again, it
// first drops this window's earlier subscription, since otherwise one tap would be handled twice
// and a selection would toggle straight back.
void StartLevelWindow::Init(IStartLevelActions& actions) {
    startLevelActions = &actions;
    for (const Ref<PassiveBoosterSelectionItem>& item : boosterItems) {
        item->SelectBoosterEvent.RemoveAll(*this);
        item->SelectBoosterEvent.Add(*this, &StartLevelWindow::OnSelectBooster);
    }
}

// Minutes are not split into hours and seconds are padded to two digits: 125 gives "2:05" and 3600
// gives "60:00". `SetData` calls it only for times above zero.
std::string StartLevelWindow::TimeText(std::int64_t seconds) {
    const std::int64_t rest = seconds % 60;
    return std::to_string(seconds / 60) + ":" + (rest < 10 ? "0" : "") + std::to_string(rest);
}

void StartLevelWindow::SetData(std::shared_ptr<StartLevelWindowData> data) {
    windowData = std::move(data);
    // Null data is stored, but the labels and items on screen are left untouched.
    if (!windowData) return;
    const StartLevelWindowData& d = *windowData;
    headerLabel->SetText(d.LevelNameLocalized);
    subHeaderLabel->SetText(d.LevelSubNameLocalized);
    kitchenIcon->SetSprite(d.KitchenIcon);
    ShowGoal(d);
    timerObject->SetActive(d.TimeInSec > 0);
    if (d.TimeInSec > 0) timeLabel->SetText(TimeText(d.TimeInSec));
    for (const Ref<PassiveBoosterSelectionItem>& item : boosterItems) {
        // Items are matched to entries by booster id, not by position. A null result hides the
        // item, and its `UpdateView` then returns at once.
        PassiveBoosterSelectionData* entry = windowData->PassiveBoosters.Find(item->LinkedBoosterId());
        item->SetData(entry);
        item->UpdateView();
    }
    UpdateNotificationBadges(Object());
    // Without a prior `Init` there are no actions to ask, so the advice stays hidden. When shown,
    // it is picked anew on each call.
    const bool advise = startLevelActions && startLevelActions->IsFirstUpgradeAvailable();
    chiefAdvice->Object().SetActive(advise);
    if (advise) chiefAdvice->Init();
}

void StartLevelWindow::ShowGoal(const StartLevelWindowData& d) {
    bool serve = false, money = false;
    switch (d.GoalType) {
        case SvConfigCommon::GoalTypeServeCustomers:
        case SvConfigCommon::GoalTypeServeCustomersFirst:
            serve = true;
            serveCustomerGoalCount->SetText(std::to_string(d.LevelGoal));
            break;
        case SvConfigCommon::GoalTypeEarnMoney:
        case SvConfigCommon::GoalTypeEarnMoneyFirst:
            money = true;
            beatOpponentGoalLabel->SetText(
                LocalizedText("start_level_window_event_goal", {CoinIconWithSpace() + std::to_string(d.LevelGoal)}));
            break;
        // This goal has no target number, so `LevelGoal` is not used; the text gets just the coin
        // tag, and co-op selects a different wording.
        case SvConfigCommon::GoalTypeEarnMaxMoney:
            money = true;
            beatOpponentGoalLabel->SetText(LocalizedText(d.IsCoop ? "start_level_window_event_goal_coins_together"
                                                                  : "start_level_window_event_goal_more_opponent",
                                                         {CoinIcon}));
            break;
        default:
            // No goal that this window can tell: neither block, never the last level's goal.
            break;
    }
    serveCustomerGoalObject->SetActive(serve);
    beatOpponentGoalObject->SetActive(money);
}

// The order of the checks decides the response: a locked or unavailable booster explains itself
// even when its count is zero, and only a usable one with none left leads to buying. Selecting
// flips the flag in the entry and leaves Count as it is.
void StartLevelWindow::OnSelectBooster(PassiveBoosterSelectionItem& item) {
    PassiveBoosterSelectionData* data = item.Data();
    if (!data) return;
    if (!data->IsUnlocked || !data->IsAvailableOnKitchen) {
        item.ShowTooltip();
    } else if (data->Count == 0) {
        if (startLevelActions) startLevelActions->OpenBoosterBuyWindow(data->BoosterId);
    } else {
        data->IsSelected = !data->IsSelected;
        item.UpdateView();
    }
}

void StartLevelWindow::CompleteSelection() {
    // Raised before the start is requested, so listeners get their turn while the level has not
    // yet been asked for.
    OnCompleteSelection.Raise();
    if (startLevelActions) startLevelActions->StartLevel();
}

void StartLevelWindow::Upgrade() {
    if (ButtonScaler* scaler = upgradeButtonScaler.Get()) scaler->ResetAnimation();
    // Closes before the upgrade window opens, so this one has left the stack by then. The actions
    // are read from the member afterwards, so the object must survive its own closing.
    CloseItself();
    if (startLevelActions) startLevelActions->OpenKitchenUpgradeWindow();
}

// The argument is the buttons' new state: `false` locks upgrade, exit and background, and `true`
// makes them usable again.
void StartLevelWindow::LockExit(bool isInteractable) {
    upgradeButton->SetInteractable(isInteractable);
    exitButton->SetInteractable(isInteractable);
    backgroundButton->SetInteractable(isInteractable);
}

// Redraws from the entries the items already hold, without looking them up again; use it after
// their counts or flags have changed in place.
void StartLevelWindow::UpdateBoostersView() {
    for (const Ref<PassiveBoosterSelectionItem>& item : boosterItems) item->UpdateView();
}

}  // namespace Zestory

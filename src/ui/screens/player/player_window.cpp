/*
 * Shows the player's experience road and passes taps on its rewards to the player actions. Init
 * stores the actions and builds the road; later UpdateWindowData calls refresh it, switch the
 * empty note and may start the delayed hand hint. The hint is a routine kept in delayRoutine, and
 * losing focus or tapping a reward hides the hand and stops the wait.
 */
#include "ui/screens/player/player_window.h"

#include "core/game.h"
#include "ui/core/ui_manager.h"
#include "ui/screens/rewards/progress_road_widget.h"
#include "ui/screens/tutorial/tutorial_panel.h"

namespace Zestory {

ZESTORY_COMPONENT(PlayerWindow);

void PlayerWindow::Describe(Fields& fields) {
    BaseWindow::Describe(fields);
    fields.Required("playerExpProgressRoad", playerExpProgressRoad);
    fields.Required("roadBar", roadBar);
    fields.Required("emptyText", emptyText);
    fields.Operation("BackClick", &PlayerWindow::BackClick);
}

void PlayerWindow::Init(IPlayerActions& actions, const ProgressRoadData& expRoadData) {
    playerActions = &actions;
    // The callback holds a Ref and tests it, so a click that arrives after the window is gone does
    // nothing.
    playerExpProgressRoad->Init([self = Ref<PlayerWindow>(*this)](std::int64_t id, bool pack, RewardBoxType box) {
        if (self) self->RewardClickedHandler(id, pack, box);
    });
    playerExpProgressRoad->SetData(expRoadData);
    ShowEmptyState(expRoadData);
    FindSortingOrderElements();
    SetElementsSortingOrder();
}

void PlayerWindow::UpdateWindowData(const ProgressRoadData& expRoadData, bool scrollIfPossible) {
    playerExpProgressRoad->UpdateData(expRoadData, scrollIfPossible);
    ShowEmptyState(expRoadData);
    // Runs after UpdateData, because the helper asks the road's refreshed items whether a reward
    // was received.
    TryShowTakeRewardHelper();
}

void PlayerWindow::ShowEmptyState(const ProgressRoadData& expRoadData) {
    const bool empty = expRoadData.Points.empty();
    emptyText->SetActive(empty);
    roadBar->SetActive(!empty);
}

void PlayerWindow::OnFocus() {
    BaseWindow::OnFocus();
    if (playerActions) playerActions->OnPlayerWindowFocus();
}

void PlayerWindow::OnUnfocus() {
    BaseWindow::OnUnfocus();
    HideTakeRewardHelper();
}

void PlayerWindow::RewardClickedHandler(std::int64_t rewardId, bool packInLootbox, RewardBoxType boxType) {
    HideTakeRewardHelper();
    if (playerActions) playerActions->GetReward(rewardId, packInLootbox, boxType);
}

TutorialPanel* PlayerWindow::GetTutorialPanel() {
    // The panel is looked up on first need and kept; while it can't be found, each call tries
    // again and the result is null.
    if (!tutorialPanel && Game::uiManager)
        if (TutorialPanel* panel = Game::uiManager->GetPanel<TutorialPanel>())
            tutorialPanel = Ref<TutorialPanel>(*panel);
    return tutorialPanel.Get();
}

// The hint only guides a player who has never collected a level reward.
void PlayerWindow::TryShowTakeRewardHelper() {
    if (playerExpProgressRoad->IsAnyRewardReceived()) return;
    delayRoutine.Stop();
    // The wait belongs to the window: closing it ends the wait too.
    if (Object().ActiveInHierarchy()) delayRoutine = StartRoutine(ShowHandLater());
}

Routine PlayerWindow::ShowHandLater() {
    co_await WaitSeconds(WaitDelay);
    // The point is asked for after the wait, not before it, since the bar may reach another reward
    // in the meantime.
    RectTransform* point = playerExpProgressRoad->GetCurrentVisiblePoint();
    TutorialPanel* panel = GetTutorialPanel();
    if (!point || !panel) co_return;
    // The hand lives on the tutorial panel, whose dimmed container stays hidden.
    if (!panel->Object().ActiveSelf()) panel->Object().SetActive(true);
    panel->ShowHand(*point, 0, true, 0);
}

void PlayerWindow::HideTakeRewardHelper() {
    if (TutorialPanel* panel = GetTutorialPanel()) panel->HideHand();
    delayRoutine.Stop();
}

}  // namespace Zestory

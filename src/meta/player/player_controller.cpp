/*
 * Builds the player's experience road, keeps its progress and received marks up to date, and opens
 * the player window that shows it. Init builds the road from the config; after that, a change of
 * experience or of received rewards refreshes the points in place, updates the window if it is
 * open and may report how many rewards wait to be taken. Apart from the road, lastShowedLevel
 * remembers the level at the window's last focus, which decides whether a level-up is still to be
 * shown. Init must run before GetReward, which does nothing without the rewards controller.
 */
#include "meta/player/player_controller.h"

#include <string>

#include "configs/progression_configs.h"
#include "core/game.h"
#include "meta/meta_services.h"
#include "meta/metagame.h"
#include "meta/rewards/rewards_controller.h"
#include "profile/profile_facade.h"
#include "tutorial/tutorial_manager.h"
#include "ui/core/ui_manager.h"
#include "ui/screens/kitchen/kitchen_upgrade_window.h"
#include "ui/screens/lobby/lobby_window.h"
#include "ui/screens/lobby/lobby_window_v2.h"
#include "ui/screens/player/player_window.h"
#include "ui/screens/rewards/progress_road_widget.h"
#include "view/catalogues/visual_catalogues.h"

namespace Zestory::Meta::Player {
namespace {

PlayerWindow* Window() { return Game::uiManager ? Game::uiManager->GetWindow<PlayerWindow>() : nullptr; }

bool IsReceived(std::int64_t rewardId) {
    return MetaServices::Profile().RewardsCollection().IsRewardAlreadyReceived(rewardId, 0,
                                                                               SvConfigCommon::RewardSourceExpRoad);
}

}  // namespace

RewardBoxType PlayerController::BoxTypeOfLevel(std::uint32_t level) {
    // Levels take the box variants in turn: if there were 3, level 7 would get 7 % 3 = 1. Level 0,
    // which FillRoad uses for points without an account level, gets variant 0.
    return RewardBoxType(std::int32_t(level % std::uint32_t(BoxVariantsCount)));
}

void PlayerController::Init(RewardsController& rewards) {
    rewardsController = &rewards;
    auto& profile = MetaServices::Profile();
    // Levels reached before this moment count as shown, so the window does not offer itself for
    // them.
    lastShowedLevel = profile.Level().GetValue();
    // Must come before the window's Init, which is handed the road.
    FillRoad();
    if (UIManager* ui = Game::uiManager) {
        if (PlayerWindow* window = Window()) window->Init(*this, expRoadData);
        ui->RemoveCloseListener<PlayerWindow>(*this, &PlayerController::PlayerWindowClosed);
        ui->AddCloseListener<PlayerWindow>(*this, &PlayerController::PlayerWindowClosed);
    }
    profile.Exp().ValueChangedEvent.Remove(*this, &PlayerController::PlayerExpChangedHandler);
    profile.Exp().ValueChangedEvent.Add(*this, &PlayerController::PlayerExpChangedHandler);
    // This listener is a lambda and cannot be named for removal as the method above is, so it is
    // removed by its owner.
    profile.RewardsCollection().ValueChangedEvent.RemoveAll(*this);
    profile.RewardsCollection().ValueChangedEvent.Add(
        *this, [this](const auto&, const auto&) { PlayerRewardsCollectionChangedHandler(); });
}

void PlayerController::Release() {
    if (UIManager* ui = Game::uiManager)
        ui->RemoveCloseListener<PlayerWindow>(*this, &PlayerController::PlayerWindowClosed);
    auto& profile = MetaServices::Profile();
    profile.Exp().ValueChangedEvent.Remove(*this, &PlayerController::PlayerExpChangedHandler);
    profile.RewardsCollection().ValueChangedEvent.RemoveAll(*this);
}

void PlayerController::FillRoad() {
    expRoadData.Clear();
    // Set before the config check: without a config the road has no points but still carries the
    // experience.
    expRoadData.CurrentProgress = MetaServices::Profile().Exp().GetValue();
    const auto* road = MetaServices::Config<Configs::ExpRoadConfigEntity>();
    if (!road || !road->Config()) return;
    for (const auto& entry : road->Config()->exproad()) {
        if (entry.threshold() == 0 || !entry.has_progressreward() || !entry.progressreward().has_manual()) continue;
        const std::uint32_t level = entry.has_newaccountlevel() ? entry.newaccountlevel().id() : 0;
        ProgressRoadPoint point;
        point.TemplateName = PointTemplateName;
        point.Name = entry.has_newaccountlevel() ? std::to_string(level) : PlayerExpLevelUpRoadPointItem::NoLevelName;
        point.Progress = entry.threshold();
        point.RewardId = std::int64_t(entry.id());
        point.IsRewardReceived = IsReceived(point.RewardId);
        point.Reward.BoxType = BoxTypeOfLevel(level);
        point.Reward.Items = MetaServices::RewardVisualItems(entry.progressreward().manual());
        expRoadData.Points.push_back(std::move(point));
    }
}

void PlayerController::UpdatePlayerProgress(std::uint32_t currentProgress) {
    // Thresholds, names and rewards stay as FillRoad made them; only the marks and the progress
    // move.
    for (auto& point : expRoadData.Points) point.IsRewardReceived = IsReceived(point.RewardId);
    expRoadData.CurrentProgress = currentProgress;
}

void PlayerController::UpdateOpenWindow() {
    if (!playerWindowOpened) return;
    if (PlayerWindow* window = Window()) window->UpdateWindowData(expRoadData, false);
}

void PlayerController::PlayerExpChangedHandler(std::uint32_t now, std::uint32_t before) {
    UpdatePlayerProgress(MetaServices::Profile().Exp().GetValue());
    UpdateOpenWindow();
    // Both counts use the marks refreshed just above, so a difference comes from experience alone.
    // With one untaken point at 100, going from 90 to 120 gives 0 and 1 and raises the event with
    // 1; going from 120 to 150 raises nothing.
    const std::uint32_t previousCount = GetAvailableRewardsCount(before);
    const std::uint32_t count = GetAvailableRewardsCount(now);
    if (previousCount != count) OnAvailableRewardsCountChanged.Raise(count);
}

void PlayerController::PlayerRewardsCollectionChangedHandler() {
    UpdatePlayerProgress(MetaServices::Profile().Exp().GetValue());
    UpdateOpenWindow();
    // Raised without a comparison: the old marks are overwritten by now, so the earlier count can
    // no longer be worked out.
    OnAvailableRewardsCountChanged.Raise(GetAvailableRewardsCount());
}

void PlayerController::GetReward(std::int64_t rewardId, bool packInLootbox, RewardBoxType boxType) {
    if (!rewardsController) return;
    CurrencySourceAnalyticInfo details;
    if (const auto* road = MetaServices::Config<Configs::ExpRoadConfigEntity>(); road && road->Config()) {
        for (const auto& entry : road->Config()->exproad()) {
            // For an unset progressreward protobuf returns a default message, whose has_manual is
            // false, so such entries are skipped too.
            if (!entry.progressreward().has_manual() || std::int64_t(entry.progressreward().manual().id()) != rewardId)
                continue;
            details.RewardId = rewardId;
            details.AccountLevel = entry.has_newaccountlevel() ? entry.newaccountlevel().id() : 0;
            break;
        }
    }
    // Without a matching entry the details stay as constructed, and the reward is requested all
    // the same.
    rewardsController->TakeReward(rewardId, RewardSource::ExpRoad, 0, packInLootbox, boxType, details);
}

// Marks the levels up to the current one as shown, so HasLevelsToShow stays false until the next
// level-up.
void PlayerController::OnPlayerWindowFocus() { lastShowedLevel = MetaServices::Profile().Level().GetValue(); }

void PlayerController::OpenPlayerWindow() {
    UIManager* ui = Game::uiManager;
    PlayerWindow* window = ui ? ui->ShowWindow<PlayerWindow>() : nullptr;
    if (!window) return;
    // Set only once there is a window; from here until PlayerWindowClosed, changes of the road are
    // passed on to it.
    playerWindowOpened = true;
    window->UpdateWindowData(expRoadData, true);
}

void PlayerController::PlayerWindowClosed() { playerWindowOpened = false; }

bool PlayerController::HasLevelsToShow() const { return lastShowedLevel < MetaServices::Profile().Level().GetValue(); }

std::uint32_t PlayerController::GetAvailableRewardsCount() const {
    return GetAvailableRewardsCount(MetaServices::Profile().Exp().GetValue());
}

std::uint32_t PlayerController::GetAvailableRewardsCount(std::uint32_t exp) const {
    std::uint32_t count = 0;
    // A threshold met exactly counts: with points at 100, 200 and 300 and the first one taken,
    // experience 200 gives 1.
    for (const auto& point : expRoadData.Points)
        if (!point.IsRewardReceived && point.Progress <= exp) ++count;
    return count;
}

void PlayerController::SetPlayerWindowToAutoOpen(bool openIsPossible) {
    UIManager* ui = Game::uiManager;
    if (!ui) return;
    // Captures nothing and looks everything up when called, so it judges the focus and the lesson
    // of that moment, not those at registration.
    auto canBeOpened = [] {
        UIManager* ui = Game::uiManager;
        const bool lessonRunning = Game::meta && Game::meta->GetTutorialManager().CurrentTutorialStep();
        if (!ui || lessonRunning) return false;
        // The play screen is never on the stack itself: it has the focus while the shell does.
        const LobbyWindow* play = ui->GetWindow<LobbyWindow>();
        const bool lobbyFocused = play && play->IsFocused() && ui->IsFocusedWindow<LobbyWindowV2>();
        return lobbyFocused || ui->IsFocusedWindow<KitchenUpgradeWindow>();
    };
    ui->AddAutoOpeningWindowCandidate<PlayerWindow>(canBeOpened, Callback<>(*this, [this] { OpenPlayerWindow(); }),
                                                    openIsPossible);
}

}  // namespace Zestory::Meta::Player

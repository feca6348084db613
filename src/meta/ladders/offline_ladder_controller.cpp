/*
 * Builds a ladder from the balance and the player's own progress, without loading a board.
 * TryUpdateOfflineLadder fills ladderData, ranks the rows and sets the reward status;
 * OpenLadderWindow calls it when another activity is held. While the reward waits, the window
 * cannot be closed, and the reward collection's change event unlocks it. The taken check and the
 * grant must use the same reward source and group id 0, or a taken reward would not be recognised.
 */
#include "meta/ladders/offline_ladder_controller.h"

#include "configs/event_configs.h"
#include "core/avatars_controller.h"
#include "meta/meta_services.h"
#include "meta/rewards/rewards_controller.h"
#include "profile/profile_facade.h"
#include "ui/core/ui_manager.h"
#include "ui/screens/ladder/ladder_window.h"

namespace Zestory {

void OfflineLadderController::Init(RewardsController& rewards) {
    SetInitialObjects(rewards);
    ladderData = LadderData{};
    if (Game::uiManager) {
        // Removed first so that a repeated Init leaves a single close listener.
        Game::uiManager->RemoveCloseListener<LadderWindow>(*this, &OfflineLadderController::OnCloseWindow);
        Game::uiManager->AddCloseListener<LadderWindow>(*this, &OfflineLadderController::OnCloseWindow);
    }
}

void OfflineLadderController::Release() {
    AbstractLadderController::Release();
    if (Game::uiManager)
        Game::uiManager->RemoveCloseListener<LadderWindow>(*this, &OfflineLadderController::OnCloseWindow);
    MetaServices::Profile().RewardsCollection().ValueChangedEvent.RemoveAll(*this);
}

bool OfflineLadderController::TryUpdateOfflineLadder(std::uint32_t eventId, std::uint32_t activityId) {
    const auto* events = MetaServices::Config<Configs::EventsConfigEntity>();
    const auto activity = events ? events->GetActivity(activityId) : nullptr;
    if (!activity || activity->LadderConfiguration_case() != SvConfigGame::Activity::kFakeLadder) {
        // An activity without a fake ladder must not leave the last one behind: the cleared rows,
        // reward and status keep IsLadderRewardAvailable false, and the empty BoardId makes the
        // next OpenLadderWindow try again.
        ladderData.EventId = 0;
        ladderData.ActivityId = 0;
        ladderData.BoardId.clear();
        ladderData.LadderPlayers.clear();
        ladderData.ActualRewardStatus = LadderRewardStatus::NotAvailable;
        ladderData.MyPlayer.Reward = nullptr;
        ladderData.IsDebugEvent = false;
        return false;
    }
    ladderData.EventId = eventId;
    ladderData.ActivityId = activityId;
    // No service knows this id. It marks the ladder as filled, which OpenLadderWindow checks
    // together with the activity.
    ladderData.BoardId = std::to_string(activityId);
    ladderData.TitleKey.clear();
    ladderData.SubtitleKey.clear();
    FillFromBalance(ladderData, eventId, activityId);
    // The rows come before the status, because UpdateLadderStatus reads the place and reward that
    // the ranking writes to MyPlayer.
    InitLadderPlayers(activity->fakeladder());
    UpdateLadderStatus();
    return true;
}

void OfflineLadderController::InitLadderPlayers(const SvConfigGame::Activity::FakeLadderConfig& fake) {
    LadderPlayer own = CreateLadderMyPlayer(nullptr);
    // Uses the activity ids in ladderData, so the caller has to set them first.
    own.Score = MetaServices::Profile().Events().GetActivityProgress(ladderData.ActivityId, ladderData.SubActivityId);
    std::vector<LadderPlayer> rows{own};
    // Set before the ranking, which writes only the place and the reward into MyPlayer; the name,
    // avatar and score come from this copy.
    ladderData.MyPlayer = own;
    for (const auto& player : fake.players()) {
        LadderPlayer row;
        row.Name = player.name();
        // Without an avatars controller the row keeps an empty avatar; an id without a built-in
        // key gives an empty one too.
        if (Game::avatarsController)
            row.Avatar = Game::avatarsController->GetAvatarBuiltinKey(player.avatarid(), true).value_or("");
        row.Score = player.score();
        rows.push_back(std::move(row));
    }
    ladderData.SetLadderPlayers(std::move(rows), ladderComparer, eventsConfigEntity);
}

void OfflineLadderController::UpdateLadderStatus() {
    // Only the first place takes the reward, whatever places the configuration rewards.
    if (ladderData.MyPlayer.Place == 1 && ladderData.MyPlayer.Reward) {
        ladderData.ActualRewardStatus = IsRewardTaken(ladderData, RewardSource::FakeActivityLadder, 0)
                                            ? LadderRewardStatus::Earned
                                            : LadderRewardStatus::Available;
    } else {
        ladderData.Status = LadderStatus::Live;
        ladderData.ActualRewardStatus = LadderRewardStatus::NotAvailable;
    }
}

void OfflineLadderController::OpenLadderWindow(std::uint32_t eventId, std::uint32_t activityId) {
    // A ladder already held for this activity is shown as it stands, without reading the progress
    // again.
    if (activityId != ladderData.ActivityId || ladderData.BoardId.empty()) {
        if (!TryUpdateOfflineLadder(eventId, activityId))
            log.WithField("activityId", activityId).Error("There is no offline ladder for this activity");
    }
    LadderWindow* window = Window();
    if (!window) return;
    ladderWindow = Ref<LadderWindow>(window);
    Scene* scene = Scene::Active();
    window->Init(*this, ladderData, scene ? UiConfigs::RewardSprites(scene->GetResources()) : nullptr);
    if (ladderData.ActualRewardStatus == LadderRewardStatus::Available) {
        // The player has to take the reward before leaving; RewardsCollectionChangedHandler allows
        // closing again once the profile holds it.
        window->SetCanBeClosed(false);
        PointAtOwnRewardOnceShown(*window, false);
        auto& collection = MetaServices::Profile().RewardsCollection().ValueChangedEvent;
        // Opening the window again while the reward still waits would otherwise add a second
        // listener.
        collection.RemoveAll(*this);
        collection.Add(*this, [this](const auto&, const auto&) { RewardsCollectionChangedHandler(); });
    }
    Game::uiManager->ShowWindow<LadderWindow>();
}

void OfflineLadderController::TakeLadderReward(RewardBoxType boxType, bool packInLootbox) {
    if (!ladderData.MyPlayer.Reward || !rewardsController) return;
    // The pointing hand goes away as soon as the reward is taken, without waiting for the profile
    // to change.
    StopPointingAtOwnReward(false);
    CurrencySourceAnalyticInfo info;
    info.EventId = ladderData.EventId;
    info.ActivityId = ladderData.ActivityId;
    info.Place = std::int32_t(ladderData.MyPlayer.Place);
    rewardsController->TakeReward(ladderData.MyPlayer.Reward->id(), RewardSource::FakeActivityLadder, 0, packInLootbox,
                                  boxType, info);
}

void OfflineLadderController::RewardsCollectionChangedHandler() {
    // Changes of other rewards pass by and the listener stays. Once this reward is found, the
    // window is unlocked and the listener is removed at the end.
    if (!IsRewardTaken(ladderData, RewardSource::FakeActivityLadder, 0)) return;
    ladderData.ActualRewardStatus = LadderRewardStatus::Earned;
    if (LadderWindow* window = ladderWindow.Get()) {
        window->SetCanBeClosed(true);
        window->UpdatePlayerLadderRewardStatus(LadderRewardStatus::Earned);
    }
    MetaServices::Profile().RewardsCollection().ValueChangedEvent.RemoveAll(*this);
}

void OfflineLadderController::OnPlayerAvatarChanged(const std::string&) {
    ladderData.MyPlayer.Avatar = GetPlayerAvatar();
}

}  // namespace Zestory

/*
 * Follows one rating board at a time, with ladderData as the state that the handlers share.
 * SetupLadder replaces that record when the map raises EventIdChangedEvent and asks for the new
 * board. The answer returns through OnBoardUpdated, which ranks the rows, works out the status,
 * refreshes the open window and sets the timer for the next request. TakeLadderReward only starts
 * the grant; the status turns to Earned when the profile's reward collection changes. Init has to
 * run first, because it stores the timer manager and the map controller that the rest relies on.
 */
#include "meta/ladders/ladder_controller.h"

#include <algorithm>

#include "configs/event_configs.h"
#include "configs/progression_configs.h"
#include "meta/map/map_controller.h"
#include "meta/meta_services.h"
#include "meta/rewards/rewards_controller.h"
#include "meta/timers/timer_manager.h"
#include "profile/profile_facade.h"
#include "ui/core/ui_manager.h"
#include "ui/screens/ladder/ladder_window.h"

namespace Zestory {

namespace {

using Meta::Timers::TimerType;

constexpr std::uint32_t BoardLimit = 100;

// Null when no scene is active; the window's Init is then given the null pointer.
std::shared_ptr<const RewardSpritesConfig> RewardSprites() {
    Scene* scene = Scene::Active();
    return scene ? UiConfigs::RewardSprites(scene->GetResources()) : nullptr;
}

}  // namespace

void LadderController::Init(RewardsController& rewards, Meta::Timers::TimerManager& timers, MapController& map) {
    SetInitialObjects(rewards);
    timerManager = &timers;
    mapController = &map;
    const auto* boards = MetaServices::Config<Configs::RatingBoardsConfigEntity>();
    ladderCalculationTime = boards ? boards->LadderBoardCalculationTime() : 0;
    if (ILadderManager* ladders = MetaServices::Ladders()) {
        // Each listener is removed before it is added, so a second Init does not make one board
        // update run the handler twice.
        ladders->OnBoardUpdated.Remove(*this, &LadderController::OnBoardUpdated);
        ladders->OnBoardUpdated.Add(*this, &LadderController::OnBoardUpdated);
        ladders->OnBoardUpdateFailed.Remove(*this, &LadderController::OnBoardUpdateFailed);
        ladders->OnBoardUpdateFailed.Add(*this, &LadderController::OnBoardUpdateFailed);
    }
    auto& collection = MetaServices::Profile().RewardsCollection().ValueChangedEvent;
    // The collection listener is a lambda, which cannot be named again for removal, so it is
    // cleared by its owner instead.
    collection.RemoveAll(*this);
    collection.Add(*this, [this](const auto&, const auto&) { RewardsCollectionChangedHandler(); });
    mapController->EventIdChangedEvent.Remove(*this, &LadderController::SetupLadder);
    mapController->EventIdChangedEvent.Add(*this, &LadderController::SetupLadder);
    // Runs after the board listeners are attached and both pointers are stored: it uses the
    // pointers, and its request is answered through those listeners.
    SetupLadder();
    if (Game::uiManager) {
        Game::uiManager->RemoveCloseListener<LadderWindow>(*this, &LadderController::OnCloseWindow);
        Game::uiManager->AddCloseListener<LadderWindow>(*this, &LadderController::OnCloseWindow);
    }
}

void LadderController::Release() {
    AbstractLadderController::Release();
    if (Game::uiManager) Game::uiManager->RemoveCloseListener<LadderWindow>(*this, &LadderController::OnCloseWindow);
    if (ILadderManager* ladders = MetaServices::Ladders()) {
        ladders->OnBoardUpdated.Remove(*this, &LadderController::OnBoardUpdated);
        ladders->OnBoardUpdateFailed.Remove(*this, &LadderController::OnBoardUpdateFailed);
    }
    MetaServices::Profile().RewardsCollection().ValueChangedEvent.RemoveAll(*this);
    if (mapController) mapController->EventIdChangedEvent.Remove(*this, &LadderController::SetupLadder);
    if (timerManager) timerManager->ResetTimer(TimerType::LadderBoardUpdate, TimerId());
}

std::uint32_t LadderController::TimerId() const {
    // Any id that stays the same for a board during the run will do.
    return std::uint32_t(std::hash<std::string>{}(ladderData.BoardId) & 0x7FFFFFFF);
}

void LadderController::SetupLadder() {
    // The timer id is derived from the current BoardId, so the old board's timer has to be reset
    // before ladderData is replaced below.
    if (!ladderData.BoardId.empty()) timerManager->ResetTimer(TimerType::LadderBoardUpdate, TimerId());
    const std::uint32_t eventId = mapController->GetCurrentEventId();
    const std::uint32_t activityId = mapController->GetCurrentActivityId();
    const std::int64_t subActivityId = mapController->GetCurrentSubActivityId();
    LadderData data;
    data.EventId = eventId;
    data.ActivityId = activityId;
    data.SubActivityId = subActivityId;
    data.MyPlayer = CreateLadderMyPlayer(nullptr);
    const auto* events = MetaServices::Config<Configs::EventsConfigEntity>();
    // A current event missing from the balance keeps an empty ladder that loads nothing.
    const bool known = events && events->GetEvent(eventId) && events->GetActivity(activityId);
    // Both the event and its activity must be in the balance. A missing schedule or an activity
    // run without a board leaves BoardId empty, and UpdateLadder then asks for nothing.
    if (known) {
        FillFromBalance(data, eventId, activityId);
        if (const auto* schedule = MetaServices::Config<Configs::EventsActivitiesScheduleConfigEntity>())
            data.BoardId = schedule->GetBoardId(activityId, subActivityId).value_or("");
    }
    ladderData = std::move(data);
    UpdateLadder();
    // Listeners are told about the new ladder without waiting for its rows; OnBoardUpdated raises
    // the event again once they are ranked.
    LadderChangedEvent.Raise();
}

void LadderController::UpdateLadder() {
    if (ladderData.BoardId.empty()) return;
    if (ILadderManager* ladders = MetaServices::Ladders()) ladders->LoadBoard(ladderData.BoardId, BoardLimit, 0, false);
}

LadderStatus LadderController::StatusOf(std::int64_t endTime) const {
    ILadderManager* ladders = MetaServices::Ladders();
    // Calculated results win over the clock. Otherwise, with an end of 1000, a time of 999 is Live
    // and 1000 is already Calculating. An end of 0 means unknown and stays Live until the board is
    // calculated.
    if (ladders && ladders->IsBoardCalculated(ladderData.BoardId)) return LadderStatus::FinalResults;
    if (endTime != 0 && MetaServices::Now() >= endTime) return LadderStatus::Calculating;
    return LadderStatus::Live;
}

// The screen that this controller opened stays open until it closes, also while a window that
// hides the others covers it (the reveal of a reward taken from it).
bool LadderController::IsOpenHere() const {
    if (!ladderWindow || !Game::uiManager) return false;
    const std::vector<BaseWindow*> opened = Game::uiManager->OpenedWindows();
    return std::ranges::find(opened, ladderWindow.Get()) != opened.end();
}

void LadderController::OnBoardUpdated(const std::string& boardId, bool prevResultsOnly) {
    // The previous ladders load boards through the same manager, and an answer may belong to a
    // board selected earlier, so only the current id passes. The empty check matters because a
    // ladder without a board has an empty id, which would match an empty boardId.
    if (prevResultsOnly || boardId.empty() || boardId != ladderData.BoardId) return;
    ILadderManager* ladders = MetaServices::Ladders();
    if (!ladders) return;
    ladderData = SetLadderPlayers(ladderData, ladders->GetBoard(boardId), ladders->GetUserRecord(boardId));
    const std::int64_t endTime = ladders->TryGetBoardCalculationStartTime(boardId).value_or(0);
    // Needs the rows to be set already: the reward status below depends on both this status and
    // the own reward that the ranking found.
    ladderData.Status = StatusOf(endTime);
    if (ladderData.MyPlayer.Reward && ladderData.Status == LadderStatus::FinalResults)
        ladderData.ActualRewardStatus =
            IsRewardTaken(ladderData, RewardSource::PhaseActivityLadder, ladderData.SubActivityId)
                ? LadderRewardStatus::Earned
                : LadderRewardStatus::Available;
    else
        ladderData.ActualRewardStatus = LadderRewardStatus::NotAvailable;
    // Never negative: an end of 5000 leaves 2000 at time 3000 and 0 at time 6000.
    // ScheduleLadderTimers picks its timer by this value, so it is worked out before that call.
    if (endTime != 0) ladderData.TimeLeft = std::max<std::int64_t>(0, endTime - MetaServices::Now());
    TrySendAnalytics(ladderData);
    if (IsOpenHere()) ladderWindow->OnBoardUpdated(ladderData);
    ScheduleLadderTimers(endTime);
    LadderChangedEvent.Raise();
}

void LadderController::OnBoardUpdateFailed(const std::string& boardId, bool prevResultsOnly) {
    if (prevResultsOnly || boardId != ladderData.BoardId) return;
    // Asks for the same board again. An empty id that matches an empty BoardId ends in
    // UpdateLadder's own check.
    UpdateLadder();
}

// Sets at most one timer for the board. With an end of 1000 and a calculation time of 300, a live
// board gets a timer for 1000; an update that arrives between 1000 and 1300 sets one for 1300,
// when the results are looked for; from 1300 on none is set.
void LadderController::ScheduleLadderTimers(std::int64_t endTime) {
    const std::uint32_t id = TimerId();
    timerManager->ResetTimer(TimerType::LadderBoardUpdate, id);
    Meta::Timers::Timer* timer = nullptr;
    if (ladderData.TimeLeft > 0) {
        timer = &timerManager->Init(TimerType::LadderBoardUpdate, id, endTime);
        // Only the countdown to the end of the board is shown in the window; the wait for the
        // results has no such listener.
        timer->UpdateTimeEvent.Add(*this, [this](std::int64_t left) {
            if (IsOpenHere()) ladderWindow->UpdateLadderTimer(left);
        });
    } else if (MetaServices::Now() < endTime + ladderCalculationTime) {
        timer = &timerManager->Init(TimerType::LadderBoardUpdate, id, endTime + ladderCalculationTime);
    }
    if (timer)
        timer->EndTimeEvent.Add(*this, [this] {
            // With the screen closed nothing is loaded here; OpenLadderWindow asks for the board
            // itself when the player comes back.
            if (IsOpenHere()) UpdateLadder();
        });
}

void LadderController::OpenLadderWindow() {
    LadderWindow* window = Window();
    if (!window) return;
    ladderWindow = Ref<LadderWindow>(window);
    window->Init(*this, ladderData, RewardSprites());
    Game::uiManager->ShowWindow<LadderWindow>();
    // The window first shows the rows already held. The fresh board is asked for after ShowWindow,
    // because OnBoardUpdated passes rows on only to a window that is among the opened ones.
    UpdateLadder();
}

void LadderController::OnCloseWindow() {
    LadderWindow* window = ladderWindow.Get();
    // The listener is registered for the window type, which the other ladder controllers open too.
    // An empty ladderWindow means this controller did not open the one that closed.
    if (!window) return;
    // Read while the window is still held; the reference is dropped before the reward is taken, so
    // the collection handler no longer updates the closing screen.
    const RewardBoxType boxType = window->PlayerRewardBoxType();
    ladderWindow = {};
    // A reward left in its box is taken on closing, packed in a lootbox. One already marked Earned
    // is skipped, so it is not asked for twice.
    if (ladderData.ActualRewardStatus == LadderRewardStatus::Available && ladderData.MyPlayer.Reward)
        TakeLadderReward(boxType, true);
}

void LadderController::TakeLadderReward(RewardBoxType boxType, bool packInLootbox) {
    if (!ladderData.MyPlayer.Reward || !rewardsController) return;
    CurrencySourceAnalyticInfo info;
    info.EventId = ladderData.EventId;
    info.ActivityId = ladderData.ActivityId;
    info.Place = ladderData.ReportedPlace();
    rewardsController->TakeReward(ladderData.MyPlayer.Reward->id(), RewardSource::PhaseActivityLadder,
                                  ladderData.SubActivityId, packInLootbox, boxType, info);
}

void LadderController::RewardsCollectionChangedHandler() {
    // The collection changes for other rewards too, so the handler goes on only while this
    // ladder's reward is still open, and then checks that this very reward was taken.
    if (!ladderData.MyPlayer.Reward || ladderData.ActualRewardStatus == LadderRewardStatus::Earned) return;
    if (!IsRewardTaken(ladderData, RewardSource::PhaseActivityLadder, ladderData.SubActivityId)) return;
    ladderData.ActualRewardStatus = LadderRewardStatus::Earned;
    if (IsOpenHere()) ladderWindow->UpdatePlayerLadderRewardStatus(LadderRewardStatus::Earned);
    LadderChangedEvent.Raise();
}

bool LadderController::IsLadderRewardPossible() const {
    const std::uint32_t activityId = mapController->GetCurrentActivityId();
    const std::int64_t subActivityId = mapController->GetCurrentSubActivityId();
    auto& profile = MetaServices::Profile();
    // A run without a result, or an activity without a real ladder, can give no reward. Receiving
    // one of the ladder's place rewards for this run rules out the others, so a single match in
    // the loop is enough for false.
    if (profile.Events().GetPreviousBestResult(activityId, subActivityId) == 0) return false;
    const auto* events = MetaServices::Config<Configs::EventsConfigEntity>();
    const auto activity = events ? events->GetActivity(activityId) : nullptr;
    if (!activity || activity->LadderConfiguration_case() != SvConfigGame::Activity::kLadder) return false;
    for (const auto& entry : activity->ladder().rewards())
        if (profile.RewardsCollection().IsRewardAlreadyReceived(entry.reward().id(), subActivityId,
                                                                config_common::RewardSourcePhaseActivityLadder))
            return false;
    return true;
}

// The argument is ignored and the avatar is read again through GetPlayerAvatar; only the own
// player's record changes, not the rows.
void LadderController::OnPlayerAvatarChanged(const std::string&) { ladderData.MyPlayer.Avatar = GetPlayerAvatar(); }

}  // namespace Zestory

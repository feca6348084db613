/*
 * Keeps the latest ended ladder of each event in previousEventsLadders, keyed by event id. The
 * statuses of the player's boards come first: their handler rebuilds the map, then loads a
 * calculated board or sets timers for boards still being calculated. Each loaded board goes
 * through BoardUpdatedHandler, which ranks it and sets its reward status. The window works on the
 * ladder found by currentEventId, and a reward not taken there is taken on closing. A timer for
 * the next activity finish starts the round again.
 */
#include "meta/ladders/previous_ladder_controller.h"

#include "configs/event_configs.h"
#include "configs/progression_configs.h"
#include "meta/meta_services.h"
#include "meta/rewards/rewards_controller.h"
#include "meta/timers/timer_manager.h"
#include "profile/profile_facade.h"
#include "telemetry/analytics/game_analytics.h"
#include "ui/core/ui_manager.h"
#include "ui/screens/ladder/ladder_window.h"

namespace Zestory {

namespace {

using Meta::Timers::TimerType;

// The limit for the rows of one board; the request for the statuses of the player's boards uses
// BoardsLimit.
constexpr std::uint32_t BoardLimit = 100;
}  // namespace

void PreviousLadderController::Init(RewardsController& rewards, Meta::Timers::TimerManager& timers) {
    SetInitialObjects(rewards);
    timerManager = &timers;
    const auto* boards = MetaServices::Config<Configs::RatingBoardsConfigEntity>();
    ladderCalculationTime = boards ? boards->LadderBoardCalculationTime() : 0;
    if (Game::uiManager) {
        Game::uiManager->RemoveCloseListener<LadderWindow>(*this, &PreviousLadderController::OnWindowClose);
        Game::uiManager->AddCloseListener<LadderWindow>(*this, &PreviousLadderController::OnWindowClose);
    }
    if (ILadderManager* ladders = MetaServices::Ladders()) {
        // Removing each listener before adding it keeps a repeated Init from handling one answer
        // twice.
        ladders->OnUserBoardsStatusesUpdated.Remove(*this, &PreviousLadderController::UserBoardsStatusesUpdatedHandler);
        ladders->OnUserBoardsStatusesUpdated.Add(*this, &PreviousLadderController::UserBoardsStatusesUpdatedHandler);
        ladders->OnUserBoardsStatusesUpdateFailed.Remove(
            *this, &PreviousLadderController::UserBoardsStatusesUpdateFailedHandler);
        ladders->OnUserBoardsStatusesUpdateFailed.Add(*this,
                                                      &PreviousLadderController::UserBoardsStatusesUpdateFailedHandler);
        ladders->OnBoardUpdated.Remove(*this, &PreviousLadderController::BoardUpdatedHandler);
        ladders->OnBoardUpdated.Add(*this, &PreviousLadderController::BoardUpdatedHandler);
        ladders->OnBoardUpdateFailed.Remove(*this, &PreviousLadderController::BoardUpdatedFailedHandler);
        ladders->OnBoardUpdateFailed.Add(*this, &PreviousLadderController::BoardUpdatedFailedHandler);
    }
    auto& collection = MetaServices::Profile().RewardsCollection().ValueChangedEvent;
    collection.RemoveAll(*this);
    collection.Add(*this, [this](const auto&, const auto&) { RewardsCollectionChangedHandler(); });
    // Comes last, since it uses the timer manager and its answer arrives through the listeners
    // attached above.
    UpdateLaddersBoardStatuses();
}

void PreviousLadderController::Release() {
    AbstractLadderController::Release();
    if (Game::uiManager)
        Game::uiManager->RemoveCloseListener<LadderWindow>(*this, &PreviousLadderController::OnWindowClose);
    if (ILadderManager* ladders = MetaServices::Ladders()) {
        ladders->OnUserBoardsStatusesUpdated.RemoveAll(*this);
        ladders->OnUserBoardsStatusesUpdateFailed.RemoveAll(*this);
        ladders->OnBoardUpdated.RemoveAll(*this);
        ladders->OnBoardUpdateFailed.RemoveAll(*this);
    }
    MetaServices::Profile().RewardsCollection().ValueChangedEvent.RemoveAll(*this);
    rewardHintRoutine.Stop();
}

bool PreviousLadderController::IsPreviousLadderResultsCalculating(std::uint32_t eventId) const {
    // Answers from the status stored by the last update, without looking at the clock; an event
    // without a previous ladder gives false.
    const LadderData* ladder = previousEventsLadders.Find(eventId);
    return ladder && ladder->Status == LadderStatus::Calculating;
}

bool PreviousLadderController::HasAvailableRewardForPreviousLadder(std::uint32_t eventId) const {
    const LadderData* ladder = previousEventsLadders.Find(eventId);
    return ladder && ladder->ActualRewardStatus == LadderRewardStatus::Available;
}

// ---- statuses and boards ----

void PreviousLadderController::UpdateLaddersBoardStatuses() {
    // Stops the pending timers before asking for new statuses. The board timers are keyed by event
    // id, so they are reset while the map still lists those events; the answer clears the map and
    // sets timers anew.
    timerManager->ResetTimer(TimerType::LaddersBoardsStatusesUpdate, 0);
    for (const auto& [eventId, ladder] : previousEventsLadders)
        timerManager->ResetTimer(TimerType::LadderBoardUpdate, eventId);
    if (ILadderManager* ladders = MetaServices::Ladders()) ladders->LoadUserBoardsStatuses(BoardsLimit, 0);
}

LadderStatus PreviousLadderController::StatusOf(const std::string& boardId, std::int64_t endTime) const {
    ILadderManager* ladders = MetaServices::Ladders();
    // The service's word that a board is calculated comes before the clock; an unknown end, given
    // as 0, does not count as passed.
    if (ladders && ladders->IsBoardCalculated(boardId)) return LadderStatus::FinalResults;
    if (endTime != 0 && MetaServices::Now() >= endTime) return LadderStatus::Calculating;
    return LadderStatus::Live;
}

void PreviousLadderController::UserBoardsStatusesUpdatedHandler() {
    ILadderManager* ladders = MetaServices::Ladders();
    const auto* schedule = MetaServices::Config<Configs::EventsActivitiesScheduleConfigEntity>();
    if (!ladders || !schedule) return;
    // Clearing comes after the early return, so a missing service or schedule keeps the ladders
    // already held.
    previousEventsLadders.Clear();
    // Read once, so that the boards in the loop and the next finish time are measured against the
    // same moment.
    const std::int64_t now = MetaServices::Now();
    for (const std::string& boardId : ladders->GetUserBoards()) {
        const auto related = schedule->TryGetRelatedActivityInfo(boardId);
        if (!related) {
            log.WithField("boardId", boardId).Error("There is no activity, related to this board");
            continue;
        }
        const auto endTime = ladders->TryGetBoardCalculationStartTime(boardId);
        if (!endTime || now < *endTime) continue;  // only ended boards are previous ladders
        LadderData facts;
        FillFromBalance(facts, related->EventId, related->ActivityId);
        LadderData* held = previousEventsLadders.Find(related->EventId);
        // The highest run of an event wins, whatever order the boards come in: with runs 3, 5 and
        // 4, run 3 is stored, 5 replaces it and 4 is skipped.
        if (held && related->SubActivityId <= held->SubActivityId) continue;
        if (held) {
            // The newer run of the event replaces the older one: the titles of its own activity,
            // the rows and reward as they were until its board loads.
            held->TitleKey = facts.TitleKey;
            held->SubtitleKey = facts.SubtitleKey;
        } else {
            LadderData fresh = facts;
            fresh.MyPlayer = CreateLadderMyPlayer(nullptr);
            // held now points at the stored record, so the lines below fill in a new ladder and a
            // replaced one alike.
            held = &previousEventsLadders.Set(related->EventId, std::move(fresh));
        }
        held->BoardId = boardId;
        held->EventId = related->EventId;
        held->ActivityId = related->ActivityId;
        held->SubActivityId = related->SubActivityId;
        // The end has passed by now, so a non-zero one gives Calculating until the service has the
        // results.
        held->Status = StatusOf(boardId, *endTime);
        held->EventVisualType = facts.EventVisualType;
        held->IsDebugEvent = facts.IsDebugEvent;
    }
    // Done before the boards are fetched and the event is raised, so both already see the default
    // event's entry.
    MergeBeginnersPreviousLadderWithDefault();
    // When the next activity finishes, its board may become a previous ladder, so the statuses are
    // asked for again at that time.
    if (const auto next = schedule->TryGetClosestActivityFinishTime(now)) {
        auto& timer = timerManager->Init(TimerType::LaddersBoardsStatusesUpdate, 0, *next);
        timer.EndTimeEvent.Remove(*this, &PreviousLadderController::UpdateLaddersBoardStatuses);
        timer.EndTimeEvent.Add(*this, &PreviousLadderController::UpdateLaddersBoardStatuses);
    }
    FetchPreviousLaddersBoards();
    PreviousLaddersChangedEvent.Raise();
}

void PreviousLadderController::MergeBeginnersPreviousLadderWithDefault() {
    const auto* events = MetaServices::Config<Configs::EventsConfigEntity>();
    if (!events) return;
    const auto byDefault = events->GetDefaultEvent();
    const auto beginners = events->GetBeginnersEvent();
    if (!byDefault || !beginners) return;
    // After the beginners' event, its ladder also stands in for the default event's as long as
    // that one has no board of its own. The copy keeps the beginners' EventId, so a reward taken
    // through it is reported for the right event.
    const LadderData* beginnersLadder = previousEventsLadders.Find(beginners->id());
    if (!beginnersLadder) return;
    const LadderData* defaultLadder = previousEventsLadders.Find(byDefault->id());
    // An equal BoardId marks an earlier copy. It is overwritten, because the entries are separate
    // values and a board update changes only the beginners' one.
    if (!defaultLadder || defaultLadder->BoardId == beginnersLadder->BoardId)
        previousEventsLadders.Set(byDefault->id(), LadderData(*beginnersLadder));
}

void PreviousLadderController::FetchPreviousLaddersBoards() {
    ILadderManager* ladders = MetaServices::Ladders();
    if (!ladders) return;
    for (const auto& [eventId, ladder] : previousEventsLadders) {
        if (ladders->IsBoardCalculated(ladder.BoardId)) {
            // One calculated board a pass: the walk ends here.
            LoadLadderBoard(ladder.BoardId);
            return;
        }
        // The results are not there yet, so the load waits for a timer.
        ScheduleLadderBoardLoading(eventId, ladder.BoardId);
    }
}

void PreviousLadderController::LoadLadderBoard(const std::string& boardId) {
    if (ILadderManager* ladders = MetaServices::Ladders()) ladders->LoadBoard(boardId, BoardLimit, 0, false);
}

void PreviousLadderController::ScheduleLadderBoardLoading(std::uint32_t eventId, const std::string& boardId) {
    ILadderManager* ladders = MetaServices::Ladders();
    const auto endTime = ladders ? ladders->TryGetBoardCalculationStartTime(boardId) : std::nullopt;
    if (!endTime) return;
    // The load is due when the calculation time has run out: an end of 1000 and a calculation time
    // of 300 give 1300. Without a known end no timer is set.
    auto& timer = timerManager->Init(TimerType::LadderBoardUpdate, eventId, *endTime + ladderCalculationTime);
    // The timer is shared by all runs of an event, and the lambda holds one board's id; a listener
    // left from an older run would load that run's board.
    timer.EndTimeEvent.RemoveAll(*this);
    // The id is captured by value, because the string passed in belongs to a map record that can
    // be cleared before the timer ends.
    timer.EndTimeEvent.Add(*this, [this, boardId] { LoadLadderBoard(boardId); });
}

void PreviousLadderController::BoardUpdatedHandler(const std::string& boardId, bool /*prevResultsOnly*/) {
    const auto* schedule = MetaServices::Config<Configs::EventsActivitiesScheduleConfigEntity>();
    ILadderManager* ladders = MetaServices::Ladders();
    const auto related = schedule ? schedule->TryGetRelatedActivityInfo(boardId) : std::nullopt;
    if (!related || !ladders) {
        log.WithField("boardId", boardId).Error("There is no activity, related to this board");
        return;
    }
    // Updates of the live ladder's board arrive here too. Its event may hold an older run, so the
    // board id has to match as well as the event.
    if (LadderData* held = previousEventsLadders.Find(related->EventId); held && held->BoardId == boardId) {
        // Set before the next line, which hands the whole record over as a copy and assigns the
        // result back; the reward check then reads both the status and the ranked reward.
        held->Status = StatusOf(boardId, ladders->TryGetBoardCalculationStartTime(boardId).value_or(0));
        *held = SetLadderPlayers(*held, ladders->GetBoard(boardId), ladders->GetUserRecord(boardId));
        if (held->MyPlayer.Reward && held->Status == LadderStatus::FinalResults)
            held->ActualRewardStatus = IsRewardTaken(*held, RewardSource::PhaseActivityLadder, held->SubActivityId)
                                           ? LadderRewardStatus::Earned
                                           : LadderRewardStatus::Available;
        else
            held->ActualRewardStatus = LadderRewardStatus::NotAvailable;
        TrySendAnalytics(*held);
    }
    // Carries the new rows and reward status over to the default event's copy of the beginners'
    // ladder.
    MergeBeginnersPreviousLadderWithDefault();
    PreviousLaddersChangedEvent.Raise();
}

void PreviousLadderController::BoardUpdatedFailedHandler(const std::string& boardId, bool /*prevResultsOnly*/) {
    // Only a board that is still held is loaded again. The first match is enough, since the
    // beginners' ladder and its copy share one board.
    for (const auto& [eventId, ladder] : previousEventsLadders) {
        if (ladder.BoardId == boardId) {
            LoadLadderBoard(boardId);
            return;
        }
    }
}

// ---- the window and the reward ----

void PreviousLadderController::OpenPreviousLadderWindow(std::uint32_t eventId) {
    // The id is kept, not a pointer to the ladder, because the map can be rebuilt while the window
    // is open. Closing the window and taking the reward look the ladder up again by it.
    currentEventId = eventId;
    const LadderData* ladder = previousEventsLadders.Find(eventId);
    if (!ladder) {
        log.WithField("eventId", eventId).Error("There is no previous ladder, related to this event");
        return;
    }
    LadderWindow* window = Window();
    if (!window) return;
    ladderWindow = Ref<LadderWindow>(window);
    Scene* scene = Scene::Active();
    window->Init(*this, *ladder, scene ? UiConfigs::RewardSprites(scene->GetResources()) : nullptr);
    // Only a beginners' ladder with a waiting reward is taught, and the pointing is arranged
    // before the window is shown.
    if (ladder->EventVisualType == SvConfigCommon::EventVisualTypeBeginner &&
        ladder->ActualRewardStatus == LadderRewardStatus::Available) {
        PointAtOwnRewardOnceShown(*window, true);
    }
    Game::uiManager->ShowWindow<LadderWindow>();
}

void PreviousLadderController::OnWindowClose() {
    LadderWindow* window = ladderWindow.Get();
    // Empty when another controller opened the window that closed; the listener hears each close
    // of this window type.
    if (!window) return;
    const RewardBoxType boxType = window->PlayerRewardBoxType();
    // The other ladder controllers open this window too, so its animation event must not call this
    // one after the close.
    window->LadderWindowAnimationsComplete.Remove(*this, &PreviousLadderController::OnLadderWindowAnimationsComplete);
    const LadderData* ladder = previousEventsLadders.Find(currentEventId);
    if (ladder && ladder->ActualRewardStatus == LadderRewardStatus::Available && ladder->MyPlayer.Reward)
        TakeLadderReward(boxType, true);
    // Dropped only after the reward is taken, so a collection change during the take still finds
    // the window.
    ladderWindow = {};
}

void PreviousLadderController::TakeLadderReward(RewardBoxType boxType, bool packInLootbox) {
    const LadderData* ladder = previousEventsLadders.Find(currentEventId);
    if (!ladder || !ladder->MyPlayer.Reward || !rewardsController) return;
    // Ends the lesson before the grant, so the list and the wallets are free again. It also runs
    // when a beginners' reward is taken by closing the window.
    if (ladder->EventVisualType == SvConfigCommon::EventVisualTypeBeginner) FinishLadderTutorial();
    CurrencySourceAnalyticInfo info;
    info.EventId = ladder->EventId;
    info.ActivityId = ladder->ActivityId;
    info.Place = ladder->ReportedPlace();
    rewardsController->TakeReward(ladder->MyPlayer.Reward->id(), RewardSource::PhaseActivityLadder,
                                  ladder->SubActivityId, packInLootbox, boxType, info);
}

void PreviousLadderController::RewardsCollectionChangedHandler() {
    for (auto& [eventId, ladder] : previousEventsLadders) {
        // A default event's copy of the beginners' ladder is an entry of its own, so the loop goes
        // on after a match and marks both as Earned.
        if (!ladder.MyPlayer.Reward || ladder.ActualRewardStatus == LadderRewardStatus::Earned) continue;
        if (!IsRewardTaken(ladder, RewardSource::PhaseActivityLadder, ladder.SubActivityId)) continue;
        if (LadderWindow* window = ladderWindow.Get())
            window->UpdatePlayerLadderRewardStatus(LadderRewardStatus::Earned);
        ladder.ActualRewardStatus = LadderRewardStatus::Earned;
    }
}

void PreviousLadderController::OnPlayerAvatarChanged(const std::string&) {
    // Read once and given to each held ladder; the argument itself is not used.
    const std::string avatar = GetPlayerAvatar();
    for (auto& [eventId, ladder] : previousEventsLadders) ladder.MyPlayer.Avatar = avatar;
}

// ---- the beginners' reward lesson ----

void PreviousLadderController::FinishLadderTutorial() {
    // The step is completed only with the first lesson; a later beginners' reward gets false here
    // and reports nothing.
    if (StopPointingAtOwnReward(true)) Game::Analytics().CompleteTutorialStep(TutorialStepKey);
}

}  // namespace Zestory

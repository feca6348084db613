/*
 * Builds the list of runs that the event map shows and keeps track of the one the player has
 * selected. UpdateEvents picks at most one run per event from the config, the schedule and the
 * profile; UpdateCurrentEvent then resolves the selection against that list, so the list has to be
 * filled first. The selected ids live in the profile's local data, and currentEventData is the
 * full record resolved from them. Changes in the profile or the previous ladders, the map gaining
 * focus and the end of a run lead to a rebuild. A pick on the map either selects another run
 * through SetActivity or, for the selected run, first has the lobby collect its rewards.
 */
#include "meta/map/map_controller.h"

#include <algorithm>
#include <optional>

#include "configs/kitchen_configs.h"
#include "core/game.h"
#include "meta/ladders/previous_ladder_controller.h"
#include "meta/lobby/lobby_controller.h"
#include "meta/meta_services.h"
#include "meta/metagame.h"
#include "meta/timers/timer_manager.h"
#include "profile/profile_facade.h"
#include "telemetry/analytics/game_analytics.h"
#include "ui/core/ui_manager.h"
#include "ui/screens/map/map_window.h"
#include "view/catalogues/asset_configs.h"
#include "view/catalogues/visual_catalogues.h"

namespace Zestory {

namespace {

using Meta::Timers::TimerType;
using SvConfigCommon::EventVisualType;

const Configs::EventsActivitiesScheduleConfigEntity* Schedule() {
    return MetaServices::Config<Configs::EventsActivitiesScheduleConfigEntity>();
}

// Null when either the entity or its loaded config is absent. The raw pointer keeps nothing alive,
// so callers use it at once and do not store it.
const SvConfigGame::Events* EventsConfig() {
    const auto* entity = MetaServices::Config<Configs::EventsConfigEntity>();
    return entity && entity->Config() ? entity->Config().get() : nullptr;
}

// The group is the scheduled run, so the same reward id can be open again in a later run. Stage
// activities have no runs and use group 0.
bool IsReceived(std::int64_t rewardId, std::int64_t groupId, SvConfigCommon::RewardSource source) {
    return MetaServices::Profile().RewardsCollection().IsRewardAlreadyReceived(rewardId, groupId, source);
}

// Null while there is no meta game, which is why each caller tests the result.
PreviousLadderController* PreviousLadders() {
    return Game::meta ? &Game::meta->GetPreviousLadderController() : nullptr;
}

MapWindow* Window() { return Game::uiManager ? Game::uiManager->GetWindow<MapWindow>() : nullptr; }

bool IsProgressSource(SvConfigCommon::RewardSource source) {
    return source == SvConfigCommon::RewardSourceStageActivityProgress ||
           source == SvConfigCommon::RewardSourcePhaseActivityProgress;
}

}  // namespace

void MapController::Init(Meta::Timers::TimerManager& timers, LobbyController& lobby) {
    timerManager = &timers;
    lobbyController = &lobby;
    // The order matters: UpdateCurrentEvent searches the list that UpdateEvents fills.
    UpdateEvents();
    UpdateCurrentEvent();
    if (MapWindow* window = Window()) window->Init(*this);

    auto& profile = MetaServices::Profile();
    // Each subscription is removed before it is added, so a repeated Init does not leave two
    // handlers that rebuild twice for one change.
    profile.Events().ValueChangedEvent.RemoveAll(*this);
    profile.Events().ValueChangedEvent.Add(*this, [this](const auto&, const auto&) { RebuildAll(); });
    profile.SimpleTokens().ValueChangedEvent.RemoveAll(*this);
    // Tokens affect what is available, not what is selected, so just the list is rebuilt.
    // currentEventData needs no refresh for this, as IsAvailable reads the tokens on each call.
    profile.SimpleTokens().ValueChangedEvent.Add(*this, [this](const auto&, const auto&) { UpdateEvents(); });
    profile.RewardsCollection().ValueChangedEvent.RemoveAll(*this);
    profile.RewardsCollection().ValueChangedEvent.Add(*this, [this](const auto& now, const auto&) {
        // The new value can be null, and then there is nothing to look through. Otherwise the
        // first progress reward found is enough: one rebuild covers the whole collection, and
        // rewards from other sources cause none.
        if (!now) return;
        for (const auto& reward : now->rewards()) {
            if (!IsProgressSource(reward.source())) continue;
            RebuildAll();
            return;
        }
    });
    if (PreviousLadderController* previous = PreviousLadders()) {
        previous->PreviousLaddersChangedEvent.Remove(*this, &MapController::OnPreviousLaddersChanged);
        previous->PreviousLaddersChangedEvent.Add(*this, &MapController::OnPreviousLaddersChanged);
    }
    if (Game::meta) {
        auto& changed = Game::meta->GetNotificationBadges().ChangedEvent;
        changed.RemoveAll(*this);
        changed.Add(*this, [this] {
            // An unfocused window is left alone.
            if (MapWindow* window = Window(); window && window->IsFocused())
                window->UpdateNotificationBadges(IsNotificationBadgesLocked());
        });
    }
}

void MapController::Release() {
    if (PreviousLadderController* previous = PreviousLadders())
        previous->PreviousLaddersChangedEvent.Remove(*this, &MapController::OnPreviousLaddersChanged);
    auto& profile = MetaServices::Profile();
    profile.Events().ValueChangedEvent.RemoveAll(*this);
    profile.SimpleTokens().ValueChangedEvent.RemoveAll(*this);
    profile.RewardsCollection().ValueChangedEvent.RemoveAll(*this);
    // timerManager is null until Init has run.
    if (timerManager) {
        if (auto* timer = timerManager->GetTimer(TimerType::Event, 0)) timer->EndTimeEvent.RemoveAll(*this);
    }
}

// EventsUpdated is raised inside UpdateEvents, before the selection is resolved again, so its
// listeners still see the earlier currentEventData.
void MapController::RebuildAll() {
    UpdateEvents();
    UpdateCurrentEvent();
}

// The ladder flags are copied into each record by CreateEventData, so the list has to be rebuilt
// before the window can show their new state.
void MapController::OnPreviousLaddersChanged() {
    UpdateEvents();
    MapWindow* window = Window();
    if (window && window->IsFocused()) InitWindowData();
}

void MapController::InitWindowData() {
    if (MapWindow* window = Window()) window->UpdateData(events, GetCurrentActivityId(), GetCurrentSubActivityId());
}

// Time has passed during the pause, and the current run of a phase event depends on
// MetaServices::Now().
void MapController::ApplicationUnpauseHandler() { UpdateEvents(); }

// ---- The list -----------------------------------------------------------------------------------

void MapController::UpdateEvents() {
    // Entries keep the config's order, except that the beginner and default events are held back
    // and decided on after the loop. Debug events never enter the list.
    events.clear();
    std::optional<EventData> beginner;
    std::optional<EventData> byDefault;
    if (const SvConfigGame::Events* config = EventsConfig()) {
        for (const auto& event : config->events()) {
            if (event.isdebug()) continue;
            Choice choice;
            // Phase events follow the schedule, and one with neither a current run nor a waiting
            // reward is simply left out. Stage events follow the player's completed activities
            // instead.
            if (event.Configuration_case() == SvConfigGame::Events::Event::kPhases) {
                if (!ChoosePhaseActivity(event, choice)) continue;
            } else if (!ChooseStageActivity(event, choice)) {
                log.WithField("eventId", event.id()).Error("activity not found");
                return;
            }
            EventData data = CreateEventData(event, *choice.activity, choice.isCompleted, choice.window);
            switch (data.EventVisualType()) {
                case SvConfigCommon::EventVisualTypeBeginner: beginner = std::move(data); break;
                case SvConfigCommon::EventVisualTypeDefault: byDefault = std::move(data); break;
                default: events.push_back(std::move(data)); break;
            }
        }
    }
    if (beginner && byDefault) {
        // Only one of the two is shown. The beginner event stays while the default one is still
        // locked, or while its run is the one last remembered for this player. With run 7
        // remembered, it stays during run 7 even after the default event unlocks; once run 8
        // replaces it, the default event takes its place.
        const bool keepBeginner =
            !byDefault->IsAvailable() ||
            beginner->Activity.SubActivityId == MetaServices::Profile().Local().LastAvailableBeginnerSubActivityId();
        events.push_back(keepBeginner ? *beginner : *byDefault);
    }
    EventsUpdated.Raise();
}

// A run with a reached but untaken reward comes before the current one. If activity 2 is running
// now but the last run of activity 1 still has such a reward, activity 1 is chosen with its own
// past window; once the reward is taken, the next rebuild chooses activity 2. Returns false when
// neither kind exists.
bool MapController::ChoosePhaseActivity(const SvConfigGame::Events::Event& event, Choice& choice) const {
    const auto* schedule = Schedule();
    const std::optional<Configs::ActivityTimeRange> current =
        schedule ? schedule->TryGetCurrentActivityTimeRange(event.id(), MetaServices::Now()) : std::nullopt;
    // The current window is stored before any activity is known, so that the activity matched
    // later in the loop is already paired with it.
    choice = Choice{.window = current.value_or(Configs::ActivityTimeRange{})};
    for (const auto& activity : event.phases().activities()) {
        const std::int64_t lastSub = MetaServices::Profile().Events().GetLastSubActivity(activity.id());
        if (!IsPhaseRewardsReceived(activity, lastSub)) {
            // The run whose rewards wait wins, even when its window has passed.
            std::optional<Configs::ActivityTimeRange> run =
                schedule ? schedule->TryGetActivityTimeRangeById(activity.id(), lastSub) : std::nullopt;
            if (!run) {
                log.WithField("activityId", activity.id())
                    .WithField("subActivityId", lastSub)
                    .Error("User has progress on activity, but there is not schedule for it");
            }
            choice = Choice{.activity = &activity, .window = run.value_or(Configs::ActivityTimeRange{})};
            return true;
        }
        // Only noted, without returning, because an activity further down the list may still have
        // a reward waiting and would take precedence.
        if (current && !choice.activity && activity.id() == current->ActivityId) choice.activity = &activity;
    }
    return choice.activity != nullptr;
}

// Takes the first activity that is not completed or still has an untaken reward. With A finished
// and collected, B finished but uncollected and C open, the choice is B, and after collecting it
// is C. When everything is done, the last activity stands for the event, so it stays on the map.
bool MapController::ChooseStageActivity(const SvConfigGame::Events::Event& event, Choice& choice) const {
    const auto& stages = event.stages().activities();
    // An empty list must stop here, since the fallback below indexes size - 1.
    if (stages.empty()) return false;
    for (const auto& activity : stages) {
        if (!MetaServices::Profile().Events().IsActivityCompleted(activity.id())) {
            choice = Choice{.activity = &activity, .isCompleted = false};
            return true;
        }
        if (!IsStageRewardsReceived(activity)) {
            choice = Choice{.activity = &activity, .isCompleted = true};
            return true;
        }
    }
    choice = Choice{.activity = &stages[stages.size() - 1], .isCompleted = true};
    return true;
}

// Only steps already reached count. With progress 12 and thresholds 5, 10 and 20, the rewards at 5
// and 10 must have been taken while the one at 20 is ignored. Steps without a manual reward never
// hold a run back.
bool MapController::IsPhaseRewardsReceived(const SvConfigGame::Activity& activity, std::int64_t subActivityId) {
    const std::uint32_t progress = MetaServices::Profile().Events().GetActivityProgress(activity.id(), subActivityId);
    for (const auto& step : activity.progress().rewards()) {
        if (step.has_manual() && step.threshold() <= progress &&
            !IsReceived(step.manual().id(), subActivityId, SvConfigCommon::RewardSourcePhaseActivityProgress)) {
            return false;
        }
    }
    return true;
}

// No threshold is compared, unlike for phases: ChooseStageActivity asks this only once the
// activity is completed, and then every manual reward has to be taken.
bool MapController::IsStageRewardsReceived(const SvConfigGame::Activity& activity) {
    for (const auto& step : activity.progress().rewards()) {
        if (step.has_manual() &&
            !IsReceived(step.manual().id(), 0, SvConfigCommon::RewardSourceStageActivityProgress)) {
            return false;
        }
    }
    return true;
}

ProgressInfo MapController::GetActivityProgress(const SvConfigGame::Activity& activity, std::int64_t subActivityId,
                                                EventVisualType visualType) {
    const std::uint32_t progress = MetaServices::Profile().Events().GetActivityProgress(activity.id(), subActivityId);
    // The source has to match the one under which the reward was recorded, or a taken reward would
    // look untaken. Here the event's visual type decides it: kitchen events use the stage source,
    // the others the phase source.
    const auto source = visualType == SvConfigCommon::EventVisualTypeKitchen
                            ? SvConfigCommon::RewardSourceStageActivityProgress
                            : SvConfigCommon::RewardSourcePhaseActivityProgress;
    ProgressInfo info;
    for (const auto& step : activity.progress().rewards()) {
        // Overwritten on each step, so the last threshold remains; this relies on the steps being
        // in ascending order. Without steps it stays 0.
        info.MaxProgress = step.threshold();
        // Testing the flag first makes a false result stick: a later reward that was taken cannot
        // turn it back to true.
        if (info.IsAllRewardsReceived && step.threshold() <= progress && step.has_manual()) {
            info.IsAllRewardsReceived = IsReceived(step.manual().id(), subActivityId, source);
        }
    }
    // Progress beyond the road is cut to its end: 25 points on a road that ends at 20 show as 20
    // of 20.
    info.CurrentProgress = std::min(progress, info.MaxProgress);
    return info;
}

EventData MapController::CreateEventData(const SvConfigGame::Events::Event& event,
                                         const SvConfigGame::Activity& activity, bool isCompleted,
                                         const Configs::ActivityTimeRange& window) const {
    EventData data;
    data.EventId = event.id();
    data.EventRequiredSimpleTokens.assign(event.requiredsimpletokens().begin(), event.requiredsimpletokens().end());
    data.IsDebug = event.isdebug();
    data.EventVisual = event.visual();

    ActivityData& a = data.Activity;
    a.ActivityId = activity.id();
    a.SubActivityId = window.SubActivityId;
    a.StartTime = window.StartTime;
    a.FinishTime = window.FinishTime;
    a.IsCompleted = isCompleted;
    a.ActivityRequiredSimpleTokens.assign(activity.requiredsimpletokens().begin(),
                                          activity.requiredsimpletokens().end());
    a.Visual.VisualInfo = activity.visual();
    const auto& list = Configs::EventsConfigEntity::Activities(event);
    a.Visual.ActivityCount = list.size();
    for (int i = 0; i < list.size(); ++i) {
        if (list[i].id() == activity.id()) {
            a.Visual.ActivityNumber = i + 1;
            break;
        }
    }
    // Without the controller the three flags keep their default of false.
    if (const PreviousLadderController* previous = PreviousLadders()) {
        a.PreviousLadder.IsRewardAvailable = previous->HasAvailableRewardForPreviousLadder(data.EventId);
        a.PreviousLadder.IsResultsCalculating = previous->IsPreviousLadderResultsCalculating(data.EventId);
        a.PreviousLadder.HasPlayerPlace = previous->HasPreviousLadderResults(data.EventId);
    }
    // Needs data.EventVisual to be set already, because the visual type selects the reward source.
    a.Progress = GetActivityProgress(activity, window.SubActivityId, data.EventVisualType());

    // Has to be done before IsNewEvent is worked out below, since IsFullyAvailable reads
    // IsComingSoon.
    if (const Configs::KitchenConfig* visuals = MetaServices::KitchenVisuals()) {
        data.IsComingSoon = visuals->IsKitchenComingSoon(activity.kitchenid());
    }
    if (const auto* kitchens = MetaServices::Config<Configs::KitchenConfigEntity>()) {
        data.KitchenName = kitchens->GetKitchenName(activity.kitchenid());
    }
    // Compared with the selection held while the record is being built; the flag in a finished
    // record does not follow later changes of the selection.
    const bool isSelected = data.EventId == currentEventData.EventId &&
                            a.ActivityId == currentEventData.Activity.ActivityId &&
                            a.SubActivityId == currentEventData.Activity.SubActivityId;
    // New means that the player could enter the run, but has not selected it, has not been
    // recorded as choosing it and has no progress in it. The record is kept per run, so a later
    // run of the same activity can be new again.
    data.IsNewEvent = data.IsFullyAvailable() && !isSelected && !data.IsDebug &&
                      !MetaServices::Profile().Local().IsSingletimeHappened(Profile::SingleTimeType::EventChoose,
                                                                            a.ActivityId, a.SubActivityId) &&
                      a.Progress.CurrentProgress == 0;
    return data;
}

// The selection is looked at first because it may no longer be in the list. The match is by
// activity alone, whatever the run. An unknown id gives an empty record, which callers can
// recognise with IsResolved.
EventData MapController::GetEventData(std::uint32_t activityId) const {
    if (currentEventData.Activity.ActivityId == activityId) return currentEventData;
    for (const auto& data : events) {
        if (data.Activity.ActivityId == activityId) return data;
    }
    return {};
}

// ---- The map screen and its timer ---------------------------------------------------------------

void MapController::InitTimer() {
    // One timer serves the whole list and is set to the nearest finish still ahead. With now at
    // 100 and finishes at 0, 90, 150 and 300, it is set to 150; stage events, whose finish is 0,
    // never qualify. If nothing lies ahead, the timer is not set.
    const std::int64_t now = MetaServices::Now();
    std::optional<std::int64_t> earliest;
    for (const auto& data : events) {
        const std::int64_t finish = data.Activity.FinishTime;
        if (finish > now && (!earliest || finish < *earliest)) earliest = finish;
    }
    if (earliest) timerManager->Init(TimerType::Event, 0, *earliest);
}

// The list is rebuilt first because both the window's data and the timer's finish time are taken
// from it. The timer is looked up only after InitTimer has had the chance to set it.
void MapController::FocusMapWindow() {
    UpdateEvents();
    InitWindowData();
    InitTimer();
    if (auto* timer = timerManager->GetTimer(TimerType::Event, 0)) {
        // Removing first keeps a second focus without an unfocus in between from adding the
        // handler twice.
        timer->EndTimeEvent.Remove(*this, &MapController::OnEventTimerEnd);
        timer->EndTimeEvent.Add(*this, &MapController::OnEventTimerEnd);
    }
    if (MapWindow* window = Window()) window->StartTutorialRoutine();
}

void MapController::UnfocusMapWindow() {
    if (auto* timer = timerManager->GetTimer(TimerType::Event, 0)) {
        // The handler is taken off before the reset, so nothing the reset does can call back into
        // the map.
        timer->EndTimeEvent.Remove(*this, &MapController::OnEventTimerEnd);
        timerManager->ResetTimer(TimerType::Event, 0);
    }
    if (MapWindow* window = Window()) window->StopTutorialRoutine();
}

// The run that has just ended is no longer later than now, so InitTimer moves on to the next
// finish in the rebuilt list.
void MapController::OnEventTimerEnd() {
    UpdateEvents();
    InitWindowData();
    InitTimer();
    if (MapWindow* window = Window()) window->StartTutorialRoutine();
}

void MapController::OpenPreviousLadder(std::uint32_t eventId) {
    if (PreviousLadderController* previous = PreviousLadders()) previous->OpenPreviousLadderWindow(eventId);
}

// Goes from activity to kitchen to icon, and gives null if either config is absent. The local
// named events is the config entity and hides the member list of the same name.
std::shared_ptr<const Sprite> MapController::GetKitchenFooterIcon(std::uint32_t activityId) {
    const auto* events = MetaServices::Config<Configs::EventsConfigEntity>();
    const Configs::KitchenConfig* visuals = MetaServices::KitchenVisuals();
    return events && visuals ? visuals->GetKitchenMapFooterIcon(events->GetKitchenId(activityId)) : nullptr;
}

MapBanner MapController::GetMapBanner(const std::string& bannerName) {
    const Configs::EventsConfig* visuals = MetaServices::EventVisuals();
    // Without the visual config the name is still passed back, with both sprites empty.
    if (!visuals) return MapBanner{.BannerName = bannerName};
    const auto banner = visuals->GetBanner(bannerName);
    return MapBanner{.BannerName = bannerName, .Banner = banner.MapBanner, .BannerSmall = banner.MapBannerSmall};
}

void MapController::BlockUIInput(bool block) {
    // The hook may be unset, and then the call does nothing.
    if (Game::setActiveUiInputBlocker) Game::setActiveUiInputBlocker(block);
}

bool MapController::IsNotificationBadgesLocked() const {
    return Game::meta && Game::meta->GetNotificationBadges().IsBadgesLocked();
}

// ---- The selection ------------------------------------------------------------------------------

std::uint32_t MapController::GetCurrentEventId() const { return MetaServices::Profile().Local().CurrentEventId(); }
// These getters read the stored ids, not currentEventData, so they can name a selection that has
// not been resolved.
std::uint32_t MapController::GetCurrentActivityId() const {
    return MetaServices::Profile().Local().CurrentActivityId();
}
std::int64_t MapController::GetCurrentSubActivityId() const {
    return MetaServices::Profile().Local().CurrentSubActivityId();
}

// All three ids have to match, since the same activity can return in a later run. The comparison
// is with the resolved record, not with the ids in the profile.
bool MapController::IsCurrentEvent(const EventData& data) const {
    return data.EventId == currentEventData.EventId &&
           data.Activity.ActivityId == currentEventData.Activity.ActivityId &&
           data.Activity.SubActivityId == currentEventData.Activity.SubActivityId;
}

void MapController::UpdateCurrentEvent() {
    // Cleared first, so that if nothing below succeeds the record is left unresolved instead of
    // still describing the old run.
    currentEventData = EventData{};
    const std::uint32_t storedActivity = GetCurrentActivityId();
    const std::int64_t storedSub = GetCurrentSubActivityId();
    if (storedActivity != 0) {
        for (const auto& data : events) {
            if (data.Activity.ActivityId == storedActivity && data.Activity.SubActivityId == storedSub) {
                currentEventData = data;
                return;
            }
        }
        // A selection that has left the list still resolves from the balance and the schedule.
        const SvConfigGame::Events* config = EventsConfig();
        const auto* schedule = Schedule();
        // A null config ends the loop before it starts, and control passes to the fallback at the
        // end.
        for (int e = 0; config && e < config->events_size(); ++e) {
            const auto& event = config->events(e);
            const bool isPhases = event.Configuration_case() == SvConfigGame::Events::Event::kPhases;
            for (const auto& activity : Configs::EventsConfigEntity::Activities(event)) {
                if (activity.id() != storedActivity) continue;
                if (isPhases) {
                    auto run =
                        schedule ? schedule->TryGetActivityTimeRangeById(storedActivity, storedSub) : std::nullopt;
                    // Without a schedule entry the run has no window to build from, so the search
                    // goes on; if nothing else matches, the first available event is selected
                    // instead.
                    if (!run) continue;
                    currentEventData = CreateEventData(event, activity, false, *run);
                } else {
                    // Completion is read from the profile here, because this record does not come
                    // from ChooseStageActivity, which would otherwise have determined it.
                    const bool completed = MetaServices::Profile().Events().IsActivityCompleted(storedActivity);
                    currentEventData = CreateEventData(event, activity, completed, Configs::ActivityTimeRange{});
                }
                return;
            }
        }
    }
    SetFirstAvailableActivity();
}

// Replaces the stored selection with the first entry in list order that the player can enter. If
// there is none, the profile keeps its ids and currentEventData stays empty. EventChangedEvent is
// not raised here; SetActivity does that itself.
void MapController::SetFirstAvailableActivity() {
    if (!EventsConfig()) return;  // no balance yet: its absence has been reported already
    auto first = std::find_if(events.begin(), events.end(), [](const EventData& d) { return d.IsFullyAvailable(); });
    if (first == events.end()) {
        log.Error("There are no activities, available for player!");
        return;
    }
    auto& local = MetaServices::Profile().Local();
    local.SetCurrentActivity(first->EventId, first->Activity.ActivityId, first->Activity.SubActivityId);
    // Remembering the run is what lets UpdateEvents keep showing this beginner event after the
    // default one has unlocked.
    if (first->EventVisualType() == SvConfigCommon::EventVisualTypeBeginner) {
        local.SetLastAvailableBeginnerSubActivityId(first->Activity.SubActivityId);
    }
    Game::Analytics().EventChanged(first->EventId, first->Activity.ActivityId);
    currentEventData = *first;
}

void MapController::SetActivity(std::uint32_t eventId, std::uint32_t activityId, std::int64_t subActivityId) {
    // Has to be compared before the new ids are stored, or nothing would ever differ. A change of
    // run within the same activity is not reported.
    if (eventId != GetCurrentEventId() || activityId != GetCurrentActivityId()) {
        Game::Analytics().EventChanged(eventId, activityId);
    }
    auto& local = MetaServices::Profile().Local();
    local.SetCurrentActivity(eventId, activityId, subActivityId);
    // Reads the ids just stored, so it must follow SetCurrentActivity. If they cannot be resolved,
    // it may select another event, which is why the code below uses currentEventData and not the
    // arguments.
    UpdateCurrentEvent();
    if (currentEventData.IsResolved() &&
        currentEventData.EventVisualType() == SvConfigCommon::EventVisualTypeBeginner) {
        local.SetLastAvailableBeginnerSubActivityId(currentEventData.Activity.SubActivityId);
    }
    // Raised last, so that listeners find both the profile and currentEventData already updated.
    EventIdChangedEvent.Raise();
    EventChangedEvent.Raise(currentEventData);
}

void MapController::ChangeActivity(std::uint32_t eventId, std::uint32_t activityId, std::int64_t subActivityId) {
    const bool same = eventId == GetCurrentEventId() && activityId == GetCurrentActivityId() &&
                      subActivityId == GetCurrentSubActivityId();
    // Picking the selected run again raises no events, but the window still closes.
    if (!same) SetActivity(eventId, activityId, subActivityId);
    if (MapWindow* window = Window()) window->Close();
}

void MapController::CheckRewardsAndChangeActivity(std::uint32_t eventId, std::uint32_t activityId,
                                                  std::int64_t subActivityId) {
    const bool isSelected = eventId == GetCurrentEventId() && activityId == GetCurrentActivityId() &&
                            subActivityId == GetCurrentSubActivityId();
    // With nothing resolved there is no run to collect from: the pick only selects.
    if (isSelected && currentEventData.IsResolved() &&
        currentEventData.EventVisualType() != SvConfigCommon::EventVisualTypeKitchen) {
        // The lobby may call back later, when this controller may be gone. The callback therefore
        // holds a Ref and tests it instead of capturing this.
        Ref<MapController> self(*this);
        lobbyController->TryCollectRewardsFromFinishedActivity([self] {
            if (self) self->TryEnterNextActivity();
        });
        return;
    }
    ChangeActivity(eventId, activityId, subActivityId);
}

// Taking a progress reward rebuilds the list, so the event's entry may by now be its next run. If
// it is still the same run, ChangeActivity only closes the window; if the event has left the list,
// nothing happens.
void MapController::TryEnterNextActivity() {
    for (const auto& data : events) {
        if (data.EventId == currentEventData.EventId) {
            ChangeActivity(data.EventId, data.Activity.ActivityId, data.Activity.SubActivityId);
            // Leaving at once matters: listeners to the change may rebuild the list that this loop
            // is walking through.
            return;
        }
    }
}

// Moves the selection from an ended beginner run to the run now listed for the same event. It
// holds back while a reward of the activity or its ladder is waiting, and before the finish time.
// With a finish at 500, a call at 499 does nothing, while one at 500 goes on.
void MapController::TryUpdateBeginnerActivity(bool isAnyActivityRewardAvailable, bool isLadderRewardAvailable) {
    if (!currentEventData.IsResolved()) return;  // no run is selected, so none has ended
    if (isAnyActivityRewardAvailable || isLadderRewardAvailable) return;
    if (currentEventData.EventVisualType() != SvConfigCommon::EventVisualTypeBeginner) return;
    if (MetaServices::Now() < currentEventData.Activity.FinishTime) return;
    for (const auto& data : events) {
        // When a default event is open to the player, the selection is left where it is.
        if (!data.IsDebug && data.EventVisualType() == SvConfigCommon::EventVisualTypeDefault &&
            data.IsFullyAvailable()) {
            return;
        }
    }
    for (const auto& data : events) {
        if (data.EventId != currentEventData.EventId) continue;
        // If the list still shows the ended run, there is nothing to move to, and SetActivity
        // would only raise its events for no change.
        if (data.Activity.ActivityId != currentEventData.Activity.ActivityId ||
            data.Activity.SubActivityId != currentEventData.Activity.SubActivityId) {
            SetActivity(data.EventId, data.Activity.ActivityId, data.Activity.SubActivityId);
        }
        return;
    }
}

}  // namespace Zestory

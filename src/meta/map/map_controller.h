#pragma once
// The event map: which events the player can see now, each with the one activity run that is
// playable or still has rewards to collect, and which run is selected. The list is rebuilt from
// the balance, the schedule and the game profile whenever one of them may have changed; the
// selection (event, activity, run) lives in the local profile and is resolved against the list.
// Everything the lobby offers refers to the selection.

#include <cstdint>
#include <vector>

#include "base/event.h"
#include "base/lifetime.h"
#include "base/log.h"
#include "configs/event_configs.h"
#include "meta/map/event_data.h"
#include "meta/map/map_actions.h"

namespace Zestory {

class LobbyController;
namespace Meta::Timers {
class TimerManager;
}

class MapController : public IMapActions, public Trackable {
public:
    // The selected run changed (raised before EventChangedEvent).
    Event<> EventIdChangedEvent;
    Event<const EventData&> EventChangedEvent;
    // The list was rebuilt.
    Event<> EventsUpdated;

    void Init(Meta::Timers::TimerManager& timerManager, LobbyController& lobbyController);
    void Release();
    void InitWindowData();
    void ApplicationUnpauseHandler();

    // IMapActions
    void CheckRewardsAndChangeActivity(std::uint32_t eventId, std::uint32_t activityId,
                                       std::int64_t subActivityId) override;
    void OpenPreviousLadder(std::uint32_t eventId) override;
    std::shared_ptr<const Sprite> GetKitchenFooterIcon(std::uint32_t activityId) override;
    MapBanner GetMapBanner(const std::string& bannerName) override;
    void BlockUIInput(bool block) override;
    bool IsNotificationBadgesLocked() const override;

    void UpdateEvents();
    const std::vector<EventData>& ExistingEvents() const { return events; }
    // The selected event when it holds the activity, else the first listed one, else empty.
    EventData GetEventData(std::uint32_t activityId) const;
    void FocusMapWindow();
    void UnfocusMapWindow();

    // The selection.
    std::uint32_t GetCurrentEventId() const;
    std::uint32_t GetCurrentActivityId() const;
    std::int64_t GetCurrentSubActivityId() const;
    EventData GetCurrentEventData() const { return currentEventData; }
    bool IsCurrentEvent(const EventData& eventData) const;
    void UpdateCurrentEvent();
    void SetActivity(std::uint32_t eventId, std::uint32_t activityId, std::int64_t subActivityId);
    void ChangeActivity(std::uint32_t eventId, std::uint32_t activityId, std::int64_t subActivityId);
    void TryEnterNextActivity();
    void TryUpdateBeginnerActivity(bool isAnyActivityRewardAvailable, bool isLadderRewardAvailable);

    // The progress road of an activity run, as the map shows it.
    static ProgressInfo GetActivityProgress(const SvConfigGame::Activity& activity, std::int64_t subActivityId,
                                            SvConfigCommon::EventVisualType visualType);

private:
    struct Choice {
        const SvConfigGame::Activity* activity = nullptr;
        bool isCompleted = false;
        Configs::ActivityTimeRange window;
    };

    bool ChoosePhaseActivity(const SvConfigGame::Events::Event& event, Choice& choice) const;
    // False when the stage list is empty: the rebuild stops there.
    bool ChooseStageActivity(const SvConfigGame::Events::Event& event, Choice& choice) const;
    EventData CreateEventData(const SvConfigGame::Events::Event& event, const SvConfigGame::Activity& activity,
                              bool isCompleted, const Configs::ActivityTimeRange& window) const;
    static bool IsPhaseRewardsReceived(const SvConfigGame::Activity& activity, std::int64_t subActivityId);
    static bool IsStageRewardsReceived(const SvConfigGame::Activity& activity);
    void SetFirstAvailableActivity();
    void InitTimer();
    void OnEventTimerEnd();
    void RebuildAll();
    void OnRewardsChanged();
    void OnPreviousLaddersChanged();

    Logger log{"MapController"};
    Meta::Timers::TimerManager* timerManager = nullptr;
    LobbyController* lobbyController = nullptr;
    std::vector<EventData> events;
    EventData currentEventData;
};

}  // namespace Zestory

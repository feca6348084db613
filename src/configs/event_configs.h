#pragma once
// The live events of the event map with their activities, and the timetable of the activities'
// runs. Every look-up walks the message in configuration order and takes the first match.
// Times are server time in Unix milliseconds, UTC; callers pass the current time in.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "config/game_config/config_events.pb.h"
#include "config/game_config/config_events_activities_schedule.pb.h"
#include "configs/config_entity.h"
#include "schema/config_namespaces.h"

namespace Zestory::Configs {

class EventsConfigEntity : public AbstractConfig<SvConfigGame::Events> {
public:
    EventsConfigEntity();
    ConfigPtr<SvConfigGame::Events::Event> GetEvent(uint32_t eventId) const;
    // Over all events, debug ones included.
    ConfigPtr<SvConfigGame::Activity> GetActivity(uint32_t activityId) const;
    // 0 when no event holds the activity.
    uint32_t GetEventId(uint32_t activityId) const;
    uint32_t GetKitchenId(uint32_t activityId) const;
    uint32_t GetActivityGoal(uint32_t activityId) const;
    bool IsConsequentActivity(uint32_t activityId) const;
    // The localisation key of the activity's name; empty for an unknown activity.
    std::string GetActivityName(uint32_t activityId) const;
    bool IsActiveBoosterAvailable(uint32_t activityId, uint32_t boosterId) const;
    bool IsPassiveBoosterAvailable(uint32_t activityId, uint32_t boosterId) const;
    // The reward of a ladder place (1 is first) of the activity's ladder: the first range that
    // holds the place, else the last range ending in -1; null for place 0 or without a ladder.
    ConfigPtr<SvConfigGame::Reward> GetLadderReward(uint32_t activityId, uint32_t place) const;
    // The first event of that look that is not a test event.
    ConfigPtr<SvConfigGame::Events::Event> GetDefaultEvent() const;
    ConfigPtr<SvConfigGame::Events::Event> GetBeginnersEvent() const;

    // The activities of an event: its phases' or its stages'.
    static const google::protobuf::RepeatedPtrField<SvConfigGame::Activity>& Activities(
        const SvConfigGame::Events::Event& event);

private:
    ConfigPtr<SvConfigGame::Events::Event> FirstOfLook(SvConfigCommon::EventVisualType look) const;
};

// One run of an activity; the empty value is all zeros.
struct ActivityTimeRange {
    uint32_t ActivityId = 0;
    int64_t SubActivityId = 0;
    int64_t StartTime = 0;
    int64_t FinishTime = 0;

    bool operator==(const ActivityTimeRange&) const = default;
};

// The event and activity run that a rating board belongs to.
struct RelatedActivity {
    uint32_t EventId = 0;
    uint32_t ActivityId = 0;
    int64_t SubActivityId = 0;
};

// The schedule's times are fixed UTC instants written "second minute hour day month year"; each
// text is converted once and kept. A text that is not a time logs "cannot parse cron time"
// (field "cronTime") every time it is met, and reads as 0: such a run is never current.
class EventsActivitiesScheduleConfigEntity : public AbstractConfig<SvConfigGame::EventsActivitiesSchedule> {
public:
    EventsActivitiesScheduleConfigEntity();
    int64_t CronToTime(std::string_view cronTime) const;
    // The event's first run whose window holds `now`, both ends included.
    std::optional<ActivityTimeRange> TryGetCurrentActivityTimeRange(uint32_t eventId, int64_t now) const;
    std::optional<ActivityTimeRange> TryGetActivityTimeRangeById(uint32_t activityId, int64_t subActivityId) const;
    std::optional<std::string> GetBoardId(uint32_t activityId, int64_t subActivityId) const;
    std::optional<RelatedActivity> TryGetRelatedActivityInfo(std::string_view boardId) const;
    // The earliest finish of any run that lies after `now`.
    std::optional<int64_t> TryGetClosestActivityFinishTime(int64_t now) const;

private:
    const SvConfigGame::EventsActivitiesSchedule::ScheduleItem* FindRun(uint32_t activityId,
                                                                        int64_t subActivityId) const;
    ActivityTimeRange RangeOf(const SvConfigGame::EventsActivitiesSchedule::ScheduleItem& run) const;

    mutable std::unordered_map<std::string, int64_t> timeCache;
};

}  // namespace Zestory::Configs

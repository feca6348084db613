/*
 * Answers questions about events, their activities and the timetable on which the activities run.
 * One entity finds events and activities by id and reads goals, boosters and ladder rewards from
 * them; the other turns the cron texts of scheduled runs into times and compares them with a
 * moment given by the caller. Both search the current message in its own order and take the first
 * match, except where the closest finish is sought. A miss is reported as null, 0, false, an empty
 * string or nullopt, depending on the return type. Parsed cron texts are kept in a cache that even
 * const look-ups fill.
 */
#include "configs/event_configs.h"

#include <algorithm>
#include <limits>

#include "base/cron_time.h"

namespace Zestory::Configs {

using Schedule = SvConfigGame::EventsActivitiesSchedule;

EventsConfigEntity::EventsConfigEntity() : AbstractConfig("EventsConfigEntity") {}

// An event keeps its activities under either phases or stages, and every activity search here goes
// through this choice. When neither is set, stages() gives protobuf's default instance, so the
// caller gets an empty list and needs no check of its own.
const google::protobuf::RepeatedPtrField<SvConfigGame::Activity>& EventsConfigEntity::Activities(
    const SvConfigGame::Events::Event& event) {
    return event.Configuration_case() == SvConfigGame::Events::Event::kPhases ? event.phases().activities()
                                                                              : event.stages().activities();
}

ConfigPtr<SvConfigGame::Events::Event> EventsConfigEntity::GetEvent(uint32_t eventId) const {
    for (const auto& event : Msg().events()) {
        if (event.id() == eventId) return Share(event);
    }
    return nullptr;
}

// Walks the activities of all events, so an activity id has to be unique across events, not just
// within one; with a duplicate the earlier event wins. GetEventId searches in the same order and
// so names the event that this activity came from.
ConfigPtr<SvConfigGame::Activity> EventsConfigEntity::GetActivity(uint32_t activityId) const {
    for (const auto& event : Msg().events()) {
        for (const auto& activity : Activities(event)) {
            if (activity.id() == activityId) return Share(activity);
        }
    }
    return nullptr;
}

uint32_t EventsConfigEntity::GetEventId(uint32_t activityId) const {
    for (const auto& event : Msg().events()) {
        const auto& activities = Activities(event);
        if (std::any_of(activities.begin(), activities.end(), [&](const auto& a) { return a.id() == activityId; })) {
            return event.id();
        }
    }
    return 0;
}

// 0 stands both for an unknown activity and for one whose kitchen id is unset or 0.
uint32_t EventsConfigEntity::GetKitchenId(uint32_t activityId) const {
    const auto activity = GetActivity(activityId);
    return activity ? activity->kitchenid() : 0;
}

uint32_t EventsConfigEntity::GetActivityGoal(uint32_t activityId) const {
    const auto activity = GetActivity(activityId);
    // progress() may be read without a has_ check: an absent submessage reads as its default
    // instance.
    return activity ? activity->progress().goal() : 0;
}

bool EventsConfigEntity::IsConsequentActivity(uint32_t activityId) const {
    const auto activity = GetActivity(activityId);
    return activity && activity->levels().levelschainorder() == SvConfigCommon::LevelsChainOrderConsequent;
}

std::string EventsConfigEntity::GetActivityName(uint32_t activityId) const {
    const auto activity = GetActivity(activityId);
    return activity ? activity->visual().name() : std::string();
}

bool EventsConfigEntity::IsActiveBoosterAvailable(uint32_t activityId, uint32_t boosterId) const {
    const auto activity = GetActivity(activityId);
    // An activity that lists no available boosters allows none; a missing list does not mean
    // unrestricted.
    if (!activity || !activity->has_levels() || !activity->levels().has_availableboosters()) return false;
    const auto& active = activity->levels().availableboosters().active();
    return std::find(active.begin(), active.end(), boosterId) != active.end();
}

bool EventsConfigEntity::IsPassiveBoosterAvailable(uint32_t activityId, uint32_t boosterId) const {
    const auto activity = GetActivity(activityId);
    if (!activity || !activity->has_levels() || !activity->levels().has_availableboosters()) return false;
    const auto& passive = activity->levels().availableboosters().passive();
    return std::find(passive.begin(), passive.end(), boosterId) != passive.end();
}

// Places count from 1, so 0 gives null. With ranges 1 to 1, 2 to 10 and 11 to -1, place 5 takes
// the second reward by its bounds. Place 40 fits no closed range, since 40 <= -1 is false, and
// takes the third as the fallback. Without an open-ended range, place 40 gives null.
ConfigPtr<SvConfigGame::Reward> EventsConfigEntity::GetLadderReward(uint32_t activityId, uint32_t place) const {
    if (place == 0) return nullptr;
    const auto activity = GetActivity(activityId);
    if (!activity) return nullptr;
    const google::protobuf::RepeatedPtrField<SvConfigGame::Activity::LadderReward>* rewards = nullptr;
    // The two ladder kinds are alternatives with reward lists of the same type, so a pointer to
    // the active list lets one loop serve both. An activity without a ladder has no rewards.
    switch (activity->LadderConfiguration_case()) {
        case SvConfigGame::Activity::kFakeLadder: rewards = &activity->fakeladder().rewards(); break;
        case SvConfigGame::Activity::kLadder: rewards = &activity->ladder().rewards(); break;
        default: return nullptr;
    }
    constexpr int64_t openEnd = -1;
    const SvConfigGame::Reward* fallback = nullptr;
    for (const auto& entry : *rewards) {
        const auto& range = entry.placerange();
        if (range.from() <= int64_t{place} && int64_t{place} <= range.to()) return Share(entry.reward());
        // Only remembered, not returned, because a later entry may still contain the place
        // exactly. If several entries are open-ended, the last one is kept.
        if (range.to() == openEnd) fallback = &entry.reward();
    }
    return Share(fallback);
}

// Debug events are passed over even when they come first, so they never serve as the default or
// beginners' event.
ConfigPtr<SvConfigGame::Events::Event> EventsConfigEntity::FirstOfLook(SvConfigCommon::EventVisualType look) const {
    for (const auto& event : Msg().events()) {
        if (event.visual().eventvisualtype() == look && !event.isdebug()) return Share(event);
    }
    return nullptr;
}

ConfigPtr<SvConfigGame::Events::Event> EventsConfigEntity::GetDefaultEvent() const {
    return FirstOfLook(SvConfigCommon::EventVisualTypeDefault);
}

ConfigPtr<SvConfigGame::Events::Event> EventsConfigEntity::GetBeginnersEvent() const {
    return FirstOfLook(SvConfigCommon::EventVisualTypeBeginner);
}

EventsActivitiesScheduleConfigEntity::EventsActivitiesScheduleConfigEntity()
    : AbstractConfig("EventsActivitiesScheduleConfigEntity") {}

// Returns 0 for a text that does not parse, and callers rely on 0 lying outside the times they
// accept. Only successful parses are cached, so a bad text is parsed and logged again on each
// call.
int64_t EventsActivitiesScheduleConfigEntity::CronToTime(std::string_view cronTime) const {
    const std::string text(cronTime);
    if (const auto cached = timeCache.find(text); cached != timeCache.end()) return cached->second;
    int64_t milliseconds = 0;
    if (!CronTime::TryParse(text, milliseconds)) {
        log.WithField("cronTime", text).Error("cannot parse cron time");
        return 0;
    }
    timeCache.emplace(text, milliseconds);
    return milliseconds;
}

// An end that cannot be parsed arrives here as 0 and is passed on unchanged;
// TryGetCurrentActivityTimeRange filters such ranges, while TryGetActivityTimeRangeById returns
// them as they are.
ActivityTimeRange EventsActivitiesScheduleConfigEntity::RangeOf(const Schedule::ScheduleItem& run) const {
    const int64_t start = CronToTime(run.cronrangespec().start());
    const int64_t finish = CronToTime(run.cronrangespec().finish());
    return {run.activityid(), run.subactivityid(), start, finish};
}

std::optional<ActivityTimeRange> EventsActivitiesScheduleConfigEntity::TryGetCurrentActivityTimeRange(
    uint32_t eventId, int64_t now) const {
    for (const auto& item : Msg().events()) {
        if (item.id() != eventId) continue;
        for (const auto& run : item.schedule()) {
            const auto range = RangeOf(run);
            // Both ends are inclusive: a run from 1000 to 2000 is current at 1000 and at 2000, but
            // not at 2001. The >= 1 tests drop runs with an unparsed end; without them a start of
            // 0 would look like a run that began long ago. The value of now must use the same
            // clock and unit as the parsed times.
            if (range.FinishTime >= now && now >= range.StartTime && range.StartTime >= 1 && range.FinishTime >= 1) {
                return range;
            }
        }
    }
    return std::nullopt;
}

// Both ids must match, since the same activity can be scheduled several times under different
// sub-activity ids. The result is a bare pointer into the current message, so use it before the
// next update and do not store it; the callers here copy what they need at once.
const Schedule::ScheduleItem* EventsActivitiesScheduleConfigEntity::FindRun(uint32_t activityId,
                                                                            int64_t subActivityId) const {
    for (const auto& item : Msg().events()) {
        for (const auto& run : item.schedule()) {
            if (run.activityid() == activityId && run.subactivityid() == subActivityId) return &run;
        }
    }
    return nullptr;
}

std::optional<ActivityTimeRange> EventsActivitiesScheduleConfigEntity::TryGetActivityTimeRangeById(
    uint32_t activityId, int64_t subActivityId) const {
    const auto* run = FindRun(activityId, subActivityId);
    return run ? std::optional(RangeOf(*run)) : std::nullopt;
}

std::optional<std::string> EventsActivitiesScheduleConfigEntity::GetBoardId(uint32_t activityId,
                                                                            int64_t subActivityId) const {
    const auto* run = FindRun(activityId, subActivityId);
    // A run that exists but has an empty board id gives an empty string, which differs from
    // nullopt for an unknown run.
    return run ? std::optional(run->boardid()) : std::nullopt;
}

// The reverse of GetBoardId: it goes from a board back to the event and run that use it. The ids
// are copied into the result, so it does not depend on the message afterwards.
std::optional<RelatedActivity> EventsActivitiesScheduleConfigEntity::TryGetRelatedActivityInfo(
    std::string_view boardId) const {
    for (const auto& item : Msg().events()) {
        for (const auto& run : item.schedule()) {
            if (run.boardid() == boardId) return RelatedActivity{item.id(), run.activityid(), run.subactivityid()};
        }
    }
    return std::nullopt;
}

std::optional<int64_t> EventsActivitiesScheduleConfigEntity::TryGetClosestActivityFinishTime(int64_t now) const {
    constexpr int64_t none = std::numeric_limits<int64_t>::max();
    int64_t closest = none;
    for (const auto& item : Msg().events()) {
        for (const auto& run : item.schedule()) {
            const int64_t finish = CronToTime(run.cronrangespec().finish());
            // At 1500, finishes of 1000, 2000 and 1800 give 1800. The comparison is strict, so a
            // run finishing exactly now is skipped, although TryGetCurrentActivityTimeRange still
            // counts it as current. Start times are not looked at, so runs that have not begun
            // count as well. An unparsed finish of 0 is never later than a non-negative now and
            // drops out.
            if (now < finish && finish < closest) closest = finish;
        }
    }
    // The largest int64_t marks that nothing was found; it must not reach callers as a time, so it
    // becomes nullopt.
    return closest == none ? std::nullopt : std::optional(closest);
}

}  // namespace Zestory::Configs

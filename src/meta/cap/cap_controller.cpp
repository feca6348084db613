/*
 * Init folds the activity's cap settings and the profile's gold count into one CapData snapshot,
 * which the other calls read. The snapshot does not move on by itself: GetTimeLeft notices that
 * the phase is over, rebuilds the snapshot through ReInit and then tells the listeners. Before
 * Init it holds zeros and the time left is 0.
 */
#include "meta/cap/cap_controller.h"

#include "configs/event_configs.h"
#include "meta/meta_services.h"
#include "profile/profile_facade.h"

namespace Zestory {

std::int64_t CapController::GetCapStartTime(std::int64_t now, std::int64_t eventStartMs, std::int64_t durationMs) {
    if (durationMs <= 0) return 0;
    // Steps back by the part of the phase already elapsed: with start 1000, duration 300 and now
    // 1750, 750 % 300 is 150, so the phase began at 1600.
    return now - (now - eventStartMs) % durationMs;
}

std::int64_t CapController::GetCurrentPhase(std::int64_t now, std::int64_t eventStartMs, std::int64_t durationMs) {
    if (durationMs <= 0) return 0;
    return (now - eventStartMs) / durationMs;
}

std::int64_t CapController::GetResetPhase(std::int64_t resetAtMs, std::int64_t eventStartMs, std::int64_t durationMs) {
    if (durationMs <= 0) return 0;
    return (resetAtMs - eventStartMs) / durationMs;
}

void CapController::Init(const EventData& data) {
    eventData = data;
    const std::uint32_t activityId = eventData.Activity.ActivityId;
    const std::int64_t activityStart = eventData.Activity.StartTime;

    std::int64_t duration = 0;
    std::uint32_t threshold = 0;
    if (const auto* events = MetaServices::Config<Configs::EventsConfigEntity>()) {
        if (auto activity = events->GetActivity(activityId); activity && activity->levels().has_goldcapsettings()) {
            duration = activity->levels().goldcapsettings().durationms();
            threshold = activity->levels().goldcapsettings().threshold();
        }
    }
    const std::int64_t start = GetCapStartTime(MetaServices::Now(), activityStart, duration);
    const auto [counted, lastResetAt] = MetaServices::Profile().Events().GetGoldCapData(activityId);
    // The count belongs to the phase of its last reset, so in a later phase it is shown as 0.
    // Without a duration both phases are 0 and the count is kept.
    const bool samePhase = GetCurrentPhase(MetaServices::Now(), activityStart, duration) ==
                           GetResetPhase(lastResetAt, activityStart, duration);
    capData = CapData{
        .Duration = duration, .CurrentValue = samePhase ? counted : 0u, .Threshold = threshold, .StartTime = start};
}

std::int64_t CapController::GetTimeLeft() {
    if (capData.StartTime <= 0 || capData.Duration <= 0) return 0;
    const std::int64_t left = capData.StartTime + capData.Duration - MetaServices::Now();
    if (left <= 0) {
        // Rebuild first, so that listeners already read the new phase.
        ReInit();
        OnCapUpdate.Raise();
    }
    return left;
}

std::string CapController::GetRemainingCapTimeString() {
    return MetaServices::Text("cap_update", {MetaServices::Countdown(GetTimeLeft())});
}

}  // namespace Zestory

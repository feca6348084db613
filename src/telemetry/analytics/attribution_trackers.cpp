/*
 * Connects the analytics fan-out to the attribution SDK. Initialize starts the SDK, takes the
 * attribution it already has and replays the cache; later changes arrive through a callback that
 * stores them and raises OnGetAttributes. Little is forwarded: two properties, a won level that
 * has a token, and two events sent once per local profile, guarded by marks kept in that profile.
 */
#include "telemetry/analytics/attribution_trackers.h"

#include <stdexcept>

#include "profile/local_profile.h"
#include "profile/profile_manager.h"

namespace Zestory::Analytic {

namespace {

// The kind must match exactly: an int32 holding 5 throws just as a missing key does, since no
// conversion is made.
std::uint32_t RequireUint(const AnalyticParams& parameters, std::string_view key) {
    const AnalyticValue* value = parameters.Find(key);
    if (!value || !std::holds_alternative<std::uint32_t>(*value))
        throw std::invalid_argument("attribution: \"" + std::string(key) + "\" is not an unsigned 32-bit integer");
    return std::get<std::uint32_t>(*value);
}

// Null when no manager exists, so callers test the result.
std::shared_ptr<Profile::LocalProfile> Local() {
    auto* manager = ProfileManager::Instance();
    return manager ? manager->GetLocalProfile() : nullptr;
}

}  // namespace

void AttributionAbstractAnalyticTracker::Initialize(IAttributionSdk* sdkObject) {
    sdk = sdkObject;
    if (!sdk) return;
    AttributionConfig config;
    config.appToken = appToken;
    config.environment = GetEnvironment();
    config.logLevel = SdkLogLevel::Error;
    config.sendInBackground = true;
    config.launchDeferredDeepLinks = true;
    // The SDK holds the callback and may call it after the tracker is gone; self then tests false
    // and the data is dropped.
    Ref<AttributionAbstractAnalyticTracker> self(*this);
    config.attributionChanged = [self](const AttributionData& data) {
        if (!self) return;
        self->attributes = data;
        self->OnGetAttributes.Raise(data);
    };
    sdk->Start(std::move(config));
    // Set before ClearCache: while it is false, SetProperty would put the replayed properties back
    // in the cache and LogEvent would send nothing.
    initialized = true;
    attributes = sdk->Attribution();
    ClearCache();
}

void AttributionAbstractAnalyticTracker::SetProperty(std::string_view key, std::string_view value) {
    if (!initialized) return SetPropertyToCache(key, value);
    if (key == "device_token")
        sdk->SetPushToken(value);
    else if (key == "user_id")
        sdk->AddSessionCallbackParameter("user_id", value);
}

AttributionEnvironment AttributionAbstractAnalyticTracker::GetEnvironment() {
    log.Debug("Attribution environment: sandbox");
    return AttributionEnvironment::Sandbox;
}

ZsAttributionAnalyticTracker::ZsAttributionAnalyticTracker(LevelNumberOf levelNumberOf)
    : levelNumberOf(std::move(levelNumberOf)) {
    levelEvents = {
        {2, 3, {{1, "t2xcfo"}, {2, "r4kk9w"}, {3, "7gepd6"}, {4, "9vn1hq"}}},
        {1, 1, {{1, "zemy3f"}, {2, "w6ua2j"}, {3, "c5tow0"}, {4, "x1rbke"}}},
    };
}

AttributionEnvironment ZsAttributionAnalyticTracker::GetEnvironment() {
    log.Debug("Attribution environment: production");
    return AttributionEnvironment::Production;
}

// An empty result means no token: event 1, activity 1, level 2 finds one, level 5 does not.
std::string ZsAttributionAnalyticTracker::GetLevelToken(std::uint32_t eventId, std::uint32_t activityId,
                                                        std::int32_t levelIndex) const {
    for (const auto& entry : levelEvents) {
        if (entry.EventId != eventId || entry.ActivityId != activityId) continue;
        if (auto found = entry.Levels.find(levelIndex); found != entry.Levels.end()) return found->second;
    }
    return {};
}

void ZsAttributionAnalyticTracker::LogEvent(std::string_view eventType, const AnalyticParams* parameters) {
    if (!initialized || !parameters) return;
    if (eventType == "finish_level") {
        // All three ids are read before anything is sent, so a bad one throws with no event
        // tracked and no mark set.
        const std::uint32_t activityId = RequireUint(*parameters, "activity_id");
        const std::uint32_t levelId = RequireUint(*parameters, "level_id");
        const std::uint32_t eventId = RequireUint(*parameters, "event_id");
        const AnalyticValue* result = parameters->Find("result");
        const bool won =
            result && std::holds_alternative<std::string>(*result) && std::get<std::string>(*result) == "win";
        // Without a lookup function the number is 0, which has no token in the table, so no level
        // event goes out.
        const std::int32_t levelIndex = levelNumberOf ? levelNumberOf(activityId, levelId) : 0;

        auto local = Local();
        using Profile::SingleTimeType;
        // Sent once per profile for a finished level, won or not. Without a profile it is skipped,
        // while the level token below can still go out.
        if (eventId == defaultEventId && local &&
            !local->IsSingletimeHappened(SingleTimeType::DefaultEventMatchCompletedTracked, 0, 0)) {
            TrackEvent(DefaultEventMatchToken);
            local->AddSingletime(SingleTimeType::DefaultEventMatchCompletedTracked, true);
        }
        const std::string token = GetLevelToken(eventId, activityId, levelIndex);
        if (won && !token.empty()) TrackEvent(token);
    } else if (eventType == "event_progress_reward_earned") {
        auto local = Local();
        using Profile::SingleTimeType;
        // The mark is tested before the event id, so once it is set a missing or wrongly typed id
        // no longer throws.
        if (!local || local->IsSingletimeHappened(SingleTimeType::PhaseRewardReceiveTracked, 0, 0)) return;
        if (RequireUint(*parameters, "event_id") != beginnerEventId) return;
        TrackEvent(BeginnerRewardToken);
        local->AddSingletime(SingleTimeType::PhaseRewardReceiveTracked, true);
    }
}

}  // namespace Zestory::Analytic

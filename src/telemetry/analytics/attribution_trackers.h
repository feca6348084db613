#pragma once
// The install-attribution tracker: starts the attribution service, keeps the attribution data it
// reports, passes the push token and the user id on, and (the game's variant) turns a few game
// events into attribution events by their tokens.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "telemetry/analytics/analytic_manager.h"

namespace Zestory::Analytic {

class AttributionAbstractAnalyticTracker : public AnalyticTrackerAbstract, public Trackable {
public:
    Event<AttributionData> OnGetAttributes;

    // Starts the SDK; ready at once when there is one.
    void Initialize(IAttributionSdk* sdkObject);
    void SetCurrentScreen(std::string_view, std::string_view) override {}
    void SetProperty(std::string_view key, std::string_view value) override;
    virtual AttributionEnvironment GetEnvironment();

    const std::optional<AttributionData>& Attributes() const { return attributes; }
    // The app token of the service, a setting of the build.
    std::string appToken;

protected:
    void TrackEvent(std::string_view token) { sdk->TrackEvent(token); }

    IAttributionSdk* sdk = nullptr;
    Logger log{"Zestory.Analytic.AttributionTracker"};

private:
    std::optional<AttributionData> attributes;
};

struct FinishLevelAttributionData {
    std::uint32_t EventId = 0;
    std::uint32_t ActivityId = 0;
    std::map<std::int32_t, std::string> Levels;  // 1-based level index to event token
};

class ZsAttributionAnalyticTracker final : public AttributionAbstractAnalyticTracker {
public:
    // The level's 1-based number in its activity, from the player's events document.
    using LevelNumberOf = std::function<std::int32_t(std::uint32_t activityId, std::uint32_t levelId)>;

    static constexpr std::string_view DefaultEventMatchToken = "kwrvej";
    static constexpr std::string_view BeginnerRewardToken = "h8lzam";

    explicit ZsAttributionAnalyticTracker(LevelNumberOf levelNumberOf);

    void LogEvent(std::string_view eventType, const AnalyticParams* parameters) override;
    AttributionEnvironment GetEnvironment() override;
    std::string GetLevelToken(std::uint32_t eventId, std::uint32_t activityId, std::int32_t levelIndex) const;

    std::uint32_t beginnerEventId = 4;
    std::uint32_t defaultEventId = 5;
    std::vector<FinishLevelAttributionData> levelEvents;

private:
    LevelNumberOf levelNumberOf;
};

}  // namespace Zestory::Analytic

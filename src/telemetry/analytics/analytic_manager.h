#pragma once
// The analytics fan-out: every event, user property and screen goes to each registered tracker,
// and each tracker translates it for one outside service (sdk.h).
//
// Four trackers, in this order: app metrics, app analytics (with the crash reporter), the social
// network and the game's attribution tracker. A tracker whose service is not ready yet keeps
// events and properties and replays them, events first, once it is. The static operations do
// nothing while no manager exists. Main thread only.

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/event.h"
#include "base/lifetime.h"
#include "base/log.h"
#include "engine/platform/sdk.h"
#include "telemetry/analytics/analytic_params.h"

namespace Zestory::Analytic {

class AnalyticTrackerAbstract {
public:
    virtual ~AnalyticTrackerAbstract() = default;

    // `parameters` is null for an event that carries none.
    virtual void LogEvent(std::string_view eventType, const AnalyticParams* parameters) = 0;
    virtual void SetCurrentScreen(std::string_view screenName, std::string_view screenClass) = 0;
    virtual void SetProperty(std::string_view key, std::string_view value) = 0;
    virtual void FlushEvents() {}

    bool IsInitialized() const { return initialized; }

protected:
    void LogEventToCache(std::string_view eventType, const AnalyticParams* parameters);
    void SetPropertyToCache(std::string_view key, std::string_view value);
    // Replays the cached events through LogEvent, oldest first, then the cached properties.
    void ClearCache();

    bool initialized = false;

private:
    std::deque<std::pair<std::string, std::optional<AnalyticParams>>> eventCache;
    std::deque<std::pair<std::string, std::string>> propertyCache;
};

// Events with their parameters as they are, and one user profile of text attributes.
class ProfileMetricsAnalyticTracker final : public AnalyticTrackerAbstract, public Trackable {
public:
    static constexpr std::string_view ScreenEvent = "set_screen";
    static constexpr std::string_view ScreenNameParam = "screen_name";

    Event<std::string> OnGetProfileMetricsDeviceID;

    // Ready at once when there is an SDK.
    void Initialize(IAppMetricsSdk* sdkObject);
    void LogEvent(std::string_view eventType, const AnalyticParams* parameters) override;
    void SetCurrentScreen(std::string_view screenName, std::string_view screenClass) override;
    void SetProperty(std::string_view key, std::string_view value) override;
    void FlushEvents() override;
    void RequestProfileMetricsDeviceID();

private:
    IAppMetricsSdk* sdk = nullptr;
    TextPairs userProfile;  // every attribute set so far, first setting's position kept
};

// Typed events, user properties, the screen, the user id, and the crash reporter's lines.
class AppAnalyticTracker final : public AnalyticTrackerAbstract, public Trackable {
public:
    static constexpr std::size_t PropertyValueLimit = 36;  // characters the service keeps

    // Asks the SDK to check its dependencies; ready only when it answers "available".
    void Initialize(IAppAnalyticsSdk* sdkObject);
    void LogEvent(std::string_view eventType, const AnalyticParams* parameters) override;
    void SetCurrentScreen(std::string_view screenName, std::string_view screenClass) override;
    void SetProperty(std::string_view key, std::string_view value) override;
    // One crash-report line; kept until the SDK is ready.
    void LogCrashReportEvent(std::string_view message, const AnalyticParams* parameters);
    // The crash reporter once ready, else none: the error appender of the log writes to it.
    ICrashReporter* ReadyCrashReporter() const { return initialized ? &sdk->CrashReporter() : nullptr; }

private:
    void OnDependencies(SdkDependencyStatus status);

    IAppAnalyticsSdk* sdk = nullptr;
    Logger log{"Zestory.Analytic.AppAnalyticTracker"};
    std::deque<std::pair<std::string, std::optional<AnalyticParams>>> crashLines;
};

// Only "levelup" and "social_auth" reach the social network, as its standard events.
class SocialNetworkAnalyticTracker final : public AnalyticTrackerAbstract, public Trackable {
public:
    void Initialize(ISocialNetworkSdk* sdkObject);
    void LogEvent(std::string_view eventType, const AnalyticParams* parameters) override;
    void SetCurrentScreen(std::string_view, std::string_view) override {}
    void SetProperty(std::string_view, std::string_view) override {}

private:
    void Activate();

    ISocialNetworkSdk* sdk = nullptr;
    Logger log{"Zestory.Analytic.SocialNetworkAnalyticTracker"};
};

class AttributionAbstractAnalyticTracker;

struct AnalyticSdks {
    IAppMetricsSdk* appMetrics = nullptr;
    IAppAnalyticsSdk* appAnalytics = nullptr;
    ISocialNetworkSdk* socialNetwork = nullptr;
    IAttributionSdk* attribution = nullptr;
};

class AnalyticManager : public Trackable {
public:
    // Creates and registers the four trackers. `attribution` is the game's attribution tracker,
    // registered last and initialised with `sdks.attribution`.
    AnalyticManager(AnalyticSdks sdks, std::unique_ptr<AttributionAbstractAnalyticTracker> attribution,
                    bool debug = false);
    ~AnalyticManager() override;
    AnalyticManager(const AnalyticManager&) = delete;

    static AnalyticManager* Instance() { return instance; }

    static void LogEvent(std::string_view eventType, const AnalyticParams* parameters);
    static void LogEvent(std::string_view eventType, const AnalyticParams& parameters) {
        LogEvent(eventType, &parameters);
    }
    static void SetProperty(std::string_view key, std::string_view value);
    static void SetCurrentScreeen(std::string_view screenName, std::string_view screenClass);
    static void FlushEvents();

    // The first registered tracker of that kind (a derived kind counts), or none.
    template <class T>
    static T* GetTracker() {
        if (!instance) return nullptr;
        for (auto& tracker : instance->trackers)
            if (auto* found = dynamic_cast<T*>(tracker.get())) return found;
        return nullptr;
    }
    template <class T>
    static bool IsInitialized() {
        if (!instance) return false;
        for (auto& tracker : instance->trackers)
            if (auto* found = dynamic_cast<T*>(tracker.get()); found && found->IsInitialized()) return true;
        return false;
    }

    // Once a frame: applies the attribution data and the metrics device id that arrived.
    void Update();

private:
    static inline AnalyticManager* instance = nullptr;

    std::vector<std::unique_ptr<AnalyticTrackerAbstract>> trackers;
    bool debug;
    bool attributionPending = false;
    std::optional<AttributionData> pendingAttribution;
    std::optional<std::string> pendingDeviceId;
    Logger log{"Zestory.Analytic.AnalyticManager"};
};

// The SDK form of a parameter map: 32-bit integers widen to 64 bits, floats to doubles.
SdkParams ToSdkParams(const AnalyticParams& parameters);

}  // namespace Zestory::Analytic

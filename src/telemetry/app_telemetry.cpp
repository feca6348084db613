/*
 * Connects the platform SDKs to analytics and offers the rest of the program narrow interfaces for
 * the advertising id, crash reports and log shipping. The constructor gives the manager pointers
 * into the caller's SDK bundle, so the bundle must outlive this object. Afterwards Update drives
 * the manager, while upload options reach log appenders through VexoLogManager.
 */
#include "telemetry/app_telemetry.h"

#include "core/game.h"
#include "engine/platform/desktop_sdks.h"
#include "net/services/utility_services.h"
#include "net/vexo.h"
#include "profile/profile_facade.h"
#include "profile/profile_fields.h"
#include "telemetry/analytics/analytic_manager.h"
#include "telemetry/analytics/attribution_trackers.h"
#include "telemetry/logging/log_shipping.h"

namespace Zestory {

namespace {

// The advertising id of the attribution service, as the back-end client wants it.
class AttributionSource final : public IAttributionSource {
public:
    explicit AttributionSource(Analytic::AttributionAbstractAnalyticTracker* tracker) : tracker(tracker) {
        // Without a tracker nothing is subscribed and Attributes stays empty. Otherwise each
        // notification is passed on, reduced to the advertising id.
        if (tracker)
            tracker->OnGetAttributes.Add(
                *this, [this](const AttributionData& data) { OnGetAttributes.Raise(data.advertisingId); });
    }
    std::optional<std::string> Attributes() const override {
        if (!tracker || !tracker->Attributes()) return std::nullopt;
        return tracker->Attributes()->advertisingId;
    }

private:
    Analytic::AttributionAbstractAnalyticTracker* tracker;
};

class CrashReportLog final : public ICrashReportLog {
public:
    bool Ready() const override { return Reporter() != nullptr; }
    void LogLine(std::string_view line) override {
        if (auto* reporter = Reporter()) reporter->Log(line);
    }
    void RecordNonFatal(std::string_view message) override {
        if (auto* reporter = Reporter()) reporter->RecordNonFatal(message);
    }

private:
    // Looked up on each call and not cached, because the reporter may become ready after this
    // object is created. Until then log lines and non-fatal records are dropped.
    static ICrashReporter* Reporter() {
        auto* tracker = Analytic::AnalyticManager::GetTracker<Analytic::AppAnalyticTracker>();
        return tracker ? tracker->ReadyCrashReporter() : nullptr;
    }
};

}  // namespace

AppTelemetry::AppTelemetry(DesktopSdks& sdks) : sdks(sdks) {
    // The level index of a finished level, from the player's events document once it is loaded.
    auto levelNumber = [](std::uint32_t activityId, std::uint32_t levelId) -> std::int32_t {
        // The profile is read when the tracker asks, not when the lambda is created, so telemetry
        // can be constructed before the profile is loaded.
        return std::int32_t(Game::Profile().Events().GetLevelNumber(activityId, levelId));
    };
    auto tracker = std::make_unique<Analytic::ZsAttributionAnalyticTracker>(levelNumber);
    // Taken before the move below, which empties the unique pointer. The manager receives
    // ownership; the attribution source only borrows.
    auto* trackerPointer = tracker.get();
    manager = std::make_unique<Analytic::AnalyticManager>(
        Analytic::AnalyticSdks{&sdks.appMetrics, &sdks.appAnalytics, &sdks.socialNetwork, &sdks.attribution},
        std::move(tracker));
    attribution = std::make_unique<AttributionSource>(trackerPointer);
    crashReports = std::make_shared<CrashReportLog>();
}

AppTelemetry::~AppTelemetry() = default;

ISocialNetworkSdk* AppTelemetry::SocialNetwork() { return &sdks.socialNetwork; }

void AppTelemetry::Update() { manager->Update(); }

std::shared_ptr<ILogShippingAppender> AppTelemetry::MakeLogShipping(HttpClient& http, Loop& loop,
                                                                    const std::filesystem::path& tempFolder) {
    return std::make_shared<Logging::VexoLogAppender>(http, loop, tempFolder);
}

void AppTelemetry::SetLogUploadOptions(const LogUploadOptions& options) {
    VexoLogManager::SetOptions([&](ILogShippingAppender& appender) {
        // Appenders of another type fail the cast and are left unchanged.
        if (auto* shipping = dynamic_cast<Logging::VexoLogAppender*>(&appender))
            shipping->AddBulkSenderOptions(
                {options.ListenerUrl, options.UserAgent, options.Debug, options.Lang, options.SessionToken});
    });
}

}  // namespace Zestory

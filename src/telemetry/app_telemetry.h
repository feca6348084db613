#pragma once
// The game's telemetry for the application's lifetime, as the game host sets it up over the
// desktop forms of the analytics services (JSON lines under the data folder's analytics/): the
// fan-out over them with the game's attribution tracker, the attribution source that the
// back-end client reads, the crash reporter that the log's error appender writes to, and the
// appender that ships the log to the back end's collector.

#include <filesystem>
#include <memory>

#include "base/log_manager.h"

namespace Zestory {
class HttpClient;
class Loop;
class IAttributionSource;
struct LogUploadOptions;
struct DesktopSdks;
class ISocialNetworkSdk;
namespace Analytic {
class AnalyticManager;
}

class AppTelemetry {
public:
    // `sdks` outlives this object.
    explicit AppTelemetry(DesktopSdks& sdks);
    ~AppTelemetry();
    AppTelemetry(const AppTelemetry&) = delete;

    // Once a frame: what the services reported reaches the fan-out.
    void Update();
    // What the referrals service of the back-end client reads the advertising id from.
    IAttributionSource* Attribution() { return attribution.get(); }
    // The crash reporter, for the error appender of the log: ready once the analytics service is.
    std::shared_ptr<ICrashReportLog> CrashReports() { return crashReports; }
    // The social network's SDK, shared by its analytics tracker and the back-end client's login.
    ISocialNetworkSdk* SocialNetwork();

    // The log's shipping appender, made when the log is set up (before this object exists).
    static std::shared_ptr<ILogShippingAppender> MakeLogShipping(HttpClient& http, Loop& loop,
                                                                 const std::filesystem::path& tempFolder);
    // Hands the upload options of a new back-end client to the shipping appender.
    static void SetLogUploadOptions(const LogUploadOptions& options);

private:
    DesktopSdks& sdks;
    std::unique_ptr<Analytic::AnalyticManager> manager;
    std::unique_ptr<IAttributionSource> attribution;
    std::shared_ptr<ICrashReportLog> crashReports;
};

}  // namespace Zestory

#pragma once
// The desktop forms of the outside services of sdk.h. Nothing leaves the machine.
//
// Each tracker writes what it is told as JSON lines in its own size-capped file under the data
// folder's analytics/ ({"time": wall ms, "call": operation, ...}); those files are the record a
// developer reads and the oracle of tests. Sign-in answers "not signed in" and there is no
// advertising id. Answers come on the next frame. (Mail needs no plug-in here: the mailer sends
// through SMTP itself on every platform but the phones.)

#include <filesystem>
#include <string>

#include "base/lifetime.h"
#include "engine/platform/json_lines_file.h"
#include "engine/platform/sdk.h"

namespace Zestory {

class Loop;

// One analytics file with its clock: the shared part of the trackers below.
class SdkRecord {
public:
    SdkRecord(Loop& loop, std::filesystem::path file);
    // Appends {"time", "call", fields...}; `fields` is a JSON object text made by the caller.
    void Write(std::string_view call, const std::string& fieldsJson);
    JsonLinesFile& File() { return file; }

private:
    Loop& loop;
    JsonLinesFile file;
};

class DesktopAppMetrics final : public IAppMetricsSdk, public Trackable {
public:
    DesktopAppMetrics(Loop& loop, std::filesystem::path file, std::string deviceId);
    void ReportEvent(std::string_view name, const SdkParams& params) override;
    void ReportUserProfile(const TextPairs& attributes) override;
    void SendEventsBuffer() override;
    // Gives this installation's device id.
    void RequestDeviceId(std::function<void(std::optional<std::string>, std::string)> done) override;
    SdkRecord record;

private:
    Loop& loop;
    std::string deviceId;
};

class DesktopCrashReporter final : public ICrashReporter {
public:
    DesktopCrashReporter(Loop& loop, std::filesystem::path file) : record(loop, std::move(file)) {}
    void SetCollectionEnabled(bool enabled) override;
    void Log(std::string_view line) override;
    void RecordNonFatal(std::string_view message) override;
    void SetUserId(std::string_view id) override;
    void SetCustomKey(std::string_view key, std::string_view value) override;
    SdkRecord record;

private:
    bool collecting = false;  // nothing is recorded until switched on, as with the real service
};

class DesktopAppAnalytics final : public IAppAnalyticsSdk, public Trackable {
public:
    DesktopAppAnalytics(Loop& loop, const std::filesystem::path& folder);
    // Always available on the next frame.
    void CheckDependencies(std::function<void(SdkDependencyStatus)> done) override;
    void SetCollectionEnabled(bool enabled) override;
    void SetSessionTimeoutMinutes(int minutes) override;
    void SetLogLevel(SdkLogLevel level) override;
    void LogEvent(std::string_view name, const SdkParams& params) override;
    void SetCurrentScreen(std::string_view screenName, std::string_view screenClass) override;
    void SetUserId(std::string_view id) override;
    void SetUserProperty(std::string_view key, std::string_view value) override;
    ICrashReporter& CrashReporter() override { return crashes; }
    SdkRecord record;
    DesktopCrashReporter crashes;

private:
    Loop& loop;
};

// Initialises at once; its login always answers "not signed in".
class DesktopSocialNetwork final : public ISocialNetworkSdk, public Trackable {
public:
    DesktopSocialNetwork(Loop& loop, std::filesystem::path file);
    bool IsInitialized() const override { return initialized; }
    void Initialize(std::function<void()> done) override;
    void ActivateApp() override;
    void LogAppEvent(std::string_view name, const SdkParams& params) override;
    bool IsLoggedIn() const override { return false; }
    void LogIn(const std::vector<std::string>& permissions, std::function<void(std::string)> done) override;
    std::optional<SocialAccessToken> AccessToken() const override { return std::nullopt; }
    void LogOut() override {}
    SdkRecord record;

private:
    Loop& loop;
    bool initialized = false;
};

class DesktopGamesPlatformSignIn final : public IGamesPlatformSignIn, public Trackable {
public:
    explicit DesktopGamesPlatformSignIn(Loop& loop) : loop(loop) {}
    void Initialize(bool) override {}
    void Activate() override {}
    bool IsAuthenticated() const override { return false; }
    void Authenticate(SignInPrompt prompt, std::function<void(SignInStatus)> done) override;
    std::string LocalUserId() const override { return {}; }
    std::string IdToken() const override { return {}; }
    void SignOut() override {}

private:
    Loop& loop;
};

// Records what it is asked to count; no attribution ever arrives, as for an install from no campaign.
class DesktopAttribution final : public IAttributionSdk {
public:
    DesktopAttribution(Loop& loop, std::filesystem::path file) : record(loop, std::move(file)) {}
    void Start(AttributionConfig config) override;
    void TrackEvent(std::string_view eventToken) override;
    void SetPushToken(std::string_view token) override;
    void AddSessionCallbackParameter(std::string_view key, std::string_view value) override;
    std::optional<AttributionData> Attribution() const override { return std::nullopt; }
    SdkRecord record;
};

class DesktopAdvertisingId final : public IAdvertisingId {
public:
    std::optional<std::string> Get() const override { return std::nullopt; }
};

// All of them, as the game host sets them up for the application's lifetime.
struct DesktopSdks {
    DesktopSdks(Loop& loop, const std::filesystem::path& dataFolder, std::string deviceId);

    DesktopAppMetrics appMetrics;
    DesktopAppAnalytics appAnalytics;
    DesktopSocialNetwork socialNetwork;
    DesktopGamesPlatformSignIn gamesPlatform;
    DesktopAttribution attribution;
    DesktopAdvertisingId advertisingId;
};

}  // namespace Zestory

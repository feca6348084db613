#pragma once
// The outside services that a phone build links as SDKs, as small interfaces.
//
// The trackers, the crash-report appender, the social login providers and the mailer are written
// against these. A phone build would put the vendors' SDKs behind them; this desktop client has
// only the honest forms of desktop_sdks.h, which send nothing to anyone. Every callback runs on
// the main thread, never inside the call that asked for it.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace Zestory {

// A typed event parameter, as the analytics services take them.
using SdkValue = std::variant<std::int64_t, double, std::string>;
using SdkParams = std::vector<std::pair<std::string, SdkValue>>;
using TextPairs = std::vector<std::pair<std::string, std::string>>;

// App metrics: events, a profile of text attributes, and a device id of its own.
class IAppMetricsSdk {
public:
    virtual ~IAppMetricsSdk() = default;
    virtual void ReportEvent(std::string_view name, const SdkParams& params) = 0;  // empty: no parameters
    virtual void ReportUserProfile(const TextPairs& attributes) = 0;
    virtual void SendEventsBuffer() = 0;
    // The id, or none with an error text.
    virtual void RequestDeviceId(std::function<void(std::optional<std::string>, std::string)> done) = 0;
};

// The crash reporter that comes with the app-analytics service.
class ICrashReporter {
public:
    virtual ~ICrashReporter() = default;
    virtual void SetCollectionEnabled(bool enabled) = 0;
    virtual void Log(std::string_view line) = 0;
    virtual void RecordNonFatal(std::string_view message) = 0;
    virtual void SetUserId(std::string_view id) = 0;
    virtual void SetCustomKey(std::string_view key, std::string_view value) = 0;
};

enum class SdkDependencyStatus { Available, Unavailable };
enum class SdkLogLevel { Verbose, Debug, Info, Warning, Error };

// App analytics: events with typed parameters, user id and properties, the current screen.
class IAppAnalyticsSdk {
public:
    virtual ~IAppAnalyticsSdk() = default;
    virtual void CheckDependencies(std::function<void(SdkDependencyStatus)> done) = 0;
    virtual void SetCollectionEnabled(bool enabled) = 0;
    virtual void SetSessionTimeoutMinutes(int minutes) = 0;
    virtual void SetLogLevel(SdkLogLevel level) = 0;
    virtual void LogEvent(std::string_view name, const SdkParams& params) = 0;
    virtual void SetCurrentScreen(std::string_view screenName, std::string_view screenClass) = 0;
    virtual void SetUserId(std::string_view id) = 0;
    virtual void SetUserProperty(std::string_view key, std::string_view value) = 0;
    virtual ICrashReporter& CrashReporter() = 0;
};

struct SocialAccessToken {
    std::string token;
    std::string userId;
};

// The social network: two of its standard app events, and its login.
class ISocialNetworkSdk {
public:
    virtual ~ISocialNetworkSdk() = default;
    virtual bool IsInitialized() const = 0;
    virtual void Initialize(std::function<void()> done) = 0;
    virtual void ActivateApp() = 0;
    virtual void LogAppEvent(std::string_view name, const SdkParams& params) = 0;
    virtual bool IsLoggedIn() const = 0;
    // The error text of the login; empty when it succeeded.
    virtual void LogIn(const std::vector<std::string>& permissions, std::function<void(std::string)> done) = 0;
    virtual std::optional<SocialAccessToken> AccessToken() const = 0;
    virtual void LogOut() = 0;
};

enum class SignInPrompt { Never, Once, Always };
enum class SignInStatus { Success, NotSignedIn, Canceled, NetworkError, InternalError };
std::string_view SignInStatusName(SignInStatus status);

// The games platform's sign-in.
class IGamesPlatformSignIn {
public:
    virtual ~IGamesPlatformSignIn() = default;
    virtual void Initialize(bool requestIdToken) = 0;
    virtual void Activate() = 0;
    virtual bool IsAuthenticated() const = 0;
    virtual void Authenticate(SignInPrompt prompt, std::function<void(SignInStatus)> done) = 0;
    virtual std::string LocalUserId() const = 0;
    virtual std::string IdToken() const = 0;
    virtual void SignOut() = 0;
};

struct AttributionData {
    std::string trackerToken;
    std::string advertisingId;
};

enum class AttributionEnvironment { Sandbox, Production };

struct AttributionConfig {
    std::string appToken;
    AttributionEnvironment environment = AttributionEnvironment::Sandbox;
    SdkLogLevel logLevel = SdkLogLevel::Error;
    bool sendInBackground = true;
    bool launchDeferredDeepLinks = true;
    std::function<void(const AttributionData&)> attributionChanged;
};

// Install attribution: where the install came from, and a few marketing events by token.
class IAttributionSdk {
public:
    virtual ~IAttributionSdk() = default;
    virtual void Start(AttributionConfig config) = 0;
    virtual void TrackEvent(std::string_view eventToken) = 0;
    virtual void SetPushToken(std::string_view token) = 0;
    virtual void AddSessionCallbackParameter(std::string_view key, std::string_view value) = 0;
    virtual std::optional<AttributionData> Attribution() const = 0;
};

// The phone's advertising id; none where the platform has none.
class IAdvertisingId {
public:
    virtual ~IAdvertisingId() = default;
    virtual std::optional<std::string> Get() const = 0;
};

struct PluginMail {
    std::string host;
    std::string subject;
    std::string body;
    std::string sender;
    std::string password;
    std::vector<std::string> to;
    std::vector<std::filesystem::path> attachments;
};

// The phone's mail plug-in; it answers with one state text, "mail sent" on success.
class IMailPlugin {
public:
    static constexpr std::string_view SentState = "mail sent";
    virtual ~IMailPlugin() = default;
    virtual void SendMail(PluginMail mail, std::function<void(std::string)> done) = 0;
};

}  // namespace Zestory

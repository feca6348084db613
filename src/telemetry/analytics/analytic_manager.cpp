/*
 * Passes the game's events and user properties on to several analytics SDKs. Static calls on the
 * manager reach the current instance, which hands them to each tracker in turn; a tracker whose
 * SDK is not ready caches them and replays them once it is. Each tracker converts the parameters
 * to what its SDK takes and may filter or rename events. The device id and attribution data arrive
 * through callbacks that only store them, and Update publishes them later, so it has to be called
 * regularly.
 */
#include "telemetry/analytics/analytic_manager.h"

#include <fmt/format.h>

#include "base/log_manager.h"
#include "net/app_storage.h"
#include "telemetry/analytics/attribution_trackers.h"
#include "telemetry/analytics/game_analytics.h"

namespace Zestory::Analytic {

namespace {

// The first `limit` characters of UTF-8 text, never cutting a character in two.
std::string FirstCharacters(std::string_view text, std::size_t limit) {
    // A byte of the form 10xxxxxx continues a character, so only the other bytes are counted. With
    // limit 1, "éa" is C3 A9 61: C3 is counted, A9 skipped, and at 61 the limit is reached, which
    // returns the two bytes of "é".
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (count == limit) return std::string(text.substr(0, i));
            ++count;
        }
    }
    return std::string(text);
}

// Replaces the value of a known key in place and appends a new key, so the list holds one pair per
// key in order of first use.
void SetPair(TextPairs& pairs, std::string_view key, std::string_view value) {
    for (auto& [k, v] : pairs)
        if (k == key) {
            v = value;
            return;
        }
    pairs.emplace_back(std::string(key), std::string(value));
}

}  // namespace

// Narrows the game's value kinds to text, double and 64-bit integer, keeping the order of the
// parameters. A missing value becomes empty text and a flag becomes its text form.
SdkParams ToSdkParams(const AnalyticParams& parameters) {
    SdkParams result;
    for (const auto& [key, value] : parameters) {
        struct Visitor {
            SdkValue operator()(NoValue) const { return std::string(); }
            SdkValue operator()(const std::string& text) const { return text; }
            SdkValue operator()(bool flag) const { return std::string(BoolText(flag)); }
            SdkValue operator()(double number) const { return number; }
            SdkValue operator()(float number) const { return double(number); }
            SdkValue operator()(std::int32_t number) const { return std::int64_t(number); }
            // Widened to 64 bits, so 4294967295 stays positive.
            SdkValue operator()(std::uint32_t number) const { return std::int64_t(number); }
            SdkValue operator()(std::int64_t number) const { return number; }
        };
        result.emplace_back(key, std::visit(Visitor{}, value));
    }
    return result;
}

// --- the cache every tracker shares ---

void AnalyticTrackerAbstract::LogEventToCache(std::string_view eventType, const AnalyticParams* parameters) {
    // Copies the parameters, since the caller's pointer need not outlive the call. A null pointer
    // is kept as nullopt, apart from an empty list, so the replay passes null again.
    eventCache.emplace_back(std::string(eventType),
                            parameters ? std::optional<AnalyticParams>(*parameters) : std::nullopt);
}

void AnalyticTrackerAbstract::SetPropertyToCache(std::string_view key, std::string_view value) {
    propertyCache.emplace_back(std::string(key), std::string(value));
}

// Replays the cached events in order, then the properties. The tracker must already be marked
// initialised, or LogEvent and SetProperty would put everything back in the cache.
void AnalyticTrackerAbstract::ClearCache() {
    // Moved out before the loop, so that an event cached during the replay cannot grow the list
    // being walked.
    auto events = std::move(eventCache);
    eventCache.clear();
    for (const auto& [name, parameters] : events) LogEvent(name, parameters ? &*parameters : nullptr);
    auto properties = std::move(propertyCache);
    propertyCache.clear();
    for (const auto& [key, value] : properties) SetProperty(key, value);
}

// --- app metrics ---

void ProfileMetricsAnalyticTracker::Initialize(IAppMetricsSdk* sdkObject) {
    sdk = sdkObject;
    // Without an SDK the tracker stays uninitialised and goes on caching.
    initialized = sdk != nullptr;
    if (initialized) ClearCache();
}

void ProfileMetricsAnalyticTracker::LogEvent(std::string_view eventType, const AnalyticParams* parameters) {
    if (!initialized) return LogEventToCache(eventType, parameters);
    sdk->ReportEvent(eventType, parameters ? ToSdkParams(*parameters) : SdkParams{});
}

// A screen change is an ordinary event for this service, so it is cached like one before
// initialisation; the screen class is not used.
void ProfileMetricsAnalyticTracker::SetCurrentScreen(std::string_view screenName, std::string_view) {
    const AnalyticParams parameters{{std::string(ScreenNameParam), std::string(screenName)}};
    LogEvent(ScreenEvent, &parameters);
}

void ProfileMetricsAnalyticTracker::SetProperty(std::string_view key, std::string_view value) {
    if (!initialized) return SetPropertyToCache(key, value);
    // The tracker keeps the properties set so far and reports the whole set at each change.
    SetPair(userProfile, key, value);
    sdk->ReportUserProfile(userProfile);
}

void ProfileMetricsAnalyticTracker::FlushEvents() {
    if (sdk) sdk->SendEventsBuffer();
}

void ProfileMetricsAnalyticTracker::RequestProfileMetricsDeviceID() {
    if (!sdk) return;
    // The reply may come after the tracker is gone, so the callback holds a Ref and tests it
    // first. A reply with an error or without an id raises nothing.
    Ref<ProfileMetricsAnalyticTracker> self(*this);
    sdk->RequestDeviceId([self](std::optional<std::string> id, const std::string& error) {
        if (self && id && error.empty()) self->OnGetProfileMetricsDeviceID.Raise(*id);
    });
}

// --- app analytics and the crash reporter ---

void AppAnalyticTracker::Initialize(IAppAnalyticsSdk* sdkObject) {
    // Having the SDK object is not enough here: the tracker becomes initialised only when the
    // dependency check reports Available.
    sdk = sdkObject;
    if (!sdk) return;
    Ref<AppAnalyticTracker> self(*this);
    sdk->CheckDependencies([self](SdkDependencyStatus status) {
        if (self) self->OnDependencies(status);
    });
}

void AppAnalyticTracker::OnDependencies(SdkDependencyStatus status) {
    if (status != SdkDependencyStatus::Available) {
        log.WithField("dependencyStatus", std::int64_t(status))
            .Error("Could not resolve all dependencies of the analytics service");
        // The tracker stays uninitialised, so later events and crash lines keep going to the
        // caches.
        return;
    }
    sdk->SetCollectionEnabled(true);
    sdk->SetSessionTimeoutMinutes(30);
    sdk->SetLogLevel(SdkLogLevel::Warning);
    sdk->CrashReporter().SetCollectionEnabled(true);
    // Set after the SDK is configured and before the replays: the replayed calls test this flag
    // and would otherwise be cached again.
    initialized = true;
    ClearCache();
    // Crash lines have a cache of their own, replayed last and moved out first for the same reason
    // as in ClearCache.
    auto lines = std::move(crashLines);
    crashLines.clear();
    for (const auto& [message, parameters] : lines) LogCrashReportEvent(message, parameters ? &*parameters : nullptr);
}

void AppAnalyticTracker::LogEvent(std::string_view eventType, const AnalyticParams* parameters) {
    if (!initialized) return LogEventToCache(eventType, parameters);
    SdkParams converted;
    if (parameters) {
        for (const auto& [key, value] : *parameters) {
            // These two kinds are caught before the conversion, which would turn them into text.
            if (std::holds_alternative<NoValue>(value) || std::holds_alternative<bool>(value)) {
                log.GetContext()
                    .WithField("type", std::string(ValueKindName(value)))
                    .WithField("name", key)
                    .WithField("value", ValueText(value))
                    .Error("UNSUPPORTED_TYPE");
                // The key still goes out, with 0 as its value, so the rest of the event is not
                // lost.
                converted.emplace_back(key, std::int64_t(0));
                continue;
            }
            // A list of one pair converts to exactly one pair, so front() is valid.
            auto one = ToSdkParams(AnalyticParams{{key, value}});
            converted.push_back(std::move(one.front()));
        }
    }
    sdk->LogEvent(eventType, converted);
}

void AppAnalyticTracker::SetCurrentScreen(std::string_view screenName, std::string_view screenClass) {
    // Unlike events and properties, a screen change before initialisation is dropped, not cached.
    if (initialized) sdk->SetCurrentScreen(screenName, screenClass);
}

void AppAnalyticTracker::SetProperty(std::string_view key, std::string_view value) {
    if (!initialized) return SetPropertyToCache(key, value);
    // The user id sets the identity in both analytics and crash reports, and is not stored as a
    // property.
    if (key == "user_id") {
        sdk->SetUserId(value);
        sdk->CrashReporter().SetUserId(value);
        return;
    }
    // Only the analytics property is cut to the limit; the crash reporter gets the full value.
    sdk->SetUserProperty(key, FirstCharacters(value, PropertyValueLimit));
    sdk->CrashReporter().SetCustomKey(key, value);
}

void AppAnalyticTracker::LogCrashReportEvent(std::string_view message, const AnalyticParams* parameters) {
    if (!initialized) {
        crashLines.emplace_back(std::string(message),
                                parameters ? std::optional<AnalyticParams>(*parameters) : std::nullopt);
        return;
    }
    // A message m with a parameter k of text v gives "message: m, params: { k: v, }"; with null
    // parameters the line ends after the message.
    std::string line = "message: " + std::string(message);
    if (parameters) {
        line += ", params: { ";
        for (const auto& [key, value] : *parameters) line += fmt::format("{}: {}, ", key, ValueText(value));
        line += "}";
    }
    sdk->CrashReporter().Log(line);
}

// --- the social network ---

void SocialNetworkAnalyticTracker::Initialize(ISocialNetworkSdk* sdkObject) {
    sdk = sdkObject;
    if (!sdk) return;
    // The SDK may already be running, in which case there is no callback to wait for.
    if (sdk->IsInitialized()) return Activate();
    Ref<SocialNetworkAnalyticTracker> self(*this);
    sdk->Initialize([self] {
        if (!self) return;
        // The callback carries no result, so success is read from the SDK itself. On failure the
        // tracker stays uninitialised and keeps caching.
        if (self->sdk->IsInitialized())
            self->Activate();
        else
            self->log.Debug("Failed to initialize the social network SDK");
    });
}

// Shared by both ways of getting ready. The flag must be set before ClearCache, or the replay
// would fill the cache again.
void SocialNetworkAnalyticTracker::Activate() {
    sdk->ActivateApp();
    initialized = true;
    ClearCache();
}

void SocialNetworkAnalyticTracker::LogEvent(std::string_view eventType, const AnalyticParams* parameters) {
    // Caching comes before the filter below, so until the SDK is ready events of every name are
    // held, and the unmapped ones are dropped at the replay.
    if (!initialized) return LogEventToCache(eventType, parameters);
    std::string_view standard;
    if (eventType == "levelup")
        standard = "fb_mobile_level_achieved";
    else if (eventType == "social_auth")
        standard = "fb_mobile_complete_registration";
    else
        return;
    // Stands in for null parameters, so the mapping has a list to read.
    const AnalyticParams empty;
    const AnalyticParams& mapped =
        GameAnalytics::SocialNetworkParam::MapToStandardSocialNetworkParams(parameters ? *parameters : empty);
    sdk->LogAppEvent(standard, ToSdkParams(mapped));
}

// --- the fan-out ---

AnalyticManager::AnalyticManager(AnalyticSdks sdks, std::unique_ptr<AttributionAbstractAnalyticTracker> attribution,
                                 bool debug)
    : debug(debug) {
    log.Debug("Initialize AnalyticManager");
    // Set before the trackers start, so static calls made during their initialisation already find
    // this manager. A manager built later takes over.
    instance = this;

    auto metrics = std::make_unique<ProfileMetricsAnalyticTracker>();
    // The plain pointer stays valid after the move, because moving a unique_ptr hands over
    // ownership without moving the object.
    auto* metricsTracker = metrics.get();
    auto app = std::make_unique<AppAnalyticTracker>();
    auto social = std::make_unique<SocialNetworkAnalyticTracker>();
    // Registered before initialising, so a tracker that is ready at once is found by GetTracker.
    trackers.push_back(std::move(metrics));
    metricsTracker->Initialize(sdks.appMetrics);
    auto* appTracker = app.get();
    trackers.push_back(std::move(app));
    appTracker->Initialize(sdks.appAnalytics);
    auto* socialTracker = social.get();
    trackers.push_back(std::move(social));
    socialTracker->Initialize(sdks.socialNetwork);
    if (attribution) {
        auto* attributionTracker = attribution.get();
        trackers.push_back(std::move(attribution));
        attributionTracker->Initialize(sdks.attribution);
        // Picks up attributes already known after Initialize, since the listener added below hears
        // only later ones.
        pendingAttribution = attributionTracker->Attributes();
        attributionPending = pendingAttribution.has_value();
        attributionTracker->OnGetAttributes.Add(*this, [this](const AttributionData& data) {
            // A newer result replaces one that Update has not published yet.
            pendingAttribution = data;
            attributionPending = true;
        });
    }
    // The listener goes in before the request, so a reply given at once is not missed.
    metricsTracker->OnGetProfileMetricsDeviceID.Add(*this, [this](const std::string& id) { pendingDeviceId = id; });
    metricsTracker->RequestProfileMetricsDeviceID();
}

AnalyticManager::~AnalyticManager() {
    // A newer manager may have taken the place already, and destroying the older one must not
    // unset it.
    if (instance == this) instance = nullptr;
}

void AnalyticManager::LogEvent(std::string_view eventType, const AnalyticParams* parameters) {
    // With no manager the event is dropped; caching happens only inside the trackers.
    if (!instance) return;
    for (auto& tracker : instance->trackers) {
        // One tracker's refusal (the attribution tracker's of an event without its ids) must not
        // reach the game or keep the event from the trackers after it.
        try {
            tracker->LogEvent(eventType, parameters);
        } catch (const std::exception& e) {
            instance->log.WithField("event", std::string(eventType)).Error("a tracker refused an event", e);
        }
    }
    if (instance->debug) {
        std::string line = "LogEvent " + std::string(eventType) + "; params ";
        if (parameters)
            for (const auto& [key, value] : *parameters) line += fmt::format("({} : {}) ", key, ValueText(value));
        instance->log.Debug(line);
    }
}

void AnalyticManager::SetProperty(std::string_view key, std::string_view value) {
    if (!instance) return;
    for (auto& tracker : instance->trackers) tracker->SetProperty(key, value);
    if (instance->debug) instance->log.Debug(fmt::format("SetProperty {} : {}", key, value));
}

void AnalyticManager::SetCurrentScreeen(std::string_view screenName, std::string_view screenClass) {
    if (!instance) return;
    for (auto& tracker : instance->trackers) tracker->SetCurrentScreen(screenName, screenClass);
}

void AnalyticManager::FlushEvents() {
    if (!instance) return;
    for (auto& tracker : instance->trackers) tracker->FlushEvents();
}

// Publishes what the callbacks left behind, each stored result once. A property set here passes
// through the trackers' own caches, so it is held back for those that are not ready.
void AnalyticManager::Update() {
    if (attributionPending) {
        attributionPending = false;
        SetProperty("adjust_campaign_id", pendingAttribution->trackerToken);
        SetProperty("adjust_adid", pendingAttribution->advertisingId);
        // Released only after both properties are set, since they read from it.
        pendingAttribution.reset();
    }
    if (pendingDeviceId) {
        // The id is taken out and the slot emptied before publishing, so the next Update does not
        // send it again.
        const std::string id = std::move(*pendingDeviceId);
        pendingDeviceId.reset();
        SetProperty("appmetrica_device_id", id);
        // Besides going to the trackers, the id is handed to the log manager and kept in the app
        // storage; a failed store is only logged.
        VexoLogManager::SetPersistentValue("SvAppmetricaDeviceId", id);
        try {
            AppStorage::Instance().Add("SvAppmetricaDeviceId", std::string_view(id));
        } catch (const std::exception& e) {
            // A full or read-only disk: the id is this run's, and the next start stores it again.
            log.WithField("ex", std::string(e.what())).Warn("the analytics device id is kept for this run only");
        }
    }
}

}  // namespace Zestory::Analytic

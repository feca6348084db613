/*
 * Drives the analytics code through fake SDKs that write down each call as a line of text, so an
 * expectation compares names, parameters, value kinds and order at once. Calls go through static
 * functions of AnalyticManager, which find the manager in place, and from there through its
 * trackers to the fakes; the facade tests enter one step earlier, at GameAnalytics or at a profile
 * field. A manager must therefore exist before anything is logged, and the fakes it points to are
 * declared before it. Game, AppStorage, the captured logs and the funnel's clock hook are shared
 * by the whole process, so tests that touch them reset them or count from a starting point.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/format.h"
#include "base/log_manager.h"
#include "base/loop.h"
#include "base/recording_shipping.h"
#include "common/game_config/config_initial_data.pb.h"
#include "config/game_config/config_avatars.pb.h"
#include "config/game_config/config_emoji.pb.h"
#include "config/game_config/config_events.pb.h"
#include "config/game_config/config_skins.pb.h"
#include "configs/config_container.h"
#include "core/game.h"
#include "core/game_state.h"
#include "net/app_storage.h"
#include "pdata/tavo/events.pb.h"
#include "pdata/tavo/reward.pb.h"
#include "pdata/tavo/skins.pb.h"
#include "profile/profile_facade.h"
#include "profile/profile_fields.h"
#include "support/log_guard.h"
#include "support/unwritable_storage.h"
#include "telemetry/analytics/analytic_manager.h"
#include "telemetry/analytics/analytic_params.h"
#include "telemetry/analytics/arena_start_analytic.h"
#include "telemetry/analytics/attribution_trackers.h"
#include "telemetry/analytics/fps_tracker.h"
#include "telemetry/analytics/game_analytics.h"

namespace Zestory::Analytic {
namespace {

using Testing::ExpectLogError;

// What one service was told, in order: "event name k=v ...", "property k=v", "screen name".
struct Record {
    std::vector<std::string> lines;
    // The kind of a value shows in its text: whole numbers are bare, fractions are cut to five
    // characters and strings stand in quotes. The cut does not round and counts the digits before
    // the point, so 1.5 becomes "1.500000" and then "1.500".
    static std::string Text(const SdkValue& v) {
        if (auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
        if (auto* d = std::get_if<double>(&v)) return std::to_string(*d).substr(0, 5);
        // std::get throws when the variant holds another kind, so a kind not handled above fails
        // the test instead of being written as something else.
        return "'" + std::get<std::string>(v) + "'";
    }
    void Event(std::string_view name, const SdkParams& params) {
        std::string line = "event " + std::string(name);
        // Parameters are written in the order in which they arrive, which makes the key order part
        // of each expected line.
        for (const auto& [k, v] : params) line += " " + k + "=" + Text(v);
        lines.push_back(line);
    }
};

// Keeps its own list, apart from that of the service owning it. The order within each list can be
// checked, but not the order between the two. Non-fatal records leave no line.
struct RecordingCrashes final : ICrashReporter, Record {
    bool collecting = false;
    void SetCollectionEnabled(bool on) override { collecting = on; }
    void Log(std::string_view line) override { lines.push_back("crash " + std::string(line)); }
    void RecordNonFatal(std::string_view) override {}
    void SetUserId(std::string_view id) override { lines.push_back("crash-user " + std::string(id)); }
    void SetCustomKey(std::string_view k, std::string_view v) override {
        lines.push_back("crash-key " + std::string(k) + "=" + std::string(v));
    }
};

// Answers its dependency check only when the test says so.
struct RecordingAppAnalytics final : IAppAnalyticsSdk, Record {
    // Set when the manager asks for the dependency check, which has happened by the time its
    // constructor returns. A test calls it with a status to play the service's answer; until then
    // the service counts as not ready.
    std::function<void(SdkDependencyStatus)> pendingCheck;
    RecordingCrashes crashes;
    void CheckDependencies(std::function<void(SdkDependencyStatus)> done) override { pendingCheck = std::move(done); }
    std::vector<std::string> setUp;  // how the service was set up, apart from what it was sent
    void SetCollectionEnabled(bool on) override { setUp.push_back(on ? "collection on" : "collection off"); }
    void SetSessionTimeoutMinutes(int minutes) override { setUp.push_back("session " + std::to_string(minutes)); }
    void SetLogLevel(SdkLogLevel level) override {
        setUp.push_back(level == SdkLogLevel::Warning ? "log warnings" : "log other");
    }
    void LogEvent(std::string_view name, const SdkParams& params) override { Event(name, params); }
    // The second argument, the screen's class name, is dropped, so no test here can notice it on
    // this service.
    void SetCurrentScreen(std::string_view name, std::string_view) override {
        lines.push_back("screen " + std::string(name));
    }
    void SetUserId(std::string_view id) override { lines.push_back("user " + std::string(id)); }
    void SetUserProperty(std::string_view k, std::string_view v) override {
        lines.push_back("property " + std::string(k) + "=" + std::string(v));
    }
    ICrashReporter& CrashReporter() override { return crashes; }
};

struct RecordingMetrics final : IAppMetricsSdk, Record {
    void ReportEvent(std::string_view name, const SdkParams& params) override { Event(name, params); }
    // Attribute values are written bare, unlike the strings of an event. The manager's properties
    // arrive here as a profile, so a property shows up in this list as "profile nickname=Chef".
    void ReportUserProfile(const TextPairs& attributes) override {
        std::string line = "profile";
        for (const auto& [k, v] : attributes) line.append(" ").append(k).append("=").append(v);
        lines.push_back(line);
    }
    void SendEventsBuffer() override { lines.push_back("flush"); }
    void RequestDeviceId(std::function<void(std::optional<std::string>, std::string)> done) override {
        deviceIdAnswer = std::move(done);
    }
    // The first argument is the id and the second an error text. Tests play a failure by giving a
    // non-empty error, even along with an id, and a success by leaving the error empty.
    std::function<void(std::optional<std::string>, std::string)> deviceIdAnswer;
};

// A social network SDK, ready at once unless told to wait for its start-up's answer.
struct RecordingSocial final : ISocialNetworkSdk, Record {
    bool ready = true;
    std::function<void()> whenReady;
    bool IsInitialized() const override { return ready; }
    // Only keeps the callback and leaves the ready flag alone. A test plays a successful start by
    // setting the flag and then calling whenReady, and a failed one by calling whenReady with the
    // flag still false.
    void Initialize(std::function<void()> done) override { whenReady = std::move(done); }
    void ActivateApp() override { lines.push_back("activate"); }
    void LogAppEvent(std::string_view name, const SdkParams& params) override { Event(name, params); }
    bool IsLoggedIn() const override { return false; }
    void LogIn(const std::vector<std::string>&, std::function<void(std::string)>) override {}
    std::optional<SocialAccessToken> AccessToken() const override { return std::nullopt; }
    void LogOut() override {}
};

// The manager takes the addresses of the three fakes, so it is declared last: it is built after
// them and destroyed before them. The two nulls leave out the attribution SDK and its tracker.
// Metrics and the social network are ready at once, and only the app analytics waits, for
// pendingCheck.
struct Services {
    RecordingMetrics metrics;
    RecordingAppAnalytics app;
    RecordingSocial social;
    AnalyticManager manager{AnalyticSdks{&metrics, &app, &social, nullptr}, nullptr};
};

TEST(AnalyticFanOut, CachesUntilReadyThenReplaysEventsBeforePropertiesAndNoScreens) {
    Services s;
    AnalyticManager::LogEvent("one", AnalyticParams{{"n", std::int32_t(1)}});
    AnalyticManager::SetProperty("nickname", "Chef");
    AnalyticManager::SetCurrentScreeen("LobbyWindow", "Zestory.LobbyWindow");
    AnalyticManager::LogEvent("two", nullptr);
    AnalyticManager::LogEvent("three", nullptr);
    EXPECT_TRUE(s.app.lines.empty());
    EXPECT_FALSE(AnalyticManager::IsInitialized<AppAnalyticTracker>());

    // The replay runs inside this call, with no frame step needed. The property was set between
    // "one" and "two" yet comes out last, because the cached events go first; the cached screen is
    // not sent at all.
    s.app.pendingCheck(SdkDependencyStatus::Available);
    EXPECT_EQ(s.app.lines,
              (std::vector<std::string>{"event one n=1", "event two", "event three", "property nickname=Chef"}));
    // The metrics service was ready from the start, and counts the screen as an event.
    EXPECT_EQ(s.metrics.lines[2], "event set_screen screen_name='LobbyWindow'");
    EXPECT_TRUE(AnalyticManager::IsInitialized<AppAnalyticTracker>());
    // Once its dependencies are there, the service collects, with half-hour sessions and its own
    // warnings only, and so does its crash reporter.
    EXPECT_EQ(s.app.setUp, (std::vector<std::string>{"collection on", "session 30", "log warnings"}));
    EXPECT_TRUE(s.app.crashes.collecting);
    // A flush reaches the metrics service's buffer.
    AnalyticManager::FlushEvents();
    EXPECT_EQ(s.metrics.lines.back(), "flush");
}

TEST(AnalyticFanOut, AppAnalyticsCutsPropertiesRefusesFlagsAndTakesTheUserId) {
    Services s;
    s.app.pendingCheck(SdkDependencyStatus::Available);
    const std::string forty(40, 'x');
    // The 36-character limit holds for the user property only. The crash reporter gets the same
    // value as a custom key with all 40 characters.
    AnalyticManager::SetProperty("server_address", forty);
    // The key "user_id" takes another path: it becomes the user id of the service and of its crash
    // reporter, not a property, and is not cut in either.
    AnalyticManager::SetProperty("user_id", std::string(40, 'u'));
    EXPECT_EQ(s.app.lines[0], "property server_address=" + std::string(36, 'x'));
    // Cut by characters, from the first: a name of two-byte letters keeps its first 36 whole.
    std::string accented;
    // Builds one single-byte letter and 39 two-byte ones, 79 bytes in all. The first 36 characters
    // take 1 + 35 * 2 = 71 bytes. A cut at 36 bytes would end in the middle of a letter, since the
    // leading "A" puts every later letter at an odd offset.
    for (int i = 0; i < 40; ++i) accented += i == 0 ? "A" : "\xC3\xA9";
    AnalyticManager::SetProperty("nickname", accented);
    EXPECT_EQ(s.app.lines.back(), "property nickname=" + accented.substr(0, 1 + 35 * 2));
    EXPECT_EQ(s.app.crashes.lines[0], "crash-key server_address=" + forty);
    EXPECT_EQ(s.app.lines[1], "user " + std::string(40, 'u'));
    EXPECT_EQ(s.app.crashes.lines[1], "crash-user " + std::string(40, 'u'));

    ExpectLogError unsupported("UNSUPPORTED_TYPE");
    // A flag and an empty value have no form this service accepts, so each is sent as 0 and logs
    // one error, which makes the count 2. The true flag also arrives as 0. The float passes as a
    // fraction and logs nothing.
    AnalyticManager::LogEvent("flags", AnalyticParams{{"on", true}, {"gone", NoValue{}}, {"time", 1.5f}});
    EXPECT_EQ(s.app.lines.back(), "event flags on=0 gone=0 time=1.500");
    EXPECT_EQ(unsupported.Count(), 2);
}

// A crash-report line carries its parameters, and one logged before the reporter is ready waits
// for it.
TEST(AnalyticFanOut, CrashLinesCarryTheirParametersAndWaitForTheReporter) {
    Services s;
    // Crash lines are logged on the tracker itself, not through a static call of the manager, so
    // the test fetches the tracker by its type.
    AppAnalyticTracker& tracker = *AnalyticManager::GetTracker<AppAnalyticTracker>();
    const AnalyticParams params{{"level", 3}, {"mode", std::string("duel")}};
    tracker.LogCrashReportEvent("early", &params);
    EXPECT_TRUE(s.app.crashes.lines.empty());
    s.app.pendingCheck(SdkDependencyStatus::Available);
    tracker.LogCrashReportEvent("late", nullptr);
    // Each parameter is followed by a comma, the last one too, hence ", }" at the end. With null
    // parameters the whole "params" part is left out. The early line comes first, so the wait
    // keeps the order.
    EXPECT_EQ(s.app.crashes.lines, (std::vector<std::string>{"crash message: early, params: { level: 3, mode: duel, }",
                                                             "crash message: late"}));
}

TEST(AnalyticFanOut, AppAnalyticsWithoutItsDependenciesSaysSoAndKeepsCaching) {
    Services s;
    AnalyticManager::LogEvent("one", nullptr);
    {
        ExpectLogError unresolved("Could not resolve all dependencies of the analytics service");
        s.app.pendingCheck(SdkDependencyStatus::Unavailable);
        EXPECT_EQ(unresolved.Count(), 1);
    }
    const auto logs = Testing::CapturedLogs();
    const auto error = std::find_if(logs.begin(), logs.end(), [](const LogRecord& r) {
        return r.message == "Could not resolve all dependencies of the analytics service";
    });
    // Stops the test if the record is missing, because the next statement reads through the
    // iterator. The same holds for the field looked up after it.
    ASSERT_NE(error, logs.end());
    const auto status = std::find_if(error->fields.begin(), error->fields.end(),
                                     [](const LogField& f) { return f.name == "dependencyStatus"; });
    ASSERT_NE(status, error->fields.end());
    // The status is logged as a number and not as a name: Unavailable reads "1".
    EXPECT_EQ(LogValueText(status->value), "1");

    // Sent after the failed check, these calls cover the other half of the case: the tracker must
    // neither pass them on nor replay "one". The metrics service still hears both events, so one
    // service's failure stays its own.
    AnalyticManager::LogEvent("two", nullptr);
    AnalyticManager::SetProperty("nickname", "Chef");
    AnalyticManager::SetCurrentScreeen("LobbyWindow", "Zestory.LobbyWindow");
    EXPECT_TRUE(s.app.lines.empty());
    EXPECT_TRUE(s.app.crashes.lines.empty());
    EXPECT_TRUE(s.app.setUp.empty()) << "a service without its dependencies is left as it is";
    EXPECT_FALSE(s.app.crashes.collecting);
    EXPECT_FALSE(AnalyticManager::IsInitialized<AppAnalyticTracker>());
    EXPECT_EQ(s.metrics.lines.front(), "event one") << "the other services hear it";
}

// Reports the attribution it was started with, and later ones when the test says so.
struct ReportingAttribution final : IAttributionSdk {
    // What the SDK already knows when the manager starts. It is read through Attribution(), while
    // later changes come through the callback, so the two ways in can be tested apart.
    std::optional<AttributionData> atStart;
    std::function<void(const AttributionData&)> changed;
    // Only the change callback is taken out of the configuration; a test calls it to play an
    // attribution that arrives late.
    void Start(AttributionConfig config) override { changed = std::move(config.attributionChanged); }
    void TrackEvent(std::string_view) override {}
    void SetPushToken(std::string_view) override {}
    void AddSessionCallbackParameter(std::string_view, std::string_view) override {}
    std::optional<AttributionData> Attribution() const override { return atStart; }
};

// LogEvent is the one method that has to be supplied to make the tracker concrete. The rest comes
// from the base class, so the tests that use it see the shared attribution handling and no events.
struct SilentAttribution final : AttributionAbstractAnalyticTracker {
    void LogEvent(std::string_view, const AnalyticParams*) override {}
};

// The services answer whenever they like; the frame step applies what arrived, once.
TEST(AnalyticFanOut, TheFrameStepAppliesTheAttributionAndTheDeviceIdThatArrived) {
    // Storage is shared by the process, so it is set at both ends of the test. The check below
    // that no device id is stored after a failed request depends on starting without one.
    AppStorage::Use(nullptr);
    auto shipping = std::make_shared<Testing::RecordingShipping>();
    // The factory lambda captures the shipping pointer by reference, so that pointer is declared
    // before the log manager and outlives it.
    VexoLogManager logs(
        {"LogConfig", true}, [](std::string_view) { return std::optional<std::string>(); },
        [](std::string_view) { return std::string(); }, [&] { return shipping; });
    ASSERT_TRUE(logs.Start());
    // Drops whatever starting the log manager set, so that the last check can ask for exactly one
    // value, the device id.
    shipping->values.clear();
    RecordingMetrics metrics;
    RecordingAppAnalytics app;
    ReportingAttribution attribution;
    // The first field ends up in adjust_campaign_id and the second in adjust_adid. An empty first
    // field is still sent, as a property with nothing after the equals sign.
    attribution.atStart = AttributionData{"", "ad-1"};
    AnalyticManager manager{AnalyticSdks{&metrics, &app, nullptr, &attribution}, std::make_unique<SilentAttribution>()};
    app.pendingCheck(SdkDependencyStatus::Available);
    // Both callbacks must have been handed over while the manager was built. Calling an empty
    // std::function further down would throw, so the test stops here if one is missing.
    ASSERT_TRUE(metrics.deviceIdAnswer && attribution.changed);
    EXPECT_TRUE(app.lines.empty()) << "nothing before the frame step";

    // The answers are only stored when they arrive. This step turns the stored attribution into
    // properties, and the second Update shows that it is used up and not sent again.
    manager.Update();
    EXPECT_EQ(app.lines, (std::vector<std::string>{"property adjust_campaign_id=", "property adjust_adid=ad-1"}));
    manager.Update();
    EXPECT_EQ(app.lines.size(), 2u) << "applied once";

    app.lines.clear();
    attribution.changed(AttributionData{"tok-2", "ad-2"});
    // An id comes along with an error here, and the error decides: "dev-0" must reach neither the
    // properties nor the storage.
    metrics.deviceIdAnswer(std::string("dev-0"), "no network");
    EXPECT_TRUE(app.lines.empty());
    manager.Update();
    EXPECT_EQ(app.lines, (std::vector<std::string>{"property adjust_campaign_id=tok-2", "property adjust_adid=ad-2"}))
        << "a failed device-id request brings no id";
    EXPECT_EQ(AppStorage::Get("SvAppmetricaDeviceId", ""), "");

    app.lines.clear();
    metrics.deviceIdAnswer(std::string("dev-5"), "");
    EXPECT_TRUE(app.lines.empty());
    // Two steps after one answer must still give one property line, because an applied id is not
    // applied again.
    manager.Update();
    manager.Update();
    EXPECT_EQ(app.lines, (std::vector<std::string>{"property appmetrica_device_id=dev-5"}));
    // The profile carries the properties set so far and not just the newest one, so the
    // attribution of the earlier step is still in this line, in the order in which the keys were
    // first set.
    EXPECT_EQ(metrics.lines.back(), "profile adjust_campaign_id=tok-2 adjust_adid=ad-2 appmetrica_device_id=dev-5");
    EXPECT_EQ(AppStorage::Get("SvAppmetricaDeviceId", ""), "dev-5");
    EXPECT_EQ(shipping->values, std::vector<std::string>{"SvAppmetricaDeviceId=dev-5"})
        << "the shipped log lines carry the device id from then on";
    AppStorage::Use(nullptr);
}

// A store that cannot be written (a full or read-only disk) keeps the device id from nobody: it is
// still this run's analytics property, and the log says it was not stored.
TEST(AnalyticFanOut, ADeviceIdThatCannotBeStoredIsStillUsedForThisRun) {
    AppStorage::Use(std::make_shared<Testing::UnwritableStorage>());
    RecordingMetrics metrics;
    AnalyticManager manager{AnalyticSdks{&metrics, nullptr, nullptr, nullptr}, nullptr};
    // The request for the id goes out while the manager is built, so the answer can be played
    // right away; without this check a missing request would throw on the next line.
    ASSERT_TRUE(metrics.deviceIdAnswer);
    metrics.deviceIdAnswer(std::string("dev-7"), "");
    manager.Update();
    // Puts the shared storage back before the checks, so the unwritable one does not stay in place
    // for the tests that follow.
    AppStorage::Use(nullptr);
    EXPECT_EQ(metrics.lines.back(), "profile appmetrica_device_id=dev-7");
    const auto logs = Testing::CapturedLogs();
    EXPECT_TRUE(std::ranges::any_of(logs, [](const LogRecord& record) {
        return record.level == LogLevel::Warn &&
               record.message.find("device id is kept for this run only") != std::string::npos;
    }));
}

// Refuses every event, as the attribution tracker refuses one without its ids.
struct RefusingAttribution final : AttributionAbstractAnalyticTracker {
    // Throws out of the tracker itself, so the manager has to catch it for each tracker. Otherwise
    // the exception would reach the game code that logged the event.
    void LogEvent(std::string_view, const AnalyticParams*) override { throw std::invalid_argument("no ids"); }
};

TEST(AnalyticFanOut, OneTrackersRefusalIsLoggedAndTheOthersStillHearTheEvent) {
    RecordingMetrics metrics;
    RecordingAppAnalytics app;
    // The smallest attribution SDK that can be built: it ignores its configuration, so nothing
    // ever changes later, and it has no attribution at the start.
    struct NoSdk final : IAttributionSdk {
        void Start(AttributionConfig) override {}
        void TrackEvent(std::string_view) override {}
        void SetPushToken(std::string_view) override {}
        void AddSessionCallbackParameter(std::string_view, std::string_view) override {}
        std::optional<AttributionData> Attribution() const override { return std::nullopt; }
    } attributionSdk;
    AnalyticManager manager{AnalyticSdks{&metrics, &app, nullptr, &attributionSdk},
                            std::make_unique<RefusingAttribution>()};
    ExpectLogError refused("a tracker refused an event");
    // Two events show that a refusal costs the tracker only the event at hand: it is asked again
    // for the second, hence two logged errors, while both events reach the metrics service in
    // order.
    AnalyticManager::LogEvent("finish_level", nullptr);
    AnalyticManager::LogEvent("start_level", nullptr);
    EXPECT_EQ(metrics.lines, (std::vector<std::string>{"event finish_level", "event start_level"}));
    EXPECT_EQ(refused.Count(), 2);
}

TEST(AnalyticFanOut, SocialNetworkHearsOnlyLevelUpsAndSignInsUnderItsStandardNames) {
    Services s;
    // The level travels under the network's own key, fb_level, and "time", which has no
    // counterpart there, is dropped. finish_level has no standard name, so nothing is sent for it.
    // The "activate" line comes first because this SDK is ready when the manager is built.
    AnalyticManager::LogEvent("levelup", AnalyticParams{{"new_level", std::uint32_t(7)}, {"time", 1.5}});
    AnalyticManager::LogEvent("finish_level", AnalyticParams{{"level_id", std::uint32_t(1)}});
    AnalyticManager::LogEvent(
        "social_auth", AnalyticParams{{"is_success", std::string("True")}, {"social_type", std::string("google")}});
    EXPECT_EQ(s.social.lines,
              (std::vector<std::string>{"activate", "event fb_mobile_level_achieved fb_level=7",
                                        "event fb_mobile_complete_registration fb_registration_method='google'"}));
    // The shared result map is emptied by the next call.
    const auto& first = GameAnalytics::SocialNetworkParam::MapToStandardSocialNetworkParams(
        AnalyticParams{{"new_level", std::uint32_t(7)}});
    // The function returns a reference to one shared result, so `first` changes under the caller's
    // hands: it held fb_level and is empty after this call. A caller must use or copy the result
    // before mapping anything else.
    GameAnalytics::SocialNetworkParam::MapToStandardSocialNetworkParams(AnalyticParams{});
    EXPECT_TRUE(first.empty());
}

// A key set again keeps its place and takes the later value.
TEST(AnalyticFanOut, AParameterSetAgainReplacesItsValueInPlace) {
    AnalyticParams parameters{{"a", std::int32_t(1)}, {"b", std::int32_t(2)}, {"a", std::int32_t(3)}};
    // Set replaces the kind of a value as well as the value: "b" goes from a number to a string
    // and stays in second place. The list above already replaced "a" in the same way, from 1 to 3.
    parameters.Set("b", std::string("two"));
    std::vector<std::string> seen;
    for (const auto& [key, value] : parameters) seen.push_back(key + "=" + ValueText(value));
    EXPECT_EQ(seen, (std::vector<std::string>{"a=3", "b=two"}));
}

// A debugging manager writes each event and property it passes on to its own log; another writes
// neither.
TEST(AnalyticFanOut, ADebuggingManagerLogsWhatItPassesOn) {
    for (const bool debug : {false, true}) {
        // The captured logs hold records from before this pass too, so only those from this index
        // on belong to the manager under test.
        const std::size_t before = Testing::CapturedLogs().size();
        RecordingMetrics metrics;
        AnalyticManager manager{AnalyticSdks{&metrics, nullptr, nullptr, nullptr}, nullptr, debug};
        AnalyticManager::LogEvent("levelup", AnalyticParams{{"new_level", std::uint32_t(7)}});
        AnalyticManager::SetProperty("nickname", "Chef");
        std::vector<std::string> lines;
        // Reads the logs after both calls and keeps only debug records with the three known
        // beginnings, so other debug output of the process does not disturb the comparison.
        const auto logs = Testing::CapturedLogs();
        for (std::size_t i = before; i < logs.size(); ++i)
            if (logs[i].level == LogLevel::Debug &&
                (logs[i].message.starts_with("LogEvent") || logs[i].message.starts_with("SetProperty") ||
                 logs[i].message.starts_with("Initialize")))
                lines.push_back(logs[i].message);
        // Any manager says that it starts; only a debugging one what it passes on.
        const std::vector<std::string> expected =
            debug ? std::vector<std::string>{"Initialize AnalyticManager", "LogEvent levelup; params (new_level : 7) ",
                                             "SetProperty nickname : Chef"}
                  : std::vector<std::string>{"Initialize AnalyticManager"};
        EXPECT_EQ(lines, expected) << debug;
    }
}

// A manager gone takes its place with it: what is logged after reaches nothing, and another
// manager's end leaves the one in place.
TEST(AnalyticFanOut, AManagerGoneIsNoLongerTheOneInPlace) {
    {
        RecordingMetrics metrics;
        AnalyticManager manager{AnalyticSdks{&metrics, nullptr, nullptr, nullptr}, nullptr};
        // The constructor puts the manager in place without a separate call. The inner block then
        // ends it, so that the checks after the block run with no manager at all.
        EXPECT_EQ(AnalyticManager::Instance(), &manager);
    }
    // The destructor has to clear the pointer. The call below would otherwise go to a destroyed
    // manager; with null in place it must simply do nothing.
    EXPECT_EQ(AnalyticManager::Instance(), nullptr);
    AnalyticManager::LogEvent("after", nullptr);
}

// What the social network hears before its SDK is ready waits, and follows the activation.
TEST(AnalyticFanOut, SocialNetworkEventsWaitForItsSdkAndFollowTheActivation) {
    RecordingMetrics metrics;
    RecordingSocial social;
    // Makes the SDK answer "not ready" when the manager is built, so the manager starts it and
    // keeps events until whenReady is called.
    social.ready = false;
    AnalyticManager manager{AnalyticSdks{&metrics, nullptr, &social, nullptr}, nullptr};
    AnalyticManager::LogEvent("levelup", AnalyticParams{{"new_level", std::uint32_t(3)}});
    EXPECT_TRUE(social.lines.empty());
    ASSERT_TRUE(social.whenReady);
    // The flag has to be set before the callback, because the callback alone does not mean
    // success: the next test calls it with the flag still false and gets a failed start.
    social.ready = true;
    social.whenReady();
    // Sent after the start, this event must land behind the replayed one, giving activation, level
    // 3, level 4.
    AnalyticManager::LogEvent("levelup", AnalyticParams{{"new_level", std::uint32_t(4)}});
    EXPECT_EQ(social.lines, (std::vector<std::string>{"activate", "event fb_mobile_level_achieved fb_level=3",
                                                      "event fb_mobile_level_achieved fb_level=4"}));
}

// An SDK whose start-up fails is never activated: it hears nothing, and the log says why.
TEST(AnalyticFanOut, ASocialNetworkSdkThatFailsToStartHearsNothing) {
    RecordingMetrics metrics;
    RecordingSocial social;
    social.ready = false;
    AnalyticManager manager{AnalyticSdks{&metrics, nullptr, &social, nullptr}, nullptr};
    AnalyticManager::LogEvent("levelup", AnalyticParams{{"new_level", std::uint32_t(3)}});
    ASSERT_TRUE(social.whenReady);
    // The flag is still false at this point, which is what marks the start as failed. The waiting
    // level 3 event is not replayed, and the level 4 event logged afterwards reaches nothing
    // either.
    social.whenReady();
    AnalyticManager::LogEvent("levelup", AnalyticParams{{"new_level", std::uint32_t(4)}});
    EXPECT_TRUE(social.lines.empty());
    EXPECT_TRUE(Testing::LogContains("Failed to initialize the social network SDK"));
}

// --- the facade ---

struct FacadeFixture : ::testing::Test {
    // The members are in order of need: the loop reads the clock, and the manager points to the
    // metrics fake. The manager is put in place when it is built, so what the facade reports ends
    // up in the metrics lines. Tests call Initialize, SetupProfile or SetupConfigs themselves when
    // they need them.
    SteppedClock clock;
    Loop loop{clock, 3};
    RecordingMetrics metrics;
    AnalyticManager manager{AnalyticSdks{&metrics, nullptr, nullptr, nullptr}, nullptr};
    GameStateManager states;
    GameAnalytics analytics;
    // Another name for the fake's list, not a copy, so sent.clear() empties what the service has
    // recorded.
    std::vector<std::string>& sent = metrics.lines;

    // The clock moves first so that the loop's step measures this frame as `step` long. Samplers
    // and the facade are not updated here; a test calls their Update after each frame.
    void Frame(Millis step) {
        clock.Advance(step);
        loop.Step();
    }
};

// Halves go to the even neighbour under any rounding mode the process was left in, and that
// mode is left as it was.
TEST(GameAnalyticsHelpers, RoundsHalvesToEvenWhateverTheRoundingMode) {
    // The mode matters because a rounding that follows it would turn 2.5 into 3 under FE_UPWARD
    // and 3.5 into 3 under FE_DOWNWARD. Here 2.5 gives 2 and 3.5 gives 4 in all four modes.
    for (const int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        ASSERT_EQ(std::fesetround(mode), 0);
        const std::pair<double, double> cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {2.4, 2}, {2.6, 3}, {-2.6, -3}};
        for (const auto& [in, out] : cases) EXPECT_EQ(RoundHalfEven(in), out) << in << " mode " << mode;
        EXPECT_EQ(std::fegetround(), mode);
    }
    // The rounding mode outlives the test, so the default is put back for the arithmetic of the
    // tests that follow.
    std::fesetround(FE_TONEAREST);
}

TEST(GameAnalyticsHelpers, RoundsTimesToEvenTenthsAndNamesBoosters) {
    // 2.25 and 2.75 are exact in binary, so they are true halves when counted in tenths: 22.5 goes
    // to 22 and gives 2.2, and 27.5 goes to 28 and gives 2.8. 3.26 is no half and goes to the
    // nearest tenth.
    const std::pair<float, double> times[] = {{2.25f, 2.2}, {2.75f, 2.8}, {3.26f, 3.3}, {0.0f, 0.0}};
    for (auto [in, out] : times) EXPECT_DOUBLE_EQ(GameAnalytics::RoundTime(in), out) << in;
    // The two lookups differ when there is no booster: the name comes back as an empty string, the
    // analytics name as no value.
    EXPECT_EQ(GameAnalytics::GetPassiveBoosterName(4), "");
    EXPECT_EQ(GameAnalytics::GetPassiveBoosterAnalyticName(0), std::nullopt);
    EXPECT_EQ(GameAnalytics::GetActiveBoosterName(2), "speed_cooking");
    // Empty lists give 0 for all three figures, so a report without samples needs no special case
    // and nothing is divided by zero.
    EXPECT_EQ(GameAnalytics::Min({}), 0);
    EXPECT_EQ(GameAnalytics::Max({}), 0);
    EXPECT_EQ(GameAnalytics::Average({}), 0.0);
    EXPECT_EQ(GameAnalytics::GetOpponentId(""), "");
}

TEST_F(FacadeFixture, ApplicationEventsKeepTheirKeysKindsAndOrder) {
    analytics.Initialize(states, loop);
    // The code is given in 64 bits and sent in 32: 2^32 + 5 loses its upper half and arrives as 5.
    // The flag is sent as the text 'True' and not as a number.
    analytics.RequestError(true, "r1", (std::int64_t(1) << 32) + 5, "/auth/register", 120);
    // The time is 0.000 because the clock has not moved since Initialize. Without a detail the
    // detail_1 key is left out altogether, as the difference between this line and the next one
    // shows.
    analytics.AppLoadingTime("InitVexoStart");
    analytics.AppLoadingTime("ChooseQualityFinish", "high");
    analytics.GDPRAcception();
    EXPECT_EQ(sent[0],
              "event request_error code=5 method='/auth/register' first_launch='True' request_id='r1' "
              "request_duration=120");
    EXPECT_EQ(sent[1], "event app_loading_time mark='InitVexoStart' time=0.000");
    EXPECT_EQ(sent[2], "event app_loading_time mark='ChooseQualityFinish' time=0.000 detail_1='high'");
    EXPECT_EQ(sent[3], "event gdpr_acception");
}

// The event the player turns to becomes the "activity_id" property of what follows.
TEST_F(FacadeFixture, AChangedEventIsReportedAndNamesTheActivityFromThenOn) {
    analytics.EventChanged(6, 9);
    EXPECT_EQ(sent,
              (std::vector<std::string>{"event event_changed event_id=6 activity_id=9", "profile activity_id=9"}));
}

// The friends reports are retired: each only logs that it is, and sends nothing.
TEST_F(FacadeFixture, TheRetiredFriendsReportsOnlySayTheyAreRetired) {
    ExpectLogError activity("FriendsActivity is obsolete");
    ExpectLogError matchmaking("FriendsMatchmaking is obsolete");
    ZsAnalytic::FriendsActivity("invite", "u-1");
    ZsAnalytic::FriendsMatchmaking("accept", 13, 4, std::string_view("u-2"));
    const std::vector<std::string> friends{"u-3"};
    // The overload for several friends logs the same message as the one for a single friend, so
    // the matchmaking count is 2.
    ZsAnalytic::FriendsMatchmaking("accept", 13, 4, std::span<const std::string>(friends));
    EXPECT_EQ(activity.Count(), 1);
    EXPECT_EQ(matchmaking.Count(), 2);
    EXPECT_TRUE(sent.empty());
}

TEST_F(FacadeFixture, ApplicationPauseWritesTheUniversalTime) {
    SteppedClock february(1'706'778'303'000);  // 2024-02-01 09:05:03 UTC
    Loop feb(february, 3);
    GameStateManager otherStates;
    // The facade gets a loop on a clock set to a known moment, so the written date can be compared
    // whole. It also shows the zero-padded month, day and hour and the closing Z.
    analytics.Initialize(otherStates, feb);
    analytics.ApplicationPause(true);
    EXPECT_EQ(sent.back(), "event application_pause time='2024-02-01 09:05:03Z' pause_state='True'");
}

TEST_F(FacadeFixture, FrameRateSamplerFoldsFramesAndReportsPeriodsByGameState) {
    FpsTracker sampler(states, loop);
    std::vector<std::string> periods;
    // Writes each finished period as "state min/average/max", so one comparison checks the label
    // and all three figures. The figures are read from the sampler inside the handler, so they
    // must still be those of the ended period.
    sampler.AccumPeriodFinishedEvent.Add(sampler, [&](const std::string& state) {
        periods.push_back(state + " " + std::to_string(sampler.Min) + "/" + std::to_string(sampler.Average) + "/" +
                          std::to_string(sampler.Max));
    });
    for (Millis f : {Millis(20), Millis(40), Millis(20)}) {  // 50, 25 and 50 frames a second
        Frame(f);
        sampler.Update();
    }
    EXPECT_EQ(sampler.Min, 25);
    EXPECT_EQ(sampler.Average, 43);  // 50 -> 37 -> 43: each frame halves the weight of the older ones
    EXPECT_EQ(sampler.Max, 50);
    states.SetGameState(GameState::Lobby);  // from loading to the lobby: no report
    EXPECT_TRUE(periods.empty());
    // 4180 ms have now passed since the sampler was made, so the loading period is over. This
    // frame still counts in it: 1000 / 4100 is 0 a second, which takes the minimum to 0 and the
    // average from 43 to 21, while the maximum stays 50.
    Frame(Millis(4100));
    sampler.Update();
    ASSERT_EQ(periods.size(), 1u);
    EXPECT_EQ(periods[0].substr(0, 8), "Loading ");  // the loading period runs on into the lobby
    // The next period starts afresh from the frame that ended this one (0 a second).
    EXPECT_EQ(periods[0], "Loading 0/21/50");
    EXPECT_EQ(std::vector({sampler.Min, sampler.Average, sampler.Max}), std::vector({0, 0, 0}));
    // Going from the lobby into an arena's loading ends no period, as leaving the first loading
    // did not. Only the step into the arena, and later the one out of it, is reported at once.
    states.SetGameState(GameState::LoadingArena);
    EXPECT_EQ(periods.size(), 1u);
    // Adds 50 to a period that started at 0: the average becomes (0 + 50) / 2 = 25, with minimum 0
    // and maximum 50. That is the report expected when the arena is entered, and it is labelled
    // "Loading" too.
    Frame(Millis(20));
    sampler.Update();
    states.SetGameState(GameState::Arena);
    EXPECT_EQ(periods.back(), "Loading 0/25/50");
    // The arena's period starts afresh from the frame at which the game entered it.
    EXPECT_EQ(std::vector({sampler.Min, sampler.Average, sampler.Max}), std::vector({50, 50, 50}));
    states.SetGameState(GameState::Lobby);
    EXPECT_EQ(periods.back().substr(0, 6), "Arena ");
}

// A period ends once its time has passed, not at the frame that reaches its end.
TEST_F(FacadeFixture, ALoadingPeriodEndsOnlyAfterItsFourSeconds) {
    FpsTracker sampler(states, loop);
    int periods = 0;
    sampler.AccumPeriodFinishedEvent.Add(sampler, [&](const std::string&) { ++periods; });
    // Lands exactly on four seconds, where a comparison with "at least" would already end the
    // period. One millisecond more does end it.
    Frame(Millis(4000));
    sampler.Update();
    EXPECT_EQ(periods, 0);
    Frame(Millis(1));
    sampler.Update();
    EXPECT_EQ(periods, 1);
}

// The facade's own sampler: the end of each period of a game state is reported as "fps_info".
TEST_F(FacadeFixture, TheFacadeReportsEachFrameRatePeriodAsItEnds) {
    analytics.Initialize(states, loop);
    // The same frames as in the sampler's own test, 80 ms in all, so the long frame below takes
    // the total past four seconds and ends the loading period once. Here the facade's Update
    // drives the sampler.
    for (Millis f : {Millis(20), Millis(40), Millis(20)}) {
        Frame(f);
        analytics.Update();
    }
    states.SetGameState(GameState::Lobby);
    Frame(Millis(4100));
    analytics.Update();
    const auto reports = std::ranges::count_if(sent, [](const std::string& line) {
        return line.starts_with("event fps_info ") && line.ends_with("game_state='Loading'");
    });
    EXPECT_EQ(reports, 1);
}

// Frames that answer a reply between two pictures are no pictures: the rate is that of the
// pictures a player sees, each timed from the one before.
TEST_F(FacadeFixture, FrameRateIsThatOfThePicturesShown) {
    FpsTracker sampler(states, loop);
    for (Millis picture : {Millis(20), Millis(40), Millis(20)}) {  // 50, 25 and 50 pictures a second
        // Two reply frames take 10 ms of each picture's time and the picture's own frame takes the
        // rest, so 4 + 6 + 10 makes 20 ms. Counted one by one, those frames would give 250, 166
        // and 100 a second instead of 50.
        for (Millis reply : {Millis(4), Millis(6)}) {
            // Marks only the step that follows, so it is called again before each reply frame. The
            // picture's frame below goes unmarked and therefore counts.
            loop.NextFrameBetweenPictures();
            Frame(reply);
            sampler.Update();
        }
        Frame(picture - Millis(10));
        sampler.Update();
    }
    EXPECT_EQ(std::vector({sampler.Min, sampler.Average, sampler.Max}), std::vector({25, 43, 50}));
}

TEST_F(FacadeFixture, FrameOfNoTimeGivesNoSample) {
    FpsTracker sampler(states, loop);
    // A frame of zero length has no rate, as 1000 / 0 is undefined, so the sampler must leave it
    // out. The minimum of 50 after the next frame shows that it was not counted as 0 either.
    loop.Step();  // no time passed
    sampler.Update();
    EXPECT_EQ(sampler.Max, 0);
    Frame(Millis(20));
    sampler.Update();
    EXPECT_EQ(sampler.Min, 50);
    // A period that starts at a frame of no time starts with no sample either.
    loop.Step();
    // Entering the arena normally starts the new period with the current frame. That frame has no
    // length here, so the period must start empty, and the 20 ms frame after it becomes its first
    // sample: 50 for all three figures.
    states.SetGameState(GameState::Arena);
    Frame(Millis(20));
    sampler.Update();
    EXPECT_EQ(std::vector({sampler.Min, sampler.Average, sampler.Max}), std::vector({50, 50, 50}));
}

// The tokens acquired are the gain over the same activity (event, activity and sub-activity) of
// before; an activity not there before gains from nothing, and no gain is no report.
TEST_F(FacadeFixture, EventProgressReportsTheGainOverTheSameActivity) {
    struct Progress {
        std::uint32_t event, activity, subactivity, value;
    };
    // Builds a list with a single event from four numbers, so the table below can state each case
    // as a before and an after.
    auto events = [](Progress p) {
        pdata::Events list;
        auto* event = list.add_events();
        event->set_id(p.event);
        event->mutable_activity()->set_id(p.activity);
        event->mutable_activity()->set_subactivityid(p.subactivity);
        event->mutable_activity()->mutable_progress()->set_value(p.value);
        return list;
    };
    // The event, activity and sub-activity ids together form the key. With the same key the amount
    // is the difference, 130 - 40 = 90. If any of the three differs, the whole new value is the
    // gain: 10 after 40 is reported as 10 and not taken for a fall.
    const struct {
        const char* name;
        Progress before, after;
        const char* expected;  // empty for no report
    } cases[] = {
        {"a gain", {2, 3, 0, 40}, {2, 3, 0, 130}, "event_id=2 activity_id=3 subactivity_id=0 amount=90 balance=130"},
        {"a fall, as a new run starts", {2, 3, 0, 130}, {2, 3, 0, 40}, ""},
        {"no change", {2, 3, 0, 40}, {2, 3, 0, 40}, ""},
        {"another activity of the event",
         {2, 3, 0, 40},
         {2, 4, 0, 10},
         "event_id=2 activity_id=4 subactivity_id=0 amount=10 balance=10"},
        {"the activity in another event",
         {2, 3, 0, 40},
         {5, 3, 0, 10},
         "event_id=5 activity_id=3 subactivity_id=0 amount=10 balance=10"},
        {"another sub-activity",
         {2, 3, 0, 40},
         {2, 3, 1, 10},
         "event_id=2 activity_id=3 subactivity_id=1 amount=10 balance=10"},
        {"a first token", {2, 3, 0, 40}, {6, 1, 0, 1}, "event_id=6 activity_id=1 subactivity_id=0 amount=1 balance=1"},
    };
    for (const auto& c : cases) {
        sent.clear();
        // The new state comes first and the old one second, as in the other change handlers.
        // Swapped, the gain in the first case would look like a fall and go unreported.
        analytics.OnEventsChangedHandler(events(c.after), events(c.before));
        // No activity configuration: no threshold walk.
        const std::vector<std::string> expected =
            *c.expected ? std::vector<std::string>{std::string("event event_progress_tokens_acquired ") + c.expected}
                        : std::vector<std::string>{};
        EXPECT_EQ(sent, expected) << c.name;
    }
}

// A balance with one phase activity (id 3, thresholds 50, 100, 150), emoji 1 and skin 1.
struct ConfiguredFacade : FacadeFixture {
    // Handed to the facade by address once it is filled, so the facade reads the names and
    // thresholds from this container.
    Configs::ProtobuffConfigContainer balance;
    ConfiguredFacade() {
        auto events = std::make_shared<SvConfigGame::Events>();
        auto* activity = events->add_events()->mutable_phases()->add_activities();
        // The event was added above, together with its phases, and gets its id afterwards by
        // index. Ids 2 and 3 must match those used in the progress test, or no threshold would be
        // found.
        events->mutable_events(0)->set_id(2);
        activity->set_id(3);
        for (std::uint32_t threshold : {50u, 100u, 150u})
            activity->mutable_progress()->add_rewards()->set_threshold(threshold);
        balance.UpdateConfig(SvConfigCommon::ConfigDataTypeEvents, events);
        auto emoji = std::make_shared<SvConfigGame::ConfigEmoji>();
        emoji->add_emoji()->set_id(1);
        emoji->mutable_emoji(0)->set_view("smile");
        balance.UpdateConfig(SvConfigCommon::ConfigDataTypeEmoji, emoji);
        auto skins = std::make_shared<SvConfigGame::Skins>();
        auto* skin = skins->add_tiers()->add_skins();
        skin->set_skinid(SvConfigCommon::SkinIDGirlPrincess);
        skin->set_view("chef_red");
        balance.UpdateConfig(SvConfigCommon::ConfigDataTypeSkins, skins);
        auto avatars = std::make_shared<SvConfigGame::ConfigAvatars>();
        avatars->add_avatars()->set_id(5);
        avatars->mutable_avatars(0)->set_view("avatar_fox");
        // This avatar gets no picture name on purpose, for the test that expects its change to be
        // reported all the same.
        avatars->add_avatars()->set_id(6);
        balance.UpdateConfig(SvConfigCommon::ConfigDataTypeAvatars, avatars);
        analytics.SetupConfigs(&balance);
    }
};

// A threshold is passed when the progress moves from below it to it or beyond; only the first one
// crossed is told.
TEST_F(ConfiguredFacade, EventProgressPassesOnlyTheFirstThresholdCrossed) {
    // 40 to 130 passes both 50 and 100, but only 50 is told. A start on a threshold does not pass
    // it again, so 50 to 99 gives nothing while 50 to 100 gives 100. Beyond the last threshold,
    // from 150 on, nothing is left to pass.
    const struct {
        std::uint32_t from, to;
        std::optional<std::uint32_t> passed;
    } moves[] = {
        {40, 130, 50},         {40, 50, 50},
        {49, 50, 50},          {50, 99, std::nullopt},
        {50, 100, 100},        {100, 149, std::nullopt},
        {149, 150, 150},       {150, 400, std::nullopt},
        {0, 49, std::nullopt},
    };
    for (const auto& move : moves) {
        sent.clear();
        pdata::Events before, after;
        auto* old = before.add_events();
        old->set_id(2);
        old->mutable_activity()->set_id(3);
        old->mutable_activity()->mutable_progress()->set_value(move.from);
        *after.add_events() = *old;
        after.mutable_events(0)->mutable_activity()->mutable_progress()->set_value(move.to);
        analytics.OnEventsChangedHandler(after, before);
        // Progress rises in each row, so the tokens line is always expected, and it comes before
        // the threshold line when there is one.
        std::vector<std::string> expected{
            Format("event event_progress_tokens_acquired event_id=2 activity_id=3 subactivity_id=0 amount={0} "
                   "balance={1}",
                   move.to - move.from, move.to)};
        if (move.passed)
            expected.push_back(
                Format("event event_progress_threshold_passed event_id=2 activity_id=3 subactivity_id=0 threshold={0}",
                       *move.passed));
        EXPECT_EQ(sent, expected) << move.from << " to " << move.to;
    }
}

// An emoji or skin that the balance does not hold sends nothing rather than a made-up name.
TEST_F(ConfiguredFacade, EmotesAndSkinsWithoutConfigurationAreSkipped) {
    analytics.EmoteSent(1, "arena");
    analytics.EmoteSent(9, "result_window");
    ExpectLogError unknownSkin("config for skinId was not found");
    pdata::Skins before, after;
    after.add_collection()->set_skinid(SvConfigCommon::SkinIDGirlPrincess);
    after.add_collection()->set_skinid(SvConfigCommon::SkinIDBoyHelper);
    // The worn skin is one that the balance does not hold, so this first change reports neither
    // its purchase nor the change to it; the only line it gives is the acquired 'chef_red'.
    after.set_selected(SvConfigCommon::SkinIDBoyHelper);
    analytics.OnSkinsChangedHandler(after, before);
    // The second change starts from the first one's result. The collection stays the same and only
    // the worn skin differs, so this call adds the skin_changed event and the "character"
    // property, and no second purchase.
    before = after;
    after.set_selected(SvConfigCommon::SkinIDGirlPrincess);
    analytics.OnSkinsChangedHandler(after, before);
    EXPECT_EQ(sent, (std::vector<std::string>{
                        "event emote_sent emote_id='smile' state='arena'", "event skin_acquired skin_id='chef_red'",
                        "event skin_changed new_skin_id='chef_red'", "profile character=chef_red"}));

    // A skin bought while the chef keeps wearing the same one changes nothing worn; a skin held
    // before is not acquired again.
    pdata::Skins wearing;
    wearing.add_collection()->set_skinid(SvConfigCommon::SkinIDBoyHelper);
    // The worn skin is already the one about to be added to the collection. The selection is thus
    // equal on both sides, and only the collection differs.
    wearing.set_selected(SvConfigCommon::SkinIDGirlPrincess);
    pdata::Skins bought = wearing;
    bought.add_collection()->set_skinid(SvConfigCommon::SkinIDGirlPrincess);
    sent.clear();
    analytics.OnSkinsChangedHandler(bought, wearing);
    EXPECT_EQ(sent, (std::vector<std::string>{"event skin_acquired skin_id='chef_red'"}));
}

TEST_F(FacadeFixture, LevelUpsEachLevelGainedAndRewardsOnlyNewTakings) {
    // The new level comes first and the old one second. From 3 to 6 there is one event for each of
    // 4, 5 and 6, but the property is set once, to the final level.
    analytics.OnLevelChangedHandler(6, 3);
    EXPECT_EQ(sent, (std::vector<std::string>{"event levelup new_level=4", "event levelup new_level=5",
                                              "event levelup new_level=6", "profile xp_level=6"}));
    sent.clear();
    // A level that falls sends no levelup event, yet the property still follows it down to 5.
    analytics.OnLevelChangedHandler(5, 6);
    EXPECT_EQ(sent, (std::vector<std::string>{"profile xp_level=5"}));

    sent.clear();
    pdata::RewardsCollection before, after;
    auto* bonus = after.add_rewards();
    bonus->set_rewardid(900);
    bonus->set_source(SvConfigCommon::RewardSourcePeriodicFreeBonus);
    bonus->set_groupid(1);
    // The one-time reward is just as new as the periodic bonus, but its source is not reported as
    // a daily bonus, so only reward 900 appears.
    auto* once = after.add_rewards();
    once->set_rewardid(901);
    once->set_source(SvConfigCommon::RewardSourceOneTimeFreeReward);
    analytics.OnRewardsCollectionChangedHandler(after, before);
    EXPECT_EQ(sent, (std::vector<std::string>{"event daily_bonus_earned reward_id=900"}));
    // With the same collection on both sides nothing is newly taken, so the list keeps its single
    // line.
    analytics.OnRewardsCollectionChangedHandler(after, after);
    EXPECT_EQ(sent.size(), 1u);
}

TEST_F(FacadeFixture, AnOpenedScreenIsToldByItsName) {
    analytics.ScreenView("LobbyWindow", "Zestory.LobbyWindow");
    EXPECT_EQ(sent, (std::vector<std::string>{"event set_screen screen_name='LobbyWindow'"}));
}

TEST_F(FacadeFixture, CurrencyDetailsFollowTheCategory) {
    // The lot and the daily bonus flag are both set at first, and the flag wins: detail_1 says
    // 'daily_bonus'. With the flag off, the same info gives the lot's id.
    CurrencySourceAnalyticInfo info;
    info.LotTypeId = "lot_7";
    info.IsItDailyBonus = true;
    analytics.EarnVirtualCurrency("gold", "bank", 50, 150, info);
    info.IsItDailyBonus = false;
    analytics.EarnVirtualCurrency("gold", "bank", 50, 200, info);
    // The lot is still set in the info, but this category reports no detail, so detail_1 is
    // missing from the line.
    analytics.EarnVirtualCurrency("gems", "facebook_first_login", 5, 5, info);
    EXPECT_EQ(sent[0],
              "event earn_virtual_currency currency_name='gold' category='bank' amount=50 balance=150 "
              "detail_1='daily_bonus'");
    EXPECT_EQ(sent[1],
              "event earn_virtual_currency currency_name='gold' category='bank' amount=50 balance=200 "
              "detail_1='lot_7'");
    EXPECT_EQ(sent[2],
              "event earn_virtual_currency currency_name='gems' category='facebook_first_login' amount=5 "
              "balance=5");

    // A price reports its base currencies only, not a kitchen's upgrade token.
    config_game::Price price;
    auto* upgrade = price.add_tokens();
    upgrade->set_tokentypeid("burger_up");
    upgrade->set_count(3);
    auto* gems = price.add_tokens();
    gems->set_tokentypeid("gems");
    gems->set_count(10);
    // Of the two tokens in the price only the gems are reported, hence one line more and not two.
    // The balance reads 0 in this test, which sets up no profile.
    analytics.SpendVirtualCurrency(&price, std::string("shop"), CurrencySourceAnalyticInfo{});
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[3], "event spend_virtual_currency currency_name='gems' category='shop' amount=10 balance=0");
}

TEST_F(FacadeFixture, FunnelReportsRandomMatchmakingAndArenaErrors) {
    // Replaces the funnel's clock with a fixed reading. With the start time of 100 below, the
    // attempt has lasted 3.26 seconds, which is reported as 3.3.
    ArenaStartAnalytic::realSeconds = [] { return 103.26f; };
    ArenaStartAnalytic random(std::string(ArenaStartAnalytic::RandomMatchmaking), 5, 3, 20101, std::nullopt);
    random.StartTime = 100.0f;
    random.IsAppReloadedDuringMatch = true;
    // The facade of the game is the one that the funnel reports through.
    random.ConnectedToServer();
    random.GameStartReconnect();
    random.StartArenaError(3);
    // The last line sent is the one with arena_error=3, so neither this error nor the declined
    // request after it adds a line: five calls give three events.
    random.StartArenaError(6);
    random.MyRequestToFriendDeclined();
    // The hook is static and would keep its fixed time for later tests. The last test of the file
    // needs it empty, so that the funnel reads the game's own clock.
    ArenaStartAnalytic::realSeconds = nullptr;
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0],
              "event matchmaking action='connected_to_server' event_id=5 activity_id=3 level_id=20101 "
              "match_id='' opponent_id='' is_app_reloaded='True' time=3.300 good_matches_count=0 "
              "normal_matches_count=0");
    EXPECT_NE(sent[1].find("is_app_reloaded='True'"), std::string::npos);
    EXPECT_NE(sent[2].find("action='end_opponent_timeout'"), std::string::npos);
    EXPECT_NE(sent[2].find("is_app_reloaded='False'"), std::string::npos);
    // "arena_error=3" is 13 characters long, so this compares the end of the line and also shows
    // that the error is the last parameter.
    EXPECT_EQ(sent[2].substr(sent[2].size() - 13), "arena_error=3");
}

}  // namespace
}  // namespace Zestory::Analytic

namespace Zestory::Analytic {
namespace {

TEST_F(FacadeFixture, ProfileSetUpTwiceStillReportsEachChangeOnce) {
    Game::Reset();
    Profile::ProfileFacade& profile = Game::Profile();
    // Each entry pairs a name for the failure message with a way to read the listener count at the
    // time of the call, so the same list serves before and after the set-up.
    const std::vector<std::pair<const char*, std::function<std::size_t()>>> sources = {
        {"events", [&] { return profile.Events().ValueChangedEvent.Count(); }},
        {"level", [&] { return profile.Level().ValueChangedEvent.Count(); }},
        {"rewards", [&] { return profile.RewardsCollection().ValueChangedEvent.Count(); }},
        {"skins", [&] { return profile.Skins().ValueChangedEvent.Count(); }},
        {"avatars", [&] { return profile.Avatars().ValueChangedEvent.Count(); }},
        {"kitchens", [&] { return profile.Kitchens().KitchenUpgradedEvent.Count(); }},
    };
    // The profile's fields may already have listeners of their own, so the test looks for a rise
    // of one and not for a fixed count.
    std::vector<std::size_t> before;
    for (const auto& [name, count] : sources) before.push_back(count());
    analytics.SetupProfile(profile);
    // The second call must replace the first one's listeners. If it added to them, the counts
    // would rise by two and the level set below would be reported twice.
    analytics.SetupProfile(profile);
    for (std::size_t i = 0; i < sources.size(); ++i)
        EXPECT_EQ(sources[i].second(), before[i] + 1) << sources[i].first << ": listened to, once";
    profile.Level().SetValue(1);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "event levelup new_level=1"), 1);
    profile.Gold().SetValue(70);
    profile.Gems().SetValue(8);
    profile.Exp().SetValue(130);
    // The balances are read by currency name and follow the values just set in the profile. A name
    // that is none of its currencies gives 0.
    EXPECT_EQ(analytics.CurrencyBalance("gold"), 70);
    EXPECT_EQ(analytics.CurrencyBalance("gems"), 8);
    EXPECT_EQ(analytics.CurrencyBalance("exp"), 130);
    EXPECT_EQ(analytics.CurrencyBalance("tokens"), 0);
    Game::Reset();
}

// A new skin in the profile's own field is reported as the handler reports it.
TEST_F(ConfiguredFacade, TheProfilesSkinsFieldReportsANewSkin) {
    Game::Reset();
    Profile::ProfileFacade& profile = Game::Profile();
    analytics.SetupProfile(profile);
    analytics.SetupConfigs(&balance);
    auto skins = std::make_shared<pdata::Skins>();
    skins->add_collection()->set_skinid(SvConfigCommon::SkinIDGirlPrincess);
    analytics.SetupProfile(profile);  // set up again, as after a sign-in: still heard once
    // Setting the field runs the same handler that other tests call directly. With a listener left
    // over from the first set-up, the count below would be 2.
    profile.Skins().SetValue(skins);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "event skin_acquired skin_id='chef_red'"), 1);
    Game::Reset();
}

// A new avatar is told by its picture's name, and one whose picture the balance leaves unnamed is
// told too.
TEST_F(ConfiguredFacade, ANewAvatarIsToldByItsPicturesName) {
    Game::Reset();
    Profile::ProfileFacade& profile = Game::Profile();
    analytics.SetupProfile(profile);
    analytics.SetupConfigs(&balance);
    // Avatar 5 has a picture name in the balance and avatar 6 has none. Setting them in turn gives
    // two changes; the first is checked by its full line, the second only by the total.
    for (const std::uint32_t id : {5u, 6u}) {
        auto value = std::make_shared<pdata::Avatars>();
        value->set_selected(id);
        profile.Avatars().SetValue(value);
    }
    const auto told = [&](const std::string& line) { return std::count(sent.begin(), sent.end(), line); };
    EXPECT_EQ(told("event avatar_changed avatar_id='avatar_fox'"), 1);
    EXPECT_EQ(
        std::ranges::count_if(sent, [](const std::string& line) { return line.starts_with("event avatar_changed"); }),
        2);
    Game::Reset();
}

// The profile's own fields reach the analytics: an event's progress that grows, and an avatar
// that changes (the same avatar set again is no change).
TEST_F(FacadeFixture, TheProfilesEventsAndAvatarFieldsReportTheirChanges) {
    Game::Reset();
    Profile::ProfileFacade& profile = Game::Profile();
    analytics.SetupProfile(profile);
    const auto events = [](int progress) {
        auto value = std::make_shared<pdata::Events>();
        auto* event = value->add_events();
        event->set_id(2);
        event->mutable_activity()->set_id(3);
        event->mutable_activity()->mutable_progress()->set_value(progress);
        return value;
    };
    profile.Events().SetValue(events(40));
    // The handler gets the field's previous value as the old state, so the gain is 130 - 40 = 90.
    // Only this step's line is counted below.
    profile.Events().SetValue(events(130));
    EXPECT_EQ(std::count(sent.begin(), sent.end(),
                         "event event_progress_tokens_acquired event_id=2 activity_id=3 subactivity_id=0 amount=90 "
                         "balance=130"),
              1);
    const auto avatar = [](std::uint32_t id) {
        auto value = std::make_shared<pdata::Avatars>();
        value->set_selected(id);
        return value;
    };
    const auto changes = [&] {
        return std::ranges::count_if(sent,
                                     [](const std::string& line) { return line.starts_with("event avatar_changed"); });
    };
    profile.Avatars().SetValue(avatar(5));
    EXPECT_EQ(changes(), 1);
    // This is a new object with the same content, so the change has to be judged by the selected
    // avatar and not by the pointer.
    profile.Avatars().SetValue(avatar(5));
    EXPECT_EQ(changes(), 1) << "the same avatar again";

    // A daily bonus taken into the rewards field is told as earned.
    auto rewards = std::make_shared<pdata::RewardsCollection>();
    auto* bonus = rewards->add_rewards();
    bonus->set_rewardid(900);
    bonus->set_source(SvConfigCommon::RewardSourcePeriodicFreeBonus);
    profile.RewardsCollection().SetValue(rewards);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "event daily_bonus_earned reward_id=900"), 1);
    Game::Reset();
}

TEST_F(FacadeFixture, FunnelTimesTheAttemptOnTheGamesOwnClock) {
    Game::Reset();
    // The funnel reports through the game's own facade and not the fixture's, so that one is given
    // the loop here. Its events still reach this fixture's list, because the fixture's manager is
    // the one in place.
    Game::Analytics().Initialize(states, loop);
    Frame(Millis(3300));
    ArenaStartAnalytic rejoin(std::nullopt, 5, 3, 0, std::nullopt);
    // The loop has run for 3.3 seconds, so an attempt started at second 1 has lasted 2.3. The
    // spaces around the expected text keep a longer number from matching.
    rejoin.StartTime = 1.0f;
    rejoin.ConnectingToServer();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find(" time=2.300 "), std::string::npos) << sent[0];
    Game::Reset();
}

}  // namespace
}  // namespace Zestory::Analytic

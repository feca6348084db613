/*
 * Writes each reported call as one JSON line and answers each request for a result with a fixed
 * reply posted to the loop. The trackers build a small JSON object, turn it into text with Dump
 * and pass it to SdkRecord::Write, which puts the time and the call name in front and appends the
 * line to that tracker's file. DesktopSdks builds them all from one data folder and one loop,
 * which they keep by reference, so the loop must outlive them.
 */
#include "engine/platform/desktop_sdks.h"

#include <nlohmann/json.hpp>

#include "base/loop.h"

namespace Zestory {
namespace {

using Json = nlohmann::ordered_json;

// The visitor stores whichever alternative the variant holds under its own JSON type, so a number
// stays a number and is not quoted.
Json ParamsJson(const SdkParams& params) {
    Json object = Json::object();
    for (const auto& [key, value] : params)
        std::visit([&object, &key = key](const auto& v) { object[key] = v; }, value);
    return object;
}

// Indent -1 keeps the text on one line, which a file of one record per line depends on. The
// replace handler turns invalid UTF-8 into U+FFFD, where the default handler would throw.
std::string Dump(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

std::filesystem::path AnalyticsFile(const std::filesystem::path& dataFolder, const char* name) {
    return dataFolder / "analytics" / name;
}

}  // namespace

// There is no default case, so a compiler can warn when a new status lacks a name. A value outside
// the enum falls through to "Unknown".
std::string_view SignInStatusName(SignInStatus status) {
    switch (status) {
        case SignInStatus::Success: return "Success";
        case SignInStatus::NotSignedIn: return "NotSignedIn";
        case SignInStatus::Canceled: return "Canceled";
        case SignInStatus::NetworkError: return "NetworkError";
        case SignInStatus::InternalError: return "InternalError";
    }
    return "Unknown";
}

SdkRecord::SdkRecord(Loop& l, std::filesystem::path f) : loop(l), file(std::move(f)) {}

// The text must be a valid JSON object, since parse throws on malformed input. Fields follow in
// their own order: {"name":"x"} for LogEvent gives time, call, name. A field called "time" or
// "call" would overwrite the one set here.
void SdkRecord::Write(std::string_view call, const std::string& fieldsJson) {
    Json line = {{"time", loop.GetClock().WallMillis()}, {"call", call}};
    const Json fields = Json::parse(fieldsJson);
    for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
    file.Append(Dump(line));
}

// The record takes the parameter l because the member loop is declared after it and is not yet
// bound at that point.
DesktopAppMetrics::DesktopAppMetrics(Loop& l, std::filesystem::path file, std::string id)
    : record(l, std::move(file)), loop(l), deviceId(std::move(id)) {}

void DesktopAppMetrics::ReportEvent(std::string_view name, const SdkParams& params) {
    // The inner pair starts with a string, so the nested braces make an object and not an array.
    // Empty params are left out of the line altogether.
    Json fields = {{"name", name}};
    if (!params.empty()) fields["params"] = ParamsJson(params);
    record.Write("ReportEvent", Dump(fields));
}

void DesktopAppMetrics::ReportUserProfile(const TextPairs& attributes) {
    Json profile = Json::object();
    for (const auto& [key, value] : attributes) profile[key] = value;
    record.Write("ReportUserProfile", Dump(Json{{"attributes", profile}}));
}

void DesktopAppMetrics::SendEventsBuffer() {}

void DesktopAppMetrics::RequestDeviceId(std::function<void(std::optional<std::string>, std::string)> done) {
    loop.Post(Callback<>(*this, [this, done] { done(deviceId, {}); }));
}

// Affects later calls only: what arrives while collection is off is dropped, not queued.
void DesktopCrashReporter::SetCollectionEnabled(bool enabled) { collecting = enabled; }

void DesktopCrashReporter::Log(std::string_view line) {
    if (collecting) record.Write("Log", Dump(Json{{"line", line}}));
}

void DesktopCrashReporter::RecordNonFatal(std::string_view message) {
    if (collecting) record.Write("RecordNonFatal", Dump(Json{{"message", message}}));
}

void DesktopCrashReporter::SetUserId(std::string_view id) {
    if (collecting) record.Write("SetUserId", Dump(Json{{"id", id}}));
}

void DesktopCrashReporter::SetCustomKey(std::string_view key, std::string_view value) {
    if (collecting) record.Write("SetCustomKey", Dump(Json{{"key", key}, {"value", value}}));
}

// Takes the data folder and not a file, because it feeds two files, its own and the crash
// reporter's.
DesktopAppAnalytics::DesktopAppAnalytics(Loop& l, const std::filesystem::path& folder)
    : record(l, AnalyticsFile(folder, "app_analytics.jsonl")),
      crashes(l, AnalyticsFile(folder, "crash_reports.jsonl")),
      loop(l) {}

void DesktopAppAnalytics::CheckDependencies(std::function<void(SdkDependencyStatus)> done) {
    loop.Post(Callback<>(*this, [done] { done(SdkDependencyStatus::Available); }));
}

// Only notes the switch in the file. Unlike the crash reporter's switch, it does not gate the
// other methods.
void DesktopAppAnalytics::SetCollectionEnabled(bool enabled) {
    record.Write("SetCollectionEnabled", Dump(Json{{"enabled", enabled}}));
}

void DesktopAppAnalytics::SetSessionTimeoutMinutes(int minutes) {
    record.Write("SetSessionTimeout", Dump(Json{{"minutes", minutes}}));
}

// The level is stored as the enum's number, so reordering SdkLogLevel would change what existing
// lines mean.
void DesktopAppAnalytics::SetLogLevel(SdkLogLevel level) {
    record.Write("SetLogLevel", Dump(Json{{"level", int(level)}}));
}

void DesktopAppAnalytics::LogEvent(std::string_view name, const SdkParams& params) {
    Json fields = {{"name", name}};
    if (!params.empty()) fields["params"] = ParamsJson(params);
    record.Write("LogEvent", Dump(fields));
}

void DesktopAppAnalytics::SetCurrentScreen(std::string_view screenName, std::string_view screenClass) {
    record.Write("SetCurrentScreen", Dump(Json{{"screen", screenName}, {"class", screenClass}}));
}

void DesktopAppAnalytics::SetUserId(std::string_view id) { record.Write("SetUserId", Dump(Json{{"id", id}})); }

void DesktopAppAnalytics::SetUserProperty(std::string_view key, std::string_view value) {
    record.Write("SetUserProperty", Dump(Json{{"key", key}, {"value", value}}));
}

DesktopSocialNetwork::DesktopSocialNetwork(Loop& l, std::filesystem::path file) : record(l, std::move(file)), loop(l) {}

void DesktopSocialNetwork::Initialize(std::function<void()> done) {
    loop.Post(Callback<>(*this, [this, done] {
        // Set before the callback runs, so that code in it already sees IsInitialized() as true.
        // Until this posted step it stays false, even after Initialize has returned.
        initialized = true;
        done();
    }));
}

// A call without fields still passes "{}", because Write parses the text and an empty string would
// throw.
void DesktopSocialNetwork::ActivateApp() { record.Write("ActivateApp", "{}"); }

void DesktopSocialNetwork::LogAppEvent(std::string_view name, const SdkParams& params) {
    record.Write("LogAppEvent", Dump(Json{{"name", name}, {"params", ParamsJson(params)}}));
}

void DesktopSocialNetwork::LogIn(const std::vector<std::string>&, std::function<void(std::string)> done) {
    loop.Post(Callback<>(*this, [done] { done("not signed in"); }));
}

void DesktopGamesPlatformSignIn::Authenticate(SignInPrompt, std::function<void(SignInStatus)> done) {
    loop.Post(Callback<>(*this, [done] { done(SignInStatus::NotSignedIn); }));
}

void DesktopAttribution::Start(AttributionConfig config) {
    record.Write("Start",
                 Dump(Json{{"environment",
                            config.environment == AttributionEnvironment::Production ? "production" : "sandbox"}}));
}

void DesktopAttribution::TrackEvent(std::string_view eventToken) {
    record.Write("TrackEvent", Dump(Json{{"token", eventToken}}));
}

// The line tells only that a token was set; the token itself is not written.
void DesktopAttribution::SetPushToken(std::string_view) { record.Write("SetPushToken", "{}"); }

void DesktopAttribution::AddSessionCallbackParameter(std::string_view key, std::string_view value) {
    record.Write("AddSessionCallbackParameter", Dump(Json{{"key", key}, {"value", value}}));
}

// appAnalytics gets the bare data folder because it adds analytics/ itself; the others get
// finished paths.
DesktopSdks::DesktopSdks(Loop& loop, const std::filesystem::path& dataFolder, std::string deviceId)
    : appMetrics(loop, AnalyticsFile(dataFolder, "app_metrics.jsonl"), std::move(deviceId)),
      appAnalytics(loop, dataFolder),
      socialNetwork(loop, AnalyticsFile(dataFolder, "social_network.jsonl")),
      gamesPlatform(loop),
      attribution(loop, AnalyticsFile(dataFolder, "attribution.jsonl")) {}

}  // namespace Zestory

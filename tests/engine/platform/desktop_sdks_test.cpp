#include "engine/platform/desktop_sdks.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "base/clock.h"
#include "base/loop.h"
#include "temp_folder.h"

namespace Zestory {
namespace {

using nlohmann::json;

// The members are built in the order written, and the SDKs come last because they take the loop
// and the folder; they go first when the test ends.
class DesktopSdksTest : public ::testing::Test {
protected:
    Testing::TempFolder folder;
    SteppedClock clock;
    Loop loop{clock, 3};
    DesktopSdks sdks{loop, folder.path, "device-1"};
};

TEST_F(DesktopSdksTest, TrackersWriteWhatTheyAreToldAsJsonLines) {
    sdks.appAnalytics.LogEvent("finish_level", {{"level_id", std::int64_t(7)}, {"time", 1.5}, {"result", "win"}});
    sdks.appAnalytics.SetUserProperty("country", "DE");
    sdks.appMetrics.ReportEvent("set_screen", {{"screen_name", "LobbyWindow"}});
    sdks.attribution.TrackEvent("kwrvej");

    // Each tracker has its own record, so only the two appAnalytics calls are here, in the order
    // they were made.
    const auto lines = sdks.appAnalytics.record.File().ReadLines();
    ASSERT_EQ(lines.size(), 2u);
    const json event = json::parse(lines[0]);
    EXPECT_EQ(event["call"], "LogEvent");
    // The clock has not been stepped since the call, so its present time is also the time on the
    // line.
    EXPECT_EQ(event["time"], clock.WallMillis());
    EXPECT_EQ(event["params"]["level_id"], 7);
    // The event has a parameter called "time" too. It is kept under "params" and so does not
    // overwrite the time of the call.
    EXPECT_EQ(event["params"]["time"], 1.5);
    EXPECT_EQ(event["params"]["result"], "win");
    EXPECT_EQ(lines[0].find('\n'), std::string::npos);
    EXPECT_EQ(json::parse(lines[1])["value"], "DE");
    EXPECT_EQ(json::parse(sdks.appMetrics.record.File().ReadLines().at(0))["params"]["screen_name"], "LobbyWindow");
    EXPECT_EQ(json::parse(sdks.attribution.record.File().ReadLines().at(0))["token"], "kwrvej");
    EXPECT_EQ(sdks.attribution.record.File().File(), folder.path / "analytics" / "attribution.jsonl");
}

TEST_F(DesktopSdksTest, EveryTrackerCallLeavesItsOwnLineWithWhatItWasGiven) {
    sdks.appAnalytics.SetCollectionEnabled(true);
    sdks.appAnalytics.SetSessionTimeoutMinutes(30);
    sdks.appAnalytics.SetLogLevel(SdkLogLevel::Warning);
    sdks.appAnalytics.SetCurrentScreen("LobbyWindow", "Window");
    sdks.appAnalytics.SetUserId("u-7");
    sdks.appMetrics.ReportUserProfile({{"grade", "3"}});
    sdks.socialNetwork.ActivateApp();
    sdks.socialNetwork.LogAppEvent("tutorial_done", {{"step", std::int64_t(4)}});
    sdks.attribution.Start({.appToken = "t", .environment = AttributionEnvironment::Production});
    sdks.attribution.SetPushToken("secret");
    sdks.attribution.AddSessionCallbackParameter("user", "u-7");
    // The crash reporter belongs to the analytics object but writes to a record of its own, so its
    // calls do not shift the line numbers of appAnalytics.
    auto& crashes = sdks.appAnalytics.CrashReporter();
    crashes.SetCollectionEnabled(true);
    crashes.SetUserId("u-7");
    crashes.SetCustomKey("build", "release");

    // One expected line: which record, which position in it, the call's name and one field with
    // its value. A null field means that the line must hold nothing beyond time and name.
    struct Case {
        SdkRecord& record;
        std::size_t index;
        const char* call;
        const char* field;
        json value;
    };
    // The push token's value must not reach the file, so its case has no field. Turning crash
    // collection on leaves no line, so the crash record starts with SetUserId. The log level is
    // stored as a number, the environment as a word.
    const Case cases[] = {
        {sdks.appAnalytics.record, 0, "SetCollectionEnabled", "enabled", true},
        {sdks.appAnalytics.record, 1, "SetSessionTimeout", "minutes", 30},
        {sdks.appAnalytics.record, 2, "SetLogLevel", "level", int(SdkLogLevel::Warning)},
        {sdks.appAnalytics.record, 3, "SetCurrentScreen", "class", "Window"},
        {sdks.appAnalytics.record, 4, "SetUserId", "id", "u-7"},
        {sdks.appMetrics.record, 0, "ReportUserProfile", "attributes", {{"grade", "3"}}},
        {sdks.socialNetwork.record, 0, "ActivateApp", nullptr, nullptr},
        {sdks.socialNetwork.record, 1, "LogAppEvent", "params", {{"step", 4}}},
        {sdks.attribution.record, 0, "Start", "environment", "production"},
        {sdks.attribution.record, 1, "SetPushToken", nullptr, nullptr},
        {sdks.attribution.record, 2, "AddSessionCallbackParameter", "value", "u-7"},
        {sdks.appAnalytics.crashes.record, 0, "SetUserId", "id", "u-7"},
        {sdks.appAnalytics.crashes.record, 1, "SetCustomKey", "value", "release"},
    };
    for (const Case& c : cases) {
        const auto lines = c.record.File().ReadLines();
        // An ASSERT, because the next step reads the line at this index.
        ASSERT_LT(c.index, lines.size()) << c.call;
        const json line = json::parse(lines[c.index]);
        EXPECT_EQ(line["call"], c.call);
        if (c.field)
            EXPECT_EQ(line[c.field], c.value) << c.call;
        else
            EXPECT_EQ(line.size(), 2u) << c.call << " records its time and name only";
    }
    // Five calls, five lines: nothing was written twice or added unasked.
    EXPECT_EQ(sdks.appAnalytics.record.File().ReadLines().size(), 5u);
}

TEST_F(DesktopSdksTest, CrashReporterRecordsOnlyOnceCollectionIsOn) {
    auto& crashes = sdks.appAnalytics.CrashReporter();
    // Made while collection is off, this report is dropped and not kept for later, so the two
    // lines below are the ones made after the switch.
    crashes.RecordNonFatal("before");
    crashes.SetCollectionEnabled(true);
    crashes.Log("msg : boom");
    crashes.RecordNonFatal("DE | release | boom");
    const auto lines = sdks.appAnalytics.crashes.record.File().ReadLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(json::parse(lines[1])["message"], "DE | release | boom");
}

TEST_F(DesktopSdksTest, SignInAnswersNotSignedInOnTheNextFrame) {
    std::optional<SignInStatus> platform;
    std::optional<std::string> social;
    std::optional<SdkDependencyStatus> dependencies;
    std::optional<std::string> metricsId;
    sdks.gamesPlatform.Authenticate(SignInPrompt::Once, [&](SignInStatus s) { platform = s; });
    sdks.socialNetwork.LogIn({"public_profile"}, [&](const std::string& error) { social = error; });
    sdks.appAnalytics.CheckDependencies([&](SdkDependencyStatus s) { dependencies = s; });
    // A missing id would become an empty string, which still counts as an answer; the optional
    // stays unset only while the callback has not run.
    sdks.appMetrics.RequestDeviceId(
        [&](const std::optional<std::string>& id, const std::string&) { metricsId = id.value_or(""); });
    // None of the four may have answered yet: a callback inside the call would reach a caller that
    // has not finished its own work.
    EXPECT_FALSE(platform || social || dependencies || metricsId);
    loop.Step();
    EXPECT_EQ(platform, SignInStatus::NotSignedIn);
    EXPECT_EQ(SignInStatusName(*platform), "NotSignedIn");
    EXPECT_EQ(social, "not signed in");
    EXPECT_EQ(dependencies, SdkDependencyStatus::Available);
    // The id that the fixture gave to the constructor comes back as the device id.
    EXPECT_EQ(metricsId, "device-1");
    EXPECT_FALSE(sdks.gamesPlatform.IsAuthenticated());
    EXPECT_FALSE(sdks.socialNetwork.AccessToken().has_value());
    EXPECT_FALSE(sdks.advertisingId.Get().has_value());
}

TEST(JsonLinesFile, RotatesAtItsCapSoTwoFilesBoundTheRecord) {
    Testing::TempFolder folder;
    JsonLinesFile file(folder.path / "a.jsonl", 100);
    // {"n":100} is 9 bytes and its line break the tenth, so ten lines fill the cap of 100 exactly.
    // The eleventh moves them to a.jsonl.1 and starts a new file, which ends with 110 and 111.
    for (int i = 0; i < 12; ++i) file.Append("{\"n\":" + std::to_string(100 + i) + "}");  // 10 bytes a line
    // ReadLines() returns the current file only, not the ten lines that were rotated away.
    EXPECT_EQ(file.ReadLines().size(), 2u);
    EXPECT_EQ(file.ReadLines().back(), "{\"n\":111}");
    EXPECT_EQ(std::filesystem::file_size(folder.path / "a.jsonl.1"), 100u);
}

}  // namespace
}  // namespace Zestory

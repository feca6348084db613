/*
 * Checks which calls an attribution tracker makes on its service, using a recorder in place of the
 * real one. A test feeds the tracker named events and properties, and the recorder turns what
 * comes out into short strings such as "track t2xcfo", so one comparison covers content, order and
 * absence of calls. The recorder also keeps the start configuration, through which a test can play
 * the service's later answer. Tracker and recorder meet in Initialize, which starts the service,
 * so expected lists normally begin with a start entry.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/engine_fixture.h"
#include "profile/profile_manager.h"
#include "support/log_guard.h"
#include "telemetry/analytics/attribution_trackers.h"

namespace Zestory::Analytic {
namespace {

// Writes each outgoing call into one shared list, so the order between different kinds of call is
// checked too.
struct RecordingAttribution final : IAttributionSdk {
    std::vector<std::string> calls;
    void Start(AttributionConfig config) override {
        calls.push_back(config.environment == AttributionEnvironment::Production ? "start production"
                                                                                 : "start sandbox");
        // The configuration is moved only after its environment has been read above. Keeping it
        // lets a test call attributionChanged long after Start has returned.
        started = std::move(config);
    }
    // Empty until Start runs, so tests assert it before dereferencing.
    std::optional<AttributionConfig> started;
    void TrackEvent(std::string_view token) override { calls.push_back("track " + std::string(token)); }
    void SetPushToken(std::string_view token) override { calls.push_back("push " + std::string(token)); }
    void AddSessionCallbackParameter(std::string_view k, std::string_view v) override {
        calls.push_back("session " + std::string(k) + "=" + std::string(v));
    }
    // No attribution is known at first, so a tracker can only learn one through the
    // attributionChanged callback.
    std::optional<AttributionData> Attribution() const override { return std::nullopt; }
};

// The recorder belongs to the fixture, so it outlives the trackers made in a test body and gathers
// the calls of several trackers in turn.
struct Attribution : Testing::SceneFixture {
    Attribution() {
        scene.MakeActive();
        // The profile path is static, so it is set before any tracker exists. Trackers made within
        // one test then share the same stored marks.
        ProfileManager::persistentDataPath = files.Content().parent_path() / "data";
        std::filesystem::create_directories(ProfileManager::persistentDataPath);
    }

    // Levels 101..106 are the 1st..6th of their activity.
    std::unique_ptr<ZsAttributionAnalyticTracker> Tracker() {
        // The cast comes before the subtraction, so an id below 100 would give a negative number
        // instead of wrapping round. Level 105 gives 5.
        auto tracker = std::make_unique<ZsAttributionAnalyticTracker>(
            [](std::uint32_t, std::uint32_t levelId) { return std::int32_t(levelId) - 100; });
        tracker->Initialize(&sdk);
        return tracker;
    }

    // The value types matter as much as the keys: ids go in as unsigned 32-bit integers, and an id
    // held as a string is refused.
    static AnalyticParams Finish(std::uint32_t event, std::uint32_t activity, std::uint32_t level, const char* result) {
        return {{"event_id", event}, {"activity_id", activity}, {"level_id", level}, {"result", std::string(result)}};
    }

    RecordingAttribution sdk;
};

// Event 5, activity 9 is finished twice but yields a single "kwrvej". For event 2, activity 3, the
// win of level 101 yields "t2xcfo", while the win of 105, the 5th level, and the loss of 101 yield
// nothing.
TEST_F(Attribution, CountsTheFirstDefaultMatchOnceAndWinsOfTheListedLevels) {
    auto tracker = Tracker();
    auto send = [&](const AnalyticParams& p) { tracker->LogEvent("finish_level", &p); };
    send(Finish(5, 9, 101, "lose"));
    send(Finish(5, 9, 101, "win"));
    send(Finish(2, 3, 101, "win"));
    send(Finish(2, 3, 105, "win"));
    send(Finish(2, 3, 101, "lose"));
    EXPECT_EQ(sdk.calls, (std::vector<std::string>{"start production", "track kwrvej", "track t2xcfo"}));

    // The mark lives in the device's profile: a new start sends it no more.
    sdk.calls.clear();
    auto again = Tracker();
    const AnalyticParams p = Finish(5, 9, 102, "win");
    again->LogEvent("finish_level", &p);
    EXPECT_EQ(sdk.calls, std::vector<std::string>{"start production"});
}

// Event 4 earns its reward twice and "h8lzam" is sent once. Of the properties, device_token
// becomes the push token, user_id a session parameter, and country is dropped.
TEST_F(Attribution, BeginnerRewardWaitsForItsOwnEventAndOnlyTwoPropertiesPass) {
    auto tracker = Tracker();
    const AnalyticParams other{{"event_id", std::uint32_t(7)}};
    const AnalyticParams beginner{{"event_id", std::uint32_t(4)}};
    tracker->LogEvent("event_progress_reward_earned", &other);
    EXPECT_EQ(sdk.calls, std::vector<std::string>{"start production"}) << "another event's reward";
    tracker->LogEvent("event_progress_tokens_acquired", &beginner);
    EXPECT_EQ(sdk.calls, std::vector<std::string>{"start production"}) << "progress, not a reward";
    tracker->LogEvent("event_progress_reward_earned", &beginner);
    tracker->LogEvent("event_progress_reward_earned", &beginner);
    tracker->SetProperty("device_token", "t0k");
    tracker->SetProperty("country", "NZ");
    tracker->SetProperty("user_id", "u1");
    EXPECT_EQ(sdk.calls,
              (std::vector<std::string>{"start production", "track h8lzam", "push t0k", "session user_id=u1"}));
}

// The properties set before the service has started wait for it, and are sent once it starts.
TEST_F(Attribution, PropertiesBeforeTheStartAreSentOnceItStarts) {
    // Built by hand because Tracker() would initialize it at once, leaving no time before the
    // start.
    ZsAttributionAnalyticTracker tracker(
        [](std::uint32_t, std::uint32_t levelId) { return std::int32_t(levelId) - 100; });
    tracker.SetProperty("device_token", "t0k");
    tracker.SetProperty("user_id", "u1");
    // Must be set before Initialize, which hands the token to the service inside the start
    // configuration.
    tracker.appToken = "build-token";
    const AnalyticParams won = Finish(5, 9, 101, "win");
    tracker.LogEvent("finish_level", &won);
    EXPECT_TRUE(sdk.calls.empty()) << "nothing goes out before the start, and a level's end is not kept";
    tracker.Initialize(&sdk);
    EXPECT_EQ(sdk.calls, (std::vector<std::string>{"start production", "push t0k", "session user_id=u1"}));
    // It starts quiet but for errors, sending in the background and opening deferred links.
    ASSERT_TRUE(sdk.started);
    EXPECT_EQ(sdk.started->logLevel, SdkLogLevel::Error);
    EXPECT_TRUE(sdk.started->sendInBackground);
    EXPECT_TRUE(sdk.started->launchDeferredDeepLinks);
    EXPECT_EQ(sdk.started->appToken, "build-token");
}

// A tracker that does not name its environment starts the service in the sandbox, and the log says
// which environment each kind started in.
TEST_F(Attribution, OnlyTheGamesOwnTrackerStartsInProduction) {
    struct SandboxTracker final : AttributionAbstractAnalyticTracker {
        void LogEvent(std::string_view, const AnalyticParams*) override {}
    } sandbox;
    sandbox.Initialize(&sdk);
    EXPECT_EQ(sdk.calls, std::vector<std::string>{"start sandbox"});
    EXPECT_TRUE(Testing::LogContains("Attribution environment: sandbox"));
    // The tracker is destroyed at the end of this statement, but its start is already in the
    // recorder.
    Tracker();
    EXPECT_EQ(sdk.calls.back(), "start production");
    EXPECT_TRUE(Testing::LogContains("Attribution environment: production"));
}

// The 1st to 4th level of the two listed activities each have a token of their own, sent for a
// win; a level of another activity has none, and a tracker that cannot number levels sends none.
TEST_F(Attribution, EachListedLevelsWinHasATokenOfItsOwn) {
    // An empty token means no track call is expected. The last two rows mix the listed ids, 1 with
    // 3 and 2 with 1, to show that event and activity must match as a pair.
    const struct {
        std::uint32_t event, activity, level;
        const char* token;
    } cases[] = {{2, 3, 101, "t2xcfo"}, {2, 3, 102, "r4kk9w"}, {2, 3, 103, "7gepd6"}, {2, 3, 104, "9vn1hq"},
                 {1, 1, 101, "zemy3f"}, {1, 1, 102, "w6ua2j"}, {1, 1, 103, "c5tow0"}, {1, 1, 104, "x1rbke"},
                 {1, 3, 101, ""},       {2, 1, 102, ""}};
    for (const auto& c : cases) {
        // Cleared before the tracker is made, because making it records the start that each
        // expected list begins with.
        sdk.calls.clear();
        auto tracker = Tracker();
        const AnalyticParams won = Finish(c.event, c.activity, c.level, "win");
        tracker->LogEvent("finish_level", &won);
        std::vector<std::string> expected{"start production"};
        if (*c.token) expected.push_back(std::string("track ") + c.token);
        EXPECT_EQ(sdk.calls, expected) << c.event << "/" << c.activity << "/" << c.level;
    }
    sdk.calls.clear();
    // Without a numbering function, the same win that gave "t2xcfo" in the first row sends
    // nothing.
    ZsAttributionAnalyticTracker unnumbered(nullptr);
    unnumbered.Initialize(&sdk);
    const AnalyticParams won = Finish(2, 3, 101, "win");
    unnumbered.LogEvent("finish_level", &won);
    EXPECT_EQ(sdk.calls, std::vector<std::string>{"start production"});
}

// The service answers its attribution when it likes: the tracker then holds the new one and says so.
TEST_F(Attribution, AnAttributionThatArrivesLaterIsHeldAndAnnounced) {
    auto tracker = Tracker();
    EXPECT_EQ(tracker->Attributes(), std::nullopt);
    std::vector<std::string> heard;
    tracker->OnGetAttributes.Add(*tracker, [&](const AttributionData& data) { heard.push_back(data.advertisingId); });
    // Both are checked first: the configuration must have arrived, and calling an empty callback
    // would throw.
    ASSERT_TRUE(sdk.started && sdk.started->attributionChanged);
    sdk.started->attributionChanged(AttributionData{"tok-1", "ad-1"});
    ASSERT_TRUE(tracker->Attributes());
    EXPECT_EQ(tracker->Attributes()->trackerToken, "tok-1");
    EXPECT_EQ(tracker->Attributes()->advertisingId, "ad-1");
    EXPECT_EQ(heard, std::vector<std::string>{"ad-1"});
}

// A level's end without its ids, or with an id of another type, is refused as such.
TEST_F(Attribution, ALevelsEndWithoutItsIdsIsRefused) {
    auto tracker = Tracker();
    // The first case lacks activity_id and the second holds it as the string "3", which is not
    // converted. Both end in the same message.
    const AnalyticParams cases[] = {
        {{"event_id", std::uint32_t(2)}, {"level_id", std::uint32_t(101)}, {"result", std::string("win")}},
        {{"event_id", std::uint32_t(2)},
         {"activity_id", std::string("3")},
         {"level_id", std::uint32_t(101)},
         {"result", std::string("win")}},
    };
    for (const auto& parameters : cases) {
        try {
            tracker->LogEvent("finish_level", &parameters);
            // Reached only when LogEvent does not throw; the failure is recorded and the loop goes
            // on to the next case.
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "attribution: \"activity_id\" is not an unsigned 32-bit integer");
        }
    }
    // The refusal comes before any tracking, so neither win leaves a call behind.
    EXPECT_EQ(sdk.calls, std::vector<std::string>{"start production"});
}

}  // namespace
}  // namespace Zestory::Analytic

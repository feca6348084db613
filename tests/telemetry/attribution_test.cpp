#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/engine_fixture.h"
#include "profile/profile_manager.h"
#include "telemetry/analytics/attribution_trackers.h"

namespace Zestory::Analytic {
namespace {

struct RecordingAttribution final : IAttributionSdk {
    std::vector<std::string> calls;
    void Start(AttributionConfig config) override {
        calls.push_back(config.environment == AttributionEnvironment::Production ? "start production"
                                                                                 : "start sandbox");
    }
    void TrackEvent(std::string_view token) override { calls.push_back("track " + std::string(token)); }
    void SetPushToken(std::string_view token) override { calls.push_back("push " + std::string(token)); }
    void AddSessionCallbackParameter(std::string_view k, std::string_view v) override {
        calls.push_back("session " + std::string(k) + "=" + std::string(v));
    }
    std::optional<AttributionData> Attribution() const override { return std::nullopt; }
};

struct Attribution : Testing::SceneFixture {
    Attribution() {
        scene.MakeActive();
        ProfileManager::persistentDataPath = files.Content().parent_path() / "data";
        std::filesystem::create_directories(ProfileManager::persistentDataPath);
    }

    // Levels 101..106 are the 1st..6th of their activity.
    std::unique_ptr<ZsAttributionAnalyticTracker> Tracker() {
        auto tracker = std::make_unique<ZsAttributionAnalyticTracker>(
            [](std::uint32_t, std::uint32_t levelId) { return std::int32_t(levelId) - 100; });
        tracker->Initialize(&sdk);
        return tracker;
    }

    static AnalyticParams Finish(std::uint32_t event, std::uint32_t activity, std::uint32_t level, const char* result) {
        return {{"event_id", event}, {"activity_id", activity}, {"level_id", level}, {"result", std::string(result)}};
    }

    RecordingAttribution sdk;
};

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

TEST_F(Attribution, BeginnerRewardWaitsForItsOwnEventAndOnlyTwoPropertiesPass) {
    auto tracker = Tracker();
    const AnalyticParams other{{"event_id", std::uint32_t(7)}};
    const AnalyticParams beginner{{"event_id", std::uint32_t(4)}};
    tracker->LogEvent("event_progress_reward_earned", &other);
    tracker->LogEvent("event_progress_reward_earned", &beginner);
    tracker->LogEvent("event_progress_reward_earned", &beginner);
    tracker->SetProperty("device_token", "t0k");
    tracker->SetProperty("country", "NZ");
    tracker->SetProperty("user_id", "u1");
    EXPECT_EQ(sdk.calls,
              (std::vector<std::string>{"start production", "track h8lzam", "push t0k", "session user_id=u1"}));
}

}  // namespace
}  // namespace Zestory::Analytic

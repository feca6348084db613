#include "telemetry/app_telemetry.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "base/clock.h"
#include "base/log_manager.h"
#include "base/loop.h"
#include "core/game.h"
#include "engine/platform/desktop_sdks.h"
#include "engine/platform/temp_folder.h"
#include "net/services/utility_services.h"
#include "telemetry/analytics/analytic_manager.h"

namespace Zestory {
namespace {

// Over the desktop services: the crash reports are ready once the analytics service has checked
// its dependencies, and then reach its crash file; the desktop attribution reports no
// advertising id; the social network is the desktop one.
TEST(AppTelemetry, JoinsTheDesktopServices) {
    Testing::TempFolder folder;
    SteppedClock clock;
    Loop loop{clock, 3};
    DesktopSdks sdks{loop, folder.path, "device-1"};
    AppTelemetry telemetry(sdks);
    ASSERT_NE(telemetry.Attribution(), nullptr);
    EXPECT_EQ(telemetry.Attribution()->Attributes(), std::nullopt);
    EXPECT_EQ(telemetry.SocialNetwork(), &sdks.socialNetwork);
    const std::shared_ptr<ICrashReportLog> crashes = telemetry.CrashReports();
    ASSERT_NE(crashes, nullptr);
    EXPECT_FALSE(crashes->Ready()) << "the dependency check answers on the next frame";
    loop.Step();
    telemetry.Update();
    ASSERT_TRUE(crashes->Ready());
    crashes->LogLine("message: boom");
    const auto lines = sdks.appAnalytics.crashes.record.File().ReadLines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.find("message: boom") != std::string::npos; }));

    // A won level is numbered from the player's events document (the first, before one is loaded)
    // and reaches the attribution service by its token.
    Game::Reset();
    Analytic::AnalyticManager::LogEvent("finish_level", Analytic::AnalyticParams{{"event_id", std::uint32_t(2)},
                                                                                 {"activity_id", std::uint32_t(3)},
                                                                                 {"level_id", std::uint32_t(20101)},
                                                                                 {"result", std::string("win")}});
    const auto tracked = sdks.attribution.record.File().ReadLines();
    EXPECT_TRUE(std::any_of(tracked.begin(), tracked.end(),
                            [](const std::string& line) { return line.find("t2xcfo") != std::string::npos; }));
    Game::Reset();
}

}  // namespace
}  // namespace Zestory

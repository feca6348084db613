// Start-up from a fresh data folder to the entry, and back: the privacy consent, the files of a
// first launch, the timeline's marks, and a second launch that remembers.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "app/game_application.h"
#include "app_fixture.h"
#include "core/game.h"
#include "ui/core/ui_manager.h"
#include "ui/widgets/loading_window.h"
#include "ui/widgets/system_popups.h"

namespace Zestory {
namespace {

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct StartUp : Testing::AppFixture {};

TEST_F(StartUp, AFirstLaunchAsksForConsentKeepsItAndTheNextLaunchGoesStraightIn) {
    ASSERT_TRUE(LaunchToEntry());
    EXPECT_EQ(Seen("/auth/register"), 1);
    // The first launch measures the device: on the stepped clock its frames are quick, so the high tier.
    // The tier is what this machine measured: 0 or 1.
    const std::string device = ReadFile(DataDir() / "DeviceProfile.json");
    const std::string before = R"({"SessionNumber":1,"soundOn":true,"qualityIndex":)";
    const std::string after = R"(,"isFirstLaunch":false,"isGDPRAccepted":true})";
    EXPECT_TRUE(device == before + "0" + after || device == before + "1" + after) << device;
    EXPECT_TRUE(std::filesystem::exists(DataDir() / "Log0.txt"));
    EXPECT_TRUE(Game::State().Is(GameState::Lobby));

    Launch();
    ASSERT_TRUE(WaitGone("LoadingWindow"));
    EXPECT_TRUE(std::filesystem::exists(DataDir() / "Log1.txt"));
    EXPECT_EQ(Seen("/auth/register"), 0) << "the stored device signs in";
    EXPECT_EQ(Seen("/auth/authenticate"), 1);
    EXPECT_FALSE(Game::uiManager->IsOpenedWindow<PrivacyPolicyWindow>());
}

TEST_F(StartUp, TheTimelineMarksComeInTheChainsOrder) {
    ASSERT_TRUE(LaunchToEntry());
    std::vector<std::string> marks = LoadingMarks();
    // The interface's templates load on the side: their finish falls anywhere before the scene.
    const auto finish = std::find(marks.begin(), marks.end(), "LoadResourcesFinish");
    ASSERT_NE(finish, marks.end());
    const auto start = std::find(marks.begin(), marks.end(), "LoadResourcesStart");
    const auto scene = std::find(marks.begin(), marks.end(), "InitSceneStart");
    EXPECT_LT(start, finish);
    EXPECT_LT(finish, scene);
    marks.erase(finish);
    const std::vector<std::string> expected = {"ChooseQualityStart",    "ChooseQualityFinish",    "LoadResourcesStart",
                                               "ResolveAddressStart",   "ResolveAddressFinish",   "ShowGDPRStart",
                                               "ShowGDPRFinish",        "InitVexoStart",          "InitVexoFinish",
                                               "ActualizeBalanceStart", "ActualizeBalanceFinish", "InitSceneStart",
                                               "InitSceneFinish",       "InitMetaStart",          "InitMetaFinish"};
    EXPECT_EQ(marks, expected);
}

TEST_F(StartUp, TheLoadingWindowHoldsWhileThePrivacyWindowWaitsAndTheInputBlockerIsGoneByThen) {
    Launch();
    ASSERT_TRUE(WaitFor("PrivacyPolicyWindow"));
    ASSERT_TRUE(Wait(5));
    EXPECT_EQ(Seen("/auth/register"), 0) << "nothing reaches the back end before the consent";
    EXPECT_TRUE(Game::uiManager->IsOpenedWindow<LoadingWindow>());
    EXPECT_TRUE(GameApplication::ResourcesLoaded());
    // The window's one green button is the accept.
    ASSERT_TRUE(Run("tap-main"));
    ASSERT_TRUE(WaitGone("LoadingWindow"));
    // The first tap lands: nothing blocks the input any more. A new player's first tap goes to
    // the mentor chef's greeting over the chef choice.
    ASSERT_TRUE(WaitFor("SelectCharacterWindow"));
    ASSERT_TRUE(WaitFor("TutorialPanel"));
    const Drive::Outcome greeting = Try("tap TutorialChiefHead.OnBackgroundTap");
    EXPECT_TRUE(greeting.held) << greeting.why;
}

TEST_F(StartUp, TheInputBlockerSwallowsTapsWhileTheMapHoldsIt) {
    Launch();
    ASSERT_TRUE(WaitFor("PrivacyPolicyWindow"));
    ASSERT_TRUE(Game::setActiveUiInputBlocker);
    Game::setActiveUiInputBlocker(true);
    const Drive::Outcome blocked = Try("tap PrivacyPolicyWindow.AcceptGDPR");
    EXPECT_FALSE(blocked.held);
    EXPECT_NE(blocked.why.find("covered by GameApplication/UI/Blockers/Input"), std::string::npos) << blocked.why;
    Game::setActiveUiInputBlocker(false);
    ASSERT_TRUE(Tap("PrivacyPolicyWindow.AcceptGDPR"));
    ASSERT_TRUE(WaitGone("LoadingWindow"));
}

// Coming back more than ten minutes after the last resume is a new play session: analytics hears
// of the game and the network again. Each pause is stamped with the game's own clock.
TEST_F(StartUp, AResumeMoreThanTenMinutesLaterBeginsANewPlaySession) {
    ASSERT_TRUE(LaunchToEntry());
    auto lines = [&](const std::string& text) {
        std::istringstream in(ReadFile(DataDir() / "analytics" / "app_analytics.jsonl"));
        int count = 0;
        for (std::string line; std::getline(in, line);) count += line.find(text) != std::string::npos;
        return count;
    };
    EXPECT_EQ(lines("\"init_game\""), 1);
    EXPECT_EQ(lines("\"network_info\""), 1);
    auto& clock = dynamic_cast<SteppedClock&>(GetWorld().clock);
    for (const auto& [away, sessions] : {std::pair{Millis(9 * 60'000), 1}, {Millis(11 * 60'000), 2}}) {
        ASSERT_TRUE(Run("background"));
        clock.Advance(away);
        ASSERT_TRUE(Run("foreground"));
        ASSERT_TRUE(Wait(1));
        EXPECT_EQ(lines("\"init_game\""), sessions) << away.count();
        EXPECT_EQ(lines("\"network_info\""), sessions) << away.count();
    }
    EXPECT_EQ(lines("\"application_pause\""), 4);
    EXPECT_EQ(lines("\"time\":\"1970-"), 0) << ReadFile(DataDir() / "analytics" / "app_analytics.jsonl");
}

}  // namespace
}  // namespace Zestory

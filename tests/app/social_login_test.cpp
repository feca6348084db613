// Linking a social account from the settings through the back-end client's login providers, on
// the desktop, where nobody is signed in at either provider.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app_fixture.h"
#include "core/game.h"
#include "net/app_storage.h"
#include "net/vexo.h"
#include "ui/core/ui_manager.h"
#include "ui/screens/settings/settings_window.h"
#include "ui/widgets/loading_spinner.h"

namespace Zestory {
namespace {

struct SocialLogin : Testing::AppFixture {
    using AppFixture::LaunchToEntry;

    int Logged(const std::string& message) const {
        int count = 0;
        for (const LogRecord& record : Testing::CapturedLogs()) count += record.message == message;
        return count;
    }
    std::string AnalyticsOf(const std::string& file) const {
        std::ifstream in(DataDir() / "analytics" / file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(SocialLogin, ALinkWithNobodySignedInEndsWithNoLinkAndTheSettingsStayUsable) {
    ASSERT_TRUE(LaunchToEntry());
    ISocialService* social = Game::Vexo()->SocialLinks();
    ASSERT_NE(social, nullptr);
    EXPECT_EQ(social->GetAvailableSocialDataProviders().size(), 2u);
    EXPECT_FALSE(social->MainSocialType()) << "a first launch signs in silently with nobody";

    // The first launch's lesson covers the lobby: the settings open over it.
    Game::uiManager->ShowWindow<SettingsWindow>();
    ASSERT_TRUE(WaitFor("SettingsWindow"));
    struct Case {
        const char* button;
        const char* type;
    };
    const Case cases[] = {{"SettingsWindow.LinkWithSocialNetwork", "facebook"},
                          {"SettingsWindow.LinkWithGamesPlatform", "google"}};
    int declined = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ASSERT_TRUE(Tap(c.button));
        ASSERT_TRUE(Wait(1));
        EXPECT_FALSE(Game::uiManager->IsOpenedWindow<LoadingSpinnerPopup>()) << "the spinner went";
        EXPECT_TRUE(Game::uiManager->IsOpenedWindow<SettingsWindow>());
        EXPECT_EQ(Logged("Social data is not filled. Most likely user decline login"), ++declined);
        EXPECT_EQ(Seen("/auth/GetSocialInfo") + Seen("auth/GetSocialInfo"), 0) << "nothing to link was sent";
        EXPECT_NE(AnalyticsOf("app_analytics.jsonl").find("\"social_type\":\"" + std::string(c.type) + "\""),
                  std::string::npos)
            << "the attempt reached analytics";
    }
    // The window still answers its buttons.
    ASSERT_TRUE(Tap("SettingsWindow.Close"));
    ASSERT_TRUE(WaitGone("SettingsWindow"));
}

TEST_F(SocialLogin, ALaterLaunchSignsInSilentlyWithTheGamesPlatformAndGoesOnWithoutIt) {
    ASSERT_TRUE(LaunchToEntry());
    Launch();
    ASSERT_TRUE(WaitGone("LoadingWindow"));
    ISocialService* social = Game::Vexo()->SocialLinks();
    EXPECT_EQ(social->MainSocialType().value_or(""), "google");
    EXPECT_EQ(Seen("/auth/authenticate"), 1);
    EXPECT_EQ(Seen("/auth/GetSocialInfo") + Seen("auth/GetSocialInfo"), 0);
}

// A session made by a social sign-in keeps its network as the main one at the next launch.
TEST_F(SocialLogin, ALaunchOverASessionOfASocialSignInKeepsThatNetworkAsTheMainOne) {
    ASSERT_TRUE(LaunchToEntry());
    AppStorage::Add("SvAuthSocialType", "facebook");
    Launch();
    ASSERT_TRUE(WaitGone("LoadingWindow"));
    EXPECT_EQ(Game::Vexo()->SocialLinks()->MainSocialType().value_or(""), "facebook");
}

}  // namespace
}  // namespace Zestory

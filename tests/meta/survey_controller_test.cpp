#include <gtest/gtest.h>

#include "fake_friends_manager.h"
#include "meta/survey_controller.h"
#include "meta_screens.h"
#include "meta_world.h"
#include "profile/local_profile.h"
#include "support/log_guard.h"
#include "ui/screens/settings/settings_window.h"
#include "ui/widgets/system_popups.h"

namespace Zestory {
namespace {

TEST(Survey, TheLinkCarriesItsValuesEscapedAndOnlyWebAddressesAreOpened) {
    struct Case {
        std::string url, code, country;
        std::optional<std::string> opened;
    };
    const Case cases[] = {
        {"https://survey.example/form", "AB12", "DE",
         "https://survey.example/form?user_code=AB12&current_lvl=7&country=DE"},
        {"http://survey.example/f", "a&b=c d", "x?y#",
         "http://survey.example/f?user_code=a%26b%3Dc%20d&current_lvl=7&country=x%3Fy%23"},
        // The unreserved marks stand as they are.
        {"https://survey.example/f", "A-b_1.z~", "en-GB",
         "https://survey.example/f?user_code=A-b_1.z~&current_lvl=7&country=en-GB"},
        {"file:///etc/passwd", "AB12", "DE", std::nullopt},
        {"javascript:alert(1)", "AB12", "DE", std::nullopt},
        {"-oProxyCommand=x", "AB12", "DE", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SurveyController::BuildSurveyUrl(c.url, c.code, 7, c.country), c.opened) << c.url;
}

TEST(Survey, NoSurveyIsOfferedOrShownWithoutOne) {
    Testing::MetaWorld world;
    world.Put(SvConfigCommon::ConfigDataTypeGameSettings,
              "SurveyData { ID: 7 URL: 'https://survey.example' GamesCount: 1 }");
    world.Start("");
    SurveyController survey;
    std::vector<std::string> opened;
    survey.openLink = [&](const std::string& url) {
        opened.push_back(url);
        return true;
    };
    int changes = 0;
    Trackable owner;
    survey.OnSurveyStateChanged.Add(owner, [&] { ++changes; });
    survey.ProcessLevelFinish();
    survey.ProcessLevelFinish();
    // The lobby tutorial's Play step is not done: no survey is available, and none is shown.
    EXPECT_EQ(changes, 2);
    EXPECT_FALSE(survey.GetSurveyData().has_value());
    EXPECT_FALSE(survey.IsButtonVisible());
    survey.ShowSurveyWindow();
    EXPECT_TRUE(opened.empty());
}

// Once the lobby's Play step is done, a survey is offered from the number of levels it asks: not
// before, and a survey of no levels at once.
TEST(Survey, ASurveyIsOfferedOnceItsLevelsArePlayed) {
    for (const int asked : {0, 1, 2}) {
        Testing::MetaWorld world;
        world.Put(SvConfigCommon::ConfigDataTypeGameSettings,
                  "SurveyData { ID: 7 URL: 'https://survey.example' GamesCount: " + std::to_string(asked) + " }");
        world.Start("");
        world.meta.GetTutorialManager().AddCompletedTutorialId(Tutorial::TutorialIDType(1299));
        SurveyController survey;
        for (int played = 0; played <= 3; ++played) {
            EXPECT_EQ(survey.GetSurveyData().has_value(), played >= asked) << asked << " asked, " << played;
            survey.ProcessLevelFinish();
        }
    }
}

// Without an interface an available survey has no window to ask in, and waits.
TEST(Survey, AnAvailableSurveyWaitsWithoutAnInterface) {
    Testing::MetaWorld world;
    world.Put(SvConfigCommon::ConfigDataTypeGameSettings,
              "SurveyData { ID: 7 URL: 'https://survey.example' GamesCount: 0 }");
    world.Start("");
    world.meta.GetTutorialManager().AddCompletedTutorialId(Tutorial::TutorialIDType(1299));
    SurveyController survey;
    ASSERT_TRUE(survey.GetSurveyData().has_value());
    survey.TryShowSurveyRequest();
    EXPECT_FALSE(Game::Profile().Local().IsSingletimeHappened(Profile::SingleTimeType::SurveyRequestRequested, 7u, 0));
}

// Once the survey is passed, its button shows the thanks, and never the request again.
struct SurveyScreen : Testing::MetaScreens {};

// An available survey asks over the lobby once the lobby has the focus and nothing locks it, and
// is asked once. Its button opens the link with the player's invite code, last level and country,
// and the survey counts as passed; without an invite code nothing opens and nothing is passed.
TEST_F(SurveyScreen, TheRequestAsksOverTheLobbyAndItsButtonOpensThePlayersLink) {
    Put(SvConfigCommon::ConfigDataTypeGameSettings,
        "SurveyData { ID: 7 URL: 'https://survey.example' GamesCount: 0 } "
        "SurveyData { ID: 8 URL: 'https://survey.example/more' GamesCount: 0 }");
    Testing::FakeFriendsManager friends;
    static_cast<Testing::FakeVexo*>(Game::Vexo())->friendsList = &friends;
    Start("Events { " +
              Testing::MetaWorld::Run(1, 11, 0, 0,
                                      "Levels { Levels { LevelID: 101 IsCompleted: true } Levels { LevelID: 102 } }") +
              " }",
          "Settings { RegionData { Region: 'DE' } }");
    meta.GetTutorialManager().AddCompletedTutorialId(Tutorial::TutorialIDType(1299));
    SurveyController survey;
    std::vector<std::string> opened;
    survey.openLink = [&](const std::string& url) {
        opened.push_back(url);
        return true;
    };
    const auto requested = [] {
        return Game::Profile().Local().IsSingletimeHappened(Profile::SingleTimeType::SurveyRequestRequested, 7u, 0);
    };
    // The lobby offers it on its focus, and asks its waiting windows whether one may open.
    survey.TryShowSurveyRequest();
    survey.LockSurvey(true);  // a tutorial step began meanwhile
    ui->TryShowAutoOpeningWindow();
    Frames(30);
    EXPECT_FALSE(ui->IsOpenedWindow<SurveyRequestWindow>()) << "locked";
    survey.LockSurvey(false);
    auto* settings = ui->ShowWindow<SettingsWindow>();
    Frames(30);
    ui->TryShowAutoOpeningWindow();
    Frames(30);
    EXPECT_FALSE(ui->IsOpenedWindow<SurveyRequestWindow>()) << "over another window";
    EXPECT_FALSE(requested());
    ASSERT_NE(settings, nullptr);
    int saves = 0, changes = 0;
    Game::Profile().Local().SaveRequestEvent.Add(survey, [&](Profile::LocalProfile&) { ++saves; });
    survey.OnSurveyStateChanged.Add(survey, [&] { ++changes; });
    settings->Close(false);  // the lobby has the focus again
    Frames(30);
    EXPECT_EQ(saves, 1) << "the request is remembered at once";
    auto* request = ui->GetWindow<SurveyRequestWindow>();
    ASSERT_TRUE(request && ui->IsOpenedWindow<SurveyRequestWindow>());
    EXPECT_TRUE(requested());
    ASSERT_TRUE(survey.GetSurveyData().has_value());
    EXPECT_EQ(survey.GetSurveyData()->id(), 8u) << "the first is asked once";

    const auto go = [&] {
        ASSERT_TRUE(ui->IsOpenedWindow<SurveyRequestWindow>());
        Tap(*request->Object().Find("Content/Body/Go")->GetRectTransform());
        Frames(30);
    };
    {
        Testing::ExpectLogError noCode("can't get invite code");
        go();
        EXPECT_EQ(noCode.Count(), 1);
    }
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(survey.IsPassed());
    EXPECT_EQ(changes, 0);

    friends.SetInviteCode("AB12");
    survey.ShowSurveyWindow();  // the button, with the second survey now
    Frames(30);
    go();
    EXPECT_EQ(opened,
              (std::vector<std::string>{"https://survey.example/more?user_code=AB12&current_lvl=101&country=DE"}));
    EXPECT_TRUE(survey.IsPassed());
    EXPECT_EQ(changes, 1) << "the button hears that the survey is passed";
    // An address that is no web page is never handed to the system.
    survey.GoSurvey("file:///etc/passwd");
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(SurveyScreen, APassedSurveysButtonShowsTheThanks) {
    Put(SvConfigCommon::ConfigDataTypeGameSettings, "SurveyData { ID: 7 URL: 'https://survey.example' GamesCount: 0 }");
    Start("");
    meta.GetTutorialManager().AddCompletedTutorialId(Tutorial::TutorialIDType(1299));
    Game::Profile().Local().SetSurveyButtonState(std::int32_t(SurveyController::SurveyState::Passed));
    SurveyController survey;
    survey.ShowSurveyWindow();
    Frames(2);
    EXPECT_TRUE(ui->IsOpenedWindow<SurveyPassedWindow>());
    EXPECT_FALSE(ui->IsOpenedWindow<SurveyRequestWindow>());
}

}  // namespace
}  // namespace Zestory

// The back-end step's failure paths against a scripted back end: server errors at sign-in, no
// network at start, the connection lost in the lobby, an update demanded, and a reload.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <source_location>

#include "app/game_application.h"
#include "app/loading/init_vexo_step.h"
#include "app_fixture.h"
#include "base/files.h"
#include "base/lifetime.h"
#include "base/loop.h"
#include "core/game.h"
#include "engine/scene/scene.h"
#include "meta/matchmaking/matchmaker.h"
#include "meta/metagame.h"
#include "net/app_single_point.h"
#include "net/services/utility_services.h"
#include "net/vexo.h"
#include "profile/local_profile.h"
#include "profile/profile_manager.h"
#include "ui/core/ui_manager.h"
#include "ui/screens/settings/settings_window.h"
#include "ui/widgets/loading_window.h"
#include "ui/widgets/new_update_panel.h"
#include "ui/widgets/no_internet_connection_panel.h"
#include "ui/widgets/system_popups.h"

namespace Zestory {
namespace {

using Core::Loading::InitVexoLoadingStep;
using Testing::BackendLine;
using Testing::HttpAnswer;
using Testing::ScriptedBackend;

struct BackEndStep : Testing::AppFixture {
    using AppFixture::Allow;
    using AppFixture::LaunchToEntry;
    using AppFixture::reachability;
    using AppFixture::script;
    using AppFixture::Wait;
    NoInternetConnectionPanel& Panel() { return *Game::uiManager->GetPanel<NoInternetConnectionPanel>(); }
    // Sign-in answered with `status` every time: each answer is repeated, and a server error's
    // repeats end with a failed request.
    void RefuseSignIn(int status, std::source_location where = std::source_location::current()) {
        Allow("failed request repeating", Testing::ExpectLogError::MustCome, where);
        if (status == 500) Allow("failed to make request", Testing::ExpectLogError::MustCome, where);
        AnswerSignIn(status);
    }
    // Sign-in answered with `status` every time.
    void AnswerSignIn(int status) {
        script = [status](ScriptedBackend& b) {
            b.http = [&b, status](const BackendLine& line) -> std::optional<HttpAnswer> {
                if (line.path == "/auth/register") return HttpAnswer{status, {}, {}};
                return b.DefaultHttp(line);
            };
        };
    }
    // A first launch, to the consent's accept.
    bool LaunchAndAccept() {
        Launch();
        return WaitFor("PrivacyPolicyWindow") && Tap("PrivacyPolicyWindow.AcceptGDPR");
    }
};

TEST_F(BackEndStep, ASignInAnsweredWithAServerErrorShowsOnePopupWhoseButtonQuits) {
    RefuseSignIn(500);
    Launch();
    ASSERT_TRUE(WaitFor("PrivacyPolicyWindow"));
    ASSERT_TRUE(Tap("PrivacyPolicyWindow.AcceptGDPR"));
    ASSERT_TRUE(WaitFor("ErrorPopup"));
    ASSERT_TRUE(Wait(10));
    EXPECT_EQ(Seen("/auth/register"), 3) << "three sends, then the popup";
    // Analytics hears of each failed send, with its status and path, as on a first launch.
    const std::string analytics = IOUtils::ReadTextFile(DataDir() / "analytics" / "app_analytics.jsonl").value_or("");
    const std::string failed =
        R"("name":"request_error","params":{"code":500,"method":"/auth/register","first_launch":"True")";
    int reported = 0;
    for (std::size_t at = analytics.find(failed); at != std::string::npos; at = analytics.find(failed, at + 1))
        ++reported;
    EXPECT_EQ(reported, 3) << analytics;
    ASSERT_TRUE(ExpectText(InitVexoLoadingStep::ServerErrorText));
    EXPECT_EQ(quits, 0);
    ASSERT_TRUE(Tap("ErrorPopup.ButtonClick"));
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(Game::uiManager->IsOpenedWindow<LoadingWindow>()) << "start-up went no further";
}

// The last code of the server errors is one too.
TEST_F(BackEndStep, ASignInAnsweredWith599ShowsTheServerErrorPopup) {
    Allow("failed to make request");
    AnswerSignIn(599);
    ASSERT_TRUE(LaunchAndAccept());
    ASSERT_TRUE(WaitFor("ErrorPopup"));
    ASSERT_TRUE(ExpectText(InitVexoLoadingStep::ServerErrorText));
}

// Only a server error is one: a sign-in refused for the request itself (to the last client error,
// 499), or answered with a code past the server errors, shows no server error popup.
struct NotAServerError : BackEndStep, ::testing::WithParamInterface<int> {};

TEST_P(NotAServerError, ShowsNoServerErrorPopup) {
    Allow("failed to make request");
    AnswerSignIn(GetParam());
    ASSERT_TRUE(LaunchAndAccept());
    ASSERT_TRUE(Wait(10));
    EXPECT_GE(Seen("/auth/register"), 1);
    EXPECT_FALSE(Game::uiManager->IsOpenedWindow<ErrorPopup>());
}

INSTANTIATE_TEST_SUITE_P(SignIn, NotAServerError, ::testing::Values(400, 499, 600));

// A host that gives the game no way to quit leaves the button harmless.
TEST_F(BackEndStep, TheServerErrorButtonOfAHostThatCannotQuitDoesNothing) {
    hostCanQuit = false;
    RefuseSignIn(500);
    Launch();
    ASSERT_TRUE(WaitFor("PrivacyPolicyWindow"));
    ASSERT_TRUE(Tap("PrivacyPolicyWindow.AcceptGDPR"));
    ASSERT_TRUE(WaitFor("ErrorPopup"));
    ASSERT_TRUE(Tap("ErrorPopup.ButtonClick"));
    ASSERT_TRUE(Wait(1));
    EXPECT_TRUE(Game::uiManager->IsOpenedWindow<LoadingWindow>());
}

// Sent again a second later, then after waits that double (less a random part of up to half):
// within 6 s the sends at 0, 1, 2-3 and 4-7 s.
TEST_F(BackEndStep, ASignInAnsweredUnavailableIsSentAgainAfterGrowingWaitsWithoutAPopup) {
    RefuseSignIn(503);
    Launch();
    ASSERT_TRUE(WaitFor("PrivacyPolicyWindow"));
    ASSERT_TRUE(Tap("PrivacyPolicyWindow.AcceptGDPR"));
    ASSERT_TRUE(Wait(6));
    const int sent = Seen("/auth/register");
    EXPECT_GE(sent, 3);
    EXPECT_LE(sent, 4);
    EXPECT_FALSE(Game::uiManager->IsOpenedWindow<ErrorPopup>());
}

TEST_F(BackEndStep, NoNetworkAtStartOffersARetryThatGoesOnOnceTheNetworkIsBack) {
    reachability = Reachability::None;
    Launch();
    ASSERT_TRUE(WaitFor("PrivacyPolicyWindow"));
    ASSERT_TRUE(Tap("PrivacyPolicyWindow.AcceptGDPR"));
    ASSERT_TRUE(Wait(1));
    ASSERT_TRUE(Panel().IsPopupMessageShown());
    EXPECT_TRUE(Panel().IsRetryShown());
    // Still offline: the retry fails again and offers itself again.
    ASSERT_TRUE(Tap("NoInternetConnectionPanel.Retry"));
    ASSERT_TRUE(Wait(1));
    EXPECT_TRUE(Panel().IsRetryShown());
    EXPECT_EQ(Seen("/auth/register"), 0);
    reachability = Reachability::Lan;
    ASSERT_TRUE(Tap("NoInternetConnectionPanel.Retry"));
    ASSERT_TRUE(WaitGone("LoadingWindow"));
    EXPECT_EQ(Seen("/auth/register"), 1);
    EXPECT_FALSE(Panel().IsVisible());
}

// Only "no network" from a client that has not started offers the retry: another failure of the
// sign-in, or "no network" told once the client is on its way, leaves the panel as it was.
TEST_F(BackEndStep, OnlyNoNetworkBeforeTheClientStartsOffersTheRetry) {
    reachability = Reachability::None;
    ASSERT_TRUE(LaunchAndAccept());
    ASSERT_TRUE(Wait(1));
    ASSERT_TRUE(Panel().IsRetryShown());
    ASSERT_FALSE(Game::Vexo()->IsStarted());
    Panel().Hide();
    Game::Vexo()->OnInitSessionFailed.Raise(500);
    EXPECT_FALSE(Panel().IsVisible()) << "a server's refusal is not a lost network";
    Game::Vexo()->OnInitSessionFailed.Raise(InitVexoLoadingStep::NetworkNotReachable);
    EXPECT_TRUE(Panel().IsPopupMessageShown());
    EXPECT_TRUE(Panel().IsRetryShown());

    reachability = Reachability::Lan;
    ASSERT_TRUE(Tap("NoInternetConnectionPanel.Retry"));
    ASSERT_TRUE(Game::Vexo()->IsStarted());
    ASSERT_FALSE(Panel().IsVisible());
    Game::Vexo()->OnInitSessionFailed.Raise(InitVexoLoadingStep::NetworkNotReachable);
    EXPECT_FALSE(Panel().IsVisible()) << "the started client's sign-in is under way";
    ASSERT_TRUE(WaitGone("LoadingWindow"));
}

TEST_F(BackEndStep, AServerThatDoesNotAnswerAtStartShowsThePanelUntilItDoes) {
    bool down = true;
    script = [&down](ScriptedBackend& b) {
        b.http = [&b, &down](const BackendLine& line) -> std::optional<HttpAnswer> {
            if (down) return std::nullopt;
            return b.DefaultHttp(line);
        };
    };
    Allow("failed request repeating");
    Launch();
    ASSERT_TRUE(WaitFor("PrivacyPolicyWindow"));
    ASSERT_TRUE(Tap("PrivacyPolicyWindow.AcceptGDPR"));
    ASSERT_TRUE(Wait(17));
    ASSERT_TRUE(Panel().IsVisible()) << "the sign-in has waited past 15 s";
    EXPECT_FALSE(Panel().IsPopupMessageShown()) << "the device is online: the small sign";
    EXPECT_TRUE(Game::uiManager->IsOpenedWindow<LoadingWindow>());
    down = false;
    ASSERT_TRUE(WaitGone("LoadingWindow"));
    ASSERT_TRUE(Wait(2));
    EXPECT_FALSE(Panel().IsVisible());
}

// In the lobby a request goes unanswered; 15 s on the panel shows (its face by the device's
// network), and the next answer that gets through clears it.
void LoseTheServerInTheLobby(BackEndStep& test, Reachability network, bool popup) {
    test.Allow("failed request repeating");
    bool answering = true;
    test.script = [&answering](ScriptedBackend& b) {
        b.socketRequest = [&b, &answering](const ::events::Event& request) -> std::optional<::events::Event> {
            if (!answering && request.path() == "invoices/GetInvoices") return std::nullopt;
            return b.DefaultSocket(request);
        };
    };
    ASSERT_TRUE(test.LaunchToEntry());
    answering = false;
    int answered = 0;
    Game::Vexo()->InvoicesService().GetInvoices([&](int code, const auto*) { answered = code; });
    ASSERT_TRUE(test.Wait(14));
    EXPECT_FALSE(test.Panel().IsVisible()) << "a slow answer is not a lost one yet";
    test.reachability = network;
    ASSERT_TRUE(test.Wait(3));
    ASSERT_TRUE(test.Panel().IsVisible());
    EXPECT_EQ(test.Panel().IsPopupMessageShown(), popup);
    EXPECT_FALSE(test.Panel().IsRetryShown());
    test.reachability = Reachability::Lan;
    answering = true;
    ASSERT_TRUE(test.Wait(12));
    EXPECT_EQ(answered, 200) << "the request went through in the end";
    EXPECT_FALSE(test.Panel().IsVisible());
}

TEST_F(BackEndStep, AServerLostInTheLobbyShowsTheIconWhileTheDeviceIsOnline) {
    LoseTheServerInTheLobby(*this, Reachability::Lan, false);
}

TEST_F(BackEndStep, AServerLostInTheLobbyShowsTheMessageWhileTheDeviceIsOffline) {
    LoseTheServerInTheLobby(*this, Reachability::None, true);
}

TEST_F(BackEndStep, AnUpdateDemandShowsTheUpdatePanelInTheLobby) {
    script = [](ScriptedBackend& b) {
        b.socketRequest = [&b](const ::events::Event& request) -> std::optional<::events::Event> {
            if (request.path() == "invoices/GetInvoices") return ScriptedBackend::Answer(request, 412);
            return b.DefaultSocket(request);
        };
    };
    Allow("Bad GetInvoices response");
    Allow("failed to make request");
    ASSERT_TRUE(LaunchToEntry());
    EXPECT_TRUE(Game::uiManager->GetPanel<NewUpdatePanel>()->IsShown());
}

// An update demanded during a match waits: the panel comes once the game is back in the lobby.
TEST_F(BackEndStep, AnUpdateDemandedDuringAMatchShowsThePanelBackInTheLobby) {
    ASSERT_TRUE(LaunchToEntry());
    NewUpdatePanel& panel = *Game::uiManager->GetPanel<NewUpdatePanel>();
    ASSERT_FALSE(panel.IsShown());
    Game::State().SetGameState(GameState::Arena);
    AppSinglePoint::Instance()->InvokeNeedUpdateEvent();
    EXPECT_FALSE(panel.IsShown()) << "not over the match";
    Game::State().SetGameState(GameState::ArenaFinish);
    EXPECT_FALSE(panel.IsShown());
    Game::State().SetGameState(GameState::Lobby);
    EXPECT_TRUE(panel.IsShown());
}

TEST_F(BackEndStep, AMetadataCallRefusedOnAllThreeSendsStartsTheBalanceOverOnceAndEntersOnce) {
    int metadataSends = 0;
    script = [&metadataSends](ScriptedBackend& b) {
        b.socketRequest = [&b, &metadataSends](const ::events::Event& request) -> std::optional<::events::Event> {
            if (request.path() == "config/GetMetadata" && ++metadataSends <= 3)
                return ScriptedBackend::Answer(request, 500);
            return b.DefaultSocket(request);
        };
    };
    Allow("failed request repeating");
    Allow("failed to make request");
    Allow("CONFIGS_LOADED_WITH_ERROR");
    ASSERT_TRUE(LaunchToEntry());
    EXPECT_EQ(metadataSends, 4);
    EXPECT_EQ(Seen("config/GetFullConfig"), 2);
    int failures = 0, entries = 0;
    for (const LogRecord& record : Testing::CapturedLogs()) {
        failures += record.message.find("CONFIGS_LOADED_WITH_ERROR") != std::string::npos;
        entries += record.message == "the game is entered";
    }
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(entries, 1);
}

TEST_F(BackEndStep, TwoReloadsInOneFrameMakeOneAndTheGameComesBackSignedIn) {
    // One request of the old client is never answered: the reload drops it with that client.
    bool unanswered = false;
    script = [&unanswered](ScriptedBackend& b) {
        b.socketRequest = [&b, &unanswered](const ::events::Event& request) -> std::optional<::events::Event> {
            if (unanswered && request.path() == "invoices/GetInvoices") {
                unanswered = false;
                return std::nullopt;
            }
            return b.DefaultSocket(request);
        };
    };
    ASSERT_TRUE(LaunchToEntry());
    unanswered = true;
    int pendingAnswers = 0;
    Game::Vexo()->InvoicesService().GetInvoices([&](int, const auto*) { ++pendingAnswers; });
    ASSERT_TRUE(Wait(1));
    ASSERT_FALSE(unanswered) << "the request is in flight";
    // A window open over the lobby goes with the game that opened it.
    ASSERT_NE(Game::uiManager->ShowWindow<SettingsWindow>(), nullptr);
    ASSERT_TRUE(Wait(1));
    ASSERT_TRUE(Game::uiManager->IsOpenedWindow<SettingsWindow>());
    const int marks = int(LoadingMarks().size());
    // What the reload replaces may still be reached by the rest of its frame: the old meta game,
    // client and back-end step go at that frame's end, not at once.
    // The listener's first call comes in the reload's frame, which is the next one.
    const Ref<Metagame> oldMeta(*Game::meta);
    const Ref<Matchmaker> oldMatchmaker(*Game::matchmaker);
    std::shared_ptr<IVexo> client = Game::ReleaseVexo();
    const std::weak_ptr<IVexo> oldClient = client;
    const IVexo* oldClientObject = client.get();
    Game::SetVexo(std::move(client));
    struct ReloadFrameEnd {
        bool released, meta, client;
        std::size_t doomed;
    };
    std::optional<ReloadFrameEnd> reloadFrameEnd;
    Loop& loop = GetWorld().loop;
    const Trackable listener;
    GetWorld().scene.LayoutPhase.Add(listener, [&] {
        if (!reloadFrameEnd)
            reloadFrameEnd = ReloadFrameEnd{Game::Vexo() != oldClientObject, bool(oldMeta), !oldClient.expired(),
                                            loop.PendingDestructions()};
    });
    // The device-side memory belongs to the account signed in: the reload, which may sign in to
    // another, starts it afresh.
    ProfileManager::Instance()->GetLocalProfile()->SetLastSelectedLevelIndex(7);
    // The windows' close listeners belong to the game before the reload: none is called when the
    // reloaded game closes the loading window.
    int closesHeard = 0;
    Game::uiManager->AddCloseListener<LoadingWindow>(listener, [&] { ++closesHeard; });
    GameApplication::ReloadVexo();
    GameApplication::ReloadVexo();
    ASSERT_TRUE(WaitFor("LoadingWindow"));
    const std::vector<BaseWindow*> reloading = Game::uiManager->OpenedWindows();
    ASSERT_EQ(reloading.size(), 1u) << "only the loading window stands";
    EXPECT_EQ(reloading[0], Game::uiManager->GetLoadingWindow());
    EXPECT_FLOAT_EQ(Game::uiManager->GetLoadingWindow()->ProgressValue(), 0.0f) << "the bar starts over";
    ASSERT_TRUE(reloadFrameEnd.has_value());
    ASSERT_TRUE(reloadFrameEnd->released) << "the reload ran in the frame after it was asked for";
    EXPECT_TRUE(reloadFrameEnd->meta);
    EXPECT_TRUE(reloadFrameEnd->client);
    EXPECT_EQ(reloadFrameEnd->doomed, 4u) << "what the old meta game's release lets go of, then the old meta game, "
                                             "client and back-end step";
    EXPECT_FALSE(oldMeta) << "gone after its frame";
    EXPECT_FALSE(oldMatchmaker) << "a match search of the old client is not the new one's";
    EXPECT_TRUE(oldClient.expired());
    ASSERT_TRUE(WaitGone("LoadingWindow"));
    EXPECT_EQ(closesHeard, 0);
    const std::vector<std::string> all = LoadingMarks();
    const std::vector<std::string> again(all.begin() + marks, all.end());
    const std::vector<std::string> expected = {"InitVexoStart",          "InitVexoFinish", "ActualizeBalanceStart",
                                               "ActualizeBalanceFinish", "InitSceneStart", "InitSceneFinish",
                                               "InitMetaStart",          "InitMetaFinish"};
    EXPECT_EQ(again, expected) << "only the back end and what follows it run again";
    EXPECT_EQ(Seen("/auth/register"), 1);
    EXPECT_EQ(Seen("/auth/authenticate"), 1) << "the reload signs in with the stored device";
    EXPECT_TRUE(Game::State().Is(GameState::Lobby));
    EXPECT_EQ(Seen("tavo/GetProfile"), 2) << "both documents come whole again";
    EXPECT_EQ(ProfileManager::Instance()->GetLocalProfile()->LastSelectedLevelIndex(), 0);
    // The dropped request is not a lost server: no panel, however long the lobby stays.
    ASSERT_TRUE(Wait(20));
    EXPECT_FALSE(Panel().IsVisible());
    EXPECT_EQ(pendingAnswers, 0) << "its caller went with the old meta game, so nothing calls back into it";
    // The crash reports keep the one error appender of the first start: an error is reported once.
    Allow("the fryer froze");
    Logger("Kitchen").Error("the fryer froze");
    const std::string crashes = IOUtils::ReadTextFile(DataDir() / "analytics" / "crash_reports.jsonl").value_or("");
    const std::string report = "release | the fryer froze";
    const std::size_t first = crashes.find(report);
    ASSERT_NE(first, std::string::npos) << crashes;
    EXPECT_EQ(crashes.find(report, first + 1), std::string::npos) << crashes;
}

}  // namespace
}  // namespace Zestory

// Start-up from a fresh data folder to the entry, and back: the privacy consent, the files of a
// first launch, the timeline's marks, and a second launch that remembers.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>

#include "app/app_environment.h"
#include "app/game_application.h"
#include "app/game_host.h"
#include "app/log_property_setter.h"
#include "app_fixture.h"
#include "arena/pause/arena_windows.h"
#include "base/log_setup.h"
#include "base/time_data.h"
#include "common/game_config/config_initial_data.pb.h"
#include "config/game_config/config_mix_graphs.pb.h"
#include "core/avatars_controller.h"
#include "core/game.h"
#include "devtools/console/console_window.h"
#include "engine/platform/network_pump.h"
#include "engine/platform/temp_folder.h"
#include "engine/render/graphics.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "meta/metagame.h"
#include "meta/survey_controller.h"
#include "meta/timers/timer_manager.h"
#include "net/app_storage.h"
#include "net/services/matchmake_service.h"
#include "net/services/tavo_service.h"
#include "net/services/utility_services.h"
#include "net/vexo.h"
#include "profile/profile_manager.h"
#include "server/balance.h"
#include "telemetry/analytics/analytic_manager.h"
#include "telemetry/analytics/attribution_trackers.h"
#include "telemetry/app_telemetry.h"
#include "ui/core/ui_manager.h"
#include "ui/screens/lobby/lobby_window_v2.h"
#include "ui/screens/matchmaking/matchmaking_window.h"
#include "ui/screens/rewards/reward_visuals.h"
#include "ui/widgets/loading_window.h"
#include "ui/widgets/system_popups.h"
#include "wire/match_token.h"

namespace Zestory {
namespace {

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct StartUp : Testing::AppFixture {
    // How many times the balance was found unable to cook.
    static int CookingWarnings() {
        int warnings = 0;
        for (const LogRecord& record : Testing::CapturedLogs())
            warnings += record.logger == "GameApplication" && record.level == LogLevel::Warn &&
                        record.message.find("no level can be cooked") != std::string::npos;
        return warnings;
    }
};

// What the kitchen is cooked from: the graphs, the products graph, the recipes and the devices.
constexpr std::uint32_t KitchenParts[] = {SvConfigCommon::ConfigDataTypeMixGraphs,
                                          SvConfigCommon::ConfigDataTypeProductsGraphEntry,
                                          SvConfigCommon::ConfigDataTypeRecipes, SvConfigCommon::ConfigDataTypeDevices};

// With no scene to hold the device profile the launch counter cannot move: the log keeps its
// names, and the failure is told of rather than thrown.
TEST(LogProperties, WithoutASceneTheFailureIsToldOf) {
    ASSERT_EQ(Scene::Active(), nullptr);
    const std::string before = Log::GetProperty("LogFileName");
    Testing::ExpectLogError failed("Setting the log properties failed");
    LogPropertySetter(std::filesystem::temp_directory_path()).SetProperties();
    EXPECT_EQ(failed.Count(), 1);
    EXPECT_EQ(Log::GetProperty("LogFileName"), before);
}

TEST_F(StartUp, AFirstLaunchAsksForConsentKeepsItAndTheNextLaunchGoesStraightIn) {
    ASSERT_TRUE(LaunchToEntry());
    EXPECT_EQ(Seen("/auth/register"), 1);
    // Once the balance is in, the lobby has the ladders, the friends list and the notifications.
    EXPECT_NE(Game::Vexo()->LadderBoards(), nullptr);
    EXPECT_NE(Game::Vexo()->FriendsList(), nullptr);
    EXPECT_NE(Game::Vexo()->NotificationsBox(), nullptr);
    // The device registers with the identity kept in its data folder.
    std::string device = ReadFile(DataDir() / "device_id");
    device.erase(device.find_last_not_of("\n") + 1);
    ASSERT_FALSE(device.empty());
    std::vector<std::string> registrations;
    // The sign-up and the socket name the game's platform and version.
    const std::string agent = "Zestory.linux/" + AppEnvironment::Current()->version;
    int handshakes = 0;
    for (const auto& line : backend->Log()) {
        if (line.kind == Testing::BackendLine::Kind::Http && line.path == "/auth/register") {
            registrations.push_back(line.body);
            EXPECT_EQ(line.Header("Custom-User-Agent"), agent);
        }
        if (line.kind == Testing::BackendLine::Kind::Handshake) {
            ++handshakes;
            EXPECT_EQ(line.Header("Custom-User-Agent"), agent);
        }
    }
    EXPECT_EQ(handshakes, 1);
    ASSERT_EQ(registrations.size(), 1u);
    EXPECT_NE(registrations[0].find(device), std::string::npos) << "registered as another device than " << device;
    // The first launch measures the device: on the stepped clock its frames are quick, so the high tier.
    // The tier is what this machine measured: 0 or 1.
    const std::string profile = ReadFile(DataDir() / "DeviceProfile.json");
    const std::string before = R"({"SessionNumber":1,"soundOn":true,"qualityIndex":)";
    const std::string after = R"(,"isFirstLaunch":false,"isGDPRAccepted":true})";
    EXPECT_TRUE(profile == before + "0" + after || profile == before + "1" + after) << profile;
    // The tier kept is the one the graphics now draw at.
    ASSERT_NE(Scene::Active(), nullptr);
    const Graphics* graphics = Graphics::Of(*Scene::Active());
    ASSERT_NE(graphics, nullptr);
    EXPECT_EQ(profile, before + std::to_string(graphics->quality.level) + after);
    EXPECT_TRUE(std::filesystem::exists(DataDir() / "Log0.txt"));
    EXPECT_TRUE(Game::State().Is(GameState::Lobby));

    // The next launch draws at the stored tier from its first frame: a low-tier device never
    // makes the high tier's multisampled frame for its loading window.
    const std::string lowTier = before + "0" + after;
    { std::ofstream(DataDir() / "DeviceProfile.json", std::ios::binary | std::ios::trunc) << lowTier; }
    Launch();
    ASSERT_NE(Scene::Active(), nullptr);
    ASSERT_NE(Graphics::Of(*Scene::Active()), nullptr);
    EXPECT_EQ(Graphics::Of(*Scene::Active())->quality.level, QualitySettings::Low);
    ASSERT_TRUE(WaitGone("LoadingWindow"));
    EXPECT_EQ(Graphics::Of(*Scene::Active())->quality.level, QualitySettings::Low);
    EXPECT_TRUE(std::filesystem::exists(DataDir() / "Log1.txt"));
    EXPECT_NE(ReadFile(DataDir() / "DeviceProfile.json").find(R"("SessionNumber":2,)"), std::string::npos)
        << "the session counted is kept at once";
    EXPECT_EQ(Seen("/auth/register"), 0) << "the stored device signs in";
    EXPECT_EQ(Seen("/auth/authenticate"), 1);
    EXPECT_FALSE(Game::uiManager->IsOpenedWindow<PrivacyPolicyWindow>());
}

// A first launch over the keys of an earlier installation (its device profile gone, its stored
// keys left) drops them, the back end's session among them: the device signs up again.
TEST_F(StartUp, AFirstLaunchDropsTheKeysOfAnEarlierInstallation) {
    ASSERT_TRUE(LaunchToEntry());
    AppStorage::Add("left_behind", "yes");
    ASSERT_TRUE(Wait(1));
    std::filesystem::remove(DataDir() / "DeviceProfile.json");
    ASSERT_TRUE(LaunchToEntry());
    EXPECT_FALSE(AppStorage::HasKey("left_behind"));
    EXPECT_EQ(Seen("/auth/register"), 1);
    EXPECT_EQ(Seen("/auth/authenticate"), 0);
}

// The application's survey controller works its state out once the balance is in.
TEST_F(StartUp, TheSurveyStateIsWorkedOutOnceTheBalanceIsIn) {
    Launch();
    ASSERT_TRUE(WaitFor("PrivacyPolicyWindow"));
    SurveyController* survey = GameApplication::GetSurveyController();
    ASSERT_NE(survey, nullptr);
    EXPECT_EQ(survey, Game::survey);
    int worked = 0;
    const Trackable listener;
    survey->OnSurveyStateChanged.Add(listener, [&] { ++worked; });
    ASSERT_TRUE(Tap("PrivacyPolicyWindow.AcceptGDPR"));
    ASSERT_TRUE(WaitGone("LoadingWindow"));
    EXPECT_EQ(worked, 1);
}

TEST_F(StartUp, TheTimelineMarksComeInTheChainsOrder) {
    Launch();
    // The scene step waits for the interface's templates: the application tells them loaded
    // from their finish on, and not before.
    int framesUnloaded = 0;
    std::optional<std::vector<std::string>> marksWhenLoaded;
    const Trackable listener;
    GetWorld().scene.LayoutPhase.Add(listener, [&] {
        if (marksWhenLoaded) return;
        if (GameApplication::ResourcesLoaded())
            marksWhenLoaded = LoadingMarks();
        else
            ++framesUnloaded;
    });
    ASSERT_TRUE(WaitFor("PrivacyPolicyWindow") && Tap("PrivacyPolicyWindow.AcceptGDPR") && WaitGone("LoadingWindow"));
    EXPECT_GT(framesUnloaded, 0);
    ASSERT_TRUE(marksWhenLoaded.has_value());
    EXPECT_EQ(std::ranges::count(*marksWhenLoaded, "LoadResourcesFinish"), 1)
        << ::testing::PrintToString(*marksWhenLoaded);
    std::vector<std::string> marks = LoadingMarks();
    // Each mark reaches analytics too, in the same order.
    std::vector<std::string> reported;
    std::string qualityLine;
    std::istringstream analytics(ReadFile(DataDir() / "analytics" / "app_analytics.jsonl"));
    for (std::string line; std::getline(analytics, line);) {
        const auto at = line.find("\"mark\":\"");
        if (line.find("\"app_loading_time\"") == std::string::npos || at == std::string::npos) continue;
        const auto begin = at + std::string("\"mark\":\"").size();
        reported.push_back(line.substr(begin, line.find('"', begin) - begin));
        if (reported.back() == "ChooseQualityFinish") qualityLine = line;
    }
    EXPECT_EQ(reported, marks);
    // The chosen graphics tier goes with its mark: the stepped clock's fast frames measure High.
    EXPECT_EQ(ProfileManager::Instance()->GetDeviceProfile()->QualityIndex(), 1);
    EXPECT_NE(qualityLine.find("\"detail_1\":\"High\""), std::string::npos) << qualityLine;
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
    // The bar's values at each frame's end, each once.
    std::vector<float> bar;
    const Trackable listener;
    GetWorld().scene.LayoutPhase.Add(listener, [&] {
        const LoadingWindow* window = Game::uiManager ? Game::uiManager->GetLoadingWindow() : nullptr;
        if (window && window->IsActive() && (bar.empty() || bar.back() != window->ProgressValue()))
            bar.push_back(window->ProgressValue());
    });
    ASSERT_TRUE(WaitFor("PrivacyPolicyWindow"));
    ASSERT_TRUE(Wait(5));
    EXPECT_EQ(Seen("/auth/register"), 0) << "nothing reaches the back end before the consent";
    EXPECT_TRUE(Game::uiManager->IsOpenedWindow<LoadingWindow>());
    EXPECT_TRUE(GameApplication::ResourcesLoaded());
    // The window's one green button is the accept.
    ASSERT_TRUE(Run("tap-main"));
    ASSERT_TRUE(WaitGone("LoadingWindow"));
    // It starts at 5 %, moves only on, and stands at 95 % while the entry is decided.
    ASSERT_GE(bar.size(), 3u);
    EXPECT_FLOAT_EQ(bar.front(), 0.05f);
    EXPECT_NE(std::find(bar.begin(), bar.end(), 0.15f), bar.end()) << "the interface's templates load from 15 %";
    EXPECT_TRUE(std::is_sorted(bar.begin(), bar.end()));
    EXPECT_FLOAT_EQ(bar.back(), 0.95f);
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

// The frame rate is sampled every frame of the game and reported at each period's end: a game
// that has not yet been in a match keeps the loading state's four-second period.
TEST_F(StartUp, TheFrameRateIsReportedEveryPeriodOfTheGame) {
    ASSERT_TRUE(LaunchToEntry());
    ASSERT_TRUE(Wait(41));
    std::istringstream analytics(ReadFile(DataDir() / "analytics" / "app_analytics.jsonl"));
    int reports = 0;
    for (std::string line; std::getline(analytics, line);) {
        if (line.find(R"("name":"fps_info")") == std::string::npos) continue;
        ++reports;
        EXPECT_NE(line.find(R"("game_state":"Loading")"), std::string::npos) << line;
        EXPECT_EQ(line.find(R"("max_fps":0)"), std::string::npos) << "frames were counted: " << line;
    }
    EXPECT_GE(reports, 10);
}

// Once the interface is loaded the screen's four corners, tapped in turn, open the developer
// console, before anything else has asked for it.
TEST_F(StartUp, TheFourCornersOpenTheConsoleFromTheLobby) {
    ASSERT_TRUE(LaunchToEntry());
    ASSERT_FALSE(Game::uiManager->IsOpenedWindow<ConsoleWindow>());
    ASSERT_TRUE(Run("tap-at 20 20") && Run("tap-at 520 20") && Run("tap-at 20 940") && Run("tap-at 520 940"));
    EXPECT_TRUE(WaitFor("ConsoleWindow"));
}

// Coming back more than ten minutes after the last resume, time away included, is a new play
// session: analytics hears of the game and the network again. Each pause is stamped with the game's own clock.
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
    EXPECT_EQ(lines("ReachableViaLocalAreaNetwork"), 1);
    auto& clock = dynamic_cast<SteppedClock&>(GetWorld().clock);
    // Each away time comes on top of the second waited after the resume before it.
    for (const auto& [away, sessions] : {std::pair{Millis(1'000), 1},
                                         {Millis(9 * 60'000 + 58'000), 1},
                                         {Millis(10 * 60'000), 2},
                                         {Millis(11 * 60'000), 3}}) {
        ASSERT_TRUE(Run("background"));
        clock.Advance(away);
        ASSERT_TRUE(Run("foreground"));
        ASSERT_TRUE(Wait(1));
        EXPECT_EQ(lines("\"init_game\""), sessions) << away.count();
        EXPECT_EQ(lines("\"network_info\""), sessions) << away.count();
        // The meta game hears the same time away: more than ten minutes fetch the offers again.
        EXPECT_EQ(Game::meta->GetOffersController().IsMarkedForActualize(), sessions > 1) << away.count();
    }
    // Ten minutes played count as well: the pause after them sends nothing, the resume does.
    clock.Advance(Millis(10 * 60'000));
    ASSERT_TRUE(Run("background"));
    EXPECT_EQ(lines("\"init_game\""), 3) << "a pause begins no session";
    reachability = Reachability::Carrier;  // each session reports the network of its start
    const std::int64_t resumed = clock.LocalWallMillis();
    ASSERT_TRUE(Run("foreground"));
    ASSERT_TRUE(Wait(1));
    EXPECT_EQ(lines("\"init_game\""), 4);
    EXPECT_EQ(lines("ReachableViaCarrierDataNetwork"), 1);
    // A resume exactly ten minutes after the last one is not yet more than ten minutes away.
    ASSERT_TRUE(Run("background"));
    clock.Advance(Millis(10 * 60'000 - (clock.LocalWallMillis() - resumed)));
    const std::int64_t resumedAtTen = clock.LocalWallMillis();
    ASSERT_TRUE(Run("foreground"));
    ASSERT_TRUE(Wait(1));
    EXPECT_EQ(lines("\"init_game\""), 4);
    // One millisecond more is; a session begun without a network says so.
    ASSERT_TRUE(Run("background"));
    clock.Advance(Millis(10 * 60'000 + 1 - (clock.LocalWallMillis() - resumedAtTen)));
    reachability = Reachability::None;
    ASSERT_TRUE(Run("foreground"));
    ASSERT_TRUE(Wait(1));
    EXPECT_EQ(lines("\"init_game\""), 5);
    EXPECT_EQ(lines("\"NotReachable\""), 1);
    int logged = 0;
    for (const LogRecord& record : Testing::CapturedLogs())
        logged += record.logger == "GameApplication" && record.message == "a new play session begins";
    EXPECT_EQ(logged, 4) << "each session after the first is logged";
    EXPECT_EQ(lines("\"application_pause\""), 14);
    EXPECT_EQ(lines("\"time\":\"1970-"), 0) << ReadFile(DataDir() / "analytics" / "app_analytics.jsonl");
}

// The game's own program tells the game nothing of the network: its session reports a local one.
TEST_F(StartUp, AHostThatTellsNoNetworkReportsALocalOne) {
    hostKnowsTheNetwork = false;
    ASSERT_TRUE(LaunchToEntry());
    const std::string analytics = ReadFile(DataDir() / "analytics" / "app_analytics.jsonl");
    EXPECT_NE(analytics.find("ReachableViaLocalAreaNetwork"), std::string::npos) << analytics;
}

// Quitting ends the back-end client: its socket closes, and the game's parts go.
TEST_F(StartUp, QuittingEndsTheBackEndClientAndDropsTheGamesParts) {
    ASSERT_TRUE(LaunchToEntry());
    EXPECT_EQ(backend->OpenSockets(), 1);
    GetWorld().scene.Quit();
    GetWorld().pump.PumpUntilQuiet();
    EXPECT_EQ(backend->OpenSockets(), 0);
    EXPECT_EQ(Game::Vexo(), nullptr);
    EXPECT_EQ(Game::Mode(), GameMode::None);
}

// A social picture is downloaded from its address by the game's own HTTP client, once for two
// asks, and both get the decoded picture.
TEST_F(StartUp, ASocialPictureIsDownloadedFromItsAddressOnceForTwoAsks) {
    script = [](Testing::ScriptedBackend& server) {
        server.http = [&server](const Testing::BackendLine& line) -> std::optional<Testing::HttpAnswer> {
            if (line.path != "/pictures/chef.png") return server.DefaultHttp(line);
            const std::vector<std::uint8_t> png = EncodePng(Image(3, 2, {200, 10, 10, 255}));
            return Testing::HttpAnswer{200, std::string(png.begin(), png.end()), {}};
        };
    };
    ASSERT_TRUE(LaunchToEntry());
    ASSERT_NE(Game::avatarsController, nullptr);
    std::vector<std::shared_ptr<ITextureProvider>> shown;
    for (int ask = 0; ask < 2; ++ask)
        Game::avatarsController->LoadAvatar(backend->Url() + "/pictures/chef.png",
                                            [&shown](std::shared_ptr<ITextureProvider> p) { shown.push_back(p); });
    ASSERT_TRUE(Wait(1));
    EXPECT_EQ(Seen("/pictures/chef.png"), 1);
    ASSERT_EQ(shown.size(), 2u);
    for (const auto& picture : shown) {
        ASSERT_NE(picture->GetTexture(), nullptr);
        EXPECT_EQ(picture->GetTexture()->Width(), 3);
    }
}

// Analytics learns who plays where: the server's host, then, once signed in, the user, the device,
// the country and the name.
TEST_F(StartUp, AnalyticsHearsTheServerTheUserTheDeviceTheCountryAndTheName) {
    ASSERT_TRUE(LaunchToEntry());
    ASSERT_TRUE(Wait(1));
    const std::string record = ReadFile(DataDir() / "analytics" / "app_analytics.jsonl");
    std::string device = ReadFile(DataDir() / "device_id");
    device.erase(device.find_last_not_of("\n") + 1);
    ASSERT_FALSE(device.empty());
    // In this order, each once.
    const std::string calls[] = {
        R"("call":"SetUserProperty","key":"server_address","value":"127.0.0.1")",
        R"("call":"SetUserId","id":"00000000-0000-4000-8000-000000000001")",
        R"("call":"SetUserProperty","key":"device_id","value":")" + device + "\"",
        R"("call":"SetUserProperty","key":"country","value":"")",
        R"("call":"SetUserProperty","key":"nickname","value":"Chef Ada")",
    };
    std::size_t at = 0;
    for (const std::string& call : calls) {
        const std::size_t found = record.find(call);
        ASSERT_NE(found, std::string::npos) << call << "\n" << record;
        EXPECT_GE(found, at) << call;
        EXPECT_EQ(record.find(call, found + 1), std::string::npos) << call;
        at = found;
    }
    // The server's address look-up is reported with what it found, and with no time: start-up
    // does not time its first look-up.
    EXPECT_NE(record.find(R"("name":"dns_resolver_result","params":{"context":"web_socket","ipv4_0":"127.0.0.1"}})"),
              std::string::npos)
        << record;
}

// A balance without the kitchen's graphs, recipes or devices is told of once, as a warning, and
// the game still comes in.
TEST_F(StartUp, ABalanceThatCannotCookIsWarnedOfOnceAndTheGameStillEnters) {
    ASSERT_TRUE(LaunchToEntry());
    EXPECT_EQ(CookingWarnings(), 1);
}

// The meta game's countdowns tick at every lobby frame, and not while a level is played: an end
// that passes meanwhile is told at the first lobby frame after it.
TEST_F(StartUp, TheMetaGamesCountdownsTickInTheLobbyOnly) {
    ASSERT_TRUE(LaunchToEntry());
    ASSERT_TRUE(Game::State().Is(GameState::Lobby));
    const Trackable listener;
    int ticks = 0, ends = 0;
    auto& timers = Game::meta->GetTimerManager();
    Meta::Timers::Timer& daily =
        timers.Init(Meta::Timers::TimerType::BankDailyBonusUpdate, 1, Metagame::Time() + 2'000);
    daily.UpdateTimeEvent.Add(listener, [&](std::int64_t) { ++ticks; });
    daily.EndTimeEvent.Add(listener, [&] { ++ends; });
    ASSERT_TRUE(Wait(1));
    EXPECT_GT(ticks, 0);
    Game::State().SetGameState(GameState::Arena);
    const int ticked = ticks;
    ASSERT_TRUE(Wait(2));
    EXPECT_EQ(ticks, ticked);
    EXPECT_EQ(ends, 0);
    Game::State().SetGameState(GameState::Lobby);
    ASSERT_TRUE(Wait(0.1));
    EXPECT_EQ(ends, 1);
}

// The game's log goes to the back end's collector within seconds, once the
// back-end client has said where it listens.
TEST_F(StartUp, TheLogReachesTheBackEndsCollector) {
    ASSERT_TRUE(LaunchToEntry());
    Logger("Kitchen").Info("the soup is ready");
    ASSERT_TRUE(Wait(8));
    std::string shipped;
    for (const auto& line : backend->Log())
        if (line.kind == Testing::BackendLine::Kind::Http && line.path == "/upload_file") shipped += line.body;
    EXPECT_NE(shipped.find("the soup is ready"), std::string::npos) << shipped.substr(0, 2000);
}

// A balance that lacks any one of the kitchen's graphs, products graph, recipes or devices cannot
// cook either: it is warned of the same way, and the game still comes in.
struct StartUpWithABalanceLacking : StartUp, ::testing::WithParamInterface<std::uint32_t> {};

TEST_P(StartUpWithABalanceLacking, OneOfTheKitchensPartsIsWarnedOfAndTheGameStillEnters) {
    const Server::Balance balance(Testing::SourceContent() / "balance");
    const std::uint32_t missing = GetParam();
    script = [&balance, missing](Testing::ScriptedBackend& server) {
        server.socketRequest = [&server, &balance,
                                missing](const ::events::Event& request) -> std::optional<::events::Event> {
            if (request.path() != "config/GetFullConfig") return server.DefaultSocket(request);
            ::config::GetFullConfigResponse response;
            response.set_configversion("1");
            for (const std::uint32_t kind : KitchenParts)
                if (kind != missing) (*response.mutable_configs())[kind] = balance.Blob(kind)->bytes;
            return Testing::ScriptedBackend::Answer(request, 200, response.SerializeAsString());
        };
    };
    ASSERT_TRUE(LaunchToEntry());
    EXPECT_EQ(CookingWarnings(), 1);
}

INSTANTIATE_TEST_SUITE_P(EachPart, StartUpWithABalanceLacking, ::testing::ValuesIn(KitchenParts));

// A balance whose kitchen is all there but whose graphs cannot be built is told of as an error,
// and the game still comes in.
TEST_F(StartUp, ABalanceWhoseGraphsCannotBeBuiltIsToldOfAndTheGameStillEnters) {
    const Server::Balance balance(Testing::SourceContent() / "balance");
    script = [&balance](Testing::ScriptedBackend& server) {
        server.socketRequest = [&server, &balance](const ::events::Event& request) -> std::optional<::events::Event> {
            if (request.path() != "config/GetFullConfig") return server.DefaultSocket(request);
            ::config::GetFullConfigResponse response;
            response.set_configversion("1");
            for (const std::uint32_t kind : KitchenParts)
                (*response.mutable_configs())[kind] = balance.Blob(kind)->bytes;
            // The first graph given twice: the second is refused.
            SvConfigGame::ConfigMixGraphs graphs;
            graphs.ParseFromString(balance.Blob(SvConfigCommon::ConfigDataTypeMixGraphs)->bytes);
            *graphs.add_mixgraphs() = graphs.mixgraphs(0);
            (*response.mutable_configs())[SvConfigCommon::ConfigDataTypeMixGraphs] = graphs.SerializeAsString();
            return Testing::ScriptedBackend::Answer(request, 200, response.SerializeAsString());
        };
    };
    Allow("Mix graph id given twice");
    Allow("The mix system could not be built from the balance");
    ASSERT_TRUE(LaunchToEntry());
    EXPECT_EQ(CookingWarnings(), 0) << "the parts are there";
}

// A game begins with a locator of its own: a mode and a state that something before it left
// there are gone, and start-up runs from Loading.
TEST_F(StartUp, AGameBeginsWithAnEmptyLocatorWhateverWasLeftInIt) {
    Game::SetMode(GameMode::Master);
    Game::State().SetGameState(GameState::Arena);
    Launch();
    ASSERT_TRUE(WaitFor("PrivacyPolicyWindow"));
    EXPECT_EQ(Game::Mode(), GameMode::None);
    EXPECT_TRUE(Game::State().Is(GameState::Loading));
}

// A game that has ended leaves no pointer to what it owned in the locator's slots.
TEST_F(StartUp, AnEndedGameLeavesNothingOfItsOwnInTheLocator) {
    ASSERT_TRUE(LaunchToEntry());
    ASSERT_NE(Game::meta, nullptr);
    ASSERT_NE(Game::matchmaker, nullptr);
    ASSERT_NE(Game::survey, nullptr);
    ASSERT_NE(IRewardVisuals::installed, nullptr);
    ASSERT_TRUE(Game::setActiveUiInputBlocker);
    StartGame(nullptr);
    EXPECT_EQ(Game::configs, nullptr);
    EXPECT_EQ(Game::uiManager, nullptr);
    EXPECT_EQ(Game::routines, nullptr);
    EXPECT_EQ(Game::meta, nullptr);
    EXPECT_EQ(Game::matchmaker, nullptr);
    EXPECT_EQ(Game::avatarsController, nullptr);
    EXPECT_EQ(Game::mailSender, nullptr);
    EXPECT_EQ(Game::survey, nullptr);
    EXPECT_EQ(IRewardVisuals::installed, nullptr);
    EXPECT_FALSE(Game::setActiveUiInputBlocker);
}

// ... and leaves alone what another owner put there.
TEST_F(StartUp, AnEndedGameLeavesAnotherOwnersSurveyAndRewardVisualsInTheLocator) {
    struct OtherSurvey : ISurveyHooks {
        void ProcessLevelFinish() override {}
        void TryShowSurveyRequest() override {}
        void LockSurvey(bool) override {}
    } survey;
    struct OtherVisuals : IRewardVisuals {
        std::optional<Booster> GetBooster(std::uint32_t, bool) const override { return std::nullopt; }
        Device CreateDevice(const SvConfigGame::KitchenDeviceGrade&, Transform&) override { return {}; }
        std::shared_ptr<const Sprite> GetChestSprite(int) const override { return nullptr; }
    } visuals;
    ASSERT_TRUE(LaunchToEntry());
    Game::survey = &survey;
    IRewardVisuals::installed = &visuals;
    StartGame(nullptr);
    EXPECT_EQ(Game::survey, &survey);
    EXPECT_EQ(IRewardVisuals::installed, &visuals);
    Game::survey = nullptr;
    IRewardVisuals::installed = nullptr;
}

// A launch while this player's matchmaking or match still runs goes back to it instead of the
// lobby, which is not entered (the matchmaker's windows would cover it again at once).
struct StartUpResuming : StartUp {
    // The server's word that this player's search still runs.
    static ::matchmake::CheckStateResponse Searching() {
        ::tavo::EnterMatchmakeRequest entered;
        entered.set_matchmakeid("00000000-0000-4000-8000-0000000000bb");
        ::matchmake::CheckStateResponse state;
        state.set_state(::matchmake::StateMatchmaking);
        state.mutable_matchmakingdata()->set_entermmreq(entered.SerializeAsString());
        return state;
    }
    void LaunchWith(const ::matchmake::CheckStateResponse& state) {
        script = [state](Testing::ScriptedBackend& server) {
            server.socketRequest = [&server, state](const ::events::Event& request) -> std::optional<::events::Event> {
                if (request.path() != "matchmake/CheckState") return server.DefaultSocket(request);
                return Testing::ScriptedBackend::Answer(request, 200, state.SerializeAsString());
            };
        };
        Launch();
        ASSERT_TRUE(WaitFor("PrivacyPolicyWindow"));
        ASSERT_TRUE(Tap("PrivacyPolicyWindow.AcceptGDPR"));
    }
};

TEST_F(StartUpResuming, AMatchmakingGoesBackToTheSearch) {
    LaunchWith(Searching());
    ASSERT_TRUE(WaitFor("MatchmakingWindow"));
    EXPECT_EQ(Seen("matchmake/CheckState"), 1);
    EXPECT_FALSE(Game::uiManager->IsOpenedWindow<LoadingWindow>());
    ASSERT_TRUE(Wait(1));
    EXPECT_TRUE(Game::uiManager->IsOpenedWindow<MatchmakingWindow>());
    EXPECT_FALSE(Game::uiManager->IsOpenedWindow<LobbyWindowV2>());
    EXPECT_FALSE(Testing::LogContains("the game is entered"));
    // Its cancel button leaves the search for the lobby.
    ASSERT_TRUE(Tap("MatchmakingWindow.Cancel"));
    ASSERT_TRUE(WaitFor("LobbyWindowV2"));
    EXPECT_EQ(Seen("tavo/LeaveMatchmake"), 1);
}

// A resumed search that finds nobody within its tries ends in the matchmaking's error window, whose
// button goes to the lobby.
TEST_F(StartUpResuming, AResumedSearchThatFindsNobodyShowsItsErrorThenTheLobby) {
    Allow("Closing matchmaking with error");
    LaunchWith(Searching());
    ASSERT_TRUE(WaitFor("MatchmakingWindow"));
    // Without the balance's settings it tries again three times, two seconds apart, and gives up two
    // seconds after the last.
    ASSERT_TRUE(Wait(7.5));
    EXPECT_EQ(Seen("tavo/EnterMatchmake"), 3);
    EXPECT_FALSE(Game::uiManager->IsOpenedWindow<ErrorArenaWindow>()) << "still searching";
    ASSERT_TRUE(WaitFor("ErrorArenaWindow"));
    EXPECT_EQ(Seen("tavo/EnterMatchmake"), 3);
    ASSERT_TRUE(Tap("ErrorArenaWindow.OnExit"));
    ASSERT_TRUE(WaitFor("LobbyWindowV2"));
    EXPECT_FALSE(Game::uiManager->IsOpenedWindow<ErrorArenaWindow>());
}

// Going back into a match keeps the loading window up, its bar full, while the match connects.
TEST_F(StartUpResuming, AMatchKeepsTheLoadingWindowFullWhileItConnects) {
    ::matchmake::CheckStateResponse state;
    state.set_state(::matchmake::StateInMatch);
    state.mutable_inmatchdata()->set_udptoken(EncodeMatchToken("127.0.0.1", 9, "me", "match-1"));
    // Nothing listens at the match's address.
    Allow("TickWorker exception receive", Testing::ExpectLogError::MayNotCome);
    LaunchWith(state);
    for (int frame = 0; frame < 300 && !Game::State().Is(GameState::ConnectingToServer); ++frame)
        ASSERT_TRUE(Wait(0.01));
    ASSERT_TRUE(Game::State().Is(GameState::ConnectingToServer));
    ASSERT_TRUE(Wait(0.1));
    EXPECT_EQ(Seen("matchmake/CheckState"), 1);
    ASSERT_TRUE(Game::uiManager->IsOpenedWindow<LoadingWindow>());
    EXPECT_FLOAT_EQ(Game::uiManager->GetLoadingWindow()->ProgressValue(), 1.0f);
    EXPECT_FALSE(Testing::LogContains("the game is entered"));
}

// The install's attribution, when the game's tracker reports it, is registered with the back end
// once (an id it accepted is not sent again), and reaches analytics at the next frame, each time.
TEST_F(StartUp, AnAttributionThatTheTrackerReportsIsRegisteredOnceAndReachesAnalytics) {
    ASSERT_TRUE(LaunchToEntry());
    auto* tracker = Analytic::AnalyticManager::GetTracker<Analytic::ZsAttributionAnalyticTracker>();
    ASSERT_NE(tracker, nullptr);
    const auto registered = [&] { return Seen("referrals/RegisterADID") + Seen("/referrals/RegisterADID"); };
    const auto heard = [&] {
        const std::string record = ReadFile(DataDir() / "analytics" / "app_analytics.jsonl");
        int count = 0;
        for (std::size_t at = 0; (at = record.find(R"("key":"adjust_adid","value":"adid-7")", at)) != std::string::npos;
             ++at)
            ++count;
        return count;
    };
    EXPECT_EQ(registered(), 0);
    for (int report = 1; report <= 2; ++report) {
        tracker->OnGetAttributes.Raise(AttributionData{"tok-7", "adid-7"});
        EXPECT_EQ(heard(), report - 1) << "not before the next frame";
        ASSERT_TRUE(Wait(1));
        EXPECT_EQ(registered(), 1) << report;
        EXPECT_EQ(heard(), report);
    }
    EXPECT_EQ(AppStorage::Get(ReferralsService::AdIdKey, ""), "adid-7");
}

// The game itself runs its network services on their own threads, with no pump to join; a
// pumped host (the driver's) joins the pump and leaves it again.
TEST(GameHostAlone, HostsTheGameOnItsOwnNetworkThreadsOrAPumpAndLeavesNothingBehind) {
    // Polled after the host went: the pump then holds only this.
    struct Counted : Pumpable {
        int polls = 0;
        std::size_t Poll() override {
            ++polls;
            return 0;
        }
    };
    // A pumped host given no pump runs no network at all, and still ends cleanly.
    for (const auto& [mode, joins] :
         {std::pair{NetworkMode::Threaded, false}, {NetworkMode::Pumped, true}, {NetworkMode::Pumped, false}}) {
        SCOPED_TRACE(mode == NetworkMode::Pumped ? (joins ? "pumped" : "pumped without a pump") : "threaded");
        SteppedClock clock;
        Loop loop{clock, 1};
        Resources resources{Testing::SourceContent(), loop};
        Scene scene{loop, resources};
        scene.MakeActive();
        Testing::TempFolder folder;
        NetworkPump pump;
        GameHostOptions options;
        options.contentDir = Testing::SourceContent();
        options.serverUrl = "http://127.0.0.1:9";
        options.mode = mode;
        if (joins) options.pump = &pump;
        {
            GameHost host(loop, resources, DataFolders::Open(folder.path), options);
            ASSERT_NE(AppEnvironment::Current(), nullptr);
            EXPECT_EQ(AppEnvironment::Current()->folders.data, folder.path);
            AppStorage::Add("hosted", "yes");
            EXPECT_EQ(Timing::TimeData::UnixTimeNowMs(), SteppedClock::DefaultStartWallMillis)
                << "the game's schedules run on the loop's clock";
            // HTTP, the sockets and the match link.
            EXPECT_EQ(pump.Count(), joins ? 3u : 0u);
        }
        // Nothing of the host outlives it: its environment, its stored keys and its services in
        // the pump go with it.
        EXPECT_EQ(AppEnvironment::Current(), nullptr);
        EXPECT_FALSE(AppStorage::HasKey("hosted"));
        EXPECT_NE(Timing::TimeData::UnixTimeNowMs(), SteppedClock::DefaultStartWallMillis)
            << "the machine's clock again";
        EXPECT_EQ(pump.Count(), 0u);
        Counted counted;
        pump.Add(counted);
        EXPECT_EQ(pump.PumpUntilQuiet(), 0u);
        EXPECT_EQ(counted.polls, 2) << "two quiet rounds";
    }
}

}  // namespace
}  // namespace Zestory

// The client's start-up against a scripted back end: the order of calls, the stored identity,
// the second run, readiness and its reloads.
#include <sys/stat.h>

#include <algorithm>
#include <thread>

#include <map>

#include "backend_fixture.h"
#include "engine/platform/http_client.h"
#include "net/loopback_peer.h"
#include "net/match/arena_service.h"
#include "net/services/profile_service.h"
#include "net/services/tavo_service.h"
#include "net/transport/http_client_logger.h"
#include "net/transport/vexo_websocket.h"
#include "srv/profiles/profiles.pb.h"
#include "support/log_guard.h"
#include "support/unwritable_storage.h"

namespace Zestory {
namespace {

using Testing::BackendLine;
using Testing::FakePlatform;
using Kind = BackendLine::Kind;

class VexoStartup : public Testing::BackendFixture {};

TEST_F(VexoStartup, FreshFolderRegistersOpensTheSocketAndLoadsBothDocumentsOneAtATime) {
    std::map<std::string, std::string> persistent;
    hooks.setPersistentValue = [&](std::string_view key, std::string_view value) {
        persistent[std::string(key)] = std::string(value);
    };
    ASSERT_TRUE(StartReady());
    // Once ready, the log's persistent values name the player.
    EXPECT_EQ(persistent, (std::map<std::string, std::string>{{"SvAuthUserID", "00000000-0000-4000-8000-000000000001"},
                                                              {"SvUserName", "Chef Ada"},
                                                              {"SvDeviceId", "device-of-this-test-folder"}}));
    const std::vector<BackendLine> log = backend->Log();
    EXPECT_EQ(backend->Transcript(), (std::vector<std::string>{
                                         "http /auth/register",
                                         "answer /auth/register",
                                         "socket /subscribe",
                                         "call profiles/GetProfile",
                                         "answer profiles/GetProfile",
                                         "call tavo/GetProfile",
                                         "answer tavo/GetProfile",
                                     }));
    const BackendLine& registration = log[0];
    EXPECT_EQ(registration.Header("X-Timeout"), "15000");
    EXPECT_EQ(registration.Header("Authorization"), "");
    EXPECT_EQ(registration.Header("Content-Type"), "application/proto");
    EXPECT_EQ(registration.Header("Custom-User-Agent"), "Zestory.linux/1.2.3");
    EXPECT_EQ(registration.Header("Accept-Language"), "EN");
    EXPECT_EQ(registration.Header("X-UTC-Offset"), "0");
    EXPECT_FALSE(registration.Header("X-Request-Id").empty());
    const std::string url = backend->Url();
    EXPECT_EQ(registration.Header("Host"), url.substr(url.find("://") + 3)) << "the address's own, with none named";
    ::auth::RegisterRequest sent;
    ASSERT_TRUE(sent.ParseFromString(registration.body));
    EXPECT_EQ(sent.deviceid(), "device-of-this-test-folder");
    EXPECT_EQ(sent.region(), "US");
    EXPECT_EQ(sent.deviceinfo().deviceinfo().count("device_model"), 1u);
    EXPECT_FALSE(sent.has_idfa());

    const BackendLine& handshake = log[2];
    EXPECT_EQ(handshake.Header("Authorization"), "session-token-1-secret");
    EXPECT_EQ(handshake.Header("X-Device-ID"), "device-of-this-test-folder");
    EXPECT_EQ(handshake.Header("X-Session-ID"), Vexo::SessionID());
    const BackendLine& call = log[3];
    EXPECT_EQ(call.envelopeHeaders.at("Authorization"), "session-token-1-secret");
    EXPECT_EQ(call.envelopeHeaders.at("X-Timeout"), "5000");
    EXPECT_EQ(call.envelopeHeaders.count("Content-Type"), 0u);
    EXPECT_EQ(call.envelopeHeaders.count("x-config-version"), 0u);
    EXPECT_EQ(call.envelopeHeaders.at("Accept-Language"), "EN");

    EXPECT_EQ(preferences->GetString("SvAuthDeviceToken"), "device-token-secret-0001");
    EXPECT_EQ(preferences->GetString("SvAuthSessionToken"), "session-token-1-secret");
    EXPECT_EQ(preferences->GetString("SvAuthUserID"), "00000000-0000-4000-8000-000000000001");
    EXPECT_TRUE(preferences->HasKey("SvAuthSocialType"));
    EXPECT_TRUE(preferences->HasKey("SvAuthSocialUserId"));
    EXPECT_EQ(preferences->GetString("SvDeviceId"), "device-of-this-test-folder");
    EXPECT_EQ(preferences->GetString("SvUserName"), "Chef Ada");
    struct stat info {};
    ASSERT_EQ(stat(preferences->File().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_TRUE(vexo->Profiles().PDataShared());
    EXPECT_TRUE(vexo->Tavo().PDataGameBase());
}

// A host named by the network set-up is the "Host" of every HTTP call; a socket envelope leaves it behind.
TEST_F(VexoStartup, ANamedHostIsTheHostOfEachHttpCallAndStaysOffTheSocket) {
    serverHost = "kitchen.zestory.test";
    ASSERT_TRUE(StartReady());
    const std::vector<BackendLine> log = backend->Log();
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(log[0].path, "/auth/register");
    EXPECT_EQ(log[0].Header("Host"), "kitchen.zestory.test");
    EXPECT_EQ(log[3].path, "profiles/GetProfile");
    EXPECT_EQ(log[3].envelopeHeaders.count("Host"), 0u);
}

// A session obtained is told once, and the network info of the debug panel shows the socket open
// once it is, then its latency on later asks.
TEST_F(VexoStartup, AnObtainedSessionIsToldOnceAndTheNetworkInfoShowsTheSocket) {
    MakeClient();
    int obtained = 0, failed = 0;
    vexo->OnInitSessionSuccess.Add(owner, [&] { ++obtained; });
    vexo->OnInitSessionFailed.Add(owner, [&](int) { ++failed; });
    EXPECT_FALSE(vexo->GetNetworkInfo().webSocket.isOpen) << "not before the start";
    vexo->StartUp(nullptr);
    ASSERT_TRUE(RunUntil([this] { return vexo->IsReady(); }));
    EXPECT_EQ(obtained, 1);
    EXPECT_EQ(failed, 0);
    EXPECT_TRUE(Testing::LogContains("attribution tracker is missing")) << "this platform has none";
    const NetworkInfo info = vexo->GetNetworkInfo();
    EXPECT_TRUE(info.webSocket.isInitialized);
    EXPECT_TRUE(info.webSocket.isOpen);
    RunFor(Millis(200));
    EXPECT_EQ(vexo->GetNetworkInfo().webSocket.startTime, info.webSocket.startTime) << "open since then";
    // Once a ping has come back, the latency is its round trip on the stepped clock.
    RunFor(2 * VexoWebSocket::PingPeriod);
    const std::int64_t latency = vexo->GetNetworkInfo().webSocket.latency;
    EXPECT_GE(latency, 0);
    EXPECT_LT(latency, 1000);
    // Closed, the socket has none.
    vexo->WebSocket().Close();
    EXPECT_EQ(vexo->GetNetworkInfo().webSocket.latency, IWebSocket::NoLatency);
}

// The start's flags rise in their turn and all fall with the facade, which hears its session no
// more; each wait for the documents is let go at the frame after it ended.
TEST_F(VexoStartup, TheStartsFlagsRiseInTurnAndAllFallWithTheFacade) {
    MakeClient();
    const auto flags = [this] {
        return std::vector<bool>{vexo->IsStarted(), vexo->IsInitialized(), vexo->IsSessionTokenObtained(),
                                 vexo->IsReady()};
    };
    EXPECT_EQ(flags(), std::vector<bool>(4, false));
    const std::size_t loadListeners = vexo->Profiles().OnPDataLoaded.Count();
    vexo->StartUp(nullptr);
    EXPECT_EQ(flags(), (std::vector<bool>{true, true, false, false})) << "no social login to wait for";
    ASSERT_TRUE(RunUntil([this] { return vexo->IsSessionTokenObtained(); }));
    ASSERT_FALSE(vexo->IsReady());
    EXPECT_GT(vexo->Profiles().OnPDataLoaded.Count(), loadListeners) << "waiting for the documents";
    ASSERT_TRUE(RunUntil([this] { return vexo->IsReady(); }));
    EXPECT_EQ(flags(), std::vector<bool>(4, true));
    Frame();
    EXPECT_EQ(vexo->Profiles().OnPDataLoaded.Count(), loadListeners);

    vexo->Dispose();
    EXPECT_EQ(flags(), std::vector<bool>(4, false));
    vexo->Session().OnSocialDataInfoResult.Raise(SocialData{});
    EXPECT_FALSE(vexo->IsInitialized());
}

// The facade's frame is where the match link's news reaches the game: here, that its connect
// logged in.
TEST_F(VexoStartup, TheFacadesFrameDeliversTheMatchLinksNews) {
    ASSERT_TRUE(StartReady());
    Testing::LoopbackPeer server;
    auto& arena = dynamic_cast<ArenaService&>(vexo->ArenaService());
    std::optional<bool> connected;
    arena.Connect(server.Token(), Callback<bool>([&](bool ok) { connected = ok; }));
    const auto pumped = [&] {
        arena.Pump();
        server.Pump(std::uint32_t(clock.MonotonicMillis()));
        return connected.has_value();
    };
    ASSERT_TRUE(RunUntil(pumped));
    EXPECT_EQ(connected, true);
    arena.SetToken(std::nullopt);
    arena.Close();
    RunFor(Millis(100));
}

TEST_F(VexoStartup, SecondRunSignsInWithTheStoredDeviceAnd601RegistersAnew) {
    ASSERT_TRUE(StartReady());
    const std::size_t firstRun = backend->Log().size();
    Testing::ExpectLogError refusal("failed to make request");
    int refused = 0;
    backend->http = [&](const BackendLine& line) -> std::optional<Testing::HttpAnswer> {
        if (line.path == "/auth/authenticate" && refused++ == 0) return Testing::HttpAnswer{601};
        return backend->DefaultHttp(line);
    };
    int failures = 0;
    // Signed in at the games platform as the stored link says: the new account takes that login.
    FakePlatform platform;
    platform.signedIn = true;
    AppStorage::Add("SvAuthSocialType", "google");
    AppStorage::Add("SvAuthSocialUserId", "g-user");
    hooks.gamesPlatform = &platform;
    MakeClient();
    vexo->OnInitSessionFailed.Add(owner, [&](int) { ++failures; });
    vexo->StartUp(nullptr);
    ASSERT_TRUE(RunUntil([this] { return vexo->IsReady(); }));
    const std::vector<BackendLine> all = backend->Log();
    const std::vector<BackendLine> log(all.begin() + std::ptrdiff_t(firstRun), all.end());
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(log[0].path, "/auth/authenticate");
    ::auth::AuthRequest signIn;
    ASSERT_TRUE(signIn.ParseFromString(log[0].body));
    EXPECT_EQ(signIn.device().devicetoken(), "device-token-secret-0001");
    EXPECT_EQ(log[1].status, 601);
    EXPECT_EQ(log[2].path, "/auth/register");
    ::auth::RegisterRequest registration;
    ASSERT_TRUE(registration.ParseFromString(log[2].body));
    EXPECT_EQ(registration.social().socialtype(), "google");
    EXPECT_EQ(registration.social().socialtoken(), "g-id-token");
    EXPECT_EQ(failures, 0);
}

// Signed in at the games platform with a login that the stored session does not hold yet, the
// second run asks about that login, to link it, before it signs in; this back end does not know
// it, so the link fails and the sign-in goes on without it.
TEST_F(VexoStartup, ASecondRunLinksANewPlatformLoginBeforeSigningIn) {
    ASSERT_TRUE(StartReady());
    const std::size_t firstRun = backend->Log().size();
    Testing::ExpectLogError unknown("failed to get social info");
    Testing::ExpectLogError failed("failed to make request");
    FakePlatform platform;
    platform.signedIn = true;
    hooks.gamesPlatform = &platform;
    MakeClient();
    vexo->StartUp(nullptr);
    ASSERT_TRUE(RunUntil([this] { return vexo->IsReady(); }));
    std::vector<std::string> asked;
    const std::vector<BackendLine> all = backend->Log();
    for (auto line = all.begin() + std::ptrdiff_t(firstRun); line != all.end(); ++line)
        if (line->path.starts_with("/auth/")) asked.push_back(line->path);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.front(), "/auth/GetSocialInfo") << ::testing::PrintToString(asked);
    EXPECT_NE(std::find(asked.begin(), asked.end(), "/auth/authenticate"), asked.end());
    EXPECT_EQ(unknown.Count(), 1);
    EXPECT_GE(failed.Count(), 1);
}

// A back-end client is made only over a bridge that holds both the app's data and its network.
TEST_F(VexoStartup, AClientNeedsTheBridgesAppDataAndNetwork) {
    MakeClient();
    AppSinglePoint& bridge = *AppSinglePoint::Instance();
    const auto app = bridge.AppData;
    const auto network = bridge.NetworkFactory;
    bridge.NetworkFactory.reset();
    EXPECT_THROW(Vexo{}, std::logic_error) << "no network";
    bridge.NetworkFactory = network;
    bridge.AppData.reset();
    EXPECT_THROW(Vexo{}, std::logic_error) << "no app data";
    bridge.AppData = app;
}

TEST_F(VexoStartup, NoNetworkFails643AndALaterStartUpProceeds) {
    reachability = Reachability::None;
    std::vector<int> failures;
    MakeClient();
    vexo->OnInitSessionFailed.Add(owner, [&](int code) { failures.push_back(code); });
    vexo->StartUp(nullptr);
    EXPECT_EQ(failures, std::vector<int>{643});
    EXPECT_FALSE(vexo->IsStarted());
    reachability = Reachability::Lan;
    vexo->StartUp(nullptr);
    EXPECT_TRUE(vexo->IsStarted());
    EXPECT_TRUE(RunUntil([this] { return vexo->IsReady(); }));
    // The bridge holds the network as the last frame found it.
    for (const Reachability now : {Reachability::Carrier, Reachability::None, Reachability::Lan}) {
        reachability = now;
        vexo->Update();
        EXPECT_EQ(AppSinglePoint::Instance()->NetworkReachability, now);
    }
}

TEST_F(VexoStartup, AFinalSignInFailureIsReported) {
    Testing::ExpectLogError failed("failed to make request");
    backend->http = [](const BackendLine&) { return Testing::HttpAnswer{418}; };
    std::vector<int> failures;
    MakeClient();
    vexo->OnInitSessionFailed.Add(owner, [&](int code) { failures.push_back(code); });
    vexo->StartUp(nullptr);
    ASSERT_TRUE(RunUntil([&] { return !failures.empty(); }));
    EXPECT_EQ(failures, std::vector<int>{418});
    EXPECT_FALSE(vexo->IsSessionTokenObtained());
}

TEST_F(VexoStartup, AFailedLoadReloadsBothOncePerPairUntilBothLoad) {
    int gameProfileAnswers = 0, profileAnswers = 0;
    backend->socketRequest = [&](const ::events::Event& request) -> std::optional<::events::Event> {
        // The first two game profile answers are 200s without the game profile, the third shared
        // profile answer a 200 without the shared profile.
        if (request.path() == "tavo/GetProfile" && ++gameProfileAnswers <= 2)
            return Testing::ScriptedBackend::Answer(request, 200, ::tavo::GetProfileResponse().SerializeAsString());
        if (request.path() == "profiles/GetProfile" && ++profileAnswers == 3)
            return Testing::ScriptedBackend::Answer(request, 200, ::profiles::GetProfileResponse().SerializeAsString());
        return backend->DefaultSocket(request);
    };
    int ready = 0;
    int gameProfilesWhenReady = 0;
    MakeClient();
    vexo->OnIsReady.Add(owner, [&] {
        ++ready;
        gameProfilesWhenReady = gameProfileAnswers;
    });
    vexo->StartUp(nullptr);
    ASSERT_TRUE(RunUntil([&] { return vexo->IsReady(); }));
    std::vector<std::string> pairs;
    for (int pair = 0; pair < 4; ++pair) pairs.insert(pairs.end(), {"profiles/GetProfile", "tavo/GetProfile"});
    EXPECT_EQ(backend->Paths(Kind::SocketRequest), pairs);
    EXPECT_EQ(gameProfilesWhenReady, 4) << "ready on the last pair's both answers, not on an earlier pair's";
    EXPECT_TRUE(vexo->Profiles().PDataShared());
    EXPECT_TRUE(Testing::LogContains("profile answer holds no shared profile"));
    // A load once ready is told as a whole document, without a diff.
    std::vector<std::string> told;
    vexo->Profiles().OnPDataSharedChanged.Add(
        owner, [&](const ::pdata::PDataShared& now, const ::pdata::PDataShared* diff) {
            told.push_back(now.settings().namedata().name() + (diff ? " by a diff" : ""));
        });
    vexo->ReloadServerData();
    RunFor(Millis(500));
    EXPECT_EQ(told, std::vector<std::string>{"Chef Ada"});
    EXPECT_EQ(ready, 1);
    EXPECT_EQ(backend->Paths(Kind::SocketRequest).size(), 10u);
    // Of the five game profile answers, the two without the profile say so, and only they.
    const auto logs = Testing::CapturedLogs();
    EXPECT_EQ(std::count_if(logs.begin(), logs.end(),
                            [](const LogRecord& r) {
                                return r.level == LogLevel::Warn && r.message == "profile answer holds no game profile";
                            }),
              2);
}

// A wait for the documents that ended with a failed pair hears no more: a load told in the same
// frame (as a service tells one that its request list refused, inside the call) is the first of
// the new pair only, and does not reload again.
TEST_F(VexoStartup, AWaitEndedByAFailedPairHearsNoLaterLoadOfItsFrame) {
    MakeClient();
    vexo->StartUp(nullptr);
    ASSERT_TRUE(RunUntil([this] { return vexo->IsSessionTokenObtained(); }));
    ASSERT_FALSE(vexo->IsReady());
    vexo->Profiles().OnPDataLoaded.Raise(false);
    vexo->Tavo().OnPDataLoaded.Raise(false);
    vexo->Profiles().OnPDataLoaded.Raise(false);
    ASSERT_TRUE(RunUntil([this] { return vexo->IsReady(); }));
    RunFor(Millis(500));
    std::vector<std::string> pairs;
    for (int pair = 0; pair < 2; ++pair) pairs.insert(pairs.end(), {"profiles/GetProfile", "tavo/GetProfile"});
    EXPECT_EQ(backend->Paths(Kind::SocketRequest), pairs) << "the start's pair and one reload";
}

// A store that refuses every write (a full disk) costs only what would be saved: the client still
// signs up and becomes ready, and each part says what it could not keep.
TEST_F(VexoStartup, AStoreThatCannotBeWrittenCostsOnlyTheSaving) {
    AppStorage::Use(std::make_shared<Testing::UnwritableStorage>());
    Testing::ExpectLogError session("failed to save the session");
    Testing::ExpectLogError prefs("failed to save prefs");
    ASSERT_TRUE(StartReady());
    EXPECT_EQ(vexo->Session().UserID(), "00000000-0000-4000-8000-000000000001");
    EXPECT_EQ(vexo->Profiles().PDataShared()->settings().namedata().name(), "Chef Ada");
    const auto logs = Testing::CapturedLogs();
    const auto from = [&](std::string_view logger, std::string_view message) {
        return std::count_if(logs.begin(), logs.end(), [&](const LogRecord& r) {
            return r.level == LogLevel::Error && r.logger == logger && r.message == message;
        });
    };
    EXPECT_GE(from("Vexo.SessionService", "failed to save the session"), 1);
    EXPECT_EQ(from("Vexo", "failed to save prefs"), 1) << "the player's name, once ready";
}

TEST_F(VexoStartup, PushesAreRoutedOnePerFrameAndDisconnectOnlyForThisDevice) {
    ASSERT_TRUE(StartReady());
    int disconnects = 0;
    vexo->OnDisconnectRequest.Add(owner, [&] { ++disconnects; });
    ::events::Event other;
    other.set_type(::events::ETDisconnect);
    other.set_payload("some-other-device");
    ::events::Event mine = other;
    mine.set_payload("device-of-this-test-folder");
    ::events::Event unsupported;
    unsupported.set_type(::events::ETAdsPlacements);
    ::events::Event response;
    response.set_type(::events::ETResponse);
    backend->Push(response);
    backend->Push(other);
    backend->Push(mine);
    backend->Push(unsupported);
    pump.PumpUntilQuiet();
    loop.Step();  // all four frames arrive
    vexo->Update();
    vexo->Update();
    EXPECT_EQ(disconnects, 0);
    vexo->Update();
    EXPECT_EQ(disconnects, 1);
    EXPECT_FALSE(Testing::LogContains("unsupported event type"));
    vexo->Update();
    EXPECT_TRUE(Testing::LogContains("unsupported event type"));
}

}  // namespace
}  // namespace Zestory

namespace Zestory {
namespace {

// The same start-up in real time, with the network on threads of its own, as the game runs it.
// The server's fixed addresses carry the HTTP calls to a host name that no lookup knows, and only
// the HTTP client's exception reports reach the game log.
TEST_F(VexoStartup, HttpCallsToTheServersNameGoToItsFixedAddresses) {
    const std::string url = backend->Url();
    serverUrl = "http://zestory-backend.invalid" + url.substr(url.rfind(':'));
    serverIps = {"127.0.0.1"};
    StartClient();
    ASSERT_TRUE(RunUntil([&] {
        for (const auto& line : backend->Log())
            if (line.kind == Kind::Http && line.path == "/auth/register") return true;
        return false;
    }));
    const auto hooks = curl.GetHttpHooks();
    ASSERT_TRUE(hooks);
    const auto* logger = dynamic_cast<const HttpClientLogger*>(hooks->log.get());
    ASSERT_TRUE(logger);
    EXPECT_EQ(logger->level, HttpClientLogger::Level::Exception);
    vexo->Dispose();
}

TEST(VexoThreaded, StartsUpWithNetworkThreads) {
    RealClock clock;
    Loop loop(clock, 3);
    AsioService serverAsio(NetworkMode::Threaded);
    AsioService asio(NetworkMode::Threaded);
    CurlService curl(NetworkMode::Threaded);
    Testing::TempDataFolder folder;
    AppStorage::Use(std::make_shared<PrefsStorage>(std::make_shared<Preferences>(folder.path / "prefs.json")));
    Timing::TimeData::SetClock(&clock);
    {
        Testing::ScriptedBackend backend(serverAsio, clock);
        AppDataEnvironment env;
        env.clock = &clock;
        env.uniqueDeviceId = "device-of-a-threaded-run";
        CoreInitializer::Init(AbstractAppData::Create<ZsAppData>(env), NetworkServices{loop, asio, curl, {}},
                              backend.Url());
        AppSinglePoint::Instance()->reachabilitySource = [] { return Reachability::Lan; };
        Vexo vexo;
        vexo.StartUp(nullptr);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!vexo.IsReady() && std::chrono::steady_clock::now() < deadline) {
            loop.Step();
            vexo.Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_TRUE(vexo.IsReady());
        vexo.Dispose();
    }
    AppSinglePoint::Reset();
    AppStorage::Use(nullptr);
    Timing::TimeData::SetClock(nullptr);
}

}  // namespace
}  // namespace Zestory

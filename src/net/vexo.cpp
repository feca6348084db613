/*
 * Builds the back-end services around one socket, one requests worker and one session, and drives
 * them from a per-frame `Update`. `StartUp` asks for a session; its success connects the socket
 * and loads the two player documents, and once both have loaded the client is ready. Socket
 * messages are queued as they arrive, and `Update` takes one per step and routes it by type to a
 * service. `Dispose` ends the work but leaves the service objects in place until destruction, so
 * the `disposed` flag is tested again after calls that can run outside handlers.
 */
#include "net/vexo.h"

#include <stdexcept>

#include "base/log_manager.h"
#include "base/loop.h"
#include "base/random.h"
#include "base/time_data.h"
#include "engine/platform/curl_service.h"
#include "engine/platform/http_client.h"
#include "net/app_data.h"
#include "net/app_single_point.h"
#include "net/app_storage.h"
#include "net/auth_service.h"
#include "net/match/arena_service.h"
#include "net/network_factory.h"
#include "net/requests_worker.h"
#include "net/services/content_services.h"
#include "net/services/friends_manager.h"
#include "net/services/ladder_manager.h"
#include "net/services/matchmake_service.h"
#include "net/services/notifications_manager.h"
#include "net/services/pdata_holder.h"
#include "net/services/profile_service.h"
#include "net/services/ratings_service.h"
#include "net/services/social_login_providers.h"
#include "net/services/social_service.h"
#include "net/services/social_services.h"
#include "net/services/tavo_service.h"
#include "net/services/utility_services.h"
#include "net/session_service.h"
#include "net/transport/address_resolver.h"
#include "net/transport/http_client_logger.h"
#include "net/transport/vexo_websocket.h"
#include "pdata/profiles/settings.pb.h"

namespace Zestory {

namespace {

// Process-wide, so the static `SessionID` can read it without a client. Making another client
// overwrites it, and destroying one leaves it as it was.
std::string& RunId() {
    static std::string id;
    return id;
}

// Looks the instance up at each call instead of keeping a pointer, and throws when the instance or
// either of the two members needed here is null.
AppSinglePoint& Bridge() {
    AppSinglePoint* bridge = AppSinglePoint::Instance();
    if (!bridge || !bridge->AppData || !bridge->NetworkFactory)
        throw std::logic_error("the back-end client needs CoreInitializer::Init first");
    return *bridge;
}

// Service groups: a final error aborts the waiting requests of the same group.
constexpr int AuthGroup = 0;       // authentication and social linking
constexpr int DocumentsGroup = 1;  // the two player documents
constexpr int SocialGroup = 2;     // friends, topics, notifications, invoices, invites, referrals, ratings
constexpr int GeoIPGroup = 3;
constexpr int MatchGroup = 4;    // matchmaking and the match
constexpr int ContentGroup = 6;  // configuration and translations
constexpr int LogsGroup = 7;

// The HTTP clients' address provider lives as long as the process: its count of failed
// connections is never lowered, whichever client is made after.
AddressProvider& HttpAddresses() {
    static AddressProvider provider;
    return provider;
}

// Only the HTTP clients' exception reports reach the game log; every HTTP connection to the
// server's host name tries the fixed addresses first while they have not failed three times.
void InstallHttpHooks(INetworkFactory& factory) {
    // The hooks below capture nothing and reach the provider through its static accessor, so they
    // stay usable by the HTTP service after this client is gone.
    HttpAddresses().SetAddresses(factory.IpAddresses());
    auto hooks = std::make_shared<HttpHooks>();
    hooks->log = std::make_shared<HttpClientLogger>(HttpClientLogger::Level::Exception);
    // The fixed part of a walk; the HTTP client looks the name up itself after it.
    hooks->fixedAddresses = [](const std::string&) { return HttpAddresses().FixedAddresses(); };
    hooks->connectionFailed = [] { HttpAddresses().ConnectionFailed(); };
    factory.Services().curl.SetHttpHooks(std::move(hooks));
}

}  // namespace

const std::string& Vexo::SessionID() {
    if (RunId().empty()) throw std::logic_error("no back-end client was ever made");
    return RunId();
}

// The order matters: the run id exists before the socket that sends it, and the socket, worker and
// session exist before the services that take references to them. Links that would form a circle
// are set at the end.
Vexo::Vexo(VexoHooks h) : hooks(std::move(h)) {
    AppSinglePoint& bridge = Bridge();
    INetworkFactory& factory = *bridge.NetworkFactory;
    const IAppData& app = *bridge.AppData;
    RunId() = SecureRandom::Guid();
    InstallHttpHooks(factory);
    // The token is handed over as a function, not a value, because no session has been obtained by
    // this client yet.
    if (hooks.setLogOptions)
        hooks.setLogOptions(LogUploadOptions{false, app.Language(), app.UserAgent(),
                                             AppNetworkFactory::LogCollectorAddress(factory.ServerAddress()),
                                             &SessionService::StoredSessionToken});
    // With a default in place, `OnDocumentsLoaded` can call the hook without testing it.
    if (!hooks.setPersistentValue)
        hooks.setPersistentValue = [](std::string_view key, std::string_view value) {
            VexoLogManager::SetPersistentValue(key, value);
        };

    requestsWorker = std::make_unique<RequestsWorker>(factory.Services().loop.GetClock());
    webSocket = factory.CreateWebSocket(RunId());
    sessionService = std::make_unique<::Zestory::SessionService>();
    gameBaseHolder = std::make_unique<PDataGameBaseHolder>();
    // These references point at the objects, not at the owning pointers. The pointers are not
    // reassigned after this, so the references hold for as long as the client does.
    IWebSocket& socket = *webSocket;
    RequestsWorker& worker = *requestsWorker;
    ISession& session = *sessionService;
    authService = std::make_unique<::Zestory::AuthService>(socket, worker, session, AuthGroup);
    const auto wiring = [&](int group) { return ServiceWiring{&socket, &worker, &session, group}; };
    configService = std::make_unique<::Zestory::ConfigService>(wiring(ContentGroup));
    i18nService = std::make_unique<::Zestory::I18nService>(wiring(ContentGroup));
    // Stays null when the game gives no such platform, and the social service is then made with a
    // null provider.
    std::unique_ptr<ISocialDataProvider> gamesPlatform;
    if (hooks.gamesPlatform)
        gamesPlatform = std::make_unique<GamesPlatformLoginProvider>(*hooks.gamesPlatform, factory.Services().loop);
    socialService = std::make_unique<::Zestory::SocialService>(wiring(AuthGroup), std::move(gamesPlatform));
    if (hooks.socialNetwork)
        socialService->AddSocialDataProvider(
            std::make_unique<SocialNetworkLoginProvider>(*hooks.socialNetwork, factory.Services().loop));
    referralsService = std::make_unique<::Zestory::ReferralsService>(wiring(SocialGroup), hooks.attribution);
    invitesService = std::make_unique<::Zestory::InvitesService>(wiring(SocialGroup));
    logsService = std::make_unique<::Zestory::LogsService>(wiring(LogsGroup));
    notificationsService = std::make_unique<::Zestory::NotificationsService>(wiring(SocialGroup), app.DeviceId());
    invoicesService = std::make_unique<::Zestory::InvoicesService>(wiring(SocialGroup));
    friendsService = std::make_unique<::Zestory::FriendsService>(wiring(SocialGroup));
    topicsService = std::make_unique<::Zestory::TopicsService>(wiring(SocialGroup));
    geoIpService = std::make_unique<::Zestory::GeoIPService>(wiring(GeoIPGroup));
    profileService = std::make_unique<::Zestory::ProfileService>(socket, worker, session, DocumentsGroup);
    tavoService = std::make_unique<::Zestory::TavoService>(socket, worker, session, DocumentsGroup, *gameBaseHolder);
    // The arena service gets a maker, not a connection, so a UDP connection is created when the
    // maker is called. It holds the factory by reference, so the factory must outlive this
    // service.
    arenaService = std::make_unique<::Zestory::ArenaService>(
        factory.Services().loop.GetClock(), [&factory] { return factory.CreateReliableUDP(); },
        ServiceWiring{&socket, &worker, &session, MatchGroup});
    matchmakeService = std::make_unique<::Zestory::MatchmakeService>(wiring(MatchGroup), *gameBaseHolder);
    ratingsService = std::make_unique<::Zestory::RatingsService>(wiring(SocialGroup));

    // The auth service took the session in its constructor, so the session can learn of the auth
    // service only now that both exist. The social service is joined to the session and auth
    // service in the same way.
    sessionService->SetAuth(*authService);
    // Registered under the session service, the receiver, and not under this client. The lambda
    // bridges the signatures: the event gives a reference, the session takes a pointer.
    configService->OnGetMetadataResult.Add(
        *sessionService, [session = sessionService.get()](int code, const ::config::GetMetadataResponse& metadata) {
            session->OnGetMetadataResult(code, &metadata);
        });
    sessionService->SetSocial(socialService.get());
    socialService->SetAuth(authService.get());
    socialService->SetProfiles(profileService.get());
}

// A client that was disposed of earlier is destroyed without a second teardown, as `Dispose`
// returns at once when repeated.
Vexo::~Vexo() { Dispose(); }

IAuthService& Vexo::AuthService() { return *authService; }
IProfileService& Vexo::ProfileService() { return *profileService; }
ITavoService& Vexo::TavoService() { return *tavoService; }
IArenaService& Vexo::ArenaService() { return *arenaService; }
// Base versions for clients that lack these two services: a caller gets an exception, since a
// reference cannot say "none".
IInvoicesService& IVexo::InvoicesService() { throw std::logic_error("this client has no invoices service"); }
IConfigService& IVexo::ConfigService() { throw std::logic_error("this client has no config service"); }

IInvoicesService& Vexo::InvoicesService() { return *invoicesService; }
// This and the friends and notifications managers are null until `InitManagers` has run, so
// callers must test the pointer.
ILadderManager* Vexo::LadderBoards() { return ladderManager.get(); }
IFriendsManager* Vexo::FriendsList() { return friendsManager.get(); }
INotificationsManager* Vexo::NotificationsBox() { return notificationsManager.get(); }
ITopicsService* Vexo::TopicsBox() { return topicsService.get(); }
ISocialService* Vexo::SocialLinks() { return socialService.get(); }
IConfigService& Vexo::ConfigService() { return *configService; }

// The socket record is rebuilt, with a new time stamp, when the state differs from the one last
// seen; otherwise only the latency is refreshed. Two polls while the socket stays open thus share
// the time of the first. A change is dated by the poll that notices it, not by the moment it
// happened.
NetworkInfo Vexo::GetNetworkInfo() {
    NetworkInfo info;
    info.request = requestsWorker ? requestsWorker->RequestInfo() : NetworkInfo::Request{};
    if (webSocket) {
        const WebSocketState state = webSocket->State();
        if (!webSocketInfo.isInitialized || webSocketInfo.IsStateChanged(state))
            webSocketInfo = NetworkInfo::WebSocket(state, webSocket->Latency(), Timing::TimeData::UnixTimeNowMs());
        else
            webSocketInfo.latency = webSocket->Latency();
    }
    info.webSocket = webSocketInfo;
    return info;
}

void Vexo::StartUp(ISocialServiceForceLinkDelegate* delegate) {
    if (disposed) return;
    // Leaves before anything is subscribed or marked as started, so the caller can simply call
    // `StartUp` again when the network is back.
    if (!NetworkInfo::IsNetworkReachable()) {
        OnInitSessionFailed.Raise(643);
        return;
    }
    isStarted = true;
    forceLinkDelegate = delegate;
    // The handlers are added before `InitSession`, so a result raised during that call is not
    // missed.
    sessionService->OnSocialDataInfoResult.Add(*this, [this](const SocialData&) { isInitialized = true; });
    sessionService->OnSessionInfoResult.Add(*this, &Vexo::OnSessionResult);
    webSocket->OnMessage.Add(*this, &Vexo::OnSocketMessage);
    // The last argument is false here, so an unknown player comes back as code 601;
    // `OnSessionResult` then repeats the call with true to make the account.
    sessionService->InitSession(socialService->MainSocialDataProvider(), delegate, false);
}

void Vexo::OnSessionResult(::Zestory::SessionService::Result result) {
    if (disposed) return;
    if (!result.success && result.code == 601) {
        // Unknown to the server: a new account, without asking, with the main provider's login.
        sessionService->InitSession(socialService->MainSocialDataProvider(), nullptr, true);
        return;
    }
    if (!result.success) {
        OnInitSessionFailed.Raise(result.code);
        return;
    }
    isSessionTokenObtained = true;
    // A session result can come while an earlier connection still stands. Disposing first closes
    // it and drops the old session before the new one is connected.
    webSocket->Dispose();
    // Recorded by hand because no poll may fall between the close and the new connection. The next
    // `GetNetworkInfo` compares against Closed and so dates the new state afresh.
    webSocketInfo =
        NetworkInfo::WebSocket(WebSocketState::Closed, webSocket->Latency(), Timing::TimeData::UnixTimeNowMs());
    webSocket->Connect(*sessionService);
    // The document requests are made before the success event, so its handlers run with the
    // loading already begun.
    ReloadServerData();
    OnInitSessionSuccess.Raise();
}

// Joins the two load events into one result. The order of the list is the order of the flags in
// `OnDocumentsLoaded`: index 0 is the profile, index 1 the other document.
void Vexo::WaitForDocuments() {
    // A reload during a wait starts a new pair; the old one is ended first so that it cannot
    // report beside it.
    StopWaitingForDocuments();
    documentLoads.push_back(std::make_unique<ObserverWrapper<bool>>(*profileService, profileService->OnPDataLoaded));
    documentLoads.push_back(std::make_unique<ObserverWrapper<bool>>(*tavoService, tavoService->OnPDataLoaded));
    documentsReady = std::make_unique<ObserversCollector<bool>>(
        std::vector<ObserverWrapper<bool>*>{documentLoads[0].get(), documentLoads[1].get()});
    documentsReady->Subscribe(*this, &Vexo::OnDocumentsLoaded);
}

// The observers are moved aside, not destroyed, because this can run inside their own callback:
// `OnDocumentsLoaded` reaches it directly and through `ReloadServerData`. Freeing them there would
// destroy an object whose code is still running. `Update` frees them at its next step.
void Vexo::StopWaitingForDocuments() {
    if (documentsReady) {
        documentsReady->Dispose();
        endedDocumentsReady.push_back(std::move(documentsReady));
    }
    for (auto& load : documentLoads) endedDocumentLoads.push_back(std::move(load));
    documentLoads.clear();
}

void Vexo::OnDocumentsLoaded(const std::vector<bool>& loaded) {
    if (isReady || disposed) return;
    // One failure reloads both: {true, false} requests the profile again as well. `isReady` is
    // still false, so `ReloadServerData` sets up a new wait for the pair.
    if (!loaded[0] || !loaded[1]) {
        ReloadServerData();
        return;
    }
    // Set before the events below, so later loads neither start another wait nor raise readiness
    // again.
    isReady = true;
    StopWaitingForDocuments();
    const auto& shared = profileService->PDataShared();
    // The shared profile can be absent even after a successful load; the name is then empty and is
    // stored as such.
    const std::string name = shared ? shared->settings().namedata().name() : std::string();
    hooks.setPersistentValue("SvAuthUserID", sessionService->UserID());
    hooks.setPersistentValue("SvUserName", name);
    hooks.setPersistentValue("SvDeviceId", Bridge().AppData->DeviceId());
    // A failed save of the name is logged and swallowed, since it must not keep the client from
    // becoming ready.
    try {
        AppStorage::Add("SvUserName", name);
    } catch (const std::exception& failure) {
        log.Error("failed to save prefs", failure);
    }
    // Raised last, so handlers find `isReady` set and the user, name and device values already
    // passed on.
    OnIsReady.Raise();
}

void Vexo::ReloadServerData() {
    if (disposed) return;
    // The wait is set up before the two requests, so that a load finishing at once is still
    // counted. Once the client is ready, a reload only refreshes the documents.
    if (!isReady) WaitForDocuments();
    profileService->GetProfiles();
    tavoService->GetProfiles();
}

void Vexo::InitManagers() {
    if (disposed) return;
    // The friends manager hears each notification push before the notification manager's handlers.
    friendsManager = std::make_unique<::Zestory::FriendsManager>(*friendsService, *invitesService,
                                                                 *notificationsService, *topicsService);
    friendsManager->Init();
    ladderManager = std::make_unique<::Zestory::LadderManager>(*ratingsService, *profileService,
                                                               std::string(RegionName(Bridge().AppData->Region())));
    ladderManager->Init();
    notificationsManager = std::make_unique<::Zestory::NotificationsManager>(*notificationsService);
    notificationsManager->Init();
}

// The event is copied because the reference is good only during the call. The lock lets messages
// arrive on another thread than the one that runs `Update`.
void Vexo::OnSocketMessage(const ::events::Event& ev) {
    std::lock_guard lock(queueMutex);
    webSocketQueue.push_back(ev);
}

void Vexo::Update() {
    // Freed at the start of a step, outside the observers' callbacks, and before the `disposed`
    // test so that those set aside by `Dispose` go too.
    endedDocumentsReady.clear();
    endedDocumentLoads.clear();
    if (disposed) return;
    AppSinglePoint& bridge = Bridge();
    bridge.NetworkReachability = bridge.ReadReachability();
    webSocket->Update();
    // The socket, worker and arena updates can run handlers that dispose of this client. The test
    // after each one stops the step from going on with disposed services.
    if (disposed) return;
    requestsWorker->Update();
    if (disposed) return;
    arenaService->Update();
    if (disposed) return;
    // One message is handled per step, so three queued pushes take three frames, in order of
    // arrival. It is moved out and the lock released before routing, because a handler may call
    // `Dispose`, which takes the same lock.
    std::optional<::events::Event> next;
    {
        std::lock_guard lock(queueMutex);
        if (webSocketQueue.empty()) return;
        next.emplace(std::move(webSocketQueue.front()));
        webSocketQueue.pop_front();
    }
    try {
        Route(*next);
    } catch (const std::exception& error) {
        // A push is outside data: one that its service cannot take is dropped, and the frame goes on.
        log.WithField("eventType", std::int64_t(next->type())).Error("push could not be handled", error);
    }
}

// Runs inside `Update`, on a message already taken off the queue, so a throwing service loses that
// message and no other.
void Vexo::Route(const ::events::Event& ev) {
    using namespace ::events;
    switch (int(ev.type())) {
        case ETTest:
        // Answers are matched by the waiting requests through their own socket subscription. They
        // pass through this queue as well, and are dropped here.
        case ETResponse:
        case ETRequest: return;
        case ETProfilesPDataDiff: return profileService->Notify(ev);
        case ETGLPDataDiff: return tavoService->Notify(ev);
        case ETArenaPresence: return arenaService->Notify(ev);
        case ETDisconnect:
            // The payload names the device to be disconnected; a notice for another device is
            // ignored.
            if (ev.payload() == Bridge().AppData->DeviceId()) OnDisconnectRequest.Raise();
            return;
        case ETNotifications:
        case ETGlobalNotifications: return notificationsService->Notify(ev);
        case ETTopicMessage:
        case ETTopicPresence:
        case ETTopicStatus: return topicsService->Notify(ev);
        case ETInvoices:
        case ETGlobalInvoices: return invoicesService->Notify(ev);
        case ETMatchmakeResult:
        case ETMatchmakeKickNotification:
        case ETMatchmakeLeaveConfirmation: return matchmakeService->Notify(ev);
        case ETGlobalRelations: return configService->Notify(ev);
        default: log.WithField("eventType", std::int64_t(ev.type())).Warn("unsupported event type");
    }
}

// Ends the sources of events before the services that react to them. The objects stay allocated,
// so a handler further up the call stack can return through them.
void Vexo::Dispose() {
    if (disposed) return;
    // Set before the teardown, so that a handler calling back into this client, `Dispose`
    // included, finds it closed and returns.
    disposed = true;
    isStarted = isInitialized = isSessionTokenObtained = isReady = false;
    if (webSocket) {
        // Removed first, so that nothing the socket raises while closing is queued.
        webSocket->OnMessage.RemoveAll(*this);
        webSocket->Dispose();
    }
    if (requestsWorker) requestsWorker->Dispose();
    if (sessionService) {
        sessionService->OnSessionInfoResult.RemoveAll(*this);
        sessionService->OnSocialDataInfoResult.RemoveAll(*this);
    }
    if (socialService) socialService->Dispose();
    if (authService) authService->Dispose();
    for (ServiceAbstract* service : std::initializer_list<ServiceAbstract*>{
             referralsService.get(), invitesService.get(), notificationsService.get(), invoicesService.get(),
             friendsService.get(), topicsService.get(), ratingsService.get(), logsService.get(), geoIpService.get()})
        if (service) service->Dispose();
    // Comes before the two document services are disposed of, so their teardown cannot be reported
    // as a finished load.
    StopWaitingForDocuments();
    if (profileService) profileService->Dispose();
    if (arenaService) arenaService->Dispose();
    if (tavoService) tavoService->Dispose();
    // Left until after the services disposed of above, which were given a reference to it.
    if (sessionService) sessionService->Dispose();
    // Pushes that were queued but not yet routed are dropped; the lock guards against a message
    // being added at the same moment.
    std::lock_guard lock(queueMutex);
    webSocketQueue.clear();
}

namespace VexoFactory {
std::unique_ptr<IVexo> CreateVexo(VexoHooks hooks) { return std::make_unique<Vexo>(std::move(hooks)); }
}  // namespace VexoFactory

}  // namespace Zestory

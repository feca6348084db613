#pragma once
// The one object through which the game talks to the back end.
//
// Built after `CoreInitializer::Init`, it makes the shared request queue, the event socket, the
// session and the service clients. `StartUp` signs in (registering on a fresh data folder,
// registering anew after 601), then opens the socket with the session token and loads both
// player documents; once both have arrived the client is ready. `Update`, once a frame before
// any other game logic, drives the socket, the queue and the match link and routes at most one
// server push to its service. `Dispose` ends it: no callback of any request in flight runs
// afterwards. The facade is freed at the end of a frame, never under its own call stack.

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/event.h"
#include "base/log.h"
#include "base/observers.h"
#include "events/core/base_events.pb.h"
#include "net/network_info.h"
#include "net/session_service.h"

namespace Zestory {

class ArenaService;
class AuthService;
class IGamesPlatformSignIn;
class ISocialNetworkSdk;
class SocialService;
class IArenaService;
class IAuthService;
class IProfileService;
class ITavoService;
class IWebSocket;
class PDataGameBaseHolder;
class ProfileService;
class RequestsWorker;
class TavoService;
class FriendsService;
class TopicsService;
class ITopicsService;
class NotificationsService;
class InvoicesService;
class IInvoicesService;
class IConfigService;
class InvitesService;
class ReferralsService;
class GeoIPService;
class LogsService;
class RatingsService;
class LadderManager;
class ILadderManager;
class FriendsManager;
class IFriendsManager;
class NotificationsManager;
class INotificationsManager;
class MatchmakeService;
class ConfigService;
class I18nService;
class IAttributionSource;

// What the log shipper is told when a client is built.
struct LogUploadOptions {
    bool Debug = false;
    std::string Lang;
    std::string UserAgent;
    std::string ListenerUrl;  // the collector: port 8082 for a server on 8080, path "/upload_file"
    // The collector takes the batches of a signed-in client: the current session token, if any.
    std::function<std::string()> SessionToken;
};

// What the game hands the facade: where log options and persistent log values go.
struct VexoHooks {
    std::function<void(const LogUploadOptions&)> setLogOptions;
    // "SvAuthUserID", "SvUserName", "SvDeviceId" once ready; by default the log manager's values.
    std::function<void(std::string_view key, std::string_view value)> setPersistentValue;
    // The game's attribution tracker; none: attribution ids are not registered.
    IAttributionSource* attribution = nullptr;
    // The social logins' SDKs; none: that provider is not registered.
    IGamesPlatformSignIn* gamesPlatform = nullptr;
    ISocialNetworkSdk* socialNetwork = nullptr;
};

class IVexo {
public:
    virtual ~IVexo() = default;

    Event<> OnInitSessionSuccess;
    Event<int> OnInitSessionFailed;  // 643: no network; else the sign-in's final code
    Event<> OnIsReady;
    Event<> OnDisconnectRequest;  // the server asked this device to disconnect

    virtual NetworkInfo GetNetworkInfo() = 0;
    virtual bool IsStarted() const = 0;
    virtual bool IsInitialized() const = 0;
    virtual bool IsSessionTokenObtained() const = 0;
    virtual bool IsReady() const = 0;

    virtual IAuthService& AuthService() = 0;
    virtual IProfileService& ProfileService() = 0;
    virtual ISession& SessionService() = 0;
    virtual ITavoService& TavoService() = 0;
    virtual IArenaService& ArenaService() = 0;
    // A client without these (a test's fake) throws std::logic_error.
    virtual IInvoicesService& InvoicesService();
    virtual IConfigService& ConfigService();
    // The rating boards of the ladders; null before InitManagers and in a client without them.
    virtual ILadderManager* LadderBoards() { return nullptr; }
    // The friends list with presences; null before InitManagers and in a client without it.
    virtual IFriendsManager* FriendsList() { return nullptr; }
    // The player's notifications with their listeners; null before InitManagers and in a client without it.
    virtual INotificationsManager* NotificationsBox() { return nullptr; }
    // The topics service, whose pushes tell a friend's status; none in clients without one.
    virtual ITopicsService* TopicsBox() { return nullptr; }
    // The social logins and their link flow; none in clients without them.
    virtual ISocialService* SocialLinks() { return nullptr; }
    // How a social account of another player is settled, as given to `StartUp`; none before.
    virtual ISocialServiceForceLinkDelegate* ForceLinkDelegate() { return nullptr; }

    virtual void StartUp(ISocialServiceForceLinkDelegate* forceLinkDelegate) = 0;
    virtual void InitManagers() = 0;
    virtual void Update() = 0;
    virtual void ReloadServerData() = 0;
    virtual void Dispose() = 0;
};

class Vexo final : public IVexo, public Trackable {
public:
    // Reads the app data and the network factory from `AppSinglePoint`.
    explicit Vexo(VexoHooks hooks = {});
    ~Vexo() override;
    Vexo(const Vexo&) = delete;

    // The run's id: a new GUID per facade, sent when the socket opens.
    static const std::string& SessionID();

    NetworkInfo GetNetworkInfo() override;
    bool IsStarted() const override { return isStarted; }
    bool IsInitialized() const override { return isInitialized; }
    bool IsSessionTokenObtained() const override { return isSessionTokenObtained; }
    bool IsReady() const override { return isReady; }

    IAuthService& AuthService() override;
    IProfileService& ProfileService() override;
    ISession& SessionService() override { return *sessionService; }
    ITavoService& TavoService() override;
    IArenaService& ArenaService() override;
    IInvoicesService& InvoicesService() override;
    IConfigService& ConfigService() override;
    // The concrete clients, for the start-up steps and tests.
    ::Zestory::AuthService& Auth() { return *authService; }
    ::Zestory::SocialService& SocialService() { return *socialService; }
    ::Zestory::ProfileService& Profiles() { return *profileService; }
    ::Zestory::TavoService& Tavo() { return *tavoService; }
    ::Zestory::SessionService& Session() { return *sessionService; }
    ::Zestory::ConfigService& Config() { return *configService; }
    ::Zestory::I18nService& I18n() { return *i18nService; }
    ::Zestory::MatchmakeService& Matchmake() { return *matchmakeService; }
    ::Zestory::FriendsService& Friends() { return *friendsService; }
    ::Zestory::TopicsService& Topics() { return *topicsService; }
    ::Zestory::NotificationsService& Notifications() { return *notificationsService; }
    ::Zestory::InvoicesService& Invoices() { return *invoicesService; }
    ::Zestory::InvitesService& Invites() { return *invitesService; }
    ::Zestory::ReferralsService& Referrals() { return *referralsService; }
    ::Zestory::GeoIPService& GeoIP() { return *geoIpService; }
    ::Zestory::LogsService& Logs() { return *logsService; }
    ::Zestory::RatingsService& Ratings() { return *ratingsService; }
    // Made by InitManagers; null before.
    ::Zestory::LadderManager* Ladder() { return ladderManager.get(); }
    ILadderManager* LadderBoards() override;
    IFriendsManager* FriendsList() override;
    INotificationsManager* NotificationsBox() override;
    ITopicsService* TopicsBox() override;
    ISocialService* SocialLinks() override;
    ISocialServiceForceLinkDelegate* ForceLinkDelegate() override { return forceLinkDelegate; }
    ::Zestory::FriendsManager* FriendsCircle() { return friendsManager.get(); }
    ::Zestory::NotificationsManager* NotificationsInbox() { return notificationsManager.get(); }
    IWebSocket& WebSocket() { return *webSocket; }
    RequestsWorker& Requests() { return *requestsWorker; }

    void StartUp(ISocialServiceForceLinkDelegate* forceLinkDelegate) override;
    void InitManagers() override;
    void Update() override;
    void ReloadServerData() override;
    void Dispose() override;

private:
    void OnSessionResult(::Zestory::SessionService::Result result);
    // Waits, with a collector of its own, on the pair of documents about to be requested.
    void WaitForDocuments();
    void StopWaitingForDocuments();
    void OnDocumentsLoaded(const std::vector<bool>& loaded);
    void OnSocketMessage(const ::events::Event& ev);
    void Route(const ::events::Event& ev);

    Logger log{"Vexo"};
    VexoHooks hooks;
    std::unique_ptr<RequestsWorker> requestsWorker;
    std::unique_ptr<IWebSocket> webSocket;
    std::unique_ptr<::Zestory::SessionService> sessionService;
    std::unique_ptr<PDataGameBaseHolder> gameBaseHolder;
    std::unique_ptr<::Zestory::AuthService> authService;
    std::unique_ptr<::Zestory::ProfileService> profileService;
    std::unique_ptr<::Zestory::TavoService> tavoService;
    std::unique_ptr<::Zestory::ArenaService> arenaService;
    std::unique_ptr<::Zestory::ConfigService> configService;
    std::unique_ptr<::Zestory::I18nService> i18nService;
    std::unique_ptr<::Zestory::MatchmakeService> matchmakeService;
    std::unique_ptr<::Zestory::ReferralsService> referralsService;
    std::unique_ptr<::Zestory::InvitesService> invitesService;
    std::unique_ptr<::Zestory::NotificationsService> notificationsService;
    std::unique_ptr<::Zestory::InvoicesService> invoicesService;
    std::unique_ptr<::Zestory::FriendsService> friendsService;
    std::unique_ptr<::Zestory::TopicsService> topicsService;
    std::unique_ptr<::Zestory::RatingsService> ratingsService;
    std::unique_ptr<::Zestory::LogsService> logsService;
    std::unique_ptr<::Zestory::GeoIPService> geoIpService;
    std::unique_ptr<::Zestory::FriendsManager> friendsManager;
    std::unique_ptr<::Zestory::LadderManager> ladderManager;
    std::unique_ptr<::Zestory::NotificationsManager> notificationsManager;
    std::unique_ptr<::Zestory::SocialService> socialService;  // last: it holds the auth and profile clients
    ISocialServiceForceLinkDelegate* forceLinkDelegate = nullptr;

    bool isStarted = false;
    bool isInitialized = false;
    bool isSessionTokenObtained = false;
    bool isReady = false;
    bool disposed = false;

    // The load results of the pair of documents requested last, collected over the two clients'
    // load events; a pair with a failure is requested again once, after both of its results are
    // in. Declared after the clients, so it ends first. A wait that ended is kept until the next
    // frame: it may end inside its own raise.
    std::vector<std::unique_ptr<ObserverWrapper<bool>>> documentLoads;
    std::unique_ptr<ObserversCollector<bool>> documentsReady;
    std::vector<std::unique_ptr<ObserverWrapper<bool>>> endedDocumentLoads;
    std::vector<std::unique_ptr<ObserversCollector<bool>>> endedDocumentsReady;

    NetworkInfo::WebSocket webSocketInfo;
    // Pushes in arrival order; the socket may raise outside the frame in other transports.
    std::mutex queueMutex;
    std::deque<::events::Event> webSocketQueue;
};

namespace VexoFactory {
std::unique_ptr<IVexo> CreateVexo(VexoHooks hooks = {});
}  // namespace VexoFactory

}  // namespace Zestory

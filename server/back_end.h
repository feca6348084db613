#pragma once
// The local back end: accounts, sessions, both player documents, the balance and the economy,
// served over HTTP and the event WebSocket on one port. The game starts one inside its own
// process; zestory-server runs one by itself.
//
//     BackEnd backEnd(options, clock);
//     backEnd.Start();           // throws StartError with one line for the player
//     client.Connect(backEnd.Url());
//
// With `RunMode::Pumped` no thread runs: the owner calls Poll() between frames. With
// `RunMode::OwnThread` everything runs on the back end's network thread. The back end reads time
// only from the clock it is given.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>

#include "base/clock.h"
#include "base/random.h"
#include "server/accounts/registration_budget.h"
#include "server/calls/router.h"
#include "server/logs/log_collector.h"
#include "server/match/match_server.h"
#include "server/net/listener.h"
#include "server/net/messages.h"

namespace Zestory::Server {

class AccountStore;
class Balance;
class FolderLock;
struct AccountTemplate;

struct BackEndOptions {
    std::string address = "127.0.0.1";  // loopback unless told otherwise
    std::uint16_t port = 0;             // 0: a free port
    std::filesystem::path dataDir;      // the store and its lock
    std::filesystem::path contentDir;   // holds balance/ and accounts/
    std::string newAccount = "fresh";   // the folder of content/accounts that new accounts start from
    bool allowCheats = false;
    RunMode mode = RunMode::OwnThread;
    std::uint64_t seed = 0x5eed;  // for the digits of new names; identifiers come from the secure source
    // The match server's UDP port on `address` (0: a free one), and the address that match tokens
    // carry (empty: `address`), for a back end that listens on every interface.
    std::uint16_t matchPort = 0;
    std::string matchAddress;
    // How long a lone player waits for a mate before a bot partners them: at once for the game's
    // own back end, where nobody else can come.
    std::int64_t botPartnerAfterMs = 0;
    // The bounds of the HTTP and event-socket connections.
    ListenerLimits limits;
};

// A back end that cannot start; what() is one line: the file and line of a broken balance file,
// a port in use, a data folder held by another back end.
class StartError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class BackEnd final : public ConnectionHandler, public PushSink, public IMatchPushes {
public:
    // The longest request id kept for repeated requests.
    static constexpr std::size_t MaxRequestIdLength = 64;
    static constexpr const char* SocketPath = "/subscribe";

    BackEnd(BackEndOptions options, Clock& clock);
    ~BackEnd() override;
    BackEnd(const BackEnd&) = delete;
    BackEnd& operator=(const BackEnd&) = delete;

    void Start();
    // "http://ADDRESS:PORT", the address the client is given.
    std::string Url() const;
    std::uint16_t Port() const;
    // The match server's UDP port.
    std::uint16_t MatchPort() const;
    // What the connections hold now; on the network side (or between polls).
    ListenerLoad Load() const;
    MatchServer* Matches() { return matches.get(); }
    // Pumped mode: runs what is ready; returns how much ran.
    std::size_t Poll();
    void Stop();

    // ConnectionHandler, on the network side.
    std::vector<std::pair<std::string, std::string>> CommonHeaders() override;
    HttpResponse HandleHttp(const HttpRequest& request) override;
    int OpenSocket(const HttpRequest& request, SocketPeer& peer) override;
    void SocketReceived(SocketPeer& peer, std::string_view bytes) override;
    void SocketClosed(SocketPeer& peer) override;

    // PushSink: a diff that did not travel in an answer goes to every open socket of the player.
    void PushDiff(const std::string& userId, const DocumentDiff& change) override;
    // IMatchPushes: sent from the network side, after the answer of the call that caused it.
    void Push(const std::string& userId, const events::Event& push) override;
    // IMatchPushes: a finished match's payment, applied and pushed on the network side.
    void Pay(const MatchPayment& payment) override;

private:
    // Tells the player's friends that it came online or went offline.
    void TellPresence(const std::string& userId, bool online);

    struct OpenSocketInfo {
        SocketPeer* peer;
        std::string userId;
        std::string sessionToken;
    };

    // A socket lives no longer than the session it was opened with: once that has lapsed or
    // given way to newer ones, the socket is closed and the game opens it again with its current one.
    void CloseLapsedSockets();
    // The session's user, when the token names a session.
    std::optional<std::string> SessionUser(const std::string& token);
    Reply Answer(const Call& call, const std::string* socketUser);

    BackEndOptions options;
    Clock& clock;
    Random random;
    std::unique_ptr<FolderLock> lock;
    std::unique_ptr<Balance> balance;
    std::unique_ptr<AccountTemplate> newAccount;
    std::unique_ptr<AccountStore> store;
    std::unique_ptr<Services> services;
    std::unique_ptr<LogCollector> logs;
    Router router{*this};
    RegistrationBudget registrations;
    std::int64_t refusedRegistrations = 0;  // in all, for the line now and then
    FriendNoticeBudget friendNotices;
    std::map<std::uint64_t, OpenSocketInfo> sockets;
    std::unique_ptr<MatchServer> matches;
    std::unique_ptr<Listener> listener;
};

}  // namespace Zestory::Server

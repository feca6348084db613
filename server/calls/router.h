#pragma once
// The back end's calls by path, as both transports hand them in: an HTTP POST whose body is the
// request message, or a request envelope on the event socket.
//
// A route says what a call may do:
//  - `Open` calls need no session (registering and authenticating);
//  - `Read` calls need a session and change nothing;
//  - `Change` calls need a session and run in one transaction with their answer: the changed
//    documents are saved as their next versions, the answer carries the diff of its own service's
//    document and the other document's diff is pushed. A request id already answered gets that
//    first answer again, and nothing is applied a second time. Only a 5xx answer is not kept.
//
// A request that does not parse, or holds a list longer than `MaxListEntries` anywhere within it,
// is answered 400. Handlers answer 200, 400 or a protocol code.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <google/protobuf/message.h>

#include "base/clock.h"
#include "base/random.h"
#include "events/core/base_events.pb.h"
#include "server/store/account_store.h"
#include "server/store/player_documents.h"

namespace Zestory::Server {

class Balance;
class MatchServer;
class KeyedBudget;
struct AccountTemplate;

// The status codes the back end answers with, beside 200.
namespace Status {
inline constexpr int Ok = 200;
inline constexpr int BadRequest = 400;
inline constexpr int Forbidden = 403;  // only for a bad session: the client renews it
inline constexpr int NotFound = 404;
inline constexpr int TooManyRequests = 429;  // a final refusal: the client does not repeat it
inline constexpr int ServerError = 500;
inline constexpr int UserNotFound = 601;
inline constexpr int NameMangled = 641;
inline constexpr int NameReserved = 642;
}  // namespace Status

// One call as the client made it.
struct Call {
    std::string path;       // "/tavo/TakeReward"
    std::string payload;    // the serialised request
    std::string requestId;  // "X-Request-Id"; may be empty
    std::string sessionToken;
    std::string deviceId;  // "X-Device-ID" of the event socket, when known
};

struct Reply {
    int status = Status::Ok;
    std::string payload;  // the serialised response, on 200
};

// What the back end hands every call.
struct Services {
    AccountStore& store;
    const Balance& balance;
    const AccountTemplate& newAccount;
    Clock& clock;
    Random& random;
    bool allowCheats = false;
    // Matchmaking and the running matches; null while the back end has no match port.
    MatchServer* matches = nullptr;
    // Whether the user has an open event socket: what "online" means to other players.
    std::function<bool(const std::string& userId)> isOnline;
    // Sends a push to the user's open event sockets after the current call is answered.
    std::function<void(const std::string& userId, const events::Event& push)> push;
    // How often a change to a friendship is told to the other side; null: always.
    KeyedBudget* friendNotices = nullptr;
};

// Where diffs that do not travel in an answer go.
class PushSink {
public:
    virtual ~PushSink() = default;
    virtual void PushDiff(const std::string& userId, const DocumentDiff& change) = 0;
};

// What one handler sees.
struct CallContext {
    Services& services;
    const Call& call;
    std::string userId;          // empty for open calls
    PlayerDocuments* documents;  // null for open calls

    std::int64_t NowMs() const { return services.clock.WallMillis(); }
    PlayerDocuments& Docs() const { return *documents; }
};

enum class Access { Open, Read, Change };

// The longest list (repeated field or map) that a request may hold, at any depth. The game sends
// at most a friends list (100 players at most) or one entry per balance kind, so one call cannot
// keep the back end's one thread, and every other player, waiting.
inline constexpr int MaxListEntries = 200;
bool ListsWithinBound(const google::protobuf::Message& message);

class Router {
public:
    using Message = google::protobuf::Message;

    explicit Router(PushSink& pushes) : pushes(pushes) {}

    template <class Request, class Response>
    using Handler = int (*)(CallContext&, const Request&, Response&);

    template <class Request, class Response>
    void Add(std::string path, Access access, Handler<Request, Response> handler) {
        routes[std::move(path)] = Route{
            access, [handler](CallContext& context, std::string_view payload, std::unique_ptr<Message>& response) {
                Request request;
                if (!request.ParseFromArray(payload.data(), int(payload.size())) || !ListsWithinBound(request))
                    return Status::BadRequest;
                auto answer = std::make_unique<Response>();
                const int status = handler(context, request, *answer);
                response = std::move(answer);
                return status;
            }};
    }

    // The access of a path; none for a path that nothing serves.
    std::optional<Access> AccessOf(std::string_view path) const;
    // Answers one call. `userId` is the session's user (empty for open calls); the caller has
    // checked the session of every call that is not open.
    Reply Handle(Services& services, const Call& call, const std::string& userId);

private:
    using Body = std::function<int(CallContext&, std::string_view, std::unique_ptr<Message>&)>;
    struct Route {
        Access access;
        Body body;
    };

    Reply Run(Services& services, const Route& route, const Call& call, const std::string& userId);

    PushSink& pushes;
    std::map<std::string, Route, std::less<>> routes;
};

// Registers the calls of each service.
void AddAuthCalls(Router& router);
void AddProfileCalls(Router& router);
void AddConfigCalls(Router& router);
void AddGameCalls(Router& router);
void AddSocialCalls(Router& router);
void AddMatchCalls(Router& router);

}  // namespace Zestory::Server

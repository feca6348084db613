#include "server/back_end.h"

#include <google/protobuf/stubs/logging.h>

#include <atomic>
#include <mutex>

#include "base/log.h"
#include "configs/balance_folder.h"
#include "events/core/base_events.pb.h"
#include "server/accounts/account_template.h"
#include "server/balance.h"
#include "server/calls/social_calls.h"
#include "server/store/account_store.h"
#include "server/store/folder_lock.h"
#include "server/store/tokens.h"

namespace Zestory::Server {
namespace {

constexpr const char* StoreFileName = "back_end.sqlite";
constexpr const char* ServerTimeHeader = "x-server-time";
constexpr const char* AuthorizationHeader = "Authorization";
constexpr std::string_view RegisterPath = "/auth/register";

const Logger& Log() {
    static const Logger log("Server.BackEnd");
    return log;
}

// A line that any sender can cause once a request, as often as it likes, is written for the first
// one and then for every thousandth, with the count so far: a flood fills neither the log nor the
// console.
constexpr std::int64_t FloodLineEvery = 1000;

bool IsFloodLineWritten(std::int64_t count) { return count == 1 || count % FloodLineEvery == 0; }

// Requests refused for text that is not UTF-8, since the back end started.
std::atomic<std::int64_t> notUtf8Requests{0};

// The protocol library's own complaints go to our log, not to standard error. Text that is not
// UTF-8 in a request is the sender's fault: the request is refused, and a warning now and then is
// enough.
void ProtobufLog(google::protobuf::LogLevel level, const char* file, int line, const std::string& message) {
    static const Logger log("Protobuf");
    if (message.find("invalid UTF-8 data when parsing") != std::string::npos) {
        const std::int64_t count = ++notUtf8Requests;
        if (!IsFloodLineWritten(count)) return;
        // The library names the field as "String field 'NAME' contains ...".
        const auto from = message.find('\'');
        const auto to = from == std::string::npos ? from : message.find('\'', from + 1);
        auto entry = log.WithField("count", count);
        if (to != std::string::npos) entry.WithField("field", message.substr(from + 1, to - from - 1));
        entry.Warn("requests refused for text that is invalid UTF-8");
        return;
    }
    auto described = log.WithField("file", file).WithField("line", std::int64_t(line));
    if (level >= google::protobuf::LOGLEVEL_ERROR)
        described.Error(message);
    else
        described.Warn(message);
}

events::EventType PushTypeOf(DocumentKind kind) {
    return kind == DocumentKind::Shared ? events::ETProfilesPDataDiff : events::ETGLPDataDiff;
}

}  // namespace

BackEnd::BackEnd(BackEndOptions o, Clock& c) : options(std::move(o)), clock(c), random(options.seed) {}

BackEnd::~BackEnd() { Stop(); }

void BackEnd::Start() {
    if (listener) return;
    // Counted from this start on; the handler that counts goes in after.
    notUtf8Requests = 0;
    static std::once_flag protobufLog;
    std::call_once(protobufLog, [] { google::protobuf::SetLogHandler(&ProtobufLog); });
    try {
        balance = std::make_unique<Balance>(options.contentDir / "balance");
    } catch (const Configs::BalanceError& e) {
        throw StartError(std::string("broken balance: ") + e.what());
    }
    try {
        newAccount =
            std::make_unique<AccountTemplate>(LoadAccountTemplate(options.contentDir / "accounts", options.newAccount));
    } catch (const std::exception& e) {
        throw StartError(e.what());
    }
    try {
        lock = std::make_unique<FolderLock>(options.dataDir);
        store = std::make_unique<AccountStore>(options.dataDir / StoreFileName);
        logs = std::make_unique<LogCollector>(options.dataDir);
    } catch (const std::exception& e) {
        throw StartError(e.what());
    }
    MatchServerOptions matchOptions;
    matchOptions.address = options.address;
    matchOptions.port = options.matchPort;
    matchOptions.advertisedAddress = options.matchAddress;
    matchOptions.botPartnerAfterMs = options.botPartnerAfterMs;
    matchOptions.botNames = balance->BotNames();
    auto matchServer = std::make_unique<MatchServer>(matchOptions, clock, balance->Configs(), *this);
    try {
        matchServer->Bind();
    } catch (const MatchPortError& e) {
        throw StartError(e.what());
    }
    services = std::make_unique<Services>(Services{*store, *balance, *newAccount, clock, random, options.allowCheats});
    services->matches = matchServer.get();
    services->isOnline = [this](const std::string& userId) {
        for (const auto& [id, socket] : sockets)
            if (socket.userId == userId) return true;
        return false;
    };
    services->push = [this](const std::string& userId, const events::Event& push) { Push(userId, push); };
    services->friendNotices = &friendNotices;
    AddAuthCalls(router);
    AddProfileCalls(router);
    AddConfigCalls(router);
    AddGameCalls(router);
    AddSocialCalls(router);
    AddMatchCalls(router);

    auto ports = std::make_unique<Listener>(options.mode, *this, clock, options.limits);
    try {
        ports->Listen(options.address, options.port);
    } catch (const ListenError& e) {
        throw StartError(e.what());
    }
    ports->Start();
    listener = std::move(ports);
    matches = std::move(matchServer);
    if (options.mode == RunMode::OwnThread) matches->StartThread();
}

std::string BackEnd::Url() const { return "http://" + options.address + ":" + std::to_string(Port()); }

std::uint16_t BackEnd::Port() const { return listener ? listener->Port() : 0; }

std::uint16_t BackEnd::MatchPort() const { return matches ? matches->Port() : 0; }

ListenerLoad BackEnd::Load() const { return listener ? listener->Load() : ListenerLoad{}; }

std::size_t BackEnd::Poll() {
    std::size_t ran = listener ? listener->Poll() : 0;
    if (matches) ran += matches->Poll();
    return ran;
}

void BackEnd::Stop() {
    if (matches) matches->Stop();
    if (listener) listener->Stop();
}

std::vector<std::pair<std::string, std::string>> BackEnd::CommonHeaders() {
    return {{ServerTimeHeader, std::to_string(clock.WallMillis())}};
}

std::optional<std::string> BackEnd::SessionUser(const std::string& token) {
    if (token.empty()) return std::nullopt;
    return store->UserBySession(Tokens::Hash(token), clock.WallMillis());
}

Reply BackEnd::Answer(const Call& call, const std::string* socketUser) {
    const auto access = router.AccessOf(call.path);
    if (!access) return {Status::NotFound, {}};
    if (call.requestId.size() > MaxRequestIdLength) return {Status::BadRequest, {}};
    // Registering and signing in travel over HTTP only, where each source address is counted.
    if (*access == Access::Open) return socketUser ? Reply{Status::NotFound, {}} : router.Handle(*services, call, {});
    const auto user = SessionUser(call.sessionToken);
    if (!user || (socketUser && *user != *socketUser)) return {Status::Forbidden, {}};
    return router.Handle(*services, call, *user);
}

HttpResponse BackEnd::HandleHttp(const HttpRequest& request) {
    if (request.method != "POST") return {Status::NotFound, {}, {}, {}};
    // The log collector takes the log batches of a signed-in client.
    if (request.path == Listener::UploadPath) {
        if (!SessionUser(request.Header("authorization"))) return {Status::Forbidden, {}, {}, {}};
        return {logs->Collect(request.Header("content-type"), request.body), {}, "text/plain", {}};
    }
    if (request.path == RegisterPath && !registrations.Take(request.peer, clock.MonotonicMillis())) {
        if (IsFloodLineWritten(++refusedRegistrations))
            Log()
                .WithField("peer", request.peer)
                .WithField("count", refusedRegistrations)
                .Warn("too many registrations from one address; refused");
        return {Status::TooManyRequests, {}, {}, {}};
    }
    Call call{request.path, request.body, request.Header("x-request-id"), request.Header("authorization"), {}};
    const Reply reply = Answer(call, nullptr);
    // A sign-in may have ended older sessions, and lapsed ones are forgotten with it.
    if (reply.status == Status::Ok && router.AccessOf(call.path) == Access::Open) CloseLapsedSockets();
    return {reply.status, reply.payload, "application/proto", {}};
}

void BackEnd::CloseLapsedSockets() {
    for (auto& [id, socket] : sockets)
        if (!SessionUser(socket.sessionToken)) socket.peer->Close();
}

int BackEnd::OpenSocket(const HttpRequest& request, SocketPeer& peer) {
    if (request.path != SocketPath) return Status::NotFound;
    const std::string token = request.Header("authorization");
    const auto user = SessionUser(token);
    if (!user) return Status::Forbidden;
    const bool wasOnline = services->isOnline(*user);
    sockets[peer.Id()] = OpenSocketInfo{&peer, *user, token};
    if (!wasOnline) TellPresence(*user, true);
    return 101;
}

void BackEnd::SocketReceived(SocketPeer& peer, std::string_view bytes) {
    const auto found = sockets.find(peer.Id());
    if (found == sockets.end()) return;
    events::Event request;
    if (!request.ParseFromArray(bytes.data(), int(bytes.size()))) {
        Log().WithField("socket", std::int64_t(peer.Id())).Warn("event socket message is no event; dropped");
        return;
    }
    if (request.type() != events::ETRequest) return;
    const auto& headers = request.headers();
    const auto authorization = headers.find(AuthorizationHeader);
    Call call{"/" + request.path(),
              request.payload(),
              request.requestid(),
              authorization != headers.end() ? authorization->second : found->second.sessionToken,
              {}};
    const std::string user = found->second.userId;
    const Reply reply = Answer(call, &user);

    events::Event response;
    response.set_type(events::ETResponse);
    response.set_requestid(request.requestid());
    response.set_statuscode(std::uint32_t(reply.status));
    if (reply.status == Status::Ok) response.set_payload(reply.payload);
    for (const auto& [name, value] : CommonHeaders()) (*response.mutable_headers())[name] = value;
    // The call may have pushed to this very socket; the answer still goes out after the pushes.
    if (sockets.contains(peer.Id())) peer.Send(SerializeDeterministic(response));
}

void BackEnd::SocketClosed(SocketPeer& peer) {
    const auto found = sockets.find(peer.Id());
    if (found == sockets.end()) return;
    const std::string user = found->second.userId;
    sockets.erase(found);
    if (!services->isOnline(user)) TellPresence(user, false);
}

void BackEnd::TellPresence(const std::string& userId, bool online) {
    try {
        PushPresence(*services, userId, online);
    } catch (const std::exception& e) {
        Log().WithField("user", userId).Error("a presence change could not be told", e);
    }
}

void BackEnd::PushDiff(const std::string& userId, const DocumentDiff& change) {
    events::Event push;
    push.set_type(PushTypeOf(change.kind));
    push.set_payload(SerializeDeterministic(MakePDataDiff(change)));
    const std::string bytes = SerializeDeterministic(push);
    for (auto& [id, socket] : sockets)
        if (socket.userId == userId) socket.peer->Send(bytes);
}

}  // namespace Zestory::Server

namespace Zestory::Server {

void BackEnd::Push(const std::string& userId, const events::Event& push) {
    if (!listener) return;
    // These tell a player that its matchmaking is over: the friends it invited are told too.
    const bool matchmakingOver = push.type() == events::ETMatchmakeLeaveConfirmation ||
                                 push.type() == events::ETMatchmakeKickNotification ||
                                 push.type() == events::ETMatchmakeResult;
    listener->Post([this, userId, bytes = SerializeDeterministic(push), matchmakingOver, atMs = clock.WallMillis()] {
        for (auto& [id, socket] : sockets)
            if (socket.userId == userId) socket.peer->Send(bytes);
        if (!matchmakingOver) return;
        try {
            Transaction transaction(store->Db());
            WithdrawMatchInvitations(*services, userId, atMs);
            transaction.Commit();
        } catch (const std::exception& e) {
            Log().WithField("user", userId).Error("the match invitations could not be withdrawn", e);
        }
    });
}

void BackEnd::Pay(const MatchPayment& payment) {
    if (!listener) return;
    listener->Post([this, payment] {
        try {
            for (const auto& change : SettleMatchPayment(*store, balance->Configs(), payment))
                PushDiff(payment.userId, change);
        } catch (const std::exception& e) {
            Log().WithField("match", payment.matchId).Error("a match payment failed", e);
        }
    });
}

}  // namespace Zestory::Server

// Registration and authentication: the two calls without a session. Both answer with the user id,
// a new session token and the device token for the next authentication.

#include <cctype>

#include "base/log.h"
#include "base/random.h"
#include "server/accounts/new_account.h"
#include "server/calls/router.h"
#include "server/store/tokens.h"
#include "srv/auth/auth.pb.h"

namespace Zestory::Server {
namespace {

// The protocol's limits: a device id longer than 8 and shorter than 64 characters, a region of
// two letters.
constexpr std::size_t MinDeviceId = 9;
constexpr std::size_t MaxDeviceId = 63;
constexpr std::size_t InviteCodeLength = 6;
// Letters and digits that cannot be taken for one another.
constexpr std::string_view InviteCodeAlphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";

const Logger& Log() {
    static const Logger log("Server.Auth");
    return log;
}

bool IsDeviceId(const std::string& id) { return id.size() >= MinDeviceId && id.size() <= MaxDeviceId; }

bool IsRegion(const std::string& region) {
    return region.size() == 2 && std::isalpha(static_cast<unsigned char>(region[0])) &&
           std::isalpha(static_cast<unsigned char>(region[1]));
}

std::string NewInviteCode(AccountStore& store) {
    for (;;) {
        std::string code;
        for (std::size_t i = 0; i < InviteCodeLength; ++i)
            code += InviteCodeAlphabet[SecureRandom::Below(InviteCodeAlphabet.size())];
        if (!store.UserByInviteCode(code)) return code;
    }
}

// A new session for the account; its token goes to the client only.
std::string OpenSession(CallContext& context, const std::string& userId) {
    std::string token = Tokens::NewToken();
    context.services.store.ForgetLapsed(context.NowMs());
    context.services.store.AddSession(Tokens::Hash(token), userId, context.NowMs());
    return token;
}

// A repeated registration gets exactly its first answer: nothing new is handed out and the tokens
// the first answer carried stay the account's. Only a sender that holds the device id and the
// request id can name it, and one that saw those on the wire saw that answer too.
int Register(CallContext& context, const auth::RegisterRequest& request, auth::RegisterResponse& response) {
    if (!IsDeviceId(request.deviceid()) || !IsRegion(request.region())) return Status::BadRequest;
    auto& store = context.services.store;
    Transaction transaction(store.Db());
    const auto& requestId = context.call.requestId;
    std::optional<Tokens::RegistrationSecrets> secrets;
    if (!requestId.empty()) {
        secrets = Tokens::ForRegistration(request.deviceid(), requestId);
        if (const auto earlier = store.FindRegistration(secrets->lookup, context.NowMs())) {
            const auto answer = Tokens::Unseal(secrets->key, earlier->sealedAnswer);
            if (!answer || !response.ParseFromString(*answer)) return Status::BadRequest;
            return Status::Ok;
        }
    }
    const std::string deviceToken = Tokens::NewToken();
    const std::string userId = SecureRandom::Guid();
    const auto documents = MakeNewAccount(context.services.newAccount, context.services.balance, userId,
                                          request.region(), context.NowMs(), context.services.random);
    store.InsertAccount({userId, Tokens::Hash(deviceToken), NewInviteCode(store),
                         documents.shared.settings().namedata().name(), context.NowMs()});
    store.SaveDocument(userId, DocumentKind::Game, {1, SerializeDeterministic(documents.game)});
    store.SaveDocument(userId, DocumentKind::Shared, {1, SerializeDeterministic(documents.shared)});
    response.set_userid(userId);
    response.set_sessiontoken(OpenSession(context, userId));
    response.set_devicetoken(deviceToken);
    if (secrets)
        store.KeepRegistration(secrets->lookup, {userId, Tokens::Seal(secrets->key, SerializeDeterministic(response))},
                               context.NowMs());
    transaction.Commit();
    Log().WithField("userId", userId).WithField("template", context.services.newAccount.name).Info("account made");
    return Status::Ok;
}

int Authenticate(CallContext& context, const auth::AuthRequest& request, auth::AuthResponse& response) {
    // No social sign-in can be verified on this machine, so no account is ever reached by one.
    if (!request.has_device()) return request.has_social() ? Status::UserNotFound : Status::BadRequest;
    auto& store = context.services.store;
    Transaction transaction(store.Db());
    const auto userId = store.UserByDeviceToken(Tokens::Hash(request.device().devicetoken()));
    if (!userId) return Status::UserNotFound;
    response.set_userid(*userId);
    response.set_sessiontoken(OpenSession(context, *userId));
    response.set_devicetoken(request.device().devicetoken());
    transaction.Commit();
    return Status::Ok;
}

}  // namespace

void AddAuthCalls(Router& router) {
    router.Add("/auth/register", Access::Open, &Register);
    router.Add("/auth/authenticate", Access::Open, &Authenticate);
}

}  // namespace Zestory::Server

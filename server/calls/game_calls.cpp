// The game-logic service: the game profile document and the economy's calls.

#include "server/balance.h"
#include "server/calls/router.h"
#include "srv/tavo/tavo.pb.h"

namespace Zestory::Server {
namespace {

int GetProfile(CallContext& context, const tavo::GetProfileRequest&, tavo::GetProfileResponse& response) {
    auto& entry = (*response.mutable_profiles())[std::uint32_t(DocumentKind::Game)];
    entry.set_profileid(std::uint32_t(DocumentKind::Game));
    entry.set_version(context.Docs().Version(DocumentKind::Game));
    entry.set_payload(SerializeDeterministic(context.Docs().Game()));
    return Status::Ok;
}

}  // namespace

void AddGameCalls(Router& router) { router.Add("/tavo/GetProfile", Access::Read, &GetProfile); }

}  // namespace Zestory::Server

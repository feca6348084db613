#pragma once
// What other services ask of the social ones.

#include "server/calls/router.h"
#include "srv/tavo/tavo.pb.h"

namespace Zestory::Server {

// A player who enters matchmaking naming friends invites each of them: a match invitation
// notification, pushed at once, open while the match server waits for them. Only confirmed
// friends are invited; other names are ignored.
void SendMatchInvitations(CallContext& context, const tavo::EnterMatchmakeRequest& request, std::int64_t waitMs);

}  // namespace Zestory::Server

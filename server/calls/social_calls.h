#pragma once
// What other services ask of the social ones.

#include "server/calls/router.h"
#include "srv/tavo/tavo.pb.h"

namespace Zestory::Server {

// A player who enters matchmaking naming friends invites each of them: a match invitation
// notification, pushed at once, open while the match server waits for them. Only confirmed
// friends are invited; other names are ignored.
void SendMatchInvitations(CallContext& context, const tavo::EnterMatchmakeRequest& request, std::int64_t waitMs);

// The player's matchmaking is over (left, sent home after the wait, matched, or started again):
// every invitation the player sent up to `sentUpToMs` that is still open closes, and its friend
// is told with a code 9 push, so the invitation's panel goes. The caller holds a transaction.
// The player came online (its first event socket opened) or went offline (its last closed):
// every user who may ask its presence hears it as a status push.
void PushPresence(Services& services, const std::string& userId, bool online);

void WithdrawMatchInvitations(Services& services, const std::string& senderId, std::int64_t sentUpToMs);

}  // namespace Zestory::Server

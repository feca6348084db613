// Matchmaking: entering and leaving the match server's queue, and asking whether the player is
// still waiting or in a running match. The match server pushes the result once the answer is out.

#include "pdata/profiles/pdata_shared.pb.h"
#include "pdata/tavo/pdata_game_base.pb.h"
#include "server/calls/router.h"
#include "server/match/match_server.h"
#include "srv/matchmake/matchmake.pb.h"
#include "srv/tavo/tavo.pb.h"

namespace Zestory::Server {
namespace {

MatchSide SideOf(CallContext& context) {
    MatchSide side;
    side.userId = context.userId;
    side.name = context.Docs().Shared().settings().namedata().name();
    const auto& game = context.Docs().Game();
    side.skinId = std::uint32_t(game.skins().selected());
    side.avatarId = game.avatars().selected();
    return side;
}

int EnterMatchmake(CallContext& context, const tavo::EnterMatchmakeRequest& request, tavo::EnterMatchmakeResponse&) {
    if (!context.services.matches) return Status::ServerError;
    if (request.activityid() == 0) return Status::BadRequest;
    return context.services.matches->EnterMatchmake(SideOf(context), request);
}

int LeaveMatchmake(CallContext& context, const tavo::LeaveMatchmakeRequest&, tavo::LeaveMatchmakeResponse&) {
    if (context.services.matches) context.services.matches->LeaveMatchmake(context.userId);
    return Status::Ok;
}

int CheckState(CallContext& context, const matchmake::CheckStateRequest&, matchmake::CheckStateResponse& response) {
    if (context.services.matches) response = context.services.matches->CheckState(context.userId);
    return Status::Ok;
}

}  // namespace

void AddMatchCalls(Router& router) {
    router.Add("/tavo/EnterMatchmake", Access::Read, &EnterMatchmake);
    router.Add("/tavo/LeaveMatchmake", Access::Read, &LeaveMatchmake);
    router.Add("/matchmake/CheckState", Access::Read, &CheckState);
}

}  // namespace Zestory::Server

// Matchmaking: entering and leaving the match server's queue, and asking whether the player is
// still waiting or in a running match. The match server pushes the result once the answer is out.

#include "configs/config_container.h"
#include "configs/event_configs.h"
#include "level/offline/offline_room.h"
#include "pdata/profiles/pdata_shared.pb.h"
#include "pdata/tavo/pdata_game_base.pb.h"
#include "server/balance.h"
#include "server/calls/router.h"
#include "server/calls/social_calls.h"
#include "server/economy/wallet.h"
#include "server/match/match_server.h"
#include "srv/matchmake/matchmake.pb.h"
#include "srv/tavo/tavo.pb.h"

namespace Zestory::Server {
namespace {

// The gold counted in the activity's current cap period: none once the period is over.
std::uint32_t GoldCounted(CallContext& context, std::uint32_t activityId) {
    const auto* events = context.services.balance.Configs().GetConfig<Configs::EventsConfigEntity>();
    const auto activity = events ? events->GetActivity(activityId) : nullptr;
    if (!activity || !activity->levels().has_goldcapsettings()) return 0;
    const std::int64_t period = activity->levels().goldcapsettings().durationms();
    for (const auto& event : context.Docs().Game().events().events()) {
        if (event.activity().id() != activityId) continue;
        const auto& cap = event.activity().goldcap();
        if (period > 0 && context.NowMs() - cap.lastresetat() >= period) return 0;
        return cap.curvalue();
    }
    return 0;
}

MatchSide SideOf(CallContext& context, std::uint32_t activityId) {
    MatchSide side;
    side.userId = context.userId;
    side.name = context.Docs().Shared().settings().namedata().name();
    const auto& game = context.Docs().Game();
    side.skinId = std::uint32_t(game.skins().selected());
    side.avatarId = game.avatars().selected();
    side.goldCounted = GoldCounted(context, activityId);
    // The player's grades in the activity's kitchen: they price the ingredients the player brings.
    const auto* events = context.services.balance.Configs().GetConfig<Configs::EventsConfigEntity>();
    const auto kitchens = KitchenUpgradesOf(game.kitchens());
    if (const auto kitchen = kitchens.find(events ? events->GetKitchenId(activityId) : 0); kitchen != kitchens.end())
        side.upgrades = kitchen->second;
    for (const auto& booster : game.boosters().active().boosters()) {
        auto& active = *side.boosters.add_active();
        active.set_id(booster.id());
        active.set_count(booster.count());
        active.set_graderank(booster.graderank());
    }
    // A chosen passive booster works only while the player holds one of its grade.
    for (const auto& chosen : game.boosters().passive().selectionboostergrades())
        for (const auto& held : game.boosters().passive().boosters()) {
            if (held.id() != chosen.boosterid() || held.graderank() != chosen.graderank() || held.count() == 0)
                continue;
            auto& passive = *side.boosters.add_passive();
            passive.set_id(held.id());
            passive.set_count(held.count());
            passive.set_graderank(held.graderank());
            break;
        }
    return side;
}

// Whether the player holds every token that the activity and its event ask for.
bool IsUnlocked(CallContext& context, std::uint32_t activityId) {
    const auto& configs = context.services.balance.Configs();
    const auto* events = configs.GetConfig<Configs::EventsConfigEntity>();
    const auto activity = events ? events->GetActivity(activityId) : nullptr;
    if (!activity) return false;
    const auto event = events->GetEvent(events->GetEventId(activityId));
    const auto& game = context.Docs().Game();
    for (const auto* required : {&activity->requiredsimpletokens(), event ? &event->requiredsimpletokens() : nullptr}) {
        if (!required) continue;
        for (const auto& token : *required)
            if (!HasSimpleToken(game, token, configs)) return false;
    }
    return true;
}

int EnterMatchmake(CallContext& context, const tavo::EnterMatchmakeRequest& request, tavo::EnterMatchmakeResponse&) {
    if (!context.services.matches) return Status::ServerError;
    if (request.activityid() == 0 || !IsUnlocked(context, request.activityid())) return Status::BadRequest;
    const int status = context.services.matches->EnterMatchmake(SideOf(context, request.activityid()), request);
    if (status != Status::Ok) return status;
    // A matchmaking started again replaces the last one, and its invitations with it.
    WithdrawMatchInvitations(context.services, context.userId, context.NowMs());
    if (!request.isinvited()) SendMatchInvitations(context, request, context.services.matches->FriendWaitMs());
    return status;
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

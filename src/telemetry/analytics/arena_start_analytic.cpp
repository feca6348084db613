/*
 * Turns the steps of one attempt to enter a match into analytics events, on two routes. A random
 * match reports its steps as matchmaking events from the start; a friend match first reports the
 * request as friends events and joins the matchmaking events once the match is made. The public
 * fields are read when a step is sent, so MatchId, PartnerId and StartTime need their values
 * before the step that should carry them.
 */
#include "telemetry/analytics/arena_start_analytic.h"

#include "core/game.h"
#include "telemetry/analytics/game_analytics.h"

namespace Zestory::Analytic {

ArenaStartAnalytic::ArenaStartAnalytic(std::optional<std::string> context, std::uint32_t eventId,
                                       std::uint32_t activityId, std::uint32_t levelId,
                                       std::optional<std::vector<std::string>> friends)
    : LevelId(levelId),
      ActivityId(activityId),
      EventId(eventId),
      Context(std::move(context)),
      friends(std::move(friends)) {}

void ArenaStartAnalytic::SendMatchmakingAnalytics(std::string_view action, std::int32_t arenaError) {
    GameAnalytics& analytics = Game::Analytics();
    // The time sent is relative to StartTime: a clock of 12.5 with a StartTime of 10 sends 2.5
    // seconds.
    const float now = realSeconds ? realSeconds() : analytics.RealSeconds();
    analytics.Matchmaking(action, EventId, ActivityId, LevelId, MatchId, PartnerId, now - StartTime,
                          IsAppReloadedDuringMatch, arenaError, kitchens ? kitchens() : analytics.PlayerKitchens());
}

void ArenaStartAnalytic::SendFriendsMatchmakingAnalytics(std::string_view action) {
    static const std::vector<std::string> none;
    // An absent friend list is sent as an empty one.
    ZsAnalytic::FriendsMatchmaking(action, LevelId, ActivityId, friends ? *friends : none);
}

void ArenaStartAnalytic::StartMatchmaking() {
    if (IsRandomMatchmaking())
        SendMatchmakingAnalytics("start_match");
    else if (IsMyRequest)
        SendFriendsMatchmakingAnalytics("out_arena_request");
}

void ArenaStartAnalytic::MatchmakingHappened(std::span<const std::string>) {
    // A random match already sent start_match from StartMatchmaking; returning here keeps it from
    // being sent twice.
    if (IsRandomMatchmaking()) return;
    if (IsMyRequest) SendFriendsMatchmakingAnalytics("out_arena_request_confirmed");
    SendMatchmakingAnalytics("start_match");
}

void ArenaStartAnalytic::LeaveMatchmakingByUI() {
    if (IsRandomMatchmaking())
        SendMatchmakingAnalytics("end_cancel_ui");
    else if (IsMyRequest)
        SendFriendsMatchmakingAnalytics("out_arena_request_cancel");
}

void ArenaStartAnalytic::LeaveMatchmakingByTimeout() {
    if (IsRandomMatchmaking())
        SendMatchmakingAnalytics("end_cancel_timeout");
    else if (IsMyRequest)
        SendFriendsMatchmakingAnalytics("out_arena_request_timeout");
}

void ArenaStartAnalytic::MyRequestToFriendTimeout() {
    // IsMyRequest is not tested, unlike in the leave methods, so the event goes out whichever side
    // calls.
    if (!IsRandomMatchmaking()) SendFriendsMatchmakingAnalytics("out_arena_request_timeout");
}

void ArenaStartAnalytic::MyRequestToFriendDeclined() {
    if (!IsRandomMatchmaking()) SendFriendsMatchmakingAnalytics("out_arena_request_declined");
}

void ArenaStartAnalytic::MatchmakeResponseIsNull() { SendMatchmakingAnalytics("response_is_null"); }
void ArenaStartAnalytic::ConnectingToServer() { SendMatchmakingAnalytics("connecting_to_server"); }
void ArenaStartAnalytic::ConnectedToServer() { SendMatchmakingAnalytics("connected_to_server"); }
void ArenaStartAnalytic::ResourcesLoading() { SendMatchmakingAnalytics("start_loading_resources"); }
void ArenaStartAnalytic::WaitingForGameStart() { SendMatchmakingAnalytics("waiting_for_game_start"); }

void ArenaStartAnalytic::GameStartInitial() {
    SendMatchmakingAnalytics("game_start_initial");
    // Cleared after the send, so this event still reports the reload and later ones do not.
    IsAppReloadedDuringMatch = false;
}

void ArenaStartAnalytic::GameStartReconnect() {
    SendMatchmakingAnalytics("game_start_reconnect");
    IsAppReloadedDuringMatch = false;
}

// Codes 2 and 3 are put down to the opponent, 4 and 5 to this player: code 3 sends
// end_opponent_timeout with arenaError 3. Other codes, 0 included, send nothing.
void ArenaStartAnalytic::StartArenaError(std::int32_t code) {
    switch (code) {
        case 2:  // waiting for the accounts failed
        case 3:  // waiting for the clients failed
            SendMatchmakingAnalytics("end_opponent_timeout", code);
            break;
        case 4:  // joining the arena failed
        case 5:  // the match closed
            SendMatchmakingAnalytics("end_my_timeout", code);
            break;
        default: break;
    }
}

}  // namespace Zestory::Analytic

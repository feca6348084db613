/*
 * Takes a player from a matchmaking request to a running arena, or back to the lobby. StartNew
 * builds a request, listens for server pushes and enters matchmaking; the result push hands the
 * token and funnel to the arena launcher. TryStartExisting instead asks the server what is still
 * running and picks up that search or match. The id of the active search ties it together: late
 * answers and elapsed waits compare their copy with it and do nothing on a mismatch. Leaving,
 * kicks and errors clear the id and end in CloseMatchmake, the way back to the lobby.
 */
#include "meta/matchmaking/matchmaker.h"

#include "base/loop.h"
#include "base/random.h"
#include "core/game.h"
#include "net/services/notifications_manager.h"
#include "profile/local_profile.h"
#include "profile/profile_facade.h"
#include "profile/session_profile.h"
#include "schema/match_params.h"
#include "schema/message_text.h"
#include "telemetry/analytics/arena_start_analytic.h"
#include "telemetry/analytics/game_analytics.h"

namespace Zestory {

namespace {
constexpr std::int32_t FriendRefuseMatchCode = 10;
}  // namespace

// Any function of the wiring may be left empty: each use in this class tests it first and falls
// back to a default or skips the step.
Matchmaker::Matchmaker(Wiring w) : wiring(std::move(w)) {}
Matchmaker::~Matchmaker() { Unsubscribe(); }

// Asked anew on each use and not cached, so callers must be ready for null every time.
IMatchmakeService* Matchmaker::Service() const { return wiring.service ? wiring.service() : nullptr; }

std::shared_ptr<Analytic::ArenaStartAnalytic> Matchmaker::MakeFunnel(
    std::optional<std::string> context, std::uint32_t activityId, std::uint32_t levelId,
    std::optional<std::vector<std::string>> friends) const {
    // Activity 0 is not looked up and gives event 0. This happens when StartExistingMatch cannot
    // learn the activity of the match it rejoins.
    const std::uint32_t eventId = wiring.eventIdOf && activityId != 0 ? wiring.eventIdOf(activityId) : 0;
    auto funnel = std::make_shared<Analytic::ArenaStartAnalytic>(std::move(context), eventId, activityId, levelId,
                                                                 std::move(friends));
    // The funnel counts its times on the analytics' own clock.
    funnel->StartTime = Analytic::ArenaStartAnalytic::realSeconds ? Analytic::ArenaStartAnalytic::realSeconds()
                                                                  : Game::Analytics().RealSeconds();
    return funnel;
}

// Calling this twice adds no second set of handlers. Without a service the flag stays false, so a
// later call can still subscribe.
void Matchmaker::Subscribe() {
    IMatchmakeService* service = Service();
    if (subscribed || !service) return;
    subscribed = true;
    service->OnMatchmakeResult.Add(*subscription, [this](const auto& r) { OnMatchmakeResult(r); });
    service->OnMatchmakeKickNotification.Add(*subscription, [this](const auto& k) { OnKick(k); });
    service->OnMatchmakeLeaveConfirmation.Add(*subscription, [this](const auto& c) { OnLeaveConfirmation(c); });
    if (INotificationsManager* box = wiring.notifications ? wiring.notifications() : nullptr)
        box->NotificationListeners(FriendRefuseMatchCode)
            .Add(*subscription, [this](const ::notifications::Notification& n) { OnFriendRefuseMatch(n); });
}

// Each refusal removes its sender, and the search goes on while anyone is left. With friends A and
// B, A's refusal only shortens the list; B's empties it, shows the "all your friends are" text and
// leaves. The list is unset when nobody was invited, and refusals are then ignored.
void Matchmaker::OnFriendRefuseMatch(const ::notifications::Notification& notification) {
    if (!friendIds) return;
    std::erase(*friendIds, notification.senderid());
    if (!friendIds->empty()) return;
    if (wiring.toast)
        wiring.toast(std::string("Your request was declined.\nProbably ") +
                     (initialFriendsCount == 1 ? "your friend is" : "all your friends are") + " busy now.");
    if (arenaStartAnalytic) arenaStartAnalytic->MyRequestToFriendDeclined();
    LeaveMatchmake(false, false);
}

void Matchmaker::Unsubscribe() {
    subscribed = false;
    // All handlers were added with this object as their owner, so replacing it detaches them
    // together and gives the next Subscribe a fresh owner.
    subscription = std::make_unique<Trackable>();
}

// Only one search may be active: while an id is set, a second call logs an error and changes
// nothing. Every way out of a search therefore has to reset the id.
void Matchmaker::StartNew(std::uint32_t activityId, std::uint32_t levelId, const MatchmakerInfo& info) {
    if (currentMatchmakeUUID) {
        log.WithField("matchmake_uuid", *currentMatchmakeUUID).Error("Previous matchmaking is still active!");
        return;
    }
    // A leaving wait of the matchmaking before would close this one.
    matchLeavingTimeoutRoutine.Stop();
    currentMatchmakeUUID = SecureRandom::Guid();
    matchmakeRequest = {};
    matchmakeRequest.set_activityid(activityId);
    matchmakeRequest.set_levelid(levelId);
    matchmakeRequest.set_isinvited(info.IsInvited);
    matchmakeRequest.set_matchmakeid(*currentMatchmakeUUID);
    friendIds.reset();
    if (!info.FriendIds.empty()) friendIds = info.FriendIds;
    // Kept apart from friendIds, which shrinks with each refusal; the message texts and the kick
    // handling need the number invited at the start.
    initialFriendsCount = info.FriendIds.size();
    startTime = wiring.now ? wiring.now() : 0;
    arenaStartAnalytic =
        MakeFunnel(std::string(Analytic::ArenaStartAnalytic::RandomMatchmaking), activityId, levelId, friendIds);
    arenaStartAnalytic->IsMyRequest = !info.IsInvited;
    arenaStartAnalytic->StartMatchmaking();
    const bool isCoop = wiring.isCoop && wiring.isCoop(activityId, levelId);
    if (info.LoadingType == MatchLoadingType::MatchmakingWindow) {
        loadingUI = wiring.showMatchmakingWindow ? wiring.showMatchmakingWindow(!info.IsInvited, isCoop) : nullptr;
        // Without settings the wait is 2 seconds with 0 re-entries. The loading window branch uses
        // its own fixed wait and never re-enters.
        const auto [delay, attempts] = wiring.settings ? wiring.settings() : std::pair<double, std::uint32_t>{2, 0};
        matchmakeResultTimeout = delay;
        reEnterMatchmakeAttemptsLeft = attempts;
    } else {
        loadingUI = wiring.showLoadingWindow ? wiring.showLoadingWindow() : nullptr;
        matchmakeResultTimeout = loadingScreenTimeout;
        reEnterMatchmakeAttemptsLeft = 0;
    }
    for (const std::string& id : info.FriendIds) matchmakeRequest.add_friends(id);
    // The count is set only when no friends are invited: 1 to play with a bot, 0 otherwise. With
    // friends, their ids are sent and the count stays unset.
    if (initialFriendsCount == 0) matchmakeRequest.set_playerscount(info.PlayWithBot ? 1 : 0);
    // Listening starts before the request goes out, so a result pushed ahead of the answer is
    // still received.
    Subscribe();
    EnterMatchmake();
}

// Serves both the first entry and the re-entries from MatchWaiting, which send the same stored
// request with the same id. The callback carries its own copy of the id, because the current one
// may have changed by the time the answer comes.
void Matchmaker::EnterMatchmake() {
    IMatchmakeService* service = Service();
    if (!service || !currentMatchmakeUUID) return;
    const std::string id = *currentMatchmakeUUID;
    service->EnterMatchmake(matchmakeRequest, [this, id, alive = LifeToken(*this)](
                                                  int code, const ::tavo::EnterMatchmakeResponse* response) {
        if (alive.Alive()) OnEnterAnswer(id, code, response != nullptr);
    });
}

void Matchmaker::OnEnterAnswer(const std::string& matchmakeId, int code, bool hasResponse) {
    // An answer of a matchmaking cancelled, closed or matched meanwhile.
    if (currentMatchmakeUUID != matchmakeId) return;
    if (code == ErrorBadRequest) {
        if (wiring.refreshSession) wiring.refreshSession();
        ErrorCloseAndExit(ErrorBadRequest, "BAD_REQUEST");
        return;
    }
    // Either sign of success is enough: code 0 with no response still starts the wait, and so does
    // another code that came with a response. Only a non-zero code without a response ends the
    // search here.
    if (code == 0 || hasResponse) {
        RunMatchWaitingTimeout();
        return;
    }
    ErrorCloseAndExit(ErrorNoResponse,
                      "EnterMatchmakeCallback response == null. Response code " + std::to_string(code));
}

void Matchmaker::RunMatchWaitingTimeout() {
    clientRunTimeoutRoutine.Stop();
    if (Game::routines && currentMatchmakeUUID)
        clientRunTimeoutRoutine = Game::routines->Start(*this, MatchWaiting(*currentMatchmakeUUID));
}

// Each re-entry uses up one attempt, and its accepted answer starts a new full wait through
// OnEnterAnswer. With a delay of 5 and 2 attempts, the player waits three times 5 seconds before
// the search is given up. The id is taken by value because the coroutine still needs it after the
// suspension.
Routine Matchmaker::MatchWaiting(std::string matchmakeId) {
    co_await WaitSeconds(matchmakeResultTimeout);
    if (currentMatchmakeUUID != matchmakeId) co_return;
    if (reEnterMatchmakeAttemptsLeft > 0) {
        --reEnterMatchmakeAttemptsLeft;
        EnterMatchmake();
        co_return;
    }
    LeaveMatchmake(false, true);
    ErrorCloseAndExit(ErrorTriesOver, "Matchmake tryings are over");
}

void Matchmaker::RunMatchLeavingTimeout() {
    matchLeavingTimeoutRoutine.Stop();
    if (Game::routines) matchLeavingTimeoutRoutine = Game::routines->Start(*this, MatchLeaving());
}

// Fallback for a leave the server does not confirm. If the confirmation comes first,
// CloseMatchmake stops this wait.
Routine Matchmaker::MatchLeaving() {
    co_await WaitSeconds(waitForServerLeaveResponseTime);
    CloseMatchmake("");
}

// Clears the id at once, so pending enter answers are dropped, but keeps the subscription so that
// the server's confirmation can still arrive. The window stays up until that confirmation or the
// leaving wait closes it. The wait is started before the service check, so it also runs when there
// is no service.
void Matchmaker::LeaveMatchmake(bool uiAction, bool isTimeout) {
    currentMatchmakeUUID.reset();
    clientRunTimeoutRoutine.Stop();
    RunMatchLeavingTimeout();
    IMatchmakeService* service = Service();
    if (!service) return;
    // A leave from the UI takes precedence: only the pair uiAction false, isTimeout true is
    // reported as a timeout.
    const bool byTimeout = isTimeout && !uiAction;
    service->LeaveMatchmake([this, byTimeout, alive = LifeToken(*this)](int, const ::tavo::LeaveMatchmakeResponse*) {
        if (alive.Alive() && byTimeout && arenaStartAnalytic) arenaStartAnalytic->LeaveMatchmakingByTimeout();
    });
}

// Ends the search immediately but leaves the loading window in place; CloseMatchmake runs from the
// callback given to the error display.
void Matchmaker::ErrorCloseAndExit(std::int32_t code, const std::string& message) {
    Unsubscribe();
    currentMatchmakeUUID.reset();
    clientRunTimeoutRoutine.Stop();
    log.WithField("additionalMessage", message)
        .WithField("errorCode", std::int64_t(code))
        .Error("Closing matchmaking with error");
    if (wiring.showError) wiring.showError(code, message, Callback<>(*this, [this] { CloseMatchmake(""); }));
}

void Matchmaker::CloseMatchmake(const std::string& toast) {
    Unsubscribe();
    clientRunTimeoutRoutine.Stop();
    matchLeavingTimeoutRoutine.Stop();
    currentMatchmakeUUID.reset();
    loadingUI = nullptr;
    // Called last, when the id and both waits are already cleared, so a new search started from
    // here is not refused as still active.
    if (wiring.closeToLobby) wiring.closeToLobby(toast);
}

void Matchmaker::OnLeaveConfirmation(const SvEvents::MatchmakeLeaveConfirmation&) {
    if (arenaStartAnalytic) arenaStartAnalytic->LeaveMatchmakingByUI();
    CloseMatchmake("");
}

void Matchmaker::OnKick(const SvEvents::MatchmakeKickNotification& kick) {
    const bool invitedFriends = initialFriendsCount > 0;
    switch (kick.reason()) {
        case SvEvents::MatchmakeKickNotification::Error:
            ErrorCloseAndExit(ErrorKicked, "KICK_NOTIFICATION_ERROR");
            return;
        case SvEvents::MatchmakeKickNotification::Time:
            if (arenaStartAnalytic) arenaStartAnalytic->LeaveMatchmakingByTimeout();
            CloseMatchmake(invitedFriends ? "Waiting time has expired." : "No mate found, please try again later.");
            return;
        case SvEvents::MatchmakeKickNotification::NoFriend:
            if (arenaStartAnalytic) {
                // A player who invited friends records a decline, one who invited nobody a
                // timeout. The text below depends instead on whether the request itself was an
                // invited one.
                if (invitedFriends)
                    arenaStartAnalytic->MyRequestToFriendDeclined();
                else
                    arenaStartAnalytic->MyRequestToFriendTimeout();
            }
            CloseMatchmake(matchmakeRequest.isinvited() ? "This invitation is no more available."
                                                        : "None of your friends accepted the invitation.");
            return;
        default: CloseMatchmake("");
    }
}

void Matchmaker::OnMatchmakeResult(const SvEvents::MatchmakeResult& result) {
    // The subscription outlives LeaveMatchmake, so a match can still arrive during the leaving
    // wait. It is then played, and the wait must not close it.
    matchLeavingTimeoutRoutine.Stop();
    // An empty push payload parses to an empty result: the server sent no match.
    if (result.ByteSizeLong() == 0) {
        if (arenaStartAnalytic) arenaStartAnalytic->MatchmakeResponseIsNull();
        ErrorCloseAndExit(ErrorNoResponse, "OnMatchmakeResultHandler response == null");
        return;
    }
    StartNewMatch(result);
}

void Matchmaker::StartNewMatch(const SvEvents::MatchmakeResult& result) {
    currentMatchmakeUUID.reset();
    clientRunTimeoutRoutine.Stop();
    matchLeavingTimeoutRoutine.Stop();
    Unsubscribe();
    Profile::ProfileFacade& profile = Game::Profile();
    if (profile.HasLocal()) {
        // Saves the analytics context under the match id, where StartExistingMatch reads it back
        // to rebuild the funnel after an app restart.
        Profile::MatchState state = profile.Local().GetMatchState(result.matchid());
        if (arenaStartAnalytic) state.AnalyticContext = arenaStartAnalytic->Context.value_or("");
        profile.Local().SetMatchState(state);
    }
    const std::string ownId = wiring.userId ? wiring.userId() : std::string();
    std::string partnerId;
    std::vector<std::string> users;
    for (const auto& entry : result.users()) {
        users.push_back(entry.usersettings().userid());
        // The partner is the first user who is not the player: from own id "a" and users "a", "b"
        // it is "b". With no other user it stays empty.
        if (partnerId.empty() && entry.usersettings().userid() != ownId) partnerId = entry.usersettings().userid();
    }
    SetupMatch(partnerId, result.matchid());
    if (arenaStartAnalytic) arenaStartAnalytic->MatchmakingHappened(users);
    if (wiring.runArena) wiring.runArena(result.udptoken(), loadingUI, arenaStartAnalytic, startTime, result.matchid());
}

void Matchmaker::SetupMatch(const std::string& partnerId, const std::string& matchId) {
    matchLeavingTimeoutRoutine.Stop();
    SessionProfile& session = Game::Profile().Session();
    session.SetMateId(partnerId);
    session.SetMatchId(matchId);
    if (arenaStartAnalytic) {
        arenaStartAnalytic->MatchId = matchId;
        // Analytics gets "bot" for a missing partner, while the session keeps the empty id.
        arenaStartAnalytic->PartnerId = partnerId.empty() ? "bot" : partnerId;
    }
}

// Reports through done whether a search or match was resumed. The answer comes later, and if this
// object is gone by then, done is not called at all.
void Matchmaker::TryStartExisting(Callback<bool> done) {
    startTime = wiring.now ? wiring.now() : 0;
    // Plain locals, not a structured binding: the answer's lambda captures them.
    const auto retry = wiring.settings ? wiring.settings() : std::pair<double, std::uint32_t>{2, 0};
    const double delay = retry.first;
    const std::uint32_t attempts = retry.second;
    IMatchmakeService* service = Service();
    if (!service) {
        done(false);
        return;
    }
    service->MatchmakeCheckState(
        [this, done, delay, attempts, alive = LifeToken(*this)](int, const ::matchmake::CheckStateResponse* answer) {
            if (!alive.Alive()) return;
            if (!answer) {
                done(false);
                return;
            }
            switch (answer->state()) {
                case ::matchmake::StateNone: done(false); return;
                case ::matchmake::StateMatchmaking:
                case ::matchmake::StateMatchCreation: {
                    ::tavo::EnterMatchmakeRequest request;
                    if (!request.ParseFromString(answer->matchmakingdata().entermmreq())) {
                        log.Error("the running matchmaking's request does not parse");
                        done(false);
                        return;
                    }
                    done(true);
                    // Must come before the matchmaking window is shown, or it would close that one
                    // too.
                    if (wiring.closeAllWindows) wiring.closeAllWindows();
                    // Stored because a re-entry after the wait sends it again. The server already
                    // runs this search, so no enter request is sent now; the code goes straight to
                    // waiting.
                    matchmakeRequest = request;
                    const bool isCoop = wiring.isCoop && wiring.isCoop(request.activityid(), request.levelid());
                    loadingUI = wiring.showMatchmakingWindow ? wiring.showMatchmakingWindow(true, isCoop) : nullptr;
                    currentMatchmakeUUID = request.matchmakeid();
                    friendIds.reset();
                    // A resumed search does not track friends: refusals are ignored, and OnKick
                    // takes its branches for a player who invited nobody.
                    initialFriendsCount = 0;
                    arenaStartAnalytic = MakeFunnel(std::string(Analytic::ArenaStartAnalytic::RandomMatchmaking),
                                                    request.activityid(), request.levelid(), std::nullopt);
                    matchmakeResultTimeout = delay;
                    reEnterMatchmakeAttemptsLeft = attempts;
                    Subscribe();
                    RunMatchWaitingTimeout();
                    return;
                }
                // Here the arena is launched before done hears the outcome, while a resumed search
                // calls done first.
                case ::matchmake::StateInMatch: done(StartExistingMatch(*answer)); return;
                default:
                    log.WithField("state", std::int64_t(answer->state())).Error("unknown matchmaking state");
                    done(false);
            }
        });
}

bool Matchmaker::StartExistingMatch(const ::matchmake::CheckStateResponse& answer) {
    const auto& inMatch = answer.inmatchdata();
    // Checked before anything is changed, so a false return leaves the matchmaker's state as it
    // was.
    if (inMatch.udptoken().empty()) {
        log.WithField("inMatchData", MessageText(inMatch)).Error("UDPToken is null");
        return false;
    }
    std::uint32_t activityId = 0;
    // The activity feeds only the analytics funnel, so missing or unreadable parameters do not
    // stop the rejoin.
    if (!inMatch.userparams().empty()) {
        ::matchdata::Params params;
        if (params.ParseFromString(inMatch.userparams()))
            activityId = params.activity().activityid();
        else
            log.Error("the match's user parameters do not parse: rejoining with activity 0");
    }
    currentMatchmakeUUID.reset();
    Unsubscribe();
    loadingUI = wiring.showLoadingWindow ? wiring.showLoadingWindow() : nullptr;
    Profile::ProfileFacade& profile = Game::Profile();
    const Profile::MatchState state =
        profile.HasLocal() ? profile.Local().GetMatchState(inMatch.matchid()) : Profile::MatchState(inMatch.matchid());
    arenaStartAnalytic = MakeFunnel(state.AnalyticContext, activityId, 0, std::nullopt);
    arenaStartAnalytic->IsAppReloadedDuringMatch = true;
    const std::string ownId = wiring.userId ? wiring.userId() : std::string();
    std::string partnerId;
    for (const auto& entry : inMatch.users())
        if (entry.userid() != ownId) {
            partnerId = entry.userid();
            break;
        }
    SetupMatch(partnerId, inMatch.matchid());
    if (wiring.runArena)
        wiring.runArena(inMatch.udptoken(), loadingUI, arenaStartAnalytic, startTime, inMatch.matchid());
    return true;
}

}  // namespace Zestory

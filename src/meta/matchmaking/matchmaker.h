#pragma once
// Brings the player from the level start into a server-run match: it enters matchmaking for an
// activity and a level, waits for the server's push that a match was found, enters again when the
// wait expires while attempts remain, handles the server's kicks and leave confirmations and a
// friend's refusal, and hands the match token to the arena controller. At game entry it asks
// whether this player is still matchmaking or still in a match, and resumes either.
//
// At most one matchmaking runs at a time; an answer or a wait of an earlier one is ignored.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/event.h"
#include "base/log.h"
#include "base/routine.h"
#include "meta/start_level/matchmaker_info.h"
#include "net/services/matchmake_service.h"
#include "schema/service_namespaces.h"
#include "srv/notifications/notifications.pb.h"

namespace Zestory {

namespace Analytic {
class ArenaStartAnalytic;
}
class ILoadingUI;
class INotificationsManager;

class Matchmaker : public Trackable {
public:
    static constexpr double loadingScreenTimeout = 10;
    static constexpr double waitForServerLeaveResponseTime = 5;
    // The matchmaking error window's codes of the client's own failures.
    static constexpr std::int32_t ErrorNoResponse = -1;
    static constexpr std::int32_t ErrorKicked = -2;
    static constexpr std::int32_t ErrorTriesOver = -3;
    static constexpr std::int32_t ErrorBadRequest = 400;

    // What the matchmaker needs around it; each may be left empty in tests but `service`.
    struct Wiring {
        std::function<IMatchmakeService*()> service;
        std::function<std::string()> userId;
        // The matchmaking screen to show (null: none), with the player's name, avatar and coop flag.
        std::function<ILoadingUI*(bool showCancelButton, bool isCoop)> showMatchmakingWindow;
        std::function<ILoadingUI*()> showLoadingWindow;
        // (code, message, close): the matchmaking error window.
        std::function<void(std::int32_t, const std::string&, Callback<>)> showError;
        // All windows closed, the lobby open, the toast shown when not empty.
        std::function<void(const std::string& toast)> closeToLobby;
        // All windows closed, before a resumed matchmaking shows its screen.
        std::function<void()> closeAllWindows;
        // The arena controller's RunArena.
        std::function<void(std::string token, ILoadingUI*, std::shared_ptr<Analytic::ArenaStartAnalytic>,
                           double startTime, std::string matchId)>
            runArena;
        std::function<double()> now;
        // (RetryDelaySeconds, ReenterAttempts) of the global settings; unset, a 2-second wait and no re-entry.
        std::function<std::pair<double, std::uint32_t>()> settings;
        std::function<bool(std::uint32_t activityId, std::uint32_t levelId)> isCoop;
        // The event of an activity, for the match-start funnel; 0 when unknown.
        std::function<std::uint32_t(std::uint32_t activityId)> eventIdOf;
        // The back-end client's notifications, where a friend's refusal arrives.
        std::function<INotificationsManager*()> notifications;
        std::function<void(const std::string&)> toast;
        // The back-end session's refresh, before a refused request's error.
        std::function<void()> refreshSession;
    };

    // Over the game's services and windows.
    Matchmaker();
    explicit Matchmaker(Wiring wiring);
    ~Matchmaker() override;
    Matchmaker(const Matchmaker&) = delete;

    void StartNew(std::uint32_t activityId, std::uint32_t levelId, const MatchmakerInfo& info);
    // The player's cancel (`uiAction` true) or the matchmaker's own giving up.
    void Cancel(bool uiAction) { LeaveMatchmake(uiAction, false); }
    void LeaveMatchmake(bool uiAction, bool isTimeout);
    // At game entry: `done(true)` when a matchmaking or a match was resumed.
    void TryStartExisting(Callback<bool> done);
    void ClearMatchmakeUUID() { currentMatchmakeUUID.reset(); }
    bool IsRandomMatchmaking() const { return !friendIds.has_value(); }
    const std::optional<std::string>& CurrentMatchmakeUUID() const { return currentMatchmakeUUID; }

private:
    void Subscribe();
    void Unsubscribe();
    void EnterMatchmake();
    void OnEnterAnswer(const std::string& matchmakeId, int code, bool hasResponse);
    void RunMatchWaitingTimeout();
    Routine MatchWaiting(std::string matchmakeId);
    void RunMatchLeavingTimeout();
    Routine MatchLeaving();
    void ErrorCloseAndExit(std::int32_t code, const std::string& message);
    void CloseMatchmake(const std::string& toast);
    void OnMatchmakeResult(const SvEvents::MatchmakeResult& result);
    void OnKick(const SvEvents::MatchmakeKickNotification& kick);
    void OnLeaveConfirmation(const SvEvents::MatchmakeLeaveConfirmation& confirmation);
    void OnFriendRefuseMatch(const ::notifications::Notification& notification);
    void StartNewMatch(const SvEvents::MatchmakeResult& result);
    void SetupMatch(const std::string& partnerId, const std::string& matchId);
    bool StartExistingMatch(const ::matchmake::CheckStateResponse& answer);
    // The match-start funnel of a matchmaking for that activity and level, started now.
    std::shared_ptr<Analytic::ArenaStartAnalytic> MakeFunnel(std::optional<std::string> context,
                                                             std::uint32_t activityId, std::uint32_t levelId,
                                                             std::optional<std::vector<std::string>> friends) const;
    IMatchmakeService* Service() const;

    Logger log{"Matchmaker"};
    Wiring wiring;
    ::tavo::EnterMatchmakeRequest matchmakeRequest;
    RoutineHandle clientRunTimeoutRoutine;
    RoutineHandle matchLeavingTimeoutRoutine;
    std::optional<std::vector<std::string>> friendIds;
    double matchmakeResultTimeout = 0;
    std::uint32_t reEnterMatchmakeAttemptsLeft = 0;
    std::size_t initialFriendsCount = 0;
    std::shared_ptr<Analytic::ArenaStartAnalytic> arenaStartAnalytic;
    double startTime = 0;
    std::optional<std::string> currentMatchmakeUUID;
    ILoadingUI* loadingUI = nullptr;
    bool subscribed = false;
    // Owns the service callbacks of one subscription.
    std::unique_ptr<Trackable> subscription = std::make_unique<Trackable>();
};

}  // namespace Zestory

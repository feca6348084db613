#pragma once
// The match-start funnel: one record per attempt to enter an online match, which reports each
// step as a "matchmaking" event through the analytics facade (game_analytics.h). Main thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pdata {
class Kitchens;
}

namespace Zestory::Analytic {

// One attempt to enter an online match, from matchmaking to the game's start: each step reports
// a "matchmaking" action with the seconds since the attempt began.
class ArenaStartAnalytic {
public:
    static constexpr std::string_view RandomMatchmaking = "random_matchmaking";

    ArenaStartAnalytic(std::optional<std::string> context, std::uint32_t eventId, std::uint32_t activityId,
                       std::uint32_t levelId, std::optional<std::vector<std::string>> friends);

    bool IsRandomMatchmaking() const { return Context && *Context == RandomMatchmaking; }
    bool IsFriend() const { return !IsRandomMatchmaking(); }

    void StartMatchmaking();
    void MatchmakingHappened(std::span<const std::string> users);
    void LeaveMatchmakingByUI();
    void LeaveMatchmakingByTimeout();
    void MyRequestToFriendTimeout();
    void MyRequestToFriendDeclined();
    void MatchmakeResponseIsNull();
    void ConnectingToServer();
    void ConnectedToServer();
    void ResourcesLoading();
    void WaitingForGameStart();
    void GameStartInitial();
    void GameStartReconnect();
    void StartArenaError(std::int32_t code);

    std::string MatchId;
    std::string PartnerId;
    bool IsAppReloadedDuringMatch = false;
    bool IsMyRequest = false;
    float StartTime = 0;  // real seconds since the application started
    std::uint32_t LevelId = 0;
    std::uint32_t ActivityId = 0;
    std::uint32_t EventId = 0;
    const std::optional<std::string> Context;

    // Stand-ins for a test: the real seconds since the application started, and the player's
    // kitchens document for the matchmaking counters. Unset, the game's facade answers both.
    static inline std::function<float()> realSeconds;
    static inline std::function<const pdata::Kitchens*()> kitchens;

private:
    void SendMatchmakingAnalytics(std::string_view action, std::int32_t arenaError = 0);
    void SendFriendsMatchmakingAnalytics(std::string_view action);

    std::optional<std::vector<std::string>> friends;
};

}  // namespace Zestory::Analytic

#pragma once
// The options of a level start, built by the lobby and handed through the level start to the
// offline match or to matchmaking.

#include <cstdint>
#include <string>
#include <vector>

#include "base/game_mode.h"

namespace Zestory {

enum class MatchLoadingType { MatchmakingWindow = 0, LoadingScreen = 1 };

struct MatchmakerInfo {
    std::uint32_t LevelId = 0;
    std::vector<std::string> FriendIds;
    bool IsInvited = false;
    bool PlayWithBot = false;
    bool IsOffline = false;
    GameMode Mode = GameMode::Master;
    MatchLoadingType LoadingType = MatchLoadingType::MatchmakingWindow;
};

}  // namespace Zestory

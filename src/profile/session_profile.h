#pragma once
// The in-memory record of the current match: who the partner is, the match's id, and the level
// being played. Made anew with every initialisation of the profile; nothing of it is saved.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/game_mode.h"
#include "common/game_config/config_enums.pb.h"

namespace Zestory {

class LevelResult;

struct ArenaData {
    config_common::ArenaLevelType LevelType = config_common::ArenaLevelType(0);
    config_common::MatchTypeID MatchType = config_common::MatchTypeID(0);
    GameMode Mode = GameMode::None;
    std::uint32_t LevelId = 0;
    std::uint32_t ActivityId = 0;
    // Set by the level when it finishes.
    std::shared_ptr<const LevelResult> Result;
};

class SessionProfile {
public:
    // Empty when nothing was stored.
    const std::string& MatchId() const { return matchId; }
    const std::string& MateId() const { return mateId; }
    void SetMatchId(std::string id) { matchId = std::move(id); }
    void SetMateId(std::string id) { mateId = std::move(id); }

    // Replaced at each level load.
    std::optional<ArenaData> Arena;

private:
    std::string mateId;
    std::string matchId;
};

}  // namespace Zestory

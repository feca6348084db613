#pragma once
// The match flow around a level: it gives each level its finish-game flow, keeps what the finish
// screens need to know of the level, and takes the player out of it.
//
// One lives in the `Game` locator for the application's lifetime. Offline levels use it only to
// get a fresh finish-game flow and to leave.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/log.h"
#include "common/game_config/config_enums.pb.h"
#include "schema/config_namespaces.h"

namespace Zestory {

class IFinishGameControllerActions;

class ArenaController {
public:
    // What the finish flow and the leave analytics need of the level.
    struct LevelData {
        std::uint32_t LevelId = 0;
        SvConfigCommon::EventType EventType = SvConfigCommon::EventTypePvP;
        std::uint32_t ActivityId = 0;
        std::int64_t PreviousBestResult = 0;
        std::uint32_t LevelNumber = 0;
        std::string LevelName;
    };

    ArenaController();
    ~ArenaController();

    // The finish-game flow of the current level; none before the first level.
    std::shared_ptr<IFinishGameControllerActions> FinishGameController;
    // Makes the finish-game flow of a new level, initialised; the meta game sets it.
    std::function<std::shared_ptr<IFinishGameControllerActions>()> makeFinishGameController;

    // A fresh finish-game flow for an offline level.
    void RunOffline();
    // The player confirmed leaving the level.
    void LeaveGame();
    // Leaves without the leave analytics: offline at once.
    void FinishGame();
    // Leaves the match now.
    void ExitArena();
    void SetLevelData(LevelData data) { levelData = std::move(data); }
    const LevelData& GetLevelData() const { return levelData; }

private:
    Logger log{"ArenaController"};
    LevelData levelData;
};

}  // namespace Zestory

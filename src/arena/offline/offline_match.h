#pragma once
// The driver of offline levels: tutorial levels, and levels against a bot on this device. It
// loads the level into the room, builds the HUD, runs the intro and starts play; it also
// restarts the last offline level.
//
//     Start -> (room loads over frames) -> OnLevelLoaded -> intro -> StartLevel
//
// Every wait it starts belongs to the level being loaded: leaving the room, or loading again,
// drops them.

#include <cstdint>
#include <memory>
#include <optional>

#include "arena/arena_controller.h"
#include "base/event.h"
#include "base/log.h"
#include "base/random.h"
#include "common/game_config/config_enums.pb.h"
#include "level/build/level_builder.h"
#include "level/offline/offline_level_data.h"
#include "schema/config_namespaces.h"

namespace Zestory {

class OfflineMatch {
public:
    // The intro of a level whose tutorial shows the level's goal.
    static constexpr std::int64_t DefaultIntroTimeMs = 7000;

    OfflineMatch();

    void Start(LevelBuilderType builderType, OfflineLevelData data);
    // The seed of a new level record, over the signed 32-bit range (2^31 - 1 excluded), from the
    // game's source of chance: it decides the bot's skin, the same on every reload of the record.
    std::int32_t DrawLevelSeed();
    void RestartLast();

    // Whether the tutorial shows the level's goal before the countdown; unset, the tutorial's
    // header of the level says.
    std::function<bool(std::uint32_t levelId)> isNeededToShowGoal;

    const OfflineLevelData& LevelData() const { return levelData; }
    SvConfigCommon::EnvironmentSize EnvironmentSize() const { return environmentSize; }
    // The intro's length for the loaded level, in ms.
    std::int64_t IntroTime() const;
    bool IsNeedToShowIntro() const;

private:
    void SetRoomData(const OfflineLevelData& data);
    void PrepareLoading();
    void OnLevelLoaded();
    void StartLevel();
    void DisableBot();
    // A new owner for the waits of the level now being loaded.
    Callback<> Owned(void (OfflineMatch::*step)());

    Logger log{"OfflineMatch"};
    ArenaController::LevelData levelGoalData;
    OfflineLevelData levelData;
    SvConfigCommon::EnvironmentSize environmentSize = SvConfigCommon::EnvironmentSize6X9;
    std::unique_ptr<Trackable> waits = std::make_unique<Trackable>();
    std::optional<Random> seeds;  // made on the first draw, from the game's loop
};

}  // namespace Zestory

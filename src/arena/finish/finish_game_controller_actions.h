#pragma once
// What the finish screens and the room ask of the finish-game flow of one level. The meta game's
// finish-game controller implements it; a new one serves every level.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace Zestory {

class CapController;
class FinishGameData;

// The finished level as the finish screen names it.
struct LevelVisualData {
    std::int32_t LevelNumber = 0;
    std::string NameLocKey;
    std::string SubNameLocKey;
};

class IFinishGameControllerActions {
public:
    virtual ~IFinishGameControllerActions() = default;

    virtual LevelVisualData GetLevelVisualData() = 0;
    virtual std::uint32_t GetExtraRewardPercentage() = 0;
    // (the player won, the partner won).
    virtual std::pair<bool, bool> GetWinState() = 0;
    virtual void Init(CapController& capController) = 0;
    // A level ended: the restart window, or the finish window once the profile reflects it.
    virtual void ProcessFinishData(std::shared_ptr<const FinishGameData> finishGameData) = 0;
    virtual bool IsFinishGameWindowActive() = 0;
    virtual bool IsNeedShowSeasonBonus() = 0;
    virtual void ShowAnimatedEmoji(std::uint32_t characterId, std::int32_t reactionId) = 0;
    virtual void OnOpenFinishGameWindow() = 0;
    virtual void OnCloseFinishGameWindow() = 0;
    virtual void OnCloseRestartLevelWindow() = 0;
    // Leaves the level.
    virtual void Exit() = 0;
    virtual void RestartLevel() = 0;
    virtual void OnCapClick() = 0;
    virtual bool IsNeedToShowHintAfterLose() = 0;
};

}  // namespace Zestory

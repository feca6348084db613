#pragma once
// What the finish-game and restart-level windows ask of the finish flow of one level, and what
// the arena hands it when the level ends.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace Zestory {

class FinishGameData;
class ICapActions;

struct LevelVisualData {
    std::int32_t LevelNumber = 0;  // 0 for an activity whose levels are played in any order
    std::string NameLocKey;
    std::string SubNameLocKey;
};

class IFinishGameControllerActions {
public:
    virtual ~IFinishGameControllerActions() = default;

    virtual LevelVisualData GetLevelVisualData() = 0;
    virtual std::uint32_t GetExtraRewardPercentage() = 0;
    // (mine is a win, the partner's is a win)
    virtual std::pair<bool, bool> GetWinState() = 0;
    virtual void Init(ICapActions& capController) = 0;
    virtual void ProcessFinishData(std::shared_ptr<const FinishGameData> finishGameData) = 0;
    virtual bool IsFinishGameWindowActive() = 0;
    virtual bool IsNeedShowSeasonBonus() = 0;
    virtual void ShowAnimatedEmoji(std::uint32_t characterId, std::int32_t reactionId) = 0;
    virtual void OnOpenFinishGameWindow() = 0;
    virtual void OnCloseFinishGameWindow() = 0;
    virtual void OnCloseRestartLevelWindow() = 0;
    // Leaves the level: the continue button's second press, the restart window's exit.
    virtual void Exit() = 0;
    virtual void RestartLevel() = 0;
    virtual void OnCapClick() = 0;
    virtual bool IsNeedToShowHintAfterLose() = 0;
};

}  // namespace Zestory

#pragma once
// The end of one level as the player meets it: a lost offline level offers a restart; anything
// else shows the finish window, once the game profile reflects the level (asking the server
// again every few seconds while it does not). The arena makes one controller per level and drops
// it when the next level is set up; a controller that is dropped stops listening and waiting.

#include <cstdint>
#include <memory>
#include <optional>

#include "base/lifetime.h"
#include "base/log.h"
#include "base/routine.h"
#include "config/game_config/config_game_settings.pb.h"
#include "meta/finish_game/finish_game_actions.h"
#include "schema/config_namespaces.h"

namespace Zestory {

class FinishGameController : public IFinishGameControllerActions, public Trackable {
public:
    static constexpr const char* EventCapTooltipKey = "lobby_window_tooltip_event_cap";
    // While the profile has not arrived, it is asked for again this often, without a time limit.
    static constexpr double ProfileRequestRepeatSeconds = 3.0;

    enum class ShownWindow { None, Finish, Restart };

    ~FinishGameController() override;

    LevelVisualData GetLevelVisualData() override;
    std::uint32_t GetExtraRewardPercentage() override;
    std::pair<bool, bool> GetWinState() override;
    void Init(ICapActions& capController) override;
    void ProcessFinishData(std::shared_ptr<const FinishGameData> finishGameData) override;
    bool IsFinishGameWindowActive() override { return shownWindow == ShownWindow::Finish; }
    bool IsNeedShowSeasonBonus() override;
    void ShowAnimatedEmoji(std::uint32_t characterId, std::int32_t reactionId) override;
    void OnOpenFinishGameWindow() override {}
    void OnCloseFinishGameWindow() override;
    void OnCloseRestartLevelWindow() override { Release(); }
    void Exit() override;
    void RestartLevel() override;
    void OnCapClick() override;
    bool IsNeedToShowHintAfterLose() override { return isNeedToShowHintAfterLose; }

    void Release();
    std::string GetEventCapTooltipText();
    ShownWindow Shown() const { return shownWindow; }
    bool IsWaitingForProfile() const { return profileUpdateWaitingRoutine.IsRunning(); }

private:
    void CheckIfHintRequired();
    void ShowFinishGameWindow(bool isResultAlreadyShowed);
    void ShowRestartLevelWindow();
    void OnProfileUpdated() { profileUpdated = true; }
    void StopWaiting();
    Routine WaitForProfile();

    Logger log{"FinishGameController"};
    ICapActions* capController = nullptr;
    std::shared_ptr<const FinishGameData> finishGameData;
    bool profileUpdated = false;
    RoutineHandle profileUpdateWaitingRoutine;
    std::optional<SvConfigGame::HintAfterLose> hintAfterLoseSettings;
    bool isNeedToShowHintAfterLose = false;
    ShownWindow shownWindow = ShownWindow::None;
};

}  // namespace Zestory

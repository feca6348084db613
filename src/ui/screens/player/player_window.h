#pragma once
// The player's experience road: the account levels as reward points along a road filled up to the
// player's experience. A reached level's reward is collected by tapping it; the player controller
// opens the window, feeds it and takes the rewards. A player who has never collected one is shown
// a hand over the reward to take.

#include <cstdint>

#include "base/routine.h"
#include "meta/player/player_actions.h"
#include "ui/core/base_window.h"

namespace Zestory {

class ProgressRoadWidget;
class TutorialPanel;

class PlayerWindow : public BaseWindow {
public:
    // From an update to the hint's hand, in seconds.
    static constexpr float WaitDelay = 2.5f;

    void Init(IPlayerActions& actions, const ProgressRoadData& expRoadData);
    void UpdateWindowData(const ProgressRoadData& expRoadData, bool scrollIfPossible);

    bool IsHidesOtherWindows() const override { return true; }
    void UpdateWindow() override {}
    void OnClose() override {}
    void OnFocus() override;
    void OnUnfocus() override;

    // Bound to the close control.
    void BackClick() { Close(true); }

    ProgressRoadWidget& Road() const { return *playerExpProgressRoad; }
    const SceneObject& EmptyText() const { return *emptyText; }
    bool IsHintPending() const { return delayRoutine.IsRunning(); }
    void Describe(Fields& fields) override;

private:
    // A road without points shows a note in place of its bar.
    void ShowEmptyState(const ProgressRoadData& expRoadData);
    void RewardClickedHandler(std::int64_t rewardId, bool packInLootbox, RewardBoxType boxType);
    void TryShowTakeRewardHelper();
    void HideTakeRewardHelper();
    Routine ShowHandLater();
    TutorialPanel* GetTutorialPanel();

    IPlayerActions* playerActions = nullptr;
    Ref<ProgressRoadWidget> playerExpProgressRoad;
    Ref<SceneObject> roadBar;
    Ref<SceneObject> emptyText;
    Ref<TutorialPanel> tutorialPanel;
    RoutineHandle delayRoutine;
};

}  // namespace Zestory

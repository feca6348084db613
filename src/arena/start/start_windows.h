#pragma once
// The two short windows between a level's load and its play: the goal window, which shows the
// level's goal and time limit for a while and fades out, and the countdown window, which plays the
// start countdown and says when it is over. The level's intro fits both into the time before play.
// Each closes itself, never merely the window on top.

#include <cstdint>
#include <string>
#include <vector>

#include "base/event.h"
#include "base/routine.h"
#include "common/game_config/config_enums.pb.h"
#include "engine/animation/clip_player.h"
#include "engine/text/text.h"
#include "schema/config_namespaces.h"
#include "ui/core/base_window.h"

namespace Zestory {

struct LevelStartCountdownData {
    Callback<> CountdownFinishAction;
    Callback<> BeforeCountdownFinishAction;
};

class LevelStartCountdownWindow : public BaseDataWindow<LevelStartCountdownData> {
public:
    using Data = LevelStartCountdownData;
    // The early action runs this long before the longest animation ends.
    static constexpr double BeforeFinishSeconds = 0.6;

    void SetData(Data data) override;
    void UpdateWindow() override {}
    void OnOpen() override;
    void OnClose() override;

    // Seconds of the longest animation's default clip; 0 without one.
    float GetMaxAnimationDuration();
    // Its whole seconds times 1000: a 3.6 s countdown gives 3000.
    std::int64_t GetMaxAnimationDurationInMs();

    void Describe(Fields& fields) override;

private:
    void OnAnimationEnded();
    Routine WaitBeforeCountdownFinish(double seconds);

    std::vector<Ref<ClipPlayer>> animations;
    Callback<> countdownFinishAction;
    Callback<> beforeCountdownFinishAction;
    RoutineHandle waitBeforeCountdownFinishRoutine;
    std::size_t finishedAnimations = 0;
    // Renewed at each opening: an end reported by an earlier play counts for nothing.
    std::unique_ptr<Trackable> play = std::make_unique<Trackable>();
};

struct LevelStartGoalData {
    Callback<> FinishAction;
    // How long the window stays open, the fade-out included.
    std::int64_t ShowDuration = 0;
    std::uint32_t LevelGoal = 0;
    std::int64_t TimeMs = 0;
    SvConfigCommon::GoalType GoalType = SvConfigCommon::GoalTypeNone;
};

class LevelStartGoalWindow : public BaseDataWindow<LevelStartGoalData> {
public:
    using Data = LevelStartGoalData;
    static constexpr const char* FadeInAnimation = "LevelStartGoalFadeInAnimation";
    static constexpr const char* FadeOutAnimation = "LevelStartGoalFadeOutAnimation";
    static constexpr const char* EarnMoreOpponentLocKey = "start_level_goal_window_earn_more_opponent";
    static constexpr const char* CoinIconSpriteText = "<sprite=\"Coin\" name=\"coin\">";

    // "01:30" for 90 000 ms; minutes are never wrapped into hours: "100:00".
    static std::string TimeText(std::int64_t timeMs);

    using BaseWindow::Init;
    void Init() override;
    void SetData(Data data) override;
    void UpdateWindow() override {}
    void OnOpen() override;
    // Closing from outside never runs the finish action.
    void OnClose() override;

    void Describe(Fields& fields) override;

private:
    Routine AutoClose();
    // Each gradient band covers half of the window's width.
    void FitGradients();

    Ref<RectTransform> windowRectTransform;
    Ref<RectTransform> leftGradientRectTransforms;
    Ref<RectTransform> rightGradientRectTransforms;
    Ref<ClipPlayer> animation;
    Ref<Text> goalText;
    Ref<Text> goalMaxMoneyText;
    Ref<Text> timeText;
    std::vector<Ref<SceneObject>> goalObjects;
    Callback<> finishAction;
    RoutineHandle autoClosingRoutine;
    double showDuration = 0;
    double fadeOutAnimationLength = 0;
};

}  // namespace Zestory

#pragma once
// The full-screen loading window of start-up, reconnection and level loading: a segmented bar,
// the progress in whole per cent, and a stopwatch of the time since the window opened.
//
// Start-up writes `SetProgress` directly and hands the pool's instantiation to `ShowLoading`
// (0.2 to 0.8); the level loader talks to it as an `ILoadingUI`, whose opponent, connecting,
// loaded and fade calls change nothing here and complete at once.

#include <memory>
#include <string>

#include "base/event.h"
#include "engine/assets/async_loading.h"
#include "engine/text/text.h"
#include "ui/core/base_window.h"
#include "ui/widgets/progress.h"

namespace Zestory {

// The found opponent, as matchmaking reports it.
struct MatchmakingPlayerInfo {
    std::string Name;
    std::string Avatar;
};

// The loading screen of level loading and match start.
class ILoadingUI {
public:
    virtual ~ILoadingUI() = default;
    virtual void ShowOpponent(const MatchmakingPlayerInfo& opponent) = 0;
    virtual void ShowConnecting() = 0;
    virtual void ShowLoading(float from, float to, std::shared_ptr<const IGameAsyncOperation> operation) = 0;
    virtual void ShowResourcesLoaded() = 0;
    virtual void Fade(Callback<> done, bool immediately) = 0;
    virtual void UnFade(Callback<> done, bool immediately) = 0;
};

class LoadingWindow : public BaseWindow, public ILoadingUI {
public:
    bool IsHidesOtherWindows() const override { return true; }
    void UpdateWindow() override {}
    void OnOpen() override;
    void OnClose() override;

    // Moves the bar; a followed operation stays followed.
    void SetProgress(float value) { SetProgressValue(value); }
    void SetProgressValue(float value);
    // Follows `operation` between the two bounds (clamped into 0..1 and each other); `finish` runs
    // once when it is done.
    void Init(float lower, float upper, std::shared_ptr<const IGameAsyncOperation> operation, Callback<> finish);
    using BaseWindow::Init;
    // Stops following and holds the bar at `value`.
    void StopLoading(float value);
    // The fraction the bar shows.
    float ProgressValue() const { return progress->Value(); }

    void ShowOpponent(const MatchmakingPlayerInfo& /*opponent*/) override {}
    void ShowConnecting() override {}
    void ShowLoading(float from, float to, std::shared_ptr<const IGameAsyncOperation> operation) override;
    void ShowResourcesLoaded() override {}
    void Fade(Callback<> done, bool /*immediately*/) override { done(); }
    void UnFade(Callback<> done, bool /*immediately*/) override { done(); }

    float LowerBound() const { return lowerBound; }
    float UpperBound() const { return upperBound; }
    // "07:25" 7.25 s after opening: whole seconds (never wrapped into minutes) and hundredths.
    static std::string StopwatchText(double elapsedSeconds);

    void Describe(Fields& fields) override;

protected:
    void Update() override;

private:
    Ref<DiscreteProgressbar> progress;
    Ref<Text> timerText;
    Ref<Text> percentText;
    std::shared_ptr<const IGameAsyncOperation> asyncOperation;
    Callback<> finishAction;
    float lowerBound = 0;
    float upperBound = 1;
    double startTime = 0;
    int prevPercentValue = 0;
};

}  // namespace Zestory

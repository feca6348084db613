/*
 * Both windows run on animation ends and timed routines: SetData stores the callbacks, OnOpen
 * starts the clips and a routine, and the window closes itself before it calls its finish action.
 * SetData belongs before OnOpen, whose routines use the stored callbacks and durations. OnClose
 * cancels what is still pending, so a window closed early from outside reports no finish.
 */
#include "arena/start/start_windows.h"

#include <algorithm>
#include <cmath>

#include "core/game.h"
#include "core/localized_text.h"
#include "engine/scene/scene_object.h"
#include "ui/core/ui_manager.h"

namespace Zestory {

ZESTORY_COMPONENT(LevelStartCountdownWindow);
ZESTORY_COMPONENT(LevelStartGoalWindow);

namespace {
// Out of the stack too: a window closed above it must not show it again.
void CloseItself(BaseWindow& window) {
    if (Game::uiManager) Game::uiManager->CloseOwnWindow(window);
}
}  // namespace

// ---- LevelStartCountdownWindow ----

void LevelStartCountdownWindow::Describe(Fields& fields) {
    BaseDataWindow::Describe(fields);
    fields.Required("animations", animations);
}

void LevelStartCountdownWindow::SetData(Data data) {
    countdownFinishAction = std::move(data.CountdownFinishAction);
    beforeCountdownFinishAction = std::move(data.BeforeCountdownFinishAction);
    // A wait left from an earlier opening would run the new data's early action at the old time.
    waitBeforeCountdownFinishRoutine.Stop();
}

float LevelStartCountdownWindow::GetMaxAnimationDuration() {
    float longest = 0;
    for (const Ref<ClipPlayer>& player : animations)
        if (player) longest = std::max(longest, player->Length());
    return longest;
}

std::int64_t LevelStartCountdownWindow::GetMaxAnimationDurationInMs() {
    // The floor comes before the multiplication, so the fraction of a second is lost: 0.9 s gives
    // 0.
    return std::int64_t(std::floor(GetMaxAnimationDuration())) * 1000;
}

void LevelStartCountdownWindow::OnOpen() {
    BaseDataWindow::OnOpen();
    finishedAnimations = 0;
    // Replacing the owner silences the end callbacks of earlier plays, which would otherwise raise
    // the count just reset and finish this countdown too soon.
    play = std::make_unique<Trackable>();
    for (const Ref<ClipPlayer>& player : animations) {
        if (!player) continue;
        player->Rewind();
        player->Play(Callback<>(*play, [this] { OnAnimationEnded(); }));
    }
    waitBeforeCountdownFinishRoutine.Stop();
    waitBeforeCountdownFinishRoutine =
        StartRoutine(WaitBeforeCountdownFinish(double(GetMaxAnimationDuration()) - BeforeFinishSeconds));
}

Routine LevelStartCountdownWindow::WaitBeforeCountdownFinish(double seconds) {
    // With a longest clip of 3.6 s the wait is 3.0 s; a clip shorter than 0.6 s would give a
    // negative wait, which is cut to 0.
    co_await WaitSeconds(std::max(0.0, seconds));
    beforeCountdownFinishAction();
}

void LevelStartCountdownWindow::OnAnimationEnded() {
    ++finishedAnimations;
    if (finishedAnimations < animations.size()) return;
    CloseItself(*this);
    finishedAnimations = 0;
    countdownFinishAction();
}

void LevelStartCountdownWindow::OnClose() {
    // The plays of this opening end with it; a later opening starts them again.
    play = std::make_unique<Trackable>();
    waitBeforeCountdownFinishRoutine.Stop();
    CloseCurrentState();
}

// ---- LevelStartGoalWindow ----

void LevelStartGoalWindow::Describe(Fields& fields) {
    BaseDataWindow::Describe(fields);
    fields.Required("windowRectTransform", windowRectTransform);
    fields.Required("leftGradientRectTransforms", leftGradientRectTransforms);
    fields.Required("rightGradientRectTransforms", rightGradientRectTransforms);
    fields.Required("animation", animation);
    fields.Required("goalText", goalText);
    fields.Required("goalMaxMoneyText", goalMaxMoneyText);
    fields.Required("timeText", timeText);
    fields.Required("goalObjects", goalObjects);
}

std::string LevelStartGoalWindow::TimeText(std::int64_t timeMs) {
    // Part seconds are dropped: 65 900 ms is 65 s and reads "01:05". From 600 s on the minutes
    // have two digits of their own.
    const std::int64_t s = timeMs / 1000;
    std::string text = s < 600 ? "0" : "";
    text += std::to_string(s / 60) + ":";
    if (s % 60 <= 9) text += "0";
    return text + std::to_string(s % 60);
}

void LevelStartGoalWindow::Init() {
    BaseDataWindow::Init();
    FitGradients();
    fadeOutAnimationLength = animation->Length(FadeOutAnimation);
}

void LevelStartGoalWindow::FitGradients() {
    const float half = windowRectTransform->GetRect().size.x / 2;
    // Without a positive width the bands keep the size they have.
    if (half <= 0) return;
    for (RectTransform* band : {leftGradientRectTransforms.Get(), rightGradientRectTransforms.Get()})
        band->SetSizeDelta({half, band->SizeDelta().y});
}

void LevelStartGoalWindow::SetData(Data data) {
    finishAction = std::move(data.FinishAction);
    showDuration = double(data.ShowDuration) / 1000;
    const bool maxMoney = data.GoalType == SvConfigCommon::GoalTypeEarnMaxMoney;
    if (maxMoney) {
        goalMaxMoneyText->SetText(LocalizedText(EarnMoreOpponentLocKey, {CoinIconSpriteText}));
    } else {
        goalText->SetText(std::to_string(data.LevelGoal));
    }
    goalMaxMoneyText->Object().SetActive(maxMoney);
    for (const Ref<SceneObject>& object : goalObjects)
        if (object) object->SetActive(!maxMoney);
    timeText->SetText(TimeText(data.TimeMs));
}

void LevelStartGoalWindow::OnOpen() {
    BaseDataWindow::OnOpen();
    // The screen may have changed size since the window was made.
    FitGradients();
    animation->Play(FadeInAnimation);
    autoClosingRoutine.Stop();
    autoClosingRoutine = StartRoutine(AutoClose());
}

Routine LevelStartGoalWindow::AutoClose() {
    // The fade-out counts within the shown time: 3 s with a 0.5 s fade waits 2.5 s first. A show
    // time shorter than the fade still gets the whole fade.
    co_await WaitSeconds(std::max(0.0, showDuration - fadeOutAnimationLength));
    animation->Play(FadeOutAnimation);
    co_await WaitSeconds(fadeOutAnimationLength);
    // OnClose stops the stored handle, so it is emptied before closing; otherwise this routine
    // would be stopped by its own close and never reach the finish action.
    autoClosingRoutine = {};
    // Taken out of the member before the close, so it runs once and new data set meanwhile cannot
    // replace it.
    Callback<> finished = std::move(finishAction);
    finishAction.Reset();
    CloseItself(*this);
    finished();
}

void LevelStartGoalWindow::OnClose() {
    autoClosingRoutine.Stop();
    autoClosingRoutine = {};
}

}  // namespace Zestory

/*
 * Drives small widgets of the event screens from data that callers push in and from two clocks.
 * The tooltip states and the story button turn values into text and visibility, and their `Update`
 * methods compare a stored end moment with the server clock in milliseconds. The two animators
 * share another pattern: `Run` records start, target and a timer, `Update` counts the timer down
 * by frame time and applies the eased position, and `Reset` jumps straight to the target. Each
 * `Describe` names the fields that a template fills before the other methods use them.
 */
#include "ui/screens/map/event_widgets.h"

#include <any>

#include "base/format.h"
#include "base/time_data.h"
#include "core/game.h"
#include "core/localization_manager.h"
#include "engine/animation/clip_player.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "profile/profile_facade.h"
#include "ui/core/function_type_names.h"
#include "ui/screens/rewards/reward_visuals.h"

namespace Zestory {

ZESTORY_COMPONENT(EventTooltipLockedState);
ZESTORY_COMPONENT(EventTooltipDoneState);
ZESTORY_COMPONENT(EventTooltipInProgressState);
ZESTORY_COMPONENT(EventTooltipTimerLockedState);
ZESTORY_COMPONENT(StoryCurrentEventButton);
ZESTORY_COMPONENT(LevelItemAnimator);
ZESTORY_COMPONENT(LevelListAnimator);

namespace {

const LocalizationManager& Loc() { return *LocalizationManager::Instance(); }
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float Mix(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace

// ---- tooltip states ----

void EventTooltipInProgressState::Describe(Fields& fields) {
    SpecialUiStateLogic::Describe(fields);
    fields.Optional("progressCount", progressCount);
}

// Expects the current count first and the total second, both held as exactly `int`. The pointer
// form of `any_cast` yields null for another type instead of throwing, so such arguments leave the
// label unchanged. 3 and 10 give "3 / 10".
void EventTooltipInProgressState::Execute(const Arguments& args) {
    if (!progressCount || args.size() < 2) return;
    const int* current = std::any_cast<int>(&args[0]);
    const int* total = std::any_cast<int>(&args[1]);
    if (current && total) progressCount->SetText(Format("{0} / {1}", *current, *total));
}

void EventTooltipTimerLockedState::Describe(Fields& fields) {
    AbstractUiElementState::Describe(fields);
    fields.Required("lockState", lockState);
    fields.Required("timerState", timerState);
    fields.Required("timerText", timerText);
}

// Zero or a negative time means that no moment is known, so the plain lock shows. Exactly one of
// the two looks is active after this call.
void EventTooltipTimerLockedState::Init(const std::int64_t& time) {
    unlockTime = time;
    lockState->SetActive(unlockTime <= 0);
    timerState->SetActive(unlockTime > 0);
}

void EventTooltipTimerLockedState::Update() {
    if (unlockTime <= 0) return;
    const std::int64_t left = unlockTime - TimeData::ServerUnixTimeNowMs();
    // Written while time remains. Once the moment has passed the label keeps its last text, and
    // the choice of look stays as `Init` made it.
    if (left > 0) timerText->SetText(Loc().GetCommonCountdown(left));
}

// ---- story button ----

void StoryCurrentEventButton::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("eventNameText", eventNameText);
    fields.Required("completedText", completedText);
    fields.Required("levelText", levelText);
    fields.Optional("eventButtonAnimation", eventButtonAnimation);
    fields.Required("chestIcon", chestIcon);
    fields.Optional("chestEffect", chestEffect);
    fields.Optional("chestSprite", chestSprite);
    fields.Required("eventTimer", eventTimer);
    fields.Required("eventTimerText", eventTimerText);
    fields.Value("currentEvent", currentEvent);
}

void StoryCurrentEventButton::UpdateEvent(const EventData& eventData, int levelNumber) {
    completedText->Object().SetActive(eventData.Activity.IsCompleted);
    // Level 0 stands for no level and hides the label; the text set below is then simply unseen.
    levelText->Object().SetActive(levelNumber != 0);
    eventNameText->SetText(Loc().Get(eventData.Activity.Visual.VisualInfo.name()));
    levelText->SetText(Loc().Get("level_number", {std::to_string(levelNumber)}));
    UpdateTimer(eventData.Activity.FinishTime);
}

// Stores the end moment and decides visibility; the countdown text itself follows in `Update`,
// which does nothing while `eventTimer` is inactive. An end time of 0 therefore both hides the
// timer and stops its work.
void StoryCurrentEventButton::UpdateTimer(std::int64_t finishTime) {
    endTime = finishTime;
    eventTimer->SetActive(endTime > 0);
}

void StoryCurrentEventButton::SetTimer(std::int64_t left) { eventTimerText->SetText(Loc().GetCommonCountdown(left)); }

void StoryCurrentEventButton::Update() {
    if (!eventTimer->ActiveSelf()) return;
    // Clamped at 0, so an event past its end shows a zero countdown rather than a negative one.
    const std::int64_t left = std::max<std::int64_t>(endTime - TimeData::ServerUnixTimeNowMs(), 0);
    // The text is rebuilt only when the value changes. `timeLeft` starts at -1, which the clamp
    // above cannot produce, so the first value is written even if it is 0.
    if (left == timeLeft) return;
    timeLeft = left;
    SetTimer(left);
}

// Chooses the chest picture by fallback: the event's chest is asked for first, and the tutorial
// chest only if that fails. A chest with a count of 0 is treated like none and leaves the picture
// null.
void StoryCurrentEventButton::UpdateEventLootBox() {
    Profile::ChestData chest;
    auto& chests = Game::Profile().Chests();
    const bool found =
        chests.GetEventChest(config_common::EventType(currentEvent), chest) || chests.GetTutorialChest(chest);
    // The chest's own picture, else the template's chest.
    std::shared_ptr<const Sprite> picture;
    if (found && chest.Count != 0) {
        if (IRewardVisuals::installed) picture = IRewardVisuals::installed->GetChestSprite(int(chest.ChestType));
        if (!picture) picture = chestSprite;
    }
    chestIcon->SetSprite(picture);
    // Icon and effect follow the sprite that the image really holds, so a chest without any
    // picture hides both instead of leaving an empty frame.
    const bool shown = chestIcon->GetSprite() != nullptr;
    chestIcon->Object().SetActive(shown);
    if (SceneObject* effect = chestEffect.Get()) effect->SetActive(shown);
}

void StoryCurrentEventButton::PlayEventButtonAnimation() {
    if (ClipPlayer* clip = eventButtonAnimation.Get()) {
        // Rewinding first makes a repeated call start the clip from its beginning.
        clip->Rewind();
        clip->Play();
    }
}

// ---- level item ----

void LevelItemAnimator::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("lerpTime", lerpTime);
    fields.Value("scaleValue", scaleValue);
    fields.Enum("forwardFunction", forwardFunction, FunctionTypeNames);
    fields.Enum("backFunction", backFunction, FunctionTypeNames);
    fields.Optional("levelText", levelText);
    fields.Optional("starsGroup", starsGroup);
    fields.Optional("selectionAnimation", selectionAnimation);
    fields.Required("root", root);
    fields.Value("startlevelAlpha", startlevelAlpha);
    fields.Value("startStarsAlpha", startStarsAlpha);
}

// Takes the template's size and scale as the resting look, before any animation changes them.
// `scaleValue` is a factor for the size, so a width of 100 with 1.2 grows to 120. `Reset` comes
// last because it reads these values and `runForward`.
void LevelItemAnimator::Created() {
    initialSize = Object().GetRectTransform()->SizeDelta();
    sizeValue = initialSize * scaleValue;
    initialScale = root->LocalScale().x;
    runForward = false;
    hideStars = true;
    Reset();
}

void LevelItemAnimator::Run(bool forward, bool hide) {
    if (ClipPlayer* clip = selectionAnimation.Get())
        clip->Play(forward ? "LevelSelectItemIntro" : "LevelSelectItemOutro");
    targetlevelAlpha = forward ? 1.0f : 0.0f;
    targetStarsAlpha = forward ? 0.0f : 1.0f;
    targetSize = forward ? sizeValue : initialSize;
    function = forward ? forwardFunction : backFunction;
    targetScale = forward ? scaleValue : initialScale;
    // Starting from the present size and scale lets a run that interrupts another continue without
    // a jump. The alphas differ: they start from the template's configured values.
    startSize = Object().GetRectTransform()->SizeDelta();
    startScale = root->LocalScale().x;
    timer = lerpTime;
    hideStars = hide;
    runForward = forward;
}

// `e` is the eased progress for size and scale, `t` the linear progress for the fades. Forward,
// the stars fade in the first half and the level number in the second; backward the halves swap.
// At t = 0.75 forward, the stars are at their target and the level number is halfway, since 2 *
// (0.75 - 0.5) = 0.5.
void LevelItemAnimator::Apply(float e, float t) {
    RectTransform& rect = *Object().GetRectTransform();
    rect.SetSizeDelta(startSize + (targetSize - startSize) * e);
    const float s = Mix(startScale, targetScale, e);
    const Vec3 scale = root->LocalScale();
    root->SetLocalScale({s, s, scale.z});
    if (NeedUpdateStars()) {
        levelText->SetAlpha(
            Mix(startlevelAlpha, targetlevelAlpha, runForward ? Clamp01(2 * (t - 0.5f)) : Clamp01(2 * t)));
        starsGroup->SetAlpha(
            Mix(startStarsAlpha, targetStarsAlpha, runForward ? Clamp01(2 * t) : Clamp01(2 * (t - 0.5f))));
    }
    // The item's size has just changed, so the parent's layout is rebuilt at once to place the
    // neighbours in the same frame.
    if (RectTransform* parent = Object().Parent() ? Object().Parent()->GetRectTransform() : nullptr)
        LayoutRebuilder::ForceRebuildLayoutImmediate(*parent);
}

void LevelItemAnimator::Update() {
    if (timer <= 0) return;
    timer -= GetLoop().Time().deltaTime;
    if (timer <= 0) {
        // The last step uses exact ones, so the item lands on its target whatever the frame time
        // or easing function.
        Apply(1, 1);
        return;
    }
    const float t = lerpTime > 0 ? 1 - timer / lerpTime : 1;
    Apply(LerpFunction::Get(0, 1, t, function), t);
}

// Snaps to the end look of the latest direction, also when the item is disabled halfway. Start
// equals target for size and scale, so `Apply(1, 1)` leaves no trace of an unfinished run.
void LevelItemAnimator::Reset() {
    timer = 0;
    startSize = targetSize = runForward ? sizeValue : initialSize;
    startScale = targetScale = runForward ? scaleValue : initialScale;
    targetlevelAlpha = runForward ? 1.0f : 0.0f;
    targetStarsAlpha = runForward ? 0.0f : 1.0f;
    if (ClipPlayer* clip = selectionAnimation.Get())
        clip->Play(runForward ? "LevelSelectItemIntro" : "LevelSelectItemOutro");
    Apply(1, 1);
}

// ---- level list ----

void LevelListAnimator::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("lerpTime", lerpTime);
    fields.Enum("lerpFunction", lerpFunction, FunctionTypeNames);
}

// Starts from the present position, so a new run may replace one in progress. The earlier run's
// end action is then dropped without being called.
void LevelListAnimator::Run(Vec2 to, std::function<void()> end) {
    endAnimation = false;
    endAnimationAction = std::move(end);
    timer = lerpTime;
    startPosition = Object().GetRectTransform()->AnchoredPosition();
    targetPosition = to;
}

void LevelListAnimator::Update() {
    RectTransform& rect = *Object().GetRectTransform();
    if (timer > 0) {
        timer -= GetLoop().Time().deltaTime;
        // The last frame can take the timer below 0: 0.05 left minus 0.1 gives -0.05, which with a
        // 0.4 duration would be 1.125 without the clamp.
        const float t = lerpTime > 0 ? Clamp01(1 - timer / lerpTime) : 1;
        // The eased value is clamped too, so an easing function that overshoots cannot carry the
        // list past its target.
        rect.SetAnchoredPosition(startPosition +
                                 (targetPosition - startPosition) * Clamp01(LerpFunction::Get(0, 1, t, lerpFunction)));
    }
    if (timer <= 0 && !endAnimation) {
        // The flag is set and the action moved out before the call. The action may then call `Run`
        // on this same list, and its new flag and action survive.
        endAnimation = true;
        auto end = std::move(endAnimationAction);
        endAnimationAction = {};
        if (end) end();
    }
}

// Finishes the slide without running its end action. This is also what disabling the list does, so
// callers can't count on the action after that.
void LevelListAnimator::Reset() {
    Object().GetRectTransform()->SetAnchoredPosition(targetPosition);
    timer = 0;
    endAnimation = true;
    endAnimationAction = {};
}

}  // namespace Zestory

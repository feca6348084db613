#pragma once
// Small parts that event screens carry and the templates wire: the event tooltip's four looks, a
// story button with the current event, its chest and countdown, and two animators of a level
// list (an item that grows when picked, a list that slides to a place).

#include <cstdint>
#include <functional>

#include "base/lerp_function.h"
#include "engine/text/text.h"
#include "engine/ui/image.h"
#include "meta/map/event_data.h"
#include "ui/core/ui_element.h"

namespace Zestory {

class ClipPlayer;
class CanvasGroup;

class EventTooltipLockedState : public SpecialUiStateLogic {};
class EventTooltipDoneState : public SpecialUiStateLogic {};

// "{0} / {1}" of two whole numbers.
class EventTooltipInProgressState : public SpecialUiStateLogic {
public:
    void Execute(const Arguments& args) override;
    void Describe(Fields& fields) override;

private:
    Ref<Text> progressCount;
};

// Locked until a moment (server ms): the lock without one, the countdown to it with one.
class EventTooltipTimerLockedState : public AbstractUiElementState<std::int64_t> {
public:
    void Init(const std::int64_t& unlockTime) override;
    bool HasTimer() const { return unlockTime > 0; }
    void Describe(Fields& fields) override;

protected:
    void Update() override;

private:
    Ref<SceneObject> lockState, timerState;
    Ref<Text> timerText;
    std::int64_t unlockTime = 0;
};

// The current event of a story: its name, level, countdown and chest.
class StoryCurrentEventButton : public Component {
public:
    void UpdateEvent(const EventData& eventData, int levelNumber);
    void UpdateTimer(std::int64_t finishTime);
    void SetTimer(std::int64_t timeLeftMs);
    void UpdateEventLootBox();
    void PlayEventButtonAnimation();
    void Describe(Fields& fields) override;

protected:
    void Update() override;

private:
    Ref<Text> eventNameText, completedText, levelText, eventTimerText;
    Ref<ClipPlayer> eventButtonAnimation;
    Ref<UI::Image> chestIcon;
    Ref<SceneObject> chestEffect, eventTimer;
    std::shared_ptr<const Sprite> chestSprite;
    std::int64_t endTime = 0;
    std::int64_t timeLeft = -1;
    std::int32_t currentEvent = 0;
};

// A list item that grows and shows its level number when picked, and shrinks back.
class LevelItemAnimator : public Component {
public:
    void Run(bool forward, bool hideStars);
    void Reset();
    bool IsRunning() const { return timer > 0; }
    void Describe(Fields& fields) override;

protected:
    void Created() override;
    void Update() override;
    void Disabled() override { Reset(); }

private:
    bool NeedUpdateStars() const { return hideStars && levelText && starsGroup; }
    void Apply(float sizeT, float scaleT);

    float lerpTime = 0.3f;
    float scaleValue = 1.2f;
    FunctionType forwardFunction = FunctionType::easeOutQuad;
    FunctionType backFunction = FunctionType::easeOutQuad;
    Ref<CanvasGroup> levelText, starsGroup;
    Ref<ClipPlayer> selectionAnimation;
    Ref<RectTransform> root;
    Vec2 initialSize{0, 0}, sizeValue{0, 0}, startSize{0, 0}, targetSize{0, 0};
    float initialScale = 1, startScale = 1, targetScale = 1;
    float startlevelAlpha = 0, startStarsAlpha = 0, targetlevelAlpha = 0, targetStarsAlpha = 0;
    float timer = 0;
    bool runForward = false;
    bool hideStars = true;
    FunctionType function = FunctionType::easeOutQuad;
};

// A list that slides to a position, then runs its end action once.
class LevelListAnimator : public Component {
public:
    void Run(Vec2 to, std::function<void()> end);
    void Reset();
    void Describe(Fields& fields) override;

protected:
    void Update() override;
    void Disabled() override { Reset(); }

private:
    float lerpTime = 0.4f;
    FunctionType lerpFunction = FunctionType::easeOutQuad;
    float timer = 0;
    Vec2 startPosition{0, 0}, targetPosition{0, 0};
    bool endAnimation = true;
    std::function<void()> endAnimationAction;
};

}  // namespace Zestory

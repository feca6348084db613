#pragma once
// Pooled widgets that the arena panel lays over the kitchen: the name plate over a cook
// (`PlayerName`), the "+N" that rises from a served table (`RewardUiText`), the lock over a device
// the player may not use yet (`UiLockElement`), a developer number (`ArenaInfoElement`), a
// completion tick (`CheckMark`) and the tutorial's tapping hand (`HandTapEffect`).

#include <cstdint>
#include <string>

#include "base/event.h"
#include "base/lerp_function.h"
#include "engine/animation/clip_player.h"
#include "engine/scene/component.h"
#include "engine/scene/fields.h"
#include "engine/text/text.h"
#include "engine/ui/image.h"
#include "ui/core/ui_pool_manager.h"

namespace Zestory {

class JumpWaveAnimator;

// A pooled component whose pool hooks do nothing unless it says so.
class PooledWidget : public Component, public IPoolableUIElement {
public:
    SceneObject& GetSceneObject() override { return Object(); }
    void OnGetFromPool() override {}
    void OnReturnToPull() override {}
};

// A cook's name that grows in, stays, fades and then hides itself; the local player's has an
// arrow. The name is shown literally.
class PlayerName : public PooledWidget {
public:
    enum class State : std::int32_t { Apear = 0, Show = 1, Disapaer = 2 };

    void Init(const std::string& name, bool showArrow, const Color& nameColor);
    void Reset();
    RectTransform& Rect() const { return *Object().GetRectTransform(); }
    std::string Name() const { return playerName->GetText(); }
    bool ArrowShown() const { return arrowImage->Object().ActiveSelf(); }

    int PreLoadSize() const override { return 2; }
    void OnGetFromPool() override;
    void Describe(Fields& fields) override;

protected:
    void Created() override;
    void Update() override;

private:
    void Step(float dt);
    void SetAlpha(float alpha);

    float appearTime = 0.2f;
    float disapearTime = 0.3f;
    float showTime = 0.5f;
    Ref<Text> playerName;
    Ref<UI::Image> arrowImage;
    Ref<Transform> root;
    float timer = 0;
    State state = State::Apear;
    Vec3 initialScale{1, 1, 1};
    Color initialTextColor, initialImageColor;
    // The arrow's hop each time the name appears; none when the arrow has no such animator.
    Ref<JumpWaveAnimator> jumpAnimator;
};

// "+N" that rises `upIndent` world units from a point and returns itself through its end action.
class RewardUiText : public PooledWidget {
public:
    void Initialize(int count, const Vec3& position);
    void StartAnimation(Callback<RewardUiText&> endAction);
    std::string Text() const { return rewardText->GetText(); }

    int PreLoadSize() const override { return 3; }
    void OnReturnToPull() override;
    void Describe(Fields& fields) override;

private:
    Routine Rise();

    Ref<Zestory::Text> rewardText;
    Ref<ClipPlayer> fadeAnimation;
    FunctionType moveFunction = FunctionType::easeOutQuad;
    float animationTime = 1;
    float flyTime = 1;
    float delayFlyTime = 0;
    float upIndent = 1;
    RoutineHandle flyRoutine;
    Vec3 endPosition{0, 0, 0};
    Callback<RewardUiText&> endAnimationAction;
};

// The lock over a device; scales in at `Show`, out at `Hide`.
class UiLockElement : public PooledWidget {
public:
    void Initialize(std::int32_t deviceTypeId, Ref<Transform> parentCell, std::int32_t deviceUid);
    void Show();
    // `finish` runs once, when the scale-out ends; never after the element went back to the pool.
    void Hide(Callback<> finish);

    std::int32_t DeviceTypeId = 0;
    std::int32_t DeviceUid = 0;
    Ref<Transform> ParentCell;
    RectTransform& Rect() const { return *Object().GetRectTransform(); }

    int PreLoadSize() const override { return 1; }
    void OnReturnToPull() override;
    void Describe(Fields& fields) override;

private:
    Routine Scale(float from, float to, Callback<> finish);

    float scaleTime = 0.25f;
    RoutineHandle scaleRoutine;
};

// A developer number over a device, product or customer.
class ArenaInfoElement : public PooledWidget {
public:
    void Init(std::uint32_t value) { Init(std::to_string(value)); }
    void Init(const std::string& value);
    void SetAnchoredPosition(const Vec2& at);
    std::string Shown() const { return text->GetText(); }

    int PreLoadSize() const override { return 0; }
    void Describe(Fields& fields) override;

private:
    Ref<Text> text;
};

// A tick that pops when a process completes and hides itself when its clip ends.
class CheckMark : public PooledWidget {
public:
    int PreLoadSize() const override { return 4; }
    void OnGetFromPool() override;
    bool IsVisible() const { return Object().ActiveSelf(); }
    void Describe(Fields& fields) override;

private:
    Ref<ClipPlayer> animation;
};

// What the tutorial asks of the tapping hand.
struct HandTapData {
    float ShowDelay = 0;  // seconds; 0 or less shows at once
    Vec2 Position{0, 0};  // anchored position in its parent
    Ref<RectTransform> TargetTransform;
    float RectWidth = 0;  // the width of the area the hand must stay in
    Ref<RectTransform> Container;
    float HideDelay = 0;  // seconds shown; 0 or less stays until hidden
};

// The tutorial's tapping hand. Its waits run on the shared routine runner, so they go on while
// the hand is inactive; a new `Init` cancels them.
class HandTapEffect : public PooledWidget {
public:
    void Init(const HandTapData& data);
    void Hide();
    void Restart();
    bool IsShown() const { return Object().ActiveSelf(); }
    bool IsMirrored() const { return GetTransform().LocalScale().x < 0; }
    // The drawn hand, whose pivot is the fingertip: it moves with the tap animation.
    const RectTransform* Finger() const { return hand.Get(); }

    int PreLoadSize() const override { return 1; }
    void OnGetFromPool() override;
    void Describe(Fields& fields) override;

private:
    Routine DelayedShow(HandTapData data);
    Routine StartDelayedHide(float delay);
    void ShowNow(const HandTapData& data);
    void TryStartDelayedHide(const HandTapData& data);
    void StopDelayRoutines();
    void ChangeTransformParent(RectTransform& parent);
    void TryInverse(const Vec2& targetPosition, float rectWidth);

    Ref<ClipPlayer> animator;
    Ref<RectTransform> container;
    Ref<RectTransform> hand;
    float handTapOffset = -35;
    RoutineHandle showDelayRoutine;
    RoutineHandle hideDelayRoutine;
    Ref<RectTransform> targetTransform;
    Ref<RectTransform> handParentContainer;
};

}  // namespace Zestory

/*
 * Times and animates short-lived overlays that are taken from a pool and used again. The name
 * plate steps through phases from `Update`, while the reward text, the lock and the hand run
 * routines whose handles let a later call or a pool hook cancel them. The name plate and the hand
 * restore their looks when taken from the pool, so set-up calls must come after that; the reward
 * text and the lock clean up on return. The name plate, the tick and the hand end by deactivating
 * their own object, while the reward text and the lock report their end through a callback.
 */
#include "arena/hud/level_widgets.h"

#include <algorithm>

#include "base/loop.h"
#include "engine/scene/scene_object.h"
#include "ui/core/function_type_names.h"
#include "ui/widgets/decorative_animators.h"

namespace Zestory {

ZESTORY_COMPONENT(PlayerName);
ZESTORY_COMPONENT(RewardUiText);
ZESTORY_COMPONENT(UiLockElement);
ZESTORY_COMPONENT(ArenaInfoElement);
ZESTORY_COMPONENT(CheckMark);
ZESTORY_COMPONENT(HandTapEffect);

namespace {
void SetGraphicAlpha(Graphic& graphic, float alpha) {
    Color color = graphic.GetColor();
    color.a = alpha;
    graphic.SetColor(color);
}
}  // namespace

// ---- PlayerName

void PlayerName::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("appearTime", appearTime);
    fields.Value("disapearTime", disapearTime);
    fields.Value("showTime", showTime);
    fields.Required("playerName", playerName);
    fields.Required("arrowImage", arrowImage);
    fields.Required("root", root);
}

// The template's colours and scale are read before `Reset`, which writes them back; in the other
// order it would write the fields' defaults.
void PlayerName::Created() {
    playerName->richText = false;
    initialTextColor = playerName->GetColor();
    initialImageColor = arrowImage->GetColor();
    initialScale = root->LocalScale();
    if (auto* jump = arrowImage->Object().GetComponent<JumpWaveAnimator>()) jumpAnimator = Ref<JumpWaveAnimator>(*jump);
    Reset();
}

// Call this after the plate leaves the pool: `OnGetFromPool` restores the template's text colour
// and would wipe `nameColor`.
void PlayerName::Init(const std::string& name, bool showArrow, const Color& nameColor) {
    playerName->richText = false;
    playerName->SetText(name);
    arrowImage->Object().SetActive(showArrow);
    playerName->SetColor(nameColor);
}

void PlayerName::Reset() {
    timer = 0;
    state = State::Apear;
    playerName->SetColor(initialTextColor);
    arrowImage->SetColor(initialImageColor);
    root->SetLocalScale(initialScale);
    if (jumpAnimator) jumpAnimator->Run();
}

void PlayerName::OnGetFromPool() {
    Reset();
    // A step of zero seconds applies the small starting scale at once; without it the plate would
    // stand at full scale until its first `Update`.
    Step(0);
}

void PlayerName::SetAlpha(float alpha) {
    SetGraphicAlpha(*playerName, alpha);
    SetGraphicAlpha(*arrowImage, alpha);
}

void PlayerName::Update() { Step(GetLoop().Time().deltaTime); }

// Makes at most one change of phase per call. The timer restarts from 0 at each change, so time
// beyond a phase's end is dropped, not carried over.
void PlayerName::Step(float dt) {
    timer += dt;
    switch (state) {
        case State::Apear:
            if (timer < appearTime) {
                const float t = timer / appearTime;
                // Grows from a fifth of the full scale: 0.05 s into an `appearTime` of 0.2 gives t
                // = 0.25 and a factor of 0.2 + 0.8 * 0.25 = 0.4.
                root->SetLocalScale(initialScale * (0.2f + 0.8f * t));
            } else {
                root->SetLocalScale(initialScale);
                state = State::Show;
                timer = 0;
            }
            break;
        case State::Show:
            if (timer >= showTime) {
                state = State::Disapaer;
                timer = 0;
            }
            break;
        case State::Disapaer:
            if (timer < disapearTime)
                SetAlpha(1 - timer / disapearTime);
            else
                Object().SetActive(false);
            break;
    }
}

// ---- RewardUiText

void RewardUiText::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("rewardText", rewardText);
    fields.Optional("fadeAnimation", fadeAnimation);
    fields.Enum("moveFunction", moveFunction, FunctionTypeNames);
    fields.Value("animationTime", animationTime);
    fields.Value("flyTime", flyTime);
    fields.Value("delayFlyTime", delayFlyTime);
    fields.Value("upIndent", upIndent);
}

void RewardUiText::Initialize(int count, const Vec3& position) {
    rewardText->SetText("+" + std::to_string(count));
    GetTransform().SetPosition(position);
    endPosition = position + Vec3{0, upIndent, 0};
}

void RewardUiText::StartAnimation(Callback<RewardUiText&> endAction) {
    endAnimationAction = std::move(endAction);
    if (ClipPlayer* fade = fadeAnimation.Get()) fade->Play();
    flyRoutine = GetLoop().Routines().Start(*this, Rise());
}

Routine RewardUiText::Rise() {
    if (delayFlyTime > 0) {
        co_await WaitSeconds(delayFlyTime);
    }
    float elapsed = 0;
    // Read after the delay, so the rise begins where the text stands then, while its end stays the
    // point set in `Initialize`.
    const Vec3 start = GetTransform().Position();
    while (elapsed < flyTime) {
        const float e = LerpFunction::Get(0, 1, elapsed / flyTime, moveFunction);
        GetTransform().SetPosition(start + (endPosition - start) * e);
        co_await NextFrame();
        elapsed += GetLoop().Time().deltaTime;
    }
    while (elapsed < animationTime) {
        co_await NextFrame();
        elapsed += GetLoop().Time().deltaTime;
    }
    GetTransform().SetPosition(endPosition);
    // The action is moved out before it runs, because it may send this widget back to the pool,
    // where `OnReturnToPull` clears the member.
    auto end = std::move(endAnimationAction);
    endAnimationAction = {};
    end(*this);
}

void RewardUiText::OnReturnToPull() {
    flyRoutine.Stop();
    endAnimationAction = {};
}

// ---- UiLockElement

void UiLockElement::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("scaleTime", scaleTime);
}

void UiLockElement::Initialize(std::int32_t deviceTypeId, Ref<Transform> parentCell, std::int32_t deviceUid) {
    DeviceTypeId = deviceTypeId;
    ParentCell = std::move(parentCell);
    DeviceUid = deviceUid;
}

// Stopping the running scale keeps two routines from writing the same transform. It also drops the
// `finish` of a `Hide` still under way, as only the end of `Scale` calls it.
void UiLockElement::Show() {
    scaleRoutine.Stop();
    scaleRoutine = GetLoop().Routines().Start(*this, Scale(0, 1, {}));
}

void UiLockElement::Hide(Callback<> finish) {
    scaleRoutine.Stop();
    // Starts from the current size, so a lock hidden while still growing, say at 0.6, shrinks from
    // there without a jump.
    scaleRoutine = GetLoop().Routines().Start(*this, Scale(GetTransform().LocalScale().x, 0, std::move(finish)));
}

Routine UiLockElement::Scale(float from, float to, Callback<> finish) {
    for (float elapsed = 0; elapsed < scaleTime; elapsed += GetLoop().Time().deltaTime) {
        const float s = from + (to - from) * LerpFunction::Get(0, 1, elapsed / scaleTime, FunctionType::easeOutQuad);
        GetTransform().SetLocalScale({s, s, 1});
        co_await NextFrame();
    }
    // The loop ends short of the final size, so it is set exactly before `finish` runs; with a
    // `scaleTime` of 0 this is the only step.
    GetTransform().SetLocalScale({to, to, 1});
    finish();
}

void UiLockElement::OnReturnToPull() {
    scaleRoutine.Stop();
    ParentCell = {};
    DeviceTypeId = 0;
    DeviceUid = 0;
    // `Hide` leaves the scale at 0, so it is put back for the next use.
    GetTransform().SetLocalScale({1, 1, 1});
}

// ---- ArenaInfoElement

void ArenaInfoElement::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("text", text);
}

void ArenaInfoElement::Init(const std::string& value) { text->SetText(value); }

void ArenaInfoElement::SetAnchoredPosition(const Vec2& at) { Object().GetRectTransform()->SetAnchoredPosition(at); }

// ---- CheckMark

void CheckMark::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Optional("animation", animation);
}

void CheckMark::OnGetFromPool() {
    // The clip's end is what hides the tick; without a clip it stays until other code hides it.
    if (ClipPlayer* clip = animation.Get()) clip->Play(Callback<>(*this, [this] { Object().SetActive(false); }));
}

// ---- HandTapEffect

void HandTapEffect::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Optional("animator", animator);
    fields.Required("container", container);
    fields.Required("hand", hand);
    fields.Value("handTapOffset", handTapOffset);
}

// `ChangeTransformParent` sets the scale to 1, so the mirroring in `TryInverse` has to follow it.
// Earlier waits are stopped before new ones start, or an old hide could cut the new showing short.
void HandTapEffect::Init(const HandTapData& data) {
    targetTransform = data.TargetTransform;
    handParentContainer = data.Container;
    Object().GetRectTransform()->SetAnchoredPosition(data.Position);
    if (RectTransform* target = targetTransform.Get()) ChangeTransformParent(*target);
    TryInverse(data.Position, data.RectWidth);
    StopDelayRoutines();
    if (data.ShowDelay > 0)
        showDelayRoutine = GetLoop().Routines().Start(*this, DelayedShow(data));
    else
        ShowNow(data);
}

void HandTapEffect::ShowNow(const HandTapData& data) {
    Object().SetActive(true);
    if (ClipPlayer* clip = animator.Get()) clip->Play();
    TryStartDelayedHide(data);
}

// Takes the data by value because the routine outlives the call to `Init`; a reference could
// dangle by the time the wait ends.
Routine HandTapEffect::DelayedShow(HandTapData data) {
    co_await WaitSeconds(data.ShowDelay);
    showDelayRoutine = {};
    ShowNow(data);
}

// The hide wait starts when the hand appears, not at `Init`: a `ShowDelay` of 2 and a `HideDelay`
// of 3 hide it 5 s after `Init`.
void HandTapEffect::TryStartDelayedHide(const HandTapData& data) {
    if (data.HideDelay <= 0) return;
    hideDelayRoutine.Stop();
    hideDelayRoutine = GetLoop().Routines().Start(*this, StartDelayedHide(data.HideDelay));
}

Routine HandTapEffect::StartDelayedHide(float delay) {
    co_await WaitSeconds(delay);
    Hide();
}

void HandTapEffect::StopDelayRoutines() {
    showDelayRoutine.Stop();
    hideDelayRoutine.Stop();
    showDelayRoutine = {};
    hideDelayRoutine = {};
}

// Also cancels a showing that has not begun, since both waits are stopped. The hand leaves the
// target for the container given to `Init`; without one it keeps its parent.
void HandTapEffect::Hide() {
    targetTransform = {};
    StopDelayRoutines();
    Object().SetActive(false);
    if (ClipPlayer* clip = animator.Get()) clip->Stop();
    GetTransform().SetLocalScale({1, 1, 1});
    if (RectTransform* parent = handParentContainer.Get()) ChangeTransformParent(*parent);
}

void HandTapEffect::Restart() {
    if (ClipPlayer* clip = animator.Get()) clip->Play();
}

void HandTapEffect::ChangeTransformParent(RectTransform& parent) {
    Object().SetParent(&parent.Object(), false);
    GetTransform().SetLocalPosition({0, 0, 0});
    GetTransform().SetLocalScale({1, 1, 1});
}

// Estimates how far right the hand reaches; half of `rectWidth` turns a position from the area's
// centre into one from its left edge. With the container at 0, a hand 100 wide, an offset of -35
// and a `rectWidth` of 400, position 200 gives 50 - 35 + 200 + 200 = 415, past 400, so the hand is
// flipped; position 180 gives 395 and it is not.
void HandTapEffect::TryInverse(const Vec2& targetPosition, float rectWidth) {
    const float x =
        container->LocalPosition().x + hand->Size().x * 0.5f + handTapOffset + targetPosition.x + rectWidth * 0.5f;
    if (x > rectWidth) GetTransform().SetLocalScale({-1, 1, 1});
}

void HandTapEffect::OnGetFromPool() {
    if (ClipPlayer* clip = animator.Get()) clip->Stop();
    GetTransform().SetLocalScale({1, 1, 1});
}

}  // namespace Zestory

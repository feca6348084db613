#pragma once
// The views of one reward in the rewards reveal, one pooled template per kind: tokens, avatars,
// boosters, kitchen devices and skins. A view is opened with its reward and advances
// In -> Idle -> Out -> None on each tap forwarded to it and at the end of each clip; the reveal
// hears its state changes to chain the next reward.
//
// A reward whose booster, token type, kitchen or device has no visual (server data reaches
// here) shows without what that visual would have supplied.

#include <string>

#include "base/event.h"
#include "engine/animation/animator.h"
#include "engine/animation/clip_player.h"
#include "engine/render/camera.h"
#include "engine/text/text.h"
#include "engine/ui/image.h"
#include "meta/rewards/reward_model.h"
#include "ui/core/ui_pool_manager.h"
#include "ui/screens/rewards/reward_box_view.h"
#include "view/base/animation_player.h"

namespace Zestory {

class AbstractRewardView : public Component, public IPoolableUIElement {
public:
    enum class AnimationState { None = 0, In = 1, Idle = 2, Out = 3 };

    Event<AbstractRewardView&, AnimationState> StateEnterEvent;
    Event<AbstractRewardView&, AnimationState> StateExitEvent;

    AnimationState CurrentAnimationState() const { return currentAnimationState; }
    const RewardModel& CurrentReward() const { return currentRewardModel; }

    // Puts the view into In at once.
    virtual void Open(const RewardModel& rewardModel, bool fromLootbox);
    void ChangeState(AnimationState state);
    // In -> Idle -> Out -> None.
    void SpeedUp();
    virtual void Clear();

    int PreLoadSize() const override { return 1; }
    SceneObject& GetSceneObject() override { return Object(); }
    void OnGetFromPool() override { Clear(); }
    void OnReturnToPull() override { Clear(); }

protected:
    virtual void OnStateEnter(AnimationState /*state*/) {}
    virtual void OnStateExit(AnimationState /*state*/) {}
    virtual void OnOpenPrepare() {}

    RewardModel currentRewardModel;
    bool fromLootbox = false;

private:
    AnimationState currentAnimationState = AnimationState::None;
};

class BaseRewardView : public AbstractRewardView {
public:
    // The end of a clip (its event): one step on.
    void OnAnimationStateEnd() { SpeedUp(); }
    void Clear() override;
    void Describe(Fields& fields) override;

protected:
    void Created() override;
    void OnOpenPrepare() override;
    void PlayStateAnimation(AnimationState state);
    // Every effect of both variants, as a 3D view going back to the pool leaves none running.
    void StopAllEffects();

    Vec3 singlePositionOffset{0, 0, 0};
    Vec3 fromLootboxPositionOffset{0, 0, 0};
    Ref<Transform> rewardContainer;
    Ref<Animator> animator;
    Effects rewardAppearingEffects, rewardIdleEffects, rewardDisappearingEffects;
    Effects fromLootboxRewardAppearingEffects, fromLootboxRewardIdleEffects, fromLootboxRewardDisappearingEffects;
};

class BaseRewardSpriteView : public BaseRewardView {
public:
    void Clear() override;
    // "x3" for a thing, "+250" for a token, the count grouped.
    void SetCount(std::uint32_t count, bool isNotToken);
    const Text& CountText() const { return *countText; }
    const Text& Header() const { return *header; }
    const UI::Image& Sprite() const { return *rewardSprite; }
    void Describe(Fields& fields) override;

protected:
    void OnStateEnter(AnimationState state) override { PlayStateAnimation(state); }

    Ref<UI::Image> rewardSprite;
    Ref<Text> countText;
    Ref<Text> header;
};

class TokenRewardSpriteView : public BaseRewardSpriteView {
protected:
    void OnOpenPrepare() override;
};

class AvatarRewardSpriteView : public BaseRewardSpriteView {
protected:
    void OnOpenPrepare() override;
};

class BoosterRewardSpriteView : public BaseRewardSpriteView {
protected:
    void OnOpenPrepare() override;
};

class DeviceRewardView : public BaseRewardView {
public:
    void Clear() override;
    void Describe(Fields& fields) override;

protected:
    void OnStateEnter(AnimationState state) override;

private:
    void CreateDeviceView();
    void ClearDevice();

    Ref<Transform> deviceSpawnAnchor;
    Ref<Text> header;
    Ref<SceneObject> spawnedDevice;
};

// Fireworks pinned to a corner of the screen: on every screen size they start `left` or `right`
// and `bottom` or `top` pixels in from its edges, `zOffset` in front of the camera. Without a
// camera they live beneath an overlay canvas, whose world is the screen's pixels.
class BindedToCameraParticlesAnimationContainer : public ParticlesAnimationContainer {
public:
    enum class ScreenCorners { LeftBottom = 0, RightBottom = 1, LeftTop = 2, RightTop = 3 };

    void SetCamera(Camera* value) { camera = value ? Ref<Camera>(*value) : Ref<Camera>(); }
    void Play() override;
    void Describe(Fields& fields) override;

private:
    Vec2 CornerPoint(Vec2 screenSize) const;

    Ref<Camera> camera;
    ScreenCorners bindToCorner = ScreenCorners::LeftBottom;
    float zOffset = 0;
    float top = 25, bottom = 25, left = 25, right = 25;
};

class SkinRewardView : public BaseRewardView {
public:
    void Clear() override;
    void Describe(Fields& fields) override;
    // The camera that the fireworks place themselves by (none on an overlay canvas).
    void SetFireworksCamera(Camera* camera);

protected:
    void OnStateEnter(AnimationState state) override;

private:
    void RemoveFigure();

    void PlayFireworks();
    void StopFireworks();

    Ref<Transform> skinSpawnAnchor;
    std::vector<Ref<BindedToCameraParticlesAnimationContainer>> cameraFireworks;
    Ref<SceneObject> figure;
};

// Relays animation events of a reward view's clips; nothing listens yet.
class RewardAnimatorListener : public Component {
public:
    Event<> OpenRewardFinishedEvent, ConvertToGoldStartedEvent, ConvertToGoldFinishedEvent, SwitchToGoldContainerEvent,
        FlipSkinCardEvent, RotateSkinCardEvent;
    void Describe(Fields& fields) override;

private:
    void OpenRewardFinishedAnimationEvent() { OpenRewardFinishedEvent.Raise(); }
    void ConvertToGoldStartedAnimationEvent() { ConvertToGoldStartedEvent.Raise(); }
    void ConvertToGoldFinishedAnimationEvent() { ConvertToGoldFinishedEvent.Raise(); }
    void SwitchToGoldContainerAnimationEvent() { SwitchToGoldContainerEvent.Raise(); }
    void FlipSkinCardAnimationEvent() { FlipSkinCardEvent.Raise(); }
    void RotateSkinCardAnimationEvent() { RotateSkinCardEvent.Raise(); }
};

}  // namespace Zestory

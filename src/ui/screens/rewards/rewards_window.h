#pragma once
// The one presentation of every reward taken in the meta game: a full-screen window over the
// rewards view, a small scene with a podium, lamps, an optional reward box and one reward view at
// a time, driven by taps.
//
//     window.Init(view);                                   // once, by the rewards controller
//     window.Clear(false);                                 // before each reward is asked for
//     window.ShowRewards(models, RewardBoxType::Yellow, LootboxAnimationType::LootboxOpen);
//     // ... taps ...  -> OnFinishShow, then TakeRewardAnimationFinishEvent
//
// Only base currencies ("gold", "gems", "exp") of the token rewards are shown. A list that keeps
// nothing ends at once, so that the reward queue goes on.

#include <vector>

#include "base/event.h"
#include "engine/animation/animator.h"
#include "engine/animation/clip_player.h"
#include "engine/particles/particle_system.h"
#include "engine/text/text.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "meta/rewards/collect_rewards_actions.h"
#include "meta/rewards/rewards_view_actions.h"
#include "ui/core/base_window.h"
#include "ui/screens/rewards/reward_box_view.h"
#include "ui/screens/rewards/reward_views.h"

namespace Zestory {

class RewardsView : public Component {
public:
    enum class AnimationState {
        None = 0,
        PodiumWithLootboxAppearingStart = 1,
        PodiumWithLootboxAppearingFinish = 2,
        LootboxAppearingStart = 3,
        LootboxAppearingFinish = 4,
        LootboxIdle = 5,
        ShowReward = 6,
        HideChest = 7,
    };

    static constexpr const char* TokenFromConversionTemplateName = "TokenFromConversionRewardSpriteView";
    static constexpr const char* ConvertedSkinTemplateName = "ConvertedSkinRewardView";
    static constexpr float FadeDefaultAlpha = 50.0f / 255.0f;

    Event<> FinishDoneEvent;

    void ShowRewards(const std::vector<RewardModel>& rewards, RewardBoxType boxType,
                     LootboxAnimationType lootboxAnimationType);
    // One step of the presentation.
    void SpeedUp();
    void OpenReward(const RewardModel& rewardModel);
    void Close();
    void Clear(bool hidePodium);
    bool IsNextRewardAvailable() const;

    AnimationState State() const { return animationState; }
    const std::vector<RewardModel>& Rewards() const { return rewards; }
    int CurrentRewardIndex() const { return currentRewardIndex; }
    AbstractRewardView* CurrentRewardView() const { return currentRewardView.Get(); }
    LootboxView& Lootbox() const { return *lootboxView; }
    float FadeAlpha() const;

    void Describe(Fields& fields) override;

protected:
    void Created() override;

private:
    void OnRewardStateEnter(AbstractRewardView& view, AbstractRewardView::AnimationState state);
    void OnRewardStateExit(AbstractRewardView& view, AbstractRewardView::AnimationState state);
    void ReleaseView(Ref<AbstractRewardView>& view);
    void PlayLamps(std::string_view state);
    void SetFadeAlpha(float alpha);
    Tween& FadeTween();

    Ref<SceneObject> podium, lamps;
    Ref<LootboxView> lootboxView;
    Ref<SceneObject> rewardViewAnchor;
    std::vector<Ref<Animator>> lampsAnimators;
    Ref<Animator> lampsContainerAnimator;
    Ref<Animator> podiumAnimator;
    Ref<UI::Image> fade;
    // The scene's camera, which the skin view's fireworks place themselves by; none when the
    // reveal draws on an overlay canvas.
    Ref<Camera> camera;

    AnimationState animationState = AnimationState::None;
    LootboxAnimationType lootboxAnimationType = LootboxAnimationType::None;
    Ref<AbstractRewardView> currentRewardView, prevRewardView;
    int currentRewardIndex = -1;
    std::vector<RewardModel> rewards;
    Ref<Tween> fadeTween;
};

class RewardsWindow : public BaseWindow {
public:
    Event<> TakeRewardAnimationFinishEvent;
    Event<> OpenEvent;
    Event<> OnFinishShow;

    void Init(RewardsView& rewardsView);
    using BaseWindow::Init;
    void ShowRewards(const std::vector<RewardModel>& rewards, RewardBoxType boxType,
                     LootboxAnimationType lootboxAnimationType);
    // The full-screen touch area.
    void Tap();
    void Clear(bool resetPodium);
    void SetShowing(bool value) { isShowing = value; }
    bool IsShowing() const { return isShowing; }
    const Text& Hint() const { return *tapToContinueText; }
    RewardsView* View() const { return rewardsView.Get(); }

    bool IsHidesOtherWindows() const override { return true; }
    void OnOpen() override;
    void OnClose() override;
    void Describe(Fields& fields) override;

private:
    void OnViewFinished();

    Ref<Text> tapToContinueText;
    Ref<RewardsView> rewardsView;
    bool isShowing = false;
    std::string tapToUnbox, tapToContinue;
};

// Offers the reached rewards of a finished activity, in their box, before they are taken.
class CollectRewardsWindow : public BaseDataWindow<CollectRewardsWindowData> {
public:
    void Init(ICollectRewardsControllerActions& controllerActions) { actions = &controllerActions; }
    using BaseWindow::Init;
    void SetData(CollectRewardsWindowData data) override;
    void TakeRewards();
    RewardBoxView* Box() const { return lootbox.Get(); }

    void OnOpen() override;
    void OnClose() override {}
    void Describe(Fields& fields) override;

private:
    Ref<Text> header;
    Ref<SceneObject> lootboxAnchor;
    ICollectRewardsControllerActions* actions = nullptr;
    Ref<RewardBoxView> lootbox;
};

// A reward's mark of completeness: a check mark, or its count.
class RewardState : public Component {
public:
    void SetCompleteness(bool complete);
    void Describe(Fields& fields) override;

private:
    int id = 0;
    Ref<UI::Image> icoImage;
    Ref<UI::Image> CheckmarkImage;
    Ref<Text> countText;
};

// The lobby's presentation of newly unpacked kitchen devices, one after another.
class PackedDeviceBoxRewardAnimation : public Component {
public:
    struct UnpackDeviceData {
        std::shared_ptr<const Sprite> DeviceSprite;
    };
    Event<> OnComplete;

    // Takes the queue over and shows its devices in turn.
    void Show(std::vector<UnpackDeviceData> devices);
    void ShowReward();
    // Only while playing: empties the queue and stops, without OnComplete.
    void Stop();
    void ClearShowQueue() { devicesToShow.clear(); }
    std::size_t Pending() const { return devicesToShow.size(); }
    void Describe(Fields& fields) override;

private:
    void StopAnimation();

    Ref<ParticleSystem> particle;
    Ref<UI::Image> deviceImage;
    Ref<ClipPlayer> rewardAnimation;
    std::vector<UnpackDeviceData> devicesToShow;
    // The clip's end action of a stopped presentation must not go on with it.
    std::uint32_t playNumber = 0;
};

}  // namespace Zestory

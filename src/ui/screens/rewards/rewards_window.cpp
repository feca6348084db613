/*
 * Plays a list of rewards one at a time, with a box entrance first if asked, and hosts that show
 * in a window driven by taps. Taps and the box's AppearingDoneEvent both advance the view's state
 * machine through SpeedUp, and a reward view entering Out moves the list on. The show ends in
 * Close, whose FinishDoneEvent makes the window raise its own finish events. RewardsWindow needs
 * Init, then OnOpen, then ShowRewards, because opening wipes the view. The remaining classes stand
 * apart: the offer of a box to collect, a completeness mark and a queue of unpacked devices.
 */
#include "ui/screens/rewards/rewards_window.h"

#include "core/game.h"
#include "core/localization_manager.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/tween/tweens.h"
#include "profile/profile_fields.h"
#include "ui/core/ui_configs.h"
#include "ui/core/ui_manager.h"

namespace Zestory {

ZESTORY_COMPONENT(RewardsView);
ZESTORY_COMPONENT(RewardsWindow);
ZESTORY_COMPONENT(CollectRewardsWindow);
ZESTORY_COMPONENT(RewardState);
ZESTORY_COMPONENT(PackedDeviceBoxRewardAnimation);

namespace {

constexpr float FadeTime = 0.3f;
constexpr std::string_view TapToUnboxKey = "rewards_window_tap_to_unbox";
constexpr std::string_view TapToContinueKey = "rewards_window_tap_to_continue";
constexpr std::string_view HeaderEventKey = "collect_rewards_window_header_event";
constexpr std::string_view HeaderStageKey = "collect_rewards_window_header_stage";

// Null while there is no UI manager. OpenReward then finds no view for any reward and closes, and
// ReleaseView merely drops its reference.
UiPoolManager* Pool() { return Game::uiManager ? Game::uiManager->UIPool() : nullptr; }

// The pool name of a reward's view; empty for a kind without one.
std::string ViewNameOf(const RewardModel& reward) {
    // The order of these tests is a priority: a model with several kinds set gets the view of the
    // first match. A skin with a ConversionPrice uses the converted template, one without it the
    // plain skin view.
    if (reward.SkinReward) return reward.ConversionPrice ? RewardsView::ConvertedSkinTemplateName : "SkinRewardView";
    if (reward.TokenReward)
        return reward.ConvertedFrom ? RewardsView::TokenFromConversionTemplateName : "TokenRewardSpriteView";
    if (reward.AvatarReward) return "AvatarRewardSpriteView";
    if (reward.ActiveBoosterReward || reward.PassiveBoosterReward) return "BoosterRewardSpriteView";
    if (reward.KitchenDeviceGrade) return "DeviceRewardView";
    return {};
}

}  // namespace

// ---- the view ----

void RewardsView::Describe(Fields& fields) {
    Component::Describe(fields);
    // The required fields are dereferenced below without a null test. Only the camera and the
    // single lamp animators may be empty.
    fields.Required("podium", podium);
    fields.Required("lamps", lamps);
    fields.Required("lootboxView", lootboxView);
    fields.Required("rewardViewAnchor", rewardViewAnchor);
    fields.Value("lampsAnimators", lampsAnimators);
    fields.Required("lampsContainerAnimator", lampsContainerAnimator);
    fields.Required("podiumAnimator", podiumAnimator);
    fields.Required("fade", fade);
    fields.Optional("camera", camera);
}

void RewardsView::Created() {
    // The box can end the show by itself, and the end of its entrance counts as one step, just
    // like a tap.
    lootboxView->FinishDoneEvent.Add(*this, &RewardsView::Close);
    lootboxView->AppearingDoneEvent.Add(*this, &RewardsView::SpeedUp);
    FadeTween();
}

Tween& RewardsView::FadeTween() {
    // Built on first use and then kept: without SetAutoKill(false) a finished tween could not be
    // rewound or played backwards for the next list. It runs from 0 to 50/255, about 0.196, in 0.3
    // seconds, whatever alpha the image has at the time.
    if (!fadeTween) {
        Tween& tween =
            Tweens::To<float>(
                *this, [] { return 0.0f; }, [this](const float& a) { SetFadeAlpha(a); }, FadeDefaultAlpha, FadeTime)
                .SetEase(Ease::Linear)
                .SetAutoKill(false);
        tween.Pause();
        fadeTween = Ref<Tween>(&tween);
    }
    return *fadeTween;
}

float RewardsView::FadeAlpha() const { return fade->GetColor().a; }

void RewardsView::SetFadeAlpha(float alpha) {
    Color color = fade->GetColor();
    color.a = alpha;
    fade->SetColor(color);
}

void RewardsView::PlayLamps(std::string_view state) {
    for (auto& lamp : lampsAnimators)
        if (lamp) lamp->Play(state, 0, 0);
}

void RewardsView::ShowRewards(const std::vector<RewardModel>& list, RewardBoxType boxType,
                              LootboxAnimationType animationType) {
    // Resets the index to -1 and the state to None, which the SpeedUp at the end needs in order to
    // start the new list. It also empties `rewards`, so `list` must not be a reference to this
    // view's own Rewards().
    Clear(false);
    for (const RewardModel& reward : list)
        if (!reward.TokenReward || Profile::TokenTypeID::IsTokenTypeID(reward.TokenReward->tokentypeid()))
            rewards.push_back(reward);
    if (rewards.empty()) {
        // Nothing of this list is shown here; end now so that whoever waits goes on.
        Close();
        return;
    }
    lootboxAnimationType = animationType;
    // The box object is active for every type but None, yet only LootboxOpen plays the entrance.
    // Other types go straight to the first reward with podium and lamps hidden.
    lootboxView->Object().SetActive(animationType != LootboxAnimationType::None);
    if (animationType == LootboxAnimationType::LootboxOpen) {
        // Read before the podium is activated. A podium left standing by an earlier list skips its
        // own entrance, and only the box appears.
        const bool podiumShown = podium->ActiveSelf();
        podium->SetActive(true);
        lamps->SetActive(true);
        lootboxView->Init(boxType);
        if (podiumShown) {
            animationState = AnimationState::LootboxAppearingStart;
        } else {
            lampsContainerAnimator->Play("Lamps_Idle", 0, 0);
            podiumAnimator->Play("Start", 0, 0);
            PlayLamps("Lamp_Start");
            animationState = AnimationState::PodiumWithLootboxAppearingStart;
        }
    } else {
        podium->SetActive(false);
        lamps->SetActive(false);
        // A fade still running from the previous list would overwrite the alpha set on the next
        // line.
        FadeTween().Pause();
        SetFadeAlpha(FadeDefaultAlpha);
    }
    SpeedUp();
}

void RewardsView::SpeedUp() {
    // True only before the first reward of a list has been taken up, so a start state cannot begin
    // the same list twice.
    const bool fresh = currentRewardIndex == -1 && !rewards.empty();
    switch (animationState) {
        case AnimationState::None:
            if (fresh) {
                animationState = AnimationState::ShowReward;
                currentRewardIndex = 0;
                OpenReward(rewards[0]);
            }
            break;
        // The two entrances run in parallel: a Start state calls Appear and moves to its Finish
        // state, Finish calls Show and moves to LootboxIdle, and the next step from there opens
        // the first reward.
        case AnimationState::PodiumWithLootboxAppearingStart:
            if (fresh) {
                currentRewardIndex = 0;
                podiumAnimator->Play("Start", 0, 0);
                PlayLamps("Lamp_Start");
                lootboxView->Appear();
                animationState = AnimationState::PodiumWithLootboxAppearingFinish;
            }
            break;
        case AnimationState::PodiumWithLootboxAppearingFinish:
            lootboxView->Show();
            podiumAnimator->Play("Glow", 0, 0);
            PlayLamps("Lamp_Idle");
            animationState = AnimationState::LootboxIdle;
            break;
        case AnimationState::LootboxAppearingStart:
            if (fresh) {
                currentRewardIndex = 0;
                lootboxView->Appear();
                animationState = AnimationState::LootboxAppearingFinish;
            }
            break;
        case AnimationState::LootboxAppearingFinish:
            lootboxView->Show();
            animationState = AnimationState::LootboxIdle;
            break;
        case AnimationState::LootboxIdle:
            animationState = AnimationState::ShowReward;
            // The lamps leave only once. A second list on a standing podium does not replay
            // "Lamps_Idle", so this test fails and "Lamps_Out" is not repeated.
            if (lampsContainerAnimator->GetCurrentStateInfo(0).IsName("Lamps_Idle"))
                lampsContainerAnimator->Play("Lamps_Out", 0, 0);
            // The tween may stand anywhere after an earlier Close, so it is put back to 0 before
            // it runs forward.
            FadeTween().Rewind(true);
            FadeTween().PlayForward();
            // The index is 0 here, set by whichever Start state led to LootboxIdle.
            OpenReward(rewards[std::size_t(currentRewardIndex)]);
            break;
        case AnimationState::ShowReward:
            // From here on a step only hurries the current view. The list moves when that view
            // enters Out, in OnRewardStateEnter.
            if (AbstractRewardView* view = currentRewardView.Get()) view->SpeedUp();
            break;
        case AnimationState::HideChest: Close(); break;
    }
}

void RewardsView::ReleaseView(Ref<AbstractRewardView>& view) {
    AbstractRewardView* v = view.Get();
    // The reference is emptied before the pool gets the view, so an event raised during the
    // release no longer finds it as current or previous.
    view = {};
    if (v)
        if (UiPoolManager* pool = Pool()) pool->ReleaseElement(*v);
}

// `first` must be the element at currentRewardIndex, because the loop steps on from that index
// when a reward has no view.
void RewardsView::OpenReward(const RewardModel& first) {
    const RewardModel* reward = &first;
    while (true) {
        // At most two views are held: the current one and the one playing its exit. When B follows
        // A, A becomes previous; if C follows before A has finished leaving, A is released here.
        ReleaseView(prevRewardView);
        prevRewardView = currentRewardView;
        currentRewardView = {};
        const std::string name = ViewNameOf(*reward);
        const bool lootbox = lootboxAnimationType != LootboxAnimationType::None;
        // Told before the view opens, since the view's In state is what calls Next on the box.
        if (reward->SkinReward && lootbox) lootboxView->ExplodeOnNextReward();
        UiPoolManager* pool = Pool();
        AbstractRewardView* view =
            name.empty() || !pool ? nullptr : pool->GetElement<AbstractRewardView>(name, rewardViewAnchor.Get());
        if (!view) {
            // A reward without a view is skipped. With three rewards and index 1 failing, the
            // index becomes 2 and the loop tries again; if index 2 fails as well, the show closes.
            if (std::size_t(currentRewardIndex + 1) < rewards.size()) {
                ++currentRewardIndex;
                reward = &rewards[std::size_t(currentRewardIndex)];
                continue;
            }
            Close();
            return;
        }
        if (auto* skin = dynamic_cast<SkinRewardView*>(view)) skin->SetFireworksCamera(camera.Get());
        // The view is made current and its events are connected before Open. If Open enters In at
        // once, OnRewardStateEnter would otherwise miss it or ignore it as not current.
        currentRewardView = Ref<AbstractRewardView>(view);
        view->StateEnterEvent.Add(*this, &RewardsView::OnRewardStateEnter);
        view->StateExitEvent.Add(*this, &RewardsView::OnRewardStateExit);
        view->Open(*reward, lootbox);
        return;
    }
}

void RewardsView::OnRewardStateEnter(AbstractRewardView& view, AbstractRewardView::AnimationState state) {
    // A view on its way out can still report states, and these must not advance the index a second
    // time.
    if (&view != currentRewardView.Get()) return;
    if (state == AbstractRewardView::AnimationState::Out) {
        ++currentRewardIndex;
        if (std::size_t(currentRewardIndex) < rewards.size())
            OpenReward(rewards[std::size_t(currentRewardIndex)]);
        else
            Close();
    } else if (state == AbstractRewardView::AnimationState::In &&
               lootboxAnimationType == LootboxAnimationType::LootboxOpen) {
        lootboxView->Next();
    }
}

void RewardsView::OnRewardStateExit(AbstractRewardView& view, AbstractRewardView::AnimationState state) {
    // The end of Out is the moment a view can go back to the pool. Normally it is the previous one
    // by then, as entering Out has already opened its successor.
    if (state != AbstractRewardView::AnimationState::Out) return;
    if (prevRewardView.Get() == &view)
        ReleaseView(prevRewardView);
    else if (currentRewardView.Get() == &view)
        ReleaseView(currentRewardView);
}

void RewardsView::Close() {
    FadeTween().PlayBackwards();
    // Cleared before the event is raised, so a listener may start a new list from its handler
    // without having it wiped afterwards.
    Clear(false);
    FinishDoneEvent.Raise();
}

void RewardsView::Clear(bool hidePodium) {
    ReleaseView(currentRewardView);
    ReleaseView(prevRewardView);
    lootboxView->Clear();
    rewards.clear();
    currentRewardIndex = -1;
    animationState = AnimationState::None;
    lootboxView->Object().SetActive(false);
    // hidePodium affects the fade alone. The podium keeps its active state, which ShowRewards
    // reads to choose the entrance.
    if (hidePodium) SetFadeAlpha(0);
}

// The size is cast to int so that the index -1 of an unstarted list compares as smaller; as an
// unsigned value it would be huge.
bool RewardsView::IsNextRewardAvailable() const { return !rewards.empty() && currentRewardIndex < int(rewards.size()); }

// ---- the window ----

void RewardsWindow::Describe(Fields& fields) {
    BaseWindow::Describe(fields);
    fields.Required("tapToContinueText", tapToContinueText);
    fields.Operation("Tap", &RewardsWindow::Tap);
}

void RewardsWindow::Init(RewardsView& view) {
    // Drops all listeners of the three events, so they must subscribe after Init. The two hints
    // are also looked up once here and keep their language until the next Init.
    TakeRewardAnimationFinishEvent.Clear();
    OpenEvent.Clear();
    OnFinishShow.Clear();
    rewardsView = Ref<RewardsView>(&view);
    tapToUnbox = LocalizationManager::Instance()->Get(TapToUnboxKey);
    tapToContinue = LocalizationManager::Instance()->Get(TapToContinueKey);
    view.Clear(true);
}

void RewardsWindow::ShowRewards(const std::vector<RewardModel>& rewards, RewardBoxType boxType,
                                LootboxAnimationType lootboxAnimationType) {
    // Set before the view starts, because a list that ends at once resets it through
    // OnViewFinished. Set afterwards, it would stay true with nothing on show.
    isShowing = true;
    tapToContinueText->SetText(lootboxAnimationType == LootboxAnimationType::LootboxOpen ? tapToUnbox : tapToContinue);
    // The view may end at once (nothing to show), and then it has already said so.
    if (RewardsView* view = rewardsView.Get()) view->ShowRewards(rewards, boxType, lootboxAnimationType);
}

void RewardsWindow::Tap() {
    if (!isShowing) return;
    // The unbox hint serves only until the first tap.
    tapToContinueText->SetText(tapToContinue);
    if (RewardsView* view = rewardsView.Get()) view->SpeedUp();
}

void RewardsWindow::Clear(bool resetPodium) {
    // Raises neither finish event itself, unlike a show that runs to its end.
    if (RewardsView* view = rewardsView.Get()) view->Clear(resetPodium);
    isShowing = false;
}

void RewardsWindow::OnOpen() {
    BaseWindow::OnOpen();
    if (RewardsView* view = rewardsView.Get()) {
        view->Clear(true);
        // Removing first keeps a single subscription when the window opens twice without closing;
        // a double one would raise the finish events twice.
        view->FinishDoneEvent.Remove(*this, &RewardsWindow::OnViewFinished);
        view->FinishDoneEvent.Add(*this, &RewardsWindow::OnViewFinished);
    }
    OpenEvent.Raise();
}

void RewardsWindow::OnClose() {
    if (RewardsView* view = rewardsView.Get()) view->FinishDoneEvent.Remove(*this, &RewardsWindow::OnViewFinished);
}

void RewardsWindow::OnViewFinished() {
    // Listeners of OnFinishShow still see IsShowing() as true. A new list belongs in a
    // TakeRewardAnimationFinishEvent handler, since one started from OnFinishShow would have its
    // flag reset by the next line.
    OnFinishShow.Raise();
    isShowing = false;
    TakeRewardAnimationFinishEvent.Raise();
}

// ---- collecting ----

void CollectRewardsWindow::Describe(Fields& fields) {
    BaseWindow::Describe(fields);
    fields.Required("header", header);
    fields.Required("lootboxAnchor", lootboxAnchor);
    fields.Operation("TakeRewards", &CollectRewardsWindow::TakeRewards);
}

void CollectRewardsWindow::SetData(CollectRewardsWindowData data) {
    // A box of the same type is reused. One of another type is destroyed and its reference
    // emptied, so that the next test builds a new one.
    if (lootbox && lootbox->Type() != data.BoxType) {
        lootbox->Object().Destroy();
        lootbox = {};
    }
    if (!lootbox)
        if (auto source = GetRewardBoxViewTemplate(GetScene().GetResources(), data.BoxType))
            if (SceneObject* box = GetScene().Instantiate(*source, lootboxAnchor.Get())) {
                box->GetTransform().SetLocalPosition({0, 0, 0});
                box->GetTransform().SetLocalRotation(IdentityRotation);
                lootbox = Ref<RewardBoxView>(box->GetComponent<RewardBoxView>());
            }
    if (RewardBoxView* box = lootbox.Get()) {
        // A reused box may still carry listeners and a pose from its last use.
        box->AppearingDoneEvent.Clear();
        box->DisappearingDoneEvent.Clear();
        box->ResetAnimations();
        box->Init();
    }
    header->SetText(LocalizationManager::Instance()->Get(data.IsEvent ? HeaderEventKey : HeaderStageKey));
}

void CollectRewardsWindow::OnOpen() {
    BaseWindow::OnOpen();
    // Works on the box that SetData made. If its template was not found, the window opens without
    // one.
    if (RewardBoxView* box = lootbox.Get()) {
        box->PlayLobbyRewardAvailableAnimation();
        box->DisableLobbyRewardAvailableEffects();
    }
}

void CollectRewardsWindow::TakeRewards() {
    Close(false);
    if (actions) actions->TakeRewards();
}

// ---- small pieces ----

void RewardState::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("id", id);
    fields.Required("icoImage", icoImage);
    fields.Required("CheckmarkImage", CheckmarkImage);
    fields.Required("countText", countText);
}

// A complete reward shows the check mark in place of the count and its icon at half opacity; the
// icon's tint is kept.
void RewardState::SetCompleteness(bool complete) {
    CheckmarkImage->Object().SetActive(complete);
    countText->Object().SetActive(!complete);
    Color color = icoImage->GetColor();
    color.a = complete ? 0.5f : 1.0f;
    icoImage->SetColor(color);
}

void PackedDeviceBoxRewardAnimation::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Optional("particle", particle);
    fields.Required("deviceImage", deviceImage);
    fields.Required("rewardAnimation", rewardAnimation);
}

void PackedDeviceBoxRewardAnimation::Show(std::vector<UnpackDeviceData> devices) {
    // Replaces whatever was still queued. An empty list raises OnComplete at once.
    devicesToShow = std::move(devices);
    ShowReward();
}

void PackedDeviceBoxRewardAnimation::ShowReward() {
    StopAnimation();
    if (devicesToShow.empty()) {
        OnComplete.Raise();
        return;
    }
    // Copied out because erasing the front element would invalidate a reference to it.
    UnpackDeviceData next = devicesToShow.front();
    devicesToShow.erase(devicesToShow.begin());
    deviceImage->SetSprite(next.DeviceSprite);
    if (particle) particle->Play();
    // Each play has its own number, and the clip's end action goes on only if that number is still
    // the latest. With two devices, plays 1 and 2 each call back here, and the second call finds
    // the queue empty and raises OnComplete.
    const std::uint32_t number = ++playNumber;
    rewardAnimation->Play(Callback<>(*this, [this, number] {
        if (number == playNumber) ShowReward();
    }));
}

void PackedDeviceBoxRewardAnimation::StopAnimation() {
    rewardAnimation->Rewind();
    if (particle) particle->Stop();
}

void PackedDeviceBoxRewardAnimation::Stop() {
    if (!rewardAnimation->IsPlaying()) return;
    // The queue is emptied and the number raised before the clip is rewound, so an end action
    // arriving from then on no longer matches and cannot show another device.
    ClearShowQueue();
    ++playNumber;
    StopAnimation();
}

}  // namespace Zestory

/*
 * Takes a single reward through its reveal: a small state machine steps from state to state, and
 * entering a state plays the clip and effects for it. Open stores the reward, lets OnOpenPrepare
 * set position, picture and text, then enters In; taps and clip ends both arrive at SpeedUp.
 * Sprite views fill themselves in OnOpenPrepare, while the device and skin views build a 3D object
 * on entering In and own it until Clear. Views are pooled, so Clear must leave nothing of the last
 * reward behind. The fireworks container used by the skin view and an animation event relay follow
 * at the end.
 */
#include "ui/screens/rewards/reward_views.h"

#include "core/avatars_controller.h"
#include "core/game.h"
#include "core/localization_manager.h"
#include "engine/render/graphics.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "ui/core/ui_configs.h"
#include "ui/screens/rewards/reward_visuals.h"
#include "ui/widgets/chef_figure.h"

namespace Zestory {

ZESTORY_COMPONENT(TokenRewardSpriteView);
ZESTORY_COMPONENT(AvatarRewardSpriteView);
ZESTORY_COMPONENT(BoosterRewardSpriteView);
ZESTORY_COMPONENT(DeviceRewardView);
ZESTORY_COMPONENT(SkinRewardView);
ZESTORY_COMPONENT(RewardAnimatorListener);
ZESTORY_COMPONENT(BindedToCameraParticlesAnimationContainer);

namespace {

constexpr std::string_view NewAvatarKey = "rewards_window_new_avatar";

// The numbers must match the values of ScreenCorners, since bindToCorner is described through this
// table.
constexpr EnumName CornerNames[] = {{"LeftBottom", 0}, {"RightBottom", 1}, {"LeftTop", 2}, {"RightTop", 3}};

}  // namespace

// ---- the state machine ----

void AbstractRewardView::Open(const RewardModel& rewardModel, bool lootbox) {
    // Both are stored before OnOpenPrepare because its overrides read them to choose the offset,
    // picture and text.
    currentRewardModel = rewardModel;
    fromLootbox = lootbox;
    OnOpenPrepare();
    // Relies on the view being in None, as Clear leaves it when it comes from the pool.
    // ChangeState ignores a change to the current state, so a view still in In would get the new
    // reward without restarting its clip.
    ChangeState(AnimationState::In);
}

// The order is what listeners depend on. Going from In to Idle, the exit hook and StateExitEvent
// still see In as the current state; the field then changes, and OnStateEnter runs before
// StateEnterEvent. A listener to the enter event thus finds the new clip started and, for In, the
// device or skin figure already made.
void AbstractRewardView::ChangeState(AnimationState state) {
    if (state == currentAnimationState) return;
    const AnimationState old = currentAnimationState;
    OnStateExit(old);
    StateExitEvent.Raise(*this, old);
    currentAnimationState = state;
    OnStateEnter(state);
    StateEnterEvent.Raise(*this, state);
}

void AbstractRewardView::SpeedUp() {
    switch (currentAnimationState) {
        case AnimationState::In: ChangeState(AnimationState::Idle); break;
        case AnimationState::Idle: ChangeState(AnimationState::Out); break;
        case AnimationState::Out: ChangeState(AnimationState::None); break;
        // A tap or clip event that arrives after the last step changes nothing and raises no
        // event.
        case AnimationState::None: break;
    }
}

// Sets None directly instead of through ChangeState, so no exit or enter hook runs and no event is
// raised. Whoever wants to hear the view must subscribe after taking it from the pool, because
// OnGetFromPool calls Clear too.
void AbstractRewardView::Clear() {
    fromLootbox = false;
    StateEnterEvent.Clear();
    StateExitEvent.Clear();
    currentAnimationState = AnimationState::None;
    currentRewardModel = {};
}

// ---- clips ----

void BaseRewardView::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("singlePositionOffset", singlePositionOffset);
    fields.Value("fromLootboxPositionOffset", fromLootboxPositionOffset);
    fields.Required("rewardContainer", rewardContainer);
    fields.Required("animator", animator);
    fields.Value("rewardAppearingEffects", rewardAppearingEffects);
    fields.Value("rewardIdleEffects", rewardIdleEffects);
    fields.Value("rewardDisappearingEffects", rewardDisappearingEffects);
    fields.Value("fromLootboxRewardAppearingEffects", fromLootboxRewardAppearingEffects);
    fields.Value("fromLootboxRewardIdleEffects", fromLootboxRewardIdleEffects);
    fields.Value("fromLootboxRewardDisappearingEffects", fromLootboxRewardDisappearingEffects);
    fields.Operation("OnAnimationStateEnd", &BaseRewardView::OnAnimationStateEnd);
}

void BaseRewardView::Created() { animator->keepStateOnDisable = true; }

void BaseRewardView::OnOpenPrepare() {
    // Set on every open, since the same pooled view may serve a single reward now and one from a
    // box next time.
    rewardContainer->SetLocalPosition(fromLootbox ? fromLootboxPositionOffset : singlePositionOffset);
}

// Subclasses call this from OnStateEnter; BaseRewardView does not do it for them. A reward from a
// box and a single one have separate clips and effect groups, chosen by fromLootbox.
void BaseRewardView::PlayStateAnimation(AnimationState state) {
    const bool box = fromLootbox;
    switch (state) {
        case AnimationState::In:
            animator->Play(box ? "FromLootboxIn" : "SimpleIn", 0, 0);
            // An update of zero time brings the animator into the state just played without moving
            // the clip forward, so the view does not wait for the next regular update to take its
            // pose.
            animator->Update(0);
            PlayEffects(box ? fromLootboxRewardAppearingEffects : rewardAppearingEffects);
            break;
        // The appearing effects are not stopped on entering Idle and may run on into it; Out is
        // the step that stops them.
        case AnimationState::Idle:
            animator->Play(box ? "FromLootboxIdle" : "SimpleIdle", 0, 0);
            animator->Update(0);
            PlayEffects(box ? fromLootboxRewardIdleEffects : rewardIdleEffects);
            break;
        case AnimationState::Out:
            // Stops the groups of both variants, so it does not matter which one was started. The
            // disappearing effects are left out because one of those groups is played below.
            for (auto* e : {&rewardAppearingEffects, &rewardIdleEffects, &fromLootboxRewardAppearingEffects,
                            &fromLootboxRewardIdleEffects})
                StopEffects(*e);
            animator->Play(box ? "FromLootboxOut" : "SimpleOut", 0, 0);
            animator->Update(0);
            PlayEffects(box ? fromLootboxRewardDisappearingEffects : rewardDisappearingEffects);
            break;
        case AnimationState::None: break;
    }
}

void BaseRewardView::StopAllEffects() {
    for (auto* e :
         {&rewardAppearingEffects, &rewardIdleEffects, &rewardDisappearingEffects, &fromLootboxRewardAppearingEffects,
          &fromLootboxRewardIdleEffects, &fromLootboxRewardDisappearingEffects})
        StopEffects(*e);
}

void BaseRewardView::Clear() {
    // The state is played only on an active object. The base call comes after it and resets the
    // reward, the state and fromLootbox, so code in an override that follows this Clear can no
    // longer read them.
    if (Object().ActiveInHierarchy()) animator->Play("None", 0, 0);
    AbstractRewardView::Clear();
}

// ---- sprite views ----

void BaseRewardSpriteView::Describe(Fields& fields) {
    BaseRewardView::Describe(fields);
    fields.Required("rewardSprite", rewardSprite);
    fields.Required("countText", countText);
    fields.Required("header", header);
}

void BaseRewardSpriteView::Clear() {
    BaseRewardView::Clear();
    // The picture has to be emptied here: the OnOpenPrepare overrides leave the sprite alone when
    // they find no visual, and the previous reward's picture would otherwise show.
    rewardSprite->SetSprite(nullptr);
    header->SetText("");
    countText->SetText("");
    StopEffects(rewardAppearingEffects);
    StopEffects(rewardIdleEffects);
}

void BaseRewardSpriteView::SetCount(std::uint32_t count, bool isNotToken) {
    countText->SetText(std::string(1, isNotToken ? 'x' : '+') + LocalizationManager::FormatNumericValue(count));
}

void TokenRewardSpriteView::OnOpenPrepare() {
    BaseRewardView::OnOpenPrepare();
    // The token must be set in the model; it is read without a check, so this view may only be
    // opened with a token reward.
    const SvConfigGame::Token& token = *currentRewardModel.TokenReward;
    const auto visuals = UiConfigs::RewardSprites(GetScene().GetResources());
    // Without a visuals table or an entry for this token type, the sprite stays empty and the
    // count still shows.
    if (const auto* visual = visuals ? visuals->GetTokenVisual(token.tokentypeid()) : nullptr)
        rewardSprite->SetSprite(visual->iconBig);
    SetCount(token.count(), false);
    header->SetText("");
}

void AvatarRewardSpriteView::OnOpenPrepare() {
    BaseRewardView::OnOpenPrepare();
    // A built-in picture: delivered at once, and uses are not counted.
    const auto key = Game::avatarsController && currentRewardModel.AvatarReward
                         ? Game::avatarsController->GetAvatarBuiltinKey(currentRewardModel.AvatarReward->id(), false)
                         : std::nullopt;
    // There is no key when the controller is absent, the model holds no avatar, or the avatar has
    // no built-in key. The picture then stays empty and the heading is still set.
    if (key)
        Game::avatarsController->LoadAvatar(*key,
                                            [sprite = rewardSprite](const std::shared_ptr<ITextureProvider>& picture) {
                                                // The callback holds its own reference to the image
                                                // and not the view, and checks it before use, so an
                                                // image that is gone is skipped.
                                                if (sprite && picture && picture->GetSprite())
                                                    sprite->SetSprite(picture->GetSprite());
                                            });
    countText->SetText("");
    header->SetText(LocalizationManager::Instance()->Get(NewAvatarKey));
}

void BoosterRewardSpriteView::OnOpenPrepare() {
    BaseRewardView::OnOpenPrepare();
    // One of the two boosters must be set. The active one wins if both are; when it is empty, the
    // passive one is read without a check.
    const std::uint32_t count = currentRewardModel.ActiveBoosterReward
                                    ? currentRewardModel.ActiveBoosterReward->count()
                                    : currentRewardModel.PassiveBoosterReward->count();
    SetCount(count, true);
    header->SetText("");
    // The booster's picture and name from the boosters' visuals; without one the count shows alone.
    const bool active = currentRewardModel.ActiveBoosterReward.has_value();
    // Picked by the same rule as the count, so id and count belong to the same booster. The flag
    // is passed along with the id to say which kind is meant.
    const std::uint32_t boosterId = active ? currentRewardModel.ActiveBoosterReward->boosterid()
                                           : currentRewardModel.PassiveBoosterReward->boosterid();
    const auto visual =
        IRewardVisuals::installed ? IRewardVisuals::installed->GetBooster(boosterId, active) : std::nullopt;
    if (!visual) return;
    rewardSprite->SetSprite(visual->Icon);
    // An empty name key keeps the heading cleared above instead of looking up an empty string.
    if (!visual->NameKey.empty()) header->SetText(LocalizationManager::Instance()->Get(visual->NameKey));
}

// ---- 3D views ----

void DeviceRewardView::Describe(Fields& fields) {
    BaseRewardView::Describe(fields);
    fields.Required("deviceSpawnAnchor", deviceSpawnAnchor);
    fields.Required("header", header);
}

void DeviceRewardView::OnStateEnter(AnimationState state) {
    // The device is made before the clip starts, so In begins with it in place. Idle and Out reuse
    // the same object.
    if (state == AnimationState::In) CreateDeviceView();
    PlayStateAnimation(state);
}

void DeviceRewardView::CreateDeviceView() {
    // Removes an earlier device first, even when no new one can be made, so the view holds at most
    // one.
    ClearDevice();
    const auto& grade = currentRewardModel.KitchenDeviceGrade;
    // Without a grade or installed visuals the clip still plays, with an empty anchor and the
    // heading as Clear left it.
    if (!grade || !IRewardVisuals::installed) return;
    const IRewardVisuals::Device device = IRewardVisuals::installed->CreateDevice(*grade, *deviceSpawnAnchor);
    if (!device.View) return;
    // The device on the reveal's picture, as the stage's camera draws it.
    StageFigure(*device.View);
    // From here on the view owns the device: ClearDevice destroys it through this reference.
    spawnedDevice = Ref<SceneObject>(*device.View);
    header->SetText(device.NameKey.empty() ? "" : LocalizationManager::Instance()->Get(device.NameKey));
}

void DeviceRewardView::ClearDevice() {
    if (SceneObject* made = spawnedDevice.Get()) made->Destroy();
    spawnedDevice = {};
}

// Runs both when the view is taken from the pool and when it goes back, so it has to work with no
// device made; ClearDevice checks for that.
void DeviceRewardView::Clear() {
    BaseRewardView::Clear();
    ClearDevice();
    StopAllEffects();
    header->SetText("");
}

void SkinRewardView::Describe(Fields& fields) {
    BaseRewardView::Describe(fields);
    fields.Required("skinSpawnAnchor", skinSpawnAnchor);
    fields.Value("cameraFireworks", cameraFireworks);
}

void SkinRewardView::OnStateEnter(AnimationState state) {
    if (state == AnimationState::In) {
        RemoveFigure();
        const auto& skin = currentRewardModel.SkinReward;
        // With no skin in the model, or no template for its id, no figure is made, but the
        // fireworks and the clip below go on as usual.
        const auto figureTemplate =
            skin ? CharacterPreviewTemplate(GetScene().GetResources(), skin->skinid()) : nullptr;
        SceneObject* made =
            figureTemplate ? GetScene().Instantiate(*figureTemplate, &skinSpawnAnchor->Object()) : nullptr;
        if (made) {
            // The chef on the reveal's picture, facing its camera, cheering.
            StageFigure(*made);
            // Position and scale are set explicitly, so the figure stands exactly on the anchor
            // whatever values its template carries.
            made->GetTransform().SetLocalPosition({0, 0, 0});
            made->GetTransform().SetLocalScale({1, 1, 1});
            figure = Ref<SceneObject>(*made);
            // Cheering is optional: a template without an IChefFigure component is still shown.
            if (IChefFigure* chef = made->GetComponent<IChefFigure>()) chef->PlayWinAnimation();
        }
    }
    // Fireworks belong to a skin shown on its own. They start with In, run on through Idle and are
    // stopped at Out; a skin from a box starts none.
    if (state == AnimationState::In && !fromLootbox) PlayFireworks();
    if (state == AnimationState::Out && !fromLootbox) StopFireworks();
    PlayStateAnimation(state);
}

// Set the camera before the view is opened: fireworks take their place when they are played, so a
// later change does not move them until the next Play.
void SkinRewardView::SetFireworksCamera(Camera* camera) {
    for (const auto& fireworks : cameraFireworks)
        if (auto* f = fireworks.Get()) f->SetCamera(camera);
}

void SkinRewardView::PlayFireworks() {
    for (const auto& fireworks : cameraFireworks)
        if (auto* f = fireworks.Get()) f->Play();
}

void SkinRewardView::StopFireworks() {
    for (const auto& fireworks : cameraFireworks)
        if (auto* f = fireworks.Get()) f->Stop();
}

void SkinRewardView::RemoveFigure() {
    if (SceneObject* made = figure.Get()) made->Destroy();
    figure = {};
}

void SkinRewardView::Clear() {
    BaseRewardView::Clear();
    StopAllEffects();
    // Not tied to fromLootbox, which the base Clear has already reset to false. This also ends
    // fireworks when the view is cleared before reaching Out.
    StopFireworks();
    RemoveFigure();
}

void BindedToCameraParticlesAnimationContainer::Describe(Fields& fields) {
    ParticlesAnimationContainer::Describe(fields);
    // Optional because Play has a second way of placing the system that needs no camera.
    fields.Optional("camera", camera);
    fields.Enum("bindToCorner", bindToCorner, CornerNames);
    fields.Value("zOffset", zOffset);
    fields.Value("top", top);
    fields.Value("bottom", bottom);
    fields.Value("left", left);
    fields.Value("right", right);
}

// Measures from the bottom left, with y growing upward. For a size of 1920 by 1080 and the default
// margins of 25, RightTop gives 1895, 1055 and LeftTop gives 25, 1055.
Vec2 BindedToCameraParticlesAnimationContainer::CornerPoint(Vec2 size) const {
    switch (bindToCorner) {
        case ScreenCorners::LeftBottom: return {left, bottom};
        case ScreenCorners::RightBottom: return {size.x - right, bottom};
        case ScreenCorners::LeftTop: return {left, size.y - top};
        case ScreenCorners::RightTop: return {size.x - right, size.y - top};
    }
    // Reached only by a value outside the enum, which is treated like LeftBottom.
    return {left, bottom};
}

void BindedToCameraParticlesAnimationContainer::Play() {
    if (ParticleSystem* system = particleSystem.Get()) {
        Transform& place = system->GetTransform();
        if (const Camera* view = camera.Get()) {
            const Vec4 rect = view->PixelRect();
            // The last two components of the rectangle are its width and height, which CornerPoint
            // takes as the size. They are read on each Play, so a changed screen size counts from
            // the next start.
            const Vec2 at = CornerPoint({rect.z, rect.w});
            place.SetPosition(view->ScreenToWorldPoint({at.x, at.y, zOffset}));
        } else if (const Graphics* graphics = Graphics::Of(GetScene())) {
            const Vec2 at = CornerPoint(graphics->screen.Size());
            // Here pixels are used directly as world coordinates, and the system keeps its own
            // depth because zOffset applies only to a camera.
            place.SetPosition({at.x, at.y, place.Position().z});
        }
    }
    // Comes after the placement, so the particles start from the corner and not from the old
    // position. It is called even when no particle system is set.
    ParticlesAnimationContainer::Play();
}

void RewardAnimatorListener::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Operation("OpenRewardFinishedAnimationEvent", &RewardAnimatorListener::OpenRewardFinishedAnimationEvent);
    fields.Operation("ConvertToGoldStartedAnimationEvent", &RewardAnimatorListener::ConvertToGoldStartedAnimationEvent);
    fields.Operation("ConvertToGoldFinishedAnimationEvent",
                     &RewardAnimatorListener::ConvertToGoldFinishedAnimationEvent);
    fields.Operation("SwitchToGoldContainerAnimationEvent",
                     &RewardAnimatorListener::SwitchToGoldContainerAnimationEvent);
    fields.Operation("FlipSkinCardAnimationEvent", &RewardAnimatorListener::FlipSkinCardAnimationEvent);
    fields.Operation("RotateSkinCardAnimationEvent", &RewardAnimatorListener::RotateSkinCardAnimationEvent);
}

}  // namespace Zestory

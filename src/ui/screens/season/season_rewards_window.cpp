/*
 * Fills the season pass window from the season model and runs its highlight. Init stores the model
 * and the controller; UpdateWindow then takes a pooled row for each tier, fills its two reward
 * cells and, in the same pass over the tiers, works out which reward to highlight, where to scroll
 * and how full the token bar is. A press on a cell sends the reward's id up through its row to the
 * window, and the window's next Enabled uses it to play the collected clip. While a reward is
 * highlighted, a glow repeats through Update and two animator callbacks. Close hands the rows back
 * to the pool.
 */
#include "ui/screens/season/season_rewards_window.h"

#include <algorithm>
#include <cmath>

#include "base/format.h"
#include "configs/booster_configs.h"
#include "core/config_manager.h"
#include "core/game.h"
#include "core/localization_manager.h"
#include "engine/animation/clip_player.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/text/text.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "meta/season/season_actions.h"
#include "meta/season/season_model.h"
#include "meta/timers/timer_manager.h"
#include "ui/core/tooltip_manager.h"
#include "ui/core/ui_manager.h"
#include "ui/screens/rewards/reward_visuals.h"
#include "ui/widgets/counter_animator.h"
#include "ui/widgets/flying_items.h"
#include "ui/widgets/object_fly_module.h"
#include "ui/widgets/progress_bars.h"
#include "ui/widgets/scroll_views.h"
#include "ui/widgets/tooltips.h"

namespace Zestory {

ZESTORY_COMPONENT(SeasonRewardItem);
ZESTORY_COMPONENT(SeasonTierRewardsItem);
ZESTORY_COMPONENT(SeasonRewardsWindow);

namespace {

using Meta::Season::SeasonModel;
using Meta::Season::SeasonTierModel;
// Opacity of a reward that is already taken; other cells are drawn at 1.
constexpr float CollectedAlpha = 0.6f;
// Where the highlight cap of tier 1 stands on the token bar.
constexpr float HighlightCapStart = 271;
// Sideways offset of a row's highlight towards the waiting reward: x becomes -20 for the extra
// reward and 20 for the free one.
constexpr float HighlightShift = 20;
// Shared by the token bar and the row's own bar. When the highlight moves to another tier they run
// one after the other, so the cell lights up after 0.5 + 0.5 = 1.
constexpr float HighlightBarTime = 0.5f;
constexpr const char* SeasonFinishedKey = "season_finished";

const LocalizationManager& Loc() { return *LocalizationManager::Instance(); }

bool IsExtra(pdatalegacy::SeasonTierRewardType type) { return type == pdatalegacy::SeasonTierRewardTypeExtra; }

}  // namespace

// ---- one reward ----

void SeasonRewardItem::NamedSprite::Describe(Fields& fields) {
    fields.Value("name", name);
    fields.Optional("sprite", sprite);
}

// The code uses the Required references without a check, while the Optional stateAnimation is
// tested before each use, so a cell without clips still works and just changes state at once.
void SeasonRewardItem::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("emojiBackgroundImage", emojiBackgroundImage);
    fields.Required("avatarShadowImage", avatarShadowImage);
    fields.Required("skinContainer", skinContainer);
    fields.Required("skinImage", skinImage);
    fields.Required("rewardImage", rewardImage);
    fields.Required("skinNameText", skinNameText);
    fields.Required("rewardCountText", rewardCountText);
    fields.Required("rewardCanvasGroup", rewardCanvasGroup);
    fields.Required("highlightContainer", highlightContainer);
    fields.Required("collectedContainer", collectedContainer);
    fields.Required("tooltipAnchor", tooltipAnchor);
    fields.Optional("stateAnimation", stateAnimation);
    fields.Value("sprites", sprites);
    fields.Value("rewardAvatarScale", rewardAvatarScale);
    fields.Value("rewardTokenScale", rewardTokenScale);
    fields.Value("rewardChestScale", rewardChestScale);
    fields.Operation("CollectReward", &SeasonRewardItem::CollectReward);
}

// The first entry with the name wins. Null when there is none, which ShowImage turns into a hidden
// picture.
std::shared_ptr<const Sprite> SeasonRewardItem::SpriteNamed(const std::string& name) const {
    for (const auto& named : sprites)
        if (named.name == name) return named.sprite;
    return nullptr;
}

// The sprite is moved away in the second step, so the test for an empty picture has to ask the
// image and not the parameter.
void SeasonRewardItem::ShowImage(std::shared_ptr<const Sprite> sprite, const Vec3& scale) {
    rewardImage->GetTransform().SetLocalScale(scale);
    rewardImage->SetSprite(std::move(sprite));
    rewardImage->Object().SetActive(rewardImage->GetSprite() != nullptr);
}

// Cells live in pooled rows and are filled again and again, so the highlight, the scale, the
// collected mark and the opacity are all set here whatever the last use left behind. The
// controller is kept as a plain pointer and must outlive the cell's use of it.
void SeasonRewardItem::Init(const std::optional<pdatalegacy::SeasonTierReward>& reward,
                            ISeasonControllerActions& actions) {
    tierReward = reward;
    seasonControllerActions = &actions;
    highlightContainer->SetActive(false);
    GetTransform().SetLocalScale({1, 1, 1});
    const bool collected = reward && reward->iscollected();
    collectedContainer->SetActive(collected);
    rewardCanvasGroup->SetAlpha(collected ? CollectedAlpha : 1.0f);
    // An empty record has empty lists for every kind of reward, so a tier without this reward goes
    // through the same path and ends with everything switched off.
    InitReward(reward ? reward->reward() : pdatalegacy::SeasonReward(), collected);
}

// Switches every part off first, then lets each kind present in the reward turn its own parts on.
// The checks are not exclusive: a reward holding both tokens and chests ends with the chest's
// picture and the chest's count. Only the first entry of each kind is shown.
void SeasonRewardItem::InitReward(const pdatalegacy::SeasonReward& reward, bool collected) {
    emojiBackgroundImage->SetActive(false);
    avatarShadowImage->SetActive(false);
    skinContainer->SetActive(false);
    rewardImage->Object().SetActive(false);
    rewardImage->GetTransform().SetLocalScale({1, 1, 1});
    std::uint32_t count = 0;
    // Each later kind takes the picture over from the earlier ones. Avatars, emoji and skins show
    // their own picture; the cell's own list stands in where the game has none loaded.
    ISeasonControllerActions* actions = seasonControllerActions;
    if (!reward.avatars().empty()) {
        std::shared_ptr<const Sprite> avatar = actions ? actions->GetAvatarSprite(reward.avatars(0).id()) : nullptr;
        ShowImage(avatar ? avatar : SpriteNamed("avatar"), rewardAvatarScale);
        // The shadow belongs to a reward still to be taken; ShowCollectedState hides it too when
        // the reward is taken while the cell is on screen.
        avatarShadowImage->SetActive(!collected);
    }
    if (!reward.emoji().empty()) {
        emojiBackgroundImage->SetActive(true);
        std::shared_ptr<const Sprite> emoji = actions ? actions->GetEmojiSprite(reward.emoji(0).id()) : nullptr;
        // Emoji have no scale of their own and keep the current one, which is 1 from the reset
        // above unless an avatar has just set its own.
        ShowImage(emoji ? emoji : SpriteNamed("emoji"), rewardImage->GetTransform().LocalScale());
    }
    if (!reward.skins().empty()) {
        skinContainer->SetActive(true);
        std::shared_ptr<const Sprite> skin = actions ? actions->GetSkinSprite(reward.skins(0).skinid()) : nullptr;
        // Skins have a separate image, so rewardImage stays hidden unless another kind in the same
        // reward has turned it on.
        skinImage->SetSprite(skin ? skin : SpriteNamed("skin"));
        const auto* skins = Game::configs ? Game::configs->Get<Configs::SkinsConfigEntity>() : nullptr;
        const std::string key = skins && skins->Config() ? skins->GetSkinLocKey(reward.skins(0).skinid()) : "";
        skinNameText->SetText(Loc().Get(key));
    }
    if (!reward.tokens().empty()) {
        ShowImage(SpriteNamed("season_token_" + reward.tokens(0).tokentypeid()), rewardTokenScale);
        count = reward.tokens(0).count();
    }
    if (!reward.chests().empty()) {
        // The chest type's own picture of the reward sprites, else the cell's own chest.
        const int type = int(reward.chests(0).chesttype());
        std::shared_ptr<const Sprite> picture =
            IRewardVisuals::installed ? IRewardVisuals::installed->GetChestSprite(type) : nullptr;
        ShowImage(picture ? picture : SpriteNamed("chest"), rewardChestScale);
        count = reward.chests(0).count();
    }
    // Runs after all the kinds, so the size follows the picture that won. The scale set with that
    // picture then applies on top of its native size.
    if (rewardImage->GetSprite()) rewardImage->SetNativeSize();
    rewardCountText->SetText(Format("<size=32>x</size>{0}", std::int64_t(count)));
    // Kinds without an amount leave the count at 0, and a single item needs no "x1", so the text
    // appears from 2 upwards.
    rewardCountText->Object().SetActive(count > 1);
}

// Does nothing before Init or in a cell without a reward.
void SeasonRewardItem::CollectReward() {
    if (!tierReward || !seasonControllerActions) return;
    // Raised before the controller acts, so the window already holds the id if the action leads to
    // the window being disabled, refilled or enabled again.
    TierRewardCollectedEvent.Raise(tierReward->id());
    seasonControllerActions->CollectReward(*tierReward, tooltipAnchor.Get());
}

// Called when the row's highlight bar has run its course. The next Init switches the container off
// again.
void SeasonRewardItem::Highlight() {
    highlightContainer->SetActive(true);
    if (stateAnimation) stateAnimation->Play(AnimationAvailableState);
}

// Changes the cell in place, without filling it again. The opacity is left as Init set it.
void SeasonRewardItem::ShowCollectedState() {
    avatarShadowImage->SetActive(false);
    collectedContainer->SetActive(true);
    if (stateAnimation) stateAnimation->Play(AnimationCollectedState);
}

// Notes whether the collected clip is being cut off, because Enabled can no longer tell once the
// cell has been switched off.
void SeasonRewardItem::Disabled() {
    isCollectedAnimationPlaying = stateAnimation && stateAnimation->IsPlaying(AnimationCollectedState);
}

void SeasonRewardItem::Enabled() {
    if (!isCollectedAnimationPlaying || !stateAnimation) return;
    // A cell never stays half-way through its collected clip.
    isCollectedAnimationPlaying = false;
    // Play selects the clip, normalized time 1 moves it to its end, and Sample applies that pose
    // at once instead of on a later frame, so the clip is not seen starting over.
    stateAnimation->Play(AnimationCollectedState);
    if (ClipState* state = stateAnimation->State(AnimationCollectedState)) state->SetNormalizedTime(1);
    stateAnimation->Sample();
}

// ---- one tier ----

void SeasonTierRewardsItem::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("tierNumberText", tierNumberText);
    fields.Required("tierTokenCountText", tierTokenCountText);
    fields.Required("extraRewardLockContainer", extraRewardLockContainer);
    fields.Required("extraReward", extraReward);
    fields.Required("defaultReward", defaultReward);
    fields.Required("highlightContainer", highlightContainer);
    fields.Required("highlightProgressContainer", highlightProgressContainer);
    fields.Required("highlightProgressAnimator", highlightProgressAnimator);
    fields.Optional("extraRewardButtonScaler", extraRewardButtonScaler);
    fields.Optional("defaultRewardButtonScaler", defaultRewardButtonScaler);
}

// Keeps copies of both records for the window, which compares their ids in its Enabled. Because
// they are copies, a later change in the model reaches the row only through another Init.
void SeasonTierRewardsItem::Init(std::uint32_t tierNumber, const SeasonTierModel& tierModel,
                                 ISeasonControllerActions& actions) {
    ExtraRewardRecord = tierModel.ExtraReward;
    DefaultRewardRecord = tierModel.DefaultReward;
    tierNumberText->SetText(std::to_string(tierNumber));
    tierTokenCountText->SetText(std::to_string(tierModel.ThresholdProgress()));
    // The lock also shows when the tier has no extra reward at all, not only when the reward is
    // still locked.
    extraRewardLockContainer->SetActive(!(tierModel.ExtraReward && tierModel.ExtraReward->isunlocked()));
    extraReward->Init(tierModel.ExtraReward, actions);
    defaultReward->Init(tierModel.DefaultReward, actions);
    highlightProgressAnimator->Object().SetActive(false);
}

// The bar object's own active flag doubles as the state: Init clears it and Highlight sets it.
// Inactive parents do not change the answer.
bool SeasonTierRewardsItem::IsHighlighted() const { return highlightProgressAnimator->Object().ActiveSelf(); }

// Runs the row's bar from 0 to 1 and lights up the cell only when the bar is done. The shift and
// the pivot depend on the side, since one highlight serves both rewards.
void SeasonTierRewardsItem::Highlight(pdatalegacy::SeasonTierRewardType rewardType) {
    const bool extra = IsExtra(rewardType);
    highlightProgressAnimator->Object().SetActive(true);
    Vec2 at = highlightContainer->AnchoredPosition();
    at.x = extra ? -HighlightShift : HighlightShift;
    highlightContainer->SetAnchoredPosition(at);
    // The pivot sits on the right edge for the extra reward on the left and on the left edge for
    // the free one, so that scaling starts from the middle of the row and goes outwards.
    highlightProgressContainer->SetPivot(extra ? Vec2{1, 0.5f} : Vec2{0, 0.5f});
    highlightProgressAnimator->SetValue(0);
    SeasonRewardItem& cell = extra ? *extraReward : *defaultReward;
    highlightProgressAnimator->Animate(0, 1, HighlightBarTime, Callback<>(cell, [&cell] { cell.Highlight(); }));
}

void SeasonTierRewardsItem::ShowCollectState(pdatalegacy::SeasonTierRewardType rewardType) {
    (IsExtra(rewardType) ? *extraReward : *defaultReward).ShowCollectedState();
}

Vec3 SeasonTierRewardsItem::DefaultRewardPosition() const { return defaultReward->GetTransform().Position(); }

void SeasonTierRewardsItem::Enabled() {
    for (SeasonRewardItem* cell : {extraReward.Get(), defaultReward.Get()}) {
        // Removing first keeps a single subscription per cell however often the row is enabled; a
        // double one would raise the row's event twice for one press.
        cell->TierRewardCollectedEvent.Remove(*this, &SeasonTierRewardsItem::Relay);
        cell->TierRewardCollectedEvent.Add(*this, &SeasonTierRewardsItem::Relay);
    }
}

void SeasonTierRewardsItem::Disabled() {
    for (SeasonRewardItem* cell : {extraReward.Get(), defaultReward.Get()})
        if (cell) cell->TierRewardCollectedEvent.Remove(*this, &SeasonTierRewardsItem::Relay);
}

// A row can go back to the pool in the middle of a button's press animation; without the reset the
// next user would get a button at the wrong size.
void SeasonTierRewardsItem::OnReturnToPull() {
    for (ButtonScaler* scaler : {extraRewardButtonScaler.Get(), defaultRewardButtonScaler.Get()})
        if (scaler) scaler->ResetAnimation();
}

// ---- the window ----

void SeasonRewardsWindow::Describe(Fields& fields) {
    BaseWindow::Describe(fields);
    fields.Required("starPassNotActiveContainer", starPassNotActiveContainer);
    fields.Required("starPassLockedContainer", starPassLockedContainer);
    fields.Required("starPassPurchasedContainer", starPassPurchasedContainer);
    fields.Required("starPassActiveContainer", starPassActiveContainer);
    fields.Required("titleText", titleText);
    fields.Required("timerText", timerText);
    fields.Required("tokenProgressText", tokenProgressText);
    fields.Required("tokenRewardProgressAnimator", tokenRewardProgressAnimator);
    fields.Required("tokenRewardProgressContainer", tokenRewardProgressContainer);
    fields.Required("tokenRewardProgressHighlightCap", tokenRewardProgressHighlightCap);
    fields.Value("tokenRewardProgressOffset", tokenRewardProgressOffset);
    fields.Required("tokenRewardTooltipAnchor", tokenRewardTooltipAnchor);
    fields.Required("glowRewardRectTransform", glowRewardRectTransform);
    fields.Required("glowProgressAnimator", glowProgressAnimator);
    fields.Required("glowRewardAnimator", glowRewardAnimator);
    fields.Value("glowShowInterval", glowShowInterval);
    fields.Value("glowRewardEndPosition", glowRewardEndPosition);
    fields.Required("rewardScrollRect", rewardScrollRect);
    fields.Required("rewardViewport", rewardViewport);
    fields.Required("rewardContainer", rewardContainer);
    fields.Required("rewardFooterContainer", rewardFooterContainer);
    fields.Value("rewardHeight", rewardHeight);
    fields.Required("extraTopBackgroundContainer", extraTopBackgroundContainer);
    fields.Required("defaultTopBackgroundContainer", defaultTopBackgroundContainer);
    fields.Required("backgroundStarsContainer", backgroundStarsContainer);
    fields.Required("backgroundStarsTemplate", backgroundStarsTemplate);
    fields.Value("backgroundStarsHeight", backgroundStarsHeight);
    fields.Optional("callToActionAnimation", callToActionAnimation);
    fields.Optional("flyingSeasonTokens", flyingSeasonTokens);
    fields.Operation("BuyStarPass", &SeasonRewardsWindow::BuyStarPass);
    fields.Operation("OpenTokenRewardsTooltip", &SeasonRewardsWindow::OpenTokenRewardsTooltip);
    fields.Operation("Close", &SeasonRewardsWindow::CloseButton);
}

void SeasonRewardsWindow::Created() {
    BaseWindow::Created();
    if (flyingSeasonTokens) flyingSeasonTokens->FlyingFinishedEvent.Add(*this, &SeasonRewardsWindow::OnTokensArrived);
}

// Only stores the data and the title; the list is built by UpdateWindow, which does nothing until
// a model is set. Both arguments are kept as plain pointers and must stay alive while the window
// uses them.
void SeasonRewardsWindow::Init(const SeasonModel& model, ISeasonControllerActions& actions,
                               std::uint32_t scrollToTier) {
    seasonModel = &model;
    seasonControllerActions = &actions;
    scrollToTierNumber = scrollToTier;
    ForcedClosing = false;
    titleText->SetText(Loc().Get(model.NameKey()));
    // The template itself is the first star tile. UpdateBackgroundHeight relies on it being at
    // index 0 and does no tiling while the list is empty.
    if (backgroundStarsItems.empty()) backgroundStarsItems.push_back(backgroundStarsTemplate);
    if (callToActionAnimation) callToActionAnimation->SetActive(false);
}

// Linear around the middle tier, then limited to 0..1. With 10 tiers, tier 5 gives 0.5 and tier 10
// gives 0.5 + 0.1 * 5 = 1. With 7 tiers the step is 0.09, so tier 7 gives 0.5 + 0.09 * 3.5 =
// 0.815.
float SeasonRewardsWindow::ScrollPosition(std::size_t tierCount, std::uint32_t scrollToTier) {
    const float step = tierCount % 2 == 1 ? 0.09f : 0.1f;
    return std::clamp(0.5f + step * (float(scrollToTier) - float(tierCount) * 0.5f), 0.0f, 1.0f);
}

float SeasonRewardsWindow::TokenBarValue() const { return tokenRewardProgressAnimator->Value(); }

// Rebuilds everything shown from the model. The old highlight has to be dropped before
// UpdateRewards, which sets it only if some reward is waiting, and the scroll position comes last
// because UpdateRewards may choose the tier to scroll to.
void SeasonRewardsWindow::UpdateWindow() {
    if (!seasonModel) return;
    const SeasonModel& model = *seasonModel;
    if (!model.Active()) timerText->SetText(Loc().Get(SeasonFinishedKey));
    const bool pass = model.StarPassUnlocked();
    // Two pairs, each showing one of its containers. Without the pass in a running season,
    // NotActive and Purchased show; without it in a finished season, Active and Locked; with the
    // pass, Active and Purchased in either case.
    starPassNotActiveContainer->SetActive(!pass && model.Active());
    starPassActiveContainer->SetActive(!(!pass && model.Active()));
    starPassLockedContainer->SetActive(!pass && !model.Active());
    starPassPurchasedContainer->SetActive(!(!pass && !model.Active()));
    tokenRewardProgressHighlightCap->Object().SetActive(false);
    glowProgressAnimator->Object().SetActive(false);
    glowRewardAnimator->Object().SetActive(false);
    highlightTier.reset();
    UpdateRewards();
    rewardScrollRect->SetVerticalNormalizedPosition(ScrollPosition(model.Tiers().size(), scrollToTierNumber));
}

// The subscription is dropped before the row is released, as the pool may hand the same row to
// another use, whose presses must not reach this window.
void SeasonRewardsWindow::ClearRewardItems() {
    UiPoolManager* pool = Game::uiManager ? Game::uiManager->UIPool() : nullptr;
    for (const auto& row : rewardItems) {
        if (!row) continue;
        row->TierRewardCollectedEvent.Remove(*this, &SeasonRewardsWindow::TierRewardCollected);
        if (pool) pool->ReleaseElement(*row);
    }
    rewardItems.clear();
}

// Goes through the tiers from the highest down, the order in which they stand in the list. Needs
// both the model and the controller, which Init sets together. Without a pool no row is made, and
// the tiers are left out of the sums as well.
void SeasonRewardsWindow::UpdateRewards() {
    ClearRewardItems();
    const SeasonModel& model = *seasonModel;
    const auto& tiers = model.Tiers();
    std::uint32_t next = model.MaxProgress(), reached = 0, reachedCount = 0;
    UiPoolManager* pool = Game::uiManager ? Game::uiManager->UIPool() : nullptr;
    for (std::size_t i = tiers.size(); i-- > 0;) {
        const SeasonTierModel& tier = tiers[i];
        auto* row = pool ? pool->GetElement<SeasonTierRewardsItem>(&rewardContainer->Object()) : nullptr;
        if (!row) continue;
        row->TierRewardCollectedEvent.Remove(*this, &SeasonRewardsWindow::TierRewardCollected);
        row->TierRewardCollectedEvent.Add(*this, &SeasonRewardsWindow::TierRewardCollected);
        const auto number = std::uint32_t(i + 1);
        row->Init(number, tier, *seasonControllerActions);
        // Visited from the top: the lowest tier with something to take wins.
        if (tier.ExtraRewardAvailable() || tier.DefaultRewardAvailable())
            highlightTier = HighlightTier{Ref<SeasonTierRewardsItem>(*row),
                                          tier.ExtraRewardAvailable() ? pdatalegacy::SeasonTierRewardTypeExtra
                                                                      : pdatalegacy::SeasonTierRewardTypeDefault,
                                          number};
        // Going down, `next` ends as the threshold of the lowest tier whose free reward is not
        // available, while `reached` keeps that of the highest available one, the first met. With
        // thresholds 10 to 50 and tiers 1 and 2 available, next is 30, reached is 20 and
        // reachedCount is 2.
        if (!(tier.DefaultReward && tier.DefaultReward->isavailable())) {
            next = tier.ThresholdProgress();
        } else {
            if (reachedCount == 0) reached = tier.ThresholdProgress();
            ++reachedCount;
        }
        rewardItems.push_back(Ref<SeasonTierRewardsItem>(*row));
    }
    // The rows have just been put into the same container, so the footer has to be moved behind
    // them again to stay at the bottom.
    rewardFooterContainer->Object().SetAsLastSibling();
    if (scrollToTierNumber == 0) scrollToTierNumber = highlightTier ? highlightTier->TierNumber : reachedCount;

    const std::uint32_t progress = std::min(model.Progress(), model.MaxProgress());
    const float full = float(rewardHeight) * float(tiers.size());
    tokenRewardProgressContainer->SetSizeWithCurrentAnchors(RectTransform::Axis2::Horizontal, full);
    // Whole rows for the tiers reached, then a share of the next one. With five rows of 220, 20
    // reached, 30 next and a progress of 25, that is 440 + 5 / 10 * 220 = 550 of 1100, so the bar
    // stands at 0.5 with no offset.
    float filled = float(rewardHeight) * float(reachedCount);
    // Two tiers at one threshold leave no span to share out.
    if (next != reached && next > reached)
        filled += float(std::max(progress, reached) - reached) / float(next - reached) * float(rewardHeight);
    // The offset applies only between thresholds; a progress exactly on the reached one fills the
    // bar to the row's full length.
    if (progress != reached) filled -= tokenRewardProgressOffset;
    UpdateTokenRewardProgress(filled, full);
    UpdateBackgroundHeight();
}

// Picks how the bar moves by the tier last highlighted. With none, as on a fresh opening, the bar
// jumps to its value. With the same tier it slides while the highlight shows at once. With another
// tier the highlight waits until the bar has arrived.
void SeasonRewardsWindow::UpdateTokenRewardProgress(float filled, float full) {
    const std::uint32_t previous = lastHighlightTierNumber;
    // Without a waiting reward the last number stays, so a later update still slides the bar;
    // Close sets it back to 0.
    if (highlightTier) lastHighlightTierNumber = highlightTier->TierNumber;
    const float value = full > 0 ? std::clamp(filled / full, 0.0f, 1.0f) : 0.0f;
    if (previous == 0) {
        tokenRewardProgressAnimator->SetValue(value);
        HighlightTierReward();
    } else if (highlightTier && highlightTier->TierNumber == previous) {
        tokenRewardProgressAnimator->Animate(tokenRewardProgressAnimator->Value(), value, HighlightBarTime);
        HighlightTierReward();
    } else {
        tokenRewardProgressAnimator->Animate(tokenRewardProgressAnimator->Value(), value, HighlightBarTime,
                                             Callback<>(*this, [this] { HighlightTierReward(); }));
    }
}

// May run from the bar's callback after the list has changed, so the highlight and its row are
// both checked again here.
void SeasonRewardsWindow::HighlightTierReward() {
    if (!highlightTier || !highlightTier->TierItem) return;
    const bool extra = IsExtra(highlightTier->RewardType);
    RectTransform& cap = *tokenRewardProgressHighlightCap;
    Vec3 at = cap.LocalPosition();
    // The bar is laid out along its own horizontal axis, so a tier's place in the list becomes an
    // x: tier 3 gives 2 * 220 + 271 = 711.
    at.x = float(highlightTier->TierNumber - 1) * float(rewardHeight) + HighlightCapStart;
    cap.SetLocalPosition(at);
    cap.SetPivot(extra ? Vec2{0.5f, 0} : Vec2{0.5f, 1});
    cap.Object().SetActive(true);
    highlightTier->TierItem->Highlight(highlightTier->RewardType);
    ResetGlowTimer();
}

void SeasonRewardsWindow::ResetGlowTimer() {
    glowTimer = 0;
    startGlowAnimation = true;
}

// Waits out the interval and starts the glow's first leg, towards the cap. Clearing the flag stops
// the count while the glow is under way; GlowDone sets it again.
void SeasonRewardsWindow::Update() {
    if (!startGlowAnimation) return;
    if (glowTimer >= glowShowInterval) {
        startGlowAnimation = false;
        glowProgressAnimator->Object().SetActive(true);
        glowProgressAnimator->Run(tokenRewardProgressHighlightCap->LocalPosition(),
                                  Callback<>(*this, [this] { GlowToReward(); }));
    }
    glowTimer += GetLoop().Time().deltaTime;
}

// Second leg, from the cap to the reward. If the highlight has gone meanwhile, the cycle ends here
// and the timer is not restarted.
void SeasonRewardsWindow::GlowToReward() {
    if (!highlightTier) return;
    const bool extra = IsExtra(highlightTier->RewardType);
    glowRewardRectTransform->SetPivot(extra ? Vec2{0.5f, 0} : Vec2{0.5f, 1});
    glowProgressAnimator->Object().SetActive(false);
    glowRewardAnimator->Object().SetActive(true);
    // The end position is given for the extra reward and negated for the free one, which lies on
    // the opposite side.
    glowRewardAnimator->Run(extra ? glowRewardEndPosition : -glowRewardEndPosition,
                            Callback<>(*this, [this] { GlowDone(); }));
}

void SeasonRewardsWindow::GlowDone() {
    glowRewardAnimator->Object().SetActive(false);
    ResetGlowTimer();
}

// Uses the number of rows made, so it has to run after the list is filled.
void SeasonRewardsWindow::UpdateBackgroundHeight() {
    const float viewport = rewardViewport->Size().y;
    const RectOffset* padding = nullptr;
    float top = 0;
    if (auto* layout = rewardContainer->Object().GetComponent<VerticalLayoutGroup>()) {
        padding = &layout->padding;
        top = padding->top;
    }
    const float content = rewardFooterContainer->Size().y + float(rewardHeight) * float(rewardItems.size()) + top;
    if (viewport > content) {
        // A short list leaves a gap above it, which the two top backgrounds cover with one row to
        // spare: a viewport of 1500 over a content of 1200 gives 300 + 220 = 520.
        const float height = viewport - content + float(rewardHeight);
        extraTopBackgroundContainer->SetSizeWithCurrentAnchors(RectTransform::Axis2::Vertical, height);
        defaultTopBackgroundContainer->SetSizeWithCurrentAnchors(RectTransform::Axis2::Vertical, height);
    }
    const float b = std::max(viewport, content);
    backgroundStarsContainer->SetSizeWithCurrentAnchors(RectTransform::Axis2::Vertical, b);
    // A tile height of 0 would divide by zero below, and without the template there is nothing to
    // copy.
    if (backgroundStarsHeight == 0 || backgroundStarsItems.empty() || !backgroundStarsItems.front()) return;
    // One tile more than fits whole: a height of 1500 with tiles of 400 gives floor(1900 / 400) =
    // 4, starting at 0, 400, 800 and 1200.
    const auto wanted = std::size_t(std::floor((b + float(backgroundStarsHeight)) / float(backgroundStarsHeight)));
    Scene& scene = GetScene();
    const Vec3 origin = backgroundStarsTemplate->LocalPosition();
    while (backgroundStarsItems.size() < wanted) {
        SceneObject& copy = scene.Clone(backgroundStarsTemplate->Object(), &backgroundStarsContainer->Object());
        copy.GetTransform().SetLocalPosition(
            origin + Vec3{0, float(backgroundStarsHeight) * float(backgroundStarsItems.size()), 0});
        backgroundStarsItems.push_back(Ref<RectTransform>(*copy.GetRectTransform()));
    }
    // Tiles are kept once made. When the height shrinks, those starting above it are only hidden,
    // ready for a taller list.
    for (std::size_t k = 0; k < backgroundStarsItems.size(); ++k)
        if (backgroundStarsItems[k])
            backgroundStarsItems[k]->Object().SetActive(b >= float(k) * float(backgroundStarsHeight));
}

// A window marked for forced closing shuts at once, without animation and before it listens to the
// timer.
void SeasonRewardsWindow::OnOpen() {
    BaseWindow::OnOpen();
    if (ForcedClosing) {
        Close(false);
        return;
    }
    if (!seasonControllerActions) return;
    Meta::Timers::Timer& timer = seasonControllerActions->Timer();
    // Clearing this window's handlers first prevents double ones when it opens twice without a
    // close between.
    timer.UpdateTimeEvent.RemoveAll(*this);
    timer.EndTimeEvent.RemoveAll(*this);
    timer.UpdateTimeEvent.Add(*this, [this](std::int64_t left) { timerText->SetText(Loc().GetCommonCountdown(left)); });
    timer.EndTimeEvent.Add(*this, [this] { timerText->SetText(Loc().Get(SeasonFinishedKey)); });
}

// The timer belongs to the controller and its handlers capture this window, so they are removed
// here.
void SeasonRewardsWindow::OnClose() {
    startGlowAnimation = false;
    scrollToTierNumber = 0;
    if (seasonControllerActions) {
        Meta::Timers::Timer& timer = seasonControllerActions->Timer();
        timer.UpdateTimeEvent.RemoveAll(*this);
        timer.EndTimeEvent.RemoveAll(*this);
    }
    if (flyingSeasonTokens) flyingSeasonTokens->Stop();
    if (callToActionAnimation) callToActionAnimation->SetActive(false);
}

// Resets what must not carry over to the next opening: with the last highlighted tier at 0 the bar
// jumps to its value instead of sliding from an old one.
void SeasonRewardsWindow::Close(bool withAnimation) {
    ClearRewardItems();
    lastHighlightTierNumber = 0;
    tierRewardIdCollectedId = 0;
    BaseWindow::Close(withAnimation);
}

// Plays the collected clip for the reward last pressed. The rows hold copies of the records, so it
// plays only if they were filled again after the reward was marked collected. The id is cleared
// afterwards, so the clip does not repeat on the next enabling.
void SeasonRewardsWindow::Enabled() {
    BaseWindow::Enabled();
    if (!seasonModel || !seasonControllerActions) return;
    UpdateTokensCount(seasonModel->Progress());
    for (const auto& row : rewardItems) {
        if (!row) continue;
        const auto& extra = row->ExtraRewardRecord;
        const auto& free = row->DefaultRewardRecord;
        if (extra && extra->id() == tierRewardIdCollectedId && extra->iscollected())
            row->ShowCollectState(pdatalegacy::SeasonTierRewardTypeExtra);
        if (free && free->id() == tierRewardIdCollectedId && free->iscollected())
            row->ShowCollectState(pdatalegacy::SeasonTierRewardTypeDefault);
    }
    tierRewardIdCollectedId = 0;
}

// With new tokens to show, the number keeps its old value until they land and OnTokensArrived
// starts the count; otherwise it is set at once.
void SeasonRewardsWindow::UpdateTokensCount(std::uint32_t progress) {
    const std::uint32_t gained = seasonControllerActions ? seasonControllerActions->GetNewSeasonTokens() : 0;
    if (gained != 0 && flyingSeasonTokens) {
        flyingSeasonTokens->Run(gained);
    } else {
        tokenProgressText->Init(progress);
    }
}

void SeasonRewardsWindow::OnTokensArrived(int arrived) {
    // Only a value of 1 or less starts the count, so later arrivals do not start it over.
    if (arrived <= 1 && seasonModel) tokenProgressText->Run(seasonModel->Progress());
}

void SeasonRewardsWindow::BuyStarPass() {
    if (seasonModel && seasonControllerActions) seasonControllerActions->UnlockSeasonPass(seasonModel->ID());
}

void SeasonRewardsWindow::OpenTokenRewardsTooltip() {
    if (TooltipManager* tooltips = TooltipManager::Instance())
        tooltips->Show<SeasonRewardTokenTooltip>(*tokenRewardTooltipAnchor, tokenRewardTooltipAnchor.Get(),
                                                 TooltipAnchor::AnchorType::TopMiddle,
                                                 TooltipAnchor::AnchorYLineFilter::Any, false);
}

void SeasonRewardsWindow::PlayCallToActionOnSeasonPass() {
    if (!callToActionAnimation) return;
    // The object is switched on before its player is asked to play, as Init and OnClose leave it
    // switched off.
    callToActionAnimation->SetActive(true);
    if (auto* player = callToActionAnimation->GetComponent<ClipPlayer>()) player->Play();
}

}  // namespace Zestory

/*
 * Declares the window and the two components it is built from: a cell for one reward and a pooled
 * row holding two cells. Data goes down by Init, from the window to the row to the cells, each
 * keeping its own copy of the reward records. Presses come back up as events that carry only the
 * reward's id. The window must get its model and controller through Init before UpdateWindow can
 * build the list.
 */
#pragma once
// The season pass in full: a vertical list of tiers, the highest on top, each with its star-pass
// reward on the left and its free reward on the right, and a bar of season tokens running up the
// middle. A highlight and a glow point at the first reward waiting to be taken.

#include <cstdint>
#include <optional>
#include <vector>

#include "base/event.h"
#include "engine/scene/component.h"
#include "pdatalegacy/tavo/season.pb.h"
#include "ui/core/base_window.h"
#include "ui/core/ui_pool_manager.h"

namespace Zestory {

class ButtonScaler;
class CanvasGroup;
class ChangePositionAnimator;
class ClipPlayer;
class CounterAnimator;
class FlyingResources;
class ISeasonControllerActions;
class RectTransform;
class RubberScrollRect;
class ScaleProgress;
class SceneObject;
class Sprite;
class Text;
namespace UI {
class Image;
}
namespace Meta::Season {
class SeasonModel;
class SeasonTierModel;
}  // namespace Meta::Season

// One reward of a tier.
class SeasonRewardItem : public Component {
public:
    // Clip names played on stateAnimation; the collected one is also used to find out whether that
    // clip was cut off.
    static constexpr const char* AnimationAvailableState = "SeasonRewardAvailable";
    static constexpr const char* AnimationCollectedState = "SeasonRewardCollected";
    // The reward's picture by kind: "season_token_" and a token type; "chest", "avatar", "emoji"
    // and "skin" only where the game's atlases are not loaded.
    struct NamedSprite {
        std::string name;
        std::shared_ptr<const Sprite> sprite;
        void Describe(Fields& fields);
    };

    // Carries the reward's id, raised on a press before the controller is asked to collect.
    Event<std::uint32_t> TierRewardCollectedEvent;

    // Shows nothing without a reward.
    void Init(const std::optional<pdatalegacy::SeasonTierReward>& tierReward, ISeasonControllerActions& actions);
    // The cell's button.
    void CollectReward();
    void Highlight();
    void ShowCollectedState();

    const std::optional<pdatalegacy::SeasonTierReward>& TierReward() const { return tierReward; }
    Text& CountText() const { return *rewardCountText; }
    UI::Image& RewardImage() const { return *rewardImage; }
    void Describe(Fields& fields) override;

protected:
    void Enabled() override;
    void Disabled() override;

private:
    void InitReward(const pdatalegacy::SeasonReward& reward, bool collected);
    std::shared_ptr<const Sprite> SpriteNamed(const std::string& name) const;
    void ShowImage(std::shared_ptr<const Sprite> sprite, const Vec3& scale);

    Ref<SceneObject> emojiBackgroundImage, avatarShadowImage, skinContainer;
    Ref<UI::Image> skinImage, rewardImage;
    Ref<Text> skinNameText, rewardCountText;
    Ref<CanvasGroup> rewardCanvasGroup;
    Ref<SceneObject> highlightContainer, collectedContainer;
    Ref<RectTransform> tooltipAnchor;
    Ref<ClipPlayer> stateAnimation;
    std::vector<NamedSprite> sprites;
    // Scales applied on top of the picture's native size, one for each kind that sets its own.
    Vec3 rewardAvatarScale{0.66f, 0.66f, 0.66f};
    Vec3 rewardTokenScale{0.65f, 0.65f, 0.65f};
    Vec3 rewardChestScale{0.65f, 0.65f, 0.65f};
    // The cell's own copy; while it is empty, CollectReward does nothing.
    std::optional<pdatalegacy::SeasonTierReward> tierReward;
    // Not owned; null until the first Init.
    ISeasonControllerActions* seasonControllerActions = nullptr;
    // Set in Disabled and used up by the next Enabled, which then jumps to the end of the clip.
    bool isCollectedAnimationPlaying = false;
};

// One tier of the list, from the interface's pool.
class SeasonTierRewardsItem : public Component, public IPoolableUIElement {
public:
    // Passes on the event of either cell, so the window subscribes once per row. Cells are
    // connected only while the row is enabled.
    Event<std::uint32_t> TierRewardCollectedEvent;

    void Init(std::uint32_t tierNumber, const Meta::Season::SeasonTierModel& tierModel,
              ISeasonControllerActions& actions);
    void Highlight(pdatalegacy::SeasonTierRewardType rewardType);
    void ShowCollectState(pdatalegacy::SeasonTierRewardType rewardType);
    Vec3 DefaultRewardPosition() const;
    SeasonRewardItem& ExtraReward() const { return *extraReward; }
    SeasonRewardItem& DefaultReward() const { return *defaultReward; }
    bool IsHighlighted() const;

    int PreLoadSize() const override { return 20; }
    SceneObject& GetSceneObject() override { return Object(); }
    void OnGetFromPool() override {}
    void OnReturnToPull() override;
    void Describe(Fields& fields) override;

    // Copies taken in Init, which the window matches against the id of the reward last pressed.
    std::optional<pdatalegacy::SeasonTierReward> ExtraRewardRecord, DefaultRewardRecord;

protected:
    void Enabled() override;
    void Disabled() override;

private:
    void Relay(std::uint32_t rewardId) { TierRewardCollectedEvent.Raise(rewardId); }

    Ref<Text> tierNumberText, tierTokenCountText;
    Ref<SceneObject> extraRewardLockContainer;
    Ref<SeasonRewardItem> extraReward, defaultReward;
    Ref<RectTransform> highlightContainer, highlightProgressContainer;
    Ref<ScaleProgress> highlightProgressAnimator;
    Ref<ButtonScaler> extraRewardButtonScaler, defaultRewardButtonScaler;
};

// Holds the list, the highlight and the glow. The order of use is Init, then UpdateWindow, which
// may be repeated after each change in the model. Close gives the rows back, so the list has to be
// built again by UpdateWindow before the next showing.
class SeasonRewardsWindow : public BaseWindow {
public:
    struct HighlightTier {
        // Points at a pooled row, so it is tested before use and replaced whenever the list is
        // rebuilt.
        Ref<SeasonTierRewardsItem> TierItem;
        pdatalegacy::SeasonTierRewardType RewardType = pdatalegacy::SeasonTierRewardTypeDefault;
        // Counted from 1, the lowest tier; 0 stands for none.
        std::uint32_t TierNumber = 0;
    };

    // Set by the controller when the record changed into another season, a sealed one or none.
    bool ForcedClosing = false;

    // `scrollToTierNumber` 0: the first reward to take, else the last tier reached.
    void Init(const Meta::Season::SeasonModel& seasonModel, ISeasonControllerActions& actions,
              std::uint32_t scrollToTierNumber);
    void UpdateWindow() override;
    void OnOpen() override;
    void OnClose() override;
    void Close(bool withAnimation = false) override;
    void UpdateTokensCount(std::uint32_t progress);
    // Only remembers the id. The collected clip is played later, by Enabled.
    void TierRewardCollected(std::uint32_t tierRewardId) { tierRewardIdCollectedId = tierRewardId; }
    void BuyStarPass();
    void OpenTokenRewardsTooltip();
    void CloseButton() { Close(true); }
    void PlayCallToActionOnSeasonPass();
    // Starts the wait for the next glow from zero; used when a highlight appears and after each
    // finished glow.
    void ResetGlowTimer();

    // The list position for a tier count and the tier to show, 0 at the bottom.
    static float ScrollPosition(std::size_t tierCount, std::uint32_t scrollToTierNumber);
    const std::vector<Ref<SeasonTierRewardsItem>>& RewardItems() const { return rewardItems; }
    const std::optional<HighlightTier>& Highlighted() const { return highlightTier; }
    std::uint32_t ScrollToTierNumber() const { return scrollToTierNumber; }
    float TokenBarValue() const;
    std::size_t StarTileCount() const { return backgroundStarsItems.size(); }
    void Describe(Fields& fields) override;

protected:
    void Created() override;
    void Enabled() override;
    void Update() override;

private:
    void UpdateRewards();
    void ClearRewardItems();
    void UpdateTokenRewardProgress(float filled, float full);
    void HighlightTierReward();
    void GlowToReward();
    void GlowDone();
    void UpdateBackgroundHeight();
    void OnTokensArrived(int arrived);

    Ref<SceneObject> starPassNotActiveContainer, starPassLockedContainer, starPassPurchasedContainer,
        starPassActiveContainer;
    Ref<Text> titleText, timerText;
    Ref<CounterAnimator> tokenProgressText;
    Ref<ScaleProgress> tokenRewardProgressAnimator;
    Ref<RectTransform> tokenRewardProgressContainer, tokenRewardProgressHighlightCap, tokenRewardTooltipAnchor;
    float tokenRewardProgressOffset = 0;
    Ref<RectTransform> glowRewardRectTransform;
    Ref<ChangePositionAnimator> glowProgressAnimator, glowRewardAnimator;
    // Pause between two glows, counted in the frame's delta time.
    float glowShowInterval = 2;
    Vec3 glowRewardEndPosition{0, 60, 0};
    Ref<RubberScrollRect> rewardScrollRect;
    Ref<RectTransform> rewardViewport, rewardContainer, rewardFooterContainer;
    // Length of one tier, used for the token bar, the highlight cap and the content height alike,
    // so it has to agree with the real height of a row.
    std::uint32_t rewardHeight = 220;
    Ref<RectTransform> extraTopBackgroundContainer, defaultTopBackgroundContainer, backgroundStarsContainer;
    Ref<RectTransform> backgroundStarsTemplate;
    // Also the distance between star tiles; 0 turns the tiling off.
    std::uint32_t backgroundStarsHeight = 400;
    Ref<SceneObject> callToActionAnimation;
    Ref<FlyingResources> flyingSeasonTokens;

    // Highest tier first, so the index runs against the tier number: with 10 tiers, tier 10 is at
    // index 0.
    std::vector<Ref<SeasonTierRewardsItem>> rewardItems;
    // Index 0 is the template from the scene, the rest are its clones.
    std::vector<Ref<RectTransform>> backgroundStarsItems;
    // Neither the model nor the controller is owned; both are null until Init.
    const Meta::Season::SeasonModel* seasonModel = nullptr;
    ISeasonControllerActions* seasonControllerActions = nullptr;
    // Replaced by a computed tier when it is 0 as the list is built. That choice then holds for
    // later updates until Init or OnClose changes it.
    std::uint32_t scrollToTierNumber = 0;
    std::optional<HighlightTier> highlightTier;
    // Outlives a rebuild of the list, unlike highlightTier, so the bar can tell whether the
    // highlight has moved; 0 after Close.
    std::uint32_t lastHighlightTierNumber = 0;
    // Id of the reward last pressed, 0 when none is pending.
    std::uint32_t tierRewardIdCollectedId = 0;
    float glowTimer = 0;
    // True only while the wait for a glow is being counted, not while the glow itself runs.
    bool startGlowAnimation = false;
};

}  // namespace Zestory

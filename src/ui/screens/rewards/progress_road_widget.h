#pragma once
// The reusable reward track: a bar along which reward points sit at their thresholds, each a
// pooled clickable item; a counter, a pointer and a secondary bar follow the progress, and a
// scroll glides to the point that matters. The lobby's activity road and the player's
// experience road use it.
//
//     road.Init(Callback-like delegate);   // once
//     road.SetData(data);                  // a road shown anew: items from the pool
//     road.UpdateData(data, true);         // the same road changed: animate to its progress
//
// The widget never changes the data: a click on a reached point goes to the delegate, and the
// owner passes the updated data in again. Main thread only.

#include <cstdint>
#include <functional>
#include <vector>

#include "base/lerp_function.h"
#include "engine/animation/clip_player.h"
#include "engine/particles/particle_system.h"
#include "engine/text/text.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "meta/lobby/progress_road_data.h"
#include "ui/core/tooltip_manager.h"
#include "ui/core/ui_pool_manager.h"
#include "ui/core/ui_states.h"
#include "ui/screens/rewards/reward_box_view.h"
#include "ui/widgets/chef_figure.h"
#include "ui/widgets/counter_animator.h"
#include "ui/widgets/progress_bars.h"

namespace Zestory {

// The collect callback of a reached point.
using GetRewardFromRoadDelegate = std::function<void(std::int64_t rewardId, bool packInLootbox, RewardBoxType boxType)>;

// Points with a threshold at or below `progress`.
std::uint32_t PointsCountWithLowerProgress(const ProgressRoadData& road, std::uint32_t progress);
bool IsAllRewardsReceived(const ProgressRoadData& road);

enum class ProgressRoadItemState { Available = 0, NotAvailable = 1, AlreadyUsed = 2 };
enum class ProgressRoadOrientation { Vertical = 0, Horizontal = 1 };
enum class ProgressRoadPointsPlacingType { ProportionalToProgress = 0, ConstantDistance = 1 };
// Which side of its anchor a point's reward tooltip opens on.
using TooltipLineFilter = TooltipAnchor::AnchorYLineFilter;

// A point of the road: pooled, clickable, drawn by its state.
class AbstractProgressRoadPointItem : public UiClickableElement, public IPoolableUIElement {
public:
    virtual RectTransform* TooltipAnchorRect() { return tooltipAnchor.Get(); }
    virtual TooltipLineFilter TooltipAnchorYLineFilter() { return TooltipLineFilter::Any; }
    RectTransform* TutorialAnchor() const { return tutorialAnchor.Get(); }
    RectTransform& ItemRect() const { return *Object().GetRectTransform(); }

    virtual void Init(const ProgressRoadPoint& pointData, ProgressRoadItemState state);
    void SetState(ProgressRoadItemState state, bool withAnimation);
    virtual void UpdateView(bool withAnimation) = 0;

    ProgressRoadItemState State = ProgressRoadItemState::NotAvailable;
    ProgressRoadPoint PointData;

    int PreLoadSize() const override { return preloadSize; }
    SceneObject& GetSceneObject() override { return Object(); }
    void OnGetFromPool() override {}
    void OnReturnToPull() override {}

    void Describe(Fields& fields) override;

protected:
    Ref<RectTransform> tooltipAnchor;
    Ref<RectTransform> tutorialAnchor;
    int preloadSize = 5;
};

// A point of the experience road: the reward's icon and count (or its box when it has several),
// the level it leads to and the experience it needs.
class PlayerExpLevelUpRoadPointItem : public AbstractProgressRoadPointItem {
public:
    // The name of a point that opens no level.
    static constexpr const char* NoLevelName = "X";
    RectTransform* TooltipAnchorRect() override;
    TooltipLineFilter TooltipAnchorYLineFilter() override;
    void UpdateView(bool withAnimation) override;
    void OnReturnToPull() override;
    void Describe(Fields& fields) override;

protected:
    // The box below becomes active only after this object's hooks ran: restart it in the next update.
    void Enabled() override { restartBoxPending = true; }
    void Update() override;

private:
    void UpdateState(bool withAnimation);
    // A skin reward shows its chef, drawn by the stage that the item's template gives it.
    void ShowSkinFigure(SvConfigCommon::SkinID skinId);
    bool restartBoxPending = false;
    Ref<Transform> skinFigureAnchor;
    Ref<SceneObject> skinFigure;
    bool HigherThanCentre() const;

    Ref<UI::Image> rewardBigIcon, rewardCountIcon, rewardCountIconBackground;
    Ref<SceneObject> rewardCountContainer, skinRewardContainer, lootBoxAnchor;
    Color availableRewardCountIconBackgroundColor{1, 1, 1, 1};
    Color defaultRewardCountIconBackgroundColor{1, 1, 1, 1};
    Ref<Text> rewardCountText;
    Color availableRewardCountTextColor{1, 1, 1, 1};
    Color defaultRewardCountTextColor{1, 1, 1, 1};
    Ref<SceneObject> availableBackground, notAvailableBackground, alreadyUsedBackground;
    Ref<SceneObject> availableLevelSeparator, notAvailableLevelSeparator;
    Ref<Text> newLevelText, requiredExpText;
    Ref<ParticleSystem> callToActionParticles;
    Ref<RectTransform> bottomTooltipAnchor;
    Ref<RewardBoxView> currentLootBox;
};

class ProgressRoadWidget : public Component {
public:
    void Init(GetRewardFromRoadDelegate getRewardAction);
    void SetData(const ProgressRoadData& data);
    void SetData(const ProgressRoadData& data, ProgressRoadPointsPlacingType placingType);
    void UpdateData(const ProgressRoadData& data, bool scrollIfPossible);
    void UpdateProgress(std::uint32_t finalProgress, bool scrollIfPossible);
    // Gives the items back and forgets the data.
    void Clear();

    // The first item, or null (the tutorial points its hand there).
    Transform* GetFirstRewardPoint() const;
    RectTransform* GetCurrentVisiblePoint() const;
    bool IsAnyRewardReceived() const;

    // The bar value 0..1 of a progress.
    float GetRelativeProgress(std::uint32_t progress) const;
    // The content position that brings the point that matters into view (Algorithms of the road).
    Vec2 CalculateScrollAnchoredPosition(std::uint32_t progress, bool scrollToLastPoint) const;

    const std::vector<Ref<AbstractProgressRoadPointItem>>& Points() const { return points; }
    const ProgressRoadData& CurrentData() const { return currentData; }
    ExcludedSectionsProgressBar& MainBar() const { return *mainProgressBar; }
    bool IsAnimating() const { return progressBarAnimationTimer < progressBarAnimationLerpTime; }
    ProgressRoadPointsPlacingType PlacingType() const { return roadPointsPlacingType; }

    void Describe(Fields& fields) override;

protected:
    void Update() override;
    void Disabled() override { progressBarAnimationStartPosition = progressBarAnimationFinalPosition; }

private:
    void ReleaseItems();
    void ScaleContent(const Vec2& barSize);
    Vec2 BarSize() const;
    void StepBar(float dt);
    void StepScroll(float dt);
    void Cull();
    void SetScrollPosition(const Vec2& position);
    Vec2 ClampAnchoredScrollPosition(Vec2 position) const;
    Vec2 ViewportSize() const;
    Vec2 CentredPosition(const AbstractProgressRoadPointItem& item) const;
    void SetCounterActualValue();
    void RoadPointClickedHandler(UiClickableElement& element);
    void ShowRewardTooltip(AbstractProgressRoadPointItem& item);
    float SecondaryValueFor(std::size_t index) const;

    Ref<RectTransform> content;
    Ref<ExcludedSectionsProgressBar> mainProgressBar;
    Ref<RectTransform> initialAnchor;
    ProgressRoadOrientation orientation = ProgressRoadOrientation::Vertical;
    ProgressRoadPointsPlacingType roadPointsPlacingType = ProgressRoadPointsPlacingType::ProportionalToProgress;
    bool canBeScaled = false;
    float scaleProgressModificator = 1;
    float distanceBetweenRoadPoints = 150;
    FunctionType progressBarAnimationFunction = FunctionType::easeOutQuad;
    float progressBarAnimationLerpTime = 1;
    Ref<Slider> secondaryProgressBar;
    Ref<Slider> currentProgressPointer;
    Ref<CounterAnimator> currentProgressCounterAnimator;
    Ref<ScrollRect> scroll;
    float scrollAnimationLerpTime = 0.4f;
    FunctionType scrollAnimationFunction = FunctionType::easeOutQuad;
    float scrollAnimationStartPositionOffset = 500;
    std::vector<Ref<ClipPlayer>> onPointReachedAnimations;
    Effects onPointReachedParticles;
    Effects onProgressAnimationStartParticles;
    Ref<Text> onPointReachedMessageText;
    std::string onPointReachedMessageLocalizationKey;

    GetRewardFromRoadDelegate getRewardAction;
    ProgressRoadData currentData;
    Vec2 direction{0, 1};
    std::uint32_t currentMaxProgress = 0;
    std::vector<Ref<AbstractProgressRoadPointItem>> points;
    float progressBarAnimationTimer = 1;
    float progressBarAnimationStartPosition = 0;
    float progressBarAnimationFinalPosition = 0;
    std::uint32_t progressBarAnimationFinalProgressValue = 0;
    std::uint32_t progressBarAnimationLastAchievedThresholdValue = 0;
    std::uint32_t lastPointPassedCount = 0;
    float scrollAnimationTimer = 0.4f;
    Vec2 scrollAnimationStartPosition{0, 0};
    Vec2 scrollAnimationFinalPosition{0, 0};
    Vec2 scrollPrevAnchoredPosition{0, 0};
    bool isLastThresholdAchieved = false;
};

}  // namespace Zestory

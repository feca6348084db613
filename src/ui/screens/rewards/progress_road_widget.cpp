/*
 * Lays pooled reward items along a progress bar, then animates the bar, the scroll and the items'
 * states as progress grows. Init comes first, as it sets the direction the layout uses. SetData
 * rebuilds the items and places everything without animation; UpdateData refreshes the existing
 * items and starts the timers that Update steps each frame. StepBar switches an item's state when
 * the bar reaches it. Clicks end in a tooltip or in the delegate given to Init.
 */
#include "ui/screens/rewards/progress_road_widget.h"

#include <algorithm>
#include <cmath>

#include "base/loop.h"
#include "core/game.h"
#include "core/localization_manager.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "ui/core/function_type_names.h"
#include "ui/core/ui_manager.h"
#include "ui/widgets/chef_figure.h"
#include "ui/widgets/tooltips.h"

namespace Zestory {

ZESTORY_COMPONENT(PlayerExpLevelUpRoadPointItem);
ZESTORY_COMPONENT(ProgressRoadWidget);

namespace {

const EnumName OrientationNames[] = {{"Vertical", 0}, {"Horizontal", 1}};
const EnumName PlacingNames[] = {{"ProportionalToProgress", 0}, {"ConstantDistance", 1}};
// Measured on the bar's 0 to 1 scale: a smaller move counts as none and doesn't play the start
// particles.
constexpr float SamePosition = 1e-5f;

UiPoolManager* Pool() { return Game::uiManager ? Game::uiManager->UIPool() : nullptr; }

}  // namespace

// Includes a point exactly at the progress. As points ascend, the result is also the index of the
// first point not yet reached, or the number of points when all are.
std::uint32_t PointsCountWithLowerProgress(const ProgressRoadData& road, std::uint32_t progress) {
    return std::uint32_t(std::count_if(road.Points.begin(), road.Points.end(),
                                       [&](const ProgressRoadPoint& p) { return p.Progress <= progress; }));
}

bool IsAllRewardsReceived(const ProgressRoadData& road) {
    return std::all_of(road.Points.begin(), road.Points.end(),
                       [](const ProgressRoadPoint& p) { return p.IsRewardReceived; });
}

// ---- points ----

void AbstractProgressRoadPointItem::Describe(Fields& fields) {
    UiClickableElement::Describe(fields);
    fields.Optional("tooltipAnchor", tooltipAnchor);
    fields.Optional("tutorialAnchor", tutorialAnchor);
    fields.Value("preloadSize", preloadSize);
}

// Takes new data and redraws without animation, so filling or refreshing an item never sets off
// its particles.
void AbstractProgressRoadPointItem::Init(const ProgressRoadPoint& pointData, ProgressRoadItemState state) {
    PointData = pointData;
    State = state;
    UpdateView(false);
}

// Keeps the data and changes the state alone; StepBar calls it with animation when the bar reaches
// the point.
void AbstractProgressRoadPointItem::SetState(ProgressRoadItemState state, bool withAnimation) {
    State = state;
    UpdateView(withAnimation);
}

void PlayerExpLevelUpRoadPointItem::Describe(Fields& fields) {
    AbstractProgressRoadPointItem::Describe(fields);
    fields.Required("rewardBigIcon", rewardBigIcon);
    fields.Required("rewardCountIcon", rewardCountIcon);
    fields.Optional("rewardCountIconBackground", rewardCountIconBackground);
    fields.Required("rewardCountContainer", rewardCountContainer);
    fields.Required("skinRewardContainer", skinRewardContainer);
    fields.Required("lootBoxAnchor", lootBoxAnchor);
    fields.Value("availableRewardCountIconBackgroundColor", availableRewardCountIconBackgroundColor);
    fields.Value("defaultRewardCountIconBackgroundColor", defaultRewardCountIconBackgroundColor);
    fields.Required("rewardCountText", rewardCountText);
    fields.Value("availableRewardCountTextColor", availableRewardCountTextColor);
    fields.Value("defaultRewardCountTextColor", defaultRewardCountTextColor);
    fields.Required("availableBackground", availableBackground);
    fields.Required("notAvailableBackground", notAvailableBackground);
    fields.Required("alreadyUsedBackground", alreadyUsedBackground);
    fields.Required("availableLevelSeparator", availableLevelSeparator);
    fields.Required("notAvailableLevelSeparator", notAvailableLevelSeparator);
    fields.Required("newLevelText", newLevelText);
    fields.Required("requiredExpText", requiredExpText);
    fields.Optional("callToActionParticles", callToActionParticles);
    fields.Optional("bottomTooltipAnchor", bottomTooltipAnchor);
    fields.Optional("skinFigureAnchor", skinFigureAnchor);
}

// Turns the item's world position into the root canvas's local space, where a positive y lies
// above the canvas origin. Without a canvas the answer is false, and the tooltip uses its ordinary
// anchor.
bool PlayerExpLevelUpRoadPointItem::HigherThanCentre() const {
    const Canvas* canvas = Object().GetComponentInParent<Canvas>();
    const Canvas* rootCanvas = canvas ? &canvas->RootCanvas() : nullptr;
    if (!rootCanvas) return false;
    return rootCanvas->GetTransform().InverseTransformPoint(GetTransform().Position()).y > 0;
}

// In the upper half the bottom anchor is used, if the item has one. The result can be null, as
// both anchors are optional; ShowRewardTooltip checks for that.
RectTransform* PlayerExpLevelUpRoadPointItem::TooltipAnchorRect() {
    return HigherThanCentre() && bottomTooltipAnchor ? bottomTooltipAnchor.Get() : tooltipAnchor.Get();
}

TooltipLineFilter PlayerExpLevelUpRoadPointItem::TooltipAnchorYLineFilter() {
    return HigherThanCentre() ? TooltipLineFilter::Top : TooltipLineFilter::Bottom;
}

// One reward is shown as itself, a skin as a figure and anything else as icon and count; none or
// several are shown as a box. Each branch switches every container on or off, because a pooled
// item may still show the layout of its last use.
void PlayerExpLevelUpRoadPointItem::UpdateView(bool withAnimation) {
    const auto& rewards = PointData.Reward.Items;
    if (rewards.size() == 1) {
        lootBoxAnchor->SetActive(false);
        const RewardVisualData& reward = rewards.front();
        if (reward.Type == RewardVisualType::Skin) {
            rewardCountContainer->SetActive(false);
            rewardBigIcon->Object().SetActive(false);
            skinRewardContainer->SetActive(true);
            ShowSkinFigure(SvConfigCommon::SkinID(reward.SkinData.SkinId));
        } else {
            rewardBigIcon->SetSprite(reward.DefaultData.IconBig);
            rewardCountIcon->SetSprite(reward.DefaultData.IconSmall);
            if (UI::Image* background = rewardCountIconBackground.Get()) {
                background->SetSprite(reward.DefaultData.BackgroundIconSmall);
                // The background is hidden when this reward has no sprite for it, or a reused item
                // would show an empty image.
                background->Object().SetActive(reward.DefaultData.BackgroundIconSmall != nullptr);
            }
            rewardCountText->SetText(LocalizationManager::FormatNumericValue(reward.DefaultData.Count));
            rewardCountContainer->SetActive(true);
            rewardBigIcon->Object().SetActive(true);
            skinRewardContainer->SetActive(false);
        }
    } else {
        lootBoxAnchor->SetActive(true);
        const RewardBoxType boxType = PointData.Reward.BoxType;
        // A box of the right type is kept and used again. One of another type is destroyed and its
        // reference cleared, which lets the next lines create a new one.
        if (currentLootBox && currentLootBox->Type() != boxType) {
            currentLootBox->Object().Destroy();
            currentLootBox = {};
        }
        auto source = currentLootBox ? nullptr : GetRewardBoxViewTemplate(GetScene().GetResources(), boxType);
        if (source)
            if (SceneObject* box = GetScene().Instantiate(*source, lootBoxAnchor.Get())) {
                box->GetTransform().SetLocalPosition({0, 0, 0});
                currentLootBox = Ref<RewardBoxView>(box->GetComponent<RewardBoxView>());
            }
        if (RewardBoxView* box = currentLootBox.Get()) {
            // A kept box may still have listeners and a half-played animation, so it is reset
            // before it starts idling.
            box->AppearingDoneEvent.Clear();
            box->DisappearingDoneEvent.Clear();
            box->ResetAnimations();
            box->Init();
            box->PlayLobbyIdleAnimation(false);
        }
        rewardBigIcon->Object().SetActive(false);
        rewardCountContainer->SetActive(false);
        skinRewardContainer->SetActive(false);
    }
    requiredExpText->SetText(std::to_string(PointData.Progress));
    newLevelText->SetText(PointData.Name);
    // A point that opens no level is named "X": its star stays blank.
    newLevelText->Object().SetActive(PointData.Name != NoLevelName);
    // Comes after the rewards are laid out and colours the parts according to State.
    UpdateState(withAnimation);
}

void PlayerExpLevelUpRoadPointItem::UpdateState(bool withAnimation) {
    const bool available = State == ProgressRoadItemState::Available;
    availableBackground->SetActive(available);
    notAvailableBackground->SetActive(State == ProgressRoadItemState::NotAvailable);
    alreadyUsedBackground->SetActive(State == ProgressRoadItemState::AlreadyUsed);
    // A point whose reward is already taken keeps the reached separator; only a point not yet
    // reached shows the other one.
    availableLevelSeparator->SetActive(State != ProgressRoadItemState::NotAvailable);
    notAvailableLevelSeparator->SetActive(State == ProgressRoadItemState::NotAvailable);
    rewardCountText->SetColor(available ? availableRewardCountTextColor : defaultRewardCountTextColor);
    if (UI::Image* background = rewardCountIconBackground.Get())
        background->SetColor(available ? availableRewardCountIconBackgroundColor
                                       : defaultRewardCountIconBackgroundColor);
    // The particles play when a point becomes available with animation and its object is active.
    // An item that Cull has hidden skips them.
    if (available && withAnimation && Object().ActiveInHierarchy() && callToActionParticles)
        callToActionParticles->Play();
}

// UpdateView runs at each state change, so a figure that already wears the skin is left alone.
// Otherwise the old one is destroyed and a new one is made under the anchor.
void PlayerExpLevelUpRoadPointItem::ShowSkinFigure(SvConfigCommon::SkinID skinId) {
    if (SceneObject* shown = skinFigure.Get()) {
        const IChefFigure* chef = shown->GetComponent<IChefFigure>();
        if (chef && chef->CharacterSkinID() == skinId) return;
        shown->Destroy();
    }
    // Cleared before the new figure is looked for, so a skin without a template leaves an empty
    // reference and not one to the destroyed figure.
    skinFigure = {};
    Transform* anchor = skinFigureAnchor ? skinFigureAnchor.Get() : &skinRewardContainer->GetTransform();
    const auto figureTemplate = CharacterPreviewTemplate(GetScene().GetResources(), skinId);
    SceneObject* made = figureTemplate ? GetScene().Instantiate(*figureTemplate, &anchor->Object()) : nullptr;
    if (!made) return;
    StageFigure(*made);
    made->GetTransform().SetLocalPosition({0, 0, 0});
    // The figure is put at the anchor's origin at unit scale, so the anchor alone decides its
    // place and size.
    made->GetTransform().SetLocalScale({1, 1, 1});
    skinFigure = Ref<SceneObject>(*made);
}

// The figure is destroyed here, while the loot box stays with the item; UpdateView replaces the
// box later if the next point needs another type.
void PlayerExpLevelUpRoadPointItem::OnReturnToPull() {
    if (SceneObject* shown = skinFigure.Get()) shown->Destroy();
    skinFigure = {};
}

void PlayerExpLevelUpRoadPointItem::Update() {
    if (!restartBoxPending) return;
    // Cleared first, so one request restarts the idle animation once and not on every frame.
    restartBoxPending = false;
    if (RewardBoxView* box = currentLootBox.Get()) box->PlayLobbyIdleAnimation(false);
}

// ---- the road ----

void ProgressRoadWidget::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("content", content);
    fields.Required("mainProgressBar", mainProgressBar);
    fields.Required("initialAnchor", initialAnchor);
    fields.Enum("orientation", orientation, OrientationNames);
    fields.Enum("roadPointsPlacingType", roadPointsPlacingType, PlacingNames);
    fields.Value("canBeScaled", canBeScaled);
    fields.Value("scaleProgressModificator", scaleProgressModificator);
    fields.Value("distanceBetweenRoadPoints", distanceBetweenRoadPoints);
    fields.Enum("progressBarAnimationFunction", progressBarAnimationFunction, FunctionTypeNames);
    fields.Value("progressBarAnimationLerpTime", progressBarAnimationLerpTime);
    fields.Optional("secondaryProgressBar", secondaryProgressBar);
    fields.Optional("currentProgressPointer", currentProgressPointer);
    fields.Optional("currentProgressCounterAnimator", currentProgressCounterAnimator);
    // Without a scroll the road neither scrolls nor culls its items; the other optional parts are
    // tested at each use in the same way.
    fields.Optional("scroll", scroll);
    fields.Value("scrollAnimationLerpTime", scrollAnimationLerpTime);
    fields.Enum("scrollAnimationFunction", scrollAnimationFunction, FunctionTypeNames);
    fields.Value("scrollAnimationStartPositionOffset", scrollAnimationStartPositionOffset);
    fields.Value("onPointReachedAnimations", onPointReachedAnimations);
    fields.Value("onPointReachedParticles", onPointReachedParticles);
    fields.Value("onProgressAnimationStartParticles", onProgressAnimationStartParticles);
    fields.Optional("onPointReachedMessageText", onPointReachedMessageText);
    fields.Value("onPointReachedMessageLocalizationKey", onPointReachedMessageLocalizationKey);
}

void ProgressRoadWidget::Init(GetRewardFromRoadDelegate action) {
    getRewardAction = std::move(action);
    direction = orientation == ProgressRoadOrientation::Vertical ? Vec2{0, 1} : Vec2{1, 0};
    // A timer at its full length means an animation that has ended. Nothing moves until
    // UpdateProgress sets the timers to 0.
    progressBarAnimationTimer = progressBarAnimationLerpTime;
    scrollAnimationTimer = scrollAnimationLerpTime;
    if (CounterAnimator* counter = currentProgressCounterAnimator.Get()) {
        // Removed first, so that calling Init again leaves a single subscription.
        counter->CountDoneEvent.Remove(*this, &ProgressRoadWidget::SetCounterActualValue);
        counter->CountDoneEvent.Add(*this, &ProgressRoadWidget::SetCounterActualValue);
    }
}

// Maps a progress value to the bar's 0 to 1 range. Proportional placing divides by the largest
// threshold: 50 of 200 gives 0.25. Constant distance gives each point an equal share and
// interpolates inside it. With points at 100 and 300, a progress of 200 has passed one of two, so
// it gives 1/2 + 100 / (200 * 2) = 0.75.
float ProgressRoadWidget::GetRelativeProgress(std::uint32_t progress) const {
    float result = 0;
    if (roadPointsPlacingType == ProgressRoadPointsPlacingType::ProportionalToProgress) {
        // A road whose largest threshold is 0 has nowhere to go.
        result = currentMaxProgress > 0 ? float(progress) / float(currentMaxProgress) : 0.0f;
    } else {
        const auto& pts = currentData.Points;
        const std::uint32_t n = PointsCountWithLowerProgress(currentData, progress);
        const auto c = std::uint32_t(pts.size());
        // Past the last point the bar is full. This also covers a road without points and keeps
        // pts[n] inside the list.
        if (n == c) return 1;
        const float prev = n == 0 ? 0.0f : float(pts[n - 1].Progress);
        const float next = float(pts[n].Progress);
        // The test avoids a division by zero when two thresholds are equal as floats: 16777216 and
        // 16777217 round to the same value.
        result = next > prev ? float(n) / float(c) + (float(progress) - prev) / ((next - prev) * float(c))
                             : float(n) / float(c);
    }
    return std::clamp(result, 0.0f, 1.0f);
}

// The direction zeroes the other axis: a vertical bar of 40 by 900 gives (0, 900). Code that uses
// it can then take its length or scale it by a share.
Vec2 ProgressRoadWidget::BarSize() const { return mainProgressBar->Object().GetRectTransform()->Size() * direction; }

// Stretches the content so that the bar gets the length the points need. With 10 points 200 apart
// the bar needs 2000; if it has 900 in a content of 1000, the margin is 100, the content must be
// 2100, and its size delta grows by 1100.
void ProgressRoadWidget::ScaleContent(const Vec2& barSize) {
    if (!canBeScaled) return;
    const Vec2 extra = content->Size() * direction - barSize;
    const float length = roadPointsPlacingType == ProgressRoadPointsPlacingType::ConstantDistance
                             ? distanceBetweenRoadPoints * float(currentData.Points.size())
                             : scaleProgressModificator * float(currentMaxProgress);
    // The content only grows. A shorter road set later keeps the larger size.
    if (length <= glm::length(barSize)) return;
    const int axis = orientation == ProgressRoadOrientation::Vertical ? 1 : 0;
    // Grow the size delta by what the whole size lacks, whatever the anchors stretch.
    Vec2 size = content->SizeDelta();
    size[axis] += length + glm::length(extra) - content->Size()[axis];
    content->SetSizeDelta(size);
}

// Handlers come off before the items go back to the pool, or a later user's clicks would still
// reach this road. The bar's excluded sections go too, since SetData adds one per item.
void ProgressRoadWidget::ReleaseItems() {
    UiPoolManager* pool = Pool();
    for (auto& item : points)
        if (item) {
            item->ClickedEvent.Remove(*this, &ProgressRoadWidget::RoadPointClickedHandler);
            if (pool) pool->ReleaseElement(*item);
        }
    points.clear();
    mainProgressBar->ClearExcludedSections();
}

void ProgressRoadWidget::SetData(const ProgressRoadData& data, ProgressRoadPointsPlacingType placingType) {
    // Stored first, because the scaling and placing in the other overload depend on it.
    roadPointsPlacingType = placingType;
    SetData(data);
}

void ProgressRoadWidget::SetData(const ProgressRoadData& data) {
    ReleaseItems();
    // The data and its maximum are set before the loop, as GetRelativeProgress reads both to place
    // each item.
    currentData = data;
    currentMaxProgress = data.GetMaxProgress();
    ScaleContent(BarSize());
    // Measured again after ScaleContent, because a bar anchored to the content may have stretched
    // with it.
    const Vec2 barSize = BarSize();
    UiPoolManager* pool = Pool();
    for (const ProgressRoadPoint& point : data.Points) {
        auto* item = pool
                         ? pool->GetElement<AbstractProgressRoadPointItem>(point.TemplateName, &initialAnchor->Object())
                         : nullptr;
        // Without a pool or a matching template the point gets no item. The items list can
        // therefore be shorter than the data, and an index into one need not fit the other.
        if (!item) continue;
        item->ClickedEvent.Add(*this, &ProgressRoadWidget::RoadPointClickedHandler);
        // A received reward is tested first, so it counts as used whatever the progress is.
        const auto state = point.IsRewardReceived                  ? ProgressRoadItemState::AlreadyUsed
                           : data.CurrentProgress < point.Progress ? ProgressRoadItemState::NotAvailable
                                                                   : ProgressRoadItemState::Available;
        item->Init(point, state);
        points.emplace_back(item);
        RectTransform& rect = item->ItemRect();
        // Items share the initial anchor's anchors, so their anchored positions are offsets from
        // the same place. A point at 0.5 on a bar of 900 lands at 450.
        rect.SetAnchorMin(initialAnchor->AnchorMin());
        rect.SetAnchorMax(initialAnchor->AnchorMax());
        const float r = GetRelativeProgress(point.Progress);
        mainProgressBar->ExcludeThreshold(r);
        rect.SetAnchoredPosition(barSize * r);
    }
    mainProgressBar->SetValue(GetRelativeProgress(data.CurrentProgress));
    lastPointPassedCount = PointsCountWithLowerProgress(data, data.CurrentProgress);
    // Start and end are equal and the timer is full, so the bar rests here; the next
    // UpdateProgress animates from this value.
    progressBarAnimationStartPosition = progressBarAnimationFinalPosition = mainProgressBar->Value();
    progressBarAnimationTimer = progressBarAnimationLerpTime;
    progressBarAnimationFinalProgressValue = std::min(data.CurrentProgress, currentMaxProgress);
    progressBarAnimationLastAchievedThresholdValue = 0;
    // Ends on the last reached threshold, as points ascend. StepBar skips thresholds up to this
    // one, so rewards reached before the window opened aren't announced.
    for (const auto& point : data.Points)
        if (point.Progress <= data.CurrentProgress) progressBarAnimationLastAchievedThresholdValue = point.Progress;
    if (Slider* secondary = secondaryProgressBar.Get()) {
        // An empty road has no point to aim at.
        secondary->SetValue(
            points.empty() ? 0.0f : SecondaryValueFor(std::min<std::size_t>(lastPointPassedCount, points.size() - 1)));
    }
    // Needs the items already placed, since the scroll position is worked out from where they lie.
    if (scroll) SetScrollPosition(CalculateScrollAnchoredPosition(data.CurrentProgress, false));
    if (currentProgressCounterAnimator) SetCounterActualValue();
    if (Slider* pointer = currentProgressPointer.Get()) pointer->SetValue(mainProgressBar->Value());
}

float ProgressRoadWidget::SecondaryValueFor(std::size_t index) const {
    return GetRelativeProgress(points[index]->PointData.Progress);
}

// Refreshes the items SetData made, without adding, removing or moving any; a change in the set of
// points needs SetData. An item is matched to its new data by threshold, and one without a match
// keeps its old data.
void ProgressRoadWidget::UpdateData(const ProgressRoadData& data, bool scrollIfPossible) {
    for (auto& player : onPointReachedAnimations)
        if (player) player->Rewind();
    StopEffects(onPointReachedParticles);
    StopEffects(onProgressAnimationStartParticles);
    currentData = data;
    currentMaxProgress = data.GetMaxProgress();
    for (auto& item : points) {
        if (!item) continue;
        auto match = std::find_if(data.Points.begin(), data.Points.end(),
                                  [&](const auto& p) { return p.Progress == item->PointData.Progress; });
        if (match == data.Points.end()) continue;
        // The state follows where the bar stands, not the new progress. With the bar at 0.25 and a
        // newly reached point at 0.5, the item stays NotAvailable until StepBar carries the bar
        // there.
        const auto state = match->IsRewardReceived ? ProgressRoadItemState::AlreadyUsed
                           : progressBarAnimationStartPosition < GetRelativeProgress(match->Progress)
                               ? ProgressRoadItemState::NotAvailable
                               : ProgressRoadItemState::Available;
        item->Init(*match, state);
    }
    UpdateProgress(data.CurrentProgress, scrollIfPossible);
}

// Starts the animations by setting their timers to 0. It counts passed points from currentData, so
// UpdateData has to store the new data first.
void ProgressRoadWidget::UpdateProgress(std::uint32_t finalProgress, bool scrollIfPossible) {
    progressBarAnimationTimer = 0;
    progressBarAnimationFinalProgressValue = std::min(finalProgress, currentMaxProgress);
    progressBarAnimationFinalPosition = GetRelativeProgress(progressBarAnimationFinalProgressValue);
    const std::uint32_t n = PointsCountWithLowerProgress(currentData, currentData.CurrentProgress);
    // True when this update passed at least one more point, as from 2 to 3. The scroll and
    // GetCurrentVisiblePoint then pick the newest available reward and not the oldest.
    isLastThresholdAchieved = lastPointPassedCount < n;
    lastPointPassedCount = n;
    if (scroll && scrollIfPossible) {
        scrollAnimationTimer = 0;
        scrollAnimationFinalPosition =
            CalculateScrollAnchoredPosition(progressBarAnimationFinalProgressValue, isLastThresholdAchieved);
        // The content jumps to a place short of the target and glides from there. With an offset
        // of 200, a target of 500 starts at 300, and a target of 100 is clamped to start at 0.
        scrollAnimationStartPosition =
            ClampAnchoredScrollPosition(scrollAnimationFinalPosition - scrollAnimationStartPositionOffset * direction);
        SetScrollPosition(scrollAnimationStartPosition);
    }
    if (CounterAnimator* counter = currentProgressCounterAnimator.Get())
        counter->Run(progressBarAnimationFinalProgressValue);
    if (std::abs(progressBarAnimationFinalPosition - progressBarAnimationStartPosition) > SamePosition)
        PlayEffects(onProgressAnimationStartParticles);
}

void ProgressRoadWidget::Update() {
    const float dt = GetLoop().Time().deltaTime;
    StepBar(dt);
    StepScroll(dt);
    Cull();
}

// Moves the bar by one frame and handles each threshold it crosses on the way; one long frame can
// cross several.
void ProgressRoadWidget::StepBar(float dt) {
    if (progressBarAnimationTimer >= progressBarAnimationLerpTime) return;
    progressBarAnimationTimer += dt;
    const float t =
        LerpFunction::Get(0, 1, progressBarAnimationTimer / progressBarAnimationLerpTime, progressBarAnimationFunction);
    const float v =
        progressBarAnimationStartPosition + (progressBarAnimationFinalPosition - progressBarAnimationStartPosition) * t;
    mainProgressBar->SetValue(v);
    if (Slider* pointer = currentProgressPointer.Get()) pointer->SetValue(mainProgressBar->Value());
    for (std::size_t i = 0; i < points.size(); ++i) {
        AbstractProgressRoadPointItem* item = points[i].Get();
        if (!item) continue;
        const std::uint32_t progress = item->PointData.Progress;
        // Skips a threshold already handled and one the bar hasn't reached, so a point is
        // announced once and not on every later frame.
        if (!(progressBarAnimationLastAchievedThresholdValue < progress && v >= GetRelativeProgress(progress)))
            continue;
        progressBarAnimationLastAchievedThresholdValue = progress;
        const bool received = item->PointData.IsRewardReceived;
        item->SetState(received ? ProgressRoadItemState::AlreadyUsed : ProgressRoadItemState::Available, true);
        // True when the next point lies beyond the final progress. With points at 100, 200 and 300
        // and a final progress of 250, passing 100 stays quiet and passing 200 plays the effects.
        const bool lastReached = i + 1 == points.size() || (points[i + 1] && progressBarAnimationFinalProgressValue <
                                                                                 points[i + 1]->PointData.Progress);
        if (!received && lastReached) {
            for (auto& player : onPointReachedAnimations)
                if (player) player->Play();
            PlayEffects(onPointReachedParticles);
            if (Text* message = onPointReachedMessageText.Get())
                message->SetText(
                    LocalizationManager::Instance()->Get(onPointReachedMessageLocalizationKey, {item->PointData.Name}));
        }
        // The secondary bar aims at the point after the one just reached, or stays on the last
        // point at the end of the road.
        if (Slider* secondary = secondaryProgressBar.Get())
            secondary->SetValue(SecondaryValueFor(std::min(i + 1, points.size() - 1)));
    }
    // The start moves once the run is over, so that the next one begins where the bar now stands.
    if (progressBarAnimationTimer >= progressBarAnimationLerpTime) progressBarAnimationStartPosition = v;
}

void ProgressRoadWidget::StepScroll(float dt) {
    if (!scroll || scrollAnimationTimer >= scrollAnimationLerpTime) return;
    scrollAnimationTimer += dt;
    const float t = LerpFunction::Get(0, 1, scrollAnimationTimer / scrollAnimationLerpTime, scrollAnimationFunction);
    SetScrollPosition(scrollAnimationStartPosition + (scrollAnimationFinalPosition - scrollAnimationStartPosition) * t);
}

// Hides items outside the viewport, and does so only when the content has moved since the last
// check. Scrolled by 300 with a view of 1000, an item 200 long centred at 1350 begins at 1250,
// before the view's end at 1300, and is shown; centred at 1450 it begins at 1350 and is hidden.
void ProgressRoadWidget::Cull() {
    if (!scroll) return;
    const Vec2 position = content->AnchoredPosition();
    if (position == scrollPrevAnchoredPosition) return;
    scrollPrevAnchoredPosition = position;
    // The content moves against the scroll, so its negated position is the start of the visible
    // stretch.
    const Vec2 s = -position * direction;
    const Vec2 view = ViewportSize() * direction;
    for (auto& item : points) {
        if (!item) continue;
        const Vec2 c = (item->ItemRect().AnchoredPosition() + initialAnchor->AnchoredPosition()) * direction;
        const Vec2 h = item->ItemRect().Size() * 0.5f * direction;
        const bool visible = glm::length(c - h) < glm::length(s + view) && glm::length(c + h) > glm::length(s);
        item->Object().SetActive(visible);
    }
}

Vec2 ProgressRoadWidget::ViewportSize() const {
    const RectTransform* viewport = scroll && scroll->Viewport() ? scroll->Viewport() : nullptr;
    // A scroll without its own viewport is measured by its own rectangle.
    if (!viewport && scroll) viewport = scroll->Object().GetRectTransform();
    return viewport ? viewport->Size() : Vec2{0, 0};
}

// The scroll offset that puts the item in the middle of the view: an item at 1350 in a view of
// 1000 gives 850. It isn't clamped yet, so near the ends it can lie outside the content.
Vec2 ProgressRoadWidget::CentredPosition(const AbstractProgressRoadPointItem& item) const {
    return item.ItemRect().AnchoredPosition() + initialAnchor->AnchoredPosition() - ViewportSize() * 0.5f;
}

// Picks what the view should centre on: a reached reward not yet taken, else the progress itself
// between two points, else the last reached point, else the start. The search stops at the first
// unreached point, which relies on ascending thresholds.
Vec2 ProgressRoadWidget::CalculateScrollAnchoredPosition(std::uint32_t progress, bool scrollToLastPoint) const {
    const AbstractProgressRoadPointItem* lastReached = nullptr;
    const AbstractProgressRoadPointItem* unreceived = nullptr;
    const AbstractProgressRoadPointItem* nextUnreached = nullptr;
    for (const auto& ref : points) {
        const AbstractProgressRoadPointItem* item = ref.Get();
        if (!item) continue;
        if (item->PointData.Progress > progress) {
            nextUnreached = item;
            break;
        }
        lastReached = item;
        if (!item->PointData.IsRewardReceived) {
            unreceived = item;
            // Normally the oldest waiting reward wins; with scrollToLastPoint the loop goes on and
            // keeps the newest.
            if (!scrollToLastPoint) break;
        }
    }
    Vec2 result{0, 0};
    if (unreceived) {
        result = CentredPosition(*unreceived);
    } else if (lastReached && nextUnreached) {
        const float span = float(nextUnreached->PointData.Progress - lastReached->PointData.Progress);
        // Progress 150 between points at 100 and 200 gives 0.5, halfway between the two items. The
        // unsigned subtraction can't wrap, as lastReached is never above the progress.
        const float share = span > 0 ? float(progress - lastReached->PointData.Progress) / span : 0.0f;
        result = CentredPosition(*lastReached) +
                 (nextUnreached->ItemRect().AnchoredPosition() - lastReached->ItemRect().AnchoredPosition()) * share;
    } else if (lastReached) {
        result = CentredPosition(*lastReached);
    }
    return ClampAnchoredScrollPosition(result);
}

Vec2 ProgressRoadWidget::ClampAnchoredScrollPosition(Vec2 position) const {
    // Content smaller than the view leaves no room to scroll. The room is kept at 0 or more,
    // because std::clamp needs its upper bound not to be below the lower.
    const Vec2 room = glm::max(content->Size() - ViewportSize(), Vec2{0, 0});
    return {std::clamp(position.x, 0.0f, room.x), std::clamp(position.y, 0.0f, room.y)};
}

void ProgressRoadWidget::SetScrollPosition(const Vec2& position) {
    if (!scroll) return;
    // Negated because the content moves against the scroll, and cut to the road's axis.
    content->SetAnchoredPosition(-(ClampAnchoredScrollPosition(position) * direction));
}

// Replaces the running count with its final text. At the largest threshold or beyond it reads MAX,
// and so it does on a road without points, where both values are 0.
void ProgressRoadWidget::SetCounterActualValue() {
    CounterAnimator* counter = currentProgressCounterAnimator.Get();
    if (!counter) return;
    if (currentData.CurrentProgress < currentMaxProgress)
        counter->Set(std::int32_t(currentData.CurrentProgress));
    else
        counter->SetText("MAX");
}

// A taken reward ignores clicks, and one not yet reached shows its tooltip. The test uses the real
// progress and not the item's state, so a reward can be collected while the bar is still on its
// way to it.
void ProgressRoadWidget::RoadPointClickedHandler(UiClickableElement& element) {
    auto* item = dynamic_cast<AbstractProgressRoadPointItem*>(&element);
    if (!item || item->State == ProgressRoadItemState::AlreadyUsed) return;
    if (currentData.CurrentProgress < item->PointData.Progress) {
        ShowRewardTooltip(*item);
        return;
    }
    if (getRewardAction)
        getRewardAction(item->PointData.RewardId, item->PointData.Reward.Items.size() > 1,
                        item->PointData.Reward.BoxType);
}

void ProgressRoadWidget::ShowRewardTooltip(AbstractProgressRoadPointItem& item) {
    if (item.PointData.Reward.Items.empty()) return;
    // An experience item already shows its single reward, so its tooltip is kept for two or more.
    if (dynamic_cast<PlayerExpLevelUpRoadPointItem*>(&item) && item.PointData.Reward.Items.size() < 2) return;
    TooltipManager* tooltips = TooltipManager::Instance();
    RectTransform* anchor = item.TooltipAnchorRect();
    if (!tooltips || !anchor) return;
    tooltips->Show<RewardTooltip>(item.PointData.Reward.Items, *anchor, nullptr, std::nullopt,
                                  item.TooltipAnchorYLineFilter());
}

// Empties the road; the bar, scroll and counters keep their last values until SetData sets them
// again.
void ProgressRoadWidget::Clear() {
    ReleaseItems();
    currentData = {};
    currentMaxProgress = 0;
}

Transform* ProgressRoadWidget::GetFirstRewardPoint() const {
    return points.empty() || !points.front() ? nullptr : &points.front()->GetTransform();
}

// Gives the tutorial hand its target: the newest available item when the last update passed a
// point, else the oldest, the same choice the scroll makes. The result is null while no item is
// Available, which includes a new reward the bar hasn't reached.
RectTransform* ProgressRoadWidget::GetCurrentVisiblePoint() const {
    auto available = [](const Ref<AbstractProgressRoadPointItem>& p) {
        return p && p->State == ProgressRoadItemState::Available;
    };
    if (isLastThresholdAchieved) {
        auto it = std::find_if(points.rbegin(), points.rend(), available);
        if (it != points.rend()) return (*it)->TutorialAnchor();
    } else {
        auto it = std::find_if(points.begin(), points.end(), available);
        if (it != points.end()) return (*it)->TutorialAnchor();
    }
    return nullptr;
}

// Reads the items and not currentData, so it is false before SetData has made any.
bool ProgressRoadWidget::IsAnyRewardReceived() const {
    return std::any_of(points.begin(), points.end(), [](const auto& p) { return p && p->PointData.IsRewardReceived; });
}

}  // namespace Zestory

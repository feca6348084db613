/*
 * Shows the season's progress, tier and claim state, and animates newly won tokens into the bar.
 * UpdateWidget sets the labels and containers from the model, then either launches flying tokens
 * or sets the bar directly. With flying tokens, OnTokensArrived starts the level animator and
 * Update copies its values to the bar and texts each frame until the run ends. Both paths share
 * the start and end progress, the maximum and the tier count that UpdateWidget stores.
 */
#include "ui/screens/season/season_rewards_widget.h"

#include <algorithm>

#include "base/format.h"
#include "base/lerp_function.h"
#include "core/localization_manager.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene_object.h"
#include "engine/text/text.h"
#include "meta/season/season_model.h"
#include "ui/widgets/flying_items.h"
#include "ui/widgets/progress_bars.h"
#include "ui/widgets/small_animators.h"

namespace Zestory {

ZESTORY_COMPONENT(SeasonRewardsWidget);

void SeasonRewardsWidget::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("rewardNotAvailableContainer", rewardNotAvailableContainer);
    fields.Required("rewardAvailableContainer", rewardAvailableContainer);
    fields.Required("claimRewardContainer", claimRewardContainer);
    fields.Required("freePassContainer", freePassContainer);
    fields.Required("starPassContainer", starPassContainer);
    fields.Required("progressFillContainer", progressFillContainer);
    fields.Required("finishedContainer", finishedContainer);
    fields.Required("titleText", titleText);
    fields.Required("tierText", tierText);
    fields.Required("progressText", progressText);
    fields.Required("maxProgressText", maxProgressText);
    // The bar is described under the name "progressAnimator", which differs from its member.
    fields.Required("progressAnimator", progressBar);
    fields.Value("tierChangedAnimations", tierChangedAnimations);
    fields.Optional("flyingTokens", flyingTokens);
}

void SeasonRewardsWidget::Created() {
    if (flyingTokens) flyingTokens->FlyingFinishedEvent.Add(*this, &SeasonRewardsWidget::OnTokensArrived);
}

float SeasonRewardsWidget::Now() const { return float(GetLoop().Time().time); }

float SeasonRewardsWidget::ProgressValue() const { return progressBar->Value(); }

bool SeasonRewardsWidget::IsSameSeason(const Meta::Season::SeasonModel& model) const {
    // The finish time serves as the season's identity.
    return model.FinishTimeMs() == seasonFinishTime;
}

void SeasonRewardsWidget::SetProgressText(std::uint32_t progress) {
    // Capped at the season's maximum: 320 points of 300 read as 300.
    progressText->SetText(std::to_string(std::min(progress, maxProgress)));
}

void SeasonRewardsWidget::SetTier(std::uint32_t progress, std::int32_t levelIndex) {
    // At full progress the tier count is shown in place of the index, so a season of three tiers
    // ends at "3/3".
    const std::int64_t tier = progress >= maxProgress ? std::int64_t(tierCount) : levelIndex;
    tierText->SetText(Format("{0}/{1}", tier, std::int64_t(tierCount)));
}

void SeasonRewardsWidget::UpdateWidget(const Meta::Season::SeasonModel& model, std::uint32_t newSeasonTokens) {
    const auto& tiers = model.Tiers();
    // Must be compared before seasonFinishTime is overwritten below. The thresholds are taken once
    // per season, so a later update of the same season keeps the animator and any run in progress.
    if (!levelProgressAnimator || model.FinishTimeMs() != seasonFinishTime) {
        std::vector<std::uint32_t> thresholds;
        thresholds.reserve(tiers.size());
        for (const auto& tier : tiers) thresholds.push_back(tier.ThresholdProgress());
        levelProgressAnimator = std::make_unique<LevelProgressAnimator>(thresholds, FunctionType::easeInOutQuad);
    }
    seasonFinishTime = model.FinishTimeMs();
    // Stored ahead of SetProgressText, which caps by it.
    maxProgress = model.MaxProgress();
    tierCount = tiers.size();

    const std::uint32_t progress = model.Progress();
    // The progress before the new tokens: 120 with 30 new starts at 90. More new tokens than
    // progress starts at 0 rather than wrapping below zero.
    startProgress = newSeasonTokens > progress ? 0 : progress - newSeasonTokens;
    endProgress = progress;
    const bool completed = progress >= maxProgress;
    const std::int64_t tierShown = completed ? std::int64_t(tierCount) : model.CurrentTierIndex();
    SetProgressText(startProgress);

    if (startProgress < endProgress && flyingTokens) {
        // The bar and tier keep their old values here, as the animation takes over when the tokens
        // land.
        flyingTokens->Run(endProgress - startProgress);
    } else {
        const auto* previous = model.PreviousTier();
        const auto* current = model.CurrentTier();
        const std::uint32_t e = previous ? previous->ThresholdProgress() : 0;
        const std::uint32_t g = current ? current->ThresholdProgress() : 0;
        // Progress within the tier, where min() prevents an unsigned wrap below the tier's start.
        // Between thresholds 100 and 200, a progress of 150 gives 50 of 100, a bar value of 0.5.
        const std::uint32_t f = completed ? maxProgress : progress - std::min(progress, e);
        // Two tiers at one threshold leave no span to fill.
        progressBar->SetValue(g > e ? float(f) / float(g - e) : 0.0f);
        tierText->SetText(Format("{0}/{1}", tierShown, std::int64_t(tierCount)));
        maxProgressText->SetText(std::to_string(g));
    }

    titleText->SetText(LocalizationManager::Instance()->Get(model.ShortNameKey()));
    const auto* previous = model.PreviousTier();
    // The claim state follows the previous tier, so before one exists nothing can be claimed. The
    // title gives way to the claim containers.
    const bool rewardAvailable = previous && (previous->DefaultRewardAvailable() || previous->ExtraRewardAvailable());
    rewardAvailableContainer->SetActive(rewardAvailable);
    claimRewardContainer->SetActive(rewardAvailable);
    rewardNotAvailableContainer->SetActive(!rewardAvailable);
    titleText->Object().SetActive(!rewardAvailable);
    starPassContainer->SetActive(model.StarPassUnlocked());
    freePassContainer->SetActive(!model.StarPassUnlocked());
    progressFillContainer->SetActive(model.Active());
    progressText->Object().SetActive(model.Active());
    maxProgressText->Object().SetActive(model.Active());
    finishedContainer->SetActive(!model.Active());
}

void SeasonRewardsWidget::OnTokensArrived(int arrived) {
    // Only the first arrival starts the run; later ones would restart it from startProgress.
    if (arrived >= 2 || !levelProgressAnimator) return;
    levelProgressAnimator->Run(startProgress, endProgress, Now(), AnimatingPointsPerSecond);
    SetTier(levelProgressAnimator->TotalProgress, levelProgressAnimator->LevelIndex);
}

void SeasonRewardsWidget::Update() {
    if (!levelProgressAnimator || !levelProgressAnimator->IsRunning()) return;
    LevelProgressAnimator& a = *levelProgressAnimator;
    // Kept from before the step to detect a tier change. Crossing several tiers in one frame still
    // pulses once.
    const std::int32_t level = a.LevelIndex;
    a.Update(Now());
    progressBar->SetValue(a.InLevelProgressNorm);
    SetProgressText(a.TotalProgress);
    maxProgressText->SetText(std::to_string(a.LevelMaxProgress));
    if (a.LevelIndex != level)
        for (const auto& pulse : tierChangedAnimations)
            if (pulse) pulse->Run();
    SetTier(a.TotalProgress, a.LevelIndex);
}

void SeasonRewardsWidget::OnClose() {
    // Ends only the flight; a progress run that has already started is left to Update.
    if (flyingTokens) flyingTokens->Stop();
}

}  // namespace Zestory

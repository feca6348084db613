#pragma once
// The season pass on the lobby's play screen: the tier reached, the progress towards the next
// tier with flying season tokens, and a claim state while a reward waits.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/scene/component.h"
#include "ui/widgets/level_progress_animator.h"

namespace Zestory {

class FlyingResources;
class PingPongScalerAnimator;
class ScaleProgress;
class SceneObject;
class Text;
namespace Meta::Season {
class SeasonModel;
}

class SeasonRewardsWidget : public Component {
public:
    static constexpr std::uint32_t AnimatingPointsPerSecond = 123;

    // `newSeasonTokens`: earned since they were last shown; they fly in before the bar moves.
    void UpdateWidget(const Meta::Season::SeasonModel& seasonModel, std::uint32_t newSeasonTokens);
    void OnClose();
    bool IsSameSeason(const Meta::Season::SeasonModel& seasonModel) const;
    void SetTier(std::uint32_t progress, std::int32_t levelIndex);

    float ProgressValue() const;
    std::uint32_t StartProgress() const { return startProgress; }
    const LevelProgressAnimator* ProgressAnimator() const { return levelProgressAnimator.get(); }
    void Describe(Fields& fields) override;

protected:
    void Created() override;
    void Update() override;

private:
    void OnTokensArrived(int arrived);
    void SetProgressText(std::uint32_t progress);
    float Now() const;

    Ref<SceneObject> rewardNotAvailableContainer, rewardAvailableContainer, claimRewardContainer, freePassContainer,
        starPassContainer, progressFillContainer, finishedContainer;
    Ref<Text> titleText, tierText, progressText, maxProgressText;
    Ref<ScaleProgress> progressBar;
    std::vector<Ref<PingPongScalerAnimator>> tierChangedAnimations;
    Ref<FlyingResources> flyingTokens;

    std::uint32_t startProgress = 0, endProgress = 0;
    std::unique_ptr<LevelProgressAnimator> levelProgressAnimator;
    std::int64_t seasonFinishTime = 0;
    std::uint32_t maxProgress = 0;
    std::size_t tierCount = 0;
};

}  // namespace Zestory

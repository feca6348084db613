#pragma once
// Runs the season pass: keeps the season model current with the player's season record and the
// seasons configuration, arms the countdown to the season's end, and collects tier rewards
// through the rewards controller, lowest tier first.

#include <cstdint>
#include <memory>

#include "base/lifetime.h"
#include "base/log.h"
#include "meta/season/season_actions.h"
#include "meta/season/season_model.h"
#include "meta/timers/timer_manager.h"

namespace Zestory {

class RewardsController;
class RewardingResources;
class SeasonRewardsWindow;

namespace Meta::Season {

class SeasonController : public ISeasonControllerActions, public Trackable {
public:
    void Init(RewardsController& rewardsController, RewardingResources& rewardingResources);
    void Release();

    const SeasonModel& Model() const { return seasonModel; }
    // The badge count of the season, once the notification badges exist.
    int BadgesCount() const;
    // A season rewards window that the controller redraws or closes as the record changes.
    void RegisterWindow(SeasonRewardsWindow* window);
    SeasonRewardsWindow* Window() const { return window.Get(); }

    // ISeasonControllerActions
    Meta::Timers::Timer& Timer() override { return timer; }
    std::uint32_t GetNewSeasonTokens() override;
    void CollectReward(const pdatalegacy::SeasonTierReward& tierReward, RectTransform* tooltipAnchor) override;
    // Nothing opens the season window in this game.
    void OpenSeasonRewardWindow(std::uint32_t) override {}
    void UnlockSeasonPass(std::uint32_t seasonId) override;
    std::shared_ptr<const Sprite> GetAvatarSprite(std::uint32_t avatarId) override;
    std::shared_ptr<const Sprite> GetEmojiSprite(std::uint32_t emojiId) override;
    std::shared_ptr<const Sprite> GetSkinSprite(SvConfigCommon::SkinID skinId) override;

private:
    void UpdateModel();
    void SeasonChanged(const std::shared_ptr<const pdatalegacy::Season>& now,
                       const std::shared_ptr<const pdatalegacy::Season>& before);
    void SeasonRewardsWindowClosed();
    bool IsCollectAllowed(const pdatalegacy::SeasonTierReward& tierReward, RectTransform* tooltipAnchor);
    void ShowTooltip(const pdatalegacy::SeasonTierReward& tierReward, RectTransform* anchor);
    static void ShowMessage(const char* key);

    Logger log{"SeasonController"};
    Meta::Timers::Timer timer;
    SeasonModel seasonModel;
    RewardsController* rewardsController = nullptr;
    RewardingResources* rewardingResources = nullptr;
    Ref<SeasonRewardsWindow> window;
};

}  // namespace Meta::Season
}  // namespace Zestory

#pragma once
// Every reward that the meta game gives passes through here. A feature hands over the reward to
// take (id, source, group) or the shop item to buy with game currency; the controller asks the
// game-logic service for it, turns the answer's reward list into display records and plays them
// in the full-screen rewards window, one queued reward after another. It changes no profile value
// itself: what the player gains arrives as the diff of the same answer.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/event.h"
#include "base/lifetime.h"
#include "base/log.h"
#include "config/game_config/config_reward.pb.h"
#include "meta/rewards/collect_rewards_actions.h"
#include "meta/rewards/rewards_view_actions.h"
#include "meta/rewards/take_reward_data.h"

namespace config_game {
class LotType;
}
namespace pdatalegacy {
class SeasonTierReward;
}

namespace Zestory {

class RewardsView;
class SceneObject;

class RewardsController : public Trackable {
public:
    // A reveal ended with nothing left to take (and at once for an empty TakeRewards).
    Event<> TakeRewardsFinishEvent;

    void Init();
    void Release();

    // Drops whatever was still queued and takes this one reward.
    void TakeReward(std::int64_t rewardId, RewardSource source, std::int64_t groupId, bool packInLootbox,
                    RewardBoxType boxType, const CurrencySourceAnalyticInfo& info);
    // Takes them one after another in one reveal.
    void TakeRewards(const std::vector<TakeRewardData>& rewards);
    // Buys a shop item with game currency; `done` gets the answer's code.
    void GetInternalReward(const SvConfigGame::LotType& lotType, const std::string& analyticsCategory,
                           bool showReceivedRewards, std::function<void(int)> done, bool packInLootbox,
                           RewardBoxType boxType, CurrencySourceAnalyticInfo info);
    void GetSeasonReward(const pdatalegacy::SeasonTierReward& tierReward, std::function<void(int)> done,
                         bool packInLootbox, RewardBoxType boxType);
    // An older chest path, kept for the lobby.
    void OpenChest(std::uint32_t chestSourceId, std::uint32_t chestType);

    // The rewards window's reveal ended: the next queued reward, or close and report the end.
    void OnRewardAnimationFinished();
    // The rewards window closed, by whatever path.
    void OnRewardsWindowClosed();

    // What the window would show for a reward list; the earn analytics are sent for it.
    std::optional<ConvertedReward> ConvertRewards(const SvConfigGame::RewardList& rewardList, bool packInLootbox,
                                                  RewardBoxType boxType);
    // The display order: plain rewards, then skins, then what was converted from a skin.
    static void SortRewards(std::vector<RewardModel>& rewards);
    static std::string AnalyticsCategory(RewardSource source);

    bool IsRevealShown() const { return revealShown; }
    std::size_t QueuedCount() const { return rewardsToTake.size(); }
    // The reveal the window is playing now: what it shows, and how.
    const std::optional<ConvertedReward>& ShownRewards() const { return shownRewards; }

private:
    void ProcessNextReward();
    void GetRewardCallback(int code, const std::string* rewardBytes, bool packInLootbox, RewardBoxType boxType);
    // None when there are no bytes, or they do not parse.
    std::optional<ConvertedReward> ProcessRewardResponse(const std::string* rewardBytes, bool packInLootbox,
                                                         RewardBoxType boxType);
    void EndReveal();
    void ShowView();
    void HideView();
    // The main camera's object, off while the rewards view shows its own; only a camera that the
    // reveal switched off is switched on again.
    void SwitchMainCamera(bool on);
    void OpenRewardsWindow(const ConvertedReward& rewards);
    void SendAnalytics(const std::vector<RewardModel>& rewards);

    Logger log{"RewardsController"};
    std::deque<TakeRewardData> rewardsToTake;
    std::string analyticsSrcCategory;
    CurrencySourceAnalyticInfo currencySourceAnalyticInfo;
    bool revealShown = false;
    std::optional<ConvertedReward> shownRewards;
    Ref<RewardsView> view;
    Ref<SceneObject> hiddenMainCamera;
};

// Offers a list of rewards in the collect-rewards window and takes them all in one go.
class CollectRewardsController : public ICollectRewardsControllerActions, public Trackable {
public:
    void Init(RewardsController& rewards);
    void Release();
    // With nothing to offer, `onCollectFinished` runs at once and nothing is shown.
    void OpenCollectRewardsWindow(std::vector<TakeRewardData> rewards, std::function<void()> onCollectFinished,
                                  bool isEvent, RewardBoxType boxType);
    void TakeRewards() override;

private:
    void TakeRewardsFinishEventHandler();

    RewardsController* rewardsController = nullptr;
    std::vector<TakeRewardData> rewardsToCollect;
    std::function<void()> onCollectFinishedCallback;
};

}  // namespace Zestory

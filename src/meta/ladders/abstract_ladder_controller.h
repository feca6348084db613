#pragma once
// What the three ladder controllers share: the rows built from a rating board's records, the
// own player's row and avatar, the ranking, the one-time report of a final place, and the friend
// tooltip of a tapped row.

#include <string>
#include <vector>

#include "base/lifetime.h"
#include "base/routine.h"
#include "meta/ladders/ladder_actions.h"
#include "meta/ladders/ladder_data.h"
#include "meta/meta_services.h"
#include "meta/rewards/take_reward_data.h"
#include "net/services/ladder_manager.h"

namespace Zestory {

class RewardsController;
class LadderWindow;
namespace Configs {
class EventsConfigEntity;
}

class AbstractLadderController : public ILadderActions, public Trackable {
public:
    // What the mentor chef says the first time a ladder's reward must be taken.
    static constexpr const char* TutorialMessageKey = "tutorial_leaderboard_reward";

    std::vector<RewardVisualData> RewardVisualItems(const SvConfigGame::Reward& reward) override {
        return MetaServices::RewardVisualItems(reward);
    }
    virtual void Release();
    virtual void OnPlayerAvatarChanged(const std::string& avatar) = 0;

    static LadderPlayer CreateLadderPlayer(const BoardRecord& record);
    // From the board's own record, or from none.
    static LadderPlayer CreateLadderMyPlayer(const BoardRecord* record);
    static std::string GetPlayerAvatar();
    LadderData SetLadderPlayers(LadderData data, const std::vector<BoardRecord>* records, const BoardRecord* me) const;
    static void TrySendAnalytics(const LadderData& data);
    // The friend tooltip of a row (live and previous ladders).
    static void ShowFriendTooltip(const std::string& userId, RectTransform& anchor);

protected:
    void SetInitialObjects(RewardsController& rewards);
    // The ladder window when it is there.
    static LadderWindow* Window();
    // Titles and event facts of a new ladder, from the balance.
    static void FillFromBalance(LadderData& data, std::uint32_t eventId, std::uint32_t activityId);
    static bool IsRewardTaken(const LadderData& data, RewardSource source, std::int64_t groupId);

    // A reward that must be taken is pointed at once the rows have come to rest: the hand taps the
    // own row's box. With `lesson`, the list and the wallets hold still meanwhile, and the first
    // time the mentor chef says what to do.
    void PointAtOwnRewardOnceShown(LadderWindow& window, bool lesson);
    void OnLadderWindowAnimationsComplete();
    // Ends the pointing; with `lesson` (a beginners' ladder, pointed at or not) the list and the
    // wallets move again and the chef's words are marked as heard: true when they were not until now.
    bool StopPointingAtOwnReward(bool lesson);

    Ref<LadderWindow> ladderWindow;
    LadderPlayerComparer ladderComparer;
    RewardsController* rewardsController = nullptr;
    const Configs::EventsConfigEntity* eventsConfigEntity = nullptr;
    RoutineHandle rewardHintRoutine;
    bool rewardHintIsLesson = false;
    bool rewardHintAsked = false;

private:
    Routine ShowRewardHintLater();
};

}  // namespace Zestory

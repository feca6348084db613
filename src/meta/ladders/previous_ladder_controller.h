#pragma once
// The previous ladders: how the player's ended boards finished, one per event, and the reward of
// the final place. The player's last boards come from the ratings service; each ended one is
// mapped to its event through the schedule, and a board is loaded once its results are final (or
// once they should be). The event map shows and opens them.

#include <cstdint>

#include "base/event.h"
#include "base/log.h"
#include "base/ordered_map.h"
#include "meta/ladders/abstract_ladder_controller.h"

namespace Zestory {

namespace Meta::Timers {
class TimerManager;
}

class PreviousLadderController : public AbstractLadderController {
public:
    static constexpr std::uint32_t BoardsLimit = 10;
    static constexpr const char* TutorialStepKey = "tutorial_leaderboard_15";

    Event<> PreviousLaddersChangedEvent;

    void Init(RewardsController& rewards, Meta::Timers::TimerManager& timers);
    void Release() override;
    bool HasPreviousLadderResults(std::uint32_t eventId) const { return previousEventsLadders.Contains(eventId); }
    bool IsPreviousLadderResultsCalculating(std::uint32_t eventId) const;
    bool HasAvailableRewardForPreviousLadder(std::uint32_t eventId) const;
    void OpenPreviousLadderWindow(std::uint32_t eventId);
    const LadderData* Ladder(std::uint32_t eventId) const { return previousEventsLadders.Find(eventId); }

    void OnElementClick(const std::string& userId, RectTransform& anchor) override {
        ShowFriendTooltip(userId, anchor);
    }
    void TakeLadderReward(RewardBoxType boxType, bool packInLootbox) override;
    void OnPlayerAvatarChanged(const std::string& avatar) override;

private:
    void UpdateLaddersBoardStatuses();
    void UserBoardsStatusesUpdatedHandler();
    void UserBoardsStatusesUpdateFailedHandler() { UpdateLaddersBoardStatuses(); }
    void BoardUpdatedHandler(const std::string& boardId, bool prevResultsOnly);
    void BoardUpdatedFailedHandler(const std::string& boardId, bool prevResultsOnly);
    void RewardsCollectionChangedHandler();
    void MergeBeginnersPreviousLadderWithDefault();
    void FetchPreviousLaddersBoards();
    void LoadLadderBoard(const std::string& boardId);
    void ScheduleLadderBoardLoading(std::uint32_t eventId, const std::string& boardId);
    LadderStatus StatusOf(const std::string& boardId, std::int64_t endTime) const;
    void OnWindowClose();
    void FinishLadderTutorial();

    Logger log{"PreviousLadderController"};
    OrderedMap<std::uint32_t, LadderData> previousEventsLadders;
    Meta::Timers::TimerManager* timerManager = nullptr;
    std::int64_t ladderCalculationTime = 0;
    std::uint32_t currentEventId = 0;
};

}  // namespace Zestory

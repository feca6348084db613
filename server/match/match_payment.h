#pragma once
// What a finished match pays one of its players, and how that payment lands in the player's game
// document and ladder board.
//
// The gold is the customers' money and, for a victory, the activity's victory bonus, as far as the
// activity's gold cap still lets the player earn (the cap as it stood before the match); it counts
// against the cap. A passive coins booster adds its percent of the customers' money beside the cap,
// and every passive booster that the player brought is used up by one. The progress points come from the activity's
// tasks, as the finish screen shows them; a victory completes the level. The points also raise the player's rating on
// the activity's ladder board of the current period.

#include <cstdint>
#include <string>
#include <vector>

#include "config/game_config/config_reward.pb.h"
#include "configs/config_container.h"
#include "pdata/tavo/pdata_game_base.pb.h"
#include "schema/match_messages.h"
#include "server/store/account_store.h"
#include "server/store/player_documents.h"

namespace Zestory::Server {

// One player's side of a finished match, as the room's referee counted it.
struct MatchOutcome {
    std::string userId;
    std::string matchId;
    std::uint32_t activityId = 0;
    // The run of the activity that the match was made in (0 for an activity of a stage event).
    std::int64_t subActivityId = 0;
    std::uint32_t levelId = 0;
    bool won = false;
    // The player's counters as the finish screen reads them (summed over both cooks in co-op).
    std::uint32_t customerMoney = 0;
    std::uint32_t servedCustomers = 0;
    // The activity's gold cap before the match: counted so far and its threshold (0: no cap).
    std::uint32_t goldCounted = 0;
    std::uint32_t goldThreshold = 0;
    // The uses of active boosters spent in the match.
    std::vector<SvMessages::ActiveBoosterInfo> spentBoosters;
    // The passive boosters the player brought.
    std::vector<SvMessages::PassiveBoosterInfo> passiveBoosters;
};

struct MatchPayment {
    std::string userId;
    std::string matchId;
    std::uint32_t eventId = 0;
    std::uint32_t activityId = 0;
    std::int64_t subActivityId = 0;
    std::uint32_t levelId = 0;
    bool won = false;
    std::uint32_t gold = 0;
    // The passive boosters' gold, beside the cap.
    std::uint32_t boosterGold = 0;
    std::uint32_t progressPoints = 0;
    std::vector<SvMessages::ActiveBoosterInfo> spentBoosters;
    std::vector<SvMessages::PassiveBoosterInfo> spentPassiveBoosters;
    std::int64_t finishedAtMs = 0;
};

MatchPayment PaymentFor(const Configs::ProtobuffConfigContainer& balance, const MatchOutcome& outcome,
                        std::int64_t finishedAtMs);

// The rewards of the payment as the match's finish carries them: the gold in the general group,
// the passive boosters' gold in theirs.
config_game::RewardList RewardListOf(const MatchPayment& payment);

// The gold into the wallet and against the activity's cap, the points into the progress of the
// match's run of the activity, a victory's level completed, the spent booster uses out of the stock.
void ApplyMatchPayment(pdata::PDataGameBase& game, const MatchPayment& payment,
                       const Configs::ProtobuffConfigContainer& balance);

// The run of the activity under way at `timeMs`, by the events schedule: 0 for an activity of a
// stage event, and when none of its runs is under way.
std::int64_t ActivityRunAt(const Configs::ProtobuffConfigContainer& balance, std::uint32_t activityId,
                           std::int64_t timeMs);

// The activity's ladder board at `timeMs`: the board that the events schedule gives the run of the
// activity then under way, which the clients' ladders show, with the run's end; without such a
// run, a board of the rating boards' period that holds `timeMs`.
BoardResult LadderBoardOf(const Configs::ProtobuffConfigContainer& balance, std::uint32_t activityId,
                          std::int64_t timeMs);

// Everything in one transaction: the game document, the ladder board. The changed documents.
std::vector<DocumentDiff> SettleMatchPayment(AccountStore& store, const Configs::ProtobuffConfigContainer& balance,
                                             const MatchPayment& payment);

}  // namespace Zestory::Server

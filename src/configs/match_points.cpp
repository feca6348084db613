/*
 * Scores one match by walking the activity's tasks and adding each task's points to the total of
 * its kind. Several tasks of one kind add up, and other kinds are passed over.
 */
#include "configs/match_points.h"

namespace Zestory {

ProgressPointsInfo ActivityProgressPoints(const SvConfigGame::Activity& activity, const MatchProgressInput& match) {
    ProgressPointsInfo points;
    for (const SvConfigGame::Task& task : activity.tasks()) {
        const SvConfigGame::TaskData& data = task.data();
        switch (task.id()) {
            case SvConfigCommon::EventTaskVictory:
                if (match.won) points.VictoryBonusPoints += data.progress();
                break;
            case SvConfigCommon::EventTaskEarnCoins: {
                // A unit of 0 coins cannot be scored.
                const std::uint32_t coins = data.has_params() ? data.params().coins() : 1;
                if (coins == 0) break;
                // The remainder is compared with the customer money alone. With 80 from customers
                // and 30 for victory, a remainder of 50 counts 50 and one of 100 counts 110.
                const std::uint32_t counted = match.remainingGold < match.customerMoney
                                                  ? match.remainingGold
                                                  : match.customerMoney + match.victoryBonusMoney;
                // Only full units score, and booster money is divided separately: at 100 coins for
                // 2 points, 150 counted and 150 from boosters give 2 + 2, not 6.
                points.CoinsBonusPoints += counted / coins * data.progress();
                points.CoinsBonusPoints += match.boosterBonusMoney / coins * data.progress();
                break;
            }
            case SvConfigCommon::EventTaskServeCustomers: {
                const std::uint32_t customers = data.has_params() ? data.params().customers() : 0;
                if (customers == 0) break;
                points.CustomersBonusPoints += match.servedCustomers / customers * data.progress();
                break;
            }
            default: break;
        }
    }
    return points;
}

}  // namespace Zestory

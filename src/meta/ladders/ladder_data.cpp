/*
 * Ranks a ladder's rows and gives each its place and reward. Sorting comes first, because places
 * are counted along the sorted rows, and the own row's result is then copied to MyPlayer.
 */
#include "meta/ladders/ladder_data.h"

#include "base/collection_util.h"
#include "configs/event_configs.h"

namespace Zestory {

namespace {

int Sign(bool less, bool greater) { return less ? -1 : (greater ? 1 : 0); }

}  // namespace

int LadderPlayerComparer::Compare(const LadderPlayer& x, const LadderPlayer& y) const {
    const int s = Sign(y.Score < x.Score, x.Score < y.Score);
    const int u = Sign(!x.IsPlaceUndefined && y.IsPlaceUndefined, x.IsPlaceUndefined && !y.IsPlaceUndefined);
    const int p = Sign(!y.IsPlayer && x.IsPlayer, y.IsPlayer && !x.IsPlayer);
    // The weights make score decide first, since 4 outweighs 2 + 1. At equal scores, an own player
    // with an undefined place against a defined row gives 2 - 1 = 1 and goes after it.
    const int sum = 4 * s + 2 * u + p;
    return sum < 0 ? -1 : (sum > 0 ? 1 : 0);
}

void LadderData::SetLadderPlayers(std::vector<LadderPlayer> players, const LadderPlayerComparer& comparer,
                                  const Configs::EventsConfigEntity* events) {
    LadderPlayers = std::move(players);
    AssignPlacesAndRewards(comparer, events);
}

void LadderData::AssignPlacesAndRewards(const LadderPlayerComparer& comparer,
                                        const Configs::EventsConfigEntity* events) {
    CollectionUtil::QuickSort(
        LadderPlayers, [&comparer](const LadderPlayer& a, const LadderPlayer& b) { return comparer.Compare(a, b); });
    std::uint32_t counter = 1;
    for (std::size_t i = 0; i < LadderPlayers.size(); ++i) {
        LadderPlayer& row = LadderPlayers[i];
        const std::uint32_t place = row.Place != 0 ? row.Place : counter;
        // A row with a score of 0 gets no reward lookup.
        if (row.Score != 0 && events)
            row.Reward = events->GetLadderReward(ActivityId, row.IsPlaceUndefined ? UndefinedPlace : place);
        row.Place = place;
        if (row.IsPlayer) {
            MyPlayer.Place = place;
            MyPlayer.Reward = row.Reward;
        }
        // Equal scores share a place and no number is skipped: 90, 90, 70 become 1, 1, 2.
        if (i + 1 < LadderPlayers.size() && LadderPlayers[i + 1].Score != row.Score) ++counter;
    }
}

}  // namespace Zestory

#pragma once
// The player's progress in the event map as the game profile keeps it: one entry per activity
// with its chain of levels and its progress points, and the activities completed.

#include <cstdint>

#include "config/game_config/config_events.pb.h"
#include "pdata/tavo/pdata_game_base.pb.h"

namespace Zestory::Server {

// The progress points of the activity's run; 0 when the player has none.
std::uint32_t ActivityProgress(const pdata::PDataGameBase& game, std::uint32_t activityId, std::int64_t subActivityId);
// The progress points of the player's first entry of the activity, whatever its run.
std::uint32_t BestActivityProgress(const pdata::PDataGameBase& game, std::uint32_t activityId);

// The player's entry of one run of the activity (0 for an activity of a stage event), made when
// missing. The clients read the activity's last run and its gold cap from its first entry, so a
// new run's entry goes before the older runs' entries, which keep their values (their rewards may
// still be taken), and takes the activity's gold cap over from them.
pdata::Events::Event& ActivityEntry(pdata::PDataGameBase& game, std::uint32_t eventId, std::uint32_t activityId,
                                    std::int64_t subActivityId);
// The activity's first entry, where its gold cap is kept; null when the player has none.
pdata::Events::Event* FirstActivityEntry(pdata::PDataGameBase& game, std::uint32_t activityId);

// Records a won level in a run of the activity: the level played and completed, the run's
// progress points raised, and the activity completed once every level of its chain is.
void CompleteLevel(pdata::PDataGameBase& game, std::uint32_t eventId, const config_game::Activity& activity,
                   std::int64_t subActivityId, std::uint32_t levelId, std::uint32_t progressPoints);

// The points a won level earns in the activity: its victory tasks' points.
std::uint32_t VictoryPoints(const config_game::Activity& activity);

}  // namespace Zestory::Server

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

// The player's entry of the activity (run 0), made when missing.
pdata::Events::Event& ActivityEntry(pdata::PDataGameBase& game, std::uint32_t eventId, std::uint32_t activityId);

// Records a won level of the activity (run 0): the level played and completed, the activity's
// progress points raised, and the activity completed once every level of its chain is.
void CompleteLevel(pdata::PDataGameBase& game, std::uint32_t eventId, const config_game::Activity& activity,
                   std::uint32_t levelId, std::uint32_t progressPoints);

// The points a won level earns in the activity: its victory tasks' points.
std::uint32_t VictoryPoints(const config_game::Activity& activity);

}  // namespace Zestory::Server

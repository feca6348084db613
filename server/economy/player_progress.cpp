/*
 * Keeps event map progress inside the game profile: it finds or makes the entry of an activity's
 * run, reads progress points and records won levels. ActivityEntry puts a new run directly before
 * the activity's first existing entry, and the lookups by activity alone depend on that order,
 * since they stop at the first match. CompleteLevel works on the entry that ActivityEntry returns.
 * No state is held here, so the profile passed in is what changes.
 */
#include "server/economy/player_progress.h"

#include <algorithm>
#include <limits>

namespace Zestory::Server {
namespace {

const pdata::Events::Event* FindEntry(const pdata::PDataGameBase& game, std::uint32_t activityId) {
    for (const auto& entry : game.events().events())
        if (entry.activity().id() == activityId) return &entry;
    return nullptr;
}

// The balance's chain decides, not the played one: with levels 1, 2 and 3 configured and 1 and 2
// completed, level 3 makes it false. An activity configured without levels does not count as
// complete.
bool IsChainComplete(const pdata::Events::ActivityInfo& info, const config_game::Activity& activity) {
    for (std::uint32_t levelId : activity.levels().levels()) {
        const auto& chain = info.levels().levels();
        const bool done = std::any_of(chain.begin(), chain.end(), [levelId](const auto& level) {
            return level.levelid() == levelId && level.iscompleted();
        });
        if (!done) return false;
    }
    return activity.levels().levels_size() > 0;
}

}  // namespace

pdata::Events::Event& ActivityEntry(pdata::PDataGameBase& game, std::uint32_t eventId, std::uint32_t activityId,
                                    std::int64_t subActivityId) {
    auto& entries = *game.mutable_events()->mutable_events();
    for (auto& entry : entries)
        if (entry.activity().id() == activityId && entry.activity().subactivityid() == subActivityId) return entry;
    // Looked up before Add, or the search could find the new entry itself. The pointer outlives
    // the Add because a RepeatedPtrField does not move its elements when it grows.
    const pdata::Events::Event* older = FirstActivityEntry(game, activityId);
    pdata::Events::Event* added = entries.Add();
    added->set_id(eventId);
    added->mutable_activity()->set_id(activityId);
    added->mutable_activity()->set_subactivityid(subActivityId);
    if (!older) return *added;
    if (older->activity().has_goldcap()) *added->mutable_activity()->mutable_goldcap() = older->activity().goldcap();
    // Moved in front of the older run: element addresses stay as they are.
    int at = entries.size() - 1;
    // With entries A, old, B, new, the loop swaps new past B and stops beside old; the last swap
    // then gives A, new, old, B. Other activities keep their relative order.
    while (at > 0 && &entries.Get(at - 1) != older) {
        entries.SwapElements(at - 1, at);
        --at;
    }
    if (at > 0) entries.SwapElements(at - 1, at);
    return *added;
}

pdata::Events::Event* FirstActivityEntry(pdata::PDataGameBase& game, std::uint32_t activityId) {
    for (auto& entry : *game.mutable_events()->mutable_events())
        if (entry.activity().id() == activityId) return &entry;
    return nullptr;
}

std::uint32_t ActivityProgress(const pdata::PDataGameBase& game, std::uint32_t activityId, std::int64_t subActivityId) {
    for (const auto& entry : game.events().events())
        if (entry.activity().id() == activityId && entry.activity().subactivityid() == subActivityId)
            return entry.activity().progress().value();
    return 0;
}

std::uint32_t BestActivityProgress(const pdata::PDataGameBase& game, std::uint32_t activityId) {
    const auto* entry = FindEntry(game, activityId);
    return entry ? entry->activity().progress().value() : 0;
}

// Victory tasks of 3 and 5 points give 8; tasks of other kinds add nothing.
std::uint32_t VictoryPoints(const config_game::Activity& activity) {
    std::uint32_t points = 0;
    for (const auto& task : activity.tasks())
        if (task.id() == config_common::EventTaskVictory) points += task.data().progress();
    return points;
}

void CompleteLevel(pdata::PDataGameBase& game, std::uint32_t eventId, const config_game::Activity& activity,
                   std::int64_t subActivityId, std::uint32_t levelId, std::uint32_t progressPoints) {
    auto& entry = ActivityEntry(game, eventId, activity.id(), subActivityId);
    auto& info = *entry.mutable_activity();
    auto& chain = *info.mutable_levels()->mutable_levels();
    pdata::LevelsChain::Level* level = nullptr;
    for (auto& candidate : chain) {
        // Runs over the whole chain without a break, so the mark is also cleared from the level
        // played before.
        candidate.set_isrecentlyplayed(candidate.levelid() == levelId);
        if (candidate.levelid() == levelId && !level) level = &candidate;
    }
    if (!level) {
        level = chain.Add();
        level->set_levelid(levelId);
        level->set_isrecentlyplayed(true);
    }
    if (level->playedcounter() < std::numeric_limits<std::uint32_t>::max())
        level->set_playedcounter(level->playedcounter() + 1);
    level->set_iscompleted(true);
    auto& progress = *info.mutable_progress();
    // Summed in 64 bits and capped, so 4294967290 plus 10 stays at 4294967295 instead of wrapping
    // to a small value.
    progress.set_value(std::uint32_t(std::min<std::uint64_t>(std::numeric_limits<std::uint32_t>::max(),
                                                             std::uint64_t(progress.value()) + progressPoints)));

    const auto& completed = entry.completedprogresses();
    const bool listed = std::any_of(completed.begin(), completed.end(),
                                    [&activity](const auto& done) { return done.activityid() == activity.id(); });
    // Checked after the level is marked completed, so the win that finishes the chain counts.
    // Replaying a level later adds no second row.
    if (!listed && IsChainComplete(info, activity)) entry.add_completedprogresses()->set_activityid(activity.id());
}

}  // namespace Zestory::Server

#pragma once
// What the event map shows of one event: its identity and look, and the one activity run that is
// playable now or still has rewards to collect. Value records, copied freely.

#include <cstdint>
#include <string>
#include <vector>

#include "config/game_config/config_events.pb.h"
#include "schema/config_namespaces.h"

namespace Zestory {

// The event's previous ladder, as the previous ladders report it.
struct PreviousLadderInfo {
    bool IsRewardAvailable = false;
    bool IsResultsCalculating = false;
    bool HasPlayerPlace = false;
};

// How far the activity's progress road is: the progress (at most the last threshold), the last
// threshold, and whether every reached manual reward was taken.
struct ProgressInfo {
    std::uint32_t CurrentProgress = 0;
    std::uint32_t MaxProgress = 0;
    bool IsAllRewardsReceived = true;
};

struct ActivityVisualData {
    SvConfigGame::Activity::VisualInfo VisualInfo;
    std::int32_t ActivityCount = 0;   // activities in the event's phase or stage list
    std::int32_t ActivityNumber = 0;  // 1-based place in that list; 0 when not in it
};

struct ActivityData {
    std::uint32_t ActivityId = 0;
    std::int64_t SubActivityId = 0;  // the scheduled run; 0 for stage events
    std::int64_t FinishTime = 0;     // Unix ms; 0 for stage events
    std::int64_t StartTime = 0;      // Unix ms; 0 for stage events
    bool IsCompleted = false;
    ActivityVisualData Visual;
    std::vector<std::string> ActivityRequiredSimpleTokens;
    PreviousLadderInfo PreviousLadder;
    ProgressInfo Progress;

    // The player holds every required simple token.
    bool IsAvailable() const;
    // The first required token the player lacks; empty when none.
    std::string GetFirstRequirementSimpleToken() const;
    std::string GetName() const;
    std::string GetSubName() const;
    std::string GetDifficultyName() const;
};

struct EventData {
    std::uint32_t EventId = 0;
    ActivityData Activity;
    std::vector<std::string> EventRequiredSimpleTokens;
    SvConfigGame::Events::Event::VisualInfo EventVisual;
    bool IsNewEvent = false;
    bool IsDebug = false;
    bool IsComingSoon = false;
    std::string KitchenName;  // localisation key

    // False for an empty record, whose look cannot be read.
    bool IsResolved() const { return EventId != 0 || Activity.ActivityId != 0; }
    SvConfigCommon::EventVisualType EventVisualType() const { return EventVisual.eventvisualtype(); }
    bool IsAvailable() const;
    bool IsFullyAvailable() const { return IsAvailable() && Activity.IsAvailable() && !IsComingSoon; }
    std::string GetFirstRequirementSimpleToken() const;
};

}  // namespace Zestory

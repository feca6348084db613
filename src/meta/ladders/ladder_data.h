#pragma once
// A ladder (the player calls it a leaderboard): the players of one activity run ranked by their
// score, each place with the reward the activity gives it. The live, offline and previous ladder
// controllers build these records and the ladder window shows them. Value records, copied freely.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/game_config/config_reward.pb.h"
#include "schema/config_namespaces.h"

namespace Zestory {

namespace Configs {
class EventsConfigEntity;
}

enum class LadderStatus { Live = 0, Calculating = 1, FinalResults = 2 };
enum class LadderRewardStatus { NotAvailable = 0, Available = 1, Earned = 2 };

struct LadderPlayer {
    std::string Name;
    std::string Avatar;  // avatar key or picture URL
    std::uint32_t Score = 0;
    std::string UserId;  // empty for made-up players
    bool IsPlayer = false;
    std::uint32_t Place = 0;  // 1 is first; 0 not given yet
    // The own player is not among the board's rows: the place is nominal.
    bool IsPlaceUndefined = false;
    std::shared_ptr<const SvConfigGame::Reward> Reward;
};

// The ranking: higher score first; for equal scores a defined place before an undefined one,
// then the own player before the others. The sign of 4·s + 2·u + p.
struct LadderPlayerComparer {
    int Compare(const LadderPlayer& x, const LadderPlayer& y) const;
};

struct LadderData {
    // The place looked up for an own player whose place is undefined: only an open-ended
    // reward range holds it.
    static constexpr std::uint32_t UndefinedPlace = 4294967295u;

    std::string TitleKey;
    std::string SubtitleKey;
    std::vector<LadderPlayer> LadderPlayers;
    std::string BoardId;
    LadderPlayer MyPlayer;
    std::uint32_t EventId = 0;
    std::uint32_t ActivityId = 0;
    std::int64_t SubActivityId = 0;
    LadderStatus Status = LadderStatus::Live;
    std::int64_t TimeLeft = 0;  // ms until the board ends
    LadderRewardStatus ActualRewardStatus = LadderRewardStatus::NotAvailable;
    SvConfigCommon::EventVisualType EventVisualType = SvConfigCommon::EventVisualTypeKitchen;
    bool IsDebugEvent = false;

    void SetLadderPlayers(std::vector<LadderPlayer> players, const LadderPlayerComparer& comparer,
                          const Configs::EventsConfigEntity* events);
    // Sorts the rows and gives dense places (a server's place stays) and the places' rewards.
    void AssignPlacesAndRewards(const LadderPlayerComparer& comparer, const Configs::EventsConfigEntity* events);
    // The place that analytics and rewards report: -1 for an undefined one.
    std::int32_t ReportedPlace() const { return MyPlayer.IsPlaceUndefined ? -1 : std::int32_t(MyPlayer.Place); }
};

}  // namespace Zestory

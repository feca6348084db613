#pragma once
// What the ladder screens read: per ratings type the ladder and the player's own entry, per board
// its records, the player's record, its end time and whether its results are final, each in a
// current and a previous-results variant. Every load ends in an updated event, a failed event,
// or (when the same load is still outstanding) nothing at all.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/event.h"
#include "base/log.h"
#include "srv/ratings/ratings.pb.h"

namespace Zestory {

class IProfileService;
class IRatingsService;

using LadderEntry = ::ratings::GetRecordsResponse::Entry;
using BoardRecord = ::ratings::GetBoardOverviewResponse::Record;

class ILadderManager {
public:
    virtual ~ILadderManager() = default;

    Event<std::uint32_t, bool> OnLadderUpdated;  // ratings type, previous results
    Event<std::uint32_t, bool> OnLadderUpdateFailed;
    Event<std::uint32_t, bool> OnUserRatingUpdated;
    Event<std::uint32_t, bool> OnUserRatingUpdateFailed;
    Event<const std::string&, bool> OnBoardUpdated;  // board id, previous results
    Event<const std::string&, bool> OnBoardUpdateFailed;
    Event<> OnUserBoardsStatusesUpdated;
    Event<> OnUserBoardsStatusesUpdateFailed;

    virtual void Init() = 0;
    virtual const std::vector<LadderEntry>* GetLadder(std::uint32_t ratingsType) const = 0;
    virtual const LadderEntry* GetUserRating(std::uint32_t ratingsType) const = 0;
    virtual const std::vector<LadderEntry>* GetPrevLadder(std::uint32_t ratingsType) const = 0;
    virtual const LadderEntry* GetPrevUserRating(std::uint32_t ratingsType) const = 0;
    virtual const std::vector<BoardRecord>* GetBoard(const std::string& boardId) const = 0;
    virtual const BoardRecord* GetUserRecord(const std::string& boardId) const = 0;
    virtual const std::vector<BoardRecord>* GetPrevBoard(const std::string& boardId) const = 0;
    virtual const BoardRecord* GetPrevUserRecord(const std::string& boardId) const = 0;
    virtual std::vector<std::string> GetUserBoards() const = 0;
    virtual std::optional<std::int64_t> TryGetBoardCalculationStartTime(const std::string& boardId) const = 0;
    virtual bool IsBoardCalculated(const std::string& boardId) const = 0;
    virtual void LoadLadder(std::uint32_t ratingsType, std::int32_t skipRecords, std::uint32_t limit,
                            bool prevResultsOnly) = 0;
    virtual void LoadUserRating(std::uint32_t ratingsType, bool prevResultsOnly) = 0;
    virtual void LoadBoard(const std::string& boardId, std::uint32_t limit, std::uint32_t offset,
                           bool prevResultsOnly) = 0;
    virtual void LoadUserBoardsStatuses(std::uint32_t limit, std::uint32_t offset) = 0;
    virtual void Dispose() = 0;
};

class LadderManager final : public ILadderManager, public Trackable {
public:
    static constexpr std::uint32_t HaystackWindow = 10;

    // `region` is the two-letter name of the player's region ("N" when none is set).
    LadderManager(IRatingsService& ratings, IProfileService& profile, std::string region);

    void Init() override;
    const std::vector<LadderEntry>* GetLadder(std::uint32_t ratingsType) const override;
    const LadderEntry* GetUserRating(std::uint32_t ratingsType) const override;
    const std::vector<LadderEntry>* GetPrevLadder(std::uint32_t ratingsType) const override;
    const LadderEntry* GetPrevUserRating(std::uint32_t ratingsType) const override;
    const std::vector<BoardRecord>* GetBoard(const std::string& boardId) const override;
    const BoardRecord* GetUserRecord(const std::string& boardId) const override;
    const std::vector<BoardRecord>* GetPrevBoard(const std::string& boardId) const override;
    const BoardRecord* GetPrevUserRecord(const std::string& boardId) const override;
    std::vector<std::string> GetUserBoards() const override;
    std::optional<std::int64_t> TryGetBoardCalculationStartTime(const std::string& boardId) const override;
    bool IsBoardCalculated(const std::string& boardId) const override;
    void LoadLadder(std::uint32_t ratingsType, std::int32_t skipRecords, std::uint32_t limit,
                    bool prevResultsOnly) override;
    void LoadUserRating(std::uint32_t ratingsType, bool prevResultsOnly) override;
    void LoadBoard(const std::string& boardId, std::uint32_t limit, std::uint32_t offset,
                   bool prevResultsOnly) override;
    void LoadUserBoardsStatuses(std::uint32_t limit, std::uint32_t offset) override;
    void Dispose() override {}

private:
    Logger log{"LadderManager"};
    IRatingsService* ratingService;
    IProfileService* profileService;
    std::string initialRegion;
    std::string region;

    std::map<std::uint32_t, std::vector<LadderEntry>> laddersMap, prevLaddersMap;
    // A held none: the last window did not contain the player.
    std::map<std::uint32_t, std::optional<LadderEntry>> userRatingsMap, prevUserRatingsMap;
    std::map<std::string, BoardRecord> userRecordsMap, prevUserRecordsMap;
    std::map<std::string, std::vector<BoardRecord>> boardsMap, prevBoardsMap;
    std::map<std::string, std::int64_t> userBoardsStartCalculationTime;
    std::set<std::string> calculatedBoards;
};

}  // namespace Zestory

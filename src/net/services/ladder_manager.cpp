/*
 * Fetches ladders, ratings and boards through the ratings service, keeps the last answer per
 * ratings type or board id in maps, and serves the getters from those maps. Each Load method hands
 * the service a callback that stores the answer first and raises the updated event last, so a
 * handler can already read the new data. A null response raises the failed event and leaves the
 * maps as they were. The prev flag picks which map of a pair is written. Init must run before
 * LoadLadder and LoadUserRating, because it sets the region they send.
 */
#include "net/services/ladder_manager.h"

#include "net/request.h"
#include "net/services/profile_service.h"
#include "net/services/ratings_service.h"

namespace Zestory {

namespace {

// Unlike operator[], this adds no entry for a missing key and returns null instead. The pointer
// leads into the map itself: it survives inserts of other keys, but a later load of the same key
// changes what it points to.
template <class Map, class Key>
auto Find(const Map& map, const Key& key) -> const typename Map::mapped_type* {
    auto found = map.find(key);
    return found == map.end() ? nullptr : &found->second;
}

template <class Item, class Repeated>
std::vector<Item> ToVector(const Repeated& items) {
    return std::vector<Item>(items.begin(), items.end());
}

}  // namespace

LadderManager::LadderManager(IRatingsService& ratings, IProfileService& profile, std::string regionName)
    : ratingService(&ratings), profileService(&profile), initialRegion(std::move(regionName)) {}

void LadderManager::Init() {
    // region is empty until this copy, and both LoadLadder and LoadUserRating pass it with their
    // requests.
    region = initialRegion;
    // Pointers handed out earlier by GetLadder dangle after this.
    laddersMap.clear();
}

const std::vector<LadderEntry>* LadderManager::GetLadder(std::uint32_t type) const { return Find(laddersMap, type); }
const std::vector<LadderEntry>* LadderManager::GetPrevLadder(std::uint32_t type) const {
    return Find(prevLaddersMap, type);
}
const LadderEntry* LadderManager::GetUserRating(std::uint32_t type) const {
    const auto* held = Find(userRatingsMap, type);
    // Null covers two cases: the type has no entry yet, or it was loaded and the optional is
    // empty. Both have to be ruled out before the double dereference, which yields the address of
    // the entry inside the map.
    return held && *held ? &**held : nullptr;
}
const LadderEntry* LadderManager::GetPrevUserRating(std::uint32_t type) const {
    const auto* held = Find(prevUserRatingsMap, type);
    return held && *held ? &**held : nullptr;
}
const std::vector<BoardRecord>* LadderManager::GetBoard(const std::string& id) const { return Find(boardsMap, id); }
const std::vector<BoardRecord>* LadderManager::GetPrevBoard(const std::string& id) const {
    return Find(prevBoardsMap, id);
}
const BoardRecord* LadderManager::GetUserRecord(const std::string& id) const { return Find(userRecordsMap, id); }
const BoardRecord* LadderManager::GetPrevUserRecord(const std::string& id) const {
    return Find(prevUserRecordsMap, id);
}

// Ids come out in ascending string order, the key order of the map.
std::vector<std::string> LadderManager::GetUserBoards() const {
    std::vector<std::string> boards;
    for (const auto& [id, time] : userBoardsStartCalculationTime) boards.push_back(id);
    return boards;
}

std::optional<std::int64_t> LadderManager::TryGetBoardCalculationStartTime(const std::string& id) const {
    const auto* time = Find(userBoardsStartCalculationTime, id);
    // The pointer is tested, not the value, so a stored time of 0 comes back as 0 and not as none.
    return time ? std::optional(*time) : std::nullopt;
}

bool LadderManager::IsBoardCalculated(const std::string& id) const { return calculatedBoards.contains(id); }

void LadderManager::LoadLadder(std::uint32_t type, std::int32_t skipRecords, std::uint32_t limit, bool prev) {
    Ref<LadderManager> self(*this);
    ratingService->GetRatingRecords(
        type, skipRecords, limit, region,
        [self, type, prev](int code, const ::ratings::GetRecordsResponse* response) {
            LadderManager* manager = self.Get();
            // The manager may be gone when the answer arrives, so the pointer is checked before
            // any member is touched. RUNNING has to leave before the null check below, which would
            // otherwise raise the failed event.
            if (!manager || code == ResponseCode::RUNNING) return;
            if (!response) return manager->OnLadderUpdateFailed.Raise(type, prev);
            (prev ? manager->prevLaddersMap : manager->laddersMap)[type] =
                ToVector<LadderEntry>(response->ratingrecorditems());
            manager->OnLadderUpdated.Raise(type, prev);
        },
        prev);
}

void LadderManager::LoadUserRating(std::uint32_t type, bool prev) {
    Ref<LadderManager> self(*this);
    ratingService->GetRecordsHaystack(
        type, HaystackWindow, region,
        [self, type, prev](int code, const ::ratings::GetRecordsResponse* response) {
            LadderManager* manager = self.Get();
            if (!manager || code == ResponseCode::RUNNING) return;
            if (!response) return manager->OnUserRatingUpdateFailed.Raise(type, prev);
            // Stays empty when no entry carries the player's id. That empty value is stored as
            // well, replacing an older entry, and the updated event still follows. With user ids
            // 7, 9 and 12 and the player being 9, the second entry is kept and the loop stops.
            std::optional<LadderEntry> mine;
            const std::string& userId = manager->profileService->UserID();
            for (const auto& entry : response->ratingrecorditems())
                if (entry.userid() == userId) {
                    mine = entry;
                    break;
                }
            (prev ? manager->prevUserRatingsMap : manager->userRatingsMap)[type] = std::move(mine);
            manager->OnUserRatingUpdated.Raise(type, prev);
        },
        prev);
}

void LadderManager::LoadBoard(const std::string& boardId, std::uint32_t limit, std::uint32_t offset, bool prev) {
    Ref<LadderManager> self(*this);
    ratingService->GetBoardOverview(
        boardId, limit, offset, [self, boardId, prev](int code, const ::ratings::GetBoardOverviewResponse* response) {
            LadderManager* manager = self.Get();
            if (!manager || code == ResponseCode::RUNNING) return;
            if (!response) return manager->OnBoardUpdateFailed.Raise(boardId, prev);
            (prev ? manager->prevBoardsMap : manager->boardsMap)[boardId] = ToVector<BoardRecord>(response->records());
            (prev ? manager->prevUserRecordsMap : manager->userRecordsMap)[boardId] = response->me();
            // Written for current and previous loads alike. GetUserBoards lists the keys of this
            // map, so loading a board also puts it on that list.
            manager->userBoardsStartCalculationTime[boardId] = response->endtime();
            if (response->iscalculated()) manager->calculatedBoards.insert(boardId);
            manager->OnBoardUpdated.Raise(boardId, prev);
        });
}

void LadderManager::LoadUserBoardsStatuses(std::uint32_t limit, std::uint32_t offset) {
    Ref<LadderManager> self(*this);
    ratingService->GetUserLastBoards(limit, offset,
                                     [self](int code, const ::ratings::GetUserLastBoardsResponse* response) {
                                         LadderManager* manager = self.Get();
                                         if (!manager || code == ResponseCode::RUNNING) return;
                                         if (!response) return manager->OnUserBoardsStatusesUpdateFailed.Raise();
                                         // The answer replaces both collections instead of adding
                                         // to them: after a page holding boards A and B, an
                                         // earlier board C is no longer listed. Clearing waits
                                         // until the null check has passed, so a failed request
                                         // keeps the old statuses.
                                         manager->userBoardsStartCalculationTime.clear();
                                         manager->calculatedBoards.clear();
                                         for (const auto& board : response->boards()) {
                                             manager->userBoardsStartCalculationTime[board.boardid()] = board.endtime();
                                             if (board.iscalculated())
                                                 manager->calculatedBoards.insert(board.boardid());
                                         }
                                         manager->OnUserBoardsStatusesUpdated.Raise();
                                     });
}

}  // namespace Zestory

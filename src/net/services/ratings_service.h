/*
 * Declares the leaderboard queries as an interface and as the class that sends them. Each query is
 * asynchronous: it returns nothing, and its result reaches the caller through the typed callback.
 * Queries do not depend on one another and may be made in any order, but each method has a single
 * slot for its running call.
 */
#pragma once
// The client of the ratings (leaderboard) service: ladders per ratings type and region, their
// divisions, the window of records around the player, time-limited boards, the player's last
// boards and a match room's records. `RatingsType` travels as its number.

#include <cstdint>
#include <string>

#include "net/service_abstract.h"
#include "srv/ratings/ratings.pb.h"

namespace Zestory {

// Lets callers ask for ratings without depending on the service base class or its wiring.
class IRatingsService {
public:
    virtual ~IRatingsService() = default;
    virtual void GetRatingDistribution(std::uint32_t ratingType, const std::string& region,
                                       ResponseCallback<::ratings::GetRatingDistributionResponse> callback) = 0;
    // Default arguments are chosen by the static type of the call, so the false here and the one
    // in RatingsService must stay equal. Otherwise the same call would differ between an interface
    // pointer and the class.
    virtual void GetRatingRecords(std::uint32_t ratingType, std::int32_t skipNPrevRecords, std::uint32_t limit,
                                  const std::string& region, ResponseCallback<::ratings::GetRecordsResponse> callback,
                                  bool prevResultsOnly = false) = 0;
    // Shares its response type with GetRatingRecords and GetRecordsHaystack, so one callback can
    // serve all three.
    virtual void GetRecordsForDivision(std::uint32_t ratingType, std::uint32_t division, std::uint32_t limit,
                                       const std::string& region,
                                       ResponseCallback<::ratings::GetRecordsResponse> callback) = 0;
    // The window of `limit` records around the signed-in player.
    virtual void GetRecordsHaystack(std::uint32_t ratingType, std::uint32_t limit, const std::string& region,
                                    ResponseCallback<::ratings::GetRecordsResponse> callback,
                                    bool prevResultsOnly = false) = 0;
    // Identifies the board by a text id, with no rating type or region, and reads it in pages by
    // limit and offset.
    virtual void GetBoardOverview(const std::string& boardId, std::uint32_t limit, std::uint32_t offset,
                                  ResponseCallback<::ratings::GetBoardOverviewResponse> callback) = 0;
    virtual void GetUserLastBoards(std::uint32_t limit, std::uint32_t offset,
                                   ResponseCallback<::ratings::GetUserLastBoardsResponse> callback) = 0;
    // Needs the start value as well as the room number; neither has a default.
    virtual void GetRoomRecords(std::int64_t room, std::int64_t startedAt,
                                ResponseCallback<::ratings::GetRoomRecordsResponse> callback) = 0;
};

// Keeps no results, only the slots of running calls, so there is nothing to load before the first
// query.
class RatingsService final : public ServiceAbstract, public IRatingsService {
public:
    // Registers all routes, so queries can be made once it returns, as far as this class is
    // concerned.
    explicit RatingsService(ServiceWiring wiring);

    void GetRatingDistribution(std::uint32_t ratingType, const std::string& region,
                               ResponseCallback<::ratings::GetRatingDistributionResponse> callback) override;
    void GetRatingRecords(std::uint32_t ratingType, std::int32_t skipNPrevRecords, std::uint32_t limit,
                          const std::string& region, ResponseCallback<::ratings::GetRecordsResponse> callback,
                          bool prevResultsOnly = false) override;
    void GetRecordsForDivision(std::uint32_t ratingType, std::uint32_t division, std::uint32_t limit,
                               const std::string& region,
                               ResponseCallback<::ratings::GetRecordsResponse> callback) override;
    // Takes no user id: the signed-in player is filled in from the session when the request is
    // built.
    void GetRecordsHaystack(std::uint32_t ratingType, std::uint32_t limit, const std::string& region,
                            ResponseCallback<::ratings::GetRecordsResponse> callback,
                            bool prevResultsOnly = false) override;
    void GetBoardOverview(const std::string& boardId, std::uint32_t limit, std::uint32_t offset,
                          ResponseCallback<::ratings::GetBoardOverviewResponse> callback) override;
    void GetUserLastBoards(std::uint32_t limit, std::uint32_t offset,
                           ResponseCallback<::ratings::GetUserLastBoardsResponse> callback) override;
    void GetRoomRecords(std::int64_t room, std::int64_t startedAt,
                        ResponseCallback<::ratings::GetRoomRecordsResponse> callback) override;

    using ServiceAbstract::Notify;
    // Pushed events are ignored on purpose of design here: with no held data, there is nothing for
    // them to update. The using line above keeps the other base overloads visible, which this
    // override would otherwise hide.
    void Notify(const ::events::Event&) override {}

private:
    // One slot per query, so a running distribution request does not take up the slot of a records
    // request. A second call of the same method meets the slot still in use and is given its own
    // "already running" message.
    PendingCall<::ratings::GetRatingDistributionResponse> ratingDistribution;
    // The three record queries have separate slots despite their common response type, so they can
    // be pending side by side.
    PendingCall<::ratings::GetRecordsResponse> ratingRecords;
    PendingCall<::ratings::GetRecordsResponse> recordsForDivision;
    PendingCall<::ratings::GetRecordsResponse> recordsHaystack;
    PendingCall<::ratings::GetBoardOverviewResponse> boardOverview;
    PendingCall<::ratings::GetUserLastBoardsResponse> userLastBoards;
    PendingCall<::ratings::GetRoomRecordsResponse> roomRecords;
};

}  // namespace Zestory

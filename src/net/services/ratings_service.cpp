/*
 * Turns leaderboard queries into requests and hands the answers to the callers' callbacks. The
 * constructor gives each path its own pending slot, and each method fills a message and passes it
 * to Call with that same slot. No answer is stored or cached here, so repeating a query asks the
 * server again.
 */
#include "net/services/ratings_service.h"

#include "net/session.h"

namespace Zestory {

// The paths are written out here and again in the methods below, and the two spellings must stay
// equal for an answer to find its slot. None of the routes has an extra step, so answers change
// nothing in this class.
RatingsService::RatingsService(ServiceWiring wiring)
    : ServiceAbstract(wiring, "Vexo.RatingsService", "unknown ratings method {0}") {
    Route("/ratings/GetRatingDistribution", ratingDistribution);
    // This route and the next two answer with the same response type, so only path and slot tell
    // them apart. Mixing up two slots would still compile.
    Route("/ratings/GetRatingRecords", ratingRecords);
    Route("/ratings/GetRatingRecordsForDivision", recordsForDivision);
    Route("/ratings/GetRatingRecordsHaystack", recordsHaystack);
    Route("/ratings/GetBoardOverview", boardOverview);
    Route("/ratings/GetUserLastBoards", userLastBoards);
    Route("/ratings/GetRoomRecords", roomRecords);
}

// Rating type and region are forwarded unchecked, an empty region included.
void RatingsService::GetRatingDistribution(std::uint32_t ratingType, const std::string& region,
                                           ResponseCallback<::ratings::GetRatingDistributionResponse> callback) {
    ::ratings::GetRatingDistributionRequest request;
    request.set_ratingtype(ratingType);
    request.set_region(region);
    Call(ratingDistribution, "get rating distribution is already running", Metadata("/ratings/GetRatingDistribution"),
         request, std::move(callback));
}

// A negative skip is allowed, as the parameter is signed although the request field is filled as
// an unsigned 64-bit number.
void RatingsService::GetRatingRecords(std::uint32_t ratingType, std::int32_t skipNPrevRecords, std::uint32_t limit,
                                      const std::string& region,
                                      ResponseCallback<::ratings::GetRecordsResponse> callback, bool prevResultsOnly) {
    ::ratings::GetRecordsRequest request;
    request.set_ratingtype(ratingType);
    request.set_region(region);
    // Sign extension keeps negative values recoverable: 25 stays 25, while -10 becomes
    // 18446744073709551606, which reads as -10 again when taken as a signed 64-bit number.
    request.set_skiprecords(std::uint64_t(std::int64_t(skipNPrevRecords)));
    request.set_limit(limit);
    request.set_prevresultsonly(prevResultsOnly);
    Call(ratingRecords, "get rating records is already running", Metadata("/ratings/GetRatingRecords"), request,
         std::move(callback));
}

// Has its own slot and path beside GetRatingRecords, and sends neither a skip count nor the
// previous-results flag.
void RatingsService::GetRecordsForDivision(std::uint32_t ratingType, std::uint32_t division, std::uint32_t limit,
                                           const std::string& region,
                                           ResponseCallback<::ratings::GetRecordsResponse> callback) {
    ::ratings::GetRecordsForDivisionRequest request;
    request.set_ratingtype(ratingType);
    request.set_region(region);
    request.set_division(division);
    request.set_limit(limit);
    Call(recordsForDivision, "get records for division is already running",
         Metadata("/ratings/GetRatingRecordsForDivision"), request, std::move(callback));
}

void RatingsService::GetRecordsHaystack(std::uint32_t ratingType, std::uint32_t limit, const std::string& region,
                                        ResponseCallback<::ratings::GetRecordsResponse> callback,
                                        bool prevResultsOnly) {
    ::ratings::GetRecordsHaystackRequest request;
    request.set_ratingtype(ratingType);
    request.set_region(region);
    // The records are centred on the signed-in player, whose id comes from the session and not
    // from the caller. Without a session service the field stays unset and the request is still
    // sent.
    if (sessionService) request.set_userid(sessionService->UserID());
    request.set_limit(limit);
    request.set_prevresultsonly(prevResultsOnly);
    Call(recordsHaystack, "get records haystack is already running", Metadata("/ratings/GetRatingRecordsHaystack"),
         request, std::move(callback));
}

// Limit and offset select a page: with a limit of 20, an offset of 40 asks for the third one.
void RatingsService::GetBoardOverview(const std::string& boardId, std::uint32_t limit, std::uint32_t offset,
                                      ResponseCallback<::ratings::GetBoardOverviewResponse> callback) {
    ::ratings::GetBoardOverviewRequest request;
    request.set_boardid(boardId);
    request.set_limit(limit);
    request.set_offset(offset);
    const std::string id = Call(boardOverview, "get board overview is already running",
                                Metadata("/ratings/GetBoardOverview"), request, std::move(callback));
    // Call returns the request id, and an empty one is not logged. The id lets a log reader match
    // this query with other entries about the same request.
    if (!id.empty()) log.WithField("request.ID", id).Debug("get board overview");
}

// Names no user in the message, unlike GetRecordsHaystack, which adds the id itself.
void RatingsService::GetUserLastBoards(std::uint32_t limit, std::uint32_t offset,
                                       ResponseCallback<::ratings::GetUserLastBoardsResponse> callback) {
    ::ratings::GetUserLastBoardsRequest request;
    request.set_limit(limit);
    request.set_offset(offset);
    const std::string id = Call(userLastBoards, "get my boards is already running",
                                Metadata("/ratings/GetUserLastBoards"), request, std::move(callback));
    if (!id.empty()) log.WithField("request.ID", id).Debug("get my boards");
}

// A room is asked for by its number together with its start, and both values are sent unchanged.
void RatingsService::GetRoomRecords(std::int64_t room, std::int64_t startedAt,
                                    ResponseCallback<::ratings::GetRoomRecordsResponse> callback) {
    ::ratings::GetRoomRecordsRequest request;
    request.set_room(room);
    request.set_startedat(startedAt);
    Call(roomRecords, "get room records is already running", Metadata("/ratings/GetRoomRecords"), request,
         std::move(callback));
}

}  // namespace Zestory

// The social and utility services that the client asks at every start: the invites profile,
// invoices and the player's last ladder boards.

#include "pdata/invites/pdata_invites.pb.h"
#include "server/balance.h"
#include "server/calls/router.h"
#include "srv/invites/invites.pb.h"
#include "srv/invoices/invoices.pb.h"
#include "srv/ratings/ratings.pb.h"

namespace Zestory::Server {
namespace {

// The protocol's limits of GetUserLastBoards: more than 1 and fewer than 11 boards.
constexpr std::uint32_t MinBoards = 2;
constexpr std::uint32_t MaxBoards = 10;
// The invites document never changes here, so its version stays the first.
constexpr std::uint64_t InvitesVersion = 1;

int GetInvitesProfile(CallContext& context, const invites::GetProfileRequest&, invites::GetProfileResponse& response) {
    pdata::PDataInvites document;
    document.mutable_invites()->set_invitecode(context.services.store.InviteCode(context.userId));
    auto& entry = *response.mutable_profileentry();
    entry.set_profile(SerializeDeterministic(document));
    entry.set_version(InvitesVersion);
    return Status::Ok;
}

// This back end issues no invoices: their one use, the compensation after a wiped profile, never
// arises on one machine.
int GetInvoices(CallContext&, const invoices::GetInvoicesRequest&, invoices::GetInvoicesResponse&) {
    return Status::Ok;
}

int GetUserLastBoards(CallContext& context, const ratings::GetUserLastBoardsRequest& request,
                      ratings::GetUserLastBoardsResponse& response) {
    if (request.limit() < MinBoards || request.limit() > MaxBoards) return Status::BadRequest;
    // PENDING(server): the match server records each finished board with AccountStore::SaveBoardResult.
    for (const auto& board : context.services.store.LastBoards(context.userId, request.limit(), request.offset())) {
        auto* entry = response.add_boards();
        entry->set_boardid(board.boardId);
        entry->set_endtime(board.endTimeMs);
        entry->set_iscalculated(board.isCalculated);
        entry->set_rating(board.rating);
        entry->set_place(board.place);
    }
    return Status::Ok;
}

}  // namespace

void AddSocialCalls(Router& router) {
    router.Add("/invites/GetProfile", Access::Read, &GetInvitesProfile);
    router.Add("/invoices/GetInvoices", Access::Read, &GetInvoices);
    router.Add("/ratings/GetUserLastBoards", Access::Read, &GetUserLastBoards);
}

}  // namespace Zestory::Server

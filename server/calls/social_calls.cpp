// The social and utility services: the invites profile, invoices, the player's last ladder
// boards, friends and their presences.

#include "server/calls/social_calls.h"

#include <nlohmann/json.hpp>

#include "base/random.h"
#include "common/game_config/config_enums.pb.h"
#include "pdata/invites/pdata_invites.pb.h"
#include "pdata/profiles/pdata_shared.pb.h"
#include "pdata/tavo/pdata_game_base.pb.h"
#include "server/accounts/registration_budget.h"
#include "server/balance.h"
#include "server/calls/public_details.h"
#include "server/match/match_server.h"
#include "srv/friends/friends.pb.h"
#include "srv/invites/invites.pb.h"
#include "srv/invoices/invoices.pb.h"
#include "srv/notifications/notifications.pb.h"
#include "srv/ratings/ratings.pb.h"
#include "srv/topics/topics.pb.h"

namespace Zestory::Server {
namespace {

// The protocol's limits of GetBoardOverview.
constexpr std::uint32_t MinBoardRecords = 10;
constexpr std::uint32_t MaxBoardRecords = 100;
constexpr std::size_t BoardIdLength = 36;
// The protocol's limits of GetUserLastBoards: more than 1 and fewer than 11 boards.
constexpr std::uint32_t MinBoards = 2;
constexpr std::uint32_t MaxBoards = 10;
// Users offered friendship in one call, and the relations one player may hold.
constexpr int MaxOffersPerCall = 10;
constexpr std::size_t MaxRelations = 200;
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
    for (const auto& board : context.services.store.LastBoards(context.userId, request.limit(), request.offset())) {
        auto* entry = response.add_boards();
        entry->set_boardid(board.boardId);
        entry->set_endtime(board.endTimeMs);
        // The places are worked out whenever they are read: a board is final once it has ended.
        entry->set_iscalculated(board.isCalculated || board.endTimeMs < context.NowMs());
        entry->set_rating(board.rating);
        entry->set_place(board.place);
    }
    return Status::Ok;
}

// Pushes one notification to the user's open event sockets.
void PushNotification(Services& services, const std::string& userId, const notifications::Notification& notification) {
    if (!services.push) return;
    notifications::NotificationsResponse box;
    *box.add_notifications() = notification;
    events::Event push;
    push.set_type(events::ETNotifications);
    push.set_payload(SerializeDeterministic(box));
    services.push(userId, push);
}

// Tells the other side of a change made by the player: its friends list reloads, or its invitation
// was refused. Nothing is kept. A player who removes and offers again and again tells the other
// side only within the pair's budget.
void PushFriendsChange(CallContext& context, const std::string& otherId, notifications::NotificationsType code) {
    if (KeyedBudget* budget = context.services.friendNotices;
        budget && !budget->Take(context.userId + '\n' + otherId, context.services.clock.MonotonicMillis()))
        return;
    notifications::Notification notification;
    notification.set_notificationid(SecureRandom::Guid());
    notification.set_code(code);
    notification.set_senderid(context.userId);
    notification.set_createdat(context.NowMs());
    PushNotification(context.services, otherId, notification);
}

// Whether the player may offer friendship to `otherId`: not to oneself, nor to an unknown account,
// nor a new relation to a side whose list is full.
int CheckOffer(CallContext& context, const std::string& otherId) {
    if (otherId == context.userId) return Status::BadRequest;
    AccountStore& store = context.services.store;
    if (!store.AccountExists(otherId)) return Status::NotFound;
    if (!store.FriendStateOf(context.userId, otherId) &&
        (store.Friends(context.userId).size() >= MaxRelations || store.Friends(otherId).size() >= MaxRelations))
        return Status::BadRequest;
    return Status::Ok;
}

// An offer to `otherId`, or the acceptance of theirs. One blocked by the other side is taken and
// goes nowhere.
void OfferFriendship(CallContext& context, const std::string& otherId) {
    AccountStore& store = context.services.store;
    const auto mine = store.FriendStateOf(context.userId, otherId);
    const auto theirs = store.FriendStateOf(otherId, context.userId);
    if (theirs == std::uint32_t(friends::FriendStateBlocked)) return;
    if (mine == std::uint32_t(friends::FriendStateInvite)) {
        store.SetFriendState(context.userId, otherId, friends::FriendStateFriend);
        store.SetFriendState(otherId, context.userId, friends::FriendStateFriend);
        PushFriendsChange(context, otherId, notifications::NotificationsTypeFriendAccept);
    } else if (!mine || mine == std::uint32_t(friends::FriendStateBlocked)) {
        store.SetFriendState(context.userId, otherId, friends::FriendStateInvited);
        store.SetFriendState(otherId, context.userId, friends::FriendStateInvite);
        PushFriendsChange(context, otherId, notifications::NotificationsTypeFriendRequest);
    }
}

// Every user is checked before any offer is made, so a refused request changes nothing.
int OfferAll(CallContext& context, const std::vector<std::string>& userIds) {
    for (const std::string& id : userIds)
        if (const int status = CheckOffer(context, id); status != Status::Ok) return status;
    for (const std::string& id : userIds) OfferFriendship(context, id);
    return Status::Ok;
}

int FriendsAdd(CallContext& context, const friends::FriendsAddRequest& request, friends::FriendsAddResponse&) {
    if (request.users_size() == 0 || request.users_size() > MaxOffersPerCall) return Status::BadRequest;
    std::vector<std::string> ids;
    for (const auto& user : request.users()) ids.push_back(user.userid());
    return OfferAll(context, ids);
}

// 400 for the player's own code, 404 for a code that no account holds.
int FriendsAddByInviteCodes(CallContext& context, const friends::FriendsAddByInviteCodesRequest& request,
                            friends::FriendsAddByInviteCodesResponse&) {
    if (request.invitecodes_size() == 0 || request.invitecodes_size() > MaxOffersPerCall) return Status::BadRequest;
    std::vector<std::string> ids;
    for (const std::string& code : request.invitecodes()) {
        const auto other = context.services.store.UserByInviteCode(code);
        if (!other) return Status::NotFound;
        ids.push_back(*other);
    }
    return OfferAll(context, ids);
}

// Unfriends, declines an offer or withdraws one: the relation goes from both sides. A block made
// by the other side stays theirs. Only a side of a relation that there was is told.
int FriendsRemove(CallContext& context, const friends::FriendsRemoveRequest& request, friends::FriendsRemoveResponse&) {
    if (request.users_size() == 0) return Status::BadRequest;
    AccountStore& store = context.services.store;
    for (const auto& user : request.users()) {
        if (!store.FriendStateOf(context.userId, user.userid())) continue;
        store.RemoveFriendRow(context.userId, user.userid());
        if (store.FriendStateOf(user.userid(), context.userId) != std::uint32_t(friends::FriendStateBlocked))
            store.RemoveFriendRow(user.userid(), context.userId);
        PushFriendsChange(context, user.userid(), notifications::NotificationsTypeFriendRemove);
    }
    return Status::Ok;
}

int FriendsList(CallContext& context, const friends::FriendsListRequest& request,
                friends::FriendsListResponse& response) {
    for (const FriendRelation& relation : context.services.store.Friends(context.userId)) {
        auto* entry = response.add_friends();
        entry->set_userid(relation.otherId);
        entry->set_state(relation.state);
        if (!request.indetails()) continue;
        auto* details = entry->mutable_details();
        details->set_userid(relation.otherId);
        details->set_name(relation.name);
        if (const auto known = LoadPublicDetails(context.services, relation.otherId, false)) {
            details->set_name(known->name);
            details->set_lang(known->lang);
            details->set_region(known->region);
            details->set_avatarurl(known->avatarUrl);
            details->set_extendedinfo(known->extendedInfo);
        }
    }
    return Status::Ok;
}

// A player is told the presence of the users in its own friends list (of any state, as the client
// asks for every entry) who have not blocked it; of nobody else.
bool MayKnowPresence(AccountStore& store, const std::string& askerId, const std::string& userId) {
    return store.FriendStateOf(askerId, userId) &&
           store.FriendStateOf(userId, askerId) != std::uint32_t(friends::FriendStateBlocked);
}

// The others are left out, like unknown users.
int GetPresences(CallContext& context, const topics::GetPresencesRequest& request,
                 topics::GetPresencesResponse& response) {
    if (request.users_size() == 0) return Status::BadRequest;
    for (const auto& user : request.users()) {
        if (!MayKnowPresence(context.services.store, context.userId, user.userid())) continue;
        auto* entry = response.add_presences();
        entry->set_userid(user.userid());
        const bool online = context.services.isOnline && context.services.isOnline(user.userid());
        entry->set_status(online ? topics::UserStatusOnline : topics::UserStatusOffline);
        // One who waits for a match or plays one cannot take an invitation.
        if (online && context.services.matches &&
            context.services.matches->CheckState(user.userid()).state() != matchmake::StateNone)
            entry->set_substatus(topics::UserSubStatusBusy);
    }
    return Status::Ok;
}

void Describe(const StoredNotification& stored, notifications::Notification& notification) {
    notification.set_id(stored.id);
    notification.set_notificationid(stored.notificationId);
    notification.set_code(stored.code);
    notification.set_senderid(stored.senderId);
    notification.set_createdat(stored.createdAtMs);
    notification.set_startedat(stored.createdAtMs);
    notification.set_finishedat(stored.finishedAtSec);
    notification.mutable_content()->set_description(stored.description);
}

int GetNotifications(CallContext& context, const notifications::GetNotificationsRequest&,
                     notifications::NotificationsResponse& response) {
    const std::int64_t nowSec = context.NowMs() / 1000;
    for (const StoredNotification& stored : context.services.store.OpenNotifications(context.userId, nowSec))
        Describe(stored, *response.add_notifications());
    return Status::Ok;
}

// Only the player's own open notifications can be confirmed or declined.
int ConfirmNotification(CallContext& context, const notifications::ConfirmNotificationRequest& request,
                        notifications::ConfirmNotificationResponse&) {
    if (!context.services.store.OpenNotification(context.userId, request.notificationid())) return Status::NotFound;
    context.services.store.CloseNotification(request.notificationid());
    return Status::Ok;
}

int DeclineInvite(CallContext& context, const tavo::DeclineInviteRequest& request, tavo::DeclineInviteResponse&) {
    const auto found = context.services.store.OpenNotification(context.userId, request.notificationid());
    if (!found || found->code != notifications::NotificationsTypeFriendSuggestMatch) return Status::NotFound;
    context.services.store.CloseNotification(request.notificationid());
    // The inviter hears that this friend will not come; its matchmaking ends when none will.
    PushFriendsChange(context, found->senderId, notifications::NotificationsTypeFriendRefuseMatch);
    return Status::Ok;
}

void DescribeRecord(const BoardRecord& record, ratings::GetBoardOverviewResponse::Record& entry) {
    entry.set_userid(record.userId);
    entry.set_name(record.name);
    entry.set_rating(record.rating);
    entry.set_place(record.place);
}

// A board nobody has a result on is an empty board whose end is unknown.
int GetBoardOverview(CallContext& context, const ratings::GetBoardOverviewRequest& request,
                     ratings::GetBoardOverviewResponse& response) {
    if (request.boardid().size() != BoardIdLength || request.limit() < MinBoardRecords ||
        request.limit() > MaxBoardRecords)
        return Status::BadRequest;
    AccountStore& store = context.services.store;
    for (const BoardRecord& record : store.BoardRecords(request.boardid(), request.limit(), request.offset())) {
        DescribeRecord(record, *response.add_records());
        response.set_endtime(record.endTimeMs);
    }
    if (const auto mine = store.BoardRecordOf(request.boardid(), context.userId)) {
        DescribeRecord(*mine, *response.mutable_me());
        response.set_endtime(mine->endTimeMs);
    }
    response.set_iscalculated(response.endtime() != 0 && response.endtime() < context.NowMs());
    return Status::Ok;
}

}  // namespace

void SendMatchInvitations(CallContext& context, const tavo::EnterMatchmakeRequest& request, std::int64_t waitMs) {
    AccountStore& store = context.services.store;
    const auto& shared = context.Docs().Shared();
    nlohmann::json payload = {
        {"UserID", context.userId},
        {"Name", shared.settings().namedata().name()},
        {"LevelID", request.levelid()},
        // The invitation opens the friend's start-level window, not one event's.
        {"EventType", std::int32_t(config_common::EventTypeRandomMatch)},
        {"CharacterSkinID", std::int32_t(context.Docs().Game().skins().selected())},
    };
    const std::string description = payload.dump();
    const std::int64_t nowMs = context.NowMs();
    for (const std::string& friendId : request.friends()) {
        if (store.FriendStateOf(context.userId, friendId) != std::uint32_t(friends::FriendStateFriend)) continue;
        StoredNotification stored;
        stored.notificationId = SecureRandom::Guid();
        stored.userId = friendId;
        stored.code = notifications::NotificationsTypeFriendSuggestMatch;
        stored.senderId = context.userId;
        stored.description = description;
        stored.createdAtMs = nowMs;
        stored.finishedAtSec = (nowMs + waitMs) / 1000;
        store.AddNotification(stored);
        notifications::Notification notification;
        Describe(*store.OpenNotification(friendId, stored.notificationId), notification);
        PushNotification(context.services, friendId, notification);
    }
}

void WithdrawMatchInvitations(Services& services, const std::string& senderId, std::int64_t sentUpToMs) {
    AccountStore& store = services.store;
    for (const StoredNotification& invitation :
         store.OpenNotificationsSent(senderId, notifications::NotificationsTypeFriendSuggestMatch)) {
        if (invitation.createdAtMs > sentUpToMs) continue;
        store.CloseNotification(invitation.notificationId);
        notifications::Notification withdrawal;
        withdrawal.set_notificationid(SecureRandom::Guid());
        withdrawal.set_code(notifications::NotificationsTypeFriendRejectMatch);
        withdrawal.set_senderid(senderId);
        withdrawal.set_createdat(services.clock.WallMillis());
        PushNotification(services, invitation.userId, withdrawal);
    }
}

void PushPresence(Services& services, const std::string& userId, bool online) {
    if (!services.push) return;
    topics::StatusInfo status;
    status.set_userid(userId);
    status.set_status(online ? topics::UserStatusOnline : topics::UserStatusOffline);
    events::TopicStatus wrapper;
    wrapper.set_statusinfo(SerializeDeterministic(status));
    events::Event push;
    push.set_type(events::ETTopicStatus);
    push.set_payload(SerializeDeterministic(wrapper));
    for (const FriendRelation& relation : services.store.Friends(userId))
        if (MayKnowPresence(services.store, relation.otherId, userId)) services.push(relation.otherId, push);
}

void AddSocialCalls(Router& router) {
    router.Add("/invites/GetProfile", Access::Read, &GetInvitesProfile);
    router.Add("/invoices/GetInvoices", Access::Read, &GetInvoices);
    router.Add("/ratings/GetUserLastBoards", Access::Read, &GetUserLastBoards);
    router.Add("/ratings/GetBoardOverview", Access::Read, &GetBoardOverview);
    router.Add("/friends/FriendsAdd", Access::Change, &FriendsAdd);
    router.Add("/friends/FriendsAddByInviteCodes", Access::Change, &FriendsAddByInviteCodes);
    router.Add("/friends/FriendsRemove", Access::Change, &FriendsRemove);
    router.Add("/friends/FriendsList", Access::Read, &FriendsList);
    router.Add("/topics/GetPresences", Access::Read, &GetPresences);
    router.Add("/notifications/GetNotifications", Access::Read, &GetNotifications);
    router.Add("/notifications/ConfirmNotification", Access::Change, &ConfirmNotification);
    router.Add("/tavo/DeclineInvite", Access::Change, &DeclineInvite);
}

}  // namespace Zestory::Server

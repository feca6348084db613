/*
 * Wraps the back end's friends, topics and notifications calls in three clients that share one
 * pattern. A method fills a protobuf request and hands it to Call with the slot of that operation,
 * the text for a busy slot, the path's metadata and the caller's callback. Constructors register
 * the same slots under the same paths through Route. Pushed events come in the other way: Notify
 * in the topics and notifications clients parses the payload by event type and raises a typed
 * event, and leaves other types to ServiceAbstract.
 */
#include "net/services/social_services.h"

#include "net/services/push.h"

namespace Zestory {

namespace {

// Fits any request whose add_users returns an entry with a user id. Order and duplicates are kept,
// and an empty list adds no entries.
template <class Request>
void AddUsers(Request& request, const std::vector<std::string>& userIds) {
    for (const std::string& id : userIds) request.add_users()->set_userid(id);
}

}  // namespace

// --- friends ---

FriendsService::FriendsService(ServiceWiring wiring)
    : ServiceAbstract(wiring, "Vexo.FriendsService", "unknown friends method") {
    // Each path is written twice, here and in the Metadata of the method that uses the slot, so a
    // renamed path has to change in both places.
    Route("/friends/FriendsAdd", friendsAdd);
    Route("/friends/FriendsAddByInviteCodes", friendsAddByInviteCodes);
    Route("/friends/FriendsRemove", friendsRemove);
    Route("/friends/FriendsBlock", friendsBlock);
    Route("/friends/FriendsList", friendsList);
    Route("/friends/RecentsRemove", recentsRemove);
    Route("/friends/RecentsList", recentsList);
}

void FriendsService::FriendsAdd(const std::vector<std::string>& userIds,
                                ResponseCallback<::friends::FriendsAddResponse> callback) {
    ::friends::FriendsAddRequest request;
    // The list is not checked here: an empty one still goes on to Call as a request without users.
    AddUsers(request, userIds);
    Call(friendsAdd, "friends add is already running", Metadata("/friends/FriendsAdd"), request, std::move(callback));
}

void FriendsService::FriendsAddByInviteCodes(const std::vector<std::string>& inviteCodes,
                                             ResponseCallback<::friends::FriendsAddByInviteCodesResponse> callback) {
    ::friends::FriendsAddByInviteCodesRequest request;
    // Invite codes are plain strings in the request, not user entries, so AddUsers does not fit.
    // They go out exactly as given.
    for (const std::string& code : inviteCodes) request.add_invitecodes(code);
    Call(friendsAddByInviteCodes, "friends add by invite codes is already running",
         Metadata("/friends/FriendsAddByInviteCodes"), request, std::move(callback));
}

void FriendsService::FriendsRemove(const std::vector<std::string>& userIds,
                                   ResponseCallback<::friends::FriendsRemoveResponse> callback) {
    ::friends::FriendsRemoveRequest request;
    AddUsers(request, userIds);
    Call(friendsRemove, "friends remove is already running", Metadata("/friends/FriendsRemove"), request,
         std::move(callback));
}

void FriendsService::FriendsBlock(const std::vector<std::string>& userIds,
                                  ResponseCallback<::friends::FriendsBlockResponse> callback) {
    ::friends::FriendsBlockRequest request;
    AddUsers(request, userIds);
    Call(friendsBlock, "friends block is already running", Metadata("/friends/FriendsBlock"), request,
         std::move(callback));
}

void FriendsService::FriendsList(bool inDetails, ResponseCallback<::friends::FriendsListResponse> callback) {
    ::friends::FriendsListRequest request;
    // The detailed and the plain list use one slot, so they count as the same operation when one
    // of them is still running.
    request.set_indetails(inDetails);
    Call(friendsList, "friends list is already running", Metadata("/friends/FriendsList"), request,
         std::move(callback));
}

void FriendsService::RecentsRemove(const std::vector<std::string>& recentIds,
                                   ResponseCallback<::friends::RecentsRemoveResponse> callback) {
    ::friends::RecentsRemoveRequest request;
    // These are ids of recent entries, sent as plain strings, unlike the user entries that
    // FriendsRemove sends.
    for (const std::string& id : recentIds) request.add_recentids(id);
    Call(recentsRemove, "recents remove is already running", Metadata("/friends/RecentsRemove"), request,
         std::move(callback));
}

void FriendsService::RecentsList(ResponseCallback<::friends::RecentsListResponse> callback) {
    // The request has nothing to fill in: no limit or filter is sent.
    const ::friends::RecentsListRequest request;
    Call(recentsList, "recents list is already running", Metadata("/friends/RecentsList"), request,
         std::move(callback));
}

// --- topics ---

TopicsService::TopicsService(ServiceWiring wiring)
    : ServiceAbstract(wiring, "Vexo.TopicsService", "unknown topics method {0}") {
    // As with friends, each slot is tied to the path that its method repeats in Metadata.
    Route("/topics/TopicsJoin", topicsJoin);
    Route("/topics/TopicsList", topicsList);
    Route("/topics/TopicsLeave", topicsLeave);
    // These two paths differ from the service's own operation names.
    Route("/topics/MessageSend", messageSend);
    Route("/topics/MessagesList", messagesList);
    Route("/topics/GetPresences", getPresences);
}

// Joins one topic, whose kind follows from the first argument that is not empty: the other user,
// then the group, then the room. With otherUserId "u1" and roomName "lobby" the type is TTDirect,
// though both strings are sent. Changing the order of the tests changes the kind chosen for such
// mixed calls.
void TopicsService::TopicsJoin(const std::string& groupId, const std::string& otherUserId, const std::string& roomName,
                               ResponseCallback<::topics::TopicsJoinResponse> callback) {
    constexpr std::string_view busy = "topics join is already running";
    // Tested before the arguments are judged, so a join without any of the three ids gets the busy
    // warning, not the parameter error, while another join runs. `busy` keeps the text here the
    // same as the one given to Call.
    if (topicsJoin.Busy()) {
        log.Warn(busy);
        if (callback) callback(ResponseCode::RUNNING, nullptr);
        return;
    }
    ::topics::TopicType type;
    if (!otherUserId.empty())
        type = ::topics::TTDirect;
    else if (!groupId.empty())
        type = ::topics::TTGroup;
    else if (!roomName.empty())
        type = ::topics::TTRoom;
    else {
        // Nothing is sent. The callback runs before the method returns and gets the same code and
        // null response as for a busy slot, so only the log tells the two apart.
        log.Error("invalid topics join parameters");
        if (callback) callback(ResponseCode::RUNNING, nullptr);
        return;
    }
    ::topics::TopicsJoinRequest request;
    // A reference to the entry inside the request, so the setters below fill the request itself. A
    // copy would leave the sent entry blank.
    auto& topic = *request.add_topics();
    topic.set_type(type);
    topic.set_name(roomName);
    topic.set_userid(otherUserId);
    topic.set_groupid(groupId);
    Call(topicsJoin, busy, Metadata("/topics/TopicsJoin"), request, std::move(callback));
}

void TopicsService::TopicsLeave(const std::string& topicId, ResponseCallback<::topics::TopicsLeaveResponse> callback) {
    ::topics::TopicsLeaveRequest request;
    // The request can list several topics, but this method puts in exactly one.
    request.add_topics()->set_topicid(topicId);
    Call(topicsLeave, "topics leave is already running", Metadata("/topics/TopicsLeave"), request, std::move(callback));
}

void TopicsService::TopicsList(ResponseCallback<::topics::TopicsListResponse> callback) {
    const ::topics::TopicsListRequest request;
    Call(topicsList, "topics list is already running", Metadata("/topics/TopicsList"), request, std::move(callback));
}

void TopicsService::TopicMessageSend(const std::string& topicId, const std::string& message,
                                     ResponseCallback<::topics::TopicMessageSendResponse> callback) {
    ::topics::TopicMessageSendRequest request;
    request.set_topicid(topicId);
    // The text goes into the data field unchanged; neither its length nor its content is checked
    // here.
    request.set_data(message);
    Call(messageSend, "topic message send is already running", Metadata("/topics/MessageSend"), request,
         std::move(callback));
}

void TopicsService::TopicMessagesList(const std::string& topicId,
                                      ResponseCallback<::topics::TopicMessagesListResponse> callback) {
    ::topics::TopicMessagesListRequest request;
    // Only the topic is named: the caller cannot ask for a range or a page of messages.
    request.set_topicid(topicId);
    Call(messagesList, "topic messages list is already running", Metadata("/topics/MessagesList"), request,
         std::move(callback));
}

void TopicsService::GetPresences(const std::vector<std::string>& userIds,
                                 ResponseCallback<::topics::GetPresencesResponse> callback) {
    ::topics::GetPresencesRequest request;
    // One entry for each id, in the caller's order, as AddUsers would build it.
    for (const std::string& id : userIds) request.add_users()->set_userid(id);
    Call(getPresences, "topic get presence is already running", Metadata("/topics/GetPresences"), request,
         std::move(callback));
}

// Sorts pushed events by type. A payload of a known type that does not parse raises no event and
// is not passed on to the base class either.
void TopicsService::Notify(const ::events::Event& serverEvent) {
    switch (serverEvent.type()) {
        // The braces give `message` a scope of its own; without them the later case labels would
        // jump over its initialisation, which C++ rejects.
        case ::events::ETTopicMessage: {
            ::topics::TopicMessage message;
            if (ParsePush(log, serverEvent, message)) OnNewTopicMessage.Raise(message);
            return;
        }
        case ::events::ETTopicPresence: {
            ::topics::TopicPresence presence;
            if (ParsePush(log, serverEvent, presence)) OnNewTopicPresence.Raise(presence);
            return;
        }
        case ::events::ETTopicStatus: {
            ::events::TopicStatus wrapper;
            ::topics::StatusInfo status;
            // A status comes in two layers: the event holds a TopicStatus, whose statusinfo field
            // holds a StatusInfo in serialized form. Both must parse before listeners hear of it,
            // and they get only the inner message.
            if (!ParsePush(log, serverEvent, wrapper)) return;
            if (!status.ParseFromString(wrapper.statusinfo())) {
                log.Warn("pushed status info does not parse; dropped");
                return;
            }
            OnNewStatusInfo.Raise(status);
            return;
        }
        default: ServiceAbstract::Notify(serverEvent);
    }
}

// --- notifications ---

NotificationsService::NotificationsService(ServiceWiring wiring, std::string device)
    : ServiceAbstract(wiring, "Vexo.NotificationsService", "unknown notifications method {0}"),
      deviceId(std::move(device)) {
    // The device id was taken over just above, once; SetPushToken sends it along, so its callers
    // pass only the token.
    Route("/notifications/SetPushToken", setPushToken);
    Route("/notifications/GetNotifications", getNotifications);
    Route("/notifications/ConfirmNotification", confirmNotification);
}

// The unnamed integer is accepted but has no effect on the request.
void NotificationsService::SetPushToken(const std::string& deviceToken, int,
                                        ResponseCallback<::notifications::SetPushTokenResponse> callback) {
    ::notifications::SetPushTokenRequest request;
    request.set_pushtoken(deviceToken);
    request.set_deviceid(deviceId);
    Call(setPushToken, "set push token is already running", Metadata("/notifications/SetPushToken"), request,
         std::move(callback));
}

void NotificationsService::GetNotifications(ResponseCallback<::notifications::NotificationsResponse> callback) {
    // Sent without any fields set: the request itself names neither a user nor a device.
    const ::notifications::GetNotificationsRequest request;
    Call(getNotifications, "get notifications by user id is already running",
         Metadata("/notifications/GetNotifications"), request, std::move(callback));
}

void NotificationsService::ConfirmNotification(
    const std::string& notificationId, bool isGlobal,
    ResponseCallback<::notifications::ConfirmNotificationResponse> callback) {
    ::notifications::ConfirmNotificationRequest request;
    request.set_notificationid(notificationId);
    // The flag goes out next to the id, so the caller has to know which kind of notification it
    // confirms.
    request.set_isglobal(isGlobal);
    Call(confirmNotification, "notifications confirm is already running",
         Metadata("/notifications/ConfirmNotification"), request, std::move(callback));
}

void NotificationsService::Notify(const ::events::Event& serverEvent) {
    // Personal and global notifications carry the same message type and raise the same event. The
    // event type is not handed on, so listeners have only the message to tell them apart.
    if (serverEvent.type() != ::events::ETNotifications && serverEvent.type() != ::events::ETGlobalNotifications)
        return ServiceAbstract::Notify(serverEvent);
    ::notifications::NotificationsResponse notifications;
    if (ParsePush(log, serverEvent, notifications)) OnNewNotifications.Raise(notifications);
}

}  // namespace Zestory

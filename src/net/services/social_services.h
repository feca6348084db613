/*
 * Declares three independent clients, each split into an abstract interface and a final class that
 * also derives from ServiceAbstract, so callers can depend on the interface while the transport
 * stays in the base. A request takes its arguments plus a ResponseCallback, and the implementing
 * class has one PendingCall slot per request method, typed by that method's response, to tie an
 * answer to its caller. Server pushes take the other path: Notify receives an ::events::Event, and
 * the Event members of the topics and notifications interfaces carry the decoded message to
 * subscribers.
 */
#pragma once
// The clients of the social services: friends (lists, adding, removing, blocking, invite codes,
// recent opponents), topics (chat topics, their messages, presences and the three topic pushes)
// and notifications (push token, list, confirmation, and the two notification pushes as one event).

#include <string>
#include <vector>

#include "net/service_abstract.h"
#include "srv/friends/friends.pb.h"
#include "srv/notifications/notifications.pb.h"
#include "srv/topics/topics.pb.h"

namespace Zestory {

// Callers can hold this interface without knowing ServiceAbstract or the wiring. Requests return
// nothing; the outcome comes through a callback that takes an int code and a pointer to the
// response. That pointer can be null, so a callback tests it before reading fields.
class IFriendsService {
public:
    virtual ~IFriendsService() = default;
    // The whole list shares one callback, so the caller gets a single FriendsAddResponse for it
    // and not one answer per id.
    virtual void FriendsAdd(const std::vector<std::string>& userIds,
                            ResponseCallback<::friends::FriendsAddResponse> callback) = 0;
    virtual void FriendsAddByInviteCodes(const std::vector<std::string>& inviteCodes,
                                         ResponseCallback<::friends::FriendsAddByInviteCodesResponse> callback) = 0;
    virtual void FriendsRemove(const std::vector<std::string>& userIds,
                               ResponseCallback<::friends::FriendsRemoveResponse> callback) = 0;
    virtual void FriendsBlock(const std::vector<std::string>& userIds,
                              ResponseCallback<::friends::FriendsBlockResponse> callback) = 0;
    virtual void FriendsList(bool inDetails, ResponseCallback<::friends::FriendsListResponse> callback) = 0;
    // Takes ids of recent entries, not the user ids of the methods above. Both are lists of plain
    // strings, so the compiler does not catch a mix-up.
    virtual void RecentsRemove(const std::vector<std::string>& recentIds,
                               ResponseCallback<::friends::RecentsRemoveResponse> callback) = 0;
    virtual void RecentsList(ResponseCallback<::friends::RecentsListResponse> callback) = 0;
};

class FriendsService final : public ServiceAbstract, public IFriendsService {
public:
    // `explicit` stops a ServiceWiring from turning into a service by implicit conversion.
    explicit FriendsService(ServiceWiring wiring);

    void FriendsAdd(const std::vector<std::string>& userIds,
                    ResponseCallback<::friends::FriendsAddResponse> callback) override;
    void FriendsAddByInviteCodes(const std::vector<std::string>& inviteCodes,
                                 ResponseCallback<::friends::FriendsAddByInviteCodesResponse> callback) override;
    void FriendsRemove(const std::vector<std::string>& userIds,
                       ResponseCallback<::friends::FriendsRemoveResponse> callback) override;
    void FriendsBlock(const std::vector<std::string>& userIds,
                      ResponseCallback<::friends::FriendsBlockResponse> callback) override;
    void FriendsList(bool inDetails, ResponseCallback<::friends::FriendsListResponse> callback) override;
    void RecentsRemove(const std::vector<std::string>& recentIds,
                       ResponseCallback<::friends::RecentsRemoveResponse> callback) override;
    void RecentsList(ResponseCallback<::friends::RecentsListResponse> callback) override;

    using ServiceAbstract::Notify;
    // Declaring a Notify here would hide the base overloads of that name, which the
    // using-declaration above prevents. The empty body swallows the event without a log line;
    // handling a friends push would need code here and an Event member to raise.
    void Notify(const ::events::Event&) override {}  // no pushes

private:
    // The slots are separate, so a running FriendsList does not occupy the slot of FriendsAdd. A
    // new request method needs a slot of its own here, typed by its response.
    PendingCall<::friends::FriendsAddResponse> friendsAdd;
    PendingCall<::friends::FriendsAddByInviteCodesResponse> friendsAddByInviteCodes;
    PendingCall<::friends::FriendsRemoveResponse> friendsRemove;
    PendingCall<::friends::FriendsBlockResponse> friendsBlock;
    PendingCall<::friends::FriendsListResponse> friendsList;
    PendingCall<::friends::RecentsRemoveResponse> recentsRemove;
    PendingCall<::friends::RecentsListResponse> recentsList;
};

class ITopicsService {
public:
    virtual ~ITopicsService() = default;

    // These are instances of the Event template, to which handlers are added, not the
    // ::events::Event message that Notify receives. They sit in the interface so that a subscriber
    // needs no access to TopicsService. The arguments are const references, so a handler copies
    // what it wants to keep after it returns.
    Event<const ::topics::TopicMessage&> OnNewTopicMessage;
    Event<const ::topics::TopicPresence&> OnNewTopicPresence;
    Event<const ::topics::StatusInfo&> OnNewStatusInfo;

    // The topic's kind follows from which argument is given: another user (direct), else a group,
    // else a room name. None of the three answers -3 and sends nothing.
    virtual void TopicsJoin(const std::string& groupId, const std::string& otherUserId, const std::string& roomName,
                            ResponseCallback<::topics::TopicsJoinResponse> callback) = 0;
    // Works on a topic id, unlike TopicsJoin, which names its target by group, user or room.
    virtual void TopicsLeave(const std::string& topicId, ResponseCallback<::topics::TopicsLeaveResponse> callback) = 0;
    virtual void TopicsList(ResponseCallback<::topics::TopicsListResponse> callback) = 0;
    virtual void TopicMessageSend(const std::string& topicId, const std::string& message,
                                  ResponseCallback<::topics::TopicMessageSendResponse> callback) = 0;
    virtual void TopicMessagesList(const std::string& topicId,
                                   ResponseCallback<::topics::TopicMessagesListResponse> callback) = 0;
    virtual void GetPresences(const std::vector<std::string>& userIds,
                              ResponseCallback<::topics::GetPresencesResponse> callback) = 0;
};

class TopicsService final : public ServiceAbstract, public ITopicsService {
public:
    explicit TopicsService(ServiceWiring wiring);

    // The precedence is not the order of the parameters: with groupId "g1" and otherUserId "u2"
    // both given, the topic is the direct one with u2 and the group plays no part. All three are
    // strings, so swapped arguments still compile and select another kind of topic.
    void TopicsJoin(const std::string& groupId, const std::string& otherUserId, const std::string& roomName,
                    ResponseCallback<::topics::TopicsJoinResponse> callback) override;
    void TopicsLeave(const std::string& topicId, ResponseCallback<::topics::TopicsLeaveResponse> callback) override;
    void TopicsList(ResponseCallback<::topics::TopicsListResponse> callback) override;
    void TopicMessageSend(const std::string& topicId, const std::string& message,
                          ResponseCallback<::topics::TopicMessageSendResponse> callback) override;
    void TopicMessagesList(const std::string& topicId,
                           ResponseCallback<::topics::TopicMessagesListResponse> callback) override;
    void GetPresences(const std::vector<std::string>& userIds,
                      ResponseCallback<::topics::GetPresencesResponse> callback) override;

    using ServiceAbstract::Notify;
    // 3: a topic message; 4: joins and leaves of a topic; 22: a user's status, inside a wrapper.
    void Notify(const ::events::Event& serverEvent) override;

private:
    PendingCall<::topics::TopicsJoinResponse> topicsJoin;
    PendingCall<::topics::TopicsLeaveResponse> topicsLeave;
    PendingCall<::topics::TopicsListResponse> topicsList;
    // This slot and the next belong to TopicMessageSend and TopicMessagesList; their response
    // types differ, which helps to keep the two similar names apart.
    PendingCall<::topics::TopicMessageSendResponse> messageSend;
    PendingCall<::topics::TopicMessagesListResponse> messagesList;
    PendingCall<::topics::GetPresencesResponse> getPresences;
};

class INotificationsService {
public:
    virtual ~INotificationsService() = default;

    // Both notification pushes (user and global) arrive here.
    Event<const ::notifications::NotificationsResponse&> OnNewNotifications;

    // `pushType` is not sent: the server tells the push services apart by the token.
    virtual void SetPushToken(const std::string& deviceToken, int pushType,
                              ResponseCallback<::notifications::SetPushTokenResponse> callback) = 0;
    // Answers with the same NotificationsResponse type that OnNewNotifications carries, so one
    // handler body can process a fetched list and a pushed one.
    virtual void GetNotifications(ResponseCallback<::notifications::NotificationsResponse> callback) = 0;
    virtual void ConfirmNotification(const std::string& notificationId, bool isGlobal,
                                     ResponseCallback<::notifications::ConfirmNotificationResponse> callback) = 0;
};

class NotificationsService final : public ServiceAbstract, public INotificationsService {
public:
    // `deviceId` is this install's id, sent with the push token.
    NotificationsService(ServiceWiring wiring, std::string deviceId);

    void SetPushToken(const std::string& deviceToken, int pushType,
                      ResponseCallback<::notifications::SetPushTokenResponse> callback) override;
    void GetNotifications(ResponseCallback<::notifications::NotificationsResponse> callback) override;
    void ConfirmNotification(const std::string& notificationId, bool isGlobal,
                             ResponseCallback<::notifications::ConfirmNotificationResponse> callback) override;

    using ServiceAbstract::Notify;
    void Notify(const ::events::Event& serverEvent) override;

private:
    // An own copy taken at construction, because the push token may be set long after the
    // constructor's argument is gone.
    std::string deviceId;
    PendingCall<::notifications::SetPushTokenResponse> setPushToken;
    PendingCall<::notifications::NotificationsResponse> getNotifications;
    PendingCall<::notifications::ConfirmNotificationResponse> confirmNotification;
};

}  // namespace Zestory

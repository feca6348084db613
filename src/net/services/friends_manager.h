#pragma once
// The client's view of the player's social circle: the friends list with states and details, the
// friends' presence, and the player's own invites profile (invite code, referrer). Refreshed when
// a screen asks, after the manager's own changes, and on friend-related notification pushes;
// a failed request keeps the previous lists.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/event.h"
#include "base/log.h"
#include "net/services/pdata_holder.h"
#include "pdata/invites/pdata_invites.pb.h"
#include "srv/friends/friends.pb.h"
#include "srv/notifications/notifications.pb.h"
#include "srv/topics/topics.pb.h"

namespace Zestory {

class IFriendsService;
class IInvitesService;
class INotificationsService;
class ITopicsService;

enum class ServiceType { None = 0, Invites = 1, Friends = 2, Notifications = 3, Topics = 4 };

using Presence = ::topics::GetPresencesResponse::Entry;

class IFriendsManager {
public:
    virtual ~IFriendsManager() = default;

    Event<> OnFriendListUpdated;
    Event<> OnFriendsPresence;
    Event<> OnGetInviteCode;
    Event<ServiceType, int, const std::string&> OnFriendsManagerError;
    Event<> OnFriendsAddByInviteCodeDone;

    // None before the invites profile has loaded, and none while it lacks its invites section.
    virtual const ::pdata::Invites* Invites() const = 0;
    virtual std::vector<::friends::Friend> Friends() const = 0;
    // Friends (in list order) whose presence is online and not busy.
    virtual std::vector<::friends::Friend> FriendsOnline() const = 0;
    virtual std::vector<Presence> GetPresence() const = 0;
    virtual void Init() = 0;
    virtual void GetFriends() = 0;
    // Online presences of users in the friend state, busy or not.
    virtual int GetFriendsOnlineCount() const = 0;
    virtual void FriendsAdd(const std::vector<std::string>& users) = 0;
    virtual void FriendsRemove(const std::vector<std::string>& users) = 0;
    virtual void FriendsAddByInviteCode(const std::string& inviteCode) = 0;
    virtual void Dispose() = 0;
};

class FriendsManager final : public IFriendsManager, public Trackable {
public:
    FriendsManager(IFriendsService& friends, IInvitesService& invites, INotificationsService& notifications,
                   ITopicsService& topics);

    const ::pdata::Invites* Invites() const override;
    std::vector<::friends::Friend> Friends() const override { return friends; }
    std::vector<::friends::Friend> FriendsOnline() const override;
    std::vector<Presence> GetPresence() const override { return presence; }
    void Init() override;
    void GetFriends() override;
    int GetFriendsOnlineCount() const override;
    void FriendsAdd(const std::vector<std::string>& users) override;
    void FriendsRemove(const std::vector<std::string>& users) override;
    void FriendsAddByInviteCode(const std::string& inviteCode) override;
    void Dispose() override {}

    std::uint64_t InvitesVersion() const { return profile.Version; }

private:
    void LoadInvitesProfile();
    void OnNotifications(const ::notifications::NotificationsResponse& push);
    void UpdatePresence();
    void ReportError(ServiceType source, int code, const std::string& text);

    Logger log{"Vexo.FriendsManager"};
    IFriendsService* friendsService;
    IInvitesService* invitesService;
    INotificationsService* notificationsService;
    ITopicsService* topicsService;
    std::vector<::friends::Friend> friends;
    std::vector<Presence> presence;
    PDataWrapper<::pdata::PDataInvites> profile;
    bool getFriendsRunning = false;
};

}  // namespace Zestory

/*
 * Keeps a local copy of the friends list, the friends' presence and the invites profile. A friend
 * notification or a successful add or remove leads to GetFriends, which replaces `friends` and
 * then asks for presences, which replace `presence`. Answers arrive in callbacks that hold a Ref
 * and return early when the manager is gone. A failed answer is reported and leaves the earlier
 * data in place.
 */
#include "net/services/friends_manager.h"

#include "net/services/social_services.h"
#include "net/services/utility_services.h"

namespace Zestory {

namespace {
// Notification codes that make OnNotifications fetch the friends list again.
constexpr std::int32_t FriendRequest = 2;
constexpr std::int32_t FriendAccept = 3;
constexpr std::int32_t FriendRemove = 8;
}  // namespace

FriendsManager::FriendsManager(IFriendsService& f, IInvitesService& i, INotificationsService& n, ITopicsService& t)
    : friendsService(&f), invitesService(&i), notificationsService(&n), topicsService(&t) {}

// A profile without its invites section holds no code: the same as before the answer.
const ::pdata::Invites* FriendsManager::Invites() const {
    // The result points into the current document, which the next successful LoadInvitesProfile
    // answer replaces, so don't keep it across calls.
    return profile.PData && profile.PData->has_invites() ? &profile.PData->invites() : nullptr;
}

// Tests other conditions than GetFriendsOnlineCount: here the substatus must be none and the
// friend state is ignored, there the reverse. With A an online friend of another substatus, and B
// online with no substatus but not yet in the friend state, this returns {B} while the count is 1,
// for A.
std::vector<::friends::Friend> FriendsManager::FriendsOnline() const {
    std::vector<::friends::Friend> online;
    for (const auto& candidate : friends)
        for (const auto& entry : presence)
            if (entry.userid() == candidate.userid()) {
                if (entry.status() == ::topics::UserStatusOnline && entry.substatus() == ::topics::UserSubStatusNone)
                    online.push_back(candidate);
                // The first presence entry of a user decides, online or not, so repeated entries
                // cannot list a friend twice.
                break;
            }
    return online;
}

int FriendsManager::GetFriendsOnlineCount() const {
    int count = 0;
    for (const auto& entry : presence) {
        if (entry.status() != ::topics::UserStatusOnline) continue;
        for (const auto& candidate : friends)
            if (candidate.userid() == entry.userid() && candidate.state() == ::friends::FriendStateFriend) {
                ++count;
                break;
            }
    }
    return count;
}

// Does not fetch the friends list; it stays empty until GetFriends is first called.
void FriendsManager::Init() {
    LoadInvitesProfile();
    notificationsService->OnNewNotifications.Add(*this, &FriendsManager::OnNotifications);
}

void FriendsManager::LoadInvitesProfile() {
    Ref<FriendsManager> self(*this);
    invitesService->GetProfile([self](int code, const ::invites::GetProfileResponse* response) {
        FriendsManager* manager = self.Get();
        if (!manager) return;
        if (!response)
            return manager->ReportError(ServiceType::Invites, code,
                                        "erorr while getting invites. code " + std::to_string(code));
        // A missing entry reads as an empty profile, a missing version as version 0.
        auto document = std::make_shared<::pdata::PDataInvites>();
        if (!document->ParseFromString(response->profileentry().profile())) {
            manager->log.Warn("invites profile does not parse; read as empty");
            // A failed parse may leave the fields read before the error. Clearing them makes the
            // version read as 0, and OnGetInviteCode is still raised.
            document->Clear();
        }
        // Read before the move on the next line, which leaves `document` null.
        manager->profile.Version = document->version().ver();
        manager->profile.PData = std::move(document);
        manager->OnGetInviteCode.Raise();
    });
}

void FriendsManager::OnNotifications(const ::notifications::NotificationsResponse& push) {
    for (const auto& notification : push.notifications()) {
        const std::int32_t code = notification.code();
        // A push with codes 2, 3 and 5 calls GetFriends twice, but the second call returns at once
        // while the first still awaits its answer.
        if (code == FriendRequest || code == FriendAccept || code == FriendRemove) GetFriends();
    }
}

void FriendsManager::GetFriends() {
    if (getFriendsRunning) return;
    getFriendsRunning = true;
    Ref<FriendsManager> self(*this);
    friendsService->FriendsList(true, [self](int code, const ::friends::FriendsListResponse* response) {
        FriendsManager* manager = self.Get();
        if (!manager) return;
        // Cleared before the error check, so a failure does not block later fetches, and before
        // the events, so a listener may call GetFriends again.
        manager->getFriendsRunning = false;
        if (!response)
            return manager->ReportError(ServiceType::Friends, code,
                                        "erorr while getting friends. code " + std::to_string(code));
        manager->friends.assign(response->friends().begin(), response->friends().end());
        // When OnFriendListUpdated is raised, `presence` may still hold the entries of the
        // previous list; OnFriendsPresence tells when the new ones are in.
        manager->UpdatePresence();
        manager->OnFriendListUpdated.Raise();
    });
}

void FriendsManager::UpdatePresence() {
    // `presence` keeps its old entries here, yet both online queries give nothing, because they
    // match entries against `friends`. The event is raised without a request, so listeners still
    // refresh.
    if (friends.empty()) return OnFriendsPresence.Raise();
    std::vector<std::string> users;
    for (const auto& candidate : friends) users.push_back(candidate.userid());
    Ref<FriendsManager> self(*this);
    topicsService->GetPresences(users, [self](int code, const ::topics::GetPresencesResponse* response) {
        FriendsManager* manager = self.Get();
        if (!manager) return;
        if (!response)
            return manager->ReportError(ServiceType::Topics, code,
                                        "erorr while getting presence status. code " + std::to_string(code));
        manager->presence.assign(response->presences().begin(), response->presences().end());
        manager->OnFriendsPresence.Raise();
    });
}

void FriendsManager::FriendsAdd(const std::vector<std::string>& users) {
    Ref<FriendsManager> self(*this);
    friendsService->FriendsAdd(users, [self](int code, const ::friends::FriendsAddResponse* response) {
        if (FriendsManager* manager = self.Get()) {
            // The local list is not edited; the change shows only once GetFriends has its answer.
            if (response) return manager->GetFriends();
            manager->ReportError(ServiceType::Friends, code,
                                 "erorr while adding friends. code " + std::to_string(code));
        }
    });
}

void FriendsManager::FriendsRemove(const std::vector<std::string>& users) {
    Ref<FriendsManager> self(*this);
    friendsService->FriendsRemove(users, [self](int code, const ::friends::FriendsRemoveResponse* response) {
        if (FriendsManager* manager = self.Get()) {
            if (response) return manager->GetFriends();
            manager->ReportError(ServiceType::Friends, code,
                                 "erorr while removing friends. code " + std::to_string(code));
        }
    });
}

void FriendsManager::FriendsAddByInviteCode(const std::string& inviteCode) {
    Ref<FriendsManager> self(*this);
    friendsService->FriendsAddByInviteCodes(
        {inviteCode}, [self](int code, const ::friends::FriendsAddByInviteCodesResponse* response) {
            FriendsManager* manager = self.Get();
            if (!manager) return;
            if (!response)
                return manager->ReportError(ServiceType::Friends, code,
                                            "erorr while activating invite code. code " + std::to_string(code));
            // Raised before the refresh, so listeners still see the list without the new friend.
            manager->OnFriendsAddByInviteCodeDone.Raise();
            manager->GetFriends();
        });
}

// Listeners receive the service and code separately and need not read them out of the text.
void FriendsManager::ReportError(ServiceType source, int code, const std::string& text) {
    OnFriendsManagerError.Raise(source, code, text);
    log.Error(text);
}

}  // namespace Zestory

#pragma once
// The friends manager held in memory: a test sets the list, the presences and the invites profile,
// announces them as a reload's answer would, and reads back every change the screens asked for.

#include <optional>
#include <string>
#include <vector>

#include "net/services/friends_manager.h"

namespace Zestory::Testing {

class FakeFriendsManager : public IFriendsManager, public Trackable {
public:
    std::vector<::friends::Friend> list;
    std::vector<Presence> presence;
    std::optional<::pdata::Invites> invites;
    int reloads = 0;
    std::vector<std::string> added, removed, codes;

    // An entry of the list; `withDetails` false leaves its details out, as a server may.
    static ::friends::Friend Entry(const std::string& id, const std::string& name, ::friends::FriendState state,
                                   bool withDetails = true) {
        ::friends::Friend entry;
        entry.set_userid(id);
        entry.set_state(std::uint32_t(state));
        if (withDetails) {
            entry.mutable_details()->set_userid(id);
            entry.mutable_details()->set_name(name);
        }
        return entry;
    }
    void SetPresence(const std::string& id, ::topics::UserStatus status,
                     ::topics::UserSubStatus sub = ::topics::UserSubStatusNone) {
        Presence entry;
        entry.set_userid(id);
        entry.set_status(status);
        entry.set_substatus(sub);
        presence.push_back(entry);
    }
    void SetInviteCode(const std::string& code) {
        invites.emplace();
        invites->set_invitecode(code);
    }
    // The reload's answer and the presence answer that follows it.
    void Announce() {
        OnFriendListUpdated.Raise();
        OnFriendsPresence.Raise();
    }

    const ::pdata::Invites* Invites() const override { return invites ? &*invites : nullptr; }
    std::vector<::friends::Friend> Friends() const override { return list; }
    std::vector<::friends::Friend> FriendsOnline() const override {
        std::vector<::friends::Friend> online;
        for (const auto& entry : list)
            for (const auto& p : presence)
                if (p.userid() == entry.userid() && p.status() == ::topics::UserStatusOnline &&
                    p.substatus() == ::topics::UserSubStatusNone)
                    online.push_back(entry);
        return online;
    }
    std::vector<Presence> GetPresence() const override { return presence; }
    void Init() override {}
    void GetFriends() override { ++reloads; }
    int GetFriendsOnlineCount() const override {
        int count = 0;
        for (const auto& entry : list)
            for (const auto& p : presence)
                if (p.userid() == entry.userid() && p.status() == ::topics::UserStatusOnline &&
                    entry.state() == std::uint32_t(::friends::FriendStateFriend))
                    ++count;
        return count;
    }
    void FriendsAdd(const std::vector<std::string>& users) override {
        added.insert(added.end(), users.begin(), users.end());
    }
    void FriendsRemove(const std::vector<std::string>& users) override {
        removed.insert(removed.end(), users.begin(), users.end());
    }
    void FriendsAddByInviteCode(const std::string& code) override { codes.push_back(code); }
    void Dispose() override {}
};

}  // namespace Zestory::Testing

/*
 * Free functions that turn friend messages into what the friends screens show and report. Lookups
 * by user id start at Manager(), which is fetched anew on each call and may be null, so nothing
 * here holds state between calls. Functions that depend on the manager, the configs or the message
 * manager check for it first and, without it, do nothing or return an empty result.
 */
#include "ui/screens/social/friend_entries.h"

#include "configs/progression_configs.h"
#include "core/config_manager.h"
#include "core/game.h"
#include "engine/platform/url_opener.h"
#include "net/services/friends_manager.h"
#include "net/vexo.h"
#include "profile/profile_facade.h"
#include "telemetry/analytics/game_analytics.h"
#include "ui/widgets/message_manager.h"

namespace Zestory::FriendEntries {

IFriendsManager* Manager() { return Game::Vexo() ? Game::Vexo()->FriendsList() : nullptr; }

::friends::Friend::ExtraInfo Details(const ::friends::Friend& entry) {
    if (entry.has_details()) return entry.details();
    ::friends::Friend::ExtraInfo empty;
    // Keeping the id here lets callers such as PickFriendItem::UserId() read it through Details()
    // whether or not the entry has details.
    empty.set_userid(entry.userid());
    return empty;
}

std::string DisplayName(const ::friends::Friend& entry) {
    return Profile::ProfileFacade::GetCleanName(entry.has_details() ? entry.details().name() : std::string());
}

bool HasState(const ::friends::Friend& entry, ::friends::FriendState state) {
    return entry.state() == std::uint32_t(state);
}

std::optional<::friends::Friend> Find(const std::vector<::friends::Friend>& list, const std::string& userId) {
    // The first match wins and is returned as a copy, so the result stays valid when the list
    // changes.
    for (const auto& entry : list)
        if (entry.userid() == userId) return entry;
    return std::nullopt;
}

std::optional<::friends::Friend> Find(const std::string& userId) {
    IFriendsManager* manager = Manager();
    return manager ? Find(manager->Friends(), userId) : std::nullopt;
}

std::string OwnUserId() { return Game::Profile().SharedSettings().UserId(); }

void OpenSocialNetworkPage() {
    const auto* settings = Game::configs ? Game::configs->Get<Configs::GameSettingConfigEntity>() : nullptr;
    if (settings && settings->Config()) UrlOpener().Open(settings->Config()->facebook_link());
}

void Activity(std::string_view activity, const std::string& userId) {
    Analytic::ZsAnalytic::FriendsActivity(activity, userId);
}

// An entry has one state, so at most one of these two events is sent; in any other state nothing
// is.
void DeclineActivity(const ::friends::Friend& entry) {
    if (HasState(entry, ::friends::FriendStateInvited)) Activity("out_friend_request_cancel", entry.userid());
    if (HasState(entry, ::friends::FriendStateInvite)) Activity("in_friend_request_declined", entry.userid());
}

void Toast(const std::string& text) {
    if (MessageManager* messages = MessageManager::Instance()) messages->ShowMessageUnique(text, "FlyingTextDefault");
}

}  // namespace Zestory::FriendEntries

#pragma once
// How the friends screens read the friends manager's entries: the details of an entry (an entry
// sent without them reads as empty details under the entry's own user id), its display name,
// look-ups by user id, and the toast that every friends screen uses.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "srv/friends/friends.pb.h"

namespace Zestory {

class IFriendsManager;

namespace FriendEntries {

// The client's friends manager, or null before the back-end client has one.
IFriendsManager* Manager();

// The entry's details; without them, empty details whose user id is the entry's own.
::friends::Friend::ExtraInfo Details(const ::friends::Friend& entry);
// The details' name up to its last "|".
std::string DisplayName(const ::friends::Friend& entry);
bool HasState(const ::friends::Friend& entry, ::friends::FriendState state);

// The manager's entry for that user, if any.
std::optional<::friends::Friend> Find(const std::vector<::friends::Friend>& list, const std::string& userId);
std::optional<::friends::Friend> Find(const std::string& userId);

// The player's own user id, as the profile holds it.
std::string OwnUserId();

// The game's page on the social network, in the system browser.
void OpenSocialNetworkPage();
// The friends activity of analytics: what the player did, and with whom.
void Activity(std::string_view activity, const std::string& userId);
// The activity of declining: withdrawing the player's own offer, or refusing one received.
void DeclineActivity(const ::friends::Friend& entry);
// A short message over the screen.
void Toast(const std::string& text);

}  // namespace FriendEntries
}  // namespace Zestory

#pragma once
// Asks the player which account to keep when a social login they try is linked to another player
// already: it reads both players' names, levels, avatars, coins and gems and shows the collision
// window, whose choice goes back to the back-end client.

#include <cstdint>
#include <functional>
#include <string>

#include "net/session.h"
#include "srv/profiles/profiles.pb.h"
#include "ui/screens/social/link_collision_window.h"

namespace Zestory::Core::Loading {

using ForceLinkResult = ::Zestory::ForceLinkResult;
using LinkCollisionProfile = ::Zestory::LinkCollisionProfile;
using LinkCollisionData = ::Zestory::LinkCollisionData;

class SocialServiceLinkCollisionResolver : public ISocialServiceForceLinkDelegate {
public:
    static constexpr const char* LevelKey = "AccountLevel";
    static constexpr const char* FallbackAvatar = "avatar_back";

    void OnForceLinkToThisAccount(const std::string& socialType,
                                  const ::profiles::GetUsersSettingsResponse::Entry& current,
                                  const ::profiles::GetUsersSettingsResponse::Entry& other,
                                  std::function<void(ForceLinkResult)> forceLinkAction) override;

    // What the window shows of one entry. Extended info that does not parse is logged and read as
    // empty: level, coins and gems 0.
    static LinkCollisionProfile ReadProfile(const ::profiles::GetUsersSettingsResponse::Entry& entry);
};

}  // namespace Zestory::Core::Loading

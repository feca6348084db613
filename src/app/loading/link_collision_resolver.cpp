/*
 * Reduces two profile entries to what a choice window can show and hands that window the caller's
 * action to run with the player's answer. OnForceLinkToThisAccount builds both sides with
 * ReadProfile, which turns missing data into zeros and a stock avatar, so a damaged profile still
 * gives a complete window.
 */
#include "app/loading/link_collision_resolver.h"

#include <limits>

#include "base/log.h"
#include "core/avatars_controller.h"
#include "core/game.h"
#include "profile/profile_facade.h"
#include "ui/core/ui_manager.h"

namespace Zestory::Core::Loading {
namespace {

const Logger& ResolverLog() {
    static const Logger log("Zestory.Core.Loading.SocialServiceLinkCollisionResolver");
    return log;
}

std::uint32_t IntValue(const ::profiles::ExtendedInfo& info, const char* key) {
    const auto found = info.intvalues().find(key);
    // A missing key counts as 0, so an info cleared after a failed parse gives level, gold and
    // gems of 0 without a special case.
    if (found == info.intvalues().end()) return 0;
    return static_cast<std::uint32_t>(found->second);
}

}  // namespace

LinkCollisionProfile SocialServiceLinkCollisionResolver::ReadProfile(
    const ::profiles::GetUsersSettingsResponse::Entry& entry) {
    ::profiles::ExtendedInfo info;
    if (!info.ParseFromString(entry.extendedinfo())) {
        ResolverLog().WithField("user", entry.userid()).Warn("extended info does not parse; shown as empty");
        // A failed protobuf parse can leave some fields filled; clearing drops them, so no
        // half-read values are shown.
        info.Clear();
    }
    LinkCollisionProfile profile;
    profile.Name = Profile::ProfileFacade::GetCleanName(entry.name());
    profile.Level = IntValue(info, LevelKey);
    profile.Gold = IntValue(info, "gold");
    profile.Gems = IntValue(info, "gems");
    const auto avatar = Game::avatarsController
                            ? Game::avatarsController->GetAvatarBuiltinKeyOrURL(info, entry.avatarurl(), false)
                            : std::nullopt;
    // No avatars controller, no avatar found and an empty key all end in the same fallback
    // picture.
    profile.Avatar = avatar && !avatar->empty() ? *avatar : FallbackAvatar;
    return profile;
}

void SocialServiceLinkCollisionResolver::OnForceLinkToThisAccount(
    const std::string& socialType, const ::profiles::GetUsersSettingsResponse::Entry& current,
    const ::profiles::GetUsersSettingsResponse::Entry& other, std::function<void(ForceLinkResult)> forceLinkAction) {
    LinkCollisionData data;
    data.SocialType = socialType;
    data.ResolveAction = std::move(forceLinkAction);
    data.CurrentProfile = ReadProfile(current);
    data.OtherProfile = ReadProfile(other);
    ResolverLog().WithField("socialType", socialType).Info("account link collision");
    if (Game::uiManager) Game::uiManager->ShowWindow<SocialServiceLinkCollisionWindow>(std::move(data));
}

}  // namespace Zestory::Core::Loading

#pragma once
// Brings the local profile up to the game profile's version, one version at a time. Most steps
// only raise the version; the step from version 2 resets the local profile, whose marks no
// longer fit the game profile, and gives the new one version 3. Every step saves.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "profile/local_profile.h"

namespace Zestory {

class ProfileManager;

class LocalProfileVersionManager {
public:
    explicit LocalProfileVersionManager(ProfileManager& profiles);

    // The profile manager's local profile, migrated to `currentVersion`; one at or above it is
    // returned unchanged.
    std::shared_ptr<Profile::LocalProfile> GetLocalProfile(std::uint32_t currentVersion);

private:
    ProfileManager& profiles;
    std::map<std::uint32_t, std::function<void()>> migrations;
};

}  // namespace Zestory

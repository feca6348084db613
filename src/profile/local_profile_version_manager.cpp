/*
 * Walks the local profile up from its stored version, running a registered migration where one
 * exists and otherwise just raising the number.
 */
#include "profile/local_profile_version_manager.h"

#include "profile/profile_manager.h"

namespace Zestory {

LocalProfileVersionManager::LocalProfileVersionManager(ProfileManager& profiles) : profiles(profiles) {
    migrations[2] = [this] {
        this->profiles.ResetLocalProfile();
        this->profiles.GetLocalProfile()->SetTavoProfileVersion(3);
    };
}

std::shared_ptr<Profile::LocalProfile> LocalProfileVersionManager::GetLocalProfile(std::uint32_t currentVersion) {
    // The profile is fetched again on each pass because the step from version 2 replaces it.
    for (std::uint32_t version; (version = profiles.GetLocalProfile()->TavoProfileVersion()) < currentVersion;) {
        if (const auto step = migrations.find(version); step != migrations.end())
            step->second();
        else
            profiles.GetLocalProfile()->SetTavoProfileVersion(version + 1);
    }
    return profiles.GetLocalProfile();
}

}  // namespace Zestory

/*
 * Loads three player-side profiles from JSON files on first request, caches them, and writes them
 * back when a profile raises its save request. A getter runs Load, which reads, parses and
 * subscribes the profile; later saves come through that subscription and end in Write. The set
 * `unreadable` links the two directions: Load puts a path there when the file on disk must be
 * kept, Write then refuses that path, and a reset takes it out again.
 */
#include "profile/profile_manager.h"

#include <nlohmann/json.hpp>
#include <span>
#include <type_traits>

#include "base/files.h"
#include "base/log.h"

namespace Zestory {
namespace {

const Logger& ProfileLog() {
    static const Logger log("ProfileManager");
    return log;
}

constexpr const char* CantLoadProfile = "cant load profile ";
constexpr const char* CantLoadDeviceProfile = "cant load device profile ";
constexpr const char* CantLoadDebugProfile = "cant load debug profile ";
constexpr const char* CantSaveProfile = "cant save profile ";
constexpr const char* CantSaveDeviceProfile = "cant save device profile ";
constexpr const char* CantSaveDebugProfile = "cant save debug profile ";

// Keeps a damaged file for inspection; a later damaged file replaces an earlier one. A file that
// cannot be moved stays where it is: it is never deleted. Says whether it moved.
bool MoveAside(const std::filesystem::path& file) {
    // The error_code overload reports failure through `error` instead of throwing, which matters
    // because Load calls this from inside a catch handler.
    std::error_code error;
    std::filesystem::rename(file, file.string() + ProfileManager::BrokenSuffix, error);
    if (error) ProfileLog().Warn("cant move aside " + file.filename().string() + ": " + error.message());
    return !error;
}

}  // namespace

ZESTORY_COMPONENT(ProfileManager);

// The handlers save the profile they are passed rather than going through the getters. A save
// raised while Load is still running finds the cached member null, so a getter there would start a
// second load.
template <class T>
void ProfileManager::Subscribe(T& profile) {
    if constexpr (std::is_same_v<T, Profile::LocalProfile>)
        profile.SaveRequestEvent.Add(*this, [this](Profile::LocalProfile& p) { SaveProfile(p); });
    else if constexpr (std::is_same_v<T, DeviceProfile>)
        profile.SaveRequestEvent.Add(*this, [this](DeviceProfile& p) { SaveDeviceProfile(p); });
    else
        profile.SaveRequestEvent.Add(*this, [this](DebugProfile& p) { SaveDebugProfile(p); });
}

template <class T>
std::shared_ptr<T> ProfileManager::Load(const std::filesystem::path& file, const char* loadError) {
    auto profile = std::make_shared<T>();
    bool damaged = false;
    std::optional<std::string> text;
    try {
        text = IOUtils::ReadTextFile(file);
    } catch (const std::exception& error) {
        // Not read is not damaged: the file may be whole, so it stays as it is and this run
        // plays on defaults without writing over it.
        ProfileLog().Error(loadError, error);
        unreadable.insert(file);
        damaged = true;
    }
    // With no text and no exception the default-built profile stands, `damaged` stays false and
    // nothing is written here.
    if (text) {
        try {
            T::FromJson(nlohmann::json::parse(*text), *profile);
        } catch (const std::exception& error) {
            ProfileLog().Error(loadError, error);
            // One that stays in place is not written over either, as one that could not be read.
            if (!MoveAside(file)) unreadable.insert(file);
            // FromJson may have filled some fields before it threw, so the half-read object is
            // dropped for a fresh one.
            profile = std::make_shared<T>();
            damaged = true;
        }
    }
    // Must come before the save below, since a request raised with no subscriber would reach no
    // file.
    Subscribe(*profile);
    // After a successful move the path is free and the defaults can be written there. If the path
    // is in `unreadable`, Write turns the same save into a warning. A device profile is instead
    // marked as not a first launch, because a file that exists points to an earlier run.
    if (damaged) {
        if constexpr (std::is_same_v<T, DeviceProfile>)
            profile->SetIsFirstLaunch(false);
        else
            profile->Save();
    }
    return profile;
}

template <class T>
void ProfileManager::Write(const T& profile, const std::filesystem::path& file, const char* saveError) {
    if (unreadable.contains(file)) {
        ProfileLog().Warn(std::string(saveError) + file.filename().string() + ": kept, since it could not be read");
        return;
    }
    try {
        // Indent -1 gives compact one-line JSON. The replace handler swaps invalid UTF-8 for
        // U+FFFD, where the default handler would throw and lose the whole save.
        const std::string text = profile.ToJson().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        std::filesystem::create_directories(file.parent_path());
        ReplaceFile(file, std::as_bytes(std::span(text)));
    } catch (const std::exception& error) {
        ProfileLog().Error(saveError, error);
    }
}

std::shared_ptr<Profile::LocalProfile> ProfileManager::GetLocalProfile() {
    if (!localProfile) localProfile = Load<Profile::LocalProfile>(ProfilePath(), CantLoadProfile);
    return localProfile;
}

std::shared_ptr<DeviceProfile> ProfileManager::GetDeviceProfile() {
    if (!deviceProfile) deviceProfile = Load<DeviceProfile>(DeviceProfilePath(), CantLoadDeviceProfile);
    return deviceProfile;
}

std::shared_ptr<DebugProfile> ProfileManager::GetDebugProfile() {
    if (!debugProfile) debugProfile = Load<DebugProfile>(DebugProfilePath(), CantLoadDebugProfile);
    return debugProfile;
}

// Loads the profile first if nothing has asked for it yet.
void ProfileManager::SaveProfile() { SaveProfile(*GetLocalProfile()); }

void ProfileManager::SaveProfile(const Profile::LocalProfile& profile) {
    Write(profile, ProfilePath(), CantSaveProfile);
}

void ProfileManager::SaveDeviceProfile() { SaveDeviceProfile(*GetDeviceProfile()); }

void ProfileManager::SaveDeviceProfile(const DeviceProfile& profile) {
    Write(profile, DeviceProfilePath(), CantSaveDeviceProfile);
}

void ProfileManager::SaveDebugProfile(const DebugProfile& profile) {
    Write(profile, DebugProfilePath(), CantSaveDebugProfile);
}

// Erasing the path comes first, or Write would still refuse the new defaults. Holders of the
// earlier shared_ptr keep the old object and must call the getter again.
void ProfileManager::ResetLocalProfile() {
    unreadable.erase(ProfilePath());
    localProfile = std::make_shared<Profile::LocalProfile>();
    Subscribe(*localProfile);
    localProfile->Save();
}

void ProfileManager::ResetDebugProfile() {
    unreadable.erase(DebugProfilePath());
    debugProfile = std::make_shared<DebugProfile>();
    Subscribe(*debugProfile);
    debugProfile->Save();
}

// Unlike the damaged case in Load, the first-launch flag keeps its default here.
void ProfileManager::ResetDeviceProfile() {
    unreadable.erase(DeviceProfilePath());
    deviceProfile = std::make_shared<DeviceProfile>();
    Subscribe(*deviceProfile);
    deviceProfile->Save();
}

void ProfileManager::ResetProfiles() {
    ResetLocalProfile();
    ResetDebugProfile();
    ResetDeviceProfile();
}

std::shared_ptr<Profile::LocalProfile> ProfileManager::GetCustomProfile(std::string_view index) {
    const std::string path = "ProfileConfig/CustomProfile" + std::string(index) + ".storage";
    if (const auto asset = GetScene().GetResources().LoadText(path)) {
        // With exceptions turned off, bad JSON yields a discarded value, which fails is_object()
        // and ends at the error below. Index "3" reads ProfileConfig/CustomProfile3.storage.
        const nlohmann::json document = nlohmann::json::parse(asset->text, nullptr, false);
        if (document.is_object()) {
            auto profile = std::make_shared<Profile::LocalProfile>();
            try {
                Profile::LocalProfile::FromJson(document, *profile);
                return profile;
            } catch (const nlohmann::json::exception&) {
                // Falls through to the error below.
            }
        }
    }
    ProfileLog().Error("CUSTOM_PROFILE_NOT_FOUND_" + std::string(index) + "!!!");
    return nullptr;
}

// On a null result the current profile stays in place. A loaded one replaces it in memory without
// being saved here, and GetCustomProfile returns it unsubscribed, so the subscription is made
// here.
void ProfileManager::LoadCustomProfile(std::string_view index) {
    if (auto profile = GetCustomProfile(index)) {
        localProfile = std::move(profile);
        Subscribe(*localProfile);
    }
}

}  // namespace Zestory

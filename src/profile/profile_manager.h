#pragma once
// Owns the three profiles kept on the device, each a JSON file directly in the persistent data
// folder: the local profile ("PlayersProfile.json"), the device profile ("DeviceProfile.json")
// and the debug profile ("DebugProfile.json").
//
// Each is loaded at its first access: from its file, or as defaults when there is none (the
// file is then made by the first save). Whenever a profile raises its save request the whole
// file is replaced, through a temporary file and a rename, so a kill mid-write leaves the old
// profile or the new one. A file that does not parse is logged, moved aside as "<name>.broken"
// and replaced by defaults, written at once; for the device profile those defaults say it is not
// the first launch, since the file existed and the first launch is what erases the stored
// session. A file that cannot be read at all may still be whole: it is logged and left as it is,
// and the run goes on with defaults that are never written over it (a reset writes them).
//
//     ProfileManager::persistentDataPath = folders.data;   // before the first access
//     ProfileManager::Instance()->GetDeviceProfile()->SetSoundOn(false);
//
// Main thread only; saves are synchronous writes.

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "core/singleton.h"
#include "profile/device_profile.h"
#include "profile/local_profile.h"

namespace Zestory {

class ProfileManager : public SceneSingleton<ProfileManager> {
public:
    // The folder that holds the three files; the application sets it at its start.
    static inline std::filesystem::path persistentDataPath;

    static constexpr const char* ProfileFile = "PlayersProfile.json";
    static constexpr const char* DeviceProfileFile = "DeviceProfile.json";
    static constexpr const char* DebugProfileFile = "DebugProfile.json";
    static constexpr const char* BrokenSuffix = ".broken";

    // Never empty: loaded first when not loaded yet.
    std::shared_ptr<Profile::LocalProfile> GetLocalProfile();
    std::shared_ptr<DeviceProfile> GetDeviceProfile();
    std::shared_ptr<DebugProfile> GetDebugProfile();

    static std::filesystem::path ProfilePath() { return persistentDataPath / ProfileFile; }
    static std::filesystem::path DeviceProfilePath() { return persistentDataPath / DeviceProfileFile; }
    static std::filesystem::path DebugProfilePath() { return persistentDataPath / DebugProfileFile; }

    // Write the given profile, by default the current one, to its file.
    void SaveProfile();
    void SaveProfile(const Profile::LocalProfile& profile);
    void SaveDeviceProfile();
    void SaveDeviceProfile(const DeviceProfile& profile);
    void SaveDebugProfile(const DebugProfile& profile);

    // Replace the profile by a new default one and write it at once. Objects taken before a
    // reset still save themselves when asked: callers take the new object.
    void ResetLocalProfile();
    void ResetDebugProfile();
    void ResetDeviceProfile();
    // Local, then debug, then device.
    void ResetProfiles();

    // A prepared local profile from the resource "ProfileConfig/CustomProfile<index>.storage";
    // nothing (and an error) when it is missing or does not parse.
    std::shared_ptr<Profile::LocalProfile> GetCustomProfile(std::string_view index);
    // Makes the prepared profile the local one, unwritten until it asks to be saved.
    void LoadCustomProfile(std::string_view index);

private:
    template <class T>
    struct Slot;

    template <class T>
    std::shared_ptr<T> Load(const std::filesystem::path& file, const char* loadError);
    template <class T>
    void Write(const T& profile, const std::filesystem::path& file, const char* saveError);
    template <class T>
    void Subscribe(T& profile);

    std::shared_ptr<Profile::LocalProfile> localProfile;
    std::shared_ptr<DebugProfile> debugProfile;
    std::shared_ptr<DeviceProfile> deviceProfile;
    std::set<std::filesystem::path> unreadable;  // files kept as they are until a reset
};

}  // namespace Zestory

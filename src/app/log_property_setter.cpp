/*
 * Numbers the log by launch, using a counter that is saved before the name is set, and lets no
 * standard exception out to the caller.
 */
#include "app/log_property_setter.h"

#include "base/format.h"
#include "base/log_setup.h"
#include "profile/profile_manager.h"

namespace Zestory {

void LogPropertySetter::SetProperties() {
    try {
        ProfileManager* profiles = ProfileManager::Instance();
        if (!profiles) throw std::runtime_error("there is no scene for the profile manager");
        auto device = profiles->GetDeviceProfile();
        const std::int32_t session = device->SessionNumber;
        // The old value names the log: a stored 4 gives "Log4" and leaves 5 for the next launch.
        device->SessionNumber = session + 1;
        profiles->SaveDeviceProfile();
        Log::SetProperty("PersistentDataPath", dataFolder.string());
        Log::SetProperty("LogFileName", Format("Log{0}", session));
    } catch (const std::exception& e) {
        static const Logger log("LogPropertySetter");
        log.Error("Setting the log properties failed", e);
    }
}

}  // namespace Zestory

#include "profile/device_profile.h"

#include <nlohmann/json.hpp>

namespace Zestory {
namespace {

template <class T>
void ReadKey(const nlohmann::json& object, const char* key, T& value) {
    const auto it = object.find(key);
    if (it != object.end()) it->get_to(value);
}

void RequireObject(const nlohmann::json& value, const char* what) {
    if (!value.is_object())
        throw nlohmann::json::type_error::create(302, std::string(what) + " is not an object", &value);
}

}  // namespace

void DeviceProfile::SetSoundOn(bool value) {
    soundOn = value;
    Save();
}

void DeviceProfile::SetQualityIndex(std::int32_t value) {
    qualityIndex = value;
    Save();
}

void DeviceProfile::SetIsFirstLaunch(bool value) {
    isFirstLaunch = value;
    Save();
}

void DeviceProfile::SetIsGDPRAccepted(bool value) {
    isGDPRAccepted = value;
    Save();
}

nlohmann::ordered_json DeviceProfile::ToJson() const {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    object["SessionNumber"] = SessionNumber;
    object["soundOn"] = soundOn;
    object["qualityIndex"] = qualityIndex;
    object["isFirstLaunch"] = isFirstLaunch;
    object["isGDPRAccepted"] = isGDPRAccepted;
    return object;
}

void DeviceProfile::FromJson(const nlohmann::json& object, DeviceProfile& p) {
    RequireObject(object, "the device profile");
    ReadKey(object, "SessionNumber", p.SessionNumber);
    ReadKey(object, "soundOn", p.soundOn);
    ReadKey(object, "qualityIndex", p.qualityIndex);
    // A file is written only once the first launch has cleared the flag, so one that has lost the
    // key (a damaged name) is no first launch: taking it for one would erase the stored keys, and
    // with them the tokens of the player's account.
    p.isFirstLaunch = false;
    ReadKey(object, "isFirstLaunch", p.isFirstLaunch);
    ReadKey(object, "isGDPRAccepted", p.isGDPRAccepted);
}

nlohmann::ordered_json DebugProfile::ToJson() const { return nlohmann::ordered_json::object(); }

void DebugProfile::FromJson(const nlohmann::json& object, DebugProfile&) { RequireObject(object, "the debug profile"); }

}  // namespace Zestory

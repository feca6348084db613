#pragma once
// Per-device settings, kept in "DeviceProfile.json", and the developer display toggles of
// "DebugProfile.json". Every setter stores and saves through `SaveRequestEvent`.

#include <cstdint>

#include <nlohmann/json_fwd.hpp>

#include "base/event.h"

namespace Zestory {

namespace Quality {
enum class LevelType : std::int32_t { Low = 0, High = 1 };
}

class DeviceProfile {
public:
    Event<DeviceProfile&> SaveRequestEvent;

    void Save() { SaveRequestEvent.Raise(*this); }

    bool SoundOn() const { return soundOn; }
    void SetSoundOn(bool value);
    // A `Quality::LevelType` value.
    std::int32_t QualityIndex() const { return qualityIndex; }
    void SetQualityIndex(std::int32_t value);
    bool IsFirstLaunch() const { return isFirstLaunch; }
    void SetIsFirstLaunch(bool value);
    bool IsGDPRAccepted() const { return isGDPRAccepted; }
    void SetIsGDPRAccepted(bool value);

    // Launches so far; the log set-up takes it for the log file's name and stores it plus one.
    std::int32_t SessionNumber = 0;

    nlohmann::ordered_json ToJson() const;
    // As for the local profile: missing keys keep defaults; throws on a wrong type.
    static void FromJson(const nlohmann::json& object, DeviceProfile& profile);

private:
    bool soundOn = true;
    std::int32_t qualityIndex = 0;
    bool isFirstLaunch = true;
    bool isGDPRAccepted = false;
};

// The toggles are inert in this client: every state reads false and setting one does nothing.
class DebugProfile {
public:
    Event<DebugProfile&> SaveRequestEvent;

    void Save() { SaveRequestEvent.Raise(*this); }

    bool GetPriceVisibleState() const { return false; }
    bool GetGradeVisibleState() const { return false; }
    bool GetNumericTimerState() const { return false; }
    bool GetHideProgressState() const { return false; }
    bool GetCustomerIdState() const { return false; }
    bool GetLoadDebugBotComplexityState() const { return false; }
    void SetPriceVisibleState(bool) {}
    void SetGradeVisibleState(bool) {}
    void SetNumericTimerState(bool) {}
    void SetHideProgressState(bool) {}
    void SetCustomerIdVisibleState(bool) {}
    void SetLoadDebugBotComplexityState(bool) {}

    // An empty object.
    nlohmann::ordered_json ToJson() const;
    static void FromJson(const nlohmann::json& object, DebugProfile& profile);
};

}  // namespace Zestory

#pragma once
// What the lobby's 3D kitchen and the lobby screens ask of the kitchen preview controller.

#include <cstdint>

namespace Zestory {

class IKitchenPreviewActions {
public:
    virtual ~IKitchenPreviewActions() = default;
    virtual bool IsDeviceFirstUpgradeUnlocked(std::uint32_t deviceTypeId) = 0;
    virtual void OnCharacterClickHandler() = 0;
    virtual void OnKitchenClickHandler() = 0;
    virtual void FinishUnpack() = 0;
    virtual void StartUnpack() = 0;
    // The lobby shell regained focus.
    virtual void OnFocus() = 0;
};

}  // namespace Zestory

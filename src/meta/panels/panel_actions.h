#pragma once
// What the resource panel asks of its controller, and the per-screen settings it is given.

#include <string>

namespace Zestory {

class IPanelActions {
public:
    virtual ~IPanelActions() = default;
    // Opens the player window unless it is open already.
    virtual void OpenPlayerWindow() = 0;
    // The lobby shell's shop, turned to that currency, with every window above the shell closed.
    virtual void OpenBankWindow(const std::string& tokenTypeId) = 0;
};

struct ResourcePanelSettings {
    float ResourcesAnimationDelayInSec = 0.0f;
    bool DisableAnimations = false;
};

}  // namespace Zestory

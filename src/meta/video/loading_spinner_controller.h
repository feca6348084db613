#pragma once
// The busy spinner while the meta game waits for the back end.

#include "base/log.h"

namespace Zestory {

class Transform;

class LoadingSpinnerController {
public:
    // Input is blocked behind it when asked; it sits at the target when one is given, else centred.
    void Show(bool isBlockRaycast, const Transform* targetPoint);
    // Closes it only when it is the focused window; otherwise says so and leaves the stack alone.
    void Hide();

private:
    Logger log{"LoadingSpinnerController"};
};

}  // namespace Zestory

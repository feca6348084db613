#pragma once
// One step of the start-up chain. The application object makes each step when its turn comes
// and hands it the next link as `finishAction`; a step calls it once, when its work is done, and
// knows nothing of what follows. A step that stops start-up (a popup without a way on) never
// calls it. No step has a time-out of its own.

#include "base/event.h"

namespace Zestory::Core::Loading {

class IGameLoadingStep {
public:
    virtual ~IGameLoadingStep() = default;
    virtual void Run(Callback<> finishAction) = 0;
};

}  // namespace Zestory::Core::Loading

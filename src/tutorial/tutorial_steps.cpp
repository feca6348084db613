/*
 * Steps hand their end to the manager and, in its callback, run the stored finish action if the
 * step still lives; without a manager nothing is reported and no callback runs.
 */
#include "tutorial/tutorial_steps.h"

#include "tutorial/tutorial_manager.h"

namespace Zestory::Tutorial {

const Logger& BaseTutorialStep::Log() {
    static const Logger log("BaseTutorialStep");
    return log;
}

void BaseTutorialStep::FinishStep(Callback<> finished) {
    if (!manager) return;
    const LifeToken life(*this);
    manager->CompleteStep(type, [this, life, finished = std::move(finished)] {
        finished();
        // `finished` may destroy this step, so its life is tested after that call.
        if (life.Alive()) finishAction();
    });
}

void BaseTutorialStep::InterruptStep() {
    if (manager) manager->InterruptStep(type);
}

void BaseTutorialStep::CompleteStepWithDelay() {
    if (!manager) return;
    const LifeToken life(*this);
    manager->CompleteStepWithDelay(type, [this, life] {
        if (life.Alive()) finishAction();
    });
}

}  // namespace Zestory::Tutorial

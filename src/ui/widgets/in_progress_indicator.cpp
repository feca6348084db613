/*
 * Turns an image in steps for as long as its object is shown, through an endless routine started
 * on each enabling.
 */
#include "ui/widgets/in_progress_indicator.h"

#include "engine/scene/fields.h"
#include "engine/scene/scene_object.h"

namespace Zestory {
namespace {

// Twelve steps make a full turn in 1.2 s, counted in real time so that paused game time does not
// stop it.
constexpr float StepDegrees = -30;
constexpr double StepSeconds = 0.1;

}  // namespace

ZESTORY_COMPONENT(InProgressIndicator);

void InProgressIndicator::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("sendingObject", sendingObject);
}

// Its routines stop by themselves when the object is hidden.
void InProgressIndicator::Enabled() { StartRoutine(Spin()); }

Routine InProgressIndicator::Spin() {
    for (;;) {
        co_await WaitRealSeconds(StepSeconds);
        if (auto* spinner = sendingObject.Get()) spinner->GetTransform().Rotate({0, 0, StepDegrees});
    }
}

}  // namespace Zestory

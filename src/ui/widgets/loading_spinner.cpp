/*
 * Turns a transform about its z axis by speed times frame time, so the pace does not depend on the
 * frame rate. The popup does this in a routine that Show starts and OnClose stops; the plain
 * component does it in Update.
 */
#include "ui/widgets/loading_spinner.h"

#include "base/loop.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene_object.h"

namespace Zestory {

ZESTORY_COMPONENT(LoadingSpinnerPopup);
ZESTORY_COMPONENT(LoadingSpinner);

void LoadingSpinnerPopup::Describe(Fields& fields) {
    BaseWindow::Describe(fields);
    fields.Required("raycastBlockingObject", raycastBlockingObject);
    fields.Required("spinnerTransform", spinnerTransform);
    fields.Value("rotationSpeed", rotationSpeed);
}

void LoadingSpinnerPopup::Show(bool isBlockRaycast, const Transform* targetPoint) {
    // A repeated Show only moves the spinner and resets the blocking; a second routine would add
    // its own turn each frame and double the speed.
    if (!animationRoutine.IsRunning()) animationRoutine = StartRoutine(Spin());
    raycastBlockingObject->SetActive(isBlockRaycast);
    if (targetPoint)
        spinnerTransform->SetPosition(targetPoint->Position());
    else
        spinnerTransform->SetAnchoredPosition({0, 0});
}

void LoadingSpinnerPopup::OnClose() {
    animationRoutine.Stop();
    animationRoutine = {};
}

Routine LoadingSpinnerPopup::Spin() {
    for (;;) {
        // At 90 degrees a second, a frame of 0.02 s turns it by 1.8 degrees.
        spinnerTransform->Rotate({0, 0, rotationSpeed * GetLoop().Time().deltaTime});
        co_await NextFrame();
    }
}

void LoadingSpinner::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("rotationSpeed", rotationSpeed);
}

void LoadingSpinner::Update() { GetTransform().Rotate({0, 0, rotationSpeed * GetLoop().Time().deltaTime}); }

}  // namespace Zestory

#pragma once
// Busy spinners: the popup that blocks the screen (or not) while the meta game waits, and the
// plain spinning image.

#include "engine/scene/component.h"
#include "engine/scene/transform.h"
#include "ui/core/base_window.h"

namespace Zestory {

class LoadingSpinnerPopup : public BaseWindow {
public:
    using BaseWindow::Show;
    // Spins (unless it spins already), blocks input when asked, and stands at `targetPoint` or
    // in the middle of the screen.
    void Show(bool isBlockRaycast, const Transform* targetPoint);
    bool IsSpinning() const { return animationRoutine.IsRunning(); }
    void OnClose() override;
    void Describe(Fields& fields) override;

private:
    Routine Spin();

    Ref<SceneObject> raycastBlockingObject;
    Ref<RectTransform> spinnerTransform;
    // Degrees a second.
    float rotationSpeed = 90;
    RoutineHandle animationRoutine;
};

class LoadingSpinner : public Component {
public:
    void Describe(Fields& fields) override;

protected:
    void Update() override;

private:
    float rotationSpeed = 90;
};

}  // namespace Zestory

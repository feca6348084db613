#pragma once
// Small effects of the HUD's windows: a book picture that flies from where it was tapped to its
// place in a window (a window state, opened with its start point, picture and scale), the
// highlight that sweeps across a slicer button again and again, and the hooks of the tutorial
// hand's tap clip.

#include <memory>

#include "base/log.h"
#include "base/routine.h"
#include "engine/scene/component.h"
#include "engine/ui/image.h"
#include "ui/core/ui_element.h"
#include "ui/core/window_animator.h"

namespace Zestory {

// Opened with (start world position: Vec3, picture: sprite, start local scale: Vec3). The book
// grows to its own size and flies to `anchorEndPosition`; the state ends when it arrives, or at
// once when the background is tapped, the book then staying where it was.
class ShowBookSpecialState : public SpecialUiStateLogic {
public:
    void Execute(const Arguments& args) override;
    using SpecialUiStateLogic::Execute;
    void OnClose() override;
    bool IsFlying() const { return scaleBookRoutine.IsRunning() || moveBookRoutine.IsRunning(); }

    void Describe(Fields& fields) override;

private:
    Routine ScaleBook(float time);
    Routine MoveImageToPosition(Vec3 newPosition, float time);
    void OnClickDown(PointerEventData& event);

    Logger log{"ShowBookSpecialState"};
    Ref<UI::Image> bookImage;
    Ref<SceneObject> bookObject;
    Ref<RectTransform> anchorEndPosition;
    Ref<WindowsBackground> windowsBackground;
    float scaleTime = 0.3f;
    float moveTime = 0.3f;
    RoutineHandle scaleBookRoutine;
    RoutineHandle moveBookRoutine;
    std::unique_ptr<Trackable> backgroundListener;
};

// Sweeps its own object from one slicer width left of the slicer to one width right of its own
// place, rests `showDelayTime` seconds at the start, and sweeps again.
class SlicerButtonAnimation : public Component {
public:
    void Stop();

    void Describe(Fields& fields) override;

protected:
    void Created() override;
    void Update() override;
    void Disabled() override { Stop(); }

private:
    Ref<RectTransform> slicerTransform;
    float showDelayTime = 2;
    float speed = 100;
    Vec3 startPosition{};
    Vec3 endPosition{};
    Vec3 currentPosition{};
    float waitTimer = 0;
};

// The hooks that the tutorial hand's tap clip calls at the start and the end of each tap. They
// do nothing: they are there for a hand whose look wants to follow its taps.
class SingleHandTapAnimation : public Component {
public:
    void StartAnimation() {}
    void End() {}

    void Describe(Fields& fields) override;
};

}  // namespace Zestory

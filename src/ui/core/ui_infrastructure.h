#pragma once
// Small parts that layouts place or code reads: a layout that is computed only when asked, the
// last pointer event of a finger, the marker of a world-space canvas, the base of input
// blockers, and the settings of the button press animation.

#include "base/event.h"
#include "base/lerp_function.h"
#include "engine/input/pointer.h"
#include "engine/scene/component.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "ui/core/ui_element.h"

namespace Zestory {

// Layout components recompute whenever anything below them changes, which costs time every frame
// in busy lists. This keeps its fitter and layout groups switched off and turns them on only for
// one immediate rebuild; owners call `Refresh` after they change the content.
class LayoutAdjuster : public Component {
public:
    void Refresh();
    void TryInit();
    void SetEnabled(bool isEnabled);

private:
    Ref<ContentSizeFitter> contentSizeFitter;
    Ref<VerticalLayoutGroup> verticalLayoutGroup;
    Ref<HorizontalLayoutGroup> horizontalLayoutGroup;
    bool isInited = false;
};

// The pointer input of the interface, asked for a finger's last event.
namespace CustomInputModule {
// Null when that pointer has had none.
const PointerEventData* GetPointerEventData(const Scene& scene, int id);
}  // namespace CustomInputModule

// Marks a canvas in the world.
class WorldUICanvas : public Component {
public:
    Canvas* GetCanvas();
    RectTransform* GetRectTransform() const { return Object().GetRectTransform(); }

private:
    Ref<Canvas> canvas;
};

// Something that stops input for a while.
class BaseBlocker : public BaseUiElement {
public:
    void Init() override {}
    virtual void Show(Callback<> closeTimeAction, float showTime = 0) = 0;
    virtual void Close() = 0;

    bool IsActive() const { return isActive; }
    // Stores the flag and shows or hides the blocker to match.
    void SetIsActive(bool value);

private:
    bool isActive = false;
};

// One state of the button press animation.
struct ButtonPointer {
    FunctionType functionType = FunctionType::easeOutQuad;
    // Seconds.
    float EffectTime = 0.1f;
    Vec3 EndScale{1, 1, 1};
    void Describe(Fields& fields);
};

}  // namespace Zestory

#pragma once
// The popup's opening (its content scales in with an overshoot while the dimming background
// fades in) and two small parts of window layouts.

#include "base/event.h"
#include "engine/input/pointer.h"
#include "engine/tween/sequence.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "ui/core/base_window.h"

namespace Zestory {

// Open: the content scales from 0 to 1 and the background fades to its own alpha, together,
// over the configured time. Close: nothing to play; the window hides at once.
class PopupWindowAnimator : public WindowAnimator {
public:
    void OpenAnimation() override;
    void CloseAnimation(Callback<> endAnimationCallback) override;
    void KillAnimationSequence();

    bool IsAnimating() const { return bool(animationSequence); }
    void Describe(Fields& fields) override;

protected:
    void Created() override;

private:
    void RedrawContent();

    Ref<CanvasGroup> contentCanvasGroup;
    Ref<Graphic> backgroundImage;
    Ref<Transform> contentTransform;
    Color backgroundImageColor{0, 0, 0, 0.6f};
    Ref<Sequence> animationSequence;
    float openOvershoot = 1.2f;
    float openDuration = 0.3f;
};

// The dimmed area behind a window's content: a press does nothing, its release raises
// `OnClickDown`, for windows that close when the player taps beside them.
class WindowsBackground : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    Event<PointerEventData&> OnClickDown;

    void OnPointerDown(PointerEventData& /*event*/) override {}
    void OnPointerUp(PointerEventData& event) override { OnClickDown.Raise(event); }
};

// A footer whose background reaches down past its content: before the first frame the content's
// local y is added to the background's height.
class FooterWindowPanel : public Component {
public:
    void Describe(Fields& fields) override;

protected:
    void Start() override;

private:
    Ref<RectTransform> backgroundRect;
    Ref<RectTransform> contentRect;
};

}  // namespace Zestory

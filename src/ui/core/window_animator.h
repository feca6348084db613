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

// Open: the content scales from 0 to its rest scale and the background fades to its own alpha,
// together, over the configured time. Close: nothing to play; the window hides at once.
//
// The rest scale is 1 where the content fits the window: the content's rectangle and those of its
// direct children (the frame, the ribbon and the close button that sit over its edges), with
// `fitMargin` canvas units to spare on every side. On a narrower or shorter canvas the whole
// popup is shown smaller, as laid out, and follows the canvas when it changes.
class PopupWindowAnimator : public WindowAnimator {
public:
    void OpenAnimation() override;
    void CloseAnimation(Callback<> endAnimationCallback) override;
    void KillAnimationSequence();

    bool IsAnimating() const { return bool(animationSequence); }
    // The largest scale, at most 1, at which `content` and its shown direct children stay inside
    // its parent's rectangle with `margin` to spare.
    static float FitScale(const RectTransform& content, float margin);
    void Describe(Fields& fields) override;

protected:
    void Created() override;
    void LateUpdate() override;

private:
    void RedrawContent();
    float RestScale() const;

    Ref<CanvasGroup> contentCanvasGroup;
    Ref<Graphic> backgroundImage;
    Ref<Transform> contentTransform;
    Color backgroundImageColor{0, 0, 0, 0.6f};
    Ref<Sequence> animationSequence;
    float openOvershoot = 1.2f;
    float openDuration = 0.3f;
    float fitMargin = 24;
    float openProgress = 0;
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

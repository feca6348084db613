#pragma once
// The bases of every screen: windows, which the window manager stacks, focuses and closes, and
// panels, which it shows beside the windows they belong to.
//
// A window has a canvas of its own on its root object, whose sorting order follows the
// window's depth in the stack (`SetZOffset`), and hands that order on to the sorting-order
// elements below it. It may have an animator for opening and closing, and a rectangle lifted
// above the on-screen keyboard.
//
//     class LeaveMatchPopup : public BaseWindow {
//         void OnClose() override;
//     };
//
// Windows and panels are made once, inactive, initialised once by the window manager, and then
// only shown and hidden. Every concrete window defines `OnClose`.

#include <typeindex>
#include <vector>

#include "base/event.h"
#include "base/log.h"
#include "engine/ui/canvas.h"
#include "ui/core/sorting_order.h"
#include "ui/core/ui_element.h"

namespace Zestory {

// Plays a window's opening and closing.
class WindowAnimator : public Component {
public:
    virtual void OpenAnimation() = 0;
    // Calls `endAnimationCallback` once the window may be hidden.
    virtual void CloseAnimation(Callback<> endAnimationCallback) = 0;
};

class BaseWindow : public BaseUiElement, public ISortingOrderElement {
public:
    std::type_index Type() const { return typeid(*this); }
    // The window's own object, whatever its parents are.
    bool IsActive() const { return Object().ActiveSelf(); }
    bool IsFocused() const { return isFocused; }
    bool IsInitialized() const { return isInitialized; }
    virtual bool IsHidesOtherWindows() const { return isHidesOtherWindows; }

    // The canvas on the window's own object; null, with an error, when it has none.
    Canvas* WindowCanvas();

    using BaseUiElement::Init;
    // Takes the interface's canvas scaler.
    void Init() override;
    // Once, by the window manager: `closeCallback` closes the top window of the stack.
    void Init(Callback<> closeCallback);

    // Showing activates, opens and animates; hiding runs the close animation only after a
    // `Close(true)`, and calls OnClose at once either way.
    void Show(bool show);
    void Focus() { OnFocus(); }
    void Unfocus() { OnUnfocus(); }
    // Closes the top window of the stack (through the close callback). Ignored while closing.
    virtual void Close(bool withAnimation = false);

    virtual void UpdateWindow() {}
    virtual void OnFocus() { isFocused = true; }
    virtual void OnUnfocus() { isFocused = false; }
    // Reports the screen view.
    virtual void OnOpen();
    virtual void OnClose() = 0;
    virtual void OnOpenSilent() {}
    virtual void OnCloseSilent() {}

    // Local z = offset; sorting order = -offset.
    void SetZOffset(float offset);
    void SetSortingOrder(int sortingOrder) override;
    // After the content changed: collect the sorting-order elements below the window (not on
    // its own object) again, and give them the canvas's order.
    void FindSortingOrderElements();
    void SetElementsSortingOrder();

    // The on-screen keyboard's height in pixels: 0 on the desktop, which has none.
    float KeyboardHeight() const { return 0; }
    // Called each frame by windows with a text input.
    void UpdatePositionWithKeyboard();
    // The anchored y of the lifted rectangle: keyboard `k` and screen `h` in pixels, reference
    // height `referenceHeight` and rectangle height `height` in canvas units.
    static float KeyboardLift(float k, float h, float referenceHeight, float height);

    void Describe(Fields& fields) override;

protected:
    static const Logger& WindowLog();

    bool isHidesOtherWindows = false;
    Ref<WindowAnimator> animator;
    Ref<RectTransform> kwindow;

private:
    bool isFocused = false;
    Ref<CanvasScaler> canvasScaler;
    Ref<Canvas> windowCanvas;
    Callback<> closeCallback;
    bool isClosing = false;
    bool isCloseWithAnimation = false;
    std::vector<Ref<AbstractSortingOrderElement>> sortingOrderElements;
    bool isInitialized = false;
};

// A window that receives one value before it is shown.
template <class T>
class BaseDataWindow : public BaseWindow {
public:
    using DataType = T;
    virtual void SetData(T data) = 0;
};

class BasePanel : public BaseUiElement, public ISortingOrderElement {
public:
    std::type_index Type() const { return typeid(*this); }
    bool IsActive() const { return Object().ActiveSelf(); }
    bool IsFocused() const { return isFocused; }
    bool IsInitialized() const { return isInitialized; }

    // The canvas on the panel's own object; null, with an error, when it has none.
    Canvas* PanelCanvas();
    int CurrentSortingOrder();

    void Init() override { isInitialized = true; }
    virtual void OnFocus() { isFocused = true; }
    virtual void OnUnfocus() { isFocused = false; }
    virtual void OnOpen() {}
    virtual void OnClose() {}
    // Sets the object active, then OnOpen or OnClose (even when nothing changed).
    virtual void Show(bool show);
    void Focus() { OnFocus(); }
    void Unfocus() { OnUnfocus(); }

    void SetZOffset(float offset);
    void SetSortingOrder(int sortingOrder) override;

private:
    bool isFocused = false;
    bool isInitialized = false;
    Ref<Canvas> panelCanvas;
};

}  // namespace Zestory

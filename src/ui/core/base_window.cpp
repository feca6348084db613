/*
 * Carries windows and panels through showing, hiding and stacking. Close only notes whether to
 * animate and calls the close callback; the hiding itself happens in Show(false), which reads that
 * note. A depth offset becomes both the local z and the canvas's sorting order, and a window
 * passes the order on to the elements it collected below it, while a panel keeps it to itself.
 * Canvases are looked up on first use and then kept.
 */
#include "ui/core/base_window.h"

#include <algorithm>
#include <cmath>

#include "core/game.h"
#include "engine/scene/scene.h"
#include "telemetry/analytics/game_analytics.h"

namespace Zestory {
namespace {

const Logger& PanelLog() {
    static const Logger log("BasePanel");
    return log;
}

// Screen canvases keep their sorting order apart from the canvas they sit in.
void TakeOwnSorting(Canvas& canvas) {
    // A root canvas has no outer canvas to sort apart from. Leaving early also spares both
    // canvases a needless dirty mark on later calls.
    if (canvas.overrideSorting || canvas.IsRootCanvas()) return;
    canvas.overrideSorting = true;
    canvas.SetStructureDirty();
    canvas.RootCanvas().SetStructureDirty();
}

}  // namespace

const Logger& BaseWindow::WindowLog() {
    static const Logger log("BaseWindow");
    return log;
}

void BaseWindow::Describe(Fields& fields) {
    BaseUiElement::Describe(fields);
    fields.Value("isHidesOtherWindows", isHidesOtherWindows);
    fields.Optional("animator", animator);
    fields.Optional("kwindow", kwindow);
}

Canvas* BaseWindow::WindowCanvas() {
    if (!windowCanvas) windowCanvas = Object().GetComponent<Canvas>();
    // A failed lookup isn't remembered: each call searches again and logs again.
    if (!windowCanvas)
        WindowLog()
            .WithField("Window", FullTypeName())
            .Error("Window doesn't have canvas - sorting order can't be override");
    return windowCanvas.Get();
}

void BaseWindow::Init() { canvasScaler = Object().GetComponentInParent<CanvasScaler>(true); }

void BaseWindow::Init(Callback<> close) {
    Init();
    closeCallback = std::move(close);
    // Collect first: SetElementsSortingOrder reaches only what is already in the list.
    FindSortingOrderElements();
    SetElementsSortingOrder();
    isInitialized = true;
}

void BaseWindow::Show(bool show) {
    if (show) {
        Object().SetActive(true);
        OnOpen();
        if (auto* a = animator.Get()) a->OpenAnimation();
        return;
    }
    if (auto* a = animator.Get(); a && isCloseWithAnimation) {
        // Set before the animation starts, since an animator may call back at once and the
        // callback clears it. Until then the object stays active and Close does nothing.
        isClosing = true;
        a->CloseAnimation(Callback<>(*this, [this] {
            Object().SetActive(false);
            isClosing = false;
            isCloseWithAnimation = false;
        }));
    } else {
        Object().SetActive(false);
    }
    OnClose();
}

void BaseWindow::Close(bool withAnimation) {
    if (isClosing) return;
    // Must precede the callback, which may lead straight to Show(false), where the flag is read.
    isCloseWithAnimation = withAnimation;
    if (closeCallback) closeCallback();
}

void BaseWindow::OnOpen() { Game::Analytics().ScreenView(Object().Name(), FullTypeName()); }

void BaseWindow::SetZOffset(float offset) {
    Transform& transform = GetTransform();
    Vec3 position = transform.LocalPosition();
    position.z = offset;
    transform.SetLocalPosition(position);
    // The cast drops the fraction: an offset of -30 gives order 30, and -2.7 gives 2.
    SetSortingOrder(-static_cast<int>(offset));
}

void BaseWindow::SetSortingOrder(int sortingOrder) {
    Canvas* canvas = WindowCanvas();
    if (!canvas) return;
    TakeOwnSorting(*canvas);
    canvas->sortingOrder = sortingOrder;
    SetElementsSortingOrder();
}

void BaseWindow::FindSortingOrderElements() {
    sortingOrderElements.clear();
    // `true` takes in inactive children too, so elements hidden now still have the right order
    // when they appear.
    for (auto* element : Object().GetComponentsInChildren<AbstractSortingOrderElement>(true))
        if (&element->Object() != &Object()) sortingOrderElements.emplace_back(element);
}

void BaseWindow::SetElementsSortingOrder() {
    Canvas* canvas = WindowCanvas();
    if (!canvas) return;
    for (auto& element : sortingOrderElements)
        if (auto* e = element.Get()) e->SetSortingOrder(canvas->sortingOrder);
}

float BaseWindow::KeyboardLift(float k, float h, float referenceHeight, float height) {
    constexpr float KeyboardMargin = 1.2f;
    // Puts the bottom edge of a centred rectangle at the keyboard's top plus a fifth. With k 400,
    // h 1000, reference 1000 and height 600: 300 + 480 - 500 = 280. With k 100 the sum is -80, so
    // it stays at 0. A rectangle taller than the reference is lifted even without a keyboard.
    const float y = height * 0.5f + (h > 0 ? k / h : 0) * referenceHeight * KeyboardMargin - referenceHeight * 0.5f;
    return std::max(0.0f, y);
}

void BaseWindow::UpdatePositionWithKeyboard() {
    RectTransform* rect = kwindow.Get();
    CanvasScaler* scaler = canvasScaler.Get();
    if (!rect || !scaler) return;
    const float screenHeight = CanvasSystem::Of(GetScene()).ScreenSize().y;
    const float y = KeyboardLift(KeyboardHeight(), screenHeight, scaler->referenceResolution.y, rect->Size().y);
    // Overwrites x as well, so the rectangle is always centred on its anchor sideways.
    rect->SetAnchoredPosition({0, y});
}

// ---- BasePanel ----

Canvas* BasePanel::PanelCanvas() {
    if (!panelCanvas) panelCanvas = Object().GetComponent<Canvas>();
    if (!panelCanvas)
        PanelLog()
            .WithField("Panel", FullTypeName())
            .Error("Panel doesn't have canvas - sorting order can't be override");
    return panelCanvas.Get();
}

int BasePanel::CurrentSortingOrder() {
    Canvas* canvas = PanelCanvas();
    // 0 can mean a missing canvas as well as a true order of 0.
    return canvas ? canvas->sortingOrder : 0;
}

void BasePanel::Show(bool show) {
    Object().SetActive(show);
    if (show)
        OnOpen();
    else
        OnClose();
}

void BasePanel::SetZOffset(float offset) {
    Transform& transform = GetTransform();
    Vec3 position = transform.LocalPosition();
    position.z = offset;
    transform.SetLocalPosition(position);
    SetSortingOrder(-static_cast<int>(offset));
}

void BasePanel::SetSortingOrder(int sortingOrder) {
    Canvas* canvas = PanelCanvas();
    if (!canvas) return;
    TakeOwnSorting(*canvas);
    canvas->sortingOrder = sortingOrder;
}

}  // namespace Zestory

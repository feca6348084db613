/*
 * Runs the lobby as a horizontal strip of four screen slots with a row of bottom buttons, one
 * button per slot. Init puts a screen into each slot and subscribes the buttons. Clicks, the
 * Select and Show calls and the screens' close events then all end in SelectWindowItem, which
 * moves the strip, hands focus from the old screen to the new one and switches canvases so that
 * hidden slots are not drawn. The selected index, -1 when nothing is selected, is shared by the
 * layout, focus and scroll code. Init must come first, and it leaves no slot selected.
 */
#include "ui/screens/lobby/lobby_window_v2.h"

#include "engine/scene/scene_object.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "meta/metagame.h"
#include "ui/screens/bank/bank_window.h"
#include "ui/screens/lobby/lobby_window.h"
#include "ui/screens/lobby/resource_panel.h"
#include "ui/widgets/notification_badge.h"

namespace Zestory {

ZESTORY_COMPONENT(LobbyScreen);
ZESTORY_COMPONENT(LobbyButton);
ZESTORY_COMPONENT(LobbyWindowV2);

// ---- the screen base ----

void LobbyScreen::Close(bool /*withAnimation*/) {
    // A screen in a slot does not hide itself: it raises the event, and the listener attached on
    // focus decides where to go. Without a listener the call has no effect.
    if (!CloseEvent.Empty()) CloseEvent.Raise();
}

// ---- bottom buttons ----

void LobbyButton::Describe(Fields& fields) {
    UiClickableElement::Describe(fields);
    fields.Required("rectTransform", rectTransform);
    fields.Required("imageRectTransform", imageRectTransform);
    fields.Optional("leftObject", leftObject);
    fields.Optional("rightObject", rightObject);
    fields.Optional("nameObject", nameObject);
    fields.Value("easingDuration", easingDuration);
    fields.Enum("easingType", easingType, EaseNames);
    fields.Enum("easingScaleSelectType", easingScaleSelectType, EaseNames);
    fields.Value("easingScaleSelectOvershoot", easingScaleSelectOvershoot);
    fields.Value("selectedSize", selectedSize);
    fields.Value("unselectedSize", unselectedSize);
    fields.Value("imageSelectedAnchoredPosition", imageSelectedAnchoredPosition);
    fields.Value("imageUnselectedAnchoredPosition", imageUnselectedAnchoredPosition);
    fields.Value("imageSelectedRotate", imageSelectedRotate);
    fields.Value("imageSelectedScale", imageSelectedScale);
    fields.Value("imageUnselectedScale", imageUnselectedScale);
}

// The size is set at once even when the image is animated, so this answers correctly from the
// first moment of a selection.
bool LobbyButton::IsSelectedLook() const { return rectTransform->SizeDelta() == selectedSize; }

void LobbyButton::Resize(const Vec2& size) {
    rectTransform->SetSizeDelta(size);
    // The row lays its buttons out by their sizes.
    LayoutRebuilder::MarkLayoutForRebuild(*rectTransform);
}

// The button's size and its extra objects change immediately, and just the image is tweened. The
// optional objects may be absent, hence the checks.
void LobbyButton::Select(bool showLeftArrow, bool showRightArrow, bool withAnimation) {
    Resize(selectedSize);
    if (leftObject) leftObject->SetActive(showLeftArrow);
    if (rightObject) rightObject->SetActive(showRightArrow);
    if (nameObject) nameObject->SetActive(true);
    ChangeImageRectTransform(imageSelectedScale, imageSelectedAnchoredPosition, imageSelectedRotate, withAnimation,
                             easingScaleSelectType, easingScaleSelectOvershoot);
}

void LobbyButton::Unselect(bool withAnimation) {
    Resize(unselectedSize);
    for (auto* o : {&nameObject, &leftObject, &rightObject})
        if (*o) (*o)->SetActive(false);
    // Unselecting returns the image to zero rotation and uses the plain easing with no overshoot.
    ChangeImageRectTransform(imageUnselectedScale, imageUnselectedAnchoredPosition, {0, 0, 0}, withAnimation,
                             easingType, 0);
}

void LobbyButton::KillSelectSequence() {
    if (Sequence* s = selectSequence.Get()) s->Kill();
    selectSequence = {};
}

void LobbyButton::ChangeImageRectTransform(const Vec3& scale, const Vec2& anchoredPosition, const Vec3& rotation,
                                           bool withAnimation, Ease ease, float overshoot) {
    // A sequence still running from an earlier call would keep writing to the same image and fight
    // the new values, so it is stopped on both the instant and the animated path.
    KillSelectSequence();
    RectTransform& image = *imageRectTransform;
    if (!withAnimation) {
        image.SetLocalScale(scale);
        image.SetAnchoredPosition(anchoredPosition);
        image.SetLocalEulerAngles(rotation);
        return;
    }
    // All three tweens are inserted at time 0 and run side by side. The passed ease and overshoot
    // apply to the scale alone; position and rotation use the button's general easing.
    Sequence& s = Tweens::MakeSequence(*this);
    s.Insert(0, Tweens::Scale(image, scale, easingDuration).SetEase(ease, overshoot));
    s.Insert(0, Tweens::AnchorPos(image, anchoredPosition, easingDuration).SetEase(easingType));
    s.Insert(0, Tweens::LocalRotate(image, rotation, easingDuration).SetEase(easingType));
    selectSequence = Ref<Sequence>(&s);
}

// ---- slots ----

void LobbyWindowV2::WindowItem::Describe(Fields& fields) {
    fields.Required("LobbyButton", Button);
    fields.Required("WindowRectTransform", WindowRectTransform);
}

// A null screen leaves the slot empty but usable: the handlers are stored, and the other methods
// of the slot do nothing when there is no screen. The object is activated here and stays active;
// the shell shows and hides it through its canvas.
void LobbyWindowV2::WindowItem::SetWindow(LobbyScreen* screen, std::function<void()> closeHandler,
                                          std::function<void()> focusHandler, std::function<void()> unfocusHandler) {
    window = Ref<LobbyScreen>(screen);
    windowCloseEvent = std::move(closeHandler);
    windowFocusEvent = std::move(focusHandler);
    windowUnfocusEvent = std::move(unfocusHandler);
    if (!screen) return;
    screen->Object().SetParent(&WindowRectTransform->Object(), false);
    screen->Object().SetActive(true);
}

// Has to run before FocusWindow, because a screen that is already focused is skipped.
void LobbyWindowV2::WindowItem::OpenLobbyScreenWindow() {
    if (LobbyScreen* screen = Window(); screen && !screen->IsFocused()) screen->OnLobbyScreenWindowOpen();
}

// Repeated calls are harmless: a focused screen returns early, so the focus handler does not run
// twice and a second close listener is not added.
void LobbyWindowV2::WindowItem::FocusWindow() {
    LobbyScreen* screen = Window();
    if (!screen || screen->IsFocused()) return;
    screen->Focus();
    if (windowFocusEvent) windowFocusEvent();
    if (windowCloseEvent) {
        // The listener keeps its own copy of the handler, so it does not depend on this slot's
        // stored one.
        auto close = windowCloseEvent;
        closeListener = screen->CloseEvent.Add(*screen, [close] { close(); });
    }
}

void LobbyWindowV2::WindowItem::UnfocusWindow() {
    LobbyScreen* screen = Window();
    if (!screen || !screen->IsFocused()) return;
    // The listener lives from focus to unfocus, so a close raised by a screen in the background
    // does not switch slots.
    if (closeListener.value) screen->CloseEvent.Remove(closeListener);
    closeListener = {};
    // The handler runs while the screen still counts as focused; the screen's own unfocus comes
    // after it.
    if (windowUnfocusEvent) windowUnfocusEvent();
    screen->Unfocus();
}

void LobbyWindowV2::WindowItem::EnableCanvas(bool enabled) {
    if (LobbyScreen* screen = Window())
        if (Canvas* canvas = screen->Object().GetComponent<Canvas>()) canvas->SetEnabled(enabled);
}

void LobbyWindowV2::WindowItem::OnFinishOpen() {
    if (LobbyScreen* screen = Window()) screen->OnFinishOpen();
}

// ---- the shell ----

void LobbyWindowV2::Describe(Fields& fields) {
    BaseWindow::Describe(fields);
    fields.Value("easingDuration", easingDuration);
    fields.Enum("easingType", easingType, EaseNames);
    fields.Required("scrollContentRect", scrollContentRect);
    fields.Required("inputBlocker", inputBlocker);
    fields.Optional("contentSafeArea", contentSafeArea);
    fields.Optional("screensLayoutAdjuster", screensLayoutAdjuster);
    fields.Required("mapButtonAnchor", mapButtonAnchor);
    fields.Value("windowItems", windowItems);
}

void LobbyWindowV2::Init(ILobbyControllerActions& actions, IKitchenPreviewActions* previewActions,
                         LobbyScreen* bankWindow, LobbyScreen* wardrobeWindow, LobbyWindow* playWindow,
                         LobbyScreen* mapWindow, ResourcePanel* panel) {
    lobbyActions = &actions;
    kitchenPreviewActions = previewActions;
    lobbyWindow = Ref<LobbyWindow>(playWindow);
    resourcePanel = Ref<ResourcePanel>(panel);
    // Makes the next OnOpen refresh the safe area and the layout adjuster again.
    isLayoutBuilt = false;
    selectedItem = -1;
    // Other methods index the slots by fixed constants, so with any other count nothing is wired
    // and the selecting methods refuse to act.
    if (windowItems.size() != 4) {
        WindowLog().ErrorFormat("the lobby shell needs four slots, has {0}", windowItems.size());
        return;
    }
    LayOutSlots();
    // An empty close handler, as for the bank and play screens, means no listener is attached to
    // their close event. The wardrobe and the map return to the play screen when closed.
    windowItems[BankWindowIndex].SetWindow(bankWindow, {}, [this] { lobbyActions->FocusBankWindow(); }, {});
    windowItems[WardrobeWindowIndex].SetWindow(wardrobeWindow, [this] { SelectLobbyWindow(); }, {}, {});
    windowItems[LobbyWindowIndex].SetWindow(
        playWindow, {}, [this] { FocusLobbyWindowHandler(); }, [this] { UnfocusLobbyWindowHandler(); });
    windowItems[MapWindowIndex].SetWindow(
        mapWindow, [this] { SelectLobbyWindow(); }, [this] { lobbyActions->FocusMapWindow(); },
        [this] { lobbyActions->UnfocusMapWindow(); });
    for (std::size_t i = 0; i < windowItems.size(); ++i) {
        WindowItem& item = windowItems[i];
        item.EnableCanvas(false);
        LobbyButton& button = *item.Button;
        button.Unselect(false);
        // Both handlers are removed before one is added, so a second Init does not make a click
        // fire twice.
        button.ClickedEvent.Remove(*this, &LobbyWindowV2::LobbyButtonClickedHandler);
        button.ClickedEvent.Remove(*this, &LobbyWindowV2::ButtonClickedHandler);
        if (int(i) == LobbyWindowIndex)
            button.ClickedEvent.Add(*this, &LobbyWindowV2::LobbyButtonClickedHandler);
        else
            button.ClickedEvent.Add(*this, &LobbyWindowV2::ButtonClickedHandler);
    }
    if (Game::meta) {
        auto& changed = Game::meta->GetNotificationBadges().ChangedEvent;
        changed.Remove(*this, &LobbyWindowV2::UpdateNotificationBadge);
        changed.Add(*this, &LobbyWindowV2::UpdateNotificationBadge);
    }
    UpdateNotificationBadge();
    inputBlocker->SetActive(false);
}

// Falls back to 1080 by 1920 when there is no parent canvas or its root has no rectangle.
Vec2 LobbyWindowV2::CanvasSize() const {
    const Canvas* canvas = Object().GetComponentInParent<Canvas>();
    const RectTransform* rootRect = canvas ? canvas->RootCanvas().Object().GetRectTransform() : nullptr;
    return rootRect ? rootRect->Size() : Vec2{1080, 1920};
}

void LobbyWindowV2::Update() {
    if (CanvasSize() != laidOutSize) LayOutSlots();
}

// Each slot is one canvas wide, side by side. A scroll under way was aimed at the old width: it
// ends at once, and the strip stands on the selected slot at the new one.
void LobbyWindowV2::LayOutSlots() {
    const Vec2 size = CanvasSize();
    // An unusable size leaves the remembered one untouched, so Update tries again on the next
    // frame.
    if (size.x <= 0 || windowItems.size() != 4) return;
    if (Sequence* running = selectWindowSequence.Get()) running->Kill(true);
    selectWindowSequence = {};
    laidOutSize = size;
    scrollAnchorOffsetX = size.x;
    for (std::size_t i = 0; i < windowItems.size(); ++i) {
        RectTransform& slot = *windowItems[i].WindowRectTransform;
        slot.SetSizeDelta(size);
        // With a canvas 1080 wide the slots stand at 0, 1080, 2160 and 3240; if index 2 is
        // selected, the strip below moves to -2160 to bring it into view.
        slot.SetAnchoredPosition({scrollAnchorOffsetX * float(i), 0});
    }
    if (selectedItem >= 0) scrollContentRect->SetAnchoredPosition({-scrollAnchorOffsetX * float(selectedItem), 0});
}

// Gives -1 for a button that belongs to no slot, which SelectWindowItem ignores.
int LobbyWindowV2::IndexOf(const LobbyButton& button) const {
    for (std::size_t i = 0; i < windowItems.size(); ++i)
        if (windowItems[i].Button.Get() == &button) return int(i);
    return -1;
}

int LobbyWindowV2::SelectedIndex() const { return selectedItem; }

LobbyButton* LobbyWindowV2::GetMapEventButton() const {
    return windowItems.size() > MapWindowIndex ? windowItems[MapWindowIndex].Button.Get() : nullptr;
}

void LobbyWindowV2::ShowWindow(int index) {
    if (index < 0 || std::size_t(index) >= windowItems.size()) return;
    SelectWindowItem(*windowItems[std::size_t(index)].Button, false);
}

void LobbyWindowV2::ShowBankWindow() { ShowWindow(BankWindowIndex); }

void LobbyWindowV2::ShowBankWindow(const std::string& tokenTypeId) {
    ShowBankWindow();
    if (windowItems.size() <= BankWindowIndex) return;
    // Scrolls even when the bank was already selected and the call above changed nothing. The cast
    // gives null if the slot is empty or holds another kind of screen.
    if (auto* bank = dynamic_cast<BankWindow*>(windowItems[BankWindowIndex].Window())) bank->ScrollTo(tokenTypeId);
}

void LobbyWindowV2::SelectWardrobeWindow() {
    if (windowItems.size() == 4) SelectWindowItem(*windowItems[WardrobeWindowIndex].Button, true);
}

void LobbyWindowV2::SelectMapWindow() {
    if (!lobbyActions || windowItems.size() != 4) return;
    Ref<LobbyWindowV2> self(this);
    // The switch waits for the controller to call back, which may be later, so the window is held
    // by a reference that is checked before use.
    lobbyActions->TryCollectRewardsFromFinishedActivity([self] {
        if (self) self->SelectWindowItem(*self->windowItems[MapWindowIndex].Button, true);
    });
}

void LobbyWindowV2::SelectLobbyWindow() {
    if (windowItems.size() == 4) SelectWindowItem(*windowItems[LobbyWindowIndex].Button, true);
}

void LobbyWindowV2::LobbyButtonClickedHandler(UiClickableElement& element) {
    // SelectWindowItem leaves the selected screen as it is.
    if (auto* button = dynamic_cast<LobbyButton*>(&element)) SelectWindowItem(*button, true);
}

void LobbyWindowV2::ButtonClickedHandler(UiClickableElement& element) {
    auto* button = dynamic_cast<LobbyButton*>(&element);
    // The selected button is filtered out before the controller is asked, so tapping the current
    // slot does not start collecting rewards.
    if (!button || IndexOf(*button) == selectedItem || !lobbyActions) return;
    Ref<LobbyWindowV2> self(this);
    Ref<LobbyButton> target(button);
    lobbyActions->TryCollectRewardsFromFinishedActivity([self, target] {
        if (self && target) self->SelectWindowItem(*target, true);
    });
}

// Both ends are included and may come in either order. From 3 to 0 with 0 excepted, slots 1, 2 and
// 3 are switched.
void LobbyWindowV2::EnableRange(int from, int to, int except, bool enabled) {
    for (int i = std::min(from, to); i <= std::max(from, to); ++i)
        if (i != except) windowItems[std::size_t(i)].EnableCanvas(enabled);
}

void LobbyWindowV2::SelectWindowItem(LobbyButton& lobbyButton, bool withAnimation) {
    const int index = IndexOf(lobbyButton);
    if (index < 0 || (selectedItem >= 0 && selectedItem == index)) return;
    // Must precede the new scroll: the old kill callback hides its slots and lifts the input
    // blocker, which would undo the setup below if it ran later.
    if (Sequence* running = selectWindowSequence.Get()) running->Kill();
    selectWindowSequence = {};
    if (selectedItem >= 0 && !withAnimation) {
        WindowItem& old = windowItems[std::size_t(selectedItem)];
        old.EnableCanvas(false);
        old.UnfocusWindow();
        old.Button->Unselect(false);
        // Clearing the index sends the code below down the branch that places the strip directly.
        // The very first selection takes that branch too, even when animation was requested.
        selectedItem = -1;
    }
    const Vec2 target{-scrollAnchorOffsetX * float(index), 0};
    if (selectedItem >= 0) {
        inputBlocker->SetActive(true);
        const int oldIndex = selectedItem;
        // The old slot and those passed on the way stay visible during the scroll. The target is
        // left out, so the cleanup cannot hide it, and it is enabled at the end of this method.
        EnableRange(oldIndex, index, index, true);
        Sequence& s = Tweens::MakeSequence(*this);
        s.Append(Tweens::AnchorPos(*scrollContentRect, target, easingDuration).SetEase(easingType));
        s.OnComplete(Callback<>(*this, [this, index] { windowItems[std::size_t(index)].OnFinishOpen(); }));
        // The cleanup hangs on the kill rather than on completion, so an interrupted scroll also
        // hides the passed slots and gives input back. The indices are captured by value because
        // the selected one changes right after.
        s.OnKill(Callback<>(*this, [this, oldIndex, index] {
            EnableRange(oldIndex, index, index, false);
            inputBlocker->SetActive(false);
        }));
        selectWindowSequence = Ref<Sequence>(&s);
        WindowItem& old = windowItems[std::size_t(oldIndex)];
        old.UnfocusWindow();
        old.Button->Unselect(true);
    } else {
        scrollContentRect->SetAnchoredPosition(target);
    }
    // Set before the new screen gets focus, so handlers called from there already see the new
    // selection.
    selectedItem = index;
    WindowItem& item = windowItems[std::size_t(index)];
    item.Button->Select(false, false, withAnimation);
    item.OpenLobbyScreenWindow();
    item.FocusWindow();
    item.EnableCanvas(true);
}

void LobbyWindowV2::FocusLobbyWindowHandler() {
    LobbyWindow* play = lobbyWindow.Get();
    if (!play) return;
    play->UpdatePlayButton();
    play->UpdateCapInfo();
    // New progress is added to what is still held: with 3 held and 5 taken, both the play screen
    // and the resource panel receive 8.
    if (takeEventProgress) eventProgress += takeEventProgress();
    play->UpdateActivityProgress(eventProgress);
    if (ResourcePanel* panel = resourcePanel.Get())
        panel->SetEventProgress(eventProgress, Callback<>(*this, [this] { ResourcePanelEventProgressHandler(); }));
}

void LobbyWindowV2::UnfocusLobbyWindowHandler() {
    if (LobbyWindow* play = lobbyWindow.Get()) play->UpdatePlayButton();
}

// The bottom buttons' marks; the screens in the slots draw their own.
void LobbyWindowV2::UpdateNotificationBadge() {
    for (const WindowItem& item : windowItems)
        if (LobbyButton* button = item.Button.Get()) UpdateNotificationBadges(button->Object());
}

void LobbyWindowV2::OnOpen() {
    BaseWindow::OnOpen();
    // Runs on every open, as the canvas may have changed size meanwhile; the refreshes below run
    // once after each Init.
    LayOutSlots();
    if (isLayoutBuilt) return;
    if (SafeArea* area = contentSafeArea.Get()) area->Refresh();
    if (LayoutAdjuster* adjuster = screensLayoutAdjuster.Get()) adjuster->Refresh();
    isLayoutBuilt = true;
}

void LobbyWindowV2::OnFocus() {
    BaseWindow::OnFocus();
    if (kitchenPreviewActions) kitchenPreviewActions->OnFocus();
    // The selected screen's focus follows the shell's, so its focus handler runs again whenever
    // the shell regains focus.
    if (selectedItem >= 0) windowItems[std::size_t(selectedItem)].FocusWindow();
}

void LobbyWindowV2::OnUnfocus() {
    BaseWindow::OnUnfocus();
    if (selectedItem >= 0) windowItems[std::size_t(selectedItem)].UnfocusWindow();
}

void LobbyWindowV2::Close(bool withAnimation) {
    // Killing the scroll runs its cleanup, so the input blocker does not stay on after closing.
    if (Sequence* running = selectWindowSequence.Get()) running->Kill();
    selectWindowSequence = {};
    for (WindowItem& item : windowItems) {
        item.EnableCanvas(false);
        item.UnfocusWindow();
        item.Button->Unselect(false);
        item.Button->KillSelectSequence();
        // With the click handlers removed the buttons do not respond until Init adds them again.
        item.Button->ClickedEvent.Remove(*this, &LobbyWindowV2::LobbyButtonClickedHandler);
        item.Button->ClickedEvent.Remove(*this, &LobbyWindowV2::ButtonClickedHandler);
    }
    selectedItem = -1;
    BaseWindow::Close(withAnimation);
}

}  // namespace Zestory

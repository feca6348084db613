#pragma once
// The lobby shell: the main window of the meta game. It holds four screens side by side in one
// horizontally scrolled content (bank 0, wardrobe 1, play screen 2, map 3), with a row of bottom
// buttons that select one; the shell scrolls to it while an input blocker swallows taps.
// Exactly one screen is selected: only its canvas draws and only it is focused, and the shell
// turns each screen's focus into calls on the lobby controller.
//
//     shell.Init(lobbyActions, previewActions, bank, wardrobe, play, map, resourcePanel);
//     uiManager.ShowWindow<LobbyWindowV2>();
//     shell.ShowLobbyWindow();
//
// Main thread only; the scroll and the buttons' icons are tweens.

#include <functional>
#include <vector>

#include "engine/tween/ease.h"
#include "engine/tween/sequence.h"
#include "meta/kitchen/kitchen_preview_actions.h"
#include "meta/lobby/lobby_controller_actions.h"
#include "ui/core/ui_infrastructure.h"
#include "ui/core/ui_states.h"
#include "ui/screens/lobby/lobby_screen.h"
#include "ui/widgets/safe_area.h"

namespace Zestory {

class LobbyWindow;
class ResourcePanel;

// A bottom button of the shell: wide with its caption when selected, narrow with a smaller icon
// otherwise.
class LobbyButton : public UiClickableElement {
public:
    void Select(bool showLeftArrow, bool showRightArrow, bool withAnimation);
    void Unselect(bool withAnimation);
    void Release() { KillSelectSequence(); }
    void KillSelectSequence();
    void ChangeImageRectTransform(const Vec3& scale, const Vec2& anchoredPosition, const Vec3& rotation,
                                  bool withAnimation, Ease ease, float overshoot);
    float UnselectedWidth() const { return unselectedSize.x; }
    bool IsSelectedLook() const;

    void Describe(Fields& fields) override;

private:
    void Resize(const Vec2& size);

    Ref<RectTransform> rectTransform;
    Ref<RectTransform> imageRectTransform;
    Ref<SceneObject> leftObject, rightObject, nameObject;
    float easingDuration = 0.3f;
    Ease easingType = Ease::OutQuart;
    Ease easingScaleSelectType = Ease::OutQuart;
    float easingScaleSelectOvershoot = 10;
    Vec2 selectedSize{350, 180};
    Vec2 unselectedSize{175, 180};
    Vec2 imageSelectedAnchoredPosition{0, 90};
    Vec2 imageUnselectedAnchoredPosition{0, 5};
    Vec3 imageSelectedRotate{0, 0, 10};
    Vec3 imageSelectedScale{1, 1, 1};
    Vec3 imageUnselectedScale{0.78f, 0.78f, 0.78f};
    Ref<Sequence> selectSequence;
};

class LobbyWindowV2 : public BaseWindow {
public:
    static constexpr int BankWindowIndex = 0;
    static constexpr int WardrobeWindowIndex = 1;
    static constexpr int LobbyWindowIndex = 2;
    static constexpr int MapWindowIndex = 3;

    // One slot of the scrolled content, its button and the screen it holds.
    struct WindowItem {
        Ref<LobbyButton> Button;
        Ref<RectTransform> WindowRectTransform;
        void Describe(Fields& fields);

        LobbyScreen* Window() const { return window.Get(); }
        void SetWindow(LobbyScreen* screen, std::function<void()> closeHandler, std::function<void()> focusHandler,
                       std::function<void()> unfocusHandler);
        void OpenLobbyScreenWindow();
        void FocusWindow();
        void UnfocusWindow();
        void EnableCanvas(bool enabled);
        void OnFinishOpen();

    private:
        Ref<LobbyScreen> window;
        std::function<void()> windowFocusEvent, windowUnfocusEvent, windowCloseEvent;
        ListenerId closeListener{};
    };

    // Wires the four screens; any of them may be missing (its slot stays empty).
    void Init(ILobbyControllerActions& lobbyActions, IKitchenPreviewActions* kitchenPreviewActions,
              LobbyScreen* bankWindow, LobbyScreen* wardrobeWindow, LobbyWindow* lobbyWindow, LobbyScreen* mapWindow,
              ResourcePanel* resourcePanel);
    using BaseWindow::Init;

    void ShowBankWindow();
    void ShowBankWindow(const std::string& tokenTypeId);
    void ShowLobbyWindow() { ShowWindow(LobbyWindowIndex); }
    void SelectWardrobeWindow();
    void SelectMapWindow();
    void SelectLobbyWindow();
    void ShowWindow(int index);
    void SelectWindowItem(LobbyButton& lobbyButton, bool withAnimation);
    RectTransform* GetEventButtonRectTransform() const { return mapButtonAnchor.Get(); }
    LobbyButton* GetMapEventButton() const;
    void UpdateNotificationBadge();
    // Where focusing the play screen takes the event progress gained since it last looked (the meta
    // game's rewarding resources, cleared as they are taken).
    void SetEventProgressSource(std::function<std::uint32_t()> source) { takeEventProgress = std::move(source); }

    // The selected screen's index, or -1.
    int SelectedIndex() const;
    bool IsScrolling() const { return selectWindowSequence && selectWindowSequence->IsActive(); }
    const WindowItem& Item(int index) const { return windowItems.at(std::size_t(index)); }
    std::uint32_t PendingEventProgress() const { return eventProgress; }
    RectTransform& ScrollContent() const { return *scrollContentRect; }

    void OnOpen() override;
    void OnFocus() override;
    void OnUnfocus() override;
    void Close(bool withAnimation = false) override;
    void OnClose() override {}
    bool IsHidesOtherWindows() const override { return true; }

    void Describe(Fields& fields) override;

protected:
    // A resized window gives the canvas another size: the slots follow it.
    void Update() override;

private:
    Vec2 CanvasSize() const;
    void LobbyButtonClickedHandler(UiClickableElement& element);
    void ButtonClickedHandler(UiClickableElement& element);
    void FocusLobbyWindowHandler();
    void UnfocusLobbyWindowHandler();
    void ResourcePanelEventProgressHandler() { eventProgress = 0; }
    int IndexOf(const LobbyButton& button) const;
    void LayOutSlots();
    void EnableRange(int from, int to, int except, bool enabled);

    float easingDuration = 0.3f;
    Ease easingType = Ease::OutQuart;
    Ref<RectTransform> scrollContentRect;
    Ref<SceneObject> inputBlocker;
    Ref<SafeArea> contentSafeArea;
    Ref<LayoutAdjuster> screensLayoutAdjuster;
    Ref<RectTransform> mapButtonAnchor;
    std::vector<WindowItem> windowItems;

    ILobbyControllerActions* lobbyActions = nullptr;
    IKitchenPreviewActions* kitchenPreviewActions = nullptr;
    Ref<LobbyWindow> lobbyWindow;
    Ref<ResourcePanel> resourcePanel;
    bool isLayoutBuilt = false;
    float scrollAnchorOffsetX = 1080;
    Vec2 laidOutSize{0, 0};
    int selectedItem = -1;
    Ref<Sequence> selectWindowSequence;
    std::uint32_t eventProgress = 0;
    std::function<std::uint32_t()> takeEventProgress;
};

}  // namespace Zestory

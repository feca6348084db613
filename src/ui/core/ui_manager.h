#pragma once
// The window manager: owns every window and panel of the interface, the stack of open windows
// with their depths, which panels accompany which window, the close listeners, the windows that
// open by themselves when they can, and the full-screen black fade. It also holds the interface
// element pool, the tap ripple and the layer roots. Every screen opens and closes through it;
// other code reaches it through `Game::uiManager`.
//
// A window is known by its run-time type: at most one window of each type is loaded, and an
// operation that names a type T works on the window whose type is exactly T. So are panels.
//
// Depths: the window pushed onto a stack of d windows sits at z = -2000 d with canvas order
// 2000 d; a panel it claims at 2000 d + 1000, so every panel draws above its window and below
// the next one up. Among global panels the lower sibling index draws on top.
//
//     uiManager.AddWindowPanel<LobbyWindow, ResourcesPanel>();
//     uiManager.ShowWindow<ConfirmWindow>(ConfirmWindow::Data{...});
//     uiManager.AddCloseListener<ConfirmWindow>(*this, &Lobby::OnConfirmClosed);
//
// Misuse (a window already on top, a listener added twice) is logged as an error, never thrown.
// Main thread only.

#include <array>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/event.h"
#include "base/log.h"
#include "engine/assets/template.h"
#include "engine/scene/component.h"
#include "engine/scene/fields.h"
#include "engine/ui/image.h"
#include "ui/core/base_window.h"
#include "ui/core/ui_pool_manager.h"

namespace Zestory {

class Tapper;
class LoadingWindow;
class NewUpdatePanel;
class NoInternetConnectionPanel;

enum class UICategory {
    None = 0,
    LowerPanels = 1,
    Windows = 2,
    UpperPanels = 3,
    Popups = 4,
    OverAll = 5,
    Blockers = 6,
    Screens = 7,
    ScreenEffects = 9,
    BackgroundEffects = 10,
    PreScreens = 11,
    UpperEffects = 12,
    OverAllPopups = 13,
};

// Marks a root object of the interface as the layer of its category.
class UICategoryRoot : public Component {
public:
    UICategory Category = UICategory::None;
    void Describe(Fields& fields) override;
};

class UIManager : public Component {
public:
    static constexpr float WindowShiftLocalPositionZ = -2000;
    static constexpr float PanelShiftLocalPositionZ = -1000;

    struct WindowItem {
        Ref<BaseWindow> Window;
    };
    struct PanelItem {
        Ref<BasePanel> Panel;
        Callback<BasePanel&> InitCallback;
    };
    struct AutoOpeningWindowDelegates {
        std::function<bool()> CanBeOpened;  // empty: always
        Callback<> OpenAction;
    };

    // ---- loading and look-up ----

    // Takes the windows and global panels already in the scene, and initialises them.
    void PreLoad();
    // A template from the interface resource list: a poolable element goes to the pool, else a
    // window or a panel is loaded (a copy, inactive, not yet initialised). False for neither.
    bool AddResource(const std::shared_ptr<Template>& resource);
    // Nothing when a window (panel) of the template's type is loaded already.
    void AddWindow(Template& windowTemplate);
    void AddPanel(Template& panelTemplate);
    bool ContainsWindow(std::type_index type) const { return FindWindow(type) != nullptr; }
    bool ContainsPanel(std::type_index type) const { return FindPanel(type) != nullptr; }
    // Initialises what the resource list added.
    void Init();

    template <class T>
    T* GetWindow() const {
        return static_cast<T*>(FindWindow(typeid(T)));
    }
    template <class T>
    T* GetPanel() const {
        return static_cast<T*>(FindPanel(typeid(T)));
    }
    BaseWindow* FindWindow(std::type_index type) const;
    BasePanel* FindPanel(std::type_index type) const;
    RectTransform* GetRoot(UICategory category) const;
    UiPoolManager* UIPool() const { return uiPoolManager.Get(); }
    void SetTapperEnable(bool isEnable);
    void SetActiveGlobalPanels(bool isActive);

    LoadingWindow* GetLoadingWindow() const { return loadingWindow.Get(); }
    NewUpdatePanel* GetNewUpdatePanel() const { return newUpdatePanel.Get(); }
    NoInternetConnectionPanel* GetNoInternetConnectionPanel() const { return noInternetConnectionPanel.Get(); }

    // ---- opening and closing windows ----

    template <class T>
    T* ShowWindow() {
        T* window = GetWindow<T>();
        if (!window) return Missing<T>();
        ShowWindow(WindowItem{Ref<BaseWindow>(window)});
        return window;
    }
    // The data reaches the window even when the show is then refused.
    template <class T, class TData>
    T* ShowWindow(TData data) {
        T* window = GetWindow<T>();
        if (!window) return Missing<T>();
        window->SetData(std::move(data));
        ShowWindow(WindowItem{Ref<BaseWindow>(window)});
        return window;
    }
    void ShowWindow(WindowItem windowItem);
    // The close callback of every window.
    void CloseTopWindow();
    // Closes windows from the top until one of type T is on top; windows below it stay as they are.
    template <class T>
    void CloseTopWindowsToWindow() {
        CloseTopWindowsTo(typeid(T));
    }
    void CloseTopWindowsTo(std::type_index type);
    void CloseAllWindows();
    // Unfocus, hide, then the close listeners; the stack is not touched.
    void CloseWindow(BaseWindow& window);
    // A window that closes itself, wherever it stands: taken out of the stack and closed; the
    // windows above it stay as they are. On top, it is `CloseTopWindow`.
    void CloseOwnWindow(BaseWindow& window);
    template <class T>
    bool IsOpenedWindow() const {
        const BaseWindow* w = TopmostOfType(typeid(T));
        return w && w->IsActive();
    }
    template <class T>
    bool IsFocusedWindow() const {
        const BaseWindow* w = TopmostOfType(typeid(T));
        return w && w->IsFocused();
    }
    // Bottom first.
    std::vector<BaseWindow*> OpenedWindows() const;
    BaseWindow* TopWindow() const;

    // ---- close listeners, by the window that GetWindow<T> gives ----

    // A method of `owner`, once: adding it again is an error.
    template <class T, class Owner>
    void AddCloseListener(Owner& owner, void (Owner::*method)()) {
        AddCloseAction(typeid(T), MakeAction(owner, method));
    }
    template <class T, class Owner>
    void RemoveCloseListener(Owner& owner, void (Owner::*method)()) {
        RemoveCloseAction(typeid(T), LifeToken(owner), KeyOf(method), {});
    }
    // A lambda tied to `owner`; the id removes it.
    template <class T>
    ListenerId AddCloseListener(const Trackable& owner, std::function<void()> action) {
        auto entry = std::make_shared<CloseAction>();
        entry->owner = LifeToken(owner);
        entry->id = ListenerId{++nextListenerId};
        entry->call = std::move(action);
        AddCloseAction(typeid(T), entry);
        return entry->id;
    }
    template <class T>
    void RemoveCloseListener(ListenerId id) {
        RemoveCloseAction(typeid(T), {}, {}, id);
    }
    void RemoveAllCloseListeners() { closeWindowActions.clear(); }
    // Runs the window's listeners over a copy of their list, so that they may add and remove
    // listeners and open and close windows.
    void InvokeCloseActions(BaseWindow& window);

    // ---- panels ----

    template <class TWindow, class TPanel>
    void AddWindowPanel(Callback<BasePanel&> initPanelCallback = {}) {
        AddWindowPanel(typeid(TWindow), GetPanel<TPanel>(), std::move(initPanelCallback));
    }
    void AddWindowPanel(std::type_index window, BasePanel* panel, Callback<BasePanel&> initPanelCallback = {});
    template <class TWindow, class TPanel>
    void RemoveWindowPanel() {
        RemoveWindowPanel(typeid(TWindow), GetPanel<TPanel>());
    }
    void RemoveWindowPanel(std::type_index window, BasePanel* panel);
    void AddGlobalPanel(BasePanel& panel);
    template <class T>
    void AddGlobalPanel() {
        if (T* panel = GetPanel<T>()) AddGlobalPanel(*panel);
    }
    template <class T>
    void RemoveGlobalPanel() {
        RemoveGlobalPanel(GetPanel<T>());
    }
    void RemoveGlobalPanel(BasePanel* panel);
    // Gives each panel to at most one window of the stack.
    void UpdatePanels();
    void HideAllPanels();
    bool IsGlobalPanel(const BasePanel& panel) const;

    // ---- windows that open by themselves, and fades ----

    template <class T>
    void AddAutoOpeningWindowCandidate(std::function<bool()> canBeOpenedCheck, Callback<> openAction,
                                       bool openIfPossible = false) {
        AddAutoOpeningWindowCandidate(typeid(T), std::move(canBeOpenedCheck), std::move(openAction), openIfPossible);
    }
    void AddAutoOpeningWindowCandidate(std::type_index type, std::function<bool()> canBeOpenedCheck,
                                       Callback<> openAction, bool openIfPossible);
    // Opens the candidate of the highest priority whose check passes.
    void TryShowAutoOpeningWindow();
    template <class T>
    void TryShowAutoOpeningWindow() {
        TryShowAutoOpeningWindow(typeid(T));
    }
    void TryShowAutoOpeningWindow(std::type_index type);
    bool HasAutoOpeningCandidate(std::type_index type) const;
    // The player 10, offers 100, survey request 1000 and ladder 10000 windows; -1 for any other.
    static int GetAutoOpeningPriority(std::type_index type);

    // The black screen in (`fade`) or out, over `fadingTime` seconds of real time. A fade
    // stops the running one, whose `done` then never runs.
    void Fade(Callback<> done = {}, bool immediately = false) { Fade(true, std::move(done), immediately); }
    void UnFade(Callback<> done = {}, bool immediately = false) { Fade(false, std::move(done), immediately); }
    void Fade(bool fade, Callback<> done, bool immediately);

    void Describe(Fields& fields) override;

protected:
    void Created() override;
    void Destroyed() override;

private:
    using MethodKey = std::array<unsigned char, 2 * sizeof(void*)>;
    struct CloseAction {
        LifeToken owner;
        MethodKey key{};
        ListenerId id{};
        std::function<void()> call;
    };
    using CloseList = std::vector<std::shared_ptr<const CloseAction>>;

    template <class Method>
    static MethodKey KeyOf(Method method) {
        static_assert(sizeof(Method) <= sizeof(MethodKey));
        MethodKey key{};
        std::memcpy(key.data(), &method, sizeof(Method));
        return key;
    }
    template <class Owner>
    static std::shared_ptr<CloseAction> MakeAction(Owner& owner, void (Owner::*method)()) {
        auto entry = std::make_shared<CloseAction>();
        entry->owner = LifeToken(owner);
        entry->key = KeyOf(method);
        entry->call = [target = &owner, method] { (target->*method)(); };
        return entry;
    }
    template <class T>
    T* Missing() const {
        MissingType(typeid(T));
        return nullptr;
    }
    void MissingType(std::type_index type) const;
    void AddCloseAction(std::type_index type, std::shared_ptr<CloseAction> action);
    void RemoveCloseAction(std::type_index type, const LifeToken& owner, const MethodKey& key, ListenerId id);
    const BaseWindow* TopmostOfType(std::type_index type) const;
    void HideCurrentTooltip();
    void HideCurrentToast();
    void ClaimPanel(BasePanel& panel, BaseWindow& window, bool top);
    Routine FadingRoutine(float duration, float from, float to, Callback<> done);
    void SetBlackAlpha(float alpha);
    static const Logger& Log();

    Ref<SceneObject> windowsParentTransform;
    Ref<SceneObject> globalPanelsParentTransform;
    Ref<UI::Image> blackScreen;
    float fadingTime = 1;
    std::vector<Ref<UICategoryRoot>> roots;
    Ref<UiPoolManager> uiPoolManager;
    Ref<Tapper> tapper;

    std::vector<Ref<BaseWindow>> windows;
    std::vector<Ref<BasePanel>> panels;
    std::vector<WindowItem> openedWindows;
    std::unordered_map<std::type_index, std::vector<PanelItem>> windowPanels;
    std::vector<Ref<BasePanel>> globalPanels;
    std::unordered_map<const BaseWindow*, CloseList> closeWindowActions;
    // One scratch list per nesting depth of InvokeCloseActions, kept for reuse.
    std::deque<CloseList> closeActions;
    std::size_t closeDepth = 0;
    std::uint64_t nextListenerId = 0;
    std::vector<std::pair<std::type_index, AutoOpeningWindowDelegates>> autoOpeningWindowCandidates;
    RoutineHandle fadeRoutine;
    Ref<LoadingWindow> loadingWindow;
    Ref<NewUpdatePanel> newUpdatePanel;
    Ref<NoInternetConnectionPanel> noInternetConnectionPanel;
};

}  // namespace Zestory

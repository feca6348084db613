/*
 * Keeps the open windows as a stack and makes the rest of the interface follow it: focus, depth,
 * the visibility of windows beneath, panels and close listeners. PreLoad collects what the scene
 * already holds, AddResource adds copies of templates, and Init initializes those later additions.
 * ShowWindow pushes, the closing methods remove, and both finish by bringing the panels in line
 * with openedWindows. Windows, panels and listeners may call back into the manager while it works,
 * so a closing window leaves the stack before its listeners run, and many loops copy references or
 * walk by index and test the bounds again.
 */
#include "ui/core/ui_manager.h"

#include <algorithm>

#include "core/game.h"
#include "engine/scene/scene.h"
#include "ui/core/tooltip_manager.h"
#include "ui/widgets/loading_window.h"
#include "ui/widgets/message_manager.h"
#include "ui/widgets/new_update_panel.h"
#include "ui/widgets/no_internet_connection_panel.h"
#include "ui/widgets/tapper.h"

namespace Zestory {
namespace {

// The numbers are not consecutive: 8 has no name, so the position in the table cannot stand for
// the value.
const EnumName CategoryNames[] = {
    {"None", 0},        {"LowerPanels", 1},   {"Windows", 2},        {"UpperPanels", 3},   {"Popups", 4},
    {"OverAll", 5},     {"Blockers", 6},      {"Screens", 7},        {"ScreenEffects", 9}, {"BackgroundEffects", 10},
    {"PreScreens", 11}, {"UpperEffects", 12}, {"OverAllPopups", 13},
};

// The windows that may open by themselves, by the priority of their turn. They live in other
// folders, so they are known here by name.
struct AutoOpeningPriority {
    // Compared with TypeShortName, so written without namespaces. A class renamed without its
    // entry here falls to priority -1 and is no longer chosen by the general
    // TryShowAutoOpeningWindow.
    const char* window;
    int priority;
};
constexpr AutoOpeningPriority AutoOpeningPriorities[] = {
    {"PlayerWindow", 10}, {"OffersWindow", 100}, {"SurveyRequestWindow", 1000}, {"LadderWindow", 10000}};

// A global panel made visible by AddGlobalPanel stands this far apart from its siblings.
constexpr float GlobalPanelSiblingStep = 100;

}  // namespace

ZESTORY_COMPONENT(UICategoryRoot);
ZESTORY_COMPONENT(UIManager);

void UICategoryRoot::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Enum("Category", Category, CategoryNames);
}

const Logger& UIManager::Log() {
    static const Logger log("UIManager");
    return log;
}

// The tapper is optional, so SetTapperEnable tests it; the parents, the pool and the black screen
// are required and are used without such a test when loading or starting a fade.
void UIManager::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("windowsParentTransform", windowsParentTransform);
    fields.Required("globalPanelsParentTransform", globalPanelsParentTransform);
    fields.Required("blackScreen", blackScreen);
    fields.Value("fadingTime", fadingTime);
    fields.Value("roots", roots);
    fields.Required("uiPoolManager", uiPoolManager);
    fields.Optional("tapper", tapper);
}

// The first manager created becomes the global one. Destroyed clears the pointer only when it
// still names this manager, so a second one can come and go without unregistering the first.
void UIManager::Created() {
    if (!Game::uiManager) Game::uiManager = this;
}

void UIManager::Destroyed() {
    if (Game::uiManager == this) Game::uiManager = nullptr;
}

// ---- loading and look-up ----

void UIManager::PreLoad() {
    // Windows are all collected before the first Init, so a window that looks up another one while
    // initializing can find it.
    for (BaseWindow* window : windowsParentTransform->GetComponentsInChildren<BaseWindow>(true))
        windows.emplace_back(window);
    for (auto& window : windows)
        if (window) window->Init(Callback<>(*this, [this] { CloseTopWindow(); }));
    for (BasePanel* panel : globalPanelsParentTransform->GetComponentsInChildren<BasePanel>(true))
        panels.emplace_back(panel);
    // Walked as a copy, because a panel's Init may run code that adds to the list and so moves its
    // elements.
    const std::vector<Ref<BasePanel>> found = panels;
    for (const auto& panel : found) {
        if (!panel) continue;
        panel->Init();
        AddGlobalPanel(*panel);
    }
    // These look-ups come last, once both lists are filled.
    loadingWindow = GetWindow<LoadingWindow>();
    newUpdatePanel = GetPanel<NewUpdatePanel>();
    noInternetConnectionPanel = GetPanel<NoInternetConnectionPanel>();
}

// The first matching kind decides: a template with both a poolable element and a window goes to
// the pool. True means the kind was recognized, even if AddWindow or AddPanel then skipped it
// because that type is already loaded; false means an invalid template or none of the three kinds.
bool UIManager::AddResource(const std::shared_ptr<Template>& resource) {
    if (!resource || !resource->IsValid()) return false;
    if (resource->GetComponent<IPoolableUIElement>()) {
        uiPoolManager->AddElement(resource);
        return true;
    }
    if (resource->GetComponent<BaseWindow>()) {
        AddWindow(*resource);
        return true;
    }
    if (resource->GetComponent<BasePanel>()) {
        AddPanel(*resource);
        return true;
    }
    return false;
}

// Keeps one window per type, judged by the dynamic type of the template's component. The copy
// starts inactive and uninitialized: Init must run before it is used.
void UIManager::AddWindow(Template& windowTemplate) {
    const BaseWindow* prototype = windowTemplate.GetComponent<BaseWindow>();
    if (!prototype || ContainsWindow(typeid(*prototype))) return;
    SceneObject* copy = GetScene().Instantiate(windowTemplate, windowsParentTransform.Get());
    if (!copy) return;
    copy->SetActive(false);
    windows.emplace_back(copy->GetComponent<BaseWindow>());
}

void UIManager::AddPanel(Template& panelTemplate) {
    const BasePanel* prototype = panelTemplate.GetComponent<BasePanel>();
    if (!prototype || ContainsPanel(typeid(*prototype))) return;
    SceneObject* copy = GetScene().Instantiate(panelTemplate, windowsParentTransform.Get());
    if (!copy) return;
    copy->SetActive(false);
    panels.emplace_back(copy->GetComponent<BasePanel>());
}

// Takes up what was added after PreLoad and passes over what is initialized already. The loops go
// by index and read the size each time, so entries appended during an Init are reached as well.
void UIManager::Init() {
    for (std::size_t i = 0; i < windows.size(); ++i)
        if (BaseWindow* window = windows[i].Get(); window && !window->IsInitialized())
            window->Init(Callback<>(*this, [this] { CloseTopWindow(); }));
    for (std::size_t i = 0; i < panels.size(); ++i)
        if (BasePanel* panel = panels[i].Get(); panel && !panel->IsInitialized()) panel->Init();
}

// Compares exact types, so a base class does not find a derived window; with two of one type the
// first loaded wins.
BaseWindow* UIManager::FindWindow(std::type_index type) const {
    for (const auto& window : windows)
        if (window && window->Type() == type) return window.Get();
    return nullptr;
}

BasePanel* UIManager::FindPanel(std::type_index type) const {
    for (const auto& panel : panels)
        if (panel && panel->Type() == type) return panel.Get();
    return nullptr;
}

void UIManager::MissingType(std::type_index type) const {
    Log().WithField("Window type", TypeFullName(type)).Error("No window of this type is loaded");
}

RectTransform* UIManager::GetRoot(UICategory category) const {
    for (const auto& root : roots)
        if (root && root->Category == category) return root->Object().GetRectTransform();
    return nullptr;
}

void UIManager::SetTapperEnable(bool isEnable) {
    if (auto* t = tapper.Get()) t->SetEnabled(isEnable);
}

void UIManager::SetActiveGlobalPanels(bool isActive) { globalPanelsParentTransform->SetActive(isActive); }

// ---- opening and closing windows ----

BaseWindow* UIManager::TopWindow() const { return openedWindows.empty() ? nullptr : openedWindows.back().Window.Get(); }

// From the bottom of the stack to the top. An entry is null when its window has been destroyed but
// not yet taken off the stack.
std::vector<BaseWindow*> UIManager::OpenedWindows() const {
    std::vector<BaseWindow*> result;
    for (const auto& item : openedWindows) result.push_back(item.Window.Get());
    return result;
}

const BaseWindow* UIManager::TopmostOfType(std::type_index type) const {
    for (auto it = openedWindows.rbegin(); it != openedWindows.rend(); ++it)
        if (it->Window && it->Window->Type() == type) return it->Window.Get();
    return nullptr;
}

void UIManager::HideCurrentTooltip() {
    if (auto* tooltips = GetPanel<TooltipManager>()) tooltips->HideCurrent();
}

void UIManager::HideCurrentToast() {
    if (MessageManager::HasInstance()) MessageManager::Instance()->HideMessage();
}

void UIManager::ShowWindow(WindowItem windowItem) {
    BaseWindow* window = windowItem.Window.Get();
    if (!window) return;
    // Only the top is compared, so a window is refused when one of its type is directly in front
    // of the player.
    if (BaseWindow* top = TopWindow(); top && top->Type() == window->Type()) {
        Log().WithField("Window type", window->FullTypeName()).Error("The window is already open");
        return;
    }
    HideCurrentToast();
    HideCurrentTooltip();
    // However the window was opened, its turn to open by itself is used up.
    std::erase_if(autoOpeningWindowCandidates, [&](const auto& c) { return c.first == window->Type(); });
    if (window->IsHidesOtherWindows()) {
        for (std::size_t i = openedWindows.size(); i-- > 0;) {
            // OnUnfocus and Show may run code that shortens the stack, so the index is tested
            // again at each step.
            if (i >= openedWindows.size()) continue;
            if (BaseWindow* below = openedWindows[i].Window.Get()) {
                below->OnUnfocus();
                below->Show(false);
            }
        }
    }
    if (BaseWindow* top = TopWindow()) top->OnUnfocus();
    window->Object().SetAsLastSibling();
    // Depth follows the place in the stack, counted from 0: with two windows open, the third gets
    // 2 * WindowShiftLocalPositionZ. It must be set before the push, while the size still equals
    // the new index.
    window->SetZOffset(float(openedWindows.size()) * WindowShiftLocalPositionZ);
    // Pushed before Show and OnFocus, so code run by them already sees this window as the top one,
    // as UpdatePanels does.
    openedWindows.push_back(std::move(windowItem));
    window->Show(true);
    window->OnFocus();
    UpdatePanels();
}

// Callers take the window off the stack first. The listeners run last, when it is unfocused and
// hidden, so one of them may open the same window again.
void UIManager::CloseWindow(BaseWindow& window) {
    window.OnUnfocus();
    window.Show(false);
    InvokeCloseActions(window);
}

// A window on top goes the usual way, which also shows and focuses what lies beneath. One further
// down is taken out of the middle, and the top window keeps its focus.
void UIManager::CloseOwnWindow(BaseWindow& window) {
    if (TopWindow() == &window) {
        CloseTopWindow();
        return;
    }
    const auto it = std::find_if(openedWindows.begin(), openedWindows.end(),
                                 [&](const WindowItem& item) { return item.Window.Get() == &window; });
    // A window that is not open is left alone, and its close listeners do not run.
    if (it == openedWindows.end()) return;
    const auto from = std::size_t(it - openedWindows.begin());
    openedWindows.erase(it);
    // The windows above move down one place, and so to that place's depth: left where they
    // were, the next window pushed would share the top one's depth, and taps would reach
    // whichever of the two a hit test happened to put first.
    for (std::size_t i = from; i < openedWindows.size(); ++i)
        if (BaseWindow* above = openedWindows[i].Window.Get()) above->SetZOffset(float(i) * WindowShiftLocalPositionZ);
    CloseWindow(window);
    UpdatePanels();
}

void UIManager::CloseTopWindow() {
    HideCurrentTooltip();
    if (!openedWindows.empty()) {
        const Ref<BaseWindow> top = openedWindows.back().Window;
        // Popped before it is closed, so a listener that asks for the top window gets the next
        // one.
        openedWindows.pop_back();
        if (top) CloseWindow(*top);
    }
    // Show again what the closed window hid, down to the first window that hides the others.
    for (std::size_t i = openedWindows.size(); i-- > 0;) {
        if (i >= openedWindows.size()) continue;
        BaseWindow* window = openedWindows[i].Window.Get();
        if (!window) continue;
        // With the stack A, B, C, where A and C hide the others, closing C shows B, then A, and
        // stops there: whatever lies under A stays hidden.
        if (!window->IsActive()) window->Show(true);
        if (window->IsHidesOtherWindows()) break;
    }
    if (BaseWindow* top = TopWindow()) {
        top->OnFocus();
        UpdatePanels();
    } else {
        HideAllPanels();
    }
}

// Closes from the top until a window of that type is on top. If none is open, the whole stack is
// closed. The top is read afresh in each round, so windows opened by a close listener are closed
// too, unless they are of the wanted type.
void UIManager::CloseTopWindowsTo(std::type_index type) {
    HideCurrentTooltip();
    while (!openedWindows.empty()) {
        const Ref<BaseWindow> top = openedWindows.back().Window;
        if (top && top->Type() == type) {
            if (!top->IsActive()) top->Show(true);
            top->Focus();
            UpdatePanels();
            return;
        }
        openedWindows.pop_back();
        if (top) CloseWindow(*top);
    }
    HideAllPanels();
}

void UIManager::CloseAllWindows() {
    HideCurrentTooltip();
    // The listeners of the closed windows may open and close windows: they meet the emptied stack,
    // and this walk goes on over the windows that were open when it began.
    std::vector<WindowItem> closing = std::move(openedWindows);
    openedWindows.clear();
    for (std::size_t i = closing.size(); i-- > 0;) {
        BaseWindow* window = closing[i].Window.Get();
        if (!window) continue;
        // Opened again by a listener meanwhile: it stays.
        if (TopmostOfType(window->Type()) == window) continue;
        CloseWindow(*window);
    }
    // A listener may have opened a window during the walk; its panels must then stay.
    if (openedWindows.empty())
        HideAllPanels();
    else
        UpdatePanels();
}

// ---- close listeners ----

void UIManager::AddCloseAction(std::type_index type, std::shared_ptr<CloseAction> action) {
    BaseWindow* window = FindWindow(type);
    if (!window) return MissingType(type);
    CloseList& list = closeWindowActions[window];
    // A listener with id 0 is known by its owner and key, so the same pair is accepted once per
    // window. One with another id is known by that id and is added without this check.
    if (action->id.value == 0) {
        for (const auto& existing : list) {
            if (existing->id.value == 0 && existing->owner == action->owner && existing->key == action->key) {
                Log().WithField("Window type", TypeFullName(type)).Error("Detected duplicate action for this window");
                return;
            }
        }
    }
    list.push_back(std::move(action));
}

// Removes the first match: by id when one is given, otherwise by owner and key among the listeners
// without an id. A window that is not loaded or has no listeners is passed over silently.
void UIManager::RemoveCloseAction(std::type_index type, const LifeToken& owner, const MethodKey& key, ListenerId id) {
    BaseWindow* window = FindWindow(type);
    if (!window) return;
    auto it = closeWindowActions.find(window);
    if (it == closeWindowActions.end()) return;
    CloseList& list = it->second;
    for (auto entry = list.begin(); entry != list.end(); ++entry) {
        const CloseAction& a = **entry;
        const bool match = id.value != 0 ? a.id == id : (a.id.value == 0 && a.owner == owner && a.key == key);
        if (match) {
            list.erase(entry);
            return;
        }
    }
}

// The listeners stay registered and run at every close of the window until they are removed.
void UIManager::InvokeCloseActions(BaseWindow& window) {
    auto it = closeWindowActions.find(&window);
    if (it == closeWindowActions.end()) return;
    if (closeActions.size() <= closeDepth) closeActions.emplace_back();
    // One scratch list per nesting depth: a listener that closes another window gets the next
    // list, and the one being walked here is not overwritten. The list is kept for reuse, and
    // Depth empties it and steps back on every way out.
    CloseList& scratch = closeActions[closeDepth];
    scratch.assign(it->second.begin(), it->second.end());
    struct Depth {
        std::size_t& depth;
        CloseList& list;
        ~Depth() {
            list.clear();
            --depth;
        }
    } depth{++closeDepth, scratch};
    // The walk uses the copy, so a listener removed during it is still called if its owner lives,
    // while one added during it waits for the next close.
    for (const auto& action : scratch)
        if (action->owner.Alive() && action->call) action->call();
}

// ---- panels ----

void UIManager::AddWindowPanel(std::type_index window, BasePanel* panel, Callback<BasePanel&> initPanelCallback) {
    if (!panel) return;
    // Only records the panel: it appears at the next UpdatePanels that finds this window within
    // reach.
    windowPanels[window].push_back(PanelItem{Ref<BasePanel>(panel), std::move(initPanelCallback)});
}

void UIManager::RemoveWindowPanel(std::type_index window, BasePanel* panel) {
    auto it = windowPanels.find(window);
    if (it == windowPanels.end() || !panel) return;
    auto& items = it->second;
    for (auto item = items.begin(); item != items.end(); ++item) {
        if (item->Panel.Is(panel)) {
            items.erase(item);
            // Hidden at once, even if another open window lists it too; the next UpdatePanels
            // would show it again for that one.
            panel->Show(false);
            return;
        }
    }
}

bool UIManager::IsGlobalPanel(const BasePanel& panel) const {
    return std::any_of(globalPanels.begin(), globalPanels.end(), [&](const auto& p) { return p.Is(&panel); });
}

// Makes the panel independent of windowPanels: while windows are open, UpdatePanels gives it to
// the topmost one. A panel already active keeps its depth here.
void UIManager::AddGlobalPanel(BasePanel& panel) {
    panel.Object().SetParent(globalPanelsParentTransform.Get(), false);
    if (!panel.IsActive()) {
        panel.Show(true);
        const float stack = float(openedWindows.size());
        const float sibling = float(panel.Object().SiblingIndex());
        // The siblings are spread out by subtracting 100 for index 0, 200 for index 1 and 300 for
        // index 2.
        panel.SetZOffset(stack * WindowShiftLocalPositionZ + PanelShiftLocalPositionZ -
                         (GlobalPanelSiblingStep * sibling + GlobalPanelSiblingStep));
    }
    globalPanels.emplace_back(panel);
}

// The panel stays in panels, so from now on it is treated like the others and shows only for a
// window that lists it.
void UIManager::RemoveGlobalPanel(BasePanel* panel) {
    if (!panel) return;
    auto it = std::find_if(globalPanels.begin(), globalPanels.end(), [&](const auto& p) { return p.Is(panel); });
    if (it == globalPanels.end()) return;
    if (panel->IsActive()) panel->Show(false);
    globalPanels.erase(it);
}

// Puts the panel at the depth of the window that claims it, shows it, and matches its focus to
// whether that window is the top one. The focus calls are made only on a change.
void UIManager::ClaimPanel(BasePanel& panel, BaseWindow& window, bool top) {
    float z = window.GetTransform().LocalPosition().z + PanelShiftLocalPositionZ;
    // Global panels can share one window, so each gets its own step: with three of them, sibling
    // indices 0, 1 and 2 add -3, -2 and -1.
    if (IsGlobalPanel(panel)) z += float(panel.Object().SiblingIndex()) - float(globalPanels.size());
    panel.SetZOffset(z);
    if (!panel.IsActive()) panel.Show(true);
    if (top && !panel.IsFocused())
        panel.OnFocus();
    else if (!top && panel.IsFocused())
        panel.OnUnfocus();
}

// Gives each panel to the topmost window that claims it, and hides the panel if there is none.
// With A, B, C open and the panel listed for A alone, the walk passes C and B and stops at A; the
// panel is shown at A's depth but unfocused, since A is not on top. If B hides the others, the
// walk ends at B and the panel is hidden.
void UIManager::UpdatePanels() {
    for (std::size_t p = 0; p < panels.size(); ++p) {
        const Ref<BasePanel> panelRef = panels[p];
        BasePanel* panel = panelRef.Get();
        if (!panel) continue;
        const bool global = IsGlobalPanel(*panel);
        // With no window to follow, a global panel stays as it is.
        if (global && openedWindows.empty()) continue;
        Ref<BaseWindow> claimer;
        bool claimerIsTop = false;
        for (std::size_t i = openedWindows.size(); i-- > 0;) {
            if (i >= openedWindows.size()) continue;
            const Ref<BaseWindow> window = openedWindows[i].Window;
            if (!window) continue;
            bool claims = global;
            if (!claims) {
                auto it = windowPanels.find(window->Type());
                if (it != windowPanels.end()) {
                    for (const PanelItem& item : it->second) {
                        if (!item.Panel.Is(panel)) continue;
                        claims = true;
                        // Copied before the call, because the callback may add or remove window
                        // panels and so destroy the entry it came from. After it, the loop is left
                        // without touching the list again.
                        const Callback<BasePanel&> init = item.InitCallback;
                        init(*panel);
                        break;
                    }
                }
            }
            if (claims) {
                claimer = window;
                claimerIsTop = i + 1 == openedWindows.size();
                break;
            }
            // Windows below this one are hidden, so their panels must not show either.
            if (window->IsHidesOtherWindows()) break;
        }
        // The init callback may have destroyed the panel.
        if (!panelRef) continue;
        if (claimer) {
            ClaimPanel(*panel, *claimer, claimerIsTop);
        } else {
            if (panel->IsFocused()) panel->OnUnfocus();
            panel->Show(false);
        }
    }
}

// For the empty stack: global panels stay visible, the others go.
void UIManager::HideAllPanels() {
    for (std::size_t i = 0; i < panels.size(); ++i) {
        BasePanel* panel = panels[i].Get();
        if (panel && panel->IsActive() && !IsGlobalPanel(*panel)) panel->Show(false);
    }
}

// ---- candidates ----

void UIManager::AddAutoOpeningWindowCandidate(std::type_index type, std::function<bool()> canBeOpenedCheck,
                                              Callback<> openAction, bool openIfPossible) {
    // When the window is already on top, nothing is recorded or opened, whatever openIfPossible
    // says.
    if (BaseWindow* top = TopWindow(); top && top->Type() == type) return;
    // A type waiting already keeps its first delegates, yet the immediate opening below uses the
    // ones passed now. A missing check counts as permission.
    if (!HasAutoOpeningCandidate(type))
        autoOpeningWindowCandidates.emplace_back(type, AutoOpeningWindowDelegates{canBeOpenedCheck, openAction});
    if (openIfPossible && (!canBeOpenedCheck || canBeOpenedCheck())) openAction();
}

bool UIManager::HasAutoOpeningCandidate(std::type_index type) const {
    return std::any_of(autoOpeningWindowCandidates.begin(), autoOpeningWindowCandidates.end(),
                       [&](const auto& c) { return c.first == type; });
}

int UIManager::GetAutoOpeningPriority(std::type_index type) {
    const std::string name = TypeShortName(type);
    for (const auto& entry : AutoOpeningPriorities)
        if (name == entry.window) return entry.priority;
    return -1;
}

// Opens at most one window: the candidate with the highest priority whose check allows it. If both
// PlayerWindow (10) and OffersWindow (100) may open, OffersWindow does; if its check refuses,
// PlayerWindow gets the turn.
void UIManager::TryShowAutoOpeningWindow() {
    int best = -1;
    Callback<> chosen;
    for (std::size_t i = 0; i < autoOpeningWindowCandidates.size(); ++i) {
        const auto& [type, delegates] = autoOpeningWindowCandidates[i];
        const int priority = GetAutoOpeningPriority(type);
        // Starting from -1 also rules out types without a priority. The check is called only for
        // candidates that would beat the best so far, and of equal ones the first stays.
        if (priority <= best) continue;
        if (delegates.CanBeOpened && !delegates.CanBeOpened()) continue;
        best = priority;
        chosen = autoOpeningWindowCandidates[i].second.OpenAction;
    }
    // Called after the walk on a copy, since opening the window erases its candidate from the
    // list.
    if (best >= 0) chosen();
}

// Ignores priorities, so a type missing from the table can open this way.
void UIManager::TryShowAutoOpeningWindow(std::type_index type) {
    for (const auto& [candidate, delegates] : autoOpeningWindowCandidates) {
        if (candidate != type) continue;
        if (!delegates.CanBeOpened || delegates.CanBeOpened()) {
            // ShowWindow erases the candidate while the action is still running, hence the copy;
            // the return that follows keeps the loop off the changed list.
            const Callback<> open = delegates.OpenAction;
            open();
        }
        return;
    }
}

// ---- fades ----

void UIManager::SetBlackAlpha(float alpha) {
    Color color = blackScreen->GetColor();
    color.a = alpha;
    blackScreen->SetColor(color);
}

// True covers the screen with black, false uncovers it. A running fade is stopped first, so two
// never write the alpha at once. A timed fade starts from the opposite end, 0 or 1, and not from
// the present alpha.
void UIManager::Fade(bool fade, Callback<> done, bool immediately) {
    fadeRoutine.Stop();
    fadeRoutine = {};
    const float target = fade ? 1.0f : 0.0f;
    if (immediately) {
        blackScreen->Object().SetActive(fade);
        SetBlackAlpha(target);
        done();
        return;
    }
    blackScreen->Object().SetActive(true);
    // done runs while the black screen is still active, and only then is the screen switched off
    // after uncovering. It is tested again because done may have destroyed it.
    Callback<> closing(*this, [this, done, fade] {
        done();
        if (blackScreen) blackScreen->Object().SetActive(fade);
    });
    fadeRoutine = StartRoutine(FadingRoutine(fadingTime, fade ? 0.0f : 1.0f, target, std::move(closing)));
}

// Holds the frame time by reference, so realTime is read afresh after each wait.
Routine UIManager::FadingRoutine(float duration, float from, float to, Callback<> done) {
    const FrameTime& time = GetLoop().Time();
    const double endTime = time.realTime + duration;
    blackScreen->Object().SetActive(true);
    // With a duration of 0.5 and 0.2 gone, progress is 1 - 0.3 / 0.5 = 0.4, and a fade from 1 to 0
    // sets alpha 0.6. A duration of 0 skips the loop, so nothing is divided by it and done runs at
    // once.
    while (endTime > time.realTime) {
        const float progress = 1.0f - float((endTime - time.realTime) / duration);
        SetBlackAlpha(std::clamp(from + (to - from) * progress, 0.0f, 1.0f));
        co_await NextFrame();
    }
    done();
}

}  // namespace Zestory

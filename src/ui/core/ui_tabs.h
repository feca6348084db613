#pragma once
// Tabs: a bar (`UiTabsController`) holds a window's tabs, of which one is meant to be open;
// clicking a tab closes the others and opens it. Open and closed tab buttons live under two
// different parents of the bar. `UiBaseTab` shows a scroll area and may be locked;
// `SimpleUiTab` shows a `UiTabBaseContent` with open and close hooks. `UiTabLayout` centres a
// row of buttons.
//
// The owning window drives the bar: `InitTabs` from its Init, `UpdateLockedStatus` and
// `ShowActive` or `ShowSpecific` when it opens, `UpdateTabs` from UpdateWindow, `HideAll` when
// it closes.

#include <any>
#include <typeindex>
#include <vector>

#include "base/event.h"
#include "base/log.h"
#include "engine/input/pointer.h"
#include "engine/scene/component.h"
#include "engine/scene/fields.h"
#include "engine/text/text.h"

namespace Zestory {

class BaseWindow;
class UiTabsController;

// The button's look when open and when closed.
struct TabSwitcher {
    Ref<SceneObject> active;
    Ref<SceneObject> unActive;

    // Nothing when `active` is not set.
    void SetActive(bool isActive);
    void Describe(Fields& fields);
};

class IUiTab : public Component {
public:
    virtual bool IsOpened() const = 0;
    virtual void UpdateNotifications() {}
    virtual void UpdateLockedStatus() {}
    virtual void UpdateTab() {}
    virtual void Init() {}
    // `isSilent`: the window is shown again without effects; subclasses read it.
    virtual void Open(bool isSilent) = 0;
    virtual void Close(bool isSilent) = 0;
};

class UiTabsController : public Component {
public:
    Event<IUiTab&> OnTabClick;

    void InitTabs();
    void TabClick(IUiTab& tab);
    void UpdateLockedStatus();
    void UpdateNotifications();
    void UpdateTabs();
    // Closes the open tabs, or every tab with `force`.
    void HideAll(bool force);
    // Opens the active tab: the one chosen before, else the last open one, else the first.
    void ShowActive(bool silentActive);
    // Opens the first tab of exactly that type; an error when there is none.
    void ShowSpecific(bool silentActive, std::type_index type);
    template <class T>
    void ShowSpecific(bool silentActive) {
        ShowSpecific(silentActive, typeid(T));
    }
    // The first tab that is a T or derives from it.
    template <class T>
    T* Get() const {
        for (const auto& tab : allTabs)
            if (auto* t = dynamic_cast<T*>(tab.Get())) return t;
        return nullptr;
    }

    IUiTab* ActiveTab() const { return activeTab.Get(); }
    SceneObject* OpenedTabsContainer() const { return openedTabsContainer.Get(); }
    SceneObject* ClosedTabsContainer() const { return closedTabsContainer.Get(); }
    const std::vector<Ref<IUiTab>>& AllTabs() const { return allTabs; }
    void Describe(Fields& fields) override;

private:
    Ref<SceneObject> openedTabsContainer;
    Ref<SceneObject> closedTabsContainer;
    std::vector<Ref<IUiTab>> allTabs;
    Ref<BaseWindow> Parent;
    Ref<IUiTab> activeTab;
};

// A tab whose content is a scroll area; a locked one ignores clicks.
class UiBaseTab : public IUiTab, public IPointerClickHandler {
public:
    bool IsOpened() const override { return isOpened; }
    bool IsLocked() const { return isLocked; }
    void SetIsLocked(bool value) { isLocked = value; }

    void Init() override { isLocked = IsLockedTab(); }
    void UpdateLockedStatus() override;
    // Runs also when the tab is open already.
    void Open(bool isSilent) override;
    void Close(bool isSilent) override;
    void OnPointerClick(PointerEventData& event) override;
    void SetParent();
    // Whether the tab is locked now.
    virtual bool IsLockedTab() { return false; }

    void Describe(Fields& fields) override;

protected:
    TabSwitcher tabSwitcher;
    Ref<RectTransform> Container;
    Ref<RectTransform> Scroll;
    Ref<UiTabsController> Parent;
    Ref<SceneObject> NotificationObject;
    Ref<SceneObject> LockedObject;
    Ref<Text> NotificationText;

private:
    bool isOpened = false;
    bool isLocked = false;
};

class UiTabBaseContent : public Component {
public:
    virtual void Init() {}
    virtual void OnOpen(const std::vector<std::any>& /*args*/) {}
    virtual void OnClose() {}
};

class SimpleUiTab : public IUiTab, public IPointerClickHandler {
public:
    bool IsOpened() const override { return isOpened; }
    UiTabBaseContent* Content() const { return content.Get(); }
    // The bar above the tab, found on first use.
    UiTabsController* Parent();

    // Nothing when open already.
    void Open(bool isSilent) override;
    // Nothing when closed already.
    void Close(bool isSilent) override;
    void OnPointerClick(PointerEventData& event) override;
    void SetParent();

    void Describe(Fields& fields) override;

private:
    bool isOpened = false;
    TabSwitcher tabSwitcher;
    Ref<UiTabBaseContent> content;
    Ref<UiTabsController> parent;
};

// Centres the active buttons below it in a row, `spacing` apart.
class UiTabLayout : public Component {
public:
    float spacing = 0;
    void SetPositions();
    static float GetPointForTab(const RectTransform& tab, float tabsWidth, float offset);
    void Describe(Fields& fields) override;
};

}  // namespace Zestory

/*
 * Switches a window's tabs so that opening one closes the others. The bar keeps the tab list and
 * the active tab, while a tab keeps its own opened flag and moves its button between the bar's two
 * containers by it. A click goes from the tab to TabClick, which closes the open tabs, and back to
 * the tab, which then opens itself; ShowActive and ShowSpecific do both steps in one call.
 * UiTabLayout stands apart and places its active children in a centred row.
 */
#include "ui/core/ui_tabs.h"

#include "engine/scene/scene_object.h"
#include "ui/core/base_window.h"
#include "ui/core/type_names.h"

namespace Zestory {
namespace {

const Logger& TabsLog() {
    static const Logger log("UiTabsController");
    return log;
}

// Copied first: a tab's hooks may change the bar.
std::vector<IUiTab*> Live(const std::vector<Ref<IUiTab>>& tabs) {
    std::vector<IUiTab*> live;
    for (const auto& tab : tabs)
        if (tab) live.push_back(tab.Get());
    return live;
}

}  // namespace

ZESTORY_COMPONENT(UiTabsController);
ZESTORY_COMPONENT(UiBaseTab);
ZESTORY_COMPONENT(SimpleUiTab);
ZESTORY_COMPONENT(UiTabBaseContent);
ZESTORY_COMPONENT(UiTabLayout);

void TabSwitcher::SetActive(bool isActive) {
    SceneObject* on = active.Get();
    if (!on) return;
    on->SetActive(isActive);
    if (SceneObject* off = unActive.Get()) off->SetActive(!isActive);
}

void TabSwitcher::Describe(Fields& fields) {
    fields.Optional("active", active);
    fields.Optional("unActive", unActive);
}

// ---- UiTabsController ----

void UiTabsController::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("openedTabsContainer", openedTabsContainer);
    fields.Required("closedTabsContainer", closedTabsContainer);
    fields.Value("allTabs", allTabs);
    fields.Optional("Parent", Parent);
    fields.Optional("activeTab", activeTab);
}

void UiTabsController::InitTabs() {
    for (IUiTab* tab : Live(allTabs)) tab->Init();
}

void UiTabsController::TabClick(IUiTab& tab) {
    // Listeners run before activeTab changes, so during the event ActiveTab() still answers the
    // earlier tab. The clicked tab is not opened here; its OnPointerClick does that once this
    // returns.
    OnTabClick.Raise(tab);
    activeTab = Ref<IUiTab>(tab);
    HideAll(false);
}

void UiTabsController::UpdateLockedStatus() {
    for (IUiTab* tab : Live(allTabs)) tab->UpdateLockedStatus();
}

void UiTabsController::UpdateNotifications() {
    for (IUiTab* tab : Live(allTabs)) tab->UpdateNotifications();
}

void UiTabsController::UpdateTabs() {
    UpdateNotifications();
    if (IUiTab* tab = activeTab.Get()) tab->UpdateTab();
}

void UiTabsController::HideAll(bool force) {
    for (IUiTab* tab : Live(allTabs))
        if (force || tab->IsOpened()) tab->Close(false);
}

void UiTabsController::ShowActive(bool silentActive) {
    UpdateNotifications();
    if (!activeTab)
        for (IUiTab* tab : Live(allTabs))
            if (tab->IsOpened()) activeTab = Ref<IUiTab>(tab);
    if (!activeTab && !allTabs.empty()) activeTab = allTabs.front();
    // The list may be empty or its first entry unset; then nothing is closed or opened.
    IUiTab* tab = activeTab.Get();
    if (!tab) return;
    // The chosen tab is closed too if it was open. A SimpleUiTab ignores Open while open, so this
    // is what makes its content's OnOpen run again.
    HideAll(false);
    tab->Open(silentActive);
}

void UiTabsController::ShowSpecific(bool silentActive, std::type_index type) {
    for (IUiTab* tab : Live(allTabs)) {
        if (std::type_index(typeid(*tab)) != type) continue;
        activeTab = Ref<IUiTab>(tab);
        HideAll(false);
        tab->Open(silentActive);
        return;
    }
    // Reached when no tab matched; the active tab and the open tabs are left as they were.
    TabsLog().Error("Don't find specific type: " + TypeFullName(type));
}

// ---- UiBaseTab ----

void UiBaseTab::Describe(Fields& fields) {
    IUiTab::Describe(fields);
    fields.Value("TabSwitcher", tabSwitcher);
    fields.Optional("Container", Container);
    fields.Required("Scroll", Scroll);
    fields.Required("Parent", Parent);
    fields.Optional("NotificationObject", NotificationObject);
    fields.Optional("LockedObject", LockedObject);
    fields.Optional("NotificationText", NotificationText);
}

void UiBaseTab::UpdateLockedStatus() {
    // The answer of IsLockedTab replaces a value given through SetIsLocked, which therefore lasts
    // until the next refresh or Open.
    isLocked = IsLockedTab();
    if (SceneObject* locked = LockedObject.Get()) locked->SetActive(isLocked);
}

void UiBaseTab::SetParent() {
    UiTabsController* bar = Parent.Get();
    if (!bar) return;
    Object().SetParent(isOpened ? bar->OpenedTabsContainer() : bar->ClosedTabsContainer(), false);
}

void UiBaseTab::Open(bool /*isSilent*/) {
    // The flag changes first because SetParent picks the container by it.
    isOpened = true;
    tabSwitcher.SetActive(true);
    SetParent();
    Scroll->Object().SetActive(true);
    UpdateLockedStatus();
}

void UiBaseTab::Close(bool /*isSilent*/) {
    isOpened = false;
    tabSwitcher.SetActive(false);
    SetParent();
    Scroll->Object().SetActive(false);
}

void UiBaseTab::OnPointerClick(PointerEventData& /*event*/) {
    if (isLocked) return;
    // The bar goes first: if this tab is already open, TabClick closes it, and the Open below
    // shows it again.
    Parent->TabClick(*this);
    Open(false);
    SetParent();
}

// ---- SimpleUiTab ----

void SimpleUiTab::Describe(Fields& fields) {
    IUiTab::Describe(fields);
    fields.Value("TabSwitcher", tabSwitcher);
    fields.Required("content", content);
}

UiTabsController* SimpleUiTab::Parent() {
    // A found bar is kept for later calls; a failed search is repeated on the next one.
    if (!parent) parent = Object().GetComponentInParent<UiTabsController>(true);
    return parent.Get();
}

void SimpleUiTab::SetParent() {
    UiTabsController* bar = Parent();
    if (!bar) return;
    Object().SetParent(isOpened ? bar->OpenedTabsContainer() : bar->ClosedTabsContainer(), false);
}

void SimpleUiTab::Open(bool /*isSilent*/) {
    if (isOpened) return;
    isOpened = true;
    tabSwitcher.SetActive(true);
    SetParent();
    // The hook runs before the object is shown, so the content can be filled before it appears.
    // Close runs its hook while the object is still shown.
    content->OnOpen({});
    content->Object().SetActive(true);
    UpdateLockedStatus();
}

void SimpleUiTab::Close(bool /*isSilent*/) {
    if (!isOpened) return;
    isOpened = false;
    tabSwitcher.SetActive(false);
    SetParent();
    content->OnClose();
    content->Object().SetActive(false);
}

void SimpleUiTab::OnPointerClick(PointerEventData& /*event*/) {
    UiTabsController* bar = Parent();
    if (!bar) return;
    bar->TabClick(*this);
    Open(false);
    SetParent();
}

// ---- UiTabLayout ----

void UiTabLayout::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("spacing", spacing);
}

float UiTabLayout::GetPointForTab(const RectTransform& tab, float tabsWidth, float offset) {
    // The left edge lies at offset minus half the row, and the pivot share moves from there to the
    // tab's anchor point. Two tabs 100 wide with centred pivots and a spacing of 20 make a row of
    // 220: offset 0 gives 0 - 110 + 50 = -60, offset 120 gives 60.
    return offset - tabsWidth * 0.5f + tab.Size().x * tab.Pivot().x;
}

void UiTabLayout::SetPositions() {
    std::vector<RectTransform*> buttons;
    float width = 0;
    for (std::size_t i = 0; i < Object().ChildCount(); ++i) {
        SceneObject& child = Object().GetChild(i);
        RectTransform* rect = child.GetRectTransform();
        if (!rect || !child.ActiveSelf() || child.IsDestroyed()) continue;
        buttons.push_back(rect);
        width += rect->Size().x;
    }
    if (buttons.empty()) return;
    // One gap fewer than buttons. The return above matters here, as size() - 1 on an empty list
    // would wrap to a huge unsigned number.
    width += spacing * float(buttons.size() - 1);
    float offset = 0;
    for (RectTransform* rect : buttons) {
        rect->SetAnchoredPosition({GetPointForTab(*rect, width, offset), rect->AnchoredPosition().y});
        offset += rect->Size().x + spacing;
    }
}

}  // namespace Zestory

/*
 * Checks a tab bar through opening, closing, clicking, locking, refreshing and showing by type,
 * then the row layout of tab buttons and the config that gives elements their sort order. SetUp
 * builds a fresh bar of four tabs from yaml and calls InitTabs before each Tabs test; the tests
 * then act on a tab directly or through the bar, and read the effects from counters in the tabs
 * and their pages. The sort-order tests fill a config in memory or load it from yaml, and in both
 * cases call PrepareElements before they look elements up.
 */
#include <gtest/gtest.h>

#include "engine/engine_fixture.h"
#include "support/log_guard.h"
#include "ui/core/ui_sort_order_config.h"
#include "ui/core/ui_tabs.h"

namespace Zestory {
namespace {

// Counts each OnOpen call, also one for a page that is open already, so a repeated opening shows
// as 2.
struct CountingContent : UiTabBaseContent {
    int opened = 0, closed = 0;
    void OnOpen(const std::vector<std::any>&) override { ++opened; }
    void OnClose() override { ++closed; }
};
// Keeps badge updates and page redraws in separate counters, because a refresh of the bar reaches
// all these tabs with the first but only the open one with the second.
struct FriendsTab : SimpleUiTab {
    int badges = 0, redrawn = 0;
    void UpdateNotifications() override { ++badges; }
    void UpdateTab() override { ++redrawn; }
};
// Adds nothing to FriendsTab but a type of its own, so the bar holds both a base and its subclass
// for the lookups by type.
struct InvitesTab : FriendsTab {};
struct LockedTab : UiBaseTab {
    // The test flips this to change what the bar hears the next time it asks IsLockedTab.
    bool locked = true;
    bool IsLockedTab() override { return locked; }
};
ZESTORY_COMPONENT(CountingContent);
ZESTORY_COMPONENT(FriendsTab);
ZESTORY_COMPONENT(InvitesTab);
ZESTORY_COMPONENT(LockedTab);

struct Tabs : Testing::SceneFixture {
    UiTabsController* bar = nullptr;
    void SetUp() override {
        // Writes the yaml of one tab. The two leading spaces make it a child of the Closed entry,
        // while the paths inside start from the bar itself: the name One gives Closed/One/Content,
        // Closed/One/On and Closed/One/Off.
        auto tab = [](const std::string& name, const std::string& cls) {
            return "  " + name + ":\n    RectTransform: {}\n    " + cls + ": {content: Closed/" + name +
                   "/Content, TabSwitcher: {active: Closed/" + name + "/On, unActive: Closed/" + name +
                   "/Off}}\n    On: {RectTransform: {}}\n    Off: {RectTransform: {}}\n    Content: {RectTransform: "
                   "{}, "
                   "CountingContent: {}}\n";
        };
        // The fixed text must end with the Closed entry, as the tabs joined on after it become its
        // children. Their names have to match the allTabs paths.
        files.Write("Bar.yaml",
                    "RectTransform: {}\n"
                    "UiTabsController: {openedTabsContainer: Opened, closedTabsContainer: Closed, "
                    "allTabs: [Closed/One, Closed/Two, Closed/Three, Closed/Locked]}\n"
                    "Opened: {RectTransform: {}}\nClosed:\n  RectTransform: {}\n" +
                        tab("One", "FriendsTab") + tab("Two", "FriendsTab") + tab("Three", "InvitesTab") +
                        "  Locked:\n    RectTransform: {}\n    LockedTab: {Scroll: Closed/Locked/Scroll, "
                        "Parent: ., LockedObject: Closed/Locked/Lock}\n    Scroll: {RectTransform: {}}\n"
                        "    Lock: {RectTransform: {}}\n");
        bar = scene.Instantiate("Bar")->GetComponent<UiTabsController>();
        bar->InitTabs();
    }
    // Searches the whole bar by name, since a tab changes its parent between the Opened and Closed
    // rows. The result is used unchecked, so this fits One, Two and Three, which are SimpleUiTab
    // components.
    SimpleUiTab& Tab(const std::string& name) { return *bar->Object().FindDeep(name)->GetComponent<SimpleUiTab>(); }
    int Opened(const std::string& name) { return Tab(name).Content()->GetComponent<CountingContent>()->opened; }
    int Closed(const std::string& name) { return Tab(name).Content()->GetComponent<CountingContent>()->closed; }
};

TEST_F(Tabs, ShowsTheLastOpenTabWhenNoneWasChosenAndMovesItToTheOpenedParent) {
    // Both tabs are opened directly, so two are open at once until ShowActive settles on one.
    Tab("Two").Open(false);
    Tab("Three").Open(false);
    bar->ShowActive(false);
    EXPECT_EQ(bar->ActiveTab(), &Tab("Three"));
    EXPECT_FALSE(Tab("Two").IsOpened());
    EXPECT_TRUE(Tab("Three").IsOpened());
    // Once from the direct Open and once more as ShowActive opens the tab it picked.
    EXPECT_EQ(Opened("Three"), 2);
    EXPECT_EQ(Tab("Three").Object().Parent(), bar->OpenedTabsContainer());
    EXPECT_EQ(Tab("Two").Object().Parent(), bar->ClosedTabsContainer());
    EXPECT_TRUE(Tab("Three").Object().Find("On")->ActiveSelf());
    EXPECT_FALSE(Tab("Three").Object().Find("Off")->ActiveSelf());
    // The tab left is told so once, and its page hidden.
    EXPECT_EQ(Closed("Two"), 1);
    EXPECT_FALSE(Tab("Two").Content()->Object().ActiveSelf());
    EXPECT_TRUE(Tab("Three").Content()->Object().ActiveSelf());
    Tab("Two").Close(false);
    EXPECT_EQ(Closed("Two"), 1) << "closed already";
}

// A refresh of the bar redraws every tab's badge and the page of the open tab only.
TEST_F(Tabs, ARefreshRedrawsEveryBadgeAndOnlyTheOpenPage) {
    // A dynamic_cast to a reference throws if the tab is of another type; Three passes because
    // InvitesTab derives from FriendsTab.
    const auto friends = [&](const std::string& name) -> FriendsTab& { return dynamic_cast<FriendsTab&>(Tab(name)); };
    Tab("Two").Open(false);
    bar->ShowActive(false);
    ASSERT_EQ(bar->ActiveTab(), &Tab("Two"));
    // Read after ShowActive, so badge updates made while the tab was opening stay out of the
    // comparison.
    const int badgesBefore = friends("One").badges;
    bar->UpdateTabs();
    for (const char* name : {"One", "Two", "Three"}) EXPECT_EQ(friends(name).badges, badgesBefore + 1) << name;
    EXPECT_EQ(friends("Two").redrawn, 1);
    EXPECT_EQ(friends("One").redrawn, 0);
    EXPECT_EQ(friends("Three").redrawn, 0);
}

TEST_F(Tabs, AClickOnTheOpenTabOpensItAgainAndALockedTabIgnoresClicks) {
    int clicks = 0;
    // Counts the clicks the bar passes on. A click on a locked tab must leave it unchanged.
    bar->OnTabClick.Add(*bar, [&](IUiTab&) { ++clicks; });
    PointerEventData click;
    Tab("One").OnPointerClick(click);
    // The tab is open by now, yet the click is still reported and its page gets OnOpen a second
    // time.
    Tab("One").OnPointerClick(click);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(Opened("One"), 2);
    auto& locked = *bar->Get<LockedTab>();
    EXPECT_TRUE(locked.IsLocked());
    locked.OnPointerClick(click);
    EXPECT_EQ(clicks, 2);
    EXPECT_FALSE(locked.IsOpened());
    EXPECT_TRUE(locked.Object().Find("Lock")->ActiveSelf());
    // Unlocked since, the bar's next look at its tabs lets it open.
    locked.locked = false;
    bar->UpdateLockedStatus();
    EXPECT_FALSE(locked.IsLocked());
    EXPECT_FALSE(locked.Object().Find("Lock")->ActiveSelf());
    locked.OnPointerClick(click);
    EXPECT_EQ(clicks, 3);
    EXPECT_TRUE(locked.IsOpened());
}

// A tab with its own scroll moves to the opened row with its scroll shown, and back when closed.
TEST_F(Tabs, ATabWithItsOwnScrollMovesBetweenTheRowsAsItOpensAndCloses) {
    // Fetched by type through the bar, because Tab hands back a SimpleUiTab and this one derives
    // from UiBaseTab.
    auto& tab = *bar->Get<LockedTab>();
    const SceneObject& scroll = *tab.Object().Find("Scroll");
    tab.Open(false);
    EXPECT_TRUE(tab.IsOpened());
    EXPECT_EQ(tab.Object().Parent(), bar->OpenedTabsContainer());
    EXPECT_TRUE(scroll.ActiveSelf());
    tab.Close(false);
    EXPECT_FALSE(tab.IsOpened());
    EXPECT_EQ(tab.Object().Parent(), bar->ClosedTabsContainer());
    EXPECT_FALSE(scroll.ActiveSelf());
}

TEST_F(Tabs, ShowsATabOfExactlyTheAskedType) {
    // One and Two are both of this type; the one listed first in allTabs is returned.
    EXPECT_EQ(bar->Get<FriendsTab>(), &Tab("One"));
    EXPECT_EQ(bar->Get<InvitesTab>(), &Tab("Three"));
    bar->ShowSpecific<InvitesTab>(false);
    EXPECT_TRUE(Tab("Three").IsOpened());
    // Three of the tabs derive from SimpleUiTab but none is exactly that type, so the call logs an
    // error and leaves the open tab as it was.
    Testing::ExpectLogError missing("Don't find specific type: Zestory::SimpleUiTab");
    bar->ShowSpecific<SimpleUiTab>(false);
    EXPECT_EQ(missing.Count(), 1);
    EXPECT_TRUE(Tab("Three").IsOpened());
    EXPECT_EQ(bar->ActiveTab(), &Tab("Three"));
    // The tab shown becomes the active one.
    bar->ShowSpecific<FriendsTab>(false);
    EXPECT_TRUE(Tab("One").IsOpened());
    EXPECT_EQ(bar->ActiveTab(), &Tab("One"));
}

TEST_F(Tabs, ASwitcherWithoutItsOpenLookChangesNothing) {
    SceneObject& off = scene.CreateObject("Off");
    // The first reference is the open look, left null here, and the second the closed look. With
    // both present, opening would hide Off; with one missing neither is touched.
    TabSwitcher switcher{nullptr, Ref<SceneObject>(off)};
    switcher.SetActive(true);
    EXPECT_TRUE(off.ActiveSelf());
}

TEST_F(Tabs, LaysOutTheActiveButtonsInACentredRow) {
    SceneObject& row = scene.CreateObject("Row", nullptr, true);
    auto& layout = row.AddComponent<UiTabLayout>();
    layout.spacing = 10;
    std::vector<RectTransform*> buttons;
    for (float width : {100.0f, 60.0f, 80.0f}) {
        auto* rect = scene.CreateObject("Button", &row, true).GetRectTransform();
        rect->SetSizeDelta({width, 50});
        // The height of 7 has to survive, as the layout sets only the horizontal position.
        rect->SetAnchoredPosition({0, 7});
        buttons.push_back(rect);
    }
    // An inactive button takes no room and is not moved, so its x stays 0.
    buttons[2]->Object().SetActive(false);
    layout.SetPositions();
    // The active widths and one gap make 100 + 10 + 60 = 170, so the row starts at -85. The first
    // centre is -85 + 50 = -35; the second button starts at 25 and has its centre at 25 + 30 = 55.
    EXPECT_FLOAT_EQ(buttons[0]->AnchoredPosition().x, -35);
    EXPECT_FLOAT_EQ(buttons[1]->AnchoredPosition().x, 55);
    EXPECT_FLOAT_EQ(buttons[0]->AnchoredPosition().y, 7);
    EXPECT_FLOAT_EQ(buttons[2]->AnchoredPosition().x, 0);
}

TEST(SortOrders, FindsTheFirstOrderOfAListAndKitchenAndItsElementsByName) {
    UiSortOrderConfig config;
    SortOrder first;
    first.OrderType = UiSortOrderType::ShopInterior;
    first.KitchenTypeId = SvConfigCommon::BurgerKitchen;
    first.SortedElements = {{"lamp", 2}, {"sofa", 1}};
    // Copies the list type and kitchen too, so two orders match the same question. The first must
    // win: lamp is expected at 2, not 9.
    SortOrder second = first;
    second.SortedElements = {{"lamp", 9}};
    config.Orders = {first, second};
    // Works on the copies held in config.Orders; the local first and second are not prepared by
    // it.
    config.PrepareElements();
    const SortOrder* order = config.GetOrder(UiSortOrderType::ShopInterior, SvConfigCommon::BurgerKitchen);
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->GetContainer("lamp")->Order, 2);
    EXPECT_EQ(order->GetContainer("chair"), nullptr);
    EXPECT_EQ(config.GetOrder(UiSortOrderType::ShopInterior, SvConfigCommon::HotdogKitchen), nullptr);
    // Compared by order: equal to itself and to another of the same order, after none.
    const SortElementContainer* lamp = order->GetContainer("lamp");
    const SortElementContainer* sofa = order->GetContainer("sofa");
    const SortElementContainer otherLamp{"lamp", 2};
    struct Case {
        const SortElementContainer* a;
        const SortElementContainer* b;
        int expected;
    };
    // The result follows Order alone: sofa at 1 against lamp at 2 gives -1, and the reverse gives
    // 1. An element compared with null gives 1, and the message prints -1 for that null instead of
    // reading through it.
    for (const Case& c : {Case{sofa, lamp, -1}, Case{lamp, sofa, 1}, Case{lamp, &otherLamp, 0}, Case{lamp, lamp, 0},
                          Case{lamp, nullptr, 1}})
        EXPECT_EQ(c.a->CompareTo(c.b), c.expected) << c.a->ElementName << " to " << (c.b ? c.b->Order : -1);
}

// The balance's lists are prepared again when it changes: an element gone from them is no longer found.
TEST(SortOrders, PreparedAgainTheyFindTheElementsAsTheyNowStand) {
    UiSortOrderConfig config;
    SortOrder interior;
    interior.SortedElements = {{"chair", 1}};
    config.Orders = {interior};
    config.PrepareElements();
    ASSERT_NE(config.Orders[0].GetContainer("chair"), nullptr);
    config.Orders[0].SortedElements = {{"table", 3}};
    // This second run has to drop what the first one stored, not just add to it, or chair would
    // still be found.
    config.PrepareElements();
    EXPECT_EQ(config.Orders[0].GetContainer("chair"), nullptr);
    ASSERT_NE(config.Orders[0].GetContainer("table"), nullptr);
    EXPECT_EQ(config.Orders[0].GetContainer("table")->Order, 3);
}

// The file names each order's list and kitchen by name.
TEST_F(Tabs, ASortOrderFileNamesEachListAndKitchen) {
    // The last two entries leave SortedElements out, and the file must load all the same.
    files.Write("Orders.yaml",
                "asset: UiSortOrderConfig\n"
                "Orders:\n"
                "  - {OrderType: ShopEquipment, KitchenTypeId: BurgerKitchen, SortedElements: [{ElementName: fryer, "
                "Order: 1}]}\n"
                "  - {OrderType: ShopInterior, KitchenTypeId: HotdogKitchen}\n"
                "  - {OrderType: Achievements, KitchenTypeId: KitchenNone}\n");
    const auto config = resources.Load<UiSortOrderConfig>("Orders");
    ASSERT_NE(config, nullptr);
    ASSERT_EQ(config->Orders.size(), 3u);
    EXPECT_EQ(config->Orders[0].OrderType, UiSortOrderType::ShopEquipment);
    EXPECT_EQ(config->Orders[0].KitchenTypeId, SvConfigCommon::BurgerKitchen);
    EXPECT_EQ(config->Orders[1].OrderType, UiSortOrderType::ShopInterior);
    EXPECT_EQ(config->Orders[1].KitchenTypeId, SvConfigCommon::HotdogKitchen);
    EXPECT_EQ(config->Orders[2].OrderType, UiSortOrderType::Achievements);
    EXPECT_EQ(config->Orders[2].KitchenTypeId, SvConfigCommon::KitchenNone);
    // Needed after loading as well, before GetContainer is asked for an element by name.
    config->PrepareElements();
    const SortOrder* fryers = config->GetOrder(UiSortOrderType::ShopEquipment, SvConfigCommon::BurgerKitchen);
    ASSERT_NE(fryers, nullptr);
    EXPECT_EQ(fryers->GetContainer("fryer")->Order, 1);
}

}  // namespace
}  // namespace Zestory

/*
 * Builds a bar of filter buttons from a template and a list of four items, then drives the bar
 * through Initialize, button clicks and Release. The items reach the bar as IFilteredItem
 * pointers, while the tests read the outcome from the scene itself: which children of the list are
 * active, in what sibling order, and how opaque each button's image is. Callbacks on the bar
 * record when a change is announced and which button it names. A bar without buttons must report
 * an error and leave the items alone.
 */
#include <gtest/gtest.h>

#include "engine/engine_fixture.h"
#include "engine/scene/scene_object.h"
#include "support/log_guard.h"
#include "ui/core/list_filters.h"

namespace Zestory {
namespace {

struct ShopItem : Component, IFilteredItem {
    FilterType type = FilterType::None;
    std::int32_t subType = 0, order = 0;
    bool canShow = true;
    FilterType GetFilterType() const override { return type; }
    bool CanShow() const override { return canShow; }
    std::int32_t GetSubType() const override { return subType; }
    std::int32_t SortedOrder() const override { return order; }
    void SetSortedOrder(std::int32_t value) override { order = value; }
    SceneObject& GetSceneObject() override { return Object(); }
};
// Registered under its own name so the template can place it, yet still found by
// GetComponent<Filter>(), which is how Button("Restaurant") reaches it.
struct LockedFilter : Filter {
    bool IsLocked() const override { return true; }
};
ZESTORY_COMPONENT(ShopItem);
ZESTORY_COMPONENT(LockedFilter);

// A bar of All (named None, as content may name it), Kitchen 2 and a locked Restaurant button over
// four items.
struct Filters : Testing::SceneFixture {
    FiltersController* bar = nullptr;
    std::vector<ShopItem*> items;

    void SetUp() override {
        files.Write(
            "Bar.yaml",
            "RectTransform: {}\n"
            "FiltersController: {filters: [All, Kitchen, Restaurant]}\n"
            "All: {RectTransform: {}, Image: {}, Filter: {filterButtonImage: All, FilterType: None}}\n"
            "Kitchen: {RectTransform: {}, Image: {}, Filter: {filterButtonImage: Kitchen, FilterType: Kitchen, "
            "FilterSubType: 2}}\n"
            "Restaurant: {RectTransform: {}, Image: {}, LockedFilter: {filterButtonImage: Restaurant, FilterType: "
            "Restaurant}}\n");
        bar = scene.Instantiate("Bar")->GetComponent<FiltersController>();
        SceneObject& list = scene.CreateObject("List");
        // name: kind, sub-kind, order, showable
        const std::tuple<const char*, FilterType, int, int, bool> made[] = {
            {"Oven", FilterType::Kitchen, 2, 3, true},
            {"Pan", FilterType::Kitchen, 1, 1, true},
            {"Table", FilterType::Restaurant, 0, 2, true},
            {"Sold", FilterType::Kitchen, 1, 0, false},
        };
        // Created as Oven, Pan, Table, Sold, which differs from their order values 3, 1, 2, 0, so
        // a missing sort shows up in the sibling order.
        for (const auto& [name, type, sub, order, show] : made) {
            auto& item = scene.CreateObject(name, &list).AddComponent<ShopItem>();
            item.type = type;
            item.subType = sub;
            item.order = order;
            item.canShow = show;
            items.push_back(&item);
        }
    }
    std::vector<IFilteredItem*> Items() const { return {items.begin(), items.end()}; }
    Filter& Button(const std::string& name) { return *bar->Object().Find(name)->GetComponent<Filter>(); }
    // Walks the list's children in sibling order, so one string checks both sorting and
    // visibility. Every name is followed by a space, including the last. It needs at least one
    // item, because the list is found through the first.
    std::string Shown() const {
        std::string names;
        const SceneObject& list = *items.front()->Object().Parent();
        for (std::size_t i = 0; i < list.ChildCount(); ++i)
            if (list.GetChild(i).ActiveSelf()) names += list.GetChild(i).Name() + " ";
        return names;
    }
    float Alpha(const std::string& name) { return bar->Object().Find(name)->GetComponent<UI::Image>()->GetColor().a; }
};

TEST_F(Filters, OrdersTheItemsAndShowsWhatTheChosenButtonSelects) {
    int prepared = 0;
    std::vector<float> allAlphaAtPrepare;
    std::vector<Filter*> changed;
    // The bar lights its active button before the list's owner hears of the first change.
    bar->OnFilterPrepareChange.Add(*bar, [&] {
        ++prepared;
        allAlphaAtPrepare.push_back(Alpha("All"));
    });
    bar->OnFilterChange.Add(*bar, [&](Filter& f) { changed.push_back(&f); });
    // Sold has canShow false and keeps whatever state it had, so it is hidden here; left active,
    // it would appear in Shown().
    items[3]->Object().SetActive(false);

    // Each kind named in a template reads as that kind.
    EXPECT_EQ(Button("All").filterType, FilterType::None);
    EXPECT_EQ(Button("Kitchen").filterType, FilterType::Kitchen);
    EXPECT_EQ(Button("Restaurant").filterType, FilterType::Restaurant);
    // Unlit first, so that the opacity of 1 recorded by the prepare callback has to come from
    // Initialize.
    Button("All").SetActiveFilter(false);
    bar->Initialize(Items());
    EXPECT_EQ(allAlphaAtPrepare, std::vector<float>{1.0f});
    EXPECT_EQ(bar->ActiveFilter(), &Button("All"));
    EXPECT_EQ(Shown(), "Pan Table Oven ");
    // Hidden items are sorted too: order 0 puts Sold before Pan at 1, Table at 2 and Oven at 3.
    EXPECT_EQ(items[3]->Object().SiblingIndex(), 0);
    EXPECT_EQ(Alpha("All"), 1.0f);
    EXPECT_FLOAT_EQ(Alpha("Kitchen"), 0.7f);

    PointerEventData click;
    Button("Kitchen").OnPointerClick(click);
    // Kitchen asks for sub-kind 2: Oven matches, Pan has sub-kind 1 and Table is of another kind.
    EXPECT_EQ(Shown(), "Oven ");
    EXPECT_EQ(Alpha("Kitchen"), 1.0f);
    EXPECT_FLOAT_EQ(Alpha("All"), 0.7f);
    // An item that may not show is left as it was, and a locked button ignores the click.
    Button("Restaurant").OnPointerClick(click);
    EXPECT_EQ(bar->ActiveFilter(), &Button("Kitchen"));
    // One for Initialize and one for the Kitchen click; the locked button announces nothing.
    EXPECT_EQ(prepared, 2);
    EXPECT_EQ(changed, (std::vector<Filter*>{&Button("All"), &Button("Kitchen")}));

    bar->Release();
    // After Release a click on an unlocked button changes neither the list nor the count of
    // announced changes.
    Button("All").OnPointerClick(click);
    EXPECT_EQ(Shown(), "Oven ");
    EXPECT_EQ(changed.size(), 2u);
}

TEST_F(Filters, AnEmptyBarSaysSoAndTouchesNoItem) {
    SceneObject& empty = scene.CreateObject("Empty");
    auto& none = empty.AddComponent<FiltersController>();
    // Hidden beforehand, so that an Initialize which showed the items would be noticed.
    items[0]->Object().SetActive(false);
    Testing::ExpectLogError error("Filters is empty!");
    none.Initialize(Items());
    EXPECT_EQ(error.Count(), 1);
    EXPECT_TRUE(none.Items().empty());
    EXPECT_FALSE(items[0]->Object().ActiveSelf());
}

}  // namespace
}  // namespace Zestory

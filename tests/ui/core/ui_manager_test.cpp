/*
 * Drives the UI manager through its window stack, panels, close listeners, auto-opening
 * candidates, fades and layer roots. Most tests show and close windows on a root built from
 * template files, then read the active flag, focus, sorting order and number of open windows. In
 * these checks a window at stack index i has sorting order 2000 * i and its panel 1000 more, so
 * the numbers tell where a screen lies. Templates must be written before the root is built, and a
 * panel linked to a window before that window can bring it up.
 */
#include <gtest/gtest.h>

#include <functional>

#include "support/log_guard.h"
#include "ui/ui_fixture.h"

namespace Zestory {
namespace {

using Testing::LocalZ;
using Testing::SortingOrder;

// These types add no behaviour. Counting supplies counters such as opened, and the distinct type
// is what the manager's template calls select a window by.
struct WindowA : Testing::Counting<BaseWindow> {};
struct WindowB : Testing::Counting<BaseWindow> {};
struct WindowC : Testing::Counting<BaseWindow> {};
// Hides the others through isHidesOtherWindows in its template, not through code of its own.
struct HidingWindow : Testing::Counting<BaseWindow> {};
// Keeps the last value handed over, so a test can see the hand-over even when the window is not
// opened by it.
struct NumberWindow : Testing::Counting<BaseDataWindow<int>> {
    int data = 0;
    void SetData(int value) override { data = value; }
};
struct PanelA : Testing::Counting<BasePanel> {};
struct PanelB : Testing::Counting<BasePanel> {};
struct TopPanel : Testing::Counting<BasePanel> {};
// Named like the windows of the auto-opening table.
struct OffersWindow : Testing::Counting<BaseWindow> {};
struct LadderWindow : Testing::Counting<BaseWindow> {};
// Plain types are enough here, since the priority lookup and the candidate list need just the
// type. They are local to this file and still get priorities, so the lookup must go by the type's
// name, not by its identity.
struct PlayerWindow {};
struct SurveyRequestWindow {};
ZESTORY_COMPONENT(WindowA);
ZESTORY_COMPONENT(WindowB);
ZESTORY_COMPONENT(WindowC);
ZESTORY_COMPONENT(HidingWindow);
ZESTORY_COMPONENT(NumberWindow);
ZESTORY_COMPONENT(PanelA);
ZESTORY_COMPONENT(PanelB);
ZESTORY_COMPONENT(TopPanel);
// The game's own OffersWindow and LadderWindow hold those component names.
[[maybe_unused]] const bool testOffersRegistered = ComponentRegistry::Register<OffersWindow>("TestOffersWindow");
// Registering in the initialiser of a namespace-scope constant makes the name known before a test
// loads a template that uses it.
[[maybe_unused]] const bool testLadderRegistered = ComponentRegistry::Register<LadderWindow>("TestLadderWindow");

// Builds a root with windows and panels, and with TopPanel as a global panel. WindowA brings
// PanelA and WindowB brings PanelB. WindowC and HidingWindow start without a panel, so a test can
// use them bare or link one itself.
struct WindowManager : Testing::UiFixture {
    void SetUp() override {
        for (const char* name : {"WindowA", "WindowB", "WindowC", "NumberWindow", "PanelA", "PanelB"})
            files.Write(std::string(name) + ".yaml", ScreenTemplate(name));
        // The template keeps the plain name while the component inside uses the registered one, so
        // the two strings differ on purpose.
        files.Write("OffersWindow.yaml", ScreenTemplate("TestOffersWindow"));
        files.Write("LadderWindow.yaml", ScreenTemplate("TestLadderWindow"));
        files.Write("HidingWindow.yaml", ScreenTemplate("HidingWindow", "{isHidesOtherWindows: true}"));
        // A global panel already in the scene.
        Build({"WindowA", "WindowB", "WindowC", "HidingWindow", "NumberWindow", "PanelA", "PanelB", "OffersWindow",
               "LadderWindow"},
              "", "    Top: {active: false, RectTransform: {}, Canvas: {}, TopPanel: {}}\n");
        ui->AddWindowPanel<WindowA, PanelA>();
        ui->AddWindowPanel<WindowB, PanelB>();
    }
    template <class T>
    T& Get() {
        // The choice is made at compile time, since GetWindow and GetPanel take different kinds of
        // type. The result is dereferenced unchecked, so T must be part of the built root.
        if constexpr (std::is_base_of_v<BaseWindow, T>)
            return *ui->GetWindow<T>();
        else
            return *ui->GetPanel<T>();
    }
};

// A resource list that names a window or a panel twice still makes one of each.
TEST_F(WindowManager, AWindowOrPanelNamedTwiceIsMadeOnce) {
    // SetUp has already built both, so each template is added a second time here. The call must
    // report success and still make no second instance.
    for (const char* name : {"WindowA", "PanelA"}) EXPECT_TRUE(ui->AddResource(resources.LoadTemplate(name))) << name;
    EXPECT_EQ(root->GetComponentsInChildren<WindowA>(true).size(), 1u);
    EXPECT_EQ(root->GetComponentsInChildren<PanelA>(true).size(), 1u);
    EXPECT_EQ(root->GetComponentsInChildren<PanelB>(true).size(), 1u);
}

TEST_F(WindowManager, StacksWindowsAtTheirDepthsWithTheirPanelsAndRefusesTheTopOneAgain) {
    auto& a = *ui->ShowWindow<WindowA>();
    auto& b = *ui->ShowWindow<WindowB>();
    auto& panelA = Get<PanelA>();
    auto& panelB = Get<PanelB>();

    EXPECT_TRUE(a.IsActive());
    EXPECT_FALSE(a.IsFocused());
    // Index 0 gives the window order 0 and its panel 1000; index 1 gives 2000 and 3000. Local z is
    // the same number negated.
    EXPECT_EQ(LocalZ(a), 0);
    EXPECT_EQ(SortingOrder(a), 0);
    EXPECT_TRUE(b.IsFocused());
    EXPECT_EQ(LocalZ(b), -2000);
    EXPECT_EQ(SortingOrder(b), 2000);
    EXPECT_TRUE(panelA.IsActive());
    EXPECT_FALSE(panelA.IsFocused());
    EXPECT_EQ(SortingOrder(panelA), 1000);
    EXPECT_EQ(LocalZ(panelA), -1000);
    EXPECT_TRUE(panelB.IsFocused());
    EXPECT_EQ(SortingOrder(panelB), 3000);
    EXPECT_EQ(LocalZ(panelB), -3000);

    Testing::ExpectLogError refused("The window is already open");
    // WindowB is on top, so this logs one error and neither opens it again nor grows the stack. A
    // window below the top is treated differently: it is pushed a second time.
    ui->ShowWindow<WindowB>();
    EXPECT_EQ(refused.Count(), 1);
    EXPECT_EQ(b.opened, 1);
    EXPECT_EQ(ui->OpenedWindows().size(), 2u);
    EXPECT_TRUE(Testing::CapturedLogs().back().fields.size() >= 2);
}

TEST_F(WindowManager, HandsDataOverEvenWhenTheShowIsRefused) {
    ui->ShowWindow<NumberWindow>(1);
    Testing::ExpectLogError refused("The window is already open");
    // The refused call still returns the open window and hands it the new value: data goes from 1
    // to 2 while the stack keeps its single entry.
    auto* window = ui->ShowWindow<NumberWindow>(2);
    EXPECT_EQ(window->data, 2);
    EXPECT_EQ(ui->OpenedWindows().size(), 1u);
}

TEST_F(WindowManager, AWindowThatHidesOthersHidesTheStackAndClosingItShowsItAgain) {
    auto& a = *ui->ShowWindow<WindowA>();
    auto& b = *ui->ShowWindow<WindowB>();
    auto& hiding = *ui->ShowWindow<HidingWindow>();
    EXPECT_FALSE(a.IsActive());
    EXPECT_FALSE(b.IsActive());
    EXPECT_FALSE(b.IsFocused());
    EXPECT_FALSE(Get<PanelA>().IsActive());
    EXPECT_FALSE(Get<PanelB>().IsActive());
    // Hidden windows keep their places in the stack. A and B hold indices 0 and 1, so the hiding
    // window gets index 2 and order 4000.
    EXPECT_EQ(SortingOrder(hiding), 4000);

    hiding.Close();
    EXPECT_FALSE(hiding.IsActive());
    // Coming back into view counts as another opening: one from ShowWindow and one from the reveal
    // make 2. Whatever a window does on opening must therefore bear being repeated.
    EXPECT_EQ(a.opened, 2);
    EXPECT_EQ(b.opened, 2);
    EXPECT_TRUE(b.IsFocused());
    EXPECT_TRUE(Get<PanelB>().IsFocused());
    EXPECT_TRUE(Get<PanelA>().IsActive());
}

TEST_F(WindowManager, AWindowBelowTheTopIsPushedAgainAtTheNewDepth) {
    ui->ShowWindow<WindowA>();
    ui->ShowWindow<WindowB>();
    auto& a = *ui->ShowWindow<WindowA>();
    // The stack is now A, B, A, with one window object standing in two places. It can have just
    // one sorting order and takes that of its upper entry: index 2 gives 4000, and 5000 for its
    // panel.
    EXPECT_EQ(ui->OpenedWindows().size(), 3u);
    EXPECT_EQ(SortingOrder(a), 4000);
    // Its panel goes with its topmost place.
    EXPECT_EQ(SortingOrder(Get<PanelA>()), 5000);
    EXPECT_TRUE(Get<PanelA>().IsFocused());
}

// A window that closes itself below the top (a level's countdown under the pause window): those
// above move down to their new depths, so the next window pushed lies above them all.
TEST_F(WindowManager, AWindowClosingItselfBelowTheTopLetsTheNextOneOpenAboveTheRest) {
    auto& a = *ui->ShowWindow<WindowA>();
    auto& b = *ui->ShowWindow<WindowB>();
    // Takes A out from under B. B slides from index 1 to 0, so its order falls from 2000 to 0 and
    // its panel's from 3000 to 1000. If B kept 2000, WindowC, pushed at index 1, would share its
    // order.
    ui->CloseOwnWindow(a);
    EXPECT_FALSE(a.IsActive());
    EXPECT_EQ(SortingOrder(b), 0);
    EXPECT_EQ(SortingOrder(Get<PanelB>()), 1000);
    auto& c = *ui->ShowWindow<WindowC>();
    EXPECT_EQ(SortingOrder(c), 2000);
    EXPECT_TRUE(c.IsFocused());
}

TEST_F(WindowManager, ClosingOnAnEmptyStackHidesOnlyTheWindowsPanels) {
    ui->AddWindowPanel<WindowA, PanelA>();
    // Shown by hand without its window, so no stack entry exists whose closing would take it down.
    // CloseTopWindow must hide it all the same.
    Get<PanelA>().Show(true);
    ui->CloseTopWindow();
    EXPECT_FALSE(Get<PanelA>().IsActive());
    EXPECT_TRUE(ui->OpenedWindows().empty());
}

TEST_F(WindowManager, ClosesDownToAWindowWithoutShowingWhatLiesBelowIt) {
    auto& a = *ui->ShowWindow<WindowA>();
    ui->ShowWindow<HidingWindow>();
    auto& b = *ui->ShowWindow<WindowB>();
    auto& c = *ui->ShowWindow<WindowC>();
    // The stack is A, HidingWindow, B, C. C and B close and the walk stops at HidingWindow, which
    // stays open and so keeps A hidden.
    ui->CloseTopWindowsToWindow<HidingWindow>();
    EXPECT_FALSE(c.IsActive());
    EXPECT_FALSE(b.IsActive());
    EXPECT_FALSE(a.IsActive());
    EXPECT_TRUE(ui->IsFocusedWindow<HidingWindow>());
    EXPECT_TRUE(ui->IsOpenedWindow<HidingWindow>());
    EXPECT_FALSE(ui->IsOpenedWindow<WindowB>());
}

// The listeners of one window run over their own copy: a listener that closes another window
// (whose listeners run inside) does not cut the rest of the first list short.
TEST_F(WindowManager, CloseListenersRunOverTheirOwnListWhileTheyOpenAndCloseWindows) {
    int laterListener = 0, bListener = 0;
    ui->AddCloseListener<WindowA>(*ui, [this] {
        ui->ShowWindow<WindowB>();
        ui->CloseTopWindow();
    });
    ui->AddCloseListener<WindowA>(*ui, [&] { ++laterListener; });
    ui->AddCloseListener<WindowB>(*ui, [&] {
        ++bListener;
        // The condition keeps a later close of B from asking for C while it is already open.
        if (!ui->IsOpenedWindow<WindowC>()) ui->ShowWindow<WindowC>();
    });
    ui->ShowWindow<WindowA>();
    // Closing A runs its first listener, which opens B and closes it again. B's listener then
    // opens C, and after that A's second listener still gets its turn. Both counters end at 1,
    // with C on top.
    ui->CloseTopWindow();
    EXPECT_EQ(bListener, 1);
    EXPECT_EQ(laterListener, 1);
    EXPECT_TRUE(ui->IsFocusedWindow<WindowC>());

    // Everything closed at once while the listeners reopen and close windows: B closes, and
    // A's first listener opens and closes it again.
    ui->CloseAllWindows();
    ui->ShowWindow<WindowA>();
    ui->ShowWindow<WindowB>();
    // B closes first, which makes bListener 2 and opens C. Then A closes: its first listener opens
    // and closes B, making bListener 3 while C is already open, and its second listener makes
    // laterListener 2.
    ui->CloseAllWindows();
    EXPECT_EQ(laterListener, 2);
    EXPECT_EQ(bListener, 3);
    // B's listener opened C again during the walk; it stays.
    EXPECT_TRUE(ui->IsFocusedWindow<WindowC>());
    EXPECT_FALSE(Get<WindowA>().IsActive());
    EXPECT_FALSE(Get<WindowB>().IsActive());
}

// Derives from Trackable so that it can own listeners, which are dropped when it is destroyed.
struct Owner : Trackable {
    int calls = 0;
    void Closed() { ++calls; }
};

TEST_F(WindowManager, AListenerAddedTwiceIsKeptOnceAndGoesWithItsOwner) {
    auto owner = std::make_unique<Owner>();
    ui->AddCloseListener<WindowA>(*owner, &Owner::Closed);
    {
        Testing::ExpectLogError duplicate("Detected duplicate action for this window");
        // The same owner with the same method is a duplicate. It is logged and not kept, so the
        // close below calls Closed once, not twice.
        ui->AddCloseListener<WindowA>(*owner, &Owner::Closed);
        EXPECT_EQ(duplicate.Count(), 1);
    }
    ui->ShowWindow<WindowA>();
    ui->CloseTopWindow();
    EXPECT_EQ(owner->calls, 1);

    ui->RemoveCloseListener<WindowA>(*owner, &Owner::Closed);
    ui->ShowWindow<WindowA>();
    ui->CloseTopWindow();
    EXPECT_EQ(owner->calls, 1);

    // Removing one listener takes out that one only, by its owner and method or by its id.
    Owner other;
    ui->AddCloseListener<WindowA>(other, &Owner::Closed);
    ui->AddCloseListener<WindowA>(*owner, &Owner::Closed);
    int first = 0, second = 0;
    ui->AddCloseListener<WindowA>(other, [&] { ++first; });
    const ListenerId secondId = ui->AddCloseListener<WindowA>(other, [&] { ++second; });
    // Four listeners are in place: Closed for each of the two owners, and two lambdas that share
    // one owner. A lambda has no method to name it by, so the id returned at registration picks
    // the one to remove. Other's Closed and the first lambda remain.
    ui->RemoveCloseListener<WindowA>(*owner, &Owner::Closed);
    ui->RemoveCloseListener<WindowA>(secondId);
    ui->ShowWindow<WindowA>();
    ui->CloseTopWindow();
    EXPECT_EQ(other.calls, 1);
    EXPECT_EQ(owner->calls, 1);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    ui->RemoveAllCloseListeners();

    ui->AddCloseListener<WindowA>(*owner, &Owner::Closed);
    // The owner goes while its listener is still registered. The close below has to pass over it,
    // since a call would reach a destroyed object.
    owner.reset();
    // A lambda goes with its owner too.
    int heard = 0;
    {
        Owner gone;
        ui->AddCloseListener<WindowA>(gone, [&] { ++heard; });
    }
    ui->ShowWindow<WindowA>();
    ui->CloseTopWindow();
    EXPECT_EQ(heard, 0);
}

TEST_F(WindowManager, APanelIsSetUpEachTimeItsWindowClaimsItAndLeavesWhenUnregistered) {
    int setUps = 0;
    ui->AddWindowPanel<WindowC, PanelA>([&](BasePanel&) { ++setUps; });
    ui->ShowWindow<WindowC>();
    ui->ShowWindow<WindowB>();
    // The set-up ran once when C opened and again when B opened above it, because panels are
    // claimed anew when the stack changes. It must therefore be repeatable. C stays at index 0,
    // which keeps the panel at 1000.
    EXPECT_EQ(setUps, 2);
    EXPECT_EQ(SortingOrder(Get<PanelA>()), 1000);
    // Unlinking hides the panel at once. When B closes and C is on top again, the panel is neither
    // set up nor shown.
    ui->RemoveWindowPanel<WindowC, PanelA>();
    EXPECT_FALSE(Get<PanelA>().IsActive());
    ui->CloseTopWindow();
    EXPECT_EQ(setUps, 2);
    EXPECT_FALSE(Get<PanelA>().IsActive());
}

TEST_F(WindowManager, GlobalPanelsSitOnTheTopWindowAndStayWithAnEmptyStack) {
    auto& top = Get<TopPanel>();
    EXPECT_TRUE(ui->IsGlobalPanel(top));
    EXPECT_TRUE(top.IsActive());
    EXPECT_EQ(SortingOrder(top), 1100);
    ui->ShowWindow<WindowA>();
    ui->ShowWindow<WindowB>();
    // The top window's panel is at 3000, and the global panel lies just above it at 3001. This
    // order moves with the stack.
    EXPECT_EQ(SortingOrder(top), 3001);
    EXPECT_TRUE(top.IsFocused());
    ui->CloseAllWindows();
    EXPECT_TRUE(top.IsActive());
    // Emptying the stack leaves a global panel up; taking it off the global list is what hides it.
    ui->RemoveGlobalPanel<TopPanel>();
    EXPECT_FALSE(top.IsActive());
    EXPECT_FALSE(ui->IsGlobalPanel(top));
}

// The player's road gives way to the offers, the offers to a survey, and all to the ladder.
TEST(AutoOpening, EachWindowOfTheTableTakesItsTurnByItsPriority) {
    EXPECT_EQ(UIManager::GetAutoOpeningPriority(typeid(PlayerWindow)), 10);
    EXPECT_EQ(UIManager::GetAutoOpeningPriority(typeid(OffersWindow)), 100);
    EXPECT_EQ(UIManager::GetAutoOpeningPriority(typeid(SurveyRequestWindow)), 1000);
    EXPECT_EQ(UIManager::GetAutoOpeningPriority(typeid(LadderWindow)), 10000);
    // A type outside the table gets -1, below the priorities of those in it.
    EXPECT_EQ(UIManager::GetAutoOpeningPriority(typeid(WindowA)), -1);
}

TEST_F(WindowManager, OpensTheCandidateOfTheHighestPriorityWhoseCheckPasses) {
    int offers = 0, ladder = 0, offersChecks = 0, other = 0;
    // A null check counts as passed, so it is the missing priority, not the check, that keeps this
    // candidate closed.
    ui->AddAutoOpeningWindowCandidate<WindowA>(nullptr, [&] { ++other; });
    ui->TryShowAutoOpeningWindow();
    EXPECT_EQ(other, 0) << "alone, a type outside the table has no priority to open by";
    ui->AddAutoOpeningWindowCandidate<LadderWindow>(nullptr, [&] { ++ladder; });
    ui->AddAutoOpeningWindowCandidate<OffersWindow>(
        [&] {
            ++offersChecks;
            return true;
        },
        [&] { ++offers; });
    // The ladder's 10000 beats the offers' 100 and its null check passes. The offers' check is not
    // even called, so a check with side effects cannot count on running.
    ui->TryShowAutoOpeningWindow();
    EXPECT_EQ(ladder, 1);
    EXPECT_EQ(offers, 0);
    EXPECT_EQ(offersChecks, 0);
    EXPECT_EQ(other, 0);

    // A type outside the table opens only when asked by name or at registration.
    ui->TryShowAutoOpeningWindow<WindowA>();
    EXPECT_EQ(other, 1);
    // The last argument asks for opening at registration, which raises other from 1 to 2.
    ui->AddAutoOpeningWindowCandidate<WindowB>(
        nullptr, [&] { ++other; }, true);
    EXPECT_EQ(other, 2);

    // Showing a window drops its candidate; one registered while it is on top is not kept.
    ui->ShowWindow<LadderWindow>();
    ui->AddAutoOpeningWindowCandidate<LadderWindow>(
        nullptr, [&] { ++ladder; }, true);
    // The request to open at once has no effect while that window is on top, so the count stays at
    // 1.
    EXPECT_EQ(ladder, 1);
    EXPECT_FALSE(ui->HasAutoOpeningCandidate(typeid(LadderWindow)));
    // With the ladder's candidate gone, the offers' 100 is the highest left and its check returns
    // true.
    ui->TryShowAutoOpeningWindow();
    EXPECT_EQ(offers, 1);
}

// The first candidate counts as any other: registered alone, or first of two, it opens by its priority.
TEST_F(WindowManager, TheFirstCandidateOpensByItsPriorityToo) {
    int offers = 0, player = 0;
    ui->AddAutoOpeningWindowCandidate<OffersWindow>(nullptr, [&] { ++offers; });
    ui->TryShowAutoOpeningWindow();
    EXPECT_EQ(offers, 1);
    ui->AddAutoOpeningWindowCandidate<PlayerWindow>(nullptr, [&] { ++player; });
    // The offers' action only counts and shows no window, so its candidate was not dropped and
    // opens a second time. Its 100 beats the player's 10.
    ui->TryShowAutoOpeningWindow();
    EXPECT_EQ(offers, 2);
    EXPECT_EQ(player, 0);
}

TEST_F(WindowManager, FadesInRealTimeAndANewFadeStopsTheRunningOne) {
    // With game time stopped, the fade can advance only on real time.
    loop.SetTimeScale(0);
    int firstDone = 0, secondDone = 0;
    ui->Fade([&] { ++firstDone; });
    auto* black = root->Find("Black")->GetComponent<UI::Image>();
    Frames(5, Millis(100));
    // Five frames of 100 ms are half of a one-second fade, so alpha is near 0.5. The tolerance
    // leaves room for one frame's step of 0.1.
    EXPECT_NEAR(black->GetColor().a, 0.5f, 0.11f);
    ui->UnFade([&] { ++secondDone; });
    // UnFade starts from full black at once, not from the 0.5 reached so far. The twelve frames,
    // 1.2 seconds, outlast it. The stopped fade never reports, and the black object is switched
    // off at the end.
    EXPECT_NEAR(black->GetColor().a, 1.0f, 0.11f);
    Frames(12, Millis(100));
    EXPECT_EQ(firstDone, 0);
    EXPECT_EQ(secondDone, 1);
    EXPECT_FALSE(black->Object().ActiveSelf());

    // With true as the second argument the fade is complete when the call returns, without a
    // frame.
    ui->Fade({}, true);
    EXPECT_TRUE(black->Object().ActiveSelf());
    EXPECT_EQ(black->GetColor().a, 1);
}

TEST_F(WindowManager, ShowingWindowsAgainCreatesNoObjects) {
    ui->ShowWindow<WindowA>();
    ui->ShowWindow<HidingWindow>();
    ui->CloseAllWindows();
    // Counted after a first pass, so that anything made on first showing is already included and
    // the loop has to reuse it.
    const std::size_t objects = ObjectCount();
    for (int i = 0; i < 3; ++i) {
        ui->ShowWindow<WindowA>();
        ui->ShowWindow<HidingWindow>();
        ui->CloseTopWindow();
        ui->CloseTopWindow();
    }
    Frames(2);
    EXPECT_EQ(ObjectCount(), objects);
}

// A root without global panels: the windows' panels are the whole list.
struct PanelsAlone : Testing::UiFixture {
    void SetUp() override {
        for (const char* name : {"WindowA", "WindowB", "PanelA", "PanelB"})
            files.Write(std::string(name) + ".yaml", ScreenTemplate(name));
        Build({"PanelA", "PanelB", "WindowA", "WindowB"});
        ui->AddWindowPanel<WindowA, PanelA>();
        ui->AddWindowPanel<WindowB, PanelB>();
    }
};

// However the last window goes, no panel of any window stays on the empty screen.
TEST_F(PanelsAlone, EveryWayOfEmptyingTheStackHidesEveryPanel) {
    // HidingWindow is not in this root, so closing down to it finds nothing to stop at and empties
    // the stack. CloseTopWindow is called twice because two windows are open.
    const std::pair<const char*, std::function<void(UIManager&)>> closers[] = {
        {"CloseTopWindow", [](UIManager& m) { m.CloseTopWindow(), m.CloseTopWindow(); }},
        {"CloseTopWindowsTo", [](UIManager& m) { m.CloseTopWindowsToWindow<HidingWindow>(); }},
        {"CloseAllWindows", [](UIManager& m) { m.CloseAllWindows(); }},
    };
    for (const auto& [name, close] : closers) {
        ui->ShowWindow<WindowA>();
        ui->ShowWindow<WindowB>();
        // The lower window's panel is shown by hand as well, so a closer that hid just the top
        // window's panel would fail. Each round also relies on the one before having emptied the
        // stack.
        ui->GetPanel<PanelA>()->Show(true);
        ASSERT_TRUE(ui->GetPanel<PanelB>()->IsActive()) << name;
        close(*ui);
        EXPECT_TRUE(ui->OpenedWindows().empty()) << name;
        EXPECT_FALSE(ui->GetPanel<PanelA>()->IsActive()) << name;
        EXPECT_FALSE(ui->GetPanel<PanelB>()->IsActive()) << name;
    }
}

// Content marks the layers of the interface by name; each name finds its own layer.
struct UiLayers : Testing::UiFixture {};

TEST_F(UiLayers, EachCategoryNameOfContentFindsItsOwnLayerRoot) {
    const std::pair<const char*, UICategory> names[] = {
        {"None", UICategory::None},
        {"LowerPanels", UICategory::LowerPanels},
        {"Windows", UICategory::Windows},
        {"UpperPanels", UICategory::UpperPanels},
        {"Popups", UICategory::Popups},
        {"OverAll", UICategory::OverAll},
        {"Blockers", UICategory::Blockers},
        {"Screens", UICategory::Screens},
        {"ScreenEffects", UICategory::ScreenEffects},
        {"BackgroundEffects", UICategory::BackgroundEffects},
        {"PreScreens", UICategory::PreScreens},
        {"UpperEffects", UICategory::UpperEffects},
        {"OverAllPopups", UICategory::OverAllPopups},
    };
    std::string layers = "Layers:\n", list;
    for (const auto& [name, category] : names) {
        // Each layer object bears the name of its category, so the name of the object found later
        // tells which layer it is.
        layers += std::string("    ") + name + ": {RectTransform: {}, UICategoryRoot: {Category: " + name + "}}\n";
        list += std::string(list.empty() ? "" : ", ") + "Layers/" + name;
    }
    std::string text = RootTemplate(layers);
    const std::string fading = "fadingTime: 1}";
    // Adds the layer paths, such as Layers/None, Layers/LowerPanels, beside the fading time. The
    // searched text must occur in the root template exactly: if find fails, replace throws
    // std::out_of_range.
    text.replace(text.find(fading), fading.size(), "fadingTime: 1,\n            roots: [" + list + "]}");
    files.Write("UIRoot.yaml", text);
    SceneObject* made = scene.Instantiate("UIRoot");
    ASSERT_NE(made, nullptr);
    const UIManager& manager = *made->GetComponent<UIManager>();
    for (const auto& [name, category] : names) {
        const RectTransform* layer = manager.GetRoot(category);
        ASSERT_NE(layer, nullptr) << name;
        EXPECT_EQ(layer->Object().Name(), name);
    }
}

}  // namespace
}  // namespace Zestory

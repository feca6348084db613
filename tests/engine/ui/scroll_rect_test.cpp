#include "engine/ui/scroll_rect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/ui/canvas_fixture.h"
#include "engine/ui/layout.h"

namespace Zestory {
namespace {

// A 400 x 400 vertical view over content 1200 high, hanging from the view's top.
struct Scrolling : Testing::CanvasFixture {
    SceneObject& view = Rect("View", {0, 0}, {400, 400});
    ScrollRect& scroll = view.AddComponent<ScrollRect>();
    SceneObject& content = Rect("Content", {0, 0}, {400, 1200}, &view);
    RectTransform& rect = *content.GetRectTransform();

    Scrolling() {
        view.AddComponent<Graphic>();  // catches the pointer
        rect.SetAnchors({0.5f, 1}, {0.5f, 1});
        rect.SetPivot({0.5f, 1});
        rect.SetAnchoredPosition({0, 0});
        scroll.content = Ref<RectTransform>(rect);
        scroll.horizontal = false;
        Frames(1);
    }

    float Y() const { return rect.AnchoredPosition().y; }

    // Turns the view into one across, over content 1200 wide from its left edge.
    void ScrollAcross() {
        rect.SetSizeDelta({1200, 400});
        rect.SetAnchors({0, 0.5f}, {0, 0.5f});
        rect.SetPivot({0, 0.5f});
        rect.SetAnchoredPosition({0, 0});
        scroll.horizontal = true;
        scroll.vertical = false;
    }

    // Presses at the view's centre, passes the drag threshold, then drags `pixels` down.
    void DragDown(float pixels) {
        const Vec2 start = Screen({0, 0});
        input.PointerDown(0, start);
        Frames(1);
        input.PointerMove(0, start - Vec2{0, 20});
        Frames(1);
        input.PointerMove(0, start - Vec2{0, 20 + pixels});
        Frames(1);
    }
    // Presses at the view's centre, then moves through each offset from there in turn.
    void DragThrough(std::initializer_list<Vec2> offsets) {
        const Vec2 start = Screen({0, 0});
        input.PointerDown(0, start);
        Frames(1);
        for (const Vec2 offset : offsets) {
            input.PointerMove(0, start + offset);
            Frames(1);
        }
    }
    void Release() {
        input.PointerUp(0, *input.PointerPosition(0));
        Frames(1);
    }
};

TEST_F(Scrolling, RubberBandOverscrollScalesWithTheModifierAndSpringsBack) {
    // 100 pixels are 200 canvas units past the top edge.
    const float rubber = ScrollRect::RubberDelta(200, 400);
    EXPECT_NEAR(rubber, (1 - 1 / (200 * 0.55f / 400 + 1)) * 400, 1e-3f);
    EXPECT_NEAR(ScrollRect::RubberDelta(-200, 400), -rubber, 1e-3f) << "the other way, as far";
    EXPECT_EQ(ScrollRect::RubberDelta(0, 400), 0);
    EXPECT_EQ(ScrollRect::RubberDelta(200, 0), 0) << "a view of no size gives nothing";
    // However small the pull or the view, the band gives the pull's way.
    for (const auto& [pull, view] : {std::pair{0.5f, 400.0f}, std::pair{200.0f, 1.0f}}) {
        EXPECT_NEAR(ScrollRect::RubberDelta(pull, view), (1 - 1 / (pull * 0.55f / view + 1)) * view, 1e-5f) << pull;
        EXPECT_LT(ScrollRect::RubberDelta(-pull, view), 0) << pull;
    }
    for (float modifier : {0.0f, 1.0f, 2.0f}) {
        rect.SetAnchoredPosition({0, 0});
        scroll.StopMovement();
        scroll.rubberModifier = modifier;
        DragDown(100);
        EXPECT_NEAR(Y(), -rubber * modifier, 0.05f) << modifier;
        // Pulled past the top, the position reads above 1.
        if (modifier > 0)
            EXPECT_GT(scroll.VerticalNormalizedPosition(), 1);
        else
            EXPECT_NEAR(scroll.VerticalNormalizedPosition(), 1, 1e-5f);
        Release();
        Frames(90);
        EXPECT_NEAR(Y(), 0, 0.5f) << "springs back to the edge, modifier " << modifier;
    }
    // A single unit past the edge, at rest, springs back too.
    scroll.StopMovement();
    rect.SetAnchoredPosition({0, -1});
    Frames(90);
    EXPECT_NEAR(Y(), 0, 0.05f);
    // The wheel slows the spring only in the frame it turns: a later spring back keeps its pace.
    const auto springBack = [&] {
        scroll.StopMovement();
        rect.SetAnchoredPosition({0, -100});
        Frames(5);
        return Y();
    };
    const float fresh = springBack();
    ASSERT_GT(fresh, -100);
    input.Scroll(0, Screen({0, 0}), {0, -10});
    Frames(1);
    EXPECT_NEAR(springBack(), fresh, 0.01f);
}

// Across too: content pulled past its left edge gives way by the rubber band, as up and down.
TEST_F(Scrolling, AViewAcrossPulledPastItsEdgeGivesWayByTheRubberBand) {
    ScrollAcross();
    Frames(1);
    DragThrough({{20, 0}, {120, 0}});  // the drag begins 20 pixels on, then goes 100 more: 200 units
    EXPECT_NEAR(rect.AnchoredPosition().x, ScrollRect::RubberDelta(200, 400), 0.05f);
    Release();
    Frames(90);
    EXPECT_NEAR(rect.AnchoredPosition().x, 0, 0.5f) << "and springs back";
}

TEST_F(Scrolling, ClampedContentNeverPassesAnEdge) {
    scroll.movementType = ScrollRect::MovementType::Clamped;
    DragDown(100);
    EXPECT_FLOAT_EQ(Y(), 0);
    Release();
    input.Scroll(0, Screen({0, 0}), {0, -5000});  // far down
    Frames(1);
    EXPECT_FLOAT_EQ(Y(), 800);
    scroll.SetVelocity({0, 3000});
    Frames(10);
    EXPECT_FLOAT_EQ(Y(), 800);
    EXPECT_NEAR(scroll.VerticalNormalizedPosition(), 0, 1e-5f);
}

TEST_F(Scrolling, InertiaDeceleratesByTheRateAndStopsBelowOneUnitASecond) {
    struct Case {
        float rate;
        float moved;  // after ten frames of 16 ms at 500 units a second
    };
    for (const Case c : {Case{0, 0}, Case{1, 500 * 0.16f}}) {
        rect.SetAnchoredPosition({0, 200});
        scroll.decelerationRate = c.rate;
        scroll.SetVelocity({0, 500});
        Frames(10);
        EXPECT_NEAR(Y() - 200, c.moved, 0.5f) << c.rate;
    }
    scroll.decelerationRate = 0.135f;
    scroll.SetVelocity({0, 0.9f});
    Frames(1);
    EXPECT_EQ(scroll.Velocity().y, 0);
}

TEST_F(Scrolling, TheWheelScrollsAVerticalViewWithEitherAxis) {
    rect.SetAnchoredPosition({0, 200});
    scroll.movementType = ScrollRect::MovementType::Unrestricted;
    input.Scroll(0, Screen({0, 0}), {30, 0});
    Frames(1);
    EXPECT_FLOAT_EQ(Y(), 230);
    input.Scroll(0, Screen({0, 0}), {0, 10});
    Frames(1);
    EXPECT_FLOAT_EQ(Y(), 220);
    EXPECT_FLOAT_EQ(rect.AnchoredPosition().x, 0);
    scroll.scrollSensitivity = 3;
    input.Scroll(0, Screen({0, 0}), {0, -10});
    Frames(1);
    EXPECT_FLOAT_EQ(Y(), 250) << "each step times the sensitivity";
    scroll.scrollSensitivity = 1;
    input.Scroll(0, Screen({0, 0}), {5, 5});
    Frames(1);
    EXPECT_FLOAT_EQ(Y(), 245) << "a wheel as far across as up goes by its up";
}

TEST_F(Scrolling, NormalisedPositionsReadAndSetTheContentPlace) {
    EXPECT_NEAR(scroll.VerticalNormalizedPosition(), 1, 1e-5f);
    scroll.SetVelocity({100, 200});
    scroll.SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(Y(), 400, 1e-3f);
    EXPECT_EQ(scroll.Velocity(), Vec2(100, 0));
    scroll.SetVerticalNormalizedPosition(0.5f + 0.005f / 800);  // under 0.01 units: ignored
    EXPECT_NEAR(Y(), 400, 1e-4f);
    // Both at once, each on its own axis.
    rect.SetSizeDelta({1200, 1200});
    scroll.horizontal = true;
    scroll.SetNormalizedPosition({0.25f, 0.75f});
    EXPECT_NEAR(scroll.NormalizedPosition().x, 0.25f, 1e-4f);
    EXPECT_NEAR(scroll.NormalizedPosition().y, 0.75f, 1e-4f);
    EXPECT_NEAR(Y(), 200, 1e-3f);
    scroll.horizontal = false;
    rect.SetSizeDelta({400, 1200});
    rect.SetAnchoredPosition({0, 400});

    // Content smaller than the view acts as view-sized: both ends meet the view's, and it
    // reads 0; pulled up past the top, it reads 1.
    rect.SetSizeDelta({400, 100});
    rect.SetAnchoredPosition({0, 0});
    EXPECT_EQ(scroll.VerticalNormalizedPosition(), 0);
    rect.SetAnchoredPosition({0, -50});
    EXPECT_EQ(scroll.VerticalNormalizedPosition(), 1);
    // Content a rounding error larger than the view is as large as the view: no division by the
    // rounding error.
    rect.SetSizeDelta({400.0003f, 400.0003f});
    rect.SetAnchoredPosition({0, 0.0002f});
    EXPECT_EQ(scroll.VerticalNormalizedPosition(), 1);
    rect.SetAnchoredPosition({0.0001f, 0.0002f});
    EXPECT_EQ(scroll.HorizontalNormalizedPosition(), 1);
}

TEST_F(Scrolling, AViewShownAgainLaysOutWhatChangedWhileHiddenBeforeItIsPlaced) {
    content.AddComponent<VerticalLayoutGroup>();
    content.AddComponent<ContentSizeFitter>().verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    auto row = [&](const std::string& name, float height) {
        Rect(name, {0, 0}, {400, 10}, &content).AddComponent<LayoutElement>().preferredHeight = height;
    };
    row("First", 1200);
    Frames(1);
    view.SetActive(false);
    row("Second", 800);
    view.SetActive(true);
    scroll.SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(Y(), 800, 1e-3f) << "half of the 1600 hidden below a content 2000 high";
}

TEST_F(Scrolling, ScrollbarsFollowWithTheirSizeScaled) {
    SceneObject& barObject = Rect("Bar", {220, 0}, {20, 400}, &view);
    auto& bar = barObject.AddComponent<Scrollbar>();
    bar.direction = SliderDirection::BottomToTop;
    scroll.scrollbarSizeModifier = 0.5f;
    scroll.SetVerticalScrollbar(&bar);
    Frames(2);
    EXPECT_NEAR(bar.Size(), 0.5f * 400 / 1200, 1e-4f);
    EXPECT_NEAR(bar.Value(), 1, 1e-4f);
    // Pulled past the top, the handle shrinks by what shows beyond the content.
    DragDown(100);
    EXPECT_NEAR(bar.Size(), 0.5f * (400 + Y()) / 1200, 1e-3f);
    Release();
    Frames(90);
    EXPECT_NEAR(bar.Size(), 0.5f * 400 / 1200, 1e-3f);
    bar.SetValue(0);
    Frames(1);
    EXPECT_NEAR(Y(), 800, 1e-2f);

    // Hidden when nothing needs scrolling, and shown again when something does; a permanent bar
    // shows while its view scrolls that way, needed or not.
    scroll.verticalScrollbarVisibility = ScrollRect::ScrollbarVisibility::AutoHide;
    rect.SetSizeDelta({400, 300});
    Frames(2);
    EXPECT_FALSE(barObject.ActiveSelf());
    rect.SetSizeDelta({400, 500});
    Frames(2);
    EXPECT_TRUE(barObject.ActiveSelf());
    scroll.verticalScrollbarVisibility = ScrollRect::ScrollbarVisibility::Permanent;
    rect.SetSizeDelta({400, 300});
    Frames(2);
    EXPECT_TRUE(barObject.ActiveSelf());
    scroll.vertical = false;
    Frames(1);
    EXPECT_FALSE(barObject.ActiveSelf());
}

// A bar steers the content only while it is the view's bar and the view is enabled: a replaced
// or removed bar, or any bar of a disabled view, moves nothing, and a view enabled again follows
// its bar. A bar given to the view takes its size at once.
TEST_F(Scrolling, OnlyTheBarsOfAnEnabledViewSteerTheContent) {
    rect.SetSizeDelta({1200, 1200});
    scroll.horizontal = true;
    Frames(2);
    for (const int axis : {0, 1}) {
        SCOPED_TRACE(axis == 0 ? "across" : "up");
        const auto make = [&](const char* name) -> Scrollbar& {
            auto& bar = Rect(name, {0, 0}, {20, 20}, &view).AddComponent<Scrollbar>();
            bar.direction = axis == 0 ? SliderDirection::LeftToRight : SliderDirection::BottomToTop;
            return bar;
        };
        const auto give = [&](Scrollbar* bar) {
            if (axis == 0)
                scroll.SetHorizontalScrollbar(bar);
            else
                scroll.SetVerticalScrollbar(bar);
        };
        const auto at = [&] { return scroll.NormalizedPosition()[axis]; };
        Scrollbar& first = make("First");
        Scrollbar& second = make("Second");
        Scrollbar& third = make("Third");
        give(&first);
        Frames(1);
        EXPECT_NEAR(first.Size(), 400.0f / 1200, 1e-4f) << "its size at once";
        first.SetValue(0);
        EXPECT_NEAR(at(), 0, 1e-4f);
        give(&second);
        first.SetValue(1);
        EXPECT_NEAR(at(), 0, 1e-4f) << "a replaced bar";
        second.SetValue(1);
        EXPECT_NEAR(at(), 1, 1e-4f);

        scroll.SetEnabled(false);
        second.SetValue(0.5f);
        EXPECT_NEAR(at(), 1, 1e-4f) << "a disabled view";
        give(&third);
        third.SetValue(0.5f);
        EXPECT_NEAR(at(), 1, 1e-4f) << "a bar given to a disabled view";
        scroll.SetEnabled(true);
        Frames(1);
        third.SetValue(0.25f);
        EXPECT_NEAR(at(), 0.25f, 1e-4f) << "enabled again, the view follows its bar";
        give(nullptr);
        third.SetValue(0.75f);
        EXPECT_NEAR(at(), 0.25f, 1e-4f) << "a bar taken away";
    }
}

// Each change of the view is told once, with the normalised position; a frame that changes
// nothing tells nothing.
TEST_F(Scrolling, EachMoveIsToldOnceWithTheNormalisedPosition) {
    std::vector<Vec2> told;
    scroll.ValueChanged.Add(view, [&](Vec2 position) { told.push_back(position); });
    Frames(2);
    EXPECT_TRUE(told.empty());
    rect.SetAnchoredPosition({0, 200});
    Frames(3);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NEAR(told[0].y, 0.75f, 1e-5f);
    EXPECT_EQ(told[0].x, 0) << "content as wide as the view reads 0 across";
    rect.SetSizeDelta({400, 2000});
    Frames(3);
    ASSERT_EQ(told.size(), 2u) << "larger content is a change of the view";
    EXPECT_NEAR(told[1].y, 1 - 200.0f / 1600, 1e-5f);
}

// After a drag the content glides on with the drag's speed and slows down; without inertia it
// stops where the finger let go, and so does one disabled while gliding.
TEST_F(Scrolling, AReleasedDragGlidesOnOnlyWithInertia) {
    for (const bool inertia : {true, false}) {
        SCOPED_TRACE(inertia ? "inertia" : "none");
        scroll.inertia = inertia;
        scroll.StopMovement();
        rect.SetAnchoredPosition({0, 400});
        Frames(1);
        DragThrough({{0, 20}, {0, 30}, {0, 40}, {0, 50}});
        Release();
        const float released = Y();
        EXPECT_GT(released, 400 + 50);
        Frames(5);
        if (inertia) {
            EXPECT_GT(Y(), released + 10) << "it glides on upwards";
            EXPECT_GT(scroll.Velocity().y, 0);
        } else {
            EXPECT_EQ(Y(), released);
            EXPECT_EQ(scroll.Velocity(), Vec2(0, 0));
        }
    }
    // A frame that took no time while the finger is down measures no speed of its own.
    scroll.inertia = true;
    scroll.StopMovement();
    rect.SetAnchoredPosition({0, 400});
    Frames(1);
    DragThrough({{0, 20}, {0, 30}});
    Frames(1, Millis(0));
    Release();
    EXPECT_TRUE(std::isfinite(scroll.Velocity().y)) << scroll.Velocity().y;
    Frames(5);
    EXPECT_TRUE(std::isfinite(Y())) << Y();
    EXPECT_GT(Y(), 430);

    scroll.SetVelocity({0, 500});
    scroll.SetEnabled(false);
    EXPECT_EQ(scroll.Velocity(), Vec2(0, 0));
    scroll.SetEnabled(true);
    const float stopped = Y();
    Frames(5);
    EXPECT_EQ(Y(), stopped) << "disabling stops the glide";
    // A speed given to a view without inertia is let go at once, and moves nothing.
    scroll.inertia = false;
    scroll.SetVelocity({0, 500});
    Frames(2);
    EXPECT_EQ(Y(), stopped);
    EXPECT_EQ(scroll.Velocity(), Vec2(0, 0));
}

// A view that scrolls only across takes the wheel's either axis across, and stops at both ends
// when clamped; its position reads 0 at the content's left end and 1 at its right one.
TEST_F(Scrolling, AViewAcrossTakesTheWheelAcrossAndStopsAtItsEnds) {
    ScrollAcross();
    scroll.movementType = ScrollRect::MovementType::Clamped;
    Frames(1);
    EXPECT_NEAR(scroll.HorizontalNormalizedPosition(), 0, 1e-5f);
    input.Scroll(0, Screen({0, 0}), {0, 30});  // the wheel down
    Frames(1);
    EXPECT_FLOAT_EQ(rect.AnchoredPosition().x, -30);
    EXPECT_FLOAT_EQ(rect.AnchoredPosition().y, 0);
    input.Scroll(0, Screen({0, 0}), {-10, 0});
    Frames(1);
    EXPECT_FLOAT_EQ(rect.AnchoredPosition().x, -40);
    input.Scroll(0, Screen({0, 0}), {5, 5});
    Frames(1);
    EXPECT_FLOAT_EQ(rect.AnchoredPosition().x, -35) << "as far up as across goes by its across";
    input.Scroll(0, Screen({0, 0}), {0, 5000});
    Frames(1);
    EXPECT_FLOAT_EQ(rect.AnchoredPosition().x, -800) << "the right end";
    EXPECT_NEAR(scroll.HorizontalNormalizedPosition(), 1, 1e-5f);
    input.Scroll(0, Screen({0, 0}), {0, -5000});
    Frames(1);
    EXPECT_FLOAT_EQ(rect.AnchoredPosition().x, 0) << "the left end";
    scroll.SetHorizontalNormalizedPosition(0.25f);
    EXPECT_NEAR(rect.AnchoredPosition().x, -200, 1e-3f);
}

// A template names each way of moving and each way a bar shows.
TEST_F(Scrolling, ATemplateNamesEveryMovementAndBarVisibility) {
    const char* movements[] = {"Unrestricted", "Elastic", "Clamped"};
    const char* visibilities[] = {"Permanent", "AutoHide", "AutoHideAndExpandViewport"};
    for (int i = 0; i < 3; ++i) {
        const std::string path = "UI/Scroll" + std::to_string(i);
        files.Write(path + ".yaml", std::string("RectTransform: {}\nScrollRect: {movementType: ") + movements[i] +
                                        ", horizontalScrollbarVisibility: " + visibilities[i] +
                                        ", verticalScrollbarVisibility: " + visibilities[(i + 1) % 3] + "}\n");
        SceneObject* made = scene.Instantiate(path, &root);
        ASSERT_NE(made, nullptr) << movements[i];
        const ScrollRect& read = *made->GetComponent<ScrollRect>();
        EXPECT_EQ(int(read.movementType), i) << movements[i];
        EXPECT_EQ(int(read.horizontalScrollbarVisibility), i) << visibilities[i];
        EXPECT_EQ(int(read.verticalScrollbarVisibility), (i + 1) % 3) << visibilities[(i + 1) % 3];
    }
    // And every other field, each away from its default.
    files.Write(
        "UI/Pane.yaml",
        "RectTransform: {}\nScrollRect: {content: Sheet, viewport: Port, horizontal: false, vertical: false, "
        "elasticity: 0.5, rubberModifier: 2, scrollbarSizeModifier: 0.5, inertia: false, decelerationRate: 0.5, "
        "scrollSensitivity: 3, horizontalScrollbar: Across, verticalScrollbar: Down, "
        "horizontalScrollbarSpacing: 4, verticalScrollbarSpacing: 6}\n"
        "Port: {RectTransform: {}}\nSheet: {RectTransform: {}}\n"
        "Across: {RectTransform: {}, Scrollbar: {}}\nDown: {RectTransform: {}, Scrollbar: {}}\n");
    SceneObject* pane = scene.Instantiate("UI/Pane", &root);
    ASSERT_NE(pane, nullptr);
    const ScrollRect& read = *pane->GetComponent<ScrollRect>();
    EXPECT_EQ(read.content.Get(), pane->Find("Sheet")->GetRectTransform());
    EXPECT_EQ(&read.ViewRect(), pane->Find("Port")->GetRectTransform());
    EXPECT_EQ(read.HorizontalScrollbar(), pane->Find("Across")->GetComponent<Scrollbar>());
    EXPECT_EQ(read.VerticalScrollbar(), pane->Find("Down")->GetComponent<Scrollbar>());
    EXPECT_FALSE(read.horizontal || read.vertical || read.inertia);
    EXPECT_FLOAT_EQ(read.elasticity, 0.5f);
    EXPECT_FLOAT_EQ(read.rubberModifier, 2);
    EXPECT_FLOAT_EQ(read.scrollbarSizeModifier, 0.5f);
    EXPECT_FLOAT_EQ(read.decelerationRate, 0.5f);
    EXPECT_FLOAT_EQ(read.scrollSensitivity, 3);
    EXPECT_FLOAT_EQ(read.horizontalScrollbarSpacing, 4);
    EXPECT_FLOAT_EQ(read.verticalScrollbarSpacing, 6);
}

// A view that scrolls along one axis keeps the content still along the other, whichever way the
// finger drags and while it glides on after the release.
TEST_F(Scrolling, AViewScrollsOnlyAlongItsOwnAxis) {
    rect.SetSizeDelta({1200, 1200});
    for (const bool vertical : {true, false}) {
        SCOPED_TRACE(vertical ? "vertical" : "horizontal");
        scroll.vertical = vertical;
        scroll.horizontal = !vertical;
        scroll.StopMovement();
        rect.SetAnchoredPosition({0, 200});
        Frames(1);
        DragThrough({{20, -20}, {40, -40}, {60, -60}});
        const Vec2 dragged = rect.AnchoredPosition();
        EXPECT_NE(vertical ? dragged.y : dragged.x, vertical ? 200.0f : 0.0f) << "the drag moves it";
        EXPECT_EQ(vertical ? dragged.x : dragged.y, vertical ? 0.0f : 200.0f);
        Release();
        Frames(30);
        EXPECT_EQ(vertical ? rect.AnchoredPosition().x : rect.AnchoredPosition().y, vertical ? 0.0f : 200.0f);
    }
}

// A bar may take room from a viewport beside it only: a view that is its own viewport keeps the
// size that its parent gives it.
TEST_F(Scrolling, ABarTakesRoomOnlyFromAViewportBesideIt) {
    SceneObject& barObject = Rect("Bar", {220, 0}, {20, 400}, &view);
    auto& bar = barObject.AddComponent<Scrollbar>();
    scroll.SetVerticalScrollbar(&bar);
    scroll.verticalScrollbarVisibility = ScrollRect::ScrollbarVisibility::AutoHideAndExpandViewport;
    rect.SetSizeDelta({400, 1300});
    Frames(3);
    EXPECT_EQ(view.GetRectTransform()->SizeDelta(), Vec2(400, 400));
    EXPECT_EQ(view.GetRectTransform()->AnchorMin(), view.GetRectTransform()->AnchorMax());
}

// Two bars beside a viewport that both scroll stop short of each other's corner; a bar whose
// scrolling is not needed hides and gives its room back to the viewport and the other bar.
TEST_F(Scrolling, BarsBesideAViewportMakeRoomForEachOther) {
    SceneObject& frame = Rect("Frame", {0, 0}, {400, 400});
    frame.AddComponent<Graphic>();
    auto& both = frame.AddComponent<ScrollRect>();
    SceneObject& port = Rect("Port", {5, 7}, {400, 400}, &frame);  // off its place: the layout brings it back
    SceneObject& sheet = Rect("Sheet", {0, 0}, {1200, 1200}, &port);
    // Each placed off its line along the view: the layout brings it back.
    SceneObject& across = Rect("Across", {15, -190}, {400, 20}, &frame);
    SceneObject& down = Rect("Down", {190, -15}, {20, 400}, &frame);
    both.content = Ref<RectTransform>(*sheet.GetRectTransform());
    both.SetViewport(port.GetRectTransform());
    both.horizontalScrollbarVisibility = ScrollRect::ScrollbarVisibility::AutoHideAndExpandViewport;
    both.verticalScrollbarVisibility = ScrollRect::ScrollbarVisibility::AutoHideAndExpandViewport;
    both.horizontalScrollbarSpacing = 4;
    both.verticalScrollbarSpacing = 6;
    both.SetHorizontalScrollbar(&across.AddComponent<Scrollbar>());
    both.SetVerticalScrollbar(&down.AddComponent<Scrollbar>());
    Frames(3);
    EXPECT_EQ(port.GetRectTransform()->GetRect().size, (Vec2{374, 376}));
    EXPECT_EQ(port.GetRectTransform()->AnchoredPosition(), (Vec2{0, 0}));
    EXPECT_FLOAT_EQ(across.GetRectTransform()->GetRect().size.x, 374) << "short of the upright bar";
    EXPECT_FLOAT_EQ(down.GetRectTransform()->GetRect().size.y, 376) << "short of the lying bar";
    EXPECT_EQ(across.GetRectTransform()->AnchoredPosition(), Vec2(0, -190));
    EXPECT_EQ(down.GetRectTransform()->AnchoredPosition(), Vec2(190, 0));

    sheet.GetRectTransform()->SetSizeDelta({1200, 300});
    // as a size fitter on the content would, the change asks the view's layout again
    LayoutRebuilder::MarkLayoutForRebuild(*frame.GetRectTransform());
    Frames(3);
    EXPECT_FALSE(down.ActiveSelf());
    EXPECT_EQ(port.GetRectTransform()->GetRect().size, (Vec2{400, 376}));
    EXPECT_FLOAT_EQ(across.GetRectTransform()->GetRect().size.x, 400) << "the whole width";

    // And the other way: a sheet as narrow as the view needs the upright bar alone.
    sheet.GetRectTransform()->SetSizeDelta({300, 1200});
    LayoutRebuilder::MarkLayoutForRebuild(*frame.GetRectTransform());
    Frames(3);
    EXPECT_FALSE(across.ActiveSelf());
    EXPECT_TRUE(down.ActiveSelf());
    EXPECT_EQ(port.GetRectTransform()->GetRect().size, (Vec2{374, 400}));
    EXPECT_FLOAT_EQ(down.GetRectTransform()->GetRect().size.y, 400) << "the whole height";

    // A sheet that fits the full height but not what the lying bar leaves needs the upright bar too.
    sheet.GetRectTransform()->SetSizeDelta({1200, 390});
    LayoutRebuilder::MarkLayoutForRebuild(*frame.GetRectTransform());
    Frames(3);
    EXPECT_TRUE(down.ActiveSelf());
    EXPECT_EQ(port.GetRectTransform()->GetRect().size, (Vec2{374, 376}));
}

}  // namespace
}  // namespace Zestory

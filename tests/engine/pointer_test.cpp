#include <gtest/gtest.h>

#include "engine/input/pointer.h"
#include "engine_fixture.h"

namespace Zestory {
namespace {

std::vector<std::string> events;

struct Pressable : Component,
                   IPointerEnterHandler,
                   IPointerExitHandler,
                   IPointerDownHandler,
                   IPointerUpHandler,
                   IPointerClickHandler {
    void OnPointerEnter(PointerEventData&) override { Note("Enter"); }
    void OnPointerExit(PointerEventData&) override { Note("Exit"); }
    void OnPointerDown(PointerEventData&) override { Note("Down"); }
    void OnPointerUp(PointerEventData&) override { Note("Up"); }
    void OnPointerClick(PointerEventData&) override { Note("Click"); }
    void Note(const char* what) { events.push_back(Object().Name() + "." + what); }
};

struct Draggable : Component, IInitializePotentialDragHandler, IBeginDragHandler, IDragHandler, IEndDragHandler {
    void OnInitializePotentialDrag(PointerEventData&) override { Note("Potential"); }
    void OnBeginDrag(PointerEventData&) override { Note("Begin"); }
    void OnDrag(PointerEventData&) override { Note("Drag"); }
    void OnEndDrag(PointerEventData&) override { Note("End"); }
    void Note(const char* what) { events.push_back(Object().Name() + "." + what); }
};

// Axis-aligned screen rectangles, as a canvas would report them.
struct Boxes : HitTarget {
    struct Box {
        Vec2 min, max;
        SceneObject* object;
        int sortOrder;
    };
    std::vector<Box> boxes;
    void Raycast(const Vec2& p, std::vector<RaycastHit>& hits) override {
        int depth = 0;
        for (const Box& b : boxes) {
            ++depth;
            if (p.x < b.min.x || p.y < b.min.y || p.x > b.max.x || p.y > b.max.y) continue;
            RaycastHit hit;
            hit.object = Ref<SceneObject>(b.object);
            hit.sortOrder = b.sortOrder;
            hit.depth = depth;
            hits.push_back(hit);
        }
    }
};

struct Pointers : Testing::SceneFixture {
    EventSystem input{scene};
    Boxes boxes;
    SceneObject& list = scene.CreateObject("list");
    SceneObject& button = scene.CreateObject("button", &list);
    SceneObject& label = scene.CreateObject("label", &button);

    Pointers() {
        events.clear();
        input.AddTarget(boxes);
        list.AddComponent<Draggable>();
        button.AddComponent<Pressable>();
        // The label is drawn over the button; the list behind both.
        boxes.boxes = {
            {{0, 0}, {500, 500}, &list, 0}, {{100, 100}, {200, 150}, &button, 0}, {{110, 110}, {190, 140}, &label, 0}};
    }
    std::vector<std::string> Take() { return std::exchange(events, {}); }
};

using Events = std::vector<std::string>;

TEST_F(Pointers, APressAndReleaseOverAButtonClicksIt) {
    input.PointerDown(0, {150, 120});
    input.PointerUp(0, {152, 121});
    Frames(1);
    EXPECT_EQ(Take(), (Events{"button.Enter", "button.Down", "list.Potential", "button.Up", "button.Click"}))
        << "the hit label passes the events to its button";
}

// The wheel's turn reaches the scroll handler under the pointer and only that event: what the
// pointer does next carries no scroll.
TEST_F(Pointers, AWheelTurnIsTheScrollEventsAlone) {
    struct Wheeled : Component, IScrollHandler, IPointerClickHandler {
        std::vector<Vec2> seen;
        void OnScroll(PointerEventData& e) override { seen.push_back(e.scrollDelta); }
        void OnPointerClick(PointerEventData& e) override { seen.push_back(e.scrollDelta); }
    };
    auto& wheeled = list.AddComponent<Wheeled>();
    input.Scroll(0, {300, 300}, {0, -3});
    input.PointerDown(0, {300, 300});
    input.PointerUp(0, {300, 300});
    Frames(1);
    EXPECT_EQ(wheeled.seen, (std::vector<Vec2>{{0, -3}, {0, 0}}));
}

// The mouse moving in and out of nested objects enters and leaves only what it comes into or
// leaves: not the parent it stays over.
TEST_F(Pointers, HoveringEntersAndLeavesOnlyWhatChanges) {
    label.AddComponent<Pressable>();
    const struct {
        Vec2 at;
        Events told;
    } moves[] = {
        {{150, 120}, {"label.Enter", "button.Enter"}},
        {{150, 145}, {"label.Exit"}},
        {{150, 120}, {"label.Enter"}},
        {{300, 300}, {"label.Exit", "button.Exit"}},
        {{600, 600}, {}},
        {{150, 145}, {"button.Enter"}},
    };
    for (const auto& move : moves) {
        input.PointerMove(0, move.at);
        Frames(1);
        EXPECT_EQ(Take(), move.told) << move.at.x << ", " << move.at.y;
    }
}

TEST_F(Pointers, ReleasingElsewhereIsNoClick) {
    input.PointerDown(0, {150, 120});
    Frames(1);
    input.PointerMove(0, {150, 400});
    input.PointerUp(0, {150, 400});
    input.dragThreshold = 1000;
    Frames(1);
    EXPECT_EQ(Take(), (Events{"button.Enter", "button.Down", "list.Potential", "button.Exit", "button.Up"}));
}

TEST_F(Pointers, ADragPastTheThresholdTakesThePressFromTheButton) {
    input.dragThreshold = 10;
    input.PointerDown(1, {150, 120});
    input.PointerMove(1, {150, 125});
    Frames(1);
    EXPECT_EQ(Take(), (Events{"button.Enter", "button.Down", "list.Potential"})) << "5 pixels are no drag";
    input.PointerMove(1, {150, 135});
    input.PointerMove(1, {150, 160});
    input.PointerUp(1, {150, 160});
    Frames(1);
    EXPECT_EQ(Take(), (Events{"list.Begin", "button.Up", "list.Drag", "button.Exit", "list.Drag", "list.End"}));
}

// A tile that is pressed and dragged itself keeps its press through the drag: it is released
// when the finger lifts, and clicked if the finger lifts over it.
TEST_F(Pointers, DraggingWhatWasPressedKeepsThePressUntilTheFingerLifts) {
    SceneObject& tile = scene.CreateObject("tile");
    tile.AddComponent<Pressable>();
    tile.AddComponent<Draggable>();
    boxes.boxes.push_back({{600, 600}, {700, 700}, &tile, 0});
    input.dragThreshold = 10;
    input.PointerDown(0, {610, 610});
    input.PointerMove(0, {610, 640});
    Frames(1);
    EXPECT_EQ(Take(), (Events{"tile.Enter", "tile.Down", "tile.Potential", "tile.Begin", "tile.Drag"}));
    input.PointerUp(0, {610, 660});
    Frames(1);
    EXPECT_EQ(Take(), (Events{"tile.Up", "tile.Click", "tile.End"}));
}

TEST_F(Pointers, TheTopHitWinsAndDisabledHandlersAreSkipped) {
    SceneObject& overlay = scene.CreateObject("overlay");
    auto& blocker = overlay.AddComponent<Pressable>();
    boxes.boxes.push_back({{0, 0}, {1000, 1000}, &overlay, 5});
    input.PointerDown(0, {150, 120});
    input.PointerUp(0, {150, 120});
    Frames(1);
    EXPECT_EQ(Take(), (Events{"overlay.Enter", "overlay.Down", "overlay.Up", "overlay.Click"}));

    blocker.SetEnabled(false);
    input.PointerDown(0, {150, 120});
    input.PointerUp(0, {150, 120});
    Frames(1);
    EXPECT_EQ(Take(), Events{}) << "a covered control gets nothing, even from a disabled cover";

    overlay.SetActive(false);
    input.enabled = false;
    input.PointerDown(0, {150, 120});
    Frames(1);
    EXPECT_EQ(Take(), Events{});
    EXPECT_TRUE(input.PointerHeld(0)) << "polling goes on while dispatch is off";
}

TEST_F(Pointers, TheMouseIsTouchZeroWithPhases) {
    int released = 0;
    Trackable owner;
    input.PointerReleased.Add(owner, [&](const PointerEventData&) { ++released; });
    input.PointerMove(0, {10, 10});
    Frames(1);
    EXPECT_TRUE(input.Touches().empty()) << "a hovering mouse is no touch";
    input.PointerDown(0, {10, 10});
    Frames(1);
    ASSERT_EQ(input.Touches().size(), 1u);
    EXPECT_EQ(input.Touches()[0].pointerId, 0);
    EXPECT_EQ(input.Touches()[0].phase, TouchPhase::Began);
    EXPECT_TRUE(input.PointerPressedThisFrame(0));
    input.PointerMove(0, {20, 10});
    Frames(1);
    EXPECT_EQ(input.Touches()[0].phase, TouchPhase::Moved);
    EXPECT_EQ(input.Touches()[0].deltaPosition, (Vec2{10, 0}));
    Frames(1);
    EXPECT_EQ(input.Touches()[0].phase, TouchPhase::Stationary);
    EXPECT_FALSE(input.PointerPressedThisFrame(0));
    input.PointerUp(0, {20, 10});
    Frames(1);
    EXPECT_EQ(input.Touches()[0].phase, TouchPhase::Ended);
    EXPECT_TRUE(input.PointerReleasedThisFrame(0));
    EXPECT_EQ(released, 1);
    Frames(1);
    EXPECT_TRUE(input.Touches().empty());
    EXPECT_EQ(*input.PointerPosition(0), (Vec2{20, 10}));
}

// Two presses on one control within 0.3 s count as a double click; later, or on another object,
// the count starts again. A lifted finger hovers nothing, while the mouse stays where it is; and
// fingers are listed by their number.
TEST_F(Pointers, PressesCountTheirClicksAndALiftedFingerLeaves) {
    const auto countAfterPress = [&](int pointer, Vec2 at, Millis wait) {
        Frames(1, wait);
        input.PointerDown(pointer, at);
        Frames(1);
        const int count = input.LastEvent(pointer)->clickCount;
        input.PointerUp(pointer, at);
        Frames(1);
        return count;
    };
    EXPECT_EQ(countAfterPress(0, {150, 120}, Millis(0)), 1);
    EXPECT_EQ(countAfterPress(0, {150, 120}, Millis(100)), 2);
    EXPECT_EQ(countAfterPress(0, {150, 120}, Millis(100)), 3);
    EXPECT_EQ(countAfterPress(0, {150, 120}, Millis(400)), 1) << "too late";
    EXPECT_EQ(countAfterPress(0, {300, 300}, Millis(0)), 1) << "another object";
    Take();

    input.PointerDown(0, {150, 120});
    input.PointerUp(0, {150, 120});
    input.PointerDown(2, {150, 120});
    input.PointerUp(2, {150, 120});
    Frames(1);
    const Events seen = Take();
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "button.Exit"), 1) << "only the finger leaves";
    EXPECT_TRUE(input.IsPointerOverObject(0));

    input.PointerDown(3, {10, 10});
    input.PointerDown(1, {20, 20});
    Frames(1);
    ASSERT_EQ(input.Touches().size(), 2u);
    EXPECT_EQ(input.Touches()[0].pointerId, 1);
    EXPECT_EQ(input.Touches()[1].pointerId, 3);
    EXPECT_FALSE(input.PointerPressedThisFrame(7));
    EXPECT_FALSE(input.PointerHeld(7));
    EXPECT_FALSE(input.PointerPosition(7));
    EXPECT_EQ(input.LastEvent(7), nullptr);
}

// Of hits of one sorting order and depth, the nearest wins; a higher sorting order beats a
// nearer one, and a deeper one beats a shallower.
TEST_F(Pointers, TheNearestOfEqualHitsWinsAfterSortingOrderAndDepth) {
    struct Far : HitTarget {
        std::vector<RaycastHit> made;
        void Raycast(const Vec2&, std::vector<RaycastHit>& hits) override {
            hits.insert(hits.end(), made.begin(), made.end());
        }
    } far;
    input.AddTarget(far);
    boxes.boxes.clear();
    SceneObject& a = scene.CreateObject("a");
    SceneObject& b = scene.CreateObject("b");
    SceneObject& c = scene.CreateObject("c");
    const auto hit = [](SceneObject& o, int sortOrder, int depth, float distance) {
        RaycastHit h;
        h.object = Ref<SceneObject>(&o);
        h.sortOrder = sortOrder;
        h.depth = depth;
        h.distance = distance;
        return h;
    };
    const auto order = [&] {
        std::vector<std::string> names;
        for (const RaycastHit& h : input.RaycastAll({0, 0})) names.push_back(h.object->Name());
        return names;
    };
    far.made = {hit(a, 0, 0, 5), hit(b, 0, 0, 2), hit(c, 0, 0, 9)};
    EXPECT_EQ(order(), (std::vector<std::string>{"b", "a", "c"}));
    far.made = {hit(a, 0, 0, 5), hit(b, 1, 0, 9), hit(c, 0, 3, 9)};
    EXPECT_EQ(order(), (std::vector<std::string>{"b", "c", "a"}));
    input.RemoveTarget(far);
    EXPECT_TRUE(order().empty());
}

}  // namespace
}  // namespace Zestory

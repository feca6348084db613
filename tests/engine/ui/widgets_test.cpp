#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "engine/scene/fields.h"
#include "engine/text/text.h"
#include "engine/ui/canvas_fixture.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/recycling_list.h"
#include "engine/ui/selectable.h"
#include "support/log_guard.h"

namespace Zestory {
namespace {

using Widgets = Testing::CanvasFixture;

// A control takes each look as the pointer comes, presses, lets go and leaves, and the disabled one
// while it cannot be used; its colour fades to each over its fade time.
TEST_F(Widgets, AControlLooksAsThePointerComesPressesAndLeaves) {
    SceneObject& o = Rect("Button", {0, 0}, {100, 40});
    auto& image = o.AddComponent<UI::Image>();
    auto& button = o.AddComponent<Button>();
    button.colors.highlightedColor = {1, 1, 0, 1};
    button.colors.pressedColor = {0, 1, 0, 1};
    button.colors.disabledColor = {1, 0, 0, 1};
    button.colors.fadeDuration = 0;
    using S = Selectable::State;
    PointerEventData pointer;
    const struct {
        const char* what;
        std::function<void()> step;
        S state;
        Color tint;
    } steps[] = {
        {"comes", [&] { button.OnPointerEnter(pointer); }, S::Highlighted, {1, 1, 0, 1}},
        {"presses", [&] { button.OnPointerDown(pointer); }, S::Pressed, {0, 1, 0, 1}},
        {"lets go", [&] { button.OnPointerUp(pointer); }, S::Highlighted, {1, 1, 0, 1}},
        {"leaves", [&] { button.OnPointerExit(pointer); }, S::Normal, {1, 1, 1, 1}},
        {"presses unhovered", [&] { button.OnPointerDown(pointer); }, S::Pressed, {0, 1, 0, 1}},
        {"is disabled", [&] { button.SetInteractable(false); }, S::Disabled, {1, 0, 0, 1}},
        {"comes while disabled", [&] { button.OnPointerEnter(pointer); }, S::Disabled, {1, 0, 0, 1}},
        {"is enabled under the pointer", [&] { button.SetInteractable(true); }, S::Highlighted, {1, 1, 0, 1}},
    };
    for (const auto& step : steps) {
        step.step();
        EXPECT_EQ(button.CurrentState(), step.state) << step.what;
        EXPECT_EQ(image.Tint(), step.tint) << step.what;
    }

    button.colors.fadeDuration = 0.2f;
    button.OnPointerExit(pointer);
    Frames(1, Millis(100));
    EXPECT_NEAR(image.Tint().b, 0.5f, 0.05f) << "half-way back to white";
    Frames(2, Millis(100));
    EXPECT_EQ(image.Tint(), (Color{1, 1, 1, 1}));
}

// Every kind of control made unusable shows its disabled look from the moment it is switched on,
// whatever its fade time.
TEST_F(Widgets, EveryControlShowsItsLookAtOnceWhenSwitchedOn) {
    for (const char* kind : {"Button", "Toggle", "Slider", "Scrollbar"}) {
        SceneObject& made =
            FromTemplate(std::string("UI/Unusable") + kind,
                         std::string("RectTransform: {}\nImage: {}\n") + kind +
                             ": {interactable: false, colors: {disabledColor: '#FF0000', fadeDuration: 0.5}}\n");
        EXPECT_EQ(made.GetComponent<UI::Image>()->Tint(), (Color{1, 0, 0, 1})) << kind;
        EXPECT_EQ(made.GetComponent<Selectable>()->CurrentState(), Selectable::State::Disabled) << kind;
    }
}

// A control tints its target graphic, not its own, by its colour times the multiplier; a group
// above it that forbids use shows it disabled from the next frame; switched off, it gives its
// graphic the normal look back.
TEST_F(Widgets, AControlTintsItsTargetByTheMultiplierAndFollowsItsGroup) {
    SceneObject& panel = Rect("Panel", {0, 0}, {400, 400});
    auto& group = panel.AddComponent<CanvasGroup>();
    files.Write("UI/Tinted.yaml",
                "RectTransform: {sizeDelta: [100, 40]}\nImage: {}\nButton: {targetGraphic: Caption}\n"
                "Caption: {RectTransform: {}, Image: {}}\n");
    SceneObject* made = scene.Instantiate("UI/Tinted", &panel);
    ASSERT_NE(made, nullptr);
    const auto& own = *made->GetComponent<UI::Image>();
    const auto& target = *made->Find("Caption")->GetComponent<UI::Image>();
    auto& button = *made->GetComponent<Button>();
    button.colors.normalColor = {0.8f, 0.8f, 0.8f, 1};
    button.colors.highlightedColor = {1, 1, 0, 1};
    button.colors.disabledColor = {1, 0, 0, 1};
    button.colors.colorMultiplier = 0.5f;
    button.colors.fadeDuration = 0;
    PointerEventData pointer;
    button.OnPointerEnter(pointer);
    EXPECT_EQ(target.Tint(), (Color{0.5f, 0.5f, 0, 0.5f}));
    EXPECT_EQ(own.Tint(), (Color{1, 1, 1, 1})) << "not its own picture";

    group.interactable = false;
    Frames(1);
    EXPECT_EQ(button.CurrentState(), Selectable::State::Disabled);
    EXPECT_EQ(target.Tint(), (Color{0.5f, 0, 0, 0.5f}));
    group.interactable = true;
    Frames(1);
    EXPECT_EQ(button.CurrentState(), Selectable::State::Highlighted);

    button.SetEnabled(false);
    EXPECT_EQ(target.Tint(), (Color{0.4f, 0.4f, 0.4f, 0.5f})) << "the normal look";
    button.SetInteractable(false);
    button.SetInteractable(true);
    EXPECT_EQ(target.Tint(), (Color{0.4f, 0.4f, 0.4f, 0.5f})) << "switched off, it forgot the pointer";
    button.SetEnabled(true);
    EXPECT_EQ(button.CurrentState(), Selectable::State::Normal) << "the pointer is forgotten";
}

// A button presses, raising its event and calling its binding, only while it is enabled, active
// and usable.
TEST_F(Widgets, AButtonPressesOnlyWhileItCanBeUsed) {
    SceneObject& panel = Rect("Panel", {0, 0}, {400, 400});
    auto& group = panel.AddComponent<CanvasGroup>();
    SceneObject& o = Rect("Button", {0, 0}, {100, 40}, &panel);
    o.AddComponent<UI::Image>();
    auto& button = o.AddComponent<Button>();
    auto& counter = Rect("Counter", {0, 300}, {10, 10}).AddComponent<Button>();
    ASSERT_TRUE(button.onClick.Bind(counter, "Press"));
    int clicked = 0, called = 0;
    button.Clicked.Add(o, [&] { ++clicked; });
    counter.Clicked.Add(o, [&] { ++called; });
    Frames(1);
    Tap({0, 0});
    EXPECT_EQ(clicked, 1);
    EXPECT_EQ(called, 1) << "the binding";
    const std::pair<const char*, std::function<void(bool)>> blockers[] = {
        {"not interactable", [&](bool on) { button.SetInteractable(!on); }},
        {"in a group that forbids use", [&](bool on) { group.interactable = !on; }},
        {"disabled", [&](bool on) { button.SetEnabled(!on); }},
        {"inactive", [&](bool on) { o.SetActive(!on); }},
    };
    for (const auto& [what, block] : blockers) {
        block(true);
        button.Press();
        EXPECT_EQ(clicked, 1) << what;
        EXPECT_EQ(called, 1) << what;
        block(false);
    }
    button.Press();
    EXPECT_EQ(clicked, 2);
    EXPECT_EQ(called, 2);
}

// A toggle shows its graphic exactly while it is on, also when its group turns it off; one
// taken away while off the group's way comes back on and turns the others off.
TEST_F(Widgets, AToggleShowsItsGraphicWhileOnAndRejoinsItsGroup) {
    files.Write("UI/Tab.yaml",
                "RectTransform: {sizeDelta: [100, 100]}\nImage: {}\nToggle: {graphic: Check}\n"
                "Check: {RectTransform: {}, Image: {}}\n");
    SceneObject& groupObject = Rect("Tabs", {0, 0}, {600, 100});
    auto& group = groupObject.AddComponent<ToggleGroup>();
    SceneObject* first = scene.Instantiate("UI/Tab", &groupObject);
    SceneObject* second = scene.Instantiate("UI/Tab", &groupObject);
    ASSERT_TRUE(first && second);
    Toggle& a = *first->GetComponent<Toggle>();
    Toggle& b = *second->GetComponent<Toggle>();
    const Graphic& checkA = *first->Find("Check")->GetComponent<UI::Image>();
    const Graphic& checkB = *second->Find("Check")->GetComponent<UI::Image>();
    a.SetGroup(&group);
    b.SetGroup(&group);
    Frames(1);
    EXPECT_FALSE(checkA.IsEnabled()) << "off from the start";
    a.SetIsOn(true);
    EXPECT_TRUE(checkA.IsEnabled());
    b.SetIsOn(true);
    EXPECT_FALSE(checkA.IsEnabled()) << "turned off by the group";
    EXPECT_TRUE(checkB.IsEnabled());

    // Away from the group, a toggle is on its own; back, it is the one on.
    first->SetActive(false);
    a.SetIsOn(true);
    EXPECT_TRUE(b.IsOn());
    first->SetActive(true);
    EXPECT_TRUE(a.IsOn());
    EXPECT_FALSE(b.IsOn());
    EXPECT_FALSE(checkB.IsEnabled());
    EXPECT_EQ(group.ActiveToggle(), &a);
    // A toggle that is on, put in another group, turns that group's toggle off.
    auto& other = Rect("Other", {0, 300}, {10, 10}).AddComponent<ToggleGroup>();
    b.SetGroup(&other);
    b.SetIsOn(true);
    a.SetGroup(&other);
    EXPECT_TRUE(a.IsOn());
    EXPECT_FALSE(b.IsOn());
}

// Each direction fills from its own end and reads the pointer from it, along its own axis.
TEST_F(Widgets, ASliderFillsAndFollowsThePointerFromItsDirectionsEnd) {
    using D = SliderDirection;
    struct Case {
        D direction;
        int axis;
        Vec2 fill, handle;  // the fill's anchors and the handle's, along the axis, at a quarter
    };
    const Case cases[] = {
        {D::LeftToRight, 0, {0, 0.25f}, {0.25f, 0.25f}},
        {D::RightToLeft, 0, {0.75f, 1}, {0.75f, 0.75f}},
        {D::BottomToTop, 1, {0, 0.25f}, {0.25f, 0.25f}},
        {D::TopToBottom, 1, {0.75f, 1}, {0.75f, 0.75f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.direction));
        SceneObject& o = Rect("Slider", {0, 0}, {400, 400});
        o.AddComponent<UI::Image>();
        auto& slider = o.AddComponent<Slider>();
        slider.direction = c.direction;
        SceneObject& area = Rect("Area", {0, 0}, {400, 400}, &o);
        RectTransform& fill = *Rect("Fill", {0, 0}, {0, 0}, &area).GetRectTransform();
        fill.SetAnchors({0.1f, 0.1f}, {0.9f, 0.9f});
        RectTransform& handle = *Rect("Handle", {0, 0}, {20, 20}, &area).GetRectTransform();
        handle.SetAnchors({0.1f, 0.1f}, {0.9f, 0.9f});
        slider.SetFillRect(&fill);
        slider.SetHandleRect(&handle);
        slider.SetValue(0.25f);
        const int other = 1 - c.axis;
        EXPECT_FLOAT_EQ(fill.AnchorMin()[c.axis], c.fill.x);
        EXPECT_FLOAT_EQ(fill.AnchorMax()[c.axis], c.fill.y);
        EXPECT_FLOAT_EQ(handle.AnchorMin()[c.axis], c.handle.x);
        EXPECT_FLOAT_EQ(handle.AnchorMax()[c.axis], c.handle.y);
        EXPECT_FLOAT_EQ(fill.AnchorMin()[other], 0.1f) << "the other axis is left alone";
        EXPECT_FLOAT_EQ(handle.AnchorMax()[other], 0.9f);
        Frames(1);
        input.PointerDown(0, Screen({100, 100}));  // three quarters along either axis
        Frames(1);
        EXPECT_NEAR(slider.Value(), c.handle.x == 0.25f ? 0.75f : 0.25f, 1e-3f);
        input.PointerUp(0, Screen({100, 100}));
        Frames(1);

        slider.SetInteractable(false);
        slider.SetValue(0.5f);
        input.PointerDown(0, Screen({100, 100}));
        Frames(1);
        EXPECT_FLOAT_EQ(slider.Value(), 0.5f) << "not while it cannot be used";
        input.PointerUp(0, Screen({100, 100}));
        Frames(1);
        o.DestroyNow();
    }
}

// A slider whose limits changed while it was away is brought within them when it comes back,
// without telling anyone.
TEST_F(Widgets, ASliderComingBackKeepsItsValueWithinItsLimitsQuietly) {
    SceneObject& o = Rect("Slider", {0, 0}, {400, 40});
    auto& slider = o.AddComponent<Slider>();
    slider.SetValue(1);
    int told = 0;
    slider.ValueChanged.Add(o, [&](float) { ++told; });
    o.SetActive(false);
    slider.maxValue = 0.5f;
    o.SetActive(true);
    EXPECT_FLOAT_EQ(slider.Value(), 0.5f);
    EXPECT_EQ(told, 0);
    slider.SetValueWithoutNotify(0.2f);
    EXPECT_EQ(told, 0);
    slider.SetValue(0.2f);
    EXPECT_EQ(told, 0) << "the same value";
    slider.SetValue(0.3f);
    EXPECT_EQ(told, 1);
}

// A bar of steps snaps to them; its handle takes its share of the bar and travels the rest from
// its direction's end.
TEST_F(Widgets, AScrollbarSnapsToItsStepsAndPlacesItsHandle) {
    using D = SliderDirection;
    const std::pair<D, Vec2> cases[] = {
        {D::LeftToRight, {0.75f, 1}},
        {D::RightToLeft, {0, 0.25f}},
        {D::BottomToTop, {0.75f, 1}},
        {D::TopToBottom, {0, 0.25f}},
    };
    for (const auto& [direction, atEnd] : cases) {
        SCOPED_TRACE(int(direction));
        files.Write("UI/Steps.yaml",
                    "RectTransform: {sizeDelta: [400, 400]}\nImage: {}\n"
                    "Scrollbar: {handleRect: Handle, size: 0.25}\n"
                    "Handle: {RectTransform: {}, Image: {}}\n");
        SceneObject* made = scene.Instantiate("UI/Steps", &root);
        ASSERT_NE(made, nullptr);
        Scrollbar& bar = *made->GetComponent<Scrollbar>();
        const RectTransform& handle = *made->Find("Handle")->GetRectTransform();
        bar.direction = direction;
        const int axis = SliderAxis(direction);
        std::vector<float> told;
        bar.ValueChanged.Add(*made, [&](float v) { told.push_back(v); });
        bar.SetValue(1);
        EXPECT_FLOAT_EQ(handle.AnchorMin()[axis], atEnd.x);
        EXPECT_FLOAT_EQ(handle.AnchorMax()[axis], atEnd.y);
        bar.SetSize(2);
        EXPECT_FLOAT_EQ(bar.Size(), 1);
        EXPECT_FLOAT_EQ(handle.AnchorMin()[axis], 0) << "a handle as large as the bar";
        EXPECT_FLOAT_EQ(handle.AnchorMax()[axis], 1);

        bar.numberOfSteps = 5;
        for (const auto& [set, snapped] : {std::pair{0.3f, 0.25f}, std::pair{0.4f, 0.5f}, std::pair{0.9f, 1.0f}}) {
            bar.SetValue(set);
            EXPECT_FLOAT_EQ(bar.Value(), snapped) << set;
        }
        bar.SetValueWithoutNotify(0);
        EXPECT_EQ(told, (std::vector<float>{1, 0.25f, 0.5f, 1}));
        made->DestroyNow();
    }
}

TEST_F(Widgets, TogglesRaiseTheirChangeAlsoWhenSetFromCodeAndGroupsKeepOneOn) {
    SceneObject& groupObject = Rect("Tabs", {0, 0}, {600, 100});
    auto& group = groupObject.AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    std::vector<std::string> changes;
    for (int i = 0; i < 3; ++i) {
        SceneObject& o = Rect("Tab" + std::to_string(i), {float(i * 200 - 200), 0}, {180, 100}, &groupObject);
        o.AddComponent<UI::Image>();
        auto& t = o.AddComponent<Toggle>();
        t.SetGroup(&group);
        t.ValueChanged.Add(o, [&changes, i](bool on) { changes.push_back(std::to_string(i) + (on ? "+" : "-")); });
        toggles.push_back(&t);
    }
    Frames(1);
    toggles[0]->SetIsOn(true);
    EXPECT_EQ(changes, (std::vector<std::string>{"0+"}));
    Tap({200, 0});  // the third tab
    EXPECT_TRUE(toggles[2]->IsOn());
    EXPECT_FALSE(toggles[0]->IsOn());
    EXPECT_EQ(changes, (std::vector<std::string>{"0+", "0-", "2+"}));
    // Tapping the one that is on leaves it on: the group may not be all off.
    Tap({200, 0});
    EXPECT_TRUE(toggles[2]->IsOn());
    group.allowSwitchOff = true;
    Tap({200, 0});
    EXPECT_FALSE(group.AnyTogglesOn());
    toggles[1]->SetIsOnWithoutNotify(true);
    EXPECT_EQ(changes.back(), "2-");
    // A tab taken out of the group keeps its state when another one turns on.
    toggles[0]->SetGroup(nullptr);
    toggles[0]->SetIsOn(true);
    toggles[2]->SetIsOn(true);
    EXPECT_TRUE(toggles[0]->IsOn()) << "no longer in the group";
    EXPECT_FALSE(toggles[1]->IsOn());

    // Switched all off from code even where a player may not, and still not by a tap after.
    group.allowSwitchOff = false;
    group.SetAllTogglesOff(true);
    EXPECT_FALSE(group.AnyTogglesOn());
    EXPECT_EQ(changes.back(), "2-");
    EXPECT_FALSE(group.allowSwitchOff);
    Tap({200, 0});
    Tap({200, 0});
    EXPECT_TRUE(toggles[2]->IsOn());
}

TEST_F(Widgets, SlidersClampRoundAndFollowThePointer) {
    SceneObject& o = Rect("Volume", {0, 0}, {400, 40});
    o.AddComponent<UI::Image>();
    auto& slider = o.AddComponent<Slider>();
    SceneObject& area = Rect("FillArea", {0, 0}, {400, 40}, &o);
    SceneObject& fill = Rect("Fill", {0, 0}, {0, 0}, &area);
    fill.GetRectTransform()->SetAnchors({0, 0}, {0, 1});
    slider.SetFillRect(fill.GetRectTransform());
    SceneObject& handle = Rect("Handle", {0, 0}, {20, 40}, &area);
    slider.SetHandleRect(handle.GetRectTransform());
    float last = -1;
    slider.ValueChanged.Add(o, [&](float v) { last = v; });
    Frames(1);
    slider.SetValue(7);
    EXPECT_EQ(slider.Value(), 1);
    EXPECT_EQ(last, 1);
    EXPECT_EQ(fill.GetRectTransform()->AnchorMax().x, 1);

    input.PointerDown(0, Screen({100, 0}));  // three quarters along
    Frames(1);
    EXPECT_NEAR(slider.Value(), 0.75f, 1e-3f);
    EXPECT_NEAR(handle.GetRectTransform()->AnchorMin().x, 0.75f, 1e-3f) << "the handle follows the value";
    input.PointerMove(0, Screen({-100, 0}));
    Frames(1);
    EXPECT_NEAR(slider.Value(), 0.25f, 1e-3f);
    input.PointerUp(0, Screen({-100, 0}));
    Frames(1);

    slider.wholeNumbers = true;
    slider.maxValue = 10;
    slider.SetValue(3.4f);
    EXPECT_EQ(slider.Value(), 3);
    EXPECT_EQ(fill.GetRectTransform()->AnchorMax().x, 0.3f);

    // A track however narrow still follows the pointer.
    area.GetRectTransform()->SetSizeDelta({1, 40});
    slider.minValue = 0;
    slider.SetValue(0);
    input.PointerDown(0, Screen({100, 0}));
    Frames(1);
    EXPECT_EQ(slider.Value(), 10);
    input.PointerUp(0, Screen({100, 0}));
    Frames(1);

    // A bar of nothing to fill, such as a goal of 0, shows empty.
    slider.minValue = slider.maxValue = 5;
    slider.SetValue(5);
    EXPECT_EQ(slider.NormalizedValue(), 0);
    EXPECT_EQ(fill.GetRectTransform()->AnchorMax().x, 0);

    // With no handle the fill's area is the track; with neither, a press changes nothing.
    SceneObject& bar = Rect("Bar", {0, 300}, {400, 40});
    bar.AddComponent<UI::Image>();
    auto& plain = bar.AddComponent<Slider>();
    SceneObject& barArea = Rect("Area", {0, 0}, {400, 40}, &bar);
    SceneObject& barFill = Rect("Fill", {0, 0}, {0, 0}, &barArea);
    barFill.GetRectTransform()->SetAnchors({0, 0}, {0, 1});
    plain.SetFillRect(barFill.GetRectTransform());
    SceneObject& bare = Rect("Bare", {0, -300}, {400, 40});
    bare.AddComponent<UI::Image>();
    auto& nothing = bare.AddComponent<Slider>();
    nothing.SetValue(0.5f);
    Frames(1);
    for (const float y : {300.0f, -300.0f}) {
        input.PointerDown(0, Screen({100, y}));
        Frames(1);
        input.PointerUp(0, Screen({100, y}));
        Frames(1);
    }
    EXPECT_NEAR(plain.Value(), 0.75f, 1e-3f);
    EXPECT_NEAR(barFill.GetRectTransform()->AnchorMax().x, 0.75f, 1e-3f);
    EXPECT_EQ(nothing.Value(), 0.5f);
}

TEST_F(Widgets, AScrollbarTakesItsPlaceAndSizeFromItsTemplate) {
    files.Write("UI/Bar.yaml", "RectTransform: {}\nImage: {}\nScrollbar: {value: 0.25, size: 0.5, numberOfSteps: 0}\n");
    SceneObject* bar = scene.Instantiate("UI/Bar", &root);
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->GetComponent<Scrollbar>()->Value(), 0.25f);
    EXPECT_FLOAT_EQ(bar->GetComponent<Scrollbar>()->Size(), 0.5f);
    for (const auto& [set, kept] : {std::pair{1.5f, 1.0f}, std::pair{-0.5f, 0.0f}}) {
        bar->GetComponent<Scrollbar>()->SetValue(set);
        EXPECT_FLOAT_EQ(bar->GetComponent<Scrollbar>()->Value(), kept) << "between its ends";
    }
}

// A scrollbar's handle follows a drag, keeping where on it the drag began, within its ends; the
// reversed direction reads the value from the other end.
TEST_F(Widgets, AScrollbarsHandleFollowsADragKeepingWhereItBegan) {
    for (const char* direction : {"BottomToTop", "TopToBottom"}) {
        SCOPED_TRACE(direction);
        // A bar 400 high whose handle is a quarter of it: 300 to travel.
        const std::string path = std::string("UI/") + direction;
        files.Write(path + ".yaml", std::string("RectTransform: {sizeDelta: [40, 400]}\nImage: {}\n"
                                                "Scrollbar: {handleRect: Track/Handle, size: 0.25, direction: ") +
                                        direction +
                                        "}\n"
                                        "Track:\n"
                                        "  RectTransform: {anchorMin: [0, 0], anchorMax: [1, 1], sizeDelta: [0, 0]}\n"
                                        "  Handle: {RectTransform: {sizeDelta: [0, 0]}, Image: {}}\n");
        SceneObject* made = scene.Instantiate(path, &root);
        ASSERT_NE(made, nullptr);
        Scrollbar& bar = *made->GetComponent<Scrollbar>();
        const RectTransform& handle = *made->FindDeep("Handle")->GetRectTransform();
        Frames(1);
        const float up = std::string(direction) == "BottomToTop" ? 1 : -1;
        const float start = -150 * up;  // the handle's middle at value 0
        // The pointer goes along the bar from `from`, through each of `to` in turn (canvas units).
        const auto drag = [&](float from, std::initializer_list<float> to) {
            input.PointerDown(0, Screen({0, start + from * up}));
            Frames(1);
            for (const float y : to) {
                input.PointerMove(0, Screen({0, start + y * up}));
                Frames(1);
            }
        };
        const auto release = [&] {
            input.PointerUp(0, *input.PointerPosition(0));
            Frames(1);
        };
        // The drag begins 50 off the handle's middle, and the handle keeps that offset.
        drag(20, {50, 200});
        EXPECT_NEAR(bar.Value(), 0.5f, 1e-3f);
        const auto corners = handle.WorldCorners();
        EXPECT_NEAR((corners[0].y + corners[2].y) / 2, Screen({0, 0}).y, 0.5f) << "its middle in the middle";
        input.PointerMove(0, Screen({0, start + 900 * up}));
        Frames(1);
        EXPECT_FLOAT_EQ(bar.Value(), 1) << "no further than its end";
        release();

        bar.SetInteractable(false);
        bar.SetValue(0);
        drag(0, {50, 150});
        release();
        EXPECT_FLOAT_EQ(bar.Value(), 0) << "not while it cannot be used";
        made->DestroyNow();
    }
}

TEST_F(Widgets, TextBoxesTakeTypingWithinTheirLimitsAndShowItLiterally) {
    SceneObject& o = Rect("Name", {0, 0}, {400, 100});
    o.AddComponent<UI::Image>();
    SceneObject& label = Rect("Text", {0, 0}, {400, 100}, &o);
    Text& text = label.AddComponent<Text>();
    InputField& field = o.AddComponent<InputField>();
    field.SetTextComponent(&text);
    field.characterLimit = 8;
    field.onValidateInput = [](const std::string&, int, char32_t c) -> char32_t { return c == '!' ? 0 : c; };
    std::vector<std::string> submitted;
    field.Submitted.Add(o, [&](const std::string& s) { submitted.push_back(s); });
    Frames(1);

    field.Type("ignored");  // not focused yet
    EXPECT_EQ(field.GetText(), "");
    Tap({0, 0});
    ASSERT_TRUE(field.IsFocused());
    field.Type("<b>Chef!</b>zz");
    EXPECT_EQ(field.GetText(), "<b>Chef<");
    EXPECT_FALSE(text.richText);
    EXPECT_EQ(text.ParsedText().rfind("<b>Chef<", 0), 0u);  // shown as written (a caret may follow)
    field.PressKey({Key::Backspace});
    EXPECT_EQ(field.GetText(), "<b>Chef");
    field.PressKey({Key::Return});
    EXPECT_EQ(submitted, (std::vector<std::string>{"<b>Chef"}));
    EXPECT_FALSE(field.IsFocused());
    EXPECT_FALSE(field.WasCanceled());

    Tap({0, 0});
    field.SelectAll();
    field.Type("Bob");
    EXPECT_EQ(field.GetText(), "Bob");
    field.PressKey({Key::Escape});
    EXPECT_TRUE(field.WasCanceled());

    Tap({0, 0});
    Tap({0, 600});  // a tap elsewhere ends editing
    EXPECT_FALSE(field.IsFocused());
    // A tap on a button that hands the box the focus (a window that opens with it) leaves the
    // focus there.
    SceneObject& edit = Rect("Edit", {0, -300}, {200, 100});
    edit.AddComponent<UI::Image>();
    edit.AddComponent<Button>().Clicked.Add(edit, [&] { field.ActivateInputField(); });
    Tap({0, -300});
    EXPECT_TRUE(field.IsFocused());
    Tap({0, 600});
    EXPECT_FALSE(field.IsFocused());
    // A box of one character asks its check only while there is room.
    int asked = 0;
    field.onValidateInput = [&](const std::string&, int, char32_t c) -> char32_t {
        ++asked;
        return c;
    };
    field.characterLimit = 1;
    field.SetText("");
    field.ActivateInputField();
    field.Type("xyz");
    EXPECT_EQ(field.GetText(), "x");
    EXPECT_EQ(asked, 1);
    field.DeactivateInputField();
    field.characterLimit = 0;
    field.onValidateInput = nullptr;
    using Kind = InputField::ContentType;
    const struct {
        Kind kind;
        const char* typed;
        const char* kept;
        const char* shown;
    } kinds[] = {
        {Kind::IntegerNumber, "-10a-9.5", "-1095", "-1095"},
        {Kind::IntegerNumber, "1a-2", "12", "12"},
        {Kind::DecimalNumber, "-0,9.2-", "-0,92", "-0,92"},
        {Kind::DecimalNumber, "2x.5,-", "2.5", "2.5"},
        {Kind::Alphanumeric, "Az0Z9a/:`{@[ _é", "Az0Z9a", "Az0Z9a"},
        {Kind::Name, "Zoë O'Neil-2!", "Zoë O'Neil-", "Zoë O'Neil-"},
        {Kind::EmailAddress, "chef+1@pan.io <x>", "chef+1@pan.iox", "chef+1@pan.iox"},
        {Kind::Standard, "a b\x01~", "a b~", "a b~"},
        {Kind::Password, "s3 cr\tét", "s3 crét", "*******"},
    };
    for (const auto& k : kinds) {
        field.contentType = k.kind;
        field.SetText("");
        Tap({0, 0});
        field.Type(k.typed);
        EXPECT_EQ(field.GetText(), k.kept) << k.typed;
        Tap({0, 600});
        EXPECT_EQ(text.GetText(), k.shown) << k.typed;
    }
}

// A box from content shows its hint only while it is empty and not being typed in; a box of many
// lines takes Return as a new line and Ctrl+Return as the end, one of a single line drops the new
// lines of a text set on it; a text set longer than the limit is cut to it.
TEST_F(Widgets, ATextBoxShowsItsHintWhileEmptyAndKeepsItsLinesAndLimit) {
    files.Write("UI/Note.yaml", R"(
RectTransform: {sizeDelta: [400, 100]}
Image: {}
InputField: {textComponent: Typed, placeholder: Hint, text: Hi, characterLimit: 6, multiLine: true}
Typed: {RectTransform: {}, Text: {}}
Hint: {RectTransform: {}, Text: {text: Say something}}
)");
    SceneObject* made = scene.Instantiate("UI/Note", &root);
    ASSERT_NE(made, nullptr);
    InputField& field = *made->GetComponent<InputField>();
    Text& hint = *made->Find("Hint")->GetComponent<Text>();
    std::vector<std::string> submitted;
    field.Submitted.Add(*made, [&](const std::string& s) { submitted.push_back(s); });
    Frames(1);
    EXPECT_EQ(field.GetText(), "Hi");
    EXPECT_FALSE(hint.IsEnabled()) << "a text hides the hint";
    // A hint given in code is hidden at once beside a text, and shown once the box is empty.
    Text& late = Rect("Late", {0, 0}, {100, 40}, made).AddComponent<Text>();
    field.SetPlaceholder(&late);
    EXPECT_FALSE(late.IsEnabled());
    field.SetText("");
    EXPECT_TRUE(late.IsEnabled());
    field.SetText("Hi");
    field.SetPlaceholder(&hint);
    field.SetText("");
    EXPECT_TRUE(hint.IsEnabled());
    field.ActivateInputField();
    EXPECT_FALSE(hint.IsEnabled()) << "nor while being typed in";

    field.Type("ab");
    field.PressKey({Key::Return});
    field.Type("c");
    EXPECT_EQ(field.GetText(), "ab\nc");
    EXPECT_TRUE(submitted.empty());
    field.PressKey({Key::Return, true});
    EXPECT_EQ(submitted, std::vector<std::string>{"ab\nc"});
    EXPECT_FALSE(field.IsFocused());
    EXPECT_FALSE(hint.IsEnabled());

    field.SetText("1234567890");
    EXPECT_EQ(field.GetText(), "123456") << "cut to the limit";
    field.multiLine = false;
    field.SetText("one\ntwo");
    EXPECT_EQ(field.GetText(), "onetwo");
    field.ActivateInputField();
    field.Type("\x01\t");
    EXPECT_EQ(field.GetText(), "onetwo") << "no control characters";
}

// A box tells each change of its text, but not one set quietly, and the end of each edit; of two
// boxes of a scene only the last given the focus has it; one switched off or not usable takes no
// typing; Ctrl+A and Backspace empty it.
TEST_F(Widgets, ATextBoxTellsItsChangesAndKeepsTheFocusToItself) {
    const auto box = [&](const std::string& name, float y) -> InputField& {
        SceneObject& o = Rect(name, {0, y}, {400, 100});
        o.AddComponent<UI::Image>();
        Text& label = Rect("Text", {0, 0}, {400, 100}, &o).AddComponent<Text>();
        InputField& field = o.AddComponent<InputField>();
        field.SetTextComponent(&label);
        return field;
    };
    InputField& first = box("First", 0);
    InputField& second = box("Second", 300);
    std::vector<std::string> changes, ends;
    first.ValueChanged.Add(first, [&](const std::string& s) { changes.push_back(s); });
    first.EndEdit.Add(first, [&](const std::string& s) { ends.push_back(s); });
    Frames(1);
    first.SetTextWithoutNotify("quiet");
    first.SetText("Al");
    first.ActivateInputField();
    first.Type("f");
    EXPECT_EQ(changes, (std::vector<std::string>{"Al", "Alf"}));
    second.ActivateInputField();
    EXPECT_FALSE(first.IsFocused());
    EXPECT_TRUE(second.IsFocused());
    EXPECT_EQ(InputField::Focused(scene), &second);
    EXPECT_EQ(ends, std::vector<std::string>{"Alf"});

    first.ActivateInputField();
    first.PressKey({Key::A, true});
    first.PressKey({Key::Backspace});
    EXPECT_EQ(first.GetText(), "");
    first.Type("Bo");
    first.SetInteractable(false);
    first.Type("b");
    EXPECT_EQ(first.GetText(), "Bo") << "not while it cannot be used";
    first.SetInteractable(true);
    first.SetEnabled(false);
    EXPECT_FALSE(first.IsFocused()) << "switched off, it lets the focus go";
    EXPECT_EQ(ends.back(), "Bo");
    EXPECT_EQ(InputField::Focused(scene), nullptr);

    // A box of another scene keeps its own focus.
    Scene other(loop, resources);
    SceneObject& away = other.CreateObject("Away", nullptr, true);
    away.AddComponent<UI::Image>();
    InputField& elsewhere = away.AddComponent<InputField>();
    elsewhere.ActivateInputField();
    ASSERT_TRUE(elsewhere.IsFocused());
    second.ActivateInputField();
    EXPECT_TRUE(second.IsFocused());
    EXPECT_TRUE(elsewhere.IsFocused());
    EXPECT_EQ(InputField::Focused(other), &elsewhere);
}

// A focused box shows a caret after its text, which blinks every half second; unfocused, none.
TEST_F(Widgets, AFocusedTextBoxsCaretBlinksEveryHalfSecond) {
    SceneObject& o = Rect("Name", {0, 0}, {400, 100});
    o.AddComponent<UI::Image>();
    Text& text = Rect("Text", {0, 0}, {400, 100}, &o).AddComponent<Text>();
    InputField& field = o.AddComponent<InputField>();
    field.SetTextComponent(&text);
    field.SetText("Bob");
    Frames(1);
    EXPECT_EQ(text.GetText(), "Bob");
    field.ActivateInputField();
    EXPECT_EQ(text.GetText(), "Bob|");
    const std::pair<Millis, const char*> steps[] = {{Millis(100), "Bob|"},
                                                    {Millis(300), "Bob|"},
                                                    {Millis(100), "Bob"},
                                                    {Millis(400), "Bob"},
                                                    {Millis(100), "Bob|"}};
    for (const auto& [wait, shown] : steps) {
        Frames(1, wait);
        EXPECT_EQ(text.GetText(), shown) << wait.count();
    }
    field.DeactivateInputField();
    EXPECT_EQ(text.GetText(), "Bob");
}

TEST_F(Widgets, RecyclingListsKeepObjectsOnlyForRowsNearTheView) {
    files.Write("UI/Row.yaml", "RectTransform: {}\nImage: {}\n");
    SceneObject& view = Rect("View", {0, 0}, {400, 800});
    view.AddComponent<UI::Image>();
    auto& scroll = view.AddComponent<ScrollRect>();
    SceneObject& content = Rect("Content", {0, 0}, {400, 0}, &view);
    scroll.content = Ref<RectTransform>(*content.GetRectTransform());
    scroll.horizontal = false;
    auto& list = view.AddComponent<RecyclingList>();
    list.SetScrollRect(&scroll);
    list.SetItem(resources.LoadTemplate("UI/Row"));
    std::vector<int> bound;
    list.itemHeight = [](int i) { return i % 2 ? 200.0f : 100.0f; };
    list.bindItem = [&](SceneObject&, int i) { bound.push_back(i); };
    list.spacing = 10;
    list.SetCount(1000);
    Frames(1);
    EXPECT_NEAR(list.ContentHeight(), 500 * 100 + 500 * 200 + 999 * 10, 0.01f);
    EXPECT_EQ(list.FirstShown(), 0);
    // Rows 0 to 9 start within two views' height; row 10 starts just at it (5 pairs of 320).
    EXPECT_EQ(list.LastShown(), 9);
    const int shown = list.LastShown() - list.FirstShown() + 1;
    EXPECT_LT(shown, 30);
    EXPECT_EQ(content.ChildCount(), std::size_t(shown));
    EXPECT_FLOAT_EQ(list.ShownRow(1)->GetRectTransform()->Size().y, 200);

    list.ScrollTo(500);
    Frames(1);
    EXPECT_NE(list.ShownRow(500), nullptr);
    EXPECT_EQ(list.ShownRow(0), nullptr);
    // Scrolling away and back reuses the rows it has.
    const std::size_t made = content.ChildCount();
    list.ScrollTo(0);
    Frames(1);
    list.ScrollTo(500);
    Frames(1);
    EXPECT_EQ(content.ChildCount(), made);
    EXPECT_NE(std::find(bound.begin(), bound.end(), 500), bound.end());
    EXPECT_FLOAT_EQ(list.RowOffset(500), 250 * 100 + 250 * 200 + 500 * 10);
    // Scrolled to where it stands, it binds no row again, the last one in view neither.
    bound.clear();
    list.ScrollTo(500);
    Frames(1);
    EXPECT_TRUE(bound.empty()) << bound.front();

    // A refresh binds the rows in view again, to show what changed in them.
    bound.clear();
    list.Refresh();
    EXPECT_NE(std::find(bound.begin(), bound.end(), 500), bound.end());

    // Scrolled to the last row, the content stops with its end at the view's bottom.
    list.ScrollTo(999);
    Frames(1);
    EXPECT_NEAR(content.GetRectTransform()->AnchoredPosition().y, list.ContentHeight() - 800, 0.01f);
    EXPECT_EQ(list.LastShown(), 999);
    EXPECT_NE(list.ShownRow(999), nullptr);
    // Fewer rows: those past the new end are let go, and those left are shown.
    list.SetCount(3);
    list.ScrollTo(0);
    Frames(1);
    EXPECT_EQ(list.LastShown(), 2);
    std::size_t active = 0;
    for (std::size_t i = 0; i < content.ChildCount(); ++i) active += content.GetChild(i).ActiveSelf() ? 1 : 0;
    EXPECT_EQ(active, 3u);
    EXPECT_EQ(list.ShownRow(500), nullptr);
    list.SetCount(1000);

    // The content hangs from the view's top, across its width: a wider view, a wider content.
    const RectTransform& rect = *content.GetRectTransform();
    const float width = rect.GetRect().size.x;
    view.GetRectTransform()->SetSizeDelta({600, 800});
    EXPECT_FLOAT_EQ(rect.GetRect().size.x, width + 200);
    EXPECT_NEAR(rect.GetRect().size.y, list.ContentHeight(), 0.01f) << "as tall as its rows";
    EXPECT_EQ(rect.Pivot(), Vec2(0.5f, 1));
}

// A list from content pads its rows inside the content and takes its rows' height when none is
// given in code; a row asked to be shorter than nothing is nothing tall; a list with no row
// template shows no rows and counts them still.
TEST_F(Widgets, ARecyclingListFromContentPadsItsRowsOfTheDefaultHeight) {
    files.Write("UI/Row.yaml", "RectTransform: {}\nImage: {}\n");
    files.Write("UI/List.yaml",
                "RectTransform: {sizeDelta: [400, 800]}\nImage: {}\n"
                "ScrollRect: {content: Content, horizontal: false}\n"
                "RecyclingList: {scrollRect: ., item: UI/Row, spacing: 5, "
                "padding: {left: 10, right: 30, top: 20, bottom: 40}, defaultItemHeight: 50}\n"
                "Content: {RectTransform: {sizeDelta: [0, 0]}}\n");
    SceneObject* made = scene.Instantiate("UI/List", &root);
    ASSERT_NE(made, nullptr);
    auto& list = *made->GetComponent<RecyclingList>();
    list.SetCount(3);
    Frames(1);
    EXPECT_FLOAT_EQ(list.ContentHeight(), 20 + 3 * 50 + 2 * 5 + 40);
    EXPECT_EQ(list.LastShown(), 2);
    for (int i = 0; i < 3; ++i) {
        const RectTransform& rect = *list.ShownRow(i)->GetRectTransform();
        EXPECT_FLOAT_EQ(rect.Size().x, 400 - 40) << i;
        EXPECT_FLOAT_EQ(rect.Size().y, 50) << i;
        EXPECT_FLOAT_EQ(rect.AnchoredPosition().x, (10 - 30) * 0.5f) << i;
        EXPECT_FLOAT_EQ(rect.AnchoredPosition().y, -(20 + 55 * i)) << i;
        // Where it stands in the content: its top that far below the content's top.
        const RectTransform& content = *list.ShownRow(i)->Parent()->GetRectTransform();
        const Mat4 toContent = content.WorldToLocal();
        const float top = content.GetRect().Max().y;
        const auto corners = rect.WorldCorners();
        EXPECT_NEAR(top - (toContent * Vec4(corners[1], 1)).y, 20 + 55 * i, 1e-3f) << i;
        EXPECT_NEAR(top - (toContent * Vec4(corners[0], 1)).y, 20 + 55 * i + 50, 1e-3f) << i;
    }

    list.itemHeight = [](int i) { return i == 1 ? -30.0f : 50.0f; };
    list.Refresh();
    EXPECT_FLOAT_EQ(list.RowOffset(2), 20 + 50 + 5 + 0 + 5);

    list.itemHeight = nullptr;
    list.SetItem(nullptr);
    list.SetCount(10);
    Frames(1);
    EXPECT_FLOAT_EQ(list.ContentHeight(), 20 + 10 * 50 + 9 * 5 + 40);
    EXPECT_EQ(list.ShownRow(5), nullptr) << "no template, no row";
}

struct ShopWindow : Component {
    int bought = 0;
    std::string lastTab;
    void BuyAll() { ++bought; }
    void Describe(Fields& fields) override {
        Component::Describe(fields);
        fields.Operation("BuyAll", &ShopWindow::BuyAll);
    }
};
ZESTORY_COMPONENT(ShopWindow);

// Every kind a template may name for a picture or a text box reads as that kind.
TEST_F(Widgets, TemplatesNameEveryKindOfPictureAndTextBox) {
    int made = 0;
    const auto read = [&](const std::string& component) -> SceneObject& {
        const std::string path = "UI/Kind" + std::to_string(made++);
        files.Write(path + ".yaml", "RectTransform: {}\n" + component + "\n");
        SceneObject* object = scene.Instantiate(path, &root);
        if (!object) throw std::runtime_error("not read: " + component);
        return *object;
    };
    const char* types[] = {"Simple", "Sliced", "Tiled", "Filled"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(int(read(std::string("Image: {type: ") + types[i] + "}").GetComponent<UI::Image>()->type), i)
            << types[i];
    const char* fills[] = {"Horizontal", "Vertical", "Radial90", "Radial180", "Radial360"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(int(read(std::string("Image: {fillMethod: ") + fills[i] + "}").GetComponent<UI::Image>()->fillMethod),
                  i)
            << fills[i];
    const char* contents[] = {"Standard", "IntegerNumber", "DecimalNumber", "Alphanumeric",
                              "Name",     "EmailAddress",  "Password"};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(int(read(std::string("InputField: {textComponent: Caption, contentType: ") + contents[i] +
                           "}\nCaption: {RectTransform: {}, Text: {}}")
                          .GetComponent<InputField>()
                          ->contentType),
                  i)
            << contents[i];
}

// Every field of a control that content sets reaches it: a button's use and colours, a toggle's
// state, graphic, group and binding, a group's switching off, a slider's limits, rounding,
// direction, value and rects.
TEST_F(Widgets, TemplatesSetEveryFieldOfTheControls) {
    files.Write("UI/Controls.yaml", R"(
RectTransform: {}
ShopWindow: {}
Tabs: {RectTransform: {}, ToggleGroup: {allowSwitchOff: true}}
Go:
  RectTransform: {}
  Image: {}
  Button: {interactable: false, colors: {normalColor: '#FF0000', highlightedColor: '#00FF00', pressedColor: '#0000FF', disabledColor: '#808080', colorMultiplier: 2, fadeDuration: 0.5}}
On:
  RectTransform: {}
  Image: {}
  Toggle: {isOn: true, graphic: On/Check, group: Tabs, onValueChanged: ShopWindow.BuyAll}
  Check: {RectTransform: {}, Image: {}}
Off:
  RectTransform: {}
  Image: {}
  Toggle: {graphic: Off/Check, group: Tabs}
  Check: {RectTransform: {}, Image: {}}
Volume:
  RectTransform: {}
  Slider: {minValue: 2, maxValue: 8, wholeNumbers: true, direction: TopToBottom, value: 3.6, fillRect: Volume/Fill, handleRect: Volume/Handle}
  Fill: {RectTransform: {}}
  Handle: {RectTransform: {}}
)");
    SceneObject* made = scene.Instantiate("UI/Controls", &root);
    ASSERT_NE(made, nullptr);
    const Button& go = *made->Find("Go")->GetComponent<Button>();
    EXPECT_FALSE(go.Interactable());
    EXPECT_EQ(go.colors.normalColor, (Color{1, 0, 0, 1}));
    EXPECT_EQ(go.colors.highlightedColor, (Color{0, 1, 0, 1}));
    EXPECT_EQ(go.colors.pressedColor, (Color{0, 0, 1, 1}));
    EXPECT_NEAR(go.colors.disabledColor.r, 128.0f / 255, 1e-3f);
    EXPECT_FLOAT_EQ(go.colors.colorMultiplier, 2);
    EXPECT_FLOAT_EQ(go.colors.fadeDuration, 0.5f);

    Toggle& on = *made->Find("On")->GetComponent<Toggle>();
    const Toggle& off = *made->Find("Off")->GetComponent<Toggle>();
    const ToggleGroup* tabs = made->Find("Tabs")->GetComponent<ToggleGroup>();
    EXPECT_TRUE(on.IsOn());
    EXPECT_FALSE(off.IsOn());
    EXPECT_EQ(on.Group(), tabs);
    EXPECT_EQ(off.Group(), tabs);
    EXPECT_TRUE(made->Find("On/Check")->GetComponent<UI::Image>()->IsEnabled());
    EXPECT_FALSE(made->Find("Off/Check")->GetComponent<UI::Image>()->IsEnabled());
    on.SetIsOn(false);
    EXPECT_FALSE(on.IsOn()) << "the group lets its last toggle go off";
    EXPECT_EQ(made->GetComponent<ShopWindow>()->bought, 1) << "the toggle's binding";

    const Slider& volume = *made->Find("Volume")->GetComponent<Slider>();
    EXPECT_FLOAT_EQ(volume.minValue, 2);
    EXPECT_FLOAT_EQ(volume.maxValue, 8);
    EXPECT_TRUE(volume.wholeNumbers);
    EXPECT_EQ(volume.direction, SliderDirection::TopToBottom);
    EXPECT_FLOAT_EQ(volume.Value(), 4) << "3.6 rounded";
    const RectTransform& fill = *made->Find("Volume/Fill")->GetRectTransform();
    EXPECT_NEAR(fill.AnchorMin().y, 2.0f / 3, 1e-5f) << "a third filled, from the top";
    EXPECT_FLOAT_EQ(fill.AnchorMax().y, 1);
    EXPECT_NEAR(made->Find("Volume/Handle")->GetRectTransform()->AnchorMin().y, 2.0f / 3, 1e-5f);
}

TEST_F(Widgets, TemplatesBindButtonsToOperationsByName) {
    files.Write("UI/Icons/Burger.emoji", "\U0001F354");
    files.Write("UI/Shop.yaml", R"(
RectTransform: {anchorMin: [0, 0], anchorMax: [1, 1], sizeDelta: [0, 0]}
ShopWindow: {}
Icon: {RectTransform: {sizeDelta: [160, 160]}, Image: {sprite: UI/Icons/Burger, preserveAspect: true}}
Buy:
  RectTransform: {anchorMin: [0.5, 0], anchorMax: [0.5, 0], anchoredPosition: [0, 120], sizeDelta: [600, 160]}
  Image: {type: Sliced, color: '#4CC85A'}
  Button: {onClick: ShopWindow.BuyAll, colors: {pressedColor: '#C8C8C8'}, targetGraphic: Buy/Caption}
  Caption: {RectTransform: {anchorMin: [0, 0], anchorMax: [1, 1], sizeDelta: [0, 0]}, Text: {text: Buy all, alignment: MiddleCenter}}
)");
    SceneObject* shop = scene.Instantiate("UI/Shop", &root);
    ASSERT_NE(shop, nullptr);
    Frames(1);
    const auto* icon = shop->Find("Icon")->GetComponent<UI::Image>();
    ASSERT_NE(icon->GetSprite(), nullptr);
    EXPECT_NE(icon->MainTexture(), nullptr);
    Tap({0, -960 + 120});
    EXPECT_EQ(shop->GetComponent<ShopWindow>()->bought, 1);
    const auto& binding = shop->Find("Buy")->GetComponent<Button>()->onClick;
    EXPECT_EQ(binding.ComponentName() + "." + binding.OperationName(), "ShopWindow.BuyAll");
    EXPECT_EQ(shop->Find("Buy")->GetComponent<Button>()->TargetGraphic(),
              shop->Find("Buy/Caption")->GetComponent<Text>())
        << "the caption takes the pressed tint";

    files.Write("UI/Broken.yaml", "RectTransform: {}\nImage: {type: Stretchy}\n");
    Testing::ExpectLogError guard("Broken.yaml:2");
    EXPECT_EQ(scene.Instantiate("UI/Broken", &root), nullptr);
}

}  // namespace
}  // namespace Zestory

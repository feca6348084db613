#include <gtest/gtest.h>

#include <functional>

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
    field.characterLimit = 0;
    field.onValidateInput = nullptr;
    using Kind = InputField::ContentType;
    const struct {
        Kind kind;
        const char* typed;
        const char* kept;
        const char* shown;
    } kinds[] = {
        {Kind::IntegerNumber, "-12a-3.5", "-1235", "-1235"},
        {Kind::DecimalNumber, "-1,5.2-", "-1,52", "-1,52"},
        {Kind::Alphanumeric, "Ab1 _é9", "Ab19", "Ab19"},
        {Kind::Name, "Zoë O'Neil-2!", "Zoë O'Neil-", "Zoë O'Neil-"},
        {Kind::EmailAddress, "chef+1@pan.io <x>", "chef+1@pan.iox", "chef+1@pan.iox"},
        {Kind::Password, "s3cr\tét", "s3crét", "******"},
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

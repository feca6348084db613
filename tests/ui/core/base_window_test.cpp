/*
 * Builds small windows, panels and popups from YAML templates and checks how they sort, animate,
 * close, scale to fit and react to input. The fixture writes the config and the shared templates
 * first and then calls Build, so each of its tests starts from the same loaded screens. Tests
 * either go through ui, which holds one window per type, or instantiate a template under root and
 * call Init themselves. Closes are read from the closed counter, and animations are moved on with
 * Frames or, for the slow animator, by calling the callback it stored.
 */
#include <gtest/gtest.h>

#include "support/log_guard.h"
#include "ui/core/window_animator.h"
#include "ui/ui_fixture.h"

namespace Zestory {
namespace {

struct PlainWindow : Testing::Counting<BaseWindow> {};
struct PlainPanel : Testing::Counting<BasePanel> {};
// Two separate types, because a second window of a type that is already loaded is not taken in.
// The stacking test needs two popups loaded side by side.
struct LowerPopup : Testing::Counting<BaseWindow> {};
struct UpperPopup : Testing::Counting<BaseWindow> {};
// Holds its close until told to finish.
class SlowAnimator : public WindowAnimator {
public:
    int opens = 0, closes = 0;
    // The window's own continuation. It is set once CloseAnimation has run, and the window stays
    // active until a test calls it.
    Callback<> pending;
    void OpenAnimation() override { ++opens; }
    void CloseAnimation(Callback<> end) override {
        ++closes;
        pending = std::move(end);
    }
};
// The templates name these classes as components, as in "SlowAnimator: {}". Each type declared
// above has its entry here.
ZESTORY_COMPONENT(PlainWindow);
ZESTORY_COMPONENT(PlainPanel);
ZESTORY_COMPONENT(LowerPopup);
ZESTORY_COMPONENT(UpperPopup);
ZESTORY_COMPONENT(SlowAnimator);

struct Windows : Testing::UiFixture {
    void SetUp() override {
        // The popup test measures these two values: the overshoot gives its expected peak of 1.08
        // and the duration its check at 0.3 s. Change them together with those numbers.
        files.Write("ui/Configs/WindowsConfig.yaml",
                    "asset: WindowsConfig\nPopupAnimator: {OpenOvershoot: 1.5, OpenDuration: 0.4}\n");
        // Two nested canvases with offsets of opposite sign, so that one must land above the
        // window's order and the other below it. SlowAnimator sits on the window's own object,
        // where "animator: ." points.
        files.Write(
            "Plain.yaml",
            ScreenTemplate("PlainWindow", "{animator: .}") +
                "SlowAnimator: {}\n"
                "Sparks: {RectTransform: {}, Canvas: {}, NestedCanvasSortingOrderSetter: {canvas: Sparks, offset: 5}}\n"
                "Under: {RectTransform: {}, Canvas: {}, NestedCanvasSortingOrderSetter: {canvas: Under, offset: "
                "-1}}\n");
        // Uses the same window type as Plain.yaml, so the popup test has to instantiate it
        // directly. The setter with offset 7 sits on the window's own object on purpose: it must
        // not shift the window's order.
        files.Write("Popup.yaml", ScreenTemplate("PlainWindow", "{animator: .}") +
                                      "NestedCanvasSortingOrderSetter: {canvas: ., offset: 7}\n"
                                      "PopupWindowAnimator: {contentCanvasGroup: Content, backgroundImage: Dim}\n"
                                      "Dim: {RectTransform: {}, Image: {color: '#00000099'}}\n"
                                      "Content: {RectTransform: {}, CanvasGroup: {}}\n");
        // Has no Canvas, which is what makes SetZOffset log its error in the panel test.
        files.Write("Bare.yaml", "RectTransform: {}\nPlainPanel: {}\n");
        Build({"Plain", "Bare"});
    }
};

TEST_F(Windows, ADepthSetsTheCanvasOrderAndEveryChildSortingElementBesideIt) {
    auto& window = *ui->GetWindow<PlainWindow>();
    window.SetZOffset(-4000);
    EXPECT_EQ(window.GetTransform().LocalPosition().z, -4000);
    // The order is the negated depth: z = -4000 gives 4000, and the children get 4000 + 5 = 4005
    // and 4000 - 1 = 3999.
    EXPECT_EQ(Testing::SortingOrder(window), 4000);
    EXPECT_EQ(root->Find("Windows/Plain/Sparks")->GetComponent<Canvas>()->sortingOrder, 4005);
    EXPECT_EQ(root->Find("Windows/Plain/Under")->GetComponent<Canvas>()->sortingOrder, 3999);
}

// Particles, sorting groups and labels on a canvas of their own each land at the window's order
// plus their offset, and follow every later order.
TEST_F(Windows, EachKindOfSortingElementFollowsTheWindowAtItsOffset) {
    // Sparks and Group start at order 1, which the first SetSortingOrder must overwrite. Smoke has
    // no ParticleRenderer entry and no expectation of its own; it is there so that its setter runs
    // too. The label's setter points at Words, but the order is expected on the canvas of Label,
    // the parent of that text.
    files.Write("Layers.yaml",
                ScreenTemplate("PlainWindow") +
                    "Sparks: {ParticleSystem: {}, ParticleRenderer: {sortingOrder: 1},\n"
                    "         ParticlesSortingOrderSetter: {particles: Sparks, offset: 3}}\n"
                    "Smoke: {ParticleSystem: {}, ParticlesSortingOrderSetter: {particles: Smoke, offset: 4}}\n"
                    "Group: {SortingGroup: {sortingOrder: 1}, SortingGroupSortingOrderSetter: {group: Group, "
                    "offset: -2}}\n"
                    "Label:\n"
                    "  RectTransform: {}\n"
                    "  Canvas: {overrideSorting: true}\n"
                    "  RichTextSortingOrderSetter: {text: Label/Words, offset: 9}\n"
                    "  Words: {RectTransform: {}, Text: {}}\n");
    SceneObject& layers = *scene.Instantiate("Layers", root);
    auto& window = *layers.GetComponent<PlainWindow>();
    window.Init(Callback<>([&] { window.Show(false); }));
    const auto particles = [&] { return layers.Find("Sparks")->GetComponent<ParticleRenderer>()->sortingOrder; };
    const auto group = [&] { return layers.Find("Group")->GetComponent<SortingGroup>()->SortingOrder(); };
    const auto label = [&] { return layers.Find("Label")->GetComponent<Canvas>()->sortingOrder; };
    // Two orders show that an offset is added to the window's new order and not to the element's
    // last value: Sparks goes to 103 and then 253, Group to 98 and 248, Label to 109 and 259.
    for (int order : {100, 250}) {
        SCOPED_TRACE(order);
        window.SetSortingOrder(order);
        EXPECT_EQ(Testing::SortingOrder(window), order);
        EXPECT_EQ(particles(), order + 3);
        EXPECT_EQ(group(), order - 2);
        EXPECT_EQ(label(), order + 9);
    }
}

TEST_F(Windows, ASecondCloseWhileTheCloseAnimationRunsDoesNothing) {
    auto& window = *ui->ShowWindow<PlainWindow>();
    auto& animator = *window.Object().GetComponent<SlowAnimator>();
    EXPECT_EQ(animator.opens, 1);
    window.Close(true);
    window.Close(true);
    EXPECT_EQ(animator.closes, 1);
    EXPECT_TRUE(window.IsActive());
    // The close is counted while the animation is still running, so closed is already 1 although
    // the window is active.
    EXPECT_EQ(window.closed, 1);
    // Ends the held animation by hand; only this call hides the window.
    animator.pending();
    EXPECT_FALSE(window.IsActive());
    // A close without animation hides at once.
    ui->ShowWindow<PlainWindow>();
    window.Close();
    EXPECT_FALSE(window.IsActive());
    EXPECT_EQ(animator.closes, 1);
}

TEST_F(Windows, ThePopupScalesItsContentInAndHidesAtOnce) {
    ui->AddResource(resources.LoadTemplate("Popup"));
    // Replaces nothing: a window of that type is loaded already.
    EXPECT_EQ(ui->GetWindow<PlainWindow>()->Object().Name(), "Plain");

    SceneObject& popup = *scene.Instantiate("Popup", root);
    auto& window = *popup.GetComponent<PlainWindow>();
    window.Init(Callback<>([&] { window.Show(false); }));
    // A sorting-order element on the window's own object is left alone.
    window.SetSortingOrder(100);
    // 100 and not 107, although the object carries a setter with offset 7.
    EXPECT_EQ(popup.GetComponent<Canvas>()->sortingOrder, 100);

    Transform& content = popup.Find("Content")->GetTransform();
    auto& dim = *popup.Find("Dim")->GetComponent<UI::Image>();
    // Opened again, it grows from nothing again, as the first time.
    for (int open = 1; open <= 2; ++open) {
        SCOPED_TRACE(open);
        window.Show(true);
        EXPECT_EQ(content.LocalScale().x, 0);
        EXPECT_EQ(dim.GetColor().a, 0);
        // The start values lie outside what the animation reaches, so the first frame replaces
        // both extremes.
        float smallest = 2, largest = 0, atThreeTenths = 0;
        for (int i = 1; i <= 30; ++i) {
            Frames(1);
            smallest = std::min(smallest, content.LocalScale().x);
            largest = std::max(largest, content.LocalScale().x);
            if (i == 19) atThreeTenths = content.LocalScale().x;
        }
        // The extremes are sampled after each frame, so the scale of 0 checked before the loop
        // does not count here. The first frames themselves must still be small.
        EXPECT_LT(smallest, 0.5f);  // grown from nothing
        // The configured overshoot of 1.5 peaks 8 % past the rest size, and the configured 0.4 s are
        // not over at 0.3 s.
        EXPECT_NEAR(largest, 1.08f, 0.01f);
        // A back ease-out with overshoot s peaks at 4s³ / (27(s + 1)²) past the end, which is 13.5
        // / 168.75 = 0.08 for s = 1.5. This sample comes after the peak, while the content is
        // still settling; a shorter duration would already have it at 1.
        EXPECT_GT(atThreeTenths, 1.02f);
        EXPECT_NEAR(content.LocalScale().x, 1, 1e-4f);
        // The image's own alpha from the template is the target: 0x99 / 255 = 0.6.
        EXPECT_NEAR(dim.GetColor().a, 0.6f, 0.01f);

        window.Close(true);
        // No frame runs between Close and this check, so the popup animator must call its end
        // callback at once, even when asked to animate.
        EXPECT_FALSE(window.IsActive());
        // Each pass adds exactly one close, and nothing before the loop may have added any.
        EXPECT_EQ(window.closed, open);
    }
}

TEST_F(Windows, APopupTooLargeForTheCanvasRestsSmallerWithItsCloseButtonInside) {
    // The expected scale is the room from the canvas centre to its edge, less the margin of 24,
    // divided by the content's reach from its centre, and never above 1. In the third case the
    // width decides: (489 - 24) / (460 + 32) = 0.945. In the last the height does: (831 - 24) /
    // (780 + 36) = 0.989. The first has 516 units for a reach of 492 and stays at 1.
    struct Case {
        Vec2 canvas, content;
        bool closeButton;
        float scale;
    };
    // The close button's centre sits 24 units in from the content's top right corner, so it
    // reaches 32 units past the side and 36 past the top.
    const Case cases[] = {
        {{1080, 1920}, {920, 900}, true, 1},
        {{978, 2118}, {1000, 900}, false, (489 - 24) / 500.0f},
        {{978, 2118}, {920, 900}, true, (489 - 24) / 492.0f},
        {{1247, 1662}, {920, 1640}, false, (831 - 24) / 820.0f},
        {{1247, 1662}, {920, 1560}, true, (831 - 24) / (780 + 36.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.content.x << "x" << c.content.y << " in " << c.canvas.x);
        SceneObject& window = scene.CreateObject("Window", nullptr, true);
        window.GetRectTransform()->SetSizeDelta(c.canvas);
        SceneObject& content = scene.CreateObject("Content", &window, true);
        content.GetRectTransform()->SetSizeDelta(c.content);
        SceneObject& close = scene.CreateObject("Close", &content, true);
        RectTransform& button = *close.GetRectTransform();
        // Anchored to the top right corner, so the overhang is half the button's size less 24: 56
        // - 24 = 32 sideways and 60 - 24 = 36 upwards.
        button.SetAnchors({1, 1}, {1, 1});
        button.SetSizeDelta({112, 120});
        button.SetAnchoredPosition({-24, -24});
        // An inactive button must not count. In the second case it would lower the result from 465
        // / 500 = 0.93 to 465 / 532 = 0.874.
        close.SetActive(c.closeButton);
        EXPECT_NEAR(PopupWindowAnimator::FitScale(*content.GetRectTransform(), 24), c.scale, 1e-4f);
        window.Destroy();
    }
}

TEST_F(Windows, APanelHiddenAgainStillClosesAndOneWithoutCanvasSaysSo) {
    ui->AddResource(resources.LoadTemplate("Bare"));
    ui->Init();
    auto& panel = *ui->GetPanel<PlainPanel>();
    panel.Show(false);
    panel.Show(false);
    // Hiding a panel that is already hidden still counts, unlike a window's second close during
    // its animation.
    EXPECT_EQ(panel.closed, 2);
    Testing::ExpectLogError noCanvas("Panel doesn't have canvas");
    panel.SetZOffset(-1000);
    EXPECT_EQ(noCanvas.Count(), 1);
}

TEST_F(Windows, TheBackgroundRaisesItsClickOnTheReleaseAndAFooterReachesDown) {
    // The root stretches over its whole parent, so the press below lands on it. It has a child
    // that is also called Back, and that child is the rectangle the footer resizes.
    files.Write(
        "Back.yaml",
        "RectTransform: {anchorMin: [0, 0], anchorMax: [1, 1], sizeDelta: [0, 0]}\nImage: {}\nWindowsBackground: {}\n"
        "FooterWindowPanel: {backgroundRect: Back, contentRect: Content}\n"
        "Back: {RectTransform: {sizeDelta: [100, 200]}}\nContent: {RectTransform: {anchoredPosition: [0, 40]}}\n");
    SceneObject& back = *scene.Instantiate("Back", root);
    int clicks = 0;
    back.GetComponent<WindowsBackground>()->OnClickDown.Add(back, [&](PointerEventData&) { ++clicks; });
    Frames(1);
    input.PointerDown(0, {270, 480});
    Frames(1);
    // Despite the event's name, the press alone raises nothing; the click arrives with the
    // release.
    EXPECT_EQ(clicks, 0);
    input.PointerUp(0, {270, 480});
    Frames(1);
    EXPECT_EQ(clicks, 1);
    // The background's height of 200 grows by the content's 40 units above the bottom: 200 + 40 =
    // 240.
    EXPECT_FLOAT_EQ(back.Find("Back")->GetRectTransform()->Size().y, 240);
}

// Of two popups on the stack only the upper one's content shows, so that one ribbon and one close
// button are seen at a time; a plain window over a popup hides nothing of it.
TEST_F(Windows, APopupUnderAnotherPopupHidesItsContentUntilTheUpperOneCloses) {
    const std::string popup =
        "PopupWindowAnimator: {contentCanvasGroup: Content, backgroundImage: Dim}\n"
        "Dim: {RectTransform: {}, Image: {color: '#00000099'}}\n"
        "Content: {RectTransform: {}, CanvasGroup: {}}\n";
    files.Write("Lower.yaml", ScreenTemplate("LowerPopup", "{animator: .}") + popup);
    files.Write("Upper.yaml", ScreenTemplate("UpperPopup", "{animator: .}") + popup);
    // Stops the test here if a template is not accepted, since the windows are dereferenced below
    // without a check.
    for (const char* name : {"Lower", "Upper"}) ASSERT_TRUE(ui->AddResource(resources.LoadTemplate(name)));
    ui->Init();
    auto& lower = *ui->ShowWindow<LowerPopup>();
    const auto shown = [](const Component& window) {
        return window.Object().Find("Content")->GetComponent<CanvasGroup>()->Alpha();
    };
    // Lets the opening finish before the alpha is read; it lasts 0.4 s.
    Frames(40);
    EXPECT_EQ(shown(lower), 1);
    auto& plain = *ui->ShowWindow<PlainWindow>();
    Frames(2);
    EXPECT_EQ(shown(lower), 1) << "under a plain window";
    // The plain window has to go first, so that the upper popup is what covers the lower one next.
    plain.Close();
    auto& upper = *ui->ShowWindow<UpperPopup>();
    Frames(40);
    EXPECT_EQ(shown(lower), 0);
    EXPECT_EQ(shown(upper), 1);
    upper.Close();
    Frames(2);
    EXPECT_EQ(shown(lower), 1);
}

TEST(KeyboardLift, RaisesTheRectangleByTheKeyboardsShareOfTheScreen) {
    struct Case {
        float keyboard;
        float expected;
    };
    // A keyboard of 384 on a 960 screen is a share of 0.4, and no keyboard must give no lift.
    // 261.6 is 1.09 times 0.4 * 600, so the bare product of 240 would fail.
    for (const Case c : {Case{0, 0}, Case{0.4f * 960, 261.6f}}) {
        EXPECT_NEAR(BaseWindow::KeyboardLift(c.keyboard, 960, 1920, 600), c.expected, 1e-3f) << c.keyboard;
    }
}

}  // namespace
}  // namespace Zestory

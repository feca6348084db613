// `leave-to`: the way a player finds out of the window on top, back to the screen asked for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/files.h"
#include "base/routine.h"
#include "core/game.h"
#include "engine/scene/fields.h"
#include "engine/ui/input_field.h"
#include "support/drive_fixture.h"
#include "support/log_guard.h"
#include "support/source_tree.h"
#include "ui/core/base_window.h"
#include "ui/core/ui_manager.h"

namespace Zestory {
namespace {

// Each button of these windows says which it was, and the window closes.
std::vector<std::string> taken;

class HomeWindow : public BaseWindow {
public:
    void Describe(Fields& fields) override {
        BaseWindow::Describe(fields);
        fields.Operation("Play", &HomeWindow::Play);
    }
    void Play() { taken.emplace_back("Play"); }
    void OnClose() override {}
};
ZESTORY_COMPONENT(HomeWindow);

class OverWindow : public BaseWindow {
public:
    void Describe(Fields& fields) override {
        BaseWindow::Describe(fields);
        fields.Operation("Exit", &OverWindow::TakeExit);
        fields.Operation("Cancel", &OverWindow::TakeCancel);
        fields.Operation("Close", &OverWindow::TakeClose);
        fields.Operation("CloseAll", &OverWindow::TakeCloseAll);
        fields.Operation("OnRevealTap", &OverWindow::TakeReveal);
        fields.Operation("Pick", &OverWindow::TakePick);
        fields.Operation("Stay", &OverWindow::Stay);
        fields.Operation("Front", &OverWindow::Front);
    }
    void TakeExit() { Take("Exit"); }
    void TakeCancel() { Take("Cancel"); }
    void TakeClose() { Take("Close"); }
    void TakeCloseAll() { Take("CloseAll"); }
    void TakeReveal() { Take("OnRevealTap"); }
    void TakePick(int which) { Take("Pick " + std::to_string(which)); }
    void OnClose() override {}
    // Taken, and the window stays.
    void Stay() { taken.emplace_back("Stay"); }
    // Taken, and what covers the window's pages goes.
    void Front() {
        taken.emplace_back("Front");
        if (SceneObject* cover = Object().FindDeep("Cover")) cover->SetActive(false);
    }

private:
    void Take(const std::string& what) {
        taken.push_back(what);
        Close();
    }
};
ZESTORY_COMPONENT(OverWindow);

// A screen that a window can hold among its pages.
class ShopPage : public Component {
public:
    void Describe(Fields&) override {}
};
ZESTORY_COMPONENT(ShopPage);

// A window (full-screen unless `rect` says otherwise) of a 1080 x 1920 canvas, its background catching taps, with
// `buttons` (YAML children, indented by nothing).
constexpr const char* FullScreen = "RectTransform: {anchorMin: [0, 0], anchorMax: [1, 1], sizeDelta: [0, 0]}\n";
std::string WindowTemplate(const std::string& component, const std::string& buttons,
                           const std::string& rect = FullScreen) {
    return rect +
           "Canvas: {}\n"
           "Image: {color: '#202020'}\n" +
           component + ": {}\n" + buttons;
}
std::string Button(const std::string& name, const std::string& onClick, int y, int width = 300, int height = 120) {
    return name + ":\n  RectTransform: {anchoredPosition: [0, " + std::to_string(y) + "], sizeDelta: [" +
           std::to_string(width) + ", " + std::to_string(height) + "]}\n  Image: {}\n  Button: {onClick: " + onClick +
           "}\n";
}

// A button in the left corner, high or low.
std::string Corner(const std::string& name, int y) {
    return name + ":\n  RectTransform: {anchoredPosition: [-490, " + std::to_string(y) +
           "], sizeDelta: [100, 100]}\n  Image: {}\n  Button: {onClick: OverWindow.Pick(1)}\n";
}

// A button of the green sprite, which marks a window's main button.
std::string MainButton(const std::string& name, const std::string& onClick, int y) {
    std::string button = Button(name, onClick, y);
    button.replace(button.find("Image: {}"), 9, "Image: {sprite: ui/Art/ButtonGreen}");
    return button;
}

constexpr const char* Root =
    "RectTransform: {}\n"
    "Canvas: {}\n"
    "CanvasScaler: {}\n"
    "UIManager: {windowsParentTransform: Windows, globalPanelsParentTransform: GlobalPanels,\n"
    "            blackScreen: Black, uiPoolManager: Pool, fadingTime: 0}\n"
    "Windows: {RectTransform: {anchorMin: [0, 0], anchorMax: [1, 1], sizeDelta: [0, 0]}}\n"
    "GlobalPanels: {RectTransform: {anchorMin: [0, 0], anchorMax: [1, 1], sizeDelta: [0, 0]}}\n"
    "Black: {active: false, RectTransform: {anchorMin: [0, 0], anchorMax: [1, 1], sizeDelta: [0, 0]},\n"
    "        Image: {color: '#00000000'}}\n"
    "Pool: {RectTransform: {}, UiPoolManager: {poolContainer: Pool}}\n";

struct LeaveTo : Testing::DriveFixture {
    LeaveTo() {
        options.patienceSeconds = 5;
        files.Write("UIRoot.yaml", Root);
        files.Write("HomeWindow.yaml", WindowTemplate("HomeWindow", Button("Play", "HomeWindow.Play", 0)));
        files.Write("ui/Art/ButtonGreen.svg",
                    *IOUtils::ReadTextFile(Testing::SourceContent() / "ui/Art/ButtonGreen.svg"));
    }
    ~LeaveTo() override { Game::uiManager = nullptr; }

    // Home, and over it the window of `buttons` unless there are none.
    void Start(const std::string& buttons, const std::string& rect = FullScreen) {
        taken.clear();
        files.Write("OverWindow.yaml", WindowTemplate("OverWindow", buttons, rect));
        StartGame([&buttons](Drive::World& world) {
            SceneObject* root = world.scene.Instantiate("UIRoot");
            ASSERT_NE(root, nullptr);
            UIManager* ui = root->GetComponent<UIManager>();
            Game::uiManager = ui;
            ui->PreLoad();
            for (const char* name : {"HomeWindow", "OverWindow"})
                ASSERT_TRUE(ui->AddResource(world.resources.LoadTemplate(name))) << name;
            ui->Init();
            ui->ShowWindow<HomeWindow>();
            if (!buttons.empty()) ui->ShowWindow<OverWindow>();
        });
    }
};

// The surest way out first: the best-ranked way-out word, then what takes the player on, the
// window's own answer, a big area, and the one thing left to tap; taps nothing once there.
TEST_F(LeaveTo, TakesTheSurestWayOutOfTheWindowOnTop) {
    const std::string pickOne = Button("PickOne", "OverWindow.Pick(1)", -850);
    const std::string reveal = Button("Reveal", "OverWindow.OnRevealTap", -650);
    const std::string big = Button("Big", "OverWindow.Pick(3)", 0, 1000, 900);  // 43 % of the screen
    const std::string cancel = Button("Cancel", "OverWindow.Cancel", 520);
    const std::string close = Button("Close", "OverWindow.Close", 670);
    const std::string pickTwo = Button("PickTwo", "OverWindow.Pick(2)", 850);
    const std::string mainPick = MainButton("MainPick", "OverWindow.Pick(4)", 850);
    // A popup in the middle, too small to count as a big area, that a tap on it answers.
    const std::string popup = "RectTransform: {sizeDelta: [600, 600]}\nButton: {onClick: 'OverWindow.Pick(5)'}\n";
    struct Case {
        const char* name;
        std::string buttons;
        std::vector<std::string> taken;
        std::string rect = FullScreen;
    };
    const Case cases[] = {
        {"already there", "", {}},
        {"an exit before every other way out", cancel + close + Button("Exit", "OverWindow.Exit", 370), {"Exit"}},
        {"a close before a cancel and everything else", pickOne + reveal + big + cancel + close, {"Close"}},
        {"the first of two of one rank", Button("CloseAll", "OverWindow.CloseAll", 370) + close, {"CloseAll"}},
        {"a cancel before going on", pickOne + reveal + big + cancel, {"Cancel"}},
        {"going on before a big area", pickOne + big + reveal, {"OnRevealTap"}},
        {"the window's green button before a big area", pickOne + big + mainPick, {"Pick 4"}},
        {"a big area before another control", pickOne + big + pickTwo, {"Pick 3"}},
        {"an area of just the share is big", Button("Big", "OverWindow.Pick(3)", 0, 864, 960) + pickTwo, {"Pick 3"}},
        {"the one thing to tap", pickTwo, {"Pick 2"}},
        {"the window's own answer before another control", pickTwo, {"Pick 5"}, popup},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.buttons, c.rect);
        ASSERT_TRUE(Run("leave-to HomeWindow"));
        EXPECT_EQ(taken, c.taken);
        EXPECT_EQ(Game::uiManager->TopWindow(), Game::uiManager->GetWindow<HomeWindow>());
    }
}

// tap-main presses the top window's green button, or the window itself where a tap anywhere
// advances it; otherwise it says why not.
TEST_F(LeaveTo, TapMainPressesTheGreenButtonOrTheWindowThatATapAdvances) {
    std::string disabled = MainButton("MainPick", "OverWindow.Pick(4)", 600);
    disabled.replace(disabled.find("Button: {"), 9, "Button: {interactable: false, ");
    struct Case {
        const char* name;
        std::string buttons;
        std::vector<std::string> taken;
        std::string why;
    };
    const Case cases[] = {
        {"the green button",
         Button("PickOne", "OverWindow.Pick(1)", 0) + MainButton("MainPick", "OverWindow.Pick(4)", 600),
         {"Pick 4"},
         ""},
        {"the window itself", "Button: {onClick: OverWindow.Stay}\n", {"Stay"}, ""},
        {"the window itself, at its middle, not at the buttons in its corners",
         "Button: {onClick: OverWindow.Stay}\n" + Corner("Low", -910) + Corner("High", 910),
         {"Stay"},
         ""},
        {"a green button that cannot be pressed", disabled, {}, "MainPick is not interactable after 5 s"},
        {"no green button", Button("PickOne", "OverWindow.Pick(1)", 0), {}, "OverWindow has no main button after 5 s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.buttons);
        const Drive::Outcome outcome = Try("tap-main");
        EXPECT_EQ(bool(outcome), c.why.empty()) << outcome.why;
        EXPECT_TRUE(outcome.why.ends_with(c.why)) << outcome.why;
        EXPECT_EQ(taken, c.taken);
    }
}

Routine SlideDown(Ref<RectTransform> rect, int frames) {
    static const Logger log("Slide");
    for (int i = 1; i <= frames; ++i) {
        rect->SetAnchoredPosition({0, float(670 - 4 * i)});
        co_await NextFrame();
    }
    log.Info("the close button stands still");
    taken.emplace_back("still");
}

// A window that waits for a name, its field focused and empty, gets one typed, and then its main
// button is tapped.
TEST_F(LeaveTo, AWindowWaitingForANameGetsOneThenItsMainButton) {
    Start(MainButton("MainPick", "OverWindow.Pick(4)", 600) +
          "Name:\n"
          "  RectTransform: {anchoredPosition: [0, 0], sizeDelta: [600, 120]}\n"
          "  Image: {}\n"
          "  InputField: {textComponent: Name/Label}\n"
          "  Label:\n"
          "    RectTransform: {anchorMin: [0, 0], anchorMax: [1, 1], sizeDelta: [0, 0]}\n"
          "    Text: {text: '', raycastTarget: false}\n");
    InputField* name = Game::uiManager->GetWindow<OverWindow>()->Object().FindDeep("Name")->GetComponent<InputField>();
    name->ActivateInputField();
    ASSERT_TRUE(Run("leave-to HomeWindow"));
    EXPECT_EQ(name->GetText(), "Rover");
    EXPECT_EQ(taken, std::vector<std::string>{"Pick 4"});
}

// A way out that still moves (a button sliding in) is tapped once it has stood still, where it
// stands.
TEST_F(LeaveTo, AWayOutIsTappedOnlyOnceItStandsStill) {
    Start(Button("Close", "OverWindow.Close", 670));
    SceneObject* close = Game::uiManager->GetWindow<OverWindow>()->Object().FindDeep("Close");
    ASSERT_NE(close, nullptr);
    GetWorld().loop.Start(GetWorld().scene, SlideDown(Ref<RectTransform>(close->GetComponent<RectTransform>()), 60));
    ASSERT_TRUE(Run("leave-to HomeWindow"));
    EXPECT_EQ(taken, (std::vector<std::string>{"still", "Close"}));
    std::vector<std::string> order;
    for (const LogRecord& record : Testing::CapturedLogs())
        if (record.message.starts_with("leaving: a tap") || record.message.starts_with("the close button"))
            order.push_back(record.message);
    EXPECT_EQ(order, (std::vector<std::string>{"the close button stands still", "leaving: a tap at 270 695"}));
}

// A control asked for by its binding or as the main button is tapped too only once it
// stands still.
TEST_F(LeaveTo, ATapWaitsForItsControlToStandStill) {
    for (const char* command : {"tap OverWindow.Close", "tap-main"}) {
        SCOPED_TRACE(command);
        Start(MainButton("Close", "OverWindow.Close", 670));
        SceneObject* close = Game::uiManager->GetWindow<OverWindow>()->Object().FindDeep("Close");
        ASSERT_NE(close, nullptr);
        GetWorld().loop.Start(GetWorld().scene,
                              SlideDown(Ref<RectTransform>(close->GetComponent<RectTransform>()), 60));
        ASSERT_TRUE(Run(command));
        EXPECT_EQ(taken, (std::vector<std::string>{"still", "Close"}));
    }
}

// A monkey told where to stay leaves a window that came on top for that screen, and goes on.
TEST_F(LeaveTo, AMonkeyLeavesAWindowOnTopForTheScreenAskedFor) {
    std::string stays;
    for (int i = 0; i < 6; ++i)
        stays += Button("Stay" + std::to_string(i), "OverWindow.Stay", -800 + 250 * i, 200, 100);
    Start(stays + Button("Close", "OverWindow.Close", 900));
    ASSERT_TRUE(Run("monkey 3 HomeWindow"));
    EXPECT_TRUE(Testing::LogContains("monkey leaves OverWindow for HomeWindow"));
    EXPECT_EQ(Game::uiManager->TopWindow(), Game::uiManager->GetWindow<HomeWindow>());
    EXPECT_FALSE(Testing::LogContains("monkey leaves HomeWindow")) << "the screen asked for is stayed on";
}

// YAML children one level deeper.
std::string Indented(const std::string& yaml) {
    std::string out;
    for (std::size_t at = 0, next; at < yaml.size(); at = next + 1) {
        next = yaml.find('\n', at);
        out += "  " + yaml.substr(at, next - at + 1);
    }
    return out;
}

// A screen held in a window's page behind a cover is brought forward by the tab named after one of
// the slots that hold it, not by another tab.
TEST_F(LeaveTo, TheTabNamedAfterTheWantedScreensSlotBringsItForward) {
    const std::string full = "RectTransform: {anchorMin: [0, 0], anchorMax: [1, 1], sizeDelta: [0, 0]}\n";
    const std::string page = full + "ShopPage: {}\n" + Button("Buy", "OverWindow.Stay", 0);
    const std::string tabs =
        full + Button("Shop", "OverWindow.Front", 800) + Button("Kitchen", "OverWindow.Pick(2)", 600);
    Start("Pages:\n" + Indented(full + "Shop:\n" + Indented(full + "Page:\n" + Indented(page))) + "Cover:\n" +
          Indented(full + "Image: {color: '#303030'}\n") + "Tabs:\n" + Indented(tabs));
    ASSERT_TRUE(Run("leave-to ShopPage"));
    EXPECT_EQ(taken, std::vector<std::string>{"Front"});
    EXPECT_EQ(Game::uiManager->TopWindow(), Game::uiManager->GetWindow<OverWindow>());
}

TEST_F(LeaveTo, FailsWithWhyWhenNothingLeadsOutAWayOutLeadsNowhereOrTheScreenIsUnknown) {
    // Two controls, and nothing says which leads out.
    Start(Button("PickOne", "OverWindow.Pick(1)", -600) + Button("PickTwo", "OverWindow.Pick(2)", 600));
    const Drive::Outcome stuck = Try("leave-to HomeWindow");
    EXPECT_FALSE(stuck);
    EXPECT_EQ(stuck.why, "cannot leave for HomeWindow: OverWindow shows no way out after 5 s");
    EXPECT_EQ(taken, std::vector<std::string>{});
    // A monkey that cannot leave says after how many of its actions.
    Start(Button("StayOne", "OverWindow.Stay", -600) + Button("StayTwo", "OverWindow.Stay", 600));
    const Drive::Outcome monkey = Try("monkey 3 HomeWindow");
    EXPECT_FALSE(monkey);
    EXPECT_EQ(monkey.why,
              "after 1 actions, from OverWindow: cannot leave for HomeWindow: OverWindow shows no way out after 5 s");

    // A way out that never leads out is tried up to a bound.
    Start(Button("Stay", "OverWindow.Stay", 0));
    const Drive::Outcome bounded = Try("leave-to HomeWindow");
    EXPECT_FALSE(bounded);
    EXPECT_EQ(bounded.why, "cannot leave for HomeWindow: still not there after 400 taps");
    EXPECT_EQ(taken.size(), 400u);

    const Drive::Outcome unknown = Try("leave-to NoSuchWindow");
    EXPECT_FALSE(unknown);
    EXPECT_EQ(unknown.why, "no component class is named NoSuchWindow");
    const std::size_t tapped = taken.size();
    const Drive::Outcome unknownMonkey = Try("monkey 3 NoSuchWindow");
    EXPECT_FALSE(unknownMonkey);
    EXPECT_EQ(unknownMonkey.why, "no component class is named NoSuchWindow");
    EXPECT_EQ(taken.size(), tapped) << "a monkey told of no such screen does not start";
}

}  // namespace
}  // namespace Zestory

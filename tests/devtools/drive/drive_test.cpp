#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <regex>
#include <sstream>
#include <utility>

#include <google/protobuf/text_format.h>
#include <nlohmann/json.hpp>

#include "base/files.h"
#include "base/routine.h"
#include "core/game.h"
#include "devtools/drive/game_hooks.h"
#include "engine/render/graphics.h"
#include "engine/render/image.h"
#include "engine/scene/fields.h"
#include "engine/text/text.h"
#include "engine/ui/canvas.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"
#include "profile/profile_facade.h"
#include "support/drive_fixture.h"
#include "support/fake_game_services.h"
#include "ui/core/base_window.h"

namespace Zestory {
namespace {

// The panel of the test screen: its buttons count, and a confirmation shows a result panel two
// seconds later, for three seconds.
class TestPanel : public Component {
public:
    int confirmed = 0;
    int picked = -1;
    std::vector<bool> pauses;

    void Describe(Fields& fields) override {
        fields.Required("status", status);
        fields.Required("result", result);
        fields.Operation("Confirm", &TestPanel::Confirm);
        fields.Operation("Cancel", &TestPanel::Cancel);
        fields.Operation("Pick", &TestPanel::Pick);
    }

    void Confirm() {
        ++confirmed;
        status->SetText("Confirmed " + std::to_string(confirmed));
        StartRoutine(ShowResult());
    }
    void Cancel() { status->SetText("Cancelled"); }
    void Pick(int which) { picked = which; }

protected:
    void ApplicationPause(bool paused) override { pauses.push_back(paused); }

private:
    Routine ShowResult() {
        co_await WaitSeconds(2);
        result->SetActive(true);
        co_await WaitSeconds(3);
        result->SetActive(false);
    }

    Ref<Text> status;
    Ref<SceneObject> result;
};
ZESTORY_COMPONENT(TestPanel);

class ResultPanel : public BasePanel {};
ZESTORY_COMPONENT(ResultPanel);

// A 1080 x 1920 canvas on a 540 x 960 screen: canvas units are two pixels.
constexpr const char* TestScreen = R"(
RectTransform: {}
Canvas: {}
CanvasScaler: {}
TestPanel: {status: Status, result: Result}
Status:
  RectTransform: {anchoredPosition: [0, 700], sizeDelta: [900, 120]}
  Text: {text: Ready}
Confirm:
  RectTransform: {anchoredPosition: [0, 200], sizeDelta: [480, 160]}
  Image: {}
  Button: {onClick: TestPanel.Confirm}
  Label:
    RectTransform: {anchorMin: [0, 0], anchorMax: [1, 1], sizeDelta: [0, 0]}
    Text: {text: Play, raycastTarget: false}
Cancel:
  RectTransform: {anchoredPosition: [0, -100], sizeDelta: [480, 160]}
  Image: {}
  Button: {onClick: TestPanel.Cancel, interactable: false}
PickTwo:
  RectTransform: {anchoredPosition: [-300, -400], sizeDelta: [200, 160]}
  Image: {}
  Button: {onClick: TestPanel.Pick(2)}
PickThree:
  RectTransform: {anchoredPosition: [300, -400], sizeDelta: [200, 160]}
  Image: {}
  Button: {onClick: TestPanel.Pick(3)}
Name:
  RectTransform: {anchoredPosition: [0, -650], sizeDelta: [600, 120]}
  Image: {}
  InputField: {textComponent: Name/Label}
  Label:
    RectTransform: {anchorMin: [0, 0], anchorMax: [1, 1], sizeDelta: [0, 0]}
    Text: {text: '', raycastTarget: false}
Volume:
  RectTransform: {anchoredPosition: [0, -850], sizeDelta: [800, 80]}
  Image: {}
  Slider: {handleRect: Volume/Area/Handle}
  Area:
    RectTransform: {anchorMin: [0, 0], anchorMax: [1, 1], sizeDelta: [0, 0]}
    Handle:
      RectTransform: {sizeDelta: [40, 0]}
      Image: {color: '#FF8800'}
Cover:
  active: false
  RectTransform: {anchoredPosition: [0, 200], sizeDelta: [1080, 400]}
  Image: {color: '#00000080'}
Faded:
  RectTransform: {anchoredPosition: [0, 850], sizeDelta: [900, 100]}
  Text: {text: Faded, color: '#FFFFFF00', raycastTarget: false}
Untyped:
  RectTransform: {anchoredPosition: [0, 850], sizeDelta: [900, 100]}
  Text: {text: Untyped, maxVisibleCharacters: 0, raycastTarget: false}
Result:
  active: false
  ResultPanel: {}
  RectTransform: {anchoredPosition: [0, 450], sizeDelta: [900, 120]}
  Text: {text: Well done}
)";

struct Drive : Testing::DriveFixture {
    TestPanel* panel = nullptr;

    Drive() { files.Write("TestScreen.yaml", TestScreen); }

    void Start() {
        StartGame([this](Zestory::Drive::World& world) {
            SceneObject* screen = world.scene.Instantiate("TestScreen");
            ASSERT_NE(screen, nullptr);
            panel = screen->GetComponent<TestPanel>();
        });
    }
    SceneObject& Find(const std::string& path) { return *GetWorld().scene.Find("TestScreen/" + path); }
    // Canvas units from the middle to screen pixels.
    static Vec2 Pixel(Vec2 canvas) { return canvas * 0.5f + Vec2(270, 480); }
};

TEST_F(Drive, ATapByOperationPressesItsButtonThroughHitTesting) {
    Start();
    ASSERT_TRUE(Tap("TestPanel.Confirm"));
    EXPECT_EQ(panel->confirmed, 1);
    EXPECT_TRUE(ExpectText("Confirmed 1"));
    EXPECT_TRUE(Tap("TestPanel.Pick(3)")) << "an argument picks among controls of one operation";
    EXPECT_EQ(panel->picked, 3);
    EXPECT_TRUE(Tap("TestPanel.Pick"));
    EXPECT_EQ(panel->picked, 2) << "without one, the first";
    EXPECT_TRUE(TapText("Play"));
    EXPECT_EQ(panel->confirmed, 2) << "a label's tap reaches the button under it";
    EXPECT_TRUE(TapAt(Pixel({0, 200})));
    EXPECT_EQ(panel->confirmed, 3);
    Find("Status").GetComponent<Text>()->SetText("Play later");  // before the button's label, and holds its text
    EXPECT_TRUE(TapText("Play"));
    EXPECT_EQ(panel->confirmed, 4) << "a label that says exactly the text comes before one that holds it";
}

// On a screen of another size, the game's screen is that size and taps land by its pixels.
TEST_F(Drive, TheScreenIsOfTheSizeAsked) {
    options.width = 1080;
    options.height = 1920;
    Start();
    EXPECT_EQ(GetWorld().graphics.screen.Size(), Vec2(1080, 1920));
    EXPECT_TRUE(TapAt(Pixel({0, 200}) * 2.0f));
    EXPECT_EQ(panel->confirmed, 1);
}

TEST_F(Drive, CoveredDisabledAndMissingControlsFailAsTheyWouldForAPlayer) {
    options.patienceSeconds = 2;
    Start();
    struct Case {
        std::string line;
        std::string why;
    };
    Find("Cover").SetActive(true);
    for (const Case& c : {
             Case{"tap TestPanel.Confirm", "TestScreen/Confirm is covered by TestScreen/Cover after 2 s"},
             Case{"tap-text Play", "'Play' is covered by TestScreen/Cover"},
             Case{"tap TestPanel.Cancel", "TestScreen/Cancel is not interactable"},
             Case{"tap TestPanel.Leave", "no control on screen is bound to TestPanel.Leave"},
             Case{"tap Leave", "'Leave' is not Class.Operation"},
             Case{"tap-text Quit", "no text on screen says 'Quit'"},
             Case{"expect-text Quit", "no text on screen says 'Quit'"},
             Case{"type Sam", "no text field has the focus"},
             Case{"wait-for Nothing", "no component class is named Nothing"},
             Case{"tap-main", "no window is open"},
         }) {
        const Zestory::Drive::Outcome outcome = Try(c.line);
        EXPECT_FALSE(outcome) << c.line;
        EXPECT_NE(outcome.why.find(c.why), std::string::npos) << c.line << ": " << outcome.why;
    }
    EXPECT_EQ(panel->confirmed, 0);
    Find("Cover").SetActive(false);
    // A control moved past the screen's left edge, level with its middle, is not on screen.
    RectTransform& confirm = *Find("Confirm").GetRectTransform();
    // Nor is one whose right edge just meets that edge.
    for (const float x : {-2000.0f, -780.0f}) {
        confirm.SetAnchoredPosition({x, 200});
        EXPECT_EQ(Try("tap TestPanel.Confirm").why, "no control on screen is bound to TestPanel.Confirm after 2 s")
            << x;
    }
    confirm.SetAnchoredPosition({0, 200});
    // Nor is one that a group fades out, on it or above it.
    for (SceneObject* faded : {&Find("Confirm"), &*Find("Confirm").Parent()}) {
        CanvasGroup& group = faded->AddComponent<CanvasGroup>();
        group.SetAlpha(0);
        EXPECT_EQ(Try("tap TestPanel.Confirm").why, "no control on screen is bound to TestPanel.Confirm after 2 s")
            << faded->Name();
        group.Destroy();
    }
    EXPECT_EQ(panel->confirmed, 0);
    EXPECT_TRUE(Tap("TestPanel.Confirm"));
}

TEST_F(Drive, WaitsFollowPanelsShownAndHiddenByGameTime) {
    Start();
    const double started = GetWorld().loop.Time().realTime;
    EXPECT_TRUE(
        Run("tap TestPanel.Confirm\n"
            "wait-for ResultPanel\n"
            "expect-text Well done\n"));
    EXPECT_NEAR(GetWorld().loop.Time().realTime - started, 2, 0.1);
    EXPECT_TRUE(Run("wait-gone ResultPanel"));
    EXPECT_NEAR(GetWorld().loop.Time().realTime - started, 5, 0.1);
    EXPECT_TRUE(Wait(1.5));
    EXPECT_NEAR(GetWorld().loop.Time().realTime - started, 6.5, 0.1);
    // A frame is 16 666 667 ns: a wait longer by less than a nanosecond, as sums of seconds
    // come out, still takes the one frame.
    const std::uint64_t frame = GetWorld().loop.Frame();
    EXPECT_TRUE(Wait(0.0166666675));
    EXPECT_EQ(GetWorld().loop.Frame(), frame + 1);

    // A wait that is never met fails after the patience, saying what it waited for.
    EXPECT_EQ(Try("wait-for ResultPanel").why, "ResultPanel is not shown after 300 s");
    EXPECT_EQ(Try("wait-gone TestPanel").why, "TestPanel is still shown after 300 s");
}

TEST_F(Drive, TypingGoesToTheFieldTappedAndDragsMoveSliders) {
    Start();
    ASSERT_TRUE(TapAt(Pixel({0, -650})));
    const std::uint64_t typed = GetWorld().loop.Frame();
    ASSERT_TRUE(Type("Sam"));
    EXPECT_EQ(GetWorld().loop.Frame(), typed + 1) << "one frame, in which what was typed shows";
    EXPECT_EQ(Find("Name").GetComponent<InputField>()->GetText(), "Sam");
    Slider* volume = Find("Volume").GetComponent<Slider>();
    std::vector<float> values;
    volume->ValueChanged.Add(*volume, [&](float v) { values.push_back(v); });
    const std::uint64_t before = GetWorld().loop.Frame();
    ASSERT_TRUE(Drag(Pixel({-380, -850}), Pixel({380, -850})));
    EXPECT_EQ(GetWorld().loop.Frame(), before + 12) << "the press, ten steps and the release, a frame each";
    EXPECT_GT(volume->Value(), 0.9f);
    // The finger goes the whole way in even steps, and the handle follows each one.
    ASSERT_GE(values.size(), 10u);
    for (std::size_t i = 1; i < values.size(); ++i) EXPECT_LT(values[i] - values[i - 1], 0.15f) << i;
    volume->ValueChanged.RemoveAll(*volume);
    ASSERT_TRUE(Drag(Pixel({380, -850}), Pixel({-200, -850})));
    EXPECT_NEAR(volume->Value(), 0.25f, 0.05f);
    // Taps and drags are the mouse's: no second pointer is left hovering where one began.
    EXPECT_EQ(GetWorld().events.LastEvent(1), nullptr);
    ASSERT_NE(GetWorld().events.LastEvent(0), nullptr);
    EXPECT_EQ(GetWorld().events.LastEvent(0)->position, Pixel({-200, -850}));
    // The same from a script's lines, in pixels.
    ASSERT_TRUE(Try("drag 460 55 80 55"));
    EXPECT_LT(volume->Value(), 0.1f);
    EXPECT_EQ(GetWorld().events.LastEvent(0)->position, Vec2(80, 55)) << "released at the line's second point";
    ASSERT_TRUE(Try("tap-at 270 155"));
    ASSERT_TRUE(Try("type Bo"));
    EXPECT_EQ(Find("Name").GetComponent<InputField>()->GetText(), "SamBo");
}

TEST_F(Drive, TheDumpListsWindowsTextsAndControlsOnScreen) {
    Start();
    Find("Result").SetActive(true);
    Wait(0.1);
    const auto dump = nlohmann::json::parse(Dump());
    EXPECT_EQ(dump["windows"], nlohmann::json::array({"ResultPanel"})) << "the test panel is no window";
    std::vector<std::string> texts;
    for (const auto& t : dump["texts"]) texts.push_back(t["text"]);
    EXPECT_EQ(texts, (std::vector<std::string>{"Ready", "Play", "Well done"}))
        << "neither a transparent text nor one with no character shown yet";
    const auto& confirm = dump["controls"][0];
    EXPECT_EQ(confirm["path"], "TestScreen/Confirm");
    EXPECT_EQ(confirm["class"], "Button");
    EXPECT_EQ(confirm["bindings"], nlohmann::json::array({"TestPanel.Confirm"}));
    EXPECT_EQ(confirm["interactable"], true);
    EXPECT_EQ(confirm["x"], 270);
    EXPECT_EQ(confirm["y"], 580);
    EXPECT_EQ(dump["controls"][1]["interactable"], false);
    EXPECT_EQ(dump["controls"][2]["bindings"], nlohmann::json::array({"TestPanel.Pick(2)"}));
}

TEST_F(Drive, AnErrorThatNoOneAnnouncedFailsItsCommand) {
    Start();
    static const Logger log("Kitchen");
    GetWorld().loop.After(GetWorld().scene, Millis(500), [] { log.Error("the oven caught fire"); });
    {
        Testing::ExpectLogError expected("the oven caught fire");
        const Zestory::Drive::Outcome outcome = Try("wait 1");
        EXPECT_FALSE(outcome);
        EXPECT_NE(outcome.why.find("an error was logged: [ERROR] Kitchen: the oven caught fire"), std::string::npos)
            << outcome.why;
    }
    GetWorld().loop.After(GetWorld().scene, Millis(500), [] { log.Error("the oven caught fire again"); });
    EXPECT_TRUE(Run("allow-error caught fire\nwait 1\n"));
}

// The game's hooks say where its kitchen cells, its events and its lesson's taps are; without
// them the commands say that this build has none.
TEST_F(Drive, CellsEventsTheLessonAndTheBotAreReachedThroughTheGamesHooks) {
    using Zestory::Drive::GameHooks;
    struct Unhook {
        ~Unhook() {
            GameHooks::cellPixel = nullptr;
            GameHooks::eventPixel = nullptr;
            GameHooks::tutorialTarget = nullptr;
            GameHooks::tutorialBusy = nullptr;
            GameHooks::autoplay = nullptr;
        }
    } unhook;
    options.patienceSeconds = 30;  // a lesson is over after 8 quiet seconds
    Start();
    const std::pair<const char*, const char*> unhooked[] = {
        {"tap-cell 1 0", "this build shows no kitchen cells to tap"},
        {"pick-event 7", "this build has no event map to pick from"},
        {"follow-tutorial", "this build has no tutorial to follow"},
        {"autoplay", "this build has no level to hand to a bot"},
    };
    for (const auto& [command, why] : unhooked) EXPECT_EQ(Try(command).why, why) << command;
    // A command made in code that the driver does not know is refused as such, never run as another.
    const Zestory::Drive::Outcome unknown = Game().Run({1, "fly", "fly", {}});
    EXPECT_FALSE(unknown);
    EXPECT_EQ(unknown.why, "there is no command fly");

    GameHooks::cellPixel = [](int x, int y) -> std::optional<Vec2> {
        if (x == 1 && y == 0) return Pixel({0, 200});  // the Play button
        return std::nullopt;
    };
    GameHooks::eventPixel = [](int id) -> std::optional<Vec2> {
        if (id == 7) return Pixel({300, -400});  // PickThree
        return std::nullopt;
    };
    ASSERT_TRUE(Run("tap-cell 1 0"));
    EXPECT_EQ(panel->confirmed, 1);
    EXPECT_EQ(Try("tap-cell 0 1").why, "cell 0 1 is not on screen after 30 s");
    ASSERT_TRUE(Run("pick-event 7"));
    EXPECT_EQ(panel->picked, 3);
    EXPECT_EQ(Try("pick-event 8").why, "event 8 is not on the map after 30 s");

    // The lesson asks for two taps, is busy for ten seconds of game time after the second (longer
    // than a quiet spell), asks once more, then asks nothing: the game plays on while it is busy.
    const auto now = [&] { return GetWorld().loop.Time().realTime; };
    int asked = 0;
    double busyUntil = 0;
    GameHooks::tutorialTarget = [&]() -> std::optional<Vec2> {
        if (asked >= 3 || (asked == 2 && now() < busyUntil)) return std::nullopt;
        if (++asked == 2) busyUntil = now() + 10;
        return Pixel({0, 200});
    };
    GameHooks::tutorialBusy = [&] { return asked == 2 && now() < busyUntil; };
    const double began = now();
    ASSERT_TRUE(Run("follow-tutorial"));
    EXPECT_EQ(panel->confirmed, 4);
    EXPECT_GT(now() - began, 10 + 8) << "busy, then quiet for a spell after the last tap";
    // One tap asked, then nothing: the lesson is over eight quiet seconds after that tap.
    bool once = false;
    GameHooks::tutorialTarget = [&]() -> std::optional<Vec2> {
        if (std::exchange(once, true)) return std::nullopt;
        return Pixel({0, 200});
    };
    GameHooks::tutorialBusy = nullptr;
    const double started = GetWorld().loop.Time().realTime;
    ASSERT_TRUE(Run("follow-tutorial"));
    EXPECT_EQ(panel->confirmed, 5);
    EXPECT_NEAR(GetWorld().loop.Time().realTime - started, 8, 0.1);
    // Busy for ten seconds after its one tap, then asking nothing: over eight quiet seconds after
    // the busy spell.
    once = false;
    busyUntil = now() + 10;
    GameHooks::tutorialBusy = [&] { return now() < busyUntil; };
    ASSERT_TRUE(Run("follow-tutorial"));
    EXPECT_EQ(panel->confirmed, 6);
    EXPECT_NEAR(now() - busyUntil, 8, 0.1);
    GameHooks::tutorialBusy = nullptr;
    GameHooks::tutorialTarget = [] { return std::optional<Vec2>(Pixel({-300, -400})); };  // PickTwo, for ever
    EXPECT_EQ(Try("follow-tutorial").why, "the tutorial still asks after 30 s");

    GameHooks::autoplay = [] { return std::optional<std::string>("no level is being played"); };
    EXPECT_EQ(Try("autoplay").why, "no level is being played");
    GameHooks::autoplay = [] { return std::optional<std::string>(); };
    EXPECT_TRUE(Run("autoplay"));
}

// The back end's commands go, whole, to the control that the game's start gave; its answer is the
// command's, and a game without one says so.
TEST_F(Drive, ServerAndNetworkCommandsGoToTheBackEndsControl) {
    Start();
    EXPECT_EQ(Try("server stop").why, "this game has no back end to server stop");
    std::vector<std::string> heard;
    StartGame([&](Zestory::Drive::World& world) {
        world.control = [&heard](const std::string& command) -> std::optional<std::string> {
            heard.push_back(command);
            if (command == "server hold") return "nothing to hold";
            return std::nullopt;
        };
    });
    EXPECT_TRUE(Run("server restart\nnetwork off\nnetwork on"));
    EXPECT_EQ(Try("server hold").why, "nothing to hold");
    EXPECT_EQ(heard, (std::vector<std::string>{"server restart", "network off", "network on", "server hold"}));
}

// expect-log waits for a line of the log that says the text.
TEST_F(Drive, ExpectLogWaitsForALineThatSaysTheText) {
    options.patienceSeconds = 5;
    Start();
    static const Logger log("Kitchen");
    GetWorld().loop.After(GetWorld().scene, Millis(2000), [] { log.Info("the soup is ready"); });
    EXPECT_TRUE(Run("expect-log soup is ready"));
    EXPECT_EQ(Try("expect-log the soup burnt").why, "no recent log line says 'the soup burnt' after 5 s");
}

// A text half off the screen is placed by the part of it that is on screen.
TEST_F(Drive, APartlyShownTextIsPlacedByItsPartOnScreen) {
    Start();
    struct Case {
        Vec2 canvas;  // where its middle is put, a corner of the screen
        int x, y;
    };
    // 450 x 60 pixels: a quarter of it shows (a little less, just past the corner).
    for (const Case& c : {Case{{-540, -960}, 113, 15}, Case{{540, 960}, 428, 945}, Case{{-542, -964}, 112, 14}}) {
        Find("Status").GetComponent<RectTransform>()->SetAnchoredPosition(c.canvas);
        ASSERT_TRUE(Wait(0.1));
        const auto dump = nlohmann::json::parse(Dump());
        const auto ready = std::find_if(dump["texts"].begin(), dump["texts"].end(),
                                        [](const nlohmann::json& t) { return t["text"] == "Ready"; });
        ASSERT_NE(ready, dump["texts"].end()) << dump.dump();
        EXPECT_EQ((*ready)["x"], c.x) << dump.dump();
        EXPECT_EQ((*ready)["y"], c.y) << dump.dump();
    }
}

// What the failed start kept alive ends first, while the driver's stepped clock still stamps the
// log; then the log is the machine's again.
TEST_F(Drive, AGameThatCannotStartThrowsAndLeavesTheLogAsItWas) {
    static const Logger log("Kitchen");
    EXPECT_THROW(StartGame([](Zestory::Drive::World& world) {
                     world.game = std::shared_ptr<int>(new int(0), [](int* host) {
                         log.Info("the host closes");
                         delete host;
                     });
                     throw std::runtime_error("no kitchen");
                 }),
                 std::runtime_error);
    log.Info("the log's clock is the machine's again");
    const auto stamp = [](const std::string& message) {
        for (const LogRecord& record : Testing::CapturedLogs())
            if (record.message == message) return record.timeMillis;
        return std::int64_t(-1);
    };
    EXPECT_EQ(stamp("the host closes"), SteppedClock::DefaultStartWallMillis);
    const std::int64_t machine = stamp("the log's clock is the machine's again");
    EXPECT_NE(machine, -1);
    EXPECT_GT(std::abs(machine - SteppedClock::DefaultStartWallMillis), 60'000);
}

// What the game's start keeps alive, in its host or in its control, ends when the driver ends and
// while the engine's objects still stand.
TEST_F(Drive, WhatTheStartKeepsEndsBeforeTheEngine) {
    struct Probe {
        Probe(LifeToken screen, bool* sawScreen) : screen(std::move(screen)), sawScreen(sawScreen) {}
        ~Probe() { *sawScreen = screen.Alive(); }
        LifeToken screen;
        bool* sawScreen;
    };
    bool hostSaw = false, controlSaw = false;
    StartGame([&](Zestory::Drive::World& world) {
        SceneObject* screen = world.scene.Instantiate("TestScreen");
        ASSERT_NE(screen, nullptr);
        world.game = std::make_shared<Probe>(LifeToken(*screen), &hostSaw);
        auto control = std::make_shared<Probe>(LifeToken(*screen), &controlSaw);
        world.control = [control](const std::string&) { return std::optional<std::string>(); };
    });
    StartGame([](Zestory::Drive::World&) {});  // the first game ends
    EXPECT_TRUE(hostSaw);
    EXPECT_TRUE(controlSaw);
}

// An announcement made before the first command also covers the errors that the start already
// logged, and only those that it names; one made after a command covers only errors to come.
TEST_F(Drive, AnEarlyAnnouncementCoversOnlyTheStartsErrorsThatItNames) {
    static const Logger log("Kitchen");
    Testing::ExpectLogError fridge("the fridge is warm"), oven("the oven is cold"), sink("the sink");
    StartGame([](Zestory::Drive::World&) {
        log.Error("the fridge is warm");
        log.Error("the oven is cold");
    });
    ASSERT_EQ(Game().UnexpectedErrors().size(), 2u);
    Game().AllowError("fridge");
    const auto left = Game().UnexpectedErrors();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_NE(left.front().find("the oven is cold"), std::string::npos) << left.front();
    EXPECT_TRUE(Try("allow-error oven")) << "the script's own command, before any other";
    EXPECT_EQ(Game().UnexpectedErrors(), std::vector<std::string>{});

    // A whole script run on a start that logged an error it does not announce fails at the start,
    // and runs none of its lines.
    std::optional<Zestory::Drive::ScriptError> mistake;
    std::ostringstream out;
    Testing::ExpectLogError freezer("the freezer hums");
    log.Error("the freezer hums");
    EXPECT_EQ(
        Zestory::Drive::RunScript(Game(), Zestory::Drive::Script::Parse("allow-error oven\nprint ran\n", mistake), out),
        1);
    EXPECT_EQ(out.str().rfind("start\n  an error was logged: [ERROR] Kitchen: the freezer hums", 0), 0u) << out.str();
    EXPECT_EQ(out.str().find("ran"), std::string::npos) << out.str();
    Game().AllowError("freezer");

    EXPECT_TRUE(Try("wait 0.1"));
    log.Error("the sink overflows");
    EXPECT_TRUE(Try("allow-error sink"));
    EXPECT_EQ(Game().UnexpectedErrors().size(), 1u) << "logged before the announcement, after a command";
    GetWorld().loop.After(GetWorld().scene, Millis(100), [] { log.Error("the sink overflows again"); });
    EXPECT_TRUE(Try("wait 0.5"));
}

// A failing script prints where, why, the dump and the last forty lines of the log.
TEST_F(Drive, AFailedScriptEndsWithTheLastFortyLinesOfTheLog) {
    Start();
    static const Logger log("Kitchen");
    for (int i = 1; i <= 50; ++i) log.Info("line " + std::to_string(i));
    std::optional<Zestory::Drive::ScriptError> mistake;
    const auto script = Zestory::Drive::Script::Parse("wait 0.1\nwait-for Nothing\n", mistake);
    ASSERT_FALSE(mistake);
    std::ostringstream out;
    EXPECT_EQ(Zestory::Drive::RunScript(Game(), script, out), 1);
    const std::string text = out.str();
    EXPECT_EQ(text.rfind("line 2: wait-for Nothing\n  no component class is named Nothing\ndump: {", 0), 0u) << text;
    const std::size_t tail = text.find("\nlog:\n");
    ASSERT_NE(tail, std::string::npos) << text;
    std::vector<std::string> lines;
    std::istringstream rest(text.substr(tail + 6));
    for (std::string line; std::getline(rest, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 40u) << text;
    EXPECT_EQ(lines.front(), "  [INFO] Kitchen: line 11");
    EXPECT_EQ(lines.back(), "  [INFO] Kitchen: line 50");
}

// The profile's dump is its game document in protobuf's text form, under "gameDocument"; before
// the profile holds one the command fails.
TEST_F(Drive, TheProfileDumpHoldsTheGameDocumentAsText) {
    Start();
    Game::Reset();
    EXPECT_FALSE(Try("dump-profile"));
    Testing::FakeTavoService tavo;
    Testing::FakeProfileService profiles;
    pdata::PDataGameBase document;
    ASSERT_TRUE(google::protobuf::TextFormat::ParseFromString(
        "Tokens { HistoryTokens { TokenTypeID: 'gold' Count: 1005 } }", &document));
    tavo.SetSilently(document);
    profiles.document = std::make_shared<pdata::PDataShared>();
    Game::Profile().Initialize(tavo, profiles);
    const std::optional<std::string> dumped = Game().DumpProfile();
    ASSERT_TRUE(dumped);
    const auto json = nlohmann::json::parse(*dumped);
    pdata::PDataGameBase read;
    ASSERT_TRUE(google::protobuf::TextFormat::ParseFromString(json.at("gameDocument").get<std::string>(), &read));
    EXPECT_EQ(read.SerializeAsString(), document.SerializeAsString());
    EXPECT_NE(json.at("gameDocument").get<std::string>().find("1005"), std::string::npos) << *dumped;
    EXPECT_TRUE(Try("dump-profile"));
    // In a script, it is printed where the command stands, once.
    std::optional<Zestory::Drive::ScriptError> mistake;
    std::ostringstream out;
    EXPECT_EQ(Zestory::Drive::RunScript(
                  Game(), Zestory::Drive::Script::Parse("dump-profile\nprint done\nwait 0.1\n", mistake), out),
              0);
    const std::string printed = out.str();
    const std::size_t first = printed.find("gameDocument");
    EXPECT_NE(first, std::string::npos) << printed;
    EXPECT_EQ(printed.find("gameDocument", first + 1), std::string::npos) << printed;
    EXPECT_LT(first, printed.find("done\n")) << printed;
    Game::Reset();
}

// The driver keeps the log's last 400 lines: a tail asked for more gives all it keeps, oldest first.
TEST_F(Drive, TheLogTailHoldsTheLastLinesKeptOldestFirst) {
    Start();
    static const Logger log("Kitchen");
    for (int i = 1; i <= 450; ++i) log.Info("line " + std::to_string(i));
    for (const std::size_t asked : {std::size_t(400), std::size_t(1000)}) {
        const std::vector<std::string> tail = Game().LogTail(asked);
        ASSERT_EQ(tail.size(), 400u) << asked;
        EXPECT_EQ(tail.front(), "[INFO] Kitchen: line 51") << asked;
        EXPECT_EQ(tail.back(), "[INFO] Kitchen: line 450") << asked;
    }
    EXPECT_EQ(Game().LogTail(2), (std::vector<std::string>{"[INFO] Kitchen: line 449", "[INFO] Kitchen: line 450"}));
}

// Against a real back end the game runs on the machine's clock, a frame each sixtieth of a second,
// not as fast as the machine can.
TEST_F(Drive, OnTheMachinesClockFramesKeepTheirPace) {
    options.server = "127.0.0.1:1";
    StartGame(nullptr);
    const std::uint64_t before = GetWorld().loop.Frame();
    ASSERT_TRUE(Wait(0.25));
    const std::uint64_t frames = GetWorld().loop.Frame() - before;
    EXPECT_GE(frames, 1u);
    EXPECT_LE(frames, 60u) << "paced at 60 a second, about 15 frames";
}

// Each step runs one frame in the new state, so that what the game does on it shows.
TEST_F(Drive, BackgroundAndForegroundPauseTheGameInTurn) {
    Start();
    const std::uint64_t frame = GetWorld().loop.Frame();
    EXPECT_TRUE(Background());
    EXPECT_EQ(GetWorld().loop.Frame(), frame + 1);
    EXPECT_FALSE(Try("background"));
    EXPECT_TRUE(Foreground());
    EXPECT_EQ(GetWorld().loop.Frame(), frame + 2);
    EXPECT_FALSE(Try("foreground"));
    EXPECT_EQ(panel->pauses, (std::vector<bool>{true, false}));
}

TEST_F(Drive, TheSteppedWallTimeGoesOnFromTheLastRunInTheDataFolder) {
    Start();
    Wait(30);
    const std::int64_t ended = GetWorld().clock.WallMillis();
    // Kept as it goes: a run killed now would resume no earlier.
    const auto kept = IOUtils::ReadTextFile(files.root / "data" / "DriveClock.txt");
    ASSERT_TRUE(kept);
    EXPECT_GE(std::stoll(*kept), ended);
    StartGame(nullptr);
    EXPECT_GE(GetWorld().clock.WallMillis(), ended);
    EXPECT_LT(GetWorld().clock.WallMillis(), ended + 1000);
}

// A clock that cannot be kept (its file's place taken) is warned of, and the run goes on.
TEST_F(Drive, AClockThatCannotBeKeptIsWarnedOfAndTheRunGoesOn) {
    Start();
    const auto file = files.root / "data" / "DriveClock.txt";
    std::filesystem::remove(file);
    std::filesystem::create_directories(file / "taken");
    Wait(6);
    const auto logs = Testing::CapturedLogs();
    EXPECT_TRUE(std::ranges::any_of(logs, [](const LogRecord& record) {
        return record.level == LogLevel::Warn && record.message == "the stepped clock could not be kept";
    }));
    EXPECT_TRUE(Wait(1)) << "the run goes on";
}

// A seeded monkey plays the same game every time, and drawing frames changes nothing.
TEST_F(Drive, TheSameSeedAndScriptGiveTheSameGameDrawnOrNot) {
    const auto play = [this](bool draw) {
        StartGame([this](Zestory::Drive::World& world) {
            panel = world.scene.Instantiate("TestScreen")->GetComponent<TestPanel>();
        });
        Run("monkey 12\nwait 1");
        if (draw && !Try("screenshot " + (files.root / "shot.png").string())) return std::string("no drawing");
        Run("monkey 12\nwait 6");
        return Dump() + " confirmed " + std::to_string(panel->confirmed) + " picked " + std::to_string(panel->picked);
    };
    const std::string first = play(false);
    options.dataDir = files.root / "second";
    EXPECT_EQ(play(false), first);
    options.dataDir = files.root / "third";
    const std::string drawn = play(true);
    if (drawn == "no drawing") GTEST_SKIP() << "no OpenGL ES 3 context to draw with";
    EXPECT_EQ(drawn, first);
    options.seed = 99;
    options.dataDir = files.root / "fourth";
    EXPECT_NE(play(false), first) << "another seed plays another game";
}

// A monkey mostly presses live controls, and also drags and taps anywhere, a quarter of a second
// of game time after each; with nothing to press it still acts.
TEST_F(Drive, AMonkeyMixesControlTapsDragsAndTapsAnywhere) {
    const auto actions = [] {
        std::map<std::string, int> seen;
        for (const LogRecord& record : Testing::CapturedLogs())
            for (const char* kind : {"monkey taps TestScreen/", "monkey drags from ", "monkey taps at "})
                if (record.message.starts_with(kind)) ++seen[kind];
        return seen;
    };
    Start();
    const double started = GetWorld().loop.Time().realTime;
    ASSERT_TRUE(Run("monkey 40"));
    EXPECT_GE(GetWorld().loop.Time().realTime - started, 40 * 0.25);
    const auto mixed = actions();
    for (const char* kind : {"monkey taps TestScreen/", "monkey drags from ", "monkey taps at "})
        EXPECT_GT(mixed.count(kind) ? mixed.at(kind) : 0, 0) << kind;
    // Each says where, in whole pixels.
    const std::regex where(R"(monkey (drags from \d+ \d+ to \d+ \d+|taps at \d+ \d+, reaching .+))");
    std::vector<std::string> unplaced;
    for (const LogRecord& record : Testing::CapturedLogs())
        if ((record.message.starts_with("monkey drags") || record.message.starts_with("monkey taps at")) &&
            !std::regex_match(record.message, where))
            unplaced.push_back(record.message);
    EXPECT_EQ(unplaced, std::vector<std::string>{});

    StartGame(nullptr);
    ASSERT_TRUE(Run("monkey 20"));
    auto bare = actions();
    EXPECT_EQ(bare["monkey taps TestScreen/"], mixed.at("monkey taps TestScreen/")) << "no control to press";
    EXPECT_EQ(bare["monkey drags from "] + bare["monkey taps at "],
              mixed.at("monkey drags from ") + mixed.at("monkey taps at ") + 20);
}

TEST_F(Drive, AScreenshotShowsTheScreen) {
    Start();
    const auto file = files.root / "shots" / "screen.png";
    const Zestory::Drive::Outcome outcome = Try("screenshot " + file.string());
    if (!outcome && outcome.why.find("cannot draw") != std::string::npos) GTEST_SKIP() << outcome.why;
    ASSERT_TRUE(outcome) << outcome.why;
    const auto bytes = IOUtils::ReadBinaryFile(file);
    ASSERT_TRUE(bytes);
    const Image image = DecodeImage(*bytes);
    ASSERT_EQ(image.width, 540);
    ASSERT_EQ(image.height, 960);
    const Color32 button = image.At(170, 580);  // white, beside its label
    EXPECT_GT(button.r, 200);
    EXPECT_GT(button.g, 200);
    // The drawing device is let go with the picture: the frames after it draw nothing.
    ASSERT_TRUE(Run("wait 0.1"));
    EXPECT_TRUE(GetWorld().graphics.Capture().Empty());

    // A picture with nowhere to go (its folder's place is a file) fails the command and says where.
    IOUtils::WriteTextFile(files.root, "taken", "");
    const auto nowhere = files.root / "taken" / "screen.png";
    const Zestory::Drive::Outcome failed = Try("screenshot " + nowhere.string());
    EXPECT_FALSE(failed);
    EXPECT_TRUE(failed.why.starts_with("cannot write " + nowhere.string() + ": ")) << failed.why;
}

}  // namespace
}  // namespace Zestory

// The developer console's paging, its row pool, the corner gesture, the ping figure and the
// drag threshold.

#include <gtest/gtest.h>

#include "base/files.h"
#include "core/game.h"
#include "core/game_state.h"
#include "devtools/console/console_window.h"
#include "devtools/console/logger.h"
#include "devtools/mail/send_logs_window.h"
#include "engine/render/graphics.h"
#include "engine/text/rich_text.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"
#include "net/match/arena_service.h"
#include "profile/device_profile.h"
#include "profile/profile_manager.h"
#include "support/stub_vexo.h"
#include "ui/ui_fixture.h"

namespace Zestory {
namespace {

using Console::Logger;
using Console::LogType;

// Made away from its parent's origin and scaled, as a row saved out of place would be.
constexpr const char* RowTemplate =
    "RectTransform: {sizeDelta: [400, 40], position: [30, 50, 7], scale: [2, 2, 2]}\n"
    "Image: {}\n"
    "LogDataView: {text: Label, background: ., layout: ., lightGray: '#E0E0E0', darkGray: '#404040'}\n"
    "Label: {RectTransform: {}, Text: {}}\n";

constexpr const char* ConsoleFields =
    "{logView: ConsoleRow, poolContainer: Pool, content: Content, pageNumber: Page, deviceDPIStandard: Dpi,\n"
    "  currentThresholdSensetivity: Threshold, deviceDpi: DpiLabel, isHidesOtherWindows: true}\n"
    "Pool: {RectTransform: {}, active: false}\n"
    "Content: {RectTransform: {}}\n"
    "Page: {RectTransform: {}, Text: {text: unset}}\n"
    "Dpi: {RectTransform: {}, InputField: {textComponent: Dpi/Label}, Label: {RectTransform: {}, Text: {}}}\n"
    "Threshold: {RectTransform: {}, Text: {}}\n"
    "DpiLabel: {RectTransform: {}, Text: {}}\n"
    "Close: {RectTransform: {}, Image: {}, Button: {onClick: ConsoleWindow.Close}}\n"
    "Back: {RectTransform: {}, Image: {}, Button: {onClick: ConsoleWindow.Left}}\n"
    "Next: {RectTransform: {}, Image: {}, Button: {onClick: ConsoleWindow.Right}}\n"
    "Errors: {RectTransform: {}, Image: {}, Button: {onClick: 'ConsoleWindow.SelectLogType(\"Error\")'}}\n"
    "Send: {RectTransform: {}, Image: {}, Button: {onClick: ConsoleWindow.SendLogs}}\n"
    "SendPrevious: {RectTransform: {}, Image: {}, Button: {onClick: ConsoleWindow.SendPrevLogs}}\n"
    "Restart: {RectTransform: {}, Image: {}, Button: {onClick: ConsoleWindow.RestartWithSelectedServer}}\n";

struct ConsoleTest : Testing::UiFixture {
    Graphics graphics{scene};
    Logger* logger = nullptr;
    ConsoleWindow* console = nullptr;

    void SetUp() override {
        files.Write("ConsoleRow.yaml", RowTemplate);
        files.Write("Console.yaml", ScreenTemplate("ConsoleWindow", ConsoleFields));
        Build({"Console"});
        logger = Logger::Instance();
        console = ui->GetWindow<ConsoleWindow>();
        ASSERT_NE(console, nullptr);
        ASSERT_TRUE(console->IsHidesOtherWindows()) << "a window's own fields are read too";
    }

    void Store(LogType type, int count) {
        for (int i = 1; i <= count; ++i)
            logger->StoreForTests({type, "entry " + std::to_string(i), "trace " + std::to_string(i)});
    }
    std::vector<std::string> Shown() const {
        std::vector<std::string> texts;
        for (const auto& row : console->ActiveRows()) texts.push_back(row->ShownText());
        return texts;
    }
    void Open() {
        ui->ShowWindow<ConsoleWindow>();
        Frames(1);
    }
    // The rows a player sees: those standing in the list, not those put back in the pool.
    std::size_t RowsInTheList() const {
        const SceneObject& list = *root->Find("Windows")->FindDeep("Content");
        std::size_t shown = 0;
        for (std::size_t i = 0; i < list.ChildCount(); ++i) shown += list.GetChild(i).ActiveInHierarchy() ? 1 : 0;
        return shown;
    }
};

TEST_F(ConsoleTest, NoListLeavesTheConsoleEmptyAndThePageLabelUntouched) {
    Open();
    EXPECT_TRUE(console->ActiveRows().empty());
    EXPECT_EQ(console->PageNumber().GetText(), "unset");
    console->Right();
    EXPECT_TRUE(console->ActiveRows().empty());
}

TEST_F(ConsoleTest, OpensOnTheLastPageAndTurnsWithinTheBounds) {
    Store(LogType::Log, 45);
    Open();
    EXPECT_EQ(console->PageNumber().GetText(), "2/2");
    ASSERT_EQ(Shown().size(), 5u);
    EXPECT_EQ(Shown().front(), "entry 41");
    EXPECT_EQ(Shown().back(), "entry 45");
    // Rows alternate light, dark from the top, each in the list, at its origin and its own size.
    const SceneObject& content = *console->Object().FindDeep("Content");
    EXPECT_EQ(content.ChildCount(), 5u);
    for (std::size_t i = 0; i < console->ActiveRows().size(); ++i) {
        const auto& row = console->ActiveRows()[i];
        EXPECT_EQ(row->Object().Parent(), &content) << i;
        EXPECT_EQ(row->IsDark(), i % 2 == 1) << i;
        EXPECT_EQ(row->Object().GetComponent<UI::Image>()->GetColor(),
                  ParseColor(i % 2 == 1 ? "#404040" : "#E0E0E0").value())
            << i;
        EXPECT_EQ(row->GetTransform().LocalPosition(), (Vec3{0, 0, 0})) << i;
        EXPECT_EQ(row->GetTransform().LocalScale(), (Vec3{1, 1, 1})) << i;
    }

    console->Left();
    EXPECT_EQ(console->PageNumber().GetText(), "1/2");
    ASSERT_EQ(Shown().size(), 20u);
    EXPECT_EQ(Shown().front(), "entry 21");
    EXPECT_EQ(Shown().back(), "entry 40");

    console->Right();
    console->Right();
    EXPECT_EQ(console->PageNumber().GetText(), "2/2");
    EXPECT_EQ(Shown().size(), 5u);
    // Twenty rows taken from one growth of a hundred; every row is back or shown.
    EXPECT_EQ(console->PooledRows() + console->ActiveRows().size(), 100u);
}

// The buttons of its template turn the pages and pick a type; opened, it shows the drag
// threshold and the screen's DPI at once.
TEST_F(ConsoleTest, ItsButtonsTurnPagesAndPickATypeAndItOpensShowingTheThreshold) {
    graphics.screen.dpi = 320;
    Store(LogType::Log, 25);
    Store(LogType::Error, 2);
    Open();
    EXPECT_EQ(console->ThresholdLabel().GetText(), "Threshold = " + std::to_string(int(input.dragThreshold)));
    EXPECT_EQ(console->DpiLabel().GetText(), "DPI = 320");
    const auto press = [&](const char* name) {
        root->Find("Windows")->FindDeep(name)->GetComponent<Button>()->Press();
    };
    press("Back");
    EXPECT_EQ(console->PageNumber().GetText(), "0/1");
    EXPECT_EQ(Shown().size(), 20u);
    press("Next");
    EXPECT_EQ(console->PageNumber().GetText(), "1/1");
    EXPECT_EQ(Shown().size(), 5u);
    EXPECT_EQ(RowsInTheList(), 5u) << "the first page's other rows went back to the pool";
    press("Errors");
    EXPECT_EQ(console->CurrentType(), LogType::Error);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"entry 1", "entry 2"}));
}

TEST_F(ConsoleTest, FortyEntriesOpenOnTheEmptyThirdPage) {
    Store(LogType::Log, 40);
    Open();
    EXPECT_EQ(console->PageNumber().GetText(), "2/2");
    EXPECT_TRUE(console->ActiveRows().empty());
}

TEST_F(ConsoleTest, ReopeningShowsOnePageOnly) {
    Store(LogType::Log, 30);
    Open();
    console->Left();
    ui->CloseTopWindow();
    Frames(1);
    Open();
    EXPECT_EQ(Shown().size(), 10u);
    EXPECT_EQ(Shown().front(), "entry 21");
}

TEST_F(ConsoleTest, SelectingATypeShowsItsLastPageAndAnUnknownNameKeepsTheType) {
    Store(LogType::Log, 3);
    Store(LogType::Error, 2);
    Open();
    console->SelectLogType("Error");
    EXPECT_EQ(console->CurrentType(), LogType::Error);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"entry 1", "entry 2"}));
    console->SelectLogType("error");
    EXPECT_EQ(console->CurrentType(), LogType::Error);
    EXPECT_EQ(Shown().size(), 2u);
}

TEST_F(ConsoleTest, ARowTapShowsTheStackTrace) {
    Store(LogType::Log, 1);
    Open();
    LogDataView& row = *console->ActiveRows().front();
    row.Click();
    EXPECT_EQ(row.ShownText(), "entry 1\ntrace 1");
    row.Click();
    EXPECT_EQ(row.ShownText(), "entry 1");

    // Its close button closes it.
    console->Object().Find("Close")->GetComponent<Button>()->onClick.Invoke();
    Frames(1);
    EXPECT_FALSE(ui->IsOpenedWindow<ConsoleWindow>());
}

TEST_F(ConsoleTest, TheLastFourCornerTapsOpenTheConsole) {
    struct Case {
        std::vector<int> taps;
        bool opens;
    };
    const Case cases[] = {
        {{1, 2, 3, 4}, true},
        {{4, 4, 1, 1, 2, 3, 4}, true},
        {{1, 2, 3, 1}, false},
        {{1, 2, 3}, false},
    };
    for (const Case& c : cases) {
        while (ui->GetWindow<ConsoleWindow>()->IsActive()) {
            ui->CloseTopWindow();
            Frames(1);
        }
        Logger::DestroyIfHasInstance();
        logger = Logger::Instance();
        for (int id : c.taps) logger->AddTap(id);
        Frames(1);
        EXPECT_EQ(console->IsActive(), c.opens) << c.taps.size();
    }
}

TEST_F(ConsoleTest, TapsInTheFourScreenCornersOpenTheConsole) {
    // Pixels from the bottom left of a 540 x 960 screen.
    const Vec2 corners[] = {{20, 20}, {520, 20}, {20, 940}, {520, 940}};
    int pointer = 0;
    const auto tap = [&](const Vec2& at) {
        input.PointerDown(++pointer, at);
        input.PointerUp(pointer, at);
        Frames(1);
    };
    tap({270, 480});
    for (int i = 0; i < 3; ++i) tap(corners[i]);
    EXPECT_FALSE(console->IsActive());
    tap(corners[3]);
    EXPECT_TRUE(console->IsActive());
    // Each corner is a fifth of the screen's width and height, its inner edges included.
    const std::pair<Vec2, int> zones[] = {{{107, 191}, 1}, {{108, 100}, 0}, {{432, 191}, 2}, {{431, 10}, 0},
                                          {{10, 768}, 3},  {{10, 767}, 0},  {{432, 768}, 4}, {{270, 20}, 0}};
    for (const auto& [at, corner] : zones) EXPECT_EQ(Logger::CornerOf(at, {540, 960}), corner) << at.x << ", " << at.y;

    // The gesture again while the console is open: it stays open once, and nothing is logged.
    for (const Vec2& corner : corners) tap(corner);
    EXPECT_EQ(ui->OpenedWindows(), std::vector<BaseWindow*>{console});
}

TEST(LoggerPing, HalfTheRoundTripRoundsHalvesToEven) {
    EXPECT_EQ(Logger::HalfRoundTrip(3), 2);
    EXPECT_EQ(Logger::HalfRoundTrip(5), 2);
    EXPECT_EQ(Logger::HalfRoundTrip(7), 4);
    EXPECT_EQ(Logger::HalfRoundTrip(-1), 0);
    EXPECT_EQ(Logger::HalfRoundTrip(45), 22);
    EXPECT_EQ(Logger::HalfRoundTrip(101), 50);
}

// The ping shown is half the round trip of the link in use: the match link's heartbeat while a
// match is played, the event socket's everywhere else.
TEST_F(ConsoleTest, ThePingIsHalfTheRoundTripOfTheLinkInUse) {
    struct Link : IArenaService {
        std::optional<std::string> Token() const override { return {}; }
        void SetToken(std::optional<std::string>) override {}
        std::int64_t HeartbeatRTT() const override { return 100; }
        std::int64_t ServerTime() const override { return 0; }
        float ServerTimeOffset() const override { return 0; }
        void Send(const SvEvents::Event&) override {}
        void Connect(std::string, ConnectCallback) override {}
        void Reconnect(ConnectCallback) override {}
        void Close() override {}
        std::optional<BadNetworkSettings> GetBadNetworkSettings() const override { return {}; }
        void SetBadNetworkSettings(std::optional<BadNetworkSettings>) override {}
    };
    struct Client : Testing::StubVexo {
        Link link;
        NetworkInfo GetNetworkInfo() override {
            NetworkInfo info;
            info.webSocket.latency = 40;
            return info;
        }
        IArenaService& ArenaService() override { return link; }
    };
    const GameState before = Game::State().CurrentGameState();
    Game::SetVexo(std::make_shared<Client>());
    Game::State().SetGameState(GameState::Lobby);
    EXPECT_EQ(logger->GetPing(), 20);
    Game::State().SetGameState(GameState::Arena);
    EXPECT_EQ(logger->GetPing(), 50);
    Game::State().SetGameState(before);
    Game::SetVexo(nullptr);
}

// Opened again, the console still listens once to the DPI field.
TEST_F(ConsoleTest, OpenedAgainItListensToTheDpiFieldOnce) {
    Store(LogType::Log, 3);
    Open();
    auto& endEdit = root->Find("Windows")->FindDeep("Dpi")->GetComponent<InputField>()->EndEdit;
    const std::size_t listeners = endEdit.Count();
    ui->CloseTopWindow();
    Open();
    EXPECT_EQ(endEdit.Count(), listeners);
    // And an edit of the field that ends sets the threshold from it.
    graphics.screen.dpi = 480;
    endEdit.Raise("160");
    EXPECT_EQ(input.dragThreshold, 15);
}

TEST_F(ConsoleTest, TheDragThresholdFollowsTheStandardDpi) {
    graphics.screen.dpi = 480;
    struct Case {
        const char* entry;
        float threshold;
    };
    // 480 over 160 triples the default; a bad or zero entry leaves it; 100 over 160 keeps 5.
    const Case cases[] = {{"160", 15}, {"abc", 15}, {"0", 15}, {"", 15}, {"4800", 5}};
    for (const Case& c : cases) {
        console->UpdateDragThreshold(std::string(c.entry));
        EXPECT_EQ(input.dragThreshold, c.threshold) << c.entry;
    }
    EXPECT_EQ(console->ThresholdLabel().GetText(), "Threshold = 5");
    EXPECT_EQ(console->DpiLabel().GetText(), "DPI = 480");
}

// The list stacks its rows and fits its height to them: a page turned is laid out at once, before
// any frame, an empty one too, so that what reads or taps the list in the same frame finds it as
// it is drawn.
struct StackedConsoleTest : ConsoleTest {
    void SetUp() override {
        std::string fields = ConsoleFields;
        const std::string plain = "Content: {RectTransform: {}}";
        fields.replace(fields.find(plain), plain.size(),
                       "Content: {RectTransform: {}, VerticalLayoutGroup: {spacing: 2, childControlHeight: false},"
                       " ContentSizeFitter: {verticalFit: PreferredSize}}");
        files.Write("ConsoleRow.yaml", RowTemplate);
        files.Write("Console.yaml", ScreenTemplate("ConsoleWindow", fields));
        Build({"Console"});
        logger = Logger::Instance();
        console = ui->GetWindow<ConsoleWindow>();
        ASSERT_NE(console, nullptr);
    }
    float ListHeight() const { return console->Object().FindDeep("Content")->GetRectTransform()->Size().y; }
};

TEST_F(StackedConsoleTest, APageTurnedIsLaidOutAtOnce) {
    Store(LogType::Log, 40);
    Open();
    ASSERT_TRUE(console->ActiveRows().empty()) << "the third page";
    console->Left();
    ASSERT_EQ(console->ActiveRows().size(), 20u);
    for (std::size_t i = 1; i < console->ActiveRows().size(); ++i) {
        const float above = console->ActiveRows()[i - 1]->Object().GetRectTransform()->AnchoredPosition().y;
        const float below = console->ActiveRows()[i]->Object().GetRectTransform()->AnchoredPosition().y;
        EXPECT_FLOAT_EQ(above - below, 42) << i;
    }
    EXPECT_FLOAT_EQ(ListHeight(), 20 * 40 + 19 * 2);
    console->Right();
    ASSERT_TRUE(console->ActiveRows().empty());
    EXPECT_FLOAT_EQ(ListHeight(), 0);
}

// A scene without an input system has no drag threshold to scale: the label says 0.
struct ConsoleWithoutInput : Testing::SceneFixture {};

TEST_F(ConsoleWithoutInput, ShowsNoThreshold) {
    files.Write("ConsoleRow.yaml", RowTemplate);
    files.Write("Console.yaml", Testing::UiFixture::ScreenTemplate("ConsoleWindow", ConsoleFields));
    SceneObject* object = scene.Instantiate("Console");
    ASSERT_NE(object, nullptr);
    ConsoleWindow& console = *object->GetComponent<ConsoleWindow>();
    console.UpdateDragThreshold(std::string("160"));
    EXPECT_EQ(console.ThresholdLabel().GetText(), "Threshold = 0");
    EXPECT_EQ(console.DpiLabel().GetText(), "DPI = 0");
}

// The saved file is made anew: an old one, even read-only, leaves neither its text nor its mode.
TEST_F(ConsoleTest, SavesEveryEntrySeparatedByEmptyLines) {
    ProfileManager::persistentDataPath = files.Content();
    IOUtils::WriteTextFile(files.Content(), "Log.txt", "old");
    std::filesystem::permissions(files.Content() / "Log.txt", std::filesystem::perms::owner_read);
    Store(LogType::Log, 1);
    Store(LogType::Warning, 1);
    const auto path = console->SaveLogs();
    EXPECT_EQ(path, files.Content() / "Log.txt");
    EXPECT_EQ(IOUtils::ReadTextFile(path), "entry 1\ntrace 1\n\n\nentry 1\ntrace 1\n\n\n");
    EXPECT_NE(std::filesystem::status(path).permissions() & std::filesystem::perms::owner_write,
              std::filesystem::perms::none);
}

// Sending logs opens the send window with one attachment: this run's saved entries, or the log
// file of the session before this one (the files count from 0, the sessions from 1).
TEST_F(ConsoleTest, SendingLogsAttachesThisRunsEntriesOrThePreviousSessionsFile) {
    ProfileManager::persistentDataPath = files.Content();
    files.Write("ui/Windows/SendLogsWindow.yaml",
                ScreenTemplate("SendLogsWindow",
                               "{messageLabel: Input}\n"
                               "Input: {RectTransform: {}, InputField: {textComponent: Input/Label},\n"
                               "        Label: {RectTransform: {}, Text: {}}}\n"));
    auto device = ProfileManager::Instance()->GetDeviceProfile();
    const std::int32_t session = device->SessionNumber;
    device->SessionNumber = 5;
    const auto press = [&](const char* button) {
        console->Object().Find(button)->GetComponent<Button>()->onClick.Invoke();
    };
    press("SendPrevious");
    auto* window = ui->GetWindow<SendLogsWindow>();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(ui->IsOpenedWindow<SendLogsWindow>());
    EXPECT_EQ(window->attachments, std::vector{files.Content() / "Log3.txt"});
    ui->CloseTopWindow();
    Frames(1);
    press("Send");
    EXPECT_TRUE(ui->IsOpenedWindow<SendLogsWindow>());
    EXPECT_EQ(window->attachments, std::vector{files.Content() / "Log.txt"});
    device->SessionNumber = session;
    ProfileManager::persistentDataPath.clear();
}

}  // namespace
}  // namespace Zestory

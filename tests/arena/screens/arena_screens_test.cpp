// The level's small windows over the real interface: the error, exit and pause windows, and the
// goal and countdown of a level's start. With ZESTORY_UI_SHOTS=folder/ each is kept as PNGs at
// the three screen sizes.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "arena/arena_controller.h"
#include "arena/heard_events.h"
#include "arena/online/scripted_link.h"
#include "arena/pause/arena_windows.h"
#include "arena/room/room.h"
#include "arena/start/start_windows.h"
#include "core/audio_manager.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/selectable.h"
#include "profile/profile_manager.h"
#include "support/log_guard.h"
#include "telemetry/analytics/analytic_manager.h"
#include "telemetry/analytics/attribution_trackers.h"
#include "ui/kit_fixture.h"
#include "ui/widgets/no_internet_connection_panel.h"

namespace Zestory {
namespace {

using Testing::HeardEvents;

// Drives the level's small windows over a started interface, mostly by calling window and button
// methods or raising link events, running some frames where needed and reading the named objects
// back. Tests that need a match pair RunMatch with LeaveMatch; the others show the windows on
// their own with handlers that record what ran. The window objects live as long as the interface
// and are shown again and again, so what one showing leaves behind can reach the next, and several
// checks rest on that.
struct ArenaScreens : Testing::KitFixture {
    // The process id keeps two test processes that run at once from sharing, and deleting, one
    // folder.
    std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("arena_screens_" + std::to_string(::getpid()));

    // The folder and the profile's path are set before StartInterface, so nothing the interface
    // starts can read or write a profile elsewhere.
    void SetUp() override {
        std::filesystem::create_directories(data);
        ProfileManager::persistentDataPath = data;
        StartInterface();
    }
    // The path is cleared before the folder goes, so the static path does not point the next test
    // at a deleted folder.
    void TearDown() override {
        ProfileManager::persistentDataPath.clear();
        std::filesystem::remove_all(data);
    }
    // A match run a second into the scene's life over a scripted link, and its end.
    void RunMatch() {
        Game::routines = &loop;
        // These frames put time on the clock before the match: the analytics check asks for more
        // than 0.5 seconds since the matchmaking began, so a time left at zero cannot pass for a
        // right one.
        Frames(60);
        ArenaController& arena = Game::Arena();
        arena.arenaService = [this] { return &link; };
        arena.ownUserId = [] { return std::string("me"); };
        arena.RunArena("token", nullptr, nullptr, 0, "match");
    }
    void LeaveMatch() {
        // A test may already have left through a window's exit, so the arena is exited only when
        // the mode still says a match is on. The loop is unhooked last, after the frame and the
        // reset.
        if (Game::Mode() == GameMode::Master) Game::Arena().ExitArena();
        ui->CloseAllWindows();
        Frames(1);
        Game::Reset();
        Game::routines = nullptr;
    }
    // The fatal error window is open, naming its cause by the text `key` and the code.
    void ExpectFatalError(const std::string& key, int code) {
        // An ASSERT returns from this helper alone, so callers wrap it in ASSERT_NO_FATAL_FAILURE
        // to stop as well.
        ASSERT_TRUE(ui->GetWindow<ErrorArenaWindow>()->IsActive());
        EXPECT_EQ(Shown<ErrorArenaWindow>("Message"), Localized(key, {"arena_error", std::to_string(code)}));
        EXPECT_TRUE(In<ErrorArenaWindow>("Fatal").ActiveSelf());
    }
    Testing::ScriptedLink link;

    // An object of that window, found by name.
    template <class W>
    SceneObject& In(const std::string& name) {
        // Works on a closed window too, since GetWindow gives the window whether or not it is
        // showing; one test switches an object off between two showings this way.
        SceneObject* found = ui->GetWindow<W>()->Object().FindDeep(name);
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    template <class W>
    std::string Shown(const std::string& name) {
        // The type of In<W>(name) depends on W, so the word template is needed for
        // GetComponent<Text> to parse as a template call.
        return In<W>(name).template GetComponent<Text>()->GetText();
    }
    std::string Localized(const std::string& key, const std::vector<std::string>& args) {
        return Game::Loc()->Get(key, args);
    }
};

// An error of the match server ends the match behind the fatal error window, which names the
// server's cause; its exit leaves the match.
TEST_F(ArenaScreens, AnArenaErrorShowsTheFatalWindowWhoseExitLeavesTheMatch) {
    // The map is declared before the manager so that it outlives the tracker writing into it. The
    // manager has to exist before the match runs, or the error would have no one to tell.
    std::map<std::string, std::map<std::string, std::string>> events;
    Analytic::AnalyticManager manager{Analytic::AnalyticSdks{}, std::make_unique<HeardEvents>(events)};
    RunMatch();
    SvEvents::ArenaError error;
    error.set_code(SvEvents::ArenaError::JoinArenaFailed);
    error.set_message("join failed");
    link.ReceiveErrorMessageEvent.Raise(error);
    Frames(2);
    auto* window = ui->GetWindow<ErrorArenaWindow>();
    // The checks sit in a lambda called on the spot: a failed ASSERT leaves the lambda only, and
    // LeaveMatch below still runs. Without it, a failure would carry the running match into the
    // next test.
    [&] {
        ASSERT_NO_FATAL_FAILURE(ExpectFatalError("arena_match_doesnt_exist", 4));
        EXPECT_EQ(Game::Mode(), GameMode::Master);
        // The analytics hear the server's code and cause, and the seconds since the matchmaking began.
        ASSERT_TRUE(events.contains("arena_error"));
        EXPECT_EQ(events["arena_error"]["code"], "4");
        EXPECT_EQ(events["arena_error"]["extra_info"], "join failed");
        const double since = Game::GetRoom().TimePassedSinceMatchmakingStart();
        // The tolerance of 0.051 leaves room for a time written to one decimal: 1.04 seconds heard
        // as "1.0" is 0.04 off, and rounding to a tenth is off by 0.05 at most.
        ASSERT_GT(since, 0.5);
        EXPECT_NEAR(std::stod(events["arena_error"]["time"]), since, 0.051);
        // No frame runs between the exit and the check, so the mode has to change within the call.
        window->OnExit();
        EXPECT_EQ(Game::Mode(), GameMode::None) << "the match is left";
    }();
    LeaveMatch();
}

// A room the game cannot place (no such activity or level in its balance) ends the match behind
// the fatal error window, as the server's own errors do.
TEST_F(ArenaScreens, ALoadRoomOfAnUnknownActivityEndsTheMatchBehindTheFatalWindow) {
    RunMatch();
    SvMessages::GameMessage message;
    message.mutable_loadroom()->mutable_activityinfo()->set_activityid(21);
    message.mutable_loadroom()->mutable_activityinfo()->set_levelid(20201);
    // Declared ahead of the delivery, so the expectation stands whenever the handling of the
    // message logs the error.
    Testing::ExpectLogError unknown("LoadRoom of an unknown activity 21");
    link.Deliver(message);
    Frames(2);
    auto* window = ui->GetWindow<ErrorArenaWindow>();
    [&] {
        // The server sent no error code here; the client's own failure shows as code 0 with the
        // unknown-error text.
        ASSERT_NO_FATAL_FAILURE(ExpectFatalError("arena_match_unknown_error", 0));
        window->OnExit();
        EXPECT_EQ(Game::Mode(), GameMode::None) << "the match is left";
    }();
    LeaveMatch();
}

// The pause's resume and the exit question's stay, and their close buttons, close the window
// over the match, which goes on.
TEST_F(ArenaScreens, ResumingOrStayingClosesTheWindowAndTheMatchGoesOn) {
    RunMatch();
    // Pressing the Button component rather than calling the window's method also tests that the
    // button is wired to it.
    const auto press = [&](SceneObject& button) { button.GetComponent<Button>()->Press(); };
    // Both windows have a "Close"; the name is looked up inside the given window, so the two
    // cannot be mixed up. The window is shown anew for each button because the press before closed
    // it.
    for (const char* button : {"Resume", "Close"}) {
        ui->ShowWindow<PauseGameWindow>();
        press(In<PauseGameWindow>(button));
        EXPECT_FALSE(ui->IsOpenedWindow<PauseGameWindow>()) << button;
    }
    for (const char* button : {"Stay", "Close"}) {
        ui->ShowWindow<ExitArenaWindow>();
        press(In<ExitArenaWindow>(button));
        EXPECT_FALSE(ui->IsOpenedWindow<ExitArenaWindow>()) << button;
    }
    EXPECT_EQ(Game::Mode(), GameMode::Master) << "still in the match";
    LeaveMatch();
}

// Walks the server's codes through the fatal window, then checks how the error window and the
// lost-connection panel share the screen, then the matchmaking kind of error. Codes 2 and 3 share
// one text, and a code outside the known ones, such as 42, falls back to the unknown-error text
// while still showing its number.
TEST_F(ArenaScreens, AMatchErrorNamesItsCauseAndLeavesOnce) {
    struct Case {
        std::int32_t code;
        const char* key;
    } cases[] = {{0, "arena_match_unknown_error"},          {1, "arena_match_unknown_error"},
                 {2, "arena_other_client_waiting_timeout"}, {3, "arena_other_client_waiting_timeout"},
                 {4, "arena_match_doesnt_exist"},           {5, "arena_match_already_closed"},
                 {6, "arena_match_unknown_error"},          {42, "arena_match_unknown_error"}};
    for (const Case& c : cases) {
        int left = 0;
        ui->CloseAllWindows();
        // The same window object takes each case in turn, so a message kept from the case before
        // would show up here as the wrong text.
        ui->ShowWindow<ErrorArenaWindow>(
            ErrorArenaWindow::Data{ArenaErrorWindowType::Fatal, c.code, "closed", [&] { ++left; }});
        Frames(2);
        EXPECT_EQ(Shown<ErrorArenaWindow>("Message"), Localized(c.key, {"arena_error", std::to_string(c.code)}))
            << c.code;
        EXPECT_TRUE(In<ErrorArenaWindow>("Fatal").ActiveSelf());
        auto* window = ui->GetWindow<ErrorArenaWindow>();
        // Two exits in a row stand for a double tap: the first runs the handler, the second must
        // find nothing to run, so the count stays 1.
        window->OnExit();
        window->OnExit();
        EXPECT_EQ(left, 1) << "the close handler runs once";
    }
    ui->CloseAllWindows();
    // While the error shows, the lost-connection panel neither watches nor covers it.
    NoInternetConnectionPanel* offline = ui->GetPanel<NoInternetConnectionPanel>();
    ASSERT_NE(offline, nullptr);
    // Either watcher counts, as the test asks whether the panel watches at all, not which
    // connection it watches.
    const auto watching = [&] { return offline->IsMetaWatcherRunning() || offline->IsArenaWatcherRunning(); };
    offline->Enable();
    offline->Show(false);
    // Without this the check after the error opens would also pass for a panel that had not been
    // watching in the first place.
    ASSERT_TRUE(watching());
    ui->ShowWindow<ErrorArenaWindow>(ErrorArenaWindow::Data{ArenaErrorWindowType::Fatal, 4, "x", {}});
    EXPECT_FALSE(watching());
    EXPECT_FALSE(offline->IsVisible());
    ui->CloseAllWindows();
    EXPECT_TRUE(watching()) << "it watches again once the error is gone";
    // The fatal showings left this object on. It is switched off by hand, so the check below tells
    // that a matchmaking error does not switch it on.
    In<ErrorArenaWindow>("Fatal").SetActive(false);
    ui->ShowWindow<ErrorArenaWindow>(ErrorArenaWindow::Data{ArenaErrorWindowType::MatchmakingError, 4, "x", {}});
    Frames(2);
    // Code 4 names a missing match in the fatal window, but the matchmaking kind keeps the
    // unknown-error text and changes the label beside the code.
    EXPECT_EQ(Shown<ErrorArenaWindow>("Message"), Localized("arena_match_unknown_error", {"matchmaking_error", "4"}));
    EXPECT_FALSE(In<ErrorArenaWindow>("Fatal").ActiveSelf());

    // The callback opens the window afresh for each size, so the one from the size before is
    // closed first.
    AtEachSize("arena_error", [&] {
        ui->CloseAllWindows();
        ui->ShowWindow<ErrorArenaWindow>(ErrorArenaWindow::Data{ArenaErrorWindowType::Fatal, 4, "join failed", {}});
    });
    AtEachSize("arena_exit", [&] {
        ui->CloseAllWindows();
        ui->ShowWindow<ExitArenaWindow>();
    });
}

// Both switches read and write the device profile's single SoundOn value, so flipping one must
// move the other, the music, the playing sounds and the analytics event. The test turns sound off
// by the music switch and on by the sound switch, to cover both directions.
TEST_F(ArenaScreens, ThePauseWindowsTwoSwitchesAreOneSetting) {
    std::map<std::string, std::map<std::string, std::string>> events;
    Analytic::AnalyticManager manager{Analytic::AnalyticSdks{}, std::make_unique<HeardEvents>(events)};
    resources.AddSearchRoot(ZESTORY_BUILT_CONTENT_DIR);  // the synthesised music
    AudioManager* audio = AudioManager::Instance();
    ASSERT_NE(audio, nullptr);
    // The audio manager asks this function whether sound is on; here it is tied to the same
    // profile value that the switches change.
    audio->soundOn = [] { return ProfileManager::Instance()->GetDeviceProfile()->SoundOn(); };
    const AudioSource& tune = *audio->Object().Find("Music")->GetComponent<AudioSource>();
    audio->PlayMusic(PauseGameWindow::ArenaMusic, true);
    ASSERT_TRUE(tune.IsPlaying());
    // The sources are gathered once, the music's among them, so the count below leaves the tune
    // out. The effect must play on a source that exists already, which the count of 1 confirms.
    const auto voices = audio->Object().GetComponentsInChildren<AudioSource>();
    const auto sounding = [&] {
        return std::count_if(voices.begin(), voices.end(),
                             [&](const AudioSource* voice) { return voice != &tune && voice->IsPlaying(); });
    };
    audio->PlaySound("sizzle", true);
    ASSERT_EQ(sounding(), 1);
    ui->ShowWindow<PauseGameWindow>();
    Frames(2);
    auto* music = In<PauseGameWindow>("Music").Find("Switch")->GetComponent<Toggle>();
    auto* sound = In<PauseGameWindow>("Sound").Find("Switch")->GetComponent<Toggle>();
    EXPECT_TRUE(music->IsOn());
    EXPECT_TRUE(sound->IsOn());
    // No frame passes before the checks, so the profile, the other switch and the audio must all
    // follow within this call.
    music->SetIsOn(false);
    EXPECT_FALSE(ProfileManager::Instance()->GetDeviceProfile()->SoundOn());
    EXPECT_FALSE(sound->IsOn()) << "turning the music off silences the sounds too";
    EXPECT_FALSE(tune.IsPlaying()) << "the match's music stops at once";
    EXPECT_EQ(sounding(), 0) << "and every sound with it";
    // The map keeps one set of parameters under an event's name, so this reads "disabled" now and
    // "enabled" after the next switch.
    EXPECT_EQ(events["sound_changed"]["current_state"], "disabled");
    sound->SetIsOn(true);
    EXPECT_TRUE(ProfileManager::Instance()->GetDeviceProfile()->SoundOn());
    EXPECT_TRUE(music->IsOn());
    // Asserted first because the next line reads the source's clip. The clip's name shows that the
    // match's own music came back, not just any tune.
    ASSERT_TRUE(tune.IsPlaying()) << "and plays again";
    EXPECT_EQ(tune.clip->Name(), PauseGameWindow::ArenaMusic);
    EXPECT_EQ(events["sound_changed"]["current_state"], "enabled");
    audio->StopMusic();
    audio->soundOn = nullptr;
    EXPECT_TRUE(In<PauseGameWindow>("Leave").ActiveSelf());
    // Changed while the window was closed, the setting shows as it is when it opens again.
    ui->CloseAllWindows();
    // Both switches were last left on and the window is closed, so finding them off afterwards
    // proves that opening reads the profile again.
    ProfileManager::Instance()->GetDeviceProfile()->SetSoundOn(false);
    ui->ShowWindow<PauseGameWindow>();
    EXPECT_FALSE(music->IsOn());
    EXPECT_FALSE(sound->IsOn());
    AtEachSize("arena_pause", [&] {
        ui->CloseAllWindows();
        ui->ShowWindow<PauseGameWindow>();
    });
}

// Hears the screens that the analytics are told of, by their class.
struct ShownScreens final : Analytic::AttributionAbstractAnalyticTracker {
    // Refers to the test's own list, which therefore has to be declared before the manager that
    // owns this tracker.
    std::vector<std::string>& shown;
    explicit ShownScreens(std::vector<std::string>& into) : shown(into) {}
    void LogEvent(std::string_view, const Analytic::AnalyticParams*) override {}
    // The class is copied into a string of its own, since a string_view need not outlive the call.
    // The screen's name is ignored.
    void SetCurrentScreen(std::string_view, std::string_view screenClass) override { shown.emplace_back(screenClass); }
};

// Each window of the match that opens is reported as the screen in view, but the error window,
// whose opening replaces the base one.
TEST_F(ArenaScreens, EachMatchWindowThatOpensIsReportedAsTheScreenInViewButTheError) {
    std::vector<std::string> shown;
    Analytic::AnalyticManager manager{Analytic::AnalyticSdks{}, std::make_unique<ShownScreens>(shown)};
    struct Case {
        std::string name;
        std::function<void()> open;
        bool reported;
    };
    // The lambdas put off the opening, so the loop can close the windows and empty the list before
    // each one.
    const Case windows[] = {
        {"LevelStartCountdownWindow", [&] { ui->ShowWindow<LevelStartCountdownWindow>(LevelStartCountdownData{}); },
         true},
        {"LevelStartGoalWindow",
         [&] {
             ui->ShowWindow<LevelStartGoalWindow>(
                 LevelStartGoalData{[] {}, 1000, 5, 60'000, SvConfigCommon::GoalTypeServeCustomers});
         },
         true},
        {"PauseGameWindow", [&] { ui->ShowWindow<PauseGameWindow>(); }, true},
        {"ErrorArenaWindow",
         [&] {
             ui->ShowWindow<ErrorArenaWindow>(ErrorArenaWindow::Data{ArenaErrorWindowType::Fatal, 0, "", {}});
         },
         false},
    };
    for (const Case& c : windows) {
        ui->CloseAllWindows();
        // Emptied after the closing and before the opening, so a report caused by closing the last
        // window is not taken for this one's.
        shown.clear();
        c.open();
        // The last report has to contain the window's name; a search rather than a comparison
        // allows for a namespace or other text around it. The empty test comes first because
        // back() needs an element.
        const bool reported = !shown.empty() && shown.back().find(c.name) != std::string::npos;
        EXPECT_EQ(reported, c.reported) << c.name;
    }
    ui->CloseAllWindows();
}

// Steps the countdown in frames of 20 ms and notes when its two handlers run: the early one about
// 0.6 seconds before the end, the finishing one at 4 seconds.
TEST_F(ArenaScreens, TheCountdownRunsWholeSecondsAndTheHudComesJustBeforeItsEnd) {
    auto* countdown = ui->GetWindow<LevelStartCountdownWindow>();
    ASSERT_NE(countdown, nullptr);
    EXPECT_EQ(countdown->GetMaxAnimationDurationInMs(), 4000);
    // Below zero means not heard yet, which also keeps the loop going until the finish.
    double early = -1, finished = -1, elapsed = 0;
    ui->ShowWindow<LevelStartCountdownWindow>(
        LevelStartCountdownData{[&] { finished = elapsed; }, [&] { early = elapsed; }});
    // Over it, an error: the countdown closes itself, not the window on top.
    ui->ShowWindow<ErrorArenaWindow>(ErrorArenaWindow::Data{ArenaErrorWindowType::Fatal, 0, "", {}});
    // The limit of 300 frames, 6 seconds, makes a countdown that does not end fail the checks
    // instead of hanging the test.
    for (int i = 0; i < 300 && finished < 0; ++i) {
        Frames(1, Millis(20));
        // Time is added after the frame, so a handler notes the time at its frame's start: one
        // that runs in the 200th frame notes 3.98, not 4.00. The tolerance of 0.05 covers that.
        elapsed += 0.02;
    }
    EXPECT_NEAR(early, 3.4, 0.05);
    EXPECT_NEAR(finished, 4.0, 0.05);
    EXPECT_FALSE(countdown->IsActive());
    EXPECT_TRUE(ui->IsOpenedWindow<ErrorArenaWindow>());
    ui->CloseAllWindows();
    AtEachSize("arena_countdown", [&] {
        ui->CloseAllWindows();
        ui->ShowWindow<LevelStartCountdownWindow>(LevelStartCountdownData{});
        Frames(30);  // "2" at its full size, after the 40 frames that follow
    });
}

TEST_F(ArenaScreens, AStartWindowThatClosedItselfStaysClosedWhenTheWindowAboveCloses) {
    // The countdown ends, or the goal window fades out, with the pause window open over it;
    // closing the pause window afterwards must not bring it back, nor run its end twice.
    auto endsUnderThePause = [&](BaseWindow& window, int& ended) {
        // The pause window goes on top, so the window under test is not the top one when its time
        // runs out.
        ui->ShowWindow<PauseGameWindow>();
        for (int i = 0; i < 300 && ended == 0; ++i) Frames(1, Millis(20));
        ASSERT_EQ(ended, 1);
        ui->CloseTopWindow();
        // Five seconds more is longer than the whole countdown of four, so a window brought back
        // by the closing would have time to end again and raise the count to 2.
        Frames(250, Millis(20));
        EXPECT_FALSE(window.IsActive());
        EXPECT_EQ(ended, 1);
        EXPECT_EQ(ui->TopWindow(), nullptr);
    };
    // Declared before the windows are shown, as their handlers count into these by reference.
    int started = 0, goalDone = 0;
    auto* countdown = ui->ShowWindow<LevelStartCountdownWindow>(LevelStartCountdownData{[&] { ++started; }, {}});
    endsUnderThePause(*countdown, started);
    auto* goal = ui->ShowWindow<LevelStartGoalWindow>(
        LevelStartGoalData{[&] { ++goalDone; }, 1000, 5, 60'000, SvConfigCommon::GoalTypeServeCustomers});
    endsUnderThePause(*goal, goalDone);

    // On top, it goes the ordinary way.
    ui->ShowWindow<LevelStartCountdownWindow>(LevelStartCountdownData{[&] { ++started; }, {}});
    // The count is 1 from the run under the pause window, so the loop waits for it to leave 1
    // rather than 0.
    for (int i = 0; i < 300 && started == 1; ++i) Frames(1, Millis(20));
    EXPECT_EQ(started, 2);
    EXPECT_EQ(ui->TopWindow(), nullptr);
}

TEST_F(ArenaScreens, TheGoalWindowShowsTheGoalAndTimeThenClosesItself) {
    // Seconds are cut, not rounded, so 59'999 ms reads 00:59. Minutes run on past 99 without
    // hours: 6'000'000 ms is 100 minutes and reads 100:00.
    const std::pair<std::int64_t, const char*> times[] = {
        {90'000, "01:30"}, {600'000, "10:00"}, {5'999'000, "99:59"}, {6'000'000, "100:00"},
        {59'999, "00:59"}, {599'000, "09:59"}, {9'000, "00:09"},     {10'000, "00:10"}};
    for (auto [ms, text] : times) EXPECT_EQ(LevelStartGoalWindow::TimeText(ms), text);

    bool closed = false;
    // Of the numbers, 500 is the goal and 65'000 the level's time in milliseconds, as the texts
    // "500" and "01:05" further down show. For the most money there is no number to reach, so a
    // line of text stands in the goal's place.
    ui->ShowWindow<LevelStartGoalWindow>(
        LevelStartGoalData{[&] { closed = true; }, 2000, 500, 65'000, SvConfigCommon::GoalTypeEarnMaxMoney});
    // A duel for the most money says so, with the coin's picture in the line.
    EXPECT_EQ(Shown<LevelStartGoalWindow>("MaxMoney"),
              Localized(LevelStartGoalWindow::EarnMoreOpponentLocKey, {LevelStartGoalWindow::CoinIconSpriteText}));
    ui->CloseAllWindows();
    EXPECT_FALSE(closed) << "closed from outside, it runs no finish action";

    ui->ShowWindow<LevelStartGoalWindow>(
        LevelStartGoalData{[&] { closed = true; }, 2000, 500, 65'000, SvConfigCommon::GoalTypeEarnMoney});
    // With the error on top, the goal window must close itself and not whatever window is
    // uppermost.
    ui->ShowWindow<ErrorArenaWindow>(ErrorArenaWindow::Data{ArenaErrorWindowType::Fatal, 0, "", {}});
    Frames(2);
    EXPECT_EQ(Shown<LevelStartGoalWindow>("Number"), "500");
    EXPECT_TRUE(In<LevelStartGoalWindow>("Goal").ActiveSelf());
    EXPECT_FALSE(In<LevelStartGoalWindow>("MaxMoney").ActiveSelf());
    EXPECT_EQ(Shown<LevelStartGoalWindow>("Value"), "01:05");
    // 140 frames of 16 ms are 2240 ms, past the 2000 given to the window, so it has had time to
    // close and run its action.
    Frames(140, Millis(16));
    EXPECT_TRUE(closed);
    EXPECT_FALSE(ui->GetWindow<LevelStartGoalWindow>()->IsActive());
    EXPECT_TRUE(ui->IsOpenedWindow<ErrorArenaWindow>()) << "the window above stays";
    ui->CloseAllWindows();

    // The band's two gradients each cover their own half of the screen, whatever its shape.
    for (const auto& [w, h] : {std::pair(540, 960), std::pair(768, 1024), std::pair(540, 960)}) {
        SCOPED_TRACE(w);
        // The first shape comes back at the end of the list, so the halves must follow the screen
        // both when it widens and when it narrows. The frame after the change lets the layout take
        // the new size before the window opens.
        graphics.SetScreenSize(w, h);
        Frames(1);
        // The long 60'000 keeps the window from closing itself while it is measured; the finish
        // action is left empty.
        ui->ShowWindow<LevelStartGoalWindow>(
            LevelStartGoalData{{}, 60'000, 500, 90'000, SvConfigCommon::GoalTypeEarnMoney});
        Frames(1);
        const auto window = ui->GetWindow<LevelStartGoalWindow>()->Object().GetRectTransform()->WorldCorners();
        const auto left = In<LevelStartGoalWindow>("Left").GetRectTransform()->WorldCorners();
        const auto right = In<LevelStartGoalWindow>("Right").GetRectTransform()->WorldCorners();
        // Corner 0 is the lower left and corner 2 the upper right, so their x values give the
        // width. For a window from 0 to 540 the left part must span 0 to 270 and the right part
        // 270 to 540.
        const float half = (window[2].x - window[0].x) / 2;
        EXPECT_NEAR(left[0].x, window[0].x, 0.1f);
        EXPECT_NEAR(left[2].x - left[0].x, half, 0.1f);
        EXPECT_NEAR(right[2].x, window[2].x, 0.1f);
        EXPECT_NEAR(right[2].x - right[0].x, half, 0.1f);
        ui->CloseAllWindows();
    }

    AtEachSize("arena_goal", [&] {
        ui->CloseAllWindows();
        ui->ShowWindow<LevelStartGoalWindow>(
            LevelStartGoalData{{}, 60'000, 500, 90'000, SvConfigCommon::GoalTypeEarnMoney});
    });
    AtEachSize("arena_goal_max_money", [&] {
        ui->CloseAllWindows();
        ui->ShowWindow<LevelStartGoalWindow>(
            LevelStartGoalData{{}, 60'000, 0, 120'000, SvConfigCommon::GoalTypeEarnMaxMoney});
        Frames(1);
        // Checked at each size, after a frame in which the window can switch between its two goal
        // lines; the shot before left the numbered goal showing.
        EXPECT_TRUE(In<LevelStartGoalWindow>("MaxMoney").ActiveSelf());
        EXPECT_FALSE(In<LevelStartGoalWindow>("Goal").ActiveSelf());
    });
}

}  // namespace
}  // namespace Zestory

// Matchmaking against a scripted matchmake service on the stepped clock: entries and re-entries,
// giving up, leaving, a match found, answers that come too late, and resuming at game entry.

#include "meta/matchmaking/matchmaker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "base/loop.h"
#include "core/game.h"
#include "meta/fake_inbox.h"
#include "profile/profile_facade.h"
#include "profile/session_profile.h"
#include "support/log_guard.h"
#include "telemetry/analytics/arena_start_analytic.h"
#include "telemetry/analytics/game_analytics.h"
#include "ui/widgets/loading_window.h"

namespace Zestory {
namespace {

// Notes each call with its time on the stepped clock. Entering is answered inside the call or left
// to the test, leaving is answered inside the call, and the state check is held until the test
// answers it.
struct ScriptedMatchmake : IMatchmakeService {
    struct Entry {
        ::tavo::EnterMatchmakeRequest request;
        // A copy of the callback, so that a test can answer an entry long after it was made, even
        // when its search has ended.
        ResponseCallback<::tavo::EnterMatchmakeResponse> answer;
        double at = 0;
    };
    std::vector<Entry> entries;
    std::vector<double> leaves;
    // Empty until the matchmaker asks for the state, so TryStartExisting has to come before a test
    // calls it.
    ResponseCallback<::matchmake::CheckStateResponse> checkState;
    // Has to be set before the first entry or leave, since calling an empty function throws.
    // MatchmakingWorld sets it before it builds the matchmaker.
    std::function<double()> now;
    // While true, the answer arrives before EnterMatchmake returns, so the matchmaker has to cope
    // with being called back from within its own request.
    bool answerAtOnce = true;

    void EnterMatchmake(const ::tavo::EnterMatchmakeRequest& request,
                        ResponseCallback<::tavo::EnterMatchmakeResponse> callback) override {
        // Recorded before it is answered, so the entry is in the list whatever the callback does.
        // The callback is copied, not moved, because it is still called below.
        entries.push_back({request, callback, now()});
        if (answerAtOnce) {
            ::tavo::EnterMatchmakeResponse response;
            // Code 0 with a response means that the entry was taken. The response lives on the
            // stack, so it is valid just for the length of this call.
            callback(0, &response);
        }
    }
    void LeaveMatchmake(ResponseCallback<::tavo::LeaveMatchmakeResponse> callback) override {
        leaves.push_back(now());
        // Leaving succeeds at once and carries no data. This answer does not open the lobby by
        // itself: the tests below see that happen five seconds after the leave.
        callback(0, nullptr);
    }
    void MatchmakeCheckState(ResponseCallback<::matchmake::CheckStateResponse> callback) override {
        checkState = std::move(callback);
    }
};

// A screen to tell the matchmaking window from the loading window by.
struct ScreenStub : ILoadingUI {
    void ShowOpponent(const MatchmakingPlayerInfo&) override {}
    void ShowConnecting() override {}
    void ShowLoading(float, float, std::shared_ptr<const IGameAsyncOperation>) override {}
    void ShowResourcesLoaded() override {}
    void Fade(Callback<>, bool) override {}
    void UnFade(Callback<>, bool) override {}
};

// A matchmaker with every outside effect replaced by a record in this struct, on a clock that
// moves when Run is called. Tests start a search, raise server events on the service or inbox, and
// then read what was recorded and when.
struct MatchmakingWorld {
    SteppedClock clock;
    Loop loop{clock, 3};
    ScriptedMatchmake service;
    // The error code and the second at which its window was asked for.
    std::vector<std::pair<std::int32_t, double>> errors;
    std::vector<std::pair<std::string, double>> lobbies;
    std::vector<std::string> arenas;
    std::shared_ptr<Analytic::ArenaStartAnalytic> funnel;
    // The two flags of each matchmaking window: whether the player may cancel, and whether the
    // level is a coop one.
    std::vector<std::pair<bool, bool>> windows;
    ScreenStub matchmakingScreen;
    ScreenStub loadingScreen;
    std::size_t loadingWindows = 0;
    // The screen each arena was started over.
    std::vector<ILoadingUI*> arenaScreens;
    Testing::FakeInbox inbox;
    std::vector<std::string> toasts;
    // For each session refresh, the number of error windows shown before it.
    std::vector<std::size_t> refreshesBeforeError;
    // For each closing of all windows, the number of matchmaking windows shown before it.
    std::vector<std::size_t> windowsClosedBeforeWindow;
    // Built at the end of the constructor, once the wiring that points back into this struct is
    // complete, and released by hand in the destructor.
    std::unique_ptr<Matchmaker> matchmaker;

    // Without `withSettings` the wiring reads no global settings.
    explicit MatchmakingWorld(double retryDelay = 10, std::uint32_t attempts = 2, bool withSettings = true) {
        Game::Reset();
        // The matchmaker's waits run on this loop, so no time passes for them between calls to
        // Run.
        Game::routines = &loop;
        service.now = [this] { return Seconds(); };
        Matchmaker::Wiring wiring;
        wiring.service = [this] { return &service; };
        wiring.userId = [] { return std::string("me"); };
        wiring.showMatchmakingWindow = [this](bool cancel, bool coop) -> ILoadingUI* {
            windows.emplace_back(cancel, coop);
            return &matchmakingScreen;
        };
        wiring.showLoadingWindow = [this]() -> ILoadingUI* {
            ++loadingWindows;
            return &loadingScreen;
        };
        // The window's callback is dropped, so nobody ever presses its button here. Whatever
        // appears in the lobbies list was therefore opened by the matchmaker itself.
        wiring.showError = [this](std::int32_t code, const std::string&, Callback<>) {
            errors.emplace_back(code, Seconds());
        };
        wiring.refreshSession = [this] { refreshesBeforeError.push_back(errors.size()); };
        wiring.closeToLobby = [this](const std::string& toast) { lobbies.emplace_back(toast, Seconds()); };
        wiring.closeAllWindows = [this] { windowsClosedBeforeWindow.push_back(windows.size()); };
        // No arena is started. The token, the screen and the funnel are kept so that a test can
        // check what would have been handed over.
        wiring.runArena = [this](std::string token, ILoadingUI* screen, auto analytic, double, const std::string&) {
            arenas.push_back(std::move(token));
            arenaScreens.push_back(screen);
            funnel = std::move(analytic);
        };
        // Activity 21 is the one with an event, number 4, which lets a test tell a looked-up event
        // from the default 0.
        wiring.eventIdOf = [](std::uint32_t activityId) { return activityId == 21 ? 4u : 0u; };
        // Both numbers have to match, so a search is coop just for activity 31 with level 30101.
        wiring.isCoop = [](std::uint32_t activityId, std::uint32_t levelId) {
            return activityId == 31 && levelId == 30101;
        };
        // A static hook that captures this world, so the destructor has to clear it before the
        // world is gone.
        Analytic::ArenaStartAnalytic::realSeconds = [this] { return float(Seconds()); };
        wiring.now = [this] { return Seconds(); };
        if (withSettings) wiring.settings = [retryDelay, attempts] { return std::pair{retryDelay, attempts}; };
        wiring.notifications = [this] { return &inbox; };
        wiring.toast = [this](const std::string& text) { toasts.push_back(text); };
        matchmaker = std::make_unique<Matchmaker>(std::move(wiring));
    }
    ~MatchmakingWorld() {
        Analytic::ArenaStartAnalytic::realSeconds = nullptr;
        // The matchmaker goes while the service, inbox and loop that its wiring refers to still
        // exist. The loop then takes one more step with the game reset, and the game's pointer to
        // it is cleared last.
        matchmaker.reset();
        Game::Reset();
        loop.Step();
        Game::routines = nullptr;
    }
    // The server ends the search: its waiting time is over.
    void KickForTime() {
        SvEvents::MatchmakeKickNotification kick;
        kick.set_reason(SvEvents::MatchmakeKickNotification::Time);
        service.OnMatchmakeKickNotification.Raise(kick);
    }
    // An invited friend's refusal comes in.
    void RefusalFrom(const std::string& friendId) {
        ::notifications::Notification refusal;
        refusal.set_code(10);
        // The sender is how the matchmaker knows which invited friend refused, so it has to equal
        // an id from FriendIds to count.
        refusal.set_senderid(friendId);
        inbox.Push(10, refusal);
    }
    // The server's answer to the state check at game entry: a search (id "abc") still runs.
    void AnswerStillMatchmaking() {
        ::matchmake::CheckStateResponse answer;
        answer.set_state(::matchmake::StateMatchmaking);
        ::tavo::EnterMatchmakeRequest request;
        request.set_matchmakeid("abc");
        // The running request travels as serialized bytes inside the answer, so resuming includes
        // parsing it back.
        answer.mutable_matchmakingdata()->set_entermmreq(request.SerializeAsString());
        service.checkState(0, &answer);
    }
    // Seconds since this world was made, so a search started without a Run before it begins at 0.
    double Seconds() const { return double(clock.MonotonicNanos()) / 1e9 - startSeconds; }
    void Run(double seconds) {
        const double until = Seconds() + seconds;
        // Moves in steps of 100 ms, the clock first and then the loop, so a wait can end up to a
        // step late and Run(0.25) really covers 0.3 seconds. The tolerances in the tests allow for
        // this.
        while (Seconds() < until) {
            clock.AdvanceMillis(100);
            loop.Step();
        }
    }
    // Reads the clock, so it has to be declared after it. It is set before the constructor's body
    // runs.
    double startSeconds = double(clock.MonotonicNanos()) / 1e9;
};

TEST(Matchmaker, ReentersWhileAttemptsRemainThenGivesUpAndReturnsToTheLobby) {
    MatchmakingWorld world;
    Testing::ExpectLogError expected("Closing matchmaking with error");
    // With a delay of 10 and two re-entries, the search enters at 0, 10 and 20 seconds and gives
    // up at 30. Playing with a bot is what makes the request's player count 1.
    world.matchmaker->StartNew(21, 20201, MatchmakerInfo{.LevelId = 20201, .PlayWithBot = true});
    // Stops just short of the third wait's end, so all three entries are made but no error is due
    // yet.
    world.Run(29.9);
    ASSERT_EQ(world.service.entries.size(), 3u);
    // A UUID in text form has 36 characters: 32 digits and four hyphens.
    const std::string id = world.service.entries[0].request.matchmakeid();
    EXPECT_EQ(id.size(), 36u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(world.service.entries[i].at, 10.0 * double(i), 0.2) << i;
        EXPECT_EQ(world.service.entries[i].request.matchmakeid(), id) << "the same request every time";
        EXPECT_EQ(world.service.entries[i].request.playerscount(), 1u);
    }
    EXPECT_TRUE(world.errors.empty());
    world.Run(0.5);
    ASSERT_EQ(world.service.leaves.size(), 1u);
    EXPECT_NEAR(world.service.leaves[0], 30, 0.2);
    ASSERT_EQ(world.errors.size(), 1u);
    EXPECT_EQ(world.errors[0].first, Matchmaker::ErrorTriesOver);
    bool logged = false;
    // The reason is a field of the log record and not its message, so the fields have to be
    // searched.
    for (const LogRecord& record : Testing::CapturedLogs())
        for (const LogField& field : record.fields) logged |= LogValueText(field.value) == "Matchmake tryings are over";
    EXPECT_TRUE(logged);
    world.Run(5);
    ASSERT_EQ(world.lobbies.size(), 1u);
    // Giving up also leaves the search, and the lobby follows five seconds after that leave: 30 +
    // 5.
    EXPECT_NEAR(world.lobbies[0].second, 35, 0.3);
}

// Wired without the global settings, a new or a resumed search waits two seconds for its result
// and then gives up, entering no more.
TEST(Matchmaker, WithoutSettingsASearchWaitsTwoSecondsAndGivesUp) {
    for (const bool resumed : {false, true}) {
        SCOPED_TRACE(resumed ? "resumed" : "new");
        // The 10 and 2 have no effect here, because the last argument keeps the settings out of
        // the wiring.
        MatchmakingWorld world(10, 2, false);
        Testing::ExpectLogError expected("Closing matchmaking with error");
        if (resumed) {
            world.matchmaker->TryStartExisting([](bool) {});
            world.AnswerStillMatchmaking();
        } else {
            world.matchmaker->StartNew(21, 20201, MatchmakerInfo{.LevelId = 20201, .PlayWithBot = true});
        }
        // Long enough for a second two-second wait, so a re-entry at 2 seconds would be caught.
        world.Run(4.5);
        // A resumed search already runs on the server, so it is waited for without being entered
        // again.
        EXPECT_EQ(world.service.entries.size(), resumed ? 0u : 1u);
        ASSERT_EQ(world.service.leaves.size(), 1u);
        EXPECT_NEAR(world.service.leaves[0], 2, 0.2);
        ASSERT_EQ(world.errors.size(), 1u);
        EXPECT_EQ(world.errors[0].first, Matchmaker::ErrorTriesOver);
    }
}

TEST(Matchmaker, TheLastInvitedFriendsRefusalEndsTheMatchmakingWithOneToast) {
    constexpr std::int32_t Refusal = 10;
    auto refusal = [](const std::string& sender) {
        ::notifications::Notification notification;
        notification.set_code(Refusal);
        notification.set_senderid(sender);
        return notification;
    };
    struct Case {
        std::vector<std::string> invited;
        std::string toast;
    };
    for (const Case& c :
         {Case{{"ann"}, "Your request was declined.\nProbably your friend is busy now."},
          Case{{"ann", "bob"}, "Your request was declined.\nProbably all your friends are busy now."}}) {
        MatchmakingWorld world;
        world.matchmaker->StartNew(21, 20201, MatchmakerInfo{.LevelId = 20201, .FriendIds = c.invited});
        // Someone who was not invited must not count towards the refusals.
        world.inbox.Push(Refusal, refusal("stranger"));
        // Sends all refusals but the last. With one friend the loop does nothing; with two it
        // sends Ann's, which must not end the search while Bob may still accept.
        for (std::size_t i = 0; i + 1 < c.invited.size(); ++i) world.inbox.Push(Refusal, refusal(c.invited[i]));
        EXPECT_TRUE(world.toasts.empty());
        EXPECT_TRUE(world.service.leaves.empty());
        // Now nobody is left to accept, so the search is left and the toast is shown, worded for
        // one friend or for several.
        world.inbox.Push(Refusal, refusal(c.invited.back()));
        EXPECT_EQ(world.toasts, std::vector<std::string>{c.toast});
        EXPECT_EQ(world.service.leaves.size(), 1u);
    }
    // A random matchmaking invited nobody: a refusal changes nothing.
    MatchmakingWorld world;
    world.matchmaker->StartNew(21, 20201, MatchmakerInfo{});
    world.inbox.Push(Refusal, refusal("ann"));
    EXPECT_TRUE(world.toasts.empty());
    EXPECT_TRUE(world.service.leaves.empty());
}

// A search over the matchmaking window waits and re-enters by the settings; one over the loading
// window (an offline level's start) waits ten seconds once and gives up. Either screen is the one
// the arena starts over when a match is found.
TEST(Matchmaker, TheScreenOfASearchDecidesItsWaitAndIsHandedToTheArena) {
    struct Case {
        MatchLoadingType type;
        std::size_t matchmakingWindows, loadingWindows;
        std::vector<double> entries;
        double givesUpAt;
    };
    // With a delay of 3 and two re-entries, the matchmaking window gives 3 waits of 3 seconds, so
    // 9. The loading screen ignores both settings.
    const Case cases[] = {
        {MatchLoadingType::MatchmakingWindow, 1, 0, {0, 3, 6}, 9},
        {MatchLoadingType::LoadingScreen, 0, 1, {0}, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        const MatchmakerInfo info{.LevelId = 20201, .PlayWithBot = true, .LoadingType = c.type};
        {
            MatchmakingWorld world(3, 2);
            Testing::ExpectLogError expected("Closing matchmaking with error");
            // A search before it, ended at once, leaves its re-entries unspent.
            world.matchmaker->StartNew(21, 20201, MatchmakerInfo{});
            // Ends the first search before any time has passed, so its two re-entries are unused
            // and must not be added to the next search's own.
            world.KickForTime();
            // The search before it also opened a window and made an entry; both are dropped so
            // that the counts below belong to the second search.
            world.windows.clear();
            world.service.entries.clear();
            const double start = world.Seconds();
            world.matchmaker->StartNew(21, 20201, info);
            EXPECT_EQ(world.windows.size(), c.matchmakingWindows);
            EXPECT_EQ(world.loadingWindows, c.loadingWindows);
            // Stops 0.3 seconds before the end, and the next run goes 0.3 past it, so the error
            // has to fall inside that gap.
            world.Run(c.givesUpAt - 0.3);
            EXPECT_TRUE(world.errors.empty());
            world.Run(0.6);
            std::vector<double> entries;
            // Rounding to whole seconds removes the small delay that the loop's steps add.
            for (const auto& entry : world.service.entries) entries.push_back(std::round(entry.at - start));
            EXPECT_EQ(entries, c.entries);
            ASSERT_EQ(world.errors.size(), 1u);
            EXPECT_EQ(world.errors[0].first, Matchmaker::ErrorTriesOver);
            EXPECT_NEAR(world.errors[0].second - start, c.givesUpAt, 0.3);
        }
        // A fresh world, since the search above has already given up.
        MatchmakingWorld world(3, 2);
        world.matchmaker->StartNew(21, 20201, info);
        SvEvents::MatchmakeResult result;
        result.set_udptoken("token");
        world.service.OnMatchmakeResult.Raise(result);
        ILoadingUI* const screen = c.type == MatchLoadingType::LoadingScreen
                                       ? static_cast<ILoadingUI*>(&world.loadingScreen)
                                       : &world.matchmakingScreen;
        // The two stubs are told apart by address, so this shows which window the arena was given.
        EXPECT_EQ(world.arenaScreens, std::vector<ILoadingUI*>{screen});
    }
}

// While a search runs, another start is refused: it sends nothing and keeps the running search.
TEST(Matchmaker, ASecondStartWhileASearchRunsIsRefused) {
    MatchmakingWorld world;
    world.matchmaker->StartNew(21, 20201, MatchmakerInfo{.LevelId = 20201});
    // A copy, so it can still be compared after the refused start.
    const auto running = world.matchmaker->CurrentMatchmakeUUID();
    {
        // The expected error is limited to this block, so it covers the refused start and not what
        // follows.
        Testing::ExpectLogError expected("Previous matchmaking is still active!");
        // Activity, level and screen all differ from the running search, so anything taken over
        // from this start would show.
        world.matchmaker->StartNew(31, 30101,
                                   MatchmakerInfo{.LevelId = 30101, .LoadingType = MatchLoadingType::LoadingScreen});
    }
    EXPECT_EQ(world.service.entries.size(), 1u);
    EXPECT_EQ(world.matchmaker->CurrentMatchmakeUUID(), running);
    EXPECT_EQ(world.loadingWindows, 0u);
    // Passes the first search's ten-second wait. Had the refused start changed the search to the
    // loading screen's rules, no second entry would come.
    world.Run(12);
    EXPECT_EQ(world.service.entries.size(), 2u) << "the first search still re-enters on its own wait";
}

TEST(Matchmaker, ARefusedEntryRefreshesTheSessionBeforeItsError) {
    MatchmakingWorld world;
    world.service.answerAtOnce = false;
    Testing::ExpectLogError expected("Closing matchmaking with error");
    world.matchmaker->StartNew(21, 20201, MatchmakerInfo{.LevelId = 20201});
    ASSERT_EQ(world.service.entries.size(), 1u);
    // A non-zero code and no response, as when the server turns the entry down.
    world.service.entries[0].answer(400, nullptr);
    // One refresh, made when no error had been shown yet. The order matters because the list holds
    // the number of errors at that moment.
    EXPECT_EQ(world.refreshesBeforeError, std::vector<std::size_t>{0});
    ASSERT_EQ(world.errors.size(), 1u);
    // The server's own code reaches the error window unchanged.
    EXPECT_EQ(world.errors[0].first, 400);
}

TEST(Matchmaker, AMatchFoundStartsTheArenaWithItsToken) {
    MatchmakingWorld world;
    // Lets three seconds pass first, so that the funnel's start time can be told from zero.
    world.Run(3);
    world.matchmaker->StartNew(21, 20201, MatchmakerInfo{});
    SvEvents::MatchmakeResult result;
    result.set_matchid("m1");
    result.set_udptoken("token");
    // The wiring's own user id is "me", so the mate has to be the user whose id differs.
    result.add_users()->mutable_usersettings()->set_userid("me");
    result.add_users()->mutable_usersettings()->set_userid("mate");
    world.service.OnMatchmakeResult.Raise(result);
    EXPECT_EQ(world.arenas, std::vector<std::string>{"token"});
    EXPECT_EQ(Game::Profile().Session().MateId(), "mate");
    // The search is over once the match is found, so its id is gone and another search could
    // start.
    EXPECT_FALSE(world.matchmaker->CurrentMatchmakeUUID());
    // The match-start funnel names the activity's event and counts from the start of matchmaking.
    ASSERT_TRUE(world.funnel);
    EXPECT_EQ(world.funnel->EventId, 4u);
    EXPECT_EQ(world.funnel->ActivityId, 21u);
    EXPECT_NEAR(world.funnel->StartTime, 3, 0.2);
    EXPECT_TRUE(world.funnel->IsMyRequest);
    EXPECT_EQ(world.funnel->PartnerId, "mate");
    EXPECT_EQ(world.funnel->MatchId, "m1");
    EXPECT_EQ(Game::Profile().Session().MatchId(), "m1");
    // Three waits of ten seconds would have ended at 30, so a timer left running would re-enter or
    // show an error in this time.
    world.Run(40);
    EXPECT_TRUE(world.errors.empty()) << "no wait outlives the match";
    EXPECT_EQ(world.service.entries.size(), 1u);
}

TEST(Matchmaker, AnEmptyMatchFoundPushFailsTheMatchmakingInsteadOfStartingAnArena) {
    MatchmakingWorld world;
    Testing::ExpectLogError expected("Closing matchmaking with error");
    world.matchmaker->StartNew(21, 20201, MatchmakerInfo{});
    // A result with nothing set has no token to start an arena with, so it is treated as a
    // failure.
    world.service.OnMatchmakeResult.Raise(SvEvents::MatchmakeResult{});
    EXPECT_TRUE(world.arenas.empty());
    ASSERT_EQ(world.errors.size(), 1u);
    EXPECT_EQ(world.errors[0].first, Matchmaker::ErrorNoResponse);
    EXPECT_FALSE(world.matchmaker->CurrentMatchmakeUUID());
}

// An empty push that comes while a leave waits for its answer ends the wait: the way back to the
// lobby is the error's button alone.
TEST(Matchmaker, AnEmptyMatchFoundPushDuringTheLeavingWaitLeavesTheWayBackToTheError) {
    MatchmakingWorld world;
    Testing::ExpectLogError expected("Closing matchmaking with error");
    world.matchmaker->StartNew(21, 20201, MatchmakerInfo{});
    // Leaving starts the five-second wait for the lobby, and the result below arrives before any
    // of it has passed.
    world.matchmaker->Cancel(true);
    world.service.OnMatchmakeResult.Raise(SvEvents::MatchmakeResult{});
    ASSERT_EQ(world.errors.size(), 1u);
    // Far beyond those five seconds, so a wait that was still running would have opened the lobby.
    world.Run(40);
    EXPECT_TRUE(world.lobbies.empty());
}

TEST(Matchmaker, ALateEnterAnswerOfAnEndedMatchmakingIsIgnored) {
    MatchmakingWorld world;
    world.service.answerAtOnce = false;
    world.matchmaker->StartNew(21, 20201, MatchmakerInfo{});
    world.matchmaker->Cancel(true);
    ::tavo::EnterMatchmakeResponse response;
    // A successful answer to a search that was cancelled. Taken as valid, it would start a wait
    // for the result and in time a re-entry or an error.
    world.service.entries[0].answer(0, &response);
    world.Run(40);
    EXPECT_EQ(world.service.entries.size(), 1u) << "no re-entry";
    EXPECT_TRUE(world.errors.empty()) << "no error -3";
    EXPECT_EQ(world.lobbies.size(), 1u) << "only the leaving wait closed it";
}

// A second leave while the first waits for the server starts the wait again: the lobby opens once,
// five seconds after the last leave.
TEST(Matchmaker, ASecondLeaveRestartsTheLeavingWait) {
    MatchmakingWorld world;
    world.matchmaker->StartNew(21, 20201, MatchmakerInfo{});
    world.matchmaker->Cancel(true);
    world.Run(3);
    // The first leave would have opened the lobby at 5 seconds. This one comes at 3 and moves it
    // to 3 + 5 = 8.
    world.matchmaker->Cancel(true);
    world.Run(10);
    ASSERT_EQ(world.lobbies.size(), 1u);
    EXPECT_NEAR(world.lobbies[0].second, 8, 0.3);
}

TEST(Matchmaker, ANewMatchmakingDuringTheLeavingWaitIsNotClosedByIt) {
    // A delay of 100 seconds and no re-entries, so the new search cannot end by itself while the
    // test runs.
    MatchmakingWorld world(100, 0);
    world.matchmaker->StartNew(21, 20201, MatchmakerInfo{});
    world.matchmaker->Cancel(true);
    world.Run(2);
    // Starts at 2 seconds, when the old search's leaving wait has three left. That wait has to be
    // stopped, or it would close the new search at 5.
    world.matchmaker->StartNew(21, 20201, MatchmakerInfo{});
    world.Run(10);
    EXPECT_TRUE(world.lobbies.empty());
    EXPECT_TRUE(world.matchmaker->CurrentMatchmakeUUID());
    SvEvents::MatchmakeResult result;
    result.set_udptoken("t");
    world.service.OnMatchmakeResult.Raise(result);
    // Two searches were started on the same service. If the first one's listener had stayed, this
    // single result would start two arenas.
    EXPECT_EQ(world.arenas.size(), 1u) << "one subscription";
}

TEST(Matchmaker, AtGameEntryResumesWhatTheServerStillRuns) {
    struct Case {
        ::matchmake::State state;
        bool validRequest;
        bool resumed;
        const char* error;
        const char* token = "rejoin";
    } cases[] = {
        {::matchmake::StateNone, true, false, nullptr},
        {::matchmake::StateMatchmaking, true, true, nullptr},
        {::matchmake::StateMatchmaking, false, false, "does not parse"},
        {::matchmake::State(9), true, false, "unknown matchmaking state"},
        {::matchmake::StateInMatch, true, true, nullptr},
        {::matchmake::StateInMatch, true, false, "UDPToken is null", ""},
    };
    for (const Case& c : cases) {
        MatchmakingWorld world;
        // The guard exists just for the cases that name an error, so the others run without any
        // error being expected.
        std::optional<Testing::ExpectLogError> expected;
        if (c.error) expected.emplace(c.error);
        // Stays unset until the callback runs, which tells "never called" apart from "called with
        // false".
        std::optional<bool> done;
        world.matchmaker->TryStartExisting([&](bool resumed) { done = resumed; });
        ::matchmake::CheckStateResponse answer;
        answer.set_state(c.state);
        ::tavo::EnterMatchmakeRequest request;
        request.set_matchmakeid("abc");
        // The invalid variant is bytes that do not parse as a request, so the search cannot be
        // resumed and that is logged.
        answer.mutable_matchmakingdata()->set_entermmreq(c.validRequest ? request.SerializeAsString() : "\xff\xff");
        // The data of a running match is filled in whatever the state is, so the state alone has
        // to decide which part is read.
        answer.mutable_inmatchdata()->set_udptoken(c.token);
        // These parameters do not parse. That is logged as an error, yet the match is still
        // rejoined.
        answer.mutable_inmatchdata()->set_userparams("\xff");
        answer.mutable_inmatchdata()->set_matchid("match-7");
        for (const char* user : {"me", "mate-2"}) answer.mutable_inmatchdata()->add_users()->set_userid(user);
        std::optional<Testing::ExpectLogError> badParams;
        // The parameters' error is expected just where the match is rejoined; the case refused for
        // its token expects its own error alone.
        if (c.state == ::matchmake::StateInMatch && c.resumed) badParams.emplace("do not parse");
        world.service.checkState(0, &answer);
        ASSERT_TRUE(done.has_value()) << int(c.state);
        EXPECT_EQ(*done, c.resumed) << int(c.state);
        if (c.state == ::matchmake::StateInMatch) {
            EXPECT_EQ(world.arenas, c.resumed ? std::vector<std::string>{"rejoin"} : std::vector<std::string>{});
            if (c.resumed) {
                EXPECT_EQ(world.arenaScreens, std::vector<ILoadingUI*>{&world.loadingScreen})
                    << "a running match is rejoined over the loading window";
                EXPECT_EQ(Game::Profile().Session().MateId(), "mate-2") << "the other player of the match";
                EXPECT_EQ(Game::Profile().Session().MatchId(), "match-7");
            }
        }
        if (c.state == ::matchmake::StateMatchmaking && c.resumed) {
            EXPECT_EQ(world.windowsClosedBeforeWindow, std::vector<std::size_t>{0})
                << "the start-up windows close before the matchmaking screen opens";
            // One window, which may be cancelled and is not coop: the resumed request carries an
            // id but no activity or level.
            EXPECT_EQ(world.windows, (std::vector<std::pair<bool, bool>>{{true, false}}));
        }
    }
    // A call that gets no answer resumes nothing.
    MatchmakingWorld world;
    std::optional<bool> done;
    world.matchmaker->TryStartExisting([&](bool resumed) { done = resumed; });
    // The callback still has to be called, with false, or whoever waits for it at game entry would
    // wait forever.
    world.service.checkState(500, nullptr);
    EXPECT_EQ(done, std::optional<bool>(false));
}

// The server's end of a matchmaking, by its reason: the error window for an error, else the lobby
// with the toast that fits how the matchmaking began; once ended, further pushes do nothing.
TEST(Matchmaker, AKickEndsTheMatchmakingWithTheToastOfItsReason) {
    using Reason = SvEvents::MatchmakeKickNotification;
    // The toast depends on the reason and on how the search began: running out of time reads
    // differently with and without a friend, and a missing friend reads differently for the one
    // who was invited.
    struct Case {
        Reason::Reason reason;
        bool withFriend;
        bool invited;
        const char* toast;  // null: the error window instead of the lobby
    } cases[] = {
        {Reason::Error, false, false, nullptr},
        {Reason::Time, false, false, "No mate found, please try again later."},
        {Reason::Time, true, false, "Waiting time has expired."},
        {Reason::NoFriend, true, false, "None of your friends accepted the invitation."},
        {Reason::NoFriend, true, true, "This invitation is no more available."},
        {Reason::Reserved, false, false, ""},
        {Reason::UnavailableFriend, true, false, ""},
        {Reason::Reason(9), false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.reason));
        MatchmakingWorld world;
        std::optional<Testing::ExpectLogError> expected;
        // Just the kick for an error is logged as one; the other reasons are ordinary ends of a
        // search.
        if (!c.toast) expected.emplace("Closing matchmaking with error");
        MatchmakerInfo info{.LevelId = 20201, .IsInvited = c.invited};
        if (c.withFriend) info.FriendIds = {"friend"};
        world.matchmaker->StartNew(21, 20201, info);
        SvEvents::MatchmakeKickNotification kick;
        kick.set_reason(c.reason);
        world.service.OnMatchmakeKickNotification.Raise(kick);
        // The same kick again. The counts of one error or one lobby below show that an ended
        // search no longer listens.
        world.service.OnMatchmakeKickNotification.Raise(kick);
        if (!c.toast) {
            ASSERT_EQ(world.errors.size(), 1u);
            EXPECT_EQ(world.errors[0].first, Matchmaker::ErrorKicked);
            EXPECT_TRUE(world.lobbies.empty());
        } else {
            EXPECT_TRUE(world.errors.empty());
            ASSERT_EQ(world.lobbies.size(), 1u);
            EXPECT_EQ(world.lobbies[0].first, c.toast);
        }
        EXPECT_FALSE(world.matchmaker->CurrentMatchmakeUUID().has_value());
        // Three times the ten-second delay, so a wait that survived the kick would have entered
        // again.
        world.Run(30);
        EXPECT_EQ(world.service.entries.size(), 1u) << "no re-entry after the kick";
    }
}

// Each matchmaking asks for its own request only: its activity, level, invitation, friends and,
// without friends, whether a bot may fill the seat; nothing of the matchmaking before it.
TEST(Matchmaker, EachMatchmakingAsksWithItsOwnRequestOnly) {
    // One world serves all the cases, so anything left over from one search would show in the next
    // request.
    MatchmakingWorld world;
    struct Case {
        std::uint32_t activity, level;
        MatchmakerInfo info;
        // 1 when a bot may take the seat and there are no friends, otherwise 0.
        std::uint32_t players;
    };
    // The order matters: the second case drops the friends and the invitation that the first one
    // set, and the third drops the second's bot.
    const Case cases[] = {
        {21, 20201, MatchmakerInfo{.FriendIds = {"ann", "bob"}, .IsInvited = true}, 0},
        {31, 30101, MatchmakerInfo{.PlayWithBot = true}, 1},
        {21, 20202, MatchmakerInfo{}, 0},
    };
    std::set<std::string> ids;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        world.matchmaker->StartNew(c.activity, c.level, c.info);
        ASSERT_EQ(world.service.entries.size(), i + 1);
        const auto& request = world.service.entries[i].request;
        EXPECT_EQ(request.activityid(), c.activity) << i;
        EXPECT_EQ(request.levelid(), c.level) << i;
        EXPECT_EQ(request.isinvited(), c.info.IsInvited) << i;
        EXPECT_EQ(std::vector<std::string>(request.friends().begin(), request.friends().end()), c.info.FriendIds) << i;
        EXPECT_EQ(request.playerscount(), c.players) << i;
        // The invited player may not cancel; the coop flag is the level's own.
        EXPECT_EQ(world.windows.back(), std::make_pair(!c.info.IsInvited, c.activity == 31)) << i;
        ASSERT_TRUE(world.matchmaker->CurrentMatchmakeUUID()) << i;
        EXPECT_EQ(request.matchmakeid(), *world.matchmaker->CurrentMatchmakeUUID()) << i;
        ids.insert(request.matchmakeid());
        SvEvents::MatchmakeKickNotification kick;
        kick.set_reason(SvEvents::MatchmakeKickNotification::Time);
        // Ends the search before the next case; otherwise the next start would be refused as a
        // second one.
        world.service.OnMatchmakeKickNotification.Raise(kick);
    }
    // The ids are gathered in a set, so a repeated id would make it smaller than the three cases.
    EXPECT_EQ(ids.size(), std::size(cases)) << "a new id for each";
}

// A matchmaking resumed at game entry counts as a random one, whatever the one before invited:
// no refusal ends it, and its end reads as a random one's.
TEST(Matchmaker, AResumedMatchmakingEndsAsARandomOne) {
    MatchmakingWorld world;
    world.matchmaker->StartNew(21, 20201, MatchmakerInfo{.FriendIds = {"ann"}});
    // The search with Ann has to end first, since the matchmaker holds one at a time. Her id is
    // what the resumed search must not keep.
    world.KickForTime();
    std::optional<bool> done;
    world.matchmaker->TryStartExisting([&](bool resumed) { done = resumed; });
    world.AnswerStillMatchmaking();
    ASSERT_EQ(done, std::optional<bool>(true));
    // The friend invited before has nothing to refuse in it.
    world.RefusalFrom("ann");
    // A refusal that counted would show a toast and leave the search at once, so both lists have
    // to be empty.
    EXPECT_TRUE(world.toasts.empty());
    EXPECT_TRUE(world.service.leaves.empty());
    world.KickForTime();
    ASSERT_EQ(world.lobbies.size(), 2u);
    // The same reason ends both searches, so the different toasts show that the resumed one no
    // longer counts as a search with a friend.
    EXPECT_EQ(world.lobbies[0].first, "Waiting time has expired.");
    EXPECT_EQ(world.lobbies[1].first, "No mate found, please try again later.");
}

// A search with no friend after one with a friend invited is a random one: the earlier friend's
// refusal has nothing to end in it.
TEST(Matchmaker, ANewSearchForgetsTheFriendsOfTheOneBefore) {
    MatchmakingWorld world;
    world.matchmaker->StartNew(21, 20201, MatchmakerInfo{.FriendIds = {"ann"}});
    world.KickForTime();
    ASSERT_EQ(world.lobbies.size(), 1u);
    // A start by StartNew has to replace the friends too, and not just a resumed search.
    world.matchmaker->StartNew(21, 20201, MatchmakerInfo{.LevelId = 20201, .PlayWithBot = true});
    world.RefusalFrom("ann");
    EXPECT_TRUE(world.toasts.empty());
    EXPECT_TRUE(world.service.leaves.empty());
    // Still the one from the kick, so the refusal did not send the player out of the new search.
    EXPECT_EQ(world.lobbies.size(), 1u);
}

}  // namespace
}  // namespace Zestory

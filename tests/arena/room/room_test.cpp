// The room's level life cycle: a load over frames, play, the finish handed on, and leaving at
// any moment with nothing left running.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "actors/characters/base_character.h"
#include "actors/characters/character_controller.h"
#include "arena/heard_events.h"
#include "arena/online/network_level_builder.h"
#include "arena/room/room_fixture.h"
#include "configs/bot_configs.h"
#include "configs/config_text.h"
#include "configs/kitchen_configs.h"
#include "devtools/drive/game_hooks.h"
#include "level/countdown/timer_controller.h"
#include "level/stats/level_stats.h"
#include "profile/profile_facade.h"
#include "profile/session_profile.h"
#include "support/log_guard.h"

namespace Zestory {
namespace {

using Testing::RoomWorld;

// Checks the state right after the call and again after the callback, because the level exists at
// once while its loading takes further frames.
TEST(Room, LoadsOverFramesWhileTheLoadingScreenFollowsBothHalves) {
    RoomWorld world;
    EXPECT_FALSE(world.room().IsCoop()) << "no level, no team";
    EXPECT_EQ(world.room().LevelId(), 0u) << "no match, no level id";
    int loaded = 0;
    world.Load(world.FirstLevel(), [&] { ++loaded; });
    EXPECT_TRUE(world.room().IsCreated()) << "the level is built inside the call";
    EXPECT_TRUE(world.room().IsLoading());
    EXPECT_FALSE(world.room().IsGameStarted());
    EXPECT_EQ(loaded, 0) << "loading never completes inside LoadLevel";
    // A small limit on purpose: ten frames of 16 ms are enough for the whole load, so a load that
    // grows much slower fails here.
    ASSERT_TRUE(world.FramesUntil([&] { return loaded > 0; }, 10));
    EXPECT_EQ(loaded, 1);
    EXPECT_FALSE(world.room().IsLoading());
    // The two ranges meet at 0.5, so the bar neither jumps nor runs back between the halves.
    EXPECT_EQ(world.loadingUI.phases, (std::vector<std::pair<float, float>>{{0, 0.5f}, {0.5f, 1}}));
    ASSERT_FALSE(world.loadingUI.operations.empty());
    for (const auto& operation : world.loadingUI.operations) {
        EXPECT_TRUE(operation->IsDone());
        // Progress is counted within the operation's own half: the first one ends at 1.0 although
        // the bar then stands at 0.5.
        EXPECT_EQ(operation->Progress(), 1.0f) << "a finished half reads whole";
    }
    EXPECT_EQ(world.loadingUI.resourcesLoaded, 1);
    EXPECT_FALSE(world.room().IsGameStarted());
    ASSERT_NE(world.room().GetGameLevel(), nullptr);
    EXPECT_TRUE(world.room().GetGameLevel()->IsInitialized);
    EXPECT_TRUE(world.room().IsCoop()) << "the first level is played as a team";
}

// Plays a level to its natural end, without any input, and follows the result until the finish
// flow has it.
TEST(Room, APlayedLevelHandsItsResultToTheFinishFlow) {
    RoomWorld world;
    GameLevel* loaded = world.LoadFirstLevel();
    ASSERT_NE(loaded, nullptr);
    GameLevel& level = *loaded;
    world.room().ShowLevelView();
    // A start that is no first start (a match joined again) is not reported as the level's start.
    Testing::HeardEvents::Heard events;
    // Made after the load, so the events heard here begin with the start of the level.
    Analytic::AnalyticManager manager{Analytic::AnalyticSdks{}, std::make_unique<Testing::HeardEvents>(events)};
    world.room().StartLevel(level.Time(), false);
    EXPECT_FALSE(events.contains("start_level"));
    EXPECT_TRUE(world.room().IsGameStarted());
    // The time runs out: the offline referee ends the level, the finish animations play.
    ASSERT_TRUE(world.FramesUntil([&] { return !world.finish->received.empty(); }, 2000, 250));
    const FinishGameData& data = *world.finish->received.front();
    EXPECT_EQ(data.levelResult.LevelId, world.FirstLevel().levelId);
    // The level can still be read here because the room is left further down; after ExitRoom this
    // reference must not be used.
    EXPECT_EQ(data.GamePlayers.size(), level.GamePlayers().size());
    EXPECT_FALSE(data.levelResult.OriginalStats->Pings().empty()) << "the statistics kept their record a second";
    EXPECT_EQ(world.finish->received.size(), 1u);
    world.room().ExitRoom();
    world.Frame();
    EXPECT_FALSE(world.room().IsCreated());
}

// A script's autoplay hands the player's cook to a bot of the fallback difficulty; with no level
// played there is nothing to hand, and it says so.
TEST(Room, AutoplayHandsThePlayersCookToABot) {
    RoomWorld world;
    // The hook is checked before it is called, and the assertion ends the test if nothing is
    // installed.
    ASSERT_TRUE(Drive::GameHooks::autoplay);
    // The hook answers with a text when it cannot hand over the cook, and with an empty optional
    // when it could.
    EXPECT_EQ(Drive::GameHooks::autoplay(), std::optional<std::string>("no level is being played"));
    GameLevel* loaded = world.LoadFirstLevel();
    ASSERT_NE(loaded, nullptr);
    world.room().StartLevel(loaded->Time(), true);
    BaseCharacter* cook = loaded->GetCharacterController()->GetPlayer();
    ASSERT_NE(cook, nullptr);
    // Makes sure that the bot control seen below comes from the hook and was not there from the
    // start.
    ASSERT_FALSE(cook->IsControlledByBot());
    EXPECT_EQ(Drive::GameHooks::autoplay(), std::nullopt);
    EXPECT_TRUE(cook->IsControlledByBot());
    EXPECT_EQ(cook->ComplexityId, Configs::BotLevelsConfigEntity::FallbackId);
    world.room().ExitRoom();
    world.Frame();
}

// While the application is in the background an offline level stands still, its clock too, and
// goes on when it comes back; a tap on a kitchen cell walks the player's cook there.
TEST(Room, AnOfflineLevelStandsStillInTheBackgroundAndTakesTheTapsOnItsCells) {
    RoomWorld world;
    GameLevel* loaded = world.LoadFirstLevel();
    ASSERT_NE(loaded, nullptr);
    GameLevel& level = *loaded;
    world.room().ShowLevelView();
    world.room().StartLevel(level.Time(), true);
    // Half a second of play first, so the pause falls into a running match and not on its very
    // first moment.
    world.Frame(500);
    const ITimerController& clock = *level.GetTimerController();
    world.room().OnApplicationPause(true);
    EXPECT_TRUE(level.IsPaused());
    const std::int64_t left = clock.TimeLeft();
    // Ten frames of 500 ms move the stepped clock on by five seconds, so a level clock that still
    // ran would show a clear difference.
    for (int i = 0; i < 10; ++i) world.Frame(500);
    EXPECT_EQ(clock.TimeLeft(), left) << "the clock stands";
    world.room().OnApplicationPause(false);
    EXPECT_FALSE(level.IsPaused());
    for (int i = 0; i < 4; ++i) world.Frame(500);
    // Four frames add 2000 ms, and more than 1000 of them must be gone from the time left. The
    // margin keeps the test from depending on the exact frame in which the clock takes up again.
    EXPECT_LT(clock.TimeLeft(), left - 1000) << "and runs again";

    const BaseCharacter& cook = *level.GetCharacterController()->GetPlayer();
    const Coord from = cook.PathFollower().GetCell()->coord;
    // The target is in the same column and is never the cook's own cell: from row 4 it is row 5,
    // from any other row it is row 4.
    const Coord to{from.x, from.y == 4 ? 5 : 4};
    world.room().OnCellInput(to);
    // The walk takes frames, so the cell is polled: 200 frames of 16 ms give the cook 3.2 seconds.
    ASSERT_TRUE(world.FramesUntil([&] { return cook.PathFollower().GetCell()->coord == to; }, 200));
    world.room().ExitRoom();
    world.Frame();
}

// Takes one level to four different depths and then makes the same checks after leaving, so
// nothing may depend on how far the level had come.
TEST(Room, LeavingAtAnyMomentStopsEverythingThatLevelStarted) {
    enum Moment { DuringLoad, Loaded, DuringPlay, DuringFinish };
    for (Moment moment : {DuringLoad, Loaded, DuringPlay, DuringFinish}) {
        // A fresh world for each moment, so nothing left over from the one before can hide or
        // cause a failure.
        RoomWorld world;
        int loaded = 0;
        world.Load(world.FirstLevel(), [&] { ++loaded; });
        Testing::HeardEvents::Heard events;
        Analytic::AnalyticManager manager{Analytic::AnalyticSdks{}, std::make_unique<Testing::HeardEvents>(events)};
        // For DuringLoad no frame is run at all: the room is left right after Load, with the level
        // built and its loading still going on.
        if (moment != DuringLoad) {
            ASSERT_TRUE(world.FramesUntil([&] { return loaded > 0; }));
            if (moment != Loaded) {
                GameLevel& level = *world.room().GetGameLevel();
                Game::Profile().Session().SetMatchId("match-3");
                // Read just before the start, to compare with the time in the event. The tolerance
                // of 0.051 accepts 12.3 for a reading of 12.34, but not 12.2.
                const double startedAfter = world.room().TimePassedSinceMatchmakingStart();
                world.room().StartLevel(level.Time(), true);
                // The first start of a level reports which level of which activity of which event
                // it is, in which match, and the seconds since the matchmaking began.
                ASSERT_TRUE(events.contains("start_level")) << moment;
                EXPECT_EQ(events["start_level"]["level_id"], std::to_string(world.FirstLevel().levelId));
                EXPECT_EQ(events["start_level"]["activity_id"], std::to_string(world.FirstLevel().activityId));
                EXPECT_EQ(events["start_level"]["event_id"], std::to_string(level.EventId()));
                EXPECT_EQ(events["start_level"]["arena_id"], "match-3");
                EXPECT_EQ(events["start_level"]["opponent_id"], level.GetMateId());
                EXPECT_NEAR(std::stod(events["start_level"]["time"]), startedAfter, 0.051);
                // Forgets the start just checked, so that a start_level found after leaving can
                // only be a new one.
                events.clear();
                world.Frame(1000);
                if (moment == DuringFinish) {
                    // Stops as soon as the level counts as finished. The result has not reached
                    // the finish flow by then, and the checks below demand that leaving keeps it
                    // from getting there.
                    ASSERT_TRUE(world.FramesUntil([&] { return level.IsLevelFinished(); }, 500, 1000));
                }
            }
        }
        bool exitRaised = false;
        world.room().ExitLevelEvent.Add(world.room(), [&] { exitRaised = true; });
        // Both ids are filled in before leaving, otherwise finding them empty afterwards would
        // prove nothing.
        Game::Profile().Session().SetMatchId("match-7");
        Game::Profile().Session().SetMateId("mate-7");
        // The count is 0 when left during the load and 1 at the later moments; leaving must not
        // change it in either case.
        const int loadedBefore = loaded;
        const double since = world.room().TimePassedSinceMatchmakingStart();
        world.room().ExitRoom();
        EXPECT_TRUE(exitRaised) << moment;
        // Leaving a level, built or still loading, is reported with the seconds since the matchmaking.
        EXPECT_EQ(events["tech_room_runner"]["action"], "exit_level") << moment;
        EXPECT_NEAR(std::stod(events["tech_room_runner"]["time"]), since, 0.051) << moment;
        EXPECT_FALSE(events.contains("start_level")) << moment;
        // Five frames of one second give anything still running the chance to call back before the
        // checks.
        for (int i = 0; i < 5; ++i) world.Frame(1000);
        EXPECT_EQ(loaded, loadedBefore) << moment;
        EXPECT_FALSE(world.room().IsCreated()) << moment;
        EXPECT_FALSE(world.room().IsLoading()) << moment;
        EXPECT_TRUE(world.finish->received.empty()) << moment;
        // Routines and pending destructions must both be down to zero: a routine left over could
        // touch a level that is already freed.
        EXPECT_EQ(world.loop.Routines().Count(), 0u) << moment;
        EXPECT_EQ(world.loop.PendingDestructions(), 0u) << moment;
        EXPECT_EQ(Game::State().CurrentGameState(), GameState::Lobby) << moment;
        EXPECT_EQ(Game::Mode(), GameMode::None) << moment;
        EXPECT_EQ(Game::Profile().Session().MatchId(), "") << moment << ": the match is forgotten";
        EXPECT_EQ(Game::Profile().Session().MateId(), "") << moment;
    }
}

// Leaving before any level exists is reported as a leave of the loading, and only while a match
// was loading or waiting for its start.
TEST(Room, LeavingBeforeALevelIsReportedOnlyWhileAMatchLoadsOrWaits) {
    for (const GameState state : {GameState::LoadingArena, GameState::WaitGameStart, GameState::Lobby}) {
        RoomWorld world;
        Testing::HeardEvents::Heard events;
        Analytic::AnalyticManager manager{Analytic::AnalyticSdks{}, std::make_unique<Testing::HeardEvents>(events)};
        // The state is set by hand and nothing is loaded, so the room has no level and the state
        // alone decides what is reported.
        Game::State().SetGameState(state);
        world.room().ExitRoom();
        const bool loading = state != GameState::Lobby;
        EXPECT_EQ(events.contains("tech_room_runner"), loading) << int(state);
        // In the lobby nothing was recorded, and the action then reads as an empty text.
        EXPECT_EQ(events["tech_room_runner"]["action"], loading ? "exit_loading" : "") << int(state);
        EXPECT_EQ(Game::State().CurrentGameState(), GameState::Lobby);
    }
}

// The loaded callback adds to one counter throughout, so its value tells which loads have
// finished.
TEST(Room, AReloadBuildsANewLevelFromTheSameDataOverFrames) {
    RoomWorld world;
    int loaded = 0;
    world.Load(world.FirstLevel(), [&] { ++loaded; });
    ASSERT_TRUE(world.FramesUntil([&] { return loaded == 1; }));
    const GameLevel* first = world.room().GetGameLevel();
    // The skin is copied before the reload, since the reload replaces the level that the pointer
    // leads to.
    const std::uint32_t botSkin = first->GamePlayers().back().characterskinid();
    world.room().ReloadLevel(world.room().Now(), [&] { ++loaded; });
    // Still 1: like a first load, a reload does not complete inside the call.
    EXPECT_EQ(loaded, 1);
    ASSERT_TRUE(world.FramesUntil([&] { return loaded == 2; }, 10));
    const GameLevel* second = world.room().GetGameLevel();
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(second->LevelId(), world.FirstLevel().levelId);
    EXPECT_EQ(second->GamePlayers().back().characterskinid(), botSkin) << "the seed chooses the same skin";
    // The new level waits for its own StartLevel.
    EXPECT_FALSE(second->IsLevelStarted());

    // A reload over a reload still loading stops the first: only the last one runs on and finishes.
    world.room().ReloadLevel(world.room().Now(), [&] { loaded += 10; });
    // The counter stands at 2. This reload alone brings it to 3, while the one before it would add
    // 10, so its callback cannot go unnoticed.
    world.room().ReloadLevel(world.room().Now(), [&] { ++loaded; });
    // A single routine is left right after the second call, so the first reload was stopped there
    // and not in a later frame.
    EXPECT_EQ(world.loop.Routines().Count(), 1u);
    ASSERT_TRUE(world.FramesUntil([&] { return loaded == 3; }, 10));
    EXPECT_FALSE(world.room().IsLoading());
    // More frames after the last load, to catch a stopped reload that finishes late.
    for (int i = 0; i < 5; ++i) world.Frame();
    EXPECT_EQ(loaded, 3);
}

// Goes through data of the wrong type, a level or room that cannot be built, kitchen forms without
// a grid, and a reload with nothing loaded. Each refusal must be logged and must leave the loaded
// callback uncalled.
TEST(Room, LoadsThatCannotBeBuiltAreLoggedAndStopped) {
    enum Given { Other, Offline, NetworkWithoutRoom };
    struct Case {
        const char* error;
        LevelBuilderType type;
        Given data;
        std::uint32_t levelId;
        std::vector<const char*> alsoLogged;  // by the builder on its way
    } cases[] = {
        {"Can't cast data to builder data!", LevelBuilderType::Offline, Other, 0, {}},
        {"Can't cast data to builder data!", LevelBuilderType::Network, Offline, 0, {}},
        {"the level could not be built",
         LevelBuilderType::Offline,
         Offline,
         987654,
         {"environment", "no complexity data for level"}},
        {"the level could not be built", LevelBuilderType::Network, NetworkWithoutRoom, 0, {"no room to build"}},
    };
    for (const Case& c : cases) {
        RoomWorld world;
        Testing::ExpectLogError expected(c.error);
        std::vector<std::unique_ptr<Testing::ExpectLogError>> further;
        // The expectations are kept in the vector until the case ends, so they are in place while
        // the level is being built.
        for (const char* text : c.alsoLogged) further.push_back(std::make_unique<Testing::ExpectLogError>(text));
        OfflineLevelData data = world.FirstLevel();
        // Zero keeps the first level's id; 987654 takes its place to ask for a level that has no
        // complexity data.
        if (c.levelId) data.levelId = c.levelId;
        bool loaded = false;
        // std::any gives its content back only as the exact type stored, so an int suits neither
        // builder, and offline data does not suit the network one.
        std::any init = c.data == Offline              ? std::any(data)
                        : c.data == NetworkWithoutRoom ? std::any(NetworkLevelData{})
                                                       : std::any(42);
        // Calls the room directly because the fixture's Load always asks for the offline builder
        // with offline data.
        world.room().LoadLevel(world.room().Now(), data.arenaLevelType, c.type, init,
                               SvConfigCommon::EnvironmentSize6X9, [&] { loaded = true; });
        for (int i = 0; i < 5; ++i) world.Frame();
        EXPECT_FALSE(loaded) << c.error;
        EXPECT_FALSE(world.room().IsCreated()) << c.error;
        // No routine may be left waiting for a level that was not built.
        EXPECT_EQ(world.loop.Routines().Count(), 0u) << c.error;
    }
    // A kitchen form without a width or without a height has no grid to build on; one of a single
    // cell has one, and loads.
    for (const char* size : {"Width: 0 Height: 9", "Width: 6 Height: 0", "Width: 1 Height: 1"}) {
        SCOPED_TRACE(size);
        // Of the three sizes, 1 by 1 is the smallest grid that must load; 0 by 9 and 6 by 0 each
        // lack one side.
        const bool builds = std::string(size) == "Width: 1 Height: 1";
        RoomWorld world;
        std::string forms;
        for (const char* form : {"ID: 1 KitchenFormID: EnvironmentSize6X9", "ID: 2 KitchenFormID: EnvironmentSize7X10"})
            forms += std::string("KitchenForms { ") + form + " KitchenTypeID: BurgerKitchen " + size + " }\n";
        // The forms are replaced before Load, because the level is built inside that call.
        Testing::Apply<Configs::KitchenFormsConfigEntity>(world.balance, 35, forms);
        Testing::ExpectLogError expected(
            "the level's kitchen form is missing or has no grid size",
            builds ? Testing::ExpectLogError::MayNotCome : Testing::ExpectLogError::MustCome);
        bool loaded = false;
        world.Load(world.FirstLevel(), [&] { loaded = true; });
        for (int i = 0; i < 5; ++i) world.Frame();
        EXPECT_EQ(loaded, builds);
        EXPECT_EQ(world.room().IsCreated(), builds);
        // The exact count also covers the good size, for which the expectation above would let the
        // error pass.
        EXPECT_EQ(expected.Count(), builds ? 0 : 1);
    }
    // A new world that has loaded nothing, so the room holds no data to build a level from again.
    RoomWorld world;
    Testing::ExpectLogError noLevel("There is no level to reload");
    bool loaded = false;
    world.room().ReloadLevel(0, [&] { loaded = true; });
    // One frame, so a callback put off to the next frame would be seen too.
    world.Frame();
    EXPECT_FALSE(loaded);
}

// The listener leaves the room while the level is still raising its own event. The level must live
// until that call has returned, which is why it is freed at the end of the frame and not inside
// ExitRoom.
TEST(Room, ALevelLeftInsideItsOwnFinishIsFreedAtTheFrameEnd) {
    RoomWorld world;
    GameLevel* loaded = world.LoadFirstLevel();
    ASSERT_NE(loaded, nullptr);
    GameLevel& level = *loaded;
    level.FinishGameEvent.Add(level, [&](IGameLevel&, const LevelResult&) { world.room().ExitRoom(); });
    world.room().StartLevel(level.Time(), true);
    // Waits for the level to be gone, not for the result, since the listener does the leaving. At
    // 250 ms a frame the limit is 500 seconds.
    ASSERT_TRUE(world.FramesUntil([&] { return !world.room().IsCreated(); }, 2000, 250));
    EXPECT_EQ(world.finish->received.size(), 1u) << "the room hears the finish before the listener leaves";
}

}  // namespace
}  // namespace Zestory

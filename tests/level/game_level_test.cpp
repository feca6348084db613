/*
 * Checks how a GameLevel goes from its intro to its finish and hands the work to its controllers.
 * Level builds one by hand on a stepped loop and clock, with fakes that write down their calls,
 * and many tests compare those records as text, order included. Time reaches the level in two
 * steps: a frame of the loop moves Time(), and Update with a time then runs timers, messages and
 * controllers, as far as the level is started and built. Two tests use OfflineLevelBuilder for
 * their offline level instead.
 */
#include "level/game_level.h"

#include <gtest/gtest.h>

#include "actors/characters/base_character.h"
#include "actors/characters/character_controller.h"
#include "actors/customers/customer_controllers.h"
#include "configs/kitchen_configs.h"
#include "kitchen/products/product_controller.h"
#include "kitchen/wares/ware_controller.h"
#include "level/countdown/timer_controller.h"
#include "level/input/game_input.h"
#include "level/input/input_fixture.h"
#include "level/level_fakes.h"
#include "level/level_fixture.h"
#include "level/offline/offline_level_builder.h"
#include "level/result/level_result.h"
#include "support/log_guard.h"

namespace Zestory {
namespace {

using Testing::FakeCharacterController;
using Testing::FakeCustomerController;
using Testing::FakeDeviceController;
using Testing::RecordingPresenter;
using Timers::TimerType;

// Makes a room cell that holds a device. `entity` is the number that a grade in the room's device
// list refers to by its deviceid, and the one the device controller gets as net id.
SvMessages::Cell DeviceCell(int x, int y, SvConfigCommon::DeviceTypeID type, std::uint32_t entity) {
    SvMessages::Cell cell;
    cell.mutable_position()->set_x(x);
    cell.mutable_position()->set_y(y);
    cell.mutable_content()->set_type(SvMessages::Device);
    cell.mutable_content()->set_itemid(std::uint32_t(type));
    cell.mutable_content()->set_entityid(entity);
    return cell;
}

// A level put together by hand on a board of 6 by 9 cells, with faked cooks and a countdown of 120
// s. Device, customer, ware and product controllers are left for each test to set. The world comes
// first because the presenter and the context take its loop and configs when they are initialised,
// and members are initialised in the order they are declared.
struct Level {
    Testing::LevelWorld world;
    // With the balance missing `missingKinds`.
    Level(SvMessages::Env env, std::initializer_list<std::uint32_t> cooks, std::uint32_t levelId,
          std::initializer_list<std::uint32_t> missingKinds)
        : world(missingKinds) {
        Build(std::move(env), cooks, levelId);
    }
    RecordingPresenter presenter{world.loop};
    LevelContext context{world.balance.container, world.mix, GameMode::Offline, world.loop,
                         world.levelClock,        Random(3), presenter};
    std::unique_ptr<GameLevel> level;
    std::shared_ptr<FakeCharacterController> characters;
    std::shared_ptr<TimerController> countdown;

    explicit Level(SvMessages::Env env = {}, std::initializer_list<std::uint32_t> cooks = {0, 1},
                   std::uint32_t levelId = 1) {
        Build(std::move(env), cooks, levelId);
    }
    void Build(SvMessages::Env env, std::initializer_list<std::uint32_t> cooks, std::uint32_t levelId) {
        SvConfigGame::ConfigKitchenForms::KitchenForm form;
        form.set_kitchenformid(SvConfigCommon::EnvironmentSize6X9);
        // Both players are listed whatever `cooks` holds; it is the character controller that
        // tells which cooks there are. Level({}, {0}) therefore has one cook although a mate is in
        // the list.
        SvMessages::GamePlayer you, mate;
        you.set_characterid(0);
        you.set_userid("me");
        mate.set_characterid(1);
        mate.set_userid("mate");
        level = std::make_unique<GameLevel>(context, 1, levelId, std::move(env), std::vector{you, mate}, 1, form);
        Grid grid;
        grid.Init(6, 9, nullptr);
        level->SetGrid(std::move(grid), nullptr);
        characters = std::make_shared<FakeCharacterController>(cooks);
        level->SetCharacterController(characters);
        // The countdown's clock keeps this reference. It names the GameLevel on the heap and not
        // the Level around it, so it holds as long as `level` is not replaced.
        GameLevel& l = *level;
        countdown = std::make_shared<TimerController>(l.Time(), [&l] { return l.Time(); });
        countdown->SetLevelDuration(120'000);
        level->SetTimerController(countdown);
        level->IsInitialized = true;
    }
    std::int64_t Now() { return world.clock.WallMillis(); }
};

TEST(GameLevel, ReadsTheLevelClockOncePerFrame) {
    Level l;
    // Before the first frame too: the stepped clock starts well above 0.
    EXPECT_EQ(l.level->Time(), l.Now());
    l.world.loop.Step();
    const std::int64_t first = l.level->Time();
    // The clock alone moves nothing: Time() keeps the value of the last frame until the loop steps
    // again, so all code within one frame sees the same time.
    l.world.clock.AdvanceMillis(500);
    EXPECT_EQ(l.level->Time(), first);
    l.world.loop.Step();
    EXPECT_EQ(l.level->Time(), first + 500);
}

TEST(GameLevel, TurnsDeviceHoldersByTheirCellAndSplitsTheKitchen) {
    Level l;
    // The larger board holds every rectangle: each at its corners, and cells outside them all.
    Grid seven;
    seven.Init(7, 10, nullptr);
    const auto angle = [&](int x, int y) { return l.level->GetDeviceHolderInitialRotation(*seven.GetCell(x, y)); };
    // Of the cells listed, those in columns 0 to 2 give 45 and those in columns 4 to 6 give 135,
    // with the sign turned in row 9. Column 3 gives 45 even in row 9, and row 0 gives no turn.
    const struct {
        int x, y;
        float angle;
    } cells[] = {{3, 5, 45},  {1, 8, 45},  {0, 1, 45},  {2, 8, 45},   {0, 9, -45},  {2, 9, -45},
                 {4, 1, 135}, {6, 8, 135}, {5, 8, 135}, {4, 9, -135}, {5, 9, -135}, {3, 1, 45},
                 {3, 9, 45},  {3, 0, 0},   {0, 0, 0},   {5, 0, 0},    {6, 9, -135}, {0, 8, 45}};
    for (const auto& c : cells) EXPECT_EQ(angle(c.x, c.y), c.angle) << c.x << ", " << c.y;
    EXPECT_EQ(l.level->GetDeviceHolderInitialRotation(*l.level->GetGrid().GetCell(5, 8)), 135.0f);
    // On this board of six columns the sides split between columns 2 and 3. That differs from the
    // angles above, where column 3 still turns by 45 like the left columns.
    EXPECT_FALSE(l.level->IsOnRightSide(2));
    EXPECT_TRUE(l.level->IsOnRightSide(3));
}

TEST(GameLevel, PlaysTheIntroByItsLength) {
    // The countdown's longest animation is 3000 ms. The goal window shows the level's winning
    // goal, its first step (10 of the steps 10, 20, 30), as the HUD and the finish screen do.
    struct Case {
        std::int64_t intro;
        std::vector<std::string> atOnce;
        std::int64_t wait;
        std::vector<std::string> afterWait;
    };
    // The limits are the countdown's 3000 and that plus 1000. Above 4000 the goal window opens at
    // once for the rest, 4001 - 3000 = 1001. From 3000 to 4000 the countdown comes after the
    // surplus, 4000 - 3000 = 1000. Below 3000 there is no countdown: the callback runs after the
    // whole intro, which for 0 means at once.
    const Case cases[] = {
        {4001, {"goal 1001 10", "name 0", "name 1"}, 0, {}},
        {4000, {}, 1000, {"countdown", "camera to game", "unpack", "name 0", "name 1"}},
        {3000, {}, 0, {"countdown", "camera to game", "unpack", "name 0", "name 1"}},
        {2000, {}, 2000, {"done", "name 0 arrow", "name 1 arrow"}},
        {0, {"done", "name 0 arrow", "name 1 arrow"}, 0, {}},
    };
    for (const Case& c : cases) {
        Level l;
        l.presenter.startCountdownMs = 3000;
        l.world.loop.Step();
        std::vector<std::string>& shown = l.presenter.shown;
        l.level->TryShowIntro(c.intro, Callback<>([&shown] { shown.push_back("done"); }));
        EXPECT_EQ(shown, c.atOnce) << c.intro;
        shown.clear();
        if (c.wait > 0) {
            l.world.Frame(c.wait - 1);
            EXPECT_TRUE(shown.empty()) << c.intro;
            l.world.Frame(1);
        } else {
            // With a wait of 0 the countdown of the 3000 case still comes by way of the loop, so
            // it is seen only after a step. The other cases without a wait must add nothing in
            // that step.
            l.world.loop.Step();
        }
        EXPECT_EQ(shown, c.afterWait) << c.intro;
    }
}

// Level 2 has no goal steps: its goal window shows a goal of 0.
TEST(GameLevel, AGoalWindowOfALevelWithoutStepsShowsNoGoal) {
    Level l({}, {0, 1}, 2);
    l.presenter.startCountdownMs = 3000;
    l.world.loop.Step();
    l.level->TryShowIntro(4001, {});
    EXPECT_EQ(l.presenter.shown, (std::vector<std::string>{"goal 1001 0", "name 0", "name 1"}));
}

TEST(GameLevel, TheCountdownShowsTheHudThenStartsThePlay) {
    Level l;
    l.presenter.startCountdownMs = 3000;
    l.world.loop.Step();
    int started = 0;
    l.level->TryShowIntro(5000, Callback<>([&] { ++started; }));
    // The test plays the presenter's part from here: the goal window closes, the countdown is
    // about to begin, then it ends. The callback given to TryShowIntro hangs on the end of this
    // chain, so `started` stays 0 if any link is broken.
    l.presenter.goalClosed();
    l.presenter.countdownBefore();
    l.presenter.countdownFinished();
    EXPECT_EQ(started, 1);
    EXPECT_EQ(l.presenter.shown.back(), "hud");
    EXPECT_EQ(l.characters->calls, (std::vector<std::string>{"wave"}));
}

// A release tells its own listeners once, releases the controllers and lets go of every listener
// of the level's events; a second release does nothing.
TEST(GameLevel, AReleaseIsToldOnceAndForgetsTheLevelsListeners) {
    Level l;
    int told = 0;
    l.level->BeforeLevelReleaseEvent.Add(*l.level, [&](IGameLevel&) { ++told; });
    l.level->FinishGameEvent.Add(*l.level, [](IGameLevel&, const LevelResult&) {});
    l.level->StartGameEvent.Add(*l.level, [](IGameLevel&) {});
    auto devices = std::make_shared<FakeDeviceController>();
    l.level->SetDeviceController(devices);
    l.level->Release();
    l.level->Release();
    EXPECT_EQ(told, 1);
    EXPECT_EQ(devices->calls, (std::vector<std::string>{"release"}));
    // The level is the owner of these listeners and is still alive here, so the counts of 0 come
    // from Release itself and not from an owner that went away.
    EXPECT_EQ(l.level->BeforeLevelReleaseEvent.Count(), 0u);
    EXPECT_EQ(l.level->FinishGameEvent.Count(), 0u);
    EXPECT_EQ(l.level->StartGameEvent.Count(), 0u);
}

TEST(GameLevel, NoIntroCallbackReachesAReleasedLevel) {
    // With an intro of 4000 ms the countdown is still 1000 ms off when the level is released. The
    // frame of 5000 ms goes past that moment, so a delay left alive would show.
    Level waiting;
    waiting.presenter.startCountdownMs = 3000;
    waiting.world.loop.Step();
    int done = 0;
    waiting.level->TryShowIntro(4000, Callback<>([&] { ++done; }));
    waiting.level->Release();
    waiting.world.Frame(5000);
    EXPECT_TRUE(waiting.presenter.shown.empty());

    // Here the way on is a callback held by the presenter, which is still there after the release.
    // Closing the window may add nothing to the three entries shown before; the 6000 is 9000 -
    // 3000.
    Level windowed;
    windowed.presenter.startCountdownMs = 3000;
    windowed.level->TryShowIntro(9000, Callback<>([&] { ++done; }));
    windowed.level->Release();
    windowed.presenter.goalClosed();
    EXPECT_EQ(windowed.presenter.shown, (std::vector<std::string>{"goal 6000 10", "name 0", "name 1"}));
    EXPECT_EQ(done, 0);
}

TEST(GameLevel, NamesOnlyTwoCooksAndHidesAHiddenBotsName) {
    Level single({}, {0});
    single.presenter.startCountdownMs = 3000;
    single.level->TryShowIntro(0, {});
    EXPECT_TRUE(single.presenter.shown.empty());
    Level hidden;
    hidden.presenter.startCountdownMs = 3000;
    // Only cook 1's name is left out. The level still has two cooks, so the rule for a single
    // cook, which shows no name at all, does not apply and cook 0 keeps its name.
    hidden.level->arenaElementsState.IsBotHidden = true;
    hidden.level->TryShowIntro(0, {});
    EXPECT_EQ(hidden.presenter.shown, (std::vector<std::string>{"name 0 arrow"}));
}

TEST(GameLevel, PrepareTurnsTheCameraByTheIntro) {
    Level shortIntro;
    shortIntro.presenter.startCountdownMs = 3000;
    int preStarts = 0;
    shortIntro.level->OnPreStartGameEvent.Add(*shortIntro.level, [&](IGameLevel&) { ++preStarts; });
    // 2999 lies just below the countdown's 3000 ms, so the camera goes straight to the game. At
    // 3000 it takes the pre-start view, the same limit from which TryShowIntro shows a countdown.
    shortIntro.level->PrepareBeforeGameStart(2999);
    EXPECT_EQ(shortIntro.presenter.shown, (std::vector<std::string>{"unpack now", "camera game"}));
    Level longIntro;
    longIntro.presenter.startCountdownMs = 3000;
    longIntro.level->PrepareBeforeGameStart(3000);
    EXPECT_EQ(longIntro.presenter.shown, (std::vector<std::string>{"camera pre-start"}));
    EXPECT_EQ(preStarts, 1);
}

TEST(GameLevel, RunsNothingBeforeItIsBuiltAndStarted) {
    Level l;
    std::vector<std::int64_t> announced;
    l.countdown->TimerChangedEvent.Add(*l.level, [&](std::int64_t left) { announced.push_back(left); });
    // Built but not started: not even the cooks step.
    l.level->IsInitializedCharacters = true;
    l.level->Update(l.Now());
    EXPECT_TRUE(l.characters->calls.empty());
    l.level->IsInitialized = false;
    // Starting is accepted while IsInitialized is false; it is Update that holds back. The time is
    // counted from this start all the same, so the first update that works, 1 s later, announces
    // 120'000 - 1'000.
    l.level->StartLevel(l.Now(), false);
    l.level->Update(l.Now());
    EXPECT_TRUE(announced.empty());
    l.level->IsInitialized = true;
    l.level->Update(l.Now() + 1'000);
    EXPECT_EQ(announced, (std::vector<std::int64_t>{119'000}));
}

// A started level steps the cooks, the devices and the customers only once each kind has been built.
TEST(GameLevel, StepsTheCooksDevicesAndCustomersOnlyOnceTheyAreBuilt) {
    Level l;
    auto devices = std::make_shared<FakeDeviceController>();
    auto customers = std::make_shared<FakeCustomerController>();
    l.level->SetDeviceController(devices);
    l.level->SetCustomerController(customers);
    l.level->IsInitializedCustomers = false;
    l.level->StartLevel(l.Now(), false);
    // Drops what the fakes recorded before this point, so that the lists below hold calls from
    // Update only.
    l.characters->calls.clear();
    devices->calls.clear();
    customers->calls.clear();
    l.level->Update(l.Now());
    EXPECT_TRUE(l.characters->calls.empty());
    EXPECT_TRUE(devices->calls.empty());
    EXPECT_TRUE(customers->calls.empty());
    // Each flag opens its own kind: built devices step although cooks and customers still do not.
    l.level->IsInitializedDevices = true;
    l.level->Update(l.Now());
    EXPECT_TRUE(l.characters->calls.empty());
    EXPECT_TRUE(customers->calls.empty());
    EXPECT_EQ(devices->calls, (std::vector<std::string>{"update", "visual"}));
    l.level->IsInitializedCharacters = true;
    l.level->Update(l.Now());
    EXPECT_EQ(l.characters->calls, (std::vector<std::string>{"update"}));
    l.level->IsInitializedCustomers = true;
    l.level->Update(l.Now());
    EXPECT_EQ(customers->calls, (std::vector<std::string>{"update", "visual"}));
}

TEST(GameLevel, StartsOnceAndInTheStatedOrder) {
    Level l;
    auto devices = std::make_shared<FakeDeviceController>();
    l.level->SetDeviceController(devices);
    int started = 0;
    l.level->StartGameEvent.Add(*l.level, [&](IGameLevel&) { ++started; });
    const std::int64_t t = l.Now();
    l.level->StartLevel(t, true);
    EXPECT_TRUE(l.level->IsLevelStarted());
    EXPECT_TRUE(l.countdown->IsRunning());
    EXPECT_EQ(l.level->GetTimersBucket().CurrentTime, t);
    EXPECT_EQ(devices->calls, (std::vector<std::string>{"started " + std::to_string(t)}));
    EXPECT_EQ(l.characters->calls, (std::vector<std::string>{"look"}));
    // A second start is logged and otherwise ignored: the listeners are not told again, and the
    // devices get no second start time, which would appear as another entry with t + 5.
    l.level->StartLevel(t + 5, true);
    EXPECT_TRUE(Testing::LogContains("level is already started"));
    EXPECT_EQ(started, 1);
    EXPECT_EQ(devices->calls.size(), 1u);
}

TEST(GameLevel, BindingTheTimersSetsTheirClockToTheLevelTime) {
    Level l;
    // The clock is moved and a frame is run first, so that the level's time at SetTimers is a new
    // one and not the time the level was built with.
    l.world.clock.AdvanceMillis(2'500);
    l.world.loop.Step();
    l.level->SetTimers();
    // A timer added before the level starts runs from the level's time, not from 0.
    const Timers::Timer timer = l.level->GetTimersBucket().Add(1, TimerType::CharacterMoving, 1'000);
    EXPECT_EQ(timer.startTime, l.level->Time());
    EXPECT_EQ(timer.endTime, l.level->Time() + 1'000);
}

TEST(GameLevel, APauseFreezesAllButWalksAndTheCustomersOnTheirWay) {
    Level l;
    Timers::TimersBucket& bucket = l.level->GetTimersBucket();
    l.level->SetTimers();
    l.level->StartLevel(l.Now(), false);
    // Whether a timer stops depends on its type: the walk and the customer's thinking go on, while
    // the waiting for the order and the booster stop. The ids 1 to 4 only tell the four timers
    // apart.
    bucket.Add(1, TimerType::CharacterMoving, 1'000);
    bucket.Add(2, TimerType::CustomerOrderThinking, 1'000);
    bucket.Add(3, TimerType::CustomerOrderWaiting, 1'000);
    bucket.Add(4, TimerType::BoosterPowerIncrease, 1'000);
    l.level->Pause(true, PauseSource::Tutorial);
    EXPECT_TRUE(l.level->IsPaused());
    EXPECT_FALSE(bucket.IsSuspended(1, TimerType::CharacterMoving));
    EXPECT_FALSE(bucket.IsSuspended(2, TimerType::CustomerOrderThinking));
    EXPECT_TRUE(bucket.IsSuspended(3, TimerType::CustomerOrderWaiting));
    EXPECT_TRUE(bucket.IsSuspended(4, TimerType::BoosterPowerIncrease));
    EXPECT_EQ(l.characters->calls.back(), "pause bot");
}

TEST(GameLevel, StaysPausedWhileAnySourceHoldsAPause) {
    Level l;
    l.level->StartLevel(l.Now(), false);
    // Pauses are counted for each source. Two tutorial pauses less one leave one, so the level
    // stays paused; the application's pause comes and goes beside it, and only the second tutorial
    // lift frees the level.
    l.level->Pause(true, PauseSource::Tutorial);
    l.level->Pause(true, PauseSource::Tutorial);
    l.level->Pause(false, PauseSource::Tutorial);
    EXPECT_TRUE(l.level->IsPaused());
    l.level->Pause(true, PauseSource::Application);
    l.level->Pause(false, PauseSource::Application);
    EXPECT_TRUE(l.level->IsPaused());
    l.level->Pause(false, PauseSource::Tutorial);
    EXPECT_FALSE(l.level->IsPaused());
}

// Also when the finish comes during a lesson's pause, which had left the walks running.
TEST(GameLevel, APauseAfterTheFinishKeepsEveryTimerFrozen) {
    for (const bool pausedBefore : {false, true}) {
        SCOPED_TRACE(pausedBefore ? "finished during a pause" : "finished while playing");
        Level l({}, {});
        // The level has no cooks here, so the stats that the result is made from are given cook 0
        // by hand.
        l.level->stats->AddCharacter(0);
        l.level->SetTimers();
        Timers::TimersBucket& bucket = l.level->GetTimersBucket();
        l.level->StartLevel(l.Now(), true);
        bucket.Add(1, TimerType::CharacterMoving, 1'000);
        bucket.Add(2, TimerType::ProductProgressNormal, 1'000);
        // A tutorial pause leaves the walk of entity 1 running, so the finish has to freeze it
        // itself and cannot rely on the pause already in force.
        if (pausedBefore) l.level->Pause(true, PauseSource::Tutorial);
        LevelResultSource source;
        source.stats = l.level->stats;
        source.levelId = 1;
        l.level->FinishLevelOnline(LevelResult(l.world.balance.container, std::move(source)));
        // The result screen's application pause and resume lift nothing.
        l.level->Pause(true, PauseSource::Application);
        l.level->Pause(false, PauseSource::Application);
        // Five seconds go past the ends of both 1 s timers. Either one would be gone from the
        // bucket after this Update if it were not suspended.
        l.world.Frame(5'000);
        l.level->Update(l.level->Time());
        EXPECT_TRUE(bucket.IsSuspended(1, TimerType::CharacterMoving));
        EXPECT_TRUE(bucket.IsExists(1, TimerType::CharacterMoving));
        EXPECT_TRUE(bucket.IsSuspended(2, TimerType::ProductProgressNormal));
        EXPECT_TRUE(bucket.IsExists(2, TimerType::ProductProgressNormal));
    }
}

TEST(GameLevel, AnOfflineLevelPausedFor3sAt40sHas80sLeftOnResuming) {
    Level l;
    l.level->SetTimers();
    Timers::TimersBucket& bucket = l.level->GetTimersBucket();
    const std::int64_t start = l.Now();
    l.level->StartLevel(start, true);
    l.world.Frame(40'000);
    l.level->Update(l.level->Time());
    bucket.Add(1, TimerType::CharacterMoving, 2'000);
    bucket.Add(2, TimerType::ProductProgressNormal, 2'000);
    l.level->Pause(true, PauseSource::Application);
    l.world.Frame(2'500);
    // At 42.5 s the walk, due at 42 s, ends although the level is paused, while the cooking due at
    // the same moment stays.
    l.level->Update(l.level->Time());
    l.world.Frame(500);
    l.level->Pause(false, PauseSource::Application);
    l.level->Update(l.level->Time());
    // It is 43 s since the start, and the 3 s paused are taken off, so 40 s of the 120 are played.
    // The cooking's end has moved by the same 3 s, from 42 s to 45 s, which is 2 s from now.
    EXPECT_EQ(l.countdown->TimeLeft(), 80'000);
    // The walk ended during the pause; the cooking has its 2 s still to go.
    EXPECT_FALSE(bucket.IsExists(1, TimerType::CharacterMoving));
    Timers::Timer cooking;
    ASSERT_TRUE(bucket.TryGetTimerByEntityID(2, TimerType::ProductProgressNormal, cooking));
    EXPECT_EQ(cooking.endTime, l.level->Time() + 2'000);
}

// Putting the game away pauses an offline level until it comes back, on top of any other pause;
// a level played with the match server goes on, since the partner still plays.
TEST(GameLevel, PuttingTheGameAwayPausesOnlyAnOfflineLevel) {
    Testing::LevelWorld world;
    NullLevelPresenter presenter{world.loop};
    LevelContext context{world.balance.container, world.mix, GameMode::Offline, world.loop,
                         world.levelClock,        Random(2), presenter};
    std::unique_ptr<OfflineLevelBuilder> builder;
    GameLevel* offline = Testing::BuildLevelOne(context, builder);
    ASSERT_NE(offline, nullptr);
    offline->StartLevel(offline->Time(), true);
    offline->OnApplicationPause(true);
    EXPECT_TRUE(offline->IsPaused());
    // No tutorial pause is held at this point. The extra lift must not be kept as a debt: the
    // tutorial pause taken next still counts in full and holds the level after the application's
    // pause is gone.
    offline->Pause(false, PauseSource::Tutorial);
    EXPECT_TRUE(offline->IsPaused()) << "a lesson lifting a pause of its own lifts not this one";
    offline->Pause(true, PauseSource::Tutorial);
    offline->OnApplicationPause(false);
    EXPECT_TRUE(offline->IsPaused()) << "the lesson's pause stays";
    offline->Pause(false, PauseSource::Tutorial);
    EXPECT_FALSE(offline->IsPaused());

    // The context of this level says GameMode::Offline just like the one above, so that mode alone
    // does not make the difference. This level is put together by the fixture and not by the
    // OfflineLevelBuilder.
    Level online;
    online.level->StartLevel(online.Now(), true);
    online.level->OnApplicationPause(true);
    EXPECT_FALSE(online.level->IsPaused());
}

// The server's finish of an input reaches the level's listeners through the processor that is
// set, and no more through one that was replaced.
TEST(GameLevel, TellsTheInputsThatTheSetProcessorsServerFinished) {
    struct Processor : IMatchMessagesProcessor {
        void Update(std::int64_t) override {}
    } first, second;
    Level l;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> finished;
    l.level->InputFinEvent.Add(*l.level,
                               [&](std::uint32_t cook, std::uint32_t input) { finished.emplace_back(cook, input); });
    l.level->SetMessagesProcessor(&first);
    first.InputFinEvent.Raise(1, 7);
    // Replacing the processor has to unhook the level from the old one: the next event of `first`,
    // (1, 8), is missing from the expected list.
    l.level->SetMessagesProcessor(&second);
    first.InputFinEvent.Raise(1, 8);
    second.InputFinEvent.Raise(0, 9);
    l.level->SetMessagesProcessor(nullptr);
    EXPECT_EQ(finished, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{1, 7}, {0, 9}}));
}

// Online, each frame applies the match messages due at the frame's time between two timer steps:
// the timers due end before the messages are read, and a timer that a message ends now ends in
// the same frame. Neither a level that is not started nor a released one reads any.
TEST(GameLevel, AppliesTheMatchMessagesOfAFrameBetweenTwoTimerSteps) {
    // Declared before the level because the timer logic handed to the level's timers keeps a
    // reference to it.
    std::vector<std::string> steps;
    struct Ends : Timers::AbstractTimerLogic {
        explicit Ends(std::vector<std::string>& steps) : steps(steps) {}
        void Finish(const Timers::Timer& timer) override { steps.push_back("timer " + std::to_string(timer.entityID)); }
        std::vector<std::string>& steps;
    };
    struct Messages : IMatchMessagesProcessor {
        Messages(Timers::TimersBucket& timers, std::vector<std::string>& steps) : timers(timers), steps(steps) {}
        void Update(std::int64_t time) override {
            steps.push_back("messages " + std::to_string(time));
            // The timer starts and ends at `time`, so it is already due when added. It ends in
            // this same Update only because the timers are stepped once more after the messages.
            timers.Add(2, TimerType::CharacterMoving, time, time, 0);
        }
        Timers::TimersBucket& timers;
        std::vector<std::string>& steps;
    };
    Level l;
    Timers::TimersBucket& timers = l.level->GetTimersBucket();
    timers.SetTimerLogic(TimerType::CharacterMoving, std::make_unique<Ends>(steps));
    Messages messages(timers, steps);
    l.level->SetMessagesProcessor(&messages);
    const std::int64_t start = l.Now();
    l.level->Update(start);
    EXPECT_TRUE(steps.empty()) << "not started";
    l.level->StartLevel(start, false);
    timers.Add(1, TimerType::CharacterMoving, start, start + 500, 0);
    l.level->Update(start + 500);
    EXPECT_EQ(steps, (std::vector<std::string>{"timer 1", "messages " + std::to_string(start + 500), "timer 2"}));
    // The processor is declared after the level and so destroyed before it. Taking it out here
    // leaves the level no pointer to a dead object, and the Update below shows that nothing is
    // read without one.
    l.level->SetMessagesProcessor(nullptr);
    l.level->Update(start + 600);
    EXPECT_EQ(steps.size(), 3u) << "offline again";
}

// A cook can be steered only on a level that can find paths: without one it gets no input, and
// the level says why.
TEST(GameInput, ALevelWithoutPathsGivesItsCooksNoInput) {
    Level l;
    ASSERT_EQ(l.level->GetPathFinder(), nullptr);
    GameInput input(*l.level, 0, false);
    Testing::TestChef chef(0, 7);
    Testing::ExpectLogError noPaths("level has no path finder");
    input.AddCharacter(chef);
    EXPECT_EQ(noPaths.Count(), 1);
    EXPECT_EQ(input.GetCharacterInput(0), nullptr);
}

// At the end of its time an offline level asks the lesson whether it may finish, telling it the
// verdict, and finishes with the kept result only once the lesson says so.
TEST(GameLevel, AnOfflineLevelFinishesWhenItsLessonLetsIt) {
    struct Lesson : NullLevelPresenter {
        using NullLevelPresenter::NullLevelPresenter;
        std::vector<std::string> heard;
        // Kept instead of run, so that the test can look at the level between the lesson's
        // question and its answer.
        Callback<> letFinish;
        void TutorialLevelFinished(bool won, Callback<> done) override {
            heard.push_back(won ? "won" : "lost");
            letFinish = std::move(done);
        }
        void KeepResult(const LevelResult&) override { heard.push_back("result"); }
        void OfflineLevelEnded() override { heard.push_back("ended"); }
    };
    Testing::LevelWorld world;
    Lesson lesson{world.loop};
    LevelContext context{
        world.balance.container, world.mix, GameMode::Offline, world.loop, world.levelClock, Random(4), lesson};
    std::unique_ptr<OfflineLevelBuilder> builder;
    GameLevel* level = Testing::BuildLevelOne(context, builder);
    ASSERT_NE(level, nullptr);
    level->StartLevel(level->Time(), true);
    // Level 1 lasts 120 s, so 125 frames of 1 s are enough. The bound makes a level that never
    // ends fail at the ASSERT below instead of looping for ever.
    for (int s = 0; s < 125 && lesson.heard.empty(); ++s) {
        world.Frame(1'000);
        level->Update(level->Time());
    }
    ASSERT_EQ(lesson.heard, (std::vector<std::string>{"lost"})) << "no money earned; nothing kept yet";
    // A cook still on its way stops where it is when the level finishes.
    BaseCharacter& cook = *level->GetCharacterController()->GetCharacter(0);
    const Coord at = cook.PathFollower().GetCell()->coord;
    const Paths::Coordinate walk[] = {{at.x, at.y}, {at.x, at.y + 1}, {at.x, at.y + 2}};
    cook.PathFollower().Follow(walk, level->GetGrid().GetCell(at.x, at.y + 2), level->Time());
    ASSERT_TRUE(cook.PathFollower().IsMoving());
    // No frame or Update comes after this call, so it is the finish itself that stops the cook;
    // the walk cannot have come to its end on its own.
    lesson.letFinish();
    EXPECT_EQ(lesson.heard, (std::vector<std::string>{"lost", "result", "ended"}));
    EXPECT_TRUE(level->IsLevelFinished());
    EXPECT_FALSE(cook.PathFollower().IsMoving());
}

// Setting the customers up gives the countdown the level's length and the controller the level's
// customers, and marks them set up.
TEST(GameLevel, SettingUpTheCustomersTimesTheLevelAndCountsItsCustomers) {
    Level l;
    // A length unlike the level's own. If it were kept, nothing would be left after the 1 s played
    // below, while the level's 120 s leave 119'000.
    l.countdown->SetLevelDuration(1'000);
    auto customers = std::make_shared<OfflineCustomerController>(*l.level);
    l.level->SetCustomerController(customers);
    l.level->InitializeCustomers();
    EXPECT_TRUE(l.level->IsInitializedCustomers);
    EXPECT_EQ(customers->TotalCustomers(), 1);
    l.level->StartLevel(l.Now(), true);
    l.world.Frame(1'000);
    l.level->Update(l.level->Time());
    EXPECT_EQ(l.countdown->TimeLeft(), 119'000);
}

// Six cells bring three devices. Entity 12 has no config, 13 lies outside the six columns and 14
// has no position; these are logged and skipped without stopping the cells after them. Devices 10,
// 11 and 15 are created in the order of their cells.
TEST(GameLevel, CreatesEveryDeviceOfTheRoomItCanPlace) {
    SvMessages::Env env;
    *env.add_cells() = DeviceCell(2, 3, SvConfigCommon::Cooker, 10);
    *env.add_cells() = DeviceCell(3, 3, SvConfigCommon::Cooker, 11);
    *env.add_cells() = DeviceCell(4, 6, SvConfigCommon::Grill, 12);
    *env.add_cells() = DeviceCell(9, 2, SvConfigCommon::BreadBox, 13);
    SvMessages::Cell unplaced = DeviceCell(0, 0, SvConfigCommon::BreadBox, 14);
    unplaced.clear_position();
    *env.add_cells() = unplaced;
    *env.add_cells() = DeviceCell(1, 3, SvConfigCommon::Cooker, 15);
    env.mutable_cells(0)->set_rotation(3);
    // Grades find their device by its entity id, not by their place in the list. Grade 2 gives the
    // timer of 3000 and grade 1 that of 4000, while entity 11, which has no grade, becomes an
    // extra device.
    auto* grade = env.add_devices();
    grade->set_deviceid(10);
    grade->set_gradelevel(2);
    grade = env.add_devices();
    grade->set_deviceid(15);
    grade->set_gradelevel(1);
    Level l(env);
    auto devices = std::make_shared<FakeDeviceController>();
    l.level->SetDeviceController(devices);
    Testing::ExpectLogError noConfig("can't find device config");
    Testing::ExpectLogError offGrid("device cell is not on the grid");
    l.level->InitializeDevices();
    EXPECT_EQ(noConfig.Count(), 1);
    EXPECT_EQ(offGrid.Count(), 2);
    ASSERT_EQ(devices->created.size(), 3u);
    const Devices::DeviceInfo& graded = devices->created[0];
    ASSERT_TRUE(graded.GradeConfig);
    EXPECT_EQ(graded.GradeConfig->params().timer(), 3000u);
    EXPECT_FALSE(graded.IsExtra);
    EXPECT_EQ(graded.Side, GridSide::Left);
    EXPECT_EQ(graded.HolderInitialRotation, 45.0f);
    EXPECT_EQ(graded.Rotation, 3) << "the room's quarter turns";
    EXPECT_EQ(devices->created[1].Rotation, 0);
    const Devices::DeviceInfo& extra = devices->created[1];
    EXPECT_FALSE(extra.GradeConfig);
    EXPECT_TRUE(extra.IsExtra);
    EXPECT_TRUE(extra.IsMirror);
    EXPECT_EQ(extra.Side, GridSide::Right);
    ASSERT_TRUE(devices->created[2].GradeConfig) << "the first grade counts too";
    EXPECT_EQ(devices->created[2].GradeConfig->params().timer(), 4000u);
    EXPECT_EQ(devices->netIds, (std::vector<std::int32_t>{10, 11, 15}));
    EXPECT_EQ(devices->calls, (std::vector<std::string>{"link"}));
    EXPECT_EQ(l.presenter.shown, (std::vector<std::string>{"placeholder Coord(X 3, Y 3)"}));
}

// A level that has no device controller (yet) skips the room's devices instead of failing.
TEST(GameLevel, WithoutADeviceControllerTheRoomsDevicesWait) {
    SvMessages::Env env;
    *env.add_cells() = DeviceCell(2, 3, SvConfigCommon::Cooker, 10);
    Level l(env);
    l.level->InitializeDevices();
    auto devices = std::make_shared<FakeDeviceController>();
    l.level->SetDeviceController(devices);
    // The call without a controller must leave nothing marked as done, so that calling again once
    // a controller is set still creates the device.
    l.level->InitializeDevices();
    EXPECT_EQ(devices->netIds, (std::vector<std::int32_t>{10}));
}

// A balance without its environments or its kitchens places no device, and says why.
TEST(GameLevel, WithoutTheEnvironmentsOrTheKitchensNoDeviceIsPlaced) {
    for (const std::uint32_t missing : {58u, 23u}) {
        SvMessages::Env env;
        *env.add_cells() = DeviceCell(2, 3, SvConfigCommon::Cooker, 10);
        Testing::ExpectLogError absent("Can't find config by type");
        Level l(env, {0, 1}, 1, {missing});
        auto devices = std::make_shared<FakeDeviceController>();
        l.level->SetDeviceController(devices);
        l.level->InitializeDevices();
        EXPECT_TRUE(devices->netIds.empty()) << missing;
        EXPECT_TRUE(devices->calls.empty()) << missing;
    }
}

// A board of odd width has a middle column that belongs to neither cook.
TEST(GameLevel, ADeviceInTheMiddleOfAnOddBoardIsOnNeitherSide) {
    SvMessages::Env env;
    for (int x : {2, 3, 4}) *env.add_cells() = DeviceCell(x, 5, SvConfigCommon::Cooker, std::uint32_t(20 + x));
    Level l(env);
    Grid seven;
    seven.Init(7, 9, nullptr);
    // Replaces the six-column board that the fixture set. Of 7 columns, 3 on each side leave
    // column 3 as the middle; on the six-column board the same column is on the right.
    l.level->SetGrid(std::move(seven), nullptr);
    auto devices = std::make_shared<FakeDeviceController>();
    l.level->SetDeviceController(devices);
    l.level->InitializeDevices();
    ASSERT_EQ(devices->created.size(), 3u);
    EXPECT_EQ(devices->created[0].Side, GridSide::Left);
    EXPECT_EQ(devices->created[1].Side, GridSide::Center);
    EXPECT_EQ(devices->created[2].Side, GridSide::Right);
}

TEST(GameLevel, CreatesTheCooksOfTheRoomOnTheirCells) {
    SvMessages::Env env;
    // The third cell lies at column 40, off the board, and is logged and left out. Each net id is
    // 100 plus the column, so the expected calls show that a cook got the id of its own cell.
    for (auto [x, id] : {std::pair{1, 0u}, {4, 1u}, {40, 1u}}) {
        auto* cell = env.add_cells();
        cell->mutable_position()->set_x(x);
        cell->mutable_position()->set_y(4);
        cell->mutable_content()->set_type(SvMessages::Character);
        cell->mutable_content()->set_itemid(id);
        cell->mutable_content()->set_entityid(100 + std::uint32_t(x));
    }
    Level l(env);
    Testing::ExpectLogError offGrid("character cell is not on the grid");
    l.level->InitializeCharacters();
    // Each cook with its player and its net id.
    EXPECT_EQ(l.characters->calls, (std::vector<std::string>{"create 0 at Coord(X 1, Y 4) for me, net 101",
                                                             "create 1 at Coord(X 4, Y 4) for mate, net 104", "init"}));
}

// The level's net actions stand on the product and ware controllers: they come with the second of
// the two, in either order.
TEST(GameLevel, ItsNetActionsComeWithTheSecondOfTheProductAndWareControllers) {
    for (const bool waresFirst : {true, false}) {
        Level l;
        const auto* wareConfigs = l.world.balance.container.GetConfig<Configs::WareConfigEntity>();
        ASSERT_NE(wareConfigs, nullptr);
        IKitchenPresenter& kitchen = l.presenter.Kitchen();
        auto wares = std::make_shared<WareController>(*wareConfigs, l.level->Entities(), l.level->GetTimersBucket(),
                                                      l.world.loop, kitchen);
        // The product controller takes the ware controller by reference, so the wares are made
        // first in both cases. Only the order in which the level is given the two changes.
        auto products = std::make_shared<ProductController>(
            l.world.mix, l.level->Entities(), l.level->GetTimersBucket(), l.world.loop, kitchen, *wares,
            SvConfigGame::KitchensProductsCosts::CostCoefficientsConfig::default_instance(), CharactersProductsCosts{});
        if (waresFirst) {
            l.level->SetWareController(wares);
            EXPECT_EQ(l.level->GetNetSync(), nullptr);
            l.level->SetProductController(products);
        } else {
            l.level->SetProductController(products);
            EXPECT_EQ(l.level->GetNetSync(), nullptr);
            l.level->SetWareController(wares);
        }
        EXPECT_NE(l.level->GetNetSync(), nullptr) << (waresFirst ? "wares first" : "products first");
    }
}

TEST(GameLevel, NamesItsMate) {
    Level l;
    EXPECT_EQ(l.level->GetMateId(), "mate");
    l.level->AddBotId(1);
    // Adding the same bot twice counts once: a single RemoveBotId is enough to forget it.
    l.level->AddBotId(1);
    EXPECT_EQ(l.level->GetMateId(), "bot");
    l.level->RemoveBotId(1);
    EXPECT_FALSE(l.level->ContainsBotId(1));
    // The list of players still has \"mate\" in it, but this level has no cook 1, so the id comes
    // back empty.
    Level alone({}, {0});
    EXPECT_EQ(alone.level->GetMateId(), "");
}

}  // namespace
}  // namespace Zestory

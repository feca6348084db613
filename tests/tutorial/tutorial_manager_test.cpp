/*
 * Tests the tutorial manager's bookkeeping without a level: which steps count as done, which
 * action a trigger runs, how completions reach the server, and how the settings script is read.
 * Progress starts from the server's ids, given to Init or ReInit and turned into steps by the
 * recovery table. A completed step counts as done at once and its ids are sent; refused or
 * unsendable ids wait in a queue that Update works off one call at a time. TutorialFixture holds
 * the fake service whose calls a test answers by hand. The last tests read a script with every
 * field set and the game's own content.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/loop.h"
#include "configs/balance_folder.h"
#include "configs/progression_configs.h"
#include "core/game.h"
#include "engine/assets/resources.h"
#include "profile/profile_facade.h"
#include "support/fake_game_services.h"
#include "support/log_guard.h"
#include "support/source_tree.h"
#include "tutorial/steps/level_steps.h"
#include "tutorial/steps/lobby_steps.h"
#include "tutorial/tutorial_actions.h"
#include "tutorial/tutorial_manager.h"

namespace Zestory {
namespace {

using namespace Tutorial;
using T = TutorialIDType;
using Trigger = TutorialTriggerType;

// Without conditions the action is bound to the trigger alone. The conditions are taken by value
// and moved in, so a caller can write them in place.
TutorialLevelAction Step(Trigger trigger, T step, std::vector<TutorialSteps> conditions = {}) {
    TutorialLevelAction action;
    action.TriggerType = trigger;
    action.ActionType = TutorialActionType::ExecuteStep;
    action.ExecuteStepAction.ExecuteStep = step;
    action.StepComparators = std::move(conditions);
    return action;
}

// Lessons that end on steps which complete by themselves: 399 and 419 of the ice cream, 1599 of
// the burgers, whose completion the server records twice (1599 and 1600).
std::shared_ptr<TutorialSettingsConfig> Settings() {
    auto settings = std::make_shared<TutorialSettingsConfig>();
    // Maps a server id to the steps it recovers: 1599 brings back the intro and the outro, 1600
    // just the outro. The order counts, since GetServerId answers with the first entry that lists
    // a step, here 1599 for the outro.
    settings->TutorialStepsRecoveryData = {{1599, {T::BurgerLevel1BeginningIntro, T::BurgerLevel1BeginningOutro}},
                                           {1600, {T::BurgerLevel1BeginningOutro}},
                                           {399, {T::IceCreamLevel1Outro}},
                                           {419, {T::IceCreamLevel2Outro}},
                                           {2199, {T::BurgerLevel4Outro}}};
    // The opposite direction, from a step to the ids reported for it. The burger outro has two
    // entries and so is reported twice.
    settings->ServerSyncData = {{T::BurgerLevel1BeginningOutro, 1599},
                                {T::BurgerLevel1BeginningOutro, 1600},
                                {T::IceCreamLevel1Outro, 399},
                                {T::IceCreamLevel2Outro, 419},
                                {T::BurgerLevel4Outro, 2199}};
    // Three actions share one trigger, and their order is part of the test: the first needs step
    // 419 done, so it is passed over until the third has run.
    TutorialHeader lessons;
    lessons.RequiredLevelIds = {10102};
    lessons.DisableArenaExitButton = true;
    lessons.TutorialActions = {
        Step(Trigger::LoseLevel, T::BurgerLevel4Outro, {{TutorialIDCompare::Passes, {T::IceCreamLevel2Outro}}}),
        Step(Trigger::LoseLevel, T::IceCreamLevel1Outro, {{TutorialIDCompare::NonPasses, {T::IceCreamLevel1Outro}}}),
        Step(Trigger::LoseLevel, T::IceCreamLevel2Outro, {{TutorialIDCompare::NonPasses, {T::IceCreamLevel2Outro}}}),
    };
    // The helper stands before the burger header and shares level 10301 with it. A look-up that
    // forgets to skip helpers finds this one first.
    TutorialHeader helper;
    helper.IsHelper = true;
    helper.RequiredLevelIds = {10301};
    helper.TutorialActions = {Step(Trigger::WinLevel, T::BurgerLevel1BeginningOutro)};
    TutorialHeader burger;
    burger.RequiredLevelIds = {10301, 10302};
    burger.BoosterData.IsBoosterInfinite = true;
    settings->TutorialHeaders = {lessons, helper, burger};
    return settings;
}

struct TutorialFixture : ::testing::Test {
    // The service lambda returns the fake each time it is asked, so a test can replace tavoService
    // with one that returns null and put the client back later.
    TutorialFixture() : manager(Settings()) {
        manager.tavoService = [this]() -> ITavoService* { return &tavo; };
        manager.roomLevel = [] { return nullptr; };
        manager.arenaWindow = [] { return nullptr; };
    }
    // Runs before the members are destroyed, so Game is reset while the manager it was told of
    // still exists.
    ~TutorialFixture() override { Game::Reset(); }

    // Answers the oldest CompleteTutorial call, with a response or as refused.
    std::uint32_t Answer(bool withResponse) {
        // The call is taken out of the list before its callback runs, because the callback may
        // send the next one and so change the list. The response is a local, valid only during the
        // callback.
        auto [id, callback] = std::move(tavo.completeTutorial.front());
        tavo.completeTutorial.erase(tavo.completeTutorial.begin());
        ::tavo::CompleteTutorialResponse response;
        callback(withResponse ? 0 : -3, withResponse ? &response : nullptr);
        return id;
    }
    // The calls still waiting for an answer, oldest first. Those already answered are gone from
    // it, so an empty result means that nothing is pending, not that nothing was sent.
    std::vector<std::uint32_t> Sent() const {
        std::vector<std::uint32_t> ids;
        for (const auto& [id, callback] : tavo.completeTutorial) ids.push_back(id);
        return ids;
    }

    // Declared before the manager and therefore destroyed after it, as the manager's callbacks and
    // tavoService refer to it.
    Testing::FakeTavoService tavo;
    TutorialManager manager;
};

TEST_F(TutorialFixture, LaunchesRebuildProgressFromTheServersIds) {
    manager.Init({});
    EXPECT_NE(manager.GetTutorialStep(T::BurgerLevel1BeginningOutro), nullptr);
    EXPECT_FALSE(manager.IsStepCompleted(T::BurgerLevel1BeginningOutro));
    EXPECT_TRUE(manager.CompletedStepRequests().empty());
    EXPECT_EQ(manager.CurrentTutorialStep(), nullptr);
    EXPECT_EQ(Game::tutorial, &manager);

    // 1599 recovers two steps at once. 777 stands in no recovery entry and has to be passed over
    // without harm.
    manager.ReInit({1599, 777});
    EXPECT_TRUE(manager.IsStepCompleted(T::BurgerLevel1BeginningIntro));
    EXPECT_TRUE(manager.IsStepCompleted(T::BurgerLevel1BeginningOutro));
    // A step that is done is no longer pending, so the look-up that found it after Init now gives
    // null.
    EXPECT_EQ(manager.GetTutorialStep(T::BurgerLevel1BeginningOutro), nullptr);
    EXPECT_TRUE(manager.IsAllStepsCompleted(std::vector{T::BurgerLevel1BeginningIntro}));
    EXPECT_FALSE(manager.IsAllStepsCompleted(std::vector{T::BurgerLevel1BeginningIntro, T::IceCreamLevel1Outro}));
}

// An action's step conditions compare the steps done in four ways: all of them done, none done,
// some done, some not done.
TEST_F(TutorialFixture, AnActionsStepConditionsCompareTheStepsDoneInFourWays) {
    manager.Init({});
    // 399 recovers the first ice cream outro and nothing else, which gives one step done and one
    // open for the table below.
    manager.ReInit({399});
    const T done = T::IceCreamLevel1Outro, open = T::IceCreamLevel2Outro;
    ASSERT_TRUE(manager.IsStepCompleted(done));
    ASSERT_FALSE(manager.IsStepCompleted(open));
    using C = TutorialIDCompare;
    // Every comparator gets one list that satisfies it and one that does not. Over a done and an
    // open step together, Passes and NonPasses both fail, since each speaks of the whole list,
    // while OneMorePasses and OneMoreNonPasses both hold, since one fitting step is enough.
    const struct {
        C comparator;
        std::vector<T> ids;
        bool holds;
    } cases[] = {{C::Passes, {done}, true},
                 {C::Passes, {done, open}, false},
                 {C::NonPasses, {open}, true},
                 {C::NonPasses, {done, open}, false},
                 {C::OneMorePasses, {done, open}, true},
                 {C::OneMorePasses, {open}, false},
                 {C::OneMoreNonPasses, {done, open}, true},
                 {C::OneMoreNonPasses, {done}, false}};
    // A header that names no level, so the step conditions alone decide.
    const TutorialHeader anyLevel;
    for (const auto& c : cases) {
        TutorialLevelAction record;
        record.ActionType = TutorialActionType::LoadRoom;
        record.StepComparators = {{c.comparator, c.ids}};
        const auto action = CreateTutorialAction(manager, record, anyLevel);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->CanExecute(), c.holds) << int(c.comparator) << " over " << c.ids.size() << " ids";
    }
}

// A won lesson's item stored by the back end during the level: its steps count as done once the
// level is over (or the lobby shows), not before, so the lesson's own closing steps still play.
TEST_F(TutorialFixture, AStoredLessonItemCountsItsStepsDoneOnceTheLevelIsOver) {
    manager.Init({});
    for (const bool byExit : {true, false}) {
        // Starting from an empty record again keeps the first round's completed steps out of the
        // second.
        manager.ReInit({});
        // The stored item is only noted here. The exit from the level in the first round, or the
        // lobby's trigger in the second, turns it into the two steps of entry 1599.
        manager.OnServerStepStored(1599);
        EXPECT_FALSE(manager.IsStepCompleted(T::BurgerLevel1BeginningOutro)) << "the level still runs";
        if (byExit)
            manager.OnExitLevel();
        else
            manager.InvokeTrigger(Trigger::ShowLobbyWindow, {});
        EXPECT_TRUE(manager.IsStepCompleted(T::BurgerLevel1BeginningIntro)) << byExit;
        EXPECT_TRUE(manager.IsStepCompleted(T::BurgerLevel1BeginningOutro)) << byExit;
        EXPECT_EQ(manager.GetTutorialStep(T::BurgerLevel1BeginningOutro), nullptr) << "it will not run again";
    }
}

TEST_F(TutorialFixture, ATriggerRunsTheFirstActionWhoseConditionsHoldOncePerPreparation) {
    manager.Init({});
    int finished = 0;
    // The session holds no arena yet, so no action runs, but the caller's callback does: it is the
    // first of the five counted below.
    manager.InvokeTrigger(Trigger::LoseLevel, [&] { ++finished; });
    EXPECT_TRUE(tavo.completeTutorial.empty()) << "no lesson is being played";
    ArenaData lesson;
    lesson.LevelId = 10102;
    Game::Profile().Session().Arena = lesson;
    // The trace of the four raises: the first action is refused and the second sends 399; the
    // third action sends 419; now that 419 is done the first one sends 2199; the last raise finds
    // nothing left and just calls back. Together with the call before the lesson that makes five.
    const auto raise = [&] { manager.InvokeTrigger(Trigger::LoseLevel, [&] { ++finished; }); };
    raise();
    EXPECT_EQ(Sent(), std::vector<std::uint32_t>{399}) << "the first action waits for 419";
    Answer(true);
    raise();
    EXPECT_EQ(Sent(), std::vector<std::uint32_t>{419});
    Answer(true);
    raise();
    EXPECT_EQ(Sent(), std::vector<std::uint32_t>{2199}) << "its condition holds now";
    Answer(true);
    raise();
    EXPECT_TRUE(tavo.completeTutorial.empty());
    EXPECT_EQ(finished, 5);

    // A lesson played again starts from the server's view: what it recorded stays done.
    manager.ReInit({399});
    raise();
    EXPECT_EQ(Sent(), std::vector<std::uint32_t>{419});

    manager.InvokeTrigger(Trigger::StartGame, [&] { ++finished; });
    EXPECT_EQ(finished, 7) << "nothing bound: at once";
}

TEST_F(TutorialFixture, UnknownTriggersAndOneShotTriggersStillLetTheCallerGoOn) {
    manager.Init({});
    int finished = 0;
    {
        // The block limits the expected error to this one call, so the same message from the
        // triggers after it would not be covered.
        Testing::ExpectLogError unknown("Not found trigger 8");
        manager.InvokeTrigger(TutorialTriggerType(8), [&] { ++finished; });
    }
    // Raised twice on purpose: the second time the trigger is spent, and the callback still has to
    // run, which gives three with the unknown trigger.
    manager.InvokeTrigger(Trigger::FirstBurgerSaladCustomerOrder, [&] { ++finished; });
    manager.InvokeTrigger(Trigger::FirstBurgerSaladCustomerOrder, [&] { ++finished; });
    EXPECT_EQ(finished, 3);
}

// Leaving the room lets the trigger's caller go on.
TEST_F(TutorialFixture, TheExitActionLetsItsCallerGoOn) {
    SteppedClock clock;
    Loop loop(clock, 1);
    Game::routines = &loop;
    // A guard object, declared after the loop and so destroyed before it: Game::routines is
    // cleared before the loop it points to goes, also when the test ends early.
    const struct Unbind {
        ~Unbind() { Game::routines = nullptr; }
    } unbind;
    TutorialHeader header;
    TutorialLevelAction exit;
    exit.TriggerType = Trigger::WinLevel;
    exit.ActionType = TutorialActionType::ExitRoom;
    header.TutorialActions = {exit};
    auto settings = Settings();
    settings->TutorialHeaders = {header};
    // A manager of its own, because the fixture's was built with other settings.
    TutorialManager exiting(settings);
    exiting.tavoService = []() -> ITavoService* { return nullptr; };
    exiting.Init({});
    int finished = 0;
    // The test does not step the loop, so the callback has to come before InvokeTrigger returns.
    exiting.InvokeTrigger(Trigger::WinLevel, [&] { ++finished; });
    EXPECT_EQ(finished, 1);
}

// A type of the enumeration that has no class is told of by its name, one past the enumeration by
// its number.
TEST(TutorialActions, AnActionTypeWithoutAClassIsNamedAndLeftOut) {
    const std::pair<TutorialActionType, const char*> cases[] = {
        {TutorialActionType::StartLoadArenaWithoutBot, "StartLoadArenaWithoutBot"},
        {TutorialActionType::LockSalad, "LockSalad"},
        {TutorialActionType::UnlockSalad, "UnlockSalad"},
        {TutorialActionType(12), "12"},
    };
    for (const auto& [type, name] : cases) {
        auto settings = std::make_shared<TutorialSettingsConfig>();
        TutorialHeader header;
        // Step fills in an ordinary step action, and the next line replaces its type. The trigger
        // and the rest of the record stay valid, so the type is the one thing that can be refused.
        header.TutorialActions = {Step(Trigger::StartGame, T::Intro)};
        header.TutorialActions[0].ActionType = type;
        settings->TutorialHeaders = {header};
        TutorialManager manager(settings);
        manager.tavoService = []() -> ITavoService* { return nullptr; };
        {
            // Init is what creates the actions, so the error is expected around it and has to come
            // once for the one action.
            Testing::ExpectLogError unknown(std::string("Not found tutorial action type: ") + name);
            manager.Init({});
            EXPECT_EQ(unknown.Count(), 1) << name;
        }
        int finished = 0;
        manager.InvokeTrigger(Trigger::StartGame, [&] { ++finished; });
        EXPECT_EQ(finished, 1) << "nothing is bound to the trigger: " << name;
        // Each round has its own manager, so Game is reset while that manager still exists and
        // before the next one is initialised.
        Game::Reset();
    }
}

// Whether the manager's pending step of that id is of that class.
template <class Step>
bool Holds(const TutorialManager& manager, T id) {
    // A dynamic_cast of null gives null, so a step that is done or was never created answers false
    // just like one of another class. Inside this template Step names the parameter and hides the
    // function above.
    return dynamic_cast<const Step*>(manager.GetTutorialStep(id)) != nullptr;
}

// A co-op script plays the co-op lessons and a duel script the duel ones; the rest are shared.
TEST(TutorialSteps, ACoopScriptHasTheCoopLessonsAndADuelScriptTheDuelOnes) {
    for (const bool coop : {true, false}) {
        SCOPED_TRACE(coop ? "co-op" : "duel");
        auto settings = std::make_shared<TutorialSettingsConfig>();
        settings->IsCoop = coop;
        TutorialManager manager(settings);
        manager.tavoService = []() -> ITavoService* { return nullptr; };
        manager.Init({});
        // The same id is asked for under both classes, so exactly one of the two checks expects a
        // hit in each round.
        EXPECT_EQ(Holds<BurgerLevel1CoopStep>(manager, T::BurgerLevel1CookBurger), coop);
        EXPECT_EQ(Holds<BurgerLevel1PVPStep>(manager, T::BurgerLevel1CookBurger), !coop);
        EXPECT_EQ(Holds<BurgerLevel2CoopStep>(manager, T::BurgerLevel2), coop);
        EXPECT_EQ(Holds<ChefHeadStep>(manager, T::BurgerLevel2), !coop) << "the duel's second level only talks";
        // These ids have no duel counterpart: in a duel script the look-up has to give null and
        // not a step of another class.
        EXPECT_EQ(manager.GetTutorialStep(T::BurgerLevel2CoopBeginning) != nullptr, coop);
        EXPECT_EQ(manager.GetTutorialStep(T::BurgerLevel2CoopIntro) != nullptr, coop);
        EXPECT_EQ(Holds<MapEventTransitionCoopStep>(manager, T::MapEventTransition), coop);
        EXPECT_EQ(Holds<MapEventTransitionPVPStep>(manager, T::MapEventTransition), !coop);
        EXPECT_EQ(manager.GetTutorialStep(T::BasePVPEventStep) != nullptr, coop);
        EXPECT_TRUE(Holds<ChefHeadStep>(manager, T::BurgerLevel1BeginningIntro));
        EXPECT_TRUE(Holds<VideoIntroStep>(manager, T::Intro)) << "shared";
        EXPECT_TRUE(Holds<IceCreamLevel4Step>(manager, T::IceCreamLevel4)) << "shared";
        EXPECT_TRUE(Holds<TrashBoxStep>(manager, T::TrashBox)) << "shared";
        Game::Reset();
    }
}

TEST_F(TutorialFixture, AStepThatIsNotPendingStillCallsItsCaller) {
    manager.Init({});
    std::vector<ITutorialStep*> changes;
    // The pointers are collected just to be compared with null; none of them is followed after its
    // step has ended.
    manager.OnTutorialStepChanged.Add(manager, [&](ITutorialStep* step) { changes.push_back(step); });
    int finished = 0;
    // The step completes by itself, so a single call brings two changes: the step becoming the
    // current one, and null once it is over.
    EXPECT_TRUE(manager.TryExecuteStep(T::IceCreamLevel1Outro, [&] { ++finished; }));
    EXPECT_EQ(finished, 1);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_NE(changes[0], nullptr);
    EXPECT_EQ(changes[1], nullptr);
    // False means that no step was started, not that the callback was dropped: a done step and an
    // unknown one both still call it, which makes three.
    EXPECT_FALSE(manager.TryExecuteStep(T::IceCreamLevel1Outro, [&] { ++finished; }));
    EXPECT_FALSE(manager.TryExecuteStep(T::BuyIceCreamTable, [&] { ++finished; })) << "no class serves 1399";
    EXPECT_EQ(finished, 3);
}

TEST_F(TutorialFixture, ACompletionTheServerRefusesGoesToTheWorkerUntilItIsStored) {
    manager.Init({});
    int finished = 0;
    // The callback does not wait for the server: it has run while both ids are still unanswered.
    manager.CompleteStep(T::BurgerLevel1BeginningOutro, [&] { ++finished; });
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(Sent(), (std::vector<std::uint32_t>{1599, 1600}));
    EXPECT_TRUE(manager.IsStepCompleted(T::BurgerLevel1BeginningOutro));
    EXPECT_TRUE(manager.IsStepCompleted(T::BurgerLevel1BeginningIntro)) << "1599, which holds it, is on its way";
    // The answers go out oldest first, so 1599 is stored and 1600 refused. The refused id alone
    // ends up in the queue.
    Answer(true);
    Answer(false);  // -3: a second CompleteTutorial while one was pending
    EXPECT_EQ(manager.CompletedStepRequests(), std::vector<std::uint32_t>{1600});

    manager.CompleteStep(T::BurgerLevel1BeginningOutro, [&] { ++finished; });
    EXPECT_TRUE(tavo.completeTutorial.empty()) << "completed already: nothing more is sent";
    EXPECT_EQ(finished, 2);

    // Two updates in a row may send one call only: the second finds 1600 still unanswered and has
    // to hold back.
    manager.Update();
    manager.Update();
    EXPECT_EQ(Sent(), std::vector<std::uint32_t>{1600}) << "one in flight";
    // Another refusal leaves the id in the queue, so the next Update sends it again. It leaves the
    // queue when an answer carries a response.
    Answer(false);
    EXPECT_EQ(manager.CompletedStepRequests(), std::vector<std::uint32_t>{1600});
    manager.Update();
    Answer(true);
    EXPECT_TRUE(manager.CompletedStepRequests().empty());

    // This variant sends nothing itself but queues the id for Update, and does so even though the
    // step is already done, unlike CompleteStep above.
    manager.CompleteStepWithDelay(T::BurgerLevel1BeginningOutro, {});
    EXPECT_EQ(manager.CompletedStepRequests(), std::vector<std::uint32_t>{1599}) << "the first entry only";
    manager.Update();
    Answer(true);
    EXPECT_TRUE(manager.CompletedStepRequests().empty());
    EXPECT_TRUE(manager.IsStepCompleted(T::BurgerLevel1BeginningIntro)) << "every step that the stored 1599 recovers";
}

// A step completed while there is no back-end client to tell is queued for the worker, every
// server id of it, and sent once a client is there.
TEST_F(TutorialFixture, ACompletionWithNoClientWaitsForTheWorker) {
    manager.Init({});
    // Replaces the fixture's lambda after Init, so the manager has to ask for the client again at
    // each use instead of keeping one.
    manager.tavoService = [] { return nullptr; };
    int finished = 0;
    manager.CompleteStep(T::BurgerLevel1BeginningOutro, [&] { ++finished; });
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(manager.IsStepCompleted(T::BurgerLevel1BeginningOutro));
    EXPECT_EQ(manager.CompletedStepRequests(), (std::vector<std::uint32_t>{1599, 1600}));
    // An update without a client must neither send nor drop anything: the two ids have to be there
    // still when the client returns.
    manager.Update();
    manager.tavoService = [this]() -> ITavoService* { return &tavo; };
    manager.Update();
    // The queue keeps its order and gives out one id per answered call: 1599 now, and 1600 after
    // the answer and another update.
    EXPECT_EQ(Sent(), std::vector<std::uint32_t>{1599});
    Answer(true);
    manager.Update();
    Answer(true);
    EXPECT_TRUE(manager.CompletedStepRequests().empty());
    // Stored, nothing of it is left in flight: the lessons read again from a server that has
    // none done start without it.
    manager.ReInit({});
    EXPECT_FALSE(manager.IsStepCompleted(T::BurgerLevel1BeginningOutro));
}

TEST_F(TutorialFixture, HeadersAnswerForTheirLevels) {
    manager.Init({});
    EXPECT_TRUE(manager.CanDisableArenaExitButton(10102));
    EXPECT_TRUE(manager.IsBoosterInfinite(10301)) << "the helper header is skipped";
    // The burger header leaves the goal setting as it was made, so this answer comes from the
    // field's default.
    EXPECT_TRUE(manager.IsNeededToShowGoal(10302));
    EXPECT_TRUE(manager.CheckRequiredLevel(T::BurgerLevel1BeginningOutro, 10301)) << "helpers count here";
    // The step's action belongs to the helper, which lists 10301 alone. Level 10302 is named just
    // by the burger header, and that one has no actions.
    EXPECT_FALSE(manager.CheckRequiredLevel(T::BurgerLevel1BeginningOutro, 10302));
    EXPECT_NE(manager.GetChefHeadData(T::IceCreamLevel1Outro), nullptr);
    // Level 10301 is in two headers, and the look-up has to return the lesson's, not the helper's
    // that comes first.
    for (const std::uint32_t level : {10301u, 10302u}) {
        const TutorialHeader* header = manager.GetTutorialStepHeader(level);
        ASSERT_NE(header, nullptr) << level;
        EXPECT_FALSE(header->IsHelper) << level;
        EXPECT_NE(std::ranges::find(header->RequiredLevelIds, level), header->RequiredLevelIds.end()) << level;
    }
    // A level that is no lesson has no header: the questions say no without an error, which only
    // the look-up itself logs.
    EXPECT_FALSE(manager.IsNeededToShowGoal(20101));
    EXPECT_FALSE(manager.IsBoosterInfinite(20101));
    EXPECT_FALSE(manager.CanDisableArenaExitButton(20101));
    EXPECT_FALSE(Testing::LogContains("there is no header for this levelId"));
    // Set up after the three questions above, so that an error logged by one of them is not taken
    // for the expected one.
    Testing::ExpectLogError none("there is no header for this levelId");
    EXPECT_EQ(manager.GetTutorialStepHeader(20101), nullptr);
    EXPECT_EQ(none.Count(), 1);
}

TEST(TutorialSettings, LooksUpIdsHintsAndSkips) {
    auto settings = Settings();
    settings->HintShowLevels = {{HintShowType::CustomerChief, false, 10102, TooltipOrientation::Below}};
    settings->noSkipLevels = {10102};
    // Two recovery entries list the outro, 1599 and 1600, and the earlier one wins.
    EXPECT_EQ(settings->GetServerId(T::BurgerLevel1BeginningOutro), 1599u) << "the first entry";
    // A step without an entry gives 0, so 0 cannot serve as a real server id here. The opposite
    // look-up below gives null for an unknown id.
    EXPECT_EQ(settings->GetServerId(T::Intro), 0u);
    EXPECT_EQ(settings->GetTutorialIdTypes(5), nullptr);
    // The list names the levels that may not be skipped; a level missing from it can be.
    EXPECT_FALSE(settings->CanSkip(10102));
    EXPECT_TRUE(settings->CanSkip(10103));
    EXPECT_EQ(settings->GetHintShowType(10102)->ShowType, HintShowType::CustomerChief);
    Testing::ExpectLogError missing("Not fount hint level id: 10103");
    EXPECT_EQ(settings->GetHintShowType(10103), nullptr);
}

// Reads a settings script written to a temporary folder of that name, gone again after.
std::shared_ptr<TutorialSettingsConfig> ReadSettingsFile(const std::string& folder, const std::string& script) {
    // The folder is removed at the end, so each caller passes a name of its own: two tests running
    // side by side under one name would delete each other's file.
    const std::filesystem::path root = std::filesystem::temp_directory_path() / folder;
    std::filesystem::create_directories(root / "tutorial");
    // The temporary stream is closed at the end of this statement, so the file is complete on disk
    // before it is loaded.
    std::ofstream(root / "tutorial" / "TutorialSettings.yaml") << script;
    SteppedClock clock;
    Loop loop(clock, 1);
    Resources resources(root, loop);
    // The result is shared, so it outlives the resources, the loop and the folder. It can be null
    // when the script does not load, which callers have to check first.
    auto settings = resources.Load<TutorialSettingsConfig>(TutorialSettingsConfig::Path);
    std::filesystem::remove_all(root);
    return settings;
}

// A hint's product parts are read with their stage.
TEST(TutorialSettings, AHintTriggersProductPartsKeepTheirStage) {
    // The script holds one hint with one trigger and one part, so each list is checked for size 1
    // before its element is read.
    const auto settings =
        ReadSettingsFile("zestory-tutorial-settings",
                         "asset: TutorialSettingsConfig\n"
                         "DefaultStateHints:\n"
                         "  - FieldName: pan\n"
                         "    Triggers:\n"
                         "      - TriggerType: 6\n"
                         "        PutProductToDrippingPan: {ProductParts: [{ProductTypeId: 3, StageTypeId: 2}]}\n");
    ASSERT_NE(settings, nullptr);
    ASSERT_EQ(settings->DefaultStateHints.size(), 1u);
    ASSERT_EQ(settings->DefaultStateHints[0].Triggers.size(), 1u);
    const auto& parts = settings->DefaultStateHints[0].Triggers[0].PutProductToDrippingPan.ProductParts;
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(int(parts[0].ProductTypeId), 3);
    EXPECT_EQ(int(parts[0].StageTypeId), 2);
}

// Every setting that a script can hold is read from its file into its own field (a key that no
// field takes fails the load), down to the conditions on tokens that the game's script never uses.
TEST(TutorialSettings, EveryFieldOfTheScriptIsReadFromItsFile) {
    // Neighbouring fields of one type get different numbers, such as Cooldown 4 and ShowHintTime
    // 5, or product ids 6, 7 and 8, so that a value read into the wrong field shows. A new setting
    // belongs both in this script and in the checks below.
    const auto settings = ReadSettingsFile(
        "zestory-tutorial-settings-all",
        "asset: TutorialSettingsConfig\n"
        "IsCoop: false\n"
        "HintsAggregateTime: 2.5\n"
        "noSkipLevels: [7]\n"
        "TutorialHeaders:\n"
        "  - RequiredLevelIds: [5]\n"
        "    DisableArenaExitButton: true\n"
        "    IsNeededToShowGoals: false\n"
        "    IsHelper: true\n"
        "    LockSeatsData: {IsLockSeats: true, NonBlockingSeatsIndexes: [1, 2]}\n"
        "    BoosterData: {IsBoosterInfinite: true}\n"
        "    TutorialActions:\n"
        "      - FieldName: act\n"
        "        TutorialTriggerType: 3\n"
        "        TutorialActionType: 2\n"
        "        loadRoomAction: {LoadLevelID: 10301, ActivityID: 3, IsExitEnabled: false, IsBotHidden: true}\n"
        "        LockDeviceAction: {DeviceActionType: 1, Devices: [4, 5]}\n"
        "        ExecuteStepAction: {ExecuteStep: 1499}\n"
        "        CreateCharacterAction: {CharacterType: 1}\n"
        "        ChefHeadData: {}\n"
        "        StepComparators: [{Comparator: 1, Ids: [1499, 1599]}]\n"
        "        StepSimpleTokensData: [{CompareType: 1, SimpleTokens: [event_online_open]}]\n"
        "AggregateHintCooldowns:\n"
        "  - {FieldName: agg, Hints: [money], UseOverrideCooldown: true, OverrideCooldown: 12}\n"
        "DefaultStateHints:\n"
        "  - FieldName: hint\n"
        "    TutorialHintPriority: 1\n"
        "    Weight: 3\n"
        "    LocalizationKeys: [key]\n"
        "    Cooldown: 4\n"
        "    ShowHintTime: 5\n"
        "    TutorialMessageShowOrderType: 1\n"
        "    ExecuteLevelIds: [9]\n"
        "    Triggers:\n"
        "      - TriggerType: 2\n"
        "        ActiveOrders: {ExecuteTriggerTime: 1, Recipes: [1]}\n"
        "        ServedCustomerGroup: {GroupIds: [2]}\n"
        "        RecipeOnTableOrCharacter: {ExecuteTriggerTime: 3, Recipes: [2]}\n"
        "        EnterNewCustomerGroup: {GroupIds: [4]}\n"
        "        MoneyOnStand: {ExecuteTriggerTime: 5}\n"
        "        StartSliceProductProcess: {ProductParts: [{ProductTypeId: 6, StageTypeId: 1}]}\n"
        "        PutProductToDrippingPan: {ProductParts: [{ProductTypeId: 7, StageTypeId: 2}]}\n"
        "        NoInTheZone: {ProductParts: [{ProductTypeId: 8, StageTypeId: 3}]}\n"
        "HintShowLevels: [{LevelId: 10102, HintShowType: 1, BgFlipX: true, TooltipOrientation: 1}]\n"
        "TutorialStepsRecoveryData: [{ServerId: 1699, ClientIds: [1499]}]\n"
        "ServerSyncData: [{ClientId: 1599, ServerId: 1700}]\n");
    ASSERT_NE(settings, nullptr);
    EXPECT_FALSE(settings->IsCoop);
    EXPECT_EQ(settings->HintsAggregateTime, 2.5f);
    // The list of levels is checked through CanSkip, which has to say no for the 7 in the script.
    EXPECT_FALSE(settings->CanSkip(7));

    ASSERT_EQ(settings->TutorialHeaders.size(), 1u);
    const TutorialHeader& header = settings->TutorialHeaders[0];
    EXPECT_EQ(header.RequiredLevelIds, std::vector<std::uint32_t>{5});
    EXPECT_TRUE(header.DisableArenaExitButton);
    EXPECT_FALSE(header.IsNeededToShowGoals);
    EXPECT_TRUE(header.IsHelper);
    EXPECT_TRUE(header.LockSeatsData.IsLockSeats);
    EXPECT_EQ(header.LockSeatsData.NonBlockingSeatsIndexes, (std::vector<std::int32_t>{1, 2}));
    EXPECT_TRUE(header.BoosterData.IsBoosterInfinite);
    ASSERT_EQ(header.TutorialActions.size(), 1u);
    const TutorialLevelAction& action = header.TutorialActions[0];
    EXPECT_EQ(action.FieldName, "act");
    EXPECT_EQ(int(action.TriggerType), 3);
    EXPECT_EQ(int(action.ActionType), 2);
    EXPECT_EQ(action.loadRoomAction.LoadLevelID, 10301u);
    EXPECT_EQ(action.loadRoomAction.ActivityID, 3u);
    EXPECT_FALSE(action.loadRoomAction.IsExitEnabled);
    EXPECT_TRUE(action.loadRoomAction.IsBotHidden);
    // The script holds plain numbers, and comparing with the enumerator's name ties the two
    // together: 1 has to mean Unlock here, as it means Player and NonPasses further down.
    // Renumbering an enumeration would change what existing scripts say.
    EXPECT_EQ(action.LockDeviceAction.DeviceActionType, LockDeviceActionType::Unlock);
    EXPECT_EQ(action.LockDeviceAction.Devices.size(), 2u);
    EXPECT_EQ(int(action.ExecuteStepAction.ExecuteStep), 1499);
    EXPECT_EQ(action.CreateCharacterAction.Character, CharacterType::Player);
    ASSERT_EQ(action.StepComparators.size(), 1u);
    EXPECT_EQ(action.StepComparators[0].Comparator, TutorialIDCompare::NonPasses);
    EXPECT_EQ(action.StepComparators[0].Ids.size(), 2u);
    ASSERT_EQ(action.StepSimpleTokensData.size(), 1u);
    EXPECT_EQ(action.StepSimpleTokensData[0].CompareType, TutorialSimpleTokenCompareType::NotExist);
    EXPECT_EQ(action.StepSimpleTokensData[0].SimpleTokens, std::vector<std::string>{"event_online_open"});

    ASSERT_EQ(settings->AggregateHintCooldowns.size(), 1u);
    const TutorialDefaultTriggerOverrideCooldown& cooldown = settings->AggregateHintCooldowns[0];
    EXPECT_EQ(cooldown.FieldName, "agg");
    EXPECT_EQ(cooldown.Hints, std::vector<std::string>{"money"});
    EXPECT_TRUE(cooldown.UseOverrideCooldown);
    EXPECT_EQ(cooldown.OverrideCooldown, 12.0f);

    ASSERT_EQ(settings->DefaultStateHints.size(), 1u);
    const TutorialDefaultHint& hint = settings->DefaultStateHints[0];
    EXPECT_EQ(hint.FieldName, "hint");
    EXPECT_EQ(hint.Priority, TutorialHintPriority::High);
    EXPECT_EQ(hint.Weight, 3);
    EXPECT_EQ(hint.LocalizationKeys, std::vector<std::string>{"key"});
    EXPECT_EQ(hint.Cooldown, 4.0f);
    EXPECT_EQ(hint.ShowHintTime, 5.0f);
    EXPECT_EQ(hint.ShowOrder, TutorialMessageShowOrderType::Linear);
    EXPECT_EQ(hint.ExecuteLevelIds, std::vector<std::uint32_t>{9});
    ASSERT_EQ(hint.Triggers.size(), 1u);
    const TutorialTriggerDefaultStateContainer& trigger = hint.Triggers[0];
    EXPECT_EQ(int(trigger.TriggerType), 2);
    EXPECT_EQ(trigger.ActiveOrders.ExecuteTriggerTime, 1.0f);
    EXPECT_EQ(trigger.ActiveOrders.Recipes.size(), 1u);
    EXPECT_EQ(trigger.ServedCustomerGroup.GroupIds, std::vector<std::uint32_t>{2});
    EXPECT_EQ(trigger.RecipeOnTableOrCharacter.ExecuteTriggerTime, 3.0f);
    EXPECT_EQ(trigger.EnterNewCustomerGroup.GroupIds, std::vector<std::uint32_t>{4});
    EXPECT_EQ(trigger.MoneyOnStand.ExecuteTriggerTime, 5.0f);
    // Folds a single part into one number, ten times the product plus the stage: product 6 at
    // stage 1 gives 61. Any other count of parts gives -1, so a missing or doubled part fails too.
    // It works while stages stay below ten.
    const auto product = [](const std::vector<ProductPart>& parts) {
        return parts.size() == 1 ? int(parts[0].ProductTypeId) * 10 + int(parts[0].StageTypeId) : -1;
    };
    EXPECT_EQ(product(trigger.StartSliceProductProcess.ProductParts), 61);
    EXPECT_EQ(product(trigger.PutProductToDrippingPan.ProductParts), 72) << "a part keeps its stage";
    EXPECT_EQ(product(trigger.NoInTheZone.ProductParts), 83);

    const HintShowLevel* shown = settings->GetHintShowType(10102);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->ShowType, HintShowType::CustomerChief);
    EXPECT_TRUE(shown->BgFlipX);
    EXPECT_EQ(shown->Orientation, TooltipOrientation::Below);
    // The answer comes from the recovery table, where entry 1699 lists step 1499. ServerSyncData
    // has no entry for that step.
    EXPECT_EQ(settings->GetServerId(TutorialIDType(1499)), 1699u);
    // Read directly from the fields, since the look-up above does not go through this table.
    ASSERT_EQ(settings->ServerSyncData.size(), 1u);
    EXPECT_EQ(int(settings->ServerSyncData[0].ClientId), 1599);
    EXPECT_EQ(settings->ServerSyncData[0].ServerId, 1700u);
}

// The game's own script against the starter balance: every lesson has its header, a won lesson's
// item id recovers its steps, no step of a lesson reports itself (the level's win does), and a
// lesson's sources are locked as its level loads only until the lesson is won: its level played
// again would keep them shut, with no step left to open them.
TEST(TutorialContent, EveryLessonHasAHeaderAndIsRecoveredByItsItem) {
    // The game's real content is read from the source tree, so a change to the script or the
    // balance can fail this test without any change to the code.
    const std::filesystem::path root = Testing::SourceTree();
    SteppedClock clock;
    Loop loop(clock, 1);
    Resources resources(root / "content", loop);
    const auto settings = resources.Load<TutorialSettingsConfig>(TutorialSettingsConfig::Path);
    ASSERT_NE(settings, nullptr);
    Configs::ProtobuffConfigContainer balance;
    Configs::LoadBalanceFolder(root / "content" / "balance", balance);
    std::set<std::uint32_t> lessonSteps;
    for (const auto& item : balance.GetConfig<Configs::TutorialConfigEntity>()->Config()->items()) {
        // Items without a level belong to no lesson and are left out of every check below.
        if (!item.has_level()) continue;
        const auto levelId = item.level().levelid();
        // Helpers do not count here: a level that just a helper names still lacks its lesson's
        // header.
        const bool hasHeader = std::ranges::any_of(settings->TutorialHeaders, [&](const TutorialHeader& header) {
            return !header.IsHelper &&
                   std::ranges::find(header.RequiredLevelIds, levelId) != header.RequiredLevelIds.end();
        });
        EXPECT_TRUE(hasHeader) << "level " << levelId;
        EXPECT_TRUE(settings->GetHintShowType(levelId)) << "level " << levelId;
        // The item's id is used as the server id. The result is followed in the next lines, so the
        // test stops here if the item has no recovery entry.
        const auto* steps = settings->GetTutorialIdTypes(item.id());
        ASSERT_NE(steps, nullptr) << "item " << item.id();
        // A set, so a step that two items recover is counted once.
        for (const auto step : *steps) lessonSteps.insert(std::uint32_t(step));
        // This time helpers are included, because a lock bound to the level keeps its devices shut
        // whichever header it comes from.
        for (const TutorialHeader& header : settings->TutorialHeaders) {
            if (std::ranges::find(header.RequiredLevelIds, levelId) == header.RequiredLevelIds.end()) continue;
            for (const TutorialLevelAction& action : header.TutorialActions) {
                if (action.ActionType != TutorialActionType::AutoLockDevice) continue;
                // One NonPasses condition naming a step of this lesson's item is enough. Once the
                // lesson is won the item recovers that step, the condition "none done" fails, and
                // the locks are not set when the level is played again.
                const bool endsWithTheWin = std::ranges::any_of(action.StepComparators, [&](const TutorialSteps& c) {
                    return c.Comparator == TutorialIDCompare::NonPasses && std::ranges::any_of(c.Ids, [&](T id) {
                               return std::ranges::find(*steps, id) != steps->end();
                           });
                });
                EXPECT_TRUE(endsWithTheWin) << "the locks of level " << levelId;
            }
        }
    }
    // The count is of different steps over all lessons, so adding or removing a lesson step in the
    // content means changing this number with it.
    EXPECT_EQ(lessonSteps.size(), 22u);
    for (const auto& sync : settings->ServerSyncData) {
        // A lesson's step in this table would be reported by itself, on top of the item that the
        // win brings.
        EXPECT_FALSE(lessonSteps.contains(std::uint32_t(sync.ClientId))) << std::uint32_t(sync.ClientId);
        // The server's answer has to be readable on the next launch: an id that is reported but
        // recovers nothing would leave its step open again.
        EXPECT_NE(settings->GetTutorialIdTypes(sync.ServerId), nullptr) << sync.ServerId;
    }
}

}  // namespace
}  // namespace Zestory

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "engine/engine_fixture.h"
#include "level/build/level_builder.h"
#include "profile/local_profile.h"
#include "profile/profile_facade.h"
#include "profile/profile_manager.h"
#include "support/fake_game_services.h"
#include "telemetry/reported_events.h"
#include "tutorial/lesson_fixture.h"
#include "tutorial/steps/step_bases.h"
#include "tutorial/tutorial_helpers.h"
#include "tutorial/tutorial_trigger_util.h"

namespace Zestory {
namespace {

using namespace Tutorial;
using D = SvConfigCommon::DeviceTypeID;

// A burger lesson whose data binds the trash-box hint to its watcher; the hint's showings are
// counted in the device's local profile.
struct HintLesson {
    explicit HintLesson(std::uint32_t levelId) : world{3, levelId} {
        scene.MakeActive();
        ProfileManager::persistentDataPath = data.root;
        Game::Profile().Initialize(tavo, profiles);
        TutorialHeader hint;
        hint.IsHelper = true;
        hint.RequiredLevelIds = {levelId};
        TutorialLevelAction action;
        action.TriggerType = TutorialTriggerType::TrashBoxAction;
        action.ExecuteStepAction.ExecuteStep = TutorialIDType::TrashBox;
        hint.TutorialActions = {action};
        world.settings->TutorialHeaders = {hint};
        world.manager->Init({});
        ArenaData lesson;
        lesson.LevelId = levelId;
        Game::Profile().Session().Arena = lesson;
    }
    void SetShown(int count) {
        Game::Profile().Local().AddCounter(Profile::CounterType::TrashBoxHelperShow, 1, count, false);
    }
    Testing::TempContent data;
    SteppedClock sceneClock;
    Loop sceneLoop{sceneClock, 1};
    Resources resources{data.Content(), sceneLoop};
    Scene scene{sceneLoop, resources};
    Testing::FakeTavoService tavo;
    Testing::FakeProfileService profiles;
    Testing::LessonWorld world;
};

// A level made ready reads again the steps that the server holds done: a hint done on another
// device is not shown here.
TEST(LevelPreStart, TheServersDoneStepsAreReadAgain) {
    HintLesson lesson(10302);
    Testing::LessonWorld& world = lesson.world;
    world.settings->TutorialStepsRecoveryData = {{77, {TutorialIDType::TrashBox}}};
    world.manager->ReInit({});
    ASSERT_FALSE(world.manager->IsStepCompleted(TutorialIDType::TrashBox));
    ::pdata::PDataGameBase game;
    game.mutable_tutorial()->add_completedtutorials(77);
    lesson.tavo.SetSilently(game);
    Game::Profile().Initialize(lesson.tavo, lesson.profiles);
    world.manager->OnGameLevelPreStart(*world.level);
    EXPECT_TRUE(world.manager->IsStepCompleted(TutorialIDType::TrashBox));
}

// The second lesson: drinks, and no device that burns.
struct TrashBoxWatch : ::testing::Test, HintLesson {
    TrashBoxWatch() : HintLesson(10302) {}
};

TEST_F(TrashBoxWatch, ARawPattyWithAFreeTableIsNoReasonForTheTrash) {
    ASSERT_TRUE(world.Use(D::MeatBox));
    world.manager->OnGameLevelStarted(*world.level);
    ASSERT_NE(world.manager->TrashBoxWatcher(), nullptr) << "the hint is pending in this lesson";
    EXPECT_FALSE(world.manager->TrashBoxWatcher()->CanExecuteTutorialStep());
    EXPECT_EQ(world.manager->CurrentTutorialStep(), nullptr);
    world.manager->OnExitLevel();
    EXPECT_EQ(world.manager->TrashBoxWatcher(), nullptr) << "leaving the level releases the watcher";
}

// A hint given up without a reason for the trash leaves the watcher looking, once: each new look
// replaces the last one's listeners.
TEST_F(TrashBoxWatch, AGivenUpHintWatchesAgainWithOneListenerOfItsOwn) {
    const std::size_t before = world.Player().InteractWithDeviceEvent.Count();
    world.manager->OnGameLevelStarted(*world.level);
    ASSERT_NE(world.manager->TrashBoxWatcher(), nullptr);
    ASSERT_EQ(world.Player().InteractWithDeviceEvent.Count(), before + 1);
    world.manager->InterruptStep(TutorialIDType::TrashBox);
    world.manager->InterruptStep(TutorialIDType::TrashBox);
    EXPECT_EQ(world.Player().InteractWithDeviceEvent.Count(), before + 1);
}

// The showing that brings the count to five completes the hint when the player moves on; after
// more than five the watcher completes it by itself at its first look and lets go.
TEST_F(TrashBoxWatch, TheFifthShowingCompletesTheHintAndASixthIsNeverAskedFor) {
    Testing::ReportedEventsRecorder recorder;
    SetShown(3);
    ASSERT_TRUE(world.Use(D::MeatBox));
    ASSERT_TRUE(world.manager->TryExecuteStep(TutorialIDType::TrashBox, {}));
    ASSERT_TRUE(world.Use(D::TrashBox));
    EXPECT_FALSE(world.manager->IsStepCompleted(TutorialIDType::TrashBox)) << "the fourth showing only ends";
    ASSERT_TRUE(world.Use(D::MeatBox));
    int finished = 0;
    ASSERT_TRUE(world.manager->TryExecuteStep(TutorialIDType::TrashBox, [&] { ++finished; }));
    ASSERT_TRUE(world.Use(D::TrashBox));
    EXPECT_TRUE(world.manager->IsStepCompleted(TutorialIDType::TrashBox));
    EXPECT_EQ(world.manager->CurrentTutorialStep(), nullptr);
    EXPECT_EQ(finished, 1) << "the caller hears the hint's end";
    EXPECT_EQ(recorder.reported.Steps(),
              (std::vector<std::string>{"trashbox_start", "trashbox_interrupt", "trashbox_start", "trashbox_finish"}));
}

TEST_F(TrashBoxWatch, MoreThanFiveShowingsCompleteTheHintAtTheWatchersFirstLook) {
    SetShown(6);
    ASSERT_TRUE(world.Use(D::MeatBox));
    world.manager->OnGameLevelStarted(*world.level);
    EXPECT_TRUE(world.manager->IsStepCompleted(TutorialIDType::TrashBox));
    EXPECT_EQ(world.manager->TrashBoxWatcher(), nullptr);
    EXPECT_EQ(world.manager->CurrentTutorialStep(), nullptr) << "the hint is not shown again";
}

// Without a loop to post to, completing the hint frees the watcher at once, inside its own look:
// it must not touch itself after that.
TEST_F(TrashBoxWatch, AWatcherFreedByItsOwnCompletionTouchesNothingMore) {
    SetShown(6);
    Game::routines = nullptr;
    ASSERT_TRUE(world.Use(D::MeatBox));
    world.manager->OnGameLevelStarted(*world.level);
    EXPECT_TRUE(world.manager->IsStepCompleted(TutorialIDType::TrashBox));
    EXPECT_EQ(world.manager->TrashBoxWatcher(), nullptr);
}

bool HintShown(const Testing::LessonWorld& world) {
    const ITutorialStep* step = world.manager->CurrentTutorialStep();
    return step && step->Type() == TutorialIDType::TrashBox;
}

// The third lesson: a cooker that burns what is forgotten on it.
struct CookerLesson : ::testing::Test, HintLesson {
    CookerLesson() : HintLesson(10303) {}
    static bool Burnt(const BaseProduct* product) {
        if (!product || !product->Vertex()) return false;
        return std::ranges::any_of(product->Vertex()->products,
                                   [](const auto& part) { return part.stageTypeId == SvConfigCommon::Burned; });
    }
    // A patty left on the cooker until it burns, still on the cooker.
    void BurnAPatty() {
        ASSERT_TRUE(world.Use(D::MeatBox));
        ASSERT_TRUE(world.Use(D::CookerNoWare));
        BaseDevice& cooker = world.Mine(D::CookerNoWare);
        ASSERT_TRUE(world.RunUntil([&] { return Burnt(cooker.Product()); }, 90));
    }
};

TEST_F(CookerLesson, ABurntPattyCallsForTheTrashEvenWithAFreeTable) {
    world.manager->OnGameLevelStarted(*world.level);
    ASSERT_NE(world.manager->TrashBoxWatcher(), nullptr);
    BurnAPatty();
    EXPECT_FALSE(HintShown(world)) << "nothing in the hands while it burnt";
    ASSERT_TRUE(world.Use(D::CookerNoWare));
    ASSERT_TRUE(Burnt(world.Player().Product()));
    EXPECT_TRUE(HintShown(world)) << "taking the burnt patty off is the device use that calls for the trash";

    // Put down, the hint goes and the watcher looks again; taken up again, it calls again.
    ASSERT_TRUE(world.Use(D::EmptyTable));
    EXPECT_FALSE(HintShown(world));
    ASSERT_TRUE(world.Use(D::EmptyTable));
    EXPECT_TRUE(HintShown(world));
    // The hint given up while the patty is still in the hands comes back at once.
    world.manager->InterruptStep(TutorialIDType::TrashBox);
    EXPECT_TRUE(HintShown(world));
}

// Leaving the level lets go of the watcher at once, though it is freed only at the frame's end:
// what the hands take meanwhile calls for nothing.
TEST_F(CookerLesson, ALeftLevelsWatcherLooksNoMoreEvenBeforeItIsFreed) {
    world.manager->OnGameLevelStarted(*world.level);
    BurnAPatty();
    world.manager->OnExitLevel();
    ASSERT_TRUE(world.Use(D::CookerNoWare));
    ASSERT_TRUE(Burnt(world.Player().Product()));
    EXPECT_FALSE(HintShown(world));
}

TEST_F(CookerLesson, ALevelStartedWithABurntPattyInTheHandsCallsForTheTrashAtOnce) {
    BurnAPatty();
    ASSERT_TRUE(world.Use(D::CookerNoWare));
    world.manager->OnGameLevelStarted(*world.level);
    EXPECT_TRUE(HintShown(world));
}

// A showing ends when the player uses the trash or puts something down (the hand goes with it), or
// when the partner uses a free table of the player's (the hand is left); a tap on the trash that
// failed, or a use of anything else that changes nothing in the hands, leaves the hint showing.
TEST(TrashBoxShowing, EndsOnlyAtAUseThatAnswersIt) {
    struct Case {
        const char* what;
        bool byPartner;
        D device;
        bool success, ends, hidesHand;
    };
    const Case cases[] = {
        {"the player uses the trash", false, D::TrashBox, true, true, true},
        {"the player's tap on the trash failed", false, D::TrashBox, false, false, false},
        {"the player uses a seat", false, D::CustomerSeat, true, false, false},
        {"the partner uses a free table of the player's", true, D::EmptyTable, true, true, false},
        {"the partner's tap on that table failed", true, D::EmptyTable, false, false, false},
        {"the partner uses a seat of the player's", true, D::CustomerSeat, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Testing::ReportedEventsRecorder recorder;
        HintLesson lesson(10302);
        Testing::LessonWorld& world = lesson.world;
        ASSERT_TRUE(world.Use(D::MeatBox));
        ASSERT_TRUE(world.manager->TryExecuteStep(TutorialIDType::TrashBox, {}));
        auto* step = dynamic_cast<BaseArenaTutorialStep*>(world.manager->CurrentTutorialStep());
        ASSERT_NE(step, nullptr);
        world.Run(1.1);
        EXPECT_EQ(step->HandDevice(), world.Mine(D::TrashBox).Uid()) << "the hand is on the trash";
        BaseCharacter& who = c.byPartner ? *world.level->GetCharacterController()->GetPartner() : world.Player();
        if (c.device == D::TrashBox && c.success) {
            ASSERT_TRUE(world.Use(D::TrashBox));
        } else {
            who.InteractWithDeviceEvent.Raise(world.Mine(c.device).Uid(), c.success, 0);
        }
        EXPECT_EQ(HintShown(world), !c.ends);
        EXPECT_EQ(step->HandDevice().has_value(), !c.hidesHand);
        const std::vector<std::string> ended{"trashbox_start", "trashbox_interrupt"}, shown{"trashbox_start"};
        EXPECT_EQ(recorder.reported.Steps(), c.ends ? ended : shown);
    }
}

// A showing of a level that the player leaves goes with it: the hand is gone, and what the
// player does on the way out is no answer to it.
TEST(TrashBoxShowing, ALeftLevelsShowingHearsNothingMore) {
    Testing::ReportedEventsRecorder recorder;
    HintLesson lesson(10302);
    Testing::LessonWorld& world = lesson.world;
    ASSERT_TRUE(world.Use(D::MeatBox));
    ASSERT_TRUE(world.manager->TryExecuteStep(TutorialIDType::TrashBox, {}));
    auto* step = dynamic_cast<BaseArenaTutorialStep*>(world.manager->CurrentTutorialStep());
    ASSERT_NE(step, nullptr);
    world.Run(1.1);
    ASSERT_TRUE(step->HandDevice());
    world.manager->OnExitLevel();
    EXPECT_FALSE(HintShown(world));
    EXPECT_EQ(step->HandDevice(), std::nullopt);
    ASSERT_TRUE(world.Use(D::TrashBox));
    world.Run(1);
    EXPECT_EQ(recorder.reported.Steps(), std::vector<std::string>{"trashbox_start"});
    EXPECT_FALSE(world.manager->IsStepCompleted(TutorialIDType::TrashBox));
}

// The showing also ends when the player's hands change, which takes the hand along, or when a
// customer of the player's walks out, which leaves the hand where it is.
TEST(TrashBoxShowing, EndsWhenTheHandsChangeOrAPlayersCustomerLeaves) {
    for (const bool customerLeaves : {false, true}) {
        SCOPED_TRACE(customerLeaves ? "a customer leaves" : "the hands change");
        Testing::ReportedEventsRecorder recorder;
        HintLesson lesson(10302);
        Testing::LessonWorld& world = lesson.world;
        Customer* customer = nullptr;
        ASSERT_TRUE(world.RunUntil(
            [&] {
                for (CustomerSeatDevice* seat : world.level->GetDeviceController()->Seats())
                    if (seat->GetCustomer() && TutorialTriggerUtil::IsPlayerDevice(*world.level, *seat))
                        customer = seat->GetCustomer();
                return customer != nullptr;
            },
            60));
        ASSERT_TRUE(world.Use(D::MeatBox));
        ASSERT_TRUE(world.manager->TryExecuteStep(TutorialIDType::TrashBox, {}));
        auto* step = dynamic_cast<BaseArenaTutorialStep*>(world.manager->CurrentTutorialStep());
        ASSERT_NE(step, nullptr);
        world.Run(1.1);
        ASSERT_TRUE(step->HandDevice());
        if (customerLeaves) {
            customer->MoveOutEvent.Raise(*customer);
        } else {
            world.Player().SetProductEvent.Raise(world.Player().Uid(), INetEntity::NoUid, 0);
        }
        EXPECT_FALSE(HintShown(world));
        EXPECT_EQ(step->HandDevice().has_value(), customerLeaves);
        EXPECT_EQ(recorder.reported.Steps(), (std::vector<std::string>{"trashbox_start", "trashbox_interrupt"}));
    }
}

// The player's tables and seats of a lesson, laid out by hand while no frame runs.
struct LessonHands {
    explicit LessonHands(Testing::LessonWorld& world) : world(world) {
        const auto& balance = world.balance;
        EXPECT_TRUE(Game::GetMixController().Init(*balance.GetConfig<Configs::MixGraphsConfigEntity>(),
                                                  *balance.GetConfig<Configs::ProductsGraphEntryConfigEntity>(),
                                                  *balance.GetConfig<Configs::RecipeConfigEntity>(),
                                                  *balance.GetConfig<Configs::DeviceConfigEntity>()));
    }
    void Find() {
        tables.clear();
        seats.clear();
        for (BaseDevice* table : world.level->GetDeviceController()->GetDevices(D::EmptyTable))
            if (TutorialTriggerUtil::IsPlayerDevice(*world.level, *table)) tables.push_back(table);
        for (CustomerSeatDevice* seat : world.level->GetDeviceController()->Seats())
            if (TutorialTriggerUtil::IsPlayerDevice(*world.level, *seat)) seats.push_back(seat);
    }
    bool UseOn(BaseDevice& device) {
        world.Player().SetTargetDevice(&device);
        return world.Player().InteractWithDevice(world.level->Time());
    }
    void Drop() {
        if (world.Player().Product()) {
            EXPECT_TRUE(world.Use(D::TrashBox));
        }
    }
    // The table cleared, then given a product of that source, or left free.
    void Lay(BaseDevice& table, std::optional<D> source) {
        Drop();
        if (table.Product()) {
            EXPECT_TRUE(UseOn(table));
            Drop();
        }
        if (!source) return;
        EXPECT_TRUE(world.Use(*source));
        EXPECT_TRUE(UseOn(table));
        EXPECT_NE(table.Product(), nullptr);
    }
    void Hold(D source) {
        Drop();
        EXPECT_TRUE(world.Use(source));
        EXPECT_NE(world.Player().Product(), nullptr);
    }
    bool AnyoneWaits() const {
        return std::ranges::any_of(seats, [](const CustomerSeatDevice* seat) {
            return seat->GetCustomer() && seat->GetCustomer()->IsWaitingOrder();
        });
    }

    Testing::LessonWorld& world;
    std::vector<BaseDevice*> tables;
    std::vector<CustomerSeatDevice*> seats;
};

// The second lesson built again with its partner standing still, so that nothing but the test
// moves what lies on the shared table; the level starts when `start` is set.
struct StillPartner : Testing::RebuiltLesson {
    StillPartner(Testing::LessonWorld& world, bool start) : RebuiltLesson(world, Data(), start) {}
    static OfflineLevelData Data() {
        OfflineLevelData data;
        data.levelId = 10302;
        data.arenaElementsState.IsBotHidden = true;
        return data;
    }
};

// A customer of the player's who orders the dish in the player's hands ends the showing, the hand
// with it; an order for another dish leaves it showing.
TEST(TrashBoxShowing, EndsWhenAPlayersCustomerOrdersWhatIsHeld) {
    for (const bool ordersIt : {true, false}) {
        SCOPED_TRACE(ordersIt ? "the held cola is ordered" : "another dish is ordered");
        Testing::ReportedEventsRecorder recorder;
        HintLesson lesson(10302);
        Testing::LessonWorld& world = lesson.world;
        const LessonHands mixes(world);  // the orders are matched through the game's mix graphs
        BaseDevice& machine = world.Mine(D::ColaMachine);
        ASSERT_TRUE(world.RunUntil(
            [&] { return machine.Product() && machine.Product()->GetRecipe() == SvConfigCommon::ColaRecipe; }, 30));
        ASSERT_TRUE(world.Use(D::ColaMachine));
        ASSERT_NE(world.Player().Product(), nullptr);
        const auto wants = [](const CustomerSeatDevice& seat, SvConfigCommon::RecipeTypeID recipe) {
            const auto* recipes = seat.GetCustomerRecipes();
            return recipes && std::ranges::any_of(*recipes, [&](const auto& r) { return r.typeid_() == recipe; });
        };
        Customer* customer = nullptr;
        ASSERT_TRUE(world.RunUntil(
            [&] {
                for (CustomerSeatDevice* seat : world.level->GetDeviceController()->Seats())
                    if (seat->GetCustomer() && TutorialTriggerUtil::IsPlayerDevice(*world.level, *seat) &&
                        wants(*seat, SvConfigCommon::ColaRecipe) == ordersIt)
                        customer = seat->GetCustomer();
                return customer != nullptr;
            },
            60));
        ASSERT_TRUE(world.manager->TryExecuteStep(TutorialIDType::TrashBox, {}));
        auto* step = dynamic_cast<BaseArenaTutorialStep*>(world.manager->CurrentTutorialStep());
        ASSERT_NE(step, nullptr);
        world.Run(1.1);
        ASSERT_TRUE(step->HandDevice());
        customer->MakeOrderEvent.Raise(*customer);
        EXPECT_EQ(HintShown(world), !ordersIt);
        EXPECT_EQ(step->HandDevice().has_value(), !ordersIt);
        const std::vector<std::string> ended{"trashbox_start", "trashbox_interrupt"}, shown{"trashbox_start"};
        EXPECT_EQ(recorder.reported.Steps(), ordersIt ? ended : shown);
    }
}

// The moment a customer of the player's starts to wait is a look: a patty that nobody ordered,
// with both tables taken, calls for the trash then, whether the customer sat before the watching
// began or after.
TEST(TrashBoxOrders, TheFirstOrderOfAnyOfThePlayersCustomersIsALook) {
    for (const bool seatedFirst : {false, true}) {
        SCOPED_TRACE(seatedFirst ? "a customer seated when the watching begins" : "no customer seated yet");
        HintLesson lesson(10302);
        StillPartner still(lesson.world, seatedFirst);
        LessonHands hands(lesson.world);
        hands.Find();
        if (seatedFirst) {
            ASSERT_TRUE(lesson.world.RunUntil(
                [&] { return std::ranges::any_of(hands.seats, [](auto* seat) { return seat->GetCustomer(); }); }, 5));
            ASSERT_FALSE(hands.AnyoneWaits());
        }
        lesson.world.manager->OnGameLevelStarted(*lesson.world.level);
        ASSERT_NE(lesson.world.manager->TrashBoxWatcher(), nullptr);
        if (!seatedFirst) still.Start();
        ASSERT_EQ(hands.tables.size(), 2u);
        for (BaseDevice* table : hands.tables) hands.Lay(*table, D::BreadBox);
        hands.Hold(D::MeatBox);
        EXPECT_FALSE(HintShown(lesson.world)) << "nobody waits yet";
        ASSERT_TRUE(lesson.world.RunUntil([&] { return hands.AnyoneWaits(); }, 20));
        EXPECT_TRUE(HintShown(lesson.world));
    }
}

// Both of the player's customers wait (juice at the first seat, cola at the second): what the
// watcher answers for what the player holds and what lies on the player's tables.
TEST(TrashBoxAnswers, ADishThatNoWaitingCustomerWantsWithNoFreeTableCallsForTheTrash) {
    Testing::LessonWorld world{3, 10302};
    StillPartner still(world, true);
    LessonHands hands(world);
    hands.Find();
    world.Run(8);
    ASSERT_EQ(hands.tables.size(), 2u);
    ASSERT_EQ(hands.seats.size(), 2u);
    for (CustomerSeatDevice* seat : hands.seats)
        ASSERT_TRUE(seat->GetCustomer() && seat->GetCustomer()->IsWaitingOrder());
    const auto think = SvMessages::CustomerStateOrderThinking;
    struct Case {
        const char* what;
        std::optional<D> first, second;  // what the two tables hold
        D held;
        std::vector<bool> waiting;  // whether each seat's customer already waits for the order
        bool answer;
    };
    const Case cases[] = {
        {"a patty that nobody ordered", D::BreadBox, D::BreadBox, D::MeatBox, {true, true}, true},
        {"a cola that the second seat waits for", D::BreadBox, D::BreadBox, D::ColaMachine, {true, true}, false},
        {"a free table to put the patty on", D::BreadBox, std::nullopt, D::MeatBox, {true, true}, false},
        {"the second seat's cola lies on a table", D::BreadBox, D::ColaMachine, D::MeatBox, {true, true}, false},
        {"one customer waits, the other still thinks", D::BreadBox, D::BreadBox, D::MeatBox, {false, true}, true},
        {"nobody waits yet", D::BreadBox, D::BreadBox, D::MeatBox, {false, false}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One cola a case: the machine pours the next.
        hands.Drop();
        world.Run(5);
        for (CustomerSeatDevice* seat : hands.seats) ASSERT_NE(seat->GetCustomer(), nullptr);
        hands.Lay(*hands.tables[0], c.first);
        hands.Lay(*hands.tables[1], c.second);
        for (std::size_t i = 0; i < hands.seats.size(); ++i)
            hands.seats[i]->GetCustomer()->State = c.waiting[i] ? SvMessages::CustomerStateOrderWaiting : think;
        hands.Hold(c.held);
        TrashBoxTutorialController watcher;
        watcher.Init(*world.level, *world.manager);
        EXPECT_EQ(watcher.CanExecuteTutorialStep(), c.answer);
    }
}

// What the player holds matches an order that still waits for that dish or for one that it can
// become; a dish that the customer was served already matches nothing.
TEST(RecipeMatch, WhatIsHeldMatchesOnlyTheDishesAnOrderStillWaitsFor) {
    Testing::LessonWorld world{3, 10302};
    StillPartner still(world, true);
    LessonHands hands(world);
    using R = SvConfigCommon::RecipeTypeID;
    const struct {
        const char* what;
        D held;
        std::vector<std::pair<R, bool>> dishes;  // each dish ordered, and whether it was served
        bool match, exact;
    } cases[] = {
        {"a patty that becomes the burger", D::MeatBox, {{SvConfigCommon::Burger, false}}, true, false},
        {"a patty for a burger served already",
         D::MeatBox,
         {{SvConfigCommon::Burger, true}, {SvConfigCommon::ColaRecipe, false}},
         false,
         false},
        {"a cola for a cola", D::ColaMachine, {{SvConfigCommon::ColaRecipe, false}}, true, true},
        {"a cola served already", D::ColaMachine, {{SvConfigCommon::ColaRecipe, true}}, false, false},
        {"a cola for a burger beside a served cola",
         D::ColaMachine,
         {{SvConfigCommon::Burger, false}, {SvConfigCommon::ColaRecipe, true}},
         false,
         false},
        {"a cola for a juice", D::ColaMachine, {{SvConfigCommon::JuiceRecipe, false}}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        world.Run(5);  // the cola machine pours the next
        hands.Hold(c.held);
        const BaseProduct* held = world.Player().Product();
        ASSERT_TRUE(held && held->Vertex());
        std::vector<SvMessages::Recipe> recipes;
        for (const auto& [type, served] : c.dishes) {
            auto& recipe = recipes.emplace_back();
            recipe.set_typeid_(type);
            recipe.set_isdone(served);
        }
        EXPECT_EQ(RecipeCheckerUtility::IsMatch(*held->Vertex(), recipes), c.match);
        EXPECT_EQ(RecipeCheckerUtility::IsBufferMatch(*held->Vertex(), recipes), c.exact);
    }
}

}  // namespace
}  // namespace Zestory

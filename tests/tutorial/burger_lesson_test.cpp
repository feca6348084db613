#include <gtest/gtest.h>

#include "bots/brain/bot_control_player_module.h"
#include "kitchen/devices/slicing_table_device.h"
#include "kitchen/products/product_controller.h"
#include "level/countdown/timer_controller.h"
#include "support/log_guard.h"
#include "telemetry/reported_events.h"
#include "tutorial/lesson_fixture.h"
#include "tutorial/steps/level_steps.h"
#include "tutorial/tutorial_trigger_util.h"

namespace Zestory {
namespace {

using namespace Tutorial;
using D = SvConfigCommon::DeviceTypeID;
using T = TutorialIDType;

// The lesson's data locks the sources when the level starts.
struct BurgerLessonWorld {
    BurgerLessonWorld() { world.manager->AutoLockDevices(true, {}); }
    Testing::LessonWorld world{3, 10301};

    BaseArenaTutorialStep* Running() const {
        return dynamic_cast<BaseArenaTutorialStep*>(world.manager->CurrentTutorialStep());
    }
    std::optional<std::int32_t> Hand() const { return Running() ? Running()->HandDevice() : std::nullopt; }
    bool HandOn(D type) const { return Hand() == world.Mine(type).Uid(); }
    BaseProduct* Held() const { return world.Player().Product(); }
};
struct BurgerLesson : ::testing::Test, BurgerLessonWorld {};

// A lesson's level starts with what the player reaches locked: each box that makes its product from
// nothing, every table and the trash; what works on a product (the cooker, the board), the dirty
// bowls' table and the partner's side stay open.
TEST(LessonLocks, TheLevelLocksThePlayersSourcesTablesAndTrashOnly) {
    struct Case {
        std::uint32_t activity, level;
        D device;
        bool locked;
    };
    const Case cases[] = {
        {3, 10302, D::MeatBox, true},
        {3, 10302, D::BreadBox, true},
        {3, 10302, D::EmptyTable, true},
        {3, 10302, D::TrashBox, true},
        {3, 10302, D::Stand, false},
        {3, 10302, D::CustomerSeat, false},
        {3, 10302, D::TutorialCookerNoWare, false},
        {3, 10304, D::SaladBox, true},
        {3, 10304, D::SlicingTable, false},
        {1, 10103, D::BowlBox, true},
        {1, 10103, D::DirtyBowlTable, false},
        {1, 10103, D::EmptyTable, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + ", device " + std::to_string(int(c.device)));
        Testing::LessonWorld world{c.activity, c.level};
        ASSERT_FALSE(world.Mine(c.device).IsLockedProductAndWare());
        world.manager->AutoLockDevices(true, {});
        EXPECT_EQ(world.Mine(c.device).IsLockedProductAndWare(), c.locked);
        const auto partners = world.level->GetDeviceController()->GetDevices(c.device);
        for (const BaseDevice* device : partners) {
            if (TutorialTriggerUtil::IsPlayerDevice(*world.level, *device)) continue;
            EXPECT_FALSE(device->IsLockedProductAndWare()) << "the partner's";
        }
    }
}

TEST_F(BurgerLesson, TheHandComesFourSecondsIntoEachLineAndStopsTheCountdown) {
    int finished = 0;
    ASSERT_TRUE(world.manager->TryExecuteStep(T::BurgerLevel1CookBurger, [&] { ++finished; }));
    world.Run(3.0);  // "tutorial_burger_start"
    world.Run(3.9);
    EXPECT_TRUE(HandOn(D::MeatBox));
    EXPECT_FALSE(world.level->IsPaused()) << "the line is still being read";
    world.Run(0.2);
    EXPECT_TRUE(world.level->IsPaused());
    // The countdown stands while the hand waits.
    ITimerController& countdown = *world.level->GetTimerController();
    const std::int64_t left = countdown.TimeLeft();
    EXPECT_GT(left, 0);
    world.Run(5);
    EXPECT_EQ(countdown.TimeLeft(), left);
    EXPECT_FALSE(world.Use(D::BreadBox)) << "the bread box is still locked";
    EXPECT_EQ(Held(), nullptr);

    ASSERT_TRUE(world.Use(D::MeatBox));
    EXPECT_FALSE(world.level->IsPaused()) << "the hand went with the meat";
    EXPECT_FALSE(world.Use(D::MeatBox)) << "the box locked again";
    world.Run(4.1);
    EXPECT_TRUE(HandOn(D::TutorialCookerNoWare));
    ASSERT_TRUE(world.level->IsPaused());
    ASSERT_TRUE(world.Use(D::TutorialCookerNoWare));
    EXPECT_FALSE(world.level->IsPaused()) << "the hand went with the meat onto the cooker";
    EXPECT_EQ(finished, 0);
}

// Only meat in the hands answers the first piece: a bun taken from a box opened by other means
// leaves the hand on the meat box.
TEST_F(BurgerLesson, OnlyMeatInTheHandsAnswersTheFirstPiece) {
    Testing::ReportedEventsRecorder recorder;
    ASSERT_TRUE(world.manager->TryExecuteStep(T::BurgerLevel1CookBurger, {}));
    world.Run(3.1);
    world.manager->UnlockDevice(D::BreadBox, true);
    ASSERT_TRUE(world.Use(D::BreadBox));
    world.Run(4.1);
    EXPECT_TRUE(HandOn(D::MeatBox));
    EXPECT_EQ(recorder.reported.Steps(), std::vector<std::string>{"tutorial_burger_lvl1_start"});
}

TEST_F(BurgerLesson, MeatCookerBreadCustomerMoneyThenThePartnerJumpsIn) {
    Testing::ReportedEventsRecorder recorder;
    int finished = 0;
    ASSERT_TRUE(world.manager->TryExecuteStep(T::BurgerLevel1CookBurger, [&] { ++finished; }));
    world.Run(3.1);
    ASSERT_TRUE(world.Use(D::MeatBox));
    ASSERT_TRUE(world.Use(D::TutorialCookerNoWare)) << "the meat goes onto the cooker";
    world.Run(4.1);
    EXPECT_TRUE(HandOn(D::BreadBox));
    ASSERT_TRUE(world.Use(D::BreadBox));
    ASSERT_NE(Held(), nullptr);
    EXPECT_TRUE(world.Mine(D::BreadBox).IsLockedProductAndWare()) << "the bread box locked again";
    // The player waits for the hand on the cooker, and its pause.
    world.Run(4.1);
    EXPECT_TRUE(HandOn(D::TutorialCookerNoWare));
    EXPECT_TRUE(world.level->IsPaused());
    // The patty fries while the player holds the bun; the bun goes onto it.
    ASSERT_TRUE(world.RunUntil(
        [&] { return world.Use(D::TutorialCookerNoWare) && Held() && Held()->GetRecipe() == SvConfigCommon::Burger; },
        30))
        << "a burger in the hands";
    EXPECT_FALSE(world.level->IsPaused()) << "the hand and its pause went with the burger";
    auto* seat = dynamic_cast<CustomerSeatDevice*>(&world.Mine(D::CustomerSeat));
    ASSERT_NE(seat, nullptr);
    world.Run(4.1);
    EXPECT_EQ(Hand(), seat->Uid()) << "the hand on the first seat, for the burger";
    // What the cooker takes from now on is no longer the lesson's.
    world.Mine(D::TutorialCookerNoWare).SetProductEvent.Raise(0, 0);
    world.Run(4.1);
    EXPECT_EQ(Hand(), seat->Uid());
    // A customer sits down and is served.
    ASSERT_TRUE(world.RunUntil([&] { return world.Use(D::CustomerSeat); }, 60)) << "the burger is served";
    ASSERT_TRUE(world.RunUntil([&] { return seat->Ware() != nullptr; }, 30)) << "the customer leaves money";
    world.Run(4.1);
    EXPECT_EQ(Hand(), seat->Uid()) << "the hand on the seat that holds the money";
    ASSERT_TRUE(world.RunUntil([&] { return world.Use(D::CustomerSeat); }, 5)) << "the money is collected";
    EXPECT_EQ(Hand(), std::nullopt) << "the hand went with the money";

    // The partner appears: the level pauses for 5.2 s, then the step is over.
    EXPECT_TRUE(world.level->IsPaused());
    world.Run(5.0);
    EXPECT_EQ(finished, 0);
    world.Run(0.3);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(world.level->IsPaused());
    EXPECT_TRUE(world.manager->IsStepCompleted(T::BurgerLevel1CookBurger));
    EXPECT_EQ(world.manager->CurrentTutorialStep(), nullptr);
    // Each part of the lesson is reported once, as it is done.
    EXPECT_EQ(recorder.reported.Steps(),
              (std::vector<std::string>{"tutorial_burger_lvl1_start", "tutorial_burger_lvl1_substep_1",
                                        "tutorial_burger_lvl1_substep_2", "tutorial_burger_lvl1_substep_3",
                                        "tutorial_burger_lvl1_substep_4", "tutorial_burger_lvl1_substep_5",
                                        "tutorial_burger_lvl1_substep_6", "tutorial_burger_5.1"}));
}

// A player who takes the fried patty back and carries it to the bread box makes the burger in the
// hands: the bread's piece counts as done, the cooker's is skipped and the hand goes to the seat.
TEST_F(BurgerLesson, ABurgerMadeInTheHandsSkipsTheCookersPieceAndPointsAtTheSeat) {
    Testing::ReportedEventsRecorder recorder;
    ASSERT_TRUE(world.manager->TryExecuteStep(T::BurgerLevel1CookBurger, {}));
    world.Run(3.1);
    ASSERT_TRUE(world.Use(D::MeatBox));
    ASSERT_TRUE(world.Use(D::TutorialCookerNoWare));
    ASSERT_TRUE(world.RunUntil([&] { return world.Use(D::TutorialCookerNoWare) && Held(); }, 30))
        << "the fried patty taken back";
    ASSERT_NE(Held()->GetRecipe(), SvConfigCommon::Burger);
    world.Run(4.1);
    EXPECT_TRUE(HandOn(D::BreadBox)) << "a patty in the hands is not yet the bread's piece";
    ASSERT_TRUE(world.Use(D::BreadBox));
    ASSERT_NE(Held(), nullptr);
    ASSERT_EQ(Held()->GetRecipe(), SvConfigCommon::Burger);
    world.Run(4.1);
    EXPECT_EQ(Hand(), world.Mine(D::CustomerSeat).Uid()) << "the hand on the seat, for the burger";
    EXPECT_EQ(recorder.reported.Steps(),
              (std::vector<std::string>{"tutorial_burger_lvl1_start", "tutorial_burger_lvl1_substep_1",
                                        "tutorial_burger_lvl1_substep_2", "tutorial_burger_lvl1_substep_3",
                                        "tutorial_burger_lvl1_substep_4"}));
}

// The steps that ask nothing of the player end by themselves, at once or on the next frame, and
// the tutorial goes on.
TEST(SilentSteps, EndByThemselvesAndLetTheTutorialGoOn) {
    for (const T id : {T::BurgerLevel1BeginningOutro, T::BurgerLevel2CoopBeginning, T::CoinsBoosterPreIntro}) {
        Testing::LessonWorld world{3, 10301};
        int finished = 0;
        ASSERT_TRUE(world.manager->TryExecuteStep(id, [&] { ++finished; })) << int(id);
        world.Run(0.1);
        EXPECT_EQ(finished, 1) << int(id);
        EXPECT_TRUE(world.manager->IsStepCompleted(id)) << int(id);
        EXPECT_EQ(world.manager->CurrentTutorialStep(), nullptr) << int(id);
    }
}

// Either way of leaving: the level released, or the player's exit from it.
TEST(BurgerLessonLeft, LeavingTheLevelDropsTheStepsWaitsWithoutCompletingIt) {
    for (const bool released : {true, false}) {
        BurgerLessonWorld lesson;
        auto& world = lesson.world;
        int finished = 0;
        ASSERT_TRUE(world.manager->TryExecuteStep(T::BurgerLevel1CookBurger, [&] { ++finished; }));
        world.Run(5.0);  // the hand's pause is pending
        BaseArenaTutorialStep* step = lesson.Running();
        ASSERT_NE(step, nullptr);
        ASSERT_TRUE(step->HandDevice().has_value());
        if (released) {
            world.manager->OnGameLevelReleasing(*world.level);
        } else {
            world.manager->OnExitLevel();
        }
        EXPECT_EQ(world.manager->CurrentTutorialStep(), nullptr) << released;
        EXPECT_EQ(step->HandDevice(), std::nullopt) << "the hand went with the level " << released;
        world.Run(10);
        EXPECT_FALSE(world.level->IsPaused()) << "the pending pause died with the level " << released;
        EXPECT_EQ(finished, 0) << released;
        EXPECT_FALSE(world.manager->IsStepCompleted(T::BurgerLevel1CookBurger)) << released;
    }
}

// The instant-fry booster's closing line comes 3 s into the step and is read for 4 s; the step
// ends, reported, with it.
TEST(InstantFryOutro, SaysItsLineAfterThreeSecondsAndEndsWhenItIsRead) {
    Testing::ReportedEventsRecorder recorder;
    Testing::LessonWorld world{3, 10301};
    BoosterInstantFryOutroState step;
    step.Initialize(*world.manager, T::InstantFryBoosterPreOutro);
    int finished = 0;
    step.Execute([&] { ++finished; });
    world.Run(6.9);
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(recorder.reported.Steps().empty());
    world.Run(0.2);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(recorder.reported.Steps(), std::vector<std::string>{"tutorial_booster2_step3"});
}

// The instant-fry booster's first lesson waits for a sausage on one of the player's grills:
// anything else on the grill leaves it waiting; the sausage's line is read for 3 s and the step
// ends, reported, with it.
TEST(InstantFryIntro, WaitsForASausageOnThePlayersGrillThenSaysItsLineAndEnds) {
    Testing::ReportedEventsRecorder recorder;
    Testing::LessonWorld world{31, 30101};
    BoosterInstantFryBeginningState step;
    step.Initialize(*world.manager, T::InstantFryBoosterBeginningIntro);
    int finished = 0;
    step.Execute([&] { ++finished; });
    BaseDevice& grill = world.Mine(D::Grill);
    BaseProduct* bread =
        world.level->GetProductController()->CreateProduct(SvConfigCommon::Bread, 0, INetEntity::NoUid);
    grill.SetWareProductEvent.Raise(grill.Uid(), bread->Uid());
    grill.SetWareProductEvent.Raise(grill.Uid(), INetEntity::NoUid);
    world.Run(5);
    EXPECT_EQ(finished, 0) << "no sausage yet";
    BaseProduct* sausage =
        world.level->GetProductController()->CreateProduct(SvConfigCommon::Sausage, 0, INetEntity::NoUid);
    grill.SetWareProductEvent.Raise(grill.Uid(), sausage->Uid());
    grill.SetWareProductEvent.Raise(grill.Uid(), sausage->Uid());
    world.Run(2.9);
    EXPECT_EQ(finished, 0) << "the line is read";
    world.Run(0.2);
    EXPECT_EQ(finished, 1) << "once, however often the grill tells";
    EXPECT_EQ(recorder.reported.Steps(), std::vector<std::string>{"tutorial_booster2_step1"});
}

// The script read again (a new account, say) forgets the step that ran, and says so.
TEST(BurgerLessonLeft, ReadingTheScriptAgainForgetsTheRunningStep) {
    BurgerLessonWorld lesson;
    auto& manager = *lesson.world.manager;
    ASSERT_TRUE(manager.TryExecuteStep(T::BurgerLevel1CookBurger, {}));
    ASSERT_NE(manager.CurrentTutorialStep(), nullptr);
    std::vector<ITutorialStep*> changes;
    manager.OnTutorialStepChanged.Add(manager, [&](ITutorialStep* step) { changes.push_back(step); });
    manager.Init({});
    EXPECT_EQ(manager.CurrentTutorialStep(), nullptr);
    EXPECT_EQ(changes, std::vector<ITutorialStep*>{nullptr});
}

struct StepBase : ::testing::Test {
    StepBase() { step.Initialize(*world.manager, TutorialIDType::BurgerLevel1CookBurger); }
    Testing::LessonWorld world{3, 10301};
    BurgerLevel1CoopStep step;
};

// A step locks the devices of its level, and opens them all again; with the level gone it touches
// nothing.
TEST_F(StepBase, AStepLocksAndOpensEveryDeviceOfItsLevelAndNothingWithoutOne) {
    const auto& devices = world.level->GetDeviceController()->Devices();
    const auto lockedCount = [&] {
        return std::ranges::count_if(devices, [](const BaseDevice* d) { return d->IsLockedProductAndWare(); });
    };
    step.LockAllDevices();
    for (const D type : {D::MeatBox, D::BreadBox, D::TutorialCookerNoWare, D::TrashBox})
        EXPECT_TRUE(world.Mine(type).IsLockedProductAndWare()) << int(type);
    step.UnlockAllDevices();
    EXPECT_EQ(lockedCount(), 0);
    world.manager->roomLevel = [] { return nullptr; };
    step.LockAllDevices();
    step.UnlockAllDevices();
    world.manager->roomLevel = [this]() -> IGameLevel* { return world.level; };
    EXPECT_EQ(lockedCount(), 0);
}

TEST_F(StepBase, ASecondHandWithPauseReplacesTheFirstSoOneHideLiftsEveryPause) {
    step.ShowHandSingleTap(D::MeatBox, 2, true, 0);
    step.ShowHandSingleTap(D::BreadBox, 2, true, 0);
    world.Run(2.1);
    EXPECT_TRUE(world.level->IsPaused());
    step.HideHand();
    EXPECT_FALSE(world.level->IsPaused()) << "the first pending pause was stopped, not left behind";
    step.ShowHandSingleTap(D::MeatBox, 2, true, 0);
    world.Run(1);
    step.HideHand();
    world.Run(2);
    EXPECT_FALSE(world.level->IsPaused()) << "hidden before its delay: no pause at all";
}

// A scripted piece on a device that the player has none of says its line and waits, with no hand
// and no pause.
TEST_F(StepBase, ASubStepOnADeviceThePlayerLacksShowsNoHand) {
    BaseTutorialSubStepData data;
    data.TargetDevice = D::WaferConeBox;
    data.LocalizationKey = "tutorial_burger_substep_1";
    data.ChefMessageTime = 1;
    data.LevelId = 10301;
    BaseTutorialSubStep piece(data, step, *world.manager);
    piece.Execute();
    world.Run(1.5);
    EXPECT_EQ(step.HandDevice(), std::nullopt);
    EXPECT_FALSE(world.level->IsPaused());
}

TEST_F(StepBase, AHandPointsAtTheDeviceOfItsIndexOrTheLastAndAtSeatsWithACustomer) {
    const auto cookers = world.level->GetDeviceController()->GetDevices(D::TutorialCookerNoWare);
    ASSERT_EQ(cookers.size(), 2u);
    step.ShowHandSingleTap(D::TutorialCookerNoWare, 0, false, 5);
    EXPECT_EQ(step.HandDevice(), cookers.back()->Uid());
    step.ShowHandSingleTap(D::TutorialCookerNoWare, 0, false, 0);
    EXPECT_EQ(step.HandDevice(), cookers.front()->Uid());
    ASSERT_TRUE(world.RunUntil(
        [&] {
            for (auto* seat : world.level->GetDeviceController()->Seats())
                if (seat->GetCustomer()) return true;
            return false;
        },
        30));
    step.ShowHandSingleTap(D::CustomerSeat, 0, false, 3);
    auto* seat = FindEntity<CustomerSeatDevice>(*world.manager, *step.HandDevice());
    ASSERT_NE(seat, nullptr);
    EXPECT_NE(seat->GetCustomer(), nullptr);
}

TEST_F(StepBase, ALineWithNowhereToHangGoesOnAtOnce) {
    int said = 0;
    Testing::ExpectLogError noRecord("Not fount hint level id");
    step.ShowBotMessage(77, "hello", 3, false, [&] { ++said; });
    EXPECT_EQ(said, 1);
    step.ShowBotMessage(10301, "hello", 3, false, [&] { ++said; });
    EXPECT_EQ(said, 1) << "a line with a record takes its time";
    world.Run(3.1);
    EXPECT_EQ(said, 2);
}

TEST_F(StepBase, AChefHeadWithoutMessagesFinishesAndLeavesTheLevelRunning) {
    int finished = 0;
    Testing::ExpectLogError missing("the chef's head has no level or no messages");
    EXPECT_TRUE(world.manager->TryExecuteStep(TutorialIDType::BurgerLevel1BeginningIntro, [&] { ++finished; }));
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(world.level->IsPaused());
    EXPECT_EQ(world.manager->CurrentTutorialStep(), nullptr);
}

// The coins booster's lesson for a player who took no booster into the level: after its two lines
// there is nothing to tap, so it neither pauses the kitchen nor waits, and the seats it kept closed open.
TEST(BoosterLesson, WithNoBoosterToTapTheLessonOpensTheSeatsAndEndsWithoutPausing) {
    Testing::LessonWorld world{3, 10303};
    const auto seats = world.level->GetDeviceController()->Seats();
    ASSERT_GT(seats.size(), 1u);
    world.manager->LockCustomerSeats(true, seats, false);
    int finished = 0;
    ASSERT_TRUE(world.manager->TryExecuteStep(T::CoinsBoosterUsage, [&] { ++finished; }));
    world.Run(10);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(world.level->IsPaused());
    EXPECT_TRUE(world.manager->IsStepCompleted(T::CoinsBoosterUsage));
    for (const CustomerSeatDevice* seat : seats) EXPECT_FALSE(seat->IsLockedForCustomer);
}

// The drinks lesson: cola to the centre table, the partner's juice from the other centre table to
// the customer who ordered it.
struct DrinksLesson : ::testing::Test {
    Testing::LessonWorld world{3, 10302};
    int finished = 0;

    BaseArenaTutorialStep* Running() const {
        return dynamic_cast<BaseArenaTutorialStep*>(world.manager->CurrentTutorialStep());
    }
    BaseDevice& At(int x, int y) const {
        for (BaseDevice* device : world.level->GetDeviceController()->Devices())
            if (device->GetCell() && device->GetCell()->coord.x == x && device->GetCell()->coord.y == y) return *device;
        throw std::runtime_error("no device there");
    }
    bool UseAt(int x, int y) {
        world.Player().SetTargetDevice(&At(x, y));
        return world.Player().InteractWithDevice(world.level->Time());
    }
    // Cola taken and set down; the partner's juice waits on the other centre table.
    void JuiceOnItsTable() {
        ASSERT_TRUE(world.manager->TryExecuteStep(T::BurgerLevel2, [this] { ++finished; }));
        world.Run(3.1);
        ASSERT_TRUE(world.Use(D::ColaMachine));
        ASSERT_TRUE(UseAt(3, 3)) << "the cola goes onto the first centre table";
        ASSERT_TRUE(world.RunUntil([&] { return At(3, 6).Product() != nullptr; }, 60)) << "the partner's juice";
        world.Run(4.1);
        EXPECT_EQ(Running()->HandDevice(), At(3, 6).Uid());
    }
};

// The partner's cook stands while the player takes the cola and sets it down, makes his juice in
// the meantime, and stands again once his juice is on its table.
TEST_F(DrinksLesson, ThePartnerStandsWhileTheColaIsTakenAndAfterHisJuice) {
    BaseCharacter& partner = *world.level->GetCharacterController()->GetPartner();
    const auto* bot = dynamic_cast<const Characters::BotControlPlayerModule*>(partner.BotModule.get());
    ASSERT_NE(bot, nullptr);
    ASSERT_FALSE(bot->IsPaused());
    ASSERT_TRUE(world.manager->TryExecuteStep(T::BurgerLevel2, {}));
    EXPECT_TRUE(bot->IsPaused()) << "the cola is the player's to take";
    world.Run(3.1);
    ASSERT_TRUE(world.RunUntil([&] { return world.level->IsPaused(); }, 10))
        << "the hand on the cola machine holds the kitchen once shown";
    ASSERT_TRUE(world.Use(D::ColaMachine));
    EXPECT_TRUE(bot->IsPaused());
    EXPECT_FALSE(world.level->IsPaused()) << "the machine's hand and its pause went with the cola";
    ASSERT_TRUE(UseAt(3, 3)) << "the cola goes onto the first centre table";
    EXPECT_FALSE(bot->IsPaused()) << "the partner makes his juice";
    ASSERT_TRUE(world.RunUntil([&] { return At(3, 6).Product() != nullptr; }, 60));
    EXPECT_TRUE(bot->IsPaused()) << "the juice waits for the player";
}

TEST_F(DrinksLesson, AStepLocksEveryDeviceOfThePlayersHalfAndUnlocksThemAtOnce) {
    ASSERT_TRUE(world.manager->TryExecuteStep(T::BurgerLevel2, [this] { ++finished; }));
    const auto locked = [](const BaseDevice* device) {
        return device->IsLockedMix() && device->IsLockedSwap() && device->IsLockedProductAndWare();
    };
    std::vector<BaseDevice*> own, partners;
    for (BaseDevice* device : world.level->GetDeviceController()->Devices())
        (IsPlayerDevice(*world.manager, *device) ? own : partners).push_back(device);
    ASSERT_GT(own.size(), 5u);
    ASSERT_FALSE(partners.empty());
    Running()->LockAllDevices();
    EXPECT_TRUE(std::ranges::all_of(own, locked));
    EXPECT_TRUE(std::ranges::none_of(partners, locked)) << "the partner's half stays free";
    Running()->UnlockAllDevices();
    EXPECT_TRUE(std::ranges::none_of(own, locked));
}

// The drinks lesson's opening closes the player's sources and every table, opens the cola machine
// and ends at once.
TEST_F(DrinksLesson, TheOpeningLeavesOnlyTheColaMachineOpen) {
    for (BaseDevice* table : world.level->GetDeviceController()->GetDevices(D::EmptyTable))
        ASSERT_FALSE(table->IsLockedProductAndWare());
    ASSERT_TRUE(world.manager->TryExecuteStep(T::BurgerLevel2CoopBeginning, [this] { ++finished; }));
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(world.manager->IsStepCompleted(T::BurgerLevel2CoopBeginning));
    for (BaseDevice* table : world.level->GetDeviceController()->GetDevices(D::EmptyTable))
        EXPECT_TRUE(table->IsLockedProductAndWare()) << table->GetCell()->coord.ToString();
    EXPECT_TRUE(world.Mine(D::MeatBox).IsLockedProductAndWare()) << "a source";
    EXPECT_FALSE(world.Mine(D::ColaMachine).IsLockedProductAndWare());
}

// A device unlocked alone, or with every device of its type, takes products, mixes and swaps again.
TEST_F(DrinksLesson, AnUnlockedDeviceIsFreeOfEveryLock) {
    const auto locked = [](const BaseDevice& device) {
        return std::vector{device.IsLockedMix(), device.IsLockedSwap(), device.IsLockedProductAndWare()};
    };
    const std::vector all{true, true, true}, none{false, false, false};
    BaseDevice& table = At(3, 3);
    world.manager->LockDevice(table);
    ASSERT_EQ(locked(table), all);
    world.manager->UnlockDevice(table, false);
    EXPECT_EQ(locked(table), none) << "alone";
    world.manager->LockDevice(table);
    world.manager->UnlockDevice(table.Type(), false);
    EXPECT_EQ(locked(table), none) << "by its type";
}

TEST_F(DrinksLesson, TheTakenJuicePointsAtTheSeatWhoseCustomerOrderedIt) {
    JuiceOnItsTable();
    if (HasFatalFailure()) return;
    auto* step = dynamic_cast<BurgerLevel2CoopStep*>(Running());
    ASSERT_NE(step, nullptr);
    ASSERT_TRUE(world.RunUntil([&] { return step->FindSeatWithDrink(SvConfigCommon::JuiceRecipe) != nullptr; }, 60));
    const CustomerSeatDevice* seat = step->FindSeatWithDrink(SvConfigCommon::JuiceRecipe);
    ASSERT_TRUE(UseAt(3, 6)) << "the juice is taken";
    world.Run(4.1);
    EXPECT_EQ(step->HandDevice(), seat->Uid());
}

// The lesson keeps every seat but the player's first closed, as its level asks, so that the juice
// goes to a guest of the player's; once the juice is served the partner's seats take guests too.
TEST_F(DrinksLesson, ServingTheJuiceOpensEverySeatToGuests) {
    Testing::ReportedEventsRecorder recorder;
    world.manager->LockAllSeatsExcept({0});
    JuiceOnItsTable();
    if (HasFatalFailure()) return;
    auto* step = dynamic_cast<BurgerLevel2CoopStep*>(Running());
    ASSERT_NE(step, nullptr);
    ASSERT_TRUE(world.RunUntil([&] { return step->FindSeatWithDrink(SvConfigCommon::JuiceRecipe) != nullptr; }, 60));
    CustomerSeatDevice* seat = step->FindSeatWithDrink(SvConfigCommon::JuiceRecipe);
    ASSERT_TRUE(UseAt(3, 6)) << "the juice is taken";
    world.Player().SetTargetDevice(seat);
    ASSERT_TRUE(world.Player().InteractWithDevice(world.level->Time())) << "the juice is served";
    ASSERT_TRUE(world.RunUntil([&] { return finished == 1; }, 10));
    EXPECT_EQ(recorder.reported.Steps(),
              (std::vector<std::string>{"tutorial_burger_6_1", "tutorial_burger_6_2", "tutorial_burger_6_3",
                                        "tutorial_burger_6_4", "tutorial_burger_6_5", "tutorial_burger_6_6"}));
    const auto seats = world.level->GetDeviceController()->Seats();
    for (const CustomerSeatDevice* each : seats) EXPECT_FALSE(each->IsLockedForCustomer);
    const auto partnersGuest = [&] {
        return std::ranges::any_of(seats, [&](const CustomerSeatDevice* each) {
            return each->GetCustomer() && !IsPlayerDevice(*world.manager, *each);
        });
    };
    EXPECT_TRUE(world.RunUntil(partnersGuest, 30)) << "a guest sits down on the partner's side";
}

// Each piece of the lesson goes on only at a successful use of its own device: a tap that failed on
// it, or a use of any other device, leaves the lesson where it stands.
TEST_F(DrinksLesson, EachPieceGoesOnOnlyAtASuccessfulUseOfItsOwnDevice) {
    Testing::ReportedEventsRecorder recorder;
    const std::vector<std::string> pieces{"tutorial_burger_6_1", "tutorial_burger_6_2", "tutorial_burger_6_3",
                                          "tutorial_burger_6_4", "tutorial_burger_6_5"};
    const auto reported = [&](std::size_t count) {
        return std::vector<std::string>(pieces.begin(), pieces.begin() + std::ptrdiff_t(count));
    };
    const std::int32_t cola = world.Mine(D::ColaMachine).Uid(), table = At(3, 3).Uid(),
                       seat = world.Mine(D::CustomerSeat).Uid();
    const auto offTarget = [&](std::initializer_list<std::pair<std::int32_t, bool>> uses, std::size_t count,
                               const char* piece) {
        for (const auto& [uid, success] : uses) {
            world.Player().InteractWithDeviceEvent.Raise(uid, success, 0);
            EXPECT_EQ(recorder.reported.Steps(), reported(count))
                << piece << ": device " << uid << " success " << success;
        }
    };
    ASSERT_TRUE(world.manager->TryExecuteStep(T::BurgerLevel2, [this] { ++finished; }));
    world.Run(3.1);
    offTarget({{cola, false}, {table, true}, {seat, true}, {INetEntity::NoUid, true}}, 0, "take the cola");
    ASSERT_TRUE(world.Use(D::ColaMachine));
    ASSERT_EQ(recorder.reported.Steps(), reported(1));
    offTarget({{table, false}, {cola, true}, {seat, true}, {INetEntity::NoUid, true}}, 1, "set the cola down");
    ASSERT_TRUE(UseAt(3, 3));
    ASSERT_EQ(recorder.reported.Steps(), reported(2));
    ASSERT_NE(At(3, 3).Product(), nullptr);
    for (const std::int32_t other : {At(3, 3).Product()->Uid(), INetEntity::NoUid}) {
        At(3, 6).SetProductEvent.Raise(At(3, 6).Uid(), other);
        EXPECT_EQ(recorder.reported.Steps(), reported(2)) << "only a juice is the partner's piece, not " << other;
    }
    ASSERT_TRUE(world.RunUntil([&] { return At(3, 6).Product() != nullptr; }, 60)) << "the partner's juice";
    ASSERT_EQ(recorder.reported.Steps(), reported(3));
    offTarget({{At(3, 6).Uid(), false}, {cola, true}, {seat, true}, {INetEntity::NoUid, true}}, 3, "take the juice");
    ASSERT_TRUE(UseAt(3, 6));
    ASSERT_EQ(recorder.reported.Steps(), reported(4));
    ASSERT_NE(world.Player().Product(), nullptr);
    At(3, 6).SetProductEvent.Raise(At(3, 6).Uid(), world.Player().Product()->Uid());
    EXPECT_EQ(recorder.reported.Steps(), reported(4)) << "a juice on that table again is no longer the lesson's";
    offTarget({{seat, false}, {table, true}, {cola, true}, {INetEntity::NoUid, true}}, 4, "serve the juice");
    const auto* bot = dynamic_cast<const Characters::BotControlPlayerModule*>(
        world.level->GetCharacterController()->GetPartner()->BotModule.get());
    ASSERT_NE(bot, nullptr);
    EXPECT_TRUE(bot->IsPaused()) << "the partner waits while the juice is served";
    world.Player().InteractWithDeviceEvent.Raise(seat, true, 0);
    EXPECT_EQ(recorder.reported.Steps(), reported(5));
    EXPECT_FALSE(bot->IsPaused()) << "and cooks again once it is";
    world.Player().InteractWithDeviceEvent.Raise(seat, true, 0);
    EXPECT_EQ(recorder.reported.Steps(), reported(5)) << "a second serving is no longer the lesson's";
}

TEST_F(DrinksLesson, WithNobodyWaitingForTheJuiceNoHandShowsAndTheStepWaitsForAServing) {
    JuiceOnItsTable();
    if (HasFatalFailure()) return;
    // Nobody on the player's side waits for juice any more.
    for (CustomerSeatDevice* seat : world.level->GetDeviceController()->Seats())
        if (Customer* customer = seat->GetCustomer()) customer->SetExitSeatMoving(world.level->Time());
    world.Run(10);
    auto* step = dynamic_cast<BurgerLevel2CoopStep*>(Running());
    ASSERT_NE(step, nullptr);
    ASSERT_EQ(step->FindSeatWithDrink(SvConfigCommon::JuiceRecipe), nullptr);
    ASSERT_TRUE(UseAt(3, 6)) << "the juice is taken";
    world.Run(10);
    EXPECT_EQ(step->HandDevice(), std::nullopt) << "no seat to point at";
    EXPECT_FALSE(world.level->IsPaused());
    EXPECT_EQ(Running(), step) << "still waiting for a serving";
    EXPECT_EQ(finished, 0);
}

// The salad lesson's hands hold the kitchen still once their line is read, and each lets it go when
// its step is done: the salad taken, then the lettuce put on the board.
TEST(SaladLesson, EachHandLetsTheKitchenGoWhenItsStepIsDone) {
    Testing::ReportedEventsRecorder recorder;
    Testing::LessonWorld world{3, 10304};
    world.manager->AutoLockDevices(true, {});
    ASSERT_TRUE(world.manager->TryExecuteStep(T::BurgerLevel4MixSalad, {}));
    world.Run(8);
    ASSERT_TRUE(world.level->IsPaused()) << "the hand on the salad box waits";
    ASSERT_TRUE(world.Use(D::SaladBox));
    EXPECT_FALSE(world.level->IsPaused()) << "the hand and its pause went with the salad";
    world.Run(8);
    ASSERT_TRUE(world.level->IsPaused()) << "the hand on the board waits";
    ASSERT_TRUE(world.Use(D::SlicingTable));
    EXPECT_FALSE(world.level->IsPaused()) << "the hand and its pause went with the lettuce";
    // A second salad taken later is no longer the first sub-step's.
    world.manager->UnlockDevice(D::SaladBox, true);
    ASSERT_TRUE(world.Use(D::SaladBox));
    EXPECT_EQ(std::ranges::count(recorder.reported.Steps(), "tutorial_salad_substep_1"), 1);
}

// The salad lesson followed as its hints say: a lettuce chopped on the board, then a burger made and
// the chopped salad added to it at the board.
TEST(SaladLesson, TheBurgerTakesTheChoppedSaladAtTheBoardAndTheLessonEnds) {
    Testing::ReportedEventsRecorder recorder;
    Testing::LessonWorld world{3, 10304};
    world.manager->AutoLockDevices(true, {});
    int finished = 0;
    const BaseDevice& saladBox = world.Mine(D::SaladBox);
    ASSERT_TRUE(saladBox.IsLockedProductAndWare()) << "the lesson's data locks its sources";
    ASSERT_TRUE(world.manager->TryExecuteStep(T::BurgerLevel4MixSalad, [&] { ++finished; }));
    EXPECT_FALSE(saladBox.IsLockedProductAndWare()) << "the first sub-step opens the salad box";
    world.Run(3.1);
    ASSERT_TRUE(world.Use(D::SaladBox));
    ASSERT_TRUE(world.Use(D::SlicingTable)) << "the lettuce goes onto the board";
    const auto sliced = [&] {
        const auto* board = dynamic_cast<const SlicingTableDevice*>(&world.Mine(D::SlicingTable));
        return board && board->SlicingState() == SlicingTableDevice::StateType::SlicingFull;
    };
    ASSERT_TRUE(world.RunUntil(
        [&] {
            world.Use(D::SlicingTable);
            return sliced();
        },
        30))
        << "chopped";
    // The chopped salad telling its progress again is no news.
    BaseProduct* chopped = world.Mine(D::SlicingTable).Product();
    ASSERT_NE(chopped, nullptr);
    chopped->ProgressEvent.Raise(ProgressType::Numeric, 1.0f);
    world.Run(4.1);
    ASSERT_TRUE(world.Use(D::MeatBox));
    ASSERT_TRUE(world.Use(D::CookerNoWare));
    ASSERT_TRUE(world.Use(D::BreadBox));
    ASSERT_TRUE(world.RunUntil(
        [&] {
            world.Use(D::CookerNoWare);
            return world.Player().Product() && world.Player().Product()->GetRecipe() == SvConfigCommon::Burger;
        },
        30))
        << "a burger in the hands";
    ASSERT_FALSE(recorder.reported.Steps().empty());
    EXPECT_EQ(recorder.reported.Steps().back(), "tutorial_salad_substep_3") << "a burger without salad ends nothing";
    ASSERT_TRUE(world.Use(D::SlicingTable)) << "the chopped salad goes onto the burger";
    ASSERT_NE(world.Player().Product(), nullptr);
    EXPECT_EQ(world.Player().Product()->GetRecipe(), SvConfigCommon::BurgerSalad);
    world.Run(10);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(
        recorder.reported.Steps(),
        (std::vector<std::string>{"tutorial_salad_substep_1", "tutorial_salad_substep_2", "tutorial_salad_substep_3",
                                  "tutorial_salad_substep_4", "tutorial_salad_finish"}));
}

}  // namespace
}  // namespace Zestory

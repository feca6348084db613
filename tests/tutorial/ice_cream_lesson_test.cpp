#include <gtest/gtest.h>

#include <set>

#include "core/game_state.h"
#include "devtools/drive/game_hooks.h"
#include "engine/assets/resources.h"
#include "kitchen/products/product_controller.h"
#include "support/source_tree.h"
#include "telemetry/reported_events.h"
#include "tutorial/lesson_fixture.h"
#include "tutorial/steps/level_steps.h"

namespace Zestory {
namespace {

using namespace Tutorial;
using D = SvConfigCommon::DeviceTypeID;
using T = TutorialIDType;

// The first ice-cream lesson with its sources locked, as its data locks them when it loads.
struct FirstIceCreamLesson : ::testing::Test {
    void TestBody() override {}
    FirstIceCreamLesson() { world.manager->AutoLockDevices(true, {}); }
    Testing::LessonWorld world{1, 10102};

    BaseArenaTutorialStep* Running() const {
        return dynamic_cast<BaseArenaTutorialStep*>(world.manager->CurrentTutorialStep());
    }
    bool HandOn(D type) const { return Running() && Running()->HandDevice() == world.Mine(type).Uid(); }
    bool Locked(D type) const { return world.Mine(type).IsLockedProductAndWare(); }
    // Whether a guest at one of the seats waits for the caramel cone.
    bool CaramelWaited() const {
        for (CustomerSeatDevice* seat : world.level->GetDeviceController()->Seats()) {
            const Customer* guest = seat->GetCustomer();
            const auto* recipes = seat->GetCustomerRecipes();
            if (guest && guest->IsWaitingOrder() && recipes && std::ranges::any_of(*recipes, [](const auto& recipe) {
                    return recipe.typeid_() == SvConfigCommon::PistachioIceCreamWaferConeWithCaramel;
                }))
                return true;
        }
        return false;
    }
    // Waits for the hand on the device, then taps it as the hand asks.
    bool FollowTheHandTo(D type) {
        return world.RunUntil([&] { return HandOn(type); }, 30) && world.Use(type);
    }
    // Waits until the hand on the device holds the kitchen still, then taps it: the hand's pause
    // must go with the tap.
    bool FollowTheHandOnceItHolds(D type) {
        return world.RunUntil([&] { return HandOn(type) && world.level->IsPaused(); }, 30) && world.Use(type) &&
               !world.level->IsPaused();
    }
};

TEST_F(FirstIceCreamLesson, TheCaramelStepEndsOnlyWithTheConeInTheChefsHands) {
    Testing::ReportedEventsRecorder recorder;
    int finished = 0;
    world.manager->LockDevice(world.Mine(D::CaramelToppingDispenser));  // as the first lesson left it
    ASSERT_TRUE(Locked(D::CaramelToppingDispenser));
    ASSERT_TRUE(world.manager->TryExecuteStep(T::IceCreamLevel1Topping, [&] { ++finished; }));
    EXPECT_FALSE(Locked(D::CaramelToppingDispenser)) << "the lesson opens what the sources' locks leave";
    EXPECT_TRUE(Locked(D::WaferConeBox)) << "and closes the sources";
    // It begins only once a guest of the player's waits for the caramel cone.
    ASSERT_TRUE(world.RunUntil([&] { return !recorder.reported.Steps().empty(); }, 60));
    EXPECT_TRUE(CaramelWaited());
    ASSERT_TRUE(FollowTheHandOnceItHolds(D::WaferConeBox)) << "the guest with the caramel order came";
    EXPECT_TRUE(Locked(D::WaferConeBox)) << "each box closes again once its part is taken";
    ASSERT_TRUE(FollowTheHandOnceItHolds(D::PistachioIceCreamBox));
    EXPECT_TRUE(Locked(D::PistachioIceCreamBox));
    ASSERT_TRUE(FollowTheHandOnceItHolds(D::CaramelToppingDispenser)) << "the cone goes under the pump";
    EXPECT_EQ(world.Player().Product(), nullptr);
    world.Run(2.5);  // the caramel runs
    EXPECT_EQ(finished, 0) << "the cone still stands under the pump";
    ASSERT_TRUE(FollowTheHandOnceItHolds(D::CaramelToppingDispenser)) << "the hand asks for the cone back";
    ASSERT_NE(world.Player().Product(), nullptr);
    EXPECT_EQ(world.Player().Product()->GetRecipe(), SvConfigCommon::PistachioIceCreamWaferConeWithCaramel);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(world.level->IsPaused()) << "the hand went with the cone";
    EXPECT_EQ(recorder.reported.Steps(),
              (std::vector<std::string>{"tutorial_icecream_step18_1", "tutorial_icecream_step18_2",
                                        "tutorial_icecream_step18_3", "tutorial_icecream_step18_4",
                                        "tutorial_icecream_step18_5"}));
}

// A caramel guest already waiting for a chef with empty hands begins the lesson at once.
TEST_F(FirstIceCreamLesson, ACaramelGuestWaitingForEmptyHandsBeginsTheStepAtOnce) {
    ASSERT_TRUE(world.RunUntil([&] { return CaramelWaited(); }, 60));
    ASSERT_EQ(world.Player().Product(), nullptr);
    Testing::ReportedEventsRecorder recorder;
    ASSERT_TRUE(world.manager->TryExecuteStep(T::IceCreamLevel1Topping, {}));
    EXPECT_EQ(recorder.reported.Steps(), std::vector<std::string>{"tutorial_icecream_step18_1"});
    EXPECT_TRUE(FollowTheHandOnceItHolds(D::WaferConeBox));
}

// A caramel guest waiting is not enough while the chef's hands are full, whether the guest came
// before the lesson or during it: the lesson begins once they are empty.
TEST(FirstIceCreamLessonHands, TheCaramelStepWaitsForTheChefsHandsToBeEmpty) {
    for (const bool guestFirst : {true, false}) {
        SCOPED_TRACE(guestFirst ? "the guest came first" : "the lesson came first");
        FirstIceCreamLesson lesson;
        auto& world = lesson.world;
        if (guestFirst) {
            ASSERT_TRUE(world.RunUntil([&] { return lesson.CaramelWaited(); }, 60));
        }
        Testing::ReportedEventsRecorder recorder;
        world.Player().SetProduct(
            world.level->GetProductController()->CreateProduct(SvConfigCommon::Cola, 0, INetEntity::NoUid));
        ASSERT_NE(world.Player().Product(), nullptr);
        ASSERT_TRUE(world.manager->TryExecuteStep(T::IceCreamLevel1Topping, {}));
        ASSERT_TRUE(world.RunUntil([&] { return lesson.CaramelWaited(); }, 60));
        world.Run(5);
        EXPECT_TRUE(recorder.reported.Steps().empty());
        EXPECT_FALSE(lesson.HandOn(D::WaferConeBox));
        world.Player().DestroyProduct();
        ASSERT_TRUE(world.RunUntil([&] { return lesson.HandOn(D::WaferConeBox); }, 10));
        EXPECT_EQ(recorder.reported.Steps(), std::vector<std::string>{"tutorial_icecream_step18_1"});
    }
}

// The chef's line comes first: the hand that follows it holds the kitchen still only a second
// after the line has had its three seconds, so that the player reads it while the kitchen runs
// (the first burger lesson's hand is held to the same in its own test).
TEST(LessonHand, HoldsTheKitchenOnlyASecondAfterTheChefsLine) {
    struct Case {
        std::uint32_t activity, level;
        T step;
        D device;
    };
    for (const Case c :
         {Case{1, 10102, T::IceCreamLevel1, D::WaferConeBox}, Case{1, 10102, T::IceCreamLevel1Topping, D::WaferConeBox},
          Case{1, 10103, T::IceCreamLevel2, D::BowlBox}, Case{3, 10302, T::BurgerLevel2, D::ColaMachine},
          Case{3, 10304, T::BurgerLevel4MixSalad, D::SaladBox}}) {
        Testing::LessonWorld world{c.activity, c.level};
        world.manager->AutoLockDevices(true, {});
        ASSERT_TRUE(world.manager->TryExecuteStep(c.step, {}));
        const auto handOn = [&] {
            auto* step = dynamic_cast<BaseArenaTutorialStep*>(world.manager->CurrentTutorialStep());
            return step && step->HandDevice() == world.Mine(c.device).Uid();
        };
        ASSERT_TRUE(world.RunUntil(handOn, 30)) << c.level;
        world.Run(3.5);
        EXPECT_FALSE(world.level->IsPaused()) << "the line is still read; level " << c.level;
        world.Run(1);
        EXPECT_TRUE(world.level->IsPaused()) << "level " << c.level;
    }
}

// A hand asked for by kind points at the device of that kind at the index asked, or at the last one
// for an index past the end.
TEST(LessonHand, AHandByKindPointsAtTheDeviceAtItsIndex) {
    Testing::LessonWorld world{1, 10102};
    ASSERT_TRUE(world.manager->TryExecuteStep(T::IceCreamLevel1, {}));
    auto& step = dynamic_cast<BaseArenaTutorialStep&>(*world.manager->CurrentTutorialStep());
    const auto tables = world.level->GetDeviceController()->GetDevices(D::EmptyTable);
    ASSERT_GE(tables.size(), 2u);
    step.ShowHandSingleTap(D::EmptyTable, 0, false, 0);
    EXPECT_EQ(step.HandDevice(), tables[0]->Uid());
    step.ShowHandSingleTap(D::EmptyTable, 0, false, 1);
    EXPECT_EQ(step.HandDevice(), tables[1]->Uid());
    step.ShowHandSingleTap(D::EmptyTable, 0, false, 99);
    EXPECT_EQ(step.HandDevice(), tables.back()->Uid());
}

// The first cone: the hand goes from the cone box to the ice cream, then to the player's first
// seat; once the cone is served it stays on that seat for the money, whose taking ends the lesson.
TEST_F(FirstIceCreamLesson, TheHandLeadsFromTheConeToTheFirstSeatAndStaysThereForTheMoney) {
    Testing::ReportedEventsRecorder recorder;
    int finished = 0;
    ASSERT_TRUE(world.manager->TryExecuteStep(T::IceCreamLevel1, [&] { ++finished; }));
    ASSERT_TRUE(FollowTheHandOnceItHolds(D::WaferConeBox));
    EXPECT_TRUE(Locked(D::WaferConeBox)) << "each box closes again once its part is taken";
    ASSERT_TRUE(FollowTheHandOnceItHolds(D::VanillaIceCreamBox));
    EXPECT_TRUE(Locked(D::VanillaIceCreamBox));
    EXPECT_TRUE(Locked(D::CaramelToppingDispenser)) << "the caramel is the next lesson's";
    ASSERT_TRUE(world.RunUntil([&] { return HandOn(D::CustomerSeat) && world.level->IsPaused(); }, 30))
        << "the hand on the first seat holds the kitchen still";
    BaseDevice& seat = world.Mine(D::CustomerSeat);
    BaseCharacter& player = world.Player();
    ASSERT_TRUE(world.RunUntil(
        [&] {
            player.SetTargetDevice(&seat);
            return player.InteractWithDevice(world.level->Time());
        },
        60))
        << "the cone served";
    EXPECT_FALSE(world.level->IsPaused()) << "the hand's pause went with the serve";
    ASSERT_TRUE(world.RunUntil([&] { return seat.Ware() != nullptr; }, 60)) << "the guest pays";
    world.Run(0.1);
    EXPECT_TRUE(HandOn(D::CustomerSeat)) << "the hand stays there for the money";
    EXPECT_EQ(finished, 0);
    ASSERT_TRUE(FollowTheHandOnceItHolds(D::CustomerSeat)) << "the money taken";
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(Running() && Running()->HandDevice()) << "the hand went with the lesson";
    EXPECT_TRUE(world.manager->IsStepCompleted(T::IceCreamLevel1));
    EXPECT_FALSE(world.level->IsPaused());
    EXPECT_EQ(recorder.reported.Steps(),
              (std::vector<std::string>{"tutorial_icecream_step17_1", "tutorial_icecream_step17_2",
                                        "tutorial_icecream_step17_3", "tutorial_icecream_step17_4",
                                        "tutorial_icecream_step17_5"}));
}

// A script waits on a running step only inside a level: in the lobby a step may wait on a window
// that the script itself fills in.
TEST_F(FirstIceCreamLesson, AScriptWaitsOnARunningStepOnlyInsideALevel) {
    ASSERT_TRUE(Drive::GameHooks::tutorialBusy);
    Game::State().SetGameState(GameState::Arena);
    EXPECT_FALSE(Drive::GameHooks::tutorialBusy()) << "no step runs";
    ASSERT_TRUE(world.manager->TryExecuteStep(T::IceCreamLevel1, {}));
    EXPECT_TRUE(Drive::GameHooks::tutorialBusy());
    Game::State().SetGameState(GameState::Lobby);
    EXPECT_FALSE(Drive::GameHooks::tutorialBusy()) << "in the lobby";
}

// Each cook's seats lock by its id, those that the other cook reaches too left open.
TEST_F(FirstIceCreamLesson, SeatsThatOnlyAHiddenPartnerReachesStayClosedWhenAStepOpensEverySeat) {
    const auto& seats = world.level->GetDeviceController()->Seats();
    auto& characters = *world.level->GetCharacterController();
    const std::uint32_t partner = characters.GetPartner()->Id();
    const auto partnerOnly = [&](const CustomerSeatDevice* seat) {
        return !characters.IsCellAvailable(world.Player().Id(), *seat->GetCell()) &&
               characters.IsCellAvailable(partner, *seat->GetCell());
    };
    ASSERT_TRUE(std::ranges::any_of(seats, partnerOnly));
    ASSERT_TRUE(std::ranges::any_of(seats, [&](auto* seat) { return !partnerOnly(seat); }));
    world.manager->LockCustomerSeats(partner, true);  // the partner is hidden
    world.manager->LockCustomerSeats(false, seats, false);
    for (const CustomerSeatDevice* seat : seats)
        EXPECT_EQ(seat->IsLockedForCustomer, partnerOnly(seat)) << "seat at x " << seat->GetCell()->coord.x;
    world.manager->LockCustomerSeats(partner, false);  // the partner shows itself
    for (const CustomerSeatDevice* seat : seats) EXPECT_FALSE(seat->IsLockedForCustomer);

    // By the player's id, the seats that only the player reaches lock, and none of the partner's.
    const std::uint32_t me = world.Player().Id();
    ASSERT_EQ(world.manager->PlayerCharacterId(), me);
    const auto mineOnly = [&](const CustomerSeatDevice* seat) {
        return characters.IsCellAvailable(me, *seat->GetCell()) &&
               !characters.IsCellAvailable(partner, *seat->GetCell());
    };
    ASSERT_TRUE(std::ranges::any_of(seats, mineOnly));
    world.manager->LockCustomerSeats(me, true);
    for (const CustomerSeatDevice* seat : seats)
        EXPECT_EQ(seat->IsLockedForCustomer, mineOnly(seat)) << "seat at x " << seat->GetCell()->coord.x;
    world.manager->LockCustomerSeats(me, false);
    for (const CustomerSeatDevice* seat : seats) EXPECT_FALSE(seat->IsLockedForCustomer);
}

// The second lesson: after the chef's word the hand leads from the bowl through both flavours to
// the seat, and once the guest has eaten, to the dirty bowl left on its table and into the
// dishwasher, where the lesson ends and the tutorial goes on.
TEST(SecondIceCreamLesson, TheHandLeadsFromTheBowlThroughBothFlavoursToTheSeatThenToTheDirtyBowl) {
    Testing::ReportedEventsRecorder recorder;
    Testing::LessonWorld world{1, 10103};
    world.manager->AutoLockDevices(true, {});
    int finished = 0;
    ASSERT_TRUE(world.manager->TryExecuteStep(T::IceCreamLevel2, [&] { ++finished; }));
    const auto handOn = [&](D type) {
        auto* step = dynamic_cast<BaseArenaTutorialStep*>(world.manager->CurrentTutorialStep());
        return step && step->HandDevice() == world.Mine(type).Uid();
    };
    // Each hand holds the kitchen still once the chef's line has been read; the tap lets it go.
    const auto follow = [&](D type) {
        return world.RunUntil([&] { return handOn(type) && world.level->IsPaused(); }, 30) && world.Use(type) &&
               !world.level->IsPaused();
    };
    // The seat that the hand points at, if it points at one.
    const auto seatInHand = [&]() -> CustomerSeatDevice* {
        auto* step = dynamic_cast<BaseArenaTutorialStep*>(world.manager->CurrentTutorialStep());
        if (!step || !step->HandDevice()) return nullptr;
        for (CustomerSeatDevice* seat : world.level->GetDeviceController()->Seats())
            if (seat->Uid() == *step->HandDevice()) return seat;
        return nullptr;
    };
    // Each box closes again once its part is taken.
    for (const D box : {D::BowlBox, D::PistachioIceCreamBox, D::VanillaIceCreamBox}) {
        ASSERT_TRUE(follow(box)) << int(box);
        EXPECT_TRUE(world.Mine(box).IsLockedProductAndWare()) << int(box);
    }
    // The hand goes to the first seat; the bowl is served there once its guest sits.
    BaseCharacter& player = world.Player();
    ASSERT_NE(player.Product(), nullptr);
    player.SetProductEvent.Raise(player.Uid(), player.Product()->Uid(), 0);  // the full bowl told again is no news
    ASSERT_TRUE(world.RunUntil([&] { return seatInHand() != nullptr; }, 30));
    CustomerSeatDevice* seat = seatInHand();
    ASSERT_NE(player.Product(), nullptr);
    EXPECT_EQ(player.Product()->GetRecipe(), SvConfigCommon::VanillaPistachioIceMixInBowl);
    ASSERT_TRUE(world.RunUntil(
        [&] {
            player.SetTargetDevice(seat);
            return player.InteractWithDevice(world.level->Time());
        },
        60));
    EXPECT_FALSE(handOn(D::DirtyBowlTable)) << "the guest has not eaten yet";
    EXPECT_TRUE(world.Mine(D::BowlBox).IsLockedProductAndWare()) << "the kitchen waits locked for the dirty bowl";
    ASSERT_TRUE(follow(D::DirtyBowlTable));
    EXPECT_EQ(finished, 0);
    // The table used again while the hand waits on the dishwasher picks up nothing new.
    player.InteractWithDeviceEvent.Raise(world.Mine(D::DirtyBowlTable).Uid(), true, player.Id());
    EXPECT_EQ(recorder.reported.Steps().size(), 6u);
    ASSERT_TRUE(follow(D::DishWasher));
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(world.manager->IsStepCompleted(T::IceCreamLevel2));
    EXPECT_FALSE(world.level->IsPaused());
    EXPECT_EQ(recorder.reported.Steps(),
              (std::vector<std::string>{"tutorial_icecream_step19_1", "tutorial_icecream_step19_2",
                                        "tutorial_icecream_step19_3", "tutorial_icecream_step19_4",
                                        "tutorial_icecream_step19_5", "tutorial_icecream_step20_1",
                                        "tutorial_icecream_step20_2"}))
        << "each part once, as it is done";
    for (const D device :
         {D::BowlBox, D::PistachioIceCreamBox, D::VanillaIceCreamBox, D::DirtyBowlTable, D::DishWasher})
        EXPECT_FALSE(world.Mine(device).IsLockedProductAndWare())
            << "the kitchen is the player's again: " << int(device);

    // The next guest's bowl on the table is no longer the lesson's.
    BaseProduct& next =
        *world.level->GetProductController()->CreateProduct(SvConfigCommon::IceCreamDirtyBowl, 0, INetEntity::NoUid);
    BaseDevice& table = world.Mine(D::DirtyBowlTable);
    table.SetProductEvent.Raise(table.Uid(), next.Uid());
    world.Run(4.1);
    EXPECT_EQ(world.manager->CurrentTutorialStep(), nullptr);
    EXPECT_FALSE(world.level->IsPaused());
    // Nor is the next use of the dishwasher.
    player.InteractWithDeviceEvent.Raise(world.Mine(D::DishWasher).Uid(), true, player.Id());
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(recorder.reported.Steps().size(), 7u);
}

// The fourth lesson's sub-steps each wait for a use of their own device that worked: a failed
// one, or one of another device, leaves the hand where it is.
TEST(FourthIceCreamLesson, EachSubStepWaitsForAWorkingUseOfItsDevice) {
    Testing::LessonWorld world{1, 10105};
    world.manager->AutoLockDevices(true, {});
    ASSERT_TRUE(world.manager->TryExecuteStep(T::IceCreamLevel4, {}));
    const auto handOn = [&](D type) {
        auto* step = dynamic_cast<BaseArenaTutorialStep*>(world.manager->CurrentTutorialStep());
        return step && step->HandDevice() == world.Mine(type).Uid();
    };
    ASSERT_TRUE(world.RunUntil([&] { return handOn(D::PistachioIceCreamBox); }, 30));
    BaseCharacter& player = world.Player();
    const auto used = [&](D type, bool worked) {
        player.InteractWithDeviceEvent.Raise(world.Mine(type).Uid(), worked, player.Id());
        world.Run(4);
    };
    used(D::PistachioIceCreamBox, false);
    EXPECT_TRUE(handOn(D::PistachioIceCreamBox)) << "a use that failed";
    used(D::MilkBox, true);
    EXPECT_TRUE(handOn(D::PistachioIceCreamBox)) << "another device";
    used(D::PistachioIceCreamBox, true);
    EXPECT_TRUE(handOn(D::MilkIceCreamBlender));
}

// The third lesson has no script after the chef's word: its guests come as the level's data has
// them, to both cooks' seats, and the chef's hints watch every order they make.
// Leaving the level in the middle of the fourth lesson leaves its sub-steps deaf: a use of the
// device that the hand was on neither reports nor moves the lesson on.
TEST(FourthIceCreamLesson, LeavingTheLevelLeavesItsSubStepsDeaf) {
    Testing::ReportedEventsRecorder recorder;
    Testing::LessonWorld world{1, 10105};
    world.manager->AutoLockDevices(true, {});
    int finished = 0;
    ASSERT_TRUE(world.manager->TryExecuteStep(T::IceCreamLevel4, [&] { ++finished; }));
    auto* step = dynamic_cast<BaseArenaTutorialStep*>(world.manager->CurrentTutorialStep());
    ASSERT_TRUE(world.RunUntil([&] { return step->HandDevice() == world.Mine(D::PistachioIceCreamBox).Uid(); }, 30));
    world.manager->OnExitLevel();
    BaseCharacter& player = world.Player();
    player.InteractWithDeviceEvent.Raise(world.Mine(D::PistachioIceCreamBox).Uid(), true, player.Id());
    world.Run(5);
    EXPECT_TRUE(recorder.reported.Steps().empty());
    EXPECT_EQ(finished, 0);
}

TEST(ThirdIceCreamLesson, GuestsSitAtEverySeatAndTheHintsWatchEachOfTheirOrders) {
    Testing::LessonWorld world{1, 10104};
    Resources resources(Testing::SourceTree() / "content", world.loop);
    const auto script = resources.Load<TutorialSettingsConfig>(TutorialSettingsConfig::Path);
    ASSERT_NE(script, nullptr);
    *world.settings = *script;
    world.manager->TryLockCustomerSeats(10104);
    const auto& seats = world.level->GetDeviceController()->Seats();
    ASSERT_EQ(seats.size(), 4u);
    std::set<const CustomerSeatDevice*> taken;
    world.RunUntil(
        [&] {
            for (const CustomerSeatDevice* seat : seats)
                if (seat->GetCustomer()) taken.insert(seat);
            return taken.size() == seats.size();
        },
        60);
    for (const CustomerSeatDevice* seat : seats)
        EXPECT_TRUE(taken.contains(seat)) << "no guest sat at x " << seat->GetCell()->coord.x;

    std::set<SvConfigCommon::RecipeTypeID> watched;
    for (const TutorialDefaultHint& hint : script->DefaultStateHints) {
        if (std::ranges::find(hint.ExecuteLevelIds, 10104u) == hint.ExecuteLevelIds.end()) continue;
        for (const auto& trigger : hint.Triggers)
            if (trigger.TriggerType == TutorialTriggerDefaultStateType::ActiveOrders)
                watched.insert(trigger.ActiveOrders.Recipes.begin(), trigger.ActiveOrders.Recipes.end());
    }
    for (const auto& customer : world.level->GetConfig().customers())
        for (const auto recipe : customer.recipes())
            EXPECT_TRUE(watched.contains(SvConfigCommon::RecipeTypeID(recipe))) << "recipe " << int(recipe);
}

// The fourth lesson's hand goes from the pistachio box to the blender, the milk and the blender
// again, each time holding the kitchen only a second after the chef's three-second line, and the
// closing line, with no hand, ends the lesson after its three seconds (what each part opens, closes
// and reports is held by the shown lesson's test).
TEST(FourthIceCreamLesson, EachPartsHandWaitsForItsLineAndTheClosingLineEndsTheLesson) {
    Testing::LessonWorld world{1, 10105};
    world.manager->AutoLockDevices(true, {});
    int finished = 0;
    ASSERT_TRUE(world.manager->TryExecuteStep(T::IceCreamLevel4, [&] { ++finished; }));
    auto* step = dynamic_cast<BaseArenaTutorialStep*>(world.manager->CurrentTutorialStep());
    ASSERT_NE(step, nullptr);
    BaseCharacter& player = world.Player();
    for (const D device : {D::PistachioIceCreamBox, D::MilkIceCreamBlender, D::MilkBox, D::MilkIceCreamBlender}) {
        EXPECT_EQ(step->HandDevice(), world.Mine(device).Uid()) << int(device);
        world.Run(3.9);
        EXPECT_FALSE(world.level->IsPaused()) << "the line is still read: " << int(device);
        world.Run(0.2);
        EXPECT_TRUE(world.level->IsPaused()) << int(device);
        player.InteractWithDeviceEvent.Raise(world.Mine(device).Uid(), true, player.Id());
        EXPECT_FALSE(world.level->IsPaused()) << int(device);
    }
    EXPECT_EQ(step->HandDevice(), std::nullopt) << "the closing line has no hand";
    world.Run(2.9);
    EXPECT_EQ(finished, 0) << "the closing line is still read";
    world.Run(0.2);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(world.manager->IsStepCompleted(T::IceCreamLevel4));
}

}  // namespace
}  // namespace Zestory

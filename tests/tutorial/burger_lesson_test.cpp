#include <gtest/gtest.h>

#include "support/log_guard.h"
#include "tutorial/lesson_fixture.h"
#include "tutorial/steps/level_steps.h"

namespace Zestory {
namespace {

using namespace Tutorial;
using D = SvConfigCommon::DeviceTypeID;
using T = TutorialIDType;

// The lesson's data locks the sources when the level starts.
struct BurgerLesson : ::testing::Test {
    BurgerLesson() { world.manager->AutoLockDevices(true, {}); }
    Testing::LessonWorld world{3, 10301};

    BaseArenaTutorialStep* Running() const {
        return dynamic_cast<BaseArenaTutorialStep*>(world.manager->CurrentTutorialStep());
    }
    std::optional<std::int32_t> Hand() const { return Running() ? Running()->HandDevice() : std::nullopt; }
    bool HandOn(D type) const { return Hand() == world.Mine(type).Uid(); }
    BaseProduct* Held() const { return world.Player().Product(); }
};

TEST_F(BurgerLesson, TheHandComesFourSecondsIntoEachLineAndStopsTheCountdown) {
    int finished = 0;
    ASSERT_TRUE(world.manager->TryExecuteStep(T::BurgerLevel1CookBurger, [&] { ++finished; }));
    world.Run(3.0);  // "tutorial_burger_start"
    world.Run(3.9);
    EXPECT_TRUE(HandOn(D::MeatBox));
    EXPECT_FALSE(world.level->IsPaused()) << "the line is still being read";
    world.Run(0.2);
    EXPECT_TRUE(world.level->IsPaused());
    EXPECT_FALSE(world.Use(D::BreadBox)) << "the bread box is still locked";
    EXPECT_EQ(Held(), nullptr);

    ASSERT_TRUE(world.Use(D::MeatBox));
    EXPECT_FALSE(world.level->IsPaused()) << "the hand went with the meat";
    EXPECT_FALSE(world.Use(D::MeatBox)) << "the box locked again";
    world.Run(4.1);
    EXPECT_TRUE(HandOn(D::TutorialCookerNoWare));
    EXPECT_EQ(finished, 0);
}

TEST_F(BurgerLesson, MeatCookerBreadCustomerMoneyThenThePartnerJumpsIn) {
    int finished = 0;
    ASSERT_TRUE(world.manager->TryExecuteStep(T::BurgerLevel1CookBurger, [&] { ++finished; }));
    world.Run(3.1);
    ASSERT_TRUE(world.Use(D::MeatBox));
    ASSERT_TRUE(world.Use(D::TutorialCookerNoWare)) << "the meat goes onto the cooker";
    world.Run(4.1);
    EXPECT_TRUE(HandOn(D::BreadBox));
    ASSERT_TRUE(world.Use(D::BreadBox));
    ASSERT_NE(Held(), nullptr);
    // The patty fries while the player holds the bun; the bun goes onto it.
    ASSERT_TRUE(world.RunUntil(
        [&] { return world.Use(D::TutorialCookerNoWare) && Held() && Held()->GetRecipe() == SvConfigCommon::Burger; },
        30))
        << "a burger in the hands";
    // A customer sits down and is served.
    ASSERT_TRUE(world.RunUntil([&] { return world.Use(D::CustomerSeat); }, 60)) << "the burger is served";
    auto* seat = dynamic_cast<CustomerSeatDevice*>(&world.Mine(D::CustomerSeat));
    ASSERT_TRUE(world.RunUntil([&] { return seat->Ware() != nullptr; }, 30)) << "the customer leaves money";
    ASSERT_TRUE(world.RunUntil([&] { return world.Use(D::CustomerSeat); }, 5)) << "the money is collected";

    // The partner appears: the level pauses for 5.2 s, then the step is over.
    EXPECT_TRUE(world.level->IsPaused());
    world.Run(5.0);
    EXPECT_EQ(finished, 0);
    world.Run(0.3);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(world.level->IsPaused());
    EXPECT_TRUE(world.manager->IsStepCompleted(T::BurgerLevel1CookBurger));
    EXPECT_EQ(world.manager->CurrentTutorialStep(), nullptr);
}

TEST_F(BurgerLesson, LeavingTheLevelDropsTheStepsWaitsWithoutCompletingIt) {
    int finished = 0;
    ASSERT_TRUE(world.manager->TryExecuteStep(T::BurgerLevel1CookBurger, [&] { ++finished; }));
    world.Run(5.0);  // the hand's pause is pending
    world.manager->OnGameLevelReleasing(*world.level);
    EXPECT_EQ(world.manager->CurrentTutorialStep(), nullptr);
    world.Run(10);
    EXPECT_FALSE(world.level->IsPaused()) << "the pending pause died with the level";
    EXPECT_EQ(finished, 0);
    EXPECT_FALSE(world.manager->IsStepCompleted(T::BurgerLevel1CookBurger));
}

}  // namespace
}  // namespace Zestory

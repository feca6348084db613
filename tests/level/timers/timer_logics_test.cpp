/*
 * Checks what a timer's end does to the game object it belongs to, with levels built for the test
 * instead of a recording logic. A timer is put in the level's bucket, the bucket's time is moved
 * to or past its end, and the object itself is then read: a product's progress, a figure's calls,
 * the cell a cook stands on. Timer and object are tied together by the object's uid alone, so the
 * last test can use a uid that belongs to nothing.
 */
#include "level/timers/timer_logics.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "actors/actors_fixture.h"
#include "actors/characters/base_character.h"
#include "actors/characters/character_controller.h"
#include "kitchen/products/product_controller.h"
#include "level/game_level.h"
#include "level/level_fixture.h"
#include "level/offline/offline_level_builder.h"
#include "support/log_guard.h"

namespace Zestory {
namespace {

using Timers::TimerType;

// The members are destroyed in reverse order, so the builder goes before the world whose context
// the level was built with. The level is a plain pointer that this struct doesn't free.
struct Built {
    Testing::LevelWorld world;
    std::unique_ptr<OfflineLevelBuilder> builder;
    GameLevel* level = nullptr;
    Built() { level = Testing::BuildLevelOne(world.context, builder); }
};

TEST(TimerLogics, TheEndOfCookingAndOverCookingFillsTheProductsProgress) {
    Built b;
    BaseProduct* product = b.level->GetProductController()->CreateProduct(SvConfigCommon::Meat, 0, -1);
    ASSERT_NE(product, nullptr);
    // A value other than 0, so that the 0 read after the timer's end can only come from that end.
    product->SetProgressDebug(5);
    Timers::TimersBucket& bucket = b.level->GetTimersBucket();
    const std::int64_t t = bucket.CurrentTime;
    bucket.Add(product->Uid(), TimerType::ProductProgressNormal, t, t + 100, 0);
    bucket.Update(t + 100);
    EXPECT_EQ(product->Progress(), 1.0f);
    EXPECT_EQ(product->ProgressDebug(), 0);
    bucket.Add(product->Uid(), TimerType::ProductProgressOver, t, t + 200, 0);
    bucket.Update(t + 200);
    EXPECT_EQ(product->OverCookProgress(), 1.0f);
}

// A customer's walk to its seat ends its figure's walk, whether it ran out or was stopped; the
// customer keeps the timer of its state while that runs.
TEST(TimerLogics, ACustomersWalkEndsItsFiguresWalkWhenDoneOrStopped) {
    for (const bool stopped : {false, true}) {
        SCOPED_TRACE(stopped ? "stopped" : "run out");
        Testing::ActorsLevel l;
        l.Start("Customers { ID: 1 CustomerTypeID: 1 Recipes: [Burger] }");
        Customer* customer = l.First();
        ASSERT_NE(customer, nullptr);
        const std::string arrived = "arrive " + std::to_string(customer->Uid());
        // Counts afresh at each call, so the same lambda serves before and after the walk's end.
        const auto arrivals = [&] { return std::count(l.Calls().begin(), l.Calls().end(), arrived); };
        l.RunTo(1'000);
        ASSERT_TRUE(customer->Timer);
        EXPECT_EQ(customer->Timer->type, TimerType::CustomerEntrySeatMoving);
        EXPECT_EQ(arrivals(), 0);
        if (stopped) {
            l.level->GetTimersBucket().Stop(customer->Uid(), TimerType::CustomerEntrySeatMoving);
            EXPECT_FALSE(customer->Timer);
        } else {
            // By this time the walk has ended on its own and the customer has gone on to its next
            // state, so its timer is a new one and not an empty one as after the stop.
            l.RunTo(3'500);
            ASSERT_TRUE(customer->Timer);
            EXPECT_EQ(customer->Timer->type, TimerType::CustomerOrderThinking) << "the next state's timer";
        }
        EXPECT_EQ(arrivals(), 1);
    }
}

// The end of a cook's walk timer puts the cook on the walk's last cell at once, arrived.
TEST(TimerLogics, TheEndOfACooksWalkPutsItOnItsLastCell) {
    Built b;
    BaseCharacter* cook = b.level->GetCharacterController()->GetPlayer();
    ASSERT_NE(cook, nullptr);
    PathFollower2& follower = cook->PathFollower();
    ASSERT_NE(follower.GetCell(), nullptr);
    const Coord from = follower.GetCell()->coord;
    const Coord to{from.x, from.y + 2};
    // Three cells in a straight line: from (3, 4) they would be (3, 4), (3, 5) and (3, 6).
    const Paths::Coordinate walk[] = {{from.x, from.y}, {from.x, from.y + 1}, {to.x, to.y}};
    Timers::TimersBucket& bucket = b.level->GetTimersBucket();
    int arrived = 0;
    follower.ArrivedEvent.Add(*b.level, [&] { ++arrived; });
    const Timers::Timer timer = follower.Follow(walk, b.level->GetGrid().GetCell(to), bucket.CurrentTime);
    ASSERT_TRUE(follower.IsMoving());
    // Time jumps from the start to the end with no step between, so the last cell must come from
    // the timer's end and not from gradual movement.
    bucket.Update(timer.endTime);
    EXPECT_FALSE(follower.IsMoving());
    EXPECT_EQ(follower.GetCell(), b.level->GetGrid().GetCell(to));
    EXPECT_EQ(arrived, 1);
}

TEST(TimerLogics, ATimerOfAnUnknownEntityDoesNothing) {
    Built b;
    Timers::TimersBucket& bucket = b.level->GetTimersBucket();
    const std::int64_t t = bucket.CurrentTime;
    for (TimerType type : Timers::AllTimerTypes) {
        if (type == TimerType::Unknown) continue;
        bucket.Add(9'999, type, t, t + 10, 0);
    }
    // One pass ends them all. The empty bucket shows that a timer leaves it even when its uid
    // finds no object.
    bucket.Update(t + 10);
    EXPECT_TRUE(bucket.Timers().empty());
}

}  // namespace
}  // namespace Zestory

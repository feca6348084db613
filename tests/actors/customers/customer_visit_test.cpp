// A customer's visit on the level's timers: its states, patience zones, serves and departure.

#include <gtest/gtest.h>

#include "actors/actors_fixture.h"
#include "actors/customers/customer_behaviours.h"
#include "actors/customers/states_flow.h"
#include "level/stats/level_stats.h"
#include "level/timers/timers_bucket.h"
#include "support/log_guard.h"

namespace Zestory {
namespace {

using Testing::ActorsLevel;
using Timers::TimerType;

// With 1000 ms of spawning, thinking begins at 4000 and the wait at 6000. The entries below that
// give no SpawnCooldownMs get there 1000 ms sooner, with the wait from 5000.
constexpr const char* OneBurger = "Customers { ID: 1 CustomerTypeID: 1 SpawnCooldownMs: 1000 Recipes: [Burger] }";
constexpr const char* ThreeBurgers =
    "Customers { ID: 1 CustomerTypeID: 1 SpawnCooldownMs: 1000 Recipes: [Burger, Burger, Burger] }";

// Returns a copy of the customer's waiting timer, so a test must fetch it again after a serve to
// see the new times. A missing timer fails the test through EXPECT, since ASSERT cannot be used in
// a function that returns a value; the caller then gets a default timer.
Timers::Timer WaitingTimer(ActorsLevel& l, const Customer& c) {
    Timers::Timer timer;
    EXPECT_TRUE(l.level->GetTimersBucket().TryGetTimerByEntityID(c.Uid(), TimerType::CustomerOrderWaiting, timer));
    return timer;
}

// Walks one unserved visit from spawning to removal, checking both sides of each boundary in time,
// then who is charged for the loss and when the customer disappears.
TEST(CustomerVisit, WaitsThroughItsZonesAndLeavesAngryWhenNobodyServesIt) {
    ActorsLevel l;
    // Makes cook 1 the one character able to reach a cell, which is what tells the two cooks apart
    // in the CustomersLeft checks.
    l.characters->reaches = [](std::uint32_t id, const Cell&) { return id == 1; };
    l.Start(OneBurger);
    Customer* customer = l.First();
    ASSERT_NE(customer, nullptr);
    std::vector<WaitStatus> told;
    Trackable bar;
    customer->WaitStatusChangedEvent.Add(bar, [&told](WaitStatus status) { told.push_back(status); });
    struct Step {
        std::int64_t at;
        CustomerState state;
        WaitStatus wait;
    };
    // The wait runs 20000 ms from 6000. Green includes its last moment, 8000 ms in, so yellow
    // starts at 14001; red starts exactly 15000 ms in, at 21000, and at 26000 the state has
    // already changed. Outside the wait the status reads green, which is why the last row returns
    // to it.
    const Step steps[] = {
        {0, SvMessages::CustomerStateSpawning, WaitStatus::Green},
        {999, SvMessages::CustomerStateSpawning, WaitStatus::Green},
        {1000, SvMessages::CustomerStateEntrySeatMoving, WaitStatus::Green},
        {3999, SvMessages::CustomerStateEntrySeatMoving, WaitStatus::Green},
        {4000, SvMessages::CustomerStateOrderThinking, WaitStatus::Green},
        {6000, SvMessages::CustomerStateOrderWaiting, WaitStatus::Green},
        {14000, SvMessages::CustomerStateOrderWaiting, WaitStatus::Green},
        {14001, SvMessages::CustomerStateOrderWaiting, WaitStatus::Yellow},
        {20999, SvMessages::CustomerStateOrderWaiting, WaitStatus::Yellow},
        {21000, SvMessages::CustomerStateOrderWaiting, WaitStatus::Red},
        {25999, SvMessages::CustomerStateOrderWaiting, WaitStatus::Red},
        {26000, SvMessages::CustomerStateSeatExitMoving, WaitStatus::Green},
    };
    // The rows must stay in rising order of time, as one level is carried forward through them.
    for (const Step& step : steps) {
        l.RunTo(step.at);
        EXPECT_EQ(customer->State, step.state) << step.at;
        EXPECT_EQ(customer->GetWaitStatus(), step.wait) << step.at;
    }
    EXPECT_EQ(customer->Smile, SmileType::Angry);
    // Its patience bar is told of each change of zone, once.
    EXPECT_EQ(told, (std::vector<WaitStatus>{WaitStatus::Yellow, WaitStatus::Red, WaitStatus::Green}));
    // Only the cook who could reach the seat lost the customer.
    EXPECT_EQ(l.level->stats->GetWalletValue(0, CharacterWalletField::CustomersLeft), 0u);
    EXPECT_EQ(l.level->stats->GetWalletValue(1, CharacterWalletField::CustomersLeft), 1u);
    EXPECT_EQ(l.Seat(0).GetCustomer(), nullptr);
    // Subscribed only now, in the middle of the walk out, and still in time: the removal comes
    // when that walk ends, 3000 ms after 26000.
    std::vector<Customer*> removed;
    l.controller->CustomerRemoved.Add(bar, [&removed](Customer& c) { removed.push_back(&c); });
    l.RunTo(28999);
    EXPECT_EQ(l.First(), customer);
    EXPECT_TRUE(removed.empty());
    l.RunTo(29000);
    EXPECT_EQ(l.First(), nullptr);
    // The pointer is compared by address and not followed, because the level no longer lists this
    // customer.
    EXPECT_EQ(removed, std::vector<Customer*>{customer}) << "the controller says so once";
}

// Every state but the walk out runs on a timer of its own: a move to a state without one is an
// error, and the state is entered all the same, with no timer running.
TEST(CustomerVisit, AStateWithoutATimerOtherThanTheWalkOutIsAnError) {
    ActorsLevel l;
    l.Start(OneBurger);
    Customer& customer = *l.First();
    auto* flow = dynamic_cast<Customers::AbstractStatesFlow*>(customer.StatesFlow());
    ASSERT_NE(flow, nullptr);
    // At 5000 the customer is halfway through thinking, so a timer is running that the forced move
    // has to stop.
    l.RunTo(5000);
    ASSERT_EQ(customer.State, SvMessages::CustomerStateOrderThinking);
    // The guard has to exist before the move that logs; its count is then read twice, to show that
    // the second move adds nothing.
    Testing::ExpectLogError wrong("nextTimerType is wrong");
    flow->SetState(SvMessages::CustomerStateExit, l.level->Time());
    EXPECT_EQ(wrong.Count(), 1);
    EXPECT_EQ(flow->CurrentState(), SvMessages::CustomerStateExit);
    // The old state's timer goes even when the new state brings none, so thinking cannot end later
    // for a customer that has left it.
    EXPECT_FALSE(l.level->GetTimersBucket().IsExists(customer.Uid(), TimerType::CustomerOrderThinking));
    flow->SetSeatExitMoving(l.level->Time());
    EXPECT_EQ(wrong.Count(), 1) << "the walk out has no timer of its own";
}

// A rollback takes a quarter off the length of the wait, not off the time left, and the shortened
// wait starts at the moment of the serve. It compounds: 20000 becomes 15000 at the first serve and
// 11250 at the second.
TEST(CustomerVisit, EveryPartialServeRestartsTheWaitShortenedByTheRollback) {
    ActorsLevel l;
    l.Start(ThreeBurgers);
    Customer& c = *l.First();
    l.RunTo(9000);
    c.GiveRecipe(SvConfigCommon::Burger, 40);
    Timers::Timer waiting = WaitingTimer(l, c);
    EXPECT_EQ(waiting.startTime, l.start + 9000);
    EXPECT_EQ(waiting.endTime - waiting.startTime, 15000);
    l.RunTo(10000);
    c.GiveRecipe(SvConfigCommon::Burger, 40);
    waiting = WaitingTimer(l, c);
    EXPECT_EQ(waiting.startTime, l.start + 10000);
    EXPECT_EQ(waiting.endTime - waiting.startTime, 11250);
    // Identical dishes are filled in the order they were listed: two serves close entries 0 and 1
    // and leave entry 2 open, so the customer goes on waiting.
    EXPECT_EQ(c.RecipeStates()[0].cost(), 40u);
    EXPECT_TRUE(c.RecipeStates()[1].isdone());
    EXPECT_FALSE(c.RecipeStates()[2].isdone());
    EXPECT_EQ(c.State, SvMessages::CustomerStateOrderWaiting);
}

// This customer type loses its whole wait at a partial serve. The serve itself does not change the
// state; the walk out comes with the next frame, even one of 1 ms.
TEST(CustomerVisit, ARollbackOfAllItsPatienceEndsTheWaitAtTheNextUpdate) {
    ActorsLevel l;
    l.Start("Customers { ID: 1 CustomerTypeID: 3 Recipes: [Burger, ColaRecipe] }");
    Customer& c = *l.First();
    l.RunTo(6000);
    ASSERT_EQ(c.State, SvMessages::CustomerStateOrderWaiting);
    c.GiveRecipe(SvConfigCommon::Burger, 10);
    EXPECT_EQ(c.State, SvMessages::CustomerStateOrderWaiting);
    l.Frame(1);
    EXPECT_EQ(c.State, SvMessages::CustomerStateSeatExitMoving);
}

// The serve at 10000 falls 4000 ms into the wait, in green, and earns a happy smile and 10 percent
// of tips. The one at 16000 falls 10000 ms in, in yellow, and earns a cool smile and none. Both
// free the seat at once, within GiveRecipe.
TEST(CustomerVisit, ServingTheLastDishPaysAndSmilesByThePreviousUpdatesZone) {
    struct Case {
        std::int64_t servedAt;
        SmileType smile;
        std::int32_t tips;
    };
    // Each case gets a level of its own, since the first serve ends the visit and would leave the
    // second nothing to serve.
    for (const Case& c : {Case{10000, SmileType::Happy, 10}, Case{16000, SmileType::Cool, 0}}) {
        ActorsLevel l;
        l.Start(OneBurger);
        Customer& customer = *l.First();
        l.RunTo(c.servedAt);
        customer.GiveRecipe(SvConfigCommon::Burger, 40);
        EXPECT_EQ(customer.GetTipsPercent(), c.tips) << c.servedAt;
        EXPECT_EQ(customer.Smile, c.smile) << c.servedAt;
        EXPECT_EQ(customer.State, SvMessages::CustomerStateSeatExitMoving);
        EXPECT_EQ(customer.Seat(), nullptr);
        EXPECT_EQ(l.Seat(0).GetCustomer(), nullptr);
        // On its way out, served, it keeps its smile and is nobody's lost customer.
        l.Frame(10);
        EXPECT_EQ(customer.Smile, c.smile) << c.servedAt;
        for (const std::uint32_t cook : {0u, 1u}) {
            EXPECT_EQ(l.level->stats->GetWalletValue(cook, CharacterWalletField::CustomersLeft), 0u) << c.servedAt;
        }
    }
}

TEST(CustomerVisit, TheYellowZoneOfThePreviousUpdateDecidesEvenWhenGreenWouldHoldNow) {
    ActorsLevel l;
    l.Start(ThreeBurgers);
    Customer& c = *l.First();
    // 14500 is 8500 ms into the wait, 500 past the end of green, so the update at this time stores
    // yellow.
    l.RunTo(14500);
    ASSERT_EQ(c.GetWaitStatus(), WaitStatus::Yellow);
    // Two serves in one frame: the first restarts the wait (green again), the second finds the
    // status of the previous update.
    c.GiveRecipe(SvConfigCommon::Burger, 40);
    c.GiveRecipe(SvConfigCommon::Burger, 40);
    // The third serve completes the order. No update has run since 14500, so smile and tips still
    // follow the stored yellow, although the restarted wait is 0 ms old.
    c.GiveRecipe(SvConfigCommon::Burger, 40);
    EXPECT_EQ(c.Smile, SmileType::Cool);
    EXPECT_EQ(c.GetTipsPercent(), 0);
}

TEST(CustomerVisit, ExtraGreenTimeMovesTheGreenEndAndLengthensTheWaitButNotTheRed) {
    ActorsLevel l;
    l.Start(OneBurger);
    Customer& c = *l.First();
    l.RunTo(2000);
    // Added while the customer is still walking to its seat, so the extra time has to be kept
    // until the wait begins at 6000. Green then lasts 8000 + 4000 ms, to 18000, and the wait 20000
    // + 4000 ms, to 30000.
    c.AddAdditionalWaitingTimeInGreenZone(4000);
    l.RunTo(18000);
    EXPECT_EQ(c.GetWaitStatus(), WaitStatus::Green);
    l.RunTo(18001);
    EXPECT_EQ(c.GetWaitStatus(), WaitStatus::Yellow);
    EXPECT_EQ(WaitingTimer(l, c).endTime, l.start + 30000);
    l.RunTo(24999);
    EXPECT_EQ(c.GetWaitStatus(), WaitStatus::Yellow);
    // Red moves from 21000 to 25000 along with the end of the wait, so it still covers the last
    // 5000 ms, as it does without the extra time.
    l.RunTo(25000);
    EXPECT_EQ(c.GetWaitStatus(), WaitStatus::Red);
}

// The endless wait is a very large number of milliseconds, so additions and rollbacks are ordinary
// arithmetic on it. The result must neither overflow nor shrink to a length that could run out.
TEST(CustomerVisit, ANegativeWaitLastsWithoutEndAndSurvivesAdditionsAndRollbacks) {
    ActorsLevel l;
    l.Start("Customers { ID: 1 CustomerTypeID: 2 Recipes: [Burger, ColaRecipe] }");
    Customer& c = *l.First();
    l.RunTo(5000);
    c.AddAdditionalWaitingTimeInGreenZone(1000);
    l.RunTo(600000, 10000);
    EXPECT_EQ(c.State, SvMessages::CustomerStateOrderWaiting);
    // Endless patience still changes colour: the zones go by the time waited, and green is long
    // over by 600000.
    EXPECT_EQ(c.GetWaitStatus(), WaitStatus::Yellow);
    c.GiveRecipe(SvConfigCommon::Burger, 5);
    const Timers::Timer waiting = WaitingTimer(l, c);
    EXPECT_EQ(waiting.startTime, l.start + 600000);
    // The bound is 2 to the power of 61 ms, written as a 64-bit shift because a plain int could
    // not hold it. A rollback that turned the wait into an ordinary length would fail here.
    EXPECT_GT(waiting.endTime, waiting.startTime + (std::int64_t(1) << 61));
    l.RunTo(700000, 50000);
    EXPECT_EQ(c.State, SvMessages::CustomerStateOrderWaiting);
    EXPECT_FLOAT_EQ(c.OrderWaitingProgress(), 1.0f);
}

// One dish takes the first configured wait, two or more take the second. Zero is kept as a wait of
// no length, so the test for endless must be below zero and not zero or below.
TEST(CustomerVisit, TheOrderWaitIsTheConfiguredOneOfItsSizeAndOnlyANegativeOneIsEndless) {
    struct Case {
        std::int64_t wait1, wait2;
        std::int32_t recipes;
        std::int64_t expected;
    };
    // The unused wait is given a different value in each case, so picking the wrong one shows: {5,
    // -1} with two dishes is endless, while the same pair with one dish would give 5.
    for (const Case& c :
         {Case{10000, 20000, 1, 10000}, Case{10000, 20000, 2, 20000}, Case{10000, 20000, 3, 20000}, Case{1, 5, 1, 1},
          Case{0, 5, 1, 0}, Case{-1, 5, 1, Customers::EndlessWaitMs}, Case{5, -1, 2, Customers::EndlessWaitMs}}) {
        auto config = std::make_shared<Customers::CustomerConfig>();
        config->set_wait_1_time(c.wait1);
        config->set_wait_2_time(c.wait2);
        const Customers::StatesInfo info(SvConfigGame::LevelCustomer{}, config, c.recipes);
        EXPECT_EQ(info.GetOrderWaitTime(), c.expected) << c.wait1 << " " << c.wait2 << " " << c.recipes;
    }
    // Without a customer configuration only the spawn cooldown, the level's own, lasts.
    SvConfigGame::LevelCustomer entry;
    // The cooldown comes from the level's entry and not from the customer configuration, so it
    // survives a null configuration while the other durations fall to 0.
    entry.set_spawncooldownms(700);
    const Customers::StatesInfo bare(entry, nullptr, 1);
    EXPECT_EQ(bare.GetOrderWaitTime(), 0);
    EXPECT_EQ(bare.GetStateDuration(SvMessages::CustomerStateSpawning), 700);
    for (const CustomerState state : {SvMessages::CustomerStateEntrySeatMoving, SvMessages::CustomerStateOrderThinking,
                                      SvMessages::CustomerStateOrderWaiting}) {
        EXPECT_EQ(bare.GetStateDuration(state), 0) << SvMessages::CustomerState_Name(state);
    }
}

// The timers and the customer are updated by hand, in two separate calls, to leave a gap in which
// the wait has begun but the customer has not yet reacted to it. Waiting is replaced inside that
// gap, so one state change is raised instead of two, and no order.
TEST(CustomerVisit, OnlyTheStateFoundAtAnUpdateRaisesItsEvents) {
    ActorsLevel l;
    l.Start(OneBurger);
    Customer& c = *l.First();
    l.RunTo(5000);
    ASSERT_EQ(c.State, SvMessages::CustomerStateOrderThinking);
    struct Counter : Trackable {
        int changed = 0, ordered = 0, movedOut = 0;
        void Changed(Customer&) { ++changed; }
        void Ordered(Customer&) { ++ordered; }
        void MovedOut(Customer&) { ++movedOut; }
    } counter;
    c.StateChangedEvent.Add(counter, &Counter::Changed);
    c.AddMakeOrderListener(counter, &Counter::Ordered);
    // The same listener is added twice on purpose: a single removal further down must leave no
    // trace of it.
    c.AddMakeOrderListener(counter, &Counter::Ordered);
    c.AddMoveOutListener(counter, &Counter::MovedOut);
    // Thinking ends and the wait begins inside one timers' pass; the customer leaves before its update.
    l.level->GetTimersBucket().Update(l.start + 6000);
    c.SetExitSeatMoving(l.start + 6000);
    c.Update(l.start + 6000);
    EXPECT_EQ(counter.changed, 1);
    EXPECT_EQ(counter.ordered, 0);
    EXPECT_EQ(counter.movedOut, 1);
    EXPECT_TRUE(Customer::ContainsListener(c.MakeOrderEvent, counter, &Counter::Ordered));
    c.RemoveMakeOrderListener(counter, &Counter::Ordered);
    EXPECT_FALSE(Customer::ContainsListener(c.MakeOrderEvent, counter, &Counter::Ordered));
}

// The first level records the full sequence of presentation calls up to the wait; the second
// replaces the wait before a frame sees it and compares only what is shown after that.
TEST(CustomerVisit, EachStateShowsItsPresentationOnceAndALeaverSkipsTheWaitingLook) {
    ActorsLevel l;
    l.Start(OneBurger);
    Customer& c = *l.First();
    const std::string uid = " " + std::to_string(c.Uid());
    l.RunTo(6000);
    EXPECT_EQ(l.Calls(), (std::vector<std::string>{"view Tourist" + uid, "walk in" + uid, "arrive" + uid, "order" + uid,
                                                   "seated" + uid, "waiting" + uid, "tutorial" + uid, "seated" + uid}));
    ActorsLevel other;
    other.Start(OneBurger);
    Customer& leaver = *other.First();
    other.RunTo(5000);
    // Drops the calls of the arrival, so that the comparison holds just those of the frame that
    // follows.
    other.Calls().clear();
    // The thinking customer is sent out before any update saw it wait.
    other.level->GetTimersBucket().Update(other.start + 6000);
    leaver.SetExitSeatMoving(other.start + 6000);
    // The frame brings the level to 6000, the time already used by hand above. The order is taken
    // down and the walk out shown, with no waiting call in between.
    other.Frame(1000);
    EXPECT_EQ(other.Calls(), (std::vector<std::string>{"no order " + std::to_string(leaver.Uid()),
                                                       "smile " + std::to_string(leaver.Uid()),
                                                       "walk out " + std::to_string(leaver.Uid())}));
}

// Patience shows full for a waiting customer whose timer is gone, and a state that no behaviour
// handles is reported and shows nothing.
TEST(CustomerVisit, AWaitWithoutATimerShowsFullPatienceAndAStateWithoutABehaviourIsReported) {
    ActorsLevel l;
    l.Start(OneBurger);
    Customer& c = *l.First();
    l.RunTo(10000);
    ASSERT_TRUE(c.IsWaitingOrder());
    // At 10000 a fifth of the wait is gone. Checking this first shows that the full patience below
    // comes from the missing timer and not from a bar that had never dropped.
    ASSERT_LT(c.OrderWaitingProgress(), 1.0f);
    l.level->GetTimersBucket().Stop(c.Uid(), TimerType::CustomerOrderWaiting);
    EXPECT_FLOAT_EQ(c.OrderWaitingProgress(), 1.0f);

    l.Calls().clear();
    Customers::CustomerBehaviourStrategy strategy(*l.level, l.presenter.Actors());
    // Written straight into the field, past the flow, because the strategy picks its behaviour by
    // this value.
    c.State = SvMessages::CustomerStateUnknown;
    Testing::ExpectLogError expected("can't find handler for CustomerStateUnknown");
    strategy.SetBehaviour(c);
    EXPECT_TRUE(l.Calls().empty());
}

// Follows one order through both serves, checking what a cook is told before, between and after
// them and how repeated offers are counted.
TEST(CustomerVisit, AnOrderOfTwoIdenticalDishesNeedsTwoServesAndReportsEach) {
    ActorsLevel l;
    l.Start("Customers { ID: 1 CustomerTypeID: 1 Recipes: [Burger, Burger] }");
    Customer& c = *l.First();
    std::vector<RecipeTypeID> got;
    Trackable owner;
    c.GotRecipeEvent.Add(owner, [&got](Customer&, RecipeTypeID type) { got.push_back(type); });
    // The wait starts at 5000 here, so 4999 is the last moment of thinking, when patience shows
    // full. At 10000, 5000 of the 20000 ms have passed and 0.75 is left.
    l.RunTo(4999);
    EXPECT_FLOAT_EQ(c.OrderWaitingProgress(), 1.0f);
    l.RunTo(10000);
    EXPECT_NEAR(c.OrderWaitingProgress(), 0.75f, 1e-6);
    EXPECT_TRUE(c.CheckRecipe(SvConfigCommon::Burger, 0));
    EXPECT_FALSE(c.CheckRecipe(SvConfigCommon::ColaRecipe, 0));
    const auto alreadyServed = [&l](std::uint32_t chef) {
        return l.level->stats->GetWalletValue(chef, CharacterWalletField::AlreadyServedOrder);
    };
    EXPECT_EQ(alreadyServed(0), 0u) << "a dish never ordered is no dish served twice";
    c.GiveRecipe(SvConfigCommon::Burger, 7);
    EXPECT_TRUE(c.RecipeStates()[0].isdone());
    EXPECT_FALSE(c.RecipeStates()[1].isdone());
    EXPECT_TRUE(c.GetStateData().RecipeStates[0].isdone()) << "the look's record shows the serve";
    EXPECT_EQ(c.GetStateData().RecipeStates[0].cost(), 7u);
    l.Frame(10);
    EXPECT_EQ(got.size(), 1u);
    EXPECT_EQ(l.presenter.actors.orderUpdates[c.Uid()], 1) << "the order bubble shows the dish served";
    // One burger is done and one open, and the open one decides: the dish is accepted and chef 1
    // is not charged with serving it twice.
    EXPECT_TRUE(c.CheckRecipe(SvConfigCommon::Burger, 1));
    EXPECT_EQ(alreadyServed(1), 0u) << "one burger is still wanted";
    c.GiveRecipe(SvConfigCommon::Burger, 7);
    // Each offer of a dish the order holds only served counts once, for the chef who made it.
    EXPECT_FALSE(c.CheckRecipe(SvConfigCommon::Burger, 0));
    // CheckRecipe is more than a question: refusing a dish that was already served adds to the
    // asking chef's count. Chef 1 asks twice and gets 2, so code that calls it repeatedly changes
    // the statistics.
    EXPECT_FALSE(c.CheckRecipe(SvConfigCommon::Burger, 1));
    EXPECT_FALSE(c.CheckRecipe(SvConfigCommon::Burger, 1));
    EXPECT_EQ(alreadyServed(0), 1u);
    EXPECT_EQ(alreadyServed(1), 2u);
    l.Frame(10);
    EXPECT_EQ(got, (std::vector<RecipeTypeID>{SvConfigCommon::Burger, SvConfigCommon::Burger}));
}

TEST(CustomerVisit, ACustomerSetUpAgainHoldsOnlyItsNewOrderAndOneWithoutAFlowStaysGreen) {
    ActorsLevel l;
    l.Start(OneBurger);
    Customer& c = *l.First();
    l.RunTo(10000);
    ASSERT_TRUE(c.IsWaitingOrder());
    // Copied first, so that Init gets a configuration that does not depend on the one the customer
    // holds while it is being set up again.
    const auto config = std::make_shared<const Customers::CustomerConfig>(*c.Config());
    google::protobuf::RepeatedField<int> order;
    order.Add(SvConfigCommon::ColaRecipe);
    order.Add(SvConfigCommon::Burger);
    // The two dishes replace the single burger instead of joining it, in the order given and none
    // of them done. The last argument is the flow, left null here.
    c.Init(config, 5, 2, order, l.level->GetTimersBucket(), nullptr);
    ASSERT_EQ(c.RecipeStates().size(), 2u);
    EXPECT_EQ(c.RecipeStates()[0].typeid_(), SvConfigCommon::ColaRecipe);
    EXPECT_EQ(c.RecipeStates()[1].typeid_(), SvConfigCommon::Burger);
    EXPECT_FALSE(c.IsAnyRecipe(true));
    // Its waiting timer still runs on the level's timers, but without a flow there is no wait to colour.
    l.RunTo(25000);
    // With a flow this moment would be red, 19000 ms into a wait that turns red at 15000.
    EXPECT_EQ(c.GetWaitStatus(), WaitStatus::Green);
    // Served one dish of two, it holds the rest of its order open, with nothing to shorten.
    c.GiveRecipe(SvConfigCommon::ColaRecipe, 3);
    EXPECT_TRUE(c.RecipeStates()[0].isdone());
    EXPECT_EQ(c.RecipeStates()[0].cost(), 3u);
    EXPECT_FALSE(c.RecipeStates()[1].isdone());
    EXPECT_FALSE(c.IsAllRecipesDone());
}

// Two of the three dishes come in bowls. Nothing reaches the table after the first two serves,
// though one bowl dish is already eaten for; the last serve then sends both bowls together.
TEST(CustomerVisit, BowlDishesSendTheirBowlsToTheSeatWhenTheOrderIsComplete) {
    ActorsLevel l;
    l.Start(
        "Customers { ID: 1 CustomerTypeID: 1 Recipes: [VanillaBlueberryIceMixInBowl, Burger, "
        "BlueberryPistachioIceMixInBowl] }");
    Customer& c = *l.First();
    Devices::DeviceInfo info;
    info.Config.set_devicetypeid(SvConfigCommon::DirtyBowlTable);
    info.Config.set_deviceroleid(SvConfigCommon::DirtyBowlTableRole);
    auto* table = dynamic_cast<Devices::DirtyBowlTableDevice*>(
        l.devices->CreateDevice(std::move(info), *l.level->GetGrid().GetCell(3, 8), INetEntity::NoUid));
    ASSERT_NE(table, nullptr);
    // The link sits on the seat, so it has to be set before the last serve, which sends the bowls
    // and also ends the customer's hold on that seat.
    l.Seat(0).LinkedDirtyBowlTableDevice = Ref<Devices::DirtyBowlTableDevice>(table);
    l.RunTo(7000);
    c.GiveRecipe(SvConfigCommon::VanillaBlueberryIceMixInBowl, 1);
    c.GiveRecipe(SvConfigCommon::Burger, 1);
    EXPECT_EQ(table->NewDirtyBowlsCount, 0u);
    c.GiveRecipe(SvConfigCommon::BlueberryPistachioIceMixInBowl, 1);
    EXPECT_EQ(table->NewDirtyBowlsCount, 2u);
}

TEST(CustomerVisit, LeavingASeatEmptiesItOnlyWhileItIsStillTheCustomers) {
    ActorsLevel l;
    l.Start(OneBurger);
    Customer& leaving = *l.First();
    Customer newcomer(l.level->Entities(), nullptr);
    std::vector<const CustomerSeatDevice*> told;
    Trackable listener;
    newcomer.OnSeatChanged.Add(listener, [&](CustomerSeatDevice* seat) { told.push_back(seat); });
    // The newcomer takes the seat while the leaving customer still points to it, so for a moment
    // two customers refer to one seat and the seat itself names the newcomer.
    newcomer.SetSeat(&l.Seat(0));
    // Leaving clears the customer's own pointer in either case, but the seat only if it still
    // names that customer; otherwise the newcomer would lose its place.
    leaving.SetSeat(nullptr);
    EXPECT_EQ(l.Seat(0).GetCustomer(), &newcomer);
    EXPECT_EQ(leaving.Seat(), nullptr);
    newcomer.SetSeat(nullptr);
    EXPECT_EQ(l.Seat(0).GetCustomer(), nullptr);
    // The newcomer's listener hears of its own two changes, sitting down and getting up with null,
    // and nothing of the other customer's leaving.
    EXPECT_EQ(told, (std::vector<const CustomerSeatDevice*>{&l.Seat(0), nullptr}));
}

}  // namespace
}  // namespace Zestory

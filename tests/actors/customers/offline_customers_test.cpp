// The offline customer controller: who comes when, where they sit, and what the level hears.

#include <gtest/gtest.h>

#include "actors/actors_fixture.h"
#include "kitchen/wares/base_ware.h"
#include "support/log_guard.h"

namespace Zestory {
namespace {

using Testing::ActorsLevel;

// Lists the configured ids, not the uids, in the order of AllCustomers, so comparing the result
// checks the order of arrival as well as who came.
std::vector<std::uint32_t> LevelCustomerIds(const AbstractCustomerController& controller) {
    std::vector<std::uint32_t> ids;
    for (const Customer* c : controller.AllCustomers()) ids.push_back(c->LevelCustomerId);
    return ids;
}

// Three customers of their own groups; each spawns when the one before walks to its seat.
constexpr const char* ThreeEntries = R"(
    Customers { ID: 1 CustomerTypeID: 1 Group: 2 Recipes: [Burger] }
    Customers { ID: 5 CustomerTypeID: 1 Group: 1 Recipes: [Burger] }
    Customers { ID: 3 CustomerTypeID: 1 Group: 1 Recipes: [Burger] })";

// The entries are listed as 1, 5, 3 but come as 3, 5, 1. Group 1 goes before group 2, and inside
// group 1 the lower id goes first, so the place in the config text does not count.
TEST(OfflineCustomers, ArriveOneAfterAnotherByGroupThenId) {
    ActorsLevel l(GameMode::Offline, 3);
    std::vector<const Customer*> created;
    Trackable owner;
    // The listener goes in through the callback given to Start because the first customer is
    // already there when Start returns. Added afterwards, it would miss that customer and the
    // comparison with AllCustomers below would fail.
    AbstractCustomerController& controller = l.Start(
        ThreeEntries, [&] { l.controller->CustomerCreated.Add(owner, [&](Customer& c) { created.push_back(&c); }); });
    EXPECT_EQ(LevelCustomerIds(controller), (std::vector<std::uint32_t>{3}));
    EXPECT_EQ(controller.AllCustomers()[0]->State, SvMessages::CustomerStateSpawning) << "from its seating on";
    // A frame of 1 ms is enough to bring the next customer, since the one before has then left its
    // spawning state.
    l.Frame(1);
    EXPECT_EQ(LevelCustomerIds(controller), (std::vector<std::uint32_t>{3, 5}));
    l.Frame(1);
    EXPECT_EQ(LevelCustomerIds(controller), (std::vector<std::uint32_t>{3, 5, 1}));
    // Compares pointers, so the event has to hand out the very objects of the list, once each and
    // in the same order.
    EXPECT_EQ(created,
              (std::vector<const Customer*>(controller.AllCustomers().begin(), controller.AllCustomers().end())));
    // IndexNumber counts arrivals from 1 and has nothing to do with the configured id: entry 3
    // gets 1, entry 5 gets 2 and entry 1 gets 3.
    std::vector<std::uint32_t> numbers;
    for (const Customer* c : controller.AllCustomers()) numbers.push_back(c->IndexNumber);
    EXPECT_EQ(numbers, (std::vector<std::uint32_t>{1, 2, 3}));
    EXPECT_EQ(l.Calls()[0], "view Tourist " + std::to_string(controller.AllCustomers()[0]->Uid()));
    EXPECT_EQ(l.Seat(0).GetCustomer(), controller.AllCustomers()[0]);
    EXPECT_EQ(l.Seat(2).GetCustomer(), controller.AllCustomers()[2]);
}

TEST(OfflineCustomers, WaitForAFreeSeatWhichAnUnservedCustomerFreesAsItLeaves) {
    ActorsLevel l(GameMode::Offline, 1);
    AbstractCustomerController& controller = l.Start(ThreeEntries);
    // An unserved customer with one dish walks in for 3000 ms, thinks for 2000 and waits for
    // 20000, so its patience ends at 25000. At 24900 it still holds the single seat.
    l.RunTo(24900);
    EXPECT_EQ(controller.AllCustomers().size(), 1u);
    l.RunTo(25000);
    // The size is two, not one, because the customer that gave up stays in the list while it walks
    // out. Its seat is free from the moment it starts to leave, and the newcomer takes it in that
    // same frame.
    ASSERT_EQ(controller.AllCustomers().size(), 2u);
    EXPECT_EQ(l.Seat(0).GetCustomer(), controller.AllCustomers()[1]);
    EXPECT_EQ(controller.AllCustomers()[1]->LevelCustomerId, 5u);
}

// One customer is spawned at a time: two seats freed in one frame take the next two customers one
// after the other, the second once the first walks to its seat.
TEST(OfflineCustomers, SeatsFreedTogetherAreFilledOneCustomerAtATime) {
    ActorsLevel l(GameMode::Offline, 2);
    AbstractCustomerController& controller = l.Start(R"(
        Customers { ID: 1 CustomerTypeID: 1 Group: 1 Recipes: [Burger] }
        Customers { ID: 2 CustomerTypeID: 1 Group: 1 Recipes: [Burger] }
        Customers { ID: 3 CustomerTypeID: 1 Group: 2 Recipes: [Burger] }
        Customers { ID: 4 CustomerTypeID: 1 Group: 2 Recipes: [Burger] })");
    l.RunTo(20000);
    ASSERT_EQ(LevelCustomerIds(controller), (std::vector<std::uint32_t>{1, 2}));
    // One long frame from 20000 to 28000 passes the end of both waits, near 25000, so both seats
    // become free within a single update.
    l.Frame(8000);  // both wait out their patience in this frame
    // Three are the two leaving customers, still listed, plus one newcomer. The other free seat
    // stays empty until the next frame.
    EXPECT_EQ(LevelCustomerIds(controller).size(), 3u) << "the next one comes alone";
    l.Frame(100);
    EXPECT_EQ(LevelCustomerIds(controller).size(), 4u) << "and the last one after it";
}

TEST(OfflineCustomers, ASeatWithMoneyOrLockedByTheTutorialTakesNobody) {
    ActorsLevel l(GameMode::Offline, 2);
    // Money lying on a seat blocks it just as a customer would. It is put there before Start,
    // because Start already tries to seat the first customer.
    l.Seat(0).SetWare(l.level->GetWareController()->CreateWare(SvConfigCommon::Money, INetEntity::NoUid));
    l.Seat(1).IsLockedForCustomer = true;
    AbstractCustomerController& controller = l.Start(ThreeEntries);
    EXPECT_TRUE(controller.AllCustomers().empty());
    l.Seat(1).IsLockedForCustomer = false;
    // The test asks for the next customer itself instead of running a frame. Seat 0 still holds
    // the money, so seat 1 is the one place left to take.
    controller.TrySpawnNextCustomer();
    ASSERT_EQ(controller.AllCustomers().size(), 1u);
    EXPECT_EQ(l.Seat(1).GetCustomer(), controller.AllCustomers()[0]);
}

// On a lockable seat the order is cut down to a single dish. The kept dish stands second of three
// in the first case and first of two in the second, so its position in the list cannot be what
// selects it.
TEST(OfflineCustomers, ALockableSeatServesTheDishWithTheMostComponents) {
    struct Case {
        const char* recipes;
        RecipeTypeID kept;
    };
    for (const Case& c : {Case{"[Burger, BurgerCheese, ColaRecipe]", SvConfigCommon::BurgerCheese},
                          Case{"[BurgerSalad, BurgerCheese]", SvConfigCommon::BurgerSalad}}) {
        // Starts with no seats, so that the test decides the kind of each one: the first customer
        // gets the lockable seat 0 and the second the ordinary seat 1.
        ActorsLevel l(GameMode::Offline, 0);
        l.AddSeat(0, SvConfigCommon::CustomerSeatLockable);
        l.AddSeat(1);
        AbstractCustomerController& controller =
            l.Start(std::string("Customers { ID: 1 CustomerTypeID: 1 Recipes: ") + c.recipes + " }" +
                    "Customers { ID: 2 CustomerTypeID: 1 Recipes: " + c.recipes + " }");
        // The second customer needs a frame of its own, as customers come one at a time.
        l.Frame(1);
        ASSERT_EQ(controller.AllCustomers().size(), 2u);
        const auto& single = controller.AllCustomers()[0]->RecipeStates();
        ASSERT_EQ(single.size(), 1u) << c.recipes;
        EXPECT_EQ(single[0].typeid_(), c.kept) << c.recipes;
        EXPECT_GE(controller.AllCustomers()[1]->RecipeStates().size(), 2u) << "an ordinary seat keeps the order";
        // Cutting the order must work on the customer's own copy. If it changed the level's entry,
        // the other dishes would be lost from the configuration as well.
        EXPECT_GE(l.entries[0].recipes_size(), 2) << "the level's entry is unchanged";
    }
}

// There are twelve looks in the cycle. Customer 0 is a Tourist, customer 11 a Biker as the last of
// the round, and customer 12 starts again with Tourist, which is why the test needs thirteen
// customers.
TEST(OfflineCustomers, LooksTakeTurnsFromTheSecondName) {
    ActorsLevel l(GameMode::Offline, 0);
    std::string entries;
    for (int i = 0; i < 13; ++i) {
        // Spreads the seats over rows of six so that no two share a cell: 0 to 5 lie in row 8, 6
        // to 11 in row 7, and seat 12 in row 6, column 0.
        l.AddSeat(i % 6, SvConfigCommon::CustomerSeat, 8 - i / 6);
        entries += "Customers { ID: " + std::to_string(i + 1) + " CustomerTypeID: 1 Recipes: [Burger] }";
    }
    AbstractCustomerController& controller = l.Start(entries);
    // Twenty frames of 1 ms leave room for the twelve customers that follow the first, one in each
    // frame, and are far too short for anybody to leave.
    l.RunTo(20, 1);
    ASSERT_EQ(controller.AllCustomers().size(), 13u);
    std::vector<std::int32_t> looks;
    for (const Customer* c : controller.AllCustomers()) looks.push_back(c->View);
    EXPECT_EQ(looks.front(), SvMessages::CustomerViewTourist);
    EXPECT_EQ(looks[11], SvMessages::CustomerViewBiker);
    EXPECT_EQ(looks[12], SvMessages::CustomerViewTourist);
}

TEST(OfflineCustomers, GroupsAndTheLastCustomerAreAnnouncedOnceServed) {
    // The goal given here comes back as goalType in the finish message checked below.
    ActorsLevel l(GameMode::Offline, 3, false, SvConfigCommon::OrderingASC, {}, "GoalType: GoalTypeServeCustomers");
    AbstractCustomerController& controller = l.Start(R"(
        Customers { ID: 1 CustomerTypeID: 1 Group: 1 Recipes: [Burger] }
        Customers { ID: 2 CustomerTypeID: 1 Group: 1 Recipes: [Burger] }
        Customers { ID: 3 CustomerTypeID: 1 Group: 2 Recipes: [Burger] })");
    std::vector<std::string> heard;
    Trackable owner;
    controller.NewCustomerGroupMakeOrderEvent.Add(
        owner, [&](Customer& c) { heard.push_back("group ordered " + std::to_string(c.Group)); });
    controller.ServedCustomerGroupEvent.Add(
        owner, [&](Customer& c) { heard.push_back("group served " + std::to_string(c.Group)); });
    controller.ServedLastCustomerEvent.Add(owner, [&](Customer&) { heard.push_back("last served"); });
    controller.CustomerLeaveUnservicedEvent.Add(owner, [&](Customer&) { heard.push_back("left unserved"); });
    // Walking in and thinking take 5000 ms, and the later customers start a frame or so after the
    // first, so at 6000 all three are waiting with their orders made.
    l.RunTo(6000);
    // Group 1 has two customers but is announced once.
    EXPECT_EQ(heard, (std::vector<std::string>{"group ordered 1", "group ordered 2"}));
    heard.clear();
    // Serves one customer per frame. The indexes stay valid during the loop because a served
    // customer remains in the list while it walks out.
    for (std::size_t i : {0u, 1u, 2u}) {
        controller.AllCustomers()[i]->GiveRecipe(SvConfigCommon::Burger, 10);
        l.Frame(10);
    }
    // Serving customer 1 announces nothing, as customer 2 of the same group still waits. Customer
    // 3 completes group 2 and is also the last, and its group is announced before that.
    EXPECT_EQ(heard, (std::vector<std::string>{"group served 1", "group served 2", "last served"}));
    ASSERT_EQ(l.presenter.finishMessages.size(), 1u);
    EXPECT_TRUE(l.presenter.finishMessages[0].isAllRecipesDone);
    EXPECT_EQ(l.presenter.finishMessages[0].goalType, SvConfigCommon::GoalTypeServeCustomers);
    // The queue is over only when the customers have gone too, and here the served ones are still
    // on their way out.
    EXPECT_FALSE(controller.QueueIsOver());
    // The last customer was served at about 6030, so some three seconds later the last of them has
    // left the list.
    l.RunTo(9100);
    EXPECT_TRUE(controller.AllCustomers().empty());
    EXPECT_TRUE(controller.QueueIsOver());
}

// Released with its level, the controller counts no customer and keeps no listener of any of its
// events.
TEST(OfflineCustomers, AReleasedControllerKeepsNoListenerAndCountsNoCustomer) {
    ActorsLevel l(GameMode::Offline, 3);
    AbstractCustomerController& controller = l.Start(R"(
        Customers { ID: 1 CustomerTypeID: 1 Recipes: [Burger] }
        Customers { ID: 2 CustomerTypeID: 1 Recipes: [Burger] })");
    EXPECT_EQ(controller.TotalCustomers(), 2);
    // The listeners below are empty on purpose: only their number matters, and each event needs at
    // least one for the zero counts after Release to mean something.
    Trackable owner;
    controller.CustomersGotRecipeEvent.Add(owner, [](auto&&...) {});
    controller.CustomerLeaveUnservicedEvent.Add(owner, [](auto&&...) {});
    controller.CustomerCreated.Add(owner, [](auto&&...) {});
    controller.CustomerRemoved.Add(owner, [](auto&&...) {});
    controller.ServedCustomerGroupEvent.Add(owner, [](auto&&...) {});
    controller.ServedLastCustomerEvent.Add(owner, [](auto&&...) {});
    controller.NewCustomerGroupMakeOrderEvent.Add(owner, [](auto&&...) {});
    controller.CustomerMakeOrderEvent.Add(owner, [](auto&&...) {});
    l.RunTo(6000);
    ASSERT_EQ(controller.AllCustomers().size(), 2u) << "both came: the queue holds nobody more";
    Customer& seated = *controller.AllCustomers().front();  // freed only at the frame's end
    // A listener of the test's own on a customer, so that Release has to drop this one along with
    // those of the level.
    seated.MoveOutEvent.Add(owner, [](auto&&...) {});
    // The uids are collected before Release, which empties the list they are read from.
    std::vector<std::string> gone;
    for (const Customer* customer : controller.AllCustomers())
        gone.push_back("gone " + std::to_string(customer->Uid()));
    l.Calls().clear();
    controller.Release();
    EXPECT_EQ(l.Calls(), gone) << "every customer's figure goes";
    // Counts cannot be negative, so a sum of zero proves that each of the four events is empty.
    EXPECT_EQ(seated.StateChangedEvent.Count() + seated.GotRecipeEvent.Count() + seated.MoveOutEvent.Count() +
                  seated.MakeOrderEvent.Count(),
              0u)
        << "its customers keep no listener of the level either";
    EXPECT_EQ(seated.Seat(), nullptr);
    const std::size_t listeners[] = {controller.CustomersGotRecipeEvent.Count(),
                                     controller.CustomerLeaveUnservicedEvent.Count(),
                                     controller.CustomerCreated.Count(),
                                     controller.CustomerRemoved.Count(),
                                     controller.ServedCustomerGroupEvent.Count(),
                                     controller.ServedLastCustomerEvent.Count(),
                                     controller.NewCustomerGroupMakeOrderEvent.Count(),
                                     controller.CustomerMakeOrderEvent.Count()};
    for (std::size_t i = 0; i < std::size(listeners); ++i) EXPECT_EQ(listeners[i], 0u) << "event " << i;
    EXPECT_EQ(controller.TotalCustomers(), 0);
    EXPECT_TRUE(controller.AllCustomers().empty());
    // An empty list alone does not mean that the queue is over. A level played to its end reports
    // true with the same empty list, a released one must report false.
    EXPECT_FALSE(controller.QueueIsOver()) << "a released level is not finished again by its empty queue";
}

// Served while the queue still holds customers, a customer is nobody's last.
TEST(OfflineCustomers, TheLastCustomerIsAnnouncedOnlyOnceTheQueueIsEmpty) {
    ActorsLevel l;
    AbstractCustomerController& controller = l.Start(R"(
        Customers { ID: 1 CustomerTypeID: 1 Recipes: [Burger] }
        Customers { ID: 2 CustomerTypeID: 1 Recipes: [Burger] })");
    int last = 0;
    Trackable owner;
    controller.ServedLastCustomerEvent.Add(owner, [&](Customer&) { ++last; });
    l.RunTo(6000);
    // The second entry is still in the queue, because the only seat is taken. That is the state
    // this test needs before it serves the first customer.
    ASSERT_EQ(controller.AllCustomers().size(), 1u) << "one seat";
    controller.AllCustomers()[0]->GiveRecipe(SvConfigCommon::Burger, 10);
    l.Frame(10);
    EXPECT_EQ(last, 0);
    // The level's finish hangs on the same condition, so no finish message may go out while an
    // entry is still to come.
    EXPECT_TRUE(l.presenter.finishMessages.empty());
}

// The finish message is still sent when the last customer is served, but its isAllRecipesDone must
// be false, because an earlier customer went without its dish.
TEST(OfflineCustomers, TheLastCustomerServedAfterOneLeftUnservedIsNotEveryCustomerServed) {
    ActorsLevel l(GameMode::Offline, 3);
    AbstractCustomerController& controller = l.Start(R"(
        Customers { ID: 1 CustomerTypeID: 1 Group: 1 Recipes: [Burger] }
        Customers { ID: 2 CustomerTypeID: 1 Group: 1 SpawnCooldownMs: 20000 Recipes: [Burger] })");
    int left = 0;
    Trackable owner;
    controller.CustomerLeaveUnservicedEvent.Add(owner, [&](Customer&) { ++left; });
    // The limit of 600000 ms keeps both loops below from running forever if the awaited change
    // never comes. The test then fails at a check instead of hanging.
    std::int64_t now = 6000;
    l.RunTo(now);
    while (left == 0 && now < 600000) l.RunTo(now += 1000);
    ASSERT_EQ(left, 1) << "the first customer lost patience";
    ASSERT_EQ(controller.AllCustomers().size(), 2u);
    // Kept as a reference because the first customer is walking out: once it is removed, index 1
    // no longer leads to this customer.
    Customer& last = *controller.AllCustomers()[1];
    while (!last.IsWaitingOrder() && now < 600000) l.RunTo(now += 100);
    last.GiveRecipe(SvConfigCommon::Burger, 10);
    l.Frame(10);
    ASSERT_EQ(l.presenter.finishMessages.size(), 1u);
    EXPECT_FALSE(l.presenter.finishMessages[0].isAllRecipesDone);
}

TEST(OfflineCustomers, ALeavingCustomerIsGoneOnlyOnceItsViewHasWalkedOut) {
    ActorsLevel l;
    // The view now holds its walk open until FinishWalksOut is called, which separates the end of
    // the customer's own leaving from the end of what the player sees.
    l.presenter.actors.walkOutAtOnce = false;
    AbstractCustomerController& controller = l.Start("Customers { ID: 1 CustomerTypeID: 1 Recipes: [Burger] }");
    l.RunTo(25000);
    int left = 0;
    Trackable owner;
    controller.CustomerLeaveUnservicedEvent.Add(owner, [&](Customer&) { ++left; });
    // Five seconds after its patience ended the customer is still listed. In the group test above,
    // where views do not hold their walk open, about three seconds are enough for it to be gone.
    l.RunTo(30000);
    EXPECT_EQ(controller.AllCustomers().size(), 1u);
    // This Ref does not keep the customer alive. It turns false when the object is freed, and so
    // shows the moment of that below.
    Ref<Customer> leaving(*controller.AllCustomers().front());
    l.presenter.actors.FinishWalksOut();
    l.Frame(10);
    EXPECT_TRUE(controller.AllCustomers().empty());
    EXPECT_TRUE(controller.QueueIsOver());
    EXPECT_TRUE(leaving) << "still readable in the frame that removed it";
    l.world.loop.Step();
    EXPECT_FALSE(leaving) << "freed at the end of that frame";
}

TEST(OfflineCustomers, ACustomerWhoLeavesAtTheEndOfTheLevelStaysForItsFinish) {
    ActorsLevel l;
    AbstractCustomerController& controller = l.Start("Customers { ID: 1 CustomerTypeID: 1 Recipes: [Burger] }");
    l.RunTo(24000);
    // Called at 24000, a second before the customer's patience ends, so that it gives up after the
    // finish has begun.
    controller.PlayFinishAnimations();
    // By 40000 a customer leaving in normal play would long be removed. After PlayFinishAnimations
    // it stays in the list.
    l.RunTo(40000, 1000);
    EXPECT_EQ(controller.AllCustomers().size(), 1u);
}

TEST(OfflineCustomers, AnUnknownCustomerTypeIsLoggedAndTheNextEntryTakesTheSeat) {
    ActorsLevel l;
    // The guard has to exist before Start, since the error is logged while Start seats the first
    // customer.
    Testing::ExpectLogError missing("customer config not found");
    AbstractCustomerController& controller = l.Start(R"(
        Customers { ID: 1 CustomerTypeID: 42 Recipes: [Burger] }
        Customers { ID: 2 CustomerTypeID: 1 Recipes: [Burger] })");
    EXPECT_EQ(missing.Count(), 1);
    // No frame is run in between: the entry that fails is skipped and the next one tried within
    // the same attempt, so a bad entry costs no time and does not block the seat.
    EXPECT_EQ(LevelCustomerIds(controller), (std::vector<std::uint32_t>{2}));
}

// Numbered from a first uid, the n-th entry of the queue takes that uid plus n, also past an
// entry that could not be made.
TEST(OfflineCustomers, NumberedFromAFirstUidEachEntryTakesItsPlaceInTheQueue) {
    ActorsLevel l(GameMode::Offline, 3);
    Testing::ExpectLogError missing("customer config not found");
    // The first uid is set in the callback, before the first customer is made. The cast is needed
    // because the numbering is reached through the offline controller, and a cast to a reference
    // throws if the controller is of another type.
    AbstractCustomerController& controller =
        l.Start(R"(
        Customers { ID: 1 CustomerTypeID: 1 Recipes: [Burger] }
        Customers { ID: 2 CustomerTypeID: 42 Recipes: [Burger] }
        Customers { ID: 3 CustomerTypeID: 1 Recipes: [Burger] })",
                [&l] { dynamic_cast<OfflineCustomerController&>(*l.controller).NumberCustomersFrom(50); });
    // One frame is enough for the third entry, because the failed second one does not use up a
    // turn.
    l.Frame(1);
    std::vector<std::int32_t> uids;
    for (const Customer* c : controller.AllCustomers()) uids.push_back(c->Uid());
    // Entry 0 takes 50 and entry 2 takes 52. Entry 1 could not be made, yet 51 stays reserved for
    // it, so a uid still tells the place in the queue.
    EXPECT_EQ(uids, (std::vector<std::int32_t>{50, 52}));
    EXPECT_EQ(missing.Count(), 1);
}

// In the fair mode the level's customers take turns between the seats that only the player reaches
// and those that only the partner reaches, whichever of the two cooks the player is.
TEST(OfflineCustomers, FairSeatingTakesTurnsBetweenThePlayersAndThePartnersSide) {
    for (const std::uint32_t player : {0u, 1u}) {
        ActorsLevel l(GameMode::Offline, 4, false, SvConfigCommon::OrderingFair);
        // Set before Start, because the first customer is seated there and the choice of side
        // depends on who the player is.
        l.level->PlayerCharacterId = player;
        // Cook 0 reaches the two left seats, cook 1 the two right ones, and no other id any.
        l.characters->reaches = [](std::uint32_t id, const Cell& cell) {
            return id == 0 ? cell.coord.x < 2 : id == 1 && cell.coord.x >= 2;
        };
        AbstractCustomerController& controller = l.Start(R"(
            Customers { ID: 1 CustomerTypeID: 1 Recipes: [Burger] }
            Customers { ID: 2 CustomerTypeID: 1 Recipes: [Burger] }
            Customers { ID: 3 CustomerTypeID: 1 Recipes: [Burger] }
            Customers { ID: 4 CustomerTypeID: 1 Recipes: [Burger] })");
        // Start seats one customer and each of the three frames another, which fills the four
        // seats.
        for (int i = 0; i < 3; ++i) l.Frame(1);
        std::vector<int> seats;
        // Records the column of each customer's seat in order of arrival, with -1 for a customer
        // without a seat, which matches neither accepted order.
        for (const Customer* c : controller.AllCustomers())
            seats.push_back(c->Seat() ? c->Seat()->GetCell()->coord.x : -1);
        // Either side may begin, but then the sides must alternate, and within a side the left
        // seat goes first: columns 0, 2, 1, 3 or 2, 0, 3, 1.
        EXPECT_TRUE(seats == (std::vector<int>{0, 2, 1, 3}) || seats == (std::vector<int>{2, 0, 3, 1}))
            << "player " << player << ": " << ::testing::PrintToString(seats);
    }
}

// A customer's look is refreshed when its state changed, not in every frame: ten seconds of walking
// in, thinking and waiting in 10 ms frames change it a few times. Its figure is stepped every frame.
TEST(OfflineCustomers, ACustomersLookIsRefreshedOnlyWhenItsStateChanged) {
    ActorsLevel l(GameMode::Offline, 1);
    AbstractCustomerController& controller = l.Start("Customers { ID: 1 CustomerTypeID: 1 Recipes: [Burger] }");
    const std::int32_t uid = controller.AllCustomers()[0]->Uid();
    // A thousand frames. The customer waits from about 5000 on and would give up at about 25000,
    // so at 10000 it is well inside its wait.
    l.RunTo(10'000, 10);
    EXPECT_EQ(controller.AllCustomers()[0]->State, SvMessages::CustomerStateOrderWaiting);
    const int refreshes = l.presenter.actors.visualStates[uid];
    EXPECT_GE(refreshes, 3) << "arriving, thinking and waiting each show";
    // The upper bound leaves room for a few extra refreshes but is far below the thousand frames,
    // so a refresh in each frame would fail here.
    EXPECT_LE(refreshes, 10);
    // Its figure itself moves on every frame.
    const int frames = l.presenter.actors.viewUpdates[uid];
    // 100 ms in steps of 10 ms are ten frames, hence ten more updates of the figure.
    l.RunTo(10'100, 10);
    EXPECT_EQ(l.presenter.actors.viewUpdates[uid], frames + 10);
}

// A customer the tip booster makes loyal while it waits has its look refreshed at the next frame,
// once.
TEST(OfflineCustomers, ALoyaltyGivenOnTheWayIsShownAtTheNextFrameOnce) {
    ActorsLevel l(GameMode::Offline, 1);
    AbstractCustomerController& controller = l.Start("Customers { ID: 1 CustomerTypeID: 1 Recipes: [Burger] }");
    Customer& customer = *controller.AllCustomers()[0];
    const std::int32_t uid = customer.Uid();
    // Runs into the middle of the wait, where no change of state is due that could refresh the
    // look by itself.
    l.RunTo(10'000, 10);
    ASSERT_EQ(customer.State, SvMessages::CustomerStateOrderWaiting);
    const int refreshes = l.presenter.actors.visualStates[uid];
    customer.SetLoyal(true);
    // A single frame of 10 ms, the first after the loyalty was given.
    l.RunTo(10'010, 10);
    EXPECT_EQ(l.presenter.actors.visualStates[uid], refreshes + 1);
    // Nine more frames without another refresh show that the change is noted as shown and not
    // reported again.
    l.RunTo(10'100, 10);
    EXPECT_EQ(l.presenter.actors.visualStates[uid], refreshes + 1);
}

TEST(OfflineCustomers, AnUnsupportedSeatModeIsLoggedAndSeatsAtRandom) {
    // Ordering(9) makes a value that the controller has no seat order for.
    ActorsLevel l(GameMode::Offline, 2, false, SvConfigCommon::Ordering(9));
    Testing::ExpectLogError unsupported("unsupported seat selection mode");
    AbstractCustomerController& controller = l.Start("Customers { ID: 1 CustomerTypeID: 1 Recipes: [Burger] }");
    EXPECT_EQ(unsupported.Count(), 1);
    // The error does not stop the seating: the customer still gets in.
    EXPECT_EQ(controller.AllCustomers().size(), 1u);
}

TEST(OfflineCustomers, RemovingNobodyWarnsAndClearingEmptiesTheLevel) {
    ActorsLevel l(GameMode::Offline, 3);
    AbstractCustomerController& controller = l.Start(ThreeEntries);
    // After one frame the first customer is walking and the second has just come, so the second
    // still owns a spawning timer whose removal can be checked.
    l.Frame(1);
    controller.RemoveCustomer(nullptr);
    EXPECT_TRUE(Testing::LogContains("RemoveCustomer: customer == null"));
    // A removed customer loses its timers and is freed at the frame's end.
    const std::size_t before = controller.AllCustomers().size();
    Customer* leaving = controller.AllCustomers()[1];
    const std::int32_t leavingUid = leaving->Uid();
    const Ref<Customer> held(leaving);
    Timers::Timer spawning;
    ASSERT_TRUE(
        l.level->GetTimersBucket().TryGetTimerByEntityID(leavingUid, Timers::TimerType::CustomerSpawning, spawning));
    const std::size_t listeners =
        leaving->GotRecipeEvent.Count() + leaving->MakeOrderEvent.Count() + leaving->StateChangedEvent.Count();
    // One listener on each of the three events would give three. The exact number is compared
    // after the removal, because others than the controller may listen too.
    ASSERT_GE(listeners, 3u);
    l.Calls().clear();
    controller.RemoveCustomer(leaving);
    EXPECT_FALSE(Testing::LogContains("Can't find customer view"));
    const std::string id = " " + std::to_string(leavingUid);
    // The order of the calls is fixed: the smile and the order go before the figure.
    EXPECT_EQ(l.Calls(), (std::vector<std::string>{"no smile" + id, "no order" + id, "gone" + id}))
        << "its smile, its order and its figure go";
    // The pointer may still be read here, because the object lives until the end of the frame.
    // After the next Frame it must not be used.
    EXPECT_EQ(leaving->GotRecipeEvent.Count() + leaving->MakeOrderEvent.Count() + leaving->StateChangedEvent.Count(),
              listeners - 3)
        << "the controller listens to none of its events any more";
    EXPECT_FALSE(
        l.level->GetTimersBucket().TryGetTimerByEntityID(leavingUid, Timers::TimerType::CustomerSpawning, spawning));
    EXPECT_EQ(controller.AllCustomers().size(), before - 1);
    l.Frame(1);
    EXPECT_FALSE(held);
    // The uid is read first, since Clear empties the list and the checks after it look the
    // customer up by uid.
    const std::int32_t uid = controller.AllCustomers()[0]->Uid();
    controller.Clear();
    EXPECT_TRUE(controller.AllCustomers().empty());
    EXPECT_EQ(l.level->Entities().GetEntity<Customer>(uid), nullptr);
    EXPECT_EQ(l.Seat(0).GetCustomer(), nullptr);
    Timers::Timer timer;
    EXPECT_FALSE(l.level->GetTimersBucket().TryGetTimerByEntityID(uid, Timers::TimerType::CustomerSpawning, timer));
}

// A customer whose view has already gone is removed all the same, with a warning.
TEST(OfflineCustomers, ACustomerWhoseViewIsGoneIsRemovedWithAWarning) {
    ActorsLevel l(GameMode::Offline, 3);
    AbstractCustomerController& controller = l.Start(ThreeEntries);
    l.Frame(1);
    ASSERT_FALSE(controller.AllCustomers().empty());
    // From here on no view is found for a customer, although the customer itself is still in the
    // level.
    l.presenter.actors.viewsExist = false;
    Customer* viewless = controller.AllCustomers().front();
    const std::int32_t uid = viewless->Uid();
    const std::size_t before = controller.AllCustomers().size();
    controller.RemoveCustomer(viewless);
    EXPECT_TRUE(Testing::LogContains("Can't find customer view " + std::to_string(uid)));
    EXPECT_EQ(controller.AllCustomers().size(), before - 1);
    // The missing view must not cut the removal short: the customer has to leave both the list and
    // the level's entities.
    EXPECT_EQ(l.level->Entities().GetEntity<Customer>(uid), nullptr);
}

// What decides whether a customer's view is told of a change: any recipe's kind, cost or
// completion, the number of recipes, the wait colour and the loyalty.
TEST(CustomerStateData, DiffersByAnyRecipeTheWaitAndTheLoyalty) {
    SvMessages::Recipe burger;
    burger.set_typeid_(SvConfigCommon::Burger);
    burger.set_cost(10);
    const CustomerStateData base(std::vector<SvMessages::Recipe>{burger});
    // Six copies of the same state, each changed in one respect below, so a failure names by its
    // index the field that the comparison overlooks.
    std::vector<CustomerStateData> others(6, base);
    // Adds a second recipe equal to the first, so that nothing but the number of recipes differs.
    others[0].RecipeStates.push_back(burger);
    others[1].RecipeStates[0].set_typeid_(SvConfigCommon::Hotdog);
    others[2].RecipeStates[0].set_isdone(true);
    others[3].RecipeStates[0].set_cost(11);
    others[4].Wait = WaitStatus::Yellow;
    others[5].IsLoyal = true;
    EXPECT_TRUE(base.Equals(CustomerStateData(base)));
    // Compared both ways round, because a comparison that walks only its own recipes would miss
    // the extra one in others[0] when asked from the shorter side.
    for (std::size_t i = 0; i < others.size(); ++i) {
        EXPECT_FALSE(base.Equals(others[i])) << i;
        EXPECT_FALSE(others[i].Equals(base)) << i;
    }
}

}  // namespace
}  // namespace Zestory

// A chef's hands, its use of devices, its statuses from the server, and its controller.

#include <gtest/gtest.h>

#include "actors/actors_fixture.h"
#include "kitchen/devices/heater_device.h"
#include "kitchen/devices/simple_devices.h"
#include "kitchen/devices/slicing_table_device.h"
#include "kitchen/products/base_product.h"
#include "kitchen/wares/base_ware.h"
#include "level/paths/path_finder.h"
#include "level/stats/level_stats.h"
#include "level/timers/timers_bucket.h"
#include "support/log_guard.h"

namespace Zestory {
namespace {

using Testing::ChefLevel;
using Timers::TimerType;

constexpr const char* TableConfig = "DeviceRoleID: Table";
// A patty may be taken off before it is fried.
constexpr const char* PanlessCookerConfig = R"(DeviceRoleID: Heater ProcessesAggregator { DeviceProcessID: TimerProcess
    Processes { Timer: 5000 CanInterrupt: true InputProducts { ProductID: Meat } } })";

// Writes down a chef's events as text, in the order they arrive. Subscriptions start at Watch, so
// what the chef was given before that is not in the list.
struct Heard : Trackable {
    std::vector<std::string> events;
    void Watch(BaseCharacter& chef) {
        // The numbers are the chef's uid, the product it holds now and the one it held before,
        // with -1 for none. Putting bread 5 down as chef 3 gives "product 3 -1 5", and taking it
        // back gives "product 3 5 -1".
        chef.SetProductEvent.Add(*this, [this](std::int32_t c, std::int32_t p, std::int32_t d) {
            events.push_back("product " + std::to_string(c) + " " + std::to_string(p) + " " + std::to_string(d));
        });
        // Here the last number is the device, and the middle one is what the chef holds after the
        // swap.
        chef.SwapProductEvent.Add(*this, [this](std::int32_t c, std::int32_t p, std::int32_t d) {
            events.push_back("swap " + std::to_string(c) + " " + std::to_string(p) + " " + std::to_string(d));
        });
        chef.MixProductEvent.Add(*this, [this](BaseCharacter&, BaseProduct*) { events.push_back("mix"); });
        chef.CutEvent.Add(*this, [this](std::int32_t d) { events.push_back("cut " + std::to_string(d)); });
        // The last number is the chef's id, 0 or 1 for the level's two chefs, while the product
        // and swap lines carry its uid.
        chef.InteractWithDeviceEvent.Add(*this, [this](std::int32_t d, bool ok, std::uint32_t id) {
            events.push_back("used " + std::to_string(d) + (ok ? " ok " : " refused ") + std::to_string(id));
        });
    }
};

TEST(Character, AUseSwapsWithTheDeviceAndSaysSoOnceAtItsEnd) {
    ChefLevel l;
    BaseCharacter& chef = l.Chef();
    TableDevice& table = l.Place<TableDevice>(SvConfigCommon::EmptyTable, {2, 2}, TableConfig);
    TableDevice& other = l.Place<TableDevice>(SvConfigCommon::EmptyTable, {3, 2}, TableConfig);
    BaseProduct* bread = l.Make(SvConfigCommon::Bread);
    chef.SetProduct(bread);
    Heard heard;
    heard.Watch(chef);
    const std::string chefUid = std::to_string(chef.Uid());
    const std::string breadUid = std::to_string(bread->Uid());
    const std::string tableUid = std::to_string(table.Uid());

    // The chef has no target device yet, so there is nothing to use: the answer is false and no
    // event is sent.
    EXPECT_FALSE(chef.InteractWithDevice(l.level->Time()));
    EXPECT_TRUE(heard.events.empty());

    EXPECT_TRUE(l.Use(table));
    // The use is told last, once the product has moved, so a listener to it sees the final state.
    EXPECT_EQ(heard.events,
              (std::vector<std::string>{"product " + chefUid + " -1 " + breadUid, "swap " + chefUid + " -1 " + tableUid,
                                        "used " + tableUid + " ok 0"}));
    EXPECT_EQ(table.Product(), bread);
    EXPECT_EQ(table.InteractionCounter(), 1u);

    heard.events.clear();
    // Both the hands and this table are empty, so there is nothing to move. The refusal still
    // counts as a wrong action in chef 0's wallet and reaches the presenter.
    EXPECT_FALSE(l.Use(other));
    EXPECT_EQ(heard.events, (std::vector<std::string>{"used " + std::to_string(other.Uid()) + " refused 0"}));
    EXPECT_EQ(other.InteractionCounter(), 0u);
    EXPECT_EQ(l.level->stats->GetWalletValue(0, CharacterWalletField::WrongAction), 1u);
    EXPECT_EQ(l.Calls().back(), "chef 0 used " + std::to_string(other.Uid()) + " in vain");

    heard.events.clear();
    // Now the table has bread and the hands are empty, so the same use works the other way. The
    // refused use left no entry in `chefShows`, and this one leaves the table empty, so no holder
    // turns.
    EXPECT_TRUE(l.Use(table));
    EXPECT_EQ(heard.events.front(), "product " + chefUid + " " + breadUid + " -1");
    // The figure is told of both swaps; the table's holder turns to the chef while it holds something.
    EXPECT_EQ(
        l.presenter.actors.chefShows,
        (std::vector<std::string>{"chef 0 swapped for -1 at " + tableUid, "holder of " + tableUid + " turns to chef 0",
                                  "chef 0 swapped for " + breadUid + " at " + tableUid}));
}

// A use replayed from a server's snapshot moves the product as a tap's use does and starts its
// cooking, without telling the figure anything.
TEST(Character, AReplayedUseStartsTheCookingAsATapsUseDoes) {
    ChefLevel l;
    auto& cooker = l.Place<HeaterDevice>(SvConfigCommon::CookerNoWare, {2, 2}, PanlessCookerConfig);
    BaseProduct* meat = l.Make(SvConfigCommon::Meat);
    l.Chef().SetProduct(meat);
    Heard heard;
    heard.Watch(l.Chef());
    // Takes the device as an argument, so no target has to be set as Use does.
    l.Chef().InteractWithDeviceImplicitly(cooker, l.level->Time());
    EXPECT_EQ(cooker.Product(), meat);
    EXPECT_EQ(l.Chef().Product(), nullptr);
    Timers::Timer cooking;
    // The timer is found under the patty's uid, not the cooker's.
    ASSERT_TRUE(
        l.level->GetTimersBucket().TryGetTimerByEntityID(meat->Uid(), TimerType::ProductProgressNormal, cooking));
    EXPECT_EQ(cooking.endTime, l.level->Time() + 5000);
    // The list is compared whole: the hands' change is told, while the swap and use events of a
    // tap are absent.
    EXPECT_EQ(heard.events, (std::vector<std::string>{"product " + std::to_string(l.Chef().Uid()) + " -1 " +
                                                      std::to_string(meat->Uid())}));
}

// The test balance knows only buns and patties: this table at (2, 2) cuts a patty in two taps,
// which fries it.
SlicingTableDevice& PattySlicer(ChefLevel& l) {
    // Product in and product out are both Meat, and it is the Fried stage that changes. That is
    // what the Burger recipe asks of its patty, so the result can be mixed into a bun.
    return l.Place<SlicingTableDevice>(SvConfigCommon::SlicingTable, {2, 2}, R"(
        ID: 4 DeviceRoleID: Slicer ProcessesAggregator { DeviceProcessID: CounterProcess
          Processes { TapCount: 2 InputProducts { ProductID: Meat } AddedProduct { ProductID: Meat ProcessStages: [Fresh, Fried] } } })");
}

// A tap that cuts at a slicing table says so, naming the table, before the use is told.
TEST(Character, ACutAtASlicingTableIsToldWithTheTable) {
    ChefLevel l;
    BaseCharacter& chef = l.Chef();
    auto& slicer = PattySlicer(l);
    chef.SetProduct(l.Make(SvConfigCommon::Meat));
    // The first use puts the patty down without cutting, and Watch comes after it, so the list
    // below starts with the cut.
    ASSERT_TRUE(l.Use(slicer)) << "the patty goes down";
    Heard heard;
    heard.Watch(chef);
    ASSERT_TRUE(l.Use(slicer));
    const std::string table = std::to_string(slicer.Uid());
    // No product or swap entry appears, because the patty stays on the table.
    EXPECT_EQ(heard.events, (std::vector<std::string>{"cut " + table, "used " + table + " ok 0"}));
    EXPECT_EQ(l.presenter.actors.chefShows.back(), "holder of " + table + " turns to chef 0");
    EXPECT_EQ(l.presenter.actors.chefShows.end()[-2], "chef 0 cut at " + table);
}

// The figures hear of their chefs' walks, cell by cell, and of what the whole kitchen does at once.
TEST(Character, TheFiguresFollowTheirChefsWalksAndGestures) {
    ChefLevel l;
    l.Start("");
    auto& shows = l.presenter.actors.chefShows;
    shows.clear();
    // The path begins with the cell the chef already stands on, so of its three cells two are
    // steps.
    const Paths::Coordinate path[] = {{1, 4}, {1, 5}, {1, 6}};
    l.Chef().PathFollower().Follow(path, l.level->GetGrid().GetCell(1, 6), l.level->Time());
    l.RunTo(5000);
    ASSERT_FALSE(shows.empty());
    EXPECT_EQ(shows.front(), "chef 0 path Coord(X 1, Y 4) Coord(X 1, Y 5) Coord(X 1, Y 6)");
    std::vector<std::string> steps;
    for (const std::string& shown : shows)
        if (shown.starts_with("chef 0 on")) steps.push_back(shown);
    // The starting cell (1, 4) gives no entry of its own, as the chef did not change cells to be
    // there.
    EXPECT_EQ(steps, (std::vector<std::string>{"chef 0 on Coord(X 1, Y 5)", "chef 0 on Coord(X 1, Y 6)"}));
    shows.clear();
    l.chefs->AllLookAtCamera();
    l.chefs->AllWaveHands();
    EXPECT_EQ(shows, (std::vector<std::string>{"chef 0 looks at the camera", "chef 1 looks at the camera",
                                               "chef 0 waves", "chef 1 waves"}));
}

// A use that mixes the patty the chef holds into the bun on a table says so once, after the chef
// has taken the burger and before the use is told.
TEST(Character, AUseThatMixesSaysSoBeforeTheUse) {
    ChefLevel l;
    BaseCharacter& chef = l.Chef();
    // A patty fried by two taps at a slicing table is taken back.
    auto& slicer = PattySlicer(l);
    chef.SetProduct(l.Make(SvConfigCommon::Meat));
    // The counts are limits: a table that never takes or returns the patty ends in a failed
    // assertion and not in an endless loop.
    for (int use = 0; use < 4 && chef.Product(); ++use) ASSERT_TRUE(l.Use(slicer));
    for (int use = 0; use < 4 && !chef.Product(); ++use) l.Use(slicer);
    ASSERT_NE(chef.Product(), nullptr);
    TableDevice& table = l.Place<TableDevice>(SvConfigCommon::EmptyTable, {3, 2}, TableConfig);
    BaseProduct* bread = l.Make(SvConfigCommon::Bread);
    table.SetProduct(bread);
    Heard heard;
    heard.Watch(chef);
    EXPECT_TRUE(l.Use(table));
    const std::string chefUid = std::to_string(chef.Uid());
    // Two changes of the hands: first they are emptied, with no uid given for the patty that went
    // into the mix, and then they take the bun's product. No swap is told, for the use was a mix.
    EXPECT_EQ(heard.events, (std::vector<std::string>{"product " + chefUid + " -1 -1",
                                                      "product " + chefUid + " " + std::to_string(bread->Uid()) + " -1",
                                                      "mix", "used " + std::to_string(table.Uid()) + " ok 0"}));
    // The mix keeps the bun's own product object, so the burger has the same pointer and uid as
    // `bread`.
    EXPECT_EQ(chef.Product(), bread) << "the cook takes the burger";
}

// A released chef, whose level is going away, tells its listeners nothing more.
TEST(Character, AReleasedChefTellsItsListenersNothingMore) {
    ChefLevel l;
    BaseCharacter& chef = l.Chef();
    TableDevice& table = l.Place<TableDevice>(SvConfigCommon::EmptyTable, {2, 2}, TableConfig);
    Heard heard;
    heard.Watch(chef);
    // Watch covers the product and use events; these listeners add the ware, the look, the update
    // and the player flag, and each has an action for it below.
    chef.SetWareEvent.Add(heard, [&heard](std::int32_t, std::int32_t) { heard.events.push_back("ware"); });
    chef.PathFollower().LookAtEvent.Add(heard, [&heard](Vec3) { heard.events.push_back("look"); });
    chef.UpdateEvent.Add(heard, [&heard](std::int64_t) { heard.events.push_back("update"); });
    chef.IsPlayerChangedEvent.Add(heard, [&heard](bool) { heard.events.push_back("player"); });
    chef.Release();
    // Flipped and not set to a fixed value, so that it is a real change whatever the chef was.
    chef.SetIsPlayer(!chef.IsPlayer());
    chef.SetProduct(l.Make(SvConfigCommon::Bread));
    chef.SetWare(l.level->GetWareController()->CreateWare(SvConfigCommon::DrippingPan, INetEntity::NoUid));
    l.Use(table);
    chef.PathFollower().LookAt(Vec3{1, 0, 1});
    chef.Update(l.level->Time());
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(heard.events.empty()) << heard.events.front();
    EXPECT_EQ(chef.CutEvent.Count() + chef.SwapProductEvent.Count() + chef.MixProductEvent.Count() +
                  chef.InteractWithDeviceEvent.Count() + chef.SetProductEvent.Count(),
              0u);
}

TEST(Character, WhatTheChefCarriesStopsCookingAndWhatTheCookerHoldsGoesOn) {
    ChefLevel l;
    // Start is not used, as no customers are wanted, so its last steps are done here by hand: step
    // the loop, start the level and set `start`, from which RunTo counts.
    l.world.loop.Step();
    l.level->StartLevel(l.level->Time(), true);
    l.start = l.level->Time();
    BaseCharacter& chef = l.Chef();
    HeaterDevice& cooker = l.Place<HeaterDevice>(SvConfigCommon::CookerNoWare, {2, 3}, PanlessCookerConfig);
    BaseProduct* meat = l.Make(SvConfigCommon::Meat);
    chef.SetProduct(meat);
    // Looks the timer up afresh under the patty's uid on each call, and gives back a default timer
    // if there is none.
    const auto timer = [&] {
        Timers::Timer t;
        l.level->GetTimersBucket().TryGetTimerByEntityID(meat->Uid(), TimerType::ProductProgressNormal, t);
        return t;
    };

    // The patty needs 5000 ms. It cooks from 0 to 2000, waits in the chef's hands until 4000 with
    // 3000 ms left, and so is done at 4000 + 3000 = 7000.
    ASSERT_TRUE(l.Use(cooker));
    EXPECT_EQ(chef.Product(), nullptr);
    EXPECT_TRUE(timer().IsRunning());
    l.RunTo(2000);
    ASSERT_TRUE(l.Use(cooker));
    EXPECT_EQ(chef.Product(), meat);
    EXPECT_EQ(timer().pauseTime, l.start + 2000);
    l.RunTo(4000);
    ASSERT_TRUE(l.Use(cooker));
    EXPECT_TRUE(timer().IsRunning());
    EXPECT_EQ(timer().endTime, l.start + 7000);
    l.RunTo(6900);
    EXPECT_LT(meat->Progress(), 1.0f);
    l.RunTo(7000);
    EXPECT_EQ(meat->Progress(), 1.0f);
}

TEST(Character, ADishServedAtTheSeatIsPaidWithMoneyThatTheNextUseTakes) {
    ChefLevel l;
    // Two customers for one seat: the second can come only when the seat is free of both the first
    // customer and the money.
    l.Start(
        "Customers { ID: 1 CustomerTypeID: 1 Recipes: [Burger] } Customers { ID: 2 CustomerTypeID: 1 Recipes: [Burger] "
        "}");
    CustomerSeatDevice& seat = l.Seat(0);
    BaseCharacter& chef = l.Chef();
    // The reference is still used after the serving, when the customer has left the seat but
    // remains in the controller's list.
    Customer& customer = *l.First();
    chef.SetProduct(l.Dish(SvConfigCommon::Burger, SvConfigCommon::Bread));
    ASSERT_EQ(chef.Product()->GetRecipe(), SvConfigCommon::Burger);

    // Type 1 walks for 3 s and thinks for 2 s, so at 4000 it has not ordered yet and at 5000 it
    // has.
    l.RunTo(4000);
    EXPECT_FALSE(l.Use(seat)) << "a dish before the order is wrong";
    EXPECT_NE(chef.Product(), nullptr);
    l.RunTo(5000);
    EXPECT_TRUE(l.Use(seat));
    EXPECT_EQ(chef.Product(), nullptr);
    EXPECT_TRUE(customer.IsAllRecipesDone());
    EXPECT_TRUE(customer.IsReadyToMoveOut);
    EXPECT_EQ(customer.State, SvMessages::CustomerStateSeatExitMoving);
    EXPECT_EQ(seat.GetCustomer(), nullptr);
    EXPECT_EQ(seat.OrderGiverId, 0u);
    auto* money = dynamic_cast<MoneyWare*>(seat.Ware());
    ASSERT_NE(money, nullptr);
    EXPECT_EQ(money->cheque, customer.RecipeStates()[0].cost());
    // A frame gives the controller its chance to seat the second customer, so the count below
    // shows that the money holds it back.
    l.Frame(10);
    EXPECT_EQ(l.controller->AllCustomers().size(), 1u) << "the seat holds money: nobody else sits down";

    // The chef's hands are empty now, so this use collects the money. The next customer takes the
    // seat within the same call, with no frame in between.
    EXPECT_TRUE(l.Use(seat));
    EXPECT_EQ(seat.Ware(), nullptr);
    ASSERT_EQ(l.controller->AllCustomers().size(), 2u);
    EXPECT_EQ(seat.GetCustomer(), l.controller->AllCustomers()[1]);
}

// With the visual sync on, what a chef takes in its hands shows at once: a ware as a product.
TEST(Character, WhatAChefTakesShowsInItsHandsAtOnce) {
    ChefLevel l;
    BaseCharacter& chef = l.Chef();
    l.Calls().clear();
    BaseWare* pan = l.level->GetWareController()->CreateWare(SvConfigCommon::DrippingPan, INetEntity::NoUid);
    chef.SetWare(pan);
    BaseProduct* bread = l.Make(SvConfigCommon::Bread);
    chef.SetProduct(bread);
    EXPECT_EQ(l.Calls(), (std::vector<std::string>{"chef 0 shows ware " + std::to_string(pan->Uid()),
                                                   "chef 0 shows product " + std::to_string(bread->Uid())}));
}

TEST(Character, WithoutVisualSyncTheHandsShowOnlyAtTheNextVisualUpdate) {
    ChefLevel l;
    BaseCharacter& chef = l.Chef();
    l.chefs->SetSyncVisual(false);
    l.Calls().clear();
    BaseProduct* bread = l.Make(SvConfigCommon::Bread);
    chef.SetProduct(bread);
    EXPECT_TRUE(l.Calls().empty());
    l.chefs->SetSyncVisual(true);
    l.chefs->UpdateVisual();
    // The update shows both chefs in full, the ware before the product and -1 for what is missing,
    // so chef 1 appears although nothing changed in its hands.
    EXPECT_EQ(l.Calls(),
              (std::vector<std::string>{"chef 0 shows ware -1", "chef 0 shows product " + std::to_string(bread->Uid()),
                                        "chef 1 shows ware -1", "chef 1 shows product -1"}));
}

TEST(Character, ServerStatusesPutTheChefOnItsCellAndOnlyOnTheBoard) {
    struct Case {
        const char* status;
        const char* error;
        Coord cell;
    };
    // A timer with different start and end means a walk: this is logged, but the chef is still put
    // on the end cell. With equal cells it is no walk. On the 6 x 9 grid X 9 and Y -1 do not
    // exist, and a bad target refuses the whole status even if the end cell is good.
    const Case cases[] = {
        {"CharacterID: 0 EndPosition { X: 2 Y: 5 } TargetPosition { X: 2 Y: 6 }", nullptr, {2, 5}},
        {"CharacterID: 0 Timer {} StartPosition { X: 1 Y: 4 } EndPosition { X: 3 Y: 4 }",
         "character is moving",
         {3, 4}},
        {"CharacterID: 0 Timer {} StartPosition { X: 2 Y: 4 } EndPosition { X: 2 Y: 5 }",
         "character is moving",
         {2, 5}},
        {"CharacterID: 0 Timer {} StartPosition { X: 2 Y: 5 } EndPosition { X: 2 Y: 5 }", nullptr, {2, 5}},
        {"CharacterID: 0 EndPosition { X: 9 Y: 5 }", "off the grid", {1, 4}},
        {"CharacterID: 0 EndPosition { X: 2 Y: 5 } TargetPosition { X: 2 Y: -1 }", "off the grid", {1, 4}},
        {"CharacterID: 7 EndPosition { X: 2 Y: 5 }", "unknown character", {1, 4}},
    };
    for (const Case& c : cases) {
        // A fresh level for each case, so the chef begins at (1, 4) and no earlier status shows
        // through.
        ChefLevel l;
        SvMessages::CharacterStatus status;
        ASSERT_TRUE(google::protobuf::TextFormat::ParseFromString(c.status, &status));
        // Optional, so that the expectation exists just for the cases with an error; it ends with
        // each round of the loop.
        std::optional<Testing::ExpectLogError> expected;
        if (c.error) expected.emplace(c.error);
        l.Calls().clear();
        l.chefs->SetStatus(status);
        EXPECT_EQ(l.Chef().PathFollower().GetCell()->coord, c.cell) << c.status;
        // The figure is put on the status's cell, unless the status was refused.
        const bool refused = c.error && std::string(c.error) != "character is moving";
        EXPECT_EQ(l.Calls(), refused ? std::vector<std::string>{}
                                     : std::vector<std::string>{"chef 0 placed at " + c.cell.ToString()})
            << c.status;
        if (c.error) {
            EXPECT_EQ(expected->Count(), 1) << c.status;
        }
    }
}

// A status stops a walk under way: the chef stands on the status's cell, its walking timer gone.
TEST(Character, AStatusStopsTheChefsWalk) {
    ChefLevel l;
    const Paths::Coordinate walk[] = {{1, 4}, {2, 4}, {3, 4}};
    l.Chef().PathFollower().Follow(walk, l.level->GetGrid().GetCell(3, 4), l.level->Time());
    // Without a walk under way the checks below would pass for nothing.
    ASSERT_TRUE(l.Chef().PathFollower().IsMoving());
    SvMessages::CharacterStatus status;
    ASSERT_TRUE(google::protobuf::TextFormat::ParseFromString("CharacterID: 0 EndPosition { X: 2 Y: 5 }", &status));
    l.chefs->SetStatus(status);
    EXPECT_FALSE(l.Chef().PathFollower().IsMoving());
    EXPECT_FALSE(l.level->GetTimersBucket().IsExists(l.Chef().Uid(), TimerType::CharacterMoving));
    EXPECT_EQ(l.Chef().PathFollower().GetCell()->coord, (Coord{2, 5}));
}

TEST(Character, TheChefsFigureLooksWhereItsWalkerLooks) {
    // A status's target cell, and a device right beside the chef, reached without a step.
    ChefLevel l;
    SvMessages::CharacterStatus status;
    ASSERT_TRUE(google::protobuf::TextFormat::ParseFromString(
        "CharacterID: 0 EndPosition { X: 2 Y: 5 } TargetPosition { X: 2 Y: 6 }", &status));
    l.chefs->SetStatus(status);
    TableDevice& table = l.Place<TableDevice>(SvConfigCommon::EmptyTable, {3, 5}, TableConfig);
    const Paths::Coordinate here{2, 5};
    // A path of one cell, the chef's own, has no step to take; the goal is the table's cell next
    // to it at (3, 5), which the chef then faces.
    l.Chef().PathFollower().Follow({&here, 1}, table.GetCell(), l.level->Time());
    const auto& looks = l.presenter.actors.lookAts;
    ASSERT_EQ(looks.size(), 2u);
    EXPECT_EQ(looks[0], std::make_pair(l.Chef().Id(), l.level->GetGrid().GetCell(2, 6)->position));
    EXPECT_EQ(looks[1], std::make_pair(l.Chef().Id(), table.GetCell()->position));
}

TEST(Character, TheControllerMakesEachChefWithItsSkinAndTheChiefApart) {
    ChefLevel l;
    // The view comes before the player flag, and chef 0 is finished before chef 1 is begun; these
    // entries date from the fixture's constructor.
    EXPECT_EQ(l.Calls()[0], "chef view GirlGinger at Coord(X 1, Y 4)");
    EXPECT_EQ(l.Calls()[1], "chef 0 is the player");
    EXPECT_EQ(l.Calls()[2], "chef view BoyPretty at Coord(X 4, Y 4)");
    EXPECT_EQ(l.chefs->GetPlayer(), &l.Chef(0));
    EXPECT_EQ(l.chefs->GetPartner(), &l.Chef(1));
    EXPECT_EQ(l.level->Entities().GetEntity<BaseCharacter>(l.Chef(1).Uid()), &l.Chef(1));
    l.Calls().clear();
    // The chief has a uid of its own, -2, and is found in the registry, but it is no member of the
    // controller's characters: the list stays at two and a lookup by its id gives null.
    BaseCharacter* chief = l.chefs->CreateChief(*l.level, *l.level->GetGrid().GetCell(3, 1));
    ASSERT_NE(chief, nullptr);
    EXPECT_EQ(l.Calls(), std::vector<std::string>{"chief view at Coord(X 3, Y 1)"});
    EXPECT_EQ(chief->Id(), BaseCharacter::ChiefId);
    EXPECT_EQ(chief->Uid(), -2);
    EXPECT_EQ(l.level->Entities().GetEntity<ChiefCharacter>(-2), chief);
    EXPECT_EQ(l.chefs->GetCharacter(BaseCharacter::ChiefId), nullptr);
    EXPECT_EQ(l.chefs->Characters().size(), 2u);
    EXPECT_EQ(chief->ToString(), "[-2]Character_isPlayer_False");
    // Released with the level, the controller lets every figure go.
    Heard heard;
    heard.Watch(*chief);
    l.Calls().clear();
    l.chefs->Release();
    EXPECT_EQ(l.Calls(), (std::vector<std::string>{"chef 0 gone", "chef 1 gone", "chief gone"}));
    EXPECT_TRUE(l.chefs->Characters().empty());
    chief->SetProduct(l.Make(SvConfigCommon::Bread));
    EXPECT_TRUE(heard.events.empty()) << "the chief, released too, tells its listeners nothing more";
}

// A lesson's pause stops the partner's bot, and only it; a level without a bot partner has none
// to stop.
TEST(Character, PausingTheBotPausesThePartnersBotOnly) {
    struct Bot : ICharacterBot {
        // Points to the test's own list and must be set before the bot is given to a chef, since
        // Pause writes through it.
        std::vector<bool>* heard = nullptr;
        void Pause(bool paused) override { heard->push_back(paused); }
        void Release() override {}
    };
    ChefLevel l;
    l.chefs->PauseBot(true);  // no bot yet: nothing to pause
    std::vector<bool> player, partner;
    for (auto [id, heard] : {std::pair{0u, &player}, std::pair{1u, &partner}}) {
        auto bot = std::make_unique<Bot>();
        bot->heard = heard;
        l.Chef(id).BotModule = std::move(bot);
    }
    l.chefs->PauseBot(true);
    l.chefs->PauseBot(false);
    // The two calls arrive in order, with their arguments; the first call, made before there was a
    // bot, left no trace.
    EXPECT_EQ(partner, (std::vector<bool>{true, false}));
    EXPECT_TRUE(player.empty()) << "the player's own chef is never the one paused";
}

// A chef handed back to its player lets go of its bot: released at once, freed at the frame's end.
TEST(Character, TakingTheChefOverReleasesItsBotAndFreesItAfterTheFrame) {
    struct Bot : ICharacterBot {
        std::vector<std::string>* heard = nullptr;
        // The destructor writes too, which makes the release and the freeing visible as two
        // moments.
        ~Bot() override { heard->push_back("freed"); }
        void Pause(bool) override {}
        void Release() override { heard->push_back("released"); }
    };
    ChefLevel l;
    std::vector<std::string> heard;
    auto bot = std::make_unique<Bot>();
    bot->heard = &heard;
    l.Chef(1).BotModule = std::move(bot);
    l.Chef(1).TransformIntoPlayer();
    EXPECT_EQ(l.Chef(1).BotModule, nullptr);
    EXPECT_EQ(heard, std::vector<std::string>{"released"});
    // Carries out the delayed freeing; deleting the bot already inside TransformIntoPlayer would
    // leave both entries in the check above.
    l.world.loop.Step();
    EXPECT_EQ(heard, (std::vector<std::string>{"released", "freed"}));
    l.Chef(1).TransformIntoPlayer();
    EXPECT_EQ(heard.size(), 2u) << "no bot, nothing to release";
}

// A chef played by a bot is made with the complexity set for it before; any other with none.
TEST(Character, AChefIsMadeWithTheComplexitySetForIt) {
    ChefLevel l;
    // Chef 2 gets complexity 3. Chef 3 is made as well, so that mixing up the id and the
    // complexity would show.
    l.chefs->AddCharacterComplexity(2, 3);
    for (const std::uint32_t id : {2u, 3u}) {
        Characters::CreateCharacterInfo info;
        info.ID = id;
        info.Level = l.level.get();
        info.StartCell = l.level->GetGrid().GetCell(int(id), 6);
        ASSERT_NE(l.chefs->CreateCharacter(info), nullptr);
    }
    EXPECT_EQ(l.Chef(2).ComplexityId, 3u);
    EXPECT_EQ(l.Chef(3).ComplexityId, 0u);
    EXPECT_EQ(l.Chef(0).ComplexityId, 0u);
    // A chef with no cell to start on is an error and is not made.
    Characters::CreateCharacterInfo nowhere;
    nowhere.ID = 4;
    nowhere.Level = l.level.get();
    Testing::ExpectLogError noCell("character has no start cell");
    EXPECT_EQ(l.chefs->CreateCharacter(nowhere), nullptr);
    EXPECT_EQ(noCell.Count(), 1);
    EXPECT_EQ(l.chefs->GetCharacter(4), nullptr);
}

// Each chef may use the listed cells that its walks reach: across a wall, its own side's and the
// wall's, never the far side's nor a cell that the environment does not list.
TEST(Character, EachChefReachesOnlyTheListedCellsOnItsSideOfAWall) {
    ChefLevel l;  // chef 0 on (1, 4), chef 1 on (4, 4)
    Paths::Area area(6, 9);
    // Blocks the whole of column 2, which leaves columns 0 and 1 to chef 0 and columns 3 to 5 to
    // chef 1.
    for (int y = 0; y < 9; ++y) area.MarkAsBusy(2, y);
    // SetGrid takes the grid and the path finder together, so the grid is moved out and handed
    // straight back to change the path finder alone.
    Grid grid = std::move(l.level->GetGrid());
    l.level->SetGrid(std::move(grid), std::make_unique<Paths::PathFinderServer>(std::move(area)));
    SvMessages::Env env;
    for (const Coord at : {Coord{0, 8}, Coord{2, 6}, Coord{5, 1}}) {
        SvMessages::Position& position = *env.add_cells()->mutable_position();
        position.set_x(at.x);
        position.set_y(at.y);
    }
    env.add_cells();  // a cell without a position names no cell
    // Works out each chef's reach from the listed cells; it has to be called again after the path
    // finder changes, as is done at the end.
    l.chefs->InitCharacters(env);
    struct Case {
        Coord at;
        bool first, second;
    };
    // A listed cell on one side belongs to that side's chef, and (2, 6) in the wall can be used
    // from both sides. (0, 0) and (4, 3) can be walked to but are not listed, so neither chef gets
    // them.
    for (const Case& c : {Case{{0, 8}, true, false}, Case{{2, 6}, true, true}, Case{{5, 1}, false, true},
                          Case{{0, 0}, false, false}, Case{{4, 3}, false, false}}) {
        const Cell& cell = *l.level->GetGrid().GetCell(c.at);
        EXPECT_EQ(l.chefs->IsCellAvailable(0, cell), c.first) << c.at.x << "," << c.at.y;
        EXPECT_EQ(l.chefs->IsCellAvailable(1, cell), c.second) << c.at.x << "," << c.at.y;
        EXPECT_FALSE(l.chefs->IsCellAvailable(7, cell)) << "an unknown chef";
    }
    // Without a path finder nobody reaches anything, and the last answer is forgotten.
    Grid again = std::move(l.level->GetGrid());
    l.level->SetGrid(std::move(again), nullptr);
    l.chefs->InitCharacters(env);
    EXPECT_FALSE(l.chefs->IsCellAvailable(0, *l.level->GetGrid().GetCell(0, 8)));
    EXPECT_FALSE(l.chefs->IsCellAvailable(1, *l.level->GetGrid().GetCell(2, 6)));
}

// Emptying a chef's hands destroys only what they hold, and announces only that.
TEST(Character, EmptiedHandsLoseOnlyWhatTheyHeld) {
    for (const bool pan : {false, true}) {
        SCOPED_TRACE(pan ? "a pan in hand" : "empty-handed");
        ChefLevel l;
        BaseCharacter& chef = l.Chef();
        if (pan) chef.SetWare(l.level->GetWareController()->CreateWare(SvConfigCommon::DrippingPan, INetEntity::NoUid));
        int changes = 0;
        Trackable heard;
        // The listener is added after the pan is taken, so the count starts with the destruction.
        chef.SetWareEvent.Add(heard, [&changes](std::int32_t, std::int32_t) { ++changes; });
        // With empty hands this is allowed and does nothing: no ware, no event.
        chef.DestroyWare();
        EXPECT_EQ(chef.Ware(), nullptr);
        EXPECT_EQ(changes, pan ? 1 : 0);
    }
}

}  // namespace
}  // namespace Zestory

// The tasks that work on a recipe plan: feeding devices and mixing.

#include <gtest/gtest.h>

#include <cstdlib>

#include "bots/tasks/device_tasks.h"
#include "bots/tasks/housekeeping_tasks.h"
#include "bots/tasks/mix_tasks.h"
#include "bots/tasks/task_fixture.h"
#include "kitchen/devices/base_device.h"
#include "kitchen/mix/mix_graph.h"
#include "kitchen/mix/mix_router.h"
#include "kitchen/products/base_product.h"

namespace Zestory::Bots::Tasks {
namespace {

using namespace SvConfigCommon;
using Testing::FinishCounter;
using Testing::StarterTaskLevel;
using Testing::TaskLevel;

// The salad lesson: the bot works the right half (mask 4) from (5, 5), with a cooker at (6, 6)
// and its own table at (6, 9); the tables at (3, 3) and (3, 6) are shared with the left half.
constexpr std::uint32_t SaladLesson = 10304;
constexpr Coord Cooker{6, 6}, OwnTable{6, 9}, SharedTables[] = {{3, 3}, {3, 6}};

struct Kitchen : StarterTaskLevel {
    Kitchen() : StarterTaskLevel(false, SaladLesson) {}
    // The bot's cook walks to a floor cell.
    void WalkTo(Coord at) {
        level->GetGameInput()->OnInput(at, BotId);
        EXPECT_TRUE(RunUntil([&] { return !BotCook().PathFollower().IsMoving(); }));
    }
    BaseProduct& Hold(ProductTypeID type) {
        BaseProduct& product = NewProduct(type);
        BotCook().SetProduct(&product);
        return product;
    }
    void Put(ProductTypeID type, Coord at) { DeviceAt(at).SetProduct(&NewProduct(type)); }
};

// A patty: the fried meat that a level can ask its bot to keep ready.
std::shared_ptr<SampleDataContainer> PattyPlan(Kitchen& k) { return k.PlanOf(Meat, {Fresh, Fried}); }

TEST(BotDeviceTasks, FetchesAProductForItsDeviceOnlyWithEmptyHandsAndTakesItThere) {
    Kitchen k;
    auto plan = PattyPlan(k);
    auto take = k.Make<TakeProductForDeviceTask>(10, plan);
    auto set = k.Make<SetProductToDeviceTask>(10, plan);
    k.Put(Meat, OwnTable);
    BaseProduct& meat = *k.DeviceAt(OwnTable).Product();
    k.BotCook().SetWare(&k.NewWare(DrippingPan));
    EXPECT_FALSE(take->CanExecute()) << "a ware in the hands";
    k.BotCook().SetWare(nullptr);
    ASSERT_TRUE(take->CanExecute());
    ASSERT_TRUE(k.RunTask(*take));
    ASSERT_EQ(k.BotCook().Product(), &meat);

    ASSERT_TRUE(set->CanExecute());
    ASSERT_TRUE(k.RunTask(*set));
    EXPECT_EQ(k.BotCook().Product(), nullptr);
    EXPECT_EQ(k.DeviceAt(Cooker).Product(), &meat);
    EXPECT_NE(k.DeviceAt(Cooker).ActiveProcess(), nullptr);
}

// The third lesson's kitchen has a cola machine in each half: the bot's stands at (6, 3). The
// machine puts out an empty cup whenever it stands empty; a tap on an empty one makes a cup too.
TEST(BotDeviceTasks, ACookWithoutAProductInHandIsSentToAnEmptyMachineThatMakesThePlansDrink) {
    StarterTaskLevel k(false, 10303);
    BaseDevice& machine = k.DeviceAt({6, 3});
    auto create = k.Make<CreateDeviceProductTask>(10, k.Plan(ColaRecipe));
    auto burger = k.Make<CreateDeviceProductTask>(10, k.Plan(Burger));
    ASSERT_NE(machine.Product(), nullptr) << "a cup from the start";
    EXPECT_FALSE(create->CanExecute()) << "the machine is busy";
    machine.SetProduct(nullptr);
    EXPECT_FALSE(burger->CanExecute()) << "no machine makes a burger from nothing";
    k.BotCook().SetProduct(&k.NewProduct(Bread));
    EXPECT_FALSE(create->CanExecute()) << "a product in the hands";
    k.BotCook().SetProduct(nullptr);
    k.BotCook().SetWare(&k.NewWare(DrippingPan));
    EXPECT_TRUE(create->CanExecute()) << "a ware in the hands is allowed";
    k.BotCook().SetWare(nullptr);
    ASSERT_TRUE(create->CanExecute());
    ASSERT_TRUE(k.RunTask(*create));
    // The bot went to that machine, not to the other half's.
    const Coord at = k.BotCook().PathFollower().GetCell()->coord;
    EXPECT_TRUE(std::abs(at.x - 6) <= 1 && std::abs(at.y - 3) <= 1) << at.x << ", " << at.y;
    EXPECT_NE(machine.ProductEntry(), nullptr);
}

TEST(BotDeviceTasks, AProductOutsideThePlansGraphHasNoPlaceToGo) {
    Kitchen k;
    auto set = k.Make<SetProductToDeviceTask>(10, PattyPlan(k));
    k.Hold(Salad);
    EXPECT_FALSE(set->CanExecute());
}

TEST(BotPlanTasks, AReleasedPlanStopsTheWaitingTasksAndLetsTheRunningOneFinish) {
    Kitchen k;
    auto plan = PattyPlan(k);
    auto waiting = k.Make<TakeProductForMixTask>(10, plan);
    auto running = k.Make<SetProductToDeviceTask>(10, plan);
    k.WalkTo({4, 9});
    k.Hold(Meat);
    ASSERT_TRUE(running->CanExecute());
    FinishCounter finished(*running);
    running->Execute();
    ASSERT_EQ(finished.count, 0) << "the cook walks to the cooker";
    ASSERT_TRUE(k.bot->model->SampleProductManager().TryRemoveSampleProductContainer(plan->Container->UID));
    EXPECT_EQ(waiting->GetTaskStatus(), TaskStatus::InternalStopped);
    ASSERT_TRUE(k.RunUntil([&] { return finished.count > 0; }));
    EXPECT_EQ(running->GetTaskStatus(), TaskStatus::Completed);
    EXPECT_EQ(plan->Container->ReleaseAction.Count(), 0u);
}

// The bread's candidates in its first graph, with an exclusion list of `count` for its vertex.
struct LimitedBread {
    LimitedBread(BaseProduct& bread, std::int32_t count, bool listed = true)
        : history(*bread.GetMixRouter()->Routers().front()), graph(history.graph->GraphIndex()) {
        data.ExcludedMixBuffers.resize(std::size_t(graph) + 1);
        if (listed)
            data.ExcludedMixBuffers[std::size_t(graph)].push_back({history.GetFirst().currentVertex->buffer, count});
    }
    bool Excluded() const { return OutsideAreaRules::IsExcludedProduct(data, graph, history); }
    bool AtMax(IBotTaskHost& bot) const { return OutsideAreaRules::HasMaxProducts(data, graph, history, bot); }

    const GraphRouterHistory& history;
    int graph;
    SampleDataContainer data;
};

TEST(BotOutsideAreaRules, ALimitHoldsOnceTheSharedTablesCarryThatManyOfTheProduct) {
    Kitchen k;
    BaseProduct& bread = k.NewProduct(Bread);
    const LimitedBread limited(bread, 2), excluded(bread, 0), free(bread, 0, false);
    EXPECT_TRUE(excluded.Excluded());
    EXPECT_FALSE(excluded.AtMax(*k.bot)) << "an exclusion is no limit";
    EXPECT_FALSE(free.Excluded() || free.AtMax(*k.bot));
    EXPECT_FALSE(limited.Excluded());

    // Another product of the graph on the shared tables is not the one limited.
    for (const Coord at : SharedTables) k.Put(Meat, at);
    EXPECT_FALSE(limited.AtMax(*k.bot)) << "patties are no bread";
    for (const Coord at : SharedTables) k.DeviceAt(at).SetProduct(nullptr);
    // Bread on the bot's own table does not count; on the shared tables it does.
    k.Put(Bread, OwnTable);
    EXPECT_FALSE(limited.AtMax(*k.bot));
    k.Put(Bread, SharedTables[0]);
    EXPECT_FALSE(limited.AtMax(*k.bot)) << "one below the limit";
    k.Put(Bread, SharedTables[1]);
    EXPECT_TRUE(limited.AtMax(*k.bot)) << "at the limit";

    // A bot whose area overlaps no other has nothing to count.
    TaskLevel small;
    const LimitedBread alone(small.NewProduct(Bread), 1);
    small.DeviceAt({0, 0}).SetProduct(&small.NewProduct(Bread));
    EXPECT_FALSE(alone.AtMax(*small.bot));
}

TEST(BotMixTasks, FetchesAPieceOfTheDishOnlyWithEmptyHands) {
    Kitchen k;
    auto take = k.Make<TakeProductForMixTask>(10, k.Plan(Burger));
    EXPECT_FALSE(take->CanExecute()) << "a bun alone makes no burger";
    // A patty on the bot's own table: the bun from the bread box is worth fetching now.
    BaseProduct& patty = k.NewProduct(Meat);
    ASSERT_TRUE(patty.TrySwitchVertex(k.DeviceAt(Cooker).ProcessContainers().begin()->second.front()));
    k.DeviceAt(OwnTable).SetProduct(&patty);
    k.Hold(Meat);
    EXPECT_FALSE(take->CanExecute()) << "a product in the hands";
    k.BotCook().SetProduct(nullptr);
    k.BotCook().SetWare(&k.NewWare(DrippingPan));
    EXPECT_FALSE(take->CanExecute()) << "a ware in the hands";
    k.BotCook().SetWare(nullptr);
    ASSERT_TRUE(take->CanExecute());
    ASSERT_TRUE(k.RunTask(*take));
    ASSERT_NE(k.BotCook().Product(), nullptr);
    EXPECT_TRUE(k.BotCook().Product() == &patty || k.BotCook().Product()->GetProductTypeID() == Bread);
}

TEST(BotMixTasks, CooksAPattyAndPutsItOnTheBunButHandsOverOnlyForACustomer) {
    Kitchen k;
    auto plan = k.Plan(Burger);
    auto handOver = k.Make<MixProductsOutsideAreaTask>(10, plan);
    auto mix = k.Make<MixProductsTask>(10, plan);
    BaseProduct& bun = k.Hold(Bread);
    EXPECT_FALSE(mix->CanExecute()) << "nothing to combine the bun with yet";
    k.BotCook().SetProduct(nullptr);

    BaseProduct& patty = k.Hold(Meat);
    auto cook = k.Make<SetProductToDeviceTask>(10, PattyPlan(k));
    ASSERT_TRUE(cook->CanExecute());
    ASSERT_TRUE(k.RunTask(*cook));
    // Once the patty starts to over-cook, the bot takes it off, to put it on the bun.
    auto takeOff =
        k.Make<TakeReadyProductTask>(10, std::make_shared<TakeReadyProductContainer>(TakeReadyProductContainer{0.1f}));
    EXPECT_FALSE(takeOff->CanExecute());
    ASSERT_TRUE(k.RunUntil([&] { return patty.OverCookProgress() > 0.1f; }, 30));
    // Seen from the other half, the same patty is ready in another area.
    auto fromElsewhere = k.Make<TakeReadyProductOtherAreasTask>(
        10, std::make_shared<TakeReadyProductOtherAreasContainer>(TakeReadyProductOtherAreasContainer{0.1f}));
    EXPECT_FALSE(fromElsewhere->CanExecute()) << "the patty lies in the bot's own half";
    k.bot->SetActiveArea(2);
    EXPECT_TRUE(fromElsewhere->CanExecute());
    k.BotCook().SetProduct(&bun);
    EXPECT_FALSE(fromElsewhere->CanExecute()) << "the hands are full";
    k.bot->SetActiveArea(4);
    EXPECT_FALSE(takeOff->CanExecute()) << "the hands are full";
    k.BotCook().SetProduct(nullptr);
    ASSERT_TRUE(takeOff->CanExecute());
    ASSERT_TRUE(k.RunTask(*takeOff));
    ASSERT_EQ(k.BotCook().Product(), &patty);
    k.DeviceAt(OwnTable).SetProduct(&bun);
    EXPECT_FALSE(handOver->CanExecute()) << "a plan without a customer serves no one elsewhere";
    // The bun on the table, or one in the bread box nearer by.
    ASSERT_TRUE(mix->CanExecute());
    BaseDevice* bunPlace = mix->TargetDevice.Get();
    ASSERT_TRUE(k.RunTask(*mix));
    const BaseProduct* burger = k.BotCook().Product() ? k.BotCook().Product() : bunPlace->Product();
    ASSERT_NE(burger, nullptr);
    EXPECT_EQ(burger->GetRecipe(), Burger);
}

TEST(BotHandoffWatch, OnlyAProductLyingDirectlyOnTheTableKeepsTheBotAway) {
    struct Case {
        bool inWare;
        bool alsoWares;
        bool keptAway;
        bool stillWatching;  // a pan it does not watch for brought the product
    };
    for (const Case& c : {Case{false, false, true, false}, Case{false, true, true, false},
                          Case{true, false, false, true}, Case{true, true, false, false}}) {
        Kitchen k;
        BaseDevice& table = k.DeviceAt(SharedTables[0]);
        BaseProduct& product = k.NewProduct(Bread);
        ASSERT_NE(product.Uid(), -1);
        const std::size_t listeners = table.SetProductEvent.Count() + table.SetWareEvent.Count();
        HandoffWatch stopped;
        stopped.Watch(table, product.Uid(), *k.bot, 3, c.alsoWares);
        stopped.Stop();
        EXPECT_EQ(table.SetProductEvent.Count() + table.SetWareEvent.Count(), listeners) << "stopped before it came";
        // Watching another table lets go of the first.
        BaseDevice& other = k.DeviceAt(SharedTables[1]);
        const std::size_t otherListeners = other.SetProductEvent.Count() + other.SetWareEvent.Count();
        HandoffWatch moved;
        moved.Watch(other, product.Uid(), *k.bot, 3, c.alsoWares);
        moved.Watch(table, product.Uid(), *k.bot, 3, c.alsoWares);
        EXPECT_EQ(other.SetProductEvent.Count() + other.SetWareEvent.Count(), otherListeners);
        moved.Stop();
        HandoffWatch watch;
        watch.Watch(table, product.Uid(), *k.bot, 3, c.alsoWares);
        // Another product first: the watch waits for its own.
        table.SetProduct(&k.NewProduct(Salad));
        table.SetProduct(nullptr);
        if (c.inWare) {
            BaseWare& ware = k.NewWare(DrippingPan);
            ware.SetProduct(&product);
            table.SetWare(&ware);
        } else {
            table.SetProduct(&product);
        }
        const bool kept = !k.bot->model->DeviceRuntimeDatas().Find(table.Uid())->IsFullyAvailable();
        EXPECT_EQ(kept, c.keptAway) << c.inWare << c.alsoWares;
        // Once its product came, the watch listens no more.
        EXPECT_EQ(table.SetProductEvent.Count() + table.SetWareEvent.Count() > listeners, c.stillWatching)
            << c.inWare << c.alsoWares;
        watch.Stop();
        EXPECT_EQ(table.SetProductEvent.Count() + table.SetWareEvent.Count(), listeners);
    }
}

}  // namespace
}  // namespace Zestory::Bots::Tasks

#include "bots/tasks/serving_tasks.h"
#include "bots/tasks/mix_tasks.h"

#include <gtest/gtest.h>

#include <optional>

#include "actors/customers/customer_controller.h"
#include "bots/tasks/task_fixture.h"
#include "configs/config_text.h"
#include "kitchen/devices/customer_seat_device.h"
#include "kitchen/products/base_product.h"
#include "kitchen/wares/base_ware.h"

namespace Zestory::Bots::Tasks {
namespace {

using namespace SvConfigCommon;
using Testing::StarterTaskLevel;

// The drinks lesson's kitchen with one impatient customer who orders a juice and a burger. The
// customer takes the first seat, (1, 0), in the left half (mask 2); the bot works the right half
// (mask 4) from (5, 5), with the juice machine at (6, 3) and a cooker at (6, 6); the tables at (3, 3)
// and (3, 6) lie in both.
constexpr std::uint32_t DrinksLesson = 10302;
constexpr const char* OneGuestText = R"(
Levels { LevelID: 10302 EnvironmentID: 302 TimerMs: 180000 GoalType: GoalTypeServeCustomers GoalsSteps: [5, 7, 9]
         CustomerSeatSelectMode: OrderingASC GoalSplit: false
         Customers { ID: 1 CustomerTypeID: 1 SpawnCooldownMs: 1000 Recipes: [JuiceRecipe, Burger] Group: 1 } })";
constexpr std::uint64_t LeftHalf = 2;
constexpr Coord Seat{1, 0}, JuiceMachine{6, 3}, Cooker{6, 6}, SharedTables[] = {{3, 3}, {3, 6}};

struct OneGuestWorld : Testing::StarterWorld {
    OneGuestWorld() {
        balance.UpdateConfig(ConfigDataTypeLevels,
                             Zestory::Testing::MessageFor(*balance.Entity(ConfigDataTypeLevels), OneGuestText));
    }
};

struct Kitchen : Testing::BasicTaskLevel<OneGuestWorld> {
    Kitchen() : BasicTaskLevel(false, DrinksLesson) {}
    Customer& Guest() {
        EXPECT_TRUE(RunUntil([&] { return GuestOrNull() && GuestOrNull()->IsWaitingOrder(); }, 20));
        return *GuestOrNull();
    }
    Customer* GuestOrNull() {
        const auto& all = level->GetCustomerController()->AllCustomers();
        return all.empty() ? nullptr : all.front();
    }
    std::shared_ptr<SampleDataContainer> GuestPlan(RecipeTypeID recipe, bool shared = false) {
        auto data = Plan(recipe, &Guest());
        data->AddCustomerTasksWeightInRedZone = 500;
        data->RemoveSharedCustomerTasksWeight = 30;
        data->IsSharedCustomer = shared;
        return data;
    }
    BaseProduct& Hold(ProductTypeID type) {
        BaseProduct& product = NewProduct(type);
        BotCook().SetProduct(&product);
        return product;
    }
};

TEST(BotOrderTasks, TakeOrderWeightGainsAtEachRedNoticeAndFallsBackOtherwise) {
    Kitchen k;
    Customer& guest = k.Guest();
    auto task = k.Make<TakeOrderForCustomerTask>(10, k.GuestPlan(JuiceRecipe));
    EXPECT_EQ(task->Weight(), 10u);
    guest.WaitStatusChangedEvent.Raise(WaitStatus::Red);
    EXPECT_EQ(task->Weight(), 510u);
    guest.WaitStatusChangedEvent.Raise(WaitStatus::Red);
    EXPECT_EQ(task->Weight(), 1010u);
    guest.WaitStatusChangedEvent.Raise(WaitStatus::Green);
    EXPECT_EQ(task->Weight(), 10u);
    // A plan that goes stops its task, which is back at its own weight.
    auto plan = k.GuestPlan(JuiceRecipe);
    auto stopped = k.Make<TakeOrderForCustomerTask>(10, plan);
    guest.WaitStatusChangedEvent.Raise(WaitStatus::Red);
    ASSERT_EQ(stopped->Weight(), 510u);
    ASSERT_TRUE(k.bot->model->SampleProductManager().TryRemoveSampleProductContainer(plan->Container->UID));
    EXPECT_EQ(stopped->GetTaskStatus(), TaskStatus::InternalStopped);
    EXPECT_EQ(stopped->Weight(), 10u);
    guest.WaitStatusChangedEvent.Raise(WaitStatus::Green);

    // Made while the customer is already in the red, it starts heavier.
    ASSERT_TRUE(k.RunUntil([&] { return guest.GetWaitStatus() == WaitStatus::Red; }, 60));
    auto late = k.Make<TakeOrderForCustomerTask>(10, k.GuestPlan(JuiceRecipe));
    EXPECT_EQ(late->Weight(), 510u);
    late->Dispose();
    EXPECT_EQ(guest.WaitStatusChangedEvent.Count(), 1u) << "the disposed task stopped listening";
}

TEST(BotOrderTasks, GiveOrderWeightOfASharedCustomerDependsOnTheOpenDishes) {
    Kitchen k;
    Customer& guest = k.Guest();
    ASSERT_TRUE(k.RunUntil([&] { return guest.GetWaitStatus() == WaitStatus::Red; }, 60));
    auto shared = k.Make<GiveOrderToCustomerTask>(100, k.GuestPlan(JuiceRecipe, true));
    auto own = k.Make<GiveOrderToCustomerTask>(100, k.GuestPlan(JuiceRecipe, false));
    auto emptied = k.GuestPlan(JuiceRecipe, true);
    emptied->RemoveSharedCustomerTasksWeight = 200;
    auto nothingLeft = k.Make<GiveOrderToCustomerTask>(100, emptied);
    // Two dishes open: the shared customer weighs less and gains nothing in the red.
    EXPECT_EQ(shared->Weight(), 70u);
    EXPECT_EQ(nothingLeft->Weight(), 0u);
    EXPECT_EQ(own->Weight(), 600u);
    // A plan for no customer keeps the weight it was made with.
    EXPECT_EQ(k.Make<GiveOrderToCustomerTask>(100, k.Plan(JuiceRecipe))->Weight(), 100u);
    // A plan that goes stops its task, which is back at its own weight.
    auto plan = k.GuestPlan(JuiceRecipe);
    auto stopped = k.Make<GiveOrderToCustomerTask>(100, plan);
    ASSERT_EQ(stopped->Weight(), 600u);
    ASSERT_TRUE(k.bot->model->SampleProductManager().TryRemoveSampleProductContainer(plan->Container->UID));
    EXPECT_EQ(stopped->GetTaskStatus(), TaskStatus::InternalStopped);
    EXPECT_EQ(stopped->Weight(), 100u);
    // One dish left: the full weight, and the red zone's gain while it lasts (a served dish buys
    // the customer some patience).
    guest.GiveRecipe(JuiceRecipe, 5);
    k.Frame();
    const std::uint32_t full = guest.GetWaitStatus() == WaitStatus::Red ? 600u : 100u;
    EXPECT_EQ(shared->Weight(), full);
    EXPECT_EQ(nothingLeft->Weight(), full);
    EXPECT_EQ(own->Weight(), full);
}

// A dish served to a patient customer, whose mood does not change, still brings the shared
// customer's task to its full weight once one dish is left.
TEST(BotOrderTasks, AServedDishWeighsAtOnceWithoutAChangeOfMood) {
    Kitchen k;
    Customer& guest = k.Guest();
    ASSERT_EQ(guest.GetWaitStatus(), WaitStatus::Green);
    auto shared = k.Make<GiveOrderToCustomerTask>(100, k.GuestPlan(JuiceRecipe, true));
    ASSERT_EQ(shared->Weight(), 70u);
    guest.GiveRecipe(JuiceRecipe, 5);
    k.Frame();
    ASSERT_EQ(guest.GetWaitStatus(), WaitStatus::Green);
    EXPECT_EQ(shared->Weight(), 100u);
}

TEST(BotOrderTasks, TheBotPassesAJuiceOverASharedTableToACustomerOfTheOtherHalf) {
    Kitchen k;
    Customer& guest = k.Guest();
    auto plan = k.GuestPlan(JuiceRecipe);
    // The machine fills a juice by itself.
    ASSERT_TRUE(k.RunUntil([&] {
        const BaseProduct* juice = k.DeviceAt(JuiceMachine).Product();
        return juice && juice->GetRecipe() == JuiceRecipe;
    }));

    // The seat lies in the other half: the bot fetches the juice to pass it over.
    auto take = k.Make<TakeOrderForCustomerTask>(100, plan);
    auto fetch = k.Make<TakeOrderForCustomerOutsideAreaTask>(100, plan);
    EXPECT_FALSE(take->CanExecute());
    // Not while no shared table could take it over.
    for (Coord shared : {Coord{3, 3}, Coord{3, 6}}) k.bot->model->DisableInteractions(&k.DeviceAt(shared), true);
    EXPECT_FALSE(fetch->CanExecute());
    for (Coord shared : {Coord{3, 3}, Coord{3, 6}}) k.bot->model->DisableInteractions(&k.DeviceAt(shared), false);
    ASSERT_TRUE(fetch->CanExecute());
    ASSERT_TRUE(k.RunTask(*fetch));
    BaseProduct* juice = k.BotCook().Product();
    ASSERT_NE(juice, nullptr);
    ASSERT_EQ(juice->GetRecipe(), JuiceRecipe);

    auto give = k.Make<GiveOrderToCustomerTask>(100, plan);
    auto handOver = k.Make<GiveOrderToCustomerOutsideAreaTask>(100, plan);
    auto wrongDish = k.Make<GiveOrderToCustomerTask>(100, k.GuestPlan(Burger));
    EXPECT_FALSE(wrongDish->CanExecute()) << "the held dish is no burger";
    EXPECT_FALSE(give->CanExecute()) << "the seat lies in the other half";
    // A bot of no area counts every zoned seat as its own.
    const std::uint64_t rightHalf = k.bot->mask;
    k.bot->mask = NoAreaMask;
    EXPECT_TRUE(give->CanExecute());
    k.bot->mask = rightHalf;
    // Nothing is handed to a customer on the way to or from the seat.
    const CustomerState seated = guest.State;
    for (CustomerState walking : {SvMessages::CustomerStateEntrySeatMoving, SvMessages::CustomerStateSeatExitMoving}) {
        guest.State = walking;
        EXPECT_FALSE(handOver->CanExecute()) << SvMessages::CustomerState_Name(walking);
    }
    guest.State = seated;
    ASSERT_TRUE(handOver->CanExecute());
    ASSERT_TRUE(k.RunTask(*handOver));
    EXPECT_EQ(k.BotCook().Product(), nullptr);
    BaseDevice* table = k.DeviceAt({3, 3}).Product() == juice ? &k.DeviceAt({3, 3}) : &k.DeviceAt({3, 6});
    ASSERT_EQ(table->Product(), juice);
    // The bot leaves the table to the other cook for a while.
    EXPECT_FALSE(k.bot->model->DeviceRuntimeDatas().Find(table->Uid())->IsFullyAvailable());
    // The juice that the customer needs is on its way: the next one stays in the machine.
    ASSERT_TRUE(k.RunUntil([&] {
        const BaseProduct* next = k.DeviceAt(JuiceMachine).Product();
        return next && next->GetRecipe() == JuiceRecipe;
    }));
    EXPECT_FALSE(fetch->CanExecute());

    // The other cook, a bot of the left half, takes it from there and serves the seat.
    Testing::FakeBot left(*k.level, k.Cook(0));
    auto takeFromTable = MakeTask<TakeOrderForCustomerTask>(1, 100, 1, &left, plan);
    auto serve = MakeTask<GiveOrderToCustomerTask>(1, 100, 2, &left, plan);
    k.Cook(0).SetWare(&k.NewWare(DrippingPan));
    EXPECT_FALSE(takeFromTable->CanExecute()) << "a ware in the hands";
    k.Cook(0).SetWare(nullptr);
    // With a product in the hands the dish is sought on the tables alone.
    k.Cook(0).SetProduct(&k.NewProduct(Bread));
    ASSERT_TRUE(takeFromTable->CanExecute()) << "a product in the hands";
    EXPECT_EQ(takeFromTable->DeviceContainsRecipe.Get(), table);
    k.Cook(0).SetProduct(nullptr);
    ASSERT_TRUE(takeFromTable->CanExecute());
    EXPECT_EQ(takeFromTable->DeviceContainsRecipe.Get(), table);
    takeFromTable->Execute();
    EXPECT_EQ(takeFromTable->GetTaskStatus(), TaskStatus::Executed) << "under way to the table";
    ASSERT_TRUE(k.RunUntil([&] { return k.Cook(0).Product() == juice; }));
    ASSERT_TRUE(serve->CanExecute());
    EXPECT_EQ(serve->TargetCell, k.level->GetGrid().GetCell(Seat));
    // Heavier while the customer is in the red, back to its own weight as it finishes, so that the
    // task renewed from it starts light.
    ASSERT_TRUE(k.RunUntil([&] { return guest.GetWaitStatus() == WaitStatus::Red; }, 60));
    ASSERT_EQ(serve->Weight(), 600u);
    std::optional<std::uint32_t> weightAtFinish;
    Trackable listener;
    serve->FinishEvent.Add(listener, [&](ITask& task) { weightAtFinish = task.Weight(); });
    serve->Execute();
    ASSERT_TRUE(k.RunUntil([&] { return guest.RecipeStates().front().isdone(); }));
    ASSERT_TRUE(k.RunUntil([&] { return weightAtFinish.has_value(); }));
    EXPECT_EQ(weightAtFinish, 100u);
    serve->Dispose();
    EXPECT_EQ(serve->TargetCell, nullptr) << "a released task names no seat";
}

// A part of a customer's dish that the other half combines goes onto a table both halves reach.
TEST(BotMixTasks, APartOfADishForACustomerOfTheOtherHalfGoesOntoASharedTable) {
    Kitchen k;
    auto guestPlan = k.GuestPlan(Burger);
    auto handOver = k.Make<MixProductsOutsideAreaTask>(10, guestPlan);
    EXPECT_FALSE(handOver->CanExecute()) << "empty hands";
    k.Hold(Bread);
    ASSERT_TRUE(handOver->CanExecute());
    EXPECT_FALSE(k.Make<MixProductsOutsideAreaTask>(10, k.Plan(Burger))->CanExecute()) << "a plan for no customer";
    const BaseDevice* table = handOver->TargetDevice.Get();
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table == &k.DeviceAt({3, 3}) || table == &k.DeviceAt({3, 6}));

    // A bun the plan never hands over stays; so does one the shared tables already hold as many
    // of as the plan allows.
    SampleDataContainer& plan = *guestPlan;
    const auto limit = [&](std::int32_t count) {
        plan.ExcludedMixBuffers.clear();
        for (const auto& history : k.BotCook().Product()->GetMixRouter()->Routers()) {
            const auto graph = std::size_t(history->graph->GraphIndex());
            if (plan.ExcludedMixBuffers.size() <= graph) plan.ExcludedMixBuffers.resize(graph + 1);
            plan.ExcludedMixBuffers[graph].push_back({history->GetFirst().currentVertex->buffer, count});
        }
    };
    limit(0);
    EXPECT_FALSE(handOver->CanExecute()) << "never handed over";
    limit(1);
    EXPECT_TRUE(handOver->CanExecute()) << "none handed over yet";
    k.DeviceAt(SharedTables[0]).SetProduct(&k.NewProduct(Bread));
    EXPECT_FALSE(handOver->CanExecute()) << "the one allowed lies there";

    // Put down, the bun keeps the bot away from its table for the other half's cook.
    k.DeviceAt(SharedTables[0]).SetProduct(nullptr);
    ASSERT_TRUE(handOver->CanExecute());
    const BaseProduct* bun = k.BotCook().Product();
    ASSERT_TRUE(k.RunTask(*handOver));
    BaseDevice& target =
        k.DeviceAt(SharedTables[0]).Product() == bun ? k.DeviceAt(SharedTables[0]) : k.DeviceAt(SharedTables[1]);
    ASSERT_EQ(target.Product(), bun);
    EXPECT_FALSE(k.bot->model->DeviceRuntimeDatas().Find(target.Uid())->IsFullyAvailable());
}

// A plan without its container has no sample: its tasks cannot run.
TEST(BotMixTasks, APlanWithoutItsContainerRunsNoTask) {
    Kitchen k;
    auto plan = k.GuestPlan(Burger);
    plan->Container = nullptr;
    k.Hold(Bread);
    auto mix = k.Make<MixProductsTask>(10, plan);
    EXPECT_FALSE(mix->CanExecute());
}

// A patty of the bot's half that the other half's customer needs is carried to a shared table,
// until the shared tables hold as many patties as the plan allows.
TEST(BotMixTasks, APattyForTheOtherHalfGoesToASharedTableOnlyUpToThePlansLimit) {
    Kitchen k;
    auto plan = k.GuestPlan(Burger);
    BaseDevice& cooker = k.DeviceAt(Cooker);
    const auto fried = [&] {
        BaseProduct& patty = k.NewProduct(Meat);
        EXPECT_TRUE(patty.TrySwitchVertex(cooker.ProcessContainers().begin()->second.front()));
        return &patty;
    };
    BaseProduct& patty = *fried();
    for (const auto& history : patty.GetMixRouter()->Routers()) {
        const auto graph = std::size_t(history->graph->GraphIndex());
        if (plan->ExcludedMixBuffers.size() <= graph) plan->ExcludedMixBuffers.resize(graph + 1);
        plan->ExcludedMixBuffers[graph].push_back({history->GetFirst().currentVertex->buffer, 1});
    }
    auto take = k.Make<TakeProductForMixOutsideAreaTask>(10, plan);
    cooker.SetProduct(&patty);
    ASSERT_TRUE(take->CanExecute());
    EXPECT_EQ(take->TargetDevice.Get(), &cooker);
    k.DeviceAt(SharedTables[0]).SetProduct(fried());
    EXPECT_FALSE(take->CanExecute()) << "a shared table already holds the one patty allowed";
    k.DeviceAt(SharedTables[0]).SetProduct(nullptr);
    ASSERT_TRUE(take->CanExecute());
    for (auto& listed : plan->ExcludedMixBuffers)
        for (ExcludedBuffer& entry : listed) entry.Count = 0;
    EXPECT_FALSE(take->CanExecute()) << "a patty the plan never hands over";
    ASSERT_TRUE(take->TargetDevice);
    take->Dispose();
    EXPECT_FALSE(take->TargetDevice) << "a released task names no device";
}

TEST(BotTakeMoneyTask, CollectsTheMoneyLeftOnASeatWhateverTheBotHolds) {
    Kitchen k;
    auto task = k.Make<TakeMoneyTask>();
    EXPECT_FALSE(task->CanExecute());
    BaseDevice& seat = k.DeviceAt({5, 0});
    seat.SetWare(&k.NewWare(Money));
    k.Hold(Bread);
    EXPECT_TRUE(task->CanExecute());
    k.BotCook().SetProduct(nullptr);
    ASSERT_TRUE(task->CanExecute());
    ASSERT_TRUE(k.RunTask(*task));
    EXPECT_EQ(seat.Ware(), nullptr);
}

}  // namespace
}  // namespace Zestory::Bots::Tasks

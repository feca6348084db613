// The rules of a bot on the small kitchen: the customer-recipes rule takes an order on after its
// delay and closes its plans when the customer leaves; the level-recipes rule opens its plans and,
// without the group's customer weights, makes no task for them; perpetual tasks come back.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "actors/customers/customer.h"
#include "actors/customers/customer_controller.h"
#include "bots/brain/bot_level_fixture.h"
#include "bots/brain/rules/create_customer_money_tasks_rule.h"
#include "bots/brain/rules/create_customer_recipes_tasks_rule.h"
#include "bots/brain/rules/create_recipes_tasks_rule.h"
#include "bots/brain/rules/create_simple_devices_interaction_tasks_rule.h"
#include "bots/brain/tasks_controller.h"
#include "bots/samples/sample_products.h"
#include "bots/tasks/housekeeping_tasks.h"
#include "bots/tasks/idle_tasks.h"

namespace Zestory::Bots::Rules {
namespace {

using Testing::BotLevel;

template <class R>
R* RuleOf(BaseCharacter& cook) {
    for (const auto& rule : BotLevel::Bot(cook)->TasksController().Rules())
        if (auto* found = dynamic_cast<R*>(rule.get())) return found;
    return nullptr;
}

// Starts the level and runs frames until a customer orders; that customer, or null when none or
// several ordered at once.
Customer* StartUntilFirstOrder(BotLevel& level) {
    std::vector<Customer*> ordered;
    Trackable listener;
    level.level->GetCustomerController()->CustomerMakeOrderEvent.Add(
        listener, [&ordered](Customer& customer) { ordered.push_back(&customer); });
    level.Start();
    for (int i = 0; i < 1000 && ordered.empty(); ++i) level.Frame();
    return ordered.size() == 1 ? ordered.front() : nullptr;
}

// The bot levels of one group whose default rules are `rules`.
std::string WithRules(const std::string& rules, const std::string& commonParams = "") {
    return "DefaultRules { CommonRulesParams { " + commonParams + " } " + rules +
           " }\nRulesGroups { GroupID: 1 }\n"
           "LevelData { LevelID: 1 Matchmake { Config { BotOnly { BotComplexity { ComplexityID: 3 } } } } }\n"
           "Complexity { Items { ComplexityID: 3 RulesGroupID: 1 } Items { ComplexityID: 1 RulesGroupID: 1 } }";
}

std::string Levels(const std::string& defaultRules, const std::string& commonParams = "") {
    return WithRules("CreateIdleTasksRule { LongIdleTaskWeight: 1 LongIdleMilliseconds: 200 } " + defaultRules,
                     commonParams);
}

// No task weights: the plans open and close, and no task cooks for them. A customer is let go of
// when it walks out, and also when the level takes it out without its walking out: a rejoin's start
// makes the level's customers anew under the same uids, and the one made in place of a customer
// already taken on must be taken on afresh, not refused as a double.
TEST(BotCustomerRecipesRule, TakesAnOrderOnAfterItsDelayAndClosesItsPlanWhenTheCustomerLeaves) {
    for (const bool walksOut : {true, false}) {
        SCOPED_TRACE(walksOut ? "the customer walks out" : "the level takes the customer out");
        BotLevel level(Levels("CreateCustomerRecipesTasksRule { CustomerOrderDelayMilliseconds: 1500 }"));
        std::vector<Customer*> ordered;
        level.level->GetCustomerController()->CustomerMakeOrderEvent.Add(
            *level.level, [&ordered](Customer& customer) { ordered.push_back(&customer); });
        level.Start();
        auto* rule = RuleOf<CreateCustomerRecipesTasksRule>(level.Partner());
        ASSERT_NE(rule, nullptr);
        for (int i = 0; i < 1000 && ordered.empty(); ++i) level.Frame();
        ASSERT_EQ(ordered.size(), 1u);
        const std::int32_t uid = ordered[0]->Uid();
        EXPECT_TRUE(rule->IsWaitingOrder(uid));
        level.Run(1400);
        EXPECT_EQ(rule->GetActiveCustomerRecipes(uid, false), nullptr) << "still within the delay";
        // Told again meanwhile, the order keeps its first delay.
        level.level->GetCustomerController()->CustomerMakeOrderEvent.Raise(*ordered[0]);
        level.Run(200);
        const std::vector<std::int32_t>* plans = rule->GetActiveCustomerRecipes(uid, false);
        ASSERT_NE(plans, nullptr);
        ASSERT_EQ(plans->size(), 1u) << "one plan per undone dish";
        const std::int32_t plan = plans->front();
        ISampleProductManager& samples = BotLevel::Bot(level.Partner())->AvailableItems().SampleProductManager();
        EXPECT_NE(samples.GetContainer(plan), nullptr);
        EXPECT_TRUE(rule->HasSampleProduct(uid, plan));
        // An order told again (a rejoin's snapshot took the waiting customer on first) opens nothing more.
        level.level->GetCustomerController()->CustomerMakeOrderEvent.Raise(*ordered[0]);
        level.Run(1600);
        ASSERT_EQ(rule->GetActiveCustomerRecipes(uid, false), plans);
        EXPECT_EQ(plans->size(), 1u);

        Ref<Customer> customer(*ordered[0]);
        const std::size_t dishes = customer->GotRecipeEvent.Count(), leaving = customer->MoveOutEvent.Count();
        if (walksOut)
            customer->SetExitSeatMoving(level.level->Time());
        else
            level.level->GetCustomerController()->Clear();
        level.Frame();
        if (walksOut) {
            ASSERT_TRUE(customer) << "still walking out";
            EXPECT_EQ(customer->GotRecipeEvent.Count(), dishes - 1) << "the rule listens no more";
            EXPECT_EQ(customer->MoveOutEvent.Count(), leaving - 1);
        }
        EXPECT_EQ(rule->GetActiveCustomerRecipes(uid, false), nullptr) << "the uid is free for a customer made anew";
        EXPECT_FALSE(rule->IsWaitingOrder(uid));
        EXPECT_EQ(samples.GetContainer(plan), nullptr) << "a customer who is gone closes its plans";
    }
}

// A customer taken on whose order is told again and who then leaves is waited for no more at once.
TEST(BotCustomerRecipesRule, ACustomerLeavingWhileItsOrderIsToldAgainIsWaitedForNoMore) {
    BotLevel level(Levels("CreateCustomerRecipesTasksRule { CustomerOrderDelayMilliseconds: 1500 }"));
    Customer* ordering = StartUntilFirstOrder(level);
    ASSERT_NE(ordering, nullptr);
    auto* rule = RuleOf<CreateCustomerRecipesTasksRule>(level.Partner());
    const std::int32_t uid = ordering->Uid();
    level.Run(1600);
    ASSERT_NE(rule->GetActiveCustomerRecipes(uid, false), nullptr);
    level.level->GetCustomerController()->CustomerMakeOrderEvent.Raise(*ordering);
    ASSERT_TRUE(rule->IsWaitingOrder(uid));
    ordering->SetExitSeatMoving(level.level->Time());
    level.Frame();
    EXPECT_FALSE(rule->IsWaitingOrder(uid));
    EXPECT_EQ(rule->GetActiveCustomerRecipes(uid, false), nullptr);
}

// Each served dish closes one plan of its kind, the first; the customer's other plans stay open.
// An order told again meanwhile is not waited for once a dish has come.
// A customer who ordered two burgers, taken on by the bot's rule: a plan per burger.
struct TwoBurgersTakenOn {
    BotLevel level{Levels("CreateCustomerRecipesTasksRule { CustomerOrderDelayMilliseconds: 100 }"), R"(
Levels { LevelID: 1 TimerMs: 120000 GoalType: GoalTypeEarnMoney GoalsSteps: [10, 20, 30] EnvironmentID: 1
         Customers { ID: 1 CustomerTypeID: 1 Recipes: [Burger, Burger] } })"};
    Customer* ordering = StartUntilFirstOrder(level);
    CreateCustomerRecipesTasksRule* rule = RuleOf<CreateCustomerRecipesTasksRule>(level.Partner());
    ISampleProductManager& samples = BotLevel::Bot(level.Partner())->AvailableItems().SampleProductManager();
    // After the order's delay, the customer's plans.
    const std::vector<std::int32_t>* Plans() {
        level.Run(300);
        return ordering && rule ? rule->GetActiveCustomerRecipes(ordering->Uid(), false) : nullptr;
    }
};

TEST(BotCustomerRecipesRule, AServedDishClosesOnePlanOfItsKindAndEndsAnOrderToldAgain) {
    TwoBurgersTakenOn t;
    const std::vector<std::int32_t>* plans = t.Plans();
    ASSERT_NE(plans, nullptr);
    ASSERT_EQ(plans->size(), 2u) << "a plan per burger";
    Customer& customer = *t.ordering;
    auto* rule = t.rule;
    BotLevel& level = t.level;
    const std::vector<std::int32_t> opened = *plans;
    ISampleProductManager& samples = t.samples;

    level.level->GetCustomerController()->CustomerMakeOrderEvent.Raise(customer);
    ASSERT_TRUE(rule->IsWaitingOrder(customer.Uid()));
    customer.GiveRecipe(SvConfigCommon::Burger, 5);
    level.Frame();
    EXPECT_FALSE(rule->IsWaitingOrder(customer.Uid()));
    EXPECT_EQ(*plans, std::vector<std::int32_t>{opened[1]});
    EXPECT_EQ(samples.GetContainer(opened[0]), nullptr);
    EXPECT_NE(samples.GetContainer(opened[1]), nullptr);
    EXPECT_EQ(rule->GetActiveCustomerRecipes(customer.Uid(), true), plans) << "found, so nothing logged";
    {
        Testing::ExpectLogError unknown("no such customer");
        EXPECT_EQ(rule->GetActiveCustomerRecipes(customer.Uid() + 100, true), nullptr);
    }

    // A released rule hears no more of its customers.
    const std::size_t dishes = customer.GotRecipeEvent.Count(), leaving = customer.MoveOutEvent.Count();
    auto& customers = *level.level->GetCustomerController();
    const std::size_t orders = customers.CustomerMakeOrderEvent.Count(), gone = customers.CustomerRemoved.Count();
    rule->Dispose();
    EXPECT_EQ(customer.GotRecipeEvent.Count(), dishes - 1);
    EXPECT_EQ(customer.MoveOutEvent.Count(), leaving - 1);
    EXPECT_EQ(customers.CustomerMakeOrderEvent.Count(), orders - 1) << "nor of the level's orders";
    EXPECT_EQ(customers.CustomerRemoved.Count(), gone - 1);
    EXPECT_EQ(rule->GetActiveCustomerRecipes(customer.Uid(), false), nullptr) << "nor keeps its plans";
}

// A plan that the manager no longer knows is logged and passed over when a dish comes: the next
// plan of the dish's kind is closed instead.
TEST(BotCustomerRecipesRule, AServedDishPassesOverAPlanTheManagerNoLongerKnows) {
    TwoBurgersTakenOn t;
    const std::vector<std::int32_t>* plans = t.Plans();
    ASSERT_NE(plans, nullptr);
    ASSERT_EQ(plans->size(), 2u);
    const std::vector<std::int32_t> opened = *plans;
    ASSERT_TRUE(t.samples.TryRemoveSampleProductContainer(opened[0]));
    {
        Testing::ExpectLogError lost("Maybe synchronize bug");
        t.ordering->GiveRecipe(SvConfigCommon::Burger, 5);
        t.level.Frame();
    }
    EXPECT_EQ(*plans, std::vector<std::int32_t>{opened[0]});
    EXPECT_EQ(t.samples.GetContainer(opened[1]), nullptr);
}

// A dish the bot cannot plan is left to the other cook: logged, and the order goes on without it.
// The kitchen's one graph holds no sausage, so a hot dog has no sample; it joins bread only with
// fried meat, so bread with raw meat has a sample but no vertex to plan along.
TEST(BotCustomerRecipesRule, ADishWithoutASampleOrAVertexIsLoggedAndSkipped) {
    struct Case {
        const char* recipe;
        const char* error;
        bool sampled;  // the dish has a sample, whose buffer names no vertex
    };
    const Case cases[] = {
        {"Recipes { RecipeTypeID: Hotdog Components { ProductTypeID: Sausage } }", "no sample product for recipe",
         false},
        {"Recipes { RecipeTypeID: Hotdog Components { ProductTypeID: Bread } Components { ProductTypeID: Meat } }",
         "sample product has no vertex", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        const std::string recipes = std::string(c.recipe) +
                                    "\nRecipes { RecipeTypeID: Burger Components { ProductTypeID: Bread } "
                                    "Components { ProductTypeID: Meat Stages: [Fried] } }";
        // Neither dish is found in a graph, and the second one's buffer names no vertex.
        Testing::ExpectLogError noGraph("can't find graph for recipe");
        std::optional<Testing::ExpectLogError> noVertex;
        if (c.sampled) noVertex.emplace("can't find vertex for buffer");
        Testing::ExpectLogError skipped(c.error);
        BotLevel level(Levels("CreateCustomerRecipesTasksRule { CustomerOrderDelayMilliseconds: 100 }"), R"(
Levels { LevelID: 1 TimerMs: 120000 GoalType: GoalTypeEarnMoney GoalsSteps: [10, 20, 30] EnvironmentID: 1
         Customers { ID: 1 CustomerTypeID: 1 Recipes: [Hotdog, Burger] } })",
                       recipes.c_str());
        Customer* ordering = StartUntilFirstOrder(level);
        ASSERT_NE(ordering, nullptr);
        auto* rule = RuleOf<CreateCustomerRecipesTasksRule>(level.Partner());
        level.Run(300);
        const std::vector<std::int32_t>* plans = rule->GetActiveCustomerRecipes(ordering->Uid(), false);
        ASSERT_NE(plans, nullptr);
        EXPECT_EQ(plans->size(), 1u) << "the burger's plan only";
        EXPECT_EQ(skipped.Count(), 1);
    }
}

// A customer is shared when every cook can walk to its seat; a row of stands down the kitchen's
// middle leaves the seat to the cook on its side. The walled kitchen keeps the small kitchen's
// unconfigured grill and its box off the grid, which the level complains of.
TEST(BotCustomerRecipesRule, ACustomerIsSharedOnlyWhenEveryCookReachesItsSeat) {
    std::string walled =
        R"(Environments { EnvironmentID: 1 BotAreaID: 1 EnvironmentSize: EnvironmentSize6X9 KitchenID: 7
  Characters { x: 1 y: 4 } Characters { x: 4 y: 4 }
  Devices { DeviceTypeID: BreadBox Position { x: 0 y: 0 } }
  Devices { DeviceTypeID: MeatBox Position { x: 5 y: 0 } Rotation: 2 }
  Devices { DeviceTypeID: Cooker Position { x: 2 y: 3 } }
  Devices { DeviceTypeID: CustomerSeat Position { x: 0 y: 8 } }
  Devices { DeviceTypeID: TrashBox Position { x: 5 y: 8 } }
  Devices { DeviceTypeID: Grill Position { x: 4 y: 6 } }
  Devices { DeviceTypeID: BreadBox Position { x: 9 y: 2 } })";
    for (int y = 0; y < 9; ++y)
        walled += " Devices { DeviceTypeID: Stand Position { x: 3 y: " + std::to_string(y) + " } }";
    walled += " }";
    for (const bool wall : {false, true}) {
        SCOPED_TRACE(wall ? "a wall of stands" : "an open kitchen");
        BotLevel level(
            Levels("CreateCustomerRecipesTasksRule { CustomerOrderDelayMilliseconds: 100 "
                   "GiveOrderCustomerTaskWeight: 5 AddCustomerTasksWeightInRedZone: 4 "
                   "RemoveSharedCustomerTasksWeight: 2 }",
                   "MixOutsideAreaExcludedList { Count: 1 Components { ProductTypeID: Bread Stages: Fresh } }"),
            nullptr, nullptr, wall ? walled.c_str() : nullptr);
        level.Start();
        auto& loop = BotLevel::Bot(level.Partner())->TasksController();
        std::shared_ptr<Tasks::SampleDataContainer> data;
        for (int i = 0; i < 1000 && !data; ++i) {
            level.Frame();
            for (const std::vector<Tasks::TaskPtr>* list :
                 {&loop.Tasks(), static_cast<const std::vector<Tasks::TaskPtr>*>(&loop.TaskConveyor())})
                for (const auto& task : *list)
                    if (auto* made = std::any_cast<std::shared_ptr<Tasks::SampleDataContainer>>(&task->InputData()))
                        data = *made;
        }
        ASSERT_TRUE(data) << "no task was made for the customer";
        EXPECT_EQ(data->IsSharedCustomer, !wall);
        // The rest of what the recipe's tasks share.
        EXPECT_TRUE(data->Customer);
        EXPECT_EQ(data->RecipeTypeId, SvConfigCommon::Burger);
        ASSERT_TRUE(data->Container);
        EXPECT_EQ(data->Container->Sample.RecipeTypeId, SvConfigCommon::Burger);
        EXPECT_EQ(data->AddCustomerTasksWeightInRedZone, 4u);
        EXPECT_EQ(data->RemoveSharedCustomerTasksWeight, 2u);
        EXPECT_EQ(data->CommonRulesParams.mixoutsideareaexcludedlist_size(), 1);
        ASSERT_EQ(data->ExcludedMixBuffers.size(), 1u) << "one list per graph";
        ASSERT_EQ(data->ExcludedMixBuffers[0].size(), 1u);
        EXPECT_NE(data->ExcludedMixBuffers[0][0].Buffer, 0u);
        EXPECT_EQ(data->ExcludedMixBuffers[0][0].Count, 1);
    }
}

TEST(BotRecipesRule, OpensItsCountedPlansAndWithoutCustomerWeightsMakesNoTask) {
    for (const bool withWeights : {false, true}) {
        const std::string weights =
            withWeights ? "CreateCustomerRecipesTasksRule { CustomerOrderDelayMilliseconds: 100 "
                          "MixProductTaskWeight: 7 TakeProductForMixTaskWeight: 7 MixProductsOutsideAreaTaskWeight: 7 }"
                        : "";
        BotLevel level(
            Levels(weights + " CreateRecipesTasksRule { Recipes { Count: 2 RecipeTypeID: Burger } "
                             "Recipes { Count: 0 RecipeTypeID: Burger } "
                             "Recipes { Count: 1 RecipeTypeID: Burger } "
                             "Recipes { Count: 3 RecipeTypeID: RecipeNone } "
                             "Products { Count: 2 Components { ProductTypeID: Bread Stages: Fresh } } }",
                   "MixOutsideAreaExcludedList { Count: 2 Components { ProductTypeID: Bread Stages: Fresh } }"));
        level.Start();
        auto* rule = RuleOf<CreateRecipesTasksRule>(level.Partner());
        ASSERT_NE(rule, nullptr);
        EXPECT_EQ(rule->Samples().size(), 5u) << "three burgers by recipe and two buns by their product";
        std::set<std::string> kinds;  // of the tasks made for the level's plans
        std::map<SampleProductContainer*, std::vector<Tasks::TaskPtr>> plans;
        auto& loop = BotLevel::Bot(level.Partner())->TasksController();
        for (const std::vector<Tasks::TaskPtr>* list :
             {&loop.Tasks(), static_cast<const std::vector<Tasks::TaskPtr>*>(&loop.TaskConveyor())})
            for (const auto& task : *list) {
                if (auto* data = std::any_cast<std::shared_ptr<Tasks::SampleDataContainer>>(&task->InputData()))
                    if ((*data)->Container && (*data)->Container->Type == SampleType::Level) {
                        const std::string text = task->ToString();
                        kinds.insert(text.substr(0, text.find('(')));
                        plans[(*data)->Container.get()].push_back(task);
                        // The bun that may not be mixed outside the bot's area, read into the graphs.
                        ASSERT_FALSE((*data)->ExcludedMixBuffers.empty());
                        ASSERT_EQ((*data)->ExcludedMixBuffers[0].size(), 1u);
                        EXPECT_EQ((*data)->ExcludedMixBuffers[0][0].Count, 2);
                    }
            }
        // Only the kinds that the weights name.
        // This kitchen has more than one area, so a kind for another area comes as its weight says.
        EXPECT_EQ(kinds, withWeights ? (std::set<std::string>{"MixProductsTask", "TakeProductForMixTask",
                                                              "MixProductsOutsideAreaTask"})
                                     : std::set<std::string>{});
        // Disposed, the rule hears none of its plans any more.
        // Each started plan's tasks work for that plan (two of the four start at once).
        EXPECT_EQ(plans.size(), withWeights ? 2u : 0u);
        for (const auto& [plan, tasks] : plans) EXPECT_TRUE(plan->IsStarted()) << plan->UID;
        // A plan that stops disposes of its tasks (but the one running); the other plan's stay.
        if (withWeights) {
            const Tasks::ITask* running = loop.ExecutingTask();
            plans.begin()->first->Stop();
            for (const auto& [plan, tasks] : plans)
                for (const Tasks::TaskPtr& task : tasks) {
                    if (task.get() == running) continue;
                    EXPECT_EQ(task->GetTaskStatus() == Tasks::TaskStatus::Disposed, plan == plans.begin()->first)
                        << task->ToString();
                }
        }
        rule->Dispose();
        for (const auto& [plan, tasks] : plans) EXPECT_EQ(plan->StopEvent.Count() + plan->StartEvent.Count(), 0u);
    }
}

TEST(BotMoneyRule, AFinishedTaskComesBackWithTheNextIdAndWeightOnlyAWeightMakesOne) {
    BotLevel none(Levels("CreateCustomerMoneyTasksRule {}"));
    none.Start();
    for (const auto& task : BotLevel::Bot(none.Partner())->TasksController().TaskConveyor())
        EXPECT_EQ(task->ToString().find("TakeMoney"), std::string::npos);

    BotLevel level(Levels("CreateCustomerMoneyTasksRule { TakeMoneyTaskWeight: 70 }"));
    level.Start();
    auto& loop = BotLevel::Bot(level.Partner())->TasksController();
    Tasks::TaskPtr money;
    for (const auto& task : loop.TaskConveyor())
        if (task->ToString().find("TakeMoney") != std::string::npos) money = task;
    ASSERT_TRUE(money);
    money->Execute();  // nothing to take: it finishes at once
    const Tasks::TaskPtr next = loop.TaskConveyor().back();
    EXPECT_NE(next, money);
    EXPECT_EQ(next->Weight(), 70u);
    EXPECT_GT(next->UId(), money->UId());
}

// A long idle task that gained weight while it waited comes back at its configured weight, while a
// throw-to-trash task comes back at the weight it had when it finished; a ready product's
// percentage becomes a fraction, and the slicing table's milliseconds seconds.
TEST(BotSimpleRules, ARenewedTaskTakesTheWeightItsKindSays) {
    BotLevel level(
        WithRules("CreateIdleTasksRule { LongIdleTaskWeight: 5 LongIdleIncWeight: 3 LongIdleMilliseconds: 200 } "
                  "CreateSimpleDevicesInteractionTasksRule { ThrowToTrashTaskWeight: 2 ThrowToTrashIncWeight: 50 "
                  "ThrowToTrashWaitIdlesCount: 1 TakeReadyProductTaskWeight: 4 TakeReadyProductTaskProcess: 75 "
                  "SlicingTableInteractionTimeoutMilliseconds: 1500 }"));
    level.Start();
    auto& loop = BotLevel::Bot(level.Partner())->TasksController();
    const auto find = [&loop](const std::string& name) {
        for (const auto& task : loop.TaskConveyor())
            if (task->ToString().rfind(name + "(", 0) == 0) return task;
        return Tasks::TaskPtr();
    };
    const Tasks::TaskPtr longIdle = find("LongIdleTask"), trash = find("ThrowToTrashTask"),
                         ready = find("TakeReadyProductTask");
    ASSERT_TRUE(longIdle && trash && ready);
    const auto* process = std::any_cast<std::shared_ptr<Tasks::TakeReadyProductContainer>>(&ready->InputData());
    ASSERT_TRUE(process && *process);
    EXPECT_FLOAT_EQ((*process)->Process, 0.75f);
    auto* simple = RuleOf<CreateSimpleDevicesInteractionTasksRule>(level.Partner());
    ASSERT_NE(simple, nullptr);
    EXPECT_FLOAT_EQ(simple->SlicingTableInteractionTimeout(), 1.5f) << "seconds";
    // The rule hears every cook's uses (another cook's cut keeps the bot off that table) until it is disposed.
    const std::size_t playerListeners = level.Player().InteractWithDeviceEvent.Count();
    const std::size_t partnerListeners = level.Partner().InteractWithDeviceEvent.Count();

    loop.TaskFinishedEvent.Raise(*ready);     // real work: the long idle task gains 3
    loop.TaskFinishedEvent.Raise(*longIdle);  // an idle: throw-to-trash gains 50
    ASSERT_EQ(longIdle->Weight(), 8u);
    ASSERT_EQ(trash->Weight(), 52u);
    longIdle->FinishEvent.Raise(*longIdle);
    EXPECT_EQ(loop.TaskConveyor().back()->Weight(), 5u);
    trash->FinishEvent.Raise(*trash);
    EXPECT_EQ(loop.TaskConveyor().back()->Weight(), 52u);
    EXPECT_NE(loop.TaskConveyor().back(), trash);
    simple->Dispose();
    EXPECT_EQ(level.Player().InteractWithDeviceEvent.Count(), playerListeners - 1);
    EXPECT_EQ(level.Partner().InteractWithDeviceEvent.Count(), partnerListeners - 1);

    // Disposed rules renew nothing, whatever task still finishes after them.
    const Tasks::TaskPtr renewedTrash = loop.TaskConveyor().back();
    Tasks::TaskPtr renewedIdle;
    for (const auto& task : loop.TaskConveyor())
        if (task->ToString().rfind("LongIdleTask(", 0) == 0) renewedIdle = task;
    ASSERT_TRUE(renewedIdle && renewedIdle != longIdle);
    for (const auto& rule : loop.Rules()) rule->Dispose();
    const std::size_t pooled = loop.TaskConveyor().size();
    renewedTrash->FinishEvent.Raise(*renewedTrash);
    renewedIdle->FinishEvent.Raise(*renewedIdle);
    EXPECT_EQ(loop.TaskConveyor().size(), pooled);
}

// Each idle kind comes back once it finishes, at its configured weight and with the same settings:
// a bot that changed area once keeps changing area, as it keeps idling.
TEST(BotSimpleRules, EveryIdleKindComesBackWithItsSettingsOnceItFinishes) {
    BotLevel level(
        WithRules("CreateIdleTasksRule { ShortIdleTaskWeight: 6 ShortIdleMilliseconds: 300 LongIdleTaskWeight: 5 "
                  "LongIdleMilliseconds: 200 ChangeAreaTaskWeight: 7 ChangeAreaTaskTimeoutMilliseconds: 4000 }"));
    level.Start();
    auto& loop = BotLevel::Bot(level.Partner())->TasksController();
    const auto find = [&loop](const std::string& name) {
        Tasks::TaskPtr last;
        for (const auto& task : loop.TaskConveyor())
            if (task->ToString().rfind(name + "(", 0) == 0) last = task;
        return last;
    };
    for (const auto& [name, weight] : {std::pair{"ShortIdleTask", 6u}, {"LongIdleTask", 5u}, {"ChangeAreaTask", 7u}}) {
        const Tasks::TaskPtr first = find(name);
        ASSERT_TRUE(first) << name;
        first->FinishEvent.Raise(*first);
        const Tasks::TaskPtr again = find(name);
        ASSERT_TRUE(again && again != first) << name;
        EXPECT_EQ(again->Weight(), weight) << name;
        // The finished one no longer renews: told again, it adds nothing.
        const std::size_t tasks = loop.TaskConveyor().size();
        first->FinishEvent.Raise(*first);
        EXPECT_EQ(loop.TaskConveyor().size(), tasks) << name;
        again->FinishEvent.Raise(*again);
        EXPECT_NE(find(name), again) << name << " comes back every time";
    }
    const auto* changeArea =
        std::any_cast<std::shared_ptr<Tasks::ChangeAreaTaskData>>(&find("ChangeAreaTask")->InputData());
    ASSERT_TRUE(changeArea && *changeArea);
    EXPECT_FLOAT_EQ((*changeArea)->Timeout, 4.0f) << "seconds";
}

}  // namespace
}  // namespace Zestory::Bots::Rules

#include "level/teleport/product_generator_controller.h"

#include <gtest/gtest.h>

#include "actors/actors_fixture.h"
#include "actors/customers/customer.h"
#include "kitchen/devices/generator_device.h"
#include "kitchen/devices/heater_device.h"
#include "kitchen/devices/simple_devices.h"
#include "support/log_guard.h"

namespace Zestory {
namespace {

using namespace SvConfigCommon;

// A conveyor on (2, 2) that delivers bread and meat, a trash box and a cooker, and the customers
// of the chef level.
struct ConveyorLevel : Testing::ChefLevel {
    ConveyorLevel() {
        world.balance.Apply(ConfigDataTypeEnvironment, R"(
            Environments { EnvironmentID: 1 EnvironmentSize: EnvironmentSize6X9
              Devices { DeviceTypeID: ProductGenerator Position { x: 2 y: 2 } Products: [Bread, Meat] } })");
        conveyor = &Place<GeneratorDevice>(ProductGenerator, {2, 2}, R"(DeviceRoleID: Generator
            ProcessesAggregator { DeviceProcessID: GenerateProcess Processes { Timer: 1000 } })");
        trash = &Place<TrashBoxDevice>(TrashBox, {5, 8});
        cooker = &Place<HeaterDevice>(Cooker, {2, 3});
        generators = std::make_shared<ProductGeneratorController>(*level);
        level->productGeneratorController = generators;
    }
    // "Bread g2 dup" entries, in order.
    void Init(std::initializer_list<std::tuple<ProductTypeID, std::uint32_t, bool>> items) {
        SvMessages::ProductsQueueMsg message;
        for (const auto& [type, group, duplicate] : items) {
            auto& item = *message.add_queue();
            item.set_producttypeid(type);
            item.set_group(group);
            item.set_duplicate(duplicate);
        }
        generators->Init(&message, &level->GetConfig());
    }
    // Starts with one customer of group 2 who orders two burgers and `items` queued, and runs until
    // that customer is there.
    void StartWithTwoBurgersOrdered(std::initializer_list<std::tuple<ProductTypeID, std::uint32_t, bool>> items) {
        Start(R"(Customers { ID: 1 CustomerTypeID: 1 Group: 2 Recipes: [Burger, Burger] })", [&] { Init(items); });
        RunTo(6'000);
        ASSERT_NE(First(), nullptr);
    }
    std::string Queue() const {
        std::string text;
        for (const auto& item : generators->GetQueueProductGenerator().Queue)
            text += (text.empty() ? "" : ", ") + ProductTypeID_Name(item.producttypeid()) + " g" +
                    std::to_string(item.group()) + (item.duplicate() ? " dup" : "");
        return text;
    }

    GeneratorDevice* conveyor = nullptr;
    TrashBoxDevice* trash = nullptr;
    HeaterDevice* cooker = nullptr;
    std::shared_ptr<ProductGeneratorController> generators;
};

TEST(ProductGeneratorController, HandsTheServersQueueToEveryConveyorWithItsProductsFromTheKitchen) {
    ConveyorLevel l;
    l.Init({{Cola, 1, false}, {Bread, 1, true}});
    EXPECT_EQ(l.conveyor->queue, &l.generators->GetQueueProductGenerator());
    EXPECT_EQ(l.conveyor->GeneratedProducts, (std::vector<ProductTypeID>{Bread, Meat}));
    EXPECT_EQ(l.Queue(), "Cola g1, Bread g1 dup");
    EXPECT_EQ(l.conveyor->GetNextProductType(), Bread);

    ConveyorLevel without;
    without.generators->Init(nullptr, &without.level->GetConfig());
    EXPECT_EQ(without.conveyor->queue, nullptr);

    // A level without devices still keeps the server's queue.
    ConveyorLevel bare;
    bare.level->SetDeviceController(nullptr);
    bare.Init({{Cola, 1, false}});
    EXPECT_EQ(bare.Queue(), "Cola g1");
    EXPECT_EQ(bare.conveyor->queue, nullptr);
}

TEST(ProductGeneratorController, DishesTakenOrLeftUndoneTakeTheirIngredientsOutOfTheQueue) {
    ConveyorLevel l;
    l.StartWithTwoBurgersOrdered({{Bread, 2, true},
                                  {Bread, 2, false},
                                  {Meat, 2, true},
                                  {Meat, 1, true},
                                  {Meat, 2, false},
                                  {Meat, 2, false},
                                  {Bread, 2, true},
                                  {Meat, 2, true}});
    l.First()->GiveRecipe(Burger, 10);
    l.Frame(10);
    // One dish: the first duplicates of its group.
    EXPECT_EQ(l.Queue(), "Bread g2, Meat g1 dup, Meat g2, Meat g2, Bread g2 dup, Meat g2 dup");
    // Leaving with a dish undone: a duplicate and a planned one of each ingredient.
    l.RunTo(60'000, 1'000);
    EXPECT_EQ(l.controller->AllCustomers().size(), 0u);
    EXPECT_EQ(l.Queue(), "Meat g1 dup, Meat g2");
}

// Leaving with two dishes undone takes each dish's ingredients out once.
TEST(ProductGeneratorController, EachDishLeftUndoneTakesItsOwnIngredientsOut) {
    ConveyorLevel l;
    l.StartWithTwoBurgersOrdered({{Bread, 2, false},
                                  {Bread, 2, false},
                                  {Bread, 2, false},
                                  {Meat, 2, false},
                                  {Meat, 2, false},
                                  {Meat, 2, false}});
    l.RunTo(60'000, 1'000);
    EXPECT_EQ(l.controller->AllCustomers().size(), 0u);
    EXPECT_EQ(l.Queue(), "Bread g2, Meat g2");
}

TEST(ProductGeneratorController, ThrownOrBurntProductsPutTheirIngredientsBack) {
    ConveyorLevel l;
    l.Init({{Cola, 1, false}, {Cheese, 1, false}, {Salad, 2, true}});
    BaseProduct* burger = l.Dish(Burger, Bread);
    ASSERT_NE(burger, nullptr);
    l.trash->DestroyProductEvent.Raise(*burger, l.Chef());
    // Each ingredient once, in the order the dish holds them, before the last planned item.
    EXPECT_EQ(l.Queue(), "Cola g1, Meat g1, Bread g1, Cheese g1, Salad g2 dup");

    // A burnt dish gives back its first ingredient only; a queue led by a duplicate takes it in
    // front, with group 0.
    auto& queue = l.generators->GetQueueProductGenerator().Queue;
    queue.erase(queue.begin(), queue.end() - 1);
    l.cooker->ProductBurnedEvent.Raise(*burger);
    EXPECT_EQ(l.Queue(), "Meat g0, Salad g2 dup");
    // Each burn and each throw gives back its own ingredients alone.
    queue.erase(queue.begin(), queue.end() - 1);
    l.cooker->ProductBurnedEvent.Raise(*burger);
    EXPECT_EQ(l.Queue(), "Meat g0, Salad g2 dup");
    queue.erase(queue.begin(), queue.end() - 1);
    l.trash->DestroyProductEvent.Raise(*burger, l.Chef());
    EXPECT_EQ(l.Queue(), "Meat g0, Bread g0, Salad g2 dup");
}

}  // namespace
}  // namespace Zestory

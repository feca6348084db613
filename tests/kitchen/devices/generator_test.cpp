#include <gtest/gtest.h>

#include "kitchen/device_fixture.h"
#include "kitchen/devices/generator_device.h"
#include "kitchen/devices/queue_product_generator.h"

namespace Zestory::Testing {
namespace {

using namespace SvConfigCommon;
using Timers::TimerType;
using Item = QueueProductGenerator::Item;

Item Make(ProductTypeID type, std::uint32_t group, bool duplicate = false) {
    Item item;
    item.set_producttypeid(type);
    item.set_group(group);
    item.set_duplicate(duplicate);
    return item;
}

std::vector<std::tuple<ProductTypeID, std::uint32_t, bool>> Listed(const QueueProductGenerator& queue) {
    std::vector<std::tuple<ProductTypeID, std::uint32_t, bool>> listed;
    for (const Item& item : queue.Queue) listed.emplace_back(item.producttypeid(), item.group(), item.duplicate());
    return listed;
}

TEST(QueueProductGenerator, InsertsBeforeTheLastOfTheLeadingNonDuplicates) {
    QueueProductGenerator queue;
    queue.Queue = {Make(Bread, 1), Make(Meat, 2), Make(Cheese, 3, true)};
    const ProductTypeID tomato[] = {Tomato};
    queue.InsertProducts(tomato);
    EXPECT_EQ(Listed(queue),
              (decltype(Listed(queue)){{Bread, 1, false}, {Tomato, 2, false}, {Meat, 2, false}, {Cheese, 3, true}}));

    // Without a duplicate, the insertion goes before the queue's last item.
    queue.Queue = {Make(Bread, 1), Make(Meat, 2)};
    queue.InsertProducts(tomato);
    EXPECT_EQ(Listed(queue), (decltype(Listed(queue)){{Bread, 1, false}, {Tomato, 2, false}, {Meat, 2, false}}));

    queue.Queue = {Make(Bread, 1, true), Make(Meat, 2)};
    const ProductTypeID two[] = {Tomato, Salad};
    queue.InsertProducts(two);
    EXPECT_EQ(Listed(queue),
              (decltype(Listed(queue)){{Tomato, 0, false}, {Salad, 0, false}, {Bread, 1, true}, {Meat, 2, false}}));
}

TEST(QueueProductGenerator, RemovesTheFirstMatchesOfGroupAndFlag) {
    QueueProductGenerator queue;
    queue.Queue = {Make(Meat, 2), Make(Meat, 2, true), Make(Meat, 1, true), Make(Meat, 2, true), Make(Meat, 2, true)};
    const ProductTypeID meats[] = {Meat, Meat, Bread};
    queue.RemoveProducts(2, meats, true);
    EXPECT_EQ(Listed(queue), (decltype(Listed(queue)){{Meat, 2, false}, {Meat, 1, true}, {Meat, 2, true}}));
}

struct Conveyor : DeviceKitchen {
    explicit Conveyor(ProductTypeID type = Meat)
        : generator(Place<GeneratorDevice>(ProductGenerator, {3, 0}, OfferedAndNext(type, type))) {
        generator.queue = &queue;
        generator.GeneratedProducts = {type};
    }

    QueueProductGenerator queue;
    GeneratorDevice& generator;
    TestCook& cook = Cook();

    SvMessages::Content OfferedAndNext(ProductTypeID offered, ProductTypeID next) {
        SvMessages::Content content = Content(SvMessages::Product, offered);
        *content.mutable_content() = Content(SvMessages::NextProduct, next);
        return content;
    }
};

// Ready before play; one generation time after the start; not while the conveyor rolls.
TEST(GeneratorDevice, OffersOneProductPerGenerationTime) {
    Conveyor kitchen;
    ASSERT_NE(kitchen.generator.Product(), nullptr);
    ASSERT_NE(kitchen.generator.NextProduct(), nullptr);
    EXPECT_TRUE(kitchen.generator.IsProductReady());
    EXPECT_EQ(kitchen.presenter.generatorViews,
              (std::map<std::int32_t, std::int64_t>{{kitchen.generator.Uid(), 2500}}));
    kitchen.queue.Queue = {Make(Meat, 1), Make(Bread, 1), Make(Meat, 2)};
    kitchen.devices.OnLevelStarted(kitchen.Now());
    EXPECT_NE(kitchen.generator.ActiveProcess(), nullptr);
    EXPECT_FALSE(kitchen.generator.CanInterrupt(kitchen.cook.Id()));
    EXPECT_FALSE(kitchen.Use(kitchen.cook, kitchen.generator));
    kitchen.Run(2500);
    EXPECT_TRUE(kitchen.generator.IsProductReady());
    EXPECT_EQ(kitchen.generator.ActiveProcess(), nullptr);
    EXPECT_TRUE(kitchen.generator.CanInterrupt(kitchen.cook.Id()));

    BaseProduct* offered = kitchen.generator.Product();
    BaseProduct* waiting = kitchen.generator.NextProduct();
    std::vector<BaseProduct*> changed;
    kitchen.generator.NextProductChangedEvent.Add(kitchen.cook, [&](BaseProduct& p) { changed.push_back(&p); });
    ASSERT_TRUE(kitchen.Use(kitchen.cook, kitchen.generator));
    ASSERT_NE(kitchen.generator.NextProduct(), nullptr);
    EXPECT_EQ(changed, std::vector<BaseProduct*>{kitchen.generator.NextProduct()});
    EXPECT_TRUE(kitchen.generator.NextProduct()->IsVisible());
    // Whatever hid a product before (a box, a pan), as the next one it shows.
    BaseProduct* hidden = kitchen.generator.NextProduct();
    hidden->SetVisible(false);
    kitchen.generator.SetNextProduct(hidden);
    EXPECT_TRUE(hidden->IsVisible());
    EXPECT_EQ(kitchen.cook.Product(), offered);
    EXPECT_EQ(kitchen.generator.Product(), waiting);
    EXPECT_FALSE(kitchen.generator.IsProductReady());
    EXPECT_EQ(kitchen.TimerOf(kitchen.generator.Uid(), TimerType::DeviceProductGeneration).endTime,
              kitchen.Now() + 2500);
    // The conveyor takes its own type from the queue, leaving the others in order.
    EXPECT_EQ(Listed(kitchen.queue), (decltype(Listed(kitchen.queue)){{Bread, 1, false}, {Meat, 2, false}}));
}

// A cook holding an empty grill grid takes a generated sausage into it; one holding a grid that is
// full, or the wrong pan, gets nothing.
TEST(GeneratorDevice, AnEmptyFittingPanTakesTheOfferedProduct) {
    Conveyor kitchen(Sausage);
    kitchen.queue.Queue = {Make(Sausage, 1)};
    kitchen.devices.OnLevelStarted(kitchen.Now());
    kitchen.cook.SetWare(kitchen.wares.CreateWare(GrillGrid, INetEntity::NoUid));
    EXPECT_FALSE(kitchen.generator.TrySwap(kitchen.cook, kitchen.Now())) << "its sausage is still being made";
    EXPECT_EQ(kitchen.cook.Ware()->Product(), nullptr);
    kitchen.Run(2500);
    ASSERT_TRUE(kitchen.generator.IsProductReady());
    BaseProduct* offered = kitchen.generator.Product();
    kitchen.cook.SetWare(kitchen.wares.CreateWare(DrippingPan, INetEntity::NoUid));
    EXPECT_FALSE(kitchen.Use(kitchen.cook, kitchen.generator)) << "a dripping pan takes no sausage";
    kitchen.cook.SetWare(kitchen.wares.CreateWare(GrillGrid, INetEntity::NoUid));
    ASSERT_TRUE(kitchen.Use(kitchen.cook, kitchen.generator));
    EXPECT_EQ(kitchen.cook.Ware()->Product(), offered);
    EXPECT_NE(kitchen.generator.Product(), offered);
}

// The conveyor's own record of its generation timer follows the level's timers: started, paused,
// retimed and stopped.
TEST(GeneratorDevice, KeepsItsGenerationTimerAsTheLevelsTimersHaveIt) {
    Conveyor kitchen;
    kitchen.queue.Queue = {Make(Meat, 1)};
    kitchen.devices.OnLevelStarted(kitchen.Now());
    const std::int32_t uid = kitchen.generator.Uid();
    ASSERT_TRUE(kitchen.generator.Timer());
    EXPECT_EQ(kitchen.generator.Timer()->endTime, kitchen.Now() + 2500);
    kitchen.timers.Pause(uid, TimerType::DeviceProductGeneration, kitchen.Now() + 100);
    ASSERT_TRUE(kitchen.generator.Timer());
    EXPECT_EQ(kitchen.generator.Timer()->pauseTime, kitchen.Now() + 100);
    Timers::Timer retimed = kitchen.TimerOf(uid, TimerType::DeviceProductGeneration);
    retimed.endTime += 700;
    kitchen.timers.Set(retimed);
    EXPECT_EQ(kitchen.generator.Timer()->endTime, retimed.endTime);
    kitchen.timers.Stop(uid, TimerType::DeviceProductGeneration);
    EXPECT_FALSE(kitchen.generator.Timer());
    // A generation that runs to its end leaves no timer behind either.
    kitchen.generator.Roll(kitchen.Now());
    ASSERT_TRUE(kitchen.generator.Timer());
    kitchen.Run(2500);
    EXPECT_TRUE(kitchen.generator.IsProductReady());
    EXPECT_FALSE(kitchen.generator.Timer());
}

// The conveyor's generation adds its cost to every product it brings; without a queue it brings none.
TEST(GeneratorDevice, ItsProductsCarryTheConveyorsCostAddition) {
    DeviceKitchen kitchen;
    auto& conveyor = kitchen.Place<GeneratorDevice>(
        ProductGenerator, {3, 0}, std::nullopt, std::nullopt, [](SvConfigGame::DeviceConfig& config) {
            config.mutable_processesaggregator(0)->mutable_processes(0)->set_productcostaddition(4);
        });
    EXPECT_EQ(conveyor.ProductCost, 4u);
    EXPECT_EQ(conveyor.GenerationTime(), 2500);
    EXPECT_EQ(conveyor.ActiveProcess(), &conveyor.Processes(GenerateProcess)->front()) << "ready to generate";
    // One configured without its generation has no time, no process and no cost.
    auto& bare =
        kitchen.Place<GeneratorDevice>(ProductGenerator, {4, 0}, std::nullopt, std::nullopt,
                                       [](SvConfigGame::DeviceConfig& config) { config.clear_processesaggregator(); });
    EXPECT_EQ(bare.GenerationTime(), 0);
    EXPECT_EQ(bare.ActiveProcess(), nullptr);
    EXPECT_EQ(bare.ProductCost, 0u);
    conveyor.Roll(kitchen.Now());
    EXPECT_EQ(conveyor.NextProduct(), nullptr) << "no queue";
    QueueProductGenerator queue;
    queue.Queue = {Make(Meat, 1)};
    conveyor.queue = &queue;
    conveyor.GeneratedProducts = {Meat};
    conveyor.Roll(kitchen.Now());
    ASSERT_NE(conveyor.NextProduct(), nullptr);
    EXPECT_EQ(conveyor.NextProduct()->GetProductTypeID(), Meat);
    EXPECT_EQ(conveyor.NextProduct()->costAdditions, 4u);
}

// With nothing left for it in the queue the conveyor has no waiting product, and still hands out
// what it offers.
TEST(GeneratorDevice, AnExhaustedQueueLeavesNoWaitingProduct) {
    Conveyor kitchen;
    std::vector<std::int32_t> next;
    kitchen.generator.SetNextProductEvent.Add(kitchen.cook,
                                              [&](std::int32_t, std::int32_t uid) { next.push_back(uid); });
    BaseProduct* offered = kitchen.generator.Product();
    ASSERT_TRUE(kitchen.Use(kitchen.cook, kitchen.generator));
    EXPECT_EQ(kitchen.cook.Product(), offered);
    EXPECT_EQ(kitchen.generator.NextProduct(), nullptr);
    EXPECT_EQ(next, std::vector<std::int32_t>{INetEntity::NoUid});
    kitchen.cook.DestroyProduct();
    kitchen.Run(2500);
    ASSERT_TRUE(kitchen.Use(kitchen.cook, kitchen.generator));
    EXPECT_NE(kitchen.cook.Product(), nullptr);
    EXPECT_EQ(kitchen.generator.Product(), nullptr);
}

// A locked conveyor would drop the waiting product's put while handing out the offered one: the
// use is refused.
TEST(GeneratorDevice, ALockedConveyorRefusesTheSwap) {
    Conveyor kitchen;
    kitchen.generator.LockProductAndWare();
    BaseProduct* offered = kitchen.generator.Product();
    EXPECT_FALSE(kitchen.Use(kitchen.cook, kitchen.generator));
    EXPECT_EQ(kitchen.cook.Product(), nullptr);
    EXPECT_EQ(kitchen.generator.Product(), offered);
    EXPECT_NE(kitchen.generator.NextProduct(), nullptr);
}

// A cone mixed with the offered scoop: the dish stays with the cook, the waiting scoop moves up
// and a new generation runs from the mix.
TEST(GeneratorDevice, MixingWithTheOfferedProductRollsTheConveyor) {
    Conveyor kitchen(VanillaIceCream);
    auto& cones = kitchen.PlaceBox(WaferConeBox, {0, 0}, WaferCone);
    BaseProduct* offered = kitchen.generator.Product();
    BaseProduct* waiting = kitchen.generator.NextProduct();
    ASSERT_TRUE(kitchen.Use(kitchen.cook, cones));
    const std::int32_t firstCone = kitchen.cook.Product()->Uid();
    ASSERT_TRUE(kitchen.Use(kitchen.cook, kitchen.generator));
    EXPECT_EQ(kitchen.cook.Product(), offered);
    EXPECT_EQ(kitchen.cook.Product()->GetRecipe(), VanillaIceCreamWaferCone);
    EXPECT_EQ(kitchen.entities.GetEntity<BaseProduct>(firstCone), nullptr) << "the cone went into the dish";
    EXPECT_EQ(kitchen.generator.Product(), waiting);
    EXPECT_FALSE(kitchen.generator.IsProductReady());
    EXPECT_EQ(kitchen.TimerOf(kitchen.generator.Uid(), TimerType::DeviceProductGeneration).startTime, kitchen.Now());

    // The scoop moved up is still on its way: a second cone waits for it, and no wrong mix is counted.
    TestCook& other = kitchen.Cook(2);
    ASSERT_TRUE(kitchen.Use(other, cones));
    BaseProduct* cone = other.Product();
    EXPECT_FALSE(kitchen.Use(other, kitchen.generator));
    EXPECT_EQ(other.Product(), cone);
    EXPECT_EQ(kitchen.generator.Product(), waiting);
    EXPECT_EQ(cone->GetRecipe(), RecipeNone);
    EXPECT_EQ(kitchen.Counted(other, CharacterWalletField::WrongMix), 0u);
    kitchen.Run(2500);
    ASSERT_TRUE(kitchen.Use(other, kitchen.generator));
    EXPECT_EQ(other.Product(), waiting);
}

// A generation that the level's timers start, as a server's state does, takes the offered product
// back out of reach until it ends, and runs the conveyor's generation process meanwhile.
TEST(GeneratorDevice, AGenerationStartedByTheTimersPutsTheOfferedProductOutOfReach) {
    Conveyor kitchen;
    kitchen.queue.Queue = {Make(Meat, 1), Make(Meat, 1)};
    kitchen.devices.OnLevelStarted(kitchen.Now());
    kitchen.Run(2500);
    ASSERT_TRUE(kitchen.generator.IsProductReady());
    ASSERT_EQ(kitchen.generator.ActiveProcess(), nullptr);
    kitchen.timers.Add(kitchen.generator.Uid(), TimerType::DeviceProductGeneration, kitchen.Now(), kitchen.Now() + 1000,
                       0);
    EXPECT_FALSE(kitchen.generator.IsProductReady());
    EXPECT_EQ(kitchen.generator.ActiveProcess(), kitchen.generator.GetGenerationProcess());
    EXPECT_FALSE(kitchen.Use(kitchen.cook, kitchen.generator));
    EXPECT_EQ(kitchen.cook.Product(), nullptr);
    kitchen.Run(1000);
    EXPECT_TRUE(kitchen.generator.IsProductReady());
    EXPECT_TRUE(kitchen.Use(kitchen.cook, kitchen.generator));

    // A paused generation that arrives while a product is ready starts nothing; the next roll
    // retimes that timer and runs the generation process all the same.
    kitchen.Run(2500);
    ASSERT_TRUE(kitchen.generator.IsProductReady());
    kitchen.timers.Add(kitchen.generator.Uid(), TimerType::DeviceProductGeneration, kitchen.Now(), kitchen.Now() + 1000,
                       kitchen.Now());
    EXPECT_EQ(kitchen.generator.ActiveProcess(), nullptr);
    kitchen.cook.DestroyProduct();
    ASSERT_TRUE(kitchen.Use(kitchen.cook, kitchen.generator));
    EXPECT_EQ(kitchen.generator.ActiveProcess(), kitchen.generator.GetGenerationProcess());
    const Timers::Timer rolled = kitchen.TimerOf(kitchen.generator.Uid(), TimerType::DeviceProductGeneration);
    EXPECT_TRUE(rolled.IsRunning());
    EXPECT_EQ(rolled.endTime, kitchen.Now() + 2500);
}

// A product that does not mix with the offered one is a wrong mix: refused, counted, and nothing moves.
TEST(GeneratorDevice, AProductThatDoesNotMixIsRefusedAndCounted) {
    Conveyor kitchen(Meat);
    auto& cones = kitchen.PlaceBox(WaferConeBox, {0, 0}, WaferCone);
    BaseProduct* offered = kitchen.generator.Product();
    ASSERT_TRUE(kitchen.Use(kitchen.cook, cones));
    BaseProduct* cone = kitchen.cook.Product();
    EXPECT_FALSE(kitchen.Use(kitchen.cook, kitchen.generator));
    EXPECT_EQ(kitchen.cook.Product(), cone);
    EXPECT_EQ(kitchen.generator.Product(), offered);
    EXPECT_TRUE(kitchen.generator.IsProductReady());
    EXPECT_EQ(kitchen.Counted(kitchen.cook, CharacterWalletField::WrongMix), 1u);
}

}  // namespace
}  // namespace Zestory::Testing

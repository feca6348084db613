#include <gtest/gtest.h>

#include <algorithm>

#include "kitchen/device_fixture.h"
#include "kitchen/devices/blender_device.h"
#include "kitchen/devices/dispenser_devices.h"
#include "kitchen/devices/simple_devices.h"
#include "kitchen/devices/slicing_table_device.h"
#include "support/log_guard.h"

namespace Zestory::Testing {
namespace {

using namespace SvConfigCommon;
using Timers::TimerType;
using Slicing = SlicingTableDevice::StateType;

struct Slicer : DeviceKitchen {
    SlicingTableDevice& table = Place<SlicingTableDevice>(SlicingTable, {2, 2});
    BoxDevice& cheese = PlaceBox<BoxDevice>(CheeseBox, {0, 0}, Cheese);
    BoxDevice& tomatoes = PlaceBox<BoxDevice>(TomatoBox, {1, 0}, Tomato);
    TestCook& cook = Cook(1, true);
};

// Four taps for cheese: three leave it half done, the fourth slices it and adds the price; a fifth
// is refused. Only free hands cut, and only a finished product may be taken.
TEST(SlicingTableDevice, CutsTapByTap) {
    Slicer kitchen;
    ASSERT_TRUE(kitchen.Use(kitchen.cook, kitchen.cheese));
    BaseProduct* cheese = kitchen.cook.Product();
    EXPECT_TRUE(kitchen.table.CanInterrupt(kitchen.cook.Id())) << "an empty table";
    ASSERT_TRUE(kitchen.Use(kitchen.cook, kitchen.table));
    EXPECT_EQ(kitchen.table.SlicingState(), Slicing::SlicingReady);
    EXPECT_EQ(cheese->GetProgressType(), ProgressType::Numeric);
    EXPECT_FLOAT_EQ(cheese->ProgressScale(), 4.0f);
    const std::uint32_t cost = cheese->costAdditions;
    for (float expected : {0.25f, 0.5f, 0.75f}) {
        // Each tap is shown, also where the cut state stays.
        const auto before = kitchen.table.GetState().Clone();
        ASSERT_TRUE(kitchen.table.TryProcess(kitchen.cook));
        EXPECT_FALSE(before->Equals(kitchen.table.GetState())) << expected;
        EXPECT_EQ(kitchen.table.SlicingState(), Slicing::SlicingProcessed);
        EXPECT_FLOAT_EQ(cheese->Progress(), expected);
        EXPECT_FALSE(kitchen.table.TrySwap(kitchen.cook, kitchen.Now()));
        EXPECT_FALSE(kitchen.table.CanInterrupt(kitchen.cook.Id())) << "half cut";
    }
    ASSERT_TRUE(kitchen.table.TryProcess(kitchen.cook));
    EXPECT_EQ(kitchen.table.SlicingState(), Slicing::SlicingFull);
    EXPECT_TRUE(kitchen.table.CanInterrupt(kitchen.cook.Id())) << "cut through";
    // A cook with a pan in hand takes nothing from it.
    kitchen.cook.SetWare(kitchen.wares.CreateWare(DrippingPan, INetEntity::NoUid));
    EXPECT_FALSE(kitchen.table.TrySwap(kitchen.cook, kitchen.Now()));
    EXPECT_EQ(kitchen.cook.Product(), nullptr);
    EXPECT_EQ(kitchen.table.Product(), cheese);
    kitchen.cook.DestroyWare();
    EXPECT_FLOAT_EQ(cheese->Progress(), 1.0f);
    EXPECT_TRUE(DeviceKitchen::HasStage(cheese, Cheese, Sliced));
    EXPECT_EQ(cheese->costAdditions, cost + 1);
    EXPECT_FALSE(kitchen.table.TryProcess(kitchen.cook));
    ASSERT_TRUE(kitchen.Use(kitchen.cook, kitchen.table));
    EXPECT_EQ(kitchen.cook.Product(), cheese);
    EXPECT_EQ(kitchen.table.SlicingState(), Slicing::SlicingEmpty);
}

// A bun brought to cut cheese takes the cheese: the bun in the hands holds both, and the table is
// empty; raw meat makes nothing with it, and both stay.
TEST(SlicingTableDevice, ABunTakesTheCutCheese) {
    Slicer kitchen;
    ASSERT_TRUE(kitchen.Use(kitchen.cook, kitchen.cheese));
    ASSERT_TRUE(kitchen.Use(kitchen.cook, kitchen.table));
    for (int tap = 0; tap < 4; ++tap) ASSERT_TRUE(kitchen.Use(kitchen.cook, kitchen.table));
    ASSERT_EQ(kitchen.table.SlicingState(), Slicing::SlicingFull);
    BaseProduct* cheese = kitchen.table.Product();
    kitchen.cook.SetProduct(kitchen.products.CreateProduct(Meat, 0, INetEntity::NoUid));
    EXPECT_FALSE(kitchen.table.TryMix(kitchen.cook, kitchen.Now()));
    EXPECT_EQ(kitchen.table.Product(), cheese);
    EXPECT_EQ(kitchen.Counted(kitchen.cook, CharacterWalletField::WrongMix), 1u);
    BaseProduct* bun = kitchen.products.CreateProduct(Bread, 0, INetEntity::NoUid);
    kitchen.cook.SetProduct(bun);
    EXPECT_TRUE(kitchen.table.TryMix(kitchen.cook, kitchen.Now()));
    EXPECT_EQ(kitchen.table.Product(), nullptr);
    EXPECT_EQ(kitchen.cook.Product(), bun);
    EXPECT_TRUE(DeviceKitchen::HasStage(bun, Cheese, Sliced));
    EXPECT_EQ(kitchen.Counted(kitchen.cook, CharacterWalletField::WrongMix), 1u);
}

// A swap that brings cut cheese to a bun lying there uncut mixes the two into the hands, as a mix
// does, and the table is empty.
TEST(SlicingTableDevice, ASwapOntoWhatLiesThereUncutMixesIntoTheHands) {
    Slicer kitchen;
    ASSERT_TRUE(kitchen.Use(kitchen.cook, kitchen.cheese));
    ASSERT_TRUE(kitchen.Use(kitchen.cook, kitchen.table));
    for (int tap = 0; tap < 4; ++tap) ASSERT_TRUE(kitchen.Use(kitchen.cook, kitchen.table));
    ASSERT_TRUE(kitchen.Use(kitchen.cook, kitchen.table));
    BaseProduct* cheese = kitchen.cook.Product();
    ASSERT_TRUE(DeviceKitchen::HasStage(cheese, Cheese, Sliced));
    kitchen.table.SetProduct(kitchen.products.CreateProduct(Bread, 0, INetEntity::NoUid));
    ASSERT_EQ(kitchen.table.SlicingState(), Slicing::SlicingReady);
    EXPECT_TRUE(kitchen.table.TrySwap(kitchen.cook, kitchen.Now()));
    EXPECT_EQ(kitchen.table.Product(), nullptr);
    EXPECT_EQ(kitchen.cook.Product(), cheese);
    const auto pieces = DeviceKitchen::Pieces(cheese);
    EXPECT_TRUE(DeviceKitchen::HasStage(cheese, Cheese, Sliced));
    EXPECT_TRUE(std::ranges::any_of(pieces, [](const auto& piece) { return piece.first == Bread; }))
        << "the bun is in the hands too";
    EXPECT_EQ(kitchen.Counted(kitchen.cook, CharacterWalletField::WrongMix), 0u);
}

// A cut switched without the taps that fill its bar, as a peer's cut arrives, still shows full.
TEST(SlicingTableDevice, ACutSwitchedWithoutTapsShowsFull) {
    Slicer kitchen;
    ASSERT_TRUE(kitchen.Use(kitchen.cook, kitchen.cheese));
    BaseProduct* cheese = kitchen.cook.Product();
    ASSERT_TRUE(kitchen.Use(kitchen.cook, kitchen.table));
    ASSERT_FLOAT_EQ(cheese->Progress(), 0.0f);
    ASSERT_TRUE(cheese->TrySwitchVertex(*kitchen.table.ActiveProcess()));
    EXPECT_TRUE(DeviceKitchen::HasStage(cheese, Cheese, Sliced));
    EXPECT_FLOAT_EQ(cheese->Progress(), 1.0f);
}

TEST(SlicingTableDevice, HalfCutProductKeepsItsCutsAndAFreshOneIsExchangedForASlicedOne) {
    Slicer kitchen;
    // Cut once, it is being cut.
    BaseProduct* once = kitchen.products.CreateProduct(Cheese, 0, INetEntity::NoUid);
    once->tapsCount = 1;
    kitchen.table.SetProduct(once);
    EXPECT_EQ(kitchen.table.SlicingState(), Slicing::SlicingProcessed);
    kitchen.table.SetProduct(nullptr);
    BaseProduct* cheese = kitchen.products.CreateProduct(Cheese, 0, INetEntity::NoUid);
    cheese->tapsCount = 2;
    kitchen.table.SetProduct(cheese);
    EXPECT_EQ(kitchen.table.SlicingState(), Slicing::SlicingProcessed);
    EXPECT_FLOAT_EQ(cheese->Progress(), 0.5f);
    // A cook with something in the hands cannot cut, nor put a tomato to the half-cut cheese: a
    // wrong mix, counted, and both stay.
    ASSERT_TRUE(kitchen.Use(kitchen.cook, kitchen.tomatoes));
    EXPECT_FALSE(kitchen.table.TryProcess(kitchen.cook));
    const BaseProduct* tomato = kitchen.cook.Product();
    EXPECT_FALSE(kitchen.table.TrySwap(kitchen.cook, kitchen.Now()));
    EXPECT_EQ(kitchen.Counted(kitchen.cook, CharacterWalletField::WrongMix), 1u);
    EXPECT_EQ(kitchen.table.Product(), cheese);
    EXPECT_EQ(kitchen.cook.Product(), tomato);
    kitchen.cook.DestroyProduct();
    kitchen.table.TryProcess(kitchen.cook);
    kitchen.table.TryProcess(kitchen.cook);
    ASSERT_EQ(kitchen.table.SlicingState(), Slicing::SlicingFull);

    ASSERT_TRUE(kitchen.Use(kitchen.cook, kitchen.cheese));
    BaseProduct* fresh = kitchen.cook.Product();
    ASSERT_TRUE(kitchen.Use(kitchen.cook, kitchen.table));
    EXPECT_EQ(kitchen.cook.Product(), cheese);
    EXPECT_EQ(kitchen.table.Product(), fresh);
    EXPECT_EQ(kitchen.table.SlicingState(), Slicing::SlicingReady);
}

// A product that no process of the table takes (a server's state) shows as lying there, cut or
// not as its taps say, with no cutting progress.
TEST(SlicingTableDevice, AProductNoProcessTakesShowsReadyOrCutByItsTaps) {
    for (const auto& [taps, state] :
         {std::pair{0, Slicing::SlicingReady}, {1, Slicing::SlicingProcessed}, {2, Slicing::SlicingProcessed}}) {
        Slicer kitchen;
        BaseProduct* bread = kitchen.products.CreateProduct(Bread, 0, INetEntity::NoUid);
        bread->tapsCount = taps;
        kitchen.table.SetProduct(bread);
        EXPECT_EQ(kitchen.table.ActiveProcess(), nullptr) << taps;
        EXPECT_EQ(kitchen.table.SlicingState(), state) << taps;
        EXPECT_NE(bread->GetProgressType(), ProgressType::Numeric) << taps;
    }
}

// The table's view is redrawn when its cut state changes, even where the product and its taps stay
// the same: a half-cut cheese that the server reports as sliced shows as full.
TEST(SlicingTableDevice, ItsViewIsRedrawnWhenOnlyTheCutStateChanges) {
    Slicer kitchen;
    BaseProduct* cheese = kitchen.products.CreateProduct(Cheese, 0, INetEntity::NoUid);
    cheese->tapsCount = 2;
    kitchen.table.SetProduct(cheese);
    kitchen.Frame(16);
    const int shown = kitchen.presenter.visualStates[kitchen.table.Uid()];
    ASSERT_NE(kitchen.table.ActiveProcess(), nullptr);
    ASSERT_TRUE(cheese->TrySwitchVertex(*kitchen.table.ActiveProcess()));
    kitchen.table.SetProduct(cheese);
    ASSERT_EQ(kitchen.table.SlicingState(), Slicing::SlicingFull);
    kitchen.Frame(16);
    EXPECT_EQ(kitchen.presenter.visualStates[kitchen.table.Uid()], shown + 1);
    kitchen.Frame(16);
    EXPECT_EQ(kitchen.presenter.visualStates[kitchen.table.Uid()], shown + 1) << "nothing changed";

    // And when only the product changes: another sliced cheese in the same state.
    BaseProduct* other = kitchen.products.CreateProduct(Cheese, 0, INetEntity::NoUid);
    other->tapsCount = 2;
    ASSERT_TRUE(other->TrySwitchVertex(*kitchen.table.ActiveProcess()));
    kitchen.table.SetProduct(other);
    ASSERT_EQ(kitchen.table.SlicingState(), Slicing::SlicingFull);
    kitchen.Frame(16);
    EXPECT_EQ(kitchen.presenter.visualStates[kitchen.table.Uid()], shown + 2);
}

TEST(SlicingTableDevice, RefusesPansAndWhatItCannotCut) {
    Slicer kitchen;
    kitchen.cook.SetWare(kitchen.wares.CreateWare(DrippingPan, INetEntity::NoUid));
    EXPECT_FALSE(kitchen.Use(kitchen.cook, kitchen.table));
    kitchen.cook.DestroyWare();
    kitchen.cook.SetProduct(kitchen.products.CreateProduct(Bread, 0, INetEntity::NoUid));
    EXPECT_FALSE(kitchen.Use(kitchen.cook, kitchen.table));

    // A product that no process of the table takes (a starting content, a server state) lies there
    // without cutting progress, and no tap cuts it.
    BaseProduct* bread = kitchen.cook.Product();
    kitchen.cook.SetProduct(nullptr);
    kitchen.table.SetProduct(bread);
    EXPECT_EQ(bread->GetProgressType(), ProgressType::None);
    EXPECT_FALSE(kitchen.table.TryProcess(kitchen.cook));
    EXPECT_EQ(bread->tapsCount, 0);
}

struct Drinks : DeviceKitchen {
    DispenserDevice& cola = Place<DispenserDevice>(ColaMachine, {3, 0});
    TestCook& cook = Cook();
};

// The machine fills a cup by itself at the start and whenever it is empty; the next cup's timer
// starts in the frame after the last was taken.
TEST(DispenserDevice, FillsACupWheneverItIsEmpty) {
    Drinks kitchen;
    kitchen.devices.OnLevelStarted(kitchen.Now());
    BaseProduct* cup = kitchen.cola.Product();
    ASSERT_NE(cup, nullptr);
    EXPECT_EQ(cup->GetProgressType(), ProgressType::Timer);
    EXPECT_FALSE(kitchen.Use(kitchen.cook, kitchen.cola));
    kitchen.Run(2000);
    EXPECT_NEAR(cup->Progress(), 0.5f, 0.01f);
    kitchen.Run(2000);
    EXPECT_TRUE(DeviceKitchen::HasStage(cup, Cola, Filled));
    EXPECT_EQ(cup->GetRecipe(), ColaRecipe);
    EXPECT_EQ(cup->costAdditions, 1u);
    EXPECT_FALSE(kitchen.cola.Timer()) << "the filling is over";
    ASSERT_TRUE(kitchen.Use(kitchen.cook, kitchen.cola));
    EXPECT_EQ(kitchen.cook.Product(), cup);
    EXPECT_EQ(kitchen.cola.Product(), nullptr);
    kitchen.Frame(16);
    BaseProduct* next = kitchen.cola.Product();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(kitchen.TimerOf(next->Uid(), TimerType::ProductProgressNormal).startTime, kitchen.Now());

    // A cook holding a ware gets nothing.
    TestCook& other = kitchen.Cook(2);
    other.SetWare(kitchen.wares.CreateWare(DrippingPan, INetEntity::NoUid));
    kitchen.Run(4000);
    EXPECT_FALSE(kitchen.Use(other, kitchen.cola));
}

// A cup switched to filled without its timer ending (a server's state does that) shows full.
TEST(DispenserDevice, ACupSwitchedToFilledShowsFull) {
    Drinks kitchen;
    kitchen.devices.OnLevelStarted(kitchen.Now());
    BaseProduct* cup = kitchen.cola.Product();
    ASSERT_NE(cup, nullptr);
    kitchen.Run(1000);
    ASSERT_NEAR(cup->Progress(), 0.25f, 0.01f);
    ASSERT_TRUE(cup->TrySwitchVertex(*kitchen.cola.ActiveProcess()));
    EXPECT_TRUE(DeviceKitchen::HasStage(cup, Cola, Filled));
    EXPECT_EQ(cup->Progress(), 1.0f);
}

// A cup that the room description put into the machine starts filling with the level.
TEST(DispenserDevice, ACupItStartsWithFillsFromTheLevelsStart) {
    DeviceKitchen kitchen;
    auto& cola = kitchen.Place<DispenserDevice>(ColaMachine, {3, 0}, kitchen.Content(SvMessages::Product, Cola));
    BaseProduct* cup = cola.Product();
    ASSERT_NE(cup, nullptr);
    EXPECT_FALSE(kitchen.HasTimer(cup->Uid(), TimerType::ProductProgressNormal));
    kitchen.devices.OnLevelStarted(kitchen.Now());
    EXPECT_EQ(cola.Product(), cup) << "no second cup";
    EXPECT_EQ(kitchen.TimerOf(cup->Uid(), TimerType::ProductProgressNormal).endTime, kitchen.Now() + 4000);
}

TEST(DispenserDevice, ACookHoldingWhatNoProcessTakesKeepsIt) {
    Drinks kitchen;
    kitchen.devices.OnLevelStarted(kitchen.Now());
    kitchen.Run(4000);
    BaseProduct* cup = kitchen.cola.Product();
    ASSERT_NE(cup, nullptr);
    BaseProduct* bread = kitchen.products.CreateProduct(Bread, 0, INetEntity::NoUid);
    kitchen.cook.SetProduct(bread);
    EXPECT_FALSE(kitchen.Use(kitchen.cook, kitchen.cola));
    EXPECT_EQ(kitchen.cook.Product(), bread);
    EXPECT_EQ(kitchen.cola.Product(), cup);
}

// A machine takes no pan; one that a server's state stood there goes to the first free hands.
TEST(DispenserDevice, RefusesAPanAndGivesOneStandingThereToFreeHands) {
    Drinks kitchen;
    BaseWare* pan = kitchen.wares.CreateWare(DrippingPan, INetEntity::NoUid);
    kitchen.cook.SetWare(pan);
    EXPECT_FALSE(kitchen.Use(kitchen.cook, kitchen.cola));
    EXPECT_EQ(kitchen.cook.Ware(), pan);
    kitchen.cook.SetWare(nullptr);
    kitchen.cola.SetWare(pan);
    EXPECT_TRUE(kitchen.Use(kitchen.cook, kitchen.cola));
    EXPECT_EQ(kitchen.cook.Ware(), pan);
    EXPECT_EQ(kitchen.cola.Ware(), nullptr);
    EXPECT_EQ(kitchen.cola.Product(), nullptr) << "no cup was made for those hands";
}

// Without auto-run a cook with free hands asks for the cup; a creating process with inputs never
// answers that request.
TEST(DispenserDevice, MakesACupOnRequestOnlyFromAProcessWithoutInputs) {
    Drinks kitchen;
    auto& manual = kitchen.Place<DispenserDevice>(
        JuiceMachine, {4, 0}, std::nullopt, std::nullopt, [](SvConfigGame::DeviceConfig& config) {
            config.mutable_processesaggregator(0)->mutable_processes(0)->set_autorun(false);
        });
    kitchen.Frame(16);
    EXPECT_EQ(manual.Product(), nullptr);
    ASSERT_TRUE(kitchen.Use(kitchen.cook, manual));
    ASSERT_NE(manual.Product(), nullptr);
    EXPECT_TRUE(kitchen.HasTimer(manual.Product()->Uid(), TimerType::ProductProgressNormal));

    auto& guarded = kitchen.Place<DispenserDevice>(
        CreamsodaMachine, {5, 0}, std::nullopt, std::nullopt, [](SvConfigGame::DeviceConfig& config) {
            auto* making = config.mutable_processesaggregator(0)->mutable_processes(0);
            making->set_autorun(false);
            making->add_inputproducts()->set_productid(Creamsoda);
        });
    EXPECT_FALSE(guarded.SwapNewProduct(kitchen.cook, kitchen.Now()));

    // A cup that no process of the machine fills stands there without a timer.
    auto& unfilling = kitchen.Place<DispenserDevice>(
        ColaMachine, {1, 0}, std::nullopt, std::nullopt, [](SvConfigGame::DeviceConfig& config) {
            config.mutable_processesaggregator(0)->mutable_processes()->RemoveLast();
        });
    unfilling.OnLevelStarted(kitchen.Now());
    ASSERT_NE(unfilling.Product(), nullptr);
    EXPECT_EQ(unfilling.ActiveProcess(), nullptr);
    EXPECT_FALSE(kitchen.HasTimer(unfilling.Product()->Uid(), TimerType::ProductProgressNormal));
}

// A drink machine configured with no timed process is told of, and makes nothing.
TEST(DispenserDevice, AMachineWithoutATimedProcessIsAnErrorAndMakesNothing) {
    Drinks kitchen;
    ExpectLogError none("Don't find timer processes!");
    auto& idle =
        kitchen.Place<DispenserDevice>(JuiceMachine, {4, 0}, std::nullopt, std::nullopt,
                                       [](SvConfigGame::DeviceConfig& config) { config.clear_processesaggregator(); });
    EXPECT_EQ(none.Count(), 1);
    kitchen.Frame(16);
    EXPECT_EQ(idle.Product(), nullptr);
    EXPECT_FALSE(kitchen.Use(kitchen.cook, idle));
    // A topping dispenser without its adding process says so too, and tops nothing.
    auto& topping = kitchen.Place<DispenserAdderDevice>(
        ChocoToppingDispenser, {5, 0}, std::nullopt, std::nullopt,
        [](SvConfigGame::DeviceConfig& config) { config.clear_processesaggregator(); });
    EXPECT_EQ(none.Count(), 2);
    const std::vector<LogRecord> logs = Testing::CapturedLogs();
    EXPECT_EQ(std::ranges::count_if(logs, [](const LogRecord& r) { return r.logger == "DispenserAdderDevice"; }), 1)
        << "told under the topping dispenser's own name";
    kitchen.cook.SetProduct(kitchen.products.CreateProduct(WaferCone, 0, INetEntity::NoUid));
    EXPECT_FALSE(kitchen.Use(kitchen.cook, topping));
    EXPECT_EQ(topping.Product(), nullptr);
}

struct Cones : DeviceKitchen {
    DispenserAdderDevice& chocolate = Place<DispenserAdderDevice>(ChocoToppingDispenser, {3, 0});
    BoxDevice& cones = PlaceBox<BoxDevice>(WaferConeBox, {0, 0}, WaferCone);
    BoxDevice& vanilla = PlaceBox<BoxDevice>(VanillaIceCreamBox, {1, 0}, VanillaIceCream);
    TestCook& cook = Cook();
};

// The topping goes on with the adder's own timer; the cone stays on the machine until it has.
TEST(DispenserAdderDevice, AddsItsToppingAndHandsTheConeBackWhenDone) {
    Cones kitchen;
    ASSERT_TRUE(kitchen.Use(kitchen.cook, kitchen.cones));
    ASSERT_TRUE(kitchen.Use(kitchen.cook, kitchen.vanilla));
    BaseProduct* cone = kitchen.cook.Product();
    const std::uint32_t cost = cone->costAdditions;
    std::vector<bool> runs;  // as the dispenser's look is told
    kitchen.chocolate.RunProcessEvent.Add(kitchen.cook, [&](bool run, bool) { runs.push_back(run); });
    ASSERT_TRUE(kitchen.Use(kitchen.cook, kitchen.chocolate));
    EXPECT_EQ(kitchen.chocolate.Product(), cone);
    ASSERT_FALSE(runs.empty());
    EXPECT_TRUE(runs.back()) << "topping";
    const Timers::Timer adding = kitchen.TimerOf(kitchen.chocolate.Uid(), TimerType::DeviceProductProgressAdding);
    EXPECT_EQ(adding.endTime, kitchen.Now() + 2000);
    EXPECT_FALSE(kitchen.HasTimer(cone->Uid(), TimerType::ProductProgressNormal));
    kitchen.Run(1000);
    EXPECT_FALSE(kitchen.Use(kitchen.cook, kitchen.chocolate));
    // Asked to run again, as after any use, the topping keeps its end; paused for half a second,
    // it goes on from where it stopped.
    DeviceProcessContainer* process = kitchen.chocolate.ActiveProcess();
    ASSERT_NE(process, nullptr);
    kitchen.chocolate.RunTimer(*cone, *process, kitchen.Now());
    EXPECT_EQ(kitchen.TimerOf(kitchen.chocolate.Uid(), TimerType::DeviceProductProgressAdding).endTime, adding.endTime);
    kitchen.timers.Pause(kitchen.chocolate.Uid(), TimerType::DeviceProductProgressAdding, kitchen.Now());
    kitchen.Run(500);
    kitchen.chocolate.RunTimer(*cone, *process, kitchen.Now());
    const Timers::Timer resumed = kitchen.TimerOf(kitchen.chocolate.Uid(), TimerType::DeviceProductProgressAdding);
    EXPECT_TRUE(resumed.IsRunning());
    EXPECT_EQ(resumed.endTime, adding.endTime + 500);
    kitchen.Run(1500);
    EXPECT_EQ(cone->GetRecipe(), VanillaIceCreamWaferConeWithChocolate);
    EXPECT_FLOAT_EQ(cone->Progress(), 1.0f);
    EXPECT_EQ(cone->costAdditions, cost + 1);
    EXPECT_FALSE(runs.back()) << "the topping is done";
    ASSERT_TRUE(kitchen.Use(kitchen.cook, kitchen.chocolate));
    EXPECT_EQ(kitchen.cook.Product(), cone);
}

// A second cone changes places with a topped one, never with one still being topped.
TEST(DispenserAdderDevice, ASecondConeChangesPlacesWithAToppedOneOnly) {
    Cones kitchen;
    TestCook& other = kitchen.Cook(2);
    ASSERT_TRUE(kitchen.Use(kitchen.cook, kitchen.cones));
    ASSERT_TRUE(kitchen.Use(kitchen.cook, kitchen.vanilla));
    BaseProduct* first = kitchen.cook.Product();
    ASSERT_TRUE(kitchen.Use(kitchen.cook, kitchen.chocolate));
    ASSERT_TRUE(kitchen.Use(other, kitchen.cones));
    ASSERT_TRUE(kitchen.Use(other, kitchen.vanilla));
    BaseProduct* second = other.Product();
    kitchen.Run(1000);
    EXPECT_FALSE(kitchen.Use(other, kitchen.chocolate));
    EXPECT_EQ(kitchen.chocolate.Product(), first);
    EXPECT_EQ(other.Product(), second);

    kitchen.Run(1000);
    ASSERT_EQ(first->GetRecipe(), VanillaIceCreamWaferConeWithChocolate);
    ASSERT_TRUE(kitchen.Use(other, kitchen.chocolate));
    EXPECT_EQ(other.Product(), first);
    EXPECT_EQ(kitchen.chocolate.Product(), second);
}

// Only a process with a time of its own and no taps runs the adding timer, for as short as 1 ms.
TEST(DispenserAdderDevice, TheAddingTimerRunsOnlyForATimedProcessWithoutTaps) {
    struct Case {
        std::int64_t timer;
        std::uint32_t taps;
        bool timed;
    };
    for (const Case c : {Case{1, 0, true}, Case{0, 0, false}, Case{2000, 2, false}}) {
        Cones kitchen;
        auto& adder = kitchen.Place<DispenserAdderDevice>(
            CaramelToppingDispenser, {4, 0}, std::nullopt, std::nullopt, [&c](SvConfigGame::DeviceConfig& config) {
                for (auto& p : *config.mutable_processesaggregator(0)->mutable_processes()) {
                    p.set_timer(c.timer);
                    p.set_tapcount(c.taps);
                }
            });
        ASSERT_TRUE(kitchen.Use(kitchen.cook, kitchen.cones));
        ASSERT_TRUE(kitchen.Use(kitchen.cook, kitchen.vanilla));
        ASSERT_TRUE(kitchen.Use(kitchen.cook, adder));
        ASSERT_EQ(kitchen.HasTimer(adder.Uid(), TimerType::DeviceProductProgressAdding), c.timed) << c.timer;
        if (c.timed) {
            EXPECT_EQ(kitchen.TimerOf(adder.Uid(), TimerType::DeviceProductProgressAdding).endTime,
                      kitchen.Now() + c.timer);
        }
    }
}

struct Shakes : DeviceKitchen {
    BlenderDevice& blender = Place<BlenderDevice>(MilkIceCreamBlender, {3, 0});
    BoxDevice& vanilla = PlaceBox<BoxDevice>(VanillaIceCreamBox, {1, 0}, VanillaIceCream);
    BoxDevice& milk = PlaceBox<BoxDevice>(MilkBox, {2, 0}, Milk);
    BoxDevice& cones = PlaceBox<BoxDevice>(WaferConeBox, {0, 0}, WaferCone);
    TestCook& cook = Cook();
};

// A scoop goes in and waits for milk; with the milk the blender shakes them into a cocktail,
// which stays in until it is done.
TEST(BlenderDevice, ShakesAScoopWithMilkIntoACocktail) {
    Shakes kitchen;
    ASSERT_TRUE(kitchen.Use(kitchen.cook, kitchen.vanilla));
    ASSERT_TRUE(kitchen.Use(kitchen.cook, kitchen.blender));
    BaseProduct* scoop = kitchen.blender.Product();
    ASSERT_NE(scoop, nullptr);
    // Waiting for milk has no length: a step of the device, due at once, and no cooking timer.
    EXPECT_FALSE(kitchen.HasTimer(scoop->Uid(), TimerType::ProductProgressNormal));
    EXPECT_EQ(kitchen.TimerOf(kitchen.blender.Uid(), TimerType::DeviceProductProgressAdding).endTime, kitchen.Now());
    kitchen.Frame(16);
    EXPECT_FALSE(kitchen.HasTimer(kitchen.blender.Uid(), TimerType::DeviceProductProgressAdding));
    ASSERT_TRUE(kitchen.Use(kitchen.cook, kitchen.milk));
    EXPECT_TRUE(kitchen.blender.IsWaitingProduct(*kitchen.cook.Product()));
    BaseProduct* cone = kitchen.products.CreateProduct(WaferCone, 0, INetEntity::NoUid);
    EXPECT_FALSE(kitchen.blender.IsWaitingProduct(*cone)) << "only the milk is awaited";
    ASSERT_TRUE(kitchen.Use(kitchen.cook, kitchen.blender));
    EXPECT_EQ(kitchen.cook.Product(), nullptr);
    EXPECT_EQ(kitchen.blender.Product(), scoop);
    EXPECT_EQ(kitchen.TimerOf(scoop->Uid(), TimerType::ProductProgressNormal).endTime, kitchen.Now() + 4000);
    EXPECT_FALSE(kitchen.blender.CanInterrupt(kitchen.cook.Id()));
    // Started again, the shaking moves its one timer.
    kitchen.Run(500);
    kitchen.blender.TryRunProcess(kitchen.Now());
    EXPECT_EQ(kitchen.TimerOf(scoop->Uid(), TimerType::ProductProgressNormal).endTime, kitchen.Now() + 4000);
    EXPECT_EQ(std::count_if(kitchen.timers.Timers().begin(), kitchen.timers.Timers().end(),
                            [&](const Timers::Timer& t) { return t.entityID == scoop->Uid(); }),
              1);
    kitchen.Run(2000);
    EXPECT_NEAR(scoop->Progress(), 0.5f, 0.01f);
    EXPECT_FALSE(kitchen.Use(kitchen.cook, kitchen.blender));
    const std::uint32_t cost = scoop->costAdditions;
    kitchen.Run(2000);
    EXPECT_EQ(scoop->GetRecipe(), VanillaIceCreamMilkCocktail);
    EXPECT_EQ(scoop->costAdditions, cost + 2);
    EXPECT_FALSE(kitchen.blender.Timer()) << "its look shows no shaking";
    EXPECT_EQ(kitchen.blender.ActiveProcess(), kitchen.blender.GetProcess(*scoop, WareNone)) << "the shaking is over";
    EXPECT_TRUE(kitchen.blender.CanInterrupt(kitchen.cook.Id())) << "a finished cocktail may be taken";
    BaseProduct* moreMilk = kitchen.products.CreateProduct(Milk, 0, INetEntity::NoUid);
    EXPECT_FALSE(kitchen.blender.IsWaitingProduct(*moreMilk)) << "a finished cocktail awaits nothing";
    ASSERT_TRUE(kitchen.Use(kitchen.cook, kitchen.blender));
    EXPECT_EQ(kitchen.cook.Product(), scoop);
    EXPECT_FALSE(kitchen.blender.IsWaitingProduct(*moreMilk)) << "nor does an empty blender";
}

// A blender that adds the milk itself: the step due at once blends it in, and the shaking becomes
// the process that the scoop with milk now fits, to start with the next use.
TEST(BlenderDevice, AfterAStepItsProcessIsTheOneTheProductNowFits) {
    DeviceKitchen kitchen;
    auto& blender = kitchen.Place<BlenderDevice>(
        MilkIceCreamBlender, {3, 0}, std::nullopt, std::nullopt, [](SvConfigGame::DeviceConfig& config) {
            config = *Parse<SvConfigGame::DeviceConfig>(R"(DeviceTypeID: MilkIceCreamBlender DeviceRoleID: Blender
                ProcessesAggregator { DeviceProcessID: TimerProcess
                  Processes { Timer: 4000 InputProducts { ProductID: VanillaIceCream } InputProducts { ProductID: Milk }
                              AddedProduct { ProductID: Milk ProcessStages: [Fresh, Shaken] } } }
                ProcessesAggregator { DeviceProcessID: AddingProcess
                  Processes { InputProducts { ProductID: VanillaIceCream } AddedProduct { ProductID: Milk } } })");
        });
    auto& vanilla = kitchen.PlaceBox<BoxDevice>(VanillaIceCreamBox, {1, 0}, VanillaIceCream);
    TestCook& cook = kitchen.Cook();
    ASSERT_TRUE(kitchen.Use(cook, vanilla));
    ASSERT_TRUE(kitchen.Use(cook, blender));
    BaseProduct* scoop = blender.Product();
    ASSERT_NE(scoop, nullptr);
    EXPECT_EQ(blender.ActiveProcess(), &blender.Processes(AddingProcess)->front());
    kitchen.Frame(16);
    EXPECT_TRUE(DeviceKitchen::HasStage(scoop, Milk, Fresh)) << "the milk is in";
    EXPECT_EQ(blender.ActiveProcess(), &blender.Processes(TimerProcess)->front());
    EXPECT_FALSE(kitchen.HasTimer(scoop->Uid(), TimerType::ProductProgressNormal)) << "not by itself";
}

// A cone brought to a scoop waiting in the blender takes the scoop into the hands and leaves the
// blender empty; a product that no process takes (a server's state) lying there starts nothing.
TEST(BlenderDevice, AConeTakesTheWaitingScoopAndAProductNoProcessTakesStartsNothing) {
    Shakes kitchen;
    ASSERT_TRUE(kitchen.Use(kitchen.cook, kitchen.vanilla));
    ASSERT_TRUE(kitchen.Use(kitchen.cook, kitchen.blender));
    kitchen.Frame(16);
    ASSERT_TRUE(kitchen.Use(kitchen.cook, kitchen.cones));
    ASSERT_TRUE(kitchen.Use(kitchen.cook, kitchen.blender));
    EXPECT_EQ(kitchen.blender.Product(), nullptr);
    EXPECT_TRUE(DeviceKitchen::HasStage(kitchen.cook.Product(), VanillaIceCream, Fresh));
    EXPECT_TRUE(DeviceKitchen::HasStage(kitchen.cook.Product(), WaferCone, Fresh));

    BaseProduct* cone = kitchen.products.CreateProduct(WaferCone, 0, INetEntity::NoUid);
    kitchen.blender.SetProduct(cone);
    ASSERT_EQ(kitchen.blender.ActiveProcess(), nullptr);
    kitchen.blender.TryRunProcess(kitchen.Now());
    EXPECT_FALSE(kitchen.HasTimer(cone->Uid(), TimerType::ProductProgressNormal));
    EXPECT_FALSE(kitchen.HasTimer(kitchen.blender.Uid(), TimerType::DeviceProductProgressAdding));
}

// Only a product that is some process's whole input goes in: a cone with its scoop holds the
// scoop but is more than it.
TEST(BlenderDevice, RefusesAProductThatOnlyContainsAnInput) {
    Shakes kitchen;
    ASSERT_TRUE(kitchen.Use(kitchen.cook, kitchen.cones));
    ASSERT_TRUE(kitchen.Use(kitchen.cook, kitchen.vanilla));
    EXPECT_FALSE(kitchen.Use(kitchen.cook, kitchen.blender));
    EXPECT_EQ(kitchen.blender.Product(), nullptr);
}

}  // namespace
}  // namespace Zestory::Testing

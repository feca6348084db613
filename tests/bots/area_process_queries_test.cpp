// The searches of one area for processing: which lying product a device of the area can advance
// towards a plan, and where the product in hand goes to be processed.

#include <gtest/gtest.h>

#include "bots/bot_kitchen.h"

namespace Zestory::Bots {
namespace {

using namespace Testing;

const GraphRouterHistory& HistoryOf(const BaseProduct& product) { return *product.GetMixRouter()->RouterOf(0); }

TEST(AreaProcessQueries, ARawPattyIsTakenFromATableRatherThanABoxForAFreeCooker) {
    BotKitchen kitchen(true);
    kitchen.PlaceBox(MeatBox, {0, 0}, Meat);
    BaseDevice& table = kitchen.Holding(EmptyTable, {0, 6}, kitchen.Fresh(Meat));
    BaseDevice& cooker = kitchen.Place(CookerNoWare, {3, 4});
    kitchen.Build({0, 4});
    const SampleProduct& burger = kitchen.Want(SvConfigCommon::Burger);
    EXPECT_EQ(kitchen.model->FindProductForDevice(burger), &table);
    // With the cooker left alone for a while there is nowhere to fry it.
    kitchen.model->SetInteractionTimeout(&cooker, 1);
    EXPECT_EQ(kitchen.model->FindProductForDevice(burger), nullptr);
}

TEST(AreaProcessQueries, WithoutAnIncumbentTheCandidateWinsAsSoonAsOneDeviceCanProcessIt) {
    BotKitchen kitchen(true);
    BaseDevice& table = kitchen.Holding(EmptyTable, {0, 6}, kitchen.Fresh(Meat));
    kitchen.Place(Oven, {3, 4});
    kitchen.Build({0, 4});
    const SampleProduct& burger = kitchen.Want(SvConfigCommon::Burger);
    AreasDeviceAggregator& area = kitchen.Area();
    const GraphRouterHistory& raw = HistoryOf(*table.Product());
    EXPECT_EQ(area.FindGreatestProductDevice(1, {0, 4}, table, burger, raw, nullptr, false, NoAreaMask), &table);
    // The starter restrictions leave the oven's meat to the players: then nothing processes it.
    kitchen.restrictions.UpdateConfig(
        Zestory::Testing::Starter<SvConfigGame::ConfigBotRestrictions>("BotRestrictions.txtpb"));
    EXPECT_EQ(area.FindGreatestProductDevice(1, {0, 4}, table, burger, raw, nullptr, false, NoAreaMask), nullptr);
    EXPECT_EQ(area.FindDeviceForSetProduct(1, {0, 4}, raw, burger, NoAreaMask), nullptr);
}

TEST(AreaProcessQueries, ConveyorsAreAskedByTheirNextProductOnlyWhenNothingLiesAround) {
    BotKitchen kitchen(true);
    BaseDevice& table = kitchen.Place(EmptyTable, {0, 6});
    auto& conveyor = kitchen.Place<GeneratorDevice>(ProductGenerator, {5, 0});
    conveyor.SetNextProduct(&kitchen.Fresh(Meat));
    conveyor.SetActiveProcess(nullptr);
    kitchen.Place(CookerNoWare, {3, 4});
    kitchen.Build({0, 4});
    const SampleProduct& burger = kitchen.Want(SvConfigCommon::Burger);
    EXPECT_EQ(kitchen.model->FindProductForDevice(burger), &conveyor);
    table.SetProduct(&kitchen.Fresh(Meat));
    EXPECT_EQ(kitchen.model->FindProductForDevice(burger), &table);
}

TEST(AreaProcessQueries, TheHeldProductGoesToAFreeDeviceBeforeANearerBusyOne) {
    BotKitchen kitchen(true);
    BaseDevice& busyNear = kitchen.Holding(CookerNoWare, {1, 4}, kitchen.Fresh(Cola));
    BaseDevice& freeFirst = kitchen.Place(CookerNoWare, {4, 1});
    BaseDevice& freeSecond = kitchen.Place(CookerNoWare, {4, 7});
    kitchen.Build({0, 4});
    AreasDeviceAggregator& area = kitchen.Area();
    const SampleProduct& burger = kitchen.Want(SvConfigCommon::Burger);
    const BaseProduct& raw = kitchen.Fresh(Meat);
    ASSERT_LT(area.GetNearestPathLength(busyNear, {0, 4}), area.GetNearestPathLength(freeFirst, {0, 4}));
    ASSERT_EQ(area.GetNearestPathLength(freeFirst, {0, 4}), area.GetNearestPathLength(freeSecond, {0, 4}));

    EXPECT_EQ(kitchen.model->FindDeviceForSetProduct(HistoryOf(raw), burger), &freeFirst);
    freeFirst.SetProduct(&kitchen.Fresh(Juice));
    EXPECT_EQ(kitchen.model->FindDeviceForSetProduct(HistoryOf(raw), burger), &freeSecond);
    // Among busy ones the nearest; one whose product would combine with the held one is no place.
    freeSecond.SetProduct(&kitchen.Fresh(Cola));
    EXPECT_EQ(kitchen.model->FindDeviceForSetProduct(HistoryOf(raw), burger), &busyNear);
    busyNear.SetProduct(&kitchen.Fresh(Meat));
    EXPECT_NE(kitchen.model->FindDeviceForSetProduct(HistoryOf(raw), burger), &busyNear);
}

// A product of its graph's first vertex (a fresh cup of cola, whose bit is 1) is processed as any other.
TEST(AreaProcessQueries, AFreshCupGoesToItsMachine) {
    BotKitchen kitchen;
    BaseDevice& machine = kitchen.Place(ColaMachine, {3, 4});
    kitchen.Build({0, 4});
    const SampleProduct& cola = kitchen.Want(SvConfigCommon::ColaRecipe);
    const BaseProduct& cup = kitchen.Fresh(Cola);
    ASSERT_EQ(cup.GetMixRouter()->Routers().size(), 1u);
    const GraphRouterHistory& fresh = *cup.GetMixRouter()->Routers().front();
    ASSERT_EQ(fresh.GetFirst().currentVertex->buffer, 1u);
    EXPECT_EQ(kitchen.model->FindDeviceForSetProduct(fresh, cola), &machine);
    // A machine that holds a cup already is no place for a second one.
    machine.SetProduct(&kitchen.Fresh(Cola));
    EXPECT_EQ(kitchen.model->FindDeviceForSetProduct(fresh, cola), nullptr);
}

// Among free devices the nearest wins, whichever order they were placed in.
TEST(AreaProcessQueries, TheHeldProductGoesToTheNearestFreeDevice) {
    BotKitchen kitchen(true);
    BaseDevice& far = kitchen.Place(CookerNoWare, {5, 8});
    BaseDevice& nearest = kitchen.Place(CookerNoWare, {1, 6});
    BaseDevice& middle = kitchen.Place(CookerNoWare, {3, 7});
    kitchen.Build({0, 4});
    AreasDeviceAggregator& area = kitchen.Area();
    ASSERT_LT(area.GetNearestPathLength(nearest, {0, 4}), area.GetNearestPathLength(middle, {0, 4}));
    ASSERT_LT(area.GetNearestPathLength(middle, {0, 4}), area.GetNearestPathLength(far, {0, 4}));
    const SampleProduct& burger = kitchen.Want(SvConfigCommon::Burger);
    EXPECT_EQ(kitchen.model->FindDeviceForSetProduct(HistoryOf(kitchen.Fresh(Meat)), burger), &nearest);
}

TEST(AreaProcessQueries, TheRichestPartnerAheadIsOneThatAddsWhatThePlanStillLacks) {
    BotKitchen kitchen(true);
    const auto sliced = [&](ProductTypeID type, int process) -> BaseProduct& {
        return kitchen.Processed(type, SlicingTable, process);
    };
    kitchen.Holding(EmptyTable, {0, 0}, kitchen.Mixed(kitchen.Fresh(Bread), kitchen.Processed(Meat, CookerNoWare)));
    kitchen.Holding(EmptyTable, {0, 2}, kitchen.Mixed(kitchen.Fresh(Bread), sliced(Tomato, 1)));
    kitchen.Holding(EmptyTable, {0, 6}, kitchen.Fresh(Bread));
    BaseDevice& salad = kitchen.Holding(EmptyTable, {0, 8}, sliced(Salad, 0));
    kitchen.Build({0, 4});
    const SampleProduct& plan = kitchen.Want(SvConfigCommon::BurgerSalad);
    const MixVertex& patty = *kitchen.Processed(Meat, CookerNoWare).Vertex();
    // The burger already holds a patty, the tomato bun would leave the plan; of the bread and
    // the salad, the salad has more pieces.
    EXPECT_EQ(kitchen.Area().FindBestPossibleProductToMix(1, plan, patty), &salad);
    // A vertex that cannot become the plan looks for nothing.
    EXPECT_EQ(kitchen.Area().FindBestPossibleProductToMix(1, plan, *sliced(Tomato, 1).Vertex()), nullptr);
}

// A partner whose device is still at work for someone else is no partner.
TEST(AreaProcessQueries, APartnerStillBeingSlicedIsPassedOver) {
    for (const bool beingSliced : {false, true}) {
        BotKitchen kitchen(true);
        BaseDevice& slicer = kitchen.Holding(SlicingTable, {0, 8}, kitchen.Processed(Salad, SlicingTable));
        // Laying it down starts the slicing; all its taps made, the slicer lets it go.
        ASSERT_TRUE(slicer.ActiveProcess());
        slicer.Product()->tapsCount = slicer.ActiveProcess()->tapCount.Value() - (beingSliced ? 1 : 0);
        ASSERT_EQ(slicer.CanInterrupt(1), !beingSliced);
        kitchen.Build({0, 4});
        const SampleProduct& plan = kitchen.Want(SvConfigCommon::BurgerSalad);
        const MixVertex& patty = *kitchen.Processed(Meat, CookerNoWare).Vertex();
        EXPECT_EQ(kitchen.Area().FindBestPossibleProductToMix(1, plan, patty), beingSliced ? nullptr : &slicer)
            << beingSliced;
    }
}

// Raw meat cannot be mixed into the bun until it is fried, however well it would fit the plan.
TEST(AreaProcessQueries, AProductThatMustBeProcessedFirstIsNoPartner) {
    for (const bool fried : {false, true}) {
        BotKitchen kitchen(true);
        BaseDevice& meat =
            kitchen.Holding(EmptyTable, {0, 6}, fried ? kitchen.Processed(Meat, CookerNoWare) : kitchen.Fresh(Meat));
        kitchen.Build({0, 4});
        const SampleProduct& burger = kitchen.Want(SvConfigCommon::Burger);
        const MixVertex& bun = *kitchen.Fresh(Bread).Vertex();
        EXPECT_EQ(kitchen.Area().FindBestPossibleProductToMix(1, burger, bun), fried ? &meat : nullptr) << fried;
        // Nor is one on a table the bot must leave alone.
        kitchen.model->DisableInteractions(&meat, true);
        EXPECT_EQ(kitchen.Area().FindBestPossibleProductToMix(1, burger, bun), nullptr) << fried;
    }
}

// Of two partners with as many pieces, the bread on a table wins over the bread in a box, whichever
// the area lists first. Two plans, so that the box is open while one bread lies about.
TEST(AreaProcessQueries, OfPartnersAsRichATableWinsOverABox) {
    for (const bool boxFirst : {true, false}) {
        BotKitchen kitchen;
        BaseDevice* table = nullptr;
        if (!boxFirst) table = &kitchen.Holding(EmptyTable, {0, 6}, kitchen.Fresh(Bread));
        kitchen.PlaceBox(BreadBox, {0, 2}, Bread);
        if (boxFirst) table = &kitchen.Holding(EmptyTable, {0, 6}, kitchen.Fresh(Bread));
        kitchen.Build({0, 4});
        const SampleProduct& burger = kitchen.Want(SvConfigCommon::Burger, 2);
        const MixVertex& patty = *kitchen.Processed(Meat, CookerNoWare).Vertex();
        EXPECT_EQ(kitchen.Area().FindBestPossibleProductToMix(1, burger, patty), table) << boxFirst;
    }
}

// A scoop goes to an empty blender, but not to one where milk lies: the milk would take the scoop
// in, so the blender is no free place to process it.
TEST(AreaProcessQueries, AScoopDoesNotGoWhereMilkWouldTakeItIn) {
    for (const bool milkThere : {false, true}) {
        BotKitchen kitchen;
        BaseDevice& blender = kitchen.Place(MilkIceCreamBlender, {3, 4});
        if (milkThere) blender.SetProduct(&kitchen.Fresh(Milk));
        kitchen.Build({0, 4});
        const SampleProduct& cocktail = kitchen.Want(SvConfigCommon::VanillaIceCreamMilkCocktail);
        const BaseProduct& scoop = kitchen.Fresh(VanillaIceCream);
        ASSERT_EQ(scoop.GetMixRouter()->Routers().size(), 1u);
        const GraphRouterHistory& held = *scoop.GetMixRouter()->Routers().front();
        EXPECT_EQ(kitchen.model->FindDeviceForSetProduct(held, cocktail), milkThere ? nullptr : &blender) << milkThere;
    }
}

// Between two boxes of bread the one listed first stays the partner, wherever the bot stands.
TEST(AreaProcessQueries, OfTwoBoxesAsRichTheFirstListedStays) {
    for (const bool nearFirst : {true, false}) {
        BotKitchen kitchen;
        const Coord nearCell{0, 2}, farCell{5, 8};
        BaseDevice& first = kitchen.PlaceBox(BreadBox, nearFirst ? nearCell : farCell, Bread);
        kitchen.PlaceBox(BreadBox, nearFirst ? farCell : nearCell, Bread);
        kitchen.Build({0, 4});
        const SampleProduct& burger = kitchen.Want(SvConfigCommon::Burger, 2);
        const MixVertex& patty = *kitchen.Processed(Meat, CookerNoWare).Vertex();
        EXPECT_EQ(kitchen.Area().FindBestPossibleProductToMix(1, burger, patty), &first) << nearFirst;
    }
}

}  // namespace
}  // namespace Zestory::Bots

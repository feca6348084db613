// The searches of one area that measure devices against the bot's plans: what is still open, and
// what to combine where.

#include <gtest/gtest.h>

#include "bots/bot_kitchen.h"
#include "bots/world/mix_terms.h"

namespace Zestory::Bots {
namespace {

using namespace Testing;

// Burgers: bread and a fried patty.
BaseProduct& Burger(BotKitchen& kitchen) {
    return kitchen.Mixed(kitchen.Fresh(Bread), kitchen.Processed(Meat, CookerNoWare));
}

TEST(AreaMixQueries, FinishedDishesCoverPlansUnlessTheyLieInABox) {
    BotKitchen kitchen;
    kitchen.Holding(BreadBox, {0, 0}, Burger(kitchen));
    BaseDevice& table = kitchen.Place(EmptyTable, {0, 2});
    kitchen.Build();
    AreasDeviceAggregator& area = kitchen.Area();
    const SampleProduct& burger = kitchen.Want(SvConfigCommon::Burger, 2);
    EXPECT_EQ(area.GetRemainingSamplesCount(*burger.Vertex, -1), 2);
    table.SetProduct(&Burger(kitchen));
    EXPECT_EQ(area.GetRemainingSamplesCount(*burger.Vertex, -1), 1);
    // The device that the caller is about to empty does not count.
    EXPECT_EQ(area.GetRemainingSamplesCount(*burger.Vertex, table.Uid()), 2);
    kitchen.model->DisableInteractions(&table, true);
    EXPECT_EQ(area.GetRemainingSamplesCount(*burger.Vertex, -1), 2);
}

// A vertex's bit is its place in the graph's list, so the burnt patty is tried also as the
// graph's first vertex, whose bit is 1.
TEST(AreaMixQueries, ACookingPattyCoversItsPlanBeforeItIsDoneButNotOnceItBurns) {
    for (const bool burntFirst : {false, true}) {
        SCOPED_TRACE(burntFirst ? "the burnt patty listed first" : "the starter order");
        BotKitchen kitchen;
        if (burntFirst) {
            auto config = std::make_shared<SvConfigGame::ConfigMixGraphs>(*kitchen.graphs.Config());
            auto& vertices = *config->mutable_mixgraphs(0)->mutable_mixvertices();
            for (int i = 0; i < vertices.size(); ++i)
                if (vertices[i].stagetypeid() == SvConfigCommon::Burned) vertices.SwapElements(0, i);
            kitchen.graphs.UpdateConfig(config);
            ASSERT_TRUE(kitchen.mix.Init(kitchen.graphs, kitchen.entries, kitchen.recipes, kitchen.deviceConfigs));
        }
        BaseDevice& cooker = kitchen.Holding(CookerNoWare, {0, 0}, kitchen.Fresh(Meat));
        cooker.SetActiveProcess(&cooker.ProcessContainers().begin()->second.front());
        kitchen.Build();
        AreasDeviceAggregator& area = kitchen.Area();
        // A plan for the fried patty itself, as a level asks for intermediate products.
        const BaseProduct& patty = kitchen.Processed(Meat, CookerNoWare);
        const SampleProduct* fried = kitchen.model->SampleProductManager().GetSampleProduct(
            *patty.Vertex()->graph,
            Zestory::Testing::Parse<SvConfigGame::Recipe>("Components { ProductTypeID: Meat Stages: [Fresh, Fried] }")
                ->components(),
            SvConfigCommon::RecipeNone);
        ASSERT_TRUE(fried && fried->Vertex);
        kitchen.plans.push_back(
            kitchen.model->SampleProductManager().AddSampleProductContainer(*fried, SampleType::Level, 1));
        kitchen.model->SampleProductManager().UpdateAvailableSamples();

        EXPECT_EQ(area.GetRemainingSamplesCount(*fried->Vertex, -1), 0);
        ASSERT_TRUE(cooker.Product()->TrySwitchVertex(*cooker.ActiveProcess()));
        ASSERT_TRUE(cooker.Product()->TrySwitchVertex(*cooker.ActiveProcess()));
        EXPECT_EQ(area.GetRemainingSamplesCount(*fried->Vertex, -1), 1) << cooker.Product()->Vertex()->ToString();
        // Burning on a running cooker, it is on its way to the trash even for a plan that names it.
        const SampleProduct* burnt = kitchen.model->SampleProductManager().GetSampleProduct(
            *patty.Vertex()->graph,
            Zestory::Testing::Parse<SvConfigGame::Recipe>(
                "Components { ProductTypeID: Meat Stages: [Fresh, Fried, Burned] }")
                ->components(),
            SvConfigCommon::RecipeNone);
        ASSERT_TRUE(burnt && burnt->Vertex);
        ASSERT_EQ(burnt->Buffer, cooker.Product()->Vertex()->buffer);
        kitchen.plans.push_back(
            kitchen.model->SampleProductManager().AddSampleProductContainer(*burnt, SampleType::Level, 1));
        kitchen.model->SampleProductManager().UpdateAvailableSamples();
        EXPECT_EQ(area.GetRemainingSamplesCount(*burnt->Vertex, -1), 1);
    }
}

TEST(AreaMixQueries, EachLyingRawPieceLowersTheCountForItsVertexDownToZero) {
    BotKitchen kitchen;
    kitchen.Holding(EmptyTable, {0, 0}, kitchen.Fresh(Bread));
    kitchen.Holding(EmptyTable, {0, 2}, kitchen.Fresh(Bread));
    BaseDevice& third = kitchen.Place(EmptyTable, {0, 6});
    kitchen.Build();
    AreasDeviceAggregator& area = kitchen.Area();
    const MixVertex& bread = *kitchen.Fresh(Bread).Vertex();
    kitchen.Want(SvConfigCommon::Burger, 3);
    EXPECT_EQ(area.GetRemainingSamplesCount(bread, -1), 1);
    third.SetProduct(&kitchen.Fresh(Bread));
    EXPECT_EQ(area.GetRemainingSamplesCount(bread, -1), 0);
    // Counting stops at the first zero: a fourth piece does not make it negative.
    kitchen.plans.clear();
    kitchen.model->SampleProductManager().ClearActiveSamples();
    kitchen.Want(SvConfigCommon::Burger, 1);
    EXPECT_EQ(area.GetRemainingSamplesCount(bread, -1), 0);
}

// For a piece of several products, a lying dish further along its way to the plan covers the plan
// as well as one just like it does; one that could not have come from it covers nothing.
TEST(AreaMixQueries, ARicherPieceOnItsWayCoversThePlanOfAMixedPiece) {
    BotKitchen kitchen;
    BaseDevice& table = kitchen.Place(EmptyTable, {0, 2});
    kitchen.Build();
    AreasDeviceAggregator& area = kitchen.Area();
    kitchen.Want(SvConfigCommon::BurgerTomatoSalad);
    const MixVertex& pattyBun = *Burger(kitchen).Vertex();
    EXPECT_EQ(area.GetRemainingSamplesCount(pattyBun, -1), 1);
    table.SetProduct(&kitchen.Mixed(Burger(kitchen), kitchen.Processed(Salad, SlicingTable)));
    EXPECT_EQ(area.GetRemainingSamplesCount(pattyBun, -1), 0) << "a salad burger on its way";
    table.SetProduct(&kitchen.Mixed(kitchen.Fresh(Bread), kitchen.Processed(Salad, SlicingTable)));
    EXPECT_EQ(area.GetRemainingSamplesCount(pattyBun, -1), 1) << "a salad bun has no patty yet";
}

TEST(AreaMixQueries, ABoxIsOpenedOnlyWhileFewerPiecesLieAroundThanPlansUseThem) {
    BotKitchen kitchen;
    BaseDevice& box = kitchen.PlaceBox(TomatoBox, {0, 0}, Tomato);
    BaseDevice& table = kitchen.Place(EmptyTable, {0, 2});
    kitchen.Build();
    AreasDeviceAggregator& area = kitchen.Area();
    kitchen.Want(SvConfigCommon::BurgerTomato);
    ASSERT_NE(box.Product(), nullptr);
    EXPECT_TRUE(area.CanPickProductFromBox(*box.Product()));
    table.SetProduct(&kitchen.Fresh(Tomato));
    EXPECT_FALSE(area.CanPickProductFromBox(*box.Product()));
    // A piece the bot must not touch is as good as absent; a mere timeout is not.
    kitchen.model->SetInteractionTimeout(&table, 5);
    EXPECT_FALSE(area.CanPickProductFromBox(*box.Product()));
    kitchen.model->DisableInteractions(&table, true);
    EXPECT_TRUE(area.CanPickProductFromBox(*box.Product()));
}

TEST(AreaMixQueries, APartnerCountsUnlessTheMixIsBlockedOrAlreadyMadeOftenEnough) {
    BotKitchen kitchen;
    kitchen.Holding(EmptyTable, {0, 0}, kitchen.Fresh(Bread));
    BaseDevice& spare = kitchen.Place(EmptyTable, {0, 2});
    kitchen.Build();
    AreasDeviceAggregator& area = kitchen.Area();
    const SampleProduct& burger = kitchen.Want(SvConfigCommon::Burger);
    const BaseProduct& patty = kitchen.Processed(Meat, CookerNoWare);
    EXPECT_TRUE(area.HasDeviceForMix(1, patty, burger, NoAreaMask));

    spare.SetProduct(&Burger(kitchen));
    EXPECT_FALSE(area.HasDeviceForMix(1, patty, burger, NoAreaMask));
    spare.SetProduct(nullptr);

    kitchen.restrictions.UpdateConfig(Zestory::Testing::Parse<SvConfigGame::ConfigBotRestrictions>(
        "MixRestrictions { MixGraphID: 1 MixVertices { MixVertexID: 1 BlockedTransitions: 3 } }"));
    EXPECT_FALSE(area.HasDeviceForMix(1, patty, burger, NoAreaMask));
}

// The smaller queries of a plan: which device holds a finished dish and how many do, how many
// plans a piece leads to, the graph two products share, and a mix that the restrictions block.
TEST(AreaMixQueries, DishHoldersPlanCountsSharedGraphsAndBlockedMixes) {
    BotKitchen kitchen;
    kitchen.Halves();
    BaseDevice& left = kitchen.Holding(EmptyTable, {0, 2}, Burger(kitchen));
    BaseDevice& middle = kitchen.Holding(EmptyTable, {2, 2}, Burger(kitchen));
    kitchen.Place(EmptyTable, {0, 6});
    kitchen.Build();
    AreasDeviceAggregator& area = kitchen.Area(2);
    const SampleProduct& burger = kitchen.Want(SvConfigCommon::Burger, 2);
    const int graph = burger.Graph.GraphIndex();
    constexpr std::uint64_t RightHalf = 4;  // the middle column lies in both halves

    BaseDevice* holder = area.FindSampleContainerDevice(graph, burger.Buffer, NoAreaMask);
    EXPECT_TRUE(holder == &left || holder == &middle);
    EXPECT_EQ(area.FindSampleContainerDevice(graph, burger.Buffer, RightHalf), &left) << "the shared one left out";
    EXPECT_EQ(area.FindSampleContainerDevice(graph, burger.Buffer ^ 1, NoAreaMask), nullptr);
    EXPECT_EQ(area.FindSampleContainerDeviceCount(1, graph, burger.Buffer, NoAreaMask), 2);
    EXPECT_EQ(area.FindSampleContainerDeviceCount(1, graph, burger.Buffer, RightHalf), 1);
    left.SetProduct(nullptr);
    EXPECT_EQ(area.FindSampleContainerDeviceCount(1, graph, burger.Buffer, NoAreaMask), 1);
    EXPECT_EQ(area.FindSampleContainerDevice(graph, burger.Buffer, RightHalf), nullptr);

    const BaseProduct& bun = kitchen.Fresh(Bread);
    const MixVertex* bunVertex = MixTerms::VertexIn(bun, graph);
    ASSERT_NE(bunVertex, nullptr);
    EXPECT_EQ(area.GetIncludingVertexToSamplesCount(*bunVertex, burger.Buffer), 2);
    EXPECT_EQ(area.GetIncludingVertexToSamplesCount(*burger.Vertex, burger.Buffer), 2) << "the dish itself";
    EXPECT_EQ(area.GetIncludingVertexToSamplesCount(*burger.Vertex, bunVertex->buffer), 0) << "no way back";

    const BaseProduct& patty = kitchen.Processed(Meat, CookerNoWare);
    const BaseProduct& scoop = kitchen.Fresh(VanillaIceCream);
    const MixRouterList& bunRouters = bun.GetMixRouter()->Routers();
    EXPECT_EQ(AreasDeviceAggregator::GetEqualsGraphIndex(bunRouters, patty.GetMixRouter()->Routers()), graph);
    EXPECT_EQ(AreasDeviceAggregator::GetEqualsGraphIndex(bunRouters, scoop.GetMixRouter()->Routers()), -1);

    EXPECT_FALSE(area.IsMixBlocked(&bun, &patty)) << "no restrictions yet";
    kitchen.restrictions.UpdateConfig(Zestory::Testing::Parse<SvConfigGame::ConfigBotRestrictions>(
        "MixRestrictions { MixGraphID: 1 MixVertices { MixVertexID: 1 BlockedTransitions: 3 } }"));
    EXPECT_TRUE(area.IsMixBlocked(&bun, &patty));
    EXPECT_FALSE(area.IsMixBlocked(&patty, &scoop)) << "another pair";
    EXPECT_FALSE(area.IsMixBlocked(&bun, nullptr));
    EXPECT_FALSE(area.IsMixBlocked(nullptr, &patty));
}

TEST(AreaMixQueries, PickUpPrefersAPieceOnATableToOneInABoxAndConveyorsComeLast) {
    BotKitchen kitchen;
    BaseDevice& box = kitchen.PlaceBox(BreadBox, {0, 3}, Bread);
    BaseDevice& table = kitchen.Holding(EmptyTable, {0, 6}, kitchen.Fresh(Bread));
    BaseDevice& pattyTable = kitchen.Holding(EmptyTable, {5, 8}, kitchen.Processed(Meat, CookerNoWare));
    auto& conveyor = kitchen.Place<GeneratorDevice>(ProductGenerator, {5, 0});
    conveyor.SetNextProduct(&kitchen.Fresh(Bread));
    conveyor.SetActiveProcess(nullptr);
    kitchen.Build({0, 4});
    AreasDeviceAggregator& area = kitchen.Area();
    const SampleProduct& burger = kitchen.Want(SvConfigCommon::Burger, 2);
    // The box is nearer, the table's bread the same thing: the table wins; the far patty is
    // further along but not nearer.
    EXPECT_EQ(area.FindProductToMix(1, {0, 4}, burger, NoAreaMask), &table);
    EXPECT_EQ(kitchen.model->FindProductToMix(burger), &table);

    // Only the conveyor's bread remains a candidate once the others are left alone; the patty,
    // left alone too, still partners it.
    kitchen.model->DisableInteractions(&table, true);
    kitchen.model->DisableInteractions(&box, true);
    kitchen.model->DisableInteractions(&pattyTable, true);
    EXPECT_EQ(area.FindProductToMix(1, {0, 4}, burger, NoAreaMask), &conveyor);
}

TEST(AreaMixQueries, TheHeldProductGoesWhereItCombinesTowardsThePlan) {
    BotKitchen kitchen;
    kitchen.Holding(EmptyTable, {0, 6}, kitchen.Processed(Meat, CookerNoWare));
    kitchen.Holding(EmptyTable, {0, 2}, kitchen.Processed(Salad, SlicingTable));
    BaseDevice& walledBread = kitchen.Holding(EmptyTable, {5, 8}, kitchen.Fresh(Bread));
    kitchen.Place(Stand, {4, 8});
    kitchen.Place(Stand, {4, 7});
    kitchen.Place(Stand, {5, 7});
    BaseDevice& nearBread = kitchen.Holding(EmptyTable, {1, 4}, kitchen.Fresh(Bread));
    kitchen.Build({0, 4});
    AreasDeviceAggregator& area = kitchen.Area();
    const SampleProduct& burger = kitchen.Want(SvConfigCommon::Burger);
    const BaseProduct& patty = kitchen.Processed(Meat, CookerNoWare);

    // Not the other patty (the same state), not the salad (no burger has one); of the two breads
    // the first accepted stays, though it cannot be reached and the other is next to the bot.
    ASSERT_EQ(area.GetNearestPathLength(walledBread, {0, 4}), -1);
    EXPECT_EQ(area.FindDeviceForMix(1, {0, 4}, patty, burger, NoAreaMask), &walledBread);
    kitchen.model->SetInteractionTimeout(&walledBread, 1);
    EXPECT_EQ(kitchen.model->FindDeviceForMix(patty, burger), &nearBread);
    // Nothing left to cook: no device.
    nearBread.SetProduct(&Burger(kitchen));
    EXPECT_EQ(area.FindDeviceForMix(1, {0, 4}, patty, burger, NoAreaMask), nullptr);
}

// A partner with more of the dish already in it wins over a poorer one wherever it lies, as long as
// it can be reached; of conveyors, a richer one wins only when it is nearer, even right beside the
// bot (a path of no step).
TEST(AreaMixQueries, TheRicherPartnerWinsWhenItCanBeReached) {
    struct Case {
        const char* name;
        bool walled;  // the richer table cannot be reached
    };
    for (const Case& c : {Case{"reachable", false}, Case{"walled", true}}) {
        SCOPED_TRACE(c.name);
        BotKitchen kitchen;
        BaseDevice& bread = kitchen.Holding(EmptyTable, {1, 4}, kitchen.Fresh(Bread));
        BaseDevice& richer = kitchen.Holding(
            EmptyTable, {5, 8}, kitchen.Mixed(kitchen.Fresh(Bread), kitchen.Processed(Salad, SlicingTable)));
        if (c.walled)
            for (Coord wall : {Coord{4, 8}, Coord{4, 7}, Coord{5, 7}}) kitchen.Place(Stand, wall);
        kitchen.Build({0, 4});
        const SampleProduct& burger = kitchen.Want(SvConfigCommon::BurgerSalad);
        const BaseProduct& patty = kitchen.Processed(Meat, CookerNoWare);
        EXPECT_EQ(kitchen.Area().FindDeviceForMix(1, {0, 4}, patty, burger, NoAreaMask), c.walled ? &bread : &richer);
    }
    {
        SCOPED_TRACE("the richer one right beside the bot");
        BotKitchen kitchen;
        kitchen.Holding(EmptyTable, {5, 8}, kitchen.Fresh(Bread));
        BaseDevice& richer = kitchen.Holding(
            EmptyTable, {1, 4}, kitchen.Mixed(kitchen.Fresh(Bread), kitchen.Processed(Salad, SlicingTable)));
        kitchen.Build({0, 4});
        ASSERT_EQ(kitchen.Area().GetNearestPathLength(richer, {0, 4}), 0);
        const SampleProduct& burger = kitchen.Want(SvConfigCommon::BurgerSalad);
        EXPECT_EQ(kitchen.Area().FindDeviceForMix(1, {0, 4}, kitchen.Processed(Meat, CookerNoWare), burger, NoAreaMask),
                  &richer);
    }

    BotKitchen kitchen;
    BaseDevice& patty = kitchen.Holding(EmptyTable, {0, 0}, kitchen.Processed(Meat, CookerNoWare));
    auto& far = kitchen.Place<GeneratorDevice>(ProductGenerator, {0, 8});
    far.SetNextProduct(&kitchen.Fresh(Bread));
    far.SetActiveProcess(nullptr);
    auto& beside = kitchen.Place<GeneratorDevice>(ProductGenerator, {5, 0});
    beside.SetNextProduct(&kitchen.Mixed(kitchen.Fresh(Bread), kitchen.Processed(Salad, SlicingTable)));
    beside.SetActiveProcess(nullptr);
    kitchen.Build({5, 1});
    AreasDeviceAggregator& area = kitchen.Area();
    const SampleProduct& burger = kitchen.Want(SvConfigCommon::BurgerSalad);
    // The patty is left alone, so that only the conveyors are picked from; it still partners them.
    kitchen.model->DisableInteractions(&patty, true);
    ASSERT_EQ(area.GetNearestPathLength(beside, {5, 1}), 0);
    EXPECT_EQ(area.FindProductToMix(1, {5, 1}, burger, NoAreaMask), &beside);
    // From the far end the richer conveyor is no nearer than the first one.
    EXPECT_EQ(area.FindProductToMixInGeneratorDevice(1, {0, 7}, burger, NoAreaMask), &far);
}

// A richer piece replaces the one chosen so far only when it is also nearer than that one: the
// distance to beat is the current choice's, not the first one's.
TEST(AreaMixQueries, APieceToPickUpMustBeRicherAndNearerThanTheOneChosenSoFar) {
    BotKitchen kitchen;
    BaseDevice& far = kitchen.Holding(EmptyTable, {5, 8}, kitchen.Fresh(Bread));
    BaseDevice& near = kitchen.Holding(EmptyTable, {1, 4},
                                       kitchen.Mixed(kitchen.Fresh(Bread), kitchen.Processed(Salad, SlicingTable)));
    BaseDevice& richest =
        kitchen.Holding(EmptyTable, {3, 6},
                        kitchen.Mixed(kitchen.Mixed(kitchen.Fresh(Bread), kitchen.Processed(Salad, SlicingTable)),
                                      kitchen.Processed(Tomato, SlicingTable, 1)));
    BaseDevice& patty = kitchen.Holding(EmptyTable, {0, 0}, kitchen.Processed(Meat, CookerNoWare));
    kitchen.Build({0, 4});
    AreasDeviceAggregator& area = kitchen.Area();
    const SampleProduct& burger = kitchen.Want(SvConfigCommon::BurgerTomatoSalad);
    const int toNear = area.GetNearestPathLength(near, {0, 4});
    const int toRichest = area.GetNearestPathLength(richest, {0, 4});
    ASSERT_LT(toNear, toRichest);
    ASSERT_LT(toRichest, area.GetNearestPathLength(far, {0, 4}));
    EXPECT_EQ(area.FindProductToMix(1, {0, 4}, burger, NoAreaMask), &near);
    // From beside the richest piece, it is the nearest as well.
    EXPECT_EQ(area.FindProductToMix(1, {3, 5}, burger, NoAreaMask), &richest);
    // With a sliced tomato in the patty's place, only the plain bun has a partner still to meet.
    patty.SetProduct(&kitchen.Processed(Tomato, SlicingTable, 1));
    EXPECT_EQ(area.FindProductToMix(1, {3, 5}, burger, NoAreaMask), &far);
}

// Of partners as rich, the nearest on a table wins, whichever the area lists first: a later one
// must be nearer than the choice so far, not only than the first.
TEST(AreaMixQueries, OfPartnersAsRichTheHeldProductGoesToTheNearest) {
    BotKitchen kitchen;
    BaseDevice& far = kitchen.Holding(EmptyTable, {5, 8}, kitchen.Fresh(Bread));
    BaseDevice& near = kitchen.Holding(EmptyTable, {1, 4}, kitchen.Fresh(Bread));
    BaseDevice& between = kitchen.Holding(EmptyTable, {3, 6}, kitchen.Fresh(Bread));
    kitchen.Build({0, 4});
    ASSERT_LT(kitchen.Area().GetNearestPathLength(near, {0, 4}), kitchen.Area().GetNearestPathLength(between, {0, 4}));
    ASSERT_LT(kitchen.Area().GetNearestPathLength(between, {0, 4}), kitchen.Area().GetNearestPathLength(far, {0, 4}));
    const SampleProduct& burger = kitchen.Want(SvConfigCommon::Burger);
    const BaseProduct& patty = kitchen.Processed(Meat, CookerNoWare);
    EXPECT_EQ(kitchen.Area().FindDeviceForMix(1, {0, 4}, patty, burger, NoAreaMask), &near);
    EXPECT_EQ(kitchen.Area().FindDeviceForMix(1, {5, 7}, patty, burger, NoAreaMask), &far);
    // Once a burger lies ready for the one plan, the patty is mixed nowhere.
    between.SetProduct(&Burger(kitchen));
    EXPECT_EQ(kitchen.Area().FindDeviceForMix(1, {0, 4}, patty, burger, NoAreaMask), nullptr);
}

// A piece whose only partner would make another dish is not picked up for the plan.
TEST(AreaMixQueries, APartnerThatLeadsAwayFromThePlanIsNoPartner) {
    BotKitchen kitchen;
    BaseDevice& bun = kitchen.Holding(EmptyTable, {1, 4}, kitchen.Fresh(Bread));
    kitchen.Holding(EmptyTable, {0, 8}, kitchen.Processed(Tomato, SlicingTable, 1));
    BaseDevice& pattyTable = kitchen.Place(EmptyTable, {5, 8});
    kitchen.Build({0, 4});
    const SampleProduct& burger = kitchen.Want(SvConfigCommon::Burger);
    EXPECT_EQ(kitchen.Area().FindProductToMix(1, {0, 4}, burger, NoAreaMask), nullptr) << "a tomato bun is no burger";
    pattyTable.SetProduct(&kitchen.Processed(Meat, CookerNoWare));
    EXPECT_EQ(kitchen.Area().FindProductToMix(1, {0, 4}, burger, NoAreaMask), &bun);
}

// A richer conveyor replaces the one chosen only when it is nearer: one as near is passed over.
TEST(AreaMixQueries, ARicherConveyorAsNearAsTheChosenOneIsPassedOver) {
    BotKitchen kitchen;
    BaseDevice& patty = kitchen.Holding(EmptyTable, {0, 0}, kitchen.Processed(Meat, CookerNoWare));
    const auto conveyor = [&](Coord at, BaseProduct& next) -> GeneratorDevice& {
        auto& generator = kitchen.Place<GeneratorDevice>(ProductGenerator, at);
        generator.SetNextProduct(&next);
        generator.SetActiveProcess(nullptr);
        return generator;
    };
    GeneratorDevice& plain = conveyor({5, 2}, kitchen.Fresh(Bread));
    GeneratorDevice& richer =
        conveyor({5, 6}, kitchen.Mixed(kitchen.Fresh(Bread), kitchen.Processed(Salad, SlicingTable)));
    kitchen.Build({5, 4});
    AreasDeviceAggregator& area = kitchen.Area();
    const SampleProduct& burger = kitchen.Want(SvConfigCommon::BurgerSalad);
    ASSERT_EQ(area.GetNearestPathLength(plain, {5, 4}), area.GetNearestPathLength(richer, {5, 4}));
    EXPECT_EQ(area.FindProductToMixInGeneratorDevice(1, {5, 4}, burger, NoAreaMask), &plain);
    // From one step nearer the richer one, it wins.
    EXPECT_EQ(area.FindProductToMixInGeneratorDevice(1, {5, 5}, burger, NoAreaMask), &richer);
    // A poorer conveyor never replaces a richer one, however near.
    BotKitchen second;
    second.Holding(EmptyTable, {0, 0}, second.Processed(Meat, CookerNoWare));
    GeneratorDevice& first = second.Place<GeneratorDevice>(ProductGenerator, {5, 6});
    first.SetNextProduct(&second.Mixed(second.Fresh(Bread), second.Processed(Salad, SlicingTable)));
    first.SetActiveProcess(nullptr);
    GeneratorDevice& poorer = second.Place<GeneratorDevice>(ProductGenerator, {5, 2});
    poorer.SetNextProduct(&second.Fresh(Bread));
    poorer.SetActiveProcess(nullptr);
    second.Build({5, 3});
    const SampleProduct& secondBurger = second.Want(SvConfigCommon::BurgerSalad);
    ASSERT_LT(second.Area().GetNearestPathLength(poorer, {5, 3}), second.Area().GetNearestPathLength(first, {5, 3}));
    EXPECT_EQ(second.Area().FindProductToMixInGeneratorDevice(1, {5, 3}, secondBurger, NoAreaMask), &first);
    // Nor does one as rich: the first in the list stays, however near the other.
    poorer.SetNextProduct(&second.Mixed(second.Fresh(Bread), second.Processed(Salad, SlicingTable)));
    EXPECT_EQ(second.Area().FindProductToMixInGeneratorDevice(1, {5, 3}, secondBurger, NoAreaMask), &first);
    // Unless nothing lies around to meet it: the patty gone, a sliced salad still meets the plain bun.
    patty.SetProduct(&kitchen.Processed(Salad, SlicingTable));
    EXPECT_EQ(area.FindProductToMixInGeneratorDevice(1, {5, 5}, burger, NoAreaMask), &plain);
}

// A conveyor offering a product of another dish's graph is passed over.
TEST(AreaMixQueries, AConveyorOfAnotherDishIsPassedOver) {
    BotKitchen kitchen;
    BaseDevice& patty = kitchen.Holding(EmptyTable, {0, 0}, kitchen.Processed(Meat, CookerNoWare));
    auto& cola = kitchen.Place<GeneratorDevice>(ProductGenerator, {5, 0});
    cola.SetNextProduct(&kitchen.Fresh(Cola));
    cola.SetActiveProcess(nullptr);
    auto& bread = kitchen.Place<GeneratorDevice>(ProductGenerator, {0, 8});
    bread.SetNextProduct(&kitchen.Fresh(Bread));
    bread.SetActiveProcess(nullptr);
    BaseDevice& spare = kitchen.Place(EmptyTable, {3, 3});
    kitchen.Build({0, 7});
    const SampleProduct& burger = kitchen.Want(SvConfigCommon::Burger);
    EXPECT_EQ(kitchen.Area().FindProductToMixInGeneratorDevice(1, {0, 7}, burger, NoAreaMask), &bread);
    // A bun with no patty to meet is no choice either.
    patty.SetProduct(nullptr);
    EXPECT_EQ(kitchen.Area().FindProductToMixInGeneratorDevice(1, {0, 7}, burger, NoAreaMask), nullptr);
    patty.SetProduct(&kitchen.Processed(Meat, CookerNoWare));
    // Once a burger lies ready for the one plan, no conveyor is chosen for it.
    spare.SetProduct(&Burger(kitchen));
    EXPECT_EQ(kitchen.Area().FindProductToMixInGeneratorDevice(1, {0, 7}, burger, NoAreaMask), nullptr);
}

}  // namespace
}  // namespace Zestory::Bots

#include "bots/samples/sample_products.h"

#include <gtest/gtest.h>

#include "kitchen/mix_fixture.h"
#include "support/log_guard.h"

namespace Zestory::Bots {
namespace {

using SvConfigCommon::RecipeTypeID;
using Testing::FromText;

// The mix system knows the burger (buffer 11) and a cheeseburger (15) as recipe 3.
const std::string MixRecipes = std::string(Testing::BurgerRecipe) + R"(
    Recipes { RecipeTypeID: BurgerTomatoSalad Components { ProductTypeID: Bread Stages: Fresh }
                                              Components { ProductTypeID: Meat Stages: [Fresh, Fried] }
                                              Components { ProductTypeID: Cheese Stages: Fresh } })";

// The bots' list adds the burger's components again under another number, and a tomato burger
// whose tomato is not in the graph.
const std::string Recipes = MixRecipes + R"(
    Recipes { RecipeTypeID: BurgerSalad Components { ProductTypeID: Meat Stages: [Fresh, Fried] }
                                        Components { ProductTypeID: Bread Stages: Fresh } }
    Recipes { RecipeTypeID: BurgerTomato Components { ProductTypeID: Bread Stages: Fresh }
                                         Components { ProductTypeID: Tomato Stages: Fresh } })";

struct SampleFixture {
    SampleFixture()
        : mix(std::string("MixGraphs {") + Testing::BurgerGraph() + "}", Testing::BurgerEntries, MixRecipes),
          manager(mix.controller, *FromText<SvConfigGame::ConfigRecipes>(MixRecipes)) {
        manager.AddComplexity(1);
        manager.AddComplexity(2);
        manager.ChangeComplexity(1);
    }

    const SampleProduct& Sample(RecipeTypeID recipe) const { return *manager.GetSampleProduct(recipe); }
    ContainerPtr Add(RecipeTypeID recipe, SampleType type, std::uint32_t group = 1) {
        return manager.AddSampleProductContainer(Sample(recipe), type, group);
    }
    std::vector<RecipeTypeID> Available() const {
        std::vector<RecipeTypeID> recipes;
        for (const SampleProduct* sample : manager.AvailableSamples()) recipes.push_back(sample->RecipeTypeId);
        return recipes;
    }

    Testing::MixFixture mix;
    SampleProductsManager manager;
};

TEST(SampleProducts, OneCanonicalSamplePerCompositionAndGraph) {
    SampleFixture f;
    ASSERT_TRUE(f.mix.built);
    // Recipes that the mix system does not know are looked for in its first graph.
    Testing::ExpectLogError unknown("can't find graph for recipe");
    SampleProductsManager manager(f.mix.controller, *FromText<SvConfigGame::ConfigRecipes>(Recipes));
    const SampleProduct* burger = manager.GetSampleProduct(SvConfigCommon::Burger);
    ASSERT_NE(burger, nullptr);
    EXPECT_EQ(burger->Buffer, 11u);
    ASSERT_NE(burger->Vertex, nullptr);
    EXPECT_EQ(burger->Vertex->buffer, 11u);
    EXPECT_EQ(burger->ToString(), "SampleProduct (RecipeTypeId: " + std::to_string(int(SvConfigCommon::Burger)) + ")");
    EXPECT_EQ(manager.GetSampleProduct(SvConfigCommon::BurgerTomatoSalad)->Buffer, 15u);
    // Equal components in another order share the first recipe's sample, and only it is registered.
    EXPECT_EQ(manager.GetSampleProduct(SvConfigCommon::BurgerSalad), nullptr);
    EXPECT_EQ(manager.GetSampleProduct(f.mix.Graph(),
                                       FromText<SvConfigGame::Recipe>(R"(
        Components { ProductTypeID: Meat Stages: [Fresh, Fried] } Components { ProductTypeID: Bread Stages: Fresh })")
                                           ->components(),
                                       SvConfigCommon::RecipeNone),
              burger);
    // A component stage outside the graph: no sample.
    EXPECT_EQ(manager.GetSampleProduct(SvConfigCommon::BurgerTomato), nullptr);
}

TEST(SampleProducts, AvailableSamplesCountCustomerPlansAndSurplusLevelPlans) {
    SampleFixture f;
    ContainerPtr cheese = f.Add(SvConfigCommon::BurgerTomatoSalad, SampleType::Level);
    ContainerPtr level = f.Add(SvConfigCommon::Burger, SampleType::Level);
    ContainerPtr customer = f.Add(SvConfigCommon::Burger, SampleType::Customer);
    int customerStarts = 0, customerStops = 0;
    Trackable owner;
    customer->StartEvent.Add(owner, [&](SampleProductContainer&) { ++customerStarts; });
    customer->StopEvent.Add(owner, [&](SampleProductContainer&) { ++customerStops; });

    f.manager.UpdateAvailableSamples();
    // Lower recipe numbers first; the burger once, for its customer plan.
    EXPECT_EQ(f.Available(), (std::vector<RecipeTypeID>{SvConfigCommon::Burger, SvConfigCommon::BurgerTomatoSalad}));
    EXPECT_EQ(customerStarts, 1);
    EXPECT_EQ(customerStops, 1);
    EXPECT_FALSE(customer->IsStarted());
    EXPECT_FALSE(level->IsStarted());
    EXPECT_TRUE(cheese->IsStarted());

    // Two level plans beside the one customer plan: one surplus entry, the run's head started.
    ContainerPtr second = f.Add(SvConfigCommon::Burger, SampleType::Level);
    f.manager.UpdateAvailableSamples();
    EXPECT_EQ(f.Available(), (std::vector<RecipeTypeID>{SvConfigCommon::Burger, SvConfigCommon::Burger,
                                                        SvConfigCommon::BurgerTomatoSalad}));
    EXPECT_TRUE(customer->IsStarted());
    EXPECT_FALSE(level->IsStarted());
    EXPECT_FALSE(second->IsStarted());

    // Each recipe counts its own plans: the burger's surplus does not make the cheeseburger's level
    // plan a surplus beside its customer plan.
    ContainerPtr cheeseCustomer = f.Add(SvConfigCommon::BurgerTomatoSalad, SampleType::Customer);
    f.manager.UpdateAvailableSamples();
    EXPECT_EQ(f.Available(), (std::vector<RecipeTypeID>{SvConfigCommon::Burger, SvConfigCommon::Burger,
                                                        SvConfigCommon::BurgerTomatoSalad}));
    EXPECT_FALSE(cheeseCustomer->IsStarted());
}

TEST(SampleProducts, RemovedPlanLeavesEveryGroupAndIsReleasedOnce) {
    SampleFixture f;
    ContainerPtr other = f.Add(SvConfigCommon::Burger, SampleType::Customer, 2);
    int releases = 0;
    Trackable owner;
    other->ReleaseAction.Add(owner, [&](SampleProductContainer&) { ++releases; });
    other->StartEvent.Add(owner, [](SampleProductContainer&) {});
    other->StopEvent.Add(owner, [](SampleProductContainer&) {});
    EXPECT_EQ(f.manager.GetContainer(other->UID), other);

    EXPECT_TRUE(f.manager.TryRemoveSampleProductContainer(other->UID));
    EXPECT_EQ(releases, 1);
    EXPECT_EQ(f.manager.GetContainer(other->UID), nullptr);
    // Released, it keeps no listener of any of its events.
    EXPECT_EQ(other->ReleaseAction.Count(), 0u);
    EXPECT_EQ(other->StartEvent.Count(), 0u);
    EXPECT_EQ(other->StopEvent.Count(), 0u);
    // After a switch to the group that held it, the released plan is not counted as wanted.
    f.manager.ChangeComplexity(2);
    f.manager.UpdateAvailableSamples();
    EXPECT_TRUE(f.Available().empty());

    f.Add(SvConfigCommon::Burger, SampleType::Customer, 2);
    EXPECT_FALSE(f.manager.TryRemoveSampleProductContainer(-5));
    EXPECT_EQ(f.Available(), std::vector<RecipeTypeID>{SvConfigCommon::Burger});
}

TEST(SampleProducts, ClearDropsPlansButKeepsTheLastCount) {
    SampleFixture f;
    ContainerPtr plan = f.Add(SvConfigCommon::Burger, SampleType::Customer);
    f.manager.UpdateAvailableSamples();
    f.manager.ClearActiveSamples();
    EXPECT_EQ(f.manager.GetContainer(plan->UID), nullptr);
    EXPECT_EQ(f.Available(), std::vector<RecipeTypeID>{SvConfigCommon::Burger});
    f.manager.UpdateAvailableSamples();
    EXPECT_TRUE(f.Available().empty());
}

TEST(SampleProducts, ContainerIdsKeepRisingAcrossManagers) {
    std::int32_t last = 0;
    {
        SampleFixture first;
        last = first.Add(SvConfigCommon::Burger, SampleType::Level)->UID;
    }
    SampleFixture second;
    EXPECT_GT(second.Add(SvConfigCommon::Burger, SampleType::Level)->UID, last);
}

TEST(SampleProducts, ForeignSamplesAreRefusedAndLogged) {
    SampleFixture f;
    {
        Testing::ExpectLogError noVertex("can't find vertex for buffer");
        // Fried meat without its fresh piece is no vertex of the graph.
        SampleProduct stray(f.mix.Graph(), 2, SvConfigCommon::RecipeNone);
        EXPECT_EQ(stray.Vertex, nullptr);
        Testing::ExpectLogError refused("Can't find sample product by buffer");
        EXPECT_EQ(f.manager.AddSampleProductContainer(stray, SampleType::Level, 1), nullptr);
        EXPECT_EQ(refused.Count(), 1);
    }
    // The burger's buffer in a second graph, which this manager's one graph has no slot for (no
    // product enters that graph, so it numbers no vertex).
    Testing::MixFixture twoGraphs(
        std::string("MixGraphs {") + Testing::BurgerGraph(1) + "} MixGraphs {" + Testing::BurgerGraph(2) + "}",
        Testing::BurgerEntries, MixRecipes);
    ASSERT_EQ(twoGraphs.controller.Graphs().size(), 2u);
    Testing::ExpectLogError noVertex("can't find vertex for buffer");
    SampleProduct other(twoGraphs.Graph(1), 11, SvConfigCommon::Burger);
    EXPECT_EQ(noVertex.Count(), 1);
    Testing::ExpectLogError refused("Can't find sample product by graphIndex");
    EXPECT_EQ(f.manager.AddSampleProductContainer(other, SampleType::Level, 1), nullptr);
    EXPECT_EQ(refused.Count(), 1);
}

TEST(SampleDataContainer, ExcludedBuffersKeepOnlyCompositionsOfEachGraph) {
    SampleFixture f;
    Tasks::SampleDataContainer data;
    data.PrepareGraphObjects(f.mix.controller);
    ASSERT_EQ(data.ExcludedMixBuffers.size(), 1u);
    EXPECT_TRUE(data.ExcludedMixBuffers[0].empty());

    data.CommonRulesParams = *FromText<SvConfigGame::CommonRulesParams>(R"(
        MixOutsideAreaExcludedList { Count: 2 Components { ProductTypeID: Bread Stages: Fresh }
                                              Components { ProductTypeID: Cheese Stages: Fresh } }
        MixOutsideAreaExcludedList { Components { ProductTypeID: Tomato Stages: Fresh } })");
    data.PrepareGraphObjects(f.mix.controller);
    ASSERT_EQ(data.ExcludedMixBuffers[0].size(), 1u);
    EXPECT_EQ(data.ExcludedMixBuffers[0][0].Buffer, 5u);
    EXPECT_EQ(data.ExcludedMixBuffers[0][0].Count, 2);
}

}  // namespace
}  // namespace Zestory::Bots

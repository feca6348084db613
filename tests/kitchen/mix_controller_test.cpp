/*
 * Checks how recipes, products and device processes become 64-bit buffers, in which a configured
 * vertex owns the bit of its position, and how the controller answers lookups on them. The tests
 * feed protobuf text to a MixFixture, whose constructor runs Init, and then query the controller
 * or the cached recipes it holds. An ExpectLogError is created ahead of the call that should log,
 * and its Count is read after it, so the place of a guard matters. Graph ids come from the
 * configuration while graph indexes are positions in its list, and the expectations depend on
 * keeping the two apart.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kitchen/mix/cached_recipes.h"
#include "kitchen/mix/mix_controller.h"
#include "mix_fixture.h"
#include "support/log_guard.h"

namespace Zestory {
namespace {

using Testing::Burger;
using Testing::BurgerEntries;
using Testing::BurgerGraph;
using Testing::ExpectLogError;
using Testing::FromText;
using Testing::MixFixture;

// The graphs differ only in id, and their order in the list sets their index: for {1, 2, 3}, id 3
// sits at index 2.
std::string Graphs(std::initializer_list<int> ids) {
    std::string text;
    for (int id : ids) text += "MixGraphs {" + BurgerGraph(id) + "}";
    return text;
}

TEST(CachedRecipes, FindsTheRecipeVertexInEveryGraphAndRemembersTheLast) {
    // Graph 2 has no meat entry, so no burger: graphs 1 and 3 hold it.
    MixFixture fixture(Graphs({1, 2, 3}), R"(
        Products { ProductTypeID: 1 Containers { GraphID: 1 GraphEntryPointIDs: [10] }
                                    Containers { GraphID: 2 GraphEntryPointIDs: [10] }
                                    Containers { GraphID: 3 GraphEntryPointIDs: [10] } }
        Products { ProductTypeID: 3 Containers { GraphID: 1 GraphEntryPointIDs: [13] }
                                    Containers { GraphID: 3 GraphEntryPointIDs: [13] } })",
                       Testing::BurgerRecipe);
    const CachedRecipes& recipes = fixture.controller.Recipes();
    // Bread is bit 1, fried meat bit 2 and fresh meat bit 8, so the burger is 1 + 2 + 8 = 11.
    EXPECT_EQ(recipes.GetRecipeBuffer(SvConfigCommon::Burger, 0), 11u);
    EXPECT_EQ(recipes.GetRecipesTypeId(0, 11), SvConfigCommon::Burger);
    // 15 is the burger plus cheese (bit 4). The vertex exists, but no recipe has exactly these
    // pieces, so holding a whole burger is not enough.
    EXPECT_EQ(recipes.GetRecipesTypeId(0, 15), SvConfigCommon::RecipeNone);
    EXPECT_EQ(recipes.GetGraphIndex(SvConfigCommon::Burger), 2);
    // Asked by recipe type, the controller gives a pointer to the graph itself; asked by graph id,
    // as in the next check, it gives an index.
    EXPECT_EQ(fixture.controller.GetGraphIndex(SvConfigCommon::Burger), &fixture.Graph(2));
    EXPECT_EQ(fixture.controller.GetGraphIndex(3u), 2);
    {
        ExpectLogError missing("Don't find graph index by id 9");
        // Index 0 is a real graph, so an unknown id needs a result that cannot be taken for one.
        EXPECT_EQ(fixture.controller.GetGraphIndex(9u), -1) << "no graph, not the first";
        EXPECT_EQ(missing.Count(), 1);
    }
    // Meat is listed once although the recipe names two stages of it: there is one entry per
    // component, not per piece.
    EXPECT_EQ(recipes.GetComponents(SvConfigCommon::Burger),
              (std::vector<ProductTypeID>{SvConfigCommon::Bread, SvConfigCommon::Meat}));
    EXPECT_TRUE(recipes.GetComponents(SvConfigCommon::HotdogKetchup).empty());

    // Three graphs have indexes 0 to 2, so 3 is the first one outside.
    ExpectLogError range("GraphIndex out of range cashed recipes container!");
    EXPECT_EQ(recipes.GetRecipesTypeId(3, 11), SvConfigCommon::RecipeNone);
    EXPECT_EQ(range.Count(), 1);
    ExpectLogError none("can't find graph for recipe");
    // A recipe without a graph also yields 0, the index of the first graph, so here only the log
    // tells the two apart.
    EXPECT_EQ(recipes.GetGraphIndex(SvConfigCommon::HotdogKetchup), 0);
    EXPECT_EQ(none.Count(), 1);
}

TEST(CachedRecipes, TheFirstOfTwoRecipesOnOneVertexKeepsIt) {
    // The number in the message is the buffer in binary: 1011 is 11, the burger's vertex. The
    // guard must exist before the fixture, because the recipes are matched while the fixture is
    // constructed.
    ExpectLogError duplicate("Found duplicate buffer! BurgerSalad 1011");
    auto fixture =
        MixFixture("MixGraphs {" + BurgerGraph() + "}", BurgerEntries, std::string(Testing::BurgerRecipe) + R"(
        Recipes { RecipeTypeID: BurgerSalad Components { ProductTypeID: Bread Stages: Fresh }
                                        Components { ProductTypeID: Meat Stages: [Fresh, Fried] } })");
    EXPECT_EQ(duplicate.Count(), 1);
    const CachedRecipes& recipes = fixture.controller.Recipes();
    EXPECT_EQ(recipes.GetRecipesTypeId(0, 11), SvConfigCommon::Burger);
    // Losing the vertex leaves the later recipe without a buffer in this graph, and 0 stands for
    // that. The earlier owner is not replaced.
    EXPECT_EQ(recipes.GetRecipeBuffer(SvConfigCommon::BurgerSalad, 0), 0u);
    EXPECT_EQ(recipes.GetGraphIndex(SvConfigCommon::BurgerSalad), 0);

    // A recipe listed twice is made of the pieces its later entry names.
    ExpectLogError again("Found duplicate buffer! Burger 1");
    // The second Burger entry asks for bread alone, which matches the vertex with buffer 1, hence
    // the 1 in the message. The components still come from this entry, although the recipe already
    // had a buffer.
    auto twice = MixFixture("MixGraphs {" + BurgerGraph() + "}", BurgerEntries,
                            std::string(Testing::BurgerRecipe) +
                                "Recipes { RecipeTypeID: Burger Components { ProductTypeID: Bread Stages: Fresh } }");
    EXPECT_EQ(twice.controller.Recipes().GetComponents(SvConfigCommon::Burger),
              std::vector<ProductTypeID>{SvConfigCommon::Bread});
}

// A vertex matches when its number of pieces equals the number the recipe asks for and each piece
// finds a component that accepts it. A component asks for one piece per listed stage, or for one
// piece if it lists none. Meat with two stages therefore needs a vertex of two pieces, such as 10
// (fried 2 + fresh 8).
TEST(CachedRecipes, MatchesPiecesByCountAndStage) {
    auto fixture = Burger();
    const MixGraph& graph = fixture.Graph();
    struct Case {
        const char* components;
        // The expected buffer, where 0 means that no vertex of the graph matches.
        std::uint64_t buffer;
    };
    const std::vector<Case> cases{
        // A fresh piece matches any component of its product.
        {"Components { ProductTypeID: Meat Stages: [Fresh, Fried] }", 10},
        {"Components { ProductTypeID: Meat } Components { ProductTypeID: Bread }", 0},
        // One component without stages counts one entry: fresh meat.
        {"Components { ProductTypeID: Meat }", 8},
        // Every piece must be matched; not every listed stage must be used.
        {"Components { ProductTypeID: Meat Stages: [Fresh, Grilled] }", 0},
        {"Components { ProductTypeID: Meat Stages: [Fried, Grilled] }", 10},
        {"Components { ProductTypeID: Bread Stages: Fresh } Components { ProductTypeID: Cheese Stages: Fresh }", 5},
        // The graph's first vertex is searched too: bread alone.
        {"Components { ProductTypeID: Bread Stages: Fresh }", 1},
    };
    for (const auto& c : cases) {
        auto recipe = FromText<SvConfigGame::Recipe>(c.components);
        // This overload is static and works on the components and the graph it is given, so a case
        // needs no entry in the cached recipes.
        EXPECT_EQ(CachedRecipes::GetRecipeBuffer(recipe->components(), graph), c.buffer) << c.components;
    }
}

TEST(MixController, CollectsEntryPointsInProductOrderAndRefusesRepeats) {
    // Cheese and meat both enter graph 1 at 13: the graph cannot register that entry twice.
    ExpectLogError refused("Mix graph is not built");
    MixFixture fixture("MixGraphs {" + BurgerGraph() + "}", std::string(BurgerEntries) + R"(
        Products { ProductTypeID: 6 Containers { GraphID: 1 GraphEntryPointIDs: [12, 13] } })");
    EXPECT_EQ(refused.Count(), 1);
    EXPECT_FALSE(fixture.built);
    // The graph object stays at its index but is left empty: vertices made from earlier entry
    // points, such as bread at 10, do not survive the refusal.
    EXPECT_EQ(fixture.Graph().VertexCount(), 0);
}

TEST(MixController, AProductTypeOutOfRangeHasNoEntryButItsEntryPointsCount) {
    ExpectLogError range("Product type of a graph entry out of range");
    MixFixture fixture("MixGraphs {" + BurgerGraph() + "}", R"(
        Products { ProductTypeID: 400 Containers { GraphID: 1 GraphEntryPointIDs: [10] } }
        Products { ProductTypeID: 3 Containers { GraphID: 1 GraphEntryPointIDs: [13] } })");
    EXPECT_EQ(range.Count(), 1);
    EXPECT_EQ(fixture.Graph().GetEntryVertexIndex(10), 0);
    // The entry at 10 builds four vertices first (1, 11, 15 and 5), so meat starts at index 4. Had
    // the entry points of product 400 been dropped with it, meat would be at 0.
    EXPECT_EQ(fixture.Graph().GetEntryVertexIndex(13), 4);
    ExpectLogError noEntry("Don't find product entry by 400");
    EXPECT_EQ(fixture.controller.TryCreateRouter(400u), nullptr);
    EXPECT_EQ(noEntry.Count(), 1);
    // This guard lives to the end of the test and counts two failed lookups: the one on the next
    // line and the one after the second Init.
    ExpectLogError noBread("Don't find product entry by Bread");
    EXPECT_EQ(fixture.Router(SvConfigCommon::Bread), nullptr);

    // Set up again with other entries, the controller forgets the products it knew before.
    MixFixture again("MixGraphs {" + BurgerGraph() + "}", BurgerEntries);
    ASSERT_NE(again.Router(SvConfigCommon::Bread), nullptr);
    // The bread entry is gone from this configuration while the graph is unchanged, so a router
    // for bread could only come from state left over by the first Init. Recipes and devices are
    // null here, and Init has to cope with that.
    again.controller.Init(FromText<SvConfigGame::ConfigMixGraphs>("MixGraphs {" + BurgerGraph() + "}"),
                          FromText<SvConfigGame::ConfigProductsGraphEntry>(
                              "Products { ProductTypeID: 3 Containers { GraphID: 1 GraphEntryPointIDs: [13] } }"),
                          nullptr, nullptr);
    EXPECT_EQ(again.Router(SvConfigCommon::Bread), nullptr);
    EXPECT_EQ(noBread.Count(), 2);
    EXPECT_NE(again.Router(SvConfigCommon::Meat), nullptr);
}

TEST(MixController, TheNthPieceOfAProductNamesItsNthVertex) {
    // Cheese sliced at positions 4 and 9, fresh cheese at 2, a piece that names no product at 7.
    std::string vertices;
    // Ids run from 100 to 109, so an id cannot be mistaken for a position: position 9 has id 109.
    for (int p = 0; p < 10; ++p) {
        const char* piece = p == 4 || p == 9 ? "ProductTypeID: Cheese StageTypeID: Sliced"
                            : p == 2         ? "ProductTypeID: Cheese"
                            : p == 7         ? ""
                                             : "ProductTypeID: Bread StageTypeID: Grilled";
        vertices += "MixVertices { MixVertexID: " + std::to_string(100 + p) + " " + piece + " }";
    }
    // No product enters this graph, so the expected buffers follow from the configured positions
    // and not from vertices reached by steps.
    MixFixture fixture("MixGraphs { MixGraphID: 1 " + vertices + "}", "");
    const MixGraph& graph = fixture.Graph();
    const ProductTypeContainer sliced{SvConfigCommon::Cheese, {SvConfigCommon::Sliced}};
    const std::vector<ProductTypeContainer> two{sliced, sliced};
    const std::vector<ProductTypeContainer> three{sliced, sliced, sliced};
    // The first sliced cheese takes position 4 and the second position 9, giving 16 + 512 = 528.
    EXPECT_EQ(fixture.controller.GetProductBuffer(graph, two), (1u << 4) | (1u << 9));
    // Only two sliced pieces exist. One piece that cannot be placed makes the whole result 0
    // instead of a buffer of the other two.
    EXPECT_EQ(fixture.controller.GetProductBuffer(graph, three), 0u);
    // The first product type is looked up like any other; a type past the last is none.
    const std::vector<ProductTypeContainer> none{{SvConfigCommon::ProductNone, {}}};
    EXPECT_EQ(fixture.controller.GetProductBuffer(graph, none), 1u << 7);
    const std::vector<ProductTypeContainer> past{sliced, {ProductTypeID(ProductsCount), {}}};
    EXPECT_EQ(fixture.controller.GetProductBuffer(graph, past), 0u);
    // No graph of that index holds a recipe.
    for (int index : {-1, 1}) EXPECT_EQ(fixture.controller.GetBuffer(SvConfigCommon::Burger, index), 0u) << index;
    const ProductTypeContainer plain{SvConfigCommon::Cheese, {}};
    // An empty stage list means fresh: the result is position 2, not the sliced cheese at 4.
    EXPECT_EQ(fixture.controller.GetBuffer(&plain, graph, 1), 1u << 2);
    const ProductTypeContainer freshAndSliced{SvConfigCommon::Cheese, {SvConfigCommon::Fresh, SvConfigCommon::Sliced}};
    EXPECT_EQ(fixture.controller.GetBuffer(&freshAndSliced, graph, 1), (1u << 2) | (1u << 4));
    // The number applies to each listed stage. A second sliced cheese exists at 9 but no second
    // fresh one, so the result is 0 and not 1 << 9.
    EXPECT_EQ(fixture.controller.GetBuffer(&freshAndSliced, graph, 2), 0u);
    EXPECT_EQ(fixture.controller.GetBuffer(nullptr, graph, 1), 0u);

    EXPECT_EQ(MixController::GetVertexId(graph.Config(), SvConfigCommon::Cheese, SvConfigCommon::Sliced, 2), 109u);
    // 0 could be a configured id, so the largest 32-bit value reports that there is no such
    // vertex.
    EXPECT_EQ(MixController::GetVertexId(graph.Config(), SvConfigCommon::Cheese, SvConfigCommon::Sliced, 3),
              UINT32_MAX);
    EXPECT_EQ(MixController::GetVertexId(graph.Config(), SvConfigCommon::Meat, SvConfigCommon::Fresh), UINT32_MAX);
}

// The over products are spread over two devices, two kinds of process and a second process in one
// aggregator, so a collector that stopped at the first of any of these would miss one. Cola has no
// vertex in the graph and so no bit to contribute.
TEST(MixController, KnowsOverStagesFromEveryDeviceProcess) {
    // Over buffers 0x10 and 0x20 in graph 0: meat burned and sausage burned.
    std::string vertices;
    for (int p = 0; p < 6; ++p) {
        const char* piece = p == 4   ? "ProductTypeID: Meat StageTypeID: Burned"
                            : p == 5 ? "ProductTypeID: Sausage StageTypeID: Burned"
                                     : "ProductTypeID: Bread";
        vertices += "MixVertices { MixVertexID: " + std::to_string(p + 1) + " " + piece + " }";
    }
    MixFixture fixture("MixGraphs { MixGraphID: 1 " + vertices + "}", "", "", R"(
        devices { ProcessesAggregator { DeviceProcessID: TimerProcess
            Processes { OverAddedProduct { ProductID: Meat ProcessStages: Burned } }
            Processes { OverAddedProduct { ProductID: Cola ProcessStages: Burned } } } }
        devices { ProcessesAggregator { DeviceProcessID: AddingProcess
            Processes { OverAddedProduct { ProductID: Sausage ProcessStages: Burned } } } })");
    EXPECT_TRUE(fixture.controller.ContainsAnyOverBuffer(0x31, 0));
    // One over buffer is enough: 0x11 holds 0x10 (meat) but not 0x20 (sausage).
    EXPECT_TRUE(fixture.controller.ContainsAnyOverBuffer(0x11, 0));
    // Cola's missing bit must not count as a match. A test of the form (buffer & over) == over is
    // true for any buffer when over is 0.
    EXPECT_FALSE(fixture.controller.ContainsAnyOverBuffer(0x01, 0));
    // There is only graph 0, so an index without a graph contains nothing, whatever the buffer.
    EXPECT_FALSE(fixture.controller.ContainsAnyOverBuffer(0x31, 1));
}

TEST(MixController, GivesEachDeviceFreshContainersGroupedInConfigurationOrder) {
    auto fixture = Burger();
    auto devices = FromText<SvConfigGame::DeviceConfig>(R"(
        ProcessesAggregator { DeviceProcessID: AddingProcess Processes { } }
        ProcessesAggregator { DeviceProcessID: TimerProcess
            Processes { Timer: 5000 InputProducts { ProductID: Meat } AddedProduct { ProductID: Meat ProcessStages: Fried } } }
        ProcessesAggregator { DeviceProcessID: AddingProcess Processes { Timer: 7 } })");
    auto first = fixture.controller.GetDeviceProcessContainers(*devices);
    auto second = fixture.controller.GetDeviceProcessContainers(*devices);
    // Three aggregators give two groups, because both AddingProcess blocks are joined. The group
    // stands where its kind first appears, ahead of TimerProcess.
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first.begin()->first, SvConfigCommon::AddingProcess);
    EXPECT_EQ(first.Find(SvConfigCommon::AddingProcess)->size(), 2u);
    const DeviceProcessContainer& frying = first.Find(SvConfigCommon::TimerProcess)->front();
    // These vectors have one element per graph, here a single one. Input is fresh meat (8); added
    // is the fried bit alone (2), not the fried vertex's full buffer 10; no over product gives 0.
    EXPECT_EQ(frying.inputBuffers, (std::vector<std::uint64_t>{8}));
    EXPECT_EQ(frying.addedBuffers, (std::vector<std::uint64_t>{2}));
    EXPECT_EQ(frying.overBuffers, (std::vector<std::uint64_t>{0}));

    // Overrides are per device: the second device's timer stays configured.
    first.Find(SvConfigCommon::TimerProcess)->front().timer.SetOverride(3000);
    // A second override replaces the first and is not stacked on it: removing it below goes
    // straight back to the configured 5000, not to 3000.
    first.Find(SvConfigCommon::TimerProcess)->front().timer.SetOverride(4000);
    EXPECT_EQ(first.Find(SvConfigCommon::TimerProcess)->front().timer.Value(), 4000);
    EXPECT_EQ(second.Find(SvConfigCommon::TimerProcess)->front().timer.Value(), 5000);
    first.Find(SvConfigCommon::TimerProcess)->front().timer.RemoveOverride();
    EXPECT_EQ(first.Find(SvConfigCommon::TimerProcess)->front().timer.Value(), 5000);
}

TEST(DeviceProcessContainer, ATwiceListedInputUsesTheSecondVertexOrNothing) {
    auto fixture = Burger();
    auto process = FromText<SvConfigGame::DeviceProcess>(
        "InputProducts { ProductID: Meat } InputProducts { ProductID: Meat } WaitingProducts { ProductID: Bread }");
    const DeviceProcessContainer container(*process, SvConfigCommon::TimerProcess, fixture.controller.Graphs());
    // The second meat asks for a second fresh meat vertex. The graph has only the one at bit 8, so
    // the whole input is 0 and not 8.
    EXPECT_EQ(container.inputBuffers[0], 0u);
    EXPECT_EQ(container.addedBuffers[0], 0u);
    EXPECT_TRUE(container.HasWaitingProduct(1, 0));
    EXPECT_FALSE(container.HasWaitingProduct(8, 0));
    // Index 3 has no graph, so the answer is false even though buffer 1 holds the bread that is
    // waited for.
    EXPECT_FALSE(container.HasWaitingProduct(1, 3));
}

}  // namespace
}  // namespace Zestory

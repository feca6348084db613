/*
 * Checks how a product's candidate places in the mix graphs move. A router holds candidate
 * vertexes for each joined graph, and each vertex has a bit buffer: a merge follows a mix edge to
 * the vertex that joins both products' bits (bread 1 and fried meat 10 give burger 11), and a
 * process follows a switch edge. The tests set a place through UpdateHistories, the way server
 * data arrives, act on the router and compare what PlacesOf reads back. The recipe is checked
 * beside the place because it follows from the vertex.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kitchen/mix/mix_router.h"
#include "mix_fixture.h"
#include "support/log_guard.h"

namespace Zestory {
namespace {

using Testing::Burger;
using Testing::BurgerGraph;
using Testing::ExpectLogError;
using Testing::FromText;
using Testing::MixFixture;

// (graph index, vertex indexes) per joined graph, in join order.
using Places = std::vector<std::pair<int, std::vector<int>>>;

// Keeps the order of the graphs and of the candidates in each, so a comparison also fails when the
// right vertexes come back in another order.
Places PlacesOf(const MixRouter& router) {
    Places places;
    for (const auto& graph : router.Routers()) {
        std::vector<int> indexes;
        for (const auto& h : graph->histories) indexes.push_back(h.currentVertex->vertexIndex);
        places.emplace_back(graph->graph->GraphIndex(), indexes);
    }
    return places;
}

// Server histories written as the entries of one keeper's MixRouter.
HistoryList ServerHistories(const std::string& entries) {
    auto content = FromText<SvMessages::KeeperContent>(entries);
    return content->mixrouter();
}

// A product placed by the server at these vertices of graph 0.
std::unique_ptr<MixRouter> At(const MixFixture& fixture, ProductTypeID type, const std::string& indexes) {
    // The router starts at its entry points and UpdateHistories then replaces that place. The
    // indexes carry their own brackets, and their order becomes the candidates' order.
    auto router = fixture.Router(type);
    router->UpdateHistories(ServerHistories("MixRouter { GraphIndex: 0 VertexIndexes: " + indexes + " }"));
    return router;
}

TEST(MixRouter, AFreshProductStandsAtTheRootsOfItsEntryPoints) {
    auto fixture = Burger();
    auto bread = fixture.Router(SvConfigCommon::Bread);
    EXPECT_EQ(PlacesOf(*bread), (Places{{0, {0}}}));
    EXPECT_EQ(bread->recipeTypeId, SvConfigCommon::RecipeNone);
    EXPECT_EQ(bread->GetOtherRouterVertex()->buffer, 1u);
    EXPECT_TRUE(bread->Components().empty());
    // Where a fresh piece is a dish by itself, it is that dish from the start.
    MixFixture plain(std::string("MixGraphs {") + BurgerGraph() + "}", Testing::BurgerEntries,
                     "Recipes { RecipeTypeID: Burger Components { ProductTypeID: Bread Stages: Fresh } }");
    // The one component is fresh bread, which is what the entry vertex holds, so the recipe must
    // be worked out at creation and not first at a merge.
    EXPECT_EQ(plain.Router(SvConfigCommon::Bread)->recipeTypeId, SvConfigCommon::Burger);
}

TEST(MixRouter, BreadAndFriedMeatMakeTheBurgerFromEitherSide) {
    auto fixture = Burger();
    auto friedMeat = [&] { return At(fixture, SvConfigCommon::Meat, "[5]"); };

    auto bread = fixture.Router(SvConfigCommon::Bread);
    // CanMerge must leave the bread where it is: had it moved to the burger, the bits 11 and 10
    // would overlap and the TryMerge after it would fail.
    ASSERT_TRUE(bread->CanMerge(*friedMeat()));
    ASSERT_TRUE(bread->TryMerge(*friedMeat()));
    EXPECT_EQ(PlacesOf(*bread), (Places{{0, {1}}}));
    EXPECT_EQ(bread->recipeTypeId, SvConfigCommon::Burger);
    EXPECT_EQ(bread->Components(), (std::vector<ProductTypeID>{SvConfigCommon::Bread, SvConfigCommon::Meat}));

    auto meat = friedMeat();
    // The same merge started from the meat: 10 joined with 1 is 11 again. IsEquals then holds
    // although the two routers were created for different product types.
    ASSERT_TRUE(meat->TryMerge(*fixture.Router(SvConfigCommon::Bread)));
    EXPECT_EQ(PlacesOf(*meat), (Places{{0, {1}}}));
    EXPECT_EQ(meat->recipeTypeId, SvConfigCommon::Burger);
    EXPECT_TRUE(meat->IsEquals(*bread));
}

TEST(MixRouter, AFailedMergeChangesNothing) {
    auto fixture = Burger();
    auto bread = fixture.Router(SvConfigCommon::Bread);
    auto freshMeat = fixture.Router(SvConfigCommon::Meat);
    // No mix edge from bread has buffer 9.
    EXPECT_FALSE(bread->CanMerge(*freshMeat));
    // Bread is 1 and the buffer looked for is 9, so fresh meat brings 8; the fried one brings 10
    // and would reach 11.
    EXPECT_FALSE(bread->TryMerge(*freshMeat));
    EXPECT_EQ(PlacesOf(*bread), (Places{{0, {0}}}));
    // Overlapping bits never merge, even where a vertex has their OR: burger (11) and bread (1).
    auto burger = At(fixture, SvConfigCommon::Bread, "[1]");
    EXPECT_FALSE(burger->TryMerge(*fixture.Router(SvConfigCommon::Bread)));
    EXPECT_EQ(PlacesOf(*burger), (Places{{0, {1}}}));
}

TEST(MixRouter, AMergeThatWouldLeaveNoCandidateKeepsTheOnesThatMoved) {
    auto fixture = Burger();
    // The other product stands at fried meat and at fresh meat: bread takes the fried meat to the
    // burger, which then overlaps the fresh meat and fails.
    auto bread = fixture.Router(SvConfigCommon::Bread);
    // Traced: 1 meets 10 at vertex 5 and moves to 11; 11 then meets 8 at vertex 4, shares that bit
    // and cannot move. The failed second step does not undo the first, so the merge still reports
    // success.
    ASSERT_TRUE(bread->TryMerge(*At(fixture, SvConfigCommon::Meat, "[5, 4]")));
    EXPECT_EQ(PlacesOf(*bread), (Places{{0, {1}}}));
    EXPECT_EQ(bread->recipeTypeId, SvConfigCommon::Burger);

    // Otherwise the candidates that failed go: bread and cheese has no way to the burger.
    auto both = At(fixture, SvConfigCommon::Bread, "[3, 0]");
    ASSERT_TRUE(both->TryMerge(*At(fixture, SvConfigCommon::Meat, "[5]")));
    EXPECT_EQ(PlacesOf(*both), (Places{{0, {1}}}));
}

TEST(MixRouter, ASuccessfulMergeLeavesTheGraphsTheOtherIsNotIn) {
    // Bread in graphs 0 and 3, meat only in graph 0.
    std::string graphs;
    // Graph ids run from 1 to 4 while places count graphs from 0, so the bread's containers for
    // ids 1 and 4 show up as graphs 0 and 3.
    for (int id : {1, 2, 3, 4}) graphs += "MixGraphs {" + BurgerGraph(id) + "}";
    MixFixture fixture(graphs, R"(
        Products { ProductTypeID: 1 Containers { GraphID: 1 GraphEntryPointIDs: [10] }
                                    Containers { GraphID: 4 GraphEntryPointIDs: [10] } }
        Products { ProductTypeID: 3 Containers { GraphID: 1 GraphEntryPointIDs: [13] } })");
    auto bread = fixture.Router(SvConfigCommon::Bread);
    ASSERT_EQ(PlacesOf(*bread), (Places{{0, {0}}, {3, {0}}}));
    // Fresh meat fails in graph 0, the one graph both are in, and the bread keeps graph 3 as well:
    // a graph is left on success, not on the attempt.
    EXPECT_FALSE(bread->TryMerge(*fixture.Router(SvConfigCommon::Meat)));
    EXPECT_EQ(PlacesOf(*bread), (Places{{0, {0}}, {3, {0}}}));
    ASSERT_TRUE(bread->TryMerge(*At(fixture, SvConfigCommon::Meat, "[5]")));
    // Graph 3 goes because the meat has no place there. In the lookup below, 3 is the graph just
    // left, 4 is one past the last of the four, and 1000 and -1 are out of range too.
    EXPECT_EQ(PlacesOf(*bread), (Places{{0, {1}}}));
    // Left graphs, and indexes that name no graph, have no router.
    for (int index : {3, 4, 1000, -1}) EXPECT_EQ(bread->RouterOf(index), nullptr) << index;
}

TEST(MixRouter, AProcessMovesCandidatesAlongSwitchEdgesOnly) {
    auto fixture = Burger();
    const auto processes = fixture.controller.GetDeviceProcessContainers(
        *FromText<SvConfigGame::DeviceConfig>(R"(ProcessesAggregator { DeviceProcessID: TimerProcess Processes {
            InputProducts { ProductID: Meat } AddedProduct { ProductID: Meat ProcessStages: Fried } } })"));
    const DeviceProcessContainer& frying = processes.Find(SvConfigCommon::TimerProcess)->front();
    auto meat = fixture.Router(SvConfigCommon::Meat);
    ASSERT_TRUE(meat->TrySwitchVertex(frying));
    EXPECT_EQ(PlacesOf(*meat), (Places{{0, {5}}}));
    // Fried meat cannot be fried again: no switch edge from 5 has buffer 10.
    EXPECT_FALSE(meat->TrySwitchVertex(frying));
    EXPECT_EQ(PlacesOf(*meat), (Places{{0, {5}}}));
}

TEST(MixRouter, AProcessThatRunsOverTakesItsOverResult) {
    MixFixture fixture(R"(MixGraphs { MixGraphID: 1
        MixVertices { MixVertexID: 1 ProductTypeID: Meat AbsoluteMVT: [2] }
        MixVertices { MixVertexID: 2 ProductTypeID: Meat StageTypeID: Fried AbsoluteMVT: [3] }
        MixVertices { MixVertexID: 3 ProductTypeID: Meat StageTypeID: Burned } })",
                       "Products { ProductTypeID: 3 Containers { GraphID: 1 GraphEntryPointIDs: [1] } }");
    const auto processes = fixture.controller.GetDeviceProcessContainers(
        *FromText<SvConfigGame::DeviceConfig>(R"(ProcessesAggregator { DeviceProcessID: TimerProcess Processes {
            InputProducts { ProductID: Meat } AddedProduct { ProductID: Meat ProcessStages: Fried }
            OverAddedProduct { ProductID: Meat ProcessStages: Burned } } })"));
    const DeviceProcessContainer& cooking = processes.Find(SvConfigCommon::TimerProcess)->front();
    auto meat = fixture.Router(SvConfigCommon::Meat);
    // The same container is passed three times, and the current vertex decides what it does. Raw 1
    // becomes fried 3 through the added product; fried has no edge for that result and becomes
    // burned 7 through the over result; burned has no edge out, so the last call fails.
    ASSERT_TRUE(meat->TrySwitchVertex(cooking));
    EXPECT_EQ(meat->GetOtherRouterVertex()->buffer, 3u);
    ASSERT_TRUE(meat->TrySwitchVertex(cooking));
    EXPECT_EQ(meat->GetOtherRouterVertex()->buffer, 7u);
    EXPECT_FALSE(meat->TrySwitchVertex(cooking));
}

TEST(MixRouter, TakesTheServersPlaceAndSurvivesAMalformedOne) {
    auto fixture = Burger();
    auto product = fixture.Router(SvConfigCommon::Bread);
    product->UpdateHistories(ServerHistories("MixRouter { GraphIndex: 0 VertexIndexes: [1] }"));
    EXPECT_EQ(PlacesOf(*product), (Places{{0, {1}}}));
    EXPECT_EQ(product->recipeTypeId, SvConfigCommon::Burger);

    struct Case {
        const char* histories;
        std::vector<const char*> errors;  // each logged at least once
    };
    // The fixture has one graph, so 0 is the one valid index. Errors add up on the way: an unknown
    // vertex leaves its entry without any, and that leaves the whole list with no valid history.
    const std::vector<Case> malformed{
        {"MixRouter { GraphIndex: 0 VertexIndexes: [99] }",
         {"Can't find vertex", "History names no vertex", "No valid history"}},
        {"MixRouter { GraphIndex: 3 VertexIndexes: [1] }", {"History names no mix graph", "No valid history"}},
        {"MixRouter { GraphIndex: 1 VertexIndexes: [1] }", {"History names no mix graph", "No valid history"}},
        {"MixRouter { GraphIndex: -1 VertexIndexes: [1] }", {"History names no mix graph", "No valid history"}},
        {"MixRouter { GraphIndex: 0 }", {"History names no vertex", "No valid history"}},
        {"", {"No valid history"}},
    };
    for (const auto& c : malformed) {
        // The guards are set up first because the errors are logged during the update. One product
        // runs through all the cases, so a list with nothing usable must leave its place and
        // recipe as they were.
        std::vector<std::unique_ptr<ExpectLogError>> expected;
        for (const char* error : c.errors) expected.push_back(std::make_unique<ExpectLogError>(error));
        product->UpdateHistories(ServerHistories(c.histories));
        EXPECT_EQ(PlacesOf(*product), (Places{{0, {1}}})) << c.histories;
        EXPECT_EQ(product->recipeTypeId, SvConfigCommon::Burger) << c.histories;
    }

    // Bad indexes are skipped, good ones kept in order.
    ExpectLogError missing("Can't find vertex");
    product->UpdateHistories(ServerHistories("MixRouter { GraphIndex: 0 VertexIndexes: [99, 4, 5] }"));
    EXPECT_EQ(PlacesOf(*product), (Places{{0, {4, 5}}}));
    // The recipe is worked out anew with the place: vertexes 4 and 5 are fresh and fried meat, no
    // dish, so the burger is gone.
    EXPECT_EQ(product->recipeTypeId, SvConfigCommon::RecipeNone);
}

// Two burger graphs with the bun entering both.
MixFixture BunInTwoGraphs() {
    std::string graphs;
    for (int id : {1, 2}) graphs += "MixGraphs {" + BurgerGraph(id) + "}";
    return MixFixture(graphs, R"(
        Products { ProductTypeID: 1 Containers { GraphID: 1 GraphEntryPointIDs: [10] }
                                    Containers { GraphID: 2 GraphEntryPointIDs: [10] } })");
}

// A product's candidates as a snapshot carries them: each joined graph by its index, in order,
// with each candidate's vertex index; read back, they give the same places.
TEST(MixRouter, ItsHistoriesReadBackToTheSamePlaces) {
    auto fixture = BunInTwoGraphs();
    auto bread = fixture.Router(SvConfigCommon::Bread);
    bread->UpdateHistories(ServerHistories(
        "MixRouter { GraphIndex: 0 VertexIndexes: [1, 2] } MixRouter { GraphIndex: 1 VertexIndexes: [3] }"));
    const HistoryList sent = bread->Histories();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent.Get(0).graphindex(), 0);
    EXPECT_EQ(std::vector<int>(sent.Get(0).vertexindexes().begin(), sent.Get(0).vertexindexes().end()),
              (std::vector<int>{1, 2}));
    EXPECT_EQ(sent.Get(1).graphindex(), 1);
    EXPECT_EQ(std::vector<int>(sent.Get(1).vertexindexes().begin(), sent.Get(1).vertexindexes().end()),
              (std::vector<int>{3}));
    // A new router starts at the roots of both graphs, so equal places at the end can come from
    // the histories alone.
    auto other = fixture.Router(SvConfigCommon::Bread);
    other->UpdateHistories(sent);
    EXPECT_EQ(PlacesOf(*other), PlacesOf(*bread));
}

TEST(MixRouter, ComparesFirstCandidatesWithTheServer) {
    auto fixture = BunInTwoGraphs();
    auto bread = fixture.Router(SvConfigCommon::Bread);
    // The bread stands at vertex 0 in both graphs. The server's 3 for graph 1 disagrees, and with
    // graph 0 in agreement the answer is still equal.
    EXPECT_TRUE(bread->IsEquals(ServerHistories(
        "MixRouter { GraphIndex: 0 VertexIndexes: [0] } MixRouter { GraphIndex: 1 VertexIndexes: [3] }")));
    EXPECT_FALSE(bread->IsEquals(ServerHistories("MixRouter { GraphIndex: 1 VertexIndexes: [0] }")));
    EXPECT_FALSE(
        bread->IsEquals(ServerHistories("MixRouter { GraphIndex: 0 } MixRouter { GraphIndex: 1 VertexIndexes: [0] }")));
    // Here graph 0 starts with 2 where the bread has 0, while graph 1 agrees on 0, and the answer
    // is equal.
    EXPECT_TRUE(bread->IsEquals(ServerHistories(
        "MixRouter { GraphIndex: 0 VertexIndexes: [2, 0] } MixRouter { GraphIndex: 1 VertexIndexes: [0] }")));
    EXPECT_FALSE(bread->IsEquals(ServerHistories("")));
}

}  // namespace
}  // namespace Zestory

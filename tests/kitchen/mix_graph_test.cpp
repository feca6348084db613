/*
 * Checks how a graph configuration becomes bits, vertices and transitions. BitMasksContainer gives
 * a configured vertex the bit of its position; MixGraph then starts at the entry points and
 * follows the configured steps, and each new buffer it reaches becomes a numbered vertex. Expected
 * indexes therefore depend on the order of entry points and steps, and a change in the walk shows
 * up as renumbering. The later tests cover cycles, steps to pieces already held, and
 * configurations for which a graph is refused and left empty.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kitchen/mix/bit_masks.h"
#include "kitchen/mix/mix_graph.h"
#include "mix_fixture.h"
#include "support/log_guard.h"

namespace Zestory {
namespace {

using Testing::Burger;
using Testing::ExpectLogError;
using Testing::FromText;
using Testing::MixFixture;

// A graph of `count` fresh cheese vertices, ids 1..count.
std::shared_ptr<SvConfigGame::MixGraph> CheeseGraph(int count) {
    // Id n stands at position n - 1, so its bit is 1 << (n - 1): id 64 owns the top bit.
    std::string text = "MixGraphID: 1";
    for (int id = 1; id <= count; ++id)
        text += " MixVertices { MixVertexID: " + std::to_string(id) + " ProductTypeID: Cheese StageTypeID: Fresh }";
    return FromText<SvConfigGame::MixGraph>(text);
}

// Searches all captured records for the field, not just those an ExpectLogError counts, and
// compares values as text. A match does not tell which record carried it.
bool LoggedField(const std::string& name, const std::string& value) {
    for (const auto& record : Testing::CapturedLogs())
        for (const auto& field : record.fields)
            if (field.name == name && LogValueText(field.value) == value) return true;
    return false;
}

// The order of the list is kept, so comparisons made through this also fix the order in which
// transitions were added. The pointers are dereferenced, so none may be null.
std::vector<int> Indexes(const std::vector<const MixVertex*>& list) {
    std::vector<int> indexes;
    indexes.reserve(list.size());
    for (const MixVertex* v : list) indexes.push_back(v->vertexIndex);
    return indexes;
}

TEST(BitMasks, EachVertexOwnsTheBitOfItsPositionAtItsOwnStage) {
    // The third vertex's stage is the first past the known ones.
    auto graph = FromText<SvConfigGame::MixGraph>(R"(
        MixVertices { MixVertexID: 7 ProductTypeID: Bread }
        MixVertices { MixVertexID: 3 ProductTypeID: Meat StageTypeID: Fried }
        MixVertices { MixVertexID: 9 ProductTypeID: Meat StageTypeID: )" +
                                                  std::to_string(StagesCount) + R"( }
        MixVertices { MixVertexID: 1 ProductTypeID: Meat StageTypeID: Burned })");
    ExpectLogError badStage("Vertex stage out of range");
    const BitMasksContainer masks(*graph);
    EXPECT_EQ(badStage.Count(), 1);
    // A vertex without a configured stage counts as fresh.
    EXPECT_EQ(masks.GetProductMask(0, SvConfigCommon::Fresh), 0x1u);
    EXPECT_EQ(masks.GetProductMask(1, SvConfigCommon::Fried), 0x2u);
    // A mask belongs to one stage: asking for the fried meat vertex as fresh gives 0, not its bit.
    EXPECT_EQ(masks.GetProductMask(1, SvConfigCommon::Fresh), 0u);
    // The vertex of an unknown stage has no bit; its neighbours keep theirs.
    for (int stage = 0; stage < StagesCount; ++stage) EXPECT_EQ(masks.GetProductMask(2, StageTypeID(stage)), 0u);
    // The bad vertex at position 2 still uses up its place, so the fourth vertex has 1 << 3 = 8
    // and not 4.
    EXPECT_EQ(masks.GetProductMask(3, SvConfigCommon::Burned), 0x8u);
    // Past the graph's vertices, or at no stage, there is no bit.
    EXPECT_EQ(masks.GetProductMask(4, SvConfigCommon::Fresh), 0u);
    EXPECT_EQ(masks.GetProductMask(-1, SvConfigCommon::Fresh), 0u);
    // Indexes far outside on either side must give 0 as well, and not reach a real vertex's bit
    // through overflow in the lookup.
    EXPECT_EQ(masks.GetProductMask(1 << 24, SvConfigCommon::Fresh), 0u);
    EXPECT_EQ(masks.GetProductMask(-(1 << 24), SvConfigCommon::Fresh), 0u);
    EXPECT_EQ(masks.GetProductMask(1, StageTypeID(StagesCount)), 0u);

    // This variant returns the same 0 as GetProductMask but logs it, with different messages for a
    // stage the vertex does not have and for an index outside the graph.
    ExpectLogError missing("Don't find product mask by vertexIndex: 1_Fresh");
    EXPECT_EQ(masks.GetProductMaskError(1, SvConfigCommon::Fresh), 0u);
    EXPECT_EQ(missing.Count(), 1);
    ExpectLogError outside("Vertex index out of range! Length: 4. Index: 4. Stage: Fried");
    EXPECT_EQ(masks.GetProductMaskError(4, SvConfigCommon::Fried), 0u);
    EXPECT_EQ(outside.Count(), 1);
}

TEST(BitMasks, OnlySixtyFourVerticesGetBits) {
    {
        // With 63 vertices the last bit is 62, one below the top, and the limit is not yet
        // reported.
        const BitMasksContainer masks(*CheeseGraph(63));
        EXPECT_EQ(masks.GetProductMask(62, SvConfigCommon::Fresh), std::uint64_t(1) << 62);
    }
    {
        // The 64th vertex reaches the limit: it is reported, yet the vertex still gets the top
        // bit. The inner scope ends this guard before the next one with the same text starts
        // counting.
        ExpectLogError max("Max bit index reached!");
        const BitMasksContainer masks(*CheeseGraph(64));
        EXPECT_EQ(max.Count(), 1);
        EXPECT_EQ(masks.GetProductMask(63, SvConfigCommon::Fresh), 0x8000000000000000u);
    }
    ExpectLogError max("Max bit index reached!");
    const BitMasksContainer masks(*CheeseGraph(70));
    // Six vertices are past the limit but it is reported once. They get no bit, since shifting a
    // 64-bit value by 64 or more is undefined in C++ and could hand out a bit that is already
    // owned.
    EXPECT_EQ(max.Count(), 1);
    EXPECT_EQ(masks.GetProductMask(63, SvConfigCommon::Fresh), 0x8000000000000000u);
    ExpectLogError missing("Don't find product mask by vertexIndex: 64_Fresh");
    EXPECT_EQ(masks.GetProductMaskError(64, SvConfigCommon::Fresh), 0u);
    EXPECT_EQ(missing.Count(), 1);
}

TEST(MixGraph, NumbersTheBurgerGraphInBuildOrder) {
    auto fixture = Burger();
    ASSERT_TRUE(fixture.built);
    const MixGraph& graph = fixture.Graph();
    ASSERT_EQ(graph.VertexCount(), 7);
    // The walk goes deep first. Bread (1) steps to fried meat, which brings fresh meat along (1 +
    // 2 + 8 = 11), and on to cheese (15); then bread steps to cheese directly (5). The second
    // entry follows: fresh meat (8), fried (10), with cheese (14).
    const std::vector<std::uint64_t> buffers{1, 11, 15, 5, 8, 10, 14};
    // The configured vertex whose step created each graph vertex. Cheese, id 12, appears three
    // times because three different paths end in it.
    const std::vector<std::uint32_t> configIds{10, 11, 12, 12, 13, 11, 12};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(graph.GetVertex(i)->buffer, buffers[std::size_t(i)]) << i;
        EXPECT_EQ(graph.GetVertex(i)->configMixVertexId, configIds[std::size_t(i)]) << i;
        EXPECT_EQ(graph.GetVertex(buffers[std::size_t(i)]), graph.GetVertex(i));
    }
    // The cast selects the lookup by buffer instead of by index. Fried meat alone (2) is no
    // vertex, because it comes with its fresh piece.
    EXPECT_EQ(graph.GetVertex(std::uint64_t(2)), nullptr);
    EXPECT_EQ(graph.GetEntryVertexIndex(10), 0);
    EXPECT_EQ(graph.GetEntryVertexIndex(13), 4);
    EXPECT_EQ(graph.GetVertex(1)->ProductsStr(), "( Meat:Fresh,  Meat:Fried,  Bread:Fresh, )");

    // Frying meat is a switch only; everything else also mixes, and fried meat reaches the
    // burger from its own side through the backward edge 5 -> 1.
    EXPECT_EQ(Indexes(graph.GetVertex(4)->switchOutTransitions), (std::vector<int>{5}));
    EXPECT_TRUE(graph.GetVertex(4)->mixOutTransitions.empty());
    EXPECT_EQ(Indexes(graph.GetVertex(0)->mixOutTransitions), (std::vector<int>{1, 3}));
    // The forward edge to 14 is in place first and the backward edge to the burger is appended
    // after it.
    EXPECT_EQ(Indexes(graph.GetVertex(5)->switchOutTransitions), (std::vector<int>{6, 1}));
    EXPECT_EQ(Indexes(graph.GetVertex(5)->mixOutTransitions), (std::vector<int>{6, 1}));
    // The incoming list names only bread: the backward edge from 5 is visible in the outgoing
    // lists of 5 but not here.
    EXPECT_EQ(Indexes(graph.GetVertex(1)->switchInTransitions), (std::vector<int>{0}));
    EXPECT_EQ(Indexes(graph.GetVertex(1)->mixInTransitions), (std::vector<int>{0}));
    // Fried meat comes from fresh meat by a switch, never by a mix.
    EXPECT_EQ(Indexes(graph.GetVertex(5)->switchInTransitions), (std::vector<int>{4}));
    EXPECT_TRUE(graph.GetVertex(5)->mixInTransitions.empty());

    // Possible sets exclude the backward edge.
    const MixVertex& bread = *graph.GetVertex(0);
    for (std::uint64_t b : {11u, 5u, 15u}) EXPECT_TRUE(bread.CanPossibleTransitionOtherTime(b)) << b;
    // 14 is 2 + 4 + 8 without the bread bit, and steps only add pieces, so bread can never become
    // it.
    EXPECT_FALSE(bread.CanPossibleTransitionOtherTime(14));
    EXPECT_TRUE(graph.GetVertex(4)->CanPossibleTransitionOtherTime(14));
    EXPECT_FALSE(graph.GetVertex(5)->CanPossibleTransitionOtherTime(11));
}

TEST(MixGraph, SkipsAnUnknownEntryAndGivesTheNextOneTheNextIndex) {
    ExpectLogError unknown("Can't find vertex config by vertexId");
    MixFixture fixture(std::string("MixGraphs {") + Testing::BurgerGraph() + "}", R"(
        Products { ProductTypeID: 6 Containers { GraphID: 1 GraphEntryPointIDs: [99] } }
        Products { ProductTypeID: 3 Containers { GraphID: 1 GraphEntryPointIDs: [13] } })");
    // An entry point without a vertex is logged and skipped and the graph still counts as built,
    // unlike a dependent vertex or a step that names no vertex, which refuses the whole graph.
    EXPECT_EQ(unknown.Count(), 1);
    EXPECT_TRUE(fixture.built);
    EXPECT_EQ(fixture.Graph().GetVertex(0)->buffer, 8u);
    // Only fresh meat enters, so its chain is all there is: 8, 10 and 14, starting at index 0.
    EXPECT_EQ(fixture.Graph().VertexCount(), 3);
}

TEST(MixGraph, TransitionsFollowThePathTaken) {
    // From bread: cheese, then salad only after cheese and never after tomato; tomato always.
    MixFixture fixture(R"(MixGraphs { MixGraphID: 1
        MixVertices { MixVertexID: 1 ProductTypeID: Bread AbsoluteMVT: [2, 4] }
        MixVertices { MixVertexID: 2 ProductTypeID: Cheese MixVertexTransitions { ContainsVertices: [2] TransitionVertices: [3] } }
        MixVertices { MixVertexID: 3 ProductTypeID: Salad }
        MixVertices { MixVertexID: 4 ProductTypeID: Tomato AbsoluteMVT: [2] }
        })",
                       "Products { ProductTypeID: 1 Containers { GraphID: 1 GraphEntryPointIDs: [1] } }");
    ASSERT_TRUE(fixture.built);
    const MixGraph& graph = fixture.Graph();
    // 0 bread, 1 +cheese, 2 +salad, 3 +tomato, 4 +tomato+cheese, 5 +tomato+cheese+salad
    std::vector<std::uint64_t> buffers;
    buffers.reserve(std::size_t(graph.VertexCount()));
    for (int i = 0; i < graph.VertexCount(); ++i) buffers.push_back(graph.GetVertex(i)->buffer);
    // Bits are 1, 2, 4 and 8 in configuration order. The condition asks for cheese, which is
    // already on the path when cheese's own steps are considered, so salad follows both ways to
    // cheese: 3 + 4 = 7 and 11 + 4 = 15.
    EXPECT_EQ(buffers, (std::vector<std::uint64_t>{1, 3, 7, 9, 11, 15}));

    MixFixture guarded(R"(MixGraphs { MixGraphID: 1
        MixVertices { MixVertexID: 1 ProductTypeID: Bread AbsoluteMVT: [2, 4] }
        MixVertices { MixVertexID: 2 ProductTypeID: Cheese MixVertexTransitions { DoesNotContainsVertices: [4] TransitionVertices: [3] } }
        MixVertices { MixVertexID: 3 ProductTypeID: Salad }
        MixVertices { MixVertexID: 4 ProductTypeID: Tomato AbsoluteMVT: [2] }
        })",
                       "Products { ProductTypeID: 1 Containers { GraphID: 1 GraphEntryPointIDs: [1] } }");
    // With tomato on the path, cheese no longer leads to salad, so 11 does not grow to 15. The
    // path without tomato still gives 7, which shows that the condition is checked per path and
    // not per configured vertex.
    EXPECT_EQ(guarded.Graph().GetVertex(std::uint64_t(15)), nullptr);
    EXPECT_NE(guarded.Graph().GetVertex(std::uint64_t(7)), nullptr);
}

TEST(MixGraph, CyclesAndStepsToHeldPiecesEnd) {
    // Cheese and tomato lead to each other; salad brings cheese along and then steps to it.
    MixFixture fixture(R"(MixGraphs { MixGraphID: 1
        MixVertices { MixVertexID: 1 ProductTypeID: Cheese AbsoluteMVT: [2] }
        MixVertices { MixVertexID: 2 ProductTypeID: Tomato AbsoluteMVT: [1] }
        MixVertices { MixVertexID: 3 ProductTypeID: Salad DependentVertices: [1] AbsoluteMVT: [4] }
        MixVertices { MixVertexID: 4 ProductTypeID: Cheese DependentVertices: [3] }
        })",
                       R"(Products { ProductTypeID: 6 Containers { GraphID: 1 GraphEntryPointIDs: [1, 2] } }
                          Products { ProductTypeID: 4 Containers { GraphID: 1 GraphEntryPointIDs: [3] } })");
    ASSERT_TRUE(fixture.built);
    const MixGraph& graph = fixture.Graph();
    // Cheese+tomato is made once, however it is reached.
    EXPECT_EQ(graph.GetVertex(1)->buffer, 3u);
    // The second entry point is tomato alone. It comes after both vertices of the first entry, 1
    // and 3, and so has index 2.
    EXPECT_EQ(graph.GetVertex(2)->buffer, 2u);
    // Adding cheese to tomato gives 2 + 1 = 3, a buffer that vertex 1 already has. The edge goes
    // to that vertex and the walk around the cycle ends.
    EXPECT_EQ(graph.GetVertex(2)->switchOutTransitions.front(), graph.GetVertex(1));
    // Salad (bits 4 and 1) steps to vertex 4 (bit 8) whose dependent, salad, is on the path: 13.
    const MixVertex* salad = graph.GetVertex(std::uint64_t(5));
    ASSERT_NE(salad, nullptr);
    EXPECT_TRUE(salad->CanPossibleTransitionOtherTime(13));
}

TEST(MixGraph, AStepToAPieceAlreadyHeldIsAnEdgeToItselfAndEnds) {
    // Bread brings cheese along, then steps to cheese: the buffer stays 3.
    MixFixture fixture(R"(MixGraphs { MixGraphID: 1
        MixVertices { MixVertexID: 1 ProductTypeID: Bread DependentVertices: [2] AbsoluteMVT: [2] }
        MixVertices { MixVertexID: 2 ProductTypeID: Cheese AbsoluteMVT: [3] }
        MixVertices { MixVertexID: 3 ProductTypeID: Salad }
        })",
                       "Products { ProductTypeID: 1 Containers { GraphID: 1 GraphEntryPointIDs: [1] } }");
    ASSERT_TRUE(fixture.built);
    const MixVertex& root = *fixture.Graph().GetVertex(0);
    EXPECT_EQ(root.buffer, 3u);
    // The step to cheese adds no bit, so it becomes the edge to vertex 0 itself. Cheese's own step
    // is still followed from there, which gives the edge to salad (3 + 4 = 7) at index 1.
    EXPECT_EQ(Indexes(root.switchOutTransitions), (std::vector<int>{0, 1}));
    // The edge to itself makes the root's own buffer one of its possible results.
    EXPECT_TRUE(root.CanPossibleTransitionOtherTime(3));
    EXPECT_TRUE(root.CanPossibleTransitionOtherTime(7));
}

// What a piece may become by later steps reaches through every step: raw meat may end burnt.
TEST(MixGraph, APieceMayBecomeWhatAnyChainOfStepsLeadsTo) {
    MixFixture fixture(R"(MixGraphs { MixGraphID: 1
        MixVertices { MixVertexID: 1 ProductTypeID: Meat AbsoluteMVT: [2] }
        MixVertices { MixVertexID: 2 ProductTypeID: Meat StageTypeID: Fried DependentVertices: [1] AbsoluteMVT: [3] }
        MixVertices { MixVertexID: 3 ProductTypeID: Meat StageTypeID: Burned DependentVertices: [2] }
        })",
                       "Products { ProductTypeID: 3 Containers { GraphID: 1 GraphEntryPointIDs: [1] } }");
    ASSERT_TRUE(fixture.built);
    const MixVertex& raw = *fixture.Graph().GetVertex(0);
    // An assertion that ends the test is needed here, because calling front() on an empty vector
    // is undefined. The same holds for the fried vertex below.
    ASSERT_EQ(raw.switchOutTransitions.size(), 1u);
    const MixVertex& fried = *raw.switchOutTransitions.front();
    ASSERT_EQ(fried.switchOutTransitions.size(), 1u);
    const MixVertex& burnt = *fried.switchOutTransitions.front();
    EXPECT_TRUE(raw.CanPossibleTransitionOtherTime(fried.buffer));
    // Raw meat's only direct edge goes to fried meat, so this holds only if the possible set
    // gathers the results of later steps too.
    EXPECT_TRUE(raw.CanPossibleTransitionOtherTime(burnt.buffer)) << "two steps on";
    EXPECT_TRUE(fried.CanPossibleTransitionOtherTime(burnt.buffer));
    EXPECT_FALSE(burnt.CanPossibleTransitionOtherTime(raw.buffer));
}

TEST(MixGraph, RefusesConfigurationsItCannotBuildAndKeepsTheOtherGraphs) {
    struct Case {
        // Not just a label: this is compared with the logged "reason" field, so it must match that
        // text exactly.
        const char* name;
        const char* vertices;
        const char* entries;
    };
    const std::vector<Case> cases{
        {"vertex id given twice", "MixVertices { MixVertexID: 5 } MixVertices { MixVertexID: 5 ProductTypeID: Meat }",
         "[5]"},
        {"entry point listed twice", "MixVertices { MixVertexID: 5 }", "[5, 5]"},
        {"dependent vertex names no vertex", "MixVertices { MixVertexID: 5 DependentVertices: [6] }", "[5]"},
        {"step names no vertex", "MixVertices { MixVertexID: 5 AbsoluteMVT: [6] }", "[5]"},
        {"step names no vertex", "MixVertices { MixVertexID: 5 MixVertexTransitions { TransitionVertices: [6] } }",
         "[5]"},
    };
    for (const auto& c : cases) {
        // Created anew for each case, so the count covers one refusal and not the sum over the
        // cases.
        ExpectLogError refused("Mix graph is not built");
        // The graph to be refused comes first and the burger graph second, so the checks show that
        // building goes on after a refusal.
        MixFixture fixture(
            std::string("MixGraphs { MixGraphID: 7 ") + c.vertices + "} MixGraphs {" + Testing::BurgerGraph() + "}",
            std::string("Products { ProductTypeID: 6 Containers { GraphID: 7 GraphEntryPointIDs: ") + c.entries +
                "} }" + Testing::BurgerEntries);
        EXPECT_EQ(refused.Count(), 1) << c.name;
        EXPECT_TRUE(LoggedField("reason", c.name)) << c.name;
        EXPECT_FALSE(fixture.built) << c.name;
        EXPECT_EQ(fixture.Graph(0).VertexCount(), 0) << c.name;
        // The empty graph keeps its place in the list. If it were removed, the burger graph would
        // move to index 0 and indexes would no longer follow the configuration.
        EXPECT_EQ(fixture.Graph(1).GraphIndex(), 1) << c.name;
        EXPECT_EQ(fixture.Graph(1).VertexCount(), 7) << c.name;
        // A refused graph holds nothing: a product of it simply has no place there.
        EXPECT_EQ(fixture.controller.GetGraphIndex(7u), 0) << c.name;
    }
}

TEST(MixGraph, ASecondGraphWithTheSameIdIsRefused) {
    ExpectLogError twice("Mix graph id given twice");
    MixFixture fixture(
        std::string("MixGraphs {") + Testing::BurgerGraph() + "} MixGraphs {" + Testing::BurgerGraph() + "}",
        Testing::BurgerEntries);
    EXPECT_EQ(twice.Count(), 1);
    EXPECT_FALSE(fixture.built);
    // The id keeps naming the first graph, which stays fully built. Only the second is left empty,
    // but that is enough for Init to report failure.
    EXPECT_EQ(fixture.controller.GetGraphIndex(1u), 0);
    EXPECT_EQ(fixture.Graph(0).VertexCount(), 7);
    EXPECT_EQ(fixture.Graph(1).VertexCount(), 0);
}

TEST(MixGraph, AMissingVertexIndexIsLoggedAndGivesNone) {
    auto fixture = Burger();
    ExpectLogError missing("Can't find vertex");
    // Valid indexes are 0 to 6, so 7 is the first one past the end. Both bad lookups are logged
    // separately.
    EXPECT_EQ(fixture.Graph().GetVertex(7), nullptr);
    EXPECT_EQ(fixture.Graph().GetVertex(-1), nullptr);
    // The count is read before the lookups by id below, whose message begins with the same words.
    EXPECT_EQ(missing.Count(), 2);
    ExpectLogError index("Can't find vertex index by vertexId");
    EXPECT_EQ(fixture.Graph().GetVertexIndex(42), -1);
    // Id 11 is a configured vertex but not an entry point, so it has no entry index. It is
    // reported with the same message as the unknown id 42.
    EXPECT_EQ(fixture.Graph().GetEntryVertexIndex(11), -1);
    EXPECT_EQ(index.Count(), 2);
}

}  // namespace
}  // namespace Zestory

#include <gtest/gtest.h>

#include "kitchen/devices/device_process_container.h"
#include "kitchen/mix_fixture.h"

namespace Zestory::Testing {
namespace {

using namespace SvConfigCommon;

// The burger graph (bits: bread 1, fried meat 2, cheese 4, fresh meat 8) and a second graph with
// two bread pieces (bits 1 and 2), so that a second bread has a vertex of its own there.
MixFixture TwoGraphs() {
    return MixFixture(std::string("MixGraphs {") + BurgerGraph() + "}" + R"(
        MixGraphs { MixGraphID: 2
          MixVertices { MixVertexID: 1 ProductTypeID: Bread AbsoluteMVT: [2] }
          MixVertices { MixVertexID: 2 ProductTypeID: Bread } })",
                      R"(Products { ProductTypeID: 1 Containers { GraphID: 1 GraphEntryPointIDs: [10] }
                                                Containers { GraphID: 2 GraphEntryPointIDs: [1] } }
                         Products { ProductTypeID: 3 Containers { GraphID: 1 GraphEntryPointIDs: [13] } })");
}

DeviceProcessContainer Process(const MixFixture& mix, const std::string& text) {
    return DeviceProcessContainer(*FromText<SvConfigGame::DeviceProcess>(text), TimerProcess, mix.controller.Graphs());
}

// The first product type is looked up like any other; a type past the last makes no buffer.
TEST(DeviceProcessContainer, LooksUpEveryProductTypeOfTheSchemaAndNoOther) {
    MixFixture mix("MixGraphs { MixGraphID: 1 MixVertices { MixVertexID: 1 } }", "");
    ASSERT_TRUE(mix.built);
    EXPECT_EQ(Process(mix, "InputProducts { ProductID: ProductNone }").inputBuffers, std::vector<std::uint64_t>{1});
    const std::string past = "InputProducts { ProductID: " + std::to_string(ProductTypeID_ARRAYSIZE) + " }";
    EXPECT_EQ(Process(mix, past).inputBuffers, std::vector<std::uint64_t>{0});
}

TEST(DeviceProcessContainer, TranslatesTheProcessIntoBuffersPerGraph) {
    MixFixture mix = TwoGraphs();
    ASSERT_TRUE(mix.built);
    const DeviceProcessContainer frying = Process(mix, R"(
        InputProducts { ProductID: Meat }
        AddedProduct { ProductID: Meat ProcessStages: [Fresh, Fried] }
        WaitingProducts { ProductID: Cheese })");
    EXPECT_EQ(frying.inputBuffers, (std::vector<std::uint64_t>{8, 0}));
    EXPECT_EQ(frying.addedBuffers, (std::vector<std::uint64_t>{10, 0}));
    EXPECT_EQ(frying.overBuffers, (std::vector<std::uint64_t>{0, 0}));
    EXPECT_TRUE(frying.HasWaitingProduct(4, 0));
    EXPECT_FALSE(frying.HasWaitingProduct(4, 1));
    EXPECT_FALSE(frying.HasWaitingProduct(4, 2));
    EXPECT_FALSE(frying.HasWaitingProduct(4, 7));

    // An empty stage list stands for Fresh; a stage a graph lacks empties that graph's buffer.
    EXPECT_EQ(Process(mix, "InputProducts { ProductID: Bread ProcessStages: [Fresh] }").inputBuffers,
              Process(mix, "InputProducts { ProductID: Bread }").inputBuffers);
    EXPECT_EQ(Process(mix, "InputProducts { ProductID: Bread ProcessStages: [Fresh, Sliced] }").inputBuffers,
              (std::vector<std::uint64_t>{0, 0}));
    EXPECT_EQ(Process(mix, "Timer: 1000").inputBuffers, (std::vector<std::uint64_t>{0, 0}));
}

// A second product of one type takes the second vertex of that product: where a graph has one
// bread only, two breads cannot be expressed.
TEST(DeviceProcessContainer, ASecondProductOfATypeTakesItsSecondVertex) {
    MixFixture mix = TwoGraphs();
    const DeviceProcessContainer twoBreads =
        Process(mix, "InputProducts { ProductID: Bread } InputProducts { ProductID: Bread }");
    EXPECT_EQ(twoBreads.inputBuffers, (std::vector<std::uint64_t>{0, 3}));
    // The configured vertex ids of the same pieces; -1 for one that the graph lacks.
    const SvConfigGame::MixGraph& breads = mix.controller.Graphs()[1]->Config();
    EXPECT_EQ(DeviceProcessContainer::GetVertexId(breads, Bread, Fresh, 1), 1);
    EXPECT_EQ(DeviceProcessContainer::GetVertexId(breads, Bread, Fresh, 2), 2);
    EXPECT_EQ(DeviceProcessContainer::GetVertexId(breads, Bread, Fresh, 3), -1);
    EXPECT_EQ(DeviceProcessContainer::GetVertexId(breads, Meat, Fried, 1), -1);
}

TEST(DeviceProcessContainer, OneOverrideSlotPerValue) {
    MixFixture mix = TwoGraphs();
    DeviceProcessContainer process = Process(mix, "Timer: 5000 TimerOver: 2000 ProductCostAddition: 3");
    process.timer.SetOverride(3000);
    EXPECT_EQ(process.timer.Value(), 3000);
    process.timer.SetOverride(4000);
    EXPECT_EQ(process.timer.Value(), 4000);
    process.timer.RemoveOverride();
    EXPECT_EQ(process.timer.Value(), 5000);
    EXPECT_EQ(process.timerOver.Value(), 2000);
    EXPECT_EQ(process.productCostAddition.Value(), 3u);
}

// Groups of one kind given twice make one list, the first group's processes first.
TEST(DeviceProcessContainer, GroupsOfOneKindJoinInConfigurationOrder) {
    MixFixture mix = TwoGraphs();
    const auto map = mix.controller.GetDeviceProcessContainers(*FromText<SvConfigGame::DeviceConfig>(R"(
        ProcessesAggregator { DeviceProcessID: TimerProcess Processes { Timer: 1 } }
        ProcessesAggregator { DeviceProcessID: AddingProcess Processes { Timer: 2 } }
        ProcessesAggregator { DeviceProcessID: TimerProcess Processes { Timer: 3 } })"));
    ASSERT_EQ(map.size(), 2u);
    const auto* timed = map.Find(TimerProcess);
    ASSERT_NE(timed, nullptr);
    ASSERT_EQ(timed->size(), 2u);
    EXPECT_EQ((*timed)[0].timer.Value(), 1);
    EXPECT_EQ((*timed)[1].timer.Value(), 3);
    EXPECT_EQ(map.begin()->first, TimerProcess);
}

}  // namespace
}  // namespace Zestory::Testing

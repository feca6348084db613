#pragma once
// Small mix configurations written in protobuf text, and a mix controller built from them.

#include <google/protobuf/text_format.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kitchen/mix/mix_controller.h"
#include "kitchen/mix/mix_router.h"

namespace Zestory::Testing {

template <class T>
std::shared_ptr<T> FromText(const std::string& text) {
    auto message = std::make_shared<T>();
    EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(text, message.get())) << text;
    return message;
}

// Bread, fried meat (which brings its fresh piece along) and cheese: the graph that the tests of
// numbering, edges and routing share. Bits 1, 2, 4, 8; vertices by index, with their buffers:
// 0 bread (1), 1 burger (11), 2 cheeseburger (15), 3 bread and cheese (5), 4 fresh meat (8),
// 5 fried meat (10), 6 fried meat and cheese (14).
inline std::string BurgerGraph(int graphId = 1) {
    return R"(
      MixGraphID: )" +
           std::to_string(graphId) + R"(
      MixVertices { MixVertexID: 10 ProductTypeID: Bread StageTypeID: Fresh AbsoluteMVT: [11, 12] }
      MixVertices { MixVertexID: 11 ProductTypeID: Meat StageTypeID: Fried DependentVertices: [13] AbsoluteMVT: [12] }
      MixVertices { MixVertexID: 12 ProductTypeID: Cheese StageTypeID: Fresh }
      MixVertices { MixVertexID: 13 ProductTypeID: Meat StageTypeID: Fresh AbsoluteMVT: [11] })";
}

inline const char* BurgerEntries = R"(
    Products { ProductTypeID: 1 Containers { GraphID: 1 GraphEntryPointIDs: [10] } }
    Products { ProductTypeID: 3 Containers { GraphID: 1 GraphEntryPointIDs: [13] } })";

inline const char* BurgerRecipe = R"(
    Recipes { RecipeTypeID: Burger Components { ProductTypeID: Bread Stages: Fresh }
                                   Components { ProductTypeID: Meat Stages: [Fresh, Fried] } })";

// A cooker that fries fresh meat (input buffer 8, added 2) with no over product.
inline const char* MeatCooker = R"(
    devices { ID: 1 DeviceTypeID: Cooker ProcessesAggregator { DeviceProcessID: TimerProcess
      Processes { Timer: 5000 InputProducts { ProductID: Meat } AddedProduct { ProductID: Meat ProcessStages: Fried } } } })";

struct MixFixture {
    MixFixture(const std::string& graphs, const std::string& entries, const std::string& recipes = "",
               const std::string& devices = "") {
        built = controller.Init(
            FromText<SvConfigGame::ConfigMixGraphs>(graphs), FromText<SvConfigGame::ConfigProductsGraphEntry>(entries),
            FromText<SvConfigGame::ConfigRecipes>(recipes), FromText<SvConfigGame::ConfigDevices>(devices));
    }

    const MixGraph& Graph(int index = 0) const { return *controller.Graphs().at(std::size_t(index)); }
    std::unique_ptr<MixRouter> Router(ProductTypeID product) const { return controller.TryCreateRouter(product); }

    MixController controller;
    bool built = false;
};

inline MixFixture Burger() {
    return MixFixture(std::string("MixGraphs {") + BurgerGraph() + "}", BurgerEntries, BurgerRecipe, MeatCooker);
}

}  // namespace Zestory::Testing

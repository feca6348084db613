/*
 * Times the routers that decide which products can be combined, once for a mix that succeeds and
 * once for one that is refused. Both benchmarks use a small kitchen whose mix graph, product
 * entries, recipe and device process are written as protobuf text. Routers come from the mix
 * controller by product type, move along the graph when a device process is applied, and are then
 * merged into one another.
 */
#include <benchmark/benchmark.h>
#include <google/protobuf/text_format.h>

#include <memory>
#include <string>

#include "kitchen/mix/mix_controller.h"
#include "kitchen/mix/mix_router.h"

namespace Zestory {
namespace {

// Parses protobuf text format into a new message of type T, in the shared pointer that the mix
// controller's Init is given here.
template <class T>
std::shared_ptr<T> FromText(const std::string& text) {
    auto message = std::make_shared<T>();
    google::protobuf::TextFormat::ParseFromString(text, message.get());
    return message;
}

// A bun that takes a fried patty and sliced toppings in any order.
struct BurgerKitchen {
    // Vertex 1, the bun, lists 3, 5 and 7 as what it takes. Raw meat is vertex 2, which is not
    // listed, while fried meat is vertex 3, which is: frying is what makes the patty fit. Salad
    // and tomato have vertices but no product entry; only types 1 and 3 have one, entering at
    // vertices 1 and 2.
    BurgerKitchen() {
        mix.Init(FromText<SvConfigGame::ConfigMixGraphs>(R"(MixGraphs { MixGraphID: 1
            MixVertices { MixVertexID: 1 ProductTypeID: Bread AbsoluteMVT: [3, 5, 7] }
            MixVertices { MixVertexID: 2 ProductTypeID: Meat AbsoluteMVT: 3 }
            MixVertices { MixVertexID: 3 ProductTypeID: Meat StageTypeID: Fried DependentVertices: 2
                          MixVertexTransitions { ContainsVertices: 1 TransitionVertices: [5, 7] } }
            MixVertices { MixVertexID: 5 ProductTypeID: Salad StageTypeID: Sliced DependentVertices: 6
                          MixVertexTransitions { ContainsVertices: 1 TransitionVertices: [3, 7] } }
            MixVertices { MixVertexID: 6 ProductTypeID: Salad AbsoluteMVT: 5 }
            MixVertices { MixVertexID: 7 ProductTypeID: Tomato StageTypeID: Sliced DependentVertices: 8
                          MixVertexTransitions { ContainsVertices: 1 TransitionVertices: [3, 5] } }
            MixVertices { MixVertexID: 8 ProductTypeID: Tomato AbsoluteMVT: 7 } })"),
                 FromText<SvConfigGame::ConfigProductsGraphEntry>(R"(
            Products { ProductTypeID: 1 Containers { GraphID: 1 GraphEntryPointIDs: [1] } }
            Products { ProductTypeID: 3 Containers { GraphID: 1 GraphEntryPointIDs: [2] } })"),
                 FromText<SvConfigGame::ConfigRecipes>(R"(
            Recipes { RecipeTypeID: Burger Components { ProductTypeID: Bread Stages: Fresh }
                                           Components { ProductTypeID: Meat Stages: [Fresh, Fried] } })"),
                 FromText<SvConfigGame::ConfigDevices>(R"(devices { ProcessesAggregator { DeviceProcessID: TimerProcess
            Processes { InputProducts { ProductID: Meat } AddedProduct { ProductID: Meat ProcessStages: Fried } } } })"));
        // The same frying process as in the device config above, turned into the containers a
        // router takes. Keep the two texts alike.
        processes = mix.GetDeviceProcessContainers(
            *FromText<SvConfigGame::DeviceConfig>(R"(ProcessesAggregator { DeviceProcessID: TimerProcess
            Processes { InputProducts { ProductID: Meat } AddedProduct { ProductID: Meat ProcessStages: Fried } } })"));
    }
    // Relies on the constructor having stored a TimerProcess entry. The reference points into
    // `processes`, so it is valid only while the kitchen lives.
    const DeviceProcessContainer& Frying() const { return processes.Find(SvConfigCommon::TimerProcess)->front(); }

    MixController mix;
    DeviceProcessMap processes;
};

// A bun and a patty are taken from their boxes, the patty is fried and goes into the bun, which
// becomes a burger. Making the two routers is most of it.
void MakeFryAndMergeIntoABun(benchmark::State& state) {
    BurgerKitchen kitchen;
    for (auto _ : state) {
        // Both routers are made anew in each iteration, because frying and merging change them.
        // Frying has to come before the merge, or this would measure the refusal below.
        auto bun = kitchen.mix.TryCreateRouter(SvConfigCommon::Bread);
        auto patty = kitchen.mix.TryCreateRouter(SvConfigCommon::Meat);
        patty->TrySwitchVertex(kitchen.Frying());
        bun->TryMerge(*patty);
        // Keeps the compiler from dropping work whose result is not otherwise used.
        benchmark::DoNotOptimize(bun->recipeTypeId);
    }
}
BENCHMARK(MakeFryAndMergeIntoABun);

// A refused use: nothing moves and nothing is allocated.
void RefuseAMixThatHasNoEdge(benchmark::State& state) {
    BurgerKitchen kitchen;
    // Made once, outside the loop: a refusal leaves both routers as they were, so each iteration
    // asks the same question.
    auto bun = kitchen.mix.TryCreateRouter(SvConfigCommon::Bread);
    auto rawPatty = kitchen.mix.TryCreateRouter(SvConfigCommon::Meat);
    for (auto _ : state) benchmark::DoNotOptimize(bun->TryMerge(*rawPatty));
}
BENCHMARK(RefuseAMixThatHasNoEdge);

}  // namespace
}  // namespace Zestory

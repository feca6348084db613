/*
 * Builds the products, wares, mix graphs and timers of one level from short text configs, without
 * real devices. ProductKitchen owns everything and wires the two controllers to a shared entity
 * manager, timers, loop and presenter. Tests create products through it, either fresh or at chosen
 * graph vertices, and fetch a device's process from the same config the mix uses. View requests
 * end up as lines in the presenter's call list, and TestKeeper stands in wherever something must
 * hold a product or ware. The config texts refer to each other by ID, so a change to a graph must
 * be matched in the entries.
 */
#pragma once
// A level's product and ware controllers over a small mix configuration, with a presenter that
// records what it is asked to show.

#include <memory>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/loop.h"
#include "configs/kitchen_content_configs.h"
#include "kitchen/kitchen_presenter.h"
#include "kitchen/products/product_controller.h"
#include "kitchen/wares/ware_controller.h"
#include "level/net/net_entity_manager.h"
#include "level/timers/timers_bucket.h"
#include "mix_fixture.h"

namespace Zestory::Testing {

// Graph 0: the burger graph, with cheese entering last (vertex 7). Graph 1: a sausage that is
// grilled (vertex 1, buffer 3) and then burns (vertex 2, buffer 7).
inline const char* SausageGraph = R"(MixGraphs { MixGraphID: 2
    MixVertices { MixVertexID: 1 ProductTypeID: Sausage AbsoluteMVT: [2] }
    MixVertices { MixVertexID: 2 ProductTypeID: Sausage StageTypeID: Grilled AbsoluteMVT: [3] }
    MixVertices { MixVertexID: 3 ProductTypeID: Sausage StageTypeID: Burned } })";

// Entry points are given as graph and vertex IDs, not as indexes counted from 0. Product 9 enters
// graph ID 2 at vertex ID 1, which is graph index 1, vertex index 0.
inline const char* KitchenEntries = R"(
    Products { ProductTypeID: 1 Containers { GraphID: 1 GraphEntryPointIDs: [10] } }
    Products { ProductTypeID: 3 Containers { GraphID: 1 GraphEntryPointIDs: [13] } }
    Products { ProductTypeID: 6 Containers { GraphID: 1 GraphEntryPointIDs: [12] } }
    Products { ProductTypeID: 9 Containers { GraphID: 2 GraphEntryPointIDs: [1] } })";

// The two recipes differ only by the cheese. Meat needs both of its stages listed, so unfried meat
// on bread matches neither, and no recipe covers the sausage.
inline const char* KitchenRecipes = R"(
    Recipes { RecipeTypeID: Burger Components { ProductTypeID: Bread Stages: Fresh }
                                   Components { ProductTypeID: Meat Stages: [Fresh, Fried] } }
    Recipes { RecipeTypeID: BurgerCheese Components { ProductTypeID: Bread Stages: Fresh }
                                         Components { ProductTypeID: Meat Stages: [Fresh, Fried] }
                                         Components { ProductTypeID: Cheese Stages: Fresh } })";

// Fries meat (8 -> 10); grills a sausage in 6 s (1 -> 3), adding 3 coins, then burns it after 4 s
// more (3 -> 7; the over result lists every stage of the burnt sausage).
inline const char* KitchenDevices = R"(
    devices { ID: 1 DeviceTypeID: Cooker ProcessesAggregator { DeviceProcessID: TimerProcess
      Processes { WareTypeID: DrippingPan Timer: 5000 InputProducts { ProductID: Meat }
                  AddedProduct { ProductID: Meat ProcessStages: Fried } } } }
    devices { ID: 2 DeviceTypeID: Oven ProcessesAggregator { DeviceProcessID: TimerProcess
      Processes { WareTypeID: GrillGrid Timer: 6000 TimerOver: 4000 ProductCostAddition: 3
                  InputProducts { ProductID: Sausage } AddedProduct { ProductID: Sausage ProcessStages: Grilled }
                  OverAddedProduct { ProductID: Sausage ProcessStages: [Fresh, Grilled, Burned] } } } })";

// Parsed by ProductKitchen::WareConfigs; a test that needs another ware type has to add it here.
inline const char* KitchenWares = R"(
    wares { id: DrippingPan template: "Pan" }
    wares { id: GrillGrid template: "Grill" }
    wares { id: Money template: "Money" }
    wares { id: WareIceCreamBowl template: "Bowl" })";

// Answers view requests from two flags, so a test can play an empty pool by clearing one. Requests
// not overridden here fall to the null presenter and leave no line.
class RecordingKitchenPresenter : public NullKitchenPresenter {
public:
    bool CreateProductView(const BaseProduct& product) override {
        return Record("product view", product.Uid(), productViews);
    }
    // The answer passed is dropped, as giving a view back has no result; the pool flags play no
    // part.
    void DestroyProductView(const BaseProduct& product) override { Record("product view back", product.Uid(), true); }
    // The two texts let a test tell whether the check mark was asked to move along with the view.
    bool ReplaceProductView(const BaseProduct& product, bool moveCheckMark) override {
        return Record(moveCheckMark ? "product view swapped with mark" : "product view swapped", product.Uid(),
                      productViews);
    }
    // The line tells only whether a keeper was given, not which one.
    bool CreateWareView(const BaseWare& ware, const IWareKeeper* keeper) override {
        return Record(keeper ? "ware view for keeper" : "ware view", ware.Uid(), wareViews);
    }
    // With a keeper the view is noted as parked, without one as given back; ReleaseUnusedWareViews
    // then notes the return of parked views.
    void DestroyWareView(const BaseWare& ware, const IWareKeeper* keeper) override {
        Record(keeper ? "ware view parked" : "ware view back", ware.Uid(), true);
    }
    bool ReplaceWareView(const BaseWare& ware) override { return Record("ware view swapped", ware.Uid(), wareViews); }
    void ReleaseUnusedWareViews() override { calls.push_back("parked views back"); }

    // What the pools have.
    bool productViews = true;
    // Read at each request, so a test may change it midway; it governs both creating and swapping
    // ware views.
    bool wareViews = true;
    // Kept in call order and never cleared here, so lines from a test's set-up stay in front
    // unless the test removes them.
    std::vector<std::string> calls;

private:
    // Writes the line before answering, so a refused request is recorded too. Creating a view for
    // product 12 gives "product view 12" whichever way the flag stands.
    bool Record(const std::string& what, std::int32_t uid, bool answer) {
        calls.push_back(what + " " + std::to_string(uid));
        return answer;
    }
};

// Products and wares of one level. Character 1 pays 10 for bread and meat and 15 for cheese.
struct ProductKitchen {
    // Members are built in the order they are declared, not the order written here: wares comes
    // before products, which takes it as an argument.
    explicit ProductKitchen(double k1Merge = 0.1, CharactersProductsCosts costs = {{1,
                                                                                    {{SvConfigCommon::Bread, 10},
                                                                                     {SvConfigCommon::Meat, 10},
                                                                                     {SvConfigCommon::Cheese, 15}}}})
        : wares(WareConfigs(), entities, timers, loop, presenter),
          products(mix.controller, entities, timers, loop, presenter, wares, Coefficients(k1Merge), std::move(costs)) {
        // Gives every timer type a logic object, so that no type is left without one whichever
        // timer a test starts.
        for (auto type : Timers::AllTimerTypes)
            timers.SetTimerLogic(type, std::make_unique<Timers::AbstractTimerLogic>());
    }

    // Called while wares is being built, so it may touch only members declared before it. It
    // returns the member itself, which lives on in the fixture.
    const Configs::WareConfigEntity& WareConfigs() {
        wareConfigs.UpdateConfig(FromText<SvConfigGame::ConfigWares>(KitchenWares));
        return wareConfigs;
    }

    // Static because it runs in the initializer list and needs no member. Only the merge
    // coefficient is set; the others keep their protobuf defaults.
    static SvConfigGame::KitchensProductsCosts::CostCoefficientsConfig Coefficients(double k1Merge) {
        SvConfigGame::KitchensProductsCosts::CostCoefficientsConfig coefficients;
        coefficients.set_k1merge(k1Merge);
        return coefficients;
    }

    // Uses EXPECT because ASSERT returns without a value and so cannot stand in a function that
    // returns a reference.
    BaseProduct& Make(ProductTypeID type, std::uint32_t cost = 0) {
        BaseProduct* product = products.CreateProduct(type, cost, INetEntity::NoUid);
        EXPECT_NE(product, nullptr);
        return *product;
    }
    // A product placed by the server at these vertices of that graph.
    BaseProduct& At(ProductTypeID type, int graph, const std::string& indexes) {
        // The indexes are pasted in as protobuf text, a bracketed list or a single number.
        // At(Sausage, 1, "[1]") yields "MixRouter { GraphIndex: 1 VertexIndexes: [1] }", the
        // grilled sausage.
        auto histories = FromText<SvMessages::KeeperContent>("MixRouter { GraphIndex: " + std::to_string(graph) +
                                                             " VertexIndexes: " + indexes + " }");
        BaseProduct* product = products.CreateProduct(type, 0, INetEntity::NoUid, &histories->mixrouter());
        EXPECT_NE(product, nullptr);
        return *product;
    }
    // The argument is a position in KitchenDevices, not a device ID: 0 is the cooker and 1 the
    // oven. Each call builds a new process map and stores it in the fixture, so the returned
    // reference outlives the call. Holding the maps by pointer keeps earlier references valid when
    // the vector grows.
    const DeviceProcessContainer& Process(int device) {
        auto& list = processes.emplace_back(std::make_unique<DeviceProcessMap>(
            mix.controller.GetDeviceProcessContainers(devicesConfig->devices(device))));
        // Each configured device has a single timer process, so the first container is the one
        // wanted.
        return list->Find(SvConfigCommon::TimerProcess)->front();
    }

    // The order of these members matters: the loop takes the clock, and the controllers take the
    // entities, timers, loop and presenter, so those must exist first. Destruction runs in
    // reverse, so the controllers go before what they refer to.
    SteppedClock clock;
    Loop loop{clock, 7};
    NetEntityManager entities;
    Timers::TimersBucket timers;
    RecordingKitchenPresenter presenter;
    std::shared_ptr<SvConfigGame::ConfigDevices> devicesConfig = FromText<SvConfigGame::ConfigDevices>(KitchenDevices);
    // Joins the graphs into one text. The burger graph needs its wrapper added, while the sausage
    // graph brings its own; their order makes them graph index 0 and 1.
    MixFixture mix{std::string("MixGraphs {") + BurgerGraph() + "}" + SausageGraph, KitchenEntries, KitchenRecipes,
                   KitchenDevices};
    // Must stay above wares, whose initializer fills this config and passes it on.
    Configs::WareConfigEntity wareConfigs;
    WareController wares;
    ProductController products;
    std::vector<std::unique_ptr<DeviceProcessMap>> processes;
};

// A device stand-in: a registered keeper of one product and one ware.
class TestKeeper : public INetEntity, public ISuperKeeper {
public:
    BaseProduct* Product() const override { return product.Get(); }
    // Only stores the product; unlike SetWare, it does not make the product point back at this
    // keeper.
    void SetProduct(BaseProduct* value) override { product = Ref<BaseProduct>(value); }
    BaseWare* Ware() const override { return ware.Get(); }
    // Null empties the keeper. A ware that is set is also told that this keeper is its device, so
    // both directions agree.
    void SetWare(BaseWare* value) override {
        ware = Ref<BaseWare>(value);
        if (value) value->SetDevice(this);
    }
    std::string ToString() const override { return "keeper"; }

private:
    Ref<BaseProduct> product;
    Ref<BaseWare> ware;
};

}  // namespace Zestory::Testing

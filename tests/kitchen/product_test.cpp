/*
 * Checks products on their own and the small value types that describe them. A product has a place
 * in the mix graphs and progress values; TrySwitchVertex applies a process to the place, sets the
 * progress and says which kind comes next, and listeners hear of it through events. The tests act
 * on a product and read both its state and what its events told. The last ones cover a bowl stack
 * that stands outside the graphs, and how compositions and states compare, print and hash.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kitchen/products/base_product.h"
#include "kitchen/products/product_composition.h"
#include "kitchen_fixture.h"
#include "support/log_guard.h"

namespace Zestory {
namespace {

using Testing::ExpectLogError;
using Testing::FromText;
using Testing::ProductKitchen;

constexpr int Cooker = 0;
constexpr int Oven = 1;

TEST(Product, ProgressEventsFollowTheSilenceFlagButOverProgressAlwaysTells) {
    ProductKitchen kitchen;
    BaseProduct& meat = kitchen.Make(SvConfigCommon::Meat);
    std::vector<float> told;
    meat.ProgressEvent.Add(kitchen.products, [&](ProgressType, float value) { told.push_back(value); });
    meat.SetProgress(0.5f);
    // Setting the value it already has tells nothing, and 7 is cut to 1, so three calls give two
    // entries.
    meat.SetProgress(0.5f);
    meat.SetProgress(7.0f);
    EXPECT_EQ(told, (std::vector<float>{0.5f, 1.0f}));
    // Silence holds back the event, not the value: 0.25 is stored and no entry is added. Over
    // progress is told regardless, even twice with the same 0.
    kitchen.products.keepSilence = true;
    meat.SetProgress(0.25f);
    EXPECT_EQ(meat.Progress(), 0.25f);
    meat.SetOverProgress(0.0f);
    meat.SetOverProgress(0.0f);
    EXPECT_EQ(told, (std::vector<float>{0.5f, 1.0f, 0.0f, 0.0f}));
}

TEST(Product, StandsAgainstAProcessAsRawCookedOrBurnt) {
    ProductKitchen kitchen;
    const DeviceProcessContainer& grilling = kitchen.Process(Oven);
    struct Case {
        const char* vertex;
        bool swappable, ended, over, overcooked;
    };
    // Vertexes of graph 1. Swappable stays true for a burnt sausage, so it does not promise that a
    // switch will succeed: in the next test an overcooked one refuses the same process.
    const std::vector<Case> cases{
        {"[0]", true, false, false, false},  // raw
        {"[1]", true, true, false, false},   // grilled
        {"[2]", true, true, true, true},     // burnt
    };
    for (const auto& c : cases) {
        BaseProduct& sausage = kitchen.At(SvConfigCommon::Sausage, 1, c.vertex);
        EXPECT_EQ(sausage.IsSwappable(grilling), c.swappable) << c.vertex;
        EXPECT_EQ(sausage.IsProcessEnd(grilling), c.ended) << c.vertex;
        EXPECT_EQ(sausage.IsProcessOver(grilling), c.over) << c.vertex;
        EXPECT_EQ(sausage.HasOvercooked(), c.overcooked) << c.vertex;
    }
    // A process without input in the product's graphs never takes it.
    BaseProduct& meat = kitchen.Make(SvConfigCommon::Meat);
    EXPECT_FALSE(meat.IsSwappable(grilling));
    EXPECT_FALSE(meat.IsProcessEnd(grilling));
    // The same meat fits the other process, so the refusals above come from the pairing and not
    // from the product.
    EXPECT_TRUE(meat.IsSwappable(kitchen.Process(Cooker)));
    EXPECT_TRUE(meat.IsSimple());
    EXPECT_EQ(meat.GetRecipe(), SvConfigCommon::RecipeNone);
}

TEST(Product, CookingSetsProgressAndThenTheOverCookTimer) {
    ProductKitchen kitchen;
    const DeviceProcessContainer& grilling = kitchen.Process(Oven);
    BaseProduct& sausage = kitchen.Make(SvConfigCommon::Sausage);
    std::vector<ProgressType> types;
    sausage.ProgressTypeChangedEvent.Add(kitchen.products, [&](ProgressType type) { types.push_back(type); });
    // The first switch fills the progress without any SetProgress call and announces TimerOver
    // once, as burning is what can still follow. The second adds a bit to the grilled 3 and makes
    // the burnt 7.
    ASSERT_TRUE(sausage.TrySwitchVertex(grilling));
    EXPECT_EQ(sausage.Vertex()->buffer, 3u);
    EXPECT_EQ(sausage.Progress(), 1.0f);
    EXPECT_EQ(types, (std::vector<ProgressType>{ProgressType::TimerOver}));
    ASSERT_TRUE(sausage.TrySwitchVertex(grilling));
    EXPECT_EQ(sausage.Vertex()->buffer, 7u);
    EXPECT_TRUE(sausage.HasOvercooked());
    EXPECT_FALSE(sausage.TrySwitchVertex(grilling));
}

TEST(Product, APattyEndsEveryStepFullButASausageKeepsItsProgress) {
    // A process that takes bread and, failing to add fresh meat, adds cheese as its over result.
    ProductKitchen kitchen;
    auto devices = FromText<SvConfigGame::DeviceConfig>(R"(ProcessesAggregator { DeviceProcessID: TimerProcess
        Processes { InputProducts { ProductID: Bread } AddedProduct { ProductID: Meat }
                    OverAddedProduct { ProductID: Cheese } } })");
    const auto processes = kitchen.mix.controller.GetDeviceProcessContainers(*devices);
    const DeviceProcessContainer& odd = processes.Find(SvConfigCommon::TimerProcess)->front();
    // Both types are put on vertex 0 of graph 0, the bread's, so the graph work is the same and a
    // difference comes from the kind of product. The over result applies: bread 1 joined with
    // cheese 4 is 5.
    for (auto [type, progress] : {std::pair{SvConfigCommon::Meat, 1.0f}, std::pair{SvConfigCommon::Sausage, 0.25f}}) {
        BaseProduct& product = kitchen.At(type, 0, "[0]");
        product.SetProgress(0.25f);
        ASSERT_TRUE(product.TrySwitchVertex(odd)) << type;
        EXPECT_EQ(product.Vertex()->buffer, 5u) << type;
        EXPECT_EQ(product.OverCookProgress(), 1.0f) << type;
        // Here the kinds part: meat is set to full, while the sausage keeps the 0.25 it had before
        // the switch.
        EXPECT_EQ(product.Progress(), progress) << type;
        EXPECT_EQ(product.GetProgressType(), ProgressType::None) << type;
    }
}

TEST(Product, TellsItsKindsValuesAndText) {
    ProductKitchen kitchen;
    auto params = FromText<SvMessages::SpecificParams>("product { Count: 3 CostAdditions: 9 Taps: 2 }");
    BaseProduct& cheese = kitchen.Make(SvConfigCommon::Cheese);
    kitchen.products.SetProductSpecificParams(cheese, *params);
    EXPECT_EQ(cheese.tapsCount, 2);
    EXPECT_EQ(cheese.costAdditions, 9u);

    ExpectLogError noEntry("Don't find product entry by IceCreamDirtyBowl");
    BaseProduct* dirty = kitchen.products.CreateProduct(SvConfigCommon::IceCreamDirtyBowl, 0, 40);
    // Bowls are in no graph of this kitchen.
    EXPECT_EQ(dirty, nullptr);

    BaseProduct& meat = kitchen.At(SvConfigCommon::Meat, 0, "[5]");
    EXPECT_EQ(meat.ToString(),
              "prod: (Meat Fried)->(Meat Fresh)-> | , uid: " + std::to_string(meat.Uid()) + "_ProgressOver_0");

    // A stack of dirty bowls tells its view each count it is given, from a server's state too, until
    // it is released; with no router it names no pieces.
    const std::unique_ptr<BaseProduct> made = MakeProduct(SvConfigCommon::IceCreamDirtyBowl);
    // MakeProduct builds the object by its kind and needs no graph entry, so it succeeds where
    // CreateProduct gave null. The cast pointer owns nothing; made does.
    auto* stack = dynamic_cast<IceCreamDirtyBowlProduct*>(made.get());
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->ToString(), "prod: , uid: " + std::to_string(stack->Uid()));
    EXPECT_FALSE(meat.TryMixProduct(*stack)) << "nothing mixes with a product outside every graph";
    EXPECT_FALSE(stack->TryMixProduct(meat));
    Trackable view;
    std::vector<std::uint32_t> counts;
    stack->ProductCountEvent.Add(view, [&counts](std::uint32_t n) { counts.push_back(n); });
    stack->VisibleEvent.Add(view, [](auto&&...) {});
    stack->SetCount(4);
    // The params hold Count 3, which replaces the 4 instead of adding to it, so the stack ends at
    // 3 and not at 7.
    stack->SetSpecificParams(*params);
    EXPECT_EQ(counts, (std::vector<std::uint32_t>{4, 3}));
    EXPECT_EQ(stack->Count(), 3u);
    // Release drops the listeners but does not free the stack, which made still owns, so it can be
    // read afterwards.
    stack->Release();
    EXPECT_EQ(stack->ProductCountEvent.Count(), 0u);
    EXPECT_EQ(stack->VisibleEvent.Count(), 0u) << "nor any listener of a product's";
}

TEST(ProductComposition, MatchesAListWithoutCaringForOrderOrUse) {
    auto recipe = FromText<SvConfigGame::Recipe>(R"(
        Components { ProductTypeID: Meat Stages: [Fried, Fresh] } Components { ProductTypeID: Bread Stages: Fresh })");
    ProductComposition composition(recipe->components());
    EXPECT_TRUE(composition.IsSame(recipe->components()));
    composition.products[0].stageTypeIds = {SvConfigCommon::Fresh, SvConfigCommon::Fried};
    EXPECT_TRUE(composition.IsSame(recipe->components()));
    // Both containers may match the same entry.
    composition.products[1] = composition.products[0];
    // Meat twice now stands against meat and bread. It still matches, as the sizes are equal and
    // each container finds an entry; the bread entry left without a partner does not count.
    EXPECT_TRUE(composition.IsSame(recipe->components()));
    composition.products.pop_back();
    EXPECT_FALSE(composition.IsSame(recipe->components()));
    EXPECT_EQ(composition.ToString(), "( (Meat: [ Fresh Fried]))");

    const ProductState fried{SvConfigCommon::Meat, {SvConfigCommon::Fresh, SvConfigCommon::Fried}};
    EXPECT_EQ(fried, (ProductState{SvConfigCommon::Meat, {SvConfigCommon::Fresh, SvConfigCommon::Fried}}));
    // Unlike IsSame above, states compare their stages in order, so Fresh then Fried differs from
    // Fried then Fresh.
    EXPECT_NE(fried, (ProductState{SvConfigCommon::Meat, {SvConfigCommon::Fried, SvConfigCommon::Fresh}}));
    EXPECT_EQ(fried.ToString(), "Meat(+Fresh+Fried)");
    // Equal states hash alike; a state's type and its stages each spread the hash.
    const ProductState fresh{SvConfigCommon::Meat, {SvConfigCommon::Fresh}};
    EXPECT_EQ(fried.Hash(),
              (ProductState{SvConfigCommon::Meat, {SvConfigCommon::Fresh, SvConfigCommon::Fried}}).Hash());
    // Different states may share a hash in general; these pairs differ in stages or in type, so a
    // hash that left out either would be caught.
    EXPECT_NE(fried.Hash(), fresh.Hash());
    EXPECT_NE(fresh.Hash(), (ProductState{SvConfigCommon::Bread, {SvConfigCommon::Fresh}}).Hash());
}

}  // namespace
}  // namespace Zestory

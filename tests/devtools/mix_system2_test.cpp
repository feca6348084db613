// The count-based mix model of the developers' mix-system stand.

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "devtools/mix_system2/mix_system.h"
#include "support/log_guard.h"

namespace Zestory {
namespace {

using namespace MixSystem2;
using config_common::BreadHotdog;
using config_common::Cheese;
using config_common::Fresh;
using config_common::Sausage;
using config_common::Sliced;

enum Vertex : std::uint32_t {
    FreshCheese = 1,
    SlicedCheese = 2,
    Bun = 3,
    CheeseBun = 4,
    FreshSausage = 5,
    SausageBun = 6
};

config_game::ConfigMixSystem Config() {
    config_game::ConfigMixSystem config;
    const auto dish = [&](std::uint32_t vertex, const std::vector<std::pair<ProductTypeID, StageTypeID>>& ingredients,
                          config_common::RecipeTypeID recipe = config_common::RecipeNone) {
        auto* d = config.add_dishes();
        d->set_vertexid(vertex);
        d->set_recipetypeid(recipe);
        for (auto [type, stage] : ingredients) {
            auto* i = d->add_ingredients();
            i->set_producttypeid(type);
            i->set_stage(stage);
        }
    };
    dish(FreshCheese, {{Cheese, Fresh}});
    dish(SlicedCheese, {{Cheese, Sliced}});
    dish(Bun, {{BreadHotdog, Fresh}});
    dish(CheeseBun, {{Cheese, Sliced}, {BreadHotdog, Fresh}}, config_common::BurgerCheese);
    dish(FreshSausage, {{Sausage, Fresh}});
    dish(SausageBun, {{Sausage, Fresh}, {BreadHotdog, Fresh}});
    auto* forbidden = config.add_forbiddenedges();
    forbidden->add_vertexids(SausageBun);
    forbidden->add_vertexids(FreshSausage);
    forbidden = config.add_forbiddenedges();
    forbidden->add_vertexids(Bun);
    forbidden->add_vertexids(FreshSausage);
    return config;
}

TEST(MixSystem2, NamesAProductByItsCountsInText) {
    MixSystem mix(Config());
    const auto cheeseBun = mix.CreateProduct(CheeseBun);
    ASSERT_TRUE(cheeseBun);
    EXPECT_EQ(cheeseBun->Hash.IngredientsHash, "00000010100000000000000000");
    // One sliced cheese passed through Fresh first.
    EXPECT_EQ(cheeseBun->Hash.StagesHash, "6:1010000;8:1000000");
    EXPECT_EQ(cheeseBun->Hash.ToString(),
              "ProductHash (IngredientsHash: 00000010100000000000000000, StagesHash: 6:1010000;8:1000000)");
    EXPECT_EQ(Product().Ingredients, std::vector<std::uint8_t>(cheeseBun->Ingredients.size(), 0))
        << "an empty product counts nothing";
    // The first type is named as any other.
    EXPECT_EQ(ProductHash({1, 0, 2}, {{ProductTypeID(0), {1, 0}}, {ProductTypeID(2), {0, 2}}}).StagesHash, "0:10;2:02");
    EXPECT_FALSE(mix.CreateProduct(99));
    // The single fresh dish of a type is the registry's own, not a copy.
    EXPECT_EQ(mix.CreateProduct(Cheese), mix.CreateProduct(Cheese));
    EXPECT_EQ(mix.CreateProduct(Cheese)->VertexId, FreshCheese);
    EXPECT_EQ(mix.CreateProduct(config_common::Tomato), nullptr);
    // A composition is found by its hash; one that no dish has is not.
    Product found;
    ASSERT_TRUE(mix.TryCreateProduct(cheeseBun->Hash, found));
    EXPECT_EQ(found.VertexId, CheeseBun);
    EXPECT_EQ(found.Ingredients, cheeseBun->Ingredients);
    EXPECT_FALSE(mix.TryCreateProduct(Product().Hash, found));
}

// Mixing adds the counts of every slot, the first one too, and the stage counts of each type:
// those of a type both hold are added, those of a type only the other holds are taken over.
TEST(MixSystem2, MixingAddsEveryCount) {
    Product a, b;
    a.Ingredients.front() = 1;
    a.Ingredients.back() = 2;
    b.Ingredients.front() = 3;
    b.Ingredients.back() = 4;
    a.StagesMap[Cheese] = {1, 0, 2};
    b.StagesMap[Cheese] = {0, 1, 1};
    b.StagesMap[BreadHotdog] = {1, 0, 0};
    MixSystem::MixProduct(a, b);
    EXPECT_EQ(a.Ingredients.front(), 4);
    EXPECT_EQ(a.Ingredients.back(), 6);
    EXPECT_EQ(a.StagesMap,
              (std::map<ProductTypeID, std::vector<std::uint8_t>>{{Cheese, {1, 1, 3}}, {BreadHotdog, {1, 0, 0}}}));
}

// A dish's units each count at their stage, and a unit that reached a later stage counts as once
// fresh only when it is the first of its type: fresh units before it keep their own count.
TEST(MixSystem2, ADishCountsEachUnitAtItsStage) {
    const auto made = [](const std::vector<StageTypeID>& stages) {
        config_game::ConfigMixSystem::Dish dish;
        for (StageTypeID stage : stages) {
            auto* ingredient = dish.add_ingredients();
            ingredient->set_producttypeid(Cheese);
            ingredient->set_stage(stage);
        }
        return Product(dish).Hash.StagesHash;
    };
    EXPECT_EQ(made({Fresh, Fresh, Sliced}), "6:2010000");
    EXPECT_EQ(made({Sliced, Fresh}), "6:2010000");
    EXPECT_EQ(made({Sliced, Sliced}), "6:1020000");
    EXPECT_EQ(made({Fresh}), "6:1000000");
}

// Two dishes of one composition: the first one is the dish that composition makes, and the
// second is told of.
TEST(MixSystem2, OfTwoDishesOfOneCompositionTheFirstCounts) {
    config_game::ConfigMixSystem config = Config();
    auto* twin = config.add_dishes();
    twin->set_vertexid(77);
    auto* cheese = twin->add_ingredients();
    cheese->set_producttypeid(Cheese);
    cheese->set_stage(Sliced);
    const MixSystem mix(config);
    EXPECT_TRUE(Testing::LogContains("vertex 77 is ignored"));
    Product found;
    ASSERT_TRUE(mix.TryCreateProduct(mix.CreateProduct(SlicedCheese)->Hash, found));
    EXPECT_EQ(found.VertexId, SlicedCheese);
    ASSERT_TRUE(mix.CreateProduct(77)) << "still a dish by its own vertex id";
}

TEST(MixSystem2, SlicesOnceThenMixesAndCachesTheEdgeBothWays) {
    MixSystem mix(Config());
    Product cheese = *mix.CreateProduct(Cheese);
    ASSERT_TRUE(mix.TryAddStage(cheese, Cheese, Sliced));
    EXPECT_EQ(cheese.VertexId, SlicedCheese);
    EXPECT_EQ(mix.CreateProduct(Cheese)->VertexId, FreshCheese);  // the sample is untouched

    EXPECT_FALSE(mix.TryAddStage(cheese, Cheese, Sliced));
    EXPECT_TRUE(Testing::LogContains("stagesCount >= productIngredientCount"));
    EXPECT_FALSE(mix.TryAddStage(cheese, Sausage, Sliced));
    EXPECT_TRUE(Testing::LogContains("productIngredientCount == 0"));

    const Product bun = *mix.CreateProduct(BreadHotdog);
    ASSERT_TRUE(mix.TryMix(cheese, bun));
    EXPECT_EQ(cheese.VertexId, CheeseBun);
    EXPECT_EQ(cheese.RecipeTypeId, config_common::BurgerCheese) << "the dish's recipe comes with it";
    EXPECT_EQ(mix.AllowedEdgeCount(), 1u);
    // The same pair the other way round answers from the cache.
    Product bunFirst = bun;
    ASSERT_TRUE(mix.TryMix(bunFirst, *mix.CreateProduct(SlicedCheese)));
    EXPECT_EQ(bunFirst.VertexId, CheeseBun);
    EXPECT_EQ(bunFirst.RecipeTypeId, config_common::BurgerCheese);
    EXPECT_EQ(bunFirst.Hash, cheese.Hash);
    EXPECT_EQ(bunFirst.Ingredients, cheese.Ingredients) << "the cached mix still adds the counts";
    EXPECT_EQ(bunFirst.StagesMap, cheese.StagesMap);
    EXPECT_EQ(mix.AllowedEdgeCount(), 1u);

    // A stage that makes no dish of the configuration is refused and leaves the product as it was.
    Product sausage = *mix.CreateProduct(Sausage);
    EXPECT_FALSE(mix.TryAddStage(sausage, Sausage, Sliced));
    EXPECT_TRUE(Testing::LogContains("hashToProductMap.TryGetValue(hash, out var sampleProduct) == false"));
    EXPECT_EQ(sausage.VertexId, FreshSausage);
    EXPECT_EQ(sausage.Hash, mix.CreateProduct(Sausage)->Hash);
}

TEST(MixSystem2, AnUnknownMixIsCachedAsForbiddenAndConfiguredEdgesBlockMixAndStage) {
    MixSystem mix(Config());
    const std::size_t configured = mix.ForbiddenEdgeCount();
    Product cheese = *mix.CreateProduct(Cheese);
    const Product before = cheese;
    EXPECT_FALSE(mix.TryMix(cheese, *mix.CreateProduct(Sausage)));
    EXPECT_EQ(cheese.Hash, before.Hash);
    EXPECT_EQ(cheese.Ingredients, before.Ingredients);
    EXPECT_EQ(mix.ForbiddenEdgeCount(), configured + 1);
    EXPECT_FALSE(mix.TryMix(cheese, *mix.CreateProduct(Sausage)));
    EXPECT_EQ(mix.ForbiddenEdgeCount(), configured + 1);

    // Bun + sausage would make the sausage bun, but that edge is configured as forbidden.
    Product bun = *mix.CreateProduct(BreadHotdog);
    EXPECT_FALSE(mix.TryMix(bun, *mix.CreateProduct(Sausage)));
    EXPECT_EQ(bun.VertexId, Bun);

    // A stage whose result lies across a forbidden edge is refused too.
    config_game::ConfigMixSystem config = Config();
    auto* noSlicing = config.add_forbiddenedges();
    noSlicing->add_vertexids(SlicedCheese);
    noSlicing->add_vertexids(FreshCheese);
    MixSystem strict(config);
    Product uncut = *strict.CreateProduct(Cheese);
    EXPECT_FALSE(strict.TryAddStage(uncut, Cheese, Sliced));
    EXPECT_TRUE(Testing::LogContains("forbiddenEdges.ContainsKey(edgeHash)"));
    EXPECT_EQ(uncut.VertexId, FreshCheese);

    // A forbidden edge of one vertex id is told of and left out.
    config = Config();
    config.add_forbiddenedges()->add_vertexids(Bun);
    EXPECT_EQ(MixSystem(config).ForbiddenEdgeCount(), configured);
    EXPECT_TRUE(Testing::LogContains("a forbidden edge needs two vertex ids"));

    // A second dish of a vertex id already taken is told of, and the first keeps the id.
    config = Config();
    auto* twin = config.add_dishes();
    twin->set_vertexid(Bun);
    auto* sausage = twin->add_ingredients();
    sausage->set_producttypeid(Sausage);
    sausage->set_stage(Sliced);
    MixSystem twins(config);
    EXPECT_TRUE(Testing::LogContains("two dishes share the vertex id " + std::to_string(Bun)));
    ASSERT_TRUE(twins.CreateProduct(Bun));
    EXPECT_EQ(twins.CreateProduct(Bun)->Ingredients, twins.CreateProduct(BreadHotdog)->Ingredients);
}

// The configuration's enums are open: an ingredient of a type or stage past either end is left
// out of the dish, and a stage past the end is added to no product.
TEST(MixSystem2, AnIngredientOfAnUnknownTypeOrStageIsLeftOut) {
    const auto stages = StageTypeID(MixSystem::AllStageTypeIds().size());
    const auto types = ProductTypeID(MixSystem::AllProductTypeIds().size());
    config_game::ConfigMixSystem::Dish dish;
    dish.set_vertexid(Bun);
    const std::pair<ProductTypeID, StageTypeID> ingredients[] = {
        {Cheese, stages}, {Cheese, StageTypeID(-1)}, {types, Fresh}, {ProductTypeID(-1), Fresh}, {BreadHotdog, Fresh}};
    for (const auto& [type, stage] : ingredients) {
        auto* ingredient = dish.add_ingredients();
        ingredient->set_producttypeid(type);
        ingredient->set_stage(stage);
    }
    Product bun(dish);
    EXPECT_EQ(bun.Hash.IngredientsHash, "00000000100000000000000000");
    EXPECT_EQ(bun.Hash.StagesHash, "8:1000000");
    const MixSystem mix(Config());
    EXPECT_FALSE(mix.TryAddStage(bun, BreadHotdog, stages));
    EXPECT_FALSE(mix.TryAddStage(bun, types, Fresh));
    EXPECT_EQ(bun.Hash.StagesHash, "8:1000000");
}

TEST(MixSystem2, EdgeHashIsAnUnorderedPair) {
    const EdgeHash a(3, 9), b(9, 3);
    EXPECT_TRUE(EdgeHashEqualityComparer()(a, b));
    EXPECT_EQ(EdgeHashEqualityComparer()(a), EdgeHashEqualityComparer()(b));
    EXPECT_EQ(EdgeHashEqualityComparer()(a), std::size_t(9 * 1000 + 3 * 10000));
    EXPECT_EQ(a.ToString(), "EdgeHash (MaxVertex: 9, MinVertex: 3)");
}

}  // namespace
}  // namespace Zestory

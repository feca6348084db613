#pragma once
// The dishes that customers order, tied to mix buffers: for every recipe and every graph, the
// vertex whose composition is that recipe. It answers both ways (what a buffer has become, and
// what buffer an order needs) and keeps each recipe's component product types for the price.
// Built once after the graphs; read-only afterwards.

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "common/game_config/config_enums.pb.h"
#include "config/game_config/config_recipes.pb.h"
#include "kitchen/mix/mix_graph.h"
#include "schema/config_namespaces.h"

namespace Zestory {

using RecipeTypeID = SvConfigCommon::RecipeTypeID;

class CachedRecipes {
public:
    // `gameRecipes` lists Fresh in every component's stages (the recipes entity completes them).
    CachedRecipes(const SvConfigGame::ConfigRecipes& gameRecipes, const std::vector<std::unique_ptr<MixGraph>>& graphs);

    // The recipe of that buffer in that graph, or RecipeNone.
    RecipeTypeID GetRecipesTypeId(int graphIndex, std::uint64_t buffer) const;
    // The recipe's buffer in that graph, or 0.
    std::uint64_t GetRecipeBuffer(RecipeTypeID recipe, int graphIndex) const;
    // The first vertex, by index, whose pieces the components make up; 0 when none does.
    static std::uint64_t GetRecipeBuffer(
        const google::protobuf::RepeatedPtrField<SvConfigGame::ProductStages>& components, const MixGraph& graph);
    // The stage entries of the components, a component without stages counting one.
    static int GetStagesCount(const google::protobuf::RepeatedPtrField<SvConfigGame::ProductStages>& components);
    // The component product types of the recipe, one per component; empty for RecipeNone and
    // for a recipe the configuration lacks.
    const std::vector<ProductTypeID>& GetComponents(RecipeTypeID recipe) const;
    // The last graph in which the recipe was found; 0, logged, when none holds it.
    int GetGraphIndex(RecipeTypeID recipe) const;

private:
    std::vector<std::unordered_map<std::uint64_t, RecipeTypeID>> recipes;
    std::vector<std::unordered_map<int, std::uint64_t>> recipeToBuffer;
    std::unordered_map<int, std::vector<ProductTypeID>> recipeComponents;
    std::unordered_map<int, int> recipeGraphMap;
    const std::vector<ProductTypeID> noComponents;
};

// The enumerator name of a recipe type, or its number when the value has no name.
std::string RecipeName(int recipe);

}  // namespace Zestory

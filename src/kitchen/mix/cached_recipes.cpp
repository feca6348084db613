/*
 * Searches each graph for the vertex whose pieces are a given recipe and stores the hit in two
 * tables per graph, buffer to recipe and recipe to buffer. The constructor does all the searching,
 * through the static GetRecipeBuffer, and the other const methods then only read the tables. The
 * graphs must be finished before that, since the search walks their vertices.
 */
#include "kitchen/mix/cached_recipes.h"

#include <algorithm>
#include <string>

#include "base/log.h"

namespace Zestory {

namespace {

const Logger& GetLog() {
    static const Logger log("CachedRecipes");
    return log;
}

// Shifts out the lowest bit each time and puts it in front, so 6 grows as "0", "10", "110". Zero
// would never enter the loop and would print as nothing, so it is answered first.
std::string Binary(std::uint64_t value) {
    if (value == 0) return "0";
    std::string digits;
    for (; value != 0; value >>= 1) digits.insert(digits.begin(), char('0' + (value & 1)));
    return digits;
}

// A Fresh piece is matched by any component of its product; another by one that lists its stage.
bool Matches(const SvConfigGame::ProductStages& component, const ProductContainer& piece) {
    if (component.producttypeid() != piece.productTypeId) return false;
    if (piece.stageTypeId == SvConfigCommon::Fresh) return true;
    return std::find(component.stages().begin(), component.stages().end(), int(piece.stageTypeId)) !=
           component.stages().end();
}

}  // namespace

std::string RecipeName(int recipe) {
    if (SvConfigCommon::RecipeTypeID_IsValid(recipe)) return SvConfigCommon::RecipeTypeID_Name(RecipeTypeID(recipe));
    return std::to_string(recipe);
}

// The tables are sized by the number of graphs but indexed by GraphIndex(), so every graph passed
// in must report an index below that size. A null graph is skipped.
CachedRecipes::CachedRecipes(const SvConfigGame::ConfigRecipes& gameRecipes,
                             const std::vector<std::unique_ptr<MixGraph>>& graphs)
    : recipes(graphs.size()), recipeToBuffer(graphs.size()) {
    recipeComponents[SvConfigCommon::RecipeNone] = {};
    for (const auto& recipe : gameRecipes.recipes()) {
        const int type = recipe.recipetypeid();
        std::vector<ProductTypeID>& components = recipeComponents[type];
        // A type listed again starts its component list over instead of adding to the earlier one.
        components.clear();
        for (const auto& component : recipe.components()) components.push_back(component.producttypeid());

        for (const auto& graph : graphs) {
            if (!graph) continue;
            const std::uint64_t buffer = GetRecipeBuffer(recipe.components(), *graph);
            if (buffer == 0) continue;
            const auto gi = std::size_t(graph->GraphIndex());
            // The last graph that holds the recipe wins, registered or not.
            recipeGraphMap[type] = graph->GraphIndex();
            // Both directions are checked, so the two maps of a graph stay exact mirrors: one
            // buffer names one recipe and one recipe names one buffer. The first pair stays.
            if (recipes[gi].contains(buffer) || recipeToBuffer[gi].contains(type)) {
                GetLog().ErrorFormat("Found duplicate buffer! {0} {1}", RecipeName(type), Binary(buffer));
                continue;
            }
            recipes[gi].emplace(buffer, RecipeTypeID(type));
            recipeToBuffer[gi].emplace(type, buffer);
        }
    }
}

RecipeTypeID CachedRecipes::GetRecipesTypeId(int graphIndex, std::uint64_t buffer) const {
    if (graphIndex < 0 || std::size_t(graphIndex) >= recipes.size()) {
        GetLog().Error("GraphIndex out of range cashed recipes container!");
        return SvConfigCommon::RecipeNone;
    }
    const auto& map = recipes[std::size_t(graphIndex)];
    auto found = map.find(buffer);
    return found == map.end() ? SvConfigCommon::RecipeNone : found->second;
}

std::uint64_t CachedRecipes::GetRecipeBuffer(RecipeTypeID recipe, int graphIndex) const {
    if (graphIndex < 0 || std::size_t(graphIndex) >= recipeToBuffer.size()) return 0;
    const auto& map = recipeToBuffer[std::size_t(graphIndex)];
    auto found = map.find(recipe);
    return found == map.end() ? 0 : found->second;
}

std::uint64_t CachedRecipes::GetRecipeBuffer(
    const google::protobuf::RepeatedPtrField<SvConfigGame::ProductStages>& components, const MixGraph& graph) {
    const int stages = GetStagesCount(components);
    for (int index = 0; index < graph.VertexCount(); ++index) {
        const MixVertex& vertex = *graph.GetVertex(index);
        // The piece count keeps out half-made dishes. With A in Fresh and one more stage, and B in
        // Fresh alone, three pieces are needed; a vertex holding just fresh A and fresh B would
        // match piece by piece but has only two.
        if (int(vertex.products.size()) != stages) continue;
        const bool allMatched =
            std::all_of(vertex.products.begin(), vertex.products.end(), [&](const ProductContainer& piece) {
                return std::any_of(components.begin(), components.end(),
                                   [&](const SvConfigGame::ProductStages& c) { return Matches(c, piece); });
            });
        if (allMatched) return vertex.buffer;
    }
    return 0;
}

int CachedRecipes::GetStagesCount(const google::protobuf::RepeatedPtrField<SvConfigGame::ProductStages>& components) {
    int count = 0;
    for (const auto& component : components) count += std::max(component.stages_size(), 1);
    return count;
}

// The returned reference stays valid as long as the cache does, because the fallback is a member
// and not a temporary.
const std::vector<ProductTypeID>& CachedRecipes::GetComponents(RecipeTypeID recipe) const {
    auto found = recipeComponents.find(recipe);
    return found == recipeComponents.end() ? noComponents : found->second;
}

int CachedRecipes::GetGraphIndex(RecipeTypeID recipe) const {
    auto found = recipeGraphMap.find(recipe);
    if (found != recipeGraphMap.end()) return found->second;
    GetLog().WithField("recipeTypeId", std::int64_t(recipe)).Error("can't find graph for recipe");
    return 0;
}

}  // namespace Zestory

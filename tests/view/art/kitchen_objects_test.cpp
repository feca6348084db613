// The kitchen's objects in the content pack: a product template for every composition that the
// starter mix graphs can reach, so that making any recipe finds a view for each of its steps.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include "base/clock.h"
#include "base/loop.h"
#include "configs/balance_folder.h"
#include "configs/kitchen_content_configs.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "kitchen/mix/mix_controller.h"
#include "kitchen/mix/mix_graph.h"
#include "support/source_tree.h"
#include "view/catalogues/visual_catalogues.h"
#include "view/products/product_view.h"

namespace Zestory {
namespace {

// A vertex as content writes it: each piece with the stages it has passed.
std::string Composition(const MixVertex& v) {
    // Kept in order of first appearance, so the text follows the vertex. A piece that has passed
    // several stages has one entry per stage: entries (A, s1), (B, s2), (A, s3) come out as A with
    // [s1, s3], then B with [s2].
    std::vector<std::pair<int, std::vector<int>>> pieces;
    for (const ProductContainer& c : v.products) {
        auto it = std::find_if(pieces.begin(), pieces.end(), [&](auto& p) { return p.first == c.productTypeId; });
        if (it == pieces.end()) {
            pieces.push_back({c.productTypeId, {}});
            // The push may have moved the vector's storage, so the iterator is taken anew from the
            // end.
            it = pieces.end() - 1;
        }
        it->second.push_back(c.stageTypeId);
    }
    std::string text;
    for (const auto& [product, stages] : pieces) {
        text +=
            "{product: " + SvConfigCommon::ProductTypeID_Name(SvConfigCommon::ProductTypeID(product)) + ", stages: [";
        for (std::size_t i = 0; i < stages.size(); ++i)
            text += (i ? ", " : "") + SvConfigCommon::StageTypeID_Name(SvConfigCommon::StageTypeID(stages[i]));
        text += "]} ";
    }
    return text;
}

TEST(KitchenObjects, EveryReachableCompositionHasOneProductTemplate) {
    Configs::ProtobuffConfigContainer balance;
    Configs::LoadBalanceFolder(Testing::SourceBalance(), balance);
    MixController mix;
    // The checks below loop over the graphs of this controller; with none to loop over, nothing
    // would count as missing, so a failed set-up ends the test here.
    ASSERT_TRUE(mix.Init(*balance.GetConfig<Configs::MixGraphsConfigEntity>(),
                         *balance.GetConfig<Configs::ProductsGraphEntryConfigEntity>(),
                         *balance.GetConfig<Configs::RecipeConfigEntity>(),
                         *balance.GetConfig<Configs::DeviceConfigEntity>()));
    SteppedClock clock;
    Loop loop{clock, 1};
    Resources resources{Testing::SourceContent(), loop};
    // Buffer by graph index -> the templates that show it.
    std::map<std::pair<int, std::uint64_t>, std::vector<std::string>> shown;
    const auto folder = Testing::SourceContent() / "Restaurant" / "Arena" / "Products";
    // Walking a folder that doesn't exist throws; this fails with a plain message first.
    ASSERT_TRUE(std::filesystem::exists(folder));
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.path().extension() != ".yaml") continue;
        // Templates are named from the content root without extension: Products/X.yaml under the
        // arena loads as Restaurant/Arena/Products/X, and subfolders stay in the name.
        std::string path =
            std::filesystem::relative(entry.path(), Testing::SourceContent()).replace_extension().string();
        auto source = resources.LoadTemplate(path);
        ASSERT_NE(source, nullptr) << path;
        const auto* view = source->GetComponent<ProductViewAbstract>();
        // Templates in this folder that carry no product view are passed over, not failed.
        if (!view) continue;
        // One template may serve several graphs, so it is tried against each. The graph's index is
        // part of the key because the buffer is worked out per graph, and the same number may mean
        // something else in another. A zero buffer counts as no match and is not stored.
        for (const auto& graph : mix.Graphs())
            if (std::uint64_t b = mix.GetProductBuffer(*graph, view->Products()))
                shown[{graph->GraphIndex(), b}].push_back(path);
    }
    int missing = 0;
    for (const auto& graph : mix.Graphs())
        for (int i = 0; i < graph->VertexCount(); ++i) {
            const MixVertex* v = graph->GetVertex(i);
            const auto it = shown.find({graph->GraphIndex(), v->buffer});
            if (it == shown.end()) {
                // A gap doesn't stop the loop, so a single run names every composition that still
                // needs a template.
                ++missing;
                ADD_FAILURE() << "graph " << graph->MixGraphID() << " has no template for " << Composition(*v);
            }
        }
    EXPECT_EQ(missing, 0);
}

// The order bubbles draw each dish from the recipe table: every recipe of the balance needs a
// picture there.
TEST(KitchenObjects, EveryRecipeHasAPicture) {
    Configs::ProtobuffConfigContainer balance;
    Configs::LoadBalanceFolder(Testing::SourceBalance(), balance);
    SteppedClock clock;
    Loop loop{clock, 1};
    Resources resources{Testing::SourceContent(), loop};
    const auto table = resources.Load<Configs::RecipeConfigDB>("Restaurant/Configs/RecipeConfigDB");
    ASSERT_NE(table, nullptr);
    const auto recipes = balance.GetConfig<Configs::RecipeConfigEntity>()->Config();
    ASSERT_NE(recipes, nullptr);
    // An empty recipe list would let the loop below pass without checking anything.
    ASSERT_GT(recipes->recipes_size(), 0);
    for (const auto& recipe : recipes->recipes())
        EXPECT_NE(table->GetSprite(recipe.recipetypeid()), nullptr)
            << SvConfigCommon::RecipeTypeID_Name(recipe.recipetypeid());
    EXPECT_EQ(table->GetSprite(SvConfigCommon::RecipeNone), nullptr);
}

}  // namespace
}  // namespace Zestory

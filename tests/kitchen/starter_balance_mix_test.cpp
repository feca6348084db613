#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "configs/balance_folder.h"
#include "configs/kitchen_content_configs.h"
#include "kitchen/mix/mix_controller.h"
#include "kitchen/mix/mix_router.h"
#include "support/source_tree.h"

namespace Zestory {
namespace {

using namespace Configs;

// The mix engine as the game starts it, from the starter balance: every graph builds, every
// product that enters a graph gets a place, and every recipe is some vertex's dish.
TEST(StarterBalanceMix, BuildsEveryGraphAndFindsEveryRecipe) {
    ProtobuffConfigContainer balance;
    LoadBalanceFolder(Testing::SourceBalance(), balance);
    MixController mix;
    ASSERT_TRUE(mix.Init(*balance.GetConfig<MixGraphsConfigEntity>(),
                         *balance.GetConfig<ProductsGraphEntryConfigEntity>(), *balance.GetConfig<RecipeConfigEntity>(),
                         *balance.GetConfig<DeviceConfigEntity>()));
    ASSERT_FALSE(mix.Graphs().empty());
    for (const auto& entry : balance.GetConfig<ProductsGraphEntryConfigEntity>()->Config()->products()) {
        auto router = mix.TryCreateRouter(entry.producttypeid());
        ASSERT_NE(router, nullptr) << entry.producttypeid();
        EXPECT_NE(router->GetOtherRouterVertex(), nullptr) << entry.producttypeid();
    }
    for (const auto& recipe : mix.RecipesConfig().recipes()) {
        bool found = false;
        for (const auto& graph : mix.Graphs())
            found = found || mix.GetBuffer(recipe.recipetypeid(), graph->GraphIndex()) != 0;
        EXPECT_TRUE(found) << RecipeName(recipe.recipetypeid());
    }
}

}  // namespace
}  // namespace Zestory

/*
 * Puts a level's customers in a fixed order and hands them out one by one, filling in random
 * dishes on the way out. The constructor sorts a private copy of the entries, drops recipes
 * without configuration and gathers the rest into pools by rarity. GetLevelCustomer later draws
 * from those pools, so a random dish is one that some entry of this level orders by name.
 */
#include "actors/customers/customer_spawner.h"

#include <algorithm>

#include "base/collection_util.h"
#include "configs/kitchen_content_configs.h"

namespace Zestory::Customers {

namespace {
// Comparing instead of subtracting avoids the wrap-around of unsigned values: 1 - 2 would be a
// huge number.
int Sign(std::uint32_t a, std::uint32_t b) { return a < b ? -1 : (a > b ? 1 : 0); }
}  // namespace

CustomerSpawner::CustomerSpawner(const google::protobuf::RepeatedPtrField<SvConfigGame::LevelCustomer>& entries,
                                 const Configs::RecipeConfigEntity* recipes, Random random)
    : allCustomers(entries.begin(), entries.end()), random(random) {
    // The group weighs twice the id.
    CollectionUtil::QuickSort(allCustomers,
                              [](const SvConfigGame::LevelCustomer& a, const SvConfigGame::LevelCustomer& b) {
                                  // Group decides and id breaks ties: group 1, id 9 against group
                                  // 2, id 3 gives -2 + 1 = -1, so group 1 still comes first.
                                  return 2 * Sign(a.group(), b.group()) + Sign(a.id(), b.id());
                              });
    for (int rarity = SvConfigCommon::RarityTypeID_MIN; rarity <= SvConfigCommon::RarityTypeID_MAX; ++rarity)
        if (SvConfigCommon::RarityTypeID_IsValid(rarity)) allRecipes[SvConfigCommon::RarityTypeID(rarity)];
    for (SvConfigGame::LevelCustomer& entry : allCustomers) {
        google::protobuf::RepeatedField<int>& ordered = *entry.mutable_recipes();
        for (int i = 0; i < ordered.size();) {
            const auto type = SvConfigCommon::RecipeTypeID(ordered[i]);
            const auto recipe = recipes ? recipes->GetRecipe(type) : nullptr;
            if (!recipe) {
                log.WithField("recipeTypeID", SvConfigCommon::RecipeTypeID_Name(type))
                    .WithField("levelCustomerID", std::int64_t(entry.id()))
                    .Error("ordered recipe has no configuration");
                // The index stays put after an erase, since the next recipe has moved into this
                // place.
                ordered.erase(ordered.begin() + i);
                continue;
            }
            std::vector<SvConfigCommon::RecipeTypeID>& pool = allRecipes[recipe->raritytypeid()];
            // Each type enters a pool once, so a dish ordered by many customers is no likelier to
            // be drawn.
            if (std::find(pool.begin(), pool.end(), type) == pool.end()) pool.push_back(type);
            ++i;
        }
    }
}

SvConfigGame::LevelCustomer CustomerSpawner::SpawnNext() { return GetLevelCustomer(nextCustomerIndex++); }

SvConfigGame::LevelCustomer CustomerSpawner::GetLevelCustomer(std::int32_t index) {
    if (index < 0 || std::size_t(index) >= allCustomers.size()) return {};
    SvConfigGame::LevelCustomer entry = allCustomers[std::size_t(index)];
    // Named dishes take precedence; the random lines count only when none are left, which includes
    // an entry whose recipes were all dropped above.
    if (entry.recipes_size() != 0) return entry;
    for (const SvConfigGame::RandomRecipe& line : entry.randomrecipes()) {
        const auto pool = allRecipes.find(line.rarity_type_id());
        if (pool == allRecipes.end() || pool->second.empty()) {
            log.WithField("rarityTypeID", std::int64_t(line.rarity_type_id()))
                .WithField("levelCustomerID", std::int64_t(entry.id()))
                .Error("no recipe of the random line's rarity");
            continue;
        }
        entry.add_recipes(pool->second[std::size_t(random.Range(0, int(pool->second.size())))]);
    }
    return entry;
}

// Looks only at entries not yet handed out; customers already in the level are for the caller to
// check.
bool CustomerSpawner::IsGroupEmpty(std::uint32_t group) const {
    for (std::size_t i = std::size_t(nextCustomerIndex); i < allCustomers.size(); ++i)
        if (allCustomers[i].group() == group) return false;
    return true;
}

}  // namespace Zestory::Customers

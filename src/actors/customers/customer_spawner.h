#pragma once
// The order in which an offline level's customers arrive, and the dishes of those whose order is
// drawn at spawn: entries by group, then by id; a random line draws a recipe of its rarity among
// the recipes that the level's other customers order by name.

#include <cstdint>
#include <map>
#include <vector>

#include "base/log.h"
#include "base/random.h"
#include "config/game_config/config_common_data_structs.pb.h"
#include "schema/config_namespaces.h"

namespace Zestory::Configs {
class RecipeConfigEntity;
}

namespace Zestory::Customers {

class CustomerSpawner {
public:
    // A fixed recipe that the recipe configuration lacks is logged and left out, of the pools and
    // of its order. `recipes` may be null (no recipe has a rarity then).
    CustomerSpawner(const google::protobuf::RepeatedPtrField<SvConfigGame::LevelCustomer>& entries,
                    const Configs::RecipeConfigEntity* recipes, Random random);

    // The next entry, with its random lines drawn.
    SvConfigGame::LevelCustomer SpawnNext();
    SvConfigGame::LevelCustomer GetLevelCustomer(std::int32_t index);
    bool HasCustomersToSpawn() const { return std::size_t(nextCustomerIndex) < allCustomers.size(); }
    // No entry left to spawn belongs to the group.
    bool IsGroupEmpty(std::uint32_t group) const;
    std::int32_t SpawnedCustomers() const { return nextCustomerIndex; }

private:
    Logger log{"CustomerSpawner"};
    std::vector<SvConfigGame::LevelCustomer> allCustomers;
    std::int32_t nextCustomerIndex = 0;
    std::map<SvConfigCommon::RarityTypeID, std::vector<SvConfigCommon::RecipeTypeID>> allRecipes;
    Random random;
};

}  // namespace Zestory::Customers

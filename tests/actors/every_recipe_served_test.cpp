// Every recipe of the starter balance is cooked and served by taps on cells through the level's
// input. Each is left to two bots in a starter kitchen whose customers all order that one dish; the
// burgers with both cheese and tomato are also tapped out by a script; the bowls with blueberry, which
// no starter kitchen can make, are made in the bowl parlour with blueberry boxes for two of its
// tables.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actors/starter_kitchen.h"
#include "kitchen/devices/customer_seat_device.h"

namespace Zestory {
namespace {

using namespace SvConfigCommon;

using Testing::Holds;
using Testing::StarterKitchen;

// Takes a piece from its box, slices it and adds it to the bun on the table.
void AddSliced(StarterKitchen& kitchen, DeviceTypeID box, ProductTypeID piece, BaseDevice& table) {
    BaseDevice& slicer = kitchen.Device(SlicingTable);
    kitchen.Tap(kitchen.Device(box));
    kitchen.Tap(slicer);
    for (int tap = 0; tap < 8 && !Holds(kitchen.Cook().Product(), piece, Sliced); ++tap) kitchen.Tap(slicer);
    ASSERT_TRUE(Holds(kitchen.Cook().Product(), piece, Sliced)) << ProductTypeID_Name(piece);
    kitchen.Tap(table);  // the piece goes onto the bun, and the cook takes the bun
    ASSERT_TRUE(Holds(kitchen.Cook().Product(), Bread, Fresh) && Holds(kitchen.Cook().Product(), piece, Sliced));
    kitchen.Tap(table);
}

bool BotsServe(std::uint32_t activity, std::uint32_t levelId, RecipeTypeID recipe) {
    StarterKitchen kitchen(activity, levelId, {recipe}, true);
    return kitchen.level && kitchen.Play(recipe);
}

// Bun, toppings and patty, tap by tap, by the player alone.
bool ScriptServes(std::uint32_t activity, std::uint32_t levelId, RecipeTypeID recipe,
                  const std::vector<std::pair<DeviceTypeID, ProductTypeID>>& toppings) {
    StarterKitchen kitchen(activity, levelId, {recipe}, false);
    if (!kitchen.level) return false;
    BaseDevice& table = kitchen.Device(EmptyTable);
    kitchen.Tap(kitchen.Device(BreadBox));
    kitchen.Tap(table);
    for (const auto& [box, piece] : toppings) AddSliced(kitchen, box, piece, table);
    BaseDevice& cooker = kitchen.Device(CookerNoWare);
    kitchen.Tap(kitchen.Device(MeatBox));
    kitchen.Tap(cooker);
    while (!Holds(cooker.Product(), Meat, Fried) && !kitchen.Over()) kitchen.Frame();
    kitchen.Tap(cooker);
    kitchen.Tap(table);
    EXPECT_EQ(kitchen.Cook().Product() ? kitchen.Cook().Product()->GetRecipe() : RecipeNone, recipe);
    for (CustomerSeatDevice* seat = nullptr; !seat && !kitchen.Over(); kitchen.Frame())
        for (CustomerSeatDevice* candidate : kitchen.level->GetDeviceController()->Seats())
            if (candidate->GetCustomer() && candidate->GetCustomer()->IsWaitingOrder()) seat = candidate;
    for (CustomerSeatDevice* candidate : kitchen.level->GetDeviceController()->Seats())
        if (candidate->GetCustomer() && candidate->GetCustomer()->IsWaitingOrder()) {
            kitchen.Tap(*candidate);
            break;
        }
    return kitchen.Served(recipe);
}

TEST(EveryRecipeServed, EveryRecipeOfTheStarterBalanceIsCookedAndServedByTaps) {
    const Testing::StarterWorld probe(0);
    const auto levels = probe.Levels(false);
    const auto* levelConfigs = probe.balance.GetConfig<Configs::LevelsConfigEntity>();
    const auto ordering = [&](RecipeTypeID recipe) {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> found;
        for (const auto& [activity, levelId] : levels)
            if (const auto config = levelConfigs->GetLevelConfig(levelId))
                for (const auto& customer : config->customers())
                    for (const int dish : customer.recipes())
                        if (dish == recipe && (found.empty() || found.back().second != levelId))
                            found.emplace_back(activity, levelId);
        return found;
    };
    // The bowl parlour's level and the burger kitchen with cheese, tomato and salad.
    const auto bowls = ordering(VanillaPistachioIceMixInBowl).at(0);
    const auto burgers = ordering(BurgerCheeseTomatoSalad).at(0);

    std::vector<std::string> unserved;
    for (const auto& config : probe.balance.GetConfig<Configs::RecipeConfigEntity>()->Config()->recipes()) {
        const auto recipe = RecipeTypeID(config.recipetypeid());
        bool served = false;
        // No level orders the burger with cheese and tomato alone: the kitchen that makes them both
        // orders it here.
        if (recipe == BurgerCheeseTomato) {
            served = BotsServe(burgers.first, burgers.second, recipe) &&
                     ScriptServes(burgers.first, burgers.second, recipe, {{TomatoBox, Tomato}, {CheeseBox, Cheese}});
        } else if (recipe == BurgerCheeseTomatoSalad) {
            served = BotsServe(burgers.first, burgers.second, recipe) &&
                     ScriptServes(burgers.first, burgers.second, recipe,
                                  {{TomatoBox, Tomato}, {CheeseBox, Cheese}, {SaladBox, Salad}});
        } else if (recipe == VanillaBlueberryIceMixInBowl || recipe == BlueberryPistachioIceMixInBowl) {
            served = BotsServe(bowls.first, bowls.second, recipe);
        } else {
            const auto kitchens = ordering(recipe);
            EXPECT_FALSE(kitchens.empty()) << RecipeTypeID_Name(recipe) << " is ordered in no starter level";
            for (const auto& [activity, levelId] : kitchens)
                if ((served = BotsServe(activity, levelId, recipe))) break;
        }
        if (!served) unserved.push_back(RecipeTypeID_Name(recipe));
    }
    EXPECT_TRUE(unserved.empty()) << ::testing::PrintToString(unserved);
}

}  // namespace
}  // namespace Zestory

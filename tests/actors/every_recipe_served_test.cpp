// Every recipe of the starter balance is cooked and served by taps on cells through the level's
// input. Most are left to two bots in a starter kitchen whose customers all order that one dish;
// the burgers with both cheese and tomato are tapped out by a script; the bowls with blueberry, which
// no starter kitchen can make, are made in the bowl parlour with blueberry boxes for two of its
// tables.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "actors/characters/base_character.h"
#include "actors/characters/character_controller.h"
#include "actors/customers/customer.h"
#include "actors/customers/customer_controller.h"
#include "common/game_config/config_initial_data.pb.h"
#include "configs/config_container.h"
#include "configs/kitchen_configs.h"
#include "kitchen/devices/customer_seat_device.h"
#include "kitchen/devices/device_controller.h"
#include "kitchen/mix/mix_graph.h"
#include "kitchen/products/base_product.h"
#include "level/countdown/timer_controller.h"
#include "level/game_level.h"
#include "level/input/game_input.h"
#include "level/starter_world.h"

namespace Zestory {
namespace {

using namespace SvConfigCommon;

// The lesson guest, who waits as long as it takes.
constexpr std::uint32_t PatientGuest = 2;
constexpr std::int64_t LevelTimeMs = 300'000;
// The bowl parlour, whose tables on the sixth row become blueberry boxes for the bowl dishes.
constexpr std::uint32_t BowlParlour = 102;

bool Holds(const BaseProduct* product, ProductTypeID type, StageTypeID stage) {
    const MixVertex* vertex = product ? product->Vertex() : nullptr;
    if (!vertex) return false;
    for (const ProductContainer& piece : vertex->products)
        if (piece.productTypeId == type && piece.stageTypeId == stage) return true;
    return false;
}

// A starter level whose five patient customers all order `recipe`, with time enough.
struct Kitchen {
    Testing::StarterWorld world;
    GameLevel* level = nullptr;
    std::set<RecipeTypeID> served;

    Kitchen(std::uint32_t activity, std::uint32_t levelId, RecipeTypeID recipe, bool bots) : world(levelId + recipe) {
        OrderOnly(levelId, recipe);
        AddBlueberryBoxes();
        level = world.Build(activity, levelId, std::int32_t(recipe));
        EXPECT_NE(level, nullptr) << levelId;
        if (!level) return;
        level->GetCustomerController()->CustomersGotRecipeEvent.Add(
            *level, [this](Customer&, RecipeTypeID dish) { served.insert(dish); });
        if (!bots) level->RemoveBotId(1);
        world.loop.Step();
        level->StartLevel(level->Time(), true);
        if (!bots) return;
        BaseCharacter* player = level->GetCharacterController()->GetPlayer();
        player->ComplexityId = 1;
        player->TransformIntoBot();
    }
    ~Kitchen() {
        if (level) level->Release();
        world.loop.Step();
    }

    void OrderOnly(std::uint32_t levelId, RecipeTypeID recipe) {
        auto config = std::make_shared<SvConfigGame::ConfigLevels>(
            *world.balance.GetConfig<Configs::LevelsConfigEntity>()->Config());
        for (SvConfigGame::LevelConfig& level : *config->mutable_levels()) {
            if (level.levelid() != levelId) continue;
            const SvConfigGame::LevelCustomer first = level.customers(0);
            level.clear_customers();
            for (std::uint32_t id = 1; id <= 5; ++id) {
                SvConfigGame::LevelCustomer& customer = *level.add_customers() = first;
                customer.set_id(id);
                customer.set_customertypeid(PatientGuest);
                customer.clear_recipes();
                customer.add_recipes(recipe);
            }
            level.set_timerms(LevelTimeMs);
        }
        world.balance.UpdateConfig(ConfigDataTypeLevels, config);
    }

    void AddBlueberryBoxes() {
        auto config = std::make_shared<SvConfigGame::ConfigEnvironment>(
            *world.balance.GetConfig<Configs::EnvironmentConfigEntity>()->Config());
        for (SvConfigGame::Environment& environment : *config->mutable_environments())
            if (environment.environmentid() == BowlParlour)
                for (SvConfigGame::DeviceInfo& device : *environment.mutable_devices())
                    if (device.devicetypeid() == EmptyTable && device.position().y() == 6)
                        device.set_devicetypeid(BlueberryIceCreamBox);
        world.balance.UpdateConfig(ConfigDataTypeEnvironment, config);
    }

    bool Over() const { return level->IsLevelFinished() || level->GetTimerController()->TimeLeft() <= 0; }
    void Frame() {
        world.clock.AdvanceMillis(33);
        world.loop.Step();
        level->Update(level->Time());
    }
    bool Play(RecipeTypeID recipe) {
        while (!served.contains(recipe) && !Over()) Frame();
        return served.contains(recipe);
    }

    // The player's cook, tapping: one tap on the device's cell, then frames until the walk is over
    // and the device used.
    BaseCharacter& Cook() { return *level->GetCharacterController()->GetPlayer(); }
    BaseDevice& Device(DeviceTypeID type) {
        const std::vector<BaseDevice*> devices = level->GetDeviceController()->GetDevices(type);
        EXPECT_FALSE(devices.empty()) << DeviceTypeID_Name(type);
        return *devices.at(0);
    }
    void Tap(const BaseDevice& device) {
        level->GetGameInput()->OnInput(device.GetCell()->coord, Cook().Id());
        for (int frame = 0; frame < 1000; ++frame) {
            Frame();
            if (level->GetGameInput()->GetCharacterInput(Cook().Id())->Queue().Count() == 0) return;
        }
        ADD_FAILURE() << "the walk to " << device.ToString() << " never ended";
    }
    // Takes a piece from its box, slices it and adds it to the bun on the table.
    void AddSliced(DeviceTypeID box, ProductTypeID piece, BaseDevice& table) {
        BaseDevice& slicer = Device(SlicingTable);
        Tap(Device(box));
        Tap(slicer);
        for (int tap = 0; tap < 8 && !Holds(Cook().Product(), piece, Sliced); ++tap) Tap(slicer);
        ASSERT_TRUE(Holds(Cook().Product(), piece, Sliced)) << ProductTypeID_Name(piece);
        Tap(table);  // the piece goes onto the bun, and the cook takes the bun
        ASSERT_TRUE(Holds(Cook().Product(), Bread, Fresh) && Holds(Cook().Product(), piece, Sliced));
        Tap(table);
    }
};

bool BotsServe(std::uint32_t activity, std::uint32_t levelId, RecipeTypeID recipe) {
    Kitchen kitchen(activity, levelId, recipe, true);
    return kitchen.level && kitchen.Play(recipe);
}

// Bun, toppings and patty, tap by tap, by the player alone.
bool ScriptServes(std::uint32_t activity, std::uint32_t levelId, RecipeTypeID recipe,
                  const std::vector<std::pair<DeviceTypeID, ProductTypeID>>& toppings) {
    Kitchen kitchen(activity, levelId, recipe, false);
    if (!kitchen.level) return false;
    BaseDevice& table = kitchen.Device(EmptyTable);
    kitchen.Tap(kitchen.Device(BreadBox));
    kitchen.Tap(table);
    for (const auto& [box, piece] : toppings) kitchen.AddSliced(box, piece, table);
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
    return kitchen.served.contains(recipe);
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
        if (recipe == BurgerCheeseTomato) {
            served = ScriptServes(burgers.first, burgers.second, recipe, {{TomatoBox, Tomato}, {CheeseBox, Cheese}});
        } else if (recipe == BurgerCheeseTomatoSalad) {
            served = ScriptServes(burgers.first, burgers.second, recipe,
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
